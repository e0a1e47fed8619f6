/*
 * Drives the list box straight through its mouse and key handlers, then reads back the selection,
 * the scrolling, the line editor and the drawn pixels. Each box sits in a CEventSink that receives
 * both its select and double-click events, so events() shows what each step fired. Row positions
 * rest on font 4 of the test fonts, and the drawing fixture lets the cutting of long lines be
 * checked pixel by pixel.
 */
#include "GuiTestSupport.h"

#include "gui/EditField.h"
#include "gui/Keys.h"
#include "gui/ListBox.h"
#include "gui/ScrollBars.h"
#include "gui/SkinProperties.h"

#include <string>
#include <vector>

namespace
{
using GuiTest::CEventSink;
using GuiTest::CGuiDrawingTest;
using GuiTest::TPixel;

// The event numbers the box fires at the sink, one for a selection and one for a double click.
constexpr int SELECT = 1;
constexpr int DOUBLE_CLICK = 2;
// Font 4 of the test fonts: glyphs 11 high in lines of 14; rows start at y 2.
constexpr int ROW_HEIGHT = 14;
int RowY(int Row)
{
    // A y that lies 5 pixels inside row Row, so RowY(1) is 21.
    return 2 + Row * ROW_HEIGHT + 5;
}

class ListBoxTest : public CGuiDrawingTest
{
protected:
    void SetUp() override
    {
        CGuiDrawingTest::SetUp();
        // Three visible lines, 182 pixels of text width.
        List = new CGUIListbox(0, 0, 200, 3 * ROW_HEIGHT + 6, &Sink, SELECT, &Sink, DOUBLE_CLICK);
        Sink.appendChild(List);
    }
    void fill(const std::vector<std::string>& Lines)
    {
        for (const std::string& Line : Lines)
            List->addLine(Line.c_str(), SkinProperties.Listbox.TextStyle);
    }
    // The events fired since the last call.
    std::vector<int> events()
    {
        // The events are copied and then cleared, so each call sees only what fired since the last
        // one.
        std::vector<int> Result = Sink.Events;
        Sink.Events.clear();
        return Result;
    }

