// The "DirectX5" engine on the DirectDraw-style layer: set-up and its errors,
// memory kinds and fall-backs under a small video-memory budget, the
// Direct3D self-test, modes, lost surfaces, and the drawing slots' rules; then
// the scripted scene drawn on engine 0 and compared with the reference surface
// (exact where drawing is exact, a stated tolerance for the light map), also
// on a 5-6-5 desktop and after lost surfaces. The frames are written as PNG.
#include "EngineComparison.h"
#include "GraphicsFixture.h"
#include "SceneScript.h"

#include "foundation/Exception.h"
#include "foundation/Options.h"
#include "platform/DirectDraw.h"
#include "platform/Window.h"
#include "render/Graphics.h"
#include "tests/support/ReferenceSurface.h"
#include "render/SurfaceDX.h"

#include <gtest/gtest.h>

#include <functional>

#include <memory>
#include <random>
#include <string>

namespace
{
using Platform::DirectDrawControls;
using Platform::DirectDrawSurfaceBytes;

class SurfaceDXTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Platform::ResetDirectDrawControls();
        Host.Desktop = Platform::TVideoMode{1024, 768, 32, 60};
        Host.ClientWidth = 640;
        Host.ClientHeight = 480;
        Host.OriginX = 100;
        Host.OriginY = 50;
        Host.Modes = {{640, 480, 32, 60}, {800, 600, 16, 60}, {800, 600, 32, 75}};
    }

    void TearDown() override
    {
        if (Surface != nullptr)
        {
            try
            {
                Surface->exit();
            }
            catch (...)
            {
            }
        }
        Surface.reset();
        Platform::ResetDirectDrawControls();
    }

    // A fresh engine in windowed mode on the fake window.
    CSurfaceDX& Start(int Bits = 32)
    {
        Host.Desktop.BitsPerPixel = Bits;
        Surface = std::make_unique<CSurfaceDX>();
        Surface->init();
        Surface->setFrameRateLimit(UNLIMITED_FRAME_RATE);
        Surface->changeMode(&Host, WINDOWED_MODE, nullptr, false);
        return *Surface;
    }

    // The bytes the windowed surfaces take before the sprite cache surfaces.
    int64_t FixedBytes(int Bits = 32) const
    {
        return DirectDrawSurfaceBytes(1024, 768, Bits) + DirectDrawSurfaceBytes(480, 352, Bits) +
               DirectDrawSurfaceBytes(550, 440, Bits) + DirectDrawSurfaceBytes(512, 384, Bits) +
               DirectDrawSurfaceBytes(106, 106, Bits);
    }

    std::vector<int> Pixel(int Number, int X, int Y)
    {
        std::vector<uint8_t> View = Surface->readSurface(Number);
        TRect Rect;
        Surface->getSurfaceRect(Number, &Rect);
        const uint8_t* P = View.data() + (static_cast<size_t>(Y) * Rect.width + X) * 4;
        return {P[0], P[1], P[2]};
    }

    Platform::TFakeWindowHost Host;
    std::unique_ptr<CSurfaceDX> Surface;
};

int ProgramErrorOf(const std::function<void()>& Action)
{
    try
    {
        Action();
    }
    catch (PROGRAM_ERROR Error)
    {
        return Error;
    }
    return 0;
}
} // namespace

TEST_F(SurfaceDXTest, WindowedSetUpMakesEverySurface)
{
    CSurfaceDX& S = Start();
    EXPECT_EQ(WINDOWED_MODE, S.getViewMode());
    EXPECT_EQ(16, S.getNumberOfCacheSurfaces());
    EXPECT_TRUE(S.supportsLightEffects());
    EXPECT_TRUE(S.checkContentLost(0));
    EXPECT_FALSE(S.getSurfacesLost());
    EXPECT_EQ(320, CacheSurfaceWidth);
    for (int N = 0; N < NUMBER_OF_SURFACES; ++N)
        EXPECT_EQ(MEMORY_VIDEO, S.getMemoryKind(N)) << N;
    const int Sizes[][3] = {{PRIMARY_SURFACE, 640, 480},    {SCREEN_SURFACE, 640, 480},
                            {TEMP_SURFACE, 480, 352},       {STRETCH_SURFACE, 550, 440},
                            {CACHE_SURFACE, 512, 384},      {AUTOMAP_SURFACE, 106, 106},
                            {SPRITE_SURFACE + 15, 320, 320}};
    for (const auto& Size : Sizes)
    {
        TRect Rect;
        S.getSurfaceRect(Size[0], &Rect);
        EXPECT_EQ(0, Rect.x);
        EXPECT_EQ(Size[1], Rect.width) << Size[0];
        EXPECT_EQ(Size[2], Rect.height) << Size[0];
    }
    for (int Bad : {22, -1})
    {
        TRect Rect;
        try
        {
            S.getSurfaceRect(Bad, &Rect);
            ADD_FAILURE() << Bad;
        }
        catch (const TMyException& E)
        {
            EXPECT_NE(std::string::npos, E.getText().find("[bug0000290]")) << E.getText();
        }
    }
    EXPECT_THROW(S.getMemoryKind(22), TMyException);

    // The same windowed mode again makes nothing new.
    EXPECT_TRUE(S.changeMode(&Host, WINDOWED_MODE, nullptr, false));
    EXPECT_FALSE(S.checkContentLost(2));
    // A bigger window only moves the rectangles.
    Host.ClientWidth = 700;
    S.changeMode(&Host, WINDOWED_MODE, nullptr, false);
    TRect Screen;
    S.getSurfaceRect(SCREEN_SURFACE, &Screen);
    EXPECT_EQ(700, Screen.width);
    EXPECT_FALSE(S.checkContentLost(1));
}

