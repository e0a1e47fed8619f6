/*
 * Implements the frame's input interface: it tracks modifiers and held buttons, and turns key
 * codes, characters, button events and wheel deltas into the input-routing calls. It also keeps
 * the window's placement. The frame owns the cursor set and, when StartControl is set, the control
 * layer's start and end; the global MainFrame points at it for the free hooks. Every close runs
 * through close(): first HandleCloseRequest unless ForcedClose is set, then the save question,
 * then destroyWindow. The exit hooks only set flags, which idle() turns into that close on the
 * next loop pass.
 */
#include "app/MainFrame.h"

#include "app/Application.h"
#include "app/Control.h"
#include "app/InputObjects.h"
#include "app/ControlState.h"
#include "app/DialogServices.h"
#include "app/FrameDrawing.h"
#include "app/FrameTimer.h"
#include "app/InputRouting.h"
#include "app/ScreenServices.h"
#include "app/ServiceCall.h"
#include "app/WebPageNotice.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "gui/DeferredDelete.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "gui/ModalDialog.h"
#include "net/Network.h"
#include "platform/Clock.h"
#include "platform/OpenURL.h"
#include "render/Surface.h"
#include "world/Creatures.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

CMainFrame* MainFrame = nullptr;
bool ForcedClose = false;
// Each press handler runs only while its button is up and each release only while it is down, so
// duplicate events are ignored.
bool LeftButtonHeld = false;
bool RightButtonHeld = false;
int WheelRemainder = 0;
int LastCursorX = 0;
int LastCursorY = 0;
int ShownCursorKind = CURSOR_ARROW;

namespace
{
// The client area is kept at 550 by 450 or more; resized enlarges a smaller one.
constexpr int MINIMUM_CLIENT_WIDTH = 550;
constexpr int MINIMUM_CLIENT_HEIGHT = 450;
constexpr int FIRST_CLIENT_WIDTH = 600;
constexpr int FIRST_CLIENT_HEIGHT = 450;

// A close asked for by a hook runs at the next loop pass, not inside the
// message or key handler that asked for it.
bool ClosePosted = false;

bool IsModifier(int Code) { return Code == KEYFLAG_SHIFT || Code == KEYFLAG_CTRL || Code == KEYFLAG_ALT; }
} // namespace

CMainFrame::CMainFrame(bool Gamemaster, bool StartControl) : OwnsControl(StartControl)
{
    // The pointer is set before the control layer starts and cleared again if start-up throws, so
    // it never names a frame whose constructor failed.
    MainFrame = this;
    KeyFlags = 0;
    std::fill(std::begin(LastPacketBytes), std::end(LastPacketBytes), 0);
    // The -1 place fails the check in create, so unless a saved placement replaces it first, the
    // window is centred.
    WindowedMode = TWindowedMode{-1, -1, 0, 0, false};
    try
    {
        if (OwnsControl)
            ControlInit(Gamemaster);
    }
    catch (...)
    {
        MainFrame = nullptr;
        throw;
    }
    ViewMode = WINDOWED_MODE;
}

CMainFrame::~CMainFrame()
{
    if (OwnsControl)
        ControlExit();
    // The hooks are emptied so that no later call reaches a frame that is gone.
    FrameHooks = TFrameHooks{};
    if (MainFrame == this)
        MainFrame = nullptr;
}

void CMainFrame::create(Platform::TWindowHost& Host)
{
    try
    {
        Window = &Host;
        // The pointers need the window system, which the window has started.
        Cursors = std::make_unique<Platform::TCursorSet>();
        Host.setMinimumClientSize(MINIMUM_CLIENT_WIDTH, MINIMUM_CLIENT_HEIGHT);
        int Width = 0, Height = 0;
        Host.getClientSize(Width, Height);
        SERVICE(ScreenServices, CreateMainWindow)(Width, Height);
        ControlSetFrame(&Host, TFrameHooks{ExitHook, ExitForUpdateHook, SetViewModeHook, OpenURLHook});
        const Platform::TVideoMode Screen = Host.getDesktopMode();
        const TWindowedMode& Saved = WindowedMode;
        // A saved placement is used only when it lies wholly on the desktop: with x 1800 and width
        // 600 on a screen 1920 wide, 2400 exceeds 1920 and the window is centred.
        if (Saved.x >= 0 && Saved.y >= 0 && Saved.Width > 0 && Saved.Height > 0 &&
            Saved.x + Saved.Width <= Screen.Width && Saved.y + Saved.Height <= Screen.Height)
            Host.setPlacement(Platform::TWindowPlacement{Saved.x, Saved.y, Saved.Width, Saved.Height, false});
        else
            centreWindow();
    }
    CATCH_WRAP();
}

