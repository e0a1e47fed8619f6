// The full game-view frame the rendering benchmarks draw: fields of sprites
// with objects on some, six recoloured creatures, the light map over the
// view, a name and a line of text, and the copy onto the screen; its parts for
// the benchmarks that time them one by one; and a plain copy of one frame's
// pixels to read the frame times against.
#pragma once

#include "render/Graphics.h"
#include "render/Surface.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace BenchFrame
{
// The game view: 15 x 11 fields of 32 pixels.
constexpr int VIEW_WIDTH = 480;
constexpr int VIEW_HEIGHT = 352;

inline const TRGBColor COLOURS[4] = {TRGBColor(255, 200, 0), TRGBColor(200, 30, 30), TRGBColor(30, 200, 30),
                                     TRGBColor(30, 30, 200)};

struct TLight
{
    std::vector<TRect> Rects;
    std::vector<int> Colours;
};

// One rectangle a field, with a colour at each of its corners.
inline TLight MakeLight()
{
    TLight L;
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 15; ++x)
        {
            L.Rects.push_back(TRect{x * 32, y * 32, 32, 32});
            for (int Corner = 0; Corner < 4; ++Corner)
            {
                int V = 120 + ((x + y + Corner) % 5) * 25;
                L.Colours.insert(L.Colours.end(), {V, V, std::max(0, V - 30)});
            }
        }
    return L;
}

// The light map made once and kept.
inline const TLight& Light()
{
    static const TLight L = MakeLight();
    return L;
}

// The fields with their objects, and the creatures with their colour masks
// (outfit sprites follow the items).
inline void DrawFields(int Frame)
{
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 15; ++x)
        {
            DrawSprite(1 + (x + y * 3) % 4, x * 32, y * 32);
            if ((x * 7 + y * 5) % 4 == 0)
                DrawSprite(40 + (x + y) % 60, x * 32, y * 32);
        }
    for (int c = 0; c < 6; ++c)
        DrawMaskedSprite(300 + 2 * c, 64 + c * 48, 128 + (Frame % 4) * 2, 301 + 2 * c, COLOURS);
}

inline void DrawLight(CSurface* S, const TLight& L = Light())
{
    S->drawLightMap(TEMP_SURFACE, static_cast<int>(L.Rects.size()), L.Rects.data(), L.Colours.data());
}

inline void DrawTexts()
{
    PrintMapText("Player", TEMP_SURFACE, 240, 150, 0, 220, 0, WHOLE_TEXT);
    PrintText("You see a wooden chair.", TEMP_SURFACE, 10, 330, FONT_NORMAL, 255, 255, 255, LEFT_ALIGN);
}

inline void CopyToScreen(CSurface* S)
{
    S->blit(SCREEN_SURFACE, 0, 0, TEMP_SURFACE, 0, 0, VIEW_WIDTH, VIEW_HEIGHT);
}

// Whether the frame uses the kept light map or builds its rectangles and
// colours again, inside the frame's time.
enum class TLightMap
{
    Kept,
    BuiltEachFrame
};

// One frame of the game view.
inline void DrawGameFrame(CSurface* S, int Frame, TLightMap LightMap = TLightMap::Kept)
{
    DrawFields(Frame);
    if (LightMap == TLightMap::Kept)
        DrawLight(S);
    else
        DrawLight(S, MakeLight());
    DrawTexts();
    CopyToScreen(S);
}

// A plain memcpy of one frame of 32-bit pixels. Register it under the name the
// results are compared by: BENCHMARK(BenchFrame::MemcpyFrame)->Name("BM_MemcpyFrame").
inline void MemcpyFrame(benchmark::State& State)
{
    std::vector<uint8_t> From(VIEW_WIDTH * VIEW_HEIGHT * 4, 7), To(VIEW_WIDTH * VIEW_HEIGHT * 4);
    for (auto _ : State)
    {
        std::memcpy(To.data(), From.data(), From.size());
        benchmark::DoNotOptimize(To.data());
        benchmark::ClobberMemory();
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(From.size()));
}
} // namespace BenchFrame
