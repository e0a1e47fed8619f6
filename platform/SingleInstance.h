// The rule that one player runs one client at a time: an advisory lock on a
// lock file of the user's own, and one on the user-data folder the client
// works in, both held until the process ends.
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
// Takes the advisory lock of the folder Path itself, as LockFile answers.
int LockFolder(const std::string& Path);

// Takes the locks for the rest of the process: the lock file's and that of
// the user-data folder Folder; false when another client holds either. A lock
// file that cannot be opened or that belongs to someone else does not stop
// the client: the folder's lock still keeps a second client off its files.
bool AcquireSingleInstanceLock(const std::string& Folder);

// Whether this process holds the lock: no other client of the player runs
// (a game master's extra clients aside, which take no lock), or none
// of its folder.
bool HoldsSingleInstanceLock();
} // namespace Platform
