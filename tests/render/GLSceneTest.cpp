// The OpenGL engine draws a scripted scene, read back from the driver and
// compared with the reference surface: exact where the drawing is exact, a
// small tolerance for filtered stretches and the light map. The frames are
// written as PNG files into the build tree for a person to look at.
#include "GraphicsFixture.h"
#include "SceneScript.h"

#include "foundation/Exception.h"
#include "foundation/Options.h"
#include "platform/GLHost.h"
#include "platform/Window.h"
#include "render/Graphics.h"
#include "tests/support/MachineNeeds.h"
#include "tests/support/ReferenceSurface.h"
#include "render/SurfaceGL.h"
#include "world/Objects.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>

using namespace RenderTest;

namespace
{
// A current surface that is not the OpenGL one is taken to be the reference surface.
std::vector<uint8_t> ReadBack(int Surface)
{
    CSurface* S = GetSurface();
    if (auto* GL = dynamic_cast<CSurfaceGL*>(S))
        return GL->readSurface(Surface);
    return dynamic_cast<CReferenceSurface*>(S)->readSurface(Surface);
}

// The four colours a mask may ask for, used by the masked sprite and the masked upload below.
const TRGBColor OUTFIT_COLOURS[4] = {TRGBColor(255, 200, 0), TRGBColor(200, 30, 30), TRGBColor(30, 200, 30),
                                     TRGBColor(30, 30, 200)};

} // namespace

// The scripted scene, shared with the other engines' comparisons (SceneScript.h).
namespace RenderTest
{
// Everything that draws exactly the same on every engine.
void DrawExactScene()
{
    // Everything up to the clear is drawn on TEMP_SURFACE. The 480 x 352 blit then carries it onto
    // the freshly cleared screen at (150, 10).
    CSurface* S = GetSurface();
    // The game view: fields, keyed sprites, a recoloured figure.
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 15; ++x)
            DrawSprite(1 + (x + 2 * y) % 6, x * 32, y * 32);
    DrawSprite(24, 64, 64);
    DrawMaskedSprite(30, 96, 64, 35, OUTFIT_COLOURS);
    DrawSpriteClipped(7, TEMP_SURFACE, 120, 100, 130, 110, 16, 16);
    S->fillRect(TEMP_SURFACE, 200, 200, 40, 20, 250, 250, 250, 255);
    S->drawHorizontalLine(TEMP_SURFACE, 10, 300, 100, 255, 255, 0);
    S->drawVerticalLine(TEMP_SURFACE, 300, 10, 100, 0, 255, 255);

    S->clear(SCREEN_SURFACE, 20, 30, 40, 255);
    S->blit(SCREEN_SURFACE, 150, 10, TEMP_SURFACE, 0, 0, 480, 352);
    S->fillRect(SCREEN_SURFACE, 10, 10, 100, 50, 200, 50, 50, 255);
    S->fillRect(SCREEN_SURFACE, 10, 70, 100, 50, 50, 200, 50, 0);    // draws nothing
    S->fillRect(SCREEN_SURFACE, 10, 130, 100, 20, 50, 50, 200, 128); // opaque colour
    S->fillRectClipped(SCREEN_SURFACE, 0, 160, 140, 30, 90, 90, 20, 20, 150, 100, 20, 255);
    S->drawFrame(SCREEN_SURFACE, 10, 200, 120, 60, 3, 240, 240, 240);
    // The clip box ends at x 70, cutting the frame's right part off.
    S->drawFrameClipped(SCREEN_SURFACE, 20, 210, 100, 40, 2, 240, 120, 0, 0, 0, 70, 480);
    S->drawFrame(SCREEN_SURFACE, 60, 270, 3, 40, 2, 100, 200, 250);
    for (int i = 0; i < 20; ++i)
        S->putPixel(SCREEN_SURFACE, 10 + 3 * i, 320 + i % 4, 255, 255, 255);
    S->drawHorizontalLine(SCREEN_SURFACE, 10, 330, 120, 255, 128, 0);
    S->drawVerticalLine(SCREEN_SURFACE, 135, 10, 300, 128, 255, 0);

