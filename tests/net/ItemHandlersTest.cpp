// Containers, body positions, trades, light, effects, creature attributes,
// texts to edit and the player's values, through the real dispatcher: each
// case feeds server bytes and looks at the model (or the posted internal
// message) afterwards. A marker message behind every case proves that the
// case was read whole; hostile cases must end the connection without a crash.
#include "CatalogueSupport.h"
#include "MapMessageBuilder.h"
#include "NetTestSupport.h"

#include "foundation/Clock.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "net/ClientMessages.h"
#include "net/ItemHandlers.h"
#include "net/MapHandlers.h"
#include "state/ContainerViews.h"
#include "state/Inventory.h"
#include "state/Market.h"
#include "state/Premium.h"
#include "world/Creatures.h"
#include "world/Effects.h"
#include "world/Light.h"
#include "world/Map.h"
#include "world/MapScroll.h"
#include "world/Objects.h"
#include "world/Player.h"
#include "tests/support/TestHooks.h"
#include "world/WorldHooks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace MapBytes;
using namespace NetTest;

namespace
{
// Object type ids used by the tests. UNKNOWN_TYPE is one the tests treat as missing from the
// loaded types.
constexpr int LETTER = 125;
constexpr int HELMET = 129;
constexpr int UNKNOWN_TYPE = 60000;
// A creature id that is never placed on the map.
constexpr uint32_t STRANGER = 0x40000999;
// The fixed time the clock returns, so timed values come out exact; a mark lasting 1000 ms ends at
// 101000.
constexpr int NOW = 100000;

// Installed as MillisecondClock in SetUp, so every handler that reads that clock sees NOW.
int FixedClock()
{
    return NOW;
}

// ---- Message builders ---------------------------------------------------------

std::vector<uint8_t> Container(int ID, const std::string& Name,
                               const std::vector<std::vector<uint8_t>>& Objects, int Slots, int Total,
                               int First, int Paging = 0, std::vector<uint8_t> Icon = Object(BACKPACK))
{
    // Layout: type byte, container id, icon object, name, slots, two bytes of 1, a paging flag,
    // the total count and the index of the first shown object. The count-prefixed objects follow.
    TBytes t;
    // The two 1 bytes come back as m_HasParent and m_IsDropEnabled in the first step.
    t.u8(110).u8(ID).add(Icon).str(Name).u8(Slots).u8(1).u8(1).u8(Paging).u16(Total).u16(First);
    t.u8(int(Objects.size()));
    for (const auto& o : Objects)
        t.add(o);
    return t.b;
}

// Type picks create, change or delete (112, 113 or 114 in the steps). Thing is an object or
// NoObject.
std::vector<uint8_t> ContainerUpdate(int Type, int ID, int Index, const std::vector<uint8_t>& Thing)
{
    TBytes t;
    t.u8(Type).u8(ID).u16(Index).add(Thing);
    return t.b;
}

// A type of 0, used where a delete carries no follower.
std::vector<uint8_t> NoObject()
{
    return TBytes().u16(0).b;
}

// Type 125 is the player's own offer and type 126 the counter offer in the trade steps.
std::vector<uint8_t> Offer(int Type, const std::string& Name,
                           const std::vector<std::vector<uint8_t>>& Objects)
{
    TBytes t;
    t.u8(Type).str(Name).u8(int(Objects.size()));
    for (const auto& o : Objects)
        t.add(o);
    return t.b;
}

// Type byte, creature id, then fields that depend on the type.
std::vector<uint8_t> Attribute(int Type, uint32_t ID, const std::vector<uint8_t>& Fields)
{
    return TBytes().u8(Type).u32(ID).add(Fields).b;
}

// Each value is cut to its low eight bits.
std::vector<uint8_t> Bytes(std::initializer_list<int> Values)
{
    std::vector<uint8_t> b;
    for (int v : Values)
        b.push_back(uint8_t(v));
    return b;
}

std::vector<uint8_t> Words(std::initializer_list<int> Values)
{
    TBytes t;
    for (int v : Values)
        t.u16(v);
    return t.b;
}

// The layout holds hit points 150 of 185, capacity, a zero word, then experience as low and high
// words. Level 8 and its percent follow, then mana 35 of 90, magic level 2, a zero byte, the magic
// percent, soul 100, stamina 2520, two zero words and 720.
std::vector<uint8_t> PlayerDataCurrent(int LevelPercent = 40, int MagicPercent = 60,
                                       uint32_t Capacity = 40000, uint64_t Experience = 4200)
{
    TBytes t;
    t.u8(160).u16(150).u16(185).u32(Capacity).u32(0);
    // Experience is split into two words so values beyond 32 bits can be sent.
    t.u32(uint32_t(Experience)).u32(uint32_t(Experience >> 32));
    t.u16(8)
        .u8(LevelPercent)
        .u16(35)
        .u16(90)
        .u8(2)
        .u8(0)
        .u8(MagicPercent)
        .u8(100)
        .u16(2520)
        .u16(0)
        .u16(0)
        .u16(720);
    return t.b;
}

// ---- What the window hooks and the queue saw ----------------------------------------

std::vector<std::string> WindowCalls;

// The recorders below log each window hook call as a string, so steps can compare the exact order
// of calls.
void RecordOpenContainer(int Index)
{
    WindowCalls.push_back("open " + std::to_string(Index));
}
void RecordCloseContainer(int Index)
{
    WindowCalls.push_back("close " + std::to_string(Index));
}
void RecordOpenTrade()
{
    WindowCalls.push_back("open trade");
}
void RecordUpdateTrade()
{
    WindowCalls.push_back("update trade");
}
void RecordCloseTrade()
{
    WindowCalls.push_back("close trade");
}
void RecordCombatButtons()
{
    WindowCalls.push_back("combat buttons");
}

// Frees the data a queued message holds before the entry itself, so posted records are freed when
// a test drops its copy.
struct TReleaseMessage
{
    void operator()(TQueuedMessage* Message) const
    {
        Message->releaseData();
        delete Message;
    }
};
using TPostedMessage = std::unique_ptr<TQueuedMessage, TReleaseMessage>;

class ItemHandlers : public ::testing::Test
{
public:
    // Object types are loaded once for the whole suite and deleted after the last test.
    static void SetUpTestSuite() { LoadBuiltObjectTypes(); }
    static void TearDownTestSuite() { DeleteObjectTypes(); }

