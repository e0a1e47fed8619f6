// The market dialogs against a small set of market types, the market model
// and a loopback game server that reads what the dialogs send.
#include "../gui/GuiTestSupport.h"
#include "../net/NetTestSupport.h"
#include "../support/TestHooks.h"

#include "dialogs/DialogFactory.h"
#include "dialogs/MarketDialogs.h"
#include "foundation/MessageQueue.h"
#include "gui/Buttons.h"
#include "gui/EditField.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "gui/ListBox.h"
#include "gui/ModalDialog.h"
#include "gui/ScrollBars.h"
#include "gui/TextRectangles.h"
#include "net/ClientMessages.h"
#include "render/Surface.h"
#include "state/Market.h"
#include "world/Objects.h"
#include "world/Player.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// Key given to SetSymmetricKey in SetUp, so that sent() can decrypt what the client sends.
const uint8_t KEY[16] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE, 1, 2, 3, 4, 5, 6, 7, 8};
// Value carried by the thank-you message that sent() sends last, to recognise the end of the
// stream.
constexpr uint32_t END_MARK = 0x5E9A4A7E;

// The ids fall in the 100 to 110 range of the object table built in SetUp. They ascend in the same
// order as the names sort, so the expected lists read the same by id or by name.
enum : int
{
    ARROW = 100,
    AXE = 101,
    BOW = 102,
    GREAT_SWORD = 103,
    MANA_POTION = 104,
    PINATA = 105,
    PLATE_ARMOR = 106,
    SWORD = 107,
};

// Professions 0 matches any vocation. AXE's 1 << 4 is matched by vocation 4 in FilterTable but not
// by vocation 1.
struct TTypeRow
{
    int Type;
    const char* Name;
    int Category;
    int BodyPosition; // -1: none
    bool Stackable;
    int MinLevel;
    int Professions;
};

// Category 23 lists all weapons, covering 16, 17, 19 and 20. The one-handed filter keeps the body
// position 6 weapons (AXE, SWORD), and the two-handed filter keeps position 0 (BOW, GREAT_SWORD).
// The piñata name is split into two literals so that 'a' is not read as another hex digit of \xF1.
const TTypeRow TYPES[] = {
    {ARROW, "arrow", 16, -1, true, 0, 0},
    {AXE, "axe", 17, 6, false, 20, 1 << 4},
    {BOW, "bow", 19, 0, false, 0, 0},
    {GREAT_SWORD, "great sword", 20, 0, false, 0, 0},
    {MANA_POTION, "mana potion", 10, -1, true, 0, 0},
    {PINATA,
     "pi\xF1"
     "ata",
     5, -1, false, 0, 0},
    {PLATE_ARMOR, "plate armor", 1, -1, false, 0, 0},
    {SWORD, "sword", 20, 6, false, 0, 0},
};

// Returns the list line showing Category, or -1 when the category is not in CATEGORY_ORDER.
int CategoryLine(int Category)
{
    for (int Line = 0; Line < CMarketBrowseOffersDialog::CATEGORIES; ++Line)
        if (CMarketBrowseOffersDialog::CATEGORY_ORDER[Line] == Category)
            return Line;
    return -1;
}

class CMarketDialogs : public GuiTest::CGuiDrawingTest
{
protected:
    // Swaps in a small object table and market list, both restored in TearDown. It then connects
    // the client to a loopback server in GAME_RUNNING state and sets the key. A failed connect
    // aborts the test before its body runs.
    void SetUp() override
    {
        CGuiDrawingTest::SetUp();
        InstallQuietHooks();
        MessageQueue.clearMessages();
        SavedTypes = ObjectProperties;
        SavedMarketTypes = MarketObjectTypes;
        ObjectProperties = new TCheckedVector<TObjectType>(100, 110);
        MarketObjectTypes.clear();
        for (const TTypeRow& Row : TYPES)
        {
            // at() bounds-checks the id against the table made just above.
            TObjectType& Entry = ObjectProperties->at(Row.Type);
            // Copies at most size - 1 bytes, so a long name cannot overwrite the field's last
            // byte. Every name here is shorter and copies its terminator.
            std::strncpy(Entry.Name, Row.Name, sizeof(Entry.Name) - 1);
            Entry.MarketCategory = Row.Category;
            Entry.MarketMinLevel = Row.MinLevel;
            Entry.MarketProfessions = Row.Professions;
            Entry.Flags.set(MARKET);
            if (Row.BodyPosition >= 0)
            {
                Entry.Flags.set(BODYPOSITION);
                Entry.BodyPosition = Row.BodyPosition;
            }
            if (Row.Stackable)
                Entry.Flags.set(CUMULATIVE);
            MarketObjectTypes.push_back(Row.Type);
        }
        ResetMarket();
        SetMarketActiveOffers(0);
        ReferencePrice = 0;
        SavedLevel = PlayerLevel;
        PlayerLevel = 1;
        InitNetwork(NetTest::TLoopback::OnConnected, EventPacketReceived, EventConnectionClosed);
        ASSERT_TRUE(Peer.connect(GAME_RUNNING));
        SetSymmetricKey(KEY);
    }

