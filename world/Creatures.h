// The table of creatures the server has described to the client, the list of
// creatures in view, the trappers, and what the drawing needs of a record.
#pragma once

#include "foundation/Utils.h"

#include <cstdint>

constexpr int CREATURES = 1300;
constexpr int MAX_TRAPPERS = 8;

// Ids from here on belong to creatures that are not players.
constexpr uint32_t FIRST_NONPLAYER_ID = 0x40000000;

// Not in the visible list.
constexpr int NOT_VISIBLE = 2147483647;

enum : int
{
    DIRECTION_NORTH = 0,
    DIRECTION_EAST = 1,
    DIRECTION_SOUTH = 2,
    DIRECTION_WEST = 3,
};

constexpr int SKULL_NONE = 0;

// What a map message writes of a known creature (its id, place, look
// direction, passability and presence on the map) lies in the record's first
// 64 bytes, and a record starts on a cache line: a map full of creatures
// touches one line a creature.
struct alignas(64) TCreature
{
    uint32_t CreatureID;
    int32_t Z;
    int32_t Y;
    int32_t X;
    int32_t OffsetY;
    int32_t OffsetX;
    int32_t LookDirection;
    int32_t StepEndTime;
    int32_t WalkEndTime;
    int32_t StepStartOffsetY;
    int32_t StepStartOffsetX;
    int32_t StepDuration;
    bool Walking;
    bool Unpassable;
    bool OnMap;
    int32_t WalkDirection;
    char Name[30];
    int32_t VisiblePrevious;
    int32_t VisibleNext;
    int32_t OutfitType;
    int32_t OutfitData[5];
    int32_t MountOutfitType;
    int32_t LightLevel;
    int32_t LightColor;
    int32_t MarkColor;
    int32_t MarkEndTime;
    int32_t Health;
    int32_t Speed;
    int32_t PKFlag;
    int32_t PARTYFlag;
    int32_t GUILDFlag;
    TRGBColor PermanentMarkColor;
    bool PermanentMark;
    int32_t PvPHelpers;
    int32_t CreatureType;
    int32_t SpeechFlag;

    int getRiskinessFlag() const { return PvPHelpers >= 5 ? 1 : 0; }
};

// Give a record a new id only through NewCreature: look-ups by id go through an
// index that NewCreature keeps (clearing a record directly is fine).
extern TCreature Creatures[CREATURES];
extern int VisibleCreaturesHead;
extern int VisibleCreaturesTail;
extern uint32_t Trappers[MAX_TRAPPERS];
extern int TrapperCount;
extern uint32_t PlayerID;

inline uint32_t GetPlayerID()
{
    return PlayerID;
}

// The record now holding NewCreatureID: the record of OldCreatureID, or the
// first free one when OldCreatureID is 0, or an earlier record that already
// holds NewCreatureID. When none is found, a record that is neither the
// player nor on the map is given up; with none left it throws.
TCreature* NewCreature(uint32_t OldCreatureID, uint32_t NewCreatureID);
TCreature* GetCreature(uint32_t CreatureID);

// The index from id to record that NewCreature keeps: open addressing with
// linear probing, a slot holding an id and its record number plus one (0:
// empty). An entry is only a hint: it counts while its record still holds
// the id, so a record cleared elsewhere simply drops out of the index.
namespace CreatureIndexDetail
{
constexpr uint32_t INDEX_BITS = 12;
constexpr uint32_t INDEX_SLOTS = 1u << INDEX_BITS;

struct TIndexSlot
{
    uint32_t CreatureID;
    uint32_t RecordPlusOne;
};

extern TIndexSlot IdIndex[INDEX_SLOTS];

inline uint32_t HomeSlot(uint32_t CreatureID)
{
    // Ids come in runs; the multiplicative hash spreads them over the slots.
    return (CreatureID * 0x9E3779B1u) >> (32 - INDEX_BITS);
}
} // namespace CreatureIndexDetail

// GetCreature for an id that is not 0, with the usual case (the id in its
// home slot, its record holding it) worked out in place.
inline TCreature* LookUpCreature(uint32_t CreatureID)
{
    const CreatureIndexDetail::TIndexSlot Slot =
        CreatureIndexDetail::IdIndex[CreatureIndexDetail::HomeSlot(CreatureID)];
    if (Slot.CreatureID == CreatureID && Slot.RecordPlusOne != 0) [[likely]]
    {
        TCreature& Creature = Creatures[Slot.RecordPlusOne - 1];
        if (Creature.CreatureID == CreatureID) [[likely]]
            return &Creature;
    }
    return GetCreature(CreatureID);
}

// SetCreaturePosition for a record at hand.
inline void PlaceCreatureRecord(TCreature& Creature, int X, int Y, int Z)
{
    if (Creature.X == X && Creature.Y == Y && Creature.Z == Z)
        return;
    Creature.X = X;
    Creature.Y = Y;
    Creature.Z = Z;
    Creature.OffsetY = 0;
    Creature.OffsetX = 0;
    Creature.Walking = false;
}
// The first known creature of exactly that name; free records are skipped.
TCreature* GetCreatureByName(const char* Name);
void SetCreaturePosition(TCreature* Creature, int X, int Y, int Z);
// Installed by the map as the hook for a creature object leaving a field.
void CreatureLeftMap(uint32_t CreatureID);
void SetCreatureMark(TCreature* Creature, int Color);
TRGBColor GetHealthColor(const TCreature* Creature);
int GetCreatureAnimationPhase(const TCreature* Creature, bool ForMount);
bool IsCreatureVisible(const TCreature* Creature);
int UpdateVisibleCreatures();
TCreature* GetVisibleCreature(int Number);
bool IsTrapper(uint32_t CreatureID);
