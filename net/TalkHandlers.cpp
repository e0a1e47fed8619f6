// Speech, system texts and chat channels go to the chat model; the refused
// steps and the waits go to the player's walk. Every handler reads its whole
// message before it changes anything, so a message cut short leaves the chat
// model as it was.
#include "net/TalkHandlers.h"

#include "foundation/Clock.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/TextUtils.h"
#include "foundation/Utils.h"
#include "net/ClientMessages.h"
#include "net/Dispatcher.h"
#include "net/Hooks.h"
#include "net/InternalMessages.h"
#include "net/MapHandlers.h"
#include "net/Network.h"
#include "net/ObjectDescriptions.h"
#include "net/ServerDialog.h"
#include "state/Bubbles.h"
#include "state/Channels.h"
#include "state/Filters.h"
#include "state/Market.h"
#include "state/MessageStorage.h"
#include "state/Talk.h"
#include "state/TextBuffer.h"
#include "world/Creatures.h"
#include "world/Effects.h"
#include "world/Map.h"
#include "world/Player.h"
#include "world/Walking.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The SnapBack position starts at 0, 0, 0, so a first refusal at exactly that predicted position
// already counts as one in a row.
int IgnoreIndicatorTime = 0;
int64_t LastReportTime = 0;
int SnapBackX = 0;
int SnapBackY = 0;
int SnapBackZ = 0;
int SnapBackCount = 0;

