/*
 * Arbitrary-precision integer arithmetic serving one job: raising a 128-byte block to the public
 * exponent 65537 modulo a server modulus. Magnitudes are arrays of 32-bit words, least significant
 * first, kept normalized so that Used reaches only up to the top non-zero word. TLargeNumber adds
 * a sign flag and shares one value among copies through ShareCount, copying it in makePrivate
 * before any change. Division is binary long division, the modular inverse is extended Euclid, and
 * exponentiation runs in Montgomery form through a context cached per modulus. TRSAAsymmetricKey
 * needs initModulus, from the current world or from given decimal text, before encrypt replaces a
 * 128-byte block with its cipher in place.
 */
#include "net/RSA.h"

#include "net/XTEA.h"

#include "foundation/Worlds.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

namespace
{
// Allocates a value with at least one zero-filled word; if the word array cannot be had, the
// struct is freed before the exception goes on.
TLargeNumberValue* NewValue(int Allocated)
{
    Allocated = std::max(Allocated, 1);
    TLargeNumberValue* Value = new TLargeNumberValue{0, nullptr, Allocated, 0};
    try
    {
        Value->Words = new uint32_t[static_cast<size_t>(Allocated)]();
    }
    catch (...)
    {
        delete Value;
        throw;
    }
    return Value;
}

// Wipes every allocated word, not only the used ones, before freeing.
void DestroyValue(TLargeNumberValue* Value)
{
    WipeSecret(Value->Words, sizeof(uint32_t) * static_cast<size_t>(Value->Allocated));
    delete[] Value->Words;
    delete Value;
}

// Drops leading zero words, so zero has Used 0 and equal numbers have equal Used; CompareMagnitude
// depends on this.
void Normalize(TLargeNumberValue* Value)
{
    while (Value->Used > 0 && Value->Words[Value->Used - 1] == 0)
        --Value->Used;
}

// Grows the word array, wiping the old one.
void Reserve(TLargeNumberValue* Value, int Words)
{
    // Fresh words are zero-filled and only the Used words are copied, so words beyond Used start
    // at zero.
    if (Words <= Value->Allocated)
        return;
    uint32_t* Fresh = new uint32_t[static_cast<size_t>(Words)]();
    std::memcpy(Fresh, Value->Words, sizeof(uint32_t) * static_cast<size_t>(Value->Used));
    WipeSecret(Value->Words, sizeof(uint32_t) * static_cast<size_t>(Value->Allocated));
    delete[] Value->Words;
    Value->Words = Fresh;
    Value->Allocated = Words;
}

// Compares magnitudes while ignoring signs: more used words means larger; otherwise the highest
// differing word decides.
int CompareMagnitude(const TLargeNumberValue& a, const TLargeNumberValue& b)
{
    if (a.Used != b.Used)
        return a.Used < b.Used ? -1 : 1;
    for (int i = a.Used - 1; i >= 0; --i)
        if (a.Words[i] != b.Words[i])
            return a.Words[i] < b.Words[i] ? -1 : 1;
    return 0;
}

// One word beyond the longer operand holds the final carry: 0xFFFFFFFF + 1 gives words {0, 1}.
TLargeNumberValue* AddMagnitude(const TLargeNumberValue& a, const TLargeNumberValue& b)
{
    int n = std::max(a.Used, b.Used);
    TLargeNumberValue* r = NewValue(n + 1);
    uint64_t Carry = 0;
    for (int i = 0; i < n; ++i)
    {
        uint64_t s = Carry + (i < a.Used ? a.Words[i] : 0) + (i < b.Used ? b.Words[i] : 0);
        r->Words[i] = uint32_t(s);
        Carry = s >> 32;
    }
    r->Words[n] = uint32_t(Carry);
    r->Used = n + 1;
    Normalize(r);
    return r;
}

// |a| - |b| with |a| >= |b|, in place on a.
void SubtractMagnitudeInPlace(TLargeNumberValue* a, const TLargeNumberValue& b)
{
    int64_t Borrow = 0;
    for (int i = 0; i < a->Used; ++i)
    {
        // A negative difference borrows 2^32: 0 - 1 gives word 0xFFFFFFFF with a borrow of 1 into
        // the next word.
        int64_t d = int64_t(a->Words[i]) - (i < b.Used ? int64_t(b.Words[i]) : 0) - Borrow;
        Borrow = d < 0 ? 1 : 0;
        a->Words[i] = uint32_t(d + (Borrow << 32));
    }
    Normalize(a);
}

// Extra words are reserved for growth the caller expects, such as a shift.
TLargeNumberValue* CopyValue(const TLargeNumberValue& a, int Extra = 0)
{
    TLargeNumberValue* r = NewValue(a.Used + Extra);
    std::memcpy(r->Words, a.Words, sizeof(uint32_t) * static_cast<size_t>(a.Used));
    r->Used = a.Used;
    return r;
}

// Counts the bits of the top word: Used 2 with top word 5 gives 32 + 3 = 35.
int BitLength(const TLargeNumberValue& a)
{
    if (a.Used == 0)
        return 0;
    uint32_t Top = a.Words[a.Used - 1];
    int Bits = 0;
    while (Top != 0)
    {
        ++Bits;
        Top >>= 1;
    }
    return (a.Used - 1) * 32 + Bits;
}

// Moves bits up by whole words and then the remainder, reserving one word for bits pushed out of
// the top. Words go from the top down, so each source is read before it is overwritten, and each
// higher destination already holds its own shifted word when the spill-over is OR'd in. A shift of
// 33 is a word shift of 1 and a bit shift of 1.
void ShiftLeftInPlace(TLargeNumberValue* a, int Bits)
{
    if (a->Used == 0 || Bits <= 0)
        return;
    int WordShift = Bits / 32, BitShift = Bits % 32;
    Reserve(a, a->Used + WordShift + 1);
    int n = a->Used;
    a->Words[n + WordShift] = 0;
    for (int i = n - 1; i >= 0; --i)
    {
        uint32_t w = a->Words[i];
        if (BitShift != 0)
            a->Words[i + WordShift + 1] |= w >> (32 - BitShift);
        a->Words[i + WordShift] = BitShift != 0 ? w << BitShift : w;
    }
    for (int i = 0; i < WordShift; ++i)
        a->Words[i] = 0;
    a->Used = n + WordShift + 1;
    Normalize(a);
}

// Works from the bottom up, so each word is read before it is overwritten; shifting by all used
// words or more gives zero, and vacated top words are zeroed.
void ShiftRightInPlace(TLargeNumberValue* a, int Bits)
{
    if (Bits <= 0)
        return;
    int WordShift = Bits / 32, BitShift = Bits % 32;
    if (WordShift >= a->Used)
    {
        std::memset(a->Words, 0, sizeof(uint32_t) * static_cast<size_t>(a->Used));
        a->Used = 0;
        return;
    }
    int n = a->Used - WordShift;
    for (int i = 0; i < n; ++i)
    {
        uint32_t Low = a->Words[i + WordShift];
        uint32_t High = i + WordShift + 1 < a->Used ? a->Words[i + WordShift + 1] : 0;
        a->Words[i] = BitShift != 0 ? (Low >> BitShift) | (High << (32 - BitShift)) : Low;
    }
    for (int i = n; i < a->Used; ++i)
        a->Words[i] = 0;
    a->Used = n;
    Normalize(a);
}

// Holds a value for the length of one computation and wipes it at the end.
struct TScopedValue
{
    explicit TScopedValue(TLargeNumberValue* v) : Value(v) {}
    ~TScopedValue()
    {
        if (Value != nullptr)
            DestroyValue(Value);
    }
    TScopedValue(const TScopedValue&) = delete;
    TScopedValue& operator=(const TScopedValue&) = delete;
    // Hands the value to the caller, who then owns it; the destructor then frees nothing.
    TLargeNumberValue* take()
    {
        TLargeNumberValue* v = Value;
        Value = nullptr;
        return v;
    }
    TLargeNumberValue* Value;
};

const char* const E_TEXT = "65537";
} // namespace

