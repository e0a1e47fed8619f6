// The field cache against a painter that draws every sprite straight onto the
// game view: the same pixels on random scenes, across replays, animation,
// walking, scrolling, floor changes, lost surface content and fields with
// more sprites than the cache records; and what the cache draws and copies.
#include "MapViewFixture.h"

#include "../render/EngineComparison.h"

#include "foundation/Clock.h"
#include "foundation/Exception.h"
#include "render/Graphics.h"
#include "tests/support/ReferenceSurface.h"
#include "world/MapScroll.h"

#include <gtest/gtest.h>

using namespace MapTest;

namespace
{
// The plain painter: each sprite onto the game view at once, clipped to the
// squares of the fields it belongs to.
class CDirectMapWindow : public CMapWindow
{
public:
    // Nothing is kept, so nothing is copied.
    void flushField(int, int) override {}
    void drawSprite(int x, int y, int Floor, bool, int SpriteNumber, int MaskNumber,
                    const TRGBColor* Colours) override
    {
        const int MX = x + getViewOffsetX(), MY = y + getViewOffsetY();
        const int Column = FloorDivide(MX, 32), Row = FloorDivide(MY, 32);
        for (int FX = Column; FX <= Column + 1; ++FX)
            for (int FY = Row; FY <= Row + 1; ++FY)
            {
                if (!isFloorVisible(FX, FY, Floor))
                    continue;
                const int Left = std::max(FX * 32 - getViewOffsetX(), 0),
                          Top = std::max(FY * 32 - getViewOffsetY(), 0);
                const int Right = std::min(FX * 32 - getViewOffsetX() + 32, VIEW_WIDTH);
                const int Bottom = std::min(FY * 32 - getViewOffsetY() + 32, VIEW_HEIGHT);
                if (Right > Left && Bottom > Top)
                    drawSpriteOnView(x, y, SpriteNumber, MaskNumber, Colours, Left, Top, Right - Left,
                                     Bottom - Top);
            }
    }
};

// A reference surface that loses its content on request (scrambling the
// cache surface, as a lost video surface would) and counts the drawing into
// the cache and the copies out of it.
class CCountingSurface : public CReferenceSurface
{
public:
    CCountingSurface() : CReferenceSurface(640, 480) {}
    bool checkContentLost(int Type) override
    {
        if (Type == 2 && LoseNext)
        {
            LoseNext = false;
            fillRect(CACHE_SURFACE, 0, 0, 512, 384, 0, 255, 0, 255);
            return true;
        }
        return CReferenceSurface::checkContentLost(Type);
    }
    void blitKeyedClipped(int To, int X, int Y, int From, int FromX, int FromY, int W, int H, int R, int G,
                          int B, int CX, int CY, int CW, int CH) override
    {
        CacheDraws += To == CACHE_SURFACE;
        CReferenceSurface::blitKeyedClipped(To, X, Y, From, FromX, FromY, W, H, R, G, B, CX, CY, CW, CH);
    }
    void blitClipped(int To, int X, int Y, int From, int FromX, int FromY, int W, int H, int CX, int CY,
                     int CW, int CH) override
    {
        Copies += To == TEMP_SURFACE && From == CACHE_SURFACE;
        CReferenceSurface::blitClipped(To, X, Y, From, FromX, FromY, W, H, CX, CY, CW, CH);
    }
    static inline bool LoseNext = false;
    static inline int CacheDraws = 0;
    static inline int Copies = 0;
};

CSurface* NewCountingSurface()
{
    return new CCountingSurface();
}

class FieldCache : public CMapViewTest
{
protected:
    void SetUp() override
    {
        CMapViewTest::SetUp();
        useSurface(NewCountingSurface);
        Cached.setSize(480, 352);
        Direct.setSize(480, 352);
    }

    // Both painters draw the scene; the game views must agree in every pixel.
    void expectSamePixels(const std::string& Step)
    {
        SCOPED_TRACE(Step);
        Cached.paint(SCREEN_SURFACE, 0, 0);
        std::vector<uint8_t> FromCache = ReadView();
        Direct.paint(SCREEN_SURFACE, 0, 0);
        std::vector<uint8_t> Plain = ReadView();
        RenderTest::TComparison Result = RenderTest::ComparePictures(FromCache, Plain, VIEW_WIDTH, 0);
        EXPECT_EQ(0, Result.Differing) << "first at " << Result.FirstX << "," << Result.FirstY;
        if (Result.Differing != 0)
        {
            SavePng("cache-" + Step, VIEW_WIDTH, VIEW_HEIGHT, FromCache);
            SavePng("direct-" + Step, VIEW_WIDTH, VIEW_HEIGHT, Plain);
        }
    }

    CMapWindow Cached;
    CDirectMapWindow Direct;
};
} // namespace

TEST_F(FieldCache, GivesThePixelsOfDrawingEverySpriteDirectly)
{
    for (uint32_t Seed = 1; Seed <= 4; ++Seed)
    {
        const std::string S = "seed" + std::to_string(Seed) + "-";
        FillRandomScene(Seed, Seed % 2 == 0);
        expectSamePixels(S + "first");
        expectSamePixels(S + "replay");
        TickCounter += 5;
        expectSamePixels(S + "next-phase");
        player()->OffsetX = -12;
        player()->OffsetY = 7;
        expectSamePixels(S + "walking");
        player()->OffsetX = player()->OffsetY = 0;
        ScrollMap(1, 0);
        FillEmptyFields(Seed * 7);
        expectSamePixels(S + "scrolled-west");
        ScrollMap(0, -1);
        FillEmptyFields(Seed * 11);
        expectSamePixels(S + "scrolled-south");
        ChangeFloor(1);
        FillEmptyFields(Seed * 13);
        expectSamePixels(S + "floor-change");
        CCountingSurface::LoseNext = true;
        expectSamePixels(S + "lost-content");
        FillRandomScene(Seed + 100, true);
        expectSamePixels(S + "new-scene");
    }
}

