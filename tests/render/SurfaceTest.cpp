// The surface interface: engine choice, frame pacing on a scripted clock,
// clipping, frames, the upload recolouring and the reference surface's rules.
#include "GraphicsFixture.h"

#include "foundation/Clock.h"
#include "foundation/Exception.h"
#include "foundation/Options.h"
#include "platform/Clock.h"
#include "platform/GLHost.h"
#include "platform/Window.h"
#include "tests/support/ReferenceSurface.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace RenderTest;

namespace
{
uint64_t FakeNow = 0;
uint64_t FakeClock()
{
    return FakeNow;
}
void FakeSleep(int Milliseconds)
{
    FakeNow += static_cast<uint64_t>(std::max(Milliseconds, 0)) * 1000;
}

struct TEngineCase
{
    int CommandLine;
    int Configured;
    int Chosen;
    int Available;
};

class PacingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FrameClockHook = FakeClock;
        FrameSleepHook = FakeSleep;
        // The clock only moves on, as the real one does: the frame-rate
        // measurement outlives surfaces and may have seen the real clock or
        // an earlier case's.
        FakeNow = std::max<uint64_t>(FakeNow, 1000000000000000ull) + 10000000;
        Surface.init();
        TDisplayMode Mode{640, 480, 32, 60};
        Surface.changeMode(nullptr, WINDOWED_MODE, &Mode, false);
    }
    void TearDown() override
    {
        FrameClockHook = GetMicrosecondTick;
        FrameSleepHook = Platform::SleepMilliseconds;
    }
    // Passes of the main loop (pacing, then WorkMicroseconds of input and
    // drawing, then the present) after a first one; the mean interval in ms
    // between the Frames presents that follow it.
    double run(int Frames, uint64_t WorkMicroseconds)
    {
        uint64_t Start = 0;
        for (int i = 0; i <= Frames; ++i)
        {
            Surface.waitForNextFrame();
            FakeNow += WorkMicroseconds;
            Surface.present();
            if (i == 0)
                Start = FakeNow;
        }
        return static_cast<double>(FakeNow - Start) / 1000.0 / Frames;
    }
    CReferenceSurface Surface;
};
} // namespace

TEST(EngineChoice, FollowsCommandLineConfigurationAndProbes)
{
    Platform::TFakeWindowHost Window; // no OpenGL behind it
    const TEngineCase Cases[] = {
        {1, -1, 1, 0}, // the command line is not probed
        {0, 2, 0, 0},  {2, 1, 2, 0},  {-1, -1, 0, 0}, {-1, 1, 0, 0},
        {-1, 2, 0, 0}, {-1, 0, 0, 0}, {7, -1, 0, 0},
    };
    int SavedEngine = Engine;
    for (const TEngineCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << Case.CommandLine << " " << Case.Configured);
        CommandLineEngine = Case.CommandLine;
        Engine = Case.Configured;
        AvailableEngines = 0;
        ChooseEngine(&Window);
        EXPECT_EQ(Case.Chosen, CurrentEngine);
        EXPECT_EQ(Case.Chosen, Engine);
        EXPECT_EQ(Case.Available, AvailableEngines);
    }
    EXPECT_EQ(&Window, GetProbeWindow());
    CommandLineEngine = -1;
    Engine = SavedEngine;
}

TEST(EngineChoice, SoftwareOpenGLIsPassedOverButCanBeChosen)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // A plain window, as the client's own starts: the probes make it one that
    // OpenGL can draw into.
    Platform::TSDLWindowHost Window("probe", 320, 240, false, true);
    if (Window.getSDLWindow() == nullptr)
        GTEST_SKIP() << "no off-screen OpenGL window";
    bool HasFormat = false;
    bool Generic = IsOpenGLFormatGeneric(&Window, HasFormat);
    if (!HasFormat)
        GTEST_SKIP() << "no OpenGL context off screen";
    int SavedEngine = Engine;
    CommandLineEngine = -1;
    Engine = -1;
    AvailableEngines = 0;
    ChooseEngine(&Window);
    EXPECT_EQ(Generic ? 0 : 1, CurrentEngine);
    CommandLineEngine = 1;
    ChooseEngine(&Window);
    EXPECT_EQ(1, CurrentEngine);
    EXPECT_TRUE(CheckOpenGLSupport(&Window)) << "the framebuffer object stands in for the pbuffer";
    CommandLineEngine = -1;
    Engine = SavedEngine;
    CurrentEngine = 0;
}

