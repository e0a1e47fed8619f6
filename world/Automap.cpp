#include "world/Automap.h"

#include "foundation/BinaryFile.h"
#include "foundation/Exception.h"
#include "foundation/Json.h"
#include "foundation/Paths.h"
#include "foundation/TextUtils.h"
#include "world/MapScroll.h"
#include "world/WorldHooks.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

std::deque<TAutomapBlock> AutomapCache(AUTOMAP_BLOCKS);
int AutomapCacheHead = 0;
int AutomapCacheTail = AUTOMAP_BLOCKS - 1;
bool AutomapChanged = false;

namespace
{
// Size of the field data of a block file; the marks follow.
constexpr int64_t AUTOMAP_FIELD_BYTES = 2 * AUTOMAP_FIELDS;
// The smallest stored mark: x, y, type and an empty text.
constexpr int64_t AUTOMAP_MARK_MIN_BYTES = 3 * 4 + 2;
static_assert(AUTOMAP_FILE_LIMIT ==
              AUTOMAP_FIELD_BYTES + 4 +
                  AUTOMAP_MAX_MARKS * (AUTOMAP_MARK_MIN_BYTES + static_cast<int64_t>(sizeof(TAutomapMark::Text)) - 1),
              "the most the client writes into a block file");

int SlotCount()
{
    return static_cast<int>(AutomapCache.size());
}

void LinkSlots()
{
    AutomapCache.resize(AUTOMAP_BLOCKS);
    for (int j = 0; j < AUTOMAP_BLOCKS; ++j)
    {
        AutomapCache[j].bx = -1;
        AutomapCache[j].Previous = j - 1;
        AutomapCache[j].Next = j + 1 < AUTOMAP_BLOCKS ? j + 1 : -1;
    }
    AutomapCacheHead = 0;
    AutomapCacheTail = AUTOMAP_BLOCKS - 1;
}

// The slots are usable before InitMap, which links them again.
const bool SlotsLinked = (LinkSlots(), true);

bool IsLiveMark(const TAutomapMark& Mark)
{
    return Mark.x != 0 || Mark.y != 0;
}

// A mark that SetAutomapMark may put on a field of block (bx, by).
bool IsMarkOfBlock(const TAutomapMark& Mark, int bx, int by)
{
    return Mark.x >= 1 && Mark.y >= 1 && Mark.x / AUTOMAP_BLOCK_SIZE == bx && Mark.y / AUTOMAP_BLOCK_SIZE == by;
}

void CopyMarkText(TAutomapMark& Mark, const char* Text)
{
    size_t Length = strnlen(Text, sizeof(Mark.Text) - 1);
    std::memcpy(Mark.Text, Text, Length);
    Mark.Text[Length] = 0;
}

// The mark dialog and the server replace a field's mark by deleting it and
// adding a new one; dropping the deleted entries before a mark is added keeps
// a block from growing with every replacement. The live marks keep their
// order, which the block file and the export store.
void DropDeletedMarks(TAutomapBlock& Block)
{
    int Kept = 0;
    for (int i = 0; i < Block.MarkCount; ++i)
    {
        if (!IsLiveMark(Block.Marks.at(i)))
            continue;
        if (Kept != i)
            Block.Marks.at(Kept) = Block.Marks.at(i);
        ++Kept;
    }
    for (int i = Kept; i < Block.MarkCount; ++i)
        Block.Marks.at(i) = TAutomapMark();
    Block.MarkCount = Kept;
}

bool IsUnsaved(const TAutomapBlock& Block)
{
    return Block.bx != -1 && Block.Dirty;
}

// Without Fields the colours and waypoints are left to a caller that fills them all.
void ResetSlot(TAutomapBlock& Block, int bx, int by, int bz, bool Fields = true)
{
    Block.bx = bx;
    Block.by = by;
    Block.bz = bz;
    if (Fields)
    {
        std::memset(Block.Colors, 0, sizeof(Block.Colors));
        std::memset(Block.Waypoints, AUTOMAP_UNKNOWN_WAYPOINTS, sizeof(Block.Waypoints));
    }
    Block.Dirty = false;
    Block.Damaged = false;
    Block.Merged = false;
    Block.Unread.clear();
    Block.FailureTold = false;
    Block.Stamp = TFileStamp{};
    Block.StampKnown = false;
    for (int i = Block.Marks.min; i <= Block.Marks.max; ++i)
        Block.Marks.at(i) = TAutomapMark();
    Block.MarkCount = 0;
}

// Tells the player about a problem with the file FileName; Format holds one
// %s for its name.
void TellFileProblem(const char* Format, const std::string& FileName, bool NotSaved)
{
    char Text[256];
    FormatText(Text, sizeof(Text), Format, FileName.c_str());
    WorldHooks.TellFileProblem(Text, NotSaved);
}

// Why, starting a sentence of its own.
std::string Sentence(std::string Why)
{
    if (!Why.empty())
        Why[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(Why[0])));
    return Why;
}

