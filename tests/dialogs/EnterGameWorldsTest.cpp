// The choice of world in the enter-game dialog: the world it names, the list
// of worlds with the mouse and the arrow keys, a change that fails, and a
// player who has not chosen yet.
#include "tests/dialogs/DialogHarness.h"
#include "tests/foundation/FileTestHelpers.h"

#include "dialogs/LoginDialogs.h"
#include "foundation/MessageQueue.h"
#include "foundation/Paths.h"
#include "foundation/Worlds.h"
#include "gui/Buttons.h"
#include "gui/EditField.h"
#include "gui/FocusGroup.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "gui/Links.h"
#include "gui/ListBox.h"
#include "gui/ModalDialog.h"
#include "gui/ScrollBars.h"
#include "gui/SkinProperties.h"
#include "gui/TextRectangles.h"
#include "net/ConnectionState.h"
#include "render/Graphics.h"
#include "state/Account.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
const std::vector<int> LOGIN_TO_WORLD = {MESSAGE_CONNECT_LOGIN, MESSAGE_WAIT_CHARACTERLIST};

// The world files of the tests, by id: name and web site.
struct TWorldFile
{
    const char* Id;
    const char* Name;
    const char* Web;
};
const TWorldFile AUREL{"aurel", "Aurel Isles", "https://aurel.example"};
const TWorldFile DAWNMERE{"dawnmere", "Dawnmere", "https://www.dawnmere.example"};
const TWorldFile ZORLAN{"zorlan", "Zorlan", "https://zorlan.example"};

class EnterGameWorlds : public DialogTest::CDialogHarness
{
protected:
    void SetUp() override
    {
        CDialogHarness::SetUp();
        SetConnectionState(OFFLINE);
        TAccountManager::getInstance().setLogin("");
    }

    // Only these worlds besides the built-in one, with Chosen current ("" for
    // none chosen yet), and the dialog open.
    void open(const std::vector<TWorldFile>& Files, const std::string& Chosen)
    {
        for (const TWorldFile& File : Files)
            DialogTest::WriteWorldFile(worldFolder(), File.Id, File.Name, File.Web);
        load();
        if (!Chosen.empty())
        {
            ASSERT_TRUE(SelectWorld(Chosen));
        }
        ASSERT_EQ(GetWorlds().size(), Files.size() + 1) << DescribeWorldProblems();
        postAndPump(MESSAGE_ENTER_GAME);
        Body = body<CEnterGameDialog>();
        ASSERT_NE(Body, nullptr);
    }

    // The player's world files; the harness starts without any.
    std::string worldFolder() const { return UserDataDirectory + "/worlds"; }
    // As at the client's start.
    void load() const { LoadWorldsFrom(TWorldFolders{worldFolder(), ""}, ""); }

    // The ids of the list's lines, top to bottom.
    static std::vector<std::string> ids()
    {
        std::vector<std::string> Ids;
        for (const TWorld& World : GetWorlds())
            Ids.push_back(World.Id);
        return Ids;
    }
    static int lineOf(const std::string& Id)
    {
        const std::vector<std::string> Ids = ids();
        return static_cast<int>(std::find(Ids.begin(), Ids.end(), Id) - Ids.begin());
    }
    static std::string current()
    {
        return GetCurrentWorld() != nullptr ? GetCurrentWorld()->Id : "";
    }
    std::string label() const { return Body->getWorldLabel()->getFullText(); }
    // What has the keys: "list", "account", "password" or "none".
    std::string focus() const
    {
        return Body->isWorldListFocused()            ? "list"
               : Body->getAccountEdit()->isActive()  ? "account"
               : Body->getPasswordEdit()->isActive() ? "password"
                                                     : "none";
    }

    // A click on a line of the world list, through the frame.
    void clickLine(int Line)
    {
        CGUIListbox* List = Body->getWorldList();
        ASSERT_NE(List, nullptr);
        const int LineHeight = GetLineHeight(SkinProperties.Listbox.TextStyle.FontNumber);
        const int x = dialog()->getDialog()->getOffsetX() + List->getOffsetX() + 10;
        const int y = dialog()->getDialog()->getOffsetY() + List->getOffsetY() + SkinProperties.Listbox.Margin +
                      Line * LineHeight + LineHeight / 2;
        dialog()->leftButtonDown(x, y, 0);
        dialog()->leftButtonUp(x, y, 0);
    }

    // Every part of the body lies inside it, the frame holds the body, and
    // the parts in the body's one column do not overlap.
    void expectClean() const
    {
        CGUIComponent* Frame = dialog();
        EXPECT_LE(Body->getOffsetY() + Body->getHeight(), Frame->getHeight() - 40);
        std::vector<CGUIComponent*> Column;
        for (CGUIComponent* Child = Body->getFirstChild(); Child != nullptr; Child = Child->getNext())
        {
            EXPECT_GE(Child->getOffsetX(), 0);
            EXPECT_LE(Child->getOffsetX() + Child->getWidth(), Body->getWidth());
            EXPECT_LE(Child->getOffsetY() + Child->getHeight(), Body->getHeight());
        }
        const int ListBottom =
            Body->getWorldList() != nullptr ? Body->getWorldList()->getOffsetY() + Body->getWorldList()->getHeight()
                                            : 0;
        EXPECT_LE(Body->getWorldLabel()->getOffsetY() + Body->getWorldLabel()->getHeight(),
                  Body->getWorldList() != nullptr ? Body->getWorldList()->getOffsetY()
                                                  : Body->getAccountEdit()->getOffsetY());
        EXPECT_LT(ListBottom, Body->getAccountEdit()->getOffsetY());
    }

