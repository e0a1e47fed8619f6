// The client program. It answers --help and --version, names the words of the
// command line it does not know, wires the layers together, refuses to start
// while a hook is left unset, names the hooks still standing in, and runs the
// client.
#include "InstallSettings.h"
#include "app/Application.h"
#include "client/Wiring.h"
#include "foundation/CommandLine.h"
#include "foundation/Version.h"
#include "foundation/Worlds.h"
#include "platform/Latin1.h"
#include "platform/MessageBox.h"
#ifdef NEMRA_TEST_HOOKS
#include "client/TestHooks.h"
#endif

#include <cstdio>
#include <cstring>
#include <string>

static_assert(PROGRAM_VERSION_MAJOR * 100 + PROGRAM_VERSION_MINOR == CLIENT_VERSION,
              "the project's version in CMakeLists.txt and the client version differ");

namespace
{
// The options, with the system's worlds folder this client reads: it lies
// where the install put it beside the program, whatever the prefix.
std::string HelpText()
{
    const std::string System = GetWorldFolders().System;
    return "Usage: nemra [gamemaster] [engine N] [world NAME|FILE] [path DIR]\n"
           "Starts the client of the online role-playing game Nemra. Its options are words\n"
           "without dashes, in any case of letters:\n"
           "  gamemaster  lets this client start while another one of the player runs\n"
           "  engine N    draws with graphics engine N: 0 DirectX5 (software), 1 OpenGL,\n"
           "              2 DirectX9 (accelerated 2D); overrides the saved choice\n"
           "  world NAME  plays the world NAME: the file NAME.world in\n"
           "              $XDG_CONFIG_HOME/nemra/worlds (default ~/.config/nemra/worlds),\n"
           "              else in the system's worlds folder, for this client\n"
           "              " +
           (System.empty() ? std::string("none (the client's own folder cannot be found)") : System) +
           ";\n"
           "              \"local\" is the world built into the client. It is remembered\n"
           "              once its login server accepts a login in it: without this\n"
           "              option the client plays the world chosen last, or the only one\n"
           "              there is, or lets the player choose in \"Enter Game\"\n"
           "  world FILE  plays the world of the world file FILE (a path holding a '/' or\n"
           "              ending in \".world\") for this run only\n"
           "  path DIR    keeps the options, worlds' explored maps, data updates and logs\n"
           "              in DIR, which must exist; comes last, as the rest of the line is\n"
           "              taken for its name\n"
           "  --help, -h  prints this text and ends\n"
           "  --version   prints the version and ends\n";
}
} // namespace

int main(int argc, char** argv)
{
    // How nemra-localworld tells a player who started it from the desktop
    // menu, with no terminal, why it cannot play: one error box, then the
    // end. Not a player's option, so --help leaves it out.
    if (argc == 4 && std::strcmp(argv[1], "--show-error-box") == 0)
    {
        Platform::ShowMessageBox(Platform::Utf8ToLatin1(argv[2]).c_str(), Platform::Utf8ToLatin1(argv[3]).c_str(),
                                 true);
        return 0;
    }
    // Answered before anything starts: no display, lock or file is needed.
    CommandLineHelper& Options = CommandLineHelper::getInstance();
    Options.parse(JoinCommandLine(argc, argv).c_str());
    switch (GetCommandLineRequest(Options.getUnknownWords()))
    {
    case TCommandLineRequest::HELP:
        std::fputs(HelpText().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case TCommandLineRequest::VERSION:
        std::printf("Nemra %s\n", PROGRAM_VERSION);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case TCommandLineRequest::RUN:
        break;
    }
    for (const std::string& Word : Options.getUnknownWords())
        std::fprintf(stderr, "nemra: unknown option \"%s\" ignored (nemra --help lists the options)\n", Word.c_str());

    InstallWiring();
    std::vector<std::string> Missing = ListMissingHooks();
    if (!Missing.empty())
    {
        for (const std::string& Name : Missing)
            std::fprintf(stderr, "nemra: the hook %s is not installed\n", Name.c_str());
        return 1;
    }
    // A layer still missing from this build is named, so that a tester knows
    // which actions will fail.
    for (const std::string& Name : ListHooksNotBuiltYet())
        std::fprintf(stderr, "nemra: the hook %s is not built yet\n", Name.c_str());
#ifdef NEMRA_TEST_HOOKS
    InstallTestHooks();
#endif
    return RunClient(JoinCommandLine(argc, argv));
}
