// The rule that one player runs one client at a time: an advisory lock on a
// lock file of the user's own, held until the process ends.
#pragma once

#include <string>

namespace Platform
{
// The lock file: in $XDG_RUNTIME_DIR, else a file named after the user in the
// temporary directory.
std::string SingleInstanceLockPath();

// Opens Path and takes its advisory lock: the open descriptor, LOCK_HELD when
// another open of the file holds it, LOCK_UNUSABLE when the file cannot be
// opened or is not the user's own.
constexpr int LOCK_HELD = -1;
constexpr int LOCK_UNUSABLE = -2;
int LockFile(const std::string& Path);

// Takes the lock for the rest of the process; false when another client holds
// it. A lock file that cannot be opened or that belongs to someone else does
// not stop the client.
bool AcquireSingleInstanceLock();

// Whether this process holds the lock: no other client of the player runs
// (a game master's extra clients aside, which take no lock).
bool HoldsSingleInstanceLock();
} // namespace Platform
