/*
 * Checks the context menu's layout, placement and input handling. Entries and separators are added
 * with addEntry and addSeparator, and show lays them out in one column and places the menu within
 * the given limits. CTestMenu records each chosen event before the base handling runs. Before each
 * input step the tests set the global ActionState to the context-menu state, so they can see a
 * close reset it to none. Expected widths come from font 2 of the test fonts through EntryWidth.
 */
#include "GuiTestSupport.h"

#include "gui/ContextMenu.h"
#include "gui/InputState.h"
#include "gui/Keys.h"

#include <string>
#include <vector>

namespace
{
using GuiTest::CGuiDrawingTest;
using GuiTest::TextWidth;

// Font 2 of the test fonts; an entry is its text, 40 and 2 x 2 wide.
int EntryWidth(int TextLength, int ShortcutLength = 0)
{
    // Widths add the text and the shortcut in font 2 to a fixed 44. For example, the widest entry
    // in the column test is "Use" with the 6-character "Ctrl+U", which is EntryWidth(3, 6).
    return TextWidth(2, TextLength) + 40 + 4 + TextWidth(2, ShortcutLength);
}

class CTestMenu : public CGUIContextMenu
{
public:
    // Logs the event first and then hands it on to the base class, so Chosen holds every choice
    // even when the base handling closes the menu.
    void handleEvent(int Event) override
    {
        Chosen.push_back(Event);
        CGUIContextMenu::handleEvent(Event);
    }
    // Sets the protected pending flag directly, as addSeparator would, so a separator is asked for
    // twice in a row.
    void askForSeparator() { SeparatorPending = true; }
    std::vector<int> Chosen;
};

class ContextMenuTest : public CGuiDrawingTest
{
protected:
    // The kinds of the children in order: 'e' entry, 's' separator line.
    static std::string Kinds(CGUIContextMenu& Menu)
    {
        std::string Result;
        for (CGUIComponent* Child = Menu.getFirstChild(); Child != nullptr; Child = Child->getNext())
            Result += dynamic_cast<CGUIContextMenuAction*>(Child) != nullptr ? 'e' : 's';
        return Result;
    }
};

TEST_F(ContextMenuTest, EntriesFormOneColumnAsWideAsTheWidest)
{
    CTestMenu Menu;
    Menu.addEntry(nullptr, 1, "Look");
    Menu.addEntry("Ctrl+U", 2, "Use");
    Menu.addEntry(nullptr, 3, "Move up");
    Menu.show(100, 100, 640, 480);
    const int Widest = EntryWidth(3, 6);
    int Top = 4;
    for (CGUIComponent* Child = Menu.getFirstChild(); Child != nullptr; Child = Child->getNext())
    {
        // Every child sits 4 in from the left and is stacked from y 4 with no gaps. Each one is as
        // wide as the widest entry.
        EXPECT_EQ(Child->getOffsetX(), 4);
        EXPECT_EQ(Child->getOffsetY(), Top);
        EXPECT_EQ(Child->getWidth(), Widest);
        Top += Child->getHeight();
    }
    // Entries are a line of font 2 high plus the margins; the last also holds its highlight.
    EXPECT_EQ(Menu.getFirstChild()->getHeight(), 15 + 4);
    EXPECT_EQ(Menu.getLastChild()->getHeight(), 12 + 4);
    EXPECT_EQ(Menu.getWidth(), Widest + 8);
    // Two 19-high entries, the 16-high last one and 4 of margin on each side give 62.
    EXPECT_EQ(Menu.getHeight(), 2 * 19 + 16 + 8);
}

TEST_F(ContextMenuTest, ShowOpensAwayFromTheLimits)
{
    struct TCase
    {
        int x, y, MaxX, MaxY, ExpectedX, ExpectedY;
    };
    // Two entries: "Attack" and "Follow", each 6 characters wide.
    const int W = EntryWidth(6) + 8;
    // Two entries of 19 and 16 plus the 8 of margins.
    const int H = 19 + 16 + 8;
    // The menu opens to the left or upward when it would reach a limit. Touching MaxY exactly
    // already counts, so y 480 - H opens upward to 480 - 2H, while one pixel less stays. When
    // neither side fits, the menu is clamped to (0,0).
    const TCase Cases[] = {
        {100, 100, 640, 480, 100, 100},
        {630, 100, 640, 480, 630 - W, 100},         // 10 pixels from the right edge
        {100, 480 - H, 640, 480, 100, 480 - 2 * H}, // its bottom would reach MaxY exactly
        {100, 479 - H, 640, 480, 100, 479 - H},
        {W - 1, H - 1, W, H, 0, 0}, // larger than the space on both sides
    };
    for (const TCase& Case : Cases)
    {
        CTestMenu Menu;
        Menu.addEntry(nullptr, 1, "Attack");
        Menu.addEntry(nullptr, 2, "Follow");
        Menu.show(Case.x, Case.y, Case.MaxX, Case.MaxY);
        EXPECT_EQ(Menu.getWidth(), W);
        EXPECT_EQ(Menu.getHeight(), H);
        EXPECT_EQ(Menu.getOffsetX(), Case.ExpectedX) << Case.x << "," << Case.y;
        EXPECT_EQ(Menu.getOffsetY(), Case.ExpectedY) << Case.x << "," << Case.y;
    }
}

TEST_F(ContextMenuTest, SeparatorGoesBeforeTheNextEntryOnly)
{
    CTestMenu Menu;
    Menu.addSeparator();
    Menu.addEntry(nullptr, 1, "Look");
    Menu.addSeparator();
    Menu.askForSeparator();
    Menu.addEntry(nullptr, 2, "Use");
    Menu.addEntry(nullptr, 3, "Trade");
    Menu.addSeparator();
    // Only an entry that follows another entry takes a pending separator. The leading request and
    // the repeated one give a single line before "Use", and the trailing one adds nothing.
    Menu.show(10, 10, 640, 480);
    EXPECT_EQ(Kinds(Menu), "esee");
    CGUIComponent* Line = Menu.getFirstChild()->getNext();
    // A separator line is 8 high and as wide as the entries.
    EXPECT_EQ(Line->getHeight(), 8);
    EXPECT_EQ(Line->getWidth(), Menu.getFirstChild()->getWidth());

    CTestMenu Pending;
    Pending.addSeparator();
    Pending.addEntry(nullptr, 1, "One");
    Pending.addEntry(nullptr, 2, "Two");
    // Here the leading request waits for the second entry, so "One", "Two" become entry, line,
    // entry.
    EXPECT_EQ(Kinds(Pending), "ese");
}

TEST_F(ContextMenuTest, LeftReleaseChoosesAndCloses)
{
    CTestMenu Menu;
    Menu.addEntry(nullptr, 11, "Look");
    Menu.addEntry(nullptr, 12, "Use");
    Menu.show(0, 0, 640, 480);
    ActionState = ACTIONSTATE_CONTEXT_MENU;
    // y 4 + 19 + 5 lies 5 pixels into the second entry, which starts at 23, so its event 12 is
    // chosen and the menu closes.
    EXPECT_TRUE(Menu.leftButtonUp(10, 4 + 19 + 5, 0));
    EXPECT_EQ(Menu.Chosen, std::vector<int>{12});
    EXPECT_EQ(ActionState, ACTIONSTATE_NONE);

    // A release outside every entry closes without a choice; so do a right click and Escape.
    ActionState = ACTIONSTATE_CONTEXT_MENU;
    EXPECT_TRUE(Menu.leftButtonUp(500, 400, 0));
    EXPECT_EQ(ActionState, ACTIONSTATE_NONE);
    ActionState = ACTIONSTATE_CONTEXT_MENU;
    EXPECT_TRUE(Menu.rightClick(10, 10, 0));
    EXPECT_EQ(ActionState, ACTIONSTATE_NONE);
    ActionState = ACTIONSTATE_CONTEXT_MENU;
    Menu.keyPress('a');
    // A key other than Escape leaves the menu open.
    EXPECT_EQ(ActionState, ACTIONSTATE_CONTEXT_MENU);
    Menu.keyPress(KEY_ESCAPE);
    EXPECT_EQ(ActionState, ACTIONSTATE_NONE);
    // None of the closing paths added a choice.
    EXPECT_EQ(Menu.Chosen, std::vector<int>{12});
}

TEST_F(ContextMenuTest, EmptyMenuShowsOneBlankEntry)
{
    CTestMenu Menu;
    Menu.show(50, 50, 640, 480);
    // show gives an empty menu one blank entry, and releasing on it chooses event 0.
    EXPECT_EQ(Kinds(Menu), "e");
    EXPECT_EQ(Menu.getWidth(), EntryWidth(0) + 8);
    Menu.leftButtonUp(10, 10, 0);
    EXPECT_EQ(Menu.Chosen, std::vector<int>{0});
}

TEST_F(ContextMenuTest, OverlongTextsAreRefused)
{
    CTestMenu Menu;
    // The longest accepted texts are 49 characters and the longest accepted shortcuts 19
    // characters. One more character, or a null text, fails the assertion named in quotes.
    EXPECT_NO_THROW(Menu.addEntry(std::string(19, 's').c_str(), 1, std::string(49, 't').c_str()));
    GuiTest::ExpectFailure([&] { Menu.addEntry(nullptr, 1, std::string(50, 't').c_str()); },
                           "strlen(Text)<50");
    GuiTest::ExpectFailure([&] { Menu.addEntry(std::string(20, 's').c_str(), 1, "Use"); },
                           "Shortcut==NULL || strlen(Shortcut)<20");
    GuiTest::ExpectFailure([&] { Menu.addEntry(nullptr, 1, nullptr); }, "Text!=NULL");
}

TEST_F(ContextMenuTest, HighlightFollowsTheMouse)
{
    CTestMenu Menu;
    Menu.addEntry(nullptr, 1, "Look");
    Menu.addEntry(nullptr, 2, "Use");
    Menu.show(100, 100, 640, 480);
    const int EntryY = 100 + 4 + 19; // the second entry on the screen
    MouseX = 110;
    // The mouse is placed 2 pixels into the second entry. The highlight is read from these globals
    // when the menu is drawn.
    MouseY = EntryY + 2;
    Menu.draw(SCREEN_SURFACE, Menu.getOffsetX(), Menu.getOffsetY());
    // The grey fill shows right of the entry's text, not in the first entry.
    const int FillX = 104 + Menu.getFirstChild()->getWidth() - 3;
    EXPECT_EQ(pixel(FillX, EntryY + 1), (GuiTest::TPixel{128, 128, 128}));
    EXPECT_NE(pixel(FillX, EntryY - 3), (GuiTest::TPixel{128, 128, 128}));
}
} // namespace