TEST_F(SurfaceDXTest, SetUpErrorsAreProgramErrorsAndLeaveNothingBehind)
{
    struct TCase
    {
        const char* Name;
        int Bits;
        void (*Prepare)(Platform::TDirectDrawControls&, int64_t Fixed);
        int Expected;
    };
    const int64_t Sprite = DirectDrawSurfaceBytes(320, 320, 32);
    static int64_t SpriteBytes;
    SpriteBytes = Sprite;
    const TCase Cases[] = {
        {"15-bit desktop", 15, [](auto&, int64_t) {}, COLOR_DEPTH_TOO_LOW},
        {"8-bit desktop", 8, [](auto&, int64_t) {}, COLOR_DEPTH_TOO_LOW},
        {"no clipper", 32, [](auto& C, int64_t) { C.RefuseClipper = true; }, CANNOT_CREATE_CLIPPER},
        {"no level", 32, [](auto& C, int64_t) { C.RefuseCooperativeLevel = true; },
         CANNOT_SET_COOPERATIVE_LEVEL},
        {"no memory for the screen", 32,
         [](auto& C, int64_t)
         {
             C.VideoMemory = 0;
             C.SystemMemory = 0;
         },
         SURFACE_ERROR_14},
        {"no memory for the game view", 32,
         [](auto& C, int64_t)
         {
             C.VideoMemory = 0;
             C.SystemMemory = DirectDrawSurfaceBytes(1024, 768, 32);
         },
         SURFACE_ERROR_15},
        {"no memory for the stretch scratch", 32,
         [](auto& C, int64_t)
         {
             C.VideoMemory = 0;
             C.SystemMemory = DirectDrawSurfaceBytes(1024, 768, 32) + DirectDrawSurfaceBytes(480, 352, 32);
         },
         SURFACE_ERROR_16},
        {"no memory for the cell scratch", 32,
         [](auto& C, int64_t)
         {
             C.VideoMemory = 0;
             C.SystemMemory = DirectDrawSurfaceBytes(1024, 768, 32) + DirectDrawSurfaceBytes(480, 352, 32) +
                              DirectDrawSurfaceBytes(550, 440, 32);
         },
         SURFACE_ERROR_17},
        {"no memory for the automap", 32,
         [](auto& C, int64_t Fixed)
         {
             C.VideoMemory = 0;
             C.SystemMemory = Fixed - DirectDrawSurfaceBytes(106, 106, 32);
         },
         SURFACE_ERROR_18},
        {"no memory for the fourth sprite surface", 32,
         [](auto& C, int64_t Fixed)
         {
             C.VideoMemory = 0;
             C.SystemMemory = Fixed + 3 * SpriteBytes;
         },
         SURFACE_ERROR_19},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Platform::ResetDirectDrawControls();
        Case.Prepare(DirectDrawControls(), FixedBytes());
        Host.Desktop.BitsPerPixel = Case.Bits;
        CSurfaceDX S;
        S.init();
        EXPECT_EQ(Case.Expected, ProgramErrorOf([&] { S.changeMode(&Host, WINDOWED_MODE, nullptr, false); }));
        EXPECT_EQ(0, S.getViewMode());
        EXPECT_EQ(0, S.getNumberOfCacheSurfaces());
        for (int N = 0; N < NUMBER_OF_SURFACES; ++N)
            EXPECT_EQ(MEMORY_NONE, S.getMemoryKind(N)) << N;
        S.exit();
    }

    Platform::ResetDirectDrawControls();
    DirectDrawControls().RefuseCreate = true;
    CSurfaceDX NoDriver;
    EXPECT_EQ(CANNOT_INIT_DIRECTX, ProgramErrorOf([&] { NoDriver.init(); }));

    // Full screen: a mode the display refuses, and a flip chain without video memory.
    Platform::ResetDirectDrawControls();
    TDisplayMode Unknown{1280, 1024, 32, 60};
    CSurfaceDX Full;
    Full.init();
    EXPECT_EQ(CANNOT_SET_DISPLAY_MODE,
              ProgramErrorOf([&] { Full.changeMode(&Host, FULLSCREEN_MODE, &Unknown, false); }));
    DirectDrawControls().VideoMemory = 0;
    TDisplayMode Known{800, 600, 32, 60};
    EXPECT_EQ(SURFACE_ERROR_13,
              ProgramErrorOf([&] { Full.changeMode(&Host, FULLSCREEN_MODE, &Known, false); }));
    EXPECT_EQ(0, Full.getViewMode());
    Full.exit();
}

TEST_F(SurfaceDXTest, DriverWithoutStretchingMakesNoStretchingTheDefault)
{
    int Saved = NoStretching;
    struct TCase
    {
        uint32_t FXCaps;
        int Before, After;
    };
    const uint32_t All = Platform::DDFXCAPS_BLTSHRINKX | Platform::DDFXCAPS_BLTSHRINKY |
                         Platform::DDFXCAPS_BLTSTRETCHX | Platform::DDFXCAPS_BLTSTRETCHY;
    const TCase Cases[] = {{All, 2, 0},
                           {All & ~Platform::DDFXCAPS_BLTSTRETCHY, 2, 1},
                           {0, 2, 1},
                           {0, 0, 0}, // already decided by the player
                           {All, 1, 1}};
    for (const TCase& Case : Cases)
    {
        DirectDrawControls().FXCaps = Case.FXCaps;
        NoStretching = Case.Before;
        CSurfaceDX S;
        S.init();
        EXPECT_EQ(Case.After, NoStretching) << Case.FXCaps << " " << Case.Before;
        S.exit();
    }
    NoStretching = Saved;
}

TEST_F(SurfaceDXTest, VideoMemoryRunningOutFallsBackAndStopsTheCacheSeries)
{
    const int64_t Sprite = DirectDrawSurfaceBytes(320, 320, 32);
    // Out after the eleventh sprite surface: the series ends there, without an error.
    DirectDrawControls().VideoMemory = FixedBytes() + 11 * Sprite;
    CSurfaceDX& S = Start();
    EXPECT_EQ(11, S.getNumberOfCacheSurfaces());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(i < 11 ? MEMORY_VIDEO : MEMORY_NONE, S.getMemoryKind(SPRITE_SURFACE + i)) << i;
    S.exit();
    Surface.reset();

    // Out at the fifth: the fifth to eighth go to system memory, the ninth ends the series.
    DirectDrawControls().VideoMemory = FixedBytes() + 4 * Sprite;
    CSurfaceDX& T = Start();
    EXPECT_EQ(8, T.getNumberOfCacheSurfaces());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(i < 4   ? MEMORY_VIDEO
                  : i < 8 ? MEMORY_SYSTEM
                          : MEMORY_NONE,
                  T.getMemoryKind(SPRITE_SURFACE + i))
            << i;
    EXPECT_EQ(MEMORY_VIDEO, T.getMemoryKind(TEMP_SURFACE));
}

