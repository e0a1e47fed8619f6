// Separator lines, resize handles and frames.
#include "GuiTestSupport.h"

#include "foundation/Exception.h"
#include "gui/Frames.h"
#include "gui/InputState.h"
#include "gui/Skins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace GuiTest;

namespace
{
// The expected sizes and positions below are built from the Skins table through W and H, so the
// tests follow the skin data rather than fixed pixel counts.
int W(int Skin)
{
    return Skins[Skin].width;
}

int H(int Skin)
{
    return Skins[Skin].height;
}

// Frames draws to the screen surface so pixels can be checked; Frame, below, only lays out and
// reads sizes and drawing lists.
class Frames : public CGuiDrawingTest
{
protected:
    // Which skin screen pixel (x, y) shows among Candidates, 0 for none.
    int skinAt(int x, int y, std::vector<int> Candidates)
    {
        // Candidates are tried in the given order, and the first skin that skinPointAt finds at
        // (x, y) wins, so the order decides which skin is reported where two overlap. The point
        // inside the skin (SX, SY) is not used.
        for (int Skin : Candidates)
        {
            int SX = 0, SY = 0;
            if (skinPointAt(x, y, Skin, SX, SY))
                return Skin;
        }
        return 0;
    }
};

class Frame : public CGuiTest
{
};

// A window whose setSize keeps a minimum height, like a side window.
class CResizable : public CGUIComposite
{
public:
    void setSize(int _Width, int _Height) override
    {
        // The qualified call skips CGUIComposite's override, and the clamp gives the resize test a
        // floor: a drag asking for any height below 20 ends at 20.
        CGUIComponent::setSize(_Width, std::max(_Height, 20));
        ++Resizes;
    }
    int Resizes = 0;
};
} // namespace

TEST_F(Frames, LinesAreTwoStripsOverTheirWholeLength)
{
    CGUIDecorateLine Line(true);
    // Skin 10 is the upper strip and 9 the lower one. Drawn at x 10 with width 200, the strips
    // cover x 10..209, so x 210 is uncovered; at width 300 the lower strip reaches x 309.
    Line.setSize(200, H(10) + H(9));
    Line.draw(SCREEN_SURFACE, 10, 10);
    EXPECT_EQ(skinAt(10, 10, {10, 9}), 10);
    EXPECT_EQ(skinAt(209, 10, {10, 9}), 10);
    EXPECT_EQ(skinAt(209, 10 + H(10), {10, 9}), 9);
    EXPECT_EQ(skinAt(210, 10, {10, 9}), 0);
    Line.setSize(300, H(10) + H(9));
    Line.draw(SCREEN_SURFACE, 10, 10);
    EXPECT_EQ(skinAt(309, 10 + H(10), {10, 9}), 9);

    CGUIDecorateLine Vertical(false);
    // In the vertical line, skin 12 is the left strip and 11 the right. With height 120 drawn at y
    // 100, the last covered row is y 219.
    Vertical.setSize(W(12) + W(11), 120);
    Vertical.draw(SCREEN_SURFACE, 400, 100);
    EXPECT_EQ(skinAt(400, 219, {12, 11}), 12);
    EXPECT_EQ(skinAt(400 + W(12), 219, {12, 11}), 11);
    EXPECT_EQ(skinAt(400, 220, {12, 11}), 0);
}