    // Disconnects before the key is cleared, then puts the saved object table, market types and
    // level back.
    void TearDown() override
    {
        Disconnect(true);
        SetConnectionState(OFFLINE);
        ClearSymmetricKey();
        MessageQueue.clearMessages();
        ResetMarket();
        SetMarketActiveOffers(0);
        delete ObjectProperties;
        ObjectProperties = SavedTypes;
        MarketObjectTypes = SavedMarketTypes;
        PlayerLevel = SavedLevel;
        CGuiDrawingTest::TearDown();
    }

    // The messages the client sent since the last call, each without its
    // packet frame; an end mark tells when everything has arrived.
    std::vector<Bytes> sent()
    {
        // The thank-you goes out after everything the test sent. Once its echo is read, every
        // earlier message has been read too.
        SendThankYou(END_MARK);
        std::vector<Bytes> Messages;
        for (;;)
        {
            Bytes Head = Peer.receive(2);
            if (Head.size() != 2)
            {
                ADD_FAILURE() << "the end mark did not arrive";
                return Messages;
            }
            // The frame starts with a 2-byte length, lowest byte first. The body's first 4 bytes
            // stay as they are, and the rest is whole 8-byte blocks. A 12-byte body holds one
            // block.
            size_t Length = size_t(Head[0] | Head[1] << 8);
            Bytes Body = Peer.receive(Length);
            if (Body.size() != Length || Length < 12 || (Length - 4) % 8 != 0)
            {
                ADD_FAILURE() << "a broken packet";
                return Messages;
            }
            SymmetricKey.decryptBlocks(Body.data() + 4, int((Length - 4) / 8));
            // Inside the decrypted blocks, a 2-byte size precedes the message itself.
            size_t Size = size_t(Body[4] | Body[5] << 8);
            Bytes Message(Body.begin() + 6, Body.begin() + 6 + long(Size));
            // The bytes after CTHANKYOU are END_MARK, lowest byte first.
            if (Message == Bytes{CTHANKYOU, 0x7E, 0x4A, 0x9A, 0x5E})
                return Messages;
            Messages.push_back(Message);
        }
    }

    std::unique_ptr<CMarketBrowseOffersDialog> openBrowser()
    {
        auto Dialog = std::make_unique<CMarketBrowseOffersDialog>();
        // Creating the browser marks the market dialog as open, with the value 1.
        EXPECT_EQ(1, OpenMarketDialog);
        return Dialog;
    }

    // Selecting the line and then firing the filter event does what a player's click on the
    // category does.
    static void chooseCategory(CMarketBrowseOffersDialog& Dialog, int Category)
    {
        Dialog.getCategoryList()->selectLine(CategoryLine(Category));
        Dialog.handleEvent(MARKET_EVENT_FILTER);
    }

    static void chooseObject(CMarketBrowseOffersDialog& Dialog, int Type)
    {
        const std::vector<int32_t>& Types = Dialog.getObjectTypes();
        for (size_t Line = 0; Line < Types.size(); ++Line)
        {
            if (Types[Line] == Type)
            {
                Dialog.getObjectList()->selectLine(int(Line));
                Dialog.handleEvent(MARKET_EVENT_SELECT_OBJECT);
                return;
            }
        }
        ADD_FAILURE() << "type " << Type << " is not listed";
    }

    // The browse request for the chosen object goes out; the server answers with offers.
    void browse(CMarketBrowseOffersDialog& Dialog, int Type)
    {
        chooseCategory(Dialog, GetTypeMarketCategory(Type));
        chooseObject(Dialog, Type);
        HoldGUIClock(GetGUIMilliseconds() + MARKET_BROWSE_DELAY);
        Dialog.draw(SCREEN_SURFACE, 0, 0);
        sent();
    }

    void draw(CGUIComponent& Dialog) { Dialog.draw(SCREEN_SURFACE, 0, 0); }

    static std::vector<std::string> lines(CGUIListbox* List)
    {
        std::vector<std::string> Lines;
        for (int i = 0; i < List->getNumberOfLines(); ++i)
            Lines.push_back(List->getLineText(i));
        return Lines;
    }

