/*
 * Builds the NPC trade window from three stacked parts: a buy/sell switch, a sorted list of wares,
 * and a deal panel with an amount slider, price and money. Events go up by id: the switch fires
 * EVENT_SIDE and the list fires EVENT_WARE to the window, which re-lists the wares for the chosen
 * side or hands the selected ware to the deal panel. The wares and player-goods arrays arrive as
 * raw buffers that the list takes over and frees. LimitTradeAmount caps amounts by money,
 * capacity, backpacks and worn objects.
 */
#include "sidewindows/NPCTrade.h"

#include "sidewindows/ContentWindowFactory.h"

#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "foundation/TextUtils.h"
#include "gui/Buttons.h"
#include "gui/Shortcuts.h"
#include "gui/ListBox.h"
#include "gui/ScrollBars.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "gui/TextRectangles.h"
#include "net/ClientMessages.h"
#include "net/ItemHandlers.h"
#include "render/Graphics.h"
#include "state/Inventory.h"
#include "world/Objects.h"
#include "world/Player.h"

#include <algorithm>
#include <cstring>
#include <utility>

// Every message this window sends to the server goes through this table.
TNPCTradeSends NPCTradeSends = {SendLookAtWare, SendBuyWare, SendSellWare, SendCloseNPCTrade};

namespace
{
constexpr int LENS_HELP_NPC_TRADE = 19;
// A backpack holds 20 pieces (2000 of a stackable ware), weighs 18.00 oz
// and costs 20 gold.
constexpr int BACKPACK_PIECES = 20;
constexpr int BACKPACK_STACKABLE_PIECES = 2000;
constexpr uint64_t BACKPACK_WEIGHT = 1800;
constexpr uint64_t BACKPACK_PRICE = 20;

enum : int
{
    EVENT_OK = 1,
    EVENT_BUY = 12,
    EVENT_SELL = 13,
    EVENT_SLIDER = 21,
    EVENT_SIDE = 40,
    EVENT_WARE = 41,
};

bool IsCumulative(int Type)
{
    const TCheckedVector<TObjectType>* Table = ObjectProperties;
    // Checks Type against the bounds of the object table before reading its flag; a type out of
    // bounds, or a missing table, counts as not stackable.
    if (Type <= 0 || Table == nullptr || Type < Table->min || static_cast<int64_t>(Type) - Table->min >= Table->d)
        return false;
    return GetTypeFlag(Type, CUMULATIVE);
}

int PiecesPerBackpack(int Type)
{
    return IsCumulative(Type) ? BACKPACK_STACKABLE_PIECES : BACKPACK_PIECES;
}

uint64_t Backpacks(uint64_t Pieces, int PerBackpack)
{
    // Rounds up: 21 pieces at 20 per backpack need 2 backpacks, and 0 pieces need 0.
    return (Pieces + PerBackpack - 1) / PerBackpack;
}

uint32_t FreeCapacity()
{
    // A negative capacity counts as 0.
    return static_cast<uint32_t>(std::max(PlayerCapacity, 0));
}
} // namespace

void LimitTradeAmount(int& Amount, uint64_t Money, bool Buying, int Type, int Weight, int Price)
{
    // Clamps Amount in place to what can really be traded. When buying, weight and price count as
    // at least 1, so neither division can divide by 0.
    Amount = std::clamp(Amount, 0, MAX_TRADE_AMOUNT);
    if (Buying)
    {
        const uint64_t w = static_cast<uint64_t>(std::max(Weight, 1));
        const uint64_t p = static_cast<uint64_t>(std::max(Price, 1));
        const uint64_t C = FreeCapacity();
        uint64_t n = Money / p;
        if (!IgnoreCapacity)
            n = std::min<uint64_t>(n, static_cast<uint32_t>(C / w));
        // No deal moves more than 100 pieces, so the search below takes at
        // most 100 steps however rich the player is.
        n = std::min<uint64_t>(n, MAX_TRADE_AMOUNT);
        // With backpacks, the count steps down until the pieces plus their backpacks fit both the
        // money and the capacity. For example, with price 10, money 230 and 20 per backpack, 21
        // pieces cost 210+40=250, which is too much, while 20 pieces cost 200+20=220, which fits.
        if (BuyWithBackpacks && n > 0)
        {
            const int Per = PiecesPerBackpack(Type);
            for (; n > 0; --n)
            {
                const uint64_t b = Backpacks(n, Per);
                const bool Affordable = n * p + BACKPACK_PRICE * b <= Money;
                const bool Carried = IgnoreCapacity || n * w + BACKPACK_WEIGHT * b <= C;
                if (Affordable && Carried)
                    break;
            }
        }
        Amount = std::clamp(Amount, 0, static_cast<int>(n));
        return;
    }
    // Unless equipped objects may be sold, the worn objects of this type are taken off the amount
    // the player can sell.
    if (SellEquipped)
        return;
    const bool Cumulative = IsCumulative(Type);
    for (int Position = 1; Position <= BODY_POSITIONS; ++Position)
    {
        const TObject* Worn = GetBodyObject(Position);
        if (Worn == nullptr || Worn->Type != Type || Type == 0)
            continue;
        // A stackable worn object takes off its Data value, never below 0; a non-stackable one
        // takes off 1.
        Amount -= Cumulative ? std::max(Worn->Data, 0) : 1;
    }
    Amount = std::max(Amount, 0);
}

