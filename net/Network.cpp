/*
 * Runs the client's single connection. It finds a login server among the hosts of THostManager, or
 * the game server of the active character, resolving names first where needed. It opens the socket
 * and moves on to the next host, or posts a "Connection failed" box, when an attempt fails.
 * Received bytes collect in ReceiveBuffer, where CompleteReceivedPackets marks whole packets,
 * ReadNextPacket checks, decrypts and frames them one at a time, and GetNextCommand and the Get*
 * readers read commands out of the current one. Commands to send are built in SendBuffer by
 * BeginCommand and the Add* calls, then SendCommand frames, checksums and optionally encrypts
 * them. InitNetwork must run first to set the three handlers, and the socket is only ever freed
 * through DeleteSocket.
 */
#include "net/Network.h"

#include "foundation/Clock.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/Random.h"
#include "foundation/Utils.h"
#include "foundation/Worlds.h"
#include "net/Communication.h"
#include "net/ConnectionState.h"
#include "net/Hooks.h"
#include "net/HostManager.h"
#include "net/InternalMessages.h"
#include "net/NetworkErrors.h"
#include "net/XTEA.h"
#include "platform/Latin1.h"
#include "state/Account.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

// PlayerSocketPointerStatus records which path last set or freed the socket: 5 init, 1 created, 2
// create failed, 3 connect failed, 4 disconnected, 6 exit. ConnectSocket reports it when it finds
// no socket.
CPlayerSocket* PlayerSocket = nullptr;
int PlayerSocketPointerStatus = 0;
// ConnectTimeout is the limit in ticks, 0 while disarmed; ConnectTimeoutTicks counts the
// CheckConnectTimeout calls since it was armed.
int ConnectTimeout = 0;
int ConnectTimeoutTicks = 0;

// Each packet is a 2-byte little-endian length followed by that many bytes.
uint8_t ReceiveBuffer[RECEIVE_BUFFER_SIZE];
int NextToWrite = 0;
// ReceiveBuffer is split in three: [0, CurrentPacketSize) is the packet being read, up to
// PacketsEnd are whole packets, and up to NextToWrite is a packet still arriving.
int PacketsEnd = 0;
int CurrentPacketSize = 0;
uint8_t SendBuffer[SEND_BUFFER_SIZE];
TByteBufferWriter SendWriter(SendBuffer, SEND_BUFFER_SIZE);
// The first bytes (up to 16) of the last framed packet's inner body, zero-filled when the body is
// shorter.
uint8_t LastPacketBytes[16];

namespace
{
// The packet being read, over the receive buffer.
TByteBufferReader ReceiveReader(ReceiveBuffer, 0);
} // namespace

namespace
{
TConnectHandler ConnectHandler = nullptr;
TEventHandler ReceiveHandler = nullptr;
TEventHandler CloseHandler = nullptr;

uint64_t HostLookupHandle = 0;
// The address from the last successful lookup, copied into the host it was asked for.
uint8_t ResolvedAddress[4] = {0, 0, 0, 0};

// The smallest and largest value of a packet's length field.
constexpr int MIN_PACKET_LENGTH = 12;
// The largest length still fits the buffer together with its 2-byte prefix. The smallest, 12, is
// the 4-byte checksum plus one 8-byte cipher block.
constexpr int MAX_PACKET_LENGTH = RECEIVE_BUFFER_SIZE - 2;

// The "Connection failed" box with its text (then owned by the queue); First
// puts it at the front, before what is waiting there.
void PostConnectionFailedBox(char* Text, bool First)
{
    // Text passes to the message queue in either branch and is not freed here.
    if (First)
        PostNetMessageFirst(MESSAGE_MESSAGEBOX, reinterpret_cast<intptr_t>("Connection failed"),
                            reinterpret_cast<intptr_t>(Text));
    else
        PostMessageBox("Connection failed", Text);
}

// The box with the text that Fill writes into its 1,024 bytes.
template <typename TFill> void PostConnectionFailedWith(TFill Fill, bool First = false)
{
    // If Fill throws, the text is freed and the exception goes on; otherwise the box owns it.
    char* Text = new char[1024];
    try
    {
        Fill(Text);
    }
    catch (...)
    {
        delete[] Text;
        throw;
    }
    PostConnectionFailedBox(Text, First);
}

// ErrorType 1 is used for login server failures and 2 for game server failures.
void PostConnectionFailed(int ErrorCode, int ErrorType, bool First = false)
{
    PostConnectionFailedWith([&](char* Text) { GetNetworkErrorMessage(Text, ErrorCode, ErrorType); }, First);
}

// Every login server of the world is on this computer and refused the
// connection: none runs there, which the network is not to blame for.
bool NoLoginServerRunsHere(THostManager& Hosts)
{
    // An empty host list never counts as "no server runs here".
    if (Hosts.size() == 0)
        return false;
    // Every host must have been refused at a loopback address (first byte 127); one host failing
    // in any other way returns false.
    for (auto Host = Hosts.hostsBegin(); Host != Hosts.hostsEnd(); ++Host)
        if (Host->ErrorCode != Platform::SOCKET_REFUSED || Host->Address[0] != 127)
            return false;
    return true;
}

void DisarmConnectTimeout()
{
    ConnectTimeout = 0;
    ConnectTimeoutTicks = 0;
}

void ArmConnectTimeout()
{
    ConnectTimeout = CONNECT_TIMEOUT_TICKS;
    ConnectTimeoutTicks = 0;
}

// The global is cleared before the delete, so PlayerSocket never points at a freed socket, even
// for code reached while the socket is being destroyed.
void DeleteSocket(int Status)
{
    CPlayerSocket* Socket = PlayerSocket;
    PlayerSocket = nullptr;
    PlayerSocketPointerStatus = Status;
    delete Socket;
}

// Returns null when the account has no active character.
THostData* ActiveCharacterHost()
{
    TAccountManager& Account = TAccountManager::getInstance();
    auto Character = Account.getActiveCharacter();
    if (Character == Account.charactersEnd())
        return nullptr;
    return &Character->HostData;
}
} // namespace