    // Reads the style that the list stores for one line.
    static TTextStyle lineStyle(CGUIListbox* List, int Line)
    {
        TTextStyle Style;
        List->getLine(Line, Style);
        return Style;
    }

    TCheckedVector<TObjectType>* SavedTypes = nullptr;
    std::vector<int32_t> SavedMarketTypes;
    int SavedLevel = 0;
    NetTest::TLoopback Peer;
};

TEST_F(CMarketDialogs, FilterTable)
{
    // Level, Vocation, OneHanded and TwoHanded are the checkbox states. HandedEnabled is whether
    // the two hand checkboxes are expected to be enabled.
    struct TCase
    {
        const char* Name;
        int Category;
        const char* Search;
        bool Level, Vocation, OneHanded, TwoHanded;
        int PlayerLevelValue, Vocation1to4;
        std::vector<int> Expected;
        bool HandedEnabled;
    };
    const TCase Cases[] = {
        {"nothing chosen", 0, "", false, false, false, false, 1, 0, {}, false},
        {"one category", 17, "", false, false, false, false, 1, 0, {AXE}, true},
        {"all weapons with ammunition",
         23,
         "",
         false,
         false,
         false,
         false,
         1,
         0,
         {ARROW, AXE, BOW, GREAT_SWORD, SWORD},
         true},
        {"all weapons one-handed", 23, "", false, false, true, false, 1, 0, {AXE, SWORD}, true},
        {"all weapons two-handed", 23, "", false, false, false, true, 1, 0, {BOW, GREAT_SWORD}, true},
        {"ammunition has no hands", 16, "", false, false, true, false, 1, 0, {ARROW}, false},
        {"armor has no hands", 1, "", false, false, false, true, 1, 0, {PLATE_ARMOR}, false},
        {"level too low", 17, "", true, false, false, false, 19, 0, {}, true},
        {"level reached", 17, "", true, false, false, false, 20, 0, {AXE}, true},
        {"other vocation", 17, "", false, true, false, false, 1, 1, {}, true},
        {"own vocation", 17, "", false, true, false, false, 1, 4, {AXE}, true},
        {"any vocation", 20, "", false, true, false, false, 1, 1, {GREAT_SWORD, SWORD}, true},
        {"search in every category", 0, "SWO", false, false, false, false, 1, 0, {GREAT_SWORD, SWORD}, true},
        {"search beats the category", 1, "a", false, false, false, true, 1, 0, {GREAT_SWORD}, true},
        {"search with the tilde n", 0, "pi\xF1", false, false, false, false, 1, 0, {PINATA}, true},
        {"search finds nothing", 0, "zz", false, false, false, false, 1, 0, {}, true},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Level and vocation are set before the browser opens. The "level too low" case uses 19
        // against the axe's minimum level of 20.
        PlayerLevel = Case.PlayerLevelValue;
        PlayerVocation = Case.Vocation1to4;
        auto Dialog = openBrowser();
        if (Case.Category != 0)
            chooseCategory(*Dialog, Case.Category);
        Dialog->getFocusGroup().setActive(Dialog->getSearchEdit());
        // Characters are passed as unsigned char, so \xF1 reaches keyPress as 241 rather than a
        // negative number.
        for (const char* p = Case.Search; *p != 0; ++p)
            Dialog->keyPress(static_cast<unsigned char>(*p));
        // Typing a search drops the category selection. In "search beats the category", "a"
        // therefore searches every type, and the two-handed filter leaves GREAT_SWORD, because BOW
        // has no "a".
        if (Case.Search[0] != 0)
        {
            EXPECT_EQ(-1, Dialog->getCategoryList()->getSelectedLine());
        }
        Dialog->getLevelButton()->Checked = Case.Level;
        Dialog->getVocationButton()->Checked = Case.Vocation;
        Dialog->getOneHandedButton()->Checked = Case.OneHanded;
        Dialog->getTwoHandedButton()->Checked = Case.TwoHanded;
        // A single event re-runs the filter with all four checkbox states in place.
        Dialog->handleEvent(Case.TwoHanded ? MARKET_EVENT_TWO_HANDED : MARKET_EVENT_ONE_HANDED);
        std::vector<int> Listed(Dialog->getObjectTypes().begin(), Dialog->getObjectTypes().end());
        EXPECT_EQ(Case.Expected, Listed);
        EXPECT_EQ(Case.HandedEnabled, Dialog->getOneHandedButton()->Enabled);
        EXPECT_EQ(Case.HandedEnabled, Dialog->getTwoHandedButton()->Enabled);
        // Disabled hand checkboxes are also unchecked, even when the case checked one of them.
        if (!Case.HandedEnabled)
        {
            EXPECT_FALSE(Dialog->getOneHandedButton()->Checked || Dialog->getTwoHandedButton()->Checked);
        }
        // Every key ran over the one list of market types fetched at the start.
        EXPECT_EQ(1, Dialog->getTypeListFetches());
    }
    // SetUp does not save the vocation, so it is reset here. The level is restored by TearDown.
    PlayerVocation = 0;
}

