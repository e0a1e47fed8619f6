// The streams of the client's own files: opened, written, flushed and closed
// through the platform layer, so that the fault seam of the test builds
// (FaultSeam.h) sees every call. Reading goes through the descriptor reader of
// PlainFile.h, whose system calls the seam sees already.
#pragma once

#include "platform/FaultSeam.h"

#include <cstdio>

namespace Platform
{
// Opens Path for reading, following links, with no limit; nullptr with errno.
std::FILE* OpenFileForReading(const char* Path);
// Creates or empties Path for writing; nullptr with errno.
std::FILE* OpenFileForWriting(const char* Path);

#ifdef NEMRA_TEST_HOOKS
// A write to File that is to fail: the stream's error is set and what waits
// in its buffer is dropped, as when the system refuses the write. With
// OnlyPending, a stream with nothing waiting does not count as a call.
bool StreamWriteFails(std::FILE* File, bool OnlyPending);
// Records a write to File while the seam records (see StartCallRecord).
void RecordStreamWrite(std::FILE* File);
#else
constexpr bool StreamWriteFails(std::FILE*, bool)
{
    return false;
}
constexpr void RecordStreamWrite(std::FILE*) {}
#endif

inline size_t WriteStream(const void* Data, size_t Size, size_t Count, std::FILE* File)
{
    if (StreamWriteFails(File, false))
        return 0;
    const size_t Written = std::fwrite(Data, Size, Count, File);
    RecordStreamWrite(File);
    return Written;
}

inline int FlushStream(std::FILE* File)
{
    return StreamWriteFails(File, true) ? EOF : std::fflush(File);
}

// Moves in File as fseek does; -1 with errno.
inline int SeekStream(std::FILE* File, long Offset, int Whence)
{
    return CallFails(TCallKind::FSEEK) ? -1 : std::fseek(File, Offset, Whence);
}

// Where File stands, as ftell tells it; -1 with errno.
inline long TellStream(std::FILE* File)
{
    return CallFails(TCallKind::FSEEK) ? -1 : std::ftell(File);
}

// Closes File always; EOF when what waited in it could not be written.
inline int CloseStream(std::FILE* File)
{
    if (StreamWriteFails(File, true))
    {
        std::fclose(File);
        return EOF;
    }
    return std::fclose(File);
}
} // namespace Platform
