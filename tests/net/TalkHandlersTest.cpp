// Talk, text messages and chat channels through the real dispatcher: each row
// feeds server bytes and looks at the bubbles, the console buffers, the
// animated numbers and what was posted for the windows afterwards.
#include "TalkTestSupport.h"

#include "foundation/Clock.h"
#include "foundation/Options.h"
#include "net/ClientMessages.h"
#include "state/Bubbles.h"
#include "state/MessageStorage.h"
#include "world/Player.h"

#include <functional>

using namespace TalkTest;

namespace
{
constexpr int CHANNEL_TAB = 10;

// Builds a talk packet with opcode 170, statement id 4711, the speaker, level 42 and the mode,
// then a position or a channel id, then the text. By default the speaker stands one field east of
// the player, on the default channel tab.
std::vector<uint8_t> Talk(int Mode, const std::string& Text, const std::string& Speaker = "Speaker",
                          int x = PX + 1, int y = PY, int z = PZ, int Channel = CHANNEL_TAB)
{
    TBytes t;
    t.u8(170).u32(4711).str(Speaker).u16(42).u8(Mode);
    // Only these modes carry a position and only 7, 8 and 14 carry a channel id. Modes such as 4
    // (private) and 13 (broadcast) carry neither, which is why their bubbles show at 0,0 below.
    if (Mode == 1 || Mode == 2 || Mode == 3 || Mode == 9 || Mode == 10 || Mode == 35 || Mode == 36)
        t.pos(x, y, z);
    else if (Mode == 7 || Mode == 8 || Mode == 14)
        t.u16(Channel);
    t.str(Text);
    return t.b;
}

// A text message; for the modes 22..28 the position and the numbers (value,
// colour) follow the mode.
std::vector<uint8_t> Message(int Mode, const std::string& Text, int Channel = CHANNEL_TAB,
                             std::vector<std::pair<uint32_t, int>> Numbers = {}, int x = PX, int y = PY)
{
    TBytes t;
    // Text message packets start with opcode 180 and the mode. Mode 6 adds a channel id, and modes
    // 22..28 add a position and numbers.
    t.u8(180).u8(Mode);
    if (Mode == 6)
        t.u16(Channel);
    else if (Mode >= 22 && Mode <= 28)
    {
        t.pos(x, y, PZ);
        // Pads the list to exactly two entries so that Numbers[1] can always be read; for example
        // {{5,180}} becomes {{5,180},{0,0}}. Entries past the second are dropped.
        Numbers.resize(2, {0, 0});
        t.u32(Numbers[0].first).u8(Numbers[0].second);
        // Modes 22, 23 and 26 carry two value/colour pairs, and the other modes in 22..28 carry
        // one.
        if (Mode == 22 || Mode == 23 || Mode == 26)
            t.u32(Numbers[1].first).u8(Numbers[1].second);
    }
    t.str(Text);
    return t.b;
}

// The modes and fields of the speech bubbles in use.
std::vector<std::string> Bubbles()
{
    // Each bubble in use becomes "mode@x,y", for example "1@" plus the speaker's position, so a
    // row can compare all bubbles with one vector.
    std::vector<std::string> Result;
    for (const TTalkbox& Box : Talkbox)
        if (Box.State != TALKBOX_FREE)
            Result.push_back(std::to_string(Box.Mode) + "@" + std::to_string(Box.x) + "," +
                             std::to_string(Box.y));
    return Result;
}

class TalkHandlers : public TTalkFixture
{
public:
    void SetUp() override
    {
        TTalkFixture::SetUp();
        EventMessages = StatusMessages = InfoMessages = StatusMsgOfOthers = PrivateMessages = true;
        // The tab for channel CHANNEL_TAB gives mode 7 talk and mode 6 invitations a buffer to
        // land in. Channel 99 gets none, so its rows show nothing arriving anywhere.
        ChannelTab = CreateTextBuffer(TALK_CHANNEL_CALL, nullptr, TALK_CHANNEL_CALL, CHANNEL_TAB);
        ASSERT_NE(nullptr, ChannelTab);
        // Troll goes on the ignore list, so the ignored-speaker and ignored-invitation rows can
        // check that nothing from him is shown.
        IgnorePlayer("Troll", false);
    }

