/*
 * Routes every frame-window input event by the action state. Presses, releases, moves and wheel
 * steps go to the main window, or to the open modal window in coordinates shifted by its offset,
 * or they end drag, pick, lens-help and combined-click modes. The window handlers may change the
 * action state, so the modal branches read the state again afterwards and close the modal window
 * when it ended in a closing state. Every mouse call ends by clearing the tooltip and setting or
 * clearing the hover tick. In the game, a close request becomes a queued exit dialog, or it is
 * held in CloseRequestKept until TakeDueCloseRequest hands it back.
 */
#include "app/InputRouting.h"

#include "app/ControlState.h"
#include "app/InputObjects.h"
#include "foundation/Clock.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "gui/GUI.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "gui/Shortcuts.h"
#include "net/ConnectionState.h"

#include <algorithm>

namespace
{
// Alt+F8 toggles the frame-rate display in HandleKey before any state or window sees the key.
constexpr int KEY_TOGGLE_FRAMERATE = KEYFLAG_ALT | KEY_F8;

CGUIComponent& Modal()
{
    // Callers reach this only in the dialog or context-menu states, where a modal window must
    // exist; otherwise the assertion reports the action state.
    ASSERT1(GetModalWindow()!=NULL, GetActionState());
    return *GetModalWindow();
}

int RelativeX(int X)
{
    // Modal windows take coordinates relative to their own offset: with the window at offset 100,
    // a click at X 130 reaches it as 30.
    return X - GetModalWindow()->getOffsetX();
}

int RelativeY(int Y)
{
    return Y - GetModalWindow()->getOffsetY();
}

bool InModalState()
{
    int State = GetActionState();
    return State == ACTIONSTATE_DIALOG || State == ACTIONSTATE_CONTEXT_MENU;
}

// Closes the modal window when its handler left one of the given states.
void CloseWhenStateIn(std::initializer_list<int> States)
{
    int State = GetActionState();
    for (int Closing : States)
    {
        if (State == Closing)
        {
            CloseModalWindow();
            return;
        }
    }
}

// Every mouse call ends like this: no tooltip, and the hover counts from a
// move only.
void EndMouseCall(bool Move)
{
    SetTooltipText(nullptr);
    HoverStartTick = Move ? TickCounter : 0;
}

void StartRepeat()
{
    // Left presses arm the repeat with this code and the press tick; HandleLeftButtonUp clears
    // both.
    RepeatCode = 6;
    RepeatStartTick = TickCounter;
}

void EndLensHelp()
{
    // Dropping the modal window removes the pop-up that LensHelpStep placed there, and the state
    // returns to none.
    ReplaceModalWindow(nullptr);
    SetActionState(ACTIONSTATE_NONE);
}

// The main window's answer to a left release that ends a pick, a drop or a
// combined click.
void ReleaseOnMain(int X, int Y, int Flags)
{
    if (CGUIComposite* Main = GetMainWindow())
        Main->leftButtonUp(X, Y, Flags);
    // The state returns to none even without a main window, so a release never leaves a pick, drop
    // or combined mode behind.
    SetActionState(ACTIONSTATE_NONE);
}
} // namespace

void HandleMouseMove(int X, int Y)
{
    try
    {
        MouseX = X;
        MouseY = Y;
        // The cursor kind is reset to the arrow on every move, before any window sees the move, so
        // a kind set on an earlier move does not linger.
        CursorKind = CURSOR_ARROW;
        CGUIComposite* Main = GetMainWindow();
        switch (GetActionState())
        {
        case ACTIONSTATE_LEFT:
            // The drag check runs before the main window gets the move, so a drag started by a
            // move of more than 3 pixels is already in place when the move is delivered.
            CheckDragStart(X, Y);
            if (Main != nullptr)
                Main->mouseMove(X, Y);
            break;
        case ACTIONSTATE_LENS_HELP:
            // In lens help no window gets the move; it only updates the help pop-up.
            LensHelpStep(X, Y);
            break;
        case ACTIONSTATE_DIALOG:
        case ACTIONSTATE_CONTEXT_MENU:
            Modal().mouseMove(RelativeX(X), RelativeY(Y));
            break;
        default:
            if (Main != nullptr)
                Main->mouseMove(X, Y);
            break;
        }
        EndMouseCall(true);
    }
    CATCH_WRAP1(GetActionState());
}

