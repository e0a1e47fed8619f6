/*
 * Tests the client's creature table in Creatures, with a reference model of how NewCreature should
 * choose a record: the new id's own record first, then the old id's record, then the first record
 * that is free or off the map and not the player. GetCreature and GetCreatureByName look records
 * up, and further tests cover position, marks, health colours, trappers and the ordered list that
 * UpdateVisibleCreatures builds. Each test starts from a cleared table, with the player at
 * (1000,1000,7) and the millisecond clock reading CreatureClockNow, and TearDown resets the world
 * clocks and clears the table again. The last test makes random changes and checks every answer
 * against a plain scan of the table.
 */
#include "world/Creatures.h"
#include "foundation/Exception.h"
#include "world/Map.h"
#include "world/Player.h"
#include "world/WorldHooks.h"

#include "WorldTypesFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{
// Fake clock value in milliseconds. SetUp does not reset it, so a value set by one test carries
// over to the tests after it.
int CreatureClockNow = 1000;

class CreatureTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cleared first so that records left by an earlier test cannot change which record
        // NewCreature picks.
        ClearCreatures();
        MillisecondClock = [] { return CreatureClockNow; };
        // Centre used for visibility: in the visible-list test a creature 7 fields east or 5
        // fields south counts as in view, and one 8 east or 6 south does not.
        PlayerX = 1000;
        PlayerY = 1000;
        PlayerZ = 7;
    }
    void TearDown() override
    {
        ResetWorldClocks();
        ClearCreatures();
    }

    // Creates a creature under a new id, not a takeover (old id 0), with health 100, an outfit and
    // OnMap set. Setting Health or OutfitType to 0 is how the tests hide one.
    static TCreature* Known(uint32_t Id, int X, int Y, const char* Name = "")
    {
        TCreature* Creature = NewCreature(0, Id);
        std::strcpy(Creature->Name, Name);
        Creature->Health = 100;
        Creature->OutfitType = 1;
        Creature->OnMap = true;
        SetCreaturePosition(Creature, X, Y, 7);
        return Creature;
    }

    static std::vector<uint32_t> VisibleIds()
    {
        std::vector<uint32_t> Ids;
        // GetVisibleCreature returns nullptr past the last entry, which ends the loop, so the ids
        // come out in list order.
        for (int n = 0; TCreature* Creature = GetVisibleCreature(n); ++n)
            Ids.push_back(Creature->CreatureID);
        return Ids;
    }
};
} // namespace

TEST_F(CreatureTable, NewCreatureTakesFreeRecordsAndTakesOverOldOnes)
{
    TCreature* First = NewCreature(0, 17);
    EXPECT_EQ(First, &Creatures[0]);
    std::strcpy(First->Name, "Old Rat");
    First->PKFlag = 3;
    First->Unpassable = false;
    EXPECT_EQ(NewCreature(0, 18), &Creatures[1]);
    // A newly taken record starts outside the visible list.
    EXPECT_EQ(Creatures[1].VisibleNext, NOT_VISIBLE);

    // Taking over keeps the look until the reader overwrites it, but resets the flags.
    EXPECT_EQ(NewCreature(17, 40), &Creatures[0]);
    EXPECT_STREQ(Creatures[0].Name, "Old Rat");
    EXPECT_EQ(Creatures[0].PKFlag, 0);
    EXPECT_TRUE(Creatures[0].Unpassable);
    EXPECT_EQ(Creatures[0].PermanentMarkColor, TRGBColor(357, 0, 153));
    // After a takeover the old id is no longer found, and the new id resolves to the reused
    // record.
    EXPECT_EQ(GetCreature(17), nullptr);
    EXPECT_EQ(GetCreature(40), &Creatures[0]);

    // Id 0 marks a free record, so it is refused as a lookup key and as a new id. The thrown text
    // names the failed condition.
    EXPECT_NE(ThrownText([] { GetCreature(0); }).find("CreatureID!=0"), std::string::npos);
    EXPECT_NE(ThrownText([] { NewCreature(5, 0); }).find("NewCreatureID!=0"), std::string::npos);
}

