// The chat input syntax on arbitrary typed lines, with the real link filter.
// The first byte is the tab's send mode, the second the length of the account
// password that follows; the rest is the line. A line holding the password
// sends nothing; otherwise the text to send is a part of the line after its
// prefix word or addressee, no longer than the line, without leading blanks.
#include "app/Status.h"
#include "foundation/TextUtils.h"
#include "net/Hooks.h"
#include "screen/ConsoleWindow.h"
#include "tests/support/TestHooks.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
void NoWarning() {}

bool Prepare()
{
    InstallQuietHooks();
    StatusInit(false, NoWarning);
    TNetControlHooks Hooks = QuietNetControlHooks();
    Hooks.FilterLinks = [](char* Text) { FilterLinks(Text); };
    InstallNetControlHooks(Hooks);
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    static bool Ready = Prepare();
    (void)Ready;
    if (Size < 2)
        return 0;
    const int SendMode = Data[0];
    const size_t PasswordLength = std::min<size_t>(Data[1], Size - 2);
    const char* Bytes = reinterpret_cast<const char*>(Data + 2);
    const std::string Password(Bytes, strnlen(Bytes, PasswordLength));
    const char* LineBytes = Bytes + PasswordLength;
    const std::string Line(LineBytes, strnlen(LineBytes, Size - 2 - PasswordLength));
    const TParsedInput Parsed = ParseInput(Line.c_str(), SendMode, Password);
    if (!Password.empty() && Line.find(Password) != std::string::npos)
    {
        if (!Parsed.PasswordFound || !Parsed.Text.empty() || !Parsed.Addressee.empty())
            std::abort();
        return 0;
    }
    if (Parsed.PasswordFound || Parsed.Text.size() > Line.size() || Parsed.Addressee.size() > Line.size())
        std::abort();
    if (Parsed.Text.find('\0') != std::string::npos)
        std::abort();
    if (!Parsed.Text.empty() && IsSpace(static_cast<unsigned char>(Parsed.Text[0])))
        std::abort();
    // An addressee between "*" or "@" is never empty.
    if (!Parsed.Addressee.empty() && Parsed.Prefix != '*' && Parsed.Prefix != '@')
        std::abort();
    return 0;
}
