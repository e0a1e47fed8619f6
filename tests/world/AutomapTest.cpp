#include "world/Automap.h"
#include "foundation/Configuration.h"
#include "foundation/Exception.h"
#include "foundation/Paths.h"
#include "platform/Clock.h"
#include "platform/FaultSeam.h"
#include "platform/FileLock.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestHooks.h"
#include "world/WorldHooks.h"

#include "AutomapTestSupport.h"
#include "../foundation/FileTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// The file problems the world model told, and whether each was one of a save.
std::vector<std::string> ConsoleLines;
std::vector<bool> NotSavedFlags;

void CaptureConsole(const char* Text, bool NotSaved)
{
    ConsoleLines.emplace_back(Text);
    NotSavedFlags.push_back(NotSaved);
}

std::string FailureText(const std::function<void()>& Action)
{
    try
    {
        Action();
    }
    catch (const TMyException& e)
    {
        return e.getText();
    }
    return "<no exception>";
}

// A user-data directory of its own with an empty "Automap" folder, and an
// automap cache that starts empty and is dropped unsaved afterwards.
class AutomapFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Root = Folder.Root;
        ConsoleLines.clear();
        NotSavedFlags.clear();
        TWorldHooks Hooks = QuietWorldHooks();
        Hooks.TellFileProblem = CaptureConsole;
        InstallWorldHooks(Hooks);
    }

    void TearDown() override
    {
        InitAutomap();
    }

    std::string FileOf(int bx, int by, int bz) { return GetAutomapFileName(bx, by, bz); }

    static void WriteFile(const std::string& Name, const std::vector<uint8_t>& Bytes)
    {
        std::ofstream Out(Name, std::ios::binary);
        Out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
    }

    static void PutQuad(std::vector<uint8_t>& Bytes, int32_t Value)
    {
        for (int k = 0; k < 4; ++k)
            Bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(Value) >> (8 * k)));
    }

    static void PutMark(std::vector<uint8_t>& Bytes, int x, int y, int Type, const std::string& Text)
    {
        PutQuad(Bytes, x);
        PutQuad(Bytes, y);
        PutQuad(Bytes, Type);
        Bytes.push_back(static_cast<uint8_t>(Text.size() & 0xFF));
        Bytes.push_back(static_cast<uint8_t>(Text.size() >> 8));
        Bytes.insert(Bytes.end(), Text.begin(), Text.end());
    }

    // Field data with a recognisable pattern: colour xx, walking cost yy.
    static std::vector<uint8_t> FieldData()
    {
        std::vector<uint8_t> Bytes(2 * AUTOMAP_FIELDS);
        for (int xx = 0; xx < 256; ++xx)
        {
            for (int yy = 0; yy < 256; ++yy)
            {
                Bytes[xx * 256 + yy] = static_cast<uint8_t>(xx);
                Bytes[AUTOMAP_FIELDS + xx * 256 + yy] = static_cast<uint8_t>(yy);
            }
        }
        return Bytes;
    }

    static std::vector<TAutomapMark> MarksOf(int bx, int by, int z)
    {
        TGrowingArray<TAutomapMark> Marks(0, 0, 10);
        int Count = 0;
        GetAutomapMarks(bx, by, z, Marks, Count);
        std::vector<TAutomapMark> Result;
        for (int i = 0; i < Count; ++i)
            Result.push_back(Marks.at(i));
        return Result;
    }

    static bool IsEmptyBlock(const TAutomapBlock& Block)
    {
        for (int i = 0; i < AUTOMAP_FIELDS; ++i)
        {
            if (Block.Colors[i] != 0 || Block.Waypoints[i] != AUTOMAP_UNKNOWN_WAYPOINTS)
                return false;
        }
        return Block.MarkCount == 0 && !Block.Dirty;
    }

    TTemporaryAutomap Folder;
    fs::path Root;
};

// A failed save of the block file Name, told as kept for a later save.
bool ToldNotSaved(const std::string& Line, const std::string& Name)
{
    const std::string Start = "Could not save file '" + Name + "'! ";
    const std::string End = ". What was explored there is kept for a later save.";
    return Line.rfind(Start, 0) == 0 && Line.size() > End.size() &&
           Line.compare(Line.size() - End.size(), End.size(), End) == 0;
}

TCoordinate At(int x, int y, int z)
{
    TCoordinate C;
    C.x = x;
    C.y = y;
    C.z = z;
    return C;
}

// A second client on the same folder: its automap cache, swapped with the
// one in use, so that the two take turns.
class TOtherClient
{
public:
    TOtherClient()
    {
        for (int j = 0; j < AUTOMAP_BLOCKS; ++j)
        {
            Cache[j].Previous = j - 1;
            Cache[j].Next = j + 1 < AUTOMAP_BLOCKS ? j + 1 : -1;
        }
    }
    void takeTurn()
    {
        Cache.swap(AutomapCache);
        std::swap(Head, AutomapCacheHead);
        std::swap(Tail, AutomapCacheTail);
    }

private:
    std::deque<TAutomapBlock> Cache = std::deque<TAutomapBlock>(AUTOMAP_BLOCKS);
    int Head = 0;
    int Tail = AUTOMAP_BLOCKS - 1;
};

// Explores field Place of block (5, 6, 7) with colour Color.
void Explore(int Place, int Color)
{
    TAutomapBlock& Block = GetAutomapBlock(5, 6, 7);
    Block.Colors[Place] = static_cast<uint8_t>(Color);
    Block.Waypoints[Place] = static_cast<uint8_t>(Color + 1);
    Block.Dirty = true;
}
} // namespace

// Two clients on one folder save one block in turn, each having read it
// before the other's save: every field explored in either stays, the saving
// client's own content first where both explored one, and every mark of both.
TEST_F(AutomapFiles, TwoClientsOnOneFolderKeepWhatEachExplored)
{
    TOtherClient Other;
    Explore(1, 10);
    Explore(3, 30);
    ASSERT_TRUE(SetAutomapMark(At(5 * 256, 6 * 256 + 1, 7), 2, "first's"));
    Other.takeTurn();
    Explore(2, 20);
    Explore(3, 33);
    ASSERT_TRUE(SetAutomapMark(At(5 * 256, 6 * 256 + 2, 7), 3, "second's"));
    ASSERT_TRUE(SaveAutomap());
    Other.takeTurn();
    Explore(4, 40);
    ASSERT_TRUE(SaveAutomap());
    Other.takeTurn();
    Explore(5, 50);
    ASSERT_TRUE(SaveAutomap());
    Other.takeTurn();
    // Nothing new since: the first client's second save joins the second one's.
    Explore(6, 60);
    ASSERT_TRUE(SaveAutomap());

    InitAutomap();
    const TAutomapBlock& Saved = GetAutomapBlock(5, 6, 7);
    for (const auto& [Place, Color] : {std::pair{1, 10}, {2, 20}, {3, 30}, {4, 40}, {5, 50}, {6, 60}})
    {
        EXPECT_EQ(Saved.Colors[Place], Color) << Place;
        EXPECT_EQ(Saved.Waypoints[Place], Color + 1) << Place;
    }
    std::vector<std::string> Texts;
    for (const TAutomapMark& Mark : MarksOf(5, 6, 7))
        Texts.emplace_back(Mark.Text);
    std::sort(Texts.begin(), Texts.end());
    EXPECT_EQ(Texts, (std::vector<std::string>{"first's", "second's"}));
    EXPECT_TRUE(ConsoleLines.empty()) << ConsoleLines.front();
}

// The failures come from the fault seam, built with the test hooks.
#ifdef NEMRA_TEST_HOOKS
// Where the client cannot tell what another client saved at the block's
// name, it does not save over it: the save fails, told, and the file and the
// block's changes stay for the next save.
TEST_F(AutomapFiles, AnotherClientsSaveThatCannotBeLookedAtIsNotSavedOver)
{
    const struct
    {
        const char* What;
        Platform::TCallKind Kind;
        const char* Why;
    } Cases[] = {
        {"look", Platform::TCallKind::STAT, "It could not be looked at: "},
        {"read", Platform::TCallKind::READ, "Another client saved it meanwhile, and it could not be read: "},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        InitAutomap();
        fs::remove_all(Root / "Automap");
        fs::create_directory(Root / "Automap");
        ConsoleLines.clear();
        TOtherClient Other;
        Explore(1, 10);
        Other.takeTurn();
        Explore(2, 20);
        ASSERT_TRUE(SaveAutomap());
        const std::vector<uint8_t> Theirs = ReadFileBytes(FileOf(5, 6, 7));
        Other.takeTurn();
        Platform::FailCall(Case.Kind, 1, EIO);
        EXPECT_FALSE(SaveAutomap(TLaterSave::NONE));
        Platform::ClearCallFaults();
        ASSERT_EQ(ConsoleLines.size(), 1u);
        EXPECT_EQ(ConsoleLines[0], "Could not save file '" + FileOf(5, 6, 7) + "'! " + Case.Why +
                                       std::strerror(EIO) +
                                       ". What was explored there since its last save is lost.");
        EXPECT_EQ(ReadFileBytes(FileOf(5, 6, 7)), Theirs);
        ASSERT_TRUE(SaveAutomap());
        InitAutomap();
        EXPECT_EQ(GetAutomapBlock(5, 6, 7).Colors[1], 10);
        EXPECT_EQ(GetAutomapBlock(5, 6, 7).Colors[2], 20);
    }
}

