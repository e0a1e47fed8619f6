// The title screen as a player sees it, drawn with the generated data files
// on the reference surface and the three engines, for a person to look at.
#include "../gui/Screenshot.h"

#include "foundation/HotKeys.h"
#include "render/Surface.h"
#include "screen/MainWindow.h"
#include "screen/SideWindows.h"
#include "state/Talk.h"

#include <gtest/gtest.h>

#include <iostream>

using namespace GuiTest;

namespace
{
void ExpectEnginesAgree(const std::vector<TShot>& Frames)
{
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

TEST(ScreenScreenshot, TitleScreenOnEveryEngine)
{
    CScreenshots Shots(800, 600);
    if (!Shots.ready())
        FAIL() << Shots.whyNot();
    CMainWindow Root(800, 600);
    // Later frames show the picture an engine kept from an earlier one.
    const std::vector<std::vector<TShot>> Series =
        Shots.takeSeries({{"title-screen", [&Root] { Root.draw(SCREEN_SURFACE, 0, 0); }},
                          {"title-screen-again", [&Root]
                           {
                               Root.draw(SCREEN_SURFACE, 0, 0);
                               Root.draw(SCREEN_SURFACE, 0, 0);
                           }}});
    for (const std::vector<TShot>& Frames : Series)
        ExpectEnginesAgree(Frames);
}

// The game screen's frame while the map view, the console and the side
// windows are stand-ins: the map, the bar, the console and the framed columns.
TEST(ScreenScreenshot, GameScreenLayoutWithStandIns)
{
    CScreenshots Shots(800, 600);
    if (!Shots.ready())
        FAIL() << Shots.whyNot();
    std::vector<std::string> NotBuilt;
    InstallSideWindowServices(PlaceholderSideWindowServices(NotBuilt));
    OpenDialogCount = 0;
    // The console shows the chat model's standing buffers.
    InitTalk();
    CreateMainWindow(800, 600);
    MainWindow->switchScreen(true);
    ExpectEnginesAgree(Shots.take("game-screen-stand-ins", [] { MainWindow->draw(SCREEN_SURFACE, 0, 0); }));
    DeleteMainWindow();
    ExitTalk();
    OpenDialogCount = 0;
    InstallSideWindowServices({});
}
} // namespace
