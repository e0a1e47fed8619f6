// Helpers of the network tests: a loopback peer for the client's socket, the
// queue seen as a list, and the local test server as a child process.
#pragma once

#include "foundation/MessageQueue.h"
#include "net/ClientMessages.h"
#include "net/Communication.h"
#include "net/ConnectionState.h"
#include "net/Dispatcher.h"
#include "net/Network.h"
#include "net/XTEA.h"
#include "tests/support/BoundedWaits.h"
#include "tests/support/MachineNeeds.h"
#include "world/Objects.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace NetTest
{
struct TPosted
{
    int Type;
    intptr_t Data1;
    std::string Text; // Data2 of a message box
};

// Takes every queued message out of the queue (releasing its data).
inline std::vector<TPosted> TakeMessages()
{
    std::vector<TPosted> Result;
    while (!MessageQueue.isEmpty())
    {
        TQueuedMessage* Message = MessageQueue.getMessage();
        TPosted Posted{Message->Type, Message->Data1, ""};
        if (Message->Type == 1)
        {
            Posted.Text = std::string(reinterpret_cast<const char*>(Message->Data1)) + "|" +
                          (Message->Data2 != 0 ? reinterpret_cast<const char*>(Message->Data2) : "");
        }
        Message->releaseData();
        delete Message;
        Result.push_back(Posted);
    }
    return Result;
}

// Loads the object types of the data files built with the client. A suite
// that loads them unloads them after its last case (DeleteObjectTypes in its
// TearDownTestSuite), so the suite after it finds the tables as a fresh
// client would: empty.
inline void LoadBuiltObjectTypes()
{
    LoadObjectTypes((std::string(NEMRA_BINARY_DIR) + "/data/Nemra.dat").c_str());
}

// Object types of those data files that several tests use.
constexpr int GRASS = 100;
constexpr int TABLE = 113;
constexpr int BACKPACK = 115;
constexpr int GOLD = 116;   // cumulative
constexpr int BOTTLE = 118; // liquid container
constexpr int SWORD = 127;
constexpr int SHIELD = 128;

// The player and a rat of the tests' worlds, and the field the player stands on.
constexpr uint32_t HERO = 0x10000001;
constexpr uint32_t RAT = 0x40000001;
constexpr int PX = 1000, PY = 1000, PZ = 7;

inline bool HasBox(const std::vector<TPosted>& Messages, const std::string& Caption)
{
    for (const TPosted& m : Messages)
        if (m.Type == 1 && m.Text.rfind(Caption + "|", 0) == 0)
            return true;
    return false;
}

inline int CountOfType(const std::vector<TPosted>& Messages, int Type)
{
    int Count = 0;
    for (const TPosted& m : Messages)
        Count += m.Type == Type;
    return Count;
}

inline bool HasType(const std::vector<TPosted>& Messages, int Type)
{
    return CountOfType(Messages, Type) > 0;
}

// The least time a wait allows. Waits end as soon as their condition holds;
// the limit only stops a hung test, on a machine that may be loaded many
// times over (the test server is a Python program that then starts slowly).
constexpr int LEAST_WAIT_MILLISECONDS = 60000;

// Polls the client until Done() or the limit passed (a safety net, not a
// timing assertion).
inline bool RunUntil(const std::function<bool()>& Done, int Limit = LEAST_WAIT_MILLISECONDS)
{
    Limit = std::max(Limit, LEAST_WAIT_MILLISECONDS);
    auto Start = std::chrono::steady_clock::now();
    while (!Done())
    {
        if (std::chrono::steady_clock::now() - Start > std::chrono::milliseconds(Limit))
            return false;
        PollNetwork(20);
    }
    return true;
}

// A packet around a body that is already laid out (and enciphered).
inline std::vector<uint8_t> FramePacket(const std::vector<uint8_t>& Body)
{
    uint32_t Checksum = uint32_t(adler32(1, Body.data(), uInt(Body.size())));
    size_t L = Body.size() + 4;
    std::vector<uint8_t> Packet = {uint8_t(L),
                                   uint8_t(L >> 8),
                                   uint8_t(Checksum),
                                   uint8_t(Checksum >> 8),
                                   uint8_t(Checksum >> 16),
                                   uint8_t(Checksum >> 24)};
    Packet.insert(Packet.end(), Body.begin(), Body.end());
    return Packet;
}

// A server packet in the enciphered layout.
inline std::vector<uint8_t> ServerPacket(const std::vector<uint8_t>& Messages, bool Encipher = true)
{
    std::vector<uint8_t> Body;
    Body.push_back(uint8_t(Messages.size()));
    Body.push_back(uint8_t(Messages.size() >> 8));
    Body.insert(Body.end(), Messages.begin(), Messages.end());
    while (Body.size() % 8 != 0)
        Body.push_back(0x5A);
    if (Encipher)
        SymmetricKey.encryptBlocks(Body.data(), int(Body.size() / 8));
    return FramePacket(Body);
}

// Hands the messages to the dispatcher as the body of one packet.
inline void Dispatch(const std::vector<uint8_t>& Messages)
{
    if (Messages.empty())
        return;
    TByteBufferReader Reader(Messages.data(), int(Messages.size()));
    DispatchServerMessages(Reader);
}

inline std::vector<uint8_t> Text(uint8_t Type, const std::string& s)
{
    std::vector<uint8_t> m = {Type, uint8_t(s.size()), uint8_t(s.size() >> 8)};
    m.insert(m.end(), s.begin(), s.end());
    return m;
}

// A listening socket on loopback that the client's socket connects to.
class TLoopback
{
public:
    TLoopback()
    {
        // A machine without it says so before the failures that follow.
        if (const std::string Missing = TestNeeds::Loopback(); !Missing.empty())
            ADD_FAILURE() << Missing;
        Listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in Address{};
        Address.sin_family = AF_INET;
        Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(Listener, reinterpret_cast<sockaddr*>(&Address), sizeof(Address));
        ::listen(Listener, 4);
        socklen_t Length = sizeof(Address);
        ::getsockname(Listener, reinterpret_cast<sockaddr*>(&Address), &Length);
        Port = ntohs(Address.sin_port);
    }
    ~TLoopback()
    {
        if (Peer >= 0)
            ::close(Peer);
        ::close(Listener);
    }

    // Connects the client's socket; the state is then State.
    bool connect(int State)
    {
        Connected = false;
        if (CreateSocket() != 0 || ConnectSocket("127.0.0.1", Port, false) != 0)
            return false;
        if (!TestWaits::AwaitReadable(Listener))
            return false;
        Peer = ::accept(Listener, nullptr, nullptr);
        if (!RunUntil([] { return Connected; }))
            return false;
        SetConnectionState(State);
        // A new connection, as the client's login leaves it: no logout asked
        // for yet (an earlier test may have sent one).
        QuitGameSent = false;
        return Peer >= 0;
    }

    void send(const std::vector<uint8_t>& Bytes, size_t From = 0, size_t To = SIZE_MAX)
    {
        To = std::min(To, Bytes.size());
        if (From < To && ::write(Peer, Bytes.data() + From, To - From) < 0)
            ADD_FAILURE() << "write to the client failed";
    }

    // Reads what the client sent, waiting up to a second for the first byte.
    std::vector<uint8_t> receive(size_t Count)
    {
        std::vector<uint8_t> Bytes;
        while (Bytes.size() < Count)
        {
            PollNetwork(0);
            pollfd p{Peer, POLLIN, 0};
            if (::poll(&p, 1, 1000) <= 0)
                break;
            uint8_t Buffer[4096];
            ssize_t n = ::read(Peer, Buffer, std::min(sizeof(Buffer), Count - Bytes.size()));
            if (n <= 0)
                break;
            Bytes.insert(Bytes.end(), Buffer, Buffer + n);
        }
        return Bytes;
    }

    void closePeer()
    {
        ::close(Peer);
        Peer = -1;
    }

    static inline bool Connected = false;
    static void OnConnected(CPlayerSocket*) { Connected = true; }

    int Listener = -1;
    int Peer = -1;
    uint16_t Port = 0;
};

// The local test server as a child process.
class TTestServer
{
public:
    explicit TTestServer(const std::vector<std::string>& Arguments)
    {
        // Without them no server starts: said at once, not after a minute's wait.
        for (const std::string& Missing : {TestNeeds::Program("python3", "python3"), TestNeeds::Loopback()})
            if (!Missing.empty())
            {
                ADD_FAILURE() << Missing;
                return;
            }
        int ToChild[2], FromChild[2];
        if (::pipe(ToChild) != 0 || ::pipe(FromChild) != 0)
            return;
        Child = ::fork();
        if (Child == 0)
        {
            ::dup2(ToChild[0], 0);
            ::dup2(FromChild[1], 1);
            ::close(ToChild[1]);
            ::close(FromChild[0]);
            std::string Script = std::string(NEMRA_SOURCE_DIR) + "/tools/testserver/testserver.py";
            std::vector<const char*> Argv = {NEMRA_PYTHON, Script.c_str(), "--login-port", "0", "--game-port", "0"};
            for (const std::string& a : Arguments)
                Argv.push_back(a.c_str());
            Argv.push_back(nullptr);
            ::execvp(NEMRA_PYTHON, const_cast<char* const*>(Argv.data()));
            ::_exit(127);
        }
        ::close(ToChild[0]);
        ::close(FromChild[1]);
        Input = ToChild[1];
        Output = FromChild[0];
        ::fcntl(Output, F_SETFL, O_NONBLOCK);
        std::string Ready;
        if (waitFor("READY ", Ready))
            std::sscanf(Ready.c_str(), "READY %hu %hu", &LoginPort, &GamePort);
    }

    ~TTestServer()
    {
        if (Input >= 0)
            ::close(Input);
        if (Child > 0)
        {
            ::kill(Child, SIGTERM);
            if (!TestWaits::AwaitChild(Child))
                ADD_FAILURE() << "the test server did not end on SIGTERM";
        }
        if (Output >= 0)
            ::close(Output);
    }

    // Reads the server's lines that have arrived so far.
    void collect()
    {
        char Buffer[4096];
        ssize_t n;
        while ((n = ::read(Output, Buffer, sizeof(Buffer))) > 0)
            Pending.append(Buffer, size_t(n));
        size_t End;
        while ((End = Pending.find('\n')) != std::string::npos)
        {
            Lines.push_back(Pending.substr(0, End));
            Pending.erase(0, End + 1);
            Opened += Lines.back().rfind("CONNECTION TAKEN ", 0) == 0;
            Closed += Lines.back().rfind("CONNECTION ENDED ", 0) == 0;
        }
    }

    // Waits (polling the client too) until the server has ended every
    // connection it took; after the client closed its own, the server has
    // then read all that the client sent.
    bool awaitConnectionsEnded()
    {
        return RunUntil(
            [&]
            {
                collect();
                return Closed >= Opened;
            });
    }

    bool hasLine(const std::string& Prefix)
    {
        collect();
        for (const std::string& Line : Lines)
            if (Line.rfind(Prefix, 0) == 0)
                return true;
        return false;
    }

    // Waits (polling the client too) for a line starting with Prefix.
    bool waitFor(const std::string& Prefix, std::string& Found)
    {
        bool Done = RunUntil(
            [&]
            {
                collect();
                for (const std::string& Line : Lines)
                    if (Line.rfind(Prefix, 0) == 0)
                    {
                        Found = Line;
                        return true;
                    }
                return false;
            });
        return Done;
    }

    std::vector<std::string> failures()
    {
        collect();
        std::vector<std::string> Result;
        for (const std::string& Line : Lines)
            if (Line.rfind("FAIL", 0) == 0)
                Result.push_back(Line);
        return Result;
    }

    size_t checks()
    {
        collect();
        size_t Count = 0;
        for (const std::string& Line : Lines)
            Count += Line.rfind("OK ", 0) == 0;
        return Count;
    }

    pid_t Child = -1;
    int Input = -1;
    int Output = -1;
    uint16_t LoginPort = 0;
    uint16_t GamePort = 0;
    std::string Pending;
    std::vector<std::string> Lines;
    // The connections the server has taken and ended, of every line collected.
    int Opened = 0;
    int Closed = 0;
};
// ---- Client messages as the test server decodes them --------------------

inline std::string PacketHex(const std::vector<uint8_t>& Bytes)
{
    static const char Digits[] = "0123456789abcdef";
    std::string Text;
    for (uint8_t b : Bytes)
    {
        Text += Digits[b >> 4];
        Text += Digits[b & 15];
    }
    return Text;
}

// Reads one whole packet that the client sent to Peer; empty when none came.
inline std::vector<uint8_t> ReadClientPacket(TLoopback& Peer)
{
    std::vector<uint8_t> Packet = Peer.receive(2);
    if (Packet.size() != 2)
        return {};
    size_t Length = size_t(Packet[0] | Packet[1] << 8);
    std::vector<uint8_t> Rest = Peer.receive(Length);
    Packet.insert(Packet.end(), Rest.begin(), Rest.end());
    return Packet.size() == Length + 2 ? Packet : std::vector<uint8_t>{};
}

// A thank-you for a statement nothing else uses marks the end of what a step
// sent; only its first block is looked at here, the decoding is the server's.
inline constexpr uint32_t END_MARK = 0x5E9A4A7E;
inline void SendEndMark()
{
    SendThankYou(END_MARK);
}
inline bool IsEndMark(const std::vector<uint8_t>& Packet)
{
    if (Packet.size() != 14)
        return false;
    uint8_t Block[8];
    std::memcpy(Block, Packet.data() + 6, 8);
    SymmetricKey.decrypt(Block);
    const uint8_t Mark[7] = {5, 0, CTHANKYOU, 0x7E, 0x4A, 0x9A, 0x5E};
    return std::memcmp(Block, Mark, sizeof(Mark)) == 0;
}

// Runs the test server's decoder over packets enciphered with Key (or, without
// a key, over plain messages); one JSON line each.
inline std::vector<std::string> DecodeClientPackets(const std::vector<std::vector<uint8_t>>& Packets,
                                                    const uint8_t* Key)
{
    char Path[] = "/tmp/nemra-client-messages-XXXXXX";
    int File = ::mkstemp(Path);
    if (File < 0)
        return {};
    ::close(File);
    {
        std::ofstream Out(Path);
        for (const std::vector<uint8_t>& Packet : Packets)
            Out << PacketHex(Packet) << "\n";
    }
    // A decoder that hangs is ended within a minute: the case fails, the run goes on.
    std::string Command = std::string("timeout -k 5 60 '" NEMRA_PYTHON "' ") + NEMRA_SOURCE_DIR +
                          "/tools/testserver/client_messages.py " +
                          (Key != nullptr ? "--key " + PacketHex(std::vector<uint8_t>(Key, Key + 16)) + " " : "") + Path;
    std::vector<std::string> Lines;
    if (FILE* Pipe = ::popen(Command.c_str(), "r"))
    {
        std::string Line;
        int c;
        while ((c = std::fgetc(Pipe)) != EOF)
        {
            if (c == '\n')
            {
                Lines.push_back(Line);
                Line.clear();
            }
            else
                Line += char(c);
        }
        ::pclose(Pipe);
    }
    std::remove(Path);
    return Lines;
}

} // namespace NetTest
