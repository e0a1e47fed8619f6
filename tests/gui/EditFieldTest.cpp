// The single-line edit and the password edit driven through key codes and
// mouse calls: caret, selection, typing, the clipboard commands, the
// password's refusals, the focus group's Tab paths and what the field draws.
#include "GuiTestSupport.h"

#include "foundation/Clipboard.h"
#include "foundation/Clock.h"
#include "foundation/MessageQueue.h"
#include "gui/EditField.h"
#include "gui/FocusGroup.h"
#include "gui/GUIHooks.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "gui/SkinProperties.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace GuiTest;

namespace
{
// Short names for the modifier flags OR-ed onto key codes in the cases below.
constexpr int CTRL = KEYFLAG_CTRL;
constexpr int SHIFT = KEYFLAG_SHIFT;
constexpr int ALT = KEYFLAG_ALT;

// The x of the point in an edit at which a click lands before character n
// (font 4 of the test fonts: 7-pixel blocks one pixel apart, margin 3).
int Before(int n)
{
    // The result is relative to the edit, as positionAt takes it; the window's mouse calls need
    // the edit's offset of 10 added.
    return SkinProperties.Edit.Margin + TextWidth(4, n) + 1;
}

std::string ClipboardContent()
{
    // GetClipboardText may give null; mapping it to "" lets tests compare with plain strings.
    const char* Text = GetClipboardText(false);
    return Text == nullptr ? "" : Text;
}

class EditFixture : public CGuiDrawingTest
{
protected:
    void SetUp() override
    {
        CGuiDrawingTest::SetUp();
        TGUIHooks Hooks;
        // Copy and cut reach the clipboard through this hook; it copies exactly Length bytes
        // instead of relying on a terminator at that point.
        Hooks.CopyToClipboard = [](int Length, const char* Text)
        { SetClipboardText(std::string(Text, static_cast<size_t>(Length)).c_str()); };
        InstallGUIHooks(Hooks);
        Window = std::make_unique<CEventSink>();
        Window->setSize(400, 300);
    }
    void TearDown() override
    {
        // The window goes first, before the hooks are reset and any queued edit-menu messages from
        // right clicks are cleared for the next test.
        Window.reset();
        InstallGUIHooks(TGUIHooks());
        MessageQueue.clearMessages();
        CGuiDrawingTest::TearDown();
    }
    // An edit of the window at (10, 10), 200 x 20.
    template <typename T> T* place(T* Edit, const char* Text)
    {
        Window->appendChild(Edit);
        Edit->setOffset(10, 10);
        Edit->setSize(200, 20);
        Edit->setText(Text);
        return Edit;
    }
    CGUIEdit* edit(int MaxLength, const char* Text, bool ReadOnly = false)
    {
        return place(new CGUIEdit(MaxLength, ReadOnly), Text);
    }
    // Anchor first, then extend; Length may be negative, giving a selection left of the anchor,
    // e.g. anchor 5 with length -2 covers 3 to 5.
    static void select(CGUIEdit* Edit, int Anchor, int Length)
    {
        Edit->setSelectionAnchor(Anchor);
        Edit->extendSelection(Anchor + Length);
    }
    static void keys(CGUIEdit* Edit, std::initializer_list<int> Keys)
    {
        for (int Key : Keys)
            Edit->keyPress(Key);
    }

