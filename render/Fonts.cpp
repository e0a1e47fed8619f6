// The four bitmap fonts: glyph sheets from the picture file, measured at
// start-up, drawn glyph by glyph from tinted tiles of the video cache.
#include "foundation/Exception.h"
#include "render/Graphics.h"
#include "render/Surface.h"

#include <algorithm>
#include <cstring>

// Fonts is indexed by FontNumber - 1 and holds NumberOfFonts entries once InitFonts has succeeded.
int NumberOfFonts = 0;
TFont* Fonts = nullptr;

namespace
{
// Colour for text between braces when markup is on.
constexpr int HIGHLIGHT_R = 32;
constexpr int HIGHLIGHT_G = 160;
constexpr int HIGHLIGHT_B = 255;
// Negative glyph codes are never drawn. A blank still advances the pen, while the markup codes
// take no width.
constexpr int GLYPH_BLANK = -1;
constexpr int GLYPH_OPEN = -2;
constexpr int GLYPH_CLOSE = -3;
// A blank advances by glyph 12's measured width plus the font spacing.
constexpr int GLYPH_OF_BLANK_ADVANCE = 12;
// Clip width and height, from origin 0, 0, used by the print functions that take no clip
// rectangle.
constexpr int UNCLIPPED = 0x1fffffff;

struct TFontDefinition
{
    // Spacing is added after every advance and may be negative.
    int Picture, CharWidth, CharHeight, Spacing, LineHeight;
};

// Entry i defines font number i + 1.
const TFontDefinition FontDefinitions[4] = {
    {4, 8, 16, 1, 12},
    {6, 16, 16, -1, 15},
    {7, 8, 8, 0, 10},
    {9, 8, 16, 1, 14},
};

// Fonts being built; InitFonts puts them in place only when all four succeed.
TFont* BuildTarget = nullptr;

const TFont& FontOf(int FontNumber)
{
    ASSERT1(In(FontNumber,1,NumberOfFonts), FontNumber);
    ASSERT(Fonts!=NULL);
    return Fonts[FontNumber - 1];
}

// A real glyph advances by its measured width plus spacing, a blank by glyph 12's, and a markup
// code by nothing.
int Advance(const TFont& Font, int Glyph)
{
    if (Glyph >= 0)
        return Font.Width[Glyph] + Font.Spacing;
    if (Glyph == GLYPH_BLANK)
        return Font.Width[GLYPH_OF_BLANK_ADVANCE] + Font.Spacing;
    return 0;
}
} // namespace

