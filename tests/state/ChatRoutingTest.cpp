// Talk modes, colours and the routing of received and own texts into the
// console's buffers; opened-channel records; start and stop of the chat model.
#include "foundation/ConfigurationHooks.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "state/Bubbles.h"
#include "state/Channels.h"
#include "state/GameStateHooks.h"
#include "state/Filters.h"
#include "state/Talk.h"
#include "state/TextBuffer.h"
#include "tests/state/ChatTestSupport.h"

#include "tests/state/StateTestSupport.h"
#include "tests/support/TestHooks.h"

#include <gtest/gtest.h>

#include "world/WorldHooks.h"
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
class ChatModel : public testing::Test
{
protected:
    // Every option is switched on so that all routes are open. Single cases switch one off around
    // their AddText.
    void SetUp() override
    {
        for (bool* Option : {&TimeStamps, &Levels, &EventMessages, &StatusMessages, &StatusMsgOfOthers,
                             &InfoMessages, &PrivateMessages})
            *Option = true;
        MessageQueue.clearMessages();
        InitTalk();
    }
    void TearDown() override
    {
        MessageQueue.clearMessages();
        DeleteAllTabs();
        ExitTalk();
    }
};

// The (wire mode, channel, options) -> (buffer, talk mode, colour) table.
TEST_F(ChatModel, RoutesEveryWireModeToItsBufferModeAndColour)
{
    // Tabs for channels 3 and 12 and a private tab for Xa. The NPCs tab appears only once an NPC
    // speaks.
    CTextBuffer* Channel3 = CreateTextBuffer(TALK_CHANNEL_CALL, nullptr, TALK_CHANNEL_CALL, 3);
    CTextBuffer* PrivateChat = CreateTextBuffer(TALK_CHANNEL_CALL, nullptr, TALK_CHANNEL_CALL, 12);
    CTextBuffer* Xa = CreateTextBuffer(TALK_PRIVATE_MESSAGE, "Xa", TALK_PRIVATE_MESSAGE, -1);
    ASSERT_NE(Channel3, nullptr);
    ASSERT_NE(PrivateChat, nullptr);
    ASSERT_NE(Xa, nullptr);

    enum Target
    {
        // No buffer gains a line.
        NOWHERE,
        DEFAULT,
        SERVER,
        CHANNEL3,
        PRIVATECHAT,
        XA,
        NPCS
    };
    struct Case
    {
        int Wire;
        int Channel;
        const char* Speaker;
        bool OfOthers;
        bool* Option; // switched off for this case when not null
        Target Expected;
        TalkMode Mode;
        TRGBColor Colour;
    };
    const TRGBColor Yellow(240, 240, 0), White(240, 240, 240), Red(248, 96, 96), Cyan(96, 248, 248),
        Green(0, 240, 0), Orange(255, 102, 0), Gold(240, 180, 0);
    // Wire modes 1 and 9 both give TALK_SAY. A private message reaches Xa's tab whatever the case
    // of the name and goes to the default buffer for others. A call on channel 4, which has no
    // tab, is lost, while a channel message there becomes an info message in the server log. Event
    // and system texts follow EventMessages. Status texts of others follow StatusMsgOfOthers only
    // when OfOthers is set. Status-only texts reach no buffer.
    const Case Cases[] = {
        {1, -1, "Bob", false, nullptr, DEFAULT, TALK_SAY, Yellow},
        {9, -1, "Bob", false, nullptr, DEFAULT, TALK_SAY, Yellow},
        {2, -1, "Bob", false, nullptr, DEFAULT, TALK_WHISPER, Yellow},
        {3, -1, "Bob", false, nullptr, DEFAULT, TALK_YELL, Yellow},
        {4, -1, "xA", false, nullptr, XA, TALK_PRIVATE_MESSAGE, Cyan},
        {4, -1, "Bob", false, nullptr, DEFAULT, TALK_PRIVATE_MESSAGE, Cyan},
        {7, 3, "Bob", false, nullptr, CHANNEL3, TALK_CHANNEL_CALL, Yellow},
        {7, 4, "Bob", false, nullptr, NOWHERE, TALK_CHANNEL_CALL, Yellow},
        {8, 3, "Bob", false, nullptr, CHANNEL3, TALK_CHANNEL_HIGHLIGHT, Gold},
        {14, 3, "Bob", false, nullptr, CHANNEL3, TALK_GAMEMASTER_CHANNELCALL, Red},
        {7, 12, "Bob", false, nullptr, PRIVATECHAT, TALK_CHANNEL_CALL, Yellow},
        {6, 3, "", false, nullptr, CHANNEL3, TALK_CHANNEL_MESSAGE, White},
        {32, 12, "", false, nullptr, PRIVATECHAT, TALK_CHANNEL_MESSAGE, White},
        {6, 4, "", false, nullptr, SERVER, TALK_INFO_MESSAGE, Green},
        {34, 4, "", false, nullptr, SERVER, TALK_INFO_MESSAGE, Green},
        {13, -1, "Gm", false, nullptr, SERVER, TALK_GAMEMASTER_BROADCAST, Red},
        {15, -1, "Gm", false, nullptr, SERVER, TALK_GAMEMASTER_MESSAGE, Red},
        {18, -1, "", false, nullptr, SERVER, TALK_ADMIN_MESSAGE, Red},
        {19, -1, "", false, nullptr, SERVER, TALK_EVENT_MESSAGE, White},
        {19, -1, "", false, &EventMessages, NOWHERE, TALK_EVENT_MESSAGE, White},
        {37, -1, "", false, nullptr, SERVER, TALK_EVENT_MESSAGE, White},
        {40, -1, "", false, nullptr, SERVER, TALK_EVENT_MESSAGE, White},
        {17, -1, "", false, nullptr, SERVER, TALK_SYSTEM_MESSAGE, White},
        {17, -1, "", false, &EventMessages, NOWHERE, TALK_SYSTEM_MESSAGE, White},
        {22, -1, "", false, nullptr, SERVER, TALK_STATUS_MESSAGE, White},
        {29, -1, "", true, nullptr, SERVER, TALK_STATUS_MESSAGE, White},
        {29, -1, "", true, &StatusMsgOfOthers, NOWHERE, TALK_STATUS_MESSAGE, White},
        {29, -1, "", false, &StatusMsgOfOthers, SERVER, TALK_STATUS_MESSAGE, White},
        {25, -1, "", false, &StatusMessages, NOWHERE, TALK_STATUS_MESSAGE, White},
        {20, -1, "", false, nullptr, NOWHERE, TALK_STATUS_ONLY, White},
        {21, -1, "", false, nullptr, SERVER, TALK_INFO_MESSAGE, Green},
        {21, -1, "", false, &InfoMessages, NOWHERE, TALK_INFO_MESSAGE, Green},
        {30, -1, "", false, nullptr, SERVER, TALK_INFO_MESSAGE, Green},
        {38, -1, "", false, nullptr, SERVER, TALK_INFO_MESSAGE, Green},
        {35, -1, "Rat", false, nullptr, DEFAULT, TALK_ANIMAL_LOW, Orange},
        {36, -1, "Rat", false, nullptr, DEFAULT, TALK_ANIMAL_LOUD, Orange},
        {11, NPC_CHANNEL_ID, "Sam", false, nullptr, NPCS, TALK_FROM_NPC, Cyan},
    };

    for (const Case& C : Cases)
    {
        SCOPED_TRACE("wire mode " + std::to_string(C.Wire) + ", channel " + std::to_string(C.Channel));
        // The talk handler keeps a channel only when it has a tab.
        int Channel = C.Channel;
        // The wire modes that carry a channel.
        bool WireChannel = C.Wire == 6 || C.Wire == 7 || C.Wire == 8 || C.Wire == 14 || In(C.Wire, 32, 34);
        // For example, wire 6 on channel 4 finds no tab. The mode is then taken without a channel
        // and gives TALK_INFO_MESSAGE instead of TALK_CHANNEL_MESSAGE.
        if (WireChannel && GetTextBuffer(nullptr, TALK_CHANNEL_CALL, Channel) == nullptr)
            Channel = -1;
        TalkMode Mode = GetTalkModeFromChatMessageMode(C.Wire, WireChannel && Channel != -1);
        EXPECT_EQ(Mode, C.Mode);
        EXPECT_EQ(GetTalkColor(Mode), C.Colour);

        std::map<Target, CTextBuffer*> Buffers = {{DEFAULT, GetDefaultTextBuffer()},
                                                  {SERVER, GetServerMessagesTextBuffer()},
                                                  {CHANNEL3, Channel3},
                                                  {PRIVATECHAT, PrivateChat},
                                                  {XA, Xa},
                                                  {NPCS, FindNPCsTab()}};
        // Line counts before the call. A buffer that does not exist yet counts as 0.
        std::map<Target, int> Before;
        for (auto& [Name, Buffer] : Buffers)
            Before[Name] = Buffer != nullptr ? Buffer->NumberOfLines : 0;

        // The option is switched off only around AddText, so the mode and colour checks above see
        // all options on, and the next case starts with it on again.
        if (C.Option != nullptr)
            *C.Option = false;
        AddText(C.Speaker, 0, "text", Mode, 0, Channel, C.OfOthers);
        if (C.Option != nullptr)
            *C.Option = true;

        // Looked up again because the NPC case creates the tab during AddText.
        Buffers[NPCS] = FindNPCsTab();
        for (auto& [Name, Buffer] : Buffers)
        {
            int Now = Buffer != nullptr ? Buffer->NumberOfLines : 0;
            // Exactly the expected buffer gains one line and every other stays unchanged. The
            // stored mode and colour must match the table.
            EXPECT_EQ(Now - Before[Name], Name == C.Expected ? 1 : 0) << "buffer " << Name;
            if (Name == C.Expected)
            {
                ASSERT_NE(Buffer, nullptr);
                EXPECT_EQ(Buffer->Last->Mode, C.Mode);
                EXPECT_EQ(GetTalkColor(Buffer->Last->Mode), C.Colour);
            }
        }
    }
    // Channel messages come without speaker.
    EXPECT_EQ(Channel3->Last->SpeakerLength, 0);
    // Even with a speaker, statement and level given, a channel message is stored with an empty
    // speaker and no report types.
    AddText("Bob", 77, "news", TALK_CHANNEL_MESSAGE, 50, 3, false);
    EXPECT_STREQ(Channel3->Last->Speaker, "");
    EXPECT_EQ(Channel3->Last->Types, 0u);
}