    CEnterGameDialog* Body = nullptr;
};

TEST_F(EnterGameWorlds, NamesTheWorldAndListsThemOnlyWhenThereIsAChoice)
{
    struct TCase
    {
        const char* Name;
        std::vector<TWorldFile> Files;
        std::string Chosen;
        bool List;
        std::string Label;
        std::string Web;
    };
    const std::string BuiltIn = GetWebHost();
    const std::vector<TCase> Cases = {
        {"one world", {}, "", false, "World: " + GetWorlds().front().Name, BuiltIn},
        {"three more, one chosen", {AUREL, DAWNMERE, ZORLAN}, "zorlan", true, "World: Zorlan", ZORLAN.Web},
        {"none chosen", {AUREL, ZORLAN}, "", true, "World: choose one below", BuiltIn},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        std::filesystem::remove_all(worldFolder());
        std::filesystem::remove(UserDataDirectory + "/" + LAST_WORLD_FILE);
        open(Case.Files, Case.Chosen);
        EXPECT_EQ(label(), Case.Label);
        EXPECT_EQ(Body->getWorldList() != nullptr, Case.List);
        if (CGUIListbox* List = Body->getWorldList())
        {
            ASSERT_EQ(List->getNumberOfLines(), static_cast<int>(GetWorlds().size()));
            for (int Line = 0; Line < List->getNumberOfLines(); ++Line)
                EXPECT_EQ(List->getLineText(Line), GetWorlds()[static_cast<size_t>(Line)].Name);
            EXPECT_EQ(List->getSelectedLine(), Case.Chosen.empty() ? -1 : lineOf(Case.Chosen));
            EXPECT_EQ(List->getVisibleLines(), List->getNumberOfLines());
        }
        EXPECT_EQ(std::string(Body->getLink()->getDestination()), Case.Web + "/register");
        EXPECT_TRUE(Body->getNotice().empty());
        // A player who has to choose first starts in the list.
        EXPECT_EQ(Body->isWorldListFocused(), Case.Chosen.empty() && Case.List);
        EXPECT_EQ(Body->getAccountEdit()->isActive(), !Body->isWorldListFocused());
        expectClean();
        clickButton("Cancel");
        pump();
    }
}

TEST_F(EnterGameWorlds, AClickChangesTheWorldAndTheRegistrationLinkFollows)
{
    open({AUREL, DAWNMERE, ZORLAN}, "aurel");
    clickLine(lineOf("dawnmere"));
    EXPECT_EQ(current(), "dawnmere") << Body->getNotice();
    EXPECT_EQ(label(), "World: Dawnmere");
    EXPECT_EQ(Body->getWorldList()->getSelectedLine(), lineOf("dawnmere"));
    click(Body->getLink()->getButton());
    EXPECT_EQ(OpenedURLs, std::vector<std::string>{DAWNMERE.Web + std::string("/register")});

    // The dialog stays open for the account; the world becomes the next
    // start's choice only once its login server accepted the login.
    EXPECT_EQ(dialog()->getDialog(), Body);
    EXPECT_FALSE(std::filesystem::exists(UserDataDirectory + "/" + LAST_WORLD_FILE));
    std::string Failure;
    EXPECT_TRUE(ClaimFolderOfWorldInPlay(Failure)) << Failure;
    load();
    EXPECT_EQ(current(), "dawnmere");
}

TEST_F(EnterGameWorlds, KeysChangeTheWorldOnlyInTheListAndAChangeClearsThePassword)
{
    open({AUREL, DAWNMERE, ZORLAN}, "dawnmere");
    const int Start = lineOf("dawnmere");
    const std::string Cleared = "The password was cleared: type it for this world.";
    struct TStep
    {
        int Key;
        // Where the keys go afterwards: "account", "password" or "list".
        std::string Focus;
        int Line;
        std::string Password;
        std::string Notice;
    };
    // Up and Down in the fields leave the world alone; Tab goes round the
    // list and both fields; in the list they change the world, and the
    // password typed for the last one goes.
    const std::vector<TStep> Steps = {
        {'a', "account", Start, "", ""},
        {KEY_DOWN, "account", Start, "", ""},
        {KEY_TAB, "password", Start, "", ""},
        {'b', "password", Start, "b", ""},
        {KEY_UP, "password", Start, "b", ""},
        {KEY_DOWN, "password", Start, "b", ""},
        {KEY_TAB, "list", Start, "b", ""},
        {KEY_DOWN, "list", Start + 1, "", Cleared},
        // Without a password typed a change says nothing.
        {KEY_UP, "list", Start, "", ""},
        // With the account typed, Tab goes on to the password.
        {KEY_TAB, "password", Start, "", ""},
        {KEYFLAG_SHIFT | KEY_TAB, "account", Start, "", ""},
        {KEYFLAG_SHIFT | KEY_TAB, "list", Start, "", ""},
        {KEYFLAG_SHIFT | KEY_TAB, "password", Start, "", ""},
        {'c', "password", Start, "c", ""},
        {KEYFLAG_SHIFT | KEY_TAB, "account", Start, "c", ""},
        {KEYFLAG_SHIFT | KEY_TAB, "list", Start, "c", ""},
        {KEY_HOME, "list", 0, "", Cleared},
        {KEY_END, "list", static_cast<int>(ids().size()) - 1, "", ""},
    };
    for (size_t i = 0; i < Steps.size(); ++i)
    {
        SCOPED_TRACE(i);
        key(Steps[i].Key);
        EXPECT_EQ(focus(), Steps[i].Focus);
        EXPECT_EQ(Body->getWorldList()->getSelectedLine(), Steps[i].Line);
        EXPECT_EQ(current(), ids()[static_cast<size_t>(Steps[i].Line)]);
        EXPECT_STREQ(Body->getPasswordEdit()->getText(), Steps[i].Password.c_str());
        EXPECT_EQ(Body->getNotice(), Steps[i].Notice);
        expectClean();
    }
    EXPECT_STREQ(Body->getAccountEdit()->getText(), "a");
    // Return from the list logs in to the world shown, with no password
    // typed for another.
    key(KEY_RETURN);
    EXPECT_EQ(takeQueued(), LOGIN_TO_WORLD);
    EXPECT_EQ(TAccountManager::getInstance().getLogin(), "a");
    EXPECT_EQ(TAccountManager::getInstance().getPassword(), "");
    EXPECT_EQ(current(), ids().back());
}

