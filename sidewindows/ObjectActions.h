// What the player's clicks on an object in the inventory or in a container
// do: drops of the dragged object with the count rule for stacks, use-with
// on a target, picking an object for a hot key, and the look / use / menu
// choice of a right click by modifier keys and the classic control option.
#pragma once

#include "world/Objects.h"

// The protocol's place of an object outside the map: x 0xFFFF, y a body
// position or 64 + container number, z the container slot (0 in the inventory).
constexpr int NON_MAP_X = 0xFFFF;
constexpr int CONTAINER_PLACE_Y = 64;

// Moves the dragged object to (ToX, ToY, ToZ): a stack of more than one
// without Shift moves whole with Ctrl and otherwise asks for the count
// (the place is kept for the count dialog); everything else moves one.
// Nothing without a dragged object, or when it comes from (ToX, ToY, ToZ) and
// SkipOwnPlace is set.
void DropDraggedObject(int ToX, int ToY, int ToZ, int Flags, bool SkipOwnPlace);

// Uses the used object on Target at (X, Y, Z) with stack position StackPosition.
void UseUsedObjectWith(const TObject& Target, int X, int Y, int Z, int StackPosition);

// The hot-key options asked for an object: hands them this one.
void PickObjectForHotkey(const TObject& Object);

// A right click on Object at a place outside the map: it becomes the looked-at
// and the used object, then it is looked at, used (a container opening in
// window ContainerNumber) or offered in the object menu by Flags and the
// classic control option. An empty object is only recorded.
void ClickObject(const TObject& Object, int X, int Y, int Z, int StackPosition, int ContainerNumber, int Flags);
