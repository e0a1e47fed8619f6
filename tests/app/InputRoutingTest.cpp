/*
 * Checks how mouse, key, wheel and close requests are routed according to the action state and the
 * open modal window. Send turns an event name into one handler call at fixed coordinates with the
 * Ctrl flag. The table-driven tests set ClassicControl and ActionState directly, empty the log,
 * send one event, and compare the logged calls and the resulting state. All of this is shared
 * global state: modal windows, the message queue, ClassicControl, ExitDialogBox and the lens help.
 * So each test puts back what it changed, such as ClassicControl at the end of the classic test
 * and CloseAllModalWindows after each modal case.
 */
#include "app/InputRouting.h"
#include "app/ControlState.h"
#include "app/InputObjects.h"
#include "foundation/Clock.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "gui/LensHelp.h"
#include "gui/Shortcuts.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "net/ConnectionState.h"
#include "render/Graphics.h"
#include "tests/app/ControlFixture.h"

namespace
{
enum TMouseEvent
{
    LEFT_DOWN,
    LEFT_DOUBLE,
    LEFT_UP,
    RIGHT_DOWN,
    RIGHT_UP,
};

// Every expected string prints these values, with FLAGS appearing as 1024. The Shift click of the
// classic control logs 512 in its place.
constexpr int X = 10;
constexpr int Y = 20;
constexpr int FLAGS = KEYFLAG_CTRL;

// RIGHT_DOWN passes no coordinates, so a right press can only change the action state and never
// reaches a window with a position.
void Send(TMouseEvent Event)
{
    switch (Event)
    {
    case LEFT_DOWN:
        HandleLeftButtonDown(X, Y, FLAGS);
        break;
    case LEFT_DOUBLE:
        HandleLeftDoubleClick(X, Y, FLAGS);
        break;
    case LEFT_UP:
        HandleLeftButtonUp(X, Y, FLAGS);
        break;
    case RIGHT_DOWN:
        HandleRightButtonDown();
        break;
    case RIGHT_UP:
        HandleRightButtonUp(X, Y, FLAGS);
        break;
    }
}

// One routing row. Expected is the complete log produced by the single event, and StateAfter is
// the action state it leaves.
struct TRouteCase
{
    bool Classic;
    int State;
    TMouseEvent Event;
    std::vector<std::string> Expected;
    int StateAfter;
};

class InputRouting : public CControlTest
{
};

// The mouse-button table of the action states without a modal window.
TEST_F(InputRouting, ButtonsByActionState)
{
    const std::string Down = "main.leftButtonDown(10,20,1024)";
    const std::string Double = "main.leftDoubleClick(10,20,1024)";
    const std::string Up = "main.leftButtonUp(10,20,1024)";
    const std::string ShiftUp = "main.leftButtonUp(10,20,512)";
    const std::string Right = "main.rightClick(10,20,1024)";
    // The rows show that a right press while the left is held, or the reverse, reaches BOTH only
    // with the classic control; otherwise the second press is ignored. Releases in NONE log
    // nothing. In the pick states a right release cancels the pick without a call.
    const TRouteCase Cases[] = {
        {false, ACTIONSTATE_NONE, LEFT_DOWN, {Down}, ACTIONSTATE_LEFT},
        {false, ACTIONSTATE_NONE, LEFT_DOUBLE, {Double}, ACTIONSTATE_LEFT},
        {false, ACTIONSTATE_NONE, LEFT_UP, {}, ACTIONSTATE_NONE},
        {false, ACTIONSTATE_NONE, RIGHT_DOWN, {}, ACTIONSTATE_RIGHT},
        {false, ACTIONSTATE_NONE, RIGHT_UP, {}, ACTIONSTATE_NONE},
        {false, ACTIONSTATE_LEFT, LEFT_UP, {Up}, ACTIONSTATE_NONE},
        {false, ACTIONSTATE_LEFT, RIGHT_DOWN, {}, ACTIONSTATE_LEFT},
        {true, ACTIONSTATE_LEFT, RIGHT_DOWN, {}, ACTIONSTATE_BOTH},
        {false, ACTIONSTATE_RIGHT, LEFT_DOWN, {}, ACTIONSTATE_RIGHT},
        {true, ACTIONSTATE_RIGHT, LEFT_DOWN, {}, ACTIONSTATE_BOTH},
        {true, ACTIONSTATE_RIGHT, LEFT_DOUBLE, {}, ACTIONSTATE_BOTH},
        {false, ACTIONSTATE_RIGHT, RIGHT_UP, {Right}, ACTIONSTATE_NONE},
        {true, ACTIONSTATE_BOTH, LEFT_UP, {}, ACTIONSTATE_BOTH_LEFT_UP},
        {true, ACTIONSTATE_BOTH, RIGHT_UP, {}, ACTIONSTATE_BOTH_RIGHT_UP},
        {true, ACTIONSTATE_BOTH_RIGHT_UP, LEFT_UP, {ShiftUp}, ACTIONSTATE_NONE},
        {true, ACTIONSTATE_BOTH_RIGHT_UP, RIGHT_UP, {}, ACTIONSTATE_BOTH_RIGHT_UP},
        {true, ACTIONSTATE_BOTH_LEFT_UP, RIGHT_UP, {ShiftUp}, ACTIONSTATE_NONE},
        {true, ACTIONSTATE_BOTH_LEFT_UP, LEFT_UP, {}, ACTIONSTATE_BOTH_LEFT_UP},
        {false, ACTIONSTATE_DRAG, LEFT_UP, {Up}, ACTIONSTATE_NONE},
        {false, ACTIONSTATE_DRAG, RIGHT_UP, {}, ACTIONSTATE_DRAG},
        {false, ACTIONSTATE_USE_WITH, LEFT_UP, {Up}, ACTIONSTATE_NONE},
        {false, ACTIONSTATE_USE_WITH, RIGHT_UP, {}, ACTIONSTATE_NONE},
        {false, ACTIONSTATE_PICK_INVENTORY, LEFT_UP, {Up}, ACTIONSTATE_NONE},
        {false, ACTIONSTATE_PICK_INVENTORY, RIGHT_UP, {}, ACTIONSTATE_NONE},
        {false, ACTIONSTATE_TRADE_WITH, LEFT_UP, {Up}, ACTIONSTATE_NONE},
        {false, ACTIONSTATE_TRADE_WITH, RIGHT_UP, {}, ACTIONSTATE_NONE},
        {false, ACTIONSTATE_TRADE_WITH, LEFT_DOWN, {}, ACTIONSTATE_TRADE_WITH},
        {false, ACTIONSTATE_LENS_HELP, LEFT_UP, {}, ACTIONSTATE_NONE},
        {false, ACTIONSTATE_LENS_HELP, RIGHT_UP, {}, ACTIONSTATE_NONE},
        {false, ACTIONSTATE_LENS_HELP, RIGHT_DOWN, {}, ACTIONSTATE_LENS_HELP},
    };
    for (const TRouteCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "state " << Case.State << " event " << Case.Event << " classic " << Case.Classic);
        ClassicControl = Case.Classic;
        ActionState = Case.State;
        // The log is emptied after setting the state, so the comparison covers only the calls made
        // by this one event.
        takeLog();
        Send(Case.Event);
        EXPECT_EQ(takeLog(), Case.Expected);
        EXPECT_EQ(GetActionState(), Case.StateAfter);
    }
}

