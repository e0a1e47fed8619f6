/*
 * Builds the recording test double for the control layer. SetUp resets the global input,
 * connection, premium and dialog state that earlier tests may have left, swaps the reference
 * surface into the DirectX 5 factory slot, and installs dialog, context-menu and screen services
 * and frame hooks whose calls each append a "Name(arguments)" entry to Log. Window and menu
 * factories return a new CFakeWindow, or null when FactoriesReturnWindows is off. With
 * FactoriesTakeData on, factories that receive pointers by reference free or clear them. TearDown
 * undoes all of this, and takeLog hands the entries to the test while emptying the log.
 */
#include "tests/app/ControlFixture.h"

#include "app/ControlState.h"
#include "app/ErrorReports.h"
#include "app/FrameDrawing.h"
#include "app/FrameTimer.h"
#include "app/InputObjects.h"
#include "app/MessageDispatcher.h"
#include "foundation/Clock.h"
#include "foundation/HotKeys.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "gui/InputState.h"
#include "gui/Shortcuts.h"
#include "net/Communication.h"
#include "net/ConnectionState.h"
#include "net/ServerDialog.h"
#include "tests/render/GraphicsFixture.h"
#include "render/Surface.h"
#include "state/Premium.h"
#include "state/Reports.h"
#include "state/TextBuffer.h"
#include "world/Automap.h"
#include "world/Map.h"

#include <sstream>
#include <type_traits>

// Counts fake windows destroyed; SetUp sets it back to zero so each test counts only its own.
int CFakeWindow::Deleted = 0;

namespace
{
// One argument as the log shows it.
template <typename T> void Append(std::ostringstream& Out, const T& Value)
{
    using TPlain = std::decay_t<T>;
    // Strings are quoted, with null shown as "(none)". Unary plus prints char and bool as numbers,
    // so true logs as 1. Other pointers show only "ptr" or "none", and anything else shows "obj".
    if constexpr (std::is_same_v<TPlain, const char*> || std::is_same_v<TPlain, char*>)
        Out << '"' << (Value != nullptr ? Value : "(none)") << '"';
    else if constexpr (std::is_arithmetic_v<TPlain>)
        Out << +Value;
    else if constexpr (std::is_pointer_v<TPlain>)
        Out << (Value != nullptr ? "ptr" : "none");
    else
        Out << "obj";
}

template <typename... T> std::string Call(const char* Name, const T&... Arguments)
{
    std::ostringstream Out;
    Out << Name << '(';
    // The fold writes a comma before every argument but the first, in order; Call("mouseMove", 3,
    // 4) gives mouseMove(3,4), and Call("Exit") gives Exit().
    bool First = true;
    ((Out << (First ? "" : ","), Append(Out, Arguments), First = false), ...);
    Out << ')';
    return Out.str();
}

// A fake's take-over of a block made with new char[].
template <typename T> void TakeBlock(T*& Record)
{
    // The delete[] goes through char*, matching the new char[] that made the block. Nulling the
    // caller's pointer shows the code under test that ownership was taken.
    delete[] reinterpret_cast<char*>(Record);
    Record = nullptr;
}
} // namespace

CFakeWindow::CFakeWindow(std::vector<std::string>& Log, std::string Name, int Width, int Height)
    : Log(Log), Name(std::move(Name))
{
    // The size comes from the fixture's WindowWidth and WindowHeight for dialogs, or 800 by 600
    // for Main.
    setSize(Width, Height);
}

CFakeWindow::~CFakeWindow()
{
    ++Deleted;
}

void CFakeWindow::log(const std::string& Text)
{
    // Entries read like "main.leftButtonDown(10,20,0)". After runs only once the entry is in the
    // log, so a hook that changes state mid-dispatch sees its own call recorded.
    Log.push_back(Name + "." + Text);
    if (After)
        After();
}

bool CFakeWindow::mouseMove(int x, int y)
{
    log(Call("mouseMove", x, y));
    // Every input handler reports the input as handled, so dispatch stops at the fake.
    return true;
}

bool CFakeWindow::leftButtonDown(int x, int y, int Flags)
{
    log(Call("leftButtonDown", x, y, Flags));
    return true;
}

