/*
 * Keeps the global queue of heap-allocated message records and decides how each record's data is
 * freed. A posted record is copied onto the heap and owned by the queue until getMessage or
 * getFirstMessageExcept hands it out. Clearing and removal go through releaseMessages, which calls
 * releaseData and deletes the record. releaseData uses a hook registered with
 * SetMessageReleaseHook if there is one, and otherwise frees Data1 and/or Data2 as PlainDataOf
 * says for that type.
 */
#include "foundation/MessageQueue.h"

#include "foundation/Exception.h"
#include "foundation/TextUtils.h"

#include <cstring>
#include <exception>

CMessageQueue MessageQueue;

namespace
{
// The message types whose data the queue frees itself, and which fields
// hold a plain heap block.
enum TPlainData
{
    // Bit flags: DATA_BOTH is DATA_1 | DATA_2, so releaseData tests each field with &.
    DATA_1 = 1,
    DATA_2 = 2,
    DATA_BOTH = 3,
};

// Returns the fields that hold new char[] blocks. MESSAGE_SELECT_OUTFIT gives 3, so both fields
// are freed; an unlisted type gives 0, so nothing is freed.
int PlainDataOf(int Type)
{
    switch (Type)
    {
    case MESSAGE_MESSAGEBOX:
    case MESSAGE_FORMATTEDMESSAGEBOX:
    case MESSAGE_OPEN_PRIVATE_CHAT:
    case MESSAGE_NPC_TRADE_OPEN:
        return DATA_2;
    case MESSAGE_LOGIN_QUEUE:
    case MESSAGE_ADD_BUDDY_NAME:
    case MESSAGE_REMOVE_BUDDY_NAME:
    case MESSAGE_NEW_AUTOMAP_MARK:
    case MESSAGE_AUTOMAP_MENU:
    case MESSAGE_OPEN_URL:
        return DATA_1;
    case MESSAGE_SELECT_OUTFIT:
    case MESSAGE_CHANNEL_LIST:
    case MESSAGE_EDIT_AUTOMAP_MARK:
    case MESSAGE_NPC_TRADE_GOODS:
        return DATA_BOTH;
    default:
        return 0;
    }
}

constexpr int MESSAGE_TYPES = 256;
// One slot per type 0..255, all empty at start. releaseData checks the range itself, since a
// record may carry any Type.
TMessageReleaseHook ReleaseHooks[MESSAGE_TYPES] = {};

// Writes NULL for 0 and the decimal value otherwise, into the caller's 10-byte buffer, for the
// failure text.
void FormatData(char* Buffer, intptr_t Data)
{
    if (Data == 0)
        FormatText(Buffer, 10, "NULL");
    else
        FormatText(Buffer, 10, "%lld", static_cast<long long>(Data));
}
} // namespace

void SetMessageReleaseHook(int Type, TMessageReleaseHook Hook)
{
    ASSERT1(Type>=0 && Type<MESSAGE_TYPES, Type);
    ReleaseHooks[Type] = Hook;
}

void ListMissingMessageReleases(std::vector<std::string>& Missing)
{
    // Types whose data is a record only its owner knows how to free.
    constexpr int RECORD_TYPES[] = {
        MESSAGE_EDIT_TEXT,         MESSAGE_EDIT_LIST, MESSAGE_OPEN_CHANNEL, MESSAGE_OPEN_OWN_CHANNEL,
        MESSAGE_SHOW_NPC_CHANNEL,  MESSAGE_REPORT,    MESSAGE_SERVER_DIALOG, MESSAGE_CONSOLE_MENU,
    };
    // Appends to Missing without clearing it, so a caller can gather names from several checks.
    for (int Type : RECORD_TYPES)
    {
        if (ReleaseHooks[Type] == nullptr)
            Missing.push_back("MessageReleaseHooks[" + std::to_string(Type) + "]");
    }
}

char* NewMessageText(const char* Text)
{
    ASSERT(Text != NULL);
    size_t Length = std::strlen(Text);
    // Leaves room for the terminator. The copy must be freed with FreeMessageData, which uses
    // delete[].
    char* Copy = new char[Length + 1];
    std::memcpy(Copy, Text, Length + 1);
    return Copy;
}

void FreeMessageData(intptr_t Data)
{
    delete[] reinterpret_cast<char*>(Data);
}

