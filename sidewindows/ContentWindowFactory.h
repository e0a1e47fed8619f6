// The side-window factories: one function per kind of side window that the
// root window opens. Each builds the body, the frame with its title-bar parts
// and its size, and returns the window, not yet in a column. The kinds of the
// other side-window groups are built through the creation functions below;
// while such a kind is not built, its function answers none and so does the
// factory (the side-window services then create no window of that kind).
#pragma once

#include "sidewindows/ContentWindows.h"

#include <cstdint>
#include <string>
#include <vector>

class CGUIButton;
class CMainWindow;
struct TNPCWare;
struct TPlayerGood;

// The big inventory: the inventory slots and the large combat buttons.
class CBigInventoryWindow : public CSimpleContentWindow
{
public:
    CBigInventoryWindow() : CSimpleContentWindow(BIGINVENTORY_WINDOW, true) {}

    // Both are children, owned through the child list.
    CGUIComponent* CombatButtonWindow = nullptr;
    CGUIComponent* InventoryWindow = nullptr;
};

namespace ContentWindowFactory
{
CSideContentWindow* createBigInventoryWindow(CMainWindow* Main);
CSideContentWindow* createSmallInventoryWindow(CMainWindow* Main);
CContentWindow* createSkillsWindow();
CContentWindow* createBattleWindow();
CContentWindow* createTradeWindow();
CContentWindow* createNPCTradeWindow();
CContentWindow* createVIPWindow();
// Throws "ContainerView != NULL" when container view Index is not open.
CContentWindow* createContainerWindow(int Index);

// Any kind by its identifier (1 to 12, or CONTAINER_WINDOW + index): the
// factory above, or the window's own constructor for the automap, status,
// command-button and premium windows. Main receives the inventory's and the
// command buttons' events; the command buttons watch DialogWindow.
CSideContentWindow* createWindow(int Identifier, CMainWindow* Main, CSidePanelColumn* DialogWindow);
} // namespace ContentWindowFactory

// The services of the side windows for the game screen: the column, this
// factory and the body operations.
TSideWindowServices SideWindowFactoryServices();

// A stand-in of a part not built yet names itself here (one static object
// beside the stand-in), so that the wiring can list what is missing.
struct TSideWindowStandIn
{
    explicit TSideWindowStandIn(const char* Name);
};
const std::vector<std::string>& ListSideWindowStandIns();

// ---- Parts of the inventory, automap, status, combat, container and skills
// windows (answer none, false or nothing while not built) ----

// The automap window (AUTOMAP_WINDOW) and the status bars (STATUS_WINDOW).
CSideContentWindow* CreateAutomapWindow();
CSideContentWindow* CreateStatusWindow();
// The inventory slots of the big inventory (CInventoryWindow); events to Main.
CGUIComponent* CreateInventory(CMainWindow* Main);
// The combat buttons: Variant 1 the large set of the big inventory, 0 the
// small one.
CGUIComponent* CreateCombatButtons(int Variant, CMainWindow* Main);
// The small inventory's frame (CSmallInventoryWindow, SMALLINVENTORY_WINDOW),
// sized 176 x 64, without its parts; SetSmallInventoryCombatButtons stores
// the combat buttons the factory added.
CSimpleContentWindow* CreateSmallInventoryFrame();
void SetSmallInventoryCombatButtons(CSimpleContentWindow* SmallInventory, CGUIComponent* CombatButtons);
// The capacity, soul points and player-state elements (Variant 0 small form).
CGUIComponent* CreateCapacity(int Variant);
CGUIComponent* CreateSoulpoints(int Variant);
CGUIComponent* CreatePlayerStates(int Variant);
// The combat buttons of a big or small inventory window, or none.
CGUIComponent* GetCombatButtonWindow(CSideContentWindow* InventoryWindow);
// The chase button of a set of combat buttons (the tutorial flashes it), or none.
CGUIButton* GetChaseButton(CGUIComponent* CombatButtonWindow);
// Shows the fight settings on the combat buttons.
void UpdateCombatModes(CGUIComponent* CombatButtonWindow);
// The skills body (CSkillsWindow).
CGUIContentBody* CreateSkillsBody();
// The body of container view Index (TContainerWindow); up button event 3.
CGUIContentBody* CreateContainerBody(int Index);
// Rebuilds a container body from its view; false when Body is not one.
bool RefreshContainer(CGUIComponent* Body);

// ---- Parts of the battle list and the trade windows (answer none, false
// or nothing while not built) ----

// The battle-list body (CAttackWindow).
CGUIContentBody* CreateBattleBody();
// The player-trade body (CTradeWindow); ConnectTradeBody makes its
// offer-acceptance part close Window (event 10) and show its cancel button.
CGUIContentBody* CreateTradeBody();
void ConnectTradeBody(CGUIContentBody* Body, CContentWindow* Window);
// The NPC-trade body (CNPCTradeWindow) and its operations; each answers
// false when Body is not an NPC-trade body. Wares and Goods are taken over
// (set to none) when the body keeps them.
CGUIContentBody* CreateNPCTradeBody();
bool SetWares(CGUIComponent* Body, TNPCWare*& Wares, int Count);
bool SetPlayerGoods(CGUIComponent* Body, TPlayerGood*& Goods, int64_t Money, int Count);
bool UpdateWares(CGUIComponent* Body);