// With the classic control both buttons give exactly one Shift click, on the
// second release, whichever comes first.
TEST_F(InputRouting, ClassicBothButtonClick)
{
    ClassicControl = true;
    for (TMouseEvent FirstUp : {LEFT_UP, RIGHT_UP})
    {
        takeLog();
        // Trace for a left release first: the press logs leftButtonDown and gives LEFT. The right
        // press gives BOTH, the left release gives BOTH_LEFT_UP, and the right release logs
        // leftButtonUp with 512 and returns to NONE.
        Send(LEFT_DOWN);
        Send(RIGHT_DOWN);
        Send(FirstUp);
        Send(FirstUp == LEFT_UP ? RIGHT_UP : LEFT_UP);
        EXPECT_EQ(takeLog(), (std::vector<std::string>{"main.leftButtonDown(10,20,1024)",
                                                       "main.leftButtonUp(10,20,512)"}));
        EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    }
    ClassicControl = false;
    // Without the classic control the right press is dropped, so the left release is a plain Ctrl
    // release.
    Send(LEFT_DOWN);
    Send(RIGHT_DOWN);
    Send(LEFT_UP);
    EXPECT_EQ(takeLog(),
              (std::vector<std::string>{"main.leftButtonDown(10,20,1024)", "main.leftButtonUp(10,20,1024)"}));
}

// One modal row. Closed means the window was deleted and console input was activated again.
struct TModalCase
{
    int State;
    TMouseEvent Event;
    // The state the modal window's handler leaves behind (-1: unchanged).
    int HandlerSets;
    std::string Expected;
    bool Closed;
};

