/*
 * Keeps the chat model: two general buffers (Local Chat and Server Log) owned by this file, plus a
 * list of console filters that binds every other tab's buffer to a talk mode, a name and a
 * channel. Received texts enter through AddText and own texts through AddOwnMessage. Both pick a
 * target by walking ConsoleFilterList with MatchFilter and end in AppendTextLine, which builds the
 * line and sets ConsoleRedrawFlag. CreateTextBuffer and DeleteTextBuffer add and remove a buffer
 * together with its filter entry. InitTalk must run before texts arrive, since the routing asserts
 * that both general buffers exist; ExitTalk frees them again.
 */
#include "state/Talk.h"

#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "foundation/TextUtils.h"
#include "state/Bubbles.h"
#include "state/Filters.h"
#include "state/TextBuffer.h"

#include <cstring>
#include <string>

// Holds every tab except the two general buffers. Slots may be null after DeleteTextBuffer and are
// reused by AddFilter, so every walk over min..max skips nulls.
TConsoleFilterList ConsoleFilterList(0, 4, 5, nullptr);
// Set by every appended line and every clear below; nothing in this file resets it.
bool ConsoleRedrawFlag = false;

namespace
{
// Created by InitTalk, freed by ExitTalk and never entered into ConsoleFilterList, so these two
// buffers are recognised by pointer identity only.
CTextBuffer* DefaultTextBuffer = nullptr;
CTextBuffer* ServerMessagesTextBuffer = nullptr;

// Wire mode -> talk mode; -1: 6 and 32..34, which depend on whether the
// channel has a tab.
// clang-format off
constexpr signed char CHAT_TO_TALK[CHATMESSAGE_BEYONDLAST + 1] = {
    /*  0 */ TALK_NONE, TALK_SAY, TALK_WHISPER, TALK_YELL, TALK_PRIVATE_MESSAGE,
    /*  5 */ TALK_PRIVATE_TO, -1, TALK_CHANNEL_CALL, TALK_CHANNEL_HIGHLIGHT, TALK_SAY,
    /* 10 */ TALK_FROM_NPC_START, TALK_FROM_NPC, TALK_TO_NPC,
    /* 13 */ TALK_GAMEMASTER_BROADCAST, TALK_GAMEMASTER_CHANNELCALL, TALK_GAMEMASTER_MESSAGE,
    /* 16 */ TALK_PRIVATE_TO, TALK_SYSTEM_MESSAGE, TALK_ADMIN_MESSAGE, TALK_EVENT_MESSAGE,
    /* 20 */ TALK_STATUS_ONLY, TALK_INFO_MESSAGE, TALK_STATUS_MESSAGE, TALK_STATUS_MESSAGE,
    /* 24 */ TALK_STATUS_MESSAGE, TALK_STATUS_MESSAGE, TALK_STATUS_MESSAGE, TALK_STATUS_MESSAGE,
    /* 28 */ TALK_STATUS_MESSAGE, TALK_STATUS_MESSAGE, TALK_INFO_MESSAGE, TALK_INFO_MESSAGE,
    /* 32 */ -1, -1, -1, TALK_ANIMAL_LOW, TALK_ANIMAL_LOUD,
    /* 37 */ TALK_EVENT_MESSAGE, TALK_INFO_MESSAGE, TALK_SYSTEM_MESSAGE, TALK_EVENT_MESSAGE,
    /* 41 */ TALK_NONE, TALK_NONE,
};
// clang-format on

constexpr TRGBColor YELLOW(240, 240, 0);
constexpr TRGBColor LIGHT_BLUE(160, 160, 255);
constexpr TRGBColor CYAN(96, 248, 248);
constexpr TRGBColor WHITE(240, 240, 240);
constexpr TRGBColor RED(248, 96, 96);
constexpr TRGBColor ORANGE(255, 102, 0);

// Index = talk mode; 0 is never looked up.
// clang-format off
constexpr TRGBColor TALK_COLORS[TALK_MODE_BEYONDLAST] = {
    /*  0 */ TRGBColor(0, 0, 0), YELLOW, YELLOW, YELLOW, LIGHT_BLUE,
    /*  5 */ CYAN, CYAN, CYAN, YELLOW, WHITE,
    /* 10 */ RED, RED, RED, TRGBColor(240, 180, 0), ORANGE,
    /* 15 */ ORANGE, RED, WHITE, WHITE, WHITE,
    /* 20 */ TRGBColor(0, 240, 0), WHITE, LIGHT_BLUE, RED, RED,
};
// clang-format on

const char* const HELP_CHANNEL_WELCOME =
    "Welcome to the help channel.\nIn this channel you can ask questions about Nemra. Experienced players "
    "will gladly help you to the best of their knowledge. If their answer was helpful, reward them with a "
    "\"Thank You!\" which you can select by right-clicking on their statement.\nFor detailed information "
    "about quests and other game content, please take a look at our supported fansites in the community "
    "section of the official Nemra website.";

const char* const ADVERTISING_CHANNEL_WELCOME =
    "Here you can advertise all kinds of things. Among others, you can trade Nemra items, advertise "
    "ingame events, seek characters for a quest or a hunting group, find members for your guild or look "
    "for somebody to help you with something.\nIt goes without saying that all advertisements must conform "
    "to the Nemra Rules. Keep in mind that it is illegal to advertise trades including real money or Nemra "
    "characters.";

// The three modes a channel tab receives from other players; AppendTextLine uses this when it
// decides on report types.
bool IsChannelTalk(TalkMode Mode)
{
    return Mode == TALK_CHANNEL_CALL || Mode == TALK_GAMEMASTER_CHANNELCALL || Mode == TALK_CHANNEL_HIGHLIGHT;
}

// Looks only at the channel id, so any tab whose buffer reports NPC_CHANNEL_ID counts, whatever
// its filter mode.
bool HasNPCsTab()
{
    for (int i = ConsoleFilterList.min; i <= ConsoleFilterList.max; ++i)
    {
        TConsoleFilter* Entry = ConsoleFilterList.at(i);
        if (Entry != nullptr && Entry->TextBuffer != nullptr &&
            Entry->TextBuffer->getChannelID() == NPC_CHANNEL_ID)
            return true;
    }
    return false;
}

// Creates the NPCs tab on the first NPC text. CreateTextBuffer registers the filter at once, so
// the AddText call that triggered this already routes into the new buffer.
void EnsureNPCsTab()
{
    try
    {
        if (HasNPCsTab())
            return;
        CTextBuffer* Buffer = CreateTextBuffer(TALK_FROM_NPC, nullptr, TALK_TO_NPC, NPC_CHANNEL_ID);
        // The console takes the buffer over; should the message be dropped
        // unhandled, its release deletes the buffer again.
        if (Buffer != nullptr)
            MessageQueue.postMessageFirst(MESSAGE_SHOW_NPC_CHANNEL, reinterpret_cast<intptr_t>(Buffer), 0);
    }
    catch (PROGRAM_ERROR)
    {
        // Program errors pass through unchanged; only TMyException gets the extra context below.
        throw;
    }
    catch (const TMyException& Inner)
    {
        throw TMyException(__FILE__, __LINE__,
                           "failed to check whether NPC channel exists and if necessary create it", "", 0, "",
                           0, Inner);
    }
}
} // namespace

