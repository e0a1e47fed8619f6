// The two tile caches: decoded RGB tiles in memory, and uploaded 32 x 32 slots
// on the sprite cache surfaces. Both are least-recently-used lists with a
// hash table, linked by index so that nothing is allocated per draw.
#include "foundation/Exception.h"
#include "render/Graphics.h"
#include "render/Surface.h"

#include <algorithm>

// Entry counts of the two caches. Both stay 0 until their Init runs and go back to 0 on Exit, and
// the lookups assert they are above 0 before touching the lists.
int MemoryCacheSize = 0;
int VideoCacheSize = 0;

namespace
{
// The lists and buckets of one cache over its entry array.
template <typename TItem> struct TCacheList
{
    // Entries sit in a fixed array. Prev/Next chain them from most (Head) to least (Tail) recently
    // used, HashPrev/HashNext chain each bucket, and HashValue is -1 while an entry is in no
    // bucket.
    std::vector<TItem> Items;
    int Head = -1;
    int Tail = -1;
    // First entry of each bucket's chain, or -1 for an empty bucket.
    int Buckets[HASH_TABLE_SIZE];

    // Links every entry in array order, so entry 0 starts as Head and entry Size-1 as Tail; with
    // Size 0 both are -1. No entry starts in any bucket.
    void build(int Size)
    {
        Items.assign(static_cast<size_t>(Size), TItem());
        for (int i = 0; i < Size; ++i)
        {
            Items[static_cast<size_t>(i)].Prev = i - 1;
            Items[static_cast<size_t>(i)].Next = i + 1 < Size ? i + 1 : -1;
        }
        Head = Size > 0 ? 0 : -1;
        Tail = Size - 1;
        std::fill(std::begin(Buckets), std::end(Buckets), -1);
    }

    // Takes an entry out of its bucket's chain by patching its neighbours, or the bucket's first
    // link when it heads the chain; an entry in no bucket is left as it is.
    void unlinkHash(int Position)
    {
        TItem& Item = Items[static_cast<size_t>(Position)];
        if (Item.HashValue < 0)
            return;
        if (Item.HashPrev >= 0)
            Items[static_cast<size_t>(Item.HashPrev)].HashNext = Item.HashNext;
        else
            Buckets[Item.HashValue] = Item.HashNext;
        if (Item.HashNext >= 0)
            Items[static_cast<size_t>(Item.HashNext)].HashPrev = Item.HashPrev;
        Item.HashPrev = Item.HashNext = Item.HashValue = -1;
    }

    // Frees the least recently used entry for a new image.
    int evictTail()
    {
        // Tail must be a valid index, so the cache must hold at least one entry. The entry keeps
        // its place in the recency list; the caller fills it and then moves it to the head.
        int Position = Tail;
        TItem& Item = Items[static_cast<size_t>(Position)];
        if (Item.Type != EMPTY_ITEM)
        {
            Item.Type = EMPTY_ITEM;
            unlinkHash(Position);
        }
        return Position;
    }

    // Puts a filled entry at the front of bucket HashValue. It must be in no bucket, which
    // evictTail ensures for a freshly taken slot.
    void pushHash(int Position, int HashValue, int Size)
    {
        ASSERT2(In(Position,0,Size-1), Position, Size);
        ASSERT1(In(HashValue,0,HASH_TABLE_SIZE-1), HashValue);
        TItem& Item = Items[static_cast<size_t>(Position)];
        ASSERT(Item.Type!=EMPTY_ITEM);
        Item.HashValue = HashValue;
        Item.HashPrev = -1;
        Item.HashNext = Buckets[HashValue];
        if (Item.HashNext >= 0)
            Items[static_cast<size_t>(Item.HashNext)].HashPrev = Position;
        Buckets[HashValue] = Position;
    }

    // Unlinks the entry and reinserts it before Head, so Head must be valid. Example with order
    // 0,1,2 and Position 2: Tail becomes 1, entry 1's Next becomes -1, and the order becomes
    // 2,0,1.
    void moveToHead(int Position)
    {
        if (Position == Head)
            return;
        TItem& Item = Items[static_cast<size_t>(Position)];
        if (Position == Tail)
            Tail = Item.Prev;
        if (Item.Prev >= 0)
            Items[static_cast<size_t>(Item.Prev)].Next = Item.Next;
        if (Item.Next >= 0)
            Items[static_cast<size_t>(Item.Next)].Prev = Item.Prev;
        Item.Prev = -1;
        Item.Next = Head;
        Items[static_cast<size_t>(Head)].Prev = Position;
        Head = Position;
    }

    // Walks one bucket's chain and returns the first entry Match accepts, or -1. Entries that only
    // share a bucket are told apart by Match.
    template <typename TMatch> int lookup(int HashValue, TMatch Match) const
    {
        for (int Position = Buckets[HashValue]; Position >= 0;
             Position = Items[static_cast<size_t>(Position)].HashNext)
        {
            if (Match(Items[static_cast<size_t>(Position)]))
                return Position;
        }
        return -1;
    }

    // Marks every entry empty and clears the buckets, but keeps the recency links and the pixel
    // storage, so the cache can be used again at once.
    void empty()
    {
        for (TItem& Item : Items)
        {
            Item.Type = EMPTY_ITEM;
            Item.HashPrev = Item.HashNext = Item.HashValue = -1;
        }
        std::fill(std::begin(Buckets), std::end(Buckets), -1);
    }
};

// Backing store for the pixels of every memory-cache entry. Each entry's Pixels points into it, so
// it is sized only in InitMemoryCache.
std::vector<uint8_t> MemoryBlock;
TCacheList<TMemoryCacheItem> MemoryCache;
TCacheList<TVideoCacheItem> VideoCache;

// Sprite numbers are at least 1, so the bucket is never negative.
int SpriteHash(int SpriteNumber)
{
    return SpriteNumber % HASH_TABLE_SIZE;
}
// Example: picture 3, tile (1,2) gives bucket 6 when HASH_TABLE_SIZE exceeds 6, the same as
// picture 6, tile (0,0). Lookups therefore compare every field.
int TileHash(int PictureNumber, int TileX, int TileY)
{
    return (PictureNumber + TileX + TileY) % HASH_TABLE_SIZE;
}

// Two masked uploads match only when all four palette colours agree.
bool SameColours(const TRGBColor* A, const TRGBColor* B)
{
    return A[0] == B[0] && A[1] == B[1] && A[2] == B[2] && A[3] == B[3];
}

// Gives the surface the key of the image before the upload; the engines that
// key on upload need it, engine 0 keys at every blit instead.
void PrepareKey(CSurface* Surface, const TVideoCacheItem& Item, int R, int G, int B)
{
    if (CurrentEngine == ENGINE_OPENGL || CurrentEngine == ENGINE_DIRECTX9)
        Surface->setColorKey(SPRITE_SURFACE + Item.Surface, R, G, B);
}

// Guards every video lookup: with VideoCacheSize 0 (no cache surfaces) the list has no tail to
// evict.
void CheckVideoCache()
{
    ASSERT(VideoCacheSize>0);
}
} // namespace

