/*
 * Tests the premium side windows and the premium day count, using the shared side-window fixture.
 * A parameterised suite checks PremiumDaysForFeatures at boundary timestamps, including values at
 * the limits of int64_t. The fixture tests build a CPremiumButtonWindow, a CPremiumWindowBody or a
 * CPremiumWindow. They drive it with synthetic clicks, direct events and a held GUI clock, then
 * read back geometry, skin numbers and the messages posted to the queue. The global state these
 * tests change, such as PlayerStateFlags, PremiumUntil and the TPremiumManager highlight fields,
 * is reset by the fixture's SetUp before each test.
 */
#include "SideWindowHarness.h"

#include "foundation/MessageQueue.h"
#include "gui/Buttons.h"
#include "gui/Displays.h"
#include "gui/Frames.h"
#include "gui/TextRectangles.h"
#include "sidewindows/PremiumWindows.h"
#include "state/Premium.h"
#include "world/Player.h"

#include <climits>
#include <cstdint>
#include <limits>
#include <memory>

#include <ostream>

using namespace SideWindowTest;

namespace
{
// Seconds in one day, the unit the expected day counts are built from.
constexpr int64_t DAY = 86400;
// A fixed current time in seconds, so that the expected counts do not depend on the real clock.
constexpr int64_t NOW = 1'700'000'000;
constexpr int64_t MAX64 = std::numeric_limits<int64_t>::max();

// One row of the day-count table: the account kind, the premium end time and current time in
// seconds, and the count PremiumDaysForFeatures must return.
struct TDaysCase
{
    bool Premium;
    int64_t Until;
    int64_t Now;
    int64_t Days;
};

// Found by gtest through argument-dependent lookup in this namespace, so a failing row prints
// readably instead of as raw bytes.
void PrintTo(const TDaysCase& Case, std::ostream* Out)
{
    *Out << (Case.Premium ? "premium" : "free") << " until " << Case.Until << " now " << Case.Now;
}

class PremiumDays : public ::testing::TestWithParam<TDaysCase>
{
};

class Premium : public CSideWindowTest
{
protected:
    // Drains the whole queue through takePosted and counts only MESSAGE_OPEN_URL entries. Other
    // messages are dropped, so a second call sees only messages posted after the first.
    static int urlsPosted()
    {
        int Count = 0;
        for (const auto& Message : takePosted())
            Count += std::get<0>(Message) == MESSAGE_OPEN_URL ? 1 : 0;
        return Count;
    }
    // Gives null when the first child is not a CGUIButton, which callers check with ASSERT_NE
    // before using it.
    static CGUIButton* firstButton(CGUIComponent& Window) { return dynamic_cast<CGUIButton*>(Window.getFirstChild()); }
    // Presses and releases the window's child at its middle, as the mouse does.
    static void click(CGUIComponent& Window, CGUIComponent* Child)
    {
        // The centre of the child in the window's own coordinates. For example, a child at offset
        // 45,1 of size 86x21 is hit at 88,11.
        const int x = Child->getOffsetX() + Child->getWidth() / 2;
        const int y = Child->getOffsetY() + Child->getHeight() / 2;
        Window.leftButtonDown(x, y, 0);
        Window.leftButtonUp(x, y, 0);
    }
};
} // namespace

TEST_P(PremiumDays, StartedDaysCountAndNothingOverflows)
{
    const TDaysCase& Case = GetParam();
    // Expected counts are started days: exactly three days ahead gives 4, and one second less
    // gives 3. An end already past still gives 1.
    EXPECT_EQ(PremiumDaysForFeatures(Case.Premium, Case.Until, Case.Now), Case.Days);
}

// A premium row expects the span up to INT64_MAX whatever Until holds. With Now = -NOW that span
// would exceed int64_t and is expected to stay at INT64_MAX / DAY + 1. The INT64_MIN row would
// overflow Until - Now and is expected to yield 1.
INSTANTIATE_TEST_SUITE_P(
    Accounts, PremiumDays,
    ::testing::Values(TDaysCase{true, 0, NOW, (MAX64 - NOW) / DAY + 1}, TDaysCase{false, NOW - 5, NOW, 1},
                      TDaysCase{false, NOW + 3 * DAY, NOW, 4}, TDaysCase{false, NOW + 3 * DAY - 1, NOW, 3},
                      TDaysCase{true, 0, -NOW, MAX64 / DAY + 1},
                      TDaysCase{false, std::numeric_limits<int64_t>::min(), NOW, 1}));

