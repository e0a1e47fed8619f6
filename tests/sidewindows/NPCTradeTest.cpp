// The NPC trade window: the trade limit, the sorted and filtered wares list
// with its kept selection, the deal panel and the close rules.
#include "../gui/GuiTestSupport.h"

#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "foundation/TextUtils.h"
#include "gui/Buttons.h"
#include "gui/ListBox.h"
#include "gui/ScrollBars.h"
#include "gui/TextRectangles.h"
#include "net/ItemHandlers.h"
#include "sidewindows/ContentWindowFactory.h"
#include "sidewindows/NPCTrade.h"
#include "state/Inventory.h"
#include "world/Objects.h"
#include "world/Player.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The ware type numbers. SetUp builds the object type table with 100 and LAST_WARE_TYPE as its
// bounds and marks only ARROWS cumulative.
enum : int
{
    TRADED_SWORD = 100,
    ARROWS, // CUMULATIVE
    SHIELD,
    LAST_WARE_TYPE = SHIELD,
};

// Gathers one line for each call to the replaced NPCTradeSends callbacks, so that tests can
// compare what was sent.
std::vector<std::string> NPCTradeSent;

struct TWareRow
{
    int Type;
    int Data;
    const char* Name;
    int Weight;
    int BuyPrice;
    int SellPrice;
};

// A ware array as the network layer makes it: a block of new char[].
TNPCWare* MakeWares(const std::vector<TWareRow>& Rows)
{
    // The max with 1 keeps the block non-empty even for an empty list. The () zero-fills it, so
    // every field not set below, including the name's tail, is zero.
    auto* Wares = reinterpret_cast<TNPCWare*>(new char[sizeof(TNPCWare) * std::max<size_t>(Rows.size(), 1)]());
    for (size_t i = 0; i < Rows.size(); ++i)
    {
        Wares[i].Type = Rows[i].Type;
        Wares[i].Data = Rows[i].Data;
        CopyText(Wares[i].Name, Rows[i].Name, sizeof(Wares[i].Name));
        Wares[i].Weight = Rows[i].Weight;
        Wares[i].BuyPrice = Rows[i].BuyPrice;
        Wares[i].SellPrice = Rows[i].SellPrice;
        Wares[i].WindowData = -1;
    }
    return Wares;
}

// Goods use the same zeroed new char[] block layout as the wares.
TPlayerGood* MakeGoods(const std::vector<TPlayerGood>& Rows)
{
    auto* Goods = reinterpret_cast<TPlayerGood*>(new char[sizeof(TPlayerGood) * std::max<size_t>(Rows.size(), 1)]());
    for (size_t i = 0; i < Rows.size(); ++i)
        Goods[i] = Rows[i];
    return Goods;
}

class NPCTrade : public GuiTest::CGuiDrawingTest
{
protected:
    void SetUp() override
    {
        CGuiDrawingTest::SetUp();
        // The real callbacks are saved here and restored in TearDown. The replacements write lines
        // such as BuyWare(102, 0, 4, true, false), which gives "buy 102 0 x4 backpacks".
        SavedSends = NPCTradeSends;
        NPCTradeSends.LookAtWare = [](int T, int D)
        { NPCTradeSent.push_back("look " + std::to_string(T) + " " + std::to_string(D)); };
        NPCTradeSends.BuyWare = [](int T, int D, int A, bool B, bool I)
        {
            NPCTradeSent.push_back("buy " + std::to_string(T) + " " + std::to_string(D) + " x" + std::to_string(A) +
                           (B ? " backpacks" : "") + (I ? " ignore" : ""));
        };
        NPCTradeSends.SellWare = [](int T, int D, int A, bool E)
        {
            NPCTradeSent.push_back("sell " + std::to_string(T) + " " + std::to_string(D) + " x" + std::to_string(A) +
                           (E ? " equipped" : ""));
        };
        NPCTradeSends.CloseNPCTrade = [] { NPCTradeSent.push_back("close"); };
        NPCTradeSent.clear();
        ObjectProperties = new TCheckedVector<TObjectType>(100, LAST_WARE_TYPE);
        ObjectProperties->at(ARROWS).Flags.set(CUMULATIVE);
        // The options start at known values: nothing is ignored, buying sorts by order 0 and
        // selling by order 2.
        IgnoreCapacity = BuyWithBackpacks = SellEquipped = false;
        SortOrderBuy = 0;
        SortOrderSell = 2;
        PlayerCapacity = 1000000;
        // Body positions run from 1 to BODY_POSITIONS. Each is emptied so that pieces worn in
        // earlier tests do not count when selling.
        for (int Position = 1; Position <= BODY_POSITIONS; ++Position)
            InitObject(*GetBodyObject(Position), 0, 0);
        MessageQueue.clearMessages();
    }
    void TearDown() override
    {
        MessageQueue.clearMessages();
        for (int Position = 1; Position <= BODY_POSITIONS; ++Position)
            InitObject(*GetBodyObject(Position), 0, 0);
        IgnoreCapacity = BuyWithBackpacks = SellEquipped = false;
        SortOrderBuy = 0;
        SortOrderSell = 2;
        delete ObjectProperties;
        ObjectProperties = nullptr;
        NPCTradeSends = SavedSends;
        CGuiDrawingTest::TearDown();
    }

