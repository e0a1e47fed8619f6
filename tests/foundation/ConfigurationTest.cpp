#include "foundation/Configuration.h"
#include "foundation/ConfigurationHooks.h"
#include "foundation/HotKeys.h"
#include "foundation/Options.h"
#include "foundation/Paths.h"

#include "FileTestHelpers.h"

#include "platform/FaultSeam.h"
#include "platform/SingleInstance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

namespace
{
// Stand-ins for the VIP list and the chat model's filter lists.
struct TFakeLists
{
    int SortMethods[3] = {1, 0, 2};
    bool HideOffline = false;
    int Buddies = 0;
    std::vector<std::pair<std::string, bool>> White;
    std::vector<std::pair<std::string, bool>> Ignore;
} Fake;

std::string ListText(const std::vector<std::pair<std::string, bool>>& List)
{
    std::string Text;
    for (const auto& Entry : List)
        Text += Entry.first + "\n";
    return Text;
}

bool PermanentIn(const std::vector<std::pair<std::string, bool>>& List, const char* Name)
{
    for (const auto& Entry : List)
    {
        if (Entry.first == Name)
            return Entry.second;
    }
    return false;
}

void AddTo(std::vector<std::pair<std::string, bool>>& List, const char* Name, bool Permanent)
{
    List.erase(
        std::remove_if(List.begin(), List.end(), [&](const auto& Entry) { return Entry.first == Name; }),
        List.end());
    List.emplace_back(Name, Permanent);
}

void InstallFakeHooks()
{
    TConfigurationHooks Hooks;
    Hooks.ClearBuddies = [] { Fake.Buddies = 0; };
    Hooks.GetBuddySortMethods = [](int Methods[3])
    { std::copy(Fake.SortMethods, Fake.SortMethods + 3, Methods); };
    Hooks.SetBuddySortMethod = [](int Method) {
        std::stable_partition(Fake.SortMethods, Fake.SortMethods + 3,
                              [Method](int m) { return m != Method; });
    };
    Hooks.GetBuddyHideOffline = [] { return Fake.HideOffline; };
    Hooks.SetBuddyHideOffline = [](bool Hide) { Fake.HideOffline = Hide; };
    Hooks.ClearIgnoreList = [] { Fake.Ignore.clear(); };
    Hooks.AddToWhiteList = [](const char* Name, bool Permanent)
    { AddTo(Fake.White, Name, Permanent); };
    Hooks.IgnorePlayer = [](const char* Name, bool Permanent)
    { AddTo(Fake.Ignore, Name, Permanent); };
    Hooks.GetWhiteListText = [] { return ListText(Fake.White); };
    Hooks.GetIgnoreListText = [] { return ListText(Fake.Ignore); };
    Hooks.IsPermanentlyAllowed = [](const char* Name) { return PermanentIn(Fake.White, Name); };
    Hooks.IsPermanentlyIgnored = [](const char* Name) { return PermanentIn(Fake.Ignore, Name); };
    InstallConfigurationHooks(Hooks);
}

// Everything the configuration file keeps, as one comparable text.
std::string Snapshot()
{
    std::string s;
    auto Add = [&s](const char* Name, long long Value)
    { s += std::string(Name) + "=" + std::to_string(Value) + " "; };
    Add("Engine", Engine);
    Add("FullscreenWidth", FullscreenMode.Width);
    Add("FullscreenHeight", FullscreenMode.Height);
    Add("FullscreenDepth", FullscreenMode.BitsPerPixel);
    Add("BasicBrightness", BasicBrightness);
    Add("WindowsMousepointer", WindowsMousepointer);
    Add("LightEffects", LightEffects);
    Add("TextualEffects", TextualEffects);
    Add("CreatureInfo", CreatureInfo);
    Add("CreatureMarks", CreatureMarks);
    Add("CreatureIcons", CreatureIcons);
    Add("NoStretching", NoStretching);
    Add("Antialiasing", Antialiasing);
    Add("ConfineFramerate", ConfineFramerate);
    Add("x", WindowedMode.x);
    Add("y", WindowedMode.y);
    Add("Width", WindowedMode.Width);
    Add("Height", WindowedMode.Height);
    Add("Maximized", WindowedMode.Maximized);
    Add("ConsoleHeight", ConsoleHeight);
    Add("AutomapZoom", AutomapZoom);
    Add("LastMotD", LastMotD);
    Add("CooldownBar", CooldownBar);
    Add("InfoMessages", InfoMessages);
    Add("EventMessages", EventMessages);
    Add("StatusMessages", StatusMessages);
    Add("StatusMsgOfOthers", StatusMsgOfOthers);
    Add("TimeStamps", TimeStamps);
    Add("Levels", Levels);
    Add("PrivateMessages", PrivateMessages);
    Add("ClassicControl", ClassicControl);
    Add("AutoChaseOff", AutoChaseOff);
    Add("AttackMode", AttackMode);
    Add("ChaseMode", ChaseMode);
    Add("SecureMode", SecureMode);
    Add("ExperienceBar", ExperienceBar);
    Add("LevelBar", LevelBar);
    Add("StaminaBar", StaminaBar);
    Add("MagLevelBar", MagLevelBar);
    Add("OfflineTrainingBar", OfflineTrainingBar);
    Add("SortOrderBuy", SortOrderBuy);
    Add("SortOrderSell", SortOrderSell);
    Add("BuyWithBackpacks", BuyWithBackpacks);
    Add("IgnoreCapacity", IgnoreCapacity);
    Add("SellEquipped", SellEquipped);
    for (int i = 0; i < HOTKEYS; ++i)
    {
        s += "\nHotkey" + std::to_string(i) + "=" + HotkeyText[i] + "|";
        Add("AutoSend", HotkeyAutoSend[i]);
        Add("Type", HotkeyObjectType[i]);
        Add("Data", HotkeyObjectData[i]);
        Add("UseMode", HotkeyUseMode[i]);
    }
    s += "\n";
    for (int i = 0; i < ContentWindowSizeCount; ++i)
        s += "Window" + std::to_string(ContentWindowSizes.at(i).WindowID) + ":" +
             std::to_string(ContentWindowSizes.at(i).Height) + " ";
    for (int i = 0; i < OpenDialogCount; ++i)
        Add("OpenDialog", OpenDialogList.at(i));
    for (int Channel : OpenChannelList)
        Add("OpenChannel", Channel);
    for (int i = 1; i <= 39; ++i)
        Add("Hint", KnownTutorialHints.at(i));
    for (int i = 0; i < SKILLS; ++i)
        Add("SkillBar", SkillBars[i]);
    Add("Sort0", Fake.SortMethods[0]);
    Add("Sort1", Fake.SortMethods[1]);
    Add("Sort2", Fake.SortMethods[2]);
    Add("HideOffline", Fake.HideOffline);
    s += "White=" + ListText(Fake.White) + "Ignore=" + ListText(Fake.Ignore);
    return s;
}

// Plain files in a folder: the live file, and any temporary file left behind.
int FilesIn(const std::filesystem::path& Folder)
{
    int Count = 0;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder))
        Count += Entry.is_regular_file() || Entry.is_symlink() ? 1 : 0;
    return Count;
}

class ConfigurationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("XDG_DATA_HOME", (Folder / "xdg").c_str(), 1);
        ProvidePaths("");
        InstallFakeHooks();
        Fake = TFakeLists();
        OpenChannelList.clear();
        for (int i = 1; i <= 39; ++i)
            KnownTutorialHints.at(i) = false;
        SetWindowedMode(-1, -1, 0, 0, false);
        ConfigurationLoaded = true;
        Live = GetFileName(false, CFG_FILE);
        Backup = GetFileName(true, CFG_FILE);
        Damaged = Live + ".damaged";
    }

    // Loads a file of the given text; Version starts at 0 as the start-up does.
    bool Load(const std::string& Content, int* VersionOut = nullptr)
    {
        WriteFile(Live, Content);
        int Version = 0;
        bool Result = LoadConfiguration(Version);
        if (VersionOut != nullptr)
            *VersionOut = Version;
        return Result;
    }

    TTempDirectory Folder;
    std::string Live;
    std::string Backup;
    std::string Damaged;
};

const char* const DEFAULT_FILE = "# Nemra - graphical Multi-User-Dungeon\r\n"
                                 "# DO NOT EDIT THIS FILE\r\n"
                                 "\r\n"
                                 "Version = 1038\r\n"
                                 "Engine = -1\r\n"
                                 "BasicBrightness = 32\r\n"
                                 "WindowsMousepointer = yes\r\n"
                                 "LightEffects = yes\r\n"
                                 "TextualEffects = yes\r\n"
                                 "CreatureInfo = 2\r\n"
                                 "CreatureMarks = yes\r\n"
                                 "CreatureIcons = yes\r\n"
                                 "NoStretching = no\r\n"
                                 "Antialiasing = yes\r\n"
                                 "ConfineFramerate = 50\r\n"
                                 "WindowedMode = (-1,-1,0,0,no)\r\n"
                                 "ConsoleHeight = 0\r\n"
                                 "AutomapZoom = 2\r\n"
                                 "BuddySortmethods = (1,0,2)\r\n"
                                 "BuddyHideOffline = no\r\n"
                                 "LastMotD = 0\r\n"
                                 "CooldownBar = yes\r\n"
                                 "InfoMessages = yes\r\n"
                                 "EventMessages = yes\r\n"
                                 "StatusMessages = yes\r\n"
                                 "StatusMsgOfOthers = yes\r\n"
                                 "TimeStamps = yes\r\n"
                                 "Levels = yes\r\n"
                                 "PrivateMessages = yes\r\n"
                                 "ClassicControl = no\r\n"
                                 "AutoChaseOff = yes\r\n"
                                 "AttackMode = 2\r\n"
                                 "ChaseMode = 0\r\n"
                                 "SecureMode = 1\r\n"
                                 "White = {}\r\n"
                                 "Ignore = {}\r\n"
                                 "KnownTutorialHints = {}\r\n"
                                 "ExperienceBar = yes\r\n"
                                 "LevelBar = yes\r\n"
                                 "StaminaBar = yes\r\n"
                                 "MagLevelBar = yes\r\n"
                                 "SkillBars = {0,1,2,3,4,5,6}\r\n"
                                 "OfflineTrainingBar = yes\r\n"
                                 "SortOrderBuy = 0\r\n"
                                 "SortOrderSell = 2\r\n"
                                 "BuyWithBackpacks = no\r\n"
                                 "IgnoreCapacity = no\r\n"
                                 "SellEquipped = no\r\n";
} // namespace

