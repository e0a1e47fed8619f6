#include "app/Status.h"

#include "foundation/Clipboard.h"
#include "foundation/Exception.h"
#include "foundation/TextUtils.h"
#include "platform/RegularExpression.h"
#include "tests/support/ReferenceLinkFilter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
int Warnings = 0;
void CountWarning()
{
    ++Warnings;
}

class StatusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Warnings = 0;
        UseMemoryClipboard(true);
        SetClipboardText("");
        StatusInit(false, CountWarning);
    }
    void TearDown() override
    {
        StatusExit();
        UseMemoryClipboard(false);
    }
    static std::string Clipboard()
    {
        const char* Text = GetClipboardText(false);
        return Text != nullptr ? Text : "";
    }
};

struct TLinkCase
{
    const char* Text;
    bool Found;
    const char* Filtered;
};

TEST_F(StatusTest, FindsLinksAndMasksLookAlikeCharacters)
{
    const TLinkCase Cases[] = {
        {"visit WWW.Example.COM now", true, "visit WWW.Example.COM now"},
        {"at 192.168.0.1 tonight", true, "at 192.168.0.1 tonight"},
        {"hello.world is fine", false, "hello.world is fine"},
        {"no link here", false, "no link here"},
        // A non-address character between labels joins them into one link and becomes "?".
        {"go to evil\xE9" "site.com please", true, "go to evil?site.com please"},
        {"see bad,site.org!", true, "see bad?site.org!"},
        // Both links are filtered; characters outside a link stay as they were.
        {"\xE9 a\xE9" "b.de and c\xE9" "d.net \xE9", true, "\xE9 a?b.de and c?d.net \xE9"},
        // The whole ending belongs to the link: "com" wins over "co".
        {"x.com\xE9", true, "x.com\xE9"},
        {"", false, ""},
    };
    for (const TLinkCase& Case : Cases)
    {
        std::string Text = Case.Text;
        EXPECT_EQ(FilterLinks(Text.data()), Case.Found) << Case.Text;
        EXPECT_EQ(Text, Case.Filtered) << Case.Text;
    }
    EXPECT_EQ(std::strlen(LINK_PATTERN), 1122u);
}

std::string Repeat(const std::string& Piece, size_t Times)
{
    std::string Result;
    for (size_t i = 0; i < Times; ++i)
        Result += Piece;
    return Result;
}

TEST_F(StatusTest, LongTextsFindTheSameLinksAsShortOnes)
{
    // Texts as long as a server message carries (4,095 characters) made of
    // what keeps a backtracking or set-building matcher busy.
    const struct
    {
        std::string Text;
        bool Found;
        std::string Filtered;
    } Cases[] = {
        // Labels that never reach an ending.
        {Repeat("a.", 2047) + "a", false, Repeat("a.", 2047) + "a"},
        {Repeat("\xE9.", 2047) + "x", false, Repeat("\xE9.", 2047) + "x"},
        // One chain of labels that ends in an ending is one link from its start.
        {Repeat("a\xE9.", 1363) + "com", true, Repeat("a?.", 1363) + "com"},
        // Every "x.de " is its own link.
        {Repeat("\xE9.de ", 819), true, Repeat("?.de ", 819)},
        // Endings that are cut short, and a chain broken by a blank before its ending.
        {Repeat("x.q", 1365), false, Repeat("x.q", 1365)},
        {Repeat("b\xE9.", 1364) + " com", false, Repeat("b\xE9.", 1364) + " com"},
        // Numbers: every four joined by full stops form one address, of up to
        // three digits each.
        {Repeat("1.", 2047) + "1", true, Repeat("1.", 2047) + "1"},
        {Repeat("1234.", 819), false, Repeat("1234.", 819)},
        {Repeat("9", 4000) + ".1.2.3" + Repeat("4", 89), true,
         Repeat("9", 4000) + ".1.2.3" + Repeat("4", 89)},
        // A long host name: the look-alike character inside it becomes "?".
        {"see " + Repeat("a", 4000) + "\xE9" + "b.org" + Repeat(" ", 85), true,
         "see " + Repeat("a", 4000) + "?b.org" + Repeat(" ", 85)},
    };
    for (const auto& Case : Cases)
    {
        std::string Text = Case.Text;
        EXPECT_EQ(FilterLinks(Text.data()), Case.Found) << Case.Text.substr(0, 40);
        EXPECT_EQ(Text, Case.Filtered) << Case.Text.substr(0, 40);
    }
}

TEST_F(StatusTest, FindsWhatThePosixMatcherFinds)
{
    Platform::TRegularExpression Pattern;
    ASSERT_TRUE(Pattern.compile(LINK_PATTERN));
    std::vector<std::string> Texts = {
        "a.com",
        "a.community",
        "1.2.3.4",
        "1.2.3.4.com",
        "1234.5.6.7890",
        "a.co.a.a.a",
        "x.com1.2.3.4",
        "a..com",
        ".com",
        "a.b.c.d.e.f.g.xn--zckzah",
        "a.xn--zck",
        "a.cat.b",
        "1.2.3",
        "1.2.3.",
        "12.34.56.78.9",
        "a.b.1.2.3.4",
        "$a+.-_.de",
        "a.de:80/x?y=z&w",
        "WWW.\xC9XAMPLE.COM",
        "a\n.com",
        "a.\ncom",
    };
    // Random texts over characters that build links, break them and stand
    // for others, and hostile repetitions.
    const std::string Alphabet = "acmodexn-19._ /@:C\xE9";
    std::mt19937 Random(27);
    for (int i = 0; i < 3000; ++i)
    {
        std::string Text(Random() % 48, ' ');
        for (char& c : Text)
            c = Alphabet[Random() % Alphabet.size()];
        Texts.push_back(Text);
    }
    for (const char* Piece : {"a.", "1.", "12.", "a.c", "co.", "\xE9.", "a.com.", "1.2.3.4."})
        Texts.push_back(Repeat(Piece, 300));
    for (const std::string& Original : Texts)
    {
        std::string Expected = Original;
        std::string Text = Original;
        const bool ExpectedFound = ReferenceFilterLinks(Pattern, Expected);
        EXPECT_EQ(FilterLinks(Text.data()), ExpectedFound) << Original;
        EXPECT_EQ(Text, Expected) << Original;
    }
}

TEST_F(StatusTest, ClipboardTakesPlainTextAtOnceAndLinksAfterTheWarning)
{
    CopyToClipboard("two\nlines");
    EXPECT_EQ(Warnings, 0);
    EXPECT_EQ(Clipboard(), "two\nlines");

    CopyToClipboard(15, "go to b\xE9" "d.com and more");
    EXPECT_EQ(Warnings, 1);
    EXPECT_EQ(Clipboard(), "two\nlines") << "nothing is copied before the player confirms";
    CopyTaintedClipboardText();
    EXPECT_EQ(Clipboard(), "go to b?d.com a");
    SetClipboardText("");
    CopyTaintedClipboardText();
    EXPECT_EQ(Clipboard(), "go to b?d.com a") << "confirming twice copies twice";

    // A length beyond the text never reads past its end.
    CopyToClipboard(1000, "short");
    EXPECT_EQ(Clipboard(), "short");
}

TEST_F(StatusTest, ConfirmingBeforeAnyCopyIsAProgramFault)
{
    EXPECT_THROW(CopyTaintedClipboardText(), TMyException);
    EXPECT_THROW(FilterLinks(nullptr), TMyException);
    EXPECT_THROW(StatusInit(false, nullptr), TMyException);
}
} // namespace
