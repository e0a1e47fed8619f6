// A whole game session against the local test server (tools/testserver,
// scenario "session"): the login road, the first full map, a step east whose
// map column arrives, a chat channel, a container, a player trade, effects and
// creature moves, and the logout. The client's network layer runs headless;
// the server decodes every client message and checks it field by field.
#include "NetTestSupport.h"

#include "foundation/MessageQueue.h"
#include "net/ClientMessages.h"
#include "net/Communication.h"
#include "net/Hooks.h"
#include "net/HostManager.h"
#include "net/ItemHandlers.h"
#include "net/MapHandlers.h"
#include "net/TalkHandlers.h"
#include "state/Account.h"
#include "state/Channels.h"
#include "tests/support/TestHooks.h"
#include "state/ContainerViews.h"
#include "state/Inventory.h"
#include "state/Talk.h"
#include "state/TextBuffer.h"
#include "tests/state/ChatTestSupport.h"
#include "tests/world/AutomapTestSupport.h"
#include "world/Creatures.h"
#include "world/Effects.h"
#include "world/Light.h"
#include "world/Map.h"
#include "world/MapScroll.h"
#include "world/Objects.h"
#include "world/Player.h"
#include "world/Walking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace NetTest;

// Declared here because world/Player.h and foundation/HotKeys.h cannot meet
// in one file.
void ClearCreatures();

