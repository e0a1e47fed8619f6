// The automap: colours and walking costs of every field the player has seen,
// per 256 x 256 block and floor, with marks; ten blocks are kept in memory
// (more while some cannot be saved) and the others live in their files in the
// "Automap" folder.
#pragma once

#include "foundation/Container.h"
#include "foundation/Paths.h"
#include "foundation/Utils.h"
#include "world/Map.h"

#include <cstdint>
#include <deque>
#include <string>

// The slots of the cache: blocks that could be saved make room for others.
constexpr int AUTOMAP_BLOCKS = 10;
// A block that cannot be saved when it would make room (another client of
// the player's holds the folder's turn, a full disk) keeps what was explored
// in a slot of its own; past this many slots (about 8 MB) the oldest unsaved
// block is lost.
constexpr int AUTOMAP_MOST_BLOCKS = 64;
constexpr int AUTOMAP_BLOCK_SIZE = 256;
constexpr int AUTOMAP_FIELDS = AUTOMAP_BLOCK_SIZE * AUTOMAP_BLOCK_SIZE;
// Walking cost of a field never seen, and of a field that cannot be entered.
constexpr uint8_t AUTOMAP_UNKNOWN_WAYPOINTS = 250;
constexpr uint8_t AUTOMAP_BLOCKED_WAYPOINTS = 255;
constexpr int AUTOMAP_MARK_TYPES = 20;
constexpr int AUTOMAP_DEFAULT_MARK_TYPE = 9;
// Marks a block holds at most: one for each of its fields.
constexpr int AUTOMAP_MAX_MARKS = AUTOMAP_FIELDS;

struct TAutomapMark
{
    int x = 0;
    int y = 0;
    int Type = 0;
    char Text[100] = {};
};

// The most a block file may hold to be read: the most the client writes into
// one, the fields, the mark count and the most marks a block holds, each with
// the longest text a mark keeps (about 7.2 MiB). A larger file is damaged.
constexpr int64_t AUTOMAP_FILE_LIMIT = 2 * int64_t{AUTOMAP_FIELDS} + 4 + int64_t{AUTOMAP_MAX_MARKS} * (3 * 4 + 2 + 99);

struct TAutomapBlock
{
    int bx = -1;
    int by = -1;
    int bz = -1;
    int Previous = -1;
    int Next = -1;
    // Field (xx, yy) of the block is at xx * 256 + yy.
    uint8_t Colors[AUTOMAP_FIELDS] = {};
    uint8_t Waypoints[AUTOMAP_FIELDS] = {};
    bool Dirty = false;
    // Its file was read and found damaged: the block's next save sets the
    // file aside (see PutTemporaryInPlace) once the block is written.
    bool Damaged = false;
    // What the earlier file beside its own held was merged into it (see
    // UNMERGED_BLOCK_SUFFIX): that file goes once the block is saved.
    bool Merged = false;
    // Why the system failed to read its file (empty when it did not): the
    // file may be whole, so the block is never saved over it in this run.
    std::string Unread;
    // Its failed save was told: told again only by SaveAutomap.
    bool FailureTold = false;
    // The version of its file that this client read or saved last (unknown
    // where it could not be looked at). Another client on the same folder
    // may have saved the file since: the next save joins what that one
    // explored first.
    TFileStamp Stamp;
    bool StampKnown = false;
    TGrowingArray<TAutomapMark> Marks{0, 0, 10};
    // Used entries of Marks: deleted ones (x and y 0) stay until the next mark is added.
    int MarkCount = 0;
};

// Linked from the most (AutomapCacheHead) to the least recently used
// (AutomapCacheTail); AUTOMAP_BLOCKS slots, growing up to AUTOMAP_MOST_BLOCKS.
// A slot stays where it is while others are added.
extern std::deque<TAutomapBlock> AutomapCache;
extern int AutomapCacheHead;
extern int AutomapCacheTail;
// Set on every change; the automap window clears it when it redraws.
extern bool AutomapChanged;

// Empties the cache back to its ten slots, linked in slot order (run by InitMap).
void InitAutomap();
// The slot holding the block, loaded if needed; it becomes the most recently
// used. The blocks its loading saves to make room take one turn at the
// Automap folder, only tried: the player never waits for another client's
// save, and a block not saved stays in the cache.
TAutomapBlock& GetAutomapBlock(int bx, int by, int bz);
// Records the colour and walking cost of a field of the player's floor.
void UpdateAutomapField(int rx, int ry);
TRGBColor GetAutomapColor(int x, int y, int z);
bool IsAutomapFieldBlocked(int x, int y, int z);
int GetAutomapWaypoints(int x, int y, int z);
// Both refuse (answer false) a floor outside 0..15 or an x or y below 1;
// SetAutomapMark also a block that holds AUTOMAP_MAX_MARKS marks already.
bool SetAutomapMark(const TCoordinate& Coordinate, int Type, const char* Text);
bool DeleteAutomapMark(const TCoordinate& Coordinate);
// Copies all MarkCount entries of the block, deleted ones included.
void GetAutomapMarks(int bx, int by, int z, TGrowingArray<TAutomapMark>& Marks, int& Count);
// Whether a later save comes after this one, for what its failure tells.
enum class TLaterSave
{
    // The client plays on: what was not saved is kept for it.
    COMES,
    // An exit the player chose asks him whether to try again: not saved yet.
    ASKED,
    // The client is about to end: what was not saved is lost.
    NONE,
};
// Writes every changed block of the cache to its file; false when one could
// not be written (it stays changed, and the problem has been told, as Later
// has it). Each block's failure is told once while the player walks, and
// again here; a turn at the folder that another client holds is not told
// while the player walks, as nothing is lost by it.
bool SaveAutomap(TLaterSave Later = TLaterSave::COMES);

// The block files. A save first joins what another client saved to the
// file since this one read it: every field explored in either (this
// client's content first) and every mark of both. It holds its turn at the
// Automap folder (TSaveTurn) meanwhile: SaveAutomap waits for it once for all
// blocks; the blocks saved to make room in the cache only try it, once for
// all of them.
void LoadAutomapBlock(int Position, int bx, int by, int bz);
void SaveAutomapBlock(int Position);
// The JSON object of one block for the data export.
void ExportAutomapBlock(int BlockX, int BlockY, int BlockZ, std::string& Text);