// The general buffers are checked first by pointer, since they report channel -1 and no addressee
// and would otherwise fall through to other. A named buffer gives its addressee, and a channel
// buffer with id 7 gives channel 7. Buffer is dereferenced after the first two checks.
std::string ShownTabName(const CTextBuffer* Buffer)
{
    if (Buffer == DefaultTextBuffer)
        return "Local Chat";
    if (Buffer == ServerMessagesTextBuffer)
        return "Server Log";
    if (Buffer->getChannelID() == NPC_CHANNEL_ID)
        return "NPCs";
    if (Buffer->getAddressee() != nullptr)
        return Buffer->getAddressee();
    if (Buffer->getChannelID() >= 0)
        return "channel " + std::to_string(Buffer->getChannelID());
    return "other";
}

TalkMode GetTalkModeFromChatMessageMode(int ChatMessageMode, bool ChannelKnown)
{
    // Values outside 0..42 give TALK_NONE before the 43-entry table is indexed.
    if (!In(ChatMessageMode, CHATMESSAGE_NONE, CHATMESSAGE_BEYONDLAST))
        return TALK_NONE;
    int Mode = CHAT_TO_TALK[ChatMessageMode];
    // For example, wire mode 33 gives TALK_CHANNEL_MESSAGE when the channel is known and
    // TALK_INFO_MESSAGE otherwise.
    if (Mode < 0)
        return ChannelKnown ? TALK_CHANNEL_MESSAGE : TALK_INFO_MESSAGE;
    return Mode;
}

