/*
 * Keeps the fixed table of creature records, an index from creature id to record, and a list of
 * the creatures currently on screen. The index is an open-addressing hash table with linear
 * probing: lookups, inserts and erases go through ProbeSlot, and erasing shifts later entries back
 * so that no probe chain is broken. Because records can be cleared without the index being told,
 * FindRecord checks each hit against the table and drops stale entries. NewCreature fills or
 * reuses records and keeps the index in step. UpdateVisibleCreatures threads the visible list
 * through the records, and GetVisibleCreature walks it, so the list is only as fresh as the last
 * update.
 */
#include "world/Creatures.h"

#include "foundation/Clock.h"
#include "foundation/Exception.h"
#include "world/Map.h"
#include "world/Objects.h"
#include "world/Player.h"
#include "world/WorldHooks.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

// A record whose CreatureID is 0 is free.
TCreature Creatures[CREATURES] = {};
// Ends of the visible list, linked through VisibleNext and VisiblePrevious; -1 when the list is
// empty, and NOT_VISIBLE in VisibleNext marks a record that is not in it.
int VisibleCreaturesHead = -1;
int VisibleCreaturesTail = -1;
uint32_t Trappers[MAX_TRAPPERS] = {};
int TrapperCount = 0;
uint32_t PlayerID = 0;
CreatureIndexDetail::TIndexSlot CreatureIndexDetail::IdIndex[CreatureIndexDetail::INDEX_SLOTS] = {};

