// The nine-part skin frame of menus and pop-ups: corners at their own size,
// edges and centre tiled between them.
#pragma once

#include "gui/GUI.h"

#include <vector>

struct TNinePartSkins
{
    int TopLeft = 0;
    int Top = 0;
    int TopRight = 0;
    int Left = 0;
    int Right = 0;
    int BottomLeft = 0;
    int Bottom = 0;
    int BottomRight = 0;
    int Center = 0;
};

// Fills the first nine entries of DrawingList for a Width x Height frame. A
// piece of skin 0 draws nothing and counts with size 0; without a centre the
// ninth entry stays empty.
void SetNinePartFrame(std::vector<TDrawingListEntry>& DrawingList, int Width, int Height,
                      const TNinePartSkins& Pieces);