void SortNPCTradeWares(TNPCWare* Begin, TNPCWare* End, int Order, bool Buying)
{
    auto ByName = [](const TNPCWare& A, const TNPCWare& B) { return CompareTextNoCase(A.Name, B.Name) < 0; };
    // Order 1 sorts by the current side's price. Order 2 sorts by weight when buying, and by owned
    // amount, highest first, when selling. Any other order makes every key 0, so the wares are
    // sorted by name alone.
    auto Key = [Order, Buying](const TNPCWare& Ware) -> int64_t
    {
        if (Order == 1)
            return Buying ? Ware.BuyPrice : Ware.SellPrice;
        if (Order == 2)
            return Buying ? static_cast<int64_t>(Ware.Weight) : -static_cast<int64_t>(Ware.Amount);
        return 0;
    };
    std::sort(Begin, End,
              [&](const TNPCWare& A, const TNPCWare& B)
              {
                  const int64_t KA = Key(A), KB = Key(B);
                  // Ties always fall back to the name, compared without case.
                  return KA != KB ? KA < KB : ByName(A, B);
              });
}

// ---- Buy/Sell switch ---------------------------------------------------------

CNPCTradeBuySellWindow::CNPCTradeBuySellWindow(CGUIComponent* Window, int _Event) : Event(Window, _Event)
{
    const auto& Look = SkinProperties.NPCTradeWindow;
    BuyButton = new CGUITextCheckButton(Look.BuyButton.x, Look.BuyButton.y, "Buy", 13, 14, this, EVENT_BUY,
                                        "Buy items from the NPC", "You are currently buying items from the NPC",
                                        true);
    SellButton = new CGUITextCheckButton(Look.SellButton.x, Look.SellButton.y, "Sell", 13, 14, this, EVENT_SELL,
                                         "Sell items to the NPC", "You are currently selling items to the NPC",
                                         false);
    appendChild(BuyButton);
    appendChild(SellButton);
}

void CNPCTradeBuySellWindow::setSize(int _Width, int _Height)
{
    CGUIComposite::setSize(_Width, _Height);
    const auto& Look = SkinProperties.NPCTradeWindow;
    placeChild(BuyButton, Look.BuyButton.x, Look.BuyButton.y);
    placeChild(SellButton, Look.SellButton.x, Look.SellButton.y);
}

void CNPCTradeBuySellWindow::draw(int Surface, int x, int y)
{
    ASSERT(x>=0);
    ASSERT(y>=0);
    DrawSkin(BACKGROUND_SKIN, Surface, x, y, Width, Height, 0, 0);
    CGUIComposite::draw(Surface, x, y);
}

void CNPCTradeBuySellWindow::handleEvent(int _Event)
{
    // Other event ids are ignored.
    if (_Event != EVENT_BUY && _Event != EVENT_SELL)
        return;
    // A click on the side already chosen undoes its own toggle.
    Buying = _Event == EVENT_BUY;
    BuyButton->Checked = Buying;
    SellButton->Checked = !Buying;
    // Tells the window that the side changed, even when the same side was chosen again.
    Event.fire();
}

