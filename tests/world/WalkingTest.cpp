#include "world/Walking.h"
#include "foundation/Clock.h"
#include "foundation/Exception.h"
#include "world/Creatures.h"
#include "world/Light.h"
#include "world/Map.h"
#include "world/MapScroll.h"
#include "world/Player.h"
#include "world/WorldHooks.h"
#include "tests/support/TestHooks.h"

#include "AutomapTestSupport.h"
#include "WorldTypesFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
int WalkingClockNow = 10000;
std::vector<std::string> StatusLines;

constexpr uint32_t PLAYER = 0x10000001;
constexpr int WOLF = 2;
constexpr int BAT = 3;

// The player stands at (1000, 1000, 7) on a kept map of grass (walking cost
// 150), with a step speed of 220 and a beat of 50 ms.
class Walking : public SmallTypes
{
protected:
    void SetUp() override
    {
        SmallTypes::SetUp();
        MillisecondClock = [] { return WalkingClockNow; };
        WalkingClockNow = 10000;
        StatusLines.clear();
        TWorldHooks Hooks = QuietWorldHooks();
        Hooks.ShowStatusMessage = [](const char* Text) { StatusLines.emplace_back(Text); };
        InstallWorldHooks(Hooks);
        InitMap();
        ClearCreatures();
        PlayerX = 1000;
        PlayerY = 1000;
        PlayerZ = 7;
        Beat = 50;
        SetSpeed(220);
        PlayerID = PLAYER;
        Player = NewCreature(0, PLAYER);
        SetCreaturePosition(Player, 1000, 1000, 7);
        Player->OnMap = true;
        Player->LookDirection = DIRECTION_NORTH;
        PlayerHitPoints = 100;
        for (int rx = 0; rx < MAPSIZE_X; ++rx)
            for (int ry = 0; ry < MAPSIZE_Y; ++ry)
                Put(rx, ry, GRASS);
    }

    void TearDown() override
    {
        ResetWorldClocks();
        ClearCreatures();
        InitMap();
    }

    // Speed constants that make every creature's step speed Speed.
    static void SetSpeed(int Speed)
    {
        SpeedA = 0.0;
        SpeedB = 1.0;
        SpeedC = Speed - 0.5;
    }

    static void Put(int rx, int ry, int Type)
    {
        TObject Object;
        InitObject(Object, 0, Type);
        AddObject(rx, ry, GetPlayerFloorIndex(), Object);
    }

    static void Queue(std::vector<int> Steps)
    {
        for (size_t i = 0; i < Steps.size(); ++i)
            PlayerSteps[i] = Steps[i];
        PlayerStepCount = static_cast<int>(Steps.size());
        PlayerStepIndex = 0;
    }

    static std::vector<int> QueuedSteps()
    {
        return std::vector<int>(PlayerSteps, PlayerSteps + PlayerStepCount);
    }

    TTemporaryAutomap Automap;
    TCreature* Player = nullptr;
};
} // namespace

TEST_F(Walking, StepTimesFollowSpeedGroundAndBeat)
{
    TCreature* Wolf = NewCreature(0, 0x40000010);
    Wolf->Speed = 100;
    EXPECT_EQ(GetCreatureStepSpeed(Wolf), 220);

    StartCreatureWalk(Wolf, 1, 0, 100);
    EXPECT_EQ(Wolf->StepDuration, 500); // 454 rounded up to the beat
    EXPECT_EQ(Wolf->LookDirection, DIRECTION_EAST);
    EXPECT_EQ(Wolf->OffsetX, -32);
    StartCreatureWalk(Wolf, -1, -1, 100);
    EXPECT_EQ(Wolf->StepEndTime, WalkingClockNow + 500);
    EXPECT_EQ(Wolf->WalkEndTime, WalkingClockNow + 1363);
    EXPECT_EQ(Wolf->LookDirection, DIRECTION_WEST);

    SetSpeed(1000);
    StartCreatureWalk(Wolf, 0, 1, 450);
    EXPECT_EQ(Wolf->StepDuration, 450);
    StartCreatureWalk(Wolf, 0, 1, 451);
    EXPECT_EQ(Wolf->StepDuration, 500);
    StartCreatureWalk(Wolf, 0, 1, 0);
    EXPECT_EQ(Wolf->StepDuration, 0);
    // A beat below 1 counts as 1.
    Beat = 0;
    StartCreatureWalk(Wolf, 0, -1, 451);
    EXPECT_EQ(Wolf->StepDuration, 451);
    EXPECT_EQ(Wolf->LookDirection, DIRECTION_NORTH);
    Beat = 50;

    // Speeds that are no number or too large for one stay in range; no speed counts as 1.
    SpeedA = std::nan("");
    EXPECT_EQ(GetCreatureStepSpeed(Wolf), 0);
    SpeedA = 1e300;
    SpeedB = 10;
    EXPECT_EQ(GetCreatureStepSpeed(Wolf), 2147483647);
    SpeedB = -100;
    EXPECT_EQ(GetCreatureStepSpeed(Wolf), 0);
    StartCreatureWalk(Wolf, 1, 0, 2);
    EXPECT_EQ(Wolf->StepDuration, 2000);
}

