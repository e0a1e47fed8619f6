/*
 * Implements DirectDraw-style display, clipper and surface objects and a Direct3D-style device in
 * software. Surface pixels live in anonymous mmap pages (TPixelStore), blits, fills and triangles
 * are drawn on the CPU, and primary surfaces are copied into the SDL window's own framebuffer
 * through ShowInWindow. A display object keeps the list of its surfaces and charges their bytes
 * against video or system budgets; while the display exists, a destroyed surface refunds its
 * charge and unlinks itself. The global LiveObjects list lets exclusive-mode loss mark every
 * surface lost. A process-wide TDirectDrawControls record holds refusals, busy answers and
 * capability values that every method consults.
 */
#include "platform/DirectDraw.h"

#include "platform/Window.h"

#include <SDL2/SDL.h>
#include <sys/mman.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__))
#include <immintrin.h>
// Defined only for x86-64 GCC or Clang builds, which can compile an AVX2 function through the
// target attribute; GatherRow32Fastest still asks the processor before choosing that function.
#define NEMRA_GATHER_AVX2 1
#endif

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>

namespace Platform
{
// Unmaps through reset(0), which leaves Bytes null and Length zero.
TPixelStore::~TPixelStore()
{
    reset(0);
}

// Replaces the store with Size fresh zeroed bytes. The old mapping is always unmapped first, so
// any pointer taken from the store before is invalid afterwards. Size 0 leaves the store empty.
// When mmap fails, std::bad_alloc is thrown with the store already empty, not holding its old
// pages.
void TPixelStore::reset(size_t Size)
{
    // munmap needs the exact length that was mapped, which is why Length is kept beside Bytes.
    if (Bytes != nullptr)
        munmap(Bytes, Length);
    Bytes = nullptr;
    Length = 0;
    if (Size == 0)
        return;
    // Fresh anonymous pages read as zero without being written: filling them
    // here would touch every page of every surface at start-up.
    void* Made = mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (Made == MAP_FAILED)
        throw std::bad_alloc();
    Bytes = static_cast<uint8_t*>(Made);
    Length = Size;
}

namespace
{
// Process-wide controls read by the objects below; DirectDrawControls hands out a reference and
// ResetDirectDrawControls restores the defaults.
TDirectDrawControls DDrawControls;
// Every display object made by DirectDrawCreate, removed again by its destructor;
// LoseDirectDrawSurfaces walks this list.
std::vector<IDirectDraw4*> LiveObjects;

// A busy or still-drawing answer, only while a test asks for them.
bool TakeBusy()
{
    // Each true answer uses up one of BusyAnswers: with 2, the next two calls that ask
    // (checkUsable, Flip, GetBltStatus) report busy and the third goes ahead.
    if (DDrawControls.BusyAnswers <= 0)
        return false;
    --DDrawControls.BusyAnswers;
    return true;
}

// Builds the format assumed for a given depth: 8 bits or fewer is palette-indexed with no masks,
// 15 is 5-5-5, 16 is 5-6-5, and every other depth (24 and 32) gets 8-bit red, green and blue in
// bits 16-23, 8-15 and 0-7.
TDDPixelFormat FormatFor(int Bits)
{
    TDDPixelFormat Format;
    Format.RGBBitCount = Bits;
    if (Bits <= 8)
    {
        Format.Flags = DDPF_PALETTEINDEXED8;
        return Format;
    }
    Format.Flags = DDPF_RGB;
    if (Bits == 15)
    {
        Format.RBitMask = 0x7C00;
        Format.GBitMask = 0x03E0;
        Format.BBitMask = 0x001F;
    }
    else if (Bits == 16)
    {
        Format.RBitMask = 0xF800;
        Format.GBitMask = 0x07E0;
        Format.BBitMask = 0x001F;
    }
    else
    {
        Format.RBitMask = 0xFF0000;
        Format.GBitMask = 0x00FF00;
        Format.BBitMask = 0x0000FF;
    }
    return Format;
}

int BytesOf(const TDDPixelFormat& Format)
{
    // Rounds bits up to whole bytes: 8 gives 1, 15 and 16 give 2, 24 gives 3, 32 gives 4.
    return (Format.RGBBitCount + 7) / 8;
}

bool SameFormat(const TDDPixelFormat& A, const TDDPixelFormat& B)
{
    // Compares the depth and the three colour masks only; Flags are ignored, so two palette
    // formats of one depth (all masks zero) count as the same.
    return A.RGBBitCount == B.RGBBitCount && A.RBitMask == B.RBitMask && A.GBitMask == B.GBitMask &&
           A.BBitMask == B.BBitMask;
}

int Shift(uint32_t Mask)
{
    // Position of the lowest set bit; an empty mask gives 0 instead of the 32 that countr_zero
    // returns for zero.
    return Mask == 0 ? 0 : std::countr_zero(Mask);
}

int Width(uint32_t Mask)
{
    // The channel's width for a contiguous mask: 0xF800 gives 5, 0x07E0 gives 6.
    return std::popcount(Mask);
}

// One channel: its place in a pixel value, and the way back to 8 bits.
struct TChannel
{
    uint32_t Mask = 0;
    int Shift = 0;
    int Width = 0;

    TChannel() = default;
    explicit TChannel(uint32_t M) : Mask(M), Shift(Platform::Shift(M)), Width(Platform::Width(M)) {}

    // Moves the channel's bits to the top of a byte and repeats its high bits below them: a 5-bit
    // 31 gives 248 | (248 >> 5) = 255, and a 5-bit 16 gives 128 | 4 = 132. An 8-bit channel comes
    // back unchanged; a missing channel reads as 0.
    int expand(uint32_t Value) const
    {
        if (Width == 0)
            return 0;
        int V = static_cast<int>((Value & Mask) >> Shift) << (8 - Width);
        return V | (V >> Width);
    }
    // Keeps the top Width bits of an 8-bit value and moves them into place: 255 in the 6-bit green
    // of 5-6-5 gives (255 >> 2) << 5 = 0x07E0.
    uint32_t pack(int V) const { return Width == 0 ? 0 : (static_cast<uint32_t>(V) >> (8 - Width)) << Shift; }
};

// Builds the value little-endian from Bytes bytes, so a 24-bit pixel, which has no native type,
// reads its bytes in B, G, R order as the low, middle and high bytes of the value.
uint32_t ReadPixel(const uint8_t* P, int Bytes)
{
    uint32_t V = 0;
    for (int i = 0; i < Bytes; ++i)
        V |= static_cast<uint32_t>(P[i]) << (8 * i);
    return V;
}

// The inverse of ReadPixel; bits of V above Bytes bytes are dropped.
void WritePixel(uint8_t* P, int Bytes, uint32_t V)
{
    for (int i = 0; i < Bytes; ++i)
        P[i] = static_cast<uint8_t>(V >> (8 * i));
}

Uint32 SDLFormatOf(const TDDPixelFormat& Format)
{
    // Maps the depths FormatFor produces to SDL formats for SDL_ConvertPixels. Palette depths map
    // to UNKNOWN, which makes ShowInWindow and ReadWindow refuse them.
    switch (Format.RGBBitCount)
    {
    case 15:
        return SDL_PIXELFORMAT_RGB555;
    case 16:
        return SDL_PIXELFORMAT_RGB565;
    case 24:
        return SDL_PIXELFORMAT_BGR24; // bytes B, G, R as the value's low byte comes first
    case 32:
        // SDL's 32-bit RGB888 has an unused top byte above 8-bit R, G and B, which matches the
        // masks FormatFor gives 32 bits.
        return SDL_PIXELFORMAT_RGB888;
    default:
        return SDL_PIXELFORMAT_UNKNOWN;
    }
}

// The SDL window's own surface, null when there is none to draw into.
SDL_Surface* WindowPixels(TWindowHost* Host, SDL_Window*& Window)
{
    // Window is passed back because the caller needs it for SDL_UpdateWindowSurface after drawing.
    Window = Host != nullptr ? Host->getSDLWindow() : nullptr;
    if (Window == nullptr)
        return nullptr;
    // The window's own framebuffer, not one drawn through an SDL renderer: a
    // renderer left on the window would keep the other engines (an SDL renderer
    // or an OpenGL context of their own) from taking the window after a switch.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A null surface from SDL reaches callers as having no window to draw into.
    return SDL_GetWindowSurface(Window);
}

// Copies pixels into the SDL window's own surface at (X, Y) and shows them;
// false when there is no window surface to take them.
bool ShowInWindow(TWindowHost* Host, const TDDPixelFormat& Format, const uint8_t* Pixels, int Pitch,
                  int Width, int Height, int X = 0, int Y = 0)
{
    // Formats without an SDL mapping and null pixels skip the window lookup altogether.
    Uint32 From = SDLFormatOf(Format);
    SDL_Window* Window = nullptr;
    SDL_Surface* Target =
        Pixels != nullptr && From != SDL_PIXELFORMAT_UNKNOWN ? WindowPixels(Host, Window) : nullptr;
    // Negative offsets are refused outright; only the right and bottom edges are clipped.
    if (Target == nullptr || X < 0 || Y < 0)
        return false;
    // A 640-wide image at X = 200 on an 800-wide window surface copies min(640, 600) = 600
    // columns.
    int W = std::min(Width, Target->w - X);
    int H = std::min(Height, Target->h - Y);
    // An image that lies wholly beyond the window's right or bottom edge counts as shown, not as a
    // missing window.
    if (W <= 0 || H <= 0)
        return true;
    // Lock only where SDL requires it; a failed lock draws nothing and reports failure.
    if (SDL_MUSTLOCK(Target) && SDL_LockSurface(Target) != 0)
        return false;
    // The target address uses the window surface's own bytes per pixel, since SDL_ConvertPixels
    // writes in the window's format.
    uint8_t* To = static_cast<uint8_t*>(Target->pixels) + static_cast<size_t>(Y) * Target->pitch +
                  static_cast<size_t>(X) * Target->format->BytesPerPixel;
    SDL_ConvertPixels(W, H, From, Pixels, Pitch, Target->format->format, To, Target->pitch);
    if (SDL_MUSTLOCK(Target))
        SDL_UnlockSurface(Target);
    // The whole window surface is updated after every copy, however small the copied area.
    SDL_UpdateWindowSurface(Window);
    return true;
}

// Reads the SDL window's surface back into kept pixels of the same size;
// false when the window has no surface of at least that size.
bool ReadWindow(TWindowHost* Host, const TDDPixelFormat& Format, uint8_t* Pixels, int Pitch, int Width,
                int Height)
{
    // Unlike ShowInWindow there is no offset or clipping: the window surface must cover Width x
    // Height from its top-left corner.
    Uint32 To = SDLFormatOf(Format);
    SDL_Window* Window = nullptr;
    SDL_Surface* Source = To != SDL_PIXELFORMAT_UNKNOWN ? WindowPixels(Host, Window) : nullptr;
    if (Source == nullptr || Source->w < Width || Source->h < Height)
        return false;
    // A zero-sized store has nothing to read and counts as success.
    if (Width <= 0 || Height <= 0)
        return true;
    if (SDL_MUSTLOCK(Source) && SDL_LockSurface(Source) != 0)
        return false;
    // The conversion runs from the window's format into the kept pixels' format and pitch.
    SDL_ConvertPixels(Width, Height, Source->format->format, Source->pixels, Source->pitch, To, Pixels,
                      Pitch);
    if (SDL_MUSTLOCK(Source))
        SDL_UnlockSurface(Source);
    return true;
}

// Shrinks R in place to its overlap with [Left, Right) x [Top, Bottom) and reports whether
// anything is left; R is changed even when the overlap is empty.
bool Intersect(TDDRect& R, int Left, int Top, int Right, int Bottom)
{
    R.left = std::max(R.left, Left);
    R.top = std::max(R.top, Top);
    R.right = std::min(R.right, Right);
    R.bottom = std::min(R.bottom, Bottom);
    return R.left < R.right && R.top < R.bottom;
}

bool Inside(const TDDRect& R, int Width, int Height)
{
    // True only for a non-empty rectangle wholly inside the surface, right and bottom exclusive:
    // {0, 0, 640, 480} is inside a 640 x 480 surface.
    return R.left >= 0 && R.top >= 0 && R.right <= Width && R.bottom <= Height && R.left < R.right &&
           R.top < R.bottom;
}

// Copies one row of N pixels, skipping those whose value is Key. Source and
// target never overlap (a blit within one surface reads from a copy).
template <typename T> void CopyKeyedTail(uint8_t* To, const uint8_t* From, int First, int N, uint32_t Key)
{
    // Starts at First so the vector loops can hand over the pixels they left. The key is cut to
    // T's width, so a 16-bit row compares only the key's low 16 bits.
    T K = static_cast<T>(Key);
    for (int i = First; i < N; ++i)
    {
        T S;
        // memcpy reads and writes each pixel without the row having to be aligned for T.
        std::memcpy(&S, From + i * sizeof(T), sizeof(T));
        if (S != K)
            std::memcpy(To + i * sizeof(T), &S, sizeof(T));
    }
}

void CopyKeyedRow32(uint8_t* To, const uint8_t* From, int N, uint32_t Key)
{
    int i = 0;
#if defined(__SSE2__)
    // Four pixels a step: the target keeps its pixel where the source shows the key.
    const __m128i K = _mm_set1_epi32(static_cast<int>(Key));
    for (; i + 4 <= N; i += 4)
    {
        __m128i S = _mm_loadu_si128(reinterpret_cast<const __m128i*>(From + 4 * i));
        __m128i D = _mm_loadu_si128(reinterpret_cast<const __m128i*>(To + 4 * i));
        // Each 32-bit lane is all ones where the source equals the key, so the and/andnot pair
        // takes D there and S everywhere else.
        __m128i IsKey = _mm_cmpeq_epi32(S, K);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(To + 4 * i),
                         _mm_or_si128(_mm_and_si128(IsKey, D), _mm_andnot_si128(IsKey, S)));
    }
#endif
    CopyKeyedTail<uint32_t>(To, From, i, N, Key);
}

void CopyKeyedRow16(uint8_t* To, const uint8_t* From, int N, uint32_t Key)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i K = _mm_set1_epi16(static_cast<int16_t>(Key));
    // Eight 16-bit pixels a step; with N = 21, two steps cover 16 pixels and the tail copies the
    // last 5.
    for (; i + 8 <= N; i += 8)
    {
        __m128i S = _mm_loadu_si128(reinterpret_cast<const __m128i*>(From + 2 * i));
        __m128i D = _mm_loadu_si128(reinterpret_cast<const __m128i*>(To + 2 * i));
        __m128i IsKey = _mm_cmpeq_epi16(S, K);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(To + 2 * i),
                         _mm_or_si128(_mm_and_si128(IsKey, D), _mm_andnot_si128(IsKey, S)));
    }
