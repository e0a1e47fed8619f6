// Reading the player's own files in the user-data folder (configuration, its
// backup, error file, automap files): only plain files, never through a link,
// never waiting on a pipe, and never more bytes than the client itself writes
// into such a file. What is refused reads like a file that cannot be read.
#pragma once

#include "platform/PlainFile.h"

#include <cstdint>
#include <cstdio>
#include <string>

using Platform::TPlainFileOpen;

// Why Path was refused as Result says, naming the file; Code is the errno of a failure.
std::string DescribePlainFileRefusal(const char* Path, TPlainFileOpen Result, int64_t Limit, int Code);

// Opens Path as Platform::OpenPlainFileForReading does; on refusal nullptr
// with the reason, naming the file, in Failure.
std::FILE* OpenPlainFile(const char* Path, int64_t Limit, TPlainFileOpen& Result, std::string& Failure);

// Opens Path as OpenPlainFile does, for the readers of the player's files:
// a refusal throws "failed to open file" with the reason.
std::FILE* OpenPlainFileOrThrow(const char* Path, int64_t Limit);

// Reads the whole plain file at Path of at most Limit bytes into Content.
// False when it is missing, refused or cannot be read, with the reason in
// Failure and, where asked for, the kind of refusal in Result.
bool ReadPlainFile(const char* Path, int64_t Limit, std::string& Content, std::string& Failure,
                   TPlainFileOpen* Result = nullptr);

// True only when the system says that nothing stands at Path: an open that
// failed for another reason (a permission, the disk) is no proof of absence.
bool IsNothingAt(const char* Path);

// How reading one of the player's files whole ended.
enum class TPlayerFileRead
{
    READ,
    // Nothing stands at its name.
    MISSING,
    // Not a file the client wrote: a link, a pipe, a folder, a file too large.
    DAMAGED,
    // The system failed the open or a read (a permission, the disk, a signal,
    // no memory): the file may be whole and is left as it is.
    FAILED,
};

// Reads the plain file at Path whole as ReadPlainFile does and says which of
// those it was; Failure names the file and the cause of anything but READ.
TPlayerFileRead ReadPlayerFile(const char* Path, int64_t Limit, std::string& Content, std::string& Failure);
