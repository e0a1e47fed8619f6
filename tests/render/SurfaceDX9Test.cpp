// The Direct3D 9 engine on SDL's software renderer (repeatable pixels): the
// scripted scene compared with the reference surface, and the engine's own
// rules: batching, keys on upload, stored fill alpha, the light map in parts,
// the automap upload, modes, the probe, lost devices and its set-up errors.
#include "EngineComparison.h"
#include "GraphicsFixture.h"
#include "SceneScript.h"

#include "foundation/Exception.h"
#include "foundation/Options.h"
#include "platform/Direct3D9.h"
#include "platform/DirectDraw.h"
#include "platform/GLHost.h"
#include "platform/Window.h"
#include "render/Graphics.h"
#include "tests/support/MachineNeeds.h"
#include "render/SurfaceDX9.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>

using namespace RenderTest;

namespace
{
CSurfaceDX9* EngineDX9()
{
    return dynamic_cast<CSurfaceDX9*>(GetSurface());
}

std::vector<uint8_t> Pixel(const std::vector<uint8_t>& Rgba, int Width, int X, int Y)
{
    const uint8_t* P = Rgba.data() + (static_cast<size_t>(Y) * Width + X) * 4;
    return {P[0], P[1], P[2], P[3]};
}

std::vector<uint8_t> Rgba(int R, int G, int B, int A)
{
    return {static_cast<uint8_t>(R), static_cast<uint8_t>(G), static_cast<uint8_t>(B),
            static_cast<uint8_t>(A)};
}

// The program error a call ends with, -1 when it ends otherwise.
template <typename F> int ProgramError(F Call)
{
    try
    {
        Call();
    }
    catch (PROGRAM_ERROR Error)
    {
        return Error;
    }
    catch (...)
    {
    }
    return -1;
}

template <typename F> std::string AssertionText(F Call)
{
    try
    {
        Call();
    }
    catch (const TMyException& Error)
    {
        return Error.getText();
    }
    return "";
}

class SurfaceDX9Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Platform::ResetDirect3D9Controls();
        Platform::ResetDirectDrawControls();
        Platform::Direct3D9Controls().SoftwareDevice = true;
        SavedAntialiasing = Antialiasing;
        // The dummy driver has no accelerated renderer: the probe's answer is known.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        Window = std::make_unique<Platform::TSDLWindowHost>("engine 2", 640, 480, false, true);
        ASSERT_NE(nullptr, Window->getSDLWindow()) << Window->getFailure();
        LoadTestGraphics();
        MakeTestWorld();
    }

    void TearDown() override
    {
        ReleaseSurface();
        FreeTestWorld();
        Window.reset();
        Antialiasing = SavedAntialiasing;
        Platform::ResetDirect3D9Controls();
    }

    void Start()
    {
        ASSERT_TRUE(UseSurface(CreateSurfaceDX9, Window.get()));
        ASSERT_NE(nullptr, EngineDX9());
        ResetMemoryCache();
    }

    // Engine 2 on the path a GPU takes (SDL's OpenGL renderer drawing real
    // triangles), here on Mesa's CPU driver in an off-screen window; false
    // where no such renderer starts.
    bool StartAccelerated()
    {
        ReleaseSurface();
        Window.reset();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Window = std::make_unique<Platform::TSDLWindowHost>("engine 2 accelerated", 640, 480, false, true);
        Platform::Direct3D9Controls().SoftwareDevice = false;
        Platform::Direct3D9Controls().MesaCountsAsHardware = true;
        // The window was shown through its surface first, as engine 0 does: SDL
        // put its own renderer behind that surface, and the device draws with it.
        if (Window->getSDLWindow() != nullptr && SDL_GetWindowSurface(Window->getSDLWindow()) != nullptr)
            SDL_UpdateWindowSurface(Window->getSDLWindow());
        return Window->getSDLWindow() != nullptr && UseSurface(CreateSurfaceDX9, Window.get());
    }

    std::vector<uint8_t> Scene(CSurface* (*Factory)(), void (*Draw)(), const char* Name)
    {
        EXPECT_TRUE(UseSurface(Factory, Window.get()));
        ResetMemoryCache();
        Draw();
        std::vector<uint8_t> Screen = ReadOpaque(SCREEN_SURFACE);
        SaveFrame(Name, 640, 480, Screen);
        return Screen;
    }

    std::unique_ptr<Platform::TSDLWindowHost> Window;
    bool SavedAntialiasing = true;
};
} // namespace

