// The sprite and picture files that tools/makedata writes: every sprite and
// tile decodes, the four fonts are measured from their sheets, and a preview
// of title, logo, texts and sprites is written as PNG for a person to judge.
#include "GraphicsFixture.h"

#include "render/Graphics.h"
#include "tests/support/MachineNeeds.h"
#include "tests/support/ReferenceSurface.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

using namespace RenderTest;

TEST(MadeData, FilesDecodeAndFontsMeasure)
{
    std::string Directory = std::string(NEMRA_BINARY_DIR) + "/data";
    REQUIRE_NEED(TestNeeds::DataFiles());
    LoadSpriteFile((Directory + "/Nemra.spr").c_str());
    LoadPictureFile((Directory + "/Nemra.pic").c_str());
    ASSERT_GT(NumberOfSprites, 100);
    ASSERT_EQ(9, NumberOfPictures);
    uint8_t Buffer[TILE_BYTES];
    for (int n = 1; n <= NumberOfSprites; ++n)
        DecodeSprite(Buffer, n);
    for (int p = 1; p <= NumberOfPictures; ++p)
    {
        const TPictureIndexEntry& Picture = GetPictureEntry(p);
        for (int y = 0; y < Picture.TilesY; ++y)
            for (int x = 0; x < Picture.TilesX; ++x)
                DecodePictureTile(p, x, y, Buffer);
    }
    // The title background covers the 550 x 440 that the title screen shows.
    EXPECT_GE(GetPictureEntry(1).TilesX * 32, 550);
    EXPECT_GE(GetPictureEntry(1).TilesY * 32, 440);
    InitMemoryCache();
    InitFonts();
    for (int Font = 1; Font <= 4; ++Font)
    {
        SCOPED_TRACE(Font);
        EXPECT_LT(GetTextWidth(".", Font, WHOLE_TEXT, false), GetTextWidth("M", Font, WHOLE_TEXT, false));
        EXPECT_LT(GetTextHeight(Font, "ace"), GetTextHeight(Font, "gjpqy"));
        EXPECT_GT(GetFontHeight(Font), 4);
        EXPECT_GT(GetTextWidth(" ", Font, WHOLE_TEXT, false), 0);
    }
    // The windows are laid out for narrow fonts: captions end before the next
    // control, numbers and names stay inside their boxes.
    const struct
    {
        int Font;
        const char* Text;
        int MaxWidth;
    } Fits[] = {
        {FONT_DEFAULT, "Object Types (in Depot):", 159}, // the market's offer list starts at x 160
        {FONT_DEFAULT, "Piece Price:", 64},
        {FONT_DEFAULT, "Please verify your character name report. If everything is correct, click on \"Send\"", 512},
        {FONT_DEFAULT, "Premium Features", 176 - 61}, // a side window's caption box
        {FONT_DEFAULT, "Experience 999,999,999", 120}, // one line of the skills window
        {FONT_SMALL, "Soul:", 32},
        {FONT_DEFAULT, "12345", 32}, // a capacity in its box
    };
    for (const auto& Fit : Fits)
        EXPECT_LE(GetTextWidth(Fit.Text, Fit.Font, WHOLE_TEXT, false), Fit.MaxWidth) << Fit.Text;
    // A caption box is 10 high and a battle-list name 11: the centred text
    // may not start above them.
    EXPECT_LE(GetFontHeight(FONT_DEFAULT), 11);
    // The capacity number is printed 11 below the top of a 21-high box with
    // a two-pixel border.
    EXPECT_LE(GetTextHeight(FONT_DEFAULT, "0123456789"), 8);

    TWindowHandle NoWindow = nullptr;
    ASSERT_TRUE(UseSurface(NewReference, NoWindow));
    CSurface* S = GetSurface();
    S->clear(SCREEN_SURFACE, 40, 40, 40, 255);
    DrawPicture(STRETCH_SURFACE, 0, 0, 1);
    S->stretchBlit(SCREEN_SURFACE, 0, 0, 320, 256, STRETCH_SURFACE, 0, 0, 550, 440);
    DrawPicture(SCREEN_SURFACE, 330, 10, 2);
    DrawPicture(SCREEN_SURFACE, 330, 110, 8);
    DrawPicturePart(SCREEN_SURFACE, 370, 110, 5, 0, 0, 96, 64);
    PrintText("The quick brown fox jumps over 13 lazy dogs.", SCREEN_SURFACE, 10, 250, FONT_NORMAL, 255, 255,
              255, LEFT_ALIGN);
    PrintText("Welcome to Nemra!", SCREEN_SURFACE, 10, 270, FONT_BIG, 240, 200, 80, LEFT_ALIGN);
    PrintText("Small font: Level 42, 1,234 gold (100%)", SCREEN_SURFACE, 10, 292, FONT_SMALL, 160, 255, 160,
              LEFT_ALIGN);
    PrintText("Default font: \xC4"
              "rger \xFC"
              "ber f\xE9"
              "e & {braces}",
              SCREEN_SURFACE, 10, 306, FONT_DEFAULT, 120, 180, 255, LEFT_ALIGN);
    PrintTextCore(FONT_NORMAL, LEFT_ALIGN, SCREEN_SURFACE, 10, 326, 255, 255, 255, true,
                  "You see a {sword}. It weighs 35.00 oz.", WHOLE_TEXT, 0, 0, 640, 480);
    for (int n = 1; n <= 80 && n <= NumberOfSprites; ++n)
        DrawSpriteClipped(n * 7 % NumberOfSprites + 1, SCREEN_SURFACE, 10 + ((n - 1) % 16) * 36,
                          350 + ((n - 1) / 16) * 24, 0, 0, 640, 480);
    std::vector<uint8_t> Frame = dynamic_cast<CReferenceSurface*>(S)->readSurface(SCREEN_SURFACE);
    for (size_t i = 3; i < Frame.size(); i += 4)
        Frame[i] = 255;
    WritePng(std::string(NEMRA_BINARY_DIR) + "/render-made-data.png", 640, 480, Frame);
    ReleaseSurface();
}

