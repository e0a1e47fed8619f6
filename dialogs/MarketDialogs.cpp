/*
 * Implements the two market dialogs and the factories that wrap each in a modal frame. The browser
 * narrows the cached market object types by category, search text and level, vocation and hand
 * filters. It delays a browse request for the selected type and shows either that type's buy and
 * sell offers or its details and statistics. Sliders bound how many pieces can be accepted or
 * offered. The own-offers dialog lists the player's current or past offers and can cancel current
 * ones. Neither dialog waits for replies: each draw polls the market state's change flags and
 * rebuilds lists, and the two dialogs hand over to each other by closing and posting a message to
 * MessageQueue.
 */
#include "dialogs/MarketDialogs.h"

#include "dialogs/DialogFactory.h"
#include "dialogs/DialogTexts.h"
#include "dialogs/GameDialogParts.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/TextUtils.h"
#include "gui/Buttons.h"
#include "gui/EditField.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "gui/ListBox.h"
#include "gui/ModalDialog.h"
#include "gui/ScrollBars.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "gui/TextRectangles.h"
#include "net/ClientMessages.h"
#include "state/Market.h"
#include "world/Objects.h"
#include "world/Player.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
// Maximum length of the search field; isFilteredOut also copies object names into buffers of this
// size, so only the first 29 characters of a name are searched.
constexpr int SEARCH_LENGTH = 29;
// Maximum number of characters in the price field; ParseMarketPrice still clamps whatever the
// field holds.
constexpr int PRICE_LENGTH = 9;
// Category value that, in isFilteredOut, also admits every type whose category
// IsMarketWeaponCategory(..., false) accepts.
constexpr int WEAPONS_ALL = 23;
// Body position that a type must report to pass the "1H" filter.
constexpr int ONE_HANDED = 6;
// Body position that a type must report to pass the "2H" filter.
constexpr int TWO_HANDED = 0;
// The character the search accepts besides the letters (a small n with tilde).
constexpr int SEARCH_EXTRA_CHARACTER = 0xF1;

// Normal text style for list lines, shared by every list this file fills.
const TTextStyle& ListStyle()
{
    return SkinProperties.Listbox.TextStyle;
}

// Creates a check button, adds it to Owner and returns it; the Owner keeps it as a child.
CGUITextCheckButton* AddCheckButton(CGUIComposite* Owner, const TGUIPoint& At, const char* Caption, int Up,
                                    int Down, int Event, const char* Tooltip, bool Checked)
{
    // An Event of 0 gives the button no target, so it only toggles its Checked flag and is read
    // when needed, as the anonymous button is in createOffer.
    auto* Button = new CGUITextCheckButton(At.x, At.y, Caption, Up, Down, Event != 0 ? Owner : NO_TARGET,
                                           Event, Tooltip, Tooltip, Checked);
    Owner->appendChild(Button);
    return Button;
}

// A button that the dialog switches off at times, with its face for that.
CGUITextButton* AddButton(CGUIComposite* Owner, const TGUIPoint& At, const char* Caption, int Event,
                          int InactiveSkin)
{
    // The button is created with Owner as its target for Event, and setInactiveSkin gives the face
    // shown while Enabled is false.
    auto* Button = new CGUITextButton(Caption, At.x, At.y, Owner, Event, nullptr);
    Button->setInactiveSkin(InactiveSkin);
    Owner->appendChild(Button);
    return Button;
}

// Creates a slider with its button frame and adds it to Owner; the range is set afterwards by
// SetSliderMaximum.
CGUIButtonSlider* AddSlider(CGUIComposite* Owner, const TGUIRectangle& Box, int Event)
{
    auto* Slider = new CGUIButtonSlider(Box.x, Box.y, Box.Width, Box.Height, Owner, Event);
    Owner->appendChild(Slider);
    // Starts at 0..0 with value 0, so nothing can be accepted or created until a range has been
    // computed.
    Slider->getSlider()->setRange(0, 0, 0);
    return Slider;
}

// Creates a list box and adds it to Owner.
CGUIListbox* AddList(CGUIComposite* Owner, const TGUIRectangle& Box, int Event)
{
    // As with check buttons, an Event of 0 leaves the list without a target; the own-offers lists
    // use this and are only read through getSelectedLine.
    auto* List = new CGUIListbox(Box.x, Box.y, Box.Width, Box.Height, Event != 0 ? Owner : NO_TARGET, Event);
    Owner->appendChild(List);
    return List;
}

// Creates a text field limited to MaxLength characters and adds it to Owner.
CGUIEdit* AddEdit(CGUIComposite* Owner, const TGUIRectangle& Box, int MaxLength)
{
    auto* Edit = new CGUIEdit(MaxLength, Box.x, Box.y, Box.Width, Box.Height);
    Owner->appendChild(Edit);
    return Edit;
}

// Sets a slider to 1..Maximum keeping its value, or to 0..0 when nothing can be chosen.
void SetSliderMaximum(CGUIButtonSlider* Slider, int64_t Maximum)
{
    // The current value is passed on so a chosen amount survives a range change, e.g. value 3
    // stays 3 when the maximum moves from 10 to 5.
    CGUISlider* Inner = Slider->getSlider();
    // Maxima above INT32_MAX are capped so the int range of the slider cannot overflow.
    if (Maximum > 0)
        Inner->setRange(1, static_cast<int>(std::min<int64_t>(Maximum, INT32_MAX)), Inner->getValue());
    else
        Inner->setRange(0, 0, 0);
}
} // namespace