void InitMemoryCache()
{
    try
    {
        // Integer division drops any remainder of MEMORY_CACHE_BYTES that is smaller than one
        // tile.
        MemoryCacheSize = MEMORY_CACHE_BYTES / TILE_BYTES;
        MemoryBlock.assign(static_cast<size_t>(MemoryCacheSize) * TILE_BYTES, 0);
        MemoryCache.build(MemoryCacheSize);
        // Entry i owns bytes i*TILE_BYTES up to (i+1)*TILE_BYTES of MemoryBlock. These addresses
        // stay fixed because MemoryBlock is not resized afterwards.
        for (int i = 0; i < MemoryCacheSize; ++i)
            MemoryCache.Items[static_cast<size_t>(i)].Pixels =
                MemoryBlock.data() + static_cast<size_t>(i) * TILE_BYTES;
    }
    CATCH_WRAP1(MemoryCacheSize);
}

void ResetMemoryCache()
{
    // Forgets every cached tile without freeing the storage.
    MemoryCache.empty();
}

void ExitMemoryCache()
{
    // Swapping with an empty vector releases the storage, which clear() would keep.
    std::vector<TMemoryCacheItem>().swap(MemoryCache.Items);
    std::vector<uint8_t>().swap(MemoryBlock);
    MemoryCache.Head = MemoryCache.Tail = -1;
    MemoryCacheSize = 0;
}

