// The wiring of the test programs, benchmarks and fuzz targets, through the
// same install functions as the client's own wiring. Before every test the
// quiet stand-ins are installed; a test that watches a boundary installs its
// own struct, usually a quiet one with a few entries replaced.
#pragma once

#include "foundation/ConfigurationHooks.h"
#include "net/Hooks.h"
#include "state/Premium.h"
#include "world/WorldHooks.h"

// Stand-ins that do nothing: the configuration keeps no lists (sort methods
// 1, 0, 2, nothing hidden), no status line, nobody hears of file problems, no
// game screen, no windows but an in-game flag that leaving the game clears,
// data-file signatures of zero and every downloaded data file accepted.
TConfigurationHooks QuietConfigurationHooks();
TWorldHooks QuietWorldHooks();
TPremiumWindowHooks QuietPremiumWindowHooks();
TNetControlHooks QuietNetControlHooks();
TNetWindowHooks QuietNetWindowHooks();
TNetDataFileHooks QuietNetDataFileHooks();

// Every boundary below the GUI with its quiet stand-ins, and the game state's
// message releases.
void InstallQuietHooks();

// The game state's real side of the configuration and world boundaries (the
// VIP list, the chat lists and the status line; file problems go to the
// Server Log), with its message releases.
void InstallGameStateHooks();