#endif
    CopyKeyedTail<uint16_t>(To, From, i, N, Key);
}

// Target pixel i of a stretched 32-bit row is the source word at byte
// Columns[i] of the row.
void GatherRow32(uint32_t* To, const uint8_t* Row, const int* Columns, int N)
{
    // Columns holds byte offsets into the row, already multiplied by the pixel size, not column
    // numbers.
    for (int i = 0; i < N; ++i)
        std::memcpy(To + i, Row + Columns[i], 4);
}

#if defined(NEMRA_GATHER_AVX2)
// The same eight words at a time, where the processor has AVX2.
__attribute__((target("avx2"))) void GatherRow32Avx2(uint32_t* To, const uint8_t* Row, const int* Columns,
                                                     int N)
{
    int i = 0;
    for (; i + 8 <= N; i += 8)
    {
        // The gather with scale 1 treats each entry of Columns as a byte offset from Row, exactly
        // as the scalar version does.
        const __m256i At = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Columns + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(To + i),
                            _mm256_i32gather_epi32(reinterpret_cast<const int*>(Row), At, 1));
    }
    // The last 0 to 7 pixels go through the scalar gather.
    GatherRow32(To + i, Row, Columns + i, N - i);
}
#endif

// The gather this processor runs fastest, chosen at the first use.
using TGatherRow32 = void (*)(uint32_t*, const uint8_t*, const int*, int);
TGatherRow32 GatherRow32Fastest()
{
    // The function-local static runs the choice once, with thread-safe initialisation under C++
    // rules, and every later call returns the stored pointer.
    static const TGatherRow32 Chosen = []() -> TGatherRow32
    {
#if defined(NEMRA_GATHER_AVX2)
        // Fills the processor-feature data that __builtin_cpu_supports reads.
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx2"))
            return GatherRow32Avx2;
#endif
        return GatherRow32;
    }();
    return Chosen;
}

// DrawPrimitive refuses vertices beyond this size. At 1/256 pixel these coordinates stay near
// 2^28, so products of two coordinate differences in drawTriangle stay far inside int64.
constexpr float MAX_VERTEX_COORDINATE = 1.0e6f;

int64_t FloorDiv(int64_t A, int64_t B)
{
    // C++ division truncates toward zero; the quotient is lowered by one when there is a remainder
    // and the signs differ: FloorDiv(-7, 2) is -4, not -3. B must not be zero.
    int64_t Q = A / B;
    if ((A % B != 0) && ((A < 0) != (B < 0)))
        --Q;
    return Q;
}

int64_t CeilDiv(int64_t A, int64_t B)
{
    // ceil(A / B) as -floor(-A / B): CeilDiv(7, 2) = -FloorDiv(-7, 2) = 4.
    return -FloorDiv(-A, B);
}

// std::llround, without the library call for every value that a double holds
// with room to spare (the rasterizer's coordinates and colour planes).
int64_t RoundToInteger(double Value)
{
    if (!(std::fabs(Value) < 4503599627370496.0)) // 2^52, or not a number
        return std::llround(Value);
    int64_t Whole = static_cast<int64_t>(Value); // towards zero; Value - Whole is exact
    double Rest = Value - static_cast<double>(Whole);
    // Halves go away from zero as llround does: 2.5 gives 3 and -2.5 gives -3, while -2.4 has
    // Whole -2 and Rest -0.4 and stays -2.
    if (Rest >= 0.5)
        return Whole + 1;
    if (Rest <= -0.5)
        return Whole - 1;
    return Whole;
}

// round(D * C / 255) for 8-bit D and C: X = D * C + 128, then (X + X / 256) / 256,
// which is X * 257 / 65536 (the form the vector code uses).
uint32_t ScaleChannel(uint32_t D, int32_t Colour256)
{
    // Colour256 is an 8.8 colour that already holds the rounding half, so its top byte is the
    // rounded 8-bit colour. For D = 200 and colour 128.0 passed as 32768 + 128: X = 25728, and
    // (25728 + 100) >> 8 = 100, which is round(200 * 128 / 255).
    uint32_t X = D * static_cast<uint16_t>(Colour256 >> 8) + 128;
    return (X + (X >> 8)) >> 8;
}

#if defined(__SSE2__)
// Four 16-bit lanes in the low half of a register.
__m128i FourLanes(int32_t A, int32_t B, int32_t C, int32_t D)
{
    auto Pair = [](int32_t Low, int32_t High)
    {
        // Two 16-bit values share one 32-bit word; _mm_cvtsi32_si128 zeroes the rest of the
        // register, so lanes 4 to 7 of the result are zero.
        return _mm_cvtsi32_si128(
            static_cast<int>((static_cast<uint32_t>(Low) & 0xFFFF) | (static_cast<uint32_t>(High) << 16)));
    };
    return _mm_unpacklo_epi32(Pair(A, B), Pair(C, D));
}
#endif

// Multiplies N pixels of a span by the colour (R0, G0, B0) + i * (DR, DG, DB)
// at pixel i; the colours are 8.8 fixed point with the rounding half (128)
// added, and stay inside 0 .. 255.5 over the span. Lane arithmetic wraps at 16
// bits, which the colours never reach.
void MultiplySpan32(uint32_t* Q, int N, int32_t R0, int32_t G0, int32_t B0, int32_t DR, int32_t DG,
                    int32_t DB)
{
    int i = 0;
#if defined(__SSE2__)
    // Pixels as B, G, R, X bytes widened to 16-bit lanes, two to a register; the
    // X byte is multiplied by 255 and so kept.
    const __m128i Zero = _mm_setzero_si128();
    const __m128i Half = _mm_set1_epi16(128);
    const __m128i By257 = _mm_set1_epi16(257);
    // Lanes run B, G, R, X, the order of a pixel's bytes in memory; X gets no step.
    const __m128i Step = FourLanes(DB, DG, DR, 0);
    // Twice the step in both halves: High, which holds pixels two and three of a group, starts two
    // pixels after Low.
    const __m128i Step2 = _mm_unpacklo_epi64(_mm_add_epi16(Step, Step), _mm_add_epi16(Step, Step));
    const __m128i Step4 = _mm_add_epi16(Step2, Step2);
    // 65280 + 128 is 255.5 in 8.8, whose top byte is 255: a fourth byte of 255 gives (255 * 255 +
    // 128) * 257 >> 16 = 255.
    const __m128i Start = FourLanes(B0, G0, R0, 65280 + 128);
    // Low holds the colours of pixels i and i + 1, High those of i + 2 and i + 3.
    __m128i Low = _mm_unpacklo_epi64(Start, _mm_add_epi16(Start, Step));
    __m128i High = _mm_add_epi16(Low, Step2);
    auto Scale = [&](__m128i Pixels, __m128i Colour)
    {
        // Pixel times colour is at most 255 * 255 + 128 = 65153, so the low 16 bits from mullo
        // lose nothing, and mulhi_epu16 by 257 gives (X * 257) >> 16, the scalar rounding.
        __m128i X = _mm_add_epi16(_mm_mullo_epi16(Pixels, _mm_srli_epi16(Colour, 8)), Half);
        return _mm_mulhi_epu16(X, By257);
    };
    auto Four = [&](uint32_t* At)
    {
        __m128i P = _mm_loadu_si128(reinterpret_cast<const __m128i*>(At));
        // packus narrows the 16-bit results back to bytes; every result already lies within 0 to
        // 255.
        __m128i Out =
            _mm_packus_epi16(Scale(_mm_unpacklo_epi8(P, Zero), Low), Scale(_mm_unpackhi_epi8(P, Zero), High));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(At), Out);
        // Every call moves both colour registers on by four pixels, ready for the next group.
        Low = _mm_add_epi16(Low, Step4);
        High = _mm_add_epi16(High, Step4);
    };
    // With N = 15: one eight-pixel step, a group of four at i = 8, a pair at 12 using Low, then
    // Low takes High's pixels 14 and 15 and the last pixel, 14, uses its lower half.
    for (; i + 8 <= N; i += 8)
    {
        Four(Q + i);
        Four(Q + i + 4);
    }
    if (i + 4 <= N)
    {
        Four(Q + i);
        i += 4;
    }
    if (i + 2 <= N)
    {
        __m128i P = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(Q + i)), Zero);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(Q + i), _mm_packus_epi16(Scale(P, Low), Zero));
        // Moves the colours on by two pixels, so a single pixel left after the pair finds its
        // colour in Low's lower half.
        Low = High;
        i += 2;
    }
    if (i < N)
    {
        // The last pixel is loaded as one 32-bit word and only its own four bytes are written
        // back.
        __m128i P = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(Q[i])), Zero);
        Q[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(Scale(P, Low), Zero)));
        ++i;
    }
#endif
    // With SSE2 the vector tails have already brought i to N, so this loop runs only in builds
    // without SSE2.
    for (; i < N; ++i)
    {
        uint32_t Value = Q[i];
        // Pixel i's colour is R0 + DR * i, the same line the vector lanes follow.
        uint32_t R = ScaleChannel((Value >> 16) & 255, R0 + DR * i);
        uint32_t G = ScaleChannel((Value >> 8) & 255, G0 + DG * i);
        uint32_t B = ScaleChannel(Value & 255, B0 + DB * i);
        // The top byte is kept as it was.
        Q[i] = (Value & 0xFF000000u) | (R << 16) | (G << 8) | B;
    }
}

