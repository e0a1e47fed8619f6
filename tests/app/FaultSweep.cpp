/*
 * Runs a story once without faults, then once for each planned failure, and after every run checks
 * that the player's folder holds no temporary leftovers and that the story's check accepts the
 * files. Sweep drives the whole sequence: each run starts from Prepare and ClearCallFaults, arms
 * one call with FailCall, plays the story through Play, and reads CallsFailed before clearing the
 * faults again. The call counts of the clean run decide which calls fail later, through Nths or
 * EndsAndEvery, and the errors come from Errors or DiskErrorsOf. Walk serves both CleanUserFolder
 * and TemporaryLeftovers, and ConsoleLines is shared state that TellConsole fills and
 * CleanUserFolder empties.
 */
#include "FaultSweep.h"

#ifdef NEMRA_TEST_HOOKS

#include "app/ErrorReports.h"
#include "app/FileProblems.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/Paths.h"
#include "platform/Directories.h"
#include "world/Automap.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string_view>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;
using Platform::TCallKind;

namespace FaultSweeps
{
// Filled by TellConsole and emptied by CleanUserFolder, so it holds only what was told since the
// last clean.
std::vector<std::string> ConsoleLines;

void TellConsole(const char* Text, bool)
{
    ConsoleLines.emplace_back(Text);
}

std::vector<int> DiskErrorsOf(TCallKind Kind)
{
    // Reads get only these three errors; every other kind gets the longer list, which adds the
    // errors of a full, read-only or over-quota disk.
    if (Kind == TCallKind::READ)
        return {EIO, EACCES, EINTR};
    return {ENOSPC, EIO, EACCES, EROFS, EDQUOT, EINTR};
}

std::vector<int> EndsAndEvery(int Calls, int Ends, int Step)
{
    // With Calls 10, Ends 2 and Step 4, the loop keeps 1 and 2 and 9 and 10 at the ends, and 4 and
    // 8 as multiples of Step, giving {1, 2, 4, 8, 9, 10}. Ends equal to Calls keeps every call,
    // and Calls 0 gives an empty list.
    std::vector<int> Nths;
    for (int Nth = 1; Nth <= Calls; ++Nth)
        if (Nth <= Ends || Nth > Calls - Ends || Nth % Step == 0)
            Nths.push_back(Nth);
    return Nths;
}

namespace
{
// Calls Visit with the path and name of each entry under Folder, folders
// after what they hold. The sweeps look through the player's folder twice a
// run, thousands of runs: a walk by opendir takes a fresh buffer of tens of
// kilobytes per folder, this one reads every folder into the same buffer.
void Walk(const std::string& Folder, const std::function<void(const std::string&, const char*, bool)>& Visit)
{
    // If the folder cannot be opened, a test failure is recorded and nothing in it is visited.
    const int Descriptor = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Descriptor < 0)
    {
        ADD_FAILURE() << "cannot open the folder " << Folder;
        return;
    }
    std::vector<std::pair<std::string, bool>> Entries;
    // The buffer is static and shared by every level of the recursion. This works because each
    // folder's entries are copied into Entries and its descriptor closed before any subfolder is
    // walked, so a nested call may overwrite the buffer.
    alignas(8) static char Buffer[16384];
    long Read;
    // getdents64 fills the buffer with as many records as fit and returns the bytes filled: zero
    // at the end, negative on error. The loop repeats until the folder is read through.
    while ((Read = ::syscall(SYS_getdents64, Descriptor, Buffer, sizeof(Buffer))) > 0)
        for (long At = 0; At < Read;)
        {
            const auto* Entry = reinterpret_cast<const dirent64*>(Buffer + At);
            // Each record carries its own length, so the offset moves by d_reclen and not by the
            // size of the struct.
            At += Entry->d_reclen;
            const std::string_view Name = Entry->d_name;
            if (Name == "." || Name == "..")
                continue;
            bool IsFolder = Entry->d_type == DT_DIR;
            // Where the record gives no type, the type is asked of the path itself.
            if (Entry->d_type == DT_UNKNOWN)
                IsFolder = fs::is_directory(Folder + "/" + std::string(Name));
            Entries.emplace_back(Name, IsFolder);
        }
    ::close(Descriptor);
    if (Read < 0)
        ADD_FAILURE() << "cannot read the folder " << Folder;
    for (const auto& [Name, IsFolder] : Entries)
    {
        const std::string Path = Folder + "/" + Name;
        if (IsFolder)
            Walk(Path, Visit);
        Visit(Path, Name.c_str(), IsFolder);
    }
}
} // namespace

void CleanUserFolder()
{
    Walk(UserDirectory,
         [](const std::string& Path, const char*, bool IsFolder)
         {
             if (!IsFolder)
                 fs::remove(Path);
         });
    // After the files, the client's memory of them is reset too, so nothing from one run is read
    // as the next run's.
    InitAutomap();
    ClearErrorReports();
    MessageQueue.clearMessages();
    TakeUnreportedFileProblems();
    ConsoleLines.clear();
}

std::string TemporaryLeftovers()
{
    std::string Names;
    Walk(UserDirectory,
         [&](const std::string&, const char* Name, bool)
         {
             // Each name is followed by a space, so any leftover makes the result differ from the
             // "" that Sweep expects.
             if (Platform::IsTemporaryFileName(Name))
                 Names += std::string(Name) + " ";
         });
    return Names;
}

