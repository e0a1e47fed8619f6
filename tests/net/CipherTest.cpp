// XTEA against the published vectors, the large numbers against GMP, and the
// RSA block against the test server's private key.
#include "net/RSA.h"
#include "net/XTEA.h"

#include "foundation/Worlds.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// Writes v low byte first, so 0x41424344 is laid down as 44 43 42 41.
void PutWordLE(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

TEST(XTEA, PublishedVectors)
{
    // The vectors are written as big-endian words; the client reads
    // little-endian words, so each word is laid down in its own order.
    struct TVector
    {
        uint32_t Key[4];
        uint32_t Plain[2];
        uint32_t Cipher[2];
    };
    const TVector Vectors[] = {
        {{0x00010203, 0x04050607, 0x08090a0b, 0x0c0d0e0f},
         {0x41424344, 0x45464748},
         {0x497df3d0, 0x72612cb5}},
        {{0, 0, 0, 0}, {0x41424344, 0x45464748}, {0xa0390589, 0xf8b8efa5}},
        {{0, 0, 0, 0}, {0, 0}, {0xdee9d4d8, 0xf7131ed9}},
    };
    // Each vector is encrypted in place, checked against the cipher text, then decrypted in place
    // and checked against the plain text.
    for (const TVector& v : Vectors)
    {
        uint8_t Key[16], Block[8], Expected[8];
        for (int i = 0; i < 4; ++i)
            PutWordLE(Key + 4 * i, v.Key[i]);
        PutWordLE(Block, v.Plain[0]);
        PutWordLE(Block + 4, v.Plain[1]);
        PutWordLE(Expected, v.Cipher[0]);
        PutWordLE(Expected + 4, v.Cipher[1]);
        TXTEASymmetricKey Cipher;
        Cipher.setKey(Key);
        Cipher.encrypt(Block);
        EXPECT_EQ(0, std::memcmp(Block, Expected, 8));
        Cipher.decrypt(Block);
        uint8_t Plain[8];
        PutWordLE(Plain, v.Plain[0]);
        PutWordLE(Plain + 4, v.Plain[1]);
        EXPECT_EQ(0, std::memcmp(Block, Plain, 8));
    }
}

// encryptBlocks must give the same bytes as encrypting each 8-byte block on its own, so no block
// depends on the one before it; decryptBlocks must undo it.
TEST(XTEA, ManyBlocksAgreeWithOneAtATime)
{
    const uint8_t Key[16] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE, 1, 2, 3, 4, 5, 6, 7, 8};
    TXTEASymmetricKey Cipher;
    Cipher.setKey(Key);
    for (int Count : {1, 3, 4, 5, 9, 129})
    {
        std::vector<uint8_t> Data(size_t(8 * Count)), Single;
        for (size_t i = 0; i < Data.size(); ++i)
            Data[i] = uint8_t(i * 31 + Count);
        Single = Data;
        std::vector<uint8_t> Plain = Data;
        Cipher.encryptBlocks(Data.data(), Count);
        for (int b = 0; b < Count; ++b)
            Cipher.encrypt(Single.data() + 8 * b);
        EXPECT_EQ(Single, Data) << Count;
        Cipher.decryptBlocks(Data.data(), Count);
        EXPECT_EQ(Plain, Data) << Count;
    }
}

// --------------------------------------------------------------- large numbers

std::vector<uint8_t> RandomBytes(std::mt19937& Random, int Length)
{
    std::vector<uint8_t> Bytes(static_cast<size_t>(Length));
    for (uint8_t& b : Bytes)
        b = uint8_t(Random());
    return Bytes;
}

// Owns one GMP integer and clears it on destruction; copying is deleted because a copy of an mpz_t
// would share its storage and be cleared twice.
struct TGmp
{
    mpz_t v;
    TGmp() { mpz_init(v); }
    explicit TGmp(const std::vector<uint8_t>& Bytes)
    {
        mpz_init(v);
        // Size 1, order 1 and endian 1 read the bytes as an unsigned big-endian magnitude.
        mpz_import(v, Bytes.size(), 1, 1, 1, 0, Bytes.data());
    }
    ~TGmp() { mpz_clear(v); }
    TGmp(const TGmp&) = delete;
    TGmp& operator=(const TGmp&) = delete;
};

