// The OpenGL engine: the screen is the window's back buffer, every other
// surface a texture edited through one off-screen framebuffer.
#pragma once

#include "render/Surface.h"

#include <vector>

// Surface slots of this engine; Rect, Textures and the memory-kind table each have one entry per
// slot.
constexpr int NUMBER_OF_SURFACES_GL = 22;

// OpenGL implementation of CSurface; one object drives all surfaces through the shared current
// target.
class CSurfaceGL : public CSurface
{
public:
    CSurfaceGL();
    ~CSurfaceGL() override;

    // Public so callers can bind a target ahead of drawing; the draw methods also call it.
    void selectTarget(int Surface) override;
    void clear(int Surface, int R, int G, int B, int A) override;
    void putPixel(int Surface, int X, int Y, int R, int G, int B) override;
    void fillRectClipped(int Surface, int X, int Y, int Width, int Height, int R, int G, int B, int ClipX,
                         int ClipY, int ClipWidth, int ClipHeight, int A) override;
    void fillRect(int Surface, int X, int Y, int Width, int Height, int R, int G, int B, int A) override;
    void drawHorizontalLine(int Surface, int X, int Y, int Length, int R, int G, int B) override;
    void drawVerticalLine(int Surface, int X, int Y, int Length, int R, int G, int B) override;
    void uploadPixels(int Surface, int X, int Y, int Width, int Height, const uint8_t* Pixels) override;
    void uploadPixelsMasked(int ToSurface, int X, int Y, int Width, int Height, const uint8_t* Pixels,
                            const uint8_t* MaskPixels, const TRGBColor* Palette) override;
    void blit(int ToSurface, int X, int Y, int FromSurface, int FromX, int FromY, int Width,
              int Height) override;
    void blitKeyed(int ToSurface, int X, int Y, int FromSurface, int FromX, int FromY, int Width, int Height,
                   int R, int G, int B) override;
    void blitClipped(int ToSurface, int X, int Y, int FromSurface, int FromX, int FromY, int Width,
                     int Height, int ClipX, int ClipY, int ClipWidth, int ClipHeight) override;
    void blitKeyedClipped(int ToSurface, int X, int Y, int FromSurface, int FromX, int FromY, int Width,
                          int Height, int R, int G, int B, int ClipX, int ClipY, int ClipWidth,
                          int ClipHeight) override;
    void stretchBlit(int ToSurface, int X, int Y, int Width, int Height, int FromSurface, int FromX,
                     int FromY, int FromWidth, int FromHeight) override;
    void stretchBlitKeyed(int ToSurface, int X, int Y, int Width, int Height, int FromSurface, int FromX,
                          int FromY, int FromWidth, int FromHeight, int R, int G, int B, int ScratchR,
                          int ScratchG, int ScratchB) override;
    void stretchBlitKeyedClipped(int ToSurface, int X, int Y, int Width, int Height, int FromSurface,
                                 int FromX, int FromY, int FromWidth, int FromHeight, int R, int G, int B,
                                 int ScratchR, int ScratchG, int ScratchB, int ClipX, int ClipY,
                                 int ClipWidth, int ClipHeight) override;
    void drawLightMap(int Surface, int Count, const TRect* Rects, const int* Colours) override;
    void doSetColorKey(int Surface, int R, int G, int B) override;
    void updateWindowRect() override;
    void setVideoMode(int VMode, TDisplayMode* GMode) override;
    void releaseSurfaces() override;
    bool createSurfaces() override;
    bool create(int VMode, TDisplayMode* GMode) override;
    bool restoreSurfaces(int VMode, TDisplayMode* GMode) override;
    void setSmoothing(bool On) override;
    // Widens the current target's dirty area, which decides whether copyBack saves the
    // framebuffer.
    void addDirtyRect(int X, int Y, int Width, int Height) override;
    void present() override;
    bool changeMode(TWindowHandle Window, int VMode, TDisplayMode* GMode, bool Force) override;
    int enumerateDisplayModes(TDisplayMode*& Modes) override;
    void getSurfaceRect(int Surface, TRect* Rect) override;
    bool checkContentLost(int Type) override;
    // Light maps are always drawn with textured quads here, unlike the Direct3D engine, which
    // needs its device object.
    bool supportsLightEffects() override { return true; }
    int getMemoryKind(int Surface) override;
    void init() override;
    void exit() override;
    // Availability is not checked here; CheckOpenGLSupport does the probing.
    bool isAvailable() override { return true; }

    // The used area of a surface as RGBA rows from the top, read back from the
    // driver (what was drawn into the current target is copied back first).
    std::vector<uint8_t> readSurface(int Surface);

private:
    // One surface's texture and its sizes.
    struct TTexture
    {
        // The driver's texture name; 0 means none has been made.
        unsigned Texture = 0;
        // Width and Height are the used area of the surface.
        int Width = 0;
        int Height = 0;
        // TextureWidth and TextureHeight are the powers of two the texture was made with, the
        // divisor for texture coordinates.
        int TextureWidth = 0;
        int TextureHeight = 0;
        // Key colour handed to pixel conversion at upload; doSetColorKey changes it for later
        // uploads only.
        int ColorKey[3] = {1, 1, 1};
    };

    // Fills the record's sizes and makes the texture; false when the driver gives no texture.
    bool createTexture(int Surface, int Width, int Height);
    // Draws the surface's texture into the off-screen framebuffer, replacing what is there.
    void loadTarget(int Surface);
    // Copies what was drawn into the current off-screen target back into its texture.
    void copyBack();
    // Uploads converted RGBA pixels, keeping the framebuffer in step when the surface is the
    // current target.
    void upload(int Surface, int X, int Y, int Width, int Height, const std::vector<uint8_t>& Rgba);
    TTexture& texture(int Surface);

    // Whether the engine owns a live GL context; textures may be made or deleted only while it is
    // true.
    bool hasContext = false;
    // Edges of each surface; screen and primary come from the window's client size.
    TBoundRect Rect[NUMBER_OF_SURFACES_GL];
    TTexture Textures[NUMBER_OF_SURFACES_GL];
    // Content-lost flags by type, read and cleared by checkContentLost.
    bool ContentLost[3] = {false, false, false};
};
