#include "platform/Directories.h"

#include <cerrno>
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
    ssize_t Length = readlink("/proc/self/exe", Buffer.data(), Buffer.size());
    if (Length <= 0 || static_cast<size_t>(Length) >= Buffer.size())
        return false;
    Buffer.resize(static_cast<size_t>(Length));
    size_t Slash = Buffer.rfind('/');
    if (Slash == std::string::npos)
        return false;
    Directory = Slash == 0 ? std::string("/") : Buffer.substr(0, Slash);
    return true;
}

bool GetUserDataBaseDirectory(std::string& Directory)
{
    const char* Xdg = std::getenv("XDG_DATA_HOME");
    if (Xdg != nullptr && Xdg[0] == '/')
    {
        Directory = Xdg;
        return true;
    }
    const char* Home = std::getenv("HOME");
    if (Home == nullptr || Home[0] != '/')
    {
        const passwd* Entry = getpwuid(getuid());
        if (Entry == nullptr || Entry->pw_dir == nullptr || Entry->pw_dir[0] != '/')
            return false;
        Home = Entry->pw_dir;
    }
    Directory = std::string(Home) + "/.local/share";
    return true;
}

namespace
{
bool IsDirectory(const std::string& Path)
{
    struct stat Info
    {
    };
    return stat(Path.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}
} // namespace

bool MakeDirectory(const std::string& Path, bool Parents)
{
    if (Path.empty())
        return false;
    if (IsDirectory(Path))
        return true;
    if (Parents)
    {
        size_t Slash = Path.find_last_of('/');
        if (Slash != std::string::npos && Slash > 0 && !MakeDirectory(Path.substr(0, Slash), true))
            return false;
    }
    if (mkdir(Path.c_str(), 0700) == 0)
        return true;
    return errno == EEXIST && IsDirectory(Path);
}

bool MakePrivateDirectory(const std::string& Path)
{
    if (!MakeDirectory(Path, true))
        return false;
    struct stat Info
    {
    };
    if (lstat(Path.c_str(), &Info) != 0 || !S_ISDIR(Info.st_mode) || Info.st_uid != getuid())
        return false;
    if ((Info.st_mode & 077) != 0 && chmod(Path.c_str(), 0700) != 0)
        return false;
    return true;
}

bool PathExists(const char* Path)
{
    return Path != nullptr && access(Path, F_OK) == 0;
}

std::vector<std::string> ListDirectory(const char* Directory)
{
    std::vector<std::string> Names;
    DIR* Handle = opendir(Directory);
    if (Handle == nullptr)
        return Names;
    while (const dirent* Entry = readdir(Handle))
    {
        if (std::strcmp(Entry->d_name, ".") == 0 || std::strcmp(Entry->d_name, "..") == 0)
            continue;
        Names.emplace_back(Entry->d_name);
    }
    closedir(Handle);
    return Names;
}

TRenameResult RenameFile(const char* From, const char* To)
{
    if (std::rename(From, To) == 0)
        return TRenameResult::DONE;
    switch (errno)
    {
    case EACCES:
    case EPERM:
    case EBUSY:
    case ETXTBSY:
    case EROFS:
        return TRenameResult::REFUSED;
    default:
        return TRenameResult::FAILED;
    }
}

bool SyncFile(std::FILE* File)
{
    if (File == nullptr)
        return false;
    return fsync(fileno(File)) == 0 || errno == EINVAL || errno == EROFS;
}

std::FILE* CreateTemporaryFile(const char* Target, std::string& TemporaryPath)
{
    static const char LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    if (Target == nullptr)
        return nullptr;
    for (int Attempt = 0; Attempt < 100; ++Attempt)
    {
        std::string Name = std::string(Target) + ".";
        for (int i = 0; i < 6; ++i)
            Name += LETTERS[arc4random_uniform(sizeof(LETTERS) - 1)];
        int Descriptor = open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (Descriptor < 0)
        {
            if (errno == EEXIST)
                continue;
            return nullptr;
        }
        std::FILE* File = fdopen(Descriptor, "wb");
        if (File == nullptr)
        {
            close(Descriptor);
            unlink(Name.c_str());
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
    Directory = Slash == std::string::npos ? std::string(".") : Slash == 0 ? std::string("/")
                                                                            : Directory.substr(0, Slash);
    int Descriptor = open(Directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Descriptor < 0)
        return false;
    bool Synced = fsync(Descriptor) == 0 || errno == EINVAL || errno == EROFS;
    close(Descriptor);
    return Synced;
}

bool RemoveFile(const char* Path)
{
    return Path != nullptr && unlink(Path) == 0;
}
} // namespace Platform
