// Drawing of sprites, recoloured sprites, object types, outfits and pictures
// from the video cache.
#include "foundation/Clock.h"
#include "foundation/Exception.h"
#include "render/Graphics.h"
#include "render/Surface.h"
#include "world/Objects.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
// A part of a cached tile with its top-left at (X, Y): an opaque tile as plain
// rows, any other keyed; Clip null clips to the target surface.
void BlitSlotPart(int Surface, int X, int Y, const TVideoCacheItem* Slot, int Left, int Top, int Width,
                  int Height, int R, int G, int B, const int* Clip)
{
    // The source surface is SPRITE_SURFACE offset by the slot's surface. Left and Top select the
    // part inside the cached tile.
    CSurface* Target = GetSurface();
    const int FromSurface = SPRITE_SURFACE + Slot->Surface, FromX = Slot->X + Left, FromY = Slot->Y + Top;
    // Chooses one of four blits: unclipped or clipped, and plain for opaque tiles or keyed on R,
    // G, B otherwise. Clip holds x, y, width and height in that order.
    if (Clip == nullptr && Slot->Opaque)
        Target->blit(Surface, X, Y, FromSurface, FromX, FromY, Width, Height);
    else if (Clip == nullptr)
        Target->blitKeyed(Surface, X, Y, FromSurface, FromX, FromY, Width, Height, R, G, B);
    else if (Slot->Opaque)
        Target->blitClipped(Surface, X, Y, FromSurface, FromX, FromY, Width, Height, Clip[0], Clip[1], Clip[2],
                            Clip[3]);
    else
        Target->blitKeyedClipped(Surface, X, Y, FromSurface, FromX, FromY, Width, Height, R, G, B, Clip[0],
                                 Clip[1], Clip[2], Clip[3]);
}

// Always draws the whole TILE_SIZE square, unclipped.
void BlitSlot(int Surface, int X, int Y, const TVideoCacheItem* Slot, int R, int G, int B)
{
    BlitSlotPart(Surface, X, Y, Slot, 0, 0, TILE_SIZE, TILE_SIZE, R, G, B, nullptr);
}
} // namespace

void DrawSprite(int SpriteNumber, int X, int Y)
{
    try
    {
        // Sprite 0 means nothing to draw and returns before the range check, so 0 never trips the
        // assertion.
        if (SpriteNumber == 0)
            return;
        ASSERT2(In(SpriteNumber,1,NumberOfSprites), SpriteNumber, NumberOfSprites);
        TVideoCacheItem* Slot = GetCachedSprite(SpriteNumber);
        const TSpriteIndexEntry Entry = GetSpriteEntry(SpriteNumber);
        // Always targets TEMP_SURFACE, using the key colour from the sprite's own index entry.
        BlitSlot(TEMP_SURFACE, X, Y, Slot, Entry.KeyRed, Entry.KeyGreen, Entry.KeyBlue);
    }
    CATCH_WRAP1(SpriteNumber);
}

void DrawSpriteClipped(int SpriteNumber, int Surface, int X, int Y, int ClipX, int ClipY, int ClipWidth,
                       int ClipHeight)
{
    try
    {
        if (SpriteNumber == 0)
            return;
        ASSERT2(In(SpriteNumber,1,NumberOfSprites), SpriteNumber, NumberOfSprites);
        TVideoCacheItem* Slot = GetCachedSprite(SpriteNumber);
        const TSpriteIndexEntry Entry = GetSpriteEntry(SpriteNumber);
        // The order must match what BlitSlotPart reads from Clip[0] to Clip[3].
        const int Clip[4] = {ClipX, ClipY, ClipWidth, ClipHeight};
        BlitSlotPart(Surface, X, Y, Slot, 0, 0, TILE_SIZE, TILE_SIZE, Entry.KeyRed, Entry.KeyGreen, Entry.KeyBlue,
                     Clip);
    }
    CATCH_WRAP2(SpriteNumber, Surface);
}

