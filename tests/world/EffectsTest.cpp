/*
 * Tests the map effect table Effects, whose slots hold graphical effects, texts and missiles.
 * Slots are chained per field, newest first, through Previous and Next, and read back with
 * GetFirstEffect/GetNextEffect. The MapEffects fixture starts from an initialised map with the
 * player on floor 7, TickCounter at 0 and a fake clock at 5000. AnimateEffects advances phases by
 * tick, and MoveMissiles moves missiles by clock time. The AmbientLight tests run without the
 * fixture and check that SetAmbientLight sets the light and FadeAmbientLight moves it one step per
 * call.
 */
#include "WorldTypesFixture.h"

#include "foundation/Clock.h"
#include "tests/support/FakeClock.h"
#include "world/Effects.h"
#include "world/Light.h"
#include "world/Map.h"
#include "world/MapScroll.h"
#include "world/WorldHooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Effect numbers of a field's chain, newest first.
std::vector<int> Chain(int rx, int ry, int rz)
{
    // GetNextEffect keeps its own cursor from GetFirstEffect, so only one chain can be walked at a
    // time.
    std::vector<int> Numbers;
    for (int Number = GetFirstEffect(rx, ry, rz); Number != -1; Number = GetNextEffect())
        Numbers.push_back(Number);
    return Numbers;
}

int UsedSlots()
{
    // Counts across the whole table, not one field.
    int Count = 0;
    for (const TEffect& Effect : Effects)
        Count += Effect.Status != EFFECT_FREE;
    return Count;
}
} // namespace

class MapEffects : public SmallTypes
{
protected:
    void SetUp() override
    {
        SmallTypes::SetUp();
        InitMap();
        PlayerX = 1000, PlayerY = 1000, PlayerZ = 7; // player floor index 0
        // Effect phases advance with TickCounter, which is shared, so it is zeroed here and again
        // in TearDown.
        TickCounter = 0;
        FakeNow = 5000;
        MillisecondClock = FakeClock;
    }
    void TearDown() override
    {
        ResetWorldClocks();
        TickCounter = 0;
    }
};

TEST_F(MapEffects, NumberTextsOfOneTickAddUp)
{
    // Same field, same tick and same colour: 15 and 20 merge into 35 in slot 0. The colour-35 text
    // and the two "hi" texts stay apart, which gives 4 chain entries.
    AddTextEffect(3, 3, 0, 180, "15");
    AddTextEffect(3, 3, 0, 180, "20");
    AddTextEffect(3, 3, 0, 35, "7");   // another colour
    AddTextEffect(3, 3, 0, 180, "hi"); // never merged
    AddTextEffect(3, 3, 0, 180, "hi");
    EXPECT_EQ(Chain(3, 3, 0).size(), 4u);
    EXPECT_STREQ(GetTextEffectText(0), "35");

    // After a tick, a new number no longer merges with older texts.
    AnimateEffects();
    AddTextEffect(3, 3, 0, 180, "1"); // a tick later: a text of its own
    EXPECT_STREQ(GetTextEffectText(0), "35");
    EXPECT_EQ(Chain(3, 3, 0).size(), 5u);

    ClearMap();
    // The two texts end up in a single slot that reads 5.
    AddTextEffect(4, 4, 0, 1, "");
    AddTextEffect(4, 4, 0, 1, " +5");
    EXPECT_STREQ(GetTextEffectText(0), "5");
    EXPECT_EQ(UsedSlots(), 1);

    // A sum too long for the text makes a new text.
    ClearMap();
    // 999999999 + 1 would be 1000000000, which is ten characters, and -99999999 twice would be
    // -199999998, also ten. Both are too long, so each addition takes a new slot.
    AddTextEffect(4, 4, 0, 1, "999999999");
    AddTextEffect(4, 4, 0, 1, "1");
    AddTextEffect(4, 4, 0, 2, "-99999999");
    AddTextEffect(4, 4, 0, 2, "-99999999");
    EXPECT_STREQ(GetTextEffectText(0), "999999999");
    EXPECT_STREQ(GetTextEffectText(1), "1");
    EXPECT_STREQ(GetTextEffectText(2), "-99999999");
    EXPECT_STREQ(GetTextEffectText(3), "-99999999");

    // The text limit is nine characters, and a null text is refused.
    EXPECT_NE(ThrownText([] { AddTextEffect(4, 4, 0, 1, "0123456789"); }).find("strlen(Text)<10"),
              std::string::npos);
    EXPECT_NE(ThrownText([] { AddTextEffect(4, 4, 0, 1, nullptr); }).find("Text!=NULL"), std::string::npos);
}