TEST_F(EnterGameWorlds, AClickChangesTheWorldAndClearsAPasswordTypedForTheLastOne)
{
    open({AUREL, DAWNMERE, ZORLAN}, "aurel");
    key('a');
    key(KEY_TAB);
    key('s');
    clickLine(lineOf("zorlan"));
    EXPECT_EQ(current(), "zorlan");
    EXPECT_TRUE(Body->isWorldListFocused());
    EXPECT_STREQ(Body->getPasswordEdit()->getText(), "");
    EXPECT_STREQ(Body->getAccountEdit()->getText(), "a");
    // A click into a field takes the keys back.
    click(Body->getPasswordEdit());
    EXPECT_TRUE(Body->getPasswordEdit()->isActive());
    EXPECT_FALSE(Body->isWorldListFocused());
    key('z');
    key(KEY_RETURN);
    EXPECT_EQ(takeQueued(), LOGIN_TO_WORLD);
    EXPECT_EQ(TAccountManager::getInstance().getPassword(), "z");
    EXPECT_EQ(current(), "zorlan");
}

TEST_F(EnterGameWorlds, WithoutAChoiceOkAsksForOneAndTheFirstKeyChooses)
{
    open({AUREL, ZORLAN}, "");
    const int Height = dialog()->getHeight();
    key(KEY_TAB);
    key('t');
    key(KEY_RETURN);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
    EXPECT_TRUE(queuedTypes().empty());
    EXPECT_EQ(TAccountManager::getInstance().getLogin(), "");
    EXPECT_EQ(Body->getNotice(), "Choose a world to play in first.");
    EXPECT_GT(dialog()->getHeight(), Height);
    expectClean();
    // The keys go to the list, where the choice is missing.
    EXPECT_TRUE(Body->isWorldListFocused());

    key(KEY_DOWN);
    EXPECT_EQ(current(), ids().front());
    EXPECT_TRUE(Body->getNotice().empty());
    EXPECT_EQ(dialog()->getHeight(), Height);
    clickButton("Ok");
    EXPECT_EQ(takeQueued(), LOGIN_TO_WORLD);
    EXPECT_EQ(TAccountManager::getInstance().getLogin(), "t");
}

TEST_F(EnterGameWorlds, AFailedChangeIsShownAndTheWorldInPlayStaysChosen)
{
    open({AUREL, DAWNMERE, ZORLAN}, "aurel");
    SetConnectionState(GAME_RUNNING);
    const int Height = dialog()->getHeight();
    clickLine(lineOf("zorlan"));
    EXPECT_EQ(current(), "aurel");
    EXPECT_EQ(label(), "World: Aurel Isles");
    EXPECT_EQ(Body->getWorldList()->getSelectedLine(), lineOf("aurel"));
    EXPECT_EQ(Body->getNotice(), "Please log out before you change the world.");
    EXPECT_EQ(std::string(Body->getLink()->getDestination()), AUREL.Web + std::string("/register"));
    EXPECT_GT(dialog()->getHeight(), Height);
    expectClean();

    // The keys fail the same way and leave the world where it was; the row
    // they reached stays selected with the reason, until they leave it.
    key(KEY_DOWN);
    EXPECT_EQ(current(), "aurel");
    EXPECT_EQ(Body->getWorldList()->getSelectedLine(), lineOf("aurel") + 1);
    EXPECT_EQ(Body->getNotice(), "Please log out before you change the world.");
    key(KEY_UP);
    EXPECT_EQ(Body->getWorldList()->getSelectedLine(), lineOf("aurel"));
    EXPECT_TRUE(Body->getNotice().empty());
    SetConnectionState(OFFLINE);
    key(KEY_DOWN);
    EXPECT_EQ(current(), ids()[static_cast<size_t>(lineOf("aurel") + 1)]);
    EXPECT_TRUE(Body->getNotice().empty());
    EXPECT_EQ(dialog()->getHeight(), Height);
}

