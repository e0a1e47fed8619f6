#include "foundation/Paths.h"

#include "BuiltInWorld.h"
#include "InstallSettings.h"
#include "foundation/ProgramErrors.h"
#include "foundation/Worlds.h"

#include "FileTestHelpers.h"
#include "platform/Directories.h"
#include "platform/FaultSeam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace
{
// Points the directories of the client into a temporary folder.
class PathsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* Old = std::getenv("XDG_DATA_HOME");
        HadXdg = Old != nullptr;
        if (HadXdg)
            OldXdg = Old;
        setenv("XDG_DATA_HOME", (Folder / "xdg").c_str(), 1);
        ProvidePaths("");
        std::strcpy(ProgramDirectory, (Folder / "program").c_str());
        std::filesystem::create_directory(ProgramDirectory);
    }
    void TearDown() override
    {
        if (HadXdg)
            setenv("XDG_DATA_HOME", OldXdg.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }

    TTempDirectory Folder;
    bool HadXdg = false;
    std::string OldXdg;
};

int ModeOf(const std::string& Path)
{
    struct stat Info
    {
    };
    stat(Path.c_str(), &Info);
    return static_cast<int>(Info.st_mode & 0777);
}

PROGRAM_ERROR ProgramErrorOf(const std::function<void()>& Action)
{
    try
    {
        Action();
    }
    catch (PROGRAM_ERROR Error)
    {
        return Error;
    }
    return static_cast<PROGRAM_ERROR>(0);
}
} // namespace