// None and the end marker throw a plain message, and any other value outside 1..24 throws with the
// value attached. For example, TALK_PRIVATE_TO (22) gives the light blue entry and
// TALK_INFO_MESSAGE (20) the green one.
TRGBColor GetTalkColor(TalkMode TalkMode)
{
    if (TalkMode == TALK_NONE)
        ThrowMessage(__FILE__, __LINE__, "none is talking");
    if (TalkMode == TALK_MODE_BEYONDLAST)
        ThrowMessage(__FILE__, __LINE__, "something wrong is talking");
    if (!In(TalkMode, 1, TALK_MODE_BEYONDLAST - 1))
        throw TMyException(__FILE__, __LINE__, "something unknown is talking", "TalkMode", TalkMode, "", 0,
                           "");
    return TALK_COLORS[TalkMode];
}

CTextBuffer* GetDefaultTextBuffer()
{
    return DefaultTextBuffer;
}
CTextBuffer* GetServerMessagesTextBuffer()
{
    return ServerMessagesTextBuffer;
}

bool AppendToServerLog(const char* Text)
{
    if (ServerMessagesTextBuffer == nullptr)
        return false;
    AppendTextLine(Text, 0, ServerMessagesTextBuffer, 0, TALK_SYSTEM_MESSAGE, nullptr);
    return true;
}

bool MatchFilter(const TConsoleFilter* Filter, TalkMode Mode, const char* Name, int Channel)
{
    // Game master broadcasts, channel calls and messages never match a filter. AddText maps the
    // channel call to TALK_CHANNEL_CALL before matching, and the other two go to the Server Log.
    if (Mode == TALK_GAMEMASTER_BROADCAST || Mode == TALK_GAMEMASTER_CHANNELCALL ||
        Mode == TALK_GAMEMASTER_MESSAGE)
        return false;
    // The player's own text to an NPC matches the NPCs tab, even though that tab's filter is
    // registered under TALK_FROM_NPC.
    if (Mode == TALK_TO_NPC && Filter->Mode == TALK_FROM_NPC && Channel == NPC_CHANNEL_ID &&
        Filter->Channel == NPC_CHANNEL_ID)
        return true;
    // TALK_NONE in the filter accepts any mode, channel -1 any channel and an empty name any name.
    // A named filter needs an equal name ignoring case, so a null Name never matches it.
    if (Filter->Mode != Mode && Filter->Mode != TALK_NONE)
        return false;
    if (Filter->Channel != Channel && Filter->Channel != -1)
        return false;
    if (Filter->Name[0] == 0)
        return true;
    if (Name == nullptr)
        return false;
    return CompareTextNoCase(Filter->Name, Name, -1) == 0;
}

// Returns the lowest matching slot or -1. CreateTextBuffer relies on this to refuse a second tab
// for the same mode, name and channel.
int FindFilter(TConsoleFilterList& List, const char* Name, TalkMode Mode, int Channel)
{
    try
    {
        for (int i = List.min; i <= List.max; ++i)
        {
            const TConsoleFilter* Entry = List.at(i);
            if (Entry != nullptr && MatchFilter(Entry, Mode, Name, Channel))
                return i;
        }
        return -1;
    }
    CATCH_WRAP2(Channel, Mode);
}