    void SetUp() override
    {
        MillisecondClock = FixedClock;
        // The quiet hooks are used as a base, and only the calls the steps check are replaced by
        // recorders.
        TNetWindowHooks Windows = QuietNetWindowHooks();
        Windows.OpenContainerWindow = RecordOpenContainer;
        Windows.CloseContainerWindow = RecordCloseContainer;
        Windows.OpenTradeWindow = RecordOpenTrade;
        Windows.UpdateTradeWindow = RecordUpdateTrade;
        Windows.CloseTradeWindow = RecordCloseTrade;
        Windows.UpdateCombatButtons = RecordCombatButtons;
        InstallNetWindowHooks(Windows);
        WindowCalls.clear();
        ClearCreatures();
        ClearMap();
        ClearInventory();
        PlayerID = HERO;
        // Messages left in the queue from earlier are drained before the connection and map are
        // set up.
        TakeMessages();
        Connect();
        StandardMap();
    }

    void TearDown() override
    {
        Posted.clear();
        Disconnect(true);
        SetConnectionState(OFFLINE);
        DropReceivedData();
        TakeMessages();
        ResetWorldClocks();
    }

    // The socket is created only once and reused on later calls. The key is set before the
    // buffered data is dropped, so the next packet starts clean.
    void Connect()
    {
        if (PlayerSocket == nullptr)
            PlayerSocket = new CPlayerSocket();
        SetConnectionState(GAME_RUNNING);
        const uint8_t Key[16] = {2, 7, 1, 8, 2, 8, 1, 8, 2, 8, 4, 5, 9, 0, 4, 5};
        SetSymmetricKey(Key);
        DropReceivedData();
    }

    // Dispatches one packet and keeps what it posted in Posted; true when the
    // connection is still up.
    bool Feed(const std::vector<uint8_t>& Messages)
    {
        // Posts from the previous feed are cleared here, so pointers from PostedOf are valid only
        // until the next feed.
        Posted.clear();
        if (ConnectionState == OFFLINE)
            Connect();
        NetTest::Dispatch(Messages);
        bool Up = ConnectionState == GAME_RUNNING;
        bool Box = false;
        // Every queued message is taken. Message boxes are only counted, and the rest are kept in
        // Posted.
        while (!MessageQueue.isEmpty())
        {
            TPostedMessage Message(MessageQueue.getMessage());
            if (Message->Type == MESSAGE_MESSAGEBOX)
                Box = true;
            else
                Posted.push_back(std::move(Message));
        }
        // A message box must appear exactly when the connection went down; this checks that a
        // refused message is reported.
        EXPECT_EQ(!Up, Box);
        return Up;
    }

    // Feeds the bytes with the marker behind them; true when the connection
    // stayed up and the marker was read.
    bool FeedWithMarker(const std::vector<uint8_t>& Messages)
    {
        // Health is set to 100 before the marker. The marker then sets it to 77, so a changed
        // value proves the marker was parsed.
        GetCreature(HERO)->Health = 100;
        TCreatureLook Look;
        Look.Health = 77;
        TBytes Marker;
        Marker.u8(107).u16(0xFFFF).u32(HERO).add(OutdatedCreature(HERO, Look));
        if (!Feed(Join({Messages, Marker.b})))
            return false;
        EXPECT_EQ(77, GetCreature(HERO)->Health) << "the marker was not read";
        return GetCreature(HERO)->Health == 77;
    }

    // The map has fields only on floor offset 0, each with grass. The hero stands at relative
    // field (8,6), which is PX, PY, and the rat at (10,6).
    void StandardMap()
    {
        ASSERT_TRUE(Feed(FullMap(PX, PY, PZ,
                                 [](int rx, int ry, int rz)
                                 {
                                     if (rz != 0)
                                         return TField{};
                                     TField Field = {Object(GRASS)};
                                     if (rx == 8 && ry == 6)
                                         Field.push_back(NewCreature(HERO, "hero"));
                                     if (rx == 10 && ry == 6)
                                         Field.push_back(NewCreature(RAT, "rat"));
                                     return Field;
                                 })));
    }

    // Returns the first posted message of the type, or nullptr if none was posted.
    const TQueuedMessage* PostedOf(int Type) const
    {
        for (const TPostedMessage& Message : Posted)
            if (Message->Type == Type)
                return Message.get();
        return nullptr;
    }

    std::vector<TPostedMessage> Posted;
};

// Returns nullptr when no view is open under that id.
TContainerView* View(int ID)
{
    return TSingleton<TContainerViewManager>::getInstance().getContainerView(ID);
}

// A missing view gives an empty list, so a check can compare it against expected types without a
// null test.
std::vector<int> PageTypes(int ID)
{
    std::vector<int> Types;
    if (TContainerView* v = View(ID))
        for (const TObject& o : v->Objects)
            Types.push_back(o.Type);
    return Types;
}

// Counts the effect slots in the given status, for checks that some effects were dropped.
int UsedEffects(int Status)
{
    int Count = 0;
    for (const TEffect& Effect : Effects)
        Count += Effect.Status == Status;
    return Count;
}

// One step of a table: the bytes, whether the connection stays up (then the
// marker behind them must be read), the window calls expected and a check of
// the model afterwards.
struct TStep
{
    const char* Name;
    std::vector<uint8_t> Bytes;
    bool Up;
    std::vector<std::string> Windows;
    // May be null when the step checks only the connection and the window calls.
    std::function<void()> Check;
};

// Steps share one world and run in order. Later steps rely on earlier ones; the "change" step, for
// example, edits the view the first step opened.
template <typename TFixture> void RunSteps(TFixture& Test, const std::vector<TStep>& Steps)
{
    for (const TStep& Step : Steps)
    {
        SCOPED_TRACE(Step.Name);
        WindowCalls.clear();
        // A step that keeps the connection must also have its marker read. A step that breaks it
        // is fed without a marker.
        if (Step.Up)
            EXPECT_TRUE(Test.FeedWithMarker(Step.Bytes));
        else
            EXPECT_FALSE(Test.Feed(Step.Bytes));
        EXPECT_EQ(Step.Windows, WindowCalls);
        if (Step.Check)
            Step.Check();
    }
}
} // namespace

// ---- Containers and body positions ------------------------------------------------