// ---------------------------------------------------------------- start, end

void InitNetwork(TConnectHandler ConnectHandler, TEventHandler ReceiveHandler, TEventHandler CloseHandler)
{
    // The handlers must not be null: ReceiveHandler and CloseHandler are called without a check.
    try
    {
        ASSERT(ConnectHandler!=NULL);
        ASSERT(ReceiveHandler!=NULL);
        ASSERT(CloseHandler!=NULL);
        ::ConnectHandler = ConnectHandler;
        ::ReceiveHandler = ReceiveHandler;
        ::CloseHandler = CloseHandler;
        CurrentPacketSize = 0;
        PacketsEnd = 0;
        NextToWrite = 0;
        ReceiveReader.Size = 0;
        ReceiveReader.Position = 0;
        PlayerSocket = nullptr;
        // Status 5 marks a network that is set up but holds no socket yet.
        PlayerSocketPointerStatus = 5;
        HostLookupHandle = 0;
        std::memset(ResolvedAddress, 0, sizeof(ResolvedAddress));
        // Answers to lookups started by ResolveHostName arrive in HandleHostResolved.
        Platform::SetHostLookupHandler(HandleHostResolved);
        THostManager::getInstance().init();
    }
    CATCH_WRAP();
}

void ExitNetwork()
{
    try
    {
        // DeleteSocket is used here instead of Disconnect, so the socket is freed without being
        // drained or shut down.
        if (PlayerSocket != nullptr)
            DeleteSocket(6);
        PlayerSocketPointerStatus = 6;
        HostLookupHandle = 0;
        Platform::StopHostLookups();
        ClearSymmetricKey();
        DropReceivedData();
    }
    CATCH_WRAP();
}

// ---------------------------------------------------------------- connecting

void ConnectToAdminServer()
{
    // Walks the host list from the current entry. A host with an address is connected at once; a
    // host with only a name starts a lookup and returns, and the walk goes on in
    // HandleHostResolved. When the end of the list is reached, a failure box is posted.
    try
    {
        THostManager& Hosts = THostManager::getInstance();
        for (;;)
        {
            // Hosts marked invalid are skipped and the first usable entry becomes current.
            auto Current = Hosts.currentHost();
            while (Current != Hosts.hostsEnd() && Current->Valid == 0)
                ++Current;
            Hosts.setCurrentHost(Current);
            if (Current == Hosts.hostsEnd())
            {
                // The box shows the error of the last host in the list, or 0 when the list is
                // empty.
                int ErrorCode = Hosts.size() > 0 ? (Hosts.hostsEnd() - 1)->ErrorCode : 0;
                if (NoLoginServerRunsHere(Hosts))
                {
                    // The world built into the client is the local one,
                    // whose server the player starts.
                    const TWorld* World = GetCurrentWorld();
                    const bool LocalWorld = World != nullptr && World->File.empty();
                    PostConnectionFailedWith([&](char* Text)
                                             { GetLocalLoginServerMessage(Text, ErrorCode, LocalWorld); });
                }
                else
                    PostConnectionFailed(ErrorCode, 1);
                return;
            }
            // On success the connection finishes later in CPlayerSocket::onConnect. On failure the
            // host is marked and the loop tries the next one.
            if (Current->hasAddress())
            {
                SetConnectionState(CONNECTING_ADMIN);
                int ErrorCode = CreateSocket();
                if (ErrorCode == 0)
                    ErrorCode = ConnectSocket(Current->getIPAddress().c_str(), Current->Port, true);
                if (ErrorCode == 0)
                    return;
                // CreateSocket or ConnectSocket may have moved on already
                // through the error path; only the current entry is marked.
                if (Hosts.currentHost() != Hosts.hostsEnd() && Hosts.currentHost()->Valid != 0)
                    Hosts.setCurrentHostFailed(ErrorCode);
                continue;
            }
            // The lookup answer comes back through HandleHostResolved, which calls this function
            // again.
            SetConnectionState(RESOLVING_ADMIN);
            ResolveHostName(Current->Host.c_str());
            return;
        }
    }
    CATCH_WRAP();
}

