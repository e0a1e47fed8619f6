// The client's directories and the few file-system calls the foundation needs
// beyond standard C: existence tests, folder listing, creating private folders,
// atomic renames and pushing written data to the disk.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Platform
{
// The directory of the running executable, without a trailing '/'.
bool GetExecutableDirectory(std::string& Directory);

// The per-user data base directory: $XDG_DATA_HOME when it is an absolute
// path, else $HOME/.local/share (the home from the password database when
// HOME is unset).
bool GetUserDataBaseDirectory(std::string& Directory);

// The per-user configuration base directory: $XDG_CONFIG_HOME when it is an
// absolute path, else $HOME/.config (the home from the password database when
// HOME is unset).
bool GetUserConfigBaseDirectory(std::string& Directory);

// Creates Path (and, with Parents, every missing folder above it) with mode
// 0700. True when the directory exists afterwards.
bool MakeDirectory(const std::string& Path, bool Parents);

// Creates Path like MakeDirectory with parents and makes sure that it is a
// directory of the current user that nobody else can write to; a folder of
// ours that is group- or world-writable is narrowed to 0700.
bool MakePrivateDirectory(const std::string& Path);

// True when a file or directory of that path exists.
bool PathExists(const char* Path);

// What stands at Path for a folder the client is to write into.
enum class TFolderState
{
    WRITABLE,
    MISSING,
    NOT_A_FOLDER,
    // Refused to the user, or on a disk that is only read.
    NOT_WRITABLE,
    // It could not be looked at; errno tells why.
    UNKNOWN,
};
TFolderState ExamineFolder(const char* Path);
// True when anything stands at Path, a link that leads nowhere included.
bool EntryExists(const char* Path);

// What stands at Path itself, a link never followed.
enum class TEntryKind
{
    MISSING,
    FILE,
    FOLDER,
    // A symbolic link.
    LINK,
    // A pipe, a device or a socket.
    OTHER,
    // It could not be looked at; errno tells why.
    UNKNOWN,
};
TEntryKind GetEntryKind(const char* Path);
// What Path leads to, links followed: a link that leads nowhere is MISSING.
TEntryKind GetTargetKind(const char* Path);
// The absolute name of what Path leads to, every link followed and no "." or
// ".." left; false, with errno, when it cannot be found.
bool ResolvePath(const char* Path, std::string& Resolved);
// Removes the folder at Path when it is empty; false when it stays.
bool RemoveEmptyFolder(const char* Path);

// The entry names of a directory ("." and ".." left out) in the order the
// file system returns them. False, with errno and no names, when the
// directory could not be read to its end: what it holds is not known.
bool ReadDirectory(const char* Directory, std::vector<std::string>& Names);

enum class TRenameResult
{
    DONE,
    // The target or the source is in use or protected; nothing changed.
    REFUSED,
    // The two names lie on different file systems; nothing changed.
    CROSS_DEVICE,
    FAILED,
};

// Moves From over To in one atomic step.
TRenameResult RenameFile(const char* From, const char* To);
// Moves From to To only while nothing stands at To: what another process put
// there meanwhile is never replaced (FAILED, with errno EEXIST).
TRenameResult RenameToFreeName(const char* From, const char* To);

// Gives the file at From the second name To (never over anything that stands
// there); false, with errno, when it could not.
bool LinkFile(const char* From, const char* To);
// Whether the entries at A and B, links never followed, are one file under two
// names; false where either cannot be looked at.
bool IsSameFile(const char* A, const char* B);

// Which version of a file stands at a name: a file replaced through a
// temporary one is a new file, and one written in place changes its time.
struct TFileStamp
{
    bool Present = false;
    uint64_t Device = 0;
    uint64_t Inode = 0;
    int64_t Size = 0;
    int64_t ModifiedSeconds = 0;
    int64_t ModifiedNanoseconds = 0;
    bool operator==(const TFileStamp&) const = default;
};
// The stamp of the entry at Path, a link never followed; nothing there gives
// one that is not Present. False, with errno, when it cannot be looked at.
bool GetFileStamp(const char* Path, TFileStamp& Stamp);

// Pushes what was written to File down to the disk; false on failure.
bool SyncFile(std::FILE* File);

// A new, empty file for writing beside Target, named a dot, Target's name,
// ".nemra-tmp-" and six random letters or digits (".Nemra.cfg.nemra-tmp-a1B2c3").
// It is created exclusively and never through a symbolic link, readable and
// writable by the user only, so nothing planted in the folder can take the
// writing elsewhere. nullptr when none could be made; the name goes to
// TemporaryPath.
std::FILE* CreateTemporaryFile(const char* Target, std::string& TemporaryPath);

// Whether Name (without folder) has the form of the names that
// CreateTemporaryFile makes.
bool IsTemporaryFileName(const std::string& Name);
// The name of the file that the temporary file Name (without folder) was made
// to replace ("Nemra.cfg" for ".Nemra.cfg.nemra-tmp-a1B2c3"); empty when Name
// is no such temporary file.
std::string TemporaryFileTarget(const std::string& Name);

// Pushes the entries of the folder that holds Path (a file just renamed into
// it) down to the disk; false on failure.
bool SyncDirectoryOf(const char* Path);

// Removes a file; false when it could not be removed.
bool RemoveFile(const char* Path);
// Removes the plain file at Path only when it is empty; false when it stays.
bool RemoveEmptyFile(const char* Path);

// The permission bits of the file at Path, or -1 when it cannot be examined.
int GetFileMode(const char* Path);

// Gives the open File the permission bits Mode; false on failure.
bool SetFileMode(std::FILE* File, int Mode);

// Gives the file at Path the permission bits Mode; false on failure.
bool SetFileMode(const char* Path, int Mode);

// Cuts the open File back to its first Size bytes (what a failed append
// added goes again); false on failure.
bool TruncateFile(std::FILE* File, long Size);

// Opens Path for appending; created readable and writable by the user only
// when missing. A symbolic link at Path, anything but a plain file and a file
// of another user are refused (nullptr); a file of ours that others may read
// is narrowed to 0600.
std::FILE* OpenPrivateFileForAppend(const char* Path);
} // namespace Platform
