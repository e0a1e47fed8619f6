// The scripted scene every engine draws for the comparison with the
// reference surface (defined with the OpenGL scene test). Both draw on the
// current surface with the test graphics loaded (GraphicsFixture.h).
#pragma once

namespace RenderTest
{
// Fills, frames, lines, keyed and plain blits, text in several fonts and
// colours, outfits with masks, pictures and clipped parts: exact on every engine.
void DrawExactScene();
// The light map on the game view and stretched copies of it: filtered drawing.
void DrawFilteredScene();
} // namespace RenderTest
