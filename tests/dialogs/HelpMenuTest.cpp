// The help menu, the tutorial-hint menu and one hint: the way back through
// the queue, the hint lines, and what closing a hint writes to the server log.
#include "OptionsFixture.h"

#include "dialogs/HelpMenu.h"
#include "foundation/HotKeys.h"
#include "foundation/Exception.h"
#include "gui/InputState.h"
#include "gui/ListBox.h"
#include "gui/TutorialHints.h"
#include "state/TextBuffer.h"
#include "state/Talk.h"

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
    EXPECT_EQ(nullptr, ModalWindow);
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
