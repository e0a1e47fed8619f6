// The kept map: 18 x 14 fields on 8 floors around the player, the fixed pool of
// point records, the matrix that places them, coordinates, and the object stack
// of every field.
#pragma once

#include "foundation/Container.h"
#include "world/Objects.h"

#include <bit>
#include <bitset>
#include <cstdint>
#include <cstring>

constexpr int MAPSIZE_X = 18;
constexpr int MAPSIZE_Y = 14;
constexpr int MAPSIZE_Z = 8;
constexpr int OBJECTS_PER_POINT = 10;
constexpr int MAP_POINTS = MAPSIZE_X * MAPSIZE_Y * MAPSIZE_Z;
// Slots of the effect table; a point's effect chain head lies in -1..EFFECTS-1.
constexpr int EFFECTS = 200;

// An absolute world position.
struct TCoordinate
{
    int x = 0;
    int y = 0;
    int z = 0;
};

// One field of the kept map.
class TMapPoint
{
public:
    TMapPoint();

    int getObjectCount() const { return m_ObjectCount; }
    TObject& getObject(int Index);
    int getOrder(int Index) const;
    void setOrder(int Index, int Value);
    void setEffectNumber(int EffectNumber);
    int getEffectNumber() const;

    int32_t m_ObjectCount;
    int32_t m_Order[OBJECTS_PER_POINT];
    TObject m_Objects[OBJECTS_PER_POINT];
    int32_t m_EffectNumber;
};

// The 2,016 point records; they never move.
extern TCheckedVector<TMapPoint> MapPointPool;
// For each field the pool index of its record; scrolling rotates these indices.
extern TCheckedMatrix3D<int32_t> MapPointMatrix;
extern const int MapPoint_Low;
extern const int MapPoint_High;

// A checked reference to one cell of MapPointMatrix.
class TMapPointCell
{
public:
    explicit TMapPointCell(int32_t* pOrigValue);
    operator int() const;
    TMapPointCell& operator=(int NewValue);
    TMapPointCell& operator=(const TMapPointCell& Other);

    int32_t* pValue;
};

TMapPointCell GetMapPointCell(int rx, int ry, int rz);
TMapPoint& GetMapPoint(int rx, int ry, int rz);


// The player's absolute position, the centre of the kept map.
extern int PlayerX;
extern int PlayerY;
extern int PlayerZ;

void GetPlayerPosition(int& x, int& y, int& z);
// The floor index of the player's floor in the kept map.
inline int GetPlayerFloorIndex()
{
    return PlayerZ > 7 ? 2 : 7 - PlayerZ;
}

inline void RelativeToAbsolute(int& x, int& y, int& z)
{
    int d = z - GetPlayerFloorIndex();
    x = x + PlayerX - 8 + d;
    y = y + PlayerY - 6 + d;
    z = PlayerZ - d;
}
void AbsoluteToRelative(int& x, int& y, int& z);
bool IsPlayerInFixedArea();

// ---- Object stacks ----

// Told the id of a creature that leaves the map without a deletion message.
using TCreatureRemovedCallback = void (*)(uint32_t CreatureID);
extern TCreatureRemovedCallback CreatureRemovedCallback;

// The one object iterator of the program.
extern int ObjectIteratorField;
extern int ObjectIteratorCount;

void GetFirstObject(int rx, int ry, int rz, TObject& Object);
void GetNextObject(TObject& Object);
void GetObject(int rx, int ry, int rz, int Position, TObject& Object);
void GetMoveObject(int rx, int ry, int rz, TObject& Object, int& Position);
void GetLookObject(int rx, int ry, int rz, TObject& Object, int& Position);
void GetUseObject(int rx, int ry, int rz, TObject& Object, int& Position);
void GetUseTargetObject(int rx, int ry, int rz, TObject& Object, int& Position);
void InsertObject(int rx, int ry, int rz, int Position, const TObject& Object);
void AddObject(int rx, int ry, int rz, const TObject& Object);
void AppendObject(int rx, int ry, int rz, const TObject& Object);
// Appends Count objects bottom-up, as AppendObject one by one would; an empty
// field takes them in one write.
void StoreFieldObjects(int rx, int ry, int rz, const TObject* Objects, int Count);

// The flags a stack's drawing order depends on, packed into STACK_CODE_BITS
// bits: bits 0-2 BANK, STACKPRIORITY1 and STACKPRIORITY2, bit 3 HANG, bits
// 4-5 HANGHOOK1 and HANGHOOK2. A creature's code is 0.
constexpr int STACK_CODE_BITS = 6;
static_assert(BANK == 0 && STACKPRIORITY1 == 1 && STACKPRIORITY2 == 2 && HANG + 1 == HANGHOOK1 &&
                  HANGHOOK1 + 1 == HANGHOOK2,
              "the packed code follows the flag numbers");

namespace MapDetail
{
// Whether the first word of a flag set holds flags 0..63 in bit order, as the
// usual libraries store it; if not, the flags are tested one by one.
inline bool FlagWordsInOrder()
{
    std::bitset<256> Probe;
    Probe.set(BANK);
    Probe.set(HANGHOOK2);
    Probe.set(64);
    uint64_t Word = 0;
    if (sizeof(Probe) < sizeof(Word))
        return false;
    std::memcpy(&Word, &Probe, sizeof(Word));
    return Word == (uint64_t(1) << BANK | uint64_t(1) << HANGHOOK2);
}
inline const bool FLAG_WORDS_IN_ORDER = FlagWordsInOrder();
} // namespace MapDetail