TEST_F(EnterGameWorlds, TheWorldsNoteTellsHowToLogInAndFollowsTheChoice)
{
    open({AUREL, ZORLAN}, "aurel");
    const std::string Note = "Log in with the account \"tester\" and the password \"secret\".";
    DialogTest::SetWorldNote("aurel", Note);
    // A note longer than the lines it may take ends in "...".
    std::string Long;
    for (int i = 0; i < 60; ++i)
        Long += "word ";
    DialogTest::SetWorldNote("zorlan", Long);
    // A world without one shows none.
    DialogTest::SetWorldNote(BUILT_IN_WORLD_ID, "");
    clickButton("Cancel");
    pump();
    postAndPump(MESSAGE_ENTER_GAME);
    Body = body<CEnterGameDialog>();
    ASSERT_NE(Body, nullptr);
    auto Shown = [this]
    {
        std::string Text = Body->getNoteLabel()->getFullText();
        std::replace(Text.begin(), Text.end(), '\n', ' ');
        return Text;
    };
    EXPECT_EQ(Shown(), Note);
    // Between the list and the account's fields, inside the body.
    EXPECT_GE(Body->getNoteLabel()->getOffsetY(),
              Body->getWorldList()->getOffsetY() + Body->getWorldList()->getHeight());
    EXPECT_LE(Body->getNoteLabel()->getOffsetY() + Body->getNoteLabel()->getHeight(),
              Body->getAccountEdit()->getOffsetY());
    expectClean();

    clickLine(lineOf("zorlan"));
    EXPECT_EQ(current(), "zorlan");
    EXPECT_EQ(Body->getNoteLabel()->getLineCount(), SkinProperties.EnterGameDialog.MaximumNoteLines);
    EXPECT_EQ(Shown().substr(Shown().size() - 3), "...");
    EXPECT_EQ(Shown().rfind("word word", 0), 0u);
    expectClean();

    clickLine(lineOf(BUILT_IN_WORLD_ID));
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(Body->getNoteLabel()->getHeight() > 1, false);
    expectClean();
}

// The keys that type a text, one for each character.
std::vector<int> Typed(const std::string& Text)
{
    std::vector<int> Keys;
    for (const char Character : Text)
        Keys.push_back(static_cast<unsigned char>(Character));
    return Keys;
}

std::vector<int> operator+(std::vector<int> First, const std::vector<int>& Second)
{
    First.insert(First.end(), Second.begin(), Second.end());
    return First;
}

const std::string WHERE_TO_TYPE = "Click the account or password field to type there.";
const std::string ACCOUNT_FIRST = "Type your account number first.";

