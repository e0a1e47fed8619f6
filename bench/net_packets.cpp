// The cost of one 1 kB client message (padding, XTEA, Adler-32, the socket's
// send) and of one received 1 kB server message (checksum, XTEA, reading),
// beside a plain copy of the same bytes, and one RSA login block.
#include "net/ConnectionState.h"
#include "net/Network.h"
#include "net/RSA.h"
#include "net/XTEA.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace
{
constexpr int MESSAGE_SIZE = 1024;

// Set by OnConnected, which InitNetwork installs; ConnectLoopback polls the network until it turns
// true.
bool Connected = false;
void OnConnected(CPlayerSocket*)
{
    Connected = true;
}
void Nothing() {}

// A connected client socket whose peer end the benchmark drains.
int ConnectLoopback()
{
    InitNetwork(OnConnected, Nothing, Nothing);
    int Listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    // The port stays 0, so bind takes any free port and getsockname reads back which one.
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(Listener, reinterpret_cast<sockaddr*>(&Address), sizeof(Address));
    ::listen(Listener, 1);
    socklen_t Length = sizeof(Address);
    ::getsockname(Listener, reinterpret_cast<sockaddr*>(&Address), &Length);
    CreateSocket();
    ConnectSocket("127.0.0.1", ntohs(Address.sin_port), false);
    // accept returns the peer end of the client's one connection; the listener is closed since no
    // other is needed.
    int Peer = ::accept(Listener, nullptr, nullptr);
    ::close(Listener);
    while (!Connected)
        PollNetwork(10);
    ::fcntl(Peer, F_SETFL, O_NONBLOCK);
    // The peer is non-blocking, so the drain loop in BM_SendMessage ends once nothing is left to
    // read instead of waiting.
    return Peer;
}

void BM_SendMessage(benchmark::State& State)
{
    int Peer = ConnectLoopback();
    const uint8_t Key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    SetSymmetricKey(Key);
    std::vector<uint8_t> Payload(MESSAGE_SIZE - 1, 0xA5);
    uint8_t Drain[65536];
    for (auto _ : State)
    {
        BeginCommand(0x42);
        // Adds from offsets 0, 128, ... 768, seven calls; at 896 the next 128 would pass the 1023
        // payload bytes, so the loop stops.
        for (int i = 0; i + 128 <= MESSAGE_SIZE - 1; i += 128)
            AddBytes(Payload.data() + i);
        SendCommand(true);
        // Draining every round keeps the loopback buffers from filling up and stalling later
        // sends.
        while (::read(Peer, Drain, sizeof(Drain)) > 0)
        {
        }
    }
    State.SetBytesProcessed(int64_t(State.iterations()) * MESSAGE_SIZE);
    Disconnect(true);
    ::close(Peer);
}
BENCHMARK(BM_SendMessage);

void BM_ReceiveMessage(benchmark::State& State)
{
    const uint8_t Key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    SetSymmetricKey(Key);
    SetConnectionState(GAME_RUNNING);
    // One server packet of a 1 kB message, enciphered once.
    std::vector<uint8_t> Body(2 + MESSAGE_SIZE);
    // Body holds the 2-byte little-endian length 1024, then the message, whose first byte is 100.
    Body[0] = uint8_t(MESSAGE_SIZE);
    Body[1] = uint8_t(MESSAGE_SIZE >> 8);
    Body[2] = 100;
    // XTEA works in 8-byte blocks: 2 + 1024 = 1026 bytes are padded to 1032.
    while (Body.size() % 8 != 0)
        Body.push_back(0);
    for (size_t i = 0; i < Body.size(); i += 8)
        SymmetricKey.encrypt(Body.data() + i);
    // The checksum is taken over the enciphered body, as the header built next carries it.
    uint32_t Checksum = Adler32Checksum(Body.data(), uint32_t(Body.size()));
    // Two bytes of length (1032 + 4 = 1036), then the four checksum bytes, each value lowest byte
    // first.
    std::vector<uint8_t> Packet = {uint8_t(Body.size() + 4), uint8_t((Body.size() + 4) >> 8),
                                   uint8_t(Checksum),        uint8_t(Checksum >> 8),
                                   uint8_t(Checksum >> 16),  uint8_t(Checksum >> 24)};
    Packet.insert(Packet.end(), Body.begin(), Body.end());
    uint8_t Message[MESSAGE_SIZE - 1];
    DropReceivedData();
    for (auto _ : State)
    {
        // The bytes arrive as the socket hands them over.
        std::memcpy(ReceiveBuffer, Packet.data(), Packet.size());
        // Both ends are set to the packet's size, as if the whole packet had just been received.
        NextToWrite = PacketsEnd = int(Packet.size());
        benchmark::DoNotOptimize(GetNextCommand());
        // Reads the 1023 bytes after the message's type byte; DropReceivedData then empties the
        // buffer for the next iteration.
        GetBytes(GetReceivedPacket(), Message, MESSAGE_SIZE - 1);
        benchmark::DoNotOptimize(Message);
        DropReceivedData();
    }
    State.SetBytesProcessed(int64_t(State.iterations()) * MESSAGE_SIZE);
    // Put back to OFFLINE so later benchmarks don't start in GAME_RUNNING.
    SetConnectionState(OFFLINE);
}
BENCHMARK(BM_ReceiveMessage);

void BM_CopyMessage(benchmark::State& State)
{
    std::vector<uint8_t> From(MESSAGE_SIZE, 0xA5), To(MESSAGE_SIZE);
    for (auto _ : State)
    {
        std::memcpy(To.data(), From.data(), MESSAGE_SIZE);
        benchmark::DoNotOptimize(To.data());
        benchmark::ClobberMemory();
    }
    State.SetBytesProcessed(int64_t(State.iterations()) * MESSAGE_SIZE);
}
BENCHMARK(BM_CopyMessage);

void BM_RSABlock(benchmark::State& State)
{
    TRSAAsymmetricKey Key;
    Key.initModulus();
    uint8_t Block[128];
    for (auto _ : State)
    {
        // Refilled every iteration, so each encrypt call starts from the same 128 bytes whatever
        // the last one left in Block.
        for (int i = 0; i < 128; ++i)
            Block[i] = uint8_t(i * 37);
        Block[0] = 0;
        Key.encrypt(Block);
        benchmark::DoNotOptimize(Block);
    }
}
BENCHMARK(BM_RSABlock);
} // namespace

