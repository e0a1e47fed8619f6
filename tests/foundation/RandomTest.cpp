/*
 * Checks the client's TRandomNumberGenerator against a separate reference generator kept in this
 * file. The reference is seeded through its rsl array and init, and the client's draws must equal
 * the reference results read from index 255 down, over several refills. Entropy bytes and seed
 * words both add into the same seed slots, and entropy wraps every 256 bytes. After the first
 * draw, further entropy and seed words no longer change the sequence. A last test only asserts
 * that the global generator's first four numbers differ from a zero-seeded one.
 */
#include "foundation/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
// The published ISAAC reference routine in its original pointer-walking form,
// kept apart from the client's generator so that each checks the other.
struct TReferenceIsaac
{
    // rsl holds the seed before init and the latest block of 256 results after each isaac call;
    // mem is the internal state that isaac rewrites.
    uint32_t rsl[256] = {};
    uint32_t mem[256] = {};
    uint32_t aa = 0, bb = 0, cc = 0;

    // Picks one of the 256 words from bits 2 to 9 of x.
    static uint32_t& ind(uint32_t* mm, uint32_t x) { return mm[(x >> 2) & 255]; }

    // One call writes 256 new results into rsl; cc grows by one each call and is added to b, so
    // successive blocks differ even from equal state.
    void isaac()
    {
        uint32_t a = aa, b = bb + (++cc), x, y;
        uint32_t *m = mem, *m2 = mem + 128, *mend = mem + 128, *r = rsl;
        auto step = [&](uint32_t mix)
        {
            x = *m;
            a = (a ^ mix) + *(m2++);
            *(m++) = y = ind(mem, x) + a + b;
            *(r++) = b = ind(mem, y >> 8) + x;
        };
        // The first half walks m over mem[0..127] paired with m2 over mem[128..255]; the second
        // loop keeps m going over mem[128..255] while m2 restarts at mem[0].
        while (m < mend)
        {
            // The four steps rotate through four shifts of a, one per word.
            step(a << 13);
            step(a >> 6);
            step(a << 2);
            step(a >> 16);
        }
        m2 = mem;
        while (m2 < mend)
        {
            step(a << 13);
            step(a >> 6);
            step(a << 2);
            step(a >> 16);
        }
        bb = b;
        aa = a;
    }

    void init()
    {
        uint32_t a, b, c, d, e, f, g, h;
        a = b = c = d = e = f = g = h = 0x9e3779b9;
        auto mix = [&]
        {
            a ^= b << 11;
            d += a;
            b += c;
            b ^= c >> 2;
            e += b;
            c += d;
            c ^= d << 8;
            f += c;
            d += e;
            d ^= e >> 16;
            g += d;
            e += f;
            e ^= f << 10;
            h += e;
            f += g;
            f ^= g >> 4;
            a += f;
            g += h;
            g ^= h << 8;
            b += g;
            h += a;
            h ^= a >> 9;
            c += h;
            a += b;
        };
        // Four rounds scramble the eight accumulators before any seed is mixed in.
        for (int i = 0; i < 4; ++i)
            mix();
        // The first pass folds the rsl seed into mem in blocks of eight; the second folds mem into
        // itself, so every seed word reaches all of mem.
        for (uint32_t* src : {rsl, mem})
        {
            for (int i = 0; i < 256; i += 8)
            {
                a += src[i];
                b += src[i + 1];
                c += src[i + 2];
                d += src[i + 3];
                e += src[i + 4];
                f += src[i + 5];
                g += src[i + 6];
                h += src[i + 7];
                mix();
                mem[i] = a;
                mem[i + 1] = b;
                mem[i + 2] = c;
                mem[i + 3] = d;
                mem[i + 4] = e;
                mem[i + 5] = f;
                mem[i + 6] = g;
                mem[i + 7] = h;
            }
        }
        // Fills rsl with the first block of results, so rsl is ready to read right after init.
        isaac();
    }
};

std::vector<uint32_t> Draw(TRandomNumberGenerator& Generator, int Count)
{
    std::vector<uint32_t> Numbers;
    for (int i = 0; i < Count; ++i)
        Numbers.push_back(Generator.getNumber());
    return Numbers;
}
} // namespace

