// Every context menu a player can open on the game screen, in the states the
// local world reaches: each is opened by a right click through the control
// layer on the real windows, and every entry of it is chosen with a left
// click, after which the control layer runs what the entry posted. The
// client ends on any exception such an input raises, so none may.
#include "../foundation/FileTestHelpers.h"
#include "../render/GraphicsFixture.h"
#include "../screen/ScreenTestSupport.h"
#include "../support/SweepShards.h"
#include "StatusGroupTestSupport.h"

#include "app/ConsoleMenuTarget.h"
#include "app/ContextMenuServices.h"
#include "app/ControlState.h"
#include "app/DialogServices.h"
#include "app/InputObjects.h"
#include "app/InputRouting.h"
#include "app/MessageDispatcher.h"
#include "dialogs/DialogFactory.h"
#include "foundation/Clock.h"
#include "foundation/Exception.h"
#include "net/ConnectionState.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "foundation/Paths.h"
#include "foundation/TextUtils.h"
#include "gui/ContextMenu.h"
#include "gui/EditField.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "net/ItemHandlers.h"
#include "net/Network.h"
#include "screen/ConsoleTabs.h"
#include "screen/ConsoleTextWindow.h"
#include "screen/ConsoleWindow.h"
#include "screen/GameScreenServices.h"
#include "screen/MapWindow.h"
#include "screen/TextView.h"
#include "sidewindows/AutomapWindow.h"
#include "sidewindows/BattleList.h"
#include "sidewindows/BuddylistWindow.h"
#include "sidewindows/ContainerWindow.h"
#include "sidewindows/ContentWindowFactory.h"
#include "sidewindows/ContextMenus.h"
#include "sidewindows/InventoryWindow.h"
#include "sidewindows/NPCTrade.h"
#include "sidewindows/SkillsWindow.h"
#include "sidewindows/TradeWindow.h"
#include "state/Buddies.h"
#include "state/ContainerViews.h"
#include "state/Filters.h"
#include "state/Inventory.h"
#include "state/Talk.h"
#include "state/TextBuffer.h"
#include "world/Automap.h"
#include "world/Creatures.h"
#include "world/Light.h"
#include "world/Map.h"
#include "world/MapScroll.h"
#include "world/Objects.h"
#include "world/Player.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

using namespace ScreenTest;

