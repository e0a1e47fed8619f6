// An input sweep tries thousands of inputs, minutes of work in the sanitizer
// build. It runs as shards, each a test of its own and a process of its own
// (ctest makes one test per case of a suite named ...Sweep), so that they run
// side by side and a sweep that hangs is ended and named within the limit of
// one suite. Shard n of SWEEP_SHARDS tries every SWEEP_SHARDS-th input (or
// group of inputs) from the n-th on; together they try each input once.
#pragma once

#include <gtest/gtest.h>

namespace SweepShards
{
inline constexpr int SWEEP_SHARDS = 6;

// Counts the inputs of a sweep in the order it tries them; mine() says
// whether the next one belongs to this shard.
class CShard
{
public:
    explicit CShard(int Index) : Index(Index) {}
    bool mine()
    {
        const bool Mine = Next++ % SWEEP_SHARDS == Index;
        Taken += Mine ? 1 : 0;
        return Mine;
    }
    // The shard's last check: it took inputs and gave Tried of them. A shard
    // that gave none (the sweep found no inputs, or never reached the state
    // they need) passes without proving anything.
    void expectTried(int Tried) const
    {
        EXPECT_GT(Taken, 0) << "shard " << Index << " took none of the sweep's " << Next << " inputs";
        EXPECT_GT(Tried, 0) << "shard " << Index << " gave none of the " << Taken << " inputs it took";
    }

private:
    int Index;
    int Next = 0;
    int Taken = 0;
};

// The shards' indexes, as a sweep's fixture is instantiated with them.
inline auto Indexes()
{
    return ::testing::Range(0, SWEEP_SHARDS);
}
} // namespace SweepShards
