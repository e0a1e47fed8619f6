// What the world model needs from above it: the status line and the
// server-messages console of the game state. The program's wiring installs
// them at start-up. The clocks are the world's own, replaceable by tests.
#pragma once

#include "foundation/Hooks.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TWorldHooks
{
    // Shows a text in the status line.
    std::function<void(const char* Text)> ShowStatusMessage;
    // Adds a system-message line to the server-messages console and marks the
    // console as changed. Answers false when there is no such console (before
    // the chat model starts or after it stops).
    std::function<bool(const char* Text)> AppendServerMessage;

    void listMissing(std::vector<std::string>& Missing) const;
};

// The hooks in use; they change only through InstallWorldHooks.
extern const TWorldHooks& WorldHooks;
void InstallWorldHooks(TWorldHooks Hooks);

// The game clock in milliseconds (GetMillisecondsSinceStart by default).
extern int (*MillisecondClock)();

// Wall-clock seconds since 1970 (time() by default); paces the experience rate.
extern int64_t (*WallClockSeconds)();

// Puts back the default clocks.
void ResetWorldClocks();
