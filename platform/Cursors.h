// The frame window's mouse pointers: the desktop's arrow, north-south sizing
// arrow and wait pointer, and the client's own target and lens pointers.
#pragma once

#include <array>
#include <string>

struct SDL_Cursor;

namespace Platform
{
// A 32 x 32 pointer picture: 'X' black, '.' white, ' ' see-through.
struct TCursorPicture
{
    std::array<std::string, 32> Rows;
    int HotX = 0;
    int HotY = 0;
};

// Four arrowheads pointing at the hot spot (15, 14).
TCursorPicture MakeTargetCursorPicture();
// A magnifying glass with its handle to the lower right, hot spot (13, 14).
TCursorPicture MakeLensCursorPicture();

class TCursorSet
{
public:
    TCursorSet();
    ~TCursorSet();
    TCursorSet(const TCursorSet&) = delete;
    TCursorSet& operator=(const TCursorSet&) = delete;

    // Shows the pointer of a cursor kind (1 arrow, 2 sizing, 3 wait, 4 and 5
    // target, 6 lens); any other kind leaves the pointer as it is.
    void show(int Kind);
    // Hides the desktop's pointer over the client area (the client paints its own).
    void hide();

private:
    // Arrow, sizing, wait, target, lens.
    std::array<SDL_Cursor*, 5> Cursors{};
};
} // namespace Platform
