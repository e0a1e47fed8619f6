// The map frame's sizing and drawing list, the field under a window point, the
// creature under a point, the lens help of the map view and its hot keys.
#include "MapViewFixture.h"

#include "foundation/Exception.h"
#include "foundation/Options.h"
#include "gui/Shortcuts.h"
#include "gui/Skins.h"
#include "tests/support/ReferenceSurface.h"
#include "screen/MapWindow.h"
#include "world/Effects.h"
#include "world/Light.h"
#include "world/Map.h"
#include "world/MapScroll.h"

#include <gtest/gtest.h>

#include <vector>

using namespace MapTest;

namespace
{
// One row per window size: W, H and the NoStretching setting given before setSize, then the map
// view's expected width, height and left offset and the frame's expected height.
struct TFrameCase
{
    int W, H, NoStretch;
    int MapWidth, MapHeight, MapX, FrameHeight;
};

// In every row the map is centred across the width, MapX = (W - MapWidth) / 2 rounded down, e.g.
// (800 - 533) / 2 = 133, and the frame is 10 taller than the map; the tall 500x1000 window is
// limited by its width, 490 = 500 - 10, so its frame shrinks to 369.
const TFrameCase FRAME_CASES[] = {
    {800, 400, 0, 533, 390, 133, 400},  {800, 400, 1, 480, 352, 160, 362},  {250, 186, 0, 240, 176, 5, 186},
    {1024, 600, 0, 806, 591, 109, 601}, {1024, 600, 1, 480, 352, 272, 362}, {500, 1000, 0, 490, 359, 5, 369},
    {300, 600, 1, 290, 212, 5, 222},    {1280, 1000, 0, 1270, 931, 5, 941},
};

// Empty subclass of the shared map-view fixture, so these tests get its setup and teardown under
// their own suite name.
class MapGeometry : public CMapViewTest
{
};

// Exposes the overlay list so creature positions can be placed by hand.
class CProbeMapWindow : public CMapWindow
{
public:
    // Appends a record of a creature id and its square's point (left + 16, top) directly, without
    // any creature having stepped there.
    void addOverlay(uint32_t Id, int X, int Y) { CreatureOverlays.push_back(TCreatureOverlay{Id, X, Y}); }
};
} // namespace

TEST_F(MapGeometry, FrameKeepsTheViewShapeAndCoversItselfOnce)
{
    for (const TFrameCase& C : FRAME_CASES)
    {
        SCOPED_TRACE(std::to_string(C.W) + "x" + std::to_string(C.H) + " no stretching " +
                     std::to_string(C.NoStretch));
        // NoStretching is a global option, so each case sets it before building the frame.
        NoStretching = C.NoStretch;
        CMapFrame Frame;
        Frame.setSize(C.W, C.H);
        EXPECT_EQ(C.MapWidth, Frame.getMapWidth());
        EXPECT_EQ(C.MapHeight, Frame.getMapHeight());
        EXPECT_EQ(C.MapX, Frame.getMapX());
        // The map's top is 5 in every row, matching FrameHeight = MapHeight + 10.
        EXPECT_EQ(5, Frame.getMapY());
        EXPECT_EQ(C.FrameHeight, Frame.getHeight());
        EXPECT_EQ(C.W, Frame.getWidth());
        CMapWindow* View = Frame.getMapWindow();
        EXPECT_EQ(C.MapWidth, View->getWidth());
        EXPECT_EQ(C.MapHeight, View->getHeight());
        EXPECT_EQ(C.MapX, View->getOffsetX());

        // The view and the eight skin pieces cover every pixel of the frame exactly once.
        std::vector<int> Cover(static_cast<size_t>(Frame.getWidth() * Frame.getHeight()), 0);
        // Counts coverage per frame pixel; a pixel outside the frame is reported as a failure
        // instead of being indexed, so Cover is never written out of range.
        auto Mark = [&](int X, int Y, int W, int H)
        {
            for (int y = Y; y < Y + H; ++y)
                for (int x = X; x < X + W; ++x)
                    if (x >= 0 && y >= 0 && x < Frame.getWidth() && y < Frame.getHeight())
                        ++Cover[static_cast<size_t>(y * Frame.getWidth() + x)];
                    else
                        ADD_FAILURE() << "piece outside the frame at " << x << "," << y;
        };
        Mark(C.MapX, 5, C.MapWidth, C.MapHeight);
        // ASSERT leaves the whole test, not only this case, because the list is indexed up to
        // entry 7 below.
        ASSERT_EQ(8, Frame.getDrawingListLength());
        for (const TDrawingListEntry& E : Frame.getDrawingList())
        {
            EXPECT_GT(E.width, 0);
            EXPECT_GT(E.height, 0);
            Mark(E.x, E.y, E.width, E.height);
        }
        // Every cell equal to 1 means no gap (a 0) and no overlap (a 2).
        EXPECT_EQ(std::count(Cover.begin(), Cover.end(), 1), static_cast<long>(Cover.size()));
        // The tiled background continues across its pieces.
        const std::vector<TDrawingListEntry>& L = Frame.getDrawingList();
        // Entries 4 to 7 are background pieces of skin 7; each source offset is its frame position
        // modulo the tile size, so with a tile 64 wide a piece at x 133 would start at srcx 5.
        for (int i = 4; i < 8; ++i)
        {
            EXPECT_EQ(7, L[static_cast<size_t>(i)].skin);
            EXPECT_EQ(L[static_cast<size_t>(i)].x % Skins[7].width, L[static_cast<size_t>(i)].srcx);
            EXPECT_EQ(L[static_cast<size_t>(i)].y % Skins[7].height, L[static_cast<size_t>(i)].srcy);
        }
    }
    // A default frame's minimum equals the smallest row above, 250x186.
    CMapFrame Frame;
    EXPECT_EQ(250, Frame.getMinimumWidth());
    EXPECT_EQ(186, Frame.getMinimumHeight());
}

