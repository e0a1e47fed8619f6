#include "WebSettings.h"
#include "dialogs/DialogFactory.h"
#include "dialogs/LoginDialogs.h"
#include "foundation/MessageQueue.h"
#include "gui/EditField.h"
#include "gui/FocusGroup.h"
#include "gui/FormatTextRectangle.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "gui/Links.h"
#include "gui/ListBox.h"
#include "gui/ModalDialog.h"
#include "gui/ObjectTimer.h"
#include "gui/ProgressBar.h"
#include "gui/SkinProperties.h"
#include "gui/TextRectangles.h"
#include "net/ConnectionState.h"
#include "state/Account.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using GuiTest::TextWidth;

// The queue as (type, Data1) pairs, emptied.
std::vector<std::pair<int, intptr_t>> TakeQueue()
{
    std::vector<std::pair<int, intptr_t>> Result;
    while (!MessageQueue.isEmpty())
    {
        std::unique_ptr<TQueuedMessage> Message(MessageQueue.getMessage());
        Result.emplace_back(Message->Type, Message->Data1);
        Message->releaseData();
    }
    return Result;
}

using TQueue = std::vector<std::pair<int, intptr_t>>;

const TQueue CONNECT_GAME = {{MESSAGE_CONNECT_GAME, 0}, {MESSAGE_WAIT_GAMEWORLD, 0}};
const TQueue BACK_TO_LIST = {{MESSAGE_WAIT_FOR_CHARACTERLIST, 20}, {MESSAGE_SELECT_CHARACTER, 300}};

void Type(CGUIComponent& Target, const char* Text)
{
    for (const char* c = Text; *c != 0; ++c)
        Target.keyPress(static_cast<unsigned char>(*c));
}

class LoginDialogs : public GuiTest::CGuiDrawingTest
{
protected:
    void SetUp() override
    {
        CGuiDrawingTest::SetUp();
        MessageQueue.clearMessages();
        ConnectionState = OFFLINE;
        resetAccount();
    }
    void TearDown() override
    {
        MessageQueue.clearMessages();
        resetAccount();
        CGuiDrawingTest::TearDown();
    }
    static void resetAccount()
    {
        TAccountManager& Account = TAccountManager::getInstance();
        Account.Characters.clear();
        Account.ActiveCharacter = -1;
        Account.PremiumDays = 0;
        Account.setLogin("");
        Account.setPassword("");
    }
    // Runs the timers' ticks until Milliseconds have passed on the held clock.
    void advance(int Milliseconds)
    {
        for (int Step = 0; Step < Milliseconds; Step += 100)
        {
            Now += 100;
            HoldGUIClock(Now);
            TickObjectTimers();
        }
    }
    void startTimers()
    {
        HoldGUIClock(Now);
        TickObjectTimers();
    }

    int Now = 0;
};

// ---- Enter game ----

TEST_F(LoginDialogs, EnterGameLaysOutTwoMaskedFieldsAndTheRegistrationLink)
{
    CEnterGameDialog Dialog(OpenURL);
    EXPECT_EQ(Dialog.getWidth(), 200);
    EXPECT_EQ(Dialog.getHeight(), 86);
    CGUIPasswordEdit* Account = Dialog.getAccountEdit();
    CGUIPasswordEdit* Password = Dialog.getPasswordEdit();
    EXPECT_EQ(Account->getOffsetX(), 114);
    EXPECT_EQ(Account->getOffsetY(), 0);
    EXPECT_EQ(Account->getWidth(), 86);
    EXPECT_EQ(Account->getHeight(), 16);
    EXPECT_EQ(Password->getOffsetY(), 29);
    EXPECT_EQ(Account->getMaxLength(), 30);
    EXPECT_EQ(Password->getMaxLength(), 29);
    EXPECT_EQ(Dialog.getFocusGroup()->getActive(), Account);
    EXPECT_TRUE(Account->isActive());

    CGUILink* Link = nullptr;
    for (CGUIComponent* Child = Dialog.getFirstChild(); Child != nullptr; Child = Child->getNext())
        if (auto* Found = dynamic_cast<CGUILink*>(Child))
            Link = Found;
    ASSERT_NE(Link, nullptr);
    EXPECT_STREQ(Link->getDestination(), (std::string(WEB_HOST) + "/register").c_str());
    EXPECT_EQ(Link->getOffsetY(), 58);
    EXPECT_EQ(Link->getWidth(), 200);
    EXPECT_EQ(Link->getHeight(), 28);
}

