#include "app/DataExport.h"
#include "app/ErrorFileTiming.h"
#include "app/ErrorReports.h"

#include "app/GamePhase.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/Paths.h"
#include "foundation/Worlds.h"
#include "net/ConnectionState.h"
#include "net/Dispatcher.h"
#include "net/Network.h"
#include "net/XTEA.h"
#include "platform/Clock.h"
#include "platform/FaultSeam.h"
#include "platform/FileLock.h"
#include "state/Account.h"
#include "tests/support/BoundedWaits.h"
#include "world/Automap.h"

#include "../foundation/FileTestHelpers.h"
#include "../net/NetTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
int ModeOf(const std::string& Path)
{
    struct stat Info
    {
    };
    stat(Path.c_str(), &Info);
    return static_cast<int>(Info.st_mode & 0777);
}

class ErrorReportsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("XDG_DATA_HOME", Folder.Path.c_str(), 1);
        ProvidePaths("");
        ErrorFile = GetFileName(false, ERROR_FILE);
        ForgetTheErrorFile();
        ResetPacketTypes();
        MessageQueue.clearMessages();
        // The export holds the explored map in memory: none, as at a start.
        InitAutomap();
    }
    void TearDown() override
    {
        ErrorFileTiming = SavedTiming;
        std::error_code Ignored;
        std::filesystem::remove_all(ErrorFile, Ignored);
        ForgetTheErrorFile();
        ResetPacketTypes();
        MessageQueue.clearMessages();
    }
    // What a case left of the reports, of what was read and of a taking out
    // still due goes: a read of a folder without an error file forgets it.
    void ForgetTheErrorFile()
    {
        ClearErrorReports();
        ReadErrorFile();
    }
    void Write(const std::string& Text) { WriteFile(ErrorFile, Text); }
    // A second world, "other", besides the built-in one, which stays in
    // play; the built-in world's id.
    std::string AddOtherWorld()
    {
        const std::string Home = std::filesystem::path(ErrorFile).parent_path().filename();
        const std::string Worlds = Folder / "worlds";
        std::filesystem::create_directories(Worlds);
        WriteFile(Worlds + "/other.world",
                  "name = Other\nlogin = other.example.org\nkey = " + GetCurrentWorld()->Modulus +
                      "\nweb = https://other.example.org\n");
        LoadWorldsFrom({Worlds, ""}, Home);
        EXPECT_EQ(GetCurrentWorld()->Id, Home);
        return Home;
    }
    // What a change of world does with the reports: the next world's file is
    // read in place of the last one's.
    static void PlayWorld(const std::string& Id)
    {
        FinishErrorFileTakeOut();
        ClearErrorReports();
        ProvideWorldFolder(WorldWithId(Id));
        ASSERT_TRUE(SelectWorld(Id));
        ReadErrorFile();
    }
    // The last good export stays, the failure box comes first and no
    // temporary file is left.
    void ExpectFailedExportKept(const std::string& Good)
    {
        EXPECT_EQ(ReadFile(GetFileName(false, EXPORT_FILE)), Good);
        ASSERT_FALSE(MessageQueue.isEmpty());
        EXPECT_EQ(MessageQueue.peekMessage()->Type, MESSAGE_MESSAGEBOX);
        EXPECT_STREQ(reinterpret_cast<const char*>(MessageQueue.peekMessage()->Data1), "Export Data");
        MessageQueue.clearMessages();
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder / "nemra"), {}), 3)
            << "the export, the backup and the worlds' folder; no temporary file";
    }

    TTempDirectory Folder;
    std::string ErrorFile;
    const TErrorFileTiming SavedTiming = ErrorFileTiming;
};

TEST_F(ErrorReportsTest, TwoCrashesAreReadBackAsTwoReports)
{
    const TMyException First(__FILE__, 100, "first failure", "Value", 7, "", 0, "");
    const TMyException Second(__FILE__, 200, "second failure", "", 0, "", 0, "");
    AppendErrorReport(First);
    AppendErrorReport(Second);
    const std::string Text = ReadFile(ErrorFile);
    EXPECT_EQ(Text.rfind("\n+" + std::string(63, '-') + "\nDebug Assertion 10.38 ", 0), 0u) << Text;
    EXPECT_NE(Text.find("Graphic Engine: "), std::string::npos);
    EXPECT_NE(Text.find("Operating System: "), std::string::npos);
    EXPECT_EQ(Text.substr(Text.size() - 64), std::string(64, '-'));

    ReadErrorFile();
    ASSERT_EQ(GetNumberOfErrorReports(), 2);
    EXPECT_NE(std::string(GetErrorReportTitle(0)).find("ErrorReportsTest.cpp 100"), std::string::npos);
    EXPECT_NE(std::string(GetErrorReportTitle(1)).find("ErrorReportsTest.cpp 200"), std::string::npos);
    EXPECT_EQ(std::string(GetErrorReportDate(0)).size(), 24u) << GetErrorReportDate(0);
    EXPECT_NE(std::string(GetErrorReportLines(1)).find("second failure"), std::string::npos);
    EXPECT_STREQ(GetErrorReportTitle(5), "");

    DeleteErrorFile();
    EXPECT_FALSE(std::filesystem::exists(ErrorFile));
}