namespace
{
// Object type ids defined in SetUp. The trailing comments give each type's flags, and LAST_TYPE
// sizes the properties table.
enum : int
{
    GROUND = 100, // BANK
    LOOSE_THING,  // TAKE
    CRATE,        // CONTAINER, TAKE
    LAST_TYPE = CRATE,
};

// Ids of the four creatures placed in SetUp: the player, a buddy, a monster and an NPC.
constexpr uint32_t PLAYER_ME = 0x10000001;
constexpr uint32_t BUDDY_ALICE = 0x10000002;
constexpr uint32_t MONSTER_RAT = 0x40000010;
constexpr uint32_t SABRINA = 0x40000020;
// The player's world x and y. creature() maps screen field (8, 6) to it.
constexpr int HOME_XY = 1000;
// The container id of the crate's view.
constexpr int CRATE_CONTAINER = 0;

// Each type gets a single 32-pixel sprite frame numbered Type - GROUND + 1, so the three types use
// sprites 1 to 3, plus the listed flags.
void DefineType(int Type, std::initializer_list<int> Flags)
{
    TObjectType& T = ObjectProperties->at(Type);
    T.Width = T.Height = T.Layers = T.PatternWidth = T.PatternHeight = T.PatternDepth = T.Phases = 1;
    T.ExactSize = 32;
    T.Sprites = new uint32_t[1]{static_cast<uint32_t>(Type - GROUND + 1)};
    for (int Flag : Flags)
        T.Flags.set(static_cast<size_t>(Flag));
}

using StatusGroupTest::Object;

// The first component of kind T in the tree, or none.
template <typename T> T* Find(CGUIComponent* Root)
{
    // Searches depth first, the root before its children, and descends only into composites.
    if (Root == nullptr)
        return nullptr;
    if (auto* Wanted = dynamic_cast<T*>(Root))
        return Wanted;
    if (dynamic_cast<CGUIComposite*>(Root) == nullptr)
        return nullptr;
    for (CGUIComponent* Child = Root->getFirstChild(); Child != nullptr; Child = Child->getNext())
        if (T* Wanted = Find<T>(Child))
            return Wanted;
    return nullptr;
}

struct TClickPoint
{
    // -1 marks "no point". found() looks at X alone, because every not-found point sets both
    // fields to -1.
    int X = -1;
    int Y = -1;
    bool found() const { return X >= 0; }
};

// A point of the component in main-window coordinates.
TClickPoint Absolute(CGUIComponent* Component, int x, int y)
{
    // Adds each offset up to but not including MainWindow, so the point is relative to the main
    // window.
    for (CGUIComponent* C = Component; C != nullptr && C != MainWindow; C = C->getParent())
    {
        x += C->getOffsetX();
        y += C->getOffsetY();
    }
    return {x, y};
}

// The first point of the component, on a grid of three pixels, where Wanted
// holds for its own coordinates, in main-window coordinates.
TClickPoint PointWhere(CGUIComponent* Component, const std::function<bool(int, int)>& Wanted)
{
    // Rows from y 1 and columns from x 1 in steps of 3. The first match in row order wins, and a
    // null component gives no point.
    if (Component == nullptr)
        return {};
    for (int y = 1; y < Component->getHeight(); y += 3)
        for (int x = 1; x < Component->getWidth(); x += 3)
            if (Wanted(x, y))
                return Absolute(Component, x, y);
    return {};
}

// The test surface; while Quiet, the frames of the control layer's passes
// are skipped as for a lost display, which keeps the long sweep fast. Each
// menu is still drawn on a real frame when it first opens.
class CQuietSurface : public CReferenceSurface
{
public:
    CQuietSurface() : CReferenceSurface(640, 480) {}
    // Reporting the surfaces as lost while Quiet makes the control layer skip drawing the frame.
    bool getSurfacesLost() override { return Quiet; }
    // Shared by all surfaces. SetUp and TearDown clear it, so a failure in the middle of a sweep
    // cannot leave later tests quiet.
    static inline bool Quiet = false;
};

CSurface* NewQuietSurface()
{
    // The factory handed to RenderTest::UseSurface.
    return new CQuietSurface;
}

// One place a player right-clicks: how the world looks then and where.
struct TTarget
{
    std::string Name;
    // Runs before every opening of the menu, bringing the world back to the state the target
    // needs.
    std::function<void()> Prepare;
    // Evaluated once, after the first Prepare. Every later opening clicks the same point.
    std::function<TClickPoint()> Point;
    // A right click there opens no menu (nothing to act on).
    bool NoMenu = false;
};

class ContextMenuSweep : public CScreenTest, public ::testing::WithParamInterface<int>
{
protected:
    // The user directory is pointed at a temporary folder, so anything the entries write lands
    // there. Next come the services, three object types, a map, four creatures and a running game
    // with the battle, VIP and skills windows. The final pass draws the first frame.
    void SetUp() override
    {
        CScreenTest::SetUp();
        CQuietSurface::Quiet = false;
        ASSERT_TRUE(RenderTest::UseSurface(NewQuietSurface, nullptr));
        std::memcpy(SavedUserDirectory, UserDirectory, sizeof(UserDirectory));
        std::snprintf(UserDirectory, sizeof(UserDirectory), "%s", Folder.Path.c_str());
        InstallSideWindowServices(SideWindowFactoryServices());
        InstallContextMenuServices(SideWindowContextMenuServices());
        InstallDialogServices(DialogFactoryServices());
        // A console line's menu message owns the line's identity.
        InstallConsoleMenuRelease();
        // Replaces the properties table with one that holds only the three types defined here.
        delete ObjectProperties;
        ObjectProperties = new TCheckedVector<TObjectType>(100, LAST_TYPE);
        DefineType(GROUND, {BANK});
        DefineType(LOOSE_THING, {TAKE});
        DefineType(CRATE, {TAKE, CONTAINER});
        ClassicControl = false;
        LightEffects = false;
        InitMap();
        InitAutomap();
        PlayerX = PlayerY = HOME_XY;
        PlayerZ = 7;
        ClearCreatures();
        ClearInventory();
        ClearObjectRecords();
        TBuddyManager::getInstance().clear();
        TBuddyManager::getInstance().HideOffline = false;
        ClearIgnoreList();
        TContainerViewManager::getInstance().Views.clear();
        PlayerID = PLAYER_ME;
        // Every field of the player's floor has ground but one, left empty.
        for (int x = 0; x < MAPSIZE_X; ++x)
            for (int y = 0; y < MAPSIZE_Y; ++y)
                if (x != 5 || y != 4)
                    AddObject(x, y, 0, Object(GROUND));
        AddObject(9, 6, 0, Object(LOOSE_THING));
        AddObject(7, 6, 0, Object(CRATE));
        // The player stands on field (8, 6), which is HOME_XY on floor 7.
        creature(PLAYER_ME, "Me", 8, 6);
        creature(BUDDY_ALICE, "Alice", 10, 6);
        creature(MONSTER_RAT, "Rat", 8, 8);
        creature(SABRINA, "Sabrina", 10, 8);
        ConnectionState = GAME_RUNNING;
        enterGame({BATTLE_WINDOW, VIP_WINDOW, SKILLS_WINDOW});
        Console = dynamic_cast<CConsoleWindow*>(main()->getConsole());
        ASSERT_NE(Console, nullptr);
        TickCounter = 100; // past the first five seconds: a new tab takes the focus
        pass();
    }
    // Settles first, so open dialogs and queued messages are handled while the main window still
    // exists. Then it clears every global the sweep touched and removes the installed services.
    void TearDown() override
    {
        CQuietSurface::Quiet = false;
        settle();
        MessageQueue.clearMessages();
        DeleteMainWindow();
        ConnectionState = OFFLINE;
        TContainerViewManager::getInstance().Views.clear();
        TBuddyManager::getInstance().clear();
        ClearIgnoreList();
        ClearInventory();
        ClearObjectRecords();
        OwnOffer.Count = CounterOffer.Count = 0;
        ClearCreatures();
        ClearMap();
        AttackedCreatureID = FollowedCreatureID = 0;
        ContextCreatureID = 0;
        PlayerID = 0;
        delete ObjectProperties;
        ObjectProperties = nullptr;
        InstallDialogServices({});
        InstallContextMenuServices({});
        std::memcpy(UserDirectory, SavedUserDirectory, sizeof(UserDirectory));
        CScreenTest::TearDown();
    }

