// The client's three directories and the paths of its own files: the data
// files and the client in the program directory, the configuration, error,
// export, chat-log and automap files in the user-data directory, and the
// downloaded replacements in the common data directory.
#pragma once

#include "foundation/Container.h"
#include "platform/Directories.h"
#include "platform/FileLock.h"

#include <functional>
#include <string>
#include <vector>

// Room of every path text: 259 characters and the terminating NUL. A path that
// does not fit throws instead of being cut.
constexpr int PATH_LENGTH = 260;

enum FILE_TYPE : int
{
    CLIENT_FILE = 0,
    PATCHER_FILE = 1,
    SHOWERROR_FILE = 2,
    DAT_FILE = 3,
    SPR_FILE = 4,
    PIC_FILE = 5,
    CFG_FILE = 6,
    ERROR_FILE = 8,
    EXPORT_FILE = 9,
};

struct TWorld;

struct TPathBuffer
{
    char Text[PATH_LENGTH];
};

extern char ProgramDirectory[PATH_LENGTH];
extern char UserDirectory[PATH_LENGTH];
// Whether the user-data directory keeps a folder per world ("worlds/<id>"),
// as ProvideUserPaths sets it up. Tools and tests that set UserDirectory
// themselves leave it false: what belongs to the world in play then lies in
// the user-data directory itself.
extern bool WorldFoldersInUse;

// Paths are built into five rotating buffers: a returned path stays valid while
// at most four further paths are built. Keep a copy to hold one longer.
extern TCheckedVector<TPathBuffer> PathBuffers;
extern int PathBufferIndex;

struct TAutomapFileNumber
{
    int x;
    int y;
    int z;
};