// ---- Wares list --------------------------------------------------------------

CNPCTradeWaresWindow::CNPCTradeWaresWindow(CGUIComponent* Window, int _Event) : Event(Window, _Event)
{
    List = new CGUIListbox(Window, _Event, NO_TARGET, 0);
    appendChild(List);
}

CNPCTradeWaresWindow::~CNPCTradeWaresWindow()
{
    // The wares arrive as a raw char buffer from setWares and are freed as that same type.
    delete[] reinterpret_cast<char*>(Wares);
}

void CNPCTradeWaresWindow::setSize(int _Width, int _Height)
{
    CGUIComposite::setSize(_Width, _Height);
    placeChildSized(List, 0, 0, 0, 0);
}

int CNPCTradeWaresWindow::getMinimumHeight()
{
    const auto& Look = SkinProperties.NPCTradeWindow;
    // Room for three lines plus the margins. For example, with line height 12, spacing 2 and
    // margin 4, this gives 3*14+2*6=54.
    return 3 * (Look.ListLineHeight + Look.ListLineSpacing) + 2 * (Look.ListLineSpacing + Look.ListMargin);
}

int CNPCTradeWaresWindow::getContentHeight()
{
    const auto& Look = SkinProperties.NPCTradeWindow;
    const int Height = List->getNumberOfLines() * (Look.ListLineHeight + Look.ListLineSpacing) +
                       2 * (Look.ListLineSpacing + Look.ListMargin);
    // Never less than the minimum, so an empty list still keeps room for three lines.
    return std::max(Height, getMinimumHeight());
}

void CNPCTradeWaresWindow::draw(int Surface, int x, int y)
{
    ASSERT(x>=0);
    ASSERT(y>=0);
    CGUIComposite::draw(Surface, x, y);
}

bool CNPCTradeWaresWindow::rightClick(int, int, int)
{
    // A right click anywhere in the list asks for the wares menu of the current side.
    MessageQueue.postMessage(MESSAGE_WARES_MENU, Buying ? 1 : 0, 0);
    return true;
}

void CNPCTradeWaresWindow::setWares(TNPCWare* _Wares, bool _Buying, int _Count)
{
    ASSERT(_Wares != NULL);
    // Frees the previous buffer; the new one is owned from here on.
    delete[] reinterpret_cast<char*>(Wares);
    Wares = _Wares;
    Count = std::max(_Count, 0);
    Buying = _Buying;
    // A weight or price below 0 from the server counts as 0.
    for (int i = 0; i < Count; ++i)
    {
        TNPCWare& Ware = Wares[i];
        // Forces a terminator into the fixed name buffer before sorting or formatting reads it.
        Ware.Name[sizeof(Ware.Name) - 1] = 0;
        Ware.Weight = std::max(Ware.Weight, 0);
        Ware.BuyPrice = std::max(Ware.BuyPrice, 0);
        Ware.SellPrice = std::max(Ware.SellPrice, 0);
        Ware.Amount = std::max(Ware.Amount, 0);
        // WindowData maps a ware to its row in the list; it stays -1 until updateWares lists the
        // ware.
        Ware.WindowData = -1;
    }
    updateWares();
}

void CNPCTradeWaresWindow::setPlayerGoods(TPlayerGood* PlayerGoods, uint64_t _Money, int GoodsCount)
{
    ASSERT(PlayerGoods != NULL);
    Money = _Money;
    // Without wares, only the money is taken; the goods buffer is freed either way.
    if (Wares != nullptr && Count > 0)
    {
        for (int i = 0; i < Count; ++i)
        {
            TNPCWare& Ware = Wares[i];
            Ware.Amount = 0;
            for (int g = 0; g < GoodsCount; ++g)
            {
                const TPlayerGood& Good = PlayerGoods[g];
                // Only the first matching good counts, and Type 0 never matches.
                if (Good.Type != 0 && Good.Type == Ware.Type && Good.Data == Ware.Data)
                {
                    Ware.Amount = std::max(Good.Amount, 0);
                    break;
                }
            }
        }
        delete[] reinterpret_cast<char*>(PlayerGoods);
        updateWares();
        return;
    }
    delete[] reinterpret_cast<char*>(PlayerGoods);
}

