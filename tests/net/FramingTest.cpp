// Packets on a real loopback connection: the send layout, cutting of the
// received stream, the framing limits and protocol errors.
#include "NetTestSupport.h"

#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "net/Communication.h"
#include "net/Hooks.h"
#include "net/NetworkErrors.h"
#include "platform/FaultSeam.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace NetTest;

namespace
{
// The messages of these tests are tutorial hints: each reads one byte after
// its type and posts it, so misaligned reading shows.
constexpr int HINT = STUTORIALHINT;
std::vector<int> Dispatched;

// Moves the hints posted so far into Dispatched; the other posts stay queued.
void CollectHints()
{
    std::vector<TQueuedMessage*> Others;
    while (!MessageQueue.isEmpty())
    {
        TQueuedMessage* Message = MessageQueue.getMessage();
        if (Message->Type == MESSAGE_TUTORIAL_HINT)
        {
            Dispatched.push_back(int(Message->Data1));
            Message->releaseData();
            delete Message;
        }
        else
            Others.push_back(Message);
    }
    for (TQueuedMessage* Message : Others)
    {
        MessageQueue.postMessage(Message->Type, Message->Data1, Message->Data2);
        delete Message;
    }
}

bool Collected(size_t Count)
{
    CollectHints();
    return Dispatched.size() == Count;
}

class Framing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitNetwork(TLoopback::OnConnected, EventPacketReceived, EventConnectionClosed);
        Dispatched.clear();
        TakeMessages();
        const uint8_t Key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        ASSERT_TRUE(Peer.connect(GAME_RUNNING));
        SetSymmetricKey(Key);
    }
    void TearDown() override
    {
        Disconnect(true);
        SetConnectionState(OFFLINE);
        TakeMessages();
    }
    TLoopback Peer;
};

TEST_F(Framing, ClientPacketLayout)
{
    const uint8_t Key[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
    SetSymmetricKey(Key);
    // (message length, expected packet size): the type byte alone is padded
    // to one block; 14 bytes need no padding.
    const int Cases[][2] = {{1, 14}, {6, 14}, {7, 22}, {14, 22}};
    for (const auto& Case : Cases)
    {
        BeginCommand(0x42);
        for (int i = 1; i < Case[0]; ++i)
            AddByte(uint8_t(i));
        SendCommand(true);
        std::vector<uint8_t> Packet = Peer.receive(size_t(Case[1]));
        ASSERT_EQ(size_t(Case[1]), Packet.size()) << "message of " << Case[0];
        EXPECT_EQ(Case[1] - 2, Packet[0] | Packet[1] << 8);
        uint32_t Checksum = uint32_t(adler32(1, Packet.data() + 6, uInt(Packet.size() - 6)));
        EXPECT_EQ(Checksum,
                  uint32_t(Packet[2] | Packet[3] << 8 | Packet[4] << 16 | uint32_t(Packet[5]) << 24));
        for (size_t i = 6; i < Packet.size(); i += 8)
            SymmetricKey.decrypt(Packet.data() + i);
        EXPECT_EQ(Case[0], Packet[6] | Packet[7] << 8);
        EXPECT_EQ(0x42, Packet[8]);
        for (int i = 1; i < Case[0]; ++i)
            EXPECT_EQ(i, Packet[8 + i]);
    }
    // Without a socket nothing is sent and nothing fails.
    Disconnect(true);
    BeginCommand(0x42);
    EXPECT_NO_THROW(SendCommand(true));
}

TEST_F(Framing, PacketsCutAtEveryByteBoundary)
{
    std::vector<uint8_t> Packet = ServerPacket({HINT, 7, HINT, 9});
    for (size_t Cut = 1; Cut < Packet.size(); ++Cut)
    {
        Dispatched.clear();
        Peer.send(Packet, 0, Cut);
        PollNetwork(1000);
        EXPECT_TRUE(Collected(0)) << "cut at " << Cut;
        Peer.send(Packet, Cut);
        RunUntil([] { return Collected(2); }, 2000);
        ASSERT_EQ((std::vector<int>{7, 9}), Dispatched) << "cut at " << Cut;
    }
    EXPECT_EQ(GAME_RUNNING, ConnectionState);
}

TEST_F(Framing, TwoPacketsInOneReadAreBothDispatched)
{
    std::vector<uint8_t> Both = ServerPacket({HINT, 1});
    std::vector<uint8_t> Second = ServerPacket({HINT, 2, HINT, 3});
    Both.insert(Both.end(), Second.begin(), Second.end());
    Peer.send(Both);
    RunUntil([] { return Collected(3); }, 2000);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Dispatched);
}

