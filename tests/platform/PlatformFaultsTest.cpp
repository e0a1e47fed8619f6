// What the client does when the system refuses the calls that keep it going:
// the sockets' poll, the host resolver's wake-up and the lock files that keep
// a second client off the player's folder.
#include "platform/Clock.h"
#include "platform/FaultSeam.h"
#include "platform/Resolver.h"
#include "platform/SingleInstance.h"
#include "platform/Socket.h"
#include "tests/support/BoundedWaits.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef NEMRA_TEST_HOOKS

using Platform::TCallKind;

namespace
{
class PlatformFaults : public ::testing::Test
{
protected:
    void SetUp() override { Platform::ClearCallFaults(); }
    void TearDown() override
    {
        Platform::ClearCallFaults();
        Platform::SetHostLookupHandler(nullptr);
        Platform::StopHostLookups();
    }
};

// A poll the system refuses still waits as long as asked: a caller that
// waits for the network in a loop never turns into a busy loop.
TEST_F(PlatformFaults, AFailingPollStillWaits)
{
    Platform::FailCall(TCallKind::POLL, 1, ENOMEM, 0);
    const uint64_t Start = Platform::MonotonicMilliseconds();
    while (Platform::MonotonicMilliseconds() - Start < 200)
        Platform::PollSockets(20);
    EXPECT_GT(Platform::CallsFailed(), 0);
    EXPECT_LE(Platform::CallCount(TCallKind::POLL), 11);
}

bool Answered = false;
int AnswerError = -1;

// A wake-up of the main loop that the system refuses costs the answer one
// pass, never the look-up itself: it has no time-out of its own.
TEST_F(PlatformFaults, ALookupIsAnsweredWhenItsWakeUpFails)
{
    Answered = false;
    Platform::SetHostLookupHandler(
        [](const Platform::TResolverAnswer& Answer)
        {
            Answered = true;
            AnswerError = Answer.ErrorCode;
        });
    Platform::FailCall(TCallKind::WAKEUP, 1, EIO);
    int Error = 0;
    ASSERT_NE(Platform::StartHostLookup("127.0.0.1", Error), 0u) << Error;
    const uint64_t Start = Platform::MonotonicMilliseconds();
    while (!Answered && Platform::MonotonicMilliseconds() - Start < 20000)
        Platform::PollSockets(10);
    EXPECT_TRUE(Answered) << "the look-up waits for good";
    EXPECT_EQ(AnswerError, 0);
    EXPECT_EQ(Platform::CallsFailed(), 1);
}

// A wake-up that the main loop could not clear is cleared at its next pass:
// left set, it would end every later wait of the main loop at once.
TEST_F(PlatformFaults, AWakeUpThatCannotBeClearedLeavesTheWaitsAlone)
{
    Answered = false;
    Platform::SetHostLookupHandler([](const Platform::TResolverAnswer&) { Answered = true; });
    // The helper's wake-up is the first call of the kind, the main loop's clearing the second.
    Platform::FailCall(TCallKind::WAKEUP, 2, EIO);
    int Error = 0;
    ASSERT_NE(Platform::StartHostLookup("127.0.0.1", Error), 0u) << Error;
    const uint64_t Start = Platform::MonotonicMilliseconds();
    while (!Answered && Platform::MonotonicMilliseconds() - Start < 20000)
        Platform::PollSockets(10);
    ASSERT_TRUE(Answered);
    EXPECT_EQ(Platform::CallsFailed(), 1);
    const int Polls = Platform::CallCount(TCallKind::POLL);
    const uint64_t Waited = Platform::MonotonicMilliseconds();
    while (Platform::MonotonicMilliseconds() - Waited < 200)
        Platform::PollSockets(20);
    EXPECT_LE(Platform::CallCount(TCallKind::POLL) - Polls, 11) << "the main loop's waits end at once";
}

// Runs Client in a child process (each holds its locks until it ends) and
// answers what it wrote to its pipe: 'y' when it started, 'n' when refused.
class TClient
{
public:
    template <typename TStart> explicit TClient(TStart Start)
    {
        int Pipe[2];
        if (pipe(Pipe) != 0)
            return;
        Process = fork();
        if (Process == 0)
        {
            close(Pipe[0]);
            const char Byte = Start() ? 'y' : 'n';
            if (write(Pipe[1], &Byte, 1) != 1)
                _exit(2);
            pause();
            _exit(0);
        }
        close(Pipe[1]);
        Reply = Pipe[0];
    }
    ~TClient()
    {
        if (Process > 0)
        {
            kill(Process, SIGKILL);
            TestWaits::AwaitChild(Process);
        }
        if (Reply >= 0)
            close(Reply);
    }
    char answer()
    {
        char Byte = 0;
        if (Reply >= 0 && TestWaits::AwaitReadable(Reply))
            while (read(Reply, &Byte, 1) < 0 && errno == EINTR)
            {
            }
        return Byte;
    }

private:
    pid_t Process = -1;
    int Reply = -1;
};

// A client whose lock file cannot be used still keeps a second client off its
// folder; a client on another folder is not kept out by it.
TEST_F(PlatformFaults, AnUnusableLockFileStillKeepsASecondClientOffTheFolder)
{
    char Template[] = "/tmp/nemra-instance-XXXXXX";
    ASSERT_NE(mkdtemp(Template), nullptr);
    const std::string Root = Template;
    const std::string Folder = Root + "/data";
    const std::string Other = Root + "/other";
    ASSERT_EQ(mkdir(Folder.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(Other.c_str(), 0700), 0);
    const char* Saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string SavedRuntime = Saved != nullptr ? Saved : "";
    setenv("XDG_RUNTIME_DIR", Root.c_str(), 1);
    {
        TClient First(
            [&]
            {
                // Its lock file is the first file it opens.
                Platform::FailCall(TCallKind::OPEN, 1, EACCES);
                return Platform::AcquireSingleInstanceLock(Folder) && Platform::CallsFailed() == 1;
            });
        ASSERT_EQ(First.answer(), 'y');
        TClient Second([&] { return Platform::AcquireSingleInstanceLock(Folder); });
        EXPECT_EQ(Second.answer(), 'n') << "two clients run on one folder";
        EXPECT_EQ(Platform::LockFolder(Folder), Platform::LOCK_HELD);
    }
    {
        // The lock file is free again; so is the folder's, for each client in turn.
        TClient Third([&] { return Platform::AcquireSingleInstanceLock(Other); });
        EXPECT_EQ(Third.answer(), 'y');
    }
    if (Saved != nullptr)
        setenv("XDG_RUNTIME_DIR", SavedRuntime.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
    unlink((Root + "/nemra-client.lock").c_str());
    rmdir(Folder.c_str());
    rmdir(Other.c_str());
    rmdir(Root.c_str());
}
} // namespace

#endif