namespace
{
// Plays the story; an exception is a failure of the sweep.
bool Play(const TStory& Story)
{
    // Told stays false when the story throws, so an exception adds one test failure and counts as
    // a run that told nothing.
    bool Told = false;
    try
    {
        Told = Story.Run();
    }
    catch (const TMyException& Failure)
    {
        ADD_FAILURE() << "the story ended by an exception: " << Failure.text();
    }
    catch (const std::exception& Failure)
    {
        ADD_FAILURE() << "the story ended by an exception: " << Failure.what();
    }
    return Told;
}
} // namespace

void Sweep(const TStory& Story)
{
    SCOPED_TRACE(Story.Name);
    const auto Start = std::chrono::steady_clock::now();
    // What the stories say on standard error is nobody's business here: it
    // is set aside for the whole sweep, not once a run.
    testing::internal::CaptureStderr();
    // This is the clean run: the call counts read right after it set how many calls of each kind
    // the sweep can fail.
    Story.Prepare();
    Platform::ClearCallFaults();
    const bool ToldClean = Play(Story);
    // The calls of the story itself, not of the check after it.
    std::vector<int> Calls;
    for (TCallKind Kind : Story.Kinds)
        Calls.push_back(Platform::CallCount(Kind));
    // The clean run must leave no temporaries, reach the new content and tell nothing. Its Check
    // is also the sweep's first call of Check.
    EXPECT_EQ(TemporaryLeftovers(), "");
    bool New = false;
    EXPECT_EQ(Story.Check(New), "");
    EXPECT_TRUE(New) << "the story without failures reaches the new content";
    EXPECT_FALSE(ToldClean);
    std::printf("%s: the story makes", Story.Name);
    for (size_t k = 0; k < Story.Kinds.size(); ++k)
        std::printf(" %d %s", Calls[k], Platform::CallKindName(Story.Kinds[k]));
    std::printf(" calls\n");
    std::fflush(stdout);
    int Runs = 0;
    std::string Counts;
    for (size_t k = 0; k < Story.Kinds.size(); ++k)
    {
        const TCallKind Kind = Story.Kinds[k];
        // Without its own Nths, a story fails every call, since EndsAndEvery(Calls, Calls, 1)
        // keeps 1 through Calls. A kind the clean run never called gets no Nths and no runs.
        const std::vector<int> Errors = Story.Errors ? Story.Errors(Kind) : DiskErrorsOf(Kind);
        const std::vector<int> Nths =
            Story.Nths ? Story.Nths(Kind, Calls[k]) : EndsAndEvery(Calls[k], Calls[k], 1);
        // For 6 of 40 calls swept with 6 errors, the entry is the kind's name followed by "6 of
        // 40x6"; when every call is swept, the " of 40" part is left out.
        Counts += std::string(Counts.empty() ? "" : ", ") + Platform::CallKindName(Kind) + " " +
                  std::to_string(Nths.size()) +
                  (int(Nths.size()) < Calls[k] ? " of " + std::to_string(Calls[k]) : std::string()) + "x" +
                  std::to_string(Errors.size());
        // A kind listed but never failed would pass while testing nothing.
        int Fired = 0;
        for (int Nth : Nths)
            for (int Error : Errors)
            {
                SCOPED_TRACE(std::string(Platform::CallKindName(Kind)) + " call " + std::to_string(Nth) +
                             " fails with " + Platform::ErrorNameOf(Error));
                // Every run starts from Prepare's files with no earlier fault armed, and exactly
                // one call is set to fail.
                Story.Prepare();
                Platform::ClearCallFaults();
                Platform::FailCall(Kind, Nth, Error);
                const bool Told = Play(Story);
                // A run whose planned failure never came proves nothing.
                EXPECT_EQ(Platform::CallsFailed(), 1) << "the planned failure did not happen";
                // Fired sums the failures that actually happened, so a kind whose calls never fail
                // ends at 0 and the check after the loop reports it.
                Fired += Platform::CallsFailed();
                // Faults are cleared before the checks, so TemporaryLeftovers, Check and the
                // replay below run with no failure armed.
                Platform::ClearCallFaults();
                EXPECT_EQ(TemporaryLeftovers(), "");
                New = false;
                EXPECT_EQ(Story.Check(New), "");
                if (!New)
                    EXPECT_TRUE(Told) << "the new content was not reached and nobody was told";
                // The replay starts from what the failed run left, without Prepare, so it checks
                // that the story recovers from that state.
                if (!New && Story.Retried)
                {
                    SCOPED_TRACE("played again without the failure");
                    EXPECT_FALSE(Play(Story));
                    EXPECT_EQ(Story.Check(New), "");
                    EXPECT_TRUE(New) << "the next attempt does not reach the new content";
                }
                ++Runs;
            }
        EXPECT_GT(Fired, 0) << "no " << Platform::CallKindName(Kind)
                            << " call failed in any run of the story";
    }
    // The captured error output is read and dropped, ending the capture begun before the clean
    // run.
    testing::internal::GetCapturedStderr();
    EXPECT_GT(Runs, 0);
    const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    std::printf("%s: %d runs (calls x errors: %s) in %.1f s\n", Story.Name, Runs, Counts.c_str(), Seconds);
}
} // namespace FaultSweeps

#endif
