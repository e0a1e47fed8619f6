// The mouse state that the control layer shares with the map view and the
// side windows: the dragged, looked-at and used objects with their places,
// the press point that turns a press into a drag, and the cursor the action
// state asks for.
#pragma once

#include "world/Objects.h"

// An object with its place in the protocol's addressing: on the map the
// absolute field and the stack position; in the inventory X 0xFFFF, Y the body
// position, Z 0 and stack position 0.
struct TObjectRecord
{
    TObject Object{};
    int StackPosition = 0;
    int X = 0;
    int Y = 0;
    int Z = 0;
};

extern TObjectRecord DraggedObject;
extern TObjectRecord LookedObject;
extern TObjectRecord UsedObject;
// The client coordinates of the last left press.
extern int PressX;
extern int PressY;

// Empties the three records (type 0, phase 1).
void ClearObjectRecords();

// Notes the press point and empties the dragged object (its place stays), so
// that the component under the mouse may set a new one.
void SetDragStart(int x, int y);
// Starts a drag once the mouse is more than 3 pixels away from the press
// point, unless dragging already or nothing is to be dragged.
void CheckDragStart(int x, int y);

void SetDraggedObject(const TObject& Object, int StackPosition, int X, int Y, int Z);
TObject* GetDraggedObject(int& StackPosition, int& X, int& Y, int& Z);
void SetLookedObject(const TObject& Object, int StackPosition, int X, int Y, int Z);
TObject* GetLookedObject(int& StackPosition, int& X, int& Y, int& Z);
void SetUsedObject(const TObject& Object, int StackPosition, int X, int Y, int Z);
TObject* GetUsedObject(int& StackPosition, int& X, int& Y, int& Z);

// The cursor of the action state: the drag and pick modes and the lens help
// have their own, otherwise CursorKind.
int GetCursorKind();
