// The full game-view frame the rendering benchmarks draw: fields of sprites
// with objects on some, six recoloured creatures, the light map over the
// view, a name and a line of text, and the copy onto the screen.
#pragma once

#include "render/Graphics.h"
#include "render/Surface.h"

#include <algorithm>
#include <vector>

namespace BenchFrame
{
inline const TRGBColor COLOURS[4] = {TRGBColor(255, 200, 0), TRGBColor(200, 30, 30), TRGBColor(30, 200, 30),
                                     TRGBColor(30, 30, 200)};

struct TLight
{
    std::vector<TRect> Rects;
    std::vector<int> Colours;
};

inline const TLight& Light()
{
    static TLight L;
    if (L.Rects.empty())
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

inline void DrawGameFrame(CSurface* S, int Frame)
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
    const TLight& L = Light();
    S->drawLightMap(TEMP_SURFACE, static_cast<int>(L.Rects.size()), L.Rects.data(), L.Colours.data());
    PrintMapText("Player", TEMP_SURFACE, 240, 150, 0, 220, 0, WHOLE_TEXT);
    PrintText("You see a wooden chair.", TEMP_SURFACE, 10, 330, FONT_NORMAL, 255, 255, 255, LEFT_ALIGN);
    S->blit(SCREEN_SURFACE, 0, 0, TEMP_SURFACE, 0, 0, 480, 352);
}
} // namespace BenchFrame
