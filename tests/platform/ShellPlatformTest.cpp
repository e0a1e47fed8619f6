#include "platform/Clock.h"
#include "platform/Cursors.h"
#include "platform/EndSignals.h"
#include "platform/FrameInput.h"
#include "platform/InputTranslator.h"
#include "platform/MainLoop.h"
#include "platform/MessageBox.h"
#include "platform/OpenURL.h"
#include "platform/SingleInstance.h"
#include "platform/Window.h"
#include "tests/support/BoundedWaits.h"
#include "tests/support/EndSignals.h"
#include "tests/support/StandInOpener.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
TEST(TickSchedule, OneTickWhenDueAndNoCatchUpAfterAStall)
{
    Platform::TTickSchedule Ticks(1000);
    EXPECT_FALSE(Ticks.takeDue(1099));
    EXPECT_TRUE(Ticks.takeDue(1100));
    EXPECT_FALSE(Ticks.takeDue(1150));
    EXPECT_TRUE(Ticks.takeDue(1205));
    // A stall of almost a second: one tick, then the next 100 ms later.
    EXPECT_TRUE(Ticks.takeDue(2190));
    EXPECT_FALSE(Ticks.takeDue(2191));
    EXPECT_FALSE(Ticks.takeDue(2289));
    EXPECT_TRUE(Ticks.takeDue(2290));
}

// A frame window that writes down what the main loop asks of it, and closes
// after its second idle step.
class TRecordingFrame : public Platform::TFrameInput
{
public:
    int keyFlags() const override { return 0; }
    void keyDown(int) override { Calls.push_back("key"); }
    void keyUp(int) override {}
    void character(int Char, bool) override { Calls.push_back(std::string("char ") + static_cast<char>(Char)); }
    void leftButtonDown(int, int) override {}
    void leftDoubleClick(int, int) override {}
    void leftButtonUp(int, int) override {}
    void rightButtonDown(int, int) override {}
    void rightDoubleClick(int, int) override {}
    void rightButtonUp(int, int) override {}
    void captureLost(int, int) override {}
    void mouseWheel(int) override {}
    void activationChanged(bool) override {}
    void resized(int, int, bool) override {}
    void displayChanged(int, int) override {}
    void closeRequested() override
    {
        Calls.push_back("close");
        Open = false;
    }
    void endRequested() override
    {
        Calls.push_back("end");
        Open = false;
    }
    void pace() override { Calls.push_back("pace"); }
    void timer() override {}
    void idle() override
    {
        Calls.push_back("idle");
        if (SignalAtFirstIdle != 0 && Idles == 0)
            std::raise(SignalAtFirstIdle);
        Open = ++Idles < 2;
    }
    bool isOpen() const override { return Open; }

    std::vector<std::string> Calls;
    int Idles = 0;
    bool Open = true;
    // A signal the process gets during the first idle step.
    int SignalAtFirstIdle = 0;
};

// Each pass waits for its frame first and only then reads the input, so a key
// that came during the wait is in the frame drawn right after it.
TEST(MainLoop, EachPassPacesBeforeItReadsTheInput)
{
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_EVENTS));
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event Typed{};
    Typed.type = SDL_TEXTINPUT;
    SDL_strlcpy(Typed.text.text, "a", sizeof(Typed.text.text));
    ASSERT_EQ(1, SDL_PushEvent(&Typed));
    TRecordingFrame Frame;
    Platform::TInputTranslator Translator;
    Platform::RunMainLoop(Frame, Translator, nullptr);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    const std::vector<std::string> Expected = {"pace", "char a", "idle", "pace", "idle"};
    EXPECT_EQ(Expected, Frame.Calls);
}

const auto& END_SIGNALS = TKeptEndSignals::SIGNALS;

// The terminal or the system ending the client reaches the frame as an end
// request at the next pass, not as a close request that would wait for the
// player's answer; SDL makes none of them its quit event.
TEST(MainLoop, AnEndSignalBecomesAnEndRequestAtTheNextPass)
{
    // The test program's own dispositions come back however the test ends.
    TKeptEndSignals Kept;
    Platform::CatchEndSignals();
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_EVENTS));
    for (int Signal : END_SIGNALS)
    {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        TRecordingFrame Frame;
        Frame.SignalAtFirstIdle = Signal;
        Platform::TInputTranslator Translator;
        Platform::RunMainLoop(Frame, Translator, nullptr);
        const std::vector<std::string> Expected = {"pace", "idle", "pace", "end"};
        EXPECT_EQ(Expected, Frame.Calls) << strsignal(Signal);
    }
    // One that came during the start-up, before the loop, ends it at its first pass.
    Platform::CatchEndSignals();
    std::raise(SIGTERM);
    TRecordingFrame Frame;
    Platform::TInputTranslator Translator;
    Platform::RunMainLoop(Frame, Translator, nullptr);
    EXPECT_EQ((std::vector<std::string>{"pace", "end"}), Frame.Calls);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// Once the loop has ended the exit is under way: a signal lets it finish
