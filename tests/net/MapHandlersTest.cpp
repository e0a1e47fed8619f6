// The map messages through the real dispatcher: each case feeds server bytes
// into the receive buffer and looks at the kept map and the creature table
// afterwards. Hostile messages must end the connection or be dropped as the
// client promises, and never leave a half-read creature behind.
#include "CatalogueSupport.h"
#include "MapMessageBuilder.h"
#include "NetTestSupport.h"

#include "net/MapHandlers.h"
#include "net/ObjectDescriptions.h"
#include "state/Bubbles.h"
#include "tests/world/AutomapTestSupport.h"
#include "world/Creatures.h"
#include "world/Map.h"
#include "world/MapScroll.h"
#include "world/Objects.h"
#include "world/Player.h"
#include "world/Walking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace MapBytes;
using namespace NetTest;

namespace
{
constexpr int STONE = 101;
constexpr int WATER = 102; // three phases

// Grass on the player's floor, the player on its field, a rat two fields east.
TField StandardField(int rx, int ry, int rz, int PlayerFloor)
{
    if (rz != PlayerFloor)
        return {};
    TField Field = {Object(GRASS)};
    if (rx == 8 && ry == 6)
        Field.push_back(NewCreature(HERO, "hero"));
    if (rx == 10 && ry == 6)
        Field.push_back(NewCreature(RAT, "giant rat"));
    return Field;
}

std::vector<int> Types(int rx, int ry, int rz)
{
    std::vector<int> Result;
    TMapPoint& Point = GetMapPoint(rx, ry, rz);
    for (int i = 0; i < Point.getObjectCount(); ++i)
        Result.push_back(Point.getObject(i).Type);
    return Result;
}

int FilledFields(int rz)
{
    int Count = 0;
    for (int rx = 0; rx < MAPSIZE_X; ++rx)
        for (int ry = 0; ry < MAPSIZE_Y; ++ry)
            Count += GetMapPoint(rx, ry, rz).getObjectCount() > 0;
    return Count;
}

class MapHandlers : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LoadBuiltObjectTypes(); }
    static void TearDownTestSuite() { DeleteObjectTypes(); }

    void SetUp() override
    {
        ClearCreatures();
        ClearMap();
        PlayerID = HERO;
        Beat = 50;
        SpeedA = 857.36;
        SpeedB = 261.29;
        SpeedC = -4795.01;
        TakeMessages();
        Connect();
    }

    void TearDown() override
    {
        Disconnect(true);
        SetConnectionState(OFFLINE);
        DropReceivedData();
        TakeMessages();
    }

    // A game connection whose packets the test writes straight into the
    // receive buffer.
    void Connect()
    {
        if (PlayerSocket == nullptr)
            PlayerSocket = new CPlayerSocket();
        SetConnectionState(GAME_RUNNING);
        const uint8_t Key[16] = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3};
        SetSymmetricKey(Key);
        DropReceivedData();
    }

    // Dispatches one packet; true when the connection is still up.
    bool Feed(const std::vector<uint8_t>& Messages)
    {
        if (ConnectionState == OFFLINE)
            Connect();
        NetTest::Dispatch(Messages);
        bool Up = ConnectionState == GAME_RUNNING;
        std::vector<TPosted> Posted = TakeMessages();
        EXPECT_EQ(!Up, HasBox(Posted, "Connection failed"));
        return Up;
    }

    void StandardMap(int z = 7)
    {
        int Floor = z <= 7 ? 7 - z : 2;
        ASSERT_TRUE(Feed(FullMap(
            PX, PY, z, [Floor](int rx, int ry, int rz) { return StandardField(rx, ry, rz, Floor); })));
    }

    // A marker message behind another one proves that the first was read whole.
    // It puts a table on the north-west corner of the player's floor, as the
    // player stands at (x, y, z) when it arrives.
    static std::vector<uint8_t> Marker(int x = PX, int y = PY, int z = 7)
    {
        TBytes t;
        t.u8(106).pos(x - 8, y - 6, z).u8(255).add(Object(TABLE));
        return t.b;
    }
    static bool MarkerArrived()
    {
        std::vector<int> Things = Types(0, 0, GetPlayerFloorIndex());
        return std::find(Things.begin(), Things.end(), TABLE) != Things.end();
    }

    TTemporaryAutomap Automap;
};

