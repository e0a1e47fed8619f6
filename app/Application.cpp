#include "app/Application.h"

#include "app/ErrorReports.h"

#include "app/FatalErrors.h"
#include "app/FileProblems.h"
#include "app/FrameDrawing.h"
#include "app/InputObjects.h"
#include "app/InputRouting.h"
#include "app/MainFrame.h"
#include "app/MessageDispatcher.h"
#include "app/WorldChoice.h"
#include "foundation/CommandLine.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "foundation/Paths.h"
#include "foundation/SystemInformation.h"
#include "foundation/Win32Exception.h"
#include "foundation/Worlds.h"
#include "net/Network.h"
#include "platform/EndSignals.h"
#include "platform/InputTranslator.h"
#include "platform/Latin1.h"
#include "platform/MainLoop.h"
#include "platform/SingleInstance.h"
#include "platform/Window.h"
#include "render/Graphics.h"
#include "render/Surface.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

namespace
{
// The window as the client opens it before the saved placement is applied.
constexpr int START_WIDTH = 600;
constexpr int START_HEIGHT = 450;

std::unique_ptr<Platform::TSDLWindowHost> FrameHost;

void PollSockets() { PollNetwork(0); }

// World files that could not be used are told in a box on the title screen;
// the other worlds stay usable.
void TellWorldProblems()
{
    const std::vector<TWorldProblem>& Problems = GetWorldProblems();
    if (Problems.empty())
        return;
    std::fprintf(stderr, "nemra: %s\n", DescribeWorldProblems().c_str());
    std::string Text = Problems.size() == 1 ? "A world could not be used:" : "Some worlds could not be used:";
    // All of them: the box scrolls where they do not fit.
    for (const TWorldProblem& Problem : Problems)
    {
        Text += "\n\n" + Problem.File;
        if (Problem.Line > 0)
            Text += ", line " + std::to_string(Problem.Line);
        Text += ":\n" + Problem.Text;
    }
    // File names are the desktop's UTF-8; the box shows the client's Latin-1.
    MessageQueue.postMessage(MESSAGE_MESSAGEBOX, reinterpret_cast<intptr_t>("World Files"),
                             reinterpret_cast<intptr_t>(NewMessageText(Platform::Utf8ToLatin1(Text.c_str()).c_str())));
}

// The fatal end of start-up and of the loop: a program error shows its box,
// anything else the critical-error box.
template <typename TBody>
bool RunGuarded(TBody Body, const char* File, int Line)
{
    try
    {
        Body();
        return true;
    }
    catch (...)
    {
        EndWithCaughtException(File, Line);
    }
    return false;
}

// Start-up; false when the window cannot be made.
bool InitInstance(const std::string& CommandLine)
{
    // Nothing of the player's is created or taken before the window can open.
    const std::string NoSession = Platform::CheckGraphicalSession();
    if (!NoSession.empty())
    {
        std::fprintf(stderr, "nemra: %s.\n", NoSession.c_str());
        return false;
    }

    CommandLineHelper& Options = CommandLineHelper::getInstance();
    Options.parse(CommandLine.c_str());
    const bool Gamemaster = Options.hasParameter("gamemaster");

    try
    {
        const std::string UserPath = Options.hasParameter("path") ? Options.getParameter("path") : std::string();
        ProvideUserPaths(UserPath.c_str());
        // One client per player, checked before anything of the player's is
        // changed, read or chosen: a start that is refused leaves it all as it
        // was. A game master may run more.
        if (!Gamemaster && !Platform::AcquireSingleInstanceLock(UserDirectory))
            throw CLIENT_ALREADY_RUNNING;
        MoveUserDataOfEarlierClient();
        // The world before anything of a world is read: the remembered choice
        // lies in the user-data directory, and the world in play names the folders.
        ChooseWorldAtStart(Options.hasParameter("world") ? Options.getParameter("world") : std::string());
    }
    catch (const TMyException& Exception)
    {
        throw TMyException(__FILE__, __LINE__, "failed to provide paths", "", 0, "", 0, Exception);
    }
    if (Options.hasParameter("engine") && !ParseEngineNumber(Options.getParameter("engine"), CommandLineEngine))
        std::fprintf(stderr,
                     "nemra: \"engine %s\" ignored: the graphics engines are 0, 1 and 2 (nemra --help lists "
                     "them); starting with the engine chosen in the options\n",
                     Platform::EscapeForTerminal(Options.getParameter("engine")).c_str());
    ReadErrorFile();

    // What interrupted saves left goes before anything is saved, by the main
    // client only; what a game-master client is saving meanwhile stays (see
    // RemoveLeftoverTemporaryFiles).
    if (Platform::HoldsSingleInstanceLock())
        RemoveLeftoverTemporaryFiles();

    return OpenFrameWindow(Gamemaster);
}
} // namespace