namespace
{
// A left press or double click: both start a press on the main window, make
// a held right button a combined click and go to the modal window.
void LeftPress(int X, int Y, int Flags, bool Double)
{
    switch (GetActionState())
    {
    case ACTIONSTATE_NONE:
        // The press point is taken and the dragged object emptied before the main window's handler
        // runs, so the component under the mouse can name a new one.
        SetDragStart(X, Y);
        if (CGUIComposite* Main = GetMainWindow())
        {
            if (Double)
                Main->leftDoubleClick(X, Y, Flags);
            else
                Main->leftButtonDown(X, Y, Flags);
        }
        // The state becomes LEFT after the handler, whatever the handler did, and it stays until
        // the release.
        SetActionState(ACTIONSTATE_LEFT);
        break;
    case ACTIONSTATE_RIGHT:
        // With classic control, a left press while the right button is held starts a combined
        // click; the first release moves to BOTH_LEFT_UP or BOTH_RIGHT_UP, and the other release
        // ends it.
        if (ClassicControl)
            SetActionState(ACTIONSTATE_BOTH);
        break;
    case ACTIONSTATE_DIALOG:
    case ACTIONSTATE_CONTEXT_MENU:
        if (Double)
        {
            Modal().leftDoubleClick(RelativeX(X), RelativeY(Y), Flags);
            // A double click may finish the dialog or start a use or trade; the modal window is
            // then closed while the new state stays.
            CloseWhenStateIn({ACTIONSTATE_NONE, ACTIONSTATE_USE_WITH, ACTIONSTATE_TRADE_WITH});
        }
        else
        {
            Modal().leftButtonDown(RelativeX(X), RelativeY(Y), Flags);
        }
        break;
    default:
        break;
    }
    // Every left press arms the repeat, whatever state it met.
    StartRepeat();
    EndMouseCall(false);
}
} // namespace

void HandleLeftButtonDown(int X, int Y, int Flags)
{
    try
    {
        LeftPress(X, Y, Flags, false);
    }
    CATCH_WRAP2(X, Y);
}

void HandleLeftDoubleClick(int X, int Y, int Flags)
{
    try
    {
        LeftPress(X, Y, Flags, true);
    }
    CATCH_WRAP2(X, Y);
}

void HandleLeftButtonUp(int X, int Y, int Flags)
{
    try
    {
        CGUIComposite* Main = GetMainWindow();
        switch (GetActionState())
        {
        case ACTIONSTATE_NONE:
            // With no action state, a component may still hold the capture: it gets the release
            // and then loses the capture.
            if (Main != nullptr && Main->getCapture() != nullptr)
            {
                Main->leftButtonUp(X, Y, Flags);
                Main->cancelCapture();
            }
            break;
        case ACTIONSTATE_LEFT:
        case ACTIONSTATE_DRAG:
        case ACTIONSTATE_USE_WITH:
        case ACTIONSTATE_PICK_INVENTORY:
        case ACTIONSTATE_TRADE_WITH:
            ReleaseOnMain(X, Y, Flags);
            break;
        case ACTIONSTATE_BOTH:
            // First release of a combined click; it waits for the right release.
            SetActionState(ACTIONSTATE_BOTH_LEFT_UP);
            break;
        case ACTIONSTATE_BOTH_RIGHT_UP:
            // Example: right down, left down (BOTH), right up (BOTH_RIGHT_UP), then left up here.
            // The main window gets one left release carrying only the Shift flag, whatever keys
            // are held, and the state returns to none.
            ReleaseOnMain(X, Y, KEYFLAG_SHIFT);
            break;
        case ACTIONSTATE_LENS_HELP:
            EndLensHelp();
            break;
        case ACTIONSTATE_DIALOG:
        case ACTIONSTATE_CONTEXT_MENU:
            Modal().leftButtonUp(RelativeX(X), RelativeY(Y), Flags);
            // Unlike a double click, a release also closes the window when it started an inventory
            // pick.
            CloseWhenStateIn(
                {ACTIONSTATE_NONE, ACTIONSTATE_USE_WITH, ACTIONSTATE_PICK_INVENTORY, ACTIONSTATE_TRADE_WITH});
            break;
        default:
            break;
        }
        RepeatCode = 0;
        RepeatStartTick = 0;
        EndMouseCall(false);
    }
    CATCH_WRAP2(X, Y);
}

void HandleRightButtonDown()
{
    try
    {
        switch (GetActionState())
        {
        case ACTIONSTATE_NONE:
            // A right press only sets the state; the right click itself is delivered on release.
            SetActionState(ACTIONSTATE_RIGHT);
            break;
        case ACTIONSTATE_LEFT:
            if (ClassicControl)
                SetActionState(ACTIONSTATE_BOTH);
            break;
        default:
            break;
        }
        EndMouseCall(false);
    }
    CATCH_WRAP();
}