    // The world position is HOME_XY + x - 8 and HOME_XY + y - 6, so field (10, 6) lies at (1002,
    // 1000). The creature also gets a CREATURE object on its field.
    static void creature(uint32_t Id, const char* Name, int x, int y)
    {
        TCreature* Record = NewCreature(0, Id);
        CopyText(Record->Name, Name, sizeof(Record->Name));
        SetCreaturePosition(Record, HOME_XY + x - 8, HOME_XY + y - 6, 7);
        Record->OnMap = true;
        Record->Health = 100;
        Record->OutfitType = 0;
        Record->OutfitData[0] = LOOSE_THING;
        AddObject(x, y, 0, Object(CREATURE, static_cast<int>(Id)));
    }

    // One pass of the control layer: it builds a menu that was asked for, or
    // runs what an entry posted, and draws a frame.
    static void pass() { HandleMessages(); }

    // Whatever an entry left open (a dialog, a pick of a target) goes, as
    // the player's Escape or right click would end it.
    static void settle()
    {
        // At most eight passes, and only while a modal window, an action state or a queued message
        // remains. Each pass first clears the action state, as Escape would.
        for (int i = 0; i < 8 && (GetModalWindow() != nullptr || GetActionState() != ACTIONSTATE_NONE ||
                                  !MessageQueue.isEmpty());
             ++i)
        {
            SetActionState(ACTIONSTATE_NONE);
            pass();
        }
        // Discards any bytes the entries queued for sending.
        SendWriter.Position = 0;
    }