TLargeNumber::TLargeNumber() : Value(NewValue(1)), Negative(0) {}

// The magnitude is formed in unsigned arithmetic so INT_MIN works: 0 - 0x80000000 gives
// 0x80000000.
TLargeNumber::TLargeNumber(int v) : Value(NewValue(1)), Negative(v < 0 ? 1 : 0)
{
    uint32_t Magnitude = v < 0 ? uint32_t(0) - uint32_t(v) : uint32_t(v);
    Value->Words[0] = Magnitude;
    Value->Used = Magnitude != 0 ? 1 : 0;
}

// Copies share one value: ShareCount counts the extra holders, and 0 means a single owner.
TLargeNumber::TLargeNumber(const TLargeNumber& Other) : Value(Other.Value), Negative(Other.Negative)
{
    ++Value->ShareCount;
}

TLargeNumber& TLargeNumber::operator=(const TLargeNumber& Other)
{
    if (this != &Other)
    {
        // The count goes up before release, so a value both sides already share cannot be
        // destroyed between the two steps.
        ++Other.Value->ShareCount;
        release();
        Value = Other.Value;
        Negative = Other.Negative;
    }
    return *this;
}

TLargeNumber::~TLargeNumber()
{
    release();
}

// Drops this holder: the last one destroys and wipes the value, and the others only lower the
// count.
void TLargeNumber::release()
{
    if (Value == nullptr)
        return;
    if (Value->ShareCount > 0)
        --Value->ShareCount;
    else
        DestroyValue(Value);
    Value = nullptr;
}