namespace
{
// The small world of the session: effect types of the generated data files,
// the trade partner and the player's field.
constexpr int SPARKLE = 5;
constexpr int ARROW = 4;
constexpr uint32_t PARTNER = 0x10000002;
constexpr int SX = 1000, SY = 1000, SZ = 7;
constexpr int GUILD_CHANNEL = 10;

std::vector<std::string> SessionWindowCalls;

// The stack of a field of the kept map, bottom first: object types, and
// creatures as "id".
std::vector<std::string> Stack(int rx, int ry, int rz)
{
    std::vector<std::string> Result;
    int Count = GetMapPoint(rx, ry, rz).getObjectCount();
    for (int Position = 0; Position < Count; ++Position)
    {
        TObject Object;
        GetObject(rx, ry, rz, Position, Object);
        Result.push_back(Object.Type == CREATURE ? "id " + std::to_string(uint32_t(Object.Data))
                                                 : std::to_string(Object.Type));
    }
    return Result;
}

std::string Id(uint32_t CreatureID)
{
    return "id " + std::to_string(CreatureID);
}

std::vector<std::string> Lines(CTextBuffer* Buffer)
{
    std::vector<std::string> Result;
    for (TTextLine* Line = Buffer != nullptr ? Buffer->First : nullptr; Line != nullptr; Line = Line->Next)
        Result.push_back(std::string(Line->Speaker) + ": " + Line->Text);
    return Result;
}

std::vector<std::string> EffectsOnField(int rx, int ry, int rz)
{
    std::vector<std::string> Result;
    for (int Number = GetFirstEffect(rx, ry, rz); Number >= 0; Number = GetNextEffect())
    {
        if (GetEffectStatus(Number) == EFFECT_GRAPHICAL)
            Result.push_back("effect " + std::to_string(GetGraphicalEffectType(Number)));
        else if (GetEffectStatus(Number) == EFFECT_MISSILE)
            Result.push_back("missile " + std::to_string(GetMissileEffectType(Number)));
    }
    return Result;
}

struct TChannelPost
{
    std::string Name;
    CTextBuffer* Buffer = nullptr;
};

class GameSession : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LoadBuiltObjectTypes(); }
    static void TearDownTestSuite() { DeleteObjectTypes(); }

    static std::string ObjectFile() { return std::string(NEMRA_BINARY_DIR) + "/data/Nemra.dat"; }

    void SetUp() override
    {
        InitNetwork(EventConnected, EventPacketReceived, EventConnectionClosed);
        SetConnectionState(OFFLINE);
        InstallGameStateHooks();
        InitTalk();
        TNetWindowHooks Windows = QuietNetWindowHooks();
        Windows.OpenContainerWindow = [](int Index)
        { SessionWindowCalls.push_back("open container " + std::to_string(Index)); };
        Windows.CloseContainerWindow = [](int Index)
        { SessionWindowCalls.push_back("close container " + std::to_string(Index)); };
        Windows.OpenTradeWindow = [] { SessionWindowCalls.push_back("open trade"); };
        Windows.UpdateTradeWindow = [] { SessionWindowCalls.push_back("update trade"); };
        Windows.CloseTradeWindow = [] { SessionWindowCalls.push_back("close trade"); };
        InstallNetWindowHooks(Windows);
        SessionWindowCalls.clear();
        NetWindowHooks.SetMainWindowInGame(false);
        ClearCreatures();
        ClearMap();
        ClearInventory();
        ResetAutoWalk();
        TContainerViewManager::getInstance().Views.clear();
        TAccountManager& Account = TAccountManager::getInstance();
        Account.setLogin("tester");
        Account.setPassword("secret");
        Account.Characters.clear();
        Account.ActiveCharacter = -1;
        Take();
    }

    void TearDown() override
    {
        Disconnect(true);
        SetConnectionState(OFFLINE);
        Take();
        DeleteAllTabs();
        ExitTalk();
        ClearInventory();
        TContainerViewManager::getInstance().Views.clear();
    }

    // Empties the queue; keeps the boxes and the channels the console was
    // asked to open.
    void Take()
    {
        while (!MessageQueue.isEmpty())
        {
            TQueuedMessage* Message = MessageQueue.getMessage();
            if (Message->Type == MESSAGE_MESSAGEBOX)
                Boxes.push_back(reinterpret_cast<const char*>(Message->Data1));
            if (Message->Type == MESSAGE_OPEN_CHANNEL)
            {
                const auto* Channel = reinterpret_cast<const TOpenedChannel*>(Message->Data2);
                OpenedChannels.push_back({Channel->ChannelName, Channel->TextBuffer});
            }
            Message->releaseData();
            delete Message;
        }
    }

    // Polls the client until Done; on failure names the step and the
    // server's last lines.
    ::testing::AssertionResult Await(const char* Step, const std::function<bool()>& Done)
    {
        if (RunUntil(Done))
            return ::testing::AssertionSuccess();
        std::string Lines;
        Server->collect();
        for (const std::string& Line : Server->Lines)
            Lines += "\n  " + Line;
        return ::testing::AssertionFailure() << Step << " did not happen; the server said:" << Lines;
    }

    // The login road with the login servers pointed at the test server.
    void LogIn()
    {
        THostManager& Hosts = THostManager::getInstance();
        for (auto Host = Hosts.hostsBegin(); Host != Hosts.hostsEnd(); ++Host)
        {
            Host->setHost("127.0.0.1");
            Host->setAddress(0, 0, 0, 0);
            Host->setPort(Server->LoginPort);
        }
        Hosts.resetHosts();
        ConnectToAdminServer();
        TAccountManager& Account = TAccountManager::getInstance();
        ASSERT_TRUE(Await("the character list",
                          [&] { return !Account.Characters.empty() && ConnectionState == OFFLINE; }));
        Account.setActiveCharacter(0);
        ConnectToGameServer();
        ASSERT_TRUE(Await("the world entry", [] { return ConnectionState == GAME_RUNNING; }));
    }

    std::unique_ptr<TTestServer> Server;
    std::vector<TChannelPost> OpenedChannels;
    // The captions of the message boxes posted.
    std::vector<std::string> Boxes;
    TTemporaryAutomap Automap;
};

