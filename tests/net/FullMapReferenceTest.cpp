// The full map is read field by field into batches that are stored at once.
// These tests hold it against a plain reference, the thing-by-thing reading
// it replaced, on random maps whole and damaged: the kept map, the creature
// table, the automap and the run of empty fields must come out the same, and
// a map that fails must fail in both.
#include "MapMessageBuilder.h"
#include "NetTestSupport.h"
#include "net/MapHandlers.h"
#include "net/Network.h"
#include "net/ObjectDescriptions.h"
#include "state/Bubbles.h"
#include "tests/world/AutomapTestSupport.h"
#include "world/Automap.h"
#include "world/Creatures.h"
#include "world/Map.h"
#include "world/MapScroll.h"
#include "world/Objects.h"
#include "world/Player.h"
#include "world/Walking.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

using namespace MapBytes;

namespace
{
using NetTest::PX;
using NetTest::PY;

// ---- The reference: one thing at a time, each stored as it is read ----

void ReferenceField(TByteBufferReader& Reader, int rx, int ry, int rz)
{
    // A field covered by an earlier run of empty fields reads no bytes; it only counts the run
    // down. The automap update at the end still runs for it.
    if (FieldSkipCount > 0)
        --FieldSkipCount;
    else
    {
        // Words are read until one at or above FIELD_END. That word ends the field, and its excess
        // says how many following fields are empty: FIELD_END+3 makes the next three calls skip.
        int Count = 0;
        bool First = true;
        for (;;)
        {
            int Type = GetWord(Reader);
            if (Type >= FIELD_END)
            {
                FieldSkipCount = Type - FIELD_END;
                break;
            }
            // The first word of a field that is not empty is read and dropped. It never becomes a
            // thing and never meets the type 0 check.
            if (First)
            {
                First = false;
                continue;
            }
            // A type 0 word throws. The test counts that as a failed map, and both readers must
            // fail on it.
            if (Type == 0)
                throw std::runtime_error("type 0");
            TObject Object;
            if (Type == UNKNOWNCREATURE || Type == OUTDATEDCREATURE || Type == CREATURE)
            {
                // A creature whose ReadCreatureData gives id 0 places nothing and does not raise
                // Count.
                uint32_t CreatureID = ReadCreatureData(Reader, Type, rx, ry, rz);
                if (CreatureID == 0)
                    continue;
                InitObject(Object, static_cast<int>(CreatureID), CREATURE);
            }
            else
            {
                InitObject(Object, 0, Type);
                ReadObjectData(Reader, Object);
            }
            // Things past OBJECTS_PER_POINT are still read, so the reader stays aligned with the
            // bytes, but they are not stored.
            if (Count < OBJECTS_PER_POINT)
                AppendObject(rx, ry, rz, Object);
            ++Count;
        }
    }
    // Only fields on the player's floor index update the automap, and skipped fields do too.
    if (rz == GetPlayerFloorIndex())
        UpdateAutomapField(rx, ry);
}

void ReferenceFullMap(TByteBufferReader& Reader)
{
    // The header is two words for x and y and a byte for z; a z above 15 throws before any state
    // is touched, so the player's position and the map stay as they were.
    int x = GetWord(Reader);
    int y = GetWord(Reader);
    int z = GetByte(Reader);
    if (z > 15)
        throw std::runtime_error("floor");
    PlayerX = x;
    PlayerY = y;
    PlayerZ = z;
    // The map and every creature's OnMap flag are cleared first, so a creature missing from the
    // message is left off the map.
    ClearMap();
    for (TCreature& Creature : Creatures)
        Creature.OnMap = false;
    // The run is reset, so a run left by an earlier map cannot swallow fields of this one.
    FieldSkipCount = 0;
    auto Floor = [&](int rz)
    {
        // Fields are taken x outer and y inner; the stream holds them in that order.
        for (int rx = 0; rx < MAPSIZE_X; ++rx)
            for (int ry = 0; ry < MAPSIZE_Y; ++ry)
                ReferenceField(Reader, rx, ry, rz);
    };
    // At or above z 7, floor indices 0..7 are read. Below that, indices run from 4 down to
    // max(z-14,-1)+1: z=8 gives 4..0, and z=15 gives 4..2.
    if (PlayerZ <= 7)
        for (int rz = 0; rz <= 7; ++rz)
            Floor(rz);
    else
        for (int rz = 4; rz >= std::max(PlayerZ - 14, -1) + 1; --rz)
            Floor(rz);
    TalkboxRedrawFlag = true;
    StopPlayerWalk();
}

// The automap data of a field by the object iterator, as it always was read.
void ReferenceAutomapData(int rx, int ry, int rz, uint8_t& Color, uint8_t& Waypoints)
{
    // The field is blocked if it is empty or its first thing lacks BANK. The last BANK thing sets
    // the waypoints, capped at 250, and the last AUTOMAP thing sets the colour. Any BLOCKPATH or
    // UNPASS thing blocks, and a blocked field reports 255.
    int NewColor = 0;
    int NewWaypoints = 250;
    TObject Object;
    GetFirstObject(rx, ry, rz, Object);
    bool Blocked = Object == 0 || !GetObjectFlag(Object, BANK);
    while (Object != 0)
    {
        if (GetObjectFlag(Object, BANK))
            NewWaypoints = std::min(GetTypeWaypoints(Object.Type), 250);
        if (GetObjectFlag(Object, AUTOMAP))
            NewColor = GetTypeAutomapColor(Object.Type);
        if (GetObjectFlag(Object, BLOCKPATH) || GetObjectFlag(Object, UNPASS))
            Blocked = true;
        GetNextObject(Object);
    }
    Color = static_cast<uint8_t>(NewColor);
    Waypoints = static_cast<uint8_t>(Blocked ? 255 : NewWaypoints);
}

// ---- What a map leaves behind ----

struct TState
{
    // Fields are flattened in z, x, y order, with ten ints per stored thing, so any difference in
    // stack, data or order shows up.
    std::vector<int> Points; // per field: count, then each object's fields and its order
    // A whole copy of Creatures, compared byte for byte by ExpectSame.
    std::unique_ptr<TCreature[]> CreatureTable;
    std::vector<int> Automap; // colour and waypoints of the player's floor
    int SkipCount = 0;
    int X = 0, Y = 0, Z = 0;
    bool Threw = false;
};

// Runs after either reader, whether it threw or not, so a half-read map is compared too.
TState Capture(bool Threw)
{
    TState State;
    State.Threw = Threw;
    for (int rz = 0; rz < MAPSIZE_Z; ++rz)
        for (int rx = 0; rx < MAPSIZE_X; ++rx)
            for (int ry = 0; ry < MAPSIZE_Y; ++ry)
            {
                TMapPoint& Point = GetMapPoint(rx, ry, rz);
                State.Points.push_back(Point.m_ObjectCount);
                for (int i = 0; i < Point.m_ObjectCount; ++i)
                {
                    const TObject& O = Point.m_Objects[i];
                    State.Points.insert(State.Points.end(),
                                        {O.HookSide, O.Data, O.Type, O.MarkColor.Red, O.MarkColor.Green,
                                         O.MarkColor.Blue, int(O.Marked), O.Phase, O.PhaseStart,
                                         Point.m_Order[i]});
                }
            }
    State.CreatureTable = std::make_unique<TCreature[]>(CREATURES);
    std::memcpy(static_cast<void*>(State.CreatureTable.get()), Creatures, sizeof(Creatures));
    // The automap is captured only when PlayerZ is within 0..15; otherwise Automap stays empty on
    // both sides.
    if (PlayerZ <= 15)
        for (int rx = 0; rx < MAPSIZE_X; ++rx)
            for (int ry = 0; ry < MAPSIZE_Y; ++ry)
            {
                // The relative field is turned into absolute coordinates on the player's floor
                // index, because the automap is read by absolute position.
                int x = rx, y = ry, z = GetPlayerFloorIndex();
                RelativeToAbsolute(x, y, z);
                State.Automap.push_back(GetAutomapColor(x, y, z).Red);
                State.Automap.push_back(GetAutomapWaypoints(x, y, z));
            }
    // The leftover run is kept, so a reader that ends a run differently is caught even when the
    // map matches.
    State.SkipCount = FieldSkipCount;
    State.X = PlayerX;
    State.Y = PlayerY;
    State.Z = PlayerZ;
    return State;
}

// ---- Random maps ----

class TMapMaker
{
public:
    explicit TMapMaker(unsigned Seed) : Random(Seed) {}

