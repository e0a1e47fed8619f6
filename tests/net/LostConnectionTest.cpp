// A connection that ends without the player asking is told in every state it
// can be in, whatever ends it: the server closing, a reset, a failed receive
// or a failed send; a logout or a relogin is not a loss.
#include "NetTestSupport.h"

#include "foundation/Clock.h"
#include "foundation/MessageQueue.h"
#include "net/ClientMessages.h"
#include "net/Communication.h"
#include "net/Hooks.h"
#include "platform/FaultSeam.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

using namespace NetTest;

namespace
{
enum TEnd
{
    PEER_CLOSES,
    PEER_RESETS,
    RECEIVE_FAILS,
    SEND_FAILS,
};

const char* EndName(TEnd End)
{
    switch (End)
    {
    case PEER_CLOSES:
        return "the server closes";
    case PEER_RESETS:
        return "the server resets";
    case RECEIVE_FAILS:
        return "a receive fails";
    default:
        return "a send fails";
    }
}

int LeaveGameCalls = 0;
// How many of them left the game as lost, keeping what the player typed.
int LostLeaves = 0;

class LostConnection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_NEED(TestNeeds::Loopback());
        InitNetwork(TLoopback::OnConnected, EventPacketReceived, EventConnectionClosed);
        Saved = NetControlHooks;
        TNetControlHooks Leaving = Saved;
        // Leaving the game empties the queue and offers the character list, as the control layer does.
        Leaving.ControlLeaveGame = [](bool Lost)
        {
            ++LeaveGameCalls;
            LostLeaves += Lost ? 1 : 0;
            MessageQueue.clearMessages();
            MessageQueue.postMessage(MESSAGE_SELECT_CHARACTER, 300, 0);
        };
        InstallNetControlHooks(Leaving);
        LeaveGameCalls = 0;
        LostLeaves = 0;
        ReloginPending = false;
        TakeMessages();
    }
    void TearDown() override
    {
#ifdef NEMRA_TEST_HOOKS
        Platform::ClearCallFaults();
#endif
        Disconnect(true);
        SetConnectionState(OFFLINE);
        ReloginPending = false;
        QuitGameSent = false;
        InstallNetControlHooks(Saved);
        TakeMessages();
    }

    // Connects in State, ends the connection the way End says and returns what was posted.
    std::vector<TPosted> end(int State, TEnd End, bool Answered = false)
    {
        TLoopback Peer;
        EXPECT_TRUE(Peer.connect(State));
        AdminLoginAnswered = Answered;
        QuitGameSent = false;
        const uint8_t Key[16] = {3};
        SetSymmetricKey(Key);
        switch (End)
        {
        case PEER_RESETS:
        {
            linger Reset{1, 0};
            ::setsockopt(Peer.Peer, SOL_SOCKET, SO_LINGER, &Reset, sizeof(Reset));
            Peer.closePeer();
            break;
        }
        case PEER_CLOSES:
            Peer.closePeer();
            break;
#ifdef NEMRA_TEST_HOOKS
        case RECEIVE_FAILS:
            Platform::FailCall(Platform::TCallKind::RECV, 1, ECONNRESET);
            Peer.send({1});
            break;
        case SEND_FAILS:
            Platform::FailCall(Platform::TCallKind::SEND, 1, EPIPE);
            SendCancel();
            break;
#endif
        default:
            break;
        }
        EXPECT_TRUE(RunUntil([] { return ConnectionState == OFFLINE; }));
#ifdef NEMRA_TEST_HOOKS
        Platform::ClearCallFaults();
#endif
        return TakeMessages();
    }

    TNetControlHooks Saved;
};

std::string Describe(const std::vector<TPosted>& Posted)
{
    std::string Text;
    for (const TPosted& Message : Posted)
        Text += (Message.Type == MESSAGE_MESSAGEBOX ? Message.Text.substr(0, Message.Text.find('|'))
                                                   : std::to_string(Message.Type)) +
                "; ";
    return Text;
}