TEST_F(LoginDialogs, OkStoresBothTextsAndConnectsToTheLoginServer)
{
    std::unique_ptr<CGUIModalDialog> Frame(DialogFactory::createEnterGameDialog());
    EXPECT_STREQ(Frame->getCaption(), "Enter Game");
    SetActionState(ACTIONSTATE_DIALOG);
    Type(*Frame, "tester");
    Frame->keyPress(KEY_TAB);
    Type(*Frame, "secret");
    EXPECT_TRUE(MessageQueue.isEmpty());
    Frame->keyPress(KEY_RETURN);

    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    EXPECT_EQ(TAccountManager::getInstance().getLogin(), "tester");
    EXPECT_EQ(TAccountManager::getInstance().getPassword(), "secret");
    EXPECT_EQ(TakeQueue(), (TQueue{{MESSAGE_CONNECT_LOGIN, 0}, {MESSAGE_WAIT_CHARACTERLIST, 0}}));
}

TEST_F(LoginDialogs, EmptyFieldsAreStoredAndStillConnect)
{
    TAccountManager::getInstance().setLogin("old");
    CEnterGameDialog Dialog(OpenURL);
    Dialog.handleEvent(DIALOG_EVENT_OK);
    EXPECT_EQ(TAccountManager::getInstance().getLogin(), "");
    EXPECT_EQ(TakeQueue().size(), 2u);
}

TEST_F(LoginDialogs, CancelAndEscapePostNothing)
{
    std::unique_ptr<CGUIModalDialog> Frame(DialogFactory::createEnterGameDialog());
    EXPECT_TRUE(CGUIModalDialog::isTarget(Frame->EnterTarget, Frame->getDialog(), DIALOG_EVENT_OK));
    EXPECT_TRUE(CGUIModalDialog::isTarget(Frame->EscapeTarget, Frame->getDialog(), DIALOG_EVENT_CANCEL));
    Type(*Frame, "tester");
    SetActionState(ACTIONSTATE_DIALOG);
    Frame->keyPress(KEY_ESCAPE);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    EXPECT_TRUE(MessageQueue.isEmpty());
    EXPECT_EQ(TAccountManager::getInstance().getLogin(), "");
}

// ---- Login queue ----

TEST_F(LoginDialogs, LoginQueueCountsDownInMinutesThenSeconds)
{
    CLoginQueueWaitDialog Dialog("Too many players online.", 60);
    startTimers();
    EXPECT_STREQ(Dialog.getCountdownText(), "Trying to reconnect in 2 minutes.");
    EXPECT_EQ(Dialog.getProgressbar()->getMaximum(), 600);
    EXPECT_EQ(Dialog.getProgressbar()->getCurrent(), 0);

    struct TStep
    {
        int After;          // milliseconds since the start
        const char* Text;   // the countdown line then
        int Progress;       // tenths gone
    };
    const TStep Steps[] = {
        {900, "Trying to reconnect in 2 minutes.", 9},
        {1000, "Trying to reconnect in 60 seconds.", 10},
        {30000, "Trying to reconnect in 31 seconds.", 300},
        {59000, "Trying to reconnect in 2 seconds.", 590},
        {59900, "Trying to reconnect in 1 second.", 599},
    };
    int Elapsed = 0;
    for (const TStep& Step : Steps)
    {
        advance(Step.After - Elapsed);
        Elapsed = Step.After;
        EXPECT_STREQ(Dialog.getCountdownText(), Step.Text) << Step.After;
        EXPECT_STREQ(Dialog.getCountdownLabel()->getLine(0), Step.Text) << Step.After;
        EXPECT_EQ(Dialog.getProgressbar()->getCurrent(), Step.Progress) << Step.After;
    }
    EXPECT_TRUE(MessageQueue.isEmpty());
    advance(100);
    EXPECT_EQ(TakeQueue(), CONNECT_GAME);
}