void ConnectToGameServer()
{
    try
    {
        // Unlike the login side there is only one host here, so every failure ends in a box rather
        // than a fall-over.
        THostData* Host = ActiveCharacterHost();
        if (Host == nullptr)
        {
            PostMessageBox("Connection failed",
                           NewMessageText("Invalid character. Can't connect to gameserver."));
            PostNetMessage(MESSAGE_SELECT_CHARACTER, 300, 0);
            return;
        }
        if (Host->Valid == 0)
        {
            PostConnectionFailed(Host->ErrorCode, 2);
            return;
        }
        if (!Host->hasAddress())
        {
            SetConnectionState(RESOLVING_GAME);
            ResolveHostName(Host->Host.c_str());
            return;
        }
        SetConnectionState(CONNECTING_GAME);
        // The address and port are copied before setAddress(0, 0, 0, 0) clears them.
        std::string Address = Host->getIPAddress();
        uint16_t Port = Host->Port;
        if (!Host->Host.empty())
        {
            // A named server is looked up again on every connection.
            Host->setUsable();
            Host->setAddress(0, 0, 0, 0);
        }
        int ErrorCode = CreateSocket();
        if (ErrorCode != 0)
        {
            PostConnectionFailed(ErrorCode, 2);
            PostNetMessage(MESSAGE_SELECT_CHARACTER, 300, 0);
            return;
        }
        // The result is not checked: outside CONNECTING_ADMIN, ConnectSocket reports its own
        // failure through HandleConnectionError.
        ConnectSocket(Address.c_str(), Port, false);
    }
    CATCH_WRAP();
}

bool ResolveHostName(const char* Hostname)
{
    try
    {
        ASSERT(Hostname!=NULL);
        int ErrorCode = 0;
        // A zero handle means the lookup could not start; the box is then typed by whether the
        // game or the login server was being resolved.
        HostLookupHandle = Platform::StartHostLookup(Hostname, ErrorCode);
        if (HostLookupHandle == 0)
        {
            PostConnectionFailed(ErrorCode, ConnectionState == RESOLVING_GAME ? 2 : 1);
            SetConnectionState(OFFLINE);
            return false;
        }
        // Only a login server lookup is timed; CheckConnectTimeout fails it over like a connect.
        if (ConnectionState == RESOLVING_ADMIN)
            ArmConnectTimeout();
        return true;
    }
    CATCH_WRAP();
}

void HandleHostResolved(const Platform::TResolverAnswer& Answer)
{
    try
    {
        // The lookup is over either way, so its handle and timer are cleared first.
        HostLookupHandle = 0;
        DisarmConnectTimeout();
        THostManager& Hosts = THostManager::getInstance();
        if (Answer.ErrorCode == 0)
        {
            std::memcpy(ResolvedAddress, Answer.Address, 4);
            if (ConnectionState == RESOLVING_ADMIN && Hosts.currentHost() != Hosts.hostsEnd())
            {
                Hosts.currentHost()->setAddress(ResolvedAddress[0], ResolvedAddress[1], ResolvedAddress[2],
                                                ResolvedAddress[3]);
                SetConnectionState(CONNECTING_ADMIN);
                ConnectToAdminServer();
            }
            else if (ConnectionState == RESOLVING_GAME && ActiveCharacterHost() != nullptr)
            {
                ActiveCharacterHost()->setAddress(ResolvedAddress[0], ResolvedAddress[1], ResolvedAddress[2],
                                                  ResolvedAddress[3]);
                ConnectToGameServer();
            }
            else
            {
                // The answer fits no lookup in progress, or its host is gone: everything is
                // dropped and reported.
                SetConnectionState(OFFLINE);
                Disconnect(true);
                PostConnectionFailed(ERROR_UNEXPECTED_LOOKUP, 1);
            }
            return;
        }
        // A failed lookup marks the host. The login side tries the next host, and the game side
        // goes back through ConnectToGameServer.
        if (ConnectionState == RESOLVING_ADMIN)
        {
            SetConnectionState(OFFLINE);
            if (Hosts.currentHost() != Hosts.hostsEnd())
                Hosts.setCurrentHostFailed(Answer.ErrorCode);
            ConnectToAdminServer();
        }
        else if (ConnectionState == RESOLVING_GAME)
        {
            SetConnectionState(OFFLINE);
            if (THostData* Host = ActiveCharacterHost())
                Host->setFailed(Answer.ErrorCode);
            ConnectToGameServer();
        }
    }
    CATCH_WRAP();
}

