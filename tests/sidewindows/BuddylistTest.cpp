/*
 * Tests the VIP list body as the content-window factory builds it. The fixture opens a fresh
 * framed window per test, and the harness helpers add buddies and collect what the list posts and
 * sends. The tests cover heights from the stored, default and minimum sizes; rows of 16 pixels
 * that answer right and double clicks; the name colour for each buddy state; which server icon
 * numbers draw; shortened names with a whole-name tooltip; the scroll range; lens help over the
 * whole window; and storing the body height on close.
 */
#include "SideWindowHarness.h"

#include "foundation/HotKeys.h"
#include "foundation/MessageQueue.h"
#include "gui/Buttons.h"
#include "gui/ScrollBars.h"
#include "gui/Shortcuts.h"
#include "gui/Skins.h"
#include "net/ClientMessages.h"
#include "sidewindows/BuddylistWindow.h"
#include "sidewindows/ContentWindowFactory.h"
#include "state/Buddies.h"

#include <memory>
#include <string>

#include <ostream>

using namespace SideWindowTest;

namespace
{
// Text is tinted from white glyphs, which may round a colour down by one.
bool Tinted(const GuiTest::TPixel& Pixel, const GuiTest::TPixel& Colour)
{
    // A channel matches when it is exact or one below, so 247 still counts as 248.
    auto Near = [](int a, int b) { return a == b || a == b - 1; };
    return Near(Pixel.R, Colour.R) && Near(Pixel.G, Colour.G) && Near(Pixel.B, Colour.B);
}

class Buddylist : public CSideWindowTest
{
protected:
    // The VIP window as its factory builds it, 176 wide.
    CBuddylistWindow* open()
    {
        // Resetting the window destroys any previous one, which stores its body height on the way
        // out. The dynamic_cast yields null if the body is some other type, which the first test
        // asserts against.
        Window.reset(ContentWindowFactory::createVIPWindow());
        return dynamic_cast<CBuddylistWindow*>(Window->getBody());
    }
    std::unique_ptr<CContentWindow> Window;
};
} // namespace

TEST_F(Buddylist, TheFactoryFramesTheList)
{
    addBuddy(1, "Ann", BUDDYSTATE_ONLINE);
    addBuddy(2, "Bob", BUDDYSTATE_OFFLINE);
    CBuddylistWindow* Body = open();
    ASSERT_NE(Body, nullptr);
    EXPECT_EQ(Window->getIdentifier(), VIP_WINDOW);
    // Two rows and the room below them, plus the frame.
    EXPECT_EQ(Window->getHeight(), 2 * 16 + 10 + 19);
    // The close and minimize buttons carry events 10 and 9 aimed at the framing window, not at the
    // body.
    EXPECT_EQ(Window->getCloseButton()->Event.Event, 10);
    EXPECT_EQ(Window->getMinimizeButton()->Event.Event, 9);
    EXPECT_EQ(Window->getCloseButton()->Event.Target, Window.get());
}

TEST_F(Buddylist, InitialHeightIsTheStoredOneAtLeastTheMinimum)
{
    CBuddylistWindow Body;
    // An empty list's default is the room below the rows; the minimum wins.
    EXPECT_EQ(Body.getDefaultHeight(), 10);
    EXPECT_EQ(Body.getInitialHeight(), Body.getMinimumHeight());
    // Once a height is stored for VIP_WINDOW, the initial height takes it: 123 here, above the
    // minimum.
    SetContentWindowHeight(VIP_WINDOW, 123);
    EXPECT_EQ(Body.getInitialHeight(), 123);
    EXPECT_EQ(Body.getMinimumHeight(), std::max(16, Body.getScrollbar()->getMinimumHeight()));
}

// Holds the click row y, the buddy id the menu message should carry (0 below the rows), and the
// sent message type a double click should produce (-1 where the case expects nothing).
struct TClickCase
{
    int y;
    intptr_t MenuData;
    int SentType;
};

// Lets gtest print a case by its y in failure messages instead of raw bytes.
void PrintTo(const TClickCase& Case, std::ostream* Out)
{
    *Out << "y " << Case.y;
}

class BuddylistClicks : public Buddylist, public ::testing::WithParamInterface<TClickCase>
{
};

