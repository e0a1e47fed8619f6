#include "world/Map.h"

#include "foundation/Exception.h"
#include "foundation/Utils.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

// The pool comes first, then the matrix, then the bounds read from the pool.
TCheckedVector<TMapPoint> MapPointPool(0, MAP_POINTS - 1);
TCheckedMatrix3D<int32_t> MapPointMatrix(0, 0, 0, MAPSIZE_X, MAPSIZE_Y, MAPSIZE_Z);
const int MapPoint_Low = MapPointPool.min;
const int MapPoint_High = MapPointPool.min + MapPointPool.d - 1;

int PlayerX = 0;
int PlayerY = 0;
int PlayerZ = 0;

namespace
{
// The matrix starts in the layout InitMap gives it, so no cell ever holds
// an index outside the pool.
struct TIdentityLayout
{
    TIdentityLayout()
    {
        for (int z = 0; z < MAPSIZE_Z; ++z)
            for (int y = 0; y < MAPSIZE_Y; ++y)
                for (int x = 0; x < MAPSIZE_X; ++x)
                    MapPointMatrix.at(x, y, z) = x + MAPSIZE_X * y + MAPSIZE_X * MAPSIZE_Y * z;
    }
} IdentityLayout;
} // namespace

// ---- Point records ----

TMapPoint::TMapPoint() : m_ObjectCount(0), m_Order{}, m_Objects{}, m_EffectNumber(-1) {}

TObject& TMapPoint::getObject(int Index)
{
    ASSERT1(In(Index, 0, OBJECTS_PER_POINT - 1), Index);
    return m_Objects[Index];
}

int TMapPoint::getOrder(int Index) const
{
    ASSERT1(In(Index, 0, OBJECTS_PER_POINT - 1), Index);
    return m_Order[Index];
}

void TMapPoint::setOrder(int Index, int Value)
{
    ASSERT1(In(Index, 0, OBJECTS_PER_POINT - 1), Index);
    m_Order[Index] = Value;
}

void TMapPoint::setEffectNumber(int EffectNumber)
{
    ASSERT1(In(EffectNumber, -1, EFFECTS - 1), EffectNumber);
    m_EffectNumber = EffectNumber;
}

int TMapPoint::getEffectNumber() const
{
    ASSERT1(In(m_EffectNumber, -1, EFFECTS - 1), m_EffectNumber);
    return m_EffectNumber;
}

// ---- Cells ----

TMapPointCell::TMapPointCell(int32_t* pOrigValue) : pValue(pOrigValue)
{
    ASSERT(pOrigValue != NULL);
}

TMapPointCell::operator int() const
{
    ASSERT2(*pValue >= MapPoint_Low, *pValue, MapPoint_Low);
    ASSERT2(*pValue <= MapPoint_High, *pValue, MapPoint_High);
    return *pValue;
}

TMapPointCell& TMapPointCell::operator=(int NewValue)
{
    ASSERT2(NewValue >= MapPoint_Low, NewValue, MapPoint_Low);
    ASSERT2(NewValue <= MapPoint_High, NewValue, MapPoint_High);
    *pValue = NewValue;
    return *this;
}

TMapPointCell& TMapPointCell::operator=(const TMapPointCell& Other)
{
    ASSERT2(*Other.pValue >= MapPoint_Low, *Other.pValue, MapPoint_Low);
    ASSERT2(*Other.pValue <= MapPoint_High, *Other.pValue, MapPoint_High);
    *pValue = *Other.pValue;
    return *this;
}

TMapPointCell GetMapPointCell(int rx, int ry, int rz)
{
    return TMapPointCell(&MapPointMatrix.at(rx, ry, rz));
}

TMapPoint& GetMapPoint(int rx, int ry, int rz)
{
    int Index = GetMapPointCell(rx, ry, rz);
    return MapPointPool.at(Index);
}

// ---- Player position and coordinates ----

void GetPlayerPosition(int& x, int& y, int& z)
{
    x = PlayerX;
    y = PlayerY;
    z = PlayerZ;
}

