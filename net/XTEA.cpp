/*
 * Implements the XTEA block cipher with one shared key. setKey loads 16 bytes as four
 * little-endian words, and encrypt and decrypt transform one 8-byte block in place. The Blocks
 * variants run groups of eight blocks through the rounds together, then finish any remainder one
 * block at a time. Block words are read and written little-endian, so the byte layout is the same
 * whatever the host's byte order. SetSymmetricKey and ClearSymmetricKey act on the shared
 * SymmetricKey, whose destructor also wipes it.
 */
#include "net/XTEA.h"

#include "foundation/Exception.h"

#include <cstring>
#include <stdexcept>

// Defined at namespace scope, so its destructor wipes the key words at program exit.
TXTEASymmetricKey SymmetricKey;

namespace
{
constexpr uint32_t DELTA = 0x9E3779B9u;
// Cycles of the cipher; each one updates both halves of a block.
constexpr int CYCLES = 32;
// Blocks ciphered side by side.
constexpr int LANES = 8;

uint32_t ReadWord(const uint8_t* p)
{
    // Byte 0 is the least significant, e.g. bytes 01 02 03 04 give 0x04030201.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void WriteWord(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
// Splits eight consecutive blocks (64 bytes) into their first and second words, with lane j
// holding block j.
void LoadLanes(const uint8_t* p, uint32_t* v0, uint32_t* v1)
{
    for (int j = 0; j < LANES; ++j)
    {
        v0[j] = ReadWord(p + 8 * j);
        v1[j] = ReadWord(p + 8 * j + 4);
    }
}

void StoreLanes(uint8_t* p, const uint32_t* v0, const uint32_t* v1)
{
    for (int j = 0; j < LANES; ++j)
    {
        WriteWord(p + 8 * j, v0[j]);
        WriteWord(p + 8 * j + 4, v1[j]);
    }
}
} // namespace

void WipeSecret(void* Data, unsigned long Size)
{
    if (Data != nullptr && Size > 0)
        explicit_bzero(Data, Size);
}

TXTEASymmetricKey::TXTEASymmetricKey() : k{0, 0, 0, 0} {}

TXTEASymmetricKey::~TXTEASymmetricKey()
{
    clear();
}

void TXTEASymmetricKey::setKey(const uint8_t* Key)
{
    for (int i = 0; i < 4; ++i)
        k[i] = ReadWord(Key + 4 * i);
}

void TXTEASymmetricKey::clear()
{
    WipeSecret(k, sizeof(k));
}

void TXTEASymmetricKey::encrypt(uint8_t* Block) const
{
    // Sum starts at zero and grows by DELTA each cycle; the key word for v0 comes from its low two
    // bits and the one for v1 from bits 11 and 12.
    uint32_t v0 = ReadWord(Block), v1 = ReadWord(Block + 4), Sum = 0;
    for (int i = 0; i < CYCLES; ++i)
    {
        v0 += (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (Sum + k[Sum & 3]);
        Sum += DELTA;
        v1 += (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (Sum + k[(Sum >> 11) & 3]);
    }
    WriteWord(Block, v0);
    WriteWord(Block + 4, v1);
}

void TXTEASymmetricKey::decrypt(uint8_t* Block) const
{
    // 0xC6EF3720 is the Sum that encrypt ends with: 32 additions of DELTA, wrapping modulo 2^32.
    // Each cycle then undoes encrypt's steps in reverse order, v1 before v0.
    uint32_t v0 = ReadWord(Block), v1 = ReadWord(Block + 4), Sum = 0xC6EF3720u;
    for (int i = 0; i < CYCLES; ++i)
    {
        v1 -= (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (Sum + k[(Sum >> 11) & 3]);
        Sum -= DELTA;
        v0 -= (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (Sum + k[Sum & 3]);
    }
    WriteWord(Block, v0);
    WriteWord(Block + 4, v1);
}

void TXTEASymmetricKey::encryptBlocks(uint8_t* Data, int Count) const
{
    int Block = 0;
    for (; Block + LANES <= Count; Block += LANES)
    {
        uint8_t* p = Data + 8 * Block;
        uint32_t v0[LANES], v1[LANES];
        LoadLanes(p, v0, v1);
        uint32_t Sum = 0;
        // The round keys depend only on Sum and not on the data, so each is computed once per
        // cycle and applied to all eight lanes; the results equal eight separate encrypt calls.
        for (int i = 0; i < CYCLES; ++i)
        {
            uint32_t KeyA = Sum + k[Sum & 3];
            for (int j = 0; j < LANES; ++j)
                v0[j] += (((v1[j] << 4) ^ (v1[j] >> 5)) + v1[j]) ^ KeyA;
            Sum += DELTA;
            uint32_t KeyB = Sum + k[(Sum >> 11) & 3];
            for (int j = 0; j < LANES; ++j)
                v1[j] += (((v0[j] << 4) ^ (v0[j] >> 5)) + v0[j]) ^ KeyB;
        }
        StoreLanes(p, v0, v1);
    }
    // Fewer than eight blocks are left here and they are handled singly; a Count of zero or less
    // does nothing at all.
    for (; Block < Count; ++Block)
        encrypt(Data + 8 * Block);
}

void TXTEASymmetricKey::decryptBlocks(uint8_t* Data, int Count) const
{
    int Block = 0;
    for (; Block + LANES <= Count; Block += LANES)
    {
        uint8_t* p = Data + 8 * Block;
        uint32_t v0[LANES], v1[LANES];
        LoadLanes(p, v0, v1);
        // Starts where decrypt starts; KeyB comes before KeyA, mirroring the single-block order.
        uint32_t Sum = 0xC6EF3720u;
        for (int i = 0; i < CYCLES; ++i)
        {
            uint32_t KeyB = Sum + k[(Sum >> 11) & 3];
            for (int j = 0; j < LANES; ++j)
                v1[j] -= (((v0[j] << 4) ^ (v0[j] >> 5)) + v0[j]) ^ KeyB;
            Sum -= DELTA;
            uint32_t KeyA = Sum + k[Sum & 3];
            for (int j = 0; j < LANES; ++j)
                v0[j] -= (((v1[j] << 4) ^ (v1[j] >> 5)) + v1[j]) ^ KeyA;
        }
        StoreLanes(p, v0, v1);
    }
    for (; Block < Count; ++Block)
        decrypt(Data + 8 * Block);
}

void SetSymmetricKey(const uint8_t* Key)
{
    // The previous key stays in place.
    if (Key == nullptr)
        return;
    try
    {
        SymmetricKey.setKey(Key);
    }
    catch (...)
    {
        // Any exception while installing the key becomes a ThrowMessage carrying this file and
        // line.
        ThrowMessage(__FILE__, __LINE__, "Symmetric initialization failed");
    }
}

void ClearSymmetricKey()
{
    SymmetricKey.clear();
}