TEST_F(MapHandlers, FullMapFillsTheMapAndTheCreatureTable)
{
    TalkboxRedrawFlag = false;
    StandardMap();
    EXPECT_EQ(PX, PlayerX);
    EXPECT_EQ(PY, PlayerY);
    EXPECT_EQ(7, PlayerZ);
    EXPECT_EQ(MAPSIZE_X * MAPSIZE_Y, FilledFields(0));
    EXPECT_EQ((std::vector<int>{GRASS, CREATURE}), Types(10, 6, 0));
    EXPECT_EQ(int(RAT), GetMapPoint(10, 6, 0).getObject(1).Data);

    TCreature* Rat = GetCreature(RAT);
    ASSERT_NE(nullptr, Rat);
    EXPECT_STREQ("Giant Rat", Rat->Name); // not a player: capitalised
    EXPECT_TRUE(Rat->OnMap);
    EXPECT_EQ(PX + 2, Rat->X);
    EXPECT_EQ(PY, Rat->Y);
    EXPECT_EQ(7, Rat->Z);
    EXPECT_STREQ("hero", GetCreature(HERO)->Name); // a player keeps the name as sent
    EXPECT_TRUE(TalkboxRedrawFlag);
    EXPECT_TRUE(AutomapChanged);

    // A second full map elsewhere: creatures not described again leave the map.
    ASSERT_TRUE(Feed(FullMap(
        PX + 100, PY, 7,
        [](int rx, int ry, int rz) {
            return rz == 0 && rx == 8 && ry == 6 ? TField{Object(GRASS), KnownCreature(HERO)} : TField{};
        })));
    EXPECT_FALSE(GetCreature(RAT)->OnMap);
    EXPECT_TRUE(GetCreature(HERO)->OnMap);
    EXPECT_EQ(1, FilledFields(0));
}

TEST_F(MapHandlers, EmptyFieldRunsCrossFloors)
{
    // Eight floors of 252 empty fields in eight words of 256 fields each; the
    // marker behind them must still be read as a message.
    TBytes t;
    t.u8(100).pos(PX, PY, 7);
    for (int i = 0; i < 8; ++i)
        t.u16(0xFFFF);
    ASSERT_TRUE(Feed(Join({t.b, Marker()})));
    EXPECT_TRUE(MarkerArrived());

    // 0xFF03 empties its own field and three more; the fifth field is read. A
    // field that begins with the word 0 is not an error.
    TBytes u;
    u.u8(100).pos(PX, PY, 7).u16(0xFF03).u16(0).add(Object(STONE)).u16(0xFFFF);
    for (int i = 0; i < 7; ++i)
        u.u16(0xFFFF);
    ASSERT_TRUE(Feed(u.b));
    EXPECT_EQ(1, FilledFields(0));
    EXPECT_EQ((std::vector<int>{STONE}), Types(0, 4, 0));
}

