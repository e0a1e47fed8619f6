#include "app/WorldChoice.h"

#include "foundation/Paths.h"
#include "foundation/Worlds.h"
#include "net/ConnectionState.h"
#include "net/HostManager.h"
#include "platform/FaultSeam.h"

#include "tests/foundation/FileTestHelpers.h"
#include "tests/support/MachineNeeds.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

namespace
{
// The player's world files "far" and "near" (the built-in world's key), the
// build's data files beside the program, and the world played last, "local".
class WorldChoice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_NEED(TestNeeds::DataFiles());
        const char* OldConfig = std::getenv("XDG_CONFIG_HOME");
        HadConfig = OldConfig != nullptr;
        if (HadConfig)
            SavedConfig = OldConfig;
        setenv("XDG_CONFIG_HOME", (Folder / "config").c_str(), 1);
        Data = std::make_unique<TUserFolderIn>(Folder / "data");
        std::strcpy(ProgramDirectory, NEMRA_BINARY_DIR "/data");
        Key = WorldWithId(BUILT_IN_WORLD_ID).Modulus;
        OtherKey = Key;
        OtherKey[100] = OtherKey[100] == '1' ? '2' : '1';
        std::filesystem::create_directories(Folder / "config/nemra/worlds");
        for (const char* Id : {"far", "near"})
            WriteFile(Folder / "config/nemra/worlds/" + Id + ".world",
                      std::string("name = ") + Id + "\nlogin = " + Id + ".example.org:7000\nkey = " + Key +
                          "\nweb = https://" + Id + ".example.org\n");
        User = Folder / "data/nemra";
        Far = User + "/worlds/far";
        WriteFile(User + "/" + LAST_WORLD_FILE, "local\n");
    }

    void TearDown() override
    {
#ifdef NEMRA_TEST_HOOKS
        Platform::ClearCallFaults();
#endif
        SetConnectionState(OFFLINE);
        if (HadConfig)
            setenv("XDG_CONFIG_HOME", SavedConfig.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        Data.reset();
        LoadWorldsFrom(TWorldFolders{}, "");
        SelectWorld(BUILT_IN_WORLD_ID);
        THostManager::getInstance().init();
    }

    // The key the record of Folder names; empty where there is none.
    static std::string recordedKey(const std::string& Folder)
    {
        const std::string Record = Folder + "/" + WORLD_RECORD_FILE;
        if (!std::filesystem::exists(Record))
            return "";
        const std::string Text = ReadFile(Record);
        const size_t At = Text.find("key = ");
        return At == std::string::npos ? "damaged" : Text.substr(At + 6, Text.find('\n', At) - At - 6);
    }
    std::string remembered() const
    {
        const std::string Path = User + "/" + LAST_WORLD_FILE;
        return std::filesystem::exists(Path) ? ReadFile(Path) : "";
    }
    static std::string current() { return GetCurrentWorld() != nullptr ? GetCurrentWorld()->Id : ""; }
    // The folder "far" as an earlier world of that id left it: its record and
    // a block of its explored map.
    void exploredBy(const std::string& RecordKey) const
    {
        std::filesystem::create_directories(Far + "/Automap");
        WriteFile(Far + "/" + WORLD_RECORD_FILE, "key = " + RecordKey + "\n");
        WriteFile(Far + "/Automap/00100203.map", "explored");
    }
    // The login server accepted the login.
    static void played()
    {
        std::string Failure;
        EXPECT_TRUE(ClaimFolderOfWorldInPlay(Failure)) << Failure;
    }

    TTempDirectory Folder;
    std::unique_ptr<TUserFolderIn> Data;
    bool HadConfig = false;
    std::string SavedConfig;
    std::string Key;
    std::string OtherKey;
    std::string User;
    std::string Far;
};
} // namespace

