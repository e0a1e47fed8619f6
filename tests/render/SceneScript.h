// The scripted scene every engine draws for the comparison with the
// reference surface (defined with the OpenGL scene test). Both draw on the
// current surface with the test graphics loaded (GraphicsFixture.h).
#pragma once

#include "foundation/Utils.h"

namespace RenderTest
{
// Fills, frames, lines, keyed and plain blits, text in several fonts and
// colours, outfits with masks, pictures and clipped parts: exact on every engine.
void DrawExactScene();
// The fill the exact scene draws with alpha 0: the reference (like engine 1)
// drops it, engines 0 and 2 store its colour whatever its alpha.
inline const TRect TRANSPARENT_FILL{10, 70, 100, 50};
// The light map on the game view and stretched copies of it: filtered drawing.
void DrawFilteredScene();
} // namespace RenderTest
