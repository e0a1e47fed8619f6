// The render surface: the one interface through which the client draws, its
// numbered off-screen surfaces, the engine choice and the frame pacing that
// every engine shares.
#pragma once

#include "foundation/Options.h"
#include "foundation/Utils.h"

#include <cstdint>
#include <functional>

class TFrameTimeStatistics;

namespace Platform
{
class TWindowHost;
}

// The main window as the surfaces see it.
using TWindowHandle = Platform::TWindowHost*;

enum SURFACE_NUMBER : int
{
    PRIMARY_SURFACE = 0,
    SCREEN_SURFACE = 1,
    TEMP_SURFACE = 2,
    STRETCH_SURFACE = 3,
    CACHE_SURFACE = 4,
    AUTOMAP_SURFACE = 5,
    SPRITE_SURFACE = 6,
};

constexpr int NUMBER_OF_SURFACES = 22;
constexpr int NUMBER_OF_CACHE_SURFACES = 16;

// Engine numbers of the option "Engine" and of the command line.
constexpr int ENGINE_DIRECTX5 = 0;
constexpr int ENGINE_OPENGL = 1;
constexpr int ENGINE_DIRECTX9 = 2;

constexpr int UNLIMITED_FRAME_RATE = 65535;

// A bound rectangle.
struct TBoundRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Memory kinds answered by getMemoryKind.
constexpr int MEMORY_NONE = 0;
constexpr int MEMORY_VIDEO = 1;
constexpr int MEMORY_SYSTEM = 2;

class CSurface
{
public:
    CSurface();
    virtual ~CSurface();
    CSurface(const CSurface&) = delete;
    CSurface& operator=(const CSurface&) = delete;

