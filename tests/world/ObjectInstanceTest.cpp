/*
 * Tests the values each TObject carries apart from its type: phase and phase start, mark, mark
 * colour and hook side. It covers how InitObject sets them, how CopyObject and SetObject carry
 * them over, and how the pattern rules turn an object's data or hook side into a pattern column
 * and row. Tests that set the global TickCounter reset it to 0 at the end so later tests start
 * from the same clock.
 */
#include "WorldTypesFixture.h"

#include "foundation/Clock.h"
#include "world/Objects.h"

#include <gtest/gtest.h>

using ObjectInstances = SmallTypes;

TEST_F(ObjectInstances, InitAndCopyCarryEveryField)
{
    TickCounter = 77;
    TObject Empty;
    // Even an empty object gets phase 1 and takes its phase start from TickCounter.
    InitObject(Empty, 0, 0);
    EXPECT_TRUE(Empty == 0);
    EXPECT_EQ(Empty.Phase, 1);
    EXPECT_EQ(Empty.PhaseStart, 77);

    TObject Marked;
    InitObject(Marked, 5, GOLD_COIN);
    Marked.Marked = true;
    Marked.MarkColor = TRGBColor(255);
    Marked.HookSide = HANGHOOK2;
    TObject Copy;
    // CopyObject carries the mark, its colour, the hook side and the data.
    CopyObject(Copy, Marked);
    EXPECT_TRUE(Copy.Marked);
    EXPECT_EQ(Copy.MarkColor, TRGBColor(357, 0, 153));
    EXPECT_EQ(Copy.HookSide, HANGHOOK2);
    EXPECT_EQ(Copy.Data, 5);
    TObject Set;
    SetObject(Set, Marked);
    EXPECT_EQ(Set.MarkColor, Marked.MarkColor);
    TickCounter = 0;
}

TEST_F(ObjectInstances, PhaseCodesAndAnimation)
{
    // Lava has four phases.
    TickCounter = 40;
    struct Case
    {
        unsigned Code;
        int Phase;
        int PhaseStart;
    };
    // Codes 0 to 3 give phase code + 1, while 4 and 253 lie past lava's four phases and give 1.
    // Only code 255 sets the phase start to the current tick of 40; the others reset it to 0.
    const Case Cases[] = {{0, 1, 0}, {3, 4, 0}, {4, 1, 0}, {253, 1, 0}, {255, 1, 40}};
    for (const Case& c : Cases)
    {
        TObject Object;
        InitObject(Object, 0, LAVA);
        Object.Phase = 3;
        Object.PhaseStart = 9;
        SetObjectPhase(Object, c.Code);
        EXPECT_EQ(Object.Phase, c.Phase) << c.Code;
        EXPECT_EQ(Object.PhaseStart, c.PhaseStart) << c.Code;
    }
    for (int i = 0; i < 50; ++i)
    {
        TObject Object;
        InitObject(Object, 0, LAVA);
        // Code 254 may give any of the four phases, so fifty runs check only the range.
        SetObjectPhase(Object, 254);
        ASSERT_TRUE(In(Object.Phase, 1, 4));
        ASSERT_EQ(Object.PhaseStart, 0);
    }

    TObject Lava;
    InitObject(Lava, 0, LAVA);
    Lava.PhaseStart = 0;
    AnimateObject(Lava, 12);
    EXPECT_EQ(Lava.Phase, 3);
    AnimateObject(Lava, 23);
    EXPECT_EQ(Lava.Phase, 1);
    EXPECT_TRUE(IsObjectAnimated(Lava));

    TObject Sword;
    InitObject(Sword, 0, SWORD);
    Sword.Phase = 1;
    // A sword has no animation, so its phase stays put.
    AnimateObject(Sword, 12);
    EXPECT_EQ(Sword.Phase, 1);
    EXPECT_FALSE(IsObjectAnimated(Sword));

    TObject Creature;
    InitObject(Creature, 0x40000001, CREATURE);
    // AnimateObject refuses creature objects.
    EXPECT_NE(ThrownText([&] { AnimateObject(Creature, 3); }), "<no exception>");
    TickCounter = 0;
}

TEST_F(ObjectInstances, PatternRules)
{
    using TRule = void (*)(const TObject&, int&, int&);
    struct Case
    {
        TRule Rule;
        int Type;
        int Data;
        int HookSide;
        int PatternX;
        int PatternY;
    };
    // Coins and bottles have 4 x 2 patterns, the picture three hooks.
    const Case Cases[] = {
        {GetCumulativePattern, GOLD_COIN, 1, 0, 1, 1},  {GetCumulativePattern, GOLD_COIN, 4, 0, 4, 1},
        {GetCumulativePattern, GOLD_COIN, 7, 0, 1, 2},  {GetCumulativePattern, GOLD_COIN, 100, 0, 4, 2},
        {GetCumulativePattern, GOLD_COIN, -5, 0, 1, 1}, {GetCumulativePattern, GOLD_COIN, 24, 0, 2, 2},
        {GetLiquidPattern, BOTTLE, 2, 0, 4, 2},         {GetLiquidPattern, BOTTLE, 30, 0, 2, 1},
        {GetLiquidPattern, SPLASH, -1, 0, 2, 1},        {GetLiquidPattern, SPLASH, 6, 0, 1, 2},
        {GetHangPattern, PICTURE, 0, 0, 1, 1},          {GetHangPattern, PICTURE, 0, 19, 2, 1},
        {GetHangPattern, PICTURE, 0, 20, 3, 1},         {GetHangPattern, PICTURE, 0, 7, 1, 1},
    };
    for (const Case& c : Cases)
    {
        // The hook side is set by hand rather than taken from a hook on a field.
        TObject Object = MakeObject(c.Type, c.Data);
        Object.HookSide = c.HookSide;
        int X = 0, Y = 0;
        c.Rule(Object, X, Y);
        EXPECT_EQ(X, c.PatternX) << c.Type << " " << c.Data << " " << c.HookSide;
        EXPECT_EQ(Y, c.PatternY) << c.Type << " " << c.Data << " " << c.HookSide;
    }
    EXPECT_EQ(GetLiquidColor(17), 3);
    EXPECT_EQ(GetLiquidColor(18), 1);

    TObject Sword;
    InitObject(Sword, 0, SWORD);
    int X = 9, Y = 9;
    EXPECT_NE(ThrownText([&] { GetCumulativePattern(Sword, X, Y); }).find("GetObjectFlag(Obj,CUMULATIVE)"),
              std::string::npos);
    EXPECT_NE(ThrownText([&] { GetLiquidPattern(Sword, X, Y); })
                  .find("GetObjectFlag(Obj,LIQUIDPOOL) || GetObjectFlag(Obj,LIQUIDCONTAINER)"),
              std::string::npos);
    EXPECT_NE(ThrownText([&] { GetHangPattern(Sword, X, Y); }).find("GetObjectFlag(Obj,HANG)"),
              std::string::npos);
    // Each rule checks its flag before writing, so X keeps its 9.
    EXPECT_EQ(X, 9);
}
