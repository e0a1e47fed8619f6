// The market browser as a player sees it at a depot, with the generated data
// files, on the reference surface and the engines, for a person to look at.
#include "../gui/Screenshot.h"

#include "dialogs/DialogFactory.h"
#include "dialogs/MarketDialogs.h"
#include "foundation/Exception.h"
#include "gui/EditField.h"
#include "gui/InputState.h"
#include "gui/ListBox.h"
#include "gui/ModalDialog.h"
#include "gui/ScrollBars.h"
#include "state/Market.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

using namespace GuiTest;

namespace
{
constexpr int MARKET_SWORD = 127;

void AddSwordOffers()
{
    AddMarketOffer(false, 3, MARKETLIST_BROWSE, 1800000000, 1, MARKET_SWORD, 450, 0, "Terrin");
    AddMarketOffer(false, 12, MARKETLIST_BROWSE, 1800000100, 1, MARKET_SWORD, 600, 0, "Odo");
    AddMarketOffer(false, 1, MARKETLIST_BROWSE, 1800000200, 1, MARKET_SWORD, 2500000, 0, "Maelis");
    AddMarketOffer(true, 5, MARKETLIST_BROWSE, 1800000300, 1, MARKET_SWORD, 400, 0, "Odo");
}

TEST(DialogScreenshot, MarketOffers)
{
    CScreenshots Shots(640, 480);
    if (!Shots.ready())
        FAIL() << Shots.whyNot();
    ResetMarket();
    MarketBalance = 1234567;
    AddMarketDepotItem(MARKET_SWORD, 4);
    AddSwordOffers();
    // Pinning the GUI clock at 0 keeps anything time-driven the same in every shot; the clock is
    // released and the market reset at the end, also after a caught TMyException.
    HoldGUIClock(0);
    try
    {
        std::unique_ptr<CGUIModalDialog> Frame(DialogFactory::createMarketBrowseOffersDialog());
        ASSERT_NE(nullptr, Frame);
        auto* Body = static_cast<CMarketBrowseOffersDialog*>(Frame->getDialog());
        // Centres the frame on the 640x480 surface; a frame 400 wide, for example, would sit at x
        // = (640 - 400) / 2 = 120.
        Frame->setOffset((640 - Frame->getWidth()) / 2, (480 - Frame->getHeight()) / 2);
        // The offers the server sends back after the browse request.
        AddSwordOffers();
        // The browse list is marked changed before the dialog handles its events, so the offers
        // added just above are what it takes up.
        CheckMarketOfferListChanged(MARKETLIST_BROWSE);
        Body->handleEvent(MARKET_EVENT_DETAILS);
        Body->handleEvent(MARKET_EVENT_OFFERS);
        Body->getUpperList()->selectLine(1);
        Body->handleEvent(MARKET_EVENT_SELECT_SELL_OFFER);
        Body->getUpperSlider()->getSlider()->setValue(2);
        // The price field needs focus before typing, because keyPress goes through the body to the
        // focused field; each character of "550" is sent as its own key.
        Body->getFocusGroup().setActive(Body->getPriceEdit());
        for (char c : std::string("550"))
            Body->keyPress(c);
        Body->getCreateSlider()->getSlider()->setValue(2);
        // Only the first shot is checked and its PNG path printed, so a person can find the
        // picture after the run.
        std::vector<TShot> Frames = Shots.take("market-offers", *Frame);
        ASSERT_TRUE(Frames[0].Drawn) << Frames[0].Why;
        std::cout << "[ SHOT     ] " << CScreenshots::pngPath("market-offers", 0) << "\n";
    }
    catch (const TMyException& e)
    {
        // A TMyException from the dialog code becomes a test failure instead of ending the test,
        // so the clock release and market reset below still run.
        ADD_FAILURE() << e.getText();
    }
    ReleaseGUIClock();
    ResetMarket();
}
} // namespace