TEST_F(ErrorReportsTest, ReaderFollowsTheRecordMarks)
{
    Write("\n+---\nTitle one\nDate one\nPlayer Position: [\n-more\nignored\n"
          "+---\n" + std::string(80, 'T') + "\nDate two\n"
          "+---\nTitle three\nDate three\nline\n-\n"
          "+---\nTitle four\n");
    ReadErrorFile();
    ASSERT_EQ(GetNumberOfErrorReports(), 3);
    EXPECT_STREQ(GetErrorReportLines(0), "Player Position: [ (truncated input line)");
    // The second record was never closed: the next "+" drops it.
    EXPECT_STREQ(GetErrorReportTitle(1), "Title three");
    EXPECT_STREQ(GetErrorReportLines(1), "line");
    // A record that the file ends without a "-" line stays.
    EXPECT_STREQ(GetErrorReportTitle(2), "Title four");

    ClearErrorReports();
    SetErrorReportTitle(std::string(80, 'T').c_str());
    EXPECT_EQ(std::string(GetErrorReportTitle(0)), std::string(63, 'T'));
    SetErrorReportComment(std::string(600, 'c').c_str());
    EXPECT_EQ(std::string(GetErrorReportComment(0)).size(), 511u);
    for (int i = 0; i < 100; ++i)
        AddErrorReportLine(std::string(100, 'l').c_str());
    EXPECT_EQ(std::string(GetErrorReportLines(0)).size(), 2047u);

    ClearErrorReports();
    SetErrorReportComment("dropped");
    EXPECT_EQ(GetNumberOfErrorReports(), 0);
}

TEST_F(ErrorReportsTest, PacketTypesAreListedNewestFirst)
{
    std::ostringstream None;
    OutputControlErrorInformations(None);
    EXPECT_EQ(None.str().find("Last Packet Types:"), std::string::npos);

    RecordPacketType(10);
    RecordPacketType(20);
    RecordPacketType(255);
    std::ostringstream Three;
    OutputControlErrorInformations(Three);
    EXPECT_NE(Three.str().find("Last Packet Types: 255 020 010 000 000 000 000 000 000 000\n"), std::string::npos)
        << Three.str();

    for (int Type = 1; Type <= 12; ++Type)
        RecordPacketType(Type);
    std::ostringstream Wrapped;
    OutputControlErrorInformations(Wrapped);
    EXPECT_NE(Wrapped.str().find("Last Packet Types: 012 011 010 009 008 007 006 005 004 003\n"), std::string::npos)
        << Wrapped.str();
}

TEST_F(ErrorReportsTest, ReportNamesThePlayerAndTheServerAddress)
{
    TAccountManager& Account = TAccountManager::getInstance();
    THostData Host;
    Host.setAddress(127, 0, 0, 1);
    Host.setPort(7172);
    Account.Characters.clear();
    Account.addCharacter("Tester", "Local", 0, Host);
    Account.setActiveCharacter(0);
    std::ostringstream Report;
    WriteErrorReport(Report, TMyException(__FILE__, 1, "failure", "", 0, "", 0, ""));
    Account.Characters.clear();
    Account.ActiveCharacter = -1;
    EXPECT_NE(Report.str().find("Player Name: Tester (Local)\n"), std::string::npos) << Report.str();
    // "127.0.0.1:7172" character by character.
    EXPECT_NE(Report.str().find("Player Action: 049 050 055 046 048 046 048 046 049 058 055 049 055 050\n"),
              std::string::npos)
        << Report.str();
}

TEST_F(ErrorReportsTest, ExportWritesTheBackupAndShowsSuccess)
{
    {
        std::ofstream Backup(GetFileName(true, CFG_FILE), std::ios::binary);
        Backup << "Line one\nLine two\n";
    }
    ExportData();
    const std::string Text = ReadFile(GetFileName(false, EXPORT_FILE));
    EXPECT_EQ(Text, "{\"configbackup\":\"Line one\\nLine two\\n\"}\n");
    ASSERT_FALSE(MessageQueue.isEmpty());
    EXPECT_EQ(MessageQueue.peekMessage()->Type, MESSAGE_EXPORT_SUCCESSFUL);
    MessageQueue.clearMessages();

    // Without a backup or any automap the file is empty, and a second export
    // overwrites the first.
    std::filesystem::remove(GetFileName(true, CFG_FILE));
    ExportData();
    EXPECT_EQ(ReadFile(GetFileName(false, EXPORT_FILE)), "");
    EXPECT_EQ(MessageQueue.peekMessage()->Type, MESSAGE_EXPORT_SUCCESSFUL);
}

// The export is written like the options: the previous export stays whole
// until a complete new one replaces it, and success is told only then.
TEST_F(ErrorReportsTest, FailedExportKeepsTheOldOneAndSaysSo)
{
    const std::string Export = GetFileName(false, EXPORT_FILE);
    WriteFile(GetFileName(true, CFG_FILE), std::string(20000, 'c'));
    ExportData();
    const std::string Good = ReadFile(Export);
    ASSERT_GT(Good.size(), 20000u);
    EXPECT_EQ(ModeOf(Export), 0600);
    MessageQueue.clearMessages();

    // The disk runs full in the middle of the file.
    WriteFile(GetFileName(true, CFG_FILE), std::string(40000, 'd'));
    WithFileSizeLimit(30000, [] { ExportData(); });
    ExpectFailedExportKept(Good);
}

