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

struct TPosition
{
    int x;
    int y;
    int z;
};

TPosition ReadPosition()
{
    TPosition Position;
    Position.x = GetWord();
    Position.y = GetWord();
    Position.z = GetByte();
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
template <typename TRead, typename TApply> void CreatureMessage(TRead Read, TApply Apply)
{
    uint32_t CreatureID = 0;
    try
    {
        CreatureID = GetQuad();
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

void ReceiveAmbiente()
{
    try
    {
        int Brightness = GetByte();
        int Color = GetByte();
        // An index outside the colour cube names no light colour; the old
        // light stays.
        if (IsColorCubeIndex(Color))
            SetAmbientLight(Brightness, Color);
    }
    CATCH_WRAP();
}

void ReceiveGraphicalEffect()
{
    int rx = 0, ry = 0, rz = 0;
    try
    {
        TPosition Position = ReadPosition();
        int Type = GetByte();
        if (GetKeptField(Position.x, Position.y, Position.z, rx, ry, rz))
            AddGraphicalEffect(rx, ry, rz, Type);
    }
    CATCH_WRAP2(rx, ry);
}

void ReceiveMissileEffect()
{
    int sx = 0, sy = 0, sz = 0;
    try
    {
        TPosition From = ReadPosition();
        TPosition To = ReadPosition();
        int Type = GetByte();
        int dx = 0, dy = 0, dz = 0;
        if (GetKeptField(From.x, From.y, From.z, sx, sy, sz) && GetKeptField(To.x, To.y, To.z, dx, dy, dz))
            AddMissileEffect(sx, sy, sz, dx, dy, dz, Type);
    }
    CATCH_WRAP2(sx, sy);
}

void ReceiveMarkCreature()
{
    CreatureMessage([] { return static_cast<int>(GetByte()); },
                    [](TCreature& Creature, int Color)
                    {
                        if (IsMarkColor(Color))
                            SetCreatureMark(&Creature, Color);
                    });
}

void ReceiveTrappers()
{
    int NumberOfTrappers = 0;
    try
    {
        NumberOfTrappers = GetByte();
        uint32_t IDs[255];
        for (int i = 0; i < NumberOfTrappers; ++i)
            IDs[i] = GetQuad();
        // More than the client can hold: the whole list is doubtful, the old
        // one stays.
        if (NumberOfTrappers > MAX_TRAPPERS)
            return;
        std::copy(IDs, IDs + NumberOfTrappers, Trappers);
        TrapperCount = NumberOfTrappers;
    }
    CATCH_WRAP1(NumberOfTrappers);
}

void ReceiveCreatureHealth()
{
    CreatureMessage([] { return static_cast<int>(GetByte()); },
                    [](TCreature& Creature, int Health) { Creature.Health = std::min(Health, 100); });
}

void ReceiveCreatureLight()
{
    struct TLight
    {
        int Level;
        int Color;
    };
    CreatureMessage(
        []
        {
            TLight Light;
            Light.Level = GetByte();
            Light.Color = GetByte();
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

void ReceiveCreatureOutfit()
{
    CreatureMessage(
        []
        {
            TOutfit Outfit;
            Outfit.OutfitType = GetWord();
            if (Outfit.OutfitType != 0)
            {
                for (int& Value : Outfit.Look)
                    Value = GetByte();
            }
            else
                Outfit.Look[0] = GetWord();
            Outfit.MountOutfitType = GetWord();
            return Outfit;
        },
        [](TCreature& Creature, const TOutfit& Outfit)
        { ApplyCreatureLook(Creature, Outfit.OutfitType, Outfit.Look, Outfit.MountOutfitType); });
}

void ReceiveCreatureSpeed()
{
    CreatureMessage([] { return static_cast<int>(GetWord()); },
                    [](TCreature& Creature, int Speed) { Creature.Speed = Speed; });
}

void ReceiveCreatureSkull()
{
    CreatureMessage([] { return static_cast<int>(GetByte()); },
                    [](TCreature& Creature, int Skull) { Creature.PKFlag = Skull <= MAX_SKULL ? Skull : 0; });
}

void ReceiveCreatureParty()
{
    CreatureMessage([] { return static_cast<int>(GetByte()); }, [](TCreature& Creature, int Party)
                    { Creature.PARTYFlag = Party <= MAX_PARTY ? Party : 0; });
}

void ReceiveCreatureUnpass()
{
    CreatureMessage([] { return GetByte() != 0; },
                    [](TCreature& Creature, bool Unpassable) { Creature.Unpassable = Unpassable; });
}

void ReceiveCreatureMarks()
{
    struct TMark
    {
        int Kind;
        int Color;
    };
    CreatureMessage(
        []
        {
            TMark Mark;
            Mark.Kind = GetByte();
            Mark.Color = GetByte();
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

void ReceiveCreaturePvPHelpers()
{
    CreatureMessage([] { return static_cast<int>(GetWord()); },
                    [](TCreature& Creature, int PvPHelpers) { Creature.PvPHelpers = PvPHelpers; });
}

void ReceiveCreatureType()
{
    CreatureMessage([] { return static_cast<int>(GetByte()); },
                    [](TCreature& Creature, int Type) { Creature.CreatureType = Type; });
}

void ReceiveSetTactics()
{
    try
    {
        int NewAttackMode = GetByte();
        int NewChaseMode = GetByte();
        int NewSecureMode = GetByte();
        int NewPvPMode = GetByte();
        // A mode the combat buttons do not know keeps the current one.
        if (In(NewAttackMode, ATTACK_MODE_OFFENSIVE, ATTACK_MODE_DEFENSIVE))
            AttackMode = NewAttackMode;
        if (In(NewChaseMode, 0, CHASE_MODE_CHASE))
            ChaseMode = NewChaseMode;
        SecureMode = NewSecureMode != 0;
        if (In(NewPvPMode, 0, PVP_MODE_RED_FIST))
            PvPMode = NewPvPMode;
        NetWindowHooks.UpdateCombatButtons();
    }
    CATCH_WRAP();
}
