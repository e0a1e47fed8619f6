#include "app/Control.h"
#include "app/ControlState.h"
#include "app/DialogServices.h"
#include "app/FileProblems.h"
#include "foundation/Clipboard.h"
#include "foundation/Configuration.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "foundation/Paths.h"
#include "foundation/TextUtils.h"
#include "gui/InputState.h"
#include "gui/Shortcuts.h"
#include "gui/Skins.h"
#include "platform/EndSignals.h"
#include "platform/FaultSeam.h"
#include "tests/support/EndSignals.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestHooks.h"
#include "world/Automap.h"
#include "world/WorldHooks.h"

#include "ControlFixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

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

    // Takes the control layer down while a file stands where the user-data
    // folder was for the moment, without a display: what it told on standard
    // error (a box among it, as "Error: " and its text).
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
        std::ofstream(Folder / "nemra").close();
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
        std::filesystem::remove(Folder / "nemra");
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
// explored map's, in one box (on standard error here, without a display), as
// lost: no later save comes.
TEST_F(Control, ShutDownTellsOfFailedSaves)
{
    const std::string Map = startWithUnsavedMap();

    const std::string Told = exitWithoutUserData();
    const auto Lost = [](const std::string& File)
    {
        return "'" + File + "'! Cannot use its folder '" + std::filesystem::path(File).parent_path().string() +
               "': " + std::strerror(ENOTDIR) + ".";
    };
    const std::string Box = "Error: Could not save file " + Lost(GetFileName(false, CFG_FILE)) +
                            " The options changed since their last save are lost.\nCould not save file " +
                            Lost(Map) + " What was explored there since its last save is lost.\n";
    EXPECT_NE(Told.find(Box), std::string::npos) << Told;
    EXPECT_EQ(Told.find("later save"), std::string::npos) << Told;
}

// The failures come from the fault seam, built with the test hooks.
#ifdef NEMRA_TEST_HOOKS
// An exit the player chose while a save fails: a box names the file not
// saved, why, and what is not saved yet, advises what helps against that
// cause, and asks; the terminal says the same, never "lost" while the player
// may still retry. "Retry" saves again and lets the client end once all is
// saved, saying so on the terminal, or asks again in a box of its own;
// "Exit" ends it, told as lost on the terminal, and the exit's own box does
// not tell the same again.
TEST_F(Control, AChosenExitAsksWhileASaveFails)
{
    enum TAnswer
    {
        RETRY_SAVES,
        RETRY_FAILS,
        EXIT,
    };
    // The advice of the box, by the cause it names.
    const char* const FULL = "Free space on the disk, then choose \"Retry\".";
    const char* const ACCESS = "Allow writing to the folder, then choose \"Retry\".";
    // The first rename of each try puts the options in place, the second the block.
    const struct
    {
        const char* What;
        int Rename;
        int Error;
        TAnswer Answer;
        const char* Advice;
    } Cases[] = {
        {"options, Retry saves", 1, ENOSPC, RETRY_SAVES, FULL},
        {"options, Retry fails again", 1, ENOSPC, RETRY_FAILS, FULL},
        {"options, Exit", 1, ENOSPC, EXIT, FULL},
        {"block, Retry saves", 2, ENOSPC, RETRY_SAVES, FULL},
        {"block, Retry fails again", 2, ENOSPC, RETRY_FAILS, FULL},
        {"block, Exit", 2, ENOSPC, EXIT, FULL},
        {"options, no access", 1, EACCES, RETRY_SAVES, ACCESS},
        {"block, read-only", 2, EROFS, RETRY_SAVES, ACCESS},
        {"block, disk error", 2, EIO, RETRY_SAVES, "\"Retry\" tries again."},
    };
    const TDialogServices Installed = DialogServices;
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        const std::string Map = startWithUnsavedMap();
        const std::string Options = GetFileName(false, CFG_FILE);
        std::filesystem::remove(Options);
        std::filesystem::remove(Map);
        std::vector<std::string> Asked;
        std::vector<std::string> Log;
        TDialogServices Dialogs = Installed;
        Dialogs.CreateExitSaveDialog = [&](const char* Text) -> CGUIModalDialog*
        {
            Asked.emplace_back(Text);
            return new CFakeWindow(Log, "exit saves", 200, 100);
        };
        InstallDialogServices(Dialogs);
        const bool OptionsFail = Case.Rename == 1;
        const std::string Failed = OptionsFail ? Options : Map;
        const std::string Changed = OptionsFail ? "The options changed since their last save are "
                                                : "What was explored there since its last save is ";
        const std::string NotSavedYet =
            SystemReasonInPlayersWords(Case.Error) + ". " + Changed + "not saved yet.";
        std::string Told;
        auto Try = [&]
        {
            Platform::FailCall(Platform::TCallKind::RENAME, Case.Rename, Case.Error);
            testing::internal::CaptureStderr();
            const bool Ends = SaveBeforeChosenExit();
            Told = testing::internal::GetCapturedStderr();
            return Ends;
        };

        EXPECT_FALSE(Try());
        ASSERT_EQ(Asked.size(), 1u);
        EXPECT_NE(Asked[0].find("Could not save file '" + Failed + "'! "), std::string::npos) << Asked[0];
        EXPECT_NE(Asked[0].find(NotSavedYet + "\n\n" + Case.Advice + " \"Exit\" ends Nemra without them"),
                  std::string::npos)
            << Asked[0];
        EXPECT_EQ(Asked[0].find(OptionsFail ? Map : Options), std::string::npos) << Asked[0];
        EXPECT_EQ(Asked[0].find("later save"), std::string::npos) << Asked[0];
        EXPECT_NE(Told.find("nemra: Could not save file '" + Failed + "'! "), std::string::npos) << Told;
        EXPECT_NE(Told.find(NotSavedYet + "\n"), std::string::npos) << Told;
        EXPECT_EQ(Told.find("lost"), std::string::npos) << Told;
        const TModalWindowId First = GetModalWindowId();
        EXPECT_NE(First, 0);
        EXPECT_EQ(std::filesystem::exists(Options), !OptionsFail);
        EXPECT_EQ(std::filesystem::exists(Map), OptionsFail);

        switch (Case.Answer)
        {
        case RETRY_SAVES:
            Platform::ClearCallFaults();
            testing::internal::CaptureStderr();
            EXPECT_TRUE(SaveBeforeChosenExit());
            EXPECT_EQ(testing::internal::GetCapturedStderr(),
                      "nemra: \"Retry\" saved what was not saved yet: '" + Failed + "'.\n");
            EXPECT_EQ(Asked.size(), 1u);
            EXPECT_TRUE(std::filesystem::exists(Options));
            EXPECT_TRUE(std::filesystem::exists(Map));
            break;
        case RETRY_FAILS:
            EXPECT_FALSE(Try());
            EXPECT_EQ(Asked.size(), 2u);
            EXPECT_NE(Asked.back().find("Could not save file '" + Failed + "'! "), std::string::npos)
                << Asked[1];
            EXPECT_EQ(Told.find("Retry"), std::string::npos) << Told;
            EXPECT_FALSE(IsModalWindowOpen(First)) << "one box at a time";
            EXPECT_NE(GetModalWindow(), nullptr);
            break;
        case EXIT:
            ExitWithoutFailedSaves();
            EXPECT_TRUE(Try());
            EXPECT_EQ(Asked.size(), 1u);
            // The exit's saves fail alike: told as lost on standard error, not in a box again.
            Platform::FailCall(Platform::TCallKind::RENAME, Case.Rename, Case.Error);
            testing::internal::CaptureStderr();
            ControlExit();
            Told = testing::internal::GetCapturedStderr();
            EXPECT_NE(Told.find("nemra: Could not save file '" + Failed + "'! "), std::string::npos) << Told;
            EXPECT_NE(Told.find(Changed + "lost.\n"), std::string::npos) << Told;
            EXPECT_EQ(Told.find("Error: "), std::string::npos) << Told;
            break;
        }
        Platform::ClearCallFaults();
        if (Case.Answer != EXIT)
        {
            testing::internal::CaptureStderr();
            ControlExit();
            testing::internal::GetCapturedStderr();
        }
        InstallDialogServices(Installed);
    }
}
#endif