TMemoryCacheItem* GetSpritePixels(int SpriteNumber)
{
    // Declared outside the try so that the handler macro below can name it.
    int Position = -1;
    try
    {
        ASSERT2(In(SpriteNumber,1,NumberOfSprites), SpriteNumber, NumberOfSprites);
        ASSERT(MemoryCacheSize>0);
        Position = MemoryCache.lookup(SpriteHash(SpriteNumber), [SpriteNumber](const TMemoryCacheItem& Item)
                                      { return Item.Type == SPRITE_ITEM && Item.Number == SpriteNumber; });
        // On a miss, decodes into the least recently used slot, whatever it held, and only then
        // files it under the sprite's bucket.
        if (Position < 0)
        {
            Position = MemoryCache.evictTail();
            TMemoryCacheItem& Item = MemoryCache.Items[static_cast<size_t>(Position)];
            DecodeSprite(Item.Pixels, SpriteNumber);
            Item.Type = SPRITE_ITEM;
            Item.Number = SpriteNumber;
            // A sprite is a single tile, so its tile fields are zeroed.
            Item.TileX = Item.TileY = 0;
            MemoryCache.pushHash(Position, SpriteHash(SpriteNumber), MemoryCacheSize);
        }
        // Hits and misses alike become the most recently used entry.
        MemoryCache.moveToHead(Position);
        // The pointer stays valid until the cache is exited, but any later miss that evicts this
        // slot replaces its content.
        return &MemoryCache.Items[static_cast<size_t>(Position)];
    }
    CATCH_WRAP2(SpriteNumber, Position);
}

TMemoryCacheItem* GetPictureTilePixels(int PictureNumber, int TileX, int TileY)
{
    int Position = -1;
    try
    {
        ASSERT2(In(PictureNumber,1,NumberOfPictures), PictureNumber, NumberOfPictures);
        ASSERT(MemoryCacheSize>0);
        int Hash = TileHash(PictureNumber, TileX, TileY);
        Position = MemoryCache.lookup(Hash,
                                      [=](const TMemoryCacheItem& Item)
                                      {
                                          return Item.Type == PICTURE_ITEM && Item.Number == PictureNumber &&
                                                 Item.TileX == TileX && Item.TileY == TileY;
                                      });
        if (Position < 0)
        {
            Position = MemoryCache.evictTail();
            TMemoryCacheItem& Item = MemoryCache.Items[static_cast<size_t>(Position)];
            DecodePictureTile(PictureNumber, TileX, TileY, Item.Pixels);
            Item.Type = PICTURE_ITEM;
            Item.Number = PictureNumber;
            Item.TileX = TileX;
            Item.TileY = TileY;
            MemoryCache.pushHash(Position, Hash, MemoryCacheSize);
        }
        MemoryCache.moveToHead(Position);
        return &MemoryCache.Items[static_cast<size_t>(Position)];
    }
    CATCH_WRAP2(PictureNumber, Position);
}