TEST_F(GameSession, PlaysTheScriptWithEveryClientMessageConfirmed)
{
    Server = std::make_unique<TTestServer>(
        std::vector<std::string>{"--scenario", "session", "--object-file", ObjectFile()});
    ASSERT_NE(0, Server->LoginPort);
    ASSERT_NO_FATAL_FAILURE(LogIn());
    const int Floor = 0; // the player's floor index on the surface

    // The first full map: the player in the middle, a backpack west of it, a
    // rat two fields east and the trade partner two fields south.
    ASSERT_TRUE(
        Await("the full map", [] { return PlayerX == SX && GetMapPoint(8, 6, 0).getObjectCount() == 2; }));
    EXPECT_EQ(SY, PlayerY);
    EXPECT_EQ(SZ, PlayerZ);
    EXPECT_EQ((std::vector<std::string>{"100", Id(HERO)}), Stack(8, 6, Floor));
    EXPECT_EQ((std::vector<std::string>{"100", "115"}), Stack(7, 6, Floor));
    EXPECT_EQ((std::vector<std::string>{"100", Id(RAT)}), Stack(10, 6, Floor));
    EXPECT_EQ((std::vector<std::string>{"100", Id(PARTNER)}), Stack(8, 8, Floor));
    EXPECT_EQ((std::vector<std::string>{"100"}), Stack(0, 0, Floor));
    EXPECT_TRUE(Stack(8, 6, 1).empty()) << "the floors above are empty";
    ASSERT_NE(nullptr, GetCreature(RAT));
    EXPECT_STREQ("Rat", GetCreature(RAT)->Name) << "names are shown capitalised";
    EXPECT_EQ(150, PlayerHitPoints) << "the player's values came with the map";
    EXPECT_EQ(200, AmbienteTargetBrightness);

    // A step east: predicted at once, confirmed by the server's move, and the
    // map scrolls west with the new column (stone floor) filled.
    ASSERT_EQ(AUTOWALK_SEND_PATH, StartAutoWalk(SX + 1, SY, SZ, true, false));
    SendGoPath();
    EXPECT_EQ(1, PendingStepX) << "the step is predicted before the server answers";
    ASSERT_TRUE(Await("the step", [] { return PlayerX == SX + 1; }));
    EXPECT_EQ(0, PendingStepX) << "the server confirmed the predicted step";
    const TCreature* Hero = GetCreature(HERO);
    ASSERT_NE(nullptr, Hero);
    EXPECT_EQ(SX + 1, Hero->X);
    EXPECT_EQ((std::vector<std::string>{"100", Id(HERO)}), Stack(8, 6, Floor));
    EXPECT_EQ((std::vector<std::string>{"100", "115"}), Stack(6, 6, Floor)) << "the backpack moved west";
    EXPECT_EQ((std::vector<std::string>{"100", Id(RAT)}), Stack(9, 6, Floor));
    for (int ry = 0; ry < 14; ++ry)
    {
        EXPECT_EQ((std::vector<std::string>{"101"}), Stack(17, ry, Floor)) << ry;
        EXPECT_EQ((std::vector<std::string>{"100"}), Stack(16, ry, Floor)) << ry;
    }

    // Chat: the channel opens with its own buffer, the own text and the
    // other player's answer arrive in it, not in the default buffer.
    SendJoinChannel(GUILD_CHANNEL);
    CTextBuffer* Guild = nullptr;
    ASSERT_TRUE(Await("the channel",
                      [&]
                      {
                          Guild = GetTextBuffer(nullptr, TALK_CHANNEL_CALL, GUILD_CHANNEL);
                          return Guild != nullptr;
                      }));
    Take();
    ASSERT_EQ(1u, OpenedChannels.size());
    EXPECT_EQ("Guild", OpenedChannels[0].Name);
    EXPECT_EQ(Guild, OpenedChannels[0].Buffer);
    size_t DefaultLines = Lines(GetDefaultTextBuffer()).size();
    SendChannelTalk(TALK_CHANNEL_CALL, GUILD_CHANNEL, "hello guild");
    ASSERT_TRUE(Await("the channel talk", [&] { return Lines(Guild).size() == 2; }));
    EXPECT_EQ((std::vector<std::string>{"Tester: hello guild", "Ann: welcome, Tester"}), Lines(Guild));
    EXPECT_EQ(DefaultLines, Lines(GetDefaultTextBuffer()).size());

    // The backpack opens as container 0.
    SendUseObject(SX - 1, SY, SZ, BACKPACK, 1, 0);
    TContainerViewManager& Views = TContainerViewManager::getInstance();
    ASSERT_TRUE(Await("the container", [&] { return Views.getContainerView(0) != nullptr; }));
    TContainerView* Backpack = Views.getContainerView(0);
    EXPECT_EQ("Backpack", Backpack->getName());
    EXPECT_EQ(BACKPACK, Backpack->getIcon().Type);
    ASSERT_EQ(3, Backpack->getNumberOfObjects());
    EXPECT_EQ(GOLD, Backpack->getObject(0).Type);
    EXPECT_EQ(30, Backpack->getObject(0).Data);
    EXPECT_EQ(SWORD, Backpack->getObject(1).Type);
    EXPECT_EQ(BOTTLE, Backpack->getObject(2).Type);
    EXPECT_EQ((std::vector<std::string>{"open container 0"}), SessionWindowCalls);

    // Trade the sword for a shield and five coins.
    SendTradeObject(0xFFFF, 0x40, 1, SWORD, 1, PARTNER);
    ASSERT_TRUE(Await("the counter offer", [] { return CounterOffer.Count == 2; }));
    EXPECT_STREQ("Tester", OwnOffer.Name);
    ASSERT_EQ(1, OwnOffer.Count);
    EXPECT_EQ(SWORD, OwnOffer.Objects[0].Type);
    EXPECT_STREQ("Sabrina", CounterOffer.Name);
    EXPECT_EQ(SHIELD, CounterOffer.Objects[0].Type);
    EXPECT_EQ(GOLD, CounterOffer.Objects[1].Type);
    EXPECT_EQ(5, CounterOffer.Objects[1].Data);
    SendAcceptTrade();
    ASSERT_TRUE(Await("the end of the trade",
                      [&] { return Views.getContainerView(0)->getObject(1).Type == SHIELD; }));
    EXPECT_EQ(0, OwnOffer.Count);
    EXPECT_EQ(0, CounterOffer.Count);
    EXPECT_EQ(35, Views.getContainerView(0)->getObject(0).Data);
    EXPECT_EQ((std::vector<std::string>{"open container 0", "open trade", "update trade", "close trade"}),
              SessionWindowCalls);

    SendCloseContainer(0);
    ASSERT_TRUE(Await("the closed container", [&] { return Views.getContainerView(0) == nullptr; }));
    EXPECT_EQ("close container 0", SessionWindowCalls.back());

    // The player shoots at the rat, which runs south; Sabrina steps away.
    ASSERT_TRUE(Await("the creature moves",
                      [] { return GetCreature(RAT)->Y == SY + 1 && GetCreature(PARTNER)->Y == SY + 3; }));
    const TCreature* Rat = GetCreature(RAT);
    EXPECT_EQ(40, Rat->Health);
    EXPECT_TRUE(Rat->Walking);
    EXPECT_EQ(DIRECTION_SOUTH, Rat->LookDirection);
    EXPECT_EQ((std::vector<std::string>{"100"}), Stack(9, 6, Floor));
    EXPECT_EQ((std::vector<std::string>{"100", Id(RAT)}), Stack(9, 7, Floor));
    EXPECT_EQ((std::vector<std::string>{"100"}), Stack(7, 8, Floor));
    EXPECT_EQ((std::vector<std::string>{"100", Id(PARTNER)}), Stack(7, 9, Floor));
    EXPECT_EQ((std::vector<std::string>{"effect " + std::to_string(SPARKLE)}), EffectsOnField(9, 6, Floor));
    EXPECT_EQ((std::vector<std::string>{"missile " + std::to_string(ARROW)}), EffectsOnField(8, 6, Floor))
        << "the missile starts at the player";

    // Logout: the server ends the connection after the quit message.
    SendQuitGame();
    ASSERT_TRUE(Await("the logout", [] { return ConnectionState == OFFLINE; }));
    EXPECT_EQ(nullptr, PlayerSocket);
    EXPECT_FALSE(NetWindowHooks.IsMainWindowInGame());
    Take();
    EXPECT_EQ((std::vector<std::string>{"For Your Information"}), Boxes)
        << "only the login advice; no message ended the connection";
    std::string Line;
    ASSERT_TRUE(Server->waitFor("DONE", Line));
    std::vector<std::string> Failures = Server->failures();
    EXPECT_TRUE(Failures.empty()) << Failures.front();
    std::vector<std::string> Steps;
    for (const std::string& Line : Server->Lines)
        if (Line.rfind("SENT ", 0) == 0 || Line.rfind("GOT ", 0) == 0 || Line.rfind("CLOSED ", 0) == 0)
            Steps.push_back(Line);
    EXPECT_EQ((std::vector<std::string>{"SENT full map", "GOT walk", "SENT step", "GOT join channel",
                                        "SENT channel opened", "GOT talk", "SENT channel talk",
                                        "GOT use backpack", "SENT container", "GOT trade request",
                                        "SENT own offer", "SENT counter offer", "GOT accept",
                                        "SENT trade done", "GOT close backpack", "SENT container closed",
                                        "SENT effects and moves", "GOT logout", "CLOSED logout"}),
              Steps)
        << "the whole script ran in order";
    EXPECT_GT(Server->checks(), 80u);
}
} // namespace
