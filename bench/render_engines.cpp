// Engine 0 ("DirectX5", CPU surfaces): the full game-view frame (unscaled
// sprite blits, recoloured creatures, text, light map, copy to the screen)
// beside a memcpy of one 480 x 352 frame in the same run, then the frame's
// parts on their own, a 16-bit desktop, and present into an SDL window. The
// data files come from tools/makedata in the build tree.
#include "foundation/Options.h"
#include "platform/Window.h"
#include "render/Graphics.h"
#include "render/SurfaceDX.h"

#include <benchmark/benchmark.h>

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

Platform::TFakeWindowHost Fake;
std::unique_ptr<Platform::TSDLWindowHost> Window;

// Loads the small data set once and starts engine 0 windowed on Host.
CSurfaceDX* Prepare(TWindowHandle Host, int DesktopBits = 32)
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
    ExitVideoCache();
    static CSurface* Previous = nullptr;
    if (Previous != nullptr)
        Previous->exit();
    DeleteSurface();
    Fake.Desktop = Platform::TVideoMode{1024, 768, DesktopBits, 60};
    Fake.ClientWidth = 640;
    Fake.ClientHeight = 480;
    CurrentEngine = ENGINE_DIRECTX5;
    CSurface* S = GetSurface();
    S->init();
    S->setFrameRateLimit(65535);
    S->changeMode(Host, WINDOWED_MODE, nullptr, false);
    Previous = S;
    ResetVideoCache();
    return dynamic_cast<CSurfaceDX*>(S);
}

const TRGBColor COLOURS[4] = {TRGBColor(255, 200, 0), TRGBColor(200, 30, 30), TRGBColor(30, 200, 30),
                              TRGBColor(30, 30, 200)};

void DrawFields(int Frame)
{
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 15; ++x)
        {
            DrawSprite(1 + (x + y * 3) % 4, x * 32, y * 32);
            if ((x * 7 + y * 5) % 4 == 0)
                DrawSprite(40 + (x + y) % 60, x * 32, y * 32);
        }
    for (int c = 0; c < 6; ++c)
        DrawMaskedSprite(300 + 2 * c, 64 + c * 48, 128 + (Frame % 4) * 2, 301 + 2 * c, COLOURS);
}

struct TLight
{
    std::vector<TRect> Rects;
    std::vector<int> Colours;
};

const TLight& Light()
{
    static TLight L;
    if (L.Rects.empty())
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 15; ++x)
            {
                L.Rects.push_back(TRect{x * 32, y * 32, 32, 32});
                for (int Corner = 0; Corner < 4; ++Corner)
                {
                    int V = 120 + ((x + y + Corner) % 5) * 25;
                    L.Colours.insert(L.Colours.end(), {V, V, std::max(0, V - 30)});
                }
            }
    return L;
}

void DrawLight(CSurface* S)
{
    const TLight& L = Light();
    S->drawLightMap(TEMP_SURFACE, static_cast<int>(L.Rects.size()), L.Rects.data(), L.Colours.data());
}

void DrawTexts()
{
    PrintMapText("Player", TEMP_SURFACE, 240, 150, 0, 220, 0, WHOLE_TEXT);
    PrintText("You see a wooden chair.", TEMP_SURFACE, 10, 330, FONT_NORMAL, 255, 255, 255, LEFT_ALIGN);
}

// One frame of the game view as the map view draws it.
void DrawGameFrame(CSurface* S, int Frame)
{
    DrawFields(Frame);
    DrawLight(S);
    DrawTexts();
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
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(From.size()));
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);

void BM_DirectX5Frame(benchmark::State& State)
{
    CSurfaceDX* S = Prepare(&Fake, static_cast<int>(State.range(0)));
    if (S == nullptr)
    {
        State.SkipWithError("data files missing (build nemra_data)");
        return;
    }
    State.SetLabel(S->supportsLightEffects() ? "with light map" : "no light map");
    int Frame = 0;
    for (auto _ : State)
        DrawGameFrame(S, Frame++);
}
BENCHMARK(BM_DirectX5Frame)->Arg(32)->Arg(16)->Unit(benchmark::kMicrosecond);

// The parts of the frame on their own (32-bit desktop).
void BM_DirectX5FramePart(benchmark::State& State)
{
    CSurfaceDX* S = Prepare(&Fake);
    if (S == nullptr)
    {
        State.SkipWithError("data files missing (build nemra_data)");
        return;
    }
    int Part = static_cast<int>(State.range(0));
    const char* Names[4] = {"sprites", "light map", "text", "copy to screen"};
    State.SetLabel(Names[Part]);
    DrawGameFrame(S, 0);
    int Frame = 0;
    for (auto _ : State)
    {
        if (Part == 0)
            DrawFields(Frame++);
        else if (Part == 1)
            DrawLight(S);
        else if (Part == 2)
            DrawTexts();
        else
            S->blit(SCREEN_SURFACE, 0, 0, TEMP_SURFACE, 0, 0, 480, 352);
    }
}
BENCHMARK(BM_DirectX5FramePart)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// present: the client area copied into the SDL window's surface (dummy driver).
void BM_DirectX5Present(benchmark::State& State)
{
    if (Window == nullptr)
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        Window = std::make_unique<Platform::TSDLWindowHost>("bench", 640, 480, false, true);
    }
    CSurfaceDX* S = Window->getSDLWindow() != nullptr ? Prepare(Window.get()) : nullptr;
    if (S == nullptr)
    {
        State.SkipWithError("no SDL window or data files missing");
        return;
    }
    DrawGameFrame(S, 0);
    for (auto _ : State)
        S->present();
}
BENCHMARK(BM_DirectX5Present)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
