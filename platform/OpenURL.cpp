#include "platform/OpenURL.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace Platform
{
namespace
{
bool StartsWith(const char* Text, const char* Prefix)
{
    return std::strncmp(Text, Prefix, std::strlen(Prefix)) == 0;
}

} // namespace

bool IsOpenableWebAddress(const char* Address)
{
    if (Address == nullptr)
        return false;
    const char* Rest = nullptr;
    if (StartsWith(Address, "https://"))
        Rest = Address + 8;
    else if (StartsWith(Address, "http://"))
        Rest = Address + 7;
    else
        return false;
    if (*Rest == 0)
        return false;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(Address); *c != 0; ++c)
        if (*c <= ' ' || *c == 127)
            return false;
    return true;
}

bool OpenWebAddress(const char* Address)
{
    if (!IsOpenableWebAddress(Address))
        return false;
    char Program[] = "xdg-open";
    std::string Copy = Address;
    char* Arguments[] = {Program, Copy.data(), nullptr};
    pid_t Child = 0;
    if (posix_spawnp(&Child, Program, nullptr, nullptr, Arguments, environ) != 0)
        return false;
    // The opener is collected on a thread of its own; the client never waits for it.
    std::thread([Child] {
        int Status = 0;
        while (waitpid(Child, &Status, 0) < 0 && errno == EINTR)
        {
        }
    }).detach();
    return true;
}
} // namespace Platform
