#include "platform/FileLock.h"
#include "platform/Clock.h"
#include "platform/FaultSeam.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <fcntl.h>

#include <sys/stat.h>

namespace fs = std::filesystem;
using Platform::TFileLock;
using Platform::TFileLockResult;

namespace
{
class FileLockTest : public ::testing::Test
{
protected:
    // How many of this process's open files are the one at At.
    int TimesOpen() const
    {
        struct stat Named
        {
        };
        if (stat(Path.c_str(), &Named) != 0)
            return 0;
        int Count = 0;
        for (const auto& Entry : fs::directory_iterator("/proc/self/fd"))
        {
            struct stat Open
            {
            };
            if (stat(Entry.path().c_str(), &Open) == 0 && Open.st_dev == Named.st_dev &&
                Open.st_ino == Named.st_ino)
                ++Count;
        }
        return Count;
    }

    TTempDirectory Folder;
    fs::path Root = Folder.Path;
    std::string Path = Folder / "Error.txt";
};

// What is at the name decides at once; only a holder is waited for.
TEST_F(FileLockTest, LocksOnlyAPlainFile)
{
    struct TCase
    {
        const char* Name;
        std::function<void(const std::string&)> Plant;
        bool Create;
        TFileLockResult Result;
        // Whether a plain file stands at the name afterwards.
        bool File;
    } Cases[] = {
        {"plain file", [](const std::string& At) { WriteFile(At, "x"); }, false, TFileLockResult::LOCKED,
         true},
        {"nothing", [](const std::string&) {}, false, TFileLockResult::MISSING, false},
        {"nothing, made", [](const std::string&) {}, true, TFileLockResult::LOCKED, true},
        {"link", [](const std::string& At) { fs::create_symlink("elsewhere", At); }, true,
         TFileLockResult::FAILED, false},
        {"pipe", [](const std::string& At) { ASSERT_EQ(mkfifo(At.c_str(), 0600), 0); }, true,
         TFileLockResult::FAILED, false},
        {"folder", [](const std::string& At) { fs::create_directory(At); }, true, TFileLockResult::FAILED,
         false},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Case.Plant(Path);
        TFileLock Lock;
        EXPECT_EQ(Lock.lock(Path.c_str(), 60000, Case.Create), Case.Result);
        EXPECT_EQ(Lock.isLocked(), Case.Result == TFileLockResult::LOCKED);
        EXPECT_EQ(fs::is_regular_file(fs::symlink_status(Path)), Case.File);
        EXPECT_FALSE(fs::exists(Root / "elsewhere"));
        // A file made for the lock is the user's only.
        if (Case.Create && Case.File)
        {
            EXPECT_EQ(fs::status(Path).permissions() & fs::perms::all,
                      fs::perms::owner_read | fs::perms::owner_write);
        }
        Lock.unlock();
        fs::remove(Path);
    }
}

// A second lock of the same file waits for the first, also in one process,
// and gives up after its wait.
TEST_F(FileLockTest, HolderIsWaitedForAsLongAsAsked)
{
    WriteFile(Path, "x");
    TFileLock First;
    ASSERT_EQ(First.lock(Path.c_str(), 0, false), TFileLockResult::LOCKED);
    TFileLock Second;
    const uint64_t Start = Platform::MonotonicMilliseconds();
    EXPECT_EQ(Second.lock(Path.c_str(), 100, false), TFileLockResult::TIMED_OUT);
    EXPECT_GE(Platform::MonotonicMilliseconds() - Start, 100u);
    EXPECT_FALSE(Second.isLocked());
    First.unlock();
    EXPECT_EQ(Second.lock(Path.c_str(), 0, false), TFileLockResult::LOCKED);
}

// The holder replaces or removes the file while another waits: the waiting
// one ends up holding what the name stands for then, never the old file.
TEST_F(FileLockTest, WaiterFollowsTheFileThatTheHolderPutInPlace)
{
    struct TCase
    {
        const char* Name;
        std::function<void(const std::string&)> Change;
        bool Create;
        TFileLockResult Result;
    } Cases[] = {
        {"replaced",
         [](const std::string& At)
         {
             WriteFile(At + ".new", "new");
             fs::rename(At + ".new", At);
         },
         false, TFileLockResult::LOCKED},
        {"removed, made anew", [](const std::string& At) { fs::remove(At); }, true, TFileLockResult::LOCKED},
        {"removed", [](const std::string& At) { fs::remove(At); }, false, TFileLockResult::MISSING},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        WriteFile(Path, "old");
        TFileLock Holder;
        ASSERT_EQ(Holder.lock(Path.c_str(), 0, false), TFileLockResult::LOCKED);
        std::thread Changer(
            [&]
            {
                // Once the waiter has the old file open, as well as the holder.
                const uint64_t Deadline = Platform::MonotonicMilliseconds() + 60000;
                while (TimesOpen() < 2 && Platform::MonotonicMilliseconds() < Deadline)
                    Platform::SleepMilliseconds(1);
                Case.Change(Path);
                Holder.unlock();
            });
        TFileLock Waiter;
        const TFileLockResult Result = Waiter.lock(Path.c_str(), 60000, Case.Create);
        Changer.join();
        EXPECT_EQ(Result, Case.Result);
        if (Result == TFileLockResult::LOCKED)
        {
            // The file now at the name is the one held.
            TFileLock Other;
            EXPECT_EQ(Other.lock(Path.c_str(), 0, false), TFileLockResult::TIMED_OUT);
            EXPECT_EQ(TimesOpen(), 1);
        }
        Waiter.unlock();
        fs::remove(Path);
    }
}
// A folder is locked as a file is, holder waited for, and keeps no entry
// for it; a file system that keeps no such locks is said to.
TEST_F(FileLockTest, AFolderIsLockedWithoutAnEntryInIt)
{
    const std::string Inner = Folder / "Automap";
    EXPECT_EQ(TFileLock().lockFolder(Inner.c_str(), 0), TFileLockResult::MISSING);
    WriteFile(Inner, "a file");
    TFileLock NotOne;
    EXPECT_EQ(NotOne.lockFolder(Inner.c_str(), 0), TFileLockResult::FAILED);
    EXPECT_EQ(errno, ENOTDIR);
    fs::remove(Inner);
    fs::create_directory(Inner);

    TFileLock First;
    ASSERT_EQ(First.lockFolder(Inner.c_str(), 0), TFileLockResult::LOCKED);
    TFileLock Second;
    const uint64_t Start = Platform::MonotonicMilliseconds();
    EXPECT_EQ(Second.lockFolder(Inner.c_str(), 100), TFileLockResult::TIMED_OUT);
    EXPECT_GE(Platform::MonotonicMilliseconds() - Start, 100u);
    EXPECT_TRUE(fs::is_empty(Inner));
    First.unlock();
    EXPECT_EQ(Second.lockFolder(Inner.c_str(), 0), TFileLockResult::LOCKED);
    Second.unlock();

#ifdef NEMRA_TEST_HOOKS
    // A network file system grants such locks only to files open for writing.
    for (const int Error : {EBADF, ENOLCK})
    {
        Platform::FailCall(Platform::TCallKind::FLOCK, 1, Error);
        TFileLock Refused;
        EXPECT_EQ(Refused.lockFolder(Inner.c_str(), 0), TFileLockResult::UNSUPPORTED);
        EXPECT_FALSE(Refused.isLocked());
    }
    Platform::FailCall(Platform::TCallKind::FLOCK, 1, EIO);
    EXPECT_EQ(TFileLock().lockFolder(Inner.c_str(), 0), TFileLockResult::FAILED);
    Platform::ClearCallFaults();
#endif
}

// Following a link, the file it leads to is locked, and only a plain file;
// nothing is made through it.
TEST_F(FileLockTest, AFollowedLinkLocksTheFileItLeadsTo)
{
    const std::string Target = Folder / "elsewhere";
    struct TCase
    {
        const char* Name;
        std::function<void()> Plant;
        TFileLockResult Result;
    } Cases[] = {
        {"to a file", [&] { WriteFile(Target, "x"); }, TFileLockResult::LOCKED},
        {"to nothing", [] {}, TFileLockResult::MISSING},
        {"to a folder", [&] { fs::create_directory(Target); }, TFileLockResult::FAILED},
        {"to a pipe", [&] { ASSERT_EQ(mkfifo(Target.c_str(), 0600), 0); }, TFileLockResult::FAILED},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Case.Plant();
        fs::create_symlink(Target, Path);
        TFileLock Lock;
        EXPECT_EQ(Lock.lock(Path.c_str(), 60000, false, true), Case.Result);
        EXPECT_EQ(Lock.isLocked(), Case.Result == TFileLockResult::LOCKED);
        if (Lock.isLocked())
            EXPECT_EQ(TFileLock().lock(Target.c_str(), 0, false), TFileLockResult::TIMED_OUT);
        EXPECT_TRUE(fs::is_symlink(Path));
        Lock.unlock();
        fs::remove(Path);
        fs::remove_all(Target);
    }
}

#ifdef NEMRA_TEST_HOOKS
// A holder of a folder that keeps saving into it is waited for, however long
// its whole save takes, up to the longest wait; one that changes nothing for
// the wait costs that wait. The holder here saves whenever the waiter looks.
TEST_F(FileLockTest, AFolderIsWaitedForWhileItsHolderSavesIntoIt)
{
    const std::string Inner = Folder / "Automap";
    fs::create_directory(Inner);
    constexpr int QUIET = 200;
    struct TCase
    {
        const char* Name;
        // How long the holder saves, and whether it lets go then.
        int SavingMilliseconds;
        bool LetsGo;
        int LongestMilliseconds;
        TFileLockResult Result;
        // The wait it costs at least.
        int Waited;
    } Cases[] = {
        {"saves nothing", 0, false, 60000, TFileLockResult::TIMED_OUT, QUIET},
        {"saves longer than the wait, then lets go", 4 * QUIET, true, 60000, TFileLockResult::LOCKED,
         4 * QUIET},
        {"saves without end", 60000, false, 3 * QUIET, TFileLockResult::TIMED_OUT, 3 * QUIET},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TFileLock Holder;
        ASSERT_EQ(Holder.lockFolder(Inner.c_str(), 0), TFileLockResult::LOCKED);
        const uint64_t Start = Platform::MonotonicMilliseconds();
        int Saved = 0;
        Platform::BeforeCall(Platform::TCallKind::FLOCK,
                             [&]
                             {
                                 if (Platform::MonotonicMilliseconds() - Start >=
                                     static_cast<uint64_t>(Case.SavingMilliseconds))
                                 {
                                     if (Case.LetsGo)
                                         Holder.unlock();
                                     return;
                                 }
                                 // A block saved: its temporary file made and moved in place.
                                 const std::string Block = Inner + "/" + std::to_string(++Saved) + ".map";
                                 WriteFile(Block + ".tmp", "x");
                                 fs::rename(Block + ".tmp", Block);
                             });
        TFileLock Waiter;
        EXPECT_EQ(Waiter.lockFolder(Inner.c_str(), QUIET, Case.LongestMilliseconds), Case.Result);
        Platform::BeforeCall(Platform::TCallKind::FLOCK, nullptr);
        EXPECT_GE(Platform::MonotonicMilliseconds() - Start, static_cast<uint64_t>(Case.Waited));
        EXPECT_EQ(Waiter.isLocked(), Case.Result == TFileLockResult::LOCKED);
        Waiter.unlock();
        Holder.unlock();
        fs::remove_all(Inner);
        fs::create_directory(Inner);
    }
}

// A system short of locks for a moment is tried again within the wait; one
// that stays short to its end, or never keeps locks, lets the caller go on
// without.
TEST_F(FileLockTest, ASystemShortOfLocksIsTriedAgain)
{
    const std::string Inner = Folder / "Automap";
    fs::create_directory(Inner);
    WriteFile(Path, "x");
    struct TCase
    {
        const char* Name;
        int Error;
        // Failed calls, 0 for every one.
        int Times;
        TFileLockResult Result;
    } Cases[] = {
        {"short for a moment", ENOLCK, 3, TFileLockResult::LOCKED},
        {"short to the end", ENOLCK, 0, TFileLockResult::UNSUPPORTED},
        {"no locks", EOPNOTSUPP, 0, TFileLockResult::UNSUPPORTED},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        for (const bool AtFolder : {false, true})
        {
            Platform::FailCall(Platform::TCallKind::FLOCK, 1, Case.Error, Case.Times);
            TFileLock Lock;
            const TFileLockResult Result =
                AtFolder ? Lock.lockFolder(Inner.c_str(), 100) : Lock.lock(Path.c_str(), 100, false);
            const int Code = errno;
            Platform::ClearCallFaults();
            EXPECT_EQ(Result, Case.Result) << AtFolder;
            if (Result == TFileLockResult::UNSUPPORTED)
                EXPECT_EQ(Code, Case.Error);
        }
    }
}
#endif

// A held lock is not handed on to a program the client starts (a web
// browser): it ends with the client.
TEST_F(FileLockTest, AHeldLockStaysWithTheClient)
{
    const std::string Inner = Folder / "Automap";
    fs::create_directory(Inner);
    WriteFile(Path, "x");
    // The flags of this process's descriptor of the file or folder at At.
    const auto FlagsOf = [](const std::string& At)
    {
        struct stat Named
        {
        };
        if (stat(At.c_str(), &Named) != 0)
            return -1;
        for (const auto& Entry : fs::directory_iterator("/proc/self/fd"))
        {
            struct stat Open
            {
            };
            if (stat(Entry.path().c_str(), &Open) == 0 && Open.st_dev == Named.st_dev &&
                Open.st_ino == Named.st_ino)
                return fcntl(std::stoi(Entry.path().filename().string()), F_GETFD);
        }
        return -1;
    };
    TFileLock AtFolder;
    ASSERT_EQ(AtFolder.lockFolder(Inner.c_str(), 0), TFileLockResult::LOCKED);
    const int FolderFlags = FlagsOf(Inner);
    ASSERT_GE(FolderFlags, 0);
    EXPECT_NE(FolderFlags & FD_CLOEXEC, 0);
    TFileLock AtFile;
    ASSERT_EQ(AtFile.lock(Path.c_str(), 0, false), TFileLockResult::LOCKED);
    const int FileFlags = FlagsOf(Path);
    ASSERT_GE(FileFlags, 0);
    EXPECT_NE(FileFlags & FD_CLOEXEC, 0);
}
} // namespace