TEST_F(Premium, GetPremiumOutsideAFightOpensThePage)
{
    CPremiumButtonWindow Window;
    EXPECT_EQ(Window.getWidth(), 176);
    EXPECT_EQ(Window.getHeight(), 22);
    CGUIButton* Button = firstButton(Window);
    ASSERT_NE(Button, nullptr);
    EXPECT_EQ(Button->ButtonUp, 21);
    EXPECT_EQ(Button->ButtonDown, 21);
    // The button is 86 pixels wide and centred in the 176-pixel window, which puts it at x 45.
    EXPECT_EQ(Button->getOffsetX(), (176 - 86) / 2);
    EXPECT_EQ(Button->getOffsetY(), 1);
    click(Window, Button);
    // Outside a fight a single click posts the URL message at once and shows no question.
    EXPECT_EQ(urlsPosted(), 1);
    EXPECT_FALSE(Window.isQuestionShown());
}

// In a fight the button asks first; its own click replaces it, so it lives
// until the click has unwound.
TEST_F(Premium, InAFightTheButtonAsksFirst)
{
    PlayerStateFlags = 0x80;
    CPremiumButtonWindow Window;
    click(Window, firstButton(Window));
    EXPECT_TRUE(Window.isQuestionShown());
    EXPECT_EQ(urlsPosted(), 0);
    // Frees the replaced button only now, after the click that removed it has returned.
    deleteDeferred();
    // "No" brings the button back.
    CGUIButton* No = firstButton(Window);
    ASSERT_NE(No, nullptr);
    // The question puts "No" first among the window's children and "Yes" after it.
    EXPECT_STREQ(dynamic_cast<CGUITextButton*>(No)->getCaption(), "No");
    click(Window, No);
    EXPECT_FALSE(Window.isQuestionShown());
    EXPECT_EQ(urlsPosted(), 0);
    deleteDeferred();
    // "Yes" opens the page.
    click(Window, firstButton(Window));
    auto* Yes = dynamic_cast<CGUITextButton*>(firstButton(Window)->getNext());
    ASSERT_NE(Yes, nullptr);
    EXPECT_STREQ(Yes->getCaption(), "Yes");
    click(Window, Yes);
    EXPECT_EQ(urlsPosted(), 1);
    EXPECT_FALSE(Window.isQuestionShown());
}

TEST_F(Premium, AnUnansweredQuestionGoesAfterThirtySeconds)
{
    PlayerStateFlags = 0x80;
    setClock(1000);
    CPremiumButtonWindow Window;
    // Sends the event directly instead of clicking, so the question starts at the held clock time
    // of 1000 ms.
    Window.handleEvent(CPremiumButtonWindow::EVENT_GET_PREMIUM);
    setClock(1000 + 30000);
    // The timeout is checked during draw. At exactly 30000 ms after the question it is still
    // shown, and at 30001 ms it is gone, so the limit is strictly greater than 30 seconds.
    Window.draw(SCREEN_SURFACE, 0, 0);
    EXPECT_TRUE(Window.isQuestionShown());
    setClock(1000 + 30001);
    Window.draw(SCREEN_SURFACE, 0, 0);
    EXPECT_FALSE(Window.isQuestionShown());
}

TEST_F(Premium, TheButtonHighlightsAndEndsItsHighlightWhenTimeIsUp)
{
    CPremiumButtonWindow Window;
    // Highlighting swaps the button's skins from 21/22 to 23/24.
    Window.highlight();
    EXPECT_EQ(firstButton(Window)->ButtonUp, 23);
    EXPECT_EQ(firstButton(Window)->ButtonDown, 24);
    TPremiumManager::getInstance().HighlightStart = 100;
    TPremiumManager::getInstance().HighlightDuration = 1000;
    // The clock now equals start plus duration, 100 + 1000, so drawing must keep the highlight.
    setClock(1100);
    Window.draw(SCREEN_SURFACE, 0, 0);
    EXPECT_EQ(TPremiumManager::getInstance().HighlightStart, 100);
    Window.unhighlight();
    EXPECT_EQ(firstButton(Window)->ButtonUp, 21);
    EXPECT_EQ(firstButton(Window)->ButtonDown, 22);
    Window.highlight();
    setClock(1101);
    Window.draw(SCREEN_SURFACE, 0, 0);
    // One millisecond past start plus duration, drawing ends the highlight and clears
    // HighlightStart to 0.
    EXPECT_EQ(TPremiumManager::getInstance().HighlightStart, 0);
}