namespace
{
// Buffer sizes handed to GetString for speaker names, talk texts and channel names; names in
// channel-open messages get the longer OPEN_CHANNEL_NAME_LENGTH buffer.
constexpr int SPEAKER_LENGTH = 30;
constexpr int TALK_TEXT_LENGTH = 4096;
constexpr int CHANNEL_NAME_LENGTH = 30;
constexpr int OPEN_CHANNEL_NAME_LENGTH = 40;
// The tabs of chat channels are registered under this receive mode.
constexpr TalkMode CHANNEL_TAB_MODE = TALK_CHANNEL_CALL;
// The longest animated number: fewer than ten characters.
constexpr int ANIMATED_NUMBER_LENGTH = 10;

// Wire modes that only the client sends.
bool IsAcceptedChatMessageMode(int ChatMessageMode)
{
    return (ChatMessageMode >= CHATMESSAGE_NONE) && (ChatMessageMode < CHATMESSAGE_BEYONDLAST) &&
           (ChatMessageMode != CHATMESSAGE_PRIVATE_TO) && (ChatMessageMode != CHATMESSAGE_NPC_TO) &&
           (ChatMessageMode != CHATMESSAGE_GAMEMASTER_PRIVATE_TO) &&
           (ChatMessageMode != CHATMESSAGE_TUTORIAL_HINT);
}

// A mode without a layout leaves the rest of the message unreadable.
void CheckChatMessageMode(int ChatMessageMode)
{
    if (!IsAcceptedChatMessageMode(ChatMessageMode))
        ThrowAssertion(
            __FILE__, __LINE__,
            "(ChatMessageMode >= CHATMESSAGE_NONE) && (ChatMessageMode < CHATMESSAGE_BEYONDLAST) && "
            "(ChatMessageMode != CHATMESSAGE_PRIVATE_TO) && (ChatMessageMode != CHATMESSAGE_NPC_TO) && "
            "(ChatMessageMode != CHATMESSAGE_GAMEMASTER_PRIVATE_TO) && "
            "(ChatMessageMode != CHATMESSAGE_TUTORIAL_HINT)",
            "ChatMessageMode", ChatMessageMode);
}

// A channel id is kept only while the console has a tab for it.
int KnownChannel(int Channel)
{
    // -1 passes through unchanged; an id whose tab is missing becomes -1, so for example channel 5
    // without a tab is handed on as no channel and GetTalkModeFromChatMessageMode is told there is
    // none.
    if (Channel == -1 || GetTextBuffer(nullptr, CHANNEL_TAB_MODE, Channel) == nullptr)
        return -1;
    return Channel;
}

void ShowIgnoredMessage()
{
    // Lights the console's ignore button for one second from now.
    IgnoreIndicatorTime = GetMillisecondsSinceStart() + 1000;
}

using TName = std::array<char, SPEAKER_LENGTH>;

// Reads Count names of at most SPEAKER_LENGTH bytes each, in the order sent; Count comes from a
// wire word, so up to 65535 names.
std::vector<TName> ReadNames(TByteBufferReader& Reader, int Count)
{
    std::vector<TName> Names(static_cast<size_t>(Count));
    for (TName& Name : Names)
        GetString(Reader, Name.data(), SPEAKER_LENGTH);
    return Names;
}

// Reads id, name, participants and invitees in full before creating anything, so a short message
// leaves no tab or channel record behind.
void OpenChannel(TByteBufferReader& Reader, int MessageType)
{
    int ChannelID = 0;
    try
    {
        ChannelID = GetWord(Reader);
        char ChannelName[OPEN_CHANNEL_NAME_LENGTH];
        GetString(Reader, ChannelName, sizeof(ChannelName));
        std::vector<TName> Participants = ReadNames(Reader, GetWord(Reader));
        std::vector<TName> Invitees = ReadNames(Reader, GetWord(Reader));

        CTextBuffer* Buffer = GetTextBuffer(nullptr, CHANNEL_TAB_MODE, ChannelID);
        // Opening a channel always ends with a console tab for it, so later talk on this id passes
        // KnownChannel.
        if (Buffer == nullptr)
            Buffer = CreateTextBuffer(CHANNEL_TAB_MODE, nullptr, CHANNEL_TAB_MODE, ChannelID);
        auto Channel = std::make_unique<TOpenedChannel>(ChannelName, Buffer);
        Channel->setNumberOfParticipants(static_cast<int>(Participants.size()));
        for (size_t i = 0; i < Participants.size(); ++i)
            Channel->setParticipant(static_cast<int>(i), Participants[i].data());
        Channel->setNumberOfInvitees(static_cast<int>(Invitees.size()));
        for (size_t i = 0; i < Invitees.size(); ++i)
            Channel->setInvitee(static_cast<int>(i), Invitees[i].data());
        PostNetMessage(MessageType, 0, reinterpret_cast<intptr_t>(Channel.get()));
        // Ownership passes to the queue only after the post; a throw before it frees the record
        // through the unique_ptr.
        Channel.release();
    }
    CATCH_WRAP1(ChannelID);
}

// The animated numbers of damage, healing and experience. A field outside the
// kept map or a colour outside the cube shows no number.
void ShowAnimatedNumbers(int x, int y, int z, const uint32_t Values[2], const int Colors[2])
{
    // Nothing is shown when both values are zero; GetKeptField turns the world position into
    // kept-map coordinates or rejects it.
    if (Values[0] == 0 && Values[1] == 0)
        return;
    int rx = 0, ry = 0, rz = 0;
    if (!GetKeptField(x, y, z, rx, ry, rz))
        return;
    for (int i = 0; i < 2; ++i)
    {
        if (Values[i] == 0 || !IsColorCubeIndex(Colors[i]))
            continue;
        char Number[ANIMATED_NUMBER_LENGTH];
        // The wire value is shown as a signed number, so values above the int32 range print
        // negative.
        FormatText(Number, sizeof(Number), "%d", static_cast<int32_t>(Values[i]));
        AddTextEffect(rx, ry, rz, Colors[i], Number);
    }
}
} // namespace

// Returns the name in front of " invites you to h", else the text between "You have been excluded
// from " and the last "'s channel."; for "You have been excluded from Bo's channel." Name gets
// "Bo".
void GetInvitationName(const char* Text, char* Name, int MaxLength)
{
    ASSERT(Text!=NULL);
    ASSERT(Name!=NULL);
    ASSERT1(MaxLength>0, MaxLength);
    std::string Message(Text);
    std::string Result;
    static const std::string INVITES = " invites you to h";
    static const std::string EXCLUDED = "You have been excluded from ";
    static const std::string CHANNEL = "'s channel.";
    size_t Invites = Message.find(INVITES);
    if (Invites != std::string::npos)
        Result = Message.substr(0, Invites);
    else
    {
        size_t Excluded = Message.find(EXCLUDED);
        // rfind picks the last channel suffix, so a name that itself contains the suffix stays
        // whole.
        size_t Channel = Message.rfind(CHANNEL);
        // The suffix must start after the prefix ends, which keeps the substring length from going
        // negative.
        if (Excluded != std::string::npos && Channel != std::string::npos &&
            Channel >= Excluded + EXCLUDED.size())
            Result = Message.substr(Excluded + EXCLUDED.size(), Channel - Excluded - EXCLUDED.size());
    }
    CopyText(Name, Result.c_str(), static_cast<size_t>(MaxLength));
}