TEST_F(ConfigurationTest, MissingFileGivesDefaultsAndIsWrittenOnSave)
{
    int Version = 0;
    EXPECT_TRUE(LoadConfiguration(Version));
    EXPECT_EQ(Version, 1038);
    EXPECT_EQ(GetNPCTradeSortOrder(true), 0);
    EXPECT_EQ(GetNPCTradeSortOrder(false), 2);
    EXPECT_EQ(NoStretching, 2);
    EXPECT_EQ(ViewMode, WINDOWED_MODE);
    SaveConfiguration();
    EXPECT_EQ(ReadFile(Live), DEFAULT_FILE);
    EXPECT_FALSE(FileExists(Backup.c_str()));
    EXPECT_FALSE(FileExists((Folder / "xdg/nemra/Nemra.cfg.tmp").c_str()));
}

TEST_F(ConfigurationTest, DefaultsLeaveWhatTheyDoNotOwn)
{
    SetMessageOfTheDay("3\nold news");
    Fake.Buddies = 4;
    Fake.HideOffline = true;
    Fake.White = {{"Bob", true}};
    Fake.Ignore = {{"Eve", true}};
    AddOpenChannel(9);
    KnownTutorialHints.at(3) = true;
    SetWindowedMode(1, 2, 3, 4, true);
    SetDefaultOptions();
    // The message of the day is freed, not leaked (the leak checker would see it).
    EXPECT_EQ(MessageOfTheDay, nullptr);
    EXPECT_EQ(LastMotD, 0);
    EXPECT_EQ(Fake.Buddies, 0);
    EXPECT_TRUE(Fake.HideOffline);
    EXPECT_TRUE(Fake.Ignore.empty());
    EXPECT_EQ(Fake.White.size(), 1u);
    EXPECT_EQ(OpenChannelList, std::vector<int>{9});
    EXPECT_TRUE(KnownTutorialHints.at(3));
    EXPECT_EQ(WindowedMode.Width, 3);
    EXPECT_FALSE(WindowedMode.Maximized);
}

TEST_F(ConfigurationTest, SaveBeforeLoadLeavesTheFile)
{
    WriteFile(Live, "Version = 1038\r\n");
    ConfigurationLoaded = false;
    SaveConfiguration();
    EXPECT_EQ(ReadFile(Live), "Version = 1038\r\n");
}

TEST_F(ConfigurationTest, SaveAndLoadKeepEverything)
{
    int Version = 0;
    LoadConfiguration(Version);
    Engine = 1;
    SetFullscreenResolution({1024, 768, 32, 60});
    SetBasicBrightness(77);
    WindowsMousepointer = LightEffects = TextualEffects = Antialiasing = false;
    CreatureInfo = 0;
    CreatureMarks = CreatureIcons = 0;
    NoStretching = 1;
    ConfineFramerate = 201;
    SetHotkey(0, "hello \"you\" \\ there", true, 0, 0, 0);
    SetHotkey(5, "ignored", true, 3031, 7, 2);
    // The longest text with auto-send is written as 256 characters with its line feed.
    SetHotkey(35, std::string(255, 'z').c_str(), true, 0, 0, 0);
    HotkeyText[7][0] = 'b'; // a hot key with both a text and an object
    HotkeyText[7][1] = 0;
    HotkeyObjectType[7] = 100;
    HotkeyUseMode[7] = -3;
    SetWindowedMode(10, 20, 800, 600, true);
    ConsoleHeight = 140;
    AutomapZoom = 8;
    SetContentWindowHeight(6, 120);
    SetContentWindowHeight(9, 300);
    AddOpenDialog(4);
    AddOpenDialog(2);
    AddOpenChannel(0);
    AddOpenChannel(65535);
    LastMotD = 17;
    CooldownBar = InfoMessages = EventMessages = StatusMessages = false;
    StatusMsgOfOthers = TimeStamps = Levels = PrivateMessages = false;
    ClassicControl = true;
    AutoChaseOff = false;
    AttackMode = 3;
    ChaseMode = 1;
    SecureMode = false;
    Fake.White = {{"Bob", true}, {"Temp", false}, {"M\xFCller \"x\"", true}};
    Fake.Ignore = {{"Spammer", true}, {"Once", false}};
    KnownTutorialHints.at(1) = true;
    KnownTutorialHints.at(39) = true;
    ExperienceBar = LevelBar = StaminaBar = MagLevelBar = OfflineTrainingBar = false;
    SetSkillBar(0, false);
    SetSkillBar(4, false);
    Fake.SortMethods[0] = 2;
    Fake.SortMethods[1] = 1;
    Fake.SortMethods[2] = 0;
    Fake.HideOffline = true;
    SortOrderBuy = 2;
    SortOrderSell = 1;
    BuyWithBackpacks = IgnoreCapacity = SellEquipped = true;
    SaveConfiguration();

    // What the file keeps of the lists: only the permanent names.
    Fake.White = {{"Bob", true}, {"M\xFCller \"x\"", true}};
    Fake.Ignore = {{"Spammer", true}};
    std::string Saved = Snapshot();

    // Forget everything, including what the defaults do not reset.
    Fake = TFakeLists();
    OpenChannelList.clear();
    for (int i = 1; i <= 39; ++i)
        KnownTutorialHints.at(i) = false;
    SetWindowedMode(0, 0, 0, 0, false);
    SetFullscreenResolution({0, 0, 0, 0});

    Version = 0;
    EXPECT_TRUE(LoadConfiguration(Version));
    EXPECT_EQ(Version, 1038);
    EXPECT_EQ(Snapshot(), Saved);
    EXPECT_TRUE(Holds(ReadFile(Live), "SkillBars = {1,2,3,5,6}\r\n"));
    EXPECT_TRUE(Holds(ReadFile(Live), "Hotkey = (0,\"hello \\\"you\\\" \\\\ there\\n\",0,0,0)\r\n"));
    EXPECT_TRUE(Holds(ReadFile(Live), "White = {\"Bob\",\"M\xFCller \\\"x\\\"\"}\r\n"));
    EXPECT_TRUE(Holds(ReadFile(Live), "FullscreenMode = (1024,768,32)\r\n"));

    // An undecided NoStretching is stored as "no".
    NoStretching = 2;
    SaveConfiguration();
    LoadConfiguration(Version);
    EXPECT_EQ(NoStretching, 0);
}

