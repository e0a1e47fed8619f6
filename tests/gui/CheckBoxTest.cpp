// The check box: its size around the caption, toggling by clicks, the silent
// setter and the disabled look.
#include "GuiTestSupport.h"

#include "gui/CheckBox.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "gui/TextRectangles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace GuiTest;

namespace
{
// The box is built with this event number. The sink's Events list records every fired number, so
// the tests compare against it.
constexpr int CHECK_BOX_EVENT = 31;

class CheckBox : public CGuiDrawingTest
{
protected:
    // Each test gets a fresh 400 x 300 sink window whose only child is the box at (20,20). Drawing
    // the box at (20,20) therefore keeps window and screen coordinates equal.
    void SetUp() override
    {
        CGuiDrawingTest::SetUp();
        Window = std::make_unique<CEventSink>();
        Window->setSize(400, 300);
        Box = new CGUICheckbox("Show names", Window.get(), CHECK_BOX_EVENT);
        Window->appendChild(Box);
        Box->setOffset(20, 20);
    }
    void TearDown() override
    {
        Window.reset();
        CGuiDrawingTest::TearDown();
    }
    // The left button is released at window (25,25), 5 pixels into the box. The toggle comes from
    // the release, because the box does not take the press.
    void click() { Window->leftButtonUp(25, 25, 0); }
    // The tick skin drawn at the box's item place.
    int tickShown()
    {
        Box->draw(SCREEN_SURFACE, 20, 20);
        const TGUIPoint& Item = SkinProperties.CheckBox.Item;
        for (int Skin : {185, 186})
        {
            int SkinX = 0;
            int SkinY = 0;
            // The tick counts only when skin 185 or 186 has its source pixel (0,0) exactly at the
            // item point. A skin that merely covers the point with another pixel is not taken, and
            // 0 means neither skin was found.
            if (skinPointAt(20 + Item.x, 20 + Item.y, Skin, SkinX, SkinY) && SkinX == 0 && SkinY == 0)
                return Skin;
        }
        return 0;
    }
    // Whether a caption pixel shows about the colour of Style.
    bool captionIn(const TTextStyle& Style)
    {
        CGUITextRectangle* Caption = Box->getCaption();
        for (int y = 0; y < Caption->getHeight(); y++)
            for (int x = 0; x < Caption->getWidth(); x++)
            {
                // Every pixel of the caption rectangle is read in screen coordinates. A match may
                // differ by at most 2 in each of R, G and B.
                TPixel P = pixel(20 + Caption->getOffsetX() + x, 20 + Caption->getOffsetY() + y);
                if (std::abs(P.R - Style.R) <= 2 && std::abs(P.G - Style.G) <= 2 &&
                    std::abs(P.B - Style.B) <= 2)
                    return true;
            }
        return false;
    }

    std::unique_ptr<CEventSink> Window;
    CGUICheckbox* Box = nullptr;
};

TEST_F(CheckBox, IsSizedAroundItsCaption)
{
    CGUITextRectangle* Caption = Box->getCaption();
    ASSERT_GT(Caption->getWidth(), 0);
    // The caption sits 24 in and 4 down. The box adds 34 to its width (10 right of the caption)
    // and 10 to its height (6 below).
    EXPECT_EQ(Caption->getOffsetX(), 24);
    EXPECT_EQ(Caption->getOffsetY(), 4);
    EXPECT_EQ(Box->getWidth(), Caption->getWidth() + 34);
    EXPECT_EQ(Box->getHeight(), Caption->getHeight() + 10);
    const std::vector<TDrawingListEntry>& Frame = Box->getDrawingList();
    // The frame has four entries. Entry 0 spans the full width with skin 183, entry 2 is pushed
    // against the right edge by skin 182's width, and entry 3 against the bottom by skin 184's
    // height.
    ASSERT_EQ(Frame.size(), 4u);
    EXPECT_EQ(Frame[0].skin, 183);
    EXPECT_EQ(Frame[0].width, Box->getWidth());
    EXPECT_EQ(Frame[2].x, Box->getWidth() - Skins[182].width);
    EXPECT_EQ(Frame[3].y, Box->getHeight() - Skins[184].height);
}

TEST_F(CheckBox, ClicksToggleAndFireWhileTheSetterIsSilent)
{
    std::vector<bool> States;
    for (int i = 0; i < 3; i++)
    {
        click();
        States.push_back(Box->isChecked());
    }
    // Starting unchecked, three clicks give true, false, true, and every click fires the box's
    // event once.
    EXPECT_EQ(States, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(Window->Events, (std::vector<int>{CHECK_BOX_EVENT, CHECK_BOX_EVENT, CHECK_BOX_EVENT}));
    // The press is not the box's: it passes on to what lies behind.
    EXPECT_FALSE(Box->leftButtonDown(30, 8, 0));
    // setChecked changes the state without firing, so the event count stays at three.
    Box->setChecked(false);
    EXPECT_FALSE(Box->isChecked());
    EXPECT_EQ(Window->Events.size(), 3u);
}

TEST_F(CheckBox, DisabledBoxShowsEmptyGreyAndIgnoresClicks)
{
    Box->setChecked(true);
    EXPECT_EQ(tickShown(), 185);
    EXPECT_TRUE(captionIn(SkinProperties.CheckBox.TextStyle));
    Box->setEnabled(false);
    EXPECT_FALSE(Box->isEnabled());
    click();
    // A disabled box keeps its state and fires nothing when clicked.
    EXPECT_TRUE(Box->isChecked());
    EXPECT_TRUE(Window->Events.empty());
    // The screen is cleared to black first, so caption pixels left from the enabled drawing cannot
    // satisfy the style checks.
    Surface->clear(SCREEN_SURFACE, 0, 0, 0, 255);
    EXPECT_EQ(tickShown(), 186);
    EXPECT_TRUE(captionIn(SkinProperties.CheckBox.DisabledTextStyle));
    EXPECT_FALSE(captionIn(SkinProperties.CheckBox.TextStyle));
    EXPECT_EQ(Box->getCaption()->getOffsetX(), 24);

    Box->setEnabled(true);
    EXPECT_EQ(tickShown(), 185);
}

TEST_F(CheckBox, CaptionsHoldFortyNineCharacters)
{
    // A 49-character caption is the longest accepted. A caption of 50 characters or a null text
    // fails the assertion named in quotes.
    CGUICheckbox Long(std::string(49, 'a').c_str(), nullptr, 0);
    EXPECT_GT(Long.getWidth(), Box->getWidth());
    ExpectFailure([] { CGUICheckbox(std::string(50, 'a').c_str(), nullptr, 0); }, "strlen(_Text)<50");
    ExpectFailure([] { CGUICheckbox(nullptr, nullptr, 0); }, "_Text!=NULL");
}
} // namespace