TEST_F(Walking, OffsetsRunDownWithTheClock)
{
    TCreature* Wolf = NewCreature(0, 0x40000010);
    StartCreatureWalk(Wolf, 1, 1, 110); // 500 ms to move, 1500 ms until the next step
    WalkingClockNow += 250;
    EXPECT_FALSE(AnimateCreatures());
    EXPECT_EQ(Wolf->OffsetX, -16);
    EXPECT_EQ(Wolf->OffsetY, -16);
    WalkingClockNow += 125;
    AnimateCreatures();
    EXPECT_EQ(Wolf->OffsetX, -8);
    WalkingClockNow += 200;
    AnimateCreatures();
    EXPECT_EQ(Wolf->OffsetX, 0);
    EXPECT_TRUE(Wolf->Walking);
    EXPECT_EQ(GetCreatureDirection(Wolf), DIRECTION_EAST);
    WalkingClockNow = Wolf->WalkEndTime + 1;
    AnimateCreatures();
    EXPECT_FALSE(Wolf->Walking);
}

TEST_F(Walking, AnimationPhases)
{
    TCreature* Wolf = NewCreature(0, 0x40000010);
    Wolf->OutfitType = WOLF;
    EXPECT_EQ(GetCreatureAnimationPhase(Wolf, false), 1);
    StartCreatureWalk(Wolf, 1, 0, 110);
    struct TCase
    {
        int Offset;
        int Phase;
    };
    for (const TCase& Case : {TCase{32, 2}, TCase{31, 3}, TCase{24, 3}, TCase{23, 2}, TCase{16, 2},
                              TCase{15, 3}, TCase{8, 3}, TCase{7, 2}, TCase{1, 2}})
    {
        Wolf->OffsetX = -Case.Offset;
        EXPECT_EQ(GetCreatureAnimationPhase(Wolf, false), Case.Phase) << Case.Offset;
    }

    // Other phase counts spread the walking phases over the step's time.
    TObjectType& Outfit = OutfitProperties->at(WOLF);
    Outfit.Phases = 5;
    EXPECT_EQ(GetCreatureAnimationPhase(Wolf, false), 2);
    WalkingClockNow += 250;
    EXPECT_EQ(GetCreatureAnimationPhase(Wolf, false), 4);
    WalkingClockNow += 250;
    EXPECT_EQ(GetCreatureAnimationPhase(Wolf, false), 1);
    Outfit.Phases = 3;

    Wolf->MountOutfitType = BAT;
    TickCounter = 7;
    EXPECT_EQ(GetCreatureAnimationPhase(Wolf, true), 3);
    TickCounter = 0;
    Wolf->MountOutfitType = 0;
    EXPECT_NE(ThrownText([&] { GetCreatureAnimationPhase(Wolf, true); }).find("MountOutfitType != 0"),
              std::string::npos);
}

