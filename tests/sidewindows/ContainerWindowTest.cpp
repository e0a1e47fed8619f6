// The container body: heights, the page footer and its buttons, the slot
// under a point with margins and gaps, every mouse path against what is sent
// or posted, and hostile container values from the server.
#include "StatusGroupTestSupport.h"

#include "app/ControlState.h"
#include "app/InputObjects.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "gui/Buttons.h"
#include "gui/DeferredDelete.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "gui/ScrollBars.h"
#include "gui/TextRectangles.h"
#include "render/Surface.h"
#include "sidewindows/ContainerWindow.h"
#include "sidewindows/ContentWindowFactory.h"
#include "state/Bubbles.h"
#include "state/ContainerViews.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace StatusGroupTest;

namespace
{
// The container id for every view and window here. It shows up as the 2 in sent text such as "seek
// 2 8" and "close 2", and as 66 (64 + ID) in container positions.
constexpr int ID = 2;

class ContainerWindow : public CStatusGroupTest
{
protected:
    // The window goes first, while the base fixture's state still exists. Whatever it queues for
    // deferred deletion is then freed before the base teardown.
    void TearDown() override
    {
        Window.reset();
        DeleteDeferredComponents();
        CStatusGroupTest::TearDown();
    }

    // Opens container ID with Objects (types) and makes its window.
    void open(std::vector<TObject> Objects, int SlotsPerPage = 20, bool Paged = false, int Total = -1,
              int First = 0, bool DropEnabled = true, bool HasParent = false)
    {
        // The previous window is destroyed while its view still exists, before createContainerView
        // is called again with the same ID.
        Window.reset();
        auto View = TContainerViewManager::getInstance().createContainerView(ID, Object(BACKPACK), "backpack",
                                                                             HasParent, DropEnabled, false, 20, 0, 0);
        ASSERT_NE(View, nullptr);
        // Set directly: the model would refuse some of the values the tests try.
        View->m_IsPaginationEnabled = Paged;
        View->m_NumberOfSlotsPerPage = SlotsPerPage;
        // A negative Total means the view reports exactly as many objects as it holds.
        View->m_NumberOfTotalObjects = Total < 0 ? static_cast<int>(Objects.size()) : Total;
        View->m_IndexOfFirstObject = First;
        View->Objects = std::move(Objects);
        Window.reset(ContentWindowFactory::createContainerWindow(ID));
        ASSERT_NE(Window, nullptr);
        Body = dynamic_cast<TContainerWindow*>(Window->getBody());
        ASSERT_NE(Body, nullptr);
        Content = Body->getContent();
        // Drops anything sent while opening, so each check sees only what its own input sent.
        takeSent();
    }

    // Count copies of one object of Type.
    static std::vector<TObject> objects(int Count, int Type = SWORD)
    {
        return std::vector<TObject>(static_cast<size_t>(Count), Object(Type));
    }

    std::string pageText() const { return Body->getFooter()->getPageText()->getFullText(); }
    // A hidden page button is taken out of the footer, so being a child of the footer is what
    // "shown" means.
    bool previousShown() const { return Body->getFooter()->isChild(Body->getFooter()->getPreviousButton()); }
    bool nextShown() const { return Body->getFooter()->isChild(Body->getFooter()->getNextButton()); }