// Builds the slots from the cache surfaces that the current surface reports.
void InitVideoCache()
{
    try
    {
        CSurface* Surface = GetSurface();
        int Count = Surface->getNumberOfCacheSurfaces();
        // Starts empty, so a surface without cache surfaces leaves the cache at size 0, and the
        // video lookups then fail their check.
        VideoCacheSize = 0;
        VideoCache.build(0);
        if (Count == 0)
            return;
        TRect Rect;
        Surface->getSurfaceRect(SPRITE_SURFACE, &Rect);
        // The slots per surface come from the sprite surface's size, taken as the size of each
        // cache surface. Example with 32-pixel tiles and a 256 x 128 surface: Columns is 8 and
        // PerSurface is 32.
        int Columns = Rect.width / TILE_SIZE;
        int PerSurface = Columns * (Rect.height / TILE_SIZE);
        VideoCacheSize = Count * PerSurface;
        VideoCache.build(VideoCacheSize);
        for (int i = 0; i < VideoCacheSize; ++i)
        {
            TVideoCacheItem& Item = VideoCache.Items[static_cast<size_t>(i)];
            // Slots fill each surface row by row. Continuing the example, entry 37 is slot 5 of
            // surface 1, at X 160, Y 0.
            int Slot = i % PerSurface;
            Item.Surface = i / PerSurface;
            Item.X = (Slot % Columns) * TILE_SIZE;
            Item.Y = (Slot / Columns) * TILE_SIZE;
        }
    }
    CATCH_WRAP1(VideoCacheSize);
}

void ResetVideoCache()
{
    // Rebuilds from the current surfaces, so every cached upload is forgotten and the slot layout
    // follows any new surface size.
    ExitVideoCache();
    InitVideoCache();
}

void ExitVideoCache()
{
    // Unlike the memory cache there is no pixel store to free; the slots are places on the cache
    // surfaces.
    std::vector<TVideoCacheItem>().swap(VideoCache.Items);
    VideoCache.Head = VideoCache.Tail = -1;
    std::fill(std::begin(VideoCache.Buckets), std::end(VideoCache.Buckets), -1);
    VideoCacheSize = 0;
}

TVideoCacheItem* GetCachedSprite(int SpriteNumber)
{
    int Position = -1;
    try
    {
        ASSERT2(In(SpriteNumber,1,NumberOfSprites), SpriteNumber, NumberOfSprites);
        CheckVideoCache();
        int Hash = SpriteHash(SpriteNumber);
        Position = VideoCache.lookup(Hash,
                                     [SpriteNumber](const TVideoCacheItem& Item) {
                                         // MaskNumber 0 marks a plain upload, so a masked upload
                                         // of the same sprite never satisfies a plain lookup.
                                         return Item.Type == SPRITE_ITEM &&
                                                Item.SpriteNumber == SpriteNumber && Item.MaskNumber == 0;
                                     });
        if (Position < 0)
        {
            // The video slot is taken before the pixels are fetched. The memory cache is a
            // separate list, so fetching cannot disturb this slot.
            Position = VideoCache.evictTail();
            TVideoCacheItem& Item = VideoCache.Items[static_cast<size_t>(Position)];
            TMemoryCacheItem* Pixels = GetSpritePixels(SpriteNumber);
            // Read after GetSpritePixels: the colour key is recorded only when the sprite is
            // decoded, which that call ensures.
            const TSpriteIndexEntry Entry = GetSpriteEntry(SpriteNumber);
            CSurface* Surface = GetSurface();
            // The key goes to the surface before the pixels, which the engines that key on upload
            // need.
            PrepareKey(Surface, Item, Entry.KeyRed, Entry.KeyGreen, Entry.KeyBlue);
            Surface->uploadPixels(SPRITE_SURFACE + Item.Surface, Item.X, Item.Y, TILE_SIZE, TILE_SIZE,
                                  Pixels->Pixels);
            Item.Type = SPRITE_ITEM;
            Item.SpriteNumber = SpriteNumber;
            Item.MaskNumber = 0;
            // Opaque comes from the surface's test of the uploaded pixels against the sprite's
            // key.
            Item.Opaque = Surface->isOpaqueUpload(SPRITE_SURFACE + Item.Surface, Pixels->Pixels, TILE_PIXELS,
                                                  Entry.KeyRed, Entry.KeyGreen, Entry.KeyBlue);
            VideoCache.pushHash(Position, Hash, VideoCacheSize);
        }
        VideoCache.moveToHead(Position);
        return &VideoCache.Items[static_cast<size_t>(Position)];
    }
    CATCH_WRAP2(SpriteNumber, Position);
}