// What comes after the running SaveAutomap.
TLaterSave LaterSave = TLaterSave::COMES;
// While SaveAutomap runs, its one turn at the Automap folder for all blocks:
// another client waits for the whole of this one's save once, not between
// two blocks. The blocks saved to make room in the cache pass one as well.
TSaveTurn* PassTurn = nullptr;
// That one, while room is made in the cache: only tried, as the player never
// waits for another client's save.
const TSaveTurn* PlayTurn = nullptr;

// A block that could not be saved keeps what the player explored in memory
// for a later save; told once until SaveAutomap.
void TellNotSaved(TAutomapBlock& Block, const std::string& FileName, const std::string& Why)
{
    if (Block.FailureTold)
        return;
    Block.FailureTold = true;
    // A file that could not be read is never saved over in this run.
    const char* Kept =
        !Block.Unread.empty()
            ? (LaterSave != TLaterSave::COMES ? "; what was explored there in this session is lost."
                                              : "; what was explored there in this session is not saved.")
        : LaterSave == TLaterSave::NONE  ? ". What was explored there since its last save is lost."
        : LaterSave == TLaterSave::ASKED ? ". What was explored there since its last save is not saved yet."
                                         : ". What was explored there is kept for a later save.";
    const std::string Text = "Could not save file '" + FileName + "'! " + Sentence(Why) + Kept;
    WorldHooks.TellFileProblem(Text.c_str(), true);
}

// The slot of a block that could not be saved is taken for another block.
void TellLost(const TAutomapBlock& Block)
{
    const std::string Text = std::string("Lost what was explored since the last save of map file '") +
                             GetAutomapFileName(Block.bx, Block.by, Block.bz) + "': it could not be saved!";
    WorldHooks.TellFileProblem(Text.c_str(), true);
}

int PlaceInBlock(int x, int y)
{
    return (x % AUTOMAP_BLOCK_SIZE) * AUTOMAP_BLOCK_SIZE + y % AUTOMAP_BLOCK_SIZE;
}

// The slot for a block to be loaded. A block that could not be saved keeps
// what the player explored for the next save: the least recently used saved
// block makes room instead, and with none saved the next changed one that can
// be saved. Where none can be (another client of the player's holds the
// folder's turn, the disk is full), the cache takes one more slot; only with
// AUTOMAP_MOST_BLOCKS slots does the oldest go, its loss told.
int MakeRoom()
{
    // One turn for all the blocks saved here, only tried: the player walks on
    // while another client saves, and what is not saved now is tried again
    // when room is made next and at the exit's save.
    TSaveTurn Turn(TSaveTurn::FOLDER, 0);
    struct TEnd
    {
        TSaveTurn* Pass;
        const TSaveTurn* Play;
        ~TEnd()
        {
            PassTurn = Pass;
            PlayTurn = Play;
        }
    } const End{PassTurn, PlayTurn};
    // Within a save (a hook it tells reading the map), the turn it holds.
    if (PassTurn == nullptr)
    {
        PassTurn = &Turn;
        PlayTurn = &Turn;
    }
    const int Oldest = AutomapCacheTail;
    SaveAutomapBlock(Oldest);
    int Saved = Oldest;
    while (Saved != -1 && IsUnsaved(AutomapCache[Saved]))
        Saved = AutomapCache[Saved].Previous;
    for (int Next = AutomapCache[Oldest].Previous; Saved == -1 && Next != -1; Next = AutomapCache[Next].Previous)
    {
        SaveAutomapBlock(Next);
        if (!IsUnsaved(AutomapCache[Next]))
            Saved = Next;
    }
    if (Saved != -1)
        return Saved;
    if (SlotCount() < AUTOMAP_MOST_BLOCKS)
    {
        try
        {
            AutomapCache.emplace_back();
            // Linked as the least recently used, until its block is loaded.
            const int Added = SlotCount() - 1;
            AutomapCache[Added].Previous = AutomapCacheTail;
            AutomapCache[Added].Next = -1;
            AutomapCache[AutomapCacheTail].Next = Added;
            AutomapCacheTail = Added;
            return Added;
        }
        catch (const std::bad_alloc&)
        {
            // Without the memory for it, as with the slots all taken.
        }
    }
    TellLost(AutomapCache[Oldest]);
    return Oldest;
}
} // namespace

