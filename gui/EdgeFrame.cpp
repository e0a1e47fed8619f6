/*
 * Lays out the four strips of an edge frame as drawing-list entries 0 to 3, using each skin's own
 * thickness from the skin table.
 */
#include "gui/EdgeFrame.h"

#include "foundation/Exception.h"
#include "gui/Skins.h"

void SetEdgeFrame(std::vector<TDrawingListEntry>& DrawingList, int Width, int Height, int Top, int Left,
                  int Right, int Bottom)
{
    // The list must already hold four entries; they are overwritten, not appended.
    ASSERT(DrawingList.size()>=4);
    const TSkin& TopSkin = Skins[Top];
    const TSkin& LeftSkin = Skins[Left];
    const TSkin& RightSkin = Skins[Right];
    const TSkin& BottomSkin = Skins[Bottom];
    DrawingList[0] = {Top, 0, 0, Width, TopSkin.height, 0, 0};
    DrawingList[1] = {Left, 0, TopSkin.height, LeftSkin.width, Height - TopSkin.height, 0, 0};
    DrawingList[2] = {
        Right, Width - RightSkin.width, TopSkin.height, RightSkin.width, Height - TopSkin.height, 0, 0};
    // The bottom bar fits between the sides. For example, Width 100 with a 3-pixel left and a
    // 4-pixel right edge gives a bar at x 3 that is 93 wide.
    DrawingList[3] = {Bottom,
                      LeftSkin.width,
                      Height - BottomSkin.height,
                      Width - RightSkin.width - LeftSkin.width,
                      BottomSkin.height,
                      0,
                      0};
}