TVideoCacheItem* GetCachedMaskedSprite(int SpriteNumber, int MaskNumber, const TRGBColor* Colours)
{
    try
    {
        ASSERT2(In(SpriteNumber,1,NumberOfSprites), SpriteNumber, NumberOfSprites);
        ASSERT2(In(MaskNumber,1,NumberOfSprites), MaskNumber, NumberOfSprites);
        ASSERT(Colours!=NULL);
        CheckVideoCache();
        // Mixes both numbers. One sprite with different masks or colours can share a bucket, and
        // the lookup compares them all.
        int Hash = (SpriteNumber + MaskNumber) % HASH_TABLE_SIZE;
        int Position =
            VideoCache.lookup(Hash,
                              [=](const TVideoCacheItem& Item)
                              {
                                  return Item.Type == SPRITE_ITEM && Item.SpriteNumber == SpriteNumber &&
                                         Item.MaskNumber == MaskNumber && SameColours(Item.Colours, Colours);
                              });
        if (Position < 0)
        {
            Position = VideoCache.evictTail();
            TVideoCacheItem& Item = VideoCache.Items[static_cast<size_t>(Position)];
            TMemoryCacheItem* Pixels = GetSpritePixels(SpriteNumber);
            // The sprite's key is read by its decode; fetch the mask after it, so the
            // sprite's pixels stay in the memory cache while both are used.
            const TSpriteIndexEntry Entry = GetSpriteEntry(SpriteNumber);
            // Kept before the mask is fetched. The sprite has just become the head of the memory
            // cache, so fetching the mask evicts some other entry whenever the cache holds more
            // than one.
            const uint8_t* SpritePixels = Pixels->Pixels;
            TMemoryCacheItem* Mask = GetSpritePixels(MaskNumber);
            CSurface* Surface = GetSurface();
            PrepareKey(Surface, Item, Entry.KeyRed, Entry.KeyGreen, Entry.KeyBlue);
            Surface->uploadPixelsMasked(SPRITE_SURFACE + Item.Surface, Item.X, Item.Y, TILE_SIZE, TILE_SIZE,
                                        SpritePixels, Mask->Pixels, Colours);
            Item.Type = SPRITE_ITEM;
            Item.SpriteNumber = SpriteNumber;
            Item.MaskNumber = MaskNumber;
            // Masked uploads are always marked not opaque.
            Item.Opaque = false;
            // The four colours are stored so that later lookups can compare them.
            std::copy_n(Colours, 4, Item.Colours);
            VideoCache.pushHash(Position, Hash, VideoCacheSize);
        }
        VideoCache.moveToHead(Position);
        return &VideoCache.Items[static_cast<size_t>(Position)];
    }
    CATCH_WRAP2(SpriteNumber, MaskNumber);
}

