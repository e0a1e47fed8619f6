// The body slots: one table of action state, modifier keys, classic control
// and slot content against what is sent, posted or shown; drag sources, the
// slot hit areas and the lens help.
#include "StatusGroupTestSupport.h"

#include "app/ControlState.h"
#include "app/InputObjects.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "gui/Shortcuts.h"
#include "render/Surface.h"
#include "gui/TutorialHints.h"
#include "sidewindows/InventoryWindow.h"
#include "state/Bubbles.h"
#include "state/ContainerViews.h"
#include "state/Inventory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace StatusGroupTest;

namespace
{
// The middle of body position 3's slot.
constexpr int SLOT_X = 91;
// SLOT_X and SLOT_Y are the click point for every table row. The expected messages name the slot
// as 65535,3,0.
constexpr int SLOT_Y = 31;

// Chooses which handler a row calls: RIGHT calls rightClick and LEFT_UP calls leftButtonUp.
enum TClick
{
    RIGHT,
    LEFT_UP,
};

// With X at 0xFFFF, Y is the body position and the source is an inventory slot, as FromSlot1 shows
// with "move 65535,1,0". Otherwise X, Y and Z are map coordinates and StackPosition is the
// object's place on the tile.
struct TSource
{
    int Type = 0;
    int Data = 0;
    int X = 0;
    int Y = 0;
    int Z = 0;
    int StackPosition = 0;
};

// A row sets the click, the action state, the modifier flags, classic control and the object in
// slot 3. It then lists the text expected from takeSent, the (message, data) pairs expected from
// takePosted, and the status text.
struct TCase
{
    const char* Name;
    TClick Click;
    int State;
    int Flags;
    bool Classic;
    int SlotType;
    int SlotData;
    TSource Source; // the dragged or used object
    std::string Sent;
    std::vector<std::pair<int, intptr_t>> Posted;
    const char* Status;
};

class InventoryWindow : public CStatusGroupTest
{
protected:
    void SetUp() override
    {
        CStatusGroupTest::SetUp();
        Parent = new CGUIComposite();
        Parent->setSize(176, 167);
        Window = new CInventoryWindow(&Sink);
        Parent->addChild(Window);
        Parent->placeChild(Window, 8, 4);
    }
    void TearDown() override
    {
        delete Parent;
        CStatusGroupTest::TearDown();
    }