bool OpenFrameWindow(bool Gamemaster)
{
    new CMainFrame(Gamemaster);
    // OpenGL-capable only once an engine draws with OpenGL: engine 0 then runs
    // without the system's OpenGL driver in memory.
    FrameHost = std::make_unique<Platform::TSDLWindowHost>("Zorlan", START_WIDTH, START_HEIGHT, false, true);
    if (FrameHost->getSDLWindow() == nullptr)
    {
        std::fprintf(stderr, "nemra: the window cannot be opened (%s)\n", FrameHost->getFailure().c_str());
        delete MainFrame;
        FrameHost.reset();
        return false;
    }
    MainFrame->create(*FrameHost);
    // The window has started the video subsystem; the login sends its mode.
    SystemInformation.readScreenMode();

    try
    {
        ChooseEngine(FrameHost.get());
        GetSurface()->init();
        InitVideoCache();
    }
    catch (PROGRAM_ERROR)
    {
        throw;
    }
    catch (...)
    {
        throw SURFACE_ERROR_13;
    }

    DrawFrame();
    FrameHost->show(WindowedMode.Maximized);
    MainFrame->SetFrameCursor();

    FrameHost->getMousePosition(LastCursorX, LastCursorY);
    HandleMouseMove(LastCursorX, LastCursorY);
    MessageQueue.postMessage(MESSAGE_ERROR_REPORT, 0, 0);
    TellWorldProblems();
    // The player's folder that a full disk kept from being made, or what of
    // it from before there were worlds stayed behind.
    std::string Unmoved;
    for (const std::string& Problem : TakeUserDataMoveProblems())
        Unmoved += (Unmoved.empty() ? "" : "\n") + Problem;
    if (!Unmoved.empty())
        TellFileProblem(Unmoved.c_str(), false);
    return true;
}

void CloseFrameWindow()
{
    delete MainFrame;
    FrameHost.reset();
}

void IdleStep()
{
    try
    {
        int X = 0, Y = 0;
        if (MainFrame != nullptr && MainFrame->getWindow() != nullptr && MainFrame->getWindow()->getMousePosition(X, Y) &&
            (X != LastCursorX || Y != LastCursorY))
        {
            LastCursorX = X;
            LastCursorY = Y;
            HandleMouseMove(X, Y);
        }
        const int Kind = GetCursorKind();
        if (Kind != ShownCursorKind && MainFrame != nullptr)
        {
            MainFrame->SetFrameCursor();
            ShownCursorKind = Kind;
        }
        HandleMessages();
        RetryErrorFileTakeOut();
        // A save while walking may have gone ahead without its turn.
        TellSaveTurnNotes();
    }
    CATCH_WRAP();
}

int RunClient(const std::string& CommandLine)
{
    // Before anything else: a processor fault from here on ends in a crash
    // report, and the machine's description is ready for the login and for
    // such a report. The system's signals to end are the client's own before
    // SDL could take them.
    Platform::CatchEndSignals();
    InstallWin32ExceptionTranslator();
    ReportUncaughtExceptions();
    SystemInformation.collect();
    bool Started = false;
    RunGuarded([&] { Started = InitInstance(CommandLine); }, __FILE__, __LINE__);
    if (!Started)
        return 1;
    RunGuarded(
        [] {
            Platform::TInputTranslator Translator;
            Platform::RunMainLoop(*MainFrame, Translator, PollSockets);
        },
        __FILE__, __LINE__);
    RunGuarded(CloseFrameWindow, __FILE__, __LINE__);
    return 0;
}