// The export holds the automap as saved on the disk: when a changed block
// cannot be saved first, the export fails whole and the last one stays.
TEST_F(ErrorReportsTest, ExportFailsWhenTheAutomapCannotBeSaved)
{
    const std::string Export = GetFileName(false, EXPORT_FILE);
    WriteFile(GetFileName(true, CFG_FILE), "first\n");
    ExportData();
    const std::string Good = ReadFile(Export);
    ASSERT_FALSE(Good.empty());
    MessageQueue.clearMessages();

    // A block file is larger than the disk allows.
    WriteFile(GetFileName(true, CFG_FILE), "second\n");
    TAutomapBlock& Block = GetAutomapBlock(4, 4, 7);
    Block.Colors[0] = 1;
    Block.Dirty = true;
    WithFileSizeLimit(100000, [] { ExportData(); });
    ExpectFailedExportKept(Good);

    // With room again the block is saved and exported.
    ExportData();
    EXPECT_EQ(MessageQueue.peekMessage()->Type, MESSAGE_EXPORT_SUCCESSFUL);
    const std::string Text = ReadFile(Export);
    EXPECT_EQ(Text.rfind("{\"configbackup\":\"second\\n\"}\n", 0), 0u);
    EXPECT_TRUE(Holds(Text, "\"colordata\""));
    InitAutomap();
}

// A link planted at the export's name is replaced, never followed.
TEST_F(ErrorReportsTest, ExportReplacesAPlantedLink)
{
    const std::string Export = GetFileName(false, EXPORT_FILE);
    WriteFile(Folder / "elsewhere", "keep");
    std::filesystem::create_symlink(Folder / "elsewhere", Export);
    std::filesystem::remove(GetFileName(true, CFG_FILE));
    ExportData();
    EXPECT_EQ(ReadFile(Folder / "elsewhere"), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(Export));
    EXPECT_EQ(ReadFile(Export), "");
    EXPECT_EQ(MessageQueue.peekMessage()->Type, MESSAGE_EXPORT_SUCCESSFUL);
}

// Crashes that are never sent stop adding to the error file before it grows
// past what is read back: the reports it holds are still offered.
TEST_F(ErrorReportsTest, ErrorFileStopsGrowingBeforeItCannotBeReadBack)
{
    const TMyException Failure(__FILE__, 100, "failure", "", 0, "", 0, "");
    for (int i = 0; i < 200; ++i)
        AppendErrorReport(Failure);
    const auto Size = std::filesystem::file_size(ErrorFile);
    EXPECT_LE(Size, static_cast<std::uintmax_t>(ERROR_FILE_LIMIT));
    ReadErrorFile();
    EXPECT_GT(GetNumberOfErrorReports(), 10);
    // Only whole reports were kept.
    EXPECT_EQ(ReadFile(ErrorFile).substr(Size - 64), std::string(64, '-'));
}

// The error file is the player's only, and a link at its name is not followed.
TEST_F(ErrorReportsTest, ErrorFileIsPrivateAndNeverALink)
{
    const TMyException Failure(__FILE__, 100, "failure", "", 0, "", 0, "");
    AppendErrorReport(Failure);
    EXPECT_EQ(ModeOf(ErrorFile), 0600);
    // A file of an earlier run that others could read is narrowed.
    chmod(ErrorFile.c_str(), 0644);
    AppendErrorReport(Failure);
    EXPECT_EQ(ModeOf(ErrorFile), 0600);

    std::filesystem::remove(ErrorFile);
    WriteFile(Folder / "elsewhere", "keep");
    std::filesystem::create_symlink(Folder / "elsewhere", ErrorFile);
    AppendErrorReport(Failure);
    EXPECT_EQ(ReadFile(Folder / "elsewhere"), "keep");
}

// A report that does not fit on the disk is left out whole: the reports
// before it are still read back, and no half report follows them.
TEST_F(ErrorReportsTest, ReportThatDoesNotFitLeavesTheErrorFileAsItWas)
{
    AppendErrorReport(TMyException(__FILE__, 100, "first failure", "", 0, "", 0, ""));
    const std::string Held = ReadFile(ErrorFile);
    WithFileSizeLimit(
        Held.size() + 100,
        [] { AppendErrorReport(TMyException(__FILE__, 200, "second failure", "", 0, "", 0, "")); });
    EXPECT_EQ(ReadFile(ErrorFile), Held);
    ReadErrorFile();
    EXPECT_EQ(GetNumberOfErrorReports(), 1);
}
} // namespace