// What a player types by habit (the account, Tab, the password, Return)
// wherever the keys are: each text lands in its own field or in none, the
// password never in the account field nor in one that shows its text, and
// the world stays as it was. Characters typed while the list has the keys go
// to the account field while both fields are empty, never through the list
// by their first letters. Return in the list on a world that cannot be
// played sends nothing and its reason stays; from the fields it logs in to
// the world in play, and without an account it sends nothing.
TEST_F(EnterGameWorlds, TypingByHabitNeverChangesTheWorldNorShowsThePassword)
{
    const std::vector<int> TAB = {KEY_TAB};
    const std::vector<int> BACK_TAB = {KEYFLAG_SHIFT | KEY_TAB};
    const std::string Choose = "Choose a world to play in first.";
    const std::string Refused =
        std::string("The world \"Dawnmere\" cannot be played: '") + GetWorldFolder("dawnmere") + "' is a file";
    struct TCase
    {
        const char* Name;
        // The world in play, "" for none chosen yet (the list has the keys).
        std::string Chosen;
        // A click into the list first gives it the keys.
        bool ListClicked;
        // Then Down onto Dawnmere, whose folder is a file: its row stays
        // selected with the reason.
        bool PastRefused;
        std::vector<int> Keys;
        std::string Account, Password;
        // How the notice begins after Return, which then sent nothing; ""
        // where Return logs in.
        std::string Notice;
    };
    const std::vector<TCase> Cases = {
        {"none chosen yet", "", false, false, Typed("zorlan") + TAB + Typed("dawn"), "zorlan", "dawn", Choose},
        {"an account number and capitals", "", false, false, Typed("123456") + TAB + Typed("Au Rel"), "123456",
         "Au Rel", Choose},
        {"the list clicked", "aurel", true, false, Typed("tester") + TAB + Typed("zorlan"), "tester", "zorlan", ""},
        {"the account field", "aurel", false, false, Typed("tester") + TAB + Typed("secret"), "tester", "secret",
         ""},
        {"a Tab too many", "zorlan", false, false, Typed("tester") + TAB + Typed("aurel") + TAB, "tester", "aurel",
         ""},
        {"Return on a world that cannot be played", "aurel", true, true, {}, "", "", Refused},
        {"typed past a world that cannot be played", "aurel", true, true, Typed("tester") + TAB + Typed("secret"),
         "tester", "secret", ""},
        {"a Tab too many past a world that cannot be played", "aurel", true, true,
         Typed("tester") + TAB + Typed("secret") + TAB, "tester", "secret", Refused},
        // The account lands in the password field, and the password then
        // goes nowhere rather than into the account field.
        {"a Tab too many before the account", "aurel", false, false, TAB + Typed("tester") + TAB + Typed("secret"),
         "", "tester", ACCOUNT_FIRST},
        {"Shift+Tab twice before the account", "aurel", false, false,
         BACK_TAB + BACK_TAB + Typed("tester") + TAB + Typed("secret"), "", "tester", ACCOUNT_FIRST},
        {"two Tabs too many before the account", "aurel", false, false,
         TAB + TAB + Typed("tester") + TAB + Typed("secret"), "tester", "secret", ""},
        {"a Tab too many before the password", "aurel", false, false, Typed("tester") + TAB + TAB + Typed("secret"),
         "tester", "", ""},
        {"two Tabs too many before the password", "aurel", false, false,
         Typed("tester") + TAB + TAB + TAB + Typed("secret"), "tester", "secret", ""},
        // The password typed into the list goes nowhere; the reason stays.
        {"a Tab too many before the password past a world that cannot be played", "aurel", true, true,
         TAB + Typed("tester") + TAB + TAB + Typed("secret"), "tester", "", Refused},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        std::filesystem::remove_all(worldFolder());
        std::filesystem::remove(UserDataDirectory + "/" + LAST_WORLD_FILE);
        open({AUREL, DAWNMERE, ZORLAN}, Case.Chosen);
        if (Case.ListClicked)
            clickLine(lineOf(Case.Chosen));
        if (Case.PastRefused)
        {
            std::ofstream(GetWorldFolder("dawnmere")) << "not a folder";
            ASSERT_EQ(lineOf("dawnmere"), lineOf(Case.Chosen) + 1);
            key(KEY_DOWN);
            ASSERT_EQ(Body->getWorldList()->getSelectedLine(), lineOf("dawnmere"));
            ASSERT_EQ(Body->getNotice().rfind(Refused, 0), 0u) << Body->getNotice();
        }
        const int Line = Body->getWorldList()->getSelectedLine();
        // The texts of the fields that show what they hold.
        const auto Shown = [this]
        {
            std::vector<std::string> Texts;
            std::vector<CGUIComponent*> Open = {dialog()};
            while (!Open.empty())
            {
                CGUIComponent* Component = Open.back();
                Open.pop_back();
                if (auto* Edit = dynamic_cast<CGUIEdit*>(Component);
                    Edit != nullptr && dynamic_cast<CGUIPasswordEdit*>(Edit) == nullptr)
                    Texts.emplace_back(Edit->getText());
                if (auto* Composite = dynamic_cast<CGUIComposite*>(Component))
                    for (CGUIComponent* Child = Composite->getFirstChild(); Child != nullptr;
                         Child = Child->getNext())
                        Open.push_back(Child);
            }
            return Texts;
        };
        for (const int Key : Case.Keys + std::vector<int>{KEY_RETURN})
        {
            key(Key);
            EXPECT_EQ(current(), Case.Chosen) << Key;
            EXPECT_EQ(Body->getWorldList()->getSelectedLine(), Line) << Key;
        }
        for (const std::string& Text : Shown())
            EXPECT_EQ(Text.find(Case.Password), std::string::npos) << "a field shows " << Text;
        EXPECT_STREQ(Body->getAccountEdit()->getText(), Case.Account.c_str());
        EXPECT_STREQ(Body->getPasswordEdit()->getText(), Case.Password.c_str());
        if (!Case.Notice.empty())
        {
            // Return tells why, and the texts wait in their fields.
            EXPECT_EQ(Body->getNotice().rfind(Case.Notice, 0), 0u) << Body->getNotice();
            EXPECT_TRUE(queuedTypes().empty());
            EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
            // The cursor waits where the account is missing.
            if (Case.Notice == ACCOUNT_FIRST)
            {
                EXPECT_TRUE(Body->getAccountEdit()->isActive());
            }
        }
        else
        {
            EXPECT_EQ(queuedTypes(), LOGIN_TO_WORLD);
            EXPECT_EQ(TAccountManager::getInstance().getLogin(), Case.Account);
            EXPECT_EQ(TAccountManager::getInstance().getPassword(), Case.Password);
        }
        takeQueued();
        if (GetActionState() == ACTIONSTATE_DIALOG)
            clickButton("Cancel");
        pump();
    }
}

// A player who types without looking presses Tab once or twice too often, or
// Shift+Tab, before the account or before the password: whatever the order,
// no character of the password is ever in the account field, and a login
// sent names the account typed. With one world there is no list, and Tab
// goes between the two fields.
TEST_F(EnterGameWorlds, NoOrderOfTabsBringsThePasswordIntoTheAccountField)
{
    const int TAB = KEY_TAB;
    const int BACK_TAB = KEYFLAG_SHIFT | KEY_TAB;
    struct TStart
    {
        const char* Name;
        std::vector<TWorldFile> Files;
        std::string Chosen;
        bool ListClicked;
    };
    const std::vector<TStart> Starts = {
        {"one world", {}, "", false},
        {"the account field", {AUREL, DAWNMERE, ZORLAN}, "aurel", false},
        {"the list clicked", {AUREL, DAWNMERE, ZORLAN}, "aurel", true},
    };
    const std::vector<std::vector<int>> Before = {
        {}, {TAB}, {TAB, TAB}, {TAB, TAB, TAB}, {BACK_TAB}, {BACK_TAB, BACK_TAB}, {BACK_TAB, BACK_TAB, BACK_TAB}};
    const std::vector<std::vector<int>> Between = {{TAB}, {TAB, TAB}, {TAB, TAB, TAB}, {BACK_TAB}};
    const std::string Account = "tester";
    for (const TStart& Start : Starts)
        for (size_t b = 0; b < Before.size(); ++b)
            for (size_t m = 0; m < Between.size(); ++m)
            {
                SCOPED_TRACE(std::string(Start.Name) + ", keys before the account: " + std::to_string(b) +
                             ", between: " + std::to_string(m));
                std::filesystem::remove_all(worldFolder());
                std::filesystem::remove(UserDataDirectory + "/" + LAST_WORLD_FILE);
                open(Start.Files, Start.Chosen);
                if (Start.ListClicked)
                    clickLine(lineOf(Start.Chosen));
                const std::string World = current();
                for (const int Key : Before[b] + Typed(Account) + Between[m] + Typed("secret") +
                                         std::vector<int>{KEY_RETURN})
                {
                    key(Key);
                    // What the account field holds is what was typed of the
                    // account, in its order.
                    const std::string Held = Body->getAccountEdit()->getText();
                    ASSERT_EQ(Account.rfind(Held, 0), 0u) << "the account field holds " << Held;
                }
                EXPECT_EQ(current(), World);
                if (!queuedTypes().empty())
                {
                    EXPECT_EQ(queuedTypes(), LOGIN_TO_WORLD);
                    EXPECT_EQ(TAccountManager::getInstance().getLogin(), Account);
                }
                takeQueued();
                if (GetActionState() == ACTIONSTATE_DIALOG)
                    clickButton("Cancel");
                pump();
            }
}

