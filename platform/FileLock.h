// Taking turns at one of the player's files. Two clients of the same player
// (a game master's second one) share the user-data folder; one of them may
// add to a file while the other takes part of it out by replacing or removing
// it. Both hold this lock for as long as they work on the file, so neither
// works on what the other is about to replace.
#pragma once

namespace Platform
{
enum class TFileLockResult
{
    LOCKED,
    // Nothing of that name (only without Create).
    MISSING,
    // Another holder kept it for the whole wait (errno EWOULDBLOCK).
    TIMED_OUT,
    // Something other than a plain file stands there, or the system refused;
    // errno tells which.
    FAILED,
    // The file system keeps no such locks (a network file system grants them
    // only to files open for writing), or was short of them (ENOLCK) for the
    // whole wait: nobody can take turns through it. errno tells which.
    UNSUPPORTED,
};

// An exclusive advisory lock on the file a path names. It is a lock of the
// open file, not of the process: a second TFileLock on the same file waits for
// the first even in the same process. Let go by unlock, the destructor or the
// end of the process.
class TFileLock
{
public:
    TFileLock() = default;
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;
    ~TFileLock();

    // Locks the file at Path, waiting at most WaitMilliseconds for its holder.
    // The lock is on the file the name stands for once it is had: a file that
    // was replaced or removed while waiting is let go and the new one locked.
    // With Create a missing file is made (empty, the user's only). Never
    // through a symbolic link, unless Follow (not with Create): then a link
    // leading to a plain file locks that file, for as long as the name leads
    // to it. Never waiting on a pipe.
    TFileLockResult lock(const char* Path, int WaitMilliseconds, bool Create, bool Follow = false);
    // Locks the folder at Path itself (MISSING where there is none): no entry
    // is added to it for the lock. A holder that keeps changing the folder
    // (saving files into it) is waited for: WaitMilliseconds counts from the
    // last change seen, up to LongestMilliseconds in all (never less than
    // WaitMilliseconds); a holder that changes nothing costs WaitMilliseconds.
    TFileLockResult lockFolder(const char* Path, int WaitMilliseconds, int LongestMilliseconds = 0);
    void unlock();
    bool isLocked() const { return Descriptor >= 0; }

private:
    int Descriptor = -1;
};
} // namespace Platform