    // Prefixes each list line with "+ " when its style's red component is 176, and with "- "
    // otherwise. The tests below expect "+ " for wares that can be traded now, such as the arrow,
    // and "- " for the axe that is beyond the money.
    static std::vector<std::string> Lines(CNPCTradeWindow& Window)
    {
        std::vector<std::string> Result;
        CGUIListbox* List = Window.getWaresWindow()->getList();
        for (int i = 0; i < List->getNumberOfLines(); ++i)
        {
            TTextStyle Style;
            const char* Text = List->getLine(i, Style);
            Result.push_back(std::string(Style.R == 176 ? "+ " : "- ") + Text);
        }
        return Result;
    }

    TNPCTradeSends SavedSends{};
};

TEST_F(NPCTrade, LimitTradeAmountFollowsMoneyCapacityBackpacksAndWornPieces)
{
    struct TCase
    {
        const char* Name;
        bool Ignore, Backpacks, Equipped;
        int Capacity;
        uint64_t Money;
        bool Buying;
        int Type, Weight, Price, Amount;
        int Expected;
    };
    // Buying with backpacks, 3 x 300 + 20 = 920 fits in 1000 gold, but 3 x 330 + 20 = 1010 does
    // not, so 2 remain. A capacity of 1000 at weight 400 allows 2. 100 arrows at 1 gold plus a
    // 20-gold backpack cost 120, so 119 gold buys 99. Selling 150 with 2 swords worn gives 100 - 2
    // = 98. Selling 40 arrows with 35 worn in position 10 gives 5.
    const TCase Cases[] = {
        {"1000 gold at 300 each", true, false, false, 0, 1000, true, TRADED_SWORD, 100, 300, 100, 3},
        {"with backpacks 3 x 300 + 20 fits", true, true, false, 0, 1000, true, TRADED_SWORD, 100, 300, 100, 3},
        {"with backpacks 3 x 330 + 20 does not", true, true, false, 0, 1000, true, TRADED_SWORD, 100, 330, 100, 2},
        {"capacity 10.00 oz, weight 4.00 oz", false, false, false, 1000, 1000000, true, TRADED_SWORD, 400, 1, 100, 2},
        {"a backpack of 18.00 oz fits no piece", false, true, false, 1000, 1000000, true, TRADED_SWORD, 400, 1, 100, 0},
        {"100 stackables take one backpack", true, true, false, 0, 120, true, ARROWS, 1, 1, 100, 100},
        {"100 stackables and no gold for the backpack", true, true, false, 0, 119, true, ARROWS, 1, 1, 100, 99},
        {"a richer player still buys at most 100", true, false, false, 0, 1000000000000ull, true, TRADED_SWORD, 1, 1,
         100, 100},
        {"10^12 gold with backpacks and capacity", false, true, false, 2000000000, 1000000000000ull, true, TRADED_SWORD,
         1, 1, 100, 100},
        {"the amount asked for is kept below the limit", true, false, false, 0, 1000, true, TRADED_SWORD, 1, 1, 7, 7},
        {"a weight and price of 0 count as 1", false, false, false, 5, 3, true, TRADED_SWORD, 0, 0, 100, 3},
        {"selling 5 with 2 worn", false, false, false, 0, 0, false, TRADED_SWORD, 0, 0, 5, 3},
        {"selling 5 with 2 worn, equipped may go", false, false, true, 0, 0, false, TRADED_SWORD, 0, 0, 5, 5},
        {"selling 150 with 2 worn", false, false, false, 0, 0, false, TRADED_SWORD, 0, 0, 150, 98},
        {"worn stackables count by their count", false, false, false, 0, 0, false, ARROWS, 0, 0, 40, 5},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        IgnoreCapacity = Case.Ignore;
        BuyWithBackpacks = Case.Backpacks;
        SellEquipped = Case.Equipped;
        PlayerCapacity = Case.Capacity;
        // Every case wears swords in positions 5 and 6. In the arrow cases, position 5 holds a
        // shield instead and position 10 holds 35 arrows.
        InitObject(*GetBodyObject(5), 0, Case.Type == ARROWS ? ARROWS : TRADED_SWORD);
        InitObject(*GetBodyObject(6), 0, TRADED_SWORD);
        if (Case.Type == ARROWS)
        {
            InitObject(*GetBodyObject(10), 35, ARROWS);
            InitObject(*GetBodyObject(5), 0, SHIELD);
        }
        int Amount = Case.Amount;
        LimitTradeAmount(Amount, Case.Money, Case.Buying, Case.Type, Case.Weight, Case.Price);
        EXPECT_EQ(Amount, Case.Expected);
        // Position 10 is emptied after each case so that its 35 arrows do not reach the next case.
        InitObject(*GetBodyObject(10), 0, 0);
    }
}