// The same on 5-6-5 pixels: each channel widened to 8 bits, multiplied, and cut
// back to its top bits.
void MultiplySpan16(uint16_t* Q, int N, int32_t R0, int32_t G0, int32_t B0, int32_t DR, int32_t DG,
                    int32_t DB)
{
    int i = 0;
#if defined(__SSE2__)
    // Eight pixels a step, one channel of each to a register.
    const __m128i Counts = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
    // Lane k holds V + D * k, the colour of the k-th pixel of an eight-pixel group.
    auto Lanes = [&](int32_t V, int32_t D)
    {
        return _mm_add_epi16(_mm_set1_epi16(static_cast<int16_t>(V)),
                             _mm_mullo_epi16(_mm_set1_epi16(static_cast<int16_t>(D)), Counts));
    };
    const __m128i Half = _mm_set1_epi16(128);
    const __m128i By257 = _mm_set1_epi16(257);
    const __m128i Five = _mm_set1_epi16(31);
    const __m128i Six = _mm_set1_epi16(63);
    __m128i CR = Lanes(R0, DR), CG = Lanes(G0, DG), CB = Lanes(B0, DB);
    // The colour registers move on by eight pixels' steps after every group.
    const __m128i SR = _mm_set1_epi16(static_cast<int16_t>(8 * DR));
    const __m128i SG = _mm_set1_epi16(static_cast<int16_t>(8 * DG));
    const __m128i SB = _mm_set1_epi16(static_cast<int16_t>(8 * DB));
    auto Scale = [&](__m128i Channel, __m128i Colour)
    {
        __m128i X = _mm_add_epi16(_mm_mullo_epi16(Channel, _mm_srli_epi16(Colour, 8)), Half);
        return _mm_mulhi_epu16(X, By257);
    };
    auto Multiply = [&](__m128i P)
    {
        // Red needs no mask: the shift by 11 leaves only its five bits in a 16-bit lane.
        __m128i R5 = _mm_srli_epi16(P, 11);
        __m128i G6 = _mm_and_si128(_mm_srli_epi16(P, 5), Six);
        __m128i B5 = _mm_and_si128(P, Five);
        // Each channel is widened by repeating its high bits, as TChannel::expand does, before the
        // multiply.
        __m128i R = Scale(_mm_or_si128(_mm_slli_epi16(R5, 3), _mm_srli_epi16(R5, 2)), CR);
        __m128i G = Scale(_mm_or_si128(_mm_slli_epi16(G6, 2), _mm_srli_epi16(G6, 4)), CG);
        __m128i B = Scale(_mm_or_si128(_mm_slli_epi16(B5, 3), _mm_srli_epi16(B5, 2)), CB);
        // The results are cut back to their top 5, 6 and 5 bits and packed into 5-6-5.
        return _mm_or_si128(
            _mm_or_si128(_mm_slli_epi16(_mm_srli_epi16(R, 3), 11), _mm_slli_epi16(_mm_srli_epi16(G, 2), 5)),
            _mm_srli_epi16(B, 3));
    };
    for (; i + 8 <= N; i += 8)
    {
        __m128i P = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Q + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Q + i), Multiply(P));
        CR = _mm_add_epi16(CR, SR);
        CG = _mm_add_epi16(CG, SG);
        CB = _mm_add_epi16(CB, SB);
    }
    // The colour registers have not moved since the last group, so their low four lanes belong to
    // these four pixels.
    if (i + 4 <= N)
    {
        __m128i P = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Q + i));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(Q + i), Multiply(P));
        i += 4;
    }
#endif
    // With SSE2 at most three pixels are left for this loop; it uses the absolute index i and
    // needs no register state.
    for (; i < N; ++i)
    {
        uint32_t Value = Q[i];
        uint32_t R5 = Value >> 11, G6 = (Value >> 5) & 63, B5 = Value & 31;
        uint32_t R = ScaleChannel((R5 << 3) | (R5 >> 2), R0 + DR * i);
        uint32_t G = ScaleChannel((G6 << 2) | (G6 >> 4), G0 + DG * i);
        uint32_t B = ScaleChannel((B5 << 3) | (B5 >> 2), B0 + DB * i);
        // Each channel keeps its top bits by truncation, matching the vector code.
        Q[i] = static_cast<uint16_t>(((R >> 3) << 11) | ((G >> 2) << 5) | (B >> 3));
    }
}

// The multiply of the span of N pixels at P, column First of Row, by colour
// planes (value at pixel (0, 0), steps per column and row, in 1/65536 colour
// units; Step8 the column step in 1/256): the span's first pixel rounded, then
// the column step. Unclamped: the planes are known to stay inside 0..255 here.
void MultiplyPlaneSpan(uint8_t* P, bool Direct32, int N, int64_t First, int Row, const int64_t Plane16[3][3],
                       const int32_t Step8[3], bool Unclamped)
{
    int32_t C0[3], DC[3];
    auto AtFirst = [&](int c)
    {
        // The sum is done in uint64_t so any wrap is defined, then read back as a signed value.
        return static_cast<int64_t>(static_cast<uint64_t>(Plane16[c][0]) +
                                    static_cast<uint64_t>(Plane16[c][1]) * static_cast<uint64_t>(First) +
                                    static_cast<uint64_t>(Plane16[c][2]) * static_cast<uint64_t>(Row));
    };
    for (int c = 0; c < 3; ++c)
    {
        // A span whose ends lie inside 0..255 needs no clamping between them;
        // the stepped end may drift from the exact one by the step's rounding.
        int64_t A = (AtFirst(c) + 128) >> 8;
        // The caller has already shown that every value over this span stays in range, so no end
        // checks are made.
        if (Unclamped)
        {
            C0[c] = static_cast<int32_t>(A);
            DC[c] = Step8[c];
            continue;
        }
        // B is the plane's exact value at the last pixel; Stepped is the value that stepping from
        // A by Step8 reaches there.
        int64_t B = (AtFirst(c) + Plane16[c][1] * (N - 1) + 128) >> 8;
        int64_t Stepped = A + static_cast<int64_t>(Step8[c]) * (N - 1);
        // One unsigned compare tests 0 <= Value <= 65280 (255.0 in 8.8); a negative value turns
        // into a huge unsigned one and fails.
        auto InRange = [](int64_t Value) { return static_cast<uint64_t>(Value) <= 65280; };
        if (InRange(A) && InRange(B) && InRange(Stepped))
        {
            C0[c] = static_cast<int32_t>(A);
            DC[c] = Step8[c];
        }
        else
        {
            // Out-of-range ends are clamped and the step runs straight between them, truncating
            // toward zero so the last pixel stays inside the clamped ends: A = -500 and B = 70000
            // over N = 256 give 0, 65280 and a step of 256.
            A = std::clamp<int64_t>(A, 0, 65280);
            B = std::clamp<int64_t>(B, 0, 65280);
            C0[c] = static_cast<int32_t>(A);
            DC[c] = N > 1 ? static_cast<int32_t>((B - A) / (N - 1)) : 0;
        }
    }
    // Adds the rounding half that ScaleChannel and the vector Scale expect in the colour.
    const int32_t R0 = C0[0] + 128, G0 = C0[1] + 128, B0 = C0[2] + 128;
    // Callers take this path only for targets where IsDirect32 or IsDirect16 holds, so a false
    // Direct32 means 5-6-5.
    if (Direct32)
        MultiplySpan32(reinterpret_cast<uint32_t*>(P), N, R0, G0, B0, DC[0], DC[1], DC[2]);
    else
        MultiplySpan16(reinterpret_cast<uint16_t*>(P), N, R0, G0, B0, DC[0], DC[1], DC[2]);
}

// Whether the target's pixels are plain 8-bit B, G, R, X words or 5-6-5 words,
// the two layouts the multiply has a span routine for.
bool IsDirect32(const TDDPixelFormat& Format, int Bytes)
{
    // Only the channels' lowest bits are checked, with four bytes per pixel; the span routine then
    // treats bytes 2, 1 and 0 as red, green and blue and keeps byte 3.
    return Bytes == 4 && Shift(Format.RBitMask) == 16 && Shift(Format.GBitMask) == 8 && Shift(Format.BBitMask) == 0;
}

bool IsDirect16(const TDDPixelFormat& Format, int Bytes)
{
    // Exactly the masks FormatFor gives 16 bits; a 5-5-5 surface does not qualify and takes the
    // general path.
    return Bytes == 2 && Format.RBitMask == 0xF800 && Format.GBitMask == 0x07E0 && Format.BBitMask == 0x001F;
}

// Half away from zero, as RoundToInteger, of Twice / 2.
int64_t RoundHalf(int64_t Twice)
{
    // Twice is 2v, so an odd Twice means v ends in .5: 5 gives 3 and -5 gives -3, as
    // RoundToInteger rounds 2.5 and -2.5.
    if (Twice % 2 == 0)
        return Twice / 2;
    return Twice > 0 ? (Twice + 1) / 2 : (Twice - 1) / 2;
}
} // namespace

TDirectDrawControls& DirectDrawControls()
{
    // Returned by reference so tests can change the fields that the objects read on their next
    // call.
    return DDrawControls;
}

void ResetDirectDrawControls()
{
    DDrawControls = TDirectDrawControls();
}

void TakeExclusiveMode(bool Taken)
{
    // While the flag is set, SetCooperativeLevel refuses the exclusive level and
    // TestCooperativeLevel reports it; taking it also marks every surface of every live display
    // object lost. Clearing it leaves those surfaces lost.
    DDrawControls.ExclusiveModeTaken = Taken;
    if (Taken)
        LoseDirectDrawSurfaces();
}

void LoseDirectDrawSurfaces()
{
    for (IDirectDraw4* Object : LiveObjects)
        Object->loseSurfaces();
}

int64_t DirectDrawSurfaceBytes(int Width, int Height, int BitsPerPixel)
{
    // Each row is rounded up to a multiple of four bytes: a 3-pixel 24-bit row is 9 bytes, padded
    // to 12, so 3 x 2 takes 24 bytes. The 64-bit product keeps large widths from overflowing.
    int64_t Pitch = (static_cast<int64_t>(Width) * ((BitsPerPixel + 7) / 8) + 3) / 4 * 4;
    return Pitch * Height;
}

void DirectDrawPixelToRgb(const TDDPixelFormat& Format, uint32_t Value, uint8_t Rgb[3])
{
    // A palette format has all masks zero, so every channel reads as 0.
    Rgb[0] = static_cast<uint8_t>(TChannel(Format.RBitMask).expand(Value));
    Rgb[1] = static_cast<uint8_t>(TChannel(Format.GBitMask).expand(Value));
    Rgb[2] = static_cast<uint8_t>(TChannel(Format.BBitMask).expand(Value));
}

void DirectDrawRowToRgba(const TDDPixelFormat& Format, const uint8_t* Row, int Width, uint8_t* Rgba)
{
    const TChannel Channels[3] = {TChannel(Format.RBitMask), TChannel(Format.GBitMask),
                                  TChannel(Format.BBitMask)};
    int Bytes = BytesOf(Format);
    // Row is read as Width packed pixels; the alpha byte of every output pixel is 255.
    for (int x = 0; x < Width; ++x, Row += Bytes, Rgba += 4)
    {
        uint32_t Value = ReadPixel(Row, Bytes);
        for (int c = 0; c < 3; ++c)
            Rgba[c] = static_cast<uint8_t>(Channels[c].expand(Value));
        Rgba[3] = 255;
    }
}

// ---- Display object ----

HRESULT DirectDrawCreate(void*, IDirectDraw4** Out, void*, TWindowHost* Display)
{
    // *Out is cleared before the refusal check, so a refused call leaves null behind. The new
    // object is tracked in LiveObjects until its destructor runs.
    if (Out == nullptr)
        return DDERR_INVALIDPARAMS;
    *Out = nullptr;
    if (DDrawControls.RefuseCreate)
        return DDERR_NODIRECTDRAWHW;
    IDirectDraw4* Object = new IDirectDraw4();
    Object->Display = Display;
    LiveObjects.push_back(Object);
    *Out = Object;
    return DD_OK;
}

IDirectDraw4::~IDirectDraw4()
{
    // Surfaces may outlive their display: each is left without an owner, so its own destructor
    // touches nothing of this object, and lost, so checkUsable refuses it.
    for (IDirectDrawSurface4* Surface : Surfaces)
    {
        Surface->Owner = nullptr;
        Surface->Lost = true;
    }
    LiveObjects.erase(std::remove(LiveObjects.begin(), LiveObjects.end(), this), LiveObjects.end());
}

uint32_t IDirectDraw4::Release()
{
    uint32_t Left = --RefCount;
    if (Left == 0)
    {
        // A display that set a mode calls leaveFullscreen on its window before deleting itself.
        if (ModeSet && Window != nullptr)
            Window->leaveFullscreen();
        delete this;
    }
    return Left;
}

HRESULT IDirectDraw4::QueryInterface(IDirectDraw4** Out)
{
    if (Out == nullptr)
        return DDERR_INVALIDPARAMS;
    // The caller receives a second reference to this same object.
    AddRef();
    *Out = this;
    return DD_OK;
}

HRESULT IDirectDraw4::QueryInterface(IDirect3D3** Out)
{
    if (Out == nullptr)
        return DDERR_INVALIDPARAMS;
    *Out = nullptr;
    // Every successful call makes a new IDirect3D3, not a reference to this object.
    if (DDrawControls.NoDirect3D)
        return E_NOINTERFACE;
    *Out = new IDirect3D3();
    return DD_OK;
}

HRESULT IDirectDraw4::GetCaps(TDDCaps* Driver, TDDCaps* Emulation)
{
    if (Driver != nullptr)
    {
        Driver->FXCaps = DDrawControls.FXCaps;
        Driver->VideoMemoryTotal = DDrawControls.VideoMemory;
        // Free video memory is the control's total less what this object's surfaces have charged,
        // never below 0.
        Driver->VideoMemoryFree = std::max<int64_t>(0, DDrawControls.VideoMemory - VideoUsed);
    }
    if (Emulation != nullptr)
    {
        // The emulation stretches everything, in system memory.
        Emulation->FXCaps =
            DDFXCAPS_BLTSHRINKX | DDFXCAPS_BLTSHRINKY | DDFXCAPS_BLTSTRETCHX | DDFXCAPS_BLTSTRETCHY;
        Emulation->VideoMemoryTotal = Emulation->VideoMemoryFree = 0;
    }
    return DD_OK;
}

