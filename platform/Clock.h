// Monotonic clocks and sleeping.
#pragma once

#include <cstdint>

namespace Platform
{
// Milliseconds of a monotonic clock with an arbitrary origin.
uint64_t MonotonicMilliseconds();
// A high-resolution counter and its frequency (ticks per second).
int64_t HighResolutionCounter();
int64_t HighResolutionFrequency();
void SleepMilliseconds(int Milliseconds);
} // namespace Platform