TEST_F(LoginDialogs, LoginQueueLaysOutTextBarAndCountdown)
{
    CLoginQueueWaitDialog Dialog("Wait", 40);
    const TTextStyle& Style = SkinProperties.ModalDialog.TextStyle;
    const int CountdownWidth = TextWidth(Style.FontNumber, int(strlen("Trying to reconnect in 41 seconds.")));
    const int Width = std::max(Dialog.getProgressbar()->getMinimumWidth(),
                               CountdownWidth + TextWidth(Style.FontNumber, 4));
    EXPECT_EQ(Dialog.getWidth(), Width);
    const int LineHeight = Dialog.getCountdownLabel()->getHeight();
    const int BarHeight = Dialog.getProgressbar()->getMinimumHeight();
    EXPECT_EQ(Dialog.getProgressbar()->getOffsetY(), LineHeight + 13);
    EXPECT_EQ(Dialog.getCountdownLabel()->getOffsetY(), LineHeight + 13 + BarHeight + 13);
    EXPECT_EQ(Dialog.getHeight(), 2 * LineHeight + BarHeight + 26);
    EXPECT_STREQ(Dialog.getCountdownText(), "Trying to reconnect in 41 seconds.");
}

TEST_F(LoginDialogs, LoginQueueOfNoTimeRetriesAtOnce)
{
    CLoginQueueWaitDialog Dialog("Wait", 0);
    EXPECT_EQ(Dialog.getProgressbar()->getMaximum(), 1);
    EXPECT_STREQ(Dialog.getCountdownText(), "Trying to reconnect in 1 second.");
    EXPECT_EQ(TakeQueue(), CONNECT_GAME);
}

TEST_F(LoginDialogs, LoginQueueInTheGameQueuesTheReconnectAndLogsOut)
{
    ConnectionState = GAME_RUNNING;
    CLoginQueueWaitDialog Dialog("Wait", 1);
    startTimers();
    advance(1000);
    EXPECT_EQ(TakeQueue(), (TQueue{{MESSAGE_RECONNECT, 0}}));
}

TEST_F(LoginDialogs, LoginQueueAbortGoesBackToTheCharacterList)
{
    for (int Key : {KEY_RETURN, KEY_ESCAPE})
    {
        std::unique_ptr<CGUIModalDialog> Frame(DialogFactory::createLoginQueueDialog("Wait", 10));
        EXPECT_STREQ(Frame->getCaption(), "Please wait");
        EXPECT_EQ(Frame->getCancelButton(), nullptr);
        SetActionState(ACTIONSTATE_DIALOG);
        Frame->keyPress(Key);
        EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
        EXPECT_EQ(TakeQueue(), BACK_TO_LIST);
    }
}

TEST_F(LoginDialogs, LoginQueueGivesWayToAnyQueuedMessage)
{
    CLoginQueueWaitDialog Dialog("Wait", 10);
    SetActionState(ACTIONSTATE_DIALOG);
    Dialog.draw(0, 0, 0);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
    MessageQueue.postMessage(MESSAGE_SERVER_DIALOG, 0, 0);
    Dialog.draw(0, 0, 0);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
}

// ---- Character selection ----

class SelectCharacter : public LoginDialogs
{
protected:
    void addCharacter(const char* Name, const char* World, int PreviewState)
    {
        TAccountManager::getInstance().addCharacter(Name, World, PreviewState, THostData());
    }
};

TEST_F(SelectCharacter, ListsCharactersWithWorldsAndPreselectsTheFirstThatCanConnect)
{
    addCharacter("Locked", "Future", 2);
    addCharacter("Tester", "Zorlan", 0);
    addCharacter("Early", "Preview", 1);
    CSelectCharacterDialog Dialog;
    EXPECT_EQ(Dialog.getWidth(), 300);
    EXPECT_EQ(Dialog.getHeight(), 302);
    CGUIListbox* List = Dialog.getCharacterList();
    EXPECT_EQ(List->getOffsetY(), 15);
    EXPECT_EQ(List->getHeight(), 246);
    ASSERT_EQ(List->getNumberOfLines(), 3);
    const char* Lines[] = {"Locked (Future, Preview)", "Tester (Zorlan)", "Early (Preview, Preview)"};
    const int Colours[] = {128, 176, 176};
    for (int i = 0; i < 3; ++i)
    {
        TTextStyle Style;
        EXPECT_STREQ(List->getLine(i, Style), Lines[i]);
        EXPECT_EQ(Style.R, Colours[i]) << i;
    }
    EXPECT_EQ(List->getSelectedLine(), 1);
    EXPECT_EQ(TAccountManager::getInstance().ActiveCharacter, 1);
}

