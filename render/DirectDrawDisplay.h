// What the "DirectX5" and "DirectX9" engines ask of the display in the same
// way, through one DirectDraw object: opening it, whether its driver can
// stretch, its colour depth and the list of full-screen modes.
#pragma once

#include "foundation/Options.h"

namespace Platform
{
class IDirectDraw4;
}

// Opens the display object and lets the driver's stretch support decide the
// default of NoStretching. Raises CANNOT_INIT_DIRECTX when there is no display object.
Platform::IDirectDraw4* OpenDirectDraw();

// Raises COLOR_DEPTH_TOO_LOW for a display of fewer than 16 bits per pixel.
void CheckDisplayColorDepth(Platform::IDirectDraw4* DirectDraw);

// The full-screen modes the client can use (at least 640 x 480 and 16 bits per
// pixel), in the order the driver offers them: a new array (the caller deletes
// it) and its length. When the display cannot list them, no array and 0.
int ListDisplayModes(Platform::IDirectDraw4* DirectDraw, TDisplayMode*& Modes);