TEST_F(ConfigurationTest, EntriesAsRead)
{
    struct
    {
        std::string File;
        bool Loads;
        std::function<bool()> Check;
    } Cases[] = {
        {"WindowsMousepointer = YES Antialiasing = nope", true,
         [] { return WindowsMousepointer && !Antialiasing; }},
        {"WindowsMousepointer = no WindowsMousepointer = 1", false, [] { return WindowsMousepointer; }},
        {"LightEffects = no Unknown = 5", false, [] { return LightEffects; }},
        {"Hotkey = (36,\"x\")", false, [] { return true; }},
        {"Hotkey = (-1,\"x\")", false, [] { return true; }},
        {"Hotkey = (3,\"hi\\n\")", true,
         [] { return std::string(HotkeyText[3]) == "hi" && HotkeyAutoSend[3] && HotkeyObjectType[3] == 0; }},
        {"Hotkey = (3,\"a\\nb\",1,2,3)", true,
         []
         {
             return std::string(HotkeyText[3]) == "a b" && !HotkeyAutoSend[3] && HotkeyObjectType[3] == 1 &&
                    HotkeyObjectData[3] == 2 && HotkeyUseMode[3] == 3;
         }},
        {"Hotkey = (3,\"x\";", false, [] { return HotkeyText[3][0] == 0; }},
        {"Hotkey = (3,\"x\" 5", false, [] { return true; }},
        {"SecureMode = 2", true, [] { return !SecureMode; }},
        {"SecureMode = 1", true, [] { return SecureMode; }},
        {"ChaseMode = -1", true, [] { return ChaseMode == 0; }},
        {"ChaseMode = 7", true, [] { return ChaseMode == 0; }},
        {"SkillBars = {,1,,3}", true,
         [] { return !SkillBars[0] && SkillBars[1] && !SkillBars[2] && SkillBars[3] && !SkillBars[6]; }},
        {"SkillBars = {7}", false, [] { return SkillBars[0]; }},
        {"OpenDialogs = 4 OpenDialogs = 4 OpenDialogs = 5", true,
         [] { return OpenDialogCount == 2 && OpenDialogList.at(0) == 4 && OpenDialogList.at(1) == 5; }},
        {"ContentWindow = (6,100) ContentWindow = (6,200)", true,
         [] { return ContentWindowSizeCount == 2 && GetContentWindowHeight(6) == 100; }},
        {"knownhints = {1 \"a\" x", false, [] { return true; }},
        {"knownhints = {1 \"a\" x} Levels = no", true, [] { return !Levels; }},
        {"KnownTutorialHints = {0,5,40,39}", true,
         [] { return KnownTutorialHints.at(5) && KnownTutorialHints.at(39) && !KnownTutorialHints.at(0); }},
        {"BasicBrightness = 500", true, [] { return BasicBrightness == 128; }},
        {"BasicBrightness = -5", true, [] { return BasicBrightness == 0; }},
        {"TestServer = yes ServerAddress = \"x\" ServerPort = 7 LoginMessages = no "
         "Buddy = (1,2,\"n\",yes) ShowNewHints = no",
         true, [] { return true; }},
        {"BuddySortmethods = (0,2,1) BuddyHideOffline = Yes", true,
         []
         {
             return Fake.SortMethods[0] == 0 && Fake.SortMethods[1] == 2 && Fake.SortMethods[2] == 1 &&
                    Fake.HideOffline;
         }},
        {"White = {\"a\" \"b\"} Ignore = {,\"c\",}", true,
         [] { return ListText(Fake.White) == "a\nb\n" && ListText(Fake.Ignore) == "c\n"; }},
        {"White = {5}", false, [] { return true; }},
        {"FullscreenMode = (800,600,16)", true,
         [] {
             return FullscreenMode.Width == 800 && FullscreenMode.Height == 600 &&
                    FullscreenMode.BitsPerPixel == 16;
         }},
        {"123", false, [] { return true; }},
        {"Levels no", false, [] { return Levels; }},
    };
    for (const auto& Case : Cases)
    {
        Fake = TFakeLists();
        EXPECT_EQ(Load(Case.File), Case.Loads) << Case.File;
        EXPECT_TRUE(Case.Check()) << Case.File;
    }
}

