/*
 * Checks the hot key store, the stored lists of content window heights, quest lines and quest
 * flags, and the message of the day. All of these live in global state that each test resets or
 * clears before use. Hot keys are set with SetHotkey and read back with GetHotkey, which fills the
 * auto-send flag, type, data and use mode, and optionally a pointer into HotkeyLastUse. Range and
 * null checks throw TMyException, and ExceptionText with Holds looks for the failed condition in
 * its text.
 */
#include "foundation/HotKeys.h"
#include "foundation/Options.h"

#include "FileTestHelpers.h"

#include <gtest/gtest.h>

TEST(HotKeys, ObjectHotKeyDropsItsText)
{
    // A non-zero type makes the key keep no text and no auto-send, and setting it resets its last
    // use from 1234 to 0.
    HotkeyLastUse[5] = 1234;
    SetHotkey(5, "hello", true, 3031, 0, 2);
    bool AutoSend = true;
    int Type = 0, Data = -1, UseMode = 0;
    int* LastUse = nullptr;
    EXPECT_STREQ(GetHotkey(5, &AutoSend, &Type, &Data, &UseMode, &LastUse), "");
    EXPECT_FALSE(AutoSend);
    EXPECT_EQ(Type, 3031);
    EXPECT_EQ(Data, 0);
    EXPECT_EQ(UseMode, 2);
    ASSERT_EQ(LastUse, &HotkeyLastUse[5]);
    EXPECT_EQ(*LastUse, 0);

    // With type 0 the text and the auto-send flag are both kept.
    SetHotkey(6, "say hi", true, 0, 0, 0);
    EXPECT_STREQ(GetHotkey(6, &AutoSend, &Type, &Data, &UseMode), "say hi");
    EXPECT_TRUE(AutoSend);
}

TEST(HotKeys, Checks)
{
    std::string Text = ExceptionText([] { SetHotkey(36, "", false, 0, 0, 0); });
    EXPECT_TRUE(Holds(Text, "assertion failed (Number = 36), reason:\nIn(Number,0,HOTKEYS-1)")) << Text;
    EXPECT_TRUE(Holds(ExceptionText([] { SetHotkey(0, nullptr, false, 0, 0, 0); }), "Text!=NULL"));
    std::string Long(256, 'a');
    Text = ExceptionText([&] { SetHotkey(0, Long.c_str(), false, 0, 0, 0); });
    // A 256-character text fails the length check while its 255-character tail is stored whole, so
    // HOTKEY_LENGTH is 256.
    EXPECT_TRUE(Holds(Text, "(strlen(Text) = 256), reason:\nstrlen(Text)<HOTKEY_LENGTH")) << Text;
    SetHotkey(0, Long.c_str() + 1, false, 0, 0, 0);
    EXPECT_EQ(std::string(HotkeyText[0]), Long.substr(1));
    bool AutoSend;
    int Value;
    EXPECT_TRUE(Holds(ExceptionText([&] { GetHotkey(-1, &AutoSend, &Value, &Value, &Value); }),
                      "In(Number,0,HOTKEYS-1)"));
    EXPECT_TRUE(Holds(ExceptionText([] { SetSkillBar(7, true); }), "In(SkillNumber,0,SKILLS-1)"));
    EXPECT_TRUE(Holds(ExceptionText([] { AddOpenDialog(-1); }), "Identifier>=0"));
    EXPECT_TRUE(Holds(ExceptionText([] { AddOpenChannel(-1); }), "Identifier>=0"));
}

TEST(StoredLists, ContentWindowHeights)
{
    // The count is reset by hand at the start and the end, so other tests see an empty list.
    ContentWindowSizeCount = 0;
    EXPECT_EQ(GetContentWindowHeight(7), 0);
    SetContentWindowHeight(7, 120);
    // Setting the same window again replaces its height instead of adding an entry, so 25 more
    // windows bring the count to 26.
    SetContentWindowHeight(7, 150);
    EXPECT_EQ(GetContentWindowHeight(7), 150);
    EXPECT_EQ(ContentWindowSizeCount, 1);
    for (int i = 0; i < 25; ++i)
        SetContentWindowHeight(100 + i, i);
    EXPECT_EQ(GetContentWindowHeight(124), 24);
    EXPECT_EQ(ContentWindowSizeCount, 26);
    ContentWindowSizeCount = 0;
}

