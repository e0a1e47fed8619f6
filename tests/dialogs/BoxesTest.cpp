// The message, question and wait boxes, the info box and the export result:
// their wiring through the queue, their keys, the death texts and the wait
// boxes' closing rules.
#include "tests/dialogs/DialogHarness.h"

#include "dialogs/Boxes.h"
#include "dialogs/DialogFactory.h"
#include "dialogs/ExportResult.h"
#include "foundation/MessageQueue.h"
#include "foundation/Paths.h"
#include "gui/Buttons.h"
#include "gui/EditField.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "gui/Links.h"
#include "gui/ModalDialog.h"
#include "gui/ObjectTimer.h"
#include "gui/ScrollBars.h"
#include "gui/TextRectangles.h"
#include "net/Communication.h"
#include "render/Graphics.h"
#include "screen/GuiEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using DialogTest::CDialogHarness;
using DialogTest::TWiringRow;

namespace
{
// Builds a row opener that posts a message of Type with Data1 and pumps the queue, so the box
// opens through ExecuteMessage just as a queued message would open it in the program.
auto Post(int Type, intptr_t Data1 = 0)
{
    return [Type, Data1](CDialogHarness& H) { H.postAndPump(Type, Data1); };
}

// Builds a row opener for boxes that no message opens: it calls the factory and passes the result
// to open, which centres it and puts the action state into dialog mode.
auto OpenFactory(CGUIModalDialog* (*Factory)())
{
    return [Factory](CDialogHarness& H) { H.open(Factory()); };
}

// The character-list wait box with the character list queued behind it.
void OpenCharacterListWait(CDialogHarness& H)
{
    // The pump stops at the open wait box, so the character-list message posted next stays in the
    // queue behind it; the "other keys wait" row expects it still queued, and the other rows
    // expect the queue to be empty.
    H.postAndPump(MESSAGE_WAIT_FOR_CHARACTERLIST, 20);
    H.post(MESSAGE_SELECT_CHARACTER, 300);
}

// The box of an exit whose saves failed.
void OpenExitSaves(CDialogHarness& H)
{
    // open closes any box already showing before it opens this one.
    H.open(DialogFactory::createExitSaveDialog("Could not save file 'Nemra.cfg'!"));
}

using DialogTest::NONE;
using DialogTest::OPEN;

// The TWiringRows constructor adds these rows to the shared list during static initialisation, and
// DialogWiring.EveryRegisteredRow runs them. Each row gives a name, an opener, an input, the
// expected target, the expected action state afterwards, and the expected main-window events. An
// input of Ok, Cancel or Third clicks that frame button; Enter and Escape press 13 and 27; a
// single character is pressed as a key. An empty target skips that check. GUI_EVENT_EXIT,
// GUI_EVENT_EXIT_UNSAVED and GUI_EVENT_ABORT are not among the events on which the harness's main
// window closes the box, so those rows expect OPEN.
const DialogTest::TWiringRows BoxRows(
    "boxes",
    {
        {"account warning: Ok", Post(MESSAGE_ACCOUNT_DATA_WARNING), "Ok", "frame 1", NONE},
        {"account warning: Enter", Post(MESSAGE_ACCOUNT_DATA_WARNING), "Enter", "frame 1", NONE},
        {"account warning: Escape", Post(MESSAGE_ACCOUNT_DATA_WARNING), "Escape", "frame 2", NONE},
        {"connecting: Abort", Post(MESSAGE_WAIT_CHARACTERLIST), "Ok", "main 29", OPEN, {GUI_EVENT_ABORT}},
        {"connecting: Escape", Post(MESSAGE_WAIT_GAMEWORLD), "Escape", "main 29", OPEN, {GUI_EVENT_ABORT}},
        {"character list wait: Abort empties the queue", OpenCharacterListWait, "Ok", "body 29", NONE},
        {"character list wait: Escape empties the queue", OpenCharacterListWait, "Escape", "body 29", NONE},
        {"character list wait: Enter waits", OpenCharacterListWait, "Enter", "body 29", NONE},
        {"character list wait: other keys wait", OpenCharacterListWait, "x", "", OPEN, {}, {MESSAGE_SELECT_CHARACTER}},
        {"leave: Yes", Post(MESSAGE_CONFIRM_LEAVE), "Ok", "main 506", NONE, {GUI_EVENT_LOGOUT}},
        {"leave: No", Post(MESSAGE_CONFIRM_LEAVE), "Cancel", "main 2", NONE, {GUI_EVENT_CANCEL}},
        {"leave: Enter", Post(MESSAGE_CONFIRM_LEAVE), "Enter", "main 506", NONE, {GUI_EVENT_LOGOUT}},
        {"leave: Escape", Post(MESSAGE_CONFIRM_LEAVE), "Escape", "main 2", NONE, {GUI_EVENT_CANCEL}},
        {"leave: y", Post(MESSAGE_CONFIRM_LEAVE), "y", "", NONE, {GUI_EVENT_LOGOUT}},
        {"leave: Y", Post(MESSAGE_CONFIRM_LEAVE), "Y", "", NONE, {GUI_EVENT_LOGOUT}},
        {"leave: n", Post(MESSAGE_CONFIRM_LEAVE), "n", "", NONE, {GUI_EVENT_CANCEL}},
        {"leave: N", Post(MESSAGE_CONFIRM_LEAVE), "N", "", NONE, {GUI_EVENT_CANCEL}},
        {"leave: x does nothing", Post(MESSAGE_CONFIRM_LEAVE), "x", "", OPEN},
        {"link copy: Yes", Post(MESSAGE_CONFIRM_LINK_COPY), "Ok", "main 33", NONE, {GUI_EVENT_COPY_LINK}},
        {"export: Yes", Post(MESSAGE_CONFIRM_EXPORT), "Ok", "main 409", NONE, {GUI_EVENT_EXPORT}},
        {"export: No", Post(MESSAGE_CONFIRM_EXPORT), "Cancel", "main 2", NONE, {GUI_EVENT_CANCEL}},
        {"death: Ok", Post(MESSAGE_DEATH, 70), "Ok", "main 510", NONE, {GUI_EVENT_ENTER_WORLD}},
        {"death: Cancel", Post(MESSAGE_DEATH, 70), "Cancel", "main 506", NONE, {GUI_EVENT_LOGOUT}},
        {"death: Enter", Post(MESSAGE_DEATH, 100), "Enter", "main 510", NONE, {GUI_EVENT_ENTER_WORLD}},
        {"death: Escape", Post(MESSAGE_DEATH, 100), "Escape", "main 506", NONE, {GUI_EVENT_LOGOUT}},
        {"not responding: Abort", OpenFactory(DialogFactory::createNotRespondingDialog), "Cancel", "main 29", OPEN,
         {GUI_EVENT_ABORT}},
        {"not responding: Escape", OpenFactory(DialogFactory::createNotRespondingDialog), "Escape", "main 29",
         OPEN, {GUI_EVENT_ABORT}},
        {"not responding: Enter does nothing", OpenFactory(DialogFactory::createNotRespondingDialog), "Enter",
         "body key", OPEN},
        {"not responding: y does nothing", OpenFactory(DialogFactory::createNotRespondingDialog), "y", "", OPEN},
        {"not responding: n aborts", OpenFactory(DialogFactory::createNotRespondingDialog), "n", "", OPEN,
         {GUI_EVENT_ABORT}},
        {"exit: Logout", Post(MESSAGE_EXIT_DIALOG), "Ok", "main 506", NONE, {GUI_EVENT_LOGOUT}},
        {"exit: Cancel", Post(MESSAGE_EXIT_DIALOG), "Cancel", "main 2", NONE, {GUI_EVENT_CANCEL}},
        {"exit: Exit", Post(MESSAGE_EXIT_DIALOG), "Third", "main 7", OPEN, {GUI_EVENT_EXIT}},
        {"exit: Enter", Post(MESSAGE_EXIT_DIALOG), "Enter", "main 506", NONE, {GUI_EVENT_LOGOUT}},
        {"exit: Escape", Post(MESSAGE_EXIT_DIALOG), "Escape", "main 2", NONE, {GUI_EVENT_CANCEL}},
        {"exit: L logs out and closes", Post(MESSAGE_EXIT_DIALOG), "L", "", NONE, {GUI_EVENT_LOGOUT}},
        {"exit: E ends the program only", Post(MESSAGE_EXIT_DIALOG), "E", "", OPEN, {GUI_EVENT_EXIT}},
        {"exit: C closes", Post(MESSAGE_EXIT_DIALOG), "C", "", NONE},
        {"exit saves: Retry", OpenExitSaves, "Ok", "main 7", OPEN, {GUI_EVENT_EXIT}},
        {"exit saves: Exit", OpenExitSaves, "Cancel", "main 513", OPEN, {GUI_EVENT_EXIT_UNSAVED}},
        {"exit saves: Enter retries", OpenExitSaves, "Enter", "main 7", OPEN, {GUI_EVENT_EXIT}},
        {"exit saves: Escape exits", OpenExitSaves, "Escape", "main 513", OPEN, {GUI_EVENT_EXIT_UNSAVED}},
        {"info: Ok", Post(MESSAGE_INFO), "Ok", "frame 1", NONE},
        {"info: Escape", Post(MESSAGE_INFO), "Escape", "frame 2", NONE},
        {"export result: Ok", Post(MESSAGE_EXPORT_SUCCESSFUL), "Ok", "frame 1", NONE},
        {"export result: Enter", Post(MESSAGE_EXPORT_SUCCESSFUL), "Enter", "frame 1", NONE},
        {"export result: Escape", Post(MESSAGE_EXPORT_SUCCESSFUL), "Escape", "frame 2", NONE},
    });

// Adds nothing to the harness, so every test gets a fresh SetUp and TearDown.
class Boxes : public CDialogHarness
{
};

// If the body is not a text rectangle, a placeholder string is returned instead, so the comparison
// fails with something readable rather than dereferencing null.
std::string BodyText(CDialogHarness& H)
{
    auto* Text = H.body<CGUITextRectangle>();
    return Text != nullptr ? Text->getFullText() : "no text body";
}

// The first link anywhere inside Root.
CGUILink* FindLink(CGUIComponent* Root)
{
    // The search is depth-first in pre-order: Root itself is checked first, then each child
    // subtree in getFirstChild/getNext order.
    if (auto* Link = dynamic_cast<CGUILink*>(Root))
        return Link;
    for (CGUIComponent* Child = Root->getFirstChild(); Child != nullptr; Child = Child->getNext())
        if (CGUILink* Link = FindLink(Child))
            return Link;
    return nullptr;
}

// The captions are sorted by x offset, so the row reads left to right as the player sees it, not
// in Ok/Cancel/Third/Fourth order. For example, the exit box's Exit button is its Third button and
// Logout is its Ok button, yet the row is {"Exit", "Logout", "Cancel"}.
std::vector<std::string> ButtonRow(CGUIModalDialog* Frame)
{
    std::vector<std::pair<int, std::string>> Buttons;
    for (CGUITextButton* B :
         {Frame->getOkButton(), Frame->getCancelButton(), Frame->getThirdButton(), Frame->getFourthButton()})
        if (B != nullptr)
            Buttons.emplace_back(B->getOffsetX(), B->getCaption());
    std::sort(Buttons.begin(), Buttons.end());
    std::vector<std::string> Row;
    for (const auto& B : Buttons)
        Row.push_back(B.second);
    return Row;
}
} // namespace

