/*
 * Drives the game screen's and the title screen's event handlers from tables and checks every
 * global an event touches: the message queue, the one command sent, the action state, the fake
 * log, the relogin flag and the connection state. In the main table each case builds a fresh game
 * screen with enterGame, opens a box and queues an info message, runs handleEvent once, then
 * drains the results with takePosted, takeSent and TakeLog so no case sees another's traces. The
 * other tests cover the skills window toggle, the full-screen toggle's smallest mode, when bug
 * reports are allowed and title events dropping a connection attempt.
 */
#include "ScreenTestSupport.h"

#include "app/ControlState.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "gui/InputState.h"
#include "net/ClientMessages.h"
#include "net/Communication.h"
#include "net/ConnectionState.h"
#include "net/Hooks.h"
#include "screen/GuiEvents.h"
#include "screen/TitleWindow.h"
#include "state/Bubbles.h"
#include "world/Creatures.h"
#include "world/Player.h"

#include "foundation/Worlds.h"

#include <cstring>

using namespace ScreenTest;

namespace
{
class MainWindowEventsTest : public CScreenTest
{
protected:
    // A player to mount and dismount.
    void SetUp() override
    {
        CScreenTest::SetUp();
        // The creature made next gets the same identifier as PlayerID, so it is the player's own.
        PlayerID = 0x40000001;
        NewCreature(0, PlayerID);
    }
    void TearDown() override
    {
        // These globals outlive the fixture; resetting them keeps one test's setup from leaking
        // into the next.
        ClearCreatures();
        PlayerID = 0;
        BugReportsAllowed = false;
        CScreenTest::TearDown();
    }
};

using TPosted = std::vector<std::pair<int, intptr_t>>;
using TLog = std::vector<std::string>;

// The value expected from takeSent when the event sends no command.
constexpr int NO_SEND = -1;
// Every case starts with the box open, so an expected BOX_CLOSED means the event reset the action
// state.
constexpr int BOX_OPEN = ACTIONSTATE_DIALOG;
constexpr int BOX_CLOSED = ACTIONSTATE_NONE;
// Whatever the relogin flag is, it stays so.
constexpr int ANY = -1;

// One event handled in connection State, with what it must leave behind: Posted holds the messages
// apart from the info queued before, Sent is one command or NO_SEND, Relogin is the expected flag
// as 0 or 1, and StateAfter is the expected connection state, ANY meaning not checked.
struct TEventCase
{
    int Event;
    int State;
    TPosted Posted;
    int Sent;
    int ActionState;
    TLog Log;
    int Relogin = ANY;
    int StateAfter = ANY;
};

// The whole screen's windows, deleted when the game is left.
const TLog LEAVE = {"delete 3", "delete 4", "delete 1", "delete 5"};

TEST_F(MainWindowEventsTest, EveryEventOfTheGameScreen)
{
    const TEventCase Cases[] = {
        {GUI_EVENT_CANCEL, GAME_RUNNING, {}, NO_SEND, BOX_CLOSED, {}},
        {GUI_EVENT_EXIT, GAME_RUNNING, {}, NO_SEND, BOX_OPEN, {"exit"}},
        {GUI_EVENT_EXIT_UNSAVED, GAME_RUNNING, {}, NO_SEND, BOX_OPEN, {"exit"}},
        {GUI_EVENT_OPTIONS, GAME_RUNNING, {{MESSAGE_OPTIONS, 0}}, NO_SEND, BOX_OPEN, {}},
        {GUI_EVENT_SKILLS_WINDOW, GAME_RUNNING, {}, NO_SEND, BOX_OPEN, {"create 6", "arrange 16 6"}},
        {GUI_EVENT_BATTLE_WINDOW, GAME_RUNNING, {}, NO_SEND, BOX_OPEN, {"create 7", "arrange 16 7"}},
        {GUI_EVENT_VIP_WINDOW, GAME_RUNNING, {}, NO_SEND, BOX_OPEN, {"create 9", "arrange 16 9"}},
        {GUI_EVENT_MINIMISE_INVENTORY,
         GAME_RUNNING,
         {},
         NO_SEND,
         BOX_OPEN,
         {"create 2", "delete 1", "arrange 32", "arrange 32"}},
        {GUI_EVENT_MAXIMISE_INVENTORY, GAME_RUNNING, {}, NO_SEND, BOX_OPEN, {}},
        // Abort: in the game it leaves the game, while connecting to a game
        // server it goes back to the character list, else it only disconnects.
        {GUI_EVENT_ABORT,
         GAME_RUNNING,
         {{MESSAGE_SELECT_CHARACTER, 300}},
         NO_SEND,
         BOX_CLOSED,
         LEAVE,
         ANY,
         OFFLINE},
        {GUI_EVENT_ABORT,
         CONNECTING_GAME,
         {{MESSAGE_WAIT_FOR_CHARACTERLIST, 20}, {MESSAGE_SELECT_CHARACTER, 300}},
         NO_SEND,
         BOX_CLOSED,
         {},
         ANY,
         OFFLINE},
        {GUI_EVENT_ABORT,
         CONNECTED_GAME,
         {{MESSAGE_WAIT_FOR_CHARACTERLIST, 20}, {MESSAGE_SELECT_CHARACTER, 300}},
         NO_SEND,
         BOX_CLOSED,
         {},
         ANY,
         OFFLINE},
        {GUI_EVENT_ABORT, CONNECTING_ADMIN, {}, NO_SEND, BOX_CLOSED, {}, ANY, OFFLINE},
        {GUI_EVENT_ABORT, CONNECTED_DEAD, {}, NO_SEND, BOX_CLOSED, {}, ANY, OFFLINE},
        {GUI_EVENT_STOP, GAME_RUNNING, {}, CCANCEL, BOX_OPEN, {}},
        {GUI_EVENT_COPY_LINK, GAME_RUNNING, {}, NO_SEND, BOX_CLOSED, {"copy link"}},
        {GUI_EVENT_QUEST_LOG, GAME_RUNNING, {{MESSAGE_QUEST_LOG, -1}}, CGETQUESTLOG, BOX_OPEN, {}},
        {GUI_EVENT_OPEN_PURSE, GAME_RUNNING, {}, CUSEOBJECT, BOX_OPEN, {}},
        {GUI_EVENT_PREMIUM, GAME_RUNNING, {{MESSAGE_PREMIUM_HIGHLIGHT, 0}}, NO_SEND, BOX_OPEN, {}},
        {GUI_EVENT_EXPORT, GAME_RUNNING, {{MESSAGE_EXPORT_DATA, 0}}, NO_SEND, BOX_CLOSED, {}},
        {GUI_EVENT_TOGGLE_FULLSCREEN, GAME_RUNNING, {}, NO_SEND, BOX_OPEN, {"view mode 2"}},
        {GUI_EVENT_BUGREPORT, GAME_RUNNING, {{MESSAGE_BUGREPORT, 0}}, NO_SEND, BOX_OPEN, {}},
        {GUI_EVENT_BUGREPORT, CONNECTED_GAME, {}, NO_SEND, BOX_OPEN, {}},
        {GUI_EVENT_LOGOUT, GAME_RUNNING, {}, CQUITGAME, BOX_CLOSED, {}, 0},
        {GUI_EVENT_LEAVE_GAME, GAME_RUNNING, {{MESSAGE_CONFIRM_LEAVE, 0}}, NO_SEND, BOX_OPEN, {}},
        {GUI_EVENT_CHARACTER_LIST, GAME_RUNNING, {{MESSAGE_SELECT_CHARACTER, 300}}, NO_SEND, BOX_OPEN, {}},
        {GUI_EVENT_ENTER_WORLD, CONNECTED_PENDING, {}, CENTERWORLD, BOX_CLOSED, {}},
        {GUI_EVENT_TOGGLE_MOUNT, GAME_RUNNING, {}, CMOUNT, BOX_OPEN, {}},
        {GUI_EVENT_RECONNECT, GAME_RUNNING, {{MESSAGE_RECONNECT, 0}}, NO_SEND, BOX_CLOSED, LEAVE, 1},
        {GUI_EVENT_HELP_MENU, GAME_RUNNING, {{MESSAGE_HELP, 0}}, NO_SEND, BOX_OPEN, {}},
        {GUI_EVENT_LENS_HELP, GAME_RUNNING, {{MESSAGE_LENS_HELP, 0}}, NO_SEND, BOX_CLOSED, {}},
        {GUI_EVENT_HELP_CHANNEL, GAME_RUNNING, {}, CJOINCHANNEL, BOX_OPEN, {}},
        // Ids outside the table change nothing, the action state included.
        {3, GAME_RUNNING, {}, NO_SEND, BOX_OPEN, {}},
        {45, GAME_RUNNING, {}, NO_SEND, BOX_OPEN, {}},
        {51, GAME_RUNNING, {}, NO_SEND, BOX_OPEN, {}},
        {GUI_EVENT_ENTER_GAME, GAME_RUNNING, {}, NO_SEND, BOX_OPEN, {}},
        {703, GAME_RUNNING, {}, NO_SEND, BOX_OPEN, {}},
    };
    for (const TEventCase& Case : Cases)
    {
        SCOPED_TRACE("event " + std::to_string(Case.Event) + " in state " + std::to_string(Case.State));
        // Each case gets the default game screen; the loop's end leaves it again.
        enterGame();
        BugReportsAllowed = true;
        // Set the other way round where the event must change it.
        ReloginPending = Case.Relogin == 0;
        ConnectionState = Case.State;
        ActionState = BOX_OPEN;
        // Something already waiting, so that the messages that empty the queue show it.
        MessageQueue.postMessage(MESSAGE_INFO, 0, 0);
        // Drains what entering the game sent, so the later check sees only the event's own
        // command.
        takeSent();

        main()->handleEvent(Case.Event);

        TPosted Posted = takePosted();
        // These events empty the queue, so the queued info is gone; ABORT while the game runs
        // expects only the character-list message with 300, while ABORT in CONNECTING_GAME keeps
        // the info ahead of its two messages.
        const bool Emptied = Case.Event == GUI_EVENT_ENTER_WORLD || Case.Event == GUI_EVENT_RECONNECT ||
                             (Case.Event == GUI_EVENT_ABORT && Case.State == GAME_RUNNING);
        TPosted Expected = Case.Posted;
        if (!Emptied)
        {
            // The export goes before what waits; everything else after it.
            if (Case.Event == GUI_EVENT_EXPORT)
                Expected.push_back({MESSAGE_INFO, 0});
            else
                Expected.insert(Expected.begin(), {MESSAGE_INFO, 0});
        }
        EXPECT_EQ(Posted, Expected);
        EXPECT_EQ(takeSent(), Case.Sent);
        EXPECT_EQ(ActionState, Case.ActionState);
        EXPECT_EQ(TakeLog(), Case.Log);
        if (Case.Relogin != ANY)
        {
            EXPECT_EQ(ReloginPending, Case.Relogin == 1);
        }
        if (Case.StateAfter != ANY)
        {
            EXPECT_EQ(ConnectionState, Case.StateAfter);
        }
        // Cases that stay in the game leave it here so the next enterGame starts from the title
        // screen; the log is cleared because leaving writes its own delete lines.
        if (main()->isInGame())
            main()->switchScreen(false);
        Log.clear();
    }
}

// The second round shows the toggle still works after a close: each second event removes the
// window and empties the column.
TEST_F(MainWindowEventsTest, WindowEventsToggleTheirWindow)
{
    enterGame();
    for (int Round = 0; Round < 2; ++Round)
    {
        main()->handleEvent(GUI_EVENT_SKILLS_WINDOW);
        EXPECT_EQ(Identifiers(column()), std::vector<int>{SKILLS_WINDOW});
        main()->handleEvent(GUI_EVENT_SKILLS_WINDOW);
        EXPECT_EQ(Identifiers(column()), std::vector<int>{});
    }
}

// A stored mode below 640x480 is raised to 640x480 with depth and refresh rate kept; a larger one
// is kept as stored.
TEST_F(MainWindowEventsTest, FullScreenToggleRaisesATooSmallModeTo640x480)
{
    const struct
    {
        TDisplayMode Stored;
        int ViewModeBefore;
        TDisplayMode After;
        TLog Log;
    } Cases[] = {
        {{320, 200, 16, 75}, WINDOWED_MODE, {640, 480, 16, 75}, {"view mode 2"}},
        {{800, 600, 32, 60}, FULLSCREEN_MODE, {800, 600, 32, 60}, {"view mode 1"}},
        {{0, 0, 0, 0}, WINDOWED_MODE, {0, 0, 0, 0}, {}},
    };
    for (const auto& Case : Cases)
    {
        FullscreenMode = Case.Stored;
        ViewMode = Case.ViewModeBefore;
        // Resetting the size before each toggle makes the width check see only this case's change.
        main()->setSize(1024, 768);
        main()->handleEvent(GUI_EVENT_TOGGLE_FULLSCREEN);
        EXPECT_EQ(FullscreenMode.Width, Case.After.Width);
        EXPECT_EQ(FullscreenMode.Height, Case.After.Height);
        EXPECT_EQ(FullscreenMode.BitsPerPixel, Case.After.BitsPerPixel);
        EXPECT_EQ(FullscreenMode.RefreshRate, Case.After.RefreshRate);
        EXPECT_EQ(TakeLog(), Case.Log);
        // Only the raised 320x200 case resizes the main window, to the new width of 640; the
        // others keep the 1024 set above.
        EXPECT_EQ(main()->getWidth(), Case.Stored.Width == 320 ? 640 : 1024);
    }
}

TEST_F(MainWindowEventsTest, BugReportsNeedThePermissionAndNoOpenBox)
{
    BugReportsAllowed = false;
    // Clearing the status buffer makes the expected text come from this event alone.
    StatusMessage[0] = 0;
    main()->handleEvent(GUI_EVENT_BUGREPORT);
    EXPECT_STREQ(StatusMessage, "You are not authorised to send bug reports.");

    enterGame();
    BugReportsAllowed = true;
    ConnectionState = GAME_RUNNING;
    // With permission and in the game, an open modal window still blocks the report, so nothing
    // may be posted.
    OpenModalWindow(new CGUIComposite);
    main()->handleEvent(GUI_EVENT_BUGREPORT);
    CloseAllModalWindows();
    EXPECT_EQ(takePosted(), TPosted{});
}

// Every title event, including OPTIONS meant for the game screen and the unknown 999, drops a
// CONNECTING_ADMIN attempt to OFFLINE and leaves the action state as it was.
TEST_F(MainWindowEventsTest, EveryTitleEventAbandonsAConnectionAttempt)
{
    const struct
    {
        int Event;
        TPosted Posted;
        TLog Log;
    } Cases[] = {
        {GUI_EVENT_EXIT, {}, {"exit"}},
        {GUI_EVENT_EXIT_UNSAVED, {}, {"exit"}},
        {GUI_EVENT_GET_PREMIUM, {{MESSAGE_OPEN_URL, ANY}}, {}},
        {GUI_EVENT_ENTER_GAME, {{MESSAGE_ENTER_GAME, 0}}, {}},
        {GUI_EVENT_INFO, {{MESSAGE_INFO, 0}}, {}},
        {GUI_EVENT_TITLE_OPTIONS, {{MESSAGE_OPTIONS, 0}}, {}},
        {GUI_EVENT_ACCESS_ACCOUNT, {}, {std::string("url ") + GetWebHost() + "/account/"}},
        {GUI_EVENT_OPTIONS, {}, {}},
        {999, {}, {}},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Event);
        ConnectionState = CONNECTING_ADMIN;
        ActionState = BOX_OPEN;
        main()->getTitleWindow()->handleEvent(Case.Event);
        EXPECT_EQ(ConnectionState, OFFLINE);
        EXPECT_EQ(ActionState, BOX_OPEN);
        TPosted Posted = takePosted();
        // The parameter of the URL message is replaced with ANY, so only that a URL is opened is
        // compared, not which one.
        for (auto& Entry : Posted)
            if (Entry.first == MESSAGE_OPEN_URL)
                Entry.second = ANY;
        EXPECT_EQ(Posted, Case.Posted);
        EXPECT_EQ(TakeLog(), Case.Log);
    }
}
} // namespace
