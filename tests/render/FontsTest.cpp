// Fonts measured from generated glyph sheets whose ink sizes are known, text
// metrics, markup and alignment, and text drawn on the reference surface.
#include "GraphicsFixture.h"

#include "foundation/Exception.h"
#include "render/Graphics.h"
#include "tests/support/ReferenceSurface.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace RenderTest;

namespace
{
// Font numbers are 1-based, and the width table starts at character 32, so 'A' (65) is entry 33.
int W(int Font, char C)
{
    return Fonts[Font - 1].Width[static_cast<unsigned char>(C) - 32];
}

class FontsTest : public ::testing::Test
{
protected:
    // Only the drawing test makes a surface current; TearDown releases whatever is current.
    void SetUp() override { LoadTestGraphics(); }
    void TearDown() override { ReleaseSurface(); }
};
} // namespace

TEST_F(FontsTest, GlyphSizesAreMeasuredFromTheSheets)
{
    ASSERT_EQ(4, NumberOfFonts);
    // Both tables are indexed by font number, so entry 0 is unused. Each entry gives the glyph
    // cell's width and height, and the line height.
    const int Cell[5][2] = {{0, 0}, {8, 16}, {16, 16}, {8, 8}, {8, 16}};
    const int Line[5] = {0, 12, 15, 10, 14};
    for (int Font = 1; Font <= 4; ++Font)
    {
        const TFont& F = Fonts[Font - 1];
        EXPECT_EQ(Cell[Font][0], F.CharWidth);
        EXPECT_EQ(Cell[Font][1], F.CharHeight);
        EXPECT_EQ(Line[Font], GetLineHeight(Font));
        int Max = 0;
        // GlyphWidth and GlyphHeight measure the ink on the generated sheets. Every glyph must
        // match, and the font height is the tallest glyph.
        for (int G = 0; G < NUMBER_OF_GLYPHS; ++G)
        {
            ASSERT_EQ(GlyphWidth(Font, G), F.Width[G]) << "font " << Font << " glyph " << G;
            ASSERT_EQ(GlyphHeight(Font, G), F.Height[G]) << "font " << Font << " glyph " << G;
            Max = std::max(Max, GlyphHeight(Font, G));
        }
        EXPECT_EQ(Max, GetFontHeight(Font));
    }
}

TEST_F(FontsTest, WidthsFitLengthsAndMarkup)
{
    // Font 1 puts one pixel between glyphs.
    EXPECT_EQ(W(1, 'A') + 1 + W(1, 'B'), GetTextWidth("AB", FONT_NORMAL, WHOLE_TEXT, false));
    EXPECT_EQ(0, GetTextWidth("", FONT_NORMAL, WHOLE_TEXT, false));
    // A blank advances by the comma cell's width plus the spacing.
    EXPECT_EQ(W(2, 'a') - 1 + Fonts[1].Width[12] - 1 + W(2, 'b'),
              GetTextWidth("a b", FONT_BIG, WHOLE_TEXT, false));
    // A length of 1 counts only the first glyph, with no spacing after it. The expression above
    // also shows that FONT_BIG spaces its glyphs by -1.
    EXPECT_EQ(W(2, 'a'), GetTextWidth("a b", FONT_BIG, 1, false));
    // Markup: braces take no room with it, their glyph widths without it.
    EXPECT_EQ(W(1, 'a') + W(1, 'b') + W(1, 'c') + 2, GetTextWidth("a{b}c", FONT_NORMAL, WHOLE_TEXT, true));
    // Without markup the braces are glyphs, so five glyphs have four gaps; with markup three
    // glyphs have two.
    EXPECT_EQ(W(1, 'a') + W(1, '{') + W(1, 'b') + W(1, '}') + W(1, 'c') + 4,
              GetTextWidth("a{b}c", FONT_NORMAL, WHOLE_TEXT, false));
    // A length beyond the text throws.
    EXPECT_THROW(GetTextWidth("ab", FONT_NORMAL, 3, false), TMyException);

    EXPECT_EQ(0, GetTextFitLength(FONT_NORMAL, "Hello", 0, false));
    EXPECT_EQ(5, GetTextFitLength(FONT_NORMAL, "Hello", 1000, false));
    int Two = GetTextWidth("He", FONT_NORMAL, WHOLE_TEXT, false);
    // The fit length is the most characters whose width still fits: exactly the width of "He" fits
    // 2, one pixel less fits 1.
    EXPECT_EQ(2, GetTextFitLength(FONT_NORMAL, "Hello", Two, false));
    EXPECT_EQ(1, GetTextFitLength(FONT_NORMAL, "Hello", Two - 1, false));

    // Blanks have no height, so "x y" is as tall as its taller letter.
    EXPECT_EQ(0, GetTextHeight(FONT_SMALL, "  "));
    EXPECT_EQ(std::max(GlyphHeight(3, 'x' - 32), GlyphHeight(3, 'y' - 32)), GetTextHeight(FONT_SMALL, "x y"));
}

