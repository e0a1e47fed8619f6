// A non-blocking TCP socket, polled from the client's main loop. Its events
// arrive as the three notifications of an asynchronous socket: connect
// finished, data readable, connection closed. Error numbers are the Windows
// Sockets numbers that the client's error texts know.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Platform
{
// Windows Sockets numbers the client uses by name.
inline constexpr int SOCKET_WOULD_BLOCK = 10035;
inline constexpr int SOCKET_TIMED_OUT = 10060;
inline constexpr int SOCKET_REFUSED = 10061;

// errno of a socket call -> Windows Sockets number.
int MapSocketError(int Errno);

class TAsyncSocket
{
public:
    TAsyncSocket();
    virtual ~TAsyncSocket();
    TAsyncSocket(const TAsyncSocket&) = delete;
    TAsyncSocket& operator=(const TAsyncSocket&) = delete;

    // A non-blocking IPv4 stream socket; 0 or the error number.
    int create();
    // 0 when connected at once, SOCKET_WOULD_BLOCK while the connect is in
    // progress (onConnect follows), else the error number.
    int connect(const char* IPAddress, uint16_t Port);
    // Bytes read (> 0), 0 when the peer closed, -1 on an error (see lastError;
    // SOCKET_WOULD_BLOCK when nothing is waiting).
    int receive(uint8_t* Buffer, int Count);
    // Takes all Count bytes: what the system does not take now waits in the
    // outgoing buffer and goes out when the socket is writable. -1 on a hard
    // error, which is also reported later through onReceive.
    int send(const uint8_t* Data, int Count);
    // 0 = no more sending, 1 = no more receiving, 2 = both.
    void shutdown(int How);
    void close();

    int lastError() const { return LastError; }
    int descriptor() const { return Descriptor; }
    std::size_t pendingOutput() const { return Outgoing.size() - OutgoingStart; }
    // Whether a send or receive has failed and the connection is lost.
    bool failed() const { return PendingError != 0; }

    // Notifications, called from PollSockets on the main thread. A
    // notification may delete its own socket.
    virtual void onConnect(int /*ErrorCode*/) {}
    virtual void onReceive(int /*ErrorCode*/) {}
    virtual void onClose(int /*ErrorCode*/) {}

private:
    friend int PollSockets(int TimeoutMilliseconds);
    void flushOutgoing();
    // One pass over this socket's poll result; false when the socket was
    // deleted by a notification.
    bool handleEvents(short Revents, uint64_t Serial);

    int Descriptor;
    bool Connecting;
    bool Connected;
    int LastError;
    int PendingError;
    uint64_t Serial;
    std::vector<uint8_t> Outgoing;
    std::size_t OutgoingStart;
};

// Waits up to TimeoutMilliseconds for any socket event or a host look-up
// answer and delivers them. Returns the number of events delivered.
int PollSockets(int TimeoutMilliseconds);

// A descriptor that PollSockets also waits on (the host resolver's wake-up);
// its handler runs on every pass, so that what a failed wake-up left waiting
// is still taken, and must be cheap when nothing waits.
void SetExtraPollDescriptor(int Descriptor, void (*Handler)());
} // namespace Platform
