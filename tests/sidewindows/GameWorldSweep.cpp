/*
 * Builds the fixture that the key and side-window sweeps share. SetUp swaps in a reference surface
 * whose scaled blits and light map do nothing, loads the generated object types, and installs the
 * real side-window and dialog factories; TearDown undoes each of these. restart discards the main
 * window and everything open and creates a new 800x600 one. enterWorld builds on restart by
 * placing the player on a new map and entering the game, and the open helpers then add a
 * container, a trade, an NPC trade or chat tabs. states() pairs each world state's Enter step with
 * a Reached check, and settle and tidy run around each input.
 */
#include "GameWorldSweep.h"

#include "../gui/InputSweep.h"
#include "../render/GraphicsFixture.h"
#include "tests/support/ReferenceSurface.h"

#include "app/ControlState.h"
#include "app/DialogServices.h"
#include "dialogs/DialogFactory.h"
#include "foundation/HotKeys.h"
#include "foundation/MessageQueue.h"
#include "gui/DeferredDelete.h"
#include "gui/InputState.h"
#include "gui/Shortcuts.h"
#include "net/ConnectionState.h"
#include "net/ItemHandlers.h"
#include "net/Network.h"
#include "render/Graphics.h"
#include "render/Surface.h"
#include "screen/ConsoleTabs.h"
#include "screen/ConsoleWindow.h"
#include "screen/GameScreenServices.h"
#include "screen/MainWindow.h"
#include "sidewindows/ContentWindowFactory.h"
#include "state/Account.h"
#include "state/Buddies.h"
#include "state/ContainerViews.h"
#include "state/Inventory.h"
#include "state/Premium.h"
#include "state/Talk.h"
#include "world/Creatures.h"
#include "world/Light.h"
#include "world/Map.h"
#include "world/MapScroll.h"
#include "world/Objects.h"
#include "world/Player.h"

#include <cstring>
#include <string>