void DrawSpriteStretchedClipped(int SpriteNumber, int Surface, int X, int Y, int Width, int Height,
                                int ScratchR, int ScratchG, int ScratchB, int ClipX, int ClipY, int ClipWidth,
                                int ClipHeight)
{
    try
    {
        // Zero or negative target sizes draw nothing.
        if (SpriteNumber == 0 || Width <= 0 || Height <= 0)
            return;
        ASSERT2(In(SpriteNumber,1,NumberOfSprites), SpriteNumber, NumberOfSprites);
        TVideoCacheItem* Slot = GetCachedSprite(SpriteNumber);
        const TSpriteIndexEntry Entry = GetSpriteEntry(SpriteNumber);
        // Scales the whole TILE_SIZE source square to Width x Height. The key and scratch colours
        // are passed straight through to the stretch blit.
        GetSurface()->stretchBlitKeyedClipped(Surface, X, Y, Width, Height, SPRITE_SURFACE + Slot->Surface,
                                              Slot->X, Slot->Y, TILE_SIZE, TILE_SIZE, Entry.KeyRed,
                                              Entry.KeyGreen, Entry.KeyBlue, ScratchR, ScratchG, ScratchB,
                                              ClipX, ClipY, ClipWidth, ClipHeight);
    }
    CATCH_WRAP2(SpriteNumber, Surface);
}

void DrawMaskedSprite(int SpriteNumber, int X, int Y, int MaskNumber, const TRGBColor* Colours)
{
    try
    {
        // Mask 0 means no recolouring, so the plain sprite path is used, including its handling of
        // sprite 0.
        if (MaskNumber == 0)
        {
            DrawSprite(SpriteNumber, X, Y);
            return;
        }
        // A part without its own sprite shows nothing, whatever its mask.
        if (SpriteNumber == 0)
            return;
        ASSERT2(In(SpriteNumber,1,NumberOfSprites), SpriteNumber, NumberOfSprites);
        ASSERT2(In(MaskNumber,1,NumberOfSprites), MaskNumber, NumberOfSprites);
        // The tile comes from sprite, mask and Colours together, but the key colour still comes
        // from the base sprite's index entry.
        TVideoCacheItem* Slot = GetCachedMaskedSprite(SpriteNumber, MaskNumber, Colours);
        const TSpriteIndexEntry Entry = GetSpriteEntry(SpriteNumber);
        BlitSlot(TEMP_SURFACE, X, Y, Slot, Entry.KeyRed, Entry.KeyGreen, Entry.KeyBlue);
    }
    CATCH_WRAP2(SpriteNumber, MaskNumber);
}

void DrawMaskedSpriteStretchedClipped(int SpriteNumber, int Surface, int X, int Y, int Width, int Height,
                                      int MaskNumber, const TRGBColor* Colours, int ScratchR, int ScratchG,
                                      int ScratchB, int ClipX, int ClipY, int ClipWidth, int ClipHeight)
{
    try
    {
        if (MaskNumber == 0)
        {
            DrawSpriteStretchedClipped(SpriteNumber, Surface, X, Y, Width, Height, ScratchR, ScratchG,
                                       ScratchB, ClipX, ClipY, ClipWidth, ClipHeight);
            return;
        }
        if (SpriteNumber == 0 || Width <= 0 || Height <= 0)
            return;
        ASSERT2(In(SpriteNumber,1,NumberOfSprites), SpriteNumber, NumberOfSprites);
        ASSERT2(In(MaskNumber,1,NumberOfSprites), MaskNumber, NumberOfSprites);
        TVideoCacheItem* Slot = GetCachedMaskedSprite(SpriteNumber, MaskNumber, Colours);
        const TSpriteIndexEntry Entry = GetSpriteEntry(SpriteNumber);
        GetSurface()->stretchBlitKeyedClipped(Surface, X, Y, Width, Height, SPRITE_SURFACE + Slot->Surface,
                                              Slot->X, Slot->Y, TILE_SIZE, TILE_SIZE, Entry.KeyRed,
                                              Entry.KeyGreen, Entry.KeyBlue, ScratchR, ScratchG, ScratchB,
                                              ClipX, ClipY, ClipWidth, ClipHeight);
    }
    CATCH_WRAP2(SpriteNumber, MaskNumber);
}

