// The set-up the benchmark programs share: the data files tools/makedata
// writes into the build tree, the graphics start-up, a hidden SDL window, an
// engine's surface started windowed, and a user directory of their own.
#pragma once

#include "foundation/Options.h"
#include "foundation/Paths.h"
#include "platform/Window.h"
#include "render/Graphics.h"
#include "render/Surface.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace BenchSupport
{
// A data file of the small set, or of the full-size one.
inline std::string DataFile(const char* Name, bool Full = false)
{
    return std::string(NEMRA_BINARY_DIR) + (Full ? "/data/full/" : "/data/") + Name;
}

// The graphics start-up: sprites and pictures read, memory cache and fonts made.
inline void LoadGraphicsData(const std::string& Sprites, const std::string& Pictures)
{
    LoadSpriteFile(Sprites.c_str());
    LoadPictureFile(Pictures.c_str());
    InitMemoryCache();
    InitFonts();
}

// The data set the graphics run on: -1 none (or one a benchmark loaded and
// let go by itself), 0 the small set, 1 the full-size one.
inline int LoadedDataSet = -1;

// Starts the graphics with the small (or full-size) data set unless that set
// is the one loaded; false when its files are missing. Benchmarks may run in
// any order (--benchmark_enable_random_interleaving): one that loads data of
// its own sets LoadedDataSet to -1 when it is done.
inline bool PrepareGraphicsData(bool Full = false)
{
    if (LoadedDataSet != static_cast<int>(Full))
    {
        if (!std::filesystem::exists(DataFile("Nemra.spr", Full)) ||
            !std::filesystem::exists(DataFile("Nemra.pic", Full)))
            return false;
        LoadGraphicsData(DataFile("Nemra.spr", Full), DataFile("Nemra.pic", Full));
        LoadedDataSet = static_cast<int>(Full);
    }
    return true;
}

// A hidden 640 x 480 window, made once on Driver unless SDL_VIDEODRIVER already
// names one (offscreen gives OpenGL and, where Mesa has a GPU driver, an
// accelerated renderer; dummy gives a plain window surface).
inline Platform::TSDLWindowHost* HiddenWindow(const char* Driver, bool OpenGL)
{
    static std::unique_ptr<Platform::TSDLWindowHost> Window;
    if (Window == nullptr)
    {
        setenv("SDL_VIDEODRIVER", Driver, 0);
        Window = std::make_unique<Platform::TSDLWindowHost>("bench", 640, 480, OpenGL, true);
    }
    return Window.get();
}

// Drops the surface in use and its video cache before the next engine starts.
inline void StopSurface()
{
    ExitVideoCache();
    DeleteSurface();
}

// Starts Engine windowed on Host (Mode null: the desktop's) with the frame rate
// limit lifted and an empty video cache; null, and no surface kept, when it
// cannot start.
inline CSurface* StartSurface(int Engine, TWindowHandle Host, TDisplayMode* Mode)
{
    CurrentEngine = Engine;
    try
    {
        CSurface* S = GetSurface();
        S->init();
        S->setFrameRateLimit(65535);
        if (!S->changeMode(Host, WINDOWED_MODE, Mode, false))
        {
            DeleteSurface();
            return nullptr;
        }
        ResetVideoCache();
        return S;
    }
    catch (...)
    {
        DeleteSurface();
        return nullptr;
    }
}

// A fresh user directory under /tmp with its Automap folder, for the automap's
// block files.
inline void UseTemporaryUserDirectory()
{
    char Pattern[] = "/tmp/nemra-bench-XXXXXX";
    if (mkdtemp(Pattern) == nullptr)
        return;
    std::filesystem::create_directory(std::filesystem::path(Pattern) / "Automap");
    std::strncpy(UserDirectory, Pattern, PATH_LENGTH - 1);
}
} // namespace BenchSupport