HRESULT IDirectDraw4::SetCooperativeLevel(TWindowHost* NewWindow, uint32_t Flags)
{
    bool Exclusive = (Flags & DDSCL_EXCLUSIVE) != 0;
    // Only exactly DDSCL_NORMAL or exactly DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN is accepted; any
    // other bits are refused before any state changes.
    if (Flags != DDSCL_NORMAL && Flags != (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN))
        return DDERR_INVALIDPARAMS;
    if (NewWindow == nullptr)
        return DDERR_NOHWND;
    if (DDrawControls.RefuseCooperativeLevel)
        return DDERR_GENERIC;
    if (Exclusive && DDrawControls.ExclusiveModeTaken)
        return DDERR_EXCLUSIVEMODEALREADYSET;
    // Going from exclusive back to exclusive keeps the set mode; only the normal level gives it
    // up.
    if (!Exclusive && ModeSet)
    {
        // Leaving the exclusive level gives the display its own mode back.
        if (Window != nullptr)
            Window->leaveFullscreen();
        ModeSet = false;
    }
    // Window and Level change only after every check has passed.
    Window = NewWindow;
    Level = Flags;
    return DD_OK;
}

HRESULT IDirectDraw4::TestCooperativeLevel()
{
    return DDrawControls.ExclusiveModeTaken ? DDERR_EXCLUSIVEMODEALREADYSET : DD_OK;
}

HRESULT IDirectDraw4::SetDisplayMode(int NewWidth, int NewHeight, int Bits, int RefreshRate, uint32_t)
{
    // Needs the exclusive level from SetCooperativeLevel first. After success, currentFormat gives
    // surfaces made later this mode's size and FormatFor(Bits); the last flags argument is
    // ignored.
    if ((Level & DDSCL_EXCLUSIVE) == 0 || Window == nullptr)
        return DDERR_NOEXCLUSIVEMODE;
    if (NewWidth <= 0 || NewHeight <= 0 ||
        (Bits != 8 && Bits != 15 && Bits != 16 && Bits != 24 && Bits != 32))
        return DDERR_INVALIDMODE;
    // The mode fields change only when the window accepted the mode.
    if (!Window->enterFullscreen(TVideoMode{NewWidth, NewHeight, Bits, RefreshRate}))
        return DDERR_INVALIDMODE;
    ModeSet = true;
    ModeWidth = NewWidth;
    ModeHeight = NewHeight;
    ModeBits = Bits;
    return DD_OK;
}

bool IDirectDraw4::currentFormat(TDDPixelFormat& Format, int& ModeW, int& ModeH)
{
    // A set mode wins; otherwise the desktop mode of display() is used. False when neither gives a
    // size and depth, which callers report as DDERR_GENERIC.
    if (ModeSet)
    {
        Format = FormatFor(ModeBits);
        ModeW = ModeWidth;
        ModeH = ModeHeight;
        return true;
    }
    TWindowHost* Host = display();
    if (Host == nullptr)
        return false;
    TVideoMode Mode = Host->getDesktopMode();
    if (Mode.Width <= 0 || Mode.Height <= 0 || Mode.BitsPerPixel <= 0)
        return false;
    Format = FormatFor(Mode.BitsPerPixel);
    ModeW = Mode.Width;
    ModeH = Mode.Height;
    return true;
}

HRESULT IDirectDraw4::GetDisplayMode(TDDSurfaceDesc* Desc)
{
    if (Desc == nullptr)
        return DDERR_INVALIDPARAMS;
    TDDPixelFormat Format;
    int W = 0, H = 0;
    if (!currentFormat(Format, W, H))
        return DDERR_GENERIC;
    *Desc = TDDSurfaceDesc();
    Desc->Flags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT | DDSD_PITCH;
    Desc->Width = W;
    Desc->Height = H;
    // Pitch is one row's bytes: 640 pixels at 16 bits give 1280.
    Desc->Pitch = static_cast<int>(DirectDrawSurfaceBytes(W, 1, Format.RGBBitCount));
    Desc->PixelFormat = Format;
    return DD_OK;
}

HRESULT IDirectDraw4::EnumDisplayModes(uint32_t, const TDDSurfaceDesc*, void* Context,
                                       HRESULT (*Callback)(TDDSurfaceDesc* Desc, void* Context))
{
    TWindowHost* Host = display();
    // The flags and the template description are ignored; every mode of the host goes to the
    // callback in the host's order.
    if (Host == nullptr || Callback == nullptr)
        return DDERR_INVALIDPARAMS;
    for (const TVideoMode& Mode : Host->getDisplayModes())
    {
        TDDSurfaceDesc Desc;
        Desc.Flags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT | DDSD_PITCH;
        Desc.Width = Mode.Width;
        Desc.Height = Mode.Height;
        Desc.PixelFormat = FormatFor(Mode.BitsPerPixel);
        Desc.Pitch = static_cast<int>(DirectDrawSurfaceBytes(Mode.Width, 1, Mode.BitsPerPixel));
        if (Mode.RefreshRate > 0)
        {
            Desc.Flags |= DDSD_REFRESHRATE;
            Desc.RefreshRate = Mode.RefreshRate;
        }
        // A cancel from the callback ends the walk early; the result is still DD_OK.
        if (Callback(&Desc, Context) == DDENUMRET_CANCEL)
            break;
    }
    return DD_OK;
}

HRESULT IDirectDraw4::charge(IDirectDrawSurface4* Surface, bool Video)
{
    // A 640 x 480 surface at 16 bits is charged 1280 * 480 = 614400 bytes.
    int64_t Bytes = static_cast<int64_t>(Surface->Pitch) * Surface->StoreHeight;
    if (Video)
    {
        // The video budget is always enforced; the system budget only when SystemMemory is zero or
        // more, so a negative value leaves it unlimited. A refusal changes nothing.
        if (VideoUsed + Bytes > DDrawControls.VideoMemory)
            return DDERR_OUTOFVIDEOMEMORY;
        VideoUsed += Bytes;
    }
    else
    {
        if (DDrawControls.SystemMemory >= 0 && SystemUsed + Bytes > DDrawControls.SystemMemory)
            return DDERR_OUTOFMEMORY;
        SystemUsed += Bytes;
    }
    // The surface records what it cost and from which pool, so its destructor refunds the right
    // one.
    Surface->Charged = Bytes;
    Surface->InVideoMemory = Video;
    return DD_OK;
}

HRESULT IDirectDraw4::CreateSurface(const TDDSurfaceDesc* Desc, IDirectDrawSurface4** Out, void*)
{
    // DDSD_CAPS is required; the requested pixel format is never read, as every surface takes the
    // display's current format.
    if (Desc == nullptr || Out == nullptr || (Desc->Flags & DDSD_CAPS) == 0)
        return DDERR_INVALIDPARAMS;
    *Out = nullptr;
    if (Window == nullptr)
        return DDERR_NOHWND;
    TDDPixelFormat Format;
    int DisplayWidth = 0, DisplayHeight = 0;
    if (!currentFormat(Format, DisplayWidth, DisplayHeight))
        return DDERR_GENERIC;

    // Builds a surface that is neither given pixels nor linked into Surfaces; its stored size
    // starts equal to its size.
    auto Make = [&](uint32_t Caps, int W, int H)
    {
        IDirectDrawSurface4* Surface = new IDirectDrawSurface4();
        Surface->Owner = this;
        Surface->Caps = Caps;
        Surface->Width = Surface->StoreWidth = W;
        Surface->Height = Surface->StoreHeight = H;
        Surface->Format = Format;
        Surface->BytesPerPixel = BytesOf(Format);
        Surface->Pitch = static_cast<int>(DirectDrawSurfaceBytes(W, 1, Format.RGBBitCount));
        return Surface;
    };
    // Pixels are mapped only after charge succeeded, so a refused surface never maps pages;
    // linking lets loseSurfaces and this object's destructor reach the surface.
    auto Keep = [this](IDirectDrawSurface4* Surface)
    {
        Surface->Pixels.reset(static_cast<size_t>(Surface->Pitch) * Surface->StoreHeight);
        Surfaces.push_back(Surface);
    };

    uint32_t Caps = Desc->Caps;
    if ((Caps & DDSCAPS_PRIMARYSURFACE) != 0)
    {
        if ((Caps & DDSCAPS_FLIP) != 0)
        {
            if ((Level & DDSCL_EXCLUSIVE) == 0)
                return DDERR_NOEXCLUSIVEMODE;
            // A flipping chain must ask for exactly one back buffer and set DDSCAPS_COMPLEX.
            if ((Desc->Flags & DDSD_BACKBUFFERCOUNT) == 0 || Desc->BackBufferCount != 1 ||
                (Caps & DDSCAPS_COMPLEX) == 0)
                return DDERR_INVALIDPARAMS;
            IDirectDrawSurface4* Front = Make(DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX |
                                                  DDSCAPS_FRONTBUFFER | DDSCAPS_VIDEOMEMORY,
                                              DisplayWidth, DisplayHeight);
            IDirectDrawSurface4* Back =
                Make(DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY, DisplayWidth,
                     DisplayHeight);
            // Charges are all or nothing: when the back buffer does not fit, the front's charge is
            // handed back here, as charge already recorded it.
            HRESULT Result = charge(Front, true);
            if (Result == DD_OK)
            {
                Result = charge(Back, true);
                if (Result != DD_OK)
                    VideoUsed -= Front->Charged;
            }
            if (Result != DD_OK)
            {
                // Owner is cleared before deletion so the destructors neither refund nor unlink
                // surfaces that were never linked; BackBuffer is still null, so nothing else is
                // released.
                Front->Owner = Back->Owner = nullptr;
                delete Front;
                delete Back;
                return Result;
            }
            Keep(Front);
            Keep(Back);
            // The front holds this reference to Back and drops it in its destructor.
            Front->BackBuffer = Back;
            *Out = Front;
            return DD_OK;
        }
        // The windowed primary is the display itself: it costs no budget and
        // keeps only what the window shows.
        IDirectDrawSurface4* Primary =
            Make(DDSCAPS_PRIMARYSURFACE | DDSCAPS_VIDEOMEMORY, DisplayWidth, DisplayHeight);
        // The windowed primary is sized like the display mode for Blt's bounds, while its kept
        // pixels follow the window's client area.
        Primary->WindowedPrimary = true;
        Primary->InVideoMemory = true;
        // A stored size of 0 x 0 with no pixels makes followWindow see a change and size the store
        // to the client area.
        Primary->StoreWidth = Primary->StoreHeight = 0;
        Surfaces.push_back(Primary);
        Primary->followWindow();
        *Out = Primary;
        return DD_OK;
    }

    // An offscreen surface needs both size flags and a positive size.
    if ((Desc->Flags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT) || Desc->Width <= 0 ||
        Desc->Height <= 0)
        return DDERR_INVALIDPARAMS;
    if ((Caps & DDSCAPS_VIDEOMEMORY) != 0 && (Caps & DDSCAPS_SYSTEMMEMORY) != 0)
        return DDERR_INVALIDPARAMS;
    bool Video = (Caps & DDSCAPS_VIDEOMEMORY) != 0;
    // Only the offscreen and 3D-device caps are carried over, plus the memory kind; with neither
    // memory flag the surface is charged to system memory.
    IDirectDrawSurface4* Surface = Make((Caps & (DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE)) |
                                            (Video ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY),
                                        Desc->Width, Desc->Height);
    HRESULT Result = charge(Surface, Video);
    if (Result != DD_OK)
    {
        Surface->Owner = nullptr;
        delete Surface;
        return Result;
    }
    Keep(Surface);
    *Out = Surface;
    return DD_OK;
}

HRESULT IDirectDraw4::CreateClipper(uint32_t, IDirectDrawClipper** Out, void*)
{
    if (Out == nullptr)
        return DDERR_INVALIDPARAMS;
    *Out = nullptr;
    // RefuseClipper makes the call fail with an out-of-memory answer.
    if (DDrawControls.RefuseClipper)
        return DDERR_OUTOFMEMORY;
    *Out = new IDirectDrawClipper();
    return DD_OK;
}

void IDirectDraw4::loseSurfaces()
{
    // Marks every surface of this display object lost.
    for (IDirectDrawSurface4* Surface : Surfaces)
        Surface->Lost = true;
}

// ---- Clipper ----