void HandleRightButtonUp(int X, int Y, int Flags)
{
    try
    {
        CGUIComposite* Main = GetMainWindow();
        switch (GetActionState())
        {
        case ACTIONSTATE_NONE:
            if (Main != nullptr && Main->getCapture() != nullptr)
                Main->cancelCapture();
            break;
        case ACTIONSTATE_RIGHT:
            if (Main != nullptr)
                Main->rightClick(X, Y, Flags);
            SetActionState(ACTIONSTATE_NONE);
            break;
        case ACTIONSTATE_BOTH:
            SetActionState(ACTIONSTATE_BOTH_RIGHT_UP);
            break;
        case ACTIONSTATE_BOTH_LEFT_UP:
            // The mirror of the left-release case: the right button was released last, and the
            // main window still gets a Shift-flagged left release.
            ReleaseOnMain(X, Y, KEYFLAG_SHIFT);
            break;
        case ACTIONSTATE_USE_WITH:
        case ACTIONSTATE_PICK_INVENTORY:
        case ACTIONSTATE_TRADE_WITH:
            // A right release cancels a use, pick or trade without calling the main window.
            SetActionState(ACTIONSTATE_NONE);
            break;
        case ACTIONSTATE_LENS_HELP:
            EndLensHelp();
            break;
        case ACTIONSTATE_DIALOG:
        case ACTIONSTATE_CONTEXT_MENU:
            Modal().rightClick(RelativeX(X), RelativeY(Y), Flags);
            CloseWhenStateIn({ACTIONSTATE_NONE});
            break;
        default:
            break;
        }
        EndMouseCall(false);
    }
    CATCH_WRAP2(X, Y);
}

void HandleMouseWheel(int X, int Y, int Code)
{
    try
    {
        // During lens help the wheel reaches no window.
        if (GetActionState() != ACTIONSTATE_LENS_HELP)
        {
            if (InModalState())
                Modal().mouseWheel(RelativeX(X), RelativeY(Y), Code);
            else if (CGUIComposite* Main = GetMainWindow())
                Main->mouseWheel(X, Y, Code);
        }
        EndMouseCall(false);
    }
    CATCH_WRAP2(X, Y);
}

void HandleKey(int Key)
{
    try
    {
        // The repeat stopwatch restarts on every key; KeyRepeated tells the handlers whether this
        // code equals the previous one, as with a held arrow key repeated by the message pass.
        KeyRepeatStopwatch().start();
        KeyRepeated = Key == LastKey;
        LastKey = Key;
        if (Key == KEY_TOGGLE_FRAMERATE)
        {
            ShowFramerate = !ShowFramerate;
            return;
        }
        // Any key ends lens help: with the state at none, the pop-up, which is the modal window,
        // receives the key and is then closed just below.
        if (GetActionState() == ACTIONSTATE_LENS_HELP)
            SetActionState(ACTIONSTATE_NONE);
        if (GetModalWindow() != nullptr)
        {
            GetModalWindow()->keyPress(Key);
            if (GetActionState() == ACTIONSTATE_NONE)
                CloseModalWindow();
        }
        else if (!DispatchShortcut(Key))
        {
            // Shortcuts go first; only a key that no shortcut takes reaches the main window.
            if (CGUIComposite* Main = GetMainWindow())
                Main->keyPress(Key);
        }
        EndMouseCall(false);
    }
    catch (...)
    {
        // A key typed into a dialog may be a character of the password: the
        // report leaves it out.
        if (GetModalWindow() != nullptr)
            RethrowWrapped(__FILE__, __LINE__);
        RethrowWrapped(__FILE__, __LINE__, "Key", Key);
    }
}

namespace
{
// A close request that came while a dialog was open in the game.
bool CloseRequestKept = false;
} // namespace

bool HandleCloseRequest()
{
    CloseRequestKept = false;
    // Outside a running game the window may close at once.
    if (ConnectionState != GAME_RUNNING)
        return true;
    // The player may be writing into the open dialog: it stays, and the
    // question comes once it is closed, rather than the request being lost.
    if (GetModalWindow() != nullptr)
    {
        // When the open dialog is the exit dialog itself, the request is dropped, since that
        // dialog already asks; any other dialog keeps the request for later.
        CloseRequestKept = GetModalWindowId() != ExitDialogBox;
        return false;
    }
    // A second request before the next frame finds the warning still queued:
    // the player gets one box.
    const bool Queued = std::any_of(MessageQueue.m_Queue.begin(), MessageQueue.m_Queue.end(),
                                    [](const TQueuedMessage* Message) { return Message->Type == MESSAGE_EXIT_DIALOG; });
    if (!Queued)
        MessageQueue.postMessage(MESSAGE_EXIT_DIALOG, 0, 0);
    return false;
}

bool TakeDueCloseRequest()
{
    // The kept request is handed back once, when no modal window is open; the idle pass then
    // closes again, which posts the exit dialog.
    if (!CloseRequestKept || GetModalWindow() != nullptr)
        return false;
    CloseRequestKept = false;
    return true;
}

void OnLinkWarning()
{
    // Any mouse mode is ended before the confirmation is queued.
    SetActionState(ACTIONSTATE_NONE);
    MessageQueue.postMessage(MESSAGE_CONFIRM_LINK_COPY, 0, 0);
}
