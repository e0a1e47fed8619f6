// Opening the player's own files for reading. Something planted at such a name
// (a link to a device, a pipe, a folder, a file larger than the client ever
// writes) must neither stall the client nor make it read without end.
#pragma once

#include <cstddef>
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

// A stream that reads the Size bytes (at least one) at Data, which must
// outlive it, as a file that holds them; nullptr with errno when none can be made.
std::FILE* OpenMemoryForReading(const void* Data, size_t Size);

// A file open for reading by its descriptor, for readers with a buffer of
// their own: every read goes from the system straight into the caller's
// memory, with no stream buffer between.
class TReadOnlyFile
{
public:
    TReadOnlyFile() = default;
    TReadOnlyFile(const TReadOnlyFile&) = delete;
    TReadOnlyFile& operator=(const TReadOnlyFile&) = delete;
    ~TReadOnlyFile();

    // Opens whatever can be opened at Path. False with errno on failure.
    bool open(const char* Path);
    // Opens Path only on the terms of OpenPlainFileForReading (Result says
    // why not); reads then yield at most Limit bytes.
    bool openPlain(const char* Path, int64_t Limit, TPlainFileOpen& Result);
    bool isOpen() const { return Descriptor >= 0; }
    void close();

    // Reads Size bytes into Buffer, fewer only where the file ends, and in
    // the same calls what follows, up to AheadSize bytes, into Ahead. The
    // count of all bytes read: 0 at the file's end, -1 with errno on failure,
    // EFBIG when the file turns out to hold more than its limit (it grew
    // while it was read).
    int64_t read(void* Buffer, size_t Size, void* Ahead = nullptr, size_t AheadSize = 0);
    // Moves to Offset from SEEK_SET, SEEK_CUR or SEEK_END; the new position,
    // or -1 with errno.
    int64_t seek(int64_t Offset, int Whence);
    // The file's size when it was opened.
    int64_t size() const { return OpenedSize; }

private:
    int Descriptor = -1;
    int64_t Limit = INT64_MAX;
    int64_t Position = 0;
    int64_t OpenedSize = 0;
};
} // namespace Platform
