// Small raster helpers for the hand-made pictures of the picture file: mixing,
// shapes, bevels, pixel-art stamps and glyph stamps from the free fonts.
#pragma once

#include "FontRaster.h"
#include "ImageWriter.h"

#include <initializer_list>
#include <string>
#include <utility>

// The folder of the free fonts the pictures are drawn with.
inline constexpr const char* FONT_DIRECTORY = "/usr/share/fonts/truetype/dejavu/";

// The palette the skins and the tutorial scenes share.
const TColour INK{14, 11, 8};
const TColour BRONZE{146, 104, 52};
const TColour GOLD{214, 172, 86};
const TColour GOLD_LIGHT{250, 224, 146};
const TColour PALE{236, 228, 208};

TColour Mix(TColour A, TColour B, double T);
TColour Lighter(TColour C, int Amount);

// Blends C over the pixel with opacity Alpha (0..1); pixels of the key stay
// the key unless Alpha is 1.
void Blend(TImage& Image, int X, int Y, TColour C, double Alpha);
// Anti-aliased shapes, centre coordinates in pixels.
void Disc(TImage& Image, double CX, double CY, double Radius, TColour C);
void Ring(TImage& Image, double CX, double CY, double Radius, double Thickness, TColour C);
void Line(TImage& Image, double X0, double Y0, double X1, double Y1, double Thickness, TColour C);
// Fills a polygon (even-odd rule, pixel centres).
void Polygon(TImage& Image, std::initializer_list<std::pair<double, double>> Points, TColour C);
// A raised (or sunken) box: outline, light and dark bevel lines, face.
void BevelBox(TImage& Image, int X, int Y, int W, int H, TColour Face, bool Sunken, bool Outline = true);
void Frame(TImage& Image, int X, int Y, int W, int H, TColour C);

// Pixel art: one string per row; '.' or ' ' leave the pixel, any other
// character takes its colour from Palette ("key" pairs like "rR" -> colour).
struct TArtColour
{
    char Key;
    TColour Colour;
};
void Stamp(TImage& Image, int X, int Y, std::initializer_list<const char*> Rows,
           std::initializer_list<TArtColour> Palette);

// The free fonts the generator draws letters and symbols with.
const TTrueTypeFont& SansFont();
const TTrueTypeFont& SansBoldFont();
const TTrueTypeFont& SerifBoldFont();
bool LoadFonts();

// A glyph centred in the rectangle, drawn with coverage, with an optional
// one-pixel dark outline that keeps small symbols readable on any ground.
// False when the font has no glyph for the code point.
bool GlyphCentred(TImage& Image, const TTrueTypeFont& Font, uint32_t CodePoint, double PixelSize, int X,
                  int Y, int W, int H, TColour Ink, bool Outline, TColour OutlineColour = TColour{16, 12, 8});
// A short text on the baseline at (X, BaselineY), returns the pen after it.
int Text(TImage& Image, const TTrueTypeFont& Font, const std::string& Latin1, double PixelSize, int X,
         int BaselineY, TColour Ink);
int TextWidth(const TTrueTypeFont& Font, const std::string& Latin1, double PixelSize);
