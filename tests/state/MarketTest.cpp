/*
 * Exercises the market state: offer lists split by side (buy or sell) and by kind, their ids,
 * sorting and display texts, price statistics with the reference price, detail lines, depot
 * amounts, category names and limits. The fixture swaps the global object type table for a small
 * one holding two named types, only one of them cumulative. It then resets the market and drains
 * every change flag, so each test sees only its own changes. Refused calls are checked through
 * FailureText, by searching the failure message for the condition that was violated.
 */
#include "state/Market.h"
#include "foundation/Exception.h"
#include "tests/state/StateTestSupport.h"
#include "world/Objects.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <tuple>
#include <vector>

namespace
{
// Object type ids used throughout; SetUp names both and marks only ARROW cumulative, and
// DepotCategoriesAndLimits shows ARROW then allows 64000 per offer against 2000 for SWORD.
constexpr int SWORD = 100;
constexpr int ARROW = 101;

// A small type table in place of the object-type file.
class MarketTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Kept so TearDown can restore it; offer texts take object names from whichever table this
        // global points at, as the "sword:" prefix in DisplayTextsWithGroupedNumbers shows.
        Saved = ObjectProperties;
        ObjectProperties = new TCheckedVector<TObjectType>(100, 102);
        strcpy(ObjectProperties->at(SWORD).Name, "sword");
        strcpy(ObjectProperties->at(ARROW).Name, "arrow");
        ObjectProperties->at(ARROW).Flags.set(CUMULATIVE);
        ResetMarket();
        // ResetMarket leaves the active offer count alone (DepotCategoriesAndLimits checks it
        // stays 100), so it is zeroed here separately.
        SetMarketActiveOffers(0);
        // Each Check call reports a pending change and clears it, as OfferIdsReplaceAndDelete
        // shows with true then false; draining the details flag and all three list kinds keeps
        // setup changes out of the expectations.
        CheckMarketDetailsChanged();
        for (int Kind = 0; Kind < 3; ++Kind)
            CheckMarketOfferListChanged(Kind);
    }

    void TearDown() override
    {
        // Market state is cleared while the test table is still installed; only then is the table
        // freed and the saved pointer put back.
        ResetMarket();
        delete ObjectProperties;
        ObjectProperties = Saved;
    }

    // Collects PricePerObject of each offer in list order for one side and kind, so a whole
    // ordering is compared in one expectation.
    std::vector<uint32_t> Prices(bool IsBuy, int Kind)
    {
        std::vector<uint32_t> Result;
        for (int i = 0; i < GetNumberOfMarketOffers(IsBuy, Kind); ++i)
            Result.push_back(GetMarketOffer(IsBuy, i, Kind)->PricePerObject);
        return Result;
    }

    // Collects the counter part of each offer id in list order; when price and timestamp are equal
    // only the counter tells offers apart, so it exposes tie ordering.
    std::vector<uint16_t> Counters(bool IsBuy, int Kind)
    {
        std::vector<uint16_t> Result;
        for (int i = 0; i < GetNumberOfMarketOffers(IsBuy, Kind); ++i)
            Result.push_back(GetMarketOfferID(IsBuy, i, Kind).getCounter());
        return Result;
    }

    TCheckedVector<TObjectType>* Saved = nullptr;
};

// Formats a timestamp in the current local zone with the C library, in the same layout the offer
// texts use, so the expected value follows whatever zone ScopedTimeZone has set.
std::string LocalTimeText(uint32_t Timestamp)
{
    time_t Time = Timestamp;
    struct tm Local;
    char Text[32];
    localtime_r(&Time, &Local);
    strftime(Text, sizeof(Text), "%Y-%m-%d %H:%M:%S", &Local);
    return Text;
}

} // namespace