TEST_F(SurfaceDX9Test, ExactSceneMatchesTheReference)
{
    std::vector<uint8_t> OnEngine = Scene(CreateSurfaceDX9, DrawExactScene, "exact-directx9");
    std::vector<uint8_t> OnReference = Scene(NewReference, DrawExactScene, "exact-reference-dx9");
    // The scene's fill with alpha 0 stores its colour and alpha in the back
    // buffer here (the reference drops it); everything else is exact.
    const TRect TransparentFill{10, 70, 100, 50};
    TComparison Result = ComparePictures(OnEngine, OnReference, 640, 0, TransparentFill);
    EXPECT_EQ(0, Result.Differing) << "largest " << Result.Largest << " first at " << Result.FirstX << ","
                                   << Result.FirstY;
    EXPECT_EQ(Rgba(50, 200, 50, 255), Pixel(OnEngine, 640, 50, 90));
}

TEST_F(SurfaceDX9Test, FilteredSceneIsCloseToTheReference)
{
    // Bilinear here; nearest is compared with the other engines (ThreeEnginesTest).
    Antialiasing = true;
    std::vector<uint8_t> OnEngine = Scene(CreateSurfaceDX9, DrawFilteredScene, "filtered-directx9");
    std::vector<uint8_t> OnReference = Scene(NewReference, DrawFilteredScene, "filtered-reference-dx9");
    // Stretched copies sample a quarter texel apart from the reference (texel
    // centres at the quad's corners) and SDL's scaler rounds its own way:
    // their sprite edges may differ, at most 1% of the frame.
    TComparison Result = ComparePictures(OnEngine, OnReference, 640, 3);
    EXPECT_LE(Result.Differing, 640 * 480 / 100) << "largest " << Result.Largest;
    // The lit game view (everything left of the stretched copies) stays within
    // the shading tolerance.
    TComparison View = ComparePictures(OnEngine, OnReference, 640, 3, TRect{480, 0, 160, 480});
    EXPECT_EQ(0, View.Differing) << "largest " << View.Largest << " at " << View.FirstX << "," << View.FirstY;
}

TEST_F(SurfaceDX9Test, KeysActOnUploadAndFillsStoreTheirAlpha)
{
    Start();
    CSurfaceDX9* S = EngineDX9();
    // A magenta-keyed sprite shows its key pixels as holes, keyed blit or not.
    std::vector<uint8_t> Sprite(32 * 32 * 3);
    for (int i = 0; i < 32 * 32; ++i)
    {
        bool Hole = (i % 32) < 16;
        Sprite[3 * i] = Hole ? 255 : 10;
        Sprite[3 * i + 1] = Hole ? 0 : 20;
        Sprite[3 * i + 2] = Hole ? 255 : 30;
    }
    S->setColorKey(SPRITE_SURFACE, 255, 0, 255);
    S->uploadPixels(SPRITE_SURFACE, 0, 0, 32, 32, Sprite.data());
    S->clear(TEMP_SURFACE, 200, 200, 200, 255);
    S->blit(TEMP_SURFACE, 0, 0, SPRITE_SURFACE, 0, 0, 32, 32);
    S->blitKeyed(TEMP_SURFACE, 40, 0, SPRITE_SURFACE, 0, 0, 32, 32, 1, 2, 3);
    // A key set after the upload changes nothing already uploaded.
    S->setColorKey(SPRITE_SURFACE, 10, 20, 30);
    S->blit(TEMP_SURFACE, 80, 0, SPRITE_SURFACE, 0, 0, 32, 32);
    std::vector<uint8_t> View = S->readSurface(TEMP_SURFACE);
    for (int X : {0, 40, 80})
    {
        EXPECT_EQ(Rgba(200, 200, 200, 255), Pixel(View, 480, X + 5, 5)) << X;
        EXPECT_EQ(Rgba(10, 20, 30, 255), Pixel(View, 480, X + 20, 5)) << X;
    }

    // A fill with alpha 0 makes a hole that later blits from the surface skip.
    S->fillRect(CACHE_SURFACE, 0, 0, 32, 32, 90, 80, 70, 255);
    S->fillRect(CACHE_SURFACE, 8, 8, 8, 8, 1, 2, 3, 0);
    std::vector<uint8_t> Cache = S->readSurface(CACHE_SURFACE);
    EXPECT_EQ(Rgba(1, 2, 3, 0), Pixel(Cache, 512, 10, 10));
    S->blit(TEMP_SURFACE, 200, 0, CACHE_SURFACE, 0, 0, 32, 32);
    View = S->readSurface(TEMP_SURFACE);
    EXPECT_EQ(Rgba(200, 200, 200, 255), Pixel(View, 480, 210, 10));
    EXPECT_EQ(Rgba(90, 80, 70, 255), Pixel(View, 480, 202, 2));

    // A clear after quads for the same target wipes them too.
    S->blit(TEMP_SURFACE, 300, 0, SPRITE_SURFACE, 0, 0, 32, 32);
    S->clear(TEMP_SURFACE, 5, 6, 7, 255);
    View = S->readSurface(TEMP_SURFACE);
    EXPECT_EQ(Rgba(5, 6, 7, 255), Pixel(View, 480, 320, 5));

    // Fills reaching outside the surface fill what lies inside.
    S->fillRect(TEMP_SURFACE, 470, 340, 50, 50, 9, 9, 9, 255);
    View = S->readSurface(TEMP_SURFACE);
    EXPECT_EQ(Rgba(9, 9, 9, 255), Pixel(View, 480, 479, 351));
}