// (its saves, say), and the client ends as it would have.
TEST(MainLoop, AfterTheLoopAnEndSignalLetsTheExitFinish)
{
    for (int Signal : END_SIGNALS)
    {
        EXPECT_EXIT(
            {
                Platform::CatchEndSignals();
                TRecordingFrame Frame;
                Frame.Open = false;
                Platform::TInputTranslator Translator;
                Platform::RunMainLoop(Frame, Translator, nullptr);
                std::raise(Signal);
                std::fputs(Platform::EndSignalCame() ? "exit finished after the signal" : "signal not noted", stderr);
                std::_Exit(0);
            },
            testing::ExitedWithCode(0), "exit finished after the signal")
            << strsignal(Signal);
    }
}

// A write to a connection whose reader is gone (the display's, when the
// session ends) fails with EPIPE for the writer to handle: the client does not
// end where it stands, losing what its exit would save.
TEST(MainLoop, AWriteWithoutAReaderFailsInsteadOfEndingTheClient)
{
    EXPECT_EXIT(
        {
            Platform::CatchEndSignals();
            int Pipe[2];
            if (pipe(Pipe) != 0)
                std::_Exit(2);
            close(Pipe[0]);
            const bool Failed = write(Pipe[1], "x", 1) == -1 && errno == EPIPE;
            std::fputs(Failed ? "the write failed with EPIPE" : "the write did not fail", stderr);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "the write failed with EPIPE");
}

// A process the client forks for a box (as SDL does), run by a client that
// a test forks in turn; the box holds the write end of a lifeline, which
// ends once the box and every copy of it are gone.
class TForkedBox
{
public:
    // When the client gets SIGTERM by itself: never, before the guard is
    // made, or between the guard and the fork.
    enum TEarlySignal
    {
        NONE,
        BEFORE_GUARD,
        BEFORE_FORK,
    };

    explicit TForkedBox(TEarlySignal Early = NONE)
    {
        int Ready[2];
        int Line[2];
        if (pipe(Ready) != 0 || pipe(Line) != 0)
            return;
        Client = fork();
        // The client and its box in a group of their own, which the test ends
        // as a whole when one of them does not end by itself.
        if (Client >= 0)
            setpgid(Client, Client);
        if (Client == 0)
        {
            close(Ready[0]);
            close(Line[0]);
            Platform::CatchEndSignals();
            if (Early == BEFORE_GUARD)
                std::raise(SIGTERM);
            int Code = 20;
            {
                Platform::TForkEndsWithClient Guard;
                if (Early == BEFORE_FORK)
                    std::raise(SIGTERM);
                const pid_t Box = fork();
                if (Box == 0)
                {
                    const pid_t Self = getpid();
                    if (write(Ready[1], &Self, sizeof(Self)) != sizeof(Self))
                        _exit(2);
                    for (;;)
                        pause();
                }
                close(Line[1]);
                close(Ready[1]);
                // The client waits for its box, as SDL does.
                int Status = 0;
                pid_t Ended = 0;
                while ((Ended = waitpid(Box, &Status, 0)) < 0 && errno == EINTR)
                {
                }
                if (Ended == Box)
                    Code = WIFSIGNALED(Status) ? 30 + WTERMSIG(Status) : 10 + WEXITSTATUS(Status);
            }
            _exit(Code);
        }
        close(Ready[1]);
        close(Line[1]);
        Lifeline = Line[0];
        // The box's process id once fork has returned there; none when the
        // box ended before.
        if (TestWaits::AwaitReadable(Ready[0]))
            while (read(Ready[0], &Box, sizeof(Box)) < 0 && errno == EINTR)
            {
            }
        else
            ADD_FAILURE() << "the client neither started its box nor ended";
        close(Ready[0]);
    }
    ~TForkedBox()
    {
        // A box that outlived the test goes with its group, which stays the
        // client's while the box lives.
        if (Client > 0 && !LifelineEnded)
            kill(-Client, SIGKILL);
        if (Client > 0 && ClientCode == -1)
            TestWaits::AwaitChild(Client, std::chrono::milliseconds(0));
        if (Lifeline >= 0)
            close(Lifeline);
    }
    TForkedBox(const TForkedBox&) = delete;
    TForkedBox& operator=(const TForkedBox&) = delete;

    // Waits for the box to be gone.
    bool boxGone()
    {
        char Byte = 0;
        LifelineEnded =
            LifelineEnded || (TestWaits::AwaitReadable(Lifeline) && read(Lifeline, &Byte, 1) == 0);
        return LifelineEnded;
    }
    // The client's exit code (10 + the box's exit code, 30 + the signal that
    // ended the box), or 100 + the signal that ended the client; -2 when it
    // did not end within the limit and was killed with its box.
    int clientCode()
    {
        if (ClientCode != -1)
            return ClientCode;
        const std::optional<int> Status = TestWaits::AwaitChild(Client);
        if (!Status)
        {
            ADD_FAILURE() << "the client did not end (its wait for the box went on), killed with its box";
            LifelineEnded = true;
            return ClientCode = -2;
        }
        return ClientCode = WIFSIGNALED(*Status) ? 100 + WTERMSIG(*Status) : WEXITSTATUS(*Status);
    }

    pid_t Client = -1;
    pid_t Box = 0;

private:
    int Lifeline = -1;
    bool LifelineEnded = false;
    int ClientCode = -1;
};

// The box goes with the client however the client goes: an end signal that
// reaches the client kills it (and the client's wait for it ends), one sent
// to the box itself ends it as a program without handlers, and a client
// killed outright takes it along.
TEST(EndSignals, TheClientsBoxGoesWithTheClient)
{
    for (int Signal : END_SIGNALS)
    {
        TForkedBox ToClient;
        ASSERT_GT(ToClient.Box, 0) << strsignal(Signal);
        kill(ToClient.Client, Signal);
        ASSERT_TRUE(ToClient.boxGone()) << "signal to the client: " << strsignal(Signal);
        EXPECT_EQ(30 + SIGKILL, ToClient.clientCode()) << "signal to the client: " << strsignal(Signal);

        TForkedBox ToBox;
        ASSERT_GT(ToBox.Box, 0) << strsignal(Signal);
        kill(ToBox.Box, Signal);
        ASSERT_TRUE(ToBox.boxGone()) << "signal to the box: " << strsignal(Signal);
        EXPECT_EQ(30 + Signal, ToBox.clientCode()) << "signal to the box: " << strsignal(Signal);
    }
    TForkedBox Killed;
    ASSERT_GT(Killed.Box, 0);
    kill(Killed.Client, SIGKILL);
    EXPECT_EQ(100 + SIGKILL, Killed.clientCode());
    EXPECT_TRUE(Killed.boxGone()) << "the box outlived the killed client";
}

// A signal that came before the box's process could be found (before the
// guard, or between the guard and the fork) ends that process at once.
TEST(EndSignals, ABoxForkedAfterTheSignalEndsAtOnce)
{
    for (TForkedBox::TEarlySignal Early : {TForkedBox::BEFORE_GUARD, TForkedBox::BEFORE_FORK})
    {
        TForkedBox Late(Early);
        EXPECT_EQ(0, Late.Box) << "case " << Early;
        ASSERT_TRUE(Late.boxGone()) << "case " << Early;
        EXPECT_EQ(11, Late.clientCode()) << "case " << Early;
    }
}

// A test that opens SDL's event queue (every window does) leaves SIGINT and
// SIGTERM to the test program: as SDL's quit event, which no test reads, they
// would not end it, and Ctrl+C or a time limit would leave it running.
TEST(MainLoop, TestProgramsKeepTheirEndSignalsWhileSDLRuns)
{
    TKeptEndSignals Kept;
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_EVENTS));
    const std::vector<std::string> Taken = Kept.changed();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    EXPECT_EQ(std::vector<std::string>{}, Taken);
}

