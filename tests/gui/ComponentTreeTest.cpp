// The component tree: child lists, mouse routing, the capture path,
// placement arithmetic and the drawing list.
#include "GuiTestSupport.h"

#include "foundation/Exception.h"
#include "gui/GUI.h"
#include "gui/Shortcuts.h"
#include "gui/Skins.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace GuiTest;

namespace
{
// One delivered call holds the probe name, the operation label and the coordinates as the probe
// received them, relative to its own offset. The defaulted comparison lets whole logs be matched
// in one expectation.
struct TCall
{
    std::string Who;
    std::string What;
    int x = 0;
    int y = 0;
    bool operator==(const TCall&) const = default;
};

// All probes write here, destructors included, so deletions show up as well. The fixture clears it
// for each test, and tests clear it again before each step they check.
std::vector<TCall> Log;

// An element that records what reaches it and answers as told.
class CProbe : public CGUIElement
{
public:
    // Answer is returned from every mouse handler. A probe built with false therefore declines and
    // lets the event go on to what lies behind it.
    CProbe(const char* _Name, bool _Answer = true) : Name(_Name), Answer(_Answer) {}
    ~CProbe() override { Log.push_back({Name, "deleted", 0, 0}); }

    bool record(const char* What, int x, int y)
    {
        Log.push_back({Name, What, x, y});
        return Answer;
    }
    bool mouseMove(int x, int y) override { return record("move", x, y); }
    bool leftButtonDown(int x, int y, int) override { return record("down", x, y); }
    bool leftButtonUp(int x, int y, int) override { return record("up", x, y); }
    bool leftDoubleClick(int x, int y, int) override { return record("double", x, y); }
    bool rightClick(int x, int y, int) override { return record("right", x, y); }
    bool mouseWheel(int x, int y, int) override { return record("wheel", x, y); }
    void mouseHover(int x, int y) override { record("hover", x, y); }
    bool lensHelpHitTest(int x, int y) override
    {
        // A declining probe falls back to the base hit test. Otherwise it claims lens help with ID
        // 7 and its own width and height, but sets no position itself.
        if (!record("lens", x, y))
            return CGUIElement::lensHelpHitTest(x, y);
        SetLensHelpID(HelpId);
        LensHelpWidth = Width;
        LensHelpHeight = Height;
        return true;
    }
    void cancelCapture() override { Log.push_back({Name, "cancel", 0, 0}); }

    std::string Name;
    bool Answer;
    int HelpId = 7;
};

// The child is appended, then placed and sized. It comes back with its own type so tests can keep
// the pointer.
template <typename T> T* Put(CGUIComposite& Parent, T* Child, int x, int y, int w, int h)
{
    Parent.appendChild(Child);
    Child->setOffset(x, y);
    Child->setSize(w, h);
    return Child;
}


// Collects child names front to back along the next links. The cast only holds when every child is
// a CProbe.
std::vector<std::string> Order(CGUIComposite& Parent)
{
    std::vector<std::string> Names;
    for (CGUIComponent* C = Parent.getFirstChild(); C != nullptr; C = C->getNext())
        Names.push_back(static_cast<CProbe*>(C)->Name);
    return Names;
}

class ComponentTree : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        Log.clear();
        Root.setSize(100, 100);
    }
    void TearDown() override
    {
        CGuiTest::TearDown();
    }

    CGUIComposite Root;
};

using TRoute = std::function<bool(CGUIComponent&, int, int)>;
// Each mouse operation is paired with the label its probe handler records. Tests fill the What of
// expected calls from this name, and wheel passes 1 as its third argument.
const std::vector<std::pair<std::string, TRoute>> ROUTED = {
    {"move", [](CGUIComponent& C, int x, int y) { return C.mouseMove(x, y); }},
    {"down", [](CGUIComponent& C, int x, int y) { return C.leftButtonDown(x, y, 0); }},
    {"up", [](CGUIComponent& C, int x, int y) { return C.leftButtonUp(x, y, 0); }},
    {"double", [](CGUIComponent& C, int x, int y) { return C.leftDoubleClick(x, y, 0); }},
    {"right", [](CGUIComponent& C, int x, int y) { return C.rightClick(x, y, 0); }},
    {"wheel", [](CGUIComponent& C, int x, int y) { return C.mouseWheel(x, y, 1); }},
};
} // namespace