TEST_F(ItemHandlers, ContainersAndBodyPositions)
{
    const std::vector<TStep> Steps = {
        {"a lower-case name is capitalised",
         Container(0, "old backpack", {Object(GOLD, {30}), Object(SWORD), Object(BOTTLE, {2})}, 8, 3, 0),
         true,
         {"open 0"},
         []
         {
             ASSERT_NE(nullptr, View(0));
             // Each word of the lower-case name is capitalised.
             EXPECT_EQ("Old Backpack", View(0)->getName());
             EXPECT_EQ(BACKPACK, View(0)->getIcon().Type);
             EXPECT_EQ((std::vector<int>{GOLD, SWORD, BOTTLE}), PageTypes(0));
             EXPECT_EQ(30, View(0)->Objects[0].Data);
             // The total comes from the message, not from the three objects shown.
             EXPECT_EQ(3, View(0)->m_NumberOfTotalObjects);
             EXPECT_TRUE(View(0)->m_HasParent);
             EXPECT_TRUE(View(0)->m_IsDropEnabled);
         }},
        {"the second page of twenty",
         Container(1, "chest", std::vector<std::vector<uint8_t>>(8, Object(TABLE)), 8, 20, 8, 1),
         true,
         {"open 1"},
         []
         {
             // Eight shown of twenty, starting at index 8, with the paging flag set.
             EXPECT_EQ(8, View(1)->getNumberOfObjects());
             EXPECT_EQ(20, View(1)->m_NumberOfTotalObjects);
             EXPECT_EQ(8, View(1)->m_IndexOfFirstObject);
             EXPECT_TRUE(View(1)->m_IsPaginationEnabled);
         }},
        {"an open id is replaced and its window refreshed",
         Container(1, "bag", {Object(SHIELD)}, 4, 1, 0),
         true,
         {"open 1"},
         []
         {
             EXPECT_EQ("Bag", View(1)->getName());
             EXPECT_EQ((std::vector<int>{SHIELD}), PageTypes(1));
             EXPECT_EQ(1, View(1)->m_NumberOfTotalObjects);
         }},
        {"create at the front",
         ContainerUpdate(112, 0, 0, Object(HELMET)),
         true,
         {},
         []
         {
             // A create at index 0 pushes the others back and raises the total from 3 to 4.
             EXPECT_EQ((std::vector<int>{HELMET, GOLD, SWORD, BOTTLE}), PageTypes(0));
             EXPECT_EQ(4, View(0)->m_NumberOfTotalObjects);
         }},
        {"change",
         ContainerUpdate(113, 0, 1, Object(GOLD, {99})),
         true,
         {},
         [] { EXPECT_EQ(99, View(0)->Objects[1].Data); }},
        {"delete without a follower",
         ContainerUpdate(114, 0, 0, NoObject()),
         true,
         {},
         []
         {
             // A delete with an empty follower lowers the total from 4 back to 3.
             EXPECT_EQ((std::vector<int>{GOLD, SWORD, BOTTLE}), PageTypes(0));
             EXPECT_EQ(3, View(0)->m_NumberOfTotalObjects);
         }},
        {"delete with the object that moves up",
         ContainerUpdate(114, 0, 0, Object(TABLE)),
         true,
         {},
         [] {
             // GOLD at index 0 is removed, and the TABLE that moves up is added at the end of the
             // page.
             EXPECT_EQ((std::vector<int>{SWORD, BOTTLE, TABLE}), PageTypes(0));
         }},
        {"a container without a view reads its object",
         ContainerUpdate(112, 9, 0, Object(GOLD, {5})),
         true,
         {},
         [] { EXPECT_EQ(nullptr, View(9)); }},
        {"container id 16 is dropped",
         Container(16, "bag", {Object(TABLE)}, 8, 1, 0),
         true,
         {},
         [] { EXPECT_EQ(2u, TSingleton<TContainerViewManager>::getInstance().Views.size()); }},
        {"an update of container 200 is dropped",
         ContainerUpdate(114, 200, 0, Object(TABLE)),
         true,
         {},
         nullptr},
        {"close", Bytes({111, 0}), true, {"close 0"}, [] { EXPECT_EQ(nullptr, View(0)); }},
        {"close of a container never opened", Bytes({111, 12}), true, {"close 12"}, nullptr},
        {"close of container 255 is dropped", Bytes({111, 255}), true, {}, nullptr},
        {"more content than slots",
         Container(2, "bag", std::vector<std::vector<uint8_t>>(9, Object(TABLE)), 8, 9, 0),
         false,
         {},
         [] { EXPECT_EQ(nullptr, View(2)); }},
        {"more content than in total",
         Container(2, "bag", {Object(TABLE), Object(TABLE)}, 8, 1, 0),
         false,
         {},
         [] { EXPECT_EQ(nullptr, View(2)); }},
        {"an icon of an unknown type",
         Container(2, "bag", {}, 8, 0, 0, 0, Object(UNKNOWN_TYPE)),
         false,
         {},
         [] { EXPECT_EQ(nullptr, View(2)); }},
        {"an index outside the shown page", ContainerUpdate(113, 1, 5, Object(TABLE)), false, {}, nullptr},

        {"helmet on the head",
         Join({Bytes({120, 1}), Object(HELMET)}),
         true,
         {},
         [] { EXPECT_EQ(HELMET, GetBodyObject(1)->Type); }},
        {"a coloured backpack",
         Join({Bytes({120, 3}), Object(BACKPACK, {}, 35)}),
         true,
         {},
         []
         {
             // Object(BACKPACK, {}, 35) carries a colour, which shows up as Marked.
             EXPECT_EQ(BACKPACK, GetBodyObject(3)->Type);
             EXPECT_TRUE(GetBodyObject(3)->Marked);
         }},
        {"body position 0 is dropped", Join({Bytes({120, 0}), Object(SWORD)}), true, {}, nullptr},
        {"body position 12 is dropped",
         Join({Bytes({120, 12}), Object(SWORD)}),
         true,
         {},
         []
         {
             // No body position from 1 to BODY_POSITIONS got the sword from position 12.
             for (int Position = 1; Position <= BODY_POSITIONS; ++Position)
                 EXPECT_NE(SWORD, GetBodyObject(Position)->Type) << Position;
         }},
        {"deleting position 200 is dropped",
         Bytes({121, 200}),
         true,
         {},
         [] { EXPECT_EQ(HELMET, GetBodyObject(1)->Type); }},
        {"the helmet comes off", Bytes({121, 1}), true, {}, [] { EXPECT_EQ(0, GetBodyObject(1)->Type); }},
        {"an unknown type on the body",
         Join({Bytes({120, 2}), Object(UNKNOWN_TYPE)}),
         false,
         {},
         [] { EXPECT_EQ(0, GetBodyObject(2)->Type); }},
    };
    RunSteps(*this, Steps);
}

// ---- Trade ---------------------------------------------------------------------------