// Values outside the table give TALK_NONE, with or without a channel. Some wire modes give modes
// for the player's own lines: 5 and 16 give TALK_PRIVATE_TO, and 12 gives TALK_TO_NPC.
TEST_F(ChatModel, WireModesOutsideTheTableGiveNoTalkMode)
{
    for (int Wire : {-1, 0, 41, 42, 43, 255, 100000})
    {
        EXPECT_EQ(GetTalkModeFromChatMessageMode(Wire, true), TALK_NONE) << Wire;
        EXPECT_EQ(GetTalkModeFromChatMessageMode(Wire, false), TALK_NONE) << Wire;
    }
    EXPECT_EQ(GetTalkModeFromChatMessageMode(5, false), TALK_PRIVATE_TO);
    EXPECT_EQ(GetTalkModeFromChatMessageMode(12, false), TALK_TO_NPC);
    EXPECT_EQ(GetTalkModeFromChatMessageMode(16, false), TALK_PRIVATE_TO);
    EXPECT_EQ(GetTalkModeFromChatMessageMode(39, false), TALK_SYSTEM_MESSAGE);
}

TEST_F(ChatModel, TalkColoursAndTheirFailures)
{
    EXPECT_EQ(GetTalkColor(23), TRGBColor(248, 96, 96));
    EXPECT_EQ(GetTalkColor(24), TRGBColor(248, 96, 96));
    EXPECT_EQ(GetTalkColor(TALK_TO_NPC), TRGBColor(160, 160, 255));
    EXPECT_EQ(GetTalkColor(TALK_PRIVATE_TO), TRGBColor(160, 160, 255));
    // GetTalkColor fails on 0 and 25 with their own texts. Any other mode without a colour fails
    // with its value quoted, here 26 and -3.
    EXPECT_TRUE(Mentions(FailureText([] { GetTalkColor(0); }), "none is talking"));
    EXPECT_TRUE(Mentions(FailureText([] { GetTalkColor(25); }), "something wrong is talking"));
    EXPECT_TRUE(
        Mentions(FailureText([] { GetTalkColor(26); }), "something unknown is talking (TalkMode = 26)"));
    EXPECT_TRUE(
        Mentions(FailureText([] { GetTalkColor(-3); }), "something unknown is talking (TalkMode = -3)"));
}

