#include "platform/Latin1.h"

#include <gtest/gtest.h>

#include <string>

// Only well-formed, shortest sequences of a character in Latin-1 give that
// character; every other sequence gives '?', one for each longest well-formed
// beginning and one for each byte that cannot begin anything.
TEST(Latin1, Utf8ToLatin1RefusesEveryMalformedSequence)
{
    struct TCase
    {
        const char* Utf8;
        const char* Latin1;
    };
    const TCase Cases[] = {
        {"plain", "plain"},
        {"\xc2\x80\xc3\xbf", "\x80\xff"},        // both ends of the two-byte Latin-1 range
        {"\xc0\x80", "??"},                     // overlong NUL in two bytes
        {"\xc1\xbf", "??"},                     // overlong DEL
        {"\xe0\x80\x80", "???"},                // overlong NUL in three bytes
        {"\xe0\x81\xbb", "???"},                // overlong '{'
        {"\xe0\x9f\xbf", "???"},                // overlong U+07FF
        {"\xe0\xa0\x80", "?"},                  // U+0800: well formed, outside Latin-1
        {"\xf0\x80\x80\x80", "????"},           // overlong NUL in four bytes
        {"\xf0\x80\x81\xbb", "????"},           // overlong '{' in four bytes
        {"\xf0\x8f\xbf\xbf", "????"},           // overlong U+FFFF
        {"\xf0\x90\x80\x80", "?"},              // U+10000
        {"\xf4\x8f\xbf\xbf", "?"},              // U+10FFFF, the last character
        {"\xf4\x90\x80\x80", "????"},           // above U+10FFFF
        {"\xf5\x80\x80\x80", "????"},           // lead bytes that no character uses
        {"\xf8\x88\x80\x80\x80", "?????"},
        {"\xfe\xff", "??"},
        {"\xed\x9f\xbf", "?"},                  // U+D7FF, just below the surrogates
        {"\xed\xa0\x80", "???"},                // surrogates
        {"\xed\xbf\xbf", "???"},
        {"\xc3", "?"},                          // cut off at the end
        {"\xe2\x82", "?"},
        {"\xf0\x9f\x98", "?"},
        {"\xe2\x82x", "?x"},                    // cut off before a character
        {"\xc3\xc3\xa4", "?\xe4"},              // cut off before a sequence
        {"\x80z", "?z"},                        // stray continuation bytes
        {"\xbf\xbf", "??"},
        {"a\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80!", "a\xe4?" "?!"},
    };
    for (const TCase& Case : Cases)
    {
        std::string Hex;
        for (const char* p = Case.Utf8; *p != 0; ++p)
            Hex += std::to_string(static_cast<unsigned char>(*p)) + " ";
        EXPECT_EQ(Platform::Utf8ToLatin1(Case.Utf8), Case.Latin1) << Hex;
    }
}

TEST(Latin1, EveryLatin1TextSurvivesTheWayThroughUtf8)
{
    std::string All;
    for (int c = 1; c < 256; ++c)
        All += static_cast<char>(c);
    EXPECT_EQ(Platform::Utf8ToLatin1(Platform::Latin1ToUtf8(All.c_str()).c_str()), All);
}

// Control bytes become visible escapes; text, line ends and tabs stay, Latin-1
// letters become UTF-8.
TEST(Latin1, EscapeForTerminal)
{
    struct TCase
    {
        std::string Latin1;
        std::string Shown;
    };
    const TCase Cases[] = {
        {"plain text", "plain text"},
        {"two\nlines\tand a tab", "two\nlines\tand a tab"},
        {"\x1B[31mred", "\\x1B[31mred"},
        {"\x1B]0;title\x07", "\\x1B]0;title\\x07"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"\r\x7F", "\\x0D\\x7F"},
        {"\x80\x9B\x9F", "\\x80\\x9B\\x9F"},          // C1 controls, CSI among them
        {"\xA0\xE4\xFF", "\xC2\xA0\xC3\xA4\xC3\xBF"}, // Latin-1 letters as UTF-8
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(Platform::EscapeForTerminal(Case.Latin1), Case.Shown) << Case.Shown;
}