// A character typed while the list has the keys goes into the account field
// only while both fields are empty; otherwise it goes nowhere, and the line
// below the list says where to type. Tab from the list then goes on to the
// password, and neither Tab nor Shift+Tab brings the keys into an empty
// account field past a password field that holds a text. Return without an
// account sends nothing and puts the cursor there.
TEST_F(EnterGameWorlds, TheListTakesTheAccountOnlyWhileBothFieldsAreEmpty)
{
    open({AUREL, DAWNMERE, ZORLAN}, "aurel");
    const int Line = lineOf("aurel");
    struct TStep
    {
        int Key;
        // Where the keys go afterwards: "account", "password" or "list".
        std::string Focus;
        std::string Account, Password;
        std::string Notice;
    };
    const auto Play = [this, Line](const std::vector<TStep>& Steps)
    {
        for (size_t i = 0; i < Steps.size(); ++i)
        {
            SCOPED_TRACE(i);
            key(Steps[i].Key);
            EXPECT_EQ(focus(), Steps[i].Focus);
            EXPECT_STREQ(Body->getAccountEdit()->getText(), Steps[i].Account.c_str());
            EXPECT_STREQ(Body->getPasswordEdit()->getText(), Steps[i].Password.c_str());
            EXPECT_EQ(Body->getNotice(), Steps[i].Notice);
            EXPECT_EQ(current(), "aurel");
            EXPECT_EQ(Body->getWorldList()->getSelectedLine(), Line);
            EXPECT_TRUE(queuedTypes().empty());
            expectClean();
        }
    };
    const int BACK_TAB = KEYFLAG_SHIFT | KEY_TAB;
    // A Tab too many: the account lands in the password field.
    Play({
        {KEY_TAB, "password", "", "", ""},
        {'1', "password", "", "1", ""},
        {KEY_TAB, "list", "", "1", ""},
        {'s', "list", "", "1", WHERE_TO_TYPE},
        {KEY_TAB, "password", "", "1", WHERE_TO_TYPE},
        {BACK_TAB, "list", "", "1", WHERE_TO_TYPE},
        {KEY_RETURN, "account", "", "1", ACCOUNT_FIRST},
        {'1', "account", "1", "1", ACCOUNT_FIRST},
        {BACK_TAB, "list", "1", "1", ACCOUNT_FIRST},
        {BACK_TAB, "password", "1", "1", ACCOUNT_FIRST},
        {BACK_TAB, "account", "1", "1", ACCOUNT_FIRST},
    });
    // With both fields empty the first character goes into the account.
    click(Body->getAccountEdit());
    key(KEY_BACKSPACE);
    click(Body->getPasswordEdit());
    key(KEY_BACKSPACE);
    clickLine(Line);
    ASSERT_TRUE(Body->isWorldListFocused());
    Play({
        {'t', "account", "t", "", ACCOUNT_FIRST},
        {KEY_TAB, "password", "t", "", ACCOUNT_FIRST},
        {KEY_TAB, "list", "t", "", ACCOUNT_FIRST},
        {'s', "list", "t", "", WHERE_TO_TYPE},
        {KEY_TAB, "password", "t", "", WHERE_TO_TYPE},
        {'s', "password", "t", "s", WHERE_TO_TYPE},
    });
    key(KEY_RETURN);
    EXPECT_EQ(takeQueued(), LOGIN_TO_WORLD);
    EXPECT_EQ(TAccountManager::getInstance().getLogin(), "t");
    EXPECT_EQ(TAccountManager::getInstance().getPassword(), "s");
}

// Up and Down reach every row: a world that cannot be played is selected
// with its reason below while the world in play stays, and the next key
// goes on past it.
TEST_F(EnterGameWorlds, UpAndDownPassAWorldThatCannotBePlayed)
{
    open({AUREL, DAWNMERE, ZORLAN}, "aurel");
    // Something that is no folder stands where Dawnmere's belongs.
    const std::string Folder = GetWorldFolder("dawnmere");
    std::filesystem::remove_all(Folder);
    std::ofstream(Folder) << "not a folder";
    const int Refused = lineOf("dawnmere");
    const int Rows = static_cast<int>(ids().size());
    ASSERT_GT(Refused, 0);
    ASSERT_LT(Refused, Rows - 1);
    clickLine(lineOf("aurel"));
    ASSERT_TRUE(Body->isWorldListFocused());
    key(KEY_HOME);
    std::string Playing = ids().front();
    const auto Reached = [&](int Row)
    {
        EXPECT_EQ(Body->getWorldList()->getSelectedLine(), Row);
        if (Row != Refused)
            Playing = ids()[static_cast<size_t>(Row)];
        EXPECT_EQ(current(), Playing);
        EXPECT_EQ(Body->getNotice().find("\"Dawnmere\" cannot be played") != std::string::npos,
                  Row == Refused)
            << Body->getNotice();
        expectClean();
    };
    for (int Row = 1; Row < Rows; ++Row)
    {
        SCOPED_TRACE("down to " + std::to_string(Row));
        key(KEY_DOWN);
        Reached(Row);
    }
    for (int Row = Rows - 2; Row >= 0; --Row)
    {
        SCOPED_TRACE("up to " + std::to_string(Row));
        key(KEY_UP);
        Reached(Row);
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(Folder)) << "what stands there stays";
}

