/*
 * Keeps a registry of every live TAsyncSocket, which PollSockets turns into one poll set per pass,
 * with the descriptor from SetExtraPollDescriptor added last. Each socket that has events gets one
 * handleEvents call, which turns the poll flags into onConnect, onReceive or onClose. A
 * notification may delete its socket, so each entry carries the serial taken when the set was
 * built, and an entry whose pointer is no longer live, or now has another serial or descriptor, is
 * skipped. send queues bytes that flushOutgoing writes out; a hard send error becomes PendingError
 * and is reported through onReceive on a later pass.
 */
#include "platform/Socket.h"

#include "platform/Clock.h"
#include "platform/SystemCalls.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace Platform
{
namespace
{
struct TErrorMapping
{
    int Errno;
    int Code;
};

// The Windows Sockets numbers are errno values of the BSD sockets plus 10000;
// on Linux the errno values differ, so each is named.
const TErrorMapping ERROR_MAPPINGS[] = {
    {EINTR, 10004},           {EBADF, 10009},           {EACCES, 10013},        {EPERM, 10013},
    {EFAULT, 10014},          {EINVAL, 10022},          {EMFILE, 10024},        {ENFILE, 10024},
    {EAGAIN, 10035},          {EINPROGRESS, 10035},     {EALREADY, 10037},      {ENOTSOCK, 10038},
    {EDESTADDRREQ, 10039},    {EMSGSIZE, 10040},        {EPROTOTYPE, 10041},    {ENOPROTOOPT, 10042},
    {EPROTONOSUPPORT, 10043}, {ESOCKTNOSUPPORT, 10044}, {EOPNOTSUPP, 10045},    {EPFNOSUPPORT, 10046},
    {EAFNOSUPPORT, 10047},    {EADDRINUSE, 10048},      {EADDRNOTAVAIL, 10049}, {ENETDOWN, 10050},
    {ENETUNREACH, 10051},     {ENETRESET, 10052},       {ECONNABORTED, 10053},  {ECONNRESET, 10054},
    {EPIPE, 10054},           {ENOBUFS, 10055},         {ENOMEM, 10055},        {EISCONN, 10056},
    {ENOTCONN, 10057},        {ESHUTDOWN, 10058},       {ETOOMANYREFS, 10059},  {ETIMEDOUT, 10060},
    {ECONNREFUSED, 10061},    {ELOOP, 10062},           {ENAMETOOLONG, 10063},  {EHOSTDOWN, 10064},
    {EHOSTUNREACH, 10065},    {ENOTEMPTY, 10066},       {EUSERS, 10068},        {EDQUOT, 10069},
    {ESTALE, 10070},          {EREMOTE, 10071},
};

// "System call failure." for anything the table does not know.
constexpr int UNKNOWN_SOCKET_ERROR = 10107;

// Every constructed socket until its destructor runs; IsLive searches it linearly, so a pointer to
// a deleted socket is seen as gone.
std::vector<TAsyncSocket*> LiveSockets;
// Serials start at 1 and grow with each constructed socket, so a socket built at a freed address
// still differs from the one it replaced.
uint64_t NextSerial = 1;
// Set only by SetExtraPollDescriptor; -1 means no extra descriptor is polled.
int ExtraDescriptor = -1;
void (*ExtraHandler)() = nullptr;

bool IsLive(TAsyncSocket* Socket)
{
    return std::find(LiveSockets.begin(), LiveSockets.end(), Socket) != LiveSockets.end();
}

// The deferred result of a non-blocking connect, read through SO_ERROR; when the option itself
// cannot be read, that call's errno is returned instead.
int PendingSocketError(int Descriptor)
{
    int Error = 0;
    socklen_t Length = sizeof(Error);
    if (Sys::SocketOption(Descriptor, SOL_SOCKET, SO_ERROR, &Error, &Length) != 0)
        Error = errno;
    return Error;
}
} // namespace

int MapSocketError(int Errno)
{
    // Checked ahead of the table so it always gives SOCKET_WOULD_BLOCK; an errno the table lacks,
    // such as ENOENT, gives 10107.
    if (Errno == EWOULDBLOCK)
        return SOCKET_WOULD_BLOCK;
    for (const TErrorMapping& Mapping : ERROR_MAPPINGS)
        if (Mapping.Errno == Errno)
            return Mapping.Code;
    return UNKNOWN_SOCKET_ERROR;
}

TAsyncSocket::TAsyncSocket()
    : Descriptor(-1), Connecting(false), Connected(false), LastError(0), PendingError(0),
      Serial(NextSerial++), OutgoingStart(0)
{
    LiveSockets.push_back(this);
}

TAsyncSocket::~TAsyncSocket()
{
    close();
    // Removed only after close, so IsLive treats the socket as gone once its destructor has run.
    LiveSockets.erase(std::remove(LiveSockets.begin(), LiveSockets.end(), this), LiveSockets.end());
}

int TAsyncSocket::create()
{
    // A second create drops the earlier descriptor and any queued output first.
    close();
    Descriptor = Sys::Socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (Descriptor < 0)
    {
        LastError = MapSocketError(errno);
        return LastError;
    }
    int One = 1;
    // Sends small writes without delay; a failure here is ignored.
    setsockopt(Descriptor, IPPROTO_TCP, TCP_NODELAY, &One, sizeof(One));
    return 0;
}

int TAsyncSocket::connect(const char* IPAddress, uint16_t Port)
{
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_port = htons(Port);
    // Only a dotted IPv4 literal is accepted; a host name gives 10049.
    if (IPAddress == nullptr || inet_pton(AF_INET, IPAddress, &Address.sin_addr) != 1)
    {
        LastError = 10049; // not a valid address
        return LastError;
    }
    if (Descriptor < 0)
    {
        LastError = 10038;
        return LastError;
    }
    if (Sys::Connect(Descriptor, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) == 0)
    {
        // Even an immediate success is reported through onConnect, as the
        // asynchronous socket does.
        Connecting = true;
        return 0;
    }
    LastError = MapSocketError(errno);
    // Only an in-progress connect (EINPROGRESS or EAGAIN, both 10035) sets Connecting; any other
    // error leaves the socket idle, so PollSockets skips it.
    if (LastError == SOCKET_WOULD_BLOCK)
        Connecting = true;
    return LastError;
}

int TAsyncSocket::receive(uint8_t* Buffer, int Count)
{
    if (Descriptor < 0)
    {
        LastError = 10038;
        return -1;
    }
    ssize_t Result;
    // Retries on EINTR; a negative Count is read as 0.
    do
        Result = Sys::Receive(Descriptor, Buffer, static_cast<size_t>(std::max(Count, 0)), 0);
    while (Result < 0 && errno == EINTR);
    if (Result < 0)
    {
        LastError = MapSocketError(errno);
        return -1;
    }
    return static_cast<int>(Result);
}

int TAsyncSocket::send(const uint8_t* Data, int Count)
{
    if (Descriptor < 0 || Count < 0)
    {
        LastError = 10038;
        return -1;
    }
    // After a hard error nothing more is queued until handleEvents has reported it.
    if (PendingError != 0)
        return -1;
    // Bytes are queued even while connecting; they first go out when handleEvents sees the connect
    // complete.
    if (Count > 0)
        Outgoing.insert(Outgoing.end(), Data, Data + Count);
    if (Connected)
        flushOutgoing();
    // Count even when part of it is still queued.
    return PendingError != 0 ? -1 : Count;
}

void TAsyncSocket::flushOutgoing()
{
    while (OutgoingStart < Outgoing.size())
    {
        // MSG_NOSIGNAL makes a closed peer give EPIPE, mapped to 10054, instead of a signal.
        ssize_t Result = Sys::Send(Descriptor, Outgoing.data() + OutgoingStart, Outgoing.size() - OutgoingStart,
                                MSG_NOSIGNAL);
        if (Result < 0)
        {
            if (errno == EINTR)
                continue;
            // EAGAIN just stops until POLLOUT; any other error becomes PendingError, with the
            // unsent bytes kept until handleEvents drops them.
            if (errno != EAGAIN && errno != EWOULDBLOCK)
            {
                PendingError = MapSocketError(errno);
                LastError = PendingError;
            }
            break;
        }
        OutgoingStart += static_cast<size_t>(Result);
    }
    // The buffer is reset only when all of it is sent: with 100 bytes queued and 60 sent,
    // OutgoingStart stays at 60 and pendingOutput is 40.
    if (OutgoingStart == Outgoing.size())
    {
        Outgoing.clear();
        OutgoingStart = 0;
    }
}

void TAsyncSocket::shutdown(int How)
{
    if (Descriptor < 0)
        return;
    // Queued bytes get one write attempt unless only receiving stops; How maps 0 to SHUT_WR, 1 to
    // SHUT_RD and anything else to SHUT_RDWR.
    if (How != 1 && Connected)
        flushOutgoing();
    ::shutdown(Descriptor, How == 0 ? SHUT_WR : How == 1 ? SHUT_RD : SHUT_RDWR);
}

void TAsyncSocket::close()
{
    if (Descriptor >= 0)
        ::close(Descriptor);
    Descriptor = -1;
    Connecting = false;
    Connected = false;
    // Clearing the error and the queue lets a reused socket start without the old connection's
    // state.
    PendingError = 0;
    Outgoing.clear();
    OutgoingStart = 0;
}

bool TAsyncSocket::handleEvents(short Revents, uint64_t MySerial)
{
    // Checked after every notification, since the handler may delete this socket; the serial tells
    // apart a new socket built at the same address.
    auto Alive = [this, MySerial]() { return IsLive(this) && Serial == MySerial && Descriptor >= 0; };

    if (Connecting)
    {
        // While connecting, only writability, an error or a hang-up end the wait.
        if ((Revents & (POLLOUT | POLLERR | POLLHUP)) == 0)
            return true;
        Connecting = false;
        int Error = PendingSocketError(Descriptor);
        if (Error == 0)
        {
            Connected = true;
            flushOutgoing();
        }
        onConnect(Error == 0 ? 0 : MapSocketError(Error));
        return Alive();
    }
    if (!Connected)
        return true;

    // A send failure from an earlier pass is reported through onReceive with its number, and the
    // queued bytes are dropped.
    if (PendingError != 0)
    {
        int Error = PendingError;
        PendingError = 0;
        Outgoing.clear();
        OutgoingStart = 0;
        onReceive(Error);
        return Alive();
    }
    if ((Revents & POLLOUT) != 0)
        flushOutgoing();
    if ((Revents & (POLLIN | POLLERR | POLLHUP)) == 0)
        return true;

    // Data first; a close shows as a read of 0 bytes or a pending error.
    uint8_t Probe;
    // Peeking leaves the byte for onReceive's own receive; a result of 0 means the peer closed and
    // gives onClose(0).
    ssize_t Result = Sys::Receive(Descriptor, &Probe, 1, MSG_PEEK);
    if (Result > 0)
    {
        onReceive(0);
        return Alive();
    }
    // A wake-up with nothing to read waits for the next pass.
    if (Result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return true;
    int Error = Result == 0 ? 0 : MapSocketError(errno);
    // Cleared before onClose so the socket leaves the poll set even if the handler keeps it.
    Connected = false;
    onClose(Error);
    return Alive();
}

int PollSockets(int TimeoutMilliseconds)
{
    std::vector<pollfd> Descriptors;
    std::vector<std::pair<TAsyncSocket*, uint64_t>> Sockets;
    // Idle sockets are left out: POLLOUT while connecting or while output waits, POLLIN once
    // connected.
    for (TAsyncSocket* Socket : LiveSockets)
    {
        if (Socket->Descriptor < 0 || (!Socket->Connecting && !Socket->Connected))
            continue;
        short Events = 0;
        if (Socket->Connecting || Socket->pendingOutput() > 0)
            Events |= POLLOUT;
        if (Socket->Connected)
            Events |= POLLIN;
        Descriptors.push_back(pollfd{Socket->Descriptor, Events, 0});
        Sockets.emplace_back(Socket, Socket->Serial);
    }
    // A pending send error makes the poll return at once so the error is reported this pass.
    bool HasPendingError = std::any_of(Sockets.begin(), Sockets.end(),
                                       [](const auto& Entry) { return Entry.first->PendingError != 0; });
    const bool PollsExtra = ExtraDescriptor >= 0;
    if (PollsExtra)
        Descriptors.push_back(pollfd{ExtraDescriptor, POLLIN, 0});
    // With nothing to wait on and no timeout, returns without a system call.
    if (Descriptors.empty() && TimeoutMilliseconds <= 0)
        return 0;
    const uint64_t Start = MonotonicMilliseconds();
    int Ready = Sys::Poll(Descriptors.empty() ? nullptr : Descriptors.data(), Descriptors.size(),
                          HasPendingError ? 0 : TimeoutMilliseconds);
    if (Ready < 0)
    {
        // A poll the system refuses (out of memory, interrupted) must not turn
        // a caller's wait into a busy loop: the wait is kept all the same, and
        // nothing counts as ready. A lost connection is still told.
        for (pollfd& Entry : Descriptors)
            Entry.revents = 0;
        // The rest of the timeout is slept: a 50 ms wait refused after 10 ms sleeps the other 40.
        const uint64_t Waited = MonotonicMilliseconds() - Start;
        if (!HasPendingError && TimeoutMilliseconds > 0 && Waited < static_cast<uint64_t>(TimeoutMilliseconds))
            SleepMilliseconds(static_cast<int>(TimeoutMilliseconds - static_cast<int>(Waited)));
    }

    int Delivered = 0;
    for (size_t i = 0; i < Sockets.size(); ++i)
    {
        TAsyncSocket* Socket = Sockets[i].first;
        // i indexes both vectors, since the extra entry is last; the descriptor check skips a
        // socket closed or recreated by an earlier notification in this pass.
        if (!IsLive(Socket) || Socket->Serial != Sockets[i].second || Socket->Descriptor != Descriptors[i].fd)
            continue;
        // A socket with a pending send error is handled even without poll events, as after a
        // refused poll.
        if (Descriptors[i].revents == 0 && Socket->PendingError == 0)
            continue;
        ++Delivered;
        Socket->handleEvents(Descriptors[i].revents, Sockets[i].second);
    }
    // The handler runs on every pass, woken or not; PollsExtra keeps Descriptors.back() from being
    // read when the descriptor was set during this pass.
    if (ExtraDescriptor >= 0 && ExtraHandler != nullptr)
    {
        if (PollsExtra && (Descriptors.back().revents & POLLIN) != 0)
            ++Delivered;
        ExtraHandler();
    }
    return Delivered;
}

// Replaces any earlier descriptor; -1 with nullptr turns the extra poll off.
void SetExtraPollDescriptor(int Descriptor, void (*Handler)())
{
    ExtraDescriptor = Descriptor;
    ExtraHandler = Handler;
}
} // namespace Platform
