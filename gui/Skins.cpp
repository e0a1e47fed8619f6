/*
 * Builds the global table of skin rectangles from the layout and paints skins from the GUI picture
 * onto surfaces. Both drawing functions bound the skin number by NumberOfSkins, which is 0 before
 * InitSkins and after ExitSkins, so InitSkins must run first. A rectangle whose size differs from
 * the skin's goes through TileSkin, which hands each tile to a lambda that issues either a plain
 * or a clipped picture-part draw.
 */
#include "gui/Skins.h"

#include "foundation/Exception.h"
#include "foundation/Utils.h"
#include "gui/SkinLayout.h"
#include "render/Graphics.h"

#include <algorithm>
#include <string>

TSkin* Skins = nullptr;
int NumberOfSkins = 0;

void InitSkins()
{
    // Every record starts at size 0, so a number the layout never names fails the size checks of
    // both drawing functions.
    TSkin* Table = new TSkin[LASTSKIN];
    for (const TSkinLayoutEntry& Entry : SKIN_LAYOUT)
    {
        // Entries numbered outside the table are skipped, and a number listed twice keeps its last
        // entry.
        if (!In(Entry.Skin, 0, LASTSKIN - 1))
            continue;
        Table[Entry.Skin] = TSkin{Entry.x, Entry.y, Entry.width, Entry.height};
    }
    // The new table is complete before the old one is freed, so InitSkins may run again.
    delete[] Skins;
    Skins = Table;
    NumberOfSkins = LASTSKIN;
}

void ExitSkins()
{
    // Zeroed before the array is freed, so SkinWidth, SkinHeight and CheckSkinNumber, which bound
    // the index by NumberOfSkins, reject every number from here on.
    NumberOfSkins = 0;
    delete[] Skins;
    Skins = nullptr;
}

namespace
{
// Walks the tiles of a skin drawn into a rectangle, calling Draw (x, y,
// source x, source y, width, height) for each, row by row.
template <typename TDraw>
void TileSkin(const TSkin& S, int x, int y, int Width, int Height, int SrcOffsetX, int SrcOffsetY, TDraw Draw)
{
    int Drawn = 0;
    bool FirstRow = true;
    while (Drawn < Height)
    {
        // The source offset applies only to the first row, and later rows start at the skin's top
        // edge. E.g. a 16-high skin, Height 40 and offset 4 give rows of 12, 16 and 12 pixels at
        // y, y+12 and y+28.
        int SourceY = FirstRow && SrcOffsetY > 0 ? SrcOffsetY : 0;
        int RowHeight = std::min(S.height - SourceY, Height - Drawn);
        int Across = 0;
        bool FirstColumn = true;
        while (Across < Width)
        {
            int SourceX = FirstColumn && SrcOffsetX > 0 ? SrcOffsetX : 0;
            int TileWidth = std::min(S.width - SourceX, Width - Across);
            Draw(x + Across, y + Drawn, S.x + SourceX, S.y + SourceY, TileWidth, RowHeight);
            Across += TileWidth;
            FirstColumn = false;
        }
        Drawn += RowHeight;
        FirstRow = false;
    }
}

void CheckSkinNumber(int skin)
{
    ASSERT1(In(skin,0,LASTSKIN-1), skin);
    ASSERT2(Skins!=NULL && skin<NumberOfSkins, skin, NumberOfSkins);
}
} // namespace

void DrawSkin(int skin, int Surface, int x, int y, int width, int height, int SrcOffsetX, int SrcOffsetY)
{
    try
    {
        // Skin 0 and empty sizes return before any check, so they draw nothing even before
        // InitSkins.
        if (skin == 0 || width == 0 || height == 0)
            return;
        ASSERT1(x>=0, x);
        ASSERT1(y>=0, y);
        CheckSkinNumber(skin);
        const TSkin& S = Skins[skin];
        ASSERT1(Skins[skin].width>0, Skins[skin].width);
        ASSERT1(Skins[skin].height>0, Skins[skin].height);
        ASSERT1(width>0, width);
        ASSERT1(height>0, height);
        // An exact fit is one draw; the source offsets are ignored and not checked on this path.
        if (width == S.width && height == S.height)
        {
            DrawPicturePart(Surface, x, y, PICTURE_GUI_SKINS, S.x, S.y, S.width, S.height);
            return;
        }
        // An offset at or beyond the skin's size would give an empty first
        // tile and never advance; callers keep it smaller.
        ASSERT2(SrcOffsetX<Skins[skin].width && SrcOffsetY<Skins[skin].height, SrcOffsetX, SrcOffsetY);
        TileSkin(S, x, y, width, height, SrcOffsetX, SrcOffsetY,
                 [Surface](int X, int Y, int SX, int SY, int W, int H)
                 { DrawPicturePart(Surface, X, Y, PICTURE_GUI_SKINS, SX, SY, W, H); });
    }
    CATCH_WRAP1(Surface);
}

void DrawSkinClipped(int x, int y, int Surface, int width, int height, int skin, const int ClipRect[4])
{
    try
    {
        if (skin == 0 || width == 0 || height == 0)
            return;
        CheckSkinNumber(skin);
        ASSERT1(width>0, width);
        ASSERT1(height>0, height);
        const TSkin& S = Skins[skin];
        // A skin of zero or negative size would give tiles that never advance TileSkin, so it
        // becomes an exception listing the arguments, the skin size and the clip rectangle.
        if (S.width <= 0 || S.height <= 0)
        {
            std::string Text = "some assertions failed (surface: " + std::to_string(Surface);
            Text += " x: " + std::to_string(x);
            Text += " y: " + std::to_string(y);
            Text += " width: " + std::to_string(width);
            Text += " height: " + std::to_string(height);
            Text += " skin: " + std::to_string(skin);
            Text += " skinwidth: " + std::to_string(S.width);
            Text += " skinheight: " + std::to_string(S.height);
            Text += " skinoffsetx: 0 skinoffsety: 0 cliprect: ";
            Text += std::to_string(ClipRect[0]) + "/" + std::to_string(ClipRect[1]) + "/" +
                    std::to_string(ClipRect[2]) + "/" + std::to_string(ClipRect[3]) + ")";
            throw TMyException(__FILE__, __LINE__, Text.c_str(), "", 0, "", 0, "");
        }
        TileSkin(S, x, y, width, height, 0, 0,
                 [Surface, ClipRect](int X, int Y, int SX, int SY, int W, int H)
                 {
                     DrawPicturePartClipped(Surface, X, Y, PICTURE_GUI_SKINS, SX, SY, W, H, ClipRect[0],
                                            ClipRect[1], ClipRect[2], ClipRect[3]);
                 });
    }
    CATCH_WRAP1(Surface);
}