void AbsoluteToRelative(int& x, int& y, int& z)
{
    int d = PlayerZ - z;
    x = x - PlayerX + 8 - d;
    y = y - PlayerY + 6 - d;
    z = GetPlayerFloorIndex() + d;
}

bool IsPlayerInFixedArea()
{
    return In(PlayerX, 31968, 32103) && In(PlayerY, 32252, 32300) && In(PlayerZ, 4, 9);
}

// ---- Object stacks ----

namespace
{
void IgnoreRemovedCreature(uint32_t) {}
} // namespace

TCreatureRemovedCallback CreatureRemovedCallback = IgnoreRemovedCreature;
int ObjectIteratorField = -1;
int ObjectIteratorCount = 0;

namespace
{
#define CHECK_FIELD_COORDINATE(Value, Text)                                                                  \
    do                                                                                                       \
    {                                                                                                        \
        if (!(Text)) [[unlikely]]                                                                            \
            ThrowAssertion(__FILE__, __LINE__, #Text " [bug0000013]", #Value, Value);                        \
    } while (0)

[[gnu::always_inline]] inline TMapPoint& CheckedPoint(int rx, int ry, int rz)
{
    CHECK_FIELD_COORDINATE(rx, In(rx,0,MAPSIZE_X-1));
    CHECK_FIELD_COORDINATE(ry, In(ry,0,MAPSIZE_Y-1));
    CHECK_FIELD_COORDINATE(rz, In(rz,0,MAPSIZE_Z-1));
    // The matrix and the pool keep the bounds they were made with; a cell
    // inside the pool leads straight to its point, any other value fails in
    // the cell's own check.
    int Index = MapPointMatrix.data[rx + MAPSIZE_X * (ry + MAPSIZE_Y * rz)];
    if (Index >= 0 && Index < MAP_POINTS) [[likely]]
        return MapPointPool.data[Index];
    return GetMapPoint(rx, ry, rz);
}

// The record of a loaded item type, or null; the quick form of the checks
// that GetObjectType and GetTypeFlag make.
[[gnu::always_inline]] inline const TObjectType* FindItemType(int Type)
{
    const TCheckedVector<TObjectType>* Table = ObjectProperties;
    if (Table == nullptr)
        return nullptr;
    int64_t Offset = static_cast<int64_t>(Type) - Table->min;
    return Offset >= 0 && Offset < Table->d ? &Table->data[Offset] : nullptr;
}

// The stacking classes of an object in one word, a creature having none of
// them and its own bit. False when the type is no loaded item type: the
// caller then takes the checked path, which fails where and how it always did.
constexpr unsigned CLASS_FLAGS =
    1u << BANK | 1u << STACKPRIORITY1 | 1u << STACKPRIORITY2 | 1u << STACKPRIORITY3;
constexpr unsigned CREATURE_BIT = 1u << 31;

bool GetStackFlags(const TObject& Object, unsigned& Flags)
{
    if (Object.Type == CREATURE)
    {
        Flags = CREATURE_BIT;
        return true;
    }
    const TObjectType* Entry = FindItemType(Object.Type);
    if (Entry == nullptr)
        return false;
    const std::bitset<256>& Bits = Entry->Flags;
    Flags = unsigned(Bits[BANK]) << BANK | unsigned(Bits[STACKPRIORITY1]) << STACKPRIORITY1 |
            unsigned(Bits[STACKPRIORITY2]) << STACKPRIORITY2 |
            unsigned(Bits[STACKPRIORITY3]) << STACKPRIORITY3;
    return true;
}

// A bad type must fail in GetObjectType, with its texts, before the stack moves.
void CheckObjectType(const TObject& Object)
{
    if (Object.Type != CREATURE && FindItemType(Object.Type) == nullptr)
        GetObjectType(Object.Type);
}

TObject EmptyObject()
{
    TObject Object;
    InitObject(Object, 0, 0);
    return Object;
}

bool IsClassObject(const TObject& Object)
{
    if (Object.Type == CREATURE)
        return false;
    return GetObjectFlag(Object, BANK) || GetObjectFlag(Object, STACKPRIORITY1) ||
           GetObjectFlag(Object, STACKPRIORITY2) || GetObjectFlag(Object, STACKPRIORITY3);
}

void ReportRemovedCreature(const TObject& Object, bool OnlyNonPlayers)
{
    if (Object.Type != CREATURE)
        return;
    uint32_t CreatureID = static_cast<uint32_t>(Object.Data);
    if (OnlyNonPlayers && CreatureID < 0x40000000u)
        return;
    if (CreatureRemovedCallback != nullptr)
        CreatureRemovedCallback(CreatureID);
}

void CheckedUpdatePointOrder(TMapPoint& Point)
{
    int i = 0;
    int Counter = 0;
    try
    {
        ASSERT1(In(Point.getObjectCount(),0,OBJECTS_PER_POINT), Point.getObjectCount());
        int Count = Point.getObjectCount();
        for (i = 0; i < Count; ++i)
        {
            const TObject& Object = Point.m_Objects[i];
            if (Object.Type == CREATURE ||
                !(GetObjectFlag(Object, BANK) || GetObjectFlag(Object, STACKPRIORITY1) ||
                  GetObjectFlag(Object, STACKPRIORITY2)))
                break;
            Point.setOrder(Counter++, i);
        }
        for (i = Count - 1; i >= 0 && Counter < Count; --i)
            Point.setOrder(Counter++, i);

        // The lowest hanging object takes its side from the lowest wall with a
        // hook.
        int Hanging = -1;
        int Hook = -1;
        for (i = 0; i < Count; ++i)
        {
            const TObject& Object = Point.m_Objects[i];
            if (Object.Type == CREATURE)
                continue;
            if (Hanging < 0 && GetObjectFlag(Object, HANG))
                Hanging = i;
            if (Hook < 0 && (GetObjectFlag(Object, HANGHOOK1) || GetObjectFlag(Object, HANGHOOK2)))
                Hook = i;
        }
        if (Hanging >= 0 && Hook >= 0)
            Point.m_Objects[Hanging].HookSide =
                GetObjectFlag(Point.m_Objects[Hook], HANGHOOK1) ? HANGHOOK1 : HANGHOOK2;
    }
    CATCH_WRAP2(i, Counter);
}

#if defined(__clang__)
// The loops below run at most ten times; vector code only costs its set-up.
#define SHORT_LOOP _Pragma("clang loop vectorize(disable) interleave(disable) unroll(disable)")
#else
#define SHORT_LOOP
#endif

constexpr int CODE_BITS = STACK_CODE_BITS;
using MapDetail::ApplyPointOrder;
using MapDetail::OrderFromCodes;
using MapDetail::TPointOrder;

// The drawing order and hook side of a stack: the Stored objects of Objects
// bottom-up, with Top (when given) as one more object on top. False when the
// count or a type is out of range: the checked form then runs and fails where
// and how it always did.
[[gnu::always_inline]] inline bool ComputeStackOrder(const TObject* Objects, int Stored, const TObject* Top,
                                                     TPointOrder& Result)
{
    int Count = Stored + (Top != nullptr ? 1 : 0);
    if (Stored < 0 || Count > OBJECTS_PER_POINT) [[unlikely]]
        return false;
    // The table's bounds are read once for the whole stack.
    const TCheckedVector<TObjectType>* Table = ObjectProperties;
    if (Table == nullptr) [[unlikely]]
        return false;
    const int64_t Min = Table->min;
    const int64_t Size = Table->d;
    const TObjectType* Types = Table->data;
    // Six bits per stack position (see StackCode), position i at bit 6 i.
    uint64_t Codes = 0;
    auto Add = [&](int Type, int Position)
    {
        if (Type == CREATURE)
            return true;
        int64_t Offset = Type - Min;
        if (Offset < 0 || Offset >= Size) [[unlikely]]
            return false;
        Codes |= static_cast<uint64_t>(StackCode(Types[Offset].Flags)) << (CODE_BITS * Position);
        return true;
    };
    SHORT_LOOP
    for (int i = 0; i < Stored; ++i)
        if (!Add(Objects[i].Type, i)) [[unlikely]]
            return false;
    if (Top != nullptr && !Add(Top->Type, Stored)) [[unlikely]]
        return false;
    OrderFromCodes(Codes, Count, Result);
    return true;
}

[[gnu::always_inline]] inline bool ComputePointOrder(const TMapPoint& Point, const TObject* Top,
                                                     TPointOrder& Result)
{
    return ComputeStackOrder(Point.m_Objects, Point.m_ObjectCount, Top, Result);
}

bool FastPointOrder(TMapPoint& Point)
{
    TPointOrder Order;
    if (!ComputePointOrder(Point, nullptr, Order))
        return false;
    ApplyPointOrder(Point, Order);
    return true;
}

void UpdatePointOrder(TMapPoint& Point)
{
    if (!FastPointOrder(Point)) [[unlikely]]
        CheckedUpdatePointOrder(Point);
}

void InsertIntoPoint(TMapPoint& Point, int Position, const TObject& Object)
{
    int i = 0;
    try
    {
        ASSERT1(Position<=Point.getObjectCount(), Position);
        int Count = Point.getObjectCount();
        int Top = Count < OBJECTS_PER_POINT - 1 ? Count : OBJECTS_PER_POINT - 1;
        if (Count == OBJECTS_PER_POINT)
            ReportRemovedCreature(Point.m_Objects[OBJECTS_PER_POINT - 1], true);
        for (i = Top; i > Position; --i)
            Point.m_Objects[i] = Point.m_Objects[i - 1];
        Point.m_Objects[Position] = Object;
        if (Count < OBJECTS_PER_POINT)
            Point.m_ObjectCount = Count + 1;
        UpdatePointOrder(Point);
    }
    CATCH_WRAP2(Position, i);
}
} // namespace

void GetFirstObject(int rx, int ry, int rz, TObject& Object)
{
    try
    {
        CHECK_FIELD_COORDINATE(rx, In(rx,0,MAPSIZE_X-1));
        CHECK_FIELD_COORDINATE(ry, In(ry,0,MAPSIZE_Y-1));
        CHECK_FIELD_COORDINATE(rz, In(rz,0,MAPSIZE_Z-1));
        int Index = GetMapPointCell(rx, ry, rz);
        TMapPoint& Point = MapPointPool.at(Index);
        ObjectIteratorField = Index;
        ObjectIteratorCount = 0;
        if (Point.getObjectCount() > 0)
            Object = Point.getObject(Point.getOrder(0));
        else
            Object = EmptyObject();
    }
    CATCH_WRAP();
}

void GetNextObject(TObject& Object)
{
    try
    {
        TMapPoint& Point = MapPointPool.at(ObjectIteratorField);
        ++ObjectIteratorCount;
        if (ObjectIteratorCount < Point.getObjectCount())
            Object = Point.getObject(Point.getOrder(ObjectIteratorCount));
        else
            Object = EmptyObject();
    }
    CATCH_WRAP();
}

void GetObject(int rx, int ry, int rz, int Position, TObject& Object)
{
    try
    {
        ASSERT1(In(Position,0,OBJECTS_PER_POINT-1), Position);
        TMapPoint& Point = CheckedPoint(rx, ry, rz);
        if (Position < Point.getObjectCount())
            Object = Point.getObject(Position);
        else
            Object = EmptyObject();
    }
    CATCH_WRAP1(Position);
}

namespace
{
// The four choices share their frame: the checked point, the empty point, the result.
using TChoiceRule = int (*)(TMapPoint& Point, int Count);

void ChooseObject(int rx, int ry, int rz, TObject& Object, int& Chosen, TChoiceRule Rule)
{
    int Position = 0;
    try
    {
        TMapPoint& Point = CheckedPoint(rx, ry, rz);
        int Count = Point.getObjectCount();
        if (Count > 0)
        {
            Position = Rule(Point, Count);
            Object = Point.m_Objects[Position];
        }
        else
            Object = EmptyObject();
        Chosen = Position;
    }
    CATCH_WRAP1(Position);
}

int MoveRule(TMapPoint& Point, int Count)
{
    int P = 0;
    while (P < Count - 1 && (IsClassObject(Point.m_Objects[P]) || Point.m_Objects[P] == CREATURE))
        ++P;
    if (P > 0 && GetObjectFlag(Point.m_Objects[P], UNMOVABLE))
        --P;
    return P;
}

int LookRule(TMapPoint& Point, int Count)
{
    int P = -1;
    for (int i = 0; i < Count; ++i)
    {
        const TObject& Candidate = Point.m_Objects[i];
        if (P == -1 || !GetObjectFlag(Candidate, LOOKTHROUGH))
        {
            P = i;
            if (!IsClassObject(Candidate))
                break;
        }
    }
    return P == -1 ? 0 : P;
}

// The upward walk of both use choices; the top object is never tested for USEFIRST.
int UseWalk(TMapPoint& Point, int Count, bool CreaturesPass, bool& UseFirst)
{
    int P = 0;
    UseFirst = false;
    while (P < Count - 1)
    {
        const TObject& Candidate = Point.m_Objects[P];
        if (GetObjectFlag(Candidate, USEFIRST))
        {
            UseFirst = true;
            return P;
        }
        if (IsClassObject(Candidate) || (CreaturesPass && Candidate == CREATURE))
            ++P;
        else
            break;
    }
    return P;
}

int UseRule(TMapPoint& Point, int Count)
{
    bool UseFirst = false;
    int P = UseWalk(Point, Count, true, UseFirst);
    if (UseFirst)
        return P;
    while (P >= 1 && (Point.m_Objects[P] == CREATURE || GetObjectFlag(Point.m_Objects[P], LIQUIDPOOL)))
        --P;
    return P;
}

int UseTargetRule(TMapPoint& Point, int Count)
{
    bool UseFirst = false;
    int P = UseWalk(Point, Count, false, UseFirst);
    if (!UseFirst && P > 0 && GetObjectFlag(Point.m_Objects[P], LIQUIDPOOL))
        --P;
    return P;
}
} // namespace

void GetMoveObject(int rx, int ry, int rz, TObject& Object, int& Position)
{
    ChooseObject(rx, ry, rz, Object, Position, MoveRule);
}

void GetLookObject(int rx, int ry, int rz, TObject& Object, int& Position)
{
    ChooseObject(rx, ry, rz, Object, Position, LookRule);
}

void GetUseObject(int rx, int ry, int rz, TObject& Object, int& Position)
{
    ChooseObject(rx, ry, rz, Object, Position, UseRule);
}

// Creatures stop this walk: a creature above the stacking classes is the target.
void GetUseTargetObject(int rx, int ry, int rz, TObject& Object, int& Position)
{
    ChooseObject(rx, ry, rz, Object, Position, UseTargetRule);
}

void InsertObject(int rx, int ry, int rz, int Position, const TObject& Object)
{
    try
    {
        ASSERT1(In(Position,0,OBJECTS_PER_POINT-1), Position);
        TMapPoint& Point = CheckedPoint(rx, ry, rz);
        // A bad type must fail before the stack moves.
        CheckObjectType(Object);
        InsertIntoPoint(Point, Position, Object);
    }
    CATCH_WRAP1(Position);
}

void AddObject(int rx, int ry, int rz, const TObject& Object)
{
    try
    {
        TMapPoint& Point = CheckedPoint(rx, ry, rz);
        CheckObjectType(Object);
        static const int Classes[4] = {BANK, STACKPRIORITY1, STACKPRIORITY2, STACKPRIORITY3};
        int Count = Point.getObjectCount();
        int P = 0;
        // The same search over flag words: the lowest class in which the two
        // objects differ decides. An unknown type on the point sends the
        // search to the checked loop below, from the start.
        bool Found = false;
        unsigned NewFlags = 0;
        if (Count <= OBJECTS_PER_POINT && GetStackFlags(Object, NewFlags))
        {
            unsigned OldFlags = 0;
            Found = true;
            for (; P < Count; ++P)
            {
                if (!GetStackFlags(Point.m_Objects[P], OldFlags)) [[unlikely]]
                {
                    Found = false;
                    P = 0;
                    break;
                }
                unsigned Differ = (NewFlags ^ OldFlags) & CLASS_FLAGS;
                unsigned Lowest = Differ & (~Differ + 1);
                bool Above = Differ != 0 ? (OldFlags & Lowest) != 0 : OldFlags == CREATURE_BIT;
                if (!Above)
                    break;
            }
        }
        while (!Found && P < Count)
        {
            const TObject& Current = Point.m_Objects[P];
            int Decision = 0; // 1: the new object goes here, -1: it goes above Current
            for (int Flag : Classes)
            {
                bool New = GetObjectFlag(Object, Flag);
                bool Old = GetObjectFlag(Current, Flag);
                if (New && !Old)
                {
                    Decision = 1;
                    break;
                }
                if (Old && !New)
                {
                    Decision = -1;
                    break;
                }
            }
            if (Decision == 0)
                Decision = Current == CREATURE ? -1 : 1;
            if (Decision == 1)
                break;
            ++P;
        }
        if (P >= OBJECTS_PER_POINT)
        {
            ReportRemovedCreature(Object, true);
            return;
        }
        InsertIntoPoint(Point, P, Object);
    }
    CATCH_WRAP();
}

void AppendObject(int rx, int ry, int rz, const TObject& Object)
{
    try
    {
        TMapPoint& Point = CheckedPoint(rx, ry, rz);
        int Count = Point.getObjectCount();
        if (Count >= OBJECTS_PER_POINT)
        {
            std::string Reason = "ObjectCount: " + std::to_string(Count) + " rx: " + std::to_string(rx) +
                                 " ry: " + std::to_string(ry) + " rz: " + std::to_string(rz);
            throw TMyException(__FILE__, __LINE__, "too many objects on map point", "", 0, "", 0,
                               Reason.c_str());
        }
        CheckObjectType(Object);
        // The usual case, the full map and rows filling fields bottom-up:
        // nothing moves, and the new order is known before the point changes.
        // Should it need the checked path, the insertion runs as a whole.
        TPointOrder Order;
        if (ComputePointOrder(Point, &Object, Order)) [[likely]]
        {
            Point.m_Objects[Count] = Object;
            Point.m_ObjectCount = Count + 1;
            ApplyPointOrder(Point, Order);
            return;
        }
        InsertIntoPoint(Point, Count, Object);
    }
    CATCH_WRAP();
}

void StoreFieldObjects(int rx, int ry, int rz, const TObject* Objects, int Count)
{
    try
    {
        if (Count <= 0)
            return;
        TMapPoint& Point = CheckedPoint(rx, ry, rz);
        // An empty field takes the whole stack at once, ordered once; any
        // other case is the same as appending one by one, failures included.
        TPointOrder Order;
        if (Point.m_ObjectCount == 0 && ComputeStackOrder(Objects, Count, nullptr, Order)) [[likely]]
        {
            std::copy(Objects, Objects + Count, Point.m_Objects);
            Point.m_ObjectCount = Count;
            ApplyPointOrder(Point, Order);
            return;
        }
        for (int i = 0; i < Count; ++i)
            AppendObject(rx, ry, rz, Objects[i]);
    }
    CATCH_WRAP1(Count);
}

void DeleteObject(int rx, int ry, int rz, int Position)
{
    try
    {
        TMapPoint& Point = CheckedPoint(rx, ry, rz);
        ASSERT1(In(Position,0,Point.getObjectCount()-1), Position);
        int Count = Point.getObjectCount();
        for (int i = Position; i < Count - 1; ++i)
            Point.m_Objects[i] = Point.m_Objects[i + 1];
        Point.m_ObjectCount = Count - 1;
        UpdatePointOrder(Point);
    }
    CATCH_WRAP1(Position);
}

void ChangeObject(int rx, int ry, int rz, int Position, const TObject& Object)
{
    try
    {
        TMapPoint& Point = CheckedPoint(rx, ry, rz);
        ASSERT1(In(Position,0,Point.getObjectCount()-1), Position);
        CheckObjectType(Object);
        Point.m_Objects[Position] = Object;
        UpdatePointOrder(Point);
    }
    CATCH_WRAP1(Position);
}