void ReceiveTalk(TByteBufferReader& Reader)
{
    int ChatMessageMode = 0;
    try
    {
        uint32_t StatementID = GetQuad(Reader);
        char Speaker[SPEAKER_LENGTH];
        GetString(Reader, Speaker, sizeof(Speaker));
        int SpeakerLevel = GetWord(Reader);
        ChatMessageMode = GetByte(Reader);
        // Checked before reading on, because only accepted modes have a known layout for the rest
        // of the message.
        CheckChatMessageMode(ChatMessageMode);
        int x = 0, y = 0, z = 0;
        int Channel = -1;
        // These modes carry a position word, word and byte; those carry a channel word; all others
        // go straight to the text.
        switch (ChatMessageMode)
        {
        case 1:
        case 2:
        case 3:
        case 9:
        case 10:
        case 35:
        case 36:
            x = GetWord(Reader);
            y = GetWord(Reader);
            z = GetByte(Reader);
            break;
        case 7:
        case 8:
        case 14:
            Channel = GetWord(Reader);
            break;
        default:
            break;
        }
        char Text[TALK_TEXT_LENGTH];
        GetString(Reader, Text, sizeof(Text));
        // Links are filtered before the text reaches any talkbox or console buffer.
        NetControlHooks.FilterLinks(Text);

        // A channel without a tab is treated as no channel before the mode is chosen.
        Channel = KnownChannel(Channel);
        TalkMode Mode = GetTalkModeFromChatMessageMode(ChatMessageMode, Channel != -1);
        // Only speech in these mode ranges is checked against the ignore list; an ignored
        // speaker's text is dropped whole and only the indicator changes.
        bool IgnoreTested = In(Mode, TALK_SAY, TALK_YELL) || In(Mode, TALK_PRIVATE_MESSAGE, TALK_ANIMAL_LOUD);
        if (IgnoreTested && IsIgnored(Speaker, Mode))
        {
            ShowIgnoredMessage();
            return;
        }
        switch (Mode)
        {
        case TALK_SAY:
        case TALK_WHISPER:
        case TALK_YELL:
            SetTalkbox(Speaker, Text, Mode, x, y, z);
            AddText(Speaker, StatementID, Text, Mode, SpeakerLevel, -1, false);
            break;
        case TALK_FROM_NPC_START:
            // The first NPC text is stored under the speaker's name and position; later
            // TALK_FROM_NPC texts continue the block found by that name.
            TSingleton<TMessageStorage>::getInstance().setMessage(Speaker, TPosition{x, y, z}, Text);
            break;
        case TALK_FROM_NPC:
        {
            TMessageBlock* Block = TSingleton<TMessageStorage>::getInstance().findBlock(Speaker);
            if (Block != nullptr)
                Block->start(Text);
            break;
        }
        case TALK_PRIVATE_MESSAGE:
        case TALK_GAMEMASTER_BROADCAST:
        case TALK_GAMEMASTER_MESSAGE:
            // These modes read no position, so the talkbox gets 0, 0, 0.
            SetTalkbox(Speaker, Text, Mode, 0, 0, 0);
            AddText(Speaker, StatementID, Text, Mode, SpeakerLevel, -1, false);
            break;
        case TALK_CHANNEL_CALL:
        case TALK_CHANNEL_MESSAGE:
        case TALK_GAMEMASTER_CHANNELCALL:
        case TALK_CHANNEL_HIGHLIGHT:
            // Channel may still be -1 here when the tab has been closed.
            AddText(Speaker, StatementID, Text, Mode, SpeakerLevel, Channel, false);
            break;
        case TALK_ANIMAL_LOW:
        case TALK_ANIMAL_LOUD:
            // Animal sounds go to the talkbox only and leave no console line.
            SetTalkbox(Speaker, Text, Mode, x, y, z);
            break;
        default:
            // A mode that has a layout but nothing to show it with: the text
            // was read whole and is dropped.
            ReportServerValue("unknown talk mode [bug0000649]", "TalkMode", Mode, "ChatMessageMode",
                              ChatMessageMode);
            break;
        }
    }
    CATCH_WRAP1(ChatMessageMode);
}