    std::unique_ptr<CContentWindow> Window;
    TContainerWindow* Body = nullptr;
    TContainerWindow::TWindowContent* Content = nullptr;
};

TEST_F(ContainerWindow, HeightsFollowThePageAndItsObjects)
{
    open(objects(7));
    // The heights fit 4 + rows * 37 + 3 with four slots a row. Seven objects make 2 rows, giving
    // 81. A 20-slot page makes 5 rows, giving 192 at most. The window adds 19 above the body.
    EXPECT_EQ(Body->getInitialHeight(), 81);
    EXPECT_EQ(Body->getMaximumHeight(), 192);
    EXPECT_FALSE(Body->isFooterShown());
    EXPECT_EQ(Window->getHeight(), 81 + 19);
    // Asked for more than a page, the body stops at the page.
    Window->setSize(176, 400);
    EXPECT_EQ(Body->getHeight(), 192);

    open({});
    // With no objects there are no rows, so the height is 4 + 3. The minimum of 41 still leaves
    // room for one 37-pixel row.
    EXPECT_EQ(Body->getInitialHeight(), 7);
    EXPECT_EQ(Body->getMinimumHeight(), 41);

    // Paged with 8 slots a page, 25 objects, first index 16. The 24-pixel footer is added to both
    // heights and sits at the body's bottom.
    open(objects(8), 8, true, 25, 16);
    EXPECT_TRUE(Body->isFooterShown());
    EXPECT_EQ(Body->getInitialHeight(), 81 + 24);
    EXPECT_EQ(Body->getMinimumHeight(), 41 + 24);
    EXPECT_EQ(Body->getFooter()->getOffsetY(), Body->getHeight() - 24);
}

TEST_F(ContainerWindow, FooterPagesAndButtons)
{
    struct TCase
    {
        int Total;
        int First;
        const char* Text;
        bool Previous;
        bool Next;
        std::string PreviousSent;
        std::string NextSent;
    };
    // With 8 a page, 25 objects give 4 pages, and the page is First / 8 + 1. Previous seeks one
    // page back and next one page on, from the start of the current page. So index 13 counts as
    // page 2, and its buttons seek 0 and 16. An empty container still shows page 1 of 1.
    const TCase Cases[] = {
        {25, 16, "Page 3 of 4", true, true, "seek 2 8", "seek 2 24"},
        {25, 0, "Page 1 of 4", false, true, "", "seek 2 8"},
        {25, 24, "Page 4 of 4", true, false, "seek 2 16", ""},
        {0, 0, "Page 1 of 1", false, false, "", ""},
        // A server index inside a page counts as that page.
        {25, 13, "Page 2 of 4", true, true, "seek 2 0", "seek 2 16"},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Text);
        open(objects(Case.Total > 0 ? 8 : 0), 8, true, Case.Total, Case.First);
        EXPECT_EQ(pageText(), Case.Text);
        EXPECT_EQ(previousShown(), Case.Previous);
        EXPECT_EQ(nextShown(), Case.Next);
        // Event 5 is the previous button and 6 the next. Both are raised even when the button is
        // hidden, to show that nothing is sent then.
        Body->getFooter()->handleEvent(5);
        EXPECT_EQ(takeSent(), Case.PreviousSent);
        Body->getFooter()->handleEvent(6);
        EXPECT_EQ(takeSent(), Case.NextSent);
    }
    // The buttons sit at the footer's ends and the text between them.
    open(objects(8), 8, true, 25, 8);
    const auto* Footer = Body->getFooter();
    // The previous button sits at (2, 4) and the next button 18 from the right end. The text spans
    // from 20 to 20 before the right end.
    EXPECT_EQ(Footer->getPreviousButton()->getOffsetX(), 2);
    EXPECT_EQ(Footer->getPreviousButton()->getOffsetY(), 4);
    EXPECT_EQ(Footer->getNextButton()->getOffsetX(), Footer->getWidth() - 18);
    EXPECT_EQ(Footer->getPageText()->getOffsetX(), 20);
    EXPECT_EQ(Footer->getPageText()->getWidth(), Footer->getWidth() - 40);
}

TEST_F(ContainerWindow, HostileValuesNeverStopTheDrawing)
{
    struct TCase
    {
        int SlotsPerPage;
        bool Paged;
        int Total;
        int First;
    };
    // Zero and negative slots per page, a first index past the total, an oversized unpaged page,
    // and a negative total and first index. The footer is shown only when paged with a positive
    // page size. Drawing and both page events must still run, and whatever they send is discarded.
    const TCase Cases[] = {{0, true, 5, 0}, {-4, true, 5, 3}, {8, true, 5, 7}, {1000, false, 3, 0}, {4, true, -9, -3}};
    for (const TCase& Case : Cases)
    {
        open(objects(3), Case.SlotsPerPage, Case.Paged, Case.Total, Case.First);
        EXPECT_EQ(Body->isFooterShown(), Case.Paged && Case.SlotsPerPage > 0);
        Window->draw(SCREEN_SURFACE, 0, 0);
        Body->getFooter()->handleEvent(5);
        Body->getFooter()->handleEvent(6);
        takeSent();
    }
}

