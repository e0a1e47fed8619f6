// The system calls of the platform layer's files, folders and sockets, each
// through the fault seam of the test builds (FaultSeam.h). Only platform/
// includes this; in the player's build each is the bare call.
#pragma once

#include "platform/FaultSeam.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace Platform::Sys
{
inline int Open(const char* Path, int Flags, mode_t Mode = 0)
{
    return CallFails(TCallKind::OPEN) ? -1 : ::open(Path, Flags, Mode);
}

inline ssize_t ReadVector(int Descriptor, const iovec* Parts, int Count)
{
    return CallFails(TCallKind::READ) ? -1 : ::readv(Descriptor, Parts, Count);
}

inline int Sync(int Descriptor)
{
    return CallFails(TCallKind::FSYNC) ? -1 : ::fsync(Descriptor);
}

inline int Rename(const char* From, const char* To)
{
    return CallFails(TCallKind::RENAME) ? -1 : std::rename(From, To);
}

inline int RenameAt(const char* From, const char* To, unsigned Flags)
{
    return CallFails(TCallKind::RENAME) ? -1 : ::renameat2(AT_FDCWD, From, AT_FDCWD, To, Flags);
}

inline int Link(const char* From, const char* To)
{
    return CallFails(TCallKind::LINK) ? -1 : ::link(From, To);
}

inline int MakeDirectory(const char* Path, mode_t Mode)
{
    return CallFails(TCallKind::MKDIR) ? -1 : ::mkdir(Path, Mode);
}

inline int Unlink(const char* Path)
{
    return CallFails(TCallKind::UNLINK) ? -1 : ::unlink(Path);
}

inline std::FILE* OpenStream(int Descriptor, const char* Mode)
{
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
} // namespace Platform::Sys