TEST_F(SelectCharacter, KeepsTheActiveCharacterAndSelectsLineZeroWhenNoneCanConnect)
{
    addCharacter("A", "Future", 2);
    addCharacter("B", "Future", 2);
    {
        CSelectCharacterDialog Dialog;
        EXPECT_EQ(Dialog.getCharacterList()->getSelectedLine(), 0);
        EXPECT_EQ(TAccountManager::getInstance().ActiveCharacter, -1);
    }
    addCharacter("C", "Zorlan", 0);
    TAccountManager::getInstance().setActiveCharacter(2);
    CSelectCharacterDialog Dialog;
    EXPECT_EQ(Dialog.getCharacterList()->getSelectedLine(), 2);
}

TEST_F(SelectCharacter, AccountStatusByPremiumDays)
{
    const struct
    {
        int Days;
        const char* Status;
    } Cases[] = {
        {0, "<font=4><red=192><green=192><blue=192>Account Status:\nFree Account"},
        {1, "<font=4><red=192><green=192><blue=192>Account Status:\nVIP Account (<red=248><green=96><blue=96>1 day "
            "left<red=192><green=192><blue=192>)"},
        {13, "<font=4><red=192><green=192><blue=192>Account Status:\nVIP Account (<red=248><green=96><blue=96>13 "
             "days left<red=192><green=192><blue=192>)"},
        {14, "<font=4><red=192><green=192><blue=192>Account Status:\nVIP Account (14 days left)"},
        {65535, "<font=4><red=192><green=192><blue=192>Account Status:\nGratis Premium Account\n"},
    };
    for (const auto& Case : Cases)
    {
        TAccountManager::getInstance().PremiumDays = static_cast<uint16_t>(Case.Days);
        CSelectCharacterDialog Dialog;
        EXPECT_STREQ(Dialog.getAccountStatus(), Case.Status) << Case.Days;
    }
}

TEST_F(SelectCharacter, OkConnectsTheSelectedCharacterOrRefusesAnActivePreview)
{
    addCharacter("Tester", "Zorlan", 0);
    addCharacter("Early", "Preview", 1);
    addCharacter("Locked", "Future", 2);
    addCharacter("Odd", "Strange", 5);
    const struct
    {
        int Line;
        TQueue Queue;
    } Cases[] = {
        {1, CONNECT_GAME},
        {2, {{MESSAGE_MESSAGEBOX, 0}, {MESSAGE_SELECT_CHARACTER, 300}}},
        {3, {{MESSAGE_SELECT_CHARACTER, 300}}},
    };
    for (const auto& Case : Cases)
    {
        std::unique_ptr<CGUIModalDialog> Frame(DialogFactory::createSelectCharacterDialog(300));
        auto* Dialog = static_cast<CSelectCharacterDialog*>(Frame->getDialog());
        Dialog->getCharacterList()->selectLine(Case.Line);
        SetActionState(ACTIONSTATE_DIALOG);
        MessageQueue.clearMessages();
        Frame->keyPress(KEY_RETURN);
        EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
        EXPECT_EQ(TAccountManager::getInstance().ActiveCharacter, Case.Line);
        TQueue Queue = TakeQueue();
        for (auto& Entry : Queue)
            if (Entry.first == MESSAGE_MESSAGEBOX)
                Entry.second = 0;
        EXPECT_EQ(Queue, Case.Queue) << Case.Line;
    }
}

TEST_F(SelectCharacter, OkWithoutCharactersOnlyCloses)
{
    CSelectCharacterDialog Dialog;
    SetActionState(ACTIONSTATE_DIALOG);
    Dialog.handleEvent(DIALOG_EVENT_OK);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    EXPECT_TRUE(MessageQueue.isEmpty());
}

TEST_F(SelectCharacter, IdleTimeOutClosesAndEveryInputStartsItAgain)
{
    addCharacter("Tester", "Zorlan", 0);
    addCharacter("Other", "Zorlan", 0);
    std::unique_ptr<CGUIModalDialog> Frame(DialogFactory::createSelectCharacterDialog(300));
    auto* Dialog = static_cast<CSelectCharacterDialog*>(Frame->getDialog());
    SetActionState(ACTIONSTATE_DIALOG);
    startTimers();
    advance(29000);
    Frame->keyPress(KEY_DOWN);
    EXPECT_EQ(Dialog->getCharacterList()->getSelectedLine(), 1);
    advance(29900);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
    Dialog->parentMoved();
    advance(29900);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
    advance(100);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    EXPECT_TRUE(MessageQueue.isEmpty());
}
} // namespace
