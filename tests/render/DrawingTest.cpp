// Drawing of sprites, objects, outfits and pictures on the reference surface:
// which sprite lands where, with patterns, phases, layers, sizes and masks.
#include "GraphicsFixture.h"

#include "foundation/Clock.h"
#include "foundation/Exception.h"
#include "foundation/Options.h"
#include "render/Graphics.h"
#include "tests/support/ReferenceSurface.h"
#include "world/Objects.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace RenderTest;

namespace
{
// The count style handed to every object and outfit drawn in these tests: small white text,
// right-aligned.
const TTextStyle COUNT{FONT_SMALL, 255, 255, 255, RIGHT_ALIGN};

// Each test starts on a reference surface cleared to opaque black, with antialiasing off and
// TickCounter at 0 so that the animation phase is known. TearDown puts both globals back.
class DrawingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadTestGraphics();
        MakeTestWorld();
        SavedAntialiasing = Antialiasing;
        Antialiasing = false;
        SavedTicks = TickCounter;
        TickCounter = 0;
        // A fatal failure here stops SetUp, and gtest then skips the test body, which would
        // otherwise use a null Surface.
        ASSERT_TRUE(UseSurface(NewReference, nullptr));
        // dynamic_cast yields null if the current surface is not a CReferenceSurface.
        Surface = dynamic_cast<CReferenceSurface*>(GetSurface());
        Surface->clear(SCREEN_SURFACE, 0, 0, 0, 255);
    }
    void TearDown() override
    {
        Antialiasing = SavedAntialiasing;
        TickCounter = SavedTicks;
        ReleaseSurface();
        FreeTestWorld();
    }

    // RGB of a screen pixel.
    std::vector<int> at(int X, int Y)
    {
        // Assumes a 640-wide RGBA screen and drops alpha. For example, (24, 24) starts at byte (24
        // * 640 + 24) * 4 = 61536.
        const uint8_t* P = Surface->pixels(SCREEN_SURFACE) + (static_cast<size_t>(Y) * 640 + X) * 4;
        return {P[0], P[1], P[2]};
    }
    static std::vector<int> colourOf(int Sprite)
    {
        uint8_t C[3];
        // SpriteColour fills the three channel bytes of the test sprite's single colour.
        SpriteColour(Sprite, C);
        return {C[0], C[1], C[2]};
    }
    // Draws a fresh object of Type with Data in a Size-pixel square at the top-left corner,
    // clipped to the whole 640 x 480 screen. The other arguments are the same in every call.
    void draw(int Type, int Data, int Size, bool ShowCount = false)
    {
        TObject Object;
        InitObject(Object, Data, Type);
        DrawObject(SCREEN_SURFACE, 0, 0, Size, Object, 1, 2, 3, 0, 0, 640, 480, COUNT, ShowCount);
    }

    CReferenceSurface* Surface = nullptr;
    bool SavedAntialiasing = true;
    int32_t SavedTicks = 0;
};
} // namespace

TEST_F(DrawingTest, LargeObjectsAreScaledPartByPart)
{
    // Four 16 x 16 parts, part (1, 1) at the bottom right.
    draw(101, 0, 32);
    // At size 32 each part is 16 pixels: (24, 24) lies in the bottom-right part and (8, 8) in the
    // top-left part, while (33, 8) lies outside the 32-pixel square.
    EXPECT_EQ(colourOf(2), at(24, 24));
    EXPECT_EQ(colourOf(3), at(8, 24));
    EXPECT_EQ(colourOf(4), at(24, 8));
    EXPECT_EQ(colourOf(5), at(8, 8));
    EXPECT_EQ(std::vector<int>({0, 0, 0}), at(33, 8));
    // Its own size: parts of 32 pixels.
    Surface->clear(SCREEN_SURFACE, 0, 0, 0, 255);
    draw(101, 0, 64);
    EXPECT_EQ(colourOf(2), at(48, 48));
    EXPECT_EQ(colourOf(5), at(16, 16));
}