// A lost display ends the client with code 1 and the line that says why,
// after the save hook ran; a hook that fails or is missing changes nothing
// of that.
TEST(Window, ALostDisplaySavesThroughTheHookAndEndsWithCode1)
{
    const std::string Marker = testing::TempDir() + "nemra-lost-display-" + std::to_string(getpid());
    std::remove(Marker.c_str());
    struct TCase
    {
        const char* Name;
        std::function<void()> Save;
        const char* Told;
    };
    const std::string Lost = "nemra: the connection to the display was lost\n";
    const TCase Cases[] = {
        {"saves", [&Marker] { std::fclose(std::fopen(Marker.c_str(), "w")); }, ""},
        {"fails", [] { throw std::runtime_error("disk gone"); }, "nemra: saving after the loss of the display failed\n"},
        {"unset", nullptr, ""},
    };
    for (const TCase& Case : Cases)
        EXPECT_EXIT(
            {
                Platform::InstallDisplayHooks(Platform::TDisplayHooks{Case.Save});
                Platform::EndWithLostDisplay();
            },
            testing::ExitedWithCode(1), Lost + Case.Told)
            << Case.Name;
    EXPECT_EQ(0, std::remove(Marker.c_str())) << "the save hook did not run before the end";

    // A process forked from the client (the system's box runs in one) loses
    // the display too: it ends with code 1, silently, and leaves the game and
    // the player's files to the client.
    Platform::InstallDisplayHooks(Platform::TDisplayHooks{Cases[0].Save});
    int Told[2];
    ASSERT_EQ(0, pipe(Told));
    const pid_t Box = fork();
    ASSERT_GE(Box, 0);
    if (Box == 0)
    {
        dup2(Told[1], STDERR_FILENO);
        Platform::EndWithLostDisplay();
    }
    close(Told[1]);
    std::string Text;
    char Buffer[256];
    ssize_t Read = 0;
    while (TestWaits::AwaitReadable(Told[0]) &&
           ((Read = read(Told[0], Buffer, sizeof(Buffer))) > 0 || (Read < 0 && errno == EINTR)))
        Text.append(Buffer, static_cast<size_t>(std::max<ssize_t>(Read, 0)));
    close(Told[0]);
    const std::optional<int> Status = TestWaits::AwaitChild(Box);
    Platform::InstallDisplayHooks({});
    ASSERT_TRUE(Status) << "the forked process did not end after losing the display";
    EXPECT_TRUE(WIFEXITED(*Status) && WEXITSTATUS(*Status) == 1) << "status " << *Status;
    EXPECT_EQ("", Text);
    EXPECT_NE(0, std::remove(Marker.c_str())) << "the forked process ran the client's save";
}

