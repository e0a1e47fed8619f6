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
// A reference surface of the client-area size that shades light-map quads the
// way engine Number cuts them into triangles, so that the comparison with that
// engine is left with rounding only: engine 0 draws each quad as a strip of
// top-left, top-right, bottom-left and bottom-right corners, which cuts it from
// top right to bottom left; engines 1 and 2 cut from top left to bottom right.
CSurface* NewReferenceFor(int Engine, int Width = 640, int Height = 480);
// The reference cutting its light-map quads as engine 0 does, at 640 x 480.
CSurface* NewReferenceForDirectX5();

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

// Puts the engine choice back as a test found it: default driver controls,
// engine 0 current, and no window remembered for the engines' probes.
void ForgetEngineWindow();

// Ends the engine in use as the engine switch does (exit, then delete).
void LeaveEngine();
// Makes engine Number (0..2) current in Window, windowed at Width x Height,
// with fresh caches; false with the reason when its driver is not there.
bool UseEngine(int Number, TWindowHandle Window, int Width, int Height, std::string& Why);

// Writes a frame into the build tree as render-<Name>.png for a person to look at.
void SaveFrame(const std::string& Name, int Width, int Height, const std::vector<uint8_t>& Rgba);
} // namespace RenderTest