TEST_F(CMarketDialogs, CheckingOneHandUnchecksTheOtherAndACategoryEmptiesTheSearch)
{
    auto Dialog = openBrowser();
    chooseCategory(*Dialog, 23);
    Dialog->getOneHandedButton()->Checked = true;
    Dialog->handleEvent(MARKET_EVENT_ONE_HANDED);
    Dialog->getTwoHandedButton()->Checked = true;
    Dialog->handleEvent(MARKET_EVENT_TWO_HANDED);
    EXPECT_FALSE(Dialog->getOneHandedButton()->Checked);

    Dialog->getFocusGroup().setActive(Dialog->getSearchEdit());
    Dialog->keyPress('s');
    // '#' is refused, so the search stays "s". Choosing category 10 then empties the search and
    // lists only the mana potion.
    Dialog->keyPress('#'); // not a search character
    EXPECT_STREQ("s", Dialog->getSearchEdit()->getText());
    chooseCategory(*Dialog, 10);
    EXPECT_STREQ("", Dialog->getSearchEdit()->getText());
    EXPECT_EQ(std::vector<int32_t>{MANA_POTION}, Dialog->getObjectTypes());
}

TEST_F(CMarketDialogs, FeeCases)
{
    struct TCase
    {
        uint64_t Price, Amount;
        int64_t Fee;
    };
    // Every case fits a fee of one percent of price times amount, kept between 20 and 1000. For
    // example, 1000 x 1 gives 10, raised to 20. 2500 x 10 gives 250. 1001 x 101 gives 1011,
    // lowered to 1000.
    const TCase Cases[] = {
        {1000, 1, 20},        {1000, 150, 1000}, {10, 11, 20},      {3000, 50, 1000},         {2500, 10, 250},
        {999999999, 1, 1000}, {100, 100, 100},   {1001, 101, 1000}, {999999999, 64000, 1000},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(Case.Fee, GetMarketFee(Case.Price, Case.Amount)) << Case.Price << " x " << Case.Amount;

    // Parsing stops at the first non-digit, so "12ab9" gives 12. An empty text gives 0, and an
    // overflowing one gives MARKET_MAX_PRICE.
    EXPECT_EQ(0u, ParseMarketPrice(""));
    EXPECT_EQ(1234u, ParseMarketPrice("1234"));
    EXPECT_EQ(12u, ParseMarketPrice("12ab9"));
    EXPECT_EQ(MARKET_MAX_PRICE, ParseMarketPrice("99999999999999999999"));
}

TEST_F(CMarketDialogs, CreateMaximaFeeTextAndTheCreateButton)
{
    AddMarketDepotItem(MANA_POTION, 200);
    AddMarketDepotItem(AXE, 3);
    MarketBalance = 1000000000000ull; // more than 32 bits hold
    auto Dialog = openBrowser();
    chooseCategory(*Dialog, 10);
    chooseObject(*Dialog, MANA_POTION);
    Dialog->getFocusGroup().setActive(Dialog->getPriceEdit());
    CGUISlider* Slider = Dialog->getCreateSlider()->getSlider();

    // Without a price nothing can be created; selling is bounded by the depot.
    Dialog->handleEvent(MARKET_EVENT_CREATE_SELL);
    EXPECT_EQ(200, Slider->getMax());
    EXPECT_FALSE(Dialog->getCreateButton()->Enabled);
    GuiTest::ExpectOwnInactiveFace(Dialog->getCreateButton());

    // The 'x' is refused. With 150 pieces at 1000 the fee is 1500, capped at 1000 and shown with a
    // thousands comma. With 1 piece it is 10, raised to 20.
    for (char c : std::string("1000x"))
        Dialog->keyPress(c);
    EXPECT_STREQ("1000", Dialog->getPriceEdit()->getText());
    Slider->setValue(150);
    EXPECT_STREQ("150", Dialog->getCreateAmountText()->getFullText());
    EXPECT_STREQ("Fee: 1,000", Dialog->getFeeText()->getFullText());
    EXPECT_TRUE(Dialog->getCreateButton()->Enabled);
    Slider->setValue(1);
    EXPECT_STREQ("Fee: 20", Dialog->getFeeText()->getFullText());

    // Buying a stackable type: the balance in 64 bits against the type's limit.
    Dialog->getBuyButton()->Checked = true;
    Dialog->handleEvent(MARKET_EVENT_CREATE_BUY);
    EXPECT_FALSE(Dialog->getSellButton()->Checked);
    // At price 1000 the balance would pay for 1,000,000,000 pieces, so the 64000 comes from the
    // stackable type's limit.
    EXPECT_EQ(64000, Slider->getMax());

    // The highest price leaves one piece.
    Dialog->getPriceEdit()->setText("999999999");
    // After setText, a key is handled with the new price in place before the slider is read.
    Dialog->keyPress(KEY_RIGHT);
    EXPECT_EQ(1, Slider->getMax());

    // A non-stackable type to sell is bounded by the depot and its limit.
    chooseCategory(*Dialog, 17);
    chooseObject(*Dialog, AXE);
    Dialog->getPriceEdit()->setText("5");
    Dialog->getSellButton()->Checked = true;
    Dialog->handleEvent(MARKET_EVENT_CREATE_SELL);
    EXPECT_FALSE(Dialog->getBuyButton()->Checked);
    // Selling axes is bounded by the 3 in the depot. Buying at price 5 stops at 2000, far below
    // what the balance allows.
    EXPECT_EQ(3, Slider->getMax());
    Dialog->getBuyButton()->Checked = true;
    Dialog->handleEvent(MARKET_EVENT_CREATE_BUY);
    EXPECT_EQ(2000, Slider->getMax());
    EXPECT_TRUE(Dialog->getCreateButton()->Enabled);

    SetMarketActiveOffers(MARKET_MAX_ACTIVE_OFFERS);
    Dialog->handleEvent(MARKET_EVENT_CREATE_AMOUNT);
    EXPECT_FALSE(Dialog->getCreateButton()->Enabled);
    // Drains earlier traffic, so the empty check below sees only what the refused create sent.
    sent();
    Dialog->handleEvent(MARKET_EVENT_CREATE);
    EXPECT_TRUE(sent().empty());
}

TEST_F(CMarketDialogs, OfferColoursAndAcceptRanges)
{
    AddMarketDepotItem(SWORD, 4);
    MarketBalance = 500;
    auto Dialog = openBrowser();
    browse(*Dialog, SWORD);
    // The reference price is 1000. The sell offer at 1250 and the buy offer at 750 are the ones
    // marked dubious. The sell offer at 501 is greyed, since a balance of 500 cannot pay for one
    // piece.
    ReferencePrice = 1000;
    AddMarketOffer(false, 10, MARKETLIST_BROWSE, 1700000000, 1, SWORD, 100, 0, "Odo");
    AddMarketOffer(false, 10, MARKETLIST_BROWSE, 1700000000, 2, SWORD, 1250, 0, "Odo");
    AddMarketOffer(false, 10, MARKETLIST_BROWSE, 1700000000, 3, SWORD, 501, 0, "Odo");
    AddMarketOffer(false, 10, MARKETLIST_BROWSE, 1700000000, 4, SWORD, 110, 0, "Odo");
    AddMarketOffer(true, 9, MARKETLIST_BROWSE, 1700000001, 1, SWORD, 1000, 0, "Maelis");
    AddMarketOffer(true, 9, MARKETLIST_BROWSE, 1700000001, 2, SWORD, 750, 0, "Maelis");
    draw(*Dialog);

    CGUIListbox* Sell = Dialog->getUpperList();
    CGUIListbox* Buy = Dialog->getLowerList();
    ASSERT_EQ(4, Sell->getNumberOfLines());
    ASSERT_EQ(2, Buy->getNumberOfLines());
    auto Colour = [](const TTextStyle& s) { return std::vector<int>{s.R, s.G, s.B}; };
    for (int i = 0; i < Sell->getNumberOfLines(); ++i)
    {
        std::string Text = Sell->getLineText(i);
        uint32_t Price = GetMarketOfferPrice(false, i);
        if (Price == 1250)
        {
            EXPECT_EQ((std::vector<int>{200, 125, 125}), Colour(lineStyle(Sell, i)));
            EXPECT_NE(std::string::npos, Text.find(" (dubious offer)"));
        }
        else if (Price == 501)
            EXPECT_EQ((std::vector<int>{128, 128, 128}), Colour(lineStyle(Sell, i)));
        else
            EXPECT_EQ((std::vector<int>{176, 176, 176}), Colour(lineStyle(Sell, i)));
    }
    for (int i = 0; i < Buy->getNumberOfLines(); ++i)
    {
        uint32_t Price = GetMarketOfferPrice(true, i);
        EXPECT_EQ(Price == 750 ? (std::vector<int>{200, 125, 125}) : (std::vector<int>{176, 176, 176}),
                  Colour(lineStyle(Buy, i)));
    }

    // Sell offers: the balance limits the amount.
    auto SelectSell = [&](uint32_t Price)
    {
        for (int i = 0; i < Sell->getNumberOfLines(); ++i)
            if (GetMarketOfferPrice(false, i) == Price)
                Sell->selectLine(i);
        Dialog->handleEvent(MARKET_EVENT_SELECT_SELL_OFFER);
        return Dialog->getUpperSlider()->getSlider();
    };
    // At price 100, a balance of 500 buys 5 of the 10 offered. At 501 it buys none until the
    // balance is raised to 501. The total text has two spaces before the sum.
    EXPECT_EQ(5, SelectSell(100)->getMax());
    EXPECT_EQ(1, SelectSell(100)->getMin());
    EXPECT_EQ(0, SelectSell(501)->getMax());
    MarketBalance = 501;
    EXPECT_EQ(1, SelectSell(501)->getMax());
    EXPECT_EQ(1, SelectSell(501)->getMin());
    EXPECT_STREQ("total  501", Dialog->getUpperTotalText()->getFullText());

    // Buy offers: the depot limits the amount; none in the depot, nothing to accept.
    Buy->selectLine(0);
    Dialog->handleEvent(MARKET_EVENT_SELECT_BUY_OFFER);
    // The buy offer's amount is bounded by the 4 swords in the depot, and by 0 once the depot is
    // cleared.
    EXPECT_EQ(4, Dialog->getLowerSlider()->getSlider()->getMax());
    ClearMarketDepot();
    Dialog->handleEvent(MARKET_EVENT_SELECT_BUY_OFFER);
    EXPECT_EQ(0, Dialog->getLowerSlider()->getSlider()->getMax());
    draw(*Dialog); // the depot changed: the list is rebuilt, the buy offers turn grey
    ClearMarketOfferList(true, MARKETLIST_BROWSE);
    AddMarketOffer(true, 9, MARKETLIST_BROWSE, 1700000001, 1, SWORD, 1000, 0, "Maelis");
    draw(*Dialog);
    ASSERT_EQ(1, Buy->getNumberOfLines());
    EXPECT_EQ((std::vector<int>{128, 128, 128}), Colour(lineStyle(Buy, 0)));
}

TEST_F(CMarketDialogs, BrowseRequestsWaitUntilThePlayerRestsOnAnObject)
{
    // Great sword is chosen at 1000 and sword at 1200. Nothing goes out at 1499, and at 1500 only
    // the sword request is sent, once. So the browse delay here counts from the last choice.
    HoldGUIClock(1000);
    auto Dialog = openBrowser();
    chooseCategory(*Dialog, 20);
    chooseObject(*Dialog, GREAT_SWORD);
    HoldGUIClock(1200);
    chooseObject(*Dialog, SWORD);
    draw(*Dialog);
    HoldGUIClock(1499);
    draw(*Dialog);
    EXPECT_TRUE(sent().empty());
    HoldGUIClock(1500);
    draw(*Dialog);
    // The type id goes out as two bytes, lowest first.
    EXPECT_EQ((std::vector<Bytes>{{CMARKETBROWSE, SWORD, 0}}), sent());
    draw(*Dialog);
    EXPECT_TRUE(sent().empty());
}

TEST_F(CMarketDialogs, TheBytesOfAcceptAndCreate)
{
    AddMarketDepotItem(SWORD, 4);
    MarketBalance = 10000;
    auto Dialog = openBrowser();
    browse(*Dialog, SWORD);
    AddMarketOffer(false, 10, MARKETLIST_BROWSE, 0x01020304, 5, SWORD, 100, 0, "Odo");
    AddMarketOffer(true, 9, MARKETLIST_BROWSE, 0x0A0B0C0D, 6, SWORD, 90, 0, "Maelis");
    draw(*Dialog);

    Dialog->getUpperList()->selectLine(0);
    Dialog->handleEvent(MARKET_EVENT_SELECT_SELL_OFFER);
    Dialog->getUpperSlider()->getSlider()->setValue(7);
    Dialog->handleEvent(MARKET_EVENT_ACCEPT_SELL_OFFER);
    Dialog->getLowerList()->selectLine(0);
    Dialog->handleEvent(MARKET_EVENT_SELECT_BUY_OFFER);
    Dialog->getLowerSlider()->getSlider()->setValue(4);
    Dialog->handleEvent(MARKET_EVENT_ACCEPT_BUY_OFFER);

    Dialog->getFocusGroup().setActive(Dialog->getPriceEdit());
    for (char c : std::string("260"))
        Dialog->keyPress(c);
    Dialog->getCreateSlider()->getSlider()->setValue(3);
    Dialog->getAnonymousButton()->Checked = true;
    Dialog->handleEvent(MARKET_EVENT_CREATE);
    // An accept carries the offer's 4-byte time, its 2-byte counter and a 2-byte amount, all
    // lowest byte first. A create carries a 1, the 2-byte type, the 2-byte amount and the 4-byte
    // price (260 is 0x0104, giving 0x04 0x01 0 0), then 1 for anonymous.
    const std::vector<Bytes> Expected = {
        {CMARKETACCEPT, 0x04, 0x03, 0x02, 0x01, 5, 0, 7, 0},
        {CMARKETACCEPT, 0x0D, 0x0C, 0x0B, 0x0A, 6, 0, 4, 0},
        {CMARKETCREATE, 1, SWORD, 0, 3, 0, 0x04, 0x01, 0, 0, 1},
    };
    EXPECT_EQ(Expected, sent());

    // In details mode nothing is accepted.
    Dialog->handleEvent(MARKET_EVENT_DETAILS);
    EXPECT_FALSE(Dialog->getUpperAccept()->Enabled);
    GuiTest::ExpectOwnInactiveFace(Dialog->getUpperAccept());
    GuiTest::ExpectOwnInactiveFace(Dialog->getLowerAccept());
    EXPECT_STREQ("Details:", Dialog->getUpperLabel()->getFullText());
    Dialog->handleEvent(MARKET_EVENT_ACCEPT_SELL_OFFER);
    EXPECT_TRUE(sent().empty());
}

TEST_F(CMarketDialogs, DetailsAreWrappedToTheListWidth)
{
    auto Dialog = openBrowser();
    browse(*Dialog, SWORD);
    ClearMarketDetails(SWORD);
    // The 60-character description needs more than one line at the list width. Together with the
    // weight line, this gives at least three lines.
    AddMarketDetailLine("Description", std::string(60, 'w').c_str(), true);
    AddMarketDetailLine("Weight", "35.00 oz", true);
    Dialog->handleEvent(MARKET_EVENT_DETAILS);
    EXPECT_GE(Dialog->getUpperList()->getNumberOfLines(), 3);
    EXPECT_STREQ("Statistics:", Dialog->getLowerLabel()->getFullText());
    Dialog->handleEvent(MARKET_EVENT_OFFERS);
    EXPECT_EQ(0, Dialog->getUpperList()->getNumberOfLines());
    EXPECT_STREQ("Sell Offers:", Dialog->getUpperLabel()->getFullText());
}

TEST_F(CMarketDialogs, BrowserAndOwnOffersLeadToEachOtherWithoutLeavingTheMarket)
{
    AddMarketDepotItem(SWORD, 4);
    std::unique_ptr<CGUIModalDialog> Frame(DialogFactory::createMarketBrowseOffersDialog());
    ASSERT_NE(nullptr, Frame);
    EXPECT_EQ(1, OpenMarketDialog);
    ActionState = ACTIONSTATE_DIALOG;
    // With ActionState held at ACTIONSTATE_DIALOG, Enter is shown to leave it unchanged, while the
    // Ok button clears it.
    Frame->keyPress(KEY_RETURN); // Enter does nothing here
    EXPECT_EQ(ACTIONSTATE_DIALOG, ActionState);
    Frame->getOkButton()->Event.fire(); // "My Offers"
    EXPECT_EQ(ACTIONSTATE_NONE, ActionState);
    Frame.reset();
    EXPECT_EQ(0, OpenMarketDialog);
    std::vector<NetTest::TPosted> Posted = NetTest::TakeMessages();
    ASSERT_EQ(1u, Posted.size());
    EXPECT_EQ(MESSAGE_MARKET_OWN_OFFERS, Posted[0].Type);
    // Opening own offers through a posted message does not send CMARKETLEAVE. The market stays
    // entered across the switch.
    EXPECT_TRUE(sent().empty()); // the market is not left

    Frame.reset(DialogFactory::createMarketOwnOffersDialog());
    // The own-offers dialog sets the open-market value to 2, and on creation it requests the list
    // with 0xFE 0xFF.
    EXPECT_EQ(2, OpenMarketDialog);
    EXPECT_EQ((std::vector<Bytes>{{CMARKETBROWSE, 0xFE, 0xFF}}), sent());
    auto* Own = static_cast<CMarketOwnOffersDialog*>(Frame->getDialog());
    AddMarketOffer(false, 3, MARKETLIST_OWN, 0x11223344, 2, SWORD, 50, 0, "");
    draw(*Own);
    EXPECT_STREQ("Sell Offers (1):", Own->getUpperLabel()->getFullText());
    EXPECT_STREQ("Buy Offers (0):", Own->getLowerLabel()->getFullText());

    // Only the selected-line cancel and the first history request are sent. Accepting with no line
    // selected, re-showing own offers, and asking for history a second time all send nothing.
    Own->handleEvent(MARKET_EVENT_ACCEPT_SELL_OFFER); // no line chosen
    Own->getUpperList()->selectLine(0);
    Own->handleEvent(MARKET_EVENT_ACCEPT_SELL_OFFER);
    Own->handleEvent(MARKET_EVENT_OWN_OFFERS); // already shown
    Own->handleEvent(MARKET_EVENT_HISTORY);
    Own->handleEvent(MARKET_EVENT_HISTORY);
    EXPECT_EQ(
        (std::vector<Bytes>{{CMARKETCANCEL, 0x44, 0x33, 0x22, 0x11, 2, 0}, {CMARKETBROWSE, 0xFF, 0xFF}}),
        sent());
    AddMarketOffer(true, 1, MARKETLIST_HISTORY, 0x11223345, 1, SWORD, 50, 2, "");
    draw(*Own);
    // In the history list, cancel is disabled on both sides, and accepting sends nothing.
    EXPECT_FALSE(Own->getUpperCancel()->Enabled);
    EXPECT_FALSE(Own->getLowerCancel()->Enabled);
    GuiTest::ExpectOwnInactiveFace(Own->getUpperCancel());
    GuiTest::ExpectOwnInactiveFace(Own->getLowerCancel());
    EXPECT_STREQ("Buy Offers (1):", Own->getLowerLabel()->getFullText());
    Own->getLowerList()->selectLine(0);
    Own->handleEvent(MARKET_EVENT_ACCEPT_BUY_OFFER);
    EXPECT_TRUE(sent().empty());

    ActionState = ACTIONSTATE_DIALOG;
    Frame->keyPress(KEY_ESCAPE);
    EXPECT_EQ(ACTIONSTATE_NONE, ActionState);
    Frame.reset();
    EXPECT_EQ(0, OpenMarketDialog);
    Posted = NetTest::TakeMessages();
    ASSERT_EQ(1u, Posted.size());
    EXPECT_EQ(MESSAGE_MARKET_OFFERS, Posted[0].Type);

    // Back in the browser, Close leaves the market.
    Frame.reset(DialogFactory::createMarketBrowseOffersDialog());
    ActionState = ACTIONSTATE_DIALOG;
    Frame->keyPress(KEY_ESCAPE);
    EXPECT_EQ(ACTIONSTATE_NONE, ActionState);
    EXPECT_EQ((std::vector<Bytes>{{CMARKETLEAVE}}), sent());
}

TEST_F(CMarketDialogs, ReopeningShowsTheBrowsedObjectWithFreshOffers)
{
    AddMarketDepotItem(AXE, 1);
    AddMarketOffer(false, 1, MARKETLIST_BROWSE, 1700000000, 1, AXE, 10, 0, "Odo");
    // Adding a browse offer for AXE makes AXE the browsed type, so the new browser reopens on it.
    ASSERT_EQ(AXE, GetMarketBrowseObjectType());
    HoldGUIClock(0);
    auto Dialog = openBrowser();
    EXPECT_EQ(CategoryLine(17), Dialog->getCategoryList()->getSelectedLine());
    EXPECT_EQ(0, Dialog->getObjectList()->getSelectedLine());
    // The count in brackets is the 1 axe in the depot. The earlier offers are dropped on opening,
    // and a fresh browse is pending until the delay passes.
    EXPECT_STREQ("axe (1)", Dialog->getObjectList()->getLineText(0));
    EXPECT_EQ(0, GetNumberOfMarketOffers(false, MARKETLIST_BROWSE));
    EXPECT_EQ(AXE, Dialog->getPendingBrowseType());
    HoldGUIClock(MARKET_BROWSE_DELAY);
    draw(*Dialog);
    EXPECT_EQ((std::vector<Bytes>{{CMARKETBROWSE, AXE, 0}}), sent());
}
} // namespace
