/*
 * Wraps the POSIX monotonic clock as milliseconds and nanosecond ticks, and sleeps with nanosleep.
 */
#include "platform/Clock.h"

#include <cerrno>
#include <ctime>

namespace Platform
{
uint64_t MonotonicMilliseconds()
{
    timespec Now{};
    clock_gettime(CLOCK_MONOTONIC, &Now);
    return static_cast<uint64_t>(Now.tv_sec) * 1000u + static_cast<uint64_t>(Now.tv_nsec) / 1000000u;
}

int64_t HighResolutionCounter()
{
    timespec Now{};
    clock_gettime(CLOCK_MONOTONIC, &Now);
    return static_cast<int64_t>(Now.tv_sec) * 1000000000 + Now.tv_nsec;
}

// The ticks are nanoseconds, matching HighResolutionCounter.
int64_t HighResolutionFrequency() { return 1000000000; }

void SleepMilliseconds(int Milliseconds)
{
    if (Milliseconds <= 0)
        return;
    // e.g. 1500 ms gives 1 s and 500000000 ns.
    timespec Wait{Milliseconds / 1000, static_cast<long>(Milliseconds % 1000) * 1000000L};
    // An interrupted sleep leaves the remaining time in Wait and resumes with it; any other error
    // ends the wait.
    while (nanosleep(&Wait, &Wait) != 0 && errno == EINTR)
    {
    }
}
} // namespace Platform