namespace
{
// Report Number of the error file as a crash writes it, about 1 KiB long.
std::string NumberedReport(int Number, size_t Lines = 8)
{
    std::string Text = "\n+" + std::string(63, '-') + "\nDebug Assertion 10.38 Crash.cpp " + std::to_string(Number) +
                       "\nSat Mar 29 14:05:09 2014\n";
    for (size_t Line = 0; Line < Lines; ++Line)
        Text += "Line " + std::string(120, 'x') + "\n";
    return Text + std::string(64, '-');
}

// The numbers of the reports read back, in order.
std::vector<int> OfferedNumbers()
{
    std::vector<int> Numbers;
    for (int Report = 0; Report < GetNumberOfErrorReports(); ++Report)
    {
        const std::string Title = GetErrorReportTitle(Report);
        Numbers.push_back(std::atoi(Title.substr(Title.rfind(' ') + 1).c_str()));
    }
    return Numbers;
}

// An error file larger than is read at once (a crash storm, an older client)
// is offered a part at a time, in order: what a sent part leaves in the file
// is exactly the reports not yet offered, until none is left.
TEST_F(ErrorReportsTest, LargeErrorFileIsOfferedAPartAtATime)
{
    std::string Whole;
    for (int Number = 0; Number < 150; ++Number)
        Whole += NumberedReport(Number);
    ASSERT_GT(Whole.size(), 2u * static_cast<size_t>(ERROR_FILE_LIMIT));
    Write(Whole);
    std::vector<int> Offered;
    for (int Start = 0; Start < 10 && std::filesystem::exists(ErrorFile); ++Start)
    {
        ClearErrorReports();
        ReadErrorFile();
        const std::vector<int> Part = OfferedNumbers();
        ASSERT_FALSE(Part.empty()) << "start " << Start;
        Offered.insert(Offered.end(), Part.begin(), Part.end());
        // The next login sends them and takes them out of the file.
        ClearErrorReports();
        DeleteErrorFile();
        if (std::filesystem::exists(ErrorFile))
        {
            std::string Rest;
            for (int Number = Offered.back() + 1; Number < 150; ++Number)
                Rest += NumberedReport(Number);
            // The line end before the first report left stays with the part sent.
            EXPECT_EQ("\n" + ReadFile(ErrorFile), Rest) << "start " << Start;
            EXPECT_EQ(ModeOf(ErrorFile), 0600);
        }
    }
    std::vector<int> All(150);
    for (int Number = 0; Number < 150; ++Number)
        All[static_cast<size_t>(Number)] = Number;
    EXPECT_EQ(Offered, All);
    EXPECT_FALSE(std::filesystem::exists(ErrorFile));
}

// Only what was offered leaves the file: a report that another client wrote
// after the start stays for the next one, and the player's Cancel takes away
// nothing that was not shown.
TEST_F(ErrorReportsTest, ReportsWrittenAfterTheStartStay)
{
    struct TCase
    {
        const char* Name;
        std::string AtStart;
    } Cases[] = {
        {"reports offered", NumberedReport(1) + NumberedReport(2)},
        {"no error file at the start", ""},
        {"a report cut short at the end", NumberedReport(1) + "\n+" + std::string(63, '-') + "\nDebug Assertion"},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        std::filesystem::remove(ErrorFile);
        if (!Case.AtStart.empty())
            Write(Case.AtStart);
        ClearErrorReports();
        ReadErrorFile();
        AppendErrorReport(TMyException(__FILE__, 300, "later failure", "", 0, "", 0, ""));
        ClearErrorReports();
        DeleteErrorFile();
        ReadErrorFile();
        ASSERT_EQ(GetNumberOfErrorReports(), 1);
        EXPECT_NE(std::string(GetErrorReportTitle(0)).find("ErrorReportsTest.cpp 300"), std::string::npos);
        ClearErrorReports();
        DeleteErrorFile();
        EXPECT_FALSE(std::filesystem::exists(ErrorFile));
    }
}

// A report longer than what is read at once is offered as far as it was
// read; its rest, no report of its own, goes at the next start, and the
// report after it is offered whole.
TEST_F(ErrorReportsTest, ReportLongerThanWhatIsReadIsOfferedInPart)
{
    Write(NumberedReport(1, 1000) + NumberedReport(2));
    ReadErrorFile();
    EXPECT_EQ(OfferedNumbers(), std::vector<int>{1});
    EXPECT_EQ(std::string(GetErrorReportLines(0)).size(), 2047u);
    ClearErrorReports();
    DeleteErrorFile();
    ReadErrorFile();
    EXPECT_EQ(OfferedNumbers(), std::vector<int>{2});
    ClearErrorReports();
    DeleteErrorFile();
    EXPECT_FALSE(std::filesystem::exists(ErrorFile));
}

// What cannot be read offers nothing and goes at the next login; a folder
// of that name stays.
TEST_F(ErrorReportsTest, UnreadableErrorFileGoesButAFolderStays)
{
    struct TCase
    {
        const char* Name;
        std::function<void(const std::string&)> Plant;
        bool Stays;
    } Cases[] = {
        {"pipe", [](const std::string& Path) { ASSERT_EQ(mkfifo(Path.c_str(), 0600), 0); }, false},
        {"link", [](const std::string& Path) { std::filesystem::create_symlink("/dev/zero", Path); }, false},
        {"folder", [](const std::string& Path) { std::filesystem::create_directory(Path); }, true},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Case.Plant(ErrorFile);
        ReadErrorFile();
        EXPECT_EQ(GetNumberOfErrorReports(), 0);
        DeleteErrorFile();
        EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(ErrorFile)), Case.Stays);
        std::filesystem::remove(ErrorFile);
    }
}
} // namespace

