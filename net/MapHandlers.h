// The server messages that describe the kept map (whole, row by row, floor by
// floor) and change single fields of it, with the creature moves.
#pragma once

#include <cstdint>

namespace MapMessage
{
constexpr int SFULLMAP = 100;
constexpr int STOPROW = 101;
constexpr int SRIGHTROW = 102;
constexpr int SBOTTOMROW = 103;
constexpr int SLEFTROW = 104;
constexpr int SFIELDDATA = 105;
constexpr int SCREATEONMAP = 106;
constexpr int SCHANGEONMAP = 107;
constexpr int SDELETEONMAP = 108;
constexpr int SMOVECREATURE = 109;
constexpr int STOPFLOOR = 190;
constexpr int SBOTTOMFLOOR = 191;
} // namespace MapMessage

// Puts the handlers of the map messages into the dispatcher's table.
void InstallMapHandlers();

// The field of the kept map that holds an absolute position; false when the
// client keeps no such field (floors above 15 included).
bool GetKeptField(int x, int y, int z, int& rx, int& ry, int& rz);

// Reads the fields of an area (relative coordinates, bounds inclusive) on
// every kept floor, column by column.
void ReadMapArea(int xmin, int ymin, int xmax, int ymax);
// Reads the 18 x 14 fields of one floor index.
void ReadFloors(int rz);

void ReceiveFullMap();
void ReceiveTopRow();
void ReceiveRightRow();
void ReceiveBottomRow();
void ReceiveLeftRow();
void ReceiveTopFloor();
void ReceiveBottomFloor();

void ReceiveFieldData();
void ReceiveCreateOnMap();
void ReceiveChangeOnMap();
void ReceiveDeleteOnMap();
void ReceiveMoveCreature();

// The two forms of a creature move (absolute coordinates).
void MoveCreatureFromField(int x, int y, int z, int StackPosition, int DestX, int DestY, int DestZ);
void MoveCreatureByID(uint32_t CreatureID, int DestX, int DestY, int DestZ);