// Sets the program and the user-data directory and creates the latter (when
// it is the default one; the "path" option names one that must exist).
// UserPath is that option or an empty text. Nothing in it is changed: the
// client takes its single-instance lock on that folder first. A default one
// that cannot be made for a full disk is told (see TakeUserDataMoveProblems),
// not thrown; what needs it once there is room makes it (see
// MakeUserDirectory: the next login, a crash report, a data file).
void ProvideUserPaths(const char* UserPath);
// Makes the user-data directory where it is the default one and missing (a
// full disk at the start kept it from being made); one the "path" option
// names is never made. False, with errno, when it is not there after.
bool MakeUserDirectory();
// What the user-data directory held of a world before there were worlds
// (explored map, error file) moves into the built-in world's folder, never
// replacing anything: a block file the world has as well waits beside its own
// (UNMERGED_BLOCK_SUFFIX), any other file of the explored map is kept beside
// its own (EARLIER_FILE_SUFFIX), the error file until the world's own has gone.
// What cannot move stays where it is (see TakeUserDataMoveProblems) and is
// tried again at the next start.
void MoveUserDataOfEarlierClient();
// What the last ProvideUserPaths could not make and MoveUserDataOfEarlierClient
// could not move, one sentence each for the player; none is kept afterwards.
std::vector<std::string> TakeUserDataMoveProblems();
// Appended to the name of a block file of the explored map from before there
// were worlds whose block the built-in world has already: it waits under this
// name beside the world's own until the block is loaded, merged with it and
// saved ("12812707.map.unmerged").
constexpr const char* UNMERGED_BLOCK_SUFFIX = ".unmerged";
// Appended to the name of any other file of the explored map from before
// there were worlds that the built-in world has as well (a damaged copy): it
// is kept beside the world's own under this name, numbered from the second
// on ("12812707.map.damaged.earlier", "12812707.map.damaged.earlier.1").
constexpr const char* EARLIER_FILE_SUFFIX = ".earlier";
// Removes the earlier file of the block file BlockFile (see
// UNMERGED_BLOCK_SUFFIX) once the block holds what it held; false when it stays.
bool RemoveEarlierBlockFile(const char* BlockFile);
// The file in a world's folder that names the world the folder belongs to
// by its servers' public key (its name and servers may change), so that two
// worlds that had the same id at different times never mix their explored
// maps, crash reports and data files.
constexpr const char WORLD_RECORD_FILE[] = "World.cfg";
// Creates the folder of World (and its Automap), the player's only, and
// makes it World's by its record: a folder without a record (new, or from
// before there were records) or with nothing but a record of another key is
// taken, as is one whose other key the player accepted (AcceptWorldKey of
// foundation/Worlds.h); a
// damaged record is set aside as a damaged file and written anew. Throws
// CANNOT_USE_WORLD_FOLDER when something stands in the way: the folder or its
// record cannot be used, or it holds another world's explored map, crash
// reports or data files (see WorldFolderRefusal).
void ProvideWorldFolder(const TWorld& World);
// What ProvideWorldFolder did to the damaged copies of records (a copy
// removed to make room, one left waiting), one sentence each for the player
// since the last call; none is kept afterwards.
std::vector<std::string> TakeWorldRecordNotes();
// Why the last ProvideWorldFolder of world Id refused, in the player's words;
// for another world's refusal, or none, what ExamineWorldFolder finds now.
std::string WorldFolderRefusal(const std::string& Id);
// What stands in the way of the folder of world Id, in the player's words
// with what the player can do about it ("'…/worlds/local' is a file, not a
// folder; rename or remove that file"), or empty when nothing does.
std::string ExamineWorldFolder(const std::string& Id);
// As ExamineWorldFolder for what stands in the way of every world's folder:
// the user-data folder and its folder of worlds.
std::string ExamineUserFolders();
// How the folder of a world stands for playing it, looked at without
// changing anything (the folder and its record are written only once the
// world has played, see ClaimFolderOfWorldInPlay).
enum class TWorldFolderCheck
{
    // Its own, or free to take.
    PLAYABLE,
    // Its record names another key, and it holds more than the record: the
    // servers may have changed their key, or it is another world of that id.
    ANOTHER_KEY,
    // It cannot be used (a link, a file, no access, a record that cannot be read).
    REFUSED,
};
// Why says, for the player, what refuses the folder or which folder holds
// the world of the other key.
TWorldFolderCheck CheckWorldFolder(const TWorld& World, std::string& Why);
// Moves the folder of world Id aside to a free name beside it that names no
// world ("far.kept", "far.kept.2"), so that the world starts with a new one.
// Kept is that name; false with Failure (the player's words) when it stays.
bool SetWorldFolderAside(const std::string& Id, std::string& Kept, std::string& Failure);
// Once the world in play has played (its login server accepted the login):
// its folder becomes its own (ProvideWorldFolder) and the choice is
// remembered for the next start. False with Failure, a sentence for the
// player, when the folder or its record could not be written; it is tried
// again at the next login.
bool ClaimFolderOfWorldInPlay(std::string& Failure);
// Makes the folder of the world in play (and its Automap) where it is not
// there yet, without its record: for what is written into it before the world
// has played (a crash report, a data file its login server sends first).
// What fails shows when that file cannot be written. A missing user-data
// directory is made first where MakeUserDirectory may make it.
void MakeWorldDirectory();
// The user paths, the earlier client's data moved, and the folder of the
// world in play provided (none: the user paths only): for tools and tests.
void ProvidePaths(const char* UserPath);
// The folder of world Id in the user-data directory; throws for an id that
// is not safe as a folder name.
const char* GetWorldFolder(const std::string& Id);
// The folder of what belongs to the world in play (GetCurrentWorld): its
// explored map, its error file, its data files as its login servers updated
// them and the downloads waiting to replace them. The user-data directory
// itself while no world is in play (a crash report made before the player
// chose a world waits there; the next start moves it to the built-in world's
// folder) and where WorldFoldersInUse is false.
const char* GetWorldDirectory();