void BuildFont(int PictureNumber, int FontNumber, int CharWidth, int CharHeight, int Spacing, int LineHeight)
{
    try
    {
        ASSERT(CharWidth>0);
        ASSERT(CharHeight>0);
        ASSERT1(In(FontNumber,1,NumberOfFonts), FontNumber);
        // While InitFonts runs, fonts are written into BuildTarget; at any other time, straight
        // into the live Fonts.
        TFont* Target = BuildTarget != nullptr ? BuildTarget : Fonts;
        ASSERT(Target!=NULL);
        // A picture file without the glyph sheet is damaged, not a program fault.
        if (!In(PictureNumber, 1, NumberOfPictures))
            throw CANNOT_OPEN_PIC_FILE;
        const TPictureIndexEntry& Picture = GetPictureEntry(PictureNumber);
        // The sheet must fit 32 columns by 7 rows of cells, and each cell size must divide
        // TILE_SIZE so no glyph straddles two tiles. An 8 x 16 cell needs at least 256 x 112
        // pixels.
        if (Picture.TilesX * TILE_SIZE < CharWidth * 32 || Picture.TilesY * TILE_SIZE < CharHeight * 7 ||
            TILE_SIZE % CharWidth != 0 || TILE_SIZE % CharHeight != 0)
            throw CANNOT_OPEN_PIC_FILE;

        TFont& Font = Target[FontNumber - 1];
        Font.Picture = PictureNumber;
        // Glyph G sits at column G % 32 and row G / 32. For 8 x 16 cells, glyph 40 is at pixel
        // (64, 16).
        Font.CellsPerRow = 32;
        Font.CharWidth = CharWidth;
        Font.CharHeight = CharHeight;
        Font.Spacing = Spacing;
        Font.LineHeight = LineHeight;
        Font.MaxHeight = 0;
        for (int G = 0; G < NUMBER_OF_GLYPHS; ++G)
        {
            int CellX = CharWidth * (G % 32);
            int CellY = CharHeight * (G / 32);
            TMemoryCacheItem* Tile =
                GetPictureTilePixels(PictureNumber, CellX / TILE_SIZE, CellY / TILE_SIZE);
            const TPictureIndexEntry& Sheet = GetPictureEntry(PictureNumber);
            int OffsetX = CellX % TILE_SIZE;
            int OffsetY = CellY % TILE_SIZE;
            auto Ink = [&](int x, int y)
            {
                // Pixels are read as 3 bytes per pixel, row-major, TILE_SIZE pixels wide. Any
                // pixel differing from the sheet's key colour counts as ink.
                const uint8_t* P = Tile->Pixels + ((OffsetY + y) * TILE_SIZE + OffsetX + x) * 3;
                return P[0] != Sheet.KeyRed || P[1] != Sheet.KeyGreen || P[2] != Sheet.KeyBlue;
            };
            Font.Width[G] = CharWidth;
            // The width is the rightmost inked column plus 1. Column 0 is never examined, so a
            // glyph with ink only there, or with none, keeps the full CharWidth.
            for (int x = CharWidth - 1; x >= 1; --x)
            {
                bool Found = false;
                for (int y = 0; y < CharHeight && !Found; ++y)
                    Found = Ink(x, y);
                if (Found)
                {
                    Font.Width[G] = x + 1;
                    break;
                }
            }
            // The height is the lowest inked row plus 1. A glyph with no ink below row 0 gets
            // height 1.
            Font.Height[G] = 1;
            for (int y = CharHeight - 1; y >= 1; --y)
            {
                bool Found = false;
                for (int x = 0; x < CharWidth && !Found; ++x)
                    Found = Ink(x, y);
                if (Found)
                {
                    Font.Height[G] = y + 1;
                    break;
                }
            }
            // MaxHeight is the tallest measured glyph, which GetFontHeight returns.
            Font.MaxHeight = std::max(Font.MaxHeight, Font.Height[G]);
        }
    }
    CATCH_WRAP2(FontNumber, PictureNumber);
}

void InitFonts()
{
    // NumberOfFonts is set to 4 before building so BuildFont's range assertion passes. The live
    // Fonts are replaced only after all four fonts have been built.
    TFont* NewFonts = new TFont[4];
    int OldNumber = NumberOfFonts;
    try
    {
        NumberOfFonts = 4;
        BuildTarget = NewFonts;
        for (int i = 0; i < 4; ++i)
        {
            const TFontDefinition& D = FontDefinitions[i];
            BuildFont(D.Picture, i + 1, D.CharWidth, D.CharHeight, D.Spacing, D.LineHeight);
        }
        BuildTarget = nullptr;
        delete[] Fonts;
        Fonts = NewFonts;
    }
    catch (...)
    {
        BuildTarget = nullptr;
        delete[] NewFonts;
        // On failure, the previous fonts remain with their old count, or the count becomes 0 when
        // there were none.
        NumberOfFonts = Fonts != nullptr ? OldNumber : 0;
        throw;
    }
}

void ExitFonts()
{
    delete[] Fonts;
    Fonts = nullptr;
    NumberOfFonts = 0;
}

// With Markup, braces become control codes. Codes 33 and up map to code - 32, so '!' is glyph 1.
// Space and newline become blanks, and every other control code becomes glyph 95.
int CharToGlyph(unsigned char Character, bool Markup)
{
    if (Markup && Character == '{')
        return GLYPH_OPEN;
    if (Markup && Character == '}')
        return GLYPH_CLOSE;
    if (Character >= 33)
        return Character - 32;
    if (Character == 10 || Character == 32)
        return GLYPH_BLANK;
    return 95;
}

