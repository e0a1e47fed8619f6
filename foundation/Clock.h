// The client's clocks: tick sources in four resolutions, the game clock in
// milliseconds since start, and the 100 ms tick count of the frame timer.
#pragma once

#include <cstdint>

// Ticks of the frame window's 100 ms timer since start; object, effect and
// outfit animations are paced by it.
extern int32_t TickCounter;

// The millisecond clock reading taken when the program was loaded.
extern uint64_t StartTime;

uint64_t GetTimeInSeconds();
uint64_t GetMillisecondClock();
uint64_t GetMicrosecondTick();
uint64_t GetNanosecondTick();

// A counter reading converted to ticks of Resolution per second (1, 1000,
// 1000000 or 1000000000), rounded half up from the rounded nanosecond count.
uint64_t CounterToTicks(int64_t Counter, int64_t Frequency, uint64_t Resolution);

// Milliseconds since start; throws once the run exceeds 31 bits of them.
int GetMillisecondsSinceStart();

// Tests hold the game clock at a chosen reading until they release it.
void HoldMillisecondsSinceStart(int Milliseconds);
void ReleaseMillisecondsSinceStart();
