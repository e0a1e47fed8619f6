// Rendering speed: a full 480 x 352 game-view frame (sprites, a recoloured
// creature, text, light map) on the OpenGL engine and on the reference
// surface beside a plain memcpy of one frame; cache hits and misses; the
// start-up of the graphics with the full-size data files; frame pacing with
// the real clock. The data files come from tools/makedata in the build tree.
#include "BenchSupport.h"
#include "GameFrame.h"

#include "foundation/Clock.h"
#include "foundation/Options.h"
#include "platform/GLHost.h"
#include "platform/Window.h"
#include "render/Graphics.h"
#include "tests/support/ReferenceSurface.h"
#include "render/SurfaceGL.h"
#include "world/Objects.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace
{
using BenchFrame::TLightMap;
using BenchSupport::DataFile;

// The window of the OpenGL engine, made when it first starts.
Platform::TSDLWindowHost* Window = nullptr;

CSurface* NewReference()
{
    return new CReferenceSurface(640, 480);
}

// Loads the small (or full-size) data set and makes the surface of Factory current.
bool Prepare(CSurface* (*Factory)(), bool Full = false)
{
    if (!BenchSupport::PrepareGraphicsData(Full))
        return false;
    BenchSupport::StopSurface();
    SurfaceFactories[ENGINE_OPENGL] = Factory;
    if (Factory == CreateSurfaceGL)
        Window = BenchSupport::HiddenWindow("offscreen", true);
    TDisplayMode Mode{640, 480, 32, 60};
    return BenchSupport::StartSurface(ENGINE_OPENGL, Window, &Mode) != nullptr;
}

BENCHMARK(BenchFrame::MemcpyFrame)->Name("BM_MemcpyFrame");

void BM_ReferenceFrame(benchmark::State& State)
{
    if (!Prepare(NewReference))
    {
        State.SkipWithError("data files missing (build nemra_data)");
        return;
    }
    CSurface* S = GetSurface();
    int Frame = 0;
    for (auto _ : State)
        BenchFrame::DrawGameFrame(S, Frame++, TLightMap::BuiltEachFrame);
}
BENCHMARK(BM_ReferenceFrame)->Unit(benchmark::kMillisecond);

void BM_OpenGLFrame(benchmark::State& State)
{
    if (!Prepare(CreateSurfaceGL))
    {
        State.SkipWithError("OpenGL off screen or data files missing");
        return;
    }
    State.SetLabel(Platform::GL::GetRenderer());
    CSurface* S = GetSurface();
    int Frame = 0;
    for (auto _ : State)
    {
        BenchFrame::DrawGameFrame(S, Frame++, TLightMap::BuiltEachFrame);
        S->present();
        Platform::GL::Finish();
    }
}
BENCHMARK(BM_OpenGLFrame)->Unit(benchmark::kMillisecond);

void BM_VideoCacheHit(benchmark::State& State)
{
    if (!Prepare(NewReference))
    {
        State.SkipWithError("needs the data files (build the nemra_data target)");
        return;
    }
    for (int n = 1; n <= 64; ++n)
        GetCachedSprite(n);
    int n = 0;
    for (auto _ : State)
        benchmark::DoNotOptimize(GetCachedSprite(1 + (n++ & 63)));
}
BENCHMARK(BM_VideoCacheHit);

// Every fetch misses both caches: more distinct sprites than either holds.
void BM_CacheMiss(benchmark::State& State)
{
    if (!Prepare(NewReference, true))
    {
        State.SkipWithError("needs the data files (build the nemra_data target)");
        return;
    }
    int n = 0;
    int Count = NumberOfSprites;
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(GetCachedSprite(1 + n));
        n = (n + 1) % Count;
    }
    State.SetLabel(std::to_string(Count) + " sprites");
}
BENCHMARK(BM_CacheMiss);

void BM_MemoryCacheMissDecode(benchmark::State& State)
{
    if (!Prepare(NewReference))
    {
        State.SkipWithError("needs the data files (build the nemra_data target)");
        return;
    }
    uint8_t Buffer[TILE_BYTES];
    int n = 0;
    for (auto _ : State)
    {
        DecodeSprite(Buffer, 1 + n);
        n = (n + 1) % NumberOfSprites;
    }
}
BENCHMARK(BM_MemoryCacheMissDecode);

void BM_GraphicsStartupFullSize(benchmark::State& State)
{
    if (!std::filesystem::exists(DataFile("Nemra.spr", true)))
    {
        State.SkipWithError("needs the full-size data files (build the nemra_data target)");
        return;
    }
    std::string Sprites = DataFile("Nemra.spr", true), Pictures = DataFile("Nemra.pic", true);
    // The loads below replace whatever set the other benchmarks run on.
    BenchSupport::StopSurface();
    BenchSupport::LoadedDataSet = -1;
    for (auto _ : State)
    {
        BenchSupport::LoadGraphicsData(Sprites, Pictures);
        State.PauseTiming();
        ExitMemoryCache();
        State.ResumeTiming();
    }
    State.SetLabel(std::to_string(NumberOfSprites) + " sprites");
}
BENCHMARK(BM_GraphicsStartupFullSize)->Unit(benchmark::kMillisecond)->Iterations(10);

// Frame pacing with the real clock: the mean interval against the limit.
void BM_FramePacing(benchmark::State& State)
{
    int Limit = static_cast<int>(State.range(0));
    CReferenceSurface S(64, 64);
    S.init();
    TDisplayMode Mode{64, 64, 32, 60};
    S.changeMode(nullptr, WINDOWED_MODE, &Mode, false);
    S.setFrameRateLimit(Limit);
    S.waitForNextFrame();
    S.present();
    uint64_t Start = GetMicrosecondTick();
    int Frames = 0;
    for (auto _ : State)
    {
        S.waitForNextFrame();
        S.present();
        ++Frames;
    }
    double Mean = static_cast<double>(GetMicrosecondTick() - Start) / 1000.0 / Frames;
    State.counters["mean_ms"] = Mean;
    State.counters["error_pct"] = (Mean - 1000.0 / Limit) / (1000.0 / Limit) * 100.0;
}
BENCHMARK(BM_FramePacing)->Arg(10)->Arg(50)->Arg(200)->Iterations(40)->Unit(benchmark::kMillisecond);
} // namespace