TEST_F(ChatModel, ReportableLinesGetTheirTypes)
{
    CTextBuffer* Help = CreateTextBuffer(TALK_CHANNEL_CALL, nullptr, TALK_CHANNEL_CALL, HELP_CHANNEL_ID);
    CTextBuffer* Channel3 = CreateTextBuffer(TALK_CHANNEL_CALL, nullptr, TALK_CHANNEL_CALL, 3);
    CTextBuffer* PrivateChat = CreateTextBuffer(TALK_CHANNEL_CALL, nullptr, TALK_CHANNEL_CALL, 12);
    CTextBuffer* Xa = CreateTextBuffer(TALK_PRIVATE_MESSAGE, "Xa", TALK_PRIVATE_MESSAGE, -1);
    struct Case
    {
        CTextBuffer* Target;
        TalkMode Mode;
        int Level;
        uint32_t Statement;
        bool Type0;
        bool Type1;
    };
    // In the default buffer, say at level 30 with statement 99 gets both types, and level 0 gets
    // none. Animal sounds, the server log and a plain call on channel 3 get none. In the help
    // channel a call gets type 0 at any level and type 1 only with a statement. A mode that does
    // not fit the tab gets none. In none of these cases is type 1 set with statement 0.
    const Case Cases[] = {
        {GetDefaultTextBuffer(), TALK_SAY, 30, 99, true, true},
        {GetDefaultTextBuffer(), TALK_SAY, 0, 99, false, false},
        {GetDefaultTextBuffer(), TALK_PRIVATE_MESSAGE, 1, 0, true, false},
        {GetDefaultTextBuffer(), TALK_ANIMAL_LOW, 5, 9, false, false},
        {GetServerMessagesTextBuffer(), TALK_SAY, 30, 99, false, false},
        {Help, TALK_CHANNEL_CALL, 0, 0, true, false},
        {Help, TALK_CHANNEL_CALL, 0, 7, true, true},
        {Channel3, TALK_CHANNEL_CALL, 0, 7, false, false},
        {Channel3, TALK_CHANNEL_HIGHLIGHT, 4, 7, true, true},
        {Channel3, TALK_SAY, 4, 7, false, false},
        {PrivateChat, TALK_GAMEMASTER_CHANNELCALL, 4, 0, true, false},
        {Xa, TALK_PRIVATE_MESSAGE, 2, 3, true, true},
        {Xa, TALK_SAY, 2, 3, false, false},
    };
    for (const Case& C : Cases)
    {
        SCOPED_TRACE("mode " + std::to_string(C.Mode) + ", level " + std::to_string(C.Level));
        AppendTextLine("text", C.Level, C.Target, C.Statement, C.Mode, "Bob");
        EXPECT_EQ(C.Target->Last->hasType(0), C.Type0);
        EXPECT_EQ(C.Target->Last->hasType(1), C.Type1);
    }
    // Without speaker, and for own lines, there is nothing to report.
    AppendTextLine("text", 30, GetDefaultTextBuffer(), 99, TALK_SAY, nullptr);
    EXPECT_EQ(GetDefaultTextBuffer()->Last->Types, 0u);
    // The player's own private message goes to Xa's tab as TALK_PRIVATE_TO, with no types.
    AddOwnMessage("mine", "Xa", "Me", 30, TALK_PRIVATE_MESSAGE, -1);
    EXPECT_EQ(Xa->Last->Types, 0u);
    EXPECT_EQ(Xa->Last->Mode, TALK_PRIVATE_TO);

    EXPECT_TRUE(Mentions(FailureText([] { AppendTextLine("x", 0, nullptr, 0, TALK_SAY, nullptr); }),
                         "TargetBuffer!=NULL"));
}

