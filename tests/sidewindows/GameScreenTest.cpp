// The side windows in the real game screen: the root window builds its
// columns and windows through the side-window services.
#include "../screen/ScreenTestSupport.h"
#include "../gui/Screenshot.h"

#include "foundation/HotKeys.h"
#include "gui/DeferredDelete.h"
#include "gui/Buttons.h"
#include "render/Surface.h"
#include "screen/GameScreenServices.h"
#include "screen/GuiEvents.h"
#include "sidewindows/ButtonWindow.h"
#include "sidewindows/ContentWindowFactory.h"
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
        GTEST_SKIP() << Shots.whyNot();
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
            EXPECT_LE(Frames[static_cast<size_t>(Index)].Difference.Differing, 800 * 600 / 100)
                << GuiTest::SHOT_NAMES[Index];
    DeleteMainWindow();
    ExitTalk();
    Buddies.clear();
    TPremiumManager::getInstance().Triggers.clear();
    OpenDialogCount = 0;
    ContentWindowSizeCount = 0;
    InstallSideWindowServices({});
}