void InitAutomap()
{
    LinkSlots();
    AutomapChanged = true;
}

TAutomapBlock& GetAutomapBlock(int bx, int by, int bz)
{
    ASSERT1(bx>=0, bx);
    ASSERT1(by>=0, by);
    ASSERT1(bz>=0, bz);
    int Position = AutomapCacheHead;
    try
    {
        while (Position != -1)
        {
            ASSERT1(In(Position , 0, SlotCount() - 1), Position);
            const TAutomapBlock& Slot = AutomapCache[Position];
            if (Slot.bx == bx && Slot.by == by && Slot.bz == bz)
                break;
            Position = Slot.Next;
        }
        if (Position == -1)
        {
            ASSERT1(In(AutomapCacheTail, 0, SlotCount() - 1), AutomapCacheTail);
            Position = MakeRoom();
            LoadAutomapBlock(Position, bx, by, bz);
        }
        if (Position != AutomapCacheHead)
        {
            TAutomapBlock& Slot = AutomapCache[Position];
            ASSERT1(In(AutomapCacheHead, 0, SlotCount() - 1), AutomapCacheHead);
            if (Slot.Previous != -1)
                AutomapCache[Slot.Previous].Next = Slot.Next;
            if (Slot.Next != -1)
                AutomapCache[Slot.Next].Previous = Slot.Previous;
            else
                AutomapCacheTail = Slot.Previous;
            Slot.Previous = -1;
            Slot.Next = AutomapCacheHead;
            AutomapCache[AutomapCacheHead].Previous = Position;
            AutomapCacheHead = Position;
        }
        ASSERT1(In(Position , 0, SlotCount() - 1), Position);
        ASSERT1(In(AutomapCacheHead, 0, SlotCount() - 1), AutomapCacheHead);
        ASSERT1(In(AutomapCacheTail, 0, SlotCount() - 1), AutomapCacheTail);
        return AutomapCache[Position];
    }
    CATCH_WRAP1(Position);
}

void UpdateAutomapField(int rx, int ry)
{
    int x = rx;
    int y = ry;
    int z = -1;
    try
    {
        int rz = GetPlayerFloorIndex();
        z = rz;
        RelativeToAbsolute(x, y, z);
        // Fields west or north of the world's edge have no block.
        if (x < 0 || y < 0)
            return;
        TAutomapBlock& Block = GetAutomapBlock(x / AUTOMAP_BLOCK_SIZE, y / AUTOMAP_BLOCK_SIZE, z);
        Block.Dirty = true;
        AutomapChanged = true;
        int Place = PlaceInBlock(x, y);
        try
        {
            GetFieldAutomapData(rx, ry, rz, Block.Colors[Place], Block.Waypoints[Place]);
        }
        CATCH_WRAP2(rx, ry);
    }
    catch (const TMyException& Inner)
    {
        std::string Message = "exception occurred (rx: " + std::to_string(rx) + " ry: " + std::to_string(ry) +
                              " x: " + std::to_string(x) + " y: " + std::to_string(y) +
                              " z: " + std::to_string(z) + ")";
        throw TMyException(__FILE__, __LINE__, Message.c_str(), "", 0, "", 0, Inner);
    }
}

TRGBColor GetAutomapColor(int x, int y, int z)
{
    ASSERT1(In(z,0,15), z);
    if (x < 0 || y < 0)
        return TRGBColor(0, 0, 0);
    try
    {
        const TAutomapBlock& Block = GetAutomapBlock(x / AUTOMAP_BLOCK_SIZE, y / AUTOMAP_BLOCK_SIZE, z);
        return TRGBColor(static_cast<int>(Block.Colors[PlaceInBlock(x, y)]));
    }
    CATCH_WRAP2(x, y);
}

