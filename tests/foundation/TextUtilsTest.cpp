/*
 * Tests text helpers that treat each char as one byte value, covering character classes and case
 * folding above 127, case-insensitive comparison, bounded copying and formatting, in-place
 * filters, line splitting, replacement, and number and time formatting. Helpers that check their
 * arguments throw TMyException naming the failed condition, and ReasonOf pulls that condition out
 * of the exception text.
 */
#include "foundation/TextUtils.h"
#include "foundation/Exception.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace
{
// Runs Action and returns the text after "reason:\n" (eight characters, hence + 8), or the whole
// text when that marker is missing. It returns "<no exception>" when nothing is thrown, so a
// missing throw shows as a plain mismatch; exceptions of other types pass through.
std::string ReasonOf(const std::function<void()>& Action)
{
    try
    {
        Action();
    }
    catch (const TMyException& e)
    {
        std::string Text = e.getText();
        size_t Reason = Text.find("reason:\n");
        return Reason == std::string::npos ? Text : Text.substr(Reason + 8);
    }
    return "<no exception>";
}
} // namespace

TEST(TextUtils, CharacterClassesAndFolding)
{
    // Besides tab, CR and blank, byte 160 counts as a space, while 133, 8 and 14 do not.
    EXPECT_TRUE(IsSpace(160));
    EXPECT_TRUE(IsSpace(9) && IsSpace(13) && IsSpace(32));
    EXPECT_FALSE(IsSpace(133) || IsSpace(8) || IsSpace(14));
    EXPECT_TRUE(IsLetter(223) && IsLetter(196) && IsLetter(252));
    EXPECT_FALSE(IsLetter(233) || IsLetter(192) || IsLetter(201) || IsLetter('@'));
    // Folding pairs 215 with 247 in both directions. 255 and 223 have no upper form and come back
    // unchanged, while 222 lowers to 254.
    EXPECT_EQ(ToLowerChar(215), 247);
    EXPECT_EQ(ToUpperChar(247), 215);
    EXPECT_EQ(ToUpperChar(255), 255);
    EXPECT_EQ(ToUpperChar(223), 223);
    EXPECT_EQ(ToLowerChar(222), 254);
    EXPECT_EQ(ToLowerChar('Z'), 'z');

    char Word[] = "hEllo w\xe9rld \xe4pfel-x";
    CapitalizeText(Word);
    // 233 is no letter, so it starts a new word; letters inside words keep their case.
    EXPECT_STREQ(Word, "HEllo W\xe9Rld \xc4pfel-X");
    char Mixed[] = "ABC\xc4\xde";
    EXPECT_STREQ(ToLowerText(Mixed), "abc\xe4\xfe");
}

TEST(TextUtils, CompareTextNoCaseSortsHighBytesFirst)
{
    // The third argument limits how many characters are compared, -1 meaning all, so "abX" and
    // "abY" are equal over 2 and differ over 3.
    EXPECT_EQ(CompareTextNoCase("Abc", "aBC", -1), 0);
    EXPECT_EQ(CompareTextNoCase("abX", "abY", 2), 0);
    EXPECT_EQ(CompareTextNoCase("abX", "abY", 3), -1);
    // Bytes above 127 sort before plain letters and even before the end of a shorter text:
    // "ab\xe4" comes before "ab", while "ab" still comes before "abc".
    EXPECT_EQ(CompareTextNoCase("z", "\xc4rger", -1), 1);
    EXPECT_EQ(CompareTextNoCase("ab\xe4", "ab", -1), -1);
    EXPECT_EQ(CompareTextNoCase("ab", "abc", -1), -1);
    // Folding covers high bytes too, so 196 and 228 compare equal.
    EXPECT_EQ(CompareTextNoCase("\xc4", "\xe4", -1), 0);
}

