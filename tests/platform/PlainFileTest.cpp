#include "platform/PlainFile.h"

#include "platform/Directories.h"
#include "platform/FaultSeam.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Platform::TPlainFileOpen;

namespace
{
class PlainFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char Pattern[] = "/tmp/nemra-plainfile-XXXXXX";
        ASSERT_NE(mkdtemp(Pattern), nullptr);
        Root = Pattern;
    }
    void TearDown() override
    {
        std::error_code Ignored;
        fs::remove_all(Root, Ignored);
    }
    std::string At(const char* Name) const { return (Root / Name).string(); }
    static void Write(const std::string& Path, const std::string& Text, bool Append = false)
    {
        std::ofstream(Path, std::ios::binary | (Append ? std::ios::app : std::ios::trunc)) << Text;
    }
    static std::string ReadAll(std::FILE* File)
    {
        std::string Text;
        char Block[7];
        size_t Count;
        while ((Count = std::fread(Block, 1, sizeof(Block), File)) > 0)
            Text.append(Block, Count);
        return Text;
    }

    fs::path Root;
};

TEST_F(PlainFileTest, OpensOnlyPlainFilesWithinTheLimit)
{
    Write(At("ten"), "0123456789");
    Write(At("target"), "0123456789");
    ASSERT_EQ(mkfifo(At("pipe").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", At("zero"));
    fs::create_symlink(At("target"), At("link"));
    fs::create_directory(At("folder"));

    struct TCase
    {
        const char* Name;
        int64_t Limit;
        TPlainFileOpen Expected;
    };
    for (const TCase& Case : {TCase{"ten", 10, TPlainFileOpen::OPENED}, TCase{"ten", 9, TPlainFileOpen::TOO_LARGE},
                              TCase{"missing", 10, TPlainFileOpen::MISSING},
                              TCase{"pipe", 10, TPlainFileOpen::NOT_A_FILE},
                              TCase{"zero", 10, TPlainFileOpen::NOT_A_FILE},
                              TCase{"link", 10, TPlainFileOpen::NOT_A_FILE},
                              TCase{"folder", 10, TPlainFileOpen::NOT_A_FILE}})
    {
        SCOPED_TRACE(std::string(Case.Name) + " within " + std::to_string(Case.Limit));
        TPlainFileOpen Result = TPlainFileOpen::FAILED;
        std::FILE* File = Platform::OpenPlainFileForReading(At(Case.Name).c_str(), Case.Limit, Result);
        EXPECT_EQ(Result, Case.Expected);
        EXPECT_EQ(File != nullptr, Case.Expected == TPlainFileOpen::OPENED);
        if (File != nullptr)
        {
            EXPECT_EQ(ReadAll(File), "0123456789");
            EXPECT_FALSE(std::ferror(File));
            // The binary reader goes back and reads again.
            ASSERT_EQ(std::fseek(File, 3, SEEK_SET), 0);
            EXPECT_EQ(std::ftell(File), 3);
            EXPECT_EQ(ReadAll(File), "3456789");
            std::fclose(File);
        }
    }
}

// A file that grows past the limit after it was opened fails to read instead
// of ending at the limit as if that were all.
TEST_F(PlainFileTest, AFileThatGrowsPastTheLimitFailsToRead)
{
    Write(At("growing"), "0123456789");
    TPlainFileOpen Result;
    std::FILE* File = Platform::OpenPlainFileForReading(At("growing").c_str(), 16, Result);
    ASSERT_NE(File, nullptr);
    Write(At("growing"), "abcdefghij", true);
    errno = 0;
    const std::string Text = ReadAll(File);
    EXPECT_LE(Text.size(), 16u);
    EXPECT_TRUE(std::ferror(File));
    EXPECT_EQ(errno, EFBIG);
    std::fclose(File);

    // Growing up to the limit is fine.
    Write(At("growing"), "0123456789");
    File = Platform::OpenPlainFileForReading(At("growing").c_str(), 16, Result);
    ASSERT_NE(File, nullptr);
    Write(At("growing"), "abcdef", true);
    EXPECT_EQ(ReadAll(File), "0123456789abcdef");
    EXPECT_FALSE(std::ferror(File));
    std::fclose(File);
}
} // namespace

namespace
{
// What stands at a private file's path before the client opens it for
// appending, and how the open ends: the file, or a refusal with errno.
struct TPlanted
{
    const char* Name;
    std::function<void(const std::string&)> Plant;
    int Refusal; // 0: opened
};

// Hands a file to an owner that is not the test's user; false where the
// system does not let this user give files away.
bool GiveAway(const std::string& Path)
{
    const uid_t Other = getuid() == 4242 ? 4243 : 4242;
    return chown(Path.c_str(), Other, Other) == 0;
}

uid_t OwnerOf(const std::string& Path)
{
    struct stat Info
    {
    };
    lstat(Path.c_str(), &Info);
    return Info.st_uid;
}
} // namespace

// A log or report file that the player's folder holds is appended to only
// when it is the player's own plain file; a pipe, a link, a folder or another
// user's file is refused at once, without waiting and without a change to it.
TEST_F(PlainFileTest, OnlyTheUsersOwnPlainFileIsOpenedForAppending)
{
    int Reader = -1;
    const TPlanted Cases[] = {
        {"nothing", [](const std::string&) {}, 0},
        {"own file",
         [](const std::string& At)
         {
             Write(At, "old\n");
             chmod(At.c_str(), 0600);
         },
         0},
        {"own file open to others",
         [](const std::string& At)
         {
             Write(At, "old\n");
             chmod(At.c_str(), 0644);
         },
         0},
        {"pipe nobody reads", [](const std::string& At) { ASSERT_EQ(mkfifo(At.c_str(), 0600), 0); }, ENXIO},
        {"pipe with a reader",
         [&](const std::string& At)
         {
             ASSERT_EQ(mkfifo(At.c_str(), 0600), 0);
             Reader = open(At.c_str(), O_RDONLY | O_NONBLOCK);
             ASSERT_GE(Reader, 0);
         },
         EPERM},
        {"link to a file",
         [](const std::string& At)
         {
             Write(At + ".target", "target\n");
             ASSERT_EQ(symlink((At + ".target").c_str(), At.c_str()), 0);
         },
         ELOOP},
        {"folder", [](const std::string& At) { ASSERT_EQ(mkdir(At.c_str(), 0700), 0); }, EISDIR},
        {"another user's file",
         [](const std::string& At)
         {
             Write(At, "theirs\n");
             if (!GiveAway(At))
                 GTEST_SKIP() << "this user cannot give a file to another user";
         },
         EPERM},
    };
    int Number = 0;
    for (const TPlanted& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const std::string Path = At(("append-" + std::to_string(++Number)).c_str());
        Case.Plant(Path);
        if (IsSkipped())
            continue;
        struct stat Before
        {
        };
        const bool Existed = lstat(Path.c_str(), &Before) == 0;
        errno = 0;
        std::FILE* File = Platform::OpenPrivateFileForAppend(Path.c_str());
        if (Case.Refusal == 0)
        {
            ASSERT_NE(File, nullptr) << std::strerror(errno);
            EXPECT_EQ(std::fputs("new\n", File) >= 0 && std::fclose(File) == 0, true);
            std::FILE* Back = std::fopen(Path.c_str(), "rb");
            ASSERT_NE(Back, nullptr);
            EXPECT_EQ(ReadAll(Back), Existed ? "old\nnew\n" : "new\n");
            std::fclose(Back);
            struct stat After
            {
            };
            ASSERT_EQ(stat(Path.c_str(), &After), 0);
            EXPECT_EQ(After.st_mode & 0777, 0600u) << "the file is the user's only";
            continue;
        }
        const int Error = errno;
        EXPECT_EQ(File, nullptr);
        if (File != nullptr)
            std::fclose(File);
        EXPECT_EQ(Error, Case.Refusal) << std::strerror(Error);
        // What stood there is as it was.
        struct stat After
        {
        };
        ASSERT_EQ(lstat(Path.c_str(), &After), 0);
        EXPECT_EQ(After.st_mode, Before.st_mode);
        EXPECT_EQ(After.st_uid, Before.st_uid);
        EXPECT_EQ(After.st_size, Before.st_size);
    }
    if (Reader >= 0)
        close(Reader);
#ifdef NEMRA_TEST_HOOKS
    // An open that the system refuses says why.
    Platform::FailCall(Platform::TCallKind::OPEN, 1, EACCES);
    errno = 0;
    EXPECT_EQ(Platform::OpenPrivateFileForAppend(At("refused").c_str()), nullptr);
    EXPECT_EQ(errno, EACCES);
    Platform::ClearCallFaults();
    EXPECT_FALSE(fs::exists(At("refused")));
#endif
}

// The client's own folders are made the user's only; a folder of another
// user, a link or a file where the folder should be is refused.
TEST_F(PlainFileTest, APrivateFolderIsTheUsersOwnFolder)
{
    const std::string Own = At("own");
    ASSERT_EQ(mkdir(Own.c_str(), 0755), 0);
    EXPECT_TRUE(Platform::MakePrivateDirectory(Own));
    struct stat Info
    {
    };
    ASSERT_EQ(stat(Own.c_str(), &Info), 0);
    EXPECT_EQ(Info.st_mode & 0777, 0700u);
    EXPECT_TRUE(Platform::MakePrivateDirectory(At("new/deeper")));
    ASSERT_EQ(stat(At("new/deeper").c_str(), &Info), 0);
    EXPECT_EQ(Info.st_mode & 0777, 0700u);

    ASSERT_EQ(symlink(Own.c_str(), At("link").c_str()), 0);
    EXPECT_FALSE(Platform::MakePrivateDirectory(At("link")));
    Write(At("file"), "x");
    EXPECT_FALSE(Platform::MakePrivateDirectory(At("file")));
#ifdef NEMRA_TEST_HOOKS
    // A folder the system cannot make.
    Platform::FailCall(Platform::TCallKind::MKDIR, 1, EACCES);
    EXPECT_FALSE(Platform::MakePrivateDirectory(At("refused")));
    Platform::ClearCallFaults();
    EXPECT_FALSE(fs::exists(At("refused")));
#endif
    const std::string Theirs = At("theirs");
    ASSERT_EQ(mkdir(Theirs.c_str(), 0755), 0);
    if (!GiveAway(Theirs))
        GTEST_SKIP() << "this user cannot give a folder to another user";
    EXPECT_FALSE(Platform::MakePrivateDirectory(Theirs));
    ASSERT_EQ(stat(Theirs.c_str(), &Info), 0);
    EXPECT_EQ(Info.st_mode & 0777, 0755u) << "another user's folder is left as it is";
    EXPECT_NE(OwnerOf(Theirs), getuid());
}

#ifdef NEMRA_TEST_HOOKS
namespace
{
mode_t ModeOf(const std::string& Path)
{
    struct stat Info
    {
    };
    return lstat(Path.c_str(), &Info) == 0 ? Info.st_mode & 0777 : 0;
}

std::string Content(const std::string& Path)
{
    std::ifstream File(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(File), {});
}
} // namespace

// Where the file system cannot rename without replacing (EINVAL, ENOSYS), the
// name is looked at just before the plain rename: a free name is taken, a
// taken one (also by a dangling link) or one that cannot be looked at is left
// as it was, and a plain rename that fails too moves nothing.
TEST_F(PlainFileTest, AFreeNameIsLookedAtWhereTheSystemCannotRefuse)
{
    using Platform::TCallKind;
    using Platform::TRenameResult;
    const std::string From = At("from"), To = At("to"), Link = At("link");
    for (int Refusal : {EINVAL, ENOSYS})
    {
        SCOPED_TRACE(Platform::ErrorNameOf(Refusal));
        fs::remove(To);
        Write(From, "moved");
        Platform::FailCall(TCallKind::RENAME, 1, Refusal);
        EXPECT_EQ(Platform::RenameToFreeName(From.c_str(), To.c_str()), TRenameResult::DONE);
        EXPECT_EQ(Platform::CallCount(TCallKind::RENAME), 2) << "the plain rename follows the refusal";
        EXPECT_FALSE(fs::exists(From));
        EXPECT_EQ(Content(To), "moved");

        Write(From, "new");
        fs::remove(Link);
        ASSERT_EQ(symlink("nowhere", Link.c_str()), 0);
        for (const std::string& Taken : {To, Link})
        {
            Platform::FailCall(TCallKind::RENAME, 1, Refusal);
            errno = 0;
            EXPECT_EQ(Platform::RenameToFreeName(From.c_str(), Taken.c_str()), TRenameResult::FAILED);
            EXPECT_EQ(errno, EEXIST);
            EXPECT_EQ(Platform::CallCount(TCallKind::RENAME), 1) << "no rename is tried over a taken name";
        }
        Platform::FailCall(TCallKind::RENAME, 1, Refusal);
        Platform::FailCall(TCallKind::STAT, 1, EIO);
        errno = 0;
        EXPECT_EQ(Platform::RenameToFreeName(From.c_str(), To.c_str()), TRenameResult::FAILED);
        EXPECT_EQ(errno, EIO);
        EXPECT_EQ(Platform::CallCount(TCallKind::RENAME), 1) << "no rename is tried where the look failed";
        EXPECT_TRUE(fs::is_symlink(Link));
        EXPECT_EQ(Content(To), "moved");
        EXPECT_EQ(Content(From), "new");

        fs::remove(To);
        Platform::FailCall(TCallKind::RENAME, 1, Refusal, 2);
        errno = 0;
        EXPECT_EQ(Platform::RenameToFreeName(From.c_str(), To.c_str()), TRenameResult::FAILED);
        EXPECT_EQ(errno, Refusal);
        EXPECT_TRUE(fs::exists(From));
        EXPECT_FALSE(fs::exists(To));
        Platform::ClearCallFaults();
    }
}

// A temporary file whose stream cannot be opened goes again at once: nothing
// stays in the folder, and the stream's error is the one told.
TEST_F(PlainFileTest, ATemporaryFileWithoutAStreamLeavesNothing)
{
    Platform::FailCall(Platform::TCallKind::FDOPEN, 1, ENOMEM);
    std::string Temporary;
    errno = 0;
    EXPECT_EQ(Platform::CreateTemporaryFile(At("Nemra.cfg").c_str(), Temporary), nullptr);
    EXPECT_EQ(errno, ENOMEM);
    Platform::ClearCallFaults();
    EXPECT_TRUE(Temporary.empty());
    EXPECT_TRUE(fs::is_empty(Root));
}

// A file open to others that cannot be narrowed to the player's own is not
// written to: it keeps its content and its mode, and the system's reason is
// told; so does a file whose stream cannot be opened.
TEST_F(PlainFileTest, AnAppendThatCannotBeMadePrivateChangesNothing)
{
    const std::string Log = At("Default.txt");
    const struct
    {
        Platform::TCallKind Kind;
        int Error;
        mode_t ModeAfter;
    } Cases[] = {{Platform::TCallKind::CHMOD, EPERM, 0644},
                 {Platform::TCallKind::CHMOD, EROFS, 0644},
                 {Platform::TCallKind::FDOPEN, ENOMEM, 0600}};
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(std::string(Platform::CallKindName(Case.Kind)) + " " + Platform::ErrorNameOf(Case.Error));
        Write(Log, "old\n");
        ASSERT_EQ(chmod(Log.c_str(), 0644), 0);
        Platform::FailCall(Case.Kind, 1, Case.Error);
        errno = 0;
        EXPECT_EQ(Platform::OpenPrivateFileForAppend(Log.c_str()), nullptr);
        EXPECT_EQ(errno, Case.Error);
        Platform::ClearCallFaults();
        EXPECT_EQ(Content(Log), "old\n");
        EXPECT_EQ(ModeOf(Log), Case.ModeAfter);
    }
}

// A folder open to others that cannot be made the player's own is refused
// and left as it is, with what it holds.
TEST_F(PlainFileTest, AFolderThatCannotBeMadePrivateIsRefused)
{
    const std::string World = At("worlds/1");
    ASSERT_TRUE(fs::create_directories(World));
    ASSERT_EQ(chmod(World.c_str(), 0755), 0);
    Write(World + "/Error.txt", "a report\n");
    Platform::FailCall(Platform::TCallKind::CHMOD, 1, EPERM);
    errno = 0;
    EXPECT_FALSE(Platform::MakePrivateDirectory(World));
    EXPECT_EQ(errno, EPERM);
    Platform::ClearCallFaults();
    EXPECT_EQ(ModeOf(World), 0755u);
    EXPECT_TRUE(fs::exists(World + "/Error.txt"));
    // Once the system allows it, the same folder is made private.
    EXPECT_TRUE(Platform::MakePrivateDirectory(World));
    EXPECT_EQ(ModeOf(World), 0700u);
}
#endif
