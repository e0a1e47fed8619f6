// The NPC message storage: statements enter the NPCs tab at once, bubbles are
// paced by the 100 ms tick count and stop when the player walks away.
#include "foundation/Clock.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "state/Bubbles.h"
#include "state/MessageStorage.h"
#include "state/Talk.h"
#include "state/TextBuffer.h"
#include "tests/state/ChatTestSupport.h"
#include "world/Creatures.h"
#include "world/Map.h"
#include "world/Player.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// The creature id under which the test NPC is created.
constexpr uint32_t NPC_ID = 0x40000123;

// Counts queued messages of one type without taking them off the queue.
int QueuedOfType(int Type)
{
    int Count = 0;
    for (const TQueuedMessage* Message : MessageQueue.m_Queue)
        Count += Message->Type == Type ? 1 : 0;
    return Count;
}

// Empties the queue as the console would after taking over the NPCs tab.
void DropQueue()
{
    for (TQueuedMessage* Message : MessageQueue.m_Queue)
    {
        // A show-NPC-channel message that is still queued carries the NPCs buffer in Data1, and
        // clearing the queue would free that buffer. Zeroing Data1 first keeps the tab, which
        // TearDown deletes itself.
        if (Message->Type == MESSAGE_SHOW_NPC_CHANNEL)
            Message->Data1 = 0;
    }
    MessageQueue.clearMessages();
}

class ChatMessageStorage : public testing::Test
{
protected:
    // The player stands at 100, 100, 7 with no unconfirmed step. Sam stands two squares east on
    // the same floor, within reach for IsSpeakerNear. The tick count starts at 1000.
    void SetUp() override
    {
        PrivateMessages = true;
        DropQueue();
        InitTalk();
        TickCounter = 1000;
        PlayerX = 100;
        PlayerY = 100;
        PlayerZ = 7;
        PendingStepX = 0;
        PendingStepY = 0;
        TCreature* NPC = NewCreature(0, NPC_ID);
        ASSERT_NE(NPC, nullptr);
        strcpy(NPC->Name, "Sam");
        SetCreaturePosition(NPC, 102, 100, 7);
    }
    void TearDown() override
    {
        DropQueue();
        if (CTextBuffer* NPCs = FindNPCsTab())
            DeleteTextBuffer(NPCs);
        ExitTalk();
        TickCounter = 0;
    }

    // The storage is one shared instance, so blocks from earlier tests stay until another NPC's
    // answer replaces them.
    TMessageStorage& Storage = TMessageStorage::getInstance();
    const TPosition Where{102, 100, 7};
};

TEST_F(ChatMessageStorage, StatementsAreShownOneAfterAnother)
{
    // setMessage writes the statement to the NPCs tab and shows the first bubble at once.
    const std::string First = "Hello traveller."; // 16 characters: 250 ms more
    const std::string Second(256, 's');           // 4000 ms more
    TMessageBlock* Block = Storage.setMessage("Sam", Where, First);
    ASSERT_NE(Block, nullptr);
    EXPECT_EQ(Storage.findBlock("Sam"), Block);
    // Speaker lookup is case-sensitive.
    EXPECT_EQ(Storage.findBlock("sam"), nullptr);

    CTextBuffer* NPCs = FindNPCsTab();
    ASSERT_NE(NPCs, nullptr);
    EXPECT_EQ(NPCs->NumberOfLines, 1);
    EXPECT_STREQ(NPCs->Last->Speaker, "Sam");
    EXPECT_EQ(NPCs->Last->Mode, TALK_FROM_NPC);
    // The new tab is handed over first, then the console is told to select it.
    ASSERT_EQ(MessageQueue.m_Queue.size(), 2u);
    // The first queued message hands the new tab over in Data1. The second only selects it and
    // carries 0.
    EXPECT_EQ(MessageQueue.m_Queue.front()->Data1, reinterpret_cast<intptr_t>(NPCs));
    EXPECT_EQ(MessageQueue.m_Queue.back()->Type, MESSAGE_SHOW_NPC_CHANNEL);
    EXPECT_EQ(MessageQueue.m_Queue.back()->Data1, 0);
    DropQueue();

    ASSERT_GE(Block->TalkboxIndex, 0);
    EXPECT_STREQ(Talkbox[Block->TalkboxIndex].Lines[1], First.c_str());
    EXPECT_EQ(Block->NextPart, 1u);
    // DueTime is in milliseconds: (1000 ticks + 40) * 100 + 250 = 104250.
    EXPECT_EQ(Block->DueTime, (1000 + 40) * 100 + 250);

    // Each further part goes into the tab at once (three lines now), but its bubble is queued.
    // Each start posts a pacing message and a show-channel message, and NextPart stays 1.
    Block->start(Second);
    Block->start("third");
    EXPECT_EQ(NPCs->NumberOfLines, 3);
    EXPECT_EQ(Block->NextPart, 1u);
    EXPECT_EQ(QueuedOfType(MESSAGE_MESSAGE_STORAGE), 2);
    EXPECT_EQ(QueuedOfType(MESSAGE_SHOW_NPC_CHANNEL), 2);
    DropQueue();

    // Not yet due: the pacing message goes round again.
    TickCounter = 1042;
    Block->update();
    EXPECT_EQ(Block->NextPart, 1u);
    EXPECT_EQ(QueuedOfType(MESSAGE_MESSAGE_STORAGE), 1);
    DropQueue();

    TickCounter = 1043;
    Block->update();
    EXPECT_EQ(Block->NextPart, 2u);
    EXPECT_TRUE(MessageQueue.isEmpty());
    // The second part stays 4 s plus 15.6 ms per character: 8 s for 256.
    EXPECT_EQ(Block->DueTime, (1043 + 40) * 100 + 4000);

    // At tick 1123, 112300 equals DueTime (1083 * 100 + 4000) and is not past it. Only one more
    // tick brings up the third part.
    TickCounter = 1043 + 80;
    Block->update();
    EXPECT_EQ(Block->NextPart, 2u);
    DropQueue();
    TickCounter += 1;
    Block->update();
    EXPECT_EQ(Block->NextPart, 3u);
    // After the last part an update advances nothing and posts nothing.
    Block->update();
    EXPECT_EQ(Block->NextPart, 3u);
    EXPECT_TRUE(MessageQueue.isEmpty());
}