// The magnitude as big-endian bytes of a fixed length, and the sign.
std::string Magnitude(const TLargeNumber& n)
{
    // 600 bytes hold any result here: the largest product has 160 + 130 = 290 bytes. The sign is
    // appended as '+' or '-', so one string comparison checks both magnitude and sign.
    uint8_t Bytes[600];
    n.toBytes(Bytes, sizeof(Bytes));
    return std::string(reinterpret_cast<char*>(Bytes), sizeof(Bytes)) + (n.isNegative() ? "-" : "+");
}

std::string Magnitude(const mpz_t& v)
{
    // The buffer is zeroed and the value exported right-aligned, so both sides line up on the same
    // fixed length; zero exports no bytes and gives all zeros with '+'.
    uint8_t Bytes[600] = {};
    size_t Count = mpz_sgn(v) == 0 ? 0 : mpz_sizeinbase(v, 256);
    EXPECT_LE(Count, sizeof(Bytes));
    mpz_export(Bytes + sizeof(Bytes) - Count, &Count, 1, 1, 1, 0, v);
    return std::string(reinterpret_cast<char*>(Bytes), sizeof(Bytes)) + (mpz_sgn(v) < 0 ? "-" : "+");
}

TLargeNumber Signed(const std::vector<uint8_t>& Bytes, bool Negative)
{
    // A negative number is made as 0 minus the magnitude.
    TLargeNumber n = TLargeNumber::fromBytes(Bytes.data(), static_cast<int>(Bytes.size()));
    return Negative ? Subtract(TLargeNumber(0), n) : n;
}

TEST(LargeNumber, AgreesWithGmpOnRandomValues)
{
    // The fixed seed makes every round reproducible.
    std::mt19937 Random(20261212);
    for (int Round = 0; Round < 200; ++Round)
    {
        int LengthA = 1 + int(Random() % 160), LengthB = 1 + int(Random() % 130);
        std::vector<uint8_t> A = RandomBytes(Random, LengthA), B = RandomBytes(Random, LengthB);
        // About one value in three is made negative.
        bool NegA = Random() % 3 == 0, NegB = Random() % 3 == 0;
        if (Random() % 8 == 0)
            B = A; // equal magnitudes
        TLargeNumber a = Signed(A, NegA), b = Signed(B, NegB);
        TGmp ga(A), gb(B), r, q;
        if (NegA)
            mpz_neg(ga.v, ga.v);
        if (NegB)
            mpz_neg(gb.v, gb.v);

        mpz_add(r.v, ga.v, gb.v);
        EXPECT_EQ(Magnitude(r.v), Magnitude(Add(a, b))) << "add, round " << Round;
        mpz_sub(r.v, ga.v, gb.v);
        EXPECT_EQ(Magnitude(r.v), Magnitude(Subtract(a, b))) << "subtract, round " << Round;
        mpz_mul(r.v, ga.v, gb.v);
        EXPECT_EQ(Magnitude(r.v), Magnitude(Multiply(a, b))) << "multiply, round " << Round;
        // mpz_cmp's sign is folded to -1, 0 or 1 to match compare.
        EXPECT_EQ(mpz_cmp(ga.v, gb.v) < 0 ? -1 : mpz_cmp(ga.v, gb.v) > 0 ? 1 : 0, a.compare(b));

        int Bits = 1 + int(Random() % 900);
        TGmp Product, Low;
        mpz_mul(Product.v, ga.v, gb.v);
        mpz_abs(Product.v, Product.v);
        // The reference is |a*b| mod 2^Bits, the low Bits bits of the product, with Bits from 1 to
        // 900. Only the 600 magnitude bytes are compared below, so the sign character is left out.
        mpz_fdiv_r_2exp(Low.v, Product.v, static_cast<mp_bitcnt_t>(Bits));
        TLargeNumber Truncated = Multiply(a, b, Bits);
        EXPECT_EQ(Magnitude(Low.v).substr(0, 600), Magnitude(Truncated).substr(0, 600)) << "bits " << Bits;

        // Division by zero is skipped.
        if (!b.isZero())
        {
            // Truncating division: quotient sign = xor, remainder = dividend's.
            mpz_tdiv_qr(q.v, r.v, ga.v, gb.v);
            TLargeNumber Quotient, Rest;
            DivideWithRemainder(a, b, &Quotient, &Rest);
            EXPECT_EQ(Magnitude(q.v), Magnitude(Quotient)) << "divide, round " << Round;
            EXPECT_EQ(Magnitude(r.v), Magnitude(Rest)) << "remainder, round " << Round;
        }

        int Shift = int(Random() % 200);
        TLargeNumber Shifted = TLargeNumber::fromBytes(A.data(), LengthA);
        // Shifting the unsigned A right by 0 to 199 bits must equal flooring division by 2^Shift.
        Shifted.shiftRight(Shift);
        TGmp Unsigned(A);
        mpz_fdiv_q_2exp(r.v, Unsigned.v, static_cast<mp_bitcnt_t>(Shift));
        EXPECT_EQ(Magnitude(r.v), Magnitude(Shifted));
        // For zero, mpz_sizeinbase reports 1 but bitLength must be 0; multiplying by (sign != 0)
        // turns the expected value into 0.
        EXPECT_EQ(int(mpz_sizeinbase(Unsigned.v, 2)) * (mpz_sgn(Unsigned.v) != 0),
                  TLargeNumber::fromBytes(A.data(), LengthA).bitLength());
    }
}

