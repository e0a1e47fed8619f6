#include "app/FatalErrors.h"

#include "app/ErrorReports.h"
#include "app/MainFrame.h"
#include "foundation/Options.h"
#include "foundation/ProgramErrors.h"
#include "net/Network.h"
#include "platform/Latin1.h"
#include "platform/MessageBox.h"

#include <cstdio>
#include <cstdlib>
#include <string>

bool ErrorBoxShown = false;

void ShowProgramError(int Code)
{
    if (ErrorBoxShown)
        return;
    ErrorBoxShown = true;
    std::string Message = std::string(GetProgramErrorMessage(Code)) + " (Error Code " + std::to_string(Code) + ")";
    // The log keeps why the client stopped after the box is gone.
    std::fprintf(stderr, "nemra: %s\n", Message.c_str());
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
    try
    {
        AppendErrorReport(Exception);
    }
    catch (...)
    {
        // The box still tells the player; the report is lost.
    }
    ShowFatalErrorBox("The Nemra client encountered a critical error and had to be stopped.\r\n\r\nA detailed "
                      "error report has been written to the error file which\r\nyou are asked to submit at your "
                      "next login.",
                      "Nemra Error - Debug Assertion");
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
