// A small TrueType reader and rasterizer for the glyph sheets of the picture
// file: outlines of a freely licensed font (DejaVu) drawn into coverage maps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TGlyphBitmap
{
    int Width = 0;
    int Height = 0;
    // Pixel offset of the bitmap's top-left corner from the pen on the baseline.
    int Left = 0;
    int Top = 0;
    // Coverage 0..255, rows from the top.
    std::vector<uint8_t> Coverage;
};

class TTrueTypeFont
{
public:
    // False with a message on standard error when the file cannot be read.
    bool load(const std::string& Path);
    // Renders the glyph of a Unicode code point at a pixel size (em height),
    // its width scaled by Narrowing and its height by Flattening (1 keeps the
    // outline's proportions), the outline moved by a fraction of a pixel
    // (Shift, y down). An empty bitmap for a character without outline.
    TGlyphBitmap render(uint32_t CodePoint, double PixelSize, double Narrowing = 1.0, double ShiftX = 0,
                        double ShiftY = 0, double Flattening = 1.0) const;
    // Ascender in pixels at a pixel size.
    double ascender(double PixelSize) const;

private:
    struct TPoint
    {
        double X, Y;
        bool OnCurve;
    };

    uint32_t glyphIndex(uint32_t CodePoint) const;
    // Appends the contours of a glyph (font units) with an offset.
    void outline(uint32_t Glyph, double DX, double DY, std::vector<std::vector<TPoint>>& Contours,
                 int Depth) const;
    uint16_t u16(size_t Offset) const;
    int16_t s16(size_t Offset) const;
    uint32_t u32(size_t Offset) const;
    size_t table(const char* Tag) const;

    std::vector<uint8_t> Data;
    size_t Glyf = 0, Loca = 0, Cmap4 = 0;
    int UnitsPerEm = 2048;
    int LocaFormat = 0;
    int Ascender = 0;
    uint32_t GlyphCount = 0;
};
