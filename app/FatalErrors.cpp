#include "app/FatalErrors.h"

#include "app/ErrorReports.h"
#include "app/MainFrame.h"
#include "foundation/Options.h"
#include "foundation/Paths.h"
#include "foundation/ProgramErrors.h"
#include "net/Network.h"
#include "platform/Latin1.h"
#include "platform/MessageBox.h"
#include "render/Surface.h"

#include <cstdio>
#include <cstdlib>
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
} // namespace

void ShowProgramError(int Code)
{
    if (ErrorBoxShown)
        return;
    ErrorBoxShown = true;
    std::string Message = std::string(GetProgramErrorMessage(Code)) + " (Error Code " + std::to_string(Code) + ")";
    // The log keeps why the client stopped after the box is gone. Engine 2
    // refuses OpenGL drawn on the CPU unless told otherwise; a player on a
    // virtual display or without a GPU driver learns here how to tell it.
    std::string Line = Message;
    if (CurrentEngine == ENGINE_DIRECTX9 && IsGraphicsError(Code))
        Line += "; engine 2 on software OpenGL (a virtual display, no GPU driver) needs the environment variable "
                "NEMRA_MESA_COUNTS_AS_HARDWARE=1, or choose engine 0 or 1";
    std::fprintf(stderr, "nemra: %s\n", Line.c_str());
    std::string Text = Message + "\r\n\r\n" + GetProgramErrorHint(Code);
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
