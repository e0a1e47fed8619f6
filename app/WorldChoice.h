// Changing the world in play on the title screen, while not connected.
#pragma once

#include <string>

// Makes the world Id current and remembers the choice: the per-world folders
// point at it, the data files it uses are loaded (they may differ from the
// last world's), and its login servers and key are the ones the next login
// uses. The last world's explored map is saved first. False when the world
// cannot be played (no such world, a data file of it that cannot be used, a
// connection still open): the previous world then stays, and Failure says why
// in the player's words.
bool ChangeWorld(const std::string& Id, std::string& Failure);