// Finds a buffer's slot by pointer; gives -1 for buffers not in the list, such as the general
// ones.
int FindFilterByBuffer(const CTextBuffer* TextBuffer)
{
    ASSERT(TextBuffer!=NULL);
    for (int i = ConsoleFilterList.min; i <= ConsoleFilterList.max; ++i)
    {
        const TConsoleFilter* Entry = ConsoleFilterList.at(i);
        if (Entry != nullptr && Entry->TextBuffer == TextBuffer)
            return i;
    }
    return -1;
}

void AddFilter(TConsoleFilterList& List, CTextBuffer* TextBuffer, const char* Name, TalkMode Mode,
               int Channel, bool Permanent)
{
    try
    {
        // The first null slot is reused; with none, the entry goes one past the current end.
        int Slot = List.max + 1;
        for (int i = List.min; i <= List.max; ++i)
        {
            if (List.at(i) == nullptr)
            {
                Slot = i;
                break;
            }
        }
        TConsoleFilter* Entry = new TConsoleFilter;
        Entry->TextBuffer = TextBuffer;
        // A null Name leaves the entry's name empty, which MatchFilter treats as matching any
        // speaker or addressee.
        if (Name != nullptr)
            CopyText(Entry->Name, Name, sizeof(Entry->Name));
        Entry->Mode = Mode;
        Entry->Channel = Channel;
        Entry->Permanent = Permanent;
        try
        {
            // If storing throws, the entry is freed before the exception continues, since the list
            // does not hold it yet.
            List.at(Slot) = Entry;
        }
        catch (...)
        {
            delete Entry;
            throw;
        }
    }
    CATCH_WRAP2(Channel, Mode);
}

CTextBuffer* CreateTextBuffer(TalkMode ReceiveTalkMode, const char* Name, TalkMode SendTalkMode, int Channel)
{
    try
    {
        // A filter that already matches means the tab exists; nullptr then tells the caller that
        // nothing was made.
        if (FindFilter(ConsoleFilterList, Name, ReceiveTalkMode, Channel) != -1)
            return nullptr;

        CTextBuffer* Buffer = nullptr;
        // The NPC combination gets the NPCs buffer; otherwise receive and send mode must be equal.
        // A name with channel -1 makes an addressee buffer and neither name nor channel a plain
        // buffer. Channel 1 or 10 and above (e.g. 12) makes a private chat channel, and other
        // channels such as 7 a plain channel buffer. A name together with a channel throws.
        if (Name == nullptr && Channel == NPC_CHANNEL_ID && ReceiveTalkMode == TALK_FROM_NPC &&
            SendTalkMode == TALK_TO_NPC)
            Buffer = new CTextBufferNPCsChannel();
        else if (ReceiveTalkMode != SendTalkMode)
            ThrowMessage(__FILE__, __LINE__, "can't create text buffer");
        else if (Name != nullptr && Channel == -1)
            Buffer = new CTextBufferAddressee(Name, ReceiveTalkMode);
        else if (Name == nullptr && Channel == -1)
            Buffer = new CTextBuffer(ReceiveTalkMode);
        else if (Name == nullptr && (Channel == 1 || Channel >= 10))
            Buffer = new CTextBufferPrivateChatChannel(ReceiveTalkMode, Channel);
        else if (Name == nullptr)
            Buffer = new CTextBufferChannel(ReceiveTalkMode, Channel);
        else
            ThrowMessage(__FILE__, __LINE__, "can't create text buffer");

        try
        {
            // Registered under the receive mode, so received texts of that mode find the buffer.
            // On failure the buffer is freed before rethrowing, because no one else holds it yet.
            AddFilter(ConsoleFilterList, Buffer, Name, ReceiveTalkMode, Channel, false);
        }
        catch (...)
        {
            delete Buffer;
            throw;
        }

        const char* Welcome = nullptr;
        // The help channel and channels 5 and 6 open with a fixed system line. After that line is
        // added, markAsRead sets the flag that checkMarkedAsRead reports once.
        if (Channel == HELP_CHANNEL_ID)
            Welcome = HELP_CHANNEL_WELCOME;
        else if (Channel == 5 || Channel == 6)
            Welcome = ADVERTISING_CHANNEL_WELCOME;
        if (Welcome != nullptr)
        {
            AppendTextLine(Welcome, 0, Buffer, 0, TALK_SYSTEM_MESSAGE, nullptr);
            Buffer->markAsRead();
        }
        return Buffer;
    }
    CATCH_WRAP2(Channel, ReceiveTalkMode);
}