TEST_F(ContainerWindow, SlotsUnderAPointWithMarginsAndGaps)
{
    open(objects(7));
    struct THit
    {
        int x, y;
        int Any;
        int Occupied;
    };
    // Slots are 35 pixels with a 2-pixel gap, a pitch of 37, starting at (7, 4), four to a row.
    // Any gives the slot under the point whether or not it is filled, and Occupied gives -1 for
    // empty ones. With seven objects slot 7 is empty, and row 5 gives slot 20, past the page. A
    // gap gives -1 for both.
    const THit Hits[] = {
        {0, 0, 0, 0},        {7 + 34, 4, 0, 0},   {7 + 35, 4, -1, -1},       {7 + 37, 4, 1, 1},
        {7 + 3 * 37 + 34, 4, 3, 3}, {7 + 4 * 37, 4, -1, -1}, {7, 4 + 35, -1, -1}, {7, 4 + 37, 4, 4},
        {7 + 3 * 37, 4 + 37, 7, -1}, {7, 4 + 5 * 37, 20, -1},
    };
    for (const THit& Hit : Hits)
    {
        EXPECT_EQ(Content->getSlotAt(Hit.x, Hit.y, false), Hit.Any) << Hit.x << "," << Hit.y;
        EXPECT_EQ(Content->getSlotAt(Hit.x, Hit.y, true), Hit.Occupied) << Hit.x << "," << Hit.y;
    }
    // Scrolled by 10 the rows move up.
    open(objects(20));
    // Sized to show one row. Scrolled by 10, content y 31 lies at body y 41, in the second row, so
    // the slot there is 4.
    Window->setSize(176, 41 + 19);
    Content->getScrollbar()->getScrollbar()->setValue(10);
    EXPECT_EQ(Content->getScrollPosition(), 10);
    EXPECT_EQ(Content->getSlotAt(7, 4 + 27, false), 4);
}