// Fee for creating an offer: one percent of the total price rounded up, between 20 and 1000 gold.
int64_t GetMarketFee(uint64_t PricePerObject, uint64_t Amount)
{
    // Large offers, over 100 pieces at over 1000 gold each, would always reach the cap, so the cap
    // is returned without multiplying.
    if (Amount > 100 && PricePerObject > 1000)
        return 1000;
    // Price and amount are bounded by the price field and the slider, so the product fits.
    uint64_t Fee = (PricePerObject * Amount + 99) / 100;
    // Rounding up then clamping: price 1234 and amount 7 give (8638 + 99) / 100 = 87; price 150
    // and amount 10 give 15, raised to 20; price 5000 and amount 50 give 2500, lowered to 1000.
    return static_cast<int64_t>(std::clamp<uint64_t>(Fee, 20, 1000));
}

// Reads the leading decimal digits of Text and stops at the first other character, so "12a" gives
// 12 and empty text or "a12" gives 0.
uint32_t ParseMarketPrice(const char* Text)
{
    uint64_t Price = 0;
    for (const char* p = Text; *p >= '0' && *p <= '9'; ++p)
    {
        Price = Price * 10 + static_cast<uint64_t>(*p - '0');
        // Clamping inside the loop keeps Price from growing past MARKET_MAX_PRICE, so a long run
        // of digits cannot overflow the 64-bit value.
        if (Price > MARKET_MAX_PRICE)
            return MARKET_MAX_PRICE;
    }
    return static_cast<uint32_t>(Price);
}

// ---- Offers browser -----------------------------------------------------------

const int CMarketBrowseOffersDialog::CATEGORY_ORDER[CATEGORIES] = {
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 23, 22};

// Builds the browser layout from the skin, then loads the object types and restores the selection
// of whatever type the market state is already browsing.
CMarketBrowseOffersDialog::CMarketBrowseOffersDialog()
{
    const auto& L = SkinProperties.MarketBrowseOffersDialog;
    // Marks the browser as the open market dialog; the destructor clears this only if the marker
    // still reads 1.
    OpenMarketDialog = 1;
    setSize(L.Width, L.Height);

    AddDialogLabel(this, "Categories:", SkinProperties.ModalDialog.TextStyle, L.CategoriesLabel);
    CategoryList = AddList(this, L.Categories, MARKET_EVENT_FILTER);
    LevelButton = AddCheckButton(this, L.LevelButton, "Level", 15, 16, MARKET_EVENT_FILTER,
                                 "Restrict list to objects that match your level", false);
    VocationButton = AddCheckButton(this, L.VocationButton, "Voc.", 15, 16, MARKET_EVENT_FILTER,
                                    "Restrict list to objects that match your vocation", false);
    OneHandedButton = AddCheckButton(this, L.OneHandedButton, "1H", 15, 16, MARKET_EVENT_ONE_HANDED,
                                     "Restrict list to one-handed weapons", false);
    TwoHandedButton = AddCheckButton(this, L.TwoHandedButton, "2H", 15, 16, MARKET_EVENT_TWO_HANDED,
                                     "Restrict list to two-handed weapons", false);
    AddDialogLabel(this, "Object Types (in Depot):", SkinProperties.ModalDialog.TextStyle,
                   L.ObjectTypesLabel);
    ObjectList = AddList(this, L.ObjectTypes, MARKET_EVENT_SELECT_OBJECT);
    AddDialogText(this, "Search:", SkinProperties.ModalDialog.TextStyle, L.SearchLabel);
    SearchEdit = AddEdit(this, L.Search, SEARCH_LENGTH);
    BalanceText = AddDialogText(this, "Balance:", SkinProperties.ModalDialog.TextStyle, L.Balance);

    UpperLabel = AddDialogLabel(this, "Sell Offers:", SkinProperties.ModalDialog.TextStyle, L.UpperLabel);
    UpperAmountText = AddDialogText(this, "0", SkinProperties.ModalDialog.CounterTextStyle, L.UpperAmount);
    UpperSlider = AddSlider(this, L.UpperSlider, MARKET_EVENT_SELL_AMOUNT);
    UpperTotalText = AddDialogText(this, "0", SkinProperties.ModalDialog.CounterTextStyle, L.UpperTotal);
    AddDialogText(this, "gold", SkinProperties.ModalDialog.TextStyle, L.UpperGold);
    UpperAccept = AddButton(this, L.UpperAccept, "Accept", MARKET_EVENT_ACCEPT_SELL_OFFER, L.ButtonInactiveSkin);
    UpperList = AddList(this, L.UpperList, MARKET_EVENT_SELECT_SELL_OFFER);

    LowerLabel = AddDialogLabel(this, "Buy Offers:", SkinProperties.ModalDialog.TextStyle, L.LowerLabel);
    LowerAmountText = AddDialogText(this, "0", SkinProperties.ModalDialog.CounterTextStyle, L.LowerAmount);
    LowerSlider = AddSlider(this, L.LowerSlider, MARKET_EVENT_BUY_AMOUNT);
    LowerTotalText = AddDialogText(this, "0", SkinProperties.ModalDialog.CounterTextStyle, L.LowerTotal);
    AddDialogText(this, "gold", SkinProperties.ModalDialog.TextStyle, L.LowerGold);
    LowerAccept = AddButton(this, L.LowerAccept, "Accept", MARKET_EVENT_ACCEPT_BUY_OFFER, L.ButtonInactiveSkin);
    LowerList = AddList(this, L.LowerList, MARKET_EVENT_SELECT_BUY_OFFER);

    AddDialogLabel(this, "Create Offer:", SkinProperties.ModalDialog.TextStyle, L.CreateLabel);
    AnonymousButton =
        AddCheckButton(this, L.AnonymousButton, "Anonym.", 19, 20, 0, "Create anonymous offer", false);
    CreateAmountText = AddDialogText(this, "0", SkinProperties.ModalDialog.CounterTextStyle, L.CreateAmount);
    CreateSlider = AddSlider(this, L.CreateSlider, MARKET_EVENT_CREATE_AMOUNT);
    CreateButton = AddButton(this, L.CreateButton, "Create", MARKET_EVENT_CREATE, L.ButtonInactiveSkin);
    // The create button stays off until updateCreateTexts finds that canCreate holds.
    CreateButton->Enabled = false;
    // Sell starts checked, so refreshLists first computes the create range for a sell offer.
    SellButton = AddCheckButton(this, L.SellButton, "Sell", 15, 16, MARKET_EVENT_CREATE_SELL,
                                "Create offer to sell objects", true);
    BuyButton = AddCheckButton(this, L.BuyButton, "Buy", 15, 16, MARKET_EVENT_CREATE_BUY,
                               "Create offer to buy objects", false);
    AddDialogText(this, "Piece Price:", SkinProperties.ModalDialog.TextStyle, L.PriceLabel);
    PriceEdit = AddEdit(this, L.Price, PRICE_LENGTH);
    FeeText = AddDialogText(this, "Fee:", SkinProperties.ModalDialog.TextStyle, L.Fee);

    // Both fields share one focus group so handleKey can tell which of them receives typed keys;
    // the search field starts with the focus.
    SearchEdit->setFocusGroup(&FocusGroup);
    PriceEdit->setFocusGroup(&FocusGroup);
    FocusGroup.setActive(SearchEdit);

    // The market object types are fetched once per dialog and then filtered locally on each
    // rebuild.
    MarketTypes = GetMarketObjectTypes();
    ++TypeListFetches;

    // Order matters: fillCategories selects the category of the browsed type, rebuildObjectList
    // then reselects that type, and only then can selectedType find it.
    update();
    fillCategories();
    rebuildObjectList();
    int Type = selectedType();
    // The current offers are dropped and a fresh browse is scheduled, so reopening the dialog
    // shows current offers for the previously browsed type.
    if (Type != 0)
    {
        clearBrowsedObject();
        scheduleBrowse(Type);
    }
}

