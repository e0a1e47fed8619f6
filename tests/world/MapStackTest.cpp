/*
 * Tests how objects stack on one map field and how the coordinate helpers follow the player
 * position. AddObject chooses a position from the type's stacking classes, while InsertObject,
 * AppendObject, ChangeObject and DeleteObject work at a given position; each change also rebuilds
 * the field's drawing order and the hook side of hanging objects. Stack reads a field in stack
 * order and Drawing walks it through the GetFirstObject/GetNextObject iterator, so both views are
 * checked. TModelStack restates the stacking, ordering and hook rules in plain code, and a seeded
 * random run compares the map against it after every step. Most tests work on field (4, 7, 2).
 */
#include "WorldTypesFixture.h"

#include "world/Effects.h"
#include "world/Light.h"
#include "world/Map.h"
#include "world/MapScroll.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{
TObject Item(int Type)
{
    return MakeObject(Type);
}

TObject Creature(uint32_t CreatureID)
{
    return MakeObject(CREATURE, static_cast<int32_t>(CreatureID));
}

// Objects by type (creatures by id) in stack order.
std::vector<int> Stack(int rx, int ry, int rz)
{
    std::vector<int> Result;
    for (int Position = 0; Position < OBJECTS_PER_POINT; ++Position)
    {
        TObject Object;
        GetObject(rx, ry, rz, Position, Object);
        if (Object == 0)
            break;
        // Creatures are listed by id rather than type so tests can tell A from B.
        Result.push_back(Object == CREATURE ? Object.Data : Object.Type);
    }
    return Result;
}

// The same in drawing order, through the one object iterator.
std::vector<int> Drawing(int rx, int ry, int rz)
{
    std::vector<int> Result;
    TObject Object;
    GetFirstObject(rx, ry, rz, Object);
    while (Object != 0)
    {
        Result.push_back(Object == CREATURE ? Object.Data : Object.Type);
        GetNextObject(Object);
    }
    return Result;
}

const int A = 0x40000001;
const int B = 0x40000002;
} // namespace

class MapStacks : public SmallTypes
{
protected:
    void SetUp() override
    {
        SmallTypes::SetUp();
        InitMap();
        CreatureRemovedCallback = RecordReportedCreature;
        ReportedCreatures.clear();
    }
    // Objects are appended in the given order with no stacking rule applied, so a test can build
    // an exact stack.
    void fill(std::initializer_list<TObject> Objects)
    {
        for (const TObject& Object : Objects)
            AppendObject(4, 7, 2, Object);
    }
};

TEST_F(MapStacks, InitMapEmptiesTheMapInItsIdentityLayout)
{
    AppendObject(1, 1, 1, Item(GRASS));
    PlayerX = 5;
    InitMap();
    // 291 = 3 + 2·18 + 1·18·14: after InitMap each field uses the cell of its row-major index in
    // an 18 by 14 window.
    EXPECT_EQ(static_cast<int>(GetMapPointCell(3, 2, 1)), 291);
    EXPECT_EQ(&GetMapPoint(3, 2, 1), &MapPointPool.at(291));
    EXPECT_TRUE(Stack(1, 1, 1).empty());
    // InitMap also resets the player position.
    EXPECT_EQ(PlayerX, 0);
    TObject Object;
    GetFirstObject(17, 13, 7, Object);
    EXPECT_TRUE(Object == 0);
    // An iterator started before InitMap is refused by GetNextObject afterwards.
    InitMap();
    EXPECT_NE(ThrownText([&] { GetNextObject(Object); }), "<no exception>");
}