    virtual void selectTarget(int Surface);
    virtual void clear(int Surface, int R, int G, int B, int A) = 0;
    virtual void putPixel(int Surface, int X, int Y, int R, int G, int B) = 0;
    virtual void fillRectClipped(int Surface, int X, int Y, int Width, int Height, int R, int G, int B,
                                 int ClipX, int ClipY, int ClipWidth, int ClipHeight, int A) = 0;
    virtual void fillRect(int Surface, int X, int Y, int Width, int Height, int R, int G, int B, int A) = 0;
    virtual void drawHorizontalLine(int Surface, int X, int Y, int Length, int R, int G, int B) = 0;
    virtual void drawVerticalLine(int Surface, int X, int Y, int Length, int R, int G, int B) = 0;
    // Outline through fillRectClipped; the same in every engine.
    virtual void drawFrameClipped(int Surface, int X, int Y, int Width, int Height, int Thickness, int R,
                                  int G, int B, int ClipX, int ClipY, int ClipWidth, int ClipHeight);
    // Outline through fillRect; the same in every engine.
    virtual void drawFrame(int Surface, int X, int Y, int Width, int Height, int Thickness, int R, int G,
                           int B);
    virtual void uploadPixels(int Surface, int X, int Y, int Width, int Height, const uint8_t* Pixels) = 0;
    virtual void uploadPixelsMasked(int ToSurface, int X, int Y, int Width, int Height, const uint8_t* Pixels,
                                    const uint8_t* MaskPixels, const TRGBColor* Palette) = 0;
    virtual void blit(int ToSurface, int X, int Y, int FromSurface, int FromX, int FromY, int Width,
                      int Height) = 0;
    virtual void blitKeyed(int ToSurface, int X, int Y, int FromSurface, int FromX, int FromY, int Width,
                           int Height, int R, int G, int B) = 0;
    virtual void blitClipped(int ToSurface, int X, int Y, int FromSurface, int FromX, int FromY, int Width,
                             int Height, int ClipX, int ClipY, int ClipWidth, int ClipHeight) = 0;
    virtual void blitKeyedClipped(int ToSurface, int X, int Y, int FromSurface, int FromX, int FromY,
                                  int Width, int Height, int R, int G, int B, int ClipX, int ClipY,
                                  int ClipWidth, int ClipHeight) = 0;
    virtual void stretchBlit(int ToSurface, int X, int Y, int Width, int Height, int FromSurface, int FromX,
                             int FromY, int FromWidth, int FromHeight) = 0;
    virtual void stretchBlitKeyed(int ToSurface, int X, int Y, int Width, int Height, int FromSurface,
                                  int FromX, int FromY, int FromWidth, int FromHeight, int R, int G, int B,
                                  int ScratchR, int ScratchG, int ScratchB) = 0;
    virtual void stretchBlitKeyedClipped(int ToSurface, int X, int Y, int Width, int Height, int FromSurface,
                                         int FromX, int FromY, int FromWidth, int FromHeight, int R, int G,
                                         int B, int ScratchR, int ScratchG, int ScratchB, int ClipX,
                                         int ClipY, int ClipWidth, int ClipHeight) = 0;
    // A stretch whose result the engine may keep between frames (the title
    // screen's background): Draw fills the source area and runs only when the
    // kept copy does not fit Tag, the source area and the target size; the
    // kept copy is then stretched anew. Engines that keep nothing draw and
    // stretch every time; the pixels are those of stretchBlit either way.
    virtual void stretchBlitKept(int ToSurface, int X, int Y, int Width, int Height, int FromSurface,
                                 int FromX, int FromY, int FromWidth, int FromHeight, uint64_t Tag,
                                 const std::function<void()>& Draw);
    virtual void drawLightMap(int Surface, int Count, const TRect* Rects, const int* Colours) = 0;
    virtual void setColorKey(int Surface, int R, int G, int B);
    virtual void doSetColorKey(int Surface, int R, int G, int B) = 0;
    // Whether Count RGB pixels, uploaded to Surface, hold none that a keyed
    // blit with key (R, G, B) would leave out there: such a tile may be copied
    // as plain rows. Engines that key on upload answer no.
    virtual bool isOpaqueUpload(int Surface, const uint8_t* Pixels, int Count, int R, int G, int B);
    // Clips ToRect to the clip box and moves FromRect's edges alike; false when nothing is left.
    virtual bool clipRect(int ClipX, int ClipY, int ClipWidth, int ClipHeight, TBoundRect* ToRect,
                          TBoundRect* FromRect);
    virtual void attachClipper();
    virtual void updateWindowRect() = 0;
    virtual void setVideoMode(int VMode, TDisplayMode* GMode) = 0;
    virtual void releaseSurfaces() = 0;
    virtual bool createSurfaces() = 0;
    virtual bool create(int VMode, TDisplayMode* GMode) = 0;
    virtual bool restoreSurfaces(int VMode, TDisplayMode* GMode) = 0;
    virtual void setSmoothing(bool On) = 0;
    virtual void addDirtyRect(int X, int Y, int Width, int Height);
    virtual void present() = 0;
    virtual bool changeMode(TWindowHandle Window, int VMode, TDisplayMode* GMode, bool Force) = 0;
    // A new array (the caller deletes it) and its length.
    virtual int enumerateDisplayModes(TDisplayMode*& Modes) = 0;
    virtual int getNumberOfCacheSurfaces() { return CacheSurfaceCount; }
    virtual void getSurfaceRect(int Surface, TRect* Rect) = 0;
    virtual void setSurfaceRect(int Surface, int X, int Y, int Width, int Height);
    // Type: 0 automap, 1 screen, 2 game view.
    virtual bool checkContentLost(int Type) = 0;
    virtual bool getSurfacesLost() { return SurfacesLost; }
    virtual bool supportsLightEffects() = 0;
    virtual int getMemoryKind(int Surface) = 0;
    virtual void init() = 0;
    virtual void exit() = 0;
    virtual bool isAvailable();

    // The keyed stretch through the two scratch surfaces (TEMP_SURFACE, then
    // STRETCH_SURFACE), for engines that cannot stretch keyed in one step.
    void stretchThroughScratch(int ToSurface, int X, int Y, int Width, int Height, int FromSurface, int FromX,
                               int FromY, int FromWidth, int FromHeight, int R, int G, int B, int ScratchR,
                               int ScratchG, int ScratchB, int ClipX, int ClipY, int ClipWidth, int ClipHeight);

    void initFrameTiming();
    void setFrameRateLimit(int Limit);
    // The frame pacing: counts the frame for the frame rate and sleeps until
    // the next one is due. The main loop calls it before it reads the input
    // of a frame; present only shows the frame.
    void waitForNextFrame();

