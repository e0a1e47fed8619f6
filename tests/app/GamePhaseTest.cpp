#include "app/GamePhase.h"
#include "app/ControlState.h"
#include "app/ErrorReports.h"
#include "app/FrameDrawing.h"
#include "app/InputRouting.h"
#include "app/MessageDispatcher.h"
#include "foundation/MessageQueue.h"
#include "foundation/Paths.h"
#include "gui/EditField.h"
#include "gui/GUI.h"
#include "gui/InputState.h"
#include "gui/Shortcuts.h"
#include "net/Communication.h"
#include "net/ConnectionState.h"
#include "net/Hooks.h"
#include "net/ItemHandlers.h"
#include "tests/app/ControlFixture.h"
#include "world/Light.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace
{
class GamePhase : public CControlTest
{
protected:
    void SetUp() override
    {
        CControlTest::SetUp();
        Folder = std::filesystem::temp_directory_path() / ("nemra-gamephase-" + std::to_string(getpid()));
        std::filesystem::create_directories(Folder);
        setenv("XDG_DATA_HOME", Folder.c_str(), 1);
        ProvidePaths("");
        ReloginPending = false;
    }
    void TearDown() override
    {
        ReloginPending = false;
        CControlTest::TearDown();
        std::filesystem::remove_all(Folder);
    }

    std::vector<int> queuedTypes()
    {
        std::vector<int> Types;
        for (const TQueuedMessage* Message : MessageQueue.m_Queue)
            Types.push_back(Message->Type);
        return Types;
    }

    std::filesystem::path Folder;
};

// Leaving the game clears the queue, shows the title screen, closes the open
// dialog and opens the character list again.
TEST_F(GamePhase, LeavingTheGameClearsTheQueue)
{
    GameScreenShown = true;
    MessageQueue.postMessage(MESSAGE_INFO, 0, 0);
    MessageQueue.postMessage(MESSAGE_OPEN_URL, reinterpret_cast<intptr_t>(NewMessageText("https://x/")), 0);
    OpenModalWindow(new CFakeWindow(Log, "dialog", 10, 10));
    ActionState = ACTIONSTATE_DIALOG;
    ControlLeaveGame();
    EXPECT_FALSE(GameScreenShown);
    EXPECT_EQ(GetModalWindow(), nullptr);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    EXPECT_EQ(queuedTypes(), std::vector<int>{MESSAGE_SELECT_CHARACTER});
    EXPECT_EQ(MessageQueue.m_Queue[0]->Data1, 300);
}

// An open server dialog whose end marker is at the front stays open.
TEST_F(GamePhase, ServerDialogStaysOpenWithItsMarker)
{
    MessageQueue.postMessage(MESSAGE_SERVER_DIALOG_END, 0, 0);
    MessageQueue.postMessage(MESSAGE_INFO, 0, 0);
    const TModalWindowId Dialog = OpenModalWindow(new CFakeWindow(Log, "server", 10, 10));
    ActionState = ACTIONSTATE_DIALOG;
    ControlLeaveGame();
    EXPECT_EQ(GetModalWindowId(), Dialog);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
    EXPECT_EQ(queuedTypes(), (std::vector<int>{MESSAGE_SERVER_DIALOG_END, MESSAGE_SELECT_CHARACTER}));
    EXPECT_EQ(MessageQueue.m_Queue[0]->Data1, 1);
}

// A connection lost while the player writes: the console keeps its line, and
// the dialog he was filling in closes with the game (its Ok would reach no
// server) but keeps what he typed, which the same dialog gets back when it
// opens again: the same kind, starting with the same texts, and only once.
// A password is never kept. A logout he asked for keeps nothing, as before.
TEST_F(GamePhase, ALostConnectionKeepsWhatThePlayerTyped)
{
    // Fields that need no skins to lay out their frame.
    struct CField : CGUIEdit
    {
        CField() : CGUIEdit(200, false) {}
        void update() override {}
    };
    struct CPasswordField : CGUIPasswordEdit
    {
        CPasswordField() : CGUIPasswordEdit(20) {}
        void update() override {}
    };
    struct TDialog
    {
        CGUIEdit* Letter;
        CGUIEdit* Password;
    };
    const auto Open = [this](const char* Start)
    {
        auto* Window = new CFakeWindow(Log, "letter", 100, 50);
        TDialog Dialog{new CField, new CPasswordField};
        Dialog.Letter->setText(Start);
        Window->addChild(Dialog.Letter);
        Window->addChild(Dialog.Password);
        OpenModalWindow(Window);
        ActionState = ACTIONSTATE_DIALOG;
        return Dialog;
    };
    const auto Close = []
    {
        CloseModalWindow();
        SetActionState(ACTIONSTATE_NONE);
    };
    for (bool Lost : {false, true})
    {
        SCOPED_TRACE(Lost ? "lost" : "logout");
        GameScreenShown = true;
        TDialog Typing = Open("Dear Bo,");
        Typing.Letter->setText("Dear Bo, the key is under the stone.");
        Typing.Letter->setCursor(9);
        Typing.Password->setText("secret");
        takeLog();
        ControlLeaveGame(Lost);
        const std::vector<std::string> Calls = takeLog();
        EXPECT_EQ(std::count(Calls.begin(), Calls.end(), "KeepConsoleInput()"), Lost ? 1 : 0);
        ASSERT_FALSE(Calls.empty());
        EXPECT_EQ(Calls.front(), Lost ? "KeepConsoleInput()" : "SwitchScreen(0)") << "kept after it was gone";
        EXPECT_EQ(GetModalWindow(), nullptr);
        EXPECT_EQ(queuedTypes(), std::vector<int>{MESSAGE_SELECT_CHARACTER});
        MessageQueue.clearMessages();

        // Another letter of the same dialog is not this one.
        TDialog Other = Open("Dear Xa,");
        EXPECT_STREQ(Other.Letter->getText(), "Dear Xa,");
        Close();
        TDialog Again = Open("Dear Bo,");
        EXPECT_STREQ(Again.Letter->getText(), Lost ? "Dear Bo, the key is under the stone." : "Dear Bo,");
        EXPECT_EQ(Again.Letter->getCursor(), Lost ? 9 : 8);
        EXPECT_STREQ(Again.Password->getText(), "");
        Close();
        EXPECT_STREQ(Open("Dear Bo,").Letter->getText(), "Dear Bo,") << "given back twice";
        Close();
    }
    // A dialog waiting behind a box (the server's silence, say) keeps its text too.
    Open("Dear Bo,").Letter->setText("Dear Bo, later.");
    OpenModalWindow(new CFakeWindow(Log, "box", 10, 10));
    ControlLeaveGame(true);
    MessageQueue.clearMessages();
    HandleMessages();
    EXPECT_EQ(GetModalWindow(), nullptr);
    EXPECT_STREQ(Open("Dear Bo,").Letter->getText(), "Dear Bo, later.");
    Close();
    // A dialog whose texts are as they opened keeps nothing, not even its caret.
    Open("Dear Bo,").Letter->setCursor(2);
    ControlLeaveGame(true);
    EXPECT_EQ(Open("Dear Bo,").Letter->getCursor(), 8);
    Close();
    MessageQueue.clearMessages();
}

TEST_F(GamePhase, PendingReloginOpensNoCharacterList)
{
    ReloginPending = true;
    ControlLeaveGame();
    EXPECT_TRUE(MessageQueue.isEmpty());
}

TEST_F(GamePhase, WorldEnteredShowsTheGameScreen)
{
    ActionState = ACTIONSTATE_LEFT;
    ControlWorldEntered();
    EXPECT_TRUE(GameScreenShown);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"SwitchScreen(1)", "ActivateConsoleInput(1)"}));
}