TEST_F(MapHandlers, FloorsReadByFullMapsAndFloorChanges)
{
    auto Grass = [](int, int, int) { return TField{Object(GRASS)}; };
    // (z of the full map, floor indices that must be filled)
    const std::pair<int, std::vector<int>> FullMaps[] = {
        {7, {0, 1, 2, 3, 4, 5, 6, 7}}, {8, {0, 1, 2, 3, 4}}, {14, {1, 2, 3, 4}}, {15, {2, 3, 4}}};
    for (const auto& [z, Floors] : FullMaps)
    {
        ASSERT_TRUE(Feed(Join({FullMap(PX, PY, z, Grass), Marker(PX, PY, z)}))) << "z " << z;
        EXPECT_TRUE(MarkerArrived()) << "z " << z;
        for (int rz = 0; rz < MAPSIZE_Z; ++rz)
        {
            bool Expected = std::find(Floors.begin(), Floors.end(), rz) != Floors.end();
            EXPECT_EQ(Expected ? 252 : 0, FilledFields(rz)) << "z " << z << " floor index " << rz;
        }
    }

    struct TFloorCase
    {
        int Type;
        int StartZ;
        std::vector<int> Read; // floor indices the message carries, in order
    };
    const TFloorCase FloorChanges[] = {
        {190, 8, {2, 3, 4, 5, 6, 7}}, // back to the surface: six floors
        {190, 5, {}},                 // above ground all floors are held
        {190, 12, {4}},               // underground: the floor two above
        {191, 7, {2, 1, 0}},          // just below ground
        {191, 12, {0}},               // to 13: floor 15 comes into view
        {191, 13, {}},                // to 14: no floor beyond 15
        {191, 14, {}},
    };
    for (const TFloorCase& Case : FloorChanges)
    {
        ASSERT_TRUE(Feed(FullMap(PX, PY, Case.StartZ, [](int, int, int) { return TField{}; })));
        TBytes t;
        t.u8(Case.Type);
        for (int rz : Case.Read)
            AddArea(t, {rz}, 0, 0, 17, 13, [](int, int, int) { return TField{Object(STONE)}; });
        int NewZ = Case.StartZ + (Case.Type == 190 ? -1 : 1);
        int Shift = Case.Type == 190 ? 1 : -1;
        t.add(Marker(PX + Shift, PY + Shift, NewZ));
        ASSERT_TRUE(Feed(t.b)) << Case.Type << " from " << Case.StartZ;
        EXPECT_EQ(NewZ, PlayerZ);
        EXPECT_EQ(PX + Shift, PlayerX);
        EXPECT_TRUE(MarkerArrived()) << Case.Type << " from " << Case.StartZ;
        for (int rz : Case.Read)
            EXPECT_EQ(252, FilledFields(rz)) << Case.Type << " from " << Case.StartZ << " index " << rz;
    }

    // No floor above 0 or below 15.
    ASSERT_TRUE(Feed(FullMap(PX, PY, 0, [](int, int, int) { return TField{}; })));
    EXPECT_FALSE(Feed({190}));
    ASSERT_TRUE(Feed(FullMap(PX, PY, 15, [](int, int, int) { return TField{}; })));
    EXPECT_FALSE(Feed({191}));
    EXPECT_FALSE(Feed(FullMap(PX, PY, 16, [](int, int, int) { return TField{}; })));
}

TEST_F(MapHandlers, RowsScrollTheMapAndReadTheNewEdge)
{
    StandardMap();
    // The player steps north: the former row 0 becomes row 1, the new row 0
    // comes as one field per column on every floor.
    TBytes t;
    t.u8(101);
    AddArea(t, AreaFloors(7), 0, 0, 17, 0,
            [](int rx, int, int rz) { return rz == 0 ? TField{Object(rx == 3 ? STONE : GRASS)} : TField{}; });
    ASSERT_TRUE(Feed(Join({t.b, Marker(PX, PY - 1, 7)})));
    EXPECT_EQ(PY - 1, PlayerY);
    EXPECT_EQ((std::vector<int>{GRASS, CREATURE}), Types(10, 7, 0));
    EXPECT_EQ((std::vector<int>{STONE}), Types(3, 0, 0));

    // East: the column that comes in is rx 17.
    TBytes e;
    e.u8(102);
    AddArea(e, AreaFloors(7), 17, 0, 17, 13,
            [](int, int, int rz) { return rz == 0 ? TField{Object(STONE)} : TField{}; });
    ASSERT_TRUE(Feed(e.b));
    EXPECT_EQ(PX + 1, PlayerX);
    EXPECT_EQ((std::vector<int>{GRASS, CREATURE}), Types(9, 7, 0));
    EXPECT_EQ((std::vector<int>{STONE}), Types(17, 13, 0));
}

