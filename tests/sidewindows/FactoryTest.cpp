/*
 * Tests the content-window factory and the side-window services that the game screen builds its
 * columns through. One test checks the VIP window's title bar layout, one checks that the
 * identifier dispatch builds each supported kind and refuses the rest, and one checks that the
 * services reach the premium windows and read a body's initial height. All three run on the
 * CSideWindowTest fixture.
 */
#include "SideWindowHarness.h"

#include "gui/Buttons.h"
#include "gui/Displays.h"
#include "gui/TextRectangles.h"
#include "sidewindows/ContentWindowFactory.h"
#include "sidewindows/PremiumWindows.h"
#include "state/Premium.h"

#include <memory>

using namespace SideWindowTest;

namespace
{
class Factory : public CSideWindowTest
{
};
} // namespace

TEST_F(Factory, TheVIPWindowHasItsTitleBar)
{
    std::unique_ptr<CContentWindow> Window(ContentWindowFactory::createVIPWindow());
    ASSERT_NE(Window, nullptr);
    auto* Caption = dynamic_cast<CGUITextRectangle*>(Window->getCaption());
    ASSERT_NE(Caption, nullptr);
    EXPECT_STREQ(Caption->getFullText(), "VIP");
    EXPECT_EQ(Caption->getOffsetX(), 20);
    EXPECT_EQ(Caption->getOffsetY(), 4);
    // The caption fills the 176-pixel window minus 61 pixels, so it is 115 wide.
    EXPECT_EQ(Caption->getWidth(), 176 - 61);
    auto* Icon = dynamic_cast<CGUISkinDisplay*>(Window->getIcon());
    ASSERT_NE(Icon, nullptr);
    EXPECT_EQ(Icon->getSkin(), 177);
    EXPECT_EQ(Icon->getOffsetX(), 4);
    EXPECT_EQ(Icon->getOffsetY(), 2);
    EXPECT_EQ(Window->getCloseButton()->ButtonUp, 167);
    EXPECT_STREQ(Window->getCloseButton()->Tooltip, "Close this window");
    EXPECT_EQ(Window->getMinimizeButton()->ButtonUp, 170);
    EXPECT_STREQ(Window->getMinimizeButton()->Tooltip, "Maximise or minimise window");
    EXPECT_EQ(Window->getUpButton(), nullptr);
    EXPECT_EQ(Window->getWidth(), 176);
}

// Kinds whose parts are not built give no window; identifiers from an old
// or damaged configuration give none either.
TEST_F(Factory, TheDispatchBuildsEachKind)
{
    // Every created window is given this 400-high dialog column as its parent column.
    CDialogWindow& C = column(400);
    for (int Identifier : {BUTTONS_WINDOW, VIP_WINDOW, PREMIUMBUTTON_WINDOW, PREMIUM_WINDOW})
    {
        std::unique_ptr<CSideContentWindow> Window(SideWindowServices.CreateContentWindow(Identifier, nullptr, &C));
        ASSERT_NE(Window, nullptr) << Identifier;
        EXPECT_EQ(Window->getIdentifier(), Identifier);
        EXPECT_EQ(Window->getWidth(), 176);
    }
    // Zero, negative and out-of-range identifiers must give a null window rather than a failure.
    for (int Identifier : {0, 13, 63, CONTAINER_WINDOW + 16, -5})
        EXPECT_EQ(SideWindowServices.CreateContentWindow(Identifier, nullptr, &C), nullptr) << Identifier;
    // A container identifier needs a container view, so passing null trips the "ContainerView !=
    // NULL" check instead of returning null.
    GuiTest::ExpectFailure([&] { SideWindowServices.CreateContentWindow(CONTAINER_WINDOW + 2, nullptr, &C); },
                           "ContainerView != NULL");
}

TEST_F(Factory, ServicesReachThePremiumWindows)
{
    std::unique_ptr<CPremiumWindow> Features(new CPremiumWindow);
    std::unique_ptr<CPremiumButtonWindow> Button(new CPremiumButtonWindow);
    SideWindowServices.HighlightPremiumWindow(Features.get(), true);
    SideWindowServices.HighlightPremiumWindow(Button.get(), true);
    EXPECT_TRUE(Features->isHighlighted());
    EXPECT_TRUE(Button->isHighlighted());
    // Highlighting can be switched off again, not only on.
    SideWindowServices.HighlightPremiumWindow(Button.get(), false);
    EXPECT_FALSE(Button->isHighlighted());
    const TPremiumTriggerText Text{"One", 0};
    // The window is minimised first, so the height checked below is measured in that state after
    // one trigger text is added.
    Features->handleEvent(CContentWindow::EVENT_MINIMIZE);
    SideWindowServices.UpdatePremiumFeatures(Features.get(), {&Text});
    EXPECT_EQ(Features->getHeight(), 50 + 19);
    CTestBody Body(33, 100, 44);
    // The body was built with 44 as its third argument, and that value is what comes back as the
    // initial height.
    EXPECT_EQ(SideWindowServices.GetInitialHeight(&Body), 44);
    CGUIComposite Plain;
    // A composite that is not a test body gives an initial height of 0.
    EXPECT_EQ(SideWindowServices.GetInitialHeight(&Plain), 0);
}
