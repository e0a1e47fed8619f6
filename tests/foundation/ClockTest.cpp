/*
 * Checks the counter-to-tick conversion, the millisecond clock since start and its overflow guard,
 * and the stopwatch with its frame statistics. TManualStopwatch swaps the stopwatch's tick source
 * for a counter the test owns, so each elapsed time is set exactly instead of measured.
 */
#include "foundation/Clock.h"
#include "foundation/Exception.h"
#include "foundation/Stopwatch.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(Clock, TicksRoundHalfUpFromRoundedNanoseconds)
{
    const int64_t NS = 1000000000;
    // Counts become whole nanoseconds first, then ticks, with halves rounding up: 1500000 counts
    // at 1e9 per second are 1.5 ms, giving 2 millisecond ticks, while 1499999 give 1.
    EXPECT_EQ(CounterToTicks(1499999, NS, 1000), 1u);
    EXPECT_EQ(CounterToTicks(1500000, NS, 1000), 2u);
    EXPECT_EQ(CounterToTicks(499, NS, 1000000), 0u);
    EXPECT_EQ(CounterToTicks(500, NS, 1000000), 1u);
    EXPECT_EQ(CounterToTicks(1500000000, NS, 1), 2u);
    EXPECT_EQ(CounterToTicks(12345, NS, NS), 12345u);
    // A 3.579545 MHz counter: 3 counts are 838.1 ns, rounded to 838 before the microseconds.
    EXPECT_EQ(CounterToTicks(3, 3579545, NS), 838u);
    // 838 ns is 0.838 microseconds, which rounds up to 1 tick.
    EXPECT_EQ(CounterToTicks(3, 3579545, 1000000), 1u);
}

TEST(Clock, MillisecondsSinceStartAndItsLimit)
{
    int Now = GetMillisecondsSinceStart();
    EXPECT_GE(Now, 0);

    uint64_t Saved = StartTime;
    // Moving the shared start 2^31 + 10 ms into the past pushes the elapsed milliseconds past what
    // an int holds, so the call must throw; if it does not, Text stays empty and the check below
    // fails.
    StartTime = GetMillisecondClock() - 2147483648ull - 10;
    std::string Text;
    try
    {
        GetMillisecondsSinceStart();
    }
    catch (const TMyException& e)
    {
        Text = e.getText();
    }
    StartTime = Saved;
    EXPECT_NE(Text.find(": Nemra was running too long"), std::string::npos) << Text;
    EXPECT_EQ(Text.find("reason"), std::string::npos) << Text;
}

namespace
{
// A stopwatch whose clock the test moves by hand.
class TManualStopwatch : public CStopwatch
{
public:
    explicit TManualStopwatch(uint64_t& Clock) : CStopwatch(STOPWATCH_MICROSECONDS), Clock(Clock) {}
    // Every elapsed time is read from the referenced counter, which must outlive the stopwatch.
    uint64_t getResolutionTick() override { return Clock; }

private:
    uint64_t& Clock;
};
} // namespace

TEST(Stopwatch, FactoryAndStates)
{
    EXPECT_NE(CStopwatch::create(STOPWATCH_SECONDS), nullptr);
    EXPECT_NE(CStopwatch::create(STOPWATCH_MILLISECONDS), nullptr);
    // The factory refuses nanoseconds and an out-of-range value, yet the constructor accepts the
    // value and only the tick read throws.
    EXPECT_EQ(CStopwatch::create(STOPWATCH_NANOSECONDS), nullptr);
    EXPECT_EQ(CStopwatch::create(static_cast<EStopwatchResolution>(10)), nullptr);

    CStopwatch Odd(static_cast<EStopwatchResolution>(10));
    EXPECT_THROW(Odd.getResolutionTick(), std::runtime_error);

    uint64_t Clock = 1000;
    TManualStopwatch Watch(Clock);
    EXPECT_EQ(Watch.getElapsed(), 0u);
    EXPECT_FALSE(Watch.isRunning());
    // Stopping a watch that never started gives 0; start returns the tick it starts at.
    EXPECT_EQ(Watch.stop(), 0u);
    EXPECT_EQ(Watch.start(), 1000u);
    Clock = 1250;
    EXPECT_EQ(Watch.getElapsed(), 250u);
    EXPECT_EQ(Watch.stop(), 250u);
    Clock = 5000;
    // A stopped watch keeps its elapsed time however far the clock moves on.
    EXPECT_EQ(Watch.stop(), 250u);
    EXPECT_EQ(Watch.getElapsed(), 250u);
    Watch.reset();
    EXPECT_EQ(Watch.getElapsed(), 0u);
}

TEST(Stopwatch, FrameStatisticsKeepTheLast200Frames)
{
    uint64_t Clock = 1;
    TFrameTimeStatistics Statistics;
    Statistics.Stopwatch = std::make_unique<TManualStopwatch>(Clock);

    Statistics.addFrame();
    // A frame is recorded only while the watch runs, so this first call adds nothing.
    EXPECT_EQ(Statistics.Count, 0);

    uint64_t Expected = 0;
    for (int Frame = 0; Frame < 250; ++Frame)
    {
        uint64_t Length = 1000 + static_cast<uint64_t>(Frame) * 3;
        Statistics.Stopwatch->start();
        Clock += Length;
        Statistics.addFrame();
        if (Frame >= 50)
            Expected += Length;
        EXPECT_FALSE(Statistics.Stopwatch->isRunning());
        Statistics.addFrame();
    }
    EXPECT_EQ(Statistics.Count, 200);
    // 250 frames in a ring of 200: NextIndex is 250 mod 200 = 50, and Sum holds only frames 50 to
    // 249.
    EXPECT_EQ(Statistics.NextIndex, 50);
    EXPECT_EQ(Statistics.Sum, Expected);

    Statistics.reset();
    EXPECT_EQ(Statistics.Count, 0);
    EXPECT_EQ(Statistics.Sum, 0u);
}