int CreateSocket()
{
    try
    {
        // A new socket always replaces the old one, which is shut down through Disconnect first.
        if (PlayerSocket != nullptr)
            Disconnect(false);
        PlayerSocket = new CPlayerSocket();
        PlayerSocketPointerStatus = 1;
        int ErrorCode = PlayerSocket->create();
        if (ErrorCode != 0)
        {
            DeleteSocket(2);
            SetConnectionState(OFFLINE);
            ASSERT(ErrorCode!=0);
            return ErrorCode;
        }
        return 0;
    }
    CATCH_WRAP();
}

int ConnectSocket(const char* IPAddress, uint16_t Port, bool ArmTimeout)
{
    try
    {
        ASSERT(IPAddress!=NULL);
        if (PlayerSocket == nullptr)
            ThrowAssertion(__FILE__, __LINE__, "PlayerSocket!=NULL", "PlayerSocketPointerStatus",
                           PlayerSocketPointerStatus);
        int errorcode = PlayerSocket->connect(IPAddress, Port);
        // SOCKET_WOULD_BLOCK counts as started: the result arrives later in onConnect. The receive
        // state is emptied so that nothing from an earlier connection is framed.
        if (errorcode == 0 || errorcode == Platform::SOCKET_WOULD_BLOCK)
        {
            CurrentPacketSize = 0;
            PacketsEnd = 0;
            NextToWrite = 0;
            ReceiveReader.Size = 0;
            ReceiveReader.Position = 0;
            if (ArmTimeout)
                ArmConnectTimeout();
            return 0;
        }
        // While connecting to a login server, ConnectToAdminServer marks the host and moves on
        // itself, so no report is made here.
        if (ConnectionState != CONNECTING_ADMIN)
            HandleConnectionError(PlayerSocket, errorcode);
        if (PlayerSocket != nullptr)
            DeleteSocket(3);
        PlayerSocketPointerStatus = 3;
        SetConnectionState(OFFLINE);
        ASSERT(errorcode!=0);
        return errorcode;
    }
    CATCH_WRAP();
}

void CheckConnectTimeout()
{
    try
    {
        if (ConnectTimeout == 0)
            return;
        // With a limit of 3 ticks, the fourth call fails the current host and tries the next one.
        ++ConnectTimeoutTicks;
        if (ConnectTimeoutTicks <= ConnectTimeout)
            return;
        DisarmConnectTimeout();
        THostManager& Hosts = THostManager::getInstance();
        if (Hosts.currentHost() != Hosts.hostsEnd())
            Hosts.setCurrentHostFailed(Platform::SOCKET_TIMED_OUT);
        Disconnect(false);
        SetConnectionState(OFFLINE);
        ConnectToAdminServer();
    }
    CATCH_WRAP();
}

void Disconnect(bool Force)
{
    try
    {
        // The lookup is only cancelled when one may be running or when Force is set.
        if (Force || ConnectionState == RESOLVING_ADMIN || ConnectionState == RESOLVING_GAME)
        {
            Platform::CancelHostLookup();
            HostLookupHandle = 0;
        }
        DisarmConnectTimeout();
        if (PlayerSocket != nullptr)
        {
            // Receiving is shut down first and what is still pending is read and dropped, then
            // both directions are shut and the socket is closed and freed.
            PlayerSocket->shutdown(0);
            uint8_t Scratch[256];
            while (PlayerSocket->receive(Scratch, sizeof(Scratch)) > 0)
            {
            }
            PlayerSocket->shutdown(2);
            PlayerSocket->close();
            DeleteSocket(4);
        }
        // The key of a connection never outlives it.
        ClearSymmetricKey();
    }
    CATCH_WRAP();
}

// Shuts the socket down in both directions but keeps the object; Disconnect still has to free it.
void ShutdownSocket()
{
    if (PlayerSocket != nullptr)
        PlayerSocket->shutdown(2);
}