TEST_F(MapHandlers, SingleFieldChanges)
{
    StandardMap();
    auto Create = [](int rx, int ry, int Stack, const std::vector<uint8_t>& Thing)
    {
        TBytes t;
        t.u8(106).pos(PX - 8 + rx, PY - 6 + ry, 7).u8(Stack).add(Thing);
        return t.b;
    };
    // 255 lets the stacking rules choose: a ground goes below everything.
    ASSERT_TRUE(Feed(Create(10, 6, 255, Object(STONE))));
    EXPECT_EQ((std::vector<int>{STONE, GRASS, CREATURE}), Types(10, 6, 0));
    // An explicit position inserts there whatever the thing is.
    ASSERT_TRUE(Feed(Create(10, 6, 0, Object(GOLD, {7}))));
    EXPECT_EQ((std::vector<int>{GOLD, STONE, GRASS, CREATURE}), Types(10, 6, 0));
    EXPECT_EQ(7, GetMapPoint(10, 6, 0).getObject(0).Data);
    // A created animated object starts at its first phase.
    ASSERT_TRUE(Feed(Create(1, 1, 255, Object(WATER, {2}))));
    EXPECT_EQ(1, GetMapPoint(1, 1, 0).getObject(0).Phase);

    // Change the rat into a table, then delete the table.
    TBytes c;
    c.u8(107).pos(PX + 2, PY, 7).u8(3).add(Object(TABLE));
    ASSERT_TRUE(Feed(c.b));
    EXPECT_EQ((std::vector<int>{GOLD, STONE, GRASS, TABLE}), Types(10, 6, 0));
    EXPECT_FALSE(GetCreature(RAT)->OnMap);
    TBytes d;
    d.u8(108).pos(PX + 2, PY, 7).u8(3);
    ASSERT_TRUE(Feed(d.b));
    EXPECT_EQ((std::vector<int>{GOLD, STONE, GRASS}), Types(10, 6, 0));

    // A field replaced whole keeps its effects out of the question: only
    // the things change.
    TBytes f;
    f.u8(105).pos(PX + 2, PY, 7).u16(0).add(Object(STONE)).add(KnownCreature(RAT, 1)).u16(0xFF00);
    ASSERT_TRUE(Feed(Join({f.b, Marker()})));
    EXPECT_EQ((std::vector<int>{STONE, CREATURE}), Types(10, 6, 0));
    EXPECT_TRUE(GetCreature(RAT)->OnMap);
    EXPECT_EQ(1, GetCreature(RAT)->LookDirection);

    // Deleting by id clears only the on-map flag.
    TBytes i;
    i.u8(108).u16(0xFFFF).u32(RAT);
    ASSERT_TRUE(Feed(i.b));
    EXPECT_FALSE(GetCreature(RAT)->OnMap);
    EXPECT_EQ((std::vector<int>{STONE, CREATURE}), Types(10, 6, 0));
}

TEST_F(MapHandlers, ChangeByIdKeepsTheStoredPlace)
{
    StandardMap();
    TCreatureLook Look;
    Look.Health = 40;
    Look.Direction = 3;
    TBytes t;
    t.u8(107).u16(0xFFFF).u32(RAT).add(OutdatedCreature(RAT, Look));
    ASSERT_TRUE(Feed(Join({t.b, Marker()})));
    TCreature* Rat = GetCreature(RAT);
    EXPECT_EQ(40, Rat->Health);
    EXPECT_EQ(3, Rat->LookDirection);
    EXPECT_EQ(PX + 2, Rat->X);
    EXPECT_EQ(PY, Rat->Y);
    EXPECT_TRUE(Rat->OnMap);

    // The id form carries only creatures.
    TBytes o;
    o.u8(107).u16(0xFFFF).u32(RAT).add(Object(TABLE));
    EXPECT_FALSE(Feed(o.b));
}

