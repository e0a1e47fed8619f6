// Clicks on the game view: picking up for a drag, dropping, using with a
// target, offering a trade, walking, looking, using, attacking and the object
// menu, by action state, modifier keys and the classic-control option.
#include "screen/MapWindow.h"

#include "app/ControlState.h"
#include "app/InputObjects.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "net/ClientMessages.h"
#include "state/Bubbles.h"
#include "state/ContainerViews.h"
#include "world/Creatures.h"
#include "world/Map.h"
#include "world/Player.h"
#include "world/Walking.h"

// The actions that map clicks end in; clicks only decide which action to call and with what
// arguments.
TMapClickActions MapClickActions;

namespace
{
// A plain left click with any of these keys held is handled as a right click with the same flags.
constexpr int MODIFIER_FLAGS = KEYFLAG_SHIFT | KEYFLAG_CTRL | KEYFLAG_ALT;
// The x coordinate that marks a position in the inventory rather than on the map.
constexpr int INVENTORY_X = 0xFFFF;

// True when all three field coordinates lie inside the kept map arrays. Clicks outside them are
// consumed and do nothing.
bool IsInKeptMap(const TMapField& Field)
{
    return In(Field.X, 0, MAPSIZE_X - 1) && In(Field.Y, 0, MAPSIZE_Y - 1) && In(Field.Floor, 0, MAPSIZE_Z - 1);
}

// Resets every member of the record and then sets its object's Phase to 1.
void ClearRecord(TObjectRecord& Record)
{
    Record = TObjectRecord{};
    Record.Object.Phase = 1;
}

// Attacks the creature, or stops attacking it when it already is the target.
void AttackCreature(uint32_t CreatureID)
{
    // Clicking the current target again sends 0, which ends the attack. Any attack also ends
    // following.
    if (CreatureID == AttackedCreatureID)
        CreatureID = 0;
    AttackedCreatureID = CreatureID;
    FollowedCreatureID = 0;
    MapClickActions.Attack(CreatureID);
}

void LookAtLookedObject()
{
    if (LookedObject.Object.Type != 0)
        MapClickActions.LookAtPoint(LookedObject.X, LookedObject.Y, LookedObject.Z, LookedObject.Object.Type,
                                    LookedObject.StackPosition);
}

// A use-with object waits for its target; anything else is used at once.
void UseUsedObject()
{
    if (UsedObject.Object.Type == 0)
        return;
    // Creatures are never recorded as used objects.
    ASSERT(UsedObject.Object.Type != CREATURE);
    if (GetTypeFlag(UsedObject.Object.Type, USEWITH))
        MessageQueue.postMessage(MESSAGE_USE_WITH, 0, 0);
    else
        MapClickActions.UseObject(UsedObject.X, UsedObject.Y, UsedObject.Z, UsedObject.Object.Type,
                                  UsedObject.StackPosition,
                                  TContainerViewManager::getInstance().getFreeContainerID());
}
} // namespace

// Child components get the press first. Otherwise the movable object on the field, if any, is
// recorded as the dragged object with absolute coordinates. The click is always consumed.
bool CMapWindow::leftButtonDown(int x, int y, int Flags)
{
    if (CGUIComposite::leftButtonDown(x, y, Flags))
        return true;
    const TMapField Field = screenToField(x, y);
    if (!IsInKeptMap(Field))
        return true;
    TObject Object;
    int Position = 0;
    GetMoveObject(Field.X, Field.Y, Field.Floor, Object, Position);
    if (Object.Type != 0)
    {
        int AbsX = Field.X, AbsY = Field.Y, AbsZ = Field.Floor;
        RelativeToAbsolute(AbsX, AbsY, AbsZ);
        SetDraggedObject(Object, Position, AbsX, AbsY, AbsZ);
    }
    return true;
}

