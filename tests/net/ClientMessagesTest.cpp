// Every client-message sender against the test server's own decoder: each
// row calls senders on a real loopback connection, the packets are deframed,
// deciphered and decoded by tools/testserver/client_messages.py, and its
// decoded fields must be exactly the expected ones.
#include "NetTestSupport.h"

#include "foundation/Exception.h"
#include "foundation/HotKeys.h"
#include "foundation/Options.h"
#include "foundation/TextUtils.h"
#include "net/ClientMessages.h"
#include "net/Communication.h"
#include "state/Bubbles.h"
#include "state/Market.h"
#include "state/Reports.h"
#include "state/Talk.h"
#include "world/Objects.h"
#include "world/Player.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace NetTest;

namespace
{
// Sixteen-byte symmetric key given both to the client through SetSymmetricKey and to the decoder,
// so it can decipher what the client enciphered.
const uint8_t KEY[16] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE, 1, 2, 3, 4, 5, 6, 7, 8};

// SetUp never marks this type UNMOVABLE in its fresh type table, so moves, trades and uses of it
// go out as messages.
constexpr int MOVABLE = 120;
// SetUp flags only this type UNMOVABLE, which makes the "unmovable object" row refuse the move
// locally instead of sending it.
constexpr int FIXED = 150; // an object type that cannot be moved

// One table row: Call runs against the live connection, and whatever packets it produced before
// the end mark are decoded and compared with Expected.
struct TSenderCase
{
    // Printed with every failed expectation, so a broken row can be found in the output.
    const char* Name;
    // Runs with the shared client globals as earlier rows left them, so a row that does not reset
    // them inherits their state.
    std::function<void()> Call;
    // The decoded messages, in the order they left the client.
    std::vector<std::string> Expected;
    // A check the call must fail with; nothing may be sent then.
    const char* Failure = nullptr;
    // Checks client state after Call, run before the row's packets are read; only the connected
    // test calls it.
    std::function<void()> After = nullptr;
};

// Builds the long texts the truncation rows need, for example 5000 x's for the edit-text row.
std::string Repeat(char c, size_t n)
{
    return std::string(n, c);
}

// Queues the player's auto-walk steps as path finding would.
void QueueSteps(std::initializer_list<int> Steps)
{
    // Zeroing the count first makes the new steps replace any left from an earlier row; an empty
    // list leaves no auto-walk at all.
    PlayerStepCount = 0;
    for (int Step : Steps)
        PlayerSteps[PlayerStepCount++] = Step;
}

// Baseline for rows that compare combat fields: with these values a fresh CSETTACTICS carries
// AttackMode 2, ChaseMode 1, SecureMode 1, PvPMode 0, and the first attack or follow after a reset
// carries Sequence 1.
void ResetCombat()
{
    AttackMode = 2;
    ChaseMode = 1;
    SecureMode = true;
    PvPMode = 0;
    AutoChaseOff = false;
    AttackedCreatureID = 0;
    FollowedCreatureID = 0;
    AttackSequenceNumber = 0;
}

// A report of Kind with reason row 0 and the given texts, sent and deleted.
void SendReport(int Kind, const char* Name, const char* Comment, const char* Translation, int ReasonIndex = 0)
{
    // The first argument is true only for the bot kind (2); kinds 0 and 1 pass false.
    TReportTarget Target(Kind == 2, Name);
    // 0x01020304 is 16909060, the StatementID the statement-report row expects.
    Target.StatementID = 0x01020304;
    std::unique_ptr<TReport> Report;
    if (Kind == 0)
        Report = std::make_unique<TNameReport>(&Target);
    else if (Kind == 1)
        Report = std::make_unique<TStatementReport>(&Target);
    else
        Report = std::make_unique<TBotReport>(&Target);
    // The copy is bounded by the comment buffer, so an over-long comment would be cut here before
    // the sender sees it.
    CopyText(Report->Comment, Comment, sizeof(Report->Comment));
    // Only some report kinds have a translation buffer; the bot row expects no Translation field
    // at all. The +1 leaves room for the terminating zero.
    if (Report->Translation)
        CopyText(Report->Translation.get(), Translation, static_cast<size_t>(Report->TranslationSize) + 1);
    // An index of -1 selects no reason row, and the "report without reason" row expects nothing to
    // be sent then.
    Report->ReasonIndex = ReasonIndex;
    SendRuleViolationReport(Report.get());
}

// The expected RuleNumber is read from reason row 0 of the same kind's table, so the rows follow
// that table instead of fixing a number. Kind 0 is a name report, 1 a statement report, anything
// else a bot report.
int FirstRule(int Kind)
{
    TReportTarget Target(false, "x");
    if (Kind == 0)
        return TNameReport(&Target).getReasons()[0].Rule;
    if (Kind == 1)
        return TStatementReport(&Target).getReasons()[0].Rule;
    return TBotReport(&Target).getReasons()[0].Rule;
}

