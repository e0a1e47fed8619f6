#include "app/FrameTimer.h"
#include "app/ControlState.h"
#include "app/FrameDrawing.h"
#include "app/InputRouting.h"
#include "foundation/Clock.h"
#include "foundation/MessageQueue.h"
#include "foundation/Paths.h"
#include "gui/GUI.h"
#include "gui/InputState.h"
#include "net/Communication.h"
#include "net/ConnectionState.h"
#include "net/Hooks.h"
#include "net/Network.h"
#include "tests/app/ControlFixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace
{
uint64_t Seconds = 1000;

uint64_t SetClock()
{
    return Seconds;
}

class FrameTimer : public CControlTest
{
protected:
    void SetUp() override
    {
        CControlTest::SetUp();
        FrameTimerClock = SetClock;
        ConnectionCheckClock = SetClock;
        Seconds = 1000;
        ConnectTimeout = 0;
        ConnectTimeoutTicks = 0;
        LagIconRect = {};
        Latency = 0;
    }
    void TearDown() override
    {
        FrameTimerClock = GetTimeInSeconds;
        ConnectionCheckClock = GetTimeInSeconds;
        ConnectTimeout = 0;
        ConnectTimeoutTicks = 0;
        CControlTest::TearDown();
    }

    void tick(int Count)
    {
        for (int i = 0; i < Count; ++i)
            HandleTimer();
    }

    int count(const std::string& Call) { return static_cast<int>(std::count(Log.begin(), Log.end(), Call)); }
};

// The hover fires once, exactly ten ticks after the last move.
TEST_F(FrameTimer, HoverAfterTenTicksOnce)
{
    tick(5);
    HandleMouseMove(12, 34);
    takeLog();
    tick(9);
    EXPECT_EQ(count("main.mouseHover(12,34)"), 0);
    tick(1);
    EXPECT_EQ(count("main.mouseHover(12,34)"), 1);
    tick(40);
    EXPECT_EQ(count("main.mouseHover(12,34)"), 1);
    // Any other input cancels a pending hover.
    HandleMouseMove(13, 34);
    HandleKey('a');
    tick(20);
    EXPECT_EQ(count("main.mouseHover(13,34)"), 0);
}

TEST_F(FrameTimer, HoverOverTheLagIconShowsTheLag)
{
    const std::pair<int, const char*> Cases[] = {{0, "Low lag"},      {199, "Low lag"},   {200, "Medium lag"},
                                                 {499, "Medium lag"}, {500, "Heavy lag"}, {-1, "Heavy lag"}};
    LagIconRect = {4, 4, 11, 11};
    tick(1);
    for (auto [Milliseconds, Text] : Cases)
    {
        Latency = Milliseconds;
        HandleMouseMove(15, 15);
        tick(10);
        ASSERT_NE(TooltipText, nullptr);
        EXPECT_STREQ(TooltipText, Text);
        EXPECT_EQ(TooltipX, 15);
        EXPECT_EQ(TooltipY, 15);
    }
    EXPECT_EQ(count("main.mouseHover(15,15)"), 0);
}

// A tooltip speaks of the window in front: a box that comes in front of the
// dialog (a web page that did not open from the dialog's button) takes it
// away, and so does the box closing; the next hover asks the new front.
TEST_F(FrameTimer, ATooltipGoesWhenAnotherWindowComesToTheFront)
{
    auto* Dialog = new CFakeWindow(Log, "dialog", 200, 100);
    Dialog->After = [] { SetTooltipText("Goto"); };
    const TModalWindowId DialogId = OpenModalWindow(Dialog);
    ActionState = ACTIONSTATE_DIALOG;
    tick(1);
    HandleMouseMove(20, 20);
    tick(10);
    ASSERT_NE(TooltipText, nullptr);
    EXPECT_STREQ(TooltipText, "Goto");

    auto* Box = new CFakeWindow(Log, "box", 100, 50);
    Box->After = [] { SetTooltipText("Ok"); };
    OpenModalWindow(Box);
    EXPECT_EQ(TooltipText, nullptr);
    takeLog();
    HandleMouseMove(21, 20);
    tick(10);
    EXPECT_EQ(count("box.mouseHover(21,20)"), 1);
    EXPECT_EQ(count("dialog.mouseHover(21,20)"), 0);
    ASSERT_NE(TooltipText, nullptr);
    EXPECT_STREQ(TooltipText, "Ok");

    CloseModalWindow();
    EXPECT_EQ(GetModalWindowId(), DialogId);
    EXPECT_EQ(TooltipText, nullptr);
}

// A held left button repeats from the seventh tick on; before that the tick
// ends early, so the connect time-out does not count.
TEST_F(FrameTimer, HeldButtonRepeatsFromTheSeventhTick)
{
    ConnectTimeout = 150;
    TickCounter = 100;
    HandleLeftButtonDown(5, 6, 0);
    takeLog();
    tick(6);
    EXPECT_EQ(count("main.mouseWheel(0,0,6)"), 0);
    EXPECT_EQ(ConnectTimeoutTicks, 0);
    tick(1);
    EXPECT_EQ(count("main.mouseWheel(0,0,6)"), 1);
    EXPECT_EQ(ConnectTimeoutTicks, 1);
    tick(3);
    EXPECT_EQ(count("main.mouseWheel(0,0,6)"), 4);
    HandleLeftButtonUp(5, 6, 0);
    tick(3);
    EXPECT_EQ(count("main.mouseWheel(0,0,6)"), 4);
    EXPECT_EQ(ConnectTimeoutTicks, 7);
}

TEST_F(FrameTimer, ConnectTimeOutCountsEveryTick)
{
    ConnectTimeout = 150;
    tick(150);
    EXPECT_EQ(ConnectTimeoutTicks, 150);
    EXPECT_EQ(ConnectTimeout, 150);
}

// A silent game server: one notice that empties the queue, then after 60
// seconds the client leaves the game with "Connection lost" in front of the
// character list.
TEST_F(FrameTimer, ConnectionWatchGivesUpAfterSixtySeconds)
{
    std::filesystem::path Folder =
        std::filesystem::temp_directory_path() / ("nemra-frametimer-" + std::to_string(getpid()));
    std::filesystem::create_directories(Folder);
    setenv("XDG_DATA_HOME", Folder.c_str(), 1);
    ProvidePaths("");
    ReloginPending = false;
    GameScreenShown = true;
    ConnectionState = GAME_RUNNING;
    AliveTimeout = 0;
    PingsSentInRound = 3;
    MessageQueue.postMessage(MESSAGE_INFO, 0, 0);
    tick(1);
    ASSERT_EQ(MessageQueue.m_Queue.size(), 1u);
    EXPECT_EQ(MessageQueue.m_Queue[0]->Type, MESSAGE_NOT_RESPONDING);
    EXPECT_TRUE(ServerNotResponding);
    EXPECT_EQ(NotRespondingDeadline, 1060u);
    Seconds = 1060;
    tick(5);
    EXPECT_EQ(MessageQueue.m_Queue.size(), 1u);
    EXPECT_EQ(ConnectionState, GAME_RUNNING);
    Seconds = 1061;
    takeLog();
    tick(1);
    EXPECT_EQ(ConnectionState, OFFLINE);
    EXPECT_FALSE(GameScreenShown);
    // The player did not leave: the line he was typing waits for his return.
    const std::vector<std::string> Calls = takeLog();
    EXPECT_EQ(std::count(Calls.begin(), Calls.end(), "KeepConsoleInput()"), 1);
    ASSERT_EQ(MessageQueue.m_Queue.size(), 2u);
    EXPECT_EQ(MessageQueue.m_Queue[0]->Type, MESSAGE_MESSAGEBOX);
    EXPECT_STREQ(reinterpret_cast<const char*>(MessageQueue.m_Queue[0]->Data1), "Connection lost");
    EXPECT_STREQ(reinterpret_cast<const char*>(MessageQueue.m_Queue[0]->Data2),
                 "Connection to the game server was lost.\nPlease try again later.");
    EXPECT_EQ(MessageQueue.m_Queue[1]->Type, MESSAGE_SELECT_CHARACTER);
    EXPECT_EQ(MessageQueue.m_Queue[1]->Data1, 300);
    EXPECT_EQ(NotRespondingDeadline, 0u);
    MessageQueue.clearMessages();
    std::filesystem::remove_all(Folder);
}

// A server that answers again resets the deadline; a later silence starts a
// fresh minute.
TEST_F(FrameTimer, AnsweringServerResetsTheWatch)
{
    ConnectionState = GAME_RUNNING;
    PingsSentInRound = 3;
    AliveTimeout = 0;
    tick(1);
    EXPECT_EQ(NotRespondingDeadline, 1060u);
    AliveTimeout = 2000;
    Seconds = 1050;
    tick(1);
    EXPECT_EQ(NotRespondingDeadline, 0u);
    ServerNotResponding = false;
    AliveTimeout = 0;
    tick(1);
    EXPECT_EQ(NotRespondingDeadline, 1110u);
    // Outside the game the watch neither runs nor resets.
    ConnectionState = CONNECTED_ADMIN;
    AliveTimeout = 5000;
    tick(1);
    EXPECT_EQ(NotRespondingDeadline, 1110u);
    MessageQueue.clearMessages();
}
} // namespace