bool IsAutomapFieldBlocked(int x, int y, int z)
{
    ASSERT1(In(z,0,15), z);
    if (x < 0 || y < 0)
        return true;
    try
    {
        const TAutomapBlock& Block = GetAutomapBlock(x / AUTOMAP_BLOCK_SIZE, y / AUTOMAP_BLOCK_SIZE, z);
        return Block.Waypoints[PlaceInBlock(x, y)] == AUTOMAP_BLOCKED_WAYPOINTS;
    }
    CATCH_WRAP2(x, y);
}

int GetAutomapWaypoints(int x, int y, int z)
{
    ASSERT1(In(z,0,15), z);
    if (x < 0 || y < 0)
        return 1;
    try
    {
        const TAutomapBlock& Block = GetAutomapBlock(x / AUTOMAP_BLOCK_SIZE, y / AUTOMAP_BLOCK_SIZE, z);
        return Block.Waypoints[PlaceInBlock(x, y)];
    }
    CATCH_WRAP2(x, y);
}

bool SetAutomapMark(const TCoordinate& Coordinate, int Type, const char* Text)
{
    ASSERT(Text!=NULL);
    // A mark at x or y 0 would read as deleted, and there is no floor beyond 15.
    if (Coordinate.x < 1 || Coordinate.y < 1 || !In(Coordinate.z, 0, 15))
        return false;
    try
    {
        if (!In(Type, 0, AUTOMAP_MARK_TYPES - 1))
            Type = AUTOMAP_DEFAULT_MARK_TYPE;
        TAutomapBlock& Block = GetAutomapBlock(Coordinate.x / AUTOMAP_BLOCK_SIZE,
                                               Coordinate.y / AUTOMAP_BLOCK_SIZE, Coordinate.z);
        DropDeletedMarks(Block);
        // A block full of marks takes no more: its file would not load again.
        if (Block.MarkCount >= AUTOMAP_MAX_MARKS)
            return false;
        TAutomapMark& Mark = Block.Marks.at(Block.MarkCount);
        Mark.x = Coordinate.x;
        Mark.y = Coordinate.y;
        Mark.Type = Type;
        CopyMarkText(Mark, Text);
        Block.MarkCount += 1;
        Block.Dirty = true;
        AutomapChanged = true;
        return true;
    }
    CATCH_WRAP();
}

bool DeleteAutomapMark(const TCoordinate& Coordinate)
{
    // Deleted marks lie at x and y 0; such a coordinate must not touch them.
    if (Coordinate.x < 1 || Coordinate.y < 1 || !In(Coordinate.z, 0, 15))
        return false;
    int i = 0;
    try
    {
        TAutomapBlock& Block = GetAutomapBlock(Coordinate.x / AUTOMAP_BLOCK_SIZE,
                                               Coordinate.y / AUTOMAP_BLOCK_SIZE, Coordinate.z);
        for (i = 0; i < Block.MarkCount; ++i)
        {
            TAutomapMark& Mark = Block.Marks.at(i);
            if (Mark.x != Coordinate.x || Mark.y != Coordinate.y)
                continue;
            Mark.x = 0;
            Mark.y = 0;
            Block.Dirty = true;
            AutomapChanged = true;
        }
        return true;
    }
    CATCH_WRAP1(i);
}

void GetAutomapMarks(int bx, int by, int z, TGrowingArray<TAutomapMark>& Marks, int& Count)
{
    ASSERT1(In(z,0,15), z);
    if (bx < 0 || by < 0)
        return;
    int i = 0;
    int DebugProgress = -2;
    try
    {
        const TAutomapBlock& Block = GetAutomapBlock(bx, by, z);
        Count = Block.MarkCount;
        for (i = 0; i < Block.MarkCount; ++i)
        {
            DebugProgress = 2 * i + 1;
            Marks.at(i) = const_cast<TAutomapBlock&>(Block).Marks.at(i);
        }
    }
    catch (const TMyException& Inner)
    {
        std::string Message = "failed to get automap flags for automap block (x: " + std::to_string(bx) +
                              " y: " + std::to_string(by) + " Count: " + std::to_string(Count) +
                              " i: " + std::to_string(i) +
                              " DebugProgress: " + std::to_string(DebugProgress) + ")";
        throw TMyException(__FILE__, __LINE__, Message.c_str(), "", 0, "", 0, Inner);
    }
}

