#include "app/WorldChoice.h"

#include "foundation/Paths.h"
#include "foundation/Worlds.h"
#include "net/ConnectionState.h"
#include "net/HostManager.h"

#include "tests/foundation/FileTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>

// A world that cannot be played leaves the world in play as it was: its
// folders, its login servers, the remembered choice.
TEST(WorldChoice, AWorldThatCannotBePlayedLeavesTheLastOne)
{
    TTempDirectory Folder;
    TUserFolderIn Data(Folder / "data");
    std::strcpy(ProgramDirectory, (Folder / "program").c_str());
    std::filesystem::create_directories(Folder / "program");
    std::filesystem::create_directories(Folder / "worlds");
    WriteFile(Folder / "worlds/far.world",
              "name = Far\nlogin = far.example.org:7000\nkey = " + GetCurrentWorld()->Modulus +
                  "\nweb = https://far.example.org\n");
    LoadWorldsFrom({Folder / "worlds", ""}, "");
    ProvideWorldFolder(WorldWithId(BUILT_IN_WORLD_ID));
    ASSERT_TRUE(SelectWorld(BUILT_IN_WORLD_ID));
    THostManager::getInstance().init();
    const std::string Before = GetWorldDirectory();
    const std::string FirstHost = THostManager::getInstance().hostsBegin()->Host;

    std::string Failure;
    EXPECT_FALSE(ChangeWorld("nowhere", Failure));
    EXPECT_EQ(Failure, "There is no such world.");

    ConnectionState = CONNECTING_ADMIN;
    EXPECT_FALSE(ChangeWorld("far", Failure));
    EXPECT_EQ(Failure, "Please log out before you change the world.");
    ConnectionState = OFFLINE;

    // Its object file (in its own folder, as its servers sent it) is damaged.
    std::filesystem::create_directories(Folder / "data/nemra/worlds/far");
    WriteFile(Folder / "data/nemra/worlds/far/Nemra.dat", "damaged");
    EXPECT_FALSE(ChangeWorld("far", Failure));
    EXPECT_EQ(Failure, "The world \"Far\" cannot be played: its data file\n" +
                           (Folder / "data/nemra/worlds/far") + "/Nemra.dat\ncannot be read.");
    EXPECT_EQ(GetCurrentWorld()->Id, BUILT_IN_WORLD_ID);
    EXPECT_EQ(std::string(GetWorldDirectory()), Before);
    EXPECT_EQ(THostManager::getInstance().hostsBegin()->Host, FirstHost);
    EXPECT_EQ(ReadFile(Folder / "data/nemra/" + LAST_WORLD_FILE), std::string(BUILT_IN_WORLD_ID) + "\n");

    // Its folder is a link to another place: named, and nothing changes.
    std::filesystem::remove_all(Folder / "data/nemra/worlds/far");
    std::filesystem::create_directory_symlink(Folder / "program", Folder / "data/nemra/worlds/far");
    EXPECT_FALSE(ChangeWorld("far", Failure));
    EXPECT_EQ(Failure, "The world \"Far\" cannot be played: '" + (Folder / "data/nemra/worlds/far") +
                           "' is a link to another place, not a folder of its own.");
    EXPECT_EQ(GetCurrentWorld()->Id, BUILT_IN_WORLD_ID);
    EXPECT_TRUE(std::filesystem::is_empty(Folder / "program"));

    // Its folder belongs to another world of that id, whose servers have another key.
    const std::string Far = Folder / "data/nemra/worlds/far";
    std::filesystem::remove(Far);
    std::filesystem::create_directories(Far);
    std::string OtherKey = GetCurrentWorld()->Modulus;
    OtherKey[100] = OtherKey[100] == '1' ? '2' : '1';
    WriteFile(Far + "/" + WORLD_RECORD_FILE, "key = " + OtherKey + "\n");
    EXPECT_FALSE(ChangeWorld("far", Failure));
    EXPECT_EQ(Failure,
              "The world \"Far\" cannot be played: its folder holds another world's explored map, crash "
              "reports and data files (that world's servers have another key); give 'far.world' another "
              "name to play it, or move the folder '" +
                  Far + "' out of the way.");
    EXPECT_EQ(GetCurrentWorld()->Id, BUILT_IN_WORLD_ID);
    EXPECT_EQ(ReadFile(Far + "/" + WORLD_RECORD_FILE), "key = " + OtherKey + "\n");

    // The world in play is changed to at once.
    EXPECT_TRUE(ChangeWorld(BUILT_IN_WORLD_ID, Failure));
    EXPECT_TRUE(Failure.empty());
}

// A world asked for at the start whose folder cannot be used ends the start
// and is never remembered: the next plain start is not refused again.
TEST(WorldChoice, AWorldRefusedAtTheStartIsNotRemembered)
{
    TTempDirectory Folder;
    TUserFolderIn Data(Folder / "data");
    const char* OldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string SavedConfig = OldConfig != nullptr ? OldConfig : "";
    setenv("XDG_CONFIG_HOME", (Folder / "config").c_str(), 1);
    std::filesystem::create_directories(Folder / "config/nemra/worlds");
    const std::string Key = GetCurrentWorld()->Modulus;
    WriteFile(Folder / "config/nemra/worlds/far.world",
              "name = Far\nlogin = far.example.org:7000\nkey = " + Key + "\nweb = https://far.example.org\n");
    std::string OtherKey = Key;
    OtherKey[100] = OtherKey[100] == '1' ? '2' : '1';
    std::filesystem::create_directories(Folder / "data/nemra/worlds/far");
    WriteFile(Folder / "data/nemra/worlds/far/" + WORLD_RECORD_FILE, "key = " + OtherKey + "\n");

    EXPECT_THROW(ChooseWorldAtStart("far"), PROGRAM_ERROR);
    EXPECT_FALSE(std::filesystem::exists(Folder / "data/nemra/" + LAST_WORLD_FILE));
    // The built-in world, asked for by name, plays and becomes the choice.
    ChooseWorldAtStart(BUILT_IN_WORLD_ID);
    EXPECT_EQ(GetCurrentWorld()->Id, BUILT_IN_WORLD_ID);
    EXPECT_EQ(ReadFile(Folder / "data/nemra/" + LAST_WORLD_FILE), std::string(BUILT_IN_WORLD_ID) + "\n");

    if (OldConfig != nullptr)
        setenv("XDG_CONFIG_HOME", SavedConfig.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    LoadWorldsFrom(TWorldFolders{}, "");
    SelectWorld(BUILT_IN_WORLD_ID);
}
