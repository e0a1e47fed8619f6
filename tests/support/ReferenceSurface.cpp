/*
 * Implements the surface interface in plain memory: each surface is a TPlane of RGBA bytes, and
 * every draw writes those bytes directly after clipping to the plane's stored area. Uploads
 * convert source pixels through ConvertUploadPixels with the plane's colour key, and textured
 * copies skip pixels whose alpha is 0, so keying needs no work at blit time. init sizes the screen
 * planes and the cache surfaces; create or changeMode then sets the mode and createSurfaces
 * allocates the off-screen planes. Pixel memory passes through resizePixels, which pools released
 * vectors under one mutex for every instance.
 */
#include "tests/support/ReferenceSurface.h"

#include "foundation/Exception.h"
#include "foundation/Options.h"
#include "foundation/Stopwatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>

namespace
{
// Smallest power of two not below Size: 480 and 352 give 512, 106 gives 128, 550 gives 1024; Size
// 0 or less gives 1.
int PowerOfTwo(int Size)
{
    int Result = 1;
    while (Result < Size)
        Result *= 2;
    return Result;
}
} // namespace

CReferenceSurface::CReferenceSurface(int ScreenWidth, int ScreenHeight)
    : ScreenWidth(ScreenWidth), ScreenHeight(ScreenHeight)
{
    FrameStatistics = new TFrameTimeStatistics();
}

CReferenceSurface::~CReferenceSurface()
{
    // Each plane's memory goes back to the shared pool rather than straight to the allocator.
    for (TPlane& P : Planes)
        resizePixels(P, 0);
}

std::vector<CReferenceSurface::TPixels>& CReferenceSurface::keptPixels()
{
    // Never destroyed: surfaces may still be released while the program ends.
    static auto* Kept = new std::vector<TPixels>();
    return *Kept;
}

// First the plane's current vector is pooled (or dropped), then a kept vector of exactly Size
// bytes is reused or a fresh one is made. For example, releasing a 512x512 plane (1 MiB) while the
// pool holds 63.5 MiB would make 64.5 MiB, so that vector is freed instead.
void CReferenceSurface::resizePixels(TPlane& P, size_t Size)
{
    // The memory of released planes is kept for the next surfaces of the
    // tests: under the sanitizers every large allocation is a fresh mapping
    // whose set-up and page faults cost far more than clearing kept memory.
    constexpr size_t KEPT_LIMIT = 64 << 20;
    // The pool is shared by every surface, so all access to it goes through this lock.
    static std::mutex Lock;
    std::lock_guard<std::mutex> Guard(Lock);
    std::vector<TPixels>& Kept = keptPixels();
    if (!P.Pixels.empty())
    {
        size_t Total = P.Pixels.size();
        for (const TPixels& K : Kept)
            Total += K.size();
        // Total includes the vector being released, so the pool never grows past KEPT_LIMIT.
        if (Total <= KEPT_LIMIT)
            Kept.push_back(std::move(P.Pixels));
        // Leaves the plane empty whether its vector was moved into the pool or not; when it was
        // not moved, this assignment frees it.
        P.Pixels = TPixels();
    }
    if (Size == 0)
        return;
    // Only an exact size is reused, so no kept vector is ever grown or shrunk.
    auto Fit = std::find_if(Kept.begin(), Kept.end(), [Size](const TPixels& K) { return K.size() == Size; });
    if (Fit == Kept.end())
    {
        // Fresh memory is zero from calloc, so it needs no clearing.
        P.Pixels = TPixels(Size);
        return;
    }
    P.Pixels = std::move(*Fit);
    Kept.erase(Fit);
    // Reused memory still holds old pixels, so it is zeroed to look like a fresh plane.
    std::fill(P.Pixels.begin(), P.Pixels.end(), 0);
}

// Range-checked access used by every drawing method.
CReferenceSurface::TPlane& CReferenceSurface::plane(int Surface)
{
    ASSERT1(In(Surface,0,NUMBER_OF_SURFACES-1), Surface);
    return Planes[Surface];
}

const uint8_t* CReferenceSurface::pixels(int Surface) const
{
    ASSERT1(In(Surface,0,NUMBER_OF_SURFACES-1), Surface);
    return Planes[Surface].Pixels.data();
}