TEST(Random, ZeroSeedGivesThePublishedVectorsHighestIndexFirst)
{
    TReferenceIsaac Reference;
    Reference.init();
    std::vector<uint32_t> Expected;
    for (int Pass = 0; Pass < 3; ++Pass)
    {
        if (Pass > 0)
            Reference.isaac();
        // The client hands out each block from index 255 down, so each block is appended in that
        // order.
        for (int i = 255; i >= 0; --i)
            Expected.push_back(Reference.rsl[i]);
    }
    // The first words of the published vector file (the second pass, index 0 up).
    const uint32_t Published[] = {0xf650e4c8, 0xe448e96d, 0x98db2fb4, 0xf5fad54f,
                                  0x433f1afb, 0xedec154a, 0xd8370487, 0x46ca4f9a};
    // The second block fills positions 256 to 511 as rsl[255] down to rsl[0], so position 511 - i
    // holds rsl[i]; for example i = 0 gives Expected[511].
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Expected[511 - i], Published[i]) << i;

    TRandomNumberGenerator Generator;
    // 768 draws span three blocks, so the generator must refill correctly twice.
    EXPECT_EQ(Draw(Generator, 768), Expected);
}

TEST(Random, EntropyWrapsAroundAndStopsOnceRunning)
{
    TReferenceIsaac Reference;
    // 300 bytes wrap onto 256 slots, so slots 0 to 43 are hit twice; for slot 0, i = 0 adds 3 and
    // i = 256 adds (1795 & 255) = 3, giving 6.
    for (int i = 0; i < 300; ++i)
        Reference.rsl[i % 256] += static_cast<uint32_t>(i * 7 + 3) & 0xFF;
    Reference.init();

    TRandomNumberGenerator Generator;
    for (int i = 0; i < 300; ++i)
        Generator.addEntropy(static_cast<uint32_t>(i * 7 + 3) | 0xABCD0000u); // only the low byte counts
    // The first draw seeds from the collected entropy and returns the highest result index.
    EXPECT_EQ(Generator.getNumber(), Reference.rsl[255]);
    // Entropy added after drawing has started is ignored, so the next number is still the
    // reference's next word.
    Generator.addEntropy(99);
    EXPECT_EQ(Generator.getNumber(), Reference.rsl[254]);

    TRandomNumberGenerator Same;
    for (int i = 0; i < 300; ++i)
        Same.addEntropy(static_cast<uint32_t>(i * 7 + 3));
    // Adding all zeros leaves the seed unchanged, so Same still matches Generator's seed.
    Same.addSeedWords(std::vector<uint32_t>(256, 0).data(), 256);
    Draw(Same, 2);
    // After two draws, seed words are ignored too; both generators have drawn two numbers, so
    // their next 300 must agree.
    Same.addSeedWords(std::vector<uint32_t>(256, 5).data(), 256);
    EXPECT_EQ(Draw(Same, 300), Draw(Generator, 300));
}

TEST(Random, SeedWordsAddToTheSeed)
{
    std::vector<uint32_t> Words(256);
    for (int i = 0; i < 256; ++i)
        Words[i] = 0x01000000u * static_cast<uint32_t>(i) + 0x9e37u;
    TReferenceIsaac Reference;
    for (int i = 0; i < 256; ++i)
        Reference.rsl[i] = Words[i] + (i == 0 ? 17u : 0u);
    Reference.init();

    TRandomNumberGenerator Generator;
    Generator.addEntropy(17);
    Generator.addSeedWords(Words.data(), 256);
    EXPECT_EQ(Generator.getNumber(), Reference.rsl[255]);
}

TEST(Random, GlobalGeneratorIsNotTheBareZeroSeed)
{
    TRandomNumberGenerator ZeroSeed;
    std::vector<uint32_t> Plain = Draw(ZeroSeed, 4);
    std::vector<uint32_t> Drawn;
    for (int i = 0; i < 4; ++i)
        Drawn.push_back(GetRandomNumber());
    EXPECT_NE(Drawn, Plain);
}