TEST(WebAddress, OnlyPlainHttpAndHttpsAddressesAreOpened)
{
    struct TCase
    {
        const char* Address;
        bool Openable;
    };
    const TCase Cases[] = {
        {"https://www.nemra.example/itemList?3", true},
        {"http://www.nemra.example", true},
        {"HTTPS://www.nemra.example", false},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https://a.example/ b", false},
        {"https://a.example/\tb", false},
        {"https://a.example/\nb", false},
        {"https://a.example/\x7f", false},
        {"", false},
        {nullptr, false},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(Platform::IsOpenableWebAddress(Case.Address), Case.Openable)
            << (Case.Address != nullptr ? Case.Address : "(none)");
    EXPECT_FALSE(Platform::OpenWebAddress("file:///etc/passwd"));
}

// Collects at Now (the clock's time when 0) until the opener has been reaped
// (up to 20 s): what failed.
std::vector<Platform::TFailedWebOpener> CollectUntilReaped(pid_t Opener, uint64_t Now = 0)
{
    std::vector<Platform::TFailedWebOpener> Failed;
    for (int Try = 0; Try < 2000; ++Try)
    {
        for (Platform::TFailedWebOpener& Each :
             Platform::CollectWebOpeners(Now != 0 ? Now : Platform::MonotonicMilliseconds()))
            Failed.push_back(Each);
        if (kill(Opener, 0) != 0 && errno == ESRCH)
            break;
        Platform::SleepMilliseconds(10);
    }
    return Failed;
}

// The opener's end is learnt later than the click: one that ends well is
// collected quietly, one that fails is reported with its address and reason,
// and neither writes to the player's terminal.
TEST(WebOpener, AFailingOpenerIsReportedAndItsOutputKeptOffTheTerminal)
{
    TStandInOpener StandIn;
    struct TCase
    {
        const char* Body;
        const char* Reason;
    } Cases[] = {
        {"exit 0", nullptr},
        {"exit 3", "xdg-open ended with code 3 (no browser or other program it needs was found)"},
        {"kill -KILL $$", "xdg-open was ended by signal 9"},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Body);
        StandIn.write(Case.Body);
        ASSERT_TRUE(Platform::OpenWebAddress("https://www.nemra.example/account/"));
        const pid_t Opener = StandIn.awaitStart();
        ASSERT_GT(Opener, 0);
        const std::vector<Platform::TFailedWebOpener> Failed = CollectUntilReaped(Opener);
        EXPECT_EQ(kill(Opener, 0), -1) << "the opener was not reaped";
        EXPECT_EQ(StandIn.read("outputs"), "/dev/null\n/dev/null\n");
        if (Case.Reason == nullptr)
        {
            EXPECT_TRUE(Failed.empty());
            continue;
        }
        ASSERT_EQ(Failed.size(), 1u);
        EXPECT_EQ(Failed[0].Address, "https://www.nemra.example/account/");
        EXPECT_EQ(Failed[0].Reason, Case.Reason);
    }
}

// An opener may run the browser itself until the player closes it: while it
// runs nothing waits for it and nothing is reported; when it ends long after
// the click, it is reaped without a report.
TEST(WebOpener, AnOpenerThatKeepsRunningBlocksNothing)
{
    TStandInOpener StandIn;
    StandIn.write("exec sleep 600");
    ASSERT_TRUE(Platform::OpenWebAddress("https://www.nemra.example/help/"));
    const pid_t Opener = StandIn.awaitStart();
    ASSERT_GT(Opener, 0);
    for (int Pass = 0; Pass < 20; ++Pass)
    {
        EXPECT_TRUE(Platform::CollectWebOpeners(Platform::MonotonicMilliseconds()).empty());
        Platform::SleepMilliseconds(10);
    }
    EXPECT_EQ(kill(Opener, 0), 0) << "the opener is no longer running";
    kill(Opener, SIGTERM);
    const uint64_t Later = Platform::MonotonicMilliseconds() + Platform::WEB_OPENER_WATCH_MS;
    EXPECT_TRUE(CollectUntilReaped(Opener, Later).empty());
    EXPECT_EQ(kill(Opener, 0), -1) << "the opener was not reaped";
}

// The client ignores SIGPIPE; the opener, and the browser it starts, take it
// as programs expect (a browser's pipeline would run on into the void).
TEST(WebOpener, TheOpenerTakesSIGPIPEAsProgramsDo)
{
    TKeptEndSignals Kept;
    TStandInOpener StandIn;
    Platform::CatchEndSignals();
    StandIn.write("sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status >\"$(dirname \"$0\")/ignored\"");
    ASSERT_TRUE(Platform::OpenWebAddress("https://www.nemra.example/help/"));
    const pid_t Opener = StandIn.awaitStart();
    ASSERT_GT(Opener, 0);
    EXPECT_TRUE(CollectUntilReaped(Opener).empty());
    const std::string Ignored = StandIn.read("ignored");
    ASSERT_FALSE(Ignored.empty()) << "the opener did not write its ignored signals";
    const unsigned long long Mask = std::stoull(Ignored, nullptr, 16);
    EXPECT_EQ(0u, Mask & (1ull << (SIGPIPE - 1))) << "SIGPIPE is ignored in the opener: " << Ignored;
}