// Two clients on one folder end at once (a session's logout ends both): the
// second saves the block, a process of its own, while the first is between
// its look at the file and the move of its own into place. Every field either
// explored stays; a damaged file is kept once, and one earlier copy goes.
TEST_F(AutomapFiles, TwoClientsEndingAtOnceKeepEveryField)
{
    const std::vector<uint8_t> Damaged = {1, 2, 3};
    for (const bool WasDamaged : {false, true})
    {
        SCOPED_TRACE(WasDamaged ? "a damaged block, five copies" : "a block");
        InitAutomap();
        fs::remove_all(Root / "Automap");
        fs::create_directory(Root / "Automap");
        const std::string Name = FileOf(5, 6, 7);
        if (WasDamaged)
        {
            WriteFile(Name, Damaged);
            for (int Age = 0; Age < DAMAGED_COPIES; ++Age)
                WriteFile(DamagedCopyName(Name.c_str(), Age), {static_cast<uint8_t>(Age)});
        }
        TOtherClient Other;
        Explore(1, 10);
        Other.takeTurn();
        Explore(2, 20);
        Other.takeTurn();
        EXPECT_TRUE(SavedAtOnce([] { return SaveAutomap(TLaterSave::NONE); },
                                [&]
                                {
                                    Other.takeTurn();
                                    return SaveAutomap(TLaterSave::NONE);
                                }));

        InitAutomap();
        EXPECT_EQ(GetAutomapBlock(5, 6, 7).Colors[1], 10);
        EXPECT_EQ(GetAutomapBlock(5, 6, 7).Colors[2], 20);
        if (!WasDamaged)
            continue;
        std::vector<std::vector<uint8_t>> Copies;
        for (int Age = 0; Age < DAMAGED_COPIES; ++Age)
            Copies.push_back(ReadFileBytes(DamagedCopyName(Name.c_str(), Age)));
        EXPECT_EQ(Copies, (std::vector<std::vector<uint8_t>>{Damaged, {0}, {1}, {2}, {3}}));
        EXPECT_FALSE(fs::exists(Name + ".damaged.new"));
    }
}

namespace
{
// Shorter waits for the saves' turns while it lives.
struct TShortTurnWaits
{
    TShortTurnWaits(int Wait, int Longest) { SetSaveTurnWaitsForTests(Wait, Longest); }
    ~TShortTurnWaits()
    {
        SetSaveTurnWaitsForTests(0, 0);
        Platform::BeforeCall(Platform::TCallKind::FLOCK, nullptr);
        Platform::BeforeCall(Platform::TCallKind::FSYNC, nullptr);
        Platform::ClearCallFaults();
    }
    TShortTurnWaits(const TShortTurnWaits&) = delete;
    TShortTurnWaits& operator=(const TShortTurnWaits&) = delete;
};

// Explores field Place of blocks (5, 6, 7) to (4 + Blocks, 6, 7) with colour Color.
void ExploreBlocks(int Blocks, int Place, int Color)
{
    for (int bx = 5; bx < 5 + Blocks; ++bx)
    {
        TAutomapBlock& Block = GetAutomapBlock(bx, 6, 7);
        Block.Colors[Place] = static_cast<uint8_t>(Color);
        Block.Waypoints[Place] = static_cast<uint8_t>(Color + 1);
        Block.Dirty = true;
    }
}
} // namespace

// A file system that keeps no locks lets no save take its turn: the saves of
// the map and of the options go ahead all the same, and the player hears once
// that a second client of theirs could overwrite them.
TEST_F(AutomapFiles, SavesGoAheadWhereTheFileSystemKeepsNoLocks)
{
    for (const int Error : {EOPNOTSUPP, EBADF, ENOSYS, ENOLCK})
    {
        SCOPED_TRACE(std::strerror(Error));
        InitAutomap();
        fs::remove_all(Root / "Automap");
        fs::create_directory(Root / "Automap");
        fs::remove(GetFileName(false, CFG_FILE));
        ConsoleLines.clear();
        ForgetSaveTurnNoteForTests();
        // A system short of locks for the whole wait, as one that keeps none.
        const TShortTurnWaits Short(50, 100);
        int Version = 0;
        ASSERT_TRUE(LoadConfiguration(Version));
        Platform::FailCall(Platform::TCallKind::FLOCK, 1, Error, 0);
        std::string Why;
        Explore(1, 10);
        EXPECT_TRUE(SaveAutomap(TLaterSave::NONE));
        EXPECT_TRUE(SaveConfiguration({}, &Why)) << Why;
        Explore(2, 20);
        EXPECT_TRUE(SaveAutomap(TLaterSave::NONE));
        EXPECT_TRUE(SaveConfiguration({}, &Why)) << Why;
        Platform::ClearCallFaults();
        EXPECT_EQ(
            TakeSaveTurnNotes(),
            std::vector<std::string>{"The folder '" + (Root / "Automap").string() +
                                     "' keeps no locks (its file system refuses them): a second client of "
                                     "yours playing from it could overwrite what this one saves there."});
        EXPECT_TRUE(ConsoleLines.empty()) << ConsoleLines.front();
        EXPECT_TRUE(fs::is_regular_file(GetFileName(false, CFG_FILE)));
        InitAutomap();
        EXPECT_EQ(GetAutomapBlock(5, 6, 7).Colors[1], 10);
        EXPECT_EQ(GetAutomapBlock(5, 6, 7).Colors[2], 20);
    }
}

// Another client holds the turn of the Automap folder. While it saves into the
// folder the save waits for it, past the wait; one that saves nothing keeps
// the save from going on without its turn: nothing is written, and it is told.
TEST_F(AutomapFiles, AHeldTurnIsWaitedForOnlyWhileItsHolderSaves)
{
    constexpr int QUIET = 200;
    const TShortTurnWaits Short(QUIET, 60000);
    for (const bool Saving : {false, true})
    {
        SCOPED_TRACE(Saving ? "the holder saves" : "the holder saves nothing");
        InitAutomap();
        fs::remove_all(Root / "Automap");
        fs::create_directory(Root / "Automap");
        ConsoleLines.clear();
        Platform::TFileLock Holder;
        ASSERT_EQ(Holder.lockFolder((Root / "Automap").c_str(), 0), Platform::TFileLockResult::LOCKED);
        const uint64_t Start = Platform::MonotonicMilliseconds();
        int Saved = 0;
        // The holder saves whenever the waiting client looks, for three waits.
        Platform::BeforeCall(Platform::TCallKind::FLOCK,
                             [&]
                             {
                                 if (!Saving)
                                     return;
                                 if (Platform::MonotonicMilliseconds() - Start >= 3 * QUIET)
                                 {
                                     Holder.unlock();
                                     return;
                                 }
                                 const fs::path Other =
                                     Root / "Automap" / (".other-" + std::to_string(++Saved));
                                 WriteFile(Other.string() + ".new", {1});
                                 fs::rename(Other.string() + ".new", Other);
                             });
        Explore(1, 10);
        EXPECT_EQ(SaveAutomap(TLaterSave::COMES), Saving);
        Platform::BeforeCall(Platform::TCallKind::FLOCK, nullptr);
        EXPECT_EQ(fs::exists(FileOf(5, 6, 7)), Saving);
        if (Saving)
            EXPECT_TRUE(ConsoleLines.empty()) << ConsoleLines.front();
        else
        {
            ASSERT_EQ(ConsoleLines.size(), 1u);
            EXPECT_TRUE(ToldNotSaved(ConsoleLines[0], FileOf(5, 6, 7))) << ConsoleLines[0];
            EXPECT_NE(
                ConsoleLines[0].find("! Another client of yours held its folder for 1 second without saving "
                                     "anything into it. "),
                std::string::npos)
                << ConsoleLines[0];
        }
    }
}