// A penalty of 100 or more adds no reduction sentence. Below 100, the box reports a reduction of
// 100 minus the penalty: 99 gives 1%, 70 gives 30%, and 0 gives 100%.
TEST_F(Boxes, DeathTextTellsTheReduction)
{
    const std::string Start = "Alas! Brave adventurer, you have met a sad fate.\nBut do not despair, for the gods will "
                              "bring you back\ninto the world in exchange for a small sacrifice.\n\n";
    const std::string End = "Simply click on 'Ok' to resume your journeys in Nemra!";
    auto Reduced = [&](int By)
    {
        return Start + "This death penalty has been reduced by " + std::to_string(By) +
               "%\nbecause it was an unfair fight.\n\n" + End;
    };
    struct
    {
        int Penalty;
        std::string Text;
    } Cases[] = {{100, Start + End}, {150, Start + End}, {99, Reduced(1)}, {70, Reduced(30)}, {0, Reduced(100)}};
    for (const auto& C : Cases)
    {
        SCOPED_TRACE(C.Penalty);
        postAndPump(MESSAGE_DEATH, C.Penalty);
        ASSERT_NE(dialog(), nullptr);
        EXPECT_STREQ(dialog()->getCaption(), "You are dead");
        EXPECT_EQ(BodyText(*this), C.Text);
        // With the action state set to none, pump closes the box, so the next posted death message
        // opens a new one.
        SetActionState(ACTIONSTATE_NONE);
        pump();
    }
}

