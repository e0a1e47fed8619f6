#include "platform/SingleInstance.h"

#include "platform/SystemCalls.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform
{
namespace
{
bool IsOwnDirectory(const char* Path)
{
    struct stat Info{};
    return Path != nullptr && Path[0] == '/' && Sys::Status(Path, &Info) == 0 && S_ISDIR(Info.st_mode) &&
           Info.st_uid == getuid();
}

// Kept open (and so locked) until the process ends.
int LockDescriptor = -1;
int FolderDescriptor = -1;

// A process forked from the client (the system's message box runs in one)
// would share the lock and keep it after the client is gone: every new start
// would then be refused until that box is closed. The copy goes in the fork
// handler, before fork returns in the child; only a start in the instant
// between the fork and that handler is refused, while the client is still
// there or has just been killed, which is harmless.
void DropInheritedLock()
{
    if (LockDescriptor >= 0)
        close(LockDescriptor);
    if (FolderDescriptor >= 0)
        close(FolderDescriptor);
    LockDescriptor = -1;
    FolderDescriptor = -1;
}

// Takes the lock of the open Descriptor: Descriptor, LOCK_HELD or LOCK_UNUSABLE.
int TakeLock(int Descriptor)
{
    while (Sys::Lock(Descriptor, LOCK_EX | LOCK_NB) != 0)
    {
        if (errno == EINTR)
            continue;
        const bool Held = errno == EWOULDBLOCK;
        close(Descriptor);
        return Held ? LOCK_HELD : LOCK_UNUSABLE;
    }
    return Descriptor;
}
} // namespace

std::string SingleInstanceLockPath()
{
    const char* Runtime = std::getenv("XDG_RUNTIME_DIR");
    if (IsOwnDirectory(Runtime))
        return std::string(Runtime) + "/nemra-client.lock";
    const char* Temporary = std::getenv("TMPDIR");
    std::string Directory = Temporary != nullptr && Temporary[0] == '/' ? Temporary : "/tmp";
    return Directory + "/nemra-client-" + std::to_string(getuid()) + ".lock";
}

int LockFile(const std::string& Path)
{
    int Descriptor = Sys::Open(Path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (Descriptor < 0)
        return LOCK_UNUSABLE;
    struct stat Info{};
    if (Sys::StatusOf(Descriptor, &Info) != 0 || Info.st_uid != getuid() || !S_ISREG(Info.st_mode))
    {
        // Someone else's file in a shared directory must not keep this player out.
        close(Descriptor);
        return LOCK_UNUSABLE;
    }
    return TakeLock(Descriptor);
}

int LockFolder(const std::string& Path)
{
    // The player's own folder, reached as the player named it.
    const int Descriptor = Sys::Open(Path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return Descriptor < 0 ? LOCK_UNUSABLE : TakeLock(Descriptor);
}

bool AcquireSingleInstanceLock(const std::string& Folder)
{
    if (HoldsSingleInstanceLock())
        return true;
    const std::string Path = SingleInstanceLockPath();
    const int Player = LockFile(Path);
    if (Player == LOCK_HELD)
        return false;
    const int Own = Folder.empty() ? LOCK_UNUSABLE : LockFolder(Folder);
    if (Own == LOCK_HELD)
    {
        if (Player >= 0)
            close(Player);
        return false;
    }
    if (Player == LOCK_UNUSABLE)
        std::fprintf(stderr, "nemra: the lock file %s cannot be used; %s\n", Path.c_str(),
                     Own >= 0 ? "only a client on the same folder is kept out"
                              : "the folder cannot be locked either: not checking for another client");
    if (Player < 0 && Own < 0)
        return true;
    // Registered once; it fails only when memory runs out.
    static const int Registered = pthread_atfork(nullptr, nullptr, DropInheritedLock);
    (void)Registered;
    LockDescriptor = Player;
    FolderDescriptor = Own;
    return true;
}

bool HoldsSingleInstanceLock()
{
    return LockDescriptor >= 0 || FolderDescriptor >= 0;
}
} // namespace Platform
