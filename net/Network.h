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
extern TByteBufferReader ReceiveReader;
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
std::vector<uint8_t> GetResolvedAddress();
// The answer of a host look-up, delivered on the main thread.
void HandleHostResolved(const Platform::TResolverAnswer& Answer);
int CreateSocket();
int ConnectSocket(const char* IPAddress, uint16_t Port, bool ArmTimeout);
void HandleConnectionError(CPlayerSocket* Socket, int ErrorCode);
// Waits up to TimeoutMilliseconds for socket events and look-up answers and
// handles them; the main loop and the tests call it.
int PollNetwork(int TimeoutMilliseconds);

// Bad server input: the connection ends, the player sees a box naming the
// failed message, the diagnostic goes to standard error, the process goes on.
void HandleProtocolError(const char* What, const std::string& Diagnostic);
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
int GetNextCommand();
uint8_t GetByte();
uint16_t GetWord();
uint32_t GetQuad();
uint64_t GetLongQuad();
void GetString(char* Buffer, int MaxLength);
char* GetStringNew();
void GetBytes(uint8_t* Buffer, int Count);
long double GetDouble();
void ReadNextPacket();