// Each box is checked for its caption, its buttons in screen order and the start of its body text.
// The Info box and the export result have no text check.
TEST_F(Boxes, CaptionsTextsAndButtonRows)
{
    struct
    {
        int Message;
        const char* Caption;
        std::vector<std::string> Row;
        const char* TextStart;
    } Cases[] = {
        {MESSAGE_WAIT_CHARACTERLIST, "Connecting", {"Abort"}, "Your character list is being loaded. Please wait."},
        {MESSAGE_WAIT_GAMEWORLD, "Connecting", {"Abort"}, "Connecting to the game world. Please wait."},
        {MESSAGE_WAIT_FOR_CHARACTERLIST, "Please wait", {"Abort"}, "Please wait for your character list."},
        {MESSAGE_CONFIRM_LEAVE, "Warning", {"Yes", "No"}, "Are you sure you want to leave Nemra?"},
        {MESSAGE_CONFIRM_LINK_COPY, "Link Copy Warning", {"Yes", "No"}, "Warning!\nYou are about to copy a link."},
        {MESSAGE_CONFIRM_EXPORT, "Export Data", {"Yes", "No"}, "Use this option to export your VIP list"},
        {MESSAGE_EXIT_DIALOG, "Warning", {"Exit", "Logout", "Cancel"}, "If you shut down the program"},
        {MESSAGE_DEATH, "You are dead", {"Ok", "Cancel"}, "Alas!"},
        {MESSAGE_INFO, "Info", {"Ok"}, nullptr},
        {MESSAGE_EXPORT_SUCCESSFUL, "Export successful", {"Ok"}, nullptr},
    };
    for (const auto& C : Cases)
    {
        SCOPED_TRACE(C.Caption);
        // Only the character-list wait box is given a time-out (20); the other messages carry 0.
        postAndPump(C.Message, C.Message == MESSAGE_WAIT_FOR_CHARACTERLIST ? 20 : 0);
        ASSERT_NE(dialog(), nullptr);
        EXPECT_STREQ(dialog()->getCaption(), C.Caption);
        EXPECT_EQ(ButtonRow(dialog()), C.Row);
        if (C.TextStart != nullptr)
        {
            // rfind with position 0 is a starts-with check: it returns 0 only when the body text
            // begins with TextStart.
            EXPECT_EQ(BodyText(*this).rfind(C.TextStart, 0), 0u) << BodyText(*this);
        }
        SetActionState(ACTIONSTATE_NONE);
        pump();
    }
    // The not-responding box and the failed-save exit box open from factories rather than from
    // messages, so they are checked after the loop.
    open(DialogFactory::createNotRespondingDialog());
    EXPECT_EQ(ButtonRow(dialog()), std::vector<std::string>{"Abort"});
    EXPECT_EQ(BodyText(*this), "Game Server not responding. Please wait.");
    SetActionState(ACTIONSTATE_NONE);
    pump();
    OpenExitSaves(*this);
    EXPECT_STREQ(dialog()->getCaption(), "Saving failed");
    EXPECT_EQ(ButtonRow(dialog()), (std::vector<std::string>{"Retry", "Exit"}));
}