bool SaveAutomap(TLaterSave Later)
{
    int i = 0;
    LaterSave = Later;
    TSaveTurn Turn;
    PassTurn = &Turn;
    struct TEnd
    {
        ~TEnd()
        {
            LaterSave = TLaterSave::COMES;
            PassTurn = nullptr;
        }
    } const End;
    try
    {
        bool Saved = true;
        for (i = 0; i < SlotCount(); ++i)
        {
            AutomapCache[i].FailureTold = false;
            SaveAutomapBlock(i);
            // A block that could not be written stays changed.
            if (AutomapCache[i].bx != -1 && AutomapCache[i].Dirty)
                Saved = false;
        }
        return Saved;
    }
    CATCH_WRAP1(i);
}

// ---- Block files -------------------------------------------------------------

namespace
{
enum class TBlockFile
{
    MISSING,
    READ,
    DAMAGED,
    // The system failed to read it: it may be whole.
    UNREADABLE,
};

// Reads the block file FileName of block (bx, by, bz) into Block: its fields
// all come from the file, or are all unexplored where there is none or it
// could not be read (the system's error number then in Unreadable).
TBlockFile ReadBlockFile(const std::string& FileName, TAutomapBlock& Block, int bx, int by, int bz,
                         int& Unreadable)
{
    TBinaryFileReader Reader;
    bool Corrupted = false;
    Unreadable = 0;
    try
    {
        // Only a block without a file starts unexplored. A link, a pipe,
        // a folder or a larger file counts as damaged.
        const bool Stored = Reader.openIfPresent(FileName.c_str(), AUTOMAP_FILE_LIMIT);
        // A stored block's fields all come from its file (one that fails
        // to read is reset whole below).
        ResetSlot(Block, bx, by, bz, !Stored);
        if (!Stored)
            return TBlockFile::MISSING;
        Reader.readBytes(Block.Colors, AUTOMAP_FIELDS);
        Reader.readBytes(Block.Waypoints, AUTOMAP_FIELDS);
        int MarkCount = 0;
        if (!Reader.eof())
            MarkCount = static_cast<int32_t>(Reader.readQuad());
        // A negative count, more marks than a block holds, or more than
        // the rest of the file can hold, is damage like a file that ends early.
        if (MarkCount < 0 || MarkCount > AUTOMAP_MAX_MARKS)
            ThrowMessage(__FILE__, __LINE__, "impossible automap mark count");
        if (MarkCount > 0)
        {
            const int64_t Size = Reader.getSize();
            if (MarkCount > (Size - AUTOMAP_FIELD_BYTES - 4) / AUTOMAP_MARK_MIN_BYTES)
                ThrowMessage(__FILE__, __LINE__, "automap file too short for its marks");
            // One allocation for all marks instead of one per ten.
            Block.Marks.at(MarkCount - 1);
        }
        Block.MarkCount = MarkCount;
        for (int i = 0; i < MarkCount; ++i)
        {
            TAutomapMark& Mark = Block.Marks.at(i);
            Mark.x = static_cast<int32_t>(Reader.readQuad());
            Mark.y = static_cast<int32_t>(Reader.readQuad());
            Mark.Type = static_cast<int32_t>(Reader.readQuad());
            // The client writes only marks on fields of their own block
            // and of the known icons.
            if (!IsMarkOfBlock(Mark, bx, by) || !In(Mark.Type, 0, AUTOMAP_MARK_TYPES - 1))
                ThrowMessage(__FILE__, __LINE__, "impossible automap mark");
            char* Text = Reader.readString();
            CopyMarkText(Mark, Text);
            delete[] Text;
        }
        Reader.close();
        return TBlockFile::READ;
    }
    catch (const TMyException&)
    {
        // Only what was read and found invalid is damage; a file the
        // system failed to read may be whole.
        Unreadable = Reader.systemFailure();
        Corrupted = Unreadable == 0;
    }
    catch (const std::bad_alloc&)
    {
        Unreadable = ENOMEM;
    }
    catch (const std::exception&)
    {
        // Memory for the marks: the file asked for more than there is.
        Corrupted = true;
    }
    catch (...)
    {
        ResetSlot(Block, bx, by, bz);
        throw;
    }
    Reader.close();
    ResetSlot(Block, bx, by, bz);
    return Corrupted ? TBlockFile::DAMAGED : TBlockFile::UNREADABLE;
}

std::string UnreadText(const std::string& FileName, const std::string& Why)
{
    return "Could not read map file '" + FileName + "': " + Why +
           "! It is kept as it is and read again at the next start.";
}

// Joins Other's fields and marks to Block: a field the block has not
// explored takes Other's content, and every mark of Other that the block
// lacks is added. The block becomes changed.
void JoinBlock(TAutomapBlock& Block, TAutomapBlock& Other)
{
    for (int i = 0; i < AUTOMAP_FIELDS; ++i)
        if (Block.Colors[i] == 0 && Block.Waypoints[i] == AUTOMAP_UNKNOWN_WAYPOINTS)
        {
            Block.Colors[i] = Other.Colors[i];
            Block.Waypoints[i] = Other.Waypoints[i];
        }
    // A mark the block has already is not doubled, so that merging again
    // (the earlier file could not be removed) adds nothing.
    std::unordered_multimap<int, int> Marked;
    for (int i = 0; i < Block.MarkCount; ++i)
        Marked.emplace(PlaceInBlock(Block.Marks.at(i).x, Block.Marks.at(i).y), i);
    for (int i = 0; i < Other.MarkCount && Block.MarkCount < AUTOMAP_MAX_MARKS; ++i)
    {
        const TAutomapMark& Mark = Other.Marks.at(i);
        const auto [First, End] = Marked.equal_range(PlaceInBlock(Mark.x, Mark.y));
        const bool Known = std::any_of(First, End,
                                       [&](const auto& Entry)
                                       {
                                           const TAutomapMark& Own = Block.Marks.at(Entry.second);
                                           return Own.Type == Mark.Type && std::strcmp(Own.Text, Mark.Text) == 0;
                                       });
        if (!Known)
            Block.Marks.at(Block.MarkCount++) = Mark;
    }
    Block.Dirty = true;
    AutomapChanged = true;
}

// The block file that the player's folder held before there were worlds,
// left beside the world's own (see UNMERGED_BLOCK_SUFFIX), joins the loaded
// Block: a field the block has not explored takes its earlier content, and
// every earlier mark joins the block's own. The block is saved with all of
// it, and the earlier file goes once that save is done.
void MergeEarlierBlock(TAutomapBlock& Block, const std::string& FileName)
{
    const std::string Earlier = FileName + UNMERGED_BLOCK_SUFFIX;
    if (!FileExists(Earlier.c_str()))
        return;
    const auto Other = std::make_unique<TAutomapBlock>();
    int Unreadable = 0;
    switch (ReadBlockFile(Earlier, *Other, Block.bx, Block.by, Block.bz, Unreadable))
    {
    case TBlockFile::MISSING:
        return;
    case TBlockFile::DAMAGED:
        TellFileProblem("Map file '%s' was corrupted! It is kept as it is.", Earlier, false);
        return;
    case TBlockFile::UNREADABLE:
        WorldHooks.TellFileProblem(UnreadText(Earlier, SystemReasonInPlayersWords(Unreadable)).c_str(),
                                   false);
        return;
    case TBlockFile::READ:
        break;
    }
    JoinBlock(Block, *Other);
    Block.Merged = true;
}

// Before the block is saved over its file: what another client on the same
// folder saved there since this one read it joins the block. False when that
// file cannot be looked at or read; the block is then not saved over it this
// time (Why says why).
bool JoinOtherClientsSave(TAutomapBlock& Block, const std::string& FileName, std::string& Why)
{
    TFileStamp Now;
    if (!LookAtFile(FileName.c_str(), Now))
    {
        Why = "it could not be looked at: " + SystemReasonInPlayersWords(errno);
        return false;
    }
    if (Block.StampKnown && Now == Block.Stamp)
        return true;
    const auto Other = std::make_unique<TAutomapBlock>();
    int Unreadable = 0;
    switch (ReadBlockFile(FileName, *Other, Block.bx, Block.by, Block.bz, Unreadable))
    {
    case TBlockFile::MISSING:
        break;
    case TBlockFile::DAMAGED:
        // Kept as a damaged copy by this save.
        Block.Damaged = true;
        break;
    case TBlockFile::UNREADABLE:
        Why = "another client saved it meanwhile, and it could not be read: " +
              SystemReasonInPlayersWords(Unreadable);
        return false;
    case TBlockFile::READ:
        JoinBlock(Block, *Other);
        // What stands at the name now is whole: nothing damaged is set aside.
        Block.Damaged = false;
        break;
    }
    Block.Stamp = Now;
    Block.StampKnown = true;
    return true;
}
} // namespace