void PrintTextCore(int FontNumber, int Alignment, int Surface, int X, int Y, int R, int G, int B, bool Markup,
                   const char* Text, int MaxLength, int ClipX, int ClipY, int ClipWidth, int ClipHeight)
{
    try
    {
        ASSERT1(In(FontNumber,1,NumberOfFonts), FontNumber);
        ASSERT(Text!=NULL);
        if (Alignment != LEFT_ALIGN && Alignment != CENTER_ALIGN && Alignment != RIGHT_ALIGN)
            ThrowAssertion(
                __FILE__, __LINE__,
                "Alignment==LEFT_ALIGN || Alignment==CENTER_ALIGN || Alignment==RIGHT_ALIGN [bug0000845]",
                "Alignment", Alignment);
        ASSERT(Fonts!=NULL);
        const TFont& Font = Fonts[FontNumber - 1];
        // Length is MaxLength clamped to at least 0 and capped at the string's length.
        int Length =
            static_cast<int>(std::min<size_t>(static_cast<size_t>(std::max(MaxLength, 0)), strlen(Text)));
        if (Alignment != LEFT_ALIGN)
        {
            // Centring moves X left by half the measured width, and right alignment by all of it.
            // A width of 41 centred shifts X by 20.
            int Width = GetTextWidth(Text, FontNumber, Length, false);
            X -= Alignment == CENTER_ALIGN ? Width / 2 : Width;
        }
        CSurface* Target = GetSurface();
        bool Highlight = false;
        for (int i = 0; i < Length; ++i)
        {
            int Glyph = CharToGlyph(static_cast<unsigned char>(Text[i]), Markup);
            // Braces only toggle the highlight colour; they neither draw nor advance.
            if (Glyph == GLYPH_OPEN || Glyph == GLYPH_CLOSE)
            {
                Highlight = Glyph == GLYPH_OPEN;
                continue;
            }
            if (Glyph >= 0)
            {
                int CellX = Font.CharWidth * (Glyph % 32);
                int CellY = Font.CharHeight * (Glyph / 32);
                int TR = Highlight ? HIGHLIGHT_R : R;
                int TG = Highlight ? HIGHLIGHT_G : G;
                int TB = Highlight ? HIGHLIGHT_B : B;
                // The tile comes from the cache tinted to the chosen colour. The cell is cut from
                // it at its offset within the tile and keyed on the sheet's key colour.
                TVideoCacheItem* Slot =
                    GetCachedGlyphTile(FontNumber, CellX / TILE_SIZE, CellY / TILE_SIZE, TR, TG, TB);
                const TPictureIndexEntry& Sheet = GetPictureEntry(Font.Picture);
                Target->blitKeyedClipped(Surface, X, Y, SPRITE_SURFACE + Slot->Surface,
                                         Slot->X + CellX % TILE_SIZE, Slot->Y + CellY % TILE_SIZE,
                                         Font.CharWidth, Font.CharHeight, Sheet.KeyRed, Sheet.KeyGreen,
                                         Sheet.KeyBlue, ClipX, ClipY, ClipWidth, ClipHeight);
            }
            // X advances for blanks as well as for drawn glyphs.
            X += Advance(Font, Glyph);
        }
    }
    CATCH_WRAP2(FontNumber, Surface);
}

void PrintText(const char* Text, int Surface, int X, int Y, int FontNumber, int R, int G, int B,
               int Alignment)
{
    PrintTextCore(FontNumber, Alignment, Surface, X, Y, R, G, B, false, Text, WHOLE_TEXT, 0, 0, UNCLIPPED,
                  UNCLIPPED);
}

void PrintTextString(const std::string& Text, int Surface, int X, int Y, int FontNumber, int R, int G, int B,
                     int Alignment)
{
    PrintText(Text.c_str(), Surface, X, Y, FontNumber, R, G, B, Alignment);
}

void PrintTextPrefix(const char* Text, int Surface, int X, int Y, int FontNumber, int R, int G, int B,
                     int Alignment, int Length)
{
    PrintTextCore(FontNumber, Alignment, Surface, X, Y, R, G, B, false, Text, Length, 0, 0, UNCLIPPED,
                  UNCLIPPED);
}