// Drawing the connecting box while another message waits in the queue ends its dialog state
// without sending any main event, such as an abort; the next pump then opens the waiting Info box.
TEST_F(Boxes, ConnectingBoxGivesWayToAnyQueuedMessage)
{
    postAndPump(MESSAGE_WAIT_GAMEWORLD);
    drawDialog();
    EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
    post(MESSAGE_INFO);
    drawDialog();
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    EXPECT_TRUE(takeMainEvents().empty());
    pump();
    EXPECT_STREQ(dialog()->getCaption(), "Info");
}

// Data1 of 20 becomes a timer that runs out after 20 ticks of 100. Nineteen ticks leave the box
// open and the twentieth closes it. The queued character-list message is left untouched for the
// loop to run.
TEST_F(Boxes, CharacterListBoxWaitsForItsTimer)
{
    postAndPump(MESSAGE_WAIT_FOR_CHARACTERLIST, 20);
    post(MESSAGE_SELECT_CHARACTER, 300);
    auto* Box = body<CWaitDialog>();
    ASSERT_NE(Box, nullptr);
    ASSERT_NE(Box->getTimer(), nullptr);
    drawDialog();
    for (int Tick = 0; Tick < 19; ++Tick)
        Box->getTimer()->tick(100);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
    Box->getTimer()->tick(100);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    EXPECT_EQ(queuedTypes(), std::vector<int>{MESSAGE_SELECT_CHARACTER});

    // A second timer replaces the first.
    takeQueued();
    postAndPump(MESSAGE_WAIT_FOR_CHARACTERLIST, 20);
    Box = body<CWaitDialog>();
    // setTimer takes the same units as the message: 50 leaves 5000 remaining, replacing the timer
    // the message created.
    Box->setTimer(50, Box, DIALOG_EVENT_TIMER);
    EXPECT_EQ(Box->getTimer()->getRemaining(), 5000);
    // Without a time-out the box has no timer.
    SetActionState(ACTIONSTATE_NONE);
    postAndPump(MESSAGE_WAIT_FOR_CHARACTERLIST, 0);
    EXPECT_EQ(body<CWaitDialog>()->getTimer(), nullptr);
}