    std::unique_ptr<CEventSink> Window;
};

using EditField = EditFixture;

// One key case: the starting text, caret and optional selection, the keys pressed, and the text,
// caret and raw selection fields expected afterwards.
struct TKeyCase
{
    const char* Name;
    int MaxLength;
    const char* Text;
    int Cursor;
    int Anchor; // -1: no selection
    int Length;
    std::vector<int> Keys;
    const char* Result;
    int ResultCursor;
    int ResultAnchor; // -1: no selection afterwards
    int ResultLength;
};

TEST_F(EditField, KeysEditMoveAndSelect)
{
    // A cleared selection keeps a SelectionStart with length 0 instead of returning to -1: typing
    // 'x' over 1 to 4 of "abcdef" gives "axef", caret 2, start 1; a full field ignores the key and
    // keeps its selection; Ctrl alone types nothing but Ctrl with Alt types.
    const TKeyCase Cases[] = {
        {"type in the middle", 10, "abcdef", 3, -1, 0, {'x'}, "abcxdef", 4, -1, 0},
        {"full field ignores and keeps the selection", 6, "abcdef", 3, 1, 2, {'x'}, "abcdef", 3, 1, 2},
        {"typing replaces the selection", 10, "abcdef", 4, 1, 3, {'x'}, "axef", 2, 1, 0},
        {"shift and a letter types the letter", 10, "ab", 2, -1, 0, {SHIFT | 'Q'}, "abQ", 3, -1, 0},
        {"Latin-1 letter", 10, "ab", 2, -1, 0, {233}, "ab\xe9", 3, -1, 0},
        {"ctrl with a letter types nothing", 10, "ab", 2, -1, 0, {CTRL | 'q'}, "ab", 2, -1, 0},
        {"ctrl with alt (AltGr) types", 10, "ab", 2, -1, 0, {CTRL | ALT | 'q'}, "abq", 3, -1, 0},
        {"special keys and Enter type nothing", 10, "ab", 2, -1, 0, {KEY_F1, KEY_RETURN, 27}, "ab", 2, -1, 0},
        {"left, right and their ends",
         10,
         "abc",
         1,
         -1,
         0,
         {KEY_LEFT, KEY_LEFT, KEY_END, KEY_RIGHT},
         "abc",
         3,
         -1,
         0},
        {"home clears the selection at 0", 10, "abc", 0, 0, 3, {KEY_HOME}, "abc", 0, 0, 0},
        {"plain move clears the selection", 10, "abcdef", 5, 5, -2, {KEY_RIGHT}, "abcdef", 6, 5, 0},
        {"backspace", 10, "abcdef", 3, -1, 0, {KEY_BACKSPACE}, "abdef", 2, -1, 0},
        {"backspace at the start", 10, "abcdef", 0, -1, 0, {KEY_BACKSPACE}, "abcdef", 0, -1, 0},
        {"backspace deletes the selection", 10, "abcdef", 5, 2, 3, {KEY_BACKSPACE}, "abf", 2, 2, 0},
        {"backspace with a selection at the start", 10, "abcdef", 0, 2, -2, {KEY_BACKSPACE}, "cdef", 0, 2, 0},
        {"delete", 10, "abcdef", 3, -1, 0, {KEY_DELETE}, "abcef", 3, -1, 0},
        {"delete at the end", 10, "abc", 3, -1, 0, {KEY_DELETE}, "abc", 3, -1, 0},
        {"delete takes the selection", 10, "abcdef", 1, 1, 2, {KEY_DELETE}, "adef", 1, 1, 0},
        {"ctrl+delete deletes only a selection",
         10,
         "abcdef",
         1,
         1,
         2,
         {CTRL | KEY_DELETE, CTRL | KEY_DELETE},
         "adef",
         1,
         1,
         0},
        {"select all", 10, "abcdef", 2, -1, 0, {CTRL | 'a'}, "abcdef", 6, 0, 6},
    };
    // Each case gets a fresh edit, removed at the end, so no case sees another's text or
    // selection.
    for (const TKeyCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        CGUIEdit* Edit = edit(Case.MaxLength, Case.Text);
        Edit->setCursor(Case.Cursor);
        if (Case.Anchor >= 0)
            select(Edit, Case.Anchor, Case.Length);
        for (int Key : Case.Keys)
            Edit->keyPress(Key);
        EXPECT_STREQ(Edit->getText(), Case.Result);
        EXPECT_EQ(Edit->getCursor(), Case.ResultCursor);
        // The raw fields are read directly because the expected starts after a cleared selection
        // are not -1.
        EXPECT_EQ(Edit->SelectionStart, Case.ResultAnchor);
        EXPECT_EQ(Edit->SelectionLength, Case.ResultLength);
        Window->deleteChild(Edit);
    }
}

TEST_F(EditField, ShiftWithCaretKeysSelectsWhenTheMaskAsks)
{
    CGUIEdit* Edit = edit(20, "abcdefgh");
    Edit->setCursor(5);
    keys(Edit, {SHIFT | KEY_LEFT, SHIFT | KEY_LEFT});
    EXPECT_FALSE(Edit->hasSelection()) << "no select mask set";

    // Shift with the caret keys selects only once SelectKeyMask includes shift; without it the
    // first two presses made no selection.
    Edit->SelectKeyMask = KEYFLAG_SHIFT;
    Edit->setCursor(5);
    keys(Edit, {SHIFT | KEY_LEFT, SHIFT | KEY_LEFT});
    EXPECT_EQ(Edit->SelectionStart, 5);
    // The length is signed: -2 means the selection runs two characters left of anchor 5, so its
    // low end and the caret are both 3.
    EXPECT_EQ(Edit->SelectionLength, -2);
    EXPECT_EQ(Edit->getSelectionLow(), 3);
    EXPECT_EQ(Edit->getCursor(), 3);
    // A plain Right clears the selection and moves the caret from 3 to 4.
    keys(Edit, {KEY_RIGHT});
    EXPECT_FALSE(Edit->hasSelection());
    EXPECT_EQ(Edit->getCursor(), 4);
    // Shift+End from caret 4 in the eight characters selects 4 to 8: low end 4, count 4.
    keys(Edit, {SHIFT | KEY_END});
    EXPECT_EQ(Edit->getSelectionLow(), 4);
    EXPECT_EQ(Edit->getSelectionCount(), 4);
}

TEST_F(EditField, PasteKeepsWhatFitsAndOnlyPlainCharacters)
{
    struct TCase
    {
        const char* Name;
        int MaxLength;
        const char* Text;
        int Cursor;
        const char* Clipboard;
        const char* Result;
        int ResultCursor;
    } Cases[] = {
        {"the old tail gives way", 10, "abcdefgh", 2, "WXYZ", "abWXYZcdef", 6},
        {"nearly full", 6, "abcdef", 3, "XY", "abcXYd", 5},
        {"full", 6, "abcdef", 6, "XY", "abcdef", 6},
        {"longer than the field", 4, "", 0, "WXYZ12", "WXYZ", 4},
        {"line feeds become blanks, controls go", 20, "", 0,
         "a\tb\r\nc\x01"
         "d\x7f",
         "ab cd\x7f", 6},
    };
    // Pasted text keeps what fits in MaxLength, dropping the old tail first: "abcdefgh" with
    // maximum 10, caret 2 and "WXYZ" gives "abWXYZcdef" and caret 6; tab and the 0x01 byte vanish,
    // the CR LF pair becomes one blank and 0x7f stays.
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // The clipboard is filled before the edit exists, so Ctrl+V reads the case's text.
        SetClipboardText(Case.Clipboard);
        CGUIEdit* Edit = edit(Case.MaxLength, Case.Text);
        Edit->setCursor(Case.Cursor);
        Edit->keyPress(CTRL | 'v');
        EXPECT_STREQ(Edit->getText(), Case.Result);
        EXPECT_EQ(Edit->getCursor(), Case.ResultCursor);
        Window->deleteChild(Edit);
    }
}