TEST_F(Premium, AnEmptyFeatureListKeepsTheLeastHeight)
{
    CPremiumWindowBody Body;
    // With no features the body keeps its least height of 50, which is also its maximum.
    EXPECT_EQ(Body.getHeight(), 50);
    EXPECT_EQ(Body.getMaximumHeight(), 50);
}

// One feature with an icon and one without: blocks of 20 separated by a
// 2-pixel line in a 5-pixel gap; one line of text is centred in its block.
TEST_F(Premium, FeaturesAreLaidOutInBlocks)
{
    PlayerIsPremium = true;
    // The first feature has icon skin 180 and one line with a placeholder. The second has no icon
    // and three lines.
    const TPremiumTriggerText WithIcon{"Days: {0}", 180};
    const TPremiumTriggerText Plain{"Line one\nLine two\nLine three", 0};
    CPremiumWindowBody Body;
    Body.setFeatures({&WithIcon, &Plain});
    // Each child is inserted at the front, which reverses the getFirstChild order so that the icon
    // comes first.
    std::vector<CGUIComponent*> Children;
    for (CGUIComponent* Child = Body.getFirstChild(); Child != nullptr; Child = Child->getNext())
        Children.insert(Children.begin(), Child);
    // Icon, its text, the line, then three lines of text.
    ASSERT_EQ(Children.size(), 6u);
    // The height of one text line. Lines in a block are spaced LineHeight + 2 apart.
    const int LineHeight = GuiTest::GLYPH_HEIGHT[4] + 2;
    auto* Icon = dynamic_cast<CGUISkinDisplay*>(Children[0]);
    ASSERT_NE(Icon, nullptr);
    EXPECT_EQ(Icon->getOffsetX(), 4);
    EXPECT_EQ(Icon->getOffsetY(), 2);
    auto* First = dynamic_cast<CGUITextRectangle*>(Children[1]);
    ASSERT_NE(First, nullptr);
    // Beside the icon the text starts at 28 and is 148 wide, which reaches the 176-pixel edge, the
    // same edge the plain text reaches from 4 with width 172.
    EXPECT_EQ(First->getOffsetX(), 28);
    EXPECT_EQ(First->getWidth(), 148);
    // A single line is centred vertically in its 20-pixel block below the 2-pixel top margin.
    EXPECT_EQ(First->getOffsetY(), 2 + (20 - LineHeight) / 2);
    EXPECT_EQ(std::string(First->getFullText()).rfind("Days: ", 0), 0u);
    // The placeholder must be replaced, so the text starts with "Days: " but is not the raw
    // template.
    EXPECT_NE(std::string(First->getFullText()), "Days: {0}");
    auto* Separator = dynamic_cast<CGUIDecorateLine*>(Children[2]);
    ASSERT_NE(Separator, nullptr);
    EXPECT_EQ(Separator->getOffsetY(), 2 + 20);
    EXPECT_EQ(Separator->getWidth(), 166);
    EXPECT_EQ(Separator->getHeight(), 2);
    auto* Second = dynamic_cast<CGUITextRectangle*>(Children[3]);
    ASSERT_NE(Second, nullptr);
    EXPECT_EQ(Second->getOffsetX(), 4);
    EXPECT_EQ(Second->getWidth(), 172);
    // The second block starts after the first block (2 + 20) and a 5-pixel gap.
    EXPECT_EQ(Second->getOffsetY(), 2 + 20 + 5);
    EXPECT_EQ(Children[4]->getOffsetY(), 2 + 20 + 5 + LineHeight + 2);
    const int SecondBlock = 3 * LineHeight + 2 * 2;
    // Content is the first block of 20, a gap of 5, three lines with two 2-pixel spacings, and a
    // trailing gap of 5.
    EXPECT_EQ(Body.getContentHeight(), 20 + 5 + SecondBlock + 5);
    EXPECT_EQ(Body.getHeight(), std::max(50, Body.getContentHeight()));
}

