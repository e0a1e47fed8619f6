// The last of the player's files, swept: the world chosen last, the data
// export, an error file larger than is read at once, a saved chat log and a
// data file downloaded into the world's folder. Each file call of a story
// fails in turn, of every kind the client makes on the player's files: what
// the player had is never lost (the old content stays or the new one is
// whole), no temporary file stays, and a story that did not reach its new
// content says so where the client tells such failures. Every run proves
// that its planned fault fired.
#include "app/DataExport.h"
#include "app/ErrorReports.h"
#include "foundation/MessageQueue.h"
#include "foundation/Paths.h"
#include "foundation/Worlds.h"
#include "net/Communication.h"
#include "net/ConnectionState.h"
#include "state/TextBuffer.h"
#include "tests/app/ControlFixture.h"
#include "tests/support/TestHooks.h"
#include "world/Automap.h"
#include "world/Map.h"
#include "world/WorldHooks.h"

#include "../foundation/FileTestHelpers.h"
#include "DataFileDownload.h"
#include "FaultSweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#ifdef NEMRA_TEST_HOOKS

namespace fs = std::filesystem;
using Platform::TCallKind;
using namespace FaultSweeps;

namespace
{
// Every kind of call the client makes on the player's files and folders; a
// story sweeps those it makes.
const std::vector<TCallKind> FILE_CALLS = {
    TCallKind::OPEN,     TCallKind::READ,        TCallKind::WRITE,  TCallKind::FSYNC,   TCallKind::RENAME,
    TCallKind::MKDIR,    TCallKind::UNLINK,      TCallKind::FDOPEN, TCallKind::CHMOD,   TCallKind::STAT,
    TCallKind::TRUNCATE, TCallKind::FCNTL,       TCallKind::FLOCK,  TCallKind::LSEEK,   TCallKind::READLINK,
    TCallKind::FSEEK,    TCallKind::FOPENCOOKIE, TCallKind::ACCESS, TCallKind::OPENDIR, TCallKind::READDIR};

// What the system answers to each kind when it fails.
std::vector<int> ErrorsOf(TCallKind Kind)
{
    switch (Kind)
    {
    case TCallKind::FLOCK:
        return {ENOLCK, EINTR};
    case TCallKind::OPENDIR:
        return {EACCES, EMFILE};
    case TCallKind::ACCESS:
    case TCallKind::READDIR:
        return {EIO, EACCES};
    case TCallKind::FCNTL:
        return {EACCES, ENOLCK};
    case TCallKind::STAT:
    case TCallKind::LSEEK:
    case TCallKind::FSEEK:
    case TCallKind::READLINK:
        return {EIO, EACCES};
    case TCallKind::FDOPEN:
    case TCallKind::FOPENCOOKIE:
        return {ENOMEM, EMFILE};
    case TCallKind::CHMOD:
        return {EPERM, EROFS};
    case TCallKind::TRUNCATE:
        return {EIO, EPERM};
    default:
        return DiskErrorsOf(Kind);
    }
}

// Sweeps Story over every file call it makes, proving each fault: the clean
// run and a run played again fail nothing, every other run fails exactly the
// one call planned for it, and at least one such run is made.
void SweepProvingFaults(TStory Story)
{
    Story.Prepare();
    Platform::ClearCallFaults();
    Story.Run();
    for (TCallKind Kind : FILE_CALLS)
        if (Platform::CallCount(Kind) > 0)
            Story.Kinds.push_back(Kind);
    int Faulted = 0;
    bool Clean = true;
    bool Prepared = false;
    const std::function<void()> Prepare = Story.Prepare;
    Story.Prepare = [&, Prepare]
    {
        Prepared = true;
        Prepare();
    };
    const std::function<bool()> Run = Story.Run;
    Story.Run = [&, Run]
    {
        const bool Told = Run();
        const bool Planned = Prepared && !Clean;
        Clean = Clean && !Prepared;
        Prepared = false;
        Faulted += Planned;
        EXPECT_EQ(Platform::CallsFailed(), Planned ? 1 : 0)
            << (Planned ? "the planned fault did not fire (once)" : "a call failed in a run without a fault");
        return Told;
    };
    Story.Errors = ErrorsOf;
    Sweep(Story);
    EXPECT_GT(Faulted, 0) << "the sweep tried no fault";
}

// The file's content, "<none>" when there is none.
std::string Content(const std::string& Path)
{
    return fs::exists(Path) ? ReadFile(Path) : "<none>";
}

// The types of the messages waiting, which are taken.
std::vector<int> TakeMessageTypes()
{
    std::vector<int> Types;
    while (!MessageQueue.isEmpty())
    {
        TQueuedMessage* Message = MessageQueue.getMessage();
        Types.push_back(Message->Type);
        Message->releaseData();
        delete Message;
    }
    return Types;
}

bool HasType(const std::vector<int>& Types, int Type)
{
    return std::find(Types.begin(), Types.end(), Type) != Types.end();
}

// A chat log without the times of its saves.
std::string WithoutTimes(std::string Log)
{
    const std::string Saved = " saved at ";
    for (size_t At = Log.find(Saved); At != std::string::npos; At = Log.find(Saved, At + Saved.size()))
        Log.erase(At + Saved.size(), Log.find('\n', At) - At - Saved.size());
    return Log;
}

// Reports of earlier runs, more than the first 64 KiB of the error file hold;
// each named by its title.
std::string ManyReports(std::vector<std::string>& Titles)
{
    std::string File;
    for (int i = 0; i < 40; ++i)
    {
        Titles.push_back("Debug Assertion 10.38 FileStories.cpp " + std::to_string(i + 1));
        File += "\n+" + std::string(63, '-') + "\n" + Titles.back() + "\nMon Jan  5 10:00:00 2026\n";
        for (int Line = 0; Line < 20; ++Line)
            File += "Detail " + std::to_string(Line) + ": " + std::string(90, char('a' + i % 26)) + "\n";
        File += std::string(64, '-');
    }
    return File;
}

// The titles of the reports a start offers; they are then sent and taken out
// of the error file, as at a game login.
std::vector<std::string> OfferAndSend()
{
    ReadErrorFile();
    std::vector<std::string> Offered;
    for (int i = 0; i < GetNumberOfErrorReports(); ++i)
        Offered.emplace_back(GetErrorReportTitle(i));
    DeleteErrorFile();
    FinishErrorFileTakeOut();
    ClearErrorReports();
    return Offered;
}

class FileStoriesSweep : public CControlTest
{
protected:
    void SetUp() override
    {
        CControlTest::SetUp();
        User.emplace(Folder.Path);
        Setting.emplace(Folder.Path);
        SavedWorld = WorldHooks;
        TWorldHooks World = QuietWorldHooks();
        // Named in full: another test file of the same unity batch has lines of its own.
        World.TellFileProblem = [](const char* Text, bool) { FaultSweeps::ConsoleLines.emplace_back(Text); };
        InstallWorldHooks(World);
        // Only the built-in world, as at a start without world files.
        LoadWorldsFrom(TWorldFolders{}, "");
    }
    void TearDown() override
    {
        Platform::ClearCallFaults();
        AbortPatch();
        ConnectionState = OFFLINE;
        InitAutomap();
        ClearErrorReports();
        MessageQueue.clearMessages();
        TakeUnreportedFileProblems();
        FaultSweeps::ConsoleLines.clear();
        Setting.reset();
        InstallWorldHooks(SavedWorld);
        User.reset();
        CControlTest::TearDown();
    }

public:
    // The player chooses the built-in world where another was chosen last:
    // the next start plays it, or asks, never the world the player left.
    TStory worldChosenLast()
    {
        const std::string File = GetUserFilePath(LAST_WORLD_FILE);
        return {"the world chosen last",
                {},
                [=]
                {
                    CleanUserFolder();
                    WriteFile(File, "elsewhere\n");
                },
                [=]
                {
                    // The world played is remembered.
                    EXPECT_TRUE(SelectWorld(BUILT_IN_WORLD_ID));
                    RememberWorldInPlay();
                    // The choice is a convenience the client does not report:
                    // a next start that asks is what the player sees.
                    return !fs::exists(File);
                },
                [=](bool& New)
                {
                    const std::string Now = Content(File);
                    New = Now == std::string(BUILT_IN_WORLD_ID) + "\n";
                    return New || Now == "<none>" ? std::string() : "the next start plays: " + Now;
                }};
    }

