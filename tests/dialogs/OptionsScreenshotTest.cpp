// The option, help and download dialogs in their frames as a player sees
// them, with the generated data files, on the reference surface and the
// engines, for a person to look at.
#include "../gui/Screenshot.h"
#include "../render/GraphicsFixture.h"

#include "dialogs/DialogFactory.h"
#include "dialogs/GraphicsOptions.h"
#include "foundation/HotKeys.h"
#include "foundation/Options.h"
#include "gui/ModalDialog.h"
#include "net/Communication.h"
#include "state/Reports.h"
#include "world/Objects.h"
#include "render/Surface.h"
#include "tests/support/ReferenceSurface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iostream>
#include <memory>

using namespace GuiTest;

namespace
{
TEST(OptionsScreenshot, OptionDialogs)
{
    CScreenshots Shots(640, 480);
    // Without a working screenshot setup the test fails with the reason instead of drawing.
    if (!Shots.ready())
        FAIL() << Shots.whyNot();
    // The graphics options read the display modes when they are built.
    ASSERT_TRUE(RenderTest::UseSurface([]() -> CSurface* { return new CReferenceSurface(640, 480); }, nullptr));
    // Two hotkeys and a PatchProgress of 40 put state into the dialogs built below; all of it is
    // reset at the end.
    SetHotkey(0, "exura", true, 0, 0, 0);
    SetHotkey(1, "hello", false, 0, 0, 0);
    PatchProgress = 40;
    // A name report with its reason chosen and a comment, at its last step.
    SetReportTarget(new TReportTarget(false, "Terrin"));
    TReport* Report = CurrentReportTarget->createReport();
    ASSERT_NE(nullptr, Report);
    Report->ReasonIndex = 1;
    std::strcpy(Report->Comment, "Keeps shouting offensive names at the depot.");
    const struct
    {
        const char* Name;
        // A std::function holds either a bare factory or a lambda that supplies the factory's
        // arguments.
        std::function<CGUIModalDialog*()> Create;
    } Dialogs[] = {
        {"options-menu", DialogFactory::createOptionsMenu},
        {"general-options", DialogFactory::createGeneralOptionsDialog},
        {"console-options", DialogFactory::createConsoleOptionsDialog},
        {"graphics-options", DialogFactory::createGraphicsOptionsDialog},
        {"advanced-graphics-options", DialogFactory::createAdvancedGraphicsOptionsDialog},
        {"hotkey-options", [] { return DialogFactory::createHotkeyOptionsDialog(TObject{}); }},
        {"help-menu", DialogFactory::createHelpMenu},
        {"download", [] { return DialogFactory::createDownloadDialog(4); }},
        {"crash-comment", DialogFactory::createErrorFileEntryDialog},
        {"market-own-offers", DialogFactory::createMarketOwnOffersDialog},
        {"report-step-3",
         []
         {
             // The factory takes the target pointer by reference, so a named null pointer is
             // passed; step 3 then works on the report target set above.
             TReportTarget* None = nullptr;
             return DialogFactory::createReportDialog(3, None);
         }},
    };
    std::vector<std::unique_ptr<CGUIModalDialog>> Frames;
    for (const auto& Dialog : Dialogs)
        Frames.emplace_back(Dialog.Create());
    // The reference surface is released once every dialog is built, before the shots are taken.
    RenderTest::ReleaseSurface();
    std::vector<std::pair<std::string, CGUIComponent*>> Roots;
    for (size_t i = 0; i < Frames.size(); ++i)
        Roots.emplace_back(Dialogs[i].Name, Frames[i].get());
    // Shot[i] holds the shots of Roots[i], in the order of Dialogs; only the first of each is
    // checked.
    const std::vector<std::vector<TShot>> Shot = Shots.takeCentred(Roots);
    for (size_t i = 0; i < Frames.size(); ++i)
    {
        ASSERT_TRUE(Shot[i][0].Drawn) << Shot[i][0].Why;
        // The PNG path is printed so a person can find the picture.
        std::cout << "[ SHOT     ] " << CScreenshots::pngPath(Dialogs[i].Name, 0) << "\n";
    }
    // The frames are deleted before the report target is cleared, then the patch progress and
    // every hotkey are reset for later tests.
    Frames.clear();
    PatchProgress = -1;
    SetReportTarget(nullptr);
    for (int n = 0; n < HOTKEYS; ++n)
        SetHotkey(n, "", false, 0, 0, 0);
}
} // namespace
