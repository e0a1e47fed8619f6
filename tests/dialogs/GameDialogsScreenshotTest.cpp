// The outfit dialog and the ignore-list dialog as a player sees them, drawn
// with the generated data files on the reference surface and the three
// engines, for a person to look at.
#include "../gui/Screenshot.h"

#include "dialogs/DialogFactory.h"
#include "foundation/HotKeys.h"
#include "foundation/MessageQueue.h"
#include "gui/ModalDialog.h"
#include "render/Surface.h"
#include "state/Filters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <memory>
#include <vector>

using namespace GuiTest;

namespace
{
constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;

void ShootGameDialog(CScreenshots& Shots, const char* Name, CGUIModalDialog* Dialog)
{
    ASSERT_NE(Dialog, nullptr);
    std::unique_ptr<CGUIModalDialog> Owned(Dialog);
    Dialog->setOffset(WIDTH / 2 - Dialog->getWidth() / 2, HEIGHT / 2 - Dialog->getHeight() / 2);
    const std::vector<TShot> Frames = Shots.take(Name, *Dialog);
    ASSERT_TRUE(Frames[0].Drawn) << Frames[0].Why;
    for (int Index = 1; Index < 4; ++Index)
    {
        const TShot& Shot = Frames[static_cast<size_t>(Index)];
        if (!Shot.Drawn)
        {
            std::cout << "[ SKIPPED  ] " << SHOT_NAMES[Index] << ": " << Shot.Why << "\n";
            continue;
        }
        EXPECT_LE(Shot.Difference.Differing, WIDTH * HEIGHT / 100) << SHOT_NAMES[Index];
    }
}

TEST(GameDialogsScreenshot, SelectOutfit)
{
    CScreenshots Shots(WIDTH, HEIGHT);
    if (!Shots.ready())
        FAIL() << Shots.whyNot();
    // A knight with two of its three add-ons, a scholar and one mount.
    const int32_t Record[] = {7, 78, 69, 58, 76, 3, 6, 2, 1, 7, 3, 10, 1, 6};
    char Names[3 * 30] = {};
    std::strcpy(Names, "Knight");
    std::strcpy(Names + 30, "Scholar");
    std::strcpy(Names + 60, "Brown Horse");
    ShootGameDialog(Shots, "dialog-select-outfit", DialogFactory::createSelectOutfitDialog(Record, Names));
}

TEST(GameDialogsScreenshot, IgnoreList)
{
    CScreenshots Shots(WIDTH, HEIGHT);
    if (!Shots.ready())
        FAIL() << Shots.whyNot();
    ClearIgnoreList();
    ClearWhiteList();
    IgnorePlayer("Spammer", true);
    IgnorePlayer("Loud Larry", false);
    AddToWhiteList("Best Friend", false);
    IgnoreTalkMode(TALK_YELL);
    ShootGameDialog(Shots, "dialog-ignore-list", DialogFactory::createIgnoreListDialog());
    ClearIgnoreList();
    ClearWhiteList();
}
} // namespace