TEST_F(Framing, APacketOfTheLargestLengthFillsTheReceiveBufferAndIsRead)
{
    // A packet of the largest length takes the whole receive buffer; the
    // packet behind it is read once the first has been handled.
    std::vector<uint8_t> Body = {2, 0, HINT, 7};
    Body.resize(RECEIVE_BUFFER_SIZE - 6, 0x5A);
    SymmetricKey.encryptBlocks(Body.data(), int(Body.size() / 8));
    std::vector<uint8_t> Both = FramePacket(Body);
    ASSERT_EQ(size_t(RECEIVE_BUFFER_SIZE), Both.size());
    std::vector<uint8_t> Second = ServerPacket({HINT, 9});
    Both.insert(Both.end(), Second.begin(), Second.end());
    Peer.send(Both);
    RunUntil([] { return Collected(2) || ConnectionState == OFFLINE; }, 2000);
    EXPECT_EQ((std::vector<int>{7, 9}), Dispatched);
    EXPECT_EQ(GAME_RUNNING, ConnectionState);
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(Framing, AnIncompletePacketAtTheCloseIsDroppedAndTheLossTold)
{
    // Cut in the length field, in the header and in the body: no part of it
    // is read as a message, and the player is told the connection was lost.
    for (size_t Cut : {1, 5, 12})
    {
        SCOPED_TRACE(Cut);
        if (ConnectionState != GAME_RUNNING)
        {
            ASSERT_TRUE(Peer.connect(GAME_RUNNING));
        }
        const uint8_t Key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        SetSymmetricKey(Key);
        std::vector<uint8_t> Packet = ServerPacket({HINT, 1});
        ASSERT_LT(Cut, Packet.size());
        Peer.send(Packet, 0, Cut);
        Peer.closePeer();
        EXPECT_TRUE(RunUntil([] { return ConnectionState == OFFLINE; }, 2000));
        std::vector<TPosted> Posted = TakeMessages();
        EXPECT_FALSE(HasType(Posted, MESSAGE_TUTORIAL_HINT));
        EXPECT_TRUE(HasBox(Posted, "Connection lost"));
        EXPECT_EQ(nullptr, PlayerSocket);
    }
}

#ifdef NEMRA_TEST_HOOKS
TEST_F(Framing, SendsThatWaitedForAFullBufferGoOutWholeAndInOrder)
{
    // The system's send buffer is full for the first two tries: both
    // messages wait, then leave whole and in the order they were sent.
    Platform::FailCall(Platform::TCallKind::SEND, 1, EAGAIN, 2);
    BeginCommand(0x41);
    SendCommand(true);
    EXPECT_GT(PlayerSocket->pendingOutput(), 0u);
    BeginCommand(0x42);
    AddByte(5);
    SendCommand(true);
    EXPECT_EQ(28u, PlayerSocket->pendingOutput());
    std::vector<uint8_t> Packets = Peer.receive(28);
    Platform::ClearCallFaults();
    ASSERT_EQ(28u, Packets.size());
    EXPECT_EQ(0u, PlayerSocket->pendingOutput());
    for (size_t At : {size_t(0), size_t(14)})
    {
        SymmetricKey.decrypt(Packets.data() + At + 6);
        EXPECT_EQ(0x41 + At / 14, Packets[At + 8]);
    }
    EXPECT_EQ(GAME_RUNNING, ConnectionState);
}

TEST_F(Framing, AWaitingSendThatFailsLaterEndsTheGameWithTheLossTold)
{
    // The message waited for a full buffer; when it can go at last, the
    // connection has broken. The loss is told once, at the next poll.
    for (int Error : {EPIPE, ECONNRESET})
    {
        SCOPED_TRACE(Platform::ErrorNameOf(Error));
        if (ConnectionState != GAME_RUNNING)
        {
            ASSERT_TRUE(Peer.connect(GAME_RUNNING));
        }
        const uint8_t Key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        SetSymmetricKey(Key);
        Platform::FailCall(Platform::TCallKind::SEND, 1, EAGAIN);
        BeginCommand(0x41);
        SendCommand(true);
        ASSERT_GT(PlayerSocket->pendingOutput(), 0u);
        Platform::FailCall(Platform::TCallKind::SEND, 1, Error);
        EXPECT_TRUE(RunUntil([] { return ConnectionState == OFFLINE; }, 2000));
        Platform::ClearCallFaults();
        std::vector<TPosted> Posted = TakeMessages();
        EXPECT_EQ(1, CountOfType(Posted, MESSAGE_MESSAGEBOX));
        EXPECT_TRUE(HasBox(Posted, "Connection lost"));
        EXPECT_EQ(nullptr, PlayerSocket);
    }
}
#endif

TEST_F(Framing, BadPacketsEndTheConnectionWithABox)
{
    // Each case is built after the connection (and its key) is up.
    struct TCase
    {
        const char* Name;
        std::function<std::vector<uint8_t>()> Bytes;
    };
    auto BadChecksum = []
    {
        std::vector<uint8_t> Packet = ServerPacket({HINT, 1});
        Packet[3] ^= 1;
        return Packet;
    };
    auto InnerTooLong = []
    {
        // An inner length beyond the packet, enciphered as the server would.
        std::vector<uint8_t> Body = {0xF4, 0x01, HINT, 1, 0, 0, 0, 0};
        SymmetricKey.encrypt(Body.data());
        return FramePacket(Body);
    };
    const TCase Cases[] = {
        {"checksum", BadChecksum},
        {"inner length", InnerTooLong},
        {"too small",
         [] {
             return std::vector<uint8_t>{11, 0};
         }},
        {"too large",
         [] {
             return std::vector<uint8_t>{0xFF, 0x7F};
         }},
        {"not whole blocks",
         [] { return std::vector<uint8_t>{13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}; }},
        {"unknown type",
         [] {
             return ServerPacket({77, 1});
         }},
        {"unknown type 0",
         [] {
             return ServerPacket({0, 1});
         }},
        {"unknown type 255",
         [] {
             return ServerPacket({255, 1});
         }},
        {"message cut short",
         [] {
             return ServerPacket({23, 1, 2});
         }},
    };
    const uint8_t Key[16] = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3};
    for (const TCase& Case : Cases)
    {
        if (ConnectionState != GAME_RUNNING)
        {
            ASSERT_TRUE(Peer.connect(GAME_RUNNING));
        }
        SetSymmetricKey(Key);
        TakeMessages();
        Peer.send(Case.Bytes());
        EXPECT_TRUE(RunUntil([] { return ConnectionState == OFFLINE; }, 2000)) << Case.Name;
        std::vector<TPosted> Posted = TakeMessages();
        EXPECT_TRUE(HasBox(Posted, "Connection failed")) << Case.Name;
        EXPECT_EQ(nullptr, PlayerSocket) << Case.Name;
        EXPECT_EQ(0, NextToWrite) << Case.Name;
        EXPECT_FALSE(HasType(Posted, MESSAGE_TUTORIAL_HINT)) << Case.Name;
    }
}