void ReceiveChannels(TByteBufferReader& Reader)
{
    int Count = 0;
    try
    {
        Count = GetByte(Reader);
        // Element 0 holds the count and the ids follow: Count 2 gives {2, id0, id1}.
        std::vector<int32_t> IDs(static_cast<size_t>(Count) + 1);
        IDs[0] = Count;
        std::unique_ptr<char[]> Names;
        if (Count > 0)
        {
            // Names get CHANNEL_NAME_LENGTH zeroed bytes each; with Count 0 the names block stays
            // null and is posted as 0.
            Names.reset(new char[static_cast<size_t>(Count) * CHANNEL_NAME_LENGTH]);
            std::memset(Names.get(), 0, static_cast<size_t>(Count) * CHANNEL_NAME_LENGTH);
        }
        for (int i = 0; i < Count; ++i)
        {
            IDs[static_cast<size_t>(i) + 1] = GetWord(Reader);
            GetString(Reader, Names.get() + static_cast<size_t>(i) * CHANNEL_NAME_LENGTH,
                      CHANNEL_NAME_LENGTH);
        }
        // The queue frees plain blocks as char arrays.
        std::unique_ptr<char[]> IDBlock(new char[IDs.size() * sizeof(int32_t)]);
        std::memcpy(IDBlock.get(), IDs.data(), IDs.size() * sizeof(int32_t));
        PostNetMessage(MESSAGE_CHANNEL_LIST, reinterpret_cast<intptr_t>(IDBlock.get()),
                       reinterpret_cast<intptr_t>(Names.get()));
        // Both blocks are released only after the post, so a read that stops early frees them.
        IDBlock.release();
        Names.release();
    }
    CATCH_WRAP1(Count);
}

void ReceiveOpenChannel(TByteBufferReader& Reader)
{
    OpenChannel(Reader, MESSAGE_OPEN_CHANNEL);
}

void ReceiveOpenOwnChannel(TByteBufferReader& Reader)
{
    OpenChannel(Reader, MESSAGE_OPEN_OWN_CHANNEL);
}

void ReceivePrivateChannel(TByteBufferReader& Reader)
{
    try
    {
        std::unique_ptr<char[]> Name(new char[SPEAKER_LENGTH]);
        GetString(Reader, Name.get(), SPEAKER_LENGTH);
        PostNetMessage(MESSAGE_OPEN_PRIVATE_CHAT, 0, reinterpret_cast<intptr_t>(Name.get()));
        Name.release();
    }
    CATCH_WRAP();
}

void ReceiveCloseChannel(TByteBufferReader& Reader)
{
    int ChannelID = 0;
    try
    {
        ChannelID = GetWord(Reader);
        CTextBuffer* Buffer = GetTextBuffer(nullptr, CHANNEL_TAB_MODE, ChannelID);
        // A close for a channel without a tab is ignored.
        if (Buffer == nullptr)
            return;
        AppendTextLine("The channel has been closed. You need to re-join the channel if you get invited.", 0,
                       Buffer, 0, TALK_ADMIN_MESSAGE, nullptr);
        // The tab stays and keeps its history; it is only marked as no longer open.
        Buffer->setOpen(false);
    }
    CATCH_WRAP1(ChannelID);
}

