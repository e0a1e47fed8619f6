// The field cache of the game view: per visible field square the composed
// picture of its static sprites on the cache surface with the list of calls
// that made it. A frame that replays the same calls costs one copy per field.
#include "screen/MapWindow.h"

#include "foundation/Exception.h"
#include "render/Graphics.h"
#include "render/Surface.h"

#include <algorithm>

namespace
{
// The field of a map pixel and the pixel's offset inside it (0..31).
void SplitMapPixel(int M, int& Field, int& Offset)
{
    // The floor forms keep negative pixels right. With 32-pixel fields, -5 gives field -1 with
    // offset 27, not field 0 with offset -5.
    Field = FloorDivide(M, FIELD_SIZE);
    Offset = FloorModulo(M, FIELD_SIZE);
}

// An entry matches a replayed call only if its sprite and both offsets are all equal.
bool SameEntry(const TFieldSprite& A, int SpriteNumber, int DX, int DY)
{
    return A.SpriteNumber == SpriteNumber && A.DX == DX && A.DY == DY;
}
} // namespace

// The cell is picked by absolute position modulo the cache size, wrapping. Two fields
// FIELD_CACHE_X columns apart therefore share a cell.
TFieldCacheCell& CMapWindow::getFieldCell(int FieldX, int FieldY)
{
    ASSERT1(In(FieldX,0,MAPSIZE_X-1), FieldX);
    ASSERT1(In(FieldY,0,MAPSIZE_Y-1), FieldY);
    return FieldCache[FloorModulo(FieldX + PlayerAbsX, FIELD_CACHE_X)]
                     [FloorModulo(FieldY + PlayerAbsY, FIELD_CACHE_Y)];
}

// A field is in view if any part of its square overlaps the view: X runs from -FIELD_SIZE+1 up to
// VIEW_WIDTH-1.
bool CMapWindow::isFieldInView(int FieldX, int FieldY) const
{
    if (!In(FieldX, 0, MAPSIZE_X - 1) || !In(FieldY, 0, MAPSIZE_Y - 1))
        return false;
    const int X = FieldX * FIELD_SIZE - ViewOffsetX, Y = FieldY * FIELD_SIZE - ViewOffsetY;
    return X > -FIELD_SIZE && X < VIEW_WIDTH && Y > -FIELD_SIZE && Y < VIEW_HEIGHT;
}

// Each cell's call count and flushed state are reset, but Composed is kept, so the next calls are
// compared with the picture already composed. Lost surface content sets Composed to 0, which
// forces every cell to compose again.
void CMapWindow::prepareFieldCache()
{
    const bool Lost = GetSurface()->checkContentLost(2);
    for (auto& Column : FieldCache)
        for (TFieldCacheCell& Cell : Column)
        {
            if (Lost)
                Cell.Composed = 0;
            Cell.Count = 0;
            Cell.Flushed = false;
        }
}

// This draws straight onto the view, clipped to the given rectangle. The empty-field sprite number
// stands for a part of EMPTY_FIELD_PICTURE instead of a real sprite.
void CMapWindow::drawSpriteOnView(int x, int y, int SpriteNumber, int MaskNumber, const TRGBColor* Colours,
                                  int ClipX, int ClipY, int ClipWidth, int ClipHeight)
{
    if (SpriteNumber == EMPTY_FIELD_SPRITE)
        DrawPicturePartClipped(TEMP_SURFACE, x, y, EMPTY_FIELD_PICTURE, 0, 0, FIELD_SIZE, FIELD_SIZE, ClipX,
                               ClipY, ClipWidth, ClipHeight);
    else if (MaskNumber != 0)
        DrawMaskedSpriteStretchedClipped(SpriteNumber, TEMP_SURFACE, x, y, FIELD_SIZE, FIELD_SIZE, MaskNumber,
                                         Colours, 0, 0, 0, ClipX, ClipY, ClipWidth, ClipHeight);
    else
        DrawSpriteClipped(SpriteNumber, TEMP_SURFACE, x, y, ClipX, ClipY, ClipWidth, ClipHeight);
}

// Drawing happens at the cell's place on the cache surface and is clipped to the cell's square, so
// the part of a sprite hanging over the edge never spills into a neighbouring cell.
void CMapWindow::composeEntry(const TFieldCacheCell& Cell, const TFieldSprite& Entry)
{
    if (Entry.SpriteNumber == EMPTY_FIELD_SPRITE)
        DrawPicturePartClipped(CACHE_SURFACE, Cell.X + Entry.DX, Cell.Y + Entry.DY, EMPTY_FIELD_PICTURE, 0, 0,
                               FIELD_SIZE, FIELD_SIZE, Cell.X, Cell.Y, FIELD_SIZE, FIELD_SIZE);
    else
        DrawSpriteClipped(Entry.SpriteNumber, CACHE_SURFACE, Cell.X + Entry.DX, Cell.Y + Entry.DY, Cell.X,
                          Cell.Y, FIELD_SIZE, FIELD_SIZE);
}

// This flushes one to four fields: the ones a field-sized square at (x, y) covers. A zero offset
// on an axis means only one field on that axis.
void CMapWindow::flushFieldsUnder(int x, int y)
{
    int Column, Row, DX, DY;
    SplitMapPixel(x + ViewOffsetX, Column, DX);
    SplitMapPixel(y + ViewOffsetY, Row, DY);
    for (int FX = Column; FX <= Column + (DX != 0 ? 1 : 0); ++FX)
        for (int FY = Row; FY <= Row + (DY != 0 ? 1 : 0); ++FY)
            flushField(FX, FY);
}

