// Clicks on the game view: one table of action state, modifier keys, classic
// control and field content against what is sent, posted or shown.
#include "MapViewFixture.h"

#include "app/ControlState.h"
#include "app/InputObjects.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "screen/MapWindow.h"
#include "state/Bubbles.h"
#include "world/Light.h"
#include "world/Map.h"
#include "world/Player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace MapTest;

namespace
{
// The actions the clicks asked for, in order.
std::vector<std::string> ActionLog;
int WalkResult = 1;

// Builds the comma-separated text of the values with no leading comma, so {1002, 1002, 7, 1, 0}
// gives "1002,1002,7,1,0" and an empty list gives an empty string.
std::string Join(std::initializer_list<int> Values)
{
    std::string Text;
    for (int Value : Values)
        Text += (Text.empty() ? "" : ",") + std::to_string(Value);
    return Text;
}

// Replaces each click callback with a lambda that appends one text entry to ActionLog, so a
// click's effect can be compared as a string; TearDown puts back a default TMapClickActions.
void InstallRecorders()
{
    MapClickActions.UseOnCreature = [](int X, int Y, int Z, int T, int P, uint32_t Id) {
        // The id is cast to int, which keeps its value for the ids used here, so the entry matches
        // std::to_string(MONSTER) in the expected strings.
        ActionLog.push_back("use-on-creature " + Join({X, Y, Z, T, P, static_cast<int>(Id)}));
    };
    MapClickActions.UseTwoObjects = [](int X1, int Y1, int Z1, int T1, int P1, int X2, int Y2, int Z2, int T2, int P2) {
        ActionLog.push_back("use-with " + Join({X1, Y1, Z1, T1, P1, X2, Y2, Z2, T2, P2}));
    };
    MapClickActions.TradeObject = [](int X, int Y, int Z, int T, int P, uint32_t Id) {
        ActionLog.push_back("trade " + Join({X, Y, Z, T, P, static_cast<int>(Id)}));
    };
    MapClickActions.MoveObject = [](int FX, int FY, int FZ, int T, int P, int TX, int TY, int TZ, int Count) {
        ActionLog.push_back("move " + Join({FX, FY, FZ, T, P, TX, TY, TZ, Count}));
    };
    MapClickActions.LookAtPoint = [](int X, int Y, int Z, int T, int P) {
        ActionLog.push_back("look " + Join({X, Y, Z, T, P}));
    };
    MapClickActions.UseObject = [](int X, int Y, int Z, int T, int P, int C) {
        ActionLog.push_back("use " + Join({X, Y, Z, T, P, C}));
    };
    MapClickActions.Attack = [](uint32_t Id) { ActionLog.push_back("attack " + std::to_string(Id)); };
    MapClickActions.GoPath = [] { ActionLog.push_back("go-path"); };
    MapClickActions.Stop = [] { ActionLog.push_back("stop"); };
    // The two bools join as 1 or 0, so a walk that must reach its target without forced diagonals
    // reads "walk X,Y,Z,1,0".
    MapClickActions.AutoWalk = [](int X, int Y, int Z, bool MustReach, bool ForceDiagonal) {
        ActionLog.push_back("walk " + Join({X, Y, Z, MustReach, ForceDiagonal}));
        // The click code sees this shared value: the cases expect 1 to be followed by go-path, 2
        // by stop and 0 by nothing more.
        return WalkResult;
    };
}

// The tables embed these two ids in decimal: the first acts as a monster, the second as another
// player.
constexpr uint32_t MONSTER = 0x40000010;
constexpr uint32_t OTHER_PLAYER = 0x10000005;
// Both reuse fixture types; SetUp gives STACK the CUMULATIVE flag and ROPE the USEWITH flag.
constexpr int STACK = FRAMED_ITEM; // cumulative in these tests
constexpr int ROPE = SIGN;         // used with a target in these tests

class MapClicks : public CMapViewTest
{
protected:
    void SetUp() override
    {
        CMapViewTest::SetUp();
        ObjectProperties->at(STACK).Flags.set(CUMULATIVE);
        ObjectProperties->at(ROPE).Flags.set(USEWITH);
        InstallRecorders();
        LightEffects = false;
        // Ground on every field of floor 0, so a click on an otherwise empty field still finds an
        // object to use or look at.
        for (int x = 0; x < MAPSIZE_X; ++x)
            for (int y = 0; y < MAPSIZE_Y; ++y)
                Put(x, y, 0, GROUND);
        creature(MONSTER, 10, 6);
        creature(OTHER_PLAYER, 7, 7);
        // The player stands on field (8,6); creature() places others relative to it, so field
        // (10,8) is two fields east and south.
        Put(8, 6, 0, CREATURE, static_cast<int>(PLAYER_ID));
        Put(9, 7, 0, BOX);
        Put(10, 7, 0, ROPE);
        Put(11, 7, 0, STACK, 100);
        // Putting objects and creatures leaves records behind, so they are cleared here; outcome()
        // then shows only what a click produced.
        ClearObjectRecords();
        ClearTalkboxes();
        StatusMessage[0] = 0;
        MessageQueue.clearMessages();
        View.setSize(480, 352);
        View.paint(SCREEN_SURFACE, 0, 0);
    }
    void TearDown() override
    {
        // The recorders, queue, talkboxes, action state, control mode and creature ids are
        // globals, so each is reset for later tests.
        MapClickActions = TMapClickActions{};
        MessageQueue.clearMessages();
        ClearTalkboxes();
        SetActionState(ACTIONSTATE_NONE);
        ClassicControl = false;
        AttackedCreatureID = FollowedCreatureID = 0;
        CMapViewTest::TearDown();
    }
    // Maps kept-map field (x, y) to world coordinates relative to the player's field (8,6) on
    // floor 7, so (10,6) becomes HOME_X + 2, HOME_Y. It also puts a CREATURE object carrying the
    // id on that field.
    void creature(uint32_t Id, int x, int y)
    {
        TCreature* C = NewCreature(0, Id);
        SetCreaturePosition(C, HOME_X + x - 8, HOME_Y + y - 6, 7);
        C->OnMap = true;
        C->Health = 100;
        C->OutfitType = 0;
        C->OutfitData[0] = GROUND;
        Put(x, y, 0, CREATURE, static_cast<int>(Id));
    }
    // Everything a click did, in one line.
    static std::string outcome()
    {
        // Actions come first, then the types of posted messages, then the status text, then
        // talkbox lines, each ending in "; ". When a click does nothing the result is an empty
        // string, which several cases expect.
        std::string Text;
        for (const std::string& Entry : ActionLog)
            Text += Entry + "; ";
        for (TQueuedMessage* Message : MessageQueue.m_Queue)
            Text += "post " + std::to_string(Message->Type) + "; ";
        if (StatusMessage[0] != 0)
            Text += std::string("status ") + StatusMessage + "; ";
        for (int n = 1; n <= GetNumberOfTalkboxes(); ++n)
            Text += std::string("bubble ") + GetTalkboxLine(0, n) + "; ";
        return Text;
    }
    CMapWindow View;
};

// LEFT_UP sends the click through leftButtonUp, RIGHT through rightClick.
enum TButton
{
    LEFT_UP,
    RIGHT,
};
// Selects which dragged, used or looked object, or attack target, the loop sets up before a case's
// click.
enum TPrepared
{
    NOTHING,
    USED_ROPE_IN_INVENTORY,
    LOOKED_BOX,
    DRAGGED_STACK,
    DRAGGED_BOX,
    ATTACKING_MONSTER,
};

// A field's window point (the view is unstretched and unscrolled).
int PointX(int FieldX)
{
    // Window pixel 0 is the left edge of field 1, so the centre of field 10 lies at 9 * 32 + 16 =
    // 304.
    return (FieldX - 1) * 32 + 16;
}
int PointY(int FieldY)
{
    return (FieldY - 1) * 32 + 16;
}
} // namespace

