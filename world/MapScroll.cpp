/*
 * Keeps the kept map in step with the player and reads field properties from it. ClearMap empties
 * every point and frees every effect. ScrollMap and ChangeFloor rotate the pool indices in
 * MapPointMatrix, so a point record that falls off one edge reappears, cleared, on the opposite
 * edge. The walk, roof, light and automap queries step through stacks with GetFirstObject and
 * GetNextObject, the program's single object iterator. The automap reader instead reads the point
 * record directly, leaves the iterator as the walk would, and falls back to the walk when a bound
 * check fails.
 */
#include "world/MapScroll.h"

#include "foundation/Exception.h"
#include "foundation/Utils.h"
#include "world/Creatures.h"
#include "world/Effects.h"
#include "world/Map.h"
#include "world/Objects.h"

#include <algorithm>

void ClearMap()
{
    try
    {
        // The loop below indexes data from 0 to d-1, so it clears the whole pool only if the pool
        // spans exactly MapPoint_Low..MapPoint_High.
        ASSERT(MapPointPool.min==MapPoint_Low && MapPointPool.d==MapPoint_High-MapPoint_Low+1);
        for (int i = 0; i < MapPointPool.d; ++i)
        {
            TMapPoint& Point = MapPointPool.data[i];
            Point.m_ObjectCount = 0;
            // -1 is the low end of the effect chain head range and marks a point with no chain.
            Point.m_EffectNumber = -1;
        }
        // No point refers to an effect any more, so every slot can be freed at once.
        for (TEffect& Effect : Effects)
            Effect.Status = EFFECT_FREE;
    }
    CATCH_WRAP();
}

void ScrollMap(int dx, int dy)
{
    int rx = 0;
    int ry = 0;
    try
    {
        // The player's x drops by dx, and the column opened for new fields is column 0, at the
        // low-x edge.
        PlayerX -= dx;
        PlayerY -= dy;
        // Columns first, then rows; each step moves pool indices, never points.
        for (int Step = 0; Step < dx; ++Step)
            for (int rz = 0; rz < MAPSIZE_Z; ++rz)
                for (ry = 0; ry < MAPSIZE_Y; ++ry)
                {
                    // Each row of each floor rotates right by one: column 17's index moves to
                    // column 0, and that point is cleared. For example, dx = 2 runs this twice and
                    // leaves columns 0 and 1 empty.
                    int Saved = GetMapPointCell(MAPSIZE_X - 1, ry, rz);
                    for (rx = MAPSIZE_X - 1; rx >= 1; --rx)
                        GetMapPointCell(rx, ry, rz) = GetMapPointCell(rx - 1, ry, rz);
                    GetMapPointCell(0, ry, rz) = Saved;
                    ClearMapPoint(0, ry, rz, true);
                }
        // dx is negated in 64 bits so that INT_MIN cannot overflow. This mirrored rotation empties
        // column 17 instead.
        for (int Step = 0; Step < -static_cast<int64_t>(dx); ++Step)
            for (int rz = 0; rz < MAPSIZE_Z; ++rz)
                for (ry = 0; ry < MAPSIZE_Y; ++ry)
                {
                    int Saved = GetMapPointCell(0, ry, rz);
                    for (rx = 0; rx < MAPSIZE_X - 1; ++rx)
                        GetMapPointCell(rx, ry, rz) = GetMapPointCell(rx + 1, ry, rz);
                    GetMapPointCell(MAPSIZE_X - 1, ry, rz) = Saved;
                    ClearMapPoint(MAPSIZE_X - 1, ry, rz, true);
                }
        // The same rotation along y: row 13's index moves to row 0, which is cleared.
        for (int Step = 0; Step < dy; ++Step)
            for (int rz = 0; rz < MAPSIZE_Z; ++rz)
                for (rx = 0; rx < MAPSIZE_X; ++rx)
                {
                    int Saved = GetMapPointCell(rx, MAPSIZE_Y - 1, rz);
                    for (ry = MAPSIZE_Y - 1; ry >= 1; --ry)
                        GetMapPointCell(rx, ry, rz) = GetMapPointCell(rx, ry - 1, rz);
                    GetMapPointCell(rx, 0, rz) = Saved;
                    ClearMapPoint(rx, 0, rz, true);
                }
        for (int Step = 0; Step < -static_cast<int64_t>(dy); ++Step)
            for (int rz = 0; rz < MAPSIZE_Z; ++rz)
                for (rx = 0; rx < MAPSIZE_X; ++rx)
                {
                    // Row 0's index moves to row 13, which is cleared.
                    int Saved = GetMapPointCell(rx, 0, rz);
                    for (ry = 0; ry < MAPSIZE_Y - 1; ++ry)
                        GetMapPointCell(rx, ry, rz) = GetMapPointCell(rx, ry + 1, rz);
                    GetMapPointCell(rx, MAPSIZE_Y - 1, rz) = Saved;
                    ClearMapPoint(rx, MAPSIZE_Y - 1, rz, true);
                }
    }
    CATCH_WRAP2(dx, dy);
}

