#include "platform/FileLock.h"

#include "platform/Clock.h"
#include "platform/SystemCalls.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

// Polled without blocking: a holder that never lets go (a stopped or hung
// client, or this process itself while it fails in the middle) costs a
// bounded wait, never the caller. The descriptor stays open either way.
TFileLockResult WaitForLock(int Descriptor, uint64_t Deadline)
{
    while (Sys::Lock(Descriptor, LOCK_EX | LOCK_NB) != 0)
    {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return errno == EBADF || errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS
                       ? TFileLockResult::UNSUPPORTED
                       : TFileLockResult::FAILED;
        if (MonotonicMilliseconds() >= Deadline)
        {
            errno = EWOULDBLOCK;
            return TFileLockResult::TIMED_OUT;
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

TFileLockResult TFileLock::lock(const char* Path, int WaitMilliseconds, bool Create)
{
    unlock();
    if (Path == nullptr)
    {
        errno = EINVAL;
        return TFileLockResult::FAILED;
    }
    const uint64_t Deadline = DeadlineIn(WaitMilliseconds);
    for (;;)
    {
        // Read access is enough to lock; O_NONBLOCK: a pipe is never waited on.
        const int Opened = Sys::Open(
            Path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (Create ? O_CREAT : 0), 0600);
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
        const TFileLockResult Waited = WaitForLock(Opened, Deadline);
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
        const bool Found = Sys::LinkStatus(Path, &Named) == 0;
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

TFileLockResult TFileLock::lockFolder(const char* Path, int WaitMilliseconds)
{
    unlock();
    if (Path == nullptr)
    {
        errno = EINVAL;
        return TFileLockResult::FAILED;
    }
    const uint64_t Deadline = DeadlineIn(WaitMilliseconds);
    int Opened;
    do
        Opened = Sys::Open(Path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (Opened < 0 && errno == EINTR);
    if (Opened < 0)
        return errno == ENOENT ? TFileLockResult::MISSING : TFileLockResult::FAILED;
    const TFileLockResult Waited = WaitForLock(Opened, Deadline);
    if (Waited == TFileLockResult::LOCKED)
        Descriptor = Opened;
    else
        CloseKeepingErrno(Opened);
    return Waited;
}
} // namespace Platform