TEST_F(PathsTest, DefaultDirectories)
{
    ProvidePaths(nullptr);
    char Executable[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", Executable, sizeof(Executable) - 1), 0);
    EXPECT_EQ(std::string(ProgramDirectory), std::filesystem::path(Executable).parent_path().string());
    EXPECT_EQ(std::string(UserDirectory), Folder / "xdg/nemra");
    // What belongs to a world is kept in its folder, the player's only.
    EXPECT_EQ(std::string(GetWorldDirectory()), Folder / "xdg/nemra/worlds/local");
    EXPECT_TRUE(std::filesystem::is_directory(Folder / "xdg/nemra/worlds/local/Automap"));
    EXPECT_FALSE(std::filesystem::exists(Folder / "xdg/nemra/Automap"));
    EXPECT_EQ(ModeOf(GetWorldDirectory()), 0700);
}

TEST_F(PathsTest, TheWorldFolderIsNeverOpenToOthers)
{
    chmod(GetWorldDirectory(), 0777);
    ProvidePaths("");
    EXPECT_EQ(ModeOf(GetWorldDirectory()), 0700);
}

TEST_F(PathsTest, UserPathFromTheCommandLine)
{
    std::filesystem::create_directory(Folder / "Data");
    ProvidePaths((Folder / "Data/\"").c_str());
    EXPECT_EQ(std::string(UserDirectory), Folder / "Data");
    EXPECT_TRUE(std::filesystem::is_directory(Folder / "Data/worlds/local/Automap"));

    EXPECT_EQ(ProgramErrorOf([&] { ProvidePaths((Folder / "missing/deeper").c_str()); }),
              CANNOT_CREATE_USER_FOLDER);

    // A folder the option names that went away (a drive unplugged) is never
    // made again elsewhere than the player said: not by a login, nor for a
    // crash report.
    ProvidePaths((Folder / "Data").c_str());
    std::filesystem::remove_all(Folder / "Data");
    MakeWorldDirectory();
    std::string Failure;
    EXPECT_FALSE(ClaimFolderOfWorldInPlay(Failure));
    EXPECT_TRUE(Holds(Failure, "'" + (Folder / "Data") + "' cannot be written to")) << Failure;
    EXPECT_FALSE(std::filesystem::exists(Folder / "Data"));

    char Path[] = "/a/b//\"\\";
    RemoveTrailingSeparators(Path);
    EXPECT_STREQ(Path, "/a/b");
    RemoveTrailingSeparators(nullptr);
}

#ifdef NEMRA_TEST_HOOKS
// A full disk at the first start: the user-data folder that cannot be made
// is told as a full disk, and the start goes on; the first login after room
// was made makes it, the player's only, and writes the choice of the world
// and its folder's record. Any other failure to make it ends the start with
// its box.
TEST_F(PathsTest, AFullDiskAtTheFirstStartIsToldAndTheStartGoesOn)
{
    setenv("XDG_DATA_HOME", (Folder / "empty").c_str(), 1);
    Platform::FailCall(Platform::TCallKind::MKDIR, 1, ENOSPC, 0);
    ProvideUserPaths("");
    Platform::ClearCallFaults();
    EXPECT_EQ(std::string(UserDirectory), Folder / "empty/nemra");
    EXPECT_EQ(
        TakeUserDataMoveProblems(),
        std::vector<std::string>{"Could not make the folder '" + (Folder / "empty/nemra") +
                                 "' for your options, explored maps and crash reports: the disk is full! "
                                 "Nothing is saved until there is room; the folder is made once there is."});
    EXPECT_FALSE(std::filesystem::exists(Folder / "empty"));
    std::string Why;
    EXPECT_EQ(CheckWorldFolder(WorldWithId(BUILT_IN_WORLD_ID), Why), TWorldFolderCheck::PLAYABLE) << Why;

    ASSERT_NE(GetCurrentWorld(), nullptr);
    std::string Failure;
    EXPECT_TRUE(ClaimFolderOfWorldInPlay(Failure)) << Failure;
    EXPECT_EQ(ModeOf(UserDirectory), 0700);
    EXPECT_EQ(ReadFile(GetUserFilePath(LAST_WORLD_FILE)), GetCurrentWorld()->Id + "\n");
    EXPECT_TRUE(std::filesystem::exists(std::string(GetWorldDirectory()) + "/" + WORLD_RECORD_FILE));
    std::filesystem::remove_all(Folder / "empty");

    Platform::FailCall(Platform::TCallKind::MKDIR, 1, EACCES, 0);
    EXPECT_EQ(ProgramErrorOf([] { ProvideUserPaths(""); }), CANNOT_CREATE_USER_FOLDER);
    Platform::ClearCallFaults();
    setenv("XDG_DATA_HOME", (Folder / "xdg").c_str(), 1);
    ProvidePaths("");
}
#endif

TEST_F(PathsTest, FileNames)
{
    std::string User = UserDirectory, Common = GetWorldDirectory(), Program = ProgramDirectory, World = GetWorldDirectory();
    struct
    {
        bool Twin;
        int Type;
        std::string Expected;
    } Cases[] = {
        {false, CLIENT_FILE, Program + "/Nemra.exe"},
        {true, CLIENT_FILE, Common + "/Nemra.bak"},
        {false, PATCHER_FILE, Program + "/Patch.exe"},
        {true, PATCHER_FILE, Common + "/Patch.bak"},
        {false, SHOWERROR_FILE, Common + "/impossible_file.txt"},
        {true, SHOWERROR_FILE, Common + "/Showerror.bak"},
        {false, DAT_FILE, Program + "/Nemra.dat"},
        {true, DAT_FILE, Common + "/Nemra_dat.bak"},
        {false, SPR_FILE, Program + "/Nemra.spr"},
        {true, SPR_FILE, Common + "/Nemra_spr.bak"},
        {false, PIC_FILE, Program + "/Nemra.pic"},
        {true, PIC_FILE, Common + "/Nemra_pic.bak"},
        {false, CFG_FILE, User + "/Nemra.cfg"},
        {true, CFG_FILE, User + "/Nemra.cfg.bak"},
        {false, 7, Common + "/unknown_file.txt"},
        {true, 12, Common + "/unknown_file.txt"},
        {false, ERROR_FILE, World + "/Error.txt"},
        {true, ERROR_FILE, Common + "/impossible_file.txt"},
        {false, EXPORT_FILE, User + "/Nemra.exp"},
        {true, EXPORT_FILE, User + "/Nemra.exp"},
        {false, -1, Common + "/unknown_file.txt"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(GetFileName(Case.Twin, Case.Type), Case.Expected) << Case.Type << " " << Case.Twin;

    EXPECT_EQ(std::string(GetAutomapFileName(5, 12, 7)), World + "/Automap/00501207.map");
    EXPECT_EQ(std::string(GetAutomapFileName(255, 255, 15)), World + "/Automap/25525515.map");
    EXPECT_TRUE(Holds(ExceptionText([] { GetUserFilePath(nullptr); }), "FileName != NULL"));
}

// An installed client keeps its data files in the install's data folder; one
// beside the program (the build tree) comes first, file by file, and a file
// found nowhere is named in both places.
TEST_F(PathsTest, DataFilesBesideTheProgramOrInTheInstall)
{
    const std::filesystem::path Bin = Folder / "prefix/bin";
    std::filesystem::create_directories(Bin);
    std::strcpy(ProgramDirectory, Bin.c_str());
    const std::filesystem::path Data = (Bin / INSTALLED_DATA_FROM_PROGRAM).lexically_normal();
    std::filesystem::create_directories(Data);
    const std::string World = GetWorldDirectory();
    ASSERT_EQ(GetDataFileFolders(), (std::vector<std::string>{World, Bin.string(), Data.string()}));
    EXPECT_TRUE(Data.parent_path().filename() == "share" || Data.parent_path().parent_path().filename() == "share")
        << "the data go to share/nemra, or share/games/nemra with the programs in games/: " << Data;

    WriteFile((Data / "Nemra.dat").string(), "installed");
    WriteFile((Data / "Nemra.spr").string(), "installed");
    WriteFile((Bin / "Nemra.spr").string(), "beside");
    EXPECT_EQ(GetFileName(false, DAT_FILE), (Data / "Nemra.dat").string());
    EXPECT_EQ(GetFileName(false, SPR_FILE), (Bin / "Nemra.spr").string());
    EXPECT_EQ(GetFileName(false, PIC_FILE), (Bin / "Nemra.pic").string());
    // The downloaded replacement still waits in the common folder.
    EXPECT_EQ(GetFileName(true, DAT_FILE), std::string(GetWorldDirectory()) + "/Nemra_dat.bak");

    EXPECT_EQ(std::string(GetProgramErrorMessage(CANNOT_FIND_PIC_FILE)),
              "Cannot find file '" + World + "/Nemra.pic'\nor '" + (Bin / "Nemra.pic").string() + "'\nor '" +
                  (Data / "Nemra.pic").string() + "'.");
    // What the world's login servers sent comes first.
    WriteFile(World + "/Nemra.spr", "updated");
    EXPECT_EQ(GetFileName(false, SPR_FILE), World + "/Nemra.spr");
    EXPECT_EQ(GetFileName(false, DAT_FILE), (Data / "Nemra.dat").string());
    EXPECT_EQ(std::string(GetProgramErrorMessage(CANNOT_OPEN_DAT_FILE)),
              "Cannot open file '" + (Data / "Nemra.dat").string() + "'.");

    // The folder of a program at the root of the file system.
    std::strcpy(ProgramDirectory, "/");
    EXPECT_EQ(GetDataFileFolders().back(), ("/" / std::filesystem::path(INSTALLED_DATA_FROM_PROGRAM)).lexically_normal().string());
}

TEST_F(PathsTest, FiveRotatingBuffers)
{
    const char* First = GetUserFilePath("1");
    std::vector<const char*> Later;
    for (const char* Name : {"2", "3", "4", "5"})
        Later.push_back(GetUserFilePath(Name));
    EXPECT_EQ(std::string(First), std::string(UserDirectory) + "/1");
    EXPECT_EQ(GetUserFilePath("6"), First);
    EXPECT_EQ(std::string(First), std::string(UserDirectory) + "/6");
}

TEST_F(PathsTest, PathsThatDoNotFitThrow)
{
    std::string Name(PATH_LENGTH - 1 - std::strlen(UserDirectory) - 1, 'n');
    EXPECT_EQ(std::strlen(GetUserFilePath(Name.c_str())), static_cast<size_t>(PATH_LENGTH - 1));
    std::string Text = ExceptionText([&] { GetUserFilePath((Name + "x").c_str()); });
    EXPECT_TRUE(Holds(Text, "path too long")) << Text;
    std::string Deep = "/" + std::string(300, 'd');
    EXPECT_TRUE(Holds(ExceptionText([&] { ProvidePaths(Deep.c_str()); }), "path too long"));
}

// A chat log is named after its chat; only a name that would leave the
// folder, hide the file or land on one of the client's own files is changed.
TEST_F(PathsTest, ChatLogNamesStayInTheUserDirectory)
{
    std::string User = UserDirectory;
    struct
    {
        std::string Chat;
        std::string File;
    } Cases[] = {
        {"Help", "Help.txt"},
        {"Game-Chat", "Game-Chat.txt"},
        {"Tom \xE4", "Tom \xE4.txt"},
        {"a\\b:c*d?e\"f<g>h|i", "a\\b:c*d?e\"f<g>h|i.txt"},
        {"Nemra.cfg", "Nemra.cfg.txt"},
        {"Nemra.exp", "Nemra.exp.txt"},
        {"Error.txt", "Error.txt.txt"},
        {"a..b", "a..b.txt"},
        {"../../etc/passwd", "_.._.._etc_passwd.txt"},
        {"tab\there\x1F\x7F", "tab_here__.txt"},
        {"...hidden", "_...hidden.txt"},
        {".", "_..txt"},
        {"..", "_...txt"},
        {"", "_.txt"},
        {"Error", "Error_.txt"},
        {"eRRor", "eRRor_.txt"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(GetChatLogFileName(Case.Chat.c_str()), User + "/" + Case.File) << Case.Chat;
    EXPECT_TRUE(Holds(ExceptionText([] { GetChatLogFileName(nullptr); }), "ChatName != NULL"));
}

TEST_F(PathsTest, AutomapFileList)
{
    std::string Folder = std::string(GetWorldDirectory()) + "/Automap/";
    for (const char* Name :
         {"12812707.map", "99912707.map", "12812716.map", "notes.map", "12812706.txt", "00000000.map"})
        WriteFile(Folder + Name, "");
    std::vector<TAutomapFileNumber> List = GetAutomapFileList();
    std::vector<std::tuple<int, int, int>> Found;
    for (const TAutomapFileNumber& Entry : List)
        Found.emplace_back(Entry.x, Entry.y, Entry.z);
    std::sort(Found.begin(), Found.end());
    EXPECT_EQ(Found, (std::vector<std::tuple<int, int, int>>{{0, 0, 0}, {128, 127, 7}}));
}

TEST_F(PathsTest, ReplaceWithBackup)
{
    std::string Live = GetFileName(false, DAT_FILE);
    std::string Twin = GetFileName(true, DAT_FILE);
    EXPECT_TRUE(Holds(ExceptionText([] { ReplaceWithBackup(DAT_FILE); }), "temporary file does not exist"));
    WriteFile(Twin, "new");
    EXPECT_TRUE(Holds(ExceptionText([] { ReplaceWithBackup(DAT_FILE); }), "outdated file does not exist"));
    WriteFile(Live, "old");
    EXPECT_TRUE(ReplaceWithBackup(DAT_FILE));
    // The update goes into the world's folder and is the file in use from now
    // on; the program's own stays as it was.
    const std::string Updated = std::string(GetWorldDirectory()) + "/Nemra.dat";
    EXPECT_EQ(GetFileName(false, DAT_FILE), Updated);
    EXPECT_EQ(ReadFile(Updated), "new");
    EXPECT_EQ(ReadFile(Live), "old");
    EXPECT_FALSE(FileExists(Twin.c_str()));
    // The next update replaces the world's copy.
    WriteFile(Twin, "newer");
    EXPECT_TRUE(ReplaceWithBackup(DAT_FILE));
    EXPECT_EQ(ReadFile(Updated), "newer");
    EXPECT_EQ(ReadFile(Live), "old");
    EXPECT_TRUE(
        Holds(ExceptionText([] { ReplaceWithBackup(PATCHER_FILE); }), "temporary file does not exist"));

    // The export file is its own twin: it cannot be replaced, and stays.
    std::string Export = GetFileName(false, EXPORT_FILE);
    WriteFile(Export, "export");
    std::string Text = ExceptionText([] { ReplaceWithBackup(EXPORT_FILE); });
    EXPECT_TRUE(
        Holds(Text, "cannot rename temporary file, reason:\nfrom '" + Export + "' to '" + Export + "'"))
        << Text;
    EXPECT_EQ(ReadFile(Export), "export");
}

namespace
{
// While it lives, this thread checks files by their permission bits even when
// it runs as the super-user: the capabilities that pass over them are set
// aside, and taken back at the end.
class TPermissionsBind
{
public:
    TPermissionsBind()
    {
        if (syscall(SYS_capget, &Header, Saved) != 0)
            return;
        __user_cap_data_struct Lowered[2] = {Saved[0], Saved[1]};
        Lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        Bound = syscall(SYS_capset, &Header, Lowered) == 0;
    }
    ~TPermissionsBind()
    {
        if (Bound)
            syscall(SYS_capset, &Header, Saved);
    }
    TPermissionsBind(const TPermissionsBind&) = delete;
    TPermissionsBind& operator=(const TPermissionsBind&) = delete;

    bool Bound = false;

private:
    __user_cap_header_struct Header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct Saved[2]{};
};
} // namespace

namespace
{
size_t EntryCount(const std::string& Folder);
} // namespace

// An install the player may not write to (a package, a read-only tree) takes
// the update into the world's folder: the install's files are never touched,
// for the super-user too. A world folder that cannot be written refuses it
// and leaves both files.
TEST_F(PathsTest, UpdatesOfAReadOnlyInstallLandInTheWorldFolder)
{
    const std::filesystem::path Bin = Folder / "install/bin";
    std::filesystem::create_directories(Bin);
    std::strcpy(ProgramDirectory, Bin.c_str());
    const std::filesystem::path Data = (Bin / INSTALLED_DATA_FROM_PROGRAM).lexically_normal();
    std::filesystem::create_directories(Data);
    const std::string Installed = (Data / "Nemra.pic").string();
    WriteFile(Installed, "installed");
    chmod(Installed.c_str(), 0644);
    const std::string Twin = GetFileName(true, PIC_FILE);
    WriteFile(Twin, "new");
    const auto InstallStamp = std::filesystem::last_write_time(Data);
    {
        TPermissionsBind Refusal;
        ASSERT_TRUE(Refusal.Bound) << std::strerror(errno);
        chmod(Data.c_str(), 0555);
        chmod(Bin.c_str(), 0555);
        EXPECT_TRUE(ReplaceWithBackup(PIC_FILE));
        WriteFile(Twin, "newer");
        chmod(GetWorldDirectory(), 0500);
        EXPECT_FALSE(ReplaceWithBackup(PIC_FILE));
        chmod(GetWorldDirectory(), 0700);
        chmod(Data.c_str(), 0755);
        chmod(Bin.c_str(), 0755);
    }
    EXPECT_EQ(ReadFile(Installed), "installed");
    EXPECT_EQ(EntryCount(Data.string()), 1u);
    EXPECT_EQ(EntryCount(Bin.string()), 0u);
    EXPECT_EQ(std::filesystem::last_write_time(Data), InstallStamp);
    const std::string Updated = std::string(GetWorldDirectory()) + "/Nemra.pic";
    EXPECT_EQ(GetFileName(false, PIC_FILE), Updated);
    EXPECT_EQ(ReadFile(Updated), "new");
    EXPECT_EQ(ModeOf(Updated), 0600);
    EXPECT_EQ(ReadFile(Twin), "newer");
}

namespace
{
// A folder on another file system than the test's temporary folder: first
// the shared-memory tmpfs, which every user may write to, else the user's
// runtime folder or the other temporary folders; an empty path when all of
// them share the temporary folder's file system (TMPDIR on /dev/shm, say).
class TOtherFileSystemFolder
{
public:
    explicit TOtherFileSystemFolder(const std::string& Beside)
    {
        struct stat Here
        {
        };
        if (stat(Beside.c_str(), &Here) != 0)
            return;
        const char* Runtime = std::getenv("XDG_RUNTIME_DIR");
        for (const char* Candidate : {"/dev/shm", Runtime, "/var/tmp", "/tmp"})
        {
            struct stat There
            {
            };
            if (Candidate == nullptr || Candidate[0] != '/' || stat(Candidate, &There) != 0 ||
                There.st_dev == Here.st_dev)
                continue;
            std::string Pattern = std::string(Candidate) + "/nemra-test-XXXXXX";
            if (mkdtemp(Pattern.data()) != nullptr)
            {
                Path = Pattern;
                return;
            }
        }
    }
    ~TOtherFileSystemFolder()
    {
        std::error_code Ignored;
        if (!Path.empty())
            std::filesystem::remove_all(Path, Ignored);
    }
    std::string Path;
};

size_t EntryCount(const std::string& Folder)
{
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(Folder), {}));
}
} // namespace

// An updated data file is the player's only, as the rest of the player's
// files: also where the file in use is the install's, readable by everyone,
// or a copy in the world's folder that an older client left so.
TEST_F(PathsTest, AnUpdatedDataFileIsThePlayersOnly)
{
    for (const int Type : {DAT_FILE, SPR_FILE, PIC_FILE})
    {
        SCOPED_TRACE(Type);
        const std::string Installed = GetFileName(false, Type);
        WriteFile(Installed, "installed");
        chmod(Installed.c_str(), 0644);
        const std::string Twin = GetFileName(true, Type);
        for (const char* Content : {"new", "newer"})
        {
            WriteFile(Twin, Content);
            chmod(Twin.c_str(), 0644);
            EXPECT_TRUE(ReplaceWithBackup(Type));
            const std::string Updated = GetFileName(false, Type);
            EXPECT_NE(Updated, Installed);
            EXPECT_EQ(ReadFile(Updated), Content);
            EXPECT_EQ(ModeOf(Updated), 0600);
            chmod(Updated.c_str(), 0644);
        }
        EXPECT_EQ(ModeOf(Installed), 0644);
    }
}

// The downloads waiting on another file system than the data file in use (as
// in tools that set only the user-data directory, the downloads there and the
// data file beside the program): the twin is copied beside the live file and
// moved over it there.
TEST_F(PathsTest, ReplaceWithBackupAcrossFileSystems)
{
    TOtherFileSystemFolder Downloads(Folder.Path);
    ASSERT_FALSE(Downloads.Path.empty())
        << "needs a writable folder on another file system than " << Folder.Path
        << ": /dev/shm (the tmpfs of every Linux system), XDG_RUNTIME_DIR, /var/tmp and /tmp all share it or "
           "refuse a folder; mount a tmpfs on /dev/shm or set TMPDIR to a folder on another file system";
    WorldFoldersInUse = false;
    std::strcpy(UserDirectory, Downloads.Path.c_str());
    const std::string Live = std::string(ProgramDirectory) + "/Nemra.dat";
    std::string Twin = GetFileName(true, DAT_FILE);
    ASSERT_EQ(Twin, Downloads.Path + "/Nemra_dat.bak");
    const std::string World = ProgramDirectory;
    WriteFile(Live, "old");
    chmod(Live.c_str(), 0644);
    const std::string New(200000, 'n');
    WriteFile(Twin, New);

    EXPECT_TRUE(ReplaceWithBackup(DAT_FILE));
    EXPECT_EQ(ReadFile(Live), New);
    EXPECT_EQ(ModeOf(Live), 0600);
    EXPECT_FALSE(FileExists(Twin.c_str()));
    EXPECT_EQ(EntryCount(World), 1u) << "no temporary file stays beside it (only Nemra.dat)";

    // A copy that fails (the disk runs full) leaves the live file whole and
    // names its cause.
    WriteFile(Twin, std::string(300000, 'm'));
    std::string Text;
    WithFileSizeLimit(100000, [&] { Text = ExceptionText([] { ReplaceWithBackup(DAT_FILE); }); });
    EXPECT_TRUE(Holds(Text, "cannot copy temporary file")) << Text;
    EXPECT_TRUE(Holds(Text, std::strerror(EFBIG))) << Text;
    EXPECT_EQ(ReadFile(Live), New);
    EXPECT_EQ(EntryCount(World), 1u);
    EXPECT_TRUE(FileExists(Twin.c_str()));
    // The twin that stays behind is the user's only, and goes at the next start.
    EXPECT_EQ(ModeOf(Twin), 0600);
    RemoveLeftoverTemporaryFiles();
    EXPECT_FALSE(FileExists(Twin.c_str()));
    EXPECT_EQ(ReadFile(Live), New);
}

#ifdef NEMRA_TEST_HOOKS
// How the rename of the twin over the live file fails decides the way: a move
// to another file system copies, a refusal keeps both files and says no, any
// other error is told with its cause. The live file is always whole, old or
// new, and no temporary file stays beside it.
TEST_F(PathsTest, ReplaceWithBackupWhenTheRenameFails)
{
    using Platform::TCallKind;
    struct TCase
    {
        int Error;
        int Times;          // failed renames: the copy's own rename comes second
        int OpenError;      // the copy's temporary file cannot be made (0: it can)
        const char* Result; // "new", "refused" or the text of the error
    };
    const TCase Cases[] = {
        {EXDEV, 1, 0, "new"},
        {EACCES, 1, 0, "refused"},
        {EPERM, 1, 0, "refused"},
        {EROFS, 1, 0, "refused"},
        {EBUSY, 1, 0, "refused"},
        {EIO, 1, 0, std::strerror(EIO)},
        {ENOSPC, 1, 0, "the disk is full"},
        {EXDEV, 2, 0, "cannot copy temporary file"},
        {EXDEV, 1, ENOSPC, "cannot create a temporary file"},
        {EXDEV, 1, EACCES, "refused"},
        {EXDEV, 1, EROFS, "refused"},
    };
    // The file the update replaces: the world's own copy.
    const std::string Live = GetUpdateTarget(DAT_FILE);
    const std::string Twin = GetFileName(true, DAT_FILE);
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(std::string(std::strerror(Case.Error)) + " x" + std::to_string(Case.Times) + ", open " +
                     (Case.OpenError != 0 ? std::strerror(Case.OpenError) : "works"));
        WriteFile(Live, "old");
        chmod(Live.c_str(), 0644);
        WriteFile(Twin, "new");
        chmod(Twin.c_str(), 0600);
        Platform::FailCall(TCallKind::RENAME, 1, Case.Error, Case.Times);
        if (Case.OpenError != 0)
            Platform::FailCall(TCallKind::OPEN, 2, Case.OpenError); // the twin is opened first
        bool Replaced = false;
        const std::string Text = ExceptionText([&] { Replaced = ReplaceWithBackup(DAT_FILE); });
        Platform::ClearCallFaults();
        const std::string Result = std::string(Case.Result);
        if (Result == "new")
        {
            EXPECT_TRUE(Replaced);
            EXPECT_EQ(ReadFile(Live), "new");
            EXPECT_EQ(ModeOf(Live), 0600);
            EXPECT_FALSE(FileExists(Twin.c_str()));
            EXPECT_EQ(Text, "<no exception>");
        }
        else
        {
            EXPECT_FALSE(Replaced);
            if (Result == "refused")
                EXPECT_EQ(Text, "<no exception>");
            else
                EXPECT_TRUE(Holds(Text, Result)) << Text;
            EXPECT_EQ(ReadFile(Live), "old");
            EXPECT_EQ(ReadFile(Twin), "new");
            EXPECT_EQ(ModeOf(Twin), 0600);
        }
        for (const std::string& Beside : {Live, Twin})
            for (const auto& Entry :
                 std::filesystem::directory_iterator(std::filesystem::path(Beside).parent_path()))
                EXPECT_EQ(Entry.path().filename().string().find(".nemra-tmp-"), std::string::npos)
                    << Entry.path();
    }
}
#endif

// Only the client's own temporary files, only in its own folders, go; the
// player's copies beside the client's files stay, whatever they are called.
TEST_F(PathsTest, LeftoverTemporaryFilesAreRemoved)
{
    const std::string User = UserDirectory;
    const std::string Common = GetWorldDirectory();
    const std::string World = GetWorldDirectory();
    const std::string Program = ProgramDirectory;
    // Another world's folder is cleared as well.
    const std::string Other = std::string(UserDirectory) + "/worlds/other";
    std::filesystem::create_directories(Other + "/Automap");
    // What an interrupted save leaves: the temporary files the writers make.
    std::vector<std::string> Leftovers;
    for (const std::string& Target : std::vector<std::string>{
             GetFileName(false, CFG_FILE), GetFileName(true, CFG_FILE), GetFileName(false, EXPORT_FILE),
             GetAutomapFileName(128, 127, 7), GetFileName(true, DAT_FILE), GetFileName(false, SPR_FILE),
             User + "/Help.txt"})
    {
        std::string Temporary;
        std::FILE* File = Platform::CreateTemporaryFile(Target.c_str(), Temporary);
        ASSERT_NE(File, nullptr) << Target;
        std::fclose(File);
        Leftovers.push_back(Temporary);
    }
    Leftovers.insert(Leftovers.end(),
                     {User + "/.Nemra.cfg.nemra-tmp-a1B2c3", Program + "/.Nemra.pic.nemra-tmp-000000",
                      World + "/Automap/.00000000.map.nemra-tmp-ZZZZZZ",
                      Other + "/.Nemra.dat.nemra-tmp-abcdef", Other + "/Automap/.00000000.map.nemra-tmp-abcdef",
                      Other + "/Nemra_spr.bak",
                      // Downloaded data files never put in place.
                      Common + "/Nemra_dat.bak", Common + "/Nemra_spr.bak", Common + "/Nemra_pic.bak"});
    const std::vector<std::string> Kept = {
        User + "/Nemra.cfg",
        User + "/Nemra.cfg.backup",
        User + "/Nemra.cfg.a1B2c3",
        User + "/Nemra.exp.save01",
        User + "/Error.txt",
        User + "/Help.txt",
        World + "/Automap/12812707.map",
        World + "/Automap/12812707.map.old001",
        World + "/Nemra.dat",
        Other + "/Nemra.spr",
        Program + "/Nemra.dat.backup",
        Program + "/Nemra.spr.before",
        Program + "/Nemra.spr",
        Common + "/Nemra_dat.bak.Qq9Qq9",
        User + "/Nemra.cfg.nemra-tmp-a1B2c3",
        User + "/.Nemra.cfg.nemra-tmp-a1B2c",
        User + "/.Nemra.cfg.nemra-tmp-a1-2c3",
        User + "/.Nemra.cfg.nemra-tmp-a1B2c3d",
        User + "/.nemra-tmp-a1B2c3",
    };
    for (const std::string& Path : Leftovers)
        WriteFile(Path, "x");
    for (const std::string& Path : Kept)
        WriteFile(Path, "x");
    RemoveLeftoverTemporaryFiles();
    for (const std::string& Path : Leftovers)
        EXPECT_FALSE(FileExists(Path.c_str())) << Path;
    for (const std::string& Path : Kept)
        EXPECT_TRUE(FileExists(Path.c_str())) << Path;
}

// A game-master client of the player may be saving while the main client
// starts: its temporary file stays while it holds the turn of the folder or
// the lock of the file it is to replace; what nobody holds goes.
TEST_F(PathsTest, ATemporaryFileAnotherClientIsWritingStays)
{
    const std::string User = UserDirectory;
    const std::string World = GetWorldDirectory();
    const std::string Other = User + "/worlds/other";
    std::filesystem::create_directories(Other + "/Automap");
    std::filesystem::create_directories(World + "/Nemra.pic");
    std::filesystem::create_symlink(User + "/Nemra.cfg", World + "/Nemra.spr");
    WriteFile(User + "/Nemra.cfg", "options");
    WriteFile(World + "/Error.txt", "report");
    WriteFile(World + "/" + WORLD_RECORD_FILE, "record");
    WriteFile(World + "/Automap/00400307.map", "block");
    struct TCase
    {
        const char* What;
        std::string Leftover;
        // What another client holds: a folder's turn or a file's lock (none: "").
        std::string Held;
        bool Stays;
    } Cases[] = {
        {"a block, its folder's turn held", World + "/Automap/.00400307.map.nemra-tmp-abcdef",
         World + "/Automap", true},
        {"a block, its folder free", World + "/Automap/.00400307.map.nemra-tmp-abcdef", "", false},
        {"a block of another world, its folder's turn held",
         Other + "/Automap/.00100203.map.nemra-tmp-abcdef", Other + "/Automap", true},
        {"a block, the world folder's turn held", World + "/Automap/.00400307.map.nemra-tmp-abcdef", World,
         false},
        {"a record, its folder's turn held", World + "/.World.cfg.nemra-tmp-abcdef", World, true},
        {"a record, its folder free", World + "/.World.cfg.nemra-tmp-abcdef", "", false},
        {"the options, their turn held", User + "/.Nemra.cfg.nemra-tmp-abcdef", User + "/Nemra.cfg", true},
        {"the options, free", User + "/.Nemra.cfg.nemra-tmp-abcdef", "", false},
        // This client's own instance lock is on the user-data folder.
        {"the options, the user-data folder locked", User + "/.Nemra.cfg.nemra-tmp-abcdef", User, false},
        {"the error file, locked", World + "/.Error.txt.nemra-tmp-abcdef", World + "/Error.txt", true},
        {"the error file, free", World + "/.Error.txt.nemra-tmp-abcdef", "", false},
        {"nothing at its name", World + "/.Nemra.dat.nemra-tmp-abcdef", World + "/Error.txt", false},
        {"a folder at its name", World + "/.Nemra.pic.nemra-tmp-abcdef", World + "/Error.txt", false},
        {"a link at its name", World + "/.Nemra.spr.nemra-tmp-abcdef", "", false},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        WriteFile(Case.Leftover, "half written");
        Platform::TFileLock Holder;
        if (!Case.Held.empty())
            ASSERT_EQ(std::filesystem::is_directory(Case.Held) ? Holder.lockFolder(Case.Held.c_str(), 0)
                                                               : Holder.lock(Case.Held.c_str(), 0, false),
                      Platform::TFileLockResult::LOCKED);
        RemoveLeftoverTemporaryFiles();
        EXPECT_EQ(FileExists(Case.Leftover.c_str()), Case.Stays);
        // Once let go, the next start removes it.
        Holder.unlock();
        RemoveLeftoverTemporaryFiles();
        EXPECT_FALSE(FileExists(Case.Leftover.c_str()));
    }
    EXPECT_EQ(ReadFile(User + "/Nemra.cfg"), "options");
    EXPECT_EQ(ReadFile(World + "/Error.txt"), "report");
    EXPECT_EQ(ReadFile(World + "/" + WORLD_RECORD_FILE), "record");
    EXPECT_EQ(ReadFile(World + "/Automap/00400307.map"), "block");
    {
        // Options at a link take their turn where it leads.
        std::filesystem::rename(User + "/Nemra.cfg", User + "/options");
        std::filesystem::create_symlink(User + "/options", User + "/Nemra.cfg");
        const std::string Leftover = User + "/.Nemra.cfg.nemra-tmp-abcdef";
        WriteFile(Leftover, "half written");
        Platform::TFileLock Holder;
        ASSERT_EQ(Holder.lock((User + "/Nemra.cfg").c_str(), 0, false, true),
                  Platform::TFileLockResult::LOCKED);
        RemoveLeftoverTemporaryFiles();
        EXPECT_TRUE(FileExists(Leftover.c_str()));
        Holder.unlock();
        RemoveLeftoverTemporaryFiles();
        EXPECT_FALSE(FileExists(Leftover.c_str()));
    }
    // A world folder without its Automap is only looked at.
    std::filesystem::create_directories(User + "/worlds/bare");
    RemoveLeftoverTemporaryFiles();
    EXPECT_FALSE(std::filesystem::exists(User + "/worlds/bare/Automap"));
}

namespace
{
// What stands at each damaged name of Live, newest first: the file's text,
// "folder", or "" for nothing.
std::vector<std::string> DamagedCopies(const std::string& Live)
{
    std::vector<std::string> Copies;
    for (int Age = 0; Age < DAMAGED_COPIES; ++Age)
    {
        const std::string Name = DamagedCopyName(Live.c_str(), Age);
        if (std::filesystem::is_directory(std::filesystem::symlink_status(Name)))
            Copies.push_back("folder");
        else
            Copies.push_back(std::filesystem::is_regular_file(Name) ? ReadFile(Name) : "");
    }
    return Copies;
}

// What the player reads of the removal of the copy Oldest.
std::string RemovalText(const std::string& Oldest)
{
    std::string Text = DROPPED_COPY_TEXT;
    return Text.replace(Text.find("%s"), 2, Oldest);
}

// Keeps in Told what a save tells of the copies; a removal told after the
// copy went is marked so.
TTellCopy TellInto(std::vector<std::string>& Told, const std::string& Live)
{
    return [&Told, Live](const std::string& Text)
    {
        const bool Gone = !std::filesystem::exists(DamagedCopyName(Live.c_str(), DAMAGED_COPIES - 1));
        Told.push_back(Text + (Gone && Text.rfind("Removing", 0) == 0 ? " <told once gone>" : ""));
    };
}
} // namespace

// A file set aside never takes the place of an earlier damaged copy: the
// earlier ones move one number on, and only with every name taken does the
// oldest go, named for the player to be told, once the replacement is in
// place. A folder is never removed.
TEST_F(PathsTest, DamagedCopiesAreKeptNumberedAndTheOldestGoesLast)
{
    using TCopies = std::vector<std::string>;
    struct TCase
    {
        const char* What;
        TCopies Before;
        bool Placed;
        TCopies After;
        // The age of the copy that went, -1 for none.
        int Dropped;
    } Cases[] = {
        {"none before", {"", "", "", "", ""}, true, {"damaged", "", "", "", ""}, -1},
        {"two before", {"a", "b", "", "", ""}, true, {"damaged", "a", "b", "", ""}, -1},
        {"a gap", {"a", "", "c", "", ""}, true, {"damaged", "a", "c", "", ""}, -1},
        {"a folder moves on", {"folder", "", "", "", ""}, true, {"damaged", "folder", "", "", ""}, -1},
        {"all names taken", {"a", "b", "c", "d", "e"}, true, {"damaged", "a", "b", "c", "d"}, 4},
        {"a folder as the oldest", {"a", "b", "c", "d", "folder"}, false, {"a", "b", "c", "d", "folder"}, -1},
    };
    const std::string Live = GetUserFilePath("Nemra.cfg");
    const std::string Temporary = GetUserFilePath(".Nemra.cfg.nemra-tmp-abc123");
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        for (int Age = 0; Age < DAMAGED_COPIES; ++Age)
        {
            const std::string Name = DamagedCopyName(Live.c_str(), Age);
            std::filesystem::remove_all(Name);
            if (Case.Before[Age] == "folder")
                std::filesystem::create_directory(Name);
            else if (!Case.Before[Age].empty())
                WriteFile(Name, Case.Before[Age]);
        }
        WriteFile(Live, "damaged");
        WriteFile(Temporary, "saved");
        std::vector<std::string> Told;
        EXPECT_EQ(PutTemporaryInPlace(Temporary.c_str(), Live.c_str(), true, TellInto(Told, Live)),
                  Case.Placed ? TPlaced::DONE : TPlaced::FAILED);
        EXPECT_EQ(DamagedCopies(Live), Case.After);
        // Named before it goes.
        EXPECT_EQ(Told, Case.Dropped < 0 ? std::vector<std::string>{}
                                         : std::vector<std::string>{
                                               RemovalText(DamagedCopyName(Live.c_str(), Case.Dropped))});
        EXPECT_EQ(ReadFile(Live), Case.Placed ? "saved" : "damaged");
        EXPECT_FALSE(std::filesystem::exists(Live + ".damaged.new"));
    }
    EXPECT_EQ(DamagedCopyName("/x/Nemra.cfg", 0), "/x/Nemra.cfg.damaged");
    EXPECT_EQ(DamagedCopyName("/x/Nemra.cfg", 4), "/x/Nemra.cfg.damaged.4");

    // A link at a damaged name holds nothing of the player's: it gives way.
    for (int Age = 0; Age < DAMAGED_COPIES; ++Age)
        std::filesystem::remove_all(DamagedCopyName(Live.c_str(), Age));
    WriteFile(Folder / "elsewhere", "keep");
    std::filesystem::create_symlink(Folder / "elsewhere", DamagedCopyName(Live.c_str(), 0));
    WriteFile(Live, "damaged");
    WriteFile(Temporary, "saved");
    EXPECT_EQ(PutTemporaryInPlace(Temporary.c_str(), Live.c_str(), true), TPlaced::DONE);
    EXPECT_EQ(DamagedCopies(Live), (TCopies{"damaged", "", "", "", ""}));
    EXPECT_EQ(ReadFile(Folder / "elsewhere"), "keep");
}

#ifdef NEMRA_TEST_HOOKS
// Where the system cannot tell what stands at one of the names (a disk error,
// a permission, no memory), the save fails naming it and the system's
// reason, and every file stays as it was; the next save goes through. Once the
// new file is in place, the newest copy waits instead.
TEST_F(PathsTest, ANameThatCannotBeLookedAtFailsTheSaveAndKeepsEveryFile)
{
    const std::string Live = GetUserFilePath("Nemra.cfg");
    const std::string Temporary = GetUserFilePath(".Nemra.cfg.nemra-tmp-abc123");
    const std::vector<std::string> Copies = {"a", "b", "c", "d", "e"};
    const auto Prepare = [&]
    {
        for (int Age = 0; Age < DAMAGED_COPIES; ++Age)
            WriteFile(DamagedCopyName(Live.c_str(), Age), Copies[static_cast<size_t>(Age)]);
        std::filesystem::remove(Live + ".damaged.new");
        WriteFile(Live, "damaged");
        WriteFile(Temporary, "saved");
    };
    Prepare();
    Platform::ClearCallFaults();
    ASSERT_EQ(PutTemporaryInPlace(Temporary.c_str(), Live.c_str(), true), TPlaced::DONE);
    const int Looks = Platform::CallCount(Platform::TCallKind::STAT);
    ASSERT_GT(Looks, DAMAGED_COPIES);
    for (int Nth = 1; Nth <= Looks; ++Nth)
    {
        SCOPED_TRACE("look " + std::to_string(Nth) + " fails");
        Prepare();
        Platform::FailCall(Platform::TCallKind::STAT, Nth, EIO);
        std::vector<std::string> Told;
        std::string Why;
        const TPlaced Placed = PutTemporaryInPlace(Temporary.c_str(), Live.c_str(), true, TellInto(Told, Live), &Why);
        EXPECT_EQ(Platform::CallsFailed(), 1);
        Platform::ClearCallFaults();
        EXPECT_EQ(DamagedCopies(Live), Copies);
        EXPECT_FALSE(std::filesystem::exists(Temporary));
        if (Placed == TPlaced::DONE)
        {
            // The new file was in place: the newest copy waits for the next
            // save, and the player reads where it is.
            EXPECT_EQ(ReadFile(Live), "saved");
            EXPECT_EQ(ReadFile(Live + ".damaged.new"), "damaged");
            ASSERT_EQ(Told.size(), 1u);
            EXPECT_EQ(Told[0].rfind("Kept the damaged file as '" + Live + ".damaged.new' for now (cannot look at '", 0),
                      0u)
                << Told[0];
            EXPECT_NE(Told[0].find(std::strerror(EIO)), std::string::npos) << Told[0];
            continue;
        }
        EXPECT_EQ(Told, std::vector<std::string>{});
        EXPECT_EQ(Placed, TPlaced::FAILED);
        EXPECT_EQ(ReadFile(Live), "damaged");
        EXPECT_FALSE(std::filesystem::exists(Live + ".damaged.new"));
        const std::string Reason = std::string(": ") + std::strerror(EIO);
        EXPECT_NE(Why.find(" '" + Live), std::string::npos) << Why;
        EXPECT_EQ(Why.substr(Why.size() - std::min(Why.size(), Reason.size())), Reason) << Why;
    }
    // The look that the player met: the newest copy's.
    Prepare();
    Platform::FailCall(Platform::TCallKind::STAT, 3, ENOMEM);
    std::string Why;
    EXPECT_EQ(PutTemporaryInPlace(Temporary.c_str(), Live.c_str(), true, nullptr, &Why), TPlaced::FAILED);
    Platform::ClearCallFaults();
    EXPECT_EQ(Why, "cannot look at '" + DamagedCopyName(Live.c_str(), 0) + "': " + std::strerror(ENOMEM));
    std::vector<std::string> Told;
    WriteFile(Temporary, "saved");
    EXPECT_EQ(PutTemporaryInPlace(Temporary.c_str(), Live.c_str(), true, TellInto(Told, Live)), TPlaced::DONE);
    EXPECT_EQ(ReadFile(Live), "saved");
    EXPECT_EQ(DamagedCopies(Live), (std::vector<std::string>{"damaged", "a", "b", "c", "d"}));
    EXPECT_EQ(Told, std::vector<std::string>{RemovalText(DamagedCopyName(Live.c_str(), DAMAGED_COPIES - 1))});
}
#endif

// Each world keeps its explored map, its error file and its data updates in a
// folder of its own, which the paths take from the world in play; the options
// stay shared. An id that could leave the player's folders never names a
// folder, and while no world is in play none is pretended.
TEST_F(PathsTest, EveryWorldHasItsOwnFolder)
{
    const std::string User = UserDirectory;
    const std::string Worlds = Folder / "worlds";
    std::filesystem::create_directories(Worlds);
    for (const char* Id : {"alpha", "beta"})
        WriteFile(Worlds + "/" + Id + ".world", std::string("name = ") + Id + "\nlogin = " + Id +
                                                    ".example.org\nkey = " + BUILT_IN_RSA_MODULUS +
                                                    "\nweb = https://www.example.org\n");
    LoadWorldsFrom({Worlds, ""}, "");
    ASSERT_EQ(GetCurrentWorld(), nullptr);
    EXPECT_EQ(std::string(GetWorldDirectory()), User) << "a crash report before the choice waits there";
    EXPECT_EQ(GetDataFileFolders().size(), 2u) << "only the program's and the install's";
    EXPECT_FALSE(std::filesystem::exists(User + "/worlds/alpha"));

    ProvideWorldFolder(WorldWithId("alpha"));
    ASSERT_TRUE(SelectWorld("alpha"));
    EXPECT_EQ(std::string(GetWorldDirectory()), User + "/worlds/alpha");
    const std::string AlphaMap = GetAutomapFileName(1, 2, 3);
    const std::string AlphaErrors = GetFileName(false, ERROR_FILE);
    const std::string AlphaData = GetUpdateTarget(DAT_FILE);
    WriteFile(AlphaMap, "alpha");
    ProvideWorldFolder(WorldWithId("beta"));
    ASSERT_TRUE(SelectWorld("beta"));
    EXPECT_EQ(GetAutomapFileName(1, 2, 3), User + "/worlds/beta/Automap/00100203.map");
    EXPECT_EQ(GetFileName(false, ERROR_FILE), User + "/worlds/beta/Error.txt");
    EXPECT_EQ(GetUpdateTarget(DAT_FILE), User + "/worlds/beta/Nemra.dat");
    EXPECT_EQ(GetFileName(true, DAT_FILE), User + "/worlds/beta/Nemra_dat.bak");
    EXPECT_EQ(GetDataFileFolders(), GetDataFileFoldersOf("beta"));
    EXPECT_EQ(GetDataFileFolders().front(), User + "/worlds/beta");
    EXPECT_EQ(GetFileName(false, CFG_FILE), User + "/Nemra.cfg");
    EXPECT_TRUE(GetAutomapFileList().empty()) << "the maps of two worlds never mix";
    EXPECT_EQ(AlphaMap, User + "/worlds/alpha/Automap/00100203.map");
    EXPECT_EQ(AlphaErrors, User + "/worlds/alpha/Error.txt");
    EXPECT_EQ(AlphaData, User + "/worlds/alpha/Nemra.dat");
    EXPECT_EQ(ModeOf(GetWorldDirectory()), 0700);
    for (const char* Id : {"..", "../x", "", ".", "a/b", "a b"})
        EXPECT_TRUE(Holds(ExceptionText([&] { ProvideWorldFolder(WorldWithId(Id)); }), "not a world id"))
            << Id;
    EXPECT_EQ(std::string(GetWorldDirectory()), User + "/worlds/beta");
}

// A world's folder that a link, a file or a folder without write access
// stands in for is refused, named with what is wrong with it and what the
// player can do; nothing of the world is written elsewhere.
TEST_F(PathsTest, AWorldFolderThatCannotBeUsedIsNamed)
{
    const std::string User = UserDirectory;
    const std::string World = User + "/worlds/gamma";
    std::filesystem::create_directories(Folder / "elsewhere");
    std::filesystem::create_directories(User + "/worlds");
    struct TCase
    {
        const char* What;
        std::function<void()> Make;
        std::string Named;
        const char* Why;
    } Cases[] = {
        {"a link", [&] { std::filesystem::create_directory_symlink(Folder / "elsewhere", World); }, World,
         "is a link to another place, not a folder of its own; remove or rename that link"},
        {"a file", [&] { WriteFile(World, "x"); }, World, "is a file, not a folder; rename or remove that file"},
        {"the Automap a file", [&] { std::filesystem::create_directory(World); WriteFile(World + "/Automap", "x"); },
         World + "/Automap", "is a file, not a folder; rename or remove that file"},
        {"worlds a link",
         [&]
         {
             std::filesystem::remove_all(User + "/worlds");
             std::filesystem::create_directory_symlink(Folder / "elsewhere", User + "/worlds");
         },
         User + "/worlds", "is a link to another place, not a folder of its own; remove or rename that link"},
        {"worlds a file",
         [&]
         {
             std::filesystem::remove_all(User + "/worlds");
             WriteFile(User + "/worlds", "x");
         },
         User + "/worlds", "is a file, not a folder; rename or remove that file"},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        std::filesystem::remove_all(User + "/worlds");
        std::filesystem::create_directories(User + "/worlds");
        Case.Make();
        EXPECT_EQ(ExamineWorldFolder("gamma"), "'" + Case.Named + "' " + Case.Why);
        EXPECT_EQ(ProgramErrorOf([] { ProvideWorldFolder(WorldWithId("gamma")); }), CANNOT_USE_WORLD_FOLDER);
        EXPECT_TRUE(std::filesystem::is_empty(Folder / "elsewhere"));
    }
    std::filesystem::remove_all(User + "/worlds");
    EXPECT_EQ(ExamineWorldFolder("gamma"), "");
    ProvideWorldFolder(WorldWithId("gamma"));
    EXPECT_TRUE(std::filesystem::is_directory(World + "/Automap"));
    chmod(World.c_str(), 0500);
    if (access(World.c_str(), W_OK) != 0)
    {
        EXPECT_EQ(ExamineWorldFolder("gamma"),
                  "'" + World + "' is a folder you have no write access to; allow writing to it");
    }
    chmod(World.c_str(), 0700);
    // The box at the start names the folder of the world in play.
    WriteFile(User + "/worlds/" + BUILT_IN_WORLD_ID, "x");
    ASSERT_EQ(GetCurrentWorld()->Id, BUILT_IN_WORLD_ID);
    EXPECT_EQ(std::string(GetProgramErrorMessage(CANNOT_USE_WORLD_FOLDER)),
              "The world \"" + GetCurrentWorld()->Name + "\" cannot be played: '" + User +
                  "/worlds/local' is a file, not a folder; rename or remove that file.");
    EXPECT_TRUE(Holds(GetProgramErrorHint(CANNOT_USE_WORLD_FOLDER), "move what stands there out of"));
}

// A world's folder is one world's, known by its servers' key: the world keeps
// it under another name and other servers, another world of the same id is
// refused, a folder from before there were records or with nothing but a
// record is taken, one whose other key the player accepted is taken, and a
// damaged record is kept aside and written anew. Looking at the folder when
// the world is chosen changes nothing; nothing of the folder's own changes
// when it is refused.
TEST_F(PathsTest, AWorldsFolderIsOnlyItsOwn)
{
    const std::string User = UserDirectory;
    const std::string World = User + "/worlds/patch";
    const std::string Record = World + "/" + WORLD_RECORD_FILE;
    const std::string Aside = DamagedCopyName(Record.c_str(), 0);
    TWorld Patch = WorldWithId("patch");
    Patch.File = "/tmp/patch.world";
    TWorld Renamed = Patch;
    Renamed.Name = "Patch, renamed";
    Renamed.LoginServers = {{"elsewhere.example.org", 7272}};
    TWorld Other = Patch;
    Other.Modulus[100] = Other.Modulus[100] == '1' ? '2' : '1';
    ASSERT_TRUE(IsWorldKey(Other.Modulus));
    const std::string Mixing = "its folder '" + World +
                               "' holds another world's explored map, crash reports and data files (that "
                               "world's servers have another key)";
    const std::string Asked = "The world \"" + Other.Name +
                              "\" has another key than the world whose explored map, crash reports and data "
                              "files its folder '" +
                              World + "' holds. Its servers may have changed their key.";
    const auto ProvidedFor = [](const TWorld& Owner) { return [Owner] { ProvideWorldFolder(Owner); }; };
    const auto PlayedBy = [&](const TWorld& Owner, bool Accepted)
    {
        return [=, &World]
        {
            ProvideWorldFolder(Owner);
            WriteFile(World + "/Error.txt", "report");
            if (Accepted)
                AcceptWorldKey("patch");
        };
    };
    const auto Files = [&](const std::string& Text)
    {
        return [=]
        {
            std::filesystem::create_directories(World + "/Automap");
            WriteFile(World + "/Error.txt", "report");
            if (!Text.empty())
                WriteFile(Record, Text);
        };
    };
    const auto Contents = [&]
    {
        std::string Listed;
        if (std::filesystem::exists(World))
            for (const auto& Entry : std::filesystem::recursive_directory_iterator(World))
                Listed += Entry.path().string() + "=" +
                          (Entry.is_regular_file() ? ReadFile(Entry.path().string()) : std::string("/")) +
                          "\n";
        return Listed;
    };
    struct TCase
    {
        const char* What;
        std::function<void()> Before;
        const TWorld& Playing;
        // How the folder looks when the world is chosen.
        TWorldFolderCheck Looked;
        // What the refusal says once the world plays; empty: the world plays there.
        std::string Refusal;
        // The key the record names afterwards.
        std::string Key;
        // What the damaged record kept aside holds; empty: none.
        std::string Damaged;
        // Whether the oldest of five earlier damaged records goes, told.
        bool Dropped = false;
    } Cases[] = {
        {"a new folder", [] {}, Patch, TWorldFolderCheck::PLAYABLE, "", Patch.Modulus, ""},
        {"the world under another name and servers", PlayedBy(Patch, false), Renamed,
         TWorldFolderCheck::PLAYABLE, "", Patch.Modulus, ""},
        {"another world of that id", PlayedBy(Patch, false), Other, TWorldFolderCheck::ANOTHER_KEY, Mixing,
         Patch.Modulus, ""},
        {"the other key accepted", PlayedBy(Patch, true), Other, TWorldFolderCheck::PLAYABLE, "",
         Other.Modulus, ""},
        {"nothing but another key's record", ProvidedFor(Patch), Other, TWorldFolderCheck::PLAYABLE, "",
         Other.Modulus, ""},
        {"a folder from before there were records", Files(""), Other, TWorldFolderCheck::PLAYABLE, "",
         Other.Modulus, ""},
        {"a damaged record", Files("key = 12345\n"), Patch, TWorldFolderCheck::PLAYABLE, "", Patch.Modulus,
         "key = 12345\n"},
        {"a record of something else", Files("name = Patch\n"), Other, TWorldFolderCheck::PLAYABLE, "",
         Other.Modulus, "name = Patch\n"},
        {"a damaged record, five before",
         [&]
         {
             Files("key = 12345\n")();
             for (int Age = 0; Age < DAMAGED_COPIES; ++Age)
                 WriteFile(DamagedCopyName(Record.c_str(), Age), "earlier");
         },
         Patch, TWorldFolderCheck::PLAYABLE, "", Patch.Modulus, "key = 12345\n", true},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        LoadWorldsFrom(TWorldFolders{}, "");
        std::filesystem::remove_all(User + "/worlds");
        Case.Before();
        const bool HadErrors = FileExists((World + "/Error.txt").c_str());
        const std::string Before = Contents();
        std::string Why;
        EXPECT_EQ(CheckWorldFolder(Case.Playing, Why), Case.Looked);
        EXPECT_EQ(Why, Case.Looked == TWorldFolderCheck::ANOTHER_KEY ? Asked : "");
        EXPECT_EQ(Contents(), Before) << "looked at only";
        if (Case.Refusal.empty())
        {
            ProvideWorldFolder(Case.Playing);
        }
        else
        {
            EXPECT_EQ(ProgramErrorOf([&] { ProvideWorldFolder(Case.Playing); }), CANNOT_USE_WORLD_FOLDER);
            EXPECT_EQ(WorldFolderRefusal("patch"), Case.Refusal);
            EXPECT_EQ(Contents(), Before);
        }
        EXPECT_TRUE(Holds(ReadFile(Record), "\nkey = " + Case.Key + "\n")) << ReadFile(Record);
        EXPECT_EQ(ModeOf(Record), 0600);
        EXPECT_EQ(FileExists(Aside.c_str()) ? ReadFile(Aside) : "", Case.Damaged);
        // Told where the player looks.
        EXPECT_EQ(TakeWorldRecordNotes(),
                  Case.Dropped ? std::vector<std::string>{RemovalText(DamagedCopyName(Record.c_str(), 4))}
                               : std::vector<std::string>{});
        if (HadErrors)
        {
            EXPECT_EQ(ReadFile(World + "/Error.txt"), "report");
        }
        // Once it is the world's, it stays so.
        if (Case.Refusal.empty())
        {
            ProvideWorldFolder(Case.Playing);
            EXPECT_EQ(CheckWorldFolder(Case.Playing, Why), TWorldFolderCheck::PLAYABLE);
        }
    }
    LoadWorldsFrom(TWorldFolders{}, "");

    // The other world of that id starts with a new folder: the old one is
    // kept whole under a name that no world has, the next one beside it.
    std::filesystem::remove_all(User + "/worlds");
    PlayedBy(Patch, false)();
    std::string Kept, Failure;
    ASSERT_TRUE(SetWorldFolderAside("patch", Kept, Failure)) << Failure;
    EXPECT_EQ(Kept, World + ".kept");
    EXPECT_EQ(ReadFile(Kept + "/Error.txt"), "report");
    std::string Why;
    EXPECT_EQ(CheckWorldFolder(Other, Why), TWorldFolderCheck::PLAYABLE);
    EXPECT_FALSE(std::filesystem::exists(World));
    PlayedBy(Other, false)();
    ASSERT_TRUE(SetWorldFolderAside("patch", Kept, Failure)) << Failure;
    EXPECT_EQ(Kept, World + ".kept.2");
    EXPECT_TRUE(Holds(ReadFile(Kept + "/" + WORLD_RECORD_FILE), "\nkey = " + Other.Modulus + "\n"));
    EXPECT_TRUE(Holds(ReadFile(World + ".kept/" + WORLD_RECORD_FILE), "\nkey = " + Patch.Modulus + "\n"));
    EXPECT_FALSE(SetWorldFolderAside("patch", Kept, Failure)) << "nothing to keep aside";
    EXPECT_TRUE(Holds(Failure, "'" + World + "' could not be kept aside")) << Failure;
}

#ifdef NEMRA_TEST_HOOKS
// A record that the system fails to read is no proof of anything: the folder
// is refused, saying why, and the record stays as it is, also a damaged one.
TEST_F(PathsTest, AWorldsRecordThatCannotBeReadIsKept)
{
    const std::string World = std::string(UserDirectory) + "/worlds/patch";
    const std::string Record = World + "/" + WORLD_RECORD_FILE;
    std::filesystem::create_directories(World + "/Automap");
    WriteFile(Record, "damaged");
    Platform::FailCall(Platform::TCallKind::READ, 1, EIO);
    EXPECT_EQ(ProgramErrorOf([] { ProvideWorldFolder(WorldWithId("patch")); }), CANNOT_USE_WORLD_FOLDER);
    Platform::ClearCallFaults();
    EXPECT_EQ(
        WorldFolderRefusal("patch"),
        "its folder's record of the world it belongs to cannot be read and is kept as it is (cannot read '" +
            Record + "': " + std::strerror(EIO) + "); allow your access to that file, or move the folder '" +
            World + "' out of the way");
    EXPECT_EQ(ReadFile(Record), "damaged");
    EXPECT_FALSE(FileExists(DamagedCopyName(Record.c_str(), 0).c_str()));
}

// Two clients of the player logging in to one world at once: each reads the
// folder's record, and puts its own in place, only in the folder's turn, so
// neither takes the folder on what the other is about to replace.
TEST_F(PathsTest, AClaimReadsAndWritesTheRecordInTheFoldersTurn)
{
    const std::string World = std::string(UserDirectory) + "/worlds/patch";
    const std::string Record = World + "/" + WORLD_RECORD_FILE;
    TWorld Other = WorldWithId("patch");
    Other.Modulus[100] = Other.Modulus[100] == '1' ? '2' : '1';
    struct TCase
    {
        const char* What;
        std::function<void()> Make;
    } Cases[] = {
        {"a new folder", [] {}},
        {"its own record", [&] { ProvideWorldFolder(WorldWithId("patch")); }},
        {"another key's record only", [&] { ProvideWorldFolder(Other); }},
        {"a damaged record",
         [&]
         {
             std::filesystem::create_directories(World + "/Automap");
             WriteFile(Record, "damaged");
         }},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        std::filesystem::remove_all(std::string(UserDirectory) + "/worlds");
        Case.Make();
        // Whether another client could have had the folder's turn right then.
        int Steps = 0;
        int OutOfTurn = 0;
        const auto Look = [&]
        {
            ++Steps;
            Platform::TFileLock Probe;
            if (Probe.lockFolder(World.c_str(), 0) == Platform::TFileLockResult::LOCKED)
                ++OutOfTurn;
        };
        Platform::BeforeCall(Platform::TCallKind::READ, Look);
        Platform::BeforeCall(Platform::TCallKind::RENAME, Look);
        ProvideWorldFolder(WorldWithId("patch"));
        Platform::ClearCallFaults();
        EXPECT_GT(Steps, 0);
        EXPECT_EQ(OutOfTurn, 0);
        EXPECT_TRUE(Holds(ReadFile(Record), "\nkey = " + WorldWithId("patch").Modulus + "\n"));
    }
}
#endif

// What the user-data folder held before there were worlds becomes the
// built-in world's, moved once and never over anything: a block the world has
// already waits beside its own to be merged, an error file until the world's
// has gone; nothing is lost or doubled.
TEST_F(PathsTest, OldUserDataMovesIntoTheBuiltInWorld)
{
    const std::string User = UserDirectory;
    const std::string World = User + "/worlds/local";
    struct TCase
    {
        const char* What;
        std::vector<std::pair<std::string, std::string>> Before;
        std::vector<std::pair<std::string, std::string>> After;
    } Cases[] = {
        {"nothing to move", {}, {}},
        {"map and errors",
         {{"Automap/00000000.map", "a"}, {"Automap/12812707.map", "b"}, {"Error.txt", "report"}},
         {{"worlds/local/Automap/00000000.map", "a"},
          {"worlds/local/Automap/12812707.map", "b"},
          {"worlds/local/Error.txt", "report"}}},
        {"the world has some already",
         {{"Automap/00000000.map", "old"},
          {"Automap/12812707.map", "b"},
          {"Error.txt", "old report"},
          {"worlds/local/Automap/00000000.map", "new"},
          {"worlds/local/Error.txt", "new report"}},
         {{"Error.txt", "old report"},
          {"worlds/local/Automap/00000000.map", "new"},
          {"worlds/local/Automap/00000000.map.unmerged", "old"},
          {"worlds/local/Automap/12812707.map", "b"},
          {"worlds/local/Error.txt", "new report"}}},
        // Nothing would ever make room for another file at its name.
        {"a damaged copy the world has as well",
         {{"Automap/12812707.map.damaged", "old copy"},
          {"worlds/local/Automap/12812707.map.damaged", "copy"}},
         {{"worlds/local/Automap/12812707.map.damaged", "copy"},
          {"worlds/local/Automap/12812707.map.damaged.earlier", "old copy"}}},
        {"and one kept so before",
         {{"Automap/12812707.map.damaged", "old copy"},
          {"worlds/local/Automap/12812707.map.damaged", "copy"},
          {"worlds/local/Automap/12812707.map.damaged.earlier", "earlier copy"}},
         {{"worlds/local/Automap/12812707.map.damaged", "copy"},
          {"worlds/local/Automap/12812707.map.damaged.earlier", "earlier copy"},
          {"worlds/local/Automap/12812707.map.damaged.earlier.1", "old copy"}}},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        std::filesystem::remove_all(User);
        std::filesystem::create_directories(User);
        for (const auto& [Name, Text] : Case.Before)
        {
            std::filesystem::create_directories(std::filesystem::path(User + "/" + Name).parent_path());
            WriteFile(User + "/" + Name, Text);
        }
        WriteFile(User + "/Nemra.cfg", "options");
        ProvidePaths("");
        std::vector<std::pair<std::string, std::string>> Found;
        for (const auto& Entry : std::filesystem::recursive_directory_iterator(User))
            if (Entry.is_regular_file() && Entry.path().filename() != "Nemra.cfg" &&
                Entry.path().filename() != WORLD_RECORD_FILE)
                Found.emplace_back(std::filesystem::relative(Entry.path(), User).string(), ReadFile(Entry.path()));
        std::sort(Found.begin(), Found.end());
        EXPECT_EQ(Found, Case.After);
        EXPECT_EQ(TakeUserDataMoveProblems(), std::vector<std::string>{}) << "nothing is left to move";
        EXPECT_FALSE(std::filesystem::exists(User + "/Automap"));
        EXPECT_EQ(ReadFile(User + "/Nemra.cfg"), "options") << "the options stay shared";
        EXPECT_EQ(std::string(GetWorldDirectory()), World);
        // Once the world's reports are sent, the one left behind follows.
        if (FileExists((User + "/Error.txt").c_str()))
        {
            std::filesystem::remove(World + "/Error.txt");
            ProvidePaths("");
            EXPECT_EQ(ReadFile(World + "/Error.txt"), "old report");
            EXPECT_FALSE(FileExists((User + "/Error.txt").c_str()));
        }
    }
}

// A replacement goes in place whole or not at all; a damaged file gives way
// only to a complete replacement and comes back when that cannot be moved in;
// a new name whose folder could not be pushed to the disk is told as such.
TEST_F(PathsTest, AReplacementGoesInPlaceOnlyWhole)
{
    const std::string Live = GetUserFilePath("Nemra.cfg");
    const std::string Temporary = GetUserFilePath(".Nemra.cfg.nemra-tmp-abc123");
    const std::string Aside = DamagedCopyName(Live.c_str(), 0);
    struct TCase
    {
        const char* What;
        bool TemporaryWritten;
        bool SetAside;
        bool NoDescriptors;
        TPlaced Placed;
        const char* LiveAfter;
        const char* AsideAfter;
        const char* Why;
    } Cases[] = {
        {"replaced", true, false, false, TPlaced::DONE, "new", "", ""},
        {"damaged set aside", true, true, false, TPlaced::DONE, "new", "old", ""},
        {"nothing to move in", false, false, false, TPlaced::FAILED, "old", "", "cannot move"},
        {"damaged comes back", false, true, false, TPlaced::FAILED, "old", "", "cannot move"},
        {"folder not on the disk", true, false, true, TPlaced::NOT_ON_DISK, "new", "",
         "it was written, but may not be on the disk yet: Too many open files"},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        std::filesystem::remove(Aside);
        WriteFile(Live, "old");
        if (Case.TemporaryWritten)
            WriteFile(Temporary, "new");
        TPlaced Placed = TPlaced::FAILED;
        std::string Why;
        const auto Place = [&]
        { Placed = PutTemporaryInPlace(Temporary.c_str(), Live.c_str(), Case.SetAside, nullptr, &Why); };
        if (Case.NoDescriptors)
            WithFileDescriptorsUsedUp(Place);
        else
            Place();
        EXPECT_EQ(Placed, Case.Placed);
        EXPECT_EQ(ReadFile(Live), Case.LiveAfter);
        EXPECT_EQ(ReadFile(Aside), Case.AsideAfter);
        EXPECT_EQ(Why.rfind(Case.Why, 0), 0u) << Why;
        EXPECT_FALSE(std::filesystem::exists(Temporary));
    }
}

#ifdef NEMRA_TEST_HOOKS
// A listing or a look that fails tells nothing of what is there: nothing is
// taken, moved or passed over on it, and the player is told why.
TEST_F(PathsTest, AFailedListingOrLookDecidesNothing)
{
    const std::string User = UserDirectory;
    const std::string Patch = User + "/worlds/patch";
    const std::string Local = User + "/worlds/local";
    ASSERT_EQ(GetCurrentWorld()->Id, BUILT_IN_WORLD_ID);
    TWorld Other = WorldWithId("patch");
    Other.Modulus[100] = Other.Modulus[100] == '1' ? '2' : '1';
    const std::string Reason = std::strerror(EIO);
    // The folder of "patch" as a world of another key left it: its record and
    // a block of its explored map.
    const auto AnotherKeysMap = [&]
    {
        ProvideWorldFolder(WorldWithId("patch"));
        WriteFile(Patch + "/Automap/00100203.map", "explored");
    };
    const auto Checked = [&]
    {
        std::string Why;
        return CheckWorldFolder(Other, Why) == TWorldFolderCheck::REFUSED ? Why : "not refused: " + Why;
    };
    const std::string NotKnown = "its folder's record names another key, and what else the folder holds cannot be "
                                 "read (cannot read '" +
                                 Patch + "/Automap': " + Reason + "); allow your access to it, or move the folder '" +
                                 Patch + "' out of the way";
    // The login tells it as the start does.
    const auto LoggedIn = [&]
    {
        const PROGRAM_ERROR Error = ProgramErrorOf([&] { ProvideWorldFolder(Other); });
        return Error == CANNOT_USE_WORLD_FOLDER ? WorldFolderRefusal("patch") : std::string("not refused");
    };
    // The explored map from before there were worlds, and the world's own.
    const auto OldMap = [&]
    {
        std::filesystem::create_directories(User + "/Automap");
        WriteFile(User + "/Automap/00100203.map", "old");
        WriteFile(Local + "/Automap/00100203.map", "new");
    };
    const auto Moved = [&]
    {
        MoveUserDataOfEarlierClient();
        const std::vector<std::string> Problems = TakeUserDataMoveProblems();
        return Problems.size() == 1 ? Problems[0] : std::to_string(Problems.size()) + " problems";
    };
    const std::string MoveLater = "Could not move '" + User + "/Automap' to '" + Local +
                                  "/Automap': cannot read that folder: " + Reason +
                                  "! It is kept where it is and moved at the next start.";
    struct TCase
    {
        const char* What;
        std::function<void()> Make;
        Platform::TCallKind Kind;
        int Nth;
        std::function<std::string()> Act;
        // What the player is told, or the file the client takes.
        std::string Told;
    } Cases[] = {
        // The folder's own listing, then its Automap's.
        {"another key's map, its listing not opened", AnotherKeysMap, Platform::TCallKind::OPENDIR, 2,
         Checked, NotKnown},
        {"another key's map, its listing not read", AnotherKeysMap, Platform::TCallKind::READDIR, 6, Checked,
         NotKnown},
        {"another key's map at the login", AnotherKeysMap, Platform::TCallKind::OPENDIR, 2, LoggedIn,
         NotKnown},
        {"another key's map at the login, its listing not read", AnotherKeysMap, Platform::TCallKind::READDIR,
         6, LoggedIn, NotKnown},
        {"the old map's move, its listing not opened", OldMap, Platform::TCallKind::OPENDIR, 1, Moved,
         MoveLater},
        {"the old map's move, its listing not read", OldMap, Platform::TCallKind::READDIR, 3, Moved,
         MoveLater},
        // The world's own data file is read and tells why it fails; the
        // program's is never loaded for it.
        {"a data file that cannot be looked at",
         [&]
         {
             WriteFile(Local + "/Nemra.dat", "the world's");
             WriteFile(std::string(ProgramDirectory) + "/Nemra.dat", "the program's");
         },
         Platform::TCallKind::ACCESS, 1, [] { return std::string(GetDataFilePath("Nemra.dat")); },
         Local + "/Nemra.dat"},
    };
    const auto Contents = [&]
    {
        std::string Listed;
        for (const auto& Entry : std::filesystem::recursive_directory_iterator(User))
            Listed += Entry.path().string() + "=" +
                      (Entry.is_regular_file() ? ReadFile(Entry.path().string()) : std::string("/")) + "\n";
        return Listed;
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        std::filesystem::remove_all(User + "/worlds");
        std::filesystem::remove_all(User + "/Automap");
        std::filesystem::create_directories(Local + "/Automap");
        TakeUserDataMoveProblems();
        Case.Make();
        const std::string Before = Contents();
        Platform::FailCall(Case.Kind, Case.Nth, EIO);
        const std::string Told = Case.Act();
        EXPECT_EQ(Platform::CallsFailed(), 1);
        Platform::ClearCallFaults();
        EXPECT_EQ(Told, Case.Told);
        EXPECT_EQ(Contents(), Before);
    }
    std::filesystem::remove_all(User + "/Automap");
}

// A folder that cannot be looked at is told with the system's reason, never
// as one without write access; only a refusal is that.
TEST_F(PathsTest, AFailedLookAtAFolderIsToldWithItsReason)
{
    const std::string Worlds = std::string(UserDirectory) + "/worlds";
    const std::string World = Worlds + "/gamma";
    std::filesystem::create_directories(World + "/Automap");
    const std::string Unwritable = "is a folder you have no write access to; allow writing to it";
    struct TCase
    {
        Platform::TCallKind Kind;
        // Each folder is looked at (lstat), examined (stat) and asked about (access).
        int Nth;
        int Error;
        std::string Named;
        std::string Why;
    } Cases[] = {
        {Platform::TCallKind::ACCESS, 1, EIO, Worlds, std::string("cannot be looked at: ") + std::strerror(EIO)},
        {Platform::TCallKind::ACCESS, 2, EACCES, World, Unwritable},
        {Platform::TCallKind::ACCESS, 3, EROFS, World + "/Automap", Unwritable},
        {Platform::TCallKind::STAT, 3, EIO, World, std::string("cannot be looked at: ") + std::strerror(EIO)},
        {Platform::TCallKind::STAT, 4, ENOMEM, World, std::string("cannot be looked at: ") + std::strerror(ENOMEM)},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(std::string(Platform::CallKindName(Case.Kind)) + " " + std::to_string(Case.Nth));
        Platform::FailCall(Case.Kind, Case.Nth, Case.Error);
        EXPECT_EQ(ExamineWorldFolder("gamma"), "'" + Case.Named + "' " + Case.Why);
        Platform::ClearCallFaults();
    }
    // The user-data folder at the start, and the hint of its box.
    Platform::FailCall(Platform::TCallKind::ACCESS, 1, EIO, 0);
    EXPECT_EQ(ProgramErrorOf([] { ProvideUserPaths(""); }), CANNOT_CREATE_USER_FOLDER);
    const std::string Hint = GetProgramErrorHint(CANNOT_CREATE_USER_FOLDER);
    Platform::ClearCallFaults();
    EXPECT_EQ(Hint, "The user data directory\n'" + std::string(UserDirectory) + "'\ncannot be looked at: " +
                        std::strerror(EIO) + ".\nPlease name another directory\nwith the option path.");
    ProvidePaths("");
}
#endif
