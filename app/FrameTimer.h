// The frame timer: one tick every 100 ms counts the client's coarse time,
// shows the hover and the lag tooltip, advances the speech bubbles, the
// status line, the light and the effects, repeats a held left button, drives
// the connect time-out and the object timers, and watches the game server.
#pragma once

#include <cstdint>

// When an unanswering game server is given up (seconds; 0 none).
extern uint64_t NotRespondingDeadline;

// The clock of the watch in whole seconds (GetTimeInSeconds); tests may set it.
extern uint64_t (*FrameTimerClock)();

// One tick; the platform loop calls it when 100 ms have passed.
void HandleTimer();

// The lag tooltip's text for a latency in milliseconds (below 0: unknown).
const char* GetLagText(int Latency);