void HandleConnectionError(CPlayerSocket* Socket, int ErrorCode)
{
    try
    {
        // Failures while connecting to a login server fall over to the next host. Any other error
        // is reported at most once per socket, via m_ErrorReported, and then the connection is
        // dropped.
        if (ErrorCode == 0)
            return;
        if (ConnectionState == CONNECTING_ADMIN)
        {
            DisarmConnectTimeout();
            SetConnectionState(OFFLINE);
            THostManager& Hosts = THostManager::getInstance();
            if (Hosts.currentHost() != Hosts.hostsEnd())
                Hosts.setCurrentHostFailed(ErrorCode);
            ConnectToAdminServer();
            return;
        }
        // A loss is expected when the player had sent a quit, or when a relogin is pending;
        // expected losses post no box.
        bool InGame = ConnectionState == GAME_RUNNING || ConnectionState == CONNECTED_DEAD;
        // Once the game server has spoken, the connection is lost rather than failed, unless
        // the player was ending it anyway.
        const bool Spoken = InGame || ConnectionState == GAME_RECEIVED || ConnectionState == CONNECTED_PENDING;
        const bool AtLogin = ConnectionState == CONNECTED_ADMIN || ConnectionState == ADMIN_RECEIVED;
        const bool Expected = (Spoken && (QuitGameSent || ReloginPending)) || (AtLogin && ReloginPending);
        // A null socket, or one that has already reported, only disconnects, with no box, no state
        // change and no relogin.
        bool Report = Socket != nullptr && !Socket->m_ErrorReported;
        if (Report)
        {
            Socket->m_ErrorReported = true;
            if (!InGame && !Expected)
            {
                if (Spoken)
                    PostConnectionLost(true);
                else
                    PostConnectionFailed(ErrorCode, 2);
                PostNetMessage(MESSAGE_SELECT_CHARACTER, 300, 0);
            }
            SetConnectionState(OFFLINE);
        }
        // Disconnect runs before the game is left, so any leave handling sees the socket already
        // gone.
        Disconnect(false);
        // A read error in the game leaves it as a close does. Leaving empties
        // the queue and offers the character list: the box saying why comes
        // before it.
        if (InGame)
        {
            NetWindowHooks.SetWindowCaption("");
            NetControlHooks.ControlLeaveGame(!Expected);
            if (Report && !Expected)
                PostConnectionLost(true);
        }
        if (Report)
            FinishRelogin(InGame);
    }
    CATCH_WRAP1(ErrorCode);
}

void FinishRelogin(bool InGame)
{
    // A game relogin is only started before ReloginDeadline. A login relogin always starts. A game
    // relogin past its deadline only clears the flag.
    if (!ReloginPending)
        return;
    ReloginPending = false;
    if (InGame && GetMillisecondsSinceStart() < ReloginDeadline)
    {
        PostNetMessage(MESSAGE_CONNECT_GAME, 0, 0);
        PostNetMessage(MESSAGE_WAIT_GAMEWORLD, 0, 0);
    }
    else if (!InGame)
    {
        PostNetMessage(MESSAGE_CONNECT_LOGIN, 0, 0);
        PostNetMessage(MESSAGE_WAIT_CHARACTERLIST, 0, 0);
    }
}

int PollNetwork(int TimeoutMilliseconds)
{
    return Platform::PollSockets(TimeoutMilliseconds);
}

// ---------------------------------------------------------------- notifications

void CPlayerSocket::onConnect(int nErrorCode)
{
    try
    {
        // Any connect result, success or error, stops the connect timer.
        DisarmConnectTimeout();
        if (nErrorCode != 0)
            HandleConnectionError(this, nErrorCode);
        else
            ConnectHandler(this);
    }
    CATCH_WRAP1(nErrorCode);
}

void CPlayerSocket::onReceive(int nErrorCode)
{
    try
    {
        // One receive per notification; onClose reads the rest.
        if (nErrorCode == 0)
            readData(false);
        else
            HandleConnectionError(this, nErrorCode);
    }
    CATCH_WRAP1(nErrorCode);
}

void CPlayerSocket::onClose(int /*nErrorCode*/)
{
    try
    {
        // Everything still buffered is read first, so the last packets are handled before the
        // close.
        readData(true);
        // A handler may have ended the connection and released this socket.
        if (PlayerSocket != this)
            return;
        Disconnect(false);
        CloseHandler();
    }
    CATCH_WRAP();
}

void CPlayerSocket::readData(bool ReadAll)
{
    try
    {
        for (;;)
        {
            // No free room means the buffer holds only unread or incomplete data, so nothing more
            // could ever be framed.
            int Free = RECEIVE_BUFFER_SIZE - NextToWrite;
            if (Free <= 0)
            {
                HandleProtocolError("receive buffer", "the receive buffer is full (BufferSize>0)");
                return;
            }
            int Count = receive(ReceiveBuffer + NextToWrite, Free);
            if (Count <= 0)
                return;
            NextToWrite += Count;
            // A negative result means a bad length was found and the connection has already been
            // dropped.
            int Completed = CompleteReceivedPackets();
            if (Completed < 0)
                return;
            if (Completed > 0)
                ReceiveHandler();
            // A handler that ended the connection may have released us.
            if (ConnectionState == OFFLINE || PlayerSocket != this)
                return;
            if (!ReadAll)
                return;
        }
    }
    CATCH_WRAP2(NextToWrite, PacketsEnd);
}