TEST_F(Frames, PanelFramePiecesAndCentre)
{
    auto* Inside = new CGUIComposite;
    Inside->setSize(100, 80);
    // A margin of 10 on each side adds 20 to the width: 100 + W(61) + W(62) + 20. The inside
    // window sits at the margin plus the left edge, 10 + W(61).
    CGUIFrameWindow Panel(Inside, FRAME_PANEL, 10);
    Panel.fitToWindow();
    EXPECT_EQ(Panel.getWidth(), 100 + W(61) + W(62) + 20);
    EXPECT_EQ(Panel.getHeight(), 80 + H(63) + H(64) + 20);
    EXPECT_EQ(Inside->getOffsetX(), 10 + W(61));
    EXPECT_EQ(Inside->getOffsetY(), 10 + H(63));
    EXPECT_EQ(Inside->getWidth(), 100);
    EXPECT_EQ(Inside->getHeight(), 80);
    Panel.draw(SCREEN_SURFACE, 0, 0);
    // The order matches the panel's nine parts: corners 57, 58, 59 and 60; edges 63 (top), 64
    // (bottom), 61 (left) and 62 (right); centre 65.
    const std::vector<int> Pieces = {57, 63, 58, 61, 62, 59, 64, 60, 65};
    int Right = Panel.getWidth() - 1;
    int Bottom = Panel.getHeight() - 1;
    EXPECT_EQ(skinAt(0, 0, Pieces), 57);
    EXPECT_EQ(skinAt(Right, 0, Pieces), 58);
    EXPECT_EQ(skinAt(0, Bottom, Pieces), 59);
    EXPECT_EQ(skinAt(Right, Bottom, Pieces), 60);
    EXPECT_EQ(skinAt(W(57), 0, Pieces), 63);
    EXPECT_EQ(skinAt(Right - W(58), Bottom, Pieces), 64);
    EXPECT_EQ(skinAt(0, H(57), Pieces), 61);
    EXPECT_EQ(skinAt(Right, Bottom - H(60), Pieces), 62);
    // The centre fills the margin too.
    EXPECT_EQ(skinAt(W(61), H(63), Pieces), 65);
    EXPECT_EQ(skinAt(Right - W(62), Bottom - H(64), Pieces), 65);
}

TEST_F(Frame, WindowFrameSizesAndRefusals)
{
    auto* Inside = new CGUIComposite;
    Inside->setSize(100, 80);
    CGUIFrameWindow Framed(Inside);
    Framed.fitToWindow();
    EXPECT_EQ(Framed.getWidth(), 100 + W(35) + W(36));
    EXPECT_EQ(Framed.getHeight(), 80 + H(37) + H(38));
    EXPECT_EQ((std::vector<int>{Inside->getOffsetX(), Inside->getOffsetY()}), (std::vector<int>{W(35), H(37)}));
    const auto& List = Framed.getDrawingList();
    // Entry 8 is the centre slot, and skin 0 leaves it empty. The top edge, entry 1, starts after
    // the left corner and spans the width minus both corners.
    EXPECT_EQ(List[8].skin, 0); // no centre
    EXPECT_EQ(List[1].x, W(31));
    EXPECT_EQ(List[1].width, Framed.getWidth() - W(32) - W(31));

    ExpectFailure([&] { Framed.setSize(W(35) + W(36) - 1, 50); }, "Width>=getMinimumWidth()");
    ExpectFailure([&] { Framed.setSize(50, H(37) + H(38) - 1); }, "Height>=getMinimumHeight()");
    EXPECT_EQ(Inside->getWidth(), 100); // nothing changed by a refusal
    // Exactly the sum of the edges is accepted and leaves the inside window at 0 by 0.
    Framed.setSize(W(35) + W(36), H(37) + H(38));
    EXPECT_EQ((std::vector<int>{Inside->getWidth(), Inside->getHeight()}), (std::vector<int>{0, 0}));

    // The line frame has no corners: its strips run the full length.
    auto* Preview = new CGUIComposite;
    Preview->setSize(40, 30);
    CGUIFrameWindow Lined(Preview, FRAME_LINE, 2);
    Lined.fitToWindow();
    const auto& Lines = Lined.getDrawingList();
    // With no corners, the line frame's top strip (skin 10) starts at x 0 and its left strip (skin
    // 12) at y 0, each over the whole frame. The inside window sits at the margin plus the left
    // strip's width.
    EXPECT_EQ((std::vector<int>{Lines[1].skin, Lines[1].x, Lines[1].width}), (std::vector<int>{10, 0, Lined.getWidth()}));
    EXPECT_EQ((std::vector<int>{Lines[3].skin, Lines[3].y, Lines[3].height}),
              (std::vector<int>{12, 0, Lined.getHeight()}));
    EXPECT_EQ(Preview->getOffsetX(), 2 + W(12));
    ExpectFailure([] { CGUIFrameWindow Nothing(nullptr); }, "_Window!=NULL");
}

