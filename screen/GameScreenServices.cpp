/*
 * Carries the requests of other modules to the game screen's two side columns: the movable column,
 * which Column and Find use, and the fixed column at its top. Nearly every public entry first asks
 * IsGameScreenShown, so a request that arrives while the title screen is shown returns without
 * touching any window, and most wrap their body in a try with CATCH_WRAP. Work on a window's
 * content goes through SideWindowServices entries, which take the window or its body.
 * GameScreenServices packs these functions, and lambdas over MainWindow, into the control layer's
 * TScreenServices table.
 */
#include "screen/GameScreenServices.h"

#include "app/ScreenServices.h"
#include "app/ServiceCall.h"
#include "foundation/Exception.h"
#include "gui/Buttons.h"
#include "gui/InputState.h"
#include "gui/SkinProperties.h"
#include "screen/GameScreenParts.h"
#include "screen/MainWindow.h"
#include "screen/SideWindows.h"
#include "state/ContainerViews.h"

namespace
{
// The trade body's refresh event.
constexpr int TRADE_REFRESH_EVENT = 21;
// How long the tutorial lets a button blink, in milliseconds.
constexpr int COMBAT_BUTTON_FLASH = 10000;
constexpr int COMMAND_BUTTON_FLASH = 30000;

// Dereferences MainWindow without a check, so it is reached only after IsGameScreenShown has
// answered true.
CSidePanelColumn* Column()
{
    return MainWindow->getDialogWindow();
}

CSidePanelColumn* FixedColumn()
{
    return MainWindow->getFixedDialogWindow();
}

// The content window of that identifier in the movable column, or null when none is open.
CSideContentWindow* Find(int Identifier)
{
    return Column()->hasContentWindow(Identifier);
}

// Null while no main window exists; getConsole is asked otherwise, and it answers null on the
// title screen.
CGameConsole* Console()
{
    return MainWindow != nullptr ? MainWindow->getConsole() : nullptr;
}

// A console operation as a service entry: on the title screen there is no
// console, and the entry does nothing (and answers none).
template <typename TResult, typename... TArguments>
std::function<TResult(TArguments...)> OnConsole(TResult (CGameConsole::*Operation)(TArguments...))
{
    // The member pointer is captured by value. Without a console the entry returns TResult(),
    // which is a plain return for void operations and nullptr for pointer results; for example,
    // getTextView on the title screen yields nullptr.
    return [Operation](TArguments... Arguments) -> TResult
    {
        CGameConsole* Target = Console();
        if (Target == nullptr)
            return TResult();
        return (Target->*Operation)(Arguments...);
    };
}

// The new window is built for the movable column and may come back null, which each caller checks.
CSideContentWindow* CreateWindow(int Identifier)
{
    return SERVICE(SideWindowServices, CreateContentWindow)(Identifier, MainWindow, Column());
}
} // namespace

// All four parts must hold, because switchScreen nulls both columns while the title screen is
// shown.
bool IsGameScreenShown()
{
    return MainWindow != nullptr && MainWindow->isInGame() && MainWindow->getDialogWindow() != nullptr &&
           MainWindow->getFixedDialogWindow() != nullptr;
}

// Either creates and inserts the container's window, or refreshes one that is already open and
// grows it if its content grew.
void OpenContainerWindow(int Index)
{
    const int ID = Index;
    try
    {
        if (!IsGameScreenShown())
            return;
        const TContainerView* ContainerView = TContainerViewManager::getInstance().getContainerView(Index);
        ASSERT(ContainerView != NULL);
        // Each container index has its own identifier; for example, index 3 is looked up as
        // CONTAINER_WINDOW + 3.
        CSideContentWindow* Window = Find(CONTAINER_WINDOW + Index);
        if (Window == nullptr)
        {
            // A new window is built from the current view already, so nothing is left to refresh.
            if (CSideContentWindow* New = CreateWindow(CONTAINER_WINDOW + Index))
                Column()->arrange(STRATEGY_INSERT, New);
            return;
        }
        CGUIComponent* Body = Window->getBody();
        // Taken before the refresh, so that growth caused by the refresh can be measured against
        // it.
        const int HeightBefore = Body != nullptr ? Body->getHeight() : 0;
        CGUIComponent* ContainerWindow =
            Body != nullptr && SERVICE(SideWindowServices, RefreshContainer)(Body) ? Body : nullptr;
        ASSERT(ContainerWindow != NULL);
        Window->update();
        // Only a grown content makes the window grow; a shrunk one keeps its size.
        if (Body->getMinimumHeight() > HeightBefore)
        {
            // The new height is the body's minimum plus the title bar; for example, 120 + 14 gives
            // 134.
            Window->setSize(Window->getWidth(), Body->getMinimumHeight() + Window->getTitleBarHeight());
            Column()->arrange(STRATEGY_SHRUNK, Window);
        }
    }
    CATCH_WRAP1(ID);
}

