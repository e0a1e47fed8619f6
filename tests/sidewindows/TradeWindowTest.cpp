// The player trade window: the offer and acceptance states, the object
// grids and what a click on them looks at, heights and the close rules.
#include "../gui/GuiTestSupport.h"

#include "foundation/TextUtils.h"
#include "gui/Buttons.h"
#include "gui/DeferredDelete.h"
#include "gui/InputState.h"
#include "gui/ScrollBars.h"
#include "gui/TextRectangles.h"
#include "sidewindows/ContentWindowFactory.h"
#include "sidewindows/TradeWindow.h"
#include "state/Inventory.h"
#include "world/Objects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Log of the calls the stubbed trade sends receive, in call order.
std::vector<std::string> TradeSent;

// Sets only a name and a count. The objects are all type 0, because these tests depend only on
// counts and positions.
void SetOffer(TTradeOffer& Offer, const char* Name, int Count)
{
    CopyText(Offer.Name, Name, sizeof(Offer.Name));
    Offer.Count = Count;
    for (int i = 0; i < Count; ++i)
        InitObject(Offer.Objects[i], 0, 0);
}

class TradeWindow : public GuiTest::CGuiDrawingTest
{
protected:
    void SetUp() override
    {
        CGuiDrawingTest::SetUp();
        // The real sends are kept so TearDown can restore them. The recorders write into TradeSent
        // instead.
        SavedSends = TradeSends;
        TradeSends.AcceptTrade = [] { TradeSent.push_back("accept"); };
        TradeSends.CloseTrade = [] { TradeSent.push_back("close"); };
        TradeSends.LookAtTrade = [](int Side, int Index)
        { TradeSent.push_back("look " + std::to_string(Side) + " " + std::to_string(Index)); };
        TradeSent.clear();
        // Each test starts with one own object and an empty counter offer.
        SetOffer(OwnOffer, "Me", 1);
        SetOffer(CounterOffer, "", 0);
    }
    void TearDown() override
    {
        // Deferred components are deleted first, then the counts are cleared and the sends
        // restored.
        DeleteDeferredComponents();
        OwnOffer.Count = CounterOffer.Count = 0;
        TradeSends = SavedSends;
        SetActionState(ACTIONSTATE_NONE);
        CGuiDrawingTest::TearDown();
    }

    // The accept part's visible state: buttons and text.
    static std::string State(CTradeWindow& Body)
    {
        // Deleting deferred components first drops the parts that the last state change retired,
        // so only the current ones are read. The result looks like "[text] Accept Reject".
        DeleteDeferredComponents();
        CTradeAcceptWindow* Accept = Body.getAcceptWindow();
        std::string Result;
        if (Accept->getStateText() != nullptr)
            Result += std::string("[") + Accept->getStateText()->getFullText() + "] ";
        if (Accept->getAcceptButton() != nullptr)
            Result += std::string(Accept->getAcceptButton()->getCaption()) + " ";
        if (Accept->getCancelButton() != nullptr)
            Result += Accept->getCancelButton()->getCaption();
        return Result;
    }

    TTradeSends SavedSends{};
};