TEST_F(MarketTest, OfferIdsReplaceAndDelete)
{
    const int Kind = MARKETOFFERTYPE_OWNOFFER;
    AddMarketOffer(false, 1, Kind, 1000, 1, SWORD, 10, 4, "");
    AddMarketOffer(false, 1, Kind, 1000, 2, SWORD, 20, 4, "");
    AddMarketOffer(false, 1, Kind, 1001, 1, SWORD, 30, 4, "");
    // Reading the flag clears it: true after the three adds, false on the next call with nothing
    // new.
    EXPECT_TRUE(CheckMarketOfferListChanged(Kind));
    EXPECT_FALSE(CheckMarketOfferListChanged(Kind));

    // An add with an existing side and id drops the old entry and appends the new one, so the
    // 10-gold offer vanishes and its 15-gold replacement lands last, at index 2, with amount 5.
    AddMarketOffer(false, 5, Kind, 1000, 1, SWORD, 15, 4, "");
    EXPECT_EQ(Prices(false, Kind), (std::vector<uint32_t>{20, 30, 15}));
    EXPECT_EQ(GetMarketOffer(false, 2, Kind)->Amount, 5);

    // Amount 0 deletes the offer with that id; the remaining two keep their order.
    AddMarketOffer(false, 0, Kind, 1001, 1, SWORD, 30, 4, "");
    EXPECT_EQ(Prices(false, Kind), (std::vector<uint32_t>{20, 15}));
    // The same id on the buy side is another offer.
    AddMarketOffer(true, 0, Kind, 1000, 2, SWORD, 20, 4, "");
    // The sell list still holds two offers, so the buy-side delete with id (1000, 2) did not reach
    // the sell offer with that id.
    EXPECT_EQ(GetNumberOfMarketOffers(false, Kind), 2);

    // Refused offers change nothing.
    EXPECT_NE(FailureText([] { AddMarketOffer(false, 1, MARKETOFFERTYPE_OWNOFFER, 1000, 2, 0, 20, 4, ""); })
                  .find("ObjectType != 0"),
              std::string::npos);
    EXPECT_NE(
        FailureText([] { AddMarketOffer(false, 1, MARKETOFFERTYPE_OWNOFFER, 1000, 2, SWORD, 0, 4, ""); })
            .find("PricePerObject != 0"),
        std::string::npos);
    EXPECT_NE(
        FailureText([] { AddMarketOffer(false, 1, MARKETOFFERTYPE_OWNOFFER, 1000, 2, SWORD, 9, 4, nullptr); })
            .find("CharacterName != NULL"),
        std::string::npos);
    // None of the three refused adds (zero object type, zero price, null name) touched the list.
    EXPECT_EQ(Prices(false, Kind), (std::vector<uint32_t>{20, 15}));

    // Index 2 is past the two remaining offers: the id reads as zero and the text as "(unknown)";
    // a negative index gives nullptr, and kind 3 lies outside the three kinds the fixture drains,
    // so it counts no offers.
    EXPECT_EQ(GetMarketOfferID(false, 2, Kind).getTimestamp(), 0u);
    EXPECT_STREQ(GetMarketOfferText(false, 2, Kind), "(unknown)");
    EXPECT_EQ(GetMarketOffer(false, -1, Kind), nullptr);
    EXPECT_EQ(GetNumberOfMarketOffers(false, 3), 0);
}