    GuiTest::CEventSink Sink;
    CGUIComposite* Parent = nullptr;
    CInventoryWindow* Window = nullptr;
};

TEST_F(InventoryWindow, ClicksTable)
{
    const TSource None;
    // The sword sources sit in body slots 1 and 3. The coins, statue and map rope lie at (1000,
    // 1001, 7), while the hot-key rope has no map place and carries data 7.
    const TSource FromSlot1{SWORD, 0, 0xFFFF, 1, 0, 0};
    const TSource FromSlot3{SWORD, 0, 0xFFFF, 3, 0, 0};
    const TSource Coins100{COINS, 100, 1000, 1001, 7, 1};
    const TSource Coins1{COINS, 1, 1000, 1001, 7, 1};
    const TSource Statue{STATUE, 0, 1000, 1001, 7, 1};
    const TSource RopeOnMap{ROPE, 0, 1000, 1001, 7, 2};
    const TSource RopeFromHotkey{ROPE, 7, 0xFFFF, 0, 0, 0};
    // Classic control swaps two behaviours. A plain right click that opens the menu in normal
    // control uses the object in classic control, and Ctrl then opens the menu instead. For
    // dragged stacks, a plain drop of 100 coins posts MESSAGE_MOVE_OBJECTS, Ctrl moves all 100,
    // and Shift with Ctrl moves one. A stack of 1 moves at once.
    const std::vector<TCase> Cases = {
        {"menu", RIGHT, ACTIONSTATE_NONE, 0, false, SWORD, 0, None, "", {{MESSAGE_OBJECT_MENU, 0}}, ""},
        {"ctrl uses", RIGHT, ACTIONSTATE_NONE, CTRL_KEY, false, SWORD, 0, None, "use 65535,3,0 100 0 0", {}, ""},
        {"alt is no modifier here", RIGHT, ACTIONSTATE_NONE, ALT_KEY, false, SWORD, 0, None, "",
         {{MESSAGE_OBJECT_MENU, 0}}, ""},
        {"classic uses", RIGHT, ACTIONSTATE_NONE, 0, true, SWORD, 0, None, "use 65535,3,0 100 0 0", {}, ""},
        {"classic ctrl menu", RIGHT, ACTIONSTATE_NONE, CTRL_KEY, true, SWORD, 0, None, "",
         {{MESSAGE_OBJECT_MENU, 0}}, ""},
        {"shift looks", RIGHT, ACTIONSTATE_NONE, SHIFT_KEY, false, SWORD, 0, None, "look 65535,3,0 100 0", {}, ""},
        {"classic shift ctrl looks", RIGHT, ACTIONSTATE_NONE, SHIFT_KEY | CTRL_KEY, true, SWORD, 0, None,
         "look 65535,3,0 100 0", {}, ""},
        {"use with a target", RIGHT, ACTIONSTATE_NONE, CTRL_KEY, false, ROPE, 0, None, "", {{MESSAGE_USE_WITH, 0}}, ""},
        {"empty slot", RIGHT, ACTIONSTATE_NONE, CTRL_KEY, false, 0, 0, None, "", {}, ""},
        {"plain left click", LEFT_UP, ACTIONSTATE_NONE, 0, false, SWORD, 0, None, "", {}, ""},
        {"shift left click looks", LEFT_UP, ACTIONSTATE_NONE, SHIFT_KEY, false, SWORD, 0, None,
         "look 65535,3,0 100 0", {}, ""},
        {"ctrl left click uses", LEFT_UP, ACTIONSTATE_NONE, CTRL_KEY, false, SWORD, 0, None,
         "use 65535,3,0 100 0 0", {}, ""},
        {"trade partner", LEFT_UP, ACTIONSTATE_TRADE_WITH, 0, false, SWORD, 0, None, "", {},
         "Select a player to trade with."},
        {"hot-key pick", LEFT_UP, ACTIONSTATE_PICK_INVENTORY, 0, false, COINS, 20, None, "",
         {{MESSAGE_HOTKEY_OPTIONS, COINS}}, ""},
        {"hot-key pick of nothing", LEFT_UP, ACTIONSTATE_PICK_INVENTORY, 0, false, 0, 0, None, "", {}, ""},
        {"use with from the map", LEFT_UP, ACTIONSTATE_USE_WITH, 0, false, SWORD, 0, RopeOnMap,
         "use-with 1000,1001,7 102 2 > 65535,3,0 100 0", {}, ""},
        {"use with from a hot key", LEFT_UP, ACTIONSTATE_USE_WITH, 0, false, SWORD, 0, RopeFromHotkey,
         "use-with 65535,0,0 102 7 > 65535,3,0 100 0", {}, ""},
        {"use with on nothing", LEFT_UP, ACTIONSTATE_USE_WITH, 0, false, 0, 0, RopeOnMap, "", {}, ""},
        {"drop on its own slot", LEFT_UP, ACTIONSTATE_DRAG, 0, false, SWORD, 0, FromSlot3, "", {}, ""},
        {"drop from another slot", LEFT_UP, ACTIONSTATE_DRAG, 0, false, 0, 0, FromSlot1,
         "move 65535,1,0 100 0 > 65535,3,0 1", {}, ""},
        {"stack asks for the count", LEFT_UP, ACTIONSTATE_DRAG, 0, false, 0, 0, Coins100, "",
         {{MESSAGE_MOVE_OBJECTS, 0}}, ""},
        {"stack with ctrl moves whole", LEFT_UP, ACTIONSTATE_DRAG, CTRL_KEY, false, 0, 0, Coins100,
         "move 1000,1001,7 101 1 > 65535,3,0 100", {}, ""},
        {"stack with shift moves one", LEFT_UP, ACTIONSTATE_DRAG, SHIFT_KEY | CTRL_KEY, false, 0, 0, Coins100,
         "move 1000,1001,7 101 1 > 65535,3,0 1", {}, ""},
        {"single coin moves at once", LEFT_UP, ACTIONSTATE_DRAG, 0, false, 0, 0, Coins1,
         "move 1000,1001,7 101 1 > 65535,3,0 1", {}, ""},
        {"unmovable", LEFT_UP, ACTIONSTATE_DRAG, 0, false, 0, 0, Statue, "", {}, "You cannot move this object."},
    };
    // Each row starts from an empty inventory and cleared object records, so only its own slot
    // object and source are present.
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        ClearInventory();
        if (Case.SlotType != 0)
            SetBodyObject(3, Object(Case.SlotType, Case.SlotData));
        ClearObjectRecords();
        const TObject Source = Object(Case.Source.Type, Case.Source.Data);
        // The same source is recorded both as dragged and as used. Drag rows and use-with rows
        // then each find it in the record they read.
        SetDraggedObject(Source, Case.Source.StackPosition, Case.Source.X, Case.Source.Y, Case.Source.Z);
        SetUsedObject(Source, Case.Source.StackPosition, Case.Source.X, Case.Source.Y, Case.Source.Z);
        // ClassicControl and ActionState are globals. Every row sets them, so no row inherits the
        // previous row's values.
        ClassicControl = Case.Classic;
        ActionState = Case.State;
        clearStatus();
        // Every row expects the click to be handled, even rows that send and post nothing, such as
        // a plain left click or an empty slot.
        const bool Handled = Case.Click == RIGHT ? Window->rightClick(SLOT_X, SLOT_Y, Case.Flags)
                                                 : Window->leftButtonUp(SLOT_X, SLOT_Y, Case.Flags);
        EXPECT_TRUE(Handled);
        EXPECT_EQ(takeSent(), Case.Sent);
        EXPECT_EQ(takePosted(), Case.Posted);
        EXPECT_STREQ(StatusMessage, Case.Status);
        // A posted move must also leave slot 3 (0xFFFF, 3, 0) as the move's destination.
        if (!Case.Posted.empty() && Case.Posted[0].first == MESSAGE_MOVE_OBJECTS)
        {
            EXPECT_EQ(MoveDestinationX, 0xFFFF);
            EXPECT_EQ(MoveDestinationY, 3);
            EXPECT_EQ(MoveDestinationZ, 0);
        }
    }
}

