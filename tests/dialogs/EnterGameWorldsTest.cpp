// The choice of world in the enter-game dialog: the world it names, the list
// of worlds with the mouse and the arrow keys, a change that fails, and a
// player who has not chosen yet.
#include "tests/dialogs/DialogHarness.h"

#include "dialogs/LoginDialogs.h"
#include "foundation/MessageQueue.h"
#include "foundation/Worlds.h"
#include "gui/Buttons.h"
#include "gui/EditField.h"
#include "gui/FocusGroup.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "gui/Links.h"
#include "gui/ListBox.h"
#include "gui/SkinProperties.h"
#include "gui/TextRectangles.h"
#include "net/ConnectionState.h"
#include "render/Graphics.h"
#include "state/Account.h"

#include <gtest/gtest.h>

#include <filesystem>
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
        EXPECT_TRUE(Body->getAccountEdit()->isActive());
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

    // The dialog stays open for the account, and the choice is the next start's.
    EXPECT_EQ(dialog()->getDialog(), Body);
    load();
    EXPECT_EQ(current(), "dawnmere");
}

TEST_F(EnterGameWorlds, ArrowKeysChangeTheWorldFromEitherFieldAndLettersStayInThem)
{
    open({AUREL, DAWNMERE, ZORLAN}, "dawnmere");
    const int Start = lineOf("dawnmere");
    struct TStep
    {
        int Key;
        int Line;
    };
    // Tab moves between the fields only; Up and Down stop at the list's ends.
    const std::vector<TStep> Steps = {
        {'a', Start},    {KEY_DOWN, Start + 1}, {KEY_TAB, Start + 1}, {'b', Start + 1}, {KEY_DOWN, Start + 2},
        {KEY_DOWN, Start + 2}, {KEY_UP, Start + 1}, {KEY_UP, Start}, {KEY_UP, Start - 1}, {KEY_UP, Start - 1},
    };
    for (size_t i = 0; i < Steps.size(); ++i)
    {
        SCOPED_TRACE(i);
        key(Steps[i].Key);
        EXPECT_EQ(Body->getWorldList()->getSelectedLine(), Steps[i].Line);
        EXPECT_EQ(current(), ids()[static_cast<size_t>(Steps[i].Line)]);
    }
    EXPECT_STREQ(Body->getAccountEdit()->getText(), "a");
    EXPECT_STREQ(Body->getPasswordEdit()->getText(), "b");
    EXPECT_TRUE(Body->getPasswordEdit()->isActive());
    key(KEY_RETURN);
    EXPECT_EQ(takeQueued(), LOGIN_TO_WORLD);
    EXPECT_EQ(TAccountManager::getInstance().getLogin(), "a");
}

TEST_F(EnterGameWorlds, WithoutAChoiceOkAsksForOneAndTheFirstKeyChooses)
{
    open({AUREL, ZORLAN}, "");
    const int Height = dialog()->getHeight();
    key('t');
    key(KEY_RETURN);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
    EXPECT_TRUE(queuedTypes().empty());
    EXPECT_EQ(TAccountManager::getInstance().getLogin(), "");
    EXPECT_EQ(Body->getNotice(), "Choose a world to play in first.");
    EXPECT_GT(dialog()->getHeight(), Height);
    expectClean();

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

    // The keys fail the same way and leave the choice where it was.
    key(KEY_DOWN);
    EXPECT_EQ(current(), "aurel");
    SetConnectionState(OFFLINE);
    key(KEY_DOWN);
    EXPECT_EQ(current(), ids()[static_cast<size_t>(lineOf("aurel") + 1)]);
    EXPECT_TRUE(Body->getNotice().empty());
    EXPECT_EQ(dialog()->getHeight(), Height);
}
} // namespace
