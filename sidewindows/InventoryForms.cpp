/*
 * Implements the small inventory window: a bag rectangle from the skin properties is drawn as a
 * skin, gets a white frame while an object is dragged over it, and takes drops. The factory
 * functions below create the inventory, combat-button and status parts, and reach the
 * combat-button child of either inventory form through dynamic casts.
 */
#include "sidewindows/InventoryForms.h"

#include "gui/InputState.h"
#include "gui/Shortcuts.h"
#include "gui/SkinProperties.h"
#include "render/Surface.h"
#include "screen/MainWindow.h"
#include "sidewindows/CombatButtons.h"
#include "sidewindows/ContentWindowFactory.h"
#include "sidewindows/InventoryWindow.h"
#include "sidewindows/ObjectActions.h"
#include "sidewindows/StatusElements.h"

namespace
{
constexpr int LENSHELP_SMALL_INVENTORY = 3;
constexpr int BAG_SKIN = 111;
} // namespace

CSmallInventoryWindow::CSmallInventoryWindow() : CSimpleContentWindow(SMALLINVENTORY_WINDOW, true)
{
    const TGUIRectangle& Bag = SkinProperties.InventoryWindow.SmallBag;
    // The bag picture is an extra entry after the base window's drawing list, at the bag
    // rectangle.
    DrawingList.push_back(TDrawingListEntry{BAG_SKIN, Bag.x, Bag.y, Bag.Width, Bag.Height, 0, 0});
}

bool CSmallInventoryWindow::inBag(int x, int y) const
{
    const TGUIRectangle& Bag = SkinProperties.InventoryWindow.SmallBag;
    // Inclusive bounds in window coordinates; a bag with width or height 0 matches no point.
    return x >= Bag.x && x <= Bag.x + Bag.Width - 1 && y >= Bag.y && y <= Bag.y + Bag.Height - 1;
}

void CSmallInventoryWindow::draw(int Surface, int x, int y)
{
    CSimpleContentWindow::draw(Surface, x, y);
    const TGUIRectangle& Bag = SkinProperties.InventoryWindow.SmallBag;
    // MouseX and MouseY are global, so subtracting the draw origin turns them into window
    // coordinates.
    if (ActionState == ACTIONSTATE_DRAG && inBag(MouseX - x, MouseY - y))
        GetSurface()->drawFrame(Surface, x + Bag.x, y + Bag.y, Bag.Width, Bag.Height, 1, 255, 255, 255);
}

bool CSmallInventoryWindow::leftButtonUp(int x, int y, int Flags)
{
    // The base window handles the release first and its result is returned; the drop comes on top
    // of that.
    const bool Handled = CSimpleContentWindow::leftButtonUp(x, y, Flags);
    // The bag takes the drop whatever text lies over it; there is no own place to skip.
    if (inBag(x, y) && ActionState == ACTIONSTATE_DRAG)
        DropDraggedObject(NON_MAP_X, 0, 0, Flags, false);
    return Handled;
}

bool CSmallInventoryWindow::lensHelpHitTest(int x, int y)
{
    // Any point that no child claims shows the small-inventory help for the whole window, so this
    // method always reports a hit.
    if (CGUIComposite::lensHelpHitTest(x, y))
    {
        LensHelpX -= OffsetX;
        return true;
    }
    SetLensHelpID(LENSHELP_SMALL_INVENTORY);
    LensHelpX = 0;
    LensHelpY = 0;
    LensHelpWidth = Width;
    LensHelpHeight = Height;
    return true;
}

// ---- The parts the side-window factories build ----

CGUIComponent* CreateInventory(CMainWindow* Main)
{
    return new CInventoryWindow(Main);
}

CGUIComponent* CreateCombatButtons(int Variant, CMainWindow* Main)
{
    return new CCombatButtonWindow(Variant != 0, Main);
}

CSimpleContentWindow* CreateSmallInventoryFrame()
{
    return new CSmallInventoryWindow();
}

void SetSmallInventoryCombatButtons(CSimpleContentWindow* SmallInventory, CGUIComponent* CombatButtons)
{
    // Does nothing when the window is not a small inventory.
    if (auto* Window = dynamic_cast<CSmallInventoryWindow*>(SmallInventory))
        Window->CombatButtonWindow = CombatButtons;
}

CGUIComponent* CreateCapacity(int Variant)
{
    return new CCapacity(Variant != 0);
}

CGUIComponent* CreateSoulpoints(int Variant)
{
    return new CSoulpoints(Variant != 0);
}

CGUIComponent* CreatePlayerStates(int Variant)
{
    return new CPlayerStates(Variant != 0);
}

CGUIComponent* GetCombatButtonWindow(CSideContentWindow* InventoryWindow)
{
    // Both inventory forms hold the buttons in their own fields; any other window gives null.
    if (auto* Big = dynamic_cast<CBigInventoryWindow*>(InventoryWindow))
        return Big->CombatButtonWindow;
    if (auto* Small = dynamic_cast<CSmallInventoryWindow*>(InventoryWindow))
        return Small->CombatButtonWindow;
    return nullptr;
}

CGUIButton* GetChaseButton(CGUIComponent* CombatButtonWindow)
{
    auto* Buttons = dynamic_cast<CCombatButtonWindow*>(CombatButtonWindow);
    // Both helpers accept null or another kind of window, and then do nothing.
    return Buttons != nullptr ? Buttons->getChaseButton() : nullptr;
}

void UpdateCombatModes(CGUIComponent* CombatButtonWindow)
{
    if (auto* Buttons = dynamic_cast<CCombatButtonWindow*>(CombatButtonWindow))
        Buttons->updateModes();
}
