// Engine 2 ("DirectX9"): the full game-view frame (sprite quads, recoloured
// creatures, light map, text, copy to the screen, present) beside a memcpy of
// one 480 x 352 frame in the same run, on SDL's software renderer and, where
// the machine has a GPU, on an accelerated one. The data files come from
// tools/makedata in the build tree.
#include "GameFrame.h"

#include "foundation/Options.h"
#include "platform/Direct3D9.h"
#include "platform/Window.h"
#include "render/Graphics.h"
#include "render/SurfaceDX9.h"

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
std::string DataFile(const char* Name)
{
    return std::string(NEMRA_BINARY_DIR) + "/data/" + Name;
}

std::unique_ptr<Platform::TSDLWindowHost> Window;

// Loads the small data set once and starts engine 2 windowed; null when the
// device cannot be made.
CSurfaceDX9* Prepare(bool Software, bool MesaCounts)
{
    static bool Loaded = false;
    if (!Loaded)
    {
        if (!std::filesystem::exists(DataFile("Nemra.spr")))
            return nullptr;
        LoadSpriteFile(DataFile("Nemra.spr").c_str());
        LoadPictureFile(DataFile("Nemra.pic").c_str());
        InitMemoryCache();
        InitFonts();
        Loaded = true;
    }
    if (Window == nullptr)
    {
        // Off screen an accelerated renderer exists where Mesa has a GPU driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Window = std::make_unique<Platform::TSDLWindowHost>("bench", 640, 480, false, true);
    }
    ExitVideoCache();
    DeleteSurface();
    Platform::Direct3D9Controls().SoftwareDevice = Software;
    Platform::Direct3D9Controls().MesaCountsAsHardware = MesaCounts;
    CurrentEngine = ENGINE_DIRECTX9;
    CSurface* S = GetSurface();
    try
    {
        S->init();
        S->setFrameRateLimit(65535);
        TDisplayMode Mode{640, 480, 32, 60};
        S->changeMode(Window.get(), WINDOWED_MODE, &Mode, false);
    }
    catch (...)
    {
        DeleteSurface();
        return nullptr;
    }
    ResetVideoCache();
    return dynamic_cast<CSurfaceDX9*>(S);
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
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(From.size()));
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);

// Arg 0: an accelerated renderer (a GPU); 1: SDL's software renderer; 2: SDL's
// OpenGL renderer even where Mesa draws it on the CPU.
void BM_DirectX9Frame(benchmark::State& State)
{
    int Kind = static_cast<int>(State.range(0));
    CSurfaceDX9* S = Prepare(Kind == 1, Kind == 2);
    if (S == nullptr)
    {
        State.SkipWithError(Kind == 0 ? "no accelerated renderer here" : "no device (data files built?)");
        return;
    }
    State.SetLabel(S->getDevice()->getRendererName());
    int Frame = 0;
    for (auto _ : State)
    {
        BenchFrame::DrawGameFrame(S, Frame++);
        S->present();
    }
    // What the renderer queued is finished before the clock stops.
    S->readSurface(AUTOMAP_SURFACE);
}
BENCHMARK(BM_DirectX9Frame)->Arg(1)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
