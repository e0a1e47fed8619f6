// The server messages that describe the kept map (whole, row by row, floor by
// floor) and change single fields of it, with the creature moves.
#pragma once

#include "foundation/ByteBuffer.h"
#include "net/ServerMessages.h"

#include <cstdint>

// The field of the kept map that holds an absolute position; false when the
// client keeps no such field (floors above 15 included).
bool GetKeptField(int x, int y, int z, int& rx, int& ry, int& rz);

// Reads the fields of an area (relative coordinates, bounds inclusive) on
// every kept floor, column by column.
void ReadMapArea(TByteBufferReader& Reader, int xmin, int ymin, int xmax, int ymax);
// Reads the 18 x 14 fields of one floor index.
void ReadFloors(TByteBufferReader& Reader, int rz);

void ReceiveFullMap(TByteBufferReader& Reader);
void ReceiveTopRow(TByteBufferReader& Reader);
void ReceiveRightRow(TByteBufferReader& Reader);
void ReceiveBottomRow(TByteBufferReader& Reader);
void ReceiveLeftRow(TByteBufferReader& Reader);
void ReceiveTopFloor(TByteBufferReader& Reader);
void ReceiveBottomFloor(TByteBufferReader& Reader);

void ReceiveFieldData(TByteBufferReader& Reader);
void ReceiveCreateOnMap(TByteBufferReader& Reader);
void ReceiveChangeOnMap(TByteBufferReader& Reader);
void ReceiveDeleteOnMap(TByteBufferReader& Reader);
void ReceiveMoveCreature(TByteBufferReader& Reader);

// The two forms of a creature move (absolute coordinates).
void MoveCreatureFromField(int x, int y, int z, int StackPosition, int DestX, int DestY, int DestZ);
void MoveCreatureByID(uint32_t CreatureID, int DestX, int DestY, int DestZ);
