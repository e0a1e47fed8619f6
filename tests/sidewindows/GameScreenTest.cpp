// The side windows in the real game screen: the root window builds its
// columns and windows through the side-window services.
#include "../screen/ScreenTestSupport.h"
#include "../gui/Screenshot.h"

#include "app/ControlState.h"
#include "app/InputRouting.h"
#include "foundation/Clock.h"
#include "foundation/HotKeys.h"
#include "gui/DeferredDelete.h"
#include "gui/Buttons.h"
#include "gui/InputState.h"
#include "gui/LensHelp.h"
#include "gui/Shortcuts.h"
#include "render/Surface.h"
#include "screen/ConsoleTabs.h"
#include "screen/ConsoleTextWindow.h"
#include "screen/ConsoleWindow.h"
#include "screen/GameScreenServices.h"
#include "screen/GuiEvents.h"
#include "sidewindows/ButtonWindow.h"
#include "sidewindows/ContentWindowFactory.h"
#include "sidewindows/ContextMenus.h"
#include "sidewindows/DialogWindow.h"
#include "sidewindows/PremiumWindows.h"
#include "state/Buddies.h"
#include "state/Premium.h"
#include "state/Talk.h"

#include <iostream>

using namespace ScreenTest;

namespace
{
class SideWindowsOnScreen : public CScreenTest
{
protected:
    void SetUp() override
    {
        CScreenTest::SetUp();
        InstallSideWindowServices(SideWindowFactoryServices());
        PlayerIsPremium = false;
        PremiumUntil = 0;
    }
    void TearDown() override
    {
        DeleteMainWindow();
        TBuddyManager::getInstance().clear();
        PlayerIsPremium = false;
        PremiumUntil = 0;
        CScreenTest::TearDown();
    }
};
} // namespace

TEST_F(SideWindowsOnScreen, OpenWindowsAreSavedAndRestored)
{
    enterGame({VIP_WINDOW});
    EXPECT_NE(fixedColumn()->hasContentWindow(BUTTONS_WINDOW), nullptr);
    ASSERT_NE(column()->hasContentWindow(VIP_WINDOW), nullptr);
    EXPECT_NE(dynamic_cast<CDialogWindow*>(column()), nullptr);
    MainWindow->handleEvent(GUI_EVENT_VIP_WINDOW);
    DeleteDeferredComponents();
    EXPECT_EQ(column()->hasContentWindow(VIP_WINDOW), nullptr);
    MainWindow->handleEvent(GUI_EVENT_VIP_WINDOW);
    ASSERT_NE(column()->hasContentWindow(VIP_WINDOW), nullptr);

    MainWindow->switchScreen(false);
    DeleteDeferredComponents();
    // The fixed column first (automap, status, inventory, command buttons), then the column.
    EXPECT_EQ(saved(), (std::vector<int>{AUTOMAP_WINDOW, STATUS_WINDOW, BIGINVENTORY_WINDOW, BUTTONS_WINDOW,
                                         VIP_WINDOW}));
    MainWindow->switchScreen(true);
    EXPECT_NE(column()->hasContentWindow(VIP_WINDOW), nullptr);
    EXPECT_NE(fixedColumn()->hasContentWindow(BUTTONS_WINDOW), nullptr);
}

// Closing a channel's tab through the tab menu's "Close", as through the close
// button, leaves the text area on the neighbour's live buffer, and the next
// frame draws it.
TEST_F(SideWindowsOnScreen, ClosingATabFromItsMenuShowsALiveBuffer)
{
    enterGame();
    auto* Console = dynamic_cast<CConsoleWindow*>(MainWindow->getConsole());
    ASSERT_NE(Console, nullptr);
    TickCounter = 100; // past the first five seconds: a new tab takes the focus
    for (const char* Caption : {"Trade", "Help"})
    {
        Console->openChannel(Caption[0] == 'T' ? 3 : 7, Caption, TALK_CHANNEL_MESSAGE, TALK_CHANNEL_MESSAGE,
                             nullptr);
        ASSERT_STREQ(Console->getTabWindow()->getCurrentTab()->getCaption(), Caption);
        CConsoleTabContextMenu Menu(Console, 10, 10, 1024, 768);
        Menu.handleEvent(10103); // "Close"
        const CConsoleTab* Current = Console->getTabWindow()->getCurrentTab();
        ASSERT_NE(Current, nullptr);
        EXPECT_STREQ(Current->getCaption(), "Server Log");
        EXPECT_EQ(Console->getTextArea()->getTextBuffer(), Current->getTextBuffer());
        MainWindow->draw(SCREEN_SURFACE, 0, 0);
    }
}

// The middle of a component in main-window coordinates.
static std::pair<int, int> MiddleOf(const CGUIComponent* Component)
{
    int x = Component->getWidth() / 2, y = Component->getHeight() / 2;
    for (const CGUIComponent* C = Component; C != nullptr && C != MainWindow;
         C = const_cast<CGUIComponent*>(C)->getParent())
    {
        x += C->getOffsetX();
        y += C->getOffsetY();
    }
    return {x, y};
}

