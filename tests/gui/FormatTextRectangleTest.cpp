// The mark-up language: reading tags, and the children that the layout makes
// (block test fonts: font 2 glyphs every 9 pixels, lines 15 apart; font 3
// every 5 pixels; font 4 every 8 pixels, lines 14 apart).
#include "GuiTestSupport.h"

#include "gui/Displays.h"
#include "gui/FormatTextRectangle.h"
#include "gui/Skins.h"
#include "gui/TextRectangles.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace GuiTest;

namespace
{
struct TParseCase
{
    const char* Text;
    int Length;
    int Type;
    int Data;
};

TEST(FormatTokenTest, ReadsCompleteKnownTagsOnly)
{
    const TParseCase Cases[] = {
        {"<b>x", 3, FORMAT_BOLD, 0},
        {"<N>", 3, FORMAT_NORMAL, 0},
        {"<h>", 3, FORMAT_HIGHLIGHT, 0},
        {"<>", 2, FORMAT_BOLD, 0},
        {"<font=3>", 8, FORMAT_FONT, 3},
        {"<FONT=3>", 8, FORMAT_FONT, 3},
        {"<f=3>", 5, FORMAT_FONT, 3},
        {"<=12>", 5, FORMAT_FONT, 12},
        {"<font=>", 7, FORMAT_FONT, 0},
        {"<b=7>", 5, FORMAT_BR, 7},
        {"<bl=5>", 6, FORMAT_BLUE, 5},
        {"<hsp=4>", 7, FORMAT_HSPACE, 4},
        {"<i=20>", 6, FORMAT_INDENT, 20},
        {"<c=1>", 5, FORMAT_COLOR, 1},
        {"<s=47>", 6, FORMAT_SKIN, 47},
        {"<r=1>", 5, FORMAT_RED, 1},
        {"<g=1>", 5, FORMAT_GREEN, 1},
        {"<TutorialHintImage=28>", 22, FORMAT_TUTORIALHINTIMAGE, 28},
        {"<color=0000000000000000000000000005>", 36, FORMAT_COLOR, 5},
        // Overlong numbers stop at the limit instead of wrapping around.
        {"<color=99999999999999999999>", 28, FORMAT_COLOR, FORMAT_NUMBER_LIMIT},
        {"<red=2147483648>", 16, FORMAT_RED, FORMAT_NUMBER_LIMIT},
        {"<x>", 0, 0, 0},
        {"<bold>", 0, 0, 0},
        {"<fonts=3>", 0, 0, 0},
        {"<font=3 >", 0, 0, 0},
        {"<font=-3>", 0, 0, 0},
        {"<font= 3>", 0, 0, 0},
        {"<font=3", 0, 0, 0},
        {"<font", 0, 0, 0},
        {"<", 0, 0, 0},
        {"</b>", 0, 0, 0},
        {"<b >", 0, 0, 0},
        {"<\xe4>", 0, 0, 0},
        {"<n=3>", 0, 0, 0},
        {"x<b>", 0, 0, 0},
    };
    for (const TParseCase& C : Cases)
    {
        TFormatToken Token;
        EXPECT_EQ(Token.parse(C.Text), C.Length) << C.Text;
        if (C.Length > 0)
        {
            EXPECT_EQ(Token.TokenType, C.Type) << C.Text;
            EXPECT_EQ(Token.TokenData, C.Data) << C.Text;
        }
    }
}

class FormatTextRectangleTest : public CGuiDrawingTest
{
};

// The children of a laid-out text in text order, one line each:
// text runs as T x,y w x h font r,g,b "text"; skins as S x,y skin; pictures as P x,y picture.
std::vector<std::string> Layout(const char* Text, int Width, int Height)
{
    CGUIFormatTextRectangle Box(Text);
    Box.setSize(Width, Height);
    std::vector<std::string> Children;
    for (CGUIComponent* Child = Box.getFirstChild(); Child != nullptr; Child = Child->getNext())
    {
        std::ostringstream Line;
        if (auto* Run = dynamic_cast<CGUITextRectangle*>(Child))
        {
            const TTextStyle& S = Run->getTextStyle();
            Line << "T " << Child->getOffsetX() << "," << Child->getOffsetY() << " " << Child->getWidth()
                 << "x" << Child->getHeight() << " f" << S.FontNumber << " " << S.R << "," << S.G << ","
                 << S.B << " \"" << Run->getFullText() << "\"";
        }
        else if (auto* Skin = dynamic_cast<CGUISkinDisplay*>(Child))
            Line << "S " << Child->getOffsetX() << "," << Child->getOffsetY() << " " << Skin->getSkin();
        else if (auto* Picture = dynamic_cast<CGUITutorialHintImageDisplay*>(Child))
            Line << "P " << Child->getOffsetX() << "," << Child->getOffsetY() << " "
                 << Picture->getTutorialHintImage();
        else
            Line << "?";
        // The layout inserts at the front: the list reads backwards.
        Children.insert(Children.begin(), Line.str());
    }
    return Children;
}

struct TLayoutCase
{
    const char* Text;
    int Width;
    std::vector<std::string> Children;
};

TEST_F(FormatTextRectangleTest, TagsAndRunsBecomeChildrenAtThePen)
{
    const TLayoutCase Cases[] = {
        {"one <b>two<n> three",
         400,
         {"T 0,0 37x15 f2 224,224,224 \"one \"", "T 37,0 28x15 f2 255,128,128 \"two\"",
          "T 65,0 55x15 f2 224,224,224 \" three\""}},
        // A slash cannot stand in a name: the closing tag is text.
        {"<B>x</b>", 400, {"T 0,0 46x15 f2 255,128,128 \"x</b>\""}},
        {"<font=3>ab", 400, {"T 0,0 10x10 f3 224,224,224 \"ab\""}},
        {"<FONT=3>ab", 400, {"T 0,0 10x10 f3 224,224,224 \"ab\""}},
        {"<f=3>ab", 400, {"T 0,0 10x10 f3 224,224,224 \"ab\""}},
        {"<font=3 >a", 400, {"T 0,0 91x15 f2 224,224,224 \"<font=3 >a\""}},
        {"<font=-3>a", 400, {"T 0,0 91x15 f2 224,224,224 \"<font=-3>a\""}},
        {"one <> two", 400, {"T 0,0 37x15 f2 224,224,224 \"one \"", "T 37,0 37x15 f2 255,128,128 \" two\""}},
        // Out-of-range numbers are consumed without effect.
        {"<hspace=0><hspace=201><indent=201><br=0><br=51><skin=420><tutorialhintimage=29>a",
         400,
         {"T 0,0 10x15 f2 224,224,224 \"a\""}},
        {"a<hspace=5>b", 400, {"T 0,0 10x15 f2 224,224,224 \"a\"", "T 15,0 10x15 f2 224,224,224 \"b\""}},
        {"a<br=7>b", 400, {"T 0,0 10x15 f2 224,224,224 \"a\"", "T 10,7 10x15 f2 224,224,224 \"b\""}},
        {"ab<indent=20>c\nd",
         400,
         {"T 0,0 19x15 f2 224,224,224 \"ab\"", "T 20,0 10x15 f2 224,224,224 \"c\"",
          "T 20,15 10x15 f2 224,224,224 \"d\""}},
        {"<color=215>a<color=5>b",
         400,
         {"T 0,0 10x15 f2 255,255,255 \"a\"", "T 10,0 10x15 f2 0,0,255 \"b\""}},
        // Colour components stay within 0..255.
        {"<color=216>a", 400, {"T 0,0 10x15 f2 255,0,0 \"a\""}},
        {"<color=99999999999999999999>a", 400, {"T 0,0 10x15 f2 255,204,204 \"a\""}},
        {"<red=300><green=7><blue=4294967303>a", 400, {"T 0,0 10x15 f2 255,7,255 \"a\""}},
        // Fonts the client does not have are ignored.
        {"<font=0>a<font=5>b<font=4294967299>c",
         400,
         {"T 0,0 10x15 f2 224,224,224 \"a\"", "T 10,0 10x15 f2 224,224,224 \"b\"",
          "T 20,0 10x15 f2 224,224,224 \"c\""}},
        {"a\nb", 400, {"T 0,0 10x15 f2 224,224,224 \"a\"", "T 0,15 10x15 f2 224,224,224 \"b\""}},
        {"<font=4>a\nb", 400, {"T 0,0 7x14 f4 224,224,224 \"a\"", "T 0,14 7x14 f4 224,224,224 \"b\""}},
        {"aaaa bbbb cccc",
         100,
         {"T 0,0 82x15 f2 224,224,224 \"aaaa bbbb\"", "T 0,15 37x15 f2 224,224,224 \"cccc\""}},
        {"abcdefghijklm",
         100,
         {"T 0,0 100x15 f2 224,224,224 \"abcdefghijk\"", "T 0,15 19x15 f2 224,224,224 \"lm\""}},
        // An automatic width breaks only at line feeds.
        {"aaaa bbbb cccc dddd eeee", 0, {"T 0,0 217x15 f2 224,224,224 \"aaaa bbbb cccc dddd eeee\""}},
        // A closing tag or line feed leaves an empty run at the pen.
        {"a<b>", 400, {"T 0,0 10x15 f2 224,224,224 \"a\"", "T 10,0 0x15 f2 255,128,128 \"\""}},
        {"a\n", 400, {"T 0,0 10x15 f2 224,224,224 \"a\"", "T 0,15 0x15 f2 224,224,224 \"\""}},
        {"", 400, {"T 0,0 0x15 f2 224,224,224 \"\""}},
        // A "<" that opens no tag hides nothing after it.
        {"a<<b>c", 400, {"T 0,0 19x15 f2 224,224,224 \"a<\"", "T 19,0 10x15 f2 255,128,128 \"c\""}},
        // Only a blank at the run's start: the line breaks before it and drops it.
        {"aaaaaaaaa<b> bbb",
         100,
         {"T 0,0 82x15 f2 224,224,224 \"aaaaaaaaa\"", "T 82,0 0x15 f2 255,128,128 \"\"",
          "T 0,15 28x15 f2 255,128,128 \"bbb\""}},
        {"<tutorialhintimage=28>x", 0, {"P 0,0 28", "T 317,0 10x15 f2 224,224,224 \"x\""}},
        {"<tutorialhintimage=0>", 400, {"P 0,0 0", "T 43,0 0x15 f2 224,224,224 \"\""}},
    };
    for (const TLayoutCase& C : Cases)
        EXPECT_EQ(Layout(C.Text, C.Width, 400), C.Children) << C.Text;
}

TEST_F(FormatTextRectangleTest, SkinsSitInTheFlowWithTheirTopsAtThePen)
{
    int SkinWidth = Skins[47].width;
    EXPECT_EQ(
        Layout("ab\n<skin=47>text", 400, 400),
        (std::vector<std::string>{"T 0,0 19x15 f2 224,224,224 \"ab\"", "S 0,15 47",
                                  "T " + std::to_string(SkinWidth) + ",15 37x15 f2 224,224,224 \"text\""}));
    // Skin 0 is an empty skin of no size; 419 is the last one.
    EXPECT_EQ(
        Layout("<skin=0><skin=419>", 400, 400),
        (std::vector<std::string>{"S 0,0 0", "S 0,0 419",
                                  "T " + std::to_string(Skins[419].width) + ",0 0x15 f2 224,224,224 \"\""}));
}

TEST_F(FormatTextRectangleTest, EveryLineTakesAtLeastOneCharacter)
{
    // Not even one glyph fits the width: one character per line, cut to the width.
    EXPECT_EQ(Layout("abc", 5, 400),
              (std::vector<std::string>{"T 0,0 5x15 f2 224,224,224 \"a\"", "T 0,15 5x15 f2 224,224,224 \"b\"",
                                        "T 0,30 5x15 f2 224,224,224 \"c\""}));
    // An indent beyond the width: every run lies outside and is dropped, and
    // the layout ends.
    EXPECT_TRUE(Layout("<indent=200>abc def", 100, 400).empty());
    // Runs below the rectangle are dropped, the one across its edge is cut.
    EXPECT_EQ(Layout("a\nb\nc", 100, 20), (std::vector<std::string>{"T 0,0 10x15 f2 224,224,224 \"a\"",
                                                                    "T 0,15 10x5 f2 224,224,224 \"b\""}));
}

TEST_F(FormatTextRectangleTest, AutomaticSizeIsTheExtentOfTheText)
{
    CGUIFormatTextRectangle Box("first line\n<font=4>x");
    EXPECT_EQ(Box.getFirstChild(), nullptr);
    Box.setSize(0, -5);
    EXPECT_TRUE(Box.isAutoWidth());
    EXPECT_TRUE(Box.isAutoHeight());
    EXPECT_EQ(Box.getWidth(), TextWidth(2, 10));
    EXPECT_EQ(Box.getHeight(), 15 + 14);

    Box.setSize(50, 0);
    EXPECT_FALSE(Box.isAutoWidth());
    EXPECT_EQ(Box.getWidth(), 50);
    EXPECT_EQ(Box.getHeight(), 2 * 15 + 14);

    // Fitted to its children like the message box and the lens help do.
    Box.setText("ab", true);
    Box.fitToChildrenWithMargins(0, 0, 0, 0, true);
    EXPECT_EQ(Box.getWidth(), 19);
    EXPECT_EQ(Box.getHeight(), 15);

    // The laid-out text takes no clicks.
    EXPECT_FALSE(Box.leftButtonDown(2, 2, 0));
    EXPECT_FALSE(Box.rightClick(2, 2, 0));
}
} // namespace
