// Both tile caches against a model of a least-recently-used cache (a list and
// a map) on random access traces: the same hits, misses and evictions.
#include "GraphicsFixture.h"

#include "foundation/Exception.h"
#include "render/Graphics.h"

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <random>
#include <tuple>

using namespace RenderTest;

namespace
{
using TKey = std::tuple<int, int, int, int, int, int, int>;

// Reference least-recently-used cache: Order runs from most recent at the front to least recent at
// the back, and Where maps each key to its node in Order, so a hit can find and move that node
// without searching the list.
class TModel
{
public:
    explicit TModel(size_t Capacity) : Capacity(Capacity) {}
    // True on a hit; a miss may evict the least recently used key.
    bool access(const TKey& Key)
    {
        auto Found = Where.find(Key);
        if (Found != Where.end())
        {
            // splice relinks the node without copying it, so the iterator kept in Where stays
            // valid after the move.
            Order.splice(Order.begin(), Order, Found->second);
            return true;
        }
        // Evicting before inserting means the size reaches Capacity but never passes it, and the
        // back of Order is always the least recently used key.
        if (Order.size() == Capacity)
        {
            // The map entry is erased first because Order.back() is the key used to find it;
            // popping first would leave nothing to erase by.
            Where.erase(Order.back());
            Order.pop_back();
        }
        Order.push_front(Key);
        Where[Key] = Order.begin();
        return false;
    }
    std::map<TKey, std::list<TKey>::iterator> Where;
    std::list<TKey> Order;
    size_t Capacity;
};

// Which cache entry holds which image, as the cache's answers tell.
class TObserved
{
public:
    // True when Item already held Key: the cache answered from what it had.
    bool answer(const TKey& Key, const void* Item)
    {
        // A hit needs the key to have been seen and the same entry to answer it now; a different
        // entry means the image was placed somewhere new.
        auto Previous = Seen.find(Key);
        bool Hit = Previous != Seen.end() && Previous->second == Item;
        auto Held = Holder.find(Item);
        // The entry now stands for Key, so the key it held before is forgotten: if entry E
        // answered K1 and then K2, a later K1 counts as a miss even when E is handed back.
        if (Held != Holder.end())
            Seen.erase(Held->second);
        Seen[Key] = Item;
        Holder[Item] = Key;
        return Hit;
    }
    std::map<TKey, const void*> Seen;
    std::map<const void*, TKey> Holder;
};

// 5000 sprites is more than the 3413 memory-cache entries and the 4096 video slots, so the traces
// force evictions.
constexpr int MANY_SPRITES = 5000;

void LoadManySprites()
{
    // The files are built once per process; later calls only load them again.
    static bool Written = false;
    std::string Path = ScratchDirectory() + "/many.spr";
    std::string Pictures = ScratchDirectory() + "/many.pic";
    if (!Written)
    {
        std::vector<TTestImage> Images;
        for (int i = 0; i < 8; ++i)
            Images.push_back(RandomTile(static_cast<uint32_t>(i), 12));
        std::vector<const TTestImage*> Sprites;
        for (int n = 0; n < MANY_SPRITES; ++n)
            Sprites.push_back(&Images[static_cast<size_t>(n % 8)]);
        WriteFile(Path, BuildSpriteFile(Sprites));
        WriteFile(Pictures, BuildPictureFile(StandardPictures()));
        Written = true;
    }
    LoadSpriteFile(Path.c_str());
    LoadPictureFile(Pictures.c_str());
    InitMemoryCache();
    InitFonts();
}

// A skewed trace: most accesses go to a working set that drifts.
int Pick(std::mt19937& Random, int Range)
{
    int Base = static_cast<int>(Random() % static_cast<unsigned>(Range));
    // A second draw picks the path: one time in four Base is kept, otherwise it is folded into [0,
    // Range / 3]. With Range 5000, Base % 1667 lands in 0..1666, so about three quarters of
    // accesses fall on a third of the numbers.
    return Random() % 4 == 0 ? Base : Base % (Range / 3 + 1);
}
} // namespace