TEST_F(MapEffects, MergingStopsAtTheFirstFreeSlot)
{
    AddTextEffect(1, 1, 0, 9, "a");    // slot 0
    AddGraphicalEffect(2, 2, 0, 1);    // slot 1
    AddTextEffect(3, 3, 0, 180, "15"); // slot 2
    // Slot 1 is freed, so the search for a text to merge with stops there: "20" goes into slot 1
    // and slot 2 keeps 15.
    DeleteEffect(1);
    AddTextEffect(3, 3, 0, 180, "20");
    EXPECT_STREQ(GetTextEffectText(2), "15");
    EXPECT_STREQ(GetTextEffectText(1), "20");
}

TEST_F(MapEffects, TextsOutsideTheMapLandOnItsEdgeOtherEffectsOnTheCorner)
{
    // Texts are clamped onto the map: x -3 goes to 0, y 20 to 13 and floor 9 to 7.
    AddTextEffect(-3, 20, 9, 1, "x");
    EXPECT_EQ(Chain(0, 13, 7), std::vector<int>{0});
    // Graphical effects off the map land on (0,0,0), chained newest first.
    AddGraphicalEffect(20, 5, 3, 1);
    AddGraphicalEffect(-1, 5, 3, 2);
    EXPECT_EQ(Chain(0, 0, 0), (std::vector<int>{2, 1}));
}

TEST_F(MapEffects, GraphicalEffectsAndTextsAge)
{
    // Effect 1 has three phases.
    AddGraphicalEffect(5, 5, 0, 1);
    // Type 1 starts at phase 1, reaches 3 by tick 2 and is freed at tick 3. The text is at phase
    // 10 at tick 10 and is freed at tick 11.
    AddTextEffect(5, 5, 0, 1, "x");
    for (int Tick = 1; Tick <= 2; ++Tick)
    {
        TickCounter = Tick;
        AnimateEffects();
        EXPECT_EQ(GetGraphicalEffectPhase(0), 1 + Tick);
    }
    TickCounter = 3;
    AnimateEffects();
    EXPECT_EQ(GetEffectStatus(0), EFFECT_FREE);
    for (int Tick = 4; Tick <= 10; ++Tick)
    {
        TickCounter = Tick;
        AnimateEffects();
    }
    EXPECT_EQ(GetTextEffectPhase(1), 10);
    TickCounter = 11;
    AnimateEffects();
    EXPECT_EQ(GetEffectStatus(1), EFFECT_FREE);
    EXPECT_TRUE(Chain(5, 5, 0).empty());

    // Type 34 counts every third tick only.
    TickCounter = 30;
    // Created at tick 30, it is still at phase 1 at ticks 31 and 32 and reaches 2 only at tick 33.
    AddGraphicalEffect(5, 5, 0, 34);
    for (int Tick = 31; Tick <= 33; ++Tick)
    {
        TickCounter = Tick;
        AnimateEffects();
        EXPECT_EQ(GetGraphicalEffectPhase(0), Tick < 33 ? 1 : 2) << Tick;
    }
}