void CNPCTradeWaresWindow::setBuying(bool _Buying)
{
    Buying = _Buying;
    updateWares();
}

void CNPCTradeWaresWindow::updateWares()
{
    if (Wares == nullptr)
        return;
    const auto& Look = SkinProperties.NPCTradeWindow;
    CGUIScrollbar* Scrollbar = List->getScrollBar() != nullptr ? List->getScrollBar()->getScrollbar() : nullptr;
    // The scroll position is kept only when the list already had more than one line.
    const bool KeepScroll = List->getNumberOfLines() > 1 && Scrollbar != nullptr;
    const int ScrollValue = KeepScroll ? Scrollbar->getValue() : 0;

    int SelectedType = 0;
    int SelectedData = 0;
    // The selection is remembered by Type and Data, because sorting and filtering change the rows.
    const int Selected = List->getSelectedLine();
    if (Selected >= 0 && Selected <= Count - 1)
    {
        for (int i = 0; i < Count; ++i)
        {
            if (Wares[i].WindowData == Selected)
            {
                SelectedType = Wares[i].Type;
                SelectedData = Wares[i].Data;
            }
        }
    }

    List->clear();
    SortNPCTradeWares(Wares, Wares + Count, GetNPCTradeSortOrder(Buying), Buying);
    int Row = 0;
    int NewSelection = -1;
    for (int i = 0; i < Count; ++i)
    {
        TNPCWare& Ware = Wares[i];
        const int Price = Buying ? Ware.BuyPrice : Ware.SellPrice;
        // Wares without a price on the current side are left out of the list.
        if (Price <= 0)
        {
            Ware.WindowData = -1;
            continue;
        }
        char Text[55];
        FormatText(Text, sizeof(Text), "%s: %u gold, %d.%02d oz", Ware.Name, static_cast<unsigned>(Price),
                   Ware.Weight / 100, Ware.Weight % 100);
        // Buying starts from the most a single deal may move, selling from what the player owns.
        // The line style shows whether any amount can be traded at all.
        int Tradeable = Buying ? MAX_TRADE_AMOUNT : Ware.Amount;
        if (Tradeable >= 1)
            LimitTradeAmount(Tradeable, Money, Buying, Ware.Type, Ware.Weight, Ware.BuyPrice);
        List->addLine(Text, Tradeable > 0 ? Look.TradeableStyle : Look.OtherStyle);
        Ware.WindowData = Row;
        if (SelectedType != 0 && Ware.Type == SelectedType && Ware.Data == SelectedData)
            NewSelection = Row;
        ++Row;
    }
    // Gets -1 when the ware that was selected is no longer listed.
    List->selectLine(NewSelection);
    if (KeepScroll)
        Scrollbar->setValue(ScrollValue);
    // The window then refreshes the deal panel from the new selection.
    Event.fire();
}

void CNPCTradeWaresWindow::getSelectedWare(int& Type, int& Data, char* Name, int& Weight, int& Price, int& Amount)
{
    ASSERT(Name != NULL);
    Name[0] = 0;
    Type = Data = Weight = Price = Amount = 0;
    const int Selected = List->getSelectedLine();
    // All outputs stay 0 or empty when no row is selected. Name must hold 35 characters, and
    // Weight is filled in only when buying.
    if (Wares == nullptr || Selected < 0 || Selected > Count - 1)
        return;
    for (int i = 0; i < Count; ++i)
    {
        const TNPCWare& Ware = Wares[i];
        if (Ware.WindowData != Selected)
            continue;
        CopyText(Name, Ware.Name, 35);
        Type = Ware.Type;
        Data = Ware.Data;
        if (Buying)
        {
            Weight = Ware.Weight;
            Price = Ware.BuyPrice;
            Amount = MAX_TRADE_AMOUNT;
        }
        else
        {
            Price = Ware.SellPrice;
            Amount = Ware.Amount;
        }
        return;
    }
}

// ---- Deal panel --------------------------------------------------------------

