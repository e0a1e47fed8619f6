// The Direct3D 9 engine: every surface but the screen is a texture, the
// screen is the device's back buffer, and every copy between surfaces is a
// textured quad collected in one batch. Colour keys act when pixels are
// uploaded: key-coloured pixels become transparent and every quad blends by
// source alpha. A DirectDraw object tells the display's mode, capabilities
// and the list of full-screen modes.
#pragma once

#include "foundation/Exception.h"
#include "render/Surface.h"

#include <cstdint>
#include <vector>

namespace Platform
{
class IDirect3D9;
class IDirect3DDevice9;
class IDirect3DSurface9;
class IDirect3DTexture9;
class IDirect3DVertexBuffer9;
class IDirectDraw4;
} // namespace Platform

constexpr int NUMBER_OF_SURFACES_DX9 = 22;
// Quads of one batch, and vertices of the light-map buffer.
constexpr int MAX_BATCH_QUADS = 1600;
constexpr int MAX_BATCH_VERTICES = 6 * MAX_BATCH_QUADS;

class CSurfaceDX9 : public CSurface
{
public:
    CSurfaceDX9();
    ~CSurfaceDX9() override;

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
    void present() override;
    bool changeMode(TWindowHandle Window, int VMode, TDisplayMode* GMode, bool Force) override;
    int enumerateDisplayModes(TDisplayMode*& Modes) override;
    void getSurfaceRect(int Surface, TRect* Rect) override;
    void setSurfaceRect(int Surface, int X, int Y, int Width, int Height) override;
    bool checkContentLost(int Type) override;
    bool supportsLightEffects() override { return Direct3D != nullptr; }
    int getMemoryKind(int Surface) override;
    void init() override;
    void exit() override;
    bool isAvailable() override;

    // The used area of a surface as RGBA rows from the top (the waiting batch is drawn first).
    std::vector<uint8_t> readSurface(int Surface);
    // The device, for tests that look at what it shows; null while none is made.
    Platform::IDirect3DDevice9* getDevice() const { return Device; }

private:
    void selectRenderTarget(int Surface);
    void selectTexture(int Surface);
    void addTexturedQuad(float X0, float Y0, float X1, float Y1, float ULeft, float URight, float VTop,
                         float VBottom);
    void flushBatch();
    void createTexture(int Width, int Height, bool RenderTarget, Platform::IDirect3DTexture9** Texture,
                       PROGRAM_ERROR Error);
    // Writes converted pixels into a lockable texture at X, Y.
    void writePixels(Platform::IDirect3DTexture9* Texture, int X, int Y, int Width, int Height,
                     const std::vector<uint8_t>& Rgba);
    void drawLightQuads();
    // Fills a rectangle of the target, cut to the surface (nothing outside is touched).
    void colourFill(int Surface, int X, int Y, int Width, int Height, int R, int G, int B, int A);

    TBoundRect Rect[NUMBER_OF_SURFACES_DX9];
    Platform::IDirect3D9* Direct3D = nullptr;
    Platform::IDirect3DDevice9* Device = nullptr;
    Platform::IDirectDraw4* DirectDraw = nullptr;
    Platform::IDirect3DTexture9* Surface9[NUMBER_OF_SURFACES_DX9] = {};
    Platform::IDirect3DSurface9* SurfaceLevel[NUMBER_OF_SURFACES_DX9] = {};
    Platform::IDirect3DSurface9* CurrentTarget = nullptr;
    Platform::IDirect3DVertexBuffer9* LightMapBuffer = nullptr;
    Platform::IDirect3DTexture9* UploadTexture = nullptr;
    bool ContentLost = false;
};

CSurface* CreateSurfaceDX9();
