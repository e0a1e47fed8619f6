/*
 * Tests the side-window services that the network code and the dispatcher call: containers, player
 * trade, NPC trade, premium windows, tutorial flashes and the battle window. They run against the
 * fake content windows of CScreenTest, and each test checks both the columns' contents and the
 * logged calls. TakeLog hands back the calls logged since it was last called, so each step checks
 * only its own calls. Most tests call enterGame first, because without the game screen's columns
 * the services leave the windows alone. The container view manager is a singleton, so the fixture
 * empties it around each test.
 */
#include "ScreenTestSupport.h"

#include "app/ScreenServices.h"

#include "gui/Buttons.h"
#include "gui/Frames.h"
#include "gui/InputState.h"
#include "net/ItemHandlers.h"
#include "screen/GameScreenParts.h"
#include "screen/GameScreenServices.h"
#include "state/ContainerViews.h"
#include "state/Premium.h"

using namespace ScreenTest;
using GuiTest::ExpectFailure;

namespace
{
using TLog = std::vector<std::string>;
using TIds = std::vector<int>;

class SideWindowServicesTest : public CScreenTest
{
protected:
    void SetUp() override
    {
        CScreenTest::SetUp();
        // Views a test adds stay in the singleton until cleared here and in TearDown; without that
        // they would reach the next test.
        TContainerViewManager::getInstance().Views.clear();
    }
    void TearDown() override
    {
        TContainerViewManager::getInstance().Views.clear();
        CScreenTest::TearDown();
    }

