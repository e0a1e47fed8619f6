/*
 * Drawing helpers for the generated pictures: anti-aliased discs, rings and lines, filled
 * polygons, frames, bevelled boxes, pixel-art stamps and text, all on a TImage whose key colour
 * marks transparency. The round shapes compute a distance per pixel, turn it into coverage and
 * hand it to Blend, which mixes by that coverage but snaps soft edges over the key colour. Text
 * uses the three fonts held here; LoadFonts must succeed before any text helper or font accessor
 * is used. Rendered glyphs are cached per font, code point and size.
 */
#include "Paint.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace
{
TTrueTypeFont Sans, SansBold, SerifBold;

// Glyphs are rasterised once per font, character and size: the pictures
// print the same letters many times.
const TGlyphBitmap& Rendered(const TTrueTypeFont& Font, uint32_t CodePoint, double PixelSize)
{
    // The key holds the font's address, so it stays valid only while the three fonts above stay in
    // place; entries live for the whole run, and references into a map survive later insertions.
    static std::map<std::tuple<const TTrueTypeFont*, uint32_t, double>, TGlyphBitmap> Cache;
    auto Key = std::make_tuple(&Font, CodePoint, PixelSize);
    auto Found = Cache.find(Key);
    if (Found == Cache.end())
        Found = Cache.emplace(Key, Font.render(CodePoint, PixelSize)).first;
    return Found->second;
}

// E.g. a pixel centre 0.2 inside gives 0.7, one on the edge 0.5, one half a pixel or more outside
// 0.
double Coverage(double Distance)
{
    // Distance inside the shape's edge (positive inside) to pixel coverage.
    return std::clamp(Distance + 0.5, 0.0, 1.0);
}
} // namespace

TColour Mix(TColour A, TColour B, double T)
{
    return TColour{static_cast<int>(std::lround(A.R + (B.R - A.R) * T)),
                   static_cast<int>(std::lround(A.G + (B.G - A.G) * T)),
                   static_cast<int>(std::lround(A.B + (B.B - A.B) * T))};
}

TColour Lighter(TColour C, int Amount)
{
    return TColour{std::clamp(C.R + Amount, 0, 255), std::clamp(C.G + Amount, 0, 255),
                   std::clamp(C.B + Amount, 0, 255)};
}

void Blend(TImage& Image, int X, int Y, TColour C, double Alpha)
{
    // Pixels off the image and zero alpha are ignored; alpha of 0.999 or more simply overwrites.
    if (X < 0 || Y < 0 || X >= Image.Width || Y >= Image.Height || Alpha <= 0)
        return;
    if (Alpha >= 0.999)
    {
        Image.set(X, Y, C);
        return;
    }
    TColour Old = Image.get(X, Y);
    if (Old == Image.Key)
    {
        // Soft edges over the transparent key would leave pink fringes.
        if (Alpha >= 0.5)
            Image.set(X, Y, C);
        return;
    }
    Image.set(X, Y, Mix(Old, C, Alpha));
}

void Disc(TImage& Image, double CX, double CY, double Radius, TColour C)
{
    // Scans the square around the disc widened by a pixel and blends each pixel by how far its
    // centre lies within the radius.
    for (int y = static_cast<int>(CY - Radius - 1); y <= static_cast<int>(CY + Radius + 1); ++y)
        for (int x = static_cast<int>(CX - Radius - 1); x <= static_cast<int>(CX + Radius + 1); ++x)
        {
            double D = std::hypot(x + 0.5 - CX, y + 0.5 - CY);
            Blend(Image, x, y, C, Coverage(Radius - D));
        }
}

void Ring(TImage& Image, double CX, double CY, double Radius, double Thickness, TColour C)
{
    for (int y = static_cast<int>(CY - Radius - 1); y <= static_cast<int>(CY + Radius + 1); ++y)
        for (int x = static_cast<int>(CX - Radius - 1); x <= static_cast<int>(CX + Radius + 1); ++x)
        {
            double D = std::hypot(x + 0.5 - CX, y + 0.5 - CY);
            // The distance to the nearer of the outer and inner circles, so coverage fills a band
            // Thickness wide ending at Radius; with Radius 10 and Thickness 2 a centre at distance
            // 9 gets min(1, 1) = 1.
            double Inside = std::min(Radius - D, D - (Radius - Thickness));
            Blend(Image, x, y, C, Coverage(Inside));
        }
}

void Line(TImage& Image, double X0, double Y0, double X1, double Y1, double Thickness, TColour C)
{
    double DX = X1 - X0, DY = Y1 - Y0, Length2 = DX * DX + DY * DY;
    int Left = static_cast<int>(std::min(X0, X1) - Thickness - 1),
        Right = static_cast<int>(std::max(X0, X1) + Thickness + 1);
    int Top = static_cast<int>(std::min(Y0, Y1) - Thickness - 1),
        Bottom = static_cast<int>(std::max(Y0, Y1) + Thickness + 1);
    for (int y = Top; y <= Bottom; ++y)
        for (int x = Left; x <= Right; ++x)
        {
            double PX = x + 0.5 - X0, PY = y + 0.5 - Y0;
            // The pixel centre is projected onto the segment and clamped to its ends, so the
            // stroke has round caps; a zero-length segment draws a dot Thickness across.
            double T = Length2 > 0 ? std::clamp((PX * DX + PY * DY) / Length2, 0.0, 1.0) : 0;
            double D = std::hypot(PX - T * DX, PY - T * DY);
            Blend(Image, x, y, C, Coverage(Thickness / 2 - D));
        }
}

