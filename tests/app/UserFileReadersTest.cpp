// Every reader of the player's folder against what may be planted at its file's
// name: a pipe, a link to an endless device, a folder and a file larger than
// the client ever writes there. Each must come back at once and treat the
// thing as a file it cannot read.
#include "app/DataExport.h"
#include "app/ErrorReports.h"

#include "foundation/Configuration.h"
#include "foundation/HotKeys.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "foundation/Paths.h"
#include "tests/support/TestHooks.h"
#include "world/Automap.h"
#include "world/WorldHooks.h"

#include "../foundation/FileTestHelpers.h"

#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// The case under way, named when a reader does not come back.
std::string CurrentCase;

void ReaderDidNotReturn(int)
{
    const std::string Text = "\nreader did not come back: " + CurrentCase + "\n";
    (void)!write(2, Text.data(), Text.size());
    _exit(1);
}

// Runs Action; a reader that waits on a pipe or reads without end ends the
// test program with the case's name instead of hanging it.
void Promptly(const std::function<void()>& Action)
{
    auto Old = std::signal(SIGALRM, ReaderDidNotReturn);
    alarm(20);
    Action();
    alarm(0);
    std::signal(SIGALRM, Old);
}

std::vector<std::string> ToldLines;

void CaptureConsole(const char* Text, bool)
{
    ToldLines.emplace_back(Text);
}

enum class TPlanted
{
    PIPE,
    LINK_TO_ZERO,
    FOLDER,
    OVERSIZED,
};

const char* NameOf(TPlanted Kind)
{
    switch (Kind)
    {
    case TPlanted::PIPE:
        return "named pipe";
    case TPlanted::LINK_TO_ZERO:
        return "link to /dev/zero";
    case TPlanted::FOLDER:
        return "folder";
    default:
        return "oversized file";
    }
}

// A file that would read well were it not one byte over Limit: Text, then
// comment or filler lines.
std::string Oversized(const std::string& Text, int64_t Limit, const std::string& Filler)
{
    std::string Content = Text;
    while (static_cast<int64_t>(Content.size()) + static_cast<int64_t>(Filler.size()) <= Limit)
        Content += Filler;
    Content.append(static_cast<size_t>(Limit + 1 - static_cast<int64_t>(Content.size())), '#');
    return Content;
}

std::string ErrorReport()
{
    return "\n+" + std::string(63, '-') + "\nDebug Assertion 10.38 Control.cpp 100\nSat Mar 29 14:05:09 2014\n" +
           "Graphic Engine: OpenGL (1)\nfailure\n" + std::string(64, '-');
}

std::string AutomapBlock()
{
    std::string Block(2 * AUTOMAP_FIELDS + 4, '\0');
    Block[0] = 7;
    return Block;
}

bool IsEmptyBlock(const TAutomapBlock& Block)
{
    for (int i = 0; i < AUTOMAP_FIELDS; ++i)
        if (Block.Colors[i] != 0 || Block.Waypoints[i] != AUTOMAP_UNKNOWN_WAYPOINTS)
            return false;
    return Block.MarkCount == 0;
}

bool HasMessage(int Type)
{
    for (const TQueuedMessage* Message : MessageQueue.m_Queue)
        if (Message->Type == Type)
            return true;
    return false;
}

// A folder or a file that could not be read is kept under its damaged name;
// a pipe or a link held nothing of the player's.
void ExpectKeptAside(TPlanted Kind, const std::string& Path, int64_t OversizedSize)
{
    const std::string Aside = Path + ".damaged";
    if (Kind == TPlanted::FOLDER)
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(Aside))) << "the folder is kept aside";
    else if (Kind == TPlanted::OVERSIZED)
        EXPECT_EQ(fs::file_size(Aside), static_cast<uintmax_t>(OversizedSize));
    else
        EXPECT_FALSE(fs::exists(fs::symlink_status(Aside)));
}

struct TReader
{
    const char* What;
    // The file the reader reads.
    std::function<std::string()> Path;
    // Content that the reader would take, one byte over its limit.
    std::function<std::string()> OversizedContent;
    // Reads and checks that the planted thing counted as unreadable.
    std::function<void(TPlanted, const std::string& Path)> ReadAndCheck;
};

