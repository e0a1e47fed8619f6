// Rendering speed: a full 480 x 352 game-view frame (sprites, a recoloured
// creature, text, light map) on the OpenGL engine and on the reference
// surface beside a plain memcpy of one frame; cache hits and misses; the
// start-up of the graphics with the full-size data files; frame pacing with
// the real clock. The data files come from tools/makedata in the build tree.
#include "foundation/Clock.h"
#include "foundation/Options.h"
#include "platform/GLHost.h"
#include "platform/Window.h"
#include "render/Graphics.h"
#include "render/ReferenceSurface.h"
#include "render/SurfaceGL.h"
#include "world/Objects.h"

#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
std::string DataFile(const char* Name, bool Full = false)
{
    return std::string(NEMRA_BINARY_DIR) + (Full ? "/data/full/" : "/data/") + Name;
}

std::unique_ptr<Platform::TSDLWindowHost> Window;

CSurface* NewReference()
{
    return new CReferenceSurface(640, 480);
}

// Loads the small (or full-size) data set and makes the surface of Factory current.
bool Prepare(CSurface* (*Factory)(), bool Full = false)
{
    static int Loaded = -1;
    if (Loaded != static_cast<int>(Full))
    {
        if (!std::filesystem::exists(DataFile("Nemra.spr", Full)))
            return false;
        LoadSpriteFile(DataFile("Nemra.spr", Full).c_str());
        LoadPictureFile(DataFile("Nemra.pic", Full).c_str());
        InitMemoryCache();
        InitFonts();
        Loaded = static_cast<int>(Full);
    }
    ExitVideoCache();
    DeleteSurface();
    SurfaceFactories[ENGINE_OPENGL] = Factory;
    CurrentEngine = ENGINE_OPENGL;
    if (Factory == CreateSurfaceGL && Window == nullptr)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Window = std::make_unique<Platform::TSDLWindowHost>("bench", 640, 480, true, true);
    }
    CSurface* S = GetSurface();
    S->init();
    S->setFrameRateLimit(65535);
    TDisplayMode Mode{640, 480, 32, 60};
    if (!S->changeMode(Window.get(), WINDOWED_MODE, &Mode, false))
        return false;
    ResetVideoCache();
    return true;
}

const TRGBColor COLOURS[4] = {TRGBColor(255, 200, 0), TRGBColor(200, 30, 30), TRGBColor(30, 200, 30),
                              TRGBColor(30, 30, 200)};

// One frame of the game view as the map view draws it.
void DrawGameFrame(CSurface* S, int Frame)
{
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 15; ++x)
        {
            DrawSprite(1 + (x + y * 3) % 4, x * 32, y * 32);
            if ((x * 7 + y * 5) % 4 == 0)
                DrawSprite(40 + (x + y) % 60, x * 32, y * 32);
        }
    // A few creatures with their colour masks (outfit sprites follow the items).
    for (int c = 0; c < 6; ++c)
        DrawMaskedSprite(300 + 2 * c, 64 + c * 48, 128 + (Frame % 4) * 2, 301 + 2 * c, COLOURS);
    std::vector<TRect> Rects;
    std::vector<int> Light;
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 15; ++x)
        {
            Rects.push_back(TRect{x * 32, y * 32, 32, 32});
            for (int Corner = 0; Corner < 4; ++Corner)
            {
                int V = 120 + ((x + y + Corner) % 5) * 25;
                Light.insert(Light.end(), {V, V, std::max(0, V - 30)});
            }
        }
    S->drawLightMap(TEMP_SURFACE, static_cast<int>(Rects.size()), Rects.data(), Light.data());
    PrintMapText("Player", TEMP_SURFACE, 240, 150, 0, 220, 0, WHOLE_TEXT);
    PrintText("You see a wooden chair.", TEMP_SURFACE, 10, 330, FONT_NORMAL, 255, 255, 255, LEFT_ALIGN);
    S->blit(SCREEN_SURFACE, 0, 0, TEMP_SURFACE, 0, 0, 480, 352);
}

void BM_MemcpyFrame(benchmark::State& State)
{
    std::vector<uint8_t> From(480 * 352 * 4, 7), To(480 * 352 * 4);
    for (auto _ : State)
    {
        std::memcpy(To.data(), From.data(), From.size());
        benchmark::DoNotOptimize(To.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyFrame);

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
        DrawGameFrame(S, Frame++);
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
        DrawGameFrame(S, Frame++);
        S->present();
        Platform::GL::Finish();
    }
}
BENCHMARK(BM_OpenGLFrame)->Unit(benchmark::kMillisecond);

void BM_VideoCacheHit(benchmark::State& State)
{
    if (!Prepare(NewReference))
    {
        State.SkipWithError("data files missing");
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
        State.SkipWithError("data files missing");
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
        State.SkipWithError("data files missing");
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
        State.SkipWithError("full-size data files missing");
        return;
    }
    std::string Sprites = DataFile("Nemra.spr", true), Pictures = DataFile("Nemra.pic", true);
    for (auto _ : State)
    {
        LoadSpriteFile(Sprites.c_str());
        LoadPictureFile(Pictures.c_str());
        InitMemoryCache();
        InitFonts();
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
    S.present();
    uint64_t Start = GetMicrosecondTick();
    int Frames = 0;
    for (auto _ : State)
    {
        S.present();
        ++Frames;
    }
    double Mean = static_cast<double>(GetMicrosecondTick() - Start) / 1000.0 / Frames;
    State.counters["mean_ms"] = Mean;
    State.counters["error_pct"] = (Mean - 1000.0 / Limit) / (1000.0 / Limit) * 100.0;
}
BENCHMARK(BM_FramePacing)->Arg(10)->Arg(50)->Arg(200)->Iterations(40)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