namespace
{
// The pause in the taking out is built only with the test hooks.
#ifdef NEMRA_TEST_HOOKS
// The other client of the same player, a process of its own that adds a
// report with the number 300 once told to go.
struct TOtherClient
{
    pid_t Process = -1;
    int Go = -1;
    // Its exit status once it was seen to end.
    int Status = -1;
};
TOtherClient OtherClient;
std::string LockedFileName;

// Whether Process has the file Path open (or had it, before it was removed).
bool HasOpen(pid_t Process, const std::string& Path)
{
    std::error_code Failed;
    for (const auto& Entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(Process) + "/fd", Failed))
    {
        std::error_code Unread;
        const std::string Target = std::filesystem::read_symlink(Entry.path(), Unread).string();
        if (Target == Path || Target == Path + " (deleted)")
            return true;
    }
    return false;
}

// While this client takes the offered reports out, just before it removes or
// replaces the file, the other one starts its report and gets as far as
// opening the error file.
void LetTheOtherClientAppend()
{
    ASSERT_EQ(write(OtherClient.Go, "g", 1), 1);
    const uint64_t Deadline = Platform::MonotonicMilliseconds() + 60000;
    while (!HasOpen(OtherClient.Process, LockedFileName))
    {
        int Status = 0;
        if (waitpid(OtherClient.Process, &Status, WNOHANG) == OtherClient.Process)
        {
            OtherClient.Status = Status;
            return;
        }
        ASSERT_LT(Platform::MonotonicMilliseconds(), Deadline)
            << "the other client never opened the error file";
        Platform::SleepMilliseconds(1);
    }
}

// Two clients of the player share the folder: a report that one of them
// writes while the other takes the sent reports out of the file survives,
// whether the file is removed or replaced by what it holds beyond them.
TEST_F(ErrorReportsTest, ReportAppendedByAnotherClientDuringTheTakingOutSurvives)
{
    struct TCase
    {
        const char* Name;
        // A report written after the start, before the taking out.
        bool AddedSince;
        std::vector<int> Left;
    } Cases[] = {
        {"the file is removed", false, {300}},
        {"the file is replaced", true, {50, 300}},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Write(NumberedReport(1) + NumberedReport(2));
        LockedFileName = std::filesystem::canonical(ErrorFile).string();
        ClearErrorReports();
        ReadErrorFile();
        ASSERT_EQ(OfferedNumbers(), (std::vector<int>{1, 2}));
        if (Case.AddedSince)
            WriteFile(ErrorFile, ReadFile(ErrorFile) + NumberedReport(50));

        // The other client starts before the file is locked: it shares no
        // open file with this one.
        int Pipe[2];
        ASSERT_EQ(pipe(Pipe), 0);
        const pid_t Process = fork();
        ASSERT_GE(Process, 0);
        if (Process == 0)
        {
            close(Pipe[1]);
            char Go = 0;
            if (read(Pipe[0], &Go, 1) != 1)
                std::_Exit(2);
            // However slow the machine, it waits for the lock.
            ErrorFileTiming.AppendWait = 600000;
            const bool Written =
                AppendErrorReport(TMyException(__FILE__, 300, "other client", "", 0, "", 0, ""));
            std::_Exit(Written ? 0 : 1);
        }
        close(Pipe[0]);
        OtherClient = {Process, Pipe[1], -1};
        ErrorFileTakeOutPause = LetTheOtherClientAppend;
        ClearErrorReports();
        DeleteErrorFile();
        ErrorFileTakeOutPause = nullptr;
        close(Pipe[1]);
        if (OtherClient.Status == -1)
        {
            const std::optional<int> Ended = TestWaits::AwaitChild(Process, std::chrono::milliseconds(60000));
            ASSERT_TRUE(Ended) << "the other client's report was not written";
            OtherClient.Status = *Ended;
        }
        EXPECT_TRUE(WIFEXITED(OtherClient.Status) && WEXITSTATUS(OtherClient.Status) == 0)
            << OtherClient.Status;

        // The reports sent are gone; the others stay, each whole.
        ReadErrorFile();
        EXPECT_EQ(OfferedNumbers(), Case.Left);
        EXPECT_TRUE(ReadFile(ErrorFile).ends_with(std::string(64, '-')));
        ClearErrorReports();
        std::filesystem::remove(ErrorFile);
    }
}
#endif

// A client that keeps the error file to itself (stopped, or hung) costs the
// others a bounded wait: a crash report is added all the same, the reports
// are neither offered nor taken out while it holds the file, and nothing is
// lost; reports sent meanwhile leave the file at the exit.
TEST_F(ErrorReportsTest, ClientThatKeepsTheErrorFileCostsABoundedWait)
{
    ErrorFileTiming.AppendWait = 100;
    ErrorFileTiming.TakeOutWait = 100;
    struct TCase
    {
        const char* Name;
        // Whether the reports were offered before the other client took the file.
        bool Offered;
        std::function<void()> WhileHeld;
        // The reports offered at the next start.
        std::vector<int> Later;
    } Cases[] = {
        {"a crash report",
         false,
         [] { EXPECT_TRUE(AppendErrorReport(TMyException(__FILE__, 300, "failure", "", 0, "", 0, ""))); },
         {1, 2, 300}},
        {"the reading at the start",
         false,
         []
         {
             ReadErrorFile();
             EXPECT_EQ(GetNumberOfErrorReports(), 0);
         },
         {1, 2}},
        {"the taking out",
         true,
         []
         {
             ClearErrorReports();
             DeleteErrorFile();
             EXPECT_EQ(ReadFile(GetFileName(false, ERROR_FILE)), NumberedReport(1) + NumberedReport(2));
         },
         {}},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Write(NumberedReport(1) + NumberedReport(2));
        ClearErrorReports();
        if (Case.Offered)
            ReadErrorFile();
        Platform::TFileLock Other;
        ASSERT_EQ(Other.lock(ErrorFile.c_str(), 0, false), Platform::TFileLockResult::LOCKED);
        Case.WhileHeld();
        Other.unlock();
        FinishErrorFileTakeOut();
        ClearErrorReports();
        ReadErrorFile();
        EXPECT_EQ(OfferedNumbers(), Case.Later);
        ClearErrorReports();
        DeleteErrorFile();
        EXPECT_FALSE(std::filesystem::exists(ErrorFile));
    }
}
} // namespace