TEST_F(SurfaceDXTest, LightEffectsOnlyAfterTheDeviceProvedItsMultiply)
{
    struct TCase
    {
        const char* Name;
        void (*Prepare)(Platform::TDirectDrawControls&);
    };
    const TCase Cases[] = {
        {"no Direct3D", [](auto& C) { C.NoDirect3D = true; }},
        {"no hardware device", [](auto& C) { C.NoHALDevice = true; }},
        {"no zero source factor", [](auto& C) { C.SrcBlendCaps = Platform::D3DPBLENDCAPS_ONE; }},
        {"no source-colour target factor", [](auto& C) { C.DestBlendCaps = Platform::D3DPBLENDCAPS_ONE; }},
        {"multiply leaves the test pixel white", [](auto& C) { C.BrokenBlend = true; }},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Platform::ResetDirectDrawControls();
        Case.Prepare(DirectDrawControls());
        CSurfaceDX& S = Start();
        EXPECT_FALSE(S.supportsLightEffects());
        // Kinds stay with their own surfaces when the path is given up.
        for (int N = 0; N < NUMBER_OF_SURFACES; ++N)
            EXPECT_EQ(MEMORY_VIDEO, S.getMemoryKind(N)) << N;
        EXPECT_EQ(16, S.getNumberOfCacheSurfaces());
        // Without the device the light map draws nothing.
        S.fillRect(TEMP_SURFACE, 0, 0, 64, 64, 200, 200, 200, 255);
        const TRect Quad{0, 0, 64, 64};
        const int Dark[12] = {};
        S.drawLightMap(TEMP_SURFACE, 1, &Quad, Dark);
        EXPECT_EQ((std::vector<int>{200, 200, 200}), Pixel(TEMP_SURFACE, 10, 10));
        S.exit();
        Surface.reset();
    }
}

TEST_F(SurfaceDXTest, LightMapMultipliesOnlyTheGameView)
{
    CSurfaceDX& S = Start();
    for (int N : {TEMP_SURFACE, CACHE_SURFACE})
        S.fillRect(N, 0, 0, 96, 64, 200, 100, 50, 255);
    const TRect Quads[2] = {{0, 0, 32, 32}, {32, 0, 64, 64}};
    int Colours[24];
    for (int i = 0; i < 12; ++i)
    {
        Colours[i] = 128;                  // half everywhere
        Colours[12 + i] = i < 6 ? 255 : 0; // white at the top, black at the bottom
    }
    S.drawLightMap(CACHE_SURFACE, 2, Quads, Colours);
    EXPECT_EQ((std::vector<int>{200, 100, 50}), Pixel(CACHE_SURFACE, 5, 5));
    S.drawLightMap(TEMP_SURFACE, 2, Quads, Colours);
    EXPECT_EQ((std::vector<int>{100, 50, 25}), Pixel(TEMP_SURFACE, 5, 5));
    std::vector<int> Top = Pixel(TEMP_SURFACE, 60, 0), Bottom = Pixel(TEMP_SURFACE, 60, 63);
    EXPECT_NEAR(200 * 255 / 255.0 * (1 - 0.5 / 64), Top[0], 1.5);
    EXPECT_LE(Bottom[0], 4);
    // Each pixel of the diagonal the two triangles share is multiplied once.
    std::vector<uint8_t> View = S.readSurface(TEMP_SURFACE);
    for (int y = 0; y < 64; ++y)
    {
        int Red = View[(static_cast<size_t>(y) * 480 + 32 + (63 - y)) * 4];
        double Expected = 200.0 * (255.0 * (1.0 - (y + 0.5) / 64.0)) / 255.0;
        EXPECT_NEAR(Expected, Red, 2.0) << y;
    }
}

