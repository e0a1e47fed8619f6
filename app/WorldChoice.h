// The one place that puts a world in play: at start-up and on the title
// screen, while not connected. The login, the paths and the pages read the
// world in play (GetCurrentWorld); they keep no copy of it.
#pragma once

#include <string>

// Finds the worlds (see LoadWorlds; Requested is the "world" option of the
// command line or empty) and puts the one to play in play, its folder only
// looked at: nothing is written until the world has played. A world whose
// folder cannot be used is not put in play; why goes to the world files'
// problems, and the player chooses in "Enter Game". A world whose folder
// holds a world of another key is put in play, and "Enter Game" asks
// (WorldKeyQuestion).
void ChooseWorldAtStart(const std::string& Requested);

// Makes the world Id current (the choice is remembered once it has played,
// see ClaimFolderOfWorldInPlay), its folder only looked at: the per-world folders
// point at it, the data files it uses are loaded (they may differ from the
// last world's), and its login servers and key are the ones the next login
// uses. The last world's explored map is saved first. False when the world
// cannot be played (no such world, a data file of it that cannot be used, a
// connection still open): the previous world then stays, and Failure says why
// in the player's words.
bool ChangeWorld(const std::string& Id, std::string& Failure);

// For the world in play whose folder holds the explored map, crash reports
// and data files of a world with another key (its servers may have changed
// their key): the question for the player; empty for any other world. The
// player answers by playing it (AcceptWorldKey) or with
// PlayWorldInNewFolder.
std::string WorldKeyQuestion();
// The world in play starts with a new folder: the one of the other key is
// kept aside, and the data files and crash reports it held are no longer
// the world's. Told says where it is kept, or why it stays.
bool PlayWorldInNewFolder(std::string& Told);