void CloseContainerWindow(int Index)
{
    try
    {
        if (!IsGameScreenShown())
            return;
        // A container without an open window is ignored.
        if (CSideContentWindow* Window = Find(CONTAINER_WINDOW + Index))
            Column()->deleteChild(Window);
    }
    CATCH_WRAP1(Index);
}

void OpenTradeWindow()
{
    try
    {
        if (!IsGameScreenShown())
            return;
        // A second offer while one is shown (the partner changed his offer)
        // refreshes the window instead of failing.
        if (Find(TRADE_WINDOW) != nullptr)
            UpdateTradeWindow();
        else
            MainWindow->openWindow(TRADE_WINDOW);
    }
    CATCH_WRAP();
}

void UpdateTradeWindow()
{
    try
    {
        if (!IsGameScreenShown())
            return;
        if (CSideContentWindow* Window = Find(TRADE_WINDOW))
        {
            ASSERT(Window->getBody()!=NULL);
            // The body reloads its content on this event.
            Window->getBody()->handleEvent(TRADE_REFRESH_EVENT);
        }
    }
    CATCH_WRAP();
}

void CloseTradeWindow()
{
    try
    {
        // closeWindow does nothing when no trade window is open.
        if (IsGameScreenShown())
            MainWindow->closeWindow(TRADE_WINDOW);
    }
    CATCH_WRAP();
}

void OpenNPCTradeWindow(int Count, TNPCWare*& Wares)
{
    try
    {
        ASSERT(Wares != NULL);
        if (!IsGameScreenShown())
            return;
        // Measured before the window opens, so the check below compares the body's needs with the
        // room the column had.
        const int FreeHeight = Column()->getFreeHeight();
        if (Find(NPCTRADE_WINDOW) == nullptr)
            MainWindow->openWindow(NPCTRADE_WINDOW);
        CSideContentWindow* Window = Find(NPCTRADE_WINDOW);
        if (Window == nullptr)
            return; // the kind is not built; the wares stay the caller's
        CGUIComponent* Body = Window->getBody();
        CGUIComponent* NPCTradeWindow =
            Body != nullptr && SERVICE(SideWindowServices, SetWares)(Body, Wares, Count) ? Body : nullptr;
        ASSERT(NPCTradeWindow != NULL);
        // If the body does not fit, for example 200 free against a 260 minimum, the big inventory
        // is swapped for the small one and marked automatic, so that CloseNPCTradeWindow can bring
        // it back.
        if (FreeHeight - Body->getMinimumHeight() < 0 && MainWindow->isBigInventoryShown())
            MainWindow->minimiseInventory(true);
        // The width comes from the skin; the height is the body's initial height plus the title
        // bar.
        Window->setSize(SkinProperties.DialogWindow.Width,
                        SERVICE(SideWindowServices, GetInitialHeight)(Body) + Window->getTitleBarHeight());
    }
    CATCH_WRAP1(Count);
}

void SetNPCTradeGoods(TPlayerGood*& PlayerGoods, int64_t Money, int Count)
{
    try
    {
        if (!IsGameScreenShown())
            return;
        // Goods that arrive without an open NPC-trade window are dropped here.
        if (CSideContentWindow* Window = Find(NPCTRADE_WINDOW))
        {
            CGUIComponent* Body = Window->getBody();
            CGUIComponent* NPCTradeWindow = Body != nullptr && SERVICE(SideWindowServices, SetPlayerGoods)(
                                                                   Body, PlayerGoods, Money, Count)
                                                ? Body
                                                : nullptr;
            ASSERT(NPCTradeWindow != NULL);
        }
    }
    CATCH_WRAP1(Count);
}

void UpdateNPCTradeWindow()
{
    try
    {
        if (!IsGameScreenShown())
            return;
        if (CSideContentWindow* Window = Find(NPCTRADE_WINDOW))
        {
            CGUIComponent* Body = Window->getBody();
            CGUIComponent* NPCTradeWindow =
                Body != nullptr && SERVICE(SideWindowServices, UpdateWares)(Body) ? Body : nullptr;
            ASSERT(NPCTradeWindow != NULL);
        }
    }
    CATCH_WRAP();
}

