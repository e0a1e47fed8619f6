// The client's own message box, for a display where the system's box cannot
// open: the text in the client's own font on a plain background.
#pragma once

#include <cstdint>
#include <vector>

struct TBoxPicture
{
    int Width = 0;
    int Height = 0;
    // Row by row, 0xRRGGBB.
    std::vector<uint32_t> Pixels;
};

// The box's picture for a Latin-1 text (line ends "\n" or "\r\n"); the fonts
// are read from the picture file when they are not at hand yet. Empty when
// they cannot be had.
TBoxPicture DrawOwnMessageBox(const char* Text);

// Shows that picture in a window of its own until the player answers; false
// when either cannot be done.
bool ShowOwnMessageBox(const char* Caption, const char* Text);
