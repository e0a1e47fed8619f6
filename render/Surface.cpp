/*
 * Holds the behaviour the drawing engines share and the choice of engine. ChooseEngine probes
 * Direct3D 9 and OpenGL on the main window, records the usable ones as bits 2 and 1 of
 * AvailableEngines, and settles CurrentEngine. GetSurface then creates the single CSurface on
 * first use through SurfaceFactories, indexed by that engine, and DeleteSurface drops it so a
 * later call builds a new one. The base class supplies frames made of four rectangles, clip
 * arithmetic, stretching through the TEMP and STRETCH scratch surfaces, mode changes that reuse
 * surfaces where they can, and frame pacing against a microsecond clock. ConvertUploadPixels turns
 * 24-bit tiles into RGBA with colour-key transparency and palette tinting.
 */
#include "render/Surface.h"

#include "foundation/Clock.h"
#include "foundation/Exception.h"
#include "foundation/Options.h"
#include "foundation/Stopwatch.h"
#include "platform/Clock.h"
#include "platform/Window.h"

#include <algorithm>

int CurrentEngine = ENGINE_DIRECTX5;
// Bit 2 is set when Direct3D 9 is usable, bit 1 when OpenGL is; ChooseEngine only ever adds bits.
uint8_t AvailableEngines = 0;
bool EnginesProbed = false;
// -1 when none was given; a value 0..2 skips probing in ChooseEngine.
int CommandLineEngine = -1;
bool DisplayChanged = false;
int CacheSurfaceWidth = 0;
int CacheSurfaceHeight = 0;

CSurface* CreateSurfaceDX();
CSurface* CreateSurfaceDX9();
// GetSurface indexes this by engine number 0..2; a null entry leaves it without a surface and
// fails its assertion.
CSurface* (*SurfaceFactories[3])() = {CreateSurfaceDX, CreateSurfaceGL, CreateSurfaceDX9};

// Frame timing reads the time and sleeps only through these pointers; the clock counts
// microseconds.
uint64_t (*FrameClockHook)() = GetMicrosecondTick;
void (*FrameSleepHook)(int Milliseconds) = Platform::SleepMilliseconds;

namespace
{
// The one surface object, created on demand by GetSurface and freed by DeleteSurface.
CSurface* curSurface = nullptr;
// Set by ChooseEngine; the base isAvailable adopts it as the surface's window.
TWindowHandle ProbeWindow = nullptr;

// The frame-rate measurement outlives engine switches.
int MeasuredFrames = 0;
// Microsecond time at which the current frame-rate measurement began.
double MeasureStart = 0;
} // namespace

CSurface::CSurface() = default;

// The surface owns FrameStatistics and frees it with itself.
CSurface::~CSurface()
{
    delete FrameStatistics;
    FrameStatistics = nullptr;
}

void CSurface::selectTarget(int) {}

void CSurface::drawFrameClipped(int Surface, int X, int Y, int Width, int Height, int Thickness, int R, int G,
                                int B, int ClipX, int ClipY, int ClipWidth, int ClipHeight)
{
    // A frame too thin to hold two borders is filled solid: width 5 with thickness 3 gives 5 < 6,
    // a filled rectangle.
    if (Width < 2 * Thickness || Height < 2 * Thickness)
    {
        fillRectClipped(Surface, X, Y, Width, Height, R, G, B, ClipX, ClipY, ClipWidth, ClipHeight, 255);
        return;
    }
    // The four strips go round like a pinwheel, top without its right corner, bottom without its
    // left, left without its top and right without its bottom, so each corner and every border
    // pixel is filled exactly once.
    fillRectClipped(Surface, X, Y, Width - Thickness, Thickness, R, G, B, ClipX, ClipY, ClipWidth, ClipHeight,
                    255);
    fillRectClipped(Surface, X + Thickness, Y + Height - Thickness, Width - Thickness, Thickness, R, G, B,
                    ClipX, ClipY, ClipWidth, ClipHeight, 255);
    fillRectClipped(Surface, X, Y + Thickness, Thickness, Height - Thickness, R, G, B, ClipX, ClipY,
                    ClipWidth, ClipHeight, 255);
    fillRectClipped(Surface, X + Width - Thickness, Y, Thickness, Height - Thickness, R, G, B, ClipX, ClipY,
                    ClipWidth, ClipHeight, 255);
}

