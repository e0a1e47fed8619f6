// The one connection of the client (first to a login server, then to a game
// server), its receive buffer, and the packet framing on both sides.
#pragma once

#include "foundation/ByteBuffer.h"
#include "platform/Resolver.h"
#include "platform/Socket.h"

#include <cstdint>
#include <string>
#include <vector>

class CPlayerSocket : public Platform::TAsyncSocket
{
public:
    CPlayerSocket() = default;
    ~CPlayerSocket() override = default;

    void onConnect(int nErrorCode) override;
    void onReceive(int nErrorCode) override;
    void onClose(int nErrorCode) override;
    void readData(bool ReadAll);

    bool m_ErrorReported = false;
};

using TConnectHandler = void (*)(CPlayerSocket* Socket);
using TEventHandler = void (*)();

inline constexpr int RECEIVE_BUFFER_SIZE = 24590;
inline constexpr int SEND_BUFFER_SIZE = 2048;
inline constexpr int CONNECT_TIMEOUT_TICKS = 150;

extern CPlayerSocket* PlayerSocket;
extern int PlayerSocketPointerStatus;
extern int ConnectTimeout;
extern int ConnectTimeoutTicks;

extern uint8_t ReceiveBuffer[RECEIVE_BUFFER_SIZE];
extern int NextToWrite;
extern int PacketsEnd;
extern int CurrentPacketSize;
extern uint8_t SendBuffer[SEND_BUFFER_SIZE];
extern TByteBufferWriter SendWriter;
extern uint8_t LastPacketBytes[16];

// Connection (socket, look-up, time-out, errors).
void InitNetwork(TConnectHandler ConnectHandler, TEventHandler ReceiveHandler, TEventHandler CloseHandler);
void ExitNetwork();
void ConnectToAdminServer();
void ConnectToGameServer();
void Disconnect(bool Force);
void ShutdownSocket();
void CheckConnectTimeout();
bool ResolveHostName(const char* Hostname);
// The answer of a host look-up, delivered on the main thread.
void HandleHostResolved(const Platform::TResolverAnswer& Answer);
// Whether everything sent so far has gone to the system without an error: it
// left the client, though the server may not have read it yet.
bool EverythingSent();
int CreateSocket();
int ConnectSocket(const char* IPAddress, uint16_t Port, bool ArmTimeout);
void HandleConnectionError(CPlayerSocket* Socket, int ErrorCode);
// Ends a relogin when its old connection has ended, however it ended: the
// client connects again, to the game while the relogin is fresh, to the login
// server from its own states. InGame: the old connection was in the game.
void FinishRelogin(bool InGame);
// Waits up to TimeoutMilliseconds for socket events and look-up answers and
// handles them; the main loop and the tests call it.
int PollNetwork(int TimeoutMilliseconds);

// Bad server input: the connection ends, the player sees a box naming the
// failed message, the diagnostic goes to standard error, the process goes on.
void HandleProtocolError(const char* What, const std::string& Diagnostic);
// A server value that the client drops or clamps instead of failing its
// message: the diagnostic on standard error names the check and what came,
// so the log keeps what the player's screen does not show.
void ReportServerValue(const char* Diagnostic, const char* Name = nullptr, int64_t Value = 0,
                       const char* Name2 = nullptr, int64_t Value2 = 0);
// Advances PacketsEnd over the complete packets after it; the number of
// packets completed, or -1 after a length that is refused (the connection
// has then ended).
int CompleteReceivedPackets();
// Forgets every buffered byte of the current connection.
void DropReceivedData();

// Send side.
void BeginCommand(int CommandType);
void AddByte(uint8_t Data);
void AddWord(uint16_t Data);
void AddQuad(uint32_t Data);
void AddString(const char* Text);
void AddBytes(const uint8_t* Buffer);
void SendCommand(bool Encrypt);

// Receive side.
// The next message type of the buffered packets, or -1 when no complete packet
// is left; the reader of the packet (GetReceivedPacket) then stands behind it.
int GetNextCommand();
// The packet being read; the dispatcher hands it to each message's handler.
TByteBufferReader& GetReceivedPacket();
void ReadNextPacket();

// The readers of a server message's fields. Every read checks the room left;
// a read past the message's end throws and leaves the position unchanged.
uint8_t GetByte(TByteBufferReader& Reader);
uint16_t GetWord(TByteBufferReader& Reader);
uint32_t GetQuad(TByteBufferReader& Reader);
uint64_t GetLongQuad(TByteBufferReader& Reader);
void GetString(TByteBufferReader& Reader, char* Buffer, int MaxLength);
char* GetStringNew(TByteBufferReader& Reader);
void GetBytes(TByteBufferReader& Reader, uint8_t* Buffer, int Count);
long double GetDouble(TByteBufferReader& Reader);

namespace NetworkDetail
{
// The failing reads, with the checked reader's texts.
[[noreturn, gnu::cold]] void FailRead(TByteBufferReader& Reader, int Width);
} // namespace NetworkDetail

// Most fields are single numbers: their reads stay inline.
inline uint8_t GetByte(TByteBufferReader& Reader)
{
    if (Reader.Position < Reader.Size && Reader.Position >= 0) [[likely]]
        return Reader.Data[Reader.Position++];
    NetworkDetail::FailRead(Reader, 1);
}

inline uint16_t GetWord(TByteBufferReader& Reader)
{
    int p = Reader.Position;
    if (p >= 0 && Reader.Size - p >= 2) [[likely]]
    {
        Reader.Position = p + 2;
        return static_cast<uint16_t>(Reader.Data[p] | Reader.Data[p + 1] << 8);
    }
    NetworkDetail::FailRead(Reader, 2);
}

inline uint32_t GetQuad(TByteBufferReader& Reader)
{
    int p = Reader.Position;
    if (p >= 0 && Reader.Size - p >= 4) [[likely]]
    {
        Reader.Position = p + 4;
        const uint8_t* b = Reader.Data + p;
        return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
               static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    }
    NetworkDetail::FailRead(Reader, 4);
}