// Input in the dialog and menu states goes to the modal window in its own
// coordinates; it closes when its handler has ended it.
TEST_F(InputRouting, ModalWindowGetsInputAndClosesWhenDone)
{
    // The logged coordinates 7,15 are 10-3 and 20-5, which is the mouse position minus the window
    // offset (3,5). A press never closes the window. A release closes it once its handler leaves
    // NONE or a pick state. A double click closes it for USE_WITH but not for PICK_INVENTORY. A
    // right click closes it for NONE but not for USE_WITH.
    const TModalCase Cases[] = {
        {ACTIONSTATE_DIALOG, LEFT_DOWN, -1, "modal.leftButtonDown(7,15,1024)", false},
        {ACTIONSTATE_DIALOG, LEFT_DOWN, ACTIONSTATE_NONE, "modal.leftButtonDown(7,15,1024)", false},
        {ACTIONSTATE_DIALOG, LEFT_UP, -1, "modal.leftButtonUp(7,15,1024)", false},
        {ACTIONSTATE_DIALOG, LEFT_UP, ACTIONSTATE_NONE, "modal.leftButtonUp(7,15,1024)", true},
        {ACTIONSTATE_DIALOG, LEFT_UP, ACTIONSTATE_PICK_INVENTORY, "modal.leftButtonUp(7,15,1024)", true},
        {ACTIONSTATE_CONTEXT_MENU, LEFT_UP, ACTIONSTATE_USE_WITH, "modal.leftButtonUp(7,15,1024)", true},
        {ACTIONSTATE_CONTEXT_MENU, LEFT_UP, ACTIONSTATE_TRADE_WITH, "modal.leftButtonUp(7,15,1024)", true},
        {ACTIONSTATE_DIALOG, LEFT_DOUBLE, ACTIONSTATE_PICK_INVENTORY, "modal.leftDoubleClick(7,15,1024)",
         false},
        {ACTIONSTATE_DIALOG, LEFT_DOUBLE, ACTIONSTATE_USE_WITH, "modal.leftDoubleClick(7,15,1024)", true},
        {ACTIONSTATE_CONTEXT_MENU, RIGHT_UP, ACTIONSTATE_NONE, "modal.rightClick(7,15,1024)", true},
        {ACTIONSTATE_CONTEXT_MENU, RIGHT_UP, ACTIONSTATE_USE_WITH, "modal.rightClick(7,15,1024)", false},
        {ACTIONSTATE_DIALOG, RIGHT_DOWN, ACTIONSTATE_NONE, "", false},
    };
    for (const TModalCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << "state " << Case.State << " event " << Case.Event);
        auto* Modal = new CFakeWindow(Log, "modal", 50, 50);
        Modal->setOffset(3, 5);
        if (Case.HandlerSets >= 0)
            Modal->After = [State = Case.HandlerSets] { SetActionState(State); };
        OpenModalWindow(Modal);
        ActionState = Case.State;
        // Resetting the counter per case makes the deletion count belong to this event alone.
        CFakeWindow::Deleted = 0;
        takeLog();
        Send(Case.Event);
        std::vector<std::string> Expected;
        if (!Case.Expected.empty())
            Expected.push_back(Case.Expected);
        // Closing logs the console activation after the window's own call, which is why it is
        // appended second.
        if (Case.Closed)
            Expected.push_back("ActivateConsoleInput(1)");
        EXPECT_EQ(takeLog(), Expected);
        EXPECT_EQ(GetModalWindow() == nullptr, Case.Closed);
        EXPECT_EQ(CFakeWindow::Deleted, Case.Closed ? 1 : 0);
        // Removes any window left open so the next case starts with none.
        CloseAllModalWindows();
    }
}

// With TickCounter at 42, a left press arms repeat code 6 starting at tick 42 and drops the
// tooltip. A move during the press stamps the hover start, and the release zeroes all three
// counters.
TEST_F(InputRouting, LeftButtonRepeatCountersAndTooltip)
{
    TickCounter = 42;
    SetTooltipText("tip");
    Send(LEFT_DOWN);
    EXPECT_EQ(RepeatCode, 6);
    EXPECT_EQ(RepeatStartTick, 42);
    EXPECT_EQ(TooltipText, nullptr);
    HandleMouseMove(11, 21);
    EXPECT_EQ(HoverStartTick, 42);
    Send(LEFT_UP);
    EXPECT_EQ(RepeatCode, 0);
    EXPECT_EQ(RepeatStartTick, 0);
    EXPECT_EQ(HoverStartTick, 0);
}