// The game login: the wait box opens, the server's advice is queued behind it
// (the real box then gives way by itself) and the world is entered.
class WorldEntry : public GamePhase
{
protected:
    void openWaitBox()
    {
        MessageQueue.postMessage(MESSAGE_WAIT_GAMEWORLD, 0, 0);
        HandleMessages();
        ASSERT_NE(GetModalWindow(), nullptr);
    }
    void queueAdvice()
    {
        MessageQueue.postMessage(MESSAGE_MESSAGEBOX, reinterpret_cast<intptr_t>("For Your Information"),
                                 reinterpret_cast<intptr_t>(NewMessageText("Welcome!")));
    }
    // The next pass has run: the window now open and the input mode.
    void enterWorld()
    {
        ResetInputOnWorldEntry();
        HandleMessages();
    }
    bool adviceIsOpen()
    {
        std::vector<std::string> Calls = takeLog();
        return GetModalWindow() != nullptr && GetActionState() == ACTIONSTATE_DIALOG &&
               std::count(Calls.begin(), Calls.end(),
                          "CreateMessageDialog(\"For Your Information\",\"Welcome!\")") == 1;
    }
};

// The advice stays until the player closes it, whether it opened before the
// world entry or was still queued behind the wait box.
TEST_F(WorldEntry, AdviceStaysOpen)
{
    for (bool OpenFirst : {true, false})
    {
        SCOPED_TRACE(OpenFirst ? "advice open" : "advice queued");
        openWaitBox();
        queueAdvice();
        if (OpenFirst)
        {
            SetActionState(ACTIONSTATE_NONE);
            HandleMessages();
        }
        enterWorld();
        EXPECT_TRUE(adviceIsOpen());
        HandleMessages();
        EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
        EXPECT_EQ(CFakeWindow::Deleted, 1) << "the wait box only";
        // The player's Ok.
        SetActionState(ACTIONSTATE_NONE);
        HandleMessages();
        EXPECT_EQ(GetModalWindow(), nullptr);
        CFakeWindow::Deleted = 0;
    }
}