TEST_F(MapClicks, StateModifiersAndControlDecideWhatAClickDoes)
{
    // Decimal texts of ids and object types, used to build the expected outcome strings.
    const std::string M = std::to_string(MONSTER), O = std::to_string(OTHER_PLAYER);
    const std::string Box = std::to_string(BOX), Rope = std::to_string(ROPE), Stack = std::to_string(STACK);
    struct TCase
    {
        int State, Flags;
        bool Classic;
        TPrepared Prepared;
        TButton Button;
        int FieldX, FieldY;
        std::string Expected;
    };
    const int SHIFT = KEYFLAG_SHIFT, CTRL = KEYFLAG_CTRL, ALT = KEYFLAG_ALT;
    const TCase Cases[] = {
        // Plain left clicks walk on the player's floor; modifiers make them right clicks.
        {ACTIONSTATE_NONE, 0, true, NOTHING, LEFT_UP, 10, 8, "walk 1002,1002,7,1,0; go-path; "},
        {ACTIONSTATE_NONE, CTRL, false, NOTHING, LEFT_UP, 9, 7, "use 1001,1001,7," + Box + ",1,0; "},
        {ACTIONSTATE_NONE, CTRL, false, NOTHING, RIGHT, 9, 7, "use 1001,1001,7," + Box + ",1,0; "},
        // Classic control.
        {ACTIONSTATE_NONE, SHIFT, true, NOTHING, RIGHT, 9, 7, "look 1001,1001,7," + Box + ",1; "},
        {ACTIONSTATE_NONE, CTRL, true, NOTHING, RIGHT, 9, 7, "post 70; "},
        {ACTIONSTATE_NONE, 0, true, NOTHING, RIGHT, 10, 6, "attack " + M + "; "},
        {ACTIONSTATE_NONE, 0, true, ATTACKING_MONSTER, RIGHT, 10, 6, "attack 0; "},
        {ACTIONSTATE_NONE, 0, true, NOTHING, RIGHT, 9, 7, "use 1001,1001,7," + Box + ",1,0; "},
        {ACTIONSTATE_NONE, 0, true, NOTHING, RIGHT, 10, 7, "post 48; "},
        // The player's own character is never attacked: the click uses what lies there.
        {ACTIONSTATE_NONE, 0, true, NOTHING, RIGHT, 8, 6, "use 1000,1000,7," + std::to_string(GROUND) + ",0,0; "},
        // Modern control.
        {ACTIONSTATE_NONE, 0, false, NOTHING, RIGHT, 9, 7, "post 70; "},
        {ACTIONSTATE_NONE, ALT, false, NOTHING, RIGHT, 10, 6, "attack " + M + "; "},
        {ACTIONSTATE_NONE, ALT, false, NOTHING, RIGHT, 9, 7, ""},
        {ACTIONSTATE_NONE, SHIFT, false, NOTHING, RIGHT, 10, 7, "look 1002,1001,7," + Rope + ",1; "},
        {ACTIONSTATE_NONE, CTRL, false, NOTHING, RIGHT, 10, 7, "post 48; "},
        // Darkness beyond the player's neighbours.
        {ACTIONSTATE_NONE, SHIFT, false, NOTHING, RIGHT, 2, 2, "bubble You can't see anything.; "},
        // Use with a target: monsters get the creature message, players the field.
        {ACTIONSTATE_USE_WITH, 0, false, USED_ROPE_IN_INVENTORY, LEFT_UP, 10, 6,
         "use-on-creature 65535,0,0," + Rope + ",3," + M + "; "},
        {ACTIONSTATE_USE_WITH, 0, false, USED_ROPE_IN_INVENTORY, LEFT_UP, 7, 7,
         "use-with 65535,0,0," + Rope + ",3,999,1001,7,99,1; "},
        {ACTIONSTATE_USE_WITH, 0, false, USED_ROPE_IN_INVENTORY, LEFT_UP, 9, 7,
         "use-with 65535,0,0," + Rope + ",3,1001,1001,7," + Box + ",1; "},
        {ACTIONSTATE_USE_WITH, 0, false, NOTHING, LEFT_UP, 9, 7, ""},
        {ACTIONSTATE_PICK_INVENTORY, 0, false, NOTHING, LEFT_UP, 9, 7,
         "status Please select an object in your inventory.; "},
        // Trading: only another player.
        {ACTIONSTATE_TRADE_WITH, 0, false, LOOKED_BOX, LEFT_UP, 7, 7, "trade 1001,1001,7," + Box + ",1," + O + "; "},
        {ACTIONSTATE_TRADE_WITH, 0, false, LOOKED_BOX, LEFT_UP, 10, 6, "status Select a player to trade with.; "},
        {ACTIONSTATE_TRADE_WITH, 0, false, LOOKED_BOX, LEFT_UP, 8, 6, "status Select a player to trade with.; "},
        // Drops: a stack asks for the count, Ctrl moves all, Shift one; its own field nothing.
        {ACTIONSTATE_DRAG, 0, false, DRAGGED_STACK, LEFT_UP, 9, 8, "post 15; "},
        {ACTIONSTATE_DRAG, CTRL, false, DRAGGED_STACK, LEFT_UP, 9, 8, "move 1003,1001,7," + Stack + ",1,1001,1002,7,100; "},
        {ACTIONSTATE_DRAG, SHIFT, false, DRAGGED_STACK, LEFT_UP, 9, 8, "move 1003,1001,7," + Stack + ",1,1001,1002,7,1; "},
        {ACTIONSTATE_DRAG, 0, false, DRAGGED_STACK, LEFT_UP, 11, 7, ""},
        {ACTIONSTATE_DRAG, CTRL, false, DRAGGED_BOX, LEFT_UP, 9, 8, "move 1001,1001,7," + Box + ",1,1001,1002,7,1; "},
    };
    for (const TCase& C : Cases)
    {
        SCOPED_TRACE(testing::Message() << "state " << C.State << " flags " << C.Flags << " classic " << C.Classic
                                        << " prepared " << C.Prepared << " at " << C.FieldX << "," << C.FieldY);
        // Globals persist from case to case, so every trace of the previous click is cleared
        // before this one.
        ActionLog.clear();
        MessageQueue.clearMessages();
        ClearTalkboxes();
        StatusMessage[0] = 0;
        ClearObjectRecords();
        AttackedCreatureID = 0;
        ClassicControl = C.Classic;
        SetActionState(C.State);
        // Only the case at field (2,2) lights the scene. With zero brightness that field, six
        // fields from the player, is dark, while the player's neighbours stay visible.
        LightEffects = C.FieldX == 2;
        AmbienteActualBrightness = 0;
        BasicBrightness = 0;
        // Repaints after the light and control settings change, so the click acts on this case's
        // frame.
        View.paint(SCREEN_SURFACE, 0, 0);
        switch (C.Prepared)
        {
        case USED_ROPE_IN_INVENTORY:
            // The expected use-with and use-on-creature strings begin with 65535,0,0 followed by
            // the rope's type and 3, all taken from this call.
            SetUsedObject(Item(ROPE, 3), 0, 0xFFFF, 0, 0);
            break;
        case LOOKED_BOX:
            // HOME_X + 1, HOME_Y + 1 is field (9,7), where the box lies; the trade string reads
            // 1001,1001,7 followed by the box type.
            SetLookedObject(Item(BOX), 1, HOME_X + 1, HOME_Y + 1, 7);
            break;
        case DRAGGED_STACK:
            // The stack of 100 comes from field (11,7). Ctrl moves 100, Shift moves 1, no modifier
            // posts message 15, and a drop back on (11,7) does nothing.
            SetDraggedObject(Item(STACK, 100), 1, HOME_X + 3, HOME_Y + 1, 7);
            break;
        case DRAGGED_BOX:
            SetDraggedObject(Item(BOX), 1, HOME_X + 1, HOME_Y + 1, 7);
            break;
        case ATTACKING_MONSTER:
            // A right click on a monster that is already attacked is expected to send "attack 0".
            AttackedCreatureID = MONSTER;
            break;
        case NOTHING:
            break;
        }
        const int x = PointX(C.FieldX), y = PointY(C.FieldY);
        // Both handlers must report the click as handled, including cases where nothing is sent.
        EXPECT_TRUE(C.Button == LEFT_UP ? View.leftButtonUp(x, y, C.Flags) : View.rightClick(x, y, C.Flags));
        EXPECT_EQ(C.Expected, outcome());
    }
}

