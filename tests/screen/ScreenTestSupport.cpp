/*
 * Provides a headless game screen for the tests, built from fakes that record what happens to them
 * as strings in Log. CScreenTest::SetUp resets the control-layer queues and state, installs
 * side-window services, main-window hooks and screen services, and then creates the main window.
 * Each fake content window owns a fake body below its title bar, and inventory and button windows
 * also carry a button. The helpers drain the send buffer, the message queue and the saved dialog
 * list so a case can compare them. TearDown deletes the window before uninstalling the services
 * and clearing the state.
 */
#include "ScreenTestSupport.h"

#include "app/ControlState.h"
#include "app/ScreenServices.h"
#include "foundation/HotKeys.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "gui/Buttons.h"
#include "gui/InputState.h"
#include "net/ClientMessages.h"
#include "net/ConnectionState.h"
#include "net/Hooks.h"
#include "net/Network.h"
#include "screen/GameScreenServices.h"
#include "state/Talk.h"

namespace ScreenTest
{
std::vector<std::string> Log;
std::set<int> CScreenTest::NotBuilt;

// Hands over the log by swapping, leaving Log empty for the next step.
std::vector<std::string> TakeLog()
{
    std::vector<std::string> Taken;
    Taken.swap(Log);
    return Taken;
}

int FakeWindowHeight(int Identifier)
{
    switch (Identifier)
    {
    case BIGINVENTORY_WINDOW:
        return 160;
    case SMALLINVENTORY_WINDOW:
        return 60;
    case AUTOMAP_WINDOW:
        return 110;
    case STATUS_WINDOW:
        return 40;
    case BUTTONS_WINDOW:
        return 50;
    case PREMIUMBUTTON_WINDOW:
        return 30;
    default:
        // Any identifier at or above CONTAINER_WINDOW opens at 80 and every other unlisted one at
        // 100.
        return Identifier >= CONTAINER_WINDOW ? 80 : 100;
    }
}

void CFakeBody::handleEvent(int Event)
{
    Log.push_back("body " + std::to_string(Identifier) + " event " + std::to_string(Event));
}

CFakeContentWindow::CFakeContentWindow(int _Identifier) : Identifier(_Identifier)
{
    // The body is created before setSize, because the override dereferences Body.
    Body = new CFakeBody(Identifier);
    addChild(Body);
    if (Identifier == BIGINVENTORY_WINDOW || Identifier == SMALLINVENTORY_WINDOW)
    {
        CombatButtons = new CGUIComposite;
        addChild(CombatButtons);
    }
    if (Identifier == BIGINVENTORY_WINDOW || Identifier == SMALLINVENTORY_WINDOW ||
        Identifier == BUTTONS_WINDOW)
    {
        Button = new CGUIButton(0, 0, nullptr, false, 0, 0, nullptr, 0);
        (CombatButtons != nullptr ? CombatButtons : static_cast<CGUIComposite*>(this))->addChild(Button);
    }
    setSize(176, FakeWindowHeight(Identifier));
}

CFakeContentWindow::~CFakeContentWindow()
{
    Log.push_back("delete " + std::to_string(Identifier));
}

void CFakeContentWindow::setSize(int _Width, int _Height)
{
    CGUIComponent::setSize(_Width, _Height);
    Body->setOffset(0, TITLE_BAR_HEIGHT);
    // The body sits below the title bar and never goes negative. Example: height 10 gives 10 - 19
    // clamped to 0.
    Body->setSize(_Width, std::max(_Height - TITLE_BAR_HEIGHT, 0));
}

int CFakeColumn::getMinimumHeight()
{
    int Sum = 0;
    for (CGUIComponent* Child = getFirstChild(); Child != nullptr; Child = Child->getNext())
        Sum += Child->getHeight();
    return Sum;
}

void CFakeColumn::arrange(int Strategy, CGUIComponent* Work)
{
    auto* Window = dynamic_cast<CSideContentWindow*>(Work);
    // Logs "arrange <strategy>", adding the window identifier when Work is a side content window,
    // and then arranges as the base class does.
    Log.push_back("arrange " + std::to_string(Strategy) +
                  (Window != nullptr ? " " + std::to_string(Window->getIdentifier()) : std::string()));
    CSidePanelColumn::arrange(Strategy, Work);
}

// Casts each child to CSideContentWindow to read its identifier.
std::vector<int> Identifiers(CSidePanelColumn* Column)
{
    std::vector<int> Result;
    for (CGUIComponent* Child = Column->getFirstChild(); Child != nullptr; Child = Child->getNext())
        Result.push_back(dynamic_cast<CSideContentWindow*>(Child)->getIdentifier());
    return Result;
}

namespace
{
CFakeContentWindow* Fake(CGUIComponent* Window)
{
    return dynamic_cast<CFakeContentWindow*>(Window);
}

int BodyIdentifier(CGUIComponent* Body)
{
    auto* Fake = dynamic_cast<CFakeBody*>(Body);
    // Bodies that are not fakes report 0, which matches none of the window identifiers tested
    // below.
    return Fake != nullptr ? Fake->Identifier : 0;
}
} // namespace

void CScreenTest::SetUp()
{
    // The base fixture comes first, since the console drawn later needs its fonts.
    CGuiDrawingTest::SetUp();
    Log.clear();
    NotBuilt.clear();
    MessageQueue.clearMessages();
    CloseAllModalWindows();
    ConnectionState = OFFLINE;
    ReloginPending = false;
    OpenDialogCount = 0;
    ConsoleHeight = 0;
    // The map fills its frame, as before the options are read.
    NoStretching = 0;
    FullscreenMode = TDisplayMode{1024, 768, 32, 60};
    ViewMode = WINDOWED_MODE;
    SendWriter.Position = 0;
    // A request a case left unanswered would keep the next one from being sent.
    ResetClientRequests();
    // The console shows the chat model's two standing buffers.
    InitTalk();

    TSideWindowServices Side;
    Side.CreateColumn = [] { return new CFakeColumn; };
    Side.CreateContentWindow = [](int Identifier, CMainWindow* Main,
                                  CSidePanelColumn* Column) -> CSideContentWindow*
    {
        EXPECT_EQ(Main, MainWindow);
        EXPECT_NE(Column, nullptr);
        // Identifiers a case puts in NotBuilt make the factory return nullptr without logging
        // "create".
        if (NotBuilt.count(Identifier) != 0)
            return nullptr;
        Log.push_back("create " + std::to_string(Identifier));
        return new CFakeContentWindow(Identifier);
    };
    Side.GetInitialHeight = [](CGUIComponent* Body)
    { return BodyIdentifier(Body) == NPCTRADE_WINDOW ? 250 : 0; };
    Side.RefreshContainer = [](CGUIComponent* Body)
    {
        Log.push_back("refresh " + std::to_string(BodyIdentifier(Body)));
        // Only container bodies report a successful refresh. Every refresh is still logged.
        return BodyIdentifier(Body) >= CONTAINER_WINDOW;
    };
    Side.SetWares = [](CGUIComponent* Body, TNPCWare*& Wares, int Count)
    {
        Log.push_back("wares " + std::to_string(Count));
        // Takes ownership of the caller's array, frees it and nulls the pointer. The NPC trade
        // result is logged and returned.
        delete[] reinterpret_cast<char*>(Wares);
        Wares = nullptr;
        return BodyIdentifier(Body) == NPCTRADE_WINDOW;
    };
    Side.SetPlayerGoods = [](CGUIComponent* Body, TPlayerGood*& Goods, int64_t Money, int Count)
    {
        Log.push_back("goods " + std::to_string(Money) + " " + std::to_string(Count));
        delete[] reinterpret_cast<char*>(Goods);
        Goods = nullptr;
        return BodyIdentifier(Body) == NPCTRADE_WINDOW;
    };
    Side.UpdateWares = [](CGUIComponent* Body)
    {
        Log.push_back("update wares");
        return BodyIdentifier(Body) == NPCTRADE_WINDOW;
    };
    Side.UpdatePremiumFeatures =
        [](CSideContentWindow* Window, const std::vector<const TPremiumTriggerText*>& Triggers)
    {
        Log.push_back("features " + std::to_string(Window->getIdentifier()) + " " +
                      std::to_string(Triggers.size()));
    };
    Side.HighlightPremiumWindow = [](CSideContentWindow* Window, bool On) {
        Log.push_back(std::string(On ? "highlight " : "unhighlight ") +
                      std::to_string(Window->getIdentifier()));
    };
    Side.GetCombatButtonWindow = [](CSideContentWindow* Inventory) -> CGUIComponent*
    { return Fake(Inventory)->CombatButtons; };
    Side.GetChaseButton = [](CGUIComponent* CombatButtons) -> CGUIButton*
    { return dynamic_cast<CGUIButton*>(CombatButtons->getFirstChild()); };
    Side.UpdateCombatModes = [](CGUIComponent*) { Log.push_back("combat modes"); };
    Side.GetQuestLogButton = [](CSideContentWindow* Buttons) -> CGUIButton* { return Fake(Buttons)->Button; };
    InstallSideWindowServices(std::move(Side));

    TMainWindowHooks Hooks;
    // The hooks only log, so no case exits, opens a browser or changes the real window.
    Hooks.Exit = [] { Log.push_back("exit"); };
    Hooks.SetViewMode = [](int Mode) { Log.push_back("view mode " + std::to_string(Mode)); };
    Hooks.OpenURL = [](const char* Address) { Log.push_back(std::string("url ") + Address); };
    Hooks.SetCaption = [](const char* Text) { Log.push_back(std::string("caption ") + Text); };
    Hooks.CopyTaintedClipboardText = [] { Log.push_back("copy link"); };
    InstallMainWindowHooks(std::move(Hooks));
    InstallScreenServices(GameScreenServices());

    // Created last so the window is built on the fakes installed above.
    CreateMainWindow(1024, 768);
}

void CScreenTest::TearDown()
{
    // Deleting the window comes before replacing each installed set with an empty one, and
    // ExitTalk pairs with InitTalk from SetUp.
    DeleteMainWindow();
    InstallScreenServices({});
    InstallMainWindowHooks({});
    InstallSideWindowServices({});
    MessageQueue.clearMessages();
    ConnectionState = OFFLINE;
    ReloginPending = false;
    ResetClientRequests();
    SendWriter.Position = 0;
    ActionState = ACTIONSTATE_NONE;
    OpenDialogCount = 0;
    Log.clear();
    ExitTalk();
    CGuiDrawingTest::TearDown();
}

void CScreenTest::enterGame(const std::vector<int>& Saved)
{
    // The saved list is rebuilt from Saved before switching to the game screen. The log is cleared
    // afterwards so the creation entries are not seen by the case.
    OpenDialogCount = 0;
    for (int Identifier : Saved)
        AddOpenDialog(Identifier);
    MainWindow->switchScreen(true);
    Log.clear();
}

int CScreenTest::takeSent()
{
    // Reads byte 8 only when more than 8 bytes were written. Example: Position 9 returns
    // SendBuffer[8], Position 8 returns -1. The position is reset either way.
    int Type = SendWriter.Position > 8 ? SendBuffer[8] : -1;
    SendWriter.Position = 0;
    return Type;
}

std::vector<std::pair<int, intptr_t>> CScreenTest::takePosted()
{
    std::vector<std::pair<int, intptr_t>> Posted;
    while (!MessageQueue.isEmpty())
    {
        TQueuedMessage* Message = MessageQueue.getMessage();
        Posted.emplace_back(Message->Type, Message->Data1);
        // Each drained message releases its data and is deleted here.
        Message->releaseData();
        delete Message;
    }
    return Posted;
}

std::vector<int> CScreenTest::saved()
{
    std::vector<int> Result;
    // at() throws if OpenDialogCount exceeds the list.
    for (int i = 0; i < OpenDialogCount; ++i)
        Result.push_back(OpenDialogList.at(i));
    return Result;
}

CFakeContentWindow* CScreenTest::window(CSidePanelColumn* Column, int Identifier) const
{
    // Null when the column holds no window for Identifier or holds one that is not a
    // CFakeContentWindow.
    return Fake(Column->hasContentWindow(Identifier));
}
} // namespace ScreenTest