TEST_F(Framing, NothingIsReadAfterAHandlerEndedTheConnection)
{
    // A login error ends the connection; the message behind it in the same
    // packet and the next packet are dropped, not read as game messages.
    SetConnectionState(GAME_RECEIVED);
    std::vector<uint8_t> Packet = ServerPacket(
        []
        {
            std::vector<uint8_t> m = Text(20, "Your account is banned.");
            m.push_back(HINT);
            m.push_back(1);
            return m;
        }());
    std::vector<uint8_t> Next = ServerPacket({HINT, 2});
    Packet.insert(Packet.end(), Next.begin(), Next.end());
    Peer.send(Packet);
    RunUntil([] { return ConnectionState == OFFLINE; }, 2000);
    std::vector<TPosted> Posted = TakeMessages();
    EXPECT_FALSE(HasType(Posted, MESSAGE_TUTORIAL_HINT));
    ASSERT_EQ(2u, Posted.size());
    EXPECT_EQ("Sorry|Your account is banned.", Posted[0].Text);
    EXPECT_EQ(11, Posted[1].Type);
}

TEST_F(Framing, AProtocolErrorInTheGameShowsItsBoxBeforeTheCharacterList)
{
    // Leaving the game offers the character list, as the client's control layer does.
    TNetControlHooks Saved = NetControlHooks;
    TNetControlHooks Leaving = Saved;
    Leaving.ControlLeaveGame = [](bool) { MessageQueue.postMessage(MESSAGE_SELECT_CHARACTER, 300, 0); };
    InstallNetControlHooks(Leaving);
    Peer.send(ServerPacket({255, 1}));
    RunUntil([] { return ConnectionState == OFFLINE; }, 2000);
    InstallNetControlHooks(Saved);
    std::vector<TPosted> Posted = TakeMessages();
    ASSERT_EQ(2u, Posted.size());
    EXPECT_EQ(0u, Posted[0].Text.rfind("Connection failed|The game server sent data", 0)) << Posted[0].Text;
    EXPECT_EQ(MESSAGE_SELECT_CHARACTER, Posted[1].Type);
}

