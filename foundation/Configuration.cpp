#include "foundation/Configuration.h"

#include "foundation/ConfigurationHooks.h"
#include "foundation/Exception.h"
#include "foundation/HotKeys.h"
#include "foundation/Options.h"
#include "foundation/Paths.h"
#include "foundation/PlainFile.h"
#include "foundation/SafeFile.h"
#include "foundation/Script.h"
#include "foundation/TextUtils.h"
#include "foundation/Utils.h"
#include "foundation/Version.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

bool ConfigurationLoaded = false;

namespace
{
TConfigurationHooks InstalledHooks;
} // namespace

const TConfigurationHooks& ConfigurationHooks = InstalledHooks;

void InstallConfigurationHooks(TConfigurationHooks Hooks)
{
    InstalledHooks = std::move(Hooks);
}

void TConfigurationHooks::listMissing(std::vector<std::string>& Missing) const
{
    static_assert(HOOK_COUNT<TConfigurationHooks> == 12, "every entry is named below");
    THookList(Missing, "ConfigurationHooks")
        .check("ClearBuddies", ClearBuddies)
        .check("GetBuddySortMethods", GetBuddySortMethods)
        .check("SetBuddySortMethod", SetBuddySortMethod)
        .check("GetBuddyHideOffline", GetBuddyHideOffline)
        .check("SetBuddyHideOffline", SetBuddyHideOffline)
        .check("ClearIgnoreList", ClearIgnoreList)
        .check("AddToWhiteList", AddToWhiteList)
        .check("IgnorePlayer", IgnorePlayer)
        .check("GetWhiteListText", GetWhiteListText)
        .check("GetIgnoreListText", GetIgnoreListText)
        .check("IsPermanentlyAllowed", IsPermanentlyAllowed)
        .check("IsPermanentlyIgnored", IsPermanentlyIgnored);
}