    // Text in several fonts and colours, markup and alignment.
    PrintText("Nemra 123", SCREEN_SURFACE, 10, 370, FONT_NORMAL, 255, 255, 255, LEFT_ALIGN);
    PrintText("Big text", SCREEN_SURFACE, 10, 390, FONT_BIG, 255, 220, 100, LEFT_ALIGN);
    PrintText("small, right", SCREEN_SURFACE, 140, 410, FONT_SMALL, 120, 255, 120, RIGHT_ALIGN);
    // The high bytes and byte 7 exercise the glyphs above 127 and a byte below 32.
    PrintText("default \xE9\xFC\x07", SCREEN_SURFACE, 70, 425, FONT_DEFAULT, 0, 0, 0, CENTER_ALIGN);
    PrintTextCore(FONT_NORMAL, LEFT_ALIGN, SCREEN_SURFACE, 10, 445, 200, 200, 200, true, "a{b}c {link} end",
                  WHOLE_TEXT, 0, 0, 640, 480);
    PrintMapText("map text", SCREEN_SURFACE, 400, 380, 255, 255, 255, WHOLE_TEXT);
    // The 60 x 8 clip box is narrower and lower than the text.
    PrintTextClipped("clipped text runs out", SCREEN_SURFACE, 300, 400, FONT_NORMAL, 255, 100, 100,
                     LEFT_ALIGN, 300, 400, 60, 8);

    // Pictures, parts and clipped parts.
    DrawPicture(SCREEN_SURFACE, 500, 370, 2);
    DrawPicturePart(SCREEN_SURFACE, 160, 370, 1, 40, 10, 70, 50);
    DrawPicturePartClipped(SCREEN_SURFACE, 240, 370, 1, 0, 0, 128, 96, 250, 380, 40, 40);

    // Objects and outfits at their own size: no stretching.
    TTextStyle Count{FONT_SMALL, 255, 255, 255, RIGHT_ALIGN};
    TObject Coins;
    InitObject(Coins, 100, 102);
    DrawObject(SCREEN_SURFACE, 160, 430, 32, Coins, 1, 2, 3, 0, 0, 640, 480, Count, false);
    TObject Animated;
    InitObject(Animated, 0, 103);
    DrawObject(SCREEN_SURFACE, 200, 430, 32, Animated, 1, 2, 3, 0, 0, 640, 480, Count, false);
    const int Look[4] = {79, 94, 113, 20};
    DrawOutfit(SCREEN_SURFACE, 240, 430, 32, 1, Look, 2, 1, 2, 3, 0, 0, 640, 480, Count);
}

// Drawing that filters: stretches and the light map.
void DrawFilteredScene()
{
    // This scene has no text or masks: only sprites, the light map, stretches and a stretched
    // object and outfit.
    CSurface* S = GetSurface();
    S->clear(SCREEN_SURFACE, 0, 0, 0, 255);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 15; ++x)
            DrawSprite(1 + (x * 3 + y) % 7, x * 32, y * 32);
    std::vector<TRect> Rects;
    std::vector<int> Colours;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
        {
            Rects.push_back(TRect{x * 96, y * 88, 96, 88});
            // Twenty 96 x 88 rects tile 480 x 352, each with three channels for each of its four
            // corners. For x 1, y 0, Bright is 120, and corner 3 is (210, 120, 60). At Bright 240,
            // min clamps corner 2's red from 300 to 255.
            int Bright = 80 + 40 * ((x + y) % 5);
            for (int Corner = 0; Corner < 4; ++Corner)
            {
                Colours.push_back(std::min(255, Bright + 30 * Corner));
                Colours.push_back(Bright);
                Colours.push_back(std::max(0, Bright - 20 * Corner));
            }
        }
    // Colours holds 12 ints per rect, which is 240 here.
    S->drawLightMap(TEMP_SURFACE, static_cast<int>(Rects.size()), Rects.data(), Colours.data());
    S->blit(SCREEN_SURFACE, 0, 0, TEMP_SURFACE, 0, 0, 480, 352);
    // The game view scaled down and up, as a stretched window shows it.
    S->stretchBlit(SCREEN_SURFACE, 490, 10, 140, 100, TEMP_SURFACE, 0, 0, 480, 352);
    S->stretchBlit(SCREEN_SURFACE, 490, 120, 64, 64, TEMP_SURFACE, 100, 100, 32, 32);
    TTextStyle Count{FONT_SMALL, 255, 255, 255, RIGHT_ALIGN};
    TObject Big;
    InitObject(Big, 0, 101);
    // The object at 48 and the outfit at 64 are drawn at sizes other than 32, so they are
    // stretched.
    DrawObject(SCREEN_SURFACE, 500, 200, 48, Big, 1, 2, 3, 0, 0, 640, 480, Count, false);
    const int Look[4] = {0, 50, 100, 130};
    DrawOutfit(SCREEN_SURFACE, 560, 200, 64, 1, Look, 3, 1, 2, 3, 0, 0, 640, 480, Count);
}
} // namespace RenderTest