void CMainFrame::centreWindow()
{
    // The placement holds the client area's size; the frame counts for the centre.
    int FrameWidth = 0, FrameHeight = 0;
    Window->getFrameSize(FrameWidth, FrameHeight);
    const Platform::TVideoMode Screen = Window->getDesktopMode();
    // Example: on a 1920 by 1080 screen with a frame of 16 by 39, X is (1920-600-16)/2 = 652 and Y
    // is (1080-450-39)/2 = 295.
    const int X = (Screen.Width - FIRST_CLIENT_WIDTH - FrameWidth) / 2;
    const int Y = (Screen.Height - FIRST_CLIENT_HEIGHT - FrameHeight) / 2;
    SetWindowedMode(X, Y, FIRST_CLIENT_WIDTH, FIRST_CLIENT_HEIGHT, false);
    Window->setPlacement(Platform::TWindowPlacement{X, Y, FIRST_CLIENT_WIDTH, FIRST_CLIENT_HEIGHT, false});
}

void CMainFrame::destroyWindow()
{
    if (Window == nullptr)
        return;
    try
    {
        // Leaving full screen first restores SavedPlacement, so the placement read next is the
        // windowed one.
        if (ViewMode != WINDOWED_MODE)
            SetViewModeHook(WINDOWED_MODE);
        // The placement the next start restores.
        const Platform::TWindowPlacement Now = Window->getPlacement();
        if (ViewMode == WINDOWED_MODE)
            SavedPlacement = Now;
        // The rectangle comes from the saved normal placement, the maximised flag from the
        // window's current state.
        SetWindowedMode(SavedPlacement.X, SavedPlacement.Y, SavedPlacement.Width, SavedPlacement.Height, Now.Maximised);
        Window->hide();
    }
    CATCH_WRAP();
    Window = nullptr;
    Cursors.reset();
}

void CMainFrame::close()
{
    try
    {
        // A forced close skips the question; otherwise HandleCloseRequest may keep the window open
        // and post the exit dialog instead.
        if (!ForcedClose && !HandleCloseRequest())
            return;
        // A save that fails waits for the player's answer; closing the
        // window again then asks again.
        if (OwnsControl && Window != nullptr && !SaveBeforeChosenExit())
        {
            ForcedClose = false;
            return;
        }
        destroyWindow();
    }
    CATCH_WRAP();
}

void CMainFrame::SetFrameCursor()
{
    if (Cursors == nullptr)
        return;
    if (!WindowsMousepointer)
    {
        Cursors->hide();
        return;
    }
    Cursors->show(GetCursorKind());
}

void CMainFrame::keyDown(int Code)
{
    try
    {
        // A modifier is added to the flags and also sent on as a key of its own, so Ctrl gives
        // HandleKey KEYFLAG_CTRL. Alt+F4 calls close() instead of reaching HandleKey, code 0 is
        // dropped, and any other key goes on with the held modifiers.
        if (IsModifier(Code))
        {
            KeyFlags |= Code;
            HandleKey(KeyFlags | Code);
        }
        else if (Code == KEY_F4 && (KeyFlags & KEYFLAG_ALT) != 0)
            close();
        else if (Code != 0)
            HandleKey(Code | KeyFlags);
    }
    CATCH_WRAP1(Code);
}

void CMainFrame::keyUp(int Code)
{
    try
    {
        KeyRepeated = false;
        // LastKey is cleared only when the released key, combined with the flags still held,
        // equals the last key sent; a modifier leaves the flags only after that comparison.
        if ((Code | KeyFlags) == LastKey)
            LastKey = 0;
        if (IsModifier(Code))
            KeyFlags &= ~Code;
    }
    CATCH_WRAP1(Code);
}

void CMainFrame::character(int Char, bool LetterKey)
{
    try
    {
        const bool Ctrl = (KeyFlags & KEYFLAG_CTRL) != 0;
        const bool Alt = (KeyFlags & KEYFLAG_ALT) != 0;
        // With Ctrl but not Alt only letters pass; Ctrl together with Alt counts as a plain
        // character.
        if (Ctrl && !Alt)
        {
            // Ctrl with a letter arrives as its control character.
            if (Char >= 1 && Char <= 26 && LetterKey)
                HandleKey((Char + 0x60) | KeyFlags);
            return;
        }
        // Other characters pass only when they are from 1 to 255.
        if (Char > 0 && Char < 256)
            HandleKey(Char | KeyFlags);
    }
    CATCH_WRAP1(Char);
}

