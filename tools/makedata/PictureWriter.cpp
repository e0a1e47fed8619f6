// The picture file: the title screen's background and logo, tutorial images,
// the GUI skins, the stand-in tile for sprite 0 and the four glyph sheets,
// rasterized from the DejaVu fonts (free licence).
#include "FontRaster.h"
#include "ImageWriter.h"
#include "Paint.h"
#include "Pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
struct TSheet
{
    const char* FontFile;
    double PixelSize;
    // Width factor of the outlines: the dialogs and side windows are laid out
    // for narrow bitmap fonts, so the outline fonts are condensed.
    double Narrowing;
    int CharWidth, CharHeight;
    int Baseline; // row of the baseline inside a cell
    // The pixels the client adds after each glyph, and its advance of a blank
    // (the comma's measured width plus Spacing).
    int Spacing;
    int BlankAdvance;
    // A dark one-pixel rim around every glyph: the map view prints names and
    // counts in this font over grass, water and stone, where a tinted glyph
    // alone may have the colour of the ground. The client tints a glyph pixel
    // by its brightness, so the dark rim stays dark in every text colour.
    bool Rimmed = false;
};

// The rim's colour: dark, but not the sheets' key.
const TColour RIM{0, 0, 0};

// The first and last column of a glyph bitmap that hold ink; faint coverage
// is left to the key.
constexpr int INK_COVERAGE = 80;

std::pair<int, int> InkColumns(const TGlyphBitmap& Glyph)
{
    int First = Glyph.Width, Last = -1;
    for (int y = 0; y < Glyph.Height; ++y)
        for (int x = 0; x < Glyph.Width; ++x)
            if (Glyph.Coverage[static_cast<size_t>(y) * Glyph.Width + x] >= INK_COVERAGE)
            {
                First = std::min(First, x);
                Last = std::max(Last, x);
            }
    return {First, Last};
}

// The first row of a glyph bitmap that holds ink.
int FirstInkRow(const TGlyphBitmap& Glyph)
{
    for (int y = 0; y < Glyph.Height; ++y)
        for (int x = 0; x < Glyph.Width; ++x)
            if (Glyph.Coverage[static_cast<size_t>(y) * Glyph.Width + x] >= INK_COVERAGE)
                return y;
    return Glyph.Height;
}

// Draws one glyph's coverage into an image at a pen position on the baseline;
// faint coverage is left to the key so the measured widths stay tight, and
// partly covered pixels are brightened so small text keeps its contrast on
// the GUI's mid-grey backgrounds. Solid ink is all of one brightness, for the
// digits of the counts on stacked objects: a half-covered row does not fade
// when the count is tinted grey (the top bar of a "5" stays, so "50" does not
// read as "30").
void DrawGlyph(TImage& Image, const TGlyphBitmap& Glyph, int PenX, int BaselineY, int ClipX, int ClipY,
               int ClipW, int ClipH, bool Solid)
{
    for (int y = 0; y < Glyph.Height; ++y)
        for (int x = 0; x < Glyph.Width; ++x)
        {
            int C = Glyph.Coverage[static_cast<size_t>(y) * Glyph.Width + x];
            if (C < INK_COVERAGE)
                continue;
            int PX = PenX + x, PY = BaselineY + Glyph.Top + y;
            if (PX < ClipX || PY < ClipY || PX >= ClipX + ClipW || PY >= ClipY + ClipH)
                continue;
            int Level = Solid ? 255 : std::min(255, C * 3 / 2);
            Image.set(PX, PY, TColour{Level, Level, Level});
        }
}

// Rims the ink of one cell: every key pixel of the cell that touches ink
// (sideways or diagonally) takes the rim colour.
void DrawRim(TImage& Image, int CellX, int CellY, int CellW, int CellH)
{
    auto IsInk = [&](int X, int Y)
    {
        if (X < CellX || Y < CellY || X >= CellX + CellW || Y >= CellY + CellH)
            return false;
        TColour C = Image.get(X, Y);
        return !(C == Image.Key) && !(C == RIM);
    };
    std::vector<std::pair<int, int>> Rim;
    for (int Y = CellY; Y < CellY + CellH; ++Y)
        for (int X = CellX; X < CellX + CellW; ++X)
        {
            if (!(Image.get(X, Y) == Image.Key))
                continue;
            bool Touches = false;
            for (int DY = -1; DY <= 1 && !Touches; ++DY)
                for (int DX = -1; DX <= 1 && !Touches; ++DX)
                    Touches = IsInk(X + DX, Y + DY);
            if (Touches)
                Rim.push_back({X, Y});
        }
    for (auto [X, Y] : Rim)
        Image.set(X, Y, RIM);
}

