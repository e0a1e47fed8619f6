// A filled chat console as a player sees it, with the generated data files,
// on the reference surface and the engines, for a person to look at.
#include "../gui/Screenshot.h"

#include "foundation/Clock.h"
#include "foundation/HotKeys.h"
#include "foundation/Options.h"
#include "render/Surface.h"
#include "gui/EditField.h"
#include "screen/ConsoleWindow.h"
#include "state/Talk.h"
#include "state/TextBuffer.h"
#include "world/Player.h"

#include <gtest/gtest.h>

#include <iostream>

using namespace GuiTest;

namespace
{
TEST(ScreenScreenshot, FilledConsole)
{
    // The screenshot set is sized to match the console's 640x240; if it cannot be made ready, the
    // test fails with the reason it gives instead of drawing nothing.
    CScreenshots Shots(640, 240);
    if (!Shots.ready())
        FAIL() << Shots.whyNot();
    InitTalk();
    // These three globals are saved here and put back after the console's scope ends, so later
    // tests see the options they started with.
    const bool SavedCooldownBar = CooldownBar;
    const bool SavedTimeStamps = TimeStamps;
    const std::vector<int> SavedChannels = OpenChannelList;
    CooldownBar = true;
    TimeStamps = false;
    // Both delay lists get entries so the cooldown bar, switched on above, has something to draw;
    // both lists are cleared again after the shot instead of being restored.
    SpellGroupDelays = {{1, 0, 0x7FFFFFF}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    SpellDelays = {{1, 0, 0x7FFFFFF}, {2, 0, 0x7FFFFFF}};
    {
        // The console lives in an inner scope, so it is destroyed before the globals are restored
        // and ExitTalk runs.
        CConsoleWindow Console;
        Console.setSize(640, 240);
        Console.addServerLogTab(GetServerMessagesTextBuffer());
        Console.addDefaultTab(GetDefaultTextBuffer());
        TickCounter = 1000;
        CTextBuffer* Trade = Console.openChannel(3, "Trade", TALK_CHANNEL_MESSAGE, TALK_CHANNEL_MESSAGE, nullptr);
        Console.openChannel(-1, "Terrin", TALK_PRIVATE_MESSAGE, TALK_PRIVATE_MESSAGE, "Terrin");
        // Selecting the default tab after opening the two channels puts Local Chat in view, so the
        // five lines appended to it are the ones drawn; the Trade line only goes into that tab's
        // buffer.
        Console.selectDefaultTab();
        CTextBuffer* Local = GetDefaultTextBuffer();
        AppendTextLine("Welcome to the world!", 0, Local, 0, TALK_SYSTEM_MESSAGE, nullptr);
        AppendTextLine("hello there, anyone going to the northern caves tonight? I could use a hand with "
                       "the bats and the spiders on the lower levels.",
                       0, Local, 0, TALK_SAY, "Terrin");
        AppendTextLine("HELP!", 0, Local, 0, TALK_YELL, "Maelis");
        AppendTextLine("psst, over here", 0, Local, 0, TALK_WHISPER, "Odo");
        AppendTextLine("You see a wooden chest.", 0, Local, 0, TALK_INFO_MESSAGE, nullptr);
        AppendTextLine("selling 20 mana potions", 0, Trade, 0, TALK_CHANNEL_MESSAGE, "Odo");
        ConsoleChanged = true;
        Console.getInput()->setText("typing a line...");
        // take draws the console once through each target it offers and returns one frame per
        // target; only the first frame must have drawn, and its PNG path is printed for a person
        // to open.
        std::vector<TShot> Frames = Shots.take("console", [&Console] { Console.draw(SCREEN_SURFACE, 0, 0); });
        ASSERT_TRUE(Frames[0].Drawn) << Frames[0].Why;
        std::cout << "[ SHOT     ] " << CScreenshots::pngPath("console", 0) << "\n";
    }
    SpellDelays.clear();
    SpellGroupDelays.clear();
    OpenChannelList = SavedChannels;
    CooldownBar = SavedCooldownBar;
    TimeStamps = SavedTimeStamps;
    // The tick counter is set back to zero rather than to a saved value.
    TickCounter = 0;
    ExitTalk();
}
} // namespace
