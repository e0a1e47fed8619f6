// The player's own walking state (pending step, step queue, auto-walk values)
// and the player's own values: hit points, experience, skills and cooldowns.
#pragma once

#include "foundation/Skills.h"

#include <cstdint>
#include <list>

// ---- Walking state -------------------------------------------------------

constexpr int MAX_PLAYER_STEPS = 10;

// The step the client has started and the server has not confirmed yet.
extern int PendingStepX;
extern int PendingStepY;
extern int PendingStepDirection;

// The queue of planned steps, directions 1 (east) to 8 (south-east),
// counter-clockwise.
extern int PlayerSteps[MAX_PLAYER_STEPS];
extern int PlayerStepCount;
extern int PlayerStepIndex;
// Which operation set PlayerStepCount last; only shown in failure texts.
extern int PlayerStepMarker;

enum : int
{
    STEP_MARKER_RESET = 1,
    STEP_MARKER_CONTINUE_CLEAR = 2,
    STEP_MARKER_CONTINUE_FILL = 3,
    STEP_MARKER_SNAPBACK = 4,
};

extern int AutoWalkDestinationX;
extern int AutoWalkDestinationY;
extern int AutoWalkDestinationZ;
extern bool MustReach;
extern bool ForceDiagonal;
extern bool AutoWalkReplanPending;

// Offsets of the step directions 1..8 (index 0 unused).
extern const int StepDirectionDX[9];
extern const int StepDirectionDY[9];

void GetPredictedPlayerPosition(int& X, int& Y, int& Z);
int GetPlayerStep(int Index);
void ResetAutoWalk();

// ---- Player values ---------------------------------------------------------

extern int PlayerHitPoints;
extern int PlayerMaxHitPoints;
extern int PlayerCapacity;
extern int64_t PlayerExperience;
extern int PlayerLevel;
extern int PlayerLevelPercent;
extern int PlayerMana;
extern int PlayerMaxMana;
extern int PlayerMagicLevel;
extern int PlayerMagicLevelPercent;
extern int PlayerSoulPoints;
extern int PlayerStamina;
extern int PlayerOfflineTraining;
extern int PlayerSkills[SKILLS];
extern int PlayerSkillPercent[SKILLS];
extern int PlayerStateFlags;
extern uint32_t AttackedCreatureID;
extern uint32_t FollowedCreatureID;

// Experience gained per minute over the last 15 minutes.
constexpr int EXPERIENCE_SLOTS = 15;
extern int ExperienceMinutes[EXPERIENCE_SLOTS];
extern int64_t ExperienceGains[EXPERIENCE_SLOTS];
extern int ExperienceLastMinute;
extern int64_t ExperiencePerHour;

// Progress is the percent to the next level (-1..100 for experience and magic
// level, 0..100 for skills).
void SetExperience(int64_t Experience, int Level, int Progress);
void SetMagicLevel(int Level, int Progress);
void SetSkill(int SkillNumber, int Value, int Progress);
int64_t GetExperienceForLevel(int Level);
void GetExperienceStatistics(int64_t& PerHour, int64_t& MinutesToNextLevel, int64_t& ExperienceToNextLevel);
void ResetExperienceHistory();
int GetStaminaBand();
int GetOfflineTrainingPercent();
int GetSkillLevel(int SkillNumber);
int GetSkillProgress(int SkillNumber);
const char* GetSkillName(int SkillNumber);

// Questions about the player's own creature record; they throw when the
// table holds no record of the player.
bool PlayerHasSkull();
bool IsPlayerInGuildWar();
bool IsPlayerPartyLeader();
bool IsPlayerInParty();
bool IsPlayerSharingExperience();
bool IsPlayerMounted();

// ---- Cooldowns ---------------------------------------------------------------

constexpr int SPELL_NONE = 0;
constexpr int SPELL_BEYONDLAST = 170;
constexpr int SPELLGROUP_NONE = 0;
constexpr int SPELLGROUP_BEYONDLAST = 5;

struct TSpellDelay
{
    int m_Spell = 0;
    int m_Start = 0;
    int m_End = 0;

    bool isExpired(int Now) const { return m_End < Now; }
};

struct TSpellGroupDelay
{
    int m_SpellGroup = 0;
    int m_Start = 0;
    int m_End = 0;
};

// In the order the cooldowns were started; at most one entry per spell.
extern std::list<TSpellDelay> SpellDelays;
// The groups 1..4 in order once ClearCreatures has run.
extern std::list<TSpellGroupDelay> SpellGroupDelays;

void SetSpellDelay(int Spell, int Delay);
void SetSpellGroupDelay(int SpellGroup, int Delay);
void RemoveExpiredSpellDelays(int Now);

// ---- Reset of the creature module ------------------------------------------

// Empties the creature table and resets the walking state and the player's values.
void ClearCreatures();
void InitCreatures();
