/*
 * Checks how the progress bar turns its value into drawing-list entries. Entries 0 and 2 hold the
 * ends of the empty bar, which is always drawn. Entries 3 to 5 hold the fill: a left strip, a
 * middle strip and a right strip. The fill is cut at the bar's end, stays exact when width times
 * value passes 32 bits, and a maximum of zero is refused.
 */
#include "GuiTestSupport.h"

#include "gui/ProgressBar.h"
#include "gui/Skins.h"

#include <vector>

namespace
{
using GuiTest::CGuiTest;

struct TStrip
{
    int Skin, x, Width;
    bool operator==(const TStrip&) const = default;
};

// The filled part of the bar: its left end, middle and right end strips.
std::vector<TStrip> Fill(const CGUIProgressbar& Bar)
{
    std::vector<TStrip> Result;
    for (int i = 3; i < 6; i++)
    {
        const TDrawingListEntry& E = Bar.getDrawingList()[i];
        if (E.skin != 0)
        {
            EXPECT_EQ(E.height, Bar.getHeight());
            Result.push_back({E.skin, E.x, E.width});
        }
    }
    return Result;
}

using ProgressBarTest = CGuiTest;

TEST_F(ProgressBarTest, FillGrowsWithTheCurrentValue)
{
    const int Start = Skins[320].width;
    const int Cap = 100 - Skins[322].width;
    CGUIProgressbar Bar;
    Bar.setSize(100, 11);
    struct TCase
    {
        int Current;
        std::vector<TStrip> Expected;
    };
    // On a bar 100 wide the fill width equals the value. The left strip spans the whole fill, the
    // middle strip runs from Start to Cap, and the right strip runs from Cap to the end of the
    // fill. A value of 150 is cut to 100, and -5 draws nothing.
    const TCase Cases[] = {
        {0, {}},
        {Start, {{320, 0, Start}}},
        {97, {{320, 0, 97}, {321, Start, Cap - Start}, {322, Cap, 97 - Cap}}},
        {100, {{320, 0, 100}, {321, Start, Cap - Start}, {322, Cap, 100 - Cap}}},
        {150, {{320, 0, 100}, {321, Start, Cap - Start}, {322, Cap, 100 - Cap}}},
        {-5, {}},
    };
    for (const TCase& Case : Cases)
    {
        Bar.setCurrent(Case.Current);
        EXPECT_EQ(Fill(Bar), Case.Expected) << Case.Current;
    }
    // The empty bar is always drawn beneath.
    const auto& List = Bar.getDrawingList();
    EXPECT_EQ((TStrip{List[0].skin, List[0].x, List[0].width}), (TStrip{317, 0, Skins[317].width}));
    EXPECT_EQ((TStrip{List[2].skin, List[2].x, List[2].width}),
              (TStrip{319, 100 - Skins[319].width, Skins[319].width}));
    EXPECT_EQ(Bar.getMinimumWidth(), Skins[317].width + Skins[318].width + Skins[319].width);
    EXPECT_EQ(Bar.getMinimumHeight(), Skins[317].height);
}

TEST_F(ProgressBarTest, FillNeverPassesTheBarsEnd)
{
    CGUIProgressbar Bar;
    Bar.setSize(1000, 11);
    const int Cap = 1000 - Skins[322].width;
    // A lowered maximum leaves the current value above it.
    Bar.setCurrent(100);
    // Lowering the maximum leaves the value unchanged, and the fill stops at the bar's end.
    Bar.setMaximum(50);
    EXPECT_EQ(Bar.getCurrent(), 100);
    EXPECT_EQ(Fill(Bar).back(), (TStrip{322, Cap, 1000 - Cap}));
    // Width times value beyond 32 bits.
    Bar.setMaximum(2000000000);
    Bar.setCurrent(1999999999);
    // 1000 x 1999999999 / 2000000000 is just under 1000, and truncating it gives 999.
    EXPECT_EQ(Fill(Bar).front(), (TStrip{320, 0, 999}));
    EXPECT_EQ(Fill(Bar).back(), (TStrip{322, Cap, 999 - Cap}));
}

TEST_F(ProgressBarTest, MaximumMustBePositive)
{
    CGUIProgressbar Bar;
    // setMaximum(0) throws the client's exception, and its text names the condition "maximum>0".
    GuiTest::ExpectFailure([&] { Bar.setMaximum(0); }, "maximum>0");
}
} // namespace