// Called before every change so the other holders keep the old value; the private copy gets one
// spare word.
void TLargeNumber::makePrivate()
{
    if (Value->ShareCount == 0)
        return;
    TLargeNumberValue* Copy = CopyValue(*Value, 1);
    --Value->ShareCount;
    Value = Copy;
}

// Multiplies by 10 and adds each digit; Length / 9 + 2 words are reserved because one 32-bit word
// holds any nine-digit number. An empty text gives zero, and a sign or any other non-digit throws.
TLargeNumber TLargeNumber::fromDecimal(const char* Text)
{
    if (Text == nullptr)
        throw std::invalid_argument("Text pointer is NULL");
    TLargeNumber Result;
    size_t Length = std::strlen(Text);
    Reserve(Result.Value, int(Length / 9 + 2));
    TLargeNumberValue* v = Result.Value;
    for (size_t c = 0; c < Length; ++c)
    {
        if (Text[c] < '0' || Text[c] > '9')
            throw std::invalid_argument("digit out of range");
        uint64_t Carry = uint64_t(Text[c] - '0');
        for (int i = 0; i < v->Used; ++i)
        {
            uint64_t p = uint64_t(v->Words[i]) * 10 + Carry;
            v->Words[i] = uint32_t(p);
            Carry = p >> 32;
        }
        if (Carry != 0)
        {
            Reserve(v, v->Used + 1);
            v->Words[v->Used++] = uint32_t(Carry);
        }
    }
    Normalize(v);
    return Result;
}

// Reads big-endian bytes: 01 02 03 04 05 gives words {0x02030405, 0x01}, and Length 0 gives zero.
TLargeNumber TLargeNumber::fromBytes(const uint8_t* pData, int Length)
{
    if (pData == nullptr)
        throw std::invalid_argument("pData pointer is NULL");
    if (Length < 0)
        throw std::invalid_argument("negative length");
    TLargeNumber Result;
    Reserve(Result.Value, (Length + 3) / 4);
    for (int i = 0; i < Length; ++i)
    {
        int Position = Length - 1 - i; // byte i counted from the least significant end
        Result.Value->Words[Position / 4] |= uint32_t(pData[i]) << (8 * (Position % 4));
    }
    Result.Value->Used = (Length + 3) / 4;
    Normalize(Result.Value);
    return Result;
}

// Writes the magnitude big-endian into exactly Length bytes, zero-filled on the left; a number
// wider than 8 * Length bits throws before anything is written. The sign is not written.
void TLargeNumber::toBytes(uint8_t* pData, int Length) const
{
    if (pData == nullptr)
        throw std::invalid_argument("pData pointer is NULL");
    if (BitLength(*Value) > 8 * Length)
        throw std::invalid_argument("number does not fit into the byte array");
    std::memset(pData, 0, static_cast<size_t>(Length));
    for (int i = 0; i < Length; ++i)
    {
        int Position = Length - 1 - i;
        int Word = Position / 4;
        if (Word < Value->Used)
            pData[i] = uint8_t(Value->Words[Word] >> (8 * (Position % 4)));
    }
}

int TLargeNumber::bitLength() const
{
    return BitLength(*Value);
}

// Bits below 0 or above the used words read as 0.
bool TLargeNumber::testBit(int Bit) const
{
    if (Bit < 0 || Bit / 32 >= Value->Used)
        return false;
    return ((Value->Words[Bit / 32] >> (Bit % 32)) & 1) != 0;
}