TEST_F(DrawingTest, StackCountsAndPatterns)
{
    // Data 1 is a single object, and (30, 28) is near the bottom-right corner, where a count would
    // be printed.
    draw(102, 1, 32);
    EXPECT_EQ(colourOf(10), at(16, 16));
    std::vector<int> Corner = at(30, 28);
    EXPECT_EQ(colourOf(10), Corner) << "no number for a single object";

    Surface->clear(SCREEN_SURFACE, 0, 0, 0, 255);
    draw(102, 1, 32, true);
    EXPECT_NE(colourOf(10), at(30, 28)) << "the count is shown when asked for";

    Surface->clear(SCREEN_SURFACE, 0, 0, 0, 255);
    TObject Hundred;
    InitObject(Hundred, 100, 102);
    int PX = 0, PY = 0;
    // The pattern column and row are 1-based. The expected sprite numbers lay the patterns out in
    // rows of four from sprite 10, so PX 2 and PY 2 give sprite 15.
    GetCumulativePattern(Hundred, PX, PY);
    draw(102, 100, 32);
    EXPECT_EQ(colourOf(10 + (PX - 1) + 4 * (PY - 1)), at(4, 4));
    // Three digits, right-aligned one pixel inside the square.
    int Width = GetTextWidth("100", FONT_SMALL, WHOLE_TEXT, false);
    // Ink is a pixel of tinted white, 255 * 255 / 256 = 254, or any grey brighter than 100. Each
    // one must lie at or right of 31 - Width; for a Width of 11 that is x 20 or more.
    int Ink = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (at(x, y) == std::vector<int>({255 * 255 / 256, 255 * 255 / 256, 255 * 255 / 256}) ||
                (at(x, y)[0] == at(x, y)[1] && at(x, y)[1] == at(x, y)[2] && at(x, y)[0] > 100))
            {
                ++Ink;
                EXPECT_GE(x, 31 - Width);
            }
    // More than three inked pixels shows that the count was really printed.
    EXPECT_GT(Ink, 3);

    Surface->clear(SCREEN_SURFACE, 0, 0, 0, 255);
    TObject Liquid;
    InitObject(Liquid, 5, 104);
    GetLiquidPattern(Liquid, PX, PY);
    draw(104, 5, 32);
    EXPECT_EQ(colourOf(10 + (PX - 1) + 4 * (PY - 1)), at(16, 16));
}

TEST_F(DrawingTest, PhasesAndLayers)
{
    // (4, 4) is covered by layer two. (28, 4) shows the first layer's phase: sprite 21 at tick 0,
    // sprite 22 at tick 5, and sprite 21 again at tick 10.
    draw(103, 0, 32);
    EXPECT_EQ(colourOf(24), at(4, 4)) << "the second layer covers the first";
    EXPECT_EQ(colourOf(21), at(28, 4)) << "phase 1 shows through the transparent half";
    TickCounter = 5;
    draw(103, 0, 32);
    EXPECT_EQ(colourOf(22), at(28, 4)) << "five ticks later the next phase";
    TickCounter = 10;
    draw(103, 0, 32);
    EXPECT_EQ(colourOf(21), at(28, 4));
    // A type without phases or a zero size draws nothing.
    Surface->clear(SCREEN_SURFACE, 0, 0, 0, 255);
    // The screen is not cleared between these two calls, so both must leave (16, 16) black.
    draw(105, 0, 32);
    draw(100, 0, 0);
    EXPECT_EQ(std::vector<int>({0, 0, 0}), at(16, 16));
}

TEST_F(DrawingTest, OutfitsWithMasksAndAddOns)
{
    const int Look[4] = {79, 94, 113, 20};
    DrawOutfit(SCREEN_SURFACE, 0, 0, 32, 1, Look, 2, 1, 2, 3, 0, 0, 640, 480, COUNT);
    // Head, body, legs and feet recoloured by brightness; the grey is 180.
    const int Rows[4] = {2, 10, 18, 26};
    for (int Part = 0; Part < 4; ++Part)
    {
        // Each part is the grey 180 scaled by the outfit colour, rounded down. A channel of 255
        // gives 180 * 255 / 256 = 179.
        TRGBColor C = GetOutfitColor(Look[Part]);
        EXPECT_EQ(std::vector<int>({180 * C.Red / 256, 180 * C.Green / 256, 180 * C.Blue / 256}),
                  at(16, Rows[Part]))
            << "part " << Part;
    }
    // Add-ons 2 draws row 3 (the bar at the bottom), not row 2 (the bar at the top).
    EXPECT_EQ(colourOf(32), at(2, 29));
    // (2, 1) is on the top bar, which belongs to the add-on that is not drawn.
    EXPECT_EQ(std::vector<int>({0, 0, 0}), at(2, 1));

    // Outfit 2 is refused. The try block repeats the call to check the message; if nothing is
    // thrown, only the EXPECT_THROW above reports it.
    EXPECT_THROW(DrawOutfit(SCREEN_SURFACE, 0, 0, 32, 2, Look, 0, 1, 2, 3, 0, 0, 640, 480, COUNT),
                 TMyException);
    try
    {
        DrawOutfit(SCREEN_SURFACE, 0, 0, 32, 2, Look, 0, 1, 2, 3, 0, 0, 640, 480, COUNT);
    }
    catch (const TMyException& Error)
    {
        EXPECT_NE(std::string::npos, Error.text().find("outfit has not all four directions"));
    }
    // Outfit 0 shows the object type in the first look entry.
    Surface->clear(SCREEN_SURFACE, 0, 0, 0, 255);
    // With outfit 0, only the first look entry counts, as object type 100.
    const int ItemLook[4] = {100, 0, 0, 0};
    DrawOutfit(SCREEN_SURFACE, 0, 0, 32, 0, ItemLook, 0, 1, 2, 3, 0, 0, 640, 480, COUNT);
    EXPECT_EQ(colourOf(1), at(16, 16));
}