// A world that cannot be played leaves the world in play as it was: its
// folders, its login servers, the remembered choice. One that can is put in
// play with its login servers.
TEST_F(WorldChoice, AWorldThatCannotBePlayedLeavesTheLastOne)
{
    ChooseWorldAtStart("");
    ASSERT_EQ(current(), BUILT_IN_WORLD_ID);
    THostManager::getInstance().init();
    const std::string Before = GetWorldDirectory();
    const std::string FirstHost = THostManager::getInstance().hostsBegin()->getHost();

    std::string Failure;
    EXPECT_FALSE(ChangeWorld("nowhere", Failure));
    EXPECT_EQ(Failure, "There is no such world.");

    ConnectionState = CONNECTING_ADMIN;
    EXPECT_FALSE(ChangeWorld("far", Failure));
    EXPECT_EQ(Failure, "Please log out before you change the world.");
    ConnectionState = OFFLINE;

    // Its object file (in its own folder, as its servers sent it) is damaged.
    std::filesystem::create_directories(Far);
    WriteFile(Far + "/Nemra.dat", "damaged");
    EXPECT_FALSE(ChangeWorld("far", Failure));
    EXPECT_EQ(Failure,
              "The world \"far\" cannot be played: its data file\n" + Far + "/Nemra.dat\ncannot be read.");
    EXPECT_EQ(current(), BUILT_IN_WORLD_ID);
    EXPECT_EQ(std::string(GetWorldDirectory()), Before);
    EXPECT_EQ(THostManager::getInstance().hostsBegin()->getHost(), FirstHost);
    EXPECT_EQ(remembered(), "local\n");

    // Its folder is a link to another place: named, and nothing changes.
    std::filesystem::remove_all(Far);
    std::filesystem::create_directories(Folder / "elsewhere");
    std::filesystem::create_directory_symlink(Folder / "elsewhere", Far);
    EXPECT_FALSE(ChangeWorld("far", Failure));
    EXPECT_EQ(Failure, "The world \"far\" cannot be played: '" + Far +
                           "' is a link to another place, not a folder of its own; remove or rename that link.");
    EXPECT_EQ(current(), BUILT_IN_WORLD_ID);
    EXPECT_TRUE(std::filesystem::is_empty(Folder / "elsewhere"));

    // With the link gone, the world is changed to: its folder and every
    // entry of the host table are its own, and back again.
    std::filesystem::remove(Far);
    ASSERT_TRUE(ChangeWorld("far", Failure)) << Failure;
    EXPECT_EQ(current(), "far");
    EXPECT_EQ(std::string(GetWorldDirectory()), Far);
    THostManager& Hosts = THostManager::getInstance();
    ASSERT_EQ(Hosts.size(), static_cast<size_t>(MAX_WORLD_LOGIN_SERVERS));
    for (auto Host = Hosts.hostsBegin(); Host != Hosts.hostsEnd(); ++Host)
        EXPECT_EQ(Host->getHost() + ":" + std::to_string(Host->Port), "far.example.org:7000");
    ASSERT_TRUE(ChangeWorld(BUILT_IN_WORLD_ID, Failure)) << Failure;
    for (auto Host = Hosts.hostsBegin(); Host != Hosts.hostsEnd(); ++Host)
        EXPECT_NE(Host->getHost(), "far.example.org");
    EXPECT_EQ(Hosts.hostsBegin()->getHost(), FirstHost);
    EXPECT_EQ(remembered(), "local\n") << "worlds only looked at are never the choice";
}

