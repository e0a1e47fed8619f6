// The ignore, white and allowed lists and their precedence.
#include "foundation/Exception.h"
#include "state/Filters.h"
#include "state/Talk.h"
#include "state/TextBuffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Takes ownership of the list text with unique_ptr<char[]>, so the getters' results must come from
// new[]. A null result becomes "(null)", which lets tests tell "no list" from an empty string.
std::string ListText(char* Text)
{
    std::unique_ptr<char[]> Owner(Text);
    return Text != nullptr ? std::string(Text) : std::string("(null)");
}

// Counts occupied entries between min and max. Removed entries stay behind as null pointers, so
// the index range alone is no count.
int Entries(TConsoleFilterList& List)
{
    int Count = 0;
    for (int i = List.min; i <= List.max; ++i)
        Count += List.at(i) != nullptr ? 1 : 0;
    return Count;
}

class ChatFilters : public testing::Test
{
protected:
    // Each test starts from fresh lists and switches, because InitTalk sets them up and ExitTalk
    // discards them.
    void SetUp() override { InitTalk(); }
    void TearDown() override { ExitTalk(); }
};

TEST_F(ChatFilters, WhiteListAndVIPsAreExceptionsToTheIgnoreList)
{
    IgnorePlayer("Xa", false);
    IgnorePlayer("Wh", true);
    AddToWhiteList("Wh", false);
    IgnorePlayer("Vip", false);
    AddAllowedBuddy("Vip");
    IgnoreTalkMode(TALK_PRIVATE_MESSAGE);

    struct Case
    {
        const char* Speaker;
        TalkMode Mode;
        bool IgnoreActive;
        bool WhiteActive;
        bool Buddies;
        bool Ignored;
    };
    // Names match regardless of case ("xA" finds Xa). NPC and gamemaster texts are never ignored,
    // and nothing is ignored while the ignore list is inactive. The white list exempts Wh only
    // while it is active. An ignored mode blocks private messages from anyone, including a null
    // speaker. An allowed buddy is exempt only when both AllowBuddies and the white list are on.
    const Case Cases[] = {
        {"xA", TALK_SAY, true, true, false, true},
        {"Xa", TALK_FROM_NPC, true, true, false, false},
        {"Xa", TALK_GAMEMASTER_MESSAGE, true, true, false, false},
        {"Xa", TALK_SAY, false, true, false, false},
        {"Wh", TALK_SAY, true, true, false, false},
        {"Wh", TALK_SAY, true, false, false, true},
        {"Wh", TALK_PRIVATE_MESSAGE, true, true, false, false},
        {"Bob", TALK_PRIVATE_MESSAGE, true, true, false, true},
        {"Bob", TALK_SAY, true, true, false, false},
        {"Bob", TALK_YELL, true, true, false, false},
        {nullptr, TALK_PRIVATE_MESSAGE, true, true, false, true},
        {"Vip", TALK_PRIVATE_MESSAGE, true, true, false, true},
        {"Vip", TALK_PRIVATE_MESSAGE, true, true, true, false},
        {"Vip", TALK_PRIVATE_MESSAGE, true, false, true, true},
        {"vip", TALK_SAY, true, true, true, false},
    };
    for (const Case& C : Cases)
    {
        IgnoreListActive = C.IgnoreActive;
        WhiteListActive = C.WhiteActive;
        AllowBuddies = C.Buddies;
        EXPECT_EQ(IsIgnored(C.Speaker, C.Mode), C.Ignored)
            << (C.Speaker != nullptr ? C.Speaker : "(none)") << " mode " << C.Mode << " ignore "
            << C.IgnoreActive << " white " << C.WhiteActive << " buddies " << C.Buddies;
    }
}

TEST_F(ChatFilters, InitTalkSetsTheSwitches)
{
    IgnoreListActive = false;
    WhiteListActive = false;
    AllowBuddies = true;
    // InitTalk turns the ignore and white lists on and buddies off. The allowed buddy Xa therefore
    // stays ignored.
    InitTalk();
    EXPECT_TRUE(IgnoreListActive);
    EXPECT_TRUE(WhiteListActive);
    EXPECT_FALSE(AllowBuddies);
    IgnorePlayer("Xa", false);
    AddAllowedBuddy("Xa");
    EXPECT_TRUE(IsIgnored("Xa", TALK_SAY));
}

