// The console's text view: wrapping by the font metrics, hit testing,
// selection and the copied text.

#include "../gui/GuiTestSupport.h"
#include "app/ConsoleMenuTarget.h"
#include "foundation/Clipboard.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "gui/GUIHooks.h"
#include "render/Graphics.h"
#include "screen/TextView.h"
#include "state/TextBuffer.h"
#include "state/TextShown.h"

#include <memory>
#include <string>

using namespace GuiTest;

namespace
{
// Characters of test font 4 that fit in a width: blocks of 7, one pixel apart.
constexpr int Fits(int Characters)
{
    return TextWidth(4, Characters);
}

struct TLineSeen
{
    std::string Text;
    int Indent;
    bool EndOfLine;
    bool operator==(const TLineSeen&) const = default;
};

class TextViewFixture : public CGuiDrawingTest
{
protected:
    void SetUp() override
    {
        CGuiDrawingTest::SetUp();
        SavedTimeStamps = TimeStamps;
        SavedLevels = Levels;
        TimeStamps = false;
        Levels = false;
        TGUIHooks Hooks;
        Hooks.CopyToClipboard = [](int Length, const char* Text)
        { SetClipboardText(std::string(Text, static_cast<size_t>(Length)).c_str()); };
        InstallGUIHooks(Hooks);
        MessageQueue.clearMessages();
    }
    void TearDown() override
    {
        View.reset();
        Buffer.reset();
        InstallGUIHooks(TGUIHooks{});
        MessageQueue.clearMessages();
        TimeStamps = SavedTimeStamps;
        Levels = SavedLevels;
        CGuiDrawingTest::TearDown();
    }

    // A view of Width x Height on a buffer of mode BufferMode holding Texts.
    void show(int Width, int Height, std::initializer_list<const char*> Texts, TalkMode LineMode = TALK_SAY,
              TalkMode BufferMode = TALK_NONE)
    {
        Buffer = std::make_unique<CTextBuffer>(BufferMode);
        for (const char* Text : Texts)
            Buffer->addText(LineMode, Text, 0);
        View = std::make_unique<CGUITextWindow>();
        View->setSize(Width, Height);
        View->setTextBuffer(Buffer.get());
        View->setCurrentLineNumber(View->getLastLineNumber());
    }
    std::vector<TLineSeen> lines() const
    {
        std::vector<TLineSeen> Seen;
        for (int n = 0; n <= View->getLastLineNumber(); ++n)
        {
            const TTextWindowLine* L = View->getDisplayLine(n);
            Seen.push_back({std::string(L->LineText, L->LineLength), L->Indent, L->EndOfLine});
        }
        return Seen;
    }
    std::string copied()
    {
        View->selectAll();
        const char* Text = View->getSelectionText();
        return Text != nullptr ? Text : "";
    }
    // The y of the middle of display line n when the last line is at the bottom.
    int middleOf(int n) const
    {
        int Bottom = View->getHeight();
        for (int k = View->getLastLineNumber(); k > n; --k)
            Bottom -= k == View->getLastLineNumber() ? GetFontHeight(4) : GetLineHeight(4);
        return Bottom - 3;
    }