// Two clients end at once on a slow disk: the second waits while the first's
// save goes on, however long all of its files take, and every field either
// explored stays.
TEST_F(AutomapFiles, TwoClientsEndingWithSlowSavesKeepEveryField)
{
    constexpr int BLOCKS = 5;
    const TShortTurnWaits Short(500, 60000);
    TOtherClient Other;
    ExploreBlocks(BLOCKS, 1, 10);
    Other.takeTurn();
    ExploreBlocks(BLOCKS, 2, 20);
    int Saving[2];
    ASSERT_EQ(pipe(Saving), 0);
    TOtherProcess Slow(
        [&]
        {
            close(Saving[0]);
            // Each file and each folder pushed to the disk takes a while;
            // the first once the turn is held.
            Platform::BeforeCall(Platform::TCallKind::FSYNC,
                                 [&]
                                 {
                                     if (Saving[1] >= 0)
                                     {
                                         (void)!write(Saving[1], "s", 1);
                                         close(std::exchange(Saving[1], -1));
                                     }
                                     usleep(120 * 1000);
                                 });
            return SaveAutomap(TLaterSave::NONE);
        });
    close(Saving[1]);
    pollfd Started{Saving[0], POLLIN, 0};
    ASSERT_EQ(poll(&Started, 1, 60000), 1);
    close(Saving[0]);
    Other.takeTurn();
    EXPECT_TRUE(SaveAutomap(TLaterSave::NONE));
    EXPECT_TRUE(Slow.succeeded());
    EXPECT_TRUE(ConsoleLines.empty()) << ConsoleLines.front();

    InitAutomap();
    for (int bx = 5; bx < 5 + BLOCKS; ++bx)
    {
        EXPECT_EQ(GetAutomapBlock(bx, 6, 7).Colors[1], 10) << bx;
        EXPECT_EQ(GetAutomapBlock(bx, 6, 7).Colors[2], 20) << bx;
    }
}

// A full disk at the first start kept the user-data folder from being made.
// Once there is room, the saves of the options and of the explored map make
// the folders they need, the player's only, so that the exit's retry works;
// a folder the "path" option named is never made.
TEST(SavesAfterAFullDisk, MakeTheFoldersTheyNeed)
{
    TTempDirectory Folder;
    TUserFolderIn User(Folder.Path);
    const std::string Made = Folder / "nemra";
    fs::remove_all(Made);
    Platform::FailCall(Platform::TCallKind::MKDIR, 1, ENOSPC, 0);
    ProvideUserPaths("");
    TakeUserDataMoveProblems();
    ASSERT_FALSE(fs::exists(Made));
    int Version = 0;
    EXPECT_TRUE(LoadConfiguration(Version));
    Explore(1, 10);
    std::string Why;
    EXPECT_FALSE(SaveConfiguration({}, &Why));
    EXPECT_EQ(Why, "its folder '" + Made + "' cannot be made: the disk is full");
    Platform::ClearCallFaults();

    EXPECT_TRUE(SaveConfiguration({}, &Why)) << Why;
    EXPECT_TRUE(SaveAutomap(TLaterSave::NONE));
    for (const std::string& Kept : {GetFileName(false, CFG_FILE), GetAutomapFileName(5, 6, 7)})
        EXPECT_TRUE(fs::is_regular_file(Kept)) << Kept;
    for (const std::string& Private : {Made, std::string(GetWorldDirectory())})
        EXPECT_EQ(fs::status(Private).permissions() & fs::perms::all, fs::perms::owner_all) << Private;

    const std::string Named = Folder / "named";
    fs::create_directory(Named);
    ProvideUserPaths(Named.c_str());
    fs::remove(Named);
    EXPECT_FALSE(SaveConfiguration({}, &Why));
    EXPECT_EQ(Why, "cannot use its folder '" + Named + "': " + std::strerror(ENOENT));
    EXPECT_FALSE(fs::exists(Named));
    InitAutomap();
}

// Another client of the player's holds the Automap folder's turn and does not
// let go (stopped in the middle of its save). The player walks on into more
// new blocks than the cache keeps: room is made without waiting, the turn only
// tried once each time, what was explored stays in memory, untold, up to
// AUTOMAP_MOST_BLOCKS blocks; past them the oldest unsaved blocks go, told as
// lost. Once the other client lets go, one save keeps every field of the rest.
TEST_F(AutomapFiles, PlayWaitsForNoOtherClientsTurn)
{
    Platform::TFileLock Holder;
    ASSERT_EQ(Holder.lockFolder((Root / "Automap").c_str(), 0), Platform::TFileLockResult::LOCKED);
    Platform::ClearCallFaults();
    int Tries = 0;
    // A client waiting for the turn tries it again and again: the holder lets
    // go at the second try, so that such a client is seen at once.
    Platform::BeforeCall(Platform::TCallKind::FLOCK,
                         [&]
                         {
                             if (++Tries > 1)
                                 Holder.unlock();
                         });
    const auto Fill = [](int b) { return static_cast<uint8_t>(b % 200 + 1); };
    constexpr int Walked = AUTOMAP_MOST_BLOCKS + 2;
    for (int b = 0; b < Walked; ++b)
    {
        SCOPED_TRACE(b);
        Tries = 0;
        TAutomapBlock& Block = GetAutomapBlock(b, 4, 7);
        ASSERT_EQ(Tries, b < AUTOMAP_BLOCKS ? 0 : 1) << "the turn is only tried, once, to make room";
        ASSERT_TRUE(Holder.isLocked());
        std::memset(Block.Colors, Fill(b), sizeof(Block.Colors));
        std::memset(Block.Waypoints, Fill(b) + 1, sizeof(Block.Waypoints));
        Block.Dirty = true;
        if (b + 1 == AUTOMAP_MOST_BLOCKS)
        {
            EXPECT_TRUE(ConsoleLines.empty()) << "nothing is lost yet: " << ConsoleLines.front();
        }
    }
    Platform::ClearCallFaults();
    EXPECT_TRUE(fs::is_empty(Root / "Automap"));
    std::vector<std::string> Lost;
    for (int b = 0; b < Walked - AUTOMAP_MOST_BLOCKS; ++b)
        Lost.push_back("Lost what was explored since the last save of map file '" + FileOf(b, 4, 7) +
                       "': it could not be saved!");
    EXPECT_EQ(ConsoleLines, Lost);
    EXPECT_EQ(NotSavedFlags, std::vector<bool>(Lost.size(), true));

    Holder.unlock();
    ConsoleLines.clear();
    EXPECT_TRUE(SaveAutomap());
    InitAutomap();
    for (int b = 0; b < Walked; ++b)
    {
        SCOPED_TRACE(b);
        const TAutomapBlock& Block = GetAutomapBlock(b, 4, 7);
        const bool Kept = b >= Walked - AUTOMAP_MOST_BLOCKS;
        EXPECT_EQ(fs::exists(FileOf(b, 4, 7)), Kept);
        int Wrong = 0;
        for (int i = 0; i < AUTOMAP_FIELDS; ++i)
            Wrong += Kept ? Block.Colors[i] != Fill(b) || Block.Waypoints[i] != Fill(b) + 1 : 0;
        EXPECT_EQ(Wrong, 0) << "fields not saved";
    }
    EXPECT_TRUE(ConsoleLines.empty()) << ConsoleLines.front();
}

// A save holds one turn at the folder for all the blocks it writes, the map's
// save as the room made in the cache: another client waiting for it waits
// once, not between two blocks.
TEST_F(AutomapFiles, ASaveTakesOneTurnForAllItsBlocks)
{
    const struct
    {
        const char* What;
        std::function<void()> Save;
        int Saved;
    } Cases[] = {
        {"the map's save", [] { EXPECT_FALSE(SaveAutomap()); }, AUTOMAP_BLOCKS - 1},
        {"room made", [] { GetAutomapBlock(60, 8, 7); }, 1},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        InitAutomap();
        fs::remove_all(Root / "Automap");
        fs::create_directory(Root / "Automap");
        ConsoleLines.clear();
        for (int b = 0; b < AUTOMAP_BLOCKS; ++b)
        {
            TAutomapBlock& Block = GetAutomapBlock(b, 8, 7);
            Block.Colors[5] = static_cast<uint8_t>(b + 1);
            Block.Dirty = true;
        }
        Platform::ClearCallFaults();
        // The first block's move into place fails: in the cache the next one
        // is saved to make room.
        Platform::FailCall(Platform::TCallKind::RENAME, 1, EIO);
        Case.Save();
        EXPECT_EQ(Platform::CallCount(Platform::TCallKind::FLOCK), 1) << "turns taken";
        Platform::ClearCallFaults();
        ASSERT_EQ(ConsoleLines.size(), 1u);
        int Saved = 0;
        bool ToldOfTheOneNotSaved = false;
        for (int b = 0; b < AUTOMAP_BLOCKS; ++b)
        {
            if (fs::exists(FileOf(b, 8, 7)))
                ++Saved;
            else
                ToldOfTheOneNotSaved = ToldOfTheOneNotSaved || ToldNotSaved(ConsoleLines[0], FileOf(b, 8, 7));
        }
        EXPECT_EQ(Saved, Case.Saved);
        EXPECT_TRUE(ToldOfTheOneNotSaved) << ConsoleLines[0];
    }
}
#endif