// Rows of 16 pixels: a right click posts the menu for the entry under it (0
// below the last row), a double click asks for a private channel.
TEST_P(BuddylistClicks, RowsAnswerClicks)
{
    addBuddy(7, "Ann", BUDDYSTATE_ONLINE);
    addBuddy(9, "Bob", BUDDYSTATE_OFFLINE);
    CBuddylistWindow* Body = open();
    // With a height of 200 the frame leaves far more room than the two 16-pixel rows, so y 32 and
    // 150 fall on empty space inside the body.
    Window->setSize(176, 200);
    const TClickCase& Case = GetParam();
    EXPECT_TRUE(Body->rightClick(30, Case.y, 0));
    auto Posted = takePosted();
    ASSERT_EQ(Posted.size(), 1u);
    EXPECT_EQ(std::get<0>(Posted[0]), MESSAGE_BUDDY_MENU);
    EXPECT_EQ(std::get<1>(Posted[0]), Case.MenuData);
    // The menu message's second data word is always 0 here; only the first one names the buddy.
    EXPECT_EQ(std::get<2>(Posted[0]), 0);
    // Drains what the right click may have sent, so the double-click check sees only its own
    // message.
    takeSent();
    EXPECT_TRUE(Body->leftDoubleClick(30, Case.y, 0));
    EXPECT_EQ(takeSentType(), Case.SentType);
}

// Rows are 16 pixels: y 0 and 15 hit Ann (id 7), y 16 hits Bob (id 9). y 32 is the first pixel
// past the last row, so the menu carries 0 and nothing is sent.
INSTANTIATE_TEST_SUITE_P(Rows, BuddylistClicks,
                         ::testing::Values(TClickCase{0, 7, CPRIVATECHANNEL}, TClickCase{15, 7, CPRIVATECHANNEL},
                                           TClickCase{16, 9, CPRIVATECHANNEL}, TClickCase{32, 0, -1},
                                           TClickCase{150, 0, -1}));

TEST_F(Buddylist, AMinimisedListAnswersNoRow)
{
    addBuddy(7, "Ann", BUDDYSTATE_ONLINE);
    CBuddylistWindow* Body = open();
    EXPECT_EQ(Body->getEntryAt(10, 5), 0);
    // Five pixels from the right edge no entry is answered, even on the first row.
    EXPECT_EQ(Body->getEntryAt(Body->getWidth() - 5, 5), -1);
    Window->minimize();
    // After minimize the same point answers -1, so a minimised list reports no row.
    EXPECT_EQ(Body->getEntryAt(10, 5), -1);
}

struct TColourCase
{
    int State;
    bool JustLoggedIn;
    GuiTest::TPixel Colour;
};

void PrintTo(const TColourCase& Case, std::ostream* Out)
{
    *Out << "state " << Case.State << (Case.JustLoggedIn ? " just logged in" : "");
}

class BuddylistColours : public Buddylist, public ::testing::WithParamInterface<TColourCase>
{
};

TEST_P(BuddylistColours, NamesTakeTheStateColour)
{
    addBuddy(7, "Ann", GetParam().State);
    // Setting online with the second flag on marks the buddy as just logged in. That case expects
    // near-white even though the buddy was added as offline.
    if (GetParam().JustLoggedIn)
        TBuddyManager::getInstance().getBuddy(7).setState(BUDDYSTATE_ONLINE, true);
    CBuddylistWindow* Body = open();
    Body->draw(SCREEN_SURFACE, 100, 100);
    // The test font's glyphs are solid blocks from the text's origin.
    EXPECT_TRUE(Tinted(pixel(100 + 20 + 1, 100 + 4 + 1), GetParam().Colour));
}

INSTANTIATE_TEST_SUITE_P(States, BuddylistColours,
                         ::testing::Values(TColourCase{BUDDYSTATE_OFFLINE, false, {248, 96, 96}},
                                           TColourCase{BUDDYSTATE_ONLINE, false, {96, 248, 96}},
                                           TColourCase{BUDDYSTATE_PENDING, false, {255, 152, 84}},
                                           TColourCase{BUDDYSTATE_OFFLINE, true, {248, 248, 248}},
                                           TColourCase{7, false, {0, 0, 0}}));

struct TIconCase
{
    int Icon;
    int Skin; // 0: nothing drawn
};

void PrintTo(const TIconCase& Case, std::ostream* Out)
{
    *Out << "icon " << Case.Icon;
}

class BuddylistIcons : public Buddylist, public ::testing::WithParamInterface<TIconCase>
{
};

// Icon numbers come from the server: only 1 to 10 draw (skins 257 to 266).
TEST_P(BuddylistIcons, OnlyDocumentedIconsDraw)
{
    addBuddy(7, "Ann", BUDDYSTATE_ONLINE, GetParam().Icon);
    CBuddylistWindow* Body = open();
    Body->draw(SCREEN_SURFACE, 100, 100);
    int SkinX = 0;
    int SkinY = 0;
    if (GetParam().Skin == 0)
    {
        // When no icon should show, no skin from 256 upward may cover the icon's spot.
        for (int Skin = 256; Skin < NumberOfSkins; ++Skin)
            EXPECT_FALSE(skinPointAt(100 + 2 + 5, 100 + 2 + 5, Skin, SkinX, SkinY)) << Skin;
    }
    else
    {
        ASSERT_TRUE(skinPointAt(100 + 2 + 5, 100 + 2 + 5, GetParam().Skin, SkinX, SkinY));
        // The icon skin's own point (5, 5) lies at body (7, 7), so the icon is drawn from (2, 2).
        EXPECT_EQ(SkinX, 5);
        EXPECT_EQ(SkinY, 5);
    }
}

