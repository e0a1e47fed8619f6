/*
 * Helpers for the tests that set an engine's drawing against the reference surface.
 * NewReferenceFor builds a reference surface that splits light-map quads the way the chosen engine
 * does. UseEngine makes an engine current and opens its windowed mode. ReadOpaque reads a surface
 * back from whichever surface class is current, and ComparePictures counts the pixels that differ
 * beyond a tolerance. LeaveEngine, then ForgetEngineWindow, take the engine state back down, and
 * ReduceTo565 and SaveFrame adjust or store frames for comparing and looking at.
 */
#include "EngineComparison.h"

#include "RenderTestSupport.h"

#include "foundation/Exception.h"
#include "foundation/Options.h"
#include "platform/Direct3D9.h"
#include "platform/DirectDraw.h"
#include "render/Graphics.h"
#include "tests/support/ReferenceSurface.h"
#include "render/SurfaceDX.h"
#include "render/SurfaceDX9.h"
#include "render/SurfaceGL.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>

namespace RenderTest
{
CSurface* NewReferenceFor(int Engine, int Width, int Height)
{
    // The surface is returned as a raw pointer, and nothing in this file deletes it.
    auto* Reference = new CReferenceSurface(Width, Height);
    // Only the quad split depends on the engine. ENGINE_DIRECTX5 gets the top-right to bottom-left
    // cut, and every other number gets the other cut.
    Reference->setQuadSplit(Engine == ENGINE_DIRECTX5
                                ? CReferenceSurface::TQuadSplit::TOP_RIGHT_TO_BOTTOM_LEFT
                                : CReferenceSurface::TQuadSplit::TOP_LEFT_TO_BOTTOM_RIGHT);
    return Reference;
}

CSurface* NewReferenceForDirectX5()
{
    // Takes the 640 x 480 defaults from the declaration.
    return NewReferenceFor(ENGINE_DIRECTX5);
}

std::vector<uint8_t> ReadOpaque(int Surface)
{
    CSurface* S = GetSurface();
    std::vector<uint8_t> Rgba;
    // A current surface of none of these four classes leaves Rgba empty, and an empty vector is
    // returned.
    if (auto* DX9 = dynamic_cast<CSurfaceDX9*>(S))
        Rgba = DX9->readSurface(Surface);
    else if (auto* GL = dynamic_cast<CSurfaceGL*>(S))
        Rgba = GL->readSurface(Surface);
    else if (auto* DX = dynamic_cast<CSurfaceDX*>(S))
        Rgba = DX->readSurface(Surface);
    else if (auto* Reference = dynamic_cast<CReferenceSurface*>(S))
        Rgba = Reference->readSurface(Surface);
    // Alpha is every fourth byte, starting at index 3, and setting it to 255 leaves only the
    // colour free to differ between engines.
    for (size_t i = 3; i < Rgba.size(); i += 4)
        Rgba[i] = 255;
    return Rgba;
}

TComparison ComparePictures(const std::vector<uint8_t>& A, const std::vector<uint8_t>& B, int Width,
                            int Tolerance, TRect Skip)
{
    TComparison Result;
    // Pictures of different sizes are not compared at all: Differing becomes -1, and the other
    // fields keep their defaults.
    if (A.size() != B.size())
    {
        Result.Differing = -1;
        return Result;
    }
    // Raw pointers and a running position: the shots are compared pixel by
    // pixel, many times per test, in unoptimised sanitizer builds too.
    const uint8_t* PA = A.data();
    const uint8_t* PB = B.data();
    int x = 0, y = 0;
    for (size_t i = 0; i + 3 < A.size(); i += 4)
    {
        // A Skip with width 0 or less turns skipping off. A zero height skips nothing, because no
        // y can satisfy the range.
        const bool Skipped = Skip.width > 0 && x >= Skip.x && x < Skip.x + Skip.width && y >= Skip.y &&
                             y < Skip.y + Skip.height;
        if (!Skipped)
        {
            int Worst = 0;
            // Identical pixels skip the channel loop and leave Worst at 0.
            if (PA[i] != PB[i] || PA[i + 1] != PB[i + 1] || PA[i + 2] != PB[i + 2])
                for (int c = 0; c < 3; ++c)
                {
                    const int Channel = std::abs(PA[i + c] - PB[i + c]);
                    Worst = Channel > Worst ? Channel : Worst;
                }
            Result.Largest = Worst > Result.Largest ? Worst : Result.Largest;
            // The post-increment records the position only for the first pixel beyond the
            // tolerance. With Tolerance 3, a difference of 4 at (10, 2) while Differing is 0 sets
            // FirstX 10, FirstY 2 and Differing 1, and later pixels only count.
            if (Worst > Tolerance && Result.Differing++ == 0)
            {
                Result.FirstX = x;
                Result.FirstY = y;
            }
        }
        // x and y follow the byte index without a division, so Width must be the row width of both
        // pictures.
        if (++x == Width)
        {
            x = 0;
            ++y;
        }
    }
    return Result;
}

std::vector<uint8_t> ReduceTo565(std::vector<uint8_t> Rgba)
{
    Platform::TDDPixelFormat Format;
    Format.Flags = Platform::DDPF_RGB;
    Format.RGBBitCount = 16;
    Format.RBitMask = 0xF800;
    Format.GBitMask = 0x07E0;
    Format.BBitMask = 0x001F;
    for (size_t i = 0; i + 3 < Rgba.size(); i += 4)
    {
        // Packs the top 5, 6 and 5 bits. For example, (255, 128, 7) gives 31 << 11 | 32 << 5 | 0 =
        // 0xFC00, and DirectDrawPixelToRgb then widens it back through the masks above. The alpha
        // byte is not touched.
        uint32_t Value = (static_cast<uint32_t>(Rgba[i] >> 3) << 11) |
                         (static_cast<uint32_t>(Rgba[i + 1] >> 2) << 5) |
                         static_cast<uint32_t>(Rgba[i + 2] >> 3);
        Platform::DirectDrawPixelToRgb(Format, Value, Rgba.data() + i);
    }
    return Rgba;
}

void ForgetEngineWindow()
{
    // Forcing CommandLineEngine to engine 0 and calling ChooseEngine with no window drops the
    // remembered window. Engine is saved and restored around the call so that the configured
    // choice is kept, and CommandLineEngine goes back to -1.
    Platform::ResetDirect3D9Controls();
    Platform::ResetDirectDrawControls();
    CurrentEngine = ENGINE_DIRECTX5;
    int SavedEngine = Engine;
    CommandLineEngine = ENGINE_DIRECTX5;
    ChooseEngine(nullptr);
    CommandLineEngine = -1;
    Engine = SavedEngine;
}

void LeaveEngine()
{
    // The video cache is ended before the surface exits. Exceptions from exit are swallowed so
    // that DeleteSurface still runs.
    ExitVideoCache();
    try
    {
        GetSurface()->exit();
    }
    catch (...)
    {
    }
    DeleteSurface();
}

bool UseEngine(int Number, TWindowHandle Window, int Width, int Height, std::string& Why)
{
    // The probes ask the main window that the engine choice remembers.
    int SavedEngine = Engine;
    // The engine is forced through CommandLineEngine for one ChooseEngine call. Engine is restored
    // afterwards so the configured setting is unchanged.
    CommandLineEngine = Number;
    ChooseEngine(Window);
    CommandLineEngine = -1;
    Engine = SavedEngine;
    CurrentEngine = Number;
    CSurface* S = GetSurface();
    try
    {
        // An engine whose probe fails is never initialised, and the SDL error text becomes the
        // reason.
        if (!S->isAvailable())
        {
            Why = std::string("its probe fails: ") + SDL_GetError();
            return false;
        }
        S->init();
        TDisplayMode Mode{Width, Height, 32, 60};
        if (!S->changeMode(Window, WINDOWED_MODE, &Mode, false))
        {
            Why = "no OpenGL context in the off-screen window";
            return false;
        }
    }
    catch (PROGRAM_ERROR Error)
    {
        Why = "set-up ends with program error " + std::to_string(Error);
        return false;
    }
    // The caches are reset only after a successful set-up.
    ResetVideoCache();
    ResetMemoryCache();
    return true;
}

void SaveFrame(const std::string& Name, int Width, int Height, const std::vector<uint8_t>& Rgba)
{
    // A frame whose byte count is not Width x Height x 4 is skipped without a message, such as an
    // empty read-back.
    if (Rgba.size() == static_cast<size_t>(Width) * Height * 4)
        WritePng(std::string(NEMRA_BINARY_DIR) + "/render-" + Name + ".png", Width, Height, Rgba);
}
} // namespace RenderTest
