/*
 * Tests the tutorial hint table: which hints have a title and a text, which actions a hint reports
 * through GetTutorialHintActions, and which highlight deadlines it writes. Reading a hint's
 * actions also starts its own highlight, and StartTutorialHintHighlight covers the windows a
 * dialog talks about once it closes. The five deadlines are shared globals, so SetUp clears them
 * and holds the clock at 5000. Each deadline written is then the clock time plus 10000.
 */
#include "GuiTestSupport.h"

#include "gui/InputState.h"
#include "gui/TutorialHints.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
using GuiTest::CGuiTest;

// One bit per flag, in the order GetTutorialHintActions fills them; Actions packs them the same
// way.
enum : int
{
    DIALOG = 1,
    COMMAND = 2,
    BATTLE = 4,
    OUTFIT = 8,
    COMBAT = 16,
};

int Actions(int Hint)
{
    // The flags start true, so any flag the function leaves unwritten shows up as set and fails
    // the expected mask.
    bool Flags[5] = {true, true, true, true, true};
    // This call also starts the hint's own highlight, which the test of received hints relies on.
    GetTutorialHintActions(Hint, Flags[0], Flags[1], Flags[2], Flags[3], Flags[4]);
    int Result = 0;
    for (int i = 0; i < 5; i++)
        Result |= Flags[i] ? 1 << i : 0;
    return Result;
}

struct TDeadlines
{
    int Automap, Inventory, Container, Battle, StatusBar;
    // The defaulted equality compares all five deadlines field by field.
    bool operator==(const TDeadlines&) const = default;
};

TDeadlines Deadlines()
{
    return {AutomapHighlightEnd, InventoryHighlightEnd, ContainerHighlightEnd, BattleHighlightEnd,
            StatusBarHighlightEnd};
}

class TutorialHintsTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        AutomapHighlightEnd = InventoryHighlightEnd = ContainerHighlightEnd = BattleHighlightEnd =
            StatusBarHighlightEnd = 0;
        HoldGUIClock(5000);
    }
};

TEST_F(TutorialHintsTest, TableHasThirtyNineHintsWithTheirActions)
{
    const int NoDialog[] = {3, 7, 12, 15, 17, 18, 19};
    for (int Hint = -2; Hint <= 42; Hint++)
    {
        SCOPED_TRACE(Hint);
        // 33 is a gap in the numbering, so 38 hints between 1 and 39 have a title and a text.
        const bool Known = Hint >= 1 && Hint <= 39 && Hint != 33;
        EXPECT_EQ(GetTutorialHintTitle(Hint) != nullptr, Known);
        EXPECT_EQ(GetTutorialHintText(Hint) != nullptr, Known);
        int Expected = DIALOG;
        if (std::find(std::begin(NoDialog), std::end(NoDialog), Hint) != std::end(NoDialog))
        {
            // Hints without a dialog report at most one other action: 3 command, 7 battle, 12
            // outfit and 18 combat, while 15, 17 and 19 report none.
            Expected = Hint == 3    ? COMMAND
                       : Hint == 7  ? BATTLE
                       : Hint == 12 ? OUTFIT
                       : Hint == 18 ? COMBAT
                                    : 0;
            EXPECT_EQ(std::string(GetTutorialHintText(Hint)),
                      "Tutorial hint " + std::to_string(Hint) + " has no dialog.");
        }
        // Every other hint reports only the dialog flag, whether known or not, including 0, 33 and
        // the values outside 1 to 39.
        EXPECT_EQ(Actions(Hint), Expected);
    }
    EXPECT_STREQ(GetTutorialHintTitle(1), "Welcome to Nemra");
    EXPECT_STREQ(GetTutorialHintTitle(14), "Welcome to Brackmoor");
    EXPECT_STREQ(GetTutorialHintTitle(35), "Opening the Hotkeys Menu for Healing Spell");
    EXPECT_STREQ(GetTutorialHintTitle(39), "Looting Monsters");
}

