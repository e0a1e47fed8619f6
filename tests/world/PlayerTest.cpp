/*
 * Tests the player's record kept in globals: the experience needed per level and the hourly rate
 * over a fifteen-minute window, skills, stamina bands and offline training, party and guild flags
 * read from the player's creature, spell and spell-group cooldowns, the step queue, and what
 * ClearCreatures resets. The fixture replaces the millisecond and wall clocks with lambdas over
 * two file globals, so a test moves time by assigning PlayerClockNow or calling AtMinute. SetUp
 * and TearDown both call ClearCreatures, so every test starts from a cleared record, and TearDown
 * restores the clocks. Failed checks are detected by searching the text that ThrownText returns
 * for the failing condition.
 */
#include "world/Player.h"
#include "foundation/Exception.h"
#include "world/Creatures.h"
#include "world/Map.h"
#include "world/WorldHooks.h"

#include "WorldTypesFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Read by the installed millisecond clock, so tests move time by assigning it.
int PlayerClockNow = 1000;
// Read by the installed wall clock as seconds, set through AtMinute.
int64_t FakeSeconds = 0;

class PlayerData : public ::testing::Test
{
protected:
    // A minute whose ring slot is 0.
    static constexpr int64_t MINUTE = 29000010;

    void SetUp() override
    {
        MillisecondClock = [] { return PlayerClockNow; };
        WallClockSeconds = [] { return FakeSeconds; };
        PlayerClockNow = 1000;
        AtMinute(MINUTE);
        ClearCreatures();
    }
    void TearDown() override
    {
        ResetWorldClocks();
        ClearCreatures();
    }

    // Places the wall clock 17 seconds into the given minute.
    static void AtMinute(int64_t Minute) { FakeSeconds = Minute * 60 + 17; }

    // Keeps only the per-hour rate and discards the minutes and the experience to the next level.
    static int64_t RateNow()
    {
        int64_t PerHour = 0, Minutes = 0, ToNext = 0;
        GetExperienceStatistics(PerHour, Minutes, ToNext);
        return PerHour;
    }

    // Copies spell number and end time in list order, so comparing whole vectors also checks the
    // order.
    static std::vector<std::pair<int, int>> SpellEntries()
    {
        std::vector<std::pair<int, int>> Entries;
        for (const TSpellDelay& Entry : SpellDelays)
            Entries.emplace_back(Entry.m_Spell, Entry.m_End);
        return Entries;
    }
};
} // namespace

TEST_F(PlayerData, ExperienceForLevel)
{
    struct TCase
    {
        int Level;
        int64_t Experience;
    };
    // Levels below 1 give the 32-bit maximum, while level 1000 needs more than 32 bits.
    for (const TCase& Case : {TCase{1, 0}, TCase{2, 100}, TCase{3, 200}, TCase{8, 4200}, TCase{10, 9300},
                              TCase{0, 2147483647}, TCase{-5, 2147483647}, TCase{1000, 16566949800}})
        EXPECT_EQ(GetExperienceForLevel(Case.Level), Case.Experience) << Case.Level;
    // Far beyond any character the count saturates instead of overflowing.
    EXPECT_EQ(GetExperienceForLevel(2147483647), INT64_MAX);
}

TEST_F(PlayerData, ExperienceRateOverTheLastFifteenMinutes)
{
    SetExperience(1000, 5, 10);
    EXPECT_EQ(RateNow(), 0); // the first value after a reset is no gain
    SetExperience(1100, 5, 20);
    AtMinute(MINUTE + 1);
    SetExperience(1200, 5, 30);
    // Gains of 100 in each of two minutes sum to 200, and the rate scales the fifteen-minute sum
    // to an hour: 200 × 4 = 800.
    EXPECT_EQ(RateNow(), 800);
    // Within a minute every gain counts at once.
    SetExperience(1250, 5, 30);
    EXPECT_EQ(RateNow(), 1000);
    AtMinute(MINUTE + 16);
    // Sixteen minutes on, the first minute's gain of 100 leaves the window: (250 − 100) × 4 = 600.
    EXPECT_EQ(RateNow(), 600);
    AtMinute(MINUTE + 17);
    EXPECT_EQ(RateNow(), 0);

    // Losing experience (death) forgets the history.
    AtMinute(MINUTE + 20);
    SetExperience(1300, 5, 30);
    EXPECT_EQ(RateNow(), 200);
    // A drop from 1300 to 900 clears the history, so the rate falls back to 0.
    SetExperience(900, 4, 90);
    EXPECT_EQ(RateNow(), 0);
    // Progress may be −1 to 100 here, while SetSkill accepts only 0 to 100.
    EXPECT_NE(ThrownText([] { SetExperience(900, 4, 101); }).find("In(Progress,-1,100) [bug0000038]"),
              std::string::npos);
}