CNPCTradeDealWindow::CNPCTradeDealWindow()
{
    const auto& Look = SkinProperties.NPCTradeWindow;
    Slider = new CGUIButtonSlider(TSliderRange{0, MAX_TRADE_AMOUNT, 0, 11}, this, EVENT_SLIDER);
    AmountLabel = new CGUITextRectangle("Amount:", Look.LabelStyle, false, 0, 0, 1, 1);
    AmountText = new CGUITextRectangle("1", Look.ValueStyle, false, 0, 0, 1, 1);
    PriceLabel = new CGUITextRectangle("Price:", Look.LabelStyle, false, 0, 0, 1, 1);
    PriceText = new CGUITextRectangle("0", Look.ValueStyle, false, 0, 0, 1, 1);
    MoneyLabel = new CGUITextRectangle("Money:", Look.LabelStyle, false, 0, 0, 1, 1);
    MoneyText = new CGUITextRectangle("0", Look.ValueStyle, false, 0, 0, 1, 1);
    OkButton = new CGUITextButton(13, "Ok", 14, Tooltip, Look.OkButton.x, Look.OkButton.y, this, EVENT_OK);
    for (CGUIComponent* Child : std::initializer_list<CGUIComponent*>{
             Slider, AmountLabel, AmountText, PriceLabel, PriceText, MoneyLabel, MoneyText, OkButton})
        appendChild(Child);
}

void CNPCTradeDealWindow::setSize(int _Width, int _Height)
{
    CGUIComposite::setSize(_Width, _Height);
    const auto& Look = SkinProperties.NPCTradeWindow;
    const int m = Look.DealMargin;
    const int h = Look.DealLineHeight;
    // Width of at least 1, leaving room for the object box in the right column.
    const int w = std::max(_Width - 3 * m - Look.DealRightColumn, 1);
    placeChildSized(Slider, m, m, w, h);
    const std::pair<CGUIComponent*, CGUIComponent*> Lines[] = {
        {AmountLabel, AmountText}, {PriceLabel, PriceText}, {MoneyLabel, MoneyText}};
    // Each label and value pair sits one line and one margin below the previous one; a label and
    // its value share the same rectangle.
    int Top = m;
    for (const auto& [Label, Text] : Lines)
    {
        Top += m + h;
        placeChildSized(Label, m, Top, w, h);
        placeChildSized(Text, m, Top, w, h);
    }
    placeChild(OkButton, Look.OkButton.x, Look.OkButton.y);
}

void CNPCTradeDealWindow::draw(int Surface, int x, int y)
{
    ASSERT(x>=0);
    ASSERT(y>=0);
    const auto& Look = SkinProperties.NPCTradeWindow;
    const int Box = Look.ObjectBoxSize;
    DrawSkin(BACKGROUND_SKIN, Surface, x, y, Width, Height, 0, 0);
    // The object box sits in the top right corner, inside the margin.
    const int BoxX = x + Width - Look.DealMargin - Box;
    const int BoxY = y + Look.DealMargin;
    DrawSkin(OBJECT_BOX_SKIN, Surface, BoxX, BoxY, Box, Box, 0, 0);
    if (Type > 0)
    {
        TObject Object;
        InitObject(Object, Data, Type);
        DrawObject(Surface, BoxX + 1, BoxY + 1, Box - 2, Object, 0, 0, 0, BoxX + 1, BoxY + 1, Box - 2, Box - 2,
                   Look.CountStyle, false);
    }
    CGUIComposite::draw(Surface, x, y);
}

void CNPCTradeDealWindow::lookAtWare(int x, int y)
{
    const auto& Look = SkinProperties.NPCTradeWindow;
    const int Left = Width - Look.DealMargin - Look.ObjectBoxSize;
    const int Top = Look.DealMargin;
    // The box with its frame line on either side.
    if (Type != 0 && x >= Left && x <= Left + Look.ObjectBoxSize + 1 && y >= Top &&
        y <= Top + Look.ObjectBoxSize + 1)
        NPCTradeSends.LookAtWare(Type, Data);
}

bool CNPCTradeDealWindow::leftButtonDown(int x, int y, int Flags)
{
    // Presses are always consumed, whatever the children do.
    CGUIComposite::leftButtonDown(x, y, Flags);
    return true;
}

bool CNPCTradeDealWindow::leftButtonUp(int x, int y, int Flags)
{
    lookAtWare(x, y);
    CGUIComposite::leftButtonUp(x, y, Flags);
    return true;
}