TEST_F(ItemHandlers, NPCTradePostsOwnedRecords)
{
    // Three wares, the second of an unknown type.
    TBytes Offer;
    Offer.u8(122).str("Baxter").u16(3);
    // The name is 40 characters long and is cut to 34.
    Offer.u16(SWORD).u8(0).str(std::string(40, 'w')).u32(3500).u32(450).u32(100);
    Offer.u16(UNKNOWN_TYPE).u8(0).str("nothing").u32(1).u32(2).u32(3);
    // The weight 0xFFFFFFFF is held at 2147483647.
    Offer.u16(BOTTLE).u8(7).str("bottle of mead").u32(0xFFFFFFFF).u32(8).u32(0);
    ASSERT_TRUE(FeedWithMarker(Offer.b));
    const TQueuedMessage* Open = PostedOf(MESSAGE_NPC_TRADE_OPEN);
    ASSERT_NE(nullptr, Open);
    // Data1 holds the count of wares and Data2 the array.
    ASSERT_EQ(2, Open->Data1); // the ware the window cannot draw is not offered
    const TNPCWare* Wares = reinterpret_cast<const TNPCWare*>(Open->Data2);
    EXPECT_EQ(SWORD, Wares[0].Type);
    EXPECT_EQ(std::string(34, 'w'), Wares[0].Name);
    EXPECT_EQ(3500, Wares[0].Weight);
    EXPECT_EQ(450, Wares[0].BuyPrice);
    EXPECT_EQ(100, Wares[0].SellPrice);
    EXPECT_EQ(0, Wares[0].Amount);
    // Wares start with amount 0 and WindowData -1.
    EXPECT_EQ(-1, Wares[0].WindowData);
    EXPECT_EQ(BOTTLE, Wares[1].Type);
    EXPECT_EQ(7, Wares[1].Data);
    EXPECT_STREQ("bottle of mead", Wares[1].Name);
    EXPECT_EQ(2147483647, Wares[1].Weight);

    // An empty ware list still opens the window, with count 0.
    ASSERT_TRUE(FeedWithMarker(TBytes().u8(122).str("Baxter").u16(0).b));
    ASSERT_NE(nullptr, PostedOf(MESSAGE_NPC_TRADE_OPEN));
    EXPECT_EQ(0, PostedOf(MESSAGE_NPC_TRADE_OPEN)->Data1);

    TBytes Goods;
    // Money comes as a low word 1234567 then a high word 1, giving 1234567 + 4294967296 =
    // 4296201863. Two goods follow: a sword of amount 1 and gold of amount 100.
    Goods.u8(123).u32(1234567).u32(1).u8(2).u16(SWORD).u8(1).u16(GOLD).u8(100);
    ASSERT_TRUE(FeedWithMarker(Goods.b));
    const TQueuedMessage* Message = PostedOf(MESSAGE_NPC_TRADE_GOODS);
    ASSERT_NE(nullptr, Message);
    const auto* Header = reinterpret_cast<const TPlayerGoodsHeader*>(Message->Data1);
    const auto* Good = reinterpret_cast<const TPlayerGood*>(Message->Data2);
    EXPECT_EQ(2, Header->Count);
    // Header and goods arrive in Data1 and Data2 of one message.
    EXPECT_EQ(1234567 + (int64_t(1) << 32), Header->Money);
    EXPECT_EQ(SWORD, Good[0].Type);
    EXPECT_EQ(1, Good[0].Amount);
    EXPECT_EQ(GOLD, Good[1].Type);
    EXPECT_EQ(100, Good[1].Amount);
    EXPECT_EQ(0, Good[1].Data);

    // The close message is a single byte.
    ASSERT_TRUE(FeedWithMarker(Bytes({124})));
    EXPECT_NE(nullptr, PostedOf(MESSAGE_NPC_TRADE_CLOSE));

    // A ware list that breaks off posts nothing and leaks nothing.
    TBytes Short;
    // The message breaks off inside the first ware after its weight, so the handler must free the
    // partly built list.
    Short.u8(122).str("Baxter").u16(3).u16(SWORD).u8(0).str("sword").u32(1);
    EXPECT_FALSE(Feed(Short.b));
    EXPECT_EQ(nullptr, PostedOf(MESSAGE_NPC_TRADE_OPEN));
}

TEST_F(ItemHandlers, PlayerTrade)
{
    // The steps share one trade in order; closing without a trade still calls the close hook.
    const std::vector<TStep> Steps = {
        {"closing without a trade is harmless", Bytes({127}), true, {"close trade"}, nullptr},
        {"own offer",
         Offer(125, "Hero", {Object(SWORD), Object(GOLD, {12})}),
         true,
         {"open trade"},
         []
         {
             EXPECT_STREQ("Hero", OwnOffer.Name);
             ASSERT_EQ(2, OwnOffer.Count);
             EXPECT_EQ(SWORD, OwnOffer.Objects[0].Type);
             EXPECT_EQ(12, OwnOffer.Objects[1].Data);
         }},
        {"counter offer",
         Offer(126, "Sabrina", {Object(SHIELD)}),
         true,
         {"update trade"},
         []
         {
             EXPECT_STREQ("Sabrina", CounterOffer.Name);
             EXPECT_EQ(1, CounterOffer.Count);
         }},
        {"a second counter offer appends",
         Offer(126, "Sabrina", {Object(HELMET), Object(TABLE)}),
         true,
         {"update trade"},
         []
         {
             // A second counter offer adds to the first, so 1 + 2 = 3 objects.
             ASSERT_EQ(3, CounterOffer.Count);
             EXPECT_EQ(HELMET, CounterOffer.Objects[1].Type);
         }},
        {"counter-offer objects beyond 100 are dropped",
         Offer(126, "Sabrina", std::vector<std::vector<uint8_t>>(100, Object(TABLE))),
         true,
         {"update trade"},
         [] { EXPECT_EQ(100, CounterOffer.Count); }},
        {"a second own offer",
         Offer(125, "Hero", {Object(SHIELD)}),
         false,
         {},
         [] { EXPECT_EQ(2, OwnOffer.Count); }},
        {"close",
         Bytes({127}),
         true,
         {"close trade"},
         []
         {
             // The close empties both offers.
             EXPECT_EQ(0, OwnOffer.Count);
             EXPECT_EQ(0, CounterOffer.Count);
             // The counter offer's name outlives the close.
             EXPECT_STREQ("Sabrina", CounterOffer.Name);
         }},
        {"an own offer after the close",
         Offer(125, "Hero", {Object(SHIELD)}),
         true,
         {"open trade"},
         [] { EXPECT_EQ(1, OwnOffer.Count); }},
        {"a counter offer of an unknown type",
         Offer(126, "Sabrina", {Object(UNKNOWN_TYPE)}),
         false,
         {},
         nullptr},
    };
    // The "second own offer" step breaks the connection. The next Feed reconnects, and the trade
    // state read before stays.
    RunSteps(*this, Steps);
}

// ---- Light, effects and creature attributes -------------------------------------------

