/*
 * Draws the ten body slots of the big inventory: a frame, the worn object or an empty-slot skin, a
 * timed blink on one empty slot, and a white frame under a dragged object. Clicks on slots are
 * turned into control-layer actions according to the current action state. The constructor places
 * the minimise, purse and premium buttons and the capacity, soul and state texts at positions from
 * the skin properties. P.Slots[i] and BODY_SLOTS[i] describe the same slot, so every lookup goes
 * by index.
 */
#include "sidewindows/InventoryWindow.h"

#include "app/InputObjects.h"
#include "foundation/Exception.h"
#include "gui/Buttons.h"
#include "gui/InputState.h"
#include "gui/Shortcuts.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "gui/TutorialHints.h"
#include "render/Graphics.h"
#include "render/Surface.h"
#include "screen/GuiEvents.h"
#include "sidewindows/ContentWindows.h"
#include "sidewindows/LensHelpRegion.h"
#include "sidewindows/ObjectActions.h"
#include "sidewindows/StatusElements.h"
#include "state/Bubbles.h"
#include "state/ContainerViews.h"
#include "state/Inventory.h"

namespace
{
constexpr int LENSHELP_INVENTORY = 2;
constexpr int SLOT_FRAME_SKIN = 114;
constexpr int CAPACITY_BOX_SKIN = 110;
constexpr int HIGHLIGHTED_SLOT_SKIN = 103;

// An empty object when the position has none.
TObject BodyObject(int Position)
{
    // Copies the object instead of passing the pointer, so callers never dereference null.
    const TObject* Object = GetBodyObject(Position);
    TObject Copy;
    if (Object != nullptr)
        Copy = *Object;
    return Copy;
}
} // namespace

const TBodySlot BODY_SLOTS[10] = {{1, 100}, {2, 101}, {3, 102}, {4, 103}, {5, 105},
                                  {6, 104}, {7, 106}, {8, 107}, {9, 108}, {10, 109}};

CInventoryWindow::CInventoryWindow(CGUIComponent* Main)
{
    const auto& P = SkinProperties.InventoryWindow;
    setSize(P.Width, P.Height);
    auto* Minimise = new CGUIButton(170, 171, "Minimise inventory", false, 0, 0, Main,
                                    GUI_EVENT_MINIMISE_INVENTORY);
    addChild(Minimise);
    placeChild(Minimise, P.MinimiseButton.x, P.MinimiseButton.y);
    auto* Purse = new CPurseButton(Main, GUI_EVENT_OPEN_PURSE);
    addChild(Purse);
    placeChild(Purse, P.PurseButton.x, P.PurseButton.y);
    auto* Premium = new CMiniPremiumButton(Main, GUI_EVENT_PREMIUM);
    Premium->setInactiveSkin(400);
    addChild(Premium);
    placeChild(Premium, P.PremiumButton.x, P.PremiumButton.y);
    // Adds a child and gives it its rectangle from the skin properties.
    auto Place = [&](CGUIComponent* Child, const TGUIRectangle& R) {
        addChild(Child);
        placeChildSized(Child, R.x, R.y, R.Width, R.Height);
    };
    Place(new CCapacity(true), P.Capacity);
    Place(new CSoulpoints(true), P.Soulpoints);
    Place(new CPlayerStates(true), P.PlayerStates);
    update();
}

int CInventoryWindow::getBodyPositionAt(int x, int y) const
{
    const auto& P = SkinProperties.InventoryWindow;
    for (int i = 0; i < 10; ++i)
    {
        const TGUIPoint& Frame = P.Slots[i];
        // Both far edges count, so a frame spans SlotSize+1 pixels, and a point on an edge shared
        // by two slots goes to the earlier slot.
        if (x >= Frame.x && x <= Frame.x + P.SlotSize && y >= Frame.y && y <= Frame.y + P.SlotSize)
            return BODY_SLOTS[i].BodyPosition;
    }
    return 0;
}