    std::vector<uint8_t> make()
    {
        // Seven maps in ten stand on floor 7; the rest pick any floor 0..15, which reaches the
        // lower branch of the floor loop.
        int z = Pick(0, 9) < 7 ? 7 : Pick(0, 15);
        // The position is moved up to three fields around PX, PY. One field in four is empty, so
        // runs of empty fields appear.
        return FullMap(PX + Pick(-3, 3), PY + Pick(-3, 3), z,
                       [this](int, int, int)
                       {
                           if (Pick(0, 3) == 0)
                               return TField{};
                           return field();
                       });
    }

    // The things of one field that is not empty.
    TField field()
    {
        TField Field;
        // One field in ten gets 9 to 13 things, otherwise 1 to 4.
        int Things = Pick(0, 9) == 0 ? Pick(9, 13) : Pick(1, 4);
        for (int i = 0; i < Things; ++i)
            Field.push_back(Thing());
        return Field;
    }

    // Cut short, or a thing's word replaced by 0 or an unknown type.
    std::vector<uint8_t> damage(std::vector<uint8_t> Map)
    {
        // Half the time the map is cut to a length between 1 and size-1, so at least one byte is
        // lost.
        if (Pick(0, 1) == 0)
        {
            Map.resize(size_t(Pick(1, int(Map.size()) - 1)));
            return Map;
        }
        // At stops at size-2 so both bytes fit, and the low byte is written first. The word may
        // land in the middle of other data instead of on a type word.
        size_t At = size_t(Pick(6, int(Map.size()) - 2));
        uint16_t Word = Pick(0, 1) == 0 ? 0 : 60000;
        Map[At] = uint8_t(Word);
        Map[At + 1] = uint8_t(Word >> 8);
        return Map;
    }