namespace
{
// The index from id to record (Creatures.h), so that a map full of creatures
// does not scan the table once per creature; the reset of the creature module
// clears records behind its back.
using CreatureIndexDetail::HomeSlot;
using CreatureIndexDetail::IdIndex;
using CreatureIndexDetail::INDEX_SLOTS;
using CreatureIndexDetail::TIndexSlot;
// Beyond this many entries stale ones are swept out by a rebuild.
constexpr int INDEX_LIMIT = static_cast<int>(INDEX_SLOTS / 2);
// With the index at most half full, every probe meets an empty slot, so ProbeSlot's loop always
// ends.
static_assert(CREATURES < INDEX_LIMIT, "the index must hold every record at once");

// Occupied slots of IdIndex, stale ones included until FindRecord or a rebuild drops them.
int IdIndexEntries = 0;

// The slot of CreatureID, or the empty slot where it would go.
uint32_t ProbeSlot(uint32_t CreatureID)
{
    // The wrap by mask assumes INDEX_SLOTS is a power of two.
    uint32_t Slot = HomeSlot(CreatureID);
    while (IdIndex[Slot].RecordPlusOne != 0 && IdIndex[Slot].CreatureID != CreatureID)
        Slot = (Slot + 1) & (INDEX_SLOTS - 1);
    return Slot;
}

void EraseSlot(uint32_t Slot)
{
    // Backward shift: entries behind the hole move up unless they already
    // sit at or after their home slot relative to the hole.
    uint32_t Hole = Slot;
    uint32_t Next = (Hole + 1) & (INDEX_SLOTS - 1);
    while (IdIndex[Next].RecordPlusOne != 0)
    {
        uint32_t Home = HomeSlot(IdIndex[Next].CreatureID);
        // An entry moves into the hole only if its home lies at or before the hole on its probe
        // path. With 8 slots and a hole at 2, an entry at 3 whose home is 1 gives 2 >= 1 and
        // moves; one whose home is 3 gives 0 >= 1 and stays.
        if (((Next - Home) & (INDEX_SLOTS - 1)) >= ((Next - Hole) & (INDEX_SLOTS - 1)))
        {
            IdIndex[Hole] = IdIndex[Next];
            Hole = Next;
        }
        Next = (Next + 1) & (INDEX_SLOTS - 1);
    }
    IdIndex[Hole] = TIndexSlot{};
    --IdIndexEntries;
}

void RebuildIndex();

// Called once record Index holds CreatureID.
void IndexRecord(uint32_t CreatureID, int Index)
{
    uint32_t Slot = ProbeSlot(CreatureID);
    // Only a new slot adds an entry; an id already indexed just has its record replaced.
    if (IdIndex[Slot].RecordPlusOne == 0)
    {
        // The record already holds the id, so a rebuild takes it in.
        if (IdIndexEntries + 1 > INDEX_LIMIT)
        {
            // The rebuild also drops stale entries, so afterwards the count is at most CREATURES,
            // which stays below the limit.
            RebuildIndex();
            return;
        }
        ++IdIndexEntries;
    }
    IdIndex[Slot].CreatureID = CreatureID;
    // Index + 1 is stored so that 0 can mark an empty slot and record 0 is stored as 1.
    IdIndex[Slot].RecordPlusOne = static_cast<uint32_t>(Index) + 1;
}

void UnindexRecord(uint32_t CreatureID, int Index)
{
    uint32_t Slot = ProbeSlot(CreatureID);
    // The slot is erased only when it points at this record; otherwise the id is indexed to
    // another record and stays.
    if (IdIndex[Slot].RecordPlusOne == static_cast<uint32_t>(Index) + 1)
        EraseSlot(Slot);
}

// Every held id again, the first record of an id winning as in a table scan.
void RebuildIndex()
{
    std::fill(std::begin(IdIndex), std::end(IdIndex), TIndexSlot{});
    IdIndexEntries = 0;
    for (int i = 0; i < CREATURES; ++i)
    {
        uint32_t CreatureID = Creatures[i].CreatureID;
        if (CreatureID == 0)
            continue;
        uint32_t Slot = ProbeSlot(CreatureID);
        if (IdIndex[Slot].RecordPlusOne != 0)
            continue;
        IdIndex[Slot].CreatureID = CreatureID;
        IdIndex[Slot].RecordPlusOne = static_cast<uint32_t>(i) + 1;
        ++IdIndexEntries;
    }
}

// The record holding CreatureID (not 0), or -1.
int FindRecord(uint32_t CreatureID)
{
    uint32_t Slot = ProbeSlot(CreatureID);
    uint32_t RecordPlusOne = IdIndex[Slot].RecordPlusOne;
    if (RecordPlusOne == 0)
        return -1;
    int Index = static_cast<int>(RecordPlusOne) - 1;
    if (Creatures[Index].CreatureID == CreatureID) [[likely]]
        return Index;
    // The record was cleared behind the table's back.
    EraseSlot(Slot);
    return -1;
}

int FindFreeRecord()
{
    // The first free record in table order, or -1 when every record holds an id.
    for (int i = 0; i < CREATURES; ++i)
    {
        if (Creatures[i].CreatureID == 0)
            return i;
    }
    return -1;
}

// A record whose creature the client can do without: not the player and not
// standing on the map. Free records come first in table order anyway.
int FindExpendableRecord()
{
    for (int i = 0; i < CREATURES; ++i)
    {
        const TCreature& Creature = Creatures[i];
        // A free record qualifies too, so when no free record exists this picks the first one
        // whose creature is off the map and is not the player.
        if (Creature.CreatureID == 0 || (Creature.CreatureID != PlayerID && !Creature.OnMap))
            return i;
    }
    return -1;
}
} // namespace

TCreature* NewCreature(uint32_t OldCreatureID, uint32_t NewCreatureID)
{
    ASSERT(NewCreatureID!=0);
    try
    {
        // A record that already holds the new id is taken again, so that no
        // two records ever share an id.
        int Index = FindRecord(NewCreatureID);
        // With no record for the new id, a given old id's record is reused. If that id is not
        // found, the search goes straight to expendable records, which still come after any free
        // one.
        if (Index < 0)
            Index = OldCreatureID != 0 ? FindRecord(OldCreatureID) : FindFreeRecord();
        if (Index < 0)
            Index = FindExpendableRecord();
        if (Index < 0)
            ThrowMessage(__FILE__, __LINE__, "no creature record left");

        TCreature& Creature = Creatures[Index];
        // A previously free record starts outside the visible list; a reused one keeps its place
        // there until UpdateVisibleCreatures checks it again.
        if (Creature.CreatureID == 0)
            Creature.VisibleNext = NOT_VISIBLE;
        // Only these fields are reset; the rest of the record keeps what its previous creature
        // left in it.
        Creature.PKFlag = 0;
        Creature.PARTYFlag = 0;
        Creature.PermanentMarkColor = TRGBColor(255);
        Creature.PermanentMark = false;
        Creature.GUILDFlag = 0;
        Creature.Unpassable = true;
        Creature.PvPHelpers = 0;
        uint32_t PreviousID = Creature.CreatureID;
        Creature.CreatureID = NewCreatureID;
        // Reusing the same id leaves the index as it is.
        if (PreviousID != NewCreatureID)
        {
            if (PreviousID != 0)
                UnindexRecord(PreviousID, Index);
            IndexRecord(NewCreatureID, Index);
        }
        return &Creature;
    }
    CATCH_WRAP2(OldCreatureID, NewCreatureID);
}

