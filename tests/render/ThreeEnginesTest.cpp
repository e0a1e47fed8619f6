// One scene, three engines: the scripted scene drawn on the reference surface
// and on engines 0 ("DirectX5"), 1 ("OpenGL") and 2 ("DirectX9") in one
// off-screen window, compared exactly where drawing is exact and within a
// stated tolerance where it filters; a lost device and lost surfaces give
// whole frames again; switching engines at run time keeps the scene. The
// frames are written as render-three-*.png into the build tree. (Engine 0 on a
// 5-6-5 desktop against the reduced reference is compared in SurfaceDXTest.)
#include "EngineComparison.h"
#include "GraphicsFixture.h"
#include "SceneScript.h"

#include "foundation/Clock.h"
#include "foundation/Exception.h"
#include "foundation/Options.h"
#include "platform/Clock.h"
#include "platform/Direct3D9.h"
#include "platform/DirectDraw.h"
#include "platform/Window.h"
#include "render/Graphics.h"
#include "tests/support/MachineNeeds.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

using namespace RenderTest;

namespace
{
const char* const ENGINE_NAMES[3] = {"directx5", "opengl", "directx9"};

// Filtered drawing, per channel, against a reference that cuts the light map's
// quads as the engine does: each engine shades to a unit or so of rounding.
const int LIGHT_TOLERANCE[3] = {1, 3, 3};
// Share of the frame that may lie beyond it: stretched sprite edges, where
// the engines pick or weigh the neighbouring texel.
const int STRETCH_ALLOWANCE[3] = {0, 640 * 480 / 1000, 640 * 480 / 100};

class ThreeEngines : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Engine 1 needs OpenGL: every engine draws into one off-screen window.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Platform::ResetDirect3D9Controls();
        Platform::ResetDirectDrawControls();
        // Engine 2 on SDL's software renderer, for repeatable pixels.
        Platform::Direct3D9Controls().SoftwareDevice = true;
        SavedAntialiasing = Antialiasing;
        Window = std::make_unique<Platform::TSDLWindowHost>("three engines", 640, 480, true, true);
        REQUIRE_OFFSCREEN_OPENGL(Window->getSDLWindow() != nullptr, Window->getFailure());
        LoadTestGraphics();
        MakeTestWorld();
    }

    void TearDown() override
    {
        leave();
        ReleaseSurface();
        FreeTestWorld();
        Window.reset();
        Antialiasing = SavedAntialiasing;
        ForgetEngineWindow();
    }

    // Ends the engine in use as the engine switch does: exit, then delete.
    void leave()
    {
        if (Current >= 0)
            LeaveEngine();
        else
        {
            ExitVideoCache();
            DeleteSurface();
        }
        Current = -1;
    }

    // Makes engine Number current in the window, windowed; false (with the
    // reason) when its driver is not there.
    bool use(int Number, std::string& Why)
    {
        leave();
        Current = Number;
        return UseEngine(Number, Window.get(), 640, 480, Why);
    }

    // use(), saying why an engine whose driver is not there is passed over.
    bool useOrSkip(int Number)
    {
        std::string Why;
        if (use(Number, Why))
            return true;
        std::cout << "[ SKIPPED  ] " << ENGINE_NAMES[Number] << ": " << Why << "\n";
        return false;
    }

    // The scene on the engine in use; engine 0 cannot clear, so its screen
    // starts with the colour the scene clears to.
    std::vector<uint8_t> draw(void (*Scene)(), const std::string& Name, bool Save = true)
    {
        if (Current == ENGINE_DIRECTX5)
        {
            int Grey = Scene == DrawExactScene ? 1 : 0;
            GetSurface()->fillRect(SCREEN_SURFACE, 0, 0, 640, 480, 20 * Grey, 30 * Grey, 40 * Grey, 255);
        }
        Scene();
        std::vector<uint8_t> Screen = ReadOpaque(SCREEN_SURFACE);
        if (Save)
            SaveFrame("three-" + Name, 640, 480, Screen);
        GetSurface()->setFrameRateLimit(UNLIMITED_FRAME_RATE);
        GetSurface()->present();
        return Screen;
    }

    std::vector<uint8_t> reference(void (*Scene)(), const std::string& Name,
                                   CSurface* (*Factory)() = NewReference)
    {
        leave();
        EXPECT_TRUE(UseSurface(Factory, Window.get()));
        ResetMemoryCache();
        Scene();
        std::vector<uint8_t> Screen = ReadOpaque(SCREEN_SURFACE);
        SaveFrame("three-reference-" + Name, 640, 480, Screen);
        ReleaseSurface();
        return Screen;
    }

    static void expectExact(int Number, const std::vector<uint8_t>& Drawn,
                            const std::vector<uint8_t>& Reference)
    {
        TRect Skip = Number == ENGINE_OPENGL ? TRect{} : TRANSPARENT_FILL;
        TComparison Result = ComparePictures(Drawn, Reference, 640, 0, Skip);
        EXPECT_EQ(0, Result.Differing) << ENGINE_NAMES[Number] << ": largest " << Result.Largest
                                       << " first at " << Result.FirstX << "," << Result.FirstY;
    }

    std::unique_ptr<Platform::TSDLWindowHost> Window;
    bool SavedAntialiasing = true;
    int Current = -1;
};
} // namespace

