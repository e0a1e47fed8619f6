// What the files of the paths share among themselves: the names of the
// folders, the rotating path buffers and what ProvideUserPaths sets up.
#pragma once

#include "foundation/Paths.h"

#include <initializer_list>
#include <string>
#include <vector>

// Folder below the user's data base that held the downloaded twins before
// they moved into the world's folder: only cleared of what was left there.
inline constexpr const char* OLD_COMMON_FOLDER = "nemra/Common";
// Folder below the user-data directory that holds one folder per world.
inline constexpr const char* WORLDS_FOLDER = "worlds";

// Whether the user-data directory is the default one, which the client makes
// where it is missing; one the "path" option names must be there.
extern bool DefaultUserDirectory;
// What could not be moved into the built-in world's folder at the last start.
extern std::vector<std::string> MoveProblems;

// The path Format gives, in the next rotating buffer (see PathBuffers); one
// that does not fit throws.
__attribute__((format(printf, 1, 2))) const char* BuildPath(const char* Format, ...);
// Says Text in Why, where given, and answers false.
bool Refuse(std::string* Why, const std::string& Text);
// The block a block file of the explored map holds, by its name ("12812707.map").
bool ReadBlockFileName(const std::string& Name, TAutomapFileNumber& Block);
// The world whose folder the paths lead to: the one in play, where the
// user-data directory keeps a folder per world.
const TWorld* WorldWithFolder();
// The first of Paths that something is wrong with as a folder of the
// player's, named with what it is and what the player can do; empty when
// none is.
std::string FirstUnusableFolder(std::initializer_list<std::string> Paths);
