// Stopwatches over the high-resolution tick sources, and the frame-time
// statistics of a render surface.
#pragma once

#include <cstdint>
#include <memory>

enum EStopwatchResolution : uint32_t
{
    STOPWATCH_SECONDS = 1,
    STOPWATCH_MILLISECONDS = 1000,
    STOPWATCH_MICROSECONDS = 1000000,
    STOPWATCH_NANOSECONDS = 1000000000,
};

class TStopwatchBase
{
public:
    virtual ~TStopwatchBase() = default;
    virtual void reset() = 0;
    virtual uint64_t start() = 0;
    virtual uint64_t stop() = 0;
    virtual uint64_t getElapsed() = 0;
    virtual bool isRunning() = 0;
    virtual EStopwatchResolution getResolution() = 0;
    virtual uint64_t getResolutionTick() = 0;
};

class CStopwatch : public TStopwatchBase
{
public:
    // Seconds, milliseconds or microseconds; null for any other resolution.
    static std::unique_ptr<CStopwatch> create(EStopwatchResolution Resolution);
    explicit CStopwatch(EStopwatchResolution Resolution);

    void reset() override;
    uint64_t start() override;
    uint64_t stop() override;
    uint64_t getElapsed() override;
    bool isRunning() override;
    EStopwatchResolution getResolution() override;
    uint64_t getResolutionTick() override;

private:
    uint64_t StartTick;
    EStopwatchResolution Resolution;
    uint64_t StoredTime;
};

// The last 200 frame times in microseconds with their running sum.
class TFrameTimeStatistics
{
public:
    TFrameTimeStatistics();
    TFrameTimeStatistics(const TFrameTimeStatistics&) = delete;
    TFrameTimeStatistics& operator=(const TFrameTimeStatistics&) = delete;

    void reset();
    // Records the frame whose stopwatch is running; the owner starts it again
    // at the beginning of the next frame.
    void addFrame();

    std::unique_ptr<uint64_t[]> Samples;
    std::unique_ptr<CStopwatch> Stopwatch;
    int Capacity;
    int Count;
    int NextIndex;
    uint64_t Sum;
};
