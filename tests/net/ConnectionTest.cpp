// The login-server list, fail-over and time-out, the connection check, the
// login-server replies and the game-login values, driven through the socket.
#include "NetTestSupport.h"
#include "foundation/Worlds.h"

#include "foundation/Clock.h"
#include "foundation/Exception.h"
#include "foundation/Options.h"
#include "net/ClientMessages.h"
#include "net/Communication.h"
#include "net/Hooks.h"
#include "net/HostManager.h"
#include "state/Account.h"
#include "world/Walking.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace NetTest;

namespace
{
// Opens a loopback listener only to learn its port number; once Probe is destroyed, nothing
// listens there, so connecting to the returned port is refused, which the tests below see as error
// 10061.
uint16_t ClosedPort()
{
    TLoopback Probe;
    return Probe.Port; // closed again when Probe goes
}

// Fixture for every test in this file. SetUp installs the client's own event handlers, starts in
// OFFLINE with a login and password set, and drains the queue. TearDown disconnects and restores
// the real clock, because a test may have swapped in FakeClock.
class Connection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The loopback need is checked before anything touches the network.
        REQUIRE_NEED(TestNeeds::Loopback());
        InitNetwork(EventConnected, EventPacketReceived, EventConnectionClosed);
        SetConnectionState(OFFLINE);
        TAccountManager::getInstance().setLogin("tester");
        TAccountManager::getInstance().setPassword("secret");
        // Drains posts left by earlier tests, so counts of posted messages start from zero.
        TakeMessages();
    }
    void TearDown() override
    {
        Disconnect(true);
        SetConnectionState(OFFLINE);
        TakeMessages();
        // Without this, tests after PingSeriesAndAliveTimeout would read the frozen FakeNow
        // instead of real time.
        ConnectionCheckClock = GetTimeInSeconds;
    }
};

TEST_F(Connection, LoginServerListAfterInit)
{
    THostManager& Hosts = THostManager::getInstance();
    // After init the list holds ten hosts. Each is valid, uses the first login-server port of the
    // current world and has no address yet, and the first host is the current one.
    ASSERT_EQ(10u, Hosts.size());
    EXPECT_EQ(Hosts.hostsBegin(), Hosts.currentHost());
    for (auto Host = Hosts.hostsBegin(); Host != Hosts.hostsEnd(); ++Host)
    {
        EXPECT_EQ(1, Host->Valid);
        EXPECT_EQ(GetCurrentWorld()->LoginServers.front().Port, Host->Port);
        EXPECT_FALSE(Host->hasAddress());
    }
    // With the current host moved past the end, reporting a failure for it throws: the call needs
    // a real current host.
    Hosts.setCurrentHost(Hosts.hostsEnd());
    EXPECT_THROW(Hosts.setCurrentHostFailed(10061), TMyException);
}

TEST_F(Connection, ChosenLoginPortReachesEveryLoginServer)
{
    THostManager& Hosts = THostManager::getInstance();
    // The chosen port takes effect on init; setting 0 and calling init again restores the world's
    // own port on every host.
    Hosts.setLoginPort(40123);
    Hosts.init();
    for (auto Host = Hosts.hostsBegin(); Host != Hosts.hostsEnd(); ++Host)
        EXPECT_EQ(40123, Host->Port);
    Hosts.setLoginPort(0);
    Hosts.init();
    EXPECT_EQ(GetCurrentWorld()->LoginServers.front().Port, Hosts.hostsBegin()->Port);
}