// A world's record and the remembered choice come only from play: the login
// server accepted the login. Looking at worlds, a failed login and a refused
// start write nothing; a world whose servers changed their key plays in its
// folder or in a new one, and never ends the start.
TEST_F(WorldChoice, TheRecordAndTheChoiceComeOnlyFromPlay)
{
    struct TCase
    {
        const char* What;
        std::function<void()> Before;
        std::function<void()> Act;
        // The key the record of "far" names afterwards ("" for none).
        std::string Record;
        std::string Remembered;
    } Cases[] = {
        // Left on another world than the one remembered, which a choice
        // written at each look would leave behind.
        {"looked at in the list", [] {},
         []
         {
             ChooseWorldAtStart("");
             std::string Failure;
             EXPECT_TRUE(ChangeWorld("far", Failure)) << Failure;
             EXPECT_TRUE(ChangeWorld(BUILT_IN_WORLD_ID, Failure)) << Failure;
             EXPECT_TRUE(ChangeWorld("near", Failure)) << Failure;
             EXPECT_EQ(current(), "near");
         },
         "", "local\n"},
        {"a failed login", [] {}, [] { ChooseWorldAtStart("far"); }, "", "local\n"},
        {"a refused start",
         [&]
         {
             std::filesystem::create_directories(User + "/worlds");
             WriteFile(Far, "x");
         },
         [&]
         {
             ChooseWorldAtStart("far");
             EXPECT_EQ(current(), "");
             EXPECT_TRUE(Holds(DescribeWorldProblems(), "The world \"far\": it cannot be played: '" + Far +
                                                            "' is a file, not a folder; rename or remove that "
                                                            "file; choose the world"))
                 << DescribeWorldProblems();
             EXPECT_EQ(ReadFile(Far), "x");
         },
         "", "local\n"},
        {"played", [] {},
         []
         {
             ChooseWorldAtStart("far");
             played();
         },
         Key, "far\n"},
        {"played after a change in the list", [] {},
         []
         {
             ChooseWorldAtStart("");
             std::string Failure;
             EXPECT_TRUE(ChangeWorld("far", Failure)) << Failure;
             played();
         },
         Key, "far\n"},
        {"re-keyed, played in its folder", [&] { exploredBy(OtherKey); },
         [&]
         {
             ChooseWorldAtStart("far");
             EXPECT_EQ(current(), "far");
             EXPECT_TRUE(Holds(WorldKeyQuestion(), "its folder '" + Far + "' holds")) << WorldKeyQuestion();
             EXPECT_EQ(recordedKey(Far), OtherKey) << "asked only";
             AcceptWorldKey("far");
             EXPECT_EQ(WorldKeyQuestion(), "");
             played();
             EXPECT_EQ(ReadFile(Far + "/Automap/00100203.map"), "explored");
         },
         Key, "far\n"},
        {"re-keyed, played in a new folder", [&] { exploredBy(OtherKey); },
         [&]
         {
             ChooseWorldAtStart("far");
             std::string Told;
             EXPECT_TRUE(PlayWorldInNewFolder(Told)) << Told;
             EXPECT_EQ(Told,
                       "The explored map, crash reports and data files of the other world are kept in '" +
                           Far + ".kept'.");
             EXPECT_EQ(WorldKeyQuestion(), "");
             EXPECT_EQ(std::string(GetWorldDirectory()), Far);
             played();
             EXPECT_FALSE(std::filesystem::exists(Far + "/Automap/00100203.map"));
             EXPECT_EQ(ReadFile(Far + ".kept/Automap/00100203.map"), "explored");
             EXPECT_EQ(recordedKey(Far + ".kept"), OtherKey);
         },
         Key, "far\n"},
        {"nothing but the record of another key",
         [&]
         {
             std::filesystem::create_directories(Far + "/Automap");
             WriteFile(Far + "/" + WORLD_RECORD_FILE, "key = " + OtherKey + "\n");
         },
         [&]
         {
             ChooseWorldAtStart("far");
             EXPECT_EQ(WorldKeyQuestion(), "");
             played();
         },
         Key, "far\n"},
        {"a damaged record",
         [&]
         {
             exploredBy(Key);
             WriteFile(Far + "/" + WORLD_RECORD_FILE, "key = 12345\n");
         },
         [&]
         {
             ChooseWorldAtStart("far");
             EXPECT_EQ(WorldKeyQuestion(), "");
             EXPECT_EQ(recordedKey(Far), "12345");
             played();
             EXPECT_EQ(ReadFile(Far + "/" + WORLD_RECORD_FILE + DAMAGED_FILE_SUFFIX), "key = 12345\n");
         },
         Key, "far\n"},
#ifdef NEMRA_TEST_HOOKS
        {"an unreadable record", [&] { exploredBy(OtherKey); },
         [&]
         {
             ChooseWorldAtStart("");
             std::string Failure;
             Platform::FailCall(Platform::TCallKind::READ, 1, EIO);
             EXPECT_FALSE(ChangeWorld("far", Failure));
             Platform::ClearCallFaults();
             EXPECT_TRUE(Holds(Failure, "its folder's record of the world it belongs to cannot be read"))
                 << Failure;
             EXPECT_EQ(current(), BUILT_IN_WORLD_ID);
         },
         OtherKey, "local\n"},
        {"a full disk at the first login", [] {},
         []
         {
             ChooseWorldAtStart("far");
             std::string Failure;
             Platform::FailCall(Platform::TCallKind::WRITE, 1, ENOSPC, 0);
             EXPECT_FALSE(ClaimFolderOfWorldInPlay(Failure));
             Platform::ClearCallFaults();
             EXPECT_TRUE(Holds(Failure, "The folder of the world \"far\" could not be made its own: "))
                 << Failure;
             EXPECT_TRUE(Holds(Failure, "the disk is full)! It is tried again at the next login."))
                 << Failure;
             EXPECT_EQ(current(), "far");
         },
         "", ""},
#endif
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        std::filesystem::remove_all(User + "/worlds");
        std::filesystem::remove_all(Far + ".kept");
        WriteFile(User + "/" + LAST_WORLD_FILE, "local\n");
        Case.Before();
        Case.Act();
        EXPECT_EQ(recordedKey(Far), Case.Record);
        EXPECT_EQ(remembered(), Case.Remembered);
        EXPECT_FALSE(std::filesystem::exists(User + "/worlds/near")) << "looked at only";
    }
}