    // Public and seeded per test, so each test replays the same maps.
    std::mt19937 Random;

private:
    int Pick(int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(Random); }

    std::vector<uint8_t> Thing()
    {
        switch (Pick(0, 9))
        {
        case 0:
            // Three cases in ten make creatures, with ids drawn over a range wider than the 30
            // that Prepare creates; the other seven make objects.
            return KnownCreature(0x40000000u + uint32_t(Pick(1, 40)), Pick(0, 4), Pick(0, 1));
        case 1:
            return OutdatedCreature(0x40000000u + uint32_t(Pick(1, 40)));
        case 2:
            return NewCreature(0x40000000u + uint32_t(Pick(1, 60)), "beast", TCreatureLook(),
                               Pick(0, 1) ? 0 : 0x40000000u + uint32_t(Pick(1, 60)));
        default:
        {
            // Any loaded type, with every tail its flags ask for; no random phase.
            int Type = ObjectProperties->min + Pick(0, ObjectProperties->d - 1);
            // A creature type drawn here would be read as creature data, so type 100 replaces it.
            if (Type == UNKNOWNCREATURE || Type == OUTDATEDCREATURE || Type == CREATURE)
                Type = 100;
            const TObjectType& Entry = ObjectProperties->at(Type);
            std::vector<uint8_t> Tail;
            // One byte is added for liquid or cumulative types, and one for types with several
            // phases, each only as the type's flags ask.
            if (Entry.Flags[LIQUIDCONTAINER] || Entry.Flags[LIQUIDPOOL] || Entry.Flags[CUMULATIVE])
                Tail.push_back(uint8_t(Pick(0, 100)));
            if (Entry.Phases > 1)
                Tail.push_back(uint8_t(Pick(0, 1) ? 255 : Pick(0, 6)));
            return Object(Type, Tail, Pick(0, 3) == 0 ? Pick(0, 255) : 255);
        }
        }
    }
};

class FullMapReference : public ::testing::Test
{
protected:
    // Object types are loaded once for the suite, since every reader step looks up type flags.
    static void SetUpTestSuite() { NetTest::LoadBuiltObjectTypes(); }
    static void TearDownTestSuite() { DeleteObjectTypes(); }

    void SetUp() override
    {
        Beat = 50;
        SpeedA = 857.36;
        SpeedB = 261.29;
        SpeedC = -4795.01;
    }

    // Both readers from the same creature table; the automap starts empty for each.
    static void Prepare()
    {
        // Both runs start from the same table: the player and creatures 1..30. The map is empty
        // and the run is zero.
        ClearCreatures();
        PlayerID = 0x10000001;
        NewCreature(0, PlayerID);
        for (uint32_t i = 1; i <= 30; ++i)
            NewCreature(0, 0x40000000u + i);
        ClearMap();
        FieldSkipCount = 0;
    }

    static TState Run(const std::vector<uint8_t>& Map, bool Reference)
    {
        TTemporaryAutomap Automap;
        Prepare();
        TByteBufferReader Reader(Map.data(), int(Map.size()));
        // Reading starts one byte in, past the message's first byte.
        Reader.Position = 1;
        bool Threw = false;
        // Any throw is caught, so the state left by a failing read is still captured and must
        // match.
        try
        {
            if (Reference)
                ReferenceFullMap(Reader);
            else
                ReceiveFullMap(Reader);
        }
        catch (...)
        {
            Threw = true;
        }
        return Capture(Threw);
    }

