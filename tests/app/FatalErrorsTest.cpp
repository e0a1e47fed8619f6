// The line a fatal program error leaves on standard error, which outlives
// the box: for a failed graphics set-up of engine 2 it names the switch
// that lets engine 2 run on OpenGL drawn on the CPU.
#include "app/FatalErrors.h"

#include "foundation/Exception.h"
#include "render/Surface.h"

#include <gtest/gtest.h>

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
} // namespace