void CMainFrame::leftButtonDown(int X, int Y)
{
    try
    {
        if (LeftButtonHeld)
            return;
        HandleLeftButtonDown(X, Y, KeyFlags);
        LeftButtonHeld = true;
    }
    CATCH_WRAP2(X, Y);
}

void CMainFrame::leftDoubleClick(int X, int Y)
{
    try
    {
        if (LeftButtonHeld)
            return;
        HandleLeftDoubleClick(X, Y, KeyFlags);
        LeftButtonHeld = true;
    }
    CATCH_WRAP2(X, Y);
}

void CMainFrame::leftButtonUp(int X, int Y)
{
    try
    {
        if (!LeftButtonHeld)
            return;
        // The flag drops before the routing call, so a release whose handler throws is not
        // delivered again.
        LeftButtonHeld = false;
        HandleLeftButtonUp(X, Y, KeyFlags);
    }
    CATCH_WRAP2(X, Y);
}

void CMainFrame::rightPress(int X, int Y)
{
    try
    {
        if (RightButtonHeld)
            return;
        HandleRightButtonDown();
        RightButtonHeld = true;
    }
    CATCH_WRAP2(X, Y);
}

// A right press and a right double click both go through rightPress.
void CMainFrame::rightButtonDown(int X, int Y) { rightPress(X, Y); }

void CMainFrame::rightDoubleClick(int X, int Y) { rightPress(X, Y); }

void CMainFrame::rightButtonUp(int X, int Y)
{
    try
    {
        if (!RightButtonHeld)
            return;
        RightButtonHeld = false;
        HandleRightButtonUp(X, Y, KeyFlags);
    }
    CATCH_WRAP2(X, Y);
}

void CMainFrame::captureLost(int X, int Y)
{
    try
    {
        // Losing the capture turns any held button into a release at the given point, so the
        // action state does not stay in a press.
        if (LeftButtonHeld)
        {
            LeftButtonHeld = false;
            HandleLeftButtonUp(X, Y, KeyFlags);
        }
        if (RightButtonHeld)
        {
            RightButtonHeld = false;
            HandleRightButtonUp(X, Y, KeyFlags);
        }
    }
    CATCH_WRAP2(X, Y);
}

void CMainFrame::mouseWheel(int Delta)
{
    try
    {
        // Deltas add up until they make whole steps of 120. With 50 and then 90, the second call
        // holds 140, sends one up step and keeps 20. A delta of -150 sends one down step and keeps
        // -30.
        WheelRemainder += Delta;
        const int Direction = WheelRemainder > 0 ? 1 : 2;
        int Steps = WheelRemainder / 120;
        WheelRemainder -= Steps * 120;
        for (Steps = Steps < 0 ? -Steps : Steps; Steps > 0; --Steps)
            HandleMouseWheel(MouseX, MouseY, Direction);
    }
    CATCH_WRAP1(Delta);
}

void CMainFrame::activationChanged(bool /*Active*/)
{
    try
    {
        // Any change of activation clears the modifier and repeat state, and a full-screen frame
        // drops back to windowed.
        LastKey = 0;
        KeyRepeated = false;
        KeyFlags = 0;
        if (ViewMode == FULLSCREEN_MODE)
            SetViewModeHook(WINDOWED_MODE);
    }
    CATCH_WRAP();
}

void CMainFrame::resized(int Width, int Height, bool Minimised)
{
    try
    {
        if (Minimised || Window == nullptr)
            return;
        // Example: 500 by 400 is raised to 550 by 450; the main window is laid out at that size
        // and the window is set back to it.
        if (Width < MINIMUM_CLIENT_WIDTH || Height < MINIMUM_CLIENT_HEIGHT)
        {
            Width = std::max(Width, MINIMUM_CLIENT_WIDTH);
            Height = std::max(Height, MINIMUM_CLIENT_HEIGHT);
            OnResize(Width, Height);
            Window->setClientSize(Width, Height);
            return;
        }
        OnResize(Width, Height);
        // The window keeps its last normal rectangle for a maximised exit.
        Window->getPlacement();
    }
    CATCH_WRAP2(Width, Height);
}

void CMainFrame::displayChanged(int Width, int Height)
{
    try
    {
        if (ViewMode != WINDOWED_MODE || Window == nullptr)
            return;
        const Platform::TWindowPlacement Now = Window->getPlacement();
        int FrameWidth = 0, FrameHeight = 0;
        Window->getFrameSize(FrameWidth, FrameHeight);
        // When the windowed frame no longer fits the new desktop, it is centred again at the first
        // size.
        if (Now.Width + FrameWidth > Width || Now.Height + FrameHeight > Height)
            centreWindow();
        DisplayChanged = true;
    }
    CATCH_WRAP2(Width, Height);
}