TEST_F(ComponentTree, RoutingTable)
{
    // A (10,10 30x30) lies under B (20,20 30x30) in drawing order but gets the
    // mouse first; C (60,10 20x20) declines, so D behind it at the same place
    // takes what C lets pass. Far edges are outside.
    Put(Root, new CProbe("A"), 10, 10, 30, 30);
    Put(Root, new CProbe("B"), 20, 20, 30, 30);
    Put(Root, new CProbe("C", false), 60, 10, 20, 20);
    Put(Root, new CProbe("D"), 60, 10, 20, 20);
    struct TCase
    {
        int x, y;
        bool Handled;
        std::vector<TCall> Calls; // What left empty: the routed operation
    };
    // Logged coordinates are local: (25,25) minus A's offset (10,10) gives (15,15). Routing treats
    // far edges as outside, so A covers 10..39 and (40,40) reaches B as (20,20). An event at
    // (70,15) is logged by C, which declines, and then by D, both at (10,5).
    const TCase Cases[] = {
        {15, 15, true, {{"A", "", 5, 5}}},
        {25, 25, true, {{"A", "", 15, 15}}},           // overlap: first in list order
        {39, 39, true, {{"A", "", 29, 29}}},           // last pixel inside A
        {40, 40, true, {{"B", "", 20, 20}}},           // A's far edge is outside A
        {49, 20, true, {{"B", "", 29, 0}}},            // B's near edge is inside
        {50, 25, false, {}},                           // B's far edge
        {70, 15, true, {{"C", "", 10, 5}, {"D", "", 10, 5}}}, // C declines
        {5, 5, false, {}},
        {-1, 50, false, {}},
    };
    // Every operation runs over every case. The expected calls get that operation's label filled
    // in before the logs are compared.
    for (const auto& [Name, Route] : ROUTED)
        for (const TCase& Case : Cases)
        {
            Log.clear();
            EXPECT_EQ(Route(Root, Case.x, Case.y), Case.Handled) << Name << " at " << Case.x << "," << Case.y;
            std::vector<TCall> Expected = Case.Calls;
            for (TCall& Call : Expected)
                Call.What = Name;
            EXPECT_EQ(Log, Expected) << Name << " at " << Case.x << "," << Case.y;
        }
}

TEST_F(ComponentTree, CaptureHolderGetsEverythingWithItsOwnCoordinates)
{
    CProbe* A = Put(Root, new CProbe("A"), 10, 10, 30, 30);
    CProbe* B = Put(Root, new CProbe("B", false), 20, 20, 30, 30);
    // B takes the capture while declining, so the routed events report its false answer.
    B->setCapture(nullptr);
    EXPECT_EQ(Root.getCapture(), B);
    for (const auto& [Name, Route] : ROUTED)
    {
        Log.clear();
        // Far outside B, over A: B answers (false here), A never hears of it.
        EXPECT_FALSE(Route(Root, 15, 95));
        // The holder gets the point in its own coordinates even outside its area: (15,95) minus
        // B's (20,20) is (-5,75).
        EXPECT_EQ(Log, (std::vector<TCall>{{"B", Name, -5, 75}}));
    }
    // Hover and lens help ignore the capture.
    Log.clear();
    Root.mouseHover(15, 15);
    EXPECT_TRUE(Root.lensHelpHitTest(15, 15));
    EXPECT_EQ(Log, (std::vector<TCall>{{"A", "hover", 5, 5}, {"A", "lens", 5, 5}}));
    (void) A;
}

