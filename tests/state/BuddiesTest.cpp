/*
 * Checks the shared buddy manager and its entries. Sorting is compared against a reference in
 * which one stable sort runs per stored method, in array order, plus an extra state sort when
 * offline buddies are hidden; setSortMethod moves a method to the end of that array. The tests
 * also cover the visible range while hiding offline buddies, lookups that answer with the null
 * buddy, the description and state limits, the log-in mark, and the status-line announcement. The
 * fixture restores the default methods and an empty list before and after each test, because the
 * manager is shared.
 */
#include "state/Buddies.h"
#include "foundation/Exception.h"
#include "state/Bubbles.h"
#include "state/Talk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace
{
struct TEntry
{
    uint32_t ID;
    std::string Name;
    uint8_t Icon;
    int State;
};

class BuddiesTest : public ::testing::Test
{
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    void Reset()
    {
        Buddies.clear();
        Buddies.HideOffline = false;
        // Default order is icon, name, state. The last method ends up as the primary key.
        Buddies.SortMethods[0] = BUDDYSORT_ICON;
        Buddies.SortMethods[1] = BUDDYSORT_NAME;
        Buddies.SortMethods[2] = BUDDYSORT_STATE;
    }

    void Add(const TEntry& Entry, bool Notify = false)
    {
        // addBuddy returns the new entry, whose ID must match. A failed ASSERT here returns only
        // from this helper.
        TBuddyData& Buddy = Buddies.addBuddy(Entry.ID);
        ASSERT_EQ(Buddy.ID, Entry.ID);
        Buddy.Name = Entry.Name;
        Buddy.Icon = Entry.Icon;
        Buddy.Notify = Notify;
        // false keeps the log-in mark unset, as the log-in test shows.
        Buddy.setState(Entry.State, false);
    }

    std::vector<std::string> Names()
    {
        std::vector<std::string> Result;
        for (const TBuddyData& Buddy : Buddies.Buddies)
            Result.push_back(Buddy.Name);
        return Result;
    }

    TBuddyManager& Buddies = TBuddyManager::getInstance();
};

// The order the list must have: one stable sort per method, in array order.
std::vector<uint32_t> ExpectedOrder(std::vector<TEntry> Entries, const int (&Methods)[3], bool HideOffline)
{
    auto SortBy = [&](int Method)
    {
        switch (Method)
        {
        case BUDDYSORT_NAME:
            std::stable_sort(Entries.begin(), Entries.end(),
                             [](const TEntry& a, const TEntry& b)
                             {
                                 // Names compare as unsigned bytes, so uppercase ASCII sorts
                                 // before lowercase, and bytes above 127 sort after both.
                                 return std::lexicographical_compare(
                                     a.Name.begin(), a.Name.end(), b.Name.begin(), b.Name.end(),
                                     [](char x, char y) {
                                         return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
                                     });
                             });
            break;
        case BUDDYSORT_ICON:
            std::stable_sort(Entries.begin(), Entries.end(),
                             [](const TEntry& a, const TEntry& b) { return a.Icon < b.Icon; });
            break;
        case BUDDYSORT_STATE:
            std::stable_sort(Entries.begin(), Entries.end(),
                             [](const TEntry& a, const TEntry& b)
                             { return a.State == BUDDYSTATE_ONLINE && b.State != BUDDYSTATE_ONLINE; });
            break;
        }
    };
    // Each later stable sort dominates the earlier ones, so the last method decides first and the
    // earlier ones break ties.
    for (int Method : Methods)
        SortBy(Method);
    // The extra state sort puts the online run first when offline buddies are hidden.
    if (HideOffline)
        SortBy(BUDDYSORT_STATE);
    std::vector<uint32_t> IDs;
    for (const TEntry& Entry : Entries)
        IDs.push_back(Entry.ID);
    return IDs;
}
} // namespace

TEST_F(BuddiesTest, ExamplesOfTheSortMethods)
{
    Add({1, "Bob", 2, BUDDYSTATE_ONLINE});
    Add({2, "alice", 1, BUDDYSTATE_OFFLINE});
    Add({3, "Carl", 1, BUDDYSTATE_ONLINE});
    // Icon, then name, then state: online Bob and Carl come first in name order, then alice.
    Buddies.sort();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Bob", "Carl", "alice"}));

    // ICON moves last, giving name, state, icon. Carl and alice share icon 1 and keep their name
    // order; Bob's icon 2 puts him last.
    Buddies.setSortMethod(BUDDYSORT_ICON);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Carl", "alice", "Bob"}));
    EXPECT_EQ(std::vector<int>(Buddies.SortMethods, Buddies.SortMethods + 3), (std::vector<int>{0, 2, 1}));
}