void CInventoryWindow::draw(int Surface, int x, int y)
{
    const auto& P = SkinProperties.InventoryWindow;
    // The capacity and soul boxes are drawn before the children, so the texts lie on top of them.
    for (const TGUIRectangle* Box : {&P.Capacity, &P.Soulpoints})
    {
        const int destx = x + Box->x;
        const int desty = y + Box->y;
        ASSERT1(destx >= 0, destx);
        ASSERT1(desty >= 0, desty);
        DrawSkin(CAPACITY_BOX_SKIN, Surface, destx, desty, Box->Width, Box->Height, 0, 0);
    }
    CGUIComposite::draw(Surface, x, y);

    CSurface* S = GetSurface();
    const int Cell = P.ObjectSize;
    for (int i = 0; i < 10; ++i)
    {
        const TObject Object = BodyObject(BODY_SLOTS[i].BodyPosition);
        const int FrameX = x + P.Slots[i].x;
        const int FrameY = y + P.Slots[i].y;
        // The object cell sits one pixel inside the frame.
        const int CellX = FrameX + 1;
        const int CellY = FrameY + 1;
        DrawSkin(SLOT_FRAME_SKIN, Surface, FrameX, FrameY, P.SlotSize, P.SlotSize, 0, 0);
        if (Object.Type == 0)
        {
            const int Empty = BODY_SLOTS[i].EmptySkin;
            DrawSkin(Empty, Surface, CellX, CellY, Cell, Cell, 0, 0);
            // Only the slot with the highlighted empty skin blinks, and only while a deadline is
            // set. Once the clock passes the deadline, it resets to 0 and the blink stops until
            // something sets it again.
            if (Empty == HIGHLIGHTED_SLOT_SKIN && BodySlotHighlightDeadline != 0)
            {
                if (GetGUIMilliseconds() > BodySlotHighlightDeadline)
                    BodySlotHighlightDeadline = 0;
                else if (IsBlinkPhase())
                    DrawSkin(SLOT_HIGHLIGHT_SKIN, Surface, CellX, CellY, Cell, Cell, 0, 0);
            }
        }
        else
        {
            DrawObject(Surface, CellX, CellY, Cell, Object, 0, 0, 0, CellX, CellY, Cell, Cell,
                       SkinProperties.ObjectDisplay.CountTextStyle, false);
        }
        // While a dragged object hovers over the cell, a white frame is drawn one pixel outside
        // the cell, over the slot frame.
        if (ActionState == ACTIONSTATE_DRAG && MouseX >= CellX && MouseX <= CellX + Cell - 1 && MouseY >= CellY &&
            MouseY <= CellY + Cell - 1)
            S->drawFrame(Surface, CellX - 1, CellY - 1, Cell + 2, Cell + 2, 1, 255, 255, 255);
    }
}

bool CInventoryWindow::leftButtonDown(int x, int y, int Flags)
{
    // Children such as the buttons get the press first.
    if (CGUIComposite::leftButtonDown(x, y, Flags))
        return true;
    const int Position = getBodyPositionAt(x, y);
    if (Position == 0)
        return false;
    const TObject Object = BodyObject(Position);
    // A press on an empty slot is still consumed, but it starts no drag.
    if (Object.Type != 0)
        SetDraggedObject(Object, 0, NON_MAP_X, Position, 0);
    return true;
}

bool CInventoryWindow::leftButtonUp(int x, int y, int Flags)
{
    if (CGUIComposite::leftButtonUp(x, y, Flags))
        return true;
    const int Position = getBodyPositionAt(x, y);
    if (Position == 0)
        return false;
    // The current action state decides what a release over a slot does.
    switch (ActionState)
    {
    case ACTIONSTATE_USE_WITH:
        UseUsedObjectWith(BodyObject(Position), NON_MAP_X, Position, 0, 0);
        break;
    case ACTIONSTATE_PICK_INVENTORY:
        PickObjectForHotkey(BodyObject(Position));
        break;
    case ACTIONSTATE_TRADE_WITH:
        SetStatusMessage("Select a player to trade with.");
        break;
    case ACTIONSTATE_DRAG:
        DropDraggedObject(NON_MAP_X, Position, 0, Flags, true);
        break;
    default:
        // A click with a modifier key acts like the right button.
        if (Flags != 0)
            return rightClick(x, y, Flags);
        break;
    }
    return true;
}

bool CInventoryWindow::rightClick(int x, int y, int Flags)
{
    if (CGUIComposite::rightClick(x, y, Flags))
        return true;
    const int Position = getBodyPositionAt(x, y);
    if (Position == 0)
        return false;
    // A container worn on the body opens in a new window.
    ClickObject(BodyObject(Position), NON_MAP_X, Position, 0, 0,
                TContainerViewManager::getInstance().getFreeContainerID(), Flags);
    return true;
}

bool CInventoryWindow::lensHelpHitTest(int x, int y)
{
    if (CGUIComposite::lensHelpHitTest(x, y))
    {
        LensHelpX -= OffsetX;
        return true;
    }
    // A point that no child claims shows the inventory help over the whole parent window.
    return ParentLensHelp(*this, LENSHELP_INVENTORY);
}