// Every login server of the local world (the built-in one, on this computer)
// refusing means its server is not running: the box says how to start it.
// Where one of them failed otherwise, the network may be to blame.
TEST_F(Connection, EveryLoginServerRefusesThenOneBox)
{
    // The three ways one round can end: the last host answers, all hosts refuse, or one host fails
    // its lookup instead of refusing.
    enum class TEnd
    {
        TENTH_ANSWERS,
        ALL_REFUSE,
        ONE_NOT_FOUND,
    };
    for (const TEnd End : {TEnd::TENTH_ANSWERS, TEnd::ALL_REFUSE, TEnd::ONE_NOT_FOUND})
    {
        SCOPED_TRACE(static_cast<int>(End));
        TLoopback Answering;
        uint16_t Refusing = ClosedPort();
        THostManager& Hosts = THostManager::getInstance();
        int i = 0;
        for (auto Host = Hosts.hostsBegin(); Host != Hosts.hostsEnd(); ++Host, ++i)
        {
            Host->setAddress(127, 0, 0, 1);
            // Hosts 0 to 8 always get the refusing port. Host 9 answers only in TENTH_ANSWERS, so
            // the client must fail over through nine refusals before it connects.
            Host->setPort(i == 9 && End == TEnd::TENTH_ANSWERS ? Answering.Port : Refusing);
        }
        // As in every test here that rewrites the hosts, resetHosts follows the edits and comes
        // before the connect.
        Hosts.resetHosts();
        if (End == TEnd::ONE_NOT_FOUND)
            Hosts.hostsBegin()->setFailed(11001);
        ConnectToAdminServer();
        if (End == TEnd::TENTH_ANSWERS)
        {
            RunUntil([] { return ConnectionState == CONNECTED_ADMIN; }, 5000);
            EXPECT_EQ(CONNECTED_ADMIN, ConnectionState);
            // The current host ends on the tenth and last entry, the only one that answers.
            EXPECT_EQ(Hosts.hostsEnd() - 1, Hosts.currentHost());
            EXPECT_TRUE(TakeMessages().empty());
        }
        else
        {
            // A failed round is seen as one posted box, not as a state change, so the wait is for
            // the queue.
            RunUntil([] { return !MessageQueue.isEmpty(); }, 5000);
            std::vector<TPosted> Posted = TakeMessages();
            ASSERT_EQ(1u, Posted.size());
            const std::string& Text = Posted[0].Text;
            // rfind with start 0 tests for a prefix: the text must begin with "Connection
            // failed|".
            EXPECT_EQ(Text.rfind("Connection failed|", 0), 0u) << Text;
            EXPECT_NE(std::string::npos, Text.find("Connection refused. (10061)")) << Text;
            const bool NotRunning = End == TEnd::ALL_REFUSE;
            EXPECT_EQ(NotRunning, Text.find("server runs on this computer, and it is not running") != std::string::npos)
                << Text;
            // Only when every host refused does the box name the local world and the command that
            // starts its server.
            EXPECT_EQ(NotRunning, Text.find("\"nemra-localworld\"") != std::string::npos) << Text;
            EXPECT_EQ(NotRunning, Text.find("python3 tools/testserver/testserver.py --serve-forever") !=
                                      std::string::npos)
                << Text;
            EXPECT_EQ(!NotRunning, Text.find("check your connection to the internet") != std::string::npos) << Text;
            EXPECT_EQ(OFFLINE, ConnectionState);
        }
        // Each round cleans up itself, because TearDown runs once after the whole loop.
        Disconnect(true);
        SetConnectionState(OFFLINE);
    }
}

TEST_F(Connection, SilentLoginServerIsGivenUpOnTheTick151)
{
    TLoopback Second;
    THostManager& Hosts = THostManager::getInstance();
    for (auto Host = Hosts.hostsBegin(); Host != Hosts.hostsEnd(); ++Host)
    {
        Host->setAddress(127, 0, 0, 1);
        Host->setPort(Second.Port);
    }
    Hosts.resetHosts();
    // The state is set by hand and no connect is made; only CheckConnectTimeout moves things here.
    SetConnectionState(CONNECTING_ADMIN);
    ConnectTimeout = CONNECT_TIMEOUT_TICKS;
    ConnectTimeoutTicks = 0;
    // With the limit set to CONNECT_TIMEOUT_TICKS and the counter at zero, 150 checks keep the
    // first host valid. The 151st marks it failed with 10060, moves to the second host and stays
    // in CONNECTING_ADMIN.
    for (int Tick = 0; Tick < 150; ++Tick)
        CheckConnectTimeout();
    EXPECT_EQ(1, Hosts.hostsBegin()->Valid);
    CheckConnectTimeout();
    EXPECT_EQ(0, Hosts.hostsBegin()->Valid);
    EXPECT_EQ(10060, Hosts.hostsBegin()->ErrorCode);
    EXPECT_EQ(Hosts.hostsBegin() + 1, Hosts.currentHost());
    EXPECT_EQ(CONNECTING_ADMIN, ConnectionState);
}

