/*
 * Keeps the player's walking queue and own values as globals, and derives from them the experience
 * rate, the experience needed for the next level, and the party and guild answers. Each experience
 * gain goes into a ring with one slot per minute, keyed by the minute modulo EXPERIENCE_SLOTS, and
 * the hourly rate is summed from the slots of the last 15 minutes. Spell cooldowns live in two
 * lists, and ClearCreatures must run first so that the group list holds its entries. The skull,
 * guild, party and mount questions read the player's record from the creature table and throw when
 * it is absent.
 */
#include "world/Player.h"

#include "foundation/Exception.h"
#include "foundation/Utils.h"
#include "world/Creatures.h"
#include "world/Map.h"
#include "world/WorldHooks.h"

#include <climits>
#include <cstring>
#include <string>

// ---- Walking state -------------------------------------------------------

int PendingStepX = 0;
int PendingStepY = 0;
int PendingStepDirection = 0;
int PlayerSteps[MAX_PLAYER_STEPS] = {};
int PlayerStepCount = 0;
int PlayerStepIndex = 0;
int PlayerStepMarker = 0;
int AutoWalkDestinationX = 0;
int AutoWalkDestinationY = 0;
int AutoWalkDestinationZ = 0;
bool MustReach = false;
bool ForceDiagonal = false;
bool AutoWalkReplanPending = false;

// Indexed by a step direction from PlayerSteps. Y grows southwards, so direction 2 gives dx 1, dy
// -1 (north-east) and direction 7 gives dx 0, dy 1 (south).
const int StepDirectionDX[9] = {0, 1, 1, 0, -1, -1, -1, 0, 1};
const int StepDirectionDY[9] = {0, 0, -1, -1, -1, 0, 1, 1, 1};

// The server's position plus the step the client has started and the server has not confirmed, so
// planning starts from where the player will stand. Z is taken unchanged.
void GetPredictedPlayerPosition(int& X, int& Y, int& Z)
{
    X = PlayerX + PendingStepX;
    Y = PlayerY + PendingStepY;
    Z = PlayerZ;
}

int GetPlayerStep(int Index)
{
    // Checked against both the count and the array size, so a count above MAX_PLAYER_STEPS cannot
    // read past PlayerSteps. The failure text carries the index, the count and the marker of
    // whoever set the count.
    if (Index < 0 || Index >= PlayerStepCount || Index >= MAX_PLAYER_STEPS)
    {
        std::string Reason = " (Step: " + std::to_string(Index) +
                             " Number: " + std::to_string(PlayerStepCount) +
                             " Line: " + std::to_string(PlayerStepMarker) + ")";
        throw TMyException(__FILE__, __LINE__, "invalid player step", "", 0, "", 0, Reason.c_str());
    }
    return PlayerSteps[Index];
}

void ResetAutoWalk()
{
    // ContinueAutoWalk treats a destination X of 0 as no destination; Y and Z keep their values.
    AutoWalkDestinationX = 0;
    PlayerStepCount = 0;
    PlayerStepMarker = STEP_MARKER_RESET;
    PlayerStepIndex = 0;
    AutoWalkReplanPending = false;
}

// ---- Player values ---------------------------------------------------------

int PlayerHitPoints = 0;
int PlayerMaxHitPoints = 0;
int PlayerCapacity = 0;
int64_t PlayerExperience = 0;
int PlayerLevel = 0;
int PlayerLevelPercent = 0;
int PlayerMana = 0;
int PlayerMaxMana = 0;
int PlayerMagicLevel = 0;
int PlayerMagicLevelPercent = 0;
int PlayerSoulPoints = 0;
int PlayerStamina = 0;
int PlayerOfflineTraining = 0;
int PlayerSkills[SKILLS] = {};
int PlayerSkillPercent[SKILLS] = {};
int PlayerStateFlags = 0;
uint32_t AttackedCreatureID = 0;
uint32_t FollowedCreatureID = 0;

int ExperienceMinutes[EXPERIENCE_SLOTS] = {};
int64_t ExperienceGains[EXPERIENCE_SLOTS] = {};
int ExperienceLastMinute = 0;
int64_t ExperiencePerHour = 0;

std::list<TSpellDelay> SpellDelays;
std::list<TSpellGroupDelay> SpellGroupDelays;