TEST_F(SurfaceDXTest, DrawingRules)
{
    CSurfaceDX& S = Start();
    auto Clear = [&](int N) { S.fillRect(N, 0, 0, 106, 106, 0, 0, 0, 255); };

    // Frames: too thin for the thickness fills whole; 6 x 6 with thickness 3 is four squares.
    Clear(AUTOMAP_SURFACE);
    S.drawFrame(AUTOMAP_SURFACE, 10, 10, 5, 10, 3, 255, 0, 0);
    for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 15; ++x)
            ASSERT_EQ(255, Pixel(AUTOMAP_SURFACE, x, y)[0]) << x << "," << y;
    S.drawFrame(AUTOMAP_SURFACE, 30, 30, 6, 6, 3, 0, 255, 0);
    EXPECT_EQ(255, Pixel(AUTOMAP_SURFACE, 32, 32)[1]);
    EXPECT_EQ(255, Pixel(AUTOMAP_SURFACE, 33, 33)[1]);

    // A clip box that only touches the target's left edge draws nothing.
    Clear(AUTOMAP_SURFACE);
    S.fillRectClipped(AUTOMAP_SURFACE, 50, 0, 10, 10, 9, 9, 9, 40, 0, 10, 10, 255);
    EXPECT_EQ(0, Pixel(AUTOMAP_SURFACE, 50, 5)[0]);
    // A target hanging over the clip's left edge starts further right in target and source.
    S.fillRect(CACHE_SURFACE, 0, 0, 20, 4, 10, 10, 10, 255);
    S.fillRect(CACHE_SURFACE, 5, 0, 1, 4, 99, 99, 99, 255);
    S.blitClipped(AUTOMAP_SURFACE, 15, 0, CACHE_SURFACE, 0, 0, 20, 4, 20, 0, 50, 50);
    EXPECT_EQ(0, Pixel(AUTOMAP_SURFACE, 19, 1)[0]);
    EXPECT_EQ(99, Pixel(AUTOMAP_SURFACE, 20, 1)[0]);

    // Rectangles outside a surface draw nothing; so does a source area beyond its surface.
    Clear(AUTOMAP_SURFACE);
    S.fillRect(AUTOMAP_SURFACE, 100, 100, 10, 10, 255, 255, 255, 255);
    EXPECT_EQ(0, Pixel(AUTOMAP_SURFACE, 102, 102)[0]);
    S.fillRect(CACHE_SURFACE, 500, 0, 12, 10, 77, 77, 77, 255);
    S.blit(AUTOMAP_SURFACE, 0, 0, CACHE_SURFACE, 505, 0, 10, 10);
    EXPECT_EQ(0, Pixel(AUTOMAP_SURFACE, 1, 1)[0]);
    EXPECT_THROW(S.blit(AUTOMAP_SURFACE, 0, 0, CACHE_SURFACE, 0, 0, 0, 10), TMyException);

    // A blit whose clip box reaches past the target (an unclipped text) draws
    // its part on the target: in a window as wide as the desktop, the last
    // letter at the right edge, whose cell is wider than its ink.
    Host.ClientWidth = 1024;
    Host.ClientHeight = 768;
    S.changeMode(&Host, WINDOWED_MODE, nullptr, false);
    S.fillRect(SCREEN_SURFACE, 1000, 0, 24, 60, 0, 0, 0, 255);
    S.fillRect(CACHE_SURFACE, 0, 0, 8, 16, 255, 0, 255, 255);
    S.fillRect(CACHE_SURFACE, 1, 2, 3, 12, 64, 64, 64, 255);
    S.blitKeyedClipped(SCREEN_SURFACE, 1019, 40, CACHE_SURFACE, 0, 0, 8, 16, 255, 0, 255, 0, 0, 0x1fffffff,
                       0x1fffffff);
    S.blitClipped(SCREEN_SURFACE, 1019, -4, CACHE_SURFACE, 0, 0, 8, 16, -10, -10, 0x1fffffff, 0x1fffffff);
    EXPECT_EQ((std::vector<int>{64, 64, 64}), Pixel(SCREEN_SURFACE, 1022, 48));
    EXPECT_EQ((std::vector<int>{0, 0, 0}), Pixel(SCREEN_SURFACE, 1023, 48));
    EXPECT_EQ((std::vector<int>{64, 64, 64}), Pixel(SCREEN_SURFACE, 1020, 0));

    // Pixels off the surface are dropped; an upload is cut at the surface's edge.
    S.putPixel(AUTOMAP_SURFACE, 106, 0, 255, 255, 255);
    S.putPixel(AUTOMAP_SURFACE, -1, 0, 255, 255, 255);
    S.putPixel(AUTOMAP_SURFACE, 105, 105, 1, 2, 3);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Pixel(AUTOMAP_SURFACE, 105, 105));
    std::vector<uint8_t> Block(10 * 10 * 3, 200);
    S.uploadPixels(AUTOMAP_SURFACE, 100, 100, 10, 10, Block.data());
    EXPECT_EQ(200, Pixel(AUTOMAP_SURFACE, 105, 105)[0]);
    EXPECT_THROW(S.uploadPixels(AUTOMAP_SURFACE, -1, 0, 2, 2, Block.data()), TMyException);

    // Recolouring without a mask: palette colour 1 stays, grey (100, 100, 100) under red becomes (99, 0, 0).
    const TRGBColor Palette[4] = {TRGBColor(255, 0, 0), TRGBColor(255, 0, 255), TRGBColor(0, 0, 0),
                                  TRGBColor(0, 0, 0)};
    const uint8_t Two[6] = {100, 100, 100, 255, 0, 255};
    S.uploadPixelsMasked(AUTOMAP_SURFACE, 0, 50, 2, 1, Two, nullptr, Palette);
    EXPECT_EQ((std::vector<int>{99, 0, 0}), Pixel(AUTOMAP_SURFACE, 0, 50));
    EXPECT_EQ((std::vector<int>{255, 0, 255}), Pixel(AUTOMAP_SURFACE, 1, 50));
    EXPECT_THROW(S.uploadPixelsMasked(SCREEN_SURFACE, 0, 0, 2, 1, Two, nullptr, Palette), TMyException);

    // Keyed stretch: equal sizes blit directly, scratch surfaces untouched; others may not read the
    // scratches.
    S.fillRect(TEMP_SURFACE, 0, 0, 480, 352, 1, 2, 3, 255);
    S.fillRect(STRETCH_SURFACE, 0, 0, 550, 440, 4, 5, 6, 255);
    S.fillRect(CACHE_SURFACE, 0, 0, 32, 32, 255, 0, 255, 255);
    S.fillRect(CACHE_SURFACE, 8, 8, 16, 16, 40, 50, 60, 255);
    Clear(AUTOMAP_SURFACE);
    S.stretchBlitKeyedClipped(AUTOMAP_SURFACE, 0, 0, 32, 32, CACHE_SURFACE, 0, 0, 32, 32, 255, 0, 255, 1, 1,
                              1, 0, 0, 106, 106);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Pixel(TEMP_SURFACE, 0, 0));
    EXPECT_EQ((std::vector<int>{4, 5, 6}), Pixel(STRETCH_SURFACE, 0, 0));
    EXPECT_EQ((std::vector<int>{0, 0, 0}), Pixel(AUTOMAP_SURFACE, 2, 2));
    EXPECT_EQ((std::vector<int>{40, 50, 60}), Pixel(AUTOMAP_SURFACE, 10, 10));
    // Doubled: the key stays transparent through the stretch.
    S.stretchBlitKeyed(AUTOMAP_SURFACE, 40, 40, 64, 64, CACHE_SURFACE, 0, 0, 32, 32, 255, 0, 255, 1, 1, 1);
    EXPECT_EQ((std::vector<int>{0, 0, 0}), Pixel(AUTOMAP_SURFACE, 45, 45));
    EXPECT_EQ((std::vector<int>{40, 50, 60}), Pixel(AUTOMAP_SURFACE, 40 + 16, 40 + 16));
    EXPECT_EQ((std::vector<int>{40, 50, 60}), Pixel(AUTOMAP_SURFACE, 40 + 47, 40 + 47));
    EXPECT_EQ((std::vector<int>{0, 0, 0}), Pixel(AUTOMAP_SURFACE, 40 + 48, 40 + 48));
    try
    {
        S.stretchBlitKeyed(AUTOMAP_SURFACE, 0, 0, 64, 64, TEMP_SURFACE, 0, 0, 32, 32, 255, 0, 255, 1, 1, 1);
        ADD_FAILURE();
    }
    catch (const TMyException& E)
    {
        EXPECT_NE(std::string::npos, E.getText().find("FromSurface!=TEMP_SURFACE")) << E.getText();
    }
}