    // Runs a step of the player's input; an exception is a fault, noted with where it happened.
    bool step(const std::string& Where, const std::function<void()>& Input)
    {
        // Returns true when the input runs through. An exception becomes a fault tagged with
        // Where, and the sweep goes on after the state is cleared and settled. A fault while
        // settling also empties the queue, so nothing carries over to the next step.
        try
        {
            Input();
            return true;
        }
        catch (const TMyException& Failure)
        {
            Faults.push_back(Where + ": " + Failure.getText());
        }
        catch (...)
        {
            Faults.push_back(Where + ": an exception of another kind");
        }
        ActionState = ACTIONSTATE_NONE;
        try
        {
            settle();
        }
        catch (const TMyException& Failure)
        {
            Faults.push_back(Where + " (afterwards): " + Failure.getText());
            MessageQueue.clearMessages();
        }
        return false;
    }

    // A right click at the point, then the pass that opens the menu; the
    // open menu, or none.
    CGUIContextMenu* rightClickAt(const std::string& Where, TClickPoint Point)
    {
        // Move, press, release, and then a pass that builds the asked-for menu. It returns the
        // modal window if it is a menu, or null if the step faulted.
        if (!step(Where,
                  [&]
                  {
                      HandleMouseMove(Point.X, Point.Y);
                      HandleRightButtonDown();
                      HandleRightButtonUp(Point.X, Point.Y, 0);
                      pass();
                  }))
            return nullptr;
        return dynamic_cast<CGUIContextMenu*>(GetModalWindow());
    }

    // Only action entries are kept, in child order, so an entry's index matches the text gathered
    // from the first opening.
    static std::vector<CGUIContextMenuAction*> entries(CGUIContextMenu* Menu)
    {
        std::vector<CGUIContextMenuAction*> Entries;
        for (CGUIComponent* Child = Menu->getFirstChild(); Child != nullptr; Child = Child->getNext())
            if (auto* Entry = dynamic_cast<CGUIContextMenuAction*>(Child))
                Entries.push_back(Entry);
        return Entries;
    }

    // Opens the target's menu and chooses each of its entries in turn, each
    // time from the target's prepared state. Preparing a target and opening
    // its menu cost as much as choosing an entry: each target belongs to one
    // shard, with all its entries.
    void sweep(const TTarget& Target, SweepShards::CShard& Shard)
    {
        // Targets of other shards are skipped whole, including their preparation.
        if (!Shard.mine())
            return;
        SCOPED_TRACE(Target.Name);
        TClickPoint Point;
        if (!step(Target.Name + " (preparing)",
                  [&]
                  {
                      Target.Prepare();
                      Point = Target.Point();
                  }))
            return;
        // ASSERT leaves only this sweep call, so the remaining targets are still swept.
        ASSERT_TRUE(Point.found()) << "no point on the screen shows " << Target.Name;
        CGUIContextMenu* Menu = rightClickAt(Target.Name, Point);
        if (Target.NoMenu)
        {
            EXPECT_EQ(Menu, nullptr);
            settle();
            return;
        }
        if (Menu == nullptr)
        {
            ADD_FAILURE() << "no menu opened on " << Target.Name;
            settle();
            return;
        }
        ++Menus;
        std::vector<std::string> Texts;
        for (CGUIContextMenuAction* Entry : entries(Menu))
            Texts.emplace_back(Entry->getText());
        std::cout << "[ MENU     ] " << Target.Name << ":";
        for (const std::string& Text : Texts)
            std::cout << " \"" << Text << "\"";
        std::cout << "\n";
        // Escape closes it without a choice.
        step(Target.Name + ": Escape", [] { HandleKey(KEY_ESCAPE); pass(); });
        EXPECT_EQ(GetModalWindow(), nullptr);
        settle();
        // The per-entry openings and choices run without frames, and drawing is turned back on
        // after the last entry.
        CQuietSurface::Quiet = true;
        for (size_t Index = 0; Index < Texts.size(); ++Index)
        {
            const std::string Where = Target.Name + ": \"" + Texts[Index] + "\"";
            SCOPED_TRACE(Where);
            // Each entry is chosen from a freshly prepared state and a newly opened menu. If
            // preparing faults, that entry is skipped.
            if (!step(Where + " (preparing)", [&] { Target.Prepare(); }))
                continue;
            Menu = rightClickAt(Where + " (opening)", Point);
            if (Menu == nullptr)
            {
                ADD_FAILURE() << "the menu did not open again";
                continue;
            }
            std::vector<CGUIContextMenuAction*> Now = entries(Menu);
            // The entry at Index must still carry the same text, or a click there would choose a
            // different entry.
            if (Index >= Now.size() || Texts[Index] != Now[Index]->getText())
            {
                ADD_FAILURE() << "the menu changed between two openings";
                settle();
                continue;
            }
            // Three pixels into the entry from its left edge, at half its height.
            const TClickPoint At = Absolute(Now[Index], 3, Now[Index]->getHeight() / 2);
            step(Where,
                 [&]
                 {
                     HandleMouseMove(At.X, At.Y);
                     HandleLeftButtonDown(At.X, At.Y, 0);
                     HandleLeftButtonUp(At.X, At.Y, 0);
                     pass();
                 });
            // Counted even when the click raised a fault, so the count is entries tried.
            ++Fired;
            EXPECT_EQ(dynamic_cast<CGUIContextMenu*>(GetModalWindow()), nullptr) << "the menu stayed open";
            // Wrapped in a step, so a fault raised while ending what the entry left open is
            // recorded too.
            step(Where + " (afterwards)", [] { settle(); });
        }
        CQuietSurface::Quiet = false;
    }