    // OpenContainerWindow(Index) needs a view with that index to exist, and this makes one with an
    // icon of type 100 titled "bag".
    static void addContainerView(int Index)
    {
        TObject Icon{};
        Icon.Type = 100;
        TContainerViewManager::getInstance().createContainerView(Index, Icon, "bag", false, true, false, 8, 0,
                                                                 0);
    }
    static TNPCWare* newWares(int Count)
    {
        // Zero-filled raw storage for Count wares. Whoever ends up owning it frees it as a char
        // array, as the tests below do.
        return reinterpret_cast<TNPCWare*>(new char[sizeof(TNPCWare) * Count]());
    }
    static TPlayerGood* newGoods(int Count)
    {
        return reinterpret_cast<TPlayerGood*>(new char[sizeof(TPlayerGood) * Count]());
    }
};

// Every service the network or the dispatcher calls, on a screen without
// columns: the window part does nothing, nothing fails.
TEST_F(SideWindowServicesTest, WithoutTheGameScreenEveryServiceDoesNothing)
{
    addContainerView(0);
    TNPCWare* Wares = newWares(2);
    TPlayerGood* Goods = newGoods(1);
    OpenContainerWindow(0);
    OpenContainerWindow(5); // no view either
    CloseContainerWindow(0);
    OpenTradeWindow();
    UpdateTradeWindow();
    CloseTradeWindow();
    OpenNPCTradeWindow(2, Wares);
    SetNPCTradeGoods(Goods, 100, 1);
    UpdateNPCTradeWindow();
    CloseNPCTradeWindow();
    ShowPremiumWindows();
    HidePremiumWindows();
    EXPECT_FALSE(ArePremiumWindowsShown());
    SetPremiumFeatures({});
    HighlightPremiumWindows();
    UnhighlightPremiumWindows();
    FlashCombatButton();
    FlashCommandButton();
    OpenBattleWindow();
    UpdateCombatButtons();
    // None of the window calls above reached a column, so nothing was logged and the game screen
    // is still not shown.
    EXPECT_EQ(TakeLog(), TLog{});
    EXPECT_FALSE(IsGameScreenShown());
    // What a service did not take stays the caller's.
    EXPECT_NE(Wares, nullptr);
    EXPECT_NE(Goods, nullptr);
    delete[] reinterpret_cast<char*>(Wares);
    delete[] reinterpret_cast<char*>(Goods);

    // The caption is set even off the game screen, and a null caption is logged as an empty one.
    SetWindowCaption("Knight");
    SetWindowCaption(nullptr);
    EXPECT_EQ(TakeLog(), (TLog{"caption Knight", "caption "}));
}

TEST_F(SideWindowServicesTest, ContainerWindowsOpenRefreshAndGrowOnlyWithTheirContent)
{
    enterGame();
    addContainerView(3);
    OpenContainerWindow(3);
    // Opening a container that has a view creates its window and arranges the column.
    EXPECT_EQ(TakeLog(), (TLog{"create 67", "arrange 16 67"}));
    CFakeContentWindow* Window = window(column(), CONTAINER_WINDOW + 3);
    ASSERT_NE(Window, nullptr);
    const int Height = Window->getHeight();

    // Shrunk content: the window keeps its size.
    Window->Body->MinimumHeight = 20;
    // Reopening an open container only refreshes its window.
    OpenContainerWindow(3);
    EXPECT_EQ(TakeLog(), (TLog{"refresh 67"}));
    EXPECT_EQ(Window->getHeight(), Height);

    // Grown content: the window grows to fit and the column is re-arranged.
    Window->Body->MinimumHeight = 150;
    OpenContainerWindow(3);
    EXPECT_EQ(TakeLog(), (TLog{"refresh 67", "arrange 4 67"}));
    EXPECT_EQ(Window->getHeight(), 150 + TITLE_BAR_HEIGHT);

    CloseContainerWindow(3);
    // The second close finds no window, so only one delete and one arrange are logged.
    CloseContainerWindow(3);
    EXPECT_EQ(TakeLog(), (TLog{"delete 67", "arrange 32"}));
}

TEST_F(SideWindowServicesTest, ContainerWindowNeedsItsView)
{
    enterGame();
    // The failure message names both the broken condition and the container index.
    ExpectFailure([] { OpenContainerWindow(4); }, "ContainerView != NULL");
    ExpectFailure([] { OpenContainerWindow(4); }, "ID = 4");
}

TEST_F(SideWindowServicesTest, ASecondTradeOfferRefreshesTheOpenTradeWindow)
{
    enterGame();
    OpenTradeWindow();
    // A second offer creates no second window. It and UpdateTradeWindow each send event 21 to the
    // open window's body.
    OpenTradeWindow();
    UpdateTradeWindow();
    EXPECT_EQ(TakeLog(), (TLog{"create 8", "arrange 16 8", "body 8 event 21", "body 8 event 21"}));
    EXPECT_EQ(Identifiers(column()), TIds{TRADE_WINDOW});
    CloseTradeWindow();
    EXPECT_EQ(Identifiers(column()), TIds{});
}

TEST_F(SideWindowServicesTest, NPCTradeMakesRoomWithTheSmallInventoryAndGivesItBack)
{
    // Each case sets whether the column is filled first and whether the player had minimised the
    // inventory. It gives the window third in the fixed column during and after the trade. A full
    // column makes the big inventory give way to the small one, and the big one comes back only if
    // the player had not chosen the small one.
    const struct
    {
        bool FullColumn;
        bool PlayerMinimised;
        int WhileTrading;
        int AfterTrading;
    } Cases[] = {
        {true, false, SMALLINVENTORY_WINDOW, BIGINVENTORY_WINDOW},
        {false, false, BIGINVENTORY_WINDOW, BIGINVENTORY_WINDOW},
        {true, true, SMALLINVENTORY_WINDOW, SMALLINVENTORY_WINDOW},
    };
    for (const auto& Case : Cases)
    {
        enterGame();
        if (Case.PlayerMinimised)
            main()->minimiseInventory(false);
        if (Case.FullColumn)
            for (int Identifier : {SKILLS_WINDOW, BATTLE_WINDOW, VIP_WINDOW, TRADE_WINDOW})
                main()->openWindow(Identifier);
        TNPCWare* Wares = newWares(3);
        OpenNPCTradeWindow(3, Wares);
        // The service took the wares and cleared the caller's pointer, so the test does not free
        // them.
        EXPECT_EQ(Wares, nullptr);
        EXPECT_EQ(Identifiers(fixedColumn())[2], Case.WhileTrading);
        CFakeContentWindow* Trade = window(column(), NPCTRADE_WINDOW);
        ASSERT_NE(Trade, nullptr);
        EXPECT_EQ(Trade->getHeight(), 250 + TITLE_BAR_HEIGHT);
        EXPECT_EQ(Trade->getWidth(), 176);

        TPlayerGood* Goods = newGoods(2);
        // 5000000000 does not fit in 32 bits, and the log line "goods 5000000000 2" shows that the
        // amount arrives unchanged.
        SetNPCTradeGoods(Goods, 5000000000LL, 2);
        UpdateNPCTradeWindow();
        CloseNPCTradeWindow();
        EXPECT_EQ(Identifiers(fixedColumn())[2], Case.AfterTrading);
        EXPECT_EQ(column()->hasContentWindow(NPCTRADE_WINDOW), nullptr);
        TLog Calls;
        // rfind at position 0 is a prefix test. Only the wares and goods calls are kept, and the
        // window create, arrange and refresh lines are dropped.
        for (const std::string& Line : TakeLog())
            if (Line.rfind("wares", 0) == 0 || Line.rfind("goods", 0) == 0 || Line == "update wares")
                Calls.push_back(Line);
        EXPECT_EQ(Calls, (TLog{"wares 3", "goods 5000000000 2", "update wares"}));
        // Leaving the game screen lets the next case's enterGame build the columns afresh.
        main()->switchScreen(false);
    }
}

TEST_F(SideWindowServicesTest, NPCTradeChecks)
{
    enterGame();
    TNPCWare* None = nullptr;
    ExpectFailure([&] { OpenNPCTradeWindow(0, None); }, "Wares != NULL");
    // A kind the side windows do not build yet leaves the wares to the caller.
    NotBuilt.insert(NPCTRADE_WINDOW);
    TNPCWare* Wares = newWares(1);
    OpenNPCTradeWindow(1, Wares);
    EXPECT_NE(Wares, nullptr);
    delete[] reinterpret_cast<char*>(Wares);
}

TEST_F(SideWindowServicesTest, PremiumWindowsComeGoAndHighlightOnlyWhenMinimised)
{
    enterGame();
    const int FrameHeight = main()->getFixedFrameWindow()->getHeight();
    EXPECT_FALSE(ArePremiumWindowsShown());
    // Showing twice adds the premium button window to the fixed column only once, and the fixed
    // frame grows by that window's height.
    ShowPremiumWindows();
    ShowPremiumWindows();
    EXPECT_TRUE(ArePremiumWindowsShown());
    EXPECT_EQ(Identifiers(fixedColumn()), (TIds{3, 4, 1, 5, PREMIUMBUTTON_WINDOW}));
    EXPECT_EQ(main()->getFixedFrameWindow()->getHeight(),
              FrameHeight + FakeWindowHeight(PREMIUMBUTTON_WINDOW));
    main()->openWindow(SKILLS_WINDOW);
    // With the skills window open, showing again places the premium window above it in the movable
    // column.
    ShowPremiumWindows();
    EXPECT_EQ(Identifiers(column()), (TIds{PREMIUM_WINDOW, SKILLS_WINDOW}));
    TakeLog();

    HighlightPremiumWindows();
    // Nothing is highlighted while the premium window is open. Once it is minimised both windows
    // highlight, and unhighlighting logs them in reverse order.
    EXPECT_EQ(TakeLog(), TLog{});
    window(column(), PREMIUM_WINDOW)->Minimized = true;
    HighlightPremiumWindows();
    EXPECT_EQ(TakeLog(), (TLog{"highlight 12", "highlight 11"}));
    UnhighlightPremiumWindows();
    EXPECT_EQ(TakeLog(), (TLog{"unhighlight 11", "unhighlight 12"}));
    SetPremiumFeatures({nullptr, nullptr});
    // Two feature entries are passed on as a count of 2.
    EXPECT_EQ(TakeLog(), (TLog{"features 12 2"}));

    HidePremiumWindows();
    EXPECT_FALSE(ArePremiumWindowsShown());
    // Hiding restores the fixed frame's height, and a second hide has nothing left to remove.
    EXPECT_EQ(main()->getFixedFrameWindow()->getHeight(), FrameHeight);
    HidePremiumWindows();
}

TEST_F(SideWindowServicesTest, TutorialFlashesAndTheBattleWindow)
{
    enterGame();
    HoldGUIClock(1000);
    FlashCombatButton();
    FlashCommandButton();
    // With the clock held at 1000, the combat button's highlight ends 10000 later at 11000 and the
    // command button's ends 30000 later at 31000.
    EXPECT_EQ(window(fixedColumn(), BIGINVENTORY_WINDOW)->Button->HighlightDeadline, 11000);
    EXPECT_EQ(window(fixedColumn(), BUTTONS_WINDOW)->Button->HighlightDeadline, 31000);
    UpdateCombatButtons();
    EXPECT_EQ(TakeLog(), TLog{"combat modes"});

    OpenBattleWindow();
    // The second open finds the battle window already there and adds no other.
    OpenBattleWindow();
    EXPECT_EQ(Identifiers(column()), TIds{BATTLE_WINDOW});

    // Without the big inventory, which holds the combat button here, updating the combat buttons
    // logs nothing and flashing one fails.
    fixedColumn()->deleteChild(fixedColumn()->hasContentWindow(BIGINVENTORY_WINDOW));
    TakeLog();
    UpdateCombatButtons();
    EXPECT_EQ(TakeLog(), TLog{});
    ExpectFailure([] { FlashCombatButton(); }, "CombatButtonWindow != NULL");
}

TEST_F(SideWindowServicesTest, PlaceholderSideWindowsShowEmptyColumns)
{
    std::vector<std::string> NotBuiltYet;
    InstallSideWindowServices(PlaceholderSideWindowServices(NotBuiltYet));
    // The placeholder services list 13 window kinds they do not build.
    EXPECT_EQ(NotBuiltYet.size(), 13u);
    enterGame({6, 7});
    EXPECT_TRUE(IsGameScreenShown());
    EXPECT_EQ(fixedColumn()->getFirstChild(), nullptr);
    EXPECT_EQ(column()->getFirstChild(), nullptr);
    addContainerView(0);
    // With those kinds unbuilt, these calls leave both columns empty and the premium windows
    // report as not shown.
    OpenContainerWindow(0);
    OpenTradeWindow();
    TNPCWare* Wares = newWares(1);
    OpenNPCTradeWindow(1, Wares);
    delete[] reinterpret_cast<char*>(Wares);
    ShowPremiumWindows();
    EXPECT_FALSE(ArePremiumWindowsShown());
    EXPECT_EQ(column()->getFirstChild(), nullptr);
    main()->setSize(800, 600);
    // After a resize the movable column still takes all the height below the fixed frame.
    EXPECT_EQ(column()->getHeight(), 600 - main()->getFixedFrameWindow()->getHeight());
}
} // namespace

