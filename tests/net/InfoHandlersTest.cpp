// Outfits, VIPs, hints, automap marks, quests, channel events, the market and
// the server's dialogs through the real dispatcher; then the test server's
// catalogue of these messages, and every message cut short.
#include "TalkTestSupport.h"

#include "foundation/Clock.h"
#include "foundation/HotKeys.h"
#include "net/ClientMessages.h"
#include "world/Automap.h"

#include <functional>
#include <set>

using namespace TalkTest;

namespace
{
std::vector<uint8_t> Outfit(int Current, int Mount, const std::vector<std::pair<int, int>>& Outfits,
                            const std::vector<int>& Mounts)
{
    TBytes t;
    // The fixed bytes 1, 2, 3, 4 and 3 after the current outfit come back as elements 1 to 5 of
    // the posted record. The first case shows this: Head {1, 1,2,3,4,3, 6, 2, 1} is current outfit
    // 1, those five bytes, mount 6, then the counts of outfit records (2) and mount records (1).
    t.u8(200).u16(Current).u8(1).u8(2).u8(3).u8(4).u8(3).u16(Mount).u8(int(Outfits.size()));
    for (size_t i = 0; i < Outfits.size(); ++i)
        t.u16(Outfits[i].first).str("outfit" + std::to_string(i)).u8(Outfits[i].second);
    t.u8(int(Mounts.size()));
    for (size_t j = 0; j < Mounts.size(); ++j)
        t.u16(Mounts[j]).str("mount" + std::to_string(j));
    return t.b;
}

// Builds one VIP entry: id, name, description, icon, notify flag and state byte. The description
// defaults to empty, so most callers leave it out.
std::vector<uint8_t> Buddy(uint32_t ID, const std::string& Name, uint32_t Icon, int Notify, int State,
                           const std::string& Description = "")
{
    TBytes t;
    // Description comes before icon here, so a mistake in this order would shift every later
    // field.
    t.u8(210).u32(ID).str(Name).str(Description).u32(Icon).u8(Notify).u8(State);
    return t.b;
}

// Builds an automap mark message: a position, a mark type and a text.
std::vector<uint8_t> Mark(int x, int y, int z, int Type, const std::string& Text)
{
    TBytes t;
    t.u8(221).pos(x, y, z).u8(Type).str(Text);
    return t.b;
}

// One market offer record as Browse writes it. State defaults to 3 and is written only for history
// lists.
struct TOffer
{
    uint32_t Time;
    int Type;
    int Amount;
    uint32_t Price;
    int State = 3;
};

// The record layout depends on Request. For an ordinary object type it is time, 1, amount, price
// and a trader name. For 0xFFFE it is time, 1, type, amount, price. For 0xFFFF the type and a
// trailing state byte are added. The buy list always comes before the sell list.
std::vector<uint8_t> Browse(int Request, const std::vector<TOffer>& Buy, const std::vector<TOffer>& Sell)
{
    TBytes t;
    t.u8(249).u16(Request);
    for (const auto* Offers : {&Buy, &Sell})
    {
        // Each list carries a 32-bit count, so an empty list still writes four bytes.
        t.u32(uint32_t(Offers->size()));
        for (const TOffer& o : *Offers)
        {
            t.u32(o.Time).u16(1);
            // Only the two special requests carry each record's own type; an ordinary answer takes
            // its type from the request.
            if (Request >= 0xFFFE)
                t.u16(o.Type);
            t.u16(o.Amount).u32(o.Price);
            // History records end in a state byte, own records end in nothing, and browse records
            // end in a trader name.
            if (Request == 0xFFFF)
                t.u8(o.State);
            else if (Request != 0xFFFE)
                t.str("Trader");
        }
    }
    return t.b;
}

std::vector<uint8_t> Dialog(uint32_t ID, int Buttons, int Choices, int Marker)
{
    TBytes t;
    // Buttons are labelled bN with value N+1 and choices cN with value 10+N. ServerDialogs expects
    // these back as "B1:b0" and "C10:c0".
    t.u8(250).u32(ID).str("Title").str("Text").u8(Buttons);
    for (int i = 0; i < Buttons; ++i)
        t.str("b" + std::to_string(i)).u8(i + 1);
    t.u8(Choices);
    for (int i = 0; i < Choices; ++i)
        t.str("c" + std::to_string(i)).u8(10 + i);
    // The test reads the 2 and 1 back as the record's numbers after the id, and Marker as the data
    // of the posted end message.
    t.u8(2).u8(1).u8(Marker);
    return t.b;
}

// Behind each message of a packet: a tutorial hint that proves the message
// before it was read whole.
const std::vector<uint8_t> MARKER = {220, 39};

bool EndsWithMarker(const std::vector<TPost>& Posts)
{
    // This is true only when the very last post is tutorial hint 39. Every case puts the marker
    // last, so this proves each message before it was parsed to its end.
    return !Posts.empty() && Posts.back().Type == MESSAGE_TUTORIAL_HINT && Posts.back().Data1 == 39;
}

// Fixture over the talk fixture that also clears quest state and the known tutorial hints between
// tests.
class InfoHandlers : public TTalkFixture
{
protected:
    void SetUp() override
    {
        TTalkFixture::SetUp();
        ClearQuestLines();
        ClearQuestFlags();
        QuestLogRequested = false;
        RequestedQuestID = -1;
        // Hints 0 through 39 are reset, the marker's 39 included, so each test starts with no hint
        // known.
        for (int Hint = 0; Hint <= 39; ++Hint)
            KnownTutorialHints.at(Hint) = false;
    }
    void TearDown() override
    {
        TTalkFixture::TearDown();
        // Client requests are reset only after the base teardown has run.
        ResetClientRequests();
    }
};

TEST_F(InfoHandlers, OutfitRecords)
{
    // One table row. Head holds the first nine numbers of the record. Offered and Names are
    // compared only over their own length, so larger records still match a short expectation.
    struct TOutfitCase
    {
        const char* Name;
        std::vector<uint8_t> Bytes;
        std::vector<int> Head;    // elements 0..8, empty: nothing posted
        std::vector<int> Offered; // elements from 9 on
        std::vector<std::string> Names;
    };
    // Sixty outfits and sixty mounts, ten beyond the fifty the handler keeps, to exercise the cap.
    std::vector<std::pair<int, int>> Sixty(60, {2, 0});
    std::vector<int> SixtyMounts(60, 6);
    const TOutfitCase Cases[] = {
        {"two outfits, a mount",
         Outfit(1, 6, {{1, 3}, {7, 1}}, {6}),
         {1, 1, 2, 3, 4, 3, 6, 2, 1},
         {1, 3, 7, 1, 6},
         {"outfit0", "outfit1", "mount0"}},
        {"no outfits", Outfit(1, 0, {}, {}), {}, {}, {}},
        {"unknown looks are left out",
         Outfit(500, 600, {{500, 0}, {2, 1}}, {600, 6}),
         {2, 1, 2, 3, 4, 3, 0, 1, 1},
         {2, 1, 6},
         {"outfit1", "mount1"}},
        {"only unknown outfits", Outfit(1, 0, {{500, 0}}, {}), {}, {}, {}},
    };
    for (const TOutfitCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // The marker is fed behind the outfit, then dropped at the next step, so the posts that
        // remain belong to the outfit message alone.
        ASSERT_TRUE(Feed(Join({Case.Bytes, MARKER})));
        ASSERT_TRUE(EndsWithMarker(Posted));
        Posted.pop_back();
        // An empty Head means the answer must post nothing but the marker.
        if (Case.Head.empty())
        {
            EXPECT_TRUE(Posted.empty());
            continue;
        }
        ASSERT_EQ(1u, Posted.size());
        ASSERT_EQ(MESSAGE_SELECT_OUTFIT, Posted[0].Type);
        const std::vector<int>& R = Posted[0].Numbers;
        // In the "unknown looks" case, current outfit 500 is unknown and comes back as 2, the
        // first outfit kept; mount 600 comes back as 0. The counts drop to 1 and 1.
        EXPECT_EQ(Case.Head, std::vector<int>(R.begin(), R.begin() + 9));
        EXPECT_EQ(Case.Offered, std::vector<int>(R.begin() + 9, R.begin() + 9 + int(Case.Offered.size())));
        EXPECT_EQ(Case.Names, std::vector<std::string>(Posted[0].Names.begin(),
                                                       Posted[0].Names.begin() + int(Case.Names.size())));
    }

    // An answer without a usable outfit posts nothing but ends the request,
    // so the player can ask again.
    for (const std::vector<uint8_t>& Bytes : {Outfit(1, 0, {}, {}), Outfit(1, 0, {{500, 0}}, {6})})
    {
        // Pending is set before each answer so the check below shows the answer itself cleared it.
        OutfitRequestPending = true;
        ASSERT_TRUE(Feed(Join({Bytes, MARKER})));
        EXPECT_FALSE(OutfitRequestPending);
    }
    // An answer with one usable outfit and no marker leaves pending set, because only the dialog
    // clears it.
    OutfitRequestPending = true;
    ASSERT_TRUE(Feed(Outfit(1, 0, {{1, 3}}, {})));
    EXPECT_TRUE(OutfitRequestPending); // the dialog clears it when it opens

    // Sixty of each: the first fifty are kept and every element is used.
    ASSERT_TRUE(Feed(Join({Outfit(2, 6, Sixty, SixtyMounts), MARKER})));
    // One outfit record plus the marker hint.
    ASSERT_EQ(2u, Posted.size());
    const std::vector<int>& R = Posted[0].Numbers;
    // Elements 7 and 8 hold the kept counts of outfits and mounts, both held at 50.
    EXPECT_EQ(50, R[7]);
    EXPECT_EQ(50, R[8]);
    // Each outfit uses two numbers from element 9 on, so element 9 + 2 × 49 = 107 is the fiftieth
    // outfit's type.
    EXPECT_EQ(2, R[9 + 2 * 49]);
    // The last element holds the fiftieth mount's type 6, which shows the record is filled to its
    // end.
    EXPECT_EQ(6, R[OUTFIT_RECORD_ELEMENTS - 1]);
    EXPECT_EQ("mount49", Posted[0].Names[OUTFIT_NAME_SLOTS - 1]);
}

TEST_F(InfoHandlers, VIPList)
{
    TBuddyManager& VIPs = TBuddyManager::getInstance();
    // Two entries, with Amy's id smaller, in one packet before the marker.
    ASSERT_TRUE(Feed(Join({Buddy(20, "Zed", 300, 1, 1, "old friend"), Buddy(10, "Amy", 2, 0, 0), MARKER})));
    ASSERT_EQ(2, VIPs.getNumberOfBuddies());
    EXPECT_EQ((std::vector<int>{MESSAGE_ADD_BUDDY_NAME, MESSAGE_ADD_BUDDY_NAME, MESSAGE_TUTORIAL_HINT}),
              PostTypes(Posted));
    EXPECT_EQ("Zed", Posted[0].Text);
    TBuddyData& Zed = VIPs.getBuddy(20);
    // Icon 300 was sent; the test expects it stored as 255.
    EXPECT_EQ(255, Zed.Icon);
    EXPECT_TRUE(Zed.Notify);
    EXPECT_STREQ("old friend", Zed.getDescription());
    EXPECT_EQ(BUDDYSTATE_ONLINE, Zed.BuddyState);

    // The same id again changes that entry; a state the list does not know
    // keeps the old one; id 0 is no VIP.
    ASSERT_TRUE(Feed(Join({Buddy(20, "Zed", 4, 0, 7), Buddy(0, "Nobody", 0, 0, 0), MARKER})));
    EXPECT_EQ(2, VIPs.getNumberOfBuddies());
    EXPECT_EQ(4, VIPs.getBuddy(20).Icon);
    EXPECT_EQ(BUDDYSTATE_ONLINE, VIPs.getBuddy(20).BuddyState);
    // The id-0 entry adds nothing, so the count above stays two.
    EXPECT_FALSE(VIPs.hasBuddy(0));

    TBytes Status;
    // Three status messages: id 20 goes to state 0, id 10 gets state 9, and id 99 is not on the
    // list.
    Status.u8(211).u32(20).u8(0).u8(211).u32(10).u8(9).u8(211).u32(99).u8(1);
    ASSERT_TRUE(Feed(Join({Status.b, MARKER})));
    EXPECT_EQ(BUDDYSTATE_OFFLINE, VIPs.getBuddy(20).BuddyState);
    // Id 10 was offline already and state 9 leaves it so.
    EXPECT_EQ(BUDDYSTATE_OFFLINE, VIPs.getBuddy(10).BuddyState);
    // The status for id 99 is skipped without stopping the packet, so the marker is still read.
    EXPECT_TRUE(EndsWithMarker(Posted));
}

TEST_F(InfoHandlers, TutorialHintsAndAutomapMarks)
{
    // Hints 5, 0, 40 and 255 in one packet. Only 5 posts and becomes known; 0 and the two above 39
    // post nothing.
    ASSERT_TRUE(Feed({220, 5, 220, 0, 220, 40, 220, 255}));
    EXPECT_EQ(std::vector<int>{MESSAGE_TUTORIAL_HINT}, PostTypes(Posted));
    EXPECT_EQ(5, Posted[0].Data1);
    EXPECT_TRUE(KnownTutorialHints.at(5));
    EXPECT_FALSE(KnownTutorialHints.at(0));

    // Collects the marks on one exact field as "type:text".
    auto MarksAt = [](int x, int y, int z)
    {
        std::vector<std::string> Found;
        // The block is found by dividing x and y by 256, so the lookup goes to the block that
        // holds the field.
        TAutomapBlock& Block = GetAutomapBlock(x / 256, y / 256, z);
        for (int i = 0; i < Block.MarkCount; ++i)
        {
            const TAutomapMark& M = Block.Marks.at(i);
            if (M.x == x && M.y == y)
                Found.push_back(std::to_string(M.Type) + ":" + M.Text);
        }
        return Found;
    };
    // A mark far from the player is kept; a second one on the field replaces it.
    ASSERT_TRUE(Feed(Join({Mark(PX + 300, PY - 40, 7, 3, "temple"), MARKER})));
    EXPECT_EQ(std::vector<std::string>{"3:temple"}, MarksAt(PX + 300, PY - 40, 7));
    // A stored mark sets the highlight time into the future.
    EXPECT_GT(AutomapMarkHighlightTime, GetMillisecondsSinceStart());
    ASSERT_TRUE(Feed(Join({Mark(PX + 300, PY - 40, 7, 5, "shop"), MARKER})));
    EXPECT_EQ(std::vector<std::string>{"5:shop"}, MarksAt(PX + 300, PY - 40, 7));
    // The block still holds one mark, so the second mark replaced the first and was not added
    // beside it.
    EXPECT_EQ(1, GetAutomapBlock((PX + 300) / 256, (PY - 40) / 256, 7).MarkCount);

    // The highlight is cleared so the check below shows that none of the three refused marks set
    // it again.
    AutomapMarkHighlightTime = 0;
    // Three marks that are refused: a type equal to AUTOMAP_MARK_TYPES, floor 16, and x 0. The
    // marker behind them is still read.
    ASSERT_TRUE(Feed(Join({Mark(PX, PY, 7, AUTOMAP_MARK_TYPES, "?"), Mark(PX, PY, 16, 1, "?"),
                           Mark(0, PY, 7, 1, "?"), MARKER})));
    EXPECT_TRUE(MarksAt(PX, PY, 7).empty());
    EXPECT_EQ(0, AutomapMarkHighlightTime);
    EXPECT_TRUE(EndsWithMarker(Posted));
}

TEST_F(InfoHandlers, QuestsChannelEventsAndInformation)
{
    QuestLogRequested = true;
    TBytes Log;
    // The quest log holds two lines: id 3 "The Ring" with flag 0, then id 1 "A Beginning" with
    // flag 1.
    Log.u8(240).u16(2).u16(3).str("The Ring").u8(0).u16(1).str("A Beginning").u8(1);
    ASSERT_TRUE(Feed(Log.b));
    EXPECT_FALSE(QuestLogRequested);
    ASSERT_EQ(2, GetNumberOfQuestLines());
    // The line sent second is stored at index 0.
    EXPECT_STREQ("A Beginning", GetQuestLineName(0));

    RequestedQuestID = 3;
    TBytes Other;
    // Other answers quest 1 while quest 3 was asked for.
    Other.u8(241).u16(1).u8(1).str("Elsewhere").str("not asked for");
    TBytes Line;
    Line.u8(241).u16(3).u8(1).str("Find it").str("In the south.");
    ASSERT_TRUE(Feed(Other.b));
    // The unasked answer ends the request and stores no flags.
    EXPECT_EQ(-1, RequestedQuestID);
    EXPECT_STREQ("", GetQuestFlagName(0));
    // The request is set again so the matching answer below is taken.
    RequestedQuestID = 3;
    ASSERT_TRUE(Feed(Line.b));
    EXPECT_STREQ("Find it", GetQuestFlagName(0));
    EXPECT_STREQ("In the south.", GetQuestFlagDescription(0));

    // A quest log cut short changes nothing.
    QuestLogRequested = true;
    ClearQuestLines();
    // The log is cut by its last three bytes. The handler refuses it and leaves both the request
    // flag and the cleared lines untouched.
    EXPECT_FALSE(Feed(std::vector<uint8_t>(Log.b.begin(), Log.b.end() - 3)));
    EXPECT_TRUE(QuestLogRequested);
    EXPECT_EQ(0, GetNumberOfQuestLines());

    // A text buffer for channel 10, which is the channel the events below name.
    CTextBuffer* Tab = CreateTextBuffer(TALK_CHANNEL_CALL, nullptr, TALK_CHANNEL_CALL, 10);
    // Event types 0, 1 and 4 write a line. Types 2, 3 and 5 write nothing, and the marker is still
    // read behind them.
    const std::pair<int, std::string> Events[] = {{0, "Ann has entered the channel."},
                                                  {1, "Ann has left the channel."},
                                                  {2, ""},
                                                  {3, ""},
                                                  {4, "Ann is in a pending state."},
                                                  {5, ""}};
    for (const auto& [Type, Expected] : Events)
    {
        ClearTextBuffer(Tab);
        TBytes Event;
        Event.u8(243).u16(10).str("Ann").u8(Type);
        ASSERT_TRUE(Feed(Join({Event.b, MARKER}))) << Type;
        EXPECT_EQ(Expected, LastLine(Tab)) << Type;
    }

    TBytes Info;
    Info.u8(244).u8(3);
    for (int i = 0; i < 3; ++i)
        Info.u16(SWORD).u8(i).str("something");
    // A second message of type 245 with two entries follows the three-entry 244 message in the
    // same packet.
    Info.u8(245).u16(2).u16(SWORD).u8(1).u16(1).u16(APPLE).u8(0).u16(20);
    ASSERT_TRUE(Feed(Join({Info.b, MARKER})));
    // Neither message posts anything, so only the marker's hint appears.
    EXPECT_EQ(std::vector<int>{MESSAGE_TUTORIAL_HINT}, PostTypes(Posted));
}

TEST_F(InfoHandlers, MarketEnterLeaveAndDetails)
{
    TBytes Enter;
    // The balance is sent as a low word then a high word. It is followed by the active-offer count
    // 3 and four depot entries: SWORD 2, type 0 with 5, APPLE 0, and type 60000 with 1.
    Enter.u8(246)
        .u32(uint32_t(123456789012ull))
        .u32(uint32_t(123456789012ull >> 32))
        .u8(3)
        .u16(4)
        .u16(SWORD)
        .u16(2)
        .u16(0)
        .u16(5)
        .u16(APPLE)
        .u16(0)
        .u16(60000)
        .u16(1);
    ASSERT_TRUE(Feed(Enter.b));
    // The two 32-bit halves join into the full 64-bit balance.
    EXPECT_EQ(123456789012ull, MarketBalance);
    EXPECT_EQ(3, ActiveOffers);
    EXPECT_EQ(2, GetMarketDepotAmount(SWORD));
    EXPECT_EQ(0, GetMarketDepotAmount(APPLE));
    EXPECT_EQ(std::vector<int>{MESSAGE_MARKET_OFFERS}, PostTypes(Posted));

    // With a market dialog open nothing is posted; too many active offers are
    // held at the most the market allows.
    OpenMarketDialog = 2;
    // Balance 1, 250 active offers, and no depot entries.
    TBytes Again;
    Again.u8(246).u32(1).u32(0).u8(250).u16(0);
    ASSERT_TRUE(Feed(Again.b));
    EXPECT_TRUE(Posted.empty());
    EXPECT_EQ(MARKET_MAX_ACTIVE_OFFERS, ActiveOffers);
    // An empty depot list clears the SWORD amount that was stored before.
    EXPECT_EQ(0, GetMarketDepotAmount(SWORD));

    TBytes Detail;
    Detail.u8(248).u16(SWORD);
    // Fifteen description strings; empty ones give no line. String 1 becomes "Attack: 20" and
    // string 4 becomes "Description: sharp.".
    for (int i = 0; i < 15; ++i)
        Detail.str(i == 1 ? "20" : i == 4 ? "sharp" : "");
    // Buy records whose sums pass 32 bits; no sell records.
    Detail.u8(3);
    // Each buy record gives transactions, a total, a highest price and a lowest price. The
    // transactions sum to 3 × 4294967295 = 12,884,901,885.
    for (int i = 0; i < 3; ++i)
        Detail.u32(0xFFFFFFFFu).u32(0xFFFFFFFFu).u32(100 + i).u32(10 + i);
    Detail.u8(0);
    ASSERT_TRUE(Feed(Detail.b));
    EXPECT_EQ(SWORD, GetMarketDetailObjectType());
    // Only the two non-empty description strings make lines.
    ASSERT_EQ(2, GetNumberOfMarketDetailLines(true));
    EXPECT_STREQ("Attack: 20", GetMarketDetailLine(0, true));
    EXPECT_STREQ("Description: sharp.", GetMarketDetailLine(1, true));
    std::vector<std::string> Statistics;
    for (int i = 0; i < GetNumberOfMarketDetailLines(false); ++i)
        Statistics.push_back(GetMarketDetailLine(i, false));
    // Five statistics lines for buy and five for sell.
    ASSERT_EQ(10u, Statistics.size());
    EXPECT_EQ("  Number of Transactions: 12,884,901,885", Statistics[1]);
    // The highest price is the greatest of 100, 101 and 102; the lowest is the least of 10, 11 and
    // 12.
    EXPECT_EQ("  Highest Price: 102 gold", Statistics[2]);
    EXPECT_EQ("  Lowest Price: 10 gold", Statistics[4]);
    // The sell half reports zero transactions, because no sell records were sent.
    EXPECT_EQ("  Number of Transactions: 0", Statistics[6]);
    EXPECT_EQ(0u, ReferencePrice);

    // A browse list is filled first so the leave message below has something to clear.
    ASSERT_TRUE(Feed(Browse(SWORD, {{1, 0, 1, 50}}, {})));
    ActionResets = 0;
    // The leave message is one byte. It resets the pending action once and empties the browse
    // list, but the detail lines stay.
    ASSERT_TRUE(Feed({247}));
    EXPECT_EQ(1, ActionResets);
    EXPECT_EQ(0, GetNumberOfMarketOffers(true, MARKETLIST_BROWSE));
    EXPECT_EQ(2, GetNumberOfMarketDetailLines(true));
}

TEST_F(InfoHandlers, MarketOfferLists)
{
    // Browse answers for one type merge; another type replaces them. The type
    // is the request's.
    ASSERT_TRUE(Feed(Browse(SWORD, {{1, 0, 1, 50}, {2, 0, 1, 70}}, {{3, 0, 4, 90}})));
    EXPECT_EQ(2, GetNumberOfMarketOffers(true, MARKETLIST_BROWSE));
    // The list is sorted best first, so 70 leads.
    EXPECT_EQ(70u, GetMarketOffer(true, 0, MARKETLIST_BROWSE)->PricePerObject); // best first
    EXPECT_EQ(SWORD, GetMarketBrowseObjectType());
    // The same type merges. Timestamp 1 comes back at 80 and the zero-price offer is dropped, so
    // the count stays two and 80 leads.
    ASSERT_TRUE(Feed(Browse(SWORD, {{1, 0, 1, 80}, {9, 0, 1, 0}}, {})));
    EXPECT_EQ(2, GetNumberOfMarketOffers(true, MARKETLIST_BROWSE));
    EXPECT_EQ(80u, GetMarketOffer(true, 0, MARKETLIST_BROWSE)->PricePerObject);
    // Another type replaces both lists, which empties the sell side.
    ASSERT_TRUE(Feed(Browse(APPLE, {{5, 0, 1, 5}}, {})));
    EXPECT_EQ(1, GetNumberOfMarketOffers(true, MARKETLIST_BROWSE));
    EXPECT_EQ(0, GetNumberOfMarketOffers(false, MARKETLIST_BROWSE));

    // History and own lists keep the order of arrival; offers of no type, of
    // an unknown type or for no money are dropped; amount 0 deletes.
    ASSERT_TRUE(Feed(Browse(0xFFFF, {{7, APPLE, 3, 9, 2}, {8, 0, 1, 9}, {6, BOTTLE, 1, 9, 1}}, {})));
    ASSERT_EQ(2, GetNumberOfMarketOffers(true, MARKETLIST_HISTORY));
    EXPECT_EQ(7u, GetMarketOfferID(true, 0, MARKETLIST_HISTORY).Timestamp);
    // Amount 0 deletes timestamp 7, and the unknown type 60000 is dropped, which leaves one offer.
    ASSERT_TRUE(Feed(Browse(0xFFFF, {{7, APPLE, 0, 9, 2}, {11, 60000, 1, 9}}, {})));
    EXPECT_EQ(1, GetNumberOfMarketOffers(true, MARKETLIST_HISTORY));
    // The own sell list keeps the bottle and drops the sword offered for 0.
    ASSERT_TRUE(Feed(Browse(0xFFFE, {}, {{4, BOTTLE, 2, 30}, {5, SWORD, 1, 0}})));
    EXPECT_EQ(1, GetNumberOfMarketOffers(false, MARKETLIST_OWN));

    // A list cut short leaves every list as it was.
    std::vector<uint8_t> Cut = Browse(APPLE, {{12, 0, 1, 6}, {13, 0, 1, 7}}, {});
    // The last eight bytes are cut off, so the message breaks off before its end. Nothing is
    // applied, and the single APPLE offer stays.
    Cut.resize(Cut.size() - 8);
    EXPECT_FALSE(Feed(Cut));
    EXPECT_EQ(1, GetNumberOfMarketOffers(true, MARKETLIST_BROWSE));
}

TEST_F(InfoHandlers, ServerDialogs)
{
    // The dialog has six buttons, two choices and end marker 9. It posts the dialog and then its
    // end message.
    ASSERT_TRUE(Feed(Dialog(0x80000001u, 6, 2, 9)));
    ASSERT_EQ((std::vector<int>{MESSAGE_SERVER_DIALOG, MESSAGE_SERVER_DIALOG_END}), PostTypes(Posted));
    EXPECT_EQ("Title|Text", Posted[0].Text);
    // The id's high bit survives the conversion to int, followed by the two bytes 2 and 1.
    EXPECT_EQ((std::vector<int>{int(0x80000001u), 2, 1}), Posted[0].Numbers);
    EXPECT_EQ(
        (std::vector<std::string>{"B1:b0", "B2:b1", "B3:b2", "B4:b3", "B5:b4", "B6:b5", "C10:c0", "C11:c1"}),
        Posted[0].Names);
    EXPECT_EQ(9, Posted[1].Data1);
    // With no dialog open, no action is reset.
    EXPECT_EQ(0, ActionResets);

    // A dialog with neither buttons nor choices posts empty names.
    ASSERT_TRUE(Feed(Dialog(5, 0, 0, 0)));
    ASSERT_EQ(2u, Posted.size());
    EXPECT_TRUE(Posted[0].Names.empty());

    // A second dialog while the first is open (its end marker waits at the
    // front of the queue) closes the first.
    MessageQueue.postMessage(MESSAGE_SERVER_DIALOG_END, 1, 0);
    // The end message posted before this stands for a dialog still open, so the new dialog resets
    // the action once.
    ASSERT_TRUE(Feed(Dialog(6, 1, 0, 0)));
    EXPECT_EQ(1, ActionResets);
}

TEST_F(InfoHandlers, TestServerCatalogue)
{
    std::vector<TCatalogueEntry> Entries = TalkServerCatalogue();
    // More than sixty catalogue entries must be present.
    ASSERT_GT(Entries.size(), 60u);
    std::set<int> Types;
    for (const TCatalogueEntry& Entry : Entries)
    {
        SCOPED_TRACE(Entry.Kind + " " + Entry.Name);
        ASSERT_FALSE(Entry.Bytes.empty());
        Types.insert(Entry.Bytes[0]);
        // Hostile entries must drop the connection and post nothing, not even a message box of
        // their own.
        if (Entry.Kind == "hostile")
        {
            EXPECT_FALSE(Feed(Entry.Bytes));
            EXPECT_TRUE(Posted.empty());
            continue;
        }
        // The open-market flag is cleared before each entry, since a set flag suppresses the
        // market posts.
        OpenMarketDialog = 0;
        ASSERT_TRUE(Feed(Join({Entry.Bytes, MARKER})));
        EXPECT_TRUE(EndsWithMarker(Posted));
    }
    // Every message type of these handlers is in the catalogue.
    EXPECT_EQ(24u, Types.size());
}

TEST_F(InfoHandlers, EveryMessageCutShortIsRefusedAndPostsNothing)
{
    for (const TCatalogueEntry& Entry : TalkServerCatalogue())
    {
        if (Entry.Kind == "hostile")
            continue;
        // Long messages are cut at every field near their start and end and
        // at a sample of places between.
        const size_t Size = Entry.Bytes.size();
        // The step is 1 within 64 bytes of either end and 7 between. For a 200-byte message,
        // lengths 1 to 64 are tried, then 71, 78 and so on up to 134 and 141, then every length up
        // to 199.
        for (size_t Length = 1; Length < Size; Length += (Length < 64 || Size - Length < 64) ? 1 : 7)
        {
            SCOPED_TRACE(Entry.Name + " cut to " + std::to_string(Length));
            // Every prefix must be refused, so no handler may accept a message that ends early.
            ASSERT_FALSE(Feed(std::vector<uint8_t>(Entry.Bytes.begin(), Entry.Bytes.begin() + Length)));
            ASSERT_TRUE(Posted.empty());
        }
    }
}
} // namespace