namespace
{
// Reports sent while another client keeps the error file busy are taken out
// as soon as it is free, while the client runs or at the latest at its exit:
// none is sent twice. Reports only offered, never sent nor declined, stay.
TEST_F(ErrorReportsTest, SentReportsLeaveTheFileOnceItIsFree)
{
    ErrorFileTiming.TakeOutWait = 100;
    ErrorFileTiming.TakeOutRetry = 0;
    const std::string Both = NumberedReport(1) + NumberedReport(2);
    // The reports are offered and sent while the other client holds the file.
    const auto SentWhileHeld = [&](Platform::TFileLock& Other)
    {
        ClearErrorReports();
        ReadErrorFile();
        ASSERT_EQ(Other.lock(ErrorFile.c_str(), 0, false), Platform::TFileLockResult::LOCKED);
        ClearErrorReports();
        DeleteErrorFile();
    };
    for (const bool AtExit : {false, true})
    {
        SCOPED_TRACE(AtExit ? "at the exit" : "while the client runs");
        Write(Both);
        Platform::TFileLock Other;
        SentWhileHeld(Other);
        RetryErrorFileTakeOut();
        EXPECT_EQ(ReadFile(ErrorFile), Both) << "kept while the other client holds it";
        // Meanwhile the other client adds a report of its own, which stays.
        WriteFile(ErrorFile, Both + NumberedReport(50));
        Other.unlock();
        if (AtExit)
            FinishErrorFileTakeOut();
        else
            RetryErrorFileTakeOut();
        ReadErrorFile();
        EXPECT_EQ(OfferedNumbers(), std::vector<int>{50});
        ClearErrorReports();
        std::filesystem::remove(ErrorFile);
    }

    // Offered at the start but never sent: the exit leaves them.
    Write(Both);
    ReadErrorFile();
    FinishErrorFileTakeOut();
    EXPECT_EQ(ReadFile(ErrorFile), Both);

    // A client that never lets go: the exit says what stays.
    Platform::TFileLock Other;
    SentWhileHeld(Other);
    testing::internal::CaptureStderr();
    FinishErrorFileTakeOut();
    const std::string Told = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Holds(Told, "they are not offered again")) << Told;
    EXPECT_EQ(ReadFile(ErrorFile), Both);
}

// A report sent or declined is never offered again, whatever keeps it in the
// file: another client that holds the file past the exit, or a crash in the
// game before it let go. What another client adds meanwhile is offered, and
// the record of what was sent is cleared once the reports left the file.
TEST_F(ErrorReportsTest, SentReportsAreNeverOfferedAgain)
{
    ErrorFileTiming.TakeOutWait = 100;
    ErrorFileTiming.TakeOutRetry = 0;
    const std::string Three = NumberedReport(1) + NumberedReport(2) + NumberedReport(3);
    const std::string Record = ErrorFile + ".sent";
    for (const bool Crash : {false, true})
    {
        SCOPED_TRACE(Crash ? "a crash in the game" : "held past the exit");
        Write(Three);
        ReadErrorFile();
        ASSERT_EQ(OfferedNumbers(), (std::vector<int>{1, 2, 3}));
        {
            Platform::TFileLock Other;
            ASSERT_EQ(Other.lock(ErrorFile.c_str(), 0, false), Platform::TFileLockResult::LOCKED);
            ClearErrorReports();
            DeleteErrorFile();
            RetryErrorFileTakeOut();
            if (!Crash)
                FinishErrorFileTakeOut();
            WriteFile(ErrorFile, Three + NumberedReport(4));
        }
        ClearErrorReports();
        ReadErrorFile();
        EXPECT_EQ(OfferedNumbers(), std::vector<int>{4});
        ClearErrorReports();
        DeleteErrorFile();
        EXPECT_FALSE(std::filesystem::exists(ErrorFile));
        EXPECT_FALSE(std::filesystem::exists(Record));
    }

    // All of them sent before: none is offered, and they leave the file.
    Write(Three);
    ReadErrorFile();
    {
        Platform::TFileLock Other;
        ASSERT_EQ(Other.lock(ErrorFile.c_str(), 0, false), Platform::TFileLockResult::LOCKED);
        DeleteErrorFile();
        FinishErrorFileTakeOut();
    }
    ClearErrorReports();
    ReadErrorFile();
    EXPECT_EQ(GetNumberOfErrorReports(), 0);
    RetryErrorFileTakeOut();
    EXPECT_FALSE(std::filesystem::exists(ErrorFile));
    ReadErrorFile();
    EXPECT_FALSE(std::filesystem::exists(Record));
}

