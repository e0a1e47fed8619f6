// The skills body: its seventeen lines, bars, tooltips and heights, the menu
// it asks for, and values that would once have stopped it from drawing.
#include "StatusGroupTestSupport.h"

#include "foundation/HotKeys.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "gui/GUI.h"
#include "gui/ScrollBars.h"
#include "gui/Shortcuts.h"
#include "render/Surface.h"
#include "screen/SideWindows.h"
#include "sidewindows/SkillsWindow.h"
#include "world/Player.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace StatusGroupTest;

namespace
{
// Every bar is off, the experience history is reset and a stored height of 0 is saved for the
// window. The player values are fixed, and the body is sized 168 wide and 400 high.
class SkillsWindow : public CStatusGroupTest
{
protected:
    void SetUp() override
    {
        CStatusGroupTest::SetUp();
        ExperienceBar = LevelBar = StaminaBar = MagLevelBar = OfflineTrainingBar = false;
        // Indexes 0 to 6 cover every skill bar that SetSkillBar is given in these tests.
        for (int Skill = 0; Skill < 7; ++Skill)
            SetSkillBar(Skill, false);
        ResetExperienceHistory();
        PlayerExperience = 0;
        PlayerLevel = 1;
        PlayerLevelPercent = 40;
        PlayerStamina = 2520;
        PlayerCapacity = 12345;
        PlayerMagicLevelPercent = 10;
        SetContentWindowHeight(SKILLS_WINDOW, 0);
        Body = std::make_unique<CSkillsWindow>();
        Body->setSize(168, 400);
    }
    void TearDown() override
    {
        // The body is destroyed before the base TearDown clears the queue and the world.
        Body.reset();
        CStatusGroupTest::TearDown();
    }

    // Returns the label and fills Value and Progress; the buffer holds 64 characters.
    static std::string line(int Number, int64_t& Value, int& Progress)
    {
        char Text[64];
        GetSkillsWindowLine(Text, sizeof(Text), Value, Number, Progress);
        return Text;
    }
    std::string tooltipAt(int x, int y)
    {
        // The tooltip is cleared first, so an empty result means this hover set none.
        SetTooltipText(nullptr);
        Body->mouseHover(x, y);
        return TooltipText != nullptr ? TooltipText : "";
    }