TEST(LargeNumber, InverseAndPowerAgreeWithGmp)
{
    std::mt19937 Random(7);
    for (int Round = 0; Round < 25; ++Round)
    {
        std::vector<uint8_t> M = RandomBytes(Random, 128), X = RandomBytes(Random, 1 + int(Random() % 128));
        // The low bit makes the modulus odd and the top bit makes it exactly 1024 bits long.
        M.back() |= 1;
        M.front() |= 0x80;
        TLargeNumber m = TLargeNumber::fromBytes(M.data(), 128),
                     x = TLargeNumber::fromBytes(X.data(), int(X.size()));
        TGmp gm(M), gx(X), r, e;
        mpz_set_ui(e.v, 65537);
        // PowerPublicExponent is checked against x to the power 65537 mod m.
        mpz_powm(r.v, gx.v, e.v, gm.v);
        EXPECT_EQ(Magnitude(r.v), Magnitude(PowerPublicExponent(x, m))) << "power, round " << Round;
        // The inverse is compared only when it exists; mpz_invert returns 0 otherwise.
        if (mpz_invert(r.v, gx.v, gm.v) != 0)
        {
            EXPECT_EQ(Magnitude(r.v), Magnitude(ModularInverse(x, m))) << "inverse, round " << Round;
        }
    }
}

TEST(LargeNumber, DecimalCopiesAndEdgeValues)
{
    TLargeNumber n = TLargeNumber::fromDecimal("18446744073709551617"); // 2^64 + 1
    uint8_t Bytes[9];
    n.toBytes(Bytes, 9);
    const uint8_t Expected[9] = {1, 0, 0, 0, 0, 0, 0, 0, 1};
    // Read big-endian over 9 bytes, 2^64 + 1 is 01, then seven zero bytes, then 01.
    EXPECT_EQ(0, std::memcmp(Bytes, Expected, 9));
    EXPECT_THROW(TLargeNumber::fromDecimal("12a"), std::invalid_argument);

    // A changed copy leaves the original alone.
    TLargeNumber Copy = n;
    Copy.shiftLeftOne();
    // 2^64 + 1 has 65 bits; shifting the copy left by one gives it 66 and leaves the original at
    // 65.
    EXPECT_EQ(65, n.bitLength());
    EXPECT_EQ(66, Copy.bitLength());

    TLargeNumber m = TLargeNumber::fromDecimal(GetCurrentWorld()->Modulus.c_str());
    // Whatever the modulus, 0 raised to the exponent is 0 and 1 is 1.
    EXPECT_TRUE(PowerPublicExponent(TLargeNumber(0), m).isZero());
    EXPECT_EQ(0, PowerPublicExponent(TLargeNumber(1), m).compare(TLargeNumber(1)));
}

// --------------------------------------------------------------- RSA block

