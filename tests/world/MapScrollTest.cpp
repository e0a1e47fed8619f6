/*
 * Tests the map window that follows the player. ScrollMap and ChangeFloor shift field contents by
 * rotating the cell table that maps each field to a pool point, and fields that leave are emptied:
 * their creatures go to the removal callback and their effects are freed. Each shift test first
 * writes a mark into every field whose data encodes the field's own position, shifts the window,
 * then reads every field back against its expected source. Further tests cover ClearMap, which
 * empties the whole pool without reporting creatures, and the per-field queries for height,
 * walkability, roof, light and automap data. The fixture starts each test from InitMap with the
 * player at (1000, 1000, 7).
 */
#include "WorldTypesFixture.h"

#include "world/Creatures.h"
#include "world/Effects.h"
#include "world/Light.h"
#include "world/Map.h"
#include "world/MapScroll.h"
#include "world/Player.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{

// Marks every field with an object whose data names its position.
int FieldCode(int rx, int ry, int rz)
{
    // Adding 1 keeps every code above zero, so a mark is never confused with the 0 that MarkAt
    // returns for an empty field; (3, 2, 1) gives 1 + 3 + 200 + 10000 = 10204. Codes stay distinct
    // while the window is narrower than 100 fields in x and y.
    return 1 + rx + 100 * ry + 10000 * rz;
}

// Each field gets one gold coin at stack position 0, which is the object MarkAt reads back.
void MarkEveryField()
{
    for (int rz = 0; rz < MAPSIZE_Z; ++rz)
        for (int ry = 0; ry < MAPSIZE_Y; ++ry)
            for (int rx = 0; rx < MAPSIZE_X; ++rx)
                AppendObject(rx, ry, rz, MakeObject(GOLD_COIN, FieldCode(rx, ry, rz)));
}

// The code of the field's mark, 0 when the field is empty.
int MarkAt(int rx, int ry, int rz)
{
    TObject Object;
    GetObject(rx, ry, rz, 0, Object);
    return Object == 0 ? 0 : Object.Data;
}

// The set gathers the pool cell of every field; reaching MAP_POINTS distinct values means no two
// fields share a cell after a shift, so no point was lost or handed out twice.
bool CellsArePermutation()
{
    std::set<int> Seen;
    for (int rz = 0; rz < MAPSIZE_Z; ++rz)
        for (int ry = 0; ry < MAPSIZE_Y; ++ry)
            for (int rx = 0; rx < MAPSIZE_X; ++rx)
                Seen.insert(GetMapPointCell(rx, ry, rz));
    return Seen.size() == static_cast<size_t>(MAP_POINTS);
}
} // namespace

class MapScrolling : public SmallTypes
{
protected:
    void SetUp() override
    {
        SmallTypes::SetUp();
        InitMap();
        // Creatures removed from the map are collected in ReportedCreatures, which is emptied here
        // so each test sees only its own reports.
        CreatureRemovedCallback = RecordReportedCreature;
        ReportedCreatures.clear();
        PlayerX = 1000, PlayerY = 1000, PlayerZ = 7;
    }
};

TEST_F(MapScrolling, ScrollingKeepsTheRightFields)
{
    struct Case
    {
        int dx, dy;
    };
    for (Case c : {Case{0, 1}, Case{0, -1}, Case{1, 0}, Case{-1, 0}, Case{2, -3}, Case{-5, 4}})
    {
        // Each case starts from a fresh map so earlier shifts do not carry over.
        InitMap();
        PlayerX = 1000, PlayerY = 1000;
        MarkEveryField();
        ScrollMap(c.dx, c.dy);
        // The player coordinate moves opposite to the content: a shift of (2, -3) leaves PlayerX
        // at 998 and PlayerY at 1003.
        EXPECT_EQ(PlayerX, 1000 - c.dx);
        EXPECT_EQ(PlayerY, 1000 - c.dy);
        EXPECT_TRUE(CellsArePermutation());
        for (int rz = 0; rz < MAPSIZE_Z; ++rz)
            for (int ry = 0; ry < MAPSIZE_Y; ++ry)
                for (int rx = 0; rx < MAPSIZE_X; ++rx)
                {
                    // The content moved by (dx, dy); what came in is empty.
                    int ox = rx - c.dx, oy = ry - c.dy;
                    // For dx = 1 the field at rx = 5 must hold the mark of rx = 4, while rx = 0
                    // has no source inside the window and must be empty.
                    bool Kept = In(ox, 0, MAPSIZE_X - 1) && In(oy, 0, MAPSIZE_Y - 1);
                    ASSERT_EQ(MarkAt(rx, ry, rz), Kept ? FieldCode(ox, oy, rz) : 0)
                        << c.dx << "," << c.dy << " at " << rx << "," << ry << "," << rz;
                }
    }
}