TEST_F(SurfaceDXTest, SixteenBitDesktopKeepsTheHighBitsOfEachChannel)
{
    CSurfaceDX& S = Start(16);
    EXPECT_EQ(16, S.getBitsPerPixel());
    EXPECT_TRUE(S.supportsLightEffects());
    // (255, 128, 8) is 0xFC01: R 31, G 32, B 1, which reads back as (255, 130, 8).
    S.putPixel(AUTOMAP_SURFACE, 3, 3, 255, 128, 8);
    EXPECT_EQ((std::vector<int>{255, 130, 8}), Pixel(AUTOMAP_SURFACE, 3, 3));
    // A key matches what the surface stores, so colours of the same 5-6-5 value are keyed too.
    S.fillRect(CACHE_SURFACE, 0, 0, 2, 1, 255, 0, 255, 255);
    S.fillRect(CACHE_SURFACE, 1, 0, 1, 1, 250, 2, 251, 255);
    S.fillRect(AUTOMAP_SURFACE, 0, 0, 2, 1, 9, 9, 9, 255);
    S.blitKeyed(AUTOMAP_SURFACE, 0, 0, CACHE_SURFACE, 0, 0, 2, 1, 255, 0, 255);
    EXPECT_EQ((std::vector<int>{8, 8, 8}), Pixel(AUTOMAP_SURFACE, 0, 0));
    EXPECT_EQ((std::vector<int>{8, 8, 8}), Pixel(AUTOMAP_SURFACE, 1, 0));
}

TEST_F(SurfaceDXTest, BusySurfacesAreRetriedAFewTimesThenGivenUp)
{
    CSurfaceDX& S = Start();
    DirectDrawControls().BusyAnswers = 5;
    S.fillRect(AUTOMAP_SURFACE, 0, 0, 4, 4, 30, 40, 50, 255);
    S.present();
    EXPECT_EQ((std::vector<int>{30, 40, 50}), Pixel(AUTOMAP_SURFACE, 1, 1));
    EXPECT_EQ(0, DirectDrawControls().BusyAnswers);
    // A surface that never stops being busy costs a bounded number of tries.
    DirectDrawControls().BusyAnswers = 1000000;
    S.fillRect(AUTOMAP_SURFACE, 0, 0, 4, 4, 90, 90, 90, 255);
    S.putPixel(AUTOMAP_SURFACE, 0, 0, 1, 1, 1);
    S.present();
    EXPECT_GT(DirectDrawControls().BusyAnswers, 990000);
    DirectDrawControls().BusyAnswers = 0;
    EXPECT_EQ((std::vector<int>{30, 40, 50}), Pixel(AUTOMAP_SURFACE, 0, 0));
}

TEST_F(SurfaceDXTest, LostSurfacesAndATakenDisplayAreRebuilt)
{
    CSurfaceDX& S = Start();
    EXPECT_TRUE(S.checkContentLost(0));
    S.changeMode(&Host, WINDOWED_MODE, nullptr, false);
    EXPECT_FALSE(S.checkContentLost(0));

    // Another program takes the display: drawing stops until it is given back.
    Platform::TakeExclusiveMode(true);
    S.changeMode(&Host, WINDOWED_MODE, nullptr, false);
    EXPECT_TRUE(S.getSurfacesLost());
    S.fillRect(AUTOMAP_SURFACE, 0, 0, 4, 4, 1, 1, 1, 255); // refused, no crash
    S.present();
    S.changeMode(&Host, WINDOWED_MODE, nullptr, false);
    EXPECT_TRUE(S.getSurfacesLost());
    Platform::TakeExclusiveMode(false);
    S.changeMode(&Host, WINDOWED_MODE, nullptr, false);
    EXPECT_FALSE(S.getSurfacesLost());
    EXPECT_TRUE(S.checkContentLost(1));
    EXPECT_EQ(16, S.getNumberOfCacheSurfaces());
    EXPECT_TRUE(S.supportsLightEffects());

    // Surfaces lost without the display being taken are made anew at the next frame.
    Platform::LoseDirectDrawSurfaces();
    S.changeMode(&Host, WINDOWED_MODE, nullptr, false);
    EXPECT_TRUE(S.checkContentLost(2));
    S.fillRect(AUTOMAP_SURFACE, 0, 0, 4, 4, 7, 8, 9, 255);
    EXPECT_EQ((std::vector<int>{7, 8, 9}), Pixel(AUTOMAP_SURFACE, 0, 0));
}

TEST_F(SurfaceDXTest, DisplayModesAndFullScreen)
{
    Host.Modes = {{320, 200, 32, 60}, {640, 480, 8, 60},   {640, 480, 16, 0},  {800, 600, 15, 60},
                  {800, 600, 32, 75}, {1024, 768, 24, 60}, {1024, 768, 24, 60}};
    CSurfaceDX& S = Start();
    TDisplayMode* Modes = nullptr;
    int Count = S.enumerateDisplayModes(Modes);
    ASSERT_EQ(4, Count);
    EXPECT_EQ(640, Modes[0].Width);
    EXPECT_EQ(16, Modes[0].BitsPerPixel);
    EXPECT_EQ(0, Modes[0].RefreshRate);
    EXPECT_EQ(75, Modes[1].RefreshRate);
    EXPECT_EQ(24, Modes[3].BitsPerPixel) << "duplicates stay";
    delete[] Modes;
    Host.Modes.clear();
    EXPECT_EQ(0, S.enumerateDisplayModes(Modes));
    EXPECT_EQ(nullptr, Modes);

    Host.Modes = {{800, 600, 16, 60}, {800, 600, 32, 75}};
    TDisplayMode Mode{800, 600, 16, 60};
    S.changeMode(&Host, FULLSCREEN_MODE, &Mode, false);
    EXPECT_TRUE(Host.Fullscreen);
    EXPECT_EQ(FULLSCREEN_MODE, S.getViewMode());
    EXPECT_EQ(16, S.getBitsPerPixel());
    TRect Screen;
    S.getSurfaceRect(SCREEN_SURFACE, &Screen);
    EXPECT_EQ(800, Screen.width);
    EXPECT_EQ(600, Screen.height);
    EXPECT_TRUE(S.checkContentLost(0));
    // Drawn into the back buffer, shown by the flip.
    S.fillRect(SCREEN_SURFACE, 0, 0, 800, 600, 0, 255, 0, 255);
    S.present();
    EXPECT_EQ(255, S.readSurface(PRIMARY_SURFACE)[1]);
    // Another refresh rate keeps the surfaces.
    Mode.RefreshRate = 75;
    S.changeMode(&Host, FULLSCREEN_MODE, &Mode, false);
    EXPECT_FALSE(S.checkContentLost(0));
    // Back to the window and the desktop's own mode.
    S.changeMode(&Host, WINDOWED_MODE, nullptr, false);
    EXPECT_FALSE(Host.Fullscreen);
    EXPECT_TRUE(S.checkContentLost(0));
    EXPECT_EQ(32, S.getBitsPerPixel());
}