namespace
{

struct TSceneDifference
{
    int Differing = 0;
    int Largest = 0;
};

// Only as many pixels as the shorter picture holds are compared, so a size mismatch is not
// counted. Each pixel's worst channel is set against the tolerance, and no position is recorded.
TSceneDifference Compare(const std::vector<uint8_t>& A, const std::vector<uint8_t>& B, int Tolerance)
{
    TSceneDifference Result;
    for (size_t i = 0; i + 3 < A.size() && i + 3 < B.size(); i += 4)
    {
        int Worst = 0;
        for (int c = 0; c < 3; ++c)
            Worst = std::max(Worst, std::abs(A[i + c] - B[i + c]));
        Result.Largest = std::max(Result.Largest, Worst);
        if (Worst > Tolerance)
            ++Result.Differing;
    }
    return Result;
}

// Alpha is set to 255 so that only the colour remains in the saved PNG files.
std::vector<uint8_t> Opaque(std::vector<uint8_t> Rgba)
{
    for (size_t i = 3; i < Rgba.size(); i += 4)
        Rgba[i] = 255;
    return Rgba;
}

// What the engine's refusal of its window tells.
const char* const NO_MODE = "the OpenGL engine refused the off-screen window";

class GLScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // CTest runs with the dummy video driver; OpenGL needs Mesa's EGL off screen.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // A visible 640 x 480 host window for the test; the macro gets its presence and the host's
        // failure text.
        Window = std::make_unique<Platform::TSDLWindowHost>("scene", 640, 480, true, true);
        REQUIRE_OFFSCREEN_OPENGL(Window->getSDLWindow() != nullptr, Window->getFailure());
        LoadTestGraphics();
        MakeTestWorld();
        // Only antialiasing is saved, because the filtered test switches it.
        SavedAntialiasing = Antialiasing;
    }

    void TearDown() override
    {
        Antialiasing = SavedAntialiasing;
        ReleaseSurface();
        FreeTestWorld();
        // The window is destroyed last, after the surface made for it has been released.
        Window.reset();
    }

    // Draws Scene on the OpenGL engine and on the reference surface.
    bool Render(void (*Scene)(), std::vector<uint8_t>& OnGL, std::vector<uint8_t>& OnReference,
                const char* Name)
    {
        // false only when the OpenGL surface cannot be made; a failure to make the reference
        // surface is only an EXPECT failure. The memory cache is emptied before each run so that
        // neither scene starts from the other surface's cache.
        if (!UseSurface(CreateSurfaceGL, Window.get()))
            return false;
        ResetMemoryCache();
        Scene();
        OnGL = Opaque(ReadBack(SCREEN_SURFACE));
        EXPECT_TRUE(UseSurface(NewReference, Window.get()));
        ResetMemoryCache();
        Scene();
        OnReference = Opaque(ReadBack(SCREEN_SURFACE));
        // Name "exact" gives render-exact-opengl.png and render-exact-reference.png.
        std::string Base = std::string(NEMRA_BINARY_DIR) + "/render-" + Name;
        WritePng(Base + "-opengl.png", 640, 480, OnGL);
        WritePng(Base + "-reference.png", 640, 480, OnReference);
        return true;
    }

    std::unique_ptr<Platform::TSDLWindowHost> Window;
    bool SavedAntialiasing = true;
};
} // namespace

