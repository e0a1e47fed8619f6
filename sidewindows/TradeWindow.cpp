/*
 * Builds the trade window from three stacked parts: the two traders' names on top, a scrolling
 * preview of both offers as grids of object boxes, and an accept area at the bottom with state
 * text and the cancel or reject and accept buttons. The parts read the offers from the global
 * OwnOffer and CounterOffer, whose counts are clamped to OBJECTS_PER_OFFER before use.
 * ConnectTradeBody must run after creation so that the cancel button exists and sends the content
 * window's close event. A changed offer with a counteroffer present switches the accept area to
 * Reject and Accept, and pressing Accept sends the acceptance and shows the waiting text.
 */
#include "sidewindows/TradeWindow.h"

#include "foundation/Exception.h"
#include "gui/Buttons.h"
#include "gui/DeferredDelete.h"
#include "gui/Frames.h"
#include "gui/InputState.h"
#include "gui/ScrollBars.h"
#include "gui/Shortcuts.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "gui/TextRectangles.h"
#include "net/ClientMessages.h"
#include "render/Graphics.h"
#include "sidewindows/ContentWindowFactory.h"
#include "state/Inventory.h"

#include <algorithm>

// Every outgoing trade message goes through this table, so replacing a pointer redirects that
// message.
TTradeSends TradeSends = {SendAcceptTrade, SendCloseTrade, SendLookAtTrade};

namespace
{
constexpr int LENS_HELP_TRADE = 18;

enum : int
{
    EVENT_ACCEPT = 1,
    EVENT_OFFER_CHANGED = 21,
};

// One offer's grid: where its boxes and pictures start and how many it holds.
struct TGrid
{
    TGUIPoint Box;
    TGUIPoint Picture;
    int Count;
};

// Side 0 is the own offer and any other value the counter offer; the clamp keeps a negative or
// oversized count from indexing past the offer.
TGrid GridOf(int Side)
{
    const auto& Look = SkinProperties.TradeWindow;
    if (Side == 0)
        return {Look.OwnGrid, Look.OwnObject, std::clamp(OwnOffer.Count, 0, OBJECTS_PER_OFFER)};
    return {Look.CounterGrid, Look.CounterObject, std::clamp(CounterOffer.Count, 0, OBJECTS_PER_OFFER)};
}

TObject OfferObject(int Side, int Index)
{
    return Side == 0 ? GetOwnOfferObject(Index) : GetCounterOfferObject(Index);
}

// During a drag, a use-with, an inventory pick or a trade-with, a click on the grid belongs to
// that action, so lookAt does nothing.
bool IsMouseBusy()
{
    const int State = GetActionState();
    return State == ACTIONSTATE_DRAG || State == ACTIONSTATE_USE_WITH || State == ACTIONSTATE_PICK_INVENTORY ||
           State == ACTIONSTATE_TRADE_WITH;
}
} // namespace

// ---- Names -------------------------------------------------------------------

CTradeNamesWindow::CTradeNamesWindow()
{
    const auto& Look = SkinProperties.TradeWindow;
    Line = new CGUIDecorateLine(true);
    OwnName = new CGUITextRectangle("", Look.NameStyle, true, Look.OwnName.x, Look.OwnName.y, Look.OwnName.Width,
                                    Look.OwnName.Height);
    CounterName = new CGUITextRectangle("", Look.NameStyle, true, Look.CounterName.x, Look.CounterName.y,
                                        Look.CounterName.Width, Look.CounterName.Height);
    appendChild(Line);
    appendChild(OwnName);
    appendChild(CounterName);
}

void CTradeNamesWindow::setSize(int _Width, int _Height)
{
    CGUIComposite::setSize(_Width, _Height);
    const auto& Look = SkinProperties.TradeWindow;
    placeChildSized(OwnName, Look.OwnName.x, Look.OwnName.y, Look.OwnName.Width, Look.OwnName.Height);
    placeChildSized(CounterName, Look.CounterName.x, Look.CounterName.y, Look.CounterName.Width,
                    Look.CounterName.Height);
    placeChildSized(Line, 0, -Look.NamesLineHeight, 0, Look.NamesLineHeight);
}

void CTradeNamesWindow::draw(int Surface, int x, int y)
{
    ASSERT(x>=0);
    ASSERT(y>=0);
    DrawSkin(BACKGROUND_SKIN, Surface, x, y, Width, Height, 0, 0);
    CGUIComposite::draw(Surface, x, y);
}

void CTradeNamesWindow::update()
{
    // A name is set only while its offer holds objects, so when a count drops to 0 the last name
    // stays.
    if (OwnOffer.Count > 0)
        OwnName->setText(GetOwnOffer()->Name, true);
    if (CounterOffer.Count > 0)
        CounterName->setText(GetCounterOffer()->Name, true);
    CGUIComposite::update();
}