TEST_F(ComponentTree, CapturePathAfterSetReleaseCancelAndRemove)
{
    auto* Middle = Put(Root, new CGUIComposite, 50, 50, 40, 40);
    auto* Inner = Put(*Middle, new CProbe("E"), 5, 5, 10, 10);
    auto* Sibling = Put(*Middle, new CProbe("F"), 20, 5, 10, 10);
    auto ExpectPath = [&](CGUIComponent* RootCapture, CGUIComponent* MiddleCapture)
    {
        EXPECT_EQ(Root.getCapture(), RootCapture);
        EXPECT_EQ(Middle->getCapture(), MiddleCapture);
    };

    // Capturing from a nested element sets the whole path, with Root pointing to Middle and Middle
    // to Inner.
    Inner->setCapture(nullptr);
    ExpectPath(Middle, Inner);
    EXPECT_TRUE(Root.leftButtonDown(0, 0, 0));
    // From the root, (0,0) minus Middle's (50,50) and Inner's (5,5) reaches E as (-55,-55).
    EXPECT_EQ(Log.back(), (TCall{"E", "down", -55, -55}));
    // A second capture while one is held fails its assertion and leaves the path unchanged. A
    // release by an element other than the holder fails too.
    ExpectFailure([&] { Sibling->setCapture(nullptr); }, "Capture==NULL");
    ExpectPath(Middle, Inner);
    ExpectFailure([&] { Sibling->releaseCapture(nullptr); }, "Capture==Component");

    // The holder's release clears every level of the path.
    Inner->releaseCapture(nullptr);
    ExpectPath(nullptr, nullptr);
    // Releasing where nothing is held succeeds.
    Middle->releaseCapture(nullptr);
    Root.releaseCapture(nullptr);
    ExpectPath(nullptr, nullptr);

    Inner->setCapture(nullptr);
    Log.clear();
    // Cancelling at the root clears the path and calls the holder's cancelCapture once.
    Root.cancelCapture();
    ExpectPath(nullptr, nullptr);
    EXPECT_EQ(Log, (std::vector<TCall>{{"E", "cancel", 0, 0}}));

    // Removing the holder clears the whole path and tells the holder.
    Inner->setCapture(nullptr);
    Log.clear();
    // removeChild does not delete the child. Only the cancel is logged and the child's parent
    // becomes null, so the test deletes it itself.
    Middle->removeChild(Inner);
    ExpectPath(nullptr, nullptr);
    EXPECT_EQ(Log, (std::vector<TCall>{{"E", "cancel", 0, 0}}));
    EXPECT_EQ(Inner->getParent(), nullptr);
    delete Inner;

    // Removing a composite on the path does the same.
    Sibling->setCapture(nullptr);
    // The holder stays inside Middle, yet removing Middle from the root clears both Root's and
    // Middle's capture.
    Root.removeChild(Middle);
    ExpectPath(nullptr, nullptr);
    delete Middle;
}

TEST_F(ComponentTree, SwapKeepsTheCaptureAndExchangesExactlyTwoPlaces)
{
    CProbe* P[5];
    const char* Names[5] = {"0", "1", "2", "3", "4"};
    for (int i = 0; i < 5; ++i)
        P[i] = Put(Root, new CProbe(Names[i]), 0, 0, 1, 1);
    // P1 holds the capture through all three swaps.
    P[1]->setCapture(nullptr);
    Root.swapChildren(P[0], P[1]); // adjacent, the first among them
    EXPECT_EQ(Order(Root), (std::vector<std::string>{"1", "0", "2", "3", "4"}));
    Root.swapChildren(P[3], P[2]); // adjacent, given in reverse
    EXPECT_EQ(Order(Root), (std::vector<std::string>{"1", "0", "3", "2", "4"}));
    Root.swapChildren(P[1], P[4]); // apart, first and last
    EXPECT_EQ(Order(Root), (std::vector<std::string>{"4", "0", "3", "2", "1"}));
    EXPECT_EQ(Root.getCapture(), P[1]);
    // After the swaps, the neighbour links and the last-child pointer follow the new order, not
    // just the names.
    EXPECT_EQ(P[1]->getPrevious(), P[2]);
    EXPECT_EQ(Root.getLastChild(), P[1]);
    // Swapping a child with itself fails its assertion.
    ExpectFailure([&] { Root.swapChildren(P[0], P[0]); }, "Before1!=Before2");
    P[1]->releaseCapture(nullptr);
}