TEST_F(ChatModel, CreatingTabs)
{
    // A second tab for the same channel is refused with null, and lookup still finds the first.
    CTextBuffer* Channel5 = CreateTextBuffer(TALK_CHANNEL_CALL, nullptr, TALK_CHANNEL_CALL, 5);
    ASSERT_NE(Channel5, nullptr);
    EXPECT_EQ(CreateTextBuffer(TALK_CHANNEL_CALL, nullptr, TALK_CHANNEL_CALL, 5), nullptr);
    EXPECT_EQ(GetTextBuffer(nullptr, TALK_CHANNEL_CALL, 5), Channel5);
    // A new channel tab starts with one system line of introduction.
    EXPECT_EQ(Channel5->NumberOfLines, 1);
    EXPECT_EQ(Channel5->First->Mode, TALK_SYSTEM_MESSAGE);
    EXPECT_STREQ(
        Channel5->First->Text,
        "Here you can advertise all kinds of things. Among others, you can trade Nemra items, advertise "
        "ingame events, seek characters for a quest or a hunting group, find members for your guild or "
        "look for somebody to help you with something.\nIt goes without saying that all "
        "advertisements must conform to the Nemra Rules. Keep in mind that it is illegal to advertise "
        "trades including real money or Nemra characters.");

    CTextBuffer* Help = CreateTextBuffer(TALK_CHANNEL_CALL, nullptr, TALK_CHANNEL_CALL, HELP_CHANNEL_ID);
    EXPECT_EQ(Help->NumberOfLines, 1);
    EXPECT_EQ(Help->First->Mode, TALK_SYSTEM_MESSAGE);
    EXPECT_STREQ(
        Help->First->Text,
        "Welcome to the help channel.\nIn this channel you can ask questions about Nemra. Experienced "
        "players will gladly help you to the best of their knowledge. If their answer was helpful, "
        "reward them with a \"Thank You!\" which you can select by right-clicking on their "
        "statement.\nFor detailed information about quests and other game content, please take a look "
        "at our supported fansites in the community section of the official Nemra website.");
    // The help channel's introduction leaves the tab marked as read.
    EXPECT_TRUE(Help->checkMarkedAsRead());

    // Channel 1 gets the private-chat class, yet reports false from isPrivateChatChannel and has
    // no introduction.
    CTextBuffer* One = CreateTextBuffer(TALK_CHANNEL_CALL, nullptr, TALK_CHANNEL_CALL, 1);
    EXPECT_NE(dynamic_cast<CTextBufferPrivateChatChannel*>(One), nullptr);
    EXPECT_FALSE(One->isPrivateChatChannel());
    EXPECT_EQ(One->NumberOfLines, 0);

    // A speaker together with a channel, or two different modes, make the arguments contradict
    // each other and fail.
    EXPECT_TRUE(Mentions(FailureText([] { CreateTextBuffer(7, "Xa", 7, 5); }), "can't create text buffer"));
    EXPECT_TRUE(
        Mentions(FailureText([] { CreateTextBuffer(7, nullptr, 8, -1); }), "can't create text buffer"));

    CTextBuffer* Plain = CreateTextBuffer(TALK_SAY, nullptr, TALK_SAY, -1);
    EXPECT_EQ(typeid(*Plain), typeid(CTextBuffer));
    EXPECT_FALSE(Plain->isGeneral());
    EXPECT_TRUE(GetDefaultTextBuffer()->isDefault());
    EXPECT_TRUE(GetServerMessagesTextBuffer()->isGeneral());

    // The general buffers are never deleted as tabs.
    CTextBuffer* Default = GetDefaultTextBuffer();
    // Deleting the default buffer is ignored and GetDefaultTextBuffer still returns it. A plain
    // tab is removed from the filter list and from lookup.
    DeleteTextBuffer(Default);
    EXPECT_EQ(GetDefaultTextBuffer(), Default);
    DeleteTextBuffer(Plain);
    EXPECT_EQ(FindFilterByBuffer(Plain), -1);
    EXPECT_EQ(GetTextBuffer(nullptr, TALK_SAY, -1), nullptr);
}