uint32_t IDirectDrawClipper::Release()
{
    uint32_t Left = --RefCount;
    if (Left == 0)
        delete this;
    return Left;
}

HRESULT IDirectDrawClipper::SetHWnd(uint32_t, TWindowHost* NewWindow)
{
    // Surfaces using this clipper pick up the new window in followWindow, at their next
    // SetClipper, Blt or readVisible.
    if (NewWindow == nullptr)
        return DDERR_NOHWND;
    Window = NewWindow;
    return DD_OK;
}

// ---- Surfaces ----

IDirectDrawSurface4::~IDirectDrawSurface4()
{
    // Drops the references this surface holds on its clipper and back buffer; then, while its
    // display still exists, refunds its charge to the pool it came from and unlinks itself. A
    // windowed primary was never charged and refunds nothing.
    if (Clipper != nullptr)
        Clipper->Release();
    if (BackBuffer != nullptr)
        BackBuffer->Release();
    if (Owner != nullptr)
    {
        if (Charged != 0)
            (InVideoMemory ? Owner->VideoUsed : Owner->SystemUsed) -= Charged;
        auto& List = Owner->Surfaces;
        List.erase(std::remove(List.begin(), List.end(), this), List.end());
    }
}

uint32_t IDirectDrawSurface4::Release()
{
    uint32_t Left = --RefCount;
    if (Left == 0)
        delete this;
    return Left;
}

TWindowHost* IDirectDrawSurface4::shownIn() const
{
    // The clipper's window wins; without one, the window given to SetCooperativeLevel is used.
    return Clipper != nullptr && Clipper->getWindow() != nullptr ? Clipper->getWindow()
           : Owner != nullptr                                    ? Owner->Window
                                                                 : nullptr;
}

void IDirectDrawSurface4::catchUpStore()
{
    // Runs only when a blit drawn straight into the window left the kept pixels stale.
    if (!StoreBehind)
        return;
    // The flag is cleared before reading, so a failed read is not tried again: the kept pixels are
    // zeroed instead.
    StoreBehind = false;
    if (!ReadWindow(shownIn(), Format, Pixels.data(), Pitch, StoreWidth, StoreHeight))
        std::fill(Pixels.begin(), Pixels.end(), 0);
}

void IDirectDrawSurface4::followWindow()
{
    // Only the windowed primary follows the window; every other surface keeps its fixed size.
    if (!WindowedPrimary)
        return;
    TWindowHost* Host = shownIn();
    int W = 0, H = 0, X = 0, Y = 0;
    if (Host != nullptr)
    {
        // With no window, the size and origin stay 0, which leaves an empty store.
        Host->getClientSize(W, H);
        Host->getClientOrigin(X, Y);
    }
    W = std::max(W, 0);
    H = std::max(H, 0);
    // Blt subtracts this origin from target coordinates to find the kept pixel.
    OriginX = X;
    OriginY = Y;
    // A new size discards the kept pixels and any pending read-back; an unchanged size keeps both.
    if (W != StoreWidth || H != StoreHeight)
    {
        StoreWidth = W;
        StoreHeight = H;
        StoreBehind = false;
        // The pitch is worked out for at least one pixel, so a store 0 pixels wide still has a
        // pitch (4 at 16 bits) but maps nothing.
        Pitch = static_cast<int>(DirectDrawSurfaceBytes(std::max(W, 1), 1, Format.RGBBitCount));
        Pixels.reset(static_cast<size_t>(Pitch) * H);
    }
}

void IDirectDrawSurface4::clipToStore(TDDRect& Dest) const
{
    // For surfaces other than the windowed primary the origin is 0 and the stored size is the full
    // size, so this is plain clipping to the surface.
    Intersect(Dest, OriginX, OriginY, OriginX + StoreWidth, OriginY + StoreHeight);
}

void IDirectDrawSurface4::present()
{
    if (Owner == nullptr)
        return;
    // The windowed primary catches up and shows its whole store in the window; a flipping front
    // buffer shows its pixels in the display's window. Back buffers and offscreen surfaces show
    // nothing.
    if (WindowedPrimary)
    {
        catchUpStore();
        ShowInWindow(shownIn(), Format, Pixels.data(), Pitch, StoreWidth, StoreHeight);
    }
    else if ((Caps & DDSCAPS_PRIMARYSURFACE) != 0)
        ShowInWindow(Owner->Window, Format, Pixels.data(), Pitch, StoreWidth, StoreHeight);
}

HRESULT IDirectDrawSurface4::checkUsable()
{
    // The order matters: a lost or locked surface answers before an injected busy answer is used
    // up.
    if (Lost || Owner == nullptr)
        return DDERR_SURFACELOST;
    if (Locked)
        return DDERR_SURFACEBUSY;
    if (TakeBusy())
        return DDERR_SURFACEBUSY;
    return DD_OK;
}

HRESULT IDirectDrawSurface4::Lock(const TDDRect* Rect, TDDSurfaceDesc* Desc, uint32_t, void*)
{
    // Arguments are checked before checkUsable, so a bad call uses up no busy answer.
    if (Desc == nullptr)
        return DDERR_INVALIDPARAMS;
    if (HRESULT Result = checkUsable(); Result != DD_OK)
        return Result;
    // The windowed primary cannot be locked, as its pixels may be older than the window.
    if (WindowedPrimary)
        return DDERR_UNSUPPORTED;
    // The rectangle is measured against Width and Height, not the stored size.
    TDDRect Area{0, 0, Width, Height};
    if (Rect != nullptr)
    {
        if (!Inside(*Rect, Width, Height))
            return DDERR_INVALIDRECT;
        Area = *Rect;
    }
    *Desc = TDDSurfaceDesc();
    Desc->Flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    Desc->Width = Area.right - Area.left;
    Desc->Height = Area.bottom - Area.top;
    Desc->Pitch = Pitch;
    Desc->PixelFormat = Format;
    Desc->Caps = Caps;
    // The pointer is to the rectangle's top-left pixel, and Pitch stays the whole surface's row
    // length.
    Desc->Surface = Pixels.data() + static_cast<size_t>(Area.top) * Pitch +
                    static_cast<size_t>(Area.left) * BytesPerPixel;
    // While locked, checkUsable refuses Blt, DrawPrimitive and another Lock until Unlock.
    Locked = true;
    return DD_OK;
}

HRESULT IDirectDrawSurface4::Unlock(const TDDRect*)
{
    // The rectangle is ignored; one Unlock ends the single lock.
    if (!Locked)
        return DDERR_NOTLOCKED;
    Locked = false;
    return DD_OK;
}

HRESULT IDirectDrawSurface4::GetPixelFormat(TDDPixelFormat* Out)
{
    if (Out == nullptr)
        return DDERR_INVALIDPARAMS;
    *Out = Format;
    return DD_OK;
}

HRESULT IDirectDrawSurface4::GetSurfaceDesc(TDDSurfaceDesc* Desc)
{
    if (Desc == nullptr)
        return DDERR_INVALIDPARAMS;
    *Desc = TDDSurfaceDesc();
    // Unlike Lock, no pixel pointer is given.
    Desc->Flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    Desc->Width = Width;
    Desc->Height = Height;
    Desc->Pitch = Pitch;
    Desc->PixelFormat = Format;
    Desc->Caps = Caps;
    return DD_OK;
}

HRESULT IDirectDrawSurface4::IsLost()
{
    return Lost || Owner == nullptr ? DDERR_SURFACELOST : DD_OK;
}

HRESULT IDirectDrawSurface4::SetClipper(IDirectDrawClipper* NewClipper)
{
    // The new clipper is referenced before the old one is released, so setting the same clipper
    // again never drops its count to zero in between.
    if (NewClipper != nullptr)
        NewClipper->AddRef();
    if (Clipper != nullptr)
        Clipper->Release();
    Clipper = NewClipper;
    // The clipper may name another window, so the windowed primary takes that window's size and
    // origin.
    followWindow();
    return DD_OK;
}

HRESULT IDirectDrawSurface4::SetColorKey(uint32_t Flags, const TDDColorKey* NewKey)
{
    // Only source keys are kept. A null key clears HasKey but leaves the old values in Key.
    if ((Flags & DDCKEY_SRCBLT) == 0)
        return DDERR_UNSUPPORTED;
    if (Lost)
        return DDERR_SURFACELOST;
    HasKey = NewKey != nullptr;
    if (NewKey != nullptr)
        Key = *NewKey;
    return DD_OK;
}

HRESULT IDirectDrawSurface4::GetAttachedSurface(uint32_t WantedCaps, IDirectDrawSurface4** Out)
{
    if (Out == nullptr)
        return DDERR_INVALIDPARAMS;
    *Out = nullptr;
    // Only the back buffer can be found; the caller receives a new reference to it.
    if ((WantedCaps & DDSCAPS_BACKBUFFER) == 0 || BackBuffer == nullptr)
        return DDERR_NOTFOUND;
    BackBuffer->AddRef();
    *Out = BackBuffer;
    return DD_OK;
}