TEST_F(ItemHandlers, WorldMessages)
{
    // Sends Count effects; x wraps across the map width from PX - 8, and the types cycle through 1
    // to 60.
    auto ManyEffects = [](int Count)
    {
        TBytes t;
        for (int i = 0; i < Count; ++i)
            t.u8(131).pos(PX - 8 + i % MAPSIZE_X, PY, PZ).u8(1 + i % 60);
        return t.b;
    };
    auto Position = [](int x, int y, int z) { return TBytes().pos(x, y, z).b; };
    const std::vector<TStep> Steps = {
        {"ambient light",
         Bytes({130, 200, 215}),
         true,
         {},
         []
         {
             // Colour 215 is expected to give white.
             EXPECT_EQ(200, AmbienteTargetBrightness);
             EXPECT_EQ(TRGBColor(255, 255, 255), AmbienteTargetColor);
         }},
        {"ambient colour 230 keeps the old light",
         Bytes({130, 20, 230}),
         true,
         {},
         [] { EXPECT_EQ(200, AmbienteTargetBrightness); }},
        {"graphical effect",
         Join({Bytes({131}), Position(PX + 1, PY, PZ), Bytes({5})}),
         true,
         {},
         []
         {
             // PX + 1 is relative field (9,6,0), because the hero at PX sits at relative x 8.
             int Number = GetFirstEffect(9, 6, 0);
             ASSERT_NE(-1, Number);
             EXPECT_EQ(5, GetGraphicalEffectType(Number));
         }},
        {"effects outside the kept map are dropped",
         Join({Bytes({131}), Position(PX + 10, PY, PZ), Bytes({5}), Bytes({131}), Position(PX, PY, 16),
               Bytes({5}), Bytes({131}), Position(PX, PY - 7, PZ), Bytes({5})}),
         true,
         {},
         [] { EXPECT_EQ(1, UsedEffects(EFFECT_GRAPHICAL)); }},
        {"an effect type outside the table",
         Join({Bytes({131}), Position(PX, PY, PZ), Bytes({250})}),
         true,
         {},
         [] { EXPECT_EQ(1, UsedEffects(EFFECT_GRAPHICAL)); }},
        {"missile",
         Join({Bytes({133}), Position(PX, PY, PZ), Position(PX + 3, PY + 2, PZ), Bytes({4})}),
         true,
         {},
         [] { EXPECT_EQ(1, UsedEffects(EFFECT_MISSILE)); }},
        {"a missile to another floor, of type 0 or from far away",
         Join({Bytes({133}), Position(PX, PY, PZ), Position(PX + 1, PY, PZ - 1), Bytes({4}), Bytes({133}),
               Position(PX, PY, PZ), Position(PX + 1, PY, PZ), Bytes({0}), Bytes({133}),
               Position(PX - 500, PY, PZ), Position(PX + 1, PY, PZ), Bytes({3})}),
         true,
         {},
         [] { EXPECT_EQ(1, UsedEffects(EFFECT_MISSILE)); }},
        {"trappers",
         TBytes().u8(135).u8(2).u32(RAT).u32(STRANGER).b,
         true,
         {},
         []
         {
             // Two trappers, and the stranger counts though it is not on the map.
             EXPECT_EQ(2, TrapperCount);
             EXPECT_TRUE(IsTrapper(RAT));
             EXPECT_TRUE(IsTrapper(STRANGER));
         }},
        {"nine trappers keep the old list",
         Join({Bytes({135, 9}), std::vector<uint8_t>(36, 7)}),
         true,
         {},
         [] { EXPECT_EQ(2, TrapperCount); }},
        {"no trappers", Bytes({135, 0}), true, {}, [] { EXPECT_EQ(0, TrapperCount); }},
        {"tactics",
         Bytes({167, 1, 1, 2, 3}),
         true,
         {"combat buttons"},
         []
         {
             // The bytes 1, 1, 2, 3 give attack 1, chase 1, secure on and PvP 3.
             EXPECT_EQ(1, AttackMode);
             EXPECT_EQ(1, ChaseMode);
             EXPECT_TRUE(SecureMode);
             EXPECT_EQ(3, PvPMode);
         }},
        {"tactics out of range keep their modes",
         Bytes({167, 9, 7, 0, 200}),
         true,
         {"combat buttons"},
         []
         {
             // Attack 9, chase 7 and PvP 200 are out of range and keep their modes. Secure 0 is
             // taken and switches the mode off. The buttons are updated either way.
             EXPECT_EQ(1, AttackMode);
             EXPECT_EQ(1, ChaseMode);
             EXPECT_FALSE(SecureMode);
             EXPECT_EQ(3, PvPMode);
         }},
        {"effects beyond the free slots are dropped",
         ManyEffects(EFFECTS + 10),
         true,
         {},
         [] { EXPECT_EQ(EFFECTS, UsedEffects(EFFECT_GRAPHICAL) + UsedEffects(EFFECT_MISSILE)); }},
    };
    RunSteps(*this, Steps);
}