bool CNPCTradeDealWindow::rightClick(int x, int y, int Flags)
{
    lookAtWare(x, y);
    CGUIComposite::rightClick(x, y, Flags);
    return true;
}

void CNPCTradeDealWindow::handleEvent(int Event)
{
    if (Event == EVENT_SLIDER)
        updateTexts();
    else if (Event == EVENT_OK)
        confirm();
}

void CNPCTradeDealWindow::setWare(const char* _Name, bool _Buying, int _Type, int _Data, int Weight, int _Price,
                                  int Amount)
{
    ASSERT(_Name != NULL);
    CGUISlider* Range = Slider->getSlider();
    // The same type keeps the slider value. A new ware starts at 1 when buying and at the maximum
    // when selling.
    const int Proposed = _Type == Type ? Range->getValue() : (_Buying ? 1 : MAX_TRADE_AMOUNT);
    Buying = _Buying;
    CopyText(Name, _Name, sizeof(Name));
    Type = _Type;
    Data = _Data;
    Price = _Price;
    // Money must already be set, because it limits the amount here. An amount of 0 locks the
    // slider at 0; otherwise the proposal is clamped into 1 to Amount.
    LimitTradeAmount(Amount, Money, Buying, Type, Weight, Price);
    if (Amount == 0)
        Range->setRange(0, 0, 0);
    else
        Range->setRange(1, Amount, std::clamp(Proposed, 1, Amount));
    updateTexts();
}

void CNPCTradeDealWindow::updateTexts()
{
    const int a = std::clamp(Slider->getSlider()->getValue(), 0, MAX_TRADE_AMOUNT);
    uint64_t Surcharge = 0;
    if (Buying && BuyWithBackpacks)
        Surcharge = BACKPACK_PRICE * Backpacks(static_cast<uint64_t>(a), PiecesPerBackpack(Type));
    // For example, buying 25 pieces at 3 gold with backpacks of 20 costs 75+2*20=115.
    const uint64_t Total = static_cast<uint64_t>(std::max(Price, 0)) * static_cast<uint64_t>(a) + Surcharge;
    char Text[21];
    FormatText(Text, sizeof(Text), "%d", a);
    AmountText->setText(Text);
    FormatText(Text, sizeof(Text), "%llu", static_cast<unsigned long long>(Total));
    PriceText->setText(Text);
    FormatText(Text, sizeof(Text), "%llu", static_cast<unsigned long long>(Money));
    MoneyText->setText(Text);
    if (Type > 0 && a > 0)
        FormatText(Tooltip, sizeof(Tooltip), "%s %dx %s for %llu gold", Buying ? "Buy" : "Sell", a, Name,
                   static_cast<unsigned long long>(Total));
    else
        FormatText(Tooltip, sizeof(Tooltip), "Please select an item you want to %s", Buying ? "buy" : "sell");
}

void CNPCTradeDealWindow::confirm()
{
    const int Value = Slider->getSlider()->getValue();
    // Nothing is sent without a ware or a positive amount.
    if (Type == 0 || Value <= 0)
        return;
    const int a = std::clamp(Value, 1, MAX_TRADE_AMOUNT);
    if (Buying)
        NPCTradeSends.BuyWare(Type, Data, a, BuyWithBackpacks, IgnoreCapacity);
    else
        NPCTradeSends.SellWare(Type, Data, a, SellEquipped);
}

// ---- The window --------------------------------------------------------------

CNPCTradeWindow::CNPCTradeWindow()
{
    BuySellWindow = new CNPCTradeBuySellWindow(this, EVENT_SIDE);
    WaresWindow = new CNPCTradeWaresWindow(this, EVENT_WARE);
    DealWindow = new CNPCTradeDealWindow();
    appendChild(BuySellWindow);
    appendChild(WaresWindow);
    appendChild(DealWindow);
    DealWindow->updateTexts();
}

CNPCTradeWindow::~CNPCTradeWindow()
{
    try
    {
        // The server hears of every close, the player's and its own.
        NPCTradeSends.CloseNPCTrade();
        // Only a window closed in the game gives room back; when the whole
        // game screen goes, no request may outlive it.
        if (ClosedInGame)
            MessageQueue.postMessage(MESSAGE_RESTORE_INVENTORY, 0, 0);
    }
    catch (...)
    {
        // A destructor lets nothing out; the window goes anyway.
    }
}

