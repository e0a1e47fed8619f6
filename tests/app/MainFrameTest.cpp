#include "app/ControlState.h"
#include "app/InputRouting.h"
#include "app/MainFrame.h"
#include "app/MessageDispatcher.h"
#include "net/ConnectionState.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "platform/Clock.h"
#include "platform/InputTranslator.h"
#include "platform/Window.h"
#include "tests/app/ControlFixture.h"
#include "tests/support/StandInOpener.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
// One input of the player, as SDL reports it.
struct TInput
{
    enum TKind
    {
        DOWN,
        REPEAT,
        UP,
        TEXT,
    } Kind;
    SDL_Keycode Key = 0;
    SDL_Scancode Scancode = SDL_SCANCODE_UNKNOWN;
    Uint16 Mod = KMOD_NONE;
    const char* Text = "";
};

TInput Down(SDL_Keycode Key, SDL_Scancode Scancode = SDL_SCANCODE_UNKNOWN, Uint16 Mod = KMOD_NONE)
{
    return {TInput::DOWN, Key, Scancode, Mod};
}
TInput Repeat(SDL_Keycode Key) { return {TInput::REPEAT, Key}; }
TInput Up(SDL_Keycode Key, SDL_Scancode Scancode = SDL_SCANCODE_UNKNOWN, Uint16 Mod = KMOD_NONE)
{
    return {TInput::UP, Key, Scancode, Mod};
}
TInput Text(const char* Utf8) { return {TInput::TEXT, 0, SDL_SCANCODE_UNKNOWN, KMOD_NONE, Utf8}; }

SDL_Event EventOf(const TInput& Input)
{
    SDL_Event Event{};
    if (Input.Kind == TInput::TEXT)
    {
        Event.type = SDL_TEXTINPUT;
        SDL_strlcpy(Event.text.text, Input.Text, sizeof(Event.text.text));
        return Event;
    }
    Event.type = Input.Kind == TInput::UP ? SDL_KEYUP : SDL_KEYDOWN;
    Event.key.state = Input.Kind == TInput::UP ? SDL_RELEASED : SDL_PRESSED;
    Event.key.repeat = Input.Kind == TInput::REPEAT ? 1 : 0;
    Event.key.keysym.sym = Input.Key;
    Event.key.keysym.scancode =
        Input.Scancode != SDL_SCANCODE_UNKNOWN ? Input.Scancode : SDL_GetScancodeFromKey(Input.Key);
    Event.key.keysym.mod = Input.Mod;
    return Event;
}

SDL_Event Button(Uint32 Type, Uint8 Which, Uint8 Clicks, int X, int Y)
{
    SDL_Event Event{};
    Event.type = Type;
    Event.button.button = Which;
    Event.button.clicks = Clicks;
    Event.button.x = X;
    Event.button.y = Y;
    return Event;
}

SDL_Event WindowEvent(Uint8 What)
{
    SDL_Event Event{};
    Event.type = SDL_WINDOWEVENT;
    Event.window.event = What;
    return Event;
}

std::string Key(int Code) { return "main.keyPress(" + std::to_string(Code) + ")"; }

class MainFrame : public CControlTest
{
protected:
    void SetUp() override
    {
        CControlTest::SetUp();
        // The fixture stands in for the control layer's start-up.
        Frame = std::make_unique<CMainFrame>(false, false);
        ForcedClose = false;
        LeftButtonHeld = RightButtonHeld = false;
        WheelRemainder = 0;
        Host.Desktop = Platform::TVideoMode{1024, 768, 32, 60};
        Host.Modes = {Host.Desktop};
    }
    void TearDown() override
    {
        Frame.reset();
        CControlTest::TearDown();
    }

    std::vector<std::string> type(const std::vector<TInput>& Inputs)
    {
        takeLog();
        for (const TInput& Input : Inputs)
            Translator.handle(EventOf(Input), *Frame);
        return takeLog();
    }