void LoadAutomapBlock(int Position, int bx, int by, int bz)
{
    ASSERT1(In(Position , 0, SlotCount() - 1), Position);
    ASSERT1(In(bx,0,999), bx);
    ASSERT1(In(by,0,999), by);
    ASSERT1(In(bz,0, 99), bz);
    try
    {
        TAutomapBlock& Block = AutomapCache[Position];
        const std::string FileName = GetAutomapFileName(bx, by, bz);
        // Looked at before it is read: a save of another client in between
        // is joined again at the next save, which adds nothing twice.
        TFileStamp Stamp;
        const bool StampKnown = LookAtFile(FileName.c_str(), Stamp);
        int Unreadable = 0;
        const TBlockFile Read = ReadBlockFile(FileName, Block, bx, by, bz, Unreadable);
        Block.Stamp = Stamp;
        Block.StampKnown = StampKnown;
        switch (Read)
        {
        case TBlockFile::DAMAGED:
            Block.Damaged = true;
            TellFileProblem("Map file '%s' was corrupted!", FileName, false);
            break;
        case TBlockFile::UNREADABLE:
            Block.Unread = SystemReasonInPlayersWords(Unreadable);
            WorldHooks.TellFileProblem(UnreadText(FileName, Block.Unread).c_str(), false);
            // Never saved over in this run: nothing joins it.
            return;
        case TBlockFile::MISSING:
        case TBlockFile::READ:
            break;
        }
        MergeEarlierBlock(Block, FileName);
    }
    CATCH_WRAP1(Position);
}