TEST_F(MapHandlers, HostileMapChangesEndTheConnection)
{
    struct TCase
    {
        const char* Name;
        std::vector<uint8_t> Bytes;
    };
    auto Msg = [](std::function<void(TBytes&)> Fill)
    {
        TBytes t;
        Fill(t);
        return t.b;
    };
    const TCase Cases[] = {
        {"create west of the kept map",
         Msg([](TBytes& t) { t.u8(106).pos(PX - 9, PY, 7).u8(255).add(Object(STONE)); })},
        {"create on a floor above 15",
         Msg([](TBytes& t) { t.u8(106).pos(PX, PY, 16).u8(255).add(Object(STONE)); })},
        {"create below ground while above",
         Msg([](TBytes& t) { t.u8(106).pos(PX, PY, 8).u8(255).add(Object(STONE)); })},
        {"create at a stack position beyond the field",
         Msg([](TBytes& t) { t.u8(106).pos(PX, PY, 7).u8(5).add(Object(STONE)); })},
        {"create an unknown object type",
         Msg([](TBytes& t) { t.u8(106).pos(PX, PY, 7).u8(255).u16(5000).u8(255); })},
        {"create a type below the item table",
         Msg([](TBytes& t) { t.u8(106).pos(PX, PY, 7).u8(255).u16(50).u8(255); })},
        {"change an empty stack position",
         Msg([](TBytes& t) { t.u8(107).pos(PX, PY, 7).u8(4).add(Object(STONE)); })},
        {"delete stack position 9", Msg([](TBytes& t) { t.u8(108).pos(PX, PY, 7).u8(9); })},
        {"delete south of the kept map", Msg([](TBytes& t) { t.u8(108).pos(PX, PY + 8, 7).u8(0); })},
        {"field data outside the kept map",
         Msg([](TBytes& t) { t.u8(105).pos(PX + 10, PY, 7).u16(0xFF00); })},
        {"field with type 0 as second word",
         Msg([](TBytes& t) { t.u8(105).pos(PX + 1, PY, 7).u16(0).u16(0).u16(0xFF00); })},
        {"move to a field outside",
         Msg([](TBytes& t) { t.u8(109).pos(PX + 2, PY, 7).u8(1).pos(PX + 20, PY, 7); })},
        {"move from an empty position",
         Msg([](TBytes& t) { t.u8(109).pos(PX + 3, PY, 7).u8(1).pos(PX + 4, PY, 7); })},
        {"move a ground", Msg([](TBytes& t) { t.u8(109).pos(PX + 2, PY, 7).u8(0).pos(PX + 3, PY, 7); })},
        {"creature cut short", Msg(
                                   [](TBytes& t)
                                   {
                                       std::vector<uint8_t> C = NewCreature(0x40000077, "wolf");
                                       C.resize(C.size() - 3);
                                       t.u8(106).pos(PX, PY, 7).u8(255).add(C);
                                   })},
    };
    for (const TCase& Case : Cases)
    {
        StandardMap();
        std::vector<int> Before = Types(8, 6, 0);
        EXPECT_FALSE(Feed(Case.Bytes)) << Case.Name;
        EXPECT_EQ(OFFLINE, ConnectionState) << Case.Name;
        EXPECT_EQ(nullptr, PlayerSocket) << Case.Name;
        EXPECT_EQ(Before, Types(8, 6, 0)) << Case.Name;
    }
    // The creature that was cut short never reached the table.
    EXPECT_EQ(nullptr, GetCreature(0x40000077));
}

