/*
 * Reads and writes little-endian integers, length-prefixed strings and raw bytes at a moving
 * Position inside a caller's buffer, and computes an Adler-32 checksum. Each reader and writer
 * call checks the room left with an ASSERT before touching Data, then advances Position by exactly
 * the bytes it consumed or produced. So a sequence of add calls is read back by the same sequence
 * of get calls. Strings travel as a 16-bit length followed by that many bytes, with no terminator.
 */
#include "foundation/ByteBuffer.h"

#include "foundation/Exception.h"

#include <cstring>

TByteBufferReader::TByteBufferReader(const uint8_t* data, int Size) : Data(data), Size(Size), Position(0)
{
    ASSERT(data!=NULL);
}

uint8_t TByteBufferReader::getU8()
{
    ASSERT2(Position<=Size-1, Position, Size);
    return Data[Position++];
}

uint16_t TByteBufferReader::getU16()
{
    // Low byte first: the bytes 34 12 give 0x1234.
    ASSERT2(Position<=Size-2, Position, Size);
    uint16_t Value = static_cast<uint16_t>(Data[Position] | (Data[Position + 1] << 8));
    Position += 2;
    return Value;
}

uint32_t TByteBufferReader::getU32()
{
    ASSERT2(Position<=Size-4, Position, Size);
    const uint8_t* p = Data + Position;
    uint32_t Value = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                     static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    Position += 4;
    return Value;
}

uint64_t TByteBufferReader::getU64()
{
    ASSERT2(Position <= Size - 8, Position, Size);
    uint64_t Value = 0;
    // Walks from the last byte down, so the byte at Position + 7 ends in the top eight bits; the
    // bytes 01 00 00 00 00 00 00 00 give 1.
    for (int i = 7; i >= 0; --i)
        Value = Value << 8 | Data[Position + i];
    Position += 8;
    return Value;
}

void TByteBufferReader::getString(char* Buffer, int MaxLength)
{
    ASSERT(Buffer!=NULL);
    ASSERT1(MaxLength>=1, MaxLength);
    int Length = getU16();
    // Buffer is emptied before the length is checked, so an empty field, or a throw on a too-short
    // buffer, leaves an empty string.
    Buffer[0] = 0;
    if (Length == 0)
        return;
    ASSERT2(Position<=Size-Length, Position, Size-Length);
    // A field of 10 bytes with MaxLength 4 copies 3 bytes and terminates at Buffer[3], while
    // Position still moves on by 10.
    int Copy = Length < MaxLength ? Length : MaxLength - 1;
    std::memcpy(Buffer, Data + Position, static_cast<size_t>(Copy));
    Buffer[Copy] = 0;
    Position += Length;
}

char* TByteBufferReader::getNewString()
{
    int Length = getU16();
    ASSERT2(Position<=Size-Length, Position, Size-Length);
    // A zero length still allocates one byte, holding only the terminator.
    char* Result = new char[static_cast<size_t>(Length) + 1];
    std::memcpy(Result, Data + Position, static_cast<size_t>(Length));
    Result[Length] = 0;
    Position += Length;
    return Result;
}

void TByteBufferReader::getBytes(uint8_t* Buffer, int Count)
{
    ASSERT(Buffer!=NULL);
    ASSERT1(Count>=0, Count);
    ASSERT2(Position<=Size-Count, Position, Size-Count);
    std::memcpy(Buffer, Data + Position, static_cast<size_t>(Count));
    Position += Count;
}

TByteBufferWriter::TByteBufferWriter(uint8_t* data, int Size) : Data(data), Size(Size), Position(0)
{
    ASSERT(data!=NULL);
}

void TByteBufferWriter::addU8(uint8_t Value)
{
    ASSERT2(Position<=Size-1, Position, Size);
    Data[Position++] = Value;
}

void TByteBufferWriter::addU16(uint16_t Value)
{
    ASSERT2(Position<=Size-2, Position, Size);
    // Low byte first, mirroring getU16: 0x1234 is stored as 34 12.
    Data[Position] = static_cast<uint8_t>(Value);
    Data[Position + 1] = static_cast<uint8_t>(Value >> 8);
    Position += 2;
}

void TByteBufferWriter::addU32(uint32_t Value)
{
    ASSERT2(Position<=Size-4, Position, Size);
    uint8_t* p = Data + Position;
    p[0] = static_cast<uint8_t>(Value);
    p[1] = static_cast<uint8_t>(Value >> 8);
    p[2] = static_cast<uint8_t>(Value >> 16);
    p[3] = static_cast<uint8_t>(Value >> 24);
    Position += 4;
}

void TByteBufferWriter::addString(const char* s)
{
    ASSERT(s!=NULL);
    size_t FullLength = std::strlen(s);
    ASSERT1(FullLength<=0xFFFF, static_cast<int>(FullLength));
    int Length = static_cast<int>(FullLength);
    addU16(static_cast<uint16_t>(Length));
    // An empty text is just the two-byte zero length, which getString reads back as an empty
    // string without touching Data.
    if (Length == 0)
        return;
    ASSERT2(Position<=Size-Length, Position, Size-Length);
    std::memcpy(Data + Position, s, static_cast<size_t>(Length));
    Position += Length;
}

void TByteBufferWriter::addBytes(const uint8_t* Buffer, int Count)
{
    ASSERT(Buffer!=NULL);
    ASSERT1(Count>=0, Count);
    ASSERT2(Position<=Size-Count, Position, Size-Count);
    std::memcpy(Data + Position, Buffer, static_cast<size_t>(Count));
    Position += Count;
}

uint32_t Adler32Checksum(const uint8_t* Data, uint32_t Length)
{
    if (Data == nullptr)
        ThrowMessage(__FILE__, __LINE__, "data pointer of Adler-32 checksum is NULL");
    if (Length == 0)
        ThrowMessage(__FILE__, __LINE__, "length of Adler-32 checksum is 0");

    constexpr uint32_t MOD_ADLER = 65521;
    constexpr uint32_t MAX_RUN = 5552; // the longest run for which B cannot overflow
    uint32_t A = 1;
    uint32_t B = 0;
    while (Length > 0)
    {
        // The sums are reduced modulo 65521 only after each run; the inner loop takes 16 bytes per
        // pass before the byte-wise tail.
        uint32_t Run = Length < MAX_RUN ? Length : MAX_RUN;
        Length -= Run;
        while (Run >= 16)
        {
            for (int i = 0; i < 16; ++i)
            {
                A += Data[i];
                B += A;
            }
            Data += 16;
            Run -= 16;
        }
        while (Run-- > 0)
        {
            A += *Data++;
            B += A;
        }
        A %= MOD_ADLER;
        B %= MOD_ADLER;
    }
    // A single byte of value 1 gives A = 2 and B = 2, and so 0x00020002.
    return B << 16 | A;
}