int CReferenceSurface::storageWidth(int Surface) const
{
    ASSERT1(In(Surface,0,NUMBER_OF_SURFACES-1), Surface);
    return Planes[Surface].StoreWidth;
}

int CReferenceSurface::storageHeight(int Surface) const
{
    ASSERT1(In(Surface,0,NUMBER_OF_SURFACES-1), Surface);
    return Planes[Surface].StoreHeight;
}

// Rows are read at the storage stride and written at the used width. With StoreWidth 512 and Width
// 480, row y copies 1920 bytes from byte y*2048. Parts of the used area beyond the storage stay
// zero.
std::vector<uint8_t> CReferenceSurface::readSurface(int Surface)
{
    TPlane& P = plane(Surface);
    std::vector<uint8_t> Out(static_cast<size_t>(P.Width) * P.Height * 4);
    for (int y = 0; y < P.Height && y < P.StoreHeight; ++y)
        std::copy_n(P.Pixels.data() + (static_cast<size_t>(y) * P.StoreWidth) * 4,
                    std::min(P.Width, P.StoreWidth) * 4, Out.data() + static_cast<size_t>(y) * P.Width * 4);
    return Out;
}

// Right and Bottom are exclusive. The rectangle is clamped to the storage, so fill(P, -5, -5, 10,
// 10) writes columns and rows 0 to 9.
void CReferenceSurface::fill(TPlane& Target, int Left, int Top, int Right, int Bottom, int R, int G, int B,
                             int A)
{
    Left = std::max(Left, 0);
    Top = std::max(Top, 0);
    Right = std::min(Right, Target.StoreWidth);
    Bottom = std::min(Bottom, Target.StoreHeight);
    // A rectangle that is empty, inverted or wholly outside the storage draws nothing.
    if (Left >= Right || Top >= Bottom)
        return;
    // The first row pixel by pixel, the others as copies of it: whole-surface
    // clears come with every stretched sprite.
    const auto RowStart = [&](int y)
    { return Target.Pixels.data() + (static_cast<size_t>(y) * Target.StoreWidth + Left) * 4; };
    uint8_t* First = RowStart(Top);
    for (int x = 0; x < Right - Left; ++x)
    {
        First[4 * x] = static_cast<uint8_t>(R);
        First[4 * x + 1] = static_cast<uint8_t>(G);
        First[4 * x + 2] = static_cast<uint8_t>(B);
        First[4 * x + 3] = static_cast<uint8_t>(A);
    }
    const size_t RowBytes = static_cast<size_t>(Right - Left) * 4;
    for (int y = Top + 1; y < Bottom; ++y)
        std::memcpy(RowStart(y), First, RowBytes);
}

void CReferenceSurface::clear(int Surface, int R, int G, int B, int A)
{
    TPlane& P = plane(Surface);
    // Covers the padding beyond the used area too, and bypasses fillRect's alpha test, so a clear
    // with alpha 0 still writes.
    fill(P, 0, 0, P.StoreWidth, P.StoreHeight, R, G, B, A);
}

void CReferenceSurface::putPixel(int Surface, int X, int Y, int R, int G, int B)
{
    // An opaque 1x1 fill.
    fillRect(Surface, X, Y, 1, 1, R, G, B, 255);
}

void CReferenceSurface::fillRectClipped(int Surface, int X, int Y, int Width, int Height, int R, int G, int B,
                                        int ClipX, int ClipY, int ClipWidth, int ClipHeight, int A)
{
    // When clipRect returns false nothing is drawn; otherwise To as clipRect leaves it is filled.
    // From is only passed because clipRect takes a pair.
    TBoundRect To{X, Y, X + Width, Y + Height};
    TBoundRect From = To;
    if (!clipRect(ClipX, ClipY, ClipWidth, ClipHeight, &To, &From))
        return;
    fillRect(Surface, To.left, To.top, To.right - To.left, To.bottom - To.top, R, G, B, A);
}

void CReferenceSurface::fillRect(int Surface, int X, int Y, int Width, int Height, int R, int G, int B, int A)
{
    TPlane& P = plane(Surface);
    // Transparent fills are dropped by the alpha test.
    if ((A & 255) == 0)
        return;
    fill(P, X, Y, X + Width, Y + Height, R, G, B, A);
}

void CReferenceSurface::drawHorizontalLine(int Surface, int X, int Y, int Length, int R, int G, int B)
{
    // A Length of zero or less gives an empty rectangle, which fill ignores.
    fillRect(Surface, X, Y, Length, 1, R, G, B, 255);
}