void CloseNPCTradeWindow()
{
    try
    {
        if (!IsGameScreenShown())
            return;
        MainWindow->closeWindow(NPCTRADE_WINDOW);
        // maximiseInventory(true) inside restoreInventory regrows the inventory only if it was
        // minimised automatically, as OpenNPCTradeWindow does.
        MainWindow->restoreInventory();
    }
    CATCH_WRAP();
}

void ShowPremiumWindows()
{
    try
    {
        if (!IsGameScreenShown())
            return;
        if (FixedColumn()->hasContentWindow(PREMIUMBUTTON_WINDOW) == nullptr)
        {
            if (CSideContentWindow* Button = CreateWindow(PREMIUMBUTTON_WINDOW))
            {
                // The button is appended to the fixed column, and the frame is refitted because
                // the fixed frame's height follows the column's minimum height.
                FixedColumn()->appendChild(Button);
                FixedColumn()->arrange(STRATEGY_REMOVED, nullptr);
                MainWindow->refitFixedColumn();
            }
        }
        if (Find(PREMIUM_WINDOW) == nullptr)
        {
            if (CSideContentWindow* Features = CreateWindow(PREMIUM_WINDOW))
            {
                // The features window joins the movable column by addChild, then the column is
                // rearranged.
                Column()->addChild(Features);
                Column()->arrange(STRATEGY_REMOVED, nullptr);
            }
        }
    }
    CATCH_WRAP();
}

void HidePremiumWindows()
{
    try
    {
        if (!IsGameScreenShown())
            return;
        if (CSideContentWindow* Button = FixedColumn()->hasContentWindow(PREMIUMBUTTON_WINDOW))
        {
            // The fixed column is refitted even when no button was present.
            FixedColumn()->deleteChild(Button);
            FixedColumn()->arrange(STRATEGY_GROWN, nullptr);
        }
        if (CSideContentWindow* Features = Find(PREMIUM_WINDOW))
            Column()->deleteChild(Features);
        MainWindow->refitFixedColumn();
    }
    CATCH_WRAP();
}

bool ArePremiumWindowsShown()
{
    try
    {
        // True when either of the two premium windows is present.
        return IsGameScreenShown() && (FixedColumn()->hasContentWindow(PREMIUMBUTTON_WINDOW) != nullptr ||
                                       Find(PREMIUM_WINDOW) != nullptr);
    }
    CATCH_WRAP();
}

void SetPremiumFeatures(const std::vector<const TPremiumTriggerText*>& Features)
{
    try
    {
        if (!IsGameScreenShown())
            return;
        if (CSideContentWindow* Window = Find(PREMIUM_WINDOW))
            SERVICE(SideWindowServices, UpdatePremiumFeatures)(Window, Features);
    }
    CATCH_WRAP();
}

void HighlightPremiumWindows()
{
    // No try here, unlike the other entries. Highlighting only happens when the features window
    // exists and is minimised; the button is highlighted along with it.
    if (!IsGameScreenShown())
        return;
    CSideContentWindow* Features = Find(PREMIUM_WINDOW);
    if (Features == nullptr || !Features->isMinimized())
        return;
    SERVICE(SideWindowServices, HighlightPremiumWindow)(Features, true);
    if (CSideContentWindow* Button = FixedColumn()->hasContentWindow(PREMIUMBUTTON_WINDOW))
        SERVICE(SideWindowServices, HighlightPremiumWindow)(Button, true);
}

void UnhighlightPremiumWindows()
{
    if (!IsGameScreenShown())
        return;
    // Each window is unhighlighted on its own, whether minimised or not.
    if (CSideContentWindow* Button = FixedColumn()->hasContentWindow(PREMIUMBUTTON_WINDOW))
        SERVICE(SideWindowServices, HighlightPremiumWindow)(Button, false);
    if (CSideContentWindow* Features = Find(PREMIUM_WINDOW))
        SERVICE(SideWindowServices, HighlightPremiumWindow)(Features, false);
}