TEST_F(FontsTest, BadFontNumbersAreCheckedNotRead)
{
    // GetLineHeight answers 10 for a bad font, while every other call throws. PrintTextCore also
    // throws for alignment 3, whereas GetAlignmentOffset below takes 7 and returns 0.
    for (int Bad : {0, -1, 5})
    {
        EXPECT_EQ(10, GetLineHeight(Bad));
        EXPECT_THROW(GetFontHeight(Bad), TMyException);
        EXPECT_THROW(GetTextHeight(Bad, "a"), TMyException);
        EXPECT_THROW(GetTextWidth("a", Bad, WHOLE_TEXT, false), TMyException);
        EXPECT_THROW(GetTextFitLength(Bad, "a", 10, false), TMyException);
    }
    EXPECT_THROW(
        PrintTextCore(FONT_NORMAL, 3, SCREEN_SURFACE, 0, 0, 0, 0, 0, false, "a", WHOLE_TEXT, 0, 0, 9, 9),
        TMyException);
}

TEST_F(FontsTest, CharactersMapToGlyphs)
{
    struct
    {
        unsigned char Byte;
        bool Markup;
        int Glyph;
    } const Cases[] = {{'A', false, 33}, {7, false, 95},  {200, false, 168}, {255, false, 223},
                       {10, false, -1},  {32, false, -1}, {0, false, 95},    {'{', true, -2},
                       {'}', true, -3},  {'{', false, 91}};
    // From byte 32 up, the glyph is byte - 32, so 200 gives 168 and '{' without markup gives 91.
    // Blank and newline give -1, bytes 0 and 7 give 95, and braces under markup give -2 and -3.
    for (const auto& Case : Cases)
        EXPECT_EQ(Case.Glyph, CharToGlyph(Case.Byte, Case.Markup)) << int(Case.Byte);
}

TEST_F(FontsTest, AlignmentAndOrigin)
{
    TTextStyle Style{FONT_NORMAL, 0, 0, 0, CENTER_ALIGN};
    // Centring halves the width, rounding down: 101 / 2 = 50.
    EXPECT_EQ(50, GetAlignmentOffset(Style, 101));
    Style.Alignment = RIGHT_ALIGN;
    EXPECT_EQ(101, GetAlignmentOffset(Style, 101));
    Style.Alignment = 7;
    EXPECT_EQ(0, GetAlignmentOffset(Style, 101));
    Style.Alignment = CENTER_ALIGN;
    int X = 0, Y = 0;
    // The box is at (10, 20) and 100 x 30, so the centred X is 10 + 100 / 2 = 60, and the font is
    // centred vertically in the 30 rows.
    GetTextOrigin(Style, X, Y, 10, 20, 100, 30);
    EXPECT_EQ(60, X);
    EXPECT_EQ(20 + (30 - GetFontHeight(FONT_NORMAL)) / 2, Y);
}

