#include "client/Wiring.h"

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
    Awaiting(Hooks.SetWindowCaption, "NetWindowHooks.SetWindowCaption");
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
    return Missing;
}

const std::vector<std::string>& ListHooksNotBuiltYet()
{
    return NotBuiltYet;
}