// Numbers that their option cannot hold fall back to the default.
TEST_F(ConfigurationTest, OutOfRangeNumbersGiveDefaults)
{
    EXPECT_TRUE(Load("Engine = 7 AttackMode = 0 AutomapZoom = 3 ConsoleHeight = -20 ConfineFramerate = -1 "
                     "SortOrderBuy = 9 SortOrderSell = -1 FullscreenMode = (-800,600,16) "
                     "ContentWindow = (6,-5) ContentWindow = (7,99999) OpenChannel = -3 OpenChannel = 4 "
                     "OpenDialogs = -1 CreatureInfo = 3"));
    EXPECT_EQ(Engine, -1);
    EXPECT_EQ(CreatureInfo, 2);
    EXPECT_EQ(AttackMode, 2);
    EXPECT_EQ(AutomapZoom, 2);
    EXPECT_EQ(ConsoleHeight, 0);
    EXPECT_EQ(ConfineFramerate, 50);
    EXPECT_EQ(SortOrderBuy, 0);
    EXPECT_EQ(SortOrderSell, 2);
    EXPECT_EQ(FullscreenMode.Width, 0);
    EXPECT_EQ(ContentWindowSizeCount, 0);
    EXPECT_EQ(OpenChannelList, std::vector<int>{4});
    EXPECT_EQ(OpenDialogCount, 0);

    EXPECT_TRUE(Load("Engine = 2 AttackMode = 1 AutomapZoom = 4 ConsoleHeight = 300 ConfineFramerate = 201 "
                     "CreatureInfo = 0"));
    EXPECT_EQ(CreatureInfo, 0);
    EXPECT_TRUE(Load("CreatureInfo = -1"));
    EXPECT_EQ(CreatureInfo, 2);
    EXPECT_TRUE(Load("CreatureInfo = 1"));
    EXPECT_EQ(CreatureInfo, 1);
    EXPECT_TRUE(Load("Engine = 2 AttackMode = 1 AutomapZoom = 4 ConsoleHeight = 300 ConfineFramerate = 201"));
    EXPECT_EQ(Engine, 2);
    EXPECT_EQ(AttackMode, 1);
    EXPECT_EQ(AutomapZoom, 4);
    EXPECT_EQ(ConsoleHeight, 300);
    EXPECT_EQ(ConfineFramerate, 201);
}

// The backup keeps an old client's options for the data export: only a file
// that names an old version goes there, and a file that could not be read is
// kept under its own name, through the load and the save that follows it.
TEST_F(ConfigurationTest, OnlyOldFilesBecomeTheBackup)
{
    const std::string GoodBackup = "Version = 900\r\nEngine = 1\r\n";
    struct
    {
        const char* What;
        std::string File;
        bool Loads;
        bool BecomesBackup;
    } Cases[] = {
        {"0-byte", "", true, false},
        {"version-less", "Levels = no\r\n", true, false},
        {"damaged", "Version = 900\r\nLevels = no\r\nGarbage", false, false},
        {"old version", "Version = 961\r\nLevels = no\r\n", true, true},
        {"current version", "# Nemra\r\n# DO NOT EDIT\r\nVersion = 1038\r\n", true, false},
    };
    for (const auto& Case : Cases)
        for (bool HadBackup : {false, true})
        {
            const std::string Name = std::string(Case.What) + (HadBackup ? ", good backup" : ", no backup");
            std::filesystem::remove(Backup);
            std::filesystem::remove(Damaged);
            if (HadBackup)
                WriteFile(Backup, GoodBackup);
            EXPECT_EQ(Load(Case.File), Case.Loads) << Name;
            EXPECT_TRUE(SaveConfiguration()) << Name;

            if (Case.BecomesBackup)
                EXPECT_EQ(ReadFile(Backup), Case.File) << Name;
            else if (HadBackup)
                EXPECT_EQ(ReadFile(Backup), GoodBackup) << Name;
            else
                EXPECT_FALSE(std::filesystem::exists(Backup)) << Name;
            if (Case.Loads)
                EXPECT_FALSE(std::filesystem::exists(Damaged)) << Name;
            else
                EXPECT_EQ(ReadFile(Damaged), Case.File) << Name;
            EXPECT_TRUE(Holds(ReadFile(Live), "Version = 1038\r\n")) << Name;
        }
}

