// The skin table: every piece of the GUI's look is a numbered rectangle of
// the GUI picture, drawn once at its own size or tiled over a larger one.
#pragma once

// Pictures of the picture file that the GUI draws.
constexpr int PICTURE_TITLE_BACKGROUND = 1;
constexpr int PICTURE_TITLE_LOGO = 2;
constexpr int PICTURE_GUI_SKINS = 5;

constexpr int LASTSKIN = 420;
// The top-right corner of the console text frame, named in crash reports.
constexpr int CONSOLETEXT_CORNER_TOPRIGHT = 205;

struct TSkin
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// LASTSKIN records once InitSkins has run, null before; NumberOfSkins is 0
// until then, so every skin check fails closed.
extern TSkin* Skins;
extern int NumberOfSkins;

// A skin's size; an absent piece (0) or a number outside the table counts as 0.
inline int SkinWidth(int Skin)
{
    return Skin > 0 && Skin < NumberOfSkins ? Skins[Skin].width : 0;
}
inline int SkinHeight(int Skin)
{
    return Skin > 0 && Skin < NumberOfSkins ? Skins[Skin].height : 0;
}

// Builds the table from the layout of the GUI picture (gui/SkinLayout.h).
void InitSkins();
void ExitSkins();

// Paints skin Skin into the rectangle (x, y, Width, Height) of surface
// Surface: once when the rectangle has the skin's size, else tiled row by
// row and cut at the right and bottom edges; the source offsets shift the
// pattern of the first column and the first row. Skin 0 or an empty size
// draws nothing.
void DrawSkin(int Skin, int Surface, int x, int y, int Width, int Height, int SrcOffsetX, int SrcOffsetY);
// The same without source offsets, drawing only inside the clip rectangle
// (x, y, width, height); the rectangle may lie partly off the surface.
void DrawSkinClipped(int x, int y, int Surface, int Width, int Height, int Skin, const int ClipRect[4]);