// False only when nothing stands at Path: where it cannot be looked at, true,
// so that reading it tells why.
bool FileExists(const char* Path);
// Which version of the file at Path stands there (see Platform::TFileStamp);
// false, with errno, when it cannot be looked at.
using TFileStamp = Platform::TFileStamp;
bool LookAtFile(const char* Path, TFileStamp& Stamp);
// How long a save waits while another client of the player saves into the
// same folder: as long as that client keeps saving files into it, but no
// longer than SAVE_TURN_WAIT_MILLISECONDS after the last file it saved there
// (a client that stopped or hangs), and SAVE_TURN_LONGEST_WAIT_MILLISECONDS
// in all. A turn at a file waits SAVE_TURN_WAIT_MILLISECONDS.
constexpr int SAVE_TURN_WAIT_MILLISECONDS = 10000;
constexpr int SAVE_TURN_LONGEST_WAIT_MILLISECONDS = 5 * 60 * 1000;
#ifdef NEMRA_TEST_HOOKS
// Test builds only: every save's wait for its turn at most Wait and Longest
// in place of the two above (0: those again), so that a test of a holder
// that stops waits a moment.
void SetSaveTurnWaitsForTests(int Wait, int Longest);
// Test builds only: the next save without a turn is told again.
void ForgetSaveTurnNoteForTests();
#endif
// Two clients of one player share the folders of the options and of the
// explored map. While one of them looks at a file, joins what the other saved
// there, writes the replacement and moves it in place, the other waits for
// its turn; a client that ends lets go at once. A turn at a folder serves
// every save into it while it lives.
class TSaveTurn
{
public:
    enum TAt
    {
        FOLDER,
        // The file itself, for a file of the user-data directory, whose own
        // lock a client holds for its whole run (AcquireSingleInstanceLock):
        // a client waiting for it follows the file that replaced it, a link
        // takes the turn at the plain file it leads to, and nothing at the
        // name, or no plain file, needs no turn.
        FILE,
    };
    // WaitMilliseconds 0 only tries: while the player plays, nothing waits.
    // A turn at a folder waits longer while its holder saves into it (see
    // SAVE_TURN_WAIT_MILLISECONDS).
    explicit TSaveTurn(TAt At = FOLDER, int WaitMilliseconds = SAVE_TURN_WAIT_MILLISECONDS)
        : At(At), WaitMilliseconds(WaitMilliseconds)
    {
    }
    // Waits for the turn at Target, first making its folder (and those above
    // it in the user-data directory, which itself only where it is the
    // default one) where a full disk kept it from being made. True once had,
    // also where the file system keeps no turns (told once in a run, see
    // TakeSaveTurnNotes); false with Why, in the player's words, where the
    // folder cannot be made or used or the other client kept it past the
    // wait. The first answer stands.
    bool take(const char* Target, std::string* Why);
    // Whether take failed because the other client held the turn for the
    // whole wait (a save that only tried, for the moment it tried).
    bool busy() const { return Busy; }

private:
    TAt At;
    int WaitMilliseconds;
    Platform::TFileLock Lock;
    bool Taken = false;
    bool Had = false;
    bool Busy = false;
    std::string Failure;
};
// Where a save went ahead without its turn because the folder's file system
// keeps no locks, the player is told once in a run that a second client of
// theirs on that folder could overwrite what this one saves: that sentence
// since the last call, for the tellers of the saves' problems; none is kept
// afterwards.
std::vector<std::string> TakeSaveTurnNotes();
// How putting a replacement in place went.
enum class TPlaced
{
    DONE,
    // In place, but the folder's new entry may not be on the disk yet: a
    // failure of the system right now can still bring back the old file.
    NOT_ON_DISK,
    // Nothing changed at Target; the temporary file is gone.
    FAILED,
};
// Tells the player, in a sentence of its own, of a damaged copy: the oldest
// one just before it is removed, or the newest left waiting.
using TTellCopy = std::function<void(const std::string& Text)>;
// Moves a completely written temporary file (see openTemporary of the file
// writers, which push it to the disk) over Target in one step and pushes the
// move to the disk; the caller holds its turn at Target (TSaveTurn).
// With SetAside, what stands at Target could not be read:
// it is kept as the newest damaged copy (see DAMAGED_COPIES), under that name
// as well before its replacement takes Target's, so that Target is never
// empty (where the file system has no second names, a copy of its bytes on
// the disk takes that name; a folder moves there instead). Only once the
// replacement is in place does the oldest copy go, when every name holds one
// (Tell names it first); a folder as the oldest
// copy is never removed and fails the save, and so does any of those names
// that the system cannot look at. A newest copy left waiting once the
// replacement is in place is told as well. On failure the temporary file is
// removed, Target is what it was, and Why (where given) says why.
TPlaced PutTemporaryInPlace(const char* Temporary, const char* Target, bool SetAside = false,
                            const TTellCopy& Tell = {}, std::string* Why = nullptr);