TEST_F(LostConnection, IsToldInEveryState)
{
    const std::string LOST = "Connection lost; " + std::to_string(MESSAGE_SELECT_CHARACTER) + "; ";
    const std::string FAILED = "Connection failed; " + std::to_string(MESSAGE_SELECT_CHARACTER) + "; ";
    struct TCase
    {
        int State;
        const char* Closed;  // what the server closing shows
        const char* Errored; // what a reset or a failed call shows
        bool Leaves;         // the game is left
    };
    const TCase Cases[] = {
        {CONNECTED_ADMIN, "Connection failed; ", FAILED.c_str(), false},
        {ADMIN_RECEIVED, "Connection failed; ", FAILED.c_str(), false},
        {CONNECTED_GAME, FAILED.c_str(), FAILED.c_str(), false},
        {GAME_RECEIVED, LOST.c_str(), LOST.c_str(), false},
        {CONNECTED_PENDING, LOST.c_str(), LOST.c_str(), false},
        {CONNECTED_DEAD, LOST.c_str(), LOST.c_str(), true},
        {GAME_RUNNING, LOST.c_str(), LOST.c_str(), true},
    };
#ifdef NEMRA_TEST_HOOKS
    const std::vector<TEnd> Ends = {PEER_CLOSES, PEER_RESETS, RECEIVE_FAILS, SEND_FAILS};
#else
    const std::vector<TEnd> Ends = {PEER_CLOSES, PEER_RESETS};
#endif
    for (const TCase& Case : Cases)
        for (TEnd End : Ends)
        {
            SCOPED_TRACE(std::string(GetConnectionStateName(Case.State)) + ", " + EndName(End));
            LeaveGameCalls = LostLeaves = 0;
            const std::vector<TPosted> Posted = end(Case.State, End);
            // A reset may show as the close it also is.
            const std::string Shown = Describe(Posted);
            if (End == PEER_CLOSES)
                EXPECT_EQ(Shown, Case.Closed);
            else
                EXPECT_TRUE(Shown == Case.Errored || Shown == Case.Closed) << Shown;
            EXPECT_EQ(LeaveGameCalls, Case.Leaves ? 1 : 0);
            EXPECT_EQ(LostLeaves, LeaveGameCalls) << "the game was left as if the player had asked";
        }
}

TEST_F(LostConnection, AnEndThePlayerAskedForIsNoLoss)
{
    for (int State : {GAME_RECEIVED, CONNECTED_PENDING, CONNECTED_DEAD, GAME_RUNNING})
        for (TEnd End : {PEER_CLOSES, PEER_RESETS})
        {
            SCOPED_TRACE(std::string(GetConnectionStateName(State)) + ", " + EndName(End));
            TLoopback Peer;
            ASSERT_TRUE(Peer.connect(State));
            const uint8_t Key[16] = {3};
            SetSymmetricKey(Key);
            SendQuitGame();
            EXPECT_EQ(Peer.receive(2).size(), 2u);
            if (End == PEER_RESETS)
            {
                linger Reset{1, 0};
                ::setsockopt(Peer.Peer, SOL_SOCKET, SO_LINGER, &Reset, sizeof(Reset));
            }
            Peer.closePeer();
            LostLeaves = 0;
            EXPECT_TRUE(RunUntil([] { return ConnectionState == OFFLINE; }));
            const std::string Shown = Describe(TakeMessages());
            EXPECT_EQ(Shown.find("Connection"), std::string::npos) << Shown;
            EXPECT_EQ(LostLeaves, 0) << "a logout kept what the player typed";
        }
    // A login server that has answered closes as it should.
    EXPECT_EQ(Describe(end(ADMIN_RECEIVED, PEER_CLOSES, true)), "");
}
// A game server that refuses the character ends the game it may be in: the
// game is left as lost, and the player reads the server's text, not "Connection
// lost", before the character list. At the login it is the refusal it was.
TEST_F(LostConnection, ARefusalEndsTheGameWithTheServersText)
{
    const std::string TEXT = "Your character logged in again on another client.";
    for (int State : {GAME_RECEIVED, GAME_RUNNING, CONNECTED_DEAD})
    {
        SCOPED_TRACE(GetConnectionStateName(State));
        TLoopback Peer;
        ASSERT_TRUE(Peer.connect(State));
        const uint8_t Key[16] = {3};
        SetSymmetricKey(Key);
        LeaveGameCalls = LostLeaves = 0;
        Peer.send(ServerPacket(Text(20, TEXT)));
        Peer.closePeer();
        EXPECT_TRUE(RunUntil([] { return ConnectionState == OFFLINE; }));
        const std::vector<TPosted> Posted = TakeMessages();
        ASSERT_EQ(Posted.size(), 2u) << Describe(Posted);
        EXPECT_EQ(Posted[0].Text, "Sorry|" + TEXT);
        EXPECT_EQ(Posted[1].Type, MESSAGE_SELECT_CHARACTER);
        const bool InGame = State != GAME_RECEIVED;
        EXPECT_EQ(LeaveGameCalls, InGame ? 1 : 0);
        EXPECT_EQ(LostLeaves, LeaveGameCalls) << "the game was left as if the player had asked";
        EXPECT_EQ(PlayerSocket, nullptr);
    }
}