TEST_F(TutorialHintsTest, DialogTextsEndWithTheirPictureLine)
{
    EXPECT_STREQ(GetTutorialHintText(1),
                 "Welcome to Nemra! Use your <b>arrow keys<n> or <b>left-click<n> with your "
                 "mouse to walk around.\n<br=12><hspace=168><tutorialhintimage=0><hspace=45>"
                 "<tutorialhintimage=1>");
    EXPECT_STREQ(
        GetTutorialHintText(32),
        "Find the rune in your inventory, <b>right-click<n> on it,\nchoose <b>'Use with'<n> and then click "
        "on the monster.\n<br=12><hspace=53><tutorialhintimage=22>");
    EXPECT_STREQ(GetTutorialHintText(26), GetTutorialHintText(27));
    const std::pair<int, const char*> PictureLines[] = {
        {2, "<br=12><hspace=142><tutorialhintimage=2>"},
        {4, "<br=12><hspace=112><tutorialhintimage=3>"},
        {5, "<br=12><hspace=135><tutorialhintimage=4>"},
        {6, "<br=12><hspace=110><tutorialhintimage=5>"},
        {8, "<br=12><hspace=100><tutorialhintimage=6>"},
        {10, "<br=12><hspace=94><tutorialhintimage=7>"},
        {11, "<br=12><hspace=84><tutorialhintimage=8>"},
        {13, "<br=12><hspace=110><tutorialhintimage=9>"},
        {16, "<br=12><hspace=136><tutorialhintimage=11><hspace=2><tutorialhintimage=12>"},
        {24, "<br=12><hspace=60><tutorialhintimage=15>"},
    };
    for (const auto& [Hint, Line] : PictureLines)
    {
        const std::string Text = GetTutorialHintText(Hint);
        // The picture line must end the text and be preceded by a line feed.
        EXPECT_EQ(Text.substr(Text.size() - std::strlen(Line)), Line) << Hint;
        EXPECT_EQ(Text[Text.size() - std::strlen(Line) - 1], '\n') << Hint;
    }
    // Hints 9 and 14 have no picture line.
    EXPECT_EQ(std::string(GetTutorialHintText(9)).find("<br=12>"), std::string::npos);
    EXPECT_EQ(std::string(GetTutorialHintText(14)).find("<br=12>"), std::string::npos);
}

TEST_F(TutorialHintsTest, ReceivingAHintStartsOnlyItsOwnHighlight)
{
    Actions(7);
    // At 5000, hint 7 sets only the battle deadline, to 15000; at 6000, hint 19 sets the status
    // bar deadline to 16000.
    EXPECT_EQ(Deadlines(), (TDeadlines{0, 0, 0, 15000, 0}));
    HoldGUIClock(6000);
    Actions(19);
    EXPECT_EQ(Deadlines(), (TDeadlines{0, 0, 0, 15000, 16000}));
    // Dialog hints, the hints without actions, 33 and 40 leave every deadline as it was.
    for (int Hint : {1, 2, 5, 15, 17, 33, 40})
        Actions(Hint);
    EXPECT_EQ(Deadlines(), (TDeadlines{0, 0, 0, 15000, 16000}));
}

TEST_F(TutorialHintsTest, ClosingADialogHighlightsTheWindowsItTalksAbout)
{
    // Closing hint 2 or 14 lights the automap, 5 lights the inventory and the container, and 9 the
    // container alone; any other hint lights nothing.
    const std::pair<int, TDeadlines> Cases[] = {
        {2, {15000, 0, 0, 0, 0}},  {5, {0, 15000, 15000, 0, 0}}, {9, {0, 0, 15000, 0, 0}},
        {14, {15000, 0, 0, 0, 0}}, {7, {0, 0, 0, 0, 0}},         {19, {0, 0, 0, 0, 0}},
        {1, {0, 0, 0, 0, 0}},      {33, {0, 0, 0, 0, 0}},        {0, {0, 0, 0, 0, 0}},
    };
    for (const auto& [Hint, Expected] : Cases)
    {
        AutomapHighlightEnd = InventoryHighlightEnd = ContainerHighlightEnd = BattleHighlightEnd =
            StatusBarHighlightEnd = 0;
        StartTutorialHintHighlight(Hint);
        EXPECT_EQ(Deadlines(), Expected) << Hint;
    }
    // The side windows read the same deadlines under their own names.
    EXPECT_EQ(&BodySlotHighlightDeadline, &InventoryHighlightEnd);
    EXPECT_EQ(&StatusWindowHighlightDeadline, &StatusBarHighlightEnd);
}
} // namespace