// Removes a temporary file that will not be used.
void DiscardTemporary(const char* Temporary);
// Appended to the name of one of the client's files that could not be read,
// the name it is kept under ("Nemra.cfg.damaged").
constexpr const char* DAMAGED_FILE_SUFFIX = ".damaged";
// How many damaged copies of one file are kept: the newest at the damaged
// name, the earlier ones numbered after it, oldest last ("Nemra.cfg.damaged.1"
// to "Nemra.cfg.damaged.4"). A link or a pipe at such a name holds nothing of
// the player's and gives way. While all five names hold copies, the newest
// waits at "Nemra.cfg.damaged.new" until its replacement is in place; a save
// that ended in between leaves it there for the next one to take in.
constexpr int DAMAGED_COPIES = 5;
// The name of damaged copy Age of Live (0 the newest).
std::string DamagedCopyName(const char* Live, int Age);
// What the player is told of a copy about to be removed; %s stands for its name.
constexpr const char* DROPPED_COPY_TEXT = "Removing the oldest damaged copy '%s' to keep the newer ones!";
const char* GetProgramFilePath(const char* FileName);
// The folders a data file is looked for in, in order: the world's folder
// (where its login servers' updates went), the program's own and the data
// folder of an install, found relative to it ("bin/../share/nemra").
std::vector<std::string> GetDataFileFolders();
// The same for world Id, as they will be once it is in play.
std::vector<std::string> GetDataFileFoldersOf(const std::string& Id);
// Where an update of a data file goes: the world's folder (the file found by
// GetDataFilePath where no world folder is set).
const char* GetWorldDataFilePath(const char* FileName);
// Where ReplaceWithBackup puts the twin of Type: for a data file the world's
// folder, else the file itself.
const char* GetUpdateTarget(int Type);
// The data file in the first of those folders that holds it; the one beside
// the program when none does.
const char* GetDataFilePath(const char* FileName);
const char* GetCommonFilePath(const char* FileName);
const char* GetUserFilePath(const char* FileName);
const char* GetAutomapFileName(int x, int y, int z);
// The blocks saved in the world's Automap folder. Listed, when given, is false
// when the folder is there but could not be read to its end.
std::vector<TAutomapFileNumber> GetAutomapFileList(bool* Listed = nullptr);
// The log file of a chat, its name with ".txt" in the user-data directory.
// The name comes from the server and is kept as it is, except that a slash or
// a control character becomes '_', a name that is empty or starts with a dot
// gets a '_' in front, and one that would give one of the client's own files
// gets a '_' after it ("Error" logs to "Error_.txt").
const char* GetChatLogFileName(const char* ChatName);
const char* GetFileName(bool Twin, int Type);
// Swaps the downloaded twin of Type in for its live file, readable by the
// player only (for a data file: puts it into the world's folder, where it is
// found first);
// across file systems the twin is copied beside the live file first. False when
// the live file is in use or protected and nothing changed; any other failure
// throws with its reason and leaves the live file whole.
bool ReplaceWithBackup(int Type);
void RemoveTrailingSeparators(char* Path);
// Removes what interrupted saves and downloads left behind: the temporary
// files (named as Platform::CreateTemporaryFile names them) in the folders the
// client writes to, and the downloaded data files that were never put in
// place. Nothing else is touched. A game-master client of the player may be
// saving meanwhile: the clean-up takes the turns its saves take, without
// waiting. A world folder or an Automap folder whose turn another holds keeps
// its leftovers for a later start, and a temporary file stays while the file
// it is to replace is locked (the turn of the options file, the lock of the
// error file).
void RemoveLeftoverTemporaryFiles();
