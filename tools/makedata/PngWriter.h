// PNG files of 8-bit RGBA pixels: the program's icons, and the frames the
// tests write for a person to look at. Kept apart from the data generator so
// that the tests link it alone.
#pragma once

#include <cstdint>
#include <vector>

// How hard the pixels are packed: smallest for the files that are shipped,
// quickest for the frames a person looks at once.
enum class TPngPacking
{
    SMALLEST,
    QUICKEST
};

// A PNG file of Width x Height RGBA pixels, rows top to bottom. Empty when
// the sizes do not match the pixels or compression fails.
std::vector<uint8_t> EncodePng(int Width, int Height, const std::vector<uint8_t>& Rgba,
                               TPngPacking Packing = TPngPacking::SMALLEST);