    // ---- Where the player clicks ----
    TClickPoint onField(int x, int y)
    {
        // A map-window point whose field is (x, y) on floor index 0.
        auto* Map = Find<CMapWindow>(MainWindow);
        return PointWhere(Map,
                          [&](int px, int py)
                          {
                              const TMapField Field = Map->screenToField(px, py);
                              return Field.X == x && Field.Y == y && Field.Floor == 0;
                          });
    }
    static TClickPoint inBattleList()
    {
        auto* List = Find<CAttackWindow>(MainWindow);
        // Any point on a battle-list row.
        return PointWhere(List, [&](int x, int y) { return List->getRowAt(x, y) >= 0; });
    }
    static TClickPoint inVIPList(bool OnEntry)
    {
        auto* List = Find<CBuddylistWindow>(MainWindow);
        TBuddyManager& Buddies = TBuddyManager::getInstance();
        return PointWhere(List,
                          [&](int x, int y)
                          {
                              const int Entry = List->getEntryAt(x, y);
                              // On an entry means a row index inside the buddy list. Empty space
                              // means the left 40 pixels where no entry is hit.
                              return OnEntry ? Entry >= 0 && Entry < static_cast<int>(Buddies.Buddies.size())
                                             : x < 40 && Entry < 0;
                          });
    }
    // A line of the console's current tab.
    static TClickPoint onConsoleLine()
    {
        auto* View = dynamic_cast<CGUITextWindow*>(MainWindow->getConsole()->getTextView());
        // Lines are rebuilt first, so positionAt sees the line just appended.
        View->rebuildLines();
        return PointWhere(View,
                          [&](int x, int y)
                          {
                              int Line = 0, Offset = 0, Length = 0;
                              return View->positionAt(x, y, Line, Offset, Length);
                          });
    }
    static TClickPoint onCurrentTab()
    {
        CConsoleTab* Tab = dynamic_cast<CConsoleWindow*>(MainWindow->getConsole())->getTabWindow()->getCurrentTab();
        return Absolute(Tab, Tab->getWidth() / 2, Tab->getHeight() / 2);
    }
    static TClickPoint onBodyPosition(int Position)
    {
        auto* Body = Find<CInventoryWindow>(MainWindow);
        return PointWhere(Body, [&](int x, int y) { return Body->getBodyPositionAt(x, y) == Position; });
    }
    static TClickPoint inContainer()
    {
        auto* Content = Find<TContainerWindow::TWindowContent>(MainWindow);
        return PointWhere(Content, [&](int x, int y) { return Content->getSlotAt(x, y, true) == 0; });
    }
    template <typename T> static TClickPoint middleOf()
    {
        T* Component = Find<T>(MainWindow);
        return Component != nullptr ? Absolute(Component, Component->getWidth() / 2, Component->getHeight() / 2)
                                    : TClickPoint{};
    }
    static TClickPoint onAutomapMark()
    {
        auto* Display = Find<CAutomapDisplay>(MainWindow);
        return PointWhere(Display,
                          [&](int x, int y)
                          {
                              const TAutomapMark Mark = Display->getMarkAt(x, y);
                              // A mark hit has nonzero coordinates; zero in both is treated as no
                              // mark.
                              return Mark.x != 0 || Mark.y != 0;
                          });
    }