TEST_F(InputRouting, ReleaseWithoutStateEndsTheRootCapture)
{
    // Even with Main holding the capture, a release in NONE still reaches Main and ends that
    // capture. The hold is undone afterwards.
    Main->holdCapture(true);
    Send(LEFT_UP);
    EXPECT_EQ(takeLog(), std::vector<std::string>{"main.leftButtonUp(10,20,1024)"});
    EXPECT_EQ(Main->getCapture(), nullptr);
    Main->holdCapture(false);
}

// A press on something movable starts a drag once the mouse is more than
// three pixels away.
TEST_F(InputRouting, DragStartsBeyondThreePixels)
{
    // The hook runs inside Main's handlers and offers a dragged object only while the state is
    // still NONE.
    Main->After = []
    {
        if (GetActionState() == ACTIONSTATE_NONE)
        {
            TObject Object;
            InitObject(Object, 1, 100);
            SetDraggedObject(Object, 1, 100, 100, 7);
        }
    };
    Send(LEFT_DOWN);
    // A move of 3 pixels in both x and y keeps LEFT, while 4 pixels in x alone starts the drag.
    // The distance is therefore checked per axis, not along the diagonal.
    HandleMouseMove(X + 3, Y + 3);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_LEFT);
    HandleMouseMove(X + 4, Y);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_DRAG);
    EXPECT_EQ(GetCursorKind(), CURSOR_DRAG);
}

// With no modal window a key goes to Main. With a dialog open, key 27 goes to the modal window,
// whose handler ends the dialog, so the window closes and LastKey records 27.
TEST_F(InputRouting, KeysGoToModalThenShortcutsThenMain)
{
    HandleKey('a');
    EXPECT_EQ(takeLog(), std::vector<std::string>{"main.keyPress(97)"});
    auto* Modal = new CFakeWindow(Log, "modal", 50, 50);
    Modal->After = [] { SetActionState(ACTIONSTATE_NONE); };
    OpenModalWindow(Modal);
    ActionState = ACTIONSTATE_DIALOG;
    HandleKey(27);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"modal.keyPress(27)", "ActivateConsoleInput(1)"}));
    EXPECT_EQ(GetModalWindow(), nullptr);
    EXPECT_EQ(LastKey, 27);
}

// Alt+F8 toggles the frame-rate line and nothing else; any other key ends
// the lens help; the wheel does not.
TEST_F(InputRouting, FramerateKeyAndLensHelp)
{
    // Alt+F8 only flips ShowFramerate; the lens help and the tooltip both survive it. The wheel
    // logs nothing and leaves the lens help on, while 'x' ends it. The second Alt+F8 turns the
    // frame-rate line off again.
    ActionState = ACTIONSTATE_LENS_HELP;
    SetTooltipText("tip");
    HandleKey(KEYFLAG_ALT | KEY_F8);
    EXPECT_TRUE(ShowFramerate);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_LENS_HELP);
    EXPECT_NE(TooltipText, nullptr);
    HandleMouseWheel(X, Y, 1);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_LENS_HELP);
    EXPECT_TRUE(takeLog().empty());
    HandleKey('x');
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    HandleKey(KEYFLAG_ALT | KEY_F8);
    EXPECT_FALSE(ShowFramerate);
}

// Each mouse move in lens help asks the element under the mouse for its help
// id and rebuilds the pop-up only when the id changed.
TEST_F(InputRouting, LensHelpPopupFollowsTheHelpId)
{
    InitSkins();
    InitSkinProperties();
    // The pop-up lays its text out in the fonts of the generated picture file.
    LoadPictureFile((std::string(NEMRA_BINARY_DIR) + "/data/Nemra.pic").c_str());
    // The memory cache may already exist from an earlier test, so it is reset rather than created
    // a second time.
    if (MemoryCacheSize == 0)
        InitMemoryCache();
    else
        ResetMemoryCache();
    InitFonts();
    int NextId = 1;
    // Each move makes Main report NextId as the help id under the mouse. The id is set only when
    // it differs from the current LensHelpID.
    Main->After = [&NextId]
    {
        if (LensHelpID != NextId)
            SetLensHelpID(NextId);
    };
    ActionState = ACTIONSTATE_LENS_HELP;
    LensHelpID = 0;
    HandleMouseMove(X, Y);
    ASSERT_NE(dynamic_cast<CLenshelpWindow*>(GetModalWindow()), nullptr);
    const TModalWindowId First = GetModalWindowId();
    // The same id keeps the same pop-up window. A new id replaces the pop-up, and id 0 removes it
    // while the lens help stays on.
    HandleMouseMove(X + 1, Y);
    EXPECT_EQ(GetModalWindowId(), First);
    NextId = 2;
    HandleMouseMove(X + 2, Y);
    EXPECT_NE(dynamic_cast<CLenshelpWindow*>(GetModalWindow()), nullptr);
    NextId = 0;
    HandleMouseMove(X + 3, Y);
    EXPECT_EQ(GetModalWindow(), nullptr);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_LENS_HELP);
    NextId = 1;
    HandleMouseMove(X + 4, Y);
    ASSERT_NE(GetModalWindow(), nullptr);
    // A release ends the lens help and closes the pop-up it brought along.
    Send(LEFT_UP);
    EXPECT_EQ(GetModalWindow(), nullptr);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    // Frees the fonts and the picture file loaded above, since they are loaded again by any later
    // test that needs them.
    ExitFonts();
    FreePictureFile();
}