namespace
{
// Largest width or height in pixels that a stored window or mode may have.
constexpr int MAX_PIXELS = 16384;

// Set when the file was read and is not a configuration file; the next save
// sets it aside once its replacement is written.
bool ConfigurationDamaged = false;
// The version of the file that was found damaged (unknown where it could not
// be looked at): another client of the player may have set it aside and
// saved its own options since, which are not damaged.
TFileStamp DamagedStamp;
bool DamagedStampKnown = false;
// Why the system failed to read the file (empty when it did not): it may be
// whole, so this run never saves over it, and the next start reads it again.
std::string ConfigurationUnread;
// Why the options of an old client could not be kept in the backup (empty
// when they were, or the file is not an old client's): until they are, the
// file is not saved over, and the next start tries again.
std::string ConfigurationUnkept;


// Writes Text, the configuration file as read, to the backup at To through a
// temporary file of its own, so that a planted link at To is replaced instead
// of followed. False with the reason in Failure.
bool WriteConfigurationBackup(const std::string& Text, const char* To, std::string& Failure)
{
    TSafeFileWriter Writer;
    if (Writer.open(To) && Writer.write(Text) && Writer.commit())
        return true;
    Failure = Writer.failure();
    return false;
}

bool ReadFlag(TScriptReader& Script)
{
    return std::strcmp(Script.readIdentifier(), "yes") == 0;
}

// A list in braces; commas may stand anywhere between the elements.
template <typename TElement> void ReadList(TScriptReader& Script, TElement Element)
{
    Script.readSymbol('{');
    for (;;)
    {
        Script.nextToken();
        if (Script.Token == TOKEN_SPECIAL && Script.Special == '}')
            return;
        if (Script.Token == TOKEN_SPECIAL && Script.Special == ',')
            continue;
        Element();
    }
}

void ReadHotkey(TScriptReader& Script)
{
    Script.readSymbol('(');
    int Number = Script.readNumber();
    if (static_cast<unsigned>(Number) > static_cast<unsigned>(HOTKEYS - 1))
        Script.error("Illegal number");
    Script.readSymbol(',');
    // The auto-send line feed is looked for before the text is cut to size:
    // a text of the full 255 characters is written with it as the 256th.
    char* Read = Script.readString();
    size_t Length = std::strlen(Read);
    if (Length > 0 && Read[Length - 1] == '\n')
    {
        HotkeyAutoSend[Number] = true;
        Read[Length - 1] = 0;
    }
    char* Text = HotkeyText[Number];
    CopyText(Text, Read, HOTKEY_LENGTH);
    ReplaceNewlines(Text);

    Script.nextToken();
    if (Script.Token != TOKEN_SPECIAL)
        Script.error("special-char expected");
    char Special = Script.getSpecial();
    if (Special == ',')
    {
        HotkeyObjectType[Number] = Script.readNumber();
        Script.readSymbol(',');
        HotkeyObjectData[Number] = Script.readNumber();
        Script.readSymbol(',');
        HotkeyUseMode[Number] = Script.readNumber();
        Script.readSymbol(')');
    }
    else if (Special != ')')
    {
        throw TMyException(__FILE__, __LINE__, "closing bracket expected", "Script.getSpecial()",
                           static_cast<unsigned char>(Special), "", 0, "");
    }
}

// A number that its option cannot hold falls back to the option's default.
int InRangeOr(int Value, int Minimum, int Maximum, int Default)
{
    return In(Value, Minimum, Maximum) ? Value : Default;
}

void ReadEntry(TScriptReader& Script, const char* Key, int& Version, bool& VersionRead)
{
    auto Is = [Key](const char* Name) { return std::strcmp(Key, Name) == 0; };

    if (Is("version"))
    {
        Version = Script.readNumber();
        VersionRead = true;
    }
    else if (Is("testserver") || Is("loginmessages") || Is("shownewhints"))
        Script.readIdentifier();
    else if (Is("serveraddress"))
        Script.readString();
    else if (Is("serverport"))
        Script.readNumber();
    else if (Is("engine"))
        Engine = InRangeOr(Script.readNumber(), -1, 2, -1);
    else if (Is("fullscreenmode"))
    {
        Script.readSymbol('(');
        int Width = Script.readNumber();
        Script.readSymbol(',');
        int Height = Script.readNumber();
        Script.readSymbol(',');
        int Depth = Script.readNumber();
        Script.readSymbol(')');
        if (In(Width, 0, MAX_PIXELS) && In(Height, 0, MAX_PIXELS) && In(Depth, 0, 64))
        {
            FullscreenMode.Width = Width;
            FullscreenMode.Height = Height;
            FullscreenMode.BitsPerPixel = Depth;
        }
        else
            FullscreenMode.Width = 0;
    }
    else if (Is("basicbrightness"))
        SetBasicBrightness(Script.readNumber());
    else if (Is("windowsmousepointer"))
        WindowsMousepointer = ReadFlag(Script);
    else if (Is("lighteffects"))
        LightEffects = ReadFlag(Script);
    else if (Is("textualeffects"))
        TextualEffects = ReadFlag(Script);
    else if (Is("antialiasing"))
        Antialiasing = ReadFlag(Script);
    else if (Is("creatureinfo"))
        CreatureInfo = InRangeOr(Script.readNumber(), 0, 2, 2);
    else if (Is("creaturemarks"))
        CreatureMarks = ReadFlag(Script) ? 1 : 0;
    else if (Is("creatureicons"))
        CreatureIcons = ReadFlag(Script) ? 1 : 0;
    else if (Is("nostretching"))
        NoStretching = ReadFlag(Script) ? 1 : 0;
    else if (Is("confineframerate"))
        ConfineFramerate = InRangeOr(Script.readNumber(), 0, 1000, 50);
    else if (Is("hotkey"))
        ReadHotkey(Script);
    else if (Is("windowedmode"))
    {
        Script.readSymbol('(');
        WindowedMode.x = Script.readNumber();
        Script.readSymbol(',');
        WindowedMode.y = Script.readNumber();
        Script.readSymbol(',');
        WindowedMode.Width = Script.readNumber();
        Script.readSymbol(',');
        WindowedMode.Height = Script.readNumber();
        Script.readSymbol(',');
        WindowedMode.Maximized = ReadFlag(Script);
        Script.readSymbol(')');
    }
    else if (Is("consoleheight"))
        ConsoleHeight = InRangeOr(Script.readNumber(), 0, MAX_PIXELS, 0);
    else if (Is("automapzoom"))
    {
        int Zoom = Script.readNumber();
        AutomapZoom = (Zoom == 1 || Zoom == 2 || Zoom == 4 || Zoom == 8) ? Zoom : 2;
    }
    else if (Is("contentwindow"))
    {
        Script.readSymbol('(');
        int WindowID = Script.readNumber();
        Script.readSymbol(',');
        int Height = Script.readNumber();
        Script.readSymbol(')');
        if (WindowID >= 0 && In(Height, 0, MAX_PIXELS))
        {
            ContentWindowSizes.at(ContentWindowSizeCount) = TContentWindowSize{WindowID, Height};
            ++ContentWindowSizeCount;
        }
    }
    else if (Is("buddysortmethods"))
    {
        int Methods[3];
        Script.readSymbol('(');
        Methods[0] = Script.readNumber();
        Script.readSymbol(',');
        Methods[1] = Script.readNumber();
        Script.readSymbol(',');
        Methods[2] = Script.readNumber();
        Script.readSymbol(')');
        for (int Method : Methods)
            ConfigurationHooks.SetBuddySortMethod(Method);
    }
    else if (Is("buddyhideoffline"))
    {
        bool Hide = ReadFlag(Script);
        ConfigurationHooks.SetBuddyHideOffline(Hide);
    }
    else if (Is("opendialogs"))
    {
        int Identifier = Script.readNumber();
        bool Known = Identifier < 0;
        for (int i = 0; i < OpenDialogCount && !Known; ++i)
            Known = OpenDialogList.at(i) == Identifier;
        if (!Known)
            AddOpenDialog(Identifier);
    }
    else if (Is("lastmotd"))
        LastMotD = Script.readNumber();
    else if (Is("cooldownbar"))
        CooldownBar = ReadFlag(Script);
    else if (Is("infomessages"))
        InfoMessages = ReadFlag(Script);
    else if (Is("eventmessages"))
        EventMessages = ReadFlag(Script);
    else if (Is("statusmessages"))
        StatusMessages = ReadFlag(Script);
    else if (Is("statusmsgofothers"))
        StatusMsgOfOthers = ReadFlag(Script);
    else if (Is("timestamps"))
        TimeStamps = ReadFlag(Script);
    else if (Is("levels"))
        Levels = ReadFlag(Script);
    else if (Is("privatemessages"))
        PrivateMessages = ReadFlag(Script);
    else if (Is("classiccontrol"))
        ClassicControl = ReadFlag(Script);
    else if (Is("autochaseoff"))
        AutoChaseOff = ReadFlag(Script);
    else if (Is("experiencebar"))
        ExperienceBar = ReadFlag(Script);
    else if (Is("levelbar"))
        LevelBar = ReadFlag(Script);
    else if (Is("staminabar"))
        StaminaBar = ReadFlag(Script);
    else if (Is("maglevelbar"))
        MagLevelBar = ReadFlag(Script);
    else if (Is("offlinetrainingbar"))
        OfflineTrainingBar = ReadFlag(Script);
    else if (Is("buywithbackpacks"))
        BuyWithBackpacks = ReadFlag(Script);
    else if (Is("ignorecapacity"))
        IgnoreCapacity = ReadFlag(Script);
    else if (Is("sellequipped"))
        SellEquipped = ReadFlag(Script);
    else if (Is("openchannel"))
    {
        int Channel = Script.readNumber();
        if (Channel >= 0)
            OpenChannelList.push_back(Channel);
    }
    else if (Is("attackmode"))
        AttackMode = InRangeOr(Script.readNumber(), 1, 3, 2);
    else if (Is("chasemode"))
    {
        int Mode = Script.readNumber();
        ChaseMode = (Mode == 0 || Mode == 1) ? Mode : 0;
    }
    else if (Is("securemode"))
        SecureMode = Script.readNumber() == 1;
    else if (Is("buddy"))
    {
        Script.readSymbol('(');
        Script.readNumber();
        Script.readSymbol(',');
        Script.readNumber();
        Script.readSymbol(',');
        Script.readString();
        Script.readSymbol(',');
        Script.readIdentifier();
        Script.readSymbol(')');
    }
    else if (Is("white"))
    {
        ReadList(Script,
                 [&Script]
                 {
                     const char* Name = Script.getString();
                     ConfigurationHooks.AddToWhiteList(Name, true);
                 });
    }
    else if (Is("ignore"))
    {
        ReadList(Script,
                 [&Script]
                 {
                     const char* Name = Script.getString();
                     ConfigurationHooks.IgnorePlayer(Name, true);
                 });
    }
    else if (Is("knownhints"))
    {
        Script.readSymbol('{');
        for (;;)
        {
            Script.nextToken();
            if (Script.Token == TOKEN_END)
                Script.error("unexpected end of file");
            if (Script.Token == TOKEN_SPECIAL && Script.Special == '}')
                break;
        }
    }
    else if (Is("knowntutorialhints"))
    {
        ReadList(Script,
                 [&Script]
                 {
                     int Hint = Script.getNumber();
                     if (In(Hint, 1, 39))
                         KnownTutorialHints.at(Hint) = true;
                 });
    }
    else if (Is("skillbars"))
    {
        for (int i = 0; i < SKILLS; ++i)
            SetSkillBar(i, false);
        ReadList(Script, [&Script] { SetSkillBar(Script.getNumber(), true); });
    }
    else if (Is("sortorderbuy"))
        SortOrderBuy = InRangeOr(Script.readNumber(), 0, 2, 0);
    else if (Is("sortordersell"))
        SortOrderSell = InRangeOr(Script.readNumber(), 0, 2, 2);
    // Any other key reads no value: its value is then taken as the next key,
    // which fails the load.
}

void WriteKey(TScriptWriter& Writer, const char* Key)
{
    Writer.writeText(Key);
    Writer.writeText(" = ");
}

void WriteNumberLine(TScriptWriter& Writer, const char* Key, int Value)
{
    WriteKey(Writer, Key);
    Writer.writeNumber(Value);
    Writer.newLine();
}

void WriteFlagLine(TScriptWriter& Writer, const char* Key, bool Value)
{
    WriteKey(Writer, Key);
    Writer.writeText(Value ? "yes" : "no");
    Writer.newLine();
}

// Key, " = ", then the elements i in 0..Count-1 for which Take(i) holds,
// separated by commas between the two bracket characters.
template <typename TTake, typename TElement>
void WriteSequence(TScriptWriter& Writer, const char* Key, const char* Brackets, int Count, TTake Take,
                   TElement Element)
{
    WriteKey(Writer, Key);
    const char Open[2] = {Brackets[0], 0};
    const char Close[2] = {Brackets[1], 0};
    Writer.writeText(Open);
    bool First = true;
    for (int i = 0; i < Count; ++i)
    {
        if (!Take(i))
            continue;
        if (!First)
            Writer.writeText(",");
        First = false;
        Element(i);
    }
    Writer.writeText(Close);
    Writer.newLine();
}

void WriteTuple(TScriptWriter& Writer, const char* Key, std::initializer_list<int> Values)
{
    WriteSequence(
        Writer, Key, "()", static_cast<int>(Values.size()), [](int) { return true; },
        [&](int i) { Writer.writeNumber(Values.begin()[i]); });
}

// The numbers 0..Count-1 for which Take holds, as a list in braces.
template <typename TTake> void WriteNumberList(TScriptWriter& Writer, const char* Key, int Count, TTake Take)
{
    WriteSequence(Writer, Key, "{}", Count, Take, [&](int i) { Writer.writeNumber(i); });
}

void WriteNameList(TScriptWriter& Writer, const char* Key, const std::string& Names,
                   const std::function<bool(const char*)>& Permanent)
{
    std::vector<std::string> List = SplitLines(Names);
    WriteSequence(
        Writer, Key, "{}", static_cast<int>(List.size()),
        [&](int i) { return !List[i].empty() && Permanent(List[i].c_str()); },
        [&](int i) { Writer.writeString(List[i].c_str()); });
}

void WriteConfiguration(TScriptWriter& Writer)
{
    Writer.writeText("# Nemra - graphical Multi-User-Dungeon");
    Writer.newLine();
    Writer.writeText("# DO NOT EDIT THIS FILE");
    Writer.newLine();
    Writer.newLine();

    WriteNumberLine(Writer, "Version", CLIENT_VERSION);
    WriteNumberLine(Writer, "Engine", Engine);
    if (FullscreenMode.Width != 0)
        WriteTuple(Writer, "FullscreenMode",
                   {FullscreenMode.Width, FullscreenMode.Height, FullscreenMode.BitsPerPixel});
    WriteNumberLine(Writer, "BasicBrightness", BasicBrightness);
    WriteFlagLine(Writer, "WindowsMousepointer", WindowsMousepointer);
    WriteFlagLine(Writer, "LightEffects", LightEffects);
    WriteFlagLine(Writer, "TextualEffects", TextualEffects);
    WriteNumberLine(Writer, "CreatureInfo", CreatureInfo);
    WriteFlagLine(Writer, "CreatureMarks", CreatureMarks == 1);
    WriteFlagLine(Writer, "CreatureIcons", CreatureIcons == 1);
    WriteFlagLine(Writer, "NoStretching", NoStretching == 1);
    WriteFlagLine(Writer, "Antialiasing", Antialiasing);
    WriteNumberLine(Writer, "ConfineFramerate", ConfineFramerate);

    for (int Number = 0; Number < HOTKEYS; ++Number)
    {
        if (HotkeyText[Number][0] == 0 && HotkeyObjectType[Number] == 0)
            continue;
        char Text[HOTKEY_LENGTH + 1];
        FormatText(Text, sizeof(Text), "%s%s", HotkeyText[Number], HotkeyAutoSend[Number] ? "\n" : "");
        WriteKey(Writer, "Hotkey");
        Writer.writeText("(");
        Writer.writeNumber(Number);
        Writer.writeText(",");
        Writer.writeString(Text);
        Writer.writeText(",");
        Writer.writeNumber(HotkeyObjectType[Number]);
        Writer.writeText(",");
        Writer.writeNumber(HotkeyObjectData[Number]);
        Writer.writeText(",");
        Writer.writeNumber(HotkeyUseMode[Number]);
        Writer.writeText(")");
        Writer.newLine();
    }

    const int Placement[4] = {WindowedMode.x, WindowedMode.y, WindowedMode.Width, WindowedMode.Height};
    WriteSequence(
        Writer, "WindowedMode", "()", 5, [](int) { return true; },
        [&](int i)
        {
            if (i < 4)
                Writer.writeNumber(Placement[i]);
            else
                Writer.writeText(WindowedMode.Maximized ? "yes" : "no");
        });

    WriteNumberLine(Writer, "ConsoleHeight", ConsoleHeight);
    WriteNumberLine(Writer, "AutomapZoom", AutomapZoom);
    for (int i = 0; i < ContentWindowSizeCount; ++i)
    {
        const TContentWindowSize& Entry = ContentWindowSizes.at(i);
        WriteTuple(Writer, "ContentWindow", {Entry.WindowID, Entry.Height});
    }

    int Methods[3];
    ConfigurationHooks.GetBuddySortMethods(Methods);
    WriteTuple(Writer, "BuddySortmethods", {Methods[0], Methods[1], Methods[2]});
    WriteFlagLine(Writer, "BuddyHideOffline", ConfigurationHooks.GetBuddyHideOffline());

    for (int i = 0; i < OpenDialogCount; ++i)
        WriteNumberLine(Writer, "OpenDialogs", OpenDialogList.at(i));
    WriteNumberLine(Writer, "LastMotD", LastMotD);
    WriteFlagLine(Writer, "CooldownBar", CooldownBar);
    WriteFlagLine(Writer, "InfoMessages", InfoMessages);
    WriteFlagLine(Writer, "EventMessages", EventMessages);
    WriteFlagLine(Writer, "StatusMessages", StatusMessages);
    WriteFlagLine(Writer, "StatusMsgOfOthers", StatusMsgOfOthers);
    WriteFlagLine(Writer, "TimeStamps", TimeStamps);
    WriteFlagLine(Writer, "Levels", Levels);
    WriteFlagLine(Writer, "PrivateMessages", PrivateMessages);
    for (int Channel : OpenChannelList)
        WriteNumberLine(Writer, "OpenChannel", Channel);
    WriteFlagLine(Writer, "ClassicControl", ClassicControl);
    WriteFlagLine(Writer, "AutoChaseOff", AutoChaseOff);
    WriteNumberLine(Writer, "AttackMode", AttackMode);
    WriteNumberLine(Writer, "ChaseMode", ChaseMode);
    WriteNumberLine(Writer, "SecureMode", SecureMode ? 1 : 0);

    WriteNameList(Writer, "White", ConfigurationHooks.GetWhiteListText(), ConfigurationHooks.IsPermanentlyAllowed);
    WriteNameList(Writer, "Ignore", ConfigurationHooks.GetIgnoreListText(), ConfigurationHooks.IsPermanentlyIgnored);

    WriteNumberList(Writer, "KnownTutorialHints", 40,
                    [](int Hint) { return Hint >= 1 && KnownTutorialHints.at(Hint); });

    WriteFlagLine(Writer, "ExperienceBar", ExperienceBar);
    WriteFlagLine(Writer, "LevelBar", LevelBar);
    WriteFlagLine(Writer, "StaminaBar", StaminaBar);
    WriteFlagLine(Writer, "MagLevelBar", MagLevelBar);

    WriteNumberList(Writer, "SkillBars", SKILLS, [](int Skill) { return GetSkillBar(Skill); });

    WriteFlagLine(Writer, "OfflineTrainingBar", OfflineTrainingBar);
    WriteNumberLine(Writer, "SortOrderBuy", SortOrderBuy);
    WriteNumberLine(Writer, "SortOrderSell", SortOrderSell);
    WriteFlagLine(Writer, "BuyWithBackpacks", BuyWithBackpacks);
    WriteFlagLine(Writer, "IgnoreCapacity", IgnoreCapacity);
    WriteFlagLine(Writer, "SellEquipped", SellEquipped);
}
} // namespace