void ChangeFloor(int dz)
{
    try
    {
        for (int Step = 0; Step < dz; ++Step)
            for (int rx = 0; rx < MAPSIZE_X; ++rx)
                for (int ry = 0; ry < MAPSIZE_Y; ++ry)
                {
                    // Each column of floors rotates up by one: floor 7's index moves to floor 0,
                    // and that point is cleared.
                    int Saved = GetMapPointCell(rx, ry, MAPSIZE_Z - 1);
                    for (int rz = MAPSIZE_Z - 1; rz >= 1; --rz)
                        GetMapPointCell(rx, ry, rz) = GetMapPointCell(rx, ry, rz - 1);
                    GetMapPointCell(rx, ry, 0) = Saved;
                    ClearMapPoint(rx, ry, 0, true);
                }
        // This runs for every dz > 0, after the rotation, so floors 5 to 7 end up empty. With the
        // player on floor index 2, indices 3 and 4 stay filled.
        if (dz > 0)
        {
            // Underground only two floors above the player are kept.
            for (int rz = 5; rz < MAPSIZE_Z; ++rz)
                for (int rx = 0; rx < MAPSIZE_X; ++rx)
                    for (int ry = 0; ry < MAPSIZE_Y; ++ry)
                        ClearMapPoint(rx, ry, rz, true);
        }
        for (int Step = 0; Step < -static_cast<int64_t>(dz); ++Step)
            for (int rx = 0; rx < MAPSIZE_X; ++rx)
                for (int ry = 0; ry < MAPSIZE_Y; ++ry)
                {
                    // The mirror for dz < 0: floor 0's index moves to floor 7, which is cleared.
                    int Saved = GetMapPointCell(rx, ry, 0);
                    for (int rz = 0; rz < MAPSIZE_Z - 1; ++rz)
                        GetMapPointCell(rx, ry, rz) = GetMapPointCell(rx, ry, rz + 1);
                    GetMapPointCell(rx, ry, MAPSIZE_Z - 1) = Saved;
                    ClearMapPoint(rx, ry, MAPSIZE_Z - 1, true);
                }
    }
    CATCH_WRAP1(dz);
}

int CountHeightObjects(int rx, int ry, int rz)
{
    try
    {
        // Counts every object on the field that carries HEIGHT. An empty field gives 0.
        int Count = 0;
        TObject Object;
        GetFirstObject(rx, ry, rz, Object);
        while (Object != 0)
        {
            if (GetObjectFlag(Object, HEIGHT))
                ++Count;
            GetNextObject(Object);
        }
        return Count;
    }
    CATCH_WRAP2(rx, ry);
}

int GetFieldWalkState(int rx, int ry, int rz, bool CheckHeight)
{
    try
    {
        // The result is 0 when the scan meets neither a blocking nor an avoided thing, 2 for
        // UNPASS or an unpassable creature, and 1 for AVOID, whichever comes first.
        if (CheckHeight)
        {
            // Enough raising objects below let the player climb onto a field without
            // ground.
            if (rz > 0 && rx < MAPSIZE_X - 1 && ry < MAPSIZE_Y - 1)
            {
                TObject First;
                GetFirstObject(rx, ry, rz, First);
                if ((First == 0 || !GetObjectFlag(First, BANK)) &&
                    CountHeightObjects(rx + 1, ry + 1, rz - 1) > 2)
                    return 0;
            }
            // Relative (8, 6) on the player's floor has d = 0 and maps to PlayerX, PlayerY. If the
            // player stands on more than two raising objects, every field counts as free.
            if (CountHeightObjects(8, 6, GetPlayerFloorIndex()) > 2)
                return 0;
        }
        bool CreatureSeen = false;
        // The first empty position ends the scan as free. Order decides the result: an AVOID
        // object below an UNPASS one gives 1.
        for (int Position = 0; Position < OBJECTS_PER_POINT; ++Position)
        {
            TObject Object;
            GetObject(rx, ry, rz, Position, Object);
            if (Object == 0)
                return 0;
            if (Object == CREATURE)
            {
                // Only the first creature on the field is judged.
                if (CreatureSeen)
                    continue;
                CreatureSeen = true;
                uint32_t CreatureID = static_cast<uint32_t>(Object.Data);
                // An id of 0 or a trapper never blocks.
                if (CreatureID == 0 || IsTrapper(CreatureID))
                    continue;
                const TCreature* Creature = GetCreature(CreatureID);
                if (Creature != nullptr && Creature->Unpassable)
                    return 2;
                continue;
            }
            if (GetObjectFlag(Object, UNPASS))
                return 2;
            if (GetObjectFlag(Object, AVOID))
                return 1;
        }
        return 0;
    }
    CATCH_WRAP2(rx, ry);
}

bool FieldLacksIgnoreRoof(int rx, int ry, int rz)
{
    try
    {
        // True for an empty field.
        TObject Object;
        GetFirstObject(rx, ry, rz, Object);
        while (Object != 0)
        {
            if (GetObjectFlag(Object, IGNOREROOF))
                return false;
            GetNextObject(Object);
        }
        return true;
    }
    CATCH_WRAP2(rx, ry);
}

