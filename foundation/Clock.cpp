/*
 * Turns the platform's high-resolution counter into ticks of several resolutions and keeps a
 * millisecond game clock measured from StartTime. Tests can freeze that clock with Hold and
 * unfreeze it with Release.
 */
#include "foundation/Clock.h"

#include "foundation/Exception.h"
#include "platform/Clock.h"

int32_t TickCounter = 0;

namespace
{
int64_t PerformanceFrequency = 0;

uint64_t CurrentTicks(uint64_t Resolution)
{
    // The frequency is fetched once, on the first tick request, and reused afterwards.
    if (PerformanceFrequency == 0)
        PerformanceFrequency = Platform::HighResolutionFrequency();
    return CounterToTicks(Platform::HighResolutionCounter(), PerformanceFrequency, Resolution);
}
} // namespace

uint64_t CounterToTicks(int64_t Counter, int64_t Frequency, uint64_t Resolution)
{
    // Counter 1 at Frequency 3 gives 333333333 ns after rounding, then 333 ticks at Resolution
    // 1000.
    double Nanoseconds = static_cast<double>(Counter) / static_cast<double>(Frequency) * 1000000000.0 + 0.5;
    uint64_t N = static_cast<uint64_t>(Nanoseconds);
    if (Resolution == 1000000000)
        return N;
    return static_cast<uint64_t>(static_cast<double>(N) / (1000000000.0 / static_cast<double>(Resolution)) +
                                 0.5);
}

uint64_t GetTimeInSeconds()
{
    return CurrentTicks(1);
}
uint64_t GetMillisecondClock()
{
    return CurrentTicks(1000);
}
uint64_t GetMicrosecondTick()
{
    return CurrentTicks(1000000);
}
uint64_t GetNanosecondTick()
{
    return CurrentTicks(1000000000);
}

uint64_t StartTime = GetMillisecondClock();

namespace
{
bool GameClockHeld = false;
int HeldGameClock = 0;
} // namespace

void HoldMillisecondsSinceStart(int Milliseconds)
{
    GameClockHeld = true;
    HeldGameClock = Milliseconds;
}

void ReleaseMillisecondsSinceStart()
{
    GameClockHeld = false;
}

int GetMillisecondsSinceStart()
{
    // A held clock never reads the counter, so tests see the same value on every call.
    if (GameClockHeld)
        return HeldGameClock;
    uint64_t Difference = GetMillisecondClock() - StartTime;
    // 2147483647 ms is the largest int, roughly 24.8 days of running.
    if (Difference > 2147483647u)
        ThrowMessage(__FILE__, __LINE__, "Nemra was running too long");
    return static_cast<int>(Difference);
}