    // ---- The states ----
    // A line of that talk mode in the buffer of its tab, which is shown.
    void chatLine(TalkMode Mode)
    {
        // Picks the buffer the mode's lines go to. NPC and private modes open their channels,
        // channel modes the Help channel, and modes from TALK_EVENT_MESSAGE on the server
        // messages. All other modes use the default buffer.
        CTextBuffer* Buffer = GetDefaultTextBuffer();
        if (Mode == TALK_FROM_NPC || Mode == TALK_TO_NPC)
            Buffer = Console->openChannel(NPC_CHANNEL_ID, "NPCs", TALK_FROM_NPC, TALK_TO_NPC, nullptr);
        else if (Mode == TALK_PRIVATE_MESSAGE || Mode == TALK_PRIVATE_TO)
            Buffer = Console->openChannel(-1, "Alice", TALK_PRIVATE_MESSAGE, TALK_PRIVATE_MESSAGE, "Alice");
        else if (Mode == TALK_CHANNEL_MESSAGE || Mode == TALK_CHANNEL_CALL || Mode == TALK_CHANNEL_HIGHLIGHT ||
                 Mode == TALK_GAMEMASTER_CHANNELCALL)
            Buffer = Console->openChannel(HELP_CHANNEL_ID, "Help", TALK_CHANNEL_MESSAGE, TALK_CHANNEL_MESSAGE,
                                          nullptr);
        else if (Mode >= TALK_EVENT_MESSAGE)
            Buffer = GetServerMessagesTextBuffer();
        ClearTextBuffer(Buffer);
        // The ignore list and selection are cleared, so the menu depends on the mode and the line
        // alone.
        ClearIgnoreList();
        Console->getTextArea()->getTextView()->clearSelection();
        // Spoken modes give the line Alice as speaker and the two nonzero numbers. Other modes get
        // zeros and no speaker.
        const bool Spoken = Mode < TALK_ADMIN_MESSAGE || Mode == TALK_PRIVATE_TO;
        AppendTextLine("hello {there}", Spoken ? 20 : 0, Buffer, Spoken ? 77 : 0, Mode, Spoken ? "Alice" : nullptr);
        for (int Type = 0; Type < 2; ++Type)
            Buffer->Last->setType(Type);
        // Runs at most once. When the buffer has a tab, it is selected and the console is told, so
        // the line is on screen.
        for (CConsoleTab* Tab = Console->getTabWindow()->findTab(Buffer); Tab != nullptr; Tab = nullptr)
        {
            Console->getTabWindow()->selectTab(Tab);
            Console->handleEvent(CONSOLE_EVENT_SELECT_TAB);
        }
    }
    // Selects or opens the tab of that kind. Any kind not named opens channel 12, owned by the
    // player.
    void tab(const std::string& Kind)
    {
        if (Kind == "Local Chat")
            Console->selectDefaultTab();
        else if (Kind == "Server Log")
            Console->selectServerLogTab();
        else if (Kind == "NPCs")
            Console->openChannel(NPC_CHANNEL_ID, "NPCs", TALK_FROM_NPC, TALK_TO_NPC, nullptr);
        else if (Kind == "public channel")
            Console->openChannel(3, "Trade", TALK_CHANNEL_MESSAGE, TALK_CHANNEL_MESSAGE, nullptr);
        else if (Kind == "private conversation")
            Console->openChannel(-1, "Alice", TALK_PRIVATE_MESSAGE, TALK_PRIVATE_MESSAGE, "Alice");
        else
            Console->openChannel(12, "Me's Channel", TALK_CHANNEL_MESSAGE, TALK_CHANNEL_MESSAGE, nullptr)
                ->setChannelOwner(true);
        CTextBuffer* Buffer = Console->getCurrentTextBuffer();
        // The server messages are hidden in tabs that are neither the default nor the server log.
        // Every tab then gets one line from Alice.
        if (!Buffer->isDefault() && !Buffer->isServerMessages())
            Console->showServerMessages(false);
        AppendTextLine("hello", 20, Buffer, 78, TALK_SAY, "Alice");
    }
    // Adds Alice once, online, and shows offline buddies, so the list always has one entry.
    static void vip()
    {
        TBuddyManager& Buddies = TBuddyManager::getInstance();
        if (!Buddies.hasBuddy(BUDDY_ALICE))
        {
            TBuddyData& Alice = Buddies.addBuddy(BUDDY_ALICE);
            Alice.Name = "Alice";
            Alice.BuddyState = BUDDYSTATE_ONLINE;
        }
        Buddies.HideOffline = false;
    }
    // The view is created once. Both objects are inserted at index 0 and the window is opened.
    // Later calls leave the existing view as it is.
    static void crateOpen()
    {
        TContainerViewManager& Views = TContainerViewManager::getInstance();
        if (Views.getContainerView(CRATE_CONTAINER) == nullptr)
        {
            auto View = Views.createContainerView(CRATE_CONTAINER, Object(CRATE), "crate", true, true, false, 8, 0, 0);
            View->insertObject(0, Object(LOOSE_THING));
            View->insertObject(0, Object(CRATE));
            OpenContainerWindow(CRATE_CONTAINER);
        }
    }
    // Each side offers one object. The window is opened only once but updated on every call.
    static void tradeOpen()
    {
        CopyText(OwnOffer.Name, "Me", sizeof(OwnOffer.Name));
        OwnOffer.Count = 1;
        OwnOffer.Objects[0] = Object(LOOSE_THING);
        CopyText(CounterOffer.Name, "Alice", sizeof(CounterOffer.Name));
        CounterOffer.Count = 1;
        CounterOffer.Objects[0] = Object(CRATE);
        if (MainWindow->getDialogWindow()->hasContentWindow(TRADE_WINDOW) == nullptr)
            OpenTradeWindow();
        UpdateTradeWindow();
    }
    // Returns early once a wares window exists. The wares are zero-filled storage for one
    // TNPCWare, released after the window is opened.
    static void npcTradeOpen()
    {
        if (Find<CNPCTradeWaresWindow>(MainWindow) != nullptr)
            return;
        auto* Wares = reinterpret_cast<TNPCWare*>(new char[sizeof(TNPCWare)]());
        Wares[0].Type = LOOSE_THING;
        CopyText(Wares[0].Name, "thing", sizeof(Wares[0].Name));
        Wares[0].BuyPrice = 5;
        Wares[0].SellPrice = 2;
        Wares[0].WindowData = -1;
        OpenNPCTradeWindow(1, Wares);
        delete[] reinterpret_cast<char*>(Wares);
    }
    // Puts the three creatures back on the map after the empty battle list target took them off.
    // It also clears attack and follow, the ignore list, and any pending output.
    static void reset()
    {
        for (uint32_t Id : {BUDDY_ALICE, MONSTER_RAT, SABRINA})
            GetCreature(Id)->OnMap = true;
        AttackedCreatureID = FollowedCreatureID = 0;
        ClearIgnoreList();
        SendWriter.Position = 0;
    }