TEST_F(ContainerWindow, MousePathsTable)
{
    enum TClick
    {
        RIGHT,
        LEFT_UP,
    };
    struct TCase
    {
        const char* Name;
        TClick Click;
        int State;
        int Flags;
        bool Classic;
        int x, y;
        TObjectRecord Source;
        bool DropEnabled;
        std::string Sent;
        std::vector<std::pair<int, intptr_t>> Posted;
        const char* Status;
    };
    // Slot 1 holds a sword, slot 2 coins, slot 3 a rope, slot 4 a backpack.
    const int X1 = 7 + 37 + 10, Y = 14;
    const int X2 = 7 + 74 + 10;
    const int X3 = 7 + 111 + 10;
    const TObjectRecord None;
    // Fields: object, stack position, x, y, z. A container slot is addressed as x 0xFFFF, y 64 +
    // ID, z the slot, so the sword sits in slot 1. The rope has x 0xFFFF and y 0, as an object
    // taken from a hot key.
    const TObjectRecord CoinsOnMap{Object(COINS, 10), 1, 1000, 1001, 7};
    const TObjectRecord SwordInSlot1{Object(SWORD), 1, 0xFFFF, 64 + ID, 1};
    const TObjectRecord RopeFromHotkey{Object(ROPE, 6), 0, 0xFFFF, 0, 0};
    // A drop on a gap or far below the rows goes to slot 255. A drop on the sword's own slot sends
    // nothing. A map stack without modifiers posts a request for the count; with Ctrl it moves all
    // 10 and with Shift one. With drops disabled nothing happens unless Shift looks. Every case
    // must be reported as handled.
    const std::vector<TCase> Cases = {
        {"menu", RIGHT, ACTIONSTATE_NONE, 0, false, X1, Y, None, true, "", {{MESSAGE_OBJECT_MENU, 0}}, ""},
        {"ctrl uses in this window", RIGHT, ACTIONSTATE_NONE, CTRL_KEY, false, X1, Y, None, true,
         "use 65535,66,1 100 1 2", {}, ""},
        {"classic opens here", RIGHT, ACTIONSTATE_NONE, 0, true, 7 + 10, Y, None, true, "use 65535,66,0 103 0 2", {}, ""},
        {"classic ctrl menu", RIGHT, ACTIONSTATE_NONE, CTRL_KEY, true, X1, Y, None, true, "",
         {{MESSAGE_OBJECT_MENU, 0}}, ""},
        {"shift looks", RIGHT, ACTIONSTATE_NONE, SHIFT_KEY, true, X2, Y, None, true, "look 65535,66,2 101 2", {}, ""},
        {"rope asks for a target", RIGHT, ACTIONSTATE_NONE, 0, true, X3, Y, None, true, "",
         {{MESSAGE_USE_WITH, 0}}, ""},
        {"gap does nothing", RIGHT, ACTIONSTATE_NONE, CTRL_KEY, false, 7 + 36, Y, None, true, "", {}, ""},
        {"plain left click", LEFT_UP, ACTIONSTATE_NONE, 0, false, X1, Y, None, true, "", {}, ""},
        {"ctrl left click uses", LEFT_UP, ACTIONSTATE_NONE, CTRL_KEY, false, X1, Y, None, true,
         "use 65535,66,1 100 1 2", {}, ""},
        {"trade partner", LEFT_UP, ACTIONSTATE_TRADE_WITH, 0, false, X1, Y, None, true, "", {},
         "Select a player to trade with."},
        {"hot-key pick", LEFT_UP, ACTIONSTATE_PICK_INVENTORY, 0, false, X2, Y, None, true, "",
         {{MESSAGE_HOTKEY_OPTIONS, COINS}}, ""},
        {"use with from a hot key", LEFT_UP, ACTIONSTATE_USE_WITH, 0, false, X1, Y, RopeFromHotkey, true,
         "use-with 65535,0,0 102 6 > 65535,66,1 100 1", {}, ""},
        {"drop on its own slot", LEFT_UP, ACTIONSTATE_DRAG, 0, false, X1, Y, SwordInSlot1, true, "", {}, ""},
        {"drop on another slot", LEFT_UP, ACTIONSTATE_DRAG, 0, false, X2, Y, SwordInSlot1, true,
         "move 65535,66,1 100 1 > 65535,66,2 1", {}, ""},
        {"drop in a gap", LEFT_UP, ACTIONSTATE_DRAG, 0, false, 7 + 36, Y, SwordInSlot1, true,
         "move 65535,66,1 100 1 > 65535,66,255 1", {}, ""},
        {"drop far below the rows", LEFT_UP, ACTIONSTATE_DRAG, 0, false, X1, 4 + 70 * 37, SwordInSlot1, true,
         "move 65535,66,1 100 1 > 65535,66,255 1", {}, ""},
        {"stack asks for the count", LEFT_UP, ACTIONSTATE_DRAG, 0, false, X1, Y, CoinsOnMap, true, "",
         {{MESSAGE_MOVE_OBJECTS, 0}}, ""},
        {"stack with ctrl", LEFT_UP, ACTIONSTATE_DRAG, CTRL_KEY, false, X1, Y, CoinsOnMap, true,
         "move 1000,1001,7 101 1 > 65535,66,1 10", {}, ""},
        {"stack with shift", LEFT_UP, ACTIONSTATE_DRAG, SHIFT_KEY, false, X1, Y, CoinsOnMap, true,
         "move 1000,1001,7 101 1 > 65535,66,1 1", {}, ""},
        {"no drops here", LEFT_UP, ACTIONSTATE_DRAG, 0, false, X1, Y, CoinsOnMap, false, "", {}, ""},
        {"no drops here, shift looks", LEFT_UP, ACTIONSTATE_DRAG, SHIFT_KEY, false, X1, Y, CoinsOnMap, false,
         "look 65535,66,1 100 1", {}, ""},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        open({Object(BACKPACK), Object(SWORD), Object(COINS, 5), Object(ROPE), Object(BACKPACK)}, 20, false, -1, 0,
             Case.DropEnabled);
        // The same record is both the dragged and the used object. None clears both for cases
        // without a source.
        SetDraggedObject(Case.Source.Object, Case.Source.StackPosition, Case.Source.X, Case.Source.Y, Case.Source.Z);
        SetUsedObject(Case.Source.Object, Case.Source.StackPosition, Case.Source.X, Case.Source.Y, Case.Source.Z);
        ClassicControl = Case.Classic;
        ActionState = Case.State;
        clearStatus();
        const bool Handled = Case.Click == RIGHT ? Content->rightClick(Case.x, Case.y, Case.Flags)
                                                 : Content->leftButtonUp(Case.x, Case.y, Case.Flags);
        EXPECT_TRUE(Handled);
        EXPECT_EQ(takeSent(), Case.Sent);
        EXPECT_EQ(takePosted(), Case.Posted);
        EXPECT_STREQ(StatusMessage, Case.Status);
        // When the count is asked for, the move's destination must already be slot 1 of this
        // container.
        if (!Case.Posted.empty() && Case.Posted[0].first == MESSAGE_MOVE_OBJECTS)
        {
            EXPECT_EQ((std::vector<int>{MoveDestinationX, MoveDestinationY, MoveDestinationZ}),
                      (std::vector<int>{0xFFFF, 64 + ID, 1}));
        }
        // Resets the action state so the next case starts from none.
        ActionState = ACTIONSTATE_NONE;
    }
}