TEST_F(Connection, AbortDuringLookUpTriesNoServer)
{
    THostManager& Hosts = THostManager::getInstance();
    for (auto Host = Hosts.hostsBegin(); Host != Hosts.hostsEnd(); ++Host)
    {
        // A real name with a zeroed address forces a lookup, so the connect stops in
        // RESOLVING_ADMIN.
        Host->setHost("localhost");
        Host->setAddress(0, 0, 0, 0);
    }
    Hosts.resetHosts();
    ConnectToAdminServer();
    EXPECT_EQ(RESOLVING_ADMIN, ConnectionState);
    Disconnect(true);
    SetConnectionState(OFFLINE);
    // The late answer is dropped.
    for (int i = 0; i < 10; ++i)
        PollNetwork(20);
    // After several polls the lookup's answer has had time to arrive. It must not open a socket,
    // change the state or store an address on the host.
    EXPECT_EQ(OFFLINE, ConnectionState);
    EXPECT_EQ(nullptr, PlayerSocket);
    EXPECT_FALSE(Hosts.hostsBegin()->hasAddress());
}

TEST_F(Connection, FailedLookUpsMoveOnAndEndInOneBox)
{
    THostManager& Hosts = THostManager::getInstance();
    for (auto Host = Hosts.hostsBegin(); Host != Hosts.hostsEnd(); ++Host)
    {
        // Every host fails its lookup with 11001; the client moves through all ten and posts a
        // single box only at the end.
        Host->setHost(""); // answered at once, without asking a name server
        Host->setAddress(0, 0, 0, 0);
    }
    Hosts.resetHosts();
    ConnectToAdminServer();
    RunUntil([] { return !MessageQueue.isEmpty(); }, 5000);
    std::vector<TPosted> Posted = TakeMessages();
    ASSERT_EQ(1u, Posted.size());
    EXPECT_NE(std::string::npos, Posted[0].Text.find("Server name does not exist. (11001)"))
        << Posted[0].Text;
    EXPECT_EQ(OFFLINE, ConnectionState);
    for (auto Host = Hosts.hostsBegin(); Host != Hosts.hostsEnd(); ++Host)
        EXPECT_EQ(11001, Host->ErrorCode);
}

TEST_F(Connection, ConnectNotificationInAnUnexpectedState)
{
    TLoopback Peer;
    ASSERT_EQ(0, CreateSocket());
    SetConnectionState(OFFLINE);
    // The connect completes while the state is OFFLINE, which the client does not expect, so it
    // closes the socket itself.
    ASSERT_EQ(0, ConnectSocket("127.0.0.1", Peer.Port, false));
    RunUntil([] { return PlayerSocket == nullptr; }, 2000);
    EXPECT_EQ(nullptr, PlayerSocket);
    EXPECT_EQ(OFFLINE, ConnectionState);
}

TEST_F(Connection, GameConnectionForgetsUnansweredRequests)
{
    // Outfit and quest requests left open by a lost connection would
    // otherwise block the same requests on the next one.
    TAccountManager& Account = TAccountManager::getInstance();
    Account.Characters.clear();
    // The game connection is given one active character; the cleanup below empties the account
    // again, because the account manager is shared by all tests.
    Account.addCharacter("Tester", "Zorlan", 0, THostData());
    Account.setActiveCharacter(0);
    OutfitRequestPending = true;
    QuestLogRequested = true;
    RequestedQuestID = 12;
    TLoopback Peer;
    ASSERT_EQ(0, CreateSocket());
    // In CONNECTING_GAME the completed connect takes the game path, which must clear all three
    // open-request values, with RequestedQuestID reset to -1.
    SetConnectionState(CONNECTING_GAME);
    ASSERT_EQ(0, ConnectSocket("127.0.0.1", Peer.Port, false));
    RunUntil([] { return ConnectionState == CONNECTED_GAME; }, 2000);
    EXPECT_EQ(CONNECTED_GAME, ConnectionState);
    EXPECT_FALSE(OutfitRequestPending);
    EXPECT_FALSE(QuestLogRequested);
    EXPECT_EQ(-1, RequestedQuestID);
    Account.Characters.clear();
    Account.ActiveCharacter = -1;
}

