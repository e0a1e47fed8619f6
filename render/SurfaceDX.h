// The "DirectX5" engine: every surface a DirectDraw-style surface in the
// display's pixel format, fills and blits as DirectDraw blits, colour keys
// applied at blit time, and a Direct3D device on the game view used only to
// multiply the light map onto it. It is the engine the client can always
// fall back to.
#pragma once

#include "render/Surface.h"

#include <vector>

namespace Platform
{
class IDirectDraw4;
class IDirectDrawSurface4;
class IDirect3D3;
class IDirect3DDevice3;
class IDirect3DViewport3;
} // namespace Platform

class CSurfaceDX : public CSurface
{
public:
    CSurfaceDX();
    ~CSurfaceDX() override;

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
    bool isOpaqueUpload(int Surface, const uint8_t* Pixels, int Count, int R, int G, int B) override;
    void attachClipper() override;
    void updateWindowRect() override;
    void setVideoMode(int VMode, TDisplayMode* GMode) override;
    void releaseSurfaces() override;
    bool createSurfaces() override;
    bool create(int VMode, TDisplayMode* GMode) override;
    bool restoreSurfaces(int VMode, TDisplayMode* GMode) override;
    void setSmoothing(bool On) override;
    void present() override;
    bool changeMode(TWindowHandle Window, int VMode, TDisplayMode* GMode, bool Force) override;
    int enumerateDisplayModes(TDisplayMode*& Modes) override;
    void getSurfaceRect(int Surface, TRect* Rect) override;
    bool checkContentLost(int Type) override;
    bool supportsLightEffects() override;
    int getMemoryKind(int Surface) override;
    void init() override;
    void exit() override;
    bool isAvailable() override;

    // One light-map quad in a scene of its own; Corners are the twelve
    // colour values of drawLightMap.
    void drawShadedQuad(int X, int Y, int Width, int Height, const int* Corners);

    // The used area of a surface as RGBA rows (alpha 255), read through a lock;
    // the primary surface gives what the window shows. Empty when it cannot be read.
    std::vector<uint8_t> readSurface(int Surface);
    // Bits per pixel of the surfaces, 0 while none exist.
    int getBitsPerPixel();

private:
    // Creates an off-screen surface, in video memory first unless VideoOnly;
    // records its memory kind. False when it cannot be made.
    bool createSurface(int Number, int Width, int Height, bool VideoOnly, bool RenderTarget);
    void releaseSurface(int Number);
    bool testLightEffects();
    void giveUpDirect3D(bool TempMade);
    void releaseDirect3D();
    uint32_t pixelFromColor(Platform::IDirectDrawSurface4* Target, int R, int G, int B);
    // Blits with the busy retries; false when nothing was drawn.
    bool bltWithRetries(int ToSurface, const TBoundRect& To, int FromSurface, const TBoundRect* From,
                        uint32_t Flags, uint32_t FillColor);
    void blitPart(int ToSurface, int X, int Y, int FromSurface, int FromX, int FromY, int Width, int Height,
                  bool Keyed, int ClipX, int ClipY, int ClipWidth, int ClipHeight);
    void stretchKeyed(int ToSurface, int X, int Y, int Width, int Height, int FromSurface, int FromX,
                      int FromY, int FromWidth, int FromHeight, int R, int G, int B, int ScratchR,
                      int ScratchG, int ScratchB, const int* Clip);
    // Writes pixels through a lock, clipped to the surface; recolours when Palette is given.
    void writePixels(int Surface, int X, int Y, int Width, int Height, const uint8_t* Pixels,
                     const uint8_t* MaskPixels, const TRGBColor* Palette);
    bool isSourceInside(int FromSurface, const TBoundRect& From) const;

    Platform::IDirectDraw4* DirectDraw = nullptr;
    Platform::IDirectDrawSurface4* Surface[NUMBER_OF_SURFACES] = {};
    // The key each surface holds, as R << 16 | G << 8 | B; -1 before one is
    // set. Keyed blits set it again only when it changes.
    int KeyColour[NUMBER_OF_SURFACES] = {};
    TBoundRect Rect[NUMBER_OF_SURFACES];
    Platform::IDirect3D3* Direct3D = nullptr;
    Platform::IDirect3DDevice3* Device = nullptr;
    Platform::IDirect3DViewport3* Viewport = nullptr;
    bool ContentLost = false;
};

CSurface* CreateSurfaceDX();