TEST_F(SurfaceDX9Test, BatchesKeepTheOrderOfTheCalls)
{
    Start();
    CSurfaceDX9* S = EngineDX9();
    S->fillRect(CACHE_SURFACE, 0, 0, 2, 2, 40, 50, 60, 255);
    S->clear(TEMP_SURFACE, 0, 0, 0, 255);
    // 1,601 quads from one texture into one target: a full batch is drawn
    // at once, the last quad at the next flush.
    for (int i = 0; i < 1601; ++i)
        S->blit(TEMP_SURFACE, (i % 240) * 2, (i / 240) * 2, CACHE_SURFACE, 0, 0, 2, 2);
    // A fill after quads lands over them.
    S->fillRect(TEMP_SURFACE, 0, 0, 1, 1, 255, 0, 0, 255);
    // An upload into a surface that waiting quads read does not reach them.
    std::vector<uint8_t> Green(3 * 4, 0);
    for (int i = 0; i < 4; ++i)
        Green[3 * i + 1] = 200;
    S->uploadPixels(SPRITE_SURFACE + 1, 0, 0, 2, 2, Green.data());
    S->blit(TEMP_SURFACE, 400, 300, SPRITE_SURFACE + 1, 0, 0, 2, 2);
    std::vector<uint8_t> Red(3 * 4, 0);
    for (int i = 0; i < 4; ++i)
        Red[3 * i] = 200;
    S->uploadPixels(SPRITE_SURFACE + 1, 0, 0, 2, 2, Red.data());
    S->blit(TEMP_SURFACE, 410, 300, SPRITE_SURFACE + 1, 0, 0, 2, 2);
    std::vector<uint8_t> View = S->readSurface(TEMP_SURFACE);
    EXPECT_EQ(Rgba(255, 0, 0, 255), Pixel(View, 480, 0, 0));
    EXPECT_EQ(Rgba(40, 50, 60, 255), Pixel(View, 480, 1, 1));
    int Last = 1600;
    EXPECT_EQ(Rgba(40, 50, 60, 255), Pixel(View, 480, (Last % 240) * 2 + 1, (Last / 240) * 2 + 1));
    EXPECT_EQ(Rgba(0, 200, 0, 255), Pixel(View, 480, 401, 301));
    EXPECT_EQ(Rgba(200, 0, 0, 255), Pixel(View, 480, 411, 301));
    EXPECT_NE(std::string::npos,
              AssertionText([&] { S->blit(SCREEN_SURFACE, 0, 0, TEMP_SURFACE, 0, 0, 0, 5); })
                  .find("FromRect.width>0 && FromRect.height>0"));
}

TEST_F(SurfaceDX9Test, LightMapMultipliesTheGameViewInParts)
{
    Start();
    CSurfaceDX9* S = EngineDX9();
    ASSERT_TRUE(S->supportsLightEffects());
    S->fillRect(TEMP_SURFACE, 0, 0, 480, 352, 200, 100, 50, 255);
    // Count 0 draws nothing and leaves the copy in surface 0 as it was made (opaque red).
    S->drawLightMap(TEMP_SURFACE, 0, nullptr, nullptr);
    EXPECT_EQ(Rgba(255, 0, 0, 255), Pixel(S->readSurface(PRIMARY_SURFACE), 640, 5, 5));
    // Another surface than the game view is never lit.
    TRect One{0, 0, 8, 8};
    int Black[12] = {};
    S->drawLightMap(CACHE_SURFACE, 1, &One, Black);

    // 2,000 quads of 8 x 8 (more than one vertex buffer holds): all are drawn;
    // white leaves the view, half-grey halves it.
    std::vector<TRect> Rects;
    std::vector<int> Colours;
    for (int i = 0; i < 2000; ++i)
    {
        Rects.push_back(TRect{(i % 60) * 8, (i / 60) * 8, 8, 8});
        int Level = i < 1000 ? 255 : 128;
        for (int c = 0; c < 12; ++c)
            Colours.push_back(Level);
    }
    S->drawLightMap(TEMP_SURFACE, static_cast<int>(Rects.size()), Rects.data(), Colours.data());
    std::vector<uint8_t> View = S->readSurface(TEMP_SURFACE);
    EXPECT_EQ(Rgba(200, 100, 50, 255), Pixel(View, 480, 3, 3));
    const TRect& Late = Rects[1999];
    std::vector<uint8_t> Lit = Pixel(View, 480, Late.x + 4, Late.y + 4);
    EXPECT_NEAR(100, Lit[0], 1);
    EXPECT_NEAR(50, Lit[1], 1);
    EXPECT_NEAR(25, Lit[2], 1);
}