TEST_F(Connection, AdminLoginRefusesOverlongTexts)
{
    TLoopback Peer;
    TAccountManager::getInstance().setLogin("tester");
    ASSERT_EQ(0, CreateSocket());
    // A 31-character first argument to SendAdminLogin throws, while a 30-character first argument
    // to SendLogin is accepted. A 30-character password or character name throws.
    std::string Long(31, 'a');
    EXPECT_THROW(SendAdminLogin(Long.c_str(), "pw", 0, 0, 0), TMyException);
    EXPECT_THROW(SendAdminLogin("tester", std::string(30, 'p').c_str(), 0, 0, 0), TMyException);
    EXPECT_THROW(SendLogin("tester", std::string(30, 'c').c_str(), "pw", 0, 0), TMyException);
    EXPECT_NO_THROW(SendLogin(std::string(30, 'a').c_str(), "Tester", "pw", 0, 0));
}

// --------------------------------------------------------------- connection check

uint64_t FakeNow = 1000;
// Stands in for the connection check's clock, so each test sets the time by hand through FakeNow.
uint64_t FakeClock()
{
    return FakeNow;
}

TEST_F(Connection, PingSeriesAndAliveTimeout)
{
    ConnectionCheckClock = FakeClock;
    FakeNow = 1000;
    // Starts a fresh series at FakeNow 1000. The first check sends a ping at once, 1004 is too
    // early for another, and 1005 and 1010 send the second and third.
    ResetConnectionCheck();
    // First tick: a ping is due at once; then two more, five seconds apart.
    EXPECT_TRUE(CheckConnectionAlive());
    EXPECT_EQ(1, PingsInFlight);
    FakeNow = 1004;
    EXPECT_TRUE(CheckConnectionAlive());
    EXPECT_EQ(1, PingsInFlight);
    FakeNow = 1005;
    CheckConnectionAlive();
    FakeNow = 1010;
    CheckConnectionAlive();
    EXPECT_EQ(3, PingsInFlight);
    FakeNow = 1014;
    EXPECT_TRUE(CheckConnectionAlive());
    FakeNow = 1015;
    // The series died at 1015 with three pings still in flight.
    EXPECT_FALSE(CheckConnectionAlive()) << "AliveTimeout passed";
    EXPECT_EQ(3, PingsInFlight) << "no fourth ping in one series";

    // An answer ends the series: next ping in 15 s, dead 30 s after it.
    MarkConnectionAlive(30);
    EXPECT_EQ(1030u, NextPing);
    EXPECT_EQ(1045u, AliveTimeout);
    EXPECT_EQ(2, PingsInFlight);

    // A new series ignores the answers of the old one.
    FakeNow = 1030;
    // At 1030 a new series begins, and the two pings still in flight are moved into
    // IgnoredResponses. The next answer only lowers that count to 1 and leaves NextPing at 1030.
    CheckConnectionAlive();
    EXPECT_EQ(2, IgnoredResponses);
    MarkConnectionAlive(30);
    EXPECT_EQ(1030u, NextPing);
    EXPECT_EQ(1, IgnoredResponses);

    // Traffic moves the next ping to 5 s after the latest message.
    ResetConnectionCheck();
    MarkConnectionAlive(30);
    FakeNow = 1031;
    MarkConnectionAlive(100);
    // 1031 + 5 = 1036. In both series AliveTimeout sits 15 s after NextPing: 1030 + 15 = 1045 and
    // 1036 + 15 = 1051.
    EXPECT_EQ(1036u, NextPing);
    EXPECT_EQ(1051u, AliveTimeout);
    EXPECT_GE(GetLatency(), 0);
}