// Nothing queued: the wait box closes and the console takes the keys.
TEST_F(WorldEntry, WaitBoxAloneCloses)
{
    openWaitBox();
    takeLog();
    enterWorld();
    EXPECT_EQ(GetModalWindow(), nullptr);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    EXPECT_EQ(CFakeWindow::Deleted, 1);
    EXPECT_EQ(takeLog(), std::vector<std::string>{"ActivateConsoleInput(1)"});

    // A box opened after the wait box was gone is not taken for it.
    MessageQueue.postMessage(MESSAGE_INFO, 0, 0);
    HandleMessages();
    const TModalWindowId Info = GetModalWindowId();
    enterWorld();
    EXPECT_EQ(GetModalWindowId(), Info);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
}

// A pick mode ends when no window is open; the lens help takes its pop-up along.
TEST_F(WorldEntry, PickModeEnds)
{
    const int States[] = {ACTIONSTATE_USE_WITH, ACTIONSTATE_PICK_INVENTORY, ACTIONSTATE_TRADE_WITH,
                          ACTIONSTATE_LENS_HELP, ACTIONSTATE_DRAG, ACTIONSTATE_LEFT};
    for (int State : States)
    {
        SCOPED_TRACE(State);
        SetActionState(State);
        enterWorld();
        EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    }
    OpenModalWindow(new CFakeWindow(Log, "lens help", 80, 20));
    SetActionState(ACTIONSTATE_LENS_HELP);
    enterWorld();
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    EXPECT_EQ(GetModalWindow(), nullptr);
}

// The game server answers again: its warning closes and a pick mode ends,
// but a window of the player's, behind which the warning waited, stays.
TEST_F(WorldEntry, AnsweringServerClosesOnlyItsWarning)
{
    ServerNotResponding = true;
    MessageQueue.postMessage(MESSAGE_NOT_RESPONDING, 0, 0);
    HandleMessages();
    ASSERT_NE(GetModalWindow(), nullptr);
    ClearNotRespondingWarning();
    HandleMessages();
    EXPECT_EQ(GetModalWindow(), nullptr);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    EXPECT_EQ(CFakeWindow::Deleted, 1);

    queueAdvice();
    HandleMessages();
    ASSERT_TRUE(adviceIsOpen());
    ClearNotRespondingWarning();
    HandleMessages();
    EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
    EXPECT_EQ(CFakeWindow::Deleted, 1) << "the advice was closed";
    SetActionState(ACTIONSTATE_NONE);
    HandleMessages();

    SetActionState(ACTIONSTATE_USE_WITH);
    ClearNotRespondingWarning();
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    ServerNotResponding = false;
}

// The client's own boxes are found by their identity only while they live:
// however a box is closed, its identity names no window afterwards, and a
// window of the player's that opens afterwards is never taken for it.
TEST_F(WorldEntry, ClosedClientBoxLeavesNoNameBehind)
{
    struct TBox
    {
        const char* Name;
        int Message;
        const TModalWindowId& Named;
        void (*ReasonGone)();
    } Boxes[] = {
        {"wait box", MESSAGE_WAIT_GAMEWORLD, GameWorldWaitBox, ResetInputOnWorldEntry},
        {"not responding", MESSAGE_NOT_RESPONDING, NotRespondingBox, ClearNotRespondingWarning},
    };
    struct TClose
    {
        const char* Name;
        void (*Close)();
    } Closes[] = {
        {"the player's Ok",
         []
         {
             SetActionState(ACTIONSTATE_NONE);
             HandleMessages();
         }},
        {"a click ending the lens help",
         []
         {
             SetActionState(ACTIONSTATE_LENS_HELP);
             HandleLeftButtonUp(10, 10, 0);
         }},
        {"the lens help's next pop-up",
         []
         {
             SetActionState(ACTIONSTATE_LENS_HELP);
             LensHelpID = 0;
             LensHelpChanged = true;
             LensHelpStep(10, 10);
             SetActionState(ACTIONSTATE_NONE);
         }},
        {"every window closed at once", [] { CloseAllModalWindows(); }},
    };
    const int SavedLensHelpID = LensHelpID;
    ServerNotResponding = true;
    for (const TBox& Box : Boxes)
        for (const TClose& Close : Closes)
        {
            SCOPED_TRACE(std::string(Box.Name) + ", " + Close.Name);
            MessageQueue.postMessage(Box.Message, 0, 0);
            HandleMessages();
            ASSERT_NE(GetModalWindow(), nullptr);
            EXPECT_EQ(Box.Named, GetModalWindowId());
            Close.Close();
            ASSERT_EQ(GetModalWindow(), nullptr);
            EXPECT_FALSE(IsModalWindowOpen(GameWorldWaitBox));
            EXPECT_FALSE(IsModalWindowOpen(NotRespondingBox));

            MessageQueue.postMessage(MESSAGE_INFO, 0, 0);
            HandleMessages();
            const TModalWindowId Info = GetModalWindowId();
            Box.ReasonGone();
            HandleMessages();
            EXPECT_EQ(GetModalWindowId(), Info);
            EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
            SetActionState(ACTIONSTATE_NONE);
            HandleMessages();
            takeLog();
        }
    ServerNotResponding = false;
    LensHelpID = SavedLensHelpID;
}