TEST_F(FieldCache, AReplayedFrameOnlyCopiesEachFieldOnce)
{
    for (int x = 0; x < MAPSIZE_X; ++x)
        for (int y = 0; y < MAPSIZE_Y; ++y)
        {
            Put(x, y, 0, PATTERN_GROUND);
            if ((x + y) % 3 == 0)
                Put(x, y, 0, BIG);
        }
    Cached.paint(SCREEN_SURFACE, 0, 0);
    EXPECT_GT(CCountingSurface::CacheDraws, 165);
    CCountingSurface::CacheDraws = CCountingSurface::Copies = 0;
    Cached.paint(SCREEN_SURFACE, 0, 0);
    EXPECT_EQ(0, CCountingSurface::CacheDraws);
    EXPECT_EQ(MAP_WIDTH * MAP_HEIGHT, CCountingSurface::Copies);
    // Walking shows a column and a row more; the fields keep their squares.
    player()->OffsetX = -5;
    player()->OffsetY = 9;
    CCountingSurface::CacheDraws = CCountingSurface::Copies = 0;
    Cached.paint(SCREEN_SURFACE, 0, 0);
    EXPECT_EQ((MAP_WIDTH + 1) * (MAP_HEIGHT + 1), CCountingSurface::Copies);
    // After a step the map scrolls: the fields seen before are copied from their squares.
    player()->OffsetX = player()->OffsetY = 0;
    ScrollMap(-1, 0);
    for (int y = 0; y < MAPSIZE_Y; ++y)
        Put(MAPSIZE_X - 1, y, 0, PATTERN_GROUND);
    CCountingSurface::CacheDraws = 0;
    Cached.paint(SCREEN_SURFACE, 0, 0);
    // Only the new column's fields are composed (their two sprites each, and
    // the big objects reaching into them).
    EXPECT_LE(CCountingSurface::CacheDraws, 4 * MAP_HEIGHT);
}

TEST_F(FieldCache, RecordsSpritesPerFieldAndReplacesWhatChanged)
{
    Cached.paint(SCREEN_SURFACE, 0, 0);
    Cached.prepareFieldCache();
    const int VX = Cached.getViewOffsetX(), VY = Cached.getViewOffsetY();
    // A sprite on a field's corner touches that field only; 6 pixels right of it two fields.
    Cached.drawSprite(64 - VX, 96 - VY, 0, false, 5, 0, nullptr);
    Cached.drawSprite(70 - VX, 96 - VY, 0, false, 6, 0, nullptr);
    const TFieldCacheCell& Left = Cached.getFieldCell(2, 3);
    const TFieldCacheCell& Right = Cached.getFieldCell(3, 3);
    ASSERT_EQ(2, Left.Count);
    EXPECT_EQ(5, Left.Entries[0].SpriteNumber);
    EXPECT_EQ(0, Left.Entries[0].DX);
    EXPECT_EQ(6, Left.Entries[1].DX);
    ASSERT_EQ(1, Right.Count);
    EXPECT_EQ(-26, Right.Entries[0].DX);
    EXPECT_EQ(0, Right.Entries[0].DY);
    // Next frame: the same first call, a different second one replaces the rest of the list.
    Cached.prepareFieldCache();
    Cached.drawSprite(64 - VX, 96 - VY, 0, false, 5, 0, nullptr);
    EXPECT_EQ(2, Left.Composed);
    Cached.drawSprite(64 - VX, 96 - VY, 0, false, 7, 0, nullptr);
    EXPECT_EQ(2, Left.Count);
    EXPECT_EQ(2, Left.Composed);
    EXPECT_EQ(7, Left.Entries[1].SpriteNumber);
    // Eleven sprites: the eleventh flushes the field and is drawn on the view.
    Cached.prepareFieldCache();
    for (int i = 0; i < 11; ++i)
        Cached.drawSprite(64 - VX, 96 - VY, 0, false, 1 + i, 0, nullptr);
    EXPECT_EQ(FIELD_CACHE_ENTRIES, Left.Count);
    EXPECT_TRUE(Left.Flushed);
    // Fields outside the kept map are no fields: nothing happens, nothing throws.
    Cached.flushField(-1, 3);
    Cached.flushField(4, MAPSIZE_Y);
    EXPECT_THROW(Cached.getFieldCell(-1, 3), TMyException);
    EXPECT_THROW(Cached.getFieldCell(3, MAPSIZE_Y), TMyException);
}

TEST_F(FieldCache, ARaisedFramedObjectAtTheMapEdgeStaysInsideTheMap)
{
    for (int y = 0; y < MAPSIZE_Y; ++y)
    {
        Put(0, y, 0, GROUND);
        Put(0, y, 0, FRAMED_ITEM);
        Put(0, y, 0, RAISER16);
        Put(0, y, 0, RAISER16);
    }
    for (int y = 0; y < MAPSIZE_Y; ++y)
        for (int i = 0; i < GetMapPoint(0, y, 0).getObjectCount(); ++i)
            GetMapPoint(0, y, 0).getObject(i).Marked = true;
    player()->OffsetX = 25;
    player()->OffsetY = 25;
    EXPECT_NO_THROW(Cached.paint(SCREEN_SURFACE, 0, 0));
}
