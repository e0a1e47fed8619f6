// The system calls of the platform layer's files, folders and sockets, each
// through the fault seam of the test builds (FaultSeam.h). Only platform/
// includes this; in the player's build each is the bare call.
#pragma once

#include "platform/FaultSeam.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace Platform::Sys
{
// In the test builds a planned OPEN failure skips the real call and returns -1; otherwise the
// descriptor from open comes back unchanged. Mode matters only when Flags create a file, so the
// default 0 serves plain opens.
inline int Open(const char* Path, int Flags, mode_t Mode = 0)
{
    if (CallFails(TCallKind::OPEN))
        return -1;
    const int Descriptor = ::open(Path, Flags, Mode);
    // Only a successful open for writing, or for reading and writing, is recorded, with its path.
    // Read-only opens and failed opens leave the record as it was.
    if (Descriptor >= 0 && (Flags & (O_WRONLY | O_RDWR)) != 0)
        RecordCall(TCallKind::OPEN, Path);
    return Descriptor;
}

inline ssize_t ReadVector(int Descriptor, const iovec* Parts, int Count)
{
    // A planned READ failure returns -1 without touching any of the buffers; otherwise the result
    // is readv's byte count, which is 0 at the end of the file.
    return CallFails(TCallKind::READ) ? -1 : ::readv(Descriptor, Parts, Count);
}

inline int Sync(int Descriptor)
{
    if (CallFails(TCallKind::FSYNC))
        return -1;
    const int Result = ::fsync(Descriptor);
    // Only a completed fsync is recorded, and it is recorded by descriptor rather than by path, so
    // a failed sync never shows up as one.
    if (Result == 0)
        RecordCallOn(TCallKind::FSYNC, Descriptor);
    return Result;
}

inline int Rename(const char* From, const char* To)
{
    if (CallFails(TCallKind::RENAME))
        return -1;
    // std::rename here and renameat2 below share the RENAME kind, so one planned failure or one
    // record covers either way of renaming. Both names are recorded, From then To, and only on
    // success.
    const int Result = std::rename(From, To);
    if (Result == 0)
        RecordCall(TCallKind::RENAME, From, To);
    return Result;
}

inline int RenameAt(const char* From, const char* To, unsigned Flags)
{
    if (CallFails(TCallKind::RENAME))
        return -1;
    // AT_FDCWD on both sides resolves relative names from the working folder, just as rename does.
    // Flags reach renameat2 as given; with RENAME_NOREPLACE, for example, an existing To makes the
    // call fail instead of being replaced.
    const int Result = ::renameat2(AT_FDCWD, From, AT_FDCWD, To, Flags);
    if (Result == 0)
        RecordCall(TCallKind::RENAME, From, To);
    return Result;
}

inline int Link(const char* From, const char* To)
{
    if (CallFails(TCallKind::LINK))
        return -1;
    const int Result = ::link(From, To);
    // A successful link is recorded with both names. From stays in place, so removing it later is
    // a separate UNLINK call with its own record.
    if (Result == 0)
        RecordCall(TCallKind::LINK, From, To);
    return Result;
}

inline int MakeDirectory(const char* Path, mode_t Mode)
{
    // Neither this call nor the mode changes below are ever recorded; for them, the seam can only
    // plan a failure.
    return CallFails(TCallKind::MKDIR) ? -1 : ::mkdir(Path, Mode);
}

inline int Unlink(const char* Path)
{
    if (CallFails(TCallKind::UNLINK))
        return -1;
    const int Result = ::unlink(Path);
    if (Result == 0)
        RecordCall(TCallKind::UNLINK, Path);
    return Result;
}

// An empty folder goes as a file does: the same kind of call.
inline int RemoveFolder(const char* Path)
{
    if (CallFails(TCallKind::UNLINK))
        return -1;
    const int Result = ::rmdir(Path);
    if (Result == 0)
        RecordCall(TCallKind::UNLINK, Path);
    return Result;
}

inline std::FILE* OpenStream(int Descriptor, const char* Mode)
{
    // When the planned failure strikes, fdopen is never called and the descriptor stays open, so
    // on nullptr closing it is the caller's task.
    return CallFails(TCallKind::FDOPEN) ? nullptr : ::fdopen(Descriptor, Mode);
}

inline int ChangeMode(const char* Path, mode_t Mode)
{
    return CallFails(TCallKind::CHMOD) ? -1 : ::chmod(Path, Mode);
}

inline int ChangeModeOf(int Descriptor, mode_t Mode)
{
    return CallFails(TCallKind::CHMOD) ? -1 : ::fchmod(Descriptor, Mode);
}

inline int Connect(int Descriptor, const sockaddr* Address, socklen_t Length)
{
    return CallFails(TCallKind::CONNECT) ? -1 : ::connect(Descriptor, Address, Length);
}

inline ssize_t Send(int Descriptor, const void* Data, size_t Count, int Flags)
{
    return CallFails(TCallKind::SEND) ? -1 : ::send(Descriptor, Data, Count, Flags);
}

inline ssize_t Receive(int Descriptor, void* Buffer, size_t Count, int Flags)
{
    return CallFails(TCallKind::RECV) ? -1 : ::recv(Descriptor, Buffer, Count, Flags);
}
inline int Status(const char* Path, struct stat* Info)
{
    return CallFails(TCallKind::STAT) ? -1 : ::stat(Path, Info);
}

inline int LinkStatus(const char* Path, struct stat* Info)
{
    return CallFails(TCallKind::STAT) ? -1 : ::lstat(Path, Info);
}

inline int StatusOf(int Descriptor, struct stat* Info)
{
    return CallFails(TCallKind::STAT) ? -1 : ::fstat(Descriptor, Info);
}

inline int Truncate(int Descriptor, off_t Size)
{
    return CallFails(TCallKind::TRUNCATE) ? -1 : ::ftruncate(Descriptor, Size);
}

inline int Control(int Descriptor, int Command, int Argument = 0)
{
    return CallFails(TCallKind::FCNTL) ? -1 : ::fcntl(Descriptor, Command, Argument);
}

inline int Lock(int Descriptor, int Operation)
{
    return CallFails(TCallKind::FLOCK) ? -1 : ::flock(Descriptor, Operation);
}

inline int Poll(pollfd* Descriptors, nfds_t Count, int TimeoutMilliseconds)
{
    return CallFails(TCallKind::POLL) ? -1 : ::poll(Descriptors, Count, TimeoutMilliseconds);
}

inline off64_t Seek(int Descriptor, off64_t Offset, int Whence)
{
    // lseek64 keeps offsets beyond the 32-bit range even in 32-bit builds.
    return CallFails(TCallKind::LSEEK) ? -1 : ::lseek64(Descriptor, Offset, Whence);
}

inline int Socket(int Domain, int Type, int Protocol)
{
    return CallFails(TCallKind::SOCKET) ? -1 : ::socket(Domain, Type, Protocol);
}

inline int SocketOption(int Descriptor, int Level, int Name, void* Value, socklen_t* Length)
{
    return CallFails(TCallKind::GETSOCKOPT) ? -1 : ::getsockopt(Descriptor, Level, Name, Value, Length);
}

inline ssize_t ReadLink(const char* Path, char* Buffer, size_t Size)
{
    // readlink puts no terminating zero in Buffer, so only the returned count of bytes is the
    // link's text.
    return CallFails(TCallKind::READLINK) ? -1 : ::readlink(Path, Buffer, Size);
}

// The absolute name that Path leads to, links followed; a new block (free),
// or nullptr with errno.
inline char* RealPath(const char* Path)
{
    // This shares the READLINK kind with ReadLink, so one planned failure of that kind can strike
    // either call.
    return CallFails(TCallKind::READLINK) ? nullptr : ::realpath(Path, nullptr);
}

inline std::FILE* OpenCookie(void* Cookie, const char* Mode, cookie_io_functions_t Functions)
{
    return CallFails(TCallKind::FOPENCOOKIE) ? nullptr : ::fopencookie(Cookie, Mode, Functions);
}

inline int MakeWakeUp(int Flags)
{
    // The eventfd counter starts at 0, so nothing is waiting until WakeUp writes to it.
    return CallFails(TCallKind::EVENTFD) ? -1 : ::eventfd(0, Flags);
}

inline ssize_t WakeUp(int Descriptor, const void* Data, size_t Count)
{
    // WakeUp and ClearWakeUp share the WAKEUP kind. An eventfd gives and takes its counter as 8
    // bytes, so Count must allow for that.
    return CallFails(TCallKind::WAKEUP) ? -1 : ::write(Descriptor, Data, Count);
}

inline ssize_t ClearWakeUp(int Descriptor, void* Buffer, size_t Count)
{
    return CallFails(TCallKind::WAKEUP) ? -1 : ::read(Descriptor, Buffer, Count);
}

inline int Access(const char* Path, int Mode)
{
    return CallFails(TCallKind::ACCESS) ? -1 : ::access(Path, Mode);
}

inline DIR* OpenFolder(const char* Path)
{
    return CallFails(TCallKind::OPENDIR) ? nullptr : ::opendir(Path);
}

// nullptr at the end with errno untouched, or with errno on failure.
inline dirent* ReadFolder(DIR* Folder)
{
    // A planned READDIR failure returns nullptr just as the end of the folder does.
    return CallFails(TCallKind::READDIR) ? nullptr : ::readdir(Folder);
}
} // namespace Platform::Sys