TEST_F(ConfigurationTest, DamagedFileIsSetAsideBeforeTheNextSave)
{
    const std::string Text = "Version = 1040\r\nLevels = no\r\nHotkey = (1,\"x\"\r\nGarbage";
    int Version = 0;
    EXPECT_FALSE(Load(Text, &Version));
    EXPECT_EQ(Version, 1040);
    EXPECT_TRUE(Levels);
    EXPECT_EQ(HotkeyText[1][0], 0);
    EXPECT_EQ(ReadFile(Live), Text);
    EXPECT_FALSE(FileExists(Damaged.c_str()));

    EXPECT_TRUE(SaveConfiguration());
    EXPECT_EQ(ReadFile(Damaged), Text);
    EXPECT_EQ(ReadFile(Live), DEFAULT_FILE);
    EXPECT_FALSE(FileExists(Backup.c_str()));

    // Only the first save after the failed load sets the file aside.
    WriteFile(Damaged, "older");
    EXPECT_TRUE(SaveConfiguration());
    EXPECT_EQ(ReadFile(Damaged), "older");
    EXPECT_EQ(ReadFile(Live), DEFAULT_FILE);
}

// Two clients start with the same damaged options, five damaged copies beside
// them: a game master's second client, and the first, which holds the folder
// as the one client of the player for its whole run. One after the other, or
// the second saving while the first is about to move its options in place:
// the first save keeps the damaged file as the newest copy, the oldest going;
// the later one replaces those options and keeps no copy of them. The
// damaged file is kept once, one copy goes.
TEST_F(ConfigurationTest, TwoClientsKeepADamagedFileOnce)
{
    const std::string Text = "Version = 1040\r\nHotkey = (1,\"x\"\r\nGarbage";
    const std::string Elsewhere = Folder / "elsewhere.cfg";
    struct TCase
    {
        bool AtOnce;
        // A link at the options' name, damaged for the load as well: the
        // turn is taken at the file it leads to, and the link gives way
        // like one at a copy's name, what it leads to kept as it is.
        bool Linked;
    };
    std::vector<TCase> Cases = {{false, false}};
#ifdef NEMRA_TEST_HOOKS
    Cases.push_back({true, false});
    Cases.push_back({true, true});
#endif
    for (const auto& [AtOnce, Linked] : Cases)
    {
        SCOPED_TRACE(AtOnce ? "at once" : "one after the other");
        SCOPED_TRACE(Linked ? "a link" : "a file");
        for (int Age = 0; Age < DAMAGED_COPIES; ++Age)
            WriteFile(DamagedCopyName(Live.c_str(), Age), "copy " + std::to_string(Age));
        std::filesystem::remove(Live + ".damaged.new");
        if (Linked)
        {
            WriteFile(Elsewhere, Text);
            std::filesystem::remove(Live);
            std::filesystem::create_symlink(Elsewhere, Live);
            int Version = 0;
            EXPECT_FALSE(LoadConfiguration(Version));
        }
        else
            EXPECT_FALSE(Load(Text));
        const int Instance = Platform::LockFolder(UserDirectory);
        ASSERT_GE(Instance, 0);
        Levels = false;
        const auto Second = [Instance]
        {
            close(Instance);
            Levels = true;
            return SaveConfiguration();
        };
#ifdef NEMRA_TEST_HOOKS
        if (AtOnce)
            EXPECT_TRUE(SavedAtOnce([] { return SaveConfiguration(); }, Second));
#endif
        if (!AtOnce)
        {
            EXPECT_TRUE(TOtherProcess(Second).succeeded());
            EXPECT_TRUE(Holds(ReadFile(Live), "Levels = yes"));
            EXPECT_TRUE(SaveConfiguration());
        }
        close(Instance);
        EXPECT_TRUE(Holds(ReadFile(Live), AtOnce ? "Levels = yes" : "Levels = no"));
        std::vector<std::string> Copies;
        for (int Age = 0; Age < DAMAGED_COPIES; ++Age)
            Copies.push_back(ReadFile(DamagedCopyName(Live.c_str(), Age)));
        const std::vector<std::string> Kept =
            Linked ? std::vector<std::string>{"copy 0", "copy 1", "copy 2", "copy 3", "copy 4"}
                   : std::vector<std::string>{Text, "copy 0", "copy 1", "copy 2", "copy 3"};
        EXPECT_EQ(Copies, Kept);
        EXPECT_FALSE(std::filesystem::exists(Live + ".damaged.new"));
        EXPECT_FALSE(std::filesystem::is_symlink(Live));
        if (Linked)
            EXPECT_EQ(ReadFile(Elsewhere), Text);
    }
}