TEST_F(Boxes, MessageBoxesShowTheirTextWhole)
{
    open(DialogFactory::createMessageDialog("Server Message", "first line\nsecond line"));
    auto* Text = body<CGUIWrappingTextRectangle>();
    ASSERT_NE(Text, nullptr);
    EXPECT_EQ(Text->getLines(), (std::vector<std::string>{"first line", "second line"}));
    EXPECT_EQ(ButtonRow(dialog()), std::vector<std::string>{"Ok"});
    // An empty text from a server still opens a box of the least size.
    open(DialogFactory::createMessageDialog("Empty", ""));
    // The empty-text box still gets a width of 162.
    EXPECT_EQ(dialog()->getWidth(), 162);
    open(DialogFactory::createFormattedMessageDialog("Some {highlighted} words", "Formatted"));
    EXPECT_STREQ(dialog()->getCaption(), "Formatted");
    // A formatted message keeps its given caption, and its body is at most 400 wide.
    EXPECT_LE(dialog()->getDialog()->getWidth(), 400);
}

// A message too long for the window, as the box of world files that cannot
// be used with many of them: it fits the least window, keeps every line, and
// the player reaches the last one with the keys, the wheel and the bar.
TEST_F(Boxes, ALongMessageFitsTheWindowAndScrollsToItsEnd)
{
    // The text has 24 two-line entries after a heading, more than fits in any of the tested window
    // heights.
    std::string Text = "Some worlds could not be used:";
    for (int i = 1; i <= 24; ++i)
        Text += "\n\n/tmp/tmp.My31yVFq4D/config-worlds_ui/nemra/worlds/broken" + std::to_string(i) +
                ".world, line 3:\nthe key file '.../of-the-world/nosuch.key' does not exist";
    // The box must fit each of the three sizes: 550x450, 600x450 and 1200x950.
    for (const auto& [Width, Height] : {std::pair{550, 450}, std::pair{600, 450}, std::pair{1200, 950}})
    {
        SCOPED_TRACE(std::to_string(Width) + "x" + std::to_string(Height));
        // ViewWidth, ViewHeight and the main window's size are changed together, because pump
        // centres the box on the main window and the layout reads the view size.
        ViewWidth = Width;
        ViewHeight = Height;
        Main->setSize(Width, Height);
        // Data1 carries the caption and Data2 a message text made by NewMessageText; pump releases
        // both after executing the message.
        post(MESSAGE_MESSAGEBOX, reinterpret_cast<intptr_t>("World Files"),
             reinterpret_cast<intptr_t>(NewMessageText(Text.c_str())));
        pump();
        CGUIModalDialog* Frame = dialog();
        ASSERT_NE(Frame, nullptr);
        auto* Body = body<CGUIWrappingTextRectangle>();
        ASSERT_NE(Body, nullptr);
        EXPECT_GE(Frame->getOffsetX(), 0);
        EXPECT_GE(Frame->getOffsetY(), 0);
        EXPECT_LE(Frame->getOffsetX() + Frame->getWidth(), Width);
        EXPECT_LE(Frame->getOffsetY() + Frame->getHeight(), Height);
        EXPECT_LE(Body->getOffsetX() + Body->getWidth(), Frame->getWidth());
        EXPECT_EQ(Body->getLines().back(), "the key file '.../of-the-world/nosuch.key' does not exist");
        ASSERT_NE(Body->getScrollBar(), nullptr);
        // Each line, the widest too, lies left of the bar.
        for (const std::string& Line : Body->getLines())
            EXPECT_LT(GetTextWidth(Line.c_str(), 4, WHOLE_TEXT, false), Body->getScrollBar()->getOffsetX())
                << Line;
        EXPECT_LE(Body->getScrollBar()->getOffsetX() + Body->getScrollBar()->getWidth(), Body->getWidth());
        const int Last = static_cast<int>(Body->getLines().size()) - Body->getVisibleLines();
        key(KEY_END);
        EXPECT_EQ(Body->getFirstVisibleLine(), Last);
        key(KEY_HOME);
        Frame->mouseWheel(Body->getOffsetX() + 5, Body->getOffsetY() + 5, 2);
        EXPECT_EQ(Body->getFirstVisibleLine(), 1);
        click(Body->getScrollBar()->getDownButton());
        EXPECT_EQ(Body->getFirstVisibleLine(), 2);
        // Return closes the box, and the following pump removes it, so the next window size starts
        // with no box open.
        key(KEY_RETURN);
        pump();
        EXPECT_EQ(dialog(), nullptr);
    }
    // The view and the main window go back to the harness's 800x600 so later tests centre their
    // boxes as before.
    ViewWidth = 800;
    ViewHeight = 600;
    Main->setSize(800, 600);
}

