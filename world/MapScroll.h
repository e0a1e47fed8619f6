// Moving the kept map with the player (rows, columns, floors), emptying it, and
// the questions other modules ask of one field's stack.
#pragma once

#include <cstdint>

void ClearMap();
void ScrollMap(int dx, int dy);
void ChangeFloor(int dz);

int CountHeightObjects(int rx, int ry, int rz);
// 0 walkable, 1 walkable but better avoided, 2 blocked.
int GetFieldWalkState(int rx, int ry, int rz, bool CheckHeight);
bool FieldLacksIgnoreRoof(int rx, int ry, int rz);
bool FieldHasLightThrough(int rx, int ry, int rz);
void GetFieldAutomapData(int rx, int ry, int rz, uint8_t& Color, uint8_t& Waypoints);