TEST_F(EditField, CommandsCopyCutPasteAndDeleteSelections)
{
    CGUIEdit* Edit = edit(20, "hello world");
    select(Edit, 6, 5);
    Edit->keyPress(CTRL | 'c');
    EXPECT_EQ(ClipboardContent(), "world");
    select(Edit, 0, 6);
    // Shift+Delete cuts: the selected "hello " goes to the clipboard and the caret moves to the
    // selection's start, 0.
    Edit->keyPress(SHIFT | KEY_DELETE);
    EXPECT_EQ(ClipboardContent(), "hello ");
    EXPECT_STREQ(Edit->getText(), "world");
    EXPECT_EQ(Edit->getCursor(), 0);
    // Paste replaces a selection.
    select(Edit, 1, 3);
    // Shift+Insert pastes "hello " over "orl" at 1 to 4 of "world", giving "w" + "hello " + "d"
    // with the caret at 1 + 6 = 7.
    Edit->keyPress(SHIFT | KEY_INSERT);
    EXPECT_STREQ(Edit->getText(), "whello d");
    EXPECT_EQ(Edit->getCursor(), 7);
    // The menu's commands without a selection change nothing.
    Edit->handleEvent(EDIT_EVENT_CUT);
    Edit->handleEvent(EDIT_EVENT_DELETE);
    EXPECT_STREQ(Edit->getText(), "whello d");
    ExpectFailure([&] { Edit->handleEvent(21); }, "unknown event");
}

