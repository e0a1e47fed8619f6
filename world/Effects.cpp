/*
 * Keeps every short-lived effect in the fixed Effects table and hangs each used slot on a doubly
 * linked chain whose head is the effect number of a map point. The Add functions take the first
 * free slot through NewEffect and fill it by kind. AnimateEffects and MoveMissiles advance the
 * slots on their ticks and free finished ones through DeleteEffect, which unlinks first. A missile
 * is relinked to another field whenever its pixel position crosses a field border. GetFirstEffect
 * must come before GetNextEffect: they share EffectIteratorField and EffectIteratorCount, and each
 * call walks the chain again from its head.
 */
#include "world/Effects.h"

#include "foundation/Clock.h"
#include "foundation/Exception.h"
#include "foundation/Utils.h"
#include "world/WorldHooks.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

TEffect Effects[EFFECTS];
int EffectIteratorField = -1;
int EffectIteratorCount = 0;

namespace
{
#define CHECK_EFFECT_COORDINATE(Value, Text, Tag)                                                            \
    do                                                                                                       \
    {                                                                                                        \
        if (!(Text)) [[unlikely]]                                                                            \
            ThrowAssertion(__FILE__, __LINE__, #Text " " Tag, #Value, Value);                                \
    } while (0)

#define CHECK_CHAIN_NUMBER(Condition, Value)                                                                 \
    do                                                                                                       \
    {                                                                                                        \
        if (!(Condition)) [[unlikely]]                                                                       \
            ThrowAssertion(__FILE__, __LINE__, #Condition " [bug0000913]", #Value, Value);                   \
    } while (0)

// The unsigned casts turn a negative coordinate into a huge value, so one comparison checks both
// bounds of each axis.
bool InsideMap(int rx, int ry, int rz)
{
    return static_cast<unsigned>(rx) < MAPSIZE_X && static_cast<unsigned>(ry) < MAPSIZE_Y &&
           static_cast<unsigned>(rz) < MAPSIZE_Z;
}

// Links a used slot at the head of the chain of the field; fields outside the
// map park their effects on field (0, 0, 0), which the map view never draws.
void LinkEffect(int Number, int rx, int ry, int rz)
{
    if (!InsideMap(rx, ry, rz))
        rx = ry = rz = 0;
    // Effect.Point keeps the index into the pool, not the field, so unlinking later needs no
    // coordinates.
    int PointIndex = GetMapPointCell(rx, ry, rz);
    TMapPoint& Point = MapPointPool.at(PointIndex);
    // The old head is checked before any link is written, so a bad chain throws with nothing
    // changed.
    CHECK_CHAIN_NUMBER(In(Point.getEffectNumber(),-1,EFFECTS-1), Number);
    TEffect& Effect = Effects[Number];
    int OldHead = Point.getEffectNumber();
    Effect.Point = PointIndex;
    Effect.Next = OldHead;
    Effect.Previous = -1;
    if (OldHead != -1)
        Effects[OldHead].Previous = Number;
    Point.setEffectNumber(Number);
}

// Takes the effect out of its chain; its slot stays as it is.
void UnlinkEffect(int Number)
{
    TEffect& Effect = Effects[Number];
    TMapPoint& Point = MapPointPool.at(Effect.Point);
    // Only the head is referenced by the point; an effect deeper in the chain is reached through
    // its neighbours' links alone.
    bool IsHead = Point.getEffectNumber() == Number;
    // Every link is checked before anything changes.
    if (IsHead || Effect.Previous != -1)
        CHECK_CHAIN_NUMBER(In(Effect.Next,-1,EFFECTS-1), Effect.Next);
    if (Effect.Previous != -1 || Effect.Next != -1)
        CHECK_CHAIN_NUMBER(In(Effect.Previous,-1,EFFECTS-1), Effect.Previous);
    if (IsHead)
        Point.setEffectNumber(Effect.Next);
    if (Effect.Previous != -1)
        Effects[Effect.Previous].Next = Effect.Next;
    if (Effect.Next != -1)
        Effects[Effect.Next].Previous = Effect.Previous;
}

// Scans from slot 0 for the first free slot and links it before its status is set. It returns -1
// when all EFFECTS slots are used, and every caller then drops the effect without an error.
int NewEffect(int rx, int ry, int rz, int iStatus)
{
    try
    {
        int Number = 0;
        while (Number < EFFECTS && Effects[Number].Status != EFFECT_FREE)
            ++Number;
        if (Number == EFFECTS)
            return -1;
        LinkEffect(Number, rx, ry, rz);
        Effects[Number].Status = iStatus;
        return Number;
    }
    CATCH_WRAP1(iStatus);
}

// A whole text read as a decimal number, as strtol reads it; an empty text is
// 0.
bool ParseNumber(const char* Text, long long& Number)
{
    char* End = nullptr;
    errno = 0;
    Number = std::strtoll(Text, &End, 10);
    return *End == 0 && errno == 0;
}

// Adds a number to a numeric text of the same colour on the same point that has not been animated
// yet (TextPhase 0), so several hits in one tick show as one sum. For example, "12" plus 5 becomes
// "17".
bool MergeNumberText(int Point, long long Addend, int Color)
{
    // The scan ends at the first free slot, so only the leading run of used slots is searched.
    for (int i = 0; i < EFFECTS && Effects[i].Status != EFFECT_FREE; ++i)
    {
        TEffect& Effect = Effects[i];
        if (Effect.Status != EFFECT_TEXT || Effect.TextPhase != 0 || Effect.Color != Color ||
            Effect.Point != Point)
            continue;
        long long Number = 0;
        if (!ParseNumber(Effect.Text, Number))
            continue;
        char Sum[32];
        int Length = std::snprintf(Sum, sizeof(Sum), "%lld", Number + Addend);
        // A sum that no longer fits the text gets a text of its own.
        if (Length < 0 || Length >= static_cast<int>(sizeof(Effect.Text)))
            return false;
        std::memcpy(Effect.Text, Sum, static_cast<size_t>(Length) + 1);
        return true;
    }
    return false;
}

// Follows Next Count times from the head of the iterated point and returns -1 once the chain ends.
// The head is read from m_EffectNumber directly and range-checked here.
int GetIteratedEffect(int Count)
{
    TMapPoint& Point = MapPointPool.at(EffectIteratorField);
    int EffectNumber = Point.m_EffectNumber;
    if (!In(EffectNumber, -1, EFFECTS - 1))
        ThrowAssertion(__FILE__, __LINE__, "In(EffectNumber,-1,EFFECTS-1) [bug0000913]", "EffectNumber",
                       EffectNumber, "EffectIteratorField", EffectIteratorField);
    for (int i = 0; i < Count && EffectNumber != -1; ++i)
        EffectNumber = Effects[EffectNumber].Next;
    return EffectNumber;
}

// Throws unless the slot holds the asked kind. Status is always 1 to 3 here, and it picks the
// assertion text.
const TEffect& CheckedEffect(int EffectNumber, int Status)
{
    ASSERT1(In(EffectNumber,0,EFFECTS-1), EffectNumber);
    if (Effects[EffectNumber].Status != Status) [[unlikely]]
    {
        static const char* const Texts[4] = {"", "Effects[EffectNumber].Status==1",
                                             "Effects[EffectNumber].Status==2",
                                             "Effects[EffectNumber].Status==3"};
        ThrowAssertion(__FILE__, __LINE__, Texts[Status], "EffectNumber", EffectNumber);
    }
    return Effects[EffectNumber];
}

// With no table loaded the count is 0, so In(Type, 1, 0) fails and every type is rejected.
int EffectTypeCount(const TCheckedVector<TObjectType>* Table)
{
    return Table == nullptr ? 0 : Table->d;
}

// Rounds toward minus infinity, also for negative pixel positions.
int FloorDiv32(int64_t Value)
{
    // C++ division truncates toward zero. Example: -1 gives quotient 0 with remainder -1, so it is
    // lowered to -1, the field left of 0.
    int64_t Quotient = Value / 32;
    if (Value % 32 != 0 && Value < 0)
        --Quotient;
    return static_cast<int>(Quotient);
}
} // namespace

void AddGraphicalEffect(int rx, int ry, int rz, int Type)
{
    try
    {
        // An unknown type would only fail later, inside the timer tick.
        if (!In(Type, 1, EffectTypeCount(EffectProperties)))
            return;
        int Number = NewEffect(rx, ry, rz, EFFECT_GRAPHICAL);
        if (Number == -1)
            return;
        Effects[Number].Type = Type;
        // Phase counts from 1; AnimateEffects frees the slot once it passes GetEffectPhases of the
        // type.
        Effects[Number].Phase = 1;
    }
    CATCH_WRAP1(Type);
}

void AddTextEffect(int rx, int ry, int rz, int Color, const char* Text)
{
    try
    {
        ASSERT(Text!=NULL);
        // Fewer than 10 characters always fits Text[10] with its terminator.
        if (!(std::strlen(Text) < 10))
            ThrowAssertion(__FILE__, __LINE__, "strlen(Text)<10", "strlen(Text)",
                           static_cast<int>(std::strlen(Text)));
        // Text effects are clamped to the map edge, while LinkEffect would park an outside field
        // on (0, 0, 0).
        Clamp(rx, 0, MAPSIZE_X - 1);
        Clamp(ry, 0, MAPSIZE_Y - 1);
        Clamp(rz, 0, MAPSIZE_Z - 1);
        long long Number = 0;
        // A wholly numeric text, negative ones included, first tries to merge into an earlier text
        // on the clamped point.
        if (ParseNumber(Text, Number))
        {
            int PointIndex = GetMapPointCell(rx, ry, rz);
            if (MergeNumberText(PointIndex, Number, Color))
                return;
        }
        int EffectNumber = NewEffect(rx, ry, rz, EFFECT_TEXT);
        if (EffectNumber == -1)
            return;
        TEffect& Effect = Effects[EffectNumber];
        Effect.Color = Color;
        std::snprintf(Effect.Text, sizeof(Effect.Text), "%s", Text);
        Effect.TextPhase = 0;
    }
    CATCH_WRAP();
}

void AddMissileEffect(int FromX, int FromY, int FromZ, int ToX, int ToY, int ToZ, int Type)
{
    try
    {
        if (!In(Type, 1, EffectTypeCount(MissileProperties)))
            return;
        int Floor = GetPlayerFloorIndex();
        if (FromZ != Floor || ToZ != Floor)
            return;
        // A missile from or to a field the client does not keep cannot be shown.
        if (!InsideMap(FromX, FromY, FromZ) || !InsideMap(ToX, ToY, ToZ))
            return;

        // D is the y difference scaled by 256 so the slope tests stay in integers. Example: dx=1,
        // dy=1 gives D=256, which is not above 618 but is above 106, so Direction is 3. A purely
        // vertical shot gives 4 going down and 0 going up.
        int64_t dx = static_cast<int64_t>(ToX) - FromX;
        int64_t D = (static_cast<int64_t>(ToY) - FromY) * 256;
        int Direction;
        if (dx == 0)
            Direction = ToY > FromY ? 4 : 0;
        else if (dx > 0)
            Direction = D > 618 * dx ? 4 : D > 106 * dx ? 3 : D > -106 * dx ? 2 : D > -618 * dx ? 1 : 0;
        else
        {
            int64_t a = -dx;
            Direction = D > 618 * a ? 4 : D > 106 * a ? 5 : D > -106 * a ? 6 : D > -618 * a ? 7 : 0;
        }
        int64_t SquaredDistance =
            dx * dx + (static_cast<int64_t>(FromY) - ToY) * (static_cast<int64_t>(FromY) - ToY);
        // The fourth root of the squared distance is the square root of the distance, truncated.
        // Example: 3 across and 4 down gives 25, then 2.236, then 2, for 300 ms. A neighbouring
        // field takes 150 ms.
        float Root = std::sqrt(std::sqrt(static_cast<float>(SquaredDistance)));
        int Duration = static_cast<int>(Root) * 150;
        int Now = MillisecondClock();

        int Number = NewEffect(FromX, FromY, FromZ, EFFECT_MISSILE);
        if (Number == -1)
            return;
        TEffect& Effect = Effects[Number];
        Effect.MissileType = Type;
        Effect.Direction = Direction;
        Effect.Duration = Duration;
        // The offsets are the pixel distance from the target field back to the start; MoveMissiles
        // shrinks them toward 0.
        Effect.OffsetX = (FromX - ToX) * 32;
        Effect.OffsetY = (FromY - ToY) * 32;
        Effect.EndTime = Now + Duration;
        Effect.DistanceX = std::abs(FromX - ToX) * 32;
        Effect.DistanceY = std::abs(FromY - ToY) * 32;
        // Target and current fields are kept in absolute coordinates, so they stay valid when the
        // player moves and the relative map shifts.
        int x = ToX, y = ToY, z = ToZ;
        RelativeToAbsolute(x, y, z);
        Effect.TargetX = x;
        Effect.TargetY = y;
        Effect.TargetZ = z;
        x = FromX, y = FromY, z = FromZ;
        RelativeToAbsolute(x, y, z);
        Effect.CurrentX = x;
        Effect.CurrentY = y;
    }
    CATCH_WRAP1(Type);
}

void AnimateEffects()
{
    int i = 0;
    try
    {
        int T = TickCounter;
        for (i = 0; i < EFFECTS; ++i)
        {
            TEffect& Effect = Effects[i];
            if (Effect.Status == EFFECT_GRAPHICAL)
            {
                // These types advance only on every third or fifth tick, which stretches their
                // animation.
                if (Effect.Type == 34 && T % 3 != 0)
                    continue;
                if ((Effect.Type == 56 || Effect.Type == 57) && T % 5 != 0)
                    continue;
                ++Effect.Phase;
                ASSERT(Effect.Type > 0);
                if (Effect.Phase > GetEffectPhases(Effect.Type))
                    DeleteEffect(i);
            }
            else if (Effect.Status == EFFECT_TEXT)
            {
                ++Effect.TextPhase;
                // A text lives ten animation steps, and the slot is freed on the eleventh.
                if (Effect.TextPhase > 10)
                    DeleteEffect(i);
            }
        }
    }
    CATCH_WRAP1(i);
}

void MoveMissiles()
{
    int i = 0;
    try
    {
        int64_t Now = MillisecondClock();
        for (i = 0; i < EFFECTS; ++i)
        {
            TEffect& Effect = Effects[i];
            if (Effect.Status != EFFECT_MISSILE)
                continue;
            int64_t Remaining = Effect.EndTime - Now;
            int64_t Duration = Effect.Duration;
            // Shrinks each offset one pixel at a time until |Offset| / Distance is at most
            // Remaining / Duration; the products are 64-bit to stay clear of overflow. Example:
            // distance 96, duration 300, 150 ms left gives an offset of 48.
            while (Effect.OffsetX > 0 && Duration * Effect.OffsetX > Remaining * Effect.DistanceX)
                --Effect.OffsetX;
            while (Effect.OffsetX < 0 && -(Duration * Effect.OffsetX) > Remaining * Effect.DistanceX)
                ++Effect.OffsetX;
            while (Effect.OffsetY > 0 && Duration * Effect.OffsetY > Remaining * Effect.DistanceY)
                --Effect.OffsetY;
            while (Effect.OffsetY < 0 && -(Duration * Effect.OffsetY) > Remaining * Effect.DistanceY)
                ++Effect.OffsetY;

            // A missile is freed only when it has reached the target pixel and its time is over.
            if (Effect.OffsetX == 0 && Effect.OffsetY == 0 && Effect.EndTime < Now)
            {
                DeleteEffect(i);
                continue;
            }
            // The +31 moves the missile's field to the target once it is within 31 pixels.
            // Example: TargetX 100 with OffsetX -32 gives 3199, which is field 99; with -31 it
            // gives 3200, which is field 100.
            int x = FloorDiv32(static_cast<int64_t>(Effect.TargetX) * 32 + Effect.OffsetX + 31);
            int y = FloorDiv32(static_cast<int64_t>(Effect.TargetY) * 32 + Effect.OffsetY + 31);
            int z = Effect.TargetZ;
            if (x == Effect.CurrentX && y == Effect.CurrentY)
                continue;
            // It is unlinked while Effect.Point still names the old field; LinkEffect parks a
            // field that is now off the map on (0, 0, 0).
            UnlinkEffect(i);
            Effect.CurrentX = x;
            Effect.CurrentY = y;
            AbsoluteToRelative(x, y, z);
            LinkEffect(i, x, y, z);
        }
    }
    CATCH_WRAP1(i);
}

void DeleteEffect(int Number)
{
    try
    {
        ASSERT1(In(Number,0,EFFECTS-1), Number);
        TEffect& Effect = Effects[Number];
        ASSERT1(Effect.Status!=0, Number);
        MapPointPool.at(Effect.Point);
        // The slot is unlinked before it is marked free, so no chain ever holds a free slot. Its
        // other fields stay as they were.
        UnlinkEffect(Number);
        Effect.Status = EFFECT_FREE;
    }
    CATCH_WRAP1(Number);
}

void ClearMapPoint(int rx, int ry, int rz, bool DeleteEffects)
{
    try
    {
        CHECK_EFFECT_COORDINATE(rx, In(rx,0,MAPSIZE_X-1), "[bug0000913]");
        CHECK_EFFECT_COORDINATE(ry, In(ry,0,MAPSIZE_Y-1), "[bug0000913]");
        CHECK_EFFECT_COORDINATE(rz, In(rz,0,MAPSIZE_Z-1), "[bug0000913]");
        TMapPoint& Point = GetMapPoint(rx, ry, rz);
        // Each creature on the field is reported before the count drops. The objects themselves
        // are left in the array and only m_ObjectCount is reset.
        for (int i = 0; i < Point.getObjectCount(); ++i)
        {
            const TObject& Object = Point.m_Objects[i];
            if (Object.Type == CREATURE && CreatureRemovedCallback != nullptr)
                CreatureRemovedCallback(static_cast<uint32_t>(Object.Data));
        }
        Point.m_ObjectCount = 0;
        if (DeleteEffects)
        {
            // Each DeleteEffect moves the head to the next effect, so this loop empties the chain.
            // A free slot at the head throws here, before DeleteEffect would fail.
            while (Point.getEffectNumber() != -1)
            {
                if (Effects[Point.getEffectNumber()].Status == EFFECT_FREE)
                    ThrowAssertion(__FILE__, __LINE__,
                                   "Effects[Point.getEffectNumber()].Status!=0 [bug0000611]", "EffectNumber",
                                   Point.getEffectNumber());
                DeleteEffect(Point.getEffectNumber());
            }
        }
    }
    CATCH_WRAP2(rx, ry);
}

int GetFirstEffect(int rx, int ry, int rz)
{
    try
    {
        CHECK_EFFECT_COORDINATE(rx, In(rx,0,MAPSIZE_X-1), "[bug0000013]");
        CHECK_EFFECT_COORDINATE(ry, In(ry,0,MAPSIZE_Y-1), "[bug0000013]");
        CHECK_EFFECT_COORDINATE(rz, In(rz,0,MAPSIZE_Z-1), "[bug0000013]");
        EffectIteratorField = GetMapPointCell(rx, ry, rz);
        EffectIteratorCount = 0;
        return GetIteratedEffect(0);
    }
    CATCH_WRAP();
}

int GetNextEffect()
{
    try
    {
        // Each call walks the chain again from the head, so a full pass over n effects costs about
        // n²/2 steps. Deleting an effect between calls shifts the positions that follow it.
        ++EffectIteratorCount;
        return GetIteratedEffect(EffectIteratorCount);
    }
    CATCH_WRAP();
}

int GetEffectStatus(int EffectNumber)
{
    ASSERT1(In(EffectNumber,0,EFFECTS-1), EffectNumber);
    return Effects[EffectNumber].Status;
}

int GetGraphicalEffectType(int EffectNumber)
{
    return CheckedEffect(EffectNumber, EFFECT_GRAPHICAL).Type;
}
int GetGraphicalEffectPhase(int EffectNumber)
{
    return CheckedEffect(EffectNumber, EFFECT_GRAPHICAL).Phase;
}
int GetTextEffectColor(int EffectNumber)
{
    return CheckedEffect(EffectNumber, EFFECT_TEXT).Color;
}
const char* GetTextEffectText(int EffectNumber)
{
    return CheckedEffect(EffectNumber, EFFECT_TEXT).Text;
}
int GetTextEffectPhase(int EffectNumber)
{
    return CheckedEffect(EffectNumber, EFFECT_TEXT).TextPhase;
}
int GetMissileEffectType(int EffectNumber)
{
    return CheckedEffect(EffectNumber, EFFECT_MISSILE).MissileType;
}
int GetMissileEffectDirection(int EffectNumber)
{
    return CheckedEffect(EffectNumber, EFFECT_MISSILE).Direction;
}

int GetMissileEffectOffsetX(int EffectNumber)
{
    const TEffect& Effect = CheckedEffect(EffectNumber, EFFECT_MISSILE);
    // The offset is measured from the field the missile is linked on. Example: target 100, current
    // 99 and OffsetX -40 give 32 - 40 = -8.
    return (Effect.TargetX - Effect.CurrentX) * 32 + Effect.OffsetX;
}

int GetMissileEffectOffsetY(int EffectNumber)
{
    const TEffect& Effect = CheckedEffect(EffectNumber, EFFECT_MISSILE);
    return (Effect.TargetY - Effect.CurrentY) * 32 + Effect.OffsetY;
}
