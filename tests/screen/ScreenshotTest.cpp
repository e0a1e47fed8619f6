// The title screen as a player sees it, drawn with the generated data files
// on the reference surface and the three engines, for a person to look at.
#include "../gui/Screenshot.h"

#include "render/Surface.h"
#include "screen/MainWindow.h"

#include <gtest/gtest.h>

#include <iostream>

using namespace GuiTest;

namespace
{
TEST(ScreenScreenshot, TitleScreenOnEveryEngine)
{
    CScreenshots Shots(800, 600);
    if (!Shots.ready())
        GTEST_SKIP() << Shots.whyNot();
    CMainWindow Root(800, 600);
    std::vector<TShot> Frames = Shots.take("title-screen", [&Root] { Root.draw(SCREEN_SURFACE, 0, 0); });
    ASSERT_TRUE(Frames[0].Drawn) << Frames[0].Why;
    for (int Index = 1; Index < 4; ++Index)
    {
        const TShot& Shot = Frames[static_cast<size_t>(Index)];
        if (!Shot.Drawn)
        {
            std::cout << "[ SKIPPED  ] " << SHOT_NAMES[Index] << ": " << Shot.Why << "\n";
            continue;
        }
        // The engines may round the stretched picture's edges differently.
        EXPECT_LE(Shot.Difference.Differing, 800 * 600 / 100) << SHOT_NAMES[Index];
    }
}
} // namespace
