// Engine 2 ("DirectX9"): the full game-view frame (sprite quads, recoloured
// creatures, light map, text, copy to the screen, present) beside a memcpy of
// one 480 x 352 frame in the same run, on SDL's software renderer and, where
// the machine has a GPU, on an accelerated one. The data files come from
// tools/makedata in the build tree.
#include "BenchSupport.h"
#include "GameFrame.h"

#include "foundation/Options.h"
#include "platform/Direct3D9.h"
#include "platform/Window.h"
#include "render/Graphics.h"
#include "render/SurfaceDX9.h"

#include <benchmark/benchmark.h>

namespace
{
// Starts engine 2 windowed on the small data set; null when the device cannot
// be made.
CSurfaceDX9* Prepare(bool Software, bool MesaCounts)
{
    if (!BenchSupport::PrepareGraphicsData())
        return nullptr;
    // Off screen an accelerated renderer exists where Mesa has a GPU driver.
    Platform::TSDLWindowHost* Window = BenchSupport::HiddenWindow("offscreen", false);
    BenchSupport::StopSurface();
    Platform::Direct3D9Controls().SoftwareDevice = Software;
    Platform::Direct3D9Controls().MesaCountsAsHardware = MesaCounts;
    TDisplayMode Mode{640, 480, 32, 60};
    return dynamic_cast<CSurfaceDX9*>(BenchSupport::StartSurface(ENGINE_DIRECTX9, Window, &Mode));
}

BENCHMARK(BenchFrame::MemcpyFrame)->Name("BM_MemcpyFrame")->Unit(benchmark::kMicrosecond);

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