TEST_F(MapEffects, UnknownTypesAndAFullTableAddNothing)
{
    // Graphical types 0 and 61 and missile types 0 and 13 are unknown and take no slot.
    AddGraphicalEffect(5, 5, 0, 0);
    AddGraphicalEffect(5, 5, 0, 61);
    AddMissileEffect(1, 1, 0, 2, 2, 0, 0);
    AddMissileEffect(1, 1, 0, 2, 2, 0, 13);
    EXPECT_EQ(UsedSlots(), 0);

    for (int i = 0; i < EFFECTS; ++i)
        AddGraphicalEffect(i % MAPSIZE_X, 0, 0, 1);
    EXPECT_EQ(UsedSlots(), EFFECTS);
    // Once all EFFECTS slots are used, new effects of every kind are dropped silently, without an
    // exception.
    AddGraphicalEffect(5, 5, 0, 1);
    AddTextEffect(5, 5, 0, 1, "x");
    AddMissileEffect(1, 1, 0, 2, 2, 0, 1);
    EXPECT_TRUE(Chain(5, 5, 0).empty());
    EXPECT_TRUE(Chain(1, 1, 0).empty());
}

TEST_F(MapEffects, MissileDirectionsAndFlightTimes)
{
    struct Case
    {
        int FromX, FromY, ToX, ToY;
        int Direction;
        int Duration;
    };
    // A shallow slope counts as straight: 3 east and 1 south gives 2, and 1 west and 5 north gives
    // 0. Distances of 1 or 3 take 150 ms, 4 or 5 take 300, 17 by 13 takes 600, and a missile to
    // its own field takes 0.
    const Case Cases[] = {
        {5, 5, 8, 6, 2, 150},  {8, 6, 8, 6, 0, 0},     {8, 6, 8, 2, 0, 300}, {8, 6, 8, 10, 4, 300},
        {8, 6, 12, 2, 1, 300}, {8, 6, 4, 10, 5, 300},  {8, 6, 3, 6, 6, 300}, {8, 6, 7, 1, 0, 300},
        {8, 6, 5, 3, 7, 300},  {0, 0, 17, 13, 3, 600}, {8, 6, 9, 7, 3, 150},
    };
    for (const Case& c : Cases)
    {
        ClearMap();
        AddMissileEffect(c.FromX, c.FromY, 0, c.ToX, c.ToY, 0, 1);
        ASSERT_EQ(GetEffectStatus(0), EFFECT_MISSILE);
        EXPECT_EQ(GetMissileEffectDirection(0), c.Direction) << c.ToX << "," << c.ToY;
        EXPECT_EQ(Effects[0].Duration, c.Duration) << c.ToX << "," << c.ToY;
        // A missile starts in the chain of its start field.
        EXPECT_EQ(Chain(c.FromX, c.FromY, 0), std::vector<int>{0});
    }
}

