/*
 * One global generator gathers seed words in Results until the first number is drawn. Then
 * initialise folds Results and Memory into Memory, and generate refills all 256 Results at a time.
 * getNumber hands those Results out from index 255 down and refills when they run out. Once
 * initialised, addEntropy and addSeedWords change nothing. The free functions wrap each call in
 * CATCH_WRAP, and GetRandomNumber adds 256 words of system randomness before the first draw.
 */
#include "foundation/Random.h"

#include "foundation/Exception.h"
#include "platform/Clock.h"
#include "platform/Random.h"

#include <cstring>

TRandomNumberGenerator RandomNumberGenerator;

TRandomNumberGenerator::TRandomNumberGenerator()
    : Initialised(false), EntropyPosition(0), Count(0), Results{}, Memory{}, A(0), B(0), C(0)
{
}

void TRandomNumberGenerator::addEntropy(uint32_t Value)
{
    if (Initialised)
        return;
    // Only the low byte counts, and the position wraps at 256. For example, calls with 0x1234 and
    // 0xFF01 add 0x34 and 0x01 to two successive words.
    Results[EntropyPosition] += Value & 0xFF;
    EntropyPosition = static_cast<uint16_t>((EntropyPosition + 1) % 256);
}

void TRandomNumberGenerator::addSeedWords(const uint32_t* Words, int WordCount)
{
    ASSERT(Words!=NULL);
    if (Initialised)
        return;
    // Words past 256 wrap round and add onto word 0 onward; EntropyPosition is left where it was.
    for (int i = 0; i < WordCount; ++i)
        Results[i % 256] += Words[i];
}

void TRandomNumberGenerator::generate()
{
    uint32_t a = A;
    // C counts the rounds, so B starts differently on each call even if Memory repeats.
    uint32_t b = B + (++C);
    for (int i = 0; i < 256; ++i)
    {
        uint32_t x = Memory[i];
        // The shift cycles with i mod 4: i = 5 takes the right shift by 6.
        switch (i & 3)
        {
        case 0:
            a ^= a << 13;
            break;
        case 1:
            a ^= a >> 6;
            break;
        case 2:
            a ^= a << 2;
            break;
        default:
            a ^= a >> 16;
            break;
        }
        a += Memory[(i + 128) & 255];
        uint32_t y = Memory[(x >> 2) & 255] + a + b;
        Memory[i] = y;
        b = Memory[(y >> 10) & 255] + x;
        Results[i] = b;
    }
    A = a;
    B = b;
}

namespace
{
inline void Mix(uint32_t (&v)[8])
{
    v[0] ^= v[1] << 11;
    v[3] += v[0];
    v[1] += v[2];
    v[1] ^= v[2] >> 2;
    v[4] += v[1];
    v[2] += v[3];
    v[2] ^= v[3] << 8;
    v[5] += v[2];
    v[3] += v[4];
    v[3] ^= v[4] >> 16;
    v[6] += v[3];
    v[4] += v[5];
    v[4] ^= v[5] << 10;
    v[7] += v[4];
    v[5] += v[6];
    v[5] ^= v[6] >> 4;
    v[0] += v[5];
    v[6] += v[7];
    v[6] ^= v[7] << 8;
    v[1] += v[6];
    v[7] += v[0];
    v[7] ^= v[0] >> 9;
    v[2] += v[7];
    v[0] += v[1];
}
} // namespace

void TRandomNumberGenerator::initialise()
{
    A = B = C = 0;
    uint32_t v[8];
    for (uint32_t& Word : v)
        Word = 0x9e3779b9u;
    for (int i = 0; i < 4; ++i)
        Mix(v);
    // The first pass folds in the collected seed. The second re-mixes Memory, which now holds the
    // first pass's output, so every word depends on the whole seed.
    for (const uint32_t* Source :
         {static_cast<const uint32_t*>(Results), static_cast<const uint32_t*>(Memory)})
    {
        for (int i = 0; i < 256; i += 8)
        {
            for (int j = 0; j < 8; ++j)
                v[j] += Source[i + j];
            Mix(v);
            for (int j = 0; j < 8; ++j)
                Memory[i + j] = v[j];
        }
    }
    generate();
    // With Count at 256, the first draw decrements it to 255 and returns Results[255].
    Count = 256;
    Initialised = true;
}

uint32_t TRandomNumberGenerator::getNumber()
{
    if (!Initialised)
        initialise();
    // After 256 draws Count is 0. The test sees 0, the decrement wraps, and Count is reset to 255
    // for the fresh batch.
    if (Count-- == 0)
    {
        generate();
        Count = 255;
    }
    return Results[Count];
}

void SeedRandomNumberGenerator()
{
    try
    {
        uint64_t Time = Platform::MonotonicMilliseconds();
        RandomNumberGenerator.addEntropy(static_cast<uint32_t>(Time));
        // The two calls add the timer's low byte and its second byte to two successive seed words.
        RandomNumberGenerator.addEntropy(static_cast<uint32_t>(Time >> 8));
    }
    CATCH_WRAP();
}

void AddRandomEntropy(uint32_t Value)
{
    try
    {
        RandomNumberGenerator.addEntropy(Value);
    }
    CATCH_WRAP();
}

uint32_t GetRandomNumber()
{
    try
    {
        if (!RandomNumberGenerator.isInitialised())
        {
            uint32_t Words[256];
            // Without the system bytes this throws rather than drawing from a seed of timing
            // alone.
            if (!Platform::GetSystemRandomBytes(Words, sizeof(Words)))
                ThrowMessage(__FILE__, __LINE__, "cannot read random bytes of the system");
            RandomNumberGenerator.addSeedWords(Words, 256);
            memset(Words, 0, sizeof(Words));
        }
        return RandomNumberGenerator.getNumber();
    }
    CATCH_WRAP();
}