    CEventSink Sink;
    CGUIListbox* List = nullptr;
};

TEST_F(ListBoxTest, ClickSelectsTheLineUnderThePointer)
{
    fill({"Anna", "bob", "Carl", "Dora", "Emil"});
    EXPECT_EQ(List->getVisibleLines(), 3);
    struct TCase
    {
        int y, Selected;
    };
    // Above the first row, below the visible rows, and rows 0 to 2.
    const TCase Cases[] = {{RowY(1), 1}, {0, 1}, {RowY(3), 1}, {RowY(2), 2}, {RowY(0), 0}};
    // A y of 0 lies above row 0, and RowY(3) = 51 lies below the box's 48 pixels. Both keep the
    // selection at 1, yet each still fires SELECT.
    for (const TCase& Case : Cases)
    {
        EXPECT_TRUE(List->leftButtonDown(50, Case.y, 0));
        EXPECT_EQ(List->getSelectedLine(), Case.Selected) << Case.y;
        EXPECT_EQ(events(), std::vector<int>{SELECT}) << Case.y;
    }
    // Rows count from the first visible line.
    List->selectLine(4);
    EXPECT_EQ(List->getFirstVisibleLine(), 2);
    EXPECT_TRUE(events().empty());
    List->leftButtonDown(50, RowY(0), 0);
    EXPECT_EQ(List->getSelectedLine(), 2);
}

TEST_F(ListBoxTest, DoubleClickReportsAndEditsOnlyWhenEditable)
{
    fill({"Anna", "bob"});
    // Without Editable, a double click only reports the event: no editor opens and nothing is
    // selected.
    List->leftDoubleClick(50, RowY(1), 0);
    EXPECT_EQ(events(), std::vector<int>{DOUBLE_CLICK});
    EXPECT_FALSE(List->isEditing());
    EXPECT_EQ(List->getSelectedLine(), -1);

    List->Editable = true;
    List->leftDoubleClick(50, RowY(1), 0);
    EXPECT_EQ(events(), std::vector<int>{DOUBLE_CLICK});
    ASSERT_TRUE(List->isEditing());
    // The editor is a child of the box over row 1, 16 high, with the whole line selected.
    CGUIEdit* Edit = List->getLineEdit();
    EXPECT_EQ(Edit->getParent(), List);
    EXPECT_EQ(Edit->getOffsetY(), ROW_HEIGHT);
    EXPECT_EQ(Edit->getHeight(), 16);
    EXPECT_STREQ(Edit->getText(), "bob");
    EXPECT_EQ(Edit->getSelectionCount(), 3);

    // Typing replaces the selected text; Enter writes it back in the line's style.
    List->keyPress('C');
    List->keyPress('a');
    List->keyPress(KEY_RETURN);
    EXPECT_FALSE(List->isEditing());
    EXPECT_EQ(Edit->getParent(), nullptr);
    TTextStyle Style;
    EXPECT_STREQ(List->getLine(1, Style), "Ca");
    EXPECT_EQ(Style.FontNumber, SkinProperties.Listbox.TextStyle.FontNumber);
    // The typing and the Return together bring three SELECT events.
    EXPECT_EQ(events(), (std::vector<int>{SELECT, SELECT, SELECT}));
}

TEST_F(ListBoxTest, EditingLeavesALongLineWholeUnlessChanged)
{
    const std::string Long(40, 'x');
    fill({Long, "bob"});
    List->Editable = true;
    List->leftDoubleClick(50, RowY(0), 0);
    // The editor receives only the first 30 of the line's 40 characters.
    EXPECT_STREQ(List->getLineEdit()->getText(), std::string(30, 'x').c_str());
    // Leaving the editor with an arrow key and no change keeps all 40 characters and moves the
    // selection down.
    List->keyPress(KEY_DOWN);
    EXPECT_FALSE(List->isEditing());
    EXPECT_EQ(List->getLineText(0), Long);
    EXPECT_EQ(List->getSelectedLine(), 1);
}

TEST_F(ListBoxTest, ScrollingWhileEditingWritesTheEditBack)
{
    fill({"Anna", "bob", "Carl", "Dora"});
    List->Editable = true;
    List->leftDoubleClick(50, RowY(0), 0);
    List->keyPress(KEY_END);
    List->keyPress('!');
    // A wheel value of 2 scrolls one line down while the editor is still open.
    EXPECT_TRUE(List->mouseWheel(50, RowY(0), 2));
    EXPECT_EQ(List->getFirstVisibleLine(), 1);
    List->draw(SCREEN_SURFACE, 0, 0);
    EXPECT_FALSE(List->isEditing());
    EXPECT_STREQ(List->getLineText(0), "Anna!");
}

TEST_F(ListBoxTest, LetterJumpsToTheFirstLineNotBelowIt)
{
    // The first line begins with a byte above 127, so no letter ever selects it.
    fill({"\xC4pfel", "Anna", "bob", "Carl"});
    struct TCase
    {
        int Key, Selected;
    };
    // A line beginning above 127 compares as negative and never matches.
    const TCase Cases[] = {{'c', 3}, {'B', 2}, {'z', 2}, {'a', 1}, {KEY_UP, 0}, {KEY_UP, 0}, {KEY_DOWN, 1}};
    for (const TCase& Case : Cases)
    {
        List->keyPress(Case.Key);
        EXPECT_EQ(List->getSelectedLine(), Case.Selected) << Case.Key;
        EXPECT_EQ(events(), std::vector<int>{SELECT}) << Case.Key;
    }
    // The selected line scrolls into view.
    List->keyPress('c');
    EXPECT_EQ(List->getFirstVisibleLine(), 1);
}

TEST_F(ListBoxTest, AnyKeySelectsTheFirstLineAndAnEmptyListStaysEmpty)
{
    // On an empty list a key still fires SELECT, but there is nothing to select.
    List->keyPress(KEY_DOWN);
    EXPECT_EQ(events(), std::vector<int>{SELECT});
    EXPECT_EQ(List->getSelectedLine(), -1);
    fill({"Anna", "bob"});
    List->selectLine(-1);
    List->keyPress(KEY_F5);
    EXPECT_EQ(List->getSelectedLine(), 0);
    EXPECT_EQ(events(), std::vector<int>{SELECT});
}

TEST_F(ListBoxTest, ClearKeepsTheSelectionNumber)
{
    fill({"Anna", "bob", "Carl"});
    List->selectLine(2);
    List->clear();
    EXPECT_EQ(List->getNumberOfLines(), 0);
    EXPECT_EQ(List->getSelectedLine(), -1);
    fill({"Dora", "Emil", "Fritz"});
    // The selection reads -1 while the list is empty, but the number 2 returns once there are
    // lines again.
    EXPECT_EQ(List->getSelectedLine(), 2);
}

TEST_F(ListBoxTest, LongLineIsCutAndShownWholeAsTooltip)
{
    const std::string Long(30, 'w');
    fill({Long, "bob"});
    List->selectLine(1);
    List->draw(SCREEN_SURFACE, 0, 0);
    // 22 glyphs of 7 + 1 fit into 182 pixels; the 23rd would start at x 179.
    // Glyphs show in the list's grey (tinting may round it by one).
    auto IsText = [](const TPixel& P) { return P.R > 150 && P.R == P.G && P.G == P.B; };
    // Text begins at x 3 in steps of 8. x 174 lies inside glyph 22, and x 181 lies past the cut.
    EXPECT_TRUE(IsText(pixel(3 + 21 * 8 + 3, 5)));
    EXPECT_FALSE(IsText(pixel(3 + 22 * 8 + 2, 5)));
    // The selection fills one pixel around the text width.
    EXPECT_EQ(pixel(3 + 182, 3 + ROW_HEIGHT), (TPixel{88, 88, 88}));
    EXPECT_NE(pixel(3 + 183, 3 + ROW_HEIGHT), (TPixel{88, 88, 88}));

    // Only a cut line gives a tooltip, and the tooltip holds its whole text.
    List->mouseHover(50, RowY(1));
    EXPECT_EQ(TooltipText, nullptr);
    List->mouseHover(50, RowY(0));
    ASSERT_NE(TooltipText, nullptr);
    EXPECT_EQ(std::string(TooltipText), Long);
}
} // namespace

namespace
{
TEST_F(ListBoxTest, LinesMayComeBeforeTheOwnerSizesTheBox)
{
    auto* Unsized = new CGUIListbox(&Sink, SELECT, &Sink, DOUBLE_CLICK);
    Sink.appendChild(Unsized);
    Unsized->addLine("Anna", SkinProperties.Listbox.TextStyle);
    Unsized->addLine("bob", SkinProperties.Listbox.TextStyle);
    Unsized->setSize(120, 10);
    Unsized->setVisibleLines(1);
    // setVisibleLines sets the height from the row height and overrides the 10 given earlier: 14 +
    // 6 = 20.
    EXPECT_EQ(Unsized->getHeight(), ROW_HEIGHT + 6);
    EXPECT_EQ(Unsized->getVisibleLines(), 1);
    // One line shows, so the scroll bar covers the other.
    EXPECT_EQ(Unsized->getScrollBar()->getScrollbar()->getMax(), 1);
    Unsized->selectLine(1);
    EXPECT_EQ(Unsized->getFirstVisibleLine(), 1);
}
} // namespace
