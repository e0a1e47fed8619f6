// The help menu, the tutorial-hint menu and one hint: the way back through
// the queue, the hint lines, what closing a hint writes to the server log,
// and the web pages of the help menu that do not open.
#include "OptionsFixture.h"

#include "app/InputRouting.h"
#include "app/MainFrame.h"
#include "app/MessageDispatcher.h"
#include "dialogs/HelpMenu.h"
#include "foundation/HotKeys.h"
#include "foundation/Exception.h"
#include "foundation/Options.h"
#include "gui/Buttons.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "gui/ListBox.h"
#include "gui/TextRectangles.h"
#include "gui/TutorialHints.h"
#include "platform/Clock.h"
#include "state/TextBuffer.h"
#include "state/Talk.h"
#include "tests/support/StandInOpener.h"

#include <cerrno>
#include <csignal>
#include <cstring>

namespace
{
class HelpMenuTest : public COptionsDialogTest
{
protected:
    void SetUp() override
    {
        COptionsDialogTest::SetUp();
        for (int Hint = 0; Hint <= NUMBER_OF_TUTORIAL_HINTS; ++Hint)
            KnownTutorialHints.at(Hint) = false;
    }
    void TearDown() override
    {
        COptionsDialogTest::TearDown();
        for (int Hint = 0; Hint <= NUMBER_OF_TUTORIAL_HINTS; ++Hint)
            KnownTutorialHints.at(Hint) = false;
    }
};
} // namespace

TEST_F(HelpMenuTest, HintsAndBackToTheHelpMenu)
{
    KnownTutorialHints.at(1) = true;
    KnownTutorialHints.at(4) = true;
    MessageQueue.postMessage(MESSAGE_HELP, 0, 0);
    pump();
    ASSERT_NE(nullptr, body<CHelpMenu>());
    body<CHelpMenu>()->handleEvent(703);
    EXPECT_EQ(ACTIONSTATE_NONE, ActionState);
    pump();
    CTutorialHintMenuDialog* Menu = body<CTutorialHintMenuDialog>();
    ASSERT_NE(nullptr, Menu);
    EXPECT_EQ((std::vector<int>{1, 4}), Menu->getLineHints());
    EXPECT_EQ(1, Menu->getList()->getSelectedLine()) << "opened from the help menu: the last hint";
    Menu->getList()->selectLine(0);
    Menu->keyPress(13);
    pump();
    ASSERT_NE(nullptr, body<CTutorialHintDialog>()) << "the hint first";
    body<CTutorialHintDialog>()->keyPress(27);
    pump();
    Menu = body<CTutorialHintMenuDialog>();
    ASSERT_NE(nullptr, Menu) << "then the hint menu";
    EXPECT_EQ(0, Menu->getList()->getSelectedLine()) << "with the hint selected";
    Menu->handleEvent(2);
    pump();
    ASSERT_NE(nullptr, body<CHelpMenu>()) << "and the help menu at the end";
    body<CHelpMenu>()->keyPress(13);
    pump();
    EXPECT_EQ(nullptr, GetModalWindow());
    EXPECT_TRUE(MessageQueue.isEmpty());
}

