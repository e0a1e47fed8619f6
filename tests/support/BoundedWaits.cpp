/*
 * Bounds each wait a test makes. AwaitChild polls waitpid with growing naps, and once the deadline
 * passes it kills and reaps the child. AwaitReadable polls one descriptor against a steady-clock
 * deadline. EndProcessAfter arms a one-shot real-time timer whose SIGALRM handler writes Awaited
 * to standard error and exits; Awaited is the only state shared between them, and it is set before
 * the timer is armed.
 */
#include "tests/support/BoundedWaits.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TestWaits
{
std::optional<int> AwaitChild(pid_t Child, std::chrono::milliseconds Limit)
{
    const auto Deadline = std::chrono::steady_clock::now() + Limit;
    // Short naps first: most children end within milliseconds.
    useconds_t Nap = 500;
    for (;;)
    {
        int Status = 0;
        const pid_t Ended = waitpid(Child, &Status, WNOHANG);
        if (Ended == Child)
            return Status;
        if (Ended < 0 && errno != EINTR)
            return std::nullopt;
        if (std::chrono::steady_clock::now() >= Deadline)
            break;
        usleep(Nap);
        // Naps double from 500 µs (1000, 2000, … 16000) and then hold at 20000, so the child's end
        // is noticed at most about 20 ms late.
        Nap = std::min<useconds_t>(Nap * 2, 20000);
    }
    // Not yet collected, so its process id and group are still its own.
    if (getpgid(Child) == Child)
        kill(-Child, SIGKILL);
    kill(Child, SIGKILL);
    // The blocking wait reaps the killed child so no zombie is left, retrying only when a signal
    // interrupts it.
    while (waitpid(Child, nullptr, 0) < 0 && errno == EINTR)
    {
    }
    return std::nullopt;
}

bool AwaitReadable(int File, std::chrono::milliseconds Limit)
{
    const auto Deadline = std::chrono::steady_clock::now() + Limit;
    for (;;)
    {
        const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(
            Deadline - std::chrono::steady_clock::now());
        pollfd Wait{File, POLLIN, 0};
        // The time left is recomputed on each pass, so an interruption does not restart the whole
        // limit; a deadline already past becomes a zero timeout.
        const int Ready = poll(&Wait, 1, static_cast<int>(std::max<long long>(Left.count(), 0)));
        if (Ready > 0)
            return true;
        if (Ready == 0 || errno != EINTR)
            return false;
    }
}

namespace
{
const char* Awaited = "";

// Uses only write and _exit, which are async-signal-safe, because it runs as a signal handler.
void GiveUp(int)
{
    const char Text[] = "gave up waiting: ";
    [[maybe_unused]] ssize_t Written = write(STDERR_FILENO, Text, sizeof(Text) - 1);
    Written = write(STDERR_FILENO, Awaited, strlen(Awaited));
    Written = write(STDERR_FILENO, "\n", 1);
    _exit(124);
}
} // namespace

void EndProcessAfter(const char* What, std::chrono::milliseconds Limit)
{
    Awaited = What;
    struct sigaction Action
    {
    };
    Action.sa_handler = GiveUp;
    sigemptyset(&Action.sa_mask);
    sigaction(SIGALRM, &Action, nullptr);
    itimerval Timer{};
    Timer.it_value.tv_sec = static_cast<time_t>(Limit.count() / 1000);
    // 1500 ms becomes 1 s and 500000 µs; it_interval stays zero, so the timer fires once.
    Timer.it_value.tv_usec = static_cast<suseconds_t>(Limit.count() % 1000 * 1000);
    setitimer(ITIMER_REAL, &Timer, nullptr);
}
} // namespace TestWaits