class SingleInstance : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char Template[] = "/tmp/nemra-lock-XXXXXX";
        ASSERT_NE(mkdtemp(Template), nullptr);
        Directory = Template;
        const char* Saved = std::getenv("XDG_RUNTIME_DIR");
        HadRuntime = Saved != nullptr;
        if (HadRuntime)
            SavedRuntime = Saved;
    }
    void TearDown() override
    {
        if (HadRuntime)
            setenv("XDG_RUNTIME_DIR", SavedRuntime.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        unlink((Directory + "/nemra-client.lock").c_str());
        rmdir(Directory.c_str());
    }

    std::string Directory;
    std::string SavedRuntime;
    bool HadRuntime = false;
};

TEST_F(SingleInstance, LockFileLivesInTheRuntimeDirectoryElseThePlayersTemporaryFile)
{
    setenv("XDG_RUNTIME_DIR", Directory.c_str(), 1);
    EXPECT_EQ(Platform::SingleInstanceLockPath(), Directory + "/nemra-client.lock");
    unsetenv("XDG_RUNTIME_DIR");
    const std::string Fallback = Platform::SingleInstanceLockPath();
    EXPECT_NE(Fallback.find("/nemra-client-" + std::to_string(getuid()) + ".lock"), std::string::npos);
    setenv("XDG_RUNTIME_DIR", "relative/dir", 1);
    EXPECT_EQ(Platform::SingleInstanceLockPath(), Fallback);
}

TEST_F(SingleInstance, ASecondHolderIsRefusedUntilTheFirstLetsGo)
{
    const std::string Path = Directory + "/nemra-client.lock";
    const int First = Platform::LockFile(Path);
    ASSERT_GE(First, 0);
    EXPECT_EQ(Platform::LockFile(Path), Platform::LOCK_HELD);
    close(First);
    const int Second = Platform::LockFile(Path);
    EXPECT_GE(Second, 0);
    close(Second);
    EXPECT_EQ(Platform::LockFile(Directory + "/missing/nemra-client.lock"), Platform::LOCK_UNUSABLE);
}

// The system's message box runs in a process forked from the client; when the
// client is killed while its box is open, the box must not keep the next
// start out.
TEST_F(SingleInstance, AProcessForkedFromTheClientDoesNotKeepTheLock)
{
    setenv("XDG_RUNTIME_DIR", Directory.c_str(), 1);
    int Ready[2];
    int Box[2];
    ASSERT_EQ(pipe(Ready), 0);
    ASSERT_EQ(pipe(Box), 0);
    const pid_t Client = fork();
    ASSERT_GE(Client, 0);
    if (Client == 0)
    {
        close(Ready[0]);
        close(Box[1]);
        if (!Platform::AcquireSingleInstanceLock(Directory) || !Platform::HoldsSingleInstanceLock())
            _exit(2);
        const pid_t Shown = fork();
        if (Shown == 0)
        {
            // The box: fork has returned here, so its copy of the lock is
            // already gone; it says so, then stays open until the test lets
            // it go.
            const char Byte = Platform::HoldsSingleInstanceLock() ? 'h' : 'y';
            if (write(Ready[1], &Byte, 1) != 1)
                _exit(2);
            close(Ready[1]);
            char Ignored;
            while (read(Box[0], &Ignored, 1) < 0 && errno == EINTR)
            {
            }
            _exit(0);
        }
        if (Shown < 0)
        {
            const char Byte = 'n';
            if (write(Ready[1], &Byte, 1) != 1)
                _exit(2);
        }
        close(Ready[1]);
        pause();
        _exit(0);
    }
    close(Ready[1]);
    close(Box[0]);
    // The box is up and has dropped its copy: 'h' if it kept it, 'n' if it
    // never started, nothing if the client failed.
    char Byte = 0;
    ssize_t Read = 0;
    if (TestWaits::AwaitReadable(Ready[0]))
        while ((Read = read(Ready[0], &Byte, 1)) < 0 && errno == EINTR)
        {
        }
    EXPECT_EQ(Read, 1) << "the client's box did not say whether it kept the lock";
    EXPECT_EQ(Byte, 'y');
    const std::string Path = Directory + "/nemra-client.lock";
    EXPECT_EQ(Platform::LockFile(Path), Platform::LOCK_HELD);
    kill(Client, SIGKILL);
    ASSERT_TRUE(TestWaits::AwaitChild(Client)) << "the killed client was not collected";
    // The box is still open; the next client starts.
    const int Next = Platform::LockFile(Path);
    EXPECT_GE(Next, 0);
    if (Next >= 0)
        close(Next);
    close(Box[1]);
    close(Ready[0]);
}