TEST_F(MapStacks, CellsAndPointRecordsRefuseBadValues)
{
    // -1 and 2016 lie outside MapPoint_Low..MapPoint_High; the value GetMapPointCell returns
    // checks each assignment and keeps its old value, which stays 0 for field (0, 0, 0).
    EXPECT_NE(ThrownText([] { GetMapPointCell(0, 0, 0) = 2016; }).find("NewValue <= MapPoint_High"),
              std::string::npos);
    EXPECT_NE(ThrownText([] { GetMapPointCell(0, 0, 0) = -1; }).find("NewValue >= MapPoint_Low"),
              std::string::npos);
    EXPECT_EQ(static_cast<int>(GetMapPointCell(0, 0, 0)), 0);
    EXPECT_NE(ThrownText([] { GetMapPoint(18, 0, 0); }).find("index out of range"), std::string::npos);

    TMapPoint& Point = GetMapPoint(0, 0, 0);
    // Effect numbers from -1, meaning none, up to 199 are accepted; 200 and -2 throw and leave the
    // last good value.
    Point.setEffectNumber(199);
    Point.setEffectNumber(-1);
    EXPECT_NE(ThrownText([&] { Point.setEffectNumber(200); }).find("(EffectNumber = 200)"),
              std::string::npos);
    EXPECT_NE(ThrownText([&] { Point.setEffectNumber(-2); }).find("(EffectNumber = -2)"), std::string::npos);
    EXPECT_EQ(Point.getEffectNumber(), -1);
}

TEST_F(MapStacks, CoordinatesFollowThePlayer)
{
    struct Case
    {
        int PlayerZ;
        int Floor;
    };
    // Above ground the floor index is 7 - PlayerZ, so 3 gives 4; any PlayerZ from 8 upward gives
    // 2.
    for (Case c : {Case{0, 7}, Case{7, 0}, Case{8, 2}, Case{15, 2}, Case{3, 4}})
    {
        PlayerZ = c.PlayerZ;
        EXPECT_EQ(GetPlayerFloorIndex(), c.Floor) << c.PlayerZ;
    }
    PlayerX = 100, PlayerY = 100, PlayerZ = 7;
    int x = 0, y = 0, z = 1;
    // At PlayerZ 7 index z is absolute z 7 - z, and x and y move by the floor's distance from the
    // player: (0, 0, 1) gives x = 100 - 8 + 0 + 1 = 93 and y = 100 - 6 + 0 + 1 = 95.
    RelativeToAbsolute(x, y, z);
    EXPECT_EQ((std::vector<int>{x, y, z}), (std::vector<int>{93, 95, 6}));
    x = 17, y = 13, z = 0;
    RelativeToAbsolute(x, y, z);
    EXPECT_EQ((std::vector<int>{x, y, z}), (std::vector<int>{109, 107, 7}));
    PlayerZ = 9;
    x = 8, y = 6, z = 0;
    // Below ground index 0 is two floors under the player (9 + 2 = 11), so the shift turns
    // negative: x = 100 - 8 + 8 - 2 = 98.
    RelativeToAbsolute(x, y, z);
    EXPECT_EQ((std::vector<int>{x, y, z}), (std::vector<int>{98, 98, 11}));
    x = 8, y = 6, z = 7;
    RelativeToAbsolute(x, y, z);
    // Index 7 is absolute z 4, five floors above the player, so x = 100 - 8 + 8 + 5 = 105 and y =
    // 100 - 6 + 6 + 5 = 105.
    EXPECT_EQ((std::vector<int>{x, y, z}), (std::vector<int>{105, 105, 4}));

    // The round trip runs at both ends of the surface and underground ranges of PlayerZ, where the
    // index mapping changes.
    for (int pz : {0, 7, 8, 15})
    {
        PlayerZ = pz;
        for (int rz = 0; rz < MAPSIZE_Z; ++rz)
            for (int ry = 0; ry < MAPSIZE_Y; ++ry)
                for (int rx = 0; rx < MAPSIZE_X; ++rx)
                {
                    int ax = rx, ay = ry, az = rz;
                    RelativeToAbsolute(ax, ay, az);
                    AbsoluteToRelative(ax, ay, az);
                    ASSERT_EQ((std::vector<int>{ax, ay, az}), (std::vector<int>{rx, ry, rz}));
                }
    }

    struct Area
    {
        int X, Y, Z;
        bool Inside;
    };
    // Each failing case lies one step past an inside case in x or y, and the last lies between the
    // inside x and y values yet on floor 10.
    for (Area a : {Area{31968, 32252, 4, true}, Area{32103, 32300, 9, true}, Area{31967, 32252, 4, false},
                   Area{32103, 32301, 9, false}, Area{32000, 32260, 10, false}})
    {
        PlayerX = a.X, PlayerY = a.Y, PlayerZ = a.Z;
        EXPECT_EQ(IsPlayerInFixedArea(), a.Inside) << a.X << " " << a.Y << " " << a.Z;
    }
}