TEST_F(Frame, ResizeHandleDragsTheHeightAndEndsWithTheCapture)
{
    CGUIComposite Column;
    Column.setSize(200, 400);
    auto* Target = new CResizable;
    Column.appendChild(Target);
    // The qualified call sets the height to 100 without the clamp; the handle at y 100 lies
    // directly below the target.
    Target->CGUIComposite::setSize(150, 100);
    auto* Handle = new CGUIResizer(Target, false);
    Column.appendChild(Handle);
    Handle->setOffset(0, 100);
    Handle->setSize(150, 4);
    EXPECT_EQ(Handle->getDrawingList()[0].skin, 47);

    CursorKind = CURSOR_ARROW;
    EXPECT_TRUE(Column.mouseMove(10, 101)); // hovering asks for the resize cursor
    EXPECT_EQ(CursorKind, CURSOR_RESIZE);
    EXPECT_EQ(Target->getHeight(), 100);

    // The new height is the height at the press plus the pointer's vertical travel since the
    // press, and x is ignored. From 100 with the press at y 101: y 116 gives 115, y 118 gives 117,
    // y -500 asks for -501 and is clamped to 20, and y 31 gives 30. Moving the handle during the
    // drag does not change these results.
    EXPECT_TRUE(Column.leftButtonDown(10, 101, 0));
    EXPECT_EQ(Column.getCapture(), Handle);
    Column.mouseMove(80, 101); // sideways
    EXPECT_EQ(Target->getHeight(), 100);
    Column.mouseMove(10, 116);
    EXPECT_EQ(Target->getHeight(), 115);
    Handle->setOffset(0, 115); // the owner keeps the handle at the bottom
    Column.mouseMove(10, 118);
    EXPECT_EQ(Target->getHeight(), 117);
    Column.mouseMove(10, -500); // the target keeps its own minimum
    EXPECT_EQ(Target->getHeight(), 20);
    Handle->setOffset(0, 20);
    EXPECT_TRUE(Column.leftButtonUp(10, 31, 0));
    EXPECT_EQ(Target->getHeight(), 30);
    EXPECT_EQ(Column.getCapture(), nullptr);
    EXPECT_FALSE(Handle->isDragging());

    // A capture cancelled from above ends the drag: the next release and
    // moves change nothing and release nothing.
    Handle->setOffset(0, 30);
    Column.leftButtonDown(10, 31, 0);
    // After the capture is cancelled, release and move events sent straight to the handle leave
    // the height at 30.
    Column.cancelCapture();
    EXPECT_FALSE(Handle->isDragging());
    Handle->leftButtonUp(0, 50, 0);
    Handle->mouseMove(0, 50);
    EXPECT_EQ(Target->getHeight(), 30);

    // An invisible handle draws nothing and still resizes.
    auto* Hidden = new CGUIResizer(Target, true);
    Column.appendChild(Hidden);
    Hidden->setOffset(0, 200);
    Hidden->setSize(150, 4);
    // An invisible handle puts skin 0 in its drawing list. Its drag starts from the height of 30:
    // pressing at y 200 and moving to 210 gives 40.
    EXPECT_EQ(Hidden->getDrawingList()[0].skin, 0);
    Column.leftButtonDown(5, 200, 0);
    Column.mouseMove(5, 210);
    EXPECT_EQ(Target->getHeight(), 40);
    Column.removeChild(Hidden); // removal ends the drag
    EXPECT_FALSE(Hidden->isDragging());
    EXPECT_EQ(Column.getCapture(), nullptr);
    delete Hidden;
    // A resizer without a target is refused, just as a frame without a window is.
    ExpectFailure([] { CGUIResizer Nothing(nullptr, false); }, "_ToResize!=NULL");
}