void CSurface::drawFrame(int Surface, int X, int Y, int Width, int Height, int Thickness, int R, int G, int B)
{
    if (Width < 2 * Thickness || Height < 2 * Thickness)
    {
        fillRect(Surface, X, Y, Width, Height, R, G, B, 255);
        return;
    }
    fillRect(Surface, X, Y, Width - Thickness, Thickness, R, G, B, 255);
    fillRect(Surface, X + Thickness, Y + Height - Thickness, Width - Thickness, Thickness, R, G, B, 255);
    fillRect(Surface, X, Y + Thickness, Thickness, Height - Thickness, R, G, B, 255);
    fillRect(Surface, X + Width - Thickness, Y, Thickness, Height - Thickness, R, G, B, 255);
}

void CSurface::setColorKey(int Surface, int R, int G, int B)
{
    doSetColorKey(Surface, R, G, B);
}

// The base class never reports a tile as opaque.
bool CSurface::isOpaqueUpload(int, const uint8_t*, int, int, int, int)
{
    return false;
}

bool CSurface::clipRect(int ClipX, int ClipY, int ClipWidth, int ClipHeight, TBoundRect* ToRect,
                        TBoundRect* FromRect)
{
    int ClipRight = ClipX + ClipWidth;
    int ClipBottom = ClipY + ClipHeight;
    if (ToRect->left >= ClipRight || ToRect->top >= ClipBottom || ClipX >= ToRect->right ||
        ClipY >= ToRect->bottom)
        return false;
    if (ToRect->left < ClipX)
    {
        FromRect->left += ClipX - ToRect->left;
        ToRect->left = ClipX;
    }
    if (ToRect->top < ClipY)
    {
        FromRect->top += ClipY - ToRect->top;
        ToRect->top = ClipY;
    }
    if (ToRect->right > ClipRight)
    {
        FromRect->right -= ToRect->right - ClipRight;
        ToRect->right = ClipRight;
    }
    if (ToRect->bottom > ClipBottom)
    {
        FromRect->bottom -= ToRect->bottom - ClipBottom;
        ToRect->bottom = ClipBottom;
    }
    return true;
}

void CSurface::stretchThroughScratch(int ToSurface, int X, int Y, int Width, int Height, int FromSurface, int FromX,
                                     int FromY, int FromWidth, int FromHeight, int R, int G, int B, int ScratchR,
                                     int ScratchG, int ScratchB, int ClipX, int ClipY, int ClipWidth, int ClipHeight)
{
    // Equal sizes need no scratch surfaces, so the source is keyed straight onto the target.
    if (Width == FromWidth && Height == FromHeight)
    {
        blitKeyedClipped(ToSurface, X, Y, FromSurface, FromX, FromY, Width, Height, R, G, B, ClipX, ClipY,
                         ClipWidth, ClipHeight);
        return;
    }
    // Clearing with alpha 0 keeps what the scratch colour covers transparent through both copies.
    clear(TEMP_SURFACE, ScratchR, ScratchG, ScratchB, 0);
    // The source goes onto TEMP over the scratch colour, is scaled into STRETCH, and the final
    // copy keys the scratch colour out. A visible source pixel in the scratch colour would vanish
    // too. Sizes are bounded by TEMP at 480 x 352 and STRETCH at 550 x 440.
    blitKeyed(TEMP_SURFACE, 0, 0, FromSurface, FromX, FromY, FromWidth, FromHeight, R, G, B);
    clear(STRETCH_SURFACE, ScratchR, ScratchG, ScratchB, 0);
    stretchBlit(STRETCH_SURFACE, 0, 0, Width, Height, TEMP_SURFACE, 0, 0, FromWidth, FromHeight);
    blitKeyedClipped(ToSurface, X, Y, STRETCH_SURFACE, 0, 0, Width, Height, ScratchR, ScratchG, ScratchB, ClipX,
                     ClipY, ClipWidth, ClipHeight);
}