// Every white pixel is outlined (no see-through neighbour), and the hot spot
// is where the pointer's form centres.
void ExpectOutlinedPointer(const Platform::TCursorPicture& Picture, int HotX, int HotY)
{
    EXPECT_EQ(Picture.HotX, HotX);
    EXPECT_EQ(Picture.HotY, HotY);
    int White = 0;
    int Black = 0;
    for (int y = 0; y < 32; ++y)
    {
        ASSERT_EQ(Picture.Rows[y].size(), 32u);
        for (int x = 0; x < 32; ++x)
        {
            const char Pixel = Picture.Rows[y][x];
            White += Pixel == '.';
            Black += Pixel == 'X';
            if (Pixel != '.')
                continue;
            ASSERT_TRUE(x > 0 && x < 31 && y > 0 && y < 31) << x << "," << y;
            for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
                EXPECT_NE(Picture.Rows[y + dy][x + dx], ' ') << x << "," << y;
        }
    }
    EXPECT_GT(White, 40);
    EXPECT_GT(Black, 40);
}

TEST(Cursors, TargetAndLensAreOutlinedWithTheirHotSpots)
{
    const Platform::TCursorPicture Target = Platform::MakeTargetCursorPicture();
    ExpectOutlinedPointer(Target, 15, 14);
    // The arrowheads point at the hot spot and leave it free.
    EXPECT_EQ(Target.Rows[14][15], ' ');
    EXPECT_EQ(Target.Rows[14 - 4][15], '.');
    EXPECT_EQ(Target.Rows[14 + 4][15], '.');
    EXPECT_EQ(Target.Rows[14][15 - 4], '.');
    EXPECT_EQ(Target.Rows[14][15 + 4], '.');

    const Platform::TCursorPicture Lens = Platform::MakeLensCursorPicture();
    ExpectOutlinedPointer(Lens, 13, 14);
    // The glass is clear in the middle; the ring around it and the handle to the lower right are drawn.
    EXPECT_EQ(Lens.Rows[14][13], ' ');
    EXPECT_EQ(Lens.Rows[14][13 + 6], '.');
    EXPECT_EQ(Lens.Rows[14 + 9][13 + 9], '.');
}
} // namespace