// Names and counts in the map view's font over grass, water and stone: the
// text colours come from the creatures' health and the field's light and may
// match the ground, so no lit pixel of a glyph may touch the ground directly;
// a dark rim lies between. The digits of a count are drawn in the count's own
// colour only, without fainter pixels that vanish on a light slot ("50" must
// not read as "30").
TEST(MadeData, MapTextsAreRimmedAndCountDigitsSolid)
{
    std::string Directory = std::string(NEMRA_BINARY_DIR) + "/data";
    REQUIRE_NEED(TestNeeds::DataFiles());
    LoadPictureFile((Directory + "/Nemra.pic").c_str());
    InitMemoryCache();
    InitFonts();
    TWindowHandle NoWindow = nullptr;
    ASSERT_TRUE(UseSurface(NewReference, NoWindow));
    CSurface* S = GetSurface();
    auto Pixel = [](const std::vector<uint8_t>& Frame, int x, int y)
    {
        const uint8_t* P = &Frame[(static_cast<size_t>(y) * 640 + x) * 4];
        return std::array<int, 3>{P[0], P[1], P[2]};
    };
    const struct
    {
        const char* Ground;
        std::array<int, 3> Colour;
    } Grounds[] = {{"grass", {52, 112, 40}}, {"water", {40, 76, 150}}, {"stone", {120, 120, 116}}};
    const std::array<int, 3> TextColours[] = {{0, 192, 0}, {96, 192, 96}, {192, 192, 0}, {192, 192, 192},
                                              {255, 255, 255}};
    for (const auto& Ground : Grounds)
        for (const auto& Text : TextColours)
        {
            SCOPED_TRACE(std::string(Ground.Ground) + " " + std::to_string(Text[0]) + "," +
                         std::to_string(Text[1]) + "," + std::to_string(Text[2]));
            S->clear(SCREEN_SURFACE, Ground.Colour[0], Ground.Colour[1], Ground.Colour[2], 255);
            PrintText("Sabrina Tester 50 gold", SCREEN_SURFACE, 20, 20, FONT_BIG, Text[0], Text[1], Text[2],
                      LEFT_ALIGN);
            std::vector<uint8_t> Frame = dynamic_cast<CReferenceSurface*>(S)->readSurface(SCREEN_SURFACE);
            int Touching = 0;
            for (int y = 1; y < 60; ++y)
                for (int x = 1; x < 300; ++x)
                {
                    std::array<int, 3> P = Pixel(Frame, x, y);
                    if (P == Ground.Colour || P[0] + P[1] + P[2] < 90)
                        continue;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            if (Pixel(Frame, x + dx, y + dy) == Ground.Colour)
                                ++Touching;
                }
            EXPECT_EQ(Touching, 0) << "lit glyph pixels next to the ground";
        }

    const TTextStyle Count{FONT_BIG, 192, 192, 192, RIGHT_ALIGN};
    S->clear(SCREEN_SURFACE, 150, 120, 80, 255);
    PrintText("1234567890", SCREEN_SURFACE, 200, 20, Count.FontNumber, Count.R, Count.G, Count.B, Count.Alignment);
    std::vector<uint8_t> Frame = dynamic_cast<CReferenceSurface*>(S)->readSurface(SCREEN_SURFACE);
    int Faint = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 300; ++x)
        {
            std::array<int, 3> P = Pixel(Frame, x, y);
            const bool Slot = P == std::array<int, 3>{150, 120, 80};
            const bool Dark = P[0] + P[1] + P[2] < 90;
            const bool Full = std::abs(P[0] - 191) <= 1 && P[0] == P[1] && P[1] == P[2];
            if (!Slot && !Dark && !Full)
                ++Faint;
        }
    EXPECT_EQ(Faint, 0) << "count digits with pixels fainter than the count colour";
    ReleaseSurface();
}
