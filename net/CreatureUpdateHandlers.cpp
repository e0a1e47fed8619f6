// Small messages that change one property of the world between map
// descriptions: the ambient light, effects, the trappers, the combat settings
// and one attribute of one creature. Every value is checked before it reaches
// the model; a message for a creature the client does not hold is read whole
// and changes nothing.
#include "foundation/Exception.h"
#include "foundation/Options.h"
#include "foundation/Utils.h"
#include "net/Hooks.h"
#include "net/ItemHandlers.h"
#include "net/MapHandlers.h"
#include "net/Network.h"
#include "net/ObjectDescriptions.h"
#include "world/Creatures.h"
#include "world/Effects.h"
#include "world/Light.h"
#include "world/Map.h"

#include <algorithm>

namespace
{
constexpr int TIMED_MARK = 1;

constexpr int ATTACK_MODE_OFFENSIVE = 1;
constexpr int ATTACK_MODE_DEFENSIVE = 3;
constexpr int CHASE_MODE_CHASE = 1;
constexpr int PVP_MODE_RED_FIST = 3;

struct TWirePosition
{
    int x;
    int y;
    int z;
};

TWirePosition ReadPosition(TByteBufferReader& Reader)
{
    TWirePosition Position;
    Position.x = GetWord(Reader);
    Position.y = GetWord(Reader);
    Position.z = GetByte(Reader);
    return Position;
}

// The record of a creature message; none for id 0 or a creature the client
// does not hold.
TCreature* FindCreature(uint32_t CreatureID)
{
    return CreatureID != 0 ? GetCreature(CreatureID) : nullptr;
}

// A timed mark in a colour the map view can draw; 255 keeps its own meaning.
bool IsMarkColor(int Color)
{
    return IsColorCubeIndex(Color) || Color == NO_COLOR;
}

// Reads one attribute message: the creature id, then the fields Read takes;
// Apply runs only for a creature the client holds.
template <typename TRead, typename TApply>
void CreatureMessage(TByteBufferReader& Reader, TRead Read, TApply Apply)
{
    uint32_t CreatureID = 0;
    try
    {
        CreatureID = GetQuad(Reader);
        auto Values = Read();
        if (TCreature* Creature = FindCreature(CreatureID))
            Apply(*Creature, Values);
    }
    CATCH_WRAP1(CreatureID);
}

struct TOutfit
{
    int OutfitType = 0;
    int Look[5] = {};
    int MountOutfitType = 0;
};
} // namespace

void ReceiveAmbiente(TByteBufferReader& Reader)
{
    try
    {
        int Brightness = GetByte(Reader);
        int Color = GetByte(Reader);
        // An index outside the colour cube names no light colour; the old
        // light stays.
        if (IsColorCubeIndex(Color))
            SetAmbientLight(Brightness, Color);
        else
            ReportServerValue("light colour outside the colour cube", "Color", Color);
    }
    CATCH_WRAP();
}

void ReceiveGraphicalEffect(TByteBufferReader& Reader)
{
    int rx = 0, ry = 0, rz = 0;
    try
    {
        TWirePosition Position = ReadPosition(Reader);
        int Type = GetByte(Reader);
        if (GetKeptField(Position.x, Position.y, Position.z, rx, ry, rz))
            AddGraphicalEffect(rx, ry, rz, Type);
    }
    CATCH_WRAP2(rx, ry);
}

void ReceiveMissileEffect(TByteBufferReader& Reader)
{
    int sx = 0, sy = 0, sz = 0;
    try
    {
        TWirePosition From = ReadPosition(Reader);
        TWirePosition To = ReadPosition(Reader);
        int Type = GetByte(Reader);
        int dx = 0, dy = 0, dz = 0;
        if (GetKeptField(From.x, From.y, From.z, sx, sy, sz) && GetKeptField(To.x, To.y, To.z, dx, dy, dz))
            AddMissileEffect(sx, sy, sz, dx, dy, dz, Type);
    }
    CATCH_WRAP2(sx, sy);
}

void ReceiveMarkCreature(TByteBufferReader& Reader)
{
    CreatureMessage(
        Reader, [&] { return static_cast<int>(GetByte(Reader)); },
        [](TCreature& Creature, int Color)
        {
            if (IsMarkColor(Color))
                SetCreatureMark(&Creature, Color);
        });
}

void ReceiveTrappers(TByteBufferReader& Reader)
{
    int NumberOfTrappers = 0;
    try
    {
        NumberOfTrappers = GetByte(Reader);
        uint32_t IDs[255];
        for (int i = 0; i < NumberOfTrappers; ++i)
            IDs[i] = GetQuad(Reader);
        // More than the client can hold: the whole list is doubtful, the old
        // one stays.
        if (NumberOfTrappers > MAX_TRAPPERS)
        {
            ReportServerValue("illegal number of trappers", "NumberOfTrappers", NumberOfTrappers);
            return;
        }
        std::copy(IDs, IDs + NumberOfTrappers, Trappers);
        TrapperCount = NumberOfTrappers;
    }
    CATCH_WRAP1(NumberOfTrappers);
}

void ReceiveCreatureHealth(TByteBufferReader& Reader)
{
    CreatureMessage(
        Reader, [&] { return static_cast<int>(GetByte(Reader)); },
        [](TCreature& Creature, int Health) { Creature.Health = std::min(Health, 100); });
}