int CompleteReceivedPackets()
{
    int Completed = 0;
    // Walks length prefixes from PacketsEnd. Example: prefix 0x10 0x00 gives L = 16, so 18 bytes
    // are needed. With 10 bytes buffered the loop stops; with 20 buffered, PacketsEnd moves 18
    // bytes on and the last 2 bytes are the next prefix.
    while (NextToWrite - PacketsEnd >= 2)
    {
        int L = ReceiveBuffer[PacketsEnd] | ReceiveBuffer[PacketsEnd + 1] << 8;
        // The length is judged as soon as it is in: a packet that can never
        // fit or never hold one block is refused at once.
        if (L < MIN_PACKET_LENGTH || L > MAX_PACKET_LENGTH)
        {
            HandleProtocolError("packet", "packet length " + std::to_string(L) + " out of range");
            return -1;
        }
        // An incomplete packet stops the walk; PacketsEnd stays at its prefix until more data
        // arrives.
        if (NextToWrite - PacketsEnd < L + 2)
            break;
        PacketsEnd += L + 2;
        ++Completed;
    }
    return Completed;
}

// ---------------------------------------------------------------- protocol errors

void DropReceivedData()
{
    // Forgets every received byte, whole or partial, and empties the reader.
    NextToWrite = 0;
    PacketsEnd = 0;
    CurrentPacketSize = 0;
    ReceiveReader.Size = 0;
    ReceiveReader.Position = 0;
}

void ReportServerValue(const char* Diagnostic, const char* Name, int64_t Value, const char* Name2,
                       int64_t Value2)
{
    // Only prints a line to stderr; the connection is not touched. Example: ("x", "ObjectType", 7)
    // prints "nemra: server value not kept: x (ObjectType: 7)".
    std::string Line = std::string("nemra: server value not kept: ") + Diagnostic;
    if (Name != nullptr)
    {
        Line += std::string(" (") + Name + ": " + std::to_string(Value);
        if (Name2 != nullptr)
            Line += std::string(", ") + Name2 + ": " + std::to_string(Value2);
        Line += ")";
    }
    std::fprintf(stderr, "%s\n", Platform::EscapeForTerminal(Line).c_str());
}

void HandleProtocolError(const char* What, const std::string& Diagnostic)
{
    // The diagnostic may quote server text: names and talk as the server chose them.
    std::fprintf(stderr, "nemra: protocol error in %s: %s\n", Platform::EscapeForTerminal(What).c_str(),
                 Platform::EscapeForTerminal(Diagnostic).c_str());
    // Both values are taken before Disconnect and SetConnectionState change the state.
    bool InGame = ConnectionState == GAME_RUNNING || ConnectionState == CONNECTED_DEAD;
    // The states from CONNECTED_ADMIN to ADMIN_RECEIVED, in enum order, count as the login server;
    // every other state counts as the game server.
    int ErrorType = ConnectionState >= CONNECTED_ADMIN && ConnectionState <= ADMIN_RECEIVED ? 1 : 2;
    // Dropped first, so that no packet left in the buffer is read after the error.
    DropReceivedData();
    try
    {
        AbortPatch();
        Disconnect(true);
        SetConnectionState(OFFLINE);
        if (InGame)
        {
            NetWindowHooks.SetWindowCaption("");
            // The client ended the connection, not the player: a loss to him.
            NetControlHooks.ControlLeaveGame(true);
        }
        char* Text = new char[1024];
        std::snprintf(Text, 1024,
                      "The %s server sent data that the client cannot read (%s).\n"
                      "The connection was closed. Please try again later.",
                      ErrorType == 1 ? "login" : "game", What);
        // Leaving the game has queued the character list: the box saying why
        // the game ended comes before it.
        PostConnectionFailedBox(Text, InGame);
        if (ErrorType == 2 && !InGame)
            PostNetMessage(MESSAGE_SELECT_CHARACTER, 300, 0);
    }
    catch (const TMyException& Failure)
    {
        // Failures while closing are printed and not passed on, so a protocol error never throws
        // out of here.
        std::fprintf(stderr, "nemra: %s\n", Platform::EscapeForTerminal(Failure.text()).c_str());
    }
}

// ---------------------------------------------------------------- send side

void BeginCommand(int CommandType)
{
    try
    {
        ASSERT1(In(CommandType,0,255), CommandType);
        // Header placeholders: 2-byte outer length, 4-byte checksum, 2-byte inner length. The
        // command byte then lands at offset 8, and SendCommand fills the placeholders in.
        SendWriter.Position = 0;
        SendWriter.addU16(0);
        SendWriter.addU32(0);
        SendWriter.addU16(0);
        SendWriter.addU8(static_cast<uint8_t>(CommandType));
    }
    CATCH_WRAP1(CommandType);
}