TEST_F(ComponentTree, ChildListRules)
{
    auto* A = new CProbe("A");
    auto* B = new CProbe("B");
    auto* C = new CProbe("C");
    // addChild puts a child in front, appendChild puts it at the end, and insertChildAfter puts it
    // right after the given anchor. The order therefore becomes B, C, A.
    Root.addChild(A);
    Root.addChild(B);
    Root.insertChildAfter(B, C);
    EXPECT_EQ(Order(Root), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(B->getPrevious(), nullptr);
    // A child that already has a parent cannot be inserted again, into the same or another
    // composite, until it is removed.
    ExpectFailure([&] { Root.appendChild(A); }, "Child->Parent==NULL");
    CGUIComposite Other;
    ExpectFailure([&] { Other.addChild(A); }, "Child->Parent==NULL");
    Root.removeChild(A);
    Other.addChild(A); // insertable again once removed
    EXPECT_TRUE(Other.isChild(A));
    EXPECT_FALSE(Root.isChild(A));
    auto* Stray = new CProbe("S");
    CProbe Newcomer("N");
    // An anchor that is not in the list fails the search and leaves the newcomer without a parent.
    ExpectFailure([&] { Root.insertChildAfter(Stray, &Newcomer); }, "Search!=NULL");
    EXPECT_EQ(Newcomer.getParent(), nullptr);
    // A CProbe is an element, and elements refuse child operations.
    ExpectFailure([&] { A->addChild(Stray); }, "not possible");
    ExpectFailure([&] { A->getFirstChild(); }, "not possible");
    delete Stray;
    Log.clear();
    // deleteChild unlinks the child and also destroys it, as the logged deletion shows.
    Root.deleteChild(C);
    EXPECT_EQ(Log, (std::vector<TCall>{{"C", "deleted", 0, 0}}));
    EXPECT_EQ(Order(Root), (std::vector<std::string>{"B"}));
}

TEST_F(ComponentTree, PlacementArithmetic)
{
    Root.setSize(100, 50);
    auto* Child = Put(Root, new CProbe("C"), 0, 0, 10, 10);
    // Negative offsets count from the parent's far edge without subtracting the child's size: x =
    // 100 - 20 = 80 and y = 50 - 20 = 30.
    Root.placeChild(Child, -20, -20);
    EXPECT_EQ(Child->getOffsetX(), 80);
    EXPECT_EQ(Child->getOffsetY(), 30);
    // A width or height of zero or less stretches to the parent's far edge minus its magnitude.
    // Width is 100 - 5 - 0 = 95 and height is 50 - 5 - 5 = 40.
    Root.placeChildSized(Child, 5, 5, 0, -5);
    EXPECT_EQ(Child->getWidth(), 95);
    EXPECT_EQ(Child->getHeight(), 40);
    Root.placeChildSized(Child, -30, 10, -10, 15);
    // x = 100 - 30 = 70 and width = 100 - 10 - 70 = 20, while the positive height 15 is kept as
    // given.
    EXPECT_EQ(Child->getOffsetX(), 70);
    EXPECT_EQ(Child->getWidth(), 20);
    EXPECT_EQ(Child->getHeight(), 15);
    ExpectFailure([&] { Child->setSize(-1, 0); }, "_Width>=0");
    CGUIComposite Empty;
    // placeChild works only on the composite's own children.
    ExpectFailure([&] { Empty.placeChild(Child, 0, 0); }, "Child->Parent==this");
}

TEST_F(ComponentTree, FittingAroundChildren)
{
    // The fits raise their results to these minimum sizes: a width the test can set and a fixed
    // height of 30.
    class CMinimum : public CGUIComposite
    {
    public:
        int getMinimumWidth() override { return MinimumWidth; }
        int getMinimumHeight() override { return 30; }
        int MinimumWidth = 0;
    };
    CMinimum Box;
    Box.fitToChildren(true);
    EXPECT_EQ(Box.getWidth(), 0); // no children: size left alone
    auto* A = Put(Box, new CProbe("A"), 0, 0, 30, 20);
    auto* B = Put(Box, new CProbe("B"), 20, 10, 30, 10);
    // The children's bounding box (0,0)-(50,20) is shifted to start at the margin of 4, moving A
    // to (4,4) and B to (24,14). Width becomes 50 + 4 + 4 = 58 and height 20 + 8 = 28.
    Box.fitToChildrenWithMargins(4, 4, -4, -4, false);
    EXPECT_EQ(A->getOffsetX(), 4);
    EXPECT_EQ(A->getOffsetY(), 4);
    EXPECT_EQ(B->getOffsetX(), 24);
    EXPECT_EQ(B->getOffsetY(), 14);
    EXPECT_EQ(Box.getWidth(), 58);
    EXPECT_EQ(Box.getHeight(), 30); // 28 raised to the minimum
    Box.MinimumWidth = 200;
    // Fitting to a single child still yields at least the minimum width, here 200.
    Box.fitToChild(A, 5, 5, -7, -3, true);
    EXPECT_EQ(Box.getWidth(), 200);
    EXPECT_EQ(Box.getHeight(), 30);
    Box.MinimumWidth = 0;
    Box.fitToChild(A, 5, -9, -7, 2, false);
    EXPECT_EQ(Box.getWidth(), 42);  // 5 + 30 + 7
    EXPECT_EQ(Box.getHeight(), 30); // 0 + 20 + 0, raised
    EXPECT_EQ(A->getOffsetX(), 4);  // the child is not moved
}

TEST_F(ComponentTree, IsChildAtCountsFarEdgesAndClipCutsOrDeletes)
{
    Root.setSize(50, 50);
    auto* A = Put(Root, new CProbe("A"), 10, 10, 10, 10);
    // isChildAt counts the far edge as inside, unlike mouse routing. A at 10 with width 10 covers
    // (20,20) but not (21,20), and a null child is never found.
    EXPECT_TRUE(Root.isChildAt(20, 20, A));
    EXPECT_FALSE(Root.isChildAt(21, 20, A));
    EXPECT_FALSE(Root.isChildAt(10, 10, nullptr));
    Put(Root, new CProbe("B"), -5, 40, 20, 20);
    Put(Root, new CProbe("Out"), 60, 0, 5, 5);
    // Without the flag, clipping removes the child lying wholly outside. It cuts B, which sticks
    // out to the left and below, to x 0, width 15 and height 10.
    Root.clipChildren(false);
    EXPECT_EQ(Order(Root), (std::vector<std::string>{"A", "B"}));
    CGUIComponent* B = A->getNext();
    EXPECT_EQ(B->getOffsetX(), 0);
    EXPECT_EQ(B->getWidth(), 15);
    EXPECT_EQ(B->getHeight(), 10);
    Put(Root, new CProbe("C"), 45, 0, 10, 10);
    // With the flag, a child crossing the edge is removed instead of cut, so C goes and the order
    // stays A, B.
    Root.clipChildren(true);
    EXPECT_EQ(Order(Root), (std::vector<std::string>{"A", "B"}));
}

TEST_F(ComponentTree, EmptyCompositeClaimsNothingAndLensHelpAddsOffsets)
{
    CGUIComposite Empty;
    Empty.setSize(10, 10);
    // The ID is set beforehand so that the failed hit test can be seen resetting it to 0.
    LensHelpID = 3;
    for (const auto& [Name, Route] : ROUTED)
        EXPECT_FALSE(Route(Empty, 5, 5)) << Name;
    EXPECT_FALSE(Empty.lensHelpHitTest(5, 5));
    EXPECT_EQ(LensHelpID, 0);

    auto* Middle = Put(Root, new CGUIComposite, 30, 40, 50, 50);
    Put(*Middle, new CProbe("A"), 5, 6, 10, 12);
    LensHelpChanged = false;
    // The point (36,47) is (1,1) inside A, whose screen place is (30 + 5, 40 + 6) = (35,46).
    EXPECT_TRUE(Root.lensHelpHitTest(36, 47));
    EXPECT_EQ(LensHelpID, 7);
    EXPECT_TRUE(LensHelpChanged);
    EXPECT_EQ((std::vector<int>{LensHelpX, LensHelpY, LensHelpWidth, LensHelpHeight}),
              (std::vector<int>{35, 46, 10, 12}));
}

TEST(GuiEvent, FireWithoutTargetDoesNothingAndTooltipCopiesItself)
{
    TGUIEvent None;
    // An event with no target can be fired and does nothing.
    None.fire();
    CEventSink Sink;
    TGUIEvent(&Sink, 12).fire();
    EXPECT_EQ(Sink.Events, (std::vector<int>{12}));

    char Text[] = "Close";
    // The tooltip keeps its own copy. Changing the source array afterwards does not affect it,
    // setting it to the current text keeps it intact, and null clears it.
    SetTooltipText(Text);
    Text[0] = 'X';
    EXPECT_STREQ(TooltipText, "Close");
    SetTooltipText(TooltipText); // the current text itself
    EXPECT_STREQ(TooltipText, "Close");
    SetTooltipText(nullptr);
    EXPECT_EQ(TooltipText, nullptr);
}

namespace
{
class DrawingList : public CGuiDrawingTest
{
};

class CSkinBox : public CGUIElement
{
public:
    // The drawing list is supplied directly, in the field order skin, x, y, width, height, srcx,
    // srcy, as the exception text lists them.
    explicit CSkinBox(std::vector<TDrawingListEntry> Entries) { DrawingList = std::move(Entries); }
};
} // namespace

TEST_F(DrawingList, EntriesDrawAtTheirPlaceAndTheOriginMustBeOnTheSurface)
{
    // Skin 0 nothing; width and height 0: skin 185 at its own size although
    // source offsets are set; then skin 7 tiled into 20 x 10.
    CGUIComposite Window;
    Window.setSize(200, 100);
    auto* Box = new CSkinBox({{0, 0, 0, 50, 50, 0, 0}, {185, 2, 3, 0, 0, 5, 5}, {7, 30, 0, 20, 10, 0, 0}});
    Put(Window, Box, 10, 20, 60, 20);
    // The window is drawn at (100,100), so the box origin is (110,120) and its 185 entry starts at
    // (112,123).
    Window.draw(SCREEN_SURFACE, 100, 100);
    int SX = 0, SY = 0;
    EXPECT_TRUE(skinPointAt(112, 123, 185, SX, SY));
    EXPECT_EQ((std::vector<int>{SX, SY}), (std::vector<int>{0, 0}));
    // (123,134) is (11,11) into the skin. The unscaled draw starts from source (0,0) even though
    // source offsets of 5 are given.
    EXPECT_TRUE(skinPointAt(123, 134, 185, SX, SY));
    EXPECT_EQ((std::vector<int>{SX, SY}), (std::vector<int>{11, 11}));
    // Skin 7 starts at box x 30, which is screen x 140, so (149,129) is (9,9) into its tile.
    EXPECT_TRUE(skinPointAt(149, 129, 7, SX, SY));
    EXPECT_EQ((std::vector<int>{SX, SY}), (std::vector<int>{9, 9}));
    EXPECT_EQ(pixel(110, 120), (TPixel{0, 0, 0})); // where the skin-0 entry lies
    EXPECT_EQ(pixel(130, 140), (TPixel{0, 0, 0}));
    EXPECT_EQ(pixel(160, 120), (TPixel{0, 0, 0}));
    // Nothing is clipped: a child sticking out of its composite is drawn whole.
    Put(Window, new CSkinBox({{185, 0, 0, 0, 0, 0, 0}}), 195, 95, 12, 12);
    Window.draw(SCREEN_SURFACE, 100, 100);
    // (306,206) is 100 + 195 + 11 on each axis, the child's last pixel, which lies beyond the 200
    // x 100 window.
    EXPECT_TRUE(skinPointAt(306, 206, 185, SX, SY));

    // The entry at x -20 in a box at x 5 puts its origin at -15, off the surface. Drawing then
    // throws with every field of the entry in the message.
    auto* Bad = new CSkinBox({{205, -20, 0, 3, 3, 0, 0}});
    Put(Window, Bad, 5, 0, 3, 3);
    try
    {
        Window.draw(SCREEN_SURFACE, 0, 0);
        ADD_FAILURE() << "no exception";
    }
    catch (const TMyException& E)
    {
        EXPECT_NE(E.text().find("dialog origin outside main window (surface: 1 x: 5 y: 0 DrawingListLength: 1 "
                                "i: 0 DrawingList.Skin: 205 (CONSOLETEXT_CORNER_TOPRIGHT) DrawingList.x: -20 "
                                "DrawingList.y: 0 DrawingList.width: 3 DrawingList.height: 3 DrawingList.srcx: 0 "
                                "DrawingList.srcy: 0)"),
                  std::string::npos)
            << E.text();
    }
    // The faulty box is removed and deleted by hand, so the next draw meets only the unknown skin.
    Window.removeChild(Bad);
    delete Bad;
    auto* Unknown = new CSkinBox({{LASTSKIN, 0, 0, 0, 0, 0, 0}});
    Put(Window, Unknown, 0, 0, 1, 1);
    // A skin number that is not below the skin count fails the assertion before drawing.
    ExpectFailure([&] { Window.draw(SCREEN_SURFACE, 0, 0); }, "DrawingList[i].skin<NumberOfSkins");
}