TEST_F(ChatMessageStorage, WalkingAwayDropsTheRemainingBubbles)
{
    TMessageBlock* Block = Storage.setMessage("Sam", Where, "one");
    Block->start("two");
    DropQueue();
    TickCounter += 100;

    // The step that the server has not confirmed yet counts.
    PlayerX = 98;
    PendingStepX = 1;
    EXPECT_TRUE(IsSpeakerNear("Sam"));
    PendingStepX = 0;
    EXPECT_FALSE(IsSpeakerNear("Sam"));
    EXPECT_FALSE(IsSpeakerNear("Nobody"));
    PlayerX = 100;
    // Another floor is never near, whatever the distance.
    PlayerZ = 6;
    EXPECT_FALSE(IsSpeakerNear("Sam"));

    // The due part is passed over without a bubble or a pacing message. Both statements stay in
    // the NPCs tab.
    Block->update();
    EXPECT_EQ(Block->NextPart, 2u);
    EXPECT_TRUE(MessageQueue.isEmpty());
    CTextBuffer* NPCs = FindNPCsTab();
    EXPECT_EQ(NPCs->NumberOfLines, 2);
}

TEST_F(ChatMessageStorage, NoBubblesWhilePrivateMessagesAreOff)
{
    // With private messages off the block gets no bubble (index -1). The statement still reaches
    // the tab, and NextPart still moves past the first part.
    PrivateMessages = false;
    TMessageBlock* Block = Storage.setMessage("Sam", Where, "quiet");
    EXPECT_EQ(Block->TalkboxIndex, -1);
    EXPECT_EQ(Block->NextPart, 1u);
    EXPECT_EQ(FindNPCsTab()->NumberOfLines, 1);
    EXPECT_EQ(GetNumberOfTalkboxes(), 0);
}

TEST_F(ChatMessageStorage, ANewAnswerRemovesOnlyTheNPCsOwnBubble)
{
    TMessageBlock* Block = Storage.setMessage("Sam", Where, "first answer");
    int Slot = Block->TalkboxIndex;
    ASSERT_GE(Slot, 0);
    // The new answer first removes Sam's own bubble and then takes the freed slot, so one box is
    // counted.
    Storage.setMessage("Sam", Where, "second answer");
    EXPECT_EQ(Talkbox[Slot].State, TALKBOX_SHOWN);
    EXPECT_STREQ(Talkbox[Slot].Lines[1], "second answer");
    EXPECT_EQ(GetNumberOfTalkboxes(), 1);

    // The bubble expired and another speaker's took its slot: it stays.
    Block = Storage.findBlock("Sam");
    // TalkboxIndex still names the slot after the bubble is gone. Bob's bubble takes that slot,
    // and Sam's next answer must not delete it.
    DeleteTalkbox(Block->TalkboxIndex);
    int Other = SetTalkbox("Bob", "mine", TALK_SAY, 1, 1, 7);
    ASSERT_EQ(Other, Block->TalkboxIndex);
    Storage.setMessage("Sam", Where, "third answer");
    EXPECT_EQ(Talkbox[Other].State, TALKBOX_SHOWN);
    EXPECT_STREQ(Talkbox[Other].Lines[0], "Bob says:");

    // Another NPC's answer replaces the block.
    Storage.setMessage("Ann", Where, "hello");
    EXPECT_EQ(Storage.findBlock("Sam"), nullptr);
    ASSERT_NE(Storage.findBlock("Ann"), nullptr);
    EXPECT_EQ(Storage.findBlock("Ann")->getSpeaker(), "Ann");
}
} // namespace
