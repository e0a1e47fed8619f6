// The console's text area: the scroll bar's range follows the wrapped lines,
// the view follows the newest line until the player scrolls away.

#include "../gui/GuiTestSupport.h"
#include "foundation/Options.h"
#include "gui/ScrollBars.h"
#include "render/Graphics.h"
#include "screen/ConsoleTextWindow.h"
#include "screen/TextView.h"
#include "state/TextBuffer.h"

#include <memory>

using namespace GuiTest;

namespace
{
// Each test gets an area sized for four visible lines, viewing an empty buffer it owns, with time
// stamps switched off until TearDown.
class ConsoleTextWindowFixture : public CGuiDrawingTest
{
protected:
    void SetUp() override
    {
        CGuiDrawingTest::SetUp();
        SavedTimeStamps = TimeStamps;
        TimeStamps = false;
        Buffer = std::make_unique<CTextBuffer>(TALK_NONE);
        Area = std::make_unique<CConsoleTextWindow>();
        // Room for exactly four lines in the view (10 pixels less than the area).
        Area->setSize(300, 10 + GetFontHeight(4) + 3 * GetLineHeight(4));
        Area->getTextView()->setTextBuffer(Buffer.get());
        Area->update();
    }
    void TearDown() override
    {
        Area.reset();
        Buffer.reset();
        TimeStamps = SavedTimeStamps;
        CGuiDrawingTest::TearDown();
    }
    // Adds Count identical lines, then updates the area so the scroll bar takes in the new line
    // count.
    void add(int Count)
    {
        for (int i = 0; i < Count; ++i)
            Buffer->addText(TALK_SAY, "line", 0);
        Area->update();
    }
    // The scroll bar widget itself, which sits inside the area's scroll bar component.
    CGUIScrollbar* bar() const { return Area->getScrollBar()->getScrollbar(); }

    std::unique_ptr<CTextBuffer> Buffer;
    std::unique_ptr<CConsoleTextWindow> Area;
    bool SavedTimeStamps = false;
};

TEST_F(ConsoleTextWindowFixture, RangeFollowsTheDisplayLines)
{
    struct TCase
    {
        int Added;
        int Minimum;
        int Maximum;
    };
    // Lines 0..L, four fit: minimum L - hidden, maximum L.
    const TCase Cases[] = {{0, -1, -1}, {3, 2, 2}, {1, 3, 3}, {2, 3, 5}};
    for (const TCase& Case : Cases)
    {
        add(Case.Added);
        SCOPED_TRACE(Case.Added);
        EXPECT_EQ(bar()->getMin(), Case.Minimum);
        EXPECT_EQ(bar()->getMax(), Case.Maximum);
        EXPECT_EQ(bar()->getValue(), Case.Maximum);
        // The value and the view's line both sit at the maximum, so the view follows the newest
        // line.
        EXPECT_EQ(Area->getTextView()->getCurrentLineNumber(), Case.Maximum);
    }
}

TEST_F(ConsoleTextWindowFixture, StaysWhereThePlayerScrolledUntilAskedToGoToTheEnd)
{
    add(8);
    EXPECT_EQ(bar()->getValue(), 7);
    // After scrolling one line back and drawing, the two added lines leave the value at 6. Setting
    // ScrollToEnd jumps to the last line, 9, and clears the flag.
    bar()->setValue(6);
    Area->draw(SCREEN_SURFACE, 0, 0);
    add(2);
    EXPECT_EQ(bar()->getValue(), 6);
    Area->ScrollToEnd = true;
    Area->update();
    EXPECT_EQ(bar()->getValue(), 9);
    EXPECT_FALSE(Area->ScrollToEnd);
    // Back at the end, new lines are followed again.
    add(1);
    EXPECT_EQ(bar()->getValue(), 10);
}

TEST_F(ConsoleTextWindowFixture, WheelScrollsByTheStepAnywhereOverTheText)
{
    add(8);
    Area->mouseWheel(20, 20, 1);
    Area->draw(SCREEN_SURFACE, 0, 0);
    EXPECT_EQ(Area->getTextView()->getCurrentLineNumber(), 6);
}

TEST_F(ConsoleTextWindowFixture, FrameAndScrollBarSitInsideTheArea)
{
    const int W = Area->getWidth();
    const CGUIComponent* Bar = Area->getScrollBar();
    // The bar sits 3 pixels inside the right edge and 3 below the top. The text view starts at x 5
    // and is 22 pixels narrower than the area.
    EXPECT_EQ(Bar->getOffsetX(), W - 3 - Bar->getWidth());
    EXPECT_EQ(Bar->getOffsetY(), 3);
    EXPECT_EQ(Area->getTextView()->getOffsetX(), 5);
    EXPECT_EQ(Area->getTextView()->getWidth(), W - 22);
    ASSERT_EQ(Area->getDrawingListLength(), 8);
    // Entry 2 of the eight-part frame starts at W - 3, where the bar's right margin begins.
    EXPECT_EQ(Area->getDrawingList()[2].skin, 205);
    EXPECT_EQ(Area->getDrawingList()[2].x, W - 3);
}
} // namespace
