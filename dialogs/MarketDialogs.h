// The two dialogs of the market at a depot: the offers browser (categories,
// search and filters, the other players' offers or an object's details,
// accepting and creating offers) and the player's own offers with their
// history. Both only read the market model and talk to the server through the
// market's client messages.
#pragma once

#include "gui/FocusGroup.h"
#include "gui/GUI.h"

#include <cstdint>
#include <vector>

class CGUIButtonSlider;
class CGUIEdit;
class CGUIListbox;
class CGUITextButton;
class CGUITextCheckButton;
class CGUITextRectangle;

// The events of the market dialogs (the frame's buttons fire 2 and 901..904).
enum : int
{
    MARKET_EVENT_CLOSE = 2,
    MARKET_EVENT_OFFERS = 901,
    MARKET_EVENT_DETAILS = 902,
    MARKET_EVENT_OWN_OFFERS = 903,
    MARKET_EVENT_HISTORY = 904,
    MARKET_EVENT_ONE_HANDED = 905,
    MARKET_EVENT_TWO_HANDED = 906,
    MARKET_EVENT_FILTER = 907,
    MARKET_EVENT_SELECT_OBJECT = 908,
    MARKET_EVENT_SELECT_SELL_OFFER = 909,
    MARKET_EVENT_SELL_AMOUNT = 910,
    MARKET_EVENT_ACCEPT_SELL_OFFER = 911,
    MARKET_EVENT_SELECT_BUY_OFFER = 912,
    MARKET_EVENT_BUY_AMOUNT = 913,
    MARKET_EVENT_ACCEPT_BUY_OFFER = 914,
    MARKET_EVENT_CREATE_SELL = 915,
    MARKET_EVENT_CREATE_BUY = 916,
    MARKET_EVENT_CREATE_AMOUNT = 917,
    MARKET_EVENT_CREATE = 918,
};

// Browse requests wait this long, so that only the object the player rests on is asked for.
constexpr int MARKET_BROWSE_DELAY = 300;
// The price field holds at most nine digits.
constexpr uint32_t MARKET_MAX_PRICE = 999999999;
constexpr int MARKET_MAX_CREATE_AMOUNT = 64000;

// The fee of an offer: one percent of its value, at least 20 and at most 1000 gold.
int64_t GetMarketFee(uint64_t PricePerObject, uint64_t Amount);
// The digits at the front of Text as a price, at most MARKET_MAX_PRICE; 0 without digits.
uint32_t ParseMarketPrice(const char* Text);

class CMarketBrowseOffersDialog : public CGUIComposite
{
public:
    CMarketBrowseOffersDialog();
    ~CMarketBrowseOffersDialog() override;

    void draw(int Surface, int x, int y) override;
    void keyPress(int Key) override;
    void handleEvent(int Event) override;

    // The category of each line of the category list, in line order.
    static constexpr int CATEGORIES = 23;
    static const int CATEGORY_ORDER[CATEGORIES];

    // Read by the tests and the screenshots.
    CGUIListbox* getCategoryList() const { return CategoryList; }
    CGUIListbox* getObjectList() const { return ObjectList; }
    const std::vector<int32_t>& getObjectTypes() const { return ObjectTypes; }
    CGUIListbox* getUpperList() const { return UpperList; }
    CGUIListbox* getLowerList() const { return LowerList; }
    CGUITextCheckButton* getLevelButton() const { return LevelButton; }
    CGUITextCheckButton* getVocationButton() const { return VocationButton; }
    CGUITextCheckButton* getOneHandedButton() const { return OneHandedButton; }
    CGUITextCheckButton* getTwoHandedButton() const { return TwoHandedButton; }
    CGUITextCheckButton* getAnonymousButton() const { return AnonymousButton; }
    CGUITextCheckButton* getSellButton() const { return SellButton; }
    CGUITextCheckButton* getBuyButton() const { return BuyButton; }
    CGUIEdit* getSearchEdit() const { return SearchEdit; }
    CGUIEdit* getPriceEdit() const { return PriceEdit; }
    CGUIButtonSlider* getUpperSlider() const { return UpperSlider; }
    CGUIButtonSlider* getLowerSlider() const { return LowerSlider; }
    CGUIButtonSlider* getCreateSlider() const { return CreateSlider; }
    CGUITextButton* getUpperAccept() const { return UpperAccept; }
    CGUITextButton* getLowerAccept() const { return LowerAccept; }
    CGUITextButton* getCreateButton() const { return CreateButton; }
    CGUITextRectangle* getBalanceText() const { return BalanceText; }
    CGUITextRectangle* getUpperLabel() const { return UpperLabel; }
    CGUITextRectangle* getLowerLabel() const { return LowerLabel; }
    CGUITextRectangle* getUpperAmountText() const { return UpperAmountText; }
    CGUITextRectangle* getUpperTotalText() const { return UpperTotalText; }
    CGUITextRectangle* getLowerAmountText() const { return LowerAmountText; }
    CGUITextRectangle* getLowerTotalText() const { return LowerTotalText; }
    CGUITextRectangle* getCreateAmountText() const { return CreateAmountText; }
    CGUITextRectangle* getFeeText() const { return FeeText; }
    CGUIFocusGroup& getFocusGroup() { return FocusGroup; }
    bool isOffersMode() const { return OffersMode; }
    int getPendingBrowseType() const { return PendingBrowseType; }
    // How many times the market's type list was fetched (once per dialog).
    int getTypeListFetches() const { return TypeListFetches; }

private:
    void fillCategories();
    void rebuildObjectList();
    void refreshLists();
    void clearBrowsedObject();
    void scheduleBrowse(int Type);
    void sendDueBrowse();
    // The type of the selected object line, 0 for none.
    int selectedType() const;
    int selectedCategory() const;
    bool isFilteredOut(int Type, int Category, const char* Search) const;
    void updateAcceptRange(bool IsBuy);
    void updateAcceptTexts(bool IsBuy);
    void updateCreateRange(bool Buy);
    void updateCreateTexts();
    bool canCreate() const;
    void createOffer();
    void acceptOffer(bool IsBuy);
    void selectObject();
    void handleKey(int Key);

