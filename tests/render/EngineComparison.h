// Comparing what the engines drew with the reference surface: reading a
// surface back from whichever engine is current, and counting the pixels
// whose colour differs by more than a tolerance.
#pragma once

#include "render/Surface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace RenderTest
{
// The used area of a surface of the current engine as RGBA rows, alpha set to 255.
std::vector<uint8_t> ReadOpaque(int Surface);

struct TComparison
{
    int Differing = 0; // pixels beyond the tolerance
    int Largest = 0;   // largest difference of one channel
    int FirstX = -1;   // the first differing pixel
    int FirstY = -1;
};

// Compares two Width-wide RGBA pictures channel by channel; pixels inside Skip
// (x, y, width, height; none when width is 0) are left out.
TComparison ComparePictures(const std::vector<uint8_t>& A, const std::vector<uint8_t>& B, int Width,
                            int Tolerance, TRect Skip = TRect{});

// The picture as a 5-6-5 desktop shows it: each channel cut to its top bits
// and widened again the way the 16-bit surfaces read back.
std::vector<uint8_t> ReduceTo565(std::vector<uint8_t> Rgba);

// Writes a frame into the build tree as render-<Name>.png for a person to look at.
void SaveFrame(const std::string& Name, int Width, int Height, const std::vector<uint8_t>& Rgba);
} // namespace RenderTest