struct TFittedGlyph
{
    TGlyphBitmap Glyph;
    std::pair<int, int> Ink; // first > second: no ink
    double Sharpness = 0;
};

// Renders a glyph narrow enough for its cell, moved sideways by the fraction
// of a pixel that puts its stems on whole columns (the sharpest of four
// tries): without it thin stems fall between two columns and vanish below the
// ink threshold. The baseline stays on a pixel edge, so capitals and digits
// stand on whole rows. A glyph reaching above its cell (the accents of capitals in the
// low-set fonts) is flattened to stay whole.
TFittedGlyph FitGlyph(const TTrueTypeFont& Font, const TSheet& Sheet, int Byte, int Lead)
{
    // A rimmed glyph keeps a free row above its ink and a free column after it.
    const int Rim = Sheet.Rimmed ? 1 : 0;
    TFittedGlyph Best;
    double Flattening = 1.0;
    for (double Narrowing = Sheet.Narrowing; Narrowing > 0.3;)
    {
        Best = TFittedGlyph();
        for (double ShiftX : {0.0, 0.25, 0.5, 0.75})
        {
            TFittedGlyph Try;
            Try.Glyph =
                Font.render(static_cast<uint32_t>(Byte), Sheet.PixelSize, Narrowing, ShiftX, 0, Flattening);
            Try.Ink = InkColumns(Try.Glyph);
            for (uint8_t C : Try.Glyph.Coverage)
                if (C >= INK_COVERAGE)
                    Try.Sharpness += static_cast<double>(C) * C;
            if (ShiftX == 0.0 || Try.Sharpness > Best.Sharpness)
                Best = std::move(Try);
        }
        if (Best.Ink.second < Best.Ink.first)
            break;
        if (Sheet.Baseline + Best.Glyph.Top + FirstInkRow(Best.Glyph) < Rim && Flattening > 0.5)
            Flattening -= 0.05;
        else if (Lead + Best.Ink.second - Best.Ink.first + 1 + Rim > Sheet.CharWidth)
            Narrowing -= 0.05;
        else
            break;
    }
    return Best;
}

bool BuildSheet(const TSheet& Sheet, TImage& Image)
{
    TTrueTypeFont Font;
    if (!Font.load(std::string(FONT_DIRECTORY) + Sheet.FontFile))
        return false;
    // The client measures each glyph from its rightmost ink and adds Spacing,
    // so the ink of every glyph starts Lead columns into its cell to leave
    // one blank column between neighbours. A rimmed glyph's rim takes that
    // column instead (its left rim in column 0 lies on the right rim of the
    // glyph before), so rimmed text is as wide as plain text.
    const int Rim = Sheet.Rimmed ? 1 : 0;
    const int Lead = 1 - Sheet.Spacing - Rim;
    for (int G = 0; G < 224; ++G)
    {
        int CellX = Sheet.CharWidth * (G % 32), CellY = Sheet.CharHeight * (G / 32);
        int Byte = G + 32;
        if (Byte == 127)
        {
            // The sign of characters that cannot be shown: an open box, no
            // taller than a capital so it does not raise the font's height.
            int W = Sheet.CharWidth - 2, H = std::min(Sheet.CharHeight * 3 / 4, Sheet.Baseline);
            int Top = CellY + std::max(0, Sheet.Baseline - H);
            for (int x = 0; x < W; ++x)
            {
                Image.set(CellX + 1 + x, Top, TColour{200, 200, 200});
                Image.set(CellX + 1 + x, Top + H - 1, TColour{200, 200, 200});
            }
            for (int y = 0; y < H; ++y)
            {
                Image.set(CellX + 1, Top + y, TColour{200, 200, 200});
                Image.set(CellX + W, Top + y, TColour{200, 200, 200});
            }
            continue;
        }
        if (Byte < 160 && Byte > 127)
            continue;
        TFittedGlyph Fitted = FitGlyph(Font, Sheet, Byte, Lead);
        auto [FirstInk, LastInk] = Fitted.Ink;
        if (LastInk < FirstInk)
            continue;
        // Column 0 is never measured: a glyph one column wide starts at
        // column 1 at least.
        int Start = std::max(Lead, LastInk == FirstInk ? 1 : 0);
        // The comma's measured width makes the blank: its ink ends where a
        // blank's advance wants it.
        if (Byte == ',')
            Start = std::max(Start, Sheet.BlankAdvance - Sheet.Spacing - (LastInk - FirstInk + 1) - Rim);
        DrawGlyph(Image, Fitted.Glyph, CellX + Start - FirstInk, CellY + Sheet.Baseline, CellX, CellY,
                  Sheet.CharWidth, Sheet.CharHeight, Sheet.Rimmed && Byte >= '0' && Byte <= '9');
    }
    if (Sheet.Rimmed)
        for (int G = 0; G < 224; ++G)
            DrawRim(Image, Sheet.CharWidth * (G % 32), Sheet.CharHeight * (G / 32), Sheet.CharWidth,
                    Sheet.CharHeight);
    return true;
}