CTextBuffer* GetTextBuffer(const char* Name, TalkMode Mode, int Channel)
{
    try
    {
        int Filter = FindFilter(ConsoleFilterList, Name, Mode, Channel);
        if (Filter == -1)
            return nullptr;
        if (ConsoleFilterList.at(Filter) == nullptr)
            ThrowAssertion(__FILE__, __LINE__, "ConsoleFilterList(Filter)!=NULL");
        return ConsoleFilterList.at(Filter)->TextBuffer;
    }
    CATCH_WRAP2(Channel, Mode);
}

void DeleteTextBuffer(CTextBuffer* Buffer)
{
    // The general buffers live until ExitTalk and are silently kept.
    if (Buffer == DefaultTextBuffer || Buffer == ServerMessagesTextBuffer)
        return;
    // The filter entry is freed and its slot nulled before the buffer goes, so no lookup can reach
    // a deleted buffer; the buffer's destructor then tells its views.
    int Filter = FindFilterByBuffer(Buffer);
    ASSERT(Filter!=-1);
    delete ConsoleFilterList.at(Filter);
    ConsoleFilterList.at(Filter) = nullptr;
    delete Buffer;
}

void ClearTextBuffer(CTextBuffer* TextBuffer)
{
    ASSERT(TextBuffer!=NULL);
    TextBuffer->clearLines();
    ConsoleRedrawFlag = true;
}

// Clears lines only; the general buffers themselves stay.
void ClearGeneralTextBuffers()
{
    if (DefaultTextBuffer != nullptr)
        DefaultTextBuffer->clearLines();
    if (ServerMessagesTextBuffer != nullptr)
        ServerMessagesTextBuffer->clearLines();
    ConsoleRedrawFlag = true;
}

void AppendTextLine(const char* Text, int SpeakerLevel, CTextBuffer* TargetBuffer, uint32_t StatementID,
                    TalkMode TalkMode, const char* Speaker)
{
    try
    {
        ASSERT(TargetBuffer!=NULL);
        // Without a speaker the line gets no speaker prefix, no level and no report type.
        if (Speaker == nullptr)
        {
            TargetBuffer->addLine(new TTextLine(StatementID, TalkMode, Text, 0));
        }
        else
        {
            TTextLine* Line = new TTextLine(StatementID, TalkMode, Text, Speaker, SpeakerLevel);
            try
            {
                // Report types are only considered in the help channel or for speakers with a
                // level above 0.
                int C = TargetBuffer->getChannelID();
                bool ChannelTalk = IsChannelTalk(TalkMode);
                if (C == HELP_CHANNEL_ID || SpeakerLevel > 0)
                {
                    // Reportable means one of these: say, whisper, yell or private message in
                    // Local Chat; channel talk in channels 0..9 or in a private chat channel; or a
                    // private message in an addressee tab. The unsigned cast turns channel -1 into
                    // a huge value, so it fails the 0..9 test.
                    bool Reportable =
                        (TargetBuffer->isDefault() &&
                         (In(TalkMode, TALK_SAY, TALK_YELL) || TalkMode == TALK_PRIVATE_MESSAGE)) ||
                        (static_cast<unsigned>(C) <= 9 && ChannelTalk) ||
                        (TargetBuffer->isPrivateChatChannel() && ChannelTalk) ||
                        (TargetBuffer->getAddressee() != nullptr && TalkMode == TALK_PRIVATE_MESSAGE);
                    if (Reportable)
                    {
                        // Bit 0 is set for every reportable line and bit 1 in addition when there
                        // is a statement id. For example, StatementID 0 gives types 0b01 and 77
                        // gives 0b11.
                        if (StatementID != 0)
                            Line->setType(1);
                        Line->setType(0);
                    }
                }
            }
            catch (...)
            {
                // Until addLine takes it, the line belongs to this function and is freed on any
                // failure.
                delete Line;
                throw;
            }
            TargetBuffer->addLine(Line);
        }
        ConsoleRedrawFlag = true;
    }
    CATCH_WRAP2(TalkMode, StatementID);
}