TEST_F(MapStacks, AddObjectKeepsStackingOrderAndDrawingOrder)
{
    // Ground, creature A and an apple: B goes above A, a sword below the apple.
    fill({Item(GRASS), Creature(A), Item(APPLE_LOWER)});
    // A creature passes the creatures already there and stops at the first plain item.
    AddObject(4, 7, 2, Creature(B));
    EXPECT_EQ(Stack(4, 7, 2), (std::vector<int>{GRASS, A, B, APPLE_LOWER}));
    // An item without a stacking class stops at the first item of equal class, so it lands above
    // the creatures.
    AddObject(4, 7, 2, Item(SWORD));
    EXPECT_EQ(Stack(4, 7, 2), (std::vector<int>{GRASS, A, B, SWORD, APPLE_LOWER}));
    // Grass forms the bottom run; the rest is drawn from the top down, apple first and A last.
    EXPECT_EQ(Drawing(4, 7, 2), (std::vector<int>{GRASS, APPLE_LOWER, SWORD, B, A}));

    // Every class finds its place; a new ground goes below the old one.
    InitMap();
    fill({Item(GRASS), Item(WALL_HOOK1), Item(DOOR_FRAME)});
    AddObject(4, 7, 2, Item(GRASS_BORDER));
    EXPECT_EQ(Stack(4, 7, 2), (std::vector<int>{GRASS, GRASS_BORDER, WALL_HOOK1, DOOR_FRAME}));
    EXPECT_EQ(Drawing(4, 7, 2), (std::vector<int>{GRASS, GRASS_BORDER, WALL_HOOK1, DOOR_FRAME}));
    // Among objects of the same class the new one goes lowest, so the stone floor ends up under
    // the grass.
    AddObject(4, 7, 2, Item(STONE_FLOOR));
    EXPECT_EQ(Stack(4, 7, 2)[0], STONE_FLOOR);
    AddObject(4, 7, 2, Creature(A));
    AddObject(4, 7, 2, Item(SWORD));
    AddObject(4, 7, 2, Creature(B));
    EXPECT_EQ(Stack(4, 7, 2),
              (std::vector<int>{STONE_FLOOR, GRASS, GRASS_BORDER, WALL_HOOK1, DOOR_FRAME, A, B, SWORD}));
    // The bottom run of the first three classes, then everything else from the top down.
    EXPECT_EQ(Drawing(4, 7, 2),
              (std::vector<int>{STONE_FLOOR, GRASS, GRASS_BORDER, WALL_HOOK1, SWORD, B, A, DOOR_FRAME}));
}

TEST_F(MapStacks, FullPointsDropTheTopOrTheNewObject)
{
    for (int i = 0; i < 8; ++i)
        AppendObject(4, 7, 2, Item(GRASS_BORDER));
    AppendObject(4, 7, 2, Creature(A));
    AppendObject(4, 7, 2, Creature(B));
    // The field is now full, holding OBJECTS_PER_POINT objects, the 10 the error text below also
    // names.
    EXPECT_EQ(GetMapPoint(4, 7, 2).getObjectCount(), 10);

    // Above all ten: not stored, reported once; a player's id is not reported.
    AddObject(4, 7, 2, Creature(0x40000003));
    AddObject(4, 7, 2, Creature(17));
    EXPECT_EQ(ReportedCreatures, (std::vector<uint32_t>{0x40000003u}));

    // Inserting at the bottom pushes creature B off the top.
    ReportedCreatures.clear();
    // Inserting keeps the count at ten by dropping the top object, and reports it because it is a
    // creature.
    InsertObject(4, 7, 2, 0, Item(GRASS));
    EXPECT_EQ(ReportedCreatures, (std::vector<uint32_t>{static_cast<uint32_t>(B)}));
    EXPECT_EQ(GetMapPoint(4, 7, 2).getObjectCount(), 10);
    EXPECT_EQ(Stack(4, 7, 2)[0], GRASS);
    EXPECT_EQ(Stack(4, 7, 2)[9], A);

    std::vector<int> Before = Stack(4, 7, 2);
    // AppendObject drops nothing: on a full field it throws with the count and field, leaving the
    // stack unchanged.
    std::string Text = ThrownText([] { AppendObject(4, 7, 2, Item(SWORD)); });
    EXPECT_NE(Text.find("too many objects on map point"), std::string::npos);
    EXPECT_NE(Text.find("ObjectCount: 10 rx: 4 ry: 7 rz: 2"), std::string::npos);
    EXPECT_EQ(Stack(4, 7, 2), Before);
}