TEST_F(BuddiesTest, SetSortMethodMovesTheMethodLast)
{
    // (start, method) -> resulting permutation
    const std::tuple<std::vector<int>, int, std::vector<int>> Cases[] = {
        {{1, 0, 2}, 0, {1, 2, 0}},
        {{1, 0, 2}, 2, {1, 0, 2}},
        {{1, 0, 2}, 1, {0, 2, 1}},
        {{1, 0, 2}, 7, {1, 0, 2}},
    };
    // From {1,0,2}: moving 0 gives {1,2,0}. 2 is already last and changes nothing. 7 is not a
    // method and changes nothing.
    for (const auto& [Start, Method, Result] : Cases)
    {
        std::copy(Start.begin(), Start.end(), Buddies.SortMethods);
        Buddies.setSortMethod(Method);
        EXPECT_EQ(std::vector<int>(Buddies.SortMethods, Buddies.SortMethods + 3), Result) << Method;
    }
    // Reading the configuration replays the stored order and gets it back.
    for (int Method : {2, 0, 1})
        Buddies.setSortMethod(Method);
    EXPECT_EQ(std::vector<int>(Buddies.SortMethods, Buddies.SortMethods + 3), (std::vector<int>{2, 0, 1}));
}

TEST_F(BuddiesTest, SortAgreesWithStableSortOverTheSameKeys)
{
    // A fixed seed makes every round repeat run to run.
    std::mt19937 Random(4711);
    const char* const Names[] = {"Bob", "bob", "Bo", "Carl", "alice", "\xC4rger", "Zed", "Bob ", "Ann"};
    const int Permutations[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (int Round = 0; Round < 60; ++Round)
    {
        Reset();
        std::vector<TEntry> Entries;
        // 0 to 11 entries. The names include duplicates, case variants, a prefix, a trailing space
        // and a high byte; icons range 0 to 3 and states 0 to 2.
        int Count = static_cast<int>(Random() % 12);
        for (int i = 0; i < Count; ++i)
            Entries.push_back({static_cast<uint32_t>(i + 1), Names[Random() % std::size(Names)],
                               static_cast<uint8_t>(Random() % 4), static_cast<int>(Random() % 3)});
        for (const TEntry& Entry : Entries)
            Add(Entry);
        // The rounds cycle through all six method permutations, and every fourth round hides
        // offline buddies.
        const int(&Methods)[3] = Permutations[Round % 6];
        std::copy(Methods, Methods + 3, Buddies.SortMethods);
        Buddies.HideOffline = Round % 4 == 3;
        Buddies.sort();
        std::vector<uint32_t> IDs;
        for (const TBuddyData& Buddy : Buddies.Buddies)
            IDs.push_back(Buddy.ID);
        EXPECT_EQ(IDs, ExpectedOrder(Entries, Methods, Buddies.HideOffline)) << "round " << Round;
    }
}

TEST_F(BuddiesTest, HideOfflineShowsTheLeadingOnlineRun)
{
    Add({1, "Bob", 2, BUDDYSTATE_ONLINE});
    Add({2, "alice", 1, BUDDYSTATE_OFFLINE});
    Add({3, "Carl", 1, BUDDYSTATE_PENDING});
    Add({4, "Dora", 0, BUDDYSTATE_ONLINE});
    Buddies.HideOffline = true;
    // NAME moves last and the list is sorted. With the hiding flag, the online run Bob and Dora
    // leads, and the visible end points at the first entry that is not online.
    Buddies.setSortMethod(BUDDYSORT_NAME);
    EXPECT_EQ(Buddies.getNumberOfBuddies(), 2);
    EXPECT_EQ(Buddies.getBuddyAt(0).Name, "Bob");
    EXPECT_EQ(Buddies.getBuddyAt(1).Name, "Dora");
    // Indices outside the visible run, on either side, give the null buddy.
    EXPECT_EQ(Buddies.getBuddyAt(2).ID, TBuddyManager::NULL_BUDDY.ID);
    EXPECT_EQ(Buddies.getBuddyAt(-1).ID, TBuddyManager::NULL_BUDDY.ID);
    ASSERT_TRUE(Buddies.getVisibleEnd() != Buddies.Buddies.end());
    EXPECT_NE(Buddies.getVisibleEnd()->BuddyState, BUDDYSTATE_ONLINE);

    // Clearing the flag without re-sorting shows all 4 entries, and the visible end becomes the
    // list end.
    Buddies.HideOffline = false;
    EXPECT_EQ(Buddies.getNumberOfBuddies(), 4);
    EXPECT_TRUE(Buddies.getVisibleEnd() == Buddies.Buddies.end());
    EXPECT_EQ(Buddies.getBuddyAt(3).ID, Buddies.Buddies.back().ID);
}

TEST_F(BuddiesTest, LookUps)
{
    Add({5, "Bob", 0, BUDDYSTATE_OFFLINE});
    // A duplicate ID returns the null buddy and adds nothing.
    EXPECT_EQ(Buddies.addBuddy(5).ID, TBuddyManager::NULL_BUDDY.ID);
    EXPECT_EQ(Buddies.Buddies.size(), 1u);
    EXPECT_EQ(Buddies.getBuddy(5).Name, "Bob");
    EXPECT_EQ(Buddies.getBuddy(6).ID, TBuddyManager::NULL_BUDDY.ID);
    TBuddyData* Found = nullptr;
    // hasBuddy also hands back a pointer to the stored entry.
    EXPECT_TRUE(Buddies.hasBuddy(5, &Found));
    EXPECT_EQ(Found, &Buddies.Buddies.front());
    EXPECT_FALSE(Buddies.hasBuddy(6));
    EXPECT_TRUE(Buddies.hasBuddyNamed("Bob"));
    // Name lookup is case-sensitive.
    EXPECT_FALSE(Buddies.hasBuddyNamed("bob"));
    // An entry with the null entry's ID counts as absent everywhere.
    Buddies.addBuddy(0);
    EXPECT_FALSE(Buddies.hasBuddy(0));
}

TEST_F(BuddiesTest, DescriptionAndStateChecks)
{
    TBuddyData Buddy(9);
    // 128 characters are accepted. 129 throws and keeps the earlier description.
    Buddy.setDescription(std::string(128, 'x').c_str());
    EXPECT_THROW(Buddy.setDescription(std::string(129, 'y').c_str()), TMyException);
    EXPECT_EQ(std::string(Buddy.getDescription()), std::string(128, 'x'));

    try
    {
        // 3 is out of range, and the exception names the failed range check.
        Buddy.setState(3, true);
        ADD_FAILURE();
    }
    catch (const TMyException& e)
    {
        EXPECT_NE(e.text().find("In(BuddyState, BUDDYSTATE_OFFLINE, BUDDYSTATE_PENDING)"), std::string::npos);
    }
    EXPECT_THROW(Buddy.setState(-1, true), TMyException);
    // Both refusals leave the entry in its starting offline state.
    EXPECT_EQ(Buddy.BuddyState, BUDDYSTATE_OFFLINE);
}

TEST_F(BuddiesTest, LogInMarkNeedsNotifyAndAnOfflineStart)
{
    TBuddyData Buddy(9);
    // With false as the second argument, going online sets no mark.
    Buddy.setState(BUDDYSTATE_ONLINE, false);
    EXPECT_EQ(Buddy.OnlineSince, 0u);
    EXPECT_FALSE(Buddy.hasJustLoggedIn());

    // Pending to online, even with true, still sets no mark: only an offline start does.
    Buddy.setState(BUDDYSTATE_PENDING, true);
    Buddy.setState(BUDDYSTATE_ONLINE, true);
    EXPECT_EQ(Buddy.OnlineSince, 0u);

    Buddy.setState(BUDDYSTATE_OFFLINE, true);
    Buddy.setState(BUDDYSTATE_ONLINE, true);
    EXPECT_NE(Buddy.OnlineSince, 0u);
    EXPECT_TRUE(Buddy.hasJustLoggedIn());
    // Going offline again clears the mark.
    Buddy.setState(BUDDYSTATE_OFFLINE, true);
    EXPECT_FALSE(Buddy.hasJustLoggedIn());
}

class BuddyAnnouncementTest : public BuddiesTest
{
protected:
    void SetUp() override
    {
        BuddiesTest::SetUp();
        // Talk is set up and the status line is emptied, so the tests can read StatusMessage.
        InitTalk();
        SetStatusMessage("");
    }
    void TearDown() override
    {
        ExitTalk();
        BuddiesTest::TearDown();
    }
};

TEST_F(BuddyAnnouncementTest, LogInIsAnnouncedOnlyWithNotify)
{
    Add({1, "Zed", 0, BUDDYSTATE_OFFLINE}, true);
    Add({2, "Amy", 0, BUDDYSTATE_OFFLINE}, false);
    Add({3, "Pia", 0, BUDDYSTATE_PENDING}, true);

    // Amy has no notify, and Pia starts from pending, so neither log-in is announced.
    Buddies.setBuddyState(2, BUDDYSTATE_ONLINE);
    EXPECT_STREQ(StatusMessage, "");
    Buddies.setBuddyState(3, BUDDYSTATE_ONLINE);
    EXPECT_STREQ(StatusMessage, "");

    Buddies.setBuddyState(1, BUDDYSTATE_ONLINE);
    EXPECT_STREQ(StatusMessage, "Zed has logged in.");
    // The state message sorted the list: online first, then by name.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Amy", "Pia", "Zed"}));
}

TEST_F(BuddyAnnouncementTest, UnknownIDChangesNothing)
{
    Add({1, "Zed", 0, BUDDYSTATE_OFFLINE}, true);
    Add({2, "Amy", 0, BUDDYSTATE_ONLINE}, true);
    // An unknown ID gives no announcement and no re-sort, so the insertion order Zed, Amy stays.
    Buddies.setBuddyState(7, BUDDYSTATE_ONLINE);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Zed", "Amy"}));
    EXPECT_STREQ(StatusMessage, "");
}
