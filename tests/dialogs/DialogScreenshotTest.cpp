// Dialogs as a player sees them, drawn with the generated data files on the
// reference surface and the three engines, for a person to look at.
#include "../gui/Screenshot.h"

#include "app/ControlState.h"
#include "dialogs/DialogFactory.h"
#include "dialogs/ModalDialogData.h"
#include "gui/InputState.h"
#include "gui/ModalDialog.h"
#include "render/Surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace GuiTest;

namespace
{
// The first frame must be drawn, or the test stops. Each of the other three is either reported as
// skipped with its reason, or may differ in at most one pixel per hundred. For example, a 480×320
// shot has 153600 pixels, which allows 1536 differing pixels. The loop reads indexes 0 to 3, so
// Frames needs four entries.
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

// The dialogs in the middle of the window, drawn engine by engine in one
// series.
void Shoot(CScreenshots& Shots, const std::vector<std::pair<const char*, CGUIModalDialog*>>& Made)
{
    // Ownership is taken before any assertion runs. Every made dialog is therefore deleted when
    // this returns, even if an ASSERT stops early on a null one.
    std::vector<std::unique_ptr<CGUIModalDialog>> Frames;
    std::vector<std::pair<std::string, CGUIComponent*>> Roots;
    for (const auto& [Name, Dialog] : Made)
        Frames.emplace_back(Dialog);
    for (size_t i = 0; i < Frames.size(); ++i)
    {
        ASSERT_NE(Frames[i], nullptr) << Made[i].first;
        Roots.emplace_back(Made[i].first, Frames[i].get());
    }
    // Each series belongs to one root, in Made's order. That is why Series[i] is checked and named
    // with Made[i].
    const std::vector<std::vector<TShot>> Series = Shots.takeCentred(Roots);
    for (size_t i = 0; i < Series.size(); ++i)
    {
        ExpectDrawnAlike(Series[i], Shots.width() * Shots.height());
        std::cout << "[ SHOT     ] " << CScreenshots::pngPath(Made[i].first, 0) << "\n";
    }
}
} // namespace

TEST(DialogScreenshot, ServerDialogAndBoxes)
{
    CScreenshots Shots(480, 320);
    if (!Shots.ready())
        FAIL() << Shots.whyNot();
    // Data is deleted right after the factory returns, and the dialog is drawn later without it.
    TModalDialogData* Data =
        new TModalDialogData(1, "The Ferryman", "Where do you want to travel?\nThe crossing costs 20 gold.",
                             {{"Travel", 1}, {"Cancel", 2}, {"Prices", 3}},
                             {{"Port Helm", 10}, {"Northreach", 11}, {"Saltmarsh", 12}}, 2, 1);
    CGUIModalDialog* Server = DialogFactory::createServerModalDialog(Data);
    delete Data;
    // The version text is set only while the info box is made and is cleared right after. The box
    // is drawn from what it took at creation, and later code sees an empty text.
    std::snprintf(VersionText, sizeof(VersionText), "%s", "Linux Client\nVersion 10.98\n");
    CGUIModalDialog* Info = DialogFactory::createInfoDialog();
    VersionText[0] = 0;
    Shoot(Shots, {{"server-dialog", Server},
                  {"info-box", Info},
                  {"message-box", DialogFactory::createMessageDialog(
                                      "Message of the Day",
                                      "Welcome to Nemra!\nThe harbour of Port Helm has opened again.")}});
}

TEST(DialogScreenshot, ServerDialogWithATextTallerThanTheWindow)
{
    // A window of the least size the client allows: the text is cut, the
    // choices and the buttons stay inside.
    CScreenshots Shots(550, 450);
    if (!Shots.ready())
        FAIL() << Shots.whyNot();
    // The view size is set to the shot size only while the factory builds the dialog. It is
    // restored before the first assertion, so a failure cannot leave the globals changed for later
    // tests.
    const int SavedWidth = ViewWidth;
    const int SavedHeight = ViewHeight;
    ViewWidth = Shots.width();
    ViewHeight = Shots.height();
    std::string Text;
    // Sixty lines are far more than 450 pixels can hold, which forces the text to be cut.
    for (int i = 1; i <= 60; ++i)
        Text += "Line " + std::to_string(i) + " of what the ferryman has to say about the crossing.\n";
    TModalDialogData* Data =
        new TModalDialogData(1, "The Ferryman", Text, {{"Travel", 1}, {"Cancel", 2}},
                             {{"Port Helm", 10}, {"Northreach", 11}, {"Saltmarsh", 12}}, 2, 1);
    std::unique_ptr<CGUIModalDialog> Frame(DialogFactory::createServerModalDialog(Data));
    delete Data;
    ViewWidth = SavedWidth;
    ViewHeight = SavedHeight;
    ASSERT_NE(Frame, nullptr);
    EXPECT_LE(Frame->getHeight(), Shots.height());
    // Centred, but clamped at zero. A frame wider or taller than the shot starts at its edge
    // instead of at a negative offset.
    Frame->setOffset(std::max(0, (Shots.width() - Frame->getWidth()) / 2),
                     std::max(0, (Shots.height() - Frame->getHeight()) / 2));
    ExpectDrawnAlike(Shots.take("server-dialog-tall-text", *Frame), Shots.width() * Shots.height());
    std::cout << "[ SHOT     ] " << CScreenshots::pngPath("server-dialog-tall-text", 0) << "\n";
}