TEST_F(TradeWindow, OffersLeadFromCancelToRejectAcceptAndWaiting)
{
    std::unique_ptr<CContentWindow> Frame(ContentWindowFactory::createTradeWindow());
    ASSERT_NE(Frame, nullptr);
    auto* Body = dynamic_cast<CTradeWindow*>(Frame->getContentBody());
    ASSERT_NE(Body, nullptr);
    Frame->setSize(176, 200);
    // The own offer stands and there is no counter offer: the wait text and Cancel only, and
    // Cancel closes the frame.
    EXPECT_EQ(State(*Body), "[Please wait for a\ncounteroffer] Cancel");
    CGUITextButton* Cancel = Body->getAcceptWindow()->getCancelButton();
    EXPECT_EQ(Cancel->Event.Target, Frame.get());
    EXPECT_EQ(Cancel->Event.Event, CContentWindow::EVENT_CLOSE);
    EXPECT_STREQ(Cancel->Tooltip, "Cancel offer");
    EXPECT_STREQ(Body->getNamesWindow()->getOwnName()->getFullText(), "Me");

    // The own offer changes again before the partner's: only a refresh.
    SetOffer(OwnOffer, "Me", 3);
    // Only the own offer changed, so event 21 leaves the wait state as it was.
    Body->handleEvent(21);
    EXPECT_EQ(State(*Body), "[Please wait for a\ncounteroffer] Cancel");

    SetOffer(CounterOffer, "A Very Long Partner Name", 5);
    Body->handleEvent(21);
    // Once a counter offer exists, Accept and Reject are shown. The cancel button keeps closing
    // the frame and changes only its tooltip.
    EXPECT_EQ(State(*Body), "Accept Reject");
    EXPECT_STREQ(Body->getAcceptWindow()->getCancelButton()->Tooltip, "Reject offer");
    EXPECT_EQ(Body->getAcceptWindow()->getCancelButton()->Event.Target, Frame.get());
    // Shortened to fit 71 pixels.
    const std::string Partner = Body->getNamesWindow()->getCounterName()->getLine(0);
    // The 24-character partner name is cut and ends in "...".
    EXPECT_LT(Partner.size(), 24u);
    EXPECT_EQ(Partner.substr(Partner.size() - 3), "...");

    // "Accept" goes by its own click: it stays alive until the click is over.
    CGUITextButton* Accept = Body->getAcceptWindow()->getAcceptButton();
    // Firing Accept sends "accept" and leaves only Reject. The accept button is parked as the one
    // deferred component.
    Accept->Event.fire();
    EXPECT_EQ(CountDeferredComponents(), 1);
    EXPECT_EQ(State(*Body), "[Please wait for \nyour partner to accept.] Reject");
    EXPECT_EQ(TradeSent, std::vector<std::string>{"accept"});
}

TEST_F(TradeWindow, ClosingSendsTheCloseOnlyWhileTheOwnOfferStands)
{
    {
        // The body is destroyed while the own offer still counts 1, so "close" is sent and both
        // counts drop to 0.
        CTradeWindow Body;
        SetOffer(CounterOffer, "You", 2);
    }
    EXPECT_EQ(TradeSent, std::vector<std::string>{"close"});
    EXPECT_EQ(OwnOffer.Count, 0);
    EXPECT_EQ(CounterOffer.Count, 0);
    // After the server's close the counts are 0 already: nothing goes back.
    {
        CTradeWindow Body;
    }
    EXPECT_EQ(TradeSent, std::vector<std::string>{"close"});
}

TEST_F(TradeWindow, HeightsFollowTheLongerOffer)
{
    CTradeWindow Body;
    Body.setSize(170, 1000);
    SetOffer(CounterOffer, "You", 5);
    // setSize runs again after the counter offer changes, so the heights follow the 5 objects. The
    // 112 of grid content plus 12 for the names and 26 for the accept part gives 150.
    Body.setSize(170, 1000);
    EXPECT_EQ(Body.getPreviewWindow()->getContentHeight(), 112);
    EXPECT_EQ(Body.getMaximumHeight(), 150);
    EXPECT_EQ(Body.getHeight(), 150);
    EXPECT_EQ(Body.getInitialHeight(), 150);
    EXPECT_EQ(Body.getAcceptWindow()->getOffsetY(), 150 - 26);
    EXPECT_EQ(Body.getPreviewWindow()->getOffsetY(), 12);
    EXPECT_EQ(Body.getPreviewWindow()->getHeight(), 150 - 12 - 26);
    // Without objects the grid needs only the scroll bar; the body at least 78.
    SetOffer(OwnOffer, "Me", 0);
    SetOffer(CounterOffer, "You", 0);
    EXPECT_EQ(Body.getPreviewWindow()->getContentHeight(), Body.getPreviewWindow()->getMinimumHeight());
    // Without objects the maximum falls below the minimum. The two setSize calls below pin which
    // bound wins: a small request gets the maximum, and a large one gets the minimum.
    ASSERT_LT(Body.getMaximumHeight(), Body.getMinimumHeight());
    Body.setSize(170, 10);
    EXPECT_EQ(Body.getHeight(), Body.getMaximumHeight());
    Body.setSize(170, 500);
    EXPECT_EQ(Body.getHeight(), Body.getMinimumHeight());
    EXPECT_GE(Body.getMinimumHeight(), 78);
}

