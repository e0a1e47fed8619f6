// The game view's tests: a small world of item, effect and missile types of
// our own, a kept map around a player creature, the test graphics on a
// reference surface, and helpers to build scenes and read the game view.
#pragma once

#include "render/Surface.h"
#include "screen/MapWindow.h"
#include "world/Creatures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace MapTest
{
// Item types; sprites are the rendering tests' (solid colours, 24 half transparent).
enum : int
{
    GROUND = 100,   // BANK
    PATTERN_GROUND, // BANK, 2 x 2 patterns by position
    FULL_GROUND,    // BANK, covers the floors below
    WALL,           // STACKPRIORITY2, half transparent
    RAISER8,        // HEIGHT 8
    RAISER16,       // HEIGHT 16
    BIG,            // 2 x 2 fields
    TOP,            // STACKPRIORITY3
    ANIMATED,       // two phases
    LAMP,           // LIGHT 5, white
    ROOF,           // BANK
    OPEN_ROOF,      // BANK, never hides the floors above
    SIDE_WALL,      // STACKPRIORITY2, left out of the roof test
    HOLE,           // lets light through
    SHIFTED,        // SHIFT 8, 8
    REDRAW,         // redraws the neighbours' tops
    GLASS,          // BANK, looked through
    BOX,            // CONTAINER
    SIGN,           // LENSHELP 1101
    FRAMED_ITEM,    // half transparent, for marked objects
    LAST_TYPE = FRAMED_ITEM,
};
// Outfit types.
enum : int
{
    HUMAN = 1,  // four directions, two add-on rows, a mounted depth, a colour mask, SHIFT 4
    HORSE = 2,  // a mount with SHIFT 8
    FIGURE = 3, // the grey figure under the test mask
    BROKEN = 4, // one direction only
};
constexpr int SPARK = 1; // graphical effect with light, three phases
constexpr int ARROW = 1; // missile
constexpr uint32_t PLAYER_ID = 0x10000001;

// The player's absolute position in the scenes.
constexpr int HOME_X = 1000;
constexpr int HOME_Y = 1000;

void MakeViewTypes();
void FreeViewTypes();
// The outfit types (human sprites name their pattern: 1 + direction + 4 x
// (row - 1) + 12 x (depth - 1), layer 2 the mask 35); FreeViewTypes drops them.
void MakeOutfitTypes();
// The rendering tests' sprites and pictures, with an opaque empty-field square.
void LoadViewGraphics();

TObject Item(int Type, int Data = 0);
void Put(int x, int y, int z, int Type, int Data = 0);

// A map of random grounds, items, effects and missiles on floors 0..2 (by
// Seed); Dense puts more than ten sprites on some fields.
void FillRandomScene(uint32_t Seed, bool Dense);
// Fills only the empty fields (those a scroll brought in).
void FillEmptyFields(uint32_t Seed);

std::vector<uint8_t> ReadView(int Surface = TEMP_SURFACE);
void SavePng(const std::string& Name, int Width, int Height, const std::vector<uint8_t>& Rgba);

class CMapViewTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Uses Factory's surface (the reference surface by default).
    void useSurface(CSurface* (*Factory)());
    TCreature* player() const { return GetCreature(PLAYER_ID); }

    static int FakeNow;
    static int FakeClock() { return FakeNow; }
};
} // namespace MapTest