TEST_F(NPCTrade, WaresAreSortedFilteredAndShownBySide)
{
    CNPCTradeWindow Window;
    Window.setSize(176, 300);
    // The sword has a buy price of 0 and the arrow a sell price of 0, so each is missing from that
    // side's list.
    Window.setWares(MakeWares({{SHIELD, 0, "shield", 1000, 80, 20},
                               {TRADED_SWORD, 0, "Sword", 350, 0, 25},
                               {ARROWS, 0, "arrow", 70, 3, 0},
                               {TRADED_SWORD, 1, "axe", 900, 180, 30}}),
                    4);
    // The goods carry data 0, so the axe (data 1) is never found among them.
    Window.setPlayerGoods(MakeGoods({{TRADED_SWORD, 0, 2}, {ARROWS, 0, 10}, {SHIELD, 0, 1}}), 100, 3);
    // Buying by name: the sword is not sold; the axe is beyond the money.
    EXPECT_EQ(Lines(Window), (std::vector<std::string>{"+ arrow: 3 gold, 0.70 oz", "- axe: 180 gold, 9.00 oz",
                                                       "+ shield: 80 gold, 10.00 oz"}));
    // Sort order 1 lists by price (3, 80, 180) and order 2 by weight (0.70, 9.00, 10.00 oz).
    // Weights are shown divided by 100, so 350 appears as 3.50 oz.
    SortOrderBuy = 1;
    Window.updateWares();
    EXPECT_EQ(Lines(Window), (std::vector<std::string>{"+ arrow: 3 gold, 0.70 oz", "+ shield: 80 gold, 10.00 oz",
                                                       "- axe: 180 gold, 9.00 oz"}));
    SortOrderBuy = 2;
    Window.updateWares();
    EXPECT_EQ(Lines(Window), (std::vector<std::string>{"+ arrow: 3 gold, 0.70 oz", "- axe: 180 gold, 9.00 oz",
                                                       "+ shield: 80 gold, 10.00 oz"}));
    // Selling, most owned first.
    Window.getBuySellWindow()->handleEvent(13);
    EXPECT_EQ(Lines(Window), (std::vector<std::string>{"+ Sword: 25 gold, 3.50 oz", "+ shield: 20 gold, 10.00 oz",
                                                       "- axe: 30 gold, 9.00 oz"}));
    EXPECT_FALSE(Window.getBuySellWindow()->getBuyButton()->Checked);
    EXPECT_TRUE(Window.getBuySellWindow()->getSellButton()->Checked);
    // Equal prices go by name without regard to case.
    SortOrderSell = 1;
    // Passing a new ware array replaces the list. All three prices are 5, so only the names decide
    // the order.
    Window.setWares(MakeWares({{TRADED_SWORD, 0, "b", 1, 5, 5}, {TRADED_SWORD, 1, "C", 1, 5, 5}, {TRADED_SWORD, 2, "A", 1, 5, 5}}), 3);
    EXPECT_EQ(Lines(Window), (std::vector<std::string>{"- A: 5 gold, 0.01 oz", "- b: 5 gold, 0.01 oz",
                                                       "- C: 5 gold, 0.01 oz"}));
}