CMarketBrowseOffersDialog::~CMarketBrowseOffersDialog()
{
    // Another market dialog may already have set its own value, which must not be overwritten
    // here.
    if (OpenMarketDialog == 1)
        OpenMarketDialog = 0;
}

// List line i stands for category CATEGORY_ORDER[i], the same mapping selectedCategory uses to
// turn a line back into a category.
void CMarketBrowseOffersDialog::fillCategories()
{
    CategoryList->clear();
    // No line is selected unless the category of the browsed type is found in the loop.
    CategoryList->selectLine(-1);
    int Browsed = GetMarketBrowseObjectType();
    int BrowsedCategory = Browsed != 0 ? GetTypeMarketCategory(Browsed) : 0;
    for (int Line = 0; Line < CATEGORIES; ++Line)
    {
        CategoryList->addLine(GetMarketCategoryName(CATEGORY_ORDER[Line]), ListStyle());
        if (BrowsedCategory != 0 && CATEGORY_ORDER[Line] == BrowsedCategory)
            CategoryList->selectLine(Line);
    }
}

// Returns 0 when no category line is selected; rebuildObjectList treats 0 as "no category".
int CMarketBrowseOffersDialog::selectedCategory() const
{
    int Line = CategoryList->getSelectedLine();
    return Line >= 0 && Line < CATEGORIES ? CATEGORY_ORDER[Line] : 0;
}

// ObjectTypes runs parallel to the lines of ObjectList; no selection or an out-of-range line gives
// 0, which every caller reads as "no type".
int CMarketBrowseOffersDialog::selectedType() const
{
    int Line = ObjectList->getSelectedLine();
    return Line >= 0 && Line < static_cast<int>(ObjectTypes.size()) ? ObjectTypes[static_cast<size_t>(Line)]
                                                                    : 0;
}

// Empties both browse offer lists and the details in the market state, so stale offers of the
// previous type are not shown while the next browse is pending.
void CMarketBrowseOffersDialog::clearBrowsedObject()
{
    ClearMarketOfferList(true, MARKETLIST_BROWSE);
    ClearMarketOfferList(false, MARKETLIST_BROWSE);
    ClearMarketDetails(0);
}

// Returns true when Type must not appear in the object list; Search must already be lower case, as
// rebuildObjectList makes it.
bool CMarketBrowseOffersDialog::isFilteredOut(int Type, int Category, const char* Search) const
{
    // A non-empty search overrides the category, so searching finds matching types across all
    // categories.
    if (Search[0] != 0)
    {
        const TObjectType* Entry = GetObjectType(Type);
        char Name[SEARCH_LENGTH + 1];
        CopyText(Name, Entry != nullptr ? Entry->Name : "", sizeof(Name));
        ToLowerText(Name);
        if (std::strstr(Name, Search) == nullptr)
            return true;
    }
    else if (Category != 0)
    {
        int TypeCategory = GetTypeMarketCategory(Type);
        // Example: with Category equal to WEAPONS_ALL, a type in any weapon category passes even
        // though its own category differs.
        bool AllWeapons = Category == WEAPONS_ALL && IsMarketWeaponCategory(TypeCategory, false);
        if (TypeCategory != Category && !AllWeapons)
            return true;
    }
    // The level, vocation and hand filters apply whether the list comes from a search or a
    // category.
    if (LevelButton->Checked && PlayerLevel < GetTypeMarketMinLevel(Type))
        return true;
    if (VocationButton->Checked)
    {
        int Professions = GetTypeMarketProfessions(Type);
        // A professions mask of 0 means no vocation restriction; vocations outside 0..30 are
        // rejected so the shift stays within an int, and vocation 2 needs bit value 4 in the mask.
        if (Professions != 0 &&
            (PlayerVocation < 0 || PlayerVocation > 30 || (Professions & (1 << PlayerVocation)) == 0))
            return true;
    }
    // Types without a body position fail both hand filters whenever either is checked.
    bool HasBodyPosition = GetTypeFlag(Type, BODYPOSITION);
    if (OneHandedButton->Checked && (!HasBodyPosition || GetTypeBodyPosition(Type) != ONE_HANDED))
        return true;
    if (TwoHandedButton->Checked && (!HasBodyPosition || GetTypeBodyPosition(Type) != TWO_HANDED))
        return true;
    return false;
}