bool CFakeWindow::leftButtonUp(int x, int y, int Flags)
{
    log(Call("leftButtonUp", x, y, Flags));
    return true;
}

bool CFakeWindow::leftDoubleClick(int x, int y, int Flags)
{
    log(Call("leftDoubleClick", x, y, Flags));
    return true;
}

bool CFakeWindow::rightClick(int x, int y, int Flags)
{
    log(Call("rightClick", x, y, Flags));
    return true;
}

bool CFakeWindow::mouseWheel(int x, int y, int Code)
{
    log(Call("mouseWheel", x, y, Code));
    return true;
}

void CFakeWindow::mouseHover(int x, int y)
{
    log(Call("mouseHover", x, y));
}

bool CFakeWindow::lensHelpHitTest(int x, int y)
{
    log(Call("lensHelpHitTest", x, y));
    // The fake stands for an element while it gives a help id; with 0 for none.
    return LensHelpID != 0;
}

void CFakeWindow::keyPress(int Key)
{
    log(Call("keyPress", Key));
}

// Drawing is neither logged nor performed.
void CFakeWindow::draw(int, int, int) {}

void CFakeWindow::holdCapture(bool Hold)
{
    // Capture goes to a fresh child element. Repeated holds keep the existing child, and a release
    // without a child does nothing.
    if (Hold && CaptureChild == nullptr)
    {
        CaptureChild = new CGUIElement();
        addChild(CaptureChild);
        setCapture(CaptureChild);
    }
    else if (!Hold && CaptureChild != nullptr)
    {
        // Capture is cancelled before the child is deleted, so it never names a deleted element.
        cancelCapture();
        deleteChild(CaptureChild);
        CaptureChild = nullptr;
    }
}

