// The world-file reader on arbitrary text. Whatever it finds, a world it
// accepts is one the client can use safely: a safe id, a name without control
// characters, one to ten login servers with host names and ports, a 1,024-bit
// modulus and a web site on http or https; a refused text names its problems.
#include "foundation/Worlds.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
bool HostIsSafe(const std::string& Host)
{
    if (Host.empty() || Host.size() > 253)
        return false;
    for (char c : Host)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '-'))
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string Text(reinterpret_cast<const char*>(Data), Size);
    TWorld World;
    std::vector<TWorldProblem> Problems;
    // A key file is read relative to the world file: a file name in a folder
    // that does not exist keeps the target off the disk.
    const bool Accepted = ParseWorldFile(Text, "fuzz", "/nonexistent-nemra-fuzz/fuzz.world", World, Problems);
    if (Accepted != Problems.empty())
        std::abort();
    if (!Accepted)
    {
        for (const TWorldProblem& Problem : Problems)
            if (Problem.Text.empty() || Problem.Line < 0)
                std::abort();
        return 0;
    }
    if (World.Id != "fuzz" || World.Name.empty() || World.LoginServers.empty() ||
        World.LoginServers.size() > static_cast<size_t>(MAX_WORLD_LOGIN_SERVERS) ||
        World.Modulus.size() < 300)
        std::abort();
    for (char c : World.Name)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            std::abort();
    for (const TWorldLoginServer& Server : World.LoginServers)
        if (!HostIsSafe(Server.Host) || Server.Port == 0)
            std::abort();
    if (World.WebHost.rfind("http://", 0) != 0 && World.WebHost.rfind("https://", 0) != 0)
        std::abort();
    if (World.WebHost.find_first_of("/?#@ ", World.WebHost.find("//") + 2) != std::string::npos)
        std::abort();
    if (FillLoginServerTable(World.LoginServers).size() != static_cast<size_t>(MAX_WORLD_LOGIN_SERVERS))
        std::abort();
    return 0;
}