// A window that OpenGL first draws into is made anew where it stood, with its
// caption, size and smallest size, and hidden when it was hidden; one that
// OpenGL drew into before is kept as it is.
TEST(OpenGLWindow, APlainWindowIsMadeAnewWhereItStood)
{
    const char* Before = std::getenv("SDL_VIDEODRIVER");
    const std::string Saved = Before != nullptr ? Before : "";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    {
        Platform::TSDLWindowHost Host("plain", 320, 200, false, true);
        SDL_Window* Plain = Host.getSDLWindow();
        ASSERT_NE(nullptr, Plain);
        EXPECT_EQ(0u, SDL_GetWindowFlags(Plain) & SDL_WINDOW_OPENGL);
        Host.setCaption("Zorlan");
        Host.setMinimumClientSize(160, 120);
        Host.setClientSize(300, 180);
        if (!Host.makeOpenGLCapable())
            GTEST_SKIP() << "no off-screen OpenGL: " << SDL_GetError();
        SDL_Window* Made = Host.getSDLWindow();
        ASSERT_NE(nullptr, Made);
        const Uint32 Flags = SDL_GetWindowFlags(Made);
        EXPECT_NE(0u, Flags & SDL_WINDOW_OPENGL);
        EXPECT_NE(0u, Flags & SDL_WINDOW_HIDDEN);
        EXPECT_STREQ("Zorlan", SDL_GetWindowTitle(Made));
        int Width = 0, Height = 0;
        Host.getClientSize(Width, Height);
        EXPECT_EQ(300, Width);
        EXPECT_EQ(180, Height);
        SDL_GetWindowMinimumSize(Made, &Width, &Height);
        EXPECT_EQ(160, Width);
        EXPECT_EQ(120, Height);

        EXPECT_TRUE(Host.makeOpenGLCapable());
        EXPECT_EQ(Made, Host.getSDLWindow());
    }
    {
        // What draws with OpenGL asks for it on its own.
        Platform::TSDLWindowHost Host("plain", 64, 48, false, true);
        ASSERT_NE(nullptr, Host.getSDLWindow());
        EXPECT_TRUE(Platform::GL::CreateContext(&Host, 32));
        EXPECT_NE(0u, SDL_GetWindowFlags(Host.getSDLWindow()) & SDL_WINDOW_OPENGL);
        Platform::GL::DeleteContext();
    }
    if (Before != nullptr)
        setenv("SDL_VIDEODRIVER", Saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
}

TEST(SurfaceObject, GetSurfaceMakesTheEngineOfCurrentEngine)
{
    DeleteSurface();
    CurrentEngine = 5;
    EXPECT_THROW(GetSurface(), TMyException);
    CurrentEngine = ENGINE_DIRECTX5;
    EXPECT_NE(nullptr, GetSurface());
    DeleteSurface();
    CurrentEngine = ENGINE_OPENGL;
    CSurface* First = GetSurface();
    EXPECT_EQ(First, GetSurface());
    DeleteSurface();
    DeleteSurface();
}

TEST_F(PacingTest, LimitsAreClamped)
{
    const int Cases[][2] = {{5, 10}, {10, 10}, {50, 50}, {200, 200}, {201, 65535}, {-3, 10}};
    for (const auto& Case : Cases)
    {
        Surface.setFrameRateLimit(Case[0]);
        EXPECT_EQ(Case[1], Surface.getFrameRateLimit());
        EXPECT_DOUBLE_EQ(1000.0 / Case[1], Surface.getFrameInterval());
    }
}

TEST_F(PacingTest, MeanIntervalMeetsTheLimit)
{
    for (int Limit : {10, 50, 200})
    {
        Surface.setFrameRateLimit(Limit);
        run(5, 1000); // settle
        double Mean = run(200, 1700);
        EXPECT_NEAR(1000.0 / Limit, Mean, 1000.0 / Limit * 0.02) << "limit " << Limit;
    }
    // Frames slower than the limit are not slowed further.
    Surface.setFrameRateLimit(200);
    EXPECT_NEAR(12.0, run(250, 12000), 0.01);
    EXPECT_NEAR(Surface.getFramesPerSecond(), 1000.0 / 12.0, 1.0);
}

TEST_F(PacingTest, NoBurstAfterAStall)
{
    Surface.setFrameRateLimit(50);
    run(20, 2000);
    FakeNow += 2000000; // a frame late by two seconds
    Surface.waitForNextFrame();
    for (int i = 0; i < 10; ++i)
    {
        uint64_t Before = FakeNow;
        FakeNow += 2000;
        Surface.waitForNextFrame();
        EXPECT_GE(FakeNow - Before, 19000u) << "frame " << i << " after the stall";
    }
}

TEST(SurfaceRules, ClipRectMovesBothRectangles)
{
    CReferenceSurface S;
    struct
    {
        TBoundRect To, From;
        bool Visible;
        TBoundRect WantTo, WantFrom;
    } const Cases[] = {
        {{10, 10, 20, 20}, {0, 0, 10, 10}, true, {10, 10, 20, 20}, {0, 0, 10, 10}},
        {{-5, 10, 5, 20}, {0, 0, 10, 10}, true, {0, 10, 5, 20}, {5, 0, 10, 10}},
        {{95, 95, 105, 110}, {0, 0, 10, 15}, true, {95, 95, 100, 100}, {0, 0, 5, 5}},
        {{100, 0, 110, 10}, {0, 0, 10, 10}, false, {}, {}},
        {{-10, 0, 0, 10}, {0, 0, 10, 10}, false, {}, {}},
    };
    for (const auto& Case : Cases)
    {
        TBoundRect To = Case.To, From = Case.From;
        ASSERT_EQ(Case.Visible, S.clipRect(0, 0, 100, 100, &To, &From));
        if (!Case.Visible)
            continue;
        EXPECT_EQ(Case.WantTo.left, To.left);
        EXPECT_EQ(Case.WantTo.top, To.top);
        EXPECT_EQ(Case.WantTo.right, To.right);
        EXPECT_EQ(Case.WantTo.bottom, To.bottom);
        EXPECT_EQ(Case.WantFrom.left, From.left);
        EXPECT_EQ(Case.WantFrom.top, From.top);
        EXPECT_EQ(Case.WantFrom.right, From.right);
        EXPECT_EQ(Case.WantFrom.bottom, From.bottom);
    }
}

TEST(SurfaceRules, UploadRecolouring)
{
    const int Key[3] = {255, 0, 255};
    const uint8_t Pixels[] = {100, 100, 100, 255, 0, 255, 200, 10, 10, 50, 60, 70, 90, 90, 90};
    const uint8_t Mask[] = {255, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3};
    const TRGBColor Palette[4] = {TRGBColor(256, 128, 0), TRGBColor(0, 256, 0), TRGBColor(10, 20, 30),
                                  TRGBColor(255, 255, 255)};
    uint8_t Out[20];
    ConvertUploadPixels(5, 1, Pixels, Mask, Palette, Key, Out);
    // L = (30 R + 59 G + 11 B) / 100; each component L x colour / 256.
    EXPECT_EQ(100, Out[0]);
    EXPECT_EQ(50, Out[1]);
    EXPECT_EQ(0, Out[2]);
    EXPECT_EQ(255, Out[3]);
    EXPECT_EQ(0, Out[4]); // the key-coloured pixel under a red mask is recoloured: L = 104
    EXPECT_EQ(104, Out[5]);
    int L = (30 * 200 + 59 * 10 + 11 * 10) / 100;
    EXPECT_EQ(L * 10 / 256, Out[8]);
    EXPECT_EQ(L * 30 / 256, Out[10]);
    int L2 = (30 * 50 + 59 * 60 + 11 * 70) / 100;
    EXPECT_EQ(L2 * 255 / 256, Out[12]);
    EXPECT_EQ(90, Out[16]); // no mask colour: copied
    EXPECT_EQ(255, Out[19]);

    // Glyphs: no mask, everything but the background (Palette[1]) is tinted.
    const uint8_t Glyph[] = {0, 255, 0, 255, 0, 255, 200, 200, 200};
    const TRGBColor Tint[4] = {TRGBColor(255, 0, 0), TRGBColor(255, 0, 255), TRGBColor(), TRGBColor()};
    uint8_t Tinted[12];
    ConvertUploadPixels(3, 1, Glyph, nullptr, Tint, Key, Tinted);
    EXPECT_EQ((59 * 255 / 100) * 255 / 256, Tinted[0]);
    EXPECT_EQ(0, Tinted[7]) << "the background stays transparent";
    EXPECT_EQ(200 * 255 / 256, Tinted[8]);

    // Plain uploads: only the key becomes transparent black.
    uint8_t Plain[8];
    ConvertUploadPixels(2, 1, Pixels, nullptr, nullptr, Key, Plain);
    EXPECT_EQ(255, Plain[3]);
    EXPECT_EQ(0, Plain[4] + Plain[5] + Plain[6] + Plain[7]);
}

TEST(SurfaceRules, ReferenceFillsFramesAndBlits)
{
    CReferenceSurface S(200, 100);
    S.init();
    TDisplayMode Mode{200, 100, 32, 60};
    ASSERT_TRUE(S.changeMode(nullptr, WINDOWED_MODE, &Mode, false));
    S.clear(SCREEN_SURFACE, 0, 0, 0, 255);
    S.fillRect(SCREEN_SURFACE, 0, 0, 10, 10, 50, 60, 70, 0);
    S.fillRect(SCREEN_SURFACE, 20, 0, 10, 10, 50, 60, 70, 128);
    const uint8_t* P = S.pixels(SCREEN_SURFACE);
    EXPECT_EQ(0, P[0]);
    EXPECT_EQ(50, P[(20) * 4]);
    // A frame thinner than twice its thickness is one fill; otherwise four bars.
    S.drawFrame(SCREEN_SURFACE, 40, 0, 3, 10, 2, 9, 9, 9);
    EXPECT_EQ(9, P[(5 * 200 + 41) * 4]);
    S.drawFrame(SCREEN_SURFACE, 60, 0, 20, 20, 2, 7, 7, 7);
    EXPECT_EQ(7, P[(0 * 200 + 79) * 4]);
    EXPECT_EQ(7, P[(19 * 200 + 60) * 4]);
    EXPECT_EQ(0, P[(10 * 200 + 70) * 4]);
    EXPECT_THROW(S.blit(SCREEN_SURFACE, 0, 0, TEMP_SURFACE, 0, 0, 0, 10), TMyException);
    EXPECT_THROW(S.uploadPixelsMasked(SCREEN_SURFACE, 0, 0, 1, 1, P, nullptr, nullptr), TMyException);
    EXPECT_THROW(S.checkContentLost(3), TMyException);
    TRect Rect;
    EXPECT_THROW(S.getSurfaceRect(22, &Rect), TMyException);
    // An unscaled keyed stretch needs no scratch surface.
    S.clear(TEMP_SURFACE, 1, 2, 3, 255);
    S.fillRect(CACHE_SURFACE, 0, 0, 32, 32, 200, 0, 0, 255);
    S.stretchBlitKeyedClipped(SCREEN_SURFACE, 100, 50, 32, 32, CACHE_SURFACE, 0, 0, 32, 32, 0, 0, 0, 9, 9, 9,
                              0, 0, 200, 100);
    EXPECT_EQ(1, S.pixels(TEMP_SURFACE)[0]);
    EXPECT_EQ(200, P[(60 * 200 + 110) * 4]);
}

TEST(OpenGLModes, DisplayModesAndFullScreenFallBack)
{
    Platform::TFakeWindowHost Window; // offers modes, but no OpenGL context
    Window.Desktop = Platform::TVideoMode{1280, 1024, 32, 60};
    Window.Modes = {{800, 600, 32, 60}, {1280, 1024, 32, 75}, {640, 400, 32, 60}, {1024, 768, 16, 60},
                    {540, 480, 32, 60}};
    std::unique_ptr<CSurface> Surface(CreateSurfaceGL());
    Surface->init();
    TDisplayMode Wanted{1024, 768, 32, 60};
    // The mode is set before the context is made; the context fails on this window.
    EXPECT_FALSE(Surface->changeMode(&Window, FULLSCREEN_MODE, &Wanted, false));
    EXPECT_EQ(800, Wanted.Width) << "a mode the display does not offer becomes its first one";
    EXPECT_EQ(600, Wanted.Height);
    EXPECT_TRUE(Window.Fullscreen);
    TDisplayMode* Modes = nullptr;
    int Count = Surface->enumerateDisplayModes(Modes);
    ASSERT_EQ(2, Count) << "none below 550 x 450, none of another depth";
    EXPECT_EQ(800, Modes[0].Width);
    EXPECT_EQ(1280, Modes[1].Width);
    EXPECT_EQ(75, Modes[1].RefreshRate);
    delete[] Modes;

    Window.RefuseFullscreen = true;
    Window.Fullscreen = false;
    TDisplayMode Other{1280, 1024, 32, 60};
    EXPECT_FALSE(Surface->changeMode(&Window, FULLSCREEN_MODE, &Other, true));
    EXPECT_FALSE(Window.Fullscreen) << "a refused full screen runs windowed";
    Surface->exit();
}