TEST_F(GLScene, ExactDrawingMatchesTheReference)
{
    std::vector<uint8_t> OnGL, OnReference;
    REQUIRE_OFFSCREEN_OPENGL(Render(DrawExactScene, OnGL, OnReference, "exact"), NO_MODE);
    // With tolerance 0, a difference of one unit in any channel counts.
    TSceneDifference Result = Compare(OnGL, OnReference, 0);
    EXPECT_EQ(0, Result.Differing) << "largest difference " << Result.Largest;
}

TEST_F(GLScene, FilteredDrawingIsCloseToTheReference)
{
    for (bool Smooth : {true, false})
    {
        SCOPED_TRACE(Smooth ? "bilinear" : "nearest");
        // Both filter modes are run; TearDown restores the saved value.
        Antialiasing = Smooth;
        std::vector<uint8_t> OnGL, OnReference;
        REQUIRE_OFFSCREEN_OPENGL(
            Render(DrawFilteredScene, OnGL, OnReference, Smooth ? "filtered" : "nearest"), NO_MODE);
        // The driver rounds its filter and shading a unit either way.
        TSceneDifference Result = Compare(OnGL, OnReference, 3);
        // At most 640 * 480 / 1000 = 307 pixels may differ by more than 3.
        EXPECT_LE(Result.Differing, 640 * 480 / 1000) << "largest difference " << Result.Largest;
    }
}

TEST_F(GLScene, UploadIntoTheCurrentTargetIsKept)
{
    REQUIRE_OFFSCREEN_OPENGL(UseSurface(CreateSurfaceGL, Window.get()), NO_MODE);
    CSurface* S = GetSurface();
    S->fillRect(TEMP_SURFACE, 0, 0, 64, 64, 10, 20, 30, 255);
    // 32 x 32 RGB pixels, with only red set to 250; green and blue stay 0.
    std::vector<uint8_t> Red(32 * 32 * 3);
    for (size_t i = 0; i < Red.size(); i += 3)
        Red[i] = 250;
    S->uploadPixels(TEMP_SURFACE, 32, 0, 32, 32, Red.data());
    S->fillRect(TEMP_SURFACE, 0, 40, 8, 8, 0, 250, 0, 255);
    std::vector<uint8_t> View = ReadBack(TEMP_SURFACE);
    // TEMP_SURFACE reads back 480 pixels wide.
    auto Pixel = [&](int x, int y) { return View.data() + (static_cast<size_t>(y) * 480 + x) * 4; };
    EXPECT_EQ(10, Pixel(5, 5)[0]);   // drawn before the upload
    EXPECT_EQ(250, Pixel(40, 5)[0]); // the upload
    EXPECT_EQ(250, Pixel(3, 43)[1]); // drawn after it
}