void SetDefaultOptions()
{
    ViewMode = WINDOWED_MODE;
    FullscreenMode.Width = 0;
    BasicBrightness = 32;
    WindowsMousepointer = true;
    LightEffects = true;
    TextualEffects = true;
    CreatureInfo = 2;
    CreatureMarks = 1;
    CreatureIcons = 1;
    NoStretching = 2;
    ConfineFramerate = 50;
    Engine = -1;
    Antialiasing = true;

    for (int Number = 0; Number < HOTKEYS; ++Number)
    {
        HotkeyUseMode[Number] = 0;
        HotkeyObjectData[Number] = 0;
        HotkeyObjectType[Number] = 0;
        HotkeyAutoSend[Number] = false;
        HotkeyText[Number][0] = 0;
    }

    WindowedMode.Maximized = false;
    ConsoleHeight = 0;
    AutomapZoom = 2;
    ContentWindowSizeCount = 0;
    OpenDialogCount = 0;
    LastMotD = 0;
    FreeMessageOfTheDay();

    CooldownBar = true;
    InfoMessages = true;
    EventMessages = true;
    StatusMessages = true;
    StatusMsgOfOthers = true;
    TimeStamps = true;
    Levels = true;
    PrivateMessages = true;
    ClassicControl = false;
    AutoChaseOff = true;
    AttackMode = 2;
    ChaseMode = 0;
    PvPMode = 0;
    SecureMode = true;

    ConfigurationHooks.ClearBuddies();

    ExperienceBar = true;
    LevelBar = true;
    StaminaBar = true;
    OfflineTrainingBar = true;
    MagLevelBar = true;
    for (int Skill = 0; Skill < SKILLS; ++Skill)
        SkillBars[Skill] = true;
    SortOrderBuy = 0;
    SortOrderSell = 2;
    BuyWithBackpacks = false;
    IgnoreCapacity = false;
    SellEquipped = false;

    ConfigurationHooks.ClearIgnoreList();
    ClearQuestLines();
    ClearQuestFlags();
}