    std::vector<std::string> send(const std::vector<SDL_Event>& Events)
    {
        takeLog();
        for (const SDL_Event& Event : Events)
            Translator.handle(Event, *Frame);
        return takeLog();
    }

    Platform::TFakeWindowHost Host;
    Platform::TInputTranslator Translator;
    std::unique_ptr<CMainFrame> Frame;
};

struct TKeyCase
{
    const char* Name;
    std::vector<TInput> Inputs;
    std::vector<std::string> Expected;
};

TEST_F(MainFrame, KeyCodesFromKeyAndTextEvents)
{
    const Uint16 NUM = KMOD_NUM;
    const TKeyCase Cases[] = {
        {"shift then a", {Down(SDLK_LSHIFT), Down('a'), Text("A"), Up('a'), Up(SDLK_LSHIFT)}, {Key(0x200), Key(0x241)}},
        {"ctrl+c", {Down(SDLK_LCTRL), Down('c'), Up('c'), Up(SDLK_LCTRL)}, {Key(0x400), Key('c' | 0x400)}},
        {"ctrl+m is not enter", {Down(SDLK_RCTRL), Down('m'), Up(SDLK_RCTRL)}, {Key(0x400), Key('m' | 0x400)}},
        {"ctrl+enter gives nothing", {Down(SDLK_LCTRL), Down(SDLK_RETURN), Up(SDLK_LCTRL)}, {Key(0x400)}},
        {"ctrl with a digit gives nothing", {Down(SDLK_LCTRL), Down('1'), Text("1"), Up(SDLK_LCTRL)}, {Key(0x400)}},
        // German layout: the key at the Y position types z; the o-umlaut key is no letter for Ctrl.
        {"german ctrl+z", {Down(SDLK_LCTRL), Down('z', SDL_SCANCODE_Y), Up(SDLK_LCTRL)}, {Key(0x400), Key('z' | 0x400)}},
        {"german ctrl+o-umlaut", {Down(SDLK_LCTRL), Down(0xF6, SDL_SCANCODE_SEMICOLON), Up(SDLK_LCTRL)}, {Key(0x400)}},
        {"german altgr+q types @ with ctrl and alt",
         {Down(SDLK_MODE, SDL_SCANCODE_RALT), Down('q'), Text("@"), Up('q'), Up(SDLK_MODE, SDL_SCANCODE_RALT)},
         {Key(0x400), Key(0xC00), Key('@' | 0xC00)}},
        {"german typed umlaut", {Down(0xE4, SDL_SCANCODE_APOSTROPHE), Text("\xC3\xA4")}, {Key(0xE4)}},
        {"alt+enter", {Down(SDLK_LALT), Down(SDLK_RETURN), Up(SDLK_RETURN), Up(SDLK_LALT)}, {Key(0x800), Key(13 | 0x800)}},
        {"alt with a letter types nothing", {Down(SDLK_LALT), Down('a'), Text("a"), Up(SDLK_LALT)}, {Key(0x800)}},
        {"enter with its repeat", {Down(SDLK_RETURN), Repeat(SDLK_RETURN), Up(SDLK_RETURN)}, {Key(13), Key(13)}},
        {"keypad enter", {Down(SDLK_KP_ENTER)}, {Key(13)}},
        {"backspace tab escape", {Down(SDLK_BACKSPACE), Down(SDLK_TAB), Down(SDLK_ESCAPE)}, {Key(8), Key(9), Key(27)}},
        {"shift+tab", {Down(SDLK_LSHIFT), Down(SDLK_TAB), Up(SDLK_LSHIFT)}, {Key(0x200), Key(9 | 0x200)}},
        {"numpad without num lock",
         {Down(SDLK_KP_7, SDL_SCANCODE_KP_7), Down(SDLK_KP_8, SDL_SCANCODE_KP_8), Down(SDLK_KP_1, SDL_SCANCODE_KP_1),
          Down(SDLK_KP_3, SDL_SCANCODE_KP_3), Down(SDLK_KP_9, SDL_SCANCODE_KP_9), Down(SDLK_KP_0, SDL_SCANCODE_KP_0),
          Down(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD), Down(SDLK_KP_5, SDL_SCANCODE_KP_5)},
         {Key(KEY_NUMPAD_HOME), Key(KEY_UP), Key(KEY_NUMPAD_END), Key(KEY_NUMPAD_PAGEDOWN), Key(KEY_NUMPAD_PAGEUP),
          Key(KEY_INSERT), Key(KEY_DELETE)}},
        {"numpad with num lock types digits", {Down(SDLK_KP_7, SDL_SCANCODE_KP_7, NUM), Text("7"),
                                               Down(SDLK_KP_8, SDL_SCANCODE_KP_8, NUM), Text("8")},
         {Key('7'), Key('8')}},
        {"navigation block", {Down(SDLK_HOME), Down(SDLK_END), Down(SDLK_PAGEUP), Down(SDLK_PAGEDOWN), Down(SDLK_UP)},
         {Key(KEY_HOME), Key(KEY_END), Key(KEY_PAGEUP), Key(KEY_PAGEDOWN), Key(KEY_UP)}},
        {"f4 alone and alt+f9", {Down(SDLK_F4), Down(SDLK_LALT), Down(SDLK_F9), Up(SDLK_LALT)},
         {Key(KEY_F4), Key(0x800), Key(KEY_F9 | 0x800)}},
        {"alt+f4 closes and sends nothing", {Down(SDLK_LALT), Down(SDLK_F4), Up(SDLK_LALT)}, {Key(0x800)}},
        {"latin-1 kept, the rest dropped", {Text("\xC3\xA9\xE2\x82\xAC" "a\xD0\x96" "b")}, {Key(0xE9), Key('a'), Key('b')}},
    };
    for (const TKeyCase& Case : Cases)
    {
        Frame->KeyFlags = 0;
        EXPECT_EQ(type(Case.Inputs), Case.Expected) << Case.Name;
    }
}

