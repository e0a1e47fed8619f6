// Opening the player's own files for reading. Something planted at such a name
// (a link to a device, a pipe, a folder, a file larger than the client ever
// writes) must neither stall the client nor make it read without end.
#pragma once

#include <cstdint>
#include <cstdio>

namespace Platform
{
enum class TPlainFileOpen
{
    OPENED,
    // Nothing of that name.
    MISSING,
    // A symbolic link, a pipe, a device or a folder.
    NOT_A_FILE,
    // A plain file of more than the allowed bytes.
    TOO_LARGE,
    // Any other failure; errno tells which.
    FAILED,
};

// Opens Path for reading when it is a plain file of at most Limit bytes; it is
// never reached through a symbolic link and never waited on (a pipe is refused
// at once). The stream reads in large blocks and yields at most Limit bytes: a file that grows past them
// while it is read fails to read (errno EFBIG) instead of ending early.
// nullptr when refused, with the reason in Result.
std::FILE* OpenPlainFileForReading(const char* Path, int64_t Limit, TPlainFileOpen& Result);
} // namespace Platform
