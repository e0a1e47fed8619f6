// The sprite file "Nemra.spr" and the picture file "Nemra.pic": procedural
// images of our own, cut into 32 x 32 tiles and run-length coded with a key.
#pragma once

#include "ByteWriter.h"
#include "DatWriter.h"

#include <cstdint>
#include <string>
#include <vector>

struct TColour
{
    int R = 0, G = 0, B = 0;
    bool operator==(const TColour& Other) const { return R == Other.R && G == Other.G && B == Other.B; }
};

// The key colour: pixels of it are transparent.
const TColour MAGENTA{255, 0, 255};

// An RGB image filled with its key colour.
struct TImage
{
    TImage(int Width, int Height, TColour Key);
    void set(int X, int Y, TColour C);
    TColour get(int X, int Y) const;
    void fillRect(int X, int Y, int Width, int Height, TColour C);
    void fillCircle(double CX, double CY, double Radius, TColour C);

    int Width;
    int Height;
    TColour Key;
    std::vector<uint8_t> Rgb;
};

// The runs of the 32 x 32 tile at (X, Y) of Image: pixels of the key colour
// are left out; the trailing ones need no run.
std::vector<uint8_t> EncodeTile(const TImage& Image, int X, int Y);

// A hash for repeatable noise.
uint32_t Noise(uint32_t A, uint32_t B, uint32_t C);

constexpr uint32_t SPRITE_FILE_SIGNATURE_SMALL = 0x4E4D5353u;
constexpr uint32_t SPRITE_FILE_SIGNATURE_FULL = 0x4E4D5346u;
constexpr uint32_t PICTURE_FILE_SIGNATURE = 0x4E4D5043u;
constexpr int FULL_SPRITE_COUNT = 40000;

// Writes "Nemra.spr" with a picture for every sprite number of the content;
// the full-size set is padded to FULL_SPRITE_COUNT sprites. False with a
// message on standard error on failure.
bool WriteSpriteFile(const TDatContent& Content, bool FullSize, const std::string& Path);
// Writes "Nemra.pic": title background, logo, tutorial images, GUI skins, the
// stand-in tile for sprite 0 and the four font sheets.
bool WritePictureFile(const std::string& Path);
