// The cooldown bar: time bars in 64-bit arithmetic, group and spell icons,
// spells without icon skipped, expired cooldowns dropped, tooltips.

#include "../gui/GuiTestSupport.h"
#include "foundation/Clock.h"
#include "gui/GUI.h"
#include "screen/CooldownBar.h"
#include "state/Spells.h"
#include "world/Player.h"

#include <memory>

using namespace GuiTest;

namespace
{
class CooldownBarFixture : public CGuiDrawingTest
{
protected:
    void SetUp() override
    {
        CGuiDrawingTest::SetUp();
        // The game clock reads 450 ms: 1,550 ms of group 1's 2,000 are left,
        // a bar of 15.
        HoldMillisecondsSinceStart(450);
        SpellGroupDelays = {{1, 0, 2000}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
        SpellDelays = {{4, 0, 9000}, {1, 0, 100}, {1, 0, 4500}, {2, 0, 60000}};
        Bar = std::make_unique<CCooldownBarWindow>();
        Bar->setSize(400, 30);
    }
    void TearDown() override
    {
        Bar.reset();
        SpellDelays.clear();
        SpellGroupDelays.clear();
        ReleaseMillisecondsSinceStart();
        SetTooltipText(nullptr);
        CGuiDrawingTest::TearDown();
    }
    std::string tooltipAt(int x, int y)
    {
        SetTooltipText(nullptr);
        Bar->mouseHover(x, y);
        return TooltipText != nullptr ? TooltipText : "";
    }

    std::unique_ptr<CCooldownBarWindow> Bar;
};

class CooldownBarLength : public CGuiTest
{
};

TEST_F(CooldownBarLength, SixtyFourBitArithmeticWithinTheBar)
{
    struct TCase
    {
        int64_t Now, Start, End;
        int Length;
    };
    const TCase Cases[] = {
        {0, 0, 2000, 20},      {500, 0, 2000, 15},    {1999, 0, 2000, 0},           {2000, 0, 2000, 0},
        {5000, 0, 2000, 0},    {-5, 0, 2000, 20},     {1000000000, 0, 2000000000, 10},
        {100, 100, 100, 20},   {101, 100, 100, 0},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(CCooldownBarWindow::BarLength(Case.Now, Case.Start, Case.End), Case.Length)
            << Case.Now << " in " << Case.Start << ".." << Case.End;
}

TEST_F(CooldownBarFixture, DrawsGroupsSeparatorAndSpellsWithTimeBars)
{
    Bar->draw(SCREEN_SURFACE, 0, 0);
    int SkinX = 0, SkinY = 0;
    // Group 1 runs (skin 324), group 2 is over (skin 325).
    EXPECT_TRUE(skinPointAt(3 + 1, 3 + 1, 324, SkinX, SkinY));
    EXPECT_TRUE(skinPointAt(28 + 1, 3 + 1, 325, SkinX, SkinY));
    // 15 white pixels, then black.
    EXPECT_EQ(pixel(3 + 1 + 14, 3 + 21), (TPixel{255, 255, 255}));
    EXPECT_EQ(pixel(3 + 1 + 15, 3 + 21), (TPixel{0, 0, 0}));
    // The separator after four groups, then spell 1 (spell 4 has no icon) and spell 2.
    EXPECT_EQ(pixel(103, 10), (TPixel{116, 116, 116}));
    EXPECT_EQ(pixel(104, 10), (TPixel{32, 32, 32}));
    EXPECT_TRUE(skinPointAt(108 + 1, 3 + 1, GetSpellIcon(1), SkinX, SkinY));
    EXPECT_TRUE(skinPointAt(133 + 1, 3 + 1, GetSpellIcon(2), SkinX, SkinY));
    // The spent cooldown of spell 1 left the list.
    EXPECT_EQ(SpellDelays.size(), 3u);
}

TEST_F(CooldownBarFixture, TooltipsNameTheIconUnderThePointer)
{
    Bar->draw(SCREEN_SURFACE, 0, 0);
    EXPECT_EQ(tooltipAt(3 + 25 + 5, 10), "Healing");
    EXPECT_EQ(tooltipAt(3 + 22, 10), "") << "the free pixels after an icon";
    EXPECT_EQ(tooltipAt(3 + 5, 2), "") << "above the icon row";
    EXPECT_EQ(tooltipAt(108 + 5, 10), std::string(GetSpellName(1)) + " (4 sec. cooldown)");
    EXPECT_EQ(tooltipAt(133 + 5, 10), std::string(GetSpellName(2)) + " (60 sec. cooldown)");
}

TEST_F(CooldownBarFixture, ANarrowBarShowsOnlyWhatFits)
{
    Bar->setSize(100, 30);
    Bar->draw(SCREEN_SURFACE, 0, 0);
    int SkinX = 0, SkinY = 0;
    EXPECT_TRUE(skinPointAt(53 + 1, 3 + 1, 327, SkinX, SkinY));
    EXPECT_FALSE(skinPointAt(78 + 1, 3 + 1, 329, SkinX, SkinY));
}
} // namespace
