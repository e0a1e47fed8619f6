// A warm restart of the client inside one process, to its first presented
// frame with the full-size data files: the frame window starts the control
// layer (object types, graphics and fonts, skins, options, network), opens its
// window, picks the graphics engine, starts its surface and draws the first
// frame; then it all goes down again. What a process pays once (loading the
// OpenGL driver, the answer about the renderer that the automatic engine
// choice keeps) is paid by one untimed start before the timed ones, so every
// timed start is warm: the automatic choice's probe costs a real start far
// more than it does here. The figure for a real start, from a fresh process
// to the title screen, is bench/startup_time.sh's. The window is SDL's
// off-screen one unless SDL_VIDEODRIVER names another.
#include "app/Application.h"
#include "app/ScreenServices.h"
#include "foundation/MessageQueue.h"
#include "foundation/Paths.h"
#include "render/Surface.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
void WarmRestartToFirstFrame(benchmark::State& State)
{
    const std::string Data = std::string(NEMRA_BINARY_DIR) + "/data/full";
    if (!std::filesystem::exists(Data + "/Nemra.dat"))
    {
        State.SkipWithError("the full-size data files are missing");
        return;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const std::filesystem::path User =
        std::filesystem::temp_directory_path() / ("nemra-bench-start-" + std::to_string(getpid()));
    setenv("XDG_DATA_HOME", User.c_str(), 1);
    ProvidePaths("");
    std::snprintf(ProgramDirectory, sizeof(ProgramDirectory), "%s", Data.c_str());

    // No game screen yet: the window has no main window to make.
    TScreenServices Screen;
    Screen.CreateMainWindow = [](int, int) {};
    Screen.GetMainWindow = []() -> CGUIComposite* { return nullptr; };
    Screen.DeleteMainWindow = [] {};
    Screen.IsGameScreenShown = [] { return false; };
    InstallScreenServices(Screen);
    // The engine as the command line would give it (-1: the client's own choice).
    CommandLineEngine = static_cast<int>(State.range(0));

    // The start that pays what a process pays once, untimed.
    if (OpenFrameWindow(false))
    {
        CloseFrameWindow();
        MessageQueue.clearMessages();
    }
    else
    {
        State.SkipWithError("no window");
    }

    for (auto _ : State)
    {
        if (!OpenFrameWindow(false))
        {
            State.SkipWithError("no window");
            break;
        }
        State.PauseTiming();
        CloseFrameWindow();
        MessageQueue.clearMessages();
        State.ResumeTiming();
    }
    InstallScreenServices(TScreenServices{});
    CommandLineEngine = -1;
    std::filesystem::remove_all(User);
}
BENCHMARK(WarmRestartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10)->Arg(-1)->Arg(0)->Arg(1);
} // namespace