TEST_F(MapGeometry, WindowPointsBecomeFields)
{
    struct TCase
    {
        // Stretching mode, view size, the player's walk offset, the window point and the expected
        // field.
        int NoStretch, W, H, WalkX, WalkY, x, y, FieldX, FieldY;
    };
    // At 480x352, field = floor((x + offset) / 32) + 1: (479, 351) gives 15, 11, and a walk of -20
    // at x 0 gives -20, field 0. A 240x176 view doubles (120, 88) to (240, 176), field 8, 6; an
    // unstretched 400x300 view adds the crop (40, 26), so (391 + 40 + 10) / 32 = 13, field 14.
    const TCase Cases[] = {
        {0, 480, 352, 0, 0, 0, 0, 1, 1},        {0, 480, 352, -20, 0, 0, 0, 0, 1},
        {0, 480, 352, 0, 0, 479, 351, 15, 11},  {0, 480, 352, 20, 0, 479, 0, 16, 1},
        {0, 480, 352, 0, -31, 31, 0, 1, 0},     {0, 240, 176, 0, 0, 10, 10, 1, 1},
        {0, 240, 176, 0, 0, 120, 88, 8, 6},     {0, 960, 704, 0, 0, 959, 703, 15, 11},
        {1, 400, 300, 0, 0, 0, 0, 2, 1},        {1, 400, 300, 0, 0, 200, 150, 8, 6},
        {1, 400, 300, 10, 5, 391, 293, 14, 11},
    };
    for (const TCase& C : Cases)
    {
        SCOPED_TRACE(testing::Message() << C.W << "x" << C.H << " walk " << C.WalkX << "," << C.WalkY
                                        << " at " << C.x << "," << C.y);
        NoStretching = C.NoStretch;
        player()->OffsetX = C.WalkX;
        player()->OffsetY = C.WalkY;
        CMapWindow View;
        View.setSize(C.W, C.H);
        TMapField Field = View.screenToField(C.x, C.y);
        EXPECT_EQ(C.FieldX, Field.X);
        EXPECT_EQ(C.FieldY, Field.Y);
        EXPECT_EQ(0, Field.Floor);
    }
}

TEST_F(MapGeometry, TheClickLandsOnTheHighestVisibleGroundOrWall)
{
    Put(3, 3, 0, GROUND);
    Put(3, 3, 1, GROUND);
    Put(4, 3, 1, GROUND);
    Put(4, 3, 2, GLASS); // looked through
    Put(5, 3, 0, GROUND);
    Put(5, 3, 2, WALL);
    Put(6, 3, 0, GROUND);
    Put(6, 3, 3, BOX); // neither ground nor wall
    CMapWindow View;
    View.setSize(480, 352);
    View.paint(SCREEN_SURFACE, 0, 0);
    ASSERT_EQ(7, View.getFloorLimit());
    // Point (n * 32 + 5, 69) lands on column n + 1, row 3, so the four checks probe fields 3 to 6
    // of row 3.
    EXPECT_EQ(1, View.screenToField(2 * 32 + 5, 2 * 32 + 5).Floor);
    EXPECT_EQ(1, View.screenToField(3 * 32 + 5, 2 * 32 + 5).Floor);
    EXPECT_EQ(2, View.screenToField(4 * 32 + 5, 2 * 32 + 5).Floor);
    EXPECT_EQ(0, View.screenToField(5 * 32 + 5, 2 * 32 + 5).Floor);
    // A roof over the player leaves the floors above out of the click too.
    Put(6, 4, 2, ROOF);
    View.paint(SCREEN_SURFACE, 0, 0);
    // The floor limit drops from 7 to 1, so the wall on floor 2 at field (5, 3) is no longer hit
    // and floor 0 is returned.
    ASSERT_EQ(1, View.getFloorLimit());
    EXPECT_EQ(0, View.screenToField(4 * 32 + 5, 2 * 32 + 5).Floor);
}