TEST_F(TradeWindow, ClicksOnTheGridsLookAtTheObjectUnderTheMouse)
{
    CTradeWindow Body;
    SetOffer(OwnOffer, "Me", 3);
    SetOffer(CounterOffer, "You", 5);
    Body.setSize(170, 150);
    CTradePreviewWindow* Grid = Body.getPreviewWindow();
    struct TCase
    {
        int x, y, Side, Index;
    };
    // Own cells start at x 3, are 35 pixels wide with a 36-pixel pitch, and sit two per row. So
    // (37,37) is still object 0, (38,3) falls in the gap, (39,3) is object 1 and (3,39) is object
    // 2. The counter grid starts at x 82 with index = row * 2 + column: (118,39) is 3 and (82,75)
    // is 4. (39,39) and (118,75) lie past the last object, and (154,3) lies past the second
    // column, so all three give -1.
    const TCase Cases[] = {
        {3, 3, 0, 0},     {37, 37, 0, 0},   {38, 3, -1, -1}, {39, 3, 0, 1},   {3, 39, 0, 2},
        {39, 39, -1, -1}, {2, 3, -1, -1},   {82, 3, 1, 0},   {82, 75, 1, 4},  {118, 39, 1, 3},
        {118, 75, -1, -1}, {154, 3, -1, -1},
    };
    for (const TCase& Case : Cases)
    {
        // Both start at 0, so the -1 cases show that getObjectAt writes the miss itself.
        int Side = 0, Index = 0;
        Grid->getObjectAt(Case.x, Case.y, Side, Index);
        EXPECT_EQ(Side, Case.Side) << Case.x << "," << Case.y;
        EXPECT_EQ(Index, Case.Index) << Case.x << "," << Case.y;
    }
    // The third object of the counter offer.
    Grid->leftButtonUp(82, 39, 0);
    Grid->rightClick(5, 5, 0);
    EXPECT_EQ(TradeSent, (std::vector<std::string>{"look 1 2", "look 0 0"}));
    // In each of these action states, clicks on the grid send nothing, so the log keeps its two
    // entries.
    for (int State : {ACTIONSTATE_DRAG, ACTIONSTATE_USE_WITH, ACTIONSTATE_PICK_INVENTORY, ACTIONSTATE_TRADE_WITH})
    {
        SetActionState(State);
        Grid->leftButtonUp(82, 39, 0);
        Grid->rightClick(82, 39, 0);
    }
    EXPECT_EQ(TradeSent.size(), 2u);
}

TEST_F(TradeWindow, TheWheelScrollsBothGridsTogether)
{
    CTradeWindow Body;
    SetOffer(CounterOffer, "You", 20);
    Body.setSize(170, 100);
    CTradePreviewWindow* Grid = Body.getPreviewWindow();
    // The scroll range is the content height minus the visible height.
    EXPECT_EQ(Grid->getScrollbar()->getScrollbar()->getMax(), Grid->getContentHeight() - Grid->getHeight());
    // Wheel code 2 scrolls down 10 pixels. Code 1 below brings the grid back to 0.
    Grid->mouseWheel(20, 20, 2);
    EXPECT_EQ(Grid->getScrollbar()->getScrollbar()->getValue(), 10);
    int Side = 0, Index = 0;
    // 10 pixels down, the point 30 pixels into the grid lies in the second row.
    Grid->getObjectAt(82, 30, Side, Index);
    EXPECT_EQ(Side, 1);
    EXPECT_EQ(Index, 2);
    Grid->mouseWheel(20, 20, 1);
    EXPECT_EQ(Grid->getScrollbar()->getScrollbar()->getValue(), 0);
}
} // namespace