TEST_F(InputRouting, CloseRequest)
{
    // Offline, a close request is granted at once. In the game it queues exactly one exit dialog
    // and refuses, even when asked twice. With a window open nothing is queued, and the request
    // becomes due once that window closes.
    EXPECT_TRUE(HandleCloseRequest());
    ConnectionState = GAME_RUNNING;
    EXPECT_FALSE(HandleCloseRequest());
    ASSERT_FALSE(MessageQueue.isEmpty());
    EXPECT_EQ(MessageQueue.peekMessage()->Type, MESSAGE_EXIT_DIALOG);
    // A second request before the next frame: still one warning.
    EXPECT_FALSE(HandleCloseRequest());
    EXPECT_EQ(MessageQueue.m_Queue.size(), 1u);
    MessageQueue.clearMessages();
    OpenModalWindow(new CFakeWindow(Log, "modal", 10, 10));
    EXPECT_FALSE(HandleCloseRequest());
    EXPECT_TRUE(MessageQueue.isEmpty());
    CloseModalWindow();
    EXPECT_TRUE(TakeDueCloseRequest());
}

// A close request while the player has another dialog open in the game is
// kept, not dropped: it is due once no dialog is open, and then asks. One
// made while the exit dialog itself is open has its answer coming.
TEST_F(InputRouting, CloseRequestWithADialogOpenIsKeptUntilItCloses)
{
    ConnectionState = GAME_RUNNING;
    EXPECT_FALSE(TakeDueCloseRequest());
    OpenModalWindow(new CFakeWindow(Log, "options", 10, 10));
    EXPECT_FALSE(HandleCloseRequest());
    EXPECT_TRUE(MessageQueue.isEmpty());
    EXPECT_FALSE(TakeDueCloseRequest());
    CloseModalWindow();
    EXPECT_TRUE(TakeDueCloseRequest());
    // Taking the due request consumes it, so a second take finds nothing.
    EXPECT_FALSE(TakeDueCloseRequest());

    // The frame asks again: now the exit dialog is queued.
    EXPECT_FALSE(HandleCloseRequest());
    ASSERT_FALSE(MessageQueue.isEmpty());
    EXPECT_EQ(MessageQueue.peekMessage()->Type, MESSAGE_EXIT_DIALOG);
    MessageQueue.clearMessages();

    // While the exit dialog itself is open, a new request is not kept, because the dialog's answer
    // is already coming.
    ExitDialogBox = OpenModalWindow(new CFakeWindow(Log, "exit", 10, 10));
    EXPECT_FALSE(HandleCloseRequest());
    CloseModalWindow();
    EXPECT_FALSE(TakeDueCloseRequest());
    ExitDialogBox = 0;

    // Out of the game the window closes at once; nothing stays kept.
    OpenModalWindow(new CFakeWindow(Log, "text", 10, 10));
    // The request kept in the game is cleared by the offline request that is granted, so nothing
    // is due after the window closes.
    EXPECT_FALSE(HandleCloseRequest());
    ConnectionState = OFFLINE;
    EXPECT_TRUE(HandleCloseRequest());
    CloseModalWindow();
    EXPECT_FALSE(TakeDueCloseRequest());
}

TEST_F(InputRouting, MissingModalWindowIsAnAssertion)
{
    // DIALOG with no modal window open is an inconsistent state, and both the move and the wheel
    // handlers throw TMyException on it.
    ActionState = ACTIONSTATE_DIALOG;
    EXPECT_THROW(HandleMouseMove(X, Y), TMyException);
    EXPECT_THROW(HandleMouseWheel(X, Y, 1), TMyException);
}
} // namespace