TEST_F(HelpMenuTest, RowsOfTheHelpMenu)
{
    const struct
    {
        int Event;
        std::vector<int> Queued;
        const char* Page;
        std::vector<std::string> Sent;
    } Rows[] = {{702, {MESSAGE_LENS_HELP}, nullptr, {}},
                {704, {}, nullptr, {R"({"type":"CJOINCHANNEL","ChannelID":7})"}},
                {705, {MESSAGE_MESSAGEBOX}, nullptr, {}},
                {706, {}, "/gameguides/?subtopic=manual", {}},
                {707, {}, "/faq", {}},
                {1, {}, nullptr, {}},
                {2, {}, nullptr, {}}};
    for (const auto& Row : Rows)
    {
        OpenedURLs.clear();
        CHelpMenu Menu(FrameHooks.OpenURL);
        ActionState = ACTIONSTATE_DIALOG;
        Menu.handleEvent(Row.Event);
        EXPECT_EQ(ACTIONSTATE_NONE, ActionState) << Row.Event;
        EXPECT_EQ(Row.Queued, queuedTypes()) << Row.Event;
        EXPECT_EQ(Row.Sent, sent()) << Row.Event;
        if (Row.Page != nullptr)
        {
            ASSERT_EQ(1u, OpenedURLs.size());
            EXPECT_EQ(Row.Page, OpenedURLs[0].substr(OpenedURLs[0].size() - std::strlen(Row.Page))) << Row.Event;
        }
        else
            EXPECT_TRUE(OpenedURLs.empty()) << Row.Event;
        MessageQueue.clearMessages();
    }
    CHelpMenu Menu(FrameHooks.OpenURL);
    EXPECT_THROW(Menu.handleEvent(708), TMyException);
}

TEST_F(HelpMenuTest, HintMenuMapsLinesToHints)
{
    CTutorialHintMenuDialog Empty(-1);
    EXPECT_EQ(0, Empty.getList()->getNumberOfLines());
    EXPECT_EQ(-1, Empty.getList()->getSelectedLine());
    Empty.handleEvent(1);
    EXPECT_TRUE(MessageQueue.isEmpty()) << "Ok on an empty list only closes";

    for (int Hint : {2, 5, 30, 33})
        KnownTutorialHints.at(Hint) = true;
    CTutorialHintMenuDialog Menu(5);
    EXPECT_EQ((std::vector<int>{2, 5, 30}), Menu.getLineHints()) << "hint 33 has no title";
    EXPECT_EQ(1, Menu.getList()->getSelectedLine());
    Menu.getList()->selectLine(2);
    Menu.handleEvent(1);
    EXPECT_EQ((std::vector<int>{MESSAGE_TUTORIAL_HINT, MESSAGE_TUTORIAL_HINTS}), queuedTypes());
    EXPECT_EQ(30, MessageQueue.m_Queue[0]->Data1);
    EXPECT_EQ(30, MessageQueue.m_Queue[1]->Data1);
}

TEST_F(HelpMenuTest, ClosingAHintWritesItToTheServerLog)
{
    InitTalk();
    CTextBuffer* Log = GetServerMessagesTextBuffer();
    ASSERT_NE(nullptr, Log);
    ConsoleChanged = false;
    {
        CTutorialHintDialog Hint(1);
        EXPECT_GT(Hint.getWidth(), 0);
        EXPECT_LE(Hint.getWidth(), 400);
        Hint.handleEvent(1);
        EXPECT_TRUE(MessageQueue.isEmpty()) << "only Close writes";
        Hint.handleEvent(2);
    }
    EXPECT_TRUE(ConsoleChanged);
    EXPECT_EQ((std::vector<int>{MESSAGE_SHOW_SERVER_LOG}), queuedTypes());
    ASSERT_NE(nullptr, Log->Last);
    std::string Line = Log->Last->getText();
    EXPECT_EQ(std::string::npos, Line.find('<')) << Line;
    EXPECT_EQ(std::string::npos, Line.find('\n')) << Line;
    ExitTalk();
}

namespace
{
// Whether the opener of that process id has ended and been collected.
bool Collected(pid_t Opener)
{
    return kill(Opener, 0) != 0 && errno == ESRCH;
}

// The button of the open help menu with that caption, none when there is none.
CGUITextButton* MenuButton(CHelpMenu* Menu, const char* Caption)
{
    for (CGUIComponent* Child = Menu != nullptr ? Menu->getFirstChild() : nullptr; Child != nullptr;
         Child = Child->getNext())
        if (auto* Button = dynamic_cast<CGUITextButton*>(Child); Button != nullptr && std::strcmp(Button->getCaption(), Caption) == 0)
            return Button;
    return nullptr;
}

// Where a component of the open modal window lies in the main window.
void PlaceOf(CGUIComponent* Component, int& X, int& Y)
{
    X = Component->getWidth() / 2;
    Y = Component->getHeight() / 2;
    for (CGUIComponent* Walk = Component; Walk != nullptr; Walk = Walk->getParent())
    {
        X += Walk->getOffsetX();
        Y += Walk->getOffsetY();
    }
}
} // namespace