TEST_F(MapStacks, BadTypesAndPositionsLeaveTheStackAlone)
{
    fill({Item(GRASS), Item(SWORD)});
    std::vector<int> Before = Stack(4, 7, 2);
    std::vector<int> DrawingBefore = Drawing(4, 7, 2);
    // Each action breaks one precondition: an invalid type, a position past the stack or below
    // zero, or a coordinate off the map; none may alter the stack or its drawing order.
    const std::function<void()> Bad[] = {
        [] { AddObject(4, 7, 2, Item(0)); },
        [] { AddObject(4, 7, 2, Item(9999)); },
        [] { InsertObject(4, 7, 2, 0, Item(98)); },
        [] { InsertObject(4, 7, 2, 3, Item(SWORD)); },
        [] { InsertObject(4, 7, 2, 10, Item(SWORD)); },
        [] { AppendObject(4, 7, 2, Item(-4)); },
        [] { ChangeObject(4, 7, 2, 1, Item(5000)); },
        [] { ChangeObject(4, 7, 2, 2, Item(SWORD)); },
        [] { DeleteObject(4, 7, 2, 2); },
        [] { DeleteObject(4, 7, 2, -1); },
        [] { AddObject(18, 7, 2, Item(SWORD)); },
        [] { AddObject(4, -1, 2, Item(SWORD)); },
    };
    for (const auto& Action : Bad)
    {
        EXPECT_NE(ThrownText(Action), "<no exception>");
        EXPECT_EQ(Stack(4, 7, 2), Before);
        EXPECT_EQ(Drawing(4, 7, 2), DrawingBefore);
    }
    EXPECT_NE(ThrownText([] { AddObject(18, 0, 0, Item(SWORD)); }).find("In(rx,0,MAPSIZE_X-1) [bug0000013]"),
              std::string::npos);
    TObject Object;
    // An empty position inside the field's range reads as an empty object; only positions beyond
    // OBJECTS_PER_POINT - 1 throw.
    GetObject(4, 7, 2, 5, Object);
    EXPECT_TRUE(Object == 0);
    EXPECT_NE(ThrownText([&] { GetObject(4, 7, 2, 10, Object); }).find("In(Position,0,OBJECTS_PER_POINT-1)"),
              std::string::npos);
}

TEST_F(MapStacks, DeleteChangeAndHookSide)
{
    fill({Item(WALL_HOOK2), Item(PICTURE)});
    TObject Picture;
    GetObject(4, 7, 2, 1, Picture);
    // Appending the picture set its hook side from the hook below it.
    EXPECT_EQ(Picture.HookSide, HANGHOOK2);
    DeleteObject(4, 7, 2, 0);
    GetObject(4, 7, 2, 0, Picture);
    // With no hook left the picture keeps the side it had.
    EXPECT_EQ(Picture.HookSide, HANGHOOK2);
    // AddObject puts the new hook below the picture, which now takes HANGHOOK1 from it.
    AddObject(4, 7, 2, Item(WALL_HOOK1));
    GetObject(4, 7, 2, 1, Picture);
    EXPECT_EQ(Picture.HookSide, HANGHOOK1);

    // A changed object keeps its place even in another class; deletion reports no creature.
    ChangeObject(4, 7, 2, 1, Creature(A));
    EXPECT_EQ(Stack(4, 7, 2), (std::vector<int>{WALL_HOOK1, A}));
    DeleteObject(4, 7, 2, 1);
    EXPECT_TRUE(ReportedCreatures.empty());
    EXPECT_EQ(Stack(4, 7, 2), (std::vector<int>{WALL_HOOK1}));
}

