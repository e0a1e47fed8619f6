#include "app/Control.h"
#include "app/FileProblems.h"
#include "app/ScreenServices.h"
#include "foundation/Configuration.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "foundation/Paths.h"
#include "state/TextBuffer.h"
#include "state/Talk.h"

#include "../foundation/FileTestHelpers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::string ReadAll(const std::string& Path)
{
    std::ifstream In(Path, std::ios::binary);
    std::ostringstream Text;
    Text << In.rdbuf();
    return Text.str();
}

class LoadOptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Folder = std::filesystem::temp_directory_path() / ("nemra-loadoptions-" + std::to_string(getpid()));
        std::filesystem::create_directories(Folder);
        setenv("XDG_DATA_HOME", Folder.c_str(), 1);
        ProvidePaths("");
        MessageQueue.clearMessages();
        Live = GetFileName(false, CFG_FILE);
    }
    void TearDown() override
    {
        MessageQueue.clearMessages();
        std::filesystem::remove_all(Folder);
    }
    void Write(const std::string& Text)
    {
        std::ofstream Out(Live, std::ios::binary | std::ios::trunc);
        Out << Text;
    }

    std::filesystem::path Folder;
    std::string Live;
};
} // namespace

TEST_F(LoadOptionsTest, DamagedFileQueuesTheBoxKeepsDefaultsAndTheFile)
{
    struct
    {
        const char* File;
        const char* Start;
    } Cases[] = {
        {"Version = 1038\r\nEngine = (1,\r\n", "Nemra could not load the configuration file.\n"},
        {"Version = 1040\r\nGarbage\r\n", "Nemra could not load the configuration file as it\nbelongs to a Nemra client newer"},
    };
    for (const auto& Case : Cases)
    {
        Write(Case.File);
        EXPECT_FALSE(LoadOptions());
        EXPECT_EQ(Engine, -1) << "defaults stay";
        TQueuedMessage* Box = MessageQueue.getMessage();
        ASSERT_NE(Box, nullptr);
        EXPECT_EQ(Box->Type, MESSAGE_MESSAGEBOX);
        EXPECT_STREQ(reinterpret_cast<const char*>(Box->Data1), "Loading configuration failed");
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(Box->Data2)).rfind(Case.Start, 0), 0u);
        Box->releaseData();
        delete Box;
        EXPECT_TRUE(MessageQueue.isEmpty());
        EXPECT_EQ(ReadAll(Live), Case.File) << "the unreadable file is not touched";
    }
}

// A file the system failed to read is told with its cause and kept: the
// session's saves say why they did not write it, and the next start reads it.
TEST_F(LoadOptionsTest, AFileTheSystemFailedToReadIsToldWithItsCauseAndKept)
{
    const std::string Mine = "Version = 1038\r\nEngine = 1\r\n";
    Write(Mine);
    bool Loaded = true;
    WithFileDescriptorsUsedUp([&] { Loaded = LoadOptions(); });
    EXPECT_FALSE(Loaded);
    EXPECT_EQ(Engine, -1) << "defaults for the session";
    TQueuedMessage* Box = MessageQueue.getMessage();
    ASSERT_NE(Box, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(Box->Data1), "Reading configuration failed");
    const std::string Text = reinterpret_cast<const char*>(Box->Data2);
    EXPECT_TRUE(Text.find("Too many open files") != std::string::npos &&
                Text.find("The file is kept as it is and not saved over.") != std::string::npos)
        << Text;
    Box->releaseData();
    delete Box;

    testing::internal::CaptureStderr();
    EXPECT_FALSE(SaveOptions());
    const std::string Told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Told, "nemra: Could not save file '" + Live +
                        "'! It could not be read at the start and is kept as it is (cannot read '" + Live +
                        "': Too many open files).\n");
    EXPECT_EQ(TakeUnreportedFileProblems().size(), 1u) << "kept for the box at the exit";
    EXPECT_EQ(ReadAll(Live), Mine);
    EXPECT_TRUE(LoadOptions());
    EXPECT_EQ(Engine, 1);
}

TEST_F(LoadOptionsTest, ReadableFileQueuesNothing)
{
    Write("Version = 1038\r\nEngine = 1\r\n");
    EXPECT_TRUE(LoadOptions());
    EXPECT_EQ(Engine, 1);
    EXPECT_TRUE(MessageQueue.isEmpty());
}

// A save of the options that fails (here the user-data folder is gone for the
// moment, as a read-only one refuses the new file) is told as the explored
// map's: in the Server Log on the game screen, else without a main window on
// standard error and in the box at exit. The file stays as it was.
TEST_F(LoadOptionsTest, FailedSaveIsToldLikeTheExploredMaps)
{
    Write("Version = 1038\r\nEngine = 1\r\n");
    ASSERT_TRUE(LoadOptions());
    const TScreenServices Installed = ScreenServices;
    TScreenServices GameScreen = Installed;
    GameScreen.IsGameScreenShown = [] { return true; };
    InstallScreenServices(GameScreen);
    InitTalk();
    const std::string Told =
        "Could not save file '" + Live + "'! Cannot use its folder '" + (Folder / "nemra").string() + "': " +
        std::strerror(ENOTDIR) + ".";

    // A file stands where the folder was for the moment.
    std::filesystem::rename(Folder / "nemra", Folder / "away");
    WriteFile((Folder / "nemra").string(), "");
    EXPECT_FALSE(SaveOptions());
    EXPECT_STREQ(GetServerMessagesTextBuffer()->Last->Text, Told.c_str());
    EXPECT_TRUE(TakeUnreportedFileProblems().empty());

    ExitTalk();
    InstallScreenServices(Installed);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SaveOptions());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "nemra: " + Told + "\n");
    EXPECT_EQ(TakeUnreportedFileProblems(), std::vector<std::string>{Told});

    std::filesystem::remove(Folder / "nemra");
    std::filesystem::rename(Folder / "away", Folder / "nemra");
    EXPECT_EQ(ReadAll(Live), "Version = 1038\r\nEngine = 1\r\n");
    EXPECT_TRUE(SaveOptions());
    EXPECT_TRUE(TakeUnreportedFileProblems().empty());
}

// An earlier damaged copy of the options that goes to make room for the
// newest is told as a failed save is, and never lost without a word.
TEST_F(LoadOptionsTest, ADroppedDamagedCopyIsTold)
{
    for (int Age = 0; Age < DAMAGED_COPIES; ++Age)
        std::ofstream(DamagedCopyName(Live.c_str(), Age)) << "copy " << Age;
    Write("Version = 1038\r\nEngine = (1,\r\n");
    EXPECT_FALSE(LoadOptions());
    MessageQueue.clearMessages();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(SaveOptions());
    testing::internal::GetCapturedStderr();
    const std::string Oldest = DamagedCopyName(Live.c_str(), DAMAGED_COPIES - 1);
    EXPECT_EQ(TakeUnreportedFileProblems(),
              std::vector<std::string>{"Removing the oldest damaged copy '" + Oldest + "' to keep the newer ones!"});
    EXPECT_EQ(ReadAll(DamagedCopyName(Live.c_str(), 0)), "Version = 1038\r\nEngine = (1,\r\n");
    EXPECT_EQ(ReadAll(Oldest), "copy 3");
}