TCreature* GetCreature(uint32_t CreatureID)
{
    ASSERT(CreatureID!=0);
    int Index = FindRecord(CreatureID);
    return Index >= 0 ? &Creatures[Index] : nullptr;
}

TCreature* GetCreatureByName(const char* Name)
{
    if (Name == nullptr)
        return nullptr;
    size_t Length = std::strlen(Name);
    for (TCreature& Creature : Creatures)
    {
        if (Creature.CreatureID == 0)
            continue;
        // strnlen keeps the search inside a name that fills its buffer without a terminator.
        // Matching is exact and case-sensitive, and the first record in table order wins.
        size_t RecordLength = strnlen(Creature.Name, sizeof(Creature.Name));
        if (RecordLength == Length && std::memcmp(Creature.Name, Name, Length) == 0)
            return &Creature;
    }
    return nullptr;
}

void SetCreaturePosition(TCreature* Creature, int X, int Y, int Z)
{
    ASSERT(Creature!=NULL);
    PlaceCreatureRecord(*Creature, X, Y, Z);
}

void CreatureLeftMap(uint32_t CreatureID)
{
    try
    {
        if (CreatureID == 0)
            return;
        TCreature* Creature = GetCreature(CreatureID);
        if (Creature != nullptr)
            Creature->OnMap = false;
    }
    CATCH_WRAP1(CreatureID);
}

void SetCreatureMark(TCreature* Creature, int Color)
{
    ASSERT(Creature!=NULL);
    Creature->MarkColor = Color;
    // The mark lasts one second. The sum is taken in 64 bits and clamped, so a clock near INT_MAX
    // gives INT_MAX instead of overflowing.
    int64_t End = static_cast<int64_t>(MillisecondClock()) + 1000;
    Creature->MarkEndTime = End > INT_MAX ? INT_MAX : static_cast<int>(End);
}

TRGBColor GetHealthColor(const TCreature* Creature)
{
    ASSERT(Creature!=NULL);
    // A negative Health becomes a large unsigned value and so takes the last colour. For example,
    // 30 gives yellow and 3 dark red.
    uint32_t Health = static_cast<uint32_t>(Creature->Health);
    if (Health <= 3)
        return TRGBColor(96, 0, 0);
    if (Health <= 9)
        return TRGBColor(192, 0, 0);
    if (Health <= 29)
        return TRGBColor(192, 48, 48);
    if (Health <= 59)
        return TRGBColor(192, 192, 0);
    if (Health <= 94)
        return TRGBColor(96, 192, 96);
    return TRGBColor(0, 192, 0);
}

int GetCreatureAnimationPhase(const TCreature* Creature, bool ForMount)
{
    ASSERT(Creature!=NULL);
    uint32_t CreatureID = Creature->CreatureID;
    try
    {
        int Outfit = Creature->OutfitType;
        if (ForMount)
        {
            int MountOutfitType = Creature->MountOutfitType;
            ASSERT(MountOutfitType != 0);
            Outfit = MountOutfitType;
        }
        int Phases = GetOutfitPhases(Outfit);
        // The type file may declare no phases; such an outfit stands still.
        if (Phases < 1)
            Phases = 1;
        // Time-animated outfits cycle every three ticks whether or not they walk: with 4 phases
        // and TickCounter 10, 3 % 4 + 1 gives phase 4.
        if (GetOutfitFlag(Outfit, TIMEANIMATED))
            return (TickCounter / 3) % Phases + 1;

        int Now = MillisecondClock();
        // Phase 1 is the standing pose.
        if (Phases == 1 || Now >= Creature->StepEndTime || !Creature->Walking)
            return 1;

        // Elapsed fraction of the step: with StepDuration 400 and 100 ms left, 300 / 400 = 0.75.
        double NormalizedTime = static_cast<double>(static_cast<int64_t>(Creature->StepDuration) -
                                                    (static_cast<int64_t>(Creature->StepEndTime) - Now)) /
                                Creature->StepDuration;
        // The negated test also catches NaN.
        if (!(NormalizedTime > 0.0))
            NormalizedTime = 0.0;
        if (Phases == 3)
            return 2 + (std::max(std::abs(Creature->OffsetX), std::abs(Creature->OffsetY)) / 8) % 2;
        ASSERT(NormalizedTime < 1.0);
        // With 5 phases and 0.75, int(0.75 * 4) + 2 gives phase 5, so walking phases run from 2 to
        // Phases.
        return static_cast<int>(NormalizedTime * (Phases - 1)) + 2;
    }
    CATCH_WRAP2(CreatureID, ForMount);
}

