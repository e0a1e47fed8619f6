// The status bars and the small inventory form: bar widths in 64 bits, the
// highlight deadline, drops on the bag and the lens help.
#include "StatusGroupTestSupport.h"

#include "app/ControlState.h"
#include "app/InputObjects.h"
#include "foundation/MessageQueue.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "gui/Shortcuts.h"
#include "gui/TutorialHints.h"
#include "render/Surface.h"
#include "sidewindows/ContentWindowFactory.h"
#include "sidewindows/InventoryForms.h"
#include "sidewindows/StatusWindow.h"
#include "world/Player.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

using namespace StatusGroupTest;

namespace
{
using StatusWindow = CStatusGroupTest;
using SmallInventory = CStatusGroupTest;

// Each case is (current, maximum, expected width) of a 90-pixel bar. 50 of 100 gives 45, and 1 of
// 3 gives 30, so the width is truncated. Values above the maximum clamp to 90, a maximum of 0
// gives the full bar, and a negative current gives 0. (INT_MAX - 1) * 90 does not fit in an int,
// so the case must come out as 89 through a wider product.
TEST_F(StatusWindow, BarWidthsIn64Bits)
{
    struct TCase
    {
        int Current, Maximum, Width;
    };
    const TCase Cases[] = {{50, 100, 45},         {0, 100, 0},           {100, 100, 90}, {150, 100, 90},
                           {0, 0, 90},            {INT_MAX - 1, INT_MAX, 89}, {1, 3, 30},  {-5, 100, 0}};
    for (const TCase& Case : Cases)
        EXPECT_EQ(StatusBarWidth(Case.Current, Case.Maximum, 90), Case.Width) << Case.Current << "/" << Case.Maximum;
}

TEST_F(StatusWindow, HighlightEndsAtItsDeadlineAndLensHelpIsOne)
{
    // 30 of 60 hit points fill half of the hit-point bar.
    PlayerHitPoints = 30;
    PlayerMaxHitPoints = 60;
    std::unique_ptr<CSideContentWindow> Window(CreateStatusWindow());
    EXPECT_EQ(Window->getIdentifier(), STATUS_WINDOW);
    EXPECT_EQ(Window->getWidth(), 176);
    EXPECT_EQ(Window->getHeight(), 32);
    // Deadline 100 with the clock held at 50: drawing keeps the deadline. With the clock at 101,
    // the draw resets it to 0.
    StatusWindowHighlightDeadline = 100;
    HoldGUIClock(50);
    Window->draw(SCREEN_SURFACE, 0, 0);
    EXPECT_EQ(StatusWindowHighlightDeadline, 100);
    // Half the hit-point bar is drawn from skin 151, the rest shows the empty bar.
    int sx, sy;
    // The filled part starts at x 26: the pixel at offset 44 comes from skin 151, and the pixel at
    // offset 45 does not.
    EXPECT_TRUE(skinPointAt(26 + 44, 4 + 5, 151, sx, sy));
    EXPECT_FALSE(skinPointAt(26 + 45, 4 + 5, 151, sx, sy));
    HoldGUIClock(101);
    Window->draw(SCREEN_SURFACE, 0, 0);
    EXPECT_EQ(StatusWindowHighlightDeadline, 0);
    // The lens help answers at (5,5) with ID 1 and the window's full width of 176.
    ASSERT_TRUE(Window->lensHelpHitTest(5, 5));
    EXPECT_EQ(LensHelpID, 1);
    EXPECT_EQ(LensHelpWidth, 176);
}

TEST_F(SmallInventory, DropsOnTheBagGoToTheInventory)
{
    GuiTest::CEventSink Sink;
    std::unique_ptr<CSideContentWindow> Window(ContentWindowFactory::createSmallInventoryWindow(nullptr));
    ASSERT_NE(Window, nullptr);
    EXPECT_NE(GetCombatButtonWindow(Window.get()), nullptr);
    struct TCase
    {
        int x, y, Flags;
        TObject Dragged;
        int FromY;
        const char* Sent;
        bool AsksCount;
        bool Handled; // by the capacity or soul text under the point
    };
    // Sword from inventory slot 3 onto the bag: moved to slot 0 as one piece. With Ctrl, the 40
    // coins move at once. Without Ctrl, the stack sends nothing and posts an internal message
    // instead. The point (54,20) is not handled at all.
    const TCase Cases[] = {
        {30, 10, 0, Object(SWORD), 3, "move 65535,3,0 100 0 > 65535,0,0 1", false, true},
        {53, 45, KEYFLAG_CTRL, Object(COINS, 40), 3, "move 65535,3,0 101 0 > 65535,0,0 40", false, true},
        {22, 4, 0, Object(COINS, 40), 3, "", true, true},
        {54, 20, 0, Object(SWORD), 3, "", false, false},
    };
    for (const TCase& Case : Cases)
    {
        // The drag state and the dragged object are set again before every case, so each drop
        // starts from the same drag. The 0xFFFF passed here appears as 65535 in the sent text.
        ActionState = ACTIONSTATE_DRAG;
        SetDraggedObject(Case.Dragged, 0, 0xFFFF, Case.FromY, 0);
        EXPECT_EQ(Window->leftButtonUp(Case.x, Case.y, Case.Flags), Case.Handled);
        EXPECT_EQ(takeSent(), Case.Sent) << Case.x << "," << Case.y;
        EXPECT_EQ(!takePosted().empty(), Case.AsksCount);
    }
    // Cleared so that the lens checks below do not run in drag mode.
    ActionState = ACTIONSTATE_NONE;
    // The bag area as the lens help sees it: the capacity text on it answers.
    ASSERT_TRUE(Window->lensHelpHitTest(30, 10));
    EXPECT_EQ(LensHelpID, 9);
    // The point (3,60) gives ID 3, and the help area covers the whole 176 by 64 window.
    ASSERT_TRUE(Window->lensHelpHitTest(3, 60));
    EXPECT_EQ(LensHelpID, 3);
    EXPECT_EQ((std::vector<int>{LensHelpX, LensHelpY, LensHelpWidth, LensHelpHeight}),
              (std::vector<int>{0, 0, 176, 64}));
}
} // namespace