TEST_F(MapEffects, MissilesFlyAndArrive)
{
    // Three fields east: 150 ms.
    AddMissileEffect(5, 6, 0, 8, 6, 0, 2);
    EXPECT_EQ(GetMissileEffectType(0), 2);
    // The stored offset is measured from the target and the getter from the current field. -96 is
    // three 32-pixel fields, so at field 5 the getter gives 0.
    EXPECT_EQ(GetMissileEffectOffsetX(0), -96 + 96);
    FakeNow = 5075;
    MoveMissiles();
    // At 75 of 150 ms, half the flight is left: -48. On field 7, one field from the target, the
    // getter gives -48 + 32 = -16.
    EXPECT_EQ(Effects[0].OffsetX, -48);
    EXPECT_EQ(Chain(7, 6, 0), std::vector<int>{0});
    EXPECT_TRUE(Chain(5, 6, 0).empty());
    EXPECT_EQ(GetMissileEffectOffsetX(0), -16);
    EXPECT_EQ(GetMissileEffectOffsetY(0), 0);
    FakeNow = 5150;
    MoveMissiles();
    // At exactly its end time the missile stays; it is freed only once the clock has passed the
    // end.
    EXPECT_EQ(Chain(8, 6, 0), std::vector<int>{0}); // arrived, not yet past its end
    FakeNow = 5151;
    MoveMissiles();
    EXPECT_EQ(GetEffectStatus(0), EFFECT_FREE);
    EXPECT_TRUE(Chain(8, 6, 0).empty());

    // A missile to its own field goes at the first frame after its millisecond.
    AddMissileEffect(4, 4, 0, 4, 4, 0, 1);
    // Added at 5151 with duration 0, it survives a frame at 5151 and goes at 5152.
    MoveMissiles();
    EXPECT_EQ(GetEffectStatus(0), EFFECT_MISSILE);
    FakeNow = 5152;
    MoveMissiles();
    EXPECT_EQ(GetEffectStatus(0), EFFECT_FREE);

    // Other floors and fields the client does not keep make no missile.
    AddMissileEffect(4, 4, 1, 5, 5, 1, 1);
    // Missiles that change floor, and ones on floor 1, are not kept.
    AddMissileEffect(4, 4, 0, 5, 5, 1, 1);
    AddMissileEffect(-1, 4, 0, 5, 5, 0, 1);
    // x 18 and y 14 lie outside the map: the last kept field is (17,13).
    AddMissileEffect(4, 4, 0, 18, 5, 0, 1);
    AddMissileEffect(4, 4, 0, 5, 14, 0, 1);
    EXPECT_EQ(UsedSlots(), 0);
}

TEST_F(MapEffects, DeletingChecksTheChainFirst)
{
    // Three effects on one field chain as 2, 1, 0.
    AddGraphicalEffect(6, 6, 0, 1);
    AddGraphicalEffect(6, 6, 0, 2);
    AddGraphicalEffect(6, 6, 0, 3);
    EXPECT_EQ(Chain(6, 6, 0), (std::vector<int>{2, 1, 0}));
    // Deleting the middle slot links its neighbours to each other in both directions.
    DeleteEffect(1);
    EXPECT_EQ(Chain(6, 6, 0), (std::vector<int>{2, 0}));
    EXPECT_EQ(Effects[2].Next, 0);
    EXPECT_EQ(Effects[0].Previous, 2);

    // A freed slot and an index outside 0..EFFECTS-1 are both refused.
    EXPECT_NE(ThrownText([] { DeleteEffect(1); }).find("Effect.Status!=0"), std::string::npos);
    EXPECT_NE(ThrownText([] { DeleteEffect(200); }).find("In(Number,0,EFFECTS-1)"), std::string::npos);

    // A broken link is refused before anything changes.
    Effects[0].Previous = 4000;
    // The links are checked before anything is unlinked, so the effect and its neighbour stay as
    // they were.
    EXPECT_NE(ThrownText([] { DeleteEffect(0); }).find("In(Effect.Previous,-1,EFFECTS-1) [bug0000913]"),
              std::string::npos);
    EXPECT_EQ(GetEffectStatus(0), EFFECT_GRAPHICAL);
    EXPECT_EQ(Effects[2].Next, 0);
    // The link is restored so that the chain is valid for the checks that follow.
    Effects[0].Previous = 2;

    // The iterator keeps answering -1 after the last effect.
    EXPECT_EQ(GetFirstEffect(6, 6, 0), 2);
    EXPECT_EQ(GetNextEffect(), 0);
    EXPECT_EQ(GetNextEffect(), -1);
    EXPECT_EQ(GetNextEffect(), -1);

    // Each getter checks the slot's kind: slot 2 is graphical, not text or missile, and slot 5 is
    // free.
    EXPECT_NE(ThrownText([] { GetTextEffectColor(2); }).find("Effects[EffectNumber].Status==2"),
              std::string::npos);
    EXPECT_NE(ThrownText([] { GetMissileEffectType(2); }).find("Effects[EffectNumber].Status==3"),
              std::string::npos);
    EXPECT_NE(ThrownText([] { GetGraphicalEffectType(5); }).find("Effects[EffectNumber].Status==1"),
              std::string::npos);
    EXPECT_NE(ThrownText([] { GetEffectStatus(-1); }).find("In(EffectNumber,0,EFFECTS-1)"),
              std::string::npos);
}

