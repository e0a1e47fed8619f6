// The link filter the client runs on every talk and message text, on
// arbitrary text of up to the 4,095 characters a message carries. The text
// keeps its length, only characters outside the URL set inside a link become
// "?", and a text it changes holds a link. Short texts must come out exactly
// as the system's POSIX matcher filters them over the same pattern.
#include "app/Status.h"
#include "foundation/TextUtils.h"
#include "platform/RegularExpression.h"
#include "tests/support/ReferenceLinkFilter.h"
#include "tests/support/TestHooks.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
constexpr size_t TEXT_LENGTH = 4095;
// Longer texts make the POSIX matcher too slow to fuzz with.
constexpr size_t COMPARED_LENGTH = 512;

void NoWarning() {}

bool IsURLCharacter(char c)
{
    char One[2] = {c, 0};
    ReplaceNonURLCharacters(One, 1, '?');
    return One[0] == c && c != '?';
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    static Platform::TRegularExpression* Pattern = []
    {
        InstallQuietHooks();
        StatusInit(false, NoWarning);
        auto* Compiled = new Platform::TRegularExpression;
        if (!Compiled->compile(LINK_PATTERN))
            std::abort();
        return Compiled;
    }();
    const char* Bytes = reinterpret_cast<const char*>(Data);
    const std::string Original(Bytes, strnlen(Bytes, std::min(Size, TEXT_LENGTH)));
    std::string Text = Original;
    const bool Found = FilterLinks(Text.data());
    if (Text.size() != Original.size() || std::strlen(Text.c_str()) != Original.size())
        std::abort();
    bool Changed = false;
    for (size_t i = 0; i < Text.size(); ++i)
    {
        if (Text[i] == Original[i])
            continue;
        if (Text[i] != '?' || IsURLCharacter(Original[i]))
            std::abort();
        Changed = true;
    }
    if (Changed && !Found)
        std::abort();
    if (Original.size() <= COMPARED_LENGTH)
    {
        std::string Expected = Original;
        if (ReferenceFilterLinks(*Pattern, Expected) != Found || Expected != Text)
            std::abort();
    }
    return 0;
}