// A relogin ends the connection on purpose: no loss is told, the client
// connects again (to the game while the relogin is fresh, to the login server
// from its own states), and the relogin is over whatever ended the old line.
TEST_F(LostConnection, AReloginConnectsAgainWithoutABox)
{
    const std::string AGAIN_GAME = std::to_string(MESSAGE_SELECT_CHARACTER) + "; " +
                                   std::to_string(MESSAGE_CONNECT_GAME) + "; " +
                                   std::to_string(MESSAGE_WAIT_GAMEWORLD) + "; ";
    const std::string AGAIN_LOGIN =
        std::to_string(MESSAGE_CONNECT_LOGIN) + "; " + std::to_string(MESSAGE_WAIT_CHARACTERLIST) + "; ";
    const std::string LEFT = std::to_string(MESSAGE_SELECT_CHARACTER) + "; ";
    struct TCase
    {
        int State;
        int Deadline; // milliseconds from now
        const char* Shown;
    };
    const TCase Cases[] = {
        {GAME_RUNNING, 60000, AGAIN_GAME.c_str()},
        {CONNECTED_DEAD, 60000, AGAIN_GAME.c_str()},
        {GAME_RUNNING, -1, LEFT.c_str()},
        {ADMIN_RECEIVED, 0, AGAIN_LOGIN.c_str()},
    };
#ifdef NEMRA_TEST_HOOKS
    const std::vector<TEnd> Ends = {PEER_CLOSES, PEER_RESETS, RECEIVE_FAILS, SEND_FAILS};
#else
    const std::vector<TEnd> Ends = {PEER_CLOSES, PEER_RESETS};
#endif
    for (const TCase& Case : Cases)
        for (TEnd End : Ends)
        {
            SCOPED_TRACE(std::string(GetConnectionStateName(Case.State)) + ", " + EndName(End));
            ReloginPending = true;
            ReloginDeadline = GetMillisecondsSinceStart() + Case.Deadline;
            LostLeaves = 0;
            const std::string Shown = Describe(end(Case.State, End, true));
            EXPECT_EQ(Shown, Case.Shown);
            EXPECT_EQ(LostLeaves, 0);
            EXPECT_FALSE(ReloginPending) << "a later loss would go untold";
        }
}

#ifdef NEMRA_TEST_HOOKS
// A short game: three messages out, three packets in. Each send and receive
// call of it fails in turn: the game goes on (a passing error is retried) or
// ends with the loss told, never in silence or a hang.
TEST_F(LostConnection, EveryFailedCallOfAGameGoesOnOrIsTold)
{
    using Platform::TCallKind;
    int Hints = 0;
    const auto Play = [&](TLoopback& Peer)
    {
        Hints = 0;
        for (int i = 1; i <= 3 && ConnectionState == GAME_RUNNING; ++i)
        {
            SendCancel();
            Peer.send(ServerPacket({STUTORIALHINT, uint8_t(i)}));
            RunUntil(
                [&]
                {
                    if (ConnectionState == OFFLINE)
                        return true;
                    for (const TPosted& Message : TakeMessages())
                        Hints += Message.Type == MESSAGE_TUTORIAL_HINT;
                    return Hints == i;
                });
        }
    };
    int Calls[2] = {};
    {
        TLoopback Peer;
        ASSERT_TRUE(Peer.connect(GAME_RUNNING));
        const uint8_t Key[16] = {3};
        SetSymmetricKey(Key);
        Platform::ClearCallFaults();
        Play(Peer);
        ASSERT_EQ(Hints, 3);
        Calls[0] = Platform::CallCount(TCallKind::SEND);
        Calls[1] = Platform::CallCount(TCallKind::RECV);
        Disconnect(true);
    }
    const struct
    {
        TCallKind Kind;
        int Calls;
        std::vector<int> Errors;
    } Kinds[] = {{TCallKind::SEND, Calls[0], {EPIPE, ECONNRESET, EINTR}},
                 {TCallKind::RECV, Calls[1], {ECONNRESET, EINTR}}};
    for (const auto& Kind : Kinds)
        for (int Nth = 1; Nth <= Kind.Calls; ++Nth)
            for (int Error : Kind.Errors)
            {
                SCOPED_TRACE(std::string(Platform::CallKindName(Kind.Kind)) + " call " + std::to_string(Nth) +
                             " fails with " + Platform::ErrorNameOf(Error));
                TLoopback Peer;
                ASSERT_TRUE(Peer.connect(GAME_RUNNING));
                const uint8_t Key[16] = {3};
                SetSymmetricKey(Key);
                LeaveGameCalls = 0;
                Platform::FailCall(Kind.Kind, Nth, Error);
                Play(Peer);
                Platform::ClearCallFaults();
                const std::vector<TPosted> Posted = TakeMessages();
                if (ConnectionState == OFFLINE)
                {
                    EXPECT_EQ(Describe(Posted), "Connection lost; " + std::to_string(MESSAGE_SELECT_CHARACTER) + "; ");
                    EXPECT_EQ(LeaveGameCalls, 1);
                }
                else
                {
                    EXPECT_NE(Error, EPIPE) << "a broken connection went unnoticed";
                    EXPECT_EQ(Hints, 3);
                }
                Disconnect(true);
                SetConnectionState(OFFLINE);
            }
}
#endif
} // namespace