TEST_F(MapEffects, ClearMapPointWithAndWithoutEffects)
{
    for (int Type = 1; Type <= 3; ++Type)
        AddGraphicalEffect(6, 6, 0, Type);
    TObject Ground;
    InitObject(Ground, 0, GRASS);
    AppendObject(6, 6, 0, Ground);
    // Without the flag, the objects are removed and the three effects stay chained.
    ClearMapPoint(6, 6, 0, false);
    EXPECT_EQ(GetMapPoint(6, 6, 0).getObjectCount(), 0);
    EXPECT_EQ(Chain(6, 6, 0).size(), 3u);
    // With the flag, the field's effects are freed and the field's effect link becomes -1.
    ClearMapPoint(6, 6, 0, true);
    EXPECT_EQ(GetMapPoint(6, 6, 0).getEffectNumber(), -1);
    EXPECT_EQ(UsedSlots(), 0);
    // Row 14 lies past the map and is refused.
    EXPECT_NE(ThrownText([] { ClearMapPoint(0, 14, 0, true); }).find("In(ry,0,MAPSIZE_Y-1) [bug0000913]"),
              std::string::npos);
}

TEST(AmbientLight, FadesTowardTheLastLight)
{
    EXPECT_EQ(TRGBColor(215), TRGBColor(255, 255, 255));
    EXPECT_EQ(TRGBColor(35), TRGBColor(0, 255, 255));
    EXPECT_EQ(TRGBColor(180), TRGBColor(255, 0, 0));

    // Entering the world: the next light shows at once, later ones fade.
    SetAmbientLight(-1, 0);
    // After a world entry (-1), the next light shows at once.
    SetAmbientLight(250, 215);
    EXPECT_EQ(GetAmbientBrightness(), 250);
    EXPECT_EQ(AmbienteActualColor, TRGBColor(255, 255, 255));
    SetAmbientLight(40, 215);
    EXPECT_EQ(GetAmbientBrightness(), 250);
    // Fading moves the brightness by 1 per call: 210 calls take it from 250 to 40, and further
    // calls hold it at 40.
    for (int Step = 1; Step <= 210; ++Step)
    {
        FadeAmbientLight();
        ASSERT_EQ(GetAmbientBrightness(), 250 - Step);
    }
    FadeAmbientLight();
    EXPECT_EQ(GetAmbientBrightness(), 40);

    AmbienteActualColor = TRGBColor(0, 0, 0);
    SetAmbientLight(40, 5 + 36 * 1); // (51, 0, 255)
    // From black toward (51,0,255), each differing channel moves by 1 per call: (1,0,1).
    FadeAmbientLight();
    EXPECT_EQ(AmbienteActualColor, TRGBColor(1, 0, 1));
}

TEST(AmbientLight, NoKnownLightHoldsTheBrightness)
{
    SetAmbientLight(-1, 0);
    SetAmbientLight(0, 0); // taken at once
    EXPECT_EQ(GetAmbientBrightness(), 0);
    SetAmbientLight(-1, 0);
    // With no light known since the last entry, a repeated entry leaves the brightness at 0 and
    // fading changes nothing. The next light, 7, is then taken at once.
    SetAmbientLight(-1, 0); // a second world entry while no light is known
    for (int i = 0; i < 5; ++i)
        FadeAmbientLight();
    EXPECT_EQ(GetAmbientBrightness(), 0);
    SetAmbientLight(7, 0);
    EXPECT_EQ(GetAmbientBrightness(), 7);
}