TEST(MemoryCache, FollowsTheModelOnARandomTrace)
{
    LoadManySprites();
    TModel Model(static_cast<size_t>(MemoryCacheSize));
    ASSERT_EQ(3413, MemoryCacheSize);
    std::mt19937 Random(42);
    TObserved Observed;
    int Hits = 0;
    for (int Step = 0; Step < 8000; ++Step)
    {
        bool Sprite = Random() % 5 != 0;
        TKey Key;
        const TMemoryCacheItem* Item;
        if (Sprite)
        {
            // Sprite numbers start at 1; sprite 0 throws, as checked after the reset.
            int Number = 1 + Pick(Random, MANY_SPRITES);
            Key = TKey{SPRITE_ITEM, Number, 0, 0, 0, 0, 0};
            Item = GetSpritePixels(Number);
        }
        else
        {
            int Picture = 1 + static_cast<int>(Random() % 9);
            const TPictureIndexEntry& P = GetPictureEntry(Picture);
            // The column and row are drawn inside the picture's own tile grid.
            int X = static_cast<int>(Random() % static_cast<unsigned>(P.TilesX));
            int Y = static_cast<int>(Random() % static_cast<unsigned>(P.TilesY));
            Key = TKey{PICTURE_ITEM, Picture, X, Y, 0, 0, 0};
            Item = GetPictureTilePixels(Picture, X, Y);
        }
        // A hit returns the entry that held the image; the entry holds the key.
        bool ModelHit = Model.access(Key);
        // ASSERT stops at the first step where the cache and the model disagree, and reports that
        // step.
        ASSERT_EQ(ModelHit, Observed.answer(Key, Item)) << "step " << Step;
        ASSERT_EQ(std::get<0>(Key), Item->Type);
        ASSERT_EQ(std::get<1>(Key), Item->Number);
        // The entry just returned must be the cache's head, the most recently used entry.
        ASSERT_EQ(&GetMemoryCacheItems()[static_cast<size_t>(GetMemoryCacheHead())], Item);
        Hits += ModelHit ? 1 : 0;
    }
    // More than 1000 hits shows the skewed trace exercised hits, not only misses and evictions.
    EXPECT_GT(Hits, 1000);
    EXPECT_EQ(Model.Where.size(), Observed.Seen.size());

    // Emptying keeps nothing: every fetch decodes again.
    ResetMemoryCache();
    for (const TMemoryCacheItem& Item : GetMemoryCacheItems())
        ASSERT_EQ(EMPTY_ITEM, Item.Type);
    // Numbers just outside 1..MANY_SPRITES and picture 10, past the nine loaded, are rejected with
    // TMyException.
    EXPECT_THROW(GetSpritePixels(0), TMyException);
    EXPECT_THROW(GetSpritePixels(MANY_SPRITES + 1), TMyException);
    EXPECT_THROW(GetPictureTilePixels(10, 0, 0), TMyException);
}