TEST_F(MainFrame, AltF8TogglesTheFrameRateLine)
{
    type({Down(SDLK_LALT), Down(SDLK_F8), Up(SDLK_F8), Up(SDLK_LALT)});
    EXPECT_TRUE(ShowFramerate);
    EXPECT_EQ(LastKey, 0);
}

TEST_F(MainFrame, KeyReleaseStopsTheRepeatOnlyWithTheSameModifiers)
{
    type({Down(SDLK_LEFT)});
    EXPECT_EQ(LastKey, KEY_LEFT);
    type({Up(SDLK_LEFT)});
    EXPECT_EQ(LastKey, 0);

    type({Down(SDLK_LSHIFT), Down(SDLK_LEFT), Up(SDLK_LSHIFT)});
    EXPECT_EQ(LastKey, KEY_LEFT | KEYFLAG_SHIFT);
    type({Up(SDLK_LEFT)});
    EXPECT_EQ(LastKey, KEY_LEFT | KEYFLAG_SHIFT);
}

TEST_F(MainFrame, FocusChangeForgetsTheModifiers)
{
    type({Down(SDLK_LCTRL)});
    EXPECT_EQ(Frame->KeyFlags, KEYFLAG_CTRL);
    send({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_EQ(Frame->KeyFlags, 0);
    EXPECT_EQ(type({Down('c')}), std::vector<std::string>{});
    EXPECT_EQ(type({Text("c")}), std::vector<std::string>{Key('c')});
}

TEST_F(MainFrame, DoubleClickComesAsDownUpDoubleUp)
{
    const std::vector<std::string> Log = send({
        Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 5, 6),
        Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 5, 6),
        Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 5, 6),
        Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 2, 5, 6),
        // A third click of the series is a press again.
        Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, 5, 6),
        Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 3, 5, 6),
    });
    const std::vector<std::string> Expected = {"main.leftButtonDown(5,6,0)", "main.leftButtonUp(5,6,0)",
                                               "main.leftDoubleClick(5,6,0)", "main.leftButtonUp(5,6,0)",
                                               "main.leftButtonDown(5,6,0)", "main.leftButtonUp(5,6,0)"};
    EXPECT_EQ(Log, Expected);
}