TEST_F(MapHandlers, CreatureValuesAreCheckedBeforeTheyAreStored)
{
    StandardMap();
    // The rat as described by the full map: outfit 2, direction 2, health 100.
    struct TCase
    {
        const char* Name;
        std::function<void(TCreatureLook&)> Change;
        std::function<void(const TCreature&)> Check;
    };
    const TCase Cases[] = {
        {"direction 7 keeps the old one", [](TCreatureLook& L) { L.Direction = 7; },
         [](const TCreature& C) { EXPECT_EQ(2, C.LookDirection); }},
        {"health above 100", [](TCreatureLook& L) { L.Health = 200; },
         [](const TCreature& C) { EXPECT_EQ(100, C.Health); }},
        {"outfit beyond the table keeps the look",
         [](TCreatureLook& L)
         {
             L.Outfit = 5000;
             L.Look = {1, 1, 1, 1, 1};
         },
         [](const TCreature& C)
         {
             EXPECT_EQ(2, C.OutfitType);
             EXPECT_EQ(10, C.OutfitData[0]);
         }},
        {"object look beyond the table keeps the look",
         [](TCreatureLook& L)
         {
             L.Outfit = 0;
             L.Look = {5000};
         },
         [](const TCreature& C) { EXPECT_EQ(2, C.OutfitType); }},
        {"object look",
         [](TCreatureLook& L)
         {
             L.Outfit = 0;
             L.Look = {TABLE};
         },
         [](const TCreature& C)
         {
             EXPECT_EQ(0, C.OutfitType);
             EXPECT_EQ(TABLE, C.OutfitData[0]);
         }},
        {"mount beyond the table", [](TCreatureLook& L) { L.Mount = 4000; },
         [](const TCreature& C) { EXPECT_EQ(0, C.MountOutfitType); }},
        {"mount", [](TCreatureLook& L) { L.Mount = 6; },
         [](const TCreature& C) { EXPECT_EQ(6, C.MountOutfitType); }},
        {"skull, party and speech beyond their ranges",
         [](TCreatureLook& L)
         {
             L.Skull = 7;
             L.Party = 12;
             L.Speech = 6;
         },
         [](const TCreature& C)
         {
             EXPECT_EQ(0, C.PKFlag);
             EXPECT_EQ(0, C.PARTYFlag);
             EXPECT_EQ(0, C.SpeechFlag);
         }},
        {"highest skull, party and speech",
         [](TCreatureLook& L)
         {
             L.Skull = 6;
             L.Party = 11;
             L.Speech = 5;
         },
         [](const TCreature& C)
         {
             EXPECT_EQ(6, C.PKFlag);
             EXPECT_EQ(11, C.PARTYFlag);
             EXPECT_EQ(5, C.SpeechFlag);
         }},
        {"light colour outside the cube gives no light",
         [](TCreatureLook& L)
         {
             L.LightLevel = 7;
             L.LightColor = 230;
         },
         [](const TCreature& C) { EXPECT_EQ(0, C.LightLevel); }},
        {"light",
         [](TCreatureLook& L)
         {
             L.LightLevel = 7;
             L.LightColor = 215;
         },
         [](const TCreature& C)
         {
             EXPECT_EQ(7, C.LightLevel);
             EXPECT_EQ(215, C.LightColor);
         }},
        {"mark 255 is off", [](TCreatureLook& L) { L.Mark = 255; },
         [](const TCreature& C) { EXPECT_FALSE(C.PermanentMark); }},
        {"mark outside the cube is off", [](TCreatureLook& L) { L.Mark = 216; },
         [](const TCreature& C) { EXPECT_FALSE(C.PermanentMark); }},
        {"mark 0 is on", [](TCreatureLook& L) { L.Mark = 0; },
         [](const TCreature& C)
         {
             EXPECT_TRUE(C.PermanentMark);
             EXPECT_EQ(TRGBColor(0, 0, 0), C.PermanentMarkColor);
         }},
    };
    for (const TCase& Case : Cases)
    {
        TCreatureLook Look;
        Case.Change(Look);
        TBytes t;
        t.u8(107).pos(PX + 2, PY, 7).u8(1).add(OutdatedCreature(RAT, Look));
        ASSERT_TRUE(Feed(Join({t.b, Marker()}))) << Case.Name;
        Case.Check(*GetCreature(RAT));
        EXPECT_TRUE(MarkerArrived()) << Case.Name;
        // Back to the look of the full map for the next case.
        TBytes r;
        r.u8(107).pos(PX + 2, PY, 7).u8(1).add(OutdatedCreature(RAT));
        ASSERT_TRUE(Feed(r.b));
        DeleteObject(0, 0, 0, 1);
    }

    // An outfit without four directions keeps the old look.
    TObjectType& Wolf = OutfitProperties->at(2);
    int Directions = Wolf.PatternWidth;
    Wolf.PatternWidth = 1;
    TCreatureLook Look;
    Look.Outfit = 2;
    Look.Look = {1, 2, 3, 4, 0};
    TBytes t;
    t.u8(107).pos(PX + 2, PY, 7).u8(1).add(OutdatedCreature(RAT, Look));
    bool Up = Feed(t.b);
    Wolf.PatternWidth = Directions;
    ASSERT_TRUE(Up);
    EXPECT_EQ(10, GetCreature(RAT)->OutfitData[0]);
}