namespace
{
// The file at Path was read and found damaged.
void NoteDamaged(const std::string& Path)
{
    ConfigurationDamaged = true;
    ConfigurationLoaded = true;
    // Looked at after the read: a file replaced in between is at worst kept
    // as damaged, never one that was read as damaged replaced unkept.
    DamagedStampKnown = LookAtFile(Path.c_str(), DamagedStamp);
}
} // namespace

bool LoadConfiguration(int& Version)
{
    SetDefaultOptions();
    ConfigurationDamaged = false;
    DamagedStampKnown = false;
    ConfigurationUnread.clear();
    ConfigurationUnkept.clear();
    std::string Path = GetFileName(false, CFG_FILE);
    std::string Text;
    std::string Failure;
    switch (ReadPlayerFile(Path.c_str(), CONFIGURATION_FILE_LIMIT, Text, Failure))
    {
    case TPlayerFileRead::MISSING:
        Version = CLIENT_VERSION;
        ConfigurationLoaded = true;
        return true;
    case TPlayerFileRead::FAILED:
        ConfigurationUnread = Failure;
        ConfigurationLoaded = true;
        return false;
    case TPlayerFileRead::DAMAGED:
        NoteDamaged(Path);
        return false;
    case TPlayerFileRead::READ:
        break;
    }

    TScriptReader Script;
    bool Read = true;
    bool VersionRead = false;
    try
    {
        Script.openText(Text, Path.c_str());
        for (;;)
        {
            Script.nextToken();
            if (Script.Token == TOKEN_END)
                break;
            if (Script.Token != TOKEN_IDENTIFIER)
                Script.error("Identifier expected");
            char Key[20];
            CopyText(Key, Script.getIdentifier(), sizeof(Key));
            Script.readSymbol('=');
            ReadEntry(Script, Key, Version, VersionRead);
        }
    }
    catch (const TMyException&)
    {
        Read = false;
    }
    catch (const std::exception&)
    {
        // A file that asks for more than memory can hold is damaged like any other.
        Read = false;
    }
    Script.close();
    if (!Read)
    {
        SetDefaultOptions();
        NoteDamaged(Path);
        return false;
    }

    // Files of old clients are kept for the data export. Only a file that
    // names its version is one: an empty or version-less file never takes
    // the place of the old client's options.
    if (VersionRead && Version <= 961)
    {
        std::string Failure;
        if (!WriteConfigurationBackup(Text, GetFileName(true, CFG_FILE), Failure))
            ConfigurationUnkept = Failure;
    }
    ConfigurationLoaded = true;
    return true;
}