void PrintTextClipped(const char* Text, int Surface, int X, int Y, int FontNumber, int R, int G, int B,
                      int Alignment, int ClipX, int ClipY, int ClipWidth, int ClipHeight)
{
    PrintTextCore(FontNumber, Alignment, Surface, X, Y, R, G, B, false, Text, WHOLE_TEXT, ClipX, ClipY,
                  ClipWidth, ClipHeight);
}

void PrintMapText(const char* Text, int Surface, int X, int Y, int R, int G, int B, int MaxLength)
{
    PrintTextCore(FONT_BIG, CENTER_ALIGN, Surface, X, Y, R, G, B, false, Text, MaxLength, 0, 0, UNCLIPPED,
                  UNCLIPPED);
}

int GetLineHeight(int FontNumber)
{
    // This works even before fonts are built, falling back to the small font's defined line
    // height. Font numbers out of range also use the small font.
    if (Fonts == nullptr || NumberOfFonts < FONT_SMALL)
        return FontDefinitions[FONT_SMALL - 1].LineHeight;
    if (!In(FontNumber, 1, NumberOfFonts))
        FontNumber = FONT_SMALL;
    return Fonts[FontNumber - 1].LineHeight;
}

int GetFontHeight(int FontNumber)
{
    try
    {
        return FontOf(FontNumber).MaxHeight;
    }
    CATCH_WRAP1(FontNumber);
}

int GetTextHeight(int FontNumber, const char* Text)
{
    try
    {
        const TFont& Font = FontOf(FontNumber);
        ASSERT(Text!=NULL);
        int Height = 0;
        // Only printable glyphs count, so empty or all-blank text gives 0.
        for (const char* P = Text; *P != 0; ++P)
        {
            int Glyph = CharToGlyph(static_cast<unsigned char>(*P), false);
            if (Glyph >= 0)
                Height = std::max(Height, Font.Height[Glyph]);
        }
        return Height;
    }
    CATCH_WRAP1(FontNumber);
}

int GetTextWidth(const char* Text, int FontNumber, int Length, bool Markup)
{
    try
    {
        const TFont& Font = FontOf(FontNumber);
        ASSERT(Text!=NULL);
        int TextLength = static_cast<int>(strlen(Text));
        if (Length == WHOLE_TEXT)
            Length = TextLength;
        ASSERT2(Length <= (int) strlen(Text), Length, TextLength);
        int Width = 0;
        for (int i = 0; i < Length; ++i)
            Width += Advance(Font, CharToGlyph(static_cast<unsigned char>(Text[i]), Markup));
        // The trailing spacing is removed. Widths 5 and 6 with spacing 1 give 6 + 7 - 1 = 12.
        if (Length > 0)
            Width -= Font.Spacing;
        return Width;
    }
    CATCH_WRAP2(FontNumber, Length);
}

int GetTextFitLength(int FontNumber, const char* Text, int MaxWidth, bool Markup)
{
    try
    {
        const TFont& Font = FontOf(FontNumber);
        ASSERT(Text!=NULL);
        // Starting at minus Spacing cancels the final spacing, as in GetTextWidth. With widths 5
        // and 6, spacing 1 and MaxWidth 10, the total goes to 5 and then 12, so the result is 1
        // character.
        int Width = -Font.Spacing;
        int i = 0;
        for (; Text[i] != 0; ++i)
        {
            Width += Advance(Font, CharToGlyph(static_cast<unsigned char>(Text[i]), Markup));
            if (Width > MaxWidth)
                return i;
        }
        return i;
    }
    CATCH_WRAP2(FontNumber, MaxWidth);
}

int GetAlignmentOffset(const TTextStyle& Style, int Width)
{
    switch (Style.Alignment)
    {
    case CENTER_ALIGN:
        return Width / 2;
    case RIGHT_ALIGN:
        return Width;
    default:
        return 0;
    }
}

void GetTextOrigin(const TTextStyle& Style, int& X, int& Y, int BoxX, int BoxY, int BoxWidth, int BoxHeight)
{
    X = BoxX + GetAlignmentOffset(Style, BoxWidth);
    // Text is centred vertically on the font's tallest glyph. BoxHeight 20 with font height 12
    // places it 4 pixels down.
    Y = BoxY + (BoxHeight - GetFontHeight(Style.FontNumber)) / 2;
}