namespace
{
TEST_F(SideWindowServicesTest, ScreenServicesAreCompleteAndAnswerNoneOnTheTitleScreen)
{
    TScreenServices Services = GameScreenServices();
    std::vector<std::string> Missing;
    // GameScreenServices fills every entry, while a default TMainWindowHooks leaves 5 unset.
    // listMissing appends, and the first list was empty, so the 5 are the hooks' alone.
    Services.listMissing(Missing);
    EXPECT_EQ(Missing, std::vector<std::string>{});
    TMainWindowHooks().listMissing(Missing);
    EXPECT_EQ(Missing.size(), 5u);

    // On the title screen the main window is there, but the console, channel and skills window
    // lookups answer null.
    EXPECT_EQ(Services.GetMainWindow(), main());
    EXPECT_EQ(Services.GetConsole(), nullptr);
    EXPECT_EQ(Services.GetConsoleTextView(), nullptr);
    EXPECT_EQ(Services.OpenChannel(-1, "Anna", 7, 7, "Anna"), nullptr);
    Services.SelectDefaultTab();
    EXPECT_EQ(Services.FindSkillsWindow(), nullptr);
    EXPECT_FALSE(Services.IsGameScreenShown());

    // After the switch the console and an open skills window are found, and CloseWindow removes
    // the skills window again.
    Services.SwitchScreen(true);
    EXPECT_TRUE(Services.IsGameScreenShown());
    EXPECT_EQ(Services.GetConsole(), static_cast<CGUIComponent*>(main()->getConsole()));
    main()->openWindow(SKILLS_WINDOW);
    EXPECT_EQ(Services.FindSkillsWindow(),
              static_cast<CGUIComponent*>(column()->hasContentWindow(SKILLS_WINDOW)));
    Services.CloseWindow(SKILLS_WINDOW);
    EXPECT_EQ(Services.FindSkillsWindow(), nullptr);
}
} // namespace