void DrawObject(int Surface, int X, int Y, int Size, TObject Object, int ScratchR, int ScratchG, int ScratchB,
                int ClipX, int ClipY, int ClipWidth, int ClipHeight, TTextStyle CountStyle,
                bool ShowCountAlways)
{
    // Step and the locals below are declared outside the try, so the TMyException handler can
    // report the stage reached and the values in use when it failed.
    int Step = 0;
    int Type = Object.Type, PatternX = 0, PatternY = 0, Phase = 0, Width = 0, Height = 0, Layers = 0;
    int DX = 0, DY = 0, Layer = 0;
    uint32_t Sprite = 0;
    try
    {
        Step = 1;
        if (Type == 0)
            return;
        Step = 2;
        // The pattern defaults to 1 x 1. When both the cumulative and a liquid flag are set, the
        // liquid pattern is applied last and wins.
        PatternX = PatternY = 1;
        if (GetTypeFlag(Type, CUMULATIVE))
            GetCumulativePattern(Object, PatternX, PatternY);
        if (GetTypeFlag(Type, LIQUIDPOOL) || GetTypeFlag(Type, LIQUIDCONTAINER))
            GetLiquidPattern(Object, PatternX, PatternY);
        Step = 3;
        int Phases = GetTypePhases(Type);
        Width = GetTypeWidth(Type);
        Height = GetTypeHeight(Type);
        Layers = GetTypeLayers(Type);
        int ExactSize = GetTypeExactSize(Type);
        // A type without phases or size has nothing to show.
        if (Phases <= 0 || ExactSize <= 0 || Size <= 0)
            return;
        // The phase advances every 5 ticks and is 1-based. With Phases 3 and TickCounter 27: 27 /
        // 5 = 5, 5 % 3 = 2, plus 1 gives phase 3.
        Phase = (TickCounter / 5) % Phases + 1;
        Step = 4;
        // S is the drawn size of one 32-pixel sprite cell, using integer division. Size 32 with
        // ExactSize 64 gives S = 16.
        int S = Size * 32 / ExactSize;
        Step = 5;
        for (Layer = 1; Layer <= Layers; ++Layer)
        {
            for (DX = 1; DX <= Width; ++DX)
            {
                for (DY = 1; DY <= Height; ++DY)
                {
                    Step = 6;
                    Sprite = GetTypeSprite(Type, DX, DY, Layer, PatternX, PatternY, 1, Phase);
                    Step = 7;
                    // Cells are placed leftward and upward from the bottom-right of the Size box,
                    // so DX 1 and DY 1 land at X + Size - S. Layers are drawn in ascending order,
                    // so later layers cover earlier ones.
                    DrawSpriteStretchedClipped(static_cast<int>(Sprite), Surface, X + Size - DX * S,
                                               Y + Size - DY * S, S, S, ScratchR, ScratchG, ScratchB, ClipX,
                                               ClipY, ClipWidth, ClipHeight);
                }
            }
        }
        Step = 8;
        // The count appears only for cumulative types, and only when Data exceeds 1 unless
        // ShowCountAlways is set.
        if (GetTypeFlag(Type, CUMULATIVE) && (Object.Data > 1 || ShowCountAlways))
        {
            char Count[4];
            std::snprintf(Count, sizeof(Count), "%d", Object.Data);
            Step = 9;
            int H = GetTextHeight(CountStyle.FontNumber, Count);
            Step = 10;
            // The count is anchored one pixel inside the box's right edge, using CountStyle's
            // alignment. Its bottom sits one pixel above the box's bottom.
            PrintTextClipped(Count, Surface, X + Size - 1, Y + Size - H - 1, CountStyle.FontNumber,
                             CountStyle.R, CountStyle.G, CountStyle.B, CountStyle.Alignment, ClipX, ClipY,
                             ClipWidth, ClipHeight);
        }
    }
    catch (const PROGRAM_ERROR&)
    {
        // Program errors pass through unchanged. Other TMyException errors are wrapped with the
        // diagnostic state, and anything else goes to RethrowWrapped.
        throw;
    }
    catch (const TMyException& Inner)
    {
        // "X" and "Y" here report the DX and DY loop counters. "L" appears twice: first the layer
        // count, then the current layer.
        std::string Message = "exception occurred (Debug: " + std::to_string(Step) +
                              " Type: " + std::to_string(Type) + " PX: " + std::to_string(PatternX) +
                              " PY: " + std::to_string(PatternY) + " Ph: " + std::to_string(Phase) +
                              " W: " + std::to_string(Width) + " H: " + std::to_string(Height) +
                              " L: " + std::to_string(Layers) + " X: " + std::to_string(DX) +
                              " Y: " + std::to_string(DY) + " L: " + std::to_string(Layer) +
                              " S: " + std::to_string(Sprite) + ")";
        // The caught exception is chained as the inner cause of the new one.
        throw TMyException(__FILE__, __LINE__, Message.c_str(), "", 0, "", 0, Inner);
    }
    catch (...)
    {
        RethrowWrapped(__FILE__, __LINE__);
    }
}

