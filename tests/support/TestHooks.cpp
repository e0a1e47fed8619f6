/*
 * Builds the hook structs that keep tests away from the GUI and installs them through the client's
 * own install functions. Each Quiet function fills every entry it sets with a lambda that does
 * nothing or returns a fixed value. The only state these hooks share is the file-local InGame
 * flag: the window hooks read and set it, and the leave-game control hook clears it.
 * InstallQuietHooks resets that flag and the world folders, then installs all six quiet structs.
 * InstallGameStateHooks replaces only the configuration and world boundaries, so every other
 * boundary keeps what was installed before it.
 */
#include "tests/support/TestHooks.h"

#include "foundation/Paths.h"
#include "foundation/Worlds.h"
#include "state/GameStateHooks.h"
#include "state/Talk.h"

namespace
{
// The quiet main window's in-game flag.
bool InGame = false;
} // namespace

TConfigurationHooks QuietConfigurationHooks()
{
    TConfigurationHooks Hooks;
    Hooks.ClearBuddies = [] {};
    // The callee fills three entries, so a caller must pass room for at least three; a test always
    // reads the order 1, 0, 2.
    Hooks.GetBuddySortMethods = [](int Methods[3])
    {
        Methods[0] = 1;
        Methods[1] = 0;
        Methods[2] = 2;
    };
    Hooks.SetBuddySortMethod = [](int) {};
    Hooks.GetBuddyHideOffline = [] { return false; };
    Hooks.SetBuddyHideOffline = [](bool) {};
    Hooks.ClearIgnoreList = [] {};
    Hooks.AddToWhiteList = [](const char*, bool) {};
    Hooks.IgnorePlayer = [](const char*, bool) {};
    Hooks.GetWhiteListText = [] { return std::string(); };
    Hooks.GetIgnoreListText = [] { return std::string(); };
    Hooks.IsPermanentlyAllowed = [](const char*) { return false; };
    Hooks.IsPermanentlyIgnored = [](const char*) { return false; };
    return Hooks;
}

TWorldHooks QuietWorldHooks()
{
    TWorldHooks Hooks;
    Hooks.ShowStatusMessage = [](const char*) {};
    Hooks.TellFileProblem = [](const char*, bool) {};
    return Hooks;
}

TPremiumWindowHooks QuietPremiumWindowHooks()
{
    TPremiumWindowHooks Hooks;
    Hooks.GameScreenExists = [] { return false; };
    Hooks.ShowPremiumWindows = [] {};
    Hooks.HidePremiumWindows = [] {};
    Hooks.ArePremiumWindowsShown = [] { return false; };
    Hooks.SetPremiumFeatures = [](const std::vector<const TPremiumTriggerText*>&) {};
    Hooks.HighlightPremiumWindows = [] {};
    return Hooks;
}

TNetControlHooks QuietNetControlHooks()
{
    TNetControlHooks Hooks;
    Hooks.ProcessMessages = [](bool) {};
    Hooks.RecordPacketType = [](int) {};
    Hooks.ControlCharacterListReceived = [] {};
    Hooks.ControlWorldEntered = [] {};
    // Leaving the game clears the same flag that IsMainWindowInGame reports, just as a real window
    // would leave the game.
    Hooks.ControlLeaveGame = [](bool) { InGame = false; };
    Hooks.ResetActionState = [] {};
    Hooks.ResetInputOnWorldEntry = [] {};
    Hooks.ClearNotRespondingWarning = [] {};
    Hooks.IsGamemaster = [] { return false; };
    Hooks.FilterLinks = [](char*) {};
    return Hooks;
}

TNetWindowHooks QuietNetWindowHooks()
{
    TNetWindowHooks Hooks;
    Hooks.SetWindowCaption = [](const char*) {};
    Hooks.IsMainWindowInGame = [] { return InGame; };
    Hooks.SetMainWindowInGame = [](bool Flag) { InGame = Flag; };
    Hooks.OpenContainerWindow = [](int) {};
    Hooks.CloseContainerWindow = [](int) {};
    Hooks.OpenTradeWindow = [] {};
    Hooks.UpdateTradeWindow = [] {};
    Hooks.CloseTradeWindow = [] {};
    Hooks.UpdateCombatButtons = [] {};
    return Hooks;
}

TNetDataFileHooks QuietNetDataFileHooks()
{
    TNetDataFileHooks Hooks;
    // Any file index and name is accepted, so a test's downloads never fail validation here.
    Hooks.ValidateDataFile = [](int, const char*) { return true; };
    Hooks.GetDataFileSignatures = [](uint32_t& Object, uint32_t& Sprite, uint32_t& Picture)
    {
        Object = 0;
        Sprite = 0;
        Picture = 0;
    };
    return Hooks;
}

void InstallQuietHooks()
{
    // InGame lives for the whole program, so without this reset a flag set by one test would carry
    // into the next one.
    InGame = false;
    // Every test starts in the built-in world, as a player without world
    // files, and with no world folders: a test that sets only the user-data
    // folder finds the explored map and the error file there.
    WorldFoldersInUse = false;
    LoadWorldsFrom(TWorldFolders{}, "");
    InstallConfigurationHooks(QuietConfigurationHooks());
    InstallWorldHooks(QuietWorldHooks());
    InstallPremiumWindowHooks(QuietPremiumWindowHooks());
    InstallNetControlHooks(QuietNetControlHooks());
    InstallNetWindowHooks(QuietNetWindowHooks());
    InstallNetDataFileHooks(QuietNetDataFileHooks());
    InstallGameStateMessageReleases();
}

void InstallGameStateHooks()
{
    InstallConfigurationHooks(GameStateConfigurationHooks());
    TWorldHooks World = GameStateWorldHooks();
    // File problems go to the Server Log, as on the game screen.
    World.TellFileProblem = [](const char* Text, bool) { AppendToServerLog(Text); };
    InstallWorldHooks(World);
    InstallGameStateMessageReleases();
}