int TilesOf(int Pixels)
{
    return (Pixels + 31) / 32;
}
} // namespace

bool WritePictureFile(const std::string& Path)
{
    const TSheet Sheets[4] = {
        {"DejaVuSans-Bold.ttf", 11, 0.8, 8, 16, 11, 1, 3}, // 4: normal
        {"DejaVuSans-Bold.ttf", 13, 0.85, 16, 16, 12, -1, 4, true}, // 6: big, the map view's
        {"DejaVuSans.ttf", 8.5, 0.85, 8, 8, 6, 0, 3},     // 7: small
        {"DejaVuSans.ttf", 11, 0.85, 8, 16, 8, 1, 3},     // 9: default
    };
    if (!LoadFonts())
        return false;
    std::vector<TImage> Pictures;
    Pictures.push_back(TitleBackground());
    Pictures.push_back(TitleLogo());
    Pictures.push_back(TutorialImages());
    std::vector<TImage> Fonts;
    for (const TSheet& Sheet : Sheets)
    {
        TImage Image(Sheet.CharWidth * 32, Sheet.CharHeight * 7, MAGENTA);
        if (!BuildSheet(Sheet, Image))
            return false;
        Fonts.push_back(Image);
    }
    // Pictures 4..9 in order: font, skins, font, font, sprite 0, font.
    Pictures.push_back(Fonts[0]);
    Pictures.push_back(GuiSkinSheet());
    Pictures.push_back(Fonts[1]);
    Pictures.push_back(Fonts[2]);
    Pictures.push_back(EmptyFieldTile());
    Pictures.push_back(Fonts[3]);

    TByteWriter Out;
    Out.quad(PICTURE_FILE_SIGNATURE);
    Out.word(static_cast<uint32_t>(Pictures.size()));
    size_t Header = Out.size();
    for (const TImage& Image : Pictures)
        Header += 5 + 4 * static_cast<size_t>(TilesOf(Image.Width) * TilesOf(Image.Height));
    std::vector<uint8_t> Records;
    for (const TImage& Image : Pictures)
    {
        int TilesX = TilesOf(Image.Width), TilesY = TilesOf(Image.Height);
        // Tiles are cut from an image padded with the key to whole tiles.
        TImage Padded(TilesX * 32, TilesY * 32, Image.Key);
        for (int y = 0; y < Image.Height; ++y)
            for (int x = 0; x < Image.Width; ++x)
                Padded.set(x, y, Image.get(x, y));
        Out.byte(static_cast<uint32_t>(TilesX));
        Out.byte(static_cast<uint32_t>(TilesY));
        Out.byte(static_cast<uint32_t>(Image.Key.R));
        Out.byte(static_cast<uint32_t>(Image.Key.G));
        Out.byte(static_cast<uint32_t>(Image.Key.B));
        for (int TY = 0; TY < TilesY; ++TY)
            for (int TX = 0; TX < TilesX; ++TX)
            {
                std::vector<uint8_t> Runs = EncodeTile(Padded, TX * 32, TY * 32);
                Out.quad(static_cast<uint32_t>(Header + Records.size()));
                Records.push_back(static_cast<uint8_t>(Runs.size() & 0xFF));
                Records.push_back(static_cast<uint8_t>(Runs.size() >> 8));
                Records.insert(Records.end(), Runs.begin(), Runs.end());
            }
    }
    Out.Bytes.insert(Out.Bytes.end(), Records.begin(), Records.end());
    if (!Out.save(Path))
        return false;
    std::printf("makedata: %s: %zu pictures\n", Path.c_str(), Pictures.size());
    return true;
}