void DrawOutfit(int Surface, int X, int Y, int Size, int OutfitType, const int* Look, int AddOns,
                int ScratchR, int ScratchG, int ScratchB, int ClipX, int ClipY, int ClipWidth, int ClipHeight,
                TTextStyle CountStyle)
{
    try
    {
        ASSERT(Look!=NULL);
        // Outfit type 0 treats Look[0] as an object type and draws it as an item with a one-piece
        // count. Look[0] equal to 0 draws nothing.
        if (OutfitType == 0)
        {
            if (Look[0] != 0)
            {
                TObject Object;
                InitObject(Object, 0, Look[0]);
                DrawObject(Surface, X, Y, Size, Object, ScratchR, ScratchG, ScratchB, ClipX, ClipY, ClipWidth,
                           ClipHeight, CountStyle, false);
            }
            return;
        }
        // Sprites are always taken from pattern column 2, and the outfit must have exactly four
        // columns or an assertion is raised.
        if (GetOutfitPatternWidth(OutfitType) != 4)
            ThrowAssertion(__FILE__, __LINE__, "outfit has not all four directions",
                           "GetOutfitPatternWidth(OutfitType)", GetOutfitPatternWidth(OutfitType));
        // Look must hold at least four entries, each mapped to one of the four colours handed to
        // the masked draw.
        TRGBColor Colours[4] = {GetOutfitColor(Look[0]), GetOutfitColor(Look[1]), GetOutfitColor(Look[2]),
                                GetOutfitColor(Look[3])};
        int ExactSize = GetOutfitExactSize(OutfitType);
        if (ExactSize <= 0 || Size <= 0)
            return;
        int S = Size * 32 / ExactSize;
        // Requested add-ons the outfit does not support are dropped.
        AddOns &= GetOutfitAddOns(OutfitType);
        int Rows = GetOutfitPatternHeight(OutfitType);
        int Width = GetOutfitWidth(OutfitType);
        int Height = GetOutfitHeight(OutfitType);
        // A second layer, when present, is the mask that recolours the first.
        bool Masked = GetOutfitLayers(OutfitType) == 2;
        for (int Row = 1; Row <= Rows; ++Row)
        {
            // Row 1 is the base and is always drawn. Row r > 1 is drawn only when bit r - 2 of
            // AddOns is set, so AddOns 2 adds row 3 and skips row 2.
            if (Row > 1 && (AddOns & (1 << (Row - 2))) == 0)
                continue;
            for (int DX = 1; DX <= Width; ++DX)
            {
                for (int DY = 1; DY <= Height; ++DY)
                {
                    // Layer 1 supplies the sprite and layer 2 the mask, both at pattern column 2
                    // and the current Row.
                    int Sprite = static_cast<int>(GetOutfitSprite(OutfitType, DX, DY, 1, 2, Row, 1, 1));
                    int Mask =
                        Masked ? static_cast<int>(GetOutfitSprite(OutfitType, DX, DY, 2, 2, Row, 1, 1)) : 0;
                    DrawMaskedSpriteStretchedClipped(Sprite, Surface, X + Size - DX * S, Y + Size - DY * S, S,
                                                     S, Mask, Colours, ScratchR, ScratchG, ScratchB, ClipX,
                                                     ClipY, ClipWidth, ClipHeight);
                }
            }
        }
    }
    CATCH_WRAP2(OutfitType, Surface);
}