TEST(StoredLists, QuestLinesStaySortedByName)
{
    ClearQuestLines();
    EXPECT_EQ(GetNumberOfQuestLines(), 0);
    AddQuestLine("beta", 2, false);
    AddQuestLine("Alpha", 1, true);
    AddQuestLine("gamma", 3, false);
    AddQuestLine("alpha", 4, false);
    EXPECT_TRUE(QuestLinesChanged);
    EXPECT_EQ(GetNumberOfQuestLines(), 4);
    // Uppercase "Alpha" is expected before "alpha", and "gamma" with id 3 comes last.
    EXPECT_STREQ(GetQuestLineName(0), "Alpha");
    EXPECT_STREQ(GetQuestLineName(1), "alpha");
    EXPECT_STREQ(GetQuestLineName(2), "beta");
    EXPECT_EQ(GetQuestLineID(3), 3);
    EXPECT_TRUE(IsQuestLineCompleted(0));
    // After the reads above, the change flag is expected to be cleared.
    EXPECT_FALSE(QuestLinesChanged);
    // An index past the end answers 0 and an empty name, but a negative index fails a check.
    EXPECT_EQ(GetQuestLineID(1000), 0);
    EXPECT_STREQ(GetQuestLineName(1000), "");
    EXPECT_TRUE(Holds(ExceptionText([] { GetQuestLineName(-1); }), "QuestLineIndex >= 0"));

    // Past the first 25 slots the list grows.
    ClearQuestLines();
    // Although they are added in reverse, the 30 names come back in ascending order.
    for (int i = 30; i > 0; --i)
        AddQuestLine(("q" + std::to_string(100 + i)).c_str(), i, false);
    EXPECT_EQ(GetNumberOfQuestLines(), 30);
    EXPECT_STREQ(GetQuestLineName(0), "q101");
    EXPECT_STREQ(GetQuestLineName(29), "q130");

    // A line with id 0 still counts as a free slot.
    ClearQuestLines();
    // A line with id 0 takes up no slot, so "next" takes it and the count stays 1.
    AddQuestLine("zero", 0, false);
    AddQuestLine("next", 5, false);
    EXPECT_STREQ(GetQuestLineName(0), "next");
    EXPECT_EQ(GetNumberOfQuestLines(), 1);
    EXPECT_TRUE(Holds(ExceptionText([] { AddQuestLine(nullptr, 1, false); }), "_Name != NULL"));
}

TEST(StoredLists, QuestFlags)
{
    ClearQuestFlags();
    AddQuestFlag("Second", "two");
    AddQuestFlag("first", std::string(300, 'd').c_str());
    // Though added second, "first" is expected at index 0, and its 300-character description is
    // cut to 199 characters.
    EXPECT_STREQ(GetQuestFlagName(0), "first");
    EXPECT_EQ(std::string(GetQuestFlagDescription(0)), std::string(199, 'd'));
    EXPECT_STREQ(GetQuestFlagDescription(1), "two");
    EXPECT_STREQ(GetQuestFlagName(500), "");
    EXPECT_TRUE(Holds(ExceptionText([] { AddQuestFlag("x", nullptr); }), "_Description != NULL"));
}

TEST(StoredLists, MessageOfTheDay)
{
    LastMotD = 0;
    // The number before the newline becomes the id in LastMotD and the rest becomes the message;
    // true means the id was new.
    EXPECT_TRUE(SetMessageOfTheDay("17\nWelcome"));
    EXPECT_EQ(LastMotD, 17);
    EXPECT_STREQ(MessageOfTheDay, "Welcome");
    // The same id answers false but still replaces the text, while text without a newline is
    // refused and the old text kept.
    EXPECT_FALSE(SetMessageOfTheDay("17\nWelcome back\nto the game"));
    EXPECT_STREQ(MessageOfTheDay, "Welcome back\nto the game");
    EXPECT_FALSE(SetMessageOfTheDay("Welcome"));
    EXPECT_STREQ(MessageOfTheDay, "Welcome back\nto the game");
    EXPECT_TRUE(SetMessageOfTheDay("99999999999999\nbig"));
    // Leading spaces and characters after the number are ignored, so "  -3x" gives id -3 and an
    // empty message.
    EXPECT_TRUE(SetMessageOfTheDay("  -3x\n"));
    EXPECT_EQ(LastMotD, -3);
    EXPECT_TRUE(Holds(ExceptionText([] { SetMessageOfTheDay(nullptr); }), "Text != NULL"));
    FreeMessageOfTheDay();
    EXPECT_EQ(MessageOfTheDay, nullptr);
}