TEST_F(MapGeometry, CreaturesAreFoundByTheirDrawnSquare)
{
    TCreature* Other = NewCreature(0, 0x40000010);
    SetCreaturePosition(Other, HOME_X + 2, HOME_Y, 7);
    TCreature* Below = NewCreature(0, 0x40000011);
    SetCreaturePosition(Below, HOME_X + 4, HOME_Y + 1, 7);
    // Other stands on kept field (10, 6) and Below on (12, 7); their recorded squares start at
    // left 9 * 32 and 11 * 32.
    CProbeMapWindow View;
    View.setSize(480, 352);
    View.paint(SCREEN_SURFACE, 0, 0);
    // Squares as the creature step records them: left + 16 and top.
    View.addOverlay(0x40000010, 9 * 32 + 16, 5 * 32);
    View.addOverlay(0x40000011, 11 * 32 + 16, 6 * 32);
    View.addOverlay(0x40000099, 9 * 32 + 16, 5 * 32); // a record that is gone
    struct TCase
    {
        int NoStretch, W, H, x, y;
        uint32_t Id;
    };
    // At 480x352 Other's square spans x 288 to 319: x 287 misses and a point 32 below its top
    // still hits. The 960x704 view halves points, so (578, 322) becomes (289, 161); the
    // unstretched 400x300 view adds the crop (40, 26). The stale id shares Other's square, yet
    // these hits still expect Other.
    const TCase Cases[] = {
        {0, 480, 352, 9 * 32 + 1, 5 * 32 + 1, 0x40000010},
        {0, 480, 352, 9 * 32 + 16, 5 * 32 + 32, 0x40000010},
        {0, 480, 352, 9 * 32 - 1, 5 * 32 + 1, 0},
        {0, 480, 352, 11 * 32 + 5, 6 * 32 + 5, 0x40000011},
        {0, 960, 704, 2 * (9 * 32 + 1), 2 * (5 * 32 + 1), 0x40000010},
        {0, 960, 704, 2 * (9 * 32) - 40, 2 * 5 * 32, 0},
        {1, 400, 300, 9 * 32 + 1 - 40, 5 * 32 + 1 - 26, 0x40000010},
    };
    for (const TCase& C : Cases)
    {
        SCOPED_TRACE(testing::Message() << C.W << "x" << C.H << " at " << C.x << "," << C.y);
        // Both records are added again after each repaint; the stale one is not.
        NoStretching = C.NoStretch;
        View.setSize(C.W, C.H);
        View.paint(SCREEN_SURFACE, 0, 0);
        View.addOverlay(0x40000010, 9 * 32 + 16, 5 * 32);
        View.addOverlay(0x40000011, 11 * 32 + 16, 6 * 32);
        EXPECT_EQ(C.Id, View.getCreatureAt(C.x, C.y));
    }
    // A creature under a roof that hides its floor is not found.
    NoStretching = 0;
    View.setSize(480, 352);
    // Ground on floor 1 over Below's field; after repainting, the same point no longer yields it.
    Put(12, 7, 1, GROUND);
    View.paint(SCREEN_SURFACE, 0, 0);
    View.addOverlay(0x40000011, 11 * 32 + 16, 6 * 32);
    EXPECT_EQ(0u, View.getCreatureAt(11 * 32 + 5, 6 * 32 + 5));
}

