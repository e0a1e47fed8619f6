// The multi-line edit: line breaking, the caret's line keys, Enter, the
// read-only display, scrolling by its scroll bar and what it draws.
#include "GuiTestSupport.h"

#include "foundation/Clipboard.h"
#include "foundation/Clock.h"
#include "gui/EditArea.h"
#include "gui/FocusGroup.h"
#include "gui/GUIHooks.h"
#include "gui/Keys.h"
#include "gui/ScrollBars.h"
#include "gui/SkinProperties.h"
#include "render/Graphics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace GuiTest;

namespace
{
// The width of an area whose lines hold exactly Characters characters of the
// test font (one pixel to spare, so 0 leaves room for no character at all).
int AreaWidth(int Characters)
{
    return TextWidth(4, Characters) + 1 + 2 * SkinProperties.Edit.Margin + SkinProperties.Scrollbar.Width;
}

int AreaHeight(int Lines)
{
    return Lines * GetLineHeight(FONT_DEFAULT) + 2 * SkinProperties.Edit.Margin;
}

class EditArea : public CGuiDrawingTest
{
protected:
    void SetUp() override
    {
        CGuiDrawingTest::SetUp();
        Window = std::make_unique<CEventSink>();
        Window->setSize(400, 300);
    }
    void TearDown() override
    {
        Window.reset();
        InstallGUIHooks(TGUIHooks());
        CGuiDrawingTest::TearDown();
    }
    CGUIEditArea* area(int Characters, int Lines, const char* Text, bool ReadOnly = false,
                       int MaxLength = 200)
    {
        CGUIEditArea* Area = new CGUIEditArea(MaxLength, ReadOnly);
        Window->appendChild(Area);
        Area->setOffset(10, 10);
        Area->setSize(AreaWidth(Characters), AreaHeight(Lines));
        Area->setText(Text);
        return Area;
    }
    static std::vector<int> lineStarts(const CGUIEditArea* Area)
    {
        std::vector<int> Starts;
        for (int Line = 0; Line < Area->getLineCount(); Line++)
            Starts.push_back(Area->getLineStart(Line));
        return Starts;
    }
    // The caret after each key.
    static std::vector<int> carets(CGUIEditArea* Area, std::initializer_list<int> Keys)
    {
        std::vector<int> Result;
        for (int Key : Keys)
        {
            Area->keyPress(Key);
            Result.push_back(Area->getCursor());
        }
        return Result;
    }