TEST_F(EditField, ReadOnlyFieldCopiesAndSelectsOnly)
{
    CGUIEdit* Edit = edit(20, "fixed", true);
    SetClipboardText("pasted");
    // A read-only field still selects and copies; the editing keys and the paste event leave its
    // text alone.
    keys(Edit, {CTRL | 'a', CTRL | 'c'});
    EXPECT_EQ(ClipboardContent(), "fixed");
    EXPECT_EQ(Edit->getSelectionCount(), 5);
    keys(Edit, {CTRL | 'v', CTRL | 'x', KEY_DELETE, KEY_BACKSPACE, 'z', CTRL | KEY_DELETE});
    EXPECT_STREQ(Edit->getText(), "fixed");
    Edit->handleEvent(EDIT_EVENT_PASTE);
    EXPECT_STREQ(Edit->getText(), "fixed");
}

TEST_F(EditField, PasswordNeverLeavesTheField)
{
    CGUIPasswordEdit* Password = place(new CGUIPasswordEdit(20), "secret");
    SetClipboardText("clip");
    // Select-all, copy, cut and Ctrl+Insert are all refused: no selection appears and the
    // clipboard keeps "clip".
    keys(Password, {CTRL | 'a', CTRL | 'c', CTRL | 'x', CTRL | KEY_INSERT});
    EXPECT_FALSE(Password->hasSelection());
    EXPECT_EQ(ClipboardContent(), "clip");
    EXPECT_STREQ(Password->getText(), "secret");

    // A double click still selects the hidden word, but nothing copies or cuts it.
    Window->leftDoubleClick(10 + Before(2), 15, 0);
    ASSERT_EQ(Password->getSelectionCount(), 6);
    // Every command here, select-all and event 21 included, is handled without failing, unlike the
    // plain edit where 21 fails.
    for (int Event : {EDIT_EVENT_COPY, EDIT_EVENT_CUT, EDIT_EVENT_DELETE, EDIT_EVENT_SELECT_ALL, 21})
        Password->handleEvent(Event);
    keys(Password, {CTRL | 'c', SHIFT | KEY_DELETE});
    EXPECT_EQ(ClipboardContent(), "clip");
    EXPECT_STREQ(Password->getText(), "secret");

    // Backspace with that selection deletes the character before the caret.
    keys(Password, {KEY_BACKSPACE});
    // Backspace ignores the selection and removes the character before caret 6.
    EXPECT_STREQ(Password->getText(), "secre");
    EXPECT_EQ(Password->getCursor(), 5);
    // Paste is the one command it carries out.
    keys(Password, {CTRL | 'v'});
    // The paste goes in at caret 5, after "secre".
    EXPECT_STREQ(Password->getText(), "secreclip");
    // No context menu for it either.
    Window->rightClick(15, 15, 0);
    // A right click on the password queues no edit-menu message.
    EXPECT_TRUE(MessageQueue.isEmpty());
}

TEST_F(EditField, PasswordBackspaceWithSelectionAtTheStartKeepsTheCaret)
{
    CGUIPasswordEdit* Password = place(new CGUIPasswordEdit(20), "pass word");
    Window->leftDoubleClick(10 + Before(1), 15, 0);
    Password->setCursor(0);
    ASSERT_TRUE(Password->hasSelection());
    // At caret 0 Backspace deletes nothing, and the following 'x' is inserted at 0 without
    // replacing the selected word.
    Password->keyPress(KEY_BACKSPACE);
    EXPECT_EQ(Password->getCursor(), 0);
    EXPECT_STREQ(Password->getText(), "pass word");
    Password->keyPress('x');
    EXPECT_STREQ(Password->getText(), "xpass word");
}

