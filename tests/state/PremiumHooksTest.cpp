/*
 * Checks the premium manager singleton against a fake screen, plus the game state hooks that tie
 * configuration calls to the buddy list and release report messages left in the queue. SetUp
 * installs premium window hooks whose lambdas record every call in the global Screen. It also
 * resets the singleton's highlight fields and the global premium status, since both outlive a
 * single test. Expectations then read Screen to see which hooks fired and with what.
 */
#include "foundation/ConfigurationHooks.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "state/Buddies.h"
#include "state/Premium.h"
#include "state/Reports.h"
#include "tests/support/TestHooks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

namespace
{
// A stand-in for the game screen's premium windows.
struct TFakeScreen
{
    // Exists answers GameScreenExists; Shown is flipped by the show and hide hooks and read back
    // by ArePremiumWindowsShown.
    bool Exists = true;
    bool Shown = false;
    int Highlights = 0;
    std::vector<const TPremiumTriggerText*> Features;
    // Separates "hook never called" from "called with an empty list", which Features alone cannot
    // show.
    bool FeaturesSet = false;
};

// At namespace scope because the hook lambdas capture nothing and reach it directly.
TFakeScreen Screen;

class PremiumTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Screen = TFakeScreen();
        TPremiumWindowHooks Hooks;
        Hooks.GameScreenExists = [] { return Screen.Exists; };
        Hooks.ShowPremiumWindows = [] { Screen.Shown = true; };
        Hooks.HidePremiumWindows = [] { Screen.Shown = false; };
        Hooks.ArePremiumWindowsShown = [] { return Screen.Shown; };
        Hooks.SetPremiumFeatures = [](const std::vector<const TPremiumTriggerText*>& Triggers)
        {
            Screen.Features = Triggers;
            Screen.FeaturesSet = true;
        };
        Hooks.HighlightPremiumWindows = [] { ++Screen.Highlights; };
        InstallPremiumWindowHooks(Hooks);
        // The manager is a singleton, so highlight state from an earlier test is cleared here.
        Premium.HighlightStart = 0;
        Premium.HighlightDuration = 0;
        PlayerIsPremium = false;
        PremiumUntil = 0;
    }

    void TearDown() override
    {
        PlayerIsPremium = false;
        PremiumUntil = 0;
    }

    TPremiumManager& Premium = TSingleton<TPremiumManager>::getInstance();
};

int64_t Now()
{
    return static_cast<int64_t>(time(nullptr));
}
} // namespace

TEST_F(PremiumTest, TriggersInServerOrder)
{
    // Triggers keep the given order and duplicates; both 3s resolve to the same entry pointer, the
    // screen receives exactly those pointers, and false as second argument means no highlight.
    Premium.setPremiumTriggers({3, 3, 14}, false);
    ASSERT_EQ(Premium.Triggers.size(), 3u);
    EXPECT_EQ(Premium.Triggers[0]->Text, "Travel faster by boat");
    EXPECT_EQ(Premium.Triggers[1], Premium.Triggers[0]);
    EXPECT_EQ(Premium.Triggers[2]->Skin, 419);
    EXPECT_NE(Premium.Triggers[2]->Text.find("{0} day(s)"), std::string::npos);
    EXPECT_EQ(Screen.Features, Premium.Triggers);
    EXPECT_EQ(Screen.Highlights, 0);

    Screen = TFakeScreen();
    try
    {
        // Ids 0 and 2 are stored before 15 fails the range check and throws; 4 is never reached,
        // and the features hook is not called for the partial list.
        Premium.setPremiumTriggers({0, 2, 15, 4}, true);
        ADD_FAILURE();
    }
    catch (const TMyException& e)
    {
        EXPECT_NE(
            e.text().find("*Iter >= PREMIUM_TRIGGER_ALL_AREAS && *Iter <= PREMIUM_TRIGGER_RENEW_PREMIUM"),
            std::string::npos);
    }
    ASSERT_EQ(Premium.Triggers.size(), 2u);
    EXPECT_EQ(Premium.Triggers[1]->Skin, 407);
    EXPECT_FALSE(Screen.FeaturesSet);
}

TEST_F(PremiumTest, HighlightOnlyWhenTheWindowsAreShown)
{
    // Asking for a highlight while the windows are hidden neither calls the hook nor sets a
    // duration; once they are shown, one call highlights once and sets the duration to 600000.
    Premium.setPremiumTriggers({1}, true);
    EXPECT_EQ(Screen.Highlights, 0);
    EXPECT_EQ(Premium.HighlightDuration, 0);

    Screen.Shown = true;
    Premium.setPremiumTriggers({1}, true);
    EXPECT_EQ(Screen.Highlights, 1);
    EXPECT_EQ(Premium.HighlightDuration, 600000);

    // Without a game screen nothing reaches the windows.
    Screen.Exists = false;
    Screen.FeaturesSet = false;
    // With Exists false the features hook is skipped and the highlight count stays at 1.
    Premium.setPremiumTriggers({1}, true);
    EXPECT_FALSE(Screen.FeaturesSet);
    EXPECT_EQ(Screen.Highlights, 1);
    Premium.updatePremiumWindows();
    EXPECT_TRUE(Screen.Shown);

    // Nor while the client has no game screen at all.
    InstallPremiumWindowHooks(QuietPremiumWindowHooks());
    Premium.setPremiumTriggers({1}, true);
    Premium.updatePremiumWindows();
    EXPECT_EQ(Premium.Triggers.size(), 1u);
}

