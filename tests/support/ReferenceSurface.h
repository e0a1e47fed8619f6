// A render surface in plain memory with the exact drawing rules of the
// engines that key on upload (RGBA pixels, key-coloured pixels stored as
// transparent black, every textured draw skipping transparent pixels). It is
// the measure every engine is compared with, and a surface for the tests and
// benchmarks that need no display.
#pragma once

#include "render/Surface.h"

#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

class CReferenceSurface : public CSurface
{
public:
    // The diagonal along which a light-map quad is cut into the two triangles
    // whose colours are interpolated: from its top-left to its bottom-right
    // corner (as the OpenGL drivers cut a quad), or from its top-right to its
    // bottom-left corner (a strip of top-left, top-right, bottom-left,
    // bottom-right). Where a quad's corner colours are not bilinear the two
    // shadings differ.
    enum class TQuadSplit
    {
        TOP_LEFT_TO_BOTTOM_RIGHT,
        TOP_RIGHT_TO_BOTTOM_LEFT,
    };

    // ScreenWidth x ScreenHeight is the client area (surfaces 0 and 1).
    CReferenceSurface(int ScreenWidth = 640, int ScreenHeight = 480);
    ~CReferenceSurface() override;

    void setQuadSplit(TQuadSplit Split) { QuadSplit = Split; }
    TQuadSplit getQuadSplit() const { return QuadSplit; }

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
    void setSmoothing(bool On) override { Smoothing = On; }
    void present() override;
    bool changeMode(TWindowHandle Window, int VMode, TDisplayMode* GMode, bool Force) override;
    int enumerateDisplayModes(TDisplayMode*& Modes) override;
    void getSurfaceRect(int Surface, TRect* Rect) override;
    bool checkContentLost(int Type) override;
    bool supportsLightEffects() override { return true; }
    int getMemoryKind(int Surface) override;
    void init() override;
    void exit() override;

    // The stored pixels: RGBA rows of storageWidth pixels. Off-screen surfaces are
    // stored at the engines' texture sizes (powers of two) around their used area.
    const uint8_t* pixels(int Surface) const;
    int storageWidth(int Surface) const;
    int storageHeight(int Surface) const;
    // Copies the used area (getSurfaceRect) as RGBA rows.
    std::vector<uint8_t> readSurface(int Surface);
    int getPresentCount() const { return PresentCount; }

private:
    // Pixel memory that comes zeroed from calloc (fresh pages for a large
    // plane), so a new plane costs nothing until something is drawn on it.
    // Only ever sized by constructing a new vector, never by growing one;
    // made and destroyed only in the optimised ReferenceSurface.cpp (the
    // per-element calls of this allocator are slow unoptimised).
    template <typename T> struct TZeroedAllocator
    {
        using value_type = T;
        TZeroedAllocator() = default;
        template <typename U> TZeroedAllocator(const TZeroedAllocator<U>&) {}
        T* allocate(size_t Count)
        {
            void* Memory = std::calloc(Count, sizeof(T));
            if (Memory == nullptr)
                throw std::bad_alloc();
            return static_cast<T*>(Memory);
        }
        void deallocate(T* Memory, size_t) { std::free(Memory); }
        // Default-initialised elements: calloc has zeroed them.
        template <typename U> void construct(U* Element) { ::new (static_cast<void*>(Element)) U; }
        template <typename U, typename... TArgs> void construct(U* Element, TArgs&&... Args)
        {
            ::new (static_cast<void*>(Element)) U(std::forward<TArgs>(Args)...);
        }
        template <typename U> bool operator==(const TZeroedAllocator<U>&) const { return true; }
    };
    using TPixels = std::vector<uint8_t, TZeroedAllocator<uint8_t>>;

    struct TPlane
    {
        int Width = 0; // used area
        int Height = 0;
        int StoreWidth = 0;
        int StoreHeight = 0;
        int Key[3] = {1, 1, 1};
        TPixels Pixels;
    };

    TPlane& plane(int Surface);
    // Gives P Size zeroed bytes (none for 0), keeping its memory for later planes.
    static void resizePixels(TPlane& P, size_t Size);
    static std::vector<TPixels>& keptPixels();
    void fill(TPlane& Target, int Left, int Top, int Right, int Bottom, int R, int G, int B, int A);
    void copyOpaque(int ToSurface, const TBoundRect& To, int FromSurface, const TBoundRect& From);
    void upload(int Surface, int X, int Y, int Width, int Height, const std::vector<uint8_t>& Rgba);
    // Reads the texel at texture coordinates (S, T) as the filter chooses.
    void sample(const TPlane& Source, double S, double T, bool Linear, double Out[4]) const;

    TPlane Planes[NUMBER_OF_SURFACES];
    int ScreenWidth;
    int ScreenHeight;
    bool Smoothing = true;
    TQuadSplit QuadSplit = TQuadSplit::TOP_LEFT_TO_BOTTOM_RIGHT;
    bool ContentLost[3] = {false, false, false};
    int PresentCount = 0;
};
