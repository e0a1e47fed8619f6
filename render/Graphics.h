// The client's images: the sprite and picture files, the memory and video
// caches of 32 x 32 tiles, the four bitmap fonts with text drawing and
// metrics, the drawing of sprites, objects, outfits and pictures, and the
// start-up, reload and shut-down of all of it.
#pragma once

#include "foundation/Utils.h"

#include <cstdint>
#include <string>
#include <vector>

struct TObject;

// ---- Sprite and picture files ----

constexpr int TILE_SIZE = 32;
constexpr int TILE_PIXELS = TILE_SIZE * TILE_SIZE;
constexpr int TILE_BYTES = TILE_PIXELS * 3;

struct TSpriteIndexEntry
{
    uint32_t Offset = 0;
    int KeyRed = 0;
    int KeyGreen = 0;
    int KeyBlue = 0;
};

struct TPictureIndexEntry
{
    int TilesX = 0;
    int TilesY = 0;
    std::vector<uint32_t> TileOffsets;
    int KeyRed = 0;
    int KeyGreen = 0;
    int KeyBlue = 0;
};

extern uint32_t SpriteFileSignature;
extern int NumberOfSprites;
extern uint32_t PictureFileSignature;
extern int NumberOfPictures;

// Sprite number 1..NumberOfSprites and picture number 1..NumberOfPictures.
// A sprite's offset and colour key (0, 0, 0 until it has been decoded).
TSpriteIndexEntry GetSpriteEntry(int SpriteNumber);
TPictureIndexEntry& GetPictureEntry(int PictureNumber);

// Both loaders read into new tables and put them in place only when the whole
// file was read, so a failed load keeps what was loaded before.
void LoadSpriteFile(const char* FileName);
void LoadPictureFile(const char* FileName);
// A downloaded file read with the loaders' own checks, without loading it:
// false when the loader would refuse it.
bool CheckSpriteFile(const char* FileName);
bool CheckPictureFile(const char* FileName);
void FreeSpriteFile();
void FreePictureFile();
// Changes whenever other pictures are put in place (loaded, restored or freed),
// so whatever was drawn from the old ones can be told apart.
uint32_t GetPictureFileGeneration();
// The loaded picture file, kept aside while a reload proves the new one.
struct TPictureFileBackup
{
    uint32_t Signature = 0;
    std::string FileName;
    std::vector<TPictureIndexEntry> Index;
};
void SavePictureFile(TPictureFileBackup& Backup);
void RestorePictureFile(TPictureFileBackup& Backup);
// Buffer: TILE_BYTES bytes of RGB, pixel (x, y) at y * 32 + x.
void DecodeSprite(uint8_t* Buffer, int SpriteNumber);
void DecodePictureTile(int PictureNumber, int TileX, int TileY, uint8_t* Buffer);
// Decodes the runs of one record held in memory into Buffer (already filled
// with the key colour). False when the runs pass pixel 1023 or the record.
bool DecodeRuns(const uint8_t* Data, int DataLength, uint8_t* Buffer);

// ---- Tile caches ----

enum TCacheItemType : int
{
    EMPTY_ITEM = 0,
    SPRITE_ITEM = 1,
    PICTURE_ITEM = 2,
};

constexpr int HASH_TABLE_SIZE = 100;
constexpr int MEMORY_CACHE_BYTES = 10485760;

struct TMemoryCacheItem
{
    uint8_t* Pixels = nullptr;
    int Type = EMPTY_ITEM;
    int Number = 0;
    int TileX = 0;
    int TileY = 0;
    int Prev = -1;
    int Next = -1;
    int HashPrev = -1;
    int HashNext = -1;
    int HashValue = -1;
};

struct TVideoCacheItem
{
    int Surface = 0;
    int X = 0;
    int Y = 0;
    int Type = EMPTY_ITEM;
    int SpriteNumber = 0;
    int MaskNumber = 0;
    TRGBColor Colours[4];
    int PictureNumber = 0;
    int TileX = 0;
    int TileY = 0;
    // A glyph tile tinted in TextColour; a plain picture tile never matches one.
    bool Glyph = false;
    // No pixel of the tile is the key on its surface: drawn as plain rows.
    bool Opaque = false;
    TRGBColor TextColour;
    int Prev = -1;
    int Next = -1;
    int HashPrev = -1;
    int HashNext = -1;
    int HashValue = -1;
};

extern int MemoryCacheSize;
extern int VideoCacheSize;

void InitMemoryCache();
void ResetMemoryCache();
void ExitMemoryCache();
TMemoryCacheItem* GetSpritePixels(int SpriteNumber);
TMemoryCacheItem* GetPictureTilePixels(int PictureNumber, int TileX, int TileY);

void InitVideoCache();
void ResetVideoCache();
void ExitVideoCache();
TVideoCacheItem* GetCachedSprite(int SpriteNumber);
TVideoCacheItem* GetCachedMaskedSprite(int SpriteNumber, int MaskNumber, const TRGBColor* Colours);
TVideoCacheItem* GetCachedPictureTile(int PictureNumber, int TileX, int TileY);
TVideoCacheItem* GetCachedGlyphTile(int FontNumber, int TileX, int TileY, int R, int G, int B);