void CReferenceSurface::drawVerticalLine(int Surface, int X, int Y, int Length, int R, int G, int B)
{
    fillRect(Surface, X, Y, 1, Length, R, G, B, 255);
}

// Copies a row-major Width x Height RGBA block to X, Y, clipped only at the right and bottom of
// the storage. Callers must keep X and Y non-negative, as uploadPixels asserts. The source stride
// stays Width even when columns are cut off.
void CReferenceSurface::upload(int Surface, int X, int Y, int Width, int Height,
                               const std::vector<uint8_t>& Rgba)
{
    TPlane& P = plane(Surface);
    for (int y = 0; y < Height; ++y)
    {
        if (Y + y >= P.StoreHeight)
            break;
        for (int x = 0; x < Width && X + x < P.StoreWidth; ++x)
            std::copy_n(Rgba.data() + (static_cast<size_t>(y) * Width + x) * 4, 4,
                        P.Pixels.data() + (static_cast<size_t>(Y + y) * P.StoreWidth + X + x) * 4);
    }
}

// The conversion applies the plane's colour key, so the key must be set before the upload for it
// to take effect.
void CReferenceSurface::uploadPixels(int Surface, int X, int Y, int Width, int Height, const uint8_t* Pixels)
{
    try
    {
        const int x = X, y = Y;
        ASSERT(x>=0 && y>=0 && Width>0 && Height>0);
        TPlane& P = plane(Surface);
        std::vector<uint8_t> Rgba(static_cast<size_t>(Width) * Height * 4);
        ConvertUploadPixels(Width, Height, Pixels, nullptr, nullptr, P.Key, Rgba.data());
        upload(Surface, X, Y, Width, Height, Rgba);
    }
    CATCH_WRAP1(Surface);
}

// Like uploadPixels with the mask and palette also given to the conversion. The screen surface is
// not a valid target.
void CReferenceSurface::uploadPixelsMasked(int ToSurface, int X, int Y, int Width, int Height,
                                           const uint8_t* Pixels, const uint8_t* MaskPixels,
                                           const TRGBColor* Palette)
{
    try
    {
        ASSERT(ToSurface!=SCREEN_SURFACE);
        const int x = X, y = Y;
        ASSERT(x>=0 && y>=0 && Width>0 && Height>0);
        TPlane& P = plane(ToSurface);
        std::vector<uint8_t> Rgba(static_cast<size_t>(Width) * Height * 4);
        ConvertUploadPixels(Width, Height, Pixels, MaskPixels, Palette, P.Key, Rgba.data());
        upload(ToSurface, X, Y, Width, Height, Rgba);
    }
    CATCH_WRAP1(ToSurface);
}

// DX and DY map target to source coordinates. Only From's left and top are used, against To's full
// extent. Left is raised so that the source column Left+DX is not negative: with To.left 10 and
// From.left -4, DX is -14, Left becomes 14, and that column reads source column 0.
void CReferenceSurface::copyOpaque(int ToSurface, const TBoundRect& To, int FromSurface,
                                   const TBoundRect& From)
{
    TPlane& Target = plane(ToSurface);
    const TPlane& Source = plane(FromSurface);
    // The part of the rectangle that lies inside both planes.
    const int DX = From.left - To.left;
    const int DY = From.top - To.top;
    const int Left = std::max({To.left, 0, -DX});
    const int Right = std::min({To.right, Target.StoreWidth, Source.StoreWidth - DX});
    const int Top = std::max({To.top, 0, -DY});
    const int Bottom = std::min({To.bottom, Target.StoreHeight, Source.StoreHeight - DY});
    if (Left >= Right || Top >= Bottom)
        return;
    const size_t RowBytes = static_cast<size_t>(Right - Left) * 4;
    // The source may be the target: read its rows from a copy.
    std::vector<uint8_t> Copy;
    // A copy within one surface could read rows it has already written; the snapshot gives the
    // result as if everything were read before any write.
    if (ToSurface == FromSurface)
    {
        Copy.resize(RowBytes * static_cast<size_t>(Bottom - Top));
        for (int y = Top; y < Bottom; ++y)
            std::memcpy(Copy.data() + RowBytes * static_cast<size_t>(y - Top),
                        Source.Pixels.data() + (static_cast<size_t>(y + DY) * Source.StoreWidth + Left + DX) * 4,
                        RowBytes);
    }
    // Only pixels with nonzero alpha are copied. Keyed pixels were stored with alpha 0 at upload,
    // so this is the colour-key test.
    for (int y = Top; y < Bottom; ++y)
    {
        const uint8_t* S =
            Copy.empty() ? Source.Pixels.data() + (static_cast<size_t>(y + DY) * Source.StoreWidth + Left + DX) * 4
                         : Copy.data() + RowBytes * static_cast<size_t>(y - Top);
        uint8_t* T = Target.Pixels.data() + (static_cast<size_t>(y) * Target.StoreWidth + Left) * 4;
        for (int x = Left; x < Right; ++x, S += 4, T += 4)
            if (S[3] != 0)
                std::memcpy(T, S, 4);
    }
}

