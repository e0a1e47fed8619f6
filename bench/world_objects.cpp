// Loading the full-size object-type file, refilling the whole kept map as a
// full-map message does, and scrolling the map by one field.
#include "BenchSupport.h"

#include "world/Effects.h"
#include "world/Light.h"
#include "world/Map.h"
#include "world/MapScroll.h"
#include "world/Objects.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace
{
const std::string FullTypeFile = BenchSupport::DataFile("Nemra.dat", true);
const std::string SmallTypeFile = BenchSupport::DataFile("Nemra.dat");

TObject Make(int Type, int Data = 0)
{
    TObject Object;
    InitObject(Object, Data, Type);
    return Object;
}

// Ground, border, wall and two items on every field, a creature on some.
void FillMap()
{
    const TObject Ground = Make(100), Border = Make(105), Wall = Make(106), Sword = Make(127),
                  Coin = Make(116, 7);
    for (int rz = 0; rz < MAPSIZE_Z; ++rz)
        for (int ry = 0; ry < MAPSIZE_Y; ++ry)
            for (int rx = 0; rx < MAPSIZE_X; ++rx)
            {
                AppendObject(rx, ry, rz, Ground);
                AppendObject(rx, ry, rz, Border);
                if ((rx + ry) % 5 == 0)
                    AppendObject(rx, ry, rz, Wall);
                if ((rx * ry) % 7 == 0)
                    AppendObject(rx, ry, rz, Make(CREATURE, 0x40000000 + rx + 100 * ry));
                AppendObject(rx, ry, rz, Sword);
                AppendObject(rx, ry, rz, Coin);
            }
}

// False, the benchmark skipped with what it needs, when File is missing.
bool HaveTypeFile(benchmark::State& State, const std::string& File)
{
    if (std::filesystem::exists(File))
        return true;
    State.SkipWithError(("needs " + File + " (build the nemra_data target)").c_str());
    return false;
}

void LoadFullTypeFile(benchmark::State& State)
{
    if (!HaveTypeFile(State, FullTypeFile))
        return;
    for (auto _ : State)
        LoadObjectTypes(FullTypeFile.c_str());
    DeleteObjectTypes();
}

void ClearAndRefillMap(benchmark::State& State)
{
    if (!HaveTypeFile(State, SmallTypeFile))
        return;
    LoadObjectTypes(SmallTypeFile.c_str());
    InitMap();
    for (auto _ : State)
    {
        ClearMap();
        FillMap();
    }
    DeleteObjectTypes();
}

void ScrollOneField(benchmark::State& State)
{
    if (!HaveTypeFile(State, SmallTypeFile))
        return;
    LoadObjectTypes(SmallTypeFile.c_str());
    InitMap();
    FillMap();
    int Step = 0;
    for (auto _ : State)
    {
        // Alternate east and west so that the player stays near the start.
        ScrollMap((Step++ & 1) != 0 ? 1 : -1, 0);
    }
    DeleteObjectTypes();
}
} // namespace

BENCHMARK(LoadFullTypeFile)->Unit(benchmark::kMillisecond);
BENCHMARK(ClearAndRefillMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(ScrollOneField)->Unit(benchmark::kMicrosecond);
