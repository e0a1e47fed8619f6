// The messages of the login road: the two login messages, the connection
// check, the login-server replies, the patch download and the game login.
#pragma once

#include "foundation/ByteBuffer.h"
#include "foundation/Version.h"

#include <cstdint>

inline constexpr uint16_t CLIENT_OS = 2;

// Server message types of the login server.
enum ADMIN_MESSAGE_TYPE : int
{
    SADMINERROR = 10,
    SADMININFO = 11,
    SADMINMOTD = 20,
    SADMINPATCH = 30,
    SADMINFILE = 31,
    SADMINPATCHDATA = 32,
    SADMINCHARACTERLIST = 100,
};

// Client message types sent here.
enum CLIENT_MESSAGE_TYPE : int
{
    CADMINLOGIN = 0x01,
    CLOGIN = 0x0A,
    CENTERWORLD = 0x0F,
    CPING = 0x1D,
    CPINGBACK = 0x1E,
    CJOINCHANNEL = 0x98,
    CSETTACTICS = 0xA0,
};

// Login messages.
void SendAdminLogin(const char* AccountName, const char* Password, uint32_t ObjectFileSignature,
                    uint32_t SpriteFileSignature, uint32_t PictureFileSignature);
void SendLogin(const char* AccountName, const char* CharacterName, const char* Password, uint32_t TimeStamp,
               uint8_t Number);

// Client messages of the login road.
void SendEnterWorld();
void SendPing();
void SendPingBack();
void SendSetTactics();
void SendJoinChannel(int ChannelID);

// Connection check and latency.
extern int PingsInFlight;
extern int PingsSentInRound;
extern int IgnoredResponses;
extern uint64_t NextPing;
extern uint64_t RegularNextPing;
extern uint64_t AliveTimeout;
extern int64_t Latency;
extern bool ServerNotResponding;
// The clock of the check (whole seconds); tests may replace it.
extern uint64_t (*ConnectionCheckClock)();
void ResetConnectionCheck();
void MarkConnectionAlive(int Type);
bool CheckConnectionAlive();
int GetLatency();

// Login-server replies.
void ReceiveAdminError(TByteBufferReader& Reader);
void ReceiveAdminInfo(TByteBufferReader& Reader);
void ReceiveAdminMotd(TByteBufferReader& Reader);
void ReceiveAdminCharacterList(TByteBufferReader& Reader);
// Whether the login server has given a real answer on this connection
// (error, character list or patch) rather than only information texts.
extern bool AdminLoginAnswered;
// Whether the client asked the game server to end this connection (a logout,
// or leaving for another character): its close is no loss to tell of.
extern bool QuitGameSent;

// Patch download.
inline constexpr uint32_t MAX_PATCH_DATA_SIZE = 256u << 20;
extern int PatchFileNumber;
extern uint32_t PatchDataSize;
extern int PatchDataCount;
extern uint8_t* PatchData;
extern bool PatchIsWholeFile;
extern int PatchProgress;
void ReceiveAdminPatch(TByteBufferReader& Reader);
void ReceiveAdminFile(TByteBufferReader& Reader);
void ReceiveAdminPatchData(TByteBufferReader& Reader, uint32_t ObjectSignature, uint32_t SpriteSignature,
                           uint32_t PictureSignature);
bool ApplyPatch(int FileType, uint32_t Signature);
bool WriteWholeFile(int FileType);
void CancelPatch();
bool AbortPatch();

// Game login and world entry.
extern bool BugReportsAllowed;
void ReceivePendingStateEntered(TByteBufferReader& Reader);
void ReceiveWorldEntered(TByteBufferReader& Reader);
void ReceiveLoginError(TByteBufferReader& Reader);
void ReceiveLoginAdvice(TByteBufferReader& Reader);
void ReceiveLoginWait(TByteBufferReader& Reader);
void ReceiveLoginSuccess(TByteBufferReader& Reader);
void ReceivePing(TByteBufferReader& Reader);
void ReceiveLoginChallenge(TByteBufferReader& Reader, uint32_t& TimeStamp, uint8_t& Number);
void ReceiveDead(TByteBufferReader& Reader);