// Clips against the target's used area from getSurfaceRect, not its padded storage.
void CReferenceSurface::blit(int ToSurface, int X, int Y, int FromSurface, int FromX, int FromY, int Width,
                             int Height)
{
    TRect FromRect{FromX, FromY, Width, Height};
    ASSERT2(FromRect.width>0 && FromRect.height>0, FromRect.width, FromRect.height);
    TRect Bounds;
    getSurfaceRect(ToSurface, &Bounds);
    blitClipped(ToSurface, X, Y, FromSurface, FromX, FromY, Width, Height, Bounds.x, Bounds.y, Bounds.width,
                Bounds.height);
}

// The key arguments are ignored: keying was done at upload, and copyOpaque's alpha test completes
// it.
void CReferenceSurface::blitKeyed(int ToSurface, int X, int Y, int FromSurface, int FromX, int FromY,
                                  int Width, int Height, int, int, int)
{
    blit(ToSurface, X, Y, FromSurface, FromX, FromY, Width, Height);
}

void CReferenceSurface::blitClipped(int ToSurface, int X, int Y, int FromSurface, int FromX, int FromY,
                                    int Width, int Height, int ClipX, int ClipY, int ClipWidth,
                                    int ClipHeight)
{
    // The screen is never a source.
    ASSERT(FromSurface != SCREEN_SURFACE);
    TBoundRect To{X, Y, X + Width, Y + Height};
    TBoundRect From{FromX, FromY, FromX + Width, FromY + Height};
    if (!clipRect(ClipX, ClipY, ClipWidth, ClipHeight, &To, &From))
        return;
    copyOpaque(ToSurface, To, FromSurface, From);
}

void CReferenceSurface::blitKeyedClipped(int ToSurface, int X, int Y, int FromSurface, int FromX, int FromY,
                                         int Width, int Height, int, int, int, int ClipX, int ClipY,
                                         int ClipWidth, int ClipHeight)
{
    // The key arguments are ignored for the same reason as in blitKeyed.
    blitClipped(ToSurface, X, Y, FromSurface, FromX, FromY, Width, Height, ClipX, ClipY, ClipWidth,
                ClipHeight);
}

void CReferenceSurface::sample(const TPlane& Source, double S, double T, bool Linear, double Out[4]) const
{
    double U = S * Source.StoreWidth;
    double V = T * Source.StoreHeight;
    auto Texel = [&Source](int x, int y, int c)
    {
        x = std::clamp(x, 0, Source.StoreWidth - 1);
        y = std::clamp(y, 0, Source.StoreHeight - 1);
        return static_cast<double>(Source.Pixels[(static_cast<size_t>(y) * Source.StoreWidth + x) * 4 + c]);
    };
    if (!Linear)
    {
        int x = static_cast<int>(std::floor(U));
        int y = static_cast<int>(std::floor(V));
        for (int c = 0; c < 4; ++c)
            Out[c] = Texel(x, y, c);
        return;
    }
    U -= 0.5;
    V -= 0.5;
    int x0 = static_cast<int>(std::floor(U));
    int y0 = static_cast<int>(std::floor(V));
    double a = U - x0;
    double b = V - y0;
    for (int c = 0; c < 4; ++c)
        Out[c] = (1 - a) * (1 - b) * Texel(x0, y0, c) + a * (1 - b) * Texel(x0 + 1, y0, c) +
                 (1 - a) * b * Texel(x0, y0 + 1, c) + a * b * Texel(x0 + 1, y0 + 1, c);
}