// Server-type modes go to the Server Log and to every tab that shows server messages, and each
// option can suppress its class. All other modes go to one buffer chosen further down.
void AddText(const char* Speaker, uint32_t StatementID, const char* Text, TalkMode Mode, int SpeakerLevel,
             int Channel, bool OfOthers)
{
    try
    {
        ASSERT(Text!=NULL);
        bool ToServerMessages = false;
        switch (Mode)
        {
        case TALK_GAMEMASTER_BROADCAST:
        case TALK_GAMEMASTER_MESSAGE:
        case TALK_ADMIN_MESSAGE:
            ToServerMessages = true;
            break;
        case TALK_EVENT_MESSAGE:
        case TALK_SYSTEM_MESSAGE:
            // Event and system messages both depend on EventMessages.
            if (!EventMessages)
                return;
            ToServerMessages = true;
            break;
        case TALK_STATUS_MESSAGE:
            // Status lines marked as being of others also need StatusMsgOfOthers, on top of
            // StatusMessages.
            if (!StatusMessages || (OfOthers && !StatusMsgOfOthers))
                return;
            ToServerMessages = true;
            break;
        case TALK_INFO_MESSAGE:
            if (!InfoMessages)
                return;
            ToServerMessages = true;
            break;
        // Status-only texts never reach the console.
        case TALK_STATUS_ONLY:
            return;
        default:
            break;
        }

        if (ToServerMessages)
        {
            // Each receiving buffer gets its own TTextLine, because AppendTextLine builds a new
            // one per call.
            CTextBuffer* TargetBuffer = ServerMessagesTextBuffer;
            ASSERT(TargetBuffer != NULL);
            AppendTextLine(Text, SpeakerLevel, TargetBuffer, StatementID, Mode, Speaker);
            for (int i = ConsoleFilterList.min; i <= ConsoleFilterList.max; ++i)
            {
                TConsoleFilter* Entry = ConsoleFilterList.at(i);
                if (Entry == nullptr)
                    continue;
                TargetBuffer = Entry->TextBuffer;
                ASSERT(TargetBuffer!=NULL);
                if (TargetBuffer->ShowServerMessages)
                    AppendTextLine(Text, SpeakerLevel, TargetBuffer, StatementID, Mode, Speaker);
            }
            return;
        }

        CTextBuffer* TargetBuffer = DefaultTextBuffer;
        ASSERT(TargetBuffer != NULL);
        // Channel texts have no fallback and are dropped unless a tab matches, while other texts
        // fall back to Local Chat.
        if (Mode == TALK_CHANNEL_CALL || Mode == TALK_CHANNEL_MESSAGE ||
            Mode == TALK_GAMEMASTER_CHANNELCALL || Mode == TALK_CHANNEL_HIGHLIGHT)
            TargetBuffer = nullptr;
        // A channel message is matched by channel alone and shown without a speaker prefix.
        if (Mode == TALK_CHANNEL_MESSAGE)
            Speaker = nullptr;
        // Runs before the loop, so a freshly created NPCs tab is already in the list and receives
        // this very text.
        if (Mode == TALK_FROM_NPC_START || Mode == TALK_FROM_NPC)
            EnsureNPCsTab();

        // All channel variants match filters registered under TALK_CHANNEL_CALL, while the line
        // keeps the original Mode and so its own colour.
        TalkMode FilterMode = Mode;
        if (Mode == TALK_CHANNEL_MESSAGE || Mode == TALK_GAMEMASTER_CHANNELCALL ||
            Mode == TALK_CHANNEL_HIGHLIGHT)
            FilterMode = TALK_CHANNEL_CALL;
        // There is no break: the last matching slot wins, unlike FindFilter, which returns the
        // first.
        for (int i = ConsoleFilterList.min; i <= ConsoleFilterList.max; ++i)
        {
            const TConsoleFilter* Entry = ConsoleFilterList.at(i);
            if (Entry != nullptr && MatchFilter(Entry, FilterMode, Speaker, Channel))
                TargetBuffer = Entry->TextBuffer;
        }
        if (TargetBuffer != nullptr)
            AppendTextLine(Text, SpeakerLevel, TargetBuffer, StatementID, Mode, Speaker);
    }
    catch (...)
    {
        RethrowWrapped(__FILE__, __LINE__, "(int)StatementID", static_cast<int>(StatementID));
    }
}