namespace
{
TVideoCacheItem* GetCachedTile(int PictureNumber, int TileX, int TileY, bool Glyph, TRGBColor TextColour)
{
    // Plain tiles and glyph tiles of one picture share a hash. Glyph, and for glyphs the text
    // colour, separates them.
    int Hash = TileHash(PictureNumber, TileX, TileY);
    int Position = VideoCache.lookup(Hash,
                                     [&](const TVideoCacheItem& Item)
                                     {
                                         return Item.Type == PICTURE_ITEM &&
                                                Item.PictureNumber == PictureNumber && Item.TileX == TileX &&
                                                Item.TileY == TileY && Item.Glyph == Glyph &&
                                                (!Glyph || Item.TextColour == TextColour);
                                     });
    if (Position < 0)
    {
        Position = VideoCache.evictTail();
        TVideoCacheItem& Item = VideoCache.Items[static_cast<size_t>(Position)];
        TMemoryCacheItem* Pixels = GetPictureTilePixels(PictureNumber, TileX, TileY);
        const TPictureIndexEntry& Picture = GetPictureEntry(PictureNumber);
        CSurface* Surface = GetSurface();
        PrepareKey(Surface, Item, Picture.KeyRed, Picture.KeyGreen, Picture.KeyBlue);
        if (Glyph)
        {
            // Glyphs go through the masked upload without a mask. The first palette entry is the
            // text colour, the second is the picture's key, and the rest are black.
            const TRGBColor Palette[4] = {TextColour,
                                          TRGBColor(Picture.KeyRed, Picture.KeyGreen, Picture.KeyBlue),
                                          TRGBColor(0, 0, 0), TRGBColor(0, 0, 0)};
            Surface->uploadPixelsMasked(SPRITE_SURFACE + Item.Surface, Item.X, Item.Y, TILE_SIZE, TILE_SIZE,
                                        Pixels->Pixels, nullptr, Palette);
        }
        else
        {
            Surface->uploadPixels(SPRITE_SURFACE + Item.Surface, Item.X, Item.Y, TILE_SIZE, TILE_SIZE,
                                  Pixels->Pixels);
        }
        Item.Type = PICTURE_ITEM;
        Item.PictureNumber = PictureNumber;
        Item.TileX = TileX;
        Item.TileY = TileY;
        Item.Glyph = Glyph;
        // Plain tiles store black, so the stored colour never varies between plain uploads of one
        // tile.
        Item.TextColour = Glyph ? TextColour : TRGBColor(0, 0, 0);
        // Glyph tiles are always marked not opaque.
        Item.Opaque = !Glyph && Surface->isOpaqueUpload(SPRITE_SURFACE + Item.Surface, Pixels->Pixels, TILE_PIXELS,
                                                        Picture.KeyRed, Picture.KeyGreen, Picture.KeyBlue);
        VideoCache.pushHash(Position, Hash, VideoCacheSize);
    }
    VideoCache.moveToHead(Position);
    return &VideoCache.Items[static_cast<size_t>(Position)];
}
} // namespace

TVideoCacheItem* GetCachedPictureTile(int PictureNumber, int TileX, int TileY)
{
    try
    {
        ASSERT2(In(PictureNumber,1,NumberOfPictures), PictureNumber, NumberOfPictures);
        CheckVideoCache();
        // A plain tile ignores the colour; black only fills the argument.
        return GetCachedTile(PictureNumber, TileX, TileY, false, TRGBColor(0, 0, 0));
    }
    CATCH_WRAP2(PictureNumber, TileX);
}

TVideoCacheItem* GetCachedGlyphTile(int FontNumber, int TileX, int TileY, int R, int G, int B)
{
    try
    {
        ASSERT2(In(FontNumber,1,NumberOfFonts), FontNumber, NumberOfFonts);
        ASSERT(Fonts!=NULL);
        CheckVideoCache();
        // A font is a picture: its glyphs are tiles of Fonts[FontNumber - 1].Picture, and each
        // text colour gets its own slot.
        return GetCachedTile(Fonts[FontNumber - 1].Picture, TileX, TileY, true, TRGBColor(R, G, B));
    }
    CATCH_WRAP1(FontNumber);
}

// Read-only views for inspection. Starting at the head and following Next lists the entries from
// most to least recently used.
const std::vector<TMemoryCacheItem>& GetMemoryCacheItems()
{
    return MemoryCache.Items;
}
const std::vector<TVideoCacheItem>& GetVideoCacheItems()
{
    return VideoCache.Items;
}
int GetMemoryCacheHead()
{
    return MemoryCache.Head;
}
int GetVideoCacheHead()
{
    return VideoCache.Head;
}