    // The export of the old client's options and of the explored map, one
    // block of which changed since it was saved.
    TStory dataExport()
    {
        const std::string Export = GetFileName(false, EXPORT_FILE);
        const std::string Backup = GetFileName(true, CFG_FILE);
        const TCoordinate Field{1000, 2000, 7};
        const std::string Block = GetAutomapFileName(Field.x / 256, Field.y / 256, Field.z);
        return {"the data export",
                {},
                [=, this]
                {
                    CleanUserFolder();
                    if (OldBlock.empty())
                    {
                        ASSERT_TRUE(SetAutomapMark(Field, 1, "old"));
                        ASSERT_TRUE(SaveAutomap());
                        OldBlock = ReadFile(Block);
                        InitAutomap();
                    }
                    WriteFile(Block, OldBlock);
                    WriteFile(Backup, OLD_OPTIONS);
                    WriteFile(Export, "{\"configbackup\":\"an earlier export\"}\n");
                    ASSERT_TRUE(SetAutomapMark(Field, 2, "new"));
                },
                [=, this]
                {
                    ExportData();
                    const std::vector<int> Types = TakeMessageTypes();
                    Succeeded = HasType(Types, MESSAGE_EXPORT_SUCCESSFUL);
                    return HasType(Types, MESSAGE_MESSAGEBOX) || !FaultSweeps::ConsoleLines.empty();
                },
                [=, this](bool& New)
                {
                    const std::string Now = Content(Export);
                    if (NewExport.empty())
                        NewExport = Now;
                    New = Now == NewExport;
                    if (!New && Now != "{\"configbackup\":\"an earlier export\"}\n")
                        return "the export is neither old nor new:\n" + Now;
                    if (Succeeded != New)
                        return std::string(Succeeded ? "an export that was not written is told as done"
                                                     : "a written export is not told");
                    if (Content(Backup) != OLD_OPTIONS)
                        return std::string("the old client's options changed");
                    const std::string Map = Content(Block);
                    if (Map != OldBlock && Map != NewBlock && !NewBlock.empty())
                        return std::string("the map block is neither old nor new");
                    // What the player explored is still saved by the next save.
                    if (!SaveAutomap())
                        return std::string("the explored map cannot be saved after the export");
                    if (NewBlock.empty())
                        NewBlock = Content(Block);
                    return Content(Block) == NewBlock ? std::string() : "the explored mark was lost";
                }};
    }