TEST(TextUtils, BoundedCopyAndFormat)
{
    char Buffer[8];
    memset(Buffer, 'x', sizeof(Buffer));
    // With Count 5, at most four characters and a NUL are written; Buffer[5] keeps its 'x', so
    // nothing at or past Count is touched.
    CopyText(Buffer, "0123456789", 5);
    EXPECT_STREQ(Buffer, "0123");
    EXPECT_EQ(Buffer[5], 'x');
    CopyText(Buffer, "abc", 1);
    EXPECT_STREQ(Buffer, "");
    memset(Buffer, 'x', sizeof(Buffer));
    // A shorter source fills the rest of Count with NULs: "ab" followed by four zeros in six
    // bytes.
    CopyText(Buffer, "ab", 6);
    EXPECT_EQ(std::string(Buffer, 6), std::string("ab\0\0\0\0", 6));

    // FormatText returns the length actually stored after the cut to Count - 1, here 3 of "abcde"
    // in 4 bytes.
    EXPECT_EQ(FormatText(Buffer, 4, "%s", "abcde"), 3);
    EXPECT_STREQ(Buffer, "abc");
    EXPECT_EQ(FormatText(Buffer, 4, "%d", 42), 2);
    EXPECT_STREQ(Buffer, "42");

    char Trimmed[8];
    // Blanks, tabs, newlines and byte 160 are trimmed from both ends before the cut to seven
    // characters, giving "hello w".
    CopyTrimmedText(Trimmed, " \t\xa0 hello world \n", sizeof(Trimmed));
    EXPECT_STREQ(Trimmed, "hello w");
    CopyTrimmedText(Trimmed, "  ab  ", sizeof(Trimmed));
    EXPECT_STREQ(Trimmed, "ab");
    CopyTrimmedText(Trimmed, " \xa0\r ", sizeof(Trimmed));
    EXPECT_STREQ(Trimmed, "");
    char InPlace[] = "   in place  ";
    // Source and destination may be the same buffer.
    CopyTrimmedText(InPlace, InPlace, sizeof(InPlace));
    EXPECT_STREQ(InPlace, "in place");
}

