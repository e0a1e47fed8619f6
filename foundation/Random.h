// The client's random numbers: one ISAAC generator that collects entropy
// until the first number is drawn. Its numbers make the enciphering keys of
// the login messages and the padding of enciphered packets.
#pragma once

#include <cstdint>

class TRandomNumberGenerator
{
public:
    TRandomNumberGenerator();
    TRandomNumberGenerator(const TRandomNumberGenerator&) = delete;
    TRandomNumberGenerator& operator=(const TRandomNumberGenerator&) = delete;
    virtual ~TRandomNumberGenerator() = default;

    // Adds the low byte of Value to the next seed word; ignored once running.
    void addEntropy(uint32_t Value);
    // Adds whole words to the seed from word 0 on; ignored once running.
    void addSeedWords(const uint32_t* Words, int Count);
    bool isInitialised() const { return Initialised; }
    uint32_t getNumber();

private:
    void generate();
    void initialise();

    bool Initialised;
    uint16_t EntropyPosition;
    uint32_t Count;
    uint32_t Results[256];
    uint32_t Memory[256];
    uint32_t A;
    uint32_t B;
    uint32_t C;
};

extern TRandomNumberGenerator RandomNumberGenerator;

// Adds the two low bytes of the millisecond timer as entropy.
void SeedRandomNumberGenerator();
void AddRandomEntropy(uint32_t Value);
// Before the first number, 1,024 bytes of the system's random source join the
// seed, so the keys never rest on timing and mouse positions alone.
uint32_t GetRandomNumber();