TEST_F(EditField, MouseSelectsByDragAndWordsByDoubleClick)
{
    CGUIEdit* Edit = edit(30, "hello big world");
    // The press at character 2 activates the edit and captures the mouse; dragging to character 5
    // selects from anchor 2 with length 3.
    Window->leftButtonDown(10 + Before(2), 15, 0);
    EXPECT_TRUE(Edit->isActive());
    EXPECT_EQ(Window->getCapture(), Edit);
    Window->mouseMove(10 + Before(5), 15);
    EXPECT_EQ(Edit->SelectionStart, 2);
    EXPECT_EQ(Edit->SelectionLength, 3);
    EXPECT_EQ(Edit->getCursor(), 5);
    // Dragged beyond the field: to the end of the text.
    Window->mouseMove(390, 15);
    EXPECT_EQ(Edit->getCursor(), 15);
    Window->leftButtonUp(390, 15, 0);
    EXPECT_EQ(Window->getCapture(), nullptr);
    // After the release, mouse moves no longer move the caret.
    Window->mouseMove(10 + Before(1), 15);
    EXPECT_EQ(Edit->getCursor(), 15);

    // A double click inside "big" selects the word from 6 to 9 and leaves the caret at its end.
    Window->leftDoubleClick(10 + Before(7), 15, 0);
    EXPECT_EQ(Edit->getSelectionLow(), 6);
    EXPECT_EQ(Edit->getSelectionCount(), 3);
    EXPECT_EQ(Edit->getCursor(), 9);
}

TEST_F(EditField, CancelledCaptureEndsTheDrag)
{
    CGUIEdit* Edit = edit(30, "hello big world");
    Window->leftButtonDown(10 + Before(2), 15, 0);
    Window->cancelCapture();
    // Once the capture is cancelled, a later move neither moves the caret nor selects.
    Window->mouseMove(10 + Before(6), 15);
    EXPECT_EQ(Edit->getCursor(), 2);
    EXPECT_FALSE(Edit->hasSelection());
}

TEST_F(EditField, InactiveFieldIgnoresMouseAndKeysButTab)
{
    CGUIFocusGroup Group;
    CGUIEdit* First = edit(10, "abc");
    CGUIEdit* Second = edit(10, "");
    First->setFocusGroup(&Group);
    Second->setFocusGroup(&Group);
    Group.setActive(First);
    // An inactive field ignores typing and Backspace but still passes Tab on to the group; a click
    // on it neither activates nor captures.
    First->setInactive(true);
    First->keyPress('x');
    First->keyPress(KEY_BACKSPACE);
    EXPECT_STREQ(First->getText(), "abc");
    First->keyPress(KEY_TAB);
    EXPECT_EQ(Group.getActive(), Second);
    Window->leftButtonDown(15, 15, 0);
    EXPECT_EQ(Group.getActive(), Second);
    EXPECT_EQ(Window->getCapture(), nullptr);
}

TEST_F(EditField, RightClickAsksForTheEditMenuOutsideDialogs)
{
    CGUIEdit* Edit = edit(10, "abc");
    Window->rightClick(15, 15, 0);
    ASSERT_FALSE(MessageQueue.isEmpty());
    TQueuedMessage* Message = MessageQueue.getMessage();
    EXPECT_EQ(Message->Type, MESSAGE_EDIT_MENU);
    // The message's Data1 holds the edit's address; the test deletes the message it took from the
    // queue.
    EXPECT_EQ(Message->Data1, reinterpret_cast<intptr_t>(Edit));
    delete Message;
    // Inside a dialog or a context menu a right click queues nothing.
    for (int State : {ACTIONSTATE_DIALOG, ACTIONSTATE_CONTEXT_MENU})
    {
        ActionState = State;
        Window->rightClick(15, 15, 0);
        EXPECT_TRUE(MessageQueue.isEmpty());
    }
}

