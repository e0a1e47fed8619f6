// The client program. It wires the layers together and refuses to start
// while a hook is left unset.
#include "client/Wiring.h"

#include "foundation/CommandLine.h"

#include <cstdio>

int main(int argc, char** argv)
{
    CommandLineHelper::getInstance().parse(JoinCommandLine(argc, argv).c_str());
    InstallWiring();
    std::vector<std::string> Missing = ListMissingHooks();
    if (!Missing.empty())
    {
        for (const std::string& Name : Missing)
            std::fprintf(stderr, "nemra: the hook %s is not installed\n", Name.c_str());
        return 1;
    }
    std::printf("The client is wired; %zu hooks wait for the application shell and the game screen.\n"
                "The client window is not assembled yet.\n",
                ListHooksNotBuiltYet().size());
    return 0;
}