// Builds a new table on every call, because both connected and unconnected tests run it. Row order
// matters: some rows rely on counters and flags the row before left behind.
std::vector<TSenderCase> SenderCases()
{
    // Head, primary, secondary and detail colours in that order, as the "set outfit" row's
    // expected fields show. The lambda captures them by copy.
    const int Colors[4] = {78, 69, 58, 76};
    // 2035 bytes is both the longest bug report that fits whole and the length a 2036-byte one is
    // cut to. This matches the FitTexts rows: 2038, less 1 other byte and 2 length bytes.
    const std::string Long2035 = Repeat('b', 2035);
    return {
        // World entry, connection, turning.
        {"enter world and ping",
         []
         {
             // Three calls give three packets, decoded in the order sent.
             SendEnterWorld();
             SendPing();
             SendPingBack();
         },
         {R"({"type":"CENTERWORLD"})", R"({"type":"CPING"})", R"({"type":"CPINGBACK"})"}},
        {"tactics",
         []
         {
             // Only AttackMode and PvPMode change from the reset baseline, so the expected
             // ChaseMode 1 and SecureMode 1 come from ResetCombat.
             ResetCombat();
             AttackMode = 3;
             PvPMode = 3;
             SendSetTactics();
         },
         {R"({"type":"CSETTACTICS","AttackMode":3,"ChaseMode":1,"SecureMode":1,"PvPMode":3})"}},
        {"quit", [] { SendQuitGame(); }, {R"({"type":"CQUITGAME"})"}},
        {"cancel", [] { SendCancel(); }, {R"({"type":"CCANCEL"})"}},
        {"turn",
         []
         {
             // Each turn is a separate message without fields.
             SendTurnNorth();
             SendTurnEast();
             SendTurnSouth();
             SendTurnWest();
         },
         {R"({"type":"CTURNNORTH"})", R"({"type":"CTURNEAST"})", R"({"type":"CTURNSOUTH"})",
          R"({"type":"CTURNWEST"})"}},

        // Walking: one step is its own message, several a path.
        {"one step west",
         []
         {
             // Direction 5 is west. A single queued step goes out as its own movement message, not
             // as CGOPATH.
             QueueSteps({5});
             SendGoPath();
         },
         {R"({"type":"CGOWEST"})"}},
        {"each single step",
         []
         {
             // Shows the numbering the path code uses: 1 east, 2 northeast, 3 north, 4 northwest,
             // 5 west, 6 southwest, 7 south, 8 southeast, counterclockwise from east.
             for (int Direction = 1; Direction <= 8; ++Direction)
             {
                 QueueSteps({Direction});
                 SendGoPath();
             }
         },
         {R"({"type":"CGOEAST"})", R"({"type":"CGONORTHEAST"})", R"({"type":"CGONORTH"})",
          R"({"type":"CGONORTHWEST"})", R"({"type":"CGOWEST"})", R"({"type":"CGOSOUTHWEST"})",
          R"({"type":"CGOSOUTH"})", R"({"type":"CGOSOUTHEAST"})"}},
        {"path east east north",
         []
         {
             // Two or more steps go out as one CGOPATH, with the steps in queue order.
             QueueSteps({1, 1, 3});
             SendGoPath();
         },
         {R"({"type":"CGOPATH","Steps":[1,1,3]})"}},
        {"longest path",
         []
         {
             // Ten steps covering every direction, passed through unchanged and in order.
             QueueSteps({1, 2, 3, 4, 5, 6, 7, 8, 1, 2});
             SendGoPath();
         },
         {R"({"type":"CGOPATH","Steps":[1,2,3,4,5,6,7,8,1,2]})"}},
        {"empty path",
         []
         {
             // With no steps SendGoPath fails its "Steps>0" check and sends nothing.
             QueueSteps({});
             SendGoPath();
         },
         {},
         "Steps>0"},
        {"stop while following",
         []
         {
             ResetCombat();
             // Starting the counter at 6 shows the follow cancel takes the next number, 7.
             AttackSequenceNumber = 6;
             FollowedCreatureID = 0x40000001;
             AttackedCreatureID = 0x40000001;
             // When following, SendStop first sends CFOLLOW with creature 0, then CSTOP; the After
             // check shows both the follow and attack targets are cleared.
             SendStop();
         },
         {R"({"type":"CFOLLOW","CreatureID":0,"Sequence":7})", R"({"type":"CSTOP"})"},
         nullptr,
         []
         {
             EXPECT_EQ(0u, FollowedCreatureID);
             EXPECT_EQ(0u, AttackedCreatureID);
         }},
        {"stop while chasing with auto chase off",
         []
         {
             ResetCombat();
             // With auto chase off and an attack target, SendStop turns chasing off by sending
             // tactics with ChaseMode 0 ahead of CSTOP. The target itself is kept, as the After
             // check shows.
             AutoChaseOff = true;
             AttackedCreatureID = 0x40000002;
             SendStop();
         },
         {R"({"type":"CSETTACTICS","AttackMode":2,"ChaseMode":0,"SecureMode":1,"PvPMode":0})",
          R"({"type":"CSTOP"})"},
         nullptr,
         []
         {
             EXPECT_EQ(0, ChaseMode);
             EXPECT_EQ(0x40000002u, AttackedCreatureID);
         }},
        {"walk while following",
         []
         {
             ResetCombat();
             // Walking while following first cancels the follow with Sequence 1 (the reset counter
             // plus one), then sends the path.
             FollowedCreatureID = 0x40000003;
             QueueSteps({7, 7});
             SendGoPath();
         },
         {R"({"type":"CFOLLOW","CreatureID":0,"Sequence":1})", R"({"type":"CGOPATH","Steps":[7,7]})"}},

        // Combat.
        {"attack follow attack share the counter",
         []
         {
             // Attack, follow and a stop-attack with creature 0 are numbered 1, 2, 3 from one
             // shared counter. 0x40000010 appears as 1073741840.
             ResetCombat();
             SendAttack(0x40000010);
             SendFollow(0x40000011);
             SendAttack(0);
         },
         {R"({"type":"CATTACK","CreatureID":1073741840,"Sequence":1})",
          R"({"type":"CFOLLOW","CreatureID":1073741841,"Sequence":2})",
          R"({"type":"CATTACK","CreatureID":0,"Sequence":3})"}},
        {"attack resets the auto-walk",
         []
         {
             // No ResetCombat here, so the sequence continues at 4 from the row above. Reordering
             // these rows or adding a reset changes the expected Sequence.
             QueueSteps({1, 1});
             SendAttack(0x40000012);
         },
         {R"({"type":"CATTACK","CreatureID":1073741842,"Sequence":4})"},
         nullptr,
         [] { EXPECT_EQ(0, PlayerStepCount); }},
        {"stop attacking keeps the auto-walk",
         []
         {
             QueueSteps({1, 1});
             // Attacking creature 0 takes sequence 5 but, unlike a real target, leaves the two
             // queued steps in place.
             SendAttack(0);
         },
         {R"({"type":"CATTACK","CreatureID":0,"Sequence":5})"},
         nullptr,
         [] { EXPECT_EQ(2, PlayerStepCount); }},
        {"join aggression",
         [] { SendJoinAggression(0xFFFFFFFE); },
         {R"({"type":"CJOINAGGRESSION","CreatureID":4294967294})"}},

        // Objects.
        {"move from the map",
         []
         {
             // A source with a map X (32100) clears the auto-walk. The destination 0xFFFF/0x41 is
             // sent as 65535/65.
             QueueSteps({1, 1, 1});
             SendMoveObject(32100, 32200, 7, MOVABLE, 2, 0xFFFF, 0x41, 3, 5);
         },
         {R"({"type":"CMOVEOBJECT","FromX":32100,"FromY":32200,"FromZ":7,"ObjectType":120,"StackPosition":2,)"
          R"("ToX":65535,"ToY":65,"ToZ":3,"Count":5})"},
         nullptr,
         [] { EXPECT_EQ(0, PlayerStepCount); }},
        {"move from a container keeps the auto-walk",
         []
         {
             // A source X of 0xFFFF leaves the three queued steps alone, as the After check shows.
             QueueSteps({1, 1, 1});
             SendMoveObject(0xFFFF, 0x40, 0, MOVABLE, 0, 32101, 32201, 7, 1);
         },
         {R"({"type":"CMOVEOBJECT","FromX":65535,"FromY":64,"FromZ":0,"ObjectType":120,"StackPosition":0,)"
          R"("ToX":32101,"ToY":32201,"ToZ":7,"Count":1})"},
         nullptr,
         [] { EXPECT_EQ(3, PlayerStepCount); }},
        {"unmovable object",
         []
         {
             // Clearing the status line first lets the After check see only the text the refused
             // move writes. The move sends nothing and throws nothing.
             SetStatusMessage(nullptr);
             StatusMessage[0] = 0;
             SendMoveObject(32100, 32200, 7, FIXED, 1, 32101, 32200, 7, 1);
         },
         {},
         nullptr,
         [] { EXPECT_STREQ("You cannot move this object.", StatusMessage); }},
        {"trade object",
         []
         {
             // The auto-walk is cleared by a trade even though the source X is 0xFFFF, unlike a
             // move from such a source.
             QueueSteps({1});
             SendTradeObject(0xFFFF, 3, 0, MOVABLE, 0, 0x40000020);
         },
         {R"({"type":"CTRADEOBJECT","X":65535,"Y":3,"Z":0,"ObjectType":120,"StackPosition":0,)"
          R"("CreatureID":1073741856})"},
         nullptr,
         [] { EXPECT_EQ(0, PlayerStepCount); }},
        {"use object",
         [] { SendUseObject(32100, 32200, 7, 115, 1, 3); },
         {R"({"type":"CUSEOBJECT","X":32100,"Y":32200,"Z":7,"ObjectType":115,"StackPosition":1,"ContainerID":3})"}},
        {"use in the inventory with a container slot",
         []
         {
             // Both positions have X 0xFFFF, so the queued steps survive.
             QueueSteps({2, 2});
             SendUseTwoObjects(0xFFFF, 5, 0, 132, 0, 0xFFFF, 0x4F, 19, 118, 19);
         },
         {R"({"type":"CUSETWOOBJECTS","X1":65535,"Y1":5,"Z1":0,"ObjectType1":132,"StackPosition1":0,)"
          R"("X2":65535,"Y2":79,"Z2":19,"ObjectType2":118,"StackPosition2":19})"},
         nullptr,
         [] { EXPECT_EQ(2, PlayerStepCount); }},
        {"use with a map object resets the auto-walk",
         []
         {
             // Only the second position is on the map, and that alone is enough to clear the
             // auto-walk.
             QueueSteps({2, 2});
             SendUseTwoObjects(0xFFFF, 5, 0, 132, 0, 32000, 31000, 8, 111, 1);
         },
         {R"({"type":"CUSETWOOBJECTS","X1":65535,"Y1":5,"Z1":0,"ObjectType1":132,"StackPosition1":0,)"
          R"("X2":32000,"Y2":31000,"Z2":8,"ObjectType2":111,"StackPosition2":1})"},
         nullptr,
         [] { EXPECT_EQ(0, PlayerStepCount); }},
        {"use on creature",
         [] { SendUseOnCreature(0xFFFF, 0x40, 2, 118, 2, 0x40000030); },
         {R"({"type":"CUSEONCREATURE","X":65535,"Y":64,"Z":2,"ObjectType":118,"StackPosition":2,)"
          R"("CreatureID":1073741872})"}},
        {"turn object",
         [] { SendTurnObject(100, 200, 15, 135, 9); },
         {R"({"type":"CTURNOBJECT","X":100,"Y":200,"Z":15,"ObjectType":135,"StackPosition":9})"}},
        {"look at point",
         [] { SendLookAtPoint(65534, 1, 0, 99, 0); },
         {R"({"type":"CLOOKATPOINT","X":65534,"Y":1,"Z":0,"ObjectType":99,"StackPosition":0})"}},
        {"look at creature",
         [] { SendLookAtCreature(0x10000001); },
         {R"({"type":"CLOOKATCREATURE","CreatureID":268435457})"}},
        {"browse field",
         [] { SendBrowseField(32769, 32768, 6); },
         {R"({"type":"CBROWSEFIELD","X":32769,"Y":32768,"Z":6})"}},

        // Containers and editors.
        {"containers",
         []
         {
             // Container number, parent request and a seek index above 255 (300), sent in call
             // order.
             SendCloseContainer(15);
             SendUpContainer(0);
             SendSeekInContainer(4, 300);
         },
         {R"({"type":"CCLOSECONTAINER","Container":15})", R"({"type":"CUPCONTAINER","Container":0})",
          R"({"type":"CSEEKINCONTAINER","ContainerID":4,"Index":300})"}},
        {"edit text keeps Latin-1 bytes",
         []
         {
             // The literal is split so that the 'e' is not read as part of the \xDF escape. The
             // decoder reports the two high bytes as the matching code points, as the expected
             // line shows.
             SendEditText(0x7FFFFFFF, "Gr\xFC\xDF"
                                      "e\nzwei");
         },
         {R"({"type":"CEDITTEXT","ObjectNumber":2147483647,"Text":"Gr\u00fc\u00dfe\nzwei"})"}},
        {"edit list",
         [] { SendEditList(1, 77, "Alice\nBob"); },
         {R"({"type":"CEDITLIST","Type":1,"Identifier":77,"Text":"Alice\nBob"})"}},
        {"edit text too long is cut",
         [] { SendEditText(1, Repeat('x', 5000).c_str()); },
         {R"({"type":"CEDITTEXT","ObjectNumber":1,"Text":")" + Repeat('x', 2038 - 1 - 4 - 2) + R"("})"}},

        // NPC and player trade.
        {"look at ware",
         [] { SendLookAtWare(3031, 2); },
         {R"({"type":"CLOOKATWARE","ObjectType":3031,"Data":2})"}},
        {"buy with backpacks",
         [] { SendBuyWare(2152, 0, 100, true, false); },
         {R"({"type":"CBUYWARE","ObjectType":2152,"Data":0,"Amount":100,"IgnoreCapacity":0,"BuyWithBackpacks":1})"}},
        {"buy ignoring capacity",
         [] { SendBuyWare(2152, 1, 1, false, true); },
         {R"({"type":"CBUYWARE","ObjectType":2152,"Data":1,"Amount":1,"IgnoreCapacity":1,"BuyWithBackpacks":0})"}},
        {"sell sparing equipped",
         [] { SendSellWare(2400, 0, 7, false); },
         {R"({"type":"CSELLWARE","ObjectType":2400,"Data":0,"Amount":7,"IgnoreEquipped":1})"}},
        {"sell equipped too",
         [] { SendSellWare(2400, 0, 7, true); },
         {R"({"type":"CSELLWARE","ObjectType":2400,"Data":0,"Amount":7,"IgnoreEquipped":0})"}},
        {"trade window",
         []
         {
             // Four field-less or small trade messages, one packet each.
             SendCloseNPCTrade();
             SendLookAtTrade(1, 2);
             SendAcceptTrade();
             SendCloseTrade();
         },
         {R"({"type":"CCLOSENPCTRADE"})", R"({"type":"CLOOKATTRADE","Side":1,"Position":2})",
          R"({"type":"CACCEPTTRADE"})", R"({"type":"CCLOSETRADE"})"}},

        // Talk.
        {"say", [] { SendTalk(TALK_SAY, "hello"); }, {R"({"type":"CTALK","Mode":1,"Text":"hello"})"}},
        {"whisper yell npc broadcast",
         []
         {
             // Each talk mode maps to its own wire mode number: 2, 3, 12 and 13 in the expected
             // lines.
             SendTalk(TALK_WHISPER, "psst");
             SendTalk(TALK_YELL, "HEY");
             SendTalk(TALK_TO_NPC, "trade");
             SendTalk(TALK_GAMEMASTER_BROADCAST, "restart");
         },
         {R"({"type":"CTALK","Mode":2,"Text":"psst"})", R"({"type":"CTALK","Mode":3,"Text":"HEY"})",
          R"({"type":"CTALK","Mode":12,"Text":"trade"})", R"({"type":"CTALK","Mode":13,"Text":"restart"})"}},
        {"private",
         [] { SendPrivateTalk(TALK_PRIVATE_MESSAGE, "Bob", "hi"); },
         {R"({"type":"CTALK","Mode":5,"Addressee":"Bob","Text":"hi"})"}},
        {"gamemaster private",
         [] { SendPrivateTalk(TALK_GAMEMASTER_MESSAGE, "Bob", "warned"); },
         {R"({"type":"CTALK","Mode":16,"Addressee":"Bob","Text":"warned"})"}},
        {"channel messages",
         []
         {
             // The same TALK_CHANNEL_MESSAGE goes out as Mode 32 for channel 0 and Mode 34 for
             // channel 5, so the wire mode depends on the channel as well.
             SendChannelTalk(TALK_CHANNEL_MESSAGE, 0, "a");
             SendChannelTalk(TALK_CHANNEL_MESSAGE, 5, "b");
             SendChannelTalk(TALK_CHANNEL_CALL, 7, "c");
             SendChannelTalk(TALK_GAMEMASTER_CHANNELCALL, 0xFFFF, "d");
         },
         {R"({"type":"CTALK","Mode":32,"ChannelID":0,"Text":"a"})",
          R"({"type":"CTALK","Mode":34,"ChannelID":5,"Text":"b"})",
          R"({"type":"CTALK","Mode":7,"ChannelID":7,"Text":"c"})",
          R"({"type":"CTALK","Mode":14,"ChannelID":65535,"Text":"d"})"}},
        {"say with a private mode", [] { SendTalk(TALK_PRIVATE_MESSAGE, "x"); }, {}, "TalkMode == TALK_SAY"},
        {"private with a say mode",
         [] { SendPrivateTalk(TALK_SAY, "Bob", "x"); },
         {},
         "TalkMode == TALK_PRIVATE_MESSAGE"},
        {"channel with a yell mode",
         [] { SendChannelTalk(TALK_YELL, 5, "x"); },
         {},
         "TalkMode == TALK_CHANNEL_CALL"},
        {"say without text", [] { SendTalk(TALK_SAY, nullptr); }, {}, "Text != NULL"},
        {"long talk is cut",
         [] { SendTalk(TALK_SAY, Repeat('a', 3000).c_str()); },
         {R"({"type":"CTALK","Mode":1,"Text":")" + Repeat('a', 2038 - 2 - 2) + R"("})"}},
        {"long private talk keeps the addressee",
         [] { SendPrivateTalk(TALK_PRIVATE_MESSAGE, "Bob", Repeat('a', 3000).c_str()); },
         {R"({"type":"CTALK","Mode":5,"Addressee":"Bob","Text":")" + Repeat('a', 2038 - 2 - 5 - 2) +
          R"("})"}},

        // Channels.
        {"channels",
         []
         {
             // Eight channel requests in call order; the three name-carrying ones send the name as
             // a string field.
             SendGetChannels();
             SendJoinChannel(7);
             SendLeaveChannel(0xFFFE);
             SendCloseNPCChannel();
             SendPrivateChannel("Alice");
             SendOpenOwnChannel();
             SendInviteToChannel("Bob");
             SendExcludeFromChannel("Carl");
         },
         {R"({"type":"CGETCHANNELS"})", R"({"type":"CJOINCHANNEL","ChannelID":7})",
          R"({"type":"CLEAVECHANNEL","ChannelID":65534})", R"({"type":"CCLOSENPCCHANNEL"})",
          R"({"type":"CPRIVATECHANNEL","Name":"Alice"})", R"({"type":"COPENOWNCHANNEL"})",
          R"({"type":"CINVITETOCHANNEL","Name":"Bob"})", R"({"type":"CEXCLUDEFROMCHANNEL","Name":"Carl"})"}},

        // Party.
        {"party",
         []
         {
             // Party requests carry a character number. SendShareExperience sends Enable 1 or 0
             // from its bool.
             SendInviteToParty(1);
             SendJoinParty(2);
             SendRevokeInvitation(3);
             SendPassLeadership(4);
             SendLeaveParty();
             SendShareExperience(true);
             SendShareExperience(false);
         },
         {R"({"type":"CINVITETOPARTY","CharacterID":1})", R"({"type":"CJOINPARTY","CharacterID":2})",
          R"({"type":"CREVOKEINVITATION","CharacterID":3})", R"({"type":"CPASSLEADERSHIP","CharacterID":4})",
          R"({"type":"CLEAVEPARTY"})", R"({"type":"CSHAREEXPERIENCE","Enable":1})",
          R"({"type":"CSHAREEXPERIENCE","Enable":0})"}},

        // Outfit and mount.
        {"one outfit request at a time",
         []
         {
             // While a request is pending, the second SendGetOutfit sends nothing, and the flag
             // stays set, as the After check shows.
             OutfitRequestPending = false;
             SendGetOutfit();
             SendGetOutfit();
         },
         {R"({"type":"CGETOUTFIT"})"},
         nullptr,
         [] { EXPECT_TRUE(OutfitRequestPending); }},
        {"outfit again after the answer",
         []
         {
             // Clearing the flag the way the answer would lets the next request go out.
             OutfitRequestPending = false;
             SendGetOutfit();
         },
         {R"({"type":"CGETOUTFIT"})"}},
        {"set outfit",
         [Colors] { SendSetOutfit(128, Colors, 3, 370); },
         {R"({"type":"CSETOUTFIT","PlayerOutfitType":128,"Head":78,"Primary":69,"Secondary":58,"Detail":76,)"
          R"("Addons":3,"MountType":370})"}},
        {"set outfit without colours", [] { SendSetOutfit(128, nullptr, 0, 0); }, {}, "Colors!=NULL"},
        {"mount",
         []
         {
             // The bool travels as 1 or 0.
             SendMount(true);
             SendMount(false);
         },
         {R"({"type":"CMOUNT","Mount":1})", R"({"type":"CMOUNT","Mount":0})"}},

        // VIP list and thanks.
        {"buddies",
         []
         {
             // 0x12345678 is 305419896 in the expected lines; the edit carries description, icon
             // and notify flag.
             SendAddBuddy("Alice");
             SendRemoveBuddy(0x12345678);
             SendEditBuddy(0x12345678, "guild friend", 3, 1);
         },
         {R"({"type":"CADDBUDDY","Name":"Alice"})", R"({"type":"CREMOVEBUDDY","CharacterID":305419896})",
          R"({"type":"CEDITBUDDY","CharacterID":305419896,"Description":"guild friend","Icon":3,"Notify":1})"}},
        {"add buddy without name", [] { SendAddBuddy(nullptr); }, {}, "Name!=NULL"},
        {"thank you", [] { SendThankYou(0xCAFE); }, {R"({"type":"CTHANKYOU","StatementID":51966})"}},

        // Reports.
        {"bug report",
         [] { SendBugReport("the tree floats"); },
         {R"({"type":"CBUGREPORT","Text":"the tree floats"})"}},
        {"bug report that just fits",
         [Long2035] { SendBugReport(Long2035.c_str()); },
         {R"({"type":"CBUGREPORT","Text":")" + Long2035 + R"("})"}},
        {"bug report one too long",
         [Long2035] { SendBugReport((Long2035 + "c").c_str()); },
         {R"({"type":"CBUGREPORT","Text":")" + Long2035 + R"("})"}},
        {"crash report",
         [] { SendErrorFileEntry("Nemra crash", "2026-12-12", "a\nb", "it crashed"); },
         {R"({"type":"CERRORFILEENTRY","Title":"Nemra crash","Date":"2026-12-12","Lines":"a\nb",)"
          R"("Comment":"it crashed"})"}},
        {"long crash report loses the end of its lines",
         [] { SendErrorFileEntry("T", "D", Repeat('L', 5000).c_str(), Repeat('C', 100).c_str()); },
         {R"({"type":"CERRORFILEENTRY","Title":"T","Date":"D","Lines":")" + Repeat('L', 2029 - 102) +
          R"(","Comment":")" + Repeat('C', 100) + R"("})"}},
        {"two long texts share the room",
         [] { SendErrorFileEntry("T", "D", Repeat('L', 3000).c_str(), Repeat('C', 3000).c_str()); },
         {R"({"type":"CERRORFILEENTRY","Title":"T","Date":"D","Lines":")" + Repeat('L', 1014) +
          R"(","Comment":")" + Repeat('C', 1013) + R"("})"}},
        {"name report",
         [] { SendReport(0, "Xxbadnamexx", "rude", "no translation"); },
         {R"({"type":"CRULEVIOLATIONREPORT","Kind":0,"RuleNumber":)" + std::to_string(FirstRule(0)) +
          R"(,"Name":"Xxbadnamexx","Comment":"rude","Translation":"no translation"})"}},
        {"statement report",
         [] { SendReport(1, "Speaker", "insult", "you fool"); },
         {R"({"type":"CRULEVIOLATIONREPORT","Kind":1,"RuleNumber":)" + std::to_string(FirstRule(1)) +
          R"(,"Name":"Speaker","Comment":"insult","Translation":"you fool","StatementID":16909060})"}},
        {"bot report",
         [] { SendReport(2, "Walker", "walks all day", ""); },
         {R"({"type":"CRULEVIOLATIONREPORT","Kind":2,"RuleNumber":)" + std::to_string(FirstRule(2)) +
          R"(,"Name":"Walker","Comment":"walks all day"})"}},
        {"report without reason", [] { SendReport(0, "Someone", "rude", "", -1); }, {}},
        {"report without comment", [] { SendReport(0, "Someone", "", ""); }, {}},
        {"report without name", [] { SendReport(0, "", "rude", ""); }, {}},

        // Quests.
        {"quest log once",
         []
         {
             // After the first request the flag blocks a second CGETQUESTLOG, so only one packet
             // leaves.
             QuestLogRequested = false;
             AddQuestLine("first", 1, false);
             SendGetQuestLog();
             AddQuestLine("second", 2, false);
             SendGetQuestLog();
         },
         {R"({"type":"CGETQUESTLOG"})"},
         nullptr,
         []
         {
             // One quest line is left after two were added around the requests.
             EXPECT_EQ(1, GetNumberOfQuestLines());
             // Resetting the flag and clearing the lines keeps later rows and suites from
             // inheriting this state.
             QuestLogRequested = false;
             ClearQuestLines();
         }},
        {"quest line once until answered",
         []
         {
             // -1 means no quest line request is pending.
             RequestedQuestID = -1;
             SendGetQuestLine(17);
             // A repeat of the pending ID 17 is not sent.
             SendGetQuestLine(17);
             // Setting -1 again lets 17 go out a second time.
             RequestedQuestID = -1; // the answer arrived
             SendGetQuestLine(17);
             // A different ID still goes out while 17 is pending; only a repeat of the pending ID
             // is held back.
             SendGetQuestLine(0xFFFF);
         },
         {R"({"type":"CGETQUESTLINE","QuestID":17})", R"({"type":"CGETQUESTLINE","QuestID":17})",
          R"({"type":"CGETQUESTLINE","QuestID":65535})"}},

        // Market and server dialogs.
        {"market leave", [] { SendMarketLeave(); }, {R"({"type":"CMARKETLEAVE"})"}},
        {"market browse",
         []
         {
             // History and own-offer requests go out as Request 65535 and 65534, whatever object
             // type is given. Only a browse sends the object type itself.
             SendMarketBrowse(MARKETOFFERTYPE_HISTORYOFFER, 0);
             SendMarketBrowse(MARKETOFFERTYPE_OWNOFFER, 3031);
             SendMarketBrowse(MARKETOFFERTYPE_BROWSEOFFER, 3031);
         },
         {R"({"type":"CMARKETBROWSE","Request":65535})", R"({"type":"CMARKETBROWSE","Request":65534})",
          R"({"type":"CMARKETBROWSE","Request":3031})"}},
        {"market browse without object",
         [] { SendMarketBrowse(MARKETOFFERTYPE_BROWSEOFFER, 0); },
         {},
         "(OfferType != MARKETOFFERTYPE_BROWSEOFFER) || (ObjectType > 0)"},
        {"market sell offer",
         [] { SendMarketCreate(false, 3031, false, 100, 5); },
         {R"({"type":"CMARKETCREATE","OfferKind":1,"ObjectType":3031,"Amount":5,"PricePerObject":100,)"
          R"("Anonymous":0})"}},
        {"market anonymous buy offer",
         [] { SendMarketCreate(true, 2160, true, 4000000000u, 64000); },
         {R"({"type":"CMARKETCREATE","OfferKind":0,"ObjectType":2160,"Amount":64000,)"
          R"("PricePerObject":4000000000,"Anonymous":1})"}},
        {"market offer without price",
         [] { SendMarketCreate(true, 2160, false, 0, 1); },
         {},
         "PricePerObject != 0"},
        {"market offer without amount", [] { SendMarketCreate(true, 2160, false, 1, 0); }, {}, "Amount != 0"},
        {"market offer without object", [] { SendMarketCreate(true, 0, false, 1, 1); }, {}, "ObjectType > 0"},
        {"market cancel and accept",
         []
         {
             // An offer ID with timestamp 0 is still valid when its counter is not 0. Only (0, 0)
             // fails the "!OfferID.isNull()" row below.
             SendMarketCancel(1700000000, 3);
             SendMarketAccept(0, 1, 25);
         },
         {R"({"type":"CMARKETCANCEL","OfferTimestamp":1700000000,"OfferCounter":3})",
          R"({"type":"CMARKETACCEPT","OfferTimestamp":0,"OfferCounter":1,"Amount":25})"}},
        {"market cancel of no offer", [] { SendMarketCancel(0, 0); }, {}, "!OfferID.isNull()"},
        {"market accept of nothing", [] { SendMarketAccept(1700000000, 0, 0); }, {}, "Amount > 0"},
        {"server dialog answer",
         [] { SendAnswerModalDialog(0x80000001, 2, 255); },
         {R"({"type":"CANSWERMODALDIALOG","DialogID":2147483649,"ButtonID":2,"ChoiceID":255})"}},
    };
}