    static void ExpectSame(const TState& Expected, const TState& Actual)
    {
        EXPECT_EQ(Expected.Threw, Actual.Threw);
        EXPECT_EQ(Expected.Points, Actual.Points);
        EXPECT_EQ(0,
                  std::memcmp(Expected.CreatureTable.get(), Actual.CreatureTable.get(), sizeof(Creatures)));
        EXPECT_EQ(Expected.Automap, Actual.Automap);
        EXPECT_EQ(Expected.SkipCount, Actual.SkipCount);
        EXPECT_EQ(Expected.X, Actual.X);
        EXPECT_EQ(Expected.Y, Actual.Y);
        EXPECT_EQ(Expected.Z, Actual.Z);
    }
};

TEST_F(FullMapReference, RandomMapsWholeAndDamagedComeOutTheSame)
{
    // With a fixed seed the rounds repeat exactly. Even rounds are whole maps and odd rounds are
    // damaged.
    TMapMaker Maker(20261212);
    int Failed = 0;
    for (int Round = 0; Round < 60; ++Round)
    {
        SCOPED_TRACE(Round);
        std::vector<uint8_t> Map = Maker.make();
        if (Round % 2 == 1)
            Map = Maker.damage(Map);
        TState Expected = Run(Map, true);
        TState Actual = Run(Map, false);
        Failed += Expected.Threw;
        ExpectSame(Expected, Actual);
        // The loop stops at the first bad round so its trace stays readable.
        if (HasFailure())
            break;
    }
    // Most damaged maps fail, and every whole one is read.
    EXPECT_GT(Failed, 10);
    // 30 is the number of odd, damaged rounds out of 60.
    EXPECT_LE(Failed, 30);
}

// No message of the client leaves things on a field before it is read, but
// the reader must not lose any: they stay, and what is read goes on top as
// appending thing by thing puts it.
TEST_F(FullMapReference, AFieldThatHoldsThingsTakesTheReadOnesOnTop)
{
    TMapMaker Maker(29);
    for (int Round = 0; Round < 12; ++Round)
    {
        SCOPED_TRACE(Round);
        TBytes Bytes;
        AddFields(Bytes, {Maker.field()});
        auto Read = [&](bool Reference)
        {
            TTemporaryAutomap Automap;
            Prepare();
            PlayerX = PX;
            PlayerY = PY;
            PlayerZ = 7;
            TObject Ground;
            InitObject(Ground, 0, 100);
            // A thing is placed on the field before reading, to check that the readers keep it
            // below the read stack.
            AppendObject(3, 4, 0, Ground);
            TByteBufferReader Reader(Bytes.b.data(), int(Bytes.b.size()));
            bool Threw = false;
            try
            {
                if (Reference)
                    ReferenceField(Reader, 3, 4, 0);
                else
                    ReadFieldData(Reader, 3, 4, 0);
            }
            catch (...)
            {
                Threw = true;
            }
            return Capture(Threw);
        };
        ExpectSame(Read(true), Read(false));
        if (HasFailure())
            break;
    }
}

TEST_F(FullMapReference, AutomapDataOfEveryFieldMatchesTheIteratorWalk)
{
    TMapMaker Maker(7);
    TTemporaryAutomap Automap;
    Prepare();
    std::vector<uint8_t> Map = Maker.make();
    TByteBufferReader Reader(Map.data(), int(Map.size()));
    Reader.Position = 1;
    ReceiveFullMap(Reader);
    for (int rz = 0; rz < MAPSIZE_Z; ++rz)
        for (int rx = 0; rx < MAPSIZE_X; ++rx)
            for (int ry = 0; ry < MAPSIZE_Y; ++ry)
            {
                uint8_t Color = 0, Waypoints = 0, ExpectedColor = 0, ExpectedWaypoints = 0;
                ReferenceAutomapData(rx, ry, rz, ExpectedColor, ExpectedWaypoints);
                // The reference walk moves the object iterator. Its resulting state is saved and
                // the globals are spoiled, so GetFieldAutomapData must leave the iterator exactly
                // as the walk did.
                int Field = ObjectIteratorField, Count = ObjectIteratorCount;
                ObjectIteratorField = -1;
                ObjectIteratorCount = -1;
                GetFieldAutomapData(rx, ry, rz, Color, Waypoints);
                ASSERT_EQ(ExpectedColor, Color) << rx << "," << ry << "," << rz;
                ASSERT_EQ(ExpectedWaypoints, Waypoints) << rx << "," << ry << "," << rz;
                ASSERT_EQ(Field, ObjectIteratorField);
                ASSERT_EQ(Count, ObjectIteratorCount);
            }
}
} // namespace
