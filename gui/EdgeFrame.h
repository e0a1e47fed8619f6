// The four-edge frame of the edit fields and the check box: a top bar over
// the whole width, the two sides below it and a bottom bar between them.
#pragma once

#include "gui/GUI.h"

#include <vector>

// Fills the first four entries of a drawing list for a Width x Height frame
// of the skins Top, Left, Right and Bottom.
void SetEdgeFrame(std::vector<TDrawingListEntry>& DrawingList, int Width, int Height, int Top, int Left,
                  int Right, int Bottom);
