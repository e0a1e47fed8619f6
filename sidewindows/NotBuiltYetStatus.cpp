// Stand-ins for the inventory, automap, status, combat, container and skills
// windows until they are built: no window, no part, nothing to act on.
#include "sidewindows/ContentWindowFactory.h"

// Each stand-in names itself for the wiring's list of what is missing.

const TSideWindowStandIn CreateAutomapWindowStandIn("SideWindows.CreateAutomapWindow");
CSideContentWindow* CreateAutomapWindow()
{
    return nullptr;
}

const TSideWindowStandIn CreateStatusWindowStandIn("SideWindows.CreateStatusWindow");
CSideContentWindow* CreateStatusWindow()
{
    return nullptr;
}

const TSideWindowStandIn CreateInventoryStandIn("SideWindows.CreateInventory");
// The main window argument is unnamed and ignored, and no inventory is built for it.
CGUIComponent* CreateInventory(CMainWindow*)
{
    return nullptr;
}

const TSideWindowStandIn CreateCombatButtonsStandIn("SideWindows.CreateCombatButtons");
// Both the int and the main window are ignored, so no combat buttons exist for any caller.
CGUIComponent* CreateCombatButtons(int, CMainWindow*)
{
    return nullptr;
}

const TSideWindowStandIn CreateSmallInventoryFrameStandIn("SideWindows.CreateSmallInventoryFrame");
CSimpleContentWindow* CreateSmallInventoryFrame()
{
    return nullptr;
}

const TSideWindowStandIn SetSmallInventoryCombatButtonsStandIn("SideWindows.SetSmallInventoryCombatButtons");
// Does nothing, and neither the frame nor the component passed in is touched.
void SetSmallInventoryCombatButtons(CSimpleContentWindow*, CGUIComponent*) {}

const TSideWindowStandIn CreateCapacityStandIn("SideWindows.CreateCapacity");
CGUIComponent* CreateCapacity(int)
{
    return nullptr;
}

const TSideWindowStandIn CreateSoulpointsStandIn("SideWindows.CreateSoulpoints");
CGUIComponent* CreateSoulpoints(int)
{
    return nullptr;
}

const TSideWindowStandIn CreatePlayerStatesStandIn("SideWindows.CreatePlayerStates");
CGUIComponent* CreatePlayerStates(int)
{
    return nullptr;
}

const TSideWindowStandIn GetCombatButtonWindowStandIn("SideWindows.GetCombatButtonWindow");
// Since no combat buttons are ever made, no side window yields one, whatever is passed.
CGUIComponent* GetCombatButtonWindow(CSideContentWindow*)
{
    return nullptr;
}

const TSideWindowStandIn GetChaseButtonStandIn("SideWindows.GetChaseButton");
// No chase button is found on any component, including null.
CGUIButton* GetChaseButton(CGUIComponent*)
{
    return nullptr;
}

const TSideWindowStandIn UpdateCombatModesStandIn("SideWindows.UpdateCombatModes");
// With no combat buttons there are no modes to show, so the call has no effect.
void UpdateCombatModes(CGUIComponent*) {}

const TSideWindowStandIn CreateSkillsBodyStandIn("SideWindows.CreateSkillsBody");
CGUIContentBody* CreateSkillsBody()
{
    return nullptr;
}

const TSideWindowStandIn CreateContainerBodyStandIn("SideWindows.CreateContainerBody");
CGUIContentBody* CreateContainerBody(int)
{
    return nullptr;
}

const TSideWindowStandIn RefreshContainerStandIn("SideWindows.RefreshContainer");
// Returns false for any component, the same answer whether or not it is a container body.
bool RefreshContainer(CGUIComponent*)
{
    return false;
}