    // A start offers the reports of the error file's first 64 KiB and sends
    // them; the others wait for later starts, and each goes once.
    TStory largeErrorFile()
    {
        const std::string ErrorFile = GetFileName(false, ERROR_FILE);
        return {"an error file over 64 KiB",
                {},
                [=, this]
                {
                    CleanUserFolder();
                    AllReports.clear();
                    WriteFile(ErrorFile, ManyReports(AllReports));
                },
                [=, this]
                {
                    Offered = OfferAndSend();
                    // Fewer offered: the client says on its standard error
                    // that they stay for the next start.
                    return Offered.size() < FirstPart.size();
                },
                [=, this](bool& New)
                {
                    std::vector<std::string> Later;
                    for (int Start = 0; Start < 10 && fs::exists(ErrorFile); ++Start)
                        for (const std::string& Title : OfferAndSend())
                            Later.push_back(Title);
                    if (FirstPart.empty())
                        FirstPart = Offered;
                    if (FirstPart.empty() || FirstPart.size() >= AllReports.size())
                        return "the first start offers " + std::to_string(FirstPart.size()) + " of " +
                               std::to_string(AllReports.size()) + " reports";
                    New = Offered == FirstPart && Later.size() == AllReports.size() - FirstPart.size();
                    std::vector<std::string> Sent = Offered;
                    Sent.insert(Sent.end(), Later.begin(), Later.end());
                    std::sort(Sent.begin(), Sent.end());
                    std::vector<std::string> All = AllReports;
                    std::sort(All.begin(), All.end());
                    if (Sent != All)
                        return "sent " + std::to_string(Offered.size()) + " now and " +
                               std::to_string(Later.size()) + " later of " + std::to_string(All.size()) +
                               " reports: lost or sent twice";
                    if (fs::exists(ErrorFile) || fs::exists(ErrorFile + ".sent"))
                        return std::string("the error file or its record of sent reports stays");
                    return std::string();
                }};
    }