TEST_F(AutomapFiles, FieldLiesInItsBlockWithXAsMajorIndex)
{
    TAutomapBlock& Block = GetAutomapBlock(128, 121, 7);
    Block.Waypoints[232 * 256 + 24] = AUTOMAP_BLOCKED_WAYPOINTS;
    Block.Colors[232 * 256 + 24] = 215;
    EXPECT_TRUE(IsAutomapFieldBlocked(33000, 31000, 7));
    EXPECT_FALSE(IsAutomapFieldBlocked(33001, 31000, 7));
    EXPECT_EQ(GetAutomapWaypoints(33000, 31000, 7), 255);
    EXPECT_EQ(GetAutomapColor(33000, 31000, 7), TRGBColor(255, 255, 255));
}

TEST_F(AutomapFiles, UnknownFieldsAndTheWorldEdge)
{
    // A block without a file reads as unexplored and stays clean.
    EXPECT_FALSE(IsAutomapFieldBlocked(1000, 1000, 7));
    EXPECT_EQ(GetAutomapWaypoints(1000, 1000, 7), 250);
    EXPECT_EQ(GetAutomapColor(1000, 1000, 7), TRGBColor(0, 0, 0));
    EXPECT_FALSE(GetAutomapBlock(1000 / 256, 1000 / 256, 7).Dirty);

    // West and north of the edge nothing is loaded.
    int Head = AutomapCacheHead;
    EXPECT_EQ(GetAutomapColor(-1, 5, 7), TRGBColor(0, 0, 0));
    EXPECT_TRUE(IsAutomapFieldBlocked(5, -1, 7));
    EXPECT_EQ(GetAutomapWaypoints(-1, -1, 7), 1);
    EXPECT_EQ(AutomapCacheHead, Head);

    EXPECT_NE(FailureText([] { GetAutomapColor(5, 5, 16); }).find("In(z,0,15)"), std::string::npos);
    EXPECT_NE(FailureText([] { GetAutomapBlock(-1, 0, 0); }).find("bx>=0"), std::string::npos);

    SaveAutomap();
    EXPECT_TRUE(fs::is_empty(Root / "Automap"));
}

TEST_F(AutomapFiles, CacheReplacesTheLeastRecentlyUsedBlock)
{
    for (int b = 0; b < AUTOMAP_BLOCKS; ++b)
    {
        GetAutomapBlock(b, 0, 7).Dirty = true;
    }
    // Block 0 becomes the most recently used again, so block 1 goes first.
    GetAutomapBlock(0, 0, 7);
    EXPECT_FALSE(fs::exists(FileOf(1, 0, 7)));
    GetAutomapBlock(50, 0, 7);
    EXPECT_TRUE(fs::exists(FileOf(1, 0, 7)));
    EXPECT_FALSE(fs::exists(FileOf(0, 0, 7)));

    std::vector<int> Order;
    for (int p = AutomapCacheHead; p != -1; p = AutomapCache[p].Next)
        Order.push_back(AutomapCache[p].bx);
    EXPECT_EQ(Order, (std::vector<int>{50, 0, 9, 8, 7, 6, 5, 4, 3, 2}));
    EXPECT_EQ(AutomapCache[AutomapCacheTail].bx, 2);
}

TEST_F(AutomapFiles, MarksAreAddedBesideEachOtherAndDeletedInPlace)
{
    const TCoordinate Field = At(1000, 2000, 7);
    ASSERT_TRUE(SetAutomapMark(Field, 3, "first"));
    ASSERT_TRUE(SetAutomapMark(Field, 20, "second"));
    ASSERT_TRUE(SetAutomapMark(At(1001, 2000, 7), -1, std::string(150, 'a').c_str()));

    std::vector<TAutomapMark> Marks = MarksOf(1000 / 256, 2000 / 256, 7);
    ASSERT_EQ(Marks.size(), 3u);
    EXPECT_EQ(Marks[0].Type, 3);
    EXPECT_EQ(Marks[1].Type, 9);
    EXPECT_EQ(Marks[2].Type, 9);
    EXPECT_EQ(std::string(Marks[2].Text), std::string(99, 'a'));

    AutomapChanged = false;
    EXPECT_TRUE(DeleteAutomapMark(Field));
    EXPECT_TRUE(AutomapChanged);
    Marks = MarksOf(1000 / 256, 2000 / 256, 7);
    ASSERT_EQ(Marks.size(), 3u);
    EXPECT_EQ(Marks[0].x, 0);
    EXPECT_EQ(Marks[0].y, 0);
    EXPECT_EQ(Marks[1].x, 0);
    EXPECT_EQ(Marks[2].x, 1001);

    // The cached block keeps the deleted entries after a save; the file does not.
    SaveAutomap();
    EXPECT_EQ(MarksOf(1000 / 256, 2000 / 256, 7).size(), 3u);
    InitAutomap();
    Marks = MarksOf(1000 / 256, 2000 / 256, 7);
    ASSERT_EQ(Marks.size(), 1u);
    EXPECT_EQ(Marks[0].x, 1001);
    EXPECT_EQ(Marks[0].y, 2000);
}

TEST_F(AutomapFiles, ReplacingAMarkKeepsTheBlockSmall)
{
    // The server and the mark dialog replace a field's mark: delete, then add.
    const TCoordinate Field = At(1002, 2001, 7);
    const int bx = 1002 / 256, by = 2001 / 256;
    for (int i = 0; i < 10000; ++i)
    {
        ASSERT_TRUE(DeleteAutomapMark(Field));
        ASSERT_TRUE(SetAutomapMark(Field, 2, ("mark " + std::to_string(i)).c_str()));
        ASSERT_EQ(GetAutomapBlock(bx, by, 7).MarkCount, 1);
    }
    SaveAutomap();
    EXPECT_EQ(ReadFileBytes(FileOf(bx, by, 7)).size(), 131072u + 4 + 14 + std::string("mark 9999").size());

    // With marks around it, the replaced mark goes last and the others keep their order.
    ASSERT_TRUE(SetAutomapMark(At(1000, 2000, 7), 1, "west"));
    ASSERT_TRUE(SetAutomapMark(At(1004, 2003, 7), 3, "east"));
    ASSERT_TRUE(DeleteAutomapMark(Field));
    ASSERT_TRUE(SetAutomapMark(Field, 4, "again"));
    std::vector<TAutomapMark> Marks = MarksOf(bx, by, 7);
    ASSERT_EQ(Marks.size(), 3u);
    EXPECT_STREQ(Marks[0].Text, "west");
    EXPECT_STREQ(Marks[1].Text, "east");
    EXPECT_STREQ(Marks[2].Text, "again");
    EXPECT_EQ(Marks[2].Type, 4);
    SaveAutomap();
    InitAutomap();
    Marks = MarksOf(bx, by, 7);
    ASSERT_EQ(Marks.size(), 3u);
    EXPECT_STREQ(Marks[0].Text, "west");
    EXPECT_STREQ(Marks[2].Text, "again");
}

TEST_F(AutomapFiles, MarksRefuseFieldsThatCannotHoldThem)
{
    for (const TCoordinate& Field : {At(0, 5, 7), At(5, 0, 7), At(-3, 5, 7), At(5, 5, 16), At(5, 5, -1)})
    {
        EXPECT_FALSE(SetAutomapMark(Field, 1, "x"));
        EXPECT_FALSE(DeleteAutomapMark(Field));
    }
    EXPECT_NE(FailureText([] { SetAutomapMark(At(5, 5, 7), 1, nullptr); }).find("Text!=NULL"),
              std::string::npos);

    // Deleting at (0, 0) must not wake deleted marks: the block stays clean.
    SetAutomapMark(At(5, 5, 7), 1, "x");
    DeleteAutomapMark(At(5, 5, 7));
    SaveAutomap();
    EXPECT_FALSE(DeleteAutomapMark(At(0, 0, 7)));
    EXPECT_FALSE(GetAutomapBlock(0, 0, 7).Dirty);
}

