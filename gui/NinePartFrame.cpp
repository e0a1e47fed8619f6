#include "gui/NinePartFrame.h"

#include "gui/Skins.h"

namespace
{
int SkinWidth(int Skin)
{
    return Skin != 0 ? Skins[Skin].width : 0;
}

int SkinHeight(int Skin)
{
    return Skin != 0 ? Skins[Skin].height : 0;
}

TDrawingListEntry Piece(int Skin, int x, int y, int Width, int Height)
{
    TDrawingListEntry Entry;
    Entry.skin = Skin;
    Entry.x = x;
    Entry.y = y;
    Entry.width = Width;
    Entry.height = Height;
    return Entry;
}
} // namespace

void SetNinePartFrame(std::vector<TDrawingListEntry>& DrawingList, int Width, int Height,
                      const TNinePartSkins& P)
{
    const int W = Width;
    const int H = Height;
    DrawingList[0] = Piece(P.TopLeft, 0, 0, 0, 0);
    DrawingList[1] = Piece(P.Top, SkinWidth(P.TopLeft), 0, W - SkinWidth(P.TopRight) - SkinWidth(P.TopLeft),
                           SkinHeight(P.Top));
    DrawingList[2] = Piece(P.TopRight, W - SkinWidth(P.TopRight), 0, 0, 0);
    DrawingList[3] = Piece(P.Left, 0, SkinHeight(P.TopLeft), SkinWidth(P.Left),
                           H - SkinHeight(P.BottomLeft) - SkinHeight(P.TopLeft));
    DrawingList[4] = Piece(P.Right, W - SkinWidth(P.Right), SkinHeight(P.TopRight), SkinWidth(P.Right),
                           H - SkinHeight(P.BottomRight) - SkinHeight(P.TopRight));
    DrawingList[5] = Piece(P.BottomLeft, 0, H - SkinHeight(P.BottomLeft), 0, 0);
    DrawingList[6] = Piece(P.Bottom, SkinWidth(P.BottomLeft), H - SkinHeight(P.Bottom),
                           W - SkinWidth(P.BottomRight) - SkinWidth(P.BottomLeft), SkinHeight(P.Bottom));
    DrawingList[7] = Piece(P.BottomRight, W - SkinWidth(P.BottomRight), H - SkinHeight(P.BottomRight), 0, 0);
    DrawingList[8] = Piece(P.Center, SkinWidth(P.Left), SkinHeight(P.Top),
                           W - SkinWidth(P.Right) - SkinWidth(P.Left), H - SkinHeight(P.Bottom) - SkinHeight(P.Top));
}
