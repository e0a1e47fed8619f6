// Dialogs as a player sees them, drawn with the generated data files on the
// reference surface and the three engines, for a person to look at.
#include "../gui/Screenshot.h"

#include "app/ControlState.h"
#include "dialogs/DialogFactory.h"
#include "dialogs/ModalDialogData.h"
#include "gui/ModalDialog.h"
#include "render/Surface.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <memory>

using namespace GuiTest;

namespace
{
void ExpectDrawnAlike(const std::vector<TShot>& Frames, int Pixels)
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
        EXPECT_LE(Shot.Difference.Differing, Pixels / 100) << SHOT_NAMES[Index];
    }
}

void Shoot(CScreenshots& Shots, const char* Name, CGUIModalDialog* Made)
{
    std::unique_ptr<CGUIModalDialog> Frame(Made);
    ASSERT_NE(Frame, nullptr);
    Frame->setOffset((Shots.width() - Frame->getWidth()) / 2, (Shots.height() - Frame->getHeight()) / 2);
    ExpectDrawnAlike(Shots.take(Name, *Frame), Shots.width() * Shots.height());
    std::cout << "[ SHOT     ] " << CScreenshots::pngPath(Name, 0) << "\n";
}
} // namespace

TEST(DialogScreenshot, ServerDialogAndBoxes)
{
    CScreenshots Shots(480, 320);
    if (!Shots.ready())
        GTEST_SKIP() << Shots.whyNot();
    TModalDialogData* Data = new TModalDialogData(
        1, "The Ferryman", "Where do you want to travel?\nThe crossing costs 20 gold.",
        {{"Travel", 1}, {"Cancel", 2}, {"Prices", 3}}, {{"Port Helm", 10}, {"Northreach", 11}, {"Saltmarsh", 12}},
        2, 1);
    Shoot(Shots, "server-dialog", DialogFactory::createServerModalDialog(Data));
    delete Data;
    std::snprintf(VersionText, sizeof(VersionText), "%s", "Linux Client\nVersion 10.98\n");
    Shoot(Shots, "info-box", DialogFactory::createInfoDialog());
    VersionText[0] = 0;
    Shoot(Shots, "message-box",
          DialogFactory::createMessageDialog("Message of the Day",
                                             "Welcome to Nemra!\nThe harbour of Port Helm has opened again."));
}