TEST_F(ChatFilters, EntriesAreReplacedAndRemoved)
{
    // Adding a name again in another case replaces the entry, and the last permanence flag given
    // wins.
    IgnorePlayer("Xa", true);
    IgnorePlayer("XA", false);
    EXPECT_EQ(Entries(IgnoreList), 1);
    EXPECT_FALSE(IsPermanentlyIgnored("xa"));
    IgnorePlayer("Xa", true);
    EXPECT_TRUE(IsPermanentlyIgnored("xa"));
    EXPECT_FALSE(IsPermanentlyIgnored("Yo"));

    IgnoreTalkMode(TALK_YELL);
    // A repeated mode makes no second entry, so the two entries are Xa and the yell mode.
    IgnoreTalkMode(TALK_YELL);
    EXPECT_EQ(Entries(IgnoreList), 2);
    EXPECT_TRUE(IsTalkModeIgnored(TALK_YELL));
    EXPECT_FALSE(IsTalkModeIgnored(TALK_PRIVATE_MESSAGE));
    // A talk-mode entry is no player entry.
    EXPECT_FALSE(IsPermanentlyIgnored(""));
    UnignoreTalkMode(TALK_YELL);
    EXPECT_FALSE(IsTalkModeIgnored(TALK_YELL));
    // Removal ignores case, and removing an unknown name changes nothing.
    UnignorePlayer("xa");
    UnignorePlayer("nobody");
    EXPECT_EQ(Entries(IgnoreList), 0);

    AddToWhiteList("Wh", true);
    AddToWhiteList("wh", true);
    EXPECT_EQ(Entries(WhiteList), 1);
    EXPECT_TRUE(IsPermanentlyAllowed("WH"));

    AddAllowedBuddy("Vip");
    RemoveAllowedBuddy("VIP");
    EXPECT_EQ(Entries(AllowedBuddyList), 0);

    // Freed slots are used again before the list grows.
    for (int i = 0; i < 25; ++i)
        IgnorePlayer(("P" + std::to_string(i)).c_str(), false);
    EXPECT_EQ(Entries(IgnoreList), 25);
    // P3 sat at index 3. Its freed entry is filled by "New" instead of a 26th index.
    UnignorePlayer("P3");
    IgnorePlayer("New", false);
    EXPECT_STREQ(IgnoreList.at(3)->Name, "New");
    ClearIgnoreList();
    EXPECT_EQ(Entries(IgnoreList), 0);
}

TEST_F(ChatFilters, ListTexts)
{
    // With no entries the text is null. Talk-mode entries alone give an empty string, because only
    // names are listed, each ending in a newline.
    EXPECT_EQ(ListText(GetIgnoreListText()), "(null)");
    IgnoreTalkMode(TALK_YELL);
    IgnoreTalkMode(TALK_PRIVATE_MESSAGE);
    EXPECT_EQ(ListText(GetIgnoreListText()), "");
    IgnorePlayer("Xa", true);
    IgnorePlayer("Yo", false);
    EXPECT_EQ(ListText(GetIgnoreListText()), "Xa\nYo\n");
    UnignoreTalkMode(TALK_YELL);
    IgnorePlayer("Zu", false);
    // Zu takes the entry freed by the yell mode, which comes before Xa, so it is listed first.
    EXPECT_EQ(ListText(GetIgnoreListText()), "Zu\nXa\nYo\n");

    EXPECT_EQ(ListText(GetWhiteListText()), "(null)");
    AddToWhiteList(std::string(40, 'w').c_str(), false);
    // Names are stored with at most 29 characters.
    EXPECT_EQ(ListText(GetWhiteListText()), std::string(29, 'w') + "\n");
}

TEST_F(ChatFilters, PermanentIgnoresAreReportedAtWorldEntry)
{
    // Temporary ignores and ignored modes are not reported, so nothing reaches the server log.
    IgnorePlayer("Xa", false);
    IgnoreTalkMode(TALK_YELL);
    ReportPermanentIgnores();
    EXPECT_EQ(GetServerMessagesTextBuffer()->NumberOfLines, 0);

    IgnorePlayer("Yo", true);
    ConsoleRedrawFlag = false;
    ReportPermanentIgnores();
    ASSERT_EQ(GetServerMessagesTextBuffer()->NumberOfLines, 1);
    EXPECT_STREQ(GetServerMessagesTextBuffer()->Last->Text, "You are permanently ignoring players.");
    EXPECT_EQ(GetServerMessagesTextBuffer()->Last->Mode, TALK_SYSTEM_MESSAGE);
    EXPECT_TRUE(ConsoleRedrawFlag);

    // Without the server buffer the report fails. The failure carries the count of permanent
    // entries found, which is 1 here. InitTalk afterwards gives TearDown's ExitTalk the lists
    // back.
    ExitTalk();
    IgnorePlayer("Yo", true);
    std::string Failure;
    try
    {
        ReportPermanentIgnores();
    }
    catch (const TMyException& E)
    {
        Failure = E.getText();
    }
    EXPECT_NE(Failure.find("GetServerMessagesTextBuffer()!=NULL"), std::string::npos);
    EXPECT_NE(Failure.find("(Counter = 1)"), std::string::npos);
    InitTalk();
}
} // namespace