// Sell lists sort by rising price and buy lists by falling price; equal prices fall back to the
// timestamp, then the counter, smaller first on both sides. Traced on the sell side: the three
// 10-gold offers order as (1000,0), (2000,3), (2000,7) and the 30-gold one comes last; the buy
// side puts it first and keeps the same tie order.
TEST_F(MarketTest, SortingByPriceThenAge)
{
    const int Kind = MARKETOFFERTYPE_BROWSEOFFER;
    for (bool IsBuy : {false, true})
    {
        AddMarketOffer(IsBuy, 1, Kind, 3000, 0, SWORD, 30, 4, "Anna");
        AddMarketOffer(IsBuy, 1, Kind, 2000, 7, SWORD, 10, 4, "Anna");
        AddMarketOffer(IsBuy, 1, Kind, 2000, 3, SWORD, 10, 4, "Anna");
        AddMarketOffer(IsBuy, 1, Kind, 1000, 0, SWORD, 10, 4, "Anna");
        SortMarketOfferList(IsBuy, Kind);
    }
    EXPECT_EQ(Prices(false, Kind), (std::vector<uint32_t>{10, 10, 10, 30}));
    EXPECT_EQ(GetMarketOfferID(false, 0, Kind).getTimestamp(), 1000u);
    EXPECT_EQ(Counters(false, Kind), (std::vector<uint16_t>{0, 3, 7, 0}));
    EXPECT_EQ(Prices(true, Kind), (std::vector<uint32_t>{30, 10, 10, 10}));
    EXPECT_EQ(Counters(true, Kind), (std::vector<uint16_t>{0, 0, 3, 7}));

    // These getters take no kind; with only browse offers present, index 0 of the buy side is the
    // 30-gold offer with amount 1, and index 4 is past the four offers, giving price 0.
    EXPECT_EQ(GetMarketOfferAmount(true, 0), 1);
    EXPECT_EQ(GetMarketOfferPrice(true, 0), 30u);
    EXPECT_EQ(GetMarketOfferPrice(true, 4), 0u);
    // The browse object type follows the browse offers added; clearing a single list keeps it,
    // while ClearMarketOffers resets it to 0.
    EXPECT_EQ(GetMarketBrowseObjectType(), SWORD);
    ClearMarketOfferList(true, Kind);
    EXPECT_EQ(GetMarketBrowseObjectType(), SWORD);
    ClearMarketOffers();
    EXPECT_EQ(GetMarketBrowseObjectType(), 0);
}

TEST_F(MarketTest, DisplayTextsWithGroupedNumbers)
{
    ScopedTimeZone Zone("UTC");
    const uint32_t End = 1700000000; // 2023-11-14 22:13:20 UTC
    // 64,000 × 4,000,000,000 = 256,000,000,000,000 does not fit in 32 bits, so the total must be
    // formed in a wider type; every number is grouped by thousands with commas. Browse texts end
    // with the seller in parentheses and carry no object name.
    AddMarketOffer(true, 64000, MARKETOFFERTYPE_BROWSEOFFER, End, 0, ARROW, 4000000000u, 4, "Anna");
    EXPECT_STREQ(GetMarketOfferText(true, 0, MARKETOFFERTYPE_BROWSEOFFER),
                 "amount 64,000 / 4,000,000,000 gold each / 256,000,000,000,000 gold total / ends 2023-11-14 "
                 "22:13:20 (offer from Anna)");
    // Own offers open with the object name from the type table and have no seller part.
    AddMarketOffer(false, 1000, MARKETOFFERTYPE_OWNOFFER, End, 0, SWORD, 999, 4, "");
    EXPECT_STREQ(GetMarketOfferText(false, 0, MARKETOFFERTYPE_OWNOFFER),
                 "sword: amount 1,000 / 999 gold each / 999,000 gold total / ends 2023-11-14 22:13:20");

    // (side, state) -> last word of a history line
    const std::tuple<bool, int, const char*> States[] = {
        {true, 1, "cancelled"}, {false, 2, "expired"}, {true, 3, "bought"},
        {false, 3, "sold"},     {true, 0, "unknown"},  {false, 4, "unknown"},
    };
    // Each history add gets a fresh counter, so its id is new and it is appended instead of
    // replacing the previous one; state 3 reads "bought" on the buy side and "sold" on the sell
    // side, while 0 and 4 fall outside the known states.
    uint16_t Counter = 0;
    for (const auto& [IsBuy, State, Word] : States)
    {
        AddMarketOffer(IsBuy, 2, MARKETOFFERTYPE_HISTORYOFFER, End, Counter, SWORD, 1, State, "");
        // Adds append, so the newest history offer is the last index of its side.
        int Last = GetNumberOfMarketOffers(IsBuy, MARKETOFFERTYPE_HISTORYOFFER) - 1;
        EXPECT_EQ(std::string(GetMarketOfferText(IsBuy, Last, MARKETOFFERTYPE_HISTORYOFFER)),
                  std::string("sword: amount 2 / 1 gold each / 2 gold total / ends 2023-11-14 22:13:20 / ") +
                      Word);
        ++Counter;
    }

    // A long name is cut to the 255 characters of the line.
    std::string Long(300, 'x');
    // Counter 1 gives a new id, so the first buy browse offer (counter 0, same end) stays at index
    // 0 and this one lands at 1.
    AddMarketOffer(true, 1, MARKETOFFERTYPE_BROWSEOFFER, End, 1, SWORD, 1, 4, Long.c_str());
    EXPECT_EQ(strlen(GetMarketOfferText(true, 1, MARKETOFFERTYPE_BROWSEOFFER)), 255u);
}

