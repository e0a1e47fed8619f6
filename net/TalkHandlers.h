// The server messages of talk and chat channels and of the player's refused
// steps; of the outfit dialog, the VIP list, tutorial hints, automap marks,
// quests and channel events; of the market; and the dialogs that the game
// server designs itself. The handlers are split over TalkHandlers.cpp,
// InfoHandlers.cpp, MarketHandlers.cpp and DialogHandlers.cpp.
#pragma once

#include <cstdint>

namespace TalkMessage
{
constexpr int STALK = 170;
constexpr int SCHANNELS = 171;
constexpr int SOPENCHANNEL = 172;
constexpr int SPRIVATECHANNEL = 173;
constexpr int SOPENOWNCHANNEL = 178;
constexpr int SCLOSECHANNEL = 179;
constexpr int SMESSAGE = 180;
constexpr int SSNAPBACK = 181;
constexpr int SWAIT = 182;
constexpr int SOUTFIT = 200;
constexpr int SBUDDYDATA = 210;
constexpr int SBUDDYSTATUSCHANGE = 211;
constexpr int STUTORIALHINT = 220;
constexpr int SAUTOMAPFLAG = 221;
constexpr int SQUESTLOG = 240;
constexpr int SQUESTLINE = 241;
constexpr int SCHANNELEVENT = 243;
constexpr int SOBJECTINFO = 244;
constexpr int SPLAYERINVENTORY = 245;
constexpr int SMARKETENTER = 246;
constexpr int SMARKETLEAVE = 247;
constexpr int SMARKETDETAIL = 248;
constexpr int SMARKETBROWSE = 249;
constexpr int SSHOWMODALDIALOG = 250;
} // namespace TalkMessage

// Puts the handlers of these messages into the dispatcher's table and the
// release of the server dialog record into the internal message queue.
void InstallTalkHandlers();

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

void ReceiveTalk();
void ReceiveChannels();
void ReceiveOpenChannel();
void ReceivePrivateChannel();
void ReceiveOpenOwnChannel();
void ReceiveCloseChannel();
void ReceiveMessage();
void ReceiveSnapBack();
void ReceiveWait();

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

void ReceiveOutfit();
void ReceiveBuddyData();
void ReceiveBuddyStatusChange();
void ReceiveTutorialHint();
void ReceiveAutomapFlag();
void ReceiveQuestLog();
void ReceiveQuestLine();
void ReceiveChannelEvent();
void ReceiveObjectInfo();
void ReceivePlayerInventory();

// ---- Market -------------------------------------------------------------------

void ReceiveMarketEnter();
void ReceiveMarketLeave();
void ReceiveMarketDetail();
void ReceiveMarketBrowse();

// ---- Server dialogs -------------------------------------------------------------

void ReceiveShowModalDialog();