INSTANTIATE_TEST_SUITE_P(Icons, BuddylistIcons,
                         ::testing::Values(TIconCase{0, 0}, TIconCase{1, 257}, TIconCase{10, 266}, TIconCase{11, 0},
                                           TIconCase{255, 0}));

TEST_F(Buddylist, ALongNameIsShortenedAndShownWholeOnHover)
{
    // 20 characters of the 8-pixel test font are wider than 132 pixels.
    const std::string Long = "Abcdefghijklmnopqrst";
    addBuddy(7, Long.c_str(), BUDDYSTATE_ONLINE);
    addBuddy(8, "Bo", BUDDYSTATE_ONLINE);
    CBuddylistWindow* Body = open();
    // y 20 is on the second row, "Bo", whose short name gets no tooltip.
    Body->mouseHover(30, 20);
    EXPECT_EQ(TooltipText, nullptr);
    Body->mouseHover(30, 5);
    ASSERT_NE(TooltipText, nullptr);
    EXPECT_EQ(std::string(TooltipText), Long);
    // The drawn name is 16 characters ("..." included) of 8 pixels, less the
    // last spacing: it ends before the 132 pixels of room for names.
    Body->draw(SCREEN_SURFACE, 100, 100);
    const GuiTest::TPixel Green{96, 248, 96};
    EXPECT_TRUE(Tinted(pixel(100 + 20 + 1, 100 + 5), Green));
    // Sixteen 8-pixel glyphs span 128 pixels from x 20; at 146 the ink is still green, and at 150
    // it has ended.
    EXPECT_TRUE(Tinted(pixel(100 + 20 + 16 * 8 - 2, 100 + 5), Green));
    EXPECT_FALSE(Tinted(pixel(100 + 20 + 16 * 8 + 2, 100 + 5), Green));
}

TEST_F(Buddylist, TheScrollRangeFollowsTheListAtTheNextDraw)
{
    CBuddylistWindow* Body = open();
    // The frame takes 19 pixels, so the body is 40 high.
    Window->setSize(176, 19 + 40);
    CGUIScrollbar* Bar = Body->getScrollbar()->getScrollbar();
    Body->draw(SCREEN_SURFACE, 0, 0);
    EXPECT_EQ(Bar->getMax(), 0);
    for (uint32_t ID = 1; ID <= 5; ++ID)
        addBuddy(ID, "X", BUDDYSTATE_ONLINE);
    Body->draw(SCREEN_SURFACE, 0, 0);
    // Five rows of 16 plus the 10 below make 90 pixels of content; 90 - 40 gives a range of 50.
    EXPECT_EQ(Bar->getMax(), 5 * 16 + 10 - 40);
    EXPECT_TRUE(Body->mouseWheel(10, 10, 2));
    EXPECT_EQ(Bar->getValue(), 8);
    // With the bar at 8, body y 10 reads content y 18, which falls in row 1.
    EXPECT_EQ(Body->getEntryAt(10, 10), 1);
}

TEST_F(Buddylist, LensHelpCoversTheWholeWindow)
{
    CBuddylistWindow* Body = open();
    EXPECT_TRUE(Body->lensHelpHitTest(5, 5));
    EXPECT_EQ(LensHelpID, 16);
    // These offsets reach from the body's corner back to the window's corner, and the size is the
    // window's, so help covers the frame too.
    EXPECT_EQ(LensHelpX, -4);
    EXPECT_EQ(LensHelpY, -15);
    EXPECT_EQ(LensHelpWidth, Window->getWidth());
    EXPECT_EQ(LensHelpHeight, Window->getHeight());
    CBuddylistWindow Loose;
    // A body with no framing window fails the Parent!=NULL assertion instead of answering.
    GuiTest::ExpectFailure([&] { Loose.lensHelpHitTest(1, 1); }, "Parent!=NULL");
}

TEST_F(Buddylist, ClosingStoresTheBodyHeight)
{
    CBuddylistWindow* Body = open();
    Window->setSize(176, 19 + 90);
    // Window height 109 less the 19-pixel frame leaves a body of 90.
    EXPECT_EQ(Body->getHeight(), 90);
    Window.reset();
    // Destroying the window stores the body's height, not the framed one; reopening adds the frame
    // back.
    EXPECT_EQ(GetContentWindowHeight(VIP_WINDOW), 90);
    open();
    EXPECT_EQ(Window->getHeight(), 90 + 19);
}
