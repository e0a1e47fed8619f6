// Textbook RSA for the 128-byte login block, with the large-number arithmetic
// it needs. Every magnitude that held key or message material is wiped before
// its memory is released. Failures are std::invalid_argument.
#pragma once

#include <cstdint>

struct TLargeNumberValue
{
    int Used;        // words in use, high zero words never counted
    uint32_t* Words; // least significant word first
    int Allocated;   // capacity in words
    int ShareCount;  // further handles sharing this value
};

class TLargeNumber
{
public:
    TLargeNumber();
    explicit TLargeNumber(int Value);
    TLargeNumber(const TLargeNumber& Other);
    TLargeNumber& operator=(const TLargeNumber& Other);
    ~TLargeNumber();

    // value = value x 10 + digit for each character.
    static TLargeNumber fromDecimal(const char* Text);
    // Length bytes, the first the most significant.
    static TLargeNumber fromBytes(const uint8_t* pData, int Length);
    // Exactly Length bytes, zero-filled at the front.
    void toBytes(uint8_t* pData, int Length) const;

    bool isZero() const { return Value->Used == 0; }
    bool isNegative() const { return Negative != 0; }
    int bitLength() const;
    bool testBit(int Bit) const;
    // The sign of this - Other.
    int compare(const TLargeNumber& Other) const;

    void shiftLeftOne();
    void shiftRight(int Bits);

    // Read access for tests and the cipher.
    const TLargeNumberValue& value() const { return *Value; }

private:
    friend TLargeNumber Add(const TLargeNumber& a, const TLargeNumber& b);
    friend TLargeNumber Subtract(const TLargeNumber& a, const TLargeNumber& b);
    friend TLargeNumber Multiply(const TLargeNumber& a, const TLargeNumber& b, int Bits);
    friend void DivideWithRemainder(const TLargeNumber& a, const TLargeNumber& b, TLargeNumber* Quotient,
                                    TLargeNumber* Remainder);
    // Gives this handle a private copy before a change (copy on write).
    void makePrivate();
    void release();

    TLargeNumberValue* Value;
    int Negative;
};

TLargeNumber Add(const TLargeNumber& a, const TLargeNumber& b);
TLargeNumber Subtract(const TLargeNumber& a, const TLargeNumber& b);
// The full product, or with Bits > 0 only its low Bits bits.
TLargeNumber Multiply(const TLargeNumber& a, const TLargeNumber& b, int Bits = 0);
// Quotient sign = exclusive or of the signs; remainder sign = the dividend's.
void DivideWithRemainder(const TLargeNumber& a, const TLargeNumber& b, TLargeNumber* Quotient,
                         TLargeNumber* Remainder);
TLargeNumber Remainder(const TLargeNumber& a, const TLargeNumber& b);
// a^-1 mod m by the extended Euclidean algorithm, made non-negative.
TLargeNumber ModularInverse(const TLargeNumber& a, const TLargeNumber& m);
// Base^65537 mod M (M odd) by Montgomery exponentiation.
TLargeNumber PowerPublicExponent(const TLargeNumber& Base, const TLargeNumber& M);

class TRSAAsymmetricKey
{
public:
    TRSAAsymmetricKey();
    // The modulus of the world in play's servers; throws while none is chosen.
    void initModulus();
    // The same from a decimal text (a deployment's own key, tests).
    void initModulus(const char* DecimalText);
    // Enciphers 128 bytes in place.
    void encrypt(uint8_t* Data) const;

private:
    TLargeNumber m_ModulusM;
};
