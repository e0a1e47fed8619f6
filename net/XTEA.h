// The connection key: XTEA on 8-byte blocks, each block on its own.
#pragma once

#include <cstdint>

class TXTEASymmetricKey
{
public:
    TXTEASymmetricKey();
    virtual ~TXTEASymmetricKey();

    // The 16 key bytes in order as four little-endian words.
    void setKey(const uint8_t* Key);
    // Wipes the key words.
    void clear();
    void encrypt(uint8_t* Block) const;
    void decrypt(uint8_t* Block) const;
    // Count blocks one after another (no chaining); several side by side, since
    // the rounds of one block wait on each other.
    void encryptBlocks(uint8_t* Data, int Count) const;
    void decryptBlocks(uint8_t* Data, int Count) const;

private:
    uint32_t k[4];
};

// The key of the running connection, installed by each login message.
extern TXTEASymmetricKey SymmetricKey;

// Installs a new connection key; nothing happens for a null pointer.
void SetSymmetricKey(const uint8_t* Key);
// Forgets the connection key (at disconnect and at exit).
void ClearSymmetricKey();
// Overwrites a block that held secrets in a way the compiler keeps.
void WipeSecret(void* Data, unsigned long Size);