TEST_F(ChatModel, LastMatchingTabWins)
{
    // Both tabs match Xa's private message. Everything was made later and takes the line, and
    // neither Xa's tab nor the default buffer gets it.
    CTextBuffer* Xa = CreateTextBuffer(TALK_PRIVATE_MESSAGE, "Xa", TALK_PRIVATE_MESSAGE, -1);
    CTextBuffer* Everything = CreateTextBuffer(TALK_NONE, nullptr, TALK_NONE, -1);
    AddText("Xa", 0, "hi", TALK_PRIVATE_MESSAGE, 1, -1, false);
    EXPECT_EQ(Xa->NumberOfLines, 0);
    EXPECT_EQ(Everything->NumberOfLines, 1);
    EXPECT_EQ(GetDefaultTextBuffer()->NumberOfLines, 0);

    // Gamemaster modes match no tab at all.
    EXPECT_FALSE(MatchFilter(ConsoleFilterList.at(FindFilterByBuffer(Everything)), TALK_GAMEMASTER_MESSAGE,
                             nullptr, -1));
}

TEST_F(ChatModel, ServerMessagesAlsoReachTabsThatAskForThem)
{
    CTextBuffer* Channel3 = CreateTextBuffer(TALK_CHANNEL_CALL, nullptr, TALK_CHANNEL_CALL, 3);
    CTextBuffer* Channel4 = CreateTextBuffer(TALK_CHANNEL_CALL, nullptr, TALK_CHANNEL_CALL, 4);
    // Channel 3 asks for server messages. The broadcast goes to the server log and to channel 3,
    // but not to channel 4 or the default buffer, and it asks for a console redraw.
    Channel3->ShowServerMessages = true;
    ConsoleRedrawFlag = false;
    AddText("Gm", 0, "hear ye", TALK_GAMEMASTER_BROADCAST, 0, -1, false);
    EXPECT_TRUE(ConsoleRedrawFlag);
    EXPECT_EQ(GetServerMessagesTextBuffer()->NumberOfLines, 1);
    EXPECT_EQ(Channel3->NumberOfLines, 1);
    EXPECT_EQ(Channel4->NumberOfLines, 0);
    EXPECT_EQ(GetDefaultTextBuffer()->NumberOfLines, 0);
    EXPECT_STREQ(Channel3->Last->Speaker, "Gm");
}

