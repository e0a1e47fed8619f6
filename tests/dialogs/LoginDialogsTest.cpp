// The login road: the enter-game dialog, the login-queue countdown and the
// character selection, alone and through the queue with the wait boxes.
#include "tests/dialogs/DialogHarness.h"

#include "app/InputRouting.h"
#include "dialogs/Boxes.h"
#include "dialogs/DialogFactory.h"
#include "dialogs/LoginDialogs.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/Worlds.h"
#include "gui/Buttons.h"
#include "gui/EditField.h"
#include "gui/FocusGroup.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "gui/Links.h"
#include "gui/ListBox.h"
#include "gui/ObjectTimer.h"
#include "gui/ProgressBar.h"
#include "gui/SkinProperties.h"
#include "gui/TextRectangles.h"
#include "net/ConnectionState.h"
#include "render/Graphics.h"
#include "screen/GuiEvents.h"
#include "state/Account.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using DialogTest::CDialogHarness;

namespace
{
using TTypes = std::vector<int>;

// Ok on the enter-game dialog queues the login connection and then the wait box for the character
// list; Ok on a regular world queues the game connection with its own wait box.
const TTypes CONNECT_LOGIN = {MESSAGE_CONNECT_LOGIN, MESSAGE_WAIT_CHARACTERLIST};
const TTypes CONNECT_GAME = {MESSAGE_CONNECT_GAME, MESSAGE_WAIT_GAMEWORLD};
// Leaving the login queue queues a wait for the list and then the list itself.
const TTypes BACK_TO_LIST = {MESSAGE_WAIT_FOR_CHARACTERLIST, MESSAGE_SELECT_CHARACTER};
// What selecting a character while the game runs sends to the server, next to a queued
// MESSAGE_RECONNECT.
const std::vector<std::string> QUIT_GAME = {R"({"type":"CQUITGAME"})"};

using DialogTest::NONE;
using DialogTest::OPEN;

// The account is one shared instance, so each test and table row starts from no characters, no
// active character (-1), no premium days and an empty login and password.
void ResetAccount()
{
    TAccountManager& Account = TAccountManager::getInstance();
    Account.Characters.clear();
    Account.ActiveCharacter = -1;
    Account.PremiumDays = 0;
    Account.setLogin("");
    Account.setPassword("");
}

// State 0 is a world that connects; 1 and 2 add ", Preview" to the list line, 2 is drawn dimmer
// and refused on Ok, and 5 only brings the list back.
void AddCharacter(const char* Name, const char* World, int PreviewState)
{
    TAccountManager::getInstance().addCharacter(Name, World, PreviewState, THostData());
}

// The queued login-queue message as the network posts it.
void PostLoginQueue(CDialogHarness& H, int Seconds)
{
    // The text pointer rides in the first data field as intptr_t and the seconds in the second;
    // the dialog shows the text and counts down from the seconds.
    H.postAndPump(MESSAGE_LOGIN_QUEUE, reinterpret_cast<intptr_t>(NewMessageText("Too many players online.")),
                  Seconds);
}

// An account with one character on a regular world, in the game or not.
auto SelectWith(int State)
{
    // The state is captured by value, so each row made from it keeps its own; it decides whether
    // Ok connects to the game (OFFLINE) or reconnects and sends the quit (GAME_RUNNING).
    return [State](CDialogHarness& H)
    {
        ResetAccount();
        AddCharacter("Tester", "Zorlan", 0);
        SetConnectionState(State);
        H.postAndPump(MESSAGE_SELECT_CHARACTER, 300);
    };
}

auto LoginQueueWith(int State)
{
    return [State](CDialogHarness& H)
    {
        SetConnectionState(State);
        PostLoginQueue(H, 5);
    };
}

// The rows after this one expect the harness's connection in the game again.
void BackInTheGame(CDialogHarness&)
{
    // Rows that set OFFLINE run this last, so the harness is back in GAME_RUNNING for the rows
    // after them.
    SetConnectionState(GAME_RUNNING);
}

void EnterGame(CDialogHarness& H)
{
    H.postAndPump(MESSAGE_ENTER_GAME);
}

// With the account typed, as a login needs.
void EnterGameWithAccount(CDialogHarness& H)
{
    // The account field has the focus when the dialog opens, so this 't' becomes the account
    // number.
    EnterGame(H);
    H.key('t');
}

// Nothing was sent: the cursor waits in the account field, and the line
// below says why.
void AccountAskedFor(CDialogHarness& H)
{
    // A failing ASSERT_NE only returns from this helper, not from the row that calls it.
    auto* Body = H.body<CEnterGameDialog>();
    ASSERT_NE(Body, nullptr);
    EXPECT_TRUE(Body->getAccountEdit()->isActive());
    EXPECT_EQ(Body->getNotice(), "Type your account number first.");
}

// Each row names the case, its setup, the input, the event it must raise and the action state
// after; a seventh column gives the queued message types, an eighth the sent lines and a ninth a
// check run last. Cancel and Escape on the character list raise a frame event rather than a body
// one, and all three keys on the login queue raise body 29.
const DialogTest::TWiringRows LoginRows(
    "login",
    {
        {"enter game: Ok", EnterGameWithAccount, "Ok", "body 1", NONE, {}, CONNECT_LOGIN},
        {"enter game: Enter", EnterGameWithAccount, "Enter", "body 1", NONE, {}, CONNECT_LOGIN},
        {"enter game: Ok without an account", EnterGame, "Ok", "body 1", OPEN, {}, {}, {}, AccountAskedFor},
        {"enter game: Enter without an account",
         EnterGame,
         "Enter",
         "body 1",
         OPEN,
         {},
         {},
         {},
         AccountAskedFor},
        {"enter game: Cancel", EnterGame, "Cancel", "body 2", NONE},
        {"enter game: Escape", EnterGame, "Escape", "body 2", NONE},
        {"enter game: letters go to the account field", EnterGame, "t", "", OPEN},
        {"login queue: Abort", LoginQueueWith(GAME_RUNNING), "Ok", "body 29", NONE, {}, BACK_TO_LIST},
        {"login queue: Enter", LoginQueueWith(GAME_RUNNING), "Enter", "body 29", NONE, {}, BACK_TO_LIST},
        {"login queue: Escape", LoginQueueWith(GAME_RUNNING), "Escape", "body 29", NONE, {}, BACK_TO_LIST},
        {"select character: Ok",
         SelectWith(OFFLINE),
         "Ok",
         "body 1",
         NONE,
         {},
         CONNECT_GAME,
         {},
         BackInTheGame},
        {"select character: Enter",
         SelectWith(OFFLINE),
         "Enter",
         "body 1",
         NONE,
         {},
         CONNECT_GAME,
         {},
         BackInTheGame},
        {"select character: Ok in the game",
         SelectWith(GAME_RUNNING),
         "Ok",
         "body 1",
         NONE,
         {},
         {MESSAGE_RECONNECT},
         QUIT_GAME},
        {"select character: Cancel",
         SelectWith(OFFLINE),
         "Cancel",
         "frame 2",
         NONE,
         {},
         {},
         {},
         BackInTheGame},
        {"select character: Escape",
         SelectWith(OFFLINE),
         "Escape",
         "frame 2",
         NONE,
         {},
         {},
         {},
         BackInTheGame},
    });

class LoginDialogs : public CDialogHarness
{
protected:
    // The account is reset after the harness is up and before it goes down, so no test sees
    // another's characters.
    void SetUp() override
    {
        CDialogHarness::SetUp();
        ResetAccount();
    }
    void TearDown() override
    {
        ResetAccount();
        CDialogHarness::TearDown();
    }
    void type(const char* Text)
    {
        for (const char* c = Text; *c != 0; ++c)
            key(static_cast<unsigned char>(*c));
    }
    // The body's timer runs for Milliseconds more, tick by tick.
    static void run(CObjectTimer* Timer, int Milliseconds)
    {
        // Ticks are always 100 ms: 29900 runs 299 ticks, an amount that is not a multiple of 100
        // rounds up, as 150 runs two, and zero or less runs none.
        for (int Step = 0; Step < Milliseconds; Step += 100)
            Timer->tick(100);
    }
};

// ---- Enter game ----

TEST_F(LoginDialogs, EnterGameLaysOutTwoMaskedFieldsAndTheRegistrationLink)
{
    // The built-in world's note, a build setting, is left out of the layout.
    DialogTest::SetWorldNote(BUILT_IN_WORLD_ID, "");
    // The enter-game body is 200 wide: a 24-high world line on top, then an 86-high part with the
    // fields and the link.
    EnterGame(*this);
    ASSERT_STREQ(dialog()->getCaption(), "Enter Game");
    auto* Body = body<CEnterGameDialog>();
    ASSERT_NE(Body, nullptr);
    // The world's line above the account's part.
    EXPECT_EQ(Body->getWidth(), 200);
    EXPECT_EQ(Body->getHeight(), 24 + 86);
    EXPECT_EQ(Body->getWorldLabel()->getOffsetY(), 0);
    CGUIPasswordEdit* Account = Body->getAccountEdit();
    CGUIPasswordEdit* Password = Body->getPasswordEdit();
    // The field starts at 114 and is 86 wide, so it ends at the body's right edge, 200.
    EXPECT_EQ(Account->getOffsetX(), 114);
    EXPECT_EQ(Account->getOffsetY(), 24);
    EXPECT_EQ(Account->getWidth(), 86);
    EXPECT_EQ(Account->getHeight(), 16);
    // The password field sits 29 below the account field and takes one character less.
    EXPECT_EQ(Password->getOffsetY(), 24 + 29);
    EXPECT_EQ(Account->getMaxLength(), 30);
    EXPECT_EQ(Password->getMaxLength(), 29);
    EXPECT_EQ(Body->getFocusGroup()->getActive(), Account);
    EXPECT_TRUE(Account->isActive());

    CGUILink* Link = nullptr;
    for (CGUIComponent* Child = Body->getFirstChild(); Child != nullptr; Child = Child->getNext())
        if (auto* Found = dynamic_cast<CGUILink*>(Child))
            Link = Found;
    ASSERT_NE(Link, nullptr);
    // The link fills the bottom of the account part: 58 + 28 = 86.
    EXPECT_EQ(Link->getOffsetY(), 24 + 58);
    EXPECT_EQ(Link->getWidth(), 200);
    EXPECT_EQ(Link->getHeight(), 28);
    // The click goes through the harness's URL hook to the web host's register page, and the
    // dialog stays open.
    click(Link->getButton());
    EXPECT_EQ(OpenedURLs, std::vector<std::string>{GetWebHost() + "/register"});
    EXPECT_EQ(GetActionState(), OPEN);
}

TEST_F(LoginDialogs, OkStoresBothTextsAndConnectsToTheLoginServer)
{
    EnterGame(*this);
    type("tester");
    // Tab moves the focus from the account field to the password field; nothing is queued until
    // Enter.
    key(KEY_TAB);
    type("secret");
    EXPECT_TRUE(queuedTypes().empty());
    key(KEY_RETURN);

    // Enter closes the dialog, stores both texts in the account and queues the login connection
    // with its wait box.
    EXPECT_EQ(GetActionState(), NONE);
    EXPECT_EQ(TAccountManager::getInstance().getLogin(), "tester");
    EXPECT_EQ(TAccountManager::getInstance().getPassword(), "secret");
    EXPECT_EQ(takeQueued(), CONNECT_LOGIN);
}

// A login without an account can only be refused: Ok sends nothing and the
// cursor goes to the account field, from the password field too. An empty
// password is stored and still connects.
TEST_F(LoginDialogs, AnEmptyAccountSendsNothingAndAnEmptyPasswordStillConnects)
{
    TAccountManager::getInstance().setLogin("old");
    EnterGame(*this);
    auto* Body = body<CEnterGameDialog>();
    ASSERT_NE(Body, nullptr);
    key(KEY_TAB);
    type("secret");
    ASSERT_TRUE(Body->getPasswordEdit()->isActive());
    // The text may be the account typed a Tab too early: neither Tab nor
    // Shift+Tab takes what follows into the account field.
    for (const int Tab : {KEY_TAB, KEYFLAG_SHIFT | KEY_TAB})
    {
        key(Tab);
        EXPECT_TRUE(Body->getPasswordEdit()->isActive()) << Tab;
        // In the password field, Tab and Shift+Tab leave the focus where it is and only set this
        // notice.
        EXPECT_EQ(Body->getNotice(), "Click the account or password field to type there.");
    }
    // Ok with an empty account sends nothing, keeps the old login, moves the cursor to the account
    // field and leaves the password as typed.
    clickButton("Ok");
    EXPECT_TRUE(queuedTypes().empty());
    EXPECT_EQ(GetActionState(), OPEN);
    EXPECT_EQ(TAccountManager::getInstance().getLogin(), "old");
    EXPECT_TRUE(Body->getAccountEdit()->isActive());
    EXPECT_EQ(Body->getNotice(), "Type your account number first.");
    EXPECT_STREQ(Body->getPasswordEdit()->getText(), "secret");

    click(Body->getPasswordEdit());
    // Six backspaces remove the six letters of "secret", so the password stored below is empty.
    for (int i = 0; i < 6; ++i)
        key(KEY_BACKSPACE);
    click(Body->getAccountEdit());
    type("tester");
    clickButton("Ok");
    EXPECT_EQ(TAccountManager::getInstance().getLogin(), "tester");
    EXPECT_EQ(TAccountManager::getInstance().getPassword(), "");
    EXPECT_EQ(takeQueued(), CONNECT_LOGIN);
}

TEST_F(LoginDialogs, CancelKeepsTheAccountAsItWas)
{
    TAccountManager::getInstance().setLogin("old");
    EnterGame(*this);
    type("tester");
    // Cancel drops the typed "tester"; the login set before the dialog opened stays.
    clickButton("Cancel");
    EXPECT_EQ(GetActionState(), NONE);
    EXPECT_EQ(TAccountManager::getInstance().getLogin(), "old");
    EXPECT_TRUE(queuedTypes().empty());
}

TEST_F(LoginDialogs, AFailedKeyNamesNoTypedCharacter)
{
    EnterGame(*this);
    // With no active field a key press throws; its text must name the failed check but neither the
    // key's code, 113 for 'q', nor the word Key.
    body<CEnterGameDialog>()->getFocusGroup()->setActive(nullptr);
    try
    {
        HandleKey('q');
        FAIL() << "a key without an active field must fail";
    }
    catch (const TMyException& Failure)
    {
        const std::string Text = Failure.text();
        EXPECT_NE(Text.find("FocusEdit!=NULL"), std::string::npos) << Text;
        EXPECT_EQ(Text.find("113"), std::string::npos) << Text;
        EXPECT_EQ(Text.find("Key"), std::string::npos) << Text;
    }
}

// ---- Login queue ----

TEST_F(LoginDialogs, LoginQueueCountsDownInMinutesThenSecondsAndConnects)
{
    // The 60 seconds become 600 tenths on the bar, one per 100 ms tick; the line starts in minutes
    // and turns to seconds once the first full second has passed.
    SetConnectionState(OFFLINE);
    PostLoginQueue(*this, 60);
    ASSERT_STREQ(dialog()->getCaption(), "Please wait");
    auto* Body = body<CLoginQueueWaitDialog>();
    ASSERT_NE(Body, nullptr);
    EXPECT_STREQ(Body->getCountdownText(), "Trying to reconnect in 2 minutes.");
    EXPECT_EQ(Body->getProgressbar()->getMaximum(), 600);
    EXPECT_EQ(Body->getProgressbar()->getCurrent(), 0);

    const struct
    {
        int After;        // milliseconds since the start
        const char* Text; // the countdown line then
        int Progress;     // tenths gone
    } Steps[] = {
        {900, "Trying to reconnect in 2 minutes.", 9},      {1000, "Trying to reconnect in 60 seconds.", 10},
        {30000, "Trying to reconnect in 31 seconds.", 300}, {59000, "Trying to reconnect in 2 seconds.", 590},
        {59900, "Trying to reconnect in 1 second.", 599},
    };
    // Elapsed keeps the running total, so each step runs only the difference: 900, 100, 29000,
    // 29000 and 900 ms.
    int Elapsed = 0;
    for (const auto& Step : Steps)
    {
        run(Body->getTimer(), Step.After - Elapsed);
        Elapsed = Step.After;
        EXPECT_STREQ(Body->getCountdownText(), Step.Text) << Step.After;
        EXPECT_STREQ(Body->getCountdownLabel()->getLine(0), Step.Text) << Step.After;
        EXPECT_EQ(Body->getProgressbar()->getCurrent(), Step.Progress) << Step.After;
    }
    drawDialog();
    EXPECT_EQ(GetActionState(), OPEN);
    // The last tick fills the 600 tenths and queues the game connection, but the dialog only
    // closes on the next drawn frame.
    run(Body->getTimer(), 100);
    EXPECT_EQ(queuedTypes(), CONNECT_GAME);
    // The next frame makes way for the connection.
    EXPECT_EQ(GetActionState(), OPEN);
    drawDialog();
    EXPECT_EQ(GetActionState(), NONE);
}

TEST_F(LoginDialogs, LoginQueueEndingInTheGameReconnectsAndLogsOut)
{
    // Ending while the game runs queues a reconnect and sends the quit instead of connecting.
    SetConnectionState(GAME_RUNNING);
    PostLoginQueue(*this, 1);
    run(body<CLoginQueueWaitDialog>()->getTimer(), 1000);
    EXPECT_EQ(takeQueued(), TTypes{MESSAGE_RECONNECT});
    EXPECT_EQ(sent(), QUIT_GAME);
}

TEST_F(LoginDialogs, LoginQueueLaysOutTextBarAndCountdown)
{
    PostLoginQueue(*this, 40);
    auto* Body = body<CLoginQueueWaitDialog>();
    ASSERT_NE(Body, nullptr);
    // The line shows one second more than was posted: 40 gives 41.
    EXPECT_STREQ(Body->getCountdownText(), "Trying to reconnect in 41 seconds.");
    const TTextStyle& Style = SkinProperties.ModalDialog.TextStyle;
    auto Width = [&](const char* Text) { return GetTextWidth(Text, Style.FontNumber, INT_MAX, false); };
    // The width is the largest of the bar's minimum width, the message line, and the countdown
    // line plus the width of "8888".
    const int Expected =
        std::max({Body->getProgressbar()->getMinimumWidth(), Width("Too many players online."),
                  Width("Trying to reconnect in 41 seconds.") + Width("8888")});
    EXPECT_EQ(Body->getWidth(), Expected);
    const int LineHeight = Body->getCountdownLabel()->getHeight();
    const int BarHeight = Body->getProgressbar()->getMinimumHeight();
    // Rows stack with 13 pixels between them, message line, bar, countdown line, so the height is
    // two lines, the bar and 2 × 13.
    EXPECT_EQ(Body->getProgressbar()->getOffsetY(), LineHeight + 13);
    EXPECT_EQ(Body->getProgressbar()->getWidth(), Expected);
    EXPECT_EQ(Body->getCountdownLabel()->getOffsetY(), LineHeight + 13 + BarHeight + 13);
    EXPECT_EQ(Body->getHeight(), 2 * LineHeight + BarHeight + 26);
}

TEST_F(LoginDialogs, LoginQueueOfNoTimeRetriesAtOnce)
{
    SetConnectionState(OFFLINE);
    // Zero seconds gives a bar with maximum 1 and queues the connection at once; the first drawn
    // frame closes the dialog.
    PostLoginQueue(*this, 0);
    auto* Body = body<CLoginQueueWaitDialog>();
    ASSERT_NE(Body, nullptr);
    EXPECT_EQ(Body->getProgressbar()->getMaximum(), 1);
    EXPECT_STREQ(Body->getCountdownText(), "Trying to reconnect in 1 second.");
    EXPECT_EQ(queuedTypes(), CONNECT_GAME);
    drawDialog();
    EXPECT_EQ(GetActionState(), NONE);
}

TEST_F(LoginDialogs, LoginQueueGivesWayToAnyQueuedMessage)
{
    PostLoginQueue(*this, 10);
    drawDialog();
    EXPECT_EQ(GetActionState(), OPEN);
    // Any queued message, here an info box, makes the next drawn frame close the countdown so that
    // message can open.
    post(MESSAGE_INFO);
    drawDialog();
    EXPECT_EQ(GetActionState(), NONE);
    pump();
    EXPECT_STREQ(dialog()->getCaption(), "Info");
}

// ---- Character selection ----

TEST_F(LoginDialogs, CharacterListShowsWorldsAndPreselectsTheFirstThatCanConnect)
{
    AddCharacter("Locked", "Future", 2);
    AddCharacter("Tester", "Zorlan", 0);
    AddCharacter("Early", "Preview", 1);
    postAndPump(MESSAGE_SELECT_CHARACTER, 300);
    ASSERT_STREQ(dialog()->getCaption(), "Select Character");
    auto* Body = body<CSelectCharacterDialog>();
    ASSERT_NE(Body, nullptr);
    EXPECT_EQ(Body->getWidth(), 300);
    EXPECT_EQ(Body->getHeight(), 302);
    CGUIListbox* List = Body->getCharacterList();
    EXPECT_EQ(List->getOffsetY(), 15);
    EXPECT_EQ(List->getHeight(), 246);
    ASSERT_EQ(List->getNumberOfLines(), 3);
    const char* Lines[] = {"Locked (Future, Preview)", "Tester (Zorlan)", "Early (Preview, Preview)"};
    // A refused world is drawn with red 128, the others with 176.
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

TEST_F(LoginDialogs, CharacterListKeepsTheActiveCharacterAndSelectsLineZeroWhenNoneCanConnect)
{
    AddCharacter("A", "Future", 2);
    AddCharacter("B", "Future", 2);
    postAndPump(MESSAGE_SELECT_CHARACTER, 300);
    EXPECT_EQ(body<CSelectCharacterDialog>()->getCharacterList()->getSelectedLine(), 0);
    EXPECT_EQ(TAccountManager::getInstance().ActiveCharacter, -1);
    // Closing the dialog lets the next MESSAGE_SELECT_CHARACTER open a fresh one.
    SetActionState(NONE);

    AddCharacter("C", "Zorlan", 0);
    TAccountManager::getInstance().setActiveCharacter(2);
    postAndPump(MESSAGE_SELECT_CHARACTER, 300);
    EXPECT_EQ(body<CSelectCharacterDialog>()->getCharacterList()->getSelectedLine(), 2);
}

TEST_F(LoginDialogs, AccountStatusByPremiumDays)
{
    const struct
    {
        int Days;
        const char* Status;
    } Cases[] = {
        {0, "<font=4><red=192><green=192><blue=192>Account Status:\nFree Account"},
        {1, "<font=4><red=192><green=192><blue=192>Account Status:\nVIP Account "
            "(<red=248><green=96><blue=96>1 day "
            "left<red=192><green=192><blue=192>)"},
        {13,
         "<font=4><red=192><green=192><blue=192>Account Status:\nVIP Account (<red=248><green=96><blue=96>13 "
         "days left<red=192><green=192><blue=192>)"},
        {14, "<font=4><red=192><green=192><blue=192>Account Status:\nVIP Account (14 days left)"},
        {65535, "<font=4><red=192><green=192><blue=192>Account Status:\nGratis Premium Account\n"},
    };
    for (const auto& Case : Cases)
    {
        // The days are stored as uint16_t; 1 to 13 show the count in red, 14 shows it plainly, and
        // 65535, the largest value, shows a gratis account.
        TAccountManager::getInstance().PremiumDays = static_cast<uint16_t>(Case.Days);
        CSelectCharacterDialog Dialog;
        EXPECT_STREQ(Dialog.getAccountStatus(), Case.Status) << Case.Days;
    }
}

TEST_F(LoginDialogs, ConfirmingARefusedWorldShowsWhyAndBringsTheListBack)
{
    SetConnectionState(OFFLINE);
    AddCharacter("Locked", "Future", 2);
    AddCharacter("Odd", "Strange", 5);
    postAndPump(MESSAGE_SELECT_CHARACTER, 300);
    key(KEY_RETURN);
    EXPECT_EQ(TAccountManager::getInstance().ActiveCharacter, 0);
    EXPECT_EQ(queuedTypes(), (TTypes{MESSAGE_MESSAGEBOX, MESSAGE_SELECT_CHARACTER}));
    pump();
    EXPECT_STREQ(dialog()->getCaption(), "Connection not possible");
    key(KEY_RETURN);
    pump();
    EXPECT_STREQ(dialog()->getCaption(), "Select Character");

    // A world state the client does not know only brings the list back.
    body<CSelectCharacterDialog>()->getCharacterList()->selectLine(1);
    key(KEY_RETURN);
    EXPECT_EQ(TAccountManager::getInstance().ActiveCharacter, 1);
    EXPECT_EQ(takeQueued(), TTypes{MESSAGE_SELECT_CHARACTER});
    EXPECT_TRUE(sent().empty());
}

TEST_F(LoginDialogs, ADoubleClickActsAsOk)
{
    SetConnectionState(OFFLINE);
    AddCharacter("Tester", "Zorlan", 0);
    AddCharacter("Other", "Zorlan", 0);
    postAndPump(MESSAGE_SELECT_CHARACTER, 300);
    CGUIListbox* List = body<CSelectCharacterDialog>()->getCharacterList();
    List->selectLine(1);
    List->leftDoubleClick(20, 5, 0);
    EXPECT_EQ(GetActionState(), NONE);
    EXPECT_EQ(TAccountManager::getInstance().ActiveCharacter, 1);
    EXPECT_EQ(takeQueued(), CONNECT_GAME);
}

TEST_F(LoginDialogs, OkWithoutCharactersOnlyCloses)
{
    postAndPump(MESSAGE_SELECT_CHARACTER, 300);
    // With an empty list Enter only closes; no connection is queued.
    key(KEY_RETURN);
    EXPECT_EQ(GetActionState(), NONE);
    EXPECT_TRUE(queuedTypes().empty());
}

TEST_F(LoginDialogs, IdleTimeOutClosesAndEveryInputStartsItAgain)
{
    AddCharacter("Tester", "Zorlan", 0);
    AddCharacter("Other", "Zorlan", 0);
    postAndPump(MESSAGE_SELECT_CHARACTER, 300);
    auto* Body = body<CSelectCharacterDialog>();
    // The idle limit is 30 s: after 29 s a key press starts it over, and so do parentMoved and a
    // click, each followed by 29.9 s without closing; the last 100 ms reach 30 s and close the
    // list without queuing anything.
    run(Body->getTimer(), 29000);
    key(KEY_DOWN);
    EXPECT_EQ(Body->getCharacterList()->getSelectedLine(), 1);
    run(Body->getTimer(), 29900);
    EXPECT_EQ(GetActionState(), OPEN);
    Body->parentMoved();
    run(Body->getTimer(), 29900);
    click(Body->getCharacterList());
    run(Body->getTimer(), 29900);
    EXPECT_EQ(GetActionState(), OPEN);
    run(Body->getTimer(), 100);
    EXPECT_EQ(GetActionState(), NONE);
    EXPECT_TRUE(queuedTypes().empty());
}

// ---- The road through the queue ----

TEST_F(LoginDialogs, LoginRoadFromEnterGameToTheGameWorld)
{
    SetConnectionState(OFFLINE);
    EnterGame(*this);
    type("tester");
    key(KEY_TAB);
    type("secret");
    key(KEY_RETURN);
    // The connection itself is the network's: its message is taken out here.
    ASSERT_EQ(takeQueued(), CONNECT_LOGIN);
    postAndPump(MESSAGE_WAIT_CHARACTERLIST);
    ASSERT_NE(body<CWaitDialog>(), nullptr);

    // The login server's character list arrives.
    AddCharacter("Tester", "Zorlan", 0);
    // The list is only posted; the drawn frame and the pump then bring it up in place of the wait
    // box.
    post(MESSAGE_SELECT_CHARACTER, 300);
    drawDialog();
    pump();
    ASSERT_STREQ(dialog()->getCaption(), "Select Character");
    key(KEY_RETURN);
    ASSERT_EQ(takeQueued(), CONNECT_GAME);
    postAndPump(MESSAGE_WAIT_GAMEWORLD);
    EXPECT_STREQ(dialog()->getCaption(), "Connecting");

    // The game server puts the player into its queue; Abort goes back to the list.
    PostLoginQueue(*this, 5);
    drawDialog();
    pump();
    ASSERT_NE(body<CLoginQueueWaitDialog>(), nullptr);
    // Ok on the login queue is Abort: it leaves a wait box, whose timer after 2 s brings the
    // character list back with the login still stored.
    clickButton("Ok");
    pump();
    ASSERT_NE(body<CWaitDialog>(), nullptr);
    run(body<CWaitDialog>()->getTimer(), 2000);
    pump();
    ASSERT_STREQ(dialog()->getCaption(), "Select Character");
    EXPECT_EQ(TAccountManager::getInstance().getLogin(), "tester");
}
} // namespace