namespace
{
const char* const SkillNames[SKILLS] = {"Fist Fighting", "Club Fighting",     "Sword Fighting",
                                        "Axe Fighting",  "Distance Fighting", "Shielding",
                                        "Fishing"};

int CurrentMinute()
{
    // Whole minutes of the wall clock; this number is the key of the experience slots.
    return static_cast<int>(WallClockSeconds() / 60);
}

// Experience values come from the server; absurd jumps hold the sums at the
// largest value instead of wrapping.
int64_t SaturatedAdd(int64_t a, int64_t b)
{
    int64_t Sum;
    // Overflow can only happen when both operands share a sign, so the sign of b tells which end
    // to hold at.
    if (__builtin_add_overflow(a, b, &Sum))
        return b < 0 ? INT64_MIN : INT64_MAX;
    return Sum;
}

int64_t SaturatedSubtract(int64_t a, int64_t b)
{
    int64_t Difference;
    // Subtracting a positive b can only overflow downwards, and subtracting a negative one only
    // upwards.
    if (__builtin_sub_overflow(a, b, &Difference))
        return b > 0 ? INT64_MIN : INT64_MAX;
    return Difference;
}

// The rate per hour of a gain over the last 15 minutes.
int64_t HourlyRate(int64_t Gain)
{
    int64_t Rate;
    // The factor is 4, so a gain of 1000 over the 15 minutes gives 4000 per hour.
    if (__builtin_mul_overflow(Gain, int64_t(60 / 15), &Rate))
        return Gain < 0 ? INT64_MIN : INT64_MAX;
    return Rate;
}

void UpdateExperiencePerHour(int Minute)
{
    ExperienceLastMinute = Minute;
    int64_t Sum = 0;
    for (int i = 0; i < EXPERIENCE_SLOTS; ++i)
    {
        // A slot counts while its minute is at most 15 before Minute: at minute 100, a slot of
        // minute 85 is summed and one of minute 84 is not. The minute is widened first so a minute
        // near INT_MAX does not overflow when 15 is added. Slots zeroed by ResetExperienceHistory
        // drop out once Minute passes 15.
        if (static_cast<int64_t>(ExperienceMinutes[i]) + 15 >= Minute)
            Sum = SaturatedAdd(Sum, ExperienceGains[i]);
    }
    ExperiencePerHour = HourlyRate(Sum);
}

void AddExperienceGain(int64_t Gain)
{
    int Minute = CurrentMinute();
    int Slot = Minute % EXPERIENCE_SLOTS;
    // Fast path within the minute of the last full sum: the slot already belongs to this minute,
    // so the rate only grows by this gain's share. Otherwise the slot is taken over for the new
    // minute, dropping what an earlier minute with the same remainder left there, and the rate is
    // summed anew.
    if (Minute == ExperienceLastMinute && ExperienceMinutes[Slot] == Minute)
    {
        ExperiencePerHour = SaturatedAdd(ExperiencePerHour, HourlyRate(Gain));
        ExperienceGains[Slot] = SaturatedAdd(ExperienceGains[Slot], Gain);
    }
    else
    {
        ExperienceMinutes[Slot] = Minute;
        ExperienceGains[Slot] = Gain;
        UpdateExperiencePerHour(Minute);
    }
}

void CheckProgress(int Progress, int Lowest, const char* Condition)
{
    // Progress outside Lowest..100 raises an assertion carrying Condition and the value.
    if (!In(Progress, Lowest, 100)) [[unlikely]]
        ThrowAssertion(__FILE__, __LINE__, Condition, "Progress", Progress);
}

TCreature& GetPlayerRecord()
{
    // A PlayerID of 0 means no player is known, and the table is not asked.
    TCreature* Player = PlayerID != 0 ? GetCreature(PlayerID) : nullptr;
    if (Player == nullptr) [[unlikely]]
        ThrowAssertion(__FILE__, __LINE__, "Player != NULL", "GetPlayerID()",
                       static_cast<int>(GetPlayerID()));
    return *Player;
}

// Clock time plus a delay, held at the largest clock value instead of wrapping.
int EndTime(int Now, int Delay)
{
    // Added in 64 bits so that a late clock plus a long delay ends at INT_MAX; for example, Now
    // INT_MAX - 10 with Delay 100 gives INT_MAX.
    int64_t End = static_cast<int64_t>(Now) + Delay;
    return End > INT_MAX ? INT_MAX : static_cast<int>(End);
}
} // namespace

void ResetExperienceHistory()
{
    for (int i = 0; i < EXPERIENCE_SLOTS; ++i)
    {
        ExperienceMinutes[i] = 0;
        ExperienceGains[i] = 0;
    }
    ExperienceLastMinute = 0;
    ExperiencePerHour = 0;
}

void SetExperience(int64_t Experience, int Level, int Progress)
{
    CheckProgress(Progress, -1, "In(Progress,-1,100) [bug0000038]");
    // Experience that went down empties the history. The first value after a reset
    // (PlayerExperience still 0) is stored without being counted, so the starting total is not
    // taken for a gain. An unchanged value still passes through AddExperienceGain with a gain of
    // 0.
    if (Experience < PlayerExperience)
        ResetExperienceHistory();
    else if (PlayerExperience != 0)
        AddExperienceGain(SaturatedSubtract(Experience, PlayerExperience));
    PlayerExperience = Experience;
    PlayerLevel = Level;
    PlayerLevelPercent = Progress;
}