// Children first; otherwise the release is handled according to the current action state, and it
// is always consumed.
bool CMapWindow::leftButtonUp(int x, int y, int Flags)
{
    if (CGUIComposite::leftButtonUp(x, y, Flags))
        return true;
    const TMapField Field = screenToField(x, y);
    if (!IsInKeptMap(Field))
        return true;
    int AbsX = Field.X, AbsY = Field.Y, AbsZ = Field.Floor;
    RelativeToAbsolute(AbsX, AbsY, AbsZ);
    switch (GetActionState())
    {
    case ACTIONSTATE_USE_WITH:
    {
        TObject Target;
        int TargetPosition = 0;
        // The target is looked up by the field, while the used object comes from the record stored
        // earlier.
        GetUseTargetObject(Field.X, Field.Y, Field.Floor, Target, TargetPosition);
        int Position, UsedX, UsedY, UsedZ;
        const TObject* Used = GetUsedObject(Position, UsedX, UsedY, UsedZ);
        if (Target.Type == 0 || Used == nullptr || Used->Type == 0)
            break;
        ASSERT(Used->Type != CREATURE);
        // For an object in the inventory's first slot row (x 0xFFFF, y 0), the position passed on
        // is the object's Data rather than the returned position.
        if (UsedX == INVENTORY_X && UsedY == 0)
            Position = Used->Data;
        // Only non-player creatures go to UseOnCreature; players and all other targets go to
        // UseTwoObjects with the field's absolute coordinates.
        if (Target.Type == CREATURE && static_cast<uint32_t>(Target.Data) >= FIRST_NONPLAYER_ID)
            MapClickActions.UseOnCreature(UsedX, UsedY, UsedZ, Used->Type, Position,
                                          static_cast<uint32_t>(Target.Data));
        else
            MapClickActions.UseTwoObjects(UsedX, UsedY, UsedZ, Used->Type, Position, AbsX, AbsY, AbsZ,
                                          Target.Type, TargetPosition);
        break;
    }
    case ACTIONSTATE_PICK_INVENTORY:
        SetStatusMessage("Please select an object in your inventory.");
        break;
    case ACTIONSTATE_TRADE_WITH:
    {
        int Position, ObjX, ObjY, ObjZ;
        const TObject* Traded = GetLookedObject(Position, ObjX, ObjY, ObjZ);
        ASSERT(Traded != nullptr && Traded->Type != 0);
        // The partner is taken from the pixel, not the field. It must be another player: non-zero,
        // not the player himself, and below FIRST_NONPLAYER_ID.
        const uint32_t Partner = getCreatureAt(x, y);
        if (Partner != 0 && Partner != PlayerID && Partner < FIRST_NONPLAYER_ID)
            MapClickActions.TradeObject(ObjX, ObjY, ObjZ, Traded->Type, Position, Partner);
        else
            SetStatusMessage("Select a player to trade with.");
        break;
    }
    case ACTIONSTATE_DRAG:
    {
        int Position, FromX, FromY, FromZ;
        const TObject* Dragged = GetDraggedObject(Position, FromX, FromY, FromZ);
        // Dropping an object on the same absolute field it came from does nothing.
        if (Dragged == nullptr || Dragged->Type == 0 || (FromX == AbsX && FromY == AbsY && FromZ == AbsZ))
            break;
        // A stack is a cumulative type with Data above 1. For a stack of 5: Ctrl moves all 5,
        // Shift moves 1, and neither stores the destination and posts MESSAGE_MOVE_OBJECTS.
        const bool Stack = GetTypeFlag(Dragged->Type, CUMULATIVE) && Dragged->Data > 1;
        if (Stack && (Flags & KEYFLAG_SHIFT) == 0)
        {
            if ((Flags & KEYFLAG_CTRL) != 0)
                MapClickActions.MoveObject(FromX, FromY, FromZ, Dragged->Type, Position, AbsX, AbsY, AbsZ,
                                           Dragged->Data);
            else
            {
                MoveDestinationX = AbsX;
                MoveDestinationY = AbsY;
                MoveDestinationZ = AbsZ;
                MessageQueue.postMessage(MESSAGE_MOVE_OBJECTS, 0, 0);
            }
            break;
        }
        // Single objects, and stacks dropped with Shift, move with a count of 1.
        MapClickActions.MoveObject(FromX, FromY, FromZ, Dragged->Type, Position, AbsX, AbsY, AbsZ, 1);
        break;
    }
    default:
    {
        if ((Flags & MODIFIER_FLAGS) != 0)
            return rightClick(x, y, Flags);
        // Walking stays on the player's floor whatever floor the click landed on.
        int DestX = Field.X, DestY = Field.Y, DestZ = GetPlayerFloorIndex();
        RelativeToAbsolute(DestX, DestY, DestZ);
        // Result 1 follows the path and result 2 stops. Any other result leaves the walk as it is.
        const int Result = MapClickActions.AutoWalk(DestX, DestY, DestZ, true, false);
        if (Result == 1)
            MapClickActions.GoPath();
        else if (Result == 2)
            MapClickActions.Stop();
        break;
    }
    }
    return true;
}