TEST_F(NPCTrade, SelectionFollowsTheWareAndTheDealPanelFollowsTheSelection)
{
    CNPCTradeWindow Window;
    Window.setSize(176, 300);
    Window.setWares(MakeWares({{SHIELD, 0, "shield", 50, 80, 0}, {ARROWS, 0, "arrow", 70, 3, 0}}), 2);
    Window.setPlayerGoods(MakeGoods({{ARROWS, 0, 10}}), 1000, 1);
    CGUIListbox* List = Window.getWaresWindow()->getList();
    CNPCTradeDealWindow* Deal = Window.getDealWindow();
    EXPECT_STREQ(Deal->getTooltip(), "Please select an item you want to buy");
    List->selectLine(1);
    // Selecting a line alone leaves the deal panel unchanged until this event reaches the window.
    Window.handleEvent(41);
    EXPECT_EQ(Deal->getSlider()->getSlider()->getValue(), 1);
    EXPECT_EQ(Deal->getSlider()->getSlider()->getMax(), 12);
    Deal->getSlider()->getSlider()->setValue(4);
    EXPECT_STREQ(Deal->getAmountText()->getFullText(), "4");
    EXPECT_STREQ(Deal->getPriceText()->getFullText(), "320");
    EXPECT_STREQ(Deal->getMoneyText()->getFullText(), "1000");
    EXPECT_STREQ(Deal->getTooltip(), "Buy 4x shield for 320 gold");

    // Sorting by weight puts the shield first; it stays chosen with its amount.
    SortOrderBuy = 2;
    Window.updateWares();
    EXPECT_EQ(List->getSelectedLine(), 0);
    EXPECT_EQ(Deal->getSlider()->getSlider()->getValue(), 4);
    SortOrderBuy = 0;
    Window.updateWares();
    EXPECT_EQ(List->getSelectedLine(), 1);

    Deal->confirm();
    BuyWithBackpacks = true;
    Deal->confirm();
    EXPECT_EQ(NPCTradeSent, (std::vector<std::string>{"buy 102 0 x4", "buy 102 0 x4 backpacks"}));
    Deal->updateTexts();
    EXPECT_STREQ(Deal->getPriceText()->getFullText(), "340");

    // The NPC buys neither ware: on the selling side nothing stays chosen.
    Window.getBuySellWindow()->handleEvent(13);
    EXPECT_EQ(List->getSelectedLine(), -1);
    EXPECT_STREQ(Deal->getTooltip(), "Please select an item you want to sell");
    NPCTradeSent.clear();
    Deal->confirm();
    EXPECT_TRUE(NPCTradeSent.empty());
}

// 150 arrows are owned, but the starting amount is the limit of 100. Columns w - 38 through w - 3
// and rows 4 through 39 look at the ware. A release at w - 39 or at y 40 falls outside the box and
// sends nothing.
TEST_F(NPCTrade, SellingStartsAtTheWholeAmountAndLooksAtTheWareInTheBox)
{
    CNPCTradeWindow Window;
    Window.setSize(176, 300);
    Window.setWares(MakeWares({{ARROWS, 0, "arrow", 70, 3, 2}}), 1);
    Window.setPlayerGoods(MakeGoods({{ARROWS, 0, 150}}), 10, 1);
    Window.getBuySellWindow()->handleEvent(13);
    Window.getWaresWindow()->getList()->selectLine(0);
    Window.handleEvent(41);
    CNPCTradeDealWindow* Deal = Window.getDealWindow();
    EXPECT_EQ(Deal->getSlider()->getSlider()->getValue(), 100);
    Deal->confirm();
    // The box is 34 pixels at the right edge, 4 from the top.
    Deal->leftButtonUp(Deal->getWidth() - 38, 4, 0);
    Deal->rightClick(Deal->getWidth() - 3, 39, 0);
    Deal->leftButtonUp(Deal->getWidth() - 39, 4, 0);
    Deal->leftButtonUp(Deal->getWidth() - 38, 40, 0);
    EXPECT_EQ(NPCTradeSent, (std::vector<std::string>{"sell 101 0 x100", "look 101 0", "look 101 0"}));
}