    std::unique_ptr<CEventSink> Window;
};

TEST_F(EditArea, BreaksLinesAfterBreakCharactersOrCutsLongWords)
{
    struct TCase
    {
        const char* Name;
        int Characters;
        const char* Text;
        std::vector<int> Starts;
    } Cases[] = {
        {"blanks stay at the end of their line", 7, "abcd efgh ijkl", {0, 5, 10}},
        {"a word longer than the line is cut", 10, "abcdefghijkl", {0, 10}},
        {"hyphen", 7, "ab-cdefgh", {0, 3}},
        {"comma", 7, "ab,cdefgh", {0, 3}},
        {"full stop", 7, "ab.cdefgh", {0, 3}},
        {"last break point wins", 7, "a b cdefgh", {0, 4}},
        {"apostrophe holds the word", 7, "ab'cdefgh", {0, 7}},
        {"digits hold the word", 7, "ab1cdefgh", {0, 7}},
        {"German letters hold the word",
         7,
         "ab\xe4"
         "cdefgh",
         {0, 7}},
        {"other accented letters break",
         7,
         "ab\xe9"
         "cdefgh",
         {0, 3}},
        {"line feeds end lines", 20, "ab\ncd", {0, 3}},
        {"a final line feed leaves an empty line", 20, "ab\n", {0, 3}},
        {"empty text is one line", 20, "", {0}},
        {"nothing fits: one character a line", 0, "abc", {0, 1, 2}},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        CGUIEditArea* Area = area(Case.Characters, 3, Case.Text);
        EXPECT_EQ(lineStarts(Area), Case.Starts);
        EXPECT_EQ(Area->getLineStart(Area->getLineCount()), static_cast<int>(strlen(Case.Text)));
        Window->deleteChild(Area);
    }
}

TEST_F(EditArea, UpDownHomeAndEndFollowTheLines)
{
    // Lines "abcd ", "efgh ", "ijkl".
    CGUIEditArea* Area = area(7, 3, "abcd efgh ijkl");
    Area->setCursor(7);
    EXPECT_EQ(carets(Area, {KEY_UP, KEY_UP, KEY_DOWN, KEY_DOWN, KEY_DOWN}),
              (std::vector<int>{2, 2, 7, 12, 12}));
    Area->setCursor(7);
    EXPECT_EQ(carets(Area, {KEY_HOME, KEY_END, KEY_DOWN, KEY_END}), (std::vector<int>{5, 9, 13, 14}));
    // Down and Up with a selection clear it and keep the caret at the edge lines.
    Area->setSelectionAnchor(12);
    Area->extendSelection(14);
    Area->keyPress(KEY_DOWN);
    EXPECT_FALSE(Area->hasSelection());
    EXPECT_EQ(Area->getCursor(), 14);
    // With modifiers Home and End mean the whole text.
    EXPECT_EQ(carets(Area, {KEY_HOME | KEYFLAG_CTRL, KEY_END | KEYFLAG_CTRL}), (std::vector<int>{0, 14}));
}

TEST_F(EditArea, PageKeysMoveByTheVisibleLines)
{
    // Six lines of five characters (the last of four), two of them visible.
    CGUIEditArea* Area = area(7, 2, "aaaa bbbb cccc dddd eeee ffff");
    ASSERT_EQ(Area->getVisibleLines(), 2);
    Area->setCursor(1);
    std::vector<int> Firsts;
    std::vector<int> Carets;
    for (int Key : {KEY_PAGEDOWN, KEY_PAGEDOWN, KEY_PAGEDOWN, KEY_PAGEUP, KEY_PAGEUP, KEY_PAGEUP})
    {
        Area->keyPress(Key);
        Carets.push_back(Area->getCursor());
        Firsts.push_back(Area->getFirstVisibleLine());
    }
    EXPECT_EQ(Carets, (std::vector<int>{11, 21, 25, 15, 5, 0}));
    // The caret's line is scrolled into view after every key.
    EXPECT_EQ(Firsts, (std::vector<int>{1, 3, 4, 3, 1, 0}));
}

TEST_F(EditArea, CaretStandsOnTheEmptyLastLine)
{
    CGUIEditArea* Area = area(10, 3, "ab\n");
    EXPECT_EQ(Area->getCursor(), 3);
    EXPECT_EQ(carets(Area, {KEY_END, KEY_UP, KEY_DOWN, KEY_HOME}), (std::vector<int>{3, 0, 3, 3}));
    CGUIEditArea* Empty = area(10, 3, "");
    EXPECT_EQ(Empty->getLineCount(), 1);
    EXPECT_EQ(carets(Empty, {KEY_END, KEY_DOWN, KEY_PAGEDOWN, KEY_PAGEUP}), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(EditArea, EnterInsertsALineFeedWhereThereIsRoom)
{
    CGUIEditArea* Area = area(10, 3, "abcdef", false, 8);
    Area->setCursor(3);
    Area->keyPress(KEY_RETURN);
    EXPECT_STREQ(Area->getText(), "abc\ndef");
    EXPECT_EQ(Area->getCursor(), 4);
    EXPECT_EQ(lineStarts(Area), (std::vector<int>{0, 4}));
    // Enter replaces a selection.
    Area->setSelectionAnchor(0);
    Area->extendSelection(2);
    Area->keyPress(KEY_RETURN);
    EXPECT_STREQ(Area->getText(), "\nc\ndef");
    EXPECT_EQ(Area->getCursor(), 1);
    // A full area ignores Enter and keeps its selection.
    Area->setText("abcdefgh");
    Area->setSelectionAnchor(0);
    Area->extendSelection(2);
    Area->keyPress(KEY_RETURN);
    EXPECT_STREQ(Area->getText(), "abcdefgh");
    EXPECT_TRUE(Area->hasSelection());
    // Switched off, it takes no line feed either.
    Area->setText("ab");
    Area->setInactive(true);
    Area->keyPress(KEY_RETURN);
    EXPECT_STREQ(Area->getText(), "ab");
}

TEST_F(EditArea, TypingAndTabGoThroughTheSingleLineRules)
{
    CGUIFocusGroup Group;
    CGUIEditArea* Area = area(10, 3, "ab");
    CGUIEditArea* Other = area(10, 3, "");
    Area->setFocusGroup(&Group);
    Other->setFocusGroup(&Group);
    Group.setActive(Area);
    Area->keyPress('c');
    Area->keyPress(KEY_LEFT);
    EXPECT_STREQ(Area->getText(), "abc");
    EXPECT_EQ(Area->getCursor(), 2);
    Area->keyPress(KEY_TAB);
    EXPECT_EQ(Group.getActive(), Other);
    EXPECT_STREQ(Area->getText(), "abc");
}

TEST_F(EditArea, PasteKeepsLineFeeds)
{
    CGUIEditArea* Area = area(10, 3, "");
    SetClipboardText("one\ntwo\tthree");
    Area->keyPress(KEYFLAG_CTRL | 'v');
    EXPECT_STREQ(Area->getText(), "one\ntwothree");
    EXPECT_EQ(lineStarts(Area), (std::vector<int>{0, 4}));
}

TEST_F(EditArea, ReadOnlyAreaOnlyScrollsAndCopies)
{
    TGUIHooks Hooks;
    Hooks.CopyToClipboard = [](int Length, const char* Text)
    { SetClipboardText(std::string(Text, static_cast<size_t>(Length)).c_str()); };
    InstallGUIHooks(Hooks);
    // Five lines, two visible: the first visible line goes from 0 to 3.
    CGUIEditArea* Area = area(10, 2, "a\nb\nc\nd\ne", true);
    Area->setTextScrolled("a\nb\nc\nd\ne", true);
    ASSERT_EQ(Area->getFirstVisibleLine(), 0);
    std::vector<int> Firsts;
    for (int Key : {KEY_DOWN, KEY_DOWN, KEY_PAGEDOWN, KEY_UP, KEY_PAGEUP, KEY_PAGEUP})
    {
        Area->keyPress(Key);
        Firsts.push_back(Area->getFirstVisibleLine());
    }
    EXPECT_EQ(Firsts, (std::vector<int>{1, 2, 3, 2, 0, 0}));
    for (int Key : {KEY_RETURN, static_cast<int>('x'), KEY_BACKSPACE, KEY_DELETE, KEYFLAG_CTRL | 'v'})
        Area->keyPress(Key);
    EXPECT_STREQ(Area->getText(), "a\nb\nc\nd\ne");
    Area->keyPress(KEYFLAG_CTRL | 'a');
    Area->keyPress(KEYFLAG_CTRL | 'c');
    EXPECT_STREQ(GetClipboardText(false), "a\nb\nc\nd\ne");
    Area->setActive(true);
    EXPECT_FALSE(Area->isActive());
}

TEST_F(EditArea, SetTextScrolledShowsTheEndOrKeepsThePlace)
{
    CGUIEditArea* Area = area(10, 2, "", true);
    Area->setTextScrolled("1\n2\n3\n4\n5\n6", false);
    EXPECT_EQ(Area->getFirstVisibleLine(), 4);
    Area->keyPress(KEY_UP);
    Area->keyPress(KEY_UP);
    Area->setTextScrolled("a\nb\nc\nd\ne\nf", true);
    EXPECT_EQ(Area->getFirstVisibleLine(), 2);
    Area->setTextScrolled("short", true);
    EXPECT_EQ(Area->getFirstVisibleLine(), 0);
    ExpectFailure([&] { Area->setTextScrolled(nullptr, false); }, "_Text!=NULL");
}

TEST_F(EditArea, WheelAndClicksWorkOnTheVisibleLines)
{
    CGUIEditArea* Area = area(7, 2, "aaaa bbbb cccc dddd");
    Area->setTextScrolled("aaaa bbbb cccc dddd", true);
    const int Margin = SkinProperties.Edit.Margin;
    const int Line = GetLineHeight(FONT_DEFAULT);
    Window->mouseWheel(20, 20, 2);
    EXPECT_EQ(Area->getFirstVisibleLine(), 1);
    // Before the third character of the second visible line.
    Window->leftButtonDown(10 + Margin + TextWidth(4, 2) + 1, 10 + Margin + Line + 2, 0);
    Window->leftButtonUp(10 + Margin + TextWidth(4, 2) + 1, 10 + Margin + Line + 2, 0);
    EXPECT_EQ(Area->getCursor(), 12);
    // Right of a line's end: after its blank, at the start of the next line.
    EXPECT_EQ(Area->positionAt(Margin + TextWidth(4, 6) + 1, Margin + 2), 10);
    // Above the text: the first visible line; below it: the line after the visible ones.
    EXPECT_EQ(Area->positionAt(1, 1), 5);
    EXPECT_EQ(Area->positionAt(Margin + 5, Area->getHeight()), 15);
    Window->mouseWheel(20, 20, 1);
    EXPECT_EQ(Area->getFirstVisibleLine(), 0);
    EXPECT_EQ(Area->positionAt(Margin + 5, Area->getHeight()), 10);
}

TEST_F(EditArea, TooNarrowForTextAndScrollBarFails)
{
    CGUIEditArea* Area = new CGUIEditArea(20, false);
    Window->appendChild(Area);
    ExpectFailure([&] { Area->setSize(2 * SkinProperties.Edit.Margin + SkinProperties.Scrollbar.Width, 60); },
                  "FieldWidth>0");
}

TEST_F(EditArea, DrawsLinesSelectionAndCaret)
{
    const int M = SkinProperties.Edit.Margin;
    const int Line = GetLineHeight(FONT_DEFAULT);
    const int Font = GetFontHeight(FONT_DEFAULT);
    ASSERT_GT(Line, Font);
    const TRGBColor& Sel = SkinProperties.Edit.SelectionColor;
    const TRGBColor& Caret = SkinProperties.Edit.CursorColor;
    CGUIEditArea* Area = area(10, 3, "abc\nde\n");
    Area->setActive(true);
    Area->setSelectionAnchor(1);
    Area->extendSelection(6);
    TickCounter = 0;
    Area->draw(SCREEN_SURFACE, 10, 10);
    const int x = 10 + M;
    const int y = 10 + M;
    // A selection that runs on past a line fills the whole line height.
    EXPECT_EQ(pixel(x + TextWidth(4, 1) + 1, y + Font), (TPixel{Sel.Red, Sel.Green, Sel.Blue}));
    // Where it ends inside a line it is as high as the font.
    EXPECT_EQ(pixel(x + TextWidth(4, 1), y + Line + 1), (TPixel{Sel.Red, Sel.Green, Sel.Blue}));
    EXPECT_NE(pixel(x + TextWidth(4, 1), y + Line + Font), (TPixel{Sel.Red, Sel.Green, Sel.Blue}));
    // The caret at the end of the text stands on the empty last line.
    EXPECT_EQ(pixel(x, y + 2 * Line + 1), (TPixel{Caret.Red, Caret.Green, Caret.Blue}));
}
} // namespace
