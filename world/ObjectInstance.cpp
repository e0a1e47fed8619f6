/*
 * Keeps the state of single map objects: setting up and copying a TObject, choosing or advancing
 * its animation phase, and picking the pattern column and row that cumulative, liquid and hanging
 * objects are drawn with. Every type value comes from the GetType... queries by Object.Type, so
 * the type tables must be loaded before any of this runs. Phase is 1-based throughout. PhaseStart
 * is the tick an animation counts from, and SetObjectPhase sets it to 0 when it fixes a phase.
 */
#include "foundation/Clock.h"
#include "foundation/Exception.h"
#include "world/Objects.h"

#include <random>

namespace
{
// Random start phases are only for looks; they must not draw from the generator
// that makes the login keys.
unsigned RandomPhaseNumber()
{
    // Seeded once from random_device on the first call; the static keeps one sequence for the
    // whole run.
    static std::minstd_rand Generator(std::random_device{}());
    return static_cast<unsigned>(Generator());
}

// A type file may declare a pattern or phase count of 0; such a type has one.
int AtLeastOne(int Count)
{
    return Count < 1 ? 1 : Count;
}
} // namespace

void InitObject(TObject& Object, int Data, int Type)
{
    Object.HookSide = 0;
    Object.Data = Data;
    Object.Type = Type;
    Object.MarkColor = TRGBColor(0, 0, 0);
    Object.Marked = false;
    // Phase 1 with PhaseStart at the current tick starts the animation at its first frame, the
    // same state SetObjectPhase gives for 255.
    Object.Phase = 1;
    Object.PhaseStart = TickCounter;
}

TObject& CopyObject(TObject& Dest, const TObject& Src)
{
    Dest = Src;
    return Dest;
}

void SetObject(TObject& Object, TObject Value)
{
    Object = Value;
}

void SetObjectPhase(TObject& Object, unsigned Phase)
{
    // 255 restarts the animation at the current tick and 254 picks a random phase. Any other value
    // below the type's phase count selects phase Phase + 1, and larger values fall back to phase
    // 1. Example: with 4 phases, Phase 3 gives phase 4 and Phase 4 gives phase 1.
    if (Phase == 255)
    {
        Object.PhaseStart = TickCounter;
        Object.Phase = 1;
        return;
    }
    unsigned Phases = static_cast<unsigned>(AtLeastOne(GetTypePhases(Object.Type)));
    Object.PhaseStart = 0;
    if (Phase == 254)
        Object.Phase = static_cast<int32_t>(RandomPhaseNumber() % Phases + 1);
    else if (Phase < Phases)
        Object.Phase = static_cast<int32_t>(Phase + 1);
    else
        Object.Phase = 1;
}

void AnimateObject(TObject& Object, int32_t Now)
{
    int Phases = GetTypePhases(Object.Type);
    if (Phases < 2)
        return;
    // One phase lasts 5 ticks. Example: 4 phases, start 100, Now 117 gives Elapsed 17, Step 3 % 4
    // = 3, so phase 4.
    int64_t Elapsed = static_cast<int64_t>(Now) - Object.PhaseStart;
    // A start tick after Now must still give a phase the type has.
    int64_t Step = (Elapsed / 5) % Phases;
    // C++ % keeps the sign of the dividend. Elapsed -7 gives Step -1, which is shifted to 3.
    if (Step < 0)
        Step += Phases;
    Object.Phase = static_cast<int32_t>(Step + 1);
}

bool IsObjectAnimated(const TObject& Object)
{
    return GetTypePhases(Object.Type) > 1;
}

bool GetObjectFlag(const TObject& Obj, int Flag)
{
    return GetTypeFlag(Obj.Type, Flag);
}

void GetCumulativePattern(const TObject& Obj, int& PatternX, int& PatternY)
{
    try
    {
        ASSERT(GetObjectFlag(Obj,CUMULATIVE));
        // Data holds the stack count. Counts 1..4 take columns 1..4 of row 1, and 5..9, 10..24,
        // 25..49 and 50 up take columns 1..4 of row 2. Example: count 30 gives pattern (3, 2).
        int Count = Obj.Data;
        int x, y;
        if (Count <= 1)
            x = 0, y = 0;
        else if (Count <= 4)
            x = Count - 1, y = 0;
        else if (Count <= 9)
            x = 0, y = 1;
        else if (Count <= 24)
            x = 1, y = 1;
        else if (Count <= 49)
            x = 2, y = 1;
        else
            x = 3, y = 1;
        // Wrapping by the type's pattern size keeps the index inside its sprite table; a type 1
        // pattern wide always gets column 1.
        PatternX = x % AtLeastOne(GetTypePatternWidth(Obj.Type)) + 1;
        PatternY = y % AtLeastOne(GetTypePatternHeight(Obj.Type)) + 1;
    }
    CATCH_WRAP();
}

int GetLiquidColor(int Liquid)
{
    static const int Colors[18] = {0, 1, 7, 3, 3, 2, 4, 3, 5, 6, 7, 2, 5, 3, 5, 6, 3, 3};
    // Liquid numbers outside 0..17 get color 1.
    if (!In(Liquid, 0, 17))
        return 1;
    return Colors[Liquid];
}

void GetLiquidPattern(const TObject& Obj, int& PatternX, int& PatternY)
{
    try
    {
        ASSERT(GetObjectFlag(Obj,LIQUIDPOOL) || GetObjectFlag(Obj,LIQUIDCONTAINER));
        // Data holds the liquid number. Its color is laid out 4 per row, so color 6 gives column
        // 3, row 2.
        int Color = GetLiquidColor(Obj.Data);
        PatternX = (Color % 4) % AtLeastOne(GetTypePatternWidth(Obj.Type)) + 1;
        PatternY = (Color / 4) % AtLeastOne(GetTypePatternHeight(Obj.Type)) + 1;
    }
    CATCH_WRAP();
}

void GetHangPattern(const TObject& Obj, int& PatternX, int& PatternY)
{
    try
    {
        ASSERT(GetObjectFlag(Obj,HANG));
        int Width = GetTypePatternWidth(Obj.Type);
        // The hook sides use pattern columns 2 and 3 when the type has that many, otherwise column
        // 1.
        if (Obj.HookSide == HANGHOOK1)
            PatternX = Width >= 2 ? 2 : 1;
        else if (Obj.HookSide == HANGHOOK2)
            PatternX = Width >= 3 ? 3 : 1;
        else
            PatternX = 1;
        PatternY = 1;
    }
    CATCH_WRAP();
}
