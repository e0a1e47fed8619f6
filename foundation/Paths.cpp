#include "foundation/Paths.h"

#include "InstallSettings.h"
#include "foundation/PathsInternal.h"
#include "foundation/SafeFile.h"
#include "foundation/TextUtils.h"
#include "foundation/Worlds.h"
#include "platform/Directories.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

char ProgramDirectory[PATH_LENGTH];
char UserDirectory[PATH_LENGTH];
bool WorldFoldersInUse = false;
TCheckedVector<TPathBuffer> PathBuffers(0, 4);
int PathBufferIndex = 0;
bool DefaultUserDirectory = false;

namespace
{
[[noreturn]] void ThrowPathTooLong(const char* Path)
{
    throw TMyException(__FILE__, __LINE__, "path too long", "", 0, "", 0, Path);
}

void CopyDirectory(char* Destination, const std::string& Source)
{
    if (Source.size() >= static_cast<size_t>(PATH_LENGTH))
        ThrowPathTooLong(Source.c_str());
    std::memcpy(Destination, Source.c_str(), Source.size() + 1);
}

// The client's own files in the user-data directory that a chat log could
// land on: a chat log's name always ends in ".txt", so only these.
const char* const OWN_USER_FILES[] = {"Error.txt"};

bool SameNameIgnoringCase(const std::string& Name, const char* Other)
{
    if (Name.size() != std::strlen(Other))
        return false;
    for (size_t i = 0; i < Name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(Name[i])) !=
            std::tolower(static_cast<unsigned char>(Other[i])))
            return false;
    return true;
}

// A chat's name comes from the server and is kept as it is unless it would
// leave the user-data directory, hide the file or hit one of the client's own
// files (also on a file system that ignores case).
std::string ChatLogName(const char* Name)
{
    std::string Safe = Name;
    for (char& c : Safe)
    {
        const unsigned char Byte = static_cast<unsigned char>(c);
        if (Byte == '/' || Byte < 32 || Byte == 127)
            c = '_';
    }
    if (Safe.empty() || Safe[0] == '.')
        Safe.insert(0, "_");
    for (const char* Own : OWN_USER_FILES)
        if (SameNameIgnoringCase(Safe + ".txt", Own))
            Safe += '_';
    return Safe + ".txt";
}
} // namespace

const char* BuildPath(const char* Format, ...)
{
    char* Buffer = PathBuffers.at(PathBufferIndex).Text;
    PathBufferIndex = (PathBufferIndex + 1) % 5;
    va_list Arguments;
    va_start(Arguments, Format);
    int Length = std::vsnprintf(Buffer, PATH_LENGTH, Format, Arguments);
    va_end(Arguments);
    Buffer[PATH_LENGTH - 1] = 0;
    if (Length < 0 || Length >= PATH_LENGTH)
        ThrowPathTooLong(Buffer);
    return Buffer;
}

bool Refuse(std::string* Why, const std::string& Text)
{
    if (Why != nullptr)
        *Why = Text;
    return false;
}

bool ReadBlockFileName(const std::string& Name, TAutomapFileNumber& Block)
{
    if (Name.size() < 4 || Name.compare(Name.size() - 4, 4, ".map") != 0)
        return false;
    if (std::sscanf(Name.c_str(), "%3d%3d%2d.map", &Block.x, &Block.y, &Block.z) != 3)
        return false;
    return Block.x >= 0 && Block.x <= 255 && Block.y >= 0 && Block.y <= 255 && Block.z >= 0 && Block.z <= 15;
}

const TWorld* WorldWithFolder()
{
    return WorldFoldersInUse ? GetCurrentWorld() : nullptr;
}

const char* GetWorldDirectory()
{
    const TWorld* World = WorldWithFolder();
    if (World == nullptr)
        return UserDirectory;
    // Written anew from the world in play at every call, into a buffer of its
    // own: a path built on it takes one of the rotating buffers, not two.
    static char Folder[PATH_LENGTH];
    CopyDirectory(Folder, std::string(UserDirectory) + "/" + WORLDS_FOLDER + "/" + World->Id);
    return Folder;
}

void RemoveTrailingSeparators(char* Path)
{
    if (Path == nullptr)
        return;
    size_t Length = std::strlen(Path);
    while (Length > 0 && (Path[Length - 1] == '\\' || Path[Length - 1] == '/' || Path[Length - 1] == '"'))
        Path[--Length] = 0;
}

bool MakeUserDirectory()
{
    errno = 0;
    if (!DefaultUserDirectory)
        return Platform::ExamineFolder(UserDirectory) != Platform::TFolderState::MISSING;
    return Platform::MakeDirectory(UserDirectory, true);
}