// A sprite is split over the fields it touches, with each field's own offset. With DX 10, the
// second column gets offset 10 - 32 = -22.
void CMapWindow::drawSprite(int x, int y, int Floor, bool Direct, int SpriteNumber, int MaskNumber,
                            const TRGBColor* Colours)
{
    try
    {
        int Column, Row, DX, DY;
        SplitMapPixel(x + ViewOffsetX, Column, DX);
        SplitMapPixel(y + ViewOffsetY, Row, DY);
        struct TTouched
        {
            int X, Y, DX, DY;
        } Touched[4];
        int Count = 0;
        Touched[Count++] = {Column, Row, DX, DY};
        if (DX != 0)
            Touched[Count++] = {Column + 1, Row, DX - FIELD_SIZE, DY};
        if (DY != 0)
            Touched[Count++] = {Column, Row + 1, DX, DY - FIELD_SIZE};
        if (DX != 0 && DY != 0)
            Touched[Count++] = {Column + 1, Row + 1, DX - FIELD_SIZE, DY - FIELD_SIZE};

        // Only unmasked, non-direct sprites go into the field lists. Every other sprite first
        // flushes the visible fields it touches and then goes straight onto the view, so it stays
        // above what the cache has already drawn.
        if (!Direct && MaskNumber == 0)
        {
            for (int i = 0; i < Count; ++i)
                if (isFloorVisible(Touched[i].X, Touched[i].Y, Floor))
                    addFieldSprite(Touched[i].X, Touched[i].Y, SpriteNumber, Touched[i].DX, Touched[i].DY);
            return;
        }
        bool Shown = false;
        for (int i = 0; i < Count; ++i)
            if (isFloorVisible(Touched[i].X, Touched[i].Y, Floor))
            {
                flushField(Touched[i].X, Touched[i].Y);
                Shown = true;
            }
        if (Shown)
            drawSpriteOnView(x, y, SpriteNumber, MaskNumber, Colours, 0, 0, VIEW_WIDTH, VIEW_HEIGHT);
    }
    CATCH_WRAP1(SpriteNumber);
}

// Count is the number of calls so far in this frame, and Composed is the number of entries held in
// the cell's picture. A call that repeats the stored entry at position Count costs nothing.
void CMapWindow::addFieldSprite(int FieldX, int FieldY, int SpriteNumber, int DX, int DY)
{
    if (!isFieldInView(FieldX, FieldY))
        return;
    TFieldCacheCell& Cell = getFieldCell(FieldX, FieldY);
    // A full list: this and the field's later sprites go straight onto the view.
    if (Cell.Count == FIELD_CACHE_ENTRIES)
        flushField(FieldX, FieldY);
    // After a flush the cell's picture is already on the view, so the sprite is drawn there
    // directly, clipped to this field's square within the view.
    if (Cell.Flushed)
    {
        const int X = FieldX * FIELD_SIZE - ViewOffsetX, Y = FieldY * FIELD_SIZE - ViewOffsetY;
        const int Left = std::max(X, 0), Top = std::max(Y, 0);
        const int Right = std::min(X + FIELD_SIZE, VIEW_WIDTH),
                  Bottom = std::min(Y + FIELD_SIZE, VIEW_HEIGHT);
        drawSpriteOnView(X + DX, Y + DY, SpriteNumber, 0, nullptr, Left, Top, Right - Left, Bottom - Top);
        return;
    }
    // The picture holds exactly the calls made so far, so the new entry is added on top.
    if (Cell.Count == Cell.Composed)
    {
        Cell.Entries[Cell.Count] = TFieldSprite{SpriteNumber, DX, DY};
        composeEntry(Cell, Cell.Entries[Cell.Count]);
    }
    else if (SameEntry(Cell.Entries[Cell.Count], SpriteNumber, DX, DY))
    {
        ++Cell.Count;
        return;
    }
    else
    {
        // The first entry covers the whole square, so the replay needs no clearing.
        for (int i = 0; i < Cell.Count; ++i)
            composeEntry(Cell, Cell.Entries[i]);
        // Setting Composed to Count below throws away the old entries that came after the point
        // where the calls changed.
        Cell.Entries[Cell.Count] = TFieldSprite{SpriteNumber, DX, DY};
        composeEntry(Cell, Cell.Entries[Cell.Count]);
    }
    ++Cell.Count;
    Cell.Composed = Cell.Count;
}

void CMapWindow::flushField(int FieldX, int FieldY)
{
    try
    {
        if (!isFieldInView(FieldX, FieldY))
            return;
        TFieldCacheCell& Cell = getFieldCell(FieldX, FieldY);
        if (Cell.Flushed)
            return;
        // The calls stopped before the composed picture ended, so the picture is rebuilt from the
        // entries actually called.
        if (Cell.Count < Cell.Composed)
        {
            for (int i = 0; i < Cell.Count; ++i)
                composeEntry(Cell, Cell.Entries[i]);
            Cell.Composed = Cell.Count;
        }
        // Marking the cell flushed stops a second blit. Later sprites for this field then go
        // straight onto the view.
        Cell.Flushed = true;
        GetSurface()->blitClipped(TEMP_SURFACE, FieldX * FIELD_SIZE - ViewOffsetX,
                                  FieldY * FIELD_SIZE - ViewOffsetY, CACHE_SURFACE, Cell.X, Cell.Y,
                                  FIELD_SIZE, FIELD_SIZE, 0, 0, VIEW_WIDTH, VIEW_HEIGHT);
    }
    CATCH_WRAP2(FieldX, FieldY);
}