// Children first. The object records and the context creature are refreshed from the clicked
// field, then the modifier keys and ClassicControl choose between looking, using, attacking and
// the object menu.
bool CMapWindow::rightClick(int x, int y, int Flags)
{
    if (CGUIComposite::rightClick(x, y, Flags))
        return true;
    const TMapField Field = screenToField(x, y);
    if (!IsInKeptMap(Field))
        return true;
    // A field outside the player's neighbourhood with zero brightness only shows the info message.
    if (!IsPlayerNeighbourhood(Field.X, Field.Y) && getFieldBrightness(Field.X, Field.Y) == 0)
    {
        SetMessageTalkbox(TALK_INFO_MESSAGE, "You can't see anything.");
        return true;
    }
    // Clearing the records first keeps objects from an earlier click from being looked at or used
    // when this field has none.
    ClearRecord(LookedObject);
    ClearRecord(UsedObject);
    ContextCreatureID = 0;
    int AbsX = Field.X, AbsY = Field.Y, AbsZ = Field.Floor;
    RelativeToAbsolute(AbsX, AbsY, AbsZ);
    TObject Object;
    int Position = 0;
    GetLookObject(Field.X, Field.Y, Field.Floor, Object, Position);
    if (Object.Type != 0)
        SetLookedObject(Object, Position, AbsX, AbsY, AbsZ);
    // The same Object is reused; this call overwrites what the look lookup filled in.
    GetUseObject(Field.X, Field.Y, Field.Floor, Object, Position);
    if (Object.Type != 0)
        SetUsedObject(Object, Position, AbsX, AbsY, AbsZ);
    const uint32_t Creature = getCreatureAt(x, y);
    if (Creature != 0)
        ContextCreatureID = Creature;
    const bool Looked = LookedObject.Object.Type != 0;
    // The player's own creature never counts as an attack target.
    const bool Other = Creature != 0 && Creature != PlayerID;

    // Classic: Shift looks, Ctrl opens the menu when something was looked at, a creature other
    // than the player is attacked, and anything else is used. Otherwise: Alt only attacks, Shift
    // looks, Ctrl uses, and a plain click opens the menu, so a plain click on a monster does not
    // attack it.
    if (ClassicControl)
    {
        if ((Flags & KEYFLAG_SHIFT) != 0)
            LookAtLookedObject();
        else if ((Flags & KEYFLAG_CTRL) != 0 && Looked)
            MessageQueue.postMessage(MESSAGE_OBJECT_MENU, 0, 0);
        else if (Other)
            AttackCreature(Creature);
        else
            UseUsedObject();
    }
    else if ((Flags & KEYFLAG_ALT) != 0)
    {
        if (Other)
            AttackCreature(Creature);
    }
    else if ((Flags & KEYFLAG_SHIFT) != 0)
        LookAtLookedObject();
    else if ((Flags & KEYFLAG_CTRL) != 0)
        UseUsedObject();
    else if (Looked)
        MessageQueue.postMessage(MESSAGE_OBJECT_MENU, 0, 0);
    return true;
}