void ProvideUserPaths(const char* UserPath)
{
    MoveProblems.clear();
    std::memset(ProgramDirectory, 0, sizeof(ProgramDirectory));
    std::memset(UserDirectory, 0, sizeof(UserDirectory));
    DefaultUserDirectory = false;
    WorldFoldersInUse = false;
    for (int i = 0; i < 5; ++i)
        std::memset(PathBuffers.at(i).Text, 0, PATH_LENGTH);

    std::string Directory;
    if (!Platform::GetExecutableDirectory(Directory))
        throw CANNOT_FIND_APPLICATION_DIRECTORY;
    CopyDirectory(ProgramDirectory, Directory);
    RemoveTrailingSeparators(ProgramDirectory);

    if (UserPath != nullptr && UserPath[0] != 0)
    {
        CopyDirectory(UserDirectory, UserPath);
        RemoveTrailingSeparators(UserDirectory);
        if (!Platform::PathExists(UserDirectory))
            throw CANNOT_CREATE_USER_FOLDER;
    }
    else
    {
        std::string DataBase;
        if (!Platform::GetUserDataBaseDirectory(DataBase))
            throw CANNOT_FIND_USER_DIRECTORY;
        CopyDirectory(UserDirectory, DataBase + "/nemra");
        DefaultUserDirectory = true;
        if (!MakeUserDirectory())
        {
            // A full disk at the first start: the client comes to the title
            // screen all the same, saying what it cannot save.
            if (errno != ENOSPC && errno != EDQUOT)
                throw CANNOT_CREATE_USER_FOLDER;
            MoveProblems.push_back(
                "Could not make the folder '" + std::string(UserDirectory) +
                "' for your options, explored maps and crash reports: " + SystemReasonInPlayersWords(errno) +
                "! Nothing is saved until there is room; the folder is made once there is.");
        }
        RemoveTrailingSeparators(UserDirectory);
    }
    // A file, or a folder the client may not write to, keeps nothing of the
    // player's: told as such before anything else.
    const Platform::TFolderState User = Platform::ExamineFolder(UserDirectory);
    if (User != Platform::TFolderState::WRITABLE && User != Platform::TFolderState::MISSING)
        throw CANNOT_CREATE_USER_FOLDER;
    WorldFoldersInUse = true;
}

const char* GetWorldFolder(const std::string& Id)
{
    if (!IsSafeWorldId(Id))
        throw TMyException(__FILE__, __LINE__, "not a world id", "", 0, "", 0, Id.c_str());
    return BuildPath("%s/%s/%s", UserDirectory, WORLDS_FOLDER, Id.c_str());
}

void ProvidePaths(const char* UserPath)
{
    ProvideUserPaths(UserPath);
    MoveUserDataOfEarlierClient();
    if (const TWorld* World = GetCurrentWorld())
        ProvideWorldFolder(*World);
}

bool FileExists(const char* Path)
{
    errno = 0;
    if (Platform::PathExists(Path))
        return true;
    // Only "nothing there" is no file: one that could not be looked at is
    // read and fails with its own reason, never passed over for another.
    return Path != nullptr && errno != 0 && errno != ENOENT && errno != ENOTDIR;
}

bool LookAtFile(const char* Path, TFileStamp& Stamp)
{
    return Platform::GetFileStamp(Path, Stamp);
}

const char* GetProgramFilePath(const char* FileName)
{
    ASSERT(FileName != NULL);
    return BuildPath("%s/%s", ProgramDirectory, FileName);
}

namespace
{
std::vector<std::string> SharedDataFileFolders()
{
    std::filesystem::path Installed =
        (std::filesystem::path(ProgramDirectory) / INSTALLED_DATA_FROM_PROGRAM).lexically_normal();
    std::string Folder = Installed.string();
    if (Folder.size() > 1 && Folder.back() == '/')
        Folder.pop_back();
    return {ProgramDirectory, Folder};
}
} // namespace

std::vector<std::string> GetDataFileFolders()
{
    const TWorld* World = WorldWithFolder();
    return World != nullptr ? GetDataFileFoldersOf(World->Id) : SharedDataFileFolders();
}

std::vector<std::string> GetDataFileFoldersOf(const std::string& Id)
{
    std::vector<std::string> Folders = SharedDataFileFolders();
    Folders.insert(Folders.begin(), GetWorldFolder(Id));
    return Folders;
}

const char* GetWorldDataFilePath(const char* FileName)
{
    ASSERT(FileName != NULL);
    if (WorldWithFolder() == nullptr)
        return GetDataFilePath(FileName);
    return BuildPath("%s/%s", GetWorldDirectory(), FileName);
}

const char* GetDataFilePath(const char* FileName)
{
    ASSERT(FileName != NULL);
    const std::vector<std::string> Folders = GetDataFileFolders();
    for (const std::string& Folder : Folders)
    {
        const char* Path = BuildPath("%s/%s", Folder.c_str(), FileName);
        if (FileExists(Path))
            return Path;
    }
    return BuildPath("%s/%s", ProgramDirectory, FileName);
}

const char* GetCommonFilePath(const char* FileName)
{
    ASSERT(FileName != NULL);
    return BuildPath("%s/%s", GetWorldDirectory(), FileName);
}

const char* GetUserFilePath(const char* FileName)
{
    ASSERT(FileName != NULL);
    return BuildPath("%s/%s", UserDirectory, FileName);
}

const char* GetAutomapFileName(int x, int y, int z)
{
    return BuildPath("%s/Automap/%03d%03d%02d.map", GetWorldDirectory(), x, y, z);
}