// Every refusal of a world's folder says what the player can do about it,
// at the start and in "Enter Game"; another world is offered only where one
// can be played: never where what refuses it is the folder of every world.
TEST_F(WorldChoice, ARefusalSaysWhatThePlayerCanDo)
{
    const std::string Worlds = User + "/worlds";
    const std::string Link = "is a link to another place, not a folder of its own; remove or rename that link";
    const std::string File = "is a file, not a folder; rename or remove that file";
    const std::string Unwritable = "is a folder you have no write access to; allow writing to it";
    const auto Linked = [&](const std::string& Path)
    { return [=, this] { std::filesystem::create_directory_symlink(Folder / "elsewhere", Path); }; };
    const auto Filed = [](const std::string& Path) { return [=] { WriteFile(Path, "x"); }; };
    const auto Made = [](const std::string& Path) { return [=] { std::filesystem::create_directories(Path); }; };
    struct TCase
    {
        const char* What;
        std::function<void()> Make;
        // The looks at write access that are refused, by their place: the
        // user-data folder's, worlds/'s and the world's, then the first two
        // again where the start asks whether another world can be played.
        int Unwritable;
        int Times;
        std::string Named;
        std::string Why;
        bool Another;
    } Cases[] = {
        {"its folder a link", Linked(Far), 0, 0, Far, Link, true},
        {"its folder a file", Filed(Far), 0, 0, Far, File, true},
        {"its folder without write access", Made(Far), 3, 1, Far, Unwritable, true},
        {"worlds a link", Linked(Worlds), 0, 0, Worlds, Link, false},
        {"worlds a file", Filed(Worlds), 0, 0, Worlds, File, false},
        {"worlds without write access", Made(Worlds), 2, 2, Worlds, Unwritable, false},
        {"the user-data folder without write access", [] {}, 1, 2, User, Unwritable, false},
    };
    std::filesystem::create_directories(Folder / "elsewhere");
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
#ifndef NEMRA_TEST_HOOKS
        if (Case.Unwritable > 0)
            continue;
#endif
        std::filesystem::remove_all(Worlds);
        if (Case.Named != Worlds)
            std::filesystem::create_directories(Worlds);
        Case.Make();
        const auto Refusing = [&]
        {
#ifdef NEMRA_TEST_HOOKS
            Platform::ClearCallFaults();
            if (Case.Unwritable > 0)
                Platform::FailCall(Platform::TCallKind::ACCESS, Case.Unwritable, EACCES, Case.Times);
#endif
        };
        const std::string Why = "'" + Case.Named + "' " + Case.Why;
        Refusing();
        ChooseWorldAtStart("far");
        EXPECT_EQ(current(), "");
        EXPECT_EQ(DescribeWorldProblems(), "The world \"far\": it cannot be played: " + Why +
                                               (Case.Another ? "; choose the world to play in \"Enter Game\"" : ""));
        std::string Failure;
        Refusing();
        EXPECT_FALSE(ChangeWorld("far", Failure));
        EXPECT_EQ(Failure, "The world \"far\" cannot be played: " + Why + ".");
        EXPECT_TRUE(std::filesystem::is_empty(Folder / "elsewhere"));
    }
}