TEST_F(PlayerData, TimeToNextLevel)
{
    // The first update only sets the base. The next one gains 150: 150 × 4 = 600 per hour, 100 −
    // 50 = 50 to level 2, and 50 × 60 / 600 = 5 minutes.
    SetExperience(-100, 1, 0);
    SetExperience(50, 1, 50);
    int64_t PerHour = 0, Minutes = 0, ToNext = 0;
    GetExperienceStatistics(PerHour, Minutes, ToNext);
    EXPECT_EQ(PerHour, 600);
    EXPECT_EQ(ToNext, 50);
    EXPECT_EQ(Minutes, 5);

    // Experience beyond 32 bits keeps its meaning.
    ClearCreatures();
    // ClearCreatures above cleared the history, so 6e9 is a fresh base and the gain of 3e9 gives
    // 3e9 × 4 = 12e9 per hour.
    SetExperience(6000000000, 2000, 0);
    SetExperience(6000000000 + 3000000000, 2000, 0);
    GetExperienceStatistics(PerHour, Minutes, ToNext);
    EXPECT_EQ(PerHour, 12000000000);
    EXPECT_EQ(ToNext, GetExperienceForLevel(2001) - 9000000000);
    EXPECT_EQ(Minutes, ToNext * 60 / 12000000000);
}

TEST_F(PlayerData, AbsurdExperienceJumpsHoldTheRateAtItsLargestValue)
{
    // Updates close to the 64-bit limit: the rate and the experience to the
    // next level are held at the largest value instead of wrapping.
    struct TUpdate
    {
        int Minute;
        int64_t Experience;
    };
    const std::vector<std::vector<TUpdate>> Cases = {
        {{0, 1}, {0, INT64_MAX}},                             // one jump of almost 2^63
        {{0, 1}, {0, INT64_MAX / 2}, {0, INT64_MAX}},         // two jumps within one minute
        {{0, -100}, {0, INT64_MAX}},                          // a jump from below zero
        {{0, 1}, {0, INT64_MAX / 5}, {1, INT64_MAX / 5 * 2}}, // two minutes that only together overflow
    };
    for (size_t i = 0; i < Cases.size(); ++i)
    {
        // History and experience are reset for each case, so each case's first update is a fresh
        // base.
        ResetExperienceHistory();
        PlayerExperience = 0;
        for (const TUpdate& Update : Cases[i])
        {
            AtMinute(MINUTE + Update.Minute);
            SetExperience(Update.Experience, 2000, 0);
        }
        EXPECT_EQ(RateNow(), INT64_MAX) << i;
    }
    // At the highest level the experience for the next level saturates, so ToNext is expected to
    // hold the largest value.
    SetExperience(-100, 2147483647, 0);
    int64_t PerHour = 0, Minutes = 0, ToNext = 0;
    GetExperienceStatistics(PerHour, Minutes, ToNext);
    EXPECT_EQ(ToNext, INT64_MAX);
}

TEST_F(PlayerData, SkillsBandsAndChecks)
{
    SetSkill(2, 55, 40);
    EXPECT_EQ(GetSkillLevel(2), 55);
    EXPECT_EQ(GetSkillProgress(2), 40);
    EXPECT_STREQ(GetSkillName(4), "Distance Fighting");
    EXPECT_NE(ThrownText([] { SetSkill(2, 55, 101); }).find("In(Progress,0,100)"), std::string::npos);
    std::string Text = ThrownText([] { SetSkill(7, 55, 10); });
    EXPECT_NE(Text.find("In(SkillNumber,0,SKILLS-1)"), std::string::npos);
    // The message also names the arguments of the failing call.
    EXPECT_NE(Text.find("(SkillNumber = 7) (Value = 55)"), std::string::npos);
    EXPECT_NE(ThrownText([] { GetSkillName(-1); }).find("In(SkillNumber,0,SKILLS-1)"), std::string::npos);
    // A magic level percent of −1 is stored as given.
    SetMagicLevel(3, -1);
    EXPECT_EQ(PlayerMagicLevelPercent, -1);

    // Each band boundary is tested on both sides: 0 gives −2, 1 to 840 give −1, 841 to 2400 give
    // 0, and 2401 gives 1.
    const int Stamina[] = {0, 1, 840, 841, 2400, 2401};
    const int Bands[] = {-2, -1, -1, 0, 0, 1};
    for (int i = 0; i < 6; ++i)
    {
        PlayerStamina = Stamina[i];
        EXPECT_EQ(GetStaminaBand(), Bands[i]) << Stamina[i];
    }
    // 360 reads as half, and a value far past the full amount reads 100.
    PlayerOfflineTraining = 360;
    EXPECT_EQ(GetOfflineTrainingPercent(), 50);
    PlayerOfflineTraining = 1000;
    EXPECT_EQ(GetOfflineTrainingPercent(), 100);
}