// Without a display the client gets no window, never one drawn off screen
// that the player cannot see, and is told why; a driver asked for by name is
// still used.
TEST(Window, NoDisplayGivesNoWindow)
{
    struct TSaved
    {
        const char* Name;
        bool Set;
        std::string Value;
    };
    std::vector<TSaved> Saved;
    for (const char* Name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"})
    {
        const char* Value = std::getenv(Name);
        Saved.push_back({Name, Value != nullptr, Value != nullptr ? Value : ""});
    }
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("WAYLAND_DISPLAY");
    // "unix:" keeps Xlib on the local socket: a bare ":4711" falls back to TCP
    // port 10711, where any other program's listener would answer.
    setenv("DISPLAY", "unix:4711", 1);
    {
        Platform::TSDLWindowHost Host("no display", 64, 48, false, true);
        EXPECT_EQ(nullptr, Host.getSDLWindow());
        EXPECT_NE(std::string::npos, Host.getFailure().find("display")) << Host.getFailure();
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    {
        Platform::TSDLWindowHost Host("asked for", 64, 48, false, true);
        EXPECT_NE(nullptr, Host.getSDLWindow());
        EXPECT_EQ("", Host.getFailure());
    }
    for (const TSaved& Entry : Saved)
    {
        if (Entry.Set)
            setenv(Entry.Name, Entry.Value.c_str(), 1);
        else
            unsetenv(Entry.Name);
    }
}

namespace
{
SDL_Event Event(Uint32 Type, Uint8 WindowEvent = 0)
{
    SDL_Event Made{};
    Made.type = Type;
    Made.window.event = WindowEvent;
    return Made;
}
} // namespace

// Closing the last window, SDL reports the window's close and then its quit:
// the frame hears of one request. A termination signal comes as a quit alone.
TEST(CloseRequest, OneRequestIsOneEvent)
{
    const SDL_Event Close = Event(SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE);
    const SDL_Event Quit = Event(SDL_QUIT);
    const SDL_Event Key = Event(SDL_KEYDOWN);
    struct TCase
    {
        const char* Name;
        std::vector<SDL_Event> Events;
        int Closes;
    } Cases[] = {
        {"the window manager's close button", {Close, Quit}, 1},
        {"a termination signal", {Quit}, 1},
        {"a close request without the quit", {Close}, 1},
        {"two close buttons", {Close, Quit, Close, Quit}, 2},
        {"a signal after a key", {Close, Quit, Key, Quit}, 2},
    };
    for (const TCase& Case : Cases)
    {
        Platform::TInputTranslator Translator;
        TRecordingFrame Frame;
        for (const SDL_Event& Each : Case.Events)
            Translator.handle(Each, Frame);
        EXPECT_EQ(std::count(Frame.Calls.begin(), Frame.Calls.end(), "close"), Case.Closes) << Case.Name;
    }
}

// The client's own box stays until the player answers it: Enter closes it.
TEST(PictureBox, ShownUntilEnter)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Event Enter{};
    Enter.type = SDL_KEYDOWN;
    Enter.key.keysym.sym = SDLK_RETURN;
    ASSERT_EQ(SDL_PushEvent(&Enter), 1);
    const std::vector<uint32_t> Pixels(40 * 30, 0x303030);
    EXPECT_TRUE(Platform::ShowPictureBox("Nemra Error", Pixels.data(), 40, 30));
    EXPECT_FALSE(Platform::ShowPictureBox("Nemra Error", nullptr, 40, 30));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

namespace
{
// Who could see a box is set only in builds with the test hooks.
#ifdef NEMRA_TEST_HOOKS
// Sets an environment variable, or unsets it for nullptr; the test program
// puts the environment back after each test (tests/support/TestMain.cpp).
void SetVariable(const char* Name, const char* Value)
{
    if (Value != nullptr)
        setenv(Name, Value, 1);
    else
        unsetenv(Name);
}

bool Holds(const std::string& Text, const std::string& Part)
{
    return Text.find(Part) != std::string::npos;
}

// What the client's own box was asked to show, and whether an end signal
// closes it while it is up.
std::vector<std::string> OwnBoxTexts;
bool OwnBoxClosedBySignal = false;

bool RecordOwnBox(const char* Caption, const char* Text)
{
    OwnBoxTexts.push_back(std::string(Caption) + ": " + Text);
    if (OwnBoxClosedBySignal)
        std::raise(SIGHUP);
    return true;
}

// The client's own box and what reached standard error, for a box shown
// with the environment that Setup made (never a display of the player's).
struct TBoxShown
{
    std::vector<std::string> OwnBox;
    std::string Told;
};
// How often standard error got the box's whole text.
int TimesTold(const std::string& Told)
{
    const std::string Text = "Nemra Error: A Nemra client is already running.\n";
    int Times = 0;
    for (size_t At = Told.find(Text); At != std::string::npos; At = Told.find(Text, At + 1))
        ++Times;
    return Times;
}

TBoxShown ShowBox(const std::function<void()>& Setup, bool ClosedBySignal = false)
{
    TKeptEndSignals Kept;
    Platform::CatchEndSignals();
    TBoxShown Shown;
    {
        SetVariable("DISPLAY", nullptr);
        SetVariable("WAYLAND_DISPLAY", nullptr);
        SetVariable("SDL_VIDEODRIVER", nullptr);
        Setup();
        OwnBoxTexts.clear();
        OwnBoxClosedBySignal = ClosedBySignal;
        Platform::SetMessageBoxFallback(RecordOwnBox);
        testing::internal::CaptureStderr();
        Platform::ShowMessageBox("Nemra Error", "A Nemra client is already running.", true);
        Shown.Told = testing::internal::GetCapturedStderr();
        Shown.OwnBox = OwnBoxTexts;
        Platform::SetMessageBoxFallback(nullptr);
    }
    Platform::SetBoxViewers(Platform::TBoxViewers::FROM_ENVIRONMENT);
    return Shown;
}
#endif
} // namespace

#ifdef NEMRA_TEST_HOOKS
// Nobody could see a box without a display (started over ssh, DISPLAY
// emptied) or on SDL's drivers that draw off screen: no box waits for an
// answer there. Whoever could see it, its whole text goes to standard error,
// once.
TEST(MessageBox, WithoutADisplayTheTextGoesToStandardErrorAtOnce)
{
    struct TCase
    {
        const char* What;
        const char* Display;
        const char* Wayland;
        const char* Driver;
        bool Seen;
    } Cases[] = {
        {"no display", nullptr, nullptr, nullptr, false},
        {"an empty DISPLAY", "", nullptr, nullptr, false},
        {"an X display", "unix:4711", nullptr, nullptr, true},
        {"a Wayland display", nullptr, "wayland-4711", nullptr, true},
        {"the dummy driver", "unix:4711", nullptr, "dummy", false},
        {"the offscreen driver", "unix:4711", "wayland-4711", "offscreen", false},
        {"a driver asked for by name", nullptr, nullptr, "kmsdrm", true},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        bool Seen = false;
        const TBoxShown Shown = ShowBox(
            [&]
            {
                SetVariable("DISPLAY", Case.Display);
                SetVariable("WAYLAND_DISPLAY", Case.Wayland);
                SetVariable("SDL_VIDEODRIVER", Case.Driver);
                Seen = Platform::BoxesCanBeSeen();
                // Whoever could see it, the system's box fails here: there is
                // no display behind the names.
                if (Seen)
                    Platform::SetBoxViewers(Platform::TBoxViewers::SOMEONE);
            });
        EXPECT_EQ(Seen, Case.Seen);
        EXPECT_EQ(Shown.OwnBox.size(), Case.Seen ? 1u : 0u) << "the client's own box";
        EXPECT_EQ(TimesTold(Shown.Told), 1) << Shown.Told;
    }
}

// The client's own box (drawn where the system's cannot open) leaves its
// text on standard error, also when an end signal closes it unread.
TEST(MessageBox, TheOwnBoxClosedByASignalLeavesItsTextOnStandardError)
{
    for (const bool ClosedBySignal : {false, true})
    {
        SCOPED_TRACE(ClosedBySignal ? "closed by a signal" : "answered");
        const TBoxShown Shown = ShowBox(
            [] { Platform::SetBoxViewers(Platform::TBoxViewers::SOMEONE); }, ClosedBySignal);
        EXPECT_EQ(Shown.OwnBox, std::vector<std::string>{"Nemra Error: A Nemra client is already running."});
        EXPECT_EQ(TimesTold(Shown.Told), 1) << Shown.Told;
    }
}
#endif

// While the exit's saves run, a SIGINT or SIGTERM after an earlier one ends
// the client at once with code 1 and the line saying what was not saved;
// otherwise (SIGHUP, one signal, or outside the saves) the exit goes on.
TEST(EndSignals, ARepeatedSignalDuringTheExitsSavesEndsTheClientAtOnce)
{
    struct TCase
    {
        const char* What;
        int First;
        int Second;
        bool DuringSaves;
        bool EndsAtOnce;
    } Cases[] = {
        {"SIGTERM twice", SIGTERM, SIGTERM, true, true},
        {"SIGINT twice", SIGINT, SIGINT, true, true},
        {"SIGINT, then SIGTERM", SIGINT, SIGTERM, true, true},
        {"SIGHUP, then SIGTERM", SIGHUP, SIGTERM, true, false},
        {"SIGHUP twice", SIGHUP, SIGHUP, true, false},
        {"SIGTERM twice, no saves running", SIGTERM, SIGTERM, false, false},
    };
    for (const TCase& Case : Cases)
    {
        EXPECT_EXIT(
            {
                Platform::CatchEndSignals();
                Platform::SetUnsavedOnRepeatedSignal("nemra: the options were not saved\n");
                if (!Case.DuringSaves)
                    Platform::SetUnsavedOnRepeatedSignal(nullptr);
                std::raise(Case.First);
                std::raise(Case.Second);
                std::fputs("the exit went on", stderr);
                std::_Exit(0);
            },
            testing::ExitedWithCode(Case.EndsAtOnce ? 1 : 0),
            Case.EndsAtOnce ? "nemra: the options were not saved" : "the exit went on")
            << Case.What;
    }
}

namespace
{
[[noreturn]] void WaitOnTheDisplayAfterAnEndSignal()
{
    TestWaits::EndProcessAfter("the cut of the display's connection");
    int Ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, Ends) != 0)
        std::_Exit(2);
    using TClock = std::chrono::steady_clock;
    const auto Past = [](TClock::time_point Start)
    { return TClock::now() - Start > std::chrono::seconds(Platform::DISPLAY_GRACE_SECONDS + 1); };
    Platform::CatchEndSignals();
    Platform::SetDisplayConnection(Ends[0]);
    Platform::SetUnsavedOnRepeatedSignal("nemra: the options were not saved\n");
    std::raise(SIGTERM);
    pollfd Answer{Ends[0], POLLIN, 0};
    for (const auto Start = TClock::now(); !Past(Start);)
        poll(&Answer, 1, 100);
    Platform::SetUnsavedOnRepeatedSignal(nullptr);
    const bool CutInSaves = Platform::DisplayConnectionCut();
    volatile uint64_t Work = 0;
    for (const auto Start = TClock::now(); !Past(Start);)
        Work = Work + 1;
    const bool CutAtWork = Platform::DisplayConnectionCut();
    // As Xlib waits for the display's answer.
    char Byte = 0;
    ssize_t Read;
    while ((Read = read(Ends[0], &Byte, 1)) < 0 && errno == EINTR)
    {
    }
    std::fprintf(stderr, "cut in the saves %d, at work %d; then read %zd, cut %d", CutInSaves, CutAtWork,
                 Read, Platform::DisplayConnectionCut());
    std::_Exit(0);
}
} // namespace