// Rebuilds the object list from the cached types under the current filters and refreshes the
// balance line.
void CMarketBrowseOffersDialog::rebuildObjectList()
{
    // Cleared first so that draw does not rebuild again for the same depot change.
    MarketDepotChanged = false;
    char Text[49];
    // The balance text is limited to 40 characters.
    FormatText(Text, 40, "Gold: %s", FormatNumber(static_cast<int64_t>(MarketBalance)).c_str());
    BalanceText->setText(Text);

    ObjectList->clear();
    ObjectList->selectLine(-1);
    ObjectTypes.clear();
    int Category = selectedCategory();
    char Search[SEARCH_LENGTH + 1];
    CopyText(Search, SearchEdit->getText(), sizeof(Search));
    ToLowerText(Search);

    // The hand filters only make sense for a search or a weapon category; when disabled they are
    // also unchecked so they cannot silently hide types.
    bool Handed = Search[0] != 0 || IsMarketWeaponCategory(Category, true);
    OneHandedButton->Enabled = Handed;
    TwoHandedButton->Enabled = Handed;
    if (!Handed)
    {
        OneHandedButton->Checked = false;
        TwoHandedButton->Checked = false;
    }

    int Browsed = GetMarketBrowseObjectType();
    // With neither a category nor search text the list stays empty, and any browsed object is
    // dropped with it.
    if (Category == 0 && Search[0] == 0)
    {
        if (Browsed != 0)
            clearBrowsedObject();
        return;
    }

    for (int32_t Type : MarketTypes)
    {
        if (isFilteredOut(Type, Category, Search))
            continue;
        const TObjectType* Entry = GetObjectType(Type);
        unsigned Amount = GetMarketDepotAmount(Type);
        FormatText(Text, sizeof(Text), "%s (%u)", Entry != nullptr ? Entry->Name : "", Amount);
        ObjectList->addLine(Text, Amount != 0 ? ListStyle() : SkinProperties.Listbox.DisabledTextStyle);
        ObjectTypes.push_back(Type);
        // Reselecting the browsed type keeps the selection in place across rebuilds triggered by
        // filter or depot changes.
        if (Type == Browsed)
            ObjectList->selectLine(ObjectList->getNumberOfLines() - 1);
    }
    // The browsed type was filtered out, so its offers are cleared rather than left showing for a
    // type that is not in the list.
    if (ObjectList->getSelectedLine() == -1 && Browsed != 0)
        clearBrowsedObject();
}

// Delays the browse request by MARKET_BROWSE_DELAY so that scrolling through the list sends one
// request; a new type restarts the delay and a repeat of the pending type keeps the old due time.
void CMarketBrowseOffersDialog::scheduleBrowse(int Type)
{
    if (Type == 0 || Type == PendingBrowseType)
        return;
    PendingBrowseType = Type;
    BrowseDueTime = GetGUIMilliseconds() + MARKET_BROWSE_DELAY;
}

void CMarketBrowseOffersDialog::sendDueBrowse()
{
    // Called from each draw, so the request goes out on the first frame after the due time;
    // PendingBrowseType is reset so it is sent once.
    if (PendingBrowseType == 0 || GetGUIMilliseconds() - BrowseDueTime < 0)
        return;
    SendMarketBrowse(MARKETLIST_BROWSE, PendingBrowseType);
    PendingBrowseType = 0;
}

// Selecting the type already browsed changes nothing; another type clears the old offers and
// schedules a browse, and a deselection (type 0) only clears.
void CMarketBrowseOffersDialog::selectObject()
{
    int Type = selectedType();
    if (Type == GetMarketBrowseObjectType())
        return;
    clearBrowsedObject();
    scheduleBrowse(Type);
}

