// The server messages of talk and chat channels and of the player's refused
// steps; of the outfit dialog, the VIP list, tutorial hints, automap marks,
// quests and channel events; of the market; and the dialogs that the game
// server designs itself. The handlers are split over TalkHandlers.cpp,
// InfoHandlers.cpp, MarketHandlers.cpp and DialogHandlers.cpp.
#pragma once

#include "foundation/ByteBuffer.h"
#include "net/ServerMessages.h"

#include <cstdint>

// GetMillisecondsSinceStart until which the console's button for ignoring
// players shows that a message was just ignored; the console clears it.
extern int IgnoreIndicatorTime;
// Calendar seconds of the last rule-violation report sent; the report wizard
// sets it when it sends, the server's notice that reports are welcome again
// clears it.
extern int64_t LastReportTime;
// GetMillisecondsSinceStart until which the automap window makes its marks
// blink after the server set one; 0 none. The automap window clears it.
extern int AutomapMarkHighlightTime;

// The predicted player position at the last refused step, and how many
// refusals in a row found it unchanged.
extern int SnapBackX;
extern int SnapBackY;
extern int SnapBackZ;
extern int SnapBackCount;

// ---- Talk and channels --------------------------------------------------------

void ReceiveTalk(TByteBufferReader& Reader);
void ReceiveChannels(TByteBufferReader& Reader);
void ReceiveOpenChannel(TByteBufferReader& Reader);
void ReceivePrivateChannel(TByteBufferReader& Reader);
void ReceiveOpenOwnChannel(TByteBufferReader& Reader);
void ReceiveCloseChannel(TByteBufferReader& Reader);
void ReceiveMessage(TByteBufferReader& Reader);
void ReceiveSnapBack(TByteBufferReader& Reader);
void ReceiveWait(TByteBufferReader& Reader);

// The player named in a channel invitation or exclusion text; empty when the
// text is neither.
void GetInvitationName(const char* Text, char* Name, int MaxLength);

// ---- Outfits, VIPs, hints, marks, quests and channel events -------------------

constexpr int AVAILABLE_OUTFITS = 50;
constexpr int AVAILABLE_MOUNTS = 50;
// The elements of the outfit record that MESSAGE_SELECT_OUTFIT carries in
// Data1 (int32 each): 0 look type, 1..4 colours, 5 add-ons, 6 mount, 7 the
// number N of outfits, 8 the number M of mounts, 9 + 2i and 10 + 2i look type
// and add-ons of outfit i, 9 + 2N + j the look type of mount j.
constexpr int OUTFIT_RECORD_ELEMENTS = 9 + 2 * AVAILABLE_OUTFITS + AVAILABLE_MOUNTS;
// Data2 holds 30 bytes per name: the outfits', then the mounts'.
constexpr int OUTFIT_NAME_LENGTH = 30;
constexpr int OUTFIT_NAME_SLOTS = AVAILABLE_OUTFITS + AVAILABLE_MOUNTS;
// The tutorial hints the client knows.
constexpr int FIRST_TUTORIAL_HINT = 1;
constexpr int LAST_TUTORIAL_HINT = 39;

void ReceiveOutfit(TByteBufferReader& Reader);
void ReceiveBuddyData(TByteBufferReader& Reader);
void ReceiveBuddyStatusChange(TByteBufferReader& Reader);
void ReceiveTutorialHint(TByteBufferReader& Reader);
void ReceiveAutomapFlag(TByteBufferReader& Reader);
void ReceiveQuestLog(TByteBufferReader& Reader);
void ReceiveQuestLine(TByteBufferReader& Reader);
void ReceiveChannelEvent(TByteBufferReader& Reader);
void ReceiveObjectInfo(TByteBufferReader& Reader);
void ReceivePlayerInventory(TByteBufferReader& Reader);

// ---- Market -------------------------------------------------------------------

void ReceiveMarketEnter(TByteBufferReader& Reader);
void ReceiveMarketLeave(TByteBufferReader& Reader);
void ReceiveMarketDetail(TByteBufferReader& Reader);
void ReceiveMarketBrowse(TByteBufferReader& Reader);

// ---- Server dialogs -------------------------------------------------------------

void ReceiveShowModalDialog(TByteBufferReader& Reader);
