// Reading a full map into the kept map: a busy place (every field of every
// floor with a ground, a border, a stack of coins and two creatures) and a
// realistic one (a town square: ground everywhere on the player's floor, some
// borders, objects and roofs, a few creatures). Beside each, in the same run,
// the store floor: writing the same map contents into the kept map with no
// parsing, the least any reader must do; and a plain copy of the bytes, and
// one creature step.
#include "BenchSupport.h"

#include "foundation/Exception.h"
#include "net/MapHandlers.h"
#include "net/Network.h"
#include "tests/net/MapMessageBuilder.h"
#include "world/Automap.h"
#include "world/Creatures.h"
#include "world/Map.h"
#include "world/Objects.h"
#include "world/Player.h"
#include "world/Walking.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace MapBytes;

namespace
{
constexpr int GRASS = 100;
constexpr int BORDER = 105;
constexpr int GOLD = 116;
constexpr uint32_t HERO = 0x10000001;
constexpr uint32_t FIRST_MONSTER = 0x40000001;
constexpr int MONSTERS = 1200;
constexpr int PX = 1000, PY = 1000;

// Loads the object types from the data set's Nemra.dat and sets up the
// world; the text says what is missing, empty when all is there.
std::string LoadWorld()
{
    const std::string Types = BenchSupport::DataFile("Nemra.dat");
    if (!std::filesystem::exists(Types))
        return "needs " + Types + " (build the nemra_data target)";
    try
    {
        LoadObjectTypes(Types.c_str());
    }
    catch (const TMyException& Failure)
    {
        return Types + " cannot be read: " + Failure.getText();
    }
    // The automap writes changed blocks into the user directory.
    BenchSupport::UseTemporaryUserDirectory();
    InitAutomap();
    Beat = 50;
    SpeedA = 857.36;
    SpeedB = 261.29;
    SpeedC = -4795.01;
    return {};
}

// Without the data set the map benchmarks say what they need and skip.
bool PrepareWorld(benchmark::State& State)
{
    static const std::string Missing = LoadWorld();
    if (!Missing.empty())
        State.SkipWithError(Missing.c_str());
    return Missing.empty();
}

void ResetCreatures()
{
    ClearCreatures();
    PlayerID = HERO;
    NewCreature(0, HERO);
    for (int i = 0; i < MONSTERS; ++i)
        NewCreature(0, FIRST_MONSTER + uint32_t(i));
}

std::vector<uint8_t> BusyMap(int CreaturesPerField = 2)
{
    int Counter = 0;
    return FullMap(PX, PY, 7,
                   [&Counter, CreaturesPerField](int rx, int ry, int rz)
                   {
                       TField Field = {Object(GRASS), Object(BORDER), Object(GOLD, {25})};
                       if (rx == 8 && ry == 6 && rz == 0)
                           Field.push_back(KnownCreature(HERO));
                       for (int i = 0; i < CreaturesPerField; ++i)
                           Field.push_back(KnownCreature(FIRST_MONSTER + uint32_t(Counter++ % MONSTERS)));
                       return Field;
                   });
}

// A town square at the surface: ground on every field of the player's floor,
// a border on a few, an object on fewer, roofs on part of the floor above,
// nothing higher, and a handful of creatures.
std::vector<uint8_t> RealisticMap()
{
    return FullMap(PX, PY, 7,
                   [](int rx, int ry, int rz)
                   {
                       int Hash = (rx * 7 + ry * 13 + rz * 5) % 17;
                       if (rz == 1)
                           return rx >= 10 && ry <= 5 ? TField{Object(GRASS)} : TField{};
                       if (rz != 0)
                           return TField{};
                       TField Field = {Object(GRASS)};
                       if (Hash < 4)
                           Field.push_back(Object(BORDER));
                       if (Hash == 5)
                           Field.push_back(Object(GOLD, {3}));
                       if (rx == 8 && ry == 6)
                           Field.push_back(KnownCreature(HERO));
                       if ((rx == 3 && ry == 3) || (rx == 12 && ry == 9) || (rx == 15 && ry == 2))
                           Field.push_back(KnownCreature(FIRST_MONSTER + uint32_t(rx)));
                       return Field;
                   });
}

// The map of a benchmark argument: the busy one with 2 or 0 creatures per
// field, or (-1) the realistic one.
std::vector<uint8_t> MapOf(int64_t Argument)
{
    return Argument < 0 ? RealisticMap() : BusyMap(int(Argument));
}

// A reader over a message's bytes, standing behind the type.
TByteBufferReader Point(const std::vector<uint8_t>& Bytes)
{
    TByteBufferReader Reader(Bytes.data(), int(Bytes.size()));
    Reader.Position = 1;
    return Reader;
}

// Argument: creatures per field of the busy map (0 shows the cost of the
// objects alone), or -1 for the realistic map.
void BM_FullMapRead(benchmark::State& State)
{
    if (!PrepareWorld(State))
        return;
    ResetCreatures();
    std::vector<uint8_t> Map = MapOf(State.range(0));
    for (auto _ : State)
    {
        TByteBufferReader Reader = Point(Map);
        ReceiveFullMap(Reader);
        benchmark::DoNotOptimize(GetMapPoint(8, 6, 0).getObjectCount());
    }
    State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Map.size()));
    State.counters["bytes"] = double(Map.size());
}
BENCHMARK(BM_FullMapRead)->Arg(2)->Arg(0)->Arg(-1)->Unit(benchmark::kMicrosecond);