TEST_F(MapStacks, ChoiceOperations)
{
    using Choice = void (*)(int, int, int, TObject&, int&);
    struct Case
    {
        const char* What;
        Choice Operation;
        std::vector<TObject> Objects;
        int Position;
    };
    // Each row gives a stack and the position the operation must choose; for example GetUseObject
    // picks the ground under a splash even with a creature between them.
    const Case Cases[] = {
        {"move creature", GetMoveObject, {Item(GRASS), Creature(A)}, 1},
        {"move unmovable", GetMoveObject, {Item(GRASS), Item(WALL_HOOK1), Item(STATUE)}, 1},
        {"move ground", GetMoveObject, {Item(GRASS)}, 0},
        {"look through", GetLookObject, {Item(GRASS), Item(DUST), Item(APPLE_LOWER)}, 2},
        {"look ground", GetLookObject, {Item(GRASS), Item(DUST)}, 0},
        {"look bottom", GetLookObject, {Item(DUST)}, 0},
        {"look class", GetLookObject, {Item(GRASS), Item(WALL_HOOK1)}, 1},
        {"use splash", GetUseObject, {Item(GRASS), Creature(A), Item(SPLASH)}, 0},
        {"use first", GetUseObject, {Item(GRASS), Item(LADDER), Item(APPLE_LOWER)}, 1},
        {"use top", GetUseObject, {Item(GRASS), Item(APPLE_LOWER)}, 1},
        {"target creature", GetUseTargetObject, {Item(GRASS), Creature(A), Item(APPLE_LOWER)}, 1},
        {"target splash", GetUseTargetObject, {Item(GRASS), Item(SPLASH), Item(APPLE_LOWER)}, 0},
        {"target first", GetUseTargetObject, {Item(GRASS), Item(LADDER), Item(APPLE_LOWER)}, 1},
        {"empty", GetUseTargetObject, {}, 0},
    };
    for (const Case& c : Cases)
    {
        InitMap();
        for (const TObject& Object : c.Objects)
            AppendObject(4, 7, 2, Object);
        TObject Result;
        // Position starts at -7 so a case that never writes it fails; the empty stack case must
        // still report 0.
        int Position = -7;
        c.Operation(4, 7, 2, Result, Position);
        EXPECT_EQ(Position, c.Position) << c.What;
        if (c.Objects.empty())
            EXPECT_TRUE(Result == 0) << c.What;
        else
            EXPECT_EQ(Result.Type, c.Objects[static_cast<size_t>(c.Position)].Type) << c.What;
    }
}

namespace
{
// The stack rules written out plainly, one flag query at a time, to hold the
// map's own stacks against.
struct TModelStack
{
    // Objects in stack order, index 0 at the bottom.
    std::vector<TObject> Objects;

    static bool Flag(const TObject& Object, int Flag) { return GetTypeFlag(Object.Type, Flag); }

    // Non-creature objects with BANK, STACKPRIORITY1 or STACKPRIORITY2 at the bottom come first,
    // then the remaining indices from the top down; five objects with a run of one give 0, 4, 3,
    // 2, 1. The loop stops once every index is listed, so it never reaches back into the run.
    std::vector<int> order() const
    {
        std::vector<int> Order;
        int Count = static_cast<int>(Objects.size());
        int i = 0;
        auto InRun = [](const TObject& Object)
        {
            return Object.Type != CREATURE &&
                   (Flag(Object, BANK) || Flag(Object, STACKPRIORITY1) || Flag(Object, STACKPRIORITY2));
        };
        while (i < Count && InRun(Objects[i]))
            Order.push_back(i++);
        for (int j = Count - 1; static_cast<int>(Order.size()) < Count; --j)
            Order.push_back(j);
        return Order;
    }

