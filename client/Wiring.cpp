#include "client/Wiring.h"

#include "app/MainFrame.h"
#include "app/ScreenServices.h"

#include "foundation/CommandLine.h"
#include "foundation/ConfigurationHooks.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "gui/GUIHooks.h"
#include "net/Dispatcher.h"
#include "net/Hooks.h"
#include "render/Graphics.h"
#include "state/GameStateHooks.h"
#include "state/Premium.h"
#include "world/Objects.h"
#include "world/WorldHooks.h"

#include <cstdio>
#include <functional>
#include <string>

namespace
{
std::vector<std::string> NotBuiltYet;

// A stand-in for a hook whose layer is not assembled yet: calling it is a
// program error that names the hook, never a silent no-op.
template <typename Result, typename... Arguments>
void Awaiting(std::function<Result(Arguments...)>& Hook, const char* Name)
{
    NotBuiltYet.emplace_back(Name);
    Hook = [Name](Arguments...) -> Result
    {
        std::string Text = std::string(Name) + " is not built yet";
        throw TMyException(__FILE__, __LINE__, Text.c_str(), "", 0, "", 0, "");
    };
}

TGUIHooks Toolkit()
{
    TGUIHooks Hooks;
    // Copied text must pass the shell's link filter; until it exists nothing is copied.
    NotBuiltYet.emplace_back("GUIHooks.CopyToClipboard");
    Hooks.CopyToClipboard = [](int, const char*) {};
    return Hooks;
}

TPremiumWindowHooks PremiumWindows()
{
    TPremiumWindowHooks Hooks;
    // No game screen is ever shown yet, so the premium operations do nothing.
    Hooks.GameScreenExists = [] { return false; };
    Awaiting(Hooks.ShowPremiumWindows, "PremiumWindowHooks.ShowPremiumWindows");
    Awaiting(Hooks.HidePremiumWindows, "PremiumWindowHooks.HidePremiumWindows");
    Awaiting(Hooks.ArePremiumWindowsShown, "PremiumWindowHooks.ArePremiumWindowsShown");
    Awaiting(Hooks.SetPremiumFeatures, "PremiumWindowHooks.SetPremiumFeatures");
    Awaiting(Hooks.HighlightPremiumWindows, "PremiumWindowHooks.HighlightPremiumWindows");
    return Hooks;
}

TScreenServices Screen()
{
    TScreenServices Services;
    // The title screen comes with the game screen; until then the window
    // shows no main window and the game screen never opens.
    NotBuiltYet.emplace_back("ScreenServices.CreateMainWindow");
    Services.CreateMainWindow = [](int, int) {};
    Services.GetMainWindow = []() -> CGUIComposite* { return nullptr; };
    Services.IsGameScreenShown = [] { return false; };
    Awaiting(Services.DeleteMainWindow, "ScreenServices.DeleteMainWindow");
    Awaiting(Services.SwitchScreen, "ScreenServices.SwitchScreen");
    Awaiting(Services.ActivateConsoleInput, "ScreenServices.ActivateConsoleInput");
    Awaiting(Services.CloseWindow, "ScreenServices.CloseWindow");
    Awaiting(Services.RestoreInventory, "ScreenServices.RestoreInventory");
    Awaiting(Services.FindSkillsWindow, "ScreenServices.FindSkillsWindow");
    Awaiting(Services.OpenChannel, "ScreenServices.OpenChannel");
    Awaiting(Services.OpenChannelFromData, "ScreenServices.OpenChannelFromData");
    Awaiting(Services.AddTab, "ScreenServices.AddTab");
    Awaiting(Services.SelectNPCsTab, "ScreenServices.SelectNPCsTab");
    Awaiting(Services.SelectDefaultTab, "ScreenServices.SelectDefaultTab");
    Awaiting(Services.SelectServerLogTab, "ScreenServices.SelectServerLogTab");
    Awaiting(Services.GetConsole, "ScreenServices.GetConsole");
    Awaiting(Services.GetConsoleTextView, "ScreenServices.GetConsoleTextView");
    Awaiting(Services.OpenNPCTradeWindow, "ScreenServices.OpenNPCTradeWindow");
    Awaiting(Services.SetNPCTradeGoods, "ScreenServices.SetNPCTradeGoods");
    Awaiting(Services.UpdateNPCTradeWindow, "ScreenServices.UpdateNPCTradeWindow");
    Awaiting(Services.CloseNPCTradeWindow, "ScreenServices.CloseNPCTradeWindow");
    Awaiting(Services.HighlightPremiumWindows, "ScreenServices.HighlightPremiumWindows");
    Awaiting(Services.UnhighlightPremiumWindows, "ScreenServices.UnhighlightPremiumWindows");
    Awaiting(Services.OpenBattleWindow, "ScreenServices.OpenBattleWindow");
    Awaiting(Services.FlashCommandButton, "ScreenServices.FlashCommandButton");
    Awaiting(Services.FlashCombatButton, "ScreenServices.FlashCombatButton");
    return Services;
}

TNetControlHooks NetControl()
{
    TNetControlHooks Hooks;
    Awaiting(Hooks.ProcessMessages, "NetControlHooks.ProcessMessages");
    Awaiting(Hooks.RecordPacketType, "NetControlHooks.RecordPacketType");
    Awaiting(Hooks.ControlCharacterListReceived, "NetControlHooks.ControlCharacterListReceived");
    Awaiting(Hooks.ControlWorldEntered, "NetControlHooks.ControlWorldEntered");
    Awaiting(Hooks.ControlLeaveGame, "NetControlHooks.ControlLeaveGame");
    Awaiting(Hooks.ResetActionState, "NetControlHooks.ResetActionState");
    Hooks.IsGamemaster = [] { return CommandLineHelper::getInstance().hasParameter("gamemaster"); };
    Awaiting(Hooks.FilterLinks, "NetControlHooks.FilterLinks");
    return Hooks;
}

TNetWindowHooks NetWindows()
{
    TNetWindowHooks Hooks;
    Hooks.SetWindowCaption = SetCaptionHook;
    Awaiting(Hooks.IsMainWindowInGame, "NetWindowHooks.IsMainWindowInGame");
    Awaiting(Hooks.SetMainWindowInGame, "NetWindowHooks.SetMainWindowInGame");
    Awaiting(Hooks.OpenContainerWindow, "NetWindowHooks.OpenContainerWindow");
    Awaiting(Hooks.CloseContainerWindow, "NetWindowHooks.CloseContainerWindow");
    Awaiting(Hooks.OpenTradeWindow, "NetWindowHooks.OpenTradeWindow");
    Awaiting(Hooks.UpdateTradeWindow, "NetWindowHooks.UpdateTradeWindow");
    Awaiting(Hooks.CloseTradeWindow, "NetWindowHooks.CloseTradeWindow");
    Awaiting(Hooks.UpdateCombatButtons, "NetWindowHooks.UpdateCombatButtons");
    return Hooks;
}

TNetDataFileHooks NetDataFiles()
{
    TNetDataFileHooks Hooks;
    // The check of a downloaded file needs the application shell's reload of
    // the data files; until then every downloaded file is refused.
    NotBuiltYet.emplace_back("NetDataFileHooks.ValidateDataFile");
    Hooks.ValidateDataFile = [](int, const char* Path)
    {
        std::fprintf(stderr, "nemra: downloaded data files cannot be checked yet; %s is refused\n", Path);
        return false;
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
    InstallWorldHooks(GameStateWorldHooks());
    InstallGameStateMessageReleases();
    InstallGameHandlers();
    InstallGUIHooks(Toolkit());
    InstallPremiumWindowHooks(PremiumWindows());
    InstallNetControlHooks(NetControl());
    InstallNetWindowHooks(NetWindows());
    InstallNetDataFileHooks(NetDataFiles());
    InstallScreenServices(Screen());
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
    ScreenServices.listMissing(Missing);
    return Missing;
}

const std::vector<std::string>& ListHooksNotBuiltYet()
{
    return NotBuiltYet;
}
