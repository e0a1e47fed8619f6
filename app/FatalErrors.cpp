#include "app/FatalErrors.h"

#include "app/ErrorReports.h"
#include "app/MainFrame.h"
#include "foundation/Options.h"
#include "foundation/Paths.h"
#include "foundation/ProgramErrors.h"
#include "net/Network.h"
#include "platform/Faults.h"
#include "platform/Latin1.h"
#include "platform/MessageBox.h"
#include "render/Surface.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

bool ErrorBoxShown = false;

namespace
{
// The errors of setting up the graphics engine and its surfaces.
bool IsGraphicsError(int Code)
{
    return (Code >= CANNOT_INIT_DIRECTX && Code <= SURFACE_ERROR_19) || Code == NO_OPENGL_EXTENSION ||
           Code == CANNOT_CREATE_OPENGL_CONTEXT || Code == SURFACES_LOST;
}

std::terminate_handler PreviousTerminate = nullptr;

// The exception is still current here, and the frames it could not pass
// are still on the stack: the report needs no unwinding. A fault's handler
// is still running as well, on a stack of its own.
void ReportBeforeTerminate()
{
    static bool Reporting = false;
    if (!Reporting && Platform::IsTranslatedThread() && std::current_exception() != nullptr)
    {
        Reporting = true;
        try
        {
            std::rethrow_exception(std::current_exception());
        }
        catch (...)
        {
            EndWithCaughtException(__FILE__, __LINE__);
        }
    }
    // Another thread's end, or one while the report is under way.
    if (PreviousTerminate != nullptr)
        PreviousTerminate();
    std::abort();
}
} // namespace

void ShowProgramError(int Code)
{
    if (ErrorBoxShown)
        return;
    ErrorBoxShown = true;
    std::string Message = std::string(GetProgramErrorMessage(Code)) + " (Error Code " + std::to_string(Code) + ")";
    // The box's whole text stays on the terminal after the box is gone.
    // Engine 2 refuses OpenGL drawn on the CPU unless told otherwise; a
    // player on a virtual display or without a GPU driver learns what to do.
    std::string Hint = GetProgramErrorHint(Code);
    if (CurrentEngine == ENGINE_DIRECTX9 && IsGraphicsError(Code))
    {
        Hint = "Graphics engine 2 (DirectX9) does not run on OpenGL drawn by the CPU\r\n"
               "(a virtual display, or no driver for the graphics card).\r\n"
               "Start the client with engine 0 or 1 (nemra engine 1),\r\n"
               "or set NEMRA_MESA_COUNTS_AS_HARDWARE=1 to use engine 2 anyway.";
    }
    std::string Text = Message + "\r\n\r\n" + Hint;
    ShowFatalErrorBox(Text.c_str(), "Nemra Error");
}

void WriteCrashReport(const TMyException& Exception)
{
    if (ErrorBoxShown)
        return;
    ErrorBoxShown = true;
    // A report can quote server text (a creature's name, say).
    std::fprintf(stderr, "nemra: %s\n", Platform::EscapeForTerminal(Exception.text()).c_str());
    // The box says whether the report is there to be sent, and if not, why.
    bool Written = false;
    std::string Why = "it could not be put together";
    std::string Where;
    try
    {
        Where = GetFileName(false, ERROR_FILE);
        Written = AppendErrorReport(Exception, &Why);
    }
    catch (...)
    {
    }
    std::string Text = "The Nemra client encountered a critical error and had to be stopped.\r\n\r\n";
    if (Written)
        Text += "A detailed error report has been written to the error file which\r\nyou are asked to submit at "
                "your next login.";
    else
        Text += "No error report could be written to the error file\r\n" + Where + "\r\nbecause " + Why + ".";
    ShowFatalErrorBox(Text.c_str(), "Nemra Error - Debug Assertion");
}

void ShowFatalErrorBox(const char* Text, const char* Caption)
{
    try
    {
        ShutdownSocket();
    }
    catch (...)
    {
    }
    try
    {
        if (ViewMode != WINDOWED_MODE)
            SetViewModeHook(WINDOWED_MODE);
    }
    catch (...)
    {
    }
    try
    {
        if (MainFrame != nullptr && MainFrame->getWindow() != nullptr)
            MainFrame->getWindow()->hide();
    }
    catch (...)
    {
    }
    Platform::ShowMessageBox(Caption, Text, true);
    std::fflush(nullptr);
    std::_Exit(1);
}

void EndWithCaughtException(const char* File, int Line)
{
    try
    {
        throw;
    }
    catch (PROGRAM_ERROR Code)
    {
        ShowProgramError(Code);
    }
    catch (const TMyException& Exception)
    {
        WriteCrashReport(TMyException(File, Line, "exception occurred", "", 0, "", 0, Exception));
    }
    catch (const std::exception& Exception)
    {
        WriteCrashReport(
            TMyException(File, Line, "standard exception occurred", "", 0, "", 0, Exception.what()));
    }
    catch (...)
    {
        WriteCrashReport(TMyException(File, Line, "unknown exception occurred", "", 0, "", 0, ""));
    }
}

void ReportUncaughtExceptions()
{
    std::terminate_handler Previous = std::set_terminate(ReportBeforeTerminate);
    if (Previous != ReportBeforeTerminate)
        PreviousTerminate = Previous;
}