// A channel call has no fallback; everything else falls back to Local Chat. Filters are matched on
// the addressee, not the speaker, and the line is always stored as TALK_PRIVATE_TO with statement
// id 0.
void AddOwnMessage(const char* Text, const char* Addressee, const char* Speaker, int SpeakerLevel,
                   TalkMode Mode, int Channel)
{
    try
    {
        CTextBuffer* TargetBuffer = Mode == TALK_CHANNEL_CALL ? nullptr : DefaultTextBuffer;
        for (int i = ConsoleFilterList.min; i <= ConsoleFilterList.max; ++i)
        {
            const TConsoleFilter* Entry = ConsoleFilterList.at(i);
            if (Entry != nullptr && MatchFilter(Entry, Mode, Addressee, Channel))
                TargetBuffer = Entry->TextBuffer;
        }
        if (TargetBuffer != nullptr)
            AppendTextLine(Text, SpeakerLevel, TargetBuffer, 0, TALK_PRIVATE_TO, Speaker);
    }
    CATCH_WRAP1(Channel);
}

// True when a tab's buffer both reports itself a private chat channel and carries the owner flag
// set through setChannelOwner.
bool HasOwnPrivateChatChannel()
{
    for (int i = ConsoleFilterList.min; i <= ConsoleFilterList.max; ++i)
    {
        const TConsoleFilter* Entry = ConsoleFilterList.at(i);
        if (Entry != nullptr && Entry->TextBuffer != nullptr && Entry->TextBuffer->isChannelOwner() &&
            Entry->TextBuffer->isPrivateChatChannel())
            return true;
    }
    return false;
}

// Sets the list defaults, clears the talk state and then replaces both general buffers with plain
// TALK_SAY buffers. Any earlier buffers are deleted first, so the function can run again.
void InitTalk()
{
    try
    {
        WhiteListActive = true;
        AllowBuddies = false;
        IgnoreListActive = true;
        ClearTalk();
        delete DefaultTextBuffer;
        DefaultTextBuffer = nullptr;
        delete ServerMessagesTextBuffer;
        ServerMessagesTextBuffer = nullptr;
        DefaultTextBuffer = new CTextBuffer(TALK_SAY);
        ServerMessagesTextBuffer = new CTextBuffer(TALK_SAY);
    }
    CATCH_WRAP();
}

void ClearTalk()
{
    try
    {
        ClearTalkboxes();
        SetStatusMessage(nullptr);
        ClearGeneralTextBuffers();
    }
    CATCH_WRAP();
}

// Afterwards both general buffer getters return nullptr and AppendToServerLog returns false; the
// tabs in ConsoleFilterList are left as they are.
void ExitTalk()
{
    try
    {
        ClearWhiteList();
        ClearAllowedBuddyList();
        ClearIgnoreList();
        delete DefaultTextBuffer;
        DefaultTextBuffer = nullptr;
        delete ServerMessagesTextBuffer;
        ServerMessagesTextBuffer = nullptr;
    }
    CATCH_WRAP();
}
