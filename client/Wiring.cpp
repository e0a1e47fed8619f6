#include "client/Wiring.h"

#include "app/ConsoleMenuTarget.h"
#include "app/ContextMenuServices.h"
#include "app/Control.h"
#include "app/ControlState.h"
#include "app/DialogServices.h"
#include "app/ErrorReports.h"
#include "app/FileProblems.h"
#include "app/GamePhase.h"
#include "app/MainFrame.h"
#include "app/MessageDispatcher.h"
#include "app/ScreenServices.h"
#include "app/Status.h"
#include "dialogs/DialogFactory.h"
#include "foundation/CommandLine.h"
#include "foundation/ConfigurationHooks.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/Paths.h"
#include "gui/GUI.h"
#include "gui/GUIHooks.h"
#include "gui/InputState.h"
#include "gui/Links.h"
#include "net/Dispatcher.h"
#include "net/Hooks.h"
#include "net/ItemHandlers.h"
#include "net/ServerDialog.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"
#include "render/Graphics.h"
#include "render/OwnMessageBox.h"
#include "screen/GameScreenServices.h"
#include "screen/MainWindow.h"
#include "screen/SideWindows.h"
#include "sidewindows/ContentWindowFactory.h"
#include "sidewindows/ContextMenus.h"
#include "state/GameStateHooks.h"
#include "state/Premium.h"
#include "world/Objects.h"
#include "world/WorldHooks.h"

#include <functional>
#include <string>

namespace
{
std::vector<std::string> NotBuiltYet;

// A stand-in for a hook whose layer is not assembled yet: calling it is a
// program error that names the hook, never a silent no-op.
template <typename Result, typename... Arguments>
void Awaiting(std::function<Result(Arguments...)>& Hook, const std::string& Name)
{
    NotBuiltYet.push_back(Name);
    Hook = [Text = Name + " is not built yet"](Arguments...) -> Result
    { throw TMyException(__FILE__, __LINE__, Text.c_str(), "", 0, "", 0, ""); };
}

// Every entry of a boundary whose layer is not assembled yet.
template <typename TServices> TServices AwaitingAll(const char* Boundary)
{
    TServices Services;
    TServices::forEachEntry(Services, [Boundary](const char* Name, auto& Entry)
                            { Awaiting(Entry, std::string(Boundary) + "." + Name); });
    return Services;
}

TMainWindowHooks MainWindowOfTheFrame()
{
    TMainWindowHooks Hooks;
    Hooks.Exit = ExitHook;
    Hooks.SetViewMode = SetViewModeHook;
    Hooks.OpenURL = OpenURLHook;
    Hooks.SetCaption = SetCaptionHook;
    Hooks.CopyTaintedClipboardText = [] { CopyTaintedClipboardText(); };
    return Hooks;
}

// The game state's status line; the control layer tells of file problems.
TWorldHooks WorldOfTheGame()
{
    TWorldHooks Hooks = GameStateWorldHooks();
    Hooks.TellFileProblem = TellFileProblem;
    return Hooks;
}

TGUIHooks Toolkit()
{
    TGUIHooks Hooks;
    // Copied text passes the shell's link filter first.
    Hooks.CopyToClipboard = [](int Length, const char* Text) { CopyToClipboard(Length, Text); };
    return Hooks;
}

TPremiumWindowHooks PremiumWindows()
{
    TPremiumWindowHooks Hooks;
    Hooks.GameScreenExists = IsGameScreenShown;
    Hooks.ShowPremiumWindows = ShowPremiumWindows;
    Hooks.HidePremiumWindows = HidePremiumWindows;
    Hooks.ArePremiumWindowsShown = ArePremiumWindowsShown;
    Hooks.SetPremiumFeatures = SetPremiumFeatures;
    Hooks.HighlightPremiumWindows = HighlightPremiumWindows;
    return Hooks;
}

// The side windows; the parts of kinds not built yet name themselves.
TSideWindowServices SideWindows()
{
    const std::vector<std::string>& StandIns = ListSideWindowStandIns();
    NotBuiltYet.insert(NotBuiltYet.end(), StandIns.begin(), StandIns.end());
    return SideWindowFactoryServices();
}

TNetControlHooks NetControl()
{
    TNetControlHooks Hooks;
    Hooks.ProcessMessages = ProcessMessages;
    Hooks.RecordPacketType = RecordPacketType;
    Hooks.ControlCharacterListReceived = ControlCharacterListReceived;
    Hooks.ControlWorldEntered = ControlWorldEntered;
    Hooks.ControlLeaveGame = ControlLeaveGame;
    // The next message pass deletes a dialog left open.
    Hooks.ResetActionState = [] { SetActionState(ACTIONSTATE_NONE); };
    Hooks.ResetInputOnWorldEntry = ResetInputOnWorldEntry;
    Hooks.ClearNotRespondingWarning = ClearNotRespondingWarning;
    Hooks.IsGamemaster = [] { return CommandLineHelper::getInstance().hasParameter("gamemaster"); };
    Hooks.FilterLinks = [](char* Text) { FilterLinks(Text); };
    return Hooks;
}

TNetWindowHooks NetWindows()
{
    TNetWindowHooks Hooks;
    Hooks.SetWindowCaption = SetCaptionHook;
    // Whether the game screen (not the title screen) is up; switching builds the other one.
    Hooks.IsMainWindowInGame = [] { return MainWindow != nullptr && MainWindow->isInGame(); };
    Hooks.SetMainWindowInGame = [](bool InGame)
    {
        if (MainWindow != nullptr && MainWindow->isInGame() != InGame)
            MainWindow->switchScreen(InGame);
    };
    Hooks.OpenContainerWindow = OpenContainerWindow;
    Hooks.CloseContainerWindow = CloseContainerWindow;
    Hooks.OpenTradeWindow = OpenTradeWindow;
    Hooks.UpdateTradeWindow = UpdateTradeWindow;
    Hooks.CloseTradeWindow = CloseTradeWindow;
    Hooks.UpdateCombatButtons = UpdateCombatButtons;
    return Hooks;
}

TNetDataFileHooks NetDataFiles()
{
    TNetDataFileHooks Hooks;
    // A downloaded data file is read with its loader's own checks before it
    // may replace the live one.
    Hooks.ValidateDataFile = [](int FileType, const char* Path)
    {
        switch (FileType)
        {
        case DAT_FILE:
            return CheckObjectTypeFile(Path);
        case SPR_FILE:
            return CheckSpriteFile(Path);
        case PIC_FILE:
            return CheckPictureFile(Path);
        default:
            return false;
        }
    };
    Hooks.GetDataFileSignatures = [](uint32_t& Object, uint32_t& Sprite, uint32_t& Picture)
    {
        Object = ObjectTypesSignature;
        Sprite = SpriteFileSignature;
        Picture = PictureFileSignature;
    };
    return Hooks;
}
} // namespace