// A file too large to be read and a folder at the file's name fail every load
// until they are out of the way: the next save moves them aside unread (an
// older damaged file moving one number on) and writes the options, and the
// next start reads them.
TEST_F(ConfigurationTest, UnreadableThingsAreSetAsideAndTheOptionsSaved)
{
    const std::string Oversized = "Levels = no\r\n" + std::string(CONFIGURATION_FILE_LIMIT, '#');
    struct
    {
        const char* What;
        std::function<void()> Plant;
        std::function<bool()> KeptAside;
    } Cases[] = {
        {"oversized file", [&] { WriteFile(Live, Oversized); },
         [&] { return ReadFile(Damaged) == Oversized; }},
        {"folder",
         [&]
         {
             std::filesystem::create_directory(Live);
             WriteFile(Live + "/inside", "mine");
         },
         [&] { return ReadFile(Damaged + "/inside") == "mine"; }},
    };
    for (const auto& Case : Cases)
    {
        std::filesystem::remove_all(Live);
        std::filesystem::remove_all(Damaged);
        std::filesystem::remove_all(Damaged + ".1");
        WriteFile(Damaged, "an older damaged file");
        Case.Plant();
        int Version = 0;
        EXPECT_FALSE(LoadConfiguration(Version)) << Case.What;
        EXPECT_TRUE(Levels) << Case.What << ": nothing of it is read";
        Levels = false;
        EXPECT_TRUE(SaveConfiguration()) << Case.What;
        EXPECT_TRUE(Case.KeptAside()) << Case.What;
        EXPECT_EQ(ReadFile(Damaged + ".1"), "an older damaged file") << Case.What;
        ASSERT_TRUE(std::filesystem::is_regular_file(Live)) << Case.What;
        EXPECT_TRUE(Holds(ReadFile(Live), "Levels = no\r\n")) << Case.What;
        EXPECT_TRUE(LoadConfiguration(Version)) << Case.What;
        EXPECT_FALSE(Levels) << Case.What;
    }
}

TEST_F(ConfigurationTest, PlantedLinksDoNotRedirectTheSaves)
{
    // Links at the old fixed temporary name, at the backup and at the damaged
    // name would send the configuration elsewhere if the saves followed them.
    const std::string Elsewhere = Folder / "elsewhere";
    WriteFile(Elsewhere, "keep");
    std::filesystem::create_symlink(Elsewhere, Live + ".tmp");
    std::filesystem::create_symlink(Elsewhere, Backup);
    std::filesystem::create_symlink(Elsewhere, Damaged);
    const std::string DamagedFile = "Levels = no\r\nGarbage";
    EXPECT_FALSE(Load(DamagedFile));
    SaveConfiguration();
    EXPECT_EQ(ReadFile(Elsewhere), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(Damaged));
    EXPECT_EQ(ReadFile(Damaged), DamagedFile);
    EXPECT_EQ(ReadFile(Live), DEFAULT_FILE);
    EXPECT_EQ(FilesIn(Folder / "xdg/nemra"), 4) << "live file, damaged file and the planted links";
}

TEST_F(ConfigurationTest, FailedSaveLeavesTheOldFile)
{
    const std::string Old = std::string("# old\r\nLevels = no\r\n") + std::string(4000, '#') + "\r\n";
    EXPECT_TRUE(Load(Old));
    Levels = true;

    // The temporary file cannot be made: a file stands where the folder was
    // for the moment.
    std::filesystem::rename(Folder / "xdg/nemra", Folder / "xdg/away");
    WriteFile(Folder / "xdg/nemra", "");
    EXPECT_FALSE(SaveConfiguration()) << "the failure is told to the caller";
    std::filesystem::remove(Folder / "xdg/nemra");
    std::filesystem::rename(Folder / "xdg/away", Folder / "xdg/nemra");
    EXPECT_EQ(ReadFile(Live), Old);
    EXPECT_EQ(FilesIn(Folder / "xdg/nemra"), 1) << "the live file alone";

    // The disk runs full in the middle of the file.
    bool Saved = true;
    WithFileSizeLimit(300, [&] { Saved = SaveConfiguration(); });
    EXPECT_FALSE(Saved);
    EXPECT_EQ(ReadFile(Live), Old);
    EXPECT_EQ(FilesIn(Folder / "xdg/nemra"), 1) << "no temporary file is left behind";

    EXPECT_TRUE(SaveConfiguration());
    EXPECT_TRUE(Holds(ReadFile(Live), "Levels = yes"));
}