// ---- Object grids ------------------------------------------------------------

CTradePreviewWindow::CTradePreviewWindow()
{
    const auto& Look = SkinProperties.TradeWindow;
    Scrollbar = new CGUIButtonScrollbar(0, 0, SCROLLBAR_WIDTH, SCROLLBAR_START_HEIGHT, Look.ScrollStep);
    Line = new CGUIDecorateLine(false);
    appendChild(Scrollbar);
    appendChild(Line);
}

int CTradePreviewWindow::scrollPosition() const
{
    return Scrollbar->getScrollbar()->getValue();
}

void CTradePreviewWindow::setSize(int _Width, int _Height)
{
    CGUIComposite::setSize(_Width, _Height);
    const auto& Look = SkinProperties.TradeWindow;
    placeChildSized(Scrollbar, _Width - Scrollbar->getWidth(), 0, Scrollbar->getWidth(), _Height);
    placeChildSized(Line, Look.GridLineX, 0, Look.GridLineWidth, _Height);
    update();
}

int CTradePreviewWindow::getMinimumHeight()
{
    return Scrollbar->getMinimumHeight();
}

int CTradePreviewWindow::getContentHeight()
{
    const auto& Look = SkinProperties.TradeWindow;
    // Both grids share rows, so the larger count decides, rounded up to whole rows: with 4 columns
    // and counts 5 and 9, Rows is 3 and the height is OwnGrid.y + 3 * CellStep + 1, never below
    // the scrollbar's minimum.
    const int Count = std::max(GridOf(0).Count, GridOf(1).Count);
    const int Rows = (Count + Look.Columns - 1) / Look.Columns;
    return std::max(Look.OwnGrid.y + Look.CellStep * Rows + 1, getMinimumHeight());
}

void CTradePreviewWindow::update()
{
    const int Content = getContentHeight();
    // The range runs from 0 to the content height minus the visible Height, which is 0 when
    // everything fits, and the current position is passed in again with it.
    Scrollbar->getScrollbar()->setRange(0, std::max(Content, Height) - Height, scrollPosition(), Height);
    CGUIComposite::update();
}

void CTradePreviewWindow::draw(int Surface, int x, int y)
{
    ASSERT(x>=0);
    ASSERT(y>=0);
    const auto& Look = SkinProperties.TradeWindow;
    const int s = scrollPosition();
    const int B = Height - 1;
    // The background's source offset follows the scroll position modulo BACKGROUND_HEIGHT, so its
    // pattern moves with the grid.
    DrawSkin(BACKGROUND_SKIN, Surface, x, y, Width - Scrollbar->getWidth(), Height, 0, s % BACKGROUND_HEIGHT);
    CGUIComposite::draw(Surface, x, y);
    for (int Side = 0; Side < 2; ++Side)
    {
        const TGrid Grid = GridOf(Side);
        for (int j = 0; j < Grid.Count; ++j)
        {
            const int dx = (j % Look.Columns) * Look.CellStep;
            const int dy = (j / Look.Columns) * Look.CellStep - s;
            int t = Grid.Box.y + dy;
            // A box whose rows all lie above 0 or below B is skipped, and one cut by an edge is
            // shortened: with BoxSize 32, t = -10 gives h = 22 drawn from row 0, and B = 99 with t
            // = 80 gives h = 20.
            if (t + Look.BoxSize <= 0 || t > B)
                continue;
            int h = Look.BoxSize;
            if (t < 0)
            {
                h = Look.BoxSize + t;
                t = 0;
            }
            else if (t + h - 1 > B)
                h = B - t + 1;
            const int DestX = Grid.Box.x + dx;
            const int DestY = t;
            ASSERT(x+DestX>=0);
            ASSERT(y+DestY>=0);
            DrawSkin(OBJECT_BOX_SKIN, Surface, x + DestX, y + DestY, Look.BoxSize, h, 0, 0);
            // The object is placed at its unclipped scrolled position, with the window rectangle
            // x, y, Width, Height passed along.
            DrawObject(Surface, x + Grid.Picture.x + dx, y + Grid.Picture.y + dy, Look.ObjectSize,
                       OfferObject(Side, j), 0, 0, 0, x, y, Width, Height, Look.CountStyle, false);
        }
    }
}

