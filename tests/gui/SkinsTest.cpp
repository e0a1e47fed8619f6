// The skin table and the drawing of skins: once at their own size, tiled
// with source offsets, clipped, and the checks.
#include "GuiTestSupport.h"

#include "foundation/Exception.h"
#include "gui/SkinLayout.h"
#include "gui/Skins.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace GuiTest;

namespace
{
class SkinDrawing : public CGuiDrawingTest
{
protected:
    // The skin point shown at screen (x, y), or {-1, -1}.
    std::vector<int> shown(int x, int y, int Skin)
    {
        // Any value written by skinPointAt is discarded when it returns false.
        int SX = 0, SY = 0;
        if (!skinPointAt(x, y, Skin, SX, SY))
            return {-1, -1};
        return {SX, SY};
    }
    // Draws at x, y with size w x h and zero source offsets, and passes only when a TMyException
    // is thrown whose text contains Text.
    void expectFailure(int Skin, int x, int y, int w, int h, const char* Text)
    {
        try
        {
            DrawSkin(Skin, SCREEN_SURFACE, x, y, w, h, 0, 0);
            ADD_FAILURE() << "no exception for " << Text;
        }
        catch (const TMyException& E)
        {
            EXPECT_NE(E.text().find(Text), std::string::npos) << E.text();
        }
    }
};
} // namespace

TEST(SkinTable, FixedRowsAndEverySkinButOneHasASize)
{
    InitSkins();
    EXPECT_EQ(NumberOfSkins, LASTSKIN);
    struct TRow
    {
        int Skin, x, y, w, h;
    };
    // Skin, position and size in the skin image for a sample of fixed rows.
    const TRow Fixed[] = {
        {1, 290, 12, 11, 19}, {2, 301, 12, 9, 20},   {3, 329, 10, 13, 22},  {4, 310, 12, 19, 19},
        {5, 310, 12, 19, 19}, {6, 271, 96, 17, 17},  {7, 0, 0, 96, 96},     {9, 2, 197, 96, 1},
        {10, 0, 96, 96, 1},   {13, 2, 138, 43, 20},  {14, 2, 158, 43, 20},  {21, 45, 138, 86, 20},
        {22, 45, 158, 86, 20}, {185, 308, 108, 12, 12}, {186, 308, 96, 12, 12}, {205, 101, 201, 3, 3},
        {419, 80, 432, 20, 20},
    };
    for (const TRow& R : Fixed)
    {
        const TSkin& S = Skins[R.Skin];
        EXPECT_EQ((std::vector<int>{S.x, S.y, S.width, S.height}), (std::vector<int>{R.x, R.y, R.w, R.h}))
            << "skin " << R.Skin;
    }
    // Skin 0 and skin 187 are the only entries allowed a zero size.
    for (int Skin = 1; Skin < LASTSKIN; ++Skin)
        if (Skin != 187)
        {
            EXPECT_TRUE(Skins[Skin].width > 0 && Skins[Skin].height > 0) << "skin " << Skin;
        }
    EXPECT_EQ(Skins[0].width, 0);
    EXPECT_EQ(Skins[187].width, 0);
    // The layout has one row for each skin from 1 to LASTSKIN - 1.
    EXPECT_EQ(SKIN_LAYOUT_ROWS, LASTSKIN - 1);
}

