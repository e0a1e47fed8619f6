// Stand-ins for the battle list and the trade windows until they are built:
// no window, and body operations that find nothing to act on.
#include "sidewindows/ContentWindowFactory.h"

// Each stand-in names itself for the wiring's list of what is missing.

const TSideWindowStandIn CreateBattleBodyStandIn("SideWindows.CreateBattleBody");
CGUIContentBody* CreateBattleBody()
{
    return nullptr;
}