TEST_F(Connection, FirstMessageAfterTheWarningEmptiesTheQueue)
{
    // While ServerNotResponding is set, any message from the server drops everything queued, here
    // a post of type 5, and clears the flag.
    ServerNotResponding = true;
    MessageQueue.postMessage(5, 0, 0);
    MarkConnectionAlive(100);
    EXPECT_TRUE(MessageQueue.isEmpty());
    EXPECT_FALSE(ServerNotResponding);
}

// --------------------------------------------------------------- replies through the socket

class Replies : public Connection
{
protected:
    void SetUp() override
    {
        Connection::SetUp();
        // TLoopback::OnConnected replaces the client's connect handler, so that Peer.connect can
        // put the client straight into ADMIN_RECEIVED.
        InitNetwork(TLoopback::OnConnected, EventPacketReceived, EventConnectionClosed);
        ASSERT_TRUE(Peer.connect(ADMIN_RECEIVED));
        const uint8_t Key[16] = {7};
        // The key must be set after each connect; the loops below set it again after every
        // reconnect.
        SetSymmetricKey(Key);
    }

    // Frames the messages as one server packet and polls once, so whatever the handlers posted is
    // returned to the test.
    std::vector<TPosted> deliver(const std::vector<uint8_t>& Messages)
    {
        Peer.send(ServerPacket(Messages));
        PollNetwork(1000);
        return TakeMessages();
    }

    static void append(std::vector<uint8_t>& m, const std::vector<uint8_t>& More)
    {
        m.insert(m.end(), More.begin(), More.end());
    }

    // Builds a length-prefixed string with the low byte first; for example, "First" becomes 5, 0
    // followed by its five letters.
    static std::vector<uint8_t> string(const std::string& s)
    {
        std::vector<uint8_t> m = {uint8_t(s.size()), uint8_t(s.size() >> 8)};
        m.insert(m.end(), s.begin(), s.end());
        return m;
    }

    TLoopback Peer;
};

TEST_F(Replies, MessageOfTheDay)
{
    // LastMotD is reset so the first numbered message of the day counts. Text without a line feed
    // posts nothing, and a repeat of the same number before the line feed posts nothing either.
    LastMotD = 0;
    EXPECT_TRUE(deliver(Text(20, "no line feed")).empty());
    std::vector<TPosted> Posted = deliver(Text(20, "5\nHello"));
    ASSERT_EQ(1u, Posted.size());
    EXPECT_EQ(42, Posted[0].Type);
    EXPECT_TRUE(deliver(Text(20, "5\nHello again")).empty());
    EXPECT_EQ(ADMIN_RECEIVED, ConnectionState);
}

TEST_F(Replies, CharacterListWithCutNamesAndRepeatedWorlds)
{
    std::vector<uint8_t> m = Text(11, "Info first");
    m.push_back(100);
    m.push_back(3); // worlds
    m.push_back(0);
    append(m, string(std::string(40, 'W')));
    append(m, string("host.example"));
    // The port bytes are read low byte first, so 0x1B, 0x1C give the 7195 checked below. The
    // 40-character world name is kept as its first 29 characters.
    append(m, {0x1B, 0x1C, 0});
    m.push_back(1);
    append(m, string("First"));
    append(m, string("first.example"));
    append(m, {1, 0, 0});
    // The second and third worlds share the byte 1 placed before their names. Beta, followed by
    // byte 1, is expected with the later entry, "Second", and its preview state 2.
    m.push_back(1);
    append(m, string("Second"));
    append(m, string("second.example"));
    append(m, {2, 0, 2});
    m.push_back(2); // characters
    m.push_back(0);
    append(m, string("Alpha"));
    m.push_back(1);
    append(m, string("Beta"));
    // 0xFF, 0xFF ends the list and gives 65535 premium days.
    append(m, {0xFF, 0xFF});
    std::vector<TPosted> Posted = deliver(m);
    ASSERT_EQ(2u, Posted.size());
    EXPECT_EQ("For Your Information|Info first", Posted[0].Text);
    EXPECT_EQ(11, Posted[1].Type);
    EXPECT_EQ(300, Posted[1].Data1);
    TAccountManager& Account = TAccountManager::getInstance();
    ASSERT_EQ(2u, Account.Characters.size());
    EXPECT_EQ(std::string(29, 'W'), Account.Characters[0].WorldName);
    EXPECT_EQ("host.example", Account.Characters[0].HostData.Host);
    EXPECT_EQ(7195, Account.Characters[0].HostData.Port);
    EXPECT_EQ("Second", Account.Characters[1].WorldName);
    EXPECT_EQ(2, Account.Characters[1].PreviewState);
    EXPECT_EQ(65535, Account.PremiumDays);
}

