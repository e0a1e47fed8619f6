// The enter-game dialog and the character list as a player sees them, with
// the generated data files, on the reference surface and the engines, for a
// person to look at.
#include "../gui/Screenshot.h"
#include "tests/dialogs/DialogHarness.h"

#include "dialogs/DialogFactory.h"
#include "dialogs/LoginDialogs.h"
#include "foundation/Worlds.h"
#include "gui/EditField.h"
#include "gui/Keys.h"
#include "gui/ModalDialog.h"
#include "gui/ObjectTimer.h"
#include "state/Account.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace GuiTest;

namespace
{
// Fill colour around each dialog in every shot, handed to both take and takeSeries.
const uint8_t BACKGROUND[3] = {40, 48, 72};

// Centres Frame on the shot surface using integer division. For example, a 360-wide shot and a
// 300-wide frame give an x offset of 30. A frame larger than the shot gets a negative offset.
void Place(CScreenshots& Shots, CGUIModalDialog& Frame)
{
    Frame.setOffset((Shots.width() - Frame.getWidth()) / 2, (Shots.height() - Frame.getHeight()) / 2);
}

// Centres the frame, then takes one named shot. Only the first entry of the returned frames is
// checked. Its png path is printed so a person can find the picture.
void Shoot(CScreenshots& Shots, const char* Name, CGUIModalDialog& Frame)
{
    Place(Shots, Frame);
    std::vector<TShot> Frames = Shots.take(Name, Frame, BACKGROUND);
    // An ASSERT inside a void helper returns from Shoot only, not from the calling test. Code
    // after Shoot in the caller still runs.
    ASSERT_TRUE(Frames[0].Drawn) << Frames[0].Why;
    std::cout << "[ SHOT     ] " << CScreenshots::pngPath(Name, 0) << "\n";
}

// The worlds of the shots: the built-in one and Names (their ids the names'
// letters and digits), Chosen current ("local" for the built-in one) with
// the note Note.
void UseWorlds(const std::vector<std::string>& Names, const char* Chosen, const std::string& Note = "")
{
    // A random number in the folder name keeps separate runs from writing world files into the
    // same folder.
    const std::filesystem::path Folder =
        std::filesystem::temp_directory_path() /
        ("nemra-login-shot-worlds-" + std::to_string(std::random_device()()));
    // Clears any leftover folder of the same name before the world files are written.
    std::filesystem::remove_all(Folder);
    for (const std::string& Name : Names)
    {
        // The id keeps only letters and digits. For example, "World 30" becomes "World30" and
        // "Nemra Community Login Server Europe - 01" becomes "NemraCommunityLoginServerEurope01".
        std::string Id;
        for (const char c : Name)
            if (std::isalnum(static_cast<unsigned char>(c)))
                Id += c;
        DialogTest::WriteWorldFile(Folder.string(), Id, Name, "https://a.example");
    }
    // The worlds are loaded from the folder before it is deleted, so whatever the shots use comes
    // from this load.
    LoadWorldsFrom(TWorldFolders{Folder.string(), ""}, "");
    std::filesystem::remove_all(Folder);
    // With no Chosen world, no world is selected and Note is dropped. The "enter-game-no-world"
    // case relies on this.
    if (Chosen != nullptr)
    {
        SelectWorld(Chosen);
        DialogTest::SetWorldNote(Chosen, Note);
    }
}

// Count - 1 worlds besides the built-in one, two with the longest names
// allowed that differ only at their end.
std::vector<std::string> ManyWorlds(int Count)
{
    // Both names are 40 characters long and differ only in their last digit.
    std::vector<std::string> Names = {"Nemra Community Login Server Europe - 01",
                                      "Nemra Community Login Server Europe - 02"};
    // Adding 100 and dropping the first digit zero-pads the number. For example, i = 3 gives
    // "103", then "03", then "World 03". Count 50 adds "World 03" to "World 49", 47 names plus the
    // two long ones, which is 49 = Count - 1.
    for (int i = 3; i < Count; ++i)
        Names.push_back("World " + std::to_string(100 + i).substr(1));
    // Trims the list for small counts: Count 2 keeps one long name, and Count 1 or less keeps
    // none. For Count 5 the list already holds 4 names, so nothing changes.
    Names.resize(static_cast<size_t>(std::max(Count - 1, 0)));
    return Names;
}

TEST(LoginScreenshot, EnterGame)
{
    // One 360 by 360 surface serves every case. If the engines cannot draw, the whole test fails
    // at once.
    CScreenshots Shots(360, 360);
    if (!Shots.ready())
        FAIL() << Shots.whyNot();
    struct TCase
    {
        const char* Name;
        std::vector<std::string> Worlds;
        const char* Chosen;
        // Keys the player gives before the shot.
        std::vector<int> Keys;
        std::string Note = "";
    };
    // Chosen names a world by its display name; the loop below turns it into an id. The keys reach
    // the dialog after the account and password are filled in.
    const TCase Cases[] = {
        {"enter-game", {}, nullptr, {}},
        {"enter-game-worlds", {"Aurel", "Dawnmere", "Zorlan"}, "Zorlan", {}},
        {"enter-game-no-world", {"Aurel", "Dawnmere", "Zorlan"}, nullptr, {KEY_RETURN}},
        {"enter-game-note",
         {},
         "local",
         {},
         "Log in with the account \"tester\" and the password \"secret\"."},
        {"enter-game-5-worlds",
         ManyWorlds(5),
         "Nemra Community Login Server Europe - 02",
         {KEY_TAB, KEY_TAB}},
        {"enter-game-50-worlds", ManyWorlds(50), "World 30", {KEY_TAB, KEY_TAB}},
    };
    // Every case's dialog, then all of them drawn engine by engine in one series.
    std::vector<std::unique_ptr<CGUIModalDialog>> Frames;
    // Each scene's closure holds a reference to its dialog. Frames owns the dialogs through
    // unique_ptr, so growing the vector moves only pointers and the references stay valid until
    // Frames.clear().
    std::vector<std::pair<std::string, std::function<void()>>> Scenes;
    for (const TCase& Case : Cases)
    {
        std::string Chosen;
        // Builds the chosen id the same way UseWorlds builds ids, so "Zorlan" and "World 30" match
        // the files written. "local" passes through unchanged.
        for (const char* c = Case.Chosen; c != nullptr && *c != 0; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                Chosen += *c;
        // Each case loads its own worlds before its dialog is created.
        UseWorlds(Case.Worlds, Case.Chosen != nullptr ? Chosen.c_str() : nullptr, Case.Note);
        CGUIModalDialog& Frame = *Frames.emplace_back(DialogFactory::createEnterGameDialog());
        // The cast relies on the enter-game factory wrapping a CEnterGameDialog.
        auto* Body = static_cast<CEnterGameDialog*>(Frame.getDialog());
        Body->getAccountEdit()->setText("tester");
        Body->getPasswordEdit()->setText("secret");
        for (int Key : Case.Keys)
            Frame.keyPress(Key);
        // Placed now, because the scene closures draw at the stored offset when the series runs.
        Place(Shots, Frame);
        Scenes.emplace_back(Case.Name,
                            [&Frame] { Frame.draw(SCREEN_SURFACE, Frame.getOffsetX(), Frame.getOffsetY()); });
    }
    // Series is built in Scenes order, and Scenes is built in Cases order, so Series[i] belongs to
    // Cases[i]. Only the first shot of each scene is checked.
    const std::vector<std::vector<TShot>> Series = Shots.takeSeries(Scenes, BACKGROUND);
    for (size_t i = 0; i < Series.size(); ++i)
    {
        EXPECT_TRUE(Series[i][0].Drawn) << Cases[i].Name << ": " << Series[i][0].Why;
        std::cout << "[ SHOT     ] " << CScreenshots::pngPath(Cases[i].Name, 0) << "\n";
    }
    // The dialogs are destroyed while their worlds are still loaded. Only then is the world list
    // reset to the built-in one with nothing selected.
    Frames.clear();
    UseWorlds({}, nullptr);
}

TEST(LoginScreenshot, LoginQueue)
{
    CScreenshots Shots(360, 180);
    if (!Shots.ready())
        FAIL() << Shots.whyNot();
    std::unique_ptr<CGUIModalDialog> Frame(DialogFactory::createLoginQueueDialog(
        "Too many players online.\nYou are at place 12 in the queue.", 40));
    auto* Body = static_cast<CLoginQueueWaitDialog*>(Frame->getDialog());
    // 150 ticks of 100 each, 15000 in all, advance the queue dialog's timer before the shot.
    for (int Tick = 0; Tick < 150; ++Tick)
        Body->getTimer()->tick(100);
    Shoot(Shots, "login-queue", *Frame);
}

TEST(LoginScreenshot, CharacterList)
{
    CScreenshots Shots(400, 440);
    if (!Shots.ready())
        FAIL() << Shots.whyNot();
    // The account manager is shared by every test, so the characters and premium days added here
    // are cleared again at the end.
    TAccountManager& Account = TAccountManager::getInstance();
    Account.addCharacter("Tester", "Zorlan", 0, THostData());
    Account.addCharacter("Early Bird", "Dawnmere", 1, THostData());
    Account.addCharacter("Locked Out", "Futura", 2, THostData());
    Account.PremiumDays = 5;
    {
        std::unique_ptr<CGUIModalDialog> Frame(DialogFactory::createSelectCharacterDialog(0));
        Shoot(Shots, "select-character", *Frame);
    }
    // Runs even when Shoot's assertion fails, because that assertion returns only from Shoot.
    Account.Characters.clear();
    Account.ActiveCharacter = -1;
    Account.PremiumDays = 0;
}
} // namespace