TEST_F(ItemHandlers, CreatureAttributes)
{
    // The rat is looked up anew on each call, so checks see the creature as it is now.
    auto Rat = [] { return GetCreature(RAT); };
    const std::vector<TStep> Steps = {
        {"health", Attribute(140, RAT, Bytes({40})), true, {}, [&] { EXPECT_EQ(40, Rat()->Health); }},
        {"health 250 is 100",
         Attribute(140, RAT, Bytes({250})),
         true,
         {},
         [&] { EXPECT_EQ(100, Rat()->Health); }},
        {"an unknown creature or id 0 changes nothing",
         Join({Attribute(140, STRANGER, Bytes({3})), Attribute(140, 0, Bytes({3})),
               Attribute(142, STRANGER, Words({0, TABLE, 0})), Attribute(147, 0, Bytes({0, 5}))}),
         true,
         {},
         [&] { EXPECT_EQ(100, Rat()->Health); }},
        {"light",
         Attribute(141, RAT, Bytes({6, 206})),
         true,
         {},
         [&]
         {
             // The light level and colour 206 are stored as sent.
             EXPECT_EQ(6, Rat()->LightLevel);
             EXPECT_EQ(206, Rat()->LightColor);
         }},
        {"a light colour outside the cube gives no light",
         Attribute(141, RAT, Bytes({9, 220})),
         true,
         {},
         [&]
         {
             // A colour outside the cube clears both values.
             EXPECT_EQ(0, Rat()->LightLevel);
             EXPECT_EQ(0, Rat()->LightColor);
         }},
        {"outfit with add-ons and a mount",
         Join({Attribute(142, RAT, Words({7})), Bytes({1, 2, 3, 4, 3}), Words({6})}),
         true,
         {},
         [&]
         {
             // Outfit 7 with colours 1 to 4 and add-on 3, then mount 6.
             EXPECT_EQ(7, Rat()->OutfitType);
             EXPECT_EQ(4, Rat()->OutfitData[3]);
             EXPECT_EQ(3, Rat()->OutfitData[4]);
             EXPECT_EQ(6, Rat()->MountOutfitType);
         }},
        {"an unknown outfit and mount keep the old look",
         Join({Attribute(142, RAT, Words({UNKNOWN_TYPE})), Bytes({9, 9, 9, 9, 9}), Words({UNKNOWN_TYPE})}),
         true,
         {},
         [&]
         {
             // An unknown outfit and mount leave the whole earlier look in place, colours
             // included.
             EXPECT_EQ(7, Rat()->OutfitType);
             EXPECT_EQ(1, Rat()->OutfitData[0]);
             EXPECT_EQ(6, Rat()->MountOutfitType);
         }},
        {"an unknown object look keeps the old look",
         Attribute(142, RAT, Words({0, UNKNOWN_TYPE, 0})),
         true,
         {},
         [&]
         {
             // With an unknown object look, the outfit type stays 7 and the mount reads 0.
             EXPECT_EQ(7, Rat()->OutfitType);
             EXPECT_EQ(0, Rat()->MountOutfitType);
         }},
        {"outfit 0 reads an object type and a mount",
         Attribute(142, RAT, Words({0, TABLE, 0})),
         true,
         {},
         [&]
         {
             // Outfit 0 puts the object type in the first data slot.
             EXPECT_EQ(0, Rat()->OutfitType);
             EXPECT_EQ(TABLE, Rat()->OutfitData[0]);
             EXPECT_EQ(0, Rat()->OutfitData[1]);
         }},
        {"speed", Attribute(143, RAT, Words({440})), true, {}, [&] { EXPECT_EQ(440, Rat()->Speed); }},
        {"skull", Attribute(144, RAT, Bytes({4})), true, {}, [&] { EXPECT_EQ(4, Rat()->PKFlag); }},
        {"skull 99 draws none",
         Attribute(144, RAT, Bytes({99})),
         true,
         {},
         [&] { EXPECT_EQ(0, Rat()->PKFlag); }},
        {"party", Attribute(145, RAT, Bytes({11})), true, {}, [&] { EXPECT_EQ(11, Rat()->PARTYFlag); }},
        {"party 12 draws none",
         Attribute(145, RAT, Bytes({12})),
         true,
         {},
         [&] { EXPECT_EQ(0, Rat()->PARTYFlag); }},
        {"passable", Attribute(146, RAT, Bytes({0})), true, {}, [&] { EXPECT_FALSE(Rat()->Unpassable); }},
        {"unpassable", Attribute(146, RAT, Bytes({2})), true, {}, [&] { EXPECT_TRUE(Rat()->Unpassable); }},
        {"timed mark",
         Attribute(134, RAT, Bytes({180})),
         true,
         {},
         [&]
         {
             // Colour 180 ends at NOW + 1000.
             EXPECT_EQ(180, Rat()->MarkColor);
             EXPECT_EQ(NOW + 1000, Rat()->MarkEndTime);
         }},
        {"a timed mark in colour 240 is ignored",
         Attribute(134, RAT, Bytes({240})),
         true,
         {},
         [&] { EXPECT_EQ(180, Rat()->MarkColor); }},
        {"kind 1 with colour 255 starts a timed mark",
         Attribute(147, RAT, Bytes({1, 255})),
         true,
         {},
         [&]
         {
             EXPECT_EQ(255, Rat()->MarkColor);
             EXPECT_FALSE(Rat()->PermanentMark);
         }},
        {"a permanent mark",
         Attribute(147, RAT, Bytes({0, 12})),
         true,
         {},
         [&]
         {
             EXPECT_TRUE(Rat()->PermanentMark);
             // Colour 12 is expected to give the RGB value (0, 102, 0).
             EXPECT_EQ(TRGBColor(0, 102, 0), Rat()->PermanentMarkColor);
         }},
        {"colour 255 switches it off",
         Attribute(147, RAT, Bytes({0, 255})),
         true,
         {},
         [&] { EXPECT_FALSE(Rat()->PermanentMark); }},
        {"colour 216 shows none",
         Join({Attribute(147, RAT, Bytes({2, 12})), Attribute(147, RAT, Bytes({2, 216}))}),
         true,
         {},
         [&] { EXPECT_FALSE(Rat()->PermanentMark); }},
        {"pvp helpers", Attribute(148, RAT, Words({7})), true, {}, [&] { EXPECT_EQ(7, Rat()->PvPHelpers); }},
        {"creature type",
         Attribute(149, RAT, Bytes({3})),
         true,
         {},
         [&] { EXPECT_EQ(3, Rat()->CreatureType); }},
        {"a message cut short", Attribute(143, RAT, Bytes({1})), false, {}, nullptr},
    };
    // The last step's two-byte field gets only one byte, so the message is refused.
    RunSteps(*this, Steps);
}

// ---- Texts to edit and the player's values -------------------------------------------

namespace
{
// A game screen whose premium windows are not shown.
struct TPremiumScreen
{
    // Hooks for a screen whose premium windows are never shown; Shown counts each request to show
    // them.
    static bool Exists() { return true; }
    static bool NotShown() { return false; }
    static void Show() { ++Shown; }
    static inline int Shown = 0;
};
} // namespace

TEST_F(ItemHandlers, EditRecordsAreOwnedByTheirMessages)
{
    // The text record owns its strings, which the checks read through get().
    TBytes Letter;
    Letter.u8(150).u32(77).add(Object(LETTER)).u16(512).str("Dear friend").str("Hero").str("12.12.2026");
    ASSERT_TRUE(FeedWithMarker(Letter.b));
    const TQueuedMessage* Text = PostedOf(MESSAGE_EDIT_TEXT);
    ASSERT_NE(nullptr, Text);
    // The record comes from Data1 of the posted message.
    const auto* Record = reinterpret_cast<const TEditTextRecord*>(Text->Data1);
    EXPECT_EQ(77u, Record->EditID);
    EXPECT_EQ(LETTER, Record->ObjectType);
    EXPECT_EQ(512, Record->MaxLength);
    EXPECT_STREQ("Dear friend", Record->Text.get());
    EXPECT_STREQ("Hero", Record->Author.get());
    EXPECT_STREQ("12.12.2026", Record->Date.get());

    TBytes Book;
    // Empty strings give empty texts, not null pointers.
    Book.u8(150).u32(78).add(Object(126)).u16(1024).str("").str("").str("");
    ASSERT_TRUE(FeedWithMarker(Book.b));
    ASSERT_NE(nullptr, PostedOf(MESSAGE_EDIT_TEXT));
    EXPECT_STREQ("",
                 reinterpret_cast<const TEditTextRecord*>(PostedOf(MESSAGE_EDIT_TEXT)->Data1)->Text.get());

    TBytes List;
    // The newline in the list text is kept as sent.
    List.u8(151).u8(1).u32(0x1234).str("Sabrina\nBaxter");
    ASSERT_TRUE(FeedWithMarker(List.b));
    const TQueuedMessage* Edit = PostedOf(MESSAGE_EDIT_LIST);
    ASSERT_NE(nullptr, Edit);
    const auto* ListRecord = reinterpret_cast<const TEditListRecord*>(Edit->Data1);
    EXPECT_EQ(1, ListRecord->ListType);
    EXPECT_EQ(0x1234u, ListRecord->ID);
    EXPECT_STREQ("Sabrina\nBaxter", ListRecord->Text.get());

    // Broken off after the text, or on an unknown object: nothing is posted and
    // the strings already read are freed.
    TBytes Short;
    // Cut after the author, before the date.
    Short.u8(150).u32(1).add(Object(LETTER)).u16(10).str("text").str("author");
    EXPECT_FALSE(Feed(Short.b));
    EXPECT_TRUE(Posted.empty());
    TBytes Unknown;
    // All three strings arrive whole, but the object type is unknown.
    Unknown.u8(150).u32(1).add(Object(UNKNOWN_TYPE)).u16(10).str("a").str("b").str("c");
    EXPECT_FALSE(Feed(Unknown.b));
    EXPECT_TRUE(Posted.empty());

    // A record the screen never took is freed with its message.
    MessageQueue.postMessage(MESSAGE_EDIT_TEXT, reinterpret_cast<intptr_t>(new TEditTextRecord), 0);
    MessageQueue.postMessage(MESSAGE_EDIT_LIST, reinterpret_cast<intptr_t>(new TEditListRecord), 0);
    MessageQueue.clearMessages();
}