namespace
{
// The light map's quads reach from field centre to field centre, so the outer
// ones start half a field outside the view; white light must leave every row
// and column where it was, at the edges as well.
void ExpectWhiteLightAtTheEdgesChangesNothing(CSurfaceDX9* S)
{
    for (int Y = 0; Y < 352; ++Y)
        S->fillRect(TEMP_SURFACE, 0, Y, 480, 1, Y % 256, 0, 0, 255);
    for (int X = 0; X < 480; X += 2)
        S->fillRect(TEMP_SURFACE, X, 0, 1, 352, 0, 0, 255, 255);
    std::vector<TRect> Rects;
    for (int Y = -16; Y < 352; Y += 32)
        for (int X = -16; X < 480; X += 32)
            Rects.push_back(TRect{X, Y, 32, 32});
    std::vector<int> Colours(12 * Rects.size(), 255);
    std::vector<uint8_t> Before = S->readSurface(TEMP_SURFACE);
    S->drawLightMap(TEMP_SURFACE, static_cast<int>(Rects.size()), Rects.data(), Colours.data());
    std::vector<uint8_t> After = S->readSurface(TEMP_SURFACE);
    TComparison Result = ComparePictures(After, Before, 480, 0);
    EXPECT_EQ(0, Result.Differing) << "largest " << Result.Largest << " first at " << Result.FirstX << ","
                                   << Result.FirstY;
}
} // namespace

TEST_F(SurfaceDX9Test, LightQuadsPastTheViewsEdgeLeaveItsRowsInPlace)
{
    Start();
    ExpectWhiteLightAtTheEdgesChangesNothing(EngineDX9());
}

TEST_F(SurfaceDX9Test, LightQuadsPastTheViewsEdgeLeaveItsRowsInPlaceOnTheAcceleratedRenderer)
{
    REQUIRE_OFFSCREEN_OPENGL(StartAccelerated(), SDL_GetError());
    ResetMemoryCache();
    ASSERT_STRNE("software", EngineDX9()->getDevice()->getRendererName());
    ExpectWhiteLightAtTheEdgesChangesNothing(EngineDX9());
    ReleaseSurface();
    Window.reset();
}

TEST_F(SurfaceDX9Test, AutomapUploadGoesThroughTheUploadTexture)
{
    Start();
    CSurfaceDX9* S = EngineDX9();
    std::vector<uint8_t> Map(106 * 106 * 3);
    for (int i = 0; i < 106 * 106; ++i)
    {
        Map[3 * i] = static_cast<uint8_t>(i % 106);
        Map[3 * i + 1] = static_cast<uint8_t>(i / 106);
        Map[3 * i + 2] = 77;
    }
    S->uploadPixels(AUTOMAP_SURFACE, 0, 0, 106, 106, Map.data());
    std::vector<uint8_t> Automap = S->readSurface(AUTOMAP_SURFACE);
    TComparison Result = ComparePictures(
        Automap,
        [&]
        {
            std::vector<uint8_t> Expected;
            for (int i = 0; i < 106 * 106; ++i)
                Expected.insert(Expected.end(), {Map[3 * i], Map[3 * i + 1], Map[3 * i + 2], 255});
            return Expected;
        }(),
        106, 0);
    EXPECT_EQ(0, Result.Differing) << Result.FirstX << "," << Result.FirstY;
    // Beyond 106 is refused before anything is written.
    EXPECT_THROW(S->uploadPixels(AUTOMAP_SURFACE, 10, 0, 106, 106, Map.data()), TMyException);
    EXPECT_THROW(S->uploadPixels(AUTOMAP_SURFACE, 0, 1, 106, 106, Map.data()), TMyException);
    EXPECT_THROW(S->uploadPixels(SPRITE_SURFACE, 500, 0, 32, 32, Map.data()), TMyException);
    EXPECT_THROW(S->uploadPixelsMasked(TEMP_SURFACE, 0, 0, 2, 2, Map.data(), nullptr, nullptr), TMyException);
}