void SetMagicLevel(int Level, int Progress)
{
    CheckProgress(Progress, -1, "In(Progress,-1,100) [bug0000038]");
    PlayerMagicLevel = Level;
    PlayerMagicLevelPercent = Progress;
}

void SetSkill(int SkillNumber, int Value, int Progress)
{
    try
    {
        // Both checks run before either array is written, so an invalid number or progress leaves
        // the arrays untouched.
        ASSERT1(In(SkillNumber,0,SKILLS-1), SkillNumber);
        CheckProgress(Progress, 0, "In(Progress,0,100)");
        PlayerSkills[SkillNumber] = Value;
        PlayerSkillPercent[SkillNumber] = Progress;
    }
    CATCH_WRAP2(SkillNumber, Value);
}

int64_t GetExperienceForLevel(int Level)
{
    if (Level < 1)
        return 2147483647;
    // Levels far beyond any real character would overflow; they need more
    // experience than a 64-bit count can hold.
    __int128 L = Level;
    // This is 100 * (L^3 - 6L^2 + 17L - 12) / 6 in nested form, computed in 128 bits because the
    // cube of a large int exceeds 64 bits. Level 1 gives 0, level 2 gives 100, and level 8 gives
    // ((2*8+17)*8-12)/6*100 = 4200.
    __int128 Result = ((((L - 6) * L + 17) * L - 12) / 6) * 100;
    if (Result > INT64_MAX)
        return INT64_MAX;
    return static_cast<int64_t>(Result);
}

void GetExperienceStatistics(int64_t& PerHour, int64_t& MinutesToNextLevel, int64_t& ExperienceToNextLevel)
{
    // Computed in 64 bits so a level of INT_MAX does not overflow, then held at INT_MAX for the
    // int argument.
    int64_t NextLevel = static_cast<int64_t>(PlayerLevel) + 1;
    ExperienceToNextLevel = SaturatedSubtract(
        GetExperienceForLevel(NextLevel > INT_MAX ? INT_MAX : static_cast<int>(NextLevel)), PlayerExperience);
    int Minute = CurrentMinute();
    // Recounting when the minute has moved ages old gains out, even when no experience has arrived
    // since.
    if (Minute != ExperienceLastMinute)
        UpdateExperiencePerHour(Minute);
    PerHour = ExperiencePerHour;
    MinutesToNextLevel = 0;
    // The minutes are the missing experience over the hourly rate: 4000 missing at 8000 per hour
    // gives 30. Without a positive rate, or when multiplying by 60 would overflow, the answer
    // stays 0.
    if (PerHour > 0 && ExperienceToNextLevel <= INT64_MAX / 60 && ExperienceToNextLevel >= INT64_MIN / 60)
        MinutesToNextLevel = ExperienceToNextLevel * 60 / PerHour;
}

int GetStaminaBand()
{
    // The upper bounds are inclusive: 840 gives -1, 841 gives 0, 2400 gives 0 and 2401 gives 1.
    if (PlayerStamina <= 0)
        return -2;
    if (PlayerStamina <= 840)
        return -1;
    if (PlayerStamina <= 2400)
        return 0;
    return 1;
}

int GetOfflineTrainingPercent()
{
    // 720 counts as 100 percent: 360 gives 50, and anything from 720 up gives 100. The
    // multiplication is done in 64 bits so large values do not overflow first.
    int64_t Percent = static_cast<int64_t>(PlayerOfflineTraining) * 100 / 720;
    return Percent > 100 ? 100 : static_cast<int>(Percent);
}

int GetSkillLevel(int SkillNumber)
{
    ASSERT1(In(SkillNumber,0,SKILLS-1), SkillNumber);
    return PlayerSkills[SkillNumber];
}

int GetSkillProgress(int SkillNumber)
{
    ASSERT1(In(SkillNumber,0,SKILLS-1), SkillNumber);
    return PlayerSkillPercent[SkillNumber];
}

const char* GetSkillName(int SkillNumber)
{
    ASSERT1(In(SkillNumber,0,SKILLS-1), SkillNumber);
    return SkillNames[SkillNumber];
}

bool PlayerHasSkull()
{
    return GetPlayerRecord().PKFlag != SKULL_NONE;
}

bool IsPlayerInGuildWar()
{
    int Flag = GetPlayerRecord().GUILDFlag;
    // The flags 0 and 4 count as not at war, and every other value counts as at war.
    return Flag != 0 && Flag != 4;
}