    // Only the first non-creature hanging object and the first hook count; the hanging object
    // takes HANGHOOK1 if that hook has it, else HANGHOOK2. Without both, nothing changes and an
    // object keeps any side it had.
    void update()
    {
        int Hanging = -1, Hook = -1;
        for (int i = 0; i < static_cast<int>(Objects.size()); ++i)
        {
            if (Objects[i].Type == CREATURE)
                continue;
            if (Hanging < 0 && Flag(Objects[i], HANG))
                Hanging = i;
            if (Hook < 0 && (Flag(Objects[i], HANGHOOK1) || Flag(Objects[i], HANGHOOK2)))
                Hook = i;
        }
        if (Hanging >= 0 && Hook >= 0)
            Objects[Hanging].HookSide = Flag(Objects[Hook], HANGHOOK1) ? HANGHOOK1 : HANGHOOK2;
    }

    // On a full stack the top object is dropped before inserting, as InsertObject does on the map.
    void insert(int Position, const TObject& Object)
    {
        if (Objects.size() == OBJECTS_PER_POINT)
            Objects.pop_back();
        Objects.insert(Objects.begin() + Position, Object);
        update();
    }

    // Scans from the bottom and stops before the first object that belongs above the new one. The
    // first of the four classes in which the two differ decides: the new object goes below when it
    // has the class and the current one does not. With no difference it goes below a non-creature
    // but above creatures. A result of OBJECTS_PER_POINT means the object does not fit.
    int addPosition(const TObject& Object) const
    {
        int P = 0;
        for (; P < static_cast<int>(Objects.size()); ++P)
        {
            const TObject& Current = Objects[P];
            int Decision = 0;
            for (int Class : {BANK, STACKPRIORITY1, STACKPRIORITY2, STACKPRIORITY3})
            {
                bool New = Flag(Object, Class), Old = Flag(Current, Class);
                if (New != Old)
                {
                    Decision = New ? 1 : -1;
                    break;
                }
            }
            if (Decision == 0)
                Decision = Current.Type == CREATURE ? -1 : 1;
            if (Decision == 1)
                break;
        }
        return P;
    }
};
} // namespace

