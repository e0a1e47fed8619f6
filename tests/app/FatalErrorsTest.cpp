// The text a fatal program error leaves on standard error, which outlives
// the box: the box's whole text, its explanation included; for a failed
// graphics set-up of engine 2 it names the switch that lets engine 2 run on
// OpenGL drawn on the CPU. The crash box says whether the error report was
// written, and if not, why. A processor fault that cannot be unwound to the
// main loop's catch leaves its report and the box all the same.
#include "app/FatalErrors.h"
#include "app/ErrorReports.h"

#include "foundation/Exception.h"
#include "foundation/Paths.h"
#include "foundation/Win32Exception.h"
#include "render/Surface.h"
#include "tests/support/BoundedWaits.h"

#include "../foundation/FileTestHelpers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

// <sys/mount.h> brings the terminal's control characters as macros
// (<sys/ttydefaults.h>), and one of them is the name of a client message.
#undef CSTOP

namespace
{
struct TErrorTextCase
{
    const char* Name;
    int Engine;
    int Code;
    // The explanation that follows the message in the box.
    const char* Explanation;
};

TEST(FatalErrors, TheTerminalGetsTheBoxsWholeText)
{
    const TErrorTextCase Cases[] = {
        {"engine 2, surfaces", ENGINE_DIRECTX9, SURFACE_ERROR_15,
         "Graphics engine 2 \\(DirectX9\\) does not run on OpenGL drawn by the CPU\n\\(a virtual display, or no "
         "driver for the graphics card\\)\\.\nStart the client with engine 0 or 1 \\(nemra engine 1\\),\nor set "
         "NEMRA_MESA_COUNTS_AS_HARDWARE=1 to use engine 2 anyway\\.\n"},
        {"engine 2, set-up", ENGINE_DIRECTX9, SURFACE_ERROR_13, "Graphics engine 2 \\(DirectX9\\) does not run"},
        {"engine 1, surfaces", ENGINE_OPENGL, SURFACE_ERROR_15, "Please choose another video graphics mode\\.\n"},
        {"a second client", ENGINE_DIRECTX9, CLIENT_ALREADY_RUNNING, "You can run only one Nemra client at once\\.\n"},
    };
    const int SavedEngine = CurrentEngine;
    for (const TErrorTextCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        CurrentEngine = Case.Engine;
        EXPECT_EXIT(ShowProgramError(Case.Code), testing::ExitedWithCode(1),
                    "^Nemra Error: [^\n]*\\(Error Code " + std::to_string(Case.Code) + "\\)\n\n" +
                        Case.Explanation);
    }
    CurrentEngine = SavedEngine;
}

// A small disk of its own, full, over Folder: a tmpfs in a mount namespace of
// this process alone (a death test's child), in a user namespace where the
// process may not mount. False where the system allows neither.
bool FillSmallDisk(const std::string& Folder)
{
    if (unshare(CLONE_NEWNS) != 0)
    {
        const std::string Uid = std::to_string(getuid());
        const std::string Gid = std::to_string(getgid());
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        WriteFile("/proc/self/setgroups", "deny");
        WriteFile("/proc/self/uid_map", "0 " + Uid + " 1");
        WriteFile("/proc/self/gid_map", "0 " + Gid + " 1");
    }
    // Nothing mounted here reaches the rest of the system.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", Folder.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0)
        return false;
    const int Filler = open((Folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (Filler < 0)
        return false;
    const char Block[4096] = {};
    while (write(Filler, Block, sizeof(Block)) > 0)
    {
    }
    const bool Full = errno == ENOSPC;
    close(Filler);
    return Full;
}

// Whether FillSmallDisk works here, tried in a child of its own.
bool CanFillSmallDisk()
{
    TTempDirectory Folder;
    const pid_t Child = fork();
    if (Child == 0)
        _exit(FillSmallDisk(Folder.Path) ? 0 : 1);
    if (Child < 0)
        return false;
    const std::optional<int> Status = TestWaits::AwaitChild(Child);
    if (!Status)
        ADD_FAILURE() << "the trial of a small disk did not end";
    return Status && WIFEXITED(*Status) && WEXITSTATUS(*Status) == 0;
}

// Without a display the box goes to standard error, where the child's last
// words are read. Each case spoils the error file its own way first.
TEST(FatalErrors, CrashBoxSaysWhetherTheReportWasWritten)
{
    enum class TDisk
    {
        ROOMY,
        // No file may grow past 20,100 bytes; the limit holds for the child's
        // captured standard error too: the error file is the larger one.
        FILE_SIZE_LIMIT,
        // A small disk of its own that is full.
        FULL,
    };
    struct TCase
    {
        const char* Name;
        std::function<void(const std::string& ErrorFile)> Spoil;
        // The disk the child writes the report to.
        TDisk Disk;
        const char* Box;
    } Cases[] = {
        {"written", [](const std::string&) {}, TDisk::ROOMY,
         "A detailed error report has been written to the error file which\nyou are asked to submit"},
        {"disk full", [](const std::string&) {}, TDisk::FULL,
         "No error report could be written to the error file\n[^\n]*/Error\\.txt\nbecause the disk is full\\.\n"},
        {"file size limit",
         [](const std::string& ErrorFile) { WriteFile(ErrorFile, std::string(20000, '-') + "\n"); },
         TDisk::FILE_SIZE_LIMIT,
         "No error report could be written to the error file\n[^\n]*/Error\\.txt\nbecause the error file is "
         "as "
         "large as the system allows\\.\n"},
        {"folder in its place",
         [](const std::string& ErrorFile) { std::filesystem::create_directory(ErrorFile); }, TDisk::ROOMY,
         "No error report could be written to the error file\n[^\n]*/Error\\.txt\nbecause a folder stands "
         "where "
         "the error file belongs\\.\n"},
        {"full of earlier reports",
         [](const std::string& ErrorFile)
         { WriteFile(ErrorFile, std::string(ERROR_FILE_LIMIT - 10, '-') + "\n"); },
         TDisk::ROOMY,
         "No error report could be written to the error file\n[^\n]*/Error\\.txt\nbecause the error file is "
         "full of "
         "earlier reports, which you are asked to submit at your next login\\.\n"},
    };
    const TMyException Failure(__FILE__, 100, "failure", "", 0, "", 0, "");
    const bool SmallDisk = CanFillSmallDisk();
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        if (Case.Disk == TDisk::FULL && !SmallDisk)
            continue;
        TTempDirectory Folder;
        TUserFolderIn UserFolder(Folder.Path);
        const std::string ErrorFile = GetFileName(false, ERROR_FILE);
        Case.Spoil(ErrorFile);
        EXPECT_EXIT(
            {
                if (Case.Disk == TDisk::FILE_SIZE_LIMIT)
                    WithFileSizeLimit(20100, [&] { WriteCrashReport(Failure); });
                else if (Case.Disk == TDisk::FULL && !FillSmallDisk(GetWorldDirectory()))
                    std::fprintf(stderr, "no small disk\n");
                else
                    WriteCrashReport(Failure);
            },
            testing::ExitedWithCode(1),
            std::string("Nemra Error - Debug Assertion: The Nemra client[^\n]*\n\n") + Case.Box);
        if (std::string(Case.Name) == "written")
        {
            EXPECT_TRUE(Holds(ReadFile(ErrorFile), "\nDebug Assertion 10.38 FatalErrorsTest.cpp 100\n"));
        }
        if (Case.Disk == TDisk::FILE_SIZE_LIMIT)
        {
            EXPECT_EQ(ReadFile(ErrorFile).size(), 20001u) << "no half report";
        }
    }
    if (!SmallDisk)
        GTEST_SKIP() << "no small disk could be mounted: the full disk's words are not checked";
}

// Faults where the exception cannot travel on to the catch: in a noexcept
// function (where the standard library's accessors are inlined), in a
// destructor, and at a null instruction pointer, which has no frame to unwind.
// The sanitizers' checks stay out: their calls would let the exception pass.
#define FAULTING [[gnu::noinline]] __attribute__((no_sanitize("address", "undefined")))
volatile int* volatile NullPointer = nullptr;
void (*volatile NullFunction)() = nullptr;
// A call the compiler cannot see through: it may throw, so that the
// function's frame holds the end that no exception may pass.
void (*volatile SomeWork)() = [] {};

FAULTING void WriteNullInNoexcept() noexcept
{
    SomeWork();
    *NullPointer = 1;
}
struct TFaultAtEnd
{
    FAULTING ~TFaultAtEnd()
    {
        SomeWork();
        *NullPointer = 2;
    }
};
FAULTING void LeaveScopeWithFault()
{
    TFaultAtEnd Fault;
}
FAULTING void CallNullFunction()
{
    NullFunction();
}
#undef FAULTING

TEST(FatalErrors, FaultsThatCannotBeUnwoundLeaveTheirReport)
{
    const struct
    {
        const char* Name;
        void (*Fault)();
    } Cases[] = {
        {"noexcept function", WriteNullInNoexcept},
        {"destructor", LeaveScopeWithFault},
        {"null instruction pointer", CallNullFunction},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TTempDirectory Folder;
        TUserFolderIn UserFolder(Folder.Path);
        const std::string ErrorFile = GetFileName(false, ERROR_FILE);
        EXPECT_EXIT(
            {
                TestWaits::EndProcessAfter("the fault's report");
                InstallWin32ExceptionTranslator();
                ReportUncaughtExceptions();
                // The main loop's guard, which the exception never reaches.
                try
                {
                    Case.Fault();
                }
                catch (...)
                {
                    std::fprintf(stderr, "unwound to the catch\n");
                    std::_Exit(2);
                }
                std::_Exit(3);
            },
            testing::ExitedWithCode(1),
            "nemra: (.|\n)*access violation (.|\n)*Nemra Error - Debug Assertion: The Nemra "
            "client[^\n]*\n\nA detailed error report has been written");
        EXPECT_TRUE(Holds(ReadFile(ErrorFile), "access violation")) << ReadFile(ErrorFile);
    }
}
} // namespace

namespace
{
// A fault signal that another process sends (kill -SEGV) reaches the main
// loop's catch as a fault would: its report names it as sent, with the
// sender, and no fault address.
TEST(FatalErrors, ASignalSentByAnotherProcessIsToldAsSent)
{
    TTempDirectory Folder;
    TUserFolderIn UserFolder(Folder.Path);
    const std::string ErrorFile = GetFileName(false, ERROR_FILE);
    const std::string SenderFile = Folder.Path + "/sender";
    EXPECT_EXIT(
        {
            TestWaits::EndProcessAfter("the sent signal's report");
            InstallWin32ExceptionTranslator();
            ReportUncaughtExceptions();
            const pid_t Client = getpid();
            if (fork() == 0)
            {
                WriteFile(SenderFile, std::to_string(getpid()));
                kill(Client, SIGSEGV);
                _exit(0);
            }
            // The main loop's guard.
            try
            {
                for (;;)
                    pause();
            }
            catch (...)
            {
                EndWithCaughtException(__FILE__, __LINE__);
            }
            std::_Exit(3);
        },
        testing::ExitedWithCode(1), "nemra: (.|\n)*signal SIGSEGV sent by process [0-9]+ \\(not a fault\\)");
    const std::string Report = ReadFile(ErrorFile);
    EXPECT_TRUE(Holds(Report, "\nsignal SIGSEGV sent by process " + ReadFile(SenderFile) + " (not a fault)\n"))
        << Report;
    EXPECT_FALSE(Holds(Report, "access violation")) << Report;
}
} // namespace