// The store floor of the same maps: every field's count, things and drawing
// order written from a copy taken after one read, with no parsing, no type
// look-up and no creature table.
void BM_FullMapStore(benchmark::State& State)
{
    if (!PrepareWorld(State))
        return;
    ResetCreatures();
    std::vector<uint8_t> Map = MapOf(State.range(0));
    TByteBufferReader Reader = Point(Map);
    ReceiveFullMap(Reader);
    struct TStoredField
    {
        TMapPoint* Point;
        int Count;
        TObject Objects[OBJECTS_PER_POINT];
        int32_t Order[OBJECTS_PER_POINT];
    };
    std::vector<TStoredField> Fields;
    for (int rz = 0; rz < MAPSIZE_Z; ++rz)
        for (int rx = 0; rx < MAPSIZE_X; ++rx)
            for (int ry = 0; ry < MAPSIZE_Y; ++ry)
            {
                TStoredField Field{&GetMapPoint(rx, ry, rz), 0, {}, {}};
                Field.Count = Field.Point->m_ObjectCount;
                std::copy(Field.Point->m_Objects, Field.Point->m_Objects + Field.Count, Field.Objects);
                std::copy(Field.Point->m_Order, Field.Point->m_Order + Field.Count, Field.Order);
                Fields.push_back(Field);
            }
    for (auto _ : State)
    {
        for (const TStoredField& Field : Fields)
        {
            TMapPoint& Target = *Field.Point;
            Target.m_ObjectCount = Field.Count;
            std::copy(Field.Objects, Field.Objects + Field.Count, Target.m_Objects);
            std::copy(Field.Order, Field.Order + Field.Count, Target.m_Order);
        }
        benchmark::ClobberMemory();
    }
    State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Map.size()));
}
BENCHMARK(BM_FullMapStore)->Arg(2)->Arg(0)->Arg(-1)->Unit(benchmark::kMicrosecond);

void BM_FullMapCopy(benchmark::State& State)
{
    std::vector<uint8_t> Map = BusyMap();
    std::vector<uint8_t> Copy(Map.size());
    for (auto _ : State)
    {
        std::memcpy(Copy.data(), Map.data(), Map.size());
        benchmark::ClobberMemory();
    }
    State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Map.size()));
}
BENCHMARK(BM_FullMapCopy)->Unit(benchmark::kMicrosecond);

// A monster steps east and back, one message per iteration.
void BM_CreatureStep(benchmark::State& State)
{
    if (!PrepareWorld(State))
        return;
    ResetCreatures();
    std::vector<uint8_t> Map = FullMap(PX, PY, 7,
                                       [](int rx, int ry, int rz)
                                       {
                                           if (rz != 0)
                                               return TField{};
                                           TField Field = {Object(GRASS)};
                                           if (rx == 8 && ry == 6)
                                               Field.push_back(KnownCreature(HERO));
                                           if (rx == 10 && ry == 6)
                                               Field.push_back(KnownCreature(FIRST_MONSTER));
                                           return Field;
                                       });
    TByteBufferReader MapReader = Point(Map);
    ReceiveFullMap(MapReader);
    TBytes East, West;
    East.u8(109).pos(PX + 2, PY, 7).u8(1).pos(PX + 3, PY, 7);
    West.u8(109).pos(PX + 3, PY, 7).u8(1).pos(PX + 2, PY, 7);
    bool Out = true;
    for (auto _ : State)
    {
        TByteBufferReader Reader = Point(Out ? East.b : West.b);
        ReceiveMoveCreature(Reader);
        Out = !Out;
    }
}
BENCHMARK(BM_CreatureStep);
} // namespace