void InstallWiring()
{
    NotBuiltYet.clear();
    InstallConfigurationHooks(GameStateConfigurationHooks());
    InstallWorldHooks(WorldOfTheGame());
    InstallGameStateMessageReleases();
    InstallEditRecordRelease();
    InstallServerDialogRelease();
    InstallGUIHooks(Toolkit());
    // Links in windows and dialogs open their web pages through the frame window.
    SetOpenURLService(OpenURLHook);
    // A fatal error's box where the system's box cannot open on the display.
    Platform::SetMessageBoxFallback(ShowOwnMessageBox);
    InstallPremiumWindowHooks(PremiumWindows());
    InstallNetControlHooks(NetControl());
    InstallNetWindowHooks(NetWindows());
    InstallNetDataFileHooks(NetDataFiles());
    InstallConsoleMenuRelease();
    InstallDialogServices(DialogFactoryServices());
    InstallContextMenuServices(SideWindowContextMenuServices());
    InstallScreenServices(GameScreenServices());
    InstallMainWindowHooks(MainWindowOfTheFrame());
    InstallSideWindowServices(SideWindows());
    // A display that goes away keeps the options and the explored map.
    Platform::InstallDisplayHooks(Platform::TDisplayHooks{SaveOnLostDisplay});
}

std::vector<std::string> ListMissingHooks()
{
    std::vector<std::string> Missing;
    ConfigurationHooks.listMissing(Missing);
    WorldHooks.listMissing(Missing);
    ListMissingMessageReleases(Missing);
    GUIHooks.listMissing(Missing);
    PremiumWindowHooks.listMissing(Missing);
    NetControlHooks.listMissing(Missing);
    NetWindowHooks.listMissing(Missing);
    NetDataFileHooks.listMissing(Missing);
    DialogServices.listMissing(Missing);
    ContextMenuServices.listMissing(Missing);
    ScreenServices.listMissing(Missing);
    MainWindowHooks.listMissing(Missing);
    SideWindowServices.listMissing(Missing);
    Platform::DisplayHooks.listMissing(Missing);
    return Missing;
}

const std::vector<std::string>& ListHooksNotBuiltYet()
{
    return NotBuiltYet;
}