void CSurface::stretchBlitKept(int ToSurface, int X, int Y, int Width, int Height, int FromSurface, int FromX,
                               int FromY, int FromWidth, int FromHeight, uint64_t,
                               const std::function<void()>& Draw)
{
    // The base ignores the key and redraws the source on every call before stretching.
    Draw();
    stretchBlit(ToSurface, X, Y, Width, Height, FromSurface, FromX, FromY, FromWidth, FromHeight);
}

// On a PROGRAM_ERROR, partly made surfaces are released, errors from that release are swallowed
// and the first error is thrown on; other exceptions pass without a release.
bool CSurface::createOrRelease(int VMode, TDisplayMode* GMode)
{
    try
    {
        setVideoMode(VMode, GMode);
        return createSurfaces();
    }
    catch (const PROGRAM_ERROR&)
    {
        try
        {
            releaseSurfaces();
        }
        catch (...)
        {
        }
        throw;
    }
}

void CSurface::changeModeAnew(TWindowHandle Window, int VMode, TDisplayMode* GMode, bool Force)
{
    // Forcing always rebuilds. Otherwise windowed mode creates surfaces when none exist (ViewMode
    // 0), only rebinds the clipper when an existing window changed, and rebuilds when leaving full
    // screen. Every path ends in restoreSurfaces.
    if (Force)
    {
        releaseSurfaces();
        hWindow = Window;
        create(VMode, GMode);
    }
    else if (VMode == WINDOWED_MODE)
    {
        if (ViewMode == 0)
        {
            hWindow = Window;
            create(WINDOWED_MODE, nullptr);
        }
        else if (ViewMode == WINDOWED_MODE)
        {
            if (Window != hWindow)
            {
                hWindow = Window;
                attachClipper();
            }
            updateWindowRect();
        }
        else
        {
            releaseSurfaces();
            hWindow = Window;
            create(WINDOWED_MODE, nullptr);
        }
    }
    else if (VMode == FULLSCREEN_MODE)
    {
        ASSERT(GMode!=NULL);
        // Only another size or depth needs new surfaces; the refresh rate is the display's.
        if (ViewMode != FULLSCREEN_MODE || GMode->Width != FullscreenWidth ||
            GMode->Height != FullscreenHeight || GMode->BitsPerPixel != FullscreenBitsPerPixel)
        {
            releaseSurfaces();
            hWindow = Window;
            create(FULLSCREEN_MODE, GMode);
        }
    }
    restoreSurfaces(VMode, GMode);
}

void CSurface::readClientRect(TBoundRect* Rect)
{
    int Width = 0, Height = 0, Left = 0, Top = 0;
    hWindow->getClientSize(Width, Height);
    hWindow->getClientOrigin(Left, Top);
    // Primary and screen rectangles span the client area from (0, 0); WindowRect is the same area
    // offset by the client origin.
    Rect[PRIMARY_SURFACE] = Rect[SCREEN_SURFACE] = TBoundRect{0, 0, Width, Height};
    WindowRect = TBoundRect{Left, Top, Left + Width, Top + Height};
}

void CSurface::setFixedSurfaceRects(TBoundRect* Rect)
{
    Rect[TEMP_SURFACE] = TBoundRect{0, 0, 480, 352};
    Rect[STRETCH_SURFACE] = TBoundRect{0, 0, 550, 440};
    Rect[CACHE_SURFACE] = TBoundRect{0, 0, 512, 384};
    Rect[AUTOMAP_SURFACE] = TBoundRect{0, 0, 106, 106};
    // Cache surfaces take CacheSurfaceWidth and CacheSurfaceHeight as they stand when this runs.
    for (int i = 0; i < NUMBER_OF_CACHE_SURFACES; ++i)
        Rect[SPRITE_SURFACE + i] = TBoundRect{0, 0, CacheSurfaceWidth, CacheSurfaceHeight};
}

void CSurface::attachClipper() {}

void CSurface::addDirtyRect(int, int, int, int) {}

void CSurface::setSurfaceRect(int, int, int, int, int) {}

bool CSurface::isAvailable()
{
    hWindow = ProbeWindow;
    return true;
}

