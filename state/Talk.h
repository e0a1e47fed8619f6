// The chat model: talk modes, their colours, the registry of console text
// buffers and the routing of received and own texts into them.
#pragma once

#include "foundation/Container.h"
#include "foundation/Utils.h"

#include <cstdint>
#include <string>

class CTextBuffer;

// The chat model's classification of a text. Kept a plain int: the servers'
// values pass through it unchecked until a table look-up checks them.
using TalkMode = int;

enum : int
{
    TALK_NONE = 0,
    TALK_SAY = 1,
    TALK_WHISPER = 2,
    TALK_YELL = 3,
    TALK_TO_NPC = 4,
    TALK_FROM_NPC_START = 5,
    TALK_FROM_NPC = 6,
    TALK_PRIVATE_MESSAGE = 7,
    TALK_CHANNEL_CALL = 8,
    TALK_CHANNEL_MESSAGE = 9,
    TALK_GAMEMASTER_BROADCAST = 10,
    TALK_GAMEMASTER_CHANNELCALL = 11,
    TALK_GAMEMASTER_MESSAGE = 12,
    TALK_CHANNEL_HIGHLIGHT = 13,
    TALK_ANIMAL_LOW = 14,
    TALK_ANIMAL_LOUD = 15,
    TALK_ADMIN_MESSAGE = 16,
    TALK_EVENT_MESSAGE = 17,
    TALK_SYSTEM_MESSAGE = 18,
    TALK_STATUS_MESSAGE = 19,
    TALK_INFO_MESSAGE = 20,
    TALK_STATUS_ONLY = 21,
    TALK_PRIVATE_TO = 22,
    // Two modes that the client never produces; they still have a colour.
    TALK_RESERVED_23 = 23,
    TALK_RESERVED_24 = 24,
    TALK_MODE_BEYONDLAST = 25,
};

// The talk mode byte of the server messages.
enum : int
{
    CHATMESSAGE_NONE = 0,
    CHATMESSAGE_PRIVATE_TO = 5,
    CHATMESSAGE_NPC_TO = 12,
    CHATMESSAGE_GAMEMASTER_PRIVATE_TO = 16,
    CHATMESSAGE_TUTORIAL_HINT = 39,
    CHATMESSAGE_BEYONDLAST = 42,
};

// The channel ids with a fixed meaning in the client.
constexpr int NPC_CHANNEL_ID = 0xFFFE;
constexpr int HELP_CHANNEL_ID = 7;

// One entry of the console's tab list and of the three talk lists.
struct TConsoleFilter
{
    CTextBuffer* TextBuffer = nullptr;
    char Name[30] = {};
    TalkMode Mode = TALK_NONE;
    int Channel = -1;
    bool Permanent = false;
};

using TConsoleFilterList = TGrowingArray<TConsoleFilter*>;

// Binds every console tab's buffer to its (mode, name, channel).
extern TConsoleFilterList ConsoleFilterList;

// A line was appended or a general buffer cleared; the console clears it.
extern bool ConsoleRedrawFlag;
// The same flag under the name the lower layers know it by.
inline bool& ConsoleChanged = ConsoleRedrawFlag;

// The wire mode 0..42 to a talk mode; anything outside gives TALK_NONE.
TalkMode GetTalkModeFromChatMessageMode(int ChatMessageMode, bool ChannelKnown);
TRGBColor GetTalkColor(TalkMode Mode);

CTextBuffer* GetDefaultTextBuffer();
CTextBuffer* GetServerMessagesTextBuffer();
// Adds a system-message line to the Server Log and marks the console as
// changed. False when there is no Server Log (before the chat model starts
// or after it stops).
bool AppendToServerLog(const char* Text);

bool MatchFilter(const TConsoleFilter* Filter, TalkMode Mode, const char* Name, int Channel);
int FindFilter(TConsoleFilterList& List, const char* Name, TalkMode Mode, int Channel);
int FindFilterByBuffer(const CTextBuffer* TextBuffer);
void AddFilter(TConsoleFilterList& List, CTextBuffer* TextBuffer, const char* Name, TalkMode Mode,
               int Channel, bool Permanent);

CTextBuffer* CreateTextBuffer(TalkMode ReceiveTalkMode, const char* Name, TalkMode SendTalkMode, int Channel);
CTextBuffer* GetTextBuffer(const char* Name, TalkMode Mode, int Channel);
void DeleteTextBuffer(CTextBuffer* Buffer);
// The console tab of a buffer as the watcher of shown texts is told it
// (state/TextShown.h).
std::string ShownTabName(const CTextBuffer* Buffer);
void ClearTextBuffer(CTextBuffer* Buffer);
void ClearGeneralTextBuffers();

void AppendTextLine(const char* Text, int SpeakerLevel, CTextBuffer* TargetBuffer, uint32_t StatementID,
                    TalkMode Mode, const char* Speaker);
void AddText(const char* Speaker, uint32_t StatementID, const char* Text, TalkMode Mode, int SpeakerLevel,
             int Channel, bool OfOthers);
void AddOwnMessage(const char* Text, const char* Addressee, const char* Speaker, int SpeakerLevel,
                   TalkMode Mode, int Channel);
bool HasOwnPrivateChatChannel();

// Start and stop of the chat model.
void InitTalk();
void ClearTalk();
void ExitTalk();
