// Adler-32 throughput next to zlib's, and writing and reading a 24 kB packet.
#include "foundation/ByteBuffer.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

namespace
{
// Seeded with 7, so every run and both Adler-32 benchmarks work on the same bytes; each byte keeps
// the low 8 bits of one 32-bit draw.
std::vector<uint8_t> RandomBytes(size_t Size)
{
    std::mt19937 Engine(7);
    std::vector<uint8_t> Bytes(Size);
    for (uint8_t& Byte : Bytes)
        Byte = static_cast<uint8_t>(Engine());
    return Bytes;
}

// Times the client's checksum over State.range(0) bytes, from 64 up to 100 kB as registered below;
// each iteration counts the whole buffer.
void Adler32Client(benchmark::State& State)
{
    std::vector<uint8_t> Data = RandomBytes(static_cast<size_t>(State.range(0)));
    for (auto _ : State)
        benchmark::DoNotOptimize(Adler32Checksum(Data.data(), static_cast<uint32_t>(Data.size())));
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * State.range(0));
}

void Adler32Zlib(benchmark::State& State)
{
    std::vector<uint8_t> Data = RandomBytes(static_cast<size_t>(State.range(0)));
    for (auto _ : State)
        benchmark::DoNotOptimize(adler32(1, Data.data(), static_cast<uInt>(Data.size())));
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * State.range(0));
}

constexpr int PACKET_SIZE = 24 * 1024;

// A packet the way the server fills it: bytes, words, double words and texts.
void WritePacket(TByteBufferWriter& Writer)
{
    // Whole rounds are written while at least 32 bytes remain, so the packet fills up close to its
    // 24 kB end, and Position then tells how much was really written.
    while (Writer.Position + 32 <= Writer.Size)
    {
        Writer.addU8(0x6A);
        Writer.addU16(32000);
        Writer.addU32(0x12345678);
        Writer.addU16(1234);
        Writer.addString("a short text line");
        Writer.addU32(7);
    }
}

void ByteBufferWrite(benchmark::State& State)
{
    std::vector<uint8_t> Packet(PACKET_SIZE);
    for (auto _ : State)
    {
        // Made again each iteration so writing starts from position 0 of the same buffer.
        TByteBufferWriter Writer(Packet.data(), PACKET_SIZE);
        WritePacket(Writer);
        benchmark::DoNotOptimize(Packet.data());
        // Keeps the stores into Packet from being dropped as unused.
        benchmark::ClobberMemory();
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * PACKET_SIZE);
}

void ByteBufferRead(benchmark::State& State)
{
    std::vector<uint8_t> Packet(PACKET_SIZE);
    TByteBufferWriter Writer(Packet.data(), PACKET_SIZE);
    WritePacket(Writer);
    // Only the written part is read and counted, which can be less than PACKET_SIZE.
    int Used = Writer.Position;
    char Text[64];
    for (auto _ : State)
    {
        TByteBufferReader Reader(Packet.data(), Used);
        uint32_t Sum = 0;
        // Reads the fields in the order WritePacket wrote them; summing them keeps the reads from
        // being optimised away.
        while (Reader.Position < Used)
        {
            Sum += Reader.getU8();
            Sum += Reader.getU16();
            Sum += Reader.getU32();
            Sum += Reader.getU16();
            Reader.getString(Text, sizeof(Text));
            Sum += Reader.getU32();
        }
        benchmark::DoNotOptimize(Sum);
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * Used);
}
} // namespace

BENCHMARK(Adler32Client)->Arg(64)->Arg(1400)->Arg(24 * 1024)->Arg(100 * 1024);
BENCHMARK(Adler32Zlib)->Arg(64)->Arg(1400)->Arg(24 * 1024)->Arg(100 * 1024);
BENCHMARK(ByteBufferWrite);
BENCHMARK(ByteBufferRead);