    CGUIListbox* CategoryList = nullptr;
    CGUITextCheckButton* LevelButton = nullptr;
    CGUITextCheckButton* VocationButton = nullptr;
    CGUITextCheckButton* OneHandedButton = nullptr;
    CGUITextCheckButton* TwoHandedButton = nullptr;
    CGUIListbox* ObjectList = nullptr;
    std::vector<int32_t> ObjectTypes;
    CGUIEdit* SearchEdit = nullptr;
    CGUITextRectangle* BalanceText = nullptr;
    CGUITextRectangle* UpperLabel = nullptr;
    CGUITextRectangle* UpperAmountText = nullptr;
    CGUITextRectangle* UpperTotalText = nullptr;
    CGUIButtonSlider* UpperSlider = nullptr;
    CGUITextButton* UpperAccept = nullptr;
    CGUIListbox* UpperList = nullptr;
    CGUITextRectangle* LowerLabel = nullptr;
    CGUITextRectangle* LowerAmountText = nullptr;
    CGUITextRectangle* LowerTotalText = nullptr;
    CGUIButtonSlider* LowerSlider = nullptr;
    CGUITextButton* LowerAccept = nullptr;
    CGUIListbox* LowerList = nullptr;
    CGUITextCheckButton* AnonymousButton = nullptr;
    CGUITextRectangle* CreateAmountText = nullptr;
    CGUIButtonSlider* CreateSlider = nullptr;
    CGUITextButton* CreateButton = nullptr;
    CGUITextCheckButton* SellButton = nullptr;
    CGUITextCheckButton* BuyButton = nullptr;
    CGUIEdit* PriceEdit = nullptr;
    CGUITextRectangle* FeeText = nullptr;
    bool OffersMode = true;
    CGUIFocusGroup FocusGroup;
    int PendingBrowseType = 0;
    int BrowseDueTime = 0;
    // Every market type sorted by name, fetched once: the search runs over it on every key.
    std::vector<int32_t> MarketTypes;
    int TypeListFetches = 0;
};

class CMarketOwnOffersDialog : public CGUIComposite
{
public:
    CMarketOwnOffersDialog();
    ~CMarketOwnOffersDialog() override;

    void draw(int Surface, int x, int y) override;
    void keyPress(int Key) override;
    void handleEvent(int Event) override;

    CGUIListbox* getUpperList() const { return UpperList; }
    CGUIListbox* getLowerList() const { return LowerList; }
    CGUITextRectangle* getUpperLabel() const { return UpperLabel; }
    CGUITextRectangle* getLowerLabel() const { return LowerLabel; }
    CGUITextButton* getUpperCancel() const { return UpperCancel; }
    CGUITextButton* getLowerCancel() const { return LowerCancel; }
    bool isCurrentMode() const { return CurrentMode; }

private:
    int listKind() const;
    void refreshLists();
    void cancelOffer(bool IsBuy);

    CGUITextRectangle* UpperLabel = nullptr;
    CGUITextButton* UpperCancel = nullptr;
    CGUIListbox* UpperList = nullptr;
    CGUITextRectangle* LowerLabel = nullptr;
    CGUITextButton* LowerCancel = nullptr;
    CGUIListbox* LowerList = nullptr;
    bool CurrentMode = true;
};