TEST_F(ChatModel, FirstNPCStatementCreatesTheNPCsTab)
{
    EXPECT_EQ(FindNPCsTab(), nullptr);
    AddText("Sam", 0, "Hello.", TALK_FROM_NPC, 0, NPC_CHANNEL_ID, false);
    CTextBuffer* NPCs = FindNPCsTab();
    ASSERT_NE(NPCs, nullptr);
    EXPECT_NE(dynamic_cast<CTextBufferNPCsChannel*>(NPCs), nullptr);
    EXPECT_EQ(NPCs->NumberOfLines, 1);
    EXPECT_EQ(GetDefaultTextBuffer()->NumberOfLines, 0);
    // The console is told at once to take the new buffer over.
    ASSERT_FALSE(MessageQueue.isEmpty());
    // The one queued message hands the new tab over in Data1 with Data2 0. getMessage takes it off
    // the queue, and the test deletes it.
    EXPECT_EQ(MessageQueue.peekMessage()->Type, MESSAGE_SHOW_NPC_CHANNEL);
    EXPECT_EQ(MessageQueue.peekMessage()->Data1, reinterpret_cast<intptr_t>(NPCs));
    EXPECT_EQ(MessageQueue.peekMessage()->Data2, 0);
    EXPECT_EQ(MessageQueue.m_Queue.size(), 1u);
    delete MessageQueue.getMessage();

    // With the tab in place a further statement posts nothing.
    AddText("Sam", 0, "Again.", TALK_FROM_NPC, 0, NPC_CHANNEL_ID, false);
    EXPECT_TRUE(MessageQueue.isEmpty());
    EXPECT_EQ(FindNPCsTab(), NPCs);
    EXPECT_EQ(NPCs->NumberOfLines, 2);

    // The player's own words to the NPCs land in the same tab.
    AddOwnMessage("hi", nullptr, "Me", 8, TALK_TO_NPC, NPC_CHANNEL_ID);
    EXPECT_EQ(NPCs->NumberOfLines, 3);
    EXPECT_EQ(NPCs->Last->Mode, TALK_PRIVATE_TO);

    // Closing the tab and hearing the NPC again makes a new one.
    DeleteTextBuffer(NPCs);
    EXPECT_EQ(FindNPCsTab(), nullptr);
    AddText("Sam", 0, "Back.", TALK_FROM_NPC, 0, NPC_CHANNEL_ID, false);
    ASSERT_NE(FindNPCsTab(), nullptr);
    EXPECT_EQ(FindNPCsTab()->NumberOfLines, 1);
}

TEST_F(ChatModel, OwnMessagesAndOwnChannels)
{
    CTextBuffer* Channel12 = CreateTextBuffer(TALK_CHANNEL_CALL, nullptr, TALK_CHANNEL_CALL, 12);
    AddOwnMessage("to all", nullptr, "Me", 5, TALK_CHANNEL_CALL, 12);
    EXPECT_EQ(Channel12->NumberOfLines, 1);
    // An own message to channel 13, which has no tab, reaches no buffer, not even the default one.
    AddOwnMessage("nowhere", nullptr, "Me", 5, TALK_CHANNEL_CALL, 13);
    EXPECT_EQ(GetDefaultTextBuffer()->NumberOfLines, 0);
    // With no tab for Bob, the own private message goes to the default buffer.
    AddOwnMessage("to Bob", "Bob", "Me", 5, TALK_PRIVATE_MESSAGE, -1);
    EXPECT_EQ(GetDefaultTextBuffer()->NumberOfLines, 1);

    EXPECT_FALSE(HasOwnPrivateChatChannel());
    Channel12->setChannelOwner(true);
    EXPECT_TRUE(HasOwnPrivateChatChannel());
}