void CNPCTradeWindow::closing()
{
    // Marks the close as one made in the game; the destructor reads this flag.
    ClosedInGame = true;
}

void CNPCTradeWindow::setSize(int _Width, int _Height)
{
    const auto& Look = SkinProperties.NPCTradeWindow;
    const int Minimum = getMinimumHeight();
    const int Maximum = getMaximumHeight();
    // The height stays between the minimum and the height the list content needs.
    const int Height = std::clamp(_Height, std::min(Minimum, Maximum), std::max(Minimum, Maximum));
    CGUIContentBody::setSize(_Width, Height);
    placeChildSized(BuySellWindow, 0, 0, 0, Look.SwitchHeight);
    placeChildSized(WaresWindow, 0, Look.SwitchHeight, 0, Height - Look.DealHeight - Look.SwitchHeight);
    // The deal panel is placed from the bottom at its fixed height, and the list gets the height
    // between the switch and the panel.
    placeChildSized(DealWindow, 0, -Look.DealHeight, 0, Look.DealHeight);
    update();
}

int CNPCTradeWindow::getMinimumHeight()
{
    const auto& Look = SkinProperties.NPCTradeWindow;
    return WaresWindow->getMinimumHeight() + Look.DealHeight + Look.SwitchHeight;
}

int CNPCTradeWindow::getMaximumHeight()
{
    const auto& Look = SkinProperties.NPCTradeWindow;
    return WaresWindow->getContentHeight() + Look.DealHeight + Look.SwitchHeight;
}

bool CNPCTradeWindow::lensHelpHitTest(int, int)
{
    return showWindowLensHelp(LENS_HELP_NPC_TRADE);
}

void CNPCTradeWindow::handleEvent(int Event)
{
    if (Event == EVENT_SIDE)
        WaresWindow->setBuying(BuySellWindow->isBuying());
    else if (Event == EVENT_WARE)
    {
        int Type = 0, Data = 0, Weight = 0, Price = 0, Amount = 0;
        char Name[35];
        WaresWindow->getSelectedWare(Type, Data, Name, Weight, Price, Amount);
        // The deal panel always receives the outputs, which are 0 or empty when nothing is
        // selected.
        DealWindow->setWare(Name, BuySellWindow->isBuying(), Type, Data, Weight, Price, Amount);
    }
}

void CNPCTradeWindow::setWares(TNPCWare* Wares, int Count)
{
    ASSERT(Wares != NULL);
    WaresWindow->setWares(Wares, BuySellWindow->isBuying(), Count);
}

void CNPCTradeWindow::setPlayerGoods(TPlayerGood* PlayerGoods, uint64_t Money, int Count)
{
    ASSERT(PlayerGoods != NULL);
    DealWindow->setMoney(Money);
    WaresWindow->setPlayerGoods(PlayerGoods, Money, Count);
}

void CNPCTradeWindow::updateWares()
{
    WaresWindow->updateWares();
}

// ---- Factory parts -----------------------------------------------------------

CGUIContentBody* CreateNPCTradeBody()
{
    return new CNPCTradeWindow();
}

bool SetWares(CGUIComponent* Body, TNPCWare*& Wares, int Count)
{
    auto* Window = dynamic_cast<CNPCTradeWindow*>(Body);
    if (Window == nullptr)
        return false;
    // Takes the buffer and nulls the caller's pointer. When Body is not a trade window, the caller
    // keeps the buffer and false is returned.
    Window->setWares(std::exchange(Wares, nullptr), Count);
    return true;
}

bool SetPlayerGoods(CGUIComponent* Body, TPlayerGood*& Goods, int64_t Money, int Count)
{
    auto* Window = dynamic_cast<CNPCTradeWindow*>(Body);
    if (Window == nullptr)
        return false;
    Window->setPlayerGoods(std::exchange(Goods, nullptr), static_cast<uint64_t>(Money), Count);
    return true;
}

bool UpdateWares(CGUIComponent* Body)
{
    auto* Window = dynamic_cast<CNPCTradeWindow*>(Body);
    if (Window == nullptr)
        return false;
    Window->updateWares();
    return true;
}