// Entering the world forgets the light of the last game or of the start of the
// program: the server's first ambient light shows at once, without a fade
// from darkness.
TEST_F(GamePhase, FirstLightAfterWorldEntryShowsAtOnce)
{
    struct TCase
    {
        const char* Name;
        int Brightness;
        int Color;
    };
    const TCase Before[] = {{"first login", 0, 0}, {"after a dark game", 40, 215}, {"after a bright game", 255, 35}};
    for (const TCase& Case : Before)
    {
        SCOPED_TRACE(Case.Name);
        AmbienteTargetBrightness = AmbienteActualBrightness = Case.Brightness;
        AmbienteTargetColor = AmbienteActualColor = TRGBColor(Case.Color);
        ControlWorldEntered();
        const uint8_t Ambiente[] = {250, 215};
        TByteBufferReader Reader(Ambiente, sizeof(Ambiente));
        ReceiveAmbiente(Reader);
        EXPECT_EQ(GetAmbientBrightness(), 250);
        EXPECT_EQ(AmbienteActualColor, TRGBColor(215));
        // Later lights fade as before.
        const uint8_t Dusk[] = {40, 215};
        TByteBufferReader Later(Dusk, sizeof(Dusk));
        ReceiveAmbiente(Later);
        EXPECT_EQ(GetAmbientBrightness(), 250);
        FadeAmbientLight();
        EXPECT_EQ(GetAmbientBrightness(), 249);
    }
    AmbienteTargetBrightness = AmbienteActualBrightness = 0;
    AmbienteTargetColor = AmbienteActualColor = TRGBColor();
}

// The reports go at the pending state and are done with once the world
// entry shows that the server has them; a connection lost before that sends
// them again at the next login.
TEST_F(GamePhase, StoredReportsAreSentUntilTheServerHasThem)
{
    SetErrorReportTitle("Title");
    SetErrorReportDate("Date");
    AddErrorReportLine("Lines");
    SetErrorReportComment("Comment");
    // The player chose "Send".
    AcceptErrorReports();
    EXPECT_EQ(GetNumberOfErrorReports(), 1);
    ControlCharacterListReceived();
    EXPECT_EQ(GetNumberOfErrorReports(), 1) << "not yet known to have arrived";
    ControlCharacterListReceived();
    ResetInputOnWorldEntry();
    EXPECT_EQ(GetNumberOfErrorReports(), 0);
    ControlCharacterListReceived();
    EXPECT_EQ(GetNumberOfErrorReports(), 0);
}

// A resize closes a context menu and centres a dialog again.
TEST_F(GamePhase, ResizeClosesMenusAndCentresDialogs)
{
    OpenModalWindow(new CFakeWindow(Log, "menu", 100, 50));
    ActionState = ACTIONSTATE_CONTEXT_MENU;
    OnResize(1000, 700);
    EXPECT_EQ(Main->getWidth(), 1000);
    EXPECT_EQ(GetModalWindow(), nullptr);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    OpenModalWindow(new CFakeWindow(Log, "dialog", 101, 51));
    ActionState = ACTIONSTATE_DIALOG;
    OnResize(800, 600);
    EXPECT_EQ(GetModalWindow()->getOffsetX(), 350);
    EXPECT_EQ(GetModalWindow()->getOffsetY(), 275);
}

TEST_F(GamePhase, LagIconByLatency)
{
    const std::pair<int, int> Cases[] = {{0, 394}, {199, 394}, {200, 395}, {499, 395}, {500, 396}, {-1, 396}};
    for (auto [Latency, Skin] : Cases)
        EXPECT_EQ(GetLagIconSkin(Latency), Skin) << Latency;
}
} // namespace
