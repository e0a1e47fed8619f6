// Little-endian readers and writers over a block of bytes they do not own.
// Every access checks the room left first and throws without moving.
#pragma once

#include <cstddef>
#include <cstdint>

class TByteBufferReader
{
public:
    TByteBufferReader(const uint8_t* data, int Size);

    uint8_t getU8();
    uint16_t getU16();
    uint32_t getU32();
    uint64_t getU64();
    // Copies a string into Buffer (MaxLength bytes, at least 1), cut to
    // MaxLength - 1 characters; always consumes the whole field.
    void getString(char* Buffer, int MaxLength);
    // A new terminated block (delete[]) holding the whole string.
    char* getNewString();
    void getBytes(uint8_t* Buffer, int Count);

    const uint8_t* Data;
    int Size;
    int Position;
};

class TByteBufferWriter
{
public:
    TByteBufferWriter(uint8_t* data, int Size);

    void addU8(uint8_t Value);
    void addU16(uint16_t Value);
    void addU32(uint32_t Value);
    // A terminated text as a 16-bit length and its bytes.
    void addString(const char* s);
    void addBytes(const uint8_t* Buffer, int Count);

    uint8_t* Data;
    int Size;
    int Position;
};

// The Adler-32 checksum (RFC 1950) of Length bytes; refuses null and empty input.
uint32_t Adler32Checksum(const uint8_t* Data, uint32_t Length);