TEST_F(MarketTest, EndTimeIsLocalTime)
{
    // Winter and summer in a zone with daylight saving, and the same in UTC.
    const uint32_t Times[] = {1704110400u, 1719835200u, 0u, 4294967295u};
    // The two fixed timestamps, 0 and the largest 32-bit value are each formatted in UTC, a named
    // zone and a POSIX rule string, and compared against LocalTimeText under the same zone.
    for (const char* ZoneName : {"UTC", "Europe/Berlin", "CET-1CEST,M3.5.0,M10.5.0/3"})
    {
        ScopedTimeZone Zone(ZoneName);
        ClearMarketOffers();
        for (uint32_t Time : Times)
        {
            AddMarketOffer(true, 1, MARKETOFFERTYPE_BROWSEOFFER, Time, 0, SWORD, 1, 4, "");
            // Matching "ends <time> (" also shows that an empty seller name still produces the
            // parenthesised seller part right after the time.
            std::string Text = GetMarketOfferText(true, 0, MARKETOFFERTYPE_BROWSEOFFER);
            EXPECT_NE(Text.find("ends " + LocalTimeText(Time) + " ("), std::string::npos)
                << ZoneName << " " << Text;
            // Clearing after every add keeps the next offer at index 0.
            ClearMarketOffers();
        }
    }
    // A POSIX rule string needs no zone database, so the exact local times of both timestamps can
    // be written out.
    ScopedTimeZone Berlin("CET-1CEST,M3.5.0,M10.5.0/3");
    AddMarketOffer(true, 1, MARKETOFFERTYPE_BROWSEOFFER, 1704110400u, 0, SWORD, 1, 4, "");
    AddMarketOffer(true, 1, MARKETOFFERTYPE_BROWSEOFFER, 1719835200u, 0, SWORD, 1, 4, "");
    EXPECT_NE(
        std::string(GetMarketOfferText(true, 0, MARKETOFFERTYPE_BROWSEOFFER)).find("2024-01-01 13:00:00"),
        std::string::npos);
    EXPECT_NE(
        std::string(GetMarketOfferText(true, 1, MARKETOFFERTYPE_BROWSEOFFER)).find("2024-07-01 14:00:00"),
        std::string::npos);
}

