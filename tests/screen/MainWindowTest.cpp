#include "ScreenTestSupport.h"
#include "render/Graphics.h"

#include "foundation/HotKeys.h"
#include "foundation/Options.h"
#include "gui/EditField.h"
#include "gui/Frames.h"
#include "gui/Keys.h"
#include "gui/Shortcuts.h"
#include "net/ClientMessages.h"
#include "net/ConnectionState.h"
#include "screen/GameScreenParts.h"
#include "screen/GuiEvents.h"
#include "screen/TitleWindow.h"

using namespace ScreenTest;
using GuiTest::ExpectFailure;

namespace
{
class MainWindowTest : public CScreenTest
{
};

using TIds = std::vector<int>;

TEST_F(MainWindowTest, StartsOnTheTitleScreenWithOnlyTheFullScreenKeys)
{
    EXPECT_FALSE(main()->isInGame());
    ASSERT_NE(main()->getTitleWindow(), nullptr);
    EXPECT_EQ(main()->getFirstChild(), main()->getTitleWindow());
    EXPECT_EQ(main()->getFirstChild()->getNext(), nullptr);
    EXPECT_EQ(ShortcutCount, 2);
    EXPECT_EQ(ViewWidth, 1024);
    EXPECT_EQ(ViewHeight, 768);
}

struct TRestoreCase
{
    TIds Saved;
    TIds Fixed;
    TIds Column;
};

TEST_F(MainWindowTest, GameScreenRestoresTheSavedWindowsAndAddsTheMissingFixedOnes)
{
    const TRestoreCase Cases[] = {
        // Nothing saved: the defaults, top to bottom.
        {{}, {3, 4, 1, 5}, {}},
        // The fixed ones in saved order, the missing status on top; battle before skills.
        {{5, 3, 1, 7, 6}, {4, 5, 3, 1}, {7, 6}},
        // A small inventory stays small; trade, NPC trade and premium are not reopened.
        {{2, 8, 10, 11, 12, 9}, {3, 4, 5, 2}, {9}},
        // Identifiers that name no window are skipped.
        {{13, 63, 64, 70, 500, 6}, {3, 4, 1, 5}, {6}},
    };
    for (const TRestoreCase& Case : Cases)
    {
        enterGame(Case.Saved);
        SCOPED_TRACE(::testing::PrintToString(Case.Saved));
        EXPECT_EQ(Identifiers(fixedColumn()), Case.Fixed);
        EXPECT_EQ(Identifiers(column()), Case.Column);
        main()->switchScreen(false);
    }
}

TEST_F(MainWindowTest, GameScreenChildrenAndHotKeys)
{
    enterGame();
    std::vector<CGUIComponent*> Children;
    for (CGUIComponent* Child = main()->getFirstChild(); Child != nullptr; Child = Child->getNext())
        Children.push_back(Child);
    const std::vector<CGUIComponent*> Expected = {column(), main()->getFixedFrameWindow(),
                                                  main()->getConsole(), main()->getSeparatorBar(),
                                                  main()->getMapFrame()};
    EXPECT_EQ(Children, Expected);
    EXPECT_EQ(main()->getFixedFrameWindow()->getWindow(), fixedColumn());
    EXPECT_EQ(main()->getTitleWindow(), nullptr);
    EXPECT_EQ(ShortcutCount, 21); // the console adds six, the game view two

    EXPECT_TRUE(DispatchShortcut(KEYFLAG_CTRL | 's'));
    EXPECT_EQ(Identifiers(column()), TIds{SKILLS_WINDOW});

    main()->switchScreen(false);
    EXPECT_EQ(ShortcutCount, 2);
    EXPECT_FALSE(DispatchShortcut(KEYFLAG_CTRL | 'S'));
}

TEST_F(MainWindowTest, LeavingTheGameSavesFixedThenColumnWindowsButNoContainers)
{
    enterGame({5, 3, 1, 7});
    main()->openWindow(TRADE_WINDOW);
    main()->openWindow(VIP_WINDOW);
    column()->arrange(STRATEGY_INSERT, new CFakeContentWindow(CONTAINER_WINDOW + 2));
    main()->switchScreen(false);
    EXPECT_EQ(saved(), (TIds{4, 5, 3, 1, 7, 8, 9}));
    EXPECT_EQ(main()->getDialogWindow(), nullptr);
    EXPECT_EQ(main()->getConsoleHeight(), 0);

    // The next game comes back the same way.
    main()->switchScreen(true);
    EXPECT_EQ(Identifiers(fixedColumn()), (TIds{4, 5, 3, 1}));
    EXPECT_EQ(Identifiers(column()), (TIds{7, 9}));
}

// The line the player was typing when the connection went comes back, with
// its caret and selection, in the next game's console, once; a game left
// without keeping it starts with an empty line, as does the game after.
TEST_F(MainWindowTest, AKeptConsoleLineComesBackInTheNextGame)
{
    const char* LINE = "#y meet me at the bridge";
    for (bool Keep : {true, false})
    {
        SCOPED_TRACE(Keep ? "kept" : "not kept");
        enterGame();
        CGUIEdit* Input = main()->getConsole()->getInputLine();
        ASSERT_NE(Input, nullptr);
        Input->setText(LINE);
        Input->setCursor(3);
        Input->setSelectionAnchor(3);
        Input->extendSelection(7);
        if (Keep)
            main()->keepConsoleInput();
        main()->switchScreen(false);
        main()->switchScreen(true);
        Input = main()->getConsole()->getInputLine();
        EXPECT_STREQ(Input->getText(), Keep ? LINE : "");
        EXPECT_EQ(Input->getCursor(), Keep ? 3 : 0);
        EXPECT_EQ(Input->getSelectionLow(), Keep ? 3 : -1);
        EXPECT_EQ(Input->getSelectionCount(), Keep ? 4 : 0);
        main()->switchScreen(false);
        main()->switchScreen(true);
        EXPECT_STREQ(main()->getConsole()->getInputLine()->getText(), "") << "given back twice";
        main()->switchScreen(false);
    }
    // An empty line keeps nothing, and the title screen has no line to keep.
    main()->keepConsoleInput();
    main()->switchScreen(true);
    EXPECT_STREQ(main()->getConsole()->getInputLine()->getText(), "");
    main()->switchScreen(false);
}

TEST_F(MainWindowTest, AnAutomaticallyMinimisedInventoryComesBackBig)
{
    const struct
    {
        bool Automatic;
        int Saved;
    } Cases[] = {{true, BIGINVENTORY_WINDOW}, {false, SMALLINVENTORY_WINDOW}};
    for (const auto& Case : Cases)
    {
        enterGame();
        main()->minimiseInventory(Case.Automatic);
        EXPECT_EQ(Identifiers(fixedColumn()), (TIds{3, 4, 2, 5}));
        main()->switchScreen(false);
        EXPECT_EQ(saved(), (TIds{3, 4, Case.Saved, 5}));
        main()->switchScreen(true);
        EXPECT_EQ(Identifiers(fixedColumn()), (TIds{3, 4, Case.Saved, 5}));
        main()->switchScreen(false);
    }
}

TEST_F(MainWindowTest, DeletingTheMainWindowInTheGameSavesTheWindows)
{
    enterGame({9, 3});
    DeleteMainWindow();
    EXPECT_EQ(saved(), (TIds{4, 1, 5, 3, 9}));
    EXPECT_EQ(ShortcutCount, 0);
}

TEST_F(MainWindowTest, InventorySizeFollowsWhoMinimisedIt)
{
    const struct
    {
        bool MinimiseAutomatically;
        bool OnlyIfAutomatic;
        int Shown;
    } Cases[] = {
        {true, true, BIGINVENTORY_WINDOW},
        {false, true, SMALLINVENTORY_WINDOW},
        {false, false, BIGINVENTORY_WINDOW},
        {true, false, BIGINVENTORY_WINDOW},
    };
    for (const auto& Case : Cases)
    {
        enterGame();
        const int FrameHeight = main()->getFixedFrameWindow()->getHeight();
        main()->minimiseInventory(Case.MinimiseAutomatically);
        EXPECT_FALSE(main()->isBigInventoryShown());
        EXPECT_EQ(main()->getFixedFrameWindow()->getHeight(), FrameHeight - 100);
        EXPECT_EQ(column()->getOffsetY(), FrameHeight - 100);
        main()->maximiseInventory(Case.OnlyIfAutomatic);
        EXPECT_NE(fixedColumn()->hasContentWindow(Case.Shown), nullptr);
        EXPECT_EQ(Identifiers(fixedColumn())[2], Case.Shown);
        main()->switchScreen(false);
    }
}

TEST_F(MainWindowTest, OpenAndCloseWindowsOfTheColumn)
{
    enterGame();
    main()->openWindow(SKILLS_WINDOW);
    main()->openWindow(SKILLS_WINDOW);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"create 6", "arrange 16 6"}));
    main()->closeWindow(SKILLS_WINDOW);
    main()->closeWindow(SKILLS_WINDOW);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"delete 6", "arrange 32"}));
    ExpectFailure([&] { main()->openWindow(PREMIUMBUTTON_WINDOW); }, "unknown identifier");
    ExpectFailure([&] { main()->openWindow(PREMIUMBUTTON_WINDOW); }, "Identifier = 11");
}