// Gives each test a fresh loopback network and a private object type table, and restores global
// client state afterwards.
class ClientMessages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Installs the loopback peer's callbacks so the client's packets reach Peer. TakeMessages
        // then drains messages left from before.
        InitNetwork(TLoopback::OnConnected, EventPacketReceived, EventConnectionClosed);
        TakeMessages();
        // The rows need FIXED unmovable and MOVABLE not, whatever types a
        // suite before left loaded.
        SavedTypes = std::exchange(ObjectProperties, new TCheckedVector<TObjectType>(100, 200));
        // Every other type in the new table is left movable, which the MOVABLE rows depend on.
        ObjectProperties->at(FIXED).Flags.set(UNMOVABLE);
        // Combat globals and the auto-walk start from the baseline the table's first rows expect.
        ResetCombat();
        QueueSteps({});
    }
    // Disconnects and drains first, then restores the saved type table and deletes the test's own.
    // Request flags and steps are cleared so the next test starts clean.
    void TearDown() override
    {
        Disconnect(true);
        SetConnectionState(OFFLINE);
        TakeMessages();
        delete std::exchange(ObjectProperties, SavedTypes);
        ResetClientRequests();
        QueueSteps({});
    }

    // An empty result means no packet arrived; the test treats that as a lost packet.
    std::vector<uint8_t> readPacket() { return ReadClientPacket(Peer); }

    // Holds the type table that was loaded before SetUp, and is handed back to ObjectProperties in
    // TearDown.
    TCheckedVector<TObjectType>* SavedTypes = nullptr;
    // The server side of the loopback connection; only the first test connects it.
    TLoopback Peer;
};