TEST_F(Premium, AFreeAccountCannotCloseOrDragTheFeatures)
{
    CDialogWindow& C = column(300);
    auto* Window = new CPremiumWindow;
    C.addChild(Window);
    // A free account's window arrives minimised, showing only its 19-pixel title bar.
    C.arrange(STRATEGY_REMOVED, nullptr);
    EXPECT_TRUE(Window->isMinimized());
    EXPECT_EQ(Window->getHeight(), 19);
    EXPECT_FALSE(Window->isClosable());
    EXPECT_FALSE(Window->getCloseButton()->Enabled);
    // The disabled close button shows skin 169, and clicking it leaves the window in the column.
    EXPECT_EQ(Window->getCloseButton()->InactiveSkin, 169);
    click(C, Window->getCloseButton());
    EXPECT_EQ(C.hasContentWindow(PREMIUM_WINDOW), Window);
    // A press on the title bar starts no drag.
    EXPECT_TRUE(C.leftButtonDown(60, 5, 0));
    EXPECT_FALSE(Window->isDragging());
    EXPECT_EQ(C.getCapture(), nullptr);
    C.leftButtonUp(60, 5, 0);
    // Nor does the column close it for lack of height.
    C.setSize(176, 5);
    EXPECT_EQ(C.hasContentWindow(PREMIUM_WINDOW), Window);
}

TEST_F(Premium, APremiumAccountClosesTheFeatures)
{
    // A non-zero PremiumUntil alone makes the window closable here, while PlayerIsPremium stays
    // false.
    PremiumUntil = NOW;
    CDialogWindow& C = column(300);
    auto* Window = new CPremiumWindow;
    C.addChild(Window);
    C.arrange(STRATEGY_REMOVED, nullptr);
    EXPECT_TRUE(Window->isClosable());
    EXPECT_TRUE(Window->getCloseButton()->Enabled);
    click(C, Window->getCloseButton());
    EXPECT_EQ(C.hasContentWindow(PREMIUM_WINDOW), nullptr);
}

TEST_F(Premium, TheFeaturesHighlightOnlyWhileMinimised)
{
    CPremiumWindow Window;
    Window.highlight();
    EXPECT_TRUE(Window.isHighlighted());
    EXPECT_EQ(Window.getMinimizeButton()->ButtonUp, 174);
    EXPECT_EQ(Window.getMinimizeButton()->ButtonDown, 175);
    TPremiumManager::getInstance().HighlightStart = 5;
    // The window starts minimised, so this event maximises it, and that clears HighlightStart.
    Window.handleEvent(CContentWindow::EVENT_MINIMIZE);
    EXPECT_FALSE(Window.isMinimized());
    EXPECT_EQ(TPremiumManager::getInstance().HighlightStart, 0);
    // While maximised, unhighlight has no effect.
    Window.unhighlight();
    EXPECT_TRUE(Window.isHighlighted());
    Window.handleEvent(CContentWindow::EVENT_MINIMIZE);
    // Once minimised again, unhighlight ends the highlight and the minimize button returns to skin
    // 172.
    Window.unhighlight();
    EXPECT_FALSE(Window.isHighlighted());
    EXPECT_EQ(Window.getMinimizeButton()->ButtonUp, 172);
}

TEST_F(Premium, UpdatedFeaturesResizeTheWindow)
{
    const TPremiumTriggerText Long{"1\n2\n3\n4\n5\n6", 0};
    CPremiumWindow Window;
    // Maximises the window, which starts minimised: a 50-pixel empty body plus the 19-pixel title
    // bar.
    Window.handleEvent(CContentWindow::EVENT_MINIMIZE);
    EXPECT_EQ(Window.getHeight(), 50 + 19);
    Window.updateFeatures({&Long});
    const int LineHeight = GuiTest::GLYPH_HEIGHT[4] + 2;
    // Six lines with five 2-pixel spacings, the trailing 5-pixel gap and the title bar. There is
    // no leading block, so no 20 + 5.
    EXPECT_EQ(Window.getHeight(), 6 * LineHeight + 5 * 2 + 5 + 19);
}