TEST_F(Boxes, InfoBoxOpensTheWebSite)
{
    postAndPump(MESSAGE_INFO);
    ASSERT_NE(dialog(), nullptr);
    CGUILink* Link = FindLink(dialog()->getDialog());
    ASSERT_NE(Link, nullptr);
    EXPECT_STREQ(Link->getCaption()->getFullText(), "Official Website");
    // The harness records the address instead of opening it, so OpenedURLs holds exactly this one
    // click.
    click(Link->getButton());
    ASSERT_EQ(OpenedURLs.size(), 1u);
    EXPECT_EQ(OpenedURLs[0].rfind("http", 0), 0u);
}

TEST_F(Boxes, ExportResultCopiesThePathAndCannotBeEdited)
{
    postAndPump(MESSAGE_EXPORT_SUCCESSFUL);
    auto* Result = body<TExportDataSuccessfulDialog>();
    ASSERT_NE(Result, nullptr);
    // The export path lies inside UserDataDirectory, which SetUp points at a fresh temporary
    // folder for each test.
    const std::string Path = GetFileName(false, EXPORT_FILE);
    EXPECT_EQ(Path.rfind(UserDataDirectory, 0), 0u);
    CGUIEdit* Field = Result->getPathField();
    EXPECT_STREQ(Field->getText(), Path.c_str());
    // The field's maximum length is exactly the path's length, so the path fits whole and nothing
    // can be added to it.
    EXPECT_EQ(Field->getMaxLength(), static_cast<int>(Path.size()));
    EXPECT_TRUE(Field->isReadOnly());
    // Right-aligned, level with the 250-pixel field, not over it.
    EXPECT_EQ(Result->getCopyButton()->getOffsetX(), 350 - 86);
    EXPECT_EQ(Result->getCopyButton()->getOffsetY(), 30);
    EXPECT_GT(Result->getCopyButton()->getOffsetX(), Field->getOffsetX() + Field->getWidth());

    // Typing, deleting and moving the caret change nothing about what is copied.
    key('x');
    key(KEY_BACKSPACE);
    EXPECT_STREQ(Field->getText(), Path.c_str());
    click(Result->getCopyButton());
    EXPECT_EQ(clipboard(), Path);
    // Copying does not close the box: the action state stays in dialog mode.
    EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);

    CGUILink* Link = FindLink(Result);
    ASSERT_NE(Link, nullptr);
    EXPECT_STREQ(Link->getCaption()->getFullText(), "Nemra Migration Tool");
    click(Link->getButton());
    ASSERT_EQ(OpenedURLs.size(), 1u);
    EXPECT_NE(OpenedURLs[0].find("/account/?subtopic=migrationtool"), std::string::npos);
}