TEST_F(SurfaceDXTest, PresentCopiesTheClientAreaIntoTheWindow)
{
    CSurfaceDX& S = Start();
    S.fillRect(SCREEN_SURFACE, 0, 0, 640, 480, 10, 20, 30, 255);
    S.fillRect(SCREEN_SURFACE, 600, 440, 40, 40, 200, 0, 0, 255);
    S.present();
    std::vector<uint8_t> Shown = S.readSurface(PRIMARY_SURFACE);
    ASSERT_EQ(640u * 480u * 4u, Shown.size());
    EXPECT_EQ(10, Shown[0]);
    EXPECT_EQ(200, Shown[(static_cast<size_t>(479) * 640 + 639) * 4]);
    // A moved window shows the same frame at its new place.
    Host.OriginX = 900; // partly beyond the desktop
    S.changeMode(&Host, WINDOWED_MODE, nullptr, false);
    S.present();
    Shown = S.readSurface(PRIMARY_SURFACE);
    EXPECT_EQ(200, Shown[(static_cast<size_t>(479) * 640 + 639) * 4]);
}

TEST_F(SurfaceDXTest, KeptStretchIsRedrawnOnlyWhenItNoLongerFits)
{
    CSurfaceDX& S = Start();
    // The source: a picture whose every pixel differs, shaded by what it shows.
    int Shade = 0;
    int Draws = 0;
    auto Draw = [&]
    {
        ++Draws;
        std::vector<uint8_t> Rgb(550u * 440u * 3u);
        for (int y = 0; y < 440; ++y)
            for (int x = 0; x < 550; ++x)
            {
                uint8_t* P = Rgb.data() + (static_cast<size_t>(y) * 550 + x) * 3;
                P[0] = static_cast<uint8_t>(x + Shade);
                P[1] = static_cast<uint8_t>(y * 3);
                P[2] = static_cast<uint8_t>(x ^ y);
            }
        S.uploadPixels(STRETCH_SURFACE, 0, 0, 550, 440, Rgb.data());
    };
    struct TCase
    {
        const char* What;
        int X, Y, Width, Height;
        int FromWidth;
        uint64_t Tag;
        int NewShade;
        bool Lose;
        int DrawsAfter;
    };
    const TCase Cases[] = {
        {"first frame", 20, 0, 600, 480, 550, 7, 0, false, 1},
        {"the same frame again", 20, 0, 600, 480, 550, 7, 0, false, 1},
        {"placed elsewhere", 0, 10, 600, 480, 550, 7, 0, false, 1},
        {"another window size", 5, 3, 413, 331, 550, 7, 0, false, 2},
        {"other pictures", 5, 3, 413, 331, 550, 8, 40, false, 3},
        {"another source area", 5, 3, 413, 331, 500, 8, 40, false, 4},
        {"surfaces made anew", 5, 3, 413, 331, 500, 8, 90, true, 5},
        {"kept again", 5, 3, 413, 331, 500, 8, 90, false, 5},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        Shade = Case.NewShade;
        if (Case.Lose)
        {
            Platform::LoseDirectDrawSurfaces();
            S.changeMode(&Host, WINDOWED_MODE, nullptr, false);
        }
        S.fillRect(SCREEN_SURFACE, 0, 0, 640, 480, 1, 2, 3, 255);
        S.stretchBlitKept(SCREEN_SURFACE, Case.X, Case.Y, Case.Width, Case.Height, STRETCH_SURFACE, 0, 0,
                          Case.FromWidth, 440, Case.Tag, Draw);
        EXPECT_EQ(Case.DrawsAfter, Draws);
        const std::vector<uint8_t> Kept = S.readSurface(SCREEN_SURFACE);
        // Drawn afresh: the same pixels.
        S.fillRect(SCREEN_SURFACE, 0, 0, 640, 480, 1, 2, 3, 255);
        Draw();
        --Draws;
        S.stretchBlit(SCREEN_SURFACE, Case.X, Case.Y, Case.Width, Case.Height, STRETCH_SURFACE, 0, 0,
                      Case.FromWidth, 440);
        EXPECT_TRUE(Kept == S.readSurface(SCREEN_SURFACE));
    }
    // Nothing fits a target of no size: nothing is kept or drawn beyond the picture itself.
    S.stretchBlitKept(SCREEN_SURFACE, 0, 0, 0, 0, STRETCH_SURFACE, 0, 0, 550, 440, 9, Draw);
    S.stretchBlitKept(SCREEN_SURFACE, 0, 0, 10, 10, STRETCH_SURFACE, 0, 0, 550, 440, 9, Draw);
    EXPECT_EQ(7, Draws);
}

// ---- The scripted scene on engine 0 beside the reference surface ----