void SaveAutomapBlock(int Position)
{
    ASSERT1(In(Position , 0, SlotCount() - 1), Position);
    try
    {
        TAutomapBlock& Block = AutomapCache[Position];
        if (Block.bx == -1 || !Block.Dirty)
            return;
        ASSERT1(In(Block.bx,0,999), Block.bx);
        ASSERT1(In(Block.by,0,999), Block.by);
        ASSERT1(In(Block.bz,0, 99), Block.bz);

        // The block goes to a temporary file of its own first, which replaces
        // the old file only once it is complete and on the disk, so a failed
        // save never damages it. A damaged file may still hold what the player
        // explored: it is set aside, never replaced; one the system failed to
        // read is left as it is.
        const std::string FileName = GetAutomapFileName(Block.bx, Block.by, Block.bz);
        if (!Block.Unread.empty())
        {
            TellNotSaved(Block, FileName, "it could not be read (" + Block.Unread + ") and is kept as it is");
            return;
        }
        // Another client saving the block at the same time waits until this
        // one's save is in place, and then joins it.
        TSaveTurn OwnTurn;
        TSaveTurn& Turn = PassTurn != nullptr ? *PassTurn : OwnTurn;
        if (std::string Why; !Turn.take(FileName.c_str(), &Why) || !JoinOtherClientsSave(Block, FileName, Why))
        {
            // While the player walks, a turn that another client holds loses
            // nothing: the block waits in the cache for a later save.
            if (&Turn != PlayTurn || !Turn.busy())
                TellNotSaved(Block, FileName, Why);
            return;
        }
        TBinaryFileWriter Writer;
        std::string TempName;
        TFileStamp Written;
        bool WrittenKnown = false;
        try
        {
            Writer.openTemporary(FileName.c_str());
            TempName = Writer.Filename;
            Writer.writeBytes(Block.Colors, AUTOMAP_FIELDS);
            Writer.writeBytes(Block.Waypoints, AUTOMAP_FIELDS);
            int LiveMarks = 0;
            for (int i = 0; i < Block.MarkCount; ++i)
            {
                if (IsLiveMark(Block.Marks.at(i)))
                    ++LiveMarks;
            }
            Writer.writeQuad(static_cast<uint32_t>(LiveMarks));
            for (int i = 0; i < Block.MarkCount; ++i)
            {
                const TAutomapMark& Mark = Block.Marks.at(i);
                if (!IsLiveMark(Mark))
                    continue;
                Writer.writeQuad(static_cast<uint32_t>(Mark.x));
                Writer.writeQuad(static_cast<uint32_t>(Mark.y));
                Writer.writeQuad(static_cast<uint32_t>(Mark.Type));
                Writer.writeString(Mark.Text);
            }
            Writer.close();
            // The version this save puts in place: the move keeps it.
            WrittenKnown = LookAtFile(TempName.c_str(), Written) && Written.Present;
        }
        catch (const TMyException&)
        {
            const int Code = errno;
            try
            {
                Writer.close();
            }
            catch (const TMyException&)
            {
            }
            if (!TempName.empty())
                DiscardTemporary(TempName.c_str());
            // Dirty stays set: the block is tried again on the next save.
            TellNotSaved(Block, FileName, "it cannot be written: " + SystemReasonInPlayersWords(Code));
            return;
        }
        std::string Why;
        // A copy that goes is lost to the player: told wherever they are.
        const TPlaced Placed =
            PutTemporaryInPlace(TempName.c_str(), FileName.c_str(), Block.Damaged,
                                [](const std::string& Text) { WorldHooks.TellFileProblem(Text.c_str(), true); }, &Why);
        if (Placed == TPlaced::FAILED)
        {
            TellNotSaved(Block, FileName, Why);
            return;
        }
        Block.Damaged = false;
        Block.Dirty = false;
        Block.FailureTold = false;
        Block.Stamp = Written;
        Block.StampKnown = WrittenKnown;
        // What the earlier file held is in the block's own now, on the disk.
        if (Block.Merged && Placed == TPlaced::DONE && RemoveEarlierBlockFile(FileName.c_str()))
            Block.Merged = false;
        if (Placed == TPlaced::NOT_ON_DISK)
        {
            const std::string Text = "Could not save file '" + FileName + "'! " + Sentence(Why) + ".";
            WorldHooks.TellFileProblem(Text.c_str(), true);
        }
    }
    CATCH_WRAP1(Position);
}

