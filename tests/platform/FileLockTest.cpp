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
} // namespace
