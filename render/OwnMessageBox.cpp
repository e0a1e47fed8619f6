/*
 * Draws a message box as a plain 0xRRGGBB pixel array in the client's default bitmap font and
 * hands it to the platform to show. DrawOwnMessageBox first makes sure fonts exist through
 * FontsAtHand, which loads the picture file, memory cache and fonts as needed. It then splits the
 * text into lines, adds a blank line and the prompt, sizes the box to the widest line plus
 * margins, and paints the background and a one-pixel border. DrawLine reads each glyph's ink
 * straight from the cached picture tiles rather than drawing on a surface. Any failure gives an
 * empty picture, which ShowOwnMessageBox turns into false.
 */
#include "render/OwnMessageBox.h"

#include "foundation/Paths.h"
#include "render/Graphics.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <string>

namespace
{
constexpr int MARGIN = 16;
constexpr int BOX_FONT = FONT_DEFAULT;
// Written straight into the pixel array as 0xRRGGBB.
constexpr uint32_t BACKGROUND = 0x303030;
constexpr uint32_t BORDER = 0x909090;
constexpr int TEXT_R = 224, TEXT_G = 224, TEXT_B = 224;
const char* const ANSWER_LINE = "(Press Enter to close.)";

// A fatal error can come before the control layer read the picture file.
bool FontsAtHand()
{
    if (Fonts != nullptr)
        return true;
    try
    {
        // Only loads the picture file when none is loaded, so a file already in place is kept.
        if (NumberOfPictures == 0)
        {
            const std::string Pictures = GetFileName(false, PIC_FILE);
            LoadPictureFile(Pictures.c_str());
        }
        // DrawLine reads tiles through GetPictureTilePixels, which needs the memory cache; an
        // empty item list is taken as a cache not yet set up.
        if (GetMemoryCacheItems().empty())
            InitMemoryCache();
        InitFonts();
    }
    catch (...)
    {
        // Any exception, such as a missing or refused picture file, means no box can be drawn.
        return false;
    }
    return Fonts != nullptr;
}

std::vector<std::string> LinesOf(const char* Text)
{
    // Starts with one empty line, so an empty text yields one empty line and a trailing "\n" an
    // empty last line; "\r" is dropped so "\r\n" ends a line like "\n".
    std::vector<std::string> Lines(1);
    for (const char* c = Text; *c != 0; ++c)
    {
        if (*c == '\n')
            Lines.emplace_back();
        else if (*c != '\r')
            Lines.back() += *c;
    }
    return Lines;
}

// One line at (X, Y): each glyph's ink from the font's sheet, tinted.
void DrawLine(TBoxPicture& Box, const std::string& Line, int X, int Y)
{
    const TFont& Font = Fonts[BOX_FONT - 1];
    const TPictureIndexEntry& Sheet = GetPictureEntry(Font.Picture);
    for (unsigned char Character : Line)
    {
        // Glyph index is the character minus 32, so 'A' (65) is glyph 33; characters 0..32 get -1
        // and only advance by a space's width.
        const int Glyph = Character >= 33 ? Character - 32 : -1;
        if (Glyph < 0 || Glyph >= NUMBER_OF_GLYPHS)
        {
            X += GetTextWidth(" ", BOX_FONT, 1, false);
            continue;
        }
        // Cells lie 32 to a sheet row: glyph 33 with CharWidth 8 and CharHeight 16 is at (8, 16),
        // inside tile (0, 0).
        const int CellX = Font.CharWidth * (Glyph % 32);
        const int CellY = Font.CharHeight * (Glyph / 32);
        const TMemoryCacheItem* Tile = GetPictureTilePixels(Font.Picture, CellX / TILE_SIZE, CellY / TILE_SIZE);
        for (int y = 0; y < Font.CharHeight; ++y)
        {
            for (int x = 0; x < Font.CharWidth; ++x)
            {
                // Addressed inside the tile holding the cell's top-left corner, three bytes per
                // pixel.
                const uint8_t* P = Tile->Pixels + ((CellY % TILE_SIZE + y) * TILE_SIZE + CellX % TILE_SIZE + x) * 3;
                if (P[0] == Sheet.KeyRed && P[1] == Sheet.KeyGreen && P[2] == Sheet.KeyBlue)
                    continue;
                const int PX = X + x, PY = Y + y;
                if (PX < 0 || PY < 0 || PX >= Box.Width || PY >= Box.Height)
                    continue;
                // The sheet's shade of the ink scales the text colour.
                const int Shade = std::max({P[0], P[1], P[2]});
                // Full shade 255 gives 224, 224, 224; shade 128 gives 112 in each channel.
                Box.Pixels[static_cast<size_t>(PY * Box.Width + PX)] =
                    static_cast<uint32_t>(TEXT_R * Shade / 255) << 16 |
                    static_cast<uint32_t>(TEXT_G * Shade / 255) << 8 | static_cast<uint32_t>(TEXT_B * Shade / 255);
            }
        }
        // Advances by the glyph's own width, not the cell width.
        X += Font.Width[Glyph] + Font.Spacing;
    }
}
} // namespace

TBoxPicture DrawOwnMessageBox(const char* Text)
{
    TBoxPicture Box;
    if (Text == nullptr || !FontsAtHand())
        return Box;
    try
    {
        std::vector<std::string> Lines = LinesOf(Text);
        // The blank line separates the text from the prompt line.
        Lines.emplace_back();
        Lines.emplace_back(ANSWER_LINE);
        const int LineHeight = std::max(GetLineHeight(BOX_FONT), 1);
        int TextWidth = 0;
        for (const std::string& Line : Lines)
            TextWidth = std::max(TextWidth, GetTextWidth(Line.c_str(), BOX_FONT, static_cast<int>(Line.size()), false));
        // Content is capped at 1600 by 1000 pixels plus 16 on each side; a widest line of 300
        // pixels gives a width of 332, and longer lines are cut by DrawLine's bounds check.
        Box.Width = std::min(TextWidth, 1600) + 2 * MARGIN;
        Box.Height = std::min(static_cast<int>(Lines.size()) * LineHeight, 1000) + 2 * MARGIN;
        Box.Pixels.assign(static_cast<size_t>(Box.Width * Box.Height), BACKGROUND);
        // Top and bottom rows, then left and right columns, in the border colour.
        for (int x = 0; x < Box.Width; ++x)
            Box.Pixels[static_cast<size_t>(x)] = Box.Pixels[static_cast<size_t>((Box.Height - 1) * Box.Width + x)] =
                BORDER;
        for (int y = 0; y < Box.Height; ++y)
            Box.Pixels[static_cast<size_t>(y * Box.Width)] = Box.Pixels[static_cast<size_t>(y * Box.Width + Box.Width - 1)] =
                BORDER;
        int Y = MARGIN;
        for (const std::string& Line : Lines)
        {
            DrawLine(Box, Line, MARGIN, Y);
            Y += LineHeight;
        }
    }
    catch (...)
    {
        // A partly drawn picture is discarded, so the caller sees failure.
        return TBoxPicture{};
    }
    return Box;
}

bool ShowOwnMessageBox(const char* Caption, const char* Text)
{
    const TBoxPicture Box = DrawOwnMessageBox(Text);
    if (Box.Pixels.empty())
        return false;
    return Platform::ShowPictureBox(Caption, Box.Pixels.data(), Box.Width, Box.Height);
}