void ReceiveCreatureLight(TByteBufferReader& Reader)
{
    struct TLight
    {
        int Level;
        int Color;
    };
    CreatureMessage(
        Reader,
        [&]
        {
            TLight Light;
            Light.Level = GetByte(Reader);
            Light.Color = GetByte(Reader);
            return Light;
        },
        [](TCreature& Creature, const TLight& Light)
        {
            // A colour outside the cube gives no light at all.
            bool Valid = IsColorCubeIndex(Light.Color);
            Creature.LightLevel = Valid ? Light.Level : 0;
            Creature.LightColor = Valid ? Light.Color : 0;
        });
}

void ReceiveCreatureOutfit(TByteBufferReader& Reader)
{
    CreatureMessage(
        Reader,
        [&]
        {
            TOutfit Outfit;
            Outfit.OutfitType = GetWord(Reader);
            if (Outfit.OutfitType != 0)
            {
                for (int& Value : Outfit.Look)
                    Value = GetByte(Reader);
            }
            else
                Outfit.Look[0] = GetWord(Reader);
            Outfit.MountOutfitType = GetWord(Reader);
            return Outfit;
        },
        [](TCreature& Creature, const TOutfit& Outfit)
        { ApplyCreatureLook(Creature, Outfit.OutfitType, Outfit.Look, Outfit.MountOutfitType); });
}

void ReceiveCreatureSpeed(TByteBufferReader& Reader)
{
    CreatureMessage(
        Reader, [&] { return static_cast<int>(GetWord(Reader)); },
        [](TCreature& Creature, int Speed) { Creature.Speed = Speed; });
}

void ReceiveCreatureSkull(TByteBufferReader& Reader)
{
    CreatureMessage(
        Reader, [&] { return static_cast<int>(GetByte(Reader)); },
        [](TCreature& Creature, int Skull) { Creature.PKFlag = Skull <= MAX_SKULL ? Skull : 0; });
}

void ReceiveCreatureParty(TByteBufferReader& Reader)
{
    CreatureMessage(
        Reader, [&] { return static_cast<int>(GetByte(Reader)); },
        [](TCreature& Creature, int Party) { Creature.PARTYFlag = Party <= MAX_PARTY ? Party : 0; });
}

void ReceiveCreatureUnpass(TByteBufferReader& Reader)
{
    CreatureMessage(
        Reader, [&] { return GetByte(Reader) != 0; },
        [](TCreature& Creature, bool Unpassable) { Creature.Unpassable = Unpassable; });
}

void ReceiveCreatureMarks(TByteBufferReader& Reader)
{
    struct TMark
    {
        int Kind;
        int Color;
    };
    CreatureMessage(
        Reader,
        [&]
        {
            TMark Mark;
            Mark.Kind = GetByte(Reader);
            Mark.Color = GetByte(Reader);
            return Mark;
        },
        [](TCreature& Creature, const TMark& Mark)
        {
            if (Mark.Kind == TIMED_MARK)
            {
                if (IsMarkColor(Mark.Color))
                    SetCreatureMark(&Creature, Mark.Color);
                return;
            }
            // 255 switches the permanent mark off; a colour outside the cube
            // shows none either.
            Creature.PermanentMark = IsColorCubeIndex(Mark.Color);
            Creature.PermanentMarkColor = TRGBColor(Creature.PermanentMark ? Mark.Color : NO_COLOR);
        });
}

void ReceiveCreaturePvPHelpers(TByteBufferReader& Reader)
{
    CreatureMessage(
        Reader, [&] { return static_cast<int>(GetWord(Reader)); },
        [](TCreature& Creature, int PvPHelpers) { Creature.PvPHelpers = PvPHelpers; });
}

void ReceiveCreatureType(TByteBufferReader& Reader)
{
    CreatureMessage(
        Reader, [&] { return static_cast<int>(GetByte(Reader)); },
        [](TCreature& Creature, int Type) { Creature.CreatureType = Type; });
}

void ReceiveSetTactics(TByteBufferReader& Reader)
{
    try
    {
        int NewAttackMode = GetByte(Reader);
        int NewChaseMode = GetByte(Reader);
        int NewSecureMode = GetByte(Reader);
        int NewPvPMode = GetByte(Reader);
        // A mode the combat buttons do not know keeps the current one.
        if (In(NewAttackMode, ATTACK_MODE_OFFENSIVE, ATTACK_MODE_DEFENSIVE))
            AttackMode = NewAttackMode;
        else
            ReportServerValue("attack mode the combat buttons do not know", "AttackMode", NewAttackMode);
        if (In(NewChaseMode, 0, CHASE_MODE_CHASE))
            ChaseMode = NewChaseMode;
        else
            ReportServerValue("chase mode the combat buttons do not know", "ChaseMode", NewChaseMode);
        SecureMode = NewSecureMode != 0;
        if (In(NewPvPMode, 0, PVP_MODE_RED_FIST))
            PvPMode = NewPvPMode;
        else
            ReportServerValue("PvP mode the combat buttons do not know", "PvPMode", NewPvPMode);
        NetWindowHooks.UpdateCombatButtons();
    }
    CATCH_WRAP();
}