HRESULT IDirectDrawSurface4::Blt(const TDDRect* DestRect, IDirectDrawSurface4* Source,
                                 const TDDRect* SourceRect, uint32_t Flags, const TDDBltFX* FX)
{
    if (HRESULT Result = checkUsable(); Result != DD_OK)
        return Result;
    // The window may have been resized or moved since the last call.
    followWindow();
    // A clipped windowed primary takes any target rectangle and cuts it to the window below; every
    // other target must fit its Width x Height.
    bool Clipped = WindowedPrimary && Clipper != nullptr;
    TDDRect Dest = DestRect != nullptr ? *DestRect : TDDRect{0, 0, Width, Height};
    if (Dest.left >= Dest.right || Dest.top >= Dest.bottom)
        return DDERR_INVALIDRECT;
    if (!Clipped && !Inside(Dest, Width, Height))
        return DDERR_INVALIDRECT;

    if ((Flags & DDBLT_COLORFILL) != 0)
    {
        // FillColor is written as a raw pixel value in the surface's format.
        if (FX == nullptr)
            return DDERR_INVALIDPARAMS;
        // The store is caught up first because the fill may cover only part of it and present
        // shows all of it.
        catchUpStore();
        TDDRect Area = Dest;
        clipToStore(Area);
        // One row is filled pixel by pixel; the others are copies of it (the
        // title screen fills the whole window every frame).
        const size_t RowBytes = static_cast<size_t>(std::max(Area.right - Area.left, 0)) * BytesPerPixel;
        const uint8_t* First = nullptr;
        for (int y = Area.top; y < Area.bottom; ++y)
        {
            uint8_t* Row = Pixels.data() + static_cast<size_t>(y - OriginY) * Pitch +
                           static_cast<size_t>(Area.left - OriginX) * BytesPerPixel;
            if (First != nullptr)
            {
                std::memcpy(Row, First, RowBytes);
                continue;
            }
            for (int x = Area.left; x < Area.right; ++x, Row += BytesPerPixel)
                WritePixel(Row, BytesPerPixel, FX->FillColor);
            // Row has moved past the filled pixels, so stepping back RowBytes finds the start of
            // the first row.
            First = Row - RowBytes;
        }
        // Nothing is shown when clipping left no pixels.
        if (Area.left < Area.right && Area.top < Area.bottom)
            present();
        return DD_OK;
    }

    if (Source == nullptr)
        return DDERR_INVALIDPARAMS;
    // A blit from itself skips the second check, so one Blt uses up at most one busy answer.
    if (Source != this)
    {
        if (HRESULT Result = Source->checkUsable(); Result != DD_OK)
            return Result;
    }
    // A windowed primary cannot be a source, since its pixels may be older than the window.
    if (Source->WindowedPrimary)
        return DDERR_UNSUPPORTED;
    TDDRect From = SourceRect != nullptr ? *SourceRect : TDDRect{0, 0, Source->Width, Source->Height};
    if (!Inside(From, Source->Width, Source->Height))
        return DDERR_INVALIDRECT;
    // No conversion between formats is done.
    if (!SameFormat(Format, Source->Format))
        return DDERR_INVALIDPIXELFORMAT;
    bool Keyed = (Flags & DDBLT_KEYSRC) != 0;
    if (Keyed && !Source->HasKey)
        return DDERR_NOCOLORKEY;

    // Area is the clipped target; Dest stays whole, so the mapping onto the source below uses the
    // full requested rectangle.
    TDDRect Area = Dest;
    clipToStore(Area);
    // A target wholly outside the store draws nothing and still succeeds.
    if (Area.left >= Area.right || Area.top >= Area.bottom)
        return DD_OK;

    int DestW = Dest.right - Dest.left, DestH = Dest.bottom - Dest.top;
    int FromW = From.right - From.left, FromH = From.bottom - From.top;
    int Bytes = BytesPerPixel;
    // Every frame is copied into the window: the copy goes straight into the
    // window's pixels, and the kept ones catch up only when something needs them.
    if (WindowedPrimary && !Keyed && DestW == FromW && DestH == FromH &&
        ShowInWindow(shownIn(), Format,
                     Source->Pixels.data() +
                         static_cast<size_t>(From.top + Area.top - Dest.top) * Source->Pitch +
                         static_cast<size_t>(From.left + Area.left - Dest.left) * Bytes,
                     Source->Pitch, Area.right - Area.left, Area.bottom - Area.top, Area.left - OriginX,
                     Area.top - OriginY))
    {
        // The kept pixels are now older than the window; catchUpStore reads them back before a
        // later fill, keyed or stretched blit, or readVisible needs them. If ShowInWindow failed,
        // the blit falls through to the path below.
        StoreBehind = true;
        return DD_OK;
    }
    catchUpStore();
    // A blit within one surface reads from a copy of the source area.
    std::vector<uint8_t> Copy;
    const uint8_t* SourceBase = Source->Pixels.data();
    int SourcePitch = Source->Pitch;
    int SourceLeft = 0, SourceTop = 0;
    // SourceLeft and SourceTop rebase coordinates so that SourceRow and the column offsets address
    // the copy as they would the surface.
    if (Source == this)
    {
        Copy.resize(static_cast<size_t>(FromW) * Bytes * FromH);
        for (int y = 0; y < FromH; ++y)
            std::memcpy(Copy.data() + static_cast<size_t>(y) * FromW * Bytes,
                        Pixels.data() + static_cast<size_t>(From.top + y) * Pitch +
                            static_cast<size_t>(From.left) * Bytes,
                        static_cast<size_t>(FromW) * Bytes);
        SourceBase = Copy.data();
        SourcePitch = FromW * Bytes;
        SourceLeft = From.left;
        SourceTop = From.top;
    }
    auto SourceRow = [&](int SourceY)
    { return SourceBase + static_cast<size_t>(SourceY - SourceTop) * SourcePitch; };
    // The key is a range: source values from Low to High, both included, are skipped.
    uint32_t Low = Source->Key.ColorSpaceLowValue, High = Source->Key.ColorSpaceHighValue;
    int N = Area.right - Area.left;

    if (DestW == FromW && DestH == FromH)
    {
        // The source start moves by what clipping cut off the target's left edge: Dest.left = -10
        // clipped to 0 with From.left = 5 starts at source column 15.
        int SourceX = From.left + (Area.left - Dest.left) - SourceLeft;
        const uint8_t* S = SourceRow(From.top + (Area.top - Dest.top)) + static_cast<size_t>(SourceX) * Bytes;
        uint8_t* D = Pixels.data() + static_cast<size_t>(Area.top - OriginY) * Pitch +
                     static_cast<size_t>(Area.left - OriginX) * Bytes;
        auto EachRow = [&](auto CopyRow)
        {
            for (int y = Area.top; y < Area.bottom; ++y, S += SourcePitch, D += Pitch)
                CopyRow(D, S);
        };
        // Unkeyed rows are plain copies, single-value keys on 4- or 2-byte pixels use the vector
        // rows, and range keys or other depths compare each whole pixel.
        if (!Keyed)
            EachRow([&](uint8_t* To, const uint8_t* Row)
                    { std::memcpy(To, Row, static_cast<size_t>(N) * Bytes); });
        else if (Low == High && Bytes == 4)
            EachRow([&](uint8_t* To, const uint8_t* Row) { CopyKeyedRow32(To, Row, N, Low); });
        else if (Low == High && Bytes == 2)
            EachRow([&](uint8_t* To, const uint8_t* Row) { CopyKeyedRow16(To, Row, N, Low); });
        else
            EachRow(
                [&](uint8_t* To, const uint8_t* Row)
                {
                    // Each whole pixel value is compared with the range, so 3-byte pixels and
                    // range keys work too.
                    for (int i = 0; i < N; ++i)
                    {
                        uint32_t V = ReadPixel(Row + i * Bytes, Bytes);
                        if (V < Low || V > High)
                            WritePixel(To + i * Bytes, Bytes, V);
                    }
                });
    }
    else
    {
        // Nearest neighbour: each target pixel centre maps into the source area.
        std::vector<int> Columns(static_cast<size_t>(N));
        for (int i = 0; i < N; ++i)
        {
            // The centre of column i is scaled by FromW / DestW and floored: 2 source columns on 4
            // target columns give 2/8, 6/8, 10/8, 14/8, that is 0, 0, 1, 1. Clipped columns are
            // still measured from Dest.left, so clipping does not shift the mapping.
            int64_t Offset = (2 * static_cast<int64_t>(Area.left + i - Dest.left) + 1) * FromW / (2 * DestW);
            // Stored as byte offsets from the row start, as GatherRow32 expects.
            Columns[static_cast<size_t>(i)] = (From.left + static_cast<int>(Offset) - SourceLeft) * Bytes;
        }
        // The map view is stretched into the window every frame: whole words
        // for the usual depths, the general pixel access for the rest.
        // An unkeyed row that shows the same source row as the one above it
        // is a copy of that target row (a stretch repeats many rows).
        auto StretchRows = [&](auto CopyRow)
        {
            // -1 matches no real source row, so the first row is always drawn from the source.
            int64_t Previous = -1;
            const uint8_t* PreviousRow = nullptr;
            for (int y = Area.top; y < Area.bottom; ++y)
            {
                // Rows map their centres the same way columns do.
                int64_t Offset = (2 * static_cast<int64_t>(y - Dest.top) + 1) * FromH / (2 * DestH);
                uint8_t* D = Pixels.data() + static_cast<size_t>(y - OriginY) * Pitch +
                             static_cast<size_t>(Area.left - OriginX) * Bytes;
                // Keyed rows are drawn from the source each time, as the pixels they skip keep
                // each row's own target content.
                if (!Keyed && Offset == Previous)
                    std::memcpy(D, PreviousRow, static_cast<size_t>(N) * Bytes);
                else
                    CopyRow(D, SourceRow(From.top + static_cast<int>(Offset)));
                Previous = Offset;
                PreviousRow = D;
            }
        };
        // The gather routine is picked once for the whole blit.
        const TGatherRow32 Gather = GatherRow32Fastest();
        if (!Keyed && Bytes == 4)
            StretchRows([&](uint8_t* D, const uint8_t* S)
                        { Gather(reinterpret_cast<uint32_t*>(D), S, Columns.data(), N); });
        else if (!Keyed && Bytes == 2)
            StretchRows(
                [&](uint8_t* D, const uint8_t* S)
                {
                    for (int i = 0; i < N; ++i)
                        std::memcpy(D + 2 * i, S + Columns[static_cast<size_t>(i)], 2);
                });
        else
            StretchRows(
                [&](uint8_t* D, const uint8_t* S)
                {
                    for (int i = 0; i < N; ++i)
                    {
                        uint32_t V = ReadPixel(S + Columns[static_cast<size_t>(i)], Bytes);
                        if (!Keyed || V < Low || V > High)
                            WritePixel(D + i * Bytes, Bytes, V);
                    }
                });
    }
    // Shows the result when this surface is a primary; otherwise present does nothing.
    present();
    return DD_OK;
}

HRESULT IDirectDrawSurface4::Flip(IDirectDrawSurface4*, uint32_t)
{
    // Only the front of a flipping chain has a back buffer.
    if (BackBuffer == nullptr)
        return DDERR_NOTFLIPPABLE;
    if (Lost || BackBuffer->Lost || Owner == nullptr)
        return DDERR_SURFACELOST;
    if (Locked || BackBuffer->Locked)
        return DDERR_SURFACEBUSY;
    // An injected busy answer here is reported as still drawing, not as busy.
    if (TakeBusy())
        return DDERR_WASSTILLDRAWING;
    // The two stores change places, so the back buffer then holds what the front showed before.
    std::swap(Pixels, BackBuffer->Pixels);
    present();
    return DD_OK;
}

HRESULT IDirectDrawSurface4::GetBltStatus(uint32_t)
{
    // Blits finish within the call, so the only still-drawing answer is an injected busy one.
    if (Lost || Owner == nullptr)
        return DDERR_SURFACELOST;
    if (TakeBusy())
        return DDERR_WASSTILLDRAWING;
    return DD_OK;
}

bool IDirectDrawSurface4::readVisible(std::vector<uint8_t>& Rgba, int& OutWidth, int& OutHeight)
{
    // Only primaries in an RGB format can be read.
    if ((Caps & DDSCAPS_PRIMARYSURFACE) == 0 || (Format.Flags & DDPF_RGB) == 0)
        return false;
    followWindow();
    // The kept pixels are brought up to the window's size and content before they are read.
    catchUpStore();
    OutWidth = StoreWidth;
    OutHeight = StoreHeight;
    // Rows are converted one at a time from the store's own pitch into a tightly packed RGBA
    // image.
    Rgba.assign(static_cast<size_t>(StoreWidth) * StoreHeight * 4, 255);
    for (int y = 0; y < StoreHeight; ++y)
        DirectDrawRowToRgba(Format, Pixels.data() + static_cast<size_t>(y) * Pitch, StoreWidth,
                            Rgba.data() + static_cast<size_t>(y) * StoreWidth * 4);
    return true;
}

// ---- Direct3D ----

uint32_t IDirect3D3::Release()
{
    uint32_t Left = --RefCount;
    if (Left == 0)
        delete this;
    return Left;
}

HRESULT IDirect3D3::CreateDevice(int DeviceType, IDirectDrawSurface4* Target, IDirect3DDevice3** Out, void*)
{
    if (Out == nullptr || Target == nullptr)
        return DDERR_INVALIDPARAMS;
    *Out = nullptr;
    // Only the HAL device type is offered, and NoHALDevice refuses it too.
    if (DeviceType != IID_IDirect3DHALDevice || DDrawControls.NoHALDevice)
        return DDERR_UNSUPPORTED;
    // The target must have been made with DDSCAPS_3DDEVICE and have at least two bytes per pixel.
    if ((Target->Caps & DDSCAPS_3DDEVICE) == 0 || Target->BytesPerPixel < 2)
        return DDERR_INVALIDPIXELFORMAT;
    if (Target->IsLost() != DD_OK)
        return DDERR_SURFACELOST;
    IDirect3DDevice3* Device = new IDirect3DDevice3();
    // The device holds a reference to its target and drops it in its destructor.
    Target->AddRef();
    Device->Target = Target;
    *Out = Device;
    return DD_OK;
}

HRESULT IDirect3D3::CreateViewport(IDirect3DViewport3** Out, void*)
{
    if (Out == nullptr)
        return DDERR_INVALIDPARAMS;
    *Out = new IDirect3DViewport3();
    return DD_OK;
}

uint32_t IDirect3DViewport3::Release()
{
    uint32_t Left = --RefCount;
    if (Left == 0)
        delete this;
    return Left;
}

HRESULT IDirect3DViewport3::SetViewport(const TD3DViewport* NewData)
{
    // Position and size are checked only for sign; drawing clips to both the viewport and the
    // target.
    if (NewData == nullptr || NewData->Width <= 0 || NewData->Height <= 0 || NewData->X < 0 || NewData->Y < 0)
        return DDERR_INVALIDPARAMS;
    Data = *NewData;
    Set = true;
    return DD_OK;
}

IDirect3DDevice3::~IDirect3DDevice3()
{
    // Drops the reference AddViewport took on each viewport, then the target's.
    for (IDirect3DViewport3* Viewport : Viewports)
        Viewport->Release();
    if (Target != nullptr)
        Target->Release();
}

uint32_t IDirect3DDevice3::Release()
{
    uint32_t Left = --RefCount;
    if (Left == 0)
        delete this;
    return Left;
}

HRESULT IDirect3DDevice3::GetCaps(TD3DDeviceDesc* Hardware, TD3DDeviceDesc* Emulation)
{
    if (Hardware != nullptr)
    {
        // Only the blend caps come from the controls; the emulation description is reset to its
        // defaults.
        Hardware->SrcBlendCaps = DDrawControls.SrcBlendCaps;
        Hardware->DestBlendCaps = DDrawControls.DestBlendCaps;
    }
    if (Emulation != nullptr)
        *Emulation = TD3DDeviceDesc();
    return DD_OK;
}

HRESULT IDirect3DDevice3::AddViewport(IDirect3DViewport3* Viewport)
{
    if (Viewport == nullptr)
        return DDERR_INVALIDPARAMS;
    // A viewport added twice is referenced and listed only once.
    if (std::find(Viewports.begin(), Viewports.end(), Viewport) == Viewports.end())
    {
        Viewport->AddRef();
        Viewports.push_back(Viewport);
    }
    return DD_OK;
}