// The maximum height is 8 lines x 14 + 6 + 66 for the deal panel + 28 for the buy/sell panel,
// which is 212. A setSize of 1000 is clamped to that. The wares menu is posted with Data1 1 while
// buying and 0 after switching to selling.
TEST_F(NPCTrade, HeightsFollowTheListAndRightClickOpensTheWaresMenu)
{
    CNPCTradeWindow Window;
    EXPECT_EQ(Window.getMinimumHeight(), 142);
    std::vector<TWareRow> Rows;
    for (int i = 0; i < 8; ++i)
        Rows.push_back({TRADED_SWORD, i, "sword", 100, 1, 1});
    Window.setWares(MakeWares(Rows), 8);
    EXPECT_EQ(Window.getMaximumHeight(), 8 * 14 + 6 + 66 + 28);
    EXPECT_EQ(Window.getInitialHeight(), Window.getMaximumHeight());
    Window.setSize(176, 1000);
    EXPECT_EQ(Window.getHeight(), Window.getMaximumHeight());
    EXPECT_EQ(Window.getDealWindow()->getOffsetY(), Window.getHeight() - 66);
    EXPECT_EQ(Window.getWaresWindow()->getHeight(), Window.getHeight() - 66 - 28);
    Window.getWaresWindow()->rightClick(5, 5, 0);
    Window.getBuySellWindow()->handleEvent(13);
    Window.getWaresWindow()->rightClick(5, 5, 0);
    ASSERT_EQ(MessageQueue.m_Queue.size(), 2u);
    EXPECT_EQ(MessageQueue.m_Queue[0]->Type, MESSAGE_WARES_MENU);
    EXPECT_EQ(MessageQueue.m_Queue[0]->Data1, 1);
    EXPECT_EQ(MessageQueue.m_Queue[1]->Data1, 0);
}

TEST_F(NPCTrade, ClosingTellsTheServerAndGivesRoomBackOnlyInTheGame)
{
    {
        // Calling closing directly, outside the game screen, both sends the close and posts
        // MESSAGE_RESTORE_INVENTORY.
        CNPCTradeWindow Closed;
        Closed.closing();
    }
    EXPECT_EQ(NPCTradeSent, std::vector<std::string>{"close"});
    ASSERT_EQ(MessageQueue.m_Queue.size(), 1u);
    EXPECT_EQ(MessageQueue.m_Queue[0]->Type, MESSAGE_RESTORE_INVENTORY);
    MessageQueue.clearMessages();
    // The game screen goes as a whole: the close is sent, nothing is posted.
    std::unique_ptr<CContentWindow> Frame(ContentWindowFactory::createNPCTradeWindow());
    ASSERT_NE(Frame, nullptr);
    Frame.reset();
    EXPECT_EQ(NPCTradeSent, (std::vector<std::string>{"close", "close"}));
    EXPECT_TRUE(MessageQueue.m_Queue.empty());
}

// The negative weight and buy price are stored as 0. With a buy price of 0 the ware is left off
// the buying list, just as the sword is in the sorting test.
TEST_F(NPCTrade, NegativeValuesFromTheServerCountAsZero)
{
    CNPCTradeWindow Window;
    Window.setSize(176, 300);
    Window.setWares(MakeWares({{TRADED_SWORD, 0, "sword", -400, -5, 7}}), 1);
    EXPECT_TRUE(Lines(Window).empty());
    const TNPCWare& Ware = Window.getWaresWindow()->getWares()[0];
    EXPECT_EQ(Ware.Weight, 0);
    EXPECT_EQ(Ware.BuyPrice, 0);
}
} // namespace