TEST_F(ContainerWindow, PressRecordsTheDragSource)
{
    open({Object(SWORD), Object(COINS, 7)});
    ClearObjectRecords();
    // A press on slot 1 records the coins as the drag source at container position (0xFFFF, 64 +
    // ID, 1). A press on an empty slot records an object of type 0.
    EXPECT_TRUE(Content->leftButtonDown(7 + 37 + 5, 10, 0));
    int Position, X, Y, Z;
    const TObject* Dragged = GetDraggedObject(Position, X, Y, Z);
    EXPECT_EQ(Dragged->Type, COINS);
    EXPECT_EQ((std::vector<int>{Position, X, Y, Z}), (std::vector<int>{1, 0xFFFF, 64 + ID, 1}));
    ClearObjectRecords();
    EXPECT_TRUE(Content->leftButtonDown(7 + 74 + 5, 10, 0));
    EXPECT_EQ(GetDraggedObject(Position, X, Y, Z)->Type, 0);
}

TEST_F(ContainerWindow, UpRequestOncePerUpdateAndCloseOnlyWhileTheViewLives)
{
    // HasParent makes the up button part of the window and allows the up request.
    open(objects(2), 20, false, -1, 0, true, true);
    EXPECT_TRUE(Body->isUpRequestAllowed());
    EXPECT_TRUE(Window->isChild(Window->getUpButton()));
    Body->handleEvent(3);
    EXPECT_EQ(takeSent(), "up 2");
    // A second up request before update sends nothing; after update it is allowed again.
    Body->handleEvent(3);
    EXPECT_EQ(takeSent(), "");
    Window->update();
    Body->handleEvent(3);
    EXPECT_EQ(takeSent(), "up 2");

    // Destroying the window sends close while its view exists. After the views are cleared,
    // destroying it sends nothing.
    Window.reset();
    EXPECT_EQ(takeSent(), "close 2");
    open(objects(2));
    EXPECT_FALSE(Window->isChild(Window->getUpButton()));
    TContainerViewManager::getInstance().Views.clear();
    Window.reset();
    EXPECT_EQ(takeSent(), "");
}

TEST_F(ContainerWindow, WheelScrollsWithinTheRange)
{
    open(objects(20));
    Window->setSize(176, 60 + 19);
    // The scroll limit is the full content height minus what the window shows.
    const int Range = Body->getMaximumHeight() - Content->getHeight();
    // One wheel step of 2 scrolls by 10, and thirty more stop at Range.
    EXPECT_TRUE(Content->mouseWheel(20, 20, 2));
    EXPECT_EQ(Content->getScrollPosition(), 10);
    for (int i = 0; i < 30; ++i)
        Content->mouseWheel(20, 20, 2);
    EXPECT_EQ(Content->getScrollPosition(), Range);
    // Refreshing through the body resets the scroll to the top. The outer content window is not
    // accepted as a container body.
    EXPECT_TRUE(RefreshContainer(Body));
    EXPECT_EQ(Content->getScrollPosition(), 0);
    EXPECT_FALSE(RefreshContainer(Window.get()));
}

TEST_F(ContainerWindow, DragFrameIsRedWhereNothingMayBeDropped)
{
    for (bool DropEnabled : {true, false})
    {
        open(objects(1), 4, false, -1, 0, DropEnabled);
        // The screen is cleared before each draw, and the mouse is set over empty slot 2 during a
        // drag. The frame pixel at the slot's corner is white where a drop is allowed and red
        // where it is not.
        Surface->clear(SCREEN_SURFACE, 0, 0, 0, 255);
        ActionState = ACTIONSTATE_DRAG;
        // The body lies at (4, 15) of the window; slot 2 (empty) at (81, 4) of the body.
        MouseX = 4 + 81 + 10;
        MouseY = 15 + 4 + 10;
        Window->draw(SCREEN_SURFACE, 0, 0);
        EXPECT_EQ(pixel(4 + 81, 15 + 4), (DropEnabled ? GuiTest::TPixel{255, 255, 255} : GuiTest::TPixel{255, 0, 0}));
        ActionState = ACTIONSTATE_NONE;
    }
}

TEST_F(ContainerWindow, TotalCountChangeIsNoticedByTheNextDraw)
{
    // The total is changed on the view with no notice to the window. The next draw rereads it, and
    // 17 objects at 8 a page make 3 pages.
    open(objects(8), 8, true, 8, 0);
    EXPECT_EQ(pageText(), "Page 1 of 1");
    TContainerViewManager::getInstance().getContainerView(ID)->m_NumberOfTotalObjects = 17;
    Window->draw(SCREEN_SURFACE, 0, 0);
    EXPECT_EQ(pageText(), "Page 1 of 3");
    EXPECT_TRUE(nextShown());
}
} // namespace