void ExportAutomapBlock(int BlockX, int BlockY, int BlockZ, std::string& Text)
{
    ASSERT1(In(BlockX, 0, 255), BlockX);
    ASSERT1(In(BlockY, 0, 255), BlockY);
    ASSERT1(In(BlockZ, 0, 15), BlockZ);
    try
    {
        TAutomapBlock& Block = GetAutomapBlock(BlockX, BlockY, BlockZ);
        TJsonObject Object;
        Object.setNumber("x", BlockX * AUTOMAP_BLOCK_SIZE);
        Object.setNumber("y", BlockY * AUTOMAP_BLOCK_SIZE);
        Object.setNumber("z", BlockZ);

        // The export runs in rows (y outer), the transpose of the block's order.
        std::vector<uint8_t> Rows(AUTOMAP_FIELDS);
        for (int yy = 0; yy < AUTOMAP_BLOCK_SIZE; ++yy)
        {
            for (int xx = 0; xx < AUTOMAP_BLOCK_SIZE; ++xx)
                Rows[yy * AUTOMAP_BLOCK_SIZE + xx] = Block.Colors[xx * AUTOMAP_BLOCK_SIZE + yy];
        }
        Object.setBinary("colordata", Rows);
        for (int yy = 0; yy < AUTOMAP_BLOCK_SIZE; ++yy)
        {
            for (int xx = 0; xx < AUTOMAP_BLOCK_SIZE; ++xx)
                Rows[yy * AUTOMAP_BLOCK_SIZE + xx] = Block.Waypoints[xx * AUTOMAP_BLOCK_SIZE + yy];
        }
        Object.setBinary("waypoints", Rows);

        std::vector<TJsonObject> Marks;
        for (int i = 0; i < Block.MarkCount; ++i)
        {
            const TAutomapMark& Mark = Block.Marks.at(i);
            if (!IsLiveMark(Mark))
                continue;
            TJsonObject Entry;
            Entry.setNumber("x", Mark.x);
            Entry.setNumber("y", Mark.y);
            Entry.setNumber("z", Block.bz);
            Entry.setNumber("type", Mark.Type);
            Entry.setString("description", Mark.Text);
            Marks.push_back(Entry);
        }
        Object.setArray("mapmarkers", Marks);
        Text = Object.toString();
    }
    CATCH_WRAP();
}