    std::unique_ptr<CTextBuffer> Buffer;
    std::unique_ptr<CGUITextWindow> View;
    bool SavedTimeStamps = false;
    bool SavedLevels = false;
};

TEST_F(TextViewFixture, WrapsByTheFontMetrics)
{
    struct TCase
    {
        const char* Name;
        int Width;
        const char* Text;
        TalkMode Mode;
        std::vector<TLineSeen> Lines;
        std::string Copied;
    };
    const TCase Cases[] = {
        {"break at the blank, indented rest", Fits(7), "hello world", TALK_SAY,
         {{"hello", 0, false}, {"world", 10, true}}, "hello world"},
        {"word wider than the view", Fits(5), "abcdefgh", TALK_SAY,
         {{"abcde", 0, false}, {"fgh", 10, true}}, "abcde fgh"},
        {"line feed ends a piece", 200, "one\ntwo", TALK_SAY, {{"one", 0, true}, {"two", 10, true}}, "one\ntwo"},
        {"doubled line feeds leave no trace", 200, "one\n\ntwo", TALK_SAY,
         {{"one", 0, true}, {"two", 10, true}}, "one\ntwo"},
        {"server text without indent", Fits(7), "hello world", TALK_SYSTEM_MESSAGE,
         {{"hello", 0, false}, {"world", 0, true}}, "hello world"},
        {"NPC mark-up is not counted", Fits(7), "{hello} world", TALK_FROM_NPC,
         {{"{hello}", 0, false}, {"world", 10, true}}, "{hello} world"},
        {"a view narrower than a glyph takes one character a line", 3, "abc", TALK_SAY,
         {{"a", 0, false}, {"b", 10, false}, {"c", 10, true}}, "a b c"},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        show(Case.Width, 200, {Case.Text}, Case.Mode);
        EXPECT_EQ(lines(), Case.Lines);
        EXPECT_EQ(copied(), Case.Copied);
    }
}

TEST_F(TextViewFixture, EmptyBufferHasNoLinesAndNoSelection)
{
    show(200, 100, {});
    EXPECT_EQ(View->getLastLineNumber(), -1);
    EXPECT_FALSE(View->hasContent());
    EXPECT_TRUE(View->selectAll());
    EXPECT_FALSE(View->hasSelection());
    EXPECT_EQ(View->getSelectionText(), nullptr);
    View->draw(SCREEN_SURFACE, 0, 0);
}

TEST_F(TextViewFixture, CountsTheLinesThatDoNotFit)
{
    const int Height = GetFontHeight(4) + GetLineHeight(4);
    show(200, Height, {"a", "b", "c", "d"});
    EXPECT_EQ(View->getInvisibleLines(), 2);
}

std::vector<std::string> ToldLines;
void WatchConsole(TShownText Kind, const char* Channel, const char* Text)
{
    ToldLines.push_back((Kind == TShownText::CONSOLE ? std::string(Channel) + ": " : "?: ") + Text);
}

// A console line is told when it is drawn, never before; as the view draws
// it (wrapped into pieces, the markup's braces gone); once while it stays in
// view, and again when it comes back into view.
TEST_F(TextViewFixture, LinesAreToldAsTheyAreDrawnOncePerAppearance)
{
    SetTextShownObserver(WatchConsole);
    const auto Told = []
    {
        std::vector<std::string> Lines;
        Lines.swap(ToldLines);
        return Lines;
    };
    using TLines = std::vector<std::string>;
    // Two display lines fit: "hello" / "world" / "bye".
    show(Fits(7), GetFontHeight(4) + GetLineHeight(4), {"hello world", "bye"});
    EXPECT_EQ(Told(), TLines{}) << "told before it was drawn";
    View->draw(SCREEN_SURFACE, 0, 0);
    EXPECT_EQ(Told(), (TLines{"other: world", "other: bye"}));
    View->draw(SCREEN_SURFACE, 0, 0);
    EXPECT_EQ(Told(), TLines{});
    View->setCurrentLineNumber(1);
    View->draw(SCREEN_SURFACE, 0, 0);
    EXPECT_EQ(Told(), TLines{"other: hello"});
    View->setCurrentLineNumber(2);
    View->draw(SCREEN_SURFACE, 0, 0);
    EXPECT_EQ(Told(), TLines{"other: bye"});

    Buffer->addText(TALK_SAY, "new", 0);
    EXPECT_EQ(Told(), TLines{}) << "told before it was drawn";
    View->update();
    View->setCurrentLineNumber(View->getLastLineNumber());
    View->draw(SCREEN_SURFACE, 0, 0);
    EXPECT_EQ(Told(), TLines{"other: new"});

    show(200, 100, {"Hi {trade} or {bye}"}, TALK_FROM_NPC, TALK_FROM_NPC);
    View->draw(SCREEN_SURFACE, 0, 0);
    EXPECT_EQ(Told(), TLines{"other: Hi trade or bye"});
    // Nobody watching: nothing is kept to tell later.
    SetTextShownObserver(nullptr);
    View->draw(SCREEN_SURFACE, 0, 0);
    SetTextShownObserver(WatchConsole);
    View->draw(SCREEN_SURFACE, 0, 0);
    EXPECT_EQ(Told(), TLines{"other: Hi trade or bye"});
    SetTextShownObserver(nullptr);
}

TEST_F(TextViewFixture, NPCChannelCopiesWithoutBraces)
{
    show(200, 100, {"Hi {trade} or {bye}"}, TALK_FROM_NPC, TALK_FROM_NPC);
    EXPECT_EQ(copied(), "Hi trade or bye");
    View->handleEvent(TEXTVIEW_EVENT_COPY);
    EXPECT_STREQ(GetClipboardText(false), "Hi trade or bye");
}

TEST_F(TextViewFixture, PositionAtMapsPointsToLinesAndOffsets)
{
    show(Fits(7), 100, {"hello world", "abc"});
    int Line = -1, Offset = -1, Length = -1;
    // Line 1 ("world", indent 10): x 10 + two glyphs and a bit is offset 2.
    ASSERT_TRUE(View->positionAt(10 + Fits(2) + 2, middleOf(1), Line, Offset, Length));
    EXPECT_EQ(Line, 1);
    EXPECT_EQ(Offset, 2);
    EXPECT_EQ(Length, 5);
    // Left of the indent is offset 0; beyond the text is the line's end.
    ASSERT_TRUE(View->positionAt(3, middleOf(1), Line, Offset, Length));
    EXPECT_EQ(Offset, 0);
    ASSERT_TRUE(View->positionAt(1000, middleOf(2), Line, Offset, Length));
    EXPECT_EQ(Line, 2);
    EXPECT_EQ(Offset, 3);
    // Above the first line: the start of line 0.
    ASSERT_TRUE(View->positionAt(40, -50, Line, Offset, Length));
    EXPECT_EQ(Line, 0);
    EXPECT_EQ(Offset, 0);
}

TEST_F(TextViewFixture, DragAndDoubleClickSelect)
{
    show(200, 100, {"first line", "abcde fghij", "ab  cd"});
    // Drag from the middle of the last line to above the view.
    View->leftButtonDown(Fits(3) + 1, middleOf(1), 0);
    EXPECT_FALSE(View->hasSelection());
    View->mouseMove(50, -20);
    View->leftButtonUp(50, -20, 0);
    int Offset = -1, Line = -1;
    ASSERT_TRUE(View->getSelectionStart(Offset, Line));
    EXPECT_EQ(Line, 0);
    EXPECT_EQ(Offset, 0);
    EXPECT_STREQ(View->getSelectionText(), "first line\nabc");
    EXPECT_EQ(View->getDisplayLine(1)->LineLength, 11);

    View->leftDoubleClick(Fits(7) + 1, middleOf(1), 0);
    ASSERT_TRUE(View->getSelectionStart(Offset, Line));
    EXPECT_EQ(Offset, 6);
    ASSERT_TRUE(View->getSelectionEnd(Offset, Line));
    EXPECT_EQ(Offset, 11);
    EXPECT_STREQ(View->getSelectionText(), "fghij");
    // A double click between two blanks selects nothing.
    View->leftDoubleClick(Fits(3) + 1, middleOf(2), 0);
    EXPECT_FALSE(View->hasSelection());
}

TEST_F(TextViewFixture, SelectionThatNoLongerFitsIsDropped)
{
    show(200, 100, {"one", "two"});
    View->selectAll();
    Buffer->removeLineAt(1);
    View->update();
    int Offset, Line;
    EXPECT_FALSE(View->getSelectionEnd(Offset, Line));
    EXPECT_FALSE(View->hasSelection());
}

// A full buffer drops its oldest line when the next one arrives; a drag in the
// same pass, before the next frame, works on the lines as they are now. (The
// cap is lowered to three lines so that every line is in view.)
TEST_F(TextViewFixture, DragAfterAFullBufferDroppedALine)
{
    show(200, 100, {});
    Buffer->MaximumLines = 3;
    for (const char* Text : {"one", "two", "three"})
        Buffer->addText(TALK_SAY, Text, 0);
    View->update();
    View->setCurrentLineNumber(View->getLastLineNumber());
    Buffer->addText(TALK_SAY, "four", 0);
    ASSERT_STREQ(Buffer->First->Text, "two");
    View->leftButtonDown(Fits(1) + 1, middleOf(0), 0);
    View->mouseMove(1000, middleOf(2));
    View->leftButtonUp(1000, middleOf(2), 0);
    EXPECT_STREQ(View->getSelectionText(), "wo\nthree\nfour");
    EXPECT_EQ(View->getTextLine(2), Buffer->Last);
    View->draw(SCREEN_SURFACE, 0, 0);
}

// A buffer that goes away leaves the view empty instead of pointing at it.
TEST_F(TextViewFixture, BufferThatGoesAwayLeavesTheViewEmpty)
{
    show(200, 100, {"one", "two"});
    View->selectAll();
    Buffer.reset();
    EXPECT_EQ(View->getTextBuffer(), nullptr);
    EXPECT_FALSE(View->hasSelection());
    int Line = -1, Offset = -1, Length = -1;
    EXPECT_FALSE(View->positionAt(5, middleOf(0), Line, Offset, Length));
    EXPECT_EQ(View->getDisplayLine(0), nullptr);
    View->draw(SCREEN_SURFACE, 0, 0);
}

TEST_F(TextViewFixture, EditEventsCopyAndSelectAllOthersDoNothingOrFail)
{
    show(200, 100, {"text"});
    View->handleEvent(17);
    View->handleEvent(19);
    EXPECT_FALSE(View->hasSelection());
    View->handleEvent(TEXTVIEW_EVENT_SELECT_ALL);
    EXPECT_TRUE(View->hasSelection());
    ExpectFailure([this] { View->handleEvent(21); }, "unknown event");
}

TEST_F(TextViewFixture, RightClickPostsTheLineItsMenuFindsAgain)
{
    show(200, 100, {"only line"});
    View->rightClick(20, 5, 0); // above the only line: line 0
    ASSERT_FALSE(MessageQueue.isEmpty());
    std::unique_ptr<TQueuedMessage> Message(MessageQueue.getMessage());
    EXPECT_EQ(Message->Type, MESSAGE_CONSOLE_MENU);
    auto* Target = reinterpret_cast<TConsoleMenuTarget*>(Message->Data1);
    ASSERT_NE(Target, nullptr);
    EXPECT_EQ(Target->Buffer, Buffer.get());
    EXPECT_EQ(Target->Line, Buffer->First);
    delete Target;
}

TEST_F(TextViewFixture, DrawsSelectionBehindTheText)
{
    show(200, 40, {"abc def"});
    View->leftDoubleClick(1, 39, 0);
    View->draw(SCREEN_SURFACE, 10, 10);
    // The selection filling shows between two glyphs of the selected word.
    const int Top = 10 + 40 - GetFontHeight(4);
    EXPECT_EQ(pixel(10 + 7, Top + 1), (TPixel{128, 128, 128}));
    // The blank after the word is not selected.
    EXPECT_EQ(pixel(10 + Fits(3) + 3, Top + 1), (TPixel{0, 0, 0}));
}
} // namespace