TEST_F(ThreeEngines, TheSceneLooksTheSameOnEveryEngine)
{
    // Nearest-neighbour stretching, which every engine offers (bilinear is
    // compared per engine in the engines' own tests).
    Antialiasing = false;
    std::vector<uint8_t> Exact = reference(DrawExactScene, "exact");
    std::vector<uint8_t> Filtered = reference(DrawFilteredScene, "filtered");
    // Engine 0 cuts its light-map quads along the other diagonal.
    std::vector<uint8_t> FilteredDirectX5 =
        reference(DrawFilteredScene, "filtered-directx5", NewReferenceForDirectX5);
    for (int Number : {ENGINE_DIRECTX5, ENGINE_OPENGL, ENGINE_DIRECTX9})
    {
        SCOPED_TRACE(ENGINE_NAMES[Number]);
        if (!useOrSkip(Number))
            continue;
        std::string Name = ENGINE_NAMES[Number];
        expectExact(Number, draw(DrawExactScene, Name + "-exact"), Exact);
        TComparison Result = ComparePictures(draw(DrawFilteredScene, Name + "-filtered"),
                                             Number == ENGINE_DIRECTX5 ? FilteredDirectX5 : Filtered, 640,
                                             LIGHT_TOLERANCE[Number]);
        EXPECT_LE(Result.Differing, STRETCH_ALLOWANCE[Number]) << "largest " << Result.Largest;
    }
}

TEST_F(ThreeEngines, LostDevicesAndSurfacesGiveWholeFramesAgain)
{
    std::vector<uint8_t> Reference = reference(DrawExactScene, "exact-lost");
    // The application's frame: mode check, reload what was lost, skip while lost, draw.
    auto Frame = [&](const char* Name) -> bool
    {
        CSurface* S = GetSurface();
        TDisplayMode Mode{640, 480, 32, 60};
        S->changeMode(Window.get(), WINDOWED_MODE, &Mode, false);
        if (S->checkContentLost(0) || S->checkContentLost(1) || S->checkContentLost(2))
            ResetVideoCache();
        if (S->getSurfacesLost())
            return false;
        // Only the frames after a loss are kept as pictures.
        std::string Frame = Name;
        std::vector<uint8_t> Screen = draw(DrawExactScene, Frame, Frame.find("after") != std::string::npos);
        expectExact(Current, Screen, Reference);
        return true;
    };

    std::string Why;
    ASSERT_TRUE(use(ENGINE_DIRECTX9, Why)) << Why;
    EXPECT_TRUE(Frame("directx9-before-loss"));
    // Another program takes the display, then gives it back: one frame is
    // skipped while the device is made anew, the next is whole.
    Platform::TakeDirect3D9Display(true);
    Frame("directx9-while-lost");
    Platform::TakeDirect3D9Display(false);
    EXPECT_FALSE(Frame("directx9-skipped"));
    EXPECT_TRUE(Frame("directx9-after-loss"));
    // SDL resets the renderer's targets.
    SDL_Event Reset{};
    Reset.type = SDL_RENDER_TARGETS_RESET;
    SDL_PushEvent(&Reset);
    SDL_FlushEvent(SDL_RENDER_TARGETS_RESET);
    EXPECT_FALSE(Frame("directx9-skipped-after-reset"));
    EXPECT_TRUE(Frame("directx9-after-reset"));

    ASSERT_TRUE(use(ENGINE_DIRECTX5, Why)) << Why;
    EXPECT_TRUE(Frame("directx5-before-loss"));
    Platform::TakeExclusiveMode(true);
    EXPECT_FALSE(Frame("directx5-skipped"));
    Platform::TakeExclusiveMode(false);
    EXPECT_TRUE(Frame("directx5-after-exclusive"));
    Platform::LoseDirectDrawSurfaces();
    EXPECT_TRUE(Frame("directx5-after-lost-surfaces"));
}

TEST_F(ThreeEngines, SwitchingEnginesKeepsTheScene)
{
    std::vector<uint8_t> Reference = reference(DrawExactScene, "exact-switch");
    int Step = 0;
    for (int Number : {ENGINE_DIRECTX5, ENGINE_OPENGL, ENGINE_DIRECTX9, ENGINE_DIRECTX5})
    {
        SCOPED_TRACE(std::string("step ") + std::to_string(Step) + ", " + ENGINE_NAMES[Number]);
        if (!useOrSkip(Number))
            continue;
        expectExact(Number,
                    draw(DrawExactScene, "switch-" + std::to_string(Step) + "-" + ENGINE_NAMES[Number]),
                    Reference);
        ++Step;
    }
    EXPECT_GE(Step, 3);
}

namespace
{
int PacingSleeps = 0;
uint64_t PacingNow = 0;
uint64_t PacingClock()
{
    return PacingNow;
}
void PacingSleep(int Milliseconds)
{
    ++PacingSleeps;
    PacingNow += static_cast<uint64_t>(std::max(Milliseconds, 0)) * 1000;
}
} // namespace

// Every engine shows a finished frame at once: the wait for the frame-rate
// limit comes before the next frame's input is read, never between drawing a
// frame and showing it.
TEST_F(ThreeEngines, PresentShowsTheFrameWithoutWaiting)
{
    FrameClockHook = PacingClock;
    FrameSleepHook = PacingSleep;
    for (int Number : {ENGINE_DIRECTX5, ENGINE_OPENGL, ENGINE_DIRECTX9})
    {
        SCOPED_TRACE(ENGINE_NAMES[Number]);
        if (!useOrSkip(Number))
            continue;
        CSurface* S = GetSurface();
        PacingNow = 1000000000000ull;
        S->initFrameTiming();
        S->setFrameRateLimit(10);
        PacingSleeps = 0;
        for (int i = 0; i < 3; ++i)
            S->present();
        EXPECT_EQ(0, PacingSleeps);
        // The pacing step itself waits out the 100 ms of the limit.
        S->waitForNextFrame();
        S->waitForNextFrame();
        EXPECT_GE(PacingSleeps, 1);
        S->setFrameRateLimit(UNLIMITED_FRAME_RATE);
    }
    FrameClockHook = GetMicrosecondTick;
    FrameSleepHook = Platform::SleepMilliseconds;
}
