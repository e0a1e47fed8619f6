/*
 * Carries out object actions by reading the dragged or used object from the input state and then
 * either sending a client message at once or posting a queue message so that a count dialog,
 * use-with target, hot-key options or object menu can follow. ClickObject records the clicked
 * object as both looked-at and used object, which is what a later UseUsedObjectWith reads back. A
 * Type of 0 counts as no object everywhere.
 */
#include "sidewindows/ObjectActions.h"

#include "app/ControlState.h"
#include "app/InputObjects.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "gui/Keys.h"
#include "net/ClientMessages.h"

void DropDraggedObject(int ToX, int ToY, int ToZ, int Flags, bool SkipOwnPlace)
{
    int StackPosition, FromX, FromY, FromZ;
    const TObject* Dragged = GetDraggedObject(StackPosition, FromX, FromY, FromZ);
    if (Dragged == nullptr || Dragged->Type == 0)
        return;
    if (SkipOwnPlace && FromX == ToX && FromY == ToY && FromZ == ToZ)
        return;
    int Count = 1;
    // A stack of 25 dropped with Ctrl sends Count 25. With Shift, or for a stack of 1, it sends
    // Count 1. With neither key, the count is asked for.
    if (GetTypeFlag(Dragged->Type, CUMULATIVE) && Dragged->Data > 1 && (Flags & KEYFLAG_SHIFT) == 0)
    {
        if ((Flags & KEYFLAG_CTRL) == 0)
        {
            // The posted message carries only zeros, so the target place is kept in these globals
            // first.
            MoveDestinationX = ToX;
            MoveDestinationY = ToY;
            MoveDestinationZ = ToZ;
            MessageQueue.postMessage(MESSAGE_MOVE_OBJECTS, 0, 0);
            return;
        }
        Count = Dragged->Data;
    }
    SendMoveObject(FromX, FromY, FromZ, Dragged->Type, StackPosition, ToX, ToY, ToZ, Count);
}

void UseUsedObjectWith(const TObject& Target, int X, int Y, int Z, int StackPosition)
{
    if (Target.Type == 0)
        return;
    int SourcePosition, SourceX, SourceY, SourceZ;
    const TObject* Source = GetUsedObject(SourcePosition, SourceX, SourceY, SourceZ);
    if (Source == nullptr || Source->Type == 0)
        return;
    ASSERT(Source->Type != CREATURE);
    // An object used from a hot key has no place; its Data stands for the stack position.
    if (SourceX == NON_MAP_X && SourceY == 0)
        SourcePosition = Source->Data;
    // The target's stack position is passed exactly as the caller gave it.
    SendUseTwoObjects(SourceX, SourceY, SourceZ, Source->Type, SourcePosition, X, Y, Z, Target.Type, StackPosition);
}

void PickObjectForHotkey(const TObject& Object)
{
    if (Object.Type != 0)
        MessageQueue.postMessage(MESSAGE_HOTKEY_OPTIONS, Object.Type, Object.Data);
}

void ClickObject(const TObject& Object, int X, int Y, int Z, int StackPosition, int ContainerNumber, int Flags)
{
    // Recorded even for an empty object, and any creature context from an earlier click is cleared
    // on every call.
    SetLookedObject(Object, StackPosition, X, Y, Z);
    SetUsedObject(Object, StackPosition, X, Y, Z);
    ContextCreatureID = 0;
    if (Object.Type == 0)
        return;
    if ((Flags & KEYFLAG_SHIFT) != 0)
    {
        SendLookAtPoint(X, Y, Z, Object.Type, StackPosition);
        return;
    }
    // Classic control uses on a plain click and offers the menu with Ctrl; the
    // modern one the other way round.
    const bool Ctrl = (Flags & KEYFLAG_CTRL) != 0;
    // With classic control, a plain click has Ctrl false, which differs from true, so the object
    // is used, and Ctrl opens the menu. With the modern control, a plain click opens the menu.
    // USEWITH objects wait for a target instead of being used at once.
    if (Ctrl == ClassicControl)
        MessageQueue.postMessage(MESSAGE_OBJECT_MENU, 0, 0);
    else if (GetTypeFlag(Object.Type, USEWITH))
        MessageQueue.postMessage(MESSAGE_USE_WITH, 0, 0);
    else
        SendUseObject(X, Y, Z, Object.Type, StackPosition, ContainerNumber);
}