TEST_F(MapHandlers, CreaturesThatCannotBeKeptAreReadWhole)
{
    StandardMap();
    // Id 0 names no creature: read, nothing stored, the packet stays aligned.
    TBytes z;
    z.u8(106).pos(PX + 1, PY, 7).u8(255).add(NewCreature(0, "nobody"));
    ASSERT_TRUE(Feed(Join({z.b, Marker()})));
    EXPECT_EQ((std::vector<int>{GRASS}), Types(9, 6, 0));
    EXPECT_TRUE(MarkerArrived());

    // An outdated creature without a record consumes exactly its bytes.
    DeleteObject(0, 0, 0, 1);
    TBytes o;
    o.u8(105).pos(PX + 1, PY, 7).u16(0).add(Object(GRASS)).add(OutdatedCreature(0x40000999)).u16(0xFF00);
    ASSERT_TRUE(Feed(Join({o.b, Marker()})));
    EXPECT_EQ(nullptr, GetCreature(0x40000999));
    EXPECT_EQ((std::vector<int>{GRASS, CREATURE}), Types(9, 6, 0));
    EXPECT_TRUE(MarkerArrived());

    // Eleven creatures: ten stay on the field, the eleventh is updated
    // and placed but not stored; an eleventh object is read and dropped.
    TBytes c;
    c.u8(105).pos(PX + 1, PY + 1, 7).u16(0);
    for (uint32_t i = 0; i < 11; ++i)
        c.add(NewCreature(0x40000100 + i, "bat"));
    c.u16(0xFF00);
    ASSERT_TRUE(Feed(c.b));
    EXPECT_EQ(10, GetMapPoint(9, 7, 0).getObjectCount());
    ASSERT_NE(nullptr, GetCreature(0x4000010A));
    EXPECT_EQ(PX + 1, GetCreature(0x4000010A)->X);

    TBytes b;
    b.u8(105).pos(PX + 1, PY + 2, 7).u16(0);
    for (int i = 0; i < 11; ++i)
        b.add(Object(i == 10 ? GOLD : STONE, i == 10 ? std::vector<uint8_t>{9} : std::vector<uint8_t>{}));
    b.u16(0xFF00);
    ASSERT_TRUE(Feed(Join({b.b, Marker()})));
    EXPECT_EQ(10, GetMapPoint(9, 8, 0).getObjectCount());
    EXPECT_EQ(STONE, GetMapPoint(9, 8, 0).getObject(9).Type);
    EXPECT_TRUE(MarkerArrived());

    // Object colours: 215 is white, 255 and the invalid 216..254 are none.
    TBytes k;
    k.u8(105)
        .pos(PX + 1, PY + 3, 7)
        .u16(0)
        .add(Object(STONE, {}, 215))
        .add(Object(TABLE, {}, 240))
        .u16(0xFF00);
    ASSERT_TRUE(Feed(k.b));
    EXPECT_TRUE(GetMapPoint(9, 9, 0).getObject(0).Marked);
    EXPECT_EQ(TRGBColor(255, 255, 255), GetMapPoint(9, 9, 0).getObject(0).MarkColor);
    EXPECT_FALSE(GetMapPoint(9, 9, 0).getObject(1).Marked);
}