int TLargeNumber::compare(const TLargeNumber& Other) const
{
    // A negative flag on zero is ignored, so -0 and 0 compare equal.
    bool aNeg = Negative != 0 && Value->Used != 0;
    bool bNeg = Other.Negative != 0 && Other.Value->Used != 0;
    if (aNeg != bNeg)
        return aNeg ? -1 : 1;
    int c = CompareMagnitude(*Value, *Other.Value);
    return aNeg ? -c : c;
}

void TLargeNumber::shiftLeftOne()
{
    makePrivate();
    ShiftLeftInPlace(Value, 1);
}

void TLargeNumber::shiftRight(int Bits)
{
    makePrivate();
    ShiftRightInPlace(Value, Bits);
    if (Value->Used == 0)
        Negative = 0;
}

// Signed sum of two magnitudes with signs.
static TLargeNumberValue* SignedSum(const TLargeNumberValue& a, int aNeg, const TLargeNumberValue& b,
                                    int bNeg, int& ResultNeg)
{
    // Like signs add the magnitudes. Unlike signs subtract the smaller magnitude from the larger
    // and take the larger's sign, and equal magnitudes give a non-negative zero.
    if (aNeg == bNeg)
    {
        ResultNeg = aNeg;
        return AddMagnitude(a, b);
    }
    int c = CompareMagnitude(a, b);
    if (c >= 0)
    {
        TScopedValue r(CopyValue(a));
        SubtractMagnitudeInPlace(r.Value, b);
        ResultNeg = r.Value->Used == 0 ? 0 : aNeg;
        return r.take();
    }
    TScopedValue r(CopyValue(b));
    SubtractMagnitudeInPlace(r.Value, a);
    ResultNeg = bNeg;
    return r.take();
}

TLargeNumber Add(const TLargeNumber& a, const TLargeNumber& b)
{
    TLargeNumber Result;
    int Neg = 0;
    TLargeNumberValue* v = SignedSum(*a.Value, a.Negative, *b.Value, b.Negative, Neg);
    // Result's own placeholder value is destroyed and the computed one takes its place.
    DestroyValue(Result.Value);
    Result.Value = v;
    Result.Negative = Neg;
    return Result;
}

TLargeNumber Subtract(const TLargeNumber& a, const TLargeNumber& b)
{
    TLargeNumber Result;
    int Neg = 0;
    // Subtraction is addition with b's sign flipped.
    TLargeNumberValue* v = SignedSum(*a.Value, a.Negative, *b.Value, b.Negative ^ 1, Neg);
    DestroyValue(Result.Value);
    Result.Value = v;
    Result.Negative = Neg;
    return Result;
}

// Schoolbook product of the magnitudes. With Bits > 0 only the low Bits bits are kept, giving the
// result modulo 2^Bits: Bits 40 keeps two words and masks the top one to its low 8 bits, and words
// above these are never computed.
TLargeNumber Multiply(const TLargeNumber& a, const TLargeNumber& b, int Bits)
{
    const TLargeNumberValue& x = *a.Value;
    const TLargeNumberValue& y = *b.Value;
    int n = x.Used + y.Used;
    if (Bits > 0)
        n = std::min(n, (Bits + 31) / 32);
    TScopedValue r(NewValue(n));
    for (int i = 0; i < x.Used && i < n; ++i)
    {
        uint64_t Carry = 0;
        for (int j = 0; j < y.Used && i + j < n; ++j)
        {
            uint64_t p = uint64_t(x.Words[i]) * y.Words[j] + r.Value->Words[i + j] + Carry;
            r.Value->Words[i + j] = uint32_t(p);
            Carry = p >> 32;
        }
        for (int k = i + y.Used; Carry != 0 && k < n; ++k)
        {
            uint64_t s = uint64_t(r.Value->Words[k]) + Carry;
            r.Value->Words[k] = uint32_t(s);
            Carry = s >> 32;
        }
    }
    r.Value->Used = n;
    if (Bits > 0 && Bits % 32 != 0 && n == (Bits + 31) / 32)
        r.Value->Words[n - 1] &= (uint32_t(1) << (Bits % 32)) - 1;
    Normalize(r.Value);
    TLargeNumber Result;
    DestroyValue(Result.Value);
    Result.Value = r.take();
    Result.Negative = Result.Value->Used != 0 ? (a.Negative ^ b.Negative) : 0;
    return Result;
}