// The player's comment goes with its report: a change of world and back,
// which reads the reports of each world's error file anew, brings it back
// with its report and gives it to no other. Once the report was sent or
// declined, or has left the file, so has the comment.
TEST_F(ErrorReportsTest, ACommentGoesWithItsReport)
{
    const std::string Home = AddOtherWorld();
    Write(NumberedReport(1) + NumberedReport(2));
    ReadErrorFile();
    SetErrorReportComment("walking north");
    EXPECT_STREQ(GetErrorReportComment(1), "Comment: walking north");

    PlayWorld("other");
    WriteFile(GetFileName(false, ERROR_FILE), NumberedReport(2));
    ReadErrorFile();
    ASSERT_EQ(OfferedNumbers(), std::vector<int>{2});
    EXPECT_STREQ(GetErrorReportComment(0), "") << "the same report of another world";
    for (int Back = 0; Back < 2; ++Back)
    {
        PlayWorld(Home);
        ASSERT_EQ(OfferedNumbers(), (std::vector<int>{1, 2}));
        EXPECT_STREQ(GetErrorReportComment(0), "");
        EXPECT_STREQ(GetErrorReportComment(1), "Comment: walking north");
    }
    // A comment written again replaces the one before.
    SetErrorReportComment("opening a bag");
    PlayWorld(Home);
    EXPECT_STREQ(GetErrorReportComment(1), "Comment: opening a bag");

    // Another client took the report out of the file: the same report,
    // should it come again, comes without the comment.
    Write(NumberedReport(1));
    ReadErrorFile();
    Write(NumberedReport(1) + NumberedReport(2));
    PlayWorld(Home);
    EXPECT_STREQ(GetErrorReportComment(1), "");

    // Sent: the same report, written again, comes without it.
    SetErrorReportComment("walking north");
    ClearErrorReports();
    DeleteErrorFile();
    ASSERT_FALSE(std::filesystem::exists(ErrorFile));
    Write(NumberedReport(2));
    PlayWorld(Home);
    ASSERT_EQ(OfferedNumbers(), std::vector<int>{2});
    EXPECT_STREQ(GetErrorReportComment(0), "");
}