TEST_F(AutomapFiles, BlockRoundTripsThroughItsFile)
{
    TAutomapBlock& Block = GetAutomapBlock(3, 4, 5);
    for (int i = 0; i < AUTOMAP_FIELDS; ++i)
    {
        Block.Colors[i] = static_cast<uint8_t>(i * 7);
        Block.Waypoints[i] = static_cast<uint8_t>(i * 13);
    }
    Block.Dirty = true;
    SetAutomapMark(At(3 * 256 + 1, 4 * 256 + 2, 5), 4, "zero");
    SetAutomapMark(At(3 * 256 + 3, 4 * 256 + 4, 5), 5, "one");
    SetAutomapMark(At(3 * 256 + 5, 4 * 256 + 6, 5), 6, "two \xE4");
    DeleteAutomapMark(At(3 * 256 + 3, 4 * 256 + 4, 5));
    SaveAutomap();
    EXPECT_FALSE(GetAutomapBlock(3, 4, 5).Dirty);
    EXPECT_FALSE(fs::exists(FileOf(3, 4, 5) + ".tmp"));

    // Two live marks: 131072 bytes of fields, the count, then the marks.
    std::vector<uint8_t> Bytes = ReadFileBytes(FileOf(3, 4, 5));
    ASSERT_EQ(Bytes.size(), 131072u + 4 + (14 + 4) + (14 + 5));
    EXPECT_EQ(Bytes[131072], 2);

    InitAutomap();
    const TAutomapBlock& Loaded = GetAutomapBlock(3, 4, 5);
    for (int i = 0; i < AUTOMAP_FIELDS; ++i)
    {
        ASSERT_EQ(Loaded.Colors[i], static_cast<uint8_t>(i * 7));
        ASSERT_EQ(Loaded.Waypoints[i], static_cast<uint8_t>(i * 13));
    }
    std::vector<TAutomapMark> Marks = MarksOf(3, 4, 5);
    ASSERT_EQ(Marks.size(), 2u);
    EXPECT_EQ(Marks[0].x, 3 * 256 + 1);
    EXPECT_EQ(Marks[0].Type, 4);
    EXPECT_STREQ(Marks[0].Text, "zero");
    EXPECT_EQ(Marks[1].y, 4 * 256 + 6);
    EXPECT_STREQ(Marks[1].Text, "two \xE4");
    EXPECT_FALSE(Loaded.Dirty);
}

TEST_F(AutomapFiles, FilesOfDifferentShapesLoad)
{
    // Exactly the field data: no marks.
    WriteFile(FileOf(1, 1, 7), FieldData());
    // A long text is cut, trailing bytes are ignored.
    std::vector<uint8_t> WithMarks = FieldData();
    PutQuad(WithMarks, 1);
    PutMark(WithMarks, 300, 600, 19, std::string(120, 'b'));
    WithMarks.push_back(0xAB);
    WithMarks.push_back(0xCD);
    WriteFile(FileOf(1, 2, 7), WithMarks);

    const TAutomapBlock& Plain = GetAutomapBlock(1, 1, 7);
    EXPECT_EQ(Plain.MarkCount, 0);
    EXPECT_EQ(Plain.Colors[200 * 256 + 3], 200);
    EXPECT_EQ(Plain.Waypoints[200 * 256 + 3], 3);

    std::vector<TAutomapMark> Marks = MarksOf(1, 2, 7);
    ASSERT_EQ(Marks.size(), 1u);
    EXPECT_EQ(Marks[0].Type, 19);
    EXPECT_EQ(std::string(Marks[0].Text), std::string(99, 'b'));
    EXPECT_TRUE(ConsoleLines.empty());
}

TEST_F(AutomapFiles, DamagedFilesLoadEmptyAndAreReported)
{
    struct TCase
    {
        const char* What;
        std::vector<uint8_t> Bytes;
    };
    // Every case is the file of block (10 + its index, 3); (x, y) is a field of it.
    const int y = 3 * 256 + 10;
    auto x = [](int Case) { return (10 + Case) * 256 + 10; };
    std::vector<uint8_t> Short(100000, 7);
    std::vector<uint8_t> MissingMark = FieldData();
    PutQuad(MissingMark, 3);
    PutMark(MissingMark, x(1), y, 1, "a");
    PutMark(MissingMark, x(1), y + 1, 1, "b");
    std::vector<uint8_t> Negative = FieldData();
    PutQuad(Negative, -1);
    PutMark(Negative, x(2), y, 1, "a");
    std::vector<uint8_t> Huge = FieldData();
    PutQuad(Huge, 0x7FFFFFFF);
    std::vector<uint8_t> CutText = FieldData();
    PutQuad(CutText, 1);
    PutMark(CutText, x(4), y, 1, "abcdef");
    CutText.resize(CutText.size() - 3);
    // More marks than the block has fields, in a file long enough for them.
    std::vector<uint8_t> TooMany = FieldData();
    PutQuad(TooMany, AUTOMAP_MAX_MARKS + 1);
    for (int i = 0; i <= AUTOMAP_MAX_MARKS; ++i)
        PutMark(TooMany, x(5), y, 1, "");
    // A good mark, then a bad one.
    auto BadMark = [&](int Case, int MarkX, int MarkY, int Type)
    {
        std::vector<uint8_t> Bytes = FieldData();
        PutQuad(Bytes, 2);
        PutMark(Bytes, x(Case), y, 1, "good");
        PutMark(Bytes, MarkX, MarkY, Type, "bad");
        return Bytes;
    };

    int bx = 10;
    for (const TCase& Case :
         {TCase{"short", Short}, TCase{"missing mark", MissingMark}, TCase{"negative", Negative},
          TCase{"huge count", Huge}, TCase{"cut text", CutText}, TCase{"more marks than fields", TooMany},
          TCase{"unknown icon", BadMark(6, x(6), y, 20)}, TCase{"negative icon", BadMark(7, x(7), y, -1)},
          TCase{"field of the block to the west", BadMark(8, x(8) - 256, y, 1)},
          TCase{"field of the block to the south", BadMark(9, x(9), y + 256, 1)}})
    {
        SCOPED_TRACE(Case.What);
        ConsoleLines.clear();
        const std::string Name = FileOf(bx, 3, 7);
        WriteFile(Name, Case.Bytes);
        const TAutomapBlock& Block = GetAutomapBlock(bx, 3, 7);
        EXPECT_TRUE(IsEmptyBlock(Block));
        ASSERT_EQ(ConsoleLines.size(), 1u);
        EXPECT_EQ(ConsoleLines[0], "Map file '" + Name + "' was corrupted!");
        EXPECT_FALSE(NotSavedFlags[0]) << "nothing is lost while the file stays";
        // The file stays as it was until the block changes.
        SaveAutomap();
        EXPECT_EQ(ReadFileBytes(Name), Case.Bytes);
        ++bx;
    }

    // Where nobody hears of it, nothing is thrown.
    InstallWorldHooks(QuietWorldHooks());
    WriteFile(FileOf(30, 3, 7), Short);
    EXPECT_TRUE(IsEmptyBlock(GetAutomapBlock(30, 3, 7)));
}

