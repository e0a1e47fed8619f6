/*
 * Wraps file-system calls made through the Sys layer: it finds the executable's folder and the
 * user's XDG data and config folders, makes private folders, classifies entries, lists folders,
 * renames with or without overwriting, and makes, recognises and maps back temporary files that
 * sit beside a target. Failures come back as false, a null stream or an enum value, with errno
 * left from the failing call; where a clean-up close could disturb it, errno is saved and
 * restored. CreateTemporaryFile, IsTemporaryFileName and TemporaryFileTarget share one naming
 * scheme, so a leftover temporary file can be traced back to the file it was written for.
 */
#include "platform/Directories.h"

#include "platform/SystemCalls.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform
{
bool GetExecutableDirectory(std::string& Directory)
{
    std::string Buffer(4096, '\0');
    // The link's text is not null-terminated, and a result that fills the whole buffer may have
    // been cut short, so that case is refused below.
    ssize_t Length = Sys::ReadLink("/proc/self/exe", Buffer.data(), Buffer.size());
    if (Length <= 0 || static_cast<size_t>(Length) >= Buffer.size())
        return false;
    Buffer.resize(static_cast<size_t>(Length));
    size_t Slash = Buffer.rfind('/');
    if (Slash == std::string::npos)
        return false;
    // The executable's path up to its last slash, e.g. "/usr/bin/game" gives "/usr/bin"; a file
    // right under the root gives "/" rather than an empty string.
    Directory = Slash == 0 ? std::string("/") : Buffer.substr(0, Slash);
    return true;
}

namespace
{
// The folder named by the XDG variable when it is absolute (a relative one is
// ignored, as other desktop programs ignore it), else Fallback below the home.
bool GetXdgBaseDirectory(const char* Variable, const char* Fallback, std::string& Directory)
{
    const char* Xdg = std::getenv(Variable);
    if (Xdg != nullptr && Xdg[0] == '/')
    {
        Directory = Xdg;
        return true;
    }
    const char* Home = std::getenv("HOME");
    // An unset or relative HOME falls back to the home folder in the password database, which must
    // be absolute too.
    if (Home == nullptr || Home[0] != '/')
    {
        const passwd* Entry = getpwuid(getuid());
        if (Entry == nullptr || Entry->pw_dir == nullptr || Entry->pw_dir[0] != '/')
            return false;
        Home = Entry->pw_dir;
    }
    // E.g. HOME "/home/p" with Fallback ".config" gives "/home/p/.config".
    Directory = std::string(Home) + "/" + Fallback;
    return true;
}
} // namespace

bool GetUserDataBaseDirectory(std::string& Directory)
{
    return GetXdgBaseDirectory("XDG_DATA_HOME", ".local/share", Directory);
}

bool GetUserConfigBaseDirectory(std::string& Directory)
{
    return GetXdgBaseDirectory("XDG_CONFIG_HOME", ".config", Directory);
}

namespace
{
bool IsDirectory(const std::string& Path)
{
    struct stat Info
    {
    };
    return Sys::Status(Path.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}
} // namespace

bool MakeDirectory(const std::string& Path, bool Parents)
{
    if (Path.empty())
        return false;
    // A folder that already exists succeeds as it is, and its mode is not touched.
    if (IsDirectory(Path))
        return true;
    if (Parents)
    {
        size_t Slash = Path.find_last_of('/');
        // Recursion makes each missing ancestor first, from the top down; Slash > 0 stops before
        // trying to make the root, so "/a/b" makes "/a" and then "/a/b".
        if (Slash != std::string::npos && Slash > 0 && !MakeDirectory(Path.substr(0, Slash), true))
            return false;
    }
    if (Sys::MakeDirectory(Path.c_str(), 0700) == 0)
        return true;
    // Another process may have made the entry between the check and this call; EEXIST counts as
    // success only if what stands there is a folder.
    return errno == EEXIST && IsDirectory(Path);
}

bool MakePrivateDirectory(const std::string& Path)
{
    if (!MakeDirectory(Path, true))
        return false;
    struct stat Info
    {
    };
    // lstat, so a symbolic link at the path is refused rather than followed; the folder must also
    // belong to the current user.
    if (Sys::LinkStatus(Path.c_str(), &Info) != 0 || !S_ISDIR(Info.st_mode) || Info.st_uid != getuid())
        return false;
    // Any group or other permission bit narrows the mode to 0700; a mode that is already private
    // is left as it is.
    if ((Info.st_mode & 077) != 0 && Sys::ChangeMode(Path.c_str(), 0700) != 0)
        return false;
    return true;
}

bool PathExists(const char* Path)
{
    return Path != nullptr && Sys::Access(Path, F_OK) == 0;
}

TFolderState ExamineFolder(const char* Path)
{
    struct stat Info;
    if (Sys::Status(Path, &Info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? TFolderState::MISSING : TFolderState::UNKNOWN;
    if (!S_ISDIR(Info.st_mode))
        return TFolderState::NOT_A_FOLDER;
    // Creating entries in a folder needs both write and search permission.
    if (Sys::Access(Path, W_OK | X_OK) == 0)
        return TFolderState::WRITABLE;
    // Only these are an answer; a failed look (a disk error, say) is none.
    return errno == EACCES || errno == EPERM || errno == EROFS ? TFolderState::NOT_WRITABLE
                                                               : TFolderState::UNKNOWN;
}

bool EntryExists(const char* Path)
{
    struct stat Info
    {
    };
    // lstat, so a dangling symbolic link still counts as present.
    return Path != nullptr && Sys::LinkStatus(Path, &Info) == 0;
}

namespace
{
// The kind of entry that a stat or an lstat answered Result and Info for.
TEntryKind KindOf(int Result, const struct stat& Info)
{
    if (Result != 0)
        return errno == ENOENT || errno == ENOTDIR ? TEntryKind::MISSING : TEntryKind::UNKNOWN;
    if (S_ISREG(Info.st_mode))
        return TEntryKind::FILE;
    if (S_ISDIR(Info.st_mode))
        return TEntryKind::FOLDER;
    // Only an lstat can report a link; GetTargetKind follows links through stat, so it answers
    // FILE, FOLDER, OTHER or a failure, never LINK.
    return S_ISLNK(Info.st_mode) ? TEntryKind::LINK : TEntryKind::OTHER;
}
} // namespace

TEntryKind GetEntryKind(const char* Path)
{
    struct stat Info
    {
    };
    if (Path == nullptr)
        return TEntryKind::MISSING;
    return KindOf(Sys::LinkStatus(Path, &Info), Info);
}

TEntryKind GetTargetKind(const char* Path)
{
    struct stat Info
    {
    };
    if (Path == nullptr)
        return TEntryKind::MISSING;
    return KindOf(Sys::Status(Path, &Info), Info);
}

bool ResolvePath(const char* Path, std::string& Resolved)
{
    if (Path == nullptr)
    {
        // Set so that a null path fails with an errno reason like any other failure.
        errno = EINVAL;
        return false;
    }
    char* Made = Sys::RealPath(Path);
    if (Made == nullptr)
        return false;
    Resolved = Made;
    // The returned buffer belongs to this function and is released with free once it has been
    // copied.
    std::free(Made);
    return true;
}

bool RemoveEmptyFolder(const char* Path)
{
    return Path != nullptr && Sys::RemoveFolder(Path) == 0;
}

bool ReadDirectory(const char* Directory, std::vector<std::string>& Names)
{
    Names.clear();
    DIR* Handle = Directory != nullptr ? Sys::OpenFolder(Directory) : nullptr;
    if (Handle == nullptr)
        return false;
    // A folder read answers null both at the end and on an error; clearing errno before each read
    // tells the two apart.
    errno = 0;
    while (const dirent* Entry = Sys::ReadFolder(Handle))
    {
        if (std::strcmp(Entry->d_name, ".") != 0 && std::strcmp(Entry->d_name, "..") != 0)
            Names.emplace_back(Entry->d_name);
        errno = 0;
    }
    // A listing cut short by a failed read is no listing: what it left out
    // would pass for not there.
    const int Failure = errno;
    // Closing could overwrite errno, so the read's errno is saved before and put back after.
    closedir(Handle);
    errno = Failure;
    if (Failure == 0)
        return true;
    Names.clear();
    return false;
}

TRenameResult RenameFile(const char* From, const char* To)
{
    if (Sys::Rename(From, To) == 0)
        return TRenameResult::DONE;
    switch (errno)
    {
    case EACCES:
    case EPERM:
    case EBUSY:
    case ETXTBSY:
    case EROFS:
        return TRenameResult::REFUSED;
    case EXDEV:
        return TRenameResult::CROSS_DEVICE;
    default:
        return TRenameResult::FAILED;
    }
}

TRenameResult RenameToFreeName(const char* From, const char* To)
{
    // RENAME_NOREPLACE makes the rename itself refuse with EEXIST when To exists.
    if (Sys::RenameAt(From, To, RENAME_NOREPLACE) == 0)
        return TRenameResult::DONE;
    // A file system that cannot refuse by itself: looked at just before.
    if (errno == EINVAL || errno == ENOSYS)
    {
        struct stat Existing
        {
        };
        // lstat sees anything at To, even a dangling link, and keeps it from being overwritten.
        if (Sys::LinkStatus(To, &Existing) == 0)
        {
            errno = EEXIST;
            return TRenameResult::FAILED;
        }
        // A look that failed tells nothing of what may stand there.
        if (errno != ENOENT)
            return TRenameResult::FAILED;
        return RenameFile(From, To);
    }
    return errno == EXDEV ? TRenameResult::CROSS_DEVICE : TRenameResult::FAILED;
}

bool LinkFile(const char* From, const char* To)
{
    return Sys::Link(From, To) == 0;
}

bool IsSameFile(const char* A, const char* B)
{
    struct stat First
    {
    };
    struct stat Second
    {
    };
    // Links are compared as themselves; the same device and inode means the same entry.
    return Sys::LinkStatus(A, &First) == 0 && Sys::LinkStatus(B, &Second) == 0 && First.st_dev == Second.st_dev &&
           First.st_ino == Second.st_ino;
}

bool GetFileStamp(const char* Path, TFileStamp& Stamp)
{
    Stamp = TFileStamp{};
    struct stat Info
    {
    };
    if (Sys::LinkStatus(Path, &Info) != 0)
        return errno == ENOENT || errno == ENOTDIR;
    Stamp.Present = true;
    Stamp.Device = static_cast<uint64_t>(Info.st_dev);
    Stamp.Inode = static_cast<uint64_t>(Info.st_ino);
    Stamp.Size = static_cast<int64_t>(Info.st_size);
    Stamp.ModifiedSeconds = static_cast<int64_t>(Info.st_mtim.tv_sec);
    Stamp.ModifiedNanoseconds = static_cast<int64_t>(Info.st_mtim.tv_nsec);
    return true;
}

bool SyncFile(std::FILE* File)
{
    if (File == nullptr)
        return false;
    // EINVAL and EROFS mean the descriptor cannot be synced, such as a pipe or a file on a
    // read-only system, and are taken as nothing to do.
    return Sys::Sync(fileno(File)) == 0 || errno == EINVAL || errno == EROFS;
}

namespace
{
const char TEMPORARY_LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t TEMPORARY_SUFFIX_LENGTH = 6;
// Stands before the random part of every temporary file's name: no player
// names a file ".Nemra.cfg.nemra-tmp-a1B2c3", so the clean-up at the next
// start can tell our leftovers from the player's own copies.
const char TEMPORARY_MARKER[] = ".nemra-tmp-";
constexpr size_t TEMPORARY_MARKER_LENGTH = sizeof(TEMPORARY_MARKER) - 1;
} // namespace

bool IsTemporaryFileName(const std::string& Name)
{
    // A dot, the target's name, the marker and the random part.
    if (Name.size() < 2 + TEMPORARY_MARKER_LENGTH + TEMPORARY_SUFFIX_LENGTH || Name[0] != '.')
        return false;
    const size_t Marker = Name.size() - TEMPORARY_SUFFIX_LENGTH - TEMPORARY_MARKER_LENGTH;
    if (Name.compare(Marker, TEMPORARY_MARKER_LENGTH, TEMPORARY_MARKER) != 0)
        return false;
    for (size_t i = Marker + TEMPORARY_MARKER_LENGTH; i < Name.size(); ++i)
        if (Name[i] == 0 || std::strchr(TEMPORARY_LETTERS, Name[i]) == nullptr)
            return false;
    return true;
}

std::string TemporaryFileTarget(const std::string& Name)
{
    if (!IsTemporaryFileName(Name))
        return std::string();
    // E.g. ".Nemra.cfg.nemra-tmp-a1B2c3" (27 characters) gives substr(1, 27 - 1 - 17 = 9), which
    // is "Nemra.cfg".
    return Name.substr(1, Name.size() - 1 - TEMPORARY_MARKER_LENGTH - TEMPORARY_SUFFIX_LENGTH);
}

std::FILE* CreateTemporaryFile(const char* Target, std::string& TemporaryPath)
{
    static const char* const LETTERS = TEMPORARY_LETTERS;
    if (Target == nullptr)
        return nullptr;
    const std::string Path = Target;
    const size_t Slash = Path.rfind('/');
    const size_t NameStart = Slash == std::string::npos ? 0 : Slash + 1;
    // An empty target, or one that ends in a slash, names no file.
    if (NameStart >= Path.size())
    {
        errno = EISDIR;
        return nullptr;
    }
    for (int Attempt = 0; Attempt < 100; ++Attempt)
    {
        // The temporary file goes in the target's folder, as a dot, the target's name, the marker
        // and six random letters.
        std::string Name = Path.substr(0, NameStart) + "." + Path.substr(NameStart) + TEMPORARY_MARKER;
        for (size_t i = 0; i < TEMPORARY_SUFFIX_LENGTH; ++i)
            Name += LETTERS[arc4random_uniform(sizeof(TEMPORARY_LETTERS) - 1)];
        // O_EXCL makes this always a new file, never one that already exists; O_NOFOLLOW refuses a
        // link; only the owner can read or write it.
        int Descriptor = Sys::Open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (Descriptor < 0)
        {
            // A name clash draws a new suffix; after 100 clashes the function returns null with
            // errno EEXIST.
            if (errno == EEXIST)
                continue;
            return nullptr;
        }
        std::FILE* File = Sys::OpenStream(Descriptor, "wb");
        if (File == nullptr)
        {
            int Failure = errno;
            close(Descriptor);
            // The file just made is removed so that a failed open leaves no empty leftover.
            Sys::Unlink(Name.c_str());
            errno = Failure;
            return nullptr;
        }
        TemporaryPath = Name;
        return File;
    }
    return nullptr;
}

bool SyncDirectoryOf(const char* Path)
{
    if (Path == nullptr)
        return false;
    std::string Directory = Path;
    size_t Slash = Directory.rfind('/');
    // "a/b" gives "a", "b" gives "." and "/b" gives "/".
    Directory = Slash == std::string::npos ? std::string(".") : Slash == 0 ? std::string("/")
                                                                            : Directory.substr(0, Slash);
    int Descriptor = Sys::Open(Directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Descriptor < 0)
        return false;
    bool Synced = Sys::Sync(Descriptor) == 0 || errno == EINVAL || errno == EROFS;
    close(Descriptor);
    return Synced;
}

bool RemoveFile(const char* Path)
{
    return Path != nullptr && Sys::Unlink(Path) == 0;
}

bool RemoveEmptyFile(const char* Path)
{
    struct stat Info
    {
    };
    // Only an empty regular file is removed; a link, a folder or a file with content is left in
    // place.
    return Path != nullptr && Sys::LinkStatus(Path, &Info) == 0 && S_ISREG(Info.st_mode) && Info.st_size == 0 &&
           Sys::Unlink(Path) == 0;
}

int GetFileMode(const char* Path)
{
    struct stat Info
    {
    };
    if (Path == nullptr || Sys::Status(Path, &Info) != 0)
        return -1;
    // The permission bits together with the setuid, setgid and sticky bits; the file type bits are
    // dropped.
    return static_cast<int>(Info.st_mode & 07777);
}

bool SetFileMode(std::FILE* File, int Mode)
{
    return File != nullptr && Mode >= 0 && Sys::ChangeModeOf(fileno(File), static_cast<mode_t>(Mode & 07777)) == 0;
}

bool SetFileMode(const char* Path, int Mode)
{
    return Path != nullptr && Mode >= 0 && Sys::ChangeMode(Path, static_cast<mode_t>(Mode & 07777)) == 0;
}

bool TruncateFile(std::FILE* File, long Size)
{
    return File != nullptr && Size >= 0 && Sys::Truncate(fileno(File), static_cast<off_t>(Size)) == 0;
}

std::FILE* OpenPrivateFileForAppend(const char* Path)
{
    if (Path == nullptr)
        return nullptr;
    // O_NONBLOCK keeps the open from waiting on a FIFO placed at the path; O_NOFOLLOW refuses a
    // symbolic link.
    int Descriptor = Sys::Open(Path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (Descriptor < 0)
        return nullptr;
    struct stat Info
    {
    };
    // fstat checks the very file that was opened: it must be a regular file owned by the current
    // user.
    if (Sys::StatusOf(Descriptor, &Info) != 0 || !S_ISREG(Info.st_mode) || Info.st_uid != getuid())
    {
        close(Descriptor);
        errno = EPERM;
        return nullptr;
    }
    // Any group or other permission bit narrows the mode to 0600 before anything is written.
    if ((Info.st_mode & 077) != 0 && Sys::ChangeModeOf(Descriptor, 0600) != 0)
    {
        int Failure = errno;
        close(Descriptor);
        errno = Failure;
        return nullptr;
    }
    // Opened without waiting on a planted pipe; the writes block as usual.
    int Flags = Sys::Control(Descriptor, F_GETFL);
    if (Flags >= 0)
        Sys::Control(Descriptor, F_SETFL, Flags & ~O_NONBLOCK);
    std::FILE* File = Sys::OpenStream(Descriptor, "ab");
    if (File == nullptr)
    {
        int Failure = errno;
        close(Descriptor);
        errno = Failure;
    }
    // On failure this is null, with errno kept from the failed call.
    return File;
}
} // namespace Platform