TEST_F(MapGeometry, LensHelpNamesWhatIsLookedAtInTheLight)
{
    for (int x = 0; x < MAPSIZE_X; ++x)
        for (int y = 0; y < MAPSIZE_Y; ++y)
            Put(x, y, 0, GROUND);
    Put(9, 6, 0, SIGN);
    Put(7, 5, 0, BOX);
    Put(12, 6, 0, SIGN);
    Put(8, 6, 0, CREATURE, static_cast<int>(PLAYER_ID));
    // With no ambient or basic light underground, the sign at (9, 6) beside the player is named
    // while the one at (12, 6), four fields east, is not.
    AmbienteActualBrightness = 0;
    BasicBrightness = 0;
    PlayerZ = 8; // underground: black without light
    CMapWindow View;
    View.setSize(960, 704);
    View.paint(SCREEN_SURFACE, 0, 0);
    struct TCase
    {
        int FieldX, FieldY;
        bool Shown;
        int Id;
    };
    const TCase Cases[] = {
        {9, 6, true, 1101}, {7, 5, true, 1002}, {8, 6, true, 1001}, {12, 6, false, 0}, {8, 7, false, 0}};
    for (const TCase& C : Cases)
    {
        SCOPED_TRACE(testing::Message() << C.FieldX << "," << C.FieldY);
        // Reset per case because a hit adds the field's window position to these values.
        LensHelpX = 100;
        LensHelpY = 50;
        LensHelpID = 0;
        EXPECT_EQ(C.Shown, View.lensHelpHitTest((C.FieldX - 1) * 64 + 3, (C.FieldY - 1) * 64 + 3));
        EXPECT_EQ(C.Id, LensHelpID);
        if (C.Shown)
        {
            // The 960x704 view doubles the 480-wide position: field 9 starts at 256, so LensHelpX
            // = 100 + 512 = 612; field 6 gives LensHelpY = 50 + 160 * 2 = 370; the help covers one
            // doubled field, 64 by 64.
            EXPECT_EQ(100 + 960 * (C.FieldX * 32 - 32) / 480, LensHelpX);
            EXPECT_EQ(50 + (C.FieldY * 32 - 32) * 704 / 352, LensHelpY);
            EXPECT_EQ(64, LensHelpWidth);
            EXPECT_EQ(64, LensHelpHeight);
        }
    }
    // Light makes the far sign readable.
    LightEffects = false;
    EXPECT_TRUE(View.lensHelpHitTest(11 * 64 + 3, 5 * 64 + 3));
    EXPECT_EQ(1101, LensHelpID);
}

TEST_F(MapGeometry, HotKeysCycleCreatureInfoAndBelongToTheView)
{
    CreatureInfo = 2;
    {
        CMapWindow View;
        // Starting from 2 the key wraps to 0, then steps to 1 and 2; each press reports handled
        // while the view exists.
        const int Expected[] = {0, 1, 2};
        for (int Value : Expected)
        {
            EXPECT_TRUE(DispatchShortcut(MAPVIEW_KEY_CREATURE_INFO));
            EXPECT_EQ(Value, CreatureInfo);
        }
    }
    // After the view is destroyed at the end of the block, neither map-view key is handled.
    EXPECT_FALSE(DispatchShortcut(MAPVIEW_KEY_CREATURE_INFO));
    EXPECT_FALSE(DispatchShortcut(MAPVIEW_KEY_DELETE_TALKBOX));
}

TEST_F(MapGeometry, TheViewIsCopiedCentredOrStretched)
{
    for (int x = 0; x < MAPSIZE_X; ++x)
        for (int y = 0; y < MAPSIZE_Y; ++y)
            Put(x, y, 0, (x + y) % 2 ? GROUND : PATTERN_GROUND);
    LightEffects = false;
    CMapWindow View;
    NoStretching = 1;
    View.setSize(400, 300);
    View.paint(SCREEN_SURFACE, 20, 10);
    // Unstretched, the 400x300 view shows the middle of the 480x352 game view: ((480 - 400) / 2,
    // (352 - 300) / 2) = (40, 26).
    EXPECT_EQ(40, View.getCropX());
    EXPECT_EQ(26, View.getCropY());
    std::vector<uint8_t> Game = ReadView(TEMP_SURFACE);
    auto* Reference = dynamic_cast<CReferenceSurface*>(GetSurface());
    std::vector<uint8_t> Screen = Reference->readSurface(SCREEN_SURFACE);
    // Every 7th row and 5th column, RGB only: game pixel (x + 40, y + 26) in the 480-wide buffer
    // must equal screen pixel (x + 20, y + 10) in the 640-wide screen, 4 bytes per pixel.
    for (int y = 0; y < 300; y += 7)
        for (int x = 0; x < 400; x += 5)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(Game[static_cast<size_t>(((y + 26) * 480 + x + 40) * 4 + c)],
                          Screen[static_cast<size_t>(((y + 10) * 640 + x + 20) * 4 + c)])
                    << x << "," << y;
    NoStretching = 1;
    // An unstretched width of 481, one more than the game view, makes paint throw TMyException.
    View.setSize(481, 352);
    EXPECT_THROW(View.paint(SCREEN_SURFACE, 0, 0), TMyException);
}