TEST_F(PremiumTest, UpdateWindowsTogglesForAccountsThatAreNotFree)
{
    // (premium, until) -> shown after the first, second and third call
    struct TCase
    {
        bool Premium;
        int64_t Until;
        bool Shown[3];
    };
    // A free account (not premium, end time 0) keeps the windows shown on every call; otherwise
    // each updatePremiumWindows call flips them, starting from hidden.
    const TCase Cases[] = {
        {false, 0, {true, true, true}},
        {true, 0, {true, false, true}},
        {false, 1, {true, false, true}},
    };
    for (const TCase& Case : Cases)
    {
        Screen.Shown = false;
        PlayerIsPremium = Case.Premium;
        PremiumUntil = Case.Until;
        for (bool Shown : Case.Shown)
        {
            Premium.updatePremiumWindows();
            EXPECT_EQ(Screen.Shown, Shown) << Case.Premium << " " << Case.Until;
        }
    }
}

TEST_F(PremiumTest, DaysLeft)
{
    // (premium, until relative to now or absolute) -> days, free
    PlayerIsPremium = true;
    PremiumUntil = 0;
    // Premium with end time 0 counts as unlimited and reports the int32 maximum.
    EXPECT_EQ(Premium.getPremiumDaysLeft(), std::numeric_limits<int32_t>::max());
    EXPECT_FALSE(Premium.isFreeAccount());

    PlayerIsPremium = false;
    // A positive end time in the past still yields 1 day and a non-free account; 36 hours ahead
    // rounds up to 2 days.
    PremiumUntil = Now() - 100;
    EXPECT_EQ(Premium.getPremiumDaysLeft(), 1);
    EXPECT_FALSE(Premium.isFreeAccount());

    PremiumUntil = Now() + 36 * 3600;
    EXPECT_EQ(Premium.getPremiumDaysLeft(), 2);

    // An end time of 0 or the int64 minimum gives 1 day and a free account.
    PremiumUntil = 0;
    EXPECT_EQ(Premium.getPremiumDaysLeft(), 1);
    EXPECT_TRUE(Premium.isFreeAccount());
    PremiumUntil = std::numeric_limits<int64_t>::min();
    EXPECT_EQ(Premium.getPremiumDaysLeft(), 1);
    EXPECT_TRUE(Premium.isFreeAccount());

    // Far ends saturate instead of wrapping into small or negative counts.
    PremiumUntil = Now() + (int64_t(1) << 32) * 86400;
    EXPECT_EQ(Premium.getPremiumDaysLeft(), std::numeric_limits<int32_t>::max());
}

TEST_F(PremiumTest, WebPageGoesThroughTheQueue)
{
    MessageQueue.clearMessages();
    // The page is not opened directly: a queued message carries the address as a char pointer in
    // Data1 and 0 in Data2, and the address ends with the number passed in.
    Premium.openPremiumWebPage(2);
    ASSERT_FALSE(MessageQueue.isEmpty());
    TQueuedMessage* Message = MessageQueue.getMessage();
    EXPECT_EQ(Message->Type, MESSAGE_OPEN_URL);
    EXPECT_EQ(Message->Data2, 0);
    std::string Address = reinterpret_cast<const char*>(Message->Data1);
    EXPECT_EQ(Address.rfind("https://", 0), 0u);
    EXPECT_EQ(Address.substr(Address.size() - 11), "/itemList?2");
    // After getMessage the caller owns the message: releaseData frees the address buffer, then the
    // message itself is deleted.
    Message->releaseData();
    delete Message;
    EXPECT_TRUE(MessageQueue.isEmpty());
}

TEST(BuddyHooksTest, ConfigurationReachesTheVipList)
{
    // InstallGameStateHooks routes ConfigurationHooks to the buddy manager singleton, which is
    // cleared first to isolate this test.
    InstallGameStateHooks();
    TBuddyManager& Buddies = TBuddyManager::getInstance();
    Buddies.clear();
    Buddies.addBuddy(1).Name = "Bob";
    // The sort methods come back in the order they were set: 0, 2, 1.
    for (int Method : {0, 2, 1})
        ConfigurationHooks.SetBuddySortMethod(Method);
    int Methods[3];
    ConfigurationHooks.GetBuddySortMethods(Methods);
    EXPECT_EQ(std::vector<int>(Methods, Methods + 3), (std::vector<int>{0, 2, 1}));
    ConfigurationHooks.SetBuddyHideOffline(true);
    EXPECT_TRUE(ConfigurationHooks.GetBuddyHideOffline());
    // With hide-offline on, the buddy added above is not counted.
    EXPECT_EQ(Buddies.getNumberOfBuddies(), 0);
    ConfigurationHooks.ClearBuddies();
    // ClearBuddies empties the list but keeps the hide-offline setting.
    EXPECT_TRUE(Buddies.Buddies.empty());
    EXPECT_TRUE(Buddies.HideOffline);
    // Settings are put back because the buddy manager is shared with later tests.
    ConfigurationHooks.SetBuddyHideOffline(false);
    ConfigurationHooks.SetBuddySortMethod(1);
    ConfigurationHooks.SetBuddySortMethod(0);
    ConfigurationHooks.SetBuddySortMethod(2);
}

TEST(BuddyHooksTest, DroppedReportMessageFreesItsTarget)
{
    // AddressSanitizer reports the target and its report as leaked if the release misses them.
    InstallGameStateHooks();
    MessageQueue.clearMessages();
    // The target holds the report it creates; clearMessages must free the target behind the first
    // message and also handle the second, whose payload is 0.
    auto* Target = new TReportTarget(true, "Anna");
    Target->createReport();
    MessageQueue.postMessage(MESSAGE_REPORT, 0, reinterpret_cast<intptr_t>(Target));
    MessageQueue.postMessage(MESSAGE_REPORT, 0, 0);
    MessageQueue.clearMessages();
    EXPECT_TRUE(MessageQueue.isEmpty());
}