void ReceiveMessage(TByteBufferReader& Reader)
{
    int ChatMessageMode = 0;
    try
    {
        ChatMessageMode = GetByte(Reader);
        CheckChatMessageMode(ChatMessageMode);
        int Channel = -1;
        int x = 0, y = 0, z = 0;
        uint32_t Values[2] = {0, 0};
        int Colors[2] = {0, 0};
        // Mode 6 carries a channel word; modes 22 to 28 carry a position and one value and colour,
        // and 22, 23 and 26 a second value and colour.
        if (ChatMessageMode == 6)
            Channel = GetWord(Reader);
        else if (In(ChatMessageMode, 22, 28))
        {
            x = GetWord(Reader);
            y = GetWord(Reader);
            z = GetByte(Reader);
            Values[0] = GetQuad(Reader);
            Colors[0] = GetByte(Reader);
            if (ChatMessageMode == 22 || ChatMessageMode == 23 || ChatMessageMode == 26)
            {
                Values[1] = GetQuad(Reader);
                Colors[1] = GetByte(Reader);
            }
        }
        char Text[TALK_TEXT_LENGTH];
        GetString(Reader, Text, sizeof(Text));
        NetControlHooks.FilterLinks(Text);

        // Numbers are shown before any filtering below, and only modes 22 to 28 can have non-zero
        // values.
        ShowAnimatedNumbers(x, y, z, Values, Colors);

        // Modes 32, 33 and 34 name fixed channels 0 and 1, which KnownChannel then drops if their
        // tab is missing.
        if (ChatMessageMode == 32)
            Channel = 0;
        else if (ChatMessageMode == 33 || ChatMessageMode == 34)
            Channel = 1;
        Channel = KnownChannel(Channel);

        // Clearing LastReportTime lets the report wizard send again.
        if (ChatMessageMode == 37)
            LastReportTime = 0;

        // With the market dialog open, the text goes to a message box and the offer list matching
        // OpenMarketDialog is requested anew.
        if (ChatMessageMode == 41 && OpenMarketDialog != 0)
        {
            // The market dialog closes for the box and opens again after it.
            NetControlHooks.ResetActionState();
            PostMessageBox("Market Message", NewMessageText(Text));
            if (OpenMarketDialog == 1)
                PostNetMessage(MESSAGE_MARKET_OFFERS, 0, 0);
            else if (OpenMarketDialog == 2)
                PostNetMessage(MESSAGE_MARKET_OWN_OFFERS, 0, 0);
        }

        // A mode-6 text whose named player is ignored is dropped without lighting the ignore
        // indicator.
        if (ChatMessageMode == 6)
        {
            char Name[SPEAKER_LENGTH];
            GetInvitationName(Text, Name, sizeof(Name));
            if (Name[0] != 0 && IsIgnored(Name, TALK_NONE))
                return;
        }

        TalkMode Mode = GetTalkModeFromChatMessageMode(ChatMessageMode, Channel != -1);
        // Modes 26 to 28 are passed to AddText as texts about others.
        bool OfOthers = In(ChatMessageMode, 26, 28);
        if (Mode == TALK_ADMIN_MESSAGE || Mode == TALK_EVENT_MESSAGE || Mode == TALK_INFO_MESSAGE)
            SetMessageTalkbox(Mode, Text);
        // TALK_STATUS_MESSAGE reaches the status line only for wire mode 29; TALK_STATUS_ONLY
        // texts go there and never to the console.
        if (Mode == TALK_SYSTEM_MESSAGE || Mode == TALK_STATUS_ONLY ||
            (Mode == TALK_STATUS_MESSAGE && ChatMessageMode == 29))
            SetStatusMessage(Text);
        if (Mode != TALK_NONE && Mode != TALK_STATUS_ONLY)
            AddText(nullptr, 0, Text, Mode, 0, Channel, OfOthers);
        // An event message while the player is in the fixed area also opens the server log.
        if (Mode == TALK_EVENT_MESSAGE && IsPlayerInFixedArea())
            PostNetMessage(MESSAGE_SHOW_SERVER_LOG, 0, 0);
    }
    CATCH_WRAP1(ChatMessageMode);
}

void ReceiveSnapBack(TByteBufferReader& Reader)
{
    try
    {
        int Direction = GetByte(Reader);
        int x = 0, y = 0, z = 0;
        GetPredictedPlayerPosition(x, y, z);
        // Counts refusals in a row at an unchanged predicted position; a different position
        // restarts at 0.
        if (x == SnapBackX && y == SnapBackY && z == SnapBackZ)
            SnapBackCount += 1;
        else
            SnapBackCount = 0;
        SnapBackX = x;
        SnapBackY = y;
        SnapBackZ = z;
        // The server refuses every step at one place: stop trying.
        if (SnapBackCount >= 16)
        {
            ResetAutoWalk();
            AttackedCreatureID = 0;
            FollowedCreatureID = 0;
            SendCancel();
            SnapBackCount = 0;
        }
        // A new path is sent only when PlayerSnapBack reports that one is needed.
        if (PlayerSnapBack(Direction))
            SendGoPath();
    }
    CATCH_WRAP();
}

void ReceiveWait(TByteBufferReader& Reader)
{
    try
    {
        int Delay = GetWord(Reader);
        // Without a player id or a known player creature the wait is dropped.
        TCreature* Player = GetPlayerID() != 0 ? GetCreature(GetPlayerID()) : nullptr;
        if (Player != nullptr)
            Player->StepEndTime += Delay;
    }
    CATCH_WRAP();
}