TEST_F(ItemHandlers, PlayerValues)
{
    TPremiumWindowHooks Screen = QuietPremiumWindowHooks();
    Screen.GameScreenExists = TPremiumScreen::Exists;
    Screen.ArePremiumWindowsShown = TPremiumScreen::NotShown;
    Screen.ShowPremiumWindows = TPremiumScreen::Show;
    InstallPremiumWindowHooks(Screen);
    TPremiumScreen::Shown = 0;
    // The sequence number the cancel-attack steps compare against.
    AttackSequenceNumber = 5;
    TPremiumManager& Premium = TSingleton<TPremiumManager>::getInstance();

    const std::vector<TStep> Steps = {
        {"premium triggers",
         Bytes({158, 3, 0, 4, 14, 0}),
         true,
         {},
         [&]
         {
             // The bytes 0, 4 and 14 give three triggers, the second pointing at text 4.
             ASSERT_EQ(3u, Premium.Triggers.size());
             EXPECT_EQ(&PremiumTriggerTexts[4], Premium.Triggers[1]);
         }},
        {"no triggers read the restart flag only",
         Bytes({158, 0, 1}),
         true,
         {},
         [&] { EXPECT_TRUE(Premium.Triggers.empty()); }},
        {"triggers without a text are not advertised",
         Bytes({158, 3, 3, 15, 255, 0}),
         true,
         {},
         [&]
         {
             // Of triggers 3, 15 and 255, only 3 has a text.
             ASSERT_EQ(1u, Premium.Triggers.size());
             EXPECT_EQ(&PremiumTriggerTexts[3], Premium.Triggers[0]);
         }},
        {"a free account shows the premium windows",
         Join({Bytes({159, 0, 0, 0, 0, 0, 4}), Words({3}), Bytes({9, 9, 9})}),
         true,
         {},
         []
         {
             // Premium flag 0 and a free account show the premium windows once.
             EXPECT_FALSE(PlayerIsPremium);
             EXPECT_EQ(0, PremiumUntil);
             EXPECT_EQ(4, PlayerVocation);
             EXPECT_EQ(1, TPremiumScreen::Shown);
         }},
        {"vocation 5 is none; a long premium shows nothing",
         Join({Bytes({159, 1}), TBytes().u32(0xF0000000).b, Bytes({5}), Words({0})}),
         true,
         {},
         []
         {
             // Premium until 0xF0000000 and vocation 5, which becomes 0. The count stays at 1
             // because nothing more is shown.
             EXPECT_TRUE(PlayerIsPremium);
             EXPECT_EQ(int64_t(0xF0000000), PremiumUntil);
             EXPECT_EQ(0, PlayerVocation);
             EXPECT_EQ(1, TPremiumScreen::Shown);
         }},
        {"current values",
         PlayerDataCurrent(),
         true,
         {},
         []
         {
             EXPECT_EQ(150, PlayerHitPoints);
             EXPECT_EQ(185, PlayerMaxHitPoints);
             EXPECT_EQ(40000, PlayerCapacity);
             EXPECT_EQ(4200, PlayerExperience);
             EXPECT_EQ(8, PlayerLevel);
             EXPECT_EQ(40, PlayerLevelPercent);
             EXPECT_EQ(35, PlayerMana);
             EXPECT_EQ(90, PlayerMaxMana);
             EXPECT_EQ(2, PlayerMagicLevel);
             EXPECT_EQ(60, PlayerMagicLevelPercent);
             EXPECT_EQ(100, PlayerSoulPoints);
             EXPECT_EQ(2520, PlayerStamina);
             EXPECT_EQ(720, PlayerOfflineTraining);
         }},
        {"percents, capacity and experience beyond their range are clamped",
         PlayerDataCurrent(250, 101, 0xFFFFFFFF, 0xFFFFFFFFFFFFFFFFull),
         true,
         {},
         []
         {
             // Percents of 250 and 101 are both held at 100.
             EXPECT_EQ(100, PlayerLevelPercent);
             EXPECT_EQ(100, PlayerMagicLevelPercent);
             EXPECT_EQ(2147483647, PlayerCapacity);
             // Experience is held at 2^53 - 1.
             EXPECT_EQ((int64_t(1) << 53) - 1, PlayerExperience);
         }},
        {"skills",
         Join({Bytes({161}), TBytes()
                                 .u16(10)
                                 .u16(10)
                                 .u8(0)
                                 .u16(11)
                                 .u16(9)
                                 .u8(10)
                                 .u16(12)
                                 .u16(12)
                                 .u8(20)
                                 .u16(13)
                                 .u16(13)
                                 .u8(30)
                                 .u16(14)
                                 .u16(14)
                                 .u8(40)
                                 .u16(15)
                                 .u16(15)
                                 .u8(50)
                                 .u16(16)
                                 .u16(16)
                                 .u8(60)
                                 .b}),
         true,
         {},
         []
         {
             // Each skill is a level, a base and a percent. Skill 1 was sent as 11, 9 and 10.
             EXPECT_EQ(11, PlayerSkills[1]);
             EXPECT_EQ(10, PlayerSkillPercent[1]);
             EXPECT_EQ(16, PlayerSkills[6]);
             EXPECT_EQ(60, PlayerSkillPercent[6]);
         }},
        {"a skill percent of 200 is 100",
         Join({Bytes({161}), TBytes().u16(20).u16(20).u8(200).b, std::vector<uint8_t>(6 * 5, 0)}),
         true,
         {},
         [] { EXPECT_EQ(100, PlayerSkillPercent[0]); }},
        {"state icons",
         Join({Bytes({162}), Words({0x0105})}),
         true,
         {},
         [] { EXPECT_EQ(0x0105, PlayerStateFlags); }},
        {"an older sequence number keeps the target",
         TBytes().u8(163).u32(4).b,
         true,
         {},
         []
         {
             // Sequence number 4 is older than 5, so the target stays.
             EXPECT_EQ(RAT, AttackedCreatureID);
             EXPECT_EQ(RAT, FollowedCreatureID);
         }},
        {"the current sequence number clears it",
         TBytes().u8(163).u32(5).b,
         true,
         {},
         []
         {
             // The current number 5 clears both the attacked and the followed creature.
             EXPECT_EQ(0u, AttackedCreatureID);
             EXPECT_EQ(0u, FollowedCreatureID);
         }},
        {"spell delay",
         TBytes().u8(164).u8(23).u32(2000).b,
         true,
         {},
         []
         {
             ASSERT_EQ(1u, SpellDelays.size());
             // Spell 23 ends at NOW + 2000.
             EXPECT_EQ(NOW + 2000, SpellDelays.back().m_End);
         }},
        {"spells 0 and 200 and a delay of 0 are ignored",
         Join({TBytes().u8(164).u8(0).u32(100).b, TBytes().u8(164).u8(200).u32(100).b,
               TBytes().u8(164).u8(24).u32(0).b}),
         true,
         {},
         [] { EXPECT_EQ(1u, SpellDelays.size()); }},
        {"an endless spell delay lasts an hour",
         TBytes().u8(164).u8(24).u32(0xFFFFFFFF).b,
         true,
         {},
         [] { EXPECT_EQ(NOW + MAX_SERVER_DELAY, SpellDelays.back().m_End); }},
        {"group delay",
         Join({TBytes().u8(165).u8(2).u32(1000).b, TBytes().u8(165).u8(9).u32(1000).b}),
         true,
         {},
         []
         {
             // Only group 2 is set; group 9 is left at 0.
             for (const TSpellGroupDelay& Group : SpellGroupDelays)
                 EXPECT_EQ(Group.m_SpellGroup == 2 ? NOW + 1000 : 0, Group.m_End) << Group.m_SpellGroup;
         }},
        {"multi-use delay",
         TBytes().u8(166).u32(1000).b,
         true,
         {},
         [] { EXPECT_NEAR(GetMillisecondsSinceStart() + 1000, MultiUseDelayEnd, 1000); }},
        {"an endless multi-use delay lasts an hour",
         TBytes().u8(166).u32(0xFFFFFFFF).b,
         true,
         {},
         [] { EXPECT_LE(MultiUseDelayEnd, GetMillisecondsSinceStart() + MAX_SERVER_DELAY); }},
        {"current values cut short",
         PlayerDataCurrent(40, 60, 1),
         false,
         {},
         [] { EXPECT_EQ(2147483647, PlayerCapacity); }},
    };
    // The last case loses its final byte.
    std::vector<TStep> Cases = Steps;
    // The copy loses its final byte, and the const table stays whole.
    Cases.back().Bytes.pop_back();
    // A target is set before the sequence-number steps so they have something to keep or clear.
    AttackedCreatureID = FollowedCreatureID = RAT;
    RunSteps(*this, Cases);
}

