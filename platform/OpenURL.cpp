/*
 * Checks a web address, starts xdg-open on it with posix_spawnp and returns at once, recording the
 * child's pid, the address and the start time in RunningOpeners. CollectWebOpeners is called again
 * and again with the monotonic time. Each call reaps the openers that have ended without blocking,
 * drops them from the list, and returns those that failed soon enough after their start to mean
 * the page did not open.
 */
#include "platform/OpenURL.h"

#include "platform/Clock.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

// The client's own environment is handed unchanged to the opener.
extern char** environ;

namespace Platform
{
namespace
{
bool StartsWith(const char* Text, const char* Prefix)
{
    return std::strncmp(Text, Prefix, std::strlen(Prefix)) == 0;
}

struct TRunningOpener
{
    pid_t Child;
    std::string Address;
    // Monotonic milliseconds at the spawn, measured against WEB_OPENER_WATCH_MS.
    uint64_t Started;
};

// Openers not yet collected; reaped from the main loop, never waited for.
std::vector<TRunningOpener> RunningOpeners;

// Status is as waitpid filled it in; an exit with code 3 gives "xdg-open ended with code 3 (no
// browser ...)", and codes outside 1..4 get no meaning.
std::string FailureReason(int Status)
{
    if (WIFSIGNALED(Status))
        return "xdg-open was ended by signal " + std::to_string(WTERMSIG(Status));
    const int Code = WEXITSTATUS(Status);
    // xdg-open's own exit codes.
    const char* Meaning = Code == 1   ? " (wrong arguments)"
                          : Code == 2 ? " (the page was not found)"
                          : Code == 3 ? " (no browser or other program it needs was found)"
                          : Code == 4 ? " (the browser failed)"
                                      : "";
    return "xdg-open ended with code " + std::to_string(Code) + Meaning;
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
    // The whole address is scanned, scheme included; bytes above 127 pass.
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
    // posix_spawnp wants writable argument strings, and the copy is also kept for a later failure
    // report.
    std::string Copy = Address;
    char* Arguments[] = {Program, Copy.data(), nullptr};
    // Without a browser xdg-open writes many lines of complaints; the client
    // tells the player itself.
    posix_spawn_file_actions_t Actions;
    if (posix_spawn_file_actions_init(&Actions) != 0)
        return false;
    bool Ready = posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0) == 0;
    // A failed action only clears Ready, so the spawn is skipped but both objects are still
    // destroyed below.
    for (int Output : {1, 2})
        Ready = Ready && posix_spawn_file_actions_addopen(&Actions, Output, "/dev/null", O_WRONLY, 0) == 0;
    // The opener and what it starts get SIGPIPE back as programs expect it:
    // an ignored signal stays ignored across exec, and the client ignores it.
    posix_spawnattr_t Attributes;
    if (posix_spawnattr_init(&Attributes) != 0)
    {
        posix_spawn_file_actions_destroy(&Actions);
        return false;
    }
    sigset_t Defaults;
    sigemptyset(&Defaults);
    sigaddset(&Defaults, SIGPIPE);
    Ready = Ready && posix_spawnattr_setsigdefault(&Attributes, &Defaults) == 0 &&
            posix_spawnattr_setflags(&Attributes, POSIX_SPAWN_SETSIGDEF) == 0;
    pid_t Child = 0;
    const bool Started = Ready && posix_spawnp(&Child, Program, &Actions, &Attributes, Arguments, environ) == 0;
    posix_spawnattr_destroy(&Attributes);
    posix_spawn_file_actions_destroy(&Actions);
    if (!Started)
        return false;
    RunningOpeners.push_back({Child, Copy, MonotonicMilliseconds()});
    return true;
}

std::vector<TFailedWebOpener> CollectWebOpeners(uint64_t Now)
{
    std::vector<TFailedWebOpener> Failed;
    for (auto Opener = RunningOpeners.begin(); Opener != RunningOpeners.end();)
    {
        int Status = 0;
        pid_t Ended = 0;
        // Retried only when a signal interrupts the wait.
        while ((Ended = waitpid(Opener->Child, &Status, WNOHANG)) < 0 && errno == EINTR)
        {
        }
        // With WNOHANG, 0 means the child still runs; it stays in the list.
        if (Ended == 0)
        {
            ++Opener;
            continue;
        }
        // Ended, or no longer ours to wait for.
        const bool Failure = Ended > 0 && !(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
        // A waitpid error such as ECHILD is not a failure and the entry is just dropped; a failure
        // 2000 ms after the start is reported, one after 31000 ms is not.
        if (Failure && Now - Opener->Started < WEB_OPENER_WATCH_MS)
            Failed.push_back({Opener->Address, FailureReason(Status)});
        // erase hands back the next element, so the loop does not step forward here.
        Opener = RunningOpeners.erase(Opener);
    }
    return Failed;
}
} // namespace Platform
