// The NPC trade window: a Buy/Sell switch, the NPC's wares as a list and a
// deal panel with the amount, the total price, the player's money and the
// "Ok" button that buys or sells.
#pragma once

#include "gui/GUI.h"
#include "sidewindows/ContentWindows.h"

#include <cstdint>

class CGUIButtonSlider;
class CGUIListbox;
class CGUITextButton;
class CGUITextCheckButton;
class CGUITextRectangle;
struct TNPCWare;
struct TPlayerGood;

// The most pieces one deal moves.
constexpr int MAX_TRADE_AMOUNT = 100;

// Limits Amount (in place) to what can be traded now: 0..100, on the buying
// side by money, free capacity and backpacks as the trade options say, on
// the selling side less the pieces worn unless they may be sold.
void LimitTradeAmount(int& Amount, uint64_t Money, bool Buying, int Type, int Weight, int Price);
// Sorts wares in place by the sort order of the side (1 price, 2 weight when
// buying or amount owned when selling, else name); ties by name, without
// regard to case.
void SortNPCTradeWares(TNPCWare* Begin, TNPCWare* End, int Order, bool Buying);

// The client messages of the NPC trade; tests replace them.
struct TNPCTradeSends
{
    void (*LookAtWare)(int Type, int Data);
    void (*BuyWare)(int Type, int Data, int Amount, bool WithBackpacks, bool IgnoreCapacity);
    void (*SellWare)(int Type, int Data, int Amount, bool SellEquipped);
    void (*CloseNPCTrade)();
};
extern TNPCTradeSends NPCTradeSends;

class CNPCTradeBuySellWindow : public CGUIComposite
{
public:
    CNPCTradeBuySellWindow(CGUIComponent* Window, int Event);

    void setSize(int _Width, int _Height) override;
    void draw(int Surface, int x, int y) override;
    void handleEvent(int Event) override;

    bool isBuying() const { return Buying; }
    CGUITextCheckButton* getBuyButton() const { return BuyButton; }
    CGUITextCheckButton* getSellButton() const { return SellButton; }

private:
    TGUIEvent Event;
    bool Buying = true;
    CGUITextCheckButton* BuyButton = nullptr;
    CGUITextCheckButton* SellButton = nullptr;
};

class CNPCTradeWaresWindow : public CGUIComposite
{
public:
    CNPCTradeWaresWindow(CGUIComponent* Window, int Event);
    ~CNPCTradeWaresWindow() override;

    void setSize(int _Width, int _Height) override;
    int getMinimumHeight() override;
    void draw(int Surface, int x, int y) override;
    bool rightClick(int x, int y, int Flags) override;
    virtual int getContentHeight();

    // Takes the array over (a block made with new char[]) and rebuilds the list.
    void setWares(TNPCWare* _Wares, bool _Buying, int _Count);
    // Fills the owned amounts from the goods, which it releases.
    void setPlayerGoods(TPlayerGood* PlayerGoods, uint64_t _Money, int GoodsCount);
    void setBuying(bool _Buying);
    void updateWares();
    // Name holds 35 bytes. All 0 and empty without a selected ware.
    void getSelectedWare(int& Type, int& Data, char* Name, int& Weight, int& Price, int& Amount);

    int getCount() const { return Count; }
    const TNPCWare* getWares() const { return Wares; }
    CGUIListbox* getList() const { return List; }

private:
    TGUIEvent Event;
    int Count = 0;
    TNPCWare* Wares = nullptr;
    uint64_t Money = 0;
    bool Buying = true;
    CGUIListbox* List = nullptr;
};

class CNPCTradeDealWindow : public CGUIComposite
{
public:
    CNPCTradeDealWindow();

    void setSize(int _Width, int _Height) override;
    void draw(int Surface, int x, int y) override;
    bool leftButtonDown(int x, int y, int Flags) override;
    bool leftButtonUp(int x, int y, int Flags) override;
    bool rightClick(int x, int y, int Flags) override;
    void handleEvent(int Event) override;

    void setWare(const char* _Name, bool _Buying, int _Type, int _Data, int Weight, int _Price, int Amount);
    void setMoney(uint64_t _Money) { Money = _Money; }
    void updateTexts();
    void confirm();

    CGUIButtonSlider* getSlider() const { return Slider; }
    CGUITextRectangle* getAmountText() const { return AmountText; }
    CGUITextRectangle* getPriceText() const { return PriceText; }
    CGUITextRectangle* getMoneyText() const { return MoneyText; }
    CGUITextButton* getOkButton() const { return OkButton; }
    const char* getTooltip() const { return Tooltip; }

private:
    void lookAtWare(int x, int y);

    CGUIButtonSlider* Slider = nullptr;
    CGUITextRectangle* AmountLabel = nullptr;
    CGUITextRectangle* AmountText = nullptr;
    CGUITextRectangle* PriceLabel = nullptr;
    CGUITextRectangle* PriceText = nullptr;
    CGUITextRectangle* MoneyLabel = nullptr;
    CGUITextRectangle* MoneyText = nullptr;
    CGUITextButton* OkButton = nullptr;
    char Tooltip[200] = {};
    uint64_t Money = 0;
    bool Buying = true;
    char Name[35] = {};
    int Type = 0;
    int Data = 0;
    int Price = 0;
};

class CNPCTradeWindow : public CGUIContentBody
{
public:
    CNPCTradeWindow();
    // Tells the server the trade is over and gives the inventory its room back.
    ~CNPCTradeWindow() override;

    void setSize(int _Width, int _Height) override;
    int getMinimumHeight() override;
    bool lensHelpHitTest(int x, int y) override;
    void handleEvent(int Event) override;
    void closing() override;
    int getInitialHeight() override { return getMaximumHeight(); }
    int getMaximumHeight() override;

    // Wares and PlayerGoods are taken over.
    void setWares(TNPCWare* Wares, int Count);
    void setPlayerGoods(TPlayerGood* PlayerGoods, uint64_t Money, int Count);
    void updateWares();

    CNPCTradeBuySellWindow* getBuySellWindow() const { return BuySellWindow; }
    CNPCTradeWaresWindow* getWaresWindow() const { return WaresWindow; }
    CNPCTradeDealWindow* getDealWindow() const { return DealWindow; }

private:
    CNPCTradeBuySellWindow* BuySellWindow = nullptr;
    CNPCTradeWaresWindow* WaresWindow = nullptr;
    CNPCTradeDealWindow* DealWindow = nullptr;
    // Closed by the player or the server, not with the whole game screen.
    bool ClosedInGame = false;
};