// Any number of worlds at every window size the client allows: the dialog
// opens, lies whole inside the window with nothing of negative size, the list
// shows what fits and scrolls by its bar, the wheel and the keys, keeping
// the chosen world in view, and every world's whole name can be read in the
// list and in the label.
class EnterGameLayout : public EnterGameWorlds
{
protected:
    void TearDown() override
    {
        resize(800, 600);
        EnterGameWorlds::TearDown();
    }

    // The main window (and so the view the dialog must fit) at that size.
    void resize(int Width, int Height)
    {
        ViewWidth = Width;
        ViewHeight = Height;
        Main->setSize(Width, Height);
    }

    // Count usable worlds: the built-in one and Count - 1 files, the last in
    // the list's order chosen; two of them with the longest names allowed
    // that differ only at their end.
    void openWorlds(int Count)
    {
        std::filesystem::remove_all(worldFolder());
        std::filesystem::remove(UserDataDirectory + "/" + LAST_WORLD_FILE);
        std::vector<std::string> Names;
        for (int i = 1; i < Count; ++i)
        {
            char Id[16];
            std::snprintf(Id, sizeof(Id), "w%02d", i);
            std::string Name = i == 1   ? LONG_NAMES[0]
                               : i == 2 ? LONG_NAMES[1]
                                        : "World " + std::string(Id + 1);
            DialogTest::WriteWorldFile(worldFolder(), Id, Name, "https://w.example");
        }
        load();
        ASSERT_EQ(GetWorlds().size(), static_cast<size_t>(Count)) << DescribeWorldProblems();
        ASSERT_TRUE(SelectWorld(GetWorlds().back().Id));
        postAndPump(MESSAGE_ENTER_GAME);
        Body = body<CEnterGameDialog>();
        ASSERT_NE(Body, nullptr);
    }

    // Nothing negative, every part inside its parent, the frame in the view.
    void expectInside(CGUIComponent* Component, int Width, int Height) const
    {
        for (CGUIComponent* Child = static_cast<CGUIComposite*>(Component)->getFirstChild(); Child != nullptr;
             Child = Child->getNext())
        {
            EXPECT_GE(Child->getWidth(), 0);
            EXPECT_GE(Child->getHeight(), 0);
            EXPECT_GE(Child->getOffsetX(), 0);
            EXPECT_GE(Child->getOffsetY(), 0);
            EXPECT_LE(Child->getOffsetX() + Child->getWidth(), Width);
            EXPECT_LE(Child->getOffsetY() + Child->getHeight(), Height);
        }
    }

    // Whether Text fits into Width pixels in the list's font.
    static bool fits(const std::string& Text, int Width)
    {
        return GetTextFitLength(SkinProperties.ModalDialog.ListTextStyle.FontNumber, Text.c_str(), Width,
                                false) == static_cast<int>(Text.size());
    }

    static constexpr const char* LONG_NAMES[2] = {"Nemra Community Login Server Europe - 01",
                                                  "Nemra Community Login Server Europe - 02"};
};