// Each target pixel centre is mapped into the source rectangle. Stretching 100 source columns over
// 200 target columns, target column X samples source U = FromX + 0.25. Coordinates are normalised
// by the storage size, not the used size.
void CReferenceSurface::stretchBlit(int ToSurface, int X, int Y, int Width, int Height, int FromSurface,
                                    int FromX, int FromY, int FromWidth, int FromHeight)
{
    TPlane& Target = plane(ToSurface);
    TPlane& SourcePlane = plane(FromSurface);
    if (Width <= 0 || Height <= 0)
        return;
    // A copy only where the blit reads the surface it writes.
    std::optional<TPlane> Copy;
    // The whole plane is copied, so reads see the source as it was before the blit.
    if (FromSurface == ToSurface)
        Copy = SourcePlane;
    const TPlane& Source = Copy ? *Copy : SourcePlane;
    // The filter follows Antialiasing.
    bool Linear = Antialiasing;
    double S0 = static_cast<double>(FromX) / Source.StoreWidth;
    double S1 = static_cast<double>(FromX + FromWidth) / Source.StoreWidth;
    double T0 = static_cast<double>(FromY) / Source.StoreHeight;
    double T1 = static_cast<double>(FromY + FromHeight) / Source.StoreHeight;
    for (int y = std::max(Y, 0); y < std::min(Y + Height, Target.StoreHeight); ++y)
    {
        double T = T0 + (y + 0.5 - Y) / Height * (T1 - T0);
        for (int x = std::max(X, 0); x < std::min(X + Width, Target.StoreWidth); ++x)
        {
            double S = S0 + (x + 0.5 - X) / Width * (S1 - S0);
            double Texel[4];
            sample(Source, S, T, Linear, Texel);
            uint8_t Out[4];
            for (int c = 0; c < 4; ++c)
                Out[c] = static_cast<uint8_t>(std::clamp(std::lround(Texel[c]), 0L, 255L));
            // There is no blending: any alpha that rounds above 0 replaces the target pixel
            // outright, including partly transparent edge texels from linear filtering.
            if (Out[3] == 0)
                continue;
            std::copy_n(Out, 4, Target.Pixels.data() + (static_cast<size_t>(y) * Target.StoreWidth + x) * 4);
        }
    }
}

void CReferenceSurface::stretchBlitKeyed(int ToSurface, int X, int Y, int Width, int Height, int FromSurface,
                                         int FromX, int FromY, int FromWidth, int FromHeight, int R, int G,
                                         int B, int, int, int)
{
    // At equal sizes the unfiltered keyed blit is used; otherwise the stretch filters. The key and
    // scratch arguments are ignored either way.
    if (Width == FromWidth && Height == FromHeight)
    {
        blitKeyed(ToSurface, X, Y, FromSurface, FromX, FromY, Width, Height, R, G, B);
        return;
    }
    stretchBlit(ToSurface, X, Y, Width, Height, FromSurface, FromX, FromY, FromWidth, FromHeight);
}

void CReferenceSurface::stretchBlitKeyedClipped(int ToSurface, int X, int Y, int Width, int Height,
                                                int FromSurface, int FromX, int FromY, int FromWidth,
                                                int FromHeight, int R, int G, int B, int ScratchR,
                                                int ScratchG, int ScratchB, int ClipX, int ClipY,
                                                int ClipWidth, int ClipHeight)
{
    // Everything, the clip included, goes to the inherited stretchThroughScratch.
    stretchThroughScratch(ToSurface, X, Y, Width, Height, FromSurface, FromX, FromY, FromWidth, FromHeight, R,
                          G, B, ScratchR, ScratchG, ScratchB, ClipX, ClipY, ClipWidth, ClipHeight);
}