    // Temporary user directory, used as UserDirectory for the duration of each test.
    const TTempDirectory Folder;
    char SavedUserDirectory[sizeof(UserDirectory)] = {};
    CConsoleWindow* Console = nullptr;
    // Exceptions are collected and reported after the sweep, so one fault does not hide the rest.
    std::vector<std::string> Faults;
    int Menus = 0;
    int Fired = 0;
};

TEST_P(ContextMenuSweep, EveryMenuAndEveryEntryRunsWithoutAFault)
{
    // A target marked true is one where a right click must open no menu: an empty field, an empty
    // battle list, an empty console, an empty inventory slot and the trade preview.
    std::vector<TTarget> Targets = {
        {"map field holding nothing", [] { reset(); }, [this] { return onField(5, 4); }, true},
        {"map field with ground", [] { reset(); }, [this] { return onField(4, 4); }},
        {"map field with an item", [] { reset(); }, [this] { return onField(9, 6); }},
        {"map field with a container", [] { reset(); }, [this] { return onField(7, 6); }},
        {"map field with the player", [] { reset(); }, [this] { return onField(8, 6); }},
        {"map field with another player", [] { reset(); }, [this] { return onField(10, 6); }},
        {"map field with a creature", [] { reset(); }, [this] { return onField(8, 8); }},
        {"map field with an NPC", [] { reset(); }, [this] { return onField(10, 8); }},
        {"battle list entry", [] { reset(); }, [] { return inBattleList(); }},
        {"battle list without an entry",
         []
         {
             reset();
             for (uint32_t Id : {BUDDY_ALICE, MONSTER_RAT, SABRINA})
                 GetCreature(Id)->OnMap = false;
         },
         [] { return middleOf<CAttackWindow>(); }, true},
        {"VIP list entry", [] { vip(); }, [] { return inVIPList(true); }},
        {"VIP list empty space", [] { vip(); }, [] { return inVIPList(false); }},
        {"empty console line",
         [this]
         {
             Console->selectDefaultTab();
             ClearTextBuffer(GetDefaultTextBuffer());
         },
         [] { return middleOf<CGUITextWindow>(); }, true},
        {"inventory slot empty", [] { ClearBodyObject(5); }, [] { return onBodyPosition(5); }, true},
        {"inventory slot full", [] { SetBodyObject(5, Object(LOOSE_THING)); }, [] { return onBodyPosition(5); }},
        {"inventory slot with a container", [] { SetBodyObject(3, Object(CRATE)); },
         [] { return onBodyPosition(3); }},
        {"container item", [] { crateOpen(); }, [] { return inContainer(); }},
        {"trade item", [] { tradeOpen(); }, [] { return middleOf<CTradePreviewWindow>(); }, true},
        {"NPC trade item", [] { npcTradeOpen(); }, [] { return middleOf<CNPCTradeWaresWindow>(); }},
        {"automap mark", [] { SetAutomapMark(TCoordinate{HOME_XY + 1, HOME_XY + 1, 7}, 3, "home"); },
         [] { return onAutomapMark(); }},
        {"skills window", [] {}, [] { return middleOf<CSkillsWindow>(); }},
        {"console input", [this] { Console->getInput()->setText("some text"); },
         [this] { return Absolute(Console->getInput(), 4, Console->getInput()->getHeight() / 2); }},
    };
    // One target for each talk mode, each with its own line in its own buffer.
    for (TalkMode Mode = TALK_SAY; Mode < TALK_MODE_BEYONDLAST; ++Mode)
        Targets.push_back({"chat line of talk mode " + std::to_string(Mode), [this, Mode] { chatLine(Mode); },
                           [] { return onConsoleLine(); }});
    for (const char* Kind :
         {"Local Chat", "Server Log", "NPCs", "public channel", "private conversation", "own private channel"})
        Targets.push_back({std::string("tab ") + Kind, [this, Kind] { tab(Kind); }, [] { return onCurrentTab(); }});

    // The parameter picks this run's shard, and Indexes() creates one run per shard.
    SweepShards::CShard Shard(GetParam());
    for (const TTarget& Target : Targets)
        sweep(Target, Shard);

    std::cout << "[ SWEEP    ] " << Menus << " menus, " << Fired << " entries chosen in this shard, "
              << Faults.size() << " faults\n";
    // The shard checks its count of chosen entries.
    Shard.expectTried(Fired);
    for (const std::string& Fault : Faults)
        ADD_FAILURE() << Fault;
}

INSTANTIATE_TEST_SUITE_P(Shard, ContextMenuSweep, SweepShards::Indexes());
} // namespace