void Polygon(TImage& Image, std::initializer_list<std::pair<double, double>> Points, TColour C)
{
    // Scanline fill without anti-aliasing: each row is sampled at its centre, sorted crossings are
    // paired, and a pixel is set when its centre lies in a span. The test (A <= SY) != (B <= SY)
    // counts a shared vertex once and skips horizontal edges, so the division never meets a zero
    // height.
    std::vector<std::pair<double, double>> P(Points);
    double Top = 1e9, Bottom = -1e9;
    for (auto& Point : P)
    {
        Top = std::min(Top, Point.second);
        Bottom = std::max(Bottom, Point.second);
    }
    for (int y = static_cast<int>(std::floor(Top)); y <= static_cast<int>(std::ceil(Bottom)); ++y)
    {
        double SY = y + 0.5;
        std::vector<double> Crossings;
        for (size_t i = 0; i < P.size(); ++i)
        {
            auto A = P[i], B = P[(i + 1) % P.size()];
            if ((A.second <= SY) != (B.second <= SY))
                Crossings.push_back(A.first + (SY - A.second) * (B.first - A.first) / (B.second - A.second));
        }
        std::sort(Crossings.begin(), Crossings.end());
        for (size_t i = 0; i + 1 < Crossings.size(); i += 2)
            for (int x = static_cast<int>(std::ceil(Crossings[i] - 0.5));
                 x < static_cast<int>(std::ceil(Crossings[i + 1] - 0.5)); ++x)
                Image.set(x, y, C);
    }
}

void Frame(TImage& Image, int X, int Y, int W, int H, TColour C)
{
    Image.fillRect(X, Y, W, 1, C);
    Image.fillRect(X, Y + H - 1, W, 1, C);
    Image.fillRect(X, Y, 1, H, C);
    Image.fillRect(X + W - 1, Y, 1, H, C);
}

void BevelBox(TImage& Image, int X, int Y, int W, int H, TColour Face, bool Sunken, bool Outline)
{
    // With Outline a one-pixel near-black frame is drawn and the rest is inset by one pixel.
    int I = Outline ? 1 : 0;
    if (Outline)
        Frame(Image, X, Y, W, H, TColour{14, 11, 8});
    TColour Light = Lighter(Face, 48), Dark = Lighter(Face, -40);
    if (Sunken)
        std::swap(Light, Dark);
    // The face is filled row by row, a raised box lighter at the top and a sunken one darker at
    // the top.
    for (int y = Y + I; y < Y + H - I; ++y)
    {
        // A gentle vertical gradient on the face.
        double T = H > 1 ? static_cast<double>(y - Y) / (H - 1) : 0;
        TColour Row =
            Sunken ? Mix(Lighter(Face, -14), Face, T) : Mix(Lighter(Face, 14), Lighter(Face, -14), T);
        Image.fillRect(X + I, y, W - 2 * I, 1, Row);
    }
    // Top and left edges get Light, then bottom and right get Dark; drawn last, Dark also takes
    // the top-right and bottom-left corner pixels. Sunken swaps the two colours.
    Image.fillRect(X + I, Y + I, W - 2 * I, 1, Light);
    Image.fillRect(X + I, Y + I, 1, H - 2 * I, Light);
    Image.fillRect(X + I, Y + H - I - 1, W - 2 * I, 1, Dark);
    Image.fillRect(X + W - I - 1, Y + I, 1, H - 2 * I, Dark);
}

void Stamp(TImage& Image, int X, int Y, std::initializer_list<const char*> Rows,
           std::initializer_list<TArtColour> Palette)
{
    // Each string is one pixel row and each character one pixel; '.' and space leave the image
    // untouched, a character missing from Palette is skipped, and a key listed twice ends with the
    // later entry's colour.
    int Row = 0;
    for (const char* Line : Rows)
    {
        for (int Column = 0; Line[Column] != 0; ++Column)
        {
            char Key = Line[Column];
            if (Key == '.' || Key == ' ')
                continue;
            for (const TArtColour& Entry : Palette)
                if (Entry.Key == Key)
                    Image.set(X + Column, Y + Row, Entry.Colour);
        }
        ++Row;
    }
}

bool LoadFonts()
{
    // FONT_DIRECTORY is joined straight to the file names, so it must end with a separator;
    // loading stops at the first font that fails, which has already printed its message.
    return Sans.load(std::string(FONT_DIRECTORY) + "DejaVuSans.ttf") &&
           SansBold.load(std::string(FONT_DIRECTORY) + "DejaVuSans-Bold.ttf") &&
           SerifBold.load(std::string(FONT_DIRECTORY) + "DejaVuSerif-Bold.ttf");
}