void FlashCombatButton()
{
    try
    {
        if (!IsGameScreenShown())
            return;
        // getCombatButtonWindow asserts that a combat button window exists, whereas
        // UpdateCombatButtons uses findCombatButtonWindow, which accepts its absence.
        CGUIComponent* CombatButtons = MainWindow->getCombatButtonWindow();
        if (CGUIButton* Chase = SERVICE(SideWindowServices, GetChaseButton)(CombatButtons))
            Chase->HighlightDeadline = GetGUIMilliseconds() + COMBAT_BUTTON_FLASH;
    }
    CATCH_WRAP();
}

void FlashCommandButton()
{
    try
    {
        if (!IsGameScreenShown())
            return;
        CSideContentWindow* Commands = MainWindow->getCommandButtonWindow();
        if (CGUIButton* QuestLog = SERVICE(SideWindowServices, GetQuestLogButton)(Commands))
            QuestLog->HighlightDeadline = GetGUIMilliseconds() + COMMAND_BUTTON_FLASH;
    }
    CATCH_WRAP();
}

void OpenBattleWindow()
{
    try
    {
        if (!IsGameScreenShown())
            return;
        // openWindow also checks for an open window; this check skips the call altogether.
        if (Find(BATTLE_WINDOW) == nullptr)
            MainWindow->openWindow(BATTLE_WINDOW);
    }
    CATCH_WRAP();
}

void UpdateCombatButtons()
{
    try
    {
        if (!IsGameScreenShown())
            return;
        if (CGUIComponent* CombatButtons = MainWindow->findCombatButtonWindow())
            SERVICE(SideWindowServices, UpdateCombatModes)(CombatButtons);
    }
    CATCH_WRAP();
}

void SetWindowCaption(const char* Text)
{
    try
    {
        // A null caption is passed on as an empty string.
        SERVICE(MainWindowHooks, SetCaption)(Text != nullptr ? Text : "");
    }
    CATCH_WRAP();
}

// The entries that may run on the title screen check MainWindow, or the game screen, themselves;
// SwitchScreen instead asserts that a main window exists.
TScreenServices GameScreenServices()
{
    TScreenServices S;
    S.CreateMainWindow = CreateMainWindow;
    S.GetMainWindow = []() -> CGUIComposite* { return MainWindow; };
    S.DeleteMainWindow = DeleteMainWindow;
    S.SwitchScreen = [](bool InGame)
    {
        ASSERT(MainWindow != NULL);
        MainWindow->switchScreen(InGame);
    };
    S.IsGameScreenShown = IsGameScreenShown;
    S.ActivateConsoleInput = [](bool Active)
    {
        if (MainWindow != nullptr)
            MainWindow->activateConsoleInput(Active);
    };
    S.KeepConsoleInput = []
    {
        if (MainWindow != nullptr)
            MainWindow->keepConsoleInput();
    };
    S.CloseWindow = [](int Identifier)
    {
        if (MainWindow != nullptr)
            MainWindow->closeWindow(Identifier);
    };
    S.RestoreInventory = []
    {
        if (MainWindow != nullptr)
            MainWindow->restoreInventory();
    };
    // Null unless the game screen is shown, because Find needs the columns.
    S.FindSkillsWindow = []() -> CGUIComponent*
    { return IsGameScreenShown() ? Find(SKILLS_WINDOW) : nullptr; };
    S.OpenChannel = OnConsole(&CGameConsole::openChannel);
    S.OpenChannelFromData = OnConsole(&CGameConsole::openChannelFromData);
    S.AddTab = OnConsole(&CGameConsole::addTab);
    S.SelectNPCsTab = OnConsole(&CGameConsole::selectNPCsTab);
    S.SelectDefaultTab = OnConsole(&CGameConsole::selectDefaultTab);
    S.SelectServerLogTab = OnConsole(&CGameConsole::selectServerLogTab);
    // The console is handed out as a plain component.
    S.GetConsole = []() -> CGUIComponent* { return Console(); };
    S.GetConsoleTextView = OnConsole(&CGameConsole::getTextView);
    S.OpenNPCTradeWindow = OpenNPCTradeWindow;
    S.SetNPCTradeGoods = SetNPCTradeGoods;
    S.UpdateNPCTradeWindow = UpdateNPCTradeWindow;
    S.CloseNPCTradeWindow = CloseNPCTradeWindow;
    S.HighlightPremiumWindows = HighlightPremiumWindows;
    S.UnhighlightPremiumWindows = UnhighlightPremiumWindows;
    S.OpenBattleWindow = OpenBattleWindow;
    S.FlashCommandButton = FlashCommandButton;
    S.FlashCombatButton = FlashCombatButton;
    return S;
}