TEST_F(ChatModel, MissingGeneralBuffersAreAnError)
{
    // After ExitTalk both general buffers are null. Routing that would use them fails, for speech
    // and for info alike, and null text fails as well. InitTalk is run again for TearDown.
    ExitTalk();
    EXPECT_EQ(GetDefaultTextBuffer(), nullptr);
    EXPECT_EQ(GetServerMessagesTextBuffer(), nullptr);
    EXPECT_TRUE(Mentions(FailureText([] { AddText("Bob", 0, "x", TALK_SAY, 1, -1, false); }),
                         "TargetBuffer != NULL"));
    EXPECT_TRUE(Mentions(FailureText([] { AddText("", 0, "x", TALK_INFO_MESSAGE, 0, -1, false); }),
                         "TargetBuffer != NULL"));
    EXPECT_TRUE(Mentions(FailureText([] { AddText("", 0, nullptr, TALK_SAY, 0, -1, false); }), "Text!=NULL"));
    InitTalk();
}

TEST_F(ChatModel, ClearTalkEmptiesGeneralBuffersBubblesAndStatusLine)
{
    CTextBuffer* Channel3 = CreateTextBuffer(TALK_CHANNEL_CALL, nullptr, TALK_CHANNEL_CALL, 3);
    AddText("Bob", 0, "x", TALK_SAY, 1, -1, false);
    AddText("", 0, "y", TALK_INFO_MESSAGE, 0, -1, false);
    AddText("Bob", 0, "z", TALK_CHANNEL_CALL, 1, 3, false);
    SetTalkbox("Bob", "x", TALK_SAY, 1, 2, 7);
    SetStatusMessage("status");
    IgnorePlayer("Bob", false);

    // ClearTalk empties the two general buffers, the bubbles and the status line, and restarts
    // serials at 0. Channel tabs keep their lines and the ignore list stays. Only ExitTalk drops
    // the list.
    ClearTalk();
    EXPECT_EQ(GetNumberOfTalkboxes(), 0);
    EXPECT_EQ(StatusMessageTimer, 0);
    EXPECT_EQ(GetDefaultTextBuffer()->NumberOfLines, 0);
    EXPECT_EQ(GetServerMessagesTextBuffer()->NumberOfLines, 0);
    EXPECT_EQ(Channel3->NumberOfLines, 1);
    EXPECT_EQ(Talkbox[SetTalkbox("Bob", "again", TALK_SAY, 1, 2, 7)].Serial, 0);
    EXPECT_TRUE(IsIgnored("Bob", TALK_SAY));
    ClearTalk();

    ExitTalk();
    EXPECT_FALSE(IsIgnored("Bob", TALK_SAY));
    InitTalk();
}