TEST_F(Replies, PreselectedCharacterConnectsAtOnce)
{
    TAccountManager& Account = TAccountManager::getInstance();
    Account.setPreselectedCharacter("Alpha");
    std::vector<uint8_t> m = {100, 1, 0};
    append(m, string("World"));
    append(m, string("127.0.0.1"));
    append(m, {1, 2, 0, 1, 0});
    append(m, string("Alpha"));
    append(m, {0, 0});
    std::vector<TPosted> Posted = deliver(m);
    ASSERT_EQ(2u, Posted.size());
    EXPECT_EQ(80, Posted[0].Type);
    EXPECT_EQ(4, Posted[1].Type);
    // The preselected name matched the first character, so it is made active and the game login is
    // posted at once. The preselection is then cleared, so it is used only once.
    EXPECT_EQ(0, Account.ActiveCharacter);
    EXPECT_EQ("", Account.getPreselectedCharacter());
}

TEST_F(Replies, EveryReplyCutShortEndsWithOneBoxAndNoHalfMessage)
{
    // Each reply, cut after every byte: it is never taken in part, and the
    // player is told once that the server sent what cannot be read.
    std::vector<uint8_t> List = {100, 1, 0};
    append(List, string("World"));
    append(List, string("127.0.0.1"));
    append(List, {1, 2, 0, 1, 0});
    append(List, string("Alpha"));
    append(List, {3, 0});
    const struct
    {
        int State;
        std::vector<uint8_t> Reply;
    } Cases[] = {
        {ADMIN_RECEIVED, Text(10, "Wrong password.")},
        {ADMIN_RECEIVED, Text(11, "Info")},
        {ADMIN_RECEIVED, Text(20, "5\nHello")},
        {ADMIN_RECEIVED, List},
        {GAME_RECEIVED, Text(20, "Your account is banned.")},
    };
    for (const auto& Case : Cases)
        for (size_t Cut = 1; Cut < Case.Reply.size(); ++Cut)
        {
            SCOPED_TRACE("type " + std::to_string(Case.Reply[0]) + " cut at " + std::to_string(Cut));
            // A cut that ended the connection leaves the client offline, so the peer is
            // reconnected for the next cut. Cuts run from 1 byte up to one short of the whole
            // reply.
            if (ConnectionState == OFFLINE)
            {
                Peer.closePeer();
                ASSERT_TRUE(Peer.connect(Case.State));
            }
            SetConnectionState(Case.State);
            const uint8_t Key[16] = {7};
            SetSymmetricKey(Key);
            Peer.send(ServerPacket(std::vector<uint8_t>(Case.Reply.begin(), Case.Reply.begin() + long(Cut))));
            EXPECT_TRUE(RunUntil([] { return ConnectionState == OFFLINE; }, 2000));
            std::vector<TPosted> Posted = TakeMessages();
            EXPECT_EQ(1, CountOfType(Posted, MESSAGE_MESSAGEBOX));
            EXPECT_TRUE(HasBox(Posted, "Connection failed"));
            // A cut character list must never start the game connection.
            EXPECT_FALSE(HasType(Posted, MESSAGE_CONNECT_GAME));
            EXPECT_EQ(nullptr, PlayerSocket);
        }
}

