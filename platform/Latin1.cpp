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

std::string Utf8ToLatin1(const char* Text)
{
    std::string Result;
    const auto* p = reinterpret_cast<const uint8_t*>(Text);
    while (*p != 0)
    {
        uint8_t c = *p;
        if (c < 0x80)
        {
            Result += static_cast<char>(c);
            ++p;
            continue;
        }
        int Length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
        if (c > 0xF4)
            Length = 0;
        uint32_t CodePoint = Length == 2 ? c & 0x1F : Length == 3 ? c & 0x0F : c & 0x07;
        int i = 1;
        for (; i < Length; ++i)
        {
            if ((p[i] & 0xC0) != 0x80)
                break;
            CodePoint = CodePoint << 6 | (p[i] & 0x3F);
        }
        if (Length == 0 || i < Length)
        {
            // A stray or cut-off sequence: one '?' for what was consumed.
            Result += '?';
            p += i;
            continue;
        }
        Result += CodePoint <= 0xFF ? static_cast<char>(CodePoint) : '?';
        p += Length;
    }
    return Result;
}
} // namespace Platform