TEST_F(CreatureTable, AnIdIsNeverHeldByTwoRecords)
{
    NewCreature(0, 17);
    NewCreature(0, 18);
    NewCreature(0, 19);
    // Assigning a blank record frees record 0 directly, without going through the table functions,
    // so lookups must still find 19 in record 2.
    Creatures[0] = TCreature{};
    // A free record lies before the record of 19: the old record is used again.
    EXPECT_EQ(NewCreature(0, 19), &Creatures[2]);
    // The old creature's record comes first, but 19 already has one.
    EXPECT_EQ(NewCreature(18, 19), &Creatures[2]);
    // The record of 18 is left alone because the new id's own record is chosen before the old id's
    // record.
    EXPECT_EQ(GetCreature(18), &Creatures[1]);
    int Holders = 0;
    for (const TCreature& Creature : Creatures)
        Holders += Creature.CreatureID == 19;
    EXPECT_EQ(Holders, 1);
}

TEST_F(CreatureTable, FullTableGivesUpACreatureOffTheMapOrRefuses)
{
    for (int i = 0; i < CREATURES; ++i)
    {
        TCreature* Creature = NewCreature(0, 100 + i);
        Creature->OnMap = true;
    }
    // Record 0 belongs to the player, so it is not given up even though it is off the map. Record
    // 7 becomes the only candidate.
    PlayerID = 100;
    Creatures[0].OnMap = false;
    Creatures[7].OnMap = false;
    // The server names an old creature the client does not know.
    EXPECT_EQ(NewCreature(99999, 5000), &Creatures[7]);
    Creatures[7].OnMap = true;
    // With record 7 back on the map, no record is free or can be given up. The error names the new
    // id, and the failed call leaves no entry behind.
    std::string Text = ThrownText([] { NewCreature(0, 5001); });
    EXPECT_NE(Text.find("no creature record left"), std::string::npos);
    EXPECT_NE(Text.find("NewCreatureID = 5001"), std::string::npos);
    EXPECT_EQ(GetCreature(5001), nullptr);
}

TEST_F(CreatureTable, LookupsByName)
{
    Known(30, 1000, 1000, "Anna");
    Known(31, 1000, 1000, "anna");
    // Names must match exactly, including case: "anna" finds 31 and not 30, and a prefix finds
    // nobody.
    EXPECT_EQ(GetCreatureByName("anna")->CreatureID, 31u);
    EXPECT_EQ(GetCreatureByName("Ann"), nullptr);
    // A free record has an empty name but is nobody.
    EXPECT_EQ(GetCreatureByName(""), nullptr);
}

TEST_F(CreatureTable, PositionAndMarks)
{
    TCreature* Creature = Known(30, 1000, 1000);
    Creature->Walking = true;
    Creature->OffsetX = -20;
    // Moving to the same field keeps the walk state and offset. Moving to another field ends the
    // walk and zeroes the offset.
    SetCreaturePosition(Creature, 1000, 1000, 7);
    EXPECT_TRUE(Creature->Walking);
    EXPECT_EQ(Creature->OffsetX, -20);
    SetCreaturePosition(Creature, 1001, 1000, 7);
    EXPECT_FALSE(Creature->Walking);
    EXPECT_EQ(Creature->OffsetX, 0);

    CreatureClockNow = 5000;
    // A mark lasts 1000 ms: it is set at 5000 and ends at 6000.
    SetCreatureMark(Creature, 180);
    EXPECT_EQ(Creature->MarkColor, 180);
    EXPECT_EQ(Creature->MarkEndTime, 6000);

    CreatureLeftMap(30);
    EXPECT_FALSE(Creature->OnMap);
    // An id that is not in the table is ignored without throwing.
    CreatureLeftMap(12345);
}

TEST_F(CreatureTable, HealthColours)
{
    struct TCase
    {
        int Health;
        TRGBColor Color;
    };
    TCreature Creature{};
    // The cases pin each band edge: 3 and 4, 94 and 95. A negative health gets the same colour as
    // full health.
    for (const TCase& Case : {TCase{0, {96, 0, 0}}, TCase{3, {96, 0, 0}}, TCase{4, {192, 0, 0}},
                              TCase{10, {192, 48, 48}}, TCase{30, {192, 192, 0}}, TCase{94, {96, 192, 96}},
                              TCase{95, {0, 192, 0}}, TCase{100, {0, 192, 0}}, TCase{-1, {0, 192, 0}}})
    {
        Creature.Health = Case.Health;
        EXPECT_EQ(GetHealthColor(&Creature), Case.Color) << Case.Health;
    }
}