TEST_F(Replies, BrokenDownloadsEndWithOneBoxAndKeepNoData)
{
    const struct
    {
        const char* Name;
        std::vector<uint8_t> Messages;
    } Cases[] = {
        {"a file of the old system", {30, 5, 4, 0, 0, 0}},
        {"an unknown file", {31, 9, 4, 0, 0, 0}},
        {"an empty patch", {30, 1, 0, 0, 0, 0}},
        {"a patch too large", {30, 1, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"an announcement cut short", {30, 1, 4, 0}},
        {"data without an announcement", {32, 2, 0, 1, 2}},
        {"more data than announced", {31, 1, 4, 0, 0, 0, 32, 5, 0, 1, 2, 3, 4, 5}},
        {"a second announcement", {31, 1, 4, 0, 0, 0, 31, 1, 4, 0, 0, 0}},
        {"data cut short", {31, 1, 4, 0, 0, 0, 32, 4, 0, 1, 2}},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Each broken download ends the connection, so every case after the first starts by
        // reconnecting.
        if (ConnectionState == OFFLINE)
        {
            Peer.closePeer();
            ASSERT_TRUE(Peer.connect(ADMIN_RECEIVED));
        }
        const uint8_t Key[16] = {7};
        SetSymmetricKey(Key);
        Peer.send(ServerPacket(Case.Messages));
        EXPECT_TRUE(RunUntil([] { return ConnectionState == OFFLINE; }, 2000));
        std::vector<TPosted> Posted = TakeMessages();
        EXPECT_EQ(1, CountOfType(Posted, MESSAGE_MESSAGEBOX));
        EXPECT_TRUE(HasBox(Posted, "Connection failed"));
        // No part of a broken download is kept: the patch buffer is released and progress goes
        // back to -1.
        EXPECT_EQ(nullptr, PatchData);
        EXPECT_EQ(-1, PatchProgress);
    }
}

TEST_F(Replies, GameLoginValuesAndTheDeadState)
{
    SetConnectionState(GAME_RECEIVED);
    std::vector<uint8_t> Success = {23, 1, 0, 0, 0, 50, 0};
    // The value sent is 150 above 2147483647; SpeedA is expected to read back as 1.5, and the next
    // value, 1234 above the same base, as 12.34.
    uint32_t v = 2147483647u + 150;
    append(Success, {2, uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
    v = 2147483647u + 1234;
    append(Success, {2, uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
    append(Success, {0, 0, 0, 0, 0, 0});
    std::vector<TPosted> Posted = deliver(Success);
    EXPECT_TRUE(Posted.empty());
    EXPECT_EQ(50, Beat);
    EXPECT_DOUBLE_EQ(1.5, SpeedA);
    EXPECT_NEAR(12.34, SpeedB, 1e-12);
    EXPECT_LT(SpeedC, 0.0);
    EXPECT_FALSE(BugReportsAllowed);

    // Waiting in the login queue, then death: the pending state that follows
    // changes nothing.
    std::vector<uint8_t> Wait = Text(22, "Queue");
    Wait.push_back(0);
    Posted = deliver(Wait);
    ASSERT_EQ(1u, Posted.size());
    EXPECT_EQ(6, Posted[0].Type);
    SetConnectionState(GAME_RUNNING);
    // In GAME_RUNNING this message posts type 12 with 33 as its data and moves the state to
    // CONNECTED_DEAD.
    Posted = deliver({40, 33, 10, 29});
    ASSERT_EQ(1u, Posted.size());
    EXPECT_EQ(12, Posted[0].Type);
    EXPECT_EQ(33, Posted[0].Data1);
    EXPECT_EQ(CONNECTED_DEAD, ConnectionState);
    // The first thing the client sends is the ping answer, not CENTERWORLD.
    std::vector<uint8_t> Answer = Peer.receive(14);
    ASSERT_EQ(14u, Answer.size());
    SymmetricKey.decrypt(Answer.data() + 6);
    EXPECT_EQ(0x1E, Answer[8]);
}
} // namespace