// ---- The test server's catalogue -------------------------------------------------------

TEST_F(ItemHandlers, TestServerCatalogue)
{
    // More than ninety entries must be present.
    std::vector<TCatalogueEntry> Entries = TestServerCatalogue("server_messages_items.py");
    ASSERT_GT(Entries.size(), 90u);
    // The valid messages run in order against one world; every other one
    // against a fresh one.
    for (const TCatalogueEntry& Entry : Entries)
    {
        SCOPED_TRACE(Entry.Name);
        // Entries that are not valid get a fresh inventory and map, so one broken entry cannot
        // spoil the next.
        if (Entry.Kind != "valid")
        {
            ClearInventory();
            StandardMap();
        }
        if (Entry.Kind == "hostile")
            EXPECT_FALSE(Feed(Entry.Bytes));
        else
            EXPECT_TRUE(FeedWithMarker(Entry.Bytes));
    }
}

// ---- Values the client does not keep -------------------------------------------------

TEST_F(ItemHandlers, DroppedValuesAreLoggedWithTheirCheck)
{
    auto Field = [](int Things)
    {
        TBytes t;
        // A field message at PX, PY - 1 (relative field (8,5,0)) holding Things grass objects.
        t.u8(105).pos(PX, PY - 1, PZ).u16(0);
        for (int i = 0; i < Things; ++i)
            t.add(Object(GRASS));
        t.u16(0xFF00);
        return t.b;
    };
    // A speech flag of 6, above the accepted 5.
    TCreatureLook Chatty;
    Chatty.Speech = 6;
    struct TCase
    {
        const char* Name;
        std::vector<uint8_t> Bytes;
        std::string Diagnostic;
    };
    const TCase Cases[] = {
        {"nine trappers", Join({Bytes({135, 9}), std::vector<uint8_t>(36, 7)}),
         "illegal number of trappers (NumberOfTrappers: 9)"},
        {"a talk mode without a layout", TBytes().u8(170).u32(1).str("Ann").u16(1).u8(6).str("hi").b,
         "unknown talk mode [bug0000649] (TalkMode: "},
        {"an eleventh object on a field", Field(11),
         "creature expected but got " + std::to_string(GRASS) + " at (8,5,0)"},
        {"a speech flag above 5",
         TBytes().u8(107).u16(0xFFFF).u32(HERO).add(OutdatedCreature(HERO, Chatty)).b,
         "Invalid speech flag (SpeechFlag: 6)"},
        {"an outfit without four directions",
         TBytes().u8(142).u32(HERO).u16(500).u8(1).u8(2).u8(3).u8(4).u8(0).u16(0).b,
         "outfit has not all four directions (Creature->OutfitType: 500"},
        {"a channel event above 4", TBytes().u8(243).u16(10).str("Ann").u8(5).b,
         "unknown channel event type (Type: 5)"},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Standard error is captured to find the diagnostic the handler writes.
        testing::internal::CaptureStderr();
        bool Up = FeedWithMarker(Case.Bytes);
        std::string Log = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(Up);
        // The value is dropped with its check logged, and the connection must stay up.
        EXPECT_NE(std::string::npos, Log.find("server value not kept: " + Case.Diagnostic)) << Log;
    }
}