TEST(TextUtils, ChecksThrowWithTheirReasons)
{
    char Buffer[4];
    struct TCase
    {
        std::function<void()> Action;
        const char* Reason;
    };
    // 0x80000000 is one more than INT_MAX, the smallest Count that check refuses.
    const TCase Cases[] = {
        {[] { ToLowerText(nullptr); }, "s!=NULL"},
        {[] { CompareTextNoCase("a", nullptr, -1); }, "s2!=NULL"},
        {[&] { CopyText(Buffer, "a", 0); }, "Count>0"},
        {[&] { FormatText(Buffer, 0, "a"); }, "Count>0"},
        {[&] { FormatText(Buffer, 0x80000000u, "a"); }, "Count<=INT_MAX"},
        {[&] { CopyTrimmedText(nullptr, nullptr, 4); }, "Source!=NULL"},
        {[] { ReplaceNonURLCharacters(nullptr, 3, '?'); }, "Text != NULL"},
        {[] { RemoveMarkup(nullptr); }, "Text!=NULL"},
        {[] { FormatNumberInBuffer(4, nullptr, 1); }, "Buffer!=NULL"},
        {[&] { FormatHoursMinutes(-5, Buffer, sizeof(Buffer)); }, "Number >= 0"},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(ReasonOf(Case.Action), Case.Reason);
}

TEST(TextUtils, AbbreviateText)
{
    struct TCase
    {
        int Max;
        const char* In;
        const char* Out;
        bool Cut;
    };
    // A cut text ends in dots and the call returns true. Max 5 keeps two characters plus "...",
    // Max 3 is dots only, and the limits 1 and 0 give ".." and "..." as listed.
    const TCase Cases[] = {
        {5, "abcdefg", "ab...", true}, {5, "abcde", "abcde", false}, {3, "abcd", "...", true},
        {2, "ab", "ab", false},        {1, "ab", "..", true},        {0, "abcdef", "...", true},
    };
    for (const TCase& Case : Cases)
    {
        // Sixteen chars hold the longest input and every result.
        char Text[16];
        strcpy(Text, Case.In);
        EXPECT_EQ(AbbreviateText(Case.Max, Text), Case.Cut) << Case.In;
        EXPECT_STREQ(Text, Case.Out) << Case.In;
    }
}

TEST(TextUtils, InPlaceFiltersZeroTheFreedTail)
{
    char Markup[] = "a<b>c<n>d>e<unclosed";
    // Each "<...>" goes with its brackets, and so does a stray '>' and everything from an unclosed
    // '<' on, so "a<b>c<n>d>e<unclosed" keeps a, c, d and e.
    RemoveMarkup(Markup);
    EXPECT_STREQ(Markup, "acde");
    // Every byte after the new end, up to the array's own end, must be zero rather than left over
    // from the input.
    for (size_t i = 4; i < sizeof(Markup); ++i)
        EXPECT_EQ(Markup[i], 0) << i;

    char Braces[] = "{hi} there}";
    RemoveBraces(Braces);
    EXPECT_STREQ(Braces, "hi there");
    // The input had eleven characters; the zero at index 9, past the new terminator at 8, shows
    // the tail is cleared here too.
    EXPECT_EQ(Braces[9], 0);

    char Lines[] = "a\r\nb\rc\n";
    // Each CR goes whether or not an LF follows; ReplaceNewlines then turns each LF into a blank.
    RemoveCarriageReturns(Lines);
    EXPECT_STREQ(Lines, "a\nbc\n");
    ReplaceNewlines(Lines);
    EXPECT_STREQ(Lines, "a bc ");

    char Url[] = "http://x.y/a?b=c&d\x01\xe4<\"z";
    // -1 filters the whole text. The control byte, the high byte, '<' and '"' each become one '?',
    // while ':', '/', '?', '=' and '&' stay. A Count of 2 limits the filter to the first two
    // characters.
    ReplaceNonURLCharacters(Url, -1, '?');
    EXPECT_STREQ(Url, "http://x.y/a?b=c&d????z");
    char Partial[] = "<<<<";
    ReplaceNonURLCharacters(Partial, 2, '_');
    EXPECT_STREQ(Partial, "__<<");
}

TEST(TextUtils, SplitLinesAndReplaceAll)
{
    using Lines = std::vector<std::string>;
    // An empty text is one empty line, and a final newline adds no line of its own, so "\n" is
    // also one empty line.
    EXPECT_EQ(SplitLines(""), Lines{""});
    EXPECT_EQ(SplitLines("a\nb\n"), (Lines{"a", "b"}));
    EXPECT_EQ(SplitLines("a\n\nb"), (Lines{"a", "", "b"}));
    EXPECT_EQ(SplitLines("\n"), Lines{""});
    EXPECT_EQ(ReplaceAll("{0} of {0}", "{0}", "5"), "5 of 5");
    // Scanning resumes after each inserted replacement, so replacing "a" with "aa" ends; an empty
    // pattern changes nothing.
    EXPECT_EQ(ReplaceAll("aXa", "a", "aa"), "aaXaa");
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
}

TEST(TextUtils, NumberFormatting)
{
    struct TCase
    {
        int64_t Number;
        const char* Text;
    };
    const TCase Cases[] = {
        {0, "0"},
        {123, "123"},
        {1000, "1,000"},
        {999999, "999,999"},
        {1000000, "1,000,000"},
        {1234567, "1,234,567"},
        {-5, "-5"},
        {-1234, "-1,234"},
        {-1000000, "-1,000,000"},
        {INT64_MAX, "9,223,372,036,854,775,807"},
        {INT64_MIN, "-9,223,372,036,854,775,808"},
    };
    // The INT64_MIN case checks the one value whose magnitude an int64 cannot hold.
    for (const TCase& Case : Cases)
        EXPECT_EQ(FormatNumber(Case.Number), Case.Text);

    char Buffer[16];
    // The first argument decides the form here: 8 gives plain digits, 9 adds separators.
    FormatNumberInBuffer(8, Buffer, 123456);
    EXPECT_STREQ(Buffer, "123456");
    FormatNumberInBuffer(9, Buffer, 123456);
    EXPECT_STREQ(Buffer, "123,456");

    char Time[16];
    // Minutes become " H:MM" with a leading blank, and the return is the length written; 125 gives
    // " 2:05" and 600 gives " 10:00".
    EXPECT_EQ(FormatHoursMinutes(5, Time, sizeof(Time)), 5);
    EXPECT_STREQ(Time, " 0:05");
    FormatHoursMinutes(125, Time, sizeof(Time));
    EXPECT_STREQ(Time, " 2:05");
    FormatHoursMinutes(600, Time, sizeof(Time));
    EXPECT_STREQ(Time, " 10:00");
    char Small[4];
    // In a four-byte buffer the text is cut to three characters, " 10", and 3 is returned.
    EXPECT_EQ(FormatHoursMinutes(600, Small, sizeof(Small)), 3);
    EXPECT_STREQ(Small, " 10");
}