bool IsPlayerPartyLeader()
{
    int Flag = GetPlayerRecord().PARTYFlag;
    // Only the flag values 1, 4, 6, 8 and 10 count as leading. IsPlayerInParty accepts 1 and 3 to
    // 10, and IsPlayerSharingExperience accepts 5 to 10, so every sharing value also counts as
    // being in a party.
    return Flag == 1 || Flag == 4 || Flag == 6 || Flag == 8 || Flag == 10;
}

bool IsPlayerInParty()
{
    int Flag = GetPlayerRecord().PARTYFlag;
    return Flag == 1 || In(Flag, 3, 10);
}

bool IsPlayerSharingExperience()
{
    return In(GetPlayerRecord().PARTYFlag, 5, 10);
}

bool IsPlayerMounted()
{
    return GetPlayerRecord().MountOutfitType != 0;
}

// ---- Cooldowns ---------------------------------------------------------------

void SetSpellDelay(int Spell, int Delay)
{
    ASSERT1(Spell > SPELL_NONE, Spell);
    ASSERT1(Spell < SPELL_BEYONDLAST, Spell);
    ASSERT1(Delay > 0, Delay);
    int Now = MillisecondClock();
    // Expired entries are dropped first, so a spell whose old cooldown has passed gets a fresh
    // entry.
    RemoveExpiredSpellDelays(Now);
    // At most one entry per spell is kept. With an entry ending at 5000, Now 1000 and Delay 3000,
    // the new end of 4000 loses and nothing changes. With Delay 5000, the old entry is erased and
    // the new one ending at 6000 is appended at the back.
    for (auto It = SpellDelays.begin(); It != SpellDelays.end(); ++It)
    {
        if (It->m_Spell != Spell)
            continue;
        // A cooldown that ends later is kept.
        if (It->m_End >= EndTime(Now, Delay))
            return;
        SpellDelays.erase(It);
        break;
    }
    ASSERT1(Now > 0, Now);
    ASSERT1(Delay > 0, Delay);
    SpellDelays.push_back(TSpellDelay{Spell, Now, EndTime(Now, Delay)});
}

void SetSpellGroupDelay(int SpellGroup, int Delay)
{
    ASSERT1(SpellGroup > SPELLGROUP_NONE, SpellGroup);
    ASSERT1(SpellGroup < SPELLGROUP_BEYONDLAST, SpellGroup);
    ASSERT1(Delay > 0, Delay);
    // Only a group already in the list is updated; before ClearCreatures has filled the list, the
    // call changes nothing. Unlike SetSpellDelay, the entry is overwritten whatever its old end
    // was, and entries are never removed.
    for (TSpellGroupDelay& Entry : SpellGroupDelays)
    {
        if (Entry.m_SpellGroup != SpellGroup)
            continue;
        int Now = MillisecondClock();
        ASSERT1(Now > 0, Now);
        ASSERT1(Delay > 0, Delay);
        Entry.m_Start = Now;
        Entry.m_End = EndTime(Now, Delay);
        return;
    }
}

void RemoveExpiredSpellDelays(int Now)
{
    // isExpired compares with <, so an entry ending exactly at Now stays.
    SpellDelays.remove_if([Now](const TSpellDelay& Entry) { return Entry.isExpired(Now); });
}

// ---- Reset of the creature module ------------------------------------------

void ClearCreatures()
{
    // Every creature slot gets a default record, and the visible list is emptied by setting its
    // head and tail to -1.
    for (int i = 0; i < CREATURES; ++i)
        Creatures[i] = TCreature{};
    VisibleCreaturesHead = -1;
    VisibleCreaturesTail = -1;
    TrapperCount = 0;

    PendingStepX = 0;
    PendingStepY = 0;
    ResetAutoWalk();

    PlayerID = 0;
    PlayerHitPoints = 0;
    PlayerMaxHitPoints = 0;
    PlayerCapacity = 0;
    PlayerExperience = 0;
    PlayerLevel = 0;
    PlayerLevelPercent = 0;
    PlayerMana = 0;
    PlayerMaxMana = 0;
    PlayerMagicLevel = 0;
    PlayerMagicLevelPercent = 0;
    ResetExperienceHistory();
    AttackedCreatureID = 0;
    FollowedCreatureID = 0;
    PlayerStateFlags = 0;
    for (int i = 0; i < SKILLS; ++i)
    {
        PlayerSkills[i] = 0;
        PlayerSkillPercent[i] = 0;
    }
    SpellGroupDelays.clear();
    // One zeroed entry per group, in order, so SetSpellGroupDelay finds every group it accepts.
    for (int Group = SPELLGROUP_NONE + 1; Group < SPELLGROUP_BEYONDLAST; ++Group)
        SpellGroupDelays.push_back(TSpellGroupDelay{Group, 0, 0});
    SpellDelays.clear();
}

void InitCreatures()
{
    // Starting up is the same as a full clear.
    ClearCreatures();
}