// Random changes to one field, held against the plain rules after each step:
// the stack, the drawing order and every hook side.
TEST_F(MapStacks, RandomChangesFollowThePlainRules)
{
    // CREATURE appears twice, doubling the chance of drawing a creature.
    const int Types[] = {GRASS,      STONE_FLOOR, GRASS_BORDER, WALL_HOOK1, WALL_HOOK2, ROOF_WINDOW,
                         DOOR_FRAME, DOOR,        PICTURE,      TAPESTRY,   SWORD,      SPLASH,
                         GOLD_COIN,  TORCH,       CREATURE,     CREATURE};
    // A fixed seed makes the run take the same steps each time with the same standard library, so
    // a failing step number can be reproduced.
    std::mt19937 Random(20261212);
    auto Pick = [&](int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(Random); };
    auto RandomObject = [&]
    {
        int Type = Types[Pick(0, static_cast<int>(std::size(Types)) - 1)];
        // Ids 1 to 5 make several creatures share an id.
        return Type == CREATURE ? Creature(static_cast<uint32_t>(Pick(1, 5))) : Item(Type);
    };

    TModelStack Model;
    for (int Step = 0; Step < 4000; ++Step)
    {
        int Count = static_cast<int>(Model.Objects.size());
        TObject Object = RandomObject();
        // On an empty stack only append, add and insert are drawn, since delete and change need an
        // existing position; draws 4 and 5 both change an object.
        switch (Pick(0, Count == 0 ? 2 : 5))
        {
        case 0:
            // Appending to a full stack must throw, and the model stays as it was.
            if (Count < OBJECTS_PER_POINT)
            {
                AppendObject(4, 7, 2, Object);
                Model.insert(Count, Object);
            }
            else
                EXPECT_NE(ThrownText([&] { AppendObject(4, 7, 2, Object); }), "<no exception>");
            break;
        case 1:
        {
            AddObject(4, 7, 2, Object);
            int P = Model.addPosition(Object);
            // The model stores the object only when it fits, matching the map, which drops an
            // object with no room.
            if (P < OBJECTS_PER_POINT)
                Model.insert(P, Object);
            break;
        }
        case 2:
        {
            // The position may equal the count, meaning on top, but never exceeds
            // OBJECTS_PER_POINT - 1.
            int P = Pick(0, std::min(Count, OBJECTS_PER_POINT - 1));
            InsertObject(4, 7, 2, P, Object);
            Model.insert(P, Object);
            break;
        }
        case 3:
        {
            int P = Pick(0, Count - 1);
            DeleteObject(4, 7, 2, P);
            Model.Objects.erase(Model.Objects.begin() + P);
            Model.update();
            break;
        }
        default:
        {
            int P = Pick(0, Count - 1);
            ChangeObject(4, 7, 2, P, Object);
            Model.Objects[static_cast<size_t>(P)] = Object;
            Model.update();
            break;
        }
        }
        // About one step in 31 clears the map, so stacks both fill up and restart from empty.
        if (Pick(0, 30) == 0)
        {
            ClearMap();
            Model.Objects.clear();
        }

        TMapPoint& Point = GetMapPoint(4, 7, 2);
        ASSERT_EQ(Point.getObjectCount(), static_cast<int>(Model.Objects.size())) << "step " << Step;
        std::vector<int> Order = Model.order();
        for (int i = 0; i < Point.getObjectCount(); ++i)
        {
            const TObject& Mine = Point.getObject(i);
            const TObject& Expected = Model.Objects[static_cast<size_t>(i)];
            ASSERT_EQ(Mine.Type, Expected.Type) << "step " << Step << " position " << i;
            ASSERT_EQ(Mine.Data, Expected.Data) << "step " << Step << " position " << i;
            ASSERT_EQ(Mine.HookSide, Expected.HookSide) << "step " << Step << " position " << i;
            // getOrder(i) is the stack index drawn in the i-th place.
            ASSERT_EQ(Point.getOrder(i), Order[static_cast<size_t>(i)]) << "step " << Step << " entry " << i;
        }
    }
}

// A type the loaded file no longer has, left on a field by a reload, still
// fails the order's flag query, and the object appended before it stays.
TEST_F(MapStacks, UnknownTypeOnAFieldFailsTheOrderAfterTheChange)
{
    // With the full table loaded, Beyond is a valid type that the small table loaded next lacks,
    // so fill appends it without complaint.
    LoadObjectTypes(FullTypeFile().c_str());
    const int Beyond = ObjectProperties->min + ObjectProperties->d - 1;
    fill({Item(GRASS), Item(Beyond)});
    LoadObjectTypes(SmallTypeFile().c_str());
    // AppendObject stores the sword first and then fails when rebuilding the order queries the
    // unknown type's flags; the stack below still holds the sword.
    std::string Text = ThrownText([] { AppendObject(4, 7, 2, Item(SWORD)); });
    EXPECT_NE(Text.find("In(Type,ObjectProperties->low(),ObjectProperties->high())"), std::string::npos)
        << Text;
    EXPECT_NE(Text.find("Counter"), std::string::npos) << Text;
    EXPECT_EQ(Stack(4, 7, 2), (std::vector<int>{GRASS, Beyond, SWORD}));
    // The search of AddObject meets it too, before anything moves.
    Text = ThrownText([] { AddObject(4, 7, 2, Item(SWORD)); });
    EXPECT_NE(Text.find("In(Type,ObjectProperties->low(),ObjectProperties->high())"), std::string::npos)
        << Text;
    EXPECT_EQ(Stack(4, 7, 2), (std::vector<int>{GRASS, Beyond, SWORD}));
    // Clearing removes the unknown type from the field so nothing later meets it.
    ClearMap();
}