TEST_F(MarketTest, StatisticsAndReferencePrice)
{
    // Argument order, read from the second block: lowest price, total, buy flag, transaction
    // count, highest price, record count. Only sell statistics with 5 records set ReferencePrice,
    // to total divided by transactions: 1000 / 10 = 100.
    ClearMarketDetails(SWORD);
    // 10 transactions in 4 records: too few records for a reference price.
    AddMarketStatistics(5, 1000, false, 10, 500, 4);
    EXPECT_EQ(ReferencePrice, 0u);
    // The buy side never sets it.
    AddMarketStatistics(5, 1000, true, 10, 500, 5);
    EXPECT_EQ(ReferencePrice, 0u);
    AddMarketStatistics(5, 1000, false, 10, 500, 5);
    EXPECT_EQ(ReferencePrice, 100u);

    // Sums beyond 32 bits are kept whole.
    ClearMarketDetails(SWORD);
    // The total of 10,000,000,000 exceeds 32 bits; 10,000,000,000 / 10 = 1,000,000,000 becomes
    // both the reference price and the average line.
    AddMarketStatistics(900000000u, 10000000000ull, false, 10, 1100000000u, 5);
    EXPECT_EQ(ReferencePrice, 1000000000u);
    const char* Expected[] = {
        "Sell Offers:",
        "  Number of Transactions: 10",
        "  Highest Price: 1,100,000,000 gold",
        "  Average Price: 1,000,000,000 gold",
        "  Lowest Price: 900,000,000 gold",
    };
    // false selects the statistics lines (true selects detail lines, see DetailLines); a side's
    // block is a heading and four value lines, and index 5, past the end, reads as an empty
    // string.
    ASSERT_EQ(GetNumberOfMarketDetailLines(false), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(GetMarketDetailLine(i, false), Expected[i]);
    EXPECT_STREQ(GetMarketDetailLine(5, false), "");

    // Rounding halves upward; no transactions give zeros.
    ClearMarketDetails(SWORD);
    // 25 / 2 = 12.5 shows as 13. Blocks are appended in call order, so the buy heading sits at 0
    // and its average at 3.
    AddMarketStatistics(10, 25, true, 2, 15, 1);
    EXPECT_STREQ(GetMarketDetailLine(3, false), "  Average Price: 13 gold");
    // The sell block follows at index 5; with zero transactions its average is 0 rather than a
    // division by zero, and ReferencePrice stays 0.
    AddMarketStatistics(0, 0, false, 0, 0, 0);
    EXPECT_STREQ(GetMarketDetailLine(5, false), "Sell Offers:");
    EXPECT_STREQ(GetMarketDetailLine(8, false), "  Average Price: 0 gold");
    EXPECT_EQ(ReferencePrice, 0u);
    EXPECT_EQ(GetMarketDetailObjectType(), SWORD);
}

TEST_F(MarketTest, UnusualPrices)
{
    // (reference, price, flag) -> unusual
    const std::tuple<uint32_t, uint32_t, bool, bool> Cases[] = {
        {100, 75, true, true},
        {100, 76, true, false},
        {100, 125, false, true},
        {100, 124, false, false},
        {0, 1, true, false},
        {0, 4000000000u, false, false},
        {4000000000u, 4294967295u, false, false},
        {4000000000u, 3000000000u, true, true},
    };
    // With reference 100, a flagged price is unusual at 75 or below and an unflagged one at 125 or
    // above, both bounds inclusive; a zero reference is never unusual. The 4,000,000,000 rows
    // check the bounds near the top of 32 bits: 125% of it is above any uint32 price, so the
    // largest price is not unusual, while 3,000,000,000 is exactly 75% and is.
    for (const auto& [Reference, Price, Flag, Unusual] : Cases)
    {
        ReferencePrice = Reference;
        EXPECT_EQ(IsMarketPriceUnusual(Price, Flag), Unusual) << Reference << " " << Price << " " << Flag;
    }
}

TEST_F(MarketTest, DetailLines)
{
    // Clearing the details raises the change flag; an entry with an empty value is dropped and
    // neither counts nor raises the flag again.
    ClearMarketDetails(ARROW);
    EXPECT_TRUE(CheckMarketDetailsChanged());
    AddMarketDetailLine("Armor", "", false);
    EXPECT_EQ(GetNumberOfMarketDetailLines(true), 0);
    EXPECT_FALSE(CheckMarketDetailsChanged());
    // Lines read "Name: Value"; a true third argument adds a closing period, which the weight line
    // lacks.
    AddMarketDetailLine("Description", "A sharp arrow", true);
    AddMarketDetailLine("Weight", "0.70 oz", false);
    EXPECT_TRUE(CheckMarketDetailsChanged());
    EXPECT_STREQ(GetMarketDetailLine(0, true), "Description: A sharp arrow.");
    EXPECT_STREQ(GetMarketDetailLine(1, true), "Weight: 0.70 oz");
    std::string Long(200, 'v');
    AddMarketDetailLine("Text", Long.c_str(), false);
    // With a 200-character value the whole line is cut to 127 characters.
    EXPECT_EQ(strlen(GetMarketDetailLine(2, true)), 127u);
    EXPECT_NE(FailureText([] { AddMarketDetailLine(nullptr, "x", false); }).find("Name != NULL"),
              std::string::npos);
    EXPECT_NE(FailureText([] { AddMarketDetailLine("x", nullptr, false); }).find("Value != NULL"),
              std::string::npos);
}

TEST_F(MarketTest, DepotCategoriesAndLimits)
{
    ClearMarketDepot();
    // A second add for a type already in the depot keeps the first amount: 3, not 4 or 7.
    AddMarketDepotItem(SWORD, 3);
    AddMarketDepotItem(SWORD, 4);
    EXPECT_EQ(GetMarketDepotAmount(SWORD), 3);
    EXPECT_EQ(GetMarketDepotAmount(ARROW), 0);
    EXPECT_TRUE(MarketDepotChanged);
    EXPECT_THROW(AddMarketDepotItem(0, 1), TMyException);
    EXPECT_THROW(AddMarketDepotItem(SWORD, 0), TMyException);

    EXPECT_STREQ(GetMarketCategoryName(1), "Armors");
    // Valid categories run from 1 to 23; the trailing space of category 7 belongs to its stored
    // name, and 0 or 24 give "(unknown)".
    EXPECT_STREQ(GetMarketCategoryName(7), "Helmets and Hats ");
    EXPECT_STREQ(GetMarketCategoryName(23), "Weapons: All");
    EXPECT_STREQ(GetMarketCategoryName(0), "(unknown)");
    EXPECT_STREQ(GetMarketCategoryName(24), "(unknown)");
    // With a true second argument the weapon categories are 17 to 21 and 23; with false, category
    // 16 counts as well.
    for (int Category = 0; Category <= 24; ++Category)
    {
        bool Weapon = (Category >= 17 && Category <= 21) || Category == 23;
        EXPECT_EQ(IsMarketWeaponCategory(Category, true), Weapon) << Category;
        EXPECT_EQ(IsMarketWeaponCategory(Category, false), Weapon || Category == 16) << Category;
    }

    EXPECT_EQ(GetMarketMaxOfferAmount(ARROW), 64000);
    EXPECT_EQ(GetMarketMaxOfferAmount(SWORD), 2000);
    EXPECT_NE(FailureText([] { GetMarketMaxOfferAmount(-1); }).find("ObjectType >= 0"), std::string::npos);

    // 100 is the largest accepted active offer count; 101 is refused and the count keeps 100.
    SetMarketActiveOffers(100);
    EXPECT_NE(
        FailureText([] { SetMarketActiveOffers(101); }).find("In(ActiveOffers, 0, MARKET_MAX_ACTIVE_OFFERS)"),
        std::string::npos);
    EXPECT_EQ(ActiveOffers, 100);

    MarketBalance = 5;
    OpenMarketDialog = 2;
    PlayerVocation = 3;
    // ResetMarket zeroes balance, open dialog, vocation and depot but leaves the active offer
    // count, which is why SetUp sets that count separately.
    ResetMarket();
    EXPECT_EQ(MarketBalance, 0u);
    EXPECT_EQ(OpenMarketDialog, 0);
    EXPECT_EQ(PlayerVocation, 0);
    EXPECT_EQ(ActiveOffers, 100);
    EXPECT_EQ(GetMarketDepotAmount(SWORD), 0);
}
