// Graphics set up from files of our own encoder, on a chosen render surface,
// with a small table of object and outfit types.
#pragma once

#include "RenderTestSupport.h"

#include "render/Surface.h"

#include <gtest/gtest.h>

namespace RenderTest
{
// Sprite n (1..SPRITE_COUNT) is a solid colour SpriteColour(n) on key
// (255, 0, 255), with exceptions: sprite 24 has its right half transparent,
// sprite 35 is an outfit mask (yellow head, red body, green legs, blue feet
// from top to bottom in quarters), sprite 30 is a grey figure for the mask.
constexpr int SPRITE_COUNT = 40;
void SpriteColour(int Number, uint8_t Rgb[3]);
std::vector<TTestImage> TestSprites();

// Writes and loads the test sprite and picture files, builds the memory cache
// and the fonts.
void LoadTestGraphics();
// Deletes the current surface and makes Factory's surface the current one for
// engine 1 (both keyed-on-upload engines), initialises it and sets windowed
// mode on Window at Width x Height; then builds the video cache. False when changeMode fails.
bool UseSurface(CSurface* (*Factory)(), TWindowHandle Window, int Width = 640, int Height = 480);
void ReleaseSurface();
// The reference surface at 640 x 480, a factory for UseSurface.
CSurface* NewReference();

// Object types 100..104 and outfits 1..2 (see the .cpp for what each holds).
void MakeTestWorld();
void FreeTestWorld();
} // namespace RenderTest
