// Links, the open-URL service and the display elements.
#include "GuiTestSupport.h"

#include "gui/Buttons.h"
#include "gui/Displays.h"
#include "gui/Links.h"
#include "gui/Skins.h"
#include "gui/TextRectangles.h"
#include "gui/TutorialImageLayout.h"
#include "render/Surface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace GuiTest;

namespace
{
// Caption style passed to every link built in these tests, so each link's caption is laid out the
// same way.
const TTextStyle CAPTION{4, 192, 192, 192, LEFT_ALIGN};

// Log of everything opened, filled by the two recorders below; it is global, so SetUp empties it
// and each test compares it whole against the list it expects.
std::vector<std::string> Opened;

// Used as the open-URL service in one test; it logs each address exactly as the service receives
// it.
void RecordOpened(const char* Address)
{
    Opened.emplace_back(Address);
}

// Link callback that logs the destination with a "callback " prefix, so the log tells a link's
// callback apart from the open-URL service; it always reports success.
bool RecordCallback(const char* Destination)
{
    Opened.emplace_back(std::string("callback ") + Destination);
    return true;
}

class DisplaysAndLinksTest : public CGuiDrawingTest
{
protected:
    void SetUp() override
    {
        CGuiDrawingTest::SetUp();
        Opened.clear();
    }
    void TearDown() override
    {
        // Removing the service leaves the next test with none installed, which the first check of
        // OnlyWebAddressesOpenAndOnlyThroughTheShell depends on.
        SetOpenURLService(nullptr);
        CGuiDrawingTest::TearDown();
    }
};

TEST_F(DisplaysAndLinksTest, LinkPutsItsButtonAtTheRightEdgeCentredOnTheCaption)
{
    CGUILink Link("Open", "Caption", "https://example.org/help", RecordCallback, CAPTION);
    // A new link has width 0 until setSize; its minimum size is the button skin's size, so the
    // button alone must fit.
    EXPECT_EQ(Link.getWidth(), 0);
    int ButtonWidth = Skins[21].width;
    int ButtonHeight = Skins[21].height;
    EXPECT_EQ(Link.getMinimumWidth(), ButtonWidth);
    EXPECT_EQ(Link.getMinimumHeight(), ButtonHeight);

    // The button takes the right edge and the caption gets the rest: with button width w the
    // caption is 300 - w wide at x 0 and the button sits at x 300 - w.
    Link.setSize(300, ButtonHeight);
    CGUITextRectangle* Caption = Link.getCaption();
    EXPECT_EQ(Caption->getWidth(), 300 - ButtonWidth);
    EXPECT_EQ(Caption->getOffsetX(), 0);
    // The one-line caption is shorter than the button here, so it is moved down to centre a
    // 14-pixel band in the button's height.
    EXPECT_EQ(Caption->getOffsetY(), (ButtonHeight - 14) / 2);
    EXPECT_EQ(Link.getButton()->getOffsetX(), 300 - ButtonWidth);
    EXPECT_EQ(Link.getButton()->getOffsetY(), 0);

    // A caption taller than the button: the button is centred on it.
    CGUILink Tall("Open", "1\n2\n3", "https://example.org", RecordCallback, CAPTION);
    // With three caption lines at height 42 the roles swap: the caption starts at y 0 and the
    // button is centred.
    Tall.setSize(300, 42);
    EXPECT_EQ(Tall.getCaption()->getOffsetY(), 0);
    EXPECT_EQ(Tall.getButton()->getOffsetY(), (42 - ButtonHeight) / 2);

    // A width equal to the button leaves nothing for the caption and fails "Width>0"; a null
    // destination is refused when the link is built.
    ExpectFailure([&] { Link.setSize(ButtonWidth, ButtonHeight); }, "Width>0");
    ExpectFailure([] { CGUILink("Open", "Caption", nullptr, RecordCallback, CAPTION); },
                  "_Destination!=NULL");
}

TEST_F(DisplaysAndLinksTest, LinkButtonCallsBackWithItsDestinationAndShowsIt)
{
    CGUILink Link("Open", "Caption", "https://example.org/help", RecordCallback, CAPTION);
    Link.setSize(300, 20);
    // Three pixels inside the button's left edge, so hover and click land on the button and not on
    // the caption.
    int x = Link.getButton()->getOffsetX() + 3;
    Link.mouseHover(x, 3);
    EXPECT_STREQ(TooltipText, "https://example.org/help");
    Link.leftButtonDown(x, 3, 0);
    Link.leftButtonUp(x, 3, 0);
    // After the press and release, handling event 2 produces exactly one callback entry carrying
    // the destination.
    Link.handleEvent(2);
    EXPECT_EQ(Opened, std::vector<std::string>{"callback https://example.org/help"});
}

TEST_F(DisplaysAndLinksTest, OnlyWebAddressesOpenAndOnlyThroughTheShell)
{
    // Before the shell installs its service nothing opens.
    EXPECT_FALSE(OpenURL("https://example.org"));

    SetOpenURLService(RecordOpened);
    struct TCase
    {
        const char* Address;
        bool Opens;
    };
    // Only an http or https scheme in either case followed by "//" opens, even with nothing after
    // it; other schemes, a single slash, a leading blank or dash, empty text and null are all
    // refused.
    const TCase Cases[] = {
        {"https://example.org/a?b=c", true},
        {"HTTP://example.org", true},
        {"http://", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"http:/example.org", false},
        {" https://example.org", false},
        {"-https://example.org", false},
        {"", false},
        {nullptr, false},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(OpenURL(C.Address), C.Opens) << (C.Address ? C.Address : "(none)");
    // The refused addresses never reach the service, so the log holds just the three accepted ones
    // in table order.
    EXPECT_EQ(Opened,
              (std::vector<std::string>{"https://example.org/a?b=c", "HTTP://example.org", "http://"}));

    // A link that opens through the service cannot open anything else.
    Opened.clear();
    // With OpenURL as the callback the link gets no route around the address check: its file
    // address is refused and nothing is logged.
    CGUILink Link("Open", "Caption", "file:///etc/passwd", OpenURL, CAPTION);
    Link.handleEvent(1);
    EXPECT_TRUE(Opened.empty());
}

TEST_F(DisplaysAndLinksTest, TutorialPicturesAreSizedFromTheirTable)
{
    // Sizes come from the tutorial layout table; 0 and 28 are the ends of its valid range, and 29,
    // -1 and 1000 all throw.
    CGUITutorialHintImageDisplay First(0);
    EXPECT_EQ(First.getWidth(), 43);
    EXPECT_EQ(First.getHeight(), 30);
    CGUITutorialHintImageDisplay Last(28);
    EXPECT_EQ(Last.getWidth(), 317);
    EXPECT_EQ(Last.getHeight(), 224);
    for (int Picture : {29, -1, 1000})
        EXPECT_THROW(CGUITutorialHintImageDisplay{Picture}, TMyException) << Picture;
    // The picture returns false for both a click and the wheel.
    EXPECT_FALSE(Last.leftButtonDown(1, 1, 0));
    EXPECT_FALSE(Last.mouseWheel(1, 1, 1));
}

TEST_F(DisplaysAndLinksTest, CreatureDisplayChecksItsParts)
{
    const int Colors[4] = {1, 2, 3, 4};
    CGUICreatureDisplay Display(TRGBColor{56, 56, 56}, Colors, 0, 3);
    // The first argument is a 1-based mask: 1 changes the first of the four colours, and 5 fails
    // the range check.
    Display.setColor(1, 77);
    EXPECT_EQ(std::vector<int>(Display.getColors(), Display.getColors() + 4),
              (std::vector<int>{77, 2, 3, 4}));
    ExpectFailure([&] { Display.setColor(5, 1); }, "In(Mask,1,4)");
    ExpectFailure([&] { Display.setAddOns(8); }, "In(_AddOns,0,7)");
    ExpectFailure([&] { Display.setColors(nullptr); }, "ColorData!=NULL");

    // Without an outfit nothing is drawn, square or not; with one the shape is checked first.
    Display.setSize(64, 32);
    Display.draw(SCREEN_SURFACE, 0, 0);
    Display.Outfit = 1;
    ExpectFailure([&] { Display.draw(SCREEN_SURFACE, 0, 0); }, "Width == Height");
    EXPECT_FALSE(Display.leftButtonDown(1, 1, 0));

    TObject Nothing;
    // An object display checks for a square in draw even when its object is default-constructed.
    CGUIObjectDisplay Object(TRGBColor{71, 71, 71}, Nothing);
    Object.setSize(32, 30);
    ExpectFailure([&] { Object.draw(SCREEN_SURFACE, 0, 0); }, "getWidth()==getHeight()");
}

class DisplaysDrawingTest : public CGuiDrawingTest
{
};

TEST_F(DisplaysDrawingTest, SkinDisplayTilesItsSkin)
{
    // The second and third arguments place the display, and its size starts as the skin's own
    // size.
    CGUISkinDisplay Display(185, 4, 5);
    EXPECT_EQ(Display.getOffsetX(), 4);
    EXPECT_EQ(Display.getWidth(), Skins[185].width);
    EXPECT_EQ(Display.getHeight(), Skins[185].height);
    int w = Skins[185].width;
    // Three skin widths wide, so the skin is tiled three times: each copy's left column maps back
    // to skin x 0 and its right column to w - 1, with screen row 11 mapping to skin row 1.
    Display.setSize(3 * w, Skins[185].height);
    Display.draw(SCREEN_SURFACE, 10, 10);
    for (int Copy = 0; Copy < 3; ++Copy)
    {
        int SkinX = -1;
        int SkinY = -1;
        ASSERT_TRUE(skinPointAt(10 + Copy * w, 10, 185, SkinX, SkinY));
        EXPECT_EQ(SkinX, 0);
        ASSERT_TRUE(skinPointAt(10 + Copy * w + w - 1, 11, 185, SkinX, SkinY));
        EXPECT_EQ(SkinX, w - 1);
        EXPECT_EQ(SkinY, 1);
    }
    // One pixel past the third copy no skin point is found.
    EXPECT_FALSE(skinPointAt(10 + 3 * w, 10, 185, w, w));
    ExpectFailure([&] { Display.draw(SCREEN_SURFACE, -1, 0); }, "x>=0");
    EXPECT_THROW(CGUISkinDisplay{LASTSKIN}, TMyException);
}

TEST_F(DisplaysDrawingTest, TutorialPictureShowsItsRectangleOfPictureThree)
{
    CGUITutorialHintImageDisplay Display(11);
    Display.draw(SCREEN_SURFACE, 20, 30);
    // The layout entry gives the rectangle copied from the tutorial picture; both corners map back
    // to Rect.x + dx, Rect.y + dy.
    const TTutorialImageRect& Rect = TUTORIAL_IMAGE_LAYOUT[11];
    for (auto [dx, dy] : {std::pair{0, 0}, std::pair{Rect.width - 1, Rect.height - 1}})
    {
        int x = -1;
        int y = -1;
        ASSERT_TRUE(PicturePoint(PICTURE_TUTORIAL_IMAGES, pixel(20 + dx, 30 + dy), x, y));
        EXPECT_EQ(x, Rect.x + dx);
        EXPECT_EQ(y, Rect.y + dy);
    }
    // The pixel just right of the rectangle stays black, so nothing beyond its width is drawn.
    EXPECT_EQ(pixel(20 + Rect.width, 30), (TPixel{0, 0, 0}));
}
} // namespace