namespace
{
using namespace RenderTest;

// Per channel, for the light map against a reference that cuts its quads as
// engine 0 does: the engine rounds the interpolated colour to whole steps
// before it multiplies, the reference multiplies by the exact colour.
constexpr int LIGHT_MAP_TOLERANCE = 1;

class SurfaceDXScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Platform::ResetDirectDrawControls();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        Window = std::make_unique<Platform::TSDLWindowHost>("engine 0", 640, 480, false, true);
        Fake.Desktop = Platform::TVideoMode{1024, 768, 16, 60};
        Fake.ClientWidth = 640;
        Fake.ClientHeight = 480;
        LoadTestGraphics();
        MakeTestWorld();
        SavedAntialiasing = Antialiasing;
    }

    void TearDown() override
    {
        Antialiasing = SavedAntialiasing;
        ReleaseSurface();
        FreeTestWorld();
        Window.reset();
        Platform::ResetDirectDrawControls();
    }

    TWindowHandle window()
    {
        if (Window->getSDLWindow() != nullptr)
            return Window.get();
        return &Fake;
    }

    // Engine 0 as the application starts it: chosen, initialised, windowed.
    CSurfaceDX* UseEngine0(TWindowHandle On)
    {
        ReleaseSurface();
        CurrentEngine = ENGINE_DIRECTX5;
        CSurface* S = GetSurface();
        S->init();
        S->setFrameRateLimit(UNLIMITED_FRAME_RATE);
        S->changeMode(On, WINDOWED_MODE, nullptr, false);
        ResetVideoCache();
        return dynamic_cast<CSurfaceDX*>(S);
    }

    // Engine 0's clear does nothing, so its frame starts from the colour the scene clears to.
    static void Prepare(int R, int G, int B)
    {
        GetSurface()->fillRect(SCREEN_SURFACE, 0, 0, 640, 480, R, G, B, 255);
    }

    std::vector<uint8_t> OnReference(void (*Scene)())
    {
        EXPECT_TRUE(UseSurface(NewReferenceForDirectX5, window()));
        ResetMemoryCache();
        Scene();
        return ReadOpaque(SCREEN_SURFACE);
    }

    std::vector<uint8_t> OnEngine0(void (*Scene)(), TWindowHandle On, int ClearR, int ClearG, int ClearB)
    {
        CSurfaceDX* S = UseEngine0(On);
        EXPECT_NE(nullptr, S);
        ResetMemoryCache();
        Prepare(ClearR, ClearG, ClearB);
        Scene();
        return ReadOpaque(SCREEN_SURFACE);
    }

    Platform::TFakeWindowHost Fake;
    std::unique_ptr<Platform::TSDLWindowHost> Window;
    bool SavedAntialiasing = true;
};

// A part of a 640-wide frame.
std::vector<uint8_t> Crop(const std::vector<uint8_t>& Rgba, const TRect& Part)
{
    std::vector<uint8_t> Out;
    for (int y = Part.y; y < Part.y + Part.height; ++y)
        Out.insert(Out.end(), Rgba.begin() + (static_cast<long>(y) * 640 + Part.x) * 4,
                   Rgba.begin() + (static_cast<long>(y) * 640 + Part.x + Part.width) * 4);
    return Out;
}

std::vector<int> At(const std::vector<uint8_t>& Rgba, int X, int Y)
{
    const uint8_t* P = Rgba.data() + (static_cast<size_t>(Y) * 640 + X) * 4;
    return {P[0], P[1], P[2]};
}
} // namespace

TEST_F(SurfaceDXScene, ExactDrawingMatchesTheReference)
{
    std::vector<uint8_t> Reference = OnReference(DrawExactScene);
    std::vector<uint8_t> Engine0 = OnEngine0(DrawExactScene, window(), 20, 30, 40);
    SaveFrame("exact-reference", 640, 480, Reference);
    SaveFrame("exact-directx5", 640, 480, Engine0);
    TComparison Result = ComparePictures(Engine0, Reference, 640, 0, TRANSPARENT_FILL);
    EXPECT_EQ(0, Result.Differing) << "largest " << Result.Largest << " first at " << Result.FirstX << ","
                                   << Result.FirstY;
    EXPECT_EQ((std::vector<int>{50, 200, 50}), At(Engine0, 20, 80)) << "alpha is ignored";

    // The frame reaches the window through present.
    CSurfaceDX* S = dynamic_cast<CSurfaceDX*>(GetSurface());
    S->present();
    std::vector<uint8_t> Shown = S->readSurface(PRIMARY_SURFACE);
    EXPECT_EQ(0, ComparePictures(Shown, Engine0, 640, 0).Differing);
}

TEST_F(SurfaceDXScene, SixteenBitDesktopMatchesTheReducedReference)
{
    std::vector<uint8_t> Reference = ReduceTo565(OnReference(DrawExactScene));
    std::vector<uint8_t> Engine0 = OnEngine0(DrawExactScene, &Fake, 20, 30, 40);
    ASSERT_EQ(16, dynamic_cast<CSurfaceDX*>(GetSurface())->getBitsPerPixel());
    SaveFrame("exact-directx5-565", 640, 480, Engine0);
    TComparison Result = ComparePictures(Engine0, Reference, 640, 0, TRANSPARENT_FILL);
    EXPECT_EQ(0, Result.Differing) << "largest " << Result.Largest << " first at " << Result.FirstX << ","
                                   << Result.FirstY;

    // The light map on 16 bits: the multiply works on the reduced colours.
    Antialiasing = false;
    Reference = ReduceTo565(OnReference(DrawFilteredScene));
    Engine0 = OnEngine0(DrawFilteredScene, &Fake, 0, 0, 0);
    SaveFrame("filtered-directx5-565", 640, 480, Engine0);
    // One step of a 5-bit channel on top of the light map's own tolerance.
    Result = ComparePictures(Engine0, Reference, 640, LIGHT_MAP_TOLERANCE + 8);
    EXPECT_EQ(0, Result.Differing) << "largest " << Result.Largest;
}