// Refills the two lower lists: sell and buy offers in offers mode, attributes and statistics in
// details mode, each only when the market state holds data for the selected type.
void CMarketBrowseOffersDialog::refreshLists()
{
    UpperList->clear();
    LowerList->clear();
    int Type = selectedType();
    if (OffersMode && Type != 0 && Type == GetMarketBrowseObjectType())
    {
        for (bool IsBuy : {false, true})
        {
            CGUIListbox* List = IsBuy ? LowerList : UpperList;
            int Count = GetNumberOfMarketOffers(IsBuy, MARKETLIST_BROWSE);
            for (int i = 0; i < Count; ++i)
            {
                std::string Line = GetMarketOfferCharacterName(IsBuy, i, MARKETLIST_BROWSE);
                uint32_t Price = GetMarketOfferPrice(IsBuy, i);
                const TTextStyle* Style = &ListStyle();
                // Unusually priced offers get a marker and the warning style, and this check comes
                // before the greying below.
                if (IsMarketPriceUnusual(Price, IsBuy))
                {
                    Line += " (dubious offer)";
                    Style = &SkinProperties.Listbox.WarningTextStyle;
                }
                else if ((!IsBuy && Price > MarketBalance) || (IsBuy && GetMarketDepotAmount(Type) == 0))
                {
                    Style = &SkinProperties.Listbox.DisabledTextStyle;
                }
                List->addLine(Line.c_str(), *Style);
            }
        }
    }
    else if (!OffersMode && Type != 0 && Type == GetMarketDetailObjectType())
    {
        for (bool Attributes : {true, false})
        {
            CGUIListbox* List = Attributes ? UpperList : LowerList;
            int Count = GetNumberOfMarketDetailLines(Attributes);
            for (int i = 0; i < Count; ++i)
            {
                std::vector<std::string> Lines{GetMarketDetailLine(i, Attributes)};
                // Each detail line is wrapped to the detail width, so one source line can add
                // several list lines.
                WrapTextLines(Lines, ListStyle(), false, SkinProperties.MarketBrowseOffersDialog.DetailWidth);
                for (const std::string& Piece : Lines)
                    List->addLine(Piece.c_str(), ListStyle());
            }
        }
    }
    UpperLabel->setText(OffersMode ? "Sell Offers:" : "Details:");
    LowerLabel->setText(OffersMode ? "Buy Offers:" : "Statistics:");
    UpperAccept->Enabled = OffersMode;
    LowerAccept->Enabled = OffersMode;
    // Clearing the lists dropped their selections, so the accept ranges and the create range are
    // recomputed through the same events the controls send.
    handleEvent(MARKET_EVENT_SELECT_SELL_OFFER);
    handleEvent(MARKET_EVENT_SELECT_BUY_OFFER);
    handleEvent(SellButton->Checked ? MARKET_EVENT_CREATE_SELL : MARKET_EVENT_CREATE_BUY);
}

// The maximum for a buy offer is what the depot holds, capped by the offer amount; for a sell
// offer it is what the balance pays for, e.g. balance 1000, price 300 and 5 pieces give min(5, 3)
// = 3.
void CMarketBrowseOffersDialog::updateAcceptRange(bool IsBuy)
{
    CGUIListbox* List = IsBuy ? LowerList : UpperList;
    int Offer = List->getSelectedLine();
    int Type = selectedType();
    int64_t Maximum = 0;
    if (OffersMode && Offer >= 0 && Type != 0)
    {
        int64_t Amount = GetMarketOfferAmount(IsBuy, Offer);
        if (IsBuy)
        {
            Maximum = std::min<int64_t>(GetMarketDepotAmount(Type), Amount);
        }
        else
        {
            uint32_t Price = GetMarketOfferPrice(false, Offer);
            // A price of 0 gives a maximum of 0 rather than dividing by zero.
            int64_t Affordable = Price != 0 ? static_cast<int64_t>(MarketBalance / Price) : 0;
            Maximum = std::min(Amount, Affordable);
        }
    }
    SetSliderMaximum(IsBuy ? LowerSlider : UpperSlider, Maximum);
    updateAcceptTexts(IsBuy);
}

// The total is piece price times slider amount, and 0 when no offer is selected.
void CMarketBrowseOffersDialog::updateAcceptTexts(bool IsBuy)
{
    CGUIListbox* List = IsBuy ? LowerList : UpperList;
    int64_t Amount = (IsBuy ? LowerSlider : UpperSlider)->getSlider()->getValue();
    int Offer = List->getSelectedLine();
    int64_t Price = Offer >= 0 ? GetMarketOfferPrice(IsBuy, Offer) : 0;
    (IsBuy ? LowerAmountText : UpperAmountText)->setText(("amount  " + FormatNumber(Amount)).c_str());
    (IsBuy ? LowerTotalText : UpperTotalText)->setText(("total  " + FormatNumber(Price * Amount)).c_str());
}

// Sends an accept only in offers mode with a selected offer and a positive amount.
void CMarketBrowseOffersDialog::acceptOffer(bool IsBuy)
{
    int Offer = (IsBuy ? LowerList : UpperList)->getSelectedLine();
    int Amount = (IsBuy ? LowerSlider : UpperSlider)->getSlider()->getValue();
    if (!OffersMode || Offer < 0 || Amount <= 0)
        return;
    TMarketOfferID ID = GetMarketOfferID(IsBuy, Offer, MARKETLIST_BROWSE);
    // An all-zero ID means no offer ID was found, so nothing is sent.
    if (ID.Timestamp == 0 && ID.Counter == 0)
        return;
    SendMarketAccept(ID.Timestamp, ID.Counter, Amount);
}

// Unchecks the other mode button so that Sell and Buy act as a pair, then limits the create
// slider.
void CMarketBrowseOffersDialog::updateCreateRange(bool Buy)
{
    (Buy ? SellButton : BuyButton)->Checked = false;
    uint64_t Price = ParseMarketPrice(PriceEdit->getText());
    int Type = selectedType();
    int64_t Maximum = 0;
    if (Type != 0)
    {
        int64_t Limit = GetMarketMaxOfferAmount(Type);
        // A buy offer is limited by how many pieces the balance pays for at the entered price, a
        // sell offer by the depot amount; both are capped by the type's offer limit.
        if (Buy)
            Maximum = std::min<int64_t>(Limit, Price != 0 ? static_cast<int64_t>(MarketBalance / Price) : 0);
        else
            Maximum = std::min<int64_t>(Limit, GetMarketDepotAmount(Type));
    }
    // Example: price 100, balance 2500 and a type limit of 2000 give min(2000, 25) = 25; the last
    // cap keeps price times amount within MARKET_MAX_PRICE.
    Maximum = std::min<int64_t>(Maximum, MARKET_MAX_CREATE_AMOUNT);
    if (Price != 0)
        Maximum = std::min<int64_t>(Maximum, MARKET_MAX_PRICE / Price);
    SetSliderMaximum(CreateSlider, Maximum);
    updateCreateTexts();
}

