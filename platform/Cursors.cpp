/*
 * Builds the mouse pointers held by TCursorSet. Three come from SDL's system cursors. Two are
 * drawn here as 32 x 32 character pictures: Paint tests each pixel against a shape function, and
 * MakeCursor packs the result into SDL's data and mask bitmaps. show maps a cursor kind onto one
 * of the five slots, and the destructor frees whichever cursors were made.
 */
#include "platform/Cursors.h"

#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdlib>

namespace Platform
{
namespace
{
using TShape = bool (*)(int X, int Y);

// Fills the shape white and gives it a one-pixel black outline.
TCursorPicture Paint(TShape Inside, int HotX, int HotY)
{
    TCursorPicture Picture;
    Picture.HotX = HotX;
    Picture.HotY = HotY;
    for (int y = 0; y < 32; ++y)
    {
        std::string& Row = Picture.Rows[y];
        Row.assign(32, ' ');
        for (int x = 0; x < 32; ++x)
        {
            if (Inside(x, y))
            {
                Row[x] = '.';
                continue;
            }
            // A pixel outside the shape becomes outline when any of its eight neighbours lies
            // inside; the dy loop stops once the pixel has been marked.
            for (int dy = -1; dy <= 1 && Row[x] == ' '; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (x + dx >= 0 && x + dx < 32 && y + dy >= 0 && y + dy < 32 && Inside(x + dx, y + dy))
                    {
                        Row[x] = 'X';
                        break;
                    }
        }
    }
    return Picture;
}

// One arrowhead on each side, its tip 3 pixels from the centre.
bool InsideTarget(int X, int Y)
{
    const int dx = X - 15;
    const int dy = Y - 14;
    // Along is the distance from the centre along the arrow's axis and Across the offset across
    // it. The wedge widens outward from a one-pixel tip at Along 3; e.g. at Along 12, |Across| may
    // reach 5.
    auto Head = [](int Along, int Across) { return Along >= 3 && Along <= 12 && std::abs(Across) * 9 <= (Along - 3) * 5; };
    // The four heads lie above, below, left and right of the centre.
    return Head(-dy, dx) || Head(dy, dx) || Head(-dx, dy) || Head(dx, dy);
}

// A ring around the hot spot and a handle running to the lower right.
bool InsideLens(int X, int Y)
{
    const int dx = X - 13;
    const int dy = Y - 14;
    const int Square = dx * dx + dy * dy;
    // Squared distances from 25 to 64 make a ring from radius 5 to radius 8.
    if (Square >= 25 && Square <= 64)
        return true;
    // The handle: along the diagonal from the ring outwards, three pixels wide.
    const int Along = dx + dy;
    const int Across = dx - dy;
    return Along >= 12 && Along <= 26 && std::abs(Across) <= 2;
}

SDL_Cursor* MakeCursor(const TCursorPicture& Picture)
{
    // One bit per pixel, four bytes per 32-pixel row, with the leftmost pixel in the high bit.
    uint8_t Data[32 * 4] = {};
    uint8_t Mask[32 * 4] = {};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            const char Pixel = Picture.Rows[y][x];
            const uint8_t Bit = static_cast<uint8_t>(0x80u >> (x % 8));
            // In SDL, a mask bit with no data bit is white, both bits set is black, and no mask
            // bit is see-through.
            if (Pixel != ' ')
                Mask[y * 4 + x / 8] |= Bit;
            if (Pixel == 'X')
                Data[y * 4 + x / 8] |= Bit;
        }
    return SDL_CreateCursor(Data, Mask, 32, 32, Picture.HotX, Picture.HotY);
}
} // namespace

TCursorPicture MakeTargetCursorPicture() { return Paint(InsideTarget, 15, 14); }

TCursorPicture MakeLensCursorPicture() { return Paint(InsideLens, 13, 14); }

TCursorSet::TCursorSet()
{
    Cursors[0] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    Cursors[1] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_SIZENS);
    Cursors[2] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
    Cursors[3] = MakeCursor(MakeTargetCursorPicture());
    Cursors[4] = MakeCursor(MakeLensCursorPicture());
}

TCursorSet::~TCursorSet()
{
    for (SDL_Cursor* Cursor : Cursors)
        if (Cursor != nullptr)
            SDL_FreeCursor(Cursor);
}

void TCursorSet::show(int Kind)
{
    // Kinds 4 and 5 share the target pointer; index 0 is never used.
    static constexpr int SlotOfKind[7] = {-1, 0, 1, 2, 3, 3, 4};
    if (Kind < 1 || Kind > 6)
        return;
    SDL_Cursor* Cursor = Cursors[SlotOfKind[Kind]];
    // A cursor that failed to be made leaves the current pointer in place, and the pointer is
    // still shown.
    if (Cursor != nullptr)
        SDL_SetCursor(Cursor);
    SDL_ShowCursor(SDL_ENABLE);
}

void TCursorSet::hide() { SDL_ShowCursor(SDL_DISABLE); }
} // namespace Platform