// Runs the test server's decoder over enciphered packets (or, without the
// key, plain messages); one JSON line each.
std::vector<std::string> Decode(const std::vector<std::vector<uint8_t>>& Packets, bool Enciphered = true)
{
    // Passing no key tells the decoder to read plain, unenciphered messages.
    return DecodeClientPackets(Packets, Enciphered ? KEY : nullptr);
}
} // namespace

TEST_F(ClientMessages, EverySenderAgainstTheServersDecoder)
{
    // Connects in the GAME_RUNNING state so the senders actually transmit.
    ASSERT_TRUE(Peer.connect(GAME_RUNNING));
    // Set after connecting, so every packet the rows produce is enciphered with the same key the
    // decoder is later given.
    SetSymmetricKey(KEY);
    std::vector<TSenderCase> Cases = SenderCases();

    // All rows' packets go to the decoder in one run. PacketsOfRow keeps each row's count so the
    // decoded lines can be split back into rows.
    std::vector<std::vector<uint8_t>> Packets;
    std::vector<size_t> PacketsOfRow;
    for (const TSenderCase& Case : Cases)
    {
        // A failing row must throw a TMyException whose text contains the expected check. If
        // nothing is thrown, Text stays empty and the find fails.
        if (Case.Failure != nullptr)
        {
            std::string Text;
            try
            {
                Case.Call();
            }
            catch (const TMyException& e)
            {
                Text = e.getText();
            }
            EXPECT_NE(std::string::npos, Text.find(Case.Failure)) << Case.Name << ": " << Text;
        }
        else
        {
            EXPECT_NO_THROW(Case.Call()) << Case.Name;
        }
        // Runs for failing rows too, before the row's packets are read.
        if (Case.After)
            Case.After();
        // Everything the row sent comes before this marker, so reading up to it collects exactly
        // that row's packets. A row that sends nothing records 0.
        SendEndMark();
        size_t Count = 0;
        for (;;)
        {
            std::vector<uint8_t> Packet = readPacket();
            // ASSERT ends the test here, because a missing packet would shift every later row.
            ASSERT_FALSE(Packet.empty()) << Case.Name << ": the connection lost a packet";
            if (IsEndMark(Packet))
                break;
            Packets.push_back(Packet);
            ++Count;
        }
        PacketsOfRow.push_back(Count);
    }

    std::vector<std::string> Decoded = Decode(Packets);
    // One JSON line per packet is needed to split the results by row.
    ASSERT_EQ(Packets.size(), Decoded.size()) << "the decoder did not answer every packet";
    // Every client message but the two login messages is in the table.
    std::set<std::string> Types;
    for (const std::string& Line : Decoded)
        if (Line.rfind(R"({"type":")", 0) == 0)
            Types.insert(Line.substr(9, Line.find('"', 9) - 9));
    // The table must reach 77 distinct types in total.
    EXPECT_EQ(77u, Types.size());
    size_t Next = 0;
    for (size_t Row = 0; Row < Cases.size(); ++Row)
    {
        // Each row takes the next PacketsOfRow[Row] decoded lines in order; the long casts are
        // there for iterator arithmetic.
        std::vector<std::string> Got(Decoded.begin() + long(Next),
                                     Decoded.begin() + long(Next + PacketsOfRow[Row]));
        Next += PacketsOfRow[Row];
        EXPECT_EQ(Cases[Row].Expected, Got) << Cases[Row].Name;
    }
}

// No Peer.connect here, so every sender runs without a connection. Rows expected to fail are
// skipped, and the After checks are not run.
TEST_F(ClientMessages, WithoutAConnectionNothingIsSentAndNothingFails)
{
    for (const TSenderCase& Case : SenderCases())
    {
        if (Case.Failure == nullptr)
        {
            EXPECT_NO_THROW(Case.Call()) << Case.Name;
        }
    }
    // What a sender does besides its message still happens.
    ResetCombat();
    // From the reset counter of 0, one attack and one follow leave it at 2 even though nothing was
    // sent.
    SendAttack(5);
    SendFollow(6);
    EXPECT_EQ(2u, AttackSequenceNumber);
    OutfitRequestPending = false;
    // The pending flag is set even though no request left the client.
    SendGetOutfit();
    EXPECT_TRUE(OutfitRequestPending);
}

// The table above relies on the decoder refusing what no client may send.
TEST(ClientMessageDecoder, RefusesMalformedMessages)
{
    // Raw, unenciphered messages, each of which the decoder must answer with an error line.
    const std::vector<std::vector<uint8_t>> Messages = {
        {0x14, 0x00},             // a byte too many
        {0x8D, 1, 2, 3},          // a byte too few
        {0x13},                   // no client message type
        {0x0A},                   // the game login travels unenciphered
        {0x64, 1, 3},             // a path of one step
        {0x64, 2, 3, 9},          // no such direction
        {0x96, 4, 1, 0, 'x'},     // a talk mode no client sends
        {0xF2, 3, 0, 0, 0, 0, 0}, // no such report kind
        {0xDC, 5, 0, 'A', 'l'},   // a name that ends early
    };
    // The key is left out because these bytes were never enciphered.
    std::vector<std::string> Decoded = Decode(Messages, false);
    ASSERT_EQ(Messages.size(), Decoded.size());
    for (size_t i = 0; i < Decoded.size(); ++i)
        EXPECT_EQ(0u, Decoded[i].rfind(R"({"error":)", 0)) << i << ": " << Decoded[i];
}

// Checks how FitTexts shares the room among several texts.
TEST(ClientMessageTexts, FitTextsCutsTheLongestFirst)
{
    struct TCase
    {
        std::vector<size_t> Lengths;
        // Bytes in the message besides the texts themselves.
        int OtherBytes;
        std::vector<size_t> Expected;
    };
    // Results match a room of 2038 less OtherBytes less two bytes per text. For {5, 4000} with 1
    // other byte that is 2033: 5 stays whole and 2028 is left. For {3000, 10, 3000} the 2021 left
    // after the 10 is split 1011/1010. With 3000 other bytes there is no room, so the text becomes
    // 0.
    const TCase Cases[] = {
        {{10, 20}, 1, {10, 20}},   // fits
        {{2035}, 1, {2035}},       // exactly the room
        {{2036}, 1, {2035}},       // one too many
        {{5, 4000}, 1, {5, 2028}}, // the short one stays whole
        {{3000, 3000, 3000}, 1, {677, 677, 677}},
        {{3000, 10, 3000}, 1, {1011, 10, 1010}}, // the room left goes to the first cut text
        {{100}, 3000, {0}},                      // no room at all
    };
    for (const TCase& Case : Cases)
    {
        std::vector<std::string> Texts;
        for (size_t Length : Case.Lengths)
            Texts.push_back(std::string(Length, 'q'));
        std::vector<std::string> Fitted;
        // FitTexts takes a braced list, so each text count up to three is written out separately.
        if (Texts.size() == 1)
            Fitted = FitTexts({Texts[0].c_str()}, Case.OtherBytes);
        else if (Texts.size() == 2)
            Fitted = FitTexts({Texts[0].c_str(), Texts[1].c_str()}, Case.OtherBytes);
        else
            Fitted = FitTexts({Texts[0].c_str(), Texts[1].c_str(), Texts[2].c_str()}, Case.OtherBytes);
        std::vector<size_t> Got;
        for (const std::string& Text : Fitted)
            Got.push_back(Text.size());
        // Identifies a failing case by its text count and first length.
        EXPECT_EQ(Case.Expected, Got) << Case.Lengths.size() << " texts, first " << Case.Lengths[0];
    }
}