bool FieldHasLightThrough(int rx, int ry, int rz)
{
    try
    {
        // False for an empty field.
        TObject Object;
        GetFirstObject(rx, ry, rz, Object);
        while (Object != 0)
        {
            if (GetObjectFlag(Object, LIGHTTHROUGH))
                return true;
            GetNextObject(Object);
        }
        return false;
    }
    CATCH_WRAP2(rx, ry);
}

namespace
{
// The automap data of a field with one look at each thing in drawing order,
// leaving the object iterator where the walk with it would. False when the
// field or a thing is out of range: the walk then runs and fails as it always
// did.
bool QuickFieldAutomapData(int rx, int ry, int rz, uint8_t& Color, uint8_t& Waypoints)
{
    // A missing property table also sends the caller to the walk.
    const TCheckedVector<TObjectType>* Table = ObjectProperties;
    if (Table == nullptr || !In(rx, 0, MAPSIZE_X - 1) || !In(ry, 0, MAPSIZE_Y - 1) ||
        !In(rz, 0, MAPSIZE_Z - 1))
        return false;
    int Index = MapPointMatrix.data[rx + MAPSIZE_X * (ry + MAPSIZE_Y * rz)];
    if (!In(Index, 0, MAP_POINTS - 1))
        return false;
    const TMapPoint& Point = MapPointPool.data[Index];
    int Count = Point.m_ObjectCount;
    if (!In(Count, 0, OBJECTS_PER_POINT))
        return false;
    // A creature's entry stays null. That null later marks the field as blocked.
    const TObjectType* Entries[OBJECTS_PER_POINT] = {};
    int Things = 0;
    for (; Things < Count; ++Things)
    {
        int Position = Point.m_Order[Things];
        if (!In(Position, 0, OBJECTS_PER_POINT - 1))
            return false;
        int Type = Point.m_Objects[Position].Type;
        // A type of 0 ends the stack early, so Things counts only the things below it.
        if (Type == 0)
            break;
        if (Type == CREATURE)
            continue;
        int64_t Offset = static_cast<int64_t>(Type) - Table->min;
        if (Offset < 0 || Offset >= Table->d)
            return false;
        Entries[Things] = &Table->data[Offset];
    }
    int NewColor = 0;
    int NewWaypoints = 250;
    // A creature is no ground and blocks the way.
    bool Blocked = Things == 0 || Entries[0] == nullptr || !Entries[0]->Flags[BANK];
    for (int i = 0; i < Things; ++i)
    {
        const TObjectType* Entry = Entries[i];
        if (Entry == nullptr)
        {
            Blocked = true;
            continue;
        }
        // Waypoints come from the topmost BANK thing, capped at 250 because 255 means blocked. The
        // colour comes from the last AUTOMAP thing.
        if (Entry->Flags[BANK])
            NewWaypoints = std::min(Entry->Waypoints, 250);
        if (Entry->Flags[AUTOMAP])
            NewColor = Entry->AutomapColor;
        if (Entry->Flags[BLOCKPATH] || Entry->Flags[UNPASS])
            Blocked = true;
    }
    // Leaves the iterator as a walk over the same Things would end.
    ObjectIteratorField = Index;
    ObjectIteratorCount = Things;
    Color = static_cast<uint8_t>(NewColor);
    // For example, ground with 120 waypoints gives 120, while the same ground under an UNPASS wall
    // gives 255.
    Waypoints = static_cast<uint8_t>(Blocked ? 255 : NewWaypoints);
    return true;
}
} // namespace

void GetFieldAutomapData(int rx, int ry, int rz, uint8_t& Color, uint8_t& Waypoints)
{
    try
    {
        // A false result means a range check failed, so the iterator walk below handles the field
        // instead.
        if (QuickFieldAutomapData(rx, ry, rz, Color, Waypoints)) [[likely]]
            return;
        int NewColor = 0;
        int NewWaypoints = 250;
        TObject Object;
        GetFirstObject(rx, ry, rz, Object);
        bool Blocked = Object == 0 || !GetObjectFlag(Object, BANK);
        while (Object != 0)
        {
            if (GetObjectFlag(Object, BANK))
            {
                // The same cap as the direct path, so both paths give equal results.
                NewWaypoints = GetTypeWaypoints(Object.Type);
                if (NewWaypoints > 250)
                    NewWaypoints = 250;
            }
            if (GetObjectFlag(Object, AUTOMAP))
                NewColor = GetTypeAutomapColor(Object.Type);
            if (GetObjectFlag(Object, BLOCKPATH) || GetObjectFlag(Object, UNPASS))
                Blocked = true;
            GetNextObject(Object);
        }
        Color = static_cast<uint8_t>(NewColor);
        Waypoints = static_cast<uint8_t>(Blocked ? 255 : NewWaypoints);
    }
    CATCH_WRAP2(rx, ry);
}
