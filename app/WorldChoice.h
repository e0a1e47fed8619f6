// The one place that puts a world in play: at start-up and on the title
// screen, while not connected. The login, the paths and the pages read the
// world in play (GetCurrentWorld); they keep no copy of it.
#pragma once

#include <string>

// Finds the worlds (see LoadWorlds; Requested is the "world" option of the
// command line or empty) and gives the world put in play its folder. Throws
// CANNOT_USE_WORLD_FOLDER when that folder cannot be used.
void ChooseWorldAtStart(const std::string& Requested);

// Makes the world Id current and remembers the choice: the per-world folders
// point at it, the data files it uses are loaded (they may differ from the
// last world's), and its login servers and key are the ones the next login
// uses. The last world's explored map is saved first. False when the world
// cannot be played (no such world, a data file of it that cannot be used, a
// connection still open): the previous world then stays, and Failure says why
// in the player's words.
bool ChangeWorld(const std::string& Id, std::string& Failure);