TEST_F(PlayerData, QuestionsAboutThePlayersRecord)
{
    // Without a creature for PlayerID, the query throws.
    EXPECT_NE(ThrownText([] { IsPlayerMounted(); }).find("Player != NULL"), std::string::npos);
    PlayerID = 77;
    TCreature* Player = NewCreature(0, 77);
    struct TCase
    {
        int Party;
        bool Leader, InParty, Sharing;
    };
    // Party values 1, 4 and 10 count as leader, 2 counts as no party, and among these cases only 5
    // and 10 share experience.
    for (const TCase& Case :
         {TCase{0, false, false, false}, TCase{1, true, true, false}, TCase{2, false, false, false},
          TCase{3, false, true, false}, TCase{4, true, true, false}, TCase{5, false, true, true},
          TCase{10, true, true, true}})
    {
        Player->PARTYFlag = Case.Party;
        EXPECT_EQ(IsPlayerPartyLeader(), Case.Leader) << Case.Party;
        EXPECT_EQ(IsPlayerInParty(), Case.InParty) << Case.Party;
        EXPECT_EQ(IsPlayerSharingExperience(), Case.Sharing) << Case.Party;
    }
    Player->GUILDFlag = 4;
    EXPECT_FALSE(IsPlayerInGuildWar());
    Player->GUILDFlag = 2;
    EXPECT_TRUE(IsPlayerInGuildWar());
    Player->PKFlag = 2;
    EXPECT_TRUE(PlayerHasSkull());
    Player->MountOutfitType = 6;
    EXPECT_TRUE(IsPlayerMounted());
}

TEST_F(PlayerData, SpellCooldownsKeepTheLaterEnd)
{
    // At 1000, spell 5 ends at 3000 and spell 8 at 1100. At 1200, a shorter delay for 5 (end 1700)
    // leaves 3000, and 8's end has passed.
    PlayerClockNow = 1000;
    SetSpellDelay(5, 2000);
    SetSpellDelay(8, 100);
    PlayerClockNow = 1200;
    // The finished cooldown of spell 8 is dropped, the later end of 5 kept.
    SetSpellDelay(5, 500);
    EXPECT_EQ(SpellEntries(), (std::vector<std::pair<int, int>>{{5, 3000}}));
    SetSpellDelay(9, 50);
    // Extending spell 5 to 1200 + 5000 = 6200 moves its entry behind spell 9's.
    SetSpellDelay(5, 5000);
    EXPECT_EQ(SpellEntries(), (std::vector<std::pair<int, int>>{{9, 1250}, {5, 6200}}));

    // An end equal to the given time still counts as running, and one past it is removed.
    RemoveExpiredSpellDelays(1250);
    EXPECT_EQ(SpellDelays.size(), 2u);
    RemoveExpiredSpellDelays(1251);
    EXPECT_EQ(SpellDelays.size(), 1u);

    // A delay near the end of the clock ends there instead of wrapping.
    SetSpellDelay(7, 2147483647);
    EXPECT_EQ(SpellDelays.back().m_End, 2147483647);

    // Spell numbers must lie strictly between SPELL_NONE and SPELL_BEYONDLAST, delays must be
    // positive, and the clock must be past 0.
    EXPECT_NE(ThrownText([] { SetSpellDelay(170, 1); }).find("Spell < SPELL_BEYONDLAST"), std::string::npos);
    EXPECT_NE(ThrownText([] { SetSpellDelay(0, 1); }).find("Spell > SPELL_NONE"), std::string::npos);
    EXPECT_NE(ThrownText([] { SetSpellDelay(3, 0); }).find("Delay > 0"), std::string::npos);
    PlayerClockNow = 0;
    EXPECT_NE(ThrownText([] { SetSpellDelay(3, 10); }).find("Now > 0"), std::string::npos);
}