TEST_F(Walking, PredictedStepIsDrawnAtOnceAndConfirmedWithoutRestart)
{
    Queue({1, 1});
    TakeNextPlayerStep();
    EXPECT_EQ(PendingStepX, 1);
    EXPECT_EQ(PlayerStepIndex, 1);
    EXPECT_EQ(Player->StepDuration, 700); // 150 * 1000 / 220 = 681
    EXPECT_EQ(GetCreatureOffsetX(Player), 0);
    EXPECT_EQ(GetCreatureDirection(Player), DIRECTION_EAST);
    int X, Y, Z;
    GetPredictedPlayerPosition(X, Y, Z);
    EXPECT_EQ(X, 1001);

    WalkingClockNow += 350;
    AnimateCreatures();
    EXPECT_EQ(GetCreatureOffsetX(Player), 16);

    // The server confirms the predicted step: the animation runs on.
    int StepEnd = Player->StepEndTime;
    StartCreatureWalk(Player, 1, 0, 150);
    EXPECT_EQ(PendingStepX, 0);
    EXPECT_EQ(Player->StepEndTime, StepEnd);
    EXPECT_EQ(GetCreatureOffsetX(Player), -16);
    EXPECT_EQ(PlayerStepIndex, 1);

    // At the end of the step the next queued step is predicted.
    WalkingClockNow = Player->WalkEndTime + 1;
    EXPECT_FALSE(AnimateCreatures());
    EXPECT_EQ(PendingStepX, 1);
    EXPECT_EQ(PlayerStepIndex, 2);

    // A server move in another direction restarts the animation and counts a step.
    StartCreatureWalk(Player, 0, 1, 150);
    EXPECT_EQ(PendingStepX, 0);
    EXPECT_EQ(PlayerStepIndex, 3);
    EXPECT_EQ(Player->OffsetY, -32);
    EXPECT_EQ(Player->OffsetX, 0);
}

TEST_F(Walking, StepsAreNotPredictedOntoFieldsThePlayerCannotEnter)
{
    InitMap();
    PlayerX = 1000;
    PlayerY = 1000;
    PlayerZ = 7;
    for (int rx = 0; rx < MAPSIZE_X; ++rx)
        for (int ry = 0; ry < MAPSIZE_Y; ++ry)
            if (!(rx == 8 && ry == 7))
                Put(rx, ry, GRASS);
    Put(9, 6, WATER); // east: cannot be entered
    Put(7, 6, SWAMP); // west: better avoided
    Put(8, 5, CRATE); // north: too high
    Put(8, 5, CRATE);
    Put(9, 5, CRATE); // north-east: one level up is fine
    struct TCase
    {
        int Step;
        bool Predicted;
    };
    for (const TCase& Case :
         {TCase{1, false}, TCase{5, false}, TCase{3, false}, TCase{7, false}, TCase{2, true}})
    {
        PendingStepX = 0;
        PendingStepY = 0;
        Queue({Case.Step});
        TakeNextPlayerStep();
        EXPECT_EQ(PendingStepX != 0 || PendingStepY != 0, Case.Predicted) << Case.Step;
    }

    // Nothing is predicted for a dead player or while a new way is awaited.
    PendingStepX = PendingStepY = 0;
    PlayerHitPoints = 0;
    Queue({2});
    TakeNextPlayerStep();
    EXPECT_EQ(PendingStepX, 0);
    PlayerHitPoints = 100;
    AutoWalkReplanPending = true;
    TakeNextPlayerStep();
    EXPECT_EQ(PendingStepX, 0);
    AutoWalkReplanPending = false;
    PlayerStepIndex = 1;
    EXPECT_NE(ThrownText([] { TakeNextPlayerStep(); }).find("invalid player step"), std::string::npos);
}