void AddByte(uint8_t Data)
{
    try
    {
        SendWriter.addU8(Data);
    }
    CATCH_WRAP1(Data);
}

void AddWord(uint16_t Data)
{
    try
    {
        SendWriter.addU16(Data);
    }
    CATCH_WRAP1(Data);
}

void AddQuad(uint32_t Data)
{
    try
    {
        SendWriter.addU32(Data);
    }
    CATCH_WRAP1(Data);
}

void AddString(const char* Text)
{
    try
    {
        ASSERT(Text!=NULL);
        SendWriter.addString(Text);
    }
    CATCH_WRAP();
}

void AddBytes(const uint8_t* Buffer)
{
    try
    {
        ASSERT(Buffer!=NULL);
        // Always takes exactly 128 bytes, so Buffer must hold at least that many.
        SendWriter.addBytes(Buffer, 128);
    }
    CATCH_WRAP();
}

bool EverythingSent()
{
    // False without a socket, after a socket failure, or while output is still queued.
    return PlayerSocket != nullptr && !PlayerSocket->failed() && PlayerSocket->pendingOutput() == 0;
}

void SendCommand(bool Encrypt)
{
    try
    {
        if (PlayerSocket == nullptr)
            return;
        // c is the end of the command; the body (the command byte and its data) runs from offset 8
        // to c.
        int c = SendWriter.Position;
        if (Encrypt)
        {
            // Example: the command byte plus 3 data bytes gives c = 12 and N = 4. Padding runs
            // until (Position - 6) is a multiple of 8, so T = 14. The outer length is 12, one
            // block from offset 6 is encrypted, and 14 bytes are sent.
            int N = c - 8;
            while ((SendWriter.Position - 6) % 8 != 0)
                SendWriter.addU8(static_cast<uint8_t>(GetRandomNumber()));
            int T = SendWriter.Position;
            SendWriter.Position = 0;
            SendWriter.addU16(static_cast<uint16_t>(T - 2));
            SendWriter.addU32(0);
            // The inner length is written before encryption because it lies inside the first
            // block.
            SendWriter.addU16(static_cast<uint16_t>(N));
            try
            {
                SymmetricKey.encryptBlocks(SendBuffer + 6, (T - 6) / 8);
            }
            catch (...)
            {
                ThrowMessage(__FILE__, __LINE__, "Symmetric encryption failed");
            }
            SendWriter.Position = 0;
            SendWriter.addU16(static_cast<uint16_t>(T - 2));
            // The checksum covers the encrypted bytes, so it is written only after encryption.
            SendWriter.addU32(Adler32Checksum(SendBuffer + 6, static_cast<uint32_t>(T - 6)));
            SendWriter.Position = T;
            PlayerSocket->send(SendBuffer, T);
        }
        else
        {
            // Unencrypted frames drop the first two bytes. With c = 12, the length 8 goes at
            // offset 2, the checksum covers the 4 body bytes, and 10 bytes are sent from offset 2.
            SendWriter.Position = 2;
            SendWriter.addU16(static_cast<uint16_t>(c - 4));
            SendWriter.addU32(Adler32Checksum(SendBuffer + 8, static_cast<uint32_t>(c - 8)));
            SendWriter.Position = c;
            PlayerSocket->send(SendBuffer + 2, c - 2);
        }
    }
    CATCH_WRAP1(Encrypt);
}

// ---------------------------------------------------------------- receive side