TEST_F(CreatureTable, VisibleListKeepsTheOrderOfComingIntoView)
{
    PlayerID = 1;
    Known(1, 1000, 1000, "Me");
    TCreature* East = Known(2, 1007, 1000);
    TCreature* South = Known(3, 1000, 1005);
    TCreature* TooFar = Known(4, 1008, 1000);
    Known(5, 1000, 1006);
    // These two records differ only in id and both have no outfit. The high id is left out of the
    // list and id 6 is kept.
    TCreature* NoLook = Known(0x40000001, 1001, 1001);
    NoLook->OutfitType = 0;
    TCreature* PlayerWithoutLook = Known(6, 1001, 1001);
    PlayerWithoutLook->OutfitType = 0;

    // Returns the count. The player, id 4 (8 east) and id 5 (6 south) are left out. On the first
    // pass, entries follow record order.
    EXPECT_EQ(UpdateVisibleCreatures(), 3);
    EXPECT_EQ(VisibleIds(), (std::vector<uint32_t>{2, 3, 6}));

    // The second creature leaves view and comes back: it goes to the end.
    East->OnMap = false;
    EXPECT_EQ(UpdateVisibleCreatures(), 2);
    EXPECT_EQ(VisibleIds(), (std::vector<uint32_t>{3, 6}));
    East->OnMap = true;
    // Health 0 drops id 3 from the list, and id 2 comes back onto it after 6 rather than in its
    // old place.
    South->Health = 0;
    UpdateVisibleCreatures();
    EXPECT_EQ(VisibleIds(), (std::vector<uint32_t>{6, 2}));

    // The view follows the predicted position of the player.
    PendingStepX = 1;
    // A pending step east moves the centre to 1001, so id 4 at 1008 is now 7 away and is appended.
    UpdateVisibleCreatures();
    EXPECT_EQ(VisibleIds(), (std::vector<uint32_t>{6, 2, 4}));
    // List links hold record indexes. Id 4's predecessor is id 2, which lives in record 1.
    EXPECT_EQ(TooFar->VisiblePrevious, 1);
    // Reset because PendingStepX is shared with the tests that follow.
    PendingStepX = 0;

    // Only three entries are visible, so index 3 is past the end and gives nullptr, while a
    // negative index throws.
    EXPECT_EQ(GetVisibleCreature(3), nullptr);
    EXPECT_NE(ThrownText([] { GetVisibleCreature(-1); }).find("Number>=0"), std::string::npos);
    ClearCreatures();
    EXPECT_EQ(GetVisibleCreature(0), nullptr);
}

TEST_F(CreatureTable, TrappersAndRiskiness)
{
    Trappers[0] = 10;
    Trappers[1] = 11;
    // Only the first TrapperCount entries count, so 11 in slot 1 is ignored. ClearCreatures sets
    // the count back so that 10 is no longer found.
    TrapperCount = 1;
    EXPECT_TRUE(IsTrapper(10));
    EXPECT_FALSE(IsTrapper(11));
    ClearCreatures();
    EXPECT_FALSE(IsTrapper(10));

    TCreature Creature{};
    Creature.PvPHelpers = 4;
    // The flag turns on at 5 helpers, not at 4.
    EXPECT_EQ(Creature.getRiskinessFlag(), 0);
    Creature.PvPHelpers = 5;
    EXPECT_EQ(Creature.getRiskinessFlag(), 1);
}