std::vector<TAutomapFileNumber> GetAutomapFileList(bool* Listed)
{
    std::vector<TAutomapFileNumber> List;
    const char* Folder = BuildPath("%s/Automap", GetWorldDirectory());
    std::vector<std::string> Names;
    const bool Read = Platform::ReadDirectory(Folder, Names);
    if (Listed != nullptr)
        *Listed = Read || errno == ENOENT;
    for (const std::string& Name : Names)
    {
        TAutomapFileNumber Block{};
        if (ReadBlockFileName(Name, Block))
            List.push_back(Block);
    }
    return List;
}

const char* GetChatLogFileName(const char* ChatName)
{
    ASSERT(ChatName != NULL);
    return BuildPath("%s/%s", UserDirectory, ChatLogName(ChatName).c_str());
}

const char* GetFileName(bool Twin, int Type)
{
    switch (Type)
    {
    case CLIENT_FILE:
        return Twin ? GetCommonFilePath("Nemra.bak") : GetProgramFilePath("Nemra.exe");
    case PATCHER_FILE:
        return Twin ? GetCommonFilePath("Patch.bak") : GetProgramFilePath("Patch.exe");
    case SHOWERROR_FILE:
        return Twin ? GetCommonFilePath("Showerror.bak") : GetCommonFilePath("impossible_file.txt");
    case DAT_FILE:
        return Twin ? GetCommonFilePath("Nemra_dat.bak") : GetDataFilePath("Nemra.dat");
    case SPR_FILE:
        return Twin ? GetCommonFilePath("Nemra_spr.bak") : GetDataFilePath("Nemra.spr");
    case PIC_FILE:
        return Twin ? GetCommonFilePath("Nemra_pic.bak") : GetDataFilePath("Nemra.pic");
    case CFG_FILE:
        return Twin ? GetUserFilePath("Nemra.cfg.bak") : GetUserFilePath("Nemra.cfg");
    case ERROR_FILE:
        return Twin ? GetCommonFilePath("impossible_file.txt") : BuildPath("%s/Error.txt", GetWorldDirectory());
    case EXPORT_FILE:
        return GetUserFilePath("Nemra.exp");
    default:
        return GetCommonFilePath("unknown_file.txt");
    }
}

const char* GetUpdateTarget(int Type)
{
    // A data file's update goes into the world's folder, whichever folder the
    // file in use came from: the install is never written to.
    switch (Type)
    {
    case DAT_FILE:
        return GetWorldDataFilePath("Nemra.dat");
    case SPR_FILE:
        return GetWorldDataFilePath("Nemra.spr");
    case PIC_FILE:
        return GetWorldDataFilePath("Nemra.pic");
    default:
        return GetFileName(false, Type);
    }
}

bool ReplaceWithBackup(int Type)
{
    char TwinPath[PATH_LENGTH];
    char InUsePath[PATH_LENGTH];
    char LivePath[PATH_LENGTH];
    std::strcpy(TwinPath, GetFileName(true, Type));
    std::strcpy(InUsePath, GetFileName(false, Type));
    std::strcpy(LivePath, GetUpdateTarget(Type));
    if (!FileExists(TwinPath))
        throw TMyException(__FILE__, __LINE__, "temporary file does not exist", "", 0, "", 0, TwinPath);
    if (!FileExists(InUsePath))
        throw TMyException(__FILE__, __LINE__, "outdated file does not exist", "", 0, "", 0, InUsePath);
    std::string Reason = std::string("from '") + TwinPath + "' to '" + LivePath + "'";
    if (std::strcmp(TwinPath, LivePath) == 0)
        throw TMyException(__FILE__, __LINE__, "cannot rename temporary file", "", 0, "", 0, Reason.c_str());

    // The update lies among the player's files and is the player's only,
    // whatever the mode of the file it replaces or of the install's copy it
    // stands in for.
    const int Mode = 0600;
    Platform::SetFileMode(TwinPath, Mode);

    // One rename replaces the live file; it never goes missing in between.
    Platform::TRenameResult Result = Platform::RenameFile(TwinPath, LivePath);
    int Code = errno;
    if (Result == Platform::TRenameResult::DONE)
    {
        Platform::SyncDirectoryOf(LivePath);
        return true;
    }
    if (Result == Platform::TRenameResult::REFUSED)
        return false;
    if (Result == Platform::TRenameResult::CROSS_DEVICE)
    {
        // The user's folder lies on another file system than the program's:
        // the twin is copied into the program's folder first and moved over
        // the live file there.
        std::string Failure;
        if (CopyFileSafely(TwinPath, LivePath, Mode, Failure, Code))
        {
            Platform::RemoveFile(TwinPath);
            return true;
        }
        if (Code == EACCES || Code == EPERM || Code == EROFS)
            return false;
        throw TMyException(__FILE__, __LINE__, "cannot copy temporary file", "", 0, "", 0, Failure.c_str());
    }
    Reason += ": " + SystemReasonInPlayersWords(Code);
    throw TMyException(__FILE__, __LINE__, "cannot rename temporary file", "", 0, "", 0, Reason.c_str());
}