TEST_F(MapClicks, ClicksRememberWhatTheyActOn)
{
    // A press picks up the object a drag would take.
    View.leftButtonDown(PointX(11), PointY(7), 0);
    int Position, X, Y, Z;
    const TObject* Dragged = GetDraggedObject(Position, X, Y, Z);
    EXPECT_EQ(STACK, Dragged->Type);
    EXPECT_EQ(HOME_X + 3, X);
    // A count dialog learns where the stack goes.
    SetActionState(ACTIONSTATE_DRAG);
    // With no modifier a stack drop asks for a count, so only the destination is stored: field
    // (9,8) is HOME_X + 1, HOME_Y + 2, floor 7.
    View.leftButtonUp(PointX(9), PointY(8), 0);
    EXPECT_EQ(HOME_X + 1, MoveDestinationX);
    EXPECT_EQ(HOME_Y + 2, MoveDestinationY);
    EXPECT_EQ(7, MoveDestinationZ);
    // A right click notes the creature, the looked and the used object.
    SetActionState(ACTIONSTATE_NONE);
    View.rightClick(PointX(10), PointY(6), 0);
    EXPECT_EQ(MONSTER, ContextCreatureID);
    EXPECT_EQ(CREATURE, LookedObject.Object.Type);
    // A click into the dark leaves them as they were.
    LightEffects = true;
    AmbienteActualBrightness = 0;
    BasicBrightness = 0;
    View.paint(SCREEN_SURFACE, 0, 0);
    // A Shift right click into the dark field (2,2) must leave the context creature and looked
    // object from the previous click unchanged.
    View.rightClick(PointX(2), PointY(2), KEYFLAG_SHIFT);
    EXPECT_EQ(MONSTER, ContextCreatureID);
    EXPECT_EQ(CREATURE, LookedObject.Object.Type);
    // Walking: a running walk is stopped, a failed plan sends nothing.
    ActionLog.clear();
    // Field (3,3) is five fields west and three north of the player, so the walk goes to 995,997,7
    // when HOME is at 1000. Result 2 adds a stop and result 0 adds nothing; WalkResult is reset to
    // 1 because it is shared.
    WalkResult = 2;
    View.leftButtonUp(PointX(3), PointY(3), 0);
    WalkResult = 0;
    View.leftButtonUp(PointX(3), PointY(3), 0);
    WalkResult = 1;
    EXPECT_EQ((std::vector<std::string>{"walk 995,997,7,1,0", "stop", "walk 995,997,7,1,0"}), ActionLog);
}

// A server may announce the world before it places the player's creature:
// the view stays dark and ignores the mouse instead of failing every frame.
TEST_F(MapClicks, WithoutThePlayersCreatureTheViewIsDarkAndInert)
{
    // PlayerID is global, so the real id is kept here and restored at the end; the EXPECT checks
    // do not abort, so the restore always runs.
    const uint32_t Kept = PlayerID;
    PlayerID = 0;
    EXPECT_NO_THROW(View.paint(SCREEN_SURFACE, 0, 0));
    ActionLog.clear();
    EXPECT_NO_THROW(View.leftButtonDown(PointX(11), PointY(7), 0));
    EXPECT_NO_THROW(View.leftButtonUp(PointX(3), PointY(3), 0));
    EXPECT_NO_THROW(View.rightClick(PointX(10), PointY(6), 0));
    // With no player creature the lens-help hit test must report no hit, and no click may log any
    // action.
    EXPECT_FALSE(View.lensHelpHitTest(PointX(10), PointY(6)));
    EXPECT_TRUE(ActionLog.empty());
    PlayerID = Kept;
}