TEST_F(SurfaceDX9Test, SurfaceNumbersRectanglesAndMemoryKinds)
{
    Start();
    CSurfaceDX9* S = EngineDX9();
    TRect Rect;
    S->getSurfaceRect(SCREEN_SURFACE, &Rect);
    EXPECT_EQ(640, Rect.width);
    EXPECT_EQ(480, Rect.height);
    S->getSurfaceRect(SPRITE_SURFACE + 15, &Rect);
    EXPECT_EQ(512, Rect.width);
    for (int Wrong : {22, -1})
    {
        EXPECT_NE(std::string::npos,
                  AssertionText([&] { S->getSurfaceRect(Wrong, &Rect); }).find("[bug0000290]"));
        EXPECT_THROW(S->setSurfaceRect(Wrong, 0, 0, 1, 1), TMyException);
        EXPECT_THROW(S->setColorKey(Wrong, 1, 2, 3), TMyException);
        EXPECT_THROW(S->getMemoryKind(Wrong), TMyException);
    }
    // Surface 0's rectangle stays; the others take the new one.
    S->setSurfaceRect(PRIMARY_SURFACE, 0, 0, 10, 10);
    S->getSurfaceRect(PRIMARY_SURFACE, &Rect);
    EXPECT_EQ(640, Rect.width);
    S->setSurfaceRect(AUTOMAP_SURFACE, 0, 0, 50, 40);
    S->getSurfaceRect(AUTOMAP_SURFACE, &Rect);
    EXPECT_EQ(50, Rect.width);
    EXPECT_EQ(40, Rect.height);
    S->setSurfaceRect(AUTOMAP_SURFACE, 0, 0, 106, 106);
    // Every entry counts as video memory while the textures exist, the screen's too.
    for (int Number = 0; Number < NUMBER_OF_SURFACES_DX9; ++Number)
        EXPECT_EQ(MEMORY_VIDEO, S->getMemoryKind(Number)) << Number;
    EXPECT_EQ(16, S->getNumberOfCacheSurfaces());
    EXPECT_TRUE(S->checkContentLost(0));
    EXPECT_TRUE(S->checkContentLost(2));
    TDisplayMode Mode{640, 480, 32, 60};
    S->changeMode(Window.get(), WINDOWED_MODE, &Mode, false);
    EXPECT_FALSE(S->checkContentLost(1)) << "the same mode again makes nothing anew";
    S->releaseSurfaces();
    EXPECT_EQ(MEMORY_NONE, S->getMemoryKind(SCREEN_SURFACE));
    EXPECT_FALSE(S->supportsLightEffects());
    EXPECT_EQ(0, S->getNumberOfCacheSurfaces());
}

TEST_F(SurfaceDX9Test, PresentShowsTheScreenInTheWindow)
{
    Start();
    CSurfaceDX9* S = EngineDX9();
    S->clear(SCREEN_SURFACE, 30, 60, 90, 255);
    S->fillRect(SCREEN_SURFACE, 600, 440, 40, 40, 250, 240, 230, 255);
    S->setFrameRateLimit(65535);
    S->present();
    std::vector<uint32_t> Shown;
    int Width = 0, Height = 0;
    ASSERT_TRUE(S->getDevice()->readPresented(Shown, Width, Height));
    ASSERT_EQ(640, Width);
    ASSERT_EQ(480, Height);
    EXPECT_EQ(0x1E3C5Au, Shown[10] & 0xFFFFFF);
    EXPECT_EQ(0xFAF0E6u, Shown[479 * 640 + 639] & 0xFFFFFF);
}

TEST_F(SurfaceDX9Test, LostDeviceIsMadeAnewOverTwoFrames)
{
    Start();
    CSurfaceDX9* S = EngineDX9();
    TDisplayMode Mode{640, 480, 32, 60};
    // Still lost: drawing goes on without effect.
    Platform::TakeDirect3D9Display(true);
    EXPECT_TRUE(S->changeMode(Window.get(), WINDOWED_MODE, &Mode, false));
    EXPECT_FALSE(S->getSurfacesLost());
    S->fillRect(TEMP_SURFACE, 0, 0, 10, 10, 1, 2, 3, 255);
    S->present();
    // Back, and ready to be made again: everything is dropped for a frame.
    Platform::TakeDirect3D9Display(false);
    EXPECT_TRUE(S->changeMode(Window.get(), WINDOWED_MODE, &Mode, false));
    EXPECT_TRUE(S->getSurfacesLost());
    EXPECT_EQ(nullptr, S->getDevice());
    EXPECT_EQ(MEMORY_NONE, S->getMemoryKind(TEMP_SURFACE));
    EXPECT_TRUE(S->changeMode(Window.get(), WINDOWED_MODE, &Mode, false));
    EXPECT_FALSE(S->getSurfacesLost());
    EXPECT_TRUE(S->checkContentLost(0));
    ASSERT_NE(nullptr, S->getDevice());

    // SDL's reset event stands for a device lost and ready to be reset.
    SDL_Event Reset{};
    Reset.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&Reset);
    SDL_FlushEvent(SDL_RENDER_DEVICE_RESET);
    EXPECT_EQ(Platform::D3DERR_DEVICENOTRESET, S->getDevice()->TestCooperativeLevel());
    S->changeMode(Window.get(), WINDOWED_MODE, &Mode, false);
    EXPECT_TRUE(S->getSurfacesLost());
    S->changeMode(Window.get(), WINDOWED_MODE, &Mode, false);
    EXPECT_FALSE(S->getSurfacesLost());
    ResetVideoCache();
    S->fillRect(TEMP_SURFACE, 0, 0, 10, 10, 1, 2, 3, 255);
    EXPECT_EQ(Rgba(1, 2, 3, 255), Pixel(S->readSurface(TEMP_SURFACE), 480, 5, 5));

    // Made while the display is away: the surfaces are lost.
    Platform::TakeDirect3D9Display(true);
    EXPECT_EQ(SURFACES_LOST, ProgramError([&] { S->changeMode(Window.get(), WINDOWED_MODE, &Mode, true); }));
    EXPECT_EQ(nullptr, S->getDevice());
    Platform::TakeDirect3D9Display(false);
}

