// Engine 0 ("DirectX5", CPU surfaces): the full game-view frame (unscaled
// sprite blits, recoloured creatures, text, light map, copy to the screen)
// beside a memcpy of one 480 x 352 frame in the same run, then the frame's
// parts on their own, a 16-bit desktop, and present into an SDL window. The
// data files come from tools/makedata in the build tree.
#include "BenchSupport.h"
#include "GameFrame.h"

#include "platform/Window.h"
#include "render/Graphics.h"
#include "render/SurfaceDX.h"

#include <benchmark/benchmark.h>

namespace
{
Platform::TFakeWindowHost Fake;

// Starts engine 0 windowed on Host with the small data set, on a desktop of
// DesktopBits; null when the data files are missing.
CSurfaceDX* Prepare(TWindowHandle Host, int DesktopBits = 32)
{
    if (!BenchSupport::PrepareGraphicsData())
        return nullptr;
    // The engine before gives its display object back.
    static CSurface* Previous = nullptr;
    if (Previous != nullptr)
        Previous->exit();
    BenchSupport::StopSurface();
    Fake.Desktop = Platform::TVideoMode{1024, 768, DesktopBits, 60};
    Fake.ClientWidth = 640;
    Fake.ClientHeight = 480;
    Previous = BenchSupport::StartSurface(ENGINE_DIRECTX5, Host, nullptr);
    return dynamic_cast<CSurfaceDX*>(Previous);
}

using BenchFrame::CopyToScreen;
using BenchFrame::DrawFields;
using BenchFrame::DrawGameFrame;
using BenchFrame::DrawLight;
using BenchFrame::DrawTexts;

BENCHMARK(BenchFrame::MemcpyFrame)->Name("BM_MemcpyFrame")->Unit(benchmark::kMicrosecond);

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
            CopyToScreen(S);
    }
}
BENCHMARK(BM_DirectX5FramePart)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// present: the client area copied into the SDL window's surface (dummy driver).
void BM_DirectX5Present(benchmark::State& State)
{
    Platform::TSDLWindowHost* Window = BenchSupport::HiddenWindow("dummy", false);
    CSurfaceDX* S = Window->getSDLWindow() != nullptr ? Prepare(Window) : nullptr;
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