TEST_F(MainFrame, WheelStepsOf120KeepTheRemainder)
{
    MouseX = 7;
    MouseY = 8;
    auto Wheel = [this](int Delta)
    {
        takeLog();
        Frame->mouseWheel(Delta);
        return takeLog();
    };
    EXPECT_TRUE(Wheel(40).empty());
    EXPECT_TRUE(Wheel(40).empty());
    EXPECT_EQ(Wheel(40), std::vector<std::string>{"main.mouseWheel(7,8,1)"});
    EXPECT_EQ(Wheel(-240), (std::vector<std::string>{"main.mouseWheel(7,8,2)", "main.mouseWheel(7,8,2)"}));
    EXPECT_TRUE(Wheel(-60).empty());
    EXPECT_TRUE(Wheel(60).empty());
    EXPECT_EQ(WheelRemainder, 0);

    // SDL's notches arrive as 120 each, fractions kept until they add up.
    SDL_Event Event{};
    Event.type = SDL_MOUSEWHEEL;
    Event.wheel.y = 1;
    Event.wheel.preciseY = 1.0f;
    EXPECT_EQ(send({Event}), std::vector<std::string>{"main.mouseWheel(7,8,1)"});
    Event.wheel.y = 0;
    Event.wheel.preciseY = -0.5f;
    EXPECT_TRUE(send({Event}).empty());
    EXPECT_EQ(send({Event}), std::vector<std::string>{"main.mouseWheel(7,8,2)"});
}

TEST_F(MainFrame, FocusLossReleasesBothHeldButtonsAndTheCapture)
{
    send({Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 3, 4), Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 3, 4)});
    EXPECT_TRUE(LeftButtonHeld);
    EXPECT_TRUE(RightButtonHeld);
    EXPECT_TRUE(Translator.isCapturing());
    // A second press without a release is ignored.
    EXPECT_TRUE(send({Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 3, 4)}).empty());

    send({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_FALSE(LeftButtonHeld);
    EXPECT_FALSE(RightButtonHeld);
    EXPECT_FALSE(Translator.isCapturing());
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    // The later releases find nothing held.
    EXPECT_TRUE(send({Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 3, 4)}).empty());
}

TEST_F(MainFrame, PlacementCentredOnFirstStartAndSavedAtTheEnd)
{
    Frame->create(Host);
    EXPECT_EQ(Host.MinimumWidth, 550);
    EXPECT_EQ(Host.MinimumHeight, 450);
    EXPECT_EQ(Host.Placement.X, (1024 - 600) / 2);
    EXPECT_EQ(Host.Placement.Y, (768 - 450) / 2);
    EXPECT_EQ(Host.Placement.Width, 600);

    Host.Placement = Platform::TWindowPlacement{30, 40, 700, 500, false};
    Frame->destroyWindow();
    EXPECT_FALSE(Frame->isOpen());
    EXPECT_EQ(WindowedMode.x, 30);
    EXPECT_EQ(WindowedMode.y, 40);
    EXPECT_EQ(WindowedMode.Width, 700);
    EXPECT_EQ(WindowedMode.Height, 500);

    // The next start restores a placement that fits the screen, and centres one that does not.
    Platform::TFakeWindowHost Next;
    Next.Desktop = Host.Desktop;
    Frame->create(Next);
    EXPECT_EQ(Next.Placement.X, 30);
    EXPECT_EQ(Next.Placement.Width, 700);
    Frame->destroyWindow();
    WindowedMode = TWindowedMode{900, 40, 700, 500, false};
    Platform::TFakeWindowHost Third;
    Third.Desktop = Host.Desktop;
    Frame->create(Third);
    EXPECT_EQ(Third.Placement.X, (1024 - 600) / 2);
}