TEST_F(SurfaceDXScene, FilteredDrawingIsCloseToTheNearestReference)
{
    // Engine 0 stretches nearest-neighbour whatever the smoothing option says.
    Antialiasing = false;
    std::vector<uint8_t> Reference = OnReference(DrawFilteredScene);
    std::vector<uint8_t> Engine0 = OnEngine0(DrawFilteredScene, window(), 0, 0, 0);
    SaveFrame("filtered-reference-nearest", 640, 480, Reference);
    SaveFrame("filtered-directx5", 640, 480, Engine0);
    TComparison Result = ComparePictures(Engine0, Reference, 640, LIGHT_MAP_TOLERANCE);
    EXPECT_EQ(0, Result.Differing) << "largest " << Result.Largest << " first at " << Result.FirstX << ","
                                   << Result.FirstY;
    // The scene's red corners clamp at 255, so its quads are not bilinear and the
    // cut shows: shaded along the other diagonal the view is visibly off.
    EXPECT_TRUE(UseSurface([] { return NewReferenceFor(ENGINE_OPENGL); }, window()));
    ResetMemoryCache();
    DrawFilteredScene();
    EXPECT_GT(ComparePictures(Engine0, ReadOpaque(SCREEN_SURFACE), 640, LIGHT_MAP_TOLERANCE).Largest, 8);
    // Outside the game view and its stretched copies everything is exact, the
    // keyed stretches of objects and outfits included.
    EXPECT_EQ(0, ComparePictures(Engine0, Reference, 640, 0, TRect{0, 0, 640, 352}).Differing);
    const TRect Objects{480, 190, 160, 162};
    EXPECT_EQ(0,
              ComparePictures(Crop(Engine0, Objects), Crop(Reference, Objects), Objects.width, 0).Differing);
}

TEST_F(SurfaceDXScene, LostSurfacesAndATakenDisplayGiveWholeFramesAgain)
{
    std::vector<uint8_t> Reference = OnReference(DrawExactScene);
    OnEngine0(DrawExactScene, window(), 20, 30, 40);
    CSurfaceDX* S = dynamic_cast<CSurfaceDX*>(GetSurface());
    ASSERT_NE(nullptr, S);

    // The application's frame: mode check, reload after lost content, skip while lost, draw, present.
    int Drawn = 0;
    auto Frame = [&]()
    {
        S->changeMode(window(), WINDOWED_MODE, nullptr, false);
        if (S->checkContentLost(0))
            ResetVideoCache();
        if (S->getSurfacesLost())
            return std::vector<uint8_t>();
        Prepare(20, 30, 40);
        DrawExactScene();
        S->present();
        ++Drawn;
        return ReadOpaque(SCREEN_SURFACE);
    };

    Platform::LoseDirectDrawSurfaces();
    std::vector<uint8_t> After = Frame();
    SaveFrame("exact-directx5-after-lost", 640, 480, After);
    EXPECT_EQ(0, ComparePictures(After, Reference, 640, 0, TRANSPARENT_FILL).Differing);

    Platform::TakeExclusiveMode(true);
    EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(Frame().empty());
    Platform::TakeExclusiveMode(false);
    for (int i = 0; i < 2; ++i)
    {
        After = Frame();
        EXPECT_EQ(0, ComparePictures(After, Reference, 640, 0, TRANSPARENT_FILL).Differing) << i;
    }
    EXPECT_EQ(3, Drawn);
}

// A cached tile in which no pixel is the key on its surface is copied as
// plain rows. On 16 bits a colour near the key becomes the key, so such a tile
// keeps the keyed copy; the engines that key on upload never take the path.
TEST_F(SurfaceDXScene, OpaqueTilesAreThoseWithoutTheKeyOnTheirSurface)
{
    const uint8_t Plain[6] = {10, 20, 30, 254, 0, 255};
    const uint8_t Keyed[6] = {10, 20, 30, 255, 0, 255};
    const uint8_t NearKey[6] = {10, 20, 30, 250, 3, 251};
    struct TCase
    {
        TWindowHandle On;
        const uint8_t* Pixels;
        bool Opaque;
    } Cases[] = {{window(), Plain, true},  {window(), Keyed, false}, {window(), NearKey, true},
                 {&Fake, Plain, false},    {&Fake, Keyed, false},    {&Fake, NearKey, false}};
    for (const TCase& Case : Cases)
    {
        CSurfaceDX* S = UseEngine0(Case.On);
        ASSERT_NE(nullptr, S);
        SCOPED_TRACE(S->getBitsPerPixel());
        EXPECT_EQ(Case.Opaque, S->isOpaqueUpload(SPRITE_SURFACE, Case.Pixels, 2, 255, 0, 255));
    }
    // At 16 bits (254, 0, 255) is the key as well.
    EXPECT_TRUE(UseSurface(NewReferenceForDirectX5, window()));
    EXPECT_FALSE(GetSurface()->isOpaqueUpload(SPRITE_SURFACE, Plain, 1, 255, 0, 255));
}

// Sprites drawn through the plain-row copy of opaque tiles give the pixels of
// the keyed copy, whole, cut by the surface's borders and by clip boxes, on
// both depths; the half-transparent sprite stays keyed.
TEST_F(SurfaceDXScene, OpaqueSpritesGiveTheKeyedCopysPixels)
{
    for (TWindowHandle On : {window(), static_cast<TWindowHandle>(&Fake)})
    {
        CSurfaceDX* S = UseEngine0(On);
        ASSERT_NE(nullptr, S);
        SCOPED_TRACE(S->getBitsPerPixel());
        ResetMemoryCache();
        EXPECT_TRUE(GetCachedSprite(1)->Opaque);
        EXPECT_FALSE(GetCachedSprite(24)->Opaque);
        auto Draw = [](bool Keyed)
        {
            ResetVideoCache();
            GetSurface()->fillRect(TEMP_SURFACE, 0, 0, 480, 352, 20, 30, 40, 255);
            std::mt19937 Random(9);
            for (int i = 0; i < 400; ++i)
            {
                const int Sprite = 1 + static_cast<int>(Random() % SPRITE_COUNT);
                if (Keyed)
                    GetCachedSprite(Sprite)->Opaque = false;
                const int X = static_cast<int>(Random() % 540) - 40, Y = static_cast<int>(Random() % 410) - 40;
                if (i % 2 == 0)
                    DrawSprite(Sprite, X, Y);
                else
                    DrawSpriteClipped(Sprite, TEMP_SURFACE, X, Y, X + static_cast<int>(Random() % 33) - 8,
                                      Y + static_cast<int>(Random() % 33) - 8, static_cast<int>(Random() % 40),
                                      static_cast<int>(Random() % 40));
            }
            return ReadOpaque(TEMP_SURFACE);
        };
        const std::vector<uint8_t> Plain = Draw(false);
        EXPECT_EQ(Draw(true), Plain);
    }
}