TEST_F(Walking, AutoWalkPlansSendsAndReplans)
{
    // Unexplored automap: even ground.
    EXPECT_EQ(StartAutoWalk(1003, 1000, 7, true, false), AUTOWALK_SEND_PATH);
    EXPECT_EQ(QueuedSteps(), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(PendingStepX, 1);
    EXPECT_EQ(AutoWalkDestinationX, 0);

    // A new destination while the queue is walked: the server is asked to stop.
    EXPECT_EQ(StartAutoWalk(1000, 1003, 7, true, false), AUTOWALK_SEND_STOP);
    EXPECT_TRUE(AutoWalkReplanPending);
    EXPECT_EQ(StartAutoWalk(1000, 1004, 7, true, false), AUTOWALK_NOTHING);
    EXPECT_EQ(AutoWalkDestinationY, 1004);

    // The server refuses the running step; the new way starts from where it holds the player.
    EXPECT_TRUE(PlayerSnapBack(DIRECTION_SOUTH));
    EXPECT_EQ(Player->LookDirection, DIRECTION_SOUTH);
    EXPECT_EQ(QueuedSteps(), (std::vector<int>{7, 7, 7, 7}));
    EXPECT_EQ(PendingStepY, 1);
    EXPECT_FALSE(AutoWalkReplanPending);

    // Confirmed and walking: a snap-back only turns the player; an unknown direction is ignored.
    StartCreatureWalk(Player, 0, 1, 150);
    EXPECT_FALSE(PlayerSnapBack(DIRECTION_WEST));
    EXPECT_EQ(Player->LookDirection, DIRECTION_WEST);
    EXPECT_FALSE(PlayerSnapBack(9));
    EXPECT_EQ(Player->LookDirection, DIRECTION_WEST);

    StopPlayerWalk();
    EXPECT_FALSE(Player->Walking);
    EXPECT_EQ(PlayerStepCount, 0);
    EXPECT_EQ(GetCreatureOffsetY(Player), 0);
}

TEST_F(Walking, AutoWalkTellsWhyItCannotGo)
{
    Put(10, 7, WATER);
    struct TCase
    {
        int X, Y, Z;
        const char* Status;
    };
    for (const TCase& Case :
         {TCase{1002, 1001, 7, "Sorry, not possible."}, TCase{1200, 1000, 7, "Destination is out of range."},
          TCase{1005, 1000, 6, "First go upstairs."}, TCase{1005, 1000, 8, "First go downstairs."}})
    {
        StatusLines.clear();
        EXPECT_EQ(StartAutoWalk(Case.X, Case.Y, Case.Z, true, false), AUTOWALK_NOTHING);
        ASSERT_EQ(StatusLines.size(), 1u);
        EXPECT_EQ(StatusLines[0], Case.Status);
        EXPECT_EQ(AutoWalkDestinationX, 0);
    }
    StatusLines.clear();
    EXPECT_EQ(StartAutoWalk(1000, 1000, 7, true, false), AUTOWALK_NOTHING);
    EXPECT_TRUE(StatusLines.empty());

    // A long way is walked in parts: the destination stays for the next plan.
    EXPECT_EQ(StartAutoWalk(1020, 1000, 7, true, false), AUTOWALK_SEND_PATH);
    EXPECT_EQ(QueuedSteps(), std::vector<int>(8, 1));
    EXPECT_EQ(AutoWalkDestinationX, 1020);
}

TEST_F(Walking, AutomapRecordsFieldsOfThePlayersFloor)
{
    Put(9, 6, TABLE);
    InitAutomap();
    AutomapChanged = false;
    UpdateAutomapField(8, 5); // grass: its colour and walking cost
    UpdateAutomapField(9, 6); // grass under a table: blocked
    EXPECT_TRUE(AutomapChanged);
    EXPECT_EQ(GetAutomapWaypoints(1000, 999, 7), 150);
    EXPECT_EQ(GetAutomapColor(1000, 999, 7), TRGBColor(24));
    EXPECT_TRUE(IsAutomapFieldBlocked(1001, 1000, 7));
    EXPECT_TRUE(GetAutomapBlock(1000 / 256, 1000 / 256, 7).Dirty);

    // Near the world's edge the fields beyond it are not recorded.
    InitAutomap();
    PlayerX = 5;
    PlayerY = 5;
    UpdateAutomapField(0, 0);
    for (int Slot = 0; Slot < AUTOMAP_BLOCKS; ++Slot)
        EXPECT_EQ(AutomapCache[Slot].bx, -1);
    UpdateAutomapField(8, 6);
    EXPECT_EQ(GetAutomapWaypoints(5, 5, 7), 150);
}