// After an end signal a main thread that waits on the display, doing no
// work, for the grace has the display's connection cut, so that its wait
// ends; not while the exit's saves run, nor while it works.
TEST(EndSignals, AWaitOnTheDisplayPastTheGraceHasItsConnectionCut)
{
    EXPECT_EXIT(WaitOnTheDisplayAfterAnEndSignal(), testing::ExitedWithCode(0),
                "cut in the saves 0, at work 0; then read 0, cut 1");
}

// Every box is told to its observer once, before it shows, with the line ends
// it shows; here without a display, where its text goes to standard error.
namespace
{
std::vector<std::string> ObservedBoxes;
void ObserveBox(const char* Caption, const char* Text)
{
    ObservedBoxes.push_back(std::string(Caption) + "|" + Text);
}
} // namespace

TEST(MessageBox, EachBoxIsToldToItsObserverAsItShows)
{
    // No box may wait for an answer here, whatever display the run has.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ObservedBoxes.clear();
    Platform::SetMessageBoxObserver(ObserveBox);
    testing::internal::CaptureStderr();
    Platform::ShowMessageBox("Nemra Error", "line one\r\nline two", true);
    Platform::ShowMessageBox(nullptr, nullptr, false);
    Platform::SetMessageBoxObserver(nullptr);
    Platform::ShowMessageBox("Unwatched", "text", false);
    const std::string Terminal = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ObservedBoxes, (std::vector<std::string>{"Nemra Error|line one\nline two", "|"}));
    EXPECT_NE(Terminal.find("Nemra Error: line one\nline two"), std::string::npos) << Terminal;
}