// Maps the point into each grid in turn, own offer first, adding the scroll offset to y. A point
// left of or above a grid, past the last column, or in the gap after a box is rejected; a
// remainder equal to BoxSize still counts. With CellStep 36, BoxSize 32 and 4 columns, dx 75 and
// dy 40 give column 2, row 1 and Position 6, which is found only if that offer holds more than 6
// objects.
void CTradePreviewWindow::getObjectAt(int x, int y, int& Side, int& Index)
{
    const auto& Look = SkinProperties.TradeWindow;
    const int s = scrollPosition();
    Side = Index = -1;
    for (int Offer = 0; Offer < 2; ++Offer)
    {
        const TGrid Grid = GridOf(Offer);
        const int dx = x - Grid.Box.x;
        const int dy = y + s - Grid.Box.y;
        if (dx < 0 || dy < 0)
            continue;
        const int Column = dx / Look.CellStep;
        if (Column >= Look.Columns || dx % Look.CellStep > Look.BoxSize || dy % Look.CellStep > Look.BoxSize)
            continue;
        const int Position = Column + Look.Columns * (dy / Look.CellStep);
        if (Position < Grid.Count)
        {
            Side = Offer;
            Index = Position;
            return;
        }
    }
}

void CTradePreviewWindow::lookAt(int x, int y)
{
    if (IsMouseBusy())
        return;
    int Side = -1, Index = -1;
    getObjectAt(x, y, Side, Index);
    if (Side != -1)
        TradeSends.LookAtTrade(Side, Index);
}

bool CTradePreviewWindow::leftButtonDown(int x, int y, int Flags)
{
    // Children see the press, but the window reports it as handled whatever they return.
    CGUIComposite::leftButtonDown(x, y, Flags);
    return true;
}

bool CTradePreviewWindow::leftButtonUp(int x, int y, int Flags)
{
    // Only a release that no child, such as the scrollbar, took looks at the object under it.
    if (!CGUIComposite::leftButtonUp(x, y, Flags))
        lookAt(x, y);
    return true;
}

bool CTradePreviewWindow::rightClick(int x, int y, int Flags)
{
    if (!CGUIComposite::rightClick(x, y, Flags))
        lookAt(x, y);
    return true;
}

bool CTradePreviewWindow::mouseWheel(int x, int y, int Code)
{
    if (CGUIComposite::mouseWheel(x, y, Code))
        return true;
    // Wheel codes 1 and 2 scroll the grid from anywhere in the window; every other code is
    // swallowed.
    if (Code == 1 || Code == 2)
        Scrollbar->mouseWheel(0, 0, Code);
    return true;
}

// ---- State and buttons -------------------------------------------------------

CTradeAcceptWindow::CTradeAcceptWindow()
{
    Line = new CGUIDecorateLine(true);
    appendChild(Line);
    setStateText("Please wait for a\ncounteroffer");
}

// Creates a new text on each call without removing an old one, so callers hand the previous
// StateText to DeleteLater first, as showWaiting does.
void CTradeAcceptWindow::setStateText(const char* Text)
{
    const auto& Look = SkinProperties.TradeWindow;
    StateText = new CGUITextRectangle(Text, Look.StateStyle, false, Look.StateText.x, Look.StateText.y,
                                      Look.StateText.Width, Look.StateText.Height);
    appendChild(StateText);
}

void CTradeAcceptWindow::setCancelButton(bool Initial)
{
    const auto& Look = SkinProperties.TradeWindow;
    // The button may be the one being clicked: it goes once the click is over.
    DeleteLater(CancelButton);
    // The button's event comes from CancelEvent, so setCancelEvent has to run before this, as
    // ConnectTradeBody does; setSize then places the new button.
    CancelButton = new CGUITextButton(Initial ? "Cancel" : "Reject", Look.CancelButton.x, Look.CancelButton.y,
                                      CancelEvent.Target, CancelEvent.Event,
                                      Initial ? "Cancel offer" : "Reject offer");
    appendChild(CancelButton);
    setSize(Width, Height);
}

// Switches the area to Reject and Accept once a counteroffer is there: the state text goes, and a
// new Accept button sends EVENT_ACCEPT to Window. Calling this again replaces both buttons, and
// the old ones are deleted later.
void CTradeAcceptWindow::showAccept(CGUIComponent* Window)
{
    CGUIComponent* EventComponent = Window;
    ASSERT(EventComponent!=NULL);
    const auto& Look = SkinProperties.TradeWindow;
    setCancelButton(false);
    DeleteLater(StateText);
    // Cleared so that setSize no longer places the deferred text.
    StateText = nullptr;
    DeleteLater(AcceptButton);
    AcceptButton = new CGUITextButton("Accept", Look.AcceptButton.x, Look.AcceptButton.y, Window, EVENT_ACCEPT,
                                      "Accept offer");
    appendChild(AcceptButton);
    setSize(Width, Height);
    update();
}

void CTradeAcceptWindow::showWaiting()
{
    // "Accept" is the button being clicked: it goes once the click is over.
    DeleteLater(AcceptButton);
    AcceptButton = nullptr;
    DeleteLater(StateText);
    setStateText("Please wait for \nyour partner to accept.");
    setSize(Width, Height);
    update();
}