TEST_F(MainFrame, ClientAreaNeverBelowTheMinimum)
{
    Frame->create(Host);
    takeLog();
    Frame->resized(400, 300, false);
    EXPECT_EQ(Host.ClientWidth, 550);
    EXPECT_EQ(Host.ClientHeight, 450);
    EXPECT_EQ(Main->getWidth(), 550);
    EXPECT_EQ(Main->getHeight(), 450);
    Frame->resized(800, 600, false);
    EXPECT_EQ(Main->getWidth(), 800);
}

TEST_F(MainFrame, FullScreenIsLeftOnFocusLossWithTheWindowedPlacement)
{
    Frame->create(Host);
    Host.Placement = Platform::TWindowPlacement{50, 60, 640, 480, false};
    SetViewModeHook(FULLSCREEN_MODE);
    EXPECT_EQ(ViewMode, FULLSCREEN_MODE);
    Host.Placement = Platform::TWindowPlacement{0, 0, 1024, 768, false};

    send({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_EQ(ViewMode, WINDOWED_MODE);
    EXPECT_EQ(Host.Placement.X, 50);
    EXPECT_EQ(Host.Placement.Y, 60);
    EXPECT_EQ(Host.Placement.Width, 640);
}

TEST_F(MainFrame, CaptionAndCloseRequests)
{
    Frame->create(Host);
    SetCaptionHook("");
    EXPECT_EQ(Host.Caption, "Zorlan");
    SetCaptionHook("Knight Elma");
    EXPECT_EQ(Host.Caption, "Zorlan - Knight Elma");

    // In the game the control layer keeps the window and asks the player.
    ConnectionState = GAME_RUNNING;
    send({WindowEvent(SDL_WINDOWEVENT_CLOSE)});
    EXPECT_TRUE(Frame->isOpen());
    SDL_Event Quit{};
    Quit.type = SDL_QUIT;
    send({Quit});
    EXPECT_TRUE(Frame->isOpen());
    // The exit hook closes without asking, at the next pass.
    FrameHooks.Exit();
    EXPECT_TRUE(Frame->isOpen());
    Frame->idle();
    EXPECT_FALSE(Frame->isOpen());
}

// The close button while the player has a dialog open in the game: the
// dialog stays (the player may be writing in it) and the exit dialog opens
// once it is closed.
TEST_F(MainFrame, ACloseWithADialogOpenAsksOnceTheDialogIsClosed)
{
    Frame->create(Host);
    ConnectionState = GAME_RUNNING;
    OpenModalWindow(new CFakeWindow(Log, "options", 100, 50));
    ActionState = ACTIONSTATE_DIALOG;
    send({WindowEvent(SDL_WINDOWEVENT_CLOSE)});
    Frame->idle();
    auto Asked = [this]
    {
        const std::vector<std::string> Calls = takeLog();
        return std::count(Calls.begin(), Calls.end(), "CreateExitDialog()");
    };
    EXPECT_EQ(Asked(), 0);
    CloseModalWindow();
    SetActionState(ACTIONSTATE_NONE);
    Frame->idle();
    EXPECT_EQ(Asked(), 1);
    EXPECT_TRUE(Frame->isOpen());
    Frame->idle();
    EXPECT_EQ(Asked(), 0);
}

// The system ends the client: it closes at once, in the game too and over
// any dialog, without asking.
TEST_F(MainFrame, AnEndRequestClosesWithoutAsking)
{
    struct TCase
    {
        const char* Name;
        int State;
        bool Dialog;
    };
    const TCase Cases[] = {
        {"title screen", OFFLINE, false},
        {"game", GAME_RUNNING, false},
        {"game with a dialog", GAME_RUNNING, true},
    };
    for (const TCase& Case : Cases)
    {
        ForcedClose = false;
        Frame = std::make_unique<CMainFrame>(false, false);
        Frame->create(Host);
        ConnectionState = Case.State;
        if (Case.Dialog)
        {
            OpenModalWindow(new CFakeWindow(Log, "text", 100, 50));
            ActionState = ACTIONSTATE_DIALOG;
        }
        Frame->endRequested();
        EXPECT_FALSE(Frame->isOpen()) << Case.Name;
        const std::vector<std::string> Calls = takeLog();
        EXPECT_EQ(std::count(Calls.begin(), Calls.end(), "CreateExitDialog()"), 0) << Case.Name;
        EXPECT_TRUE(MessageQueue.isEmpty()) << Case.Name;
        CloseModalWindow();
    }
}

// The boxes about web pages the message passes opened so far, each as the
// text it shows.
std::vector<std::string> WebPageBoxes(const std::vector<std::string>& Calls)
{
    std::vector<std::string> Boxes;
    for (const std::string& Call : Calls)
        if (Call.rfind("CreateMessageDialog(\"Web page not opened\"", 0) == 0)
            Boxes.push_back(Call);
    return Boxes;
}

// A browser that cannot be started is reported to the player in a box with
// the address, once the input that asked for it is through: in front of a
// dialog that stays open, after one that closes with the same key, and
// never in place of closing it. An address that is no web page is refused
// quietly.
TEST_F(MainFrame, AWebPageThatCannotBeOpenedIsReported)
{
    // No xdg-open to be found, until the end of the test however it ends.
    struct TSavedPath
    {
        std::string Path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
        ~TSavedPath() { setenv("PATH", Path.c_str(), 1); }
    } SavedPath;
    setenv("PATH", "/nonexistent", 1);
    enum TAsker
    {
        TITLE_SCREEN,
        DIALOG_STAYS,
        DIALOG_CLOSES,
    };
    for (TAsker Asker : {TITLE_SCREEN, DIALOG_STAYS, DIALOG_CLOSES})
    {
        SCOPED_TRACE(Asker == TITLE_SCREEN ? "title screen" : Asker == DIALOG_STAYS ? "dialog stays" : "dialog closes");
        CFakeWindow::Deleted = 0;
        auto Ask = [Asker]
        {
            OpenURLHook("file:///etc/passwd");
            OpenURLHook("https://www.example.org/account/");
            if (Asker == DIALOG_CLOSES)
                SetActionState(ACTIONSTATE_NONE);
        };
        TModalWindowId Dialog = 0;
        if (Asker == TITLE_SCREEN)
            Ask();
        else
        {
            auto* Help = new CFakeWindow(Log, "Help", 200, 150);
            Help->After = Ask;
            Dialog = OpenModalWindow(Help);
            SetActionState(ACTIONSTATE_DIALOG);
            HandleKey(KEY_RETURN);
        }
        HandleMessages();
        HandleMessages();
        const std::vector<std::string> Boxes = WebPageBoxes(takeLog());
        ASSERT_EQ(Boxes.size(), 1u);
        EXPECT_NE(Boxes[0].find("https://www.example.org/account/"), std::string::npos);
        ASSERT_NE(GetModalWindow(), nullptr);
        EXPECT_NE(GetModalWindowId(), Dialog);
        EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
        EXPECT_EQ(CFakeWindow::Deleted, Asker == DIALOG_CLOSES ? 1 : 0);
        EXPECT_TRUE(MessageQueue.isEmpty());
        // The player's Ok on the box: the dialog that stayed is back, the
        // one that closed stays closed.
        SetActionState(ACTIONSTATE_NONE);
        HandleMessages();
        EXPECT_EQ(GetModalWindowId(), Asker == DIALOG_STAYS ? Dialog : 0);
        if (Asker == DIALOG_STAYS)
        {
            SetActionState(ACTIONSTATE_NONE);
            HandleMessages();
        }
        EXPECT_EQ(GetModalWindow(), nullptr);
        EXPECT_TRUE(WebPageBoxes(takeLog()).empty()) << "no second box";
    }
}

// Whether the stand-in opener of that process id has ended and been collected.
bool Collected(pid_t Opener)
{
    return kill(Opener, 0) != 0 && errno == ESRCH;
}

// A browser that gives up after it was started (xdg-open finds none, say)
// gets the same box from the frame's timer, which never waits for it.
TEST_F(MainFrame, AWebPageWhoseOpenerFailsIsReported)
{
    TStandInOpener StandIn;
    struct TCase
    {
        const char* Exit;
        bool Reported;
    } Cases[] = {{"exit 0", false}, {"exit 3", true}};
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Exit);
        StandIn.write(Case.Exit);
        MessageQueue.clearMessages();
        OpenURLHook("https://www.example.org/account/");
        const pid_t Opener = StandIn.awaitStart();
        ASSERT_GT(Opener, 0) << "the stand-in never started";
        // Up to 20 s until the frame's timer has reaped the stand-in; its box
        // comes at the next message pass.
        bool Reaped = false;
        for (int Tick = 0; Tick < 200 && !Reaped; ++Tick)
        {
            Platform::SleepMilliseconds(100);
            Frame->timer();
            Reaped = Collected(Opener);
        }
        ASSERT_TRUE(Reaped) << "the frame's timer never collected the stand-in";
        takeLog();
        HandleMessages();
        const std::vector<std::string> Boxes = WebPageBoxes(takeLog());
        ASSERT_EQ(Boxes.size(), Case.Reported ? 1u : 0u);
        if (Case.Reported)
        {
            EXPECT_NE(Boxes[0].find("https://www.example.org/account/"), std::string::npos);
            SetActionState(ACTIONSTATE_NONE);
            HandleMessages();
        }
        EXPECT_EQ(GetModalWindow(), nullptr);
    }
    MessageQueue.clearMessages();
}