// A file that could not be read may hold what the player explored: once the
// block changes, the save moves the file aside unread before it writes the
// block, and what stood at the damaged name moves one number on. A good file
// is never set aside, and one of a block that did not change is not touched.
TEST_F(AutomapFiles, DamagedFilesAreKeptAsideWhenTheBlockIsSaved)
{
    enum TBeside
    {
        NOTHING,
        OLDER_DAMAGED_FILE,
        FOLDER,
    };
    struct TCase
    {
        const char* What;
        std::vector<uint8_t> File;
        // What stands at the damaged name before.
        TBeside Beside;
        // The player explores a field of the block.
        bool Explored;
        bool Damaged;
        // Afterwards the file lies at the damaged name, and the block at its own.
        bool KeptAside;
        bool Written;
    };
    std::vector<uint8_t> Good = FieldData();
    PutQuad(Good, 1);
    PutMark(Good, 40 * 256 + 1, 3 * 256 + 1, 2, "depot");
    const std::vector<uint8_t> Short(100000, 7);
    // A mark on a field of another block.
    std::vector<uint8_t> StrayMark = FieldData();
    PutQuad(StrayMark, 1);
    PutMark(StrayMark, 1, 1, 2, "stray");
    const TCase Cases[] = {
        {"damaged, unchanged", Short, NOTHING, false, true, false, false},
        {"cut short, explored", Short, NOTHING, true, true, true, true},
        {"stray mark, explored", StrayMark, NOTHING, true, true, true, true},
        {"damaged, an older damaged file beside it", Short, OLDER_DAMAGED_FILE, true, true, true, true},
        {"damaged, a folder at the damaged name", Short, FOLDER, true, true, true, true},
        {"good, unchanged", Good, NOTHING, false, false, false, false},
        {"good, explored", Good, NOTHING, true, false, false, true},
        {"good, an older damaged file beside it", Good, OLDER_DAMAGED_FILE, true, false, false, true},
    };
    const std::vector<uint8_t> Older = {'o', 'l', 'd'};
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        InitAutomap();
        fs::remove_all(Root / "Automap");
        fs::create_directory(Root / "Automap");
        ConsoleLines.clear();
        NotSavedFlags.clear();
        // Block (40, 3): every case in a folder of its own.
        const std::string Name = FileOf(40, 3, 7);
        const std::string Aside = Name + ".damaged";
        WriteFile(Name, Case.File);
        if (Case.Beside == OLDER_DAMAGED_FILE)
            WriteFile(Aside, Older);
        if (Case.Beside == FOLDER)
            fs::create_directory(Aside);

        TAutomapBlock& Block = GetAutomapBlock(40, 3, 7);
        EXPECT_EQ(ConsoleLines.size(), Case.Damaged ? 1u : 0u);
        if (Case.Explored)
        {
            Block.Colors[5 * 256 + 6] = 123;
            Block.Dirty = true;
        }
        EXPECT_TRUE(SaveAutomap());
        EXPECT_EQ(ConsoleLines.size(), Case.Damaged ? 1u : 0u) << "nothing more to tell";

        // What stood at the damaged name before moved on when the file went there.
        const std::string Before = Case.KeptAside ? Aside + ".1" : Aside;
        if (Case.KeptAside)
        {
            EXPECT_EQ(ReadFileBytes(Aside), Case.File);
        }
        if (Case.Beside == OLDER_DAMAGED_FILE)
            EXPECT_EQ(ReadFileBytes(Before), Older);
        else if (Case.Beside == FOLDER)
            EXPECT_TRUE(fs::is_directory(Before));
        else
            EXPECT_FALSE(fs::exists(Before));
        if (!Case.Written)
        {
            EXPECT_EQ(ReadFileBytes(Name), Case.File) << "the file is untouched";
            continue;
        }
        InitAutomap();
        EXPECT_EQ(GetAutomapBlock(40, 3, 7).Colors[5 * 256 + 6], 123);
        EXPECT_EQ(MarksOf(40, 3, 7).size(), Case.Damaged ? 0u : 1u);
        int Entries = 0;
        for ([[maybe_unused]] const auto& Entry : fs::directory_iterator(Root / "Automap"))
            ++Entries;
        EXPECT_EQ(Entries, 1 + (Case.Beside != NOTHING) + Case.KeptAside) << "no temporary file is left";
    }

    // A folder at the block's name is moved aside whole, with what it holds.
    InitAutomap();
    const std::string Name = FileOf(41, 3, 7);
    fs::create_directory(Name);
    WriteFile(Name + "/inside", {1, 2, 3});
    GetAutomapBlock(41, 3, 7).Dirty = true;
    EXPECT_TRUE(SaveAutomap());
    EXPECT_EQ(ReadFileBytes(Name + ".damaged/inside"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(fs::is_regular_file(Name));

    // With every damaged name taken the oldest copy goes, and the player is
    // told which, wherever they are.
    InitAutomap();
    ConsoleLines.clear();
    NotSavedFlags.clear();
    const std::string Full = FileOf(42, 3, 7);
    WriteFile(Full, Short);
    for (int Age = 0; Age < DAMAGED_COPIES; ++Age)
        WriteFile(DamagedCopyName(Full.c_str(), Age), {static_cast<uint8_t>(Age)});
    GetAutomapBlock(42, 3, 7).Dirty = true;
    EXPECT_TRUE(SaveAutomap());
    const std::string Oldest = DamagedCopyName(Full.c_str(), DAMAGED_COPIES - 1);
    ASSERT_EQ(ConsoleLines.size(), 2u);
    EXPECT_EQ(ConsoleLines[1], "Removing the oldest damaged copy '" + Oldest + "' to keep the newer ones!");
    EXPECT_TRUE(NotSavedFlags[1]);
    EXPECT_EQ(ReadFileBytes(Oldest), (std::vector<uint8_t>{DAMAGED_COPIES - 2}));
    EXPECT_EQ(ReadFileBytes(DamagedCopyName(Full.c_str(), 0)), Short);
}

// A block file from before there were worlds that waits beside the world's
// own joins it when the block loads: each field the world's file has not
// explored, and each mark it does not have; the world's explored fields win.
// The earlier file goes once the merged block is saved, never before; a
// damaged one is told and kept.
TEST_F(AutomapFiles, AnEarlierBlockFileIsMergedAndGoesOnceSaved)
{
    const int A = 10 * 256 + 20, B = 11 * 256 + 21, C = 12 * 256 + 22;
    auto Block = [](std::vector<std::pair<int, int>> Fields, std::vector<std::pair<int, std::string>> Marks)
    {
        std::vector<uint8_t> Bytes(2 * AUTOMAP_FIELDS);
        std::fill(Bytes.begin() + AUTOMAP_FIELDS, Bytes.end(), AUTOMAP_UNKNOWN_WAYPOINTS);
        for (const auto& [Place, Value] : Fields)
        {
            Bytes[Place] = static_cast<uint8_t>(Value);
            Bytes[AUTOMAP_FIELDS + Place] = static_cast<uint8_t>(Value + 1);
        }
        PutQuad(Bytes, static_cast<int32_t>(Marks.size()));
        for (const auto& [Place, Text] : Marks)
            PutMark(Bytes, 5 * 256 + Place / 256, 6 * 256 + Place % 256, 3, Text);
        return Bytes;
    };
    const std::string Name = FileOf(5, 6, 7);
    const std::string Earlier = Name + UNMERGED_BLOCK_SUFFIX;
    WriteFile(Name, Block({{A, 10}, {C, 30}}, {{C, "world's"}, {B, "both"}}));
    WriteFile(Earlier, Block({{A, 99}, {B, 20}, {C, 99}}, {{C, "earlier"}, {B, "both"}, {B, "earlier b"}}));
    for (int Load = 0; Load < 2; ++Load)
    {
        SCOPED_TRACE(Load == 0 ? "merged" : "as saved");
        const TAutomapBlock& Merged = GetAutomapBlock(5, 6, 7);
        for (const auto& [Place, Value] : {std::pair{A, 10}, {B, 20}, {C, 30}})
        {
            EXPECT_EQ(Merged.Colors[Place], Value);
            EXPECT_EQ(Merged.Waypoints[Place], Value + 1);
        }
        EXPECT_EQ(Merged.Colors[B + 1], 0);
        EXPECT_EQ(Merged.Waypoints[B + 1], AUTOMAP_UNKNOWN_WAYPOINTS);
        std::vector<std::string> Texts;
        for (const TAutomapMark& Mark : MarksOf(5, 6, 7))
            Texts.emplace_back(Mark.Text);
        EXPECT_EQ(Texts, (std::vector<std::string>{"world's", "both", "earlier", "earlier b"}));
        EXPECT_EQ(Merged.Dirty, Load == 0);
        EXPECT_EQ(fs::exists(Earlier), Load == 0) << "the earlier file goes only once the merged block is saved";
        ASSERT_TRUE(SaveAutomap());
        InitAutomap();
    }
    EXPECT_FALSE(fs::exists(Earlier));
    EXPECT_TRUE(ConsoleLines.empty());

    WriteFile(Earlier, {1, 2, 3});
    EXPECT_FALSE(GetAutomapBlock(5, 6, 7).Dirty);
    ASSERT_EQ(ConsoleLines.size(), 1u);
    EXPECT_EQ(ConsoleLines[0], "Map file '" + Earlier + "' was corrupted! It is kept as it is.");
    SetAutomapMark(At(5 * 256 + 1, 6 * 256 + 1, 7), 1, "new");
    ASSERT_TRUE(SaveAutomap());
    EXPECT_EQ(ReadFileBytes(Earlier), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(AutomapFiles, AFullBlockTakesNoFurtherMark)
{
    // Only as many marks as a file may hold: the block saves and loads again.
    TAutomapBlock& Block = GetAutomapBlock(4, 4, 7);
    Block.Marks.at(AUTOMAP_MAX_MARKS - 1);
    for (int i = 0; i < AUTOMAP_MAX_MARKS; ++i)
    {
        Block.Marks.at(i).x = 4 * 256 + i / 256;
        Block.Marks.at(i).y = 4 * 256 + i % 256;
    }
    Block.MarkCount = AUTOMAP_MAX_MARKS;
    EXPECT_FALSE(SetAutomapMark(At(4 * 256, 4 * 256, 7), 1, "one more"));
    EXPECT_EQ(GetAutomapBlock(4, 4, 7).MarkCount, AUTOMAP_MAX_MARKS);

    // Room again once a mark is deleted.
    ASSERT_TRUE(DeleteAutomapMark(At(4 * 256 + 1, 4 * 256 + 1, 7)));
    EXPECT_TRUE(SetAutomapMark(At(4 * 256 + 1, 4 * 256 + 1, 7), 1, "again"));
    SaveAutomap();
    InitAutomap();
    EXPECT_EQ(GetAutomapBlock(4, 4, 7).MarkCount, AUTOMAP_MAX_MARKS);
    EXPECT_TRUE(ConsoleLines.empty());
}

TEST_F(AutomapFiles, APlantedLinkDoesNotRedirectTheSave)
{
    // Links at the old fixed temporary name and at every name the save could
    // choose would send the block elsewhere if the save followed them.
    const fs::path Elsewhere = Root / "elsewhere";
    {
        std::ofstream Victim(Elsewhere);
        Victim << "keep";
    }
    const std::string Name = FileOf(5, 5, 7);
    fs::create_symlink(Elsewhere, Name + ".tmp");
    TAutomapBlock& Block = GetAutomapBlock(5, 5, 7);
    Block.Colors[0] = 77;
    Block.Dirty = true;
    SaveAutomap();
    EXPECT_TRUE(ConsoleLines.empty());
    EXPECT_EQ(ReadFileBytes(Elsewhere.string()), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
    EXPECT_EQ(ReadFileBytes(Name).at(0), 77);

    // A link in place of the block file itself is replaced, not written through.
    fs::remove(Name);
    fs::create_symlink(Elsewhere, Name);
    GetAutomapBlock(5, 5, 7).Colors[0] = 78;
    GetAutomapBlock(5, 5, 7).Dirty = true;
    SaveAutomap();
    EXPECT_FALSE(fs::is_symlink(Name));
    EXPECT_EQ(ReadFileBytes(Name).at(0), 78);
    EXPECT_EQ(ReadFileBytes(Elsewhere.string()), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));

    // No temporary file is left behind.
    int Entries = 0;
    for ([[maybe_unused]] const auto& Entry : fs::directory_iterator(Root / "Automap"))
        ++Entries;
    EXPECT_EQ(Entries, 2); // the block file and the planted link
}

TEST_F(AutomapFiles, FailedSaveKeepsTheBlockToBeSavedAgain)
{
    TAutomapBlock& Block = GetAutomapBlock(2, 2, 7);
    Block.Colors[0] = 9;
    Block.Dirty = true;
    const std::string Name = FileOf(2, 2, 7);

    // Make the folder unusable: a file where the folder should be.
    fs::remove_all(Root / "Automap");
    {
        std::ofstream Blocker(Root / "Automap");
    }
    SaveAutomap();
    ASSERT_EQ(ConsoleLines.size(), 1u);
    EXPECT_TRUE(ToldNotSaved(ConsoleLines[0], Name)) << ConsoleLines[0];
    EXPECT_TRUE(GetAutomapBlock(2, 2, 7).Dirty);

    // as something not saved, which is told again at the next save.
    EXPECT_TRUE(NotSavedFlags[0]);
    SaveAutomap();
    ASSERT_EQ(ConsoleLines.size(), 2u);
    EXPECT_EQ(ConsoleLines[1], ConsoleLines[0]);

    // Once the folder is back, the next save writes the block.
    fs::remove(Root / "Automap");
    fs::create_directory(Root / "Automap");
    SaveAutomap();
    EXPECT_FALSE(GetAutomapBlock(2, 2, 7).Dirty);
    EXPECT_EQ(ReadFileBytes(Name).at(0), 9);
}

// A block whose save fails on the way out of the cache stays in it with what
// was explored, while saved blocks make room, and in a slot of its own where
// none is saved; once AUTOMAP_MOST_BLOCKS blocks are unsaved the oldest goes,
// and its loss was told.
TEST_F(AutomapFiles, ABlockThatCannotBeSavedStaysInTheCache)
{
    for (int b = 0; b < AUTOMAP_BLOCKS; ++b)
        GetAutomapBlock(b, 0, 7);
    // Block 0 holds what the player explored and becomes the oldest.
    GetAutomapBlock(0, 0, 7).Colors[5] = 33;
    GetAutomapBlock(0, 0, 7).Dirty = true;
    for (int b = AUTOMAP_BLOCKS - 1; b > 0; --b)
        GetAutomapBlock(b, 0, 7);
    fs::remove_all(Root / "Automap");
    std::ofstream(Root / "Automap").close();

    GetAutomapBlock(50, 0, 7);
    ASSERT_FALSE(ConsoleLines.empty());
    EXPECT_TRUE(ToldNotSaved(ConsoleLines[0], FileOf(0, 0, 7))) << ConsoleLines[0];
    std::vector<int> Order;
    for (int p = AutomapCacheHead; p != -1; p = AutomapCache[p].Next)
        Order.push_back(AutomapCache[p].bx);
    EXPECT_EQ(Order, (std::vector<int>{50, 1, 2, 3, 4, 5, 6, 7, 8, 0}))
        << "block 9, the oldest saved one, made room; block 0 stays";

    // Once the folder is back, the block reaches its file.
    fs::remove(Root / "Automap");
    fs::create_directory(Root / "Automap");
    EXPECT_TRUE(SaveAutomap());
    InitAutomap();
    EXPECT_EQ(GetAutomapBlock(0, 0, 7).Colors[5], 33);

    // Unsaved blocks take slots of their own; with AUTOMAP_MOST_BLOCKS of
    // them the oldest one goes.
    for (int b = 0; b < AUTOMAP_BLOCKS; ++b)
        GetAutomapBlock(b, 1, 7).Dirty = true;
    fs::remove_all(Root / "Automap");
    std::ofstream(Root / "Automap").close();
    ConsoleLines.clear();
    for (int b = AUTOMAP_BLOCKS; b < AUTOMAP_MOST_BLOCKS; ++b)
        GetAutomapBlock(b, 1, 7).Dirty = true;
    ASSERT_FALSE(ConsoleLines.empty());
    EXPECT_TRUE(ToldNotSaved(ConsoleLines[0], FileOf(0, 1, 7))) << ConsoleLines[0];
    for (const std::string& Line : ConsoleLines)
        EXPECT_NE(Line.rfind("Lost ", 0), 0u) << Line;
    GetAutomapBlock(100, 1, 7);
    EXPECT_EQ(ConsoleLines.back(), "Lost what was explored since the last save of map file '" + FileOf(0, 1, 7) +
                                       "': it could not be saved!");
    EXPECT_EQ(AutomapCache[AutomapCacheHead].bx, 100);
    EXPECT_EQ(AutomapCache[AutomapCacheTail].bx, 1);
    fs::remove(Root / "Automap");
}

// With no saved block in the cache, a block whose save fails does not make
// room with what was explored: the other changed blocks are saved, least
// recently used first, until one is, and that one makes room.
TEST_F(AutomapFiles, AnotherChangedBlockIsSavedToMakeRoom)
{
    // Block 0's file is damaged and cannot be set aside: every damaged name
    // is taken, the oldest by a folder.
    const std::string Stuck = FileOf(0, 5, 7);
    WriteFile(Stuck, std::vector<uint8_t>(100000, 7));
    for (int Age = 0; Age + 1 < DAMAGED_COPIES; ++Age)
        WriteFile(DamagedCopyName(Stuck.c_str(), Age), {1});
    fs::create_directory(DamagedCopyName(Stuck.c_str(), DAMAGED_COPIES - 1));
    for (int b = 0; b < AUTOMAP_BLOCKS; ++b)
    {
        TAutomapBlock& Block = GetAutomapBlock(b, 5, 7);
        Block.Colors[5] = static_cast<uint8_t>(b + 30);
        Block.Dirty = true;
    }
    ConsoleLines.clear();

    GetAutomapBlock(60, 5, 7);
    ASSERT_EQ(ConsoleLines.size(), 1u);
    EXPECT_TRUE(ToldNotSaved(ConsoleLines[0], Stuck)) << ConsoleLines[0];
    EXPECT_TRUE(ConsoleLines[0].find("is a folder") != std::string::npos) << ConsoleLines[0];
    std::vector<int> Order;
    for (int p = AutomapCacheHead; p != -1; p = AutomapCache[p].Next)
        Order.push_back(AutomapCache[p].bx);
    EXPECT_EQ(Order, (std::vector<int>{60, 9, 8, 7, 6, 5, 4, 3, 2, 0})) << "block 1 made room; block 0 stays";
    EXPECT_EQ(GetAutomapBlock(0, 5, 7).Colors[5], 30);
    EXPECT_TRUE(GetAutomapBlock(0, 5, 7).Dirty);
    EXPECT_EQ(ReadFileBytes(FileOf(1, 5, 7)).at(5), 31) << "block 1 is on the disk";
    EXPECT_FALSE(fs::exists(FileOf(2, 5, 7))) << "no more is saved than makes room";
}

TEST_F(AutomapFiles, FailedWriteLeavesTheOldFileWhole)
{
    TAutomapBlock& Block = GetAutomapBlock(4, 4, 7);
    Block.Colors[0] = 1;
    Block.Dirty = true;
    SaveAutomap();
    const std::string Name = FileOf(4, 4, 7);
    const std::vector<uint8_t> Saved = ReadFileBytes(Name);

    // The disk runs full in the middle of the next save.
    SetAutomapMark(At(4 * 256 + 1, 4 * 256 + 1, 7), 2, "lost?");
    bool AllSaved = true;
    WithFileSizeLimit(1000, [&] { AllSaved = SaveAutomap(); });
    EXPECT_FALSE(AllSaved) << "the caller learns that the block is not on the disk";
    ASSERT_EQ(ConsoleLines.size(), 1u);
    EXPECT_TRUE(ToldNotSaved(ConsoleLines[0], Name)) << ConsoleLines[0];
    EXPECT_TRUE(NotSavedFlags[0]);
    EXPECT_EQ(ReadFileBytes(Name), Saved);
    EXPECT_TRUE(GetAutomapBlock(4, 4, 7).Dirty);
    int Entries = 0;
    for ([[maybe_unused]] const auto& Entry : fs::directory_iterator(Root / "Automap"))
        ++Entries;
    EXPECT_EQ(Entries, 1) << "no temporary file is left behind";

    EXPECT_TRUE(SaveAutomap());
    EXPECT_FALSE(GetAutomapBlock(4, 4, 7).Dirty);
    InitAutomap();
    EXPECT_EQ(MarksOf(4, 4, 7).size(), 1u);
}

TEST_F(AutomapFiles, ExportIsJsonThatPythonReads)
{
    TAutomapBlock& Block = GetAutomapBlock(128, 124, 7);
    for (int xx = 0; xx < 256; ++xx)
    {
        for (int yy = 0; yy < 256; ++yy)
        {
            Block.Colors[xx * 256 + yy] = static_cast<uint8_t>(xx);
            Block.Waypoints[xx * 256 + yy] = static_cast<uint8_t>(yy);
        }
    }
    SetAutomapMark(At(32770, 31750, 7), 12, "Depot \"north\"/\xE4");
    SetAutomapMark(At(32771, 31750, 7), 1, "gone");
    DeleteAutomapMark(At(32771, 31750, 7));

    std::string Text;
    ExportAutomapBlock(128, 124, 7, Text);
    const fs::path JsonFile = Root / "block.json";
    {
        std::ofstream Out(JsonFile, std::ios::binary);
        Out << Text;
    }
    const fs::path Script = Root / "check.py";
    {
        std::ofstream Out(Script);
        Out << "import base64, json, sys\n"
               "d = json.loads(open(sys.argv[1], 'rb').read().decode('latin-1'))\n"
               "assert (d['x'], d['y'], d['z']) == (32768, 31744, 7), d\n"
               "c = base64.b64decode(d['colordata']); w = base64.b64decode(d['waypoints'])\n"
               "assert len(c) == 65536 and len(w) == 65536\n"
               "assert c[0] == 0 and c[1] == 1 and c[256] == 0 and c[256 * 5 + 7] == 7\n"
               "assert w[0] == 0 and w[1] == 0 and w[256] == 1 and w[256 * 5 + 7] == 5\n"
               "m = d['mapmarkers']\n"
               "assert m == [{'x': 32770, 'y': 31750, 'z': 7, 'type': 12,\n"
               "              'description': 'Depot \"north\"/\\u00e4'}], m\n";
    }
    std::string Command = "timeout -k 5 60 '" NEMRA_PYTHON "' '" + Script.string() + "' '" + JsonFile.string() + "'";
    EXPECT_EQ(std::system(Command.c_str()), 0) << Text.substr(0, 200);

    EXPECT_NE(FailureText([&] { ExportAutomapBlock(256, 0, 7, Text); }).find("In(BlockX, 0, 255)"),
              std::string::npos);
}

// A block file the system failed to read may be whole: it is not called
// damaged, never saved over or set aside, and read again at the next start.
// A block with nothing at its name is unexplored, whatever the open says.
TEST_F(AutomapFiles, ASystemReadFailureIsNoDamage)
{
    const std::string Name = FileOf(3, 3, 7);
    std::vector<uint8_t> Stored = FieldData();
    Stored.insert(Stored.end(), 4, 0);
    WriteFile(Name, Stored);
    WithFileDescriptorsUsedUp(
        [&]
        {
            GetAutomapBlock(3, 3, 7);
            GetAutomapBlock(4, 3, 7);
        });
    ASSERT_EQ(ConsoleLines.size(), 1u);
    EXPECT_EQ(ConsoleLines[0], "Could not read map file '" + Name +
                                   "': Too many open files! It is kept as it is and read again at the next start.");
    EXPECT_FALSE(NotSavedFlags[0]);
    TAutomapBlock& Block = GetAutomapBlock(3, 3, 7);
    EXPECT_FALSE(Block.Damaged);
    Block.Colors[0] = 99;
    Block.Dirty = true;
    EXPECT_FALSE(SaveAutomap());
    ASSERT_EQ(ConsoleLines.size(), 2u);
    EXPECT_EQ(ConsoleLines[1], "Could not save file '" + Name + "'! It could not be read (Too many open files) and "
                               "is kept as it is; what was explored there in this session is not saved.");
    EXPECT_EQ(ReadFileBytes(Name), Stored);
    EXPECT_FALSE(fs::exists(DamagedCopyName(Name.c_str(), 0)));
    InitAutomap();
    EXPECT_EQ(GetAutomapBlock(3, 3, 7).Colors[5 * 256], 5) << "read at the next start";
}

// With nothing to be saved, each block's failure is told once while the
// player walks on (and again at the exit's save), and a block whose slot is
// taken is told as lost, in words of its own.
TEST_F(AutomapFiles, EachFailureIsToldOnceAndALostBlockAsLost)
{
    for (int b = 0; b < AUTOMAP_BLOCKS; ++b)
        GetAutomapBlock(b, 2, 7).Dirty = true;
    fs::remove_all(Root / "Automap");
    std::ofstream(Root / "Automap").close();
    ConsoleLines.clear();
    for (int b = AUTOMAP_BLOCKS; b < AUTOMAP_MOST_BLOCKS + 2; ++b)
        GetAutomapBlock(b, 2, 7).Dirty = true;
    std::vector<std::string> Expected;
    for (int b = 0; b <= AUTOMAP_MOST_BLOCKS; ++b)
        Expected.push_back(FileOf(b, 2, 7));
    std::vector<std::string> Told;
    std::vector<std::string> Lost;
    for (const std::string& Line : ConsoleLines)
    {
        const size_t Start = Line.find('\'') + 1;
        const std::string Name = Line.substr(Start, Line.find('\'', Start) - Start);
        if (Line.rfind("Lost ", 0) == 0)
            Lost.push_back(Name);
        else if (ToldNotSaved(Line, Name))
            Told.push_back(Name);
        else
            ADD_FAILURE() << Line;
    }
    std::sort(Told.begin(), Told.end());
    std::sort(Expected.begin(), Expected.end());
    EXPECT_EQ(Told, Expected) << "each block once";
    EXPECT_EQ(Lost, (std::vector<std::string>{FileOf(0, 2, 7), FileOf(1, 2, 7)}));

    ConsoleLines.clear();
    EXPECT_FALSE(SaveAutomap());
    EXPECT_EQ(ConsoleLines.size(), static_cast<size_t>(AUTOMAP_MOST_BLOCKS)) << "told again at the exit";
    fs::remove(Root / "Automap");
}