// A file the system failed to read may be whole: it stays at its name, the
// session runs with the defaults and never saves over it, the save says why,
// and the next start reads it.
TEST_F(ConfigurationTest, AFileTheSystemFailedToReadIsKeptAndNeverSavedOver)
{
    const std::string Mine = "Version = 1038\r\nLevels = no\r\n";
    WriteFile(Live, Mine);
    int Version = 0;
    bool Loaded = true;
    WithFileDescriptorsUsedUp([&] { Loaded = LoadConfiguration(Version); });
    EXPECT_FALSE(Loaded);
    EXPECT_TRUE(Holds(ConfigurationReadFailure(), "Too many open files")) << ConfigurationReadFailure();
    EXPECT_TRUE(Levels) << "the defaults";
    std::string Why;
    EXPECT_FALSE(SaveConfiguration(nullptr, &Why));
    EXPECT_TRUE(Holds(Why, "could not be read") && Holds(Why, "Too many open files")) << Why;
    EXPECT_EQ(ReadFile(Live), Mine);
    EXPECT_FALSE(FileExists(Damaged.c_str()));
    EXPECT_TRUE(LoadConfiguration(Version));
    EXPECT_FALSE(Levels);

    // Nothing at the name is no failure, whatever the open says.
    std::filesystem::remove(Live);
    WithFileDescriptorsUsedUp([&] { Loaded = LoadConfiguration(Version); });
    EXPECT_TRUE(Loaded);
    EXPECT_TRUE(ConfigurationReadFailure().empty());
}

// A damaged file moves aside only once its replacement is complete: a save
// that fails leaves it at its name, and the reason names the cause.
TEST_F(ConfigurationTest, ADamagedFileStaysAtItsNameWhenItsReplacementFails)
{
    const std::string Text = "Levels = no\r\nGarbage";
    EXPECT_FALSE(Load(Text));
    bool Saved = true;
    WithFileSizeLimit(300, [&] { Saved = SaveConfiguration(); });
    EXPECT_FALSE(Saved);
    EXPECT_EQ(ReadFile(Live), Text);
    EXPECT_FALSE(FileExists(Damaged.c_str()));
    EXPECT_EQ(FilesIn(Folder / "xdg/nemra"), 1) << "no temporary file is left behind";

    // Every damaged name taken, the oldest by a folder: the save fails and says so.
    for (int Age = 0; Age + 1 < DAMAGED_COPIES; ++Age)
        WriteFile(DamagedCopyName(Live.c_str(), Age), "older");
    std::filesystem::create_directory(DamagedCopyName(Live.c_str(), DAMAGED_COPIES - 1));
    std::string Why;
    EXPECT_FALSE(SaveConfiguration(nullptr, &Why));
    EXPECT_TRUE(Holds(Why, "is a folder")) << Why;
    EXPECT_EQ(ReadFile(Live), Text);

    std::filesystem::remove(DamagedCopyName(Live.c_str(), DAMAGED_COPIES - 1));
    EXPECT_TRUE(SaveConfiguration());
    EXPECT_EQ(ReadFile(Damaged), Text);
    EXPECT_EQ(ReadFile(Live), DEFAULT_FILE);
}

#ifdef NEMRA_TEST_HOOKS
// Through the fault seam: a read that fails halfway is no damage, and a save
// whose folder could not be pushed to the disk says that the file was written.
TEST_F(ConfigurationTest, SystemFailuresThroughTheSeam)
{
    using Platform::TCallKind;
    const std::string Mine = "Version = 1038\r\nLevels = no\r\n";
    WriteFile(Live, Mine);
    int Version = 0;
    Platform::ClearCallFaults();
    Platform::FailCall(TCallKind::READ, 1, EIO);
    EXPECT_FALSE(LoadConfiguration(Version));
    Platform::ClearCallFaults();
    EXPECT_TRUE(Holds(ConfigurationReadFailure(), "Input/output error")) << ConfigurationReadFailure();
    EXPECT_FALSE(SaveConfiguration());
    EXPECT_EQ(ReadFile(Live), Mine);
    EXPECT_FALSE(FileExists(Damaged.c_str()));

    EXPECT_TRUE(LoadConfiguration(Version));
    EXPECT_FALSE(Levels);
    Levels = true;
    // The new file's own sync, then the folder's.
    Platform::FailCall(TCallKind::FSYNC, 2, EIO);
    std::string Why;
    EXPECT_FALSE(SaveConfiguration(nullptr, &Why));
    Platform::ClearCallFaults();
    EXPECT_EQ(Why, "it was written, but may not be on the disk yet: Input/output error");
    EXPECT_TRUE(Holds(ReadFile(Live), "Levels = yes\r\n"));
}
#endif

TEST(Options, Setters)
{
    EXPECT_EQ(SetBasicBrightness(129), 128);
    EXPECT_EQ(SetBasicBrightness(-1), 0);
    EXPECT_EQ(SetBasicBrightness(64), 64);
    EXPECT_EQ(BasicBrightness, 64);
    NoStretching = 2;
    SetNoStretchingDefault(true);
    EXPECT_EQ(NoStretching, 1);
    SetNoStretchingDefault(false);
    EXPECT_EQ(NoStretching, 1);
    NoStretching = 2;
    SetNoStretchingDefault(false);
    EXPECT_EQ(NoStretching, 0);
    SetFullscreenResolution({1, 2, 3, 4});
    EXPECT_EQ(FullscreenMode.RefreshRate, 4);
    SortOrderBuy = 1;
    SortOrderSell = 2;
    EXPECT_EQ(GetNPCTradeSortOrder(true), 1);
    EXPECT_EQ(GetNPCTradeSortOrder(false), 2);
}