TEST_F(DrawingTest, SpritesAndMasks)
{
    // Sprite 0 and mask 35 draw nothing, whether plain, masked or stretched.
    DrawSprite(0, 0, 0);
    const TRGBColor Colours[4] = {TRGBColor(255, 0, 0), TRGBColor(0, 255, 0), TRGBColor(0, 0, 255),
                                  TRGBColor(9, 9, 9)};
    DrawMaskedSprite(0, 0, 0, 35, Colours); // a part without sprite shows nothing
    DrawMaskedSpriteStretchedClipped(0, SCREEN_SURFACE, 0, 0, 64, 64, 35, Colours, 1, 2, 3, 0, 0, 640, 480);
    EXPECT_EQ(std::vector<int>({0, 0, 0}), at(16, 16));
    // A sprite or mask number past SPRITE_COUNT throws instead of being drawn.
    EXPECT_THROW(DrawSprite(SPRITE_COUNT + 1, 0, 0), TMyException);
    EXPECT_THROW(DrawMaskedSprite(1, 0, 0, SPRITE_COUNT + 1, Colours), TMyException);
    // The expectations treat the last four numbers as a 4 x 4 clip box at (110, 105). Both the
    // pixel just left of it and x 114, just past its right edge, stay black.
    DrawSpriteClipped(7, SCREEN_SURFACE, 100, 100, 110, 105, 4, 4);
    EXPECT_EQ(colourOf(7), at(110, 105));
    EXPECT_EQ(std::vector<int>({0, 0, 0}), at(109, 105));
    EXPECT_EQ(std::vector<int>({0, 0, 0}), at(114, 105));
}

TEST_F(DrawingTest, PicturesAndParts)
{
    std::vector<TTestImage> Pictures = StandardPictures();
    const TTestImage& First = Pictures[0];
    // The colour the screen should show for a picture pixel: the magenta key is transparent, so
    // the black background shows through.
    auto Source = [&](int X, int Y) -> std::vector<int>
    {
        const uint8_t* P = First.Rgb.data() + (static_cast<size_t>(Y) * First.Width + X) * 3;
        if (P[0] == 255 && P[1] == 0 && P[2] == 255)
            return {0, 0, 0}; // key: the background shows
        return {P[0], P[1], P[2]};
    };
    DrawPicture(SCREEN_SURFACE, 0, 0, 1);
    // Sampling every seventh row and every fifth column keeps the loop short, and ASSERT_EQ stops
    // at the first mismatch.
    for (int y = 0; y < First.Height; y += 7)
        for (int x = 0; x < First.Width; x += 5)
            ASSERT_EQ(Source(x, y), at(x, y)) << x << "," << y;

    // Columns 40..49 only: tile column 1, its pixels 8..17.
    Surface->clear(SCREEN_SURFACE, 0, 0, 0, 255);
    // Arguments: destination (200, 100), picture 1, source (40, 30), 10 x 40. The checked area
    // reaches ten pixels beyond the part on every side to catch any spill.
    DrawPicturePart(SCREEN_SURFACE, 200, 100, 1, 40, 30, 10, 40);
    for (int y = 90; y < 150; ++y)
        for (int x = 190; x < 220; ++x)
        {
            bool Inside = x >= 200 && x < 210 && y >= 100 && y < 140;
            std::vector<int> Want = Inside ? Source(40 + x - 200, 30 + y - 100) : std::vector<int>{0, 0, 0};
            ASSERT_EQ(Want, at(x, y)) << x << "," << y;
        }
    // A zero-width part draws nothing, but the clipped variant throws on the same part, and a
    // picture number of 10 throws too.
    DrawPicturePart(SCREEN_SURFACE, 0, 0, 1, 0, 0, 0, 10);
    EXPECT_EQ(std::vector<int>({0, 0, 0}), at(0, 0));
    EXPECT_THROW(DrawPicturePartClipped(SCREEN_SURFACE, 0, 0, 1, 0, 0, 0, 10, 0, 0, 640, 480), TMyException);
    EXPECT_THROW(DrawPicture(SCREEN_SURFACE, 0, 0, 10), TMyException);

    Surface->clear(SCREEN_SURFACE, 0, 0, 0, 255);
    // The whole picture is requested, but only the 20 x 10 box at (50, 40) may change. (55, 50) is
    // the first row below it, since 40 + 10 = 50.
    DrawPicturePartClipped(SCREEN_SURFACE, 0, 0, 1, 0, 0, 128, 96, 50, 40, 20, 10);
    EXPECT_EQ(Source(55, 45), at(55, 45));
    EXPECT_EQ(std::vector<int>({0, 0, 0}), at(49, 45));
    EXPECT_EQ(std::vector<int>({0, 0, 0}), at(55, 50));
}
