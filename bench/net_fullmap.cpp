// Reading a full map of a busy place (every field of every floor with a
// ground, a border, a stack of coins and two creatures) into the kept map,
// beside a plain copy of the same bytes, and one creature step.
#include "BenchSupport.h"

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

#include <cstring>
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

void PrepareWorld()
{
    static bool Done = false;
    if (Done)
        return;
    Done = true;
    LoadObjectTypes(BenchSupport::DataFile("Nemra.dat").c_str());
    // The automap writes changed blocks into the user directory.
    BenchSupport::UseTemporaryUserDirectory();
    InitAutomap();
    Beat = 50;
    SpeedA = 857.36;
    SpeedB = 261.29;
    SpeedC = -4795.01;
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

// Lets the reader run over Bytes from the byte behind the type.
void Point(std::vector<uint8_t>& Bytes)
{
    ReceiveReader.Data = Bytes.data();
    ReceiveReader.Size = int(Bytes.size());
    ReceiveReader.Position = 1;
}

// Argument: creatures per field (0 shows the cost of the objects alone).
void BM_FullMapRead(benchmark::State& State)
{
    PrepareWorld();
    ResetCreatures();
    std::vector<uint8_t> Map = BusyMap(int(State.range(0)));
    for (auto _ : State)
    {
        Point(Map);
        ReceiveFullMap();
        benchmark::DoNotOptimize(GetMapPoint(8, 6, 0).getObjectCount());
    }
    State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Map.size()));
    State.counters["bytes"] = double(Map.size());
    ReceiveReader.Data = ReceiveBuffer;
    ReceiveReader.Size = ReceiveReader.Position = 0;
}
BENCHMARK(BM_FullMapRead)->Arg(2)->Arg(0)->Unit(benchmark::kMicrosecond);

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
    PrepareWorld();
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
    Point(Map);
    ReceiveFullMap();
    TBytes East, West;
    East.u8(109).pos(PX + 2, PY, 7).u8(1).pos(PX + 3, PY, 7);
    West.u8(109).pos(PX + 3, PY, 7).u8(1).pos(PX + 2, PY, 7);
    bool Out = true;
    for (auto _ : State)
    {
        Point(Out ? East.b : West.b);
        ReceiveMoveCreature();
        Out = !Out;
    }
    ReceiveReader.Data = ReceiveBuffer;
    ReceiveReader.Size = ReceiveReader.Position = 0;
}
BENCHMARK(BM_CreatureStep);
} // namespace