TEST_F(FontsTest, TextIsDrawnTintedAtItsPlace)
{
    // This test makes the reference surface current itself; TearDown releases it.
    ASSERT_TRUE(UseSurface(NewReference, nullptr));
    auto* S = dynamic_cast<CReferenceSurface*>(GetSurface());
    S->clear(SCREEN_SURFACE, 0, 0, 0, 255);
    // Right-aligned under markup: shifted by the width measured without markup.
    const char* Text = "a{b}c";
    int Full = GetTextWidth(Text, FONT_NORMAL, WHOLE_TEXT, false);
    PrintTextCore(FONT_NORMAL, RIGHT_ALIGN, SCREEN_SURFACE, 300, 100, 255, 0, 0, true, Text, WHOLE_TEXT, 0, 0,
                  640, 480);
    std::vector<uint8_t> Screen = S->readSurface(SCREEN_SURFACE);
    auto Pixel = [&](int x, int y) { return Screen.data() + (static_cast<size_t>(y) * 640 + x) * 4; };
    // The text ends at x 300, so it starts Full pixels to the left.
    int Left = 300 - Full;
    // The last column of 'a' carries ink on its first row; it is red.
    int AX = Left + W(1, 'a') - 1;
    EXPECT_GT(Pixel(AX, 100)[0], 0);
    EXPECT_EQ(0, Pixel(AX, 100)[2]);
    // 'b' follows 'a' directly (the brace takes no room) in the highlight colour.
    int BX = Left + W(1, 'a') + 1 + W(1, 'b') - 1;
    EXPECT_GT(Pixel(BX, 100)[2], Pixel(BX, 100)[0]);
    // Nothing left of the text.
    for (int x = 0; x < Left; ++x)
        ASSERT_EQ(0, Pixel(x, 100)[0] + Pixel(x, 100)[1] + Pixel(x, 100)[2]) << x;

    // Clipped text leaves everything outside the box alone.
    S->clear(SCREEN_SURFACE, 0, 0, 0, 255);
    // Text in the big font starts at (10, 10) and runs far past the 10 x 5 clip box at (20, 12).
    // The text is white, so testing red alone finds every inked pixel.
    PrintTextClipped("WWWWWWWW", SCREEN_SURFACE, 10, 10, FONT_BIG, 255, 255, 255, LEFT_ALIGN, 20, 12, 10, 5);
    Screen = S->readSurface(SCREEN_SURFACE);
    int Inside = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
        {
            bool Ink = Pixel(x, y)[0] != 0;
            bool InBox = x >= 20 && x < 30 && y >= 12 && y < 17;
            ASSERT_TRUE(!Ink || InBox) << x << "," << y;
            Inside += Ink ? 1 : 0;
        }
    EXPECT_GT(Inside, 0);
}

TEST_F(FontsTest, PictureFileWithoutFontSheetsIsDamaged)
{
    std::vector<TTestImage> Pictures = StandardPictures();
    // The font sheets are among the dropped pictures, so InitFonts must fail with
    // CANNOT_OPEN_PIC_FILE.
    Pictures.resize(5); // no pictures 6, 7 and 9
    std::string Path = ScratchDirectory() + "/nofonts.pic";
    WriteFile(Path, BuildPictureFile(Pictures));
    int WidthBefore = Fonts[0].Width[33];
    LoadPictureFile(Path.c_str());
    try
    {
        InitFonts();
        FAIL() << "fonts were built without their sheets";
    }
    catch (PROGRAM_ERROR Error)
    {
        EXPECT_EQ(CANNOT_OPEN_PIC_FILE, Error);
    }
    ASSERT_NE(nullptr, Fonts);
    // The width of glyph 33 in font 1 is unchanged, so the failed InitFonts left the loaded fonts
    // as they were.
    EXPECT_EQ(WidthBefore, Fonts[0].Width[33]);
}