    double getFramesPerSecond() const { return FramesPerSecond; }
    int getFrameRateLimit() const { return FrameRateLimit; }
    double getFrameInterval() const { return FrameInterval; }
    double getNextFrameTime() const { return NextFrameTime; }
    TFrameTimeStatistics* getFrameStatistics() const { return FrameStatistics; }
    int getViewMode() const { return ViewMode; }
    TWindowHandle getWindow() const { return hWindow; }

protected:
    // The body of create for engines that make everything in one go:
    // setVideoMode, then createSurfaces; a PROGRAM_ERROR of either first
    // releases whatever was made, so the client can try another engine or mode.
    bool createOrRelease(int VMode, TDisplayMode* GMode);
    // The body of changeMode for engines that make every surface anew when the
    // mode changes: a new mode (or Force) releases and creates, the same
    // windowed mode only takes a new window (with attachClipper) and re-reads
    // its rectangle, the same full-screen size and depth keeps everything;
    // restoreSurfaces runs in every case.
    void changeModeAnew(TWindowHandle Window, int VMode, TDisplayMode* GMode, bool Force);
    // Windowed: the primary and screen rectangles become hWindow's client
    // area, and WindowRect the same area in screen coordinates.
    void readClientRect(TBoundRect* Rect);
    // The fixed sizes of the scratch, automap and sprite cache surfaces.
    static void setFixedSurfaceRects(TBoundRect* Rect);

    TWindowHandle hWindow = nullptr;
    int ViewMode = 0;
    TBoundRect WindowRect;
    int FullscreenWidth = 0;
    int FullscreenHeight = 0;
    int FullscreenBitsPerPixel = 0;
    int DisplayModeCount = 0;
    bool SurfacesLost = false;
    int CacheSurfaceCount = 0;
    double NextFrameTime = 0;
    double FrameInterval = 0;
    double FramesPerSecond = 0;
    int FrameRateLimit = UNLIMITED_FRAME_RATE;
    // Each engine's constructor makes it; the base destructor deletes it.
    TFrameTimeStatistics* FrameStatistics = nullptr;
};

// The engine in use (0 DirectX5, 1 OpenGL, 2 DirectX9).
extern int CurrentEngine;
// Bit 0: OpenGL usable; bit 1: Direct3D 9 usable. Filled by ChooseEngine.
extern uint8_t AvailableEngines;
// Whether the start looked for the usable engines: not when the command line
// chose one, and AvailableEngines then says nothing.
extern bool EnginesProbed;
// The command-line option "engine", -1 when absent; the application sets it.
extern int CommandLineEngine;
// The frame window sets it when the display settings changed while windowed.
extern bool DisplayChanged;

// The size of one sprite cache surface, set by the engine's init.
extern int CacheSurfaceWidth;
extern int CacheSurfaceHeight;

void ChooseEngine(TWindowHandle MainWindow);
CSurface* GetSurface();
// Whether a surface exists (GetSurface would otherwise make one).
bool HasSurface();
void DeleteSurface();
// The window remembered by ChooseEngine for the engines' probes.
TWindowHandle GetProbeWindow();

// The probes and factories of the engines.
bool ProbeDirect3D9(TWindowHandle Window, bool& Usable);
CSurface* CreateSurfaceGL();
// The factory of each engine number, used by GetSurface. Engines 0 and 2 fill
// theirs in when they exist; tests may put the reference surface in a slot.
extern CSurface* (*SurfaceFactories[3])();

// The OpenGL probe (part of the engine): pixel format, extensions, off-screen target.
bool CheckOpenGLSupport(TWindowHandle Window);
// True when the main window's OpenGL format is a software ("generic") one.
bool IsOpenGLFormatGeneric(TWindowHandle Window, bool& HasFormat);

// The pixels an upload writes: Width x Height RGBA from RGB triples. Without a
// palette a pixel of the key colour becomes transparent black; with one, the
// luminance recolouring of outfits (with MaskPixels) or glyphs (without) applies.
void ConvertUploadPixels(int Width, int Height, const uint8_t* Pixels, const uint8_t* MaskPixels,
                         const TRGBColor* Palette, const int Key[3], uint8_t* Rgba);

// The microsecond clock of the frame pacing and its sleep; tests replace them.
extern uint64_t (*FrameClockHook)();
extern void (*FrameSleepHook)(int Milliseconds);