bool IsCreatureVisible(const TCreature* Creature)
{
    ASSERT(Creature!=NULL);
    if (Creature->CreatureID == 0 || Creature->CreatureID == PlayerID || !Creature->OnMap)
        return false;
    // A non-player id with no outfit at all is never drawn.
    if (Creature->CreatureID >= FIRST_NONPLAYER_ID && Creature->OutfitType == 0 &&
        Creature->OutfitData[0] == 0)
        return false;
    if (Creature->Health < 1 || Creature->Z != PlayerZ)
        return false;
    int X, Y, Z;
    GetPredictedPlayerPosition(X, Y, Z);
    // The view reaches 7 fields sideways and 5 up or down from the predicted player position; the
    // difference is taken in 64 bits so that it cannot overflow.
    if (std::llabs(static_cast<int64_t>(Creature->X) - X) > 7)
        return false;
    if (std::llabs(static_cast<int64_t>(Creature->Y) - Y) > 5)
        return false;
    return true;
}

// Appends newly visible creatures at the tail and unlinks those no longer visible, so the list is
// in the order creatures came into view. Returns how many are visible on this pass.
int UpdateVisibleCreatures()
{
    int Count = 0;
    for (int i = 0; i < CREATURES; ++i)
    {
        TCreature& Creature = Creatures[i];
        if (Creature.CreatureID == 0)
            continue;
        if (IsCreatureVisible(&Creature))
        {
            ++Count;
            // Already in the list: it keeps its place.
            if (Creature.VisibleNext != NOT_VISIBLE)
                continue;
            Creature.VisibleNext = -1;
            Creature.VisiblePrevious = VisibleCreaturesTail;
            if (VisibleCreaturesTail >= 0)
                Creatures[VisibleCreaturesTail].VisibleNext = i;
            VisibleCreaturesTail = i;
            if (VisibleCreaturesHead < 0)
                VisibleCreaturesHead = i;
        }
        else if (Creature.VisibleNext != NOT_VISIBLE)
        {
            int Previous = Creature.VisiblePrevious;
            int Next = Creature.VisibleNext;
            if (Next >= 0)
                Creatures[Next].VisiblePrevious = Previous;
            else
                VisibleCreaturesTail = Previous;
            if (Previous >= 0)
                Creatures[Previous].VisibleNext = Next;
            else
                VisibleCreaturesHead = Next;
            Creature.VisibleNext = NOT_VISIBLE;
        }
    }
    return Count;
}

TCreature* GetVisibleCreature(int Number)
{
    ASSERT1(Number>=0, Number);
    // Walks Number links from the head and gives nullptr once the list ends.
    int Index = VisibleCreaturesHead;
    for (int i = 0; i < Number && Index >= 0; ++i)
        Index = Creatures[Index].VisibleNext;
    return Index >= 0 && Index < CREATURES ? &Creatures[Index] : nullptr;
}

bool IsTrapper(uint32_t CreatureID)
{
    // The clamp keeps a count out of range from reading past Trappers.
    int Count = std::clamp(TrapperCount, 0, MAX_TRAPPERS);
    for (int i = 0; i < Count; ++i)
    {
        if (Trappers[i] == CreatureID)
            return true;
    }
    return false;
}
