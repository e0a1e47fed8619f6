/*
 * Fills a drawing list with a frame made of nine skins. The corners keep their own size, and the
 * edges and centre stretch between them.
 */
#include "gui/NinePartFrame.h"

#include "gui/Skins.h"

void SetNinePartFrame(std::vector<TDrawingListEntry>& DrawingList, int Width, int Height,
                      const TNinePartSkins& P)
{
    // Skin 0 takes no room, so the neighbouring pieces close the gap.
    auto w = [](int Skin) { return Skin != 0 ? Skins[Skin].width : 0; };
    auto h = [](int Skin) { return Skin != 0 ? Skins[Skin].height : 0; };
    const int W = Width;
    const int H = Height;
    DrawingList[0] = {P.TopLeft, 0, 0, 0, 0, 0, 0};
    // The top edge spans between the corners: with W 200 and corners 16 wide, it starts at 16 and
    // is 168 wide.
    DrawingList[1] = {P.Top, w(P.TopLeft), 0, W - w(P.TopRight) - w(P.TopLeft), h(P.Top), 0, 0};
    DrawingList[2] = {P.TopRight, W - w(P.TopRight), 0, 0, 0, 0, 0};
    DrawingList[3] = {P.Left, 0, h(P.TopLeft), w(P.Left), H - h(P.BottomLeft) - h(P.TopLeft), 0, 0};
    DrawingList[4] = {
        P.Right, W - w(P.Right), h(P.TopRight), w(P.Right), H - h(P.BottomRight) - h(P.TopRight), 0, 0};
    DrawingList[5] = {P.BottomLeft, 0, H - h(P.BottomLeft), 0, 0, 0, 0};
    DrawingList[6] = {
        P.Bottom, w(P.BottomLeft), H - h(P.Bottom), W - w(P.BottomRight) - w(P.BottomLeft), h(P.Bottom), 0,
        0};
    DrawingList[7] = {P.BottomRight, W - w(P.BottomRight), H - h(P.BottomRight), 0, 0, 0, 0};
    // The centre is inset by the edge sizes; without a centre skin the entry is reset to empty.
    DrawingList[8] = P.Center != 0 ? TDrawingListEntry{P.Center, w(P.Left), h(P.Top), W - w(P.Right) - w(P.Left),
                                                       H - h(P.Bottom) - h(P.Top), 0, 0}
                                   : TDrawingListEntry();
}
