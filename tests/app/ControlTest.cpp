#include "app/Control.h"
#include "app/FileProblems.h"
#include "foundation/Clipboard.h"
#include "foundation/Configuration.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "foundation/Paths.h"
#include "gui/InputState.h"
#include "gui/Shortcuts.h"
#include "gui/Skins.h"
#include "platform/EndSignals.h"
#include "tests/support/EndSignals.h"
#include "tests/support/TestHooks.h"
#include "world/Automap.h"
#include "world/WorldHooks.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace
{
class Control : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Folder = std::filesystem::temp_directory_path() / ("nemra-control-" + std::to_string(getpid()));
        std::filesystem::create_directories(Folder / "empty");
        setenv("XDG_DATA_HOME", Folder.c_str(), 1);
        std::strcpy(SavedDirectory, ProgramDirectory);
        MessageQueue.clearMessages();
    }
    void TearDown() override
    {
        std::strcpy(ProgramDirectory, SavedDirectory);
        MessageQueue.clearMessages();
        // The explored blocks a case left in memory go with it.
        InitAutomap();
        std::filesystem::remove_all(Folder);
    }
    void useProgramDirectory(const std::string& Directory)
    {
        ProvidePaths("");
        std::snprintf(ProgramDirectory, sizeof(ProgramDirectory), "%s", Directory.c_str());
    }

    // Takes the control layer down while the user-data folder is gone for
    // the moment, without a display: what it told on standard error (a box
    // among it, as "Error: " and its text).
    // Starts the client's modules with one explored block not yet saved; gives its file name.
    std::string startWithUnsavedMap()
    {
        useProgramDirectory(std::string(NEMRA_BINARY_DIR) + "/data");
        // The explored map tells of its files as in the client.
        TWorldHooks World = QuietWorldHooks();
        World.TellFileProblem = TellFileProblem;
        InstallWorldHooks(World);
        ControlInit(false);
        TAutomapBlock& Block = GetAutomapBlock(2, 2, 7);
        Block.Colors[0] = 1;
        Block.Dirty = true;
        return GetAutomapFileName(2, 2, 7);
    }

    std::string exitWithoutUserData()
    {
        std::filesystem::rename(Folder / "nemra", Folder / "away");
        const char* Driver = std::getenv("SDL_VIDEODRIVER");
        const std::string SavedDriver = Driver != nullptr ? Driver : "";
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        testing::internal::CaptureStderr();
        ControlExit();
        const std::string Told = testing::internal::GetCapturedStderr();
        if (Driver != nullptr)
            setenv("SDL_VIDEODRIVER", SavedDriver.c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
        std::filesystem::rename(Folder / "away", Folder / "nemra");
        return Told;
    }

    std::filesystem::path Folder;
    char SavedDirectory[sizeof(ProgramDirectory)] = {};
};

// With the generated data every module comes up and goes down again, and the
// options are saved on the way down.
TEST_F(Control, StartUpAndShutDown)
{
    useProgramDirectory(std::string(NEMRA_BINARY_DIR) + "/data");
    ActionState = ACTIONSTATE_DIALOG;
    ControlInit(false);
    ASSERT_NE(ClipboardText, nullptr);
    EXPECT_EQ(ClipboardTextSize, 1024u);
    EXPECT_STREQ(ClipboardText, "");
    EXPECT_STREQ(VersionText, "Linux Client\nVersion 10.38\n");
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    EXPECT_EQ(LensHelpID, 1);
    EXPECT_NE(Skins, nullptr);
    ControlExit();
    EXPECT_EQ(ClipboardText, nullptr);
    EXPECT_TRUE(std::filesystem::exists(GetFileName(false, CFG_FILE)));
}

// Saves that fail on the way down are told alike, the options' and the
// explored map's, in one box (on standard error here, without a display).
TEST_F(Control, ShutDownTellsOfFailedSaves)
{
    const std::string Map = startWithUnsavedMap();

    const std::string Told = exitWithoutUserData();
    const std::string Lost = "! It cannot be written: No such file or directory.";
    const std::string Box = "Error: Could not save file '" + std::string(GetFileName(false, CFG_FILE)) + "'" +
                            Lost + "\nCould not save file '" + Map + "'" + Lost +
                            " What was explored there is kept for a later save.\n";
    EXPECT_NE(Told.find(Box), std::string::npos) << Told;
}

// When the system ends the client nobody may be there to close a box: the
// explored map that could not be saved is told on standard error only, also
// when the system's signal came only once the player had chosen "Exit".
TEST_F(Control, AnUnattendedShutDownShowsNoBox)
{
    for (const bool SignalDuringExit : {false, true})
    {
        // The test program's own dispositions come back after the case.
        TKeptEndSignals Kept;
        Platform::CatchEndSignals();
        const std::string Map = startWithUnsavedMap();
        if (SignalDuringExit)
            std::raise(SIGTERM);
        else
            PrepareUnattendedExit();
        const std::string Told = exitWithoutUserData();
        EXPECT_NE(Told.find("Could not save file '" + Map + "'!"), std::string::npos) << Told;
        EXPECT_EQ(Told.find("Error: "), std::string::npos) << Told;
    }
}

// A display that goes away under the running client: the options changed
// since the last save and the explored map are written at once; after the
// exit has saved both, nothing is written again.
TEST_F(Control, ALostDisplaySavesTheOptionsAndTheExploredMap)
{
    useProgramDirectory(std::string(NEMRA_BINARY_DIR) + "/data");
    ControlInit(false);
    ChaseMode = 1;
    TAutomapBlock& Block = GetAutomapBlock(3, 4, 7);
    Block.Colors[5] = 9;
    Block.Dirty = true;
    const std::string Options = GetFileName(false, CFG_FILE);
    const std::string Map = GetAutomapFileName(3, 4, 7);

    SaveOnLostDisplay();
    std::ifstream Saved(Options);
    const std::string Text((std::istreambuf_iterator<char>(Saved)), std::istreambuf_iterator<char>());
    EXPECT_NE(Text.find("ChaseMode = 1"), std::string::npos) << Text;
    ASSERT_TRUE(std::filesystem::exists(Map));
    EXPECT_FALSE(Block.Dirty);

    ChaseMode = 0;
    ControlExit();
    std::filesystem::remove(Options);
    std::filesystem::remove(Map);
    SaveOnLostDisplay();
    EXPECT_FALSE(std::filesystem::exists(Options));
    EXPECT_FALSE(std::filesystem::exists(Map));
}

// A missing data file ends the start-up with its program error, after
// everything brought up so far went down again.
TEST_F(Control, FailedStartUpTakesEverythingDown)
{
    useProgramDirectory((Folder / "empty").string());
    try
    {
        ControlInit(false);
        ADD_FAILURE() << "the start-up went on without its data";
    }
    catch (PROGRAM_ERROR Error)
    {
        EXPECT_EQ(Error, CANNOT_FIND_DAT_FILE);
    }
    EXPECT_EQ(ClipboardText, nullptr);
}
} // namespace