TEST_F(GLScene, ContextStateAndQueries)
{
    REQUIRE_OFFSCREEN_OPENGL(UseSurface(CreateSurfaceGL, Window.get()), NO_MODE);
    CSurface* S = GetSurface();
    // In this sequence, each kind reports true on its first query and false on the next. After a
    // mode change with DisplayChanged set, kind 2 reports true again but kind 1 does not. Kind 3
    // throws.
    EXPECT_TRUE(S->checkContentLost(0));
    EXPECT_FALSE(S->checkContentLost(0));
    EXPECT_TRUE(S->checkContentLost(2));
    TDisplayMode Mode{640, 480, 32, 60};
    EXPECT_TRUE(S->changeMode(Window.get(), WINDOWED_MODE, &Mode, false));
    EXPECT_FALSE(S->checkContentLost(1));
    DisplayChanged = true;
    EXPECT_TRUE(S->changeMode(Window.get(), WINDOWED_MODE, &Mode, false));
    EXPECT_TRUE(S->checkContentLost(2));
    EXPECT_FALSE(S->checkContentLost(1));
    EXPECT_THROW(S->checkContentLost(3), TMyException);
    TRect Rect;
    // Surface numbers 22 and -1 are out of range, and so is 22 for getMemoryKind.
    EXPECT_THROW(S->getSurfaceRect(22, &Rect), TMyException);
    EXPECT_THROW(S->getSurfaceRect(-1, &Rect), TMyException);
    EXPECT_EQ(MEMORY_VIDEO, S->getMemoryKind(AUTOMAP_SURFACE));
    EXPECT_EQ(MEMORY_NONE, S->getMemoryKind(SCREEN_SURFACE));
    EXPECT_THROW(S->getMemoryKind(22), TMyException);
    EXPECT_EQ(16, S->getNumberOfCacheSurfaces());
    // A zero-width blit throws, and so do a clipped blit from the screen, a masked upload to the
    // screen and an upload at a negative x. Pixels is 2 x 2 RGB.
    EXPECT_THROW(S->blit(SCREEN_SURFACE, 0, 0, TEMP_SURFACE, 0, 0, 0, 5), TMyException);
    EXPECT_THROW(S->blitClipped(TEMP_SURFACE, 0, 0, SCREEN_SURFACE, 0, 0, 5, 5, 0, 0, 10, 10), TMyException);
    std::vector<uint8_t> Pixels(12, 0);
    EXPECT_THROW(S->uploadPixelsMasked(SCREEN_SURFACE, 0, 0, 2, 2, Pixels.data(), nullptr, OUTFIT_COLOURS),
                 TMyException);
    EXPECT_THROW(S->uploadPixels(TEMP_SURFACE, -1, 0, 2, 2, Pixels.data()), TMyException);
    // present only has to return without throwing.
    S->present();
}

TEST_F(GLScene, OnlyDrawingReachesTheTextures)
{
    REQUIRE_OFFSCREEN_OPENGL(UseSurface(CreateSurfaceGL, Window.get()), NO_MODE);
    CSurface* S = GetSurface();
    auto First = [](const std::vector<uint8_t>& View) { return std::vector<int>{View[0], View[1], View[2]}; };
    S->fillRect(TEMP_SURFACE, 0, 0, 480, 352, 200, 0, 0, 255);
    S->selectTarget(SCREEN_SURFACE);
    // Switching the target to the screen copies the red fill back to TEMP_SURFACE's texture.
    EXPECT_EQ(std::vector<int>({200, 0, 0}), First(ReadBack(TEMP_SURFACE))) << "copied back at the switch";
    // A clear alone marks nothing as drawn: it never reaches the texture.
    S->clear(TEMP_SURFACE, 0, 0, 200, 255);
    S->selectTarget(SCREEN_SURFACE);
    EXPECT_EQ(std::vector<int>({200, 0, 0}), First(ReadBack(TEMP_SURFACE)));
    // An unscaled keyed stretch is a keyed blit: the scratch surfaces stay as they are.
    S->fillRect(CACHE_SURFACE, 0, 0, 32, 32, 0, 200, 0, 255);
    // Key colour 0, 0, 0 does not match the green fill, so the whole 32 x 32 square at (10, 10) is
    // drawn.
    S->stretchBlitKeyedClipped(SCREEN_SURFACE, 10, 10, 32, 32, CACHE_SURFACE, 0, 0, 32, 32, 0, 0, 0, 1, 2, 3, 0, 0,
                               640, 480);
    EXPECT_EQ(std::vector<int>({200, 0, 0}), First(ReadBack(TEMP_SURFACE)));
    std::vector<uint8_t> Screen = ReadBack(SCREEN_SURFACE);
    // (20, 20) lies inside the square at (10, 10), so it must show the cache surface's green.
    const uint8_t* P = Screen.data() + (static_cast<size_t>(20) * 640 + 20) * 4;
    EXPECT_EQ(200, P[1]);
}
