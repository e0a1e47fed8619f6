// What the server tells about the player besides the map: texts to edit,
// premium state and its advertising triggers, the player's values, skills,
// state icons, the end of an attack and the cooldowns.
#include "foundation/Clock.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/Utils.h"
#include "net/ClientMessages.h"
#include "net/InternalMessages.h"
#include "net/ItemHandlers.h"
#include "net/Network.h"
#include "state/Market.h"
#include "state/Premium.h"
#include "world/Player.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

// Time on the GetMillisecondsSinceStart clock at which the multi-use delay ends, capped at
// INT_MAX.
int MultiUseDelayEnd = 0;

namespace
{
// Highest vocation number kept; values outside 1 to VOCATION_HIGHEST become 0.
constexpr int VOCATION_HIGHEST = 4;
// Days of premium left, at or below which the premium windows are updated.
constexpr int PREMIUM_WARNING_DAYS = 3;
// Far beyond any reachable level; keeps the experience-per-hour sums of the
// world model inside 64 bits.
constexpr uint64_t MAX_EXPERIENCE = (uint64_t(1) << 53) - 1;

// Takes ownership of the array GetStringNew returns, so strings already read are freed when a
// later read throws.
std::unique_ptr<char[]> ReadNewString(TByteBufferReader& Reader)
{
    return std::unique_ptr<char[]>(GetStringNew(Reader));
}

// Values above INT_MAX become INT_MAX: 0xFFFFFFFF gives 2147483647.
int ClampToInt(uint64_t Value)
{
    return Value > static_cast<uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(Value);
}

// A percent as the server sends it, held to 0..100.
int Percent(int Value)
{
    // Larger values are reported to ReportServerValue before being cut to 100.
    if (Value > 100)
        ReportServerValue("percent above 100", "Percent", Value);
    return std::min(Value, 100);
}

// A delay longer than an hour is taken as an hour.
int ClampDelay(uint32_t Delay)
{
    if (Delay > uint32_t(MAX_SERVER_DELAY))
        ReportServerValue("delay longer than an hour", "Delay", Delay);
    return static_cast<int>(std::min<uint32_t>(Delay, MAX_SERVER_DELAY));
}
} // namespace

void ReceiveEditText(TByteBufferReader& Reader)
{
    try
    {
        auto Record = std::make_unique<TEditTextRecord>();
        Record->EditID = GetQuad(Reader);
        TObject Object = ReadObject(Reader, false);
        Record->ObjectType = static_cast<uint16_t>(Object.Type);
        Record->MaxLength = GetWord(Reader);
        Record->Text = ReadNewString(Reader);
        Record->Author = ReadNewString(Reader);
        Record->Date = ReadNewString(Reader);
        // The record stays in the unique_ptr until PostNetMessage has taken its address, so any
        // throwing read above frees it; after release this function no longer frees it.
        PostNetMessage(MESSAGE_EDIT_TEXT, reinterpret_cast<intptr_t>(Record.get()), 0);
        Record.release();
    }
    CATCH_WRAP();
}

void ReceiveEditList(TByteBufferReader& Reader)
{
    try
    {
        auto Record = std::make_unique<TEditListRecord>();
        Record->ListType = GetByte(Reader);
        Record->ID = GetQuad(Reader);
        Record->Text = ReadNewString(Reader);
        PostNetMessage(MESSAGE_EDIT_LIST, reinterpret_cast<intptr_t>(Record.get()), 0);
        Record.release();
    }
    CATCH_WRAP();
}

void ReceivePremiumTrigger(TByteBufferReader& Reader)
{
    try
    {
        // All Count trigger bytes are read even when some are dropped, so the restart byte after
        // them is found in its place.
        int Count = GetByte(Reader);
        std::vector<int> Triggers;
        for (int i = 0; i < Count; ++i)
        {
            int Trigger = GetByte(Reader);
            // A trigger the client has no text for is not advertised.
            if (In(Trigger, PREMIUM_TRIGGER_ALL_AREAS, PREMIUM_TRIGGER_RENEW_PREMIUM))
                Triggers.push_back(Trigger);
            else
                ReportServerValue("premium trigger the client has no text for", "Trigger", Trigger);
        }
        // Only the value 1 asks for a restart.
        bool Restart = GetByte(Reader) == 1;
        TSingleton<TPremiumManager>::getInstance().setPremiumTriggers(Triggers, Restart);
    }
    CATCH_WRAP();
}

// The premium flag and end time are stored before the windows are considered; the counted bytes
// after the vocation are read only to move past them.
void ReceivePlayerDataBasic(TByteBufferReader& Reader)
{
    try
    {
        int PremiumFlag = GetByte(Reader);
        uint32_t PremiumEnd = GetQuad(Reader);
        int Vocation = GetByte(Reader);
        int Count = GetWord(Reader);
        std::vector<uint8_t> Unused(static_cast<size_t>(Count));
        if (Count > 0)
            GetBytes(Reader, Unused.data(), Count);

        PlayerIsPremium = PremiumFlag == 1;
        PremiumUntil = static_cast<int64_t>(PremiumEnd);
        TPremiumManager& Premium = TSingleton<TPremiumManager>::getInstance();
        bool ScreenExists = PremiumWindowHooks.GameScreenExists();
        bool Shown = PremiumWindowHooks.ArePremiumWindowsShown();
        // Windows are refreshed only on a game screen that is not already showing them, and only
        // for a non-premium player whose premium end is 0 or a premium player within
        // PREMIUM_WARNING_DAYS of the end.
        if (ScreenExists && !Shown &&
            ((!PlayerIsPremium && PremiumUntil == 0) ||
             (PlayerIsPremium && Premium.getPremiumDaysLeft() <= PREMIUM_WARNING_DAYS)))
            Premium.updatePremiumWindows();
        PlayerVocation = In(Vocation, 1, VOCATION_HIGHEST) ? Vocation : 0;
    }
    CATCH_WRAP();
}

