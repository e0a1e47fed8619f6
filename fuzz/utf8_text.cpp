// The conversion of desktop UTF-8 (clipboard, text input) to the client's
// Latin-1 on arbitrary bytes. The result never holds a NUL, is never longer
// than the input, and what it holds comes back unchanged through UTF-8.
#include "platform/Latin1.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    // The desktop hands over NUL-terminated text: an input stops at its first NUL.
    const std::string Input(reinterpret_cast<const char*>(Data), strnlen(reinterpret_cast<const char*>(Data), Size));
    const std::string Latin1 = Platform::Utf8ToLatin1(Input.c_str());
    if (Latin1.size() > Input.size() || Latin1.find('\0') != std::string::npos)
        std::abort();
    const std::string Utf8 = Platform::Latin1ToUtf8(Latin1.c_str());
    if (Platform::Utf8ToLatin1(Utf8.c_str()) != Latin1)
        std::abort();
    // Text that is already well-formed UTF-8 of Latin-1 characters loses nothing.
    const std::string Again = Platform::Latin1ToUtf8(Input.c_str());
    if (Platform::Utf8ToLatin1(Again.c_str()) != Input)
        std::abort();
    return 0;
}