TEST_F(SkinDrawing, TilesFromTheSourceOffsetsAndCutsAtTheEdges)
{
    // A 96 x 96 skin into 200 x 50: tiles 96, 96 and 8 wide from the top.
    DrawSkin(7, SCREEN_SURFACE, 10, 20, 200, 50, 0, 0);
    // Drawn at (10, 20), so screen (105, 69) is skin point (95, 49), the first tile's last corner,
    // and the second tile starts again at 0 at x 106.
    EXPECT_EQ(shown(10, 20, 7), (std::vector<int>{0, 0}));
    EXPECT_EQ(shown(105, 69, 7), (std::vector<int>{95, 49}));
    EXPECT_EQ(shown(106, 20, 7), (std::vector<int>{0, 0}));
    // The third tile starts at 10 + 192 = 202, so x 209 is skin x 7; x 210 and y 70 lie outside
    // the area.
    EXPECT_EQ(shown(209, 20, 7), (std::vector<int>{7, 0}));
    EXPECT_EQ(pixel(210, 20), (TPixel{0, 0, 0}));
    EXPECT_EQ(pixel(10, 70), (TPixel{0, 0, 0}));

    // With source offset x 10: 86 wide from 10 in, then 96, then 18.
    Surface->clear(SCREEN_SURFACE, 0, 0, 0, 255);
    // The first tile starts 10 in, so it is 86 wide. Tiles start again at 86 and 182, and x 199 is
    // 199 - 182 = 17.
    DrawSkin(7, SCREEN_SURFACE, 0, 0, 200, 50, 10, 0);
    EXPECT_EQ(shown(0, 0, 7), (std::vector<int>{10, 0}));
    EXPECT_EQ(shown(85, 0, 7), (std::vector<int>{95, 0}));
    EXPECT_EQ(shown(86, 0, 7), (std::vector<int>{0, 0}));
    EXPECT_EQ(shown(182, 0, 7), (std::vector<int>{0, 0}));
    EXPECT_EQ(shown(199, 0, 7), (std::vector<int>{17, 0}));

    // A source offset y shifts only the first row.
    Surface->clear(SCREEN_SURFACE, 0, 0, 0, 255);
    // The first row shows skin rows 30 to 95 and is 66 tall; the next starts at 66, so y 149 is
    // 149 - 66 = 83.
    DrawSkin(7, SCREEN_SURFACE, 0, 0, 50, 150, 0, 30);
    EXPECT_EQ(shown(0, 0, 7), (std::vector<int>{0, 30}));
    EXPECT_EQ(shown(0, 65, 7), (std::vector<int>{0, 95}));
    EXPECT_EQ(shown(0, 66, 7), (std::vector<int>{0, 0}));
    EXPECT_EQ(shown(49, 149, 7), (std::vector<int>{49, 83}));

    // Exactly the skin's size: drawn once, offsets ignored.
    Surface->clear(SCREEN_SURFACE, 0, 0, 0, 255);
    // An area exactly the skin's size is drawn once; the offsets of 5 have no effect.
    DrawSkin(185, SCREEN_SURFACE, 300, 300, 12, 12, 5, 5);
    EXPECT_EQ(shown(300, 300, 185), (std::vector<int>{0, 0}));
    EXPECT_EQ(shown(311, 311, 185), (std::vector<int>{11, 11}));

    // Smaller than the skin: its top-left part.
    DrawSkin(7, SCREEN_SURFACE, 400, 400, 5, 3, 0, 0);
    EXPECT_EQ(shown(404, 402, 7), (std::vector<int>{4, 2}));
    EXPECT_EQ(pixel(405, 402), (TPixel{0, 0, 0}));
}

TEST_F(SkinDrawing, ChecksAndNothingToDraw)
{
    // A zero skin, width or height returns without drawing, even with x = -5, which otherwise
    // fails the x >= 0 check.
    DrawSkin(0, SCREEN_SURFACE, -5, 0, 10, 10, 0, 0);
    DrawSkin(7, SCREEN_SURFACE, -5, 0, 0, 10, 0, 0);
    DrawSkin(7, SCREEN_SURFACE, -5, 0, 10, 0, 0, 0);
    // Each failed check names its condition in the exception text.
    expectFailure(7, -1, 0, 10, 10, "x>=0");
    expectFailure(7, 0, -1, 10, 10, "y>=0");
    expectFailure(420, 0, 0, 10, 10, "In(skin,0,LASTSKIN-1)");
    expectFailure(187, 0, 0, 10, 10, "Skins[skin].width>0");
    expectFailure(7, 0, 0, -4, 10, "width>0");
    // None of the calls above may leave pixels in column 0.
    for (int y = 0; y < 20; ++y)
        EXPECT_EQ(pixel(0, y), (TPixel{0, 0, 0}));
}

TEST_F(SkinDrawing, ClippedDrawingKeepsInsideTheClipRectangle)
{
    const int Clip[4] = {20, 20, 30, 30};
    // Arguments are x, y, surface, width, height, skin and a clip rectangle of 20, 20, 30, 30.
    // Screen (20, 20) is skin point (20 + 40, 20 - 10) = (60, 10); drawing stays within x and y 20
    // to 49.
    DrawSkinClipped(-40, 10, SCREEN_SURFACE, 200, 100, 7, Clip);
    EXPECT_EQ(shown(20, 20, 7), (std::vector<int>{60, 10}));
    EXPECT_EQ(shown(49, 49, 7), (std::vector<int>{89, 39}));
    EXPECT_EQ(pixel(50, 30), (TPixel{0, 0, 0}));
    EXPECT_EQ(pixel(19, 30), (TPixel{0, 0, 0}));
    try
    {
        DrawSkinClipped(1, 2, SCREEN_SURFACE, 3, 4, 187, Clip);
        ADD_FAILURE() << "no exception";
    }
    catch (const TMyException& E)
    {
        // The failure text lists every argument together with the skin's size and offsets.
        EXPECT_NE(E.text().find("some assertions failed (surface: 1 x: 1 y: 2 width: 3 height: 4 skin: 187 "
                                "skinwidth: 0 skinheight: 0 skinoffsetx: 0 skinoffsety: 0 cliprect: 20/20/30/30)"),
                  std::string::npos)
            << E.text();
    }
}
