/*
 * Tests the message queue: the order of posted messages, peeking versus taking, and how the data a
 * message owns is freed by releaseData, clearMessages and the queue's destructor. SetUp registers
 * release hooks for two message types. Through them the shared Released vector records which
 * records were freed, and in what order. TearDown unregisters both hooks so that tests outside
 * this fixture run with no hooks set.
 */
#include "foundation/MessageQueue.h"

#include "FileTestHelpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Tags of the records the hooks freed, in the order they were freed. A negative entry comes from
// FailingRelease, which pushes minus Data1.
std::vector<int> Released;

// A record of the layers above, freed through a release hook.
struct TOwnedRecord
{
    int Tag;
};

// Hook for MESSAGE_OPEN_CHANNEL, whose Data2 carries the record's pointer. Zeroing Data2 after the
// delete makes a second release see null and free nothing.
void ReleaseOwnedRecord(TQueuedMessage& Message)
{
    auto* Record = reinterpret_cast<TOwnedRecord*>(Message.Data2);
    if (Record != nullptr)
        Released.push_back(Record->Tag);
    delete Record;
    Message.Data2 = 0;
}

// Hook for MESSAGE_REPORT. It records minus Data1 before it throws, so a test can see the hook ran
// although it failed. For example, Data1 2 pushes -2.
void FailingRelease(TQueuedMessage& Message)
{
    Released.push_back(-static_cast<int>(Message.Data1));
    throw TMyException("Fake.cpp", 1, "cannot free", "", 0, "", 0, "");
}

class MessageQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Released.clear();
        SetMessageReleaseHook(MESSAGE_OPEN_CHANNEL, ReleaseOwnedRecord);
        SetMessageReleaseHook(MESSAGE_REPORT, FailingRelease);
    }
    void TearDown() override
    {
        SetMessageReleaseHook(MESSAGE_OPEN_CHANNEL, nullptr);
        SetMessageReleaseHook(MESSAGE_REPORT, nullptr);
    }

    CMessageQueue Queue;
};
} // namespace

TEST_F(MessageQueueTest, FirstInFirstOutUnlessPostedFirst)
{
    Queue.postMessage(1001, 0, 0);
    Queue.postMessage(1002, 0, 0);
    // postMessageFirst puts a message at the front, so two such calls come out newest first: 1004,
    // then 1003, then the plain posts in their order.
    Queue.postMessageFirst(1003, 0, 0);
    Queue.postMessageFirst(TQueuedMessage{1004, 5, 6});
    EXPECT_EQ(Queue.peekMessage()->Type, 1004);
    std::vector<int> Order;
    while (!Queue.isEmpty())
    {
        TQueuedMessage* Message = Queue.getMessage();
        Order.push_back(Message->Type);
        Message->releaseData();
        delete Message;
    }
    EXPECT_EQ(Order, (std::vector<int>{1004, 1003, 1001, 1002}));
    // Taking from an empty queue fails an assertion that names the broken condition; it does not
    // return null.
    std::string Text = ExceptionText([&] { Queue.getMessage(); });
    EXPECT_TRUE(Holds(Text, "assertion failed, reason:\nm_Queue.empty() == false")) << Text;
    EXPECT_TRUE(Holds(ExceptionText([&] { Queue.peekMessage(); }), "m_Queue.empty() == false"));
}

TEST_F(MessageQueueTest, PeekLeavesTheMessageQueued)
{
    Queue.postMessage(MESSAGE_EXIT, 0, 0);
    TQueuedMessage* Peeked = Queue.peekMessage();
    EXPECT_FALSE(Queue.isEmpty());
    TQueuedMessage* Taken = Queue.getMessage();
    EXPECT_EQ(Peeked, Taken);
    EXPECT_TRUE(Queue.isEmpty());
    delete Taken;
}

