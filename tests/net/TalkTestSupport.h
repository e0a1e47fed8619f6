// The fixture of the talk, information, market and dialog handler tests: a
// game connection to a loopback peer whose server packets the test writes
// straight into the receive buffer, the chat model with its two general
// buffers, and the queue's messages copied out before they are released.
#pragma once

#include "CatalogueSupport.h"
#include "NetTestSupport.h"

#include "net/Hooks.h"
#include "net/ServerDialog.h"
#include "net/TalkHandlers.h"
#include "state/Buddies.h"
#include "state/Channels.h"
#include "tests/support/TestHooks.h"
#include "state/Filters.h"
#include "state/Market.h"
#include "state/Talk.h"
#include "state/TextBuffer.h"
#include "tests/net/MapMessageBuilder.h"
#include "tests/state/ChatTestSupport.h"
#include "tests/world/AutomapTestSupport.h"
#include "world/Creatures.h"
#include "world/Effects.h"
#include "world/Map.h"
#include "world/MapScroll.h"
#include "world/Objects.h"
#include "world/Player.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace TalkTest
{
using MapBytes::Join;
using MapBytes::TBytes;
using NetTest::BOTTLE;
using NetTest::HERO;
using NetTest::PX;
using NetTest::PY;
using NetTest::PZ;
using NetTest::SWORD;

constexpr int APPLE = 137;

// A queued message with copies of what its data pointed to.
struct TPost
{
    int Type = 0;
    // Data1 and Data2 keep the raw values only: after Take they may point to freed memory, so
    // compare them as numbers and never dereference them.
    intptr_t Data1 = 0;
    intptr_t Data2 = 0;
    std::string Text;
    std::vector<int> Numbers;
    std::vector<std::string> Names;
    // Copied from an opened channel's TextBuffer; the post does not own the buffer.
    CTextBuffer* Buffer = nullptr;
};

// The Type of each post, in queue order, for comparing a whole sequence at once.
inline std::vector<int> PostTypes(const std::vector<TPost>& Posts)
{
    std::vector<int> Types;
    for (const TPost& Post : Posts)
        Types.push_back(Post.Type);
    return Types;
}

// Gives an empty string, rather than crashing, when the buffer, its last line or that line's text
// is null.
inline std::string LastLine(CTextBuffer* Buffer)
{
    if (Buffer == nullptr || Buffer->Last == nullptr || Buffer->Last->Text == nullptr)
        return "";
    return Buffer->Last->Text;
}

// Each active text effect as "text/colour", in the order of Effects; text "Hi" in colour 5 gives
// "Hi/5".
inline std::vector<std::string> TextEffects()
{
    std::vector<std::string> Texts;
    for (const TEffect& Effect : Effects)
        if (Effect.Status == EFFECT_TEXT)
            Texts.push_back(std::string(Effect.Text) + "/" + std::to_string(Effect.Color));
    return Texts;
}

// Two lowercase digits per byte: {0x0a, 0xff} gives "0aff". Digits has room for the two digits and
// snprintf's terminator.
inline std::string Hex(const std::vector<uint8_t>& Bytes)
{
    std::string Text;
    char Digits[3];
    for (uint8_t b : Bytes)
    {
        std::snprintf(Digits, sizeof(Digits), "%02x", b);
        Text += Digits;
    }
    return Text;
}

using NetTest::TCatalogueEntry;

// The talk catalogue of the test server, or another script's.
inline std::vector<TCatalogueEntry> TalkServerCatalogue(const char* Script = "server_messages_talk.py")
{
    return NetTest::TestServerCatalogue(Script);
}

class TTalkFixture : public ::testing::Test
{
public:
    // Object types are loaded once for the whole suite and deleted after its last test, not for
    // each test.
    static void SetUpTestSuite() { NetTest::LoadBuiltObjectTypes(); }
    static void TearDownTestSuite() { DeleteObjectTypes(); }

    // Order matters: hooks and talk state are set before the connection, and the player creature
    // exists before any packet names HERO.
    void SetUp() override
    {
        InitNetwork(NetTest::TLoopback::OnConnected, EventPacketReceived, EventConnectionClosed);
        InstallGameStateHooks();
        ActionResets = 0;
        TNetControlHooks Control = QuietNetControlHooks();
        // The lambda captures nothing, so it can count only into a static member such as
        // ActionResets.
        Control.ResetActionState = [] { ++ActionResets; };
        InstallNetControlHooks(Control);
        InitTalk();
        IgnoreListActive = true;
        WhiteListActive = false;
        ResetMarket();
        TBuddyManager::getInstance().clear();
        ClearCreatures();
        ClearMap();
        PlayerX = PX;
        PlayerY = PY;
        PlayerZ = PZ;
        TCreature* Player = NewCreature(0, HERO);
        PlayerID = HERO;
        SetCreaturePosition(Player, PX, PY, PZ);
        IgnoreIndicatorTime = 0;
        AutomapMarkHighlightTime = 0;
        // Drains whatever setup queued, so a test's Posted holds only what its own packets cause.
        Take();
        Connect();
    }

    void TearDown() override
    {
        // Take runs after the connection is closed, so the messages this test left in the queue
        // have their data released and do not reach the next test.
        Disconnect(true);
        SetConnectionState(OFFLINE);
        DropReceivedData();
        Take();
        DeleteAllTabs();
        ClearIgnoreList();
        ExitTalk();
        ResetMarket();
        TBuddyManager::getInstance().clear();
    }

    void Connect()
    {
        // A socket left open by an earlier Connect is closed first; Peer.Peer below zero means
        // none is open.
        if (Peer.Peer >= 0)
            Peer.closePeer();
        ASSERT_TRUE(Peer.connect(GAME_RUNNING));
        const uint8_t Key[16] = {2, 7, 1, 8, 2, 8, 1, 8, 2, 8, 4, 5, 9, 0, 4, 5};
        // ClientMessageTypes decrypts the peer's bytes with SymmetricKey, so the key must be set
        // before any client traffic.
        SetSymmetricKey(Key);
        DropReceivedData();
    }

    // Dispatches one packet; true when the connection is still up. What was
    // posted is in Posted afterwards (a protocol error's box left out).
    bool Feed(const std::vector<uint8_t>& Messages)
    {
        // A packet that dropped the connection in an earlier Feed would leave the client offline,
        // so the next Feed reconnects first.
        if (ConnectionState == OFFLINE)
            Connect();
        NetTest::Dispatch(Messages);
        bool Up = ConnectionState == GAME_RUNNING;
        Posted = Take();
        bool Box = false;
        std::vector<TPost> Rest;
        for (const TPost& Post : Posted)
        {
            // Take formats a box as "Data1|Data2", so this prefix matches a box whose first text
            // is "Connection failed".
            if (Post.Type == MESSAGE_MESSAGEBOX && Post.Text.rfind("Connection failed|", 0) == 0)
                Box = true;
            else
                Rest.push_back(Post);
        }
        // A connection that fell must show exactly one such box, and a live connection none.
        EXPECT_EQ(!Up, Box);
        Posted = Rest;
        return Up;
    }

    // Takes every queued message out of the queue, copying what it carries.
    static std::vector<TPost> Take()
    {
        std::vector<TPost> Result;
        while (!MessageQueue.isEmpty())
        {
            TQueuedMessage* Message = MessageQueue.getMessage();
            TPost Post;
            Post.Type = Message->Type;
            Post.Data1 = Message->Data1;
            Post.Data2 = Message->Data2;
            const char* Data2Text = reinterpret_cast<const char*>(Message->Data2);
            switch (Message->Type)
            {
            case MESSAGE_MESSAGEBOX:
                Post.Text = std::string(reinterpret_cast<const char*>(Message->Data1)) + "|" +
                            (Data2Text != nullptr ? Data2Text : "");
                break;
            case MESSAGE_CHANNEL_LIST:
            {
                int32_t Count = 0;
                std::memcpy(&Count, reinterpret_cast<const char*>(Message->Data1), sizeof(Count));
                // Runs Count + 1 times: the first int32 is the count itself, so Numbers is [Count,
                // ID1, ..., IDCount]; a count of 2 gives three numbers.
                for (int i = 0; i <= Count; ++i)
                {
                    int32_t ID = 0;
                    std::memcpy(&ID, reinterpret_cast<const char*>(Message->Data1) + 4 * i, sizeof(ID));
                    Post.Numbers.push_back(ID);
                }
                for (int i = 0; i < Count; ++i)
                    Post.Names.push_back(Data2Text + 30 * i);
                break;
            }
            case MESSAGE_OPEN_PRIVATE_CHAT:
                Post.Text = Data2Text;
                break;
            case MESSAGE_OPEN_CHANNEL:
            case MESSAGE_OPEN_OWN_CHANNEL:
            {
                const auto* Channel = reinterpret_cast<const TOpenedChannel*>(Message->Data2);
                Post.Text = Channel->ChannelName;
                Post.Buffer = Channel->TextBuffer;
                for (int i = 0; i < Channel->m_NumberOfParticipants; ++i)
                    Post.Names.push_back(Channel->m_Participants[i]);
                // "|" separates participants from invitees, so an empty list on either side still
                // shows.
                Post.Names.push_back("|");
                for (int i = 0; i < Channel->m_NumberOfInvitees; ++i)
                    Post.Names.push_back(Channel->m_Invitees[i]);
                break;
            }
            case MESSAGE_SELECT_OUTFIT:
            {
                for (int i = 0; i < OUTFIT_RECORD_ELEMENTS; ++i)
                {
                    int32_t Value = 0;
                    std::memcpy(&Value, reinterpret_cast<const char*>(Message->Data1) + 4 * i, sizeof(Value));
                    Post.Numbers.push_back(Value);
                }
                for (int i = 0; i < OUTFIT_NAME_SLOTS; ++i)
                    Post.Names.push_back(std::string(Data2Text + OUTFIT_NAME_LENGTH * i,
                                                     strnlen(Data2Text + OUTFIT_NAME_LENGTH * i, 30)));
                break;
            }
            case MESSAGE_ADD_BUDDY_NAME:
                Post.Text = reinterpret_cast<const char*>(Message->Data1);
                break;
            case MESSAGE_SERVER_DIALOG:
            {
                const auto* Dialog = reinterpret_cast<const TModalDialogData*>(Message->Data1);
                Post.Text = Dialog->Title + "|" + Dialog->Text;
                // Numbers is {DialogID, EscapeButton, EnterButton}; each button becomes
                // "B<id>:<name>" and each choice "C<id>:<name>", e.g. button 1 "Ok" gives "B1:Ok".
                Post.Numbers = {int(Dialog->DialogID), Dialog->EscapeButton, Dialog->EnterButton};
                for (const TModalDialogChoice& Button : Dialog->Buttons)
                    Post.Names.push_back("B" + std::to_string(Button.ID) + ":" + Button.Name);
                for (const TModalDialogChoice& Choice : Dialog->Choices)
                    Post.Names.push_back("C" + std::to_string(Choice.ID) + ":" + Choice.Name);
                break;
            }
            default:
                break;
            }
            // Frees what Data1 and Data2 point to; every copy above must be made before this line.
            Message->releaseData();
            delete Message;
            Result.push_back(Post);
        }
        return Result;
    }

    // The types of the client messages the peer has received so far.
    std::vector<int> ClientMessageTypes()
    {
        std::vector<int> Types;
        for (;;)
        {
            // Lets the client send what it has queued before the peer side is read.
            PollNetwork(0);
            pollfd p{Peer.Peer, POLLIN, 0};
            // Stops after 50 ms without data or on a poll error, so the call ends once the stream
            // is idle.
            if (::poll(&p, 1, 50) <= 0)
                break;
            uint8_t Head[2];
            if (::read(Peer.Peer, Head, 2) != 2)
                break;
            // Each message is prefixed by a two-byte little-endian length: Head {0x10, 0x00} gives
            // 16.
            size_t Length = size_t(Head[0] | Head[1] << 8);
            std::vector<uint8_t> Body = Peer.receive(Length);
            // A short read or a body under 12 bytes ends the loop rather than reading past the
            // body.
            if (Body.size() != Length || Length < 12)
                break;
            // Decrypts from byte 4 on in whole 8-byte blocks; a 16-byte body gives (16 - 4) / 8 =
            // 1 block.
            SymmetricKey.decryptBlocks(Body.data() + 4, int((Length - 4) / 8));
            Types.push_back(Body[6]);
        }
        return Types;
    }

    // Static so that the capture-free ResetActionState lambda installed in SetUp can count calls;
    // SetUp sets it back to zero.
    static inline int ActionResets = 0;
    std::vector<TPost> Posted;
    NetTest::TLoopback Peer;
    // Held for the lifetime of each test.
    TTemporaryAutomap Automap;
};
} // namespace TalkTest