namespace SweepTest
{
namespace
{
// Used both as the created creature's ID and as PlayerID, which ties that creature to the player.
constexpr uint32_t PLAYER = 0x10000001;
// Passed to InputSweep::PrepareAccount in SetUp.
constexpr uint32_t BUDDY = 0x10000002;
// Object type numbers that Thing uses to fill the container, the trade and the NPC trade.
constexpr int BACKPACK = 115;
constexpr int GOLD_COIN = 116;
constexpr int SWORD = 127;

// The reference surface without its scaled copies and light: the sweeps read
// no pixels, and these take most of a frame's time on it.
class CSweepSurface : public CReferenceSurface
{
public:
    // The 800x600 size matches the size SetUp gives UseSurface and the main window that restart
    // creates.
    CSweepSurface() : CReferenceSurface(800, 600) {}
    void stretchBlit(int, int, int, int, int, int, int, int, int, int) override {}
    void stretchBlitKeyed(int, int, int, int, int, int, int, int, int, int, int, int, int, int, int,
                          int) override
    {
    }
    void stretchBlitKeyedClipped(int, int, int, int, int, int, int, int, int, int, int, int, int, int, int, int,
                                 int, int, int, int) override
    {
    }
    void drawLightMap(int, int, const TRect*, const int*) override {}
};

// The factory handed to RenderTest::UseSurface, so that the render layer builds a CSweepSurface
// instead of a plain reference surface.
CSurface* NewSweepSurface()
{
    return new CSweepSurface;
}

// Takes the type first and the data second, but InitObject takes them in the other order, data
// before type.
TObject Thing(int Type, int Data = 0)
{
    TObject Object;
    InitObject(Object, Data, Type);
    return Object;
}
} // namespace

void CGameWorldSweep::SetUp()
{
    CScreenTest::SetUp();
    // Drops the surface that CScreenTest::SetUp prepared before installing the sweep surface. The
    // ASSERT stops the test here if the swap fails.
    RenderTest::ReleaseSurface();
    ASSERT_TRUE(RenderTest::UseSurface(NewSweepSurface, nullptr, 800, 600));
    InputSweep::LoadGeneratedObjects();
    ResetMemoryCache();
    InstallSideWindowServices(SideWindowFactoryServices());
    InstallDialogServices(DialogFactoryServices());
    // Every test starts as a non-premium account, and TearDown resets the same two values.
    PlayerIsPremium = false;
    PremiumUntil = 0;
    InputSweep::PrepareAccount(BUDDY);
}

// Runs tidy first, while the main window still exists. It then deletes that window and clears the
// container views, buddies, account characters and creatures. The dialog services and object types
// from SetUp go after that, and the base class tears down last.
void CGameWorldSweep::TearDown()
{
    tidy();
    DeleteMainWindow();
    TContainerViewManager::getInstance().Views.clear();
    TBuddyManager::getInstance().clear();
    TAccountManager::getInstance().Characters.clear();
    ClearCreatures();
    PlayerID = 0;
    PlayerIsPremium = false;
    PremiumUntil = 0;
    // Installing an empty services value removes the dialog factories that SetUp installed.
    InstallDialogServices({});
    DeleteObjectTypes();
    CScreenTest::TearDown();
}

// Runs between inputs. It closes a modal window if one is open, leaves any pending action, throws
// away whatever was posted and sent, and deletes the components queued for deferred deletion.
void CGameWorldSweep::tidy()
{
    if (GetModalWindow() != nullptr)
        CloseModalWindow();
    SetActionState(ACTIONSTATE_NONE);
    takePosted();
    takeSent();
    DeleteDeferredComponents();
}

// Every state's Enter starts here. The connection, the shortcut and dialog counters, the creatures
// and the player ID are reset before CreateMainWindow, so the title screen is built from nothing.
void CGameWorldSweep::restart()
{
    tidy();
    DeleteMainWindow();
    TContainerViewManager::getInstance().Views.clear();
    ConnectionState = OFFLINE;
    ShortcutCount = 0;
    OpenDialogCount = 0;
    ClearCreatures();
    PlayerID = 0;
    // A small screen that still holds the game screen: every frame drawn costs less.
    CreateMainWindow(800, 600);
}

// Places the player creature on a new map at (32100, 32200, 7) and sets the connection to
// GAME_RUNNING before enterGame. The game screen is therefore built around a player that is
// already on the map.
void CGameWorldSweep::enterWorld()
{
    restart();
    InitMap();
    PlayerX = 32100;
    PlayerY = 32200;
    PlayerZ = 7;
    TCreature* Player = NewCreature(0, PLAYER);
    PlayerID = PLAYER;
    SetCreaturePosition(Player, PlayerX, PlayerY, PlayerZ);
    Player->OnMap = true;
    ConnectionState = GAME_RUNNING;
    enterGame();
}

// Container view 0 must exist before OpenContainerWindow(0) can show it. Its contents are a sword,
// GOLD_COIN with data 40, and a nested backpack.
void CGameWorldSweep::openContainer()
{
    auto View = TContainerViewManager::getInstance().createContainerView(0, Thing(BACKPACK), "backpack", false,
                                                                         true, false, 20, 3, 0);
    ASSERT_NE(View, nullptr);
    View->Objects = {Thing(SWORD), Thing(GOLD_COIN, 40), Thing(BACKPACK)};
    OpenContainerWindow(0);
}

// Fills both sides of the trade before the window opens.
void CGameWorldSweep::openTrade()
{
    SetOwnOfferName("Tester");
    AddOwnOfferObject(Thing(SWORD));
    SetCounterOfferName("Mira");
    AddCounterOfferObject(Thing(GOLD_COIN, 100));
    OpenTradeWindow();
}

// Builds two wares in a zeroed new char[] block and opens the window with them. The block is freed
// as a char array right after the call, which matches how it was allocated.
void CGameWorldSweep::openNPCTrade()
{
    auto* Wares = reinterpret_cast<TNPCWare*>(new char[sizeof(TNPCWare) * 2]());
    const struct
    {
        int Type;
        const char* Name;
        int Buy;
        int Sell;
    } Rows[] = {{SWORD, "sword", 50, 20}, {BACKPACK, "backpack", 10, 0}};
    for (int i = 0; i < 2; ++i)
    {
        Wares[i].Type = Rows[i].Type;
        // strncpy leaves the last byte of Name untouched. The value-initialised block already
        // holds a zero there, so the name stays terminated.
        std::strncpy(Wares[i].Name, Rows[i].Name, sizeof(Wares[i].Name) - 1);
        Wares[i].Weight = 100;
        Wares[i].BuyPrice = Rows[i].Buy;
        Wares[i].SellPrice = Rows[i].Sell;
        Wares[i].WindowData = -1;
    }
    OpenNPCTradeWindow(2, Wares);
    delete[] reinterpret_cast<char*>(Wares);
}

void CGameWorldSweep::openChannelAndPrivateChat()
{
    // The console is checked as a CConsoleWindow because openChannel belongs to that class.
    auto* Console = dynamic_cast<CConsoleWindow*>(MainWindow->getConsole());
    ASSERT_NE(Console, nullptr);
    // The two buffers are kept so that the state's Reached check can find their tabs.
    ChatBuffers[0] = Console->openChannel(3, "Trade", TALK_CHANNEL_MESSAGE, TALK_CHANNEL_MESSAGE, nullptr);
    ChatBuffers[1] = Console->openChannel(-1, "Mira", TALK_PRIVATE_MESSAGE, TALK_PRIVATE_MESSAGE, "Mira");
}

// Every Enter rebuilds its state from restart and Reached checks that the state took hold. InGame
// asks for the side panel column, which exists only on the game screen. Shown asks whether that
// column holds a content window with the given identifier. The character list and the dialog state
// post a message and then settle, so that the dialog it leads to is open before Reached is asked.
std::vector<TWorldState> CGameWorldSweep::states()
{
    auto InGame = [] { return MainWindow != nullptr && MainWindow->getDialogWindow() != nullptr; };
    auto Shown = [](int Identifier)
    {
        CSidePanelColumn* Column = MainWindow != nullptr ? MainWindow->getDialogWindow() : nullptr;
        return Column != nullptr && Column->hasContentWindow(Identifier) != nullptr;
    };
    return {
        {"title screen", [this] { restart(); },
         [] { return MainWindow != nullptr && GetModalWindow() == nullptr; }},
        {"character list",
         [this]
         {
             restart();
             MessageQueue.postMessage(MESSAGE_SELECT_CHARACTER, 300, 0);
             settle();
         },
         [] { return GetModalWindow() != nullptr; }},
        {"in the game", [this] { enterWorld(); }, InGame},
        {"a dialog open",
         [this]
         {
             enterWorld();
             MessageQueue.postMessage(MESSAGE_OPTIONS, 0, 0);
             settle();
         },
         [InGame] { return InGame() && GetModalWindow() != nullptr; }},
        {"a container and a trade open",
         [this]
         {
             enterWorld();
             openContainer();
             openTrade();
         },
         [Shown] { return Shown(CONTAINER_WINDOW) && Shown(TRADE_WINDOW); }},
        {"a channel and a private conversation open",
         [this]
         {
             enterWorld();
             openChannelAndPrivateChat();
         },
         [this]
         {
             // Both buffers must be set and both must still have a tab. A channel that opened
             // without a tab fails this check.
             auto* Console = dynamic_cast<CConsoleWindow*>(MainWindow->getConsole());
             return Console != nullptr && ChatBuffers[0] != nullptr && ChatBuffers[1] != nullptr &&
                    Console->getTabWindow()->findTab(ChatBuffers[0]) != nullptr &&
                    Console->getTabWindow()->findTab(ChatBuffers[1]) != nullptr;
         }},
    };
}

// Runs the follow-ups first, then deletes deferred components before drawing. It then draws the
// main window and, above it, any modal window at that window's own offset.
void CGameWorldSweep::settle()
{
    InputSweep::RunFollowUps(MainWindow);
    DeleteDeferredComponents();
    if (MainWindow != nullptr)
        MainWindow->draw(SCREEN_SURFACE, 0, 0);
    if (GetModalWindow() != nullptr)
        GetModalWindow()->draw(SCREEN_SURFACE, GetModalWindow()->getOffsetX(),
                               GetModalWindow()->getOffsetY());
}
} // namespace SweepTest