void CMainFrame::closeRequested() { close(); }

void CMainFrame::endRequested()
{
    // The system ends the session: whatever dialog is open, nobody may be
    // there to answer it or a question; the exit saves as on "Exit".
    PrepareUnattendedExit();
    ForcedClose = true;
    close();
}

void CMainFrame::pace()
{
    try
    {
        PaceFrame();
    }
    CATCH_WRAP();
}

void CMainFrame::timer()
{
    try
    {
        // Between two dispatches no handler is on the stack.
        DeleteDeferredComponents();
        HandleTimer();
        WatchWebOpeners();
    }
    CATCH_WRAP();
}

void CMainFrame::idle()
{
    // A close posted by a hook, or a kept close request, runs here outside any handler; if the
    // window went away, the idle step is skipped.
    if (ClosePosted || TakeDueCloseRequest())
    {
        ClosePosted = false;
        close();
        if (Window == nullptr)
            return;
    }
    DeleteDeferredComponents();
    IdleStep();
}

void ExitHook()
{
    // Only flags are set here: the close itself runs in idle() and skips the question.
    ForcedClose = true;
    ClosePosted = true;
}

void ExitForUpdateHook()
{
    // Programs are never downloaded: the player updates through the system's
    // package manager (the box saying so came first), so the client just ends.
    ExitHook();
}

void SetViewModeHook(int Mode)
{
    try
    {
        if (MainFrame == nullptr || MainFrame->getWindow() == nullptr)
            return;
        Platform::TWindowHost& Window = *MainFrame->getWindow();
        // The windowed placement is saved only when leaving windowed mode, so a switch between two
        // other modes keeps the last windowed one.
        if (ViewMode == WINDOWED_MODE)
            MainFrame->SavedPlacement = Window.getPlacement();
        ViewMode = Mode;
        DrawFrame();
        if (Mode == FULLSCREEN_MODE)
        {
            if (CurrentEngine == 2)
                OnResize(0, 0);
        }
        else
            Window.setPlacement(MainFrame->SavedPlacement);
    }
    CATCH_WRAP1(ViewMode);
}

void OpenURLHook(const char* Address)
{
    // Full screen is left before the address is checked or opened.
    if (ViewMode == FULLSCREEN_MODE)
        SetViewModeHook(WINDOWED_MODE);
    if (!Platform::IsOpenableWebAddress(Address))
    {
        std::fprintf(stderr, "nemra: the web address was not opened\n");
        return;
    }
    // The asker is noted before the opener starts; failures found later come back through
    // WatchWebOpeners.
    NoteWebPageAsker();
    if (!Platform::OpenWebAddress(Address))
    {
        std::fprintf(stderr, "nemra: the web page was not opened: xdg-open could not be started\n");
        TellWebPageNotOpened(Address);
    }
}

void WatchWebOpeners()
{
    // Each failed opener that the collection returns for the current monotonic time is reported on
    // stderr and to the player.
    for (const Platform::TFailedWebOpener& Failed :
         Platform::CollectWebOpeners(Platform::MonotonicMilliseconds()))
    {
        std::fprintf(stderr, "nemra: the web page was not opened: %s\n", Failed.Reason.c_str());
        TellWebPageNotOpened(Failed.Address);
    }
}

std::string MakeCaption(const char* Text)
{
    std::string Caption = "Zorlan";
    // A null or empty text gives the bare name.
    if (Text != nullptr && Text[0] != 0)
        Caption += std::string(" - ") + Text;
    return Caption;
}

void SetCaptionHook(const char* Text)
{
    if (MainFrame != nullptr && MainFrame->getWindow() != nullptr)
        MainFrame->getWindow()->setCaption(MakeCaption(Text).c_str());
}

void CMainFrame::outputErrorInformations(std::ostream& Stream) const
{
    bool Any = false;
    // The packet line is written only when one of the 16 bytes is non-zero; each byte is printed
    // as three digits, so 7 appears as 007.
    for (int i = 0; i < 16; ++i)
        Any = Any || LastPacketBytes[i] != 0;
    char Code[8];
    if (Any)
    {
        Stream << "Last Packet:";
        for (int i = 0; i < 16; ++i)
        {
            std::snprintf(Code, sizeof(Code), " %03u", static_cast<unsigned>(LastPacketBytes[i]));
            Stream << Code;
        }
        Stream << "\n";
    }
    // Without a player id, or when no creature is found for it, no position is written.
    if (PlayerID == 0)
        return;
    if (const TCreature* Player = GetCreature(PlayerID); Player != nullptr)
        Stream << "Player Position: [" << Player->X << "," << Player->Y << "," << Player->Z << "]\n";
}