void ReadNextPacket()
{
    try
    {
        // The previous packet is moved out only now, so the reader stays valid until the next
        // packet is asked for.
        if (CurrentPacketSize > 0)
        {
            std::memmove(ReceiveBuffer, ReceiveBuffer + CurrentPacketSize,
                         static_cast<size_t>(NextToWrite - CurrentPacketSize));
            NextToWrite -= CurrentPacketSize;
            PacketsEnd -= CurrentPacketSize;
            CurrentPacketSize = 0;
        }
        ReceiveReader.Data = ReceiveBuffer;
        ReceiveReader.Size = 0;
        ReceiveReader.Position = 0;
        if (PacketsEnd == 0)
            return;
        // Size 8 lets the reader take only the header: outer length, checksum and inner length.
        ReceiveReader.Size = 8;
        int PacketSize = ReceiveReader.getU16();
        if (PacketSize < MIN_PACKET_LENGTH)
            throw TMyException(__FILE__, __LINE__, "packet size is too small even for one encrypted block",
                               "PacketSize", PacketSize, "", 0, "");
        // The bytes after the checksum must be whole 8-byte blocks. For example, 12 gives one
        // block and 20 gives two, but 14 is refused.
        if ((PacketSize - 4) % 8 != 0)
            throw TMyException(__FILE__, __LINE__, "packet size does not fit to symmetric encryption",
                               "PacketSize", PacketSize, "", 0, "");
        if (PacketSize + 2 > PacketsEnd)
            throw TMyException(__FILE__, __LINE__, "packet is not complete", "PacketSize", PacketSize, "", 0,
                               "");
        uint32_t Checksum = ReceiveReader.getU32();
        // The checksum covers the bytes as received, before decryption.
        if (Checksum != Adler32Checksum(ReceiveBuffer + 6, static_cast<uint32_t>(PacketSize - 4)))
            throw TMyException(__FILE__, __LINE__, "checksum is not correct", "PacketSize", PacketSize, "", 0,
                               "");
        // The packet is taken now, so a refused body still leaves the buffer.
        CurrentPacketSize = PacketSize + 2;
        // In CONNECTED_GAME the body is read as it arrived, without decryption.
        if (ConnectionState != CONNECTED_GAME)
        {
            try
            {
                SymmetricKey.decryptBlocks(ReceiveBuffer + 6, (PacketSize - 4) / 8);
            }
            catch (...)
            {
                ThrowMessage(__FILE__, __LINE__, "Symmetric decryption failed");
            }
        }
        // N may use at most what is left after the 4-byte checksum and the 2-byte inner length;
        // the rest of the packet is padding.
        int N = ReceiveReader.getU16();
        if (N > PacketSize - 6)
        {
            // The reader is emptied, so a caller that catches the throw finds nothing to read.
            ReceiveReader.Position = ReceiveReader.Size = 0;
            throw TMyException(__FILE__, __LINE__, "inner length exceeds the packet", "N", N, "PacketSize",
                               PacketSize, "");
        }
        ReceiveReader.Size = N + 8;
        ReceiveReader.Position = 8;
        // The copy is limited to 16 bytes, and to N when the body is shorter.
        std::memset(LastPacketBytes, 0, sizeof(LastPacketBytes));
        std::memcpy(LastPacketBytes, ReceiveBuffer + 8, static_cast<size_t>(N < 16 ? N : 16));
    }
    CATCH_WRAP();
}

int GetNextCommand()
{
    try
    {
        if (ReceiveReader.Position >= ReceiveReader.Size)
            ReadNextPacket();
        // Empty packets (N = 0) are skipped.
        while (ReceiveReader.Position >= ReceiveReader.Size && PacketsEnd > CurrentPacketSize)
            ReadNextPacket();
        // Returns -1 when no whole packet with a body remains, and otherwise the next command
        // byte.
        if (ReceiveReader.Position >= ReceiveReader.Size)
            return -1;
        return ReceiveReader.getU8();
    }
    CATCH_WRAP();
}

TByteBufferReader& GetReceivedPacket()
{
    return ReceiveReader;
}

namespace NetworkDetail
{
void FailRead(TByteBufferReader& Reader, int Width)
{
    try
    {
        // The checked reads throw with the position and size that failed.
        if (Width == 1)
            Reader.getU8();
        else if (Width == 2)
            Reader.getU16();
        else
            Reader.getU32();
        // Each checked read above is expected to throw; if one does not, the assertion throws
        // instead.
        ThrowAssertion(__FILE__, __LINE__, "read past the message", "Position", Reader.Position);
    }
    CATCH_WRAP();
}
} // namespace NetworkDetail

uint64_t GetLongQuad(TByteBufferReader& Reader)
{
    try
    {
        return Reader.getU64();
    }
    CATCH_WRAP();
}

void GetString(TByteBufferReader& Reader, char* Buffer, int MaxLength)
{
    try
    {
        ASSERT(Buffer!=NULL);
        Reader.getString(Buffer, MaxLength);
    }
    CATCH_WRAP1(MaxLength);
}

char* GetStringNew(TByteBufferReader& Reader)
{
    try
    {
        return Reader.getNewString();
    }
    CATCH_WRAP();
}

void GetBytes(TByteBufferReader& Reader, uint8_t* Buffer, int Count)
{
    try
    {
        Reader.getBytes(Buffer, Count);
    }
    CATCH_WRAP1(Count);
}

long double GetDouble(TByteBufferReader& Reader)
{
    try
    {
        // A byte with the number of decimal places p, then a quad holding the value offset by
        // 2147483647.
        int p = Reader.getU8();
        uint32_t v = Reader.getU32();
        long double Power = 1.0L, Base = 10.0L;
        // Builds 10^p by squaring. For p = 5 (binary 101), Power = 10 * 10^4 = 10^5.
        for (int e = p; e > 0; e >>= 1)
        {
            if ((e & 1) != 0)
                Power *= Base;
            Base *= Base;
        }
        // Example: p = 2 and v = 2147483647 + 150 give 150 / 100 = 1.5; v = 0 gives -2147483647 /
        // 10^p.
        return static_cast<long double>(static_cast<int64_t>(v) - 2147483647LL) / Power;
    }
    CATCH_WRAP();
}