[[gnu::always_inline]] inline unsigned StackCode(const std::bitset<256>& Bits)
{
    if (MapDetail::FLAG_WORDS_IN_ORDER) [[likely]]
    {
        uint64_t Word;
        std::memcpy(&Word, &Bits, sizeof(Word));
        return static_cast<unsigned>((Word & 7u) | (Word >> (HANG - 3) & 0x38u));
    }
    return unsigned(Bits[BANK]) | unsigned(Bits[STACKPRIORITY1]) << 1 | unsigned(Bits[STACKPRIORITY2]) << 2 |
           unsigned(Bits[HANG]) << 3 | unsigned(Bits[HANGHOOK1]) << 4 | unsigned(Bits[HANGHOOK2]) << 5;
}

namespace MapDetail
{
constexpr uint64_t LANES = []
{
    uint64_t Lanes = 0;
    for (int i = 0; i < OBJECTS_PER_POINT; ++i)
        Lanes |= uint64_t(1) << (STACK_CODE_BITS * i);
    return Lanes;
}();
static_assert(STACK_CODE_BITS * OBJECTS_PER_POINT <= 64, "the codes of a full point fit one word");

// What one pass over a stack yields: the length of the bottom run, and the
// hanging object with the side it takes (-1: no side changes).
struct TPointOrder
{
    int Count = 0;
    int Run = 0;
    int Hanging = -1;
    int HookSide = 0;
};

// The drawing order and hook side of Count things (at most ten) from their
// stack codes, thing i at bit STACK_CODE_BITS * i.
[[gnu::always_inline]] inline void OrderFromCodes(uint64_t Codes, int Count, TPointOrder& Result)
{
    const uint64_t Valid = (uint64_t(1) << (STACK_CODE_BITS * Count)) - 1;
    const uint64_t InRun = (Codes | Codes >> 1 | Codes >> 2) & LANES;
    const uint64_t OutOfRun = ~InRun & LANES & Valid;
    const uint64_t Hanging = Codes >> 3 & LANES;
    const uint64_t Hooks = (Codes >> 4 | Codes >> 5) & LANES;
    Result.Count = Count;
    // The run ends at the first position outside it.
    Result.Run = OutOfRun != 0 ? std::countr_zero(OutOfRun) / STACK_CODE_BITS : Count;
    Result.Hanging = -1;
    if (Hanging != 0 && Hooks != 0)
    {
        Result.Hanging = std::countr_zero(Hanging) / STACK_CODE_BITS;
        Result.HookSide = (Codes >> (std::countr_zero(Hooks) + 4) & 1u) != 0 ? HANGHOOK1 : HANGHOOK2;
    }
}

[[gnu::always_inline]] inline void ApplyPointOrder(TMapPoint& Point, const TPointOrder& Order)
{
    // The run bottom-up, then the rest from the top down; at most ten steps,
    // where vector code would only cost its set-up.
    const int Count = Order.Count;
    const int Run = Order.Run;
#if defined(__clang__)
#pragma clang loop vectorize(disable) interleave(disable) unroll(disable)
#endif
    for (int i = 0; i < Run; ++i)
        Point.m_Order[i] = i;
#if defined(__clang__)
#pragma clang loop vectorize(disable) interleave(disable) unroll(disable)
#endif
    for (int i = Run; i < Count; ++i)
        Point.m_Order[i] = Count - 1 - (i - Run);
    if (Order.Hanging >= 0)
        Point.m_Objects[Order.Hanging].HookSide = Order.HookSide;
}
} // namespace MapDetail

// The point of a field that holds no objects, else null (also for a field
// outside the kept map or a cell that names no point): a reader may write the
// field's objects straight into its m_Objects and then SetCodedPointObjects.
inline TMapPoint* EmptyFieldPoint(int rx, int ry, int rz)
{
    if (rx < 0 || rx >= MAPSIZE_X || ry < 0 || ry >= MAPSIZE_Y || rz < 0 || rz >= MAPSIZE_Z)
        return nullptr;
    int Index = MapPointMatrix.data[rx + MAPSIZE_X * (ry + MAPSIZE_Y * rz)];
    if (Index < 0 || Index >= MAP_POINTS)
        return nullptr;
    TMapPoint& Point = MapPointPool.data[Index];
    return Point.m_ObjectCount == 0 ? &Point : nullptr;
}

// Makes the first Count objects (at most ten) written into an empty point's
// m_Objects its stack, ordered from their stack codes as StoreFieldObjects
// orders them.
inline void SetCodedPointObjects(TMapPoint& Point, int Count, uint64_t Codes)
{
    MapDetail::TPointOrder Order;
    MapDetail::OrderFromCodes(Codes, Count, Order);
    Point.m_ObjectCount = Count;
    MapDetail::ApplyPointOrder(Point, Order);
}

void DeleteObject(int rx, int ry, int rz, int Position);
void ChangeObject(int rx, int ry, int rz, int Position, const TObject& Object);
