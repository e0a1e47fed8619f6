// Stand-ins for the battle list and the trade windows until they are built:
// no window, and body operations that find nothing to act on.
#include "sidewindows/ContentWindowFactory.h"

// Each stand-in names itself for the wiring's list of what is missing.

const TSideWindowStandIn CreateBattleBodyStandIn("SideWindows.CreateBattleBody");
CGUIContentBody* CreateBattleBody()
{
    return nullptr;
}

const TSideWindowStandIn CreateTradeBodyStandIn("SideWindows.CreateTradeBody");
CGUIContentBody* CreateTradeBody()
{
    return nullptr;
}

const TSideWindowStandIn ConnectTradeBodyStandIn("SideWindows.ConnectTradeBody");
void ConnectTradeBody(CGUIContentBody*, CContentWindow*) {}

const TSideWindowStandIn CreateNPCTradeBodyStandIn("SideWindows.CreateNPCTradeBody");
CGUIContentBody* CreateNPCTradeBody()
{
    return nullptr;
}

const TSideWindowStandIn SetWaresStandIn("SideWindows.SetWares");
bool SetWares(CGUIComponent*, TNPCWare*&, int)
{
    return false;
}

const TSideWindowStandIn SetPlayerGoodsStandIn("SideWindows.SetPlayerGoods");
bool SetPlayerGoods(CGUIComponent*, TPlayerGood*&, int64_t, int)
{
    return false;
}

const TSideWindowStandIn UpdateWaresStandIn("SideWindows.UpdateWares");
bool UpdateWares(CGUIComponent*)
{
    return false;
}