    std::unique_ptr<CSkillsWindow> Body;
};

TEST_F(SkillsWindow, HeightsGrowByNineForEveryBar)
{
    // With no bars the default is 238, and two bars add 2 × 9 to make 256. The 400-pixel size is
    // cut to the maximum of 258.
    EXPECT_EQ(Body->getDefaultHeight(), 238);
    EXPECT_EQ(Body->getMaximumHeight(), 258);
    EXPECT_EQ(Body->getHeight(), 258);
    EXPECT_EQ(Body->getInitialHeight(), 258);
    ExperienceBar = true;
    SetSkillBar(3, true);
    EXPECT_EQ(Body->getDefaultHeight(), 256);
    // A stored height is taken, never below the minimum.
    SetContentWindowHeight(SKILLS_WINDOW, 100);
    EXPECT_EQ(Body->getInitialHeight(), 100);
    // A stored height of 3 is below the minimum, so the minimum is used instead.
    SetContentWindowHeight(SKILLS_WINDOW, 3);
    EXPECT_EQ(Body->getInitialHeight(), Body->getMinimumHeight());
}

TEST_F(SkillsWindow, LinesValuesAndBars)
{
    struct TCase
    {
        int Line;
        const char* Label;
        int64_t Value;
        int Progress;
    };
    PlayerExperience = 999999999;
    PlayerHitPoints = 150;
    PlayerOfflineTraining = 360;
    StaminaBar = OfflineTrainingBar = MagLevelBar = true;
    SetSkillBar(6, true);
    PlayerSkills[6] = 12;
    PlayerSkillPercent[6] = 70;
    const TCase Cases[] = {
        {1, "Experience", 999999999, -1}, {3, "Hit Points", 150, -1},   {6, "Capacity", 123, -1},
        {7, "Stamina", 2520, 100},        {8, "Offline Training", 360, 50}, {9, "Magic Level", 0, 10},
        {11, "Fist Fighting", 0, -1},     {17, "Fishing", 12, 70},
    };
    for (const TCase& Case : Cases)
    {
        int64_t Value;
        int Progress;
        EXPECT_EQ(line(Case.Line, Value, Progress), Case.Label) << Case.Line;
        EXPECT_EQ(Value, Case.Value) << Case.Line;
        EXPECT_EQ(Progress, Case.Progress) << Case.Line;
    }
    int64_t Value;
    int Progress;
    char Text[16];
    // A 16-character buffer, enough for the labels tested here.
    EXPECT_FALSE(GetSkillsWindowLine(Text, sizeof(Text), Value, 10, Progress));
    PlayerExperience = 1000000000;
    // At 1000000000 the label shortens to "Exp.", while 999999999 still gives "Experience".
    EXPECT_EQ(line(1, Value, Progress), "Exp.");
    EXPECT_EQ(Value, 1000000000);
    GuiTest::ExpectFailure([&] { GetSkillsWindowLine(Text, sizeof(Text), Value, 18, Progress); }, "NumberOfLine");
}

TEST_F(SkillsWindow, StaminaBarPercentAndBand)
{
    StaminaBar = true;
    struct TCase
    {
        int Minutes;
        int Percent;
        const char* Tooltip;
    };
    // The percent is of 2520 minutes and rounded down: 2400 gives 95 (95.2) and 840 gives 33
    // (33.3).
    const TCase Cases[] = {
        {2520, 100, "You have 42 hours and 0 minutes left and receive 50% more experience (premium only)"},
        {2400, 95, "You have 40 hours and 0 minutes left"},
        {840, 33, "You have 14 hours and 0 minutes left and receive 50% less experience and no loot"},
        {0, 0, "You have no stamina left and receive no more experience and no loot"},
    };
    for (const TCase& Case : Cases)
    {
        PlayerStamina = Case.Minutes;
        int64_t Value;
        int Progress;
        line(7, Value, Progress);
        EXPECT_EQ(Progress, Case.Percent) << Case.Minutes;
        // Line 7 starts at 10 + 6 x 14.
        EXPECT_EQ(tooltipAt(20, 10 + 6 * 14 + 18), Case.Tooltip);
    }
}

TEST_F(SkillsWindow, TooltipsOnlyOverBars)
{
    ExperienceBar = true;
    LevelBar = true;
    Body->setSize(168, 400);
    PlayerExperience = 5000;
    // Line 1: 10 .. 33, line 2: 33 .. 56; their shared row gives line 2's text.
    EXPECT_NE(tooltipAt(20, 20).find(" exp. for next level"), std::string::npos);
    EXPECT_EQ(tooltipAt(20, 20).find("per hour"), std::string::npos);
    // A level percent of 40 leaves 60 to go.
    EXPECT_EQ(tooltipAt(20, 33), "You have 60 percent to go");
    EXPECT_EQ(tooltipAt(20, 60), "");
    EXPECT_EQ(tooltipAt(5, 20), "");
    // Text width 168 - 20 - 12 = 136; x 146 is the last point of the bar.
    EXPECT_NE(tooltipAt(146, 20), "");
    EXPECT_EQ(tooltipAt(147, 20), "");
    // A minimised body shows no tooltips.
    Body->minimize();
    EXPECT_EQ(tooltipAt(20, 20), "");
}

TEST_F(SkillsWindow, RightClickAsksForTheMenuEvenOnTheScrollBar)
{
    EXPECT_TRUE(Body->rightClick(20, 20, 0));
    // This second click, at x 160 near the right edge, must ask for the menu too.
    EXPECT_TRUE(Body->rightClick(160, 5, 0));
    const auto Posted = takePosted();
    ASSERT_EQ(Posted.size(), 2u);
    // Each posted pair is the message type and Data1; here Data1 is the body's own pointer.
    EXPECT_EQ(Posted[0].first, MESSAGE_SKILLS_MENU);
    EXPECT_EQ(Posted[0].second, reinterpret_cast<intptr_t>(Body.get()));
}

TEST_F(SkillsWindow, ClosingForgetsTheOpenMenu)
{
    struct CMenu : CSkillsMenuLink
    {
        void forgetSkillsWindow() override { Forgotten = true; }
        bool Forgotten = false;
    } Menu;
    Body->ContextMenu = &Menu;
    // Destroying the body must tell its menu link to forget it.
    Body.reset();
    EXPECT_TRUE(Menu.Forgotten);
}

TEST_F(SkillsWindow, BadValuesAreShownClampedAndNeverThrow)
{
    ExperienceBar = LevelBar = MagLevelBar = StaminaBar = true;
    PlayerExperience = -5;
    PlayerLevel = -3;
    PlayerLevelPercent = 250;
    PlayerMagicLevelPercent = -7;
    PlayerStamina = -40;
    int64_t Value;
    int Progress;
    // Negative experience is shown as 0 with a full bar of 100.
    line(1, Value, Progress);
    EXPECT_EQ(Value, 0);
    EXPECT_EQ(Progress, 100);
    // A magic level percent of -7 gives no bar, and stamina of -40 gives 0 with a bar of 0.
    line(9, Value, Progress);
    EXPECT_EQ(Progress, -1);
    line(7, Value, Progress);
    EXPECT_EQ(Value, 0);
    EXPECT_EQ(Progress, 0);
    // Drawing and hovering must raise no failure with these values.
    Body->draw(SCREEN_SURFACE, 0, 0);
    tooltipAt(20, 20);
}

TEST_F(SkillsWindow, WheelScrollsSevenPixelsANotch)
{
    Body->setSize(168, 100);
    EXPECT_EQ(Body->getHeight(), 100);
    // With the body 100 high, this wheel call moves the scroll value from 0 to 7.
    EXPECT_TRUE(Body->mouseWheel(20, 20, 2));
    EXPECT_EQ(Body->getScrollbar()->getScrollbar()->getValue(), 7);
    // Scrolled by 7, line 2 begins at 10 + 14 - 7.
    LevelBar = true;
    EXPECT_EQ(tooltipAt(20, 17), "You have 60 percent to go");
}
} // namespace
