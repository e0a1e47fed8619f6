// Path finding over the automap at the far end of its range.
#include "BenchSupport.h"

#include "world/Automap.h"
#include "world/PathFinding.h"
#include "world/Player.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace
{
constexpr int START_X = 1000;
constexpr int START_Y = 1000;
constexpr int START_Z = 7;

void SetWaypoints(int x, int y, int Waypoints)
{
    GetAutomapBlock(x / AUTOMAP_BLOCK_SIZE, y / AUTOMAP_BLOCK_SIZE, START_Z)
        .Waypoints[(x % AUTOMAP_BLOCK_SIZE) * AUTOMAP_BLOCK_SIZE + y % AUTOMAP_BLOCK_SIZE] =
        static_cast<uint8_t>(Waypoints);
}

// An automap in a folder of its own; the blocks of the area are all cached.
void PrepareAutomap()
{
    static bool Done = false;
    if (!Done)
    {
        BenchSupport::UseTemporaryUserDirectory();
        Done = true;
    }
    InitAutomap();
}

void Run(benchmark::State& State, int DestX, int DestY, int Expected)
{
    AutoWalkDestinationX = DestX;
    AutoWalkDestinationY = DestY;
    AutoWalkDestinationZ = START_Z;
    MustReach = true;
    ForceDiagonal = false;
    for (auto _ : State)
    {
        int Result = FindPath(START_X, START_Y, START_Z);
        if (Result != Expected)
            State.SkipWithError("unexpected result");
        benchmark::DoNotOptimize(Result);
    }
}

// Even ground, destination in the far corner of the range.
void BM_FindPathOpenGround(benchmark::State& State)
{
    PrepareAutomap();
    for (int x = START_X - 110; x <= START_X + 110; ++x)
        for (int y = START_Y - 110; y <= START_Y + 110; ++y)
            SetWaypoints(x, y, 100);
    Run(State, START_X + 110, START_Y + 110, PATH_PARTIAL);
}

// The destination is walled in: the search ends after the few fields inside.
void BM_FindPathNoWay(benchmark::State& State)
{
    PrepareAutomap();
    for (int x = START_X - 110; x <= START_X + 110; ++x)
        for (int y = START_Y - 110; y <= START_Y + 110; ++y)
            SetWaypoints(x, y, 100);
    for (int k = -2; k <= 2; ++k)
    {
        SetWaypoints(START_X + 105 + k, START_Y + 103, 255);
        SetWaypoints(START_X + 105 + k, START_Y + 107, 255);
        SetWaypoints(START_X + 103, START_Y + 105 + k, 255);
        SetWaypoints(START_X + 107, START_Y + 105 + k, 255);
    }
    Run(State, START_X + 105, START_Y + 105, PATH_NO_WAY);
}

// The player is walled in and the destination lies in the far corner: without
// a check of its own, the search covers every field of the area.
void BM_FindPathPlayerWalledIn(benchmark::State& State)
{
    PrepareAutomap();
    for (int x = START_X - 110; x <= START_X + 110; ++x)
        for (int y = START_Y - 110; y <= START_Y + 110; ++y)
            SetWaypoints(x, y, 100);
    for (int k = -2; k <= 2; ++k)
    {
        SetWaypoints(START_X + k, START_Y - 2, 255);
        SetWaypoints(START_X + k, START_Y + 2, 255);
        SetWaypoints(START_X - 2, START_Y + k, 255);
        SetWaypoints(START_X + 2, START_Y + k, 255);
    }
    Run(State, START_X + 110, START_Y + 110, PATH_NO_WAY);
}

// A wall across the whole area parts the player from the destination: both
// sides are large.
void BM_FindPathBehindAWall(benchmark::State& State)
{
    PrepareAutomap();
    std::mt19937 Random(11);
    const int Costs[] = {70, 90, 100, 100, 120, 150, 250, 255};
    for (int x = START_X - 110; x <= START_X + 110; ++x)
        for (int y = START_Y - 110; y <= START_Y + 110; ++y)
            SetWaypoints(x, y, Costs[Random() % 8]);
    for (int y = START_Y - 110; y <= START_Y + 110; ++y)
        SetWaypoints(START_X + 3, y, 255);
    Run(State, START_X + 100, START_Y - 100, PATH_NO_WAY);
}

// Mixed ground with walls: the way to the far corner winds.
void BM_FindPathRoughGround(benchmark::State& State)
{
    PrepareAutomap();
    std::mt19937 Random(7);
    const int Costs[] = {70, 90, 100, 100, 120, 150, 250, 255};
    for (int x = START_X - 110; x <= START_X + 110; ++x)
        for (int y = START_Y - 110; y <= START_Y + 110; ++y)
            SetWaypoints(x, y, Costs[Random() % 8]);
    // Long walls with a gap at alternate ends.
    for (int Wall = -100; Wall <= 100; Wall += 20)
        for (int y = -110; y <= 110; ++y)
            if ((Wall / 20) % 2 == 0 ? y < 100 : y > -100)
                SetWaypoints(START_X + Wall + 5, START_Y + y, 255);
    SetWaypoints(START_X + 110, START_Y + 110, 100);
    Run(State, START_X + 110, START_Y + 110, PATH_PARTIAL);
}

// The same-run reference: copying as many bytes as a search keeps for the
// fields of its area (8 for each of 223 x 223), which every search writes at
// least once. The ratio to it reads the same on a busy or a quiet machine.
void BM_ReferenceCopySearchArea(benchmark::State& State)
{
    constexpr size_t BYTES = 223 * 223 * 8;
    std::vector<uint8_t> From(BYTES, 100);
    std::vector<uint8_t> To(BYTES);
    for (auto _ : State)
    {
        std::memcpy(To.data(), From.data(), BYTES);
        benchmark::DoNotOptimize(To.data());
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK(BM_ReferenceCopySearchArea)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindPathOpenGround)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindPathNoWay)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindPathPlayerWalledIn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindPathBehindAWall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindPathRoughGround)->Unit(benchmark::kMicrosecond);