TEST_F(MapScrolling, ScrollingBackRestoresTheCells)
{
    std::vector<int> Before;
    for (int rz = 0; rz < MAPSIZE_Z; ++rz)
        for (int ry = 0; ry < MAPSIZE_Y; ++ry)
            for (int rx = 0; rx < MAPSIZE_X; ++rx)
                Before.push_back(GetMapPointCell(rx, ry, rz));
    MarkEveryField();
    // Shifting by -1 drops column 0 and brings in an empty last column; shifting back by +1 drops
    // that empty column and brings in an empty column 0, so every other column holds its own mark
    // again.
    ScrollMap(-1, 0);
    ScrollMap(1, 0);
    EXPECT_EQ(PlayerX, 1000);
    std::vector<int> After;
    for (int rz = 0; rz < MAPSIZE_Z; ++rz)
        for (int ry = 0; ry < MAPSIZE_Y; ++ry)
            for (int rx = 0; rx < MAPSIZE_X; ++rx)
            {
                After.push_back(GetMapPointCell(rx, ry, rz));
                ASSERT_EQ(MarkAt(rx, ry, rz), rx == 0 ? 0 : FieldCode(rx, ry, rz));
            }
    // The cell table must return to the exact layout it had before the two shifts, not just to
    // some other permutation.
    EXPECT_EQ(After, Before);
}