void CControlTest::SetUp()
{
    MessageQueue.clearMessages();
    ActionState = ACTIONSTATE_NONE;
    CloseAllModalWindows();
    GameWorldWaitBox = NotRespondingBox = 0;
    TickCounter = 0;
    HoverStartTick = RepeatStartTick = RepeatCode = 0;
    LastKey = 0;
    LastMessageType = 0;
    MouseX = MouseY = 0;
    ClassicControl = false;
    ConnectionState = OFFLINE;
    ServerNotResponding = false;
    NotRespondingDeadline = 0;
    ShortcutCount = 0;
    WindowsMousepointer = true;
    ShowFramerate = false;
    ClearObjectRecords();
    TPremiumManager::getInstance().HighlightStart = 0;
    // A free account and no message of the day, whatever the last login's
    // server said.
    PlayerIsPremium = false;
    PremiumUntil = 0;
    FreeMessageOfTheDay();
    // No crash reports waiting from a test before: they would open their dialog.
    ClearErrorReports();
    SetTooltipText(nullptr);
    // Main is rebuilt for every test and logs under the name "main". It is deleted either by the
    // DeleteMainWindow service or in TearDown.
    CFakeWindow::Deleted = 0;
    Main = new CFakeWindow(Log, "main", 800, 600);

    // Frames are not paced in the tests.
    ConfineFramerate = 1000;
    ViewMode = 1;
    FullscreenMode = TDisplayMode{640, 480, 32, 60};
    // The replaced factory is kept in SavedFactory so that TearDown can restore it. Selecting that
    // engine makes the reference surface the one initialised here.
    SavedFactory = SurfaceFactories[ENGINE_DIRECTX5];
    SurfaceFactories[ENGINE_DIRECTX5] = RenderTest::NewReference;
    CurrentEngine = ENGINE_DIRECTX5;
    GetSurface()->init();

    // Returns a generic factory that fits any dialog signature. The Name pointer comes from string
    // literals, so it stays valid for the factory's whole life. The fake window is named after the
    // factory and sized WindowWidth by WindowHeight.
    auto Window = [this](const char* Name)
    {
        return [this, Name](auto&&... Arguments) -> CGUIModalDialog*
        {
            Log.push_back(Call(Name, Arguments...));
            return FactoriesReturnWindows ? new CFakeWindow(Log, Name, WindowWidth, WindowHeight) : nullptr;
        };
    };
    TDialogServices Dialogs;
    Dialogs.CreateMessageDialog = Window("CreateMessageDialog");
    Dialogs.CreateFormattedMessageDialog = Window("CreateFormattedMessageDialog");
    Dialogs.CreateWaitDialog = Window("CreateWaitDialog");
    Dialogs.CreateCharacterListWaitDialog = Window("CreateCharacterListWaitDialog");
    Dialogs.CreateLoginQueueDialog = Window("CreateLoginQueueDialog");
    Dialogs.CreateYesNoDialog = Window("CreateYesNoDialog");
    Dialogs.CreateDeathDialog = Window("CreateDeathDialog");
    Dialogs.CreateNotRespondingDialog = Window("CreateNotRespondingDialog");
    Dialogs.CreateExitDialog = Window("CreateExitDialog");
    Dialogs.CreateExitSaveDialog = Window("CreateExitSaveDialog");
    Dialogs.CreateInfoDialog = Window("CreateInfoDialog");
    Dialogs.CreateExportSuccessfulDialog = Window("CreateExportSuccessfulDialog");
    Dialogs.CreateMoveObjectsDialog = Window("CreateMoveObjectsDialog");
    Dialogs.CreateEnterGameDialog = Window("CreateEnterGameDialog");
    Dialogs.CreateSelectCharacterDialog = Window("CreateSelectCharacterDialog");
    Dialogs.CreateEditTextDialog = Window("CreateEditTextDialog");
    Dialogs.CreateEditListDialog = Window("CreateEditListDialog");
    Dialogs.CreateSelectOutfitDialog = Window("CreateSelectOutfitDialog");
    Dialogs.CreateBugreportDialog = Window("CreateBugreportDialog");
    Dialogs.CreateChannelDialog = Window("CreateChannelDialog");
    Dialogs.CreateChannelInvitationDialog = Window("CreateChannelInvitationDialog");
    Dialogs.CreateChannelExclusionDialog = Window("CreateChannelExclusionDialog");
    Dialogs.CreateIgnoreListDialog = Window("CreateIgnoreListDialog");
    Dialogs.CreateAddBuddyDialog = Window("CreateAddBuddyDialog");
    Dialogs.CreateEditBuddyDialog = Window("CreateEditBuddyDialog");
    Dialogs.CreateQuestLogDialog = Window("CreateQuestLogDialog");
    Dialogs.CreateQuestLineDialog = Window("CreateQuestLineDialog");
    Dialogs.CreateDownloadDialog = Window("CreateDownloadDialog");
    Dialogs.CreateHelpMenu = Window("CreateHelpMenu");
    Dialogs.CreateTutorialHintMenuDialog = Window("CreateTutorialHintMenuDialog");
    // The call is logged before the blocks are freed, so it shows "ptr" for them. The mark may be
    // null and is only freed when present.
    Dialogs.CreateEditAutomapFlagDialog = [this, Window](TCoordinate*& Coordinate, TAutomapMark*& Mark)
    {
        CGUIModalDialog* Dialog = Window("CreateEditAutomapFlagDialog")(Coordinate, Mark);
        if (FactoriesTakeData)
        {
            TakeBlock(Coordinate);
            if (Mark != nullptr)
                TakeBlock(Mark);
        }
        return Dialog;
    };
    Dialogs.CreateOptionsMenu = Window("CreateOptionsMenu");
    Dialogs.CreateGeneralOptionsDialog = Window("CreateGeneralOptionsDialog");
    Dialogs.CreateGraphicsOptionsDialog = Window("CreateGraphicsOptionsDialog");
    Dialogs.CreateAdvancedGraphicsOptionsDialog = Window("CreateAdvancedGraphicsOptionsDialog");
    Dialogs.CreateConsoleOptionsDialog = Window("CreateConsoleOptionsDialog");
    // A TObject would only log as "obj", so its Type and Data fields are logged instead.
    Dialogs.CreateHotkeyOptionsDialog = [this](const TObject& Object) -> CGUIModalDialog*
    {
        Log.push_back(Call("CreateHotkeyOptionsDialog", Object.Type, Object.Data));
        return FactoriesReturnWindows
                   ? new CFakeWindow(Log, "CreateHotkeyOptionsDialog", WindowWidth, WindowHeight)
                   : nullptr;
    };
    Dialogs.CreateErrorFileEntryDialog = Window("CreateErrorFileEntryDialog");
    Dialogs.CreateTutorialHintDialog = Window("CreateTutorialHintDialog");
    // The report target is freed with plain delete rather than as a char block, and only when one
    // was given.
    Dialogs.CreateReportDialog = [this, Window](int Step, TReportTarget*& Target)
    {
        CGUIModalDialog* Dialog = Window("CreateReportDialog")(Step, Target);
        if (FactoriesTakeData && Target != nullptr)
        {
            delete Target;
            Target = nullptr;
        }
        return Dialog;
    };
    Dialogs.CreateMarketBrowseOffersDialog = Window("CreateMarketBrowseOffersDialog");
    Dialogs.CreateMarketOwnOffersDialog = Window("CreateMarketOwnOffersDialog");
    // The modal dialog data is deleted and nulled whenever data is taken, after the call is
    // logged.
    Dialogs.CreateServerModalDialog = [this, Window](TModalDialogData*& Data)
    {
        CGUIModalDialog* Dialog = Window("CreateServerModalDialog")(Data);
        if (FactoriesTakeData)
        {
            delete Data;
            Data = nullptr;
        }
        return Dialog;
    };
    InstallDialogServices(Dialogs);

    // Same as Window, but returns a context-menu component.
    auto Menu = [this](const char* Name)
    {
        return [this, Name](auto&&... Arguments) -> CGUIComponent*
        {
            Log.push_back(Call(Name, Arguments...));
            return FactoriesReturnWindows ? new CFakeWindow(Log, Name, WindowWidth, WindowHeight) : nullptr;
        };
    };
    TContextMenuServices Menus;
    Menus.CreateObjectMenu = Menu("CreateObjectMenu");
    Menus.CreateAttackMenu = Menu("CreateAttackMenu");
    Menus.CreateBuddyMenu = Menu("CreateBuddyMenu");
    Menus.CreateConsoleMenu = Menu("CreateConsoleMenu");
    Menus.CreateConsoleTabMenu = Menu("CreateConsoleTabMenu");
    Menus.CreateEditMenu = Menu("CreateEditMenu");
    // The position block is freed after logging when data is taken.
    Menus.CreateAutomapMenu = [this, Menu](int X, int Y, int MaxX, int MaxY, TCoordinate*& Position)
    {
        CGUIComponent* Window = Menu("CreateAutomapMenu")(X, Y, MaxX, MaxY, Position);
        if (FactoriesTakeData)
            TakeBlock(Position);
        return Window;
    };
    Menus.CreateSkillsMenu = Menu("CreateSkillsMenu");
    Menus.CreateWaresMenu = Menu("CreateWaresMenu");
    InstallContextMenuServices(Menus);

    // Services without a result only log their call.
    auto Void = [this](const char* Name)
    { return [this, Name](auto&&... Arguments) { Log.push_back(Call(Name, Arguments...)); }; };
    TScreenServices Screen;
    Screen.CreateMainWindow = Void("CreateMainWindow");
    Screen.GetMainWindow = [this]() -> CGUIComposite* { return Main; };
    Screen.DeleteMainWindow = [this]
    {
        // Nulling Main makes TearDown's later delete a no-op.
        delete Main;
        Main = nullptr;
    };
    Screen.SwitchScreen = [this](bool InGame)
    {
        Log.push_back(Call("SwitchScreen", InGame));
        // IsGameScreenShown reports the last switch; it starts false.
        GameScreenShown = InGame;
    };
    Screen.IsGameScreenShown = [this] { return GameScreenShown; };
    Screen.ActivateConsoleInput = Void("ActivateConsoleInput");
    Screen.KeepConsoleInput = Void("KeepConsoleInput");
    Screen.CloseWindow = Void("CloseWindow");
    Screen.RestoreInventory = Void("RestoreInventory");
    // Returns whatever the test put in SkillsWindow, null by default.
    Screen.FindSkillsWindow = [this] { return SkillsWindow; };
    Screen.OpenChannel = [this](int ChannelID, const char* Caption, int FilterMode, int SendMode,
                                const char* Name) -> CTextBuffer*
    {
        // No buffer is created: the call is only recorded, and the caller receives null.
        Log.push_back(Call("OpenChannel", ChannelID, Caption, FilterMode, SendMode, Name));
        return nullptr;
    };
    Screen.OpenChannelFromData = [this](TOpenedChannel* Channel) -> CTextBuffer*
    {
        Log.push_back(Call("OpenChannelFromData", Channel));
        return nullptr;
    };
    Screen.AddTab = [this](CTextBuffer*& Buffer, const char* Caption)
    {
        // The buffer pointer is logged before the caller's pointer is cleared to mark the
        // take-over.
        Log.push_back(Call("AddTab", Buffer, Caption));
        if (FactoriesTakeData)
            Buffer = nullptr;
    };
    Screen.SelectNPCsTab = Void("SelectNPCsTab");
    Screen.SelectDefaultTab = Void("SelectDefaultTab");
    Screen.SelectServerLogTab = Void("SelectServerLogTab");
    // The console and its text view are both Main, so their inputs are logged as "main.".
    Screen.GetConsole = [this]() -> CGUIComponent* { return Main; };
    Screen.GetConsoleTextView = [this]() -> CGUIComponent* { return Main; };
    Screen.OpenNPCTradeWindow = [this](int Count, TNPCWare*& Wares)
    {
        // The wares block is logged, then freed when data is taken.
        Log.push_back(Call("OpenNPCTradeWindow", Count, Wares));
        if (FactoriesTakeData)
            TakeBlock(Wares);
    };
    Screen.SetNPCTradeGoods = [this](TPlayerGood*& Goods, int64_t Money, int Count)
    {
        Log.push_back(Call("SetNPCTradeGoods", Goods, Money, Count));
        if (FactoriesTakeData)
            TakeBlock(Goods);
    };
    Screen.UpdateNPCTradeWindow = Void("UpdateNPCTradeWindow");
    Screen.CloseNPCTradeWindow = Void("CloseNPCTradeWindow");
    Screen.HighlightPremiumWindows = Void("HighlightPremiumWindows");
    Screen.UnhighlightPremiumWindows = Void("UnhighlightPremiumWindows");
    Screen.OpenBattleWindow = Void("OpenBattleWindow");
    Screen.FlashCommandButton = Void("FlashCommandButton");
    Screen.FlashCombatButton = Void("FlashCombatButton");
    InstallScreenServices(Screen);

    TFrameHooks Hooks;
    Hooks.Exit = Void("Exit");
    Hooks.ExitForUpdate = Void("ExitForUpdate");
    Hooks.SetViewMode = Void("SetViewMode");
    Hooks.OpenURL = Void("OpenURL");
    // Frame hooks are assigned directly rather than installed, and TearDown resets them to
    // defaults.
    FrameHooks = Hooks;
}

void CControlTest::TearDown()
{
    // Pending messages and open modal windows go first, while the services they may call are still
    // installed.
    MessageQueue.clearMessages();
    CloseAllModalWindows();
    ForgetTypedDialogs();
    delete Main;
    Main = nullptr;
    // Empty service sets replace the lambdas, which capture this fixture; without this, a later
    // call could reach a destroyed fixture.
    InstallDialogServices(TDialogServices());
    InstallContextMenuServices(TContextMenuServices());
    InstallScreenServices(TScreenServices());
    FrameHooks = TFrameHooks();
    ActionState = ACTIONSTATE_NONE;
    ConnectionState = OFFLINE;
    SetTooltipText(nullptr);
    // An exception from the surface's exit is swallowed so that DeleteSurface and the factory
    // restore still run.
    try
    {
        GetSurface()->exit();
    }
    catch (...)
    {
    }
    DeleteSurface();
    SurfaceFactories[ENGINE_DIRECTX5] = SavedFactory;
}

std::vector<std::string> CControlTest::takeLog()
{
    std::vector<std::string> Taken;
    // The swap empties Log in place. Fake windows that still hold a reference to it keep logging
    // into the fresh, empty log.
    Taken.swap(Log);
    return Taken;
}