// "Manual" and "FAQ" in the help menu, clicked through the control layer with
// the frame's own web hook, when no browser can be started (no xdg-open on the
// PATH) or the one started gives up: the menu closes with the click, the
// player gets one box with the page's address, and once that box is closed
// nothing comes back.
TEST_F(HelpMenuTest, ManualAndFaqThatDoNotOpenAreToldOnceAndTheMenuStaysClosed)
{
    // The message passes draw their frames, in a window.
    useReferenceSurface();
    struct TSavedViewMode
    {
        int Mode = ViewMode;
        ~TSavedViewMode() { ViewMode = Mode; }
    } SavedViewMode;
    ViewMode = WINDOWED_MODE;
    FrameHooks.OpenURL = OpenURLHook;
    struct
    {
        const char* Button;
        const char* Page;
        // What the stand-in opener does; none: there is no opener at all.
        const char* Opener;
    } Cases[] = {
        {"Manual", "/gameguides/?subtopic=manual", nullptr},
        {"FAQ", "/faq", nullptr},
        {"Manual", "/gameguides/?subtopic=manual", "exit 3"},
        {"FAQ", "/faq", "exit 3"},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(std::string(Case.Button) + (Case.Opener != nullptr ? ", opener ends with code 3" : ", no opener"));
        TStandInOpener StandIn;
        if (Case.Opener != nullptr)
            StandIn.write(Case.Opener);
        else
            setenv("PATH", "/nonexistent", 1);
        MessageQueue.postMessage(MESSAGE_HELP, 0, 0);
        HandleMessages();
        CGUITextButton* Button = MenuButton(body<CHelpMenu>(), Case.Button);
        ASSERT_NE(Button, nullptr) << "no help menu with the button";
        int X = 0, Y = 0;
        PlaceOf(Button, X, Y);
        HandleLeftButtonDown(X, Y, 0);
        HandleLeftButtonUp(X, Y, 0);
        EXPECT_EQ(GetModalWindow(), nullptr) << "the menu closed with the click";
        if (Case.Opener != nullptr)
        {
            const pid_t Opener = StandIn.awaitStart();
            ASSERT_GT(Opener, 0) << "the stand-in never started";
            // Up to 20 s until the frame's timer has collected it.
            for (int Tick = 0; Tick < 200 && !Collected(Opener); ++Tick)
            {
                Platform::SleepMilliseconds(100);
                WatchWebOpeners();
            }
            ASSERT_TRUE(Collected(Opener)) << "the stand-in was never collected";
        }
        HandleMessages();
        HandleMessages();
        CGUIModalDialog* Box = dialog();
        ASSERT_NE(Box, nullptr) << "no box about the page";
        EXPECT_STREQ(Box->getCaption(), "Web page not opened");
        const auto* Text = dynamic_cast<const CGUIWrappingTextRectangle*>(Box->getDialog());
        ASSERT_NE(Text, nullptr);
        std::string Shown;
        for (const std::string& Line : Text->getLines())
            Shown += Line + "\n";
        EXPECT_NE(Shown.find(Case.Page), std::string::npos) << Shown;
        EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
        // The player closes the box: nothing was waiting behind it, and
        // nothing comes after it.
        HandleKey(KEY_RETURN);
        EXPECT_EQ(GetModalWindow(), nullptr);
        HandleMessages();
        HandleMessages();
        EXPECT_EQ(GetModalWindow(), nullptr) << "the help menu came back";
        EXPECT_TRUE(MessageQueue.isEmpty());
    }
}