// Three clicks on a web button whose opener fails, all before the first
// failure is known: the player learns of it at once, in one box. A dialog
// that asked for the page (the "Help" of the graphics options) gives way to
// the box and is back as it was when the box is closed.
TEST_F(MainFrame, AFailingWebPageGivesOneBoxAtOnce)
{
    TStandInOpener StandIn;
    for (bool DialogAsked : {true, false})
    {
        SCOPED_TRACE(DialogAsked ? "asked by a dialog" : "asked by the title screen");
        MessageQueue.clearMessages();
        TModalWindowId Dialog = 0;
        if (DialogAsked)
        {
            Dialog = OpenModalWindow(new CFakeWindow(Log, "Graphics Options", 300, 200));
            SetActionState(ACTIONSTATE_DIALOG);
        }
        takeLog();
        std::vector<pid_t> Openers;
        for (int Click = 0; Click < 3; ++Click)
        {
            StandIn.write("exit 3");
            OpenURLHook("https://www.example.org/manual/");
            Openers.push_back(StandIn.awaitStart());
            ASSERT_NE(Openers.back(), 0) << "the opener did not start";
        }
        // Up to 20 s for the three openers to end and be collected by the frame's timer.
        for (int Tick = 0; Tick < 200 && !std::all_of(Openers.begin(), Openers.end(), Collected); ++Tick)
        {
            Platform::SleepMilliseconds(100);
            Frame->timer();
        }
        ASSERT_TRUE(std::all_of(Openers.begin(), Openers.end(), Collected)) << "the openers were not collected";
        HandleMessages();
        HandleMessages();
        EXPECT_EQ(WebPageBoxes(takeLog()).size(), 1u) << "one box, at once";
        EXPECT_TRUE(MessageQueue.isEmpty());
        ASSERT_NE(GetModalWindow(), nullptr);
        ASSERT_NE(GetModalWindowId(), Dialog);
        EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
        EXPECT_EQ(CFakeWindow::Deleted, 0);
        // The player's Ok: the dialog is back, untouched.
        SetActionState(ACTIONSTATE_NONE);
        HandleMessages();
        EXPECT_EQ(GetModalWindowId(), Dialog);
        EXPECT_EQ(CFakeWindow::Deleted, 1) << "the box only";
        if (DialogAsked)
        {
            EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
            SetActionState(ACTIONSTATE_NONE);
            HandleMessages();
            EXPECT_EQ(GetModalWindow(), nullptr);
        }
        EXPECT_TRUE(WebPageBoxes(takeLog()).empty()) << "no box after the one";
        CFakeWindow::Deleted = 0;
    }
    MessageQueue.clearMessages();
}
} // namespace