// Truncating division: the quotient's sign is the product of the signs and the remainder takes a's
// sign. When a has fewer bits than b, the quotient is zero and the remainder is a. For 13 / 3 the
// shift is 2; the divisor 12 fits once, leaving 1, then 6 and 3 do not fit, so the quotient is 4
// and the remainder 1.
void DivideWithRemainder(const TLargeNumber& a, const TLargeNumber& b, TLargeNumber* Quotient,
                         TLargeNumber* RemainderOut)
{
    if (b.Value->Used == 0)
        throw std::invalid_argument("division by zero");
    TScopedValue r(CopyValue(*a.Value, 1));
    int Shift = BitLength(*a.Value) - BitLength(*b.Value);
    TScopedValue q(NewValue(Shift >= 0 ? Shift / 32 + 1 : 1));
    if (Shift >= 0)
    {
        // The divisor moves up to the dividend's top bit, then back down one
        // bit at a time, subtracted wherever it fits.
        TScopedValue d(CopyValue(*b.Value, Shift / 32 + 2));
        ShiftLeftInPlace(d.Value, Shift);
        for (int i = Shift; i >= 0; --i)
        {
            if (CompareMagnitude(*r.Value, *d.Value) >= 0)
            {
                SubtractMagnitudeInPlace(r.Value, *d.Value);
                q.Value->Words[i / 32] |= uint32_t(1) << (i % 32);
            }
            ShiftRightInPlace(d.Value, 1);
        }
        q.Value->Used = Shift / 32 + 1;
        Normalize(q.Value);
    }
    if (Quotient != nullptr)
    {
        TLargeNumber Result;
        DestroyValue(Result.Value);
        Result.Value = q.take();
        Result.Negative = Result.Value->Used != 0 ? (a.Negative ^ b.Negative) : 0;
        *Quotient = Result;
    }
    if (RemainderOut != nullptr)
    {
        TLargeNumber Result;
        DestroyValue(Result.Value);
        Result.Value = r.take();
        Result.Negative = Result.Value->Used != 0 ? a.Negative : 0;
        *RemainderOut = Result;
    }
}

TLargeNumber Remainder(const TLargeNumber& a, const TLargeNumber& b)
{
    TLargeNumber r;
    DivideWithRemainder(a, b, nullptr, &r);
    return r;
}

// For a = 3 and m = 7 the loop ends with OldR 1 and OldT -2, and adding 7 gives 5, since 3 · 5 =
// 15 = 2 · 7 + 1. A gcd other than 1 throws.
TLargeNumber ModularInverse(const TLargeNumber& a, const TLargeNumber& m)
{
    // Extended Euclid on (m, a): keeps OldT * a = OldR (mod m).
    TLargeNumber OldR = m, R = a;
    TLargeNumber OldT(0), T(1);
    while (!R.isZero())
    {
        TLargeNumber q, Rest;
        DivideWithRemainder(OldR, R, &q, &Rest);
        OldR = R;
        R = Rest;
        TLargeNumber NextT = Subtract(OldT, Multiply(q, T));
        OldT = T;
        T = NextT;
    }
    if (OldR.compare(TLargeNumber(1)) != 0)
        throw std::invalid_argument("number has no modular inverse");
    if (OldT.isNegative())
        OldT = Add(OldT, m);
    return OldT;
}

namespace
{
// Precomputes what Montgomery multiplication modulo M needs: R, the first power of two not below
// M, with Bits = log2 R; R^2 mod M to bring values into the form; and MPrime = -M^-1 mod R.
struct TMontgomeryContext
{
    TLargeNumber M, R, RSquared, MPrime;
    int Bits = 0;

    explicit TMontgomeryContext(const TLargeNumber& Modulus) : M(Modulus)
    {
        R = TLargeNumber(1);
        while (R.compare(M) < 0)
        {
            R.shiftLeftOne();
            ++Bits;
        }
        RSquared = Remainder(Multiply(R, R), M);
        MPrime = Subtract(R, ModularInverse(M, R));
    }