// Creating needs a free active-offer slot, a selected type, a nonzero price and a positive amount.
bool CMarketBrowseOffersDialog::canCreate() const
{
    return ActiveOffers < MARKET_MAX_ACTIVE_OFFERS && selectedType() != 0 &&
           ParseMarketPrice(PriceEdit->getText()) != 0 && CreateSlider->getSlider()->getValue() > 0;
}

// Every change of price, amount or mode ends here, so this is where the create button's Enabled
// state is kept current.
void CMarketBrowseOffersDialog::updateCreateTexts()
{
    int Amount = CreateSlider->getSlider()->getValue();
    CreateAmountText->setText(FormatNumber(Amount).c_str());
    char Fee[32];
    FormatText(
        Fee, sizeof(Fee), "Fee: %s",
        FormatNumber(GetMarketFee(ParseMarketPrice(PriceEdit->getText()), static_cast<uint64_t>(Amount)))
            .c_str());
    FeeText->setText(Fee);
    CreateButton->Enabled = canCreate();
}

// canCreate is checked again because the state may have changed since the button was enabled; the
// checked Buy button selects a buy offer.
void CMarketBrowseOffersDialog::createOffer()
{
    if (!canCreate())
        return;
    SendMarketCreate(BuyButton->Checked, selectedType(), AnonymousButton->Checked,
                     ParseMarketPrice(PriceEdit->getText()), CreateSlider->getSlider()->getValue());
}

void CMarketBrowseOffersDialog::handleEvent(int Event)
{
    try
    {
        switch (Event)
        {
        // Closing the browser also tells the server that the market is left.
        case MARKET_EVENT_CLOSE:
            SendMarketLeave();
            CloseDialog();
            break;
        case MARKET_EVENT_OFFERS:
        case MARKET_EVENT_DETAILS:
            // Switching to the mode already shown does nothing, so the lists are only rebuilt on a
            // real change.
            if (OffersMode != (Event == MARKET_EVENT_OFFERS))
            {
                OffersMode = Event == MARKET_EVENT_OFFERS;
                refreshLists();
            }
            break;
        case MARKET_EVENT_OWN_OFFERS:
            // The dialog closes itself and posts a message; the own-offers dialog is opened by
            // whoever handles that message.
            CloseDialog();
            MessageQueue.postMessage(MESSAGE_MARKET_OWN_OFFERS, 0, 0);
            break;
        case MARKET_EVENT_ONE_HANDED:
        case MARKET_EVENT_TWO_HANDED:
        {
            CGUITextCheckButton* This = Event == MARKET_EVENT_ONE_HANDED ? OneHandedButton : TwoHandedButton;
            CGUITextCheckButton* Other = Event == MARKET_EVENT_ONE_HANDED ? TwoHandedButton : OneHandedButton;
            // The two hand filters exclude each other; after that the event is handled as a filter
            // change.
            if (This->Checked)
                Other->Checked = false;
            [[fallthrough]];
        }
        case MARKET_EVENT_FILTER:
            // Choosing a category clears the search text because a non-empty search would override
            // the category in isFilteredOut.
            if (CategoryList->getSelectedLine() != -1)
            {
                SearchEdit->clearText();
                if (GetMarketBrowseObjectType() != 0)
                    clearBrowsedObject();
            }
            rebuildObjectList();
            break;
        case MARKET_EVENT_SELECT_OBJECT:
            selectObject();
            break;
        case MARKET_EVENT_SELECT_SELL_OFFER:
        case MARKET_EVENT_SELECT_BUY_OFFER:
            updateAcceptRange(Event == MARKET_EVENT_SELECT_BUY_OFFER);
            break;
        case MARKET_EVENT_SELL_AMOUNT:
        case MARKET_EVENT_BUY_AMOUNT:
            updateAcceptTexts(Event == MARKET_EVENT_BUY_AMOUNT);
            break;
        case MARKET_EVENT_ACCEPT_SELL_OFFER:
        case MARKET_EVENT_ACCEPT_BUY_OFFER:
            acceptOffer(Event == MARKET_EVENT_ACCEPT_BUY_OFFER);
            break;
        case MARKET_EVENT_CREATE_SELL:
        case MARKET_EVENT_CREATE_BUY:
            updateCreateRange(Event == MARKET_EVENT_CREATE_BUY);
            break;
        case MARKET_EVENT_CREATE_AMOUNT:
            updateCreateTexts();
            break;
        case MARKET_EVENT_CREATE:
            createOffer();
            break;
        default:
            // Any event not listed here raises an assertion, handled by CATCH_WRAP1 together with
            // the event value.
            ThrowAssertion(__FILE__, __LINE__, "unknown event", "Event", Event);
        }
    }
    CATCH_WRAP1(Event);
}