HRESULT IDirect3DDevice3::SetCurrentViewport(IDirect3DViewport3* Viewport)
{
    // The viewport must have been added first; the list's reference keeps it alive while it is
    // current.
    if (Viewport == nullptr || std::find(Viewports.begin(), Viewports.end(), Viewport) == Viewports.end())
        return DDERR_INVALIDPARAMS;
    Current = Viewport;
    return DD_OK;
}

HRESULT IDirect3DDevice3::SetRenderState(uint32_t State, uint32_t Value)
{
    switch (State)
    {
    case D3DRENDERSTATE_ALPHABLENDENABLE:
        BlendEnabled = Value != 0;
        return DD_OK;
    case D3DRENDERSTATE_SRCBLEND:
    case D3DRENDERSTATE_DESTBLEND:
        // The accepted blend values run from D3DBLEND_ZERO to D3DBLEND_INVSRCALPHA; drawTriangle's
        // factor switch gives INVSRCALPHA as its default.
        if (Value < D3DBLEND_ZERO || Value > D3DBLEND_INVSRCALPHA)
            return DDERR_INVALIDPARAMS;
        (State == D3DRENDERSTATE_SRCBLEND ? SrcBlend : DestBlend) = Value;
        return DD_OK;
    default:
        // Every other state is refused.
        return DDERR_UNSUPPORTED;
    }
}

HRESULT IDirect3DDevice3::BeginScene()
{
    // Scenes do not nest, and a lost target refuses a new one.
    if (InScene)
        return D3DERR_SCENE_IN_SCENE;
    if (Target == nullptr || Target->IsLost() != DD_OK)
        return DDERR_SURFACELOST;
    InScene = true;
    return DD_OK;
}

HRESULT IDirect3DDevice3::EndScene()
{
    if (!InScene)
        return D3DERR_SCENE_NOT_IN_SCENE;
    InScene = false;
    return DD_OK;
}

HRESULT IDirect3DDevice3::DrawPrimitive(uint32_t Type, uint32_t VertexFormat, const void* Vertices,
                                        uint32_t Count, uint32_t)
{
    // Drawing needs an open scene and a current viewport that has had SetViewport.
    if (!InScene)
        return D3DERR_SCENE_NOT_IN_SCENE;
    if (Current == nullptr || !Current->Set)
        return D3DERR_NOCURRENTVIEWPORT;
    // Only pre-transformed vertices are drawn, as strips or lists.
    if (Vertices == nullptr || (VertexFormat & D3DFVF_XYZRHW) == 0 ||
        (Type != D3DPT_TRIANGLESTRIP && Type != D3DPT_TRIANGLELIST))
        return DDERR_INVALIDPARAMS;
    // The target's lock, loss and busy state are checked on every call.
    if (HRESULT Result = Target->checkUsable(); Result != DD_OK)
        return Result;
    // Stride from the format bits: 16 bytes of x, y, z and rhw, then 4 for diffuse, 4 for specular
    // and 8 for one texture pair; XYZRHW | DIFFUSE | TEX1 gives 28. Only x, y and diffuse are
    // read.
    size_t Stride = 16 + ((VertexFormat & D3DFVF_DIFFUSE) != 0 ? 4 : 0) +
                    ((VertexFormat & D3DFVF_SPECULAR) != 0 ? 4 : 0) +
                    ((VertexFormat & D3DFVF_TEX1) != 0 ? 8 : 0);
    // The light map sends four vertices at a time: those need no allocation.
    TVertex Few[8];
    std::vector<TVertex> Many;
    TVertex* List = Few;
    // More than eight vertices go to the heap.
    if (Count > 8)
    {
        Many.resize(Count);
        List = Many.data();
    }
    const uint8_t* Bytes = static_cast<const uint8_t*>(Vertices);
    for (uint32_t i = 0; i < Count; ++i)
    {
        const uint8_t* V = Bytes + i * Stride;
        std::memcpy(&List[i].X, V, 4);
        std::memcpy(&List[i].Y, V + 4, 4);
        // Far beyond any surface (or not a number): refused, so the fixed-point
        // edge arithmetic cannot overflow.
        if (!(std::fabs(List[i].X) <= MAX_VERTEX_COORDINATE && std::fabs(List[i].Y) <= MAX_VERTEX_COORDINATE))
            return DDERR_INVALIDPARAMS;
        // Without a diffuse colour every vertex is opaque white.
        uint32_t Diffuse = 0xFFFFFFFF;
        if ((VertexFormat & D3DFVF_DIFFUSE) != 0)
            std::memcpy(&Diffuse, V + 16, 4);
        // Colours become floats from 0 to 255, red first, with alpha in Colour[3].
        List[i].Colour[0] = static_cast<float>((Diffuse >> 16) & 0xFF);
        List[i].Colour[1] = static_cast<float>((Diffuse >> 8) & 0xFF);
        List[i].Colour[2] = static_cast<float>(Diffuse & 0xFF);
        List[i].Colour[3] = static_cast<float>(Diffuse >> 24);
    }
    // A four-vertex strip tries the exact rectangle path first; false means it does not apply and
    // the triangles are drawn instead.
    if (Type == D3DPT_TRIANGLESTRIP && Count == 4 && drawQuad(List))
        return DD_OK;
    if (Type == D3DPT_TRIANGLESTRIP)
    {
        // Each run of three vertices is one triangle; the alternating winding does not matter,
        // since drawTriangle orders the corners by the sign of the area.
        for (uint32_t i = 0; i + 2 < Count; ++i)
            drawTriangle(List[i], List[i + 1], List[i + 2]);
    }
    else
    {
        // One or two vertices left over at the end of a list are ignored.
        for (uint32_t i = 0; i + 2 < Count; i += 3)
            drawTriangle(List[i], List[i + 1], List[i + 2]);
    }
    return DD_OK;
}

// The strip top-left, top-right, bottom-left, bottom-right makes the triangles
// (top-left, top-right, bottom-left) and (top-right, bottom-left, bottom-right)
// that share the diagonal. With whole-pixel corners no pixel centre lies on a
// side, and with sides of powers of two the triangles' colour planes are exact
// binary fractions: integers give the very values drawTriangle computes in
// doubles. A centre on the diagonal belongs to the lower triangle, whose left
// edge it is.
bool IDirect3DDevice3::drawQuad(const TVertex* V)
{
    constexpr float LIMIT = 32768.0f;
    // Corners must be whole pixels no further than 32768 from the origin.
    auto Whole = [](float Value) { return std::fabs(Value) <= LIMIT && Value == std::floor(Value); };
    for (int i = 0; i < 4; ++i)
        if (!Whole(V[i].X) || !Whole(V[i].Y))
            return false;
    const int64_t X0 = static_cast<int64_t>(V[0].X), Y0 = static_cast<int64_t>(V[0].Y);
    // The right side comes from the top-right vertex and the bottom from the bottom-left one.
    const int64_t X1 = static_cast<int64_t>(V[1].X), Y1 = static_cast<int64_t>(V[2].Y);
    // The four corners must form an axis-aligned rectangle in the strip's order.
    if (V[1].Y != V[0].Y || V[2].X != V[0].X || V[3].X != V[1].X || V[3].Y != V[2].Y)
        return false;
    const int64_t W = X1 - X0, H = Y1 - Y0;
    // Sides from 1 to 1024 that are powers of two divide 65536 exactly.
    auto PowerOfTwo = [](int64_t Side) { return Side >= 1 && Side <= 1024 && (Side & (Side - 1)) == 0; };
    if (!PowerOfTwo(W) || !PowerOfTwo(H))
        return false;
    const int Bytes = Target->BytesPerPixel;
    const bool Direct32 = IsDirect32(Target->Format, Bytes);
    // Only the multiply blend on 32-bit or 5-6-5 targets takes this path; every other case goes
    // back to the triangles.
    if (!BlendEnabled || SrcBlend != D3DBLEND_ZERO || DestBlend != D3DBLEND_SRCCOLOR || DDrawControls.BrokenBlend ||
        !(Direct32 || IsDirect16(Target->Format, Bytes)))
        return false;

    // Each triangle's planes: 65536 times the colour's steps per column and row
    // (whole numbers, as W and H divide 65536), and twice 65536 times its value
    // at pixel (0, 0), rounded as drawTriangle rounds.
    int64_t Plane16[2][3][3];
    int32_t Step8[2][3];
    for (int c = 0; c < 3; ++c)
    {
        // Colours came from bytes, so they are whole numbers.
        const int64_t TL = static_cast<int64_t>(V[0].Colour[c]), TR = static_cast<int64_t>(V[1].Colour[c]);
        const int64_t BL = static_cast<int64_t>(V[2].Colour[c]), BR = static_cast<int64_t>(V[3].Colour[c]);
        // Upper: through the top-left corner; lower: through the top-right one.
        const int64_t StepX[2] = {(TR - TL) * 65536 / W, (BR - BL) * 65536 / W};
        const int64_t StepY[2] = {(BL - TL) * 65536 / H, (BR - TR) * 65536 / H};
        const int64_t At[2] = {TL, TR}, FromX[2] = {X0, X1};
        for (int t = 0; t < 2; ++t)
        {
            // The plane through colour At at corner (FromX, Y0), at the centre (0.5, 0.5) of pixel
            // (0, 0), is At + StepX * (0.5 - FromX) + StepY * (0.5 - Y0); doubling clears the
            // halves and RoundHalf halves the result again.
            Plane16[t][c][0] =
                RoundHalf(2 * 65536 * At[t] + StepX[t] * (1 - 2 * FromX[t]) + StepY[t] * (1 - 2 * Y0));
            Plane16[t][c][1] = StepX[t];
            Plane16[t][c][2] = StepY[t];
            // The column step rounded to 1/256 colour units, as drawTriangle rounds it.
            Step8[t][c] = static_cast<int32_t>((StepX[t] + 128) >> 8);
        }
    }

    const TD3DViewport& View = Current->Data;
    const int64_t Left = std::max(std::max(0, View.X), static_cast<int>(X0));
    const int64_t Right = std::min<int64_t>(std::min(Target->Width, View.X + View.Width), X1);
    const int64_t Top = std::max<int64_t>(std::max(0, View.Y), Y0);
    const int64_t Bottom = std::min<int64_t>(std::min(Target->Height, View.Y + View.Height), Y1);
    // Returns true even when nothing is visible, so the triangles are not drawn instead.
    if (Left >= Right)
        return true;
    uint8_t* const Pixels = Target->Pixels.data();
    const ptrdiff_t Pitch = Target->Pitch;
    for (int64_t Row = Top; Row < Bottom; ++Row)
    {
        // The first column whose centre lies on or right of the diagonal from
        // the top-right to the bottom-left corner.
        const int64_t Split = CeilDiv(2 * X1 * H - H - (2 * Row + 1 - 2 * Y0) * W, 2 * H);
        // The split is clamped to the clipped span, so either triangle's part may be empty.
        const int64_t Ends[3] = {Left, std::clamp(Split, Left, Right), Right};
        for (int t = 0; t < 2; ++t)
            if (Ends[t] < Ends[t + 1])
                MultiplyPlaneSpan(Pixels + Row * Pitch + Ends[t] * Bytes, Direct32,
                                  static_cast<int>(Ends[t + 1] - Ends[t]), Ends[t], static_cast<int>(Row),
                                  Plane16[t], Step8[t], false);
    }
    return true;
}

