#include "platform/Latin1.h"

#include <cstdint>

namespace Platform
{
std::string Latin1ToUtf8(const char* Text)
{
    std::string Result;
    for (const char* p = Text; *p != 0; ++p)
    {
        auto c = static_cast<uint8_t>(*p);
        if (c < 0x80)
        {
            Result += static_cast<char>(c);
        }
        else
        {
            Result += static_cast<char>(0xC0 | (c >> 6));
            Result += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return Result;
}

std::string EscapeForTerminal(const std::string& Text)
{
    static const char HEX[] = "0123456789ABCDEF";
    std::string Result;
    Result.reserve(Text.size());
    for (char Character : Text)
    {
        auto c = static_cast<uint8_t>(Character);
        if ((c < 0x20 && c != '\n' && c != '\t') || (c >= 0x7F && c < 0xA0))
        {
            Result += "\\x";
            Result += HEX[c >> 4];
            Result += HEX[c & 0x0F];
        }
        else if (c < 0x80)
        {
            Result += static_cast<char>(c);
        }
        else
        {
            Result += static_cast<char>(0xC0 | (c >> 6));
            Result += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return Result;
}

namespace
{
// The length of a well-formed sequence that starts with Lead and the range of
// its second byte; the narrower ranges after E0, ED, F0 and F4 shut out the
// overlong forms, the surrogates and everything above U+10FFFF.
struct TSequenceForm
{
    int Length;
    uint8_t SecondLow;
    uint8_t SecondHigh;
};

TSequenceForm SequenceForm(uint8_t Lead)
{
    if (Lead >= 0xC2 && Lead <= 0xDF)
        return {2, 0x80, 0xBF};
    if (Lead == 0xE0)
        return {3, 0xA0, 0xBF};
    if (Lead == 0xED)
        return {3, 0x80, 0x9F};
    if (Lead >= 0xE1 && Lead <= 0xEF)
        return {3, 0x80, 0xBF};
    if (Lead == 0xF0)
        return {4, 0x90, 0xBF};
    if (Lead >= 0xF1 && Lead <= 0xF3)
        return {4, 0x80, 0xBF};
    if (Lead == 0xF4)
        return {4, 0x80, 0x8F};
    return {0, 0, 0};
}
// The sequence at p: how many bytes it takes (a malformed one its longest
// well-formed beginning, at least the lead byte, so that the byte that broke
// it starts anew) and, where it is well formed, its code point.
struct TDecoded
{
    int Length;
    bool WellFormed;
    uint32_t CodePoint;
};

TDecoded DecodeAt(const uint8_t* p)
{
    const uint8_t Lead = *p;
    if (Lead < 0x80)
        return {1, true, Lead};
    const TSequenceForm Form = SequenceForm(Lead);
    uint32_t CodePoint = Lead & (0x7F >> Form.Length);
    int i = 1;
    for (; i < Form.Length; ++i)
    {
        const uint8_t Low = i == 1 ? Form.SecondLow : 0x80;
        const uint8_t High = i == 1 ? Form.SecondHigh : 0xBF;
        if (p[i] < Low || p[i] > High)
            break;
        CodePoint = CodePoint << 6 | (p[i] & 0x3F);
    }
    return {i, Form.Length != 0 && i == Form.Length, CodePoint};
}
} // namespace

std::string Utf8ToLatin1(const char* Text)
{
    std::string Result;
    for (const auto* p = reinterpret_cast<const uint8_t*>(Text); *p != 0;)
    {
        const TDecoded Decoded = DecodeAt(p);
        p += Decoded.Length;
        Result += Decoded.WellFormed && Decoded.CodePoint <= 0xFF ? static_cast<char>(Decoded.CodePoint) : '?';
    }
    return Result;
}

TLatin1Fault FindLatin1Fault(const char* Text)
{
    TLatin1Fault Fault;
    size_t Character = 1;
    for (const auto* p = reinterpret_cast<const uint8_t*>(Text); *p != 0; ++Character)
    {
        const TDecoded Decoded = DecodeAt(p);
        if (!Decoded.WellFormed || Decoded.CodePoint > 0xFF)
        {
            Fault.Character = Character;
            Fault.Malformed = !Decoded.WellFormed;
            Fault.Byte = *p;
            Fault.CodePoint = Decoded.CodePoint;
            return Fault;
        }
        p += Decoded.Length;
    }
    return Fault;
}
} // namespace Platform
