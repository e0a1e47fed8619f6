/*
 * Puts a button row window into a 300-high side column and checks its seven command buttons. It
 * checks each button's place, up image, tooltip, and the event a click on it delivers to the
 * main-window sink. The other tests cover the pressed look while a matching window sits in the
 * column, the lens-help area, the failure on a null column, and the end of the quest-log highlight
 * at its deadline.
 */
#include "SideWindowHarness.h"

#include "gui/Buttons.h"
#include "gui/Shortcuts.h"
#include "screen/GuiEvents.h"
#include "sidewindows/ButtonWindow.h"

using namespace SideWindowTest;

namespace
{
class CommandButtons : public CSideWindowTest
{
protected:
    // Only children that are CGUIButton are kept. Inserting each at the front reverses the child
    // order, so Buttons[0] is the button at x 8 and Buttons[6] the one at x 146, the same order as
    // the Expected table.
    std::vector<CGUIButton*> buttons(CButtonWindow& Window)
    {
        std::vector<CGUIButton*> Result;
        for (CGUIComponent* Child = Window.getFirstChild(); Child != nullptr; Child = Child->getNext())
            if (auto* Button = dynamic_cast<CGUIButton*>(Child))
                Result.insert(Result.begin(), Button);
        return Result;
    }
    // Passed to each window as its main window, so every event a click fires is appended to
    // Main.Events.
    GuiTest::CEventSink Main;
};
} // namespace

TEST_F(CommandButtons, SevenButtonsFireOnTheMainWindow)
{
    CDialogWindow& C = column(300);
    CButtonWindow Window(&Main, &C);
    EXPECT_EQ(Window.getWidth(), 176);
    EXPECT_EQ(Window.getHeight(), 26);
    EXPECT_EQ(Window.getIdentifier(), BUTTONS_WINDOW);
    struct TExpected
    {
        int x;
        int Up;
        const char* Tooltip;
        int Event;
    };
    // Listed left to right: the horizontal offset, the up image, the tooltip, and the event the
    // button must fire.
    const TExpected Expected[] = {
        {8, 143, "Open skills window (Ctrl+S)", GUI_EVENT_SKILLS_WINDOW},
        {30, 135, "Open battle window (Ctrl+B)", GUI_EVENT_BATTLE_WINDOW},
        {52, 139, "Open VIP window (Ctrl+P)", GUI_EVENT_VIP_WINDOW},
        {74, 137, "Open quest log", GUI_EVENT_QUEST_LOG},
        {102, 145, "Open options", GUI_EVENT_OPTIONS},
        {124, 147, "Open help menu", GUI_EVENT_HELP_MENU},
        {146, 141, "Leave the game (Ctrl+Q or Ctrl+L)", GUI_EVENT_LEAVE_GAME},
    };
    std::vector<CGUIButton*> Buttons = buttons(Window);
    ASSERT_EQ(Buttons.size(), 7u);
    for (size_t i = 0; i < 7; ++i)
    {
        SCOPED_TRACE(Expected[i].Tooltip);
        EXPECT_EQ(Buttons[i]->getOffsetX(), Expected[i].x);
        EXPECT_EQ(Buttons[i]->getOffsetY(), 3);
        EXPECT_EQ(Buttons[i]->ButtonUp, Expected[i].Up);
        EXPECT_STREQ(Buttons[i]->Tooltip, Expected[i].Tooltip);
        // A full press and release 5 pixels into the button at y 8, inside the button, whose top
        // is at offset 3.
        Window.leftButtonDown(Expected[i].x + 5, 8, 0);
        Window.leftButtonUp(Expected[i].x + 5, 8, 0);
        ASSERT_FALSE(Main.Events.empty());
        EXPECT_EQ(Main.Events.back(), Expected[i].Event);
    }
    // The quest-log button is the fourth from the left, both from the window and through the
    // side-window services.
    EXPECT_EQ(Window.getQuestLogButton(), Buttons[3]);
    EXPECT_EQ(SideWindowServices.GetQuestLogButton(&Window), Buttons[3]);
}

TEST_F(CommandButtons, WindowButtonsLookPressedWhileTheirWindowIsOpen)
{
    CDialogWindow& C = column(300);
    CButtonWindow Window(&Main, &C);
    // The button state follows the column's children at draw time. Once a VIP window is in the
    // column, the VIP button's up and down images swap, and the other buttons keep theirs.
    auto* VIP = new CTestWindow(VIP_WINDOW, 20);
    VIP->setSize(176, 40);
    C.appendChild(VIP);
    Window.draw(SCREEN_SURFACE, 0, 0);
    EXPECT_EQ(Window.getVIPButton()->ButtonUp, 140);
    EXPECT_EQ(Window.getVIPButton()->ButtonDown, 139);
    EXPECT_EQ(Window.getSkillsButton()->ButtonUp, 143);
    EXPECT_EQ(Window.getBattleButton()->ButtonUp, 135);
    C.deleteChild(VIP);
    Window.draw(SCREEN_SURFACE, 0, 0);
    EXPECT_EQ(Window.getVIPButton()->ButtonUp, 139);
    EXPECT_EQ(Window.getVIPButton()->ButtonDown, 140);
}

TEST_F(CommandButtons, LensHelpCoversTheWholeRow)
{
    CDialogWindow& C = column(300);
    CButtonWindow Window(&Main, &C);
    EXPECT_TRUE(Window.lensHelpHitTest(100, 10));
    // The hit test at the middle of the row sets the lens help to id 13 and to the window's full
    // 176 by 26.
    EXPECT_EQ(LensHelpID, 13);
    EXPECT_EQ(LensHelpWidth, 176);
    EXPECT_EQ(LensHelpHeight, 26);
    GuiTest::ExpectFailure([&] { CButtonWindow Bad(&Main, nullptr); }, "_CheckObject!=NULL");
}

// The tutorial's flash: the quest-log button blinks until its deadline.
TEST_F(CommandButtons, TheQuestLogButtonBlinksUntilItsDeadline)
{
    CDialogWindow& C = column(300);
    CButtonWindow Window(&Main, &C);
    // The deadline is 30000 after a clock of 1000. A draw before it keeps the highlight, and a
    // draw one tick past it clears the deadline to 0.
    setClock(1000);
    Window.getQuestLogButton()->HighlightDeadline = 1000 + 30000;
    Window.draw(SCREEN_SURFACE, 0, 0);
    EXPECT_NE(Window.getQuestLogButton()->HighlightDeadline, 0);
    setClock(1000 + 30001);
    Window.draw(SCREEN_SURFACE, 0, 0);
    EXPECT_EQ(Window.getQuestLogButton()->HighlightDeadline, 0);
}
