// What the world model needs from above it: the status line and the
// server-messages console of the game state, and the clocks. The game state
// installs the two message hooks when it starts; tests may replace the clocks.
#pragma once

#include <cstdint>

// Shows a text in the status line. Does nothing until the game state sets it.
extern void (*StatusMessageHook)(const char* Text);

// Adds a system-message line to the server-messages console and marks the
// console as changed. Answers false when there is no such console (before the
// chat model starts or after it stops); the default always answers false.
extern bool (*ServerMessageHook)(const char* Text);

// The game clock in milliseconds (GetMillisecondsSinceStart by default).
extern int (*MillisecondClock)();

// Wall-clock seconds since 1970 (time() by default); paces the experience rate.
extern int64_t (*WallClockSeconds)();

// Puts back the default clocks.
void ResetWorldClocks();