    // a = a * b * R^-1 mod M
    void product(TLargeNumber& a, const TLargeNumber& b) const
    {
        TLargeNumber T = Multiply(a, b, 2 * Bits);
        TLargeNumber m = Multiply(T, MPrime, Bits);
        a = Multiply(m, M, 2 * Bits);
        a = Add(a, T);
        a.shiftRight(Bits);
        if (a.compare(M) >= 0)
            a = Subtract(a, M);
    }
};

// A client enciphers for the same servers login after login: their
// modulus's context is worked out once.
const TMontgomeryContext& ContextOf(const TLargeNumber& M)
{
    // One context per thread, replaced whenever a different modulus comes; the returned reference
    // lasts until that happens.
    thread_local std::optional<TMontgomeryContext> Last;
    if (!Last || Last->M.compare(M) != 0)
        Last.emplace(M);
    return *Last;
}
} // namespace

TLargeNumber PowerPublicExponent(const TLargeNumber& Base, const TLargeNumber& M)
{
    // Montgomery form needs M coprime to the power-of-two R, hence an odd positive modulus.
    if (M.isZero() || M.isNegative() || !M.testBit(0))
        throw std::invalid_argument("modulus must be odd and positive");
    // The exponent is parsed once, on first use.
    static const TLargeNumber E = TLargeNumber::fromDecimal(E_TEXT);
    const TMontgomeryContext& Context = ContextOf(M);
    // Both factors in the Montgomery form: x R mod M.
    TLargeNumber Accumulator = Subtract(Context.R, M);
    // The base is reduced below M, then multiplied by R^2 to reach base · R mod M.
    TLargeNumber Power = Remainder(Base, M);
    Context.product(Power, Context.RSquared);
    int Bits = E.bitLength();
    // Square-and-multiply from the lowest bit: 65537 has 17 bits, with bits 0 and 16 set, so this
    // makes two multiplications and 16 squarings; a last squaring is skipped.
    for (int i = 0; i < Bits; ++i)
    {
        if (E.testBit(i))
            Context.product(Accumulator, Power);
        if (i + 1 < Bits)
            Context.product(Power, Power);
    }
    // And out of it.
    Context.product(Accumulator, TLargeNumber(1));
    return Accumulator;
}

// The modulus starts at zero, so encrypt throws until initModulus has run.
TRSAAsymmetricKey::TRSAAsymmetricKey() : m_ModulusM(0) {}

// Takes the modulus from the current world's text and throws when no world is chosen.
void TRSAAsymmetricKey::initModulus()
{
    const TWorld* World = GetCurrentWorld();
    if (World == nullptr)
        throw std::invalid_argument("no world is chosen");
    initModulus(World->Modulus.c_str());
}

// Parse failures are rethrown as std::invalid_argument carrying the reason.
void TRSAAsymmetricKey::initModulus(const char* DecimalText)
{
    try
    {
        m_ModulusM = TLargeNumber::fromDecimal(DecimalText);
    }
    catch (const std::exception& Failure)
    {
        throw std::invalid_argument(std::string("failed to convert decimal text to large number, reason: ") +
                                    Failure.what());
    }
}

// Treats Data as a 128-byte big-endian number, raises it to 65537 modulo the modulus and writes
// the result back over the same 128 bytes.
void TRSAAsymmetricKey::encrypt(uint8_t* Data) const
{
    if (Data == nullptr)
        throw std::invalid_argument("Data pointer is NULL");
    if (m_ModulusM.isZero())
        throw std::invalid_argument("m_ModulusM is 0");
    // A first byte of at most 127 keeps the number below 2^1023; it is still compared with the
    // modulus below.
    if (Data[0] > 127)
        throw std::invalid_argument(
            "first byte of data is larger than 127 which violates the condition 'plain < m'");
    TLargeNumber Plain;
    try
    {
        Plain = TLargeNumber::fromBytes(Data, 128);
    }
    catch (const std::exception& Failure)
    {
        throw std::invalid_argument(std::string("failed to convert byte array to large number, reason: ") +
                                    Failure.what());
    }
    if (Plain.compare(m_ModulusM) >= 0)
        throw std::invalid_argument(
            "Plain is not smaller than m_ModulusM which violates the condition 'plain < m'");
    TLargeNumber Cipher = PowerPublicExponent(Plain, m_ModulusM);
    try
    {
        Cipher.toBytes(Data, 128);
    }
    catch (const std::exception& Failure)
    {
        throw std::invalid_argument(std::string("failed to convert large number to byte array, reason: ") +
                                    Failure.what());
    }
}