TEST_F(EditField, TabMovesThroughTheFocusGroup)
{
    CGUIFocusGroup Group;
    CGUIEdit* Edits[3];
    for (CGUIEdit*& Edit : Edits)
    {
        Edit = edit(10, "abc");
        Edit->setFocusGroup(&Group);
    }
    // Without an active member both directions start at the first.
    Edits[1]->keyPress(KEY_TAB);
    EXPECT_EQ(Group.getActive(), Edits[0]);
    Group.setActive(nullptr);
    Edits[1]->keyPress(SHIFT | KEY_TAB);
    EXPECT_EQ(Group.getActive(), Edits[0]);

    // Tab deactivates the member it leaves and clears its selection; Tab on the last wraps to the
    // first, Shift+Tab on the first to the last.
    Edits[0]->keyPress(CTRL | 'a');
    Edits[0]->keyPress(KEY_TAB);
    EXPECT_EQ(Group.getActive(), Edits[1]);
    EXPECT_FALSE(Edits[0]->isActive());
    EXPECT_FALSE(Edits[0]->hasSelection());
    EXPECT_TRUE(Edits[1]->isActive());
    Edits[1]->keyPress(KEY_TAB);
    Edits[2]->keyPress(KEY_TAB);
    EXPECT_EQ(Group.getActive(), Edits[0]);
    Edits[0]->keyPress(SHIFT | KEY_TAB);
    EXPECT_EQ(Group.getActive(), Edits[2]);
    EXPECT_STREQ(Edits[2]->getText(), "abc") << "Tab types nothing";

    // A click activates through the group.
    Edits[1]->setOffset(10, 100);
    Window->leftButtonDown(15, 105, 0);
    EXPECT_EQ(Group.getActive(), Edits[1]);
    EXPECT_FALSE(Edits[2]->isActive());

    // Adding a member twice or adding null fails.
    ExpectFailure([&] { Group.addMember(Edits[1]); }, "MemberList(i) != Member");
    ExpectFailure([&] { Group.addMember(nullptr); }, "Member!=NULL");
}

TEST_F(EditField, TextChangesKeepTheCaretInside)
{
    CGUIEdit* Edit = edit(5, "abcdefgh");
    // setText cuts the text to MaxLength 5 and puts the caret at its end.
    EXPECT_STREQ(Edit->getText(), "abcde");
    EXPECT_EQ(Edit->getCursor(), 5);
    // A start past the end or a length of 0 deletes nothing; a length past the end is clipped, so
    // deleteText(3, 10) leaves "abc" and caret 3.
    Edit->deleteText(9, 2);
    Edit->deleteText(1, 0);
    EXPECT_STREQ(Edit->getText(), "abcde");
    Edit->deleteText(3, 10);
    EXPECT_STREQ(Edit->getText(), "abc");
    EXPECT_EQ(Edit->getCursor(), 3);
    Edit->clearText();
    EXPECT_EQ(Edit->getCursor(), 0);
    // After clearText, position 1 lies past the empty text, so both inserts fail.
    ExpectFailure([&] { Edit->insertChar(1, 'x'); }, "Position<=(int)strlen(Text)");
    ExpectFailure([&] { Edit->insertText(1, "x", 1); }, "Position <= (int)strlen(Text)");
    ExpectFailure([&] { Edit->setText(nullptr); }, "_Text!=NULL");
    ExpectFailure([] { CGUIEdit(-1, false); }, "_MaxLength>=0");
}

// A line cleared from the field (a refused chat line holding a password, say)
// leaves none of its characters in the field's memory.
TEST_F(EditField, ClearingWipesTheWholeBuffer)
{
    CGUIEdit* Edit = edit(20, "my secret password");
    Edit->clearText();
    const char* Buffer = Edit->getText();
    // The loop includes index MaxLength, so the byte after the last character is checked too.
    for (int i = 0; i <= Edit->getMaxLength(); ++i)
        EXPECT_EQ(Buffer[i], 0) << "byte " << i;
}

