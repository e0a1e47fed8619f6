#include "app/Control.h"
#include "foundation/Clipboard.h"
#include "foundation/Configuration.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/Paths.h"
#include "gui/InputState.h"
#include "gui/Shortcuts.h"
#include "gui/Skins.h"
#include "world/Automap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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
        std::filesystem::remove_all(Folder);
    }
    void useProgramDirectory(const std::string& Directory)
    {
        ProvidePaths("");
        std::snprintf(ProgramDirectory, sizeof(ProgramDirectory), "%s", Directory.c_str());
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
    useProgramDirectory(std::string(NEMRA_BINARY_DIR) + "/data");
    ControlInit(false);
    TAutomapBlock& Block = GetAutomapBlock(2, 2, 7);
    Block.Colors[0] = 1;
    Block.Dirty = true;
    const std::string Map = GetAutomapFileName(2, 2, 7);

    // The user-data folder is gone for the moment.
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

    const std::string Box = "Error: Could not save file '" + std::string(GetFileName(false, CFG_FILE)) +
                            "'!\nCould not save file '" + Map + "'!\n";
    EXPECT_NE(Told.find(Box), std::string::npos) << Told;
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