// Every field is read before any player value is set, so a message that ends early throws into
// CATCH_WRAP with the old values untouched. The reads with no name are discarded.
void ReceivePlayerDataCurrent(TByteBufferReader& Reader)
{
    try
    {
        int HitPoints = GetWord(Reader);
        int MaxHitPoints = GetWord(Reader);
        // Capacity arrives as 32 bits and is capped at INT_MAX.
        int Capacity = ClampToInt(GetQuad(Reader));
        GetQuad(Reader);
        uint64_t Experience = GetLongQuad(Reader);
        int Level = GetWord(Reader);
        int LevelPercent = Percent(GetByte(Reader));
        int Mana = GetWord(Reader);
        int MaxMana = GetWord(Reader);
        int MagicLevel = GetByte(Reader);
        GetByte(Reader);
        int MagicLevelPercent = Percent(GetByte(Reader));
        int SoulPoints = GetByte(Reader);
        int Stamina = GetWord(Reader);
        GetWord(Reader);
        GetWord(Reader);
        int OfflineTraining = GetWord(Reader);

        PlayerHitPoints = HitPoints;
        PlayerMaxHitPoints = MaxHitPoints;
        PlayerCapacity = Capacity;
        PlayerMana = Mana;
        PlayerMaxMana = MaxMana;
        PlayerSoulPoints = SoulPoints;
        PlayerStamina = Stamina;
        PlayerOfflineTraining = OfflineTraining;
        // Experience above 2^53 - 1 = 9,007,199,254,740,991 is stored as that value.
        SetExperience(static_cast<int64_t>(std::min(Experience, MAX_EXPERIENCE)), Level, LevelPercent);
        SetMagicLevel(MagicLevel, MagicLevelPercent);
    }
    CATCH_WRAP();
}

// Each skill is a level, a discarded word and a percent; all skills are read before SetSkill runs,
// so a short message sets none.
void ReceivePlayerSkills(TByteBufferReader& Reader)
{
    try
    {
        int Levels[SKILLS];
        int Percents[SKILLS];
        for (int Skill = 0; Skill < SKILLS; ++Skill)
        {
            Levels[Skill] = GetWord(Reader);
            GetWord(Reader);
            Percents[Skill] = Percent(GetByte(Reader));
        }
        for (int Skill = 0; Skill < SKILLS; ++Skill)
            SetSkill(Skill, Levels[Skill], Percents[Skill]);
    }
    CATCH_WRAP();
}

void ReceivePlayerState(TByteBufferReader& Reader)
{
    try
    {
        PlayerStateFlags = GetWord(Reader);
    }
    CATCH_WRAP();
}

void ReceiveClearTarget(TByteBufferReader& Reader)
{
    try
    {
        // An answer to an older attack or follow request leaves the newer target.
        uint32_t SequenceNumber = GetQuad(Reader);
        // Sequence number 0 clears both targets whatever the current sequence.
        if (SequenceNumber == 0 || SequenceNumber == AttackSequenceNumber)
        {
            AttackedCreatureID = 0;
            FollowedCreatureID = 0;
        }
    }
    CATCH_WRAP();
}

void ReceiveSpellDelay(TByteBufferReader& Reader)
{
    try
    {
        int Spell = GetByte(Reader);
        uint32_t Delay = GetQuad(Reader);
        // Spells outside the open range SPELL_NONE..SPELL_BEYONDLAST, and zero delays, are
        // ignored.
        if (Spell > SPELL_NONE && Spell < SPELL_BEYONDLAST && Delay > 0)
            SetSpellDelay(Spell, ClampDelay(Delay));
    }
    CATCH_WRAP();
}

void ReceiveSpellGroupDelay(TByteBufferReader& Reader)
{
    try
    {
        int SpellGroup = GetByte(Reader);
        uint32_t Delay = GetQuad(Reader);
        if (SpellGroup > SPELLGROUP_NONE && SpellGroup < SPELLGROUP_BEYONDLAST && Delay > 0)
            SetSpellGroupDelay(SpellGroup, ClampDelay(Delay));
    }
    CATCH_WRAP();
}

void ReceiveMultiUseDelay(TByteBufferReader& Reader)
{
    try
    {
        int Delay = ClampDelay(GetQuad(Reader));
        // Worked in 64 bits: 10000 ms since start plus a 1500 ms delay ends at 11500, and a sum
        // past INT_MAX is held at INT_MAX.
        int64_t End = static_cast<int64_t>(GetMillisecondsSinceStart()) + Delay;
        MultiUseDelayEnd = End > INT_MAX ? INT_MAX : static_cast<int>(End);
    }
    CATCH_WRAP();
}
