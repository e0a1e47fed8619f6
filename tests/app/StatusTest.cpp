#include "app/Status.h"

#include "foundation/Clipboard.h"
#include "foundation/Exception.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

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