// The automap's help has id 0, which is also what is left where no element
// claims the point; under the lens it explains itself all the same, and
// the pop-up changes as the lens moves to the console and back.
TEST_F(SideWindowsOnScreen, LensHelpExplainsTheAutomap)
{
    enterGame();
    const CGUIComponent* Automap = fixedColumn()->hasContentWindow(AUTOMAP_WINDOW);
    ASSERT_NE(Automap, nullptr);
    const auto [AutomapX, AutomapY] = MiddleOf(Automap);
    const auto [ConsoleX, ConsoleY] = MiddleOf(MainWindow->getConsole());
    ActionState = ACTIONSTATE_LENS_HELP;
    SetLensHelpID(0);
    LensHelpChanged = false;
    const std::pair<int, int> Steps[] = {{AutomapX, AutomapY}, {ConsoleX, ConsoleY}, {AutomapX, AutomapY}};
    const int Ids[] = {0, 20, 0};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        LensHelpStep(Steps[i].first, Steps[i].second);
        EXPECT_EQ(LensHelpID, Ids[i]);
        EXPECT_NE(dynamic_cast<CLenshelpWindow*>(GetModalWindow()), nullptr);
    }
    EXPECT_EQ(LensHelpWidth, Automap->getWidth());
    CloseAllModalWindows();
    ActionState = ACTIONSTATE_NONE;
}

// The command buttons' quest-log button is the one the tutorial flashes.
TEST_F(SideWindowsOnScreen, TheTutorialFlashesTheQuestLogButton)
{
    enterGame();
    auto* Buttons = dynamic_cast<CButtonWindow*>(MainWindow->getCommandButtonWindow());
    ASSERT_NE(Buttons, nullptr);
    FlashCommandButton();
    EXPECT_NE(Buttons->getQuestLogButton()->HighlightDeadline, 0);
}

// Closing the premium features window removes the premium button with it;
// leaving the game screen destroys both without re-entering the columns.
TEST_F(SideWindowsOnScreen, PremiumWindowsComeAndGoTogether)
{
    PremiumUntil = 1;
    enterGame();
    ShowPremiumWindows();
    ASSERT_NE(fixedColumn()->hasContentWindow(PREMIUMBUTTON_WINDOW), nullptr);
    CSideContentWindow* Features = column()->hasContentWindow(PREMIUM_WINDOW);
    ASSERT_NE(Features, nullptr);
    EXPECT_EQ(Features, column()->getFirstChild());
    EXPECT_TRUE(ArePremiumWindowsShown());
    Features->handleEvent(CContentWindow::EVENT_CLOSE);
    DeleteDeferredComponents();
    EXPECT_EQ(fixedColumn()->hasContentWindow(PREMIUMBUTTON_WINDOW), nullptr);
    EXPECT_FALSE(ArePremiumWindowsShown());

    ShowPremiumWindows();
    HighlightPremiumWindows();
    auto* Button = dynamic_cast<CPremiumButtonWindow*>(fixedColumn()->hasContentWindow(PREMIUMBUTTON_WINDOW));
    ASSERT_NE(Button, nullptr);
    EXPECT_TRUE(Button->isHighlighted());
    MainWindow->switchScreen(false);
    DeleteDeferredComponents();
    EXPECT_FALSE(ArePremiumWindowsShown());
}

// The right-hand columns as the player sees them, with the generated data
// files: command buttons, premium button, premium features and a VIP list.
TEST(SideWindowsScreenshot, RightColumn)
{
    GuiTest::CScreenshots Shots(800, 600);
    if (!Shots.ready())
        FAIL() << Shots.whyNot();
    InstallSideWindowServices(SideWindowFactoryServices());
    OpenDialogCount = 0;
    PlayerIsPremium = false;
    PremiumUntil = 0;
    InitTalk();
    TBuddyManager& Buddies = TBuddyManager::getInstance();
    Buddies.clear();
    const struct
    {
        uint32_t ID;
        const char* Name;
        int State;
        int Icon;
    } Entries[] = {{1, "Aldo Brightwater", BUDDYSTATE_ONLINE, 3},
                   {2, "Bella", BUDDYSTATE_OFFLINE, 0},
                   {3, "Cedric the Unbelievably Long", BUDDYSTATE_PENDING, 7},
                   {4, "Dora", BUDDYSTATE_ONLINE, 12}};
    for (const auto& Entry : Entries)
    {
        TBuddyData& Buddy = Buddies.addBuddy(Entry.ID);
        Buddy.Name = Entry.Name;
        Buddy.BuddyState = Entry.State;
        Buddy.Icon = static_cast<uint8_t>(Entry.Icon);
    }
    TPremiumManager::getInstance().Triggers = {&PremiumTriggerTexts[PREMIUM_TRIGGER_MOUNTS],
                                               &PremiumTriggerTexts[PREMIUM_TRIGGER_SPELLS]};
    CreateMainWindow(800, 600);
    MainWindow->switchScreen(true);
    MainWindow->openWindow(VIP_WINDOW);
    ShowPremiumWindows();
    if (CSideContentWindow* Features = MainWindow->getDialogWindow()->hasContentWindow(PREMIUM_WINDOW))
        Features->handleEvent(CContentWindow::EVENT_MINIMIZE);
    std::vector<GuiTest::TShot> Frames =
        Shots.take("sidewindows-right-column", [] { MainWindow->draw(SCREEN_SURFACE, 0, 0); });
    ASSERT_TRUE(Frames[0].Drawn) << Frames[0].Why;
    for (int Index = 1; Index < 4; ++Index)
        if (Frames[static_cast<size_t>(Index)].Drawn)
        {
            EXPECT_LE(Frames[static_cast<size_t>(Index)].Difference.Differing, 800 * 600 / 100)
                << GuiTest::SHOT_NAMES[Index];
        }
    DeleteMainWindow();
    ExitTalk();
    Buddies.clear();
    TPremiumManager::getInstance().Triggers.clear();
    OpenDialogCount = 0;
    ContentWindowSizeCount = 0;
    InstallSideWindowServices({});
}