// Colours holds 12 ints per rectangle: the RGB of the top-left, top-right, bottom-left and
// bottom-right corners. Each pixel's RGB is scaled by the interpolated value over 255, so 200
// under a value of 128 becomes 100. Alpha is left as it is.
void CReferenceSurface::drawLightMap(int Surface, int Count, const TRect* Rects, const int* Colours)
{
    TPlane& P = plane(Surface);
    for (int i = 0; i < Count; ++i)
    {
        const TRect& Q = Rects[i];
        const int* C = Colours + 12 * i;
        if (Q.width <= 0 || Q.height <= 0)
            continue;
        // The quad is shaded as two triangles split along one of its diagonals;
        // on the diagonal both give the same colour.
        const bool Falling = QuadSplit == TQuadSplit::TOP_LEFT_TO_BOTTOM_RIGHT;
        for (int y = std::max(Q.y, 0); y < std::min(Q.y + Q.height, P.StoreHeight); ++y)
        {
            double v = (y + 0.5 - Q.y) / Q.height;
            for (int x = std::max(Q.x, 0); x < std::min(Q.x + Q.width, P.StoreWidth); ++x)
            {
                double u = (x + 0.5 - Q.x) / Q.width;
                uint8_t* D = P.Pixels.data() + (static_cast<size_t>(y) * P.StoreWidth + x) * 4;
                for (int c = 0; c < 3; ++c)
                {
                    double TL = C[c], TR = C[3 + c], BL = C[6 + c], BR = C[9 + c];
                    double Value;
                    // Falling: below the diagonal (v > u) the triangle is TL, BL, BR, and above it
                    // TL, TR, BR. Otherwise u + v < 1 gives TL, TR, BL, and the rest gives BR, BL,
                    // TR.
                    if (Falling)
                        Value =
                            v > u ? TL + u * (BR - BL) + v * (BL - TL) : TL + u * (TR - TL) + v * (BR - TR);
                    else
                        Value = u + v < 1.0 ? TL + u * (TR - TL) + v * (BL - TL)
                                            : BR + (1.0 - u) * (BL - BR) + (1.0 - v) * (TR - BR);
                    D[c] = static_cast<uint8_t>(std::clamp(std::lround(D[c] * Value / 255.0), 0L, 255L));
                }
            }
        }
    }
}

// Only later uploads use the key; pixels already stored are not changed.
void CReferenceSurface::doSetColorKey(int Surface, int R, int G, int B)
{
    TPlane& P = plane(Surface);
    P.Key[0] = R;
    P.Key[1] = G;
    P.Key[2] = B;
}

// The primary and screen planes are stored at exactly the screen size, with no power-of-two
// padding. They are reallocated, and so cleared, only when that size changes.
void CReferenceSurface::updateWindowRect()
{
    int Width = ScreenWidth, Height = ScreenHeight;
    WindowRect = TBoundRect{0, 0, Width, Height};
    for (int S : {PRIMARY_SURFACE, SCREEN_SURFACE})
    {
        TPlane& P = Planes[S];
        if (P.Width != Width || P.Height != Height)
        {
            P.Width = P.StoreWidth = Width;
            P.Height = P.StoreHeight = Height;
            resizePixels(P, static_cast<size_t>(Width) * Height * 4);
        }
    }
}

void CReferenceSurface::setVideoMode(int VMode, TDisplayMode* GMode)
{
    // In windowed mode the last fullscreen values stay as they were.
    ASSERT(VMode==WINDOWED_MODE || VMode==FULLSCREEN_MODE);
    ASSERT(VMode==WINDOWED_MODE || GMode!=NULL);
    if (VMode == FULLSCREEN_MODE)
    {
        FullscreenWidth = GMode->Width;
        FullscreenHeight = GMode->Height;
        FullscreenBitsPerPixel = GMode->BitsPerPixel;
    }
    ViewMode = VMode;
}

// Surfaces numbered from TEMP_SURFACE up are released; the lower ones keep their memory. ViewMode
// 0 makes present a no-op until a mode is set again.
void CReferenceSurface::releaseSurfaces()
{
    for (int S = TEMP_SURFACE; S < NUMBER_OF_SURFACES; ++S)
        resizePixels(Planes[S], 0);
    CacheSurfaceCount = 0;
    ViewMode = 0;
}