void CSurface::initFrameTiming()
{
    try
    {
        // The schedule starts now with no frame limit.
        NextFrameTime = static_cast<double>(FrameClockHook());
        FramesPerSecond = 0;
        FrameRateLimit = UNLIMITED_FRAME_RATE;
        FrameInterval = 1000.0 / UNLIMITED_FRAME_RATE;
    }
    CATCH_WRAP();
}

void CSurface::setFrameRateLimit(int Limit)
{
    try
    {
        // Limits below 10 become 10 and above 200 become unlimited; 60 gives an interval of 16.67
        // ms. The statistics start over under the new limit.
        if (Limit < 10)
            FrameRateLimit = 10;
        else if (Limit > 200)
            FrameRateLimit = UNLIMITED_FRAME_RATE;
        else
            FrameRateLimit = Limit;
        FrameInterval = 1000.0 / FrameRateLimit;
        if (FrameStatistics != nullptr)
            FrameStatistics->reset();
    }
    CATCH_WRAP1(Limit);
}

void CSurface::waitForNextFrame()
{
    try
    {
        double Now = static_cast<double>(FrameClockHook());
        MeasuredFrames += 1;
        // After more than a second, the rate is frames over elapsed time: 90 frames in 1.5 s gives
        // 60.
        if (Now - MeasureStart > 1000000.0)
        {
            FramesPerSecond = MeasuredFrames * 1000000.0 / (Now - MeasureStart);
            MeasureStart = Now;
            MeasuredFrames = 0;
        }
        // The interval is in milliseconds and the schedule in microseconds, hence the factor of
        // 1000.
        NextFrameTime += FrameInterval * 1000.0;
        if (Now < NextFrameTime)
        {
            int64_t Microseconds = static_cast<int64_t>(NextFrameTime - Now);
            // Sleeps whole milliseconds, truncated: 16,666 microseconds ahead sleeps 16 ms.
            FrameSleepHook(static_cast<int>(Microseconds / 1000));
        }
        else if (Now - NextFrameTime > 1.0)
        {
            // A late frame starts the schedule anew instead of catching up in a burst.
            NextFrameTime = Now - 1.0;
        }
    }
    CATCH_WRAP();
}

TWindowHandle GetProbeWindow()
{
    return ProbeWindow;
}

void ChooseEngine(TWindowHandle MainWindow)
{
    ProbeWindow = MainWindow;
    EnginesProbed = false;
    // A command-line engine 0..2 wins without any probing, and EnginesProbed stays false.
    if (In(CommandLineEngine, 0, 2))
    {
        CurrentEngine = Engine = CommandLineEngine;
        return;
    }
    EnginesProbed = true;

    // The stored choice counts as decided only when it is 0..2; otherwise the first usable probe
    // decides.
    int Candidate = Engine;
    bool Decided = In(Candidate, 0, 2);
    CurrentEngine = Candidate;

    try
    {
        bool Usable = false;
        if (ProbeDirect3D9(MainWindow, Usable))
        {
            if (Usable)
            {
                AvailableEngines |= 2;
                if (!Decided)
                {
                    Candidate = ENGINE_DIRECTX9;
                    Decided = true;
                }
            }
            else
            {
                // A Direct3D 9 probe that ran but found it unusable drops any stored choice, so
                // OpenGL or the fallback decides.
                Decided = false;
            }
            CurrentEngine = Candidate;
        }

        bool HasFormat = false;
        bool Generic = IsOpenGLFormatGeneric(MainWindow, HasFormat);
        // OpenGL needs a pixel format that is present and not generic, and passing support.
        if (HasFormat && !Generic && CheckOpenGLSupport(MainWindow))
        {
            AvailableEngines |= 1;
            if (!Decided)
            {
                Candidate = ENGINE_OPENGL;
                Decided = true;
            }
        }
    }
    catch (const PROGRAM_ERROR&)
    {
        throw;
    }
    catch (...)
    {
        // PROGRAM_ERROR passes unchanged; any other exception during probing becomes
        // SURFACE_ERROR_13.
        throw SURFACE_ERROR_13;
    }

    int Result = ENGINE_DIRECTX5;
    // A chosen engine falls back when its bit is missing: Direct3D 9 to OpenGL then DirectX 5,
    // OpenGL to DirectX 5; any other case ends in DirectX 5.
    if (Decided)
    {
        if (Candidate == ENGINE_DIRECTX9)
            Result = (AvailableEngines & 2) != 0   ? ENGINE_DIRECTX9
                     : (AvailableEngines & 1) != 0 ? ENGINE_OPENGL
                                                   : ENGINE_DIRECTX5;
        else if (Candidate == ENGINE_OPENGL)
            Result = (AvailableEngines & 1) != 0 ? ENGINE_OPENGL : ENGINE_DIRECTX5;
    }
    CurrentEngine = Engine = Result;
}

