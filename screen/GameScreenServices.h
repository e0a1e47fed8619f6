// What the network, the premium model, the control layer and the side windows
// call to open, refresh and close particular side windows of the game screen,
// flash buttons for the tutorial and set the caption. Each of them may come
// while the title screen is shown (a server message during the login): then
// the model has been updated already and the window part does nothing.
#pragma once

#include <cstdint>
#include <vector>

struct TNPCWare;
struct TPlayerGood;
struct TPremiumTriggerText;
struct TScreenServices;

void OpenContainerWindow(int Index);
void CloseContainerWindow(int Index);
// With a trade window open already, it is refreshed.
void OpenTradeWindow();
void UpdateTradeWindow();
void CloseTradeWindow();
// Wares: a block made with new char[], taken over by the NPC-trade window.
void OpenNPCTradeWindow(int Count, TNPCWare*& Wares);
void SetNPCTradeGoods(TPlayerGood*& PlayerGoods, int64_t Money, int Count);
void UpdateNPCTradeWindow();
void CloseNPCTradeWindow();
void ShowPremiumWindows();
void HidePremiumWindows();
bool ArePremiumWindowsShown();
void SetPremiumFeatures(const std::vector<const TPremiumTriggerText*>& Features);
void HighlightPremiumWindows();
void UnhighlightPremiumWindows();
void FlashCombatButton();
void FlashCommandButton();
void OpenBattleWindow();
void UpdateCombatButtons();
void SetWindowCaption(const char* Text);

// Whether the game screen with its columns is shown.
bool IsGameScreenShown();

// The game screen's side of the control layer's screen services.
TScreenServices GameScreenServices();