    // A chat channel of many lines is appended to the log of earlier saves.
    TStory chatLog()
    {
        const std::string Log = GetChatLogFileName("Help");
        const std::string OldLog = "\nChannel Help saved at Mon Jan  5 10:00:00 2026\nan old line\n";
        return {"a saved chat log",
                {},
                [=, this]
                {
                    CleanUserFolder();
                    WriteFile(Log, OldLog);
                    if (Chat.First == nullptr)
                        for (int i = 0; i < 50; ++i)
                            AppendTextLine(("line " + std::to_string(i)).c_str(), 0, &Chat, 0, TALK_SAY, nullptr);
                },
                [=, this]
                {
                    std::string Failure;
                    const bool Saved = AppendChatLog(Log.c_str(), "Help", &Chat, Failure);
                    // The console shows Failure in the Server Log.
                    EXPECT_EQ(Saved, Failure.empty()) << Failure;
                    return !Saved;
                },
                [=, this](bool& New)
                {
                    const std::string Now = WithoutTimes(Content(Log));
                    if (NewLog.empty())
                        NewLog = Now;
                    New = Now == NewLog;
                    return New || Now == WithoutTimes(OldLog) ? std::string() : "the chat log is torn:\n" + Now;
                }};
    }

    // A whole data file downloaded for a world that has no copy of its own
    // yet: checked and put in place in the world's folder beside the
    // install's; played again without the fault, the login server's next
    // offer brings it.
    TStory download()
    {
        const std::string World = std::string(GetWorldDirectory()) + "/Nemra.dat";
        const std::string Install = Setting->Program + "/Nemra.dat";
        TStory Story{"a data-file download",
                     {},
                     [=, this]
                     {
                         CleanUserFolder();
                         AbortPatch();
                         if (OldData.empty())
                         {
                             OldData = ReadFile(std::string(NEMRA_BINARY_DIR) + "/data/Nemra.dat");
                             // The new version differs in its signature, the first four bytes.
                             NewData = OldData;
                             NewData[0] = static_cast<char>(NewData[0] ^ 0x5A);
                         }
                         WriteFile(Install, OldData);
                     },
                     [=, this]
                     {
                         const std::vector<uint8_t> Data(NewData.begin(), NewData.end());
                         return TakeDataFileDownload(Data, true, OldData, [this] { return takeLog(); });
                     },
                     [=, this](bool& New)
                     {
                         const std::string Now = Content(World);
                         New = Now == NewData;
                         if (Content(Install) != OldData)
                             return std::string("the install's data file changed");
                         if (!New && Now != "<none>")
                             return "the world's data file is neither none nor new (" + std::to_string(Now.size()) +
                                    " bytes)";
                         if (std::string(GetFileName(false, DAT_FILE)) != (New ? World : Install))
                             return "the client loads " + std::string(GetFileName(false, DAT_FILE));
                         // The next start takes what was not put in place.
                         RemoveLeftoverTemporaryFiles();
                         if (fs::exists(GetFileName(true, DAT_FILE)))
                             return std::string("the download outlives the next start");
                         return std::string();
                     }};
        Story.Retried = true;
        return Story;
    }

protected:
    TTempDirectory Folder;
    std::optional<TUserFolderIn> User;
    std::optional<TDownloadSetting> Setting;
    TWorldHooks SavedWorld;
    // What the stories found in their clean run, and what the last run did.
    std::string OldBlock, NewBlock, NewExport, NewLog, OldData, NewData;
    bool Succeeded = false;
    std::vector<std::string> AllReports, FirstPart, Offered;
    CTextBuffer Chat{TALK_SAY};
};

struct TFileStory
{
    const char* Name;
    TStory (FileStoriesSweep::*Make)();
};

void PrintTo(const TFileStory& Story, std::ostream* Out)
{
    *Out << Story.Name;
}

class FileStories : public FileStoriesSweep, public ::testing::WithParamInterface<TFileStory>
{
};

TEST_P(FileStories, KeepWhatThePlayerHad)
{
    SweepProvingFaults((this->*GetParam().Make)());
}

const TFileStory STORIES[] = {
    {"LastWorld", &FileStoriesSweep::worldChosenLast}, {"DataExport", &FileStoriesSweep::dataExport},
    {"LargeErrorFile", &FileStoriesSweep::largeErrorFile}, {"ChatLog", &FileStoriesSweep::chatLog},
    {"Download", &FileStoriesSweep::download},
};

INSTANTIATE_TEST_SUITE_P(Files, FileStories, ::testing::ValuesIn(STORIES),
                         [](const ::testing::TestParamInfo<TFileStory>& Info) { return Info.param.Name; });
} // namespace

#endif
