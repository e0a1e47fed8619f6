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
#include <exception>
#include <filesystem>

namespace fs = std::filesystem;
using Platform::TCallKind;

namespace FaultSweeps
{
std::vector<std::string> ConsoleLines;

std::vector<int> DiskErrorsOf(TCallKind Kind)
{
    if (Kind == TCallKind::READ)
        return {EIO, EACCES, EINTR};
    return {ENOSPC, EIO, EACCES, EROFS, EDQUOT, EINTR};
}

std::vector<int> EndsAndEvery(int Calls, int Ends, int Step)
{
    std::vector<int> Nths;
    for (int Nth = 1; Nth <= Calls; ++Nth)
        if (Nth <= Ends || Nth > Calls - Ends || Nth % Step == 0)
            Nths.push_back(Nth);
    return Nths;
}

void CleanUserFolder()
{
    for (const auto& Entry : fs::recursive_directory_iterator(UserDirectory))
        if (!Entry.is_directory())
            fs::remove(Entry.path());
    InitAutomap();
    ClearErrorReports();
    MessageQueue.clearMessages();
    TakeUnreportedFileProblems();
    ConsoleLines.clear();
}

std::string TemporaryLeftovers()
{
    std::string Names;
    for (const auto& Entry : fs::recursive_directory_iterator(UserDirectory))
        if (Platform::IsTemporaryFileName(Entry.path().filename().string()))
            Names += Entry.path().filename().string() + " ";
    return Names;
}

namespace
{
// Plays the story; an exception is a failure of the sweep.
bool Play(const TStory& Story)
{
    bool Told = false;
    testing::internal::CaptureStderr();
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
    testing::internal::GetCapturedStderr();
    return Told;
}
} // namespace

void Sweep(const TStory& Story)
{
    SCOPED_TRACE(Story.Name);
    const auto Start = std::chrono::steady_clock::now();
    Story.Prepare();
    Platform::ClearCallFaults();
    const bool ToldClean = Play(Story);
    // The calls of the story itself, not of the check after it.
    std::vector<int> Calls;
    for (TCallKind Kind : Story.Kinds)
        Calls.push_back(Platform::CallCount(Kind));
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
        const std::vector<int> Errors = Story.Errors ? Story.Errors(Kind) : DiskErrorsOf(Kind);
        const std::vector<int> Nths =
            Story.Nths ? Story.Nths(Kind, Calls[k]) : EndsAndEvery(Calls[k], Calls[k], 1);
        Counts += std::string(Counts.empty() ? "" : ", ") + Platform::CallKindName(Kind) + " " +
                  std::to_string(Nths.size()) +
                  (int(Nths.size()) < Calls[k] ? " of " + std::to_string(Calls[k]) : std::string()) + "x" +
                  std::to_string(Errors.size());
        for (int Nth : Nths)
            for (int Error : Errors)
            {
                SCOPED_TRACE(std::string(Platform::CallKindName(Kind)) + " call " + std::to_string(Nth) +
                             " fails with " + Platform::ErrorNameOf(Error));
                Story.Prepare();
                Platform::ClearCallFaults();
                Platform::FailCall(Kind, Nth, Error);
                const bool Told = Play(Story);
                Platform::ClearCallFaults();
                EXPECT_EQ(TemporaryLeftovers(), "");
                New = false;
                EXPECT_EQ(Story.Check(New), "");
                if (!New)
                    EXPECT_TRUE(Told) << "the new content was not reached and nobody was told";
                if (!New && Story.Retried)
                {
                    SCOPED_TRACE("played again without the failure");
                    EXPECT_FALSE(Play(Story));
                    EXPECT_EQ(Story.Check(New), "");
                    EXPECT_TRUE(New) << "the next attempt does not reach the new content";
                }
                ++Runs;
            }
    }
    EXPECT_GT(Runs, 0);
    const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    std::printf("%s: %d runs (calls x errors: %s) in %.1f s\n", Story.Name, Runs, Counts.c_str(), Seconds);
}
} // namespace FaultSweeps

#endif