// Fills the pixels whose centres lie inside the triangle. Edges are evaluated
// exactly on a 1/256 pixel grid, and a tie on an edge goes to one side only,
// so two triangles sharing an edge never both draw a pixel on it.
void IDirect3DDevice3::drawTriangle(const TVertex& A, const TVertex& B0, const TVertex& C0)
{
    const TVertex* V[3] = {&A, &B0, &C0};
    int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i)
    {
        // Corners in 1/256 pixel: x = 10.5 becomes 2688.
        X[i] = RoundToInteger(static_cast<double>(V[i]->X) * 256.0);
        Y[i] = RoundToInteger(static_cast<double>(V[i]->Y) * 256.0);
    }
    // Twice the signed area, in 1/65536 square pixels.
    int64_t Area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
    // A triangle of zero area draws nothing.
    if (Area == 0)
        return;
    // The corners are put in one orientation so the edge tests below have one sign; V[0] stays the
    // first corner.
    if (Area < 0)
    {
        std::swap(V[1], V[2]);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        Area = -Area;
    }

    // Colour planes c(x, y) = c0 + cx * (x - X0) + cy * (y - Y0), in pixels.
    double Det = static_cast<double>(Area) / 65536.0;
    double DX1 = (X[1] - X[0]) / 256.0, DY1 = (Y[1] - Y[0]) / 256.0;
    double DX2 = (X[2] - X[0]) / 256.0, DY2 = (Y[2] - Y[0]) / 256.0;
    double CX[4], CY[4];
    for (int c = 0; c < 4; ++c)
    {
        double D1 = V[1]->Colour[c] - V[0]->Colour[c], D2 = V[2]->Colour[c] - V[0]->Colour[c];
        CX[c] = (D1 * DY2 - D2 * DY1) / Det;
        CY[c] = (D2 * DX1 - D1 * DX2) / Det;
    }

    // The viewport and the surface bound the pixels drawn.
    const TD3DViewport& View = Current->Data;
    int Left = std::max(0, View.X), Top = std::max(0, View.Y);
    int Right = std::min(Target->Width, View.X + View.Width);
    int Bottom = std::min(Target->Height, View.Y + View.Height);
    int64_t MinY = std::min({Y[0], Y[1], Y[2]}), MaxY = std::max({Y[0], Y[1], Y[2]});
    // The rows whose centres might lie inside: a top at 2688 (10.5) gives row 10, whose centre
    // lies on it. The edges decide the exact rows.
    int RowFirst = std::max<int64_t>(Top, FloorDiv(MinY - 128, 256));
    int RowLast = std::min<int64_t>(Bottom - 1, CeilDiv(MaxY - 128, 256));

    // The multiply blend (source ZERO, destination SRCCOLOR) can use the span routines.
    bool Multiply = BlendEnabled && SrcBlend == D3DBLEND_ZERO && DestBlend == D3DBLEND_SRCCOLOR;
    // For the multiply: each colour's plane as value at pixel (0, 0) and steps per
    // column and row, in 1/65536 colour units, and the column step in 1/256.
    int64_t Plane16[3][3];
    int32_t Step8[3];
    for (int c = 0; c < 3; ++c)
    {
        // The plane's value at the centre (0.5, 0.5) of pixel (0, 0), the origin MultiplyPlaneSpan
        // works from.
        double AtOrigin = V[0]->Colour[c] + CX[c] * (0.5 - V[0]->X) + CY[c] * (0.5 - V[0]->Y);
        Plane16[c][0] = RoundToInteger(AtOrigin * 65536.0);
        Plane16[c][1] = RoundToInteger(CX[c] * 65536.0);
        Plane16[c][2] = RoundToInteger(CY[c] * 65536.0);
        // The column step rounded to 1/256 colour units.
        Step8[c] = static_cast<int32_t>((Plane16[c][1] + 128) >> 8);
    }
    // Blends of ZERO and ONE leave the target as it is, and so does every blend under BrokenBlend:
    // nothing is drawn.
    bool Keep =
        BlendEnabled && (DDrawControls.BrokenBlend || (SrcBlend == D3DBLEND_ZERO && DestBlend == D3DBLEND_ONE));
    if (Keep)
        return;
    const TDDPixelFormat& Format = Target->Format;
    int Bytes = Target->BytesPerPixel;
    bool Direct32 = IsDirect32(Format, Bytes);
    bool Direct16 = IsDirect16(Format, Bytes);
    bool Fast = Multiply && (Direct32 || Direct16);
    TChannel Channels[3];
    // Channel masks are read only on the general path.
    if (!Fast)
    {
        Channels[0] = TChannel(Format.RBitMask);
        Channels[1] = TChannel(Format.GBitMask);
        Channels[2] = TChannel(Format.BBitMask);
    }

    // A horizontal edge admits the rows on its inner side: those whose centres
    // lie below it (it runs to the right) or on or above it (it runs to the left).
    for (int e = 0; e < 3; ++e)
    {
        int64_t X0 = X[e], Y0 = Y[e], X1 = X[(e + 1) % 3], Y1 = Y[(e + 1) % 3];
        if (Y1 != Y0)
            continue;
        // With an edge at 2688 (10.5), LastAbove is 10: row 10's centre lies on the edge, so an
        // edge running right starts the triangle at row 11 and one running left ends it at row 10.
        int64_t LastAbove = FloorDiv(Y0 - 128, 256); // the last row whose centre is not below the edge
        if (X1 > X0)
            RowFirst = static_cast<int>(std::max<int64_t>(RowFirst, LastAbove + 1));
        else
            RowLast = static_cast<int>(std::min<int64_t>(RowLast, LastAbove));
    }
    if (RowFirst > RowLast)
        return;

    // Each sloped edge bounds the row's pixels on one side: x >= N / D for an edge
    // on the left (a pixel centre on it is drawn), x < N / D for one on the right,
    // so two triangles sharing an edge never both draw a pixel on it. N / D
    // changes by a fixed amount per row: it is stepped with its remainder
    // instead of divided anew on every row.
    struct TEdge
    {
        int64_t Divisor = 1;   // D > 0
        int64_t Quotient = 0;  // floor(N / D)
        int64_t Remainder = 0; // N - Quotient * D, in [0, D)
        // The row-to-row change of N, split into quotient and remainder the same way.
        int64_t StepQuotient = 0;
        int64_t StepRemainder = 0;

        // ceil(N / D), then on to the next row.
        int64_t ceilingAndStep()
        {
            int64_t Ceiling = Quotient + (Remainder != 0 ? 1 : 0);
            Quotient += StepQuotient;
            Remainder += StepRemainder;
            // At most one carry a row, since both remainders are below the divisor.
            if (Remainder >= Divisor)
            {
                Remainder -= Divisor;
                ++Quotient;
            }
            return Ceiling;
        }
    } LeftEdges[3], RightEdges[3];
    int LeftCount = 0, RightCount = 0;
    // The viewport's columns and any vertical edges bound every row; RightBound is inclusive.
    int64_t LeftBound = Left, RightBound = Right - 1;
    // The first row's centre in 1/256 pixel.
    int64_t FirstPY = 256 * static_cast<int64_t>(RowFirst) + 128;
    for (int e = 0; e < 3; ++e)
    {
        int64_t X0 = X[e], Y0 = Y[e], X1 = X[(e + 1) % 3], Y1 = Y[(e + 1) % 3];
        // Inside is E > 0 with E = (X1 - X0) (PY - Y0) - (Y1 - Y0) (PX - X0), written as
        // Ax * PX + K; at PX = 256 x + 128 that is Ax * 256 x >= R (or > R on the right).
        int64_t Ax = -(Y1 - Y0);
        if (Ax == 0)
            continue;
        // The right side of the inside test at the first row.
        int64_t R = -(X0 * (Y1 - Y0) + (FirstPY - Y0) * (X1 - X0) + 128 * Ax);
        int64_t StepR = -256 * (X1 - X0);
        TEdge E;
        // Dividing by a negative Ax turns the inequality around: the numerator and step are
        // negated so the divisor stays positive, and the edge bounds the right side.
        E.Divisor = 256 * (Ax > 0 ? Ax : -Ax);
        int64_t Numerator = Ax > 0 ? R : -R;
        int64_t Step = Ax > 0 ? StepR : -StepR;
        E.Quotient = FloorDiv(Numerator, E.Divisor);
        E.Remainder = Numerator - E.Quotient * E.Divisor;
        E.StepQuotient = FloorDiv(Step, E.Divisor);
        E.StepRemainder = Step - E.StepQuotient * E.Divisor;
        if (Step == 0) // a vertical edge bounds every row alike
        {
            if (Ax > 0)
                LeftBound = std::max(LeftBound, E.ceilingAndStep());
            else
                RightBound = std::min(RightBound, E.ceilingAndStep() - 1);
        }
        else
            (Ax > 0 ? LeftEdges[LeftCount++] : RightEdges[RightCount++]) = E;
    }

    // The multiply needs no clamping in a triangle whose colour planes stay well
    // inside 0 .. 255 over it: each plane is linear, so over the pixel centres
    // drawn it lies between its values at the corners, and a span's stepped
    // colour strays from the plane by at most half a 1/256 step per pixel.
    bool Unclamped = Fast;
    if (Fast)
    {
        int64_t MinX = std::min({X[0], X[1], X[2]}), MaxX = std::max({X[0], X[1], X[2]});
        // The number of columns the triangle can cover, bounded by the viewport's width.
        double Columns = std::min<double>(Right - Left, static_cast<double>(MaxX - MinX) / 256.0 + 2.0);
        // In 1/65536 colour units: 128 per column for the stepped colour's drift of half a 1/256
        // step per pixel, plus some slack.
        double Margin = 128.0 * (std::max(Columns, 0.0) + 2.0) + 1024.0;
        for (int c = 0; c < 3 && Unclamped; ++c)
            for (int i = 0; i < 3; ++i)
            {
                // Corners in pixel-index coordinates, as the planes are measured from the centre
                // of pixel (0, 0).
                double PX = X[i] / 256.0 - 0.5, PY = Y[i] / 256.0 - 0.5;
                double Terms[3] = {static_cast<double>(Plane16[c][0]),
                                   static_cast<double>(Plane16[c][1]) * PX,
                                   static_cast<double>(Plane16[c][2]) * PY};
                double Value = Terms[0] + Terms[1] + Terms[2];
                // A bound on the rounding error of the double sum, relative to the size of its
                // terms.
                double Error = (std::fabs(Terms[0]) + std::fabs(Terms[1]) + std::fabs(Terms[2])) * 0x1p-48;
                // 65280 * 256 is 255 colour units in 1/65536 units; every corner of every plane
                // must lie inside the margins, or each span checks and clamps its own ends.
                if (!(Value - Error >= Margin && Value + Error <= 65280.0 * 256.0 - Margin))
                {
                    Unclamped = false;
                    break;
                }
            }
    }

    uint8_t* const Pixels = Target->Pixels.data();
    const ptrdiff_t Pitch = Target->Pitch;
    for (int Row = RowFirst; Row <= RowLast; ++Row)
    {
        int64_t First = LeftBound, Last = RightBound;
        // Every edge steps on every row, empty rows included, so its quotient and remainder stay
        // in step with the row.
        for (int e = 0; e < LeftCount; ++e)
            First = std::max(First, LeftEdges[e].ceilingAndStep());
        for (int e = 0; e < RightCount; ++e)
            Last = std::min(Last, RightEdges[e].ceilingAndStep() - 1);
        if (First > Last)
            continue;
        uint8_t* P = Pixels + static_cast<ptrdiff_t>(Row) * Pitch + static_cast<ptrdiff_t>(First) * Bytes;
        int N = static_cast<int>(Last - First + 1);
        if (Fast)
        {
            MultiplyPlaneSpan(P, Direct32, N, First, Row, Plane16, Step8, Unclamped);
            continue;
        }
        // The general path starts from V[0]'s colour, moved to the first pixel's centre.
        double FY = Row + 0.5 - V[0]->Y;
        double FX = First + 0.5 - V[0]->X;
        float Start[4], Step[4];
        for (int c = 0; c < 4; ++c)
        {
            Start[c] = static_cast<float>(V[0]->Colour[c] + CX[c] * FX + CY[c] * FY);
            Step[c] = static_cast<float>(CX[c]);
        }
        for (int i = 0; i < N; ++i, P += Bytes)
        {
            uint32_t Value = ReadPixel(P, Bytes);
            float Colour[4];
            for (int c = 0; c < 4; ++c)
                Colour[c] = std::clamp(Start[c] + Step[c] * static_cast<float>(i), 0.0f, 255.0f);
            uint32_t Out = 0;
            for (int c = 0; c < 3; ++c)
            {
                // The target's own channel, widened to 8 bits.
                float Dst = static_cast<float>(Channels[c].expand(Value));
                float Src = Colour[c];
                float Result = Src;
                if (BlendEnabled)
                {
                    auto Factor = [&](uint32_t Blend)
                    {
                        switch (Blend)
                        {
                        case D3DBLEND_ZERO:
                            return 0.0f;
                        case D3DBLEND_ONE:
                            return 1.0f;
                        case D3DBLEND_SRCCOLOR:
                            return Src / 255.0f;
                        case D3DBLEND_INVSRCCOLOR:
                            return 1.0f - Src / 255.0f;
                        case D3DBLEND_SRCALPHA:
                            return Colour[3] / 255.0f;
                        default:
                            return 1.0f - Colour[3] / 255.0f;
                        }
                    };
                    // Source colour times its factor plus target colour times its factor; without
                    // blending the source replaces the target.
                    Result = Src * Factor(SrcBlend) + Dst * Factor(DestBlend);
                }
                // Adding 0.5 rounds to the nearest 8-bit value, and pack keeps its top bits for
                // narrower channels.
                Out |= Channels[c].pack(static_cast<int>(std::clamp(Result + 0.5f, 0.0f, 255.0f)));
            }
            // Alpha is used only as a blend factor and is never stored.
            WritePixel(P, Bytes, Out);
        }
    }
}
} // namespace Platform
