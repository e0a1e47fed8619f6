// What the world model needs from above it: the status line of the game state
// and the teller of the client's file problems. The program's wiring installs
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
    // Tells the player about a problem with one of the client's files (the
    // text names it). NotSaved marks what was not saved, which must reach the
    // player even on the way out; a file that could not be read is told only
    // where the player can see it.
    std::function<void(const char* Text, bool NotSaved)> TellFileProblem;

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
