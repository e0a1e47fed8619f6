// Plain text rectangles and line breaking, measured and drawn with the block
// test fonts (font 4: glyphs 7 x 11 every 8 pixels, lines 14 apart).
#include "GuiTestSupport.h"

#include "gui/Buttons.h"
#include "gui/GUI.h"
#include "gui/Keys.h"
#include "gui/ScrollBars.h"
#include "gui/TextRectangles.h"
#include "render/Surface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace GuiTest;

namespace
{
const TTextStyle INK{4, 200, 100, 50, LEFT_ALIGN};

std::vector<std::string> LinesOf(const CGUITextRectangle& Text)
{
    std::vector<std::string> Lines;
    for (int i = 0; i < Text.getLineCount(); ++i)
        Lines.emplace_back(Text.getLine(i));
    return Lines;
}

class TextRectanglesTest : public CGuiDrawingTest
{
protected:
    // Glyphs are solid blocks on a black screen.
    bool inked(int x, int y) const { return pixel(x, y) != TPixel{0, 0, 0}; }
};

TEST_F(TextRectanglesTest, LinesAreSizedAndPrintedFromTheTop)
{
    CGUITextRectangle Text(INK, "Yes\nNo");
    EXPECT_EQ(LinesOf(Text), (std::vector<std::string>{"Yes", "No"}));
    EXPECT_EQ(Text.getWidth(), TextWidth(4, 3));
    EXPECT_EQ(Text.getHeight(), 28);

    Text.draw(SCREEN_SURFACE, 10, 20);
    EXPECT_TRUE(inked(10, 20));
    EXPECT_TRUE(inked(32, 30));
    EXPECT_FALSE(inked(10, 31));
    EXPECT_TRUE(inked(18, 34));
    EXPECT_FALSE(inked(26, 34));

    // A final line feed makes a last, empty line that counts in the height.
    CGUITextRectangle Trailing(INK, "a\n");
    EXPECT_EQ(LinesOf(Trailing), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(Trailing.getHeight(), 28);
    EXPECT_EQ(Trailing.getWidth(), 7);
}

TEST_F(TextRectanglesTest, OneLineIsCentredInItsRectangle)
{
    TTextStyle Centred = INK;
    Centred.Alignment = CENTER_ALIGN;
    CGUITextRectangle Text("ab", Centred, false, 5, 6, 100, 40);
    EXPECT_EQ(Text.getOffsetX(), 5);
    EXPECT_EQ(Text.getWidth(), 100);
    Text.draw(SCREEN_SURFACE, 100, 100);
    // Centre 150, text 15 wide; font height 11 in 40: top at 114.
    EXPECT_FALSE(inked(142, 114));
    EXPECT_TRUE(inked(143, 114));
    EXPECT_TRUE(inked(157, 124));
    EXPECT_FALSE(inked(158, 114));
    EXPECT_FALSE(inked(143, 113));
    EXPECT_FALSE(inked(143, 125));
}

TEST_F(TextRectanglesTest, ShortenedLinesEndInDotsAndOfferTheWholeText)
{
    struct TCase
    {
        const char* Text;
        int Width;
        std::vector<std::string> Lines;
        bool Truncated;
    };
    // 8 pixels per character less the last spacing: 5 characters fit in 40.
    const TCase Cases[] = {
        {"abcdefghij\nxy", 40, {"ab...", "xy"}, true},
        {"abcde\nxy", 40, {"abcde", "xy"}, false},
        {"abcdefghij", 10, {"..."}, true},
        {"ab\nabcd", 0, {"..", "..."}, true},
        {"", 0, {""}, false},
    };
    for (const TCase& C : Cases)
    {
        SetTooltipText(nullptr);
        CGUITextRectangle Text(C.Text, INK, true, 0, 0, C.Width, 14);
        EXPECT_EQ(LinesOf(Text), C.Lines) << C.Text;
        EXPECT_EQ(Text.isTruncated(), C.Truncated) << C.Text;
        Text.mouseHover(1, 1);
        if (C.Truncated)
            EXPECT_STREQ(TooltipText, C.Text);
        else
            EXPECT_EQ(TooltipText, nullptr);
    }

    // setText shortens again at the rectangle's width.
    CGUITextRectangle Text("x", INK, true, 0, 0, 40, 14);
    Text.setText("0123456789", true);
    EXPECT_EQ(LinesOf(Text), (std::vector<std::string>{"01..."}));
    Text.setText("0123456789");
    EXPECT_EQ(LinesOf(Text), (std::vector<std::string>{"0123456789"}));
    EXPECT_FALSE(Text.isTruncated());
}

TEST_F(TextRectanglesTest, ClicksPassThroughToTheButtonBehind)
{
    CEventSink Window;
    Window.setSize(200, 100);
    Window.appendChild(new CGUITextRectangle(INK, "Label over a button"));
    Window.appendChild(new CGUIButton(13, 14, nullptr, false, 0, 0, &Window, 9));
    EXPECT_TRUE(Window.leftButtonDown(3, 3, 0));
    EXPECT_TRUE(Window.leftButtonUp(3, 3, 0));
    EXPECT_EQ(Window.Events, std::vector<int>{9});
}

TEST_F(TextRectanglesTest, WrapBreaksAfterTheLastBlankOrAddressPartThatFits)
{
    struct TCase
    {
        std::vector<std::string> Lines;
        bool Markup;
        int Width;
        std::vector<std::string> Wrapped;
    };
    // Width 100: at most 12 characters (95 pixels) fit into 99.
    const TCase Cases[] = {
        {{"aaaa bbbb cccc dddd"}, false, 100, {"aaaa bbbb", "cccc dddd"}},
        {{"abcdefghijklmnop"}, false, 100, {"abcdefghijkl", "mnop"}},
        {{" abcdefghijklmnop"}, false, 100, {" abcdefghijk", "lmnop"}},
        {{"aaaa      bbbbbbbb"}, false, 100, {"aaaa     ", "bbbbbbbb"}},
        {{"abcdefghijklmnopqrstuvwxyz0123456789"},
         false,
         100,
         {"abcdefghijkl", "mnopqrstuvwx", "yz0123456789"}},
        {{"  ab", "", "cd"}, false, 100, {"  ab", "", "cd"}},
        {{"abc"}, false, 5, {"abc"}},
        {{"ab cd"}, false, 9, {"a", "b", "c", "d"}},
        {{"{aaaaaaaaaaaa}bb"}, true, 100, {"{aaaaaaaaaaaa}", "bb"}},
        {{"{aaaaaaaaaaaa}bb"}, false, 100, {"{aaaaaaaaaaa", "a}bb"}},
        // A word wider than the line goes on after the last part of an
        // address or a hyphen that fits; a blank still comes first, and a
        // mark the word starts with is no place to break.
        {{"http://a.b/cd#efgh"}, false, 100, {"http://a.b/", "cd#efgh"}},
        {{"ab#cd?ef&gh-ijkl"}, false, 100, {"ab#cd?ef&gh-", "ijkl"}},
        {{"abc?defghijklmnop"}, false, 100, {"abc?", "defghijklmno", "p"}},
        {{"ab cd/efghijklmn"}, false, 100, {"ab", "cd/", "efghijklmn"}},
        {{"/abcdefghijklmnop"}, false, 100, {"/abcdefghijk", "lmnop"}},
        {{"abcdefghijk.lmnop"}, false, 100, {"abcdefghijk.", "lmnop"}},
    };
    for (const TCase& C : Cases)
    {
        std::vector<std::string> Lines = C.Lines;
        WrapTextLines(Lines, INK, C.Markup, C.Width);
        EXPECT_EQ(Lines, C.Wrapped) << C.Lines[0] << " in " << C.Width;
    }
}

TEST_F(TextRectanglesTest, WrappingRectangleScrollsLongMessages)
{
    std::string Message;
    for (int i = 0; i < 40; ++i)
        Message += std::string(1, static_cast<char>('a' + i % 2)) + "\n";
    CGUIWrappingTextRectangle Box(Message.c_str(), INK);
    // Every line is kept; 25 of 14 pixels show, beside the bar.
    EXPECT_EQ(Box.getLines().size(), 40u);
    EXPECT_EQ(Box.getHeight(), 350);
    EXPECT_EQ(Box.getVisibleLines(), 25);
    ASSERT_NE(Box.getScrollBar(), nullptr);
    EXPECT_EQ(Box.getScrollBar()->getScrollbar()->getMax(), 15);
    EXPECT_EQ(Box.getScrollBar()->getOffsetX() + Box.getScrollBar()->getWidth(), Box.getWidth());
    Box.draw(SCREEN_SURFACE, 0, 0);
    // Line 24 starts at 336; nothing below the box's height.
    EXPECT_TRUE(inked(1, 340));
    EXPECT_FALSE(inked(1, 352));
    // The wheel, the keys: the last line comes into view at the bottom.
    struct TStep
    {
        int Wheel;
        int Key;
        int First;
    };
    for (const TStep& Step :
         {TStep{2, 0, 1}, TStep{1, 0, 0}, TStep{0, KEY_PAGEDOWN, 15}, TStep{0, KEY_HOME, 0},
          TStep{0, KEY_DOWN, 1}, TStep{0, KEY_END, 15}, TStep{0, KEY_UP, 14}, TStep{0, KEY_PAGEUP, 0}})
    {
        if (Step.Wheel != 0)
            Box.mouseWheel(1, 1, Step.Wheel);
        else
            Box.keyPress(Step.Key);
        EXPECT_EQ(Box.getFirstVisibleLine(), Step.First) << Step.Wheel << " " << Step.Key;
    }

    // A text that fits has no bar.
    CGUIWrappingTextRectangle Short("x\ny", INK);
    EXPECT_EQ(Short.getScrollBar(), nullptr);
    EXPECT_EQ(Short.getWidth(), 7);
    // A box made lower than its text scrolls.
    CGUIWrappingTextRectangle Lower("x\nx\nx\nx\nx", INK);
    Lower.limitHeight(50);
    ASSERT_NE(Lower.getScrollBar(), nullptr);
    EXPECT_EQ(Lower.getVisibleLines(), 3);
    EXPECT_EQ(Lower.getHeight(), 42);
    EXPECT_EQ(Lower.getScrollBar()->getScrollbar()->getMax(), 2);

    CGUIWrappingTextRectangle Empty("", INK);
    EXPECT_EQ(Empty.getWidth(), 0);
    EXPECT_EQ(Empty.getHeight(), 0);

    std::string Long;
    for (int i = 0; i < 100; ++i)
        Long += "ab ";
    CGUIWrappingTextRectangle Wrapped(Long.c_str(), INK);
    // 63 characters fit into 509 pixels; lines break after "ab".
    ASSERT_EQ(Wrapped.getLines().size(), 5u);
    EXPECT_EQ(Wrapped.getLines()[0].size(), 62u);
    EXPECT_EQ(Wrapped.getWidth(), TextWidth(4, 62));
    EXPECT_EQ(Wrapped.getHeight(), 5 * 14);
}
} // namespace