// The numbers of the reports that the world's server gets at a login: the
// character list sends them, the world entry answers them.
std::vector<int> SentAtLogin()
{
    static const uint8_t KEY[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    NetTest::TLoopback Server;
    InitNetwork(NetTest::TLoopback::OnConnected, EventPacketReceived, EventConnectionClosed);
    std::vector<int> Numbers;
    if (!Server.connect(GAME_RUNNING))
    {
        ADD_FAILURE() << "no loopback connection";
        return Numbers;
    }
    SetSymmetricKey(KEY);
    ControlCharacterListReceived();
    NetTest::SendEndMark();
    std::vector<std::vector<uint8_t>> Packets;
    for (std::vector<uint8_t> Packet = NetTest::ReadClientPacket(Server);
         !Packet.empty() && !NetTest::IsEndMark(Packet); Packet = NetTest::ReadClientPacket(Server))
        Packets.push_back(Packet);
    for (const std::string& Line : NetTest::DecodeClientPackets(Packets, KEY))
    {
        const size_t At = Line.find("Crash.cpp ");
        EXPECT_TRUE(Holds(Line, "CERRORFILEENTRY") && At != std::string::npos) << Line;
        if (At != std::string::npos)
            Numbers.push_back(std::atoi(Line.c_str() + At + 10));
    }
    ResetInputOnWorldEntry();
    Disconnect(true);
    SetConnectionState(OFFLINE);
    return Numbers;
}

// A report goes to its world's server only after the player chose "Send" for
// it there, in the box at the start: reports read at a change of world were
// never offered and wait in their file for that world's next start, whose box
// offers them. Back in the world where "Send" was chosen they go; declined
// ones never do, nor do reports another client added after the answer.
TEST_F(ErrorReportsTest, AReportGoesOnlyWhereThePlayerChoseToSendIt)
{
    const std::string Home = AddOtherWorld();
    const std::string HomeReports = NumberedReport(1) + NumberedReport(2);
    const std::string OtherReports = NumberedReport(3);
    // The other world's folder, made as its first play makes it.
    PlayWorld("other");
    const std::string OtherFile = std::string(GetWorldFolder("other")) + "/Error.txt";
    struct TCase
    {
        const char* Name;
        // The world the client starts in, whose reports the box offers.
        std::string Start;
        bool Send;
        // Another client adds a report to the start world's file meanwhile.
        bool Added;
        // What the logins send: in the other world, then back in the first.
        std::vector<int> SentThere, SentBack;
    };
    const std::string Other = "other";
    const std::vector<TCase> Cases = {
        {"sent at the start", Home, true, false, {}, {1, 2}},
        {"declined at the start", Home, false, false, {}, {}},
        {"sent in the other world", Other, true, false, {}, {3}},
        {"a report added after the answer", Home, true, true, {}, {}},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const std::string There = Case.Start == Home ? Other : Home;
        const std::string& StartFile = Case.Start == Home ? ErrorFile : OtherFile;
        const std::string& ThereFile = Case.Start == Home ? OtherFile : ErrorFile;
        const std::string& StartReports = Case.Start == Home ? HomeReports : OtherReports;
        const std::string& ThereReports = Case.Start == Home ? OtherReports : HomeReports;
        WriteFile(ErrorFile, HomeReports);
        WriteFile(OtherFile, OtherReports);
        PlayWorld(Case.Start);
        // The box at the start.
        if (Case.Send)
        {
            SetErrorReportComment("walking north");
            AcceptErrorReports();
        }
        else
        {
            ClearErrorReports();
            DeleteErrorFile();
        }
        PlayWorld(There);
        ASSERT_FALSE(OfferedNumbers().empty());
        EXPECT_EQ(SentAtLogin(), Case.SentThere);
        EXPECT_TRUE(ReadFile(ThereFile) == ThereReports) << "the reports wait for that world's next start";
        if (Case.Added)
            WriteFile(StartFile, StartReports + NumberedReport(4));
        PlayWorld(Case.Start);
        EXPECT_EQ(SentAtLogin(), Case.SentBack);
        // What was sent or declined has left the file; what was not waits.
        ClearErrorReports();
        ReadErrorFile();
        if (Case.Added)
            EXPECT_EQ(OfferedNumbers(), (std::vector<int>{1, 2, 4}));
        else
            EXPECT_EQ(OfferedNumbers(), std::vector<int>{});
        // The next case starts without files or answers.
        for (const std::string& Id : {Other, Home})
        {
            std::filesystem::remove(GetWorldFolder(Id) + std::string("/Error.txt"));
            std::filesystem::remove(GetWorldFolder(Id) + std::string("/Error.txt.sent"));
            PlayWorld(Id);
        }
    }
}

// An error file that the system failed to read keeps every report for the
// next start, and the cause is named.
TEST_F(ErrorReportsTest, AReadFailureNeverRemovesAReport)
{
    const std::string Three = NumberedReport(1) + NumberedReport(2) + NumberedReport(3);
    Write(Three);
    testing::internal::CaptureStderr();
    WithFileDescriptorsUsedUp([] { ReadErrorFile(); });
    const std::string Told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(GetNumberOfErrorReports(), 0);
    EXPECT_TRUE(Holds(Told, "Too many open files") && Holds(Told, "offered at the next start")) << Told;
    DeleteErrorFile();
    EXPECT_EQ(ReadFile(ErrorFile), Three);
    ReadErrorFile();
    EXPECT_EQ(OfferedNumbers(), (std::vector<int>{1, 2, 3}));
}

// A crash report that cannot be written leaves no empty error file behind
// where there was none; an error file that was there keeps what it held.
TEST_F(ErrorReportsTest, ReportThatCannotBeWrittenLeavesNoEmptyFile)
{
    const TMyException Failure(__FILE__, 100, "failure", "", 0, "", 0, "");
    std::string Why;
    WithFileSizeLimit(100, [&] { EXPECT_FALSE(AppendErrorReport(Failure, &Why)); });
    EXPECT_EQ(Why, "the error file is as large as the system allows");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(ErrorFile)));

    Write("");
    WithFileSizeLimit(100, [&] { EXPECT_FALSE(AppendErrorReport(Failure)); });
    EXPECT_TRUE(std::filesystem::exists(ErrorFile)) << "the player's empty file stays";
}
} // namespace

#ifdef NEMRA_TEST_HOOKS
namespace
{
// The opens counted when the taking out has checked the error file.
int OpensAtTakingOut = 0;
void CountOpensAtTakingOut()
{
    OpensAtTakingOut = Platform::CallCount(Platform::TCallKind::OPEN);
}
} // namespace

// Sent reports that the taking out cannot open the file for stay in it; that
// is said, and they are not offered again.
TEST_F(ErrorReportsTest, SentReportsTheTakingOutCannotReachAreToldAndNotOfferedAgain)
{
    const std::string Three = NumberedReport(1) + NumberedReport(2) + NumberedReport(3);
    // Where the taking out opens the file, counted on a run that succeeds.
    Write(Three);
    ReadErrorFile();
    ErrorFileTakeOutPause = CountOpensAtTakingOut;
    Platform::ClearCallFaults();
    DeleteErrorFile();
    ErrorFileTakeOutPause = nullptr;
    ASSERT_FALSE(std::filesystem::exists(ErrorFile));
    ASSERT_GT(OpensAtTakingOut, 0);

    Write(Three);
    ClearErrorReports();
    ReadErrorFile();
    Platform::FailCall(Platform::TCallKind::OPEN, OpensAtTakingOut, EACCES);
    testing::internal::CaptureStderr();
    DeleteErrorFile();
    const std::string Told = testing::internal::GetCapturedStderr();
    Platform::ClearCallFaults();
    EXPECT_TRUE(Holds(Told, "Permission denied; they are not offered again")) << Told;
    EXPECT_EQ(ReadFile(ErrorFile), Three);
    ClearErrorReports();
    ReadErrorFile();
    EXPECT_EQ(GetNumberOfErrorReports(), 0);
}
#endif