TEST_F(MapHandlers, CreatureMoves)
{
    StandardMap();
    auto Move = [](int x, int y, int Stack, int dx, int dy, int dz = 0)
    {
        TBytes t;
        t.u8(109).pos(x, y, 7).u8(Stack).pos(x + dx, y + dy, 7 + dz);
        return t.b;
    };
    // A diagonal step faces east and starts the walk.
    ASSERT_TRUE(Feed(Move(PX + 2, PY, 1, 1, -1)));
    TCreature* Rat = GetCreature(RAT);
    EXPECT_EQ(DIRECTION_EAST, Rat->LookDirection);
    EXPECT_TRUE(Rat->Walking);
    EXPECT_EQ(PX + 3, Rat->X);
    EXPECT_EQ(PY - 1, Rat->Y);
    EXPECT_EQ((std::vector<int>{GRASS}), Types(10, 6, 0));
    EXPECT_EQ((std::vector<int>{GRASS, CREATURE}), Types(11, 5, 0));

    // A jump three fields south faces south and ends the walk.
    ASSERT_TRUE(Feed(Move(PX + 3, PY - 1, 1, 0, 3)));
    EXPECT_EQ(DIRECTION_SOUTH, Rat->LookDirection);
    EXPECT_FALSE(Rat->Walking);
    EXPECT_EQ(PY + 2, Rat->Y);

    // A step onto a field whose first thing is no ground fails and leaves
    // both fields as they were.
    TBytes n;
    n.u8(105).pos(PX + 4, PY + 2, 7).u16(0).add(Object(TABLE)).u16(0xFF00);
    ASSERT_TRUE(Feed(n.b));
    EXPECT_FALSE(Feed(Move(PX + 3, PY + 2, 1, 1, 0)));
    EXPECT_EQ((std::vector<int>{GRASS, CREATURE}), Types(11, 8, 0));
    EXPECT_EQ((std::vector<int>{TABLE}), Types(12, 8, 0));

    // By id: a creature without a record changes nothing, and the message is
    // read whole.
    StandardMap();
    TBytes i;
    i.u8(109).u16(0xFFFF).u32(0x40000555).pos(PX, PY + 1, 7);
    ASSERT_TRUE(Feed(Join({i.b, Marker()})));
    EXPECT_TRUE(MarkerArrived());
    EXPECT_EQ((std::vector<int>{GRASS}), Types(8, 7, 0));
    // By id with a record: added at the destination, the origin untouched.
    TBytes r;
    r.u8(109).u16(0xFFFF).u32(RAT).pos(PX + 2, PY + 1, 7);
    ASSERT_TRUE(Feed(r.b));
    EXPECT_EQ((std::vector<int>{GRASS, CREATURE}), Types(10, 7, 0));
    EXPECT_EQ((std::vector<int>{GRASS, CREATURE}), Types(10, 6, 0));
    EXPECT_EQ(PY + 1, GetCreature(RAT)->Y);
    EXPECT_EQ(DIRECTION_SOUTH, GetCreature(RAT)->LookDirection);

    // Without the player on its field no move is believed.
    TBytes d;
    d.u8(108).pos(PX, PY, 7).u8(1);
    ASSERT_TRUE(Feed(d.b));
    EXPECT_FALSE(Feed(Move(PX + 2, PY + 1, 1, 1, 0)));
}

TEST_F(MapHandlers, CreatingThePlayerEndsAutoWalk)
{
    StandardMap();
    PlayerStepCount = 3;
    TBytes t;
    t.u8(106).pos(PX, PY + 1, 7).u8(255).add(KnownCreature(HERO));
    ASSERT_TRUE(Feed(t.b));
    EXPECT_EQ(0, PlayerStepCount);
}
} // namespace

namespace
{
TEST_F(MapHandlers, TestServerCatalogue)
{
    std::vector<TCatalogueEntry> Entries = TestServerCatalogue("server_messages_map.py");
    ASSERT_GT(Entries.size(), 20u);
    ASSERT_EQ("full_map", Entries[0].Name);
    // Behind each message: the player's health changes, by id, wherever the
    // map has moved to.
    TCreatureLook Look;
    Look.Health = 77;
    TBytes Marker;
    Marker.u8(107).u16(0xFFFF).u32(HERO).add(OutdatedCreature(HERO, Look));
    for (const TCatalogueEntry& Entry : Entries)
    {
        ASSERT_TRUE(Feed(Entries[0].Bytes));
        ASSERT_EQ(100, GetCreature(HERO)->Health);
        bool Up = Feed(Join({Entry.Bytes, Marker.b}));
        if (Entry.Kind == "hostile")
            EXPECT_FALSE(Up) << Entry.Name;
        else
        {
            EXPECT_TRUE(Up) << Entry.Name;
            EXPECT_EQ(77, GetCreature(HERO)->Health) << Entry.Name;
        }
    }
}
} // namespace