std::string RunPythonDecrypt(const uint8_t* Block)
{
    std::string Hex;
    char Digits[3];
    // The 128-byte block is sent as 256 hex digits on the command line.
    for (int i = 0; i < 128; ++i)
    {
        std::snprintf(Digits, sizeof(Digits), "%02x", Block[i]);
        Hex += Digits;
    }
    // The script reads n and d from name=value lines, skipping lines that start with '#', and
    // prints c^d mod n as 128 big-endian bytes in hex; timeout stops it after 60 seconds and kills
    // it 5 seconds later.
    std::string Command = std::string("timeout -k 5 60 '" NEMRA_PYTHON "' -c \"import sys; v={}; "
                                      "[v.__setitem__(*map(str.strip, l.split('='))) for l in open('") +
                          NEMRA_SOURCE_DIR +
                          "/tools/testserver/test_key_private.txt') if '=' in l and not l.startswith('#')]; "
                          "n=int(v['n']); d=int(v['d']); "
                          "print(pow(int(sys.argv[1],16), d, n).to_bytes(128,'big').hex())\" " +
                          Hex;
    std::FILE* Pipe = popen(Command.c_str(), "r");
    EXPECT_NE(Pipe, nullptr);
    char Line[300] = {};
    if (Pipe != nullptr)
    {
        if (std::fgets(Line, sizeof(Line), Pipe) == nullptr)
            Line[0] = 0;
        pclose(Pipe);
    }
    std::string Result(Line);
    // Trailing line ends are stripped; on any failure the result is empty, so the comparison with
    // the expected hex fails.
    while (!Result.empty() && (Result.back() == '\n' || Result.back() == '\r'))
        Result.pop_back();
    return Result;
}

TEST(RSA, TestServerDecryptsTheBlock)
{
    TRSAAsymmetricKey Key;
    Key.initModulus();
    std::mt19937 Random(99);
    for (int Round = 0; Round < 3; ++Round)
    {
        uint8_t Block[128];
        for (uint8_t& b : Block)
            b = uint8_t(Random());
        // A zero first byte keeps the block within the first-byte limit that the next test shows
        // encrypt enforces.
        Block[0] = 0;
        if (Round == 1)
            std::memset(Block + 1, 0, 100); // leading zero bytes in the plain text
        std::string Expected;
        char Digits[3];
        for (uint8_t b : Block)
        {
            std::snprintf(Digits, sizeof(Digits), "%02x", b);
            Expected += Digits;
        }
        // encrypt works in place, so the expected hex is taken before this call.
        Key.encrypt(Block);
        EXPECT_EQ(Expected, RunPythonDecrypt(Block));
    }
}

TEST(RSA, RefusesBlocksNotBelowTheModulus)
{
    TRSAAsymmetricKey Key;
    uint8_t Block[128] = {};
    // encrypt refuses to run before a modulus is set.
    EXPECT_THROW(Key.encrypt(Block), std::invalid_argument); // no modulus yet
    Key.initModulus();
    // Any first byte of 0x80 or more is refused before the full comparison, with the message
    // checked below.
    Block[0] = 0x80;
    try
    {
        Key.encrypt(Block);
        FAIL();
    }
    catch (const std::invalid_argument& Failure)
    {
        EXPECT_STREQ("first byte of data is larger than 127 which violates the condition 'plain < m'",
                     Failure.what());
    }
    // A block equal to the modulus passes the first-byte check and is
    // refused by the comparison; one less is taken.
    const char* Low = "89813057445465029127885354614572997337954505501262847063658833745071897805156378854322"
                      "21628972119147966929218869677731260238617524683492227300438270336717359767956611762504"
                      "49877653276665906880148872985202098709887390846561568180823589185384065339998904030875"
                      "53111175410503055745060929343840384671175925949697";
    TRSAAsymmetricKey LowKey;
    LowKey.initModulus(Low);
    uint8_t Modulus[128];
    TLargeNumber::fromDecimal(Low).toBytes(Modulus, 128);
    std::memcpy(Block, Modulus, 128);
    try
    {
        LowKey.encrypt(Block);
        FAIL();
    }
    catch (const std::invalid_argument& Failure)
    {
        EXPECT_STREQ("Plain is not smaller than m_ModulusM which violates the condition 'plain < m'",
                     Failure.what());
    }
    std::memcpy(Block, Modulus, 128);
    // The decimal modulus ends in 7, so it is odd and its last byte is at least 1: subtracting 1
    // needs no borrow and gives the modulus minus one.
    Block[127] -= 1;
    EXPECT_NO_THROW(LowKey.encrypt(Block));
    TRSAAsymmetricKey Bad;
    // initModulus rejects a decimal string that contains a non-digit.
    EXPECT_THROW(Bad.initModulus("12x"), std::invalid_argument);
}
} // namespace
