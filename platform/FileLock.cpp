#include "platform/FileLock.h"

#include "platform/Clock.h"
#include "platform/SystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace Platform
{
namespace
{
// How often a waiting client looks whether the lock is free. Holders keep it
// for one append or one rewrite of a small file.
constexpr int POLL_MILLISECONDS = 5;

void CloseKeepingErrno(int Descriptor)
{
    const int Code = errno;
    ::close(Descriptor);
    errno = Code;
}

uint64_t DeadlineIn(int WaitMilliseconds)
{
    return MonotonicMilliseconds() + static_cast<uint64_t>(WaitMilliseconds > 0 ? WaitMilliseconds : 0);
}

// The holder's progress: the folder's modification and change times, which
// every file saved into it moves (its temporary file made and renamed).
struct TFolderStamp
{
    timespec Modified{};
    timespec Changed{};
    bool operator==(const TFolderStamp& Other) const
    {
        return Modified.tv_sec == Other.Modified.tv_sec && Modified.tv_nsec == Other.Modified.tv_nsec &&
               Changed.tv_sec == Other.Changed.tv_sec && Changed.tv_nsec == Other.Changed.tv_nsec;
    }
};

// How long a lock is waited for: until Deadline, which a change of the held
// folder (where Watched) moves to QuietMilliseconds after it, never past Last.
struct TWait
{
    uint64_t Deadline = 0;
    uint64_t Last = 0;
    int QuietMilliseconds = 0;
    bool Watched = false;
    bool Seen = false;
    TFolderStamp Stamp;

    // Whether the wait goes on after a try that found the lock held.
    bool goesOn(int Descriptor)
    {
        const uint64_t Now = MonotonicMilliseconds();
        struct stat Folder
        {
        };
        // A folder that cannot be looked at shows no progress.
        if (Watched && Sys::StatusOf(Descriptor, &Folder) == 0)
        {
            const TFolderStamp Current{Folder.st_mtim, Folder.st_ctim};
            if (Seen && !(Current == Stamp))
                Deadline = std::min(Now + static_cast<uint64_t>(QuietMilliseconds), Last);
            Stamp = Current;
            Seen = true;
        }
        return Now < Deadline;
    }
};

TWait WaitOf(int WaitMilliseconds)
{
    TWait Wait;
    Wait.Deadline = Wait.Last = DeadlineIn(WaitMilliseconds);
    return Wait;
}

// Polled without blocking: a holder that never lets go (a stopped or hung
// client, or this process itself while it fails in the middle) costs a
// bounded wait, never the caller. A lock the system is short of for the
// moment (ENOLCK) is tried again as a held one; one it keeps refusing to the
// end of the wait, or never keeps, is UNSUPPORTED. The descriptor stays open
// either way.
TFileLockResult WaitForLock(int Descriptor, TWait& Wait)
{
    while (Sys::Lock(Descriptor, LOCK_EX | LOCK_NB) != 0)
    {
        const int Code = errno;
        if (Code == EINTR)
            continue;
        if (Code != EWOULDBLOCK && Code != ENOLCK)
            return Code == EBADF || Code == EOPNOTSUPP || Code == ENOSYS ? TFileLockResult::UNSUPPORTED
                                                                         : TFileLockResult::FAILED;
        if (!Wait.goesOn(Descriptor))
        {
            errno = Code;
            return Code == ENOLCK ? TFileLockResult::UNSUPPORTED : TFileLockResult::TIMED_OUT;
        }
        SleepMilliseconds(POLL_MILLISECONDS);
    }
    return TFileLockResult::LOCKED;
}
} // namespace

TFileLock::~TFileLock()
{
    unlock();
}

void TFileLock::unlock()
{
    if (Descriptor >= 0)
        CloseKeepingErrno(Descriptor);
    Descriptor = -1;
}

TFileLockResult TFileLock::lock(const char* Path, int WaitMilliseconds, bool Create, bool Follow)
{
    unlock();
    if (Path == nullptr || (Create && Follow))
    {
        errno = EINVAL;
        return TFileLockResult::FAILED;
    }
    TWait Wait = WaitOf(WaitMilliseconds);
    const uint64_t Deadline = Wait.Deadline;
    // Where the name is a link, what it leads to; else the name's own entry.
    const auto Look = [Follow](const char* At, struct stat* Info)
    { return Follow ? Sys::Status(At, Info) : Sys::LinkStatus(At, Info); };
    for (;;)
    {
        // Read access is enough to lock; O_NONBLOCK: a pipe is never waited on.
        constexpr int OPEN_FLAGS = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
        int Opened = Sys::Open(Path, OPEN_FLAGS | O_NOFOLLOW | (Create ? O_CREAT : 0), 0600);
        if (Opened < 0 && errno == ELOOP && Follow)
        {
            // A link is opened only once it is seen to lead to a plain file:
            // no device is opened for a lock.
            struct stat Ahead
            {
            };
            if (Look(Path, &Ahead) != 0)
            {
                if (errno == EINTR)
                    continue;
                return errno == ENOENT ? TFileLockResult::MISSING : TFileLockResult::FAILED;
            }
            if (!S_ISREG(Ahead.st_mode))
            {
                errno = EINVAL;
                return TFileLockResult::FAILED;
            }
            Opened = Sys::Open(Path, OPEN_FLAGS);
        }
        if (Opened < 0)
        {
            if (errno == EINTR)
                continue;
            return errno == ENOENT && !Create ? TFileLockResult::MISSING : TFileLockResult::FAILED;
        }
        struct stat Held
        {
        };
        const bool Examined = Sys::StatusOf(Opened, &Held) == 0;
        if (!Examined || !S_ISREG(Held.st_mode))
        {
            if (Examined)
                errno = EINVAL;
            CloseKeepingErrno(Opened);
            return TFileLockResult::FAILED;
        }
        const TFileLockResult Waited = WaitForLock(Opened, Wait);
        if (Waited != TFileLockResult::LOCKED)
        {
            CloseKeepingErrno(Opened);
            return Waited;
        }
        // The holder before may have replaced or removed the file: then the
        // name stands for another one, or none, and that is the one to lock.
        struct stat Named
        {
        };
        const bool Found = Look(Path, &Named) == 0;
        if (Found && Named.st_dev == Held.st_dev && Named.st_ino == Held.st_ino)
        {
            Descriptor = Opened;
            return TFileLockResult::LOCKED;
        }
        const int Code = errno;
        ::close(Opened);
        if (!Found && Code != ENOENT)
        {
            errno = Code;
            return TFileLockResult::FAILED;
        }
        // A file replaced again and again still costs no more than the wait.
        if (MonotonicMilliseconds() >= Deadline)
        {
            errno = EWOULDBLOCK;
            return TFileLockResult::TIMED_OUT;
        }
    }
}

TFileLockResult TFileLock::lockFolder(const char* Path, int WaitMilliseconds, int LongestMilliseconds)
{
    unlock();
    if (Path == nullptr)
    {
        errno = EINVAL;
        return TFileLockResult::FAILED;
    }
    TWait Wait = WaitOf(WaitMilliseconds);
    Wait.Last = std::max(Wait.Deadline, DeadlineIn(LongestMilliseconds));
    Wait.QuietMilliseconds = std::max(WaitMilliseconds, 0);
    Wait.Watched = true;
    int Opened;
    do
        Opened = Sys::Open(Path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (Opened < 0 && errno == EINTR);
    if (Opened < 0)
        return errno == ENOENT ? TFileLockResult::MISSING : TFileLockResult::FAILED;
    const TFileLockResult Waited = WaitForLock(Opened, Wait);
    if (Waited == TFileLockResult::LOCKED)
        Descriptor = Opened;
    else
        CloseKeepingErrno(Opened);
    return Waited;
}
} // namespace Platform