TEST_F(SurfaceDX9Test, SetUpErrors)
{
    struct TCase
    {
        const char* Name;
        void (*Provoke)();
        int Error;
    };
    const TCase Cases[] = {
        {"no library", [] { Platform::Direct3D9Controls().LibraryPresent = false; }, SURFACE_ERROR_13},
        {"no accelerated renderer", [] { Platform::Direct3D9Controls().SoftwareDevice = false; },
         SURFACE_ERROR_13},
        {"blend refused", [] { Platform::Direct3D9Controls().RefusedRenderState = Platform::D3DRS_SRCBLEND; },
         SURFACE_ERROR_13},
        {"no primary texture", [] { Platform::Direct3D9Controls().TextureBudget = 0; }, SURFACE_ERROR_15},
        {"no stretch texture", [] { Platform::Direct3D9Controls().TextureBudget = 3; }, SURFACE_ERROR_16},
        {"no automap texture", [] { Platform::Direct3D9Controls().TextureBudget = 5; }, SURFACE_ERROR_18},
        {"only 15 cache textures", [] { Platform::Direct3D9Controls().TextureBudget = 2 + 4 + 15; },
         SURFACE_ERROR_19},
        {"no display object", [] { Platform::DirectDrawControls().RefuseCreate = true; },
         CANNOT_INIT_DIRECTX},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        ReleaseSurface();
        Platform::ResetDirect3D9Controls();
        Platform::ResetDirectDrawControls();
        Platform::Direct3D9Controls().SoftwareDevice = true;
        Case.Provoke();
        SurfaceFactories[ENGINE_OPENGL] = CreateSurfaceDX9;
        CurrentEngine = ENGINE_OPENGL;
        CSurface* S = GetSurface();
        TDisplayMode Mode{640, 480, 32, 60};
        EXPECT_EQ(Case.Error, ProgramError(
                                  [&]
                                  {
                                      S->init();
                                      S->changeMode(Window.get(), WINDOWED_MODE, &Mode, false);
                                  }));
        // Whatever was made is released again.
        EXPECT_EQ(nullptr, EngineDX9()->getDevice());
        EXPECT_EQ(0, S->getNumberOfCacheSurfaces());
        EXPECT_EQ(0, S->getViewMode());
    }
    Platform::ResetDirectDrawControls();
}

TEST_F(SurfaceDX9Test, FullScreenTakesAnOfferedMode)
{
    Platform::TFakeWindowHost Host;
    Host.Modes = {{640, 480, 16, 60}, {800, 600, 32, 60}, {320, 200, 32, 60}, {1024, 768, 8, 60}};
    ASSERT_TRUE(UseSurface(CreateSurfaceDX9, &Host));
    CSurfaceDX9* S = EngineDX9();
    TDisplayMode* Modes = nullptr;
    int Count = S->enumerateDisplayModes(Modes);
    ASSERT_EQ(2, Count);
    EXPECT_EQ(640, Modes[0].Width);
    EXPECT_EQ(16, Modes[0].BitsPerPixel);
    EXPECT_EQ(800, Modes[1].Width);
    delete[] Modes;

    // Not offered: the first listed mode, written back into the caller's record.
    TDisplayMode Wanted{1000, 700, 32, 75};
    EXPECT_TRUE(S->changeMode(&Host, FULLSCREEN_MODE, &Wanted, false));
    EXPECT_EQ(640, Wanted.Width);
    EXPECT_EQ(480, Wanted.Height);
    EXPECT_EQ(16, Wanted.BitsPerPixel);
    EXPECT_EQ(FULLSCREEN_MODE, S->getViewMode());
    EXPECT_TRUE(Host.Fullscreen);
    TRect Screen;
    S->getSurfaceRect(SCREEN_SURFACE, &Screen);
    EXPECT_EQ(640, Screen.width);
    // The same mode at another refresh rate keeps the surfaces.
    TDisplayMode Again{640, 480, 16, 50};
    S->changeMode(&Host, FULLSCREEN_MODE, &Again, false);
    EXPECT_FALSE(S->checkContentLost(2));
    S->clear(SCREEN_SURFACE, 1, 2, 3, 255);
    S->present();
    std::vector<uint32_t> Shown;
    int Width = 0, Height = 0;
    ASSERT_TRUE(S->getDevice()->readPresented(Shown, Width, Height));
    EXPECT_EQ(0x010203u, Shown[0] & 0xFFFFFF);

    // Back to the window: the device lets the display go.
    TDisplayMode Windowed{640, 480, 32, 60};
    S->changeMode(&Host, WINDOWED_MODE, &Windowed, false);
    EXPECT_FALSE(Host.Fullscreen);
    EXPECT_EQ(WINDOWED_MODE, S->getViewMode());

    // No mode at all: windowed.
    Host.Modes.clear();
    TDisplayMode None{800, 600, 32, 60};
    S->changeMode(&Host, FULLSCREEN_MODE, &None, true);
    EXPECT_EQ(WINDOWED_MODE, S->getViewMode());

    // A desktop of fewer than 16 bits per pixel cannot carry the engine.
    Host.Desktop.BitsPerPixel = 15;
    EXPECT_EQ(COLOR_DEPTH_TOO_LOW,
              ProgramError([&] { S->changeMode(&Host, WINDOWED_MODE, &Windowed, true); }));
    EXPECT_EQ(nullptr, S->getDevice());
}