void DrawPicture(int Surface, int X, int Y, int PictureNumber)
{
    try
    {
        ASSERT2(In(PictureNumber,1,NumberOfPictures), PictureNumber, NumberOfPictures);
        const TPictureIndexEntry& Picture = GetPictureEntry(PictureNumber);
        // Tiles are laid out row by row, each TILE_SIZE apart from its neighbours, with no
        // clipping.
        for (int TileY = 0; TileY < Picture.TilesY; ++TileY)
        {
            for (int TileX = 0; TileX < Picture.TilesX; ++TileX)
            {
                TVideoCacheItem* Slot = GetCachedPictureTile(PictureNumber, TileX, TileY);
                BlitSlot(Surface, X + TILE_SIZE * TileX, Y + TILE_SIZE * TileY, Slot, Picture.KeyRed,
                         Picture.KeyGreen, Picture.KeyBlue);
            }
        }
    }
    CATCH_WRAP2(PictureNumber, Surface);
}

namespace
{
void DrawPictureTiles(int Surface, int X, int Y, int PictureNumber, int SrcX, int SrcY, int Width, int Height,
                      const int* Clip)
{
    const TPictureIndexEntry& Picture = GetPictureEntry(PictureNumber);
    // Selects the tile rows covering [SrcY, SrcY + Height), capped at the picture's tile count.
    // With TILE_SIZE 32, SrcY 40 and Height 30: FirstY = 1 and EndY = 101 / 32 = 3, so rows 1 and
    // 2.
    int FirstY = std::max(0, SrcY / TILE_SIZE),
        EndY = std::min(Picture.TilesY, (SrcY + Height + 31) / TILE_SIZE);
    int FirstX = std::max(0, SrcX / TILE_SIZE),
        EndX = std::min(Picture.TilesX, (SrcX + Width + 31) / TILE_SIZE);
    for (int TY = FirstY; TY < EndY; ++TY)
    {
        // OY is the part's start relative to tile row TY, and Top and Bottom clip it to that tile.
        // For the example above, row 1 gives OY 8 and rows 8 to 32. Row 2 gives OY -24 and rows 0
        // to 6.
        int OY = SrcY - TILE_SIZE * TY;
        int Top = std::max(0, OY), Bottom = std::min(TILE_SIZE, OY + Height);
        for (int TX = FirstX; TX < EndX; ++TX)
        {
            int OX = SrcX - TILE_SIZE * TX;
            int Left = std::max(0, OX), Right = std::min(TILE_SIZE, OX + Width);
            // A tile that does not overlap the requested part is skipped.
            if (Right <= Left || Bottom <= Top)
                continue;
            TVideoCacheItem* Slot = GetCachedPictureTile(PictureNumber, TX, TY);
            // The first tile lands at the origin and later ones follow on. In the example, row 2
            // goes to Y + 64 - 40 = Y + 24, just below the 24 rows drawn from row 1.
            int ToX = X + std::max(0, TILE_SIZE * TX - SrcX);
            int ToY = Y + std::max(0, TILE_SIZE * TY - SrcY);
            BlitSlotPart(Surface, ToX, ToY, Slot, Left, Top, Right - Left, Bottom - Top, Picture.KeyRed,
                         Picture.KeyGreen, Picture.KeyBlue, Clip);
        }
    }
}
} // namespace

void DrawPicturePart(int Surface, int X, int Y, int PictureNumber, int SrcX, int SrcY, int Width, int Height)
{
    try
    {
        ASSERT2(In(PictureNumber,1,NumberOfPictures), PictureNumber, NumberOfPictures);
        // Unlike the clipped variant, which asserts positive sizes, an empty part here is silently
        // ignored.
        if (Width < 1 || Height < 1)
            return;
        DrawPictureTiles(Surface, X, Y, PictureNumber, SrcX, SrcY, Width, Height, nullptr);
    }
    CATCH_WRAP2(PictureNumber, Surface);
}

void DrawPicturePartClipped(int Surface, int X, int Y, int PictureNumber, int SrcX, int SrcY, int Width,
                            int Height, int ClipX, int ClipY, int ClipWidth, int ClipHeight)
{
    try
    {
        ASSERT2(In(PictureNumber,1,NumberOfPictures), PictureNumber, NumberOfPictures);
        ASSERT1(Width>0, Width);
        ASSERT1(Height>0, Height);
        const int Clip[4] = {ClipX, ClipY, ClipWidth, ClipHeight};
        DrawPictureTiles(Surface, X, Y, PictureNumber, SrcX, SrcY, Width, Height, Clip);
    }
    CATCH_WRAP2(PictureNumber, Surface);
}
