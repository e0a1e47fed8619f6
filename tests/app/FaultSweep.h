// The machinery of the fault sweeps: a player story runs once clean, then
// once with each of its system calls failing in turn, with each error of a
// table; after every run its check says whether the player's files hold
// their old content or their new one, and whether a story that did not reach
// the new content told the player.
#pragma once

#include "platform/FaultSeam.h"
#include "tests/support/TestHooks.h"
#include "world/WorldHooks.h"

#include "../foundation/FileTestHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#ifdef NEMRA_TEST_HOOKS

namespace FaultSweeps
{
struct TStory
{
    const char* Name;
    // The kinds of call that fail in turn; each must fail in some run (a kind
    // the story never calls fails the sweep).
    std::vector<Platform::TCallKind> Kinds;
    // Puts the old files in place.
    std::function<void()> Prepare;
    // Plays the story; true when the player was told that something failed.
    std::function<bool()> Run;
    // The files after the story ("" when sound); New: they hold the new content.
    std::function<std::string(bool& New)> Check;
    // The errors each kind of call fails with; the disk's errors when unset.
    std::function<std::vector<int>(Platform::TCallKind)> Errors = {};
    // Which calls of a kind fail in turn, of the Calls the story makes; every
    // one when unset.
    std::function<std::vector<int>(Platform::TCallKind, int Calls)> Nths = {};
    // After a run that did not reach the new content, the story is played
    // again without failures, from what that run left, and reaches it.
    bool Retried = false;
};

// Options away from their defaults: a reset to the defaults shows.
inline constexpr char OLD_OPTIONS[] = "Version = 1038\r\nEngine = 1\r\nConsoleHeight = 190\r\nAutomapZoom = 4\r\n";

// What the player's disk can answer to each kind of call.
std::vector<int> DiskErrorsOf(Platform::TCallKind Kind);

// Of Calls calls in a row, the first and the last Ends and every Step-th
// between: for a story whose hundreds of calls of a kind all take one road.
std::vector<int> EndsAndEvery(int Calls, int Ends, int Step);

// The console lines the player was shown (a world hook's file problems).
// Name it FaultSweeps::ConsoleLines: the tests compile in batches, where an
// unqualified name may find another file's variable of the same name.
extern std::vector<std::string> ConsoleLines;
// The world hook TellFileProblem of a story: keeps the text in ConsoleLines.
void TellConsole(const char* Text, bool NotSaved);

// Empties the player's folder of files, keeping its folders, and forgets
// what the last story left in the client (map, reports, queue, problems).
void CleanUserFolder();

// Temporary files that stayed behind in the player's folder, by name.
std::string TemporaryLeftovers();

// Runs Story clean, then with each of its calls failing with each error.
void Sweep(const TStory& Story);

// A player's folder of its own for the stories, whose file problems the
// world model tells into ConsoleLines; emptied and forgotten afterwards.
class TSweepFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        User.emplace(Folder.Path);
        Saved = WorldHooks;
        TWorldHooks Hooks = QuietWorldHooks();
        Hooks.TellFileProblem = TellConsole;
        InstallWorldHooks(Hooks);
        CleanUserFolder();
    }
    void TearDown() override
    {
        Platform::ClearCallFaults();
        CleanUserFolder();
        InstallWorldHooks(Saved);
        User.reset();
    }

    TTempDirectory Folder;
    std::optional<TUserFolderIn> User;
    TWorldHooks Saved;
};
} // namespace FaultSweeps

#endif