const std::string AutomapName = "12812707.map";

std::vector<TReader> Readers()
{
    return {
        {"configuration", [] { return std::string(GetFileName(false, CFG_FILE)); },
         [] { return Oversized("ConsoleHeight = 123\r\n", CONFIGURATION_FILE_LIMIT, "# a comment\r\n"); },
         [](TPlanted, const std::string&)
         {
             int Version = 0;
             bool Loaded = true;
             Promptly([&] { Loaded = LoadConfiguration(Version); });
             EXPECT_FALSE(Loaded);
             EXPECT_EQ(ConsoleHeight, 0);
         }},
        {"configuration set aside before a save",
         [] { return std::string(GetFileName(false, CFG_FILE)); },
         [] { return Oversized("ConsoleHeight = 123\r\n", CONFIGURATION_FILE_LIMIT, "# a comment\r\n"); },
         [](TPlanted Kind, const std::string& Path)
         {
             int Version = 0;
             bool Saved = false;
             // A copy that never ends runs into a full disk instead of filling it.
             Promptly(
                 [&]
                 {
                     WithFileSizeLimit(8 << 20,
                                       [&]
                                       {
                                           LoadConfiguration(Version);
                                           Saved = SaveConfiguration();
                                       });
                 });
             EXPECT_FALSE(fs::exists(GetFileName(true, CFG_FILE))) << "nothing of the planted thing is copied";
             // The options take the name's place either way.
             EXPECT_TRUE(Saved);
             ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(Path)));
             EXPECT_TRUE(Holds(ReadFile(Path), "Version = "));
             ExpectKeptAside(Kind, Path, CONFIGURATION_FILE_LIMIT + 1);
         }},
        {"configuration backup in the export", [] { return std::string(GetFileName(true, CFG_FILE)); },
         [] { return Oversized("Version = 900\r\n", CONFIGURATION_FILE_LIMIT, "# a comment\r\n"); },
         [](TPlanted, const std::string&)
         {
             Promptly([] { ExportData(); });
             // The export fails as a whole, with the export's box; nothing ends the client.
             ASSERT_FALSE(MessageQueue.isEmpty());
             EXPECT_EQ(MessageQueue.peekMessage()->Type, MESSAGE_MESSAGEBOX);
             EXPECT_STREQ(reinterpret_cast<const char*>(MessageQueue.peekMessage()->Data1), "Export Data");
             EXPECT_FALSE(HasMessage(MESSAGE_EXPORT_SUCCESSFUL));
             EXPECT_FALSE(fs::exists(GetFileName(false, EXPORT_FILE)));
         }},
        {"error file", [] { return std::string(GetFileName(false, ERROR_FILE)); },
         [] { return Oversized(ErrorReport(), ERROR_FILE_LIMIT, ErrorReport()); },
         [](TPlanted Kind, const std::string&)
         {
             Promptly([] { ReadErrorFile(); });
             // Of a large error file the reports in its first part are offered.
             if (Kind == TPlanted::OVERSIZED)
                 EXPECT_GT(GetNumberOfErrorReports(), 100);
             else
                 EXPECT_EQ(GetNumberOfErrorReports(), 0);
         }},
        {"automap file", [] { return std::string(GetWorldDirectory()) + "/Automap/" + AutomapName; },
         [] { return Oversized(AutomapBlock(), AUTOMAP_FILE_LIMIT, std::string(65536, '\0')); },
         [](TPlanted, const std::string& Path)
         {
             const TAutomapBlock* Block = nullptr;
             Promptly([&] { Block = &GetAutomapBlock(128, 127, 7); });
             EXPECT_TRUE(IsEmptyBlock(*Block));
             ASSERT_EQ(ToldLines.size(), 1u);
             EXPECT_EQ(ToldLines[0], "Map file '" + Path + "' was corrupted!");
         }},
        {"automap file set aside before a save",
         [] { return std::string(GetWorldDirectory()) + "/Automap/" + AutomapName; },
         [] { return Oversized(AutomapBlock(), AUTOMAP_FILE_LIMIT, std::string(65536, '\0')); },
         [](TPlanted Kind, const std::string& Path)
         {
             bool Saved = false;
             Promptly(
                 [&]
                 {
                     TAutomapBlock& Block = GetAutomapBlock(128, 127, 7);
                     Block.Colors[0] = 9;
                     Block.Dirty = true;
                     Saved = SaveAutomap();
                 });
             // The block takes the name's place either way.
             EXPECT_TRUE(Saved);
             ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(Path)));
             EXPECT_EQ(ReadFile(Path).size(), static_cast<size_t>(2 * AUTOMAP_FIELDS + 4));
             ExpectKeptAside(Kind, Path, AUTOMAP_FILE_LIMIT + 1);
         }},
        {"automap file in the export", [] { return std::string(GetWorldDirectory()) + "/Automap/" + AutomapName; },
         [] { return Oversized(AutomapBlock(), AUTOMAP_FILE_LIMIT, std::string(65536, '\0')); },
         [](TPlanted, const std::string& Path)
         {
             Promptly([] { ExportData(); });
             // The block exports as the game shows it: empty, its damage told.
             EXPECT_TRUE(HasMessage(MESSAGE_EXPORT_SUCCESSFUL));
             const std::string Export = ReadFile(GetFileName(false, EXPORT_FILE));
             EXPECT_TRUE(Holds(Export, "\"x\":32768,\"y\":32512,\"z\":7")) << Export.substr(0, 200);
             EXPECT_TRUE(Holds(Export, "\"colordata\":\"AAAA")) << Export.substr(0, 200);
             ASSERT_EQ(ToldLines.size(), 1u);
             EXPECT_EQ(ToldLines[0], "Map file '" + Path + "' was corrupted!");
         }},
    };
}