// The leak checker of the test build finds any block that is not freed.
TEST_F(MessageQueueTest, ReleaseFreesWhatTheMessageOwns)
{
    Queue.postMessage(MESSAGE_MESSAGEBOX, 7, reinterpret_cast<intptr_t>(NewMessageText("box")));
    Queue.postMessage(MESSAGE_SELECT_OUTFIT, reinterpret_cast<intptr_t>(new char[8]),
                      reinterpret_cast<intptr_t>(new char[16]));
    Queue.postMessage(MESSAGE_OPEN_URL, reinterpret_cast<intptr_t>(NewMessageText("https://example.org")), 3);
    Queue.postMessage(MESSAGE_OPEN_CHANNEL, 0, reinterpret_cast<intptr_t>(new TOwnedRecord{53}));
    Queue.postMessage(MESSAGE_SERVER_DIALOG, 0, 0); // taken over by its dialog
    Queue.postMessage(MESSAGE_SERVER_DIALOG_END, 12345, 0);
    // These types own no data, so clearing them must free nothing and must not throw.
    for (int Type : {0, 3, 77, 93, -1})
        Queue.postMessage(Type, 11, 12);
    Queue.clearMessages();
    EXPECT_TRUE(Queue.isEmpty());
    // Only the OPEN_CHANNEL hook reports to Released; the leak checker covers the other blocks.
    EXPECT_EQ(Released, std::vector<int>{53});

    TQueuedMessage Message{MESSAGE_LOGIN_QUEUE, reinterpret_cast<intptr_t>(NewMessageText("wait")), 99};
    Message.releaseData();
    // For LOGIN_QUEUE, releaseData frees and zeroes only Data1. The plain number 99 in Data2
    // stays.
    EXPECT_EQ(Message.Data1, 0);
    EXPECT_EQ(Message.Data2, 99);
}

TEST_F(MessageQueueTest, FailedReleaseStillFreesEveryRecord)
{
    Queue.postMessage(MESSAGE_REPORT, 1, 0);
    Queue.postMessage(MESSAGE_OPEN_CHANNEL, 0, reinterpret_cast<intptr_t>(new TOwnedRecord{1}));
    Queue.postMessage(MESSAGE_REPORT, 2, 1234567890123);
    Queue.postMessage(MESSAGE_NPC_TRADE_OPEN, 0, reinterpret_cast<intptr_t>(new char[100]));
    // The first failing release throws, yet clearing goes on: Released gets -1, 1, -2 in turn and
    // the queue ends empty. The text names the first failure and shows its zero Data2 as NULL.
    std::string Text = ExceptionText([&] { Queue.clearMessages(); });
    EXPECT_TRUE(Holds(Text, "failed to clear messages (Type: 65 Data1: 1 Data2: NULL), reason:\n"
                            "Fake.cpp 1: cannot free"))
        << Text;
    EXPECT_TRUE(Queue.isEmpty());
    EXPECT_EQ(Released, (std::vector<int>{-1, 1, -2}));

    TQueuedMessage Message{MESSAGE_REPORT, 3, 1234567890123};
    CMessageQueue Other;
    Other.postMessage(Message);
    Text = ExceptionText([&] { Other.clearMessages(); });
    EXPECT_TRUE(Holds(Text, "(Type: 65 Data1: 3 Data2: 123456789)")) << Text;
}

TEST_F(MessageQueueTest, DestroyingTheQueueFreesWhatWaits)
{
    auto* Local = new CMessageQueue;
    Local->postMessage(MESSAGE_FORMATTEDMESSAGEBOX, 0, reinterpret_cast<intptr_t>(NewMessageText("text")));
    Local->postMessage(MESSAGE_OPEN_CHANNEL, 0, reinterpret_cast<intptr_t>(new TOwnedRecord{7}));
    Local->postMessage(MESSAGE_REPORT, 9, 0);
    // The destructor releases the waiting messages in the order they were posted, 7 then -9, and
    // the REPORT hook's throw does not leave the delete.
    delete Local;
    EXPECT_EQ(Released, (std::vector<int>{7, -9}));
}

TEST(MessageQueue, GlobalQueueExists)
{
    // This queue is shared by the whole program, so the test clears what it posts and leaves it
    // empty.
    EXPECT_TRUE(MessageQueue.isEmpty());
    MessageQueue.postMessage(MESSAGE_EXIT, 0, 0);
    MessageQueue.clearMessages();
    EXPECT_TRUE(MessageQueue.isEmpty());
}