TEST_F(Framing, ReadErrorInTheGameLeavesIt)
{
    // The peer resets the connection: the game is left and one box is shown.
    linger Reset{1, 0};
    ::setsockopt(Peer.Peer, SOL_SOCKET, SO_LINGER, &Reset, sizeof(Reset));
    Peer.closePeer();
    RunUntil([] { return ConnectionState == OFFLINE; }, 2000);
    EXPECT_EQ(OFFLINE, ConnectionState);
    EXPECT_EQ(nullptr, PlayerSocket);
}

TEST_F(Framing, AConnectionErrorInTheGameShowsItsBoxBeforeTheCharacterList)
{
    // Leaving the game empties the queue and offers the character list, as the
    // client's control layer does; the box saying why must survive it.
    TNetControlHooks Saved = NetControlHooks;
    TNetControlHooks Leaving = Saved;
    Leaving.ControlLeaveGame = [](bool)
    {
        MessageQueue.clearMessages();
        MessageQueue.postMessage(MESSAGE_SELECT_CHARACTER, 300, 0);
    };
    InstallNetControlHooks(Leaving);
    HandleConnectionError(PlayerSocket, 10054);
    InstallNetControlHooks(Saved);
    EXPECT_EQ(OFFLINE, ConnectionState);
    std::vector<TPosted> Posted = TakeMessages();
    ASSERT_EQ(2u, Posted.size());
    EXPECT_EQ(0u, Posted[0].Text.rfind("Connection lost|", 0)) << Posted[0].Text;
    EXPECT_EQ(MESSAGE_SELECT_CHARACTER, Posted[1].Type);
}

TEST(NetworkErrors, Texts)
{
    char Text[1024];
    struct TCase
    {
        int Code;
        const char* Reason;
    };
    const TCase Cases[] = {
        {10060, "Connection timed out. (10060)"},
        {10049, "Invalid server address. (10049)"},
        {-1, "Network Error. (-1)"},
        {200002, "Disconnected from server. (200002)"},
        {10110, "No more results. (10110)"},
        {11001, "Server name does not exist. (11001)"},
    };
    for (const TCase& Case : Cases)
    {
        GetNetworkErrorMessage(Text, Case.Code, 1);
        EXPECT_NE(nullptr, std::strstr(Text, Case.Reason)) << Text;
        EXPECT_NE(nullptr, std::strstr(Text, "login server")) << Text;
        GetNetworkErrorMessage(Text, Case.Code, 2);
        EXPECT_NE(nullptr, std::strstr(Text, Case.Reason)) << Text;
        EXPECT_NE(nullptr, std::strstr(Text, "game world")) << Text;
    }
    try
    {
        GetNetworkErrorMessage(Text, 10060, 3);
        FAIL();
    }
    catch (const TMyException& Failure)
    {
        EXPECT_NE(std::string::npos, Failure.text().find("unknown error type"));
    }
}

TEST(ConnectionState, Names)
{
    EXPECT_STREQ("OFFLINE", GetConnectionStateName(0));
    EXPECT_STREQ("CONNECTED_DEAD", GetConnectionStateName(8));
    EXPECT_STREQ("GAME_RUNNING", GetConnectionStateName(11));
    EXPECT_STREQ("Invalid connection state.", GetConnectionStateName(12));
    EXPECT_STREQ("Invalid connection state.", GetConnectionStateName(-1));
}

TEST(Dispatcher, TablesNameEveryMessageType)
{
    int Game = 0, Admin = 0;
    for (int Type = 0; Type < 256; ++Type)
    {
        Game += std::strcmp(GetServerCommandName(Type), "unknown packet type during game") != 0;
        Admin += GetAdminCommandName(Type) != nullptr;
    }
    EXPECT_EQ(86, Game);
    EXPECT_EQ(7, Admin);
    EXPECT_STREQ("SSHOWMODALDIALOG", GetServerCommandName(250));
    EXPECT_STREQ("SADMINPATCHDATA", GetAdminCommandName(32));
}

TEST(Dispatcher, EveryNamedGameMessageHasAHandler)
{
    // The table is complete without any test installing handlers; a type
    // without a name has none.
    for (int Type = 0; Type < 256; ++Type)
    {
        bool Named = std::strcmp(GetServerCommandName(Type), "unknown packet type during game") != 0;
        EXPECT_EQ(Named, IsServerCommandHandled(Type)) << GetServerCommandName(Type) << " " << Type;
    }
    EXPECT_FALSE(IsServerCommandHandled(-1));
    EXPECT_FALSE(IsServerCommandHandled(256));
}
} // namespace