TEST_F(MapScrolling, FloorChangesKeepTheRightFloors)
{
    struct Case
    {
        int dz;
        std::vector<int> From; // former floor index now at index 0..7, -1 for empty
    };
    // Reading a row: for dz = -1, index 0 now holds what index 1 held and index 7 comes in empty;
    // for dz = 3 only indices 3 and 4 keep content, from former indices 0 and 1; dz = 0 leaves
    // every floor where it was.
    const Case Cases[] = {
        {3, {-1, -1, -1, 0, 1, -1, -1, -1}}, {1, {-1, 0, 1, 2, 3, -1, -1, -1}},
        {-1, {1, 2, 3, 4, 5, 6, 7, -1}},     {-3, {3, 4, 5, 6, 7, -1, -1, -1}},
        {0, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : Cases)
    {
        InitMap();
        PlayerX = 1000, PlayerY = 1000, PlayerZ = 7;
        MarkEveryField();
        ChangeFloor(c.dz);
        // A floor change leaves the horizontal window alone.
        EXPECT_EQ(PlayerX, 1000);
        EXPECT_TRUE(CellsArePermutation());
        for (int rz = 0; rz < MAPSIZE_Z; ++rz)
            for (int ry = 0; ry < MAPSIZE_Y; ++ry)
                for (int rx = 0; rx < MAPSIZE_X; ++rx)
                {
                    int From = c.From[static_cast<size_t>(rz)];
                    ASSERT_EQ(MarkAt(rx, ry, rz), From < 0 ? 0 : FieldCode(rx, ry, From))
                        << "dz " << c.dz << " index " << rz;
                }
    }
}

TEST_F(MapScrolling, LeavingFieldsReportCreaturesAndDropEffects)
{
    // Row 13, the last row, on floor index 3 gets ground, two creatures and both kinds of effect.
    AppendObject(0, 13, 3, MakeObject(GRASS));
    AppendObject(0, 13, 3, MakeObject(CREATURE, 0x40000001));
    AppendObject(0, 13, 3, MakeObject(CREATURE, 5));
    AddGraphicalEffect(0, 13, 3, 1);
    AddTextEffect(0, 13, 3, 180, "x");
    ScrollMap(0, 1); // row 13 leaves and comes back as row 0
    // Both creatures on the leaving field are reported in stack order; the ground object is not.
    EXPECT_EQ(ReportedCreatures, (std::vector<uint32_t>{0x40000001u, 5u}));
    EXPECT_EQ(GetMapPoint(0, 0, 3).getObjectCount(), 0);
    // -1 means the reused cell, now row 0, has no effect chain, and the loop below finds every
    // effect slot free, so the text effect was released as well.
    EXPECT_EQ(GetFirstEffect(0, 0, 3), -1);
    for (const TEffect& Effect : Effects)
        EXPECT_EQ(Effect.Status, EFFECT_FREE);
}

TEST_F(MapScrolling, ClearMapEmptiesEverythingSilently)
{
    MarkEveryField();
    AppendObject(3, 3, 3, MakeObject(CREATURE, 0x40000001));
    AddGraphicalEffect(3, 3, 3, 1);
    ClearMap();
    // Unlike a scroll, ClearMap drops the creature without calling the removal callback.
    EXPECT_TRUE(ReportedCreatures.empty());
    // Every pool point from MapPoint_Low to MapPoint_High is checked, not only those the cell
    // table currently maps.
    for (int i = MapPoint_Low; i <= MapPoint_High; ++i)
    {
        ASSERT_EQ(MapPointPool.at(i).getObjectCount(), 0);
        ASSERT_EQ(MapPointPool.at(i).getEffectNumber(), -1);
    }
    EXPECT_EQ(Effects[0].Status, EFFECT_FREE);
}

TEST_F(MapScrolling, FieldQueries)
{
    // Heights: a table, a crate and a pot raise the field.
    for (int Type : {GRASS, TABLE, CRATE, PLANT_POT})
        AppendObject(5, 5, 6, MakeObject(Type));
    AppendObject(5, 5, 6, MakeObject(CREATURE, 0x40000001));
    // Grass and the creature do not count toward the height.
    EXPECT_EQ(CountHeightObjects(5, 5, 6), 3);
    // A field without ground above three raising objects is free with the height check.
    AppendObject(4, 4, 7, MakeObject(STATUE));
    // Fields (4, 4, 7) and (5, 5, 6) reach the same absolute x and y, one floor apart, by the
    // per-floor shift that CoordinatesFollowThePlayer traces; only with the last argument set does
    // the statue field read as 0 instead of 2.
    EXPECT_EQ(GetFieldWalkState(4, 4, 7, false), 2);
    EXPECT_EQ(GetFieldWalkState(4, 4, 7, true), 0);

    struct Case
    {
        std::vector<int> Types;
        int State;
    };
    // A later object does not simply decide the state: grass with a statue gives 2, while swamp
    // with a statue stays 1.
    const Case Cases[] = {
        {{GRASS}, 0},
        {{GRASS, STATUE}, 2},
        {{SWAMP}, 1},
        {{SWAMP, STATUE}, 1},
        {{GRASS, STATUE, ENERGY_FIELD}, 2},
        {{WATER}, 2},
    };
    for (const Case& c : Cases)
    {
        // Clearing the field between cases keeps one case's objects from reaching the next.
        ClearMapPoint(2, 2, 7, true);
        for (int Type : c.Types)
            AppendObject(2, 2, 7, MakeObject(Type));
        EXPECT_EQ(GetFieldWalkState(2, 2, 7, false), c.State) << c.Types.size();
    }

    // Creatures: only the first one counts, and a trapper never blocks.
    ClearCreatures();
    // The trapper is marked unpassable just like the blocker, so only its listing in Trappers,
    // with TrapperCount 1, separates the two.
    TCreature* Trapper = NewCreature(0, 0x40000010);
    Trapper->Unpassable = true;
    TCreature* Blocker = NewCreature(0, 0x40000011);
    Blocker->Unpassable = true;
    Trappers[0] = 0x40000010;
    TrapperCount = 1;
    ClearMapPoint(2, 2, 7, true);
    AppendObject(2, 2, 7, MakeObject(GRASS));
    AppendObject(2, 2, 7, MakeObject(CREATURE, 0x40000010));
    AppendObject(2, 2, 7, MakeObject(CREATURE, 0x40000011));
    EXPECT_EQ(GetFieldWalkState(2, 2, 7, false), 0);
    ClearMapPoint(2, 2, 7, true);
    AppendObject(2, 2, 7, MakeObject(GRASS));
    AppendObject(2, 2, 7, MakeObject(CREATURE, 0x40000011));
    // Alone, the same blocker makes the field unwalkable, so the 0 above came from the trapper
    // lying first.
    EXPECT_EQ(GetFieldWalkState(2, 2, 7, false), 2);
    // Both creatures are removed so later checks do not find them.
    ClearCreatures();

    // Roof and light tests.
    EXPECT_TRUE(FieldLacksIgnoreRoof(7, 7, 7));
    EXPECT_FALSE(FieldHasLightThrough(7, 7, 7));
    AppendObject(7, 7, 7, MakeObject(ROOF_WINDOW));
    AppendObject(7, 7, 7, MakeObject(LADDER));
    EXPECT_FALSE(FieldLacksIgnoreRoof(7, 7, 7));
    EXPECT_TRUE(FieldHasLightThrough(7, 7, 7));
    // The objects added to (7, 7, 7) leave field (5, 5, 6) unaffected.
    EXPECT_TRUE(FieldLacksIgnoreRoof(5, 5, 6));
    EXPECT_FALSE(FieldHasLightThrough(5, 5, 6));
}

TEST_F(MapScrolling, AutomapData)
{
    struct Case
    {
        std::vector<int> Types;
        int Color;
        int Waypoints;
    };
    const Case Cases[] = {
        {{GRASS}, 24, 150},
        {{SWAMP}, 150, 250},            // a cost above 250 is kept at 250
        {{}, 0, 255},                   // no ground
        {{SWORD}, 0, 255},              // no ground either
        {{GRASS, BIG_TREE}, 12, 255},   // blocking tree, later colour wins
        {{GRASS, CREATURE}, 24, 255},   // a creature blocks the field
        {{STONE_FLOOR, DOOR}, 144, 255} // unpassable door
    };
    for (const Case& c : Cases)
    {
        ClearMapPoint(1, 1, 7, true);
        for (int Type : c.Types)
            AppendObject(1, 1, 7, MakeObject(Type, Type == CREATURE ? 0x40000001 : 0));
        // Both outputs start at 1 so a value the query failed to write would show; no case expects
        // 1.
        uint8_t Color = 1, Waypoints = 1;
        GetFieldAutomapData(1, 1, 7, Color, Waypoints);
        EXPECT_EQ(Color, c.Color) << c.Types.size();
        EXPECT_EQ(Waypoints, c.Waypoints) << c.Types.size();
    }
}
