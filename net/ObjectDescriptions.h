// How server messages describe objects, creatures and whole map fields, and
// the readers that turn those descriptions into records of the world model.
#pragma once

#include "foundation/ByteBuffer.h"
#include "world/Objects.h"

#include <cstdint>

// Head words of a creature inside a message; CREATURE (99) is the creature
// object type of the map.
constexpr int UNKNOWNCREATURE = 97;
constexpr int OUTDATEDCREATURE = 98;

// From here on a word inside field data ends the field; its low byte counts
// the following empty fields.
constexpr int FIELD_END = 0xFF00;

// Colour indices of the 6 x 6 x 6 cube; 255 means "no colour".
constexpr int COLOR_CUBE_ENTRIES = 216;
constexpr int NO_COLOR = 255;

// The highest skull, party and guild-war values the screens know.
constexpr int MAX_SKULL = 6;
constexpr int MAX_PARTY = 11;
constexpr int MAX_GUILD = 5;
constexpr int MAX_SPEECH_FLAG = 5;

// The number of fields still to be taken as empty without reading; shared by
// every field read of one map message.
extern int FieldSkipCount;

// An object type of the loaded type file.
bool IsKnownObjectType(int Type);
// A colour index that names an entry of the colour cube.
bool IsColorCubeIndex(int Index);
// An outfit type the client can draw in all four directions.
bool IsUsableOutfit(int OutfitType);

struct TCreature;

// The diagnostics of looks and field contents the client does not keep.
void ReportUnusableOutfit(int OutfitType);
// A thing beyond the ten a field holds that is no creature.
void ReportExtraObject(int Type, int rx, int ry, int rz);

// Gives a creature a look that arrived from the server: an outfit the client
// cannot draw in four directions, or an object look outside the item types,
// leaves the old look; likewise for the mount (0 = none).
void ApplyCreatureLook(TCreature& Creature, int OutfitType, const int Look[5], int MountOutfitType);

// Reads the tail of an object whose Type is set (InitObject); an unknown type
// makes the rest of the message unreadable and throws.
void ReadObjectData(TByteBufferReader& Reader, TObject& Object);
// Reads a creature description of the given kind (97, 98, 99) for the field
// (rx, ry, rz) of the kept map and updates the creature table; the creature id,
// or 0 when the description named no creature (it was read and skipped).
uint32_t ReadCreatureData(TByteBufferReader& Reader, int Kind, int rx, int ry, int rz);
// The same for a creature addressed by id: its stored position and on-map
// flag stay as they are.
uint32_t ReadCreatureDataInPlace(TByteBufferReader& Reader, int Kind);
// Reads one field into the map point (rx, ry, rz), which the caller emptied.
void ReadFieldData(TByteBufferReader& Reader, int rx, int ry, int rz);