// ---- Drawing ----

TEST_F(EditField, ScrollsOneCharacterAtATimeToShowTheCaret)
{
    // Room for four characters of the test font.
    CGUIEdit* Edit = place(new CGUIEdit(20, false), "abcdefghij");
    // Room for four characters: with the caret after ten, ScrollStart 6 shows characters 6 to 9;
    // Left keeps caret 9 in view without scrolling, and Home scrolls back to 0.
    Edit->setSize(2 * SkinProperties.Edit.Margin + TextWidth(4, 4) + 3, 20);
    Edit->draw(SCREEN_SURFACE, 10, 10);
    EXPECT_EQ(Edit->ScrollStart, 6);
    Edit->keyPress(KEY_LEFT);
    Edit->draw(SCREEN_SURFACE, 10, 10);
    EXPECT_EQ(Edit->ScrollStart, 6);
    Edit->keyPress(KEY_HOME);
    Edit->draw(SCREEN_SURFACE, 10, 10);
    EXPECT_EQ(Edit->ScrollStart, 0);
    // A click now lands on the visible characters.
    Edit->keyPress(KEY_END);
    Edit->draw(SCREEN_SURFACE, 10, 10);
    // After End scrolls back, positionAt counts from ScrollStart, so a click before visible
    // character 1 gives 6 + 1 = 7.
    EXPECT_EQ(Edit->positionAt(Before(1), 5), 7);
}

TEST_F(EditField, DrawsSelectionTextAndBlinkingCaret)
{
    const int M = SkinProperties.Edit.Margin;
    const TRGBColor& Sel = SkinProperties.Edit.SelectionColor;
    const TRGBColor& Caret = SkinProperties.Edit.CursorColor;
    const TRGBColor& Back = SkinProperties.Edit.BackgroundColor;
    CGUIEdit* Edit = edit(20, "abcd");
    Edit->setActive(true);
    Edit->setCursor(2);
    select(Edit, 1, 2);
    // TickCounter drives the caret blink: at 0 the caret column is drawn, at 5 the selection
    // colour shows in its place.
    TickCounter = 0;
    Edit->draw(SCREEN_SURFACE, 10, 10);
    int y = 10 + M + 1;
    // The gaps between the glyphs show what lies under the text.
    EXPECT_EQ(pixel(10 + M + TextWidth(4, 1), y), (TPixel{Sel.Red, Sel.Green, Sel.Blue}));
    EXPECT_EQ(pixel(10 + M + TextWidth(4, 3), y), (TPixel{Back.Red, Back.Green, Back.Blue}));
    const int InGlyph = 10 + M + TextWidth(4, 3) + 2;
    EXPECT_NE(pixel(InGlyph, y), (TPixel{Back.Red, Back.Green, Back.Blue})) << "glyph drawn";
    EXPECT_EQ(pixel(10 + M + TextWidth(4, 2), y), (TPixel{Caret.Red, Caret.Green, Caret.Blue}));
    TickCounter = 5;
    Edit->draw(SCREEN_SURFACE, 10, 10);
    EXPECT_EQ(pixel(10 + M + TextWidth(4, 2), y), (TPixel{Sel.Red, Sel.Green, Sel.Blue}));

    // Once inactive, the field is drawn in its inactive background colour with no text over it.
    Edit->setInactive(true);
    Edit->draw(SCREEN_SURFACE, 10, 10);
    const TRGBColor& Off = SkinProperties.Edit.InactiveBackgroundColor;
    EXPECT_EQ(pixel(InGlyph, y), (TPixel{Off.Red, Off.Green, Off.Blue})) << "no text";
}

TEST_F(EditField, PasswordDrawsMaskAndKeepsItsText)
{
    CGUIPasswordEdit* Password = place(new CGUIPasswordEdit(20), "hunter2");
    // Drawing the mask leaves the stored text and the caret at 7 unchanged.
    Password->draw(SCREEN_SURFACE, 10, 10);
    EXPECT_STREQ(Password->getText(), "hunter2");
    EXPECT_EQ(Password->getCursor(), 7);
}
} // namespace