TEST_F(PlayerData, GroupCooldowns)
{
    // With the list emptied, setting a group delay adds no entry; ClearCreatures rebuilds the four
    // entries.
    SpellGroupDelays.clear();
    SetSpellGroupDelay(2, 1000);
    EXPECT_TRUE(SpellGroupDelays.empty());

    ClearCreatures();
    ASSERT_EQ(SpellGroupDelays.size(), 4u);
    PlayerClockNow = 4000;
    // Unlike spell delays, the later call sets the end even when it is shorter: 4000 + 10 = 4010,
    // in the second slot for group 2.
    SetSpellGroupDelay(2, 1000);
    SetSpellGroupDelay(2, 10);
    std::vector<int> Ends;
    for (const TSpellGroupDelay& Entry : SpellGroupDelays)
        Ends.push_back(Entry.m_End);
    EXPECT_EQ(Ends, (std::vector<int>{0, 4010, 0, 0}));
    EXPECT_NE(ThrownText([] { SetSpellGroupDelay(5, 10); }).find("SpellGroup < SPELLGROUP_BEYONDLAST"),
              std::string::npos);
}

TEST_F(PlayerData, ClearCreaturesResetsAllButSoulStaminaAndTraining)
{
    PlayerID = 3;
    NewCreature(0, 3);
    PlayerHitPoints = 50;
    PlayerSoulPoints = 100;
    PlayerStamina = 2000;
    PlayerOfflineTraining = 60;
    SetSkill(1, 10, 10);
    SetExperience(500, 2, 3);
    SetSpellDelay(4, 100);
    PendingStepX = 1;
    PlayerStepCount = 3;
    AutoWalkDestinationX = 1200;
    AttackedCreatureID = 9;

    // Everything set above is cleared except soul points, stamina and offline training.
    ClearCreatures();
    EXPECT_EQ(PlayerID, 0u);
    EXPECT_EQ(GetCreature(3), nullptr);
    EXPECT_EQ(PlayerHitPoints, 0);
    EXPECT_EQ(PlayerSkills[1], 0);
    EXPECT_EQ(PlayerExperience, 0);
    EXPECT_EQ(AttackedCreatureID, 0u);
    EXPECT_TRUE(SpellDelays.empty());
    EXPECT_EQ(PendingStepX, 0);
    EXPECT_EQ(PlayerStepCount, 0);
    EXPECT_EQ(AutoWalkDestinationX, 0);
    EXPECT_EQ(PlayerSoulPoints, 100);
    EXPECT_EQ(PlayerStamina, 2000);
    EXPECT_EQ(PlayerOfflineTraining, 60);
}

TEST_F(PlayerData, StepQueueAndPredictedPosition)
{
    PlayerX = 500;
    PlayerY = 600;
    PlayerZ = 7;
    PendingStepX = 1;
    PendingStepY = -1;
    int X, Y, Z;
    // The predicted position is the player's position plus the pending step: (500 + 1, 600 − 1,
    // 7).
    GetPredictedPlayerPosition(X, Y, Z);
    EXPECT_EQ(X, 501);
    EXPECT_EQ(Y, 599);
    EXPECT_EQ(Z, 7);

    PlayerSteps[0] = 3;
    PlayerStepCount = 1;
    EXPECT_EQ(GetPlayerStep(0), 3);
    std::string Text = ThrownText([] { GetPlayerStep(1); });
    EXPECT_NE(Text.find("invalid player step"), std::string::npos);
    // The message carries the step asked for and the step count.
    EXPECT_NE(Text.find(" (Step: 1 Number: 1 Line: "), std::string::npos);

    // ResetAutoWalk empties the step queue but leaves the pending step, so the prediction still
    // includes it.
    ResetAutoWalk();
    EXPECT_THROW(GetPlayerStep(0), TMyException);
    GetPredictedPlayerPosition(X, Y, Z);
    EXPECT_EQ(X, 501);
    EXPECT_EQ(Y, 599);
}
