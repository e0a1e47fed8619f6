// The client program. It wires the layers together, refuses to start while a
// hook is left unset, and runs the client.
#include "app/Application.h"
#include "client/Wiring.h"
#include "foundation/CommandLine.h"
#ifdef NEMRA_TEST_HOOKS
#include "client/TestHooks.h"
#endif

#include <cstdio>

int main(int argc, char** argv)
{
    InstallWiring();
    std::vector<std::string> Missing = ListMissingHooks();
    if (!Missing.empty())
    {
        for (const std::string& Name : Missing)
            std::fprintf(stderr, "nemra: the hook %s is not installed\n", Name.c_str());
        return 1;
    }
#ifdef NEMRA_TEST_HOOKS
    InstallTestHooks();
#endif
    return RunClient(JoinCommandLine(argc, argv));
}