// A right click on an empty slot 3 still replaces the earlier looked-at record with slot 3 and
// clears ContextCreatureID. Nothing is posted for it.
TEST_F(InventoryWindow, RightClickRecordsTheSlotEvenWhenEmpty)
{
    ContextCreatureID = 77;
    SetLookedObject(Object(ROPE), 4, 10, 11, 7);
    EXPECT_TRUE(Window->rightClick(SLOT_X, SLOT_Y, 0));
    int Position, X, Y, Z;
    const TObject* Looked = GetLookedObject(Position, X, Y, Z);
    EXPECT_EQ(Looked->Type, 0);
    EXPECT_EQ((std::vector<int>{Position, X, Y, Z}), (std::vector<int>{0, 0xFFFF, 3, 0}));
    EXPECT_EQ(ContextCreatureID, 0u);
    EXPECT_TRUE(takePosted().empty());

    SetBodyObject(6, Object(BACKPACK));
    // This creates view 0, so the first free window is 1, and the use sent below ends in 1.
    TContainerViewManager::getInstance().createContainerView(0, Object(BACKPACK), "bag", false, true, false, 8, 0, 0);
    ClassicControl = true;
    // Body position 6: frame (0, 51). A worn container opens in the first free window.
    EXPECT_TRUE(Window->rightClick(10, 60, 0));
    EXPECT_EQ(takeSent(), "use 65535,6,0 103 0 1");
}

// Each slot answers one pixel past its frame. Position 1's frame starts at x 37, so (37, 0) and
// (71, 34) reach it, while (36, 0) and (50, 160) hit no slot and return 0.
TEST_F(InventoryWindow, SlotHitAreasReachOnePixelBeyondTheFrame)
{
    struct THit
    {
        int x, y, Position;
    };
    const THit Hits[] = {{37, 0, 1},  {71, 34, 1},  {36, 0, 0},   {0, 14, 2},  {34, 48, 2},
                         {74, 14, 3}, {108, 48, 3}, {37, 37, 4},  {74, 51, 5}, {0, 51, 6},
                         {37, 74, 7}, {37, 111, 8}, {71, 145, 8}, {0, 88, 9},  {108, 122, 10},
                         {50, 160, 0}};
    for (const THit& Hit : Hits)
        EXPECT_EQ(Window->getBodyPositionAt(Hit.x, Hit.y), Hit.Position) << Hit.x << "," << Hit.y;
}