// Escape closes, Up and Down move through the object list, and other keys go to the focused field
// only when that field accepts them.
void CMarketBrowseOffersDialog::handleKey(int Key)
{
    if (Key == KEY_ESCAPE)
    {
        handleEvent(MARKET_EVENT_CLOSE);
        return;
    }
    // Modifier flags are stripped only for matching; the original key is what is passed on.
    int Plain = Key & ~(KEYFLAG_SHIFT | KEYFLAG_CTRL | KEYFLAG_ALT);
    if (Plain == KEY_UP || Plain == KEY_DOWN)
    {
        ObjectList->keyPress(Key);
        return;
    }
    bool Editing = Plain == KEY_BACKSPACE || Plain == KEY_LEFT || Plain == KEY_RIGHT ||
                   (Plain >= KEY_INSERT && Plain <= KEY_PAGEDOWN);
    bool Digit = Plain >= '0' && Plain <= '9';
    CGUIEdit* Active = FocusGroup.getActive();
    if (Active == SearchEdit)
    {
        // The search field takes letters, digits, space, apostrophe, hyphen, dot and the extra
        // character, plus the editing keys; anything else is dropped.
        bool Character =
            Plain < 256 && (IsLetter(static_cast<unsigned char>(Plain)) || Plain == ' ' || Plain == '\'' ||
                            Plain == '-' || Plain == '.' || Plain == SEARCH_EXTRA_CHARACTER);
        if (!Editing && !Digit && !Character)
            return;
        SearchEdit->keyPress(Key);
        // Typing into the search deselects the category, since the search text now decides the
        // list.
        CategoryList->selectLine(-1);
        rebuildObjectList();
    }
    else if (Active == PriceEdit)
    {
        // The price field takes only digits and editing keys, and each accepted key recomputes the
        // create range for the current mode.
        if (!Editing && !Digit)
            return;
        PriceEdit->keyPress(Key);
        handleEvent(SellButton->Checked ? MARKET_EVENT_CREATE_SELL : MARKET_EVENT_CREATE_BUY);
    }
}

void CMarketBrowseOffersDialog::keyPress(int Key)
{
    try
    {
        handleKey(Key);
    }
    CATCH_WRAP1(Key);
}

// Polls the market state on each frame: a depot change rebuilds the object list, a change in the
// offers or details shown refreshes the lists, and a due browse request is sent.
void CMarketBrowseOffersDialog::draw(int Surface, int x, int y)
{
    try
    {
        if (MarketDepotChanged)
            rebuildObjectList();
        if (OffersMode ? CheckMarketOfferListChanged(MARKETLIST_BROWSE) : CheckMarketDetailsChanged())
            refreshLists();
        sendDueBrowse();
        const auto& L = SkinProperties.MarketBrowseOffersDialog;
        DrawSkin(155, Surface, x + L.ObjectFrame.x, y + L.ObjectFrame.y, L.ObjectFrame.Width,
                 L.ObjectFrame.Height, 0, 0);
        int Type = selectedType();
        if (Type != 0)
        {
            // A type may be drawn as a different type; 0 means it is drawn as itself.
            int Shown = GetTypeMarketShowAs(Type);
            TObject Object;
            InitObject(Object, 0, Shown != 0 ? Shown : Type);
            DrawObject(Surface, x + L.Object.x, y + L.Object.y, L.Object.Width, Object, 0, 0, 0,
                       x + L.Object.x, y + L.Object.y, L.Object.Width, L.Object.Height,
                       SkinProperties.ObjectDisplay.CountTextStyle, false);
        }
        CGUIComposite::draw(Surface, x, y);
    }
    CATCH_WRAP1(Surface);
}

// ---- Own offers ---------------------------------------------------------------

CMarketOwnOffersDialog::CMarketOwnOffersDialog()
{
    const auto& L = SkinProperties.MarketOwnOffersDialog;
    // Marks the own-offers dialog as the open market dialog; its destructor clears only the value
    // 2.
    OpenMarketDialog = 2;
    setSize(L.Width, L.Height);
    UpperLabel = AddDialogLabel(this, "Sell Offers:", SkinProperties.ModalDialog.TextStyle, L.UpperLabel);
    // The labels are widened by a skin value so the counts added by refreshLists fit.
    UpperLabel->setSize(UpperLabel->getWidth() + L.LabelWidening, UpperLabel->getHeight());
    // The cancel buttons reuse the accept events, which handleEvent maps to cancelOffer.
    UpperCancel = AddButton(this, L.UpperCancel, "Cancel", MARKET_EVENT_ACCEPT_SELL_OFFER, L.CancelInactiveSkin);
    UpperList = AddList(this, L.UpperList, 0);
    LowerLabel = AddDialogLabel(this, "Buy Offers:", SkinProperties.ModalDialog.TextStyle, L.LowerLabel);
    LowerLabel->setSize(LowerLabel->getWidth() + L.LabelWidening, LowerLabel->getHeight());
    LowerCancel = AddButton(this, L.LowerCancel, "Cancel", MARKET_EVENT_ACCEPT_BUY_OFFER, L.CancelInactiveSkin);
    LowerList = AddList(this, L.LowerList, 0);
    update();
    // Requests the current own offers at once; draw shows them when the change flag reports them.
    SendMarketBrowse(MARKETLIST_OWN, 0);
}

CMarketOwnOffersDialog::~CMarketOwnOffersDialog()
{
    if (OpenMarketDialog == 2)
        OpenMarketDialog = 0;
}

// Current mode shows the player's open offers, otherwise their offer history.
int CMarketOwnOffersDialog::listKind() const
{
    return CurrentMode ? MARKETLIST_OWN : MARKETLIST_HISTORY;
}

