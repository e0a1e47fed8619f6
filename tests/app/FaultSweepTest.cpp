// Every system call of the player's file stories fails in turn, with each
// error the system can give for it: whatever fails, each of the player's files
// holds its old content or its new one (never torn, emptied or gone), no
// temporary file stays, no crash report is lost, and a story that did not
// reach its new content says so.
#include "app/Control.h"
#include "app/ErrorReports.h"
#include "app/FileProblems.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "foundation/Paths.h"
#include "foundation/SafeFile.h"
#include "foundation/Worlds.h"
#include "platform/Directories.h"
#include "platform/FaultSeam.h"
#include "tests/support/TestHooks.h"
#include "world/Automap.h"
#include "world/Map.h"
#include "world/WorldHooks.h"

#include "../foundation/FileTestHelpers.h"
#include "FaultSweep.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#ifdef NEMRA_TEST_HOOKS

namespace fs = std::filesystem;
using Platform::TCallKind;

namespace
{
using namespace FaultSweeps;

// An empty subclass of TSweepFixture, so each test below runs in a player's folder of its own with
// TellConsole installed, under the suite name FaultSweep.
class FaultSweep : public TSweepFixture
{
};

TEST_F(FaultSweep, OptionsAreReadChangedAndSaved)
{
    std::string NewOptions;
    const std::string Live = GetFileName(false, CFG_FILE);
    TStory Story{
        "options",
        {TCallKind::OPEN, TCallKind::READ, TCallKind::WRITE, TCallKind::FSYNC, TCallKind::RENAME},
        [&]
        {
            CleanUserFolder();
            WriteFile(Live, OLD_OPTIONS);
        },
        [&]
        {
            // Told starts from the load; the save's failure is added after it.
            bool Told = !LoadOptions();
            Engine = 2;
            // SaveOptions is evaluated before Told is looked at, so the save runs even after a
            // failed load.
            Told = !SaveOptions() || Told;
            // A problem only kept for later reporting also counts as telling the player.
            return Told || !TakeUnreportedFileProblems().empty();
        },
        [&](bool& New)
        {
            const std::string Now = fs::exists(Live) ? ReadFile(Live) : "<gone>";
            // The first Check of a sweep follows the clean run, so NewOptions becomes what a clean
            // save writes, and every later run is compared with it.
            if (NewOptions.empty())
                NewOptions = Now;
            New = Now == NewOptions;
            // The conditional tests (New || Now == OLD_OPTIONS). Either content passes; anything
            // else, including a missing file shown as <gone>, is reported with the text found.
            return New || Now == OLD_OPTIONS ? "" : "Nemra.cfg holds neither its old nor its new options:\n" + Now;
        }};
    Sweep(Story);
}

// A damaged file is set aside only once its replacement is written: it never
// goes with nothing in its place.
TEST_F(FaultSweep, DamagedOptionsAreReplaced)
{
    // Engine holds an unclosed value, so the file is damaged at the start of every run.
    const char DAMAGED[] = "Version = 1038\r\nEngine = (1,\r\n";
    std::string NewOptions;
    const std::string Live = GetFileName(false, CFG_FILE);
    TStory Story{
        "damaged options",
        {TCallKind::OPEN, TCallKind::WRITE, TCallKind::FSYNC, TCallKind::RENAME},
        [&]
        {
            CleanUserFolder();
            WriteFile(Live, DAMAGED);
        },
        [&]
        {
            // The load's result is not counted, because every run starts from the damaged file and
            // Sweep expects the clean run to tell nothing. Only the save and the unreported file
            // problems count as telling.
            LoadOptions();
            MessageQueue.clearMessages();
            Engine = 2;
            const bool Told = !SaveOptions();
            return !TakeUnreportedFileProblems().empty() || Told;
        },
        [&](bool& New)
        {
            const std::string Now = fs::exists(Live) ? ReadFile(Live) : "<gone>";
            if (NewOptions.empty())
                NewOptions = Now;
            New = Now == NewOptions;
            return New || Now == DAMAGED ? "" : "Nemra.cfg holds neither the damaged file nor the new options:\n" + Now;
        }};
    Sweep(Story);
}

// A world takes its folder whose record of the world it belongs to is
// damaged: the damaged record goes aside only once the new one is written and
// is never lost; a folder that could not be made the world's is refused,
// saying why.
TEST_F(FaultSweep, AWorldTakesItsFolderOverADamagedRecord)
{
    const char DAMAGED[] = "key = 12345\n";
    const TWorld World = *GetCurrentWorld();
    const std::string Record = std::string(GetWorldDirectory()) + "/" + WORLD_RECORD_FILE;
    // The damaged record is expected to be set aside into its first damaged copy, age 0.
    const std::string Aside = DamagedCopyName(Record.c_str(), 0);
    std::string NewRecord;
    TStory Story{"a world's record of its folder",
                 {TCallKind::OPEN, TCallKind::READ, TCallKind::WRITE, TCallKind::FSYNC, TCallKind::LINK,
                  TCallKind::RENAME},
                 [&]
                 {
                     CleanUserFolder();
                     WriteFile(Record, DAMAGED);
                 },
                 [&]
                 {
                     try
                     {
                         // The story has told the player only when ProvideWorldFolder throws and a
                         // refusal with its reason is recorded for the world; a normal return told
                         // nothing.
                         ProvideWorldFolder(World);
                     }
                     catch (PROGRAM_ERROR)
                     {
                         return !WorldFolderRefusal(World.Id).empty();
                     }
                     return false;
                 },
                 [&](bool& New)
                 {
                     const std::string Now = fs::exists(Record) ? ReadFile(Record) : "<gone>";
                     const std::string Kept = fs::exists(Aside) ? ReadFile(Aside) : "<none>";
                     if (NewRecord.empty())
                         NewRecord = Now;
                     // New needs both halves: the record holds the clean run's content, and the
                     // damaged text sits in the first copy.
                     New = Now == NewRecord && Kept == DAMAGED;
                     // Checked first: whatever else happened, the damaged text must survive either
                     // in the record or in the copy.
                     if (Now != DAMAGED && Kept != DAMAGED)
                         return "the damaged record is lost: " + Now;
                     return New || Now == DAMAGED
                                ? ""
                                : "World.cfg holds neither the damaged record nor the new one:\n" + Now;
                 }};
    Sweep(Story);
}

TEST_F(FaultSweep, TheExploredMapIsReadChangedAndSaved)
{
    std::vector<uint8_t> OldBlock, NewBlock;
    const TCoordinate Field{1000, 2000, 7};
    // The block is found from the first two coordinates divided by 256 and the third as it is:
    // 1000 / 256 = 3 and 2000 / 256 = 7.
    const std::string Block = GetAutomapFileName(1000 / 256, 2000 / 256, 7);
    TStory Story{
        "explored map",
        {TCallKind::OPEN, TCallKind::READ, TCallKind::WRITE, TCallKind::FSYNC, TCallKind::RENAME},
        [&]
        {
            CleanUserFolder();
            // Only the first Prepare builds OldBlock, by saving a mark through the automap code
            // itself; later runs write those bytes back. InitAutomap drops the mark from memory so
            // the story starts from the file. A failed ASSERT here leaves only this lambda.
            if (OldBlock.empty())
            {
                ASSERT_TRUE(SetAutomapMark(Field, 1, "old"));
                ASSERT_TRUE(SaveAutomap());
                const std::string Text = ReadFile(Block);
                OldBlock.assign(Text.begin(), Text.end());
                InitAutomap();
            }
            WriteFile(Block, std::string(OldBlock.begin(), OldBlock.end()));
        },
        [&]
        {
            bool Told = false;
            // A save that throws counts as telling, and so does any line the world hook put into
            // ConsoleLines.
            try
            {
                SetAutomapMark(Field, 2, "new");
                Told = !SaveAutomap();
            }
            catch (const TMyException&)
            {
                Told = true;
            }
            return Told || !FaultSweeps::ConsoleLines.empty();
        },
        [&](bool& New)
        {
            const std::string Text = fs::exists(Block) ? ReadFile(Block) : "<gone>";
            const std::vector<uint8_t> Now(Text.begin(), Text.end());
            // As in the other stories, the clean run's block becomes the reference for the new
            // content.
            if (NewBlock.empty())
                NewBlock = Now;
            New = Now == NewBlock;
            return New || Now == OldBlock ? std::string() : "the map block is neither old nor new";
        }};
    Sweep(Story);
}

TEST_F(FaultSweep, ACrashReportIsAddedWholeOrNotAtAll)
{
    const std::string ErrorFile = GetFileName(false, ERROR_FILE);
    std::string OldFile;
    const TMyException Crash(__FILE__, 100, "a crash", "", 0, "", 0, "");
    TStory Story{
        "crash report",
        {TCallKind::OPEN, TCallKind::WRITE, TCallKind::FSYNC},
        [&]
        {
            CleanUserFolder();
            // The old file is made once, from two reports written by AppendErrorReport itself, and
            // is restored as text in later runs.
            if (OldFile.empty())
            {
                ASSERT_TRUE(AppendErrorReport(Crash));
                ASSERT_TRUE(AppendErrorReport(Crash));
                OldFile = ReadFile(ErrorFile);
            }
            WriteFile(ErrorFile, OldFile);
        },
        [&]
        {
            std::string Why;
            return !AppendErrorReport(Crash, &Why);
        },
        [&](bool& New)
        {
            // The report names the second it was written in: the new file is
            // the old one and one whole report more.
            const std::string Now = fs::exists(ErrorFile) ? ReadFile(ErrorFile) : "<gone>";
            // Clearing before and after the read makes the count the file's alone and leaves
            // nothing in memory for the next run.
            ClearErrorReports();
            ReadErrorFile();
            const int Reports = GetNumberOfErrorReports();
            ClearErrorReports();
            // A new file must begin with the old text, be longer, and parse as three reports: the
            // two old ones and the one added.
            New = Now.size() > OldFile.size() && Now.compare(0, OldFile.size(), OldFile) == 0 && Reports == 3;
            return New || Now == OldFile ? std::string() : "Error.txt is torn";
        }};
    Sweep(Story);
}

// The reports of earlier runs are read, sent and taken out of the file: each
// reaches the server once, or waits in the file for the next login.
TEST_F(FaultSweep, CrashReportsAreSentAndTakenOut)
{
    const std::string ErrorFile = GetFileName(false, ERROR_FILE);
    std::string OldFile;
    int Sent = 0;
    const TMyException Crash(__FILE__, 200, "an earlier crash", "", 0, "", 0, "");
    TStory Story{
        "crash reports sent",
        {TCallKind::OPEN, TCallKind::READ, TCallKind::WRITE, TCallKind::FSYNC, TCallKind::RENAME,
         TCallKind::UNLINK},
        [&]
        {
            CleanUserFolder();
            if (OldFile.empty())
            {
                // Three reports go into the file; each must end up either sent or still waiting.
                for (int i = 0; i < 3; ++i)
                    ASSERT_TRUE(AppendErrorReport(Crash));
                OldFile = ReadFile(ErrorFile);
            }
            WriteFile(ErrorFile, OldFile);
            Sent = 0;
        },
        [&]
        {
            ReadErrorFile();
            // What was read goes to the server at the character list.
            Sent = GetNumberOfErrorReports();
            // The take-out runs in two steps, DeleteErrorFile then FinishErrorFileTakeOut,
            // whatever the read found.
            DeleteErrorFile();
            FinishErrorFileTakeOut();
            // Fewer than three reports read means the player should have been told.
            return Sent < 3 || !TakeUnreportedFileProblems().empty();
        },
        [&](bool& New)
        {
            ClearErrorReports();
            ReadErrorFile();
            // Waiting is what a fresh read finds in the file after the run.
            const int Waiting = GetNumberOfErrorReports();
            ClearErrorReports();
            New = Sent == 3 && Waiting == 0;
            // Each report must count once in Sent plus Waiting. If all three were sent but the
            // file stayed, 3 + 3 = 6 and the report goes twice; 2 + 0 means one was lost.
            if (Sent + Waiting < 3)
                return "a report was lost: " + std::to_string(Sent) + " sent, " + std::to_string(Waiting) +
                       " waiting";
            if (Sent + Waiting > 3)
                return "a report goes twice: " + std::to_string(Sent) + " sent, " + std::to_string(Waiting) +
                       " still waiting";
            return std::string();
        }};
    Sweep(Story);
}

TEST_F(FaultSweep, AChatLogIsAppendedWholeOrNotAtAll)
{
    // The log is appended to in place, so a failed run must leave exactly the old text.
    const std::string Log = std::string(UserDirectory) + "/Default.txt";
    const std::string OldLog = "\nChannel Default saved at yesterday\nan old line\n";
    const std::string Added = "\nChannel Default saved at today\nfirst line\nsecond line\n";
    TStory Story{
        "chat log",
        {TCallKind::OPEN, TCallKind::WRITE, TCallKind::FSYNC},
        [&]
        {
            CleanUserFolder();
            WriteFile(Log, OldLog);
        },
        [&]
        {
            std::string Failure;
            // The three writes form one callback, so a failure in any of them must leave the file
            // as it was. Failure receives the reason and is not read here.
            const bool Written = AppendToPrivateFile(
                Log.c_str(),
                [&](std::FILE* File)
                {
                    return WriteText(File, "\nChannel Default saved at today\n") &&
                           WriteText(File, "first line\n") && WriteText(File, "second line\n");
                },
                Failure);
            return !Written;
        },
        [&](bool& New)
        {
            const std::string Now = fs::exists(Log) ? ReadFile(Log) : "<gone>";
            // Only the exact old text, or the old text plus all of Added, is accepted. A log with
            // the new header but not both lines is torn.
            New = Now == OldLog + Added;
            return New || Now == OldLog ? std::string() : "the chat log is torn:\n" + Now;
        }};
    Sweep(Story);
}

// A sweep that lists a kind of call its story never makes fails: it would
// pass while testing nothing.
TEST_F(FaultSweep, AKindThatNeverFailsFailsTheSweep)
{
    const std::string From = std::string(UserDirectory) + "/from";
    const std::string To = std::string(UserDirectory) + "/to";
    // MKDIR is listed although the test's assertion expects this story to make no mkdir call.
    // Errors gives only EIO, so every rename run fails with that one error.
    TStory Story{"a rename",
                 {TCallKind::RENAME, TCallKind::MKDIR},
                 [&]
                 {
                     CleanUserFolder();
                     WriteFile(From, "x");
                 },
                 [&]
                 { return Platform::RenameFile(From.c_str(), To.c_str()) != Platform::TRenameResult::DONE; },
                 [&](bool& New)
                 {
                     // A failed rename leaves To absent, so New is false and the run must return
                     // true, which it does when RenameFile's result is not DONE.
                     New = fs::exists(To);
                     return std::string();
                 },
                 [](TCallKind) { return std::vector<int>{EIO}; }};
    // The fake reporter collects the sweep's failures on this thread instead of failing this test,
    // so they can be counted below.
    testing::TestPartResultArray Failures;
    {
        testing::ScopedFakeTestPartResultReporter Reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &Failures);
        Sweep(Story);
    }
    // With no mkdir call in the clean run, its Nths are empty and no run is made for it. Fired
    // stays 0, so the check after its loop is the only failure expected.
    ASSERT_EQ(Failures.size(), 1);
    EXPECT_TRUE(Holds(Failures.GetTestPartResult(0).message(), "no mkdir call failed in any run"))
        << Failures.GetTestPartResult(0).message();
}
} // namespace

#endif