TEST_F(MainWindowTest, ChecksNameTheMissingColumnOrWindow)
{
    ExpectFailure([&] { main()->isBigInventoryShown(); }, "FixedDialogWindow != NULL");
    ExpectFailure([&] { main()->minimiseInventory(false); }, "FixedDialogWindow != NULL");
    ExpectFailure([&] { main()->getCommandButtonWindow(); }, "FixedDialogWindow!=NULL");
    ExpectFailure([&] { main()->setConsoleHeight(200); }, "ConsoleWindow != NULL");
    EXPECT_EQ(main()->getCombatButtonWindow(), nullptr);
    enterGame({3, 4, 2});
    fixedColumn()->deleteChild(fixedColumn()->hasContentWindow(BUTTONS_WINDOW));
    ExpectFailure([&] { main()->getCommandButtonWindow(); }, "CommandButtonWindow != NULL");
    fixedColumn()->deleteChild(fixedColumn()->hasContentWindow(SMALLINVENTORY_WINDOW));
    ExpectFailure([&] { main()->getCombatButtonWindow(); }, "CombatButtonWindow != NULL");
}

// The map frame's height at its minimum and the console's minimum. The frame
// keeps the view's 15:11 shape, so its height may end a pixel off the height
// it is given; the console takes what is left.
constexpr int MAP_MINIMUM = 187;
constexpr int CONSOLE_MINIMUM = 136;
constexpr int BAR = 5;

