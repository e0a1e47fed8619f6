// The player trade window: both players' offers side by side as object
// grids under their names, and the buttons to cancel or reject the trade
// and to accept it.
#pragma once

#include "gui/GUI.h"
#include "sidewindows/ContentWindows.h"

class CGUIButtonScrollbar;
class CGUIDecorateLine;
class CGUITextButton;
class CGUITextRectangle;

// The client messages of the player trade; tests replace them.
struct TTradeSends
{
    void (*AcceptTrade)();
    void (*CloseTrade)();
    void (*LookAtTrade)(int Side, int Index);
};
extern TTradeSends TradeSends;

class CTradeNamesWindow : public CGUIComposite
{
public:
    CTradeNamesWindow();

    void setSize(int _Width, int _Height) override;
    void draw(int Surface, int x, int y) override;
    void update() override;

    CGUITextRectangle* getOwnName() const { return OwnName; }
    CGUITextRectangle* getCounterName() const { return CounterName; }

private:
    CGUITextRectangle* OwnName = nullptr;
    CGUITextRectangle* CounterName = nullptr;
    CGUIDecorateLine* Line = nullptr;
};

class CTradePreviewWindow : public CGUIComposite
{
public:
    CTradePreviewWindow();

    void setSize(int _Width, int _Height) override;
    int getMinimumHeight() override;
    void draw(int Surface, int x, int y) override;
    void update() override;
    bool leftButtonDown(int x, int y, int Flags) override;
    bool leftButtonUp(int x, int y, int Flags) override;
    bool rightClick(int x, int y, int Flags) override;
    bool mouseWheel(int x, int y, int Code) override;

    int getContentHeight();
    // Side 0 own offer, 1 counter offer; both -1 when no object is there.
    void getObjectAt(int x, int y, int& Side, int& Index);
    CGUIButtonScrollbar* getScrollbar() const { return Scrollbar; }

private:
    int scrollPosition() const;
    // Looks at the object under the point unless the mouse is busy.
    void lookAt(int x, int y);

    CGUIButtonScrollbar* Scrollbar = nullptr;
    CGUIDecorateLine* Line = nullptr;
};

class CTradeAcceptWindow : public CGUIComposite
{
public:
    CTradeAcceptWindow();

    void setSize(int _Width, int _Height) override;
    void draw(int Surface, int x, int y) override;

    void setCancelEvent(CGUIComponent* Target, int Event) { CancelEvent = TGUIEvent(Target, Event); }
    // "Cancel" before the counter offer, "Reject" afterwards.
    void setCancelButton(bool Initial);
    void showAccept(CGUIComponent* Window);
    void showWaiting();

    CGUITextButton* getCancelButton() const { return CancelButton; }
    CGUITextButton* getAcceptButton() const { return AcceptButton; }
    CGUITextRectangle* getStateText() const { return StateText; }

private:
    void setStateText(const char* Text);

    CGUITextButton* CancelButton = nullptr;
    CGUITextButton* AcceptButton = nullptr;
    CGUITextRectangle* StateText = nullptr;
    CGUIDecorateLine* Line = nullptr;
    TGUIEvent CancelEvent;
};

class CTradeWindow : public CGUIContentBody
{
public:
    CTradeWindow();
    // Ends the trade: the server hears of it while the own offer stands.
    ~CTradeWindow() override;

    void setSize(int _Width, int _Height) override;
    int getMinimumHeight() override;
    bool lensHelpHitTest(int x, int y) override;
    // 21: an offer changed (the partner's arrived); 1: "Accept".
    void handleEvent(int Event) override;
    int getInitialHeight() override { return getMaximumHeight(); }
    int getMaximumHeight() override;

    CTradeAcceptWindow* getAcceptWindow() const { return AcceptWindow; }
    CTradePreviewWindow* getPreviewWindow() const { return PreviewWindow; }
    CTradeNamesWindow* getNamesWindow() const { return NamesWindow; }

private:
    CTradeAcceptWindow* AcceptWindow = nullptr;
    CTradePreviewWindow* PreviewWindow = nullptr;
    CTradeNamesWindow* NamesWindow = nullptr;
};