TEST(VideoCache, FollowsTheModelOnARandomTrace)
{
    LoadManySprites();
    // The video cache is used only with a surface in place; ReleaseSurface at the end pairs with
    // this.
    ASSERT_TRUE(UseSurface(NewReference, nullptr));
    ASSERT_EQ(16 * 256, VideoCacheSize);
    TModel Model(static_cast<size_t>(VideoCacheSize));
    std::mt19937 Random(7);
    TObserved Observed;
    // Rows 0 and 1 differ only in the blue component of the last colour. The model counts them as
    // different keys, so the cache must not hand back the same upload for both.
    const TRGBColor Palette[3][4] = {
        {TRGBColor(1, 2, 3), TRGBColor(4, 5, 6), TRGBColor(7, 8, 9), TRGBColor(10, 11, 12)},
        {TRGBColor(1, 2, 3), TRGBColor(4, 5, 6), TRGBColor(7, 8, 9), TRGBColor(10, 11, 13)},
        {TRGBColor(0, 0, 0), TRGBColor(0, 0, 0), TRGBColor(0, 0, 0), TRGBColor(0, 0, 0)},
    };
    int Hits = 0;
    for (int Step = 0; Step < 10000; ++Step)
    {
        // Half the accesses are sprites (0 to 3), a quarter masked sprites (4 and 5), and an
        // eighth each picture tiles (6) and glyphs (7). The key's first field keeps the kinds
        // apart.
        int Kind = static_cast<int>(Random() % 8);
        TKey Key;
        const TVideoCacheItem* Item;
        if (Kind < 4)
        {
            int Number = 1 + Pick(Random, MANY_SPRITES);
            Key = TKey{0, Number, 0, 0, 0, 0, 0};
            Item = GetCachedSprite(Number);
        }
        else if (Kind < 6)
        {
            // Masked sprites come from the first 300 numbers, with masks 1 to 3 and palettes 0 to
            // 2, so repeats are frequent.
            int Number = 1 + Pick(Random, 300), Mask = 1 + static_cast<int>(Random() % 3);
            int P = static_cast<int>(Random() % 3);
            Key = TKey{1, Number, Mask, P, 0, 0, 0};
            Item = GetCachedMaskedSprite(Number, Mask, Palette[P]);
        }
        else if (Kind == 6)
        {
            int Picture = 1 + static_cast<int>(Random() % 9);
            const TPictureIndexEntry& P = GetPictureEntry(Picture);
            int X = static_cast<int>(Random() % static_cast<unsigned>(P.TilesX));
            int Y = static_cast<int>(Random() % static_cast<unsigned>(P.TilesY));
            Key = TKey{2, Picture, X, Y, 0, 0, 0};
            Item = GetCachedPictureTile(Picture, X, Y);
        }
        else
        {
            // Black glyphs share their tile and colour with plain tiles of the sheet:
            // the kind keeps them apart.
            int Font = 1 + static_cast<int>(Random() % 4);
            // Colour is 0, 100 or 200, passed as all three components.
            int Colour = static_cast<int>(Random() % 3) * 100;
            const TPictureIndexEntry& P = GetPictureEntry(Fonts[Font - 1].Picture);
            int X = static_cast<int>(Random() % static_cast<unsigned>(P.TilesX));
            int Y = static_cast<int>(Random() % static_cast<unsigned>(P.TilesY));
            // A glyph is keyed by its font's sheet picture, not the font number, so two fonts on
            // one sheet share entries.
            Key = TKey{3, Fonts[Font - 1].Picture, X, Y, Colour, 0, 0};
            Item = GetCachedGlyphTile(Font, X, Y, Colour, Colour, Colour);
        }
        bool ModelHit = Model.access(Key);
        ASSERT_EQ(ModelHit, Observed.answer(Key, Item)) << "step " << Step << " kind " << Kind;
        ASSERT_EQ(&GetVideoCacheItems()[static_cast<size_t>(GetVideoCacheHead())], Item);
        Hits += ModelHit ? 1 : 0;
    }
    EXPECT_GT(Hits, 1000);

    // After a reset every image misses once and is uploaded again.
    ResetVideoCache();
    for (const TVideoCacheItem& Item : GetVideoCacheItems())
        ASSERT_EQ(EMPTY_ITEM, Item.Type);
    const TVideoCacheItem* After = GetCachedSprite(1);
    EXPECT_EQ(SPRITE_ITEM, After->Type);
    EXPECT_EQ(&GetVideoCacheItems().back(), After) << "a new image takes the least recently used slot";
    // Font 5 is outside the four fonts drawn here, and mask 0 is below the masks 1 to 3 used
    // above; both throw.
    EXPECT_THROW(GetCachedGlyphTile(5, 0, 0, 0, 0, 0), TMyException);
    EXPECT_THROW(GetCachedMaskedSprite(1, 0, Palette[0]), TMyException);
    ReleaseSurface();
}

TEST(VideoCache, SlotsCoverTheCacheSurfaces)
{
    LoadManySprites();
    ASSERT_TRUE(UseSurface(NewReference, nullptr));
    const std::vector<TVideoCacheItem>& Items = GetVideoCacheItems();
    EXPECT_EQ(0, Items[0].Surface);
    // Slots step 32 pixels across a surface; slot 16 starting a new row at Y 32 means 16 slots per
    // row.
    EXPECT_EQ(32, Items[1].X);
    EXPECT_EQ(32, Items[16].Y);
    // The last slot of a row sits at 15 * 32 = 480.
    EXPECT_EQ(480, Items[255].X);
    // There are 256 slots per surface and 16 surfaces, 4096 in all, matching VideoCacheSize.
    EXPECT_EQ(1, Items[256].Surface);
    EXPECT_EQ(15, Items.back().Surface);
    ReleaseSurface();
}
