/*
 * Checks the title screen and the separator bar. Cases cover the title picture's 5:4 rectangle for
 * several window sizes, where the button panel stays on resize, and mouse handling. They also
 * cover dragging the bar between the map frame and the console, and its drawing list. The layout
 * tests use the main window from CScreenTest, and the drawing test builds a standalone
 * CTitleWindow and reads its pixels back.
 */
#include "ScreenTestSupport.h"

#include "gui/Frames.h"
#include "gui/InputState.h"
#include "render/Surface.h"
#include "screen/GameScreenParts.h"
#include "screen/TitleWindow.h"

using namespace ScreenTest;

namespace
{
class TitleScreenTest : public CScreenTest
{
};

TEST_F(TitleScreenTest, PictureKeepsFiveToFourCentred)
{
    // Three worked cases. 1024x768 is limited by its height, so the picture is 768*5/4 = 960 wide
    // at x = (1024-960)/2 = 32. 800x800 is limited by its width, so it is 800*4/5 = 640 high at y
    // = 80. 550x440 already has the shape and fills the window.
    const struct
    {
        int Width, Height, x, y, PictureWidth, PictureHeight;
    } Cases[] = {
        {1024, 768, 32, 0, 960, 768}, {1280, 720, 190, 0, 900, 720}, {640, 480, 20, 0, 600, 480},
        {800, 800, 0, 80, 800, 640},  {550, 440, 0, 0, 550, 440},
    };
    for (const auto& Case : Cases)
    {
        int x = -1, y = -1, w = -1, h = -1;
        CTitleWindow::getPictureRect(Case.Width, Case.Height, x, y, w, h);
        EXPECT_EQ((std::vector<int>{x, y, w, h}),
                  (std::vector<int>{Case.x, Case.y, Case.PictureWidth, Case.PictureHeight}))
            << Case.Width << "x" << Case.Height;
    }
}

TEST_F(TitleScreenTest, ButtonPanelKeepsItsPlaceFromTheLeftAndBottomEdges)
{
    CGUIFrameWindow* Frame = main()->getTitleWindow()->getButtonFrame();
    // The panel's size is a fixed margin over its frame's minimum: 86 wider and 170 taller.
    EXPECT_EQ(Frame->getWidth(), 86 + Frame->getMinimumWidth());
    EXPECT_EQ(Frame->getHeight(), 170 + Frame->getMinimumHeight());
    const int Bottom = main()->getHeight() - Frame->getOffsetY();
    // After a resize the panel stays 25 pixels from the left and keeps its distance from the
    // bottom edge.
    main()->setSize(800, 600);
    EXPECT_EQ(Frame->getOffsetX(), 25);
    EXPECT_EQ(600 - Frame->getOffsetY(), Bottom);
}

TEST_F(TitleScreenTest, MouseMovesAreNotClaimed)
{
    // The title window returns false, so mouse moves are left unclaimed.
    EXPECT_FALSE(main()->getTitleWindow()->mouseMove(10, 20));
}

class SeparatorBarTest : public CScreenTest
{
protected:
    int barY() const { return main()->getSeparatorBar()->getOffsetY(); }
};

TEST_F(SeparatorBarTest, DraggingMovesTheConsoleEdgeWithinBothMinimums)
{
    // The console height is set before entering the game so that the starting layout is known.
    ConsoleHeight = 200;
    enterGame();
    const int Start = main()->getConsoleHeight();
    const int x = 100;
    CursorKind = CURSOR_ARROW;
    // Hovering two pixels into the bar claims the move and switches to the resize cursor.
    EXPECT_TRUE(main()->mouseMove(x, barY() + 2));
    EXPECT_EQ(CursorKind, CURSOR_RESIZE);
    EXPECT_TRUE(main()->leftButtonDown(x, barY() + 2, 0));
    EXPECT_TRUE(main()->getSeparatorBar()->isDragging());

    main()->mouseMove(x, barY() + 2 - 40);
    EXPECT_EQ(main()->getConsoleHeight(), Start + 40);
    // Moving the bar 40 up gives the console 40 more. The map frame, the bar's 5 rows and the
    // console still add up to 768.
    EXPECT_EQ(main()->getMapFrame()->getHeight() + 5 + main()->getConsoleHeight(), 768);

    // Up to the map frame's minimum, down to the console's. The frame keeps
    // the view's 15:11 shape, so it may end a pixel off the height it is
    // given, and the console takes what is left.
    main()->mouseMove(x, barY() + 2 - 1000);
    EXPECT_EQ(main()->getMapFrame()->getHeight(), 187);
    main()->mouseMove(x, barY() + 2 + 2000);
    EXPECT_EQ(main()->getConsoleHeight(), 139);

    // The release outside the bar still ends the drag.
    main()->leftButtonUp(600, 10, 0);
    EXPECT_FALSE(main()->getSeparatorBar()->isDragging());
    // The release also gives up the mouse capture, so later moves no longer change the console.
    EXPECT_EQ(main()->getCapture(), nullptr);
    main()->mouseMove(x, 10);
    EXPECT_EQ(main()->getConsoleHeight(), 139);
}

TEST_F(SeparatorBarTest, LosingTheCaptureEndsTheDrag)
{
    enterGame();
    main()->leftButtonDown(100, barY() + 1, 0);
    // cancelCapture alone is enough to stop the drag.
    main()->cancelCapture();
    EXPECT_FALSE(main()->getSeparatorBar()->isDragging());
}

TEST_F(SeparatorBarTest, DrawingListIsALineTheBackgroundTileAndALine)
{
    enterGame();
    const auto& List = main()->getSeparatorBar()->getDrawingList();
    // Three entries fill the bar's 5 rows, each the bar's full width: skin 9 on row 0, skin 7 on
    // rows 1 to 3 and skin 10 on row 4.
    ASSERT_EQ(List.size(), 3u);
    const int W = main()->getSeparatorBar()->getWidth();
    EXPECT_EQ((std::vector<int>{List[0].skin, List[0].y, List[0].width, List[0].height}),
              (std::vector<int>{9, 0, W, 1}));
    EXPECT_EQ((std::vector<int>{List[1].skin, List[1].y, List[1].width, List[1].height}),
              (std::vector<int>{7, 1, W, 3}));
    EXPECT_EQ((std::vector<int>{List[2].skin, List[2].y, List[2].width, List[2].height}),
              (std::vector<int>{10, 4, W, 1}));
}

class TitleScreenDrawingTest : public GuiTest::CGuiDrawingTest
{
};

TEST_F(TitleScreenDrawingTest, BackgroundStretchedIntoFiveToFourWithTheLogoAndButtons)
{
    // A standalone title window on the drawing fixture, read back pixel by pixel.
    CTitleWindow Title;
    Title.setSize(640, 480);
    Title.draw(SCREEN_SURFACE, 0, 0);

    // Left and right of the picture: the fill colour.
    EXPECT_EQ(pixel(5, 240), (GuiTest::TPixel{4, 16, 32}));
    EXPECT_EQ(pixel(634, 240), (GuiTest::TPixel{4, 16, 32}));
    // The picture's rectangle 550 x 440 stretched to 600 x 480 at (20, 0).
    int px = 0, py = 0;
    // PicturePoint gives the point of the named picture drawn at a pixel. The window's centre,
    // (320, 240), should show the picture's centre, (275, 220).
    ASSERT_TRUE(GuiTest::PicturePoint(1, pixel(20 + 300, 240), px, py));
    EXPECT_NEAR(px, 275, 1);
    EXPECT_NEAR(py, 220, 1);
    // The logo 216 pixels left of the right edge, 15 below the top.
    ASSERT_TRUE(GuiTest::PicturePoint(2, pixel(640 - 216 + 5, 15 + 7), px, py));
    EXPECT_EQ(px, 5);
    EXPECT_EQ(py, 7);
    // The button panel 25 pixels from the left edge shows skins, not the picture.
    CGUIFrameWindow* Frame = Title.getButtonFrame();
    // Pixels inside the button panel come from the skins, so no picture point is found there.
    EXPECT_FALSE(
        GuiTest::PicturePoint(1, pixel(25 + Frame->getWidth() / 2, Frame->getOffsetY() + 20), px, py));
}
} // namespace