namespace
{
// The table searched record by record, as the client always did.
int ScanFor(uint32_t CreatureID)
{
    // Returns the lowest matching index, or -1. Called with id 0, it returns the first free
    // record.
    for (int i = 0; i < CREATURES; ++i)
        if (Creatures[i].CreatureID == CreatureID)
            return i;
    return -1;
}

// Models NewCreature's choice. With old id 0, ScanFor(0) already yields the first free record. A
// result of -1 means the call must throw.
int ExpectedRecord(uint32_t OldCreatureID, uint32_t NewCreatureID)
{
    int Index = ScanFor(NewCreatureID);
    if (Index < 0)
        Index = ScanFor(OldCreatureID);
    // The loop condition stops at the first free, or off-map non-player, record.
    for (int i = 0; Index < 0 && i < CREATURES; ++i)
        if (Creatures[i].CreatureID == 0 || (Creatures[i].CreatureID != PlayerID && !Creatures[i].OnMap))
            Index = i;
    return Index;
}

void ExpectLookupsMatchScan(uint32_t LowestID, uint32_t HighestID, const std::string& When)
{
    for (uint32_t CreatureID = LowestID; CreatureID <= HighestID; ++CreatureID)
    {
        int Index = ScanFor(CreatureID);
        // ASSERT stops at the first mismatch, so one bad id does not flood the output.
        ASSERT_EQ(GetCreature(CreatureID), Index >= 0 ? &Creatures[Index] : nullptr)
            << When << ", id " << CreatureID;
    }
}
} // namespace

// Ids reused, records given up, records cleared by the reset and the whole
// table reset: every lookup and every record chosen stays the one a plain
// search of the table gives.
TEST_F(CreatureTable, LookupsAndChoicesMatchAPlainSearch)
{
    // A fixed seed keeps any failing step reproducible.
    std::mt19937 Random(1212);
    auto Pick = [&](uint32_t Low, uint32_t High)
    { return std::uniform_int_distribution<uint32_t>(Low, High)(Random); };
    const uint32_t HIGHEST_ID = 4000;
    for (int Step = 0; Step < 4000; ++Step)
    {
        uint32_t Choice = Pick(0, 99);
        if (Choice < 70)
        {
            uint32_t NewCreatureID = Pick(1, HIGHEST_ID);
            // Of the 70 in 100 creation steps, 40 pass no old id, 20 pass a random old id and 10
            // pass the id just above the new one.
            uint32_t OldCreatureID = Choice < 40 ? 0 : Choice < 60 ? Pick(1, HIGHEST_ID) : NewCreatureID + 1;
            // Computed before the call, because the call changes the table.
            int Expected = ExpectedRecord(OldCreatureID, NewCreatureID);
            if (Expected < 0)
            {
                std::string Text = ThrownText([&] { NewCreature(OldCreatureID, NewCreatureID); });
                EXPECT_NE(Text.find("no creature record left"), std::string::npos);
                continue;
            }
            TCreature* Creature = NewCreature(OldCreatureID, NewCreatureID);
            ASSERT_EQ(Creature, &Creatures[Expected]) << "step " << Step;
            // One in four new creatures is left off the map, so that records can be given up
            // later.
            Creature->OnMap = Pick(0, 3) != 0;
        }
        else if (Choice < 80)
            Creatures[Pick(0, CREATURES - 1)].OnMap = false;
        else if (Choice < 85)
            PlayerID = Creatures[Pick(0, CREATURES - 1)].CreatureID;
        else if (Choice < 95)
            CreatureLeftMap(Pick(1, HIGHEST_ID));
        else if (Choice < 99)
            // What the reset of the creature module does to a record.
            Creatures[Pick(0, CREATURES - 1)] = TCreature{};
        else if (Pick(0, 20) == 0)
            ClearCreatures();

        for (int k = 0; k < 2; ++k)
        {
            uint32_t CreatureID = Pick(1, HIGHEST_ID);
            int Index = ScanFor(CreatureID);
            ASSERT_EQ(GetCreature(CreatureID), Index >= 0 ? &Creatures[Index] : nullptr)
                << "step " << Step << ", id " << CreatureID;
        }
        // A full sweep over every id runs at steps 0 and 2000.
        if (Step % 2000 == 0)
            ExpectLookupsMatchScan(1, HIGHEST_ID, "step " + std::to_string(Step));
    }

    // Whole tables of fresh ids after each reset leave many old entries behind.
    for (uint32_t Round = 1; Round <= 3; ++Round)
    {
        ClearCreatures();
        uint32_t First = 10000 + Round * CREATURES;
        for (int i = 0; i < CREATURES; ++i)
            ASSERT_EQ(NewCreature(0, First + uint32_t(i)), &Creatures[i]);
        // The sweep starts at the previous round's first id, so the previous round's ids, now
        // gone, must look up as nullptr.
        ExpectLookupsMatchScan(First - CREATURES, First + CREATURES, "round " + std::to_string(Round));
    }
}