void Plant(TPlanted Kind, const std::string& Path, const std::string& OversizedContent)
{
    switch (Kind)
    {
    case TPlanted::PIPE:
        ASSERT_EQ(mkfifo(Path.c_str(), 0600), 0);
        break;
    case TPlanted::LINK_TO_ZERO:
        fs::create_symlink("/dev/zero", Path);
        break;
    case TPlanted::FOLDER:
        fs::create_directory(Path);
        break;
    case TPlanted::OVERSIZED:
        WriteFile(Path, OversizedContent);
        break;
    }
}

// One case per reader and planted thing, each a test of its own.
class UserFileReaders : public ::testing::TestWithParam<std::tuple<size_t, TPlanted>>
{
protected:
    void SetUp() override
    {
        setenv("XDG_DATA_HOME", Folder.Path.c_str(), 1);
        ProvidePaths("");
        InitAutomap();
        ClearErrorReports();
        MessageQueue.clearMessages();
        ToldLines.clear();
        TWorldHooks Hooks = QuietWorldHooks();
        Hooks.TellFileProblem = CaptureConsole;
        InstallWorldHooks(Hooks);
    }
    void TearDown() override
    {
        InstallWorldHooks(QuietWorldHooks());
        InitAutomap();
        ClearErrorReports();
        MessageQueue.clearMessages();
        SetDefaultOptions();
    }

    TTempDirectory Folder;
};

TEST_P(UserFileReaders, TreatWhatIsPlantedAtTheirFileAsUnreadable)
{
    const auto [Index, Kind] = GetParam();
    const TReader Reader = Readers().at(Index);
    CurrentCase = std::string(Reader.What) + " / " + NameOf(Kind);
    const std::string Path = Reader.Path();
    Plant(Kind, Path, Kind == TPlanted::OVERSIZED ? Reader.OversizedContent() : std::string());
    Reader.ReadAndCheck(Kind, Path);
}

INSTANTIATE_TEST_SUITE_P(Planted, UserFileReaders,
                         ::testing::Combine(::testing::Range<size_t>(0, Readers().size()),
                                            ::testing::Values(TPlanted::PIPE, TPlanted::LINK_TO_ZERO,
                                                              TPlanted::FOLDER, TPlanted::OVERSIZED)),
                         [](const ::testing::TestParamInfo<std::tuple<size_t, TPlanted>>& Info)
                         {
                             std::string Name = std::string(Readers().at(std::get<0>(Info.param)).What) + " " +
                                                NameOf(std::get<1>(Info.param));
                             for (char& c : Name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return Name;
                         });
} // namespace