void CTradeAcceptWindow::setSize(int _Width, int _Height)
{
    CGUIComposite::setSize(_Width, _Height);
    const auto& Look = SkinProperties.TradeWindow;
    placeChildSized(Line, 0, 0, 0, Look.AcceptLineHeight);
    // Each optional child exists only in some states, hence the null checks.
    if (CancelButton != nullptr)
        placeChild(CancelButton, Look.CancelButton.x, Look.CancelButton.y);
    if (StateText != nullptr)
        placeChildSized(StateText, Look.StateText.x, Look.StateText.y, Look.StateText.Width,
                        Look.StateText.Height);
    if (AcceptButton != nullptr)
        placeChild(AcceptButton, Look.AcceptButton.x, Look.AcceptButton.y);
}

void CTradeAcceptWindow::draw(int Surface, int x, int y)
{
    ASSERT(x>=0);
    ASSERT(y>=0);
    DrawSkin(BACKGROUND_SKIN, Surface, x, y, Width, Height, 0, 0);
    CGUIComposite::draw(Surface, x, y);
}

// ---- The window --------------------------------------------------------------

CTradeWindow::CTradeWindow()
{
    AcceptWindow = new CTradeAcceptWindow();
    PreviewWindow = new CTradePreviewWindow();
    NamesWindow = new CTradeNamesWindow();
    appendChild(AcceptWindow);
    appendChild(PreviewWindow);
    appendChild(NamesWindow);
    // A starting size; setSize clamps the height to the window's own limits.
    setSize(170, 100);
}

CTradeWindow::~CTradeWindow()
{
    try
    {
        // After the server's own close both counts are 0 already.
        if (OwnOffer.Count > 0)
            TradeSends.CloseTrade();
    }
    catch (...)
    {
        // A destructor lets nothing out; the trade is over here anyway.
    }
    // Both counts are cleared whatever the send did, so a later window starts with empty grids.
    OwnOffer.Count = 0;
    CounterOffer.Count = 0;
}

void CTradeWindow::setSize(int _Width, int _Height)
{
    const auto& Look = SkinProperties.TradeWindow;
    const int Minimum = getMinimumHeight();
    const int Maximum = getMaximumHeight();
    // std::clamp needs its low bound at or below its high bound, so the two limits are ordered
    // first. With few objects the maximum can fall below the minimum: a minimum of 120 and a
    // maximum of 90 turn a request of 200 into 120.
    const int Height = std::clamp(_Height, std::min(Minimum, Maximum), std::max(Minimum, Maximum));
    CGUIContentBody::setSize(_Width, Height);
    placeChildSized(AcceptWindow, 0, -Look.AcceptHeight, 0, Look.AcceptHeight);
    // The preview gets whatever lies between the names and the accept area.
    placeChildSized(PreviewWindow, 0, Look.NamesHeight, 0, Height - Look.NamesHeight - Look.AcceptHeight);
    placeChildSized(NamesWindow, 0, 0, 0, Look.NamesHeight);
    // update() comes after the placing, once every part has its new size.
    update();
}

int CTradeWindow::getMinimumHeight()
{
    return std::max(PreviewWindow->getMinimumHeight(), SkinProperties.TradeWindow.MinimumHeight);
}

int CTradeWindow::getMaximumHeight()
{
    // The height that shows all objects without scrolling.
    return AcceptWindow->getHeight() + PreviewWindow->getContentHeight() + NamesWindow->getHeight();
}

bool CTradeWindow::lensHelpHitTest(int, int)
{
    return showWindowLensHelp(LENS_HELP_TRADE);
}

void CTradeWindow::handleEvent(int Event)
{
    if (Event == EVENT_OFFER_CHANGED)
    {
        // A second own offer before the partner's only refreshes the window.
        if (CounterOffer.Count > 0)
            AcceptWindow->showAccept(this);
        update();
    }
    else if (Event == EVENT_ACCEPT)
    {
        TradeSends.AcceptTrade();
        AcceptWindow->showWaiting();
        update();
    }
}

// ---- Factory parts -----------------------------------------------------------

CGUIContentBody* CreateTradeBody()
{
    return new CTradeWindow();
}

void ConnectTradeBody(CGUIContentBody* Body, CContentWindow* Window)
{
    // A body that is not a trade window, or a missing window, is left alone. The cancel event is
    // set before the button is built because the button reads it.
    auto* Trade = dynamic_cast<CTradeWindow*>(Body);
    if (Trade == nullptr || Window == nullptr)
        return;
    Trade->getAcceptWindow()->setCancelEvent(Window, CContentWindow::EVENT_CLOSE);
    Trade->getAcceptWindow()->setCancelButton(true);
}