TEST_F(EnterGameLayout, AnyNumberOfWorldsAtEveryWindowSize)
{
    // The least window the client allows, the first one, common ones, and a
    // large screen.
    const std::vector<std::pair<int, int>> Sizes = {
        {550, 450}, {600, 450}, {800, 600}, {1200, 950}, {3840, 2160}};
    for (const int Count : {1, 2, 4, 5, 8, 12, 50})
        for (const auto& [Width, Height] : Sizes)
        {
            SCOPED_TRACE(std::to_string(Count) + " worlds at " + std::to_string(Width) + "x" +
                         std::to_string(Height));
            resize(Width, Height);
            openWorlds(Count);
            if (Body == nullptr)
                return;
            CGUIModalDialog* Frame = dialog();
            EXPECT_GE(Frame->getOffsetX(), 0);
            EXPECT_GE(Frame->getOffsetY(), 0);
            EXPECT_LE(Frame->getOffsetX() + Frame->getWidth(), Width);
            EXPECT_LE(Frame->getOffsetY() + Frame->getHeight(), Height);
            expectInside(Frame, Frame->getWidth(), Frame->getHeight());
            expectInside(Body, Body->getWidth(), Body->getHeight());
            expectClean();
            // The whole name of the world in play in the label.
            std::string Label = label();
            std::replace(Label.begin(), Label.end(), '\n', ' ');
            EXPECT_EQ(Label, "World: " + GetCurrentWorld()->Name);
            EXPECT_FALSE(Body->getWorldLabel()->isTruncated());

            CGUIListbox* List = Body->getWorldList();
            EXPECT_EQ(List != nullptr, Count > 1);
            if (List == nullptr)
            {
                clickButton("Cancel");
                pump();
                continue;
            }
            expectInside(List, List->getWidth(), List->getHeight());
            const int Visible = List->getVisibleLines();
            EXPECT_EQ(Visible, std::clamp(Count, SkinProperties.EnterGameDialog.MinimumWorldLines,
                                          SkinProperties.EnterGameDialog.MaximumWorldLines));
            // Every name whole in the list, beside the bar.
            const int TextWidth =
                List->getWidth() - 2 * SkinProperties.Listbox.Margin - List->getScrollBar()->getWidth();
            for (int Line = 0; Line < List->getNumberOfLines(); ++Line)
                EXPECT_TRUE(fits(List->getLineText(Line), TextWidth)) << List->getLineText(Line);
            // The chosen world, the last, is in view.
            auto InView = [List](int Line)
            {
                return Line >= List->getFirstVisibleLine() &&
                       Line < List->getFirstVisibleLine() + List->getVisibleLines();
            };
            EXPECT_TRUE(InView(List->getSelectedLine()));
            EXPECT_EQ(List->getSelectedLine(), Count - 1);
            // The keys reach every line and keep the selected one in view.
            click(List);
            ASSERT_TRUE(Body->isWorldListFocused());
            for (const int Key :
                 {KEY_HOME, KEY_DOWN, KEY_PAGEDOWN, KEY_PAGEDOWN, KEY_UP, KEY_END, KEY_PAGEUP})
            {
                key(Key);
                EXPECT_TRUE(InView(List->getSelectedLine())) << Key;
                EXPECT_EQ(current(), ids()[static_cast<size_t>(List->getSelectedLine())]) << Key;
            }
            key(KEY_HOME);
            EXPECT_EQ(List->getFirstVisibleLine(), 0);
            // The wheel and the bar's lower button scroll where there is more.
            const bool More = Count > Visible;
            EXPECT_EQ(List->getScrollBar()->getScrollbar()->getMax(), More ? Count - Visible : 0);
            Frame->mouseWheel(Frame->getWidth() / 2, Body->getOffsetY() + List->getOffsetY() + 5, 2);
            EXPECT_EQ(List->getFirstVisibleLine(), More ? 1 : 0);
            click(List->getScrollBar()->getDownButton());
            EXPECT_EQ(List->getFirstVisibleLine(), More ? std::min(2, Count - Visible) : 0);
            clickButton("Cancel");
            pump();
        }
}
} // namespace

// A world whose folder holds the explored map of a world with another key is
// asked about where it is chosen, with a "New Folder" button beside "Ok":
// moving on takes both away, "New Folder" keeps the old folder aside and the
// world plays in a new one, and "Ok" plays it in its folder with the new key.
TEST_F(EnterGameWorlds, AWorldOfAnotherKeyIsAskedAboutOnceAndOkPlaysIt)
{
    std::string OtherKey = WorldWithId(BUILT_IN_WORLD_ID).Modulus;
    OtherKey[100] = OtherKey[100] == '1' ? '2' : '1';
    for (const char* Id : {"dawnmere", "zorlan"})
    {
        const std::string Folder = UserDataDirectory + "/worlds/" + Id;
        std::filesystem::create_directories(Folder + "/Automap");
        WriteFile(Folder + "/" + WORLD_RECORD_FILE, "key = " + OtherKey + "\n");
        WriteFile(Folder + "/Automap/00100203.map", "explored");
    }
    const std::string Dawnmere = UserDataDirectory + "/worlds/dawnmere";
    open({AUREL, DAWNMERE, ZORLAN}, "aurel");
    EXPECT_EQ(dialog()->getThirdButton(), nullptr);
    clickLine(lineOf("dawnmere"));
    EXPECT_EQ(current(), "dawnmere");
    EXPECT_EQ(
        Body->getKeyQuestion(),
        "The world \"Dawnmere\" has another key than the world whose explored map, crash reports and data "
        "files its folder '" +
            Dawnmere +
            "' holds. Its servers may have changed their key. \"Ok\" plays it with them in that folder; "
            "\"New Folder\" plays it with a new one, the old one kept aside.");
    ASSERT_NE(dialog()->getThirdButton(), nullptr);
    EXPECT_STREQ(dialog()->getThirdButton()->getCaption(), "New Folder");
    expectClean();
    clickLine(lineOf("aurel"));
    EXPECT_EQ(Body->getKeyQuestion(), "");
    EXPECT_EQ(dialog()->getThirdButton(), nullptr);

    clickLine(lineOf("dawnmere"));
    clickButton("Third");
    EXPECT_EQ(dialog()->getDialog(), Body) << "the dialog stays open for the account";
    EXPECT_EQ(current(), "dawnmere");
    EXPECT_EQ(Body->getNotice(),
              "The explored map, crash reports and data files of the other world are kept in '" + Dawnmere +
                  ".kept'.");
    EXPECT_EQ(Body->getKeyQuestion(), "");
    EXPECT_EQ(dialog()->getThirdButton(), nullptr);
    EXPECT_EQ(ReadFile(Dawnmere + ".kept/Automap/00100203.map"), "explored");
    EXPECT_FALSE(std::filesystem::exists(Dawnmere));
    expectClean();

    clickLine(lineOf("zorlan"));
    EXPECT_FALSE(IsWorldKeyAccepted("zorlan"));
    key('t');
    key(KEY_RETURN);
    EXPECT_EQ(takeQueued(), LOGIN_TO_WORLD);
    EXPECT_TRUE(IsWorldKeyAccepted("zorlan"));
    EXPECT_EQ(ReadFile(UserDataDirectory + "/worlds/zorlan/" + WORLD_RECORD_FILE), "key = " + OtherKey + "\n")
        << "rewritten only once the login is accepted";
}