struct TLayout
{
    int Map;
    int Console;
};

TLayout LayoutOf(CMainWindow* Main)
{
    CGUIComponent* Map = Main->getMapFrame();
    CGUIComponent* Bar = Main->getSeparatorBar();
    CGUIComponent* Console = Main->getConsole();
    // The three stack without gaps down to the bottom edge, left of the side column.
    EXPECT_EQ(Map->getOffsetY(), 0);
    EXPECT_EQ(Bar->getOffsetY(), Map->getHeight());
    EXPECT_EQ(Bar->getHeight(), BAR);
    EXPECT_EQ(Console->getOffsetY(), Map->getHeight() + BAR);
    EXPECT_EQ(Console->getOffsetY() + Console->getHeight(), Main->getHeight());
    EXPECT_EQ(Map->getWidth(), Main->getWidth() - 176);
    EXPECT_EQ(Console->getWidth(), Main->getWidth() - 176);
    return {Map->getHeight(), Console->getHeight()};
}

TEST_F(MainWindowTest, FirstLayoutFromTheConsoleHeightOption)
{
    const struct
    {
        int Height;
        int ConsoleOption;
        int Map;
        int Console;
    } Cases[] = {
        {768, 0, 624, 768 - BAR - 624},
        {768, 300, 768 - BAR - 300, 300},
        // No room for the stored height: the console starts at its minimum.
        {400, 300, 260, 400 - BAR - 260},
        // Not even room for both minimums: the map keeps its minimum.
        {300, 0, MAP_MINIMUM, 300 - BAR - MAP_MINIMUM},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Height * 1000 + Case.ConsoleOption);
        ConsoleHeight = Case.ConsoleOption;
        main()->setSize(1024, Case.Height);
        enterGame();
        TLayout Layout = LayoutOf(main());
        EXPECT_EQ(Layout.Map, Case.Map);
        EXPECT_EQ(Layout.Console, Case.Console);
        main()->switchScreen(false);
    }
}

TEST_F(MainWindowTest, HeightChangesGoToTheMapUntilItsMinimumThenToTheConsole)
{
    ConsoleHeight = 300;
    enterGame();
    const struct
    {
        int Height;
        int Map;
        int Console;
    } Steps[] = {
        {600, 296, 299},
        {450, MAP_MINIMUM, 450 - BAR - MAP_MINIMUM},
        {300, MAP_MINIMUM, 300 - BAR - MAP_MINIMUM},
        // Growing again first brings the console back to its minimum.
        {500, 500 - BAR - CONSOLE_MINIMUM, CONSOLE_MINIMUM},
        {768, 624, 768 - BAR - 624},
    };
    for (const auto& Step : Steps)
    {
        SCOPED_TRACE(Step.Height);
        main()->setSize(1024, Step.Height);
        TLayout Layout = LayoutOf(main());
        EXPECT_EQ(Layout.Map, Step.Map);
        EXPECT_EQ(Layout.Console, Step.Console);
        EXPECT_EQ(ViewHeight, Step.Height);
    }
}