// The off-screen planes get fixed used sizes stored at powers of two; the stretch surface's
// 550x440 is stored as 1024x512, which is 2 MiB. Sprite cache planes use the cache size that init
// sets. All three content-lost flags are raised so the client redraws. The method always returns
// true.
bool CReferenceSurface::createSurfaces()
{
    struct TSize
    {
        int Surface, Width, Height;
    };
    const TSize Sizes[] = {{TEMP_SURFACE, 480, 352},
                           {STRETCH_SURFACE, 550, 440},
                           {CACHE_SURFACE, 512, 384},
                           {AUTOMAP_SURFACE, 106, 106}};
    for (const TSize& Size : Sizes)
    {
        TPlane& P = Planes[Size.Surface];
        P.Width = Size.Width;
        P.Height = Size.Height;
        P.StoreWidth = PowerOfTwo(Size.Width);
        P.StoreHeight = PowerOfTwo(Size.Height);
        // resizePixels releases any memory the plane already has before allocating, so a repeated
        // call does not leak.
        resizePixels(P, static_cast<size_t>(P.StoreWidth) * P.StoreHeight * 4);
    }
    CacheSurfaceCount = 0;
    for (int i = 0; i < NUMBER_OF_CACHE_SURFACES; ++i)
    {
        TPlane& P = Planes[SPRITE_SURFACE + i];
        P.Width = P.StoreWidth = CacheSurfaceWidth;
        P.Height = P.StoreHeight = CacheSurfaceHeight;
        resizePixels(P, static_cast<size_t>(P.StoreWidth) * P.StoreHeight * 4);
        ++CacheSurfaceCount;
    }
    SurfacesLost = false;
    ContentLost[0] = ContentLost[1] = ContentLost[2] = true;
    return true;
}

bool CReferenceSurface::create(int VMode, TDisplayMode* GMode)
{
    setVideoMode(VMode, GMode);
    return createSurfaces();
}

// The mode arguments are ignored; setVideoMode has already recorded them.
bool CReferenceSurface::restoreSurfaces(int, TDisplayMode*)
{
    SurfacesLost = false;
    return createSurfaces();
}

// Only counts, and only while a mode is set; tests read the count through getPresentCount.
void CReferenceSurface::present()
{
    if (ViewMode == 0)
        return;
    ++PresentCount;
}

// Flags are cleared, then the screen planes are refreshed. A pending display change marks content
// type 2 as lost. The same mode with cache surfaces present returns early unless Force is set.
// releaseSurfaces must run before setVideoMode, because it resets ViewMode to 0.
bool CReferenceSurface::changeMode(TWindowHandle Window, int VMode, TDisplayMode* GMode, bool Force)
{
    ContentLost[0] = ContentLost[1] = ContentLost[2] = false;
    updateWindowRect();
    if (DisplayChanged)
    {
        DisplayChanged = false;
        ContentLost[2] = true;
    }
    if (!Force && VMode == ViewMode && CacheSurfaceCount != 0)
        return true;
    hWindow = Window;
    releaseSurfaces();
    setVideoMode(VMode, GMode);
    return restoreSurfaces(VMode, GMode);
}

// Reports exactly one mode, the screen size at 32 bits and 60 Hz. The array is allocated with
// new[].
int CReferenceSurface::enumerateDisplayModes(TDisplayMode*& Modes)
{
    Modes = new TDisplayMode[1];
    Modes[0] = TDisplayMode{ScreenWidth, ScreenHeight, 32, 60};
    return 1;
}

// Gives the used area, not the padded storage.
void CReferenceSurface::getSurfaceRect(int Surface, TRect* Rect)
{
    ASSERT1(In(Surface,0,NUMBER_OF_SURFACES-1), Surface);
    const TPlane& P = Planes[Surface];
    *Rect = TRect{0, 0, P.Width, P.Height};
}

// Each flag is cleared as it is read, so each loss is reported once.
bool CReferenceSurface::checkContentLost(int Type)
{
    ASSERT1(Type>=0 && Type<3, Type);
    bool Lost = ContentLost[Type];
    ContentLost[Type] = false;
    return Lost;
}

int CReferenceSurface::getMemoryKind(int Surface)
{
    ASSERT1(In(Surface,0,NUMBER_OF_SURFACES-1), Surface);
    // A surface with no pixels reports MEMORY_NONE.
    return Planes[Surface].Pixels.empty() ? MEMORY_NONE : MEMORY_SYSTEM;
}

// Must run before create: createSurfaces reads the cache size set here, and updateWindowRect
// allocates the screen planes.
void CReferenceSurface::init()
{
    ViewMode = 0;
    CacheSurfaceWidth = CacheSurfaceHeight = 512;
    updateWindowRect();
    initFrameTiming();
    setFrameRateLimit(ConfineFramerate);
}

void CReferenceSurface::exit()
{
    // The primary and screen planes keep their memory until the destructor.
    releaseSurfaces();
}
