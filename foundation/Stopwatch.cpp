/*
 * Measures the time between start and stop on one of four tick clocks, and keeps a ring of recent
 * frame times. A CStopwatch treats a StartTick of 0 as stopped: start stores the current tick,
 * stop moves the elapsed ticks into StoredTime, and getElapsed reports either the live difference
 * or the stored value. TFrameTimeStatistics owns a microsecond stopwatch that its owner starts at
 * the start of each frame; addFrame stops it, overwrites the oldest sample, adjusts Sum and resets
 * the stopwatch.
 */
#include "foundation/Stopwatch.h"

#include "foundation/Clock.h"

#include <stdexcept>

std::unique_ptr<CStopwatch> CStopwatch::create(EStopwatchResolution Resolution)
{
    switch (Resolution)
    {
    case STOPWATCH_SECONDS:
    case STOPWATCH_MILLISECONDS:
    case STOPWATCH_MICROSECONDS:
        return std::make_unique<CStopwatch>(Resolution);
    default:
        return nullptr;
    }
}

CStopwatch::CStopwatch(EStopwatchResolution Resolution) : StartTick(0), Resolution(Resolution), StoredTime(0)
{
}

void CStopwatch::reset()
{
    StartTick = 0;
    StoredTime = 0;
}

uint64_t CStopwatch::start()
{
    StartTick = getResolutionTick();
    return StartTick;
}

uint64_t CStopwatch::stop()
{
    if (isRunning())
    {
        // The elapsed time is stored before StartTick is cleared, since getElapsed only measures
        // live while StartTick is nonzero.
        StoredTime = getElapsed();
        StartTick = 0;
    }
    // A stopped watch returns its stored time, so repeated stop calls give the same value.
    return getElapsed();
}

uint64_t CStopwatch::getElapsed()
{
    if (isRunning())
        return getResolutionTick() - StartTick;
    return StoredTime;
}

bool CStopwatch::isRunning()
{
    return StartTick != 0;
}

EStopwatchResolution CStopwatch::getResolution()
{
    return Resolution;
}

uint64_t CStopwatch::getResolutionTick()
{
    switch (Resolution)
    {
    case STOPWATCH_SECONDS:
        return GetTimeInSeconds();
    case STOPWATCH_MILLISECONDS:
        return GetMillisecondClock();
    case STOPWATCH_MICROSECONDS:
        return GetMicrosecondTick();
    case STOPWATCH_NANOSECONDS:
        return GetNanosecondTick();
    }
    // Reached only for a Resolution outside the four enumerators, since the switch has no default.
    throw std::runtime_error("getResolutionTick failed due to invalid EStopwatchResolution value");
}

TFrameTimeStatistics::TFrameTimeStatistics()
    : Samples(new uint64_t[200]), Stopwatch(CStopwatch::create(STOPWATCH_MICROSECONDS)), Capacity(200),
      Count(0), NextIndex(0), Sum(0)
{
    reset();
}

void TFrameTimeStatistics::reset()
{
    // Zeroed samples let addFrame subtract Samples[NextIndex] from Sum before the ring has wrapped
    // without changing the sum.
    for (int i = 0; i < Capacity; ++i)
        Samples[i] = 0;
    Count = 0;
    NextIndex = 0;
    Sum = 0;
    Stopwatch->reset();
}

void TFrameTimeStatistics::addFrame()
{
    // Without a start since the last reset there is no frame to record.
    if (!Stopwatch->isRunning())
        return;
    uint64_t Elapsed = Stopwatch->stop();
    // Once the ring is full, the slot at NextIndex holds the frame from 200 frames earlier, so its
    // time leaves Sum as the new one enters.
    Sum = Sum - Samples[NextIndex] + Elapsed;
    Samples[NextIndex] = Elapsed;
    // Count climbs to Capacity and then stays there, while NextIndex wraps from 199 back to 0.
    Count = Count + 1 < Capacity ? Count + 1 : Capacity;
    NextIndex = (NextIndex + 1) % Capacity;
    // The reset also clears StoredTime, so the next frame is measured only after another start.
    Stopwatch->reset();
}
