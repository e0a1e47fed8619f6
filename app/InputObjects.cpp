/*
 * Keeps three global object records, for the dragged, the looked-at and the used object, each with
 * its stack position and coordinates, plus the press point that decides when a drag begins. The
 * Get functions return a pointer into the global record, so what it points to changes with any
 * later Set of the same kind.
 */
#include "app/InputObjects.h"

#include "foundation/Clock.h"
#include "gui/InputState.h"

#include <cstdlib>

TObjectRecord DraggedObject;
TObjectRecord LookedObject;
TObjectRecord UsedObject;
int PressX = 0;
int PressY = 0;

namespace
{
void Store(TObjectRecord& Record, const TObject& Object, int StackPosition, int X, int Y, int Z)
{
    CopyObject(Record.Object, Object);
    Record.StackPosition = StackPosition;
    Record.X = X;
    Record.Y = Y;
    Record.Z = Z;
}

TObject* Read(TObjectRecord& Record, int& StackPosition, int& X, int& Y, int& Z)
{
    StackPosition = Record.StackPosition;
    X = Record.X;
    Y = Record.Y;
    Z = Record.Z;
    return &Record.Object;
}
} // namespace

void ClearObjectRecords()
{
    for (TObjectRecord* Record : {&DraggedObject, &LookedObject, &UsedObject})
    {
        Record->Object = TObject{};
        Record->Object.Phase = 1;
    }
}

void SetDragStart(int x, int y)
{
    PressX = x;
    PressY = y;
    InitObject(DraggedObject.Object, 0, 0);
}

void CheckDragStart(int x, int y)
{
    // No drag begins while one is under way or while the dragged object's Type is 0.
    if (GetActionState() == ACTIONSTATE_DRAG || DraggedObject.Object.Type == 0)
        return;
    // More than 3 pixels on either axis starts the drag: pressed at (100, 100), moving to (104,
    // 100) drags, while (103, 103) does not.
    if (std::abs(x - PressX) > 3 || std::abs(y - PressY) > 3)
        SetActionState(ACTIONSTATE_DRAG);
}

void SetDraggedObject(const TObject& Object, int StackPosition, int X, int Y, int Z)
{
    Store(DraggedObject, Object, StackPosition, X, Y, Z);
}

TObject* GetDraggedObject(int& StackPosition, int& X, int& Y, int& Z)
{
    return Read(DraggedObject, StackPosition, X, Y, Z);
}

void SetLookedObject(const TObject& Object, int StackPosition, int X, int Y, int Z)
{
    Store(LookedObject, Object, StackPosition, X, Y, Z);
}

TObject* GetLookedObject(int& StackPosition, int& X, int& Y, int& Z)
{
    return Read(LookedObject, StackPosition, X, Y, Z);
}

void SetUsedObject(const TObject& Object, int StackPosition, int X, int Y, int Z)
{
    Store(UsedObject, Object, StackPosition, X, Y, Z);
}

TObject* GetUsedObject(int& StackPosition, int& X, int& Y, int& Z)
{
    return Read(UsedObject, StackPosition, X, Y, Z);
}

int GetCursorKind()
{
    // Drag, pick and help states force their own cursor whatever CursorKind holds; any other state
    // shows the kind last set.
    switch (GetActionState())
    {
    case ACTIONSTATE_DRAG:
        return CURSOR_DRAG;
    case ACTIONSTATE_USE_WITH:
    case ACTIONSTATE_PICK_INVENTORY:
    case ACTIONSTATE_TRADE_WITH:
        return CURSOR_TARGET;
    case ACTIONSTATE_LENS_HELP:
        return CURSOR_HELP;
    default:
        return CursorKind;
    }
}