// What this session never saves over waits for no retry: options of an old
// client whose backup could not be kept, a block whose file could not be
// read. The exit goes on, and its box tells them.
TEST_F(Control, AChosenExitDoesNotAskWhatNoRetryCanSave)
{
    const TDialogServices Installed = DialogServices;
    for (const bool OldOptions : {true, false})
    {
        SCOPED_TRACE(OldOptions ? "an old client's options" : "a block that could not be read");
        useProgramDirectory(std::string(NEMRA_BINARY_DIR) + "/data");
        const std::string Options = GetFileName(false, CFG_FILE);
        const std::string Old = "Version = 900\r\nEngine = 0\r\n";
        std::string Unsaved = Options;
        if (OldOptions)
        {
            std::ofstream(Options, std::ios::binary) << Old;
            std::filesystem::create_directory(GetFileName(true, CFG_FILE));
        }
        int Asked = 0;
        TDialogServices Dialogs = Installed;
        Dialogs.CreateExitSaveDialog = [&](const char*) -> CGUIModalDialog*
        {
            ++Asked;
            return nullptr;
        };
        InstallDialogServices(Dialogs);
        if (OldOptions)
            ControlInit(false);
        else
        {
            Unsaved = startWithUnsavedMap();
            AutomapCache[AutomapCacheHead].Unread = "Input/output error";
        }
        MessageQueue.clearMessages();

        testing::internal::CaptureStderr();
        EXPECT_TRUE(SaveBeforeChosenExit());
        EXPECT_EQ(Asked, 0);
        ControlExit();
        const std::string Told = testing::internal::GetCapturedStderr();
        EXPECT_NE(Told.find("Could not save file '" + Unsaved + "'! It "), std::string::npos) << Told;
        EXPECT_EQ(Told.find("not saved yet"), std::string::npos) << Told;
        if (OldOptions)
            EXPECT_EQ(ReadFile(Options), Old);
        else
            EXPECT_FALSE(std::filesystem::exists(Unsaved));
        InstallDialogServices(Installed);
        std::filesystem::remove_all(Folder / "nemra");
        InitAutomap();
    }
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
        EXPECT_NE(Told.find("Could not save file '" + Map + "'! Cannot use its folder '" +
                            std::filesystem::path(Map).parent_path().string() + "': " + std::strerror(ENOTDIR) +
                            ". What was explored there since its last save is lost."),
                  std::string::npos)
            << Told;
        EXPECT_EQ(Told.find("later save"), std::string::npos) << Told;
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