    CTextBuffer* ChannelTab = nullptr;
};

struct TCase
{
    const char* Name;
    std::vector<uint8_t> Bytes;
    std::function<void(TalkHandlers&)> Check;
};

TEST_F(TalkHandlers, TalkReachesBubblesAndConsole)
{
    // This is the position that Talk sends by default, as Bubbles formats it.
    const std::string Near = std::to_string(PX + 1) + "," + std::to_string(PY);
    const TCase Cases[] = {
        {"say", Talk(1, "hello"),
         [&](TalkHandlers&)
         {
             EXPECT_EQ(std::vector<std::string>{"1@" + Near}, Bubbles());
             EXPECT_EQ("hello", LastLine(GetDefaultTextBuffer()));
             // The level and statement id come from the 42 and 4711 that Talk writes into every
             // packet.
             EXPECT_EQ(42, GetDefaultTextBuffer()->Last->SpeakerLevel);
             EXPECT_EQ(4711u, GetDefaultTextBuffer()->Last->StatementID);
         }},
        {"channel mode 9 speaks as say", Talk(9, "hi all"),
         [&](TalkHandlers&) { EXPECT_EQ(std::vector<std::string>{"1@" + Near}, Bubbles()); }},
        {"private message", Talk(4, "psst"),
         [](TalkHandlers&)
         {
             EXPECT_EQ(std::vector<std::string>{"7@0,0"}, Bubbles());
             EXPECT_EQ("psst", LastLine(GetDefaultTextBuffer()));
         }},
        {"channel talk", Talk(7, "in the channel"),
         [](TalkHandlers& T)
         {
             // Channel talk makes no bubble and goes only to the channel's tab, not to the default
             // console.
             EXPECT_TRUE(Bubbles().empty());
             EXPECT_EQ("in the channel", LastLine(T.ChannelTab));
             EXPECT_EQ("", LastLine(GetDefaultTextBuffer()));
         }},
        {"channel without a tab", Talk(7, "lost", "Speaker", 0, 0, 0, 99),
         [](TalkHandlers& T) { EXPECT_EQ("", LastLine(T.ChannelTab)); }},
        {"broadcast", Talk(13, "restart"),
         [](TalkHandlers&)
         {
             EXPECT_EQ(std::vector<std::string>{"10@0,0"}, Bubbles());
             EXPECT_EQ("restart", LastLine(GetServerMessagesTextBuffer()));
         }},
        {"animal", Talk(35, "Squeak!", "rat"),
         [&](TalkHandlers&)
         {
             EXPECT_EQ(std::vector<std::string>{"14@" + Near}, Bubbles());
             EXPECT_EQ("", LastLine(GetDefaultTextBuffer()));
         }},
        {"ignored speaker", Talk(1, "spam", "Troll"),
         [](TalkHandlers&)
         {
             EXPECT_TRUE(Bubbles().empty());
             EXPECT_EQ("", LastLine(GetDefaultTextBuffer()));
             // An ignored speaker pushes the indicator time past now. The loop resets it to 0
             // before each row, so a later row is not affected.
             EXPECT_GT(IgnoreIndicatorTime, GetMillisecondsSinceStart());
         }},
        {"talk mode without a way to show it", Talk(6, "nothing"),
         [](TalkHandlers&)
         {
             EXPECT_TRUE(Bubbles().empty());
             EXPECT_EQ("", LastLine(GetDefaultTextBuffer()));
         }},
        {"npc continuation without a start", Talk(11, "Anything else?", "Nobody Yet"),
         [](TalkHandlers& T) { EXPECT_TRUE(T.Posted.empty()); }},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Each row starts from empty bubbles and an empty channel tab, so a line left by an
        // earlier row cannot satisfy its check. Feed returns false when the dispatcher rejects the
        // bytes.
        ClearTalk();
        ClearTextBuffer(ChannelTab);
        IgnoreIndicatorTime = 0;
        ASSERT_TRUE(Feed(Case.Bytes));
        Case.Check(*this);
    }
}

TEST_F(TalkHandlers, NPCStatementsBuildOneBlockAndPassTheIgnoreList)
{
    IgnorePlayer("Ann", false);
    // Mode 10 starts an NPC statement and mode 11 continues it. Both packets are fed at once, and
    // they are kept even though Ann is on the ignore list.
    ASSERT_TRUE(Feed(Join({Talk(10, "Welcome.", "Ann"), Talk(11, "Anything else?", "Ann")})));
    TMessageBlock* Block = TSingleton<TMessageStorage>::getInstance().findBlock("Ann");
    ASSERT_NE(nullptr, Block);
    EXPECT_EQ((std::vector<std::string>{"Welcome.", "Anything else?"}), Block->Parts);
    EXPECT_EQ(PX + 1, Block->x);
    // Both statements went into a new NPCs tab, which the console takes over.
    ASSERT_FALSE(Posted.empty());
    EXPECT_EQ(MESSAGE_SHOW_NPC_CHANNEL, Posted[0].Type);
    EXPECT_NE(0, Posted[0].Data1);
    // An NPC statement leaves the ignore indicator untouched, unlike the ignored say above.
    EXPECT_EQ(0, IgnoreIndicatorTime);
}

TEST_F(TalkHandlers, MessagesReachStatusLineConsoleAndNumbers)
{
    const TCase Cases[] = {
        {"system message", Message(17, "Saved."),
         [](TalkHandlers&)
         {
             EXPECT_STREQ("Saved.", StatusMessage);
             EXPECT_EQ("Saved.", LastLine(GetServerMessagesTextBuffer()));
         }},
        {"status only", Message(20, "Too heavy."),
         [](TalkHandlers&)
         {
             EXPECT_STREQ("Too heavy.", StatusMessage);
             EXPECT_EQ("", LastLine(GetServerMessagesTextBuffer()));
         }},
        {"admin message", Message(18, "Admin here."),
         [](TalkHandlers&) { EXPECT_EQ(std::vector<std::string>{"16@0,0"}, Bubbles()); }},
        {"experience to the status line", Message(29, "You gained 5.", 0, {{5, 215}}),
         [](TalkHandlers&)
         {
             EXPECT_STREQ("You gained 5.", StatusMessage);
             EXPECT_EQ("You gained 5.", LastLine(GetServerMessagesTextBuffer()));
         }},
        {"damage: second number only", Message(23, "You lose 17.", 0, {{0, 180}, {17, 30}}),
         [](TalkHandlers&)
         {
             // The first number is 0 and shows nothing; the second shows as "value/colour". Mode
             // 23 also leaves the status line empty.
             EXPECT_EQ(std::vector<std::string>{"17/30"}, TextEffects());
             EXPECT_STREQ("", StatusMessage);
             EXPECT_EQ("You lose 17.", LastLine(GetServerMessagesTextBuffer()));
         }},
        {"numbers in no colour", Message(22, "hit", 0, {{5, 216}, {6, 254}}),
         [](TalkHandlers&) { EXPECT_TRUE(TextEffects().empty()); }},
        {"numbers off the kept map", Message(24, "far", 0, {{5, 180}}, PX + 40),
         [](TalkHandlers&) { EXPECT_TRUE(TextEffects().empty()); }},
        {"a number cut to nine characters", Message(25, "big", 0, {{0x80000000u, 180}}),
         [](TalkHandlers&) { EXPECT_EQ(std::vector<std::string>{"-21474836/180"}, TextEffects()); }},
        {"invitation into the channel tab", Message(6, "Bob invites you to his private chat channel."),
         [](TalkHandlers& T)
         { EXPECT_EQ("Bob invites you to his private chat channel.", LastLine(T.ChannelTab)); }},
        {"invitation of an ignored player", Message(6, "Troll invites you to his private chat channel."),
         [](TalkHandlers& T)
         {
             EXPECT_EQ("", LastLine(T.ChannelTab));
             EXPECT_EQ("", LastLine(GetServerMessagesTextBuffer()));
         }},
        {"market message without a market dialog", Message(41, "Sold."),
         [](TalkHandlers& T)
         {
             EXPECT_TRUE(T.Posted.empty());
             EXPECT_EQ(0, T.ActionResets);
         }},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        ClearTalk();
        ClearTextBuffer(ChannelTab);
        // The status line, the map with its text effects and the action-reset count are cleared
        // per row, because several rows expect them to be empty or zero.
        StatusMessage[0] = 0;
        ClearMap();
        ActionResets = 0;
        ASSERT_TRUE(Feed(Case.Bytes));
        Case.Check(*this);
    }
}

TEST_F(TalkHandlers, MessagesForDialogsAndTabs)
{
    // A market message while "My Offers" is open: the dialog closes for the
    // box and opens again behind it.
    OpenMarketDialog = 2;
    ASSERT_TRUE(Feed(Message(41, "Sold.")));
    // The order matters: the box is posted first and the offers dialog second, so the dialog opens
    // again behind the box. The box text is "title|body".
    ASSERT_EQ((std::vector<int>{MESSAGE_MESSAGEBOX, MESSAGE_MARKET_OWN_OFFERS}), PostTypes(Posted));
    EXPECT_EQ("Market Message|Sold.", Posted[0].Text);
    EXPECT_EQ(1, ActionResets);
    OpenMarketDialog = 0;

    LastReportTime = 1700000000;
    // Message mode 37 clears the time of the last report.
    ASSERT_TRUE(Feed(Message(37, "You may report again.")));
    EXPECT_EQ(0, LastReportTime);
    EXPECT_TRUE(Posted.empty()); // outside the fixed area

    // At this position a mode 19 message posts the server log. At the fixture's default position
    // the mode 37 message above posted nothing.
    PlayerX = 32000;
    PlayerY = 32270;
    ASSERT_TRUE(Feed(Message(19, "Raid!")));
    EXPECT_EQ(std::vector<int>{MESSAGE_SHOW_SERVER_LOG}, PostTypes(Posted));
}

TEST_F(TalkHandlers, InvitationNames)
{
    const std::pair<const char*, const char*> Cases[] = {
        {"Bob invites you to his private chat channel.", "Bob"},
        {"Ann Lee invites you to her private chat channel.", "Ann Lee"},
        {"You have been excluded from Bob's channel.", "Bob"},
        {"You have been excluded from Bob's channel.'s channel.", "Bob's channel."},
        {"'s channel. You have been excluded from ", ""},
        {"Welcome to the channel.", ""},
    };
    for (const auto& [Text, Expected] : Cases)
    {
        char Name[30];
        // The name buffer holds 30 characters. The rows show that the name runs up to the last "'s
        // channel." and that texts whose phrases are missing or out of order give an empty name.
        GetInvitationName(Text, Name, sizeof(Name));
        EXPECT_STREQ(Expected, Name) << Text;
    }
}

TEST_F(TalkHandlers, ChannelsOpenAndClose)
{
    TBytes List;
    // A channel list (opcode 171) holds a count and then id/name pairs. The 40-character name
    // arrives cut to 29 characters, and Numbers is the count followed by the ids.
    List.u8(171).u8(2).u16(1).str("Party").u16(5).str(std::string(40, 'T'));
    ASSERT_TRUE(Feed(List.b));
    ASSERT_EQ(1u, Posted.size());
    EXPECT_EQ(MESSAGE_CHANNEL_LIST, Posted[0].Type);
    EXPECT_EQ((std::vector<int>{2, 1, 5}), Posted[0].Numbers);
    EXPECT_EQ((std::vector<std::string>{"Party", std::string(29, 'T')}), Posted[0].Names);

    // An empty list still posts one message, with the count 0 and Data2 0.
    ASSERT_TRUE(Feed({171, 0}));
    ASSERT_EQ(1u, Posted.size());
    EXPECT_EQ(std::vector<int>{0}, Posted[0].Numbers);
    EXPECT_EQ(0, Posted[0].Data2);

    TBytes Open;
    // Opening a channel (opcode 172) sends the id, the name, and two name lists each preceded by a
    // u16 count. The posted names join the two lists with a "|" entry, and the tab for id 12 is
    // created.
    Open.u8(172).u16(12).str("Guild").u16(2).str("Ann").str("Bob").u16(1).str("Cid");
    ASSERT_TRUE(Feed(Open.b));
    ASSERT_EQ(1u, Posted.size());
    EXPECT_EQ(MESSAGE_OPEN_CHANNEL, Posted[0].Type);
    EXPECT_EQ("Guild", Posted[0].Text);
    EXPECT_EQ((std::vector<std::string>{"Ann", "Bob", "|", "Cid"}), Posted[0].Names);
    CTextBuffer* Guild = GetTextBuffer(nullptr, TALK_CHANNEL_CALL, 12);
    ASSERT_NE(nullptr, Guild);
    EXPECT_EQ(Guild, Posted[0].Buffer);

    // The own channel reuses a tab that is already there.
    TBytes Own;
    // Two empty lists still post the separator alone.
    Own.u8(178).u16(CHANNEL_TAB).str("Mine").u16(0).u16(0);
    ASSERT_TRUE(Feed(Own.b));
    ASSERT_EQ(1u, Posted.size());
    EXPECT_EQ(MESSAGE_OPEN_OWN_CHANNEL, Posted[0].Type);
    EXPECT_EQ(ChannelTab, Posted[0].Buffer);
    EXPECT_EQ((std::vector<std::string>{"|"}), Posted[0].Names);

    TBytes Private;
    Private.u8(173).str("Bob");
    ASSERT_TRUE(Feed(Private.b));
    ASSERT_EQ(1u, Posted.size());
    EXPECT_EQ(MESSAGE_OPEN_PRIVATE_CHAT, Posted[0].Type);
    EXPECT_EQ("Bob", Posted[0].Text);

    // Opcode 179 carries a little-endian u16 channel id, here 10. The tab gets the closing notice
    // as an admin-mode line and is then closed.
    ASSERT_TRUE(Feed({179, CHANNEL_TAB, 0}));
    EXPECT_EQ("The channel has been closed. You need to re-join the channel if you get invited.",
              LastLine(ChannelTab));
    EXPECT_EQ(TALK_ADMIN_MESSAGE, ChannelTab->Last->Mode);
    EXPECT_FALSE(ChannelTab->isOpen());
    ASSERT_TRUE(Feed({179, 99, 0})); // no tab: no effect
}

TEST_F(TalkHandlers, HostileMessagesEndTheConnectionWithoutATrace)
{
    TBytes OpenCut;
    // The count claims 65535 names, but only one follows, so the packet runs out before it is read
    // to the end.
    OpenCut.u8(172).u16(30).str("Guild").u16(0xFFFF).str("Ann");
    const std::vector<uint8_t> Cases[] = {
        Talk(42, "?"), Talk(12, "to the npc"), Message(39, "hint"), OpenCut.b, {171, 3, 1, 0, 1, 0, 'A'},
    };
    // Each row makes Feed return false and posts nothing. The rows are: talk modes 42 and 12,
    // message mode 39, the cut channel open, and a list that claims three channels but holds one.
    for (const std::vector<uint8_t>& Bytes : Cases)
    {
        SCOPED_TRACE(Hex(Bytes));
        EXPECT_FALSE(Feed(Bytes));
        EXPECT_TRUE(Posted.empty());
    }
    // The channel of the cut message got no tab.
    EXPECT_EQ(nullptr, GetTextBuffer(nullptr, TALK_CHANNEL_CALL, 30));
}

TEST_F(TalkHandlers, RefusedStepsCancelAtTheSeventeenthInARow)
{
    SnapBackCount = 0;
    // The snap-back position starts off any field, so the first refusal records the player's
    // position with count 0. Each further refusal on the same field adds one: 16 refusals give 15.
    SnapBackX = SnapBackY = SnapBackZ = -1;
    AttackedCreatureID = 0x40000001;
    FollowedCreatureID = 0x40000002;
    // This reads the sent client messages once, so the check after the steps sees only what the
    // refusals sent.
    ClientMessageTypes();
    for (int i = 1; i <= 16; ++i)
        ASSERT_TRUE(Feed({181, 3}));
    EXPECT_EQ(3, GetCreature(HERO)->LookDirection);
    EXPECT_EQ(15, SnapBackCount);
    EXPECT_EQ(0x40000001u, AttackedCreatureID);
    EXPECT_TRUE(ClientMessageTypes().empty());

    // The 17th refusal in a row resets the count, clears the attack and follow targets and sends
    // CCANCEL. Direction 9 is not taken as a look direction.
    ASSERT_TRUE(Feed({181, 9})); // an unknown direction keeps the old one
    EXPECT_EQ(3, GetCreature(HERO)->LookDirection);
    EXPECT_EQ(0, SnapBackCount);
    EXPECT_EQ(0u, AttackedCreatureID);
    EXPECT_EQ(0u, FollowedCreatureID);
    EXPECT_EQ(std::vector<int>{CCANCEL}, ClientMessageTypes());

    // Somewhere else the count starts again.
    PlayerX += 1;
    // After the player moves one field east, the refusal records the new position and the count
    // restarts at 0.
    ASSERT_TRUE(Feed({181, 0}));
    EXPECT_EQ(0, SnapBackCount);
    EXPECT_EQ(PX + 1, SnapBackX);
}

TEST_F(TalkHandlers, WaitsDelayThePlayersNextStep)
{
    TCreature* Player = GetCreature(HERO);
    Player->StepEndTime = 1000;
    // The wait is a little-endian u16: 0x2C, 0x01 is 300, so 1000 becomes 1300. A zero wait adds
    // nothing.
    ASSERT_TRUE(Feed({182, 0x2C, 0x01}));
    EXPECT_EQ(1300, Player->StepEndTime);
    ASSERT_TRUE(Feed({182, 0, 0}));
    EXPECT_EQ(1300, Player->StepEndTime);
    // Without a player record the wait is read and has no effect.
    PlayerID = 0;
    // With player id 0, both waits are read and consumed and nothing changes. An id with no
    // creature behind it also changes nothing, so StepEndTime stays 1300.
    ASSERT_TRUE(Feed({182, 0xFF, 0xFF, 182, 1, 0}));
    PlayerID = 0x10000099;
    ASSERT_TRUE(Feed({182, 0xFF, 0xFF}));
    PlayerID = HERO;
    EXPECT_EQ(1300, Player->StepEndTime);
}
} // namespace