void TQueuedMessage::releaseData()
{
    if (Type >= 0 && Type < MESSAGE_TYPES && ReleaseHooks[Type] != nullptr)
    {
        // A hook takes over completely, so the plain freeing below is skipped.
        ReleaseHooks[Type](*this);
        return;
    }
    int Plain = PlainDataOf(Type);
    if ((Plain & DATA_1) != 0 && Data1 != 0)
    {
        FreeMessageData(Data1);
        // Zeroed so that a second release frees nothing twice.
        Data1 = 0;
    }
    if ((Plain & DATA_2) != 0 && Data2 != 0)
    {
        FreeMessageData(Data2);
        Data2 = 0;
    }
}

CMessageQueue::~CMessageQueue()
{
    while (!m_Queue.empty())
    {
        // getMessage takes the front record out, so each pass shortens the queue.
        TQueuedMessage* Message = getMessage();
        try
        {
            if (Message != nullptr)
                Message->releaseData();
        }
        catch (...)
        {
            // Nobody is left to tell at process exit.
        }
        delete Message;
    }
}

void CMessageQueue::postMessage(const TQueuedMessage& Message)
{
    // The queue owns this heap copy; the caller's record is left as it is.
    m_Queue.push_back(new TQueuedMessage(Message));
}

void CMessageQueue::postMessage(int Type, intptr_t Data1, intptr_t Data2)
{
    postMessage(TQueuedMessage{Type, Data1, Data2});
}

void CMessageQueue::postMessageFirst(const TQueuedMessage& Message)
{
    // Goes before everything already queued, so two such calls run in the reverse order of
    // posting.
    m_Queue.push_front(new TQueuedMessage(Message));
}

void CMessageQueue::postMessageFirst(int Type, intptr_t Data1, intptr_t Data2)
{
    postMessageFirst(TQueuedMessage{Type, Data1, Data2});
}

bool CMessageQueue::isEmpty() const
{
    return m_Queue.empty();
}

TQueuedMessage* CMessageQueue::getMessage()
{
    ASSERT(m_Queue.empty() == false);
    TQueuedMessage* Message = m_Queue.front();
    m_Queue.pop_front();
    return Message;
}

TQueuedMessage* CMessageQueue::peekMessage()
{
    ASSERT(m_Queue.empty() == false);
    // The record stays queued and owned by the queue.
    return m_Queue.front();
}

void CMessageQueue::clearMessages()
{
    releaseMessages([](const TQueuedMessage&) { return true; });
}

void CMessageQueue::removeMessages(int Type)
{
    releaseMessages([Type](const TQueuedMessage& Message) { return Message.Type == Type; });
}

TQueuedMessage* CMessageQueue::getFirstMessageExcept(bool (*Waiting)(int Type))
{
    for (auto Position = m_Queue.begin(); Position != m_Queue.end(); ++Position)
    {
        TQueuedMessage* Message = *Position;
        if (Message != nullptr && Waiting(Message->Type))
            continue;
        // Only the taken record leaves the queue, and the loop returns at once, so erasing does
        // not disturb the walk.
        m_Queue.erase(Position);
        return Message;
    }
    return nullptr;
}

void CMessageQueue::releaseMessages(const std::function<bool(const TQueuedMessage&)>& Matches)
{
    // A release that fails still frees its record; the others are released
    // all the same, and the first failure is passed on at the end.
    std::exception_ptr FirstFailure;
    std::deque<TQueuedMessage*> Kept;
    while (!m_Queue.empty())
    {
        TQueuedMessage* Message = m_Queue.front();
        m_Queue.pop_front();
        // Unmatched records go to Kept in their order; null entries are dropped.
        if (Message != nullptr && !Matches(*Message))
        {
            Kept.push_back(Message);
            continue;
        }
        if (Message == nullptr)
            continue;
        try
        {
            try
            {
                Message->releaseData();
            }
            catch (const TMyException& Inner)
            {
                char Data1[10];
                char Data2[10];
                FormatData(Data1, Message->Data1);
                FormatData(Data2, Message->Data2);
                char Text[128];
                FormatText(Text, sizeof(Text), "failed to clear messages (Type: %d Data1: %s Data2: %s)",
                           Message->Type, Data1, Data2);
                // Wraps the failure with the message's type and data. The outer catch then keeps
                // it, or any other exception, as the first failure.
                throw TMyException(__FILE__, __LINE__, Text, "", 0, "", 0, Inner);
            }
        }
        catch (...)
        {
            if (!FirstFailure)
                FirstFailure = std::current_exception();
        }
        delete Message;
    }
    // The queue is rebuilt only after every record has been looked at, so it holds just the kept
    // ones even when a failure is rethrown.
    m_Queue = std::move(Kept);
    if (FirstFailure)
        std::rethrow_exception(FirstFailure);
}