// A narrow window leaves the map frame lower than it is given (it keeps the
// view's shape) and the console fills the rest; that gain is only lent. The
// next height change still goes to the map, and the console keeps, and saves,
// the height the player set.
TEST_F(MainWindowTest, TheConsoleKeepsTheHeightThePlayerSetNotWhatANarrowMapLeftIt)
{
    ConsoleHeight = 0;
    main()->setSize(1024, 768);
    enterGame();
    const struct
    {
        int Width;
        int Height;
        // The player drags the console to this height first; 0: no drag.
        int Set;
        int Map;
        int Console;
    } Steps[] = {
        {1024, 768, 0, 624, 768 - BAR - 624},
        {550, 1000, 0, 276, 1000 - BAR - 276},
        {850, 660, 0, 496, 660 - BAR - 496},
        {1024, 768, 0, 624, 768 - BAR - 624},
        {1024, 768, 300, 463, 300},
        {550, 1000, 0, 276, 1000 - BAR - 276},
        {1024, 768, 0, 463, 300},
        {550, 1000, 0, 276, 1000 - BAR - 276},
    };
    for (const auto& Step : Steps)
    {
        SCOPED_TRACE(testing::Message() << Step.Width << "x" << Step.Height);
        if (Step.Set != 0)
            main()->setConsoleHeight(Step.Set);
        main()->setSize(Step.Width, Step.Height);
        TLayout Layout = LayoutOf(main());
        EXPECT_EQ(Layout.Map, Step.Map);
        EXPECT_EQ(Layout.Console, Step.Console);
    }
    main()->switchScreen(false);
    EXPECT_EQ(ConsoleHeight, 300);
}

TEST_F(MainWindowTest, SideColumnsSitAtTheRightEdge)
{
    enterGame();
    main()->setSize(900, 700);
    CGUIFrameWindow* Frame = main()->getFixedFrameWindow();
    EXPECT_EQ(Frame->getOffsetX(), 900 - 176);
    EXPECT_EQ(Frame->getOffsetY(), 0);
    EXPECT_EQ(Frame->getWidth(), 176);
    EXPECT_EQ(Frame->getHeight(), Frame->getMinimumHeight() + 110 + 40 + 160 + 50);
    EXPECT_EQ(column()->getOffsetX(), 900 - 176);
    EXPECT_EQ(column()->getOffsetY(), Frame->getHeight());
    EXPECT_EQ(column()->getHeight(), 700 - Frame->getHeight());
}

TEST_F(MainWindowTest, TitleScreenResizeSizesOnlyTheTitleWindow)
{
    main()->setSize(800, 600);
    EXPECT_EQ(main()->getTitleWindow()->getWidth(), 800);
    EXPECT_EQ(main()->getTitleWindow()->getHeight(), 600);
    EXPECT_EQ(main()->getConsoleHeight(), 0);
}

TEST_F(MainWindowTest, KeysTurnOnlyInTheGameAndShiftedArrowsGoToTheConsole)
{
    enterGame();
    const struct
    {
        int State;
        int Key;
        int Sent;
    } Cases[] = {
        {GAME_RUNNING, KEYFLAG_CTRL | KEY_UP, CTURNNORTH},
        {GAME_RUNNING, KEYFLAG_CTRL | KEY_LEFT, CTURNWEST},
        {GAME_RUNNING, KEYFLAG_CTRL | KEY_RIGHT, CTURNEAST},
        {GAME_RUNNING, KEYFLAG_CTRL | KEY_DOWN, CTURNSOUTH},
        {GAME_RUNNING, KEYFLAG_SHIFT | KEY_UP, -1},
        {GAME_RUNNING, 'a', -1},
        {CONNECTED_GAME, KEYFLAG_CTRL | KEY_UP, -1},
        {CONNECTED_GAME, KEY_UP, -1},
        {OFFLINE, KEY_NUMPAD_HOME, -1},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Key);
        ConnectionState = Case.State;
        takeSent();
        main()->keyPress(Case.Key);
        EXPECT_EQ(takeSent(), Case.Sent);
    }
}

TEST_F(MainWindowTest, DrawingErrorsOnTheTitleScreenEndTheProgramWithError13)
{
    // Without pictures the title screen cannot be drawn.
    FreePictureFile();
    try
    {
        main()->draw(1, 0, 0);
        ADD_FAILURE() << "no error";
    }
    catch (PROGRAM_ERROR Error)
    {
        EXPECT_EQ(Error, SURFACE_ERROR_13);
    }
}
} // namespace