TEST_F(ChatModel, HooksServeTheLowerLayers)
{
    // The hooks must be installed before any of the checks below.
    InstallGameStateHooks();

    // A dropped message frees the NPCs buffer that the console never took and
    // the opened-channel record it carries.
    AddText("Sam", 0, "Hello.", TALK_FROM_NPC, 0, NPC_CHANNEL_ID, false);
    CTextBuffer* NPCs = FindNPCsTab();
    ASSERT_NE(NPCs, nullptr);
    CTextBuffer* Channel3 = CreateTextBuffer(TALK_CHANNEL_CALL, nullptr, TALK_CHANNEL_CALL, 3);
    TOpenedChannel* Opened = new TOpenedChannel("Trade", Channel3);
    Opened->setNumberOfParticipants(1);
    Opened->setNumberOfInvitees(2);
    MessageQueue.postMessage(MESSAGE_OPEN_CHANNEL, 0, reinterpret_cast<intptr_t>(Opened));
    MessageQueue.postMessage(MESSAGE_SHOW_NPC_CHANNEL, 0, 0);
    // The NPC statement queued a message carrying the NPCs buffer, and clearing the queue frees
    // that buffer. The open-channel message frees its record, but the channel 3 tab it points to
    // stays in the filter list.
    MessageQueue.clearMessages();
    EXPECT_EQ(FindNPCsTab(), nullptr);
    EXPECT_NE(FindFilterByBuffer(Channel3), -1);

    // The configuration file's view of the lists.
    ConfigurationHooks.IgnorePlayer("Xa", true);
    ConfigurationHooks.AddToWhiteList("Yo", false);
    // Through the hooks the list texts are std::string, and an empty list gives "".
    // IsPermanentlyAllowed is false for Yo, who was added without the permanent flag.
    EXPECT_EQ(ConfigurationHooks.GetIgnoreListText(), "Xa\n");
    EXPECT_EQ(ConfigurationHooks.GetWhiteListText(), "Yo\n");
    EXPECT_TRUE(ConfigurationHooks.IsPermanentlyIgnored("xa"));
    EXPECT_FALSE(ConfigurationHooks.IsPermanentlyAllowed("Yo"));
    ConfigurationHooks.ClearIgnoreList();
    EXPECT_EQ(ConfigurationHooks.GetIgnoreListText(), "");

    // The Server Log's system lines (the game screen's file problems) and the
    // world model's status line.
    EXPECT_TRUE(AppendToServerLog("Automap saved."));
    EXPECT_STREQ(GetServerMessagesTextBuffer()->Last->Text, "Automap saved.");
    EXPECT_EQ(GetServerMessagesTextBuffer()->Last->Mode, TALK_SYSTEM_MESSAGE);
    // The world hook sets the status line and starts its 50-update timer, as SetStatusMessage
    // does.
    WorldHooks.ShowStatusMessage("There is no way.");
    EXPECT_STREQ(StatusMessage, "There is no way.");
    EXPECT_EQ(StatusMessageTimer, 50);
    ExitTalk();
    EXPECT_FALSE(AppendToServerLog("lost"));
    InitTalk();
}

TEST(ChatOpenedChannel, HoldsParticipantsAndInvitees)
{
    CTextBuffer Buffer(TALK_CHANNEL_CALL);
    std::string LongName(45, 'c');
    // The channel name keeps at most 39 characters and participant names at most 29.
    TOpenedChannel Channel(LongName.c_str(), &Buffer);
    EXPECT_EQ(std::string(Channel.ChannelName), std::string(39, 'c'));
    EXPECT_EQ(Channel.TextBuffer, &Buffer);

    // A count of zero leaves no participant array, so index 0 already fails. Negative counts fail.
    Channel.setNumberOfParticipants(0);
    EXPECT_EQ(Channel.m_Participants, nullptr);
    EXPECT_TRUE(Mentions(FailureText([&] { Channel.setParticipant(0, "Xa"); }),
                         "In(Index, 0, m_NumberOfParticipants - 1)"));
    EXPECT_TRUE(
        Mentions(FailureText([&] { Channel.setNumberOfParticipants(-1); }), "NumberOfParticipants >= 0"));
    EXPECT_TRUE(Mentions(FailureText([&] { Channel.setNumberOfInvitees(-1); }), "NumberOfInvitees >= 0"));

    Channel.setNumberOfParticipants(2);
    Channel.setParticipant(0, "Xa");
    Channel.setParticipant(1, std::string(40, 'p').c_str());
    EXPECT_STREQ(Channel.getParticipant(0), "Xa");
    EXPECT_EQ(std::string(Channel.getParticipant(1)), std::string(29, 'p'));
    EXPECT_TRUE(Mentions(FailureText([&] { Channel.getParticipant(2); }),
                         "(Index = 2) (m_NumberOfParticipants = 2)"));

    // A new number discards the names set before.
    Channel.setNumberOfParticipants(1);
    EXPECT_STREQ(Channel.getParticipant(0), "");

    Channel.setNumberOfInvitees(1);
    Channel.setInvitee(0, "Yo");
    EXPECT_STREQ(Channel.m_Invitees[0], "Yo");
    EXPECT_TRUE(
        Mentions(FailureText([&] { Channel.setInvitee(1, "Zu"); }), "In(Index, 0, m_NumberOfInvitees - 1)"));

    // Both the buffer and the name are required.
    EXPECT_TRUE(Mentions(FailureText([] { TOpenedChannel C("x", nullptr); }), "TextBuffer != NULL"));
    EXPECT_TRUE(Mentions(FailureText([&] { TOpenedChannel C(nullptr, &Buffer); }), "ChannelName != NULL"));
}
} // namespace
