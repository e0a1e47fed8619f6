#include "client/Wiring.h"

#include "foundation/ConfigurationHooks.h"
#include "foundation/Exception.h"
#include "foundation/Paths.h"
#include "net/Hooks.h"
#include "sidewindows/ContentWindowFactory.h"
#include "state/Premium.h"
#include "world/WorldHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
bool Contains(const std::vector<std::string>& Names, const std::string& Name)
{
    return std::find(Names.begin(), Names.end(), Name) != Names.end();
}

TEST(Wiring, InstallsEveryHook)
{
    InstallWiring();
    std::vector<std::string> Missing = ListMissingHooks();
    EXPECT_TRUE(Missing.empty()) << Missing.front();
}

TEST(Wiring, NamesEveryEmptyHook)
{
    InstallWiring();
    TNetDataFileHooks DataFiles = NetDataFileHooks;
    DataFiles.ValidateDataFile = nullptr;
    InstallNetDataFileHooks(DataFiles);
    InstallWorldHooks(TWorldHooks());
    EXPECT_EQ(ListMissingHooks(), (std::vector<std::string>{"WorldHooks.ShowStatusMessage",
                                                            "WorldHooks.AppendServerMessage",
                                                            "NetDataFileHooks.ValidateDataFile"}));
}

// A stand-in for a layer not assembled yet is a loud error when called, and
// one that guards something refuses.
TEST(Wiring, StandInsNeverPassSilently)
{
    InstallWiring();
    const std::vector<std::string>& Waiting = ListHooksNotBuiltYet();
    EXPECT_FALSE(Contains(Waiting, "NetControlHooks.RecordPacketType"));
    EXPECT_FALSE(Contains(Waiting, "NetControlHooks.ProcessMessages"));
    EXPECT_FALSE(Contains(Waiting, "DialogServices.CreateMessageDialog"));
    EXPECT_FALSE(Contains(Waiting, "ScreenServices.OpenNPCTradeWindow"));
    EXPECT_FALSE(Contains(Waiting, "SideWindowServices.CreateColumn"));
    for (const std::string& StandIn : ListSideWindowStandIns())
        EXPECT_TRUE(Contains(Waiting, StandIn)) << StandIn;
    EXPECT_FALSE(Contains(Waiting, "NetDataFileHooks.ValidateDataFile"));
    EXPECT_FALSE(Contains(Waiting, "NetDataFileHooks.GetDataFileSignatures"));
    EXPECT_FALSE(Contains(Waiting, "ConfigurationHooks.ClearBuddies"));
    try
    {
        NetWindowHooks.OpenTradeWindow();
        ADD_FAILURE() << "a stand-in ran silently";
    }
    catch (const TMyException& Failure)
    {
        EXPECT_NE(Failure.text().find("NetWindowHooks.OpenTradeWindow is not built yet"), std::string::npos)
            << Failure.text();
    }
    EXPECT_FALSE(PremiumWindowHooks.GameScreenExists());
}

// A downloaded data file passes only when its own loader would take it.
TEST(Wiring, DownloadedDataFilesAreCheckedByTheirLoaders)
{
    InstallWiring();
    const std::string Data = std::string(NEMRA_BINARY_DIR) + "/data/";
    const std::filesystem::path Cut = std::filesystem::temp_directory_path() / "nemra-wiring-cut.bin";
    const struct
    {
        int FileType;
        const char* Name;
    } Files[] = {{DAT_FILE, "Nemra.dat"}, {SPR_FILE, "Nemra.spr"}, {PIC_FILE, "Nemra.pic"}};
    for (const auto& File : Files)
    {
        SCOPED_TRACE(File.Name);
        const std::string Path = Data + File.Name;
        EXPECT_TRUE(NetDataFileHooks.ValidateDataFile(File.FileType, Path.c_str()));
        // Cut in the middle of its index or entries, the file is refused.
        std::filesystem::copy_file(Path, Cut, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::resize_file(Cut, 40);
        EXPECT_FALSE(NetDataFileHooks.ValidateDataFile(File.FileType, Cut.c_str()));
        EXPECT_FALSE(NetDataFileHooks.ValidateDataFile(File.FileType, "/nowhere/file"));
    }
    // Only the three data files are ever checked in.
    EXPECT_FALSE(NetDataFileHooks.ValidateDataFile(CLIENT_FILE, (Data + "Nemra.dat").c_str()));
    std::filesystem::remove(Cut);
}

// The real wiring connects the lower layers to the game state.
TEST(Wiring, ConfigurationAndWorldReachTheGameState)
{
    InstallWiring();
    ConfigurationHooks.ClearIgnoreList();
    ConfigurationHooks.IgnorePlayer("Xa", true);
    EXPECT_EQ(ConfigurationHooks.GetIgnoreListText(), "Xa\n");
    EXPECT_TRUE(ConfigurationHooks.IsPermanentlyIgnored("Xa"));
    ConfigurationHooks.ClearIgnoreList();
    EXPECT_EQ(ConfigurationHooks.GetIgnoreListText(), "");
    EXPECT_FALSE(WorldHooks.AppendServerMessage("no console before the chat model starts"));
}
} // namespace