// Refills both lists for the current kind; the labels carry the counts, e.g. "Sell Offers (3):".
void CMarketOwnOffersDialog::refreshLists()
{
    int Kind = listKind();
    for (bool IsBuy : {false, true})
    {
        CGUIListbox* List = IsBuy ? LowerList : UpperList;
        List->clear();
        List->selectLine(-1);
        int Count = GetNumberOfMarketOffers(IsBuy, Kind);
        for (int i = 0; i < Count; ++i)
            List->addLine(GetMarketOfferCharacterName(IsBuy, i, Kind), SkinProperties.Listbox.TextStyle);
        std::string Label =
            std::string(IsBuy ? "Buy Offers (" : "Sell Offers (") + std::to_string(Count) + "):";
        (IsBuy ? LowerLabel : UpperLabel)->setText(Label.c_str());
    }
    // Only current offers can be cancelled, so the cancel buttons are off while the history is
    // shown.
    UpperCancel->Enabled = CurrentMode;
    LowerCancel->Enabled = CurrentMode;
}

void CMarketOwnOffersDialog::cancelOffer(bool IsBuy)
{
    int Line = (IsBuy ? LowerList : UpperList)->getSelectedLine();
    // History lines are never cancelled, even when selected.
    if (!CurrentMode || Line < 0)
        return;
    TMarketOfferID ID = GetMarketOfferID(IsBuy, Line, MARKETLIST_OWN);
    if (ID.Timestamp != 0 || ID.Counter != 0)
        SendMarketCancel(ID.Timestamp, ID.Counter);
}

void CMarketOwnOffersDialog::handleEvent(int Event)
{
    try
    {
        switch (Event)
        {
        case MARKET_EVENT_CLOSE:
            CloseDialog();
            // Closing posts a message so that the browser is reopened elsewhere.
            MessageQueue.postMessage(MESSAGE_MARKET_OFFERS, 0, 0);
            break;
        case MARKET_EVENT_OWN_OFFERS:
        case MARKET_EVENT_HISTORY:
        {
            bool Current = Event == MARKET_EVENT_OWN_OFFERS;
            // Switching only on a real change; the lists of the new kind are emptied before the
            // request so old entries are not shown while the reply is pending.
            if (CurrentMode == Current)
                break;
            CurrentMode = Current;
            ClearMarketOfferList(true, listKind());
            ClearMarketOfferList(false, listKind());
            SendMarketBrowse(listKind(), 0);
            break;
        }
        case MARKET_EVENT_ACCEPT_SELL_OFFER:
        case MARKET_EVENT_ACCEPT_BUY_OFFER:
            cancelOffer(Event == MARKET_EVENT_ACCEPT_BUY_OFFER);
            break;
        default:
            ThrowAssertion(__FILE__, __LINE__, "unknown event", "Event", Event);
        }
    }
    CATCH_WRAP1(Event);
}

void CMarketOwnOffersDialog::keyPress(int Key)
{
    try
    {
        if (Key == KEY_ESCAPE)
            handleEvent(MARKET_EVENT_CLOSE);
    }
    CATCH_WRAP1(Key);
}

void CMarketOwnOffersDialog::draw(int Surface, int x, int y)
{
    try
    {
        // Only the list kind being shown is polled for changes.
        if (CheckMarketOfferListChanged(listKind()))
            refreshLists();
        CGUIComposite::draw(Surface, x, y);
    }
    CATCH_WRAP1(Surface);
}

// ---- Factories ------------------------------------------------------------------

CGUIModalDialog* DialogFactory::createMarketBrowseOffersDialog()
{
    // Close leaves the market, My Offers switches to the own-offers dialog, and Details and Offers
    // switch what the browser's two lower lists show.
    auto* Body = new CMarketBrowseOffersDialog();
    auto* Dialog = new CGUIModalDialog("Market Offers", Body);
    Dialog->setCancelButton("Close", Body, MARKET_EVENT_CLOSE);
    Dialog->setOkButton("My Offers", DIALOG_WIDE_BUTTON_SKIN, DIALOG_WIDE_BUTTON_SKIN_PRESSED, Body,
                        MARKET_EVENT_OWN_OFFERS);
    Dialog->setThirdButton("Details", Body, MARKET_EVENT_DETAILS, DIALOG_WIDE_BUTTON_SKIN,
                           DIALOG_WIDE_BUTTON_SKIN_PRESSED);
    Dialog->setFourthButton("Offers", Body, MARKET_EVENT_OFFERS, DIALOG_WIDE_BUTTON_SKIN,
                            DIALOG_WIDE_BUTTON_SKIN_PRESSED);
    // EnterTarget is set to a default-constructed event in place of any button event set above.
    Dialog->EnterTarget = TGUIEvent();
    return Dialog;
}

CGUIModalDialog* DialogFactory::createMarketOwnOffersDialog()
{
    // Offer History and Current Offers switch the list kind, and Close returns to the browser
    // through the posted message.
    auto* Body = new CMarketOwnOffersDialog();
    auto* Dialog = new CGUIModalDialog("My Offers", Body);
    Dialog->setCancelButton("Close", Body, MARKET_EVENT_CLOSE);
    Dialog->setOkButton("Offer History", DIALOG_WIDE_BUTTON_SKIN, DIALOG_WIDE_BUTTON_SKIN_PRESSED, Body,
                        MARKET_EVENT_HISTORY);
    Dialog->setThirdButton("Current Offers", Body, MARKET_EVENT_OWN_OFFERS, DIALOG_WIDE_BUTTON_SKIN,
                           DIALOG_WIDE_BUTTON_SKIN_PRESSED);
    Dialog->EnterTarget = TGUIEvent();
    return Dialog;
}