// A press on an occupied slot records it, data 12 included, as the drag source. A press on the
// empty position 4 is still handled but records nothing. A press at (20, 2), outside every slot,
// is not handled.
TEST_F(InventoryWindow, PressRecordsTheDragSource)
{
    SetBodyObject(3, Object(COINS, 12));
    EXPECT_TRUE(Window->leftButtonDown(SLOT_X, SLOT_Y, 0));
    int Position, X, Y, Z;
    const TObject* Dragged = GetDraggedObject(Position, X, Y, Z);
    EXPECT_EQ(Dragged->Type, COINS);
    EXPECT_EQ(Dragged->Data, 12);
    EXPECT_EQ((std::vector<int>{Position, X, Y, Z}), (std::vector<int>{0, 0xFFFF, 3, 0}));

    ClearObjectRecords();
    EXPECT_TRUE(Window->leftButtonDown(SLOT_X - 37, SLOT_Y + 23, 0)); // empty position 4
    EXPECT_EQ(GetDraggedObject(Position, X, Y, Z)->Type, 0);
    EXPECT_FALSE(Window->leftButtonDown(20, 2, 0));
}

// A press and a release at the same point make one click, and the sink records exactly one event
// for it.
TEST_F(InventoryWindow, ButtonsReachTheMainWindow)
{
    // The minimise button at (0, 0) of the slots.
    Window->leftButtonDown(2, 2, 0);
    Window->leftButtonUp(2, 2, 0);
    EXPECT_EQ(Sink.Events, std::vector<int>{23});
}

// Hit tests go through the parent, so points are offset by the (8, 4) placement from SetUp. The
// inventory answers with ID 2 and its whole 176x167 rectangle, and the soul points answer with ID
// 6 at y 4 + 124. A window with no parent fails with a message naming Parent.
TEST_F(InventoryWindow, LensHelpCoversTheWholeBigInventory)
{
    ASSERT_TRUE(Parent->lensHelpHitTest(8 + 50, 4 + 60));
    EXPECT_EQ(LensHelpID, 2);
    EXPECT_EQ((std::vector<int>{LensHelpX, LensHelpY, LensHelpWidth, LensHelpHeight}),
              (std::vector<int>{0, 0, 176, 167}));
    // The soul points tell their own text, highlighted from the side window's left edge.
    ASSERT_TRUE(Parent->lensHelpHitTest(8 + 5, 4 + 130));
    EXPECT_EQ(LensHelpID, 6);
    EXPECT_EQ(LensHelpX, 0);
    EXPECT_EQ(LensHelpY, 4 + 124);

    CInventoryWindow Orphan(&Sink);
    GuiTest::ExpectFailure([&] { Orphan.lensHelpHitTest(50, 60); }, "Parent");
}

// At clock 400 the deadline of 500 is kept. At 501, past the deadline, drawing the empty position
// 4 clears it to 0.
TEST_F(InventoryWindow, EmptyFourthPositionBlinksUntilTheDeadline)
{
    BodySlotHighlightDeadline = 500;
    HoldGUIClock(400);
    Window->draw(SCREEN_SURFACE, 0, 0);
    EXPECT_EQ(BodySlotHighlightDeadline, 500);
    HoldGUIClock(501);
    Window->draw(SCREEN_SURFACE, 0, 0);
    EXPECT_EQ(BodySlotHighlightDeadline, 0);

    // An occupied position neither uses nor clears it.
    BodySlotHighlightDeadline = 500;
    SetBodyObject(4, Object(SWORD));
    Window->draw(SCREEN_SURFACE, 0, 0);
    EXPECT_EQ(BodySlotHighlightDeadline, 500);
}
} // namespace