const TTrueTypeFont& SansFont()
{
    return Sans;
}

const TTrueTypeFont& SansBoldFont()
{
    return SansBold;
}

const TTrueTypeFont& SerifBoldFont()
{
    return SerifBold;
}

bool GlyphCentred(TImage& Image, const TTrueTypeFont& Font, uint32_t CodePoint, double PixelSize, int X,
                  int Y, int W, int H, TColour Ink, bool Outline, TColour OutlineColour)
{
    // Returns false and draws nothing when the glyph has no outline or no pixel reaches the ink
    // threshold 96.
    const TGlyphBitmap& Glyph = Rendered(Font, CodePoint, PixelSize);
    if (Glyph.Width == 0)
        return false;
    // Centre the ink box, not the font's advance box.
    int Left = W, Top = H, Right = -1, Bottom = -1;
    for (int y = 0; y < Glyph.Height; ++y)
        for (int x = 0; x < Glyph.Width; ++x)
            if (Glyph.Coverage[static_cast<size_t>(y) * Glyph.Width + x] >= 96)
            {
                Left = std::min(Left, x);
                Right = std::max(Right, x);
                Top = std::min(Top, y);
                Bottom = std::max(Bottom, y);
            }
    if (Right < 0)
        return false;
    // The box of pixels at that threshold is centred in the cell, e.g. ink 10 wide at glyph
    // columns 2 to 11 in a 32-wide cell gives OX = X + 11 - 2 = X + 9.
    int OX = X + (W - (Right - Left + 1)) / 2 - Left, OY = Y + (H - (Bottom - Top + 1)) / 2 - Top;
    auto At = [&Glyph](int x, int y)
    {
        if (x < 0 || y < 0 || x >= Glyph.Width || y >= Glyph.Height)
            return 0;
        return static_cast<int>(Glyph.Coverage[static_cast<size_t>(y) * Glyph.Width + x]);
    };
    auto Inside = [&](int PX, int PY) { return PX >= X && PY >= Y && PX < X + W && PY < Y + H; };
    // The outline is each pixel below the threshold with an inked pixel among its eight
    // neighbours, searched one pixel beyond the bitmap; it is drawn first and clipped to the cell
    // so the glyph lands over it.
    if (Outline)
        for (int y = -1; y <= Glyph.Height; ++y)
            for (int x = -1; x <= Glyph.Width; ++x)
            {
                if (At(x, y) >= 96)
                    continue;
                int Near = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        Near = std::max(Near, At(x + dx, y + dy));
                if (Near >= 96 && Inside(OX + x, OY + y))
                    Image.set(OX + x, OY + y, OutlineColour);
            }
    for (int y = 0; y < Glyph.Height; ++y)
        for (int x = 0; x < Glyph.Width; ++x)
        {
            int C = At(x, y);
            if (C < 40 || !Inside(OX + x, OY + y))
                continue;
            // With an outline, pixels at 96 or more are drawn solid so the letter meets its
            // outline sharply; fainter ones still blend.
            if (Outline)
                Blend(Image, OX + x, OY + y, Ink, C >= 96 ? 1.0 : C / 255.0);
            else
                Blend(Image, OX + x, OY + y, Ink, C / 255.0);
        }
    return true;
}

int TextWidth(const TTrueTypeFont& Font, const std::string& Latin1, double PixelSize)
{
    // Advances exactly as Text does: a third of the pixel size for spaces and characters without
    // outline, the bitmap width plus one for others, e.g. 4 pixels for a space at size 12. Each
    // byte is taken as its Latin-1 code point, which equals the Unicode one.
    int Pen = 0;
    for (unsigned char Letter : Latin1)
    {
        const TGlyphBitmap& Glyph = Rendered(Font, Letter, PixelSize);
        Pen += Letter == ' ' || Glyph.Width == 0 ? static_cast<int>(PixelSize / 3) : Glyph.Width + 1;
    }
    return Pen;
}

int Text(TImage& Image, const TTrueTypeFont& Font, const std::string& Latin1, double PixelSize, int X,
         int BaselineY, TColour Ink)
{
    int Pen = X;
    for (unsigned char Letter : Latin1)
    {
        // Each bitmap starts at the pen and sits by its Top offset from the baseline; its Left
        // offset is not applied, so letters are spaced by ink width alone. Coverage under 40 is
        // skipped, and the pen after the last letter is returned.
        const TGlyphBitmap& Glyph = Rendered(Font, Letter, PixelSize);
        if (Letter == ' ' || Glyph.Width == 0)
        {
            Pen += static_cast<int>(PixelSize / 3);
            continue;
        }
        for (int y = 0; y < Glyph.Height; ++y)
            for (int x = 0; x < Glyph.Width; ++x)
            {
                int C = Glyph.Coverage[static_cast<size_t>(y) * Glyph.Width + x];
                if (C >= 40)
                    Blend(Image, Pen + x, BaselineY + Glyph.Top + y, Ink, C / 255.0);
            }
        Pen += Glyph.Width + 1;
    }
    return Pen;
}
