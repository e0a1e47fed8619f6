// The game state's side of the boundaries below it: what the configuration
// file and the world model call in it, and the release of the records that
// its internal messages carry. The program's wiring installs these at
// start-up, before the configuration is loaded.
#pragma once

#include "foundation/ConfigurationHooks.h"
#include "world/WorldHooks.h"

// The VIP list and the chat model's white and ignore lists.
TConfigurationHooks GameStateConfigurationHooks();
// The status line; the teller of file problems lies above the game state and
// is left to the wiring.
TWorldHooks GameStateWorldHooks();
// Frees the chat and report records of queued messages.
void InstallGameStateMessageReleases();