TEST_F(SurfaceDX9Test, SameWindowedModeFollowsTheWindowWithoutNewSurfaces)
{
    Platform::TFakeWindowHost Host, Other;
    Other.ClientWidth = 700;
    Other.ClientHeight = 500;
    ASSERT_TRUE(UseSurface(CreateSurfaceDX9, &Host));
    CSurfaceDX9* S = EngineDX9();
    Platform::IDirect3DDevice9* Device = S->getDevice();
    ASSERT_NE(nullptr, Device);
    TDisplayMode Mode{640, 480, 32, 60};
    TRect Screen;

    // A resized window: its new client area, the same device and textures.
    Host.ClientWidth = 720;
    Host.ClientHeight = 400;
    EXPECT_TRUE(S->changeMode(&Host, WINDOWED_MODE, &Mode, false));
    EXPECT_FALSE(S->checkContentLost(0));
    EXPECT_EQ(Device, S->getDevice());
    S->getSurfaceRect(SCREEN_SURFACE, &Screen);
    EXPECT_EQ(720, Screen.width);
    EXPECT_EQ(400, Screen.height);

    // Another window in the same mode is only taken over.
    EXPECT_TRUE(S->changeMode(&Other, WINDOWED_MODE, &Mode, false));
    EXPECT_FALSE(S->checkContentLost(0));
    EXPECT_EQ(Device, S->getDevice());
    EXPECT_EQ(&Other, S->getWindow());
    S->getSurfaceRect(SCREEN_SURFACE, &Screen);
    EXPECT_EQ(700, Screen.width);
    EXPECT_EQ(500, Screen.height);
}

TEST_F(SurfaceDX9Test, ProbeAndEngineChoice)
{
    ReleaseSurface();
    struct TCase
    {
        const char* Name;
        bool Library;
        bool Software;
        int Configured;
        int Chosen;
        uint8_t Available;
    };
    // The fake window carries no OpenGL, so OpenGL never counts as usable here.
    const TCase Cases[] = {
        {"automatic, usable", true, true, -1, ENGINE_DIRECTX9, 2},
        {"automatic, library missing", false, true, -1, ENGINE_DIRECTX5, 0},
        {"automatic, no device", true, false, -1, ENGINE_DIRECTX5, 0},
        {"configured 0 stays 0", true, true, 0, ENGINE_DIRECTX5, 2},
        {"configured 2, no device", true, false, 2, ENGINE_DIRECTX5, 0},
        {"configured 1 without OpenGL", true, true, 1, ENGINE_DIRECTX5, 2},
    };
    Platform::TFakeWindowHost Host;
    int SavedEngine = Engine;
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Platform::ResetDirect3D9Controls();
        Platform::Direct3D9Controls().LibraryPresent = Case.Library;
        Platform::Direct3D9Controls().SoftwareDevice = Case.Software;
        AvailableEngines = 0;
        CommandLineEngine = -1;
        Engine = Case.Configured;
        ChooseEngine(&Host);
        EXPECT_EQ(Case.Chosen, CurrentEngine);
        EXPECT_EQ(Case.Chosen, Engine);
        EXPECT_EQ(Case.Available, AvailableEngines);
    }
    // The probe leaves no surface behind.
    CurrentEngine = 7;
    EXPECT_THROW(GetSurface(), TMyException);
    // Forget the window for the probes.
    CommandLineEngine = ENGINE_DIRECTX5;
    ChooseEngine(nullptr);
    CommandLineEngine = -1;
    Engine = SavedEngine;
    AvailableEngines = 0;
}