// Read-only views for tests and statistics.
const std::vector<TMemoryCacheItem>& GetMemoryCacheItems();
const std::vector<TVideoCacheItem>& GetVideoCacheItems();
int GetMemoryCacheHead();
int GetVideoCacheHead();

// ---- Fonts and text ----

enum TFontNumber : int
{
    FONT_NORMAL = 1,
    FONT_BIG = 2,
    FONT_SMALL = 3,
    FONT_DEFAULT = 4,
};

enum TAlignment : int
{
    LEFT_ALIGN = 0,
    CENTER_ALIGN = 1,
    RIGHT_ALIGN = 2,
};

constexpr int NUMBER_OF_GLYPHS = 224;
constexpr int WHOLE_TEXT = 0x7fffffff;

struct TFont
{
    int Picture = 0;
    int CellsPerRow = 32;
    int CharWidth = 0;
    int CharHeight = 0;
    int Width[NUMBER_OF_GLYPHS] = {};
    int Height[NUMBER_OF_GLYPHS] = {};
    int Spacing = 0;
    int MaxHeight = 0;
    int LineHeight = 0;
};

// The style of a text: the GUI's widgets and look table carry it. The default
// is the GUI's own: the default font in light grey, left-aligned.
struct TTextStyle
{
    int FontNumber = FONT_DEFAULT;
    int R = 224;
    int G = 224;
    int B = 224;
    int Alignment = LEFT_ALIGN;
};

extern int NumberOfFonts;
// Font 1..NumberOfFonts at index FontNumber - 1; null while no fonts are built.
extern TFont* Fonts;

void InitFonts();
void ExitFonts();
void BuildFont(int PictureNumber, int FontNumber, int CharWidth, int CharHeight, int Spacing, int LineHeight);
int CharToGlyph(unsigned char Character, bool Markup);
void PrintTextCore(int FontNumber, int Alignment, int Surface, int X, int Y, int R, int G, int B, bool Markup,
                   const char* Text, int MaxLength, int ClipX, int ClipY, int ClipWidth, int ClipHeight);
void PrintText(const char* Text, int Surface, int X, int Y, int FontNumber, int R, int G, int B,
               int Alignment);
void PrintTextString(const std::string& Text, int Surface, int X, int Y, int FontNumber, int R, int G, int B,
                     int Alignment);
void PrintTextPrefix(const char* Text, int Surface, int X, int Y, int FontNumber, int R, int G, int B,
                     int Alignment, int Length);
void PrintTextClipped(const char* Text, int Surface, int X, int Y, int FontNumber, int R, int G, int B,
                      int Alignment, int ClipX, int ClipY, int ClipWidth, int ClipHeight);
void PrintMapText(const char* Text, int Surface, int X, int Y, int R, int G, int B, int MaxLength);
int GetLineHeight(int FontNumber);
int GetFontHeight(int FontNumber);
int GetTextHeight(int FontNumber, const char* Text);
int GetTextWidth(const char* Text, int FontNumber, int Length, bool Markup);
int GetTextFitLength(int FontNumber, const char* Text, int MaxWidth, bool Markup);
int GetAlignmentOffset(const TTextStyle& Style, int Width);
void GetTextOrigin(const TTextStyle& Style, int& X, int& Y, int BoxX, int BoxY, int BoxWidth, int BoxHeight);

// ---- Drawing ----

void DrawSprite(int SpriteNumber, int X, int Y);
void DrawSpriteClipped(int SpriteNumber, int Surface, int X, int Y, int ClipX, int ClipY, int ClipWidth,
                       int ClipHeight);
void DrawSpriteStretchedClipped(int SpriteNumber, int Surface, int X, int Y, int Width, int Height,
                                int ScratchR, int ScratchG, int ScratchB, int ClipX, int ClipY, int ClipWidth,
                                int ClipHeight);
void DrawMaskedSprite(int SpriteNumber, int X, int Y, int MaskNumber, const TRGBColor* Colours);
void DrawMaskedSpriteStretchedClipped(int SpriteNumber, int Surface, int X, int Y, int Width, int Height,
                                      int MaskNumber, const TRGBColor* Colours, int ScratchR, int ScratchG,
                                      int ScratchB, int ClipX, int ClipY, int ClipWidth, int ClipHeight);
void DrawObject(int Surface, int X, int Y, int Size, TObject Object, int ScratchR, int ScratchG, int ScratchB,
                int ClipX, int ClipY, int ClipWidth, int ClipHeight, TTextStyle CountStyle,
                bool ShowCountAlways);
// Look: head, body, legs and feet colour indices (head is an object type for outfit 0).
void DrawOutfit(int Surface, int X, int Y, int Size, int OutfitType, const int* Look, int AddOns,
                int ScratchR, int ScratchG, int ScratchB, int ClipX, int ClipY, int ClipWidth, int ClipHeight,
                TTextStyle CountStyle);
void DrawPicture(int Surface, int X, int Y, int PictureNumber);
void DrawPicturePart(int Surface, int X, int Y, int PictureNumber, int SrcX, int SrcY, int Width, int Height);
void DrawPicturePartClipped(int Surface, int X, int Y, int PictureNumber, int SrcX, int SrcY, int Width,
                            int Height, int ClipX, int ClipY, int ClipWidth, int ClipHeight);

// ---- Life cycle ----

void InitGraphics();
void ReloadSpriteFile();
void ReloadPictureFile();
void ExitGraphics();