CSurface* GetSurface()
{
    int curEngine = CurrentEngine;
    try
    {
        if (curSurface == nullptr)
        {
            // An engine outside 0..2 or without a factory leaves the pointer null, which the
            // assertion below rejects.
            if (In(curEngine, 0, 2) && SurfaceFactories[curEngine] != nullptr)
                curSurface = SurfaceFactories[curEngine]();
        }
        ASSERT(curSurface != NULL);
        return curSurface;
    }
    CATCH_WRAP2(curEngine, curSurface != nullptr);
}

bool HasSurface()
{
    return curSurface != nullptr;
}

void DeleteSurface()
{
    try
    {
        CSurface* Old = curSurface;
        // The pointer is cleared before the delete, so it never points at an object being
        // destroyed.
        curSurface = nullptr;
        delete Old;
    }
    CATCH_WRAP();
}

void ConvertUploadPixels(int Width, int Height, const uint8_t* Pixels, const uint8_t* MaskPixels,
                         const TRGBColor* Palette, const int Key[3], uint8_t* Rgba)
{
    int Count = Width * Height;
    for (int i = 0; i < Count; ++i)
    {
        const uint8_t* P = Pixels + 3 * i;
        uint8_t* Out = Rgba + 4 * i;
        // Entry picks the palette colour that tints the pixel; -1 means untinted.
        int Entry = -1;
        if (Palette != nullptr)
        {
            if (MaskPixels != nullptr)
            {
                const uint8_t* M = MaskPixels + 3 * i;
                // Mask colours yellow, red, green and blue select palette entries 0 to 3; other
                // mask colours leave the pixel untinted.
                if (M[0] == 255 && M[1] == 255 && M[2] == 0)
                    Entry = 0;
                else if (M[0] == 255 && M[1] == 0 && M[2] == 0)
                    Entry = 1;
                else if (M[0] == 0 && M[1] == 255 && M[2] == 0)
                    Entry = 2;
                else if (M[0] == 0 && M[1] == 0 && M[2] == 255)
                    Entry = 3;
            }
            else if (P[0] != Palette[1].Red || P[1] != Palette[1].Green || P[2] != Palette[1].Blue)
            {
                // Without a mask, every pixel that differs from Palette[1] is tinted with
                // Palette[0].
                Entry = 0;
            }
        }
        if (Entry >= 0)
        {
            // Luminance with weights 30, 59 and 11: pixel (200, 100, 50) gives 12450 / 100 = 124,
            // and a component of 256 keeps it at 124.
            int L = (30 * P[0] + 59 * P[1] + 11 * P[2]) / 100;
            const TRGBColor& C = Palette[Entry];
            // Colour indices above the cube's range carry components above 255.
            Out[0] = static_cast<uint8_t>(std::min(255, L * C.Red / 256));
            Out[1] = static_cast<uint8_t>(std::min(255, L * C.Green / 256));
            Out[2] = static_cast<uint8_t>(std::min(255, L * C.Blue / 256));
            Out[3] = 255;
        }
        else if (P[0] == Key[0] && P[1] == Key[1] && P[2] == Key[2])
        {
            Out[0] = Out[1] = Out[2] = Out[3] = 0;
        }
        else
        {
            Out[0] = P[0];
            Out[1] = P[1];
            Out[2] = P[2];
            Out[3] = 255;
        }
    }
}
