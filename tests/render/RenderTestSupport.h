// Helpers of the rendering tests: an encoder of sprite and picture files of
// our own (independent of the client's reader), a PNG writer for frames a
// person can look at, and the set-up of graphics on the reference surface.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace RenderTest
{
struct TTestImage
{
    int Width = 32;
    int Height = 32;
    uint8_t Key[3] = {255, 0, 255};
    std::vector<uint8_t> Rgb; // Width x Height x 3
};

// A 32 x 32 image; Fill 0..255 of its pixels are random colours, the rest key.
TTestImage RandomTile(uint32_t Seed, int Fill);
TTestImage SolidTile(uint8_t R, uint8_t G, uint8_t B, const uint8_t Key[3]);

// The runs of a 32 x 32 tile (row-major pixels), as the files store them.
std::vector<uint8_t> EncodeRuns(const uint8_t* Rgb, int Stride, const uint8_t Key[3]);

// Sprite file: Signature, count, offsets, records. A null entry in Sprites writes offset 0.
std::vector<uint8_t> BuildSpriteFile(const std::vector<const TTestImage*>& Sprites,
                                     uint32_t Signature = 0x11223344);
// Picture file; every picture's width and height must be whole tiles.
std::vector<uint8_t> BuildPictureFile(const std::vector<TTestImage>& Pictures,
                                      uint32_t Signature = 0x55667788);

void WriteFile(const std::string& Path, const std::vector<uint8_t>& Bytes);
// A scratch directory of the test run, created on first use.
std::string ScratchDirectory();

// Writes RGBA rows as an 8-bit RGBA PNG.
bool WritePng(const std::string& Path, int Width, int Height, const std::vector<uint8_t>& Rgba);

// Font sheets whose glyph G has ink exactly GlyphWidth(G) columns wide and
// GlyphHeight(G) rows high (both at least 2), so the measured metrics are known.
int GlyphWidth(int FontNumber, int Glyph);
int GlyphHeight(int FontNumber, int Glyph);
TTestImage FontSheet(int FontNumber);
// A picture file with pictures 1..9 where 4, 6, 7, 9 are the test font sheets.
std::vector<TTestImage> StandardPictures();
} // namespace RenderTest
