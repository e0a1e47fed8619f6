// What the control layer calls in the game screen above it: the main window
// (the root of the component tree), its console and its side windows. The
// program's wiring installs them.
//
// Data handed over: a parameter passed as a reference to a pointer is taken
// over by setting it to none; whatever is still set stays the caller's.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CGUIComposite;
class CGUIComponent;
class CTextBuffer;
class TOpenedChannel;
struct TNPCWare;
struct TPlayerGood;

struct TScreenServices
{
    // ---- The main window ----------------------------------------------------
    // Creates the main window at the client size, on the title screen.
    std::function<void(int Width, int Height)> CreateMainWindow;
    // The main window, none before it is created and after it is deleted.
    std::function<CGUIComposite*()> GetMainWindow;
    std::function<void()> DeleteMainWindow;
    // The game screen (true) or the title screen (false).
    std::function<void(bool InGame)> SwitchScreen;
    // Whether the game screen with its console and side columns is shown.
    std::function<bool()> IsGameScreenShown;
    std::function<void(bool Active)> ActivateConsoleInput;
    // Keeps the console's typed line (with its caret and selection) for the
    // next game screen; nothing without a console.
    std::function<void()> KeepConsoleInput;
    // Closes the side window with this identifier, when it is open.
    std::function<void(int Identifier)> CloseWindow;
    // Brings back a big inventory that was minimised automatically.
    std::function<void()> RestoreInventory;
    // The open skills window, or none.
    std::function<CGUIComponent*()> FindSkillsWindow;

    // ---- The console (game screen only) -------------------------------------
    // Opens (or finds) the buffer of a channel and gives it a tab.
    std::function<CTextBuffer*(int ChannelID, const char* Caption, int FilterMode, int SendMode,
                               const char* Name)>
        OpenChannel;
    std::function<CTextBuffer*(TOpenedChannel* Channel)> OpenChannelFromData;
    // A new registered buffer becomes the tab's.
    std::function<void(CTextBuffer*& Buffer, const char* Caption)> AddTab;
    std::function<void()> SelectNPCsTab;
    std::function<void()> SelectDefaultTab;
    std::function<void()> SelectServerLogTab;
    std::function<CGUIComponent*()> GetConsole;
    std::function<CGUIComponent*()> GetConsoleTextView;

    // ---- Side windows (game screen only) ------------------------------------
    // Wares and Goods are blocks made with new char[].
    std::function<void(int Count, TNPCWare*& Wares)> OpenNPCTradeWindow;
    std::function<void(TPlayerGood*& Goods, int64_t Money, int Count)> SetNPCTradeGoods;
    std::function<void()> UpdateNPCTradeWindow;
    std::function<void()> CloseNPCTradeWindow;
    std::function<void()> HighlightPremiumWindows;
    std::function<void()> UnhighlightPremiumWindows;
    std::function<void()> OpenBattleWindow;
    std::function<void()> FlashCommandButton;
    std::function<void()> FlashCombatButton;

    // Calls Visit (Name, Entry) for every entry of Services (const or not),
    // in the order above.
    template <typename TSelf, typename TVisit> static void forEachEntry(TSelf& Services, TVisit&& Visit);
    void listMissing(std::vector<std::string>& Missing) const;
};

template <typename TSelf, typename TVisit> void TScreenServices::forEachEntry(TSelf& Services, TVisit&& Visit)
{
    Visit("CreateMainWindow", Services.CreateMainWindow);
    Visit("GetMainWindow", Services.GetMainWindow);
    Visit("DeleteMainWindow", Services.DeleteMainWindow);
    Visit("SwitchScreen", Services.SwitchScreen);
    Visit("IsGameScreenShown", Services.IsGameScreenShown);
    Visit("ActivateConsoleInput", Services.ActivateConsoleInput);
    Visit("KeepConsoleInput", Services.KeepConsoleInput);
    Visit("CloseWindow", Services.CloseWindow);
    Visit("RestoreInventory", Services.RestoreInventory);
    Visit("FindSkillsWindow", Services.FindSkillsWindow);
    Visit("OpenChannel", Services.OpenChannel);
    Visit("OpenChannelFromData", Services.OpenChannelFromData);
    Visit("AddTab", Services.AddTab);
    Visit("SelectNPCsTab", Services.SelectNPCsTab);
    Visit("SelectDefaultTab", Services.SelectDefaultTab);
    Visit("SelectServerLogTab", Services.SelectServerLogTab);
    Visit("GetConsole", Services.GetConsole);
    Visit("GetConsoleTextView", Services.GetConsoleTextView);
    Visit("OpenNPCTradeWindow", Services.OpenNPCTradeWindow);
    Visit("SetNPCTradeGoods", Services.SetNPCTradeGoods);
    Visit("UpdateNPCTradeWindow", Services.UpdateNPCTradeWindow);
    Visit("CloseNPCTradeWindow", Services.CloseNPCTradeWindow);
    Visit("HighlightPremiumWindows", Services.HighlightPremiumWindows);
    Visit("UnhighlightPremiumWindows", Services.UnhighlightPremiumWindows);
    Visit("OpenBattleWindow", Services.OpenBattleWindow);
    Visit("FlashCommandButton", Services.FlashCommandButton);
    Visit("FlashCombatButton", Services.FlashCombatButton);
}

// The services in use; they change only through InstallScreenServices.
extern const TScreenServices& ScreenServices;
void InstallScreenServices(TScreenServices Services);