const std::string& ConfigurationReadFailure()
{
    return ConfigurationUnread;
}

const std::string& ConfigurationBackupFailure()
{
    return ConfigurationUnkept;
}

bool SaveConfiguration(const TTellCopy& Tell, std::string* Why)
{
    if (!ConfigurationLoaded)
        return true;
    std::string Live = GetFileName(false, CFG_FILE);
    if (!ConfigurationUnread.empty())
    {
        if (Why != nullptr)
            *Why = "it could not be read at the start and is kept as it is (" + ConfigurationUnread + ")";
        return false;
    }
    if (!ConfigurationUnkept.empty())
    {
        if (Why != nullptr)
            *Why = "it holds the options of an older client, which could not be kept in '" +
                   std::string(GetFileName(true, CFG_FILE)) + "' (" + ConfigurationUnkept +
                   "), and is kept as it is";
        return false;
    }
    TSaveTurn Turn(TSaveTurn::FILE);
    if (!Turn.take(Live.c_str(), Why))
        return false;
    // The damaged file is set aside only while it stands at the name: what
    // another client saved there since replaces it like any file saved over.
    if (ConfigurationDamaged && DamagedStampKnown)
    {
        TFileStamp Now;
        if (!LookAtFile(Live.c_str(), Now))
        {
            if (Why != nullptr)
                *Why = "it could not be looked at: " + SystemReasonInPlayersWords(errno);
            return false;
        }
        ConfigurationDamaged = Now == DamagedStamp;
    }
    std::string Temporary;
    try
    {
        TScriptWriter Writer;
        Writer.openTemporary(Live.c_str());
        Temporary = Writer.Filename;
        WriteConfiguration(Writer);
        Writer.close();
    }
    catch (const TMyException&)
    {
        const int Code = errno;
        if (!Temporary.empty())
            DiscardTemporary(Temporary.c_str());
        if (Why != nullptr)
            *Why = "it cannot be written: " + SystemReasonInPlayersWords(Code);
        return false;
    }
    // What could not be read goes aside only now that its replacement is complete.
    const TPlaced Placed = PutTemporaryInPlace(Temporary.c_str(), Live.c_str(), ConfigurationDamaged, Tell, Why);
    if (Placed != TPlaced::FAILED)
        ConfigurationDamaged = false;
    return Placed == TPlaced::DONE;
}
