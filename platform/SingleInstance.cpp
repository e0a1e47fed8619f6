#include "platform/SingleInstance.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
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
    return Path != nullptr && Path[0] == '/' && stat(Path, &Info) == 0 && S_ISDIR(Info.st_mode) &&
           Info.st_uid == getuid();
}

// Kept open (and so locked) until the process ends.
int LockDescriptor = -1;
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

bool AcquireSingleInstanceLock()
{
    if (LockDescriptor >= 0)
        return true;
    std::string Path = SingleInstanceLockPath();
    int Descriptor = open(Path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (Descriptor < 0)
    {
        std::fprintf(stderr, "nemra: cannot open the lock file %s; not checking for another client\n", Path.c_str());
        return true;
    }
    struct stat Info{};
    if (fstat(Descriptor, &Info) != 0 || Info.st_uid != getuid() || !S_ISREG(Info.st_mode))
    {
        // Someone else's file in a shared directory must not keep this player out.
        std::fprintf(stderr, "nemra: the lock file %s is not the player's own; not checking for another client\n",
                     Path.c_str());
        close(Descriptor);
        return true;
    }
    while (flock(Descriptor, LOCK_EX | LOCK_NB) != 0)
    {
        if (errno == EINTR)
            continue;
        close(Descriptor);
        return errno != EWOULDBLOCK;
    }
    LockDescriptor = Descriptor;
    return true;
}
} // namespace Platform
