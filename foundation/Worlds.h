// The worlds a player can play in. A world names its login servers, the
// servers' public key and its web site. The build settings give the built-in
// world; further worlds are small text files of the player's
// ($XDG_CONFIG_HOME/nemra/worlds/NAME.world) or of the install's system
// folder, the player's file winning over the system's of the same name.
// What belongs to a world (its explored map, crash reports waiting, its data
// files as its login servers updated them) lives in a folder of its own in the
// player's data folder; the player's preferences are shared by all worlds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int MAX_WORLD_LOGIN_SERVERS = 10;
constexpr uint16_t DEFAULT_WORLD_LOGIN_PORT = 7171;

struct TWorldLoginServer
{
    std::string Host;
    uint16_t Port = DEFAULT_WORLD_LOGIN_PORT;
};

struct TWorld
{
    // The file's name without ".world" ("local" for the built-in world); it
    // names the world's folder in the player's data folder.
    std::string Id;
    // Shown to the player.
    std::string Name;
    // One to ten, in table order.
    std::vector<TWorldLoginServer> LoginServers;
    // The servers' 1,024-bit RSA modulus as a decimal number (exponent 65537).
    std::string Modulus;
    // Scheme and host of the world's web site ("https://www.example.org").
    std::string WebHost;
    // A line for the player where the world is chosen (how to log in), or empty.
    std::string Note;
    // The file it was read from; empty for the built-in world.
    std::string File;
};

// A world file that could not be used, with the file and the line (0 when the
// problem is the file as a whole) it was found at.
struct TWorldProblem
{
    std::string File;
    int Line = 0;
    std::string Text;
};

// Reads one world file's text. Id names the world, File is used in the
// problems. True with World filled when the text is a valid world; else
// false, with every problem found in Problems.
bool ParseWorldFile(const std::string& Text, const std::string& Id, const std::string& File, TWorld& World,
                    std::vector<TWorldProblem>& Problems);

// Finds the worlds at start-up: the built-in one, the system's files and the
// player's, and puts the one to play in play: the one Requested (the "world"
// option of the command line, a name or a file's path), else the one chosen
// last, else the only one there is when nothing was ever chosen. None is in
// play while the player has to choose. Never throws for a bad world file: its
// problem is kept for GetWorldProblems and the other worlds stay usable.
void LoadWorlds(const std::string& Requested);

// Every usable world, sorted by name for the list the player chooses from.
const std::vector<TWorld>& GetWorlds();
// What was wrong with the world files (and with a requested world that does
// not exist), for the box on the title screen.
const std::vector<TWorldProblem>& GetWorldProblems();
// The problems as one text for a box, one line each.
std::string DescribeWorldProblems();
// Adds a problem found after the worlds were loaded (a world whose folder
// cannot be used), for the same box.
void AddWorldProblem(const TWorldProblem& Problem);

// The world in play, the one value the login, the paths and the pages read;
// nullptr while the player has to choose one. It stays valid until the next
// SelectWorld, LeaveWorld or LoadWorlds.
const TWorld* GetCurrentWorld();
// Puts the world with that id in play. False when there is no such world.
// Only app/WorldChoice calls it: the world's folder and data files go with it.
bool SelectWorld(const std::string& Id);
// Remembers the world in play as the choice of the next start, unless it was
// given for this run only (a file). Only a world that has played (its login
// server accepted the login) becomes the choice: one only looked at, or
// whose login failed, never does.
void RememberWorldInPlay();
// Leaves no world in play; the remembered choice stays.
void LeaveWorld();
// The player plays world Id in its folder, whose record names another key
// (its servers changed their key), until the worlds are loaded again: the
// folder is taken, and its record names the new key once the world plays.
void AcceptWorldKey(const std::string& Id);
bool IsWorldKeyAccepted(const std::string& Id);

// The web site of the world in play; the built-in world's while none is.
const std::string& GetWebHost();

// ---- details of the above, for the paths, the network and the tests

// The built-in world's id; it names no file.
constexpr const char BUILT_IN_WORLD_ID[] = "local";
// A world file's name ends in this; the part before it is the world's id.
constexpr const char WORLD_FILE_SUFFIX[] = ".world";
// The file in the player's data folder that remembers the world chosen last.
constexpr const char LAST_WORLD_FILE[] = "LastWorld.cfg";

// Whether Text is a world's key as a world file gives it: its servers'
// 1,024-bit RSA modulus, one decimal number without leading zeros.
bool IsWorldKey(const std::string& Text);

// Whether Id may name a world: 1 to 64 letters, digits, '-' and '_'. Only such
// an id becomes a folder name, so a world never leads the client's writing out
// of the player's folders.
bool IsSafeWorldId(const std::string& Id);

// The login servers as the ten-entry host table takes them: a list shorter
// than ten is repeated in order until the table is full ("a,b,c" gives
// a,b,c,a,b,c,a,b,c,a).
std::vector<TWorldLoginServer> FillLoginServerTable(const std::vector<TWorldLoginServer>& Servers);

// The folders the world files are looked for in, the player's first; empty
// texts where one cannot be found.
struct TWorldFolders
{
    std::string Player;
    std::string System;
    // False where the built-in world is left out: nemra-localworld plays the
    // local world on ports of its own, and a built-in world on this machine's
    // loopback has no server then (NEMRA_WITHOUT_BUILT_IN_WORLD set).
    bool BuiltIn = true;
};
TWorldFolders GetWorldFolders();

// LoadWorlds with the folders given: for the tests.
void LoadWorldsFrom(const TWorldFolders& Folders, const std::string& Requested);