// A hardware device on OpenGL that Mesa draws on the CPU is refused, and only
// counts once Mesa is let count as hardware; the refusal leaves no renderer on
// the window. Asked twice, as the engine choice and a later engine switch do.
TEST_F(SurfaceDX9Test, HardwareDeviceIsRefusedOnTheCPUDriverOfOpenGL)
{
    using namespace Platform;
    ReleaseSurface();
    Window.reset();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Window = std::make_unique<Platform::TSDLWindowHost>("engine 2 on the CPU", 640, 480, false, true);
    REQUIRE_OFFSCREEN_OPENGL(Platform::GL::CreateContext(Window.get(), 32), SDL_GetError());
    const bool OnTheCPU = Platform::GL::IsGenericRenderer();
    Platform::GL::DeleteContext();
    if (!OnTheCPU)
        GTEST_SKIP() << "OpenGL is drawn by hardware here: " << Platform::GL::GetRenderer();
    Platform::Direct3D9Controls().SoftwareDevice = false;
    Platform::IDirect3D9* Direct3D = Platform::Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(nullptr, Direct3D);
    for (bool CountsAsHardware : {false, false, true})
    {
        SCOPED_TRACE(CountsAsHardware ? "Mesa counts as hardware" : "Mesa is the CPU");
        Platform::Direct3D9Controls().MesaCountsAsHardware = CountsAsHardware;
        Platform::D3DPRESENT_PARAMETERS Parameters;
        Parameters.Windowed = true;
        Parameters.BackBufferCount = 1;
        Parameters.hDeviceWindow = Window.get();
        Platform::IDirect3DDevice9* Device = nullptr;
        const HRESULT Result = Direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, Window.get(), 0,
                                                      &Parameters, &Device);
        if (CountsAsHardware)
        {
            EXPECT_EQ(D3D_OK, Result);
            ASSERT_NE(nullptr, Device);
            Device->Release();
        }
        else
        {
            EXPECT_EQ(D3DERR_NOTAVAILABLE, Result);
            EXPECT_EQ(nullptr, Device);
            EXPECT_EQ(nullptr, SDL_GetRenderer(Window->getSDLWindow()));
        }
    }
    Direct3D->Release();
    // The whole automatic choice on this window: OpenGL on the CPU is never
    // usable, and Direct3D 9 only while Mesa counts as hardware.
    const int SavedEngine = Engine;
    for (bool CountsAsHardware : {false, true})
    {
        SCOPED_TRACE(CountsAsHardware ? "choice, Mesa counts as hardware" : "choice, Mesa is the CPU");
        Direct3D9Controls().MesaCountsAsHardware = CountsAsHardware;
        AvailableEngines = 0;
        CommandLineEngine = -1;
        Engine = -1;
        ChooseEngine(Window.get());
        EXPECT_EQ(CountsAsHardware ? ENGINE_DIRECTX9 : ENGINE_DIRECTX5, Engine);
        EXPECT_EQ(CountsAsHardware ? 2 : 0, AvailableEngines);
    }
    Engine = SavedEngine;
    AvailableEngines = 0;
    Window.reset();
}

TEST_F(SurfaceDX9Test, AcceleratedRendererDrawsTheSameScene)
{
    REQUIRE_OFFSCREEN_OPENGL(StartAccelerated(), SDL_GetError());
    std::vector<uint8_t> OnEngine = Scene(CreateSurfaceDX9, DrawExactScene, "exact-directx9-opengl");
    ASSERT_STRNE("software", EngineDX9()->getDevice()->getRendererName());
    std::vector<uint8_t> OnReference = Scene(NewReference, DrawExactScene, "exact-reference-dx9-opengl");
    TComparison Result = ComparePictures(OnEngine, OnReference, 640, 0, TRect{10, 70, 100, 50});
    EXPECT_EQ(0, Result.Differing) << "largest " << Result.Largest << " first at " << Result.FirstX << ","
                                   << Result.FirstY;
    Antialiasing = true;
    OnEngine = Scene(CreateSurfaceDX9, DrawFilteredScene, "filtered-directx9-opengl");
    OnReference = Scene(NewReference, DrawFilteredScene, "filtered-reference-dx9-opengl");
    Result = ComparePictures(OnEngine, OnReference, 640, 3);
    EXPECT_LE(Result.Differing, 640 * 480 / 100) << "largest " << Result.Largest;
    TComparison View = ComparePictures(OnEngine, OnReference, 640, 3, TRect{480, 0, 160, 480});
    EXPECT_EQ(0, View.Differing) << "largest " << View.Largest << " at " << View.FirstX << "," << View.FirstY;
    ReleaseSurface();
    Window.reset();
}
