// The line a fatal program error leaves on standard error, which outlives
// the box: for a failed graphics set-up of engine 2 it names the switch
// that lets engine 2 run on OpenGL drawn on the CPU. The crash box says
// whether the error report was written, and if not, why.
#include "app/FatalErrors.h"
#include "app/ErrorReports.h"

#include "foundation/Exception.h"
#include "foundation/Paths.h"
#include "render/Surface.h"

#include "../foundation/FileTestHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace
{
struct TErrorLineCase
{
    const char* Name;
    int Engine;
    int Code;
    bool NamesTheSwitch;
};

TEST(FatalErrors, GraphicsErrorOfEngineTwoNamesTheSoftwareOpenGLSwitch)
{
    const TErrorLineCase Cases[] = {
        {"engine 2, surfaces", ENGINE_DIRECTX9, SURFACE_ERROR_15, true},
        {"engine 2, set-up", ENGINE_DIRECTX9, SURFACE_ERROR_13, true},
        {"engine 1, surfaces", ENGINE_OPENGL, SURFACE_ERROR_15, false},
        {"engine 2, second client", ENGINE_DIRECTX9, CLIENT_ALREADY_RUNNING, false},
    };
    const int SavedEngine = CurrentEngine;
    for (const TErrorLineCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        CurrentEngine = Case.Engine;
        const std::string Line = "nemra: [^\n]*\\(Error Code " + std::to_string(Case.Code) + "\\)";
        if (Case.NamesTheSwitch)
            EXPECT_EXIT(ShowProgramError(Case.Code), testing::ExitedWithCode(1),
                        Line + "; engine 2 on software OpenGL [^\n]*NEMRA_MESA_COUNTS_AS_HARDWARE=1");
        else
            EXPECT_EXIT(ShowProgramError(Case.Code), testing::ExitedWithCode(1), Line + "\n");
    }
    CurrentEngine = SavedEngine;
}

// Without a display the box goes to standard error, where the child's last
// words are read. Each case spoils the error file its own way first.
TEST(FatalErrors, CrashBoxSaysWhetherTheReportWasWritten)
{
    struct TCase
    {
        const char* Name;
        std::function<void(const std::string& ErrorFile)> Spoil;
        // The child's words: the disk runs full after this many bytes (0 none).
        int FileSizeLimit;
        const char* Box;
    } Cases[] = {
        {"written", [](const std::string&) {}, 0,
         "A detailed error report has been written to the error file which\nyou are asked to submit"},
        // The limit holds for the child's captured standard error too: the
        // error file is the larger one.
        {"disk full",
         [](const std::string& ErrorFile) { WriteFile(ErrorFile, std::string(20000, '-') + "\n"); }, 20100,
         "No error report could be written to the error file\n[^\n]*/Error\\.txt\nbecause the error file is "
         "as "
         "large as the system allows\\.\n"},
        {"folder in its place",
         [](const std::string& ErrorFile) { std::filesystem::create_directory(ErrorFile); }, 0,
         "No error report could be written to the error file\n[^\n]*/Error\\.txt\nbecause a folder stands "
         "where "
         "the error file belongs\\.\n"},
        {"full of earlier reports",
         [](const std::string& ErrorFile)
         { WriteFile(ErrorFile, std::string(ERROR_FILE_LIMIT - 10, '-') + "\n"); },
         0,
         "No error report could be written to the error file\n[^\n]*/Error\\.txt\nbecause the error file is "
         "full of "
         "earlier reports, which you are asked to submit at your next login\\.\n"},
    };
    const TMyException Failure(__FILE__, 100, "failure", "", 0, "", 0, "");
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TTempDirectory Folder;
        setenv("XDG_DATA_HOME", Folder.Path.c_str(), 1);
        ProvidePaths("");
        const std::string ErrorFile = GetFileName(false, ERROR_FILE);
        Case.Spoil(ErrorFile);
        EXPECT_EXIT(
            {
                if (Case.FileSizeLimit > 0)
                    WithFileSizeLimit(static_cast<rlim_t>(Case.FileSizeLimit),
                                      [&] { WriteCrashReport(Failure); });
                else
                    WriteCrashReport(Failure);
            },
            testing::ExitedWithCode(1),
            std::string("Nemra Error - Debug Assertion: The Nemra client[^\n]*\n\n") + Case.Box);
        if (std::string(Case.Name) == "written")
            EXPECT_TRUE(Holds(ReadFile(ErrorFile), "\nDebug Assertion 10.38 FatalErrorsTest.cpp 100\n"));
        if (Case.FileSizeLimit > 0)
            EXPECT_EQ(ReadFile(ErrorFile).size(), 20001u) << "no half report";
    }
}
} // namespace
