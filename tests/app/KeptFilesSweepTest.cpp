// The player's files that must outlast any failure, swept: the explored map
// and crash reports of the folder from before there were worlds, moved into
// the built-in world's; an old client's options and their backup; damaged
// options with their damaged copies. Whatever call fails, nothing is
// abandoned or overwritten unkept, the options stand at their name, and a
// start that did not reach the new state told the player and reaches it at
// the next start.
#include "app/Control.h"
#include "app/FileProblems.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "foundation/Paths.h"
#include "foundation/ProgramErrors.h"
#include "foundation/Script.h"
#include "platform/FaultSeam.h"
#include "tests/support/TestHooks.h"
#include "world/Automap.h"
#include "world/WorldHooks.h"

#include "../foundation/FileTestHelpers.h"
#include "FaultSweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#ifdef NEMRA_TEST_HOOKS

namespace fs = std::filesystem;
using Platform::TCallKind;
using namespace FaultSweeps;

namespace
{
class KeptFilesSweep : public TSweepFixture
{
protected:
    void TearDown() override
    {
        TakeUserDataMoveProblems();
        TSweepFixture::TearDown();
    }
};

// ---- The explored map and crash reports of the folder before worlds --------

// The explored corner of the old folder's block, the field the session
// explores in it, and the bytes of a block file as the client writes them.
constexpr int CORNER = 3 * AUTOMAP_BLOCK_SIZE + 4;
constexpr int SESSION_FIELD = 200 * AUTOMAP_BLOCK_SIZE + 100;
constexpr uint8_t CORNER_COLOR = 121;
const TCoordinate NEW_MARK{40 * AUTOMAP_BLOCK_SIZE + 200, 50 * AUTOMAP_BLOCK_SIZE + 100, 7};

std::string BlockBytes(int Place, uint8_t Color, const std::vector<std::string>& Marks)
{
    std::string Bytes(2 * AUTOMAP_FIELDS, 0);
    std::fill(Bytes.begin() + AUTOMAP_FIELDS, Bytes.end(), static_cast<char>(AUTOMAP_UNKNOWN_WAYPOINTS));
    Bytes[Place] = static_cast<char>(Color);
    Bytes[AUTOMAP_FIELDS + Place] = 90;
    auto Quad = [&](uint32_t Value)
    {
        for (int k = 0; k < 4; ++k)
            Bytes.push_back(static_cast<char>(Value >> (8 * k)));
    };
    Quad(static_cast<uint32_t>(Marks.size()));
    for (size_t i = 0; i < Marks.size(); ++i)
    {
        Quad(static_cast<uint32_t>(NEW_MARK.x - 10 - static_cast<int>(i)));
        Quad(static_cast<uint32_t>(NEW_MARK.y));
        Quad(1);
        Bytes.push_back(static_cast<char>(Marks[i].size()));
        Bytes.push_back(0);
        Bytes += Marks[i];
    }
    return Bytes;
}

// What a block file holds of the story: the corner explored, the session's
// field explored, and the texts of its marks. Nothing when it is missing.
struct TBlockSeen
{
    bool Present = false;
    bool Corner = false;
    bool SessionField = false;
    std::vector<std::string> Marks;
};

TBlockSeen SeeBlock(const std::string& Path)
{
    TBlockSeen Seen;
    if (!fs::is_regular_file(Path))
        return Seen;
    const std::vector<uint8_t> Bytes = ReadFileBytes(Path);
    if (Bytes.size() < 2 * AUTOMAP_FIELDS + 4)
        return Seen;
    Seen.Present = true;
    Seen.Corner = Bytes[CORNER] == CORNER_COLOR;
    Seen.SessionField = Bytes[AUTOMAP_FIELDS + SESSION_FIELD] != AUTOMAP_UNKNOWN_WAYPOINTS;
    size_t At = 2 * AUTOMAP_FIELDS;
    const uint32_t Count = Bytes[At] | Bytes[At + 1] << 8 | Bytes[At + 2] << 16 | uint32_t{Bytes[At + 3]} << 24;
    At += 4;
    for (uint32_t i = 0; i < Count && At + 14 <= Bytes.size(); ++i)
    {
        const size_t Length = Bytes[At + 12] | Bytes[At + 13] << 8;
        At += 14;
        Seen.Marks.emplace_back(Bytes.begin() + static_cast<long>(At), Bytes.begin() + static_cast<long>(At + Length));
        At += Length;
    }
    return Seen;
}

bool HasMark(const std::vector<std::string>& Marks, const std::string& Text)
{
    return std::find(Marks.begin(), Marks.end(), Text) != Marks.end();
}

// The old folder's block and report move into the world's folder, the
// session explores a field and marks another and the game ends. Where the
// world has the block already (an earlier start could not move the old
// one), the two are merged.
void SweepTheMove(bool WorldHasTheBlock)
{
    const std::string User = UserDirectory;
    const std::string BlockName = "04005007.map";
    const std::string OldBlock = User + "/Automap/" + BlockName;
    const std::string WorldBlock = User + "/worlds/local/Automap/" + BlockName;
    const std::string OldErrors = User + "/Error.txt";
    const std::string WorldErrors = User + "/worlds/local/Error.txt";
    const std::string Report = "an old crash report\n";
    TStory Story{
        WorldHasTheBlock ? "the old folder's map joins the world's" : "the old folder's map moves",
        {TCallKind::RENAME, TCallKind::OPEN, TCallKind::READ, TCallKind::WRITE, TCallKind::FSYNC, TCallKind::STAT},
        [&]
        {
            CleanUserFolder();
            fs::remove_all(User + "/worlds");
            fs::remove_all(User + "/Automap");
            fs::create_directories(User + "/Automap");
            WriteFile(OldBlock, BlockBytes(CORNER, CORNER_COLOR, {"old"}));
            WriteFile(OldErrors, Report);
            if (WorldHasTheBlock)
            {
                fs::create_directories(User + "/worlds/local/Automap");
                WriteFile(WorldBlock, BlockBytes(SESSION_FIELD, 7, {"earlier session"}));
            }
            TakeUserDataMoveProblems();
        },
        [&]
        {
            FaultSweeps::ConsoleLines.clear();
            bool Told = false;
            try
            {
                ProvidePaths("");
            }
            catch (PROGRAM_ERROR)
            {
                // The start ends with a box naming the folder.
                return true;
            }
            Told = !TakeUserDataMoveProblems().empty();
            InitAutomap();
            TAutomapBlock& Block = GetAutomapBlock(40, 50, 7);
            Block.Waypoints[SESSION_FIELD] = 60;
            Block.Dirty = true;
            SetAutomapMark(NEW_MARK, 2, "new");
            Told = !SaveAutomap() || Told;
            InitAutomap();
            return Told || !FaultSweeps::ConsoleLines.empty();
        },
        [&](bool& New)
        {
            const TBlockSeen Old = SeeBlock(OldBlock);
            const TBlockSeen World = SeeBlock(WorldBlock);
            const TBlockSeen Waiting = SeeBlock(WorldBlock + UNMERGED_BLOCK_SUFFIX);
            New = World.Corner && World.SessionField && HasMark(World.Marks, "old") && HasMark(World.Marks, "new") &&
                  !fs::exists(User + "/Automap") && !fs::exists(OldErrors) && fs::exists(WorldErrors) &&
                  ReadFile(WorldErrors) == Report;
            if (WorldHasTheBlock && New && !HasMark(World.Marks, "earlier session"))
                return std::string("the earlier session's mark was dropped");
            if (!(Old.Corner && HasMark(Old.Marks, "old")) && !(World.Corner && HasMark(World.Marks, "old")) &&
                !(Waiting.Corner && HasMark(Waiting.Marks, "old")))
                return std::string("the explored corner of the old folder is lost");
            if ((!fs::exists(OldErrors) || ReadFile(OldErrors) != Report) &&
                (!fs::exists(WorldErrors) || ReadFile(WorldErrors) != Report))
                return std::string("the old crash report is lost");
            return std::string();
        }};
    // The world's folder is made where it is missing; the old folder, emptied
    // into the world's own, goes.
    Story.Kinds.push_back(WorldHasTheBlock ? TCallKind::UNLINK : TCallKind::MKDIR);
    // A look that fails is told and tried again whatever the reason.
    Story.Errors = [](TCallKind Kind)
    { return Kind == TCallKind::STAT ? std::vector<int>{EIO} : DiskErrorsOf(Kind); };
    Story.Retried = true;
    Sweep(Story);
}

TEST_F(KeptFilesSweep, TheOldFoldersMapMovesIntoTheWorld)
{
    SweepTheMove(false);
}

TEST_F(KeptFilesSweep, TheOldFoldersMapJoinsTheWorldsOwn)
{
    SweepTheMove(true);
}

// ---- The options of an old client and their backup ---------------------------

TEST_F(KeptFilesSweep, AnOldClientsOptionsAreKeptBeforeTheyAreSavedOver)
{
    const char OLD_CLIENT[] = "Version = 900\r\nEngine = 1\r\nConsoleHeight = 190\r\n";
    const std::string Live = GetFileName(false, CFG_FILE);
    const std::string Backup = GetFileName(true, CFG_FILE);
    std::string NewOptions;
    TStory Story{
        "an old client's options",
        {TCallKind::OPEN, TCallKind::READ, TCallKind::WRITE, TCallKind::FSYNC, TCallKind::RENAME},
        [&]
        {
            CleanUserFolder();
            WriteFile(Live, OLD_CLIENT);
        },
        [&]
        {
            bool Told = !LoadOptions();
            MessageQueue.clearMessages();
            Engine = 2;
            Told = !SaveOptions() || Told;
            return !TakeUnreportedFileProblems().empty() || Told;
        },
        [&](bool& New)
        {
            const std::string Now = fs::exists(Live) ? ReadFile(Live) : "<gone>";
            const std::string Kept = fs::exists(Backup) ? ReadFile(Backup) : "<none>";
            if (NewOptions.empty())
                NewOptions = Now;
            New = Now == NewOptions && Kept == OLD_CLIENT;
            if (Now == OLD_CLIENT)
                return std::string();
            if (Now != NewOptions)
                return "Nemra.cfg holds neither the old client's options nor the new:\n" + Now;
            return Kept == OLD_CLIENT ? std::string() : "the old client's options were saved over unkept: " + Kept;
        }};
    // The options' hundreds of writes all take one road.
    Story.Nths = [](TCallKind Kind, int Calls)
    { return Kind == TCallKind::WRITE ? EndsAndEvery(Calls, 4, 25) : EndsAndEvery(Calls, Calls, 1); };
    Story.Retried = true;
    Sweep(Story);
}

// ---- Damaged options and their damaged copies --------------------------------

const char DAMAGED[] = "Version = 1038\r\nEngine = (1,\r\n";
const std::vector<std::string> EARLIER_COPIES = {"copy 0", "copy 1", "copy 2", "copy 3", "copy 4"};

// What stands at Live, its damaged names and the name the newest waits at, in
// that order ("" where nothing does).
std::vector<std::string> TextsAtCopyNames(const std::string& Live)
{
    std::vector<std::string> Names = {Live};
    for (int Age = 0; Age < DAMAGED_COPIES; ++Age)
        Names.push_back(DamagedCopyName(Live.c_str(), Age));
    Names.push_back(DamagedCopyName(Live.c_str(), 0) + ".new");
    std::vector<std::string> Texts;
    for (const std::string& Name : Names)
        Texts.push_back(fs::is_regular_file(Name) ? ReadFile(Name) : "");
    return Texts;
}

// The same for Nemra.cfg.
std::vector<std::string> OptionsAndCopies()
{
    return TextsAtCopyNames(GetFileName(false, CFG_FILE));
}

void PutDamagedOptions(int Earlier = DAMAGED_COPIES)
{
    const std::string Live = GetFileName(false, CFG_FILE);
    WriteFile(Live, DAMAGED);
    for (int Age = 0; Age < Earlier; ++Age)
        WriteFile(DamagedCopyName(Live.c_str(), Age), EARLIER_COPIES[static_cast<size_t>(Age)]);
}

// Why Texts (see OptionsAndCopies) lost something of Nemra.cfg and its Earlier
// copies; "" when sound. The oldest copy may go only once the new options
// stand in Nemra.cfg, and only when every name held one.
std::string LostOf(const std::vector<std::string>& Texts, const std::string& NewOptions,
                   int Earlier = DAMAGED_COPIES)
{
    if (Texts[0] != DAMAGED && Texts[0] != NewOptions)
        return "Nemra.cfg does not stand at its name: '" + Texts[0] + "'";
    const bool OldestMayGo = Earlier == DAMAGED_COPIES && Texts[0] != DAMAGED;
    std::vector<std::string> Wanted(EARLIER_COPIES.begin(),
                                    EARLIER_COPIES.begin() + Earlier - (OldestMayGo ? 1 : 0));
    Wanted.push_back(DAMAGED);
    for (const std::string& Text : Wanted)
        if (std::find(Texts.begin(), Texts.end(), Text) == Texts.end())
            return "'" + Text + "' is lost";
    return "";
}

// Reads the damaged options and saves new ones.
bool SaveOverDamagedOptions()
{
    LoadOptions();
    MessageQueue.clearMessages();
    Engine = 2;
    return SaveOptions();
}

// Whether a save that failed was told (a dropped damaged copy is told on its
// own, and is no failure).
bool FailureTold(bool Saved)
{
    bool Told = false;
    for (const std::string& Problem : TakeUnreportedFileProblems())
        Told = Told || Problem.rfind("Removing the oldest damaged copy", 0) != 0;
    return !Saved && Told;
}

TEST_F(KeptFilesSweep, DamagedOptionsAndTheirCopiesMoveOn)
{
    std::string NewOptions;
    TStory Story{
        "damaged options, five copies",
        {TCallKind::OPEN, TCallKind::WRITE, TCallKind::FSYNC, TCallKind::LINK, TCallKind::RENAME,
         TCallKind::UNLINK},
        [&]
        {
            CleanUserFolder();
            PutDamagedOptions();
        },
        [&]
        {
            return FailureTold(SaveOverDamagedOptions());
        },
        [&](bool& New)
        {
            const std::vector<std::string> Texts = OptionsAndCopies();
            if (NewOptions.empty())
            {
                NewOptions = Texts[0];
                EXPECT_EQ(Texts, (std::vector<std::string>{NewOptions, DAMAGED, "copy 0", "copy 1", "copy 2",
                                                           "copy 3", ""}))
                    << "the copies move on in order";
            }
            New = Texts[0] == NewOptions;
            return LostOf(Texts, NewOptions);
        }};
    // A file system without second names for a file: the file is copied aside.
    Story.Errors = [](TCallKind Kind)
    {
        std::vector<int> Errors = DiskErrorsOf(Kind);
        if (Kind == TCallKind::LINK)
            Errors.push_back(EPERM);
        return Errors;
    };
    Story.Nths = [](TCallKind Kind, int Calls)
    { return Kind == TCallKind::WRITE ? EndsAndEvery(Calls, 4, 25) : EndsAndEvery(Calls, Calls, 1); };
    Story.Retried = true;
    Sweep(Story);
}

// ---- A name that cannot be looked at ---------------------------------------

// The earlier copies of a damaged file, oldest first: one at each damaged
// name, and the newest waiting at the incoming name since a save ended before
// it took its place.
const std::vector<std::string> COPIES_BEFORE = {"copy 4", "copy 3", "copy 2",
                                                "copy 1", "copy 0", "copy waiting"};

// Why the copies at Live's names lost more than the Dropped oldest ones, told
// as removed, or keep the damaged file twice; "" when sound.
std::string CopiesLostUntold(const std::string& Live, const std::string& Damaged, int Dropped)
{
    const std::vector<std::string> Texts = TextsAtCopyNames(Live);
    std::vector<std::string> Kept = COPIES_BEFORE;
    Kept.push_back(Damaged);
    int Gone = 0;
    for (const std::string& Text : Kept)
        if (std::find(Texts.begin(), Texts.end(), Text) == Texts.end() && Gone++ >= Dropped)
            return "'" + Text.substr(0, 20) + "' is gone untold";
    if (std::count(Texts.begin() + 1, Texts.end(), Damaged) > 1)
        return "the damaged file is kept twice";
    return "";
}

// A damaged file at Live and its copies, every name taken, while each look at
// a name fails in turn (a disk error, a permission, no memory) during Save,
// which sets the damaged file aside and answers whether it told the player of
// a failure, counting the removals it told in Dropped. Nothing goes untold,
// and the save that could not tell what stands at a name fails, saying so,
// and succeeds the next time.
void SweepFailedLooks(const char* Name, const std::string& Live, const std::string& Damaged,
                      const std::function<bool(int& Dropped)>& Save)
{
    int Dropped = 0;
    std::string NewText;
    TStory Story{Name,
                 {TCallKind::STAT},
                 [&]
                 {
                     CleanUserFolder();
                     WriteFile(Live, Damaged);
                     for (int Age = 0; Age < DAMAGED_COPIES; ++Age)
                         WriteFile(DamagedCopyName(Live.c_str(), Age),
                                   COPIES_BEFORE[static_cast<size_t>(DAMAGED_COPIES - 1 - Age)]);
                     WriteFile(DamagedCopyName(Live.c_str(), 0) + ".new", COPIES_BEFORE.back());
                     Dropped = 0;
                 },
                 [&] { return Save(Dropped); },
                 [&](bool& New)
                 {
                     const std::string Now = fs::is_regular_file(Live) ? ReadFile(Live) : "<gone>";
                     if (NewText.empty())
                         NewText = Now;
                     New = Now == NewText && Now != Damaged;
                     if (Now != Damaged && Now != NewText)
                         return "'" + Live + "' holds neither the damaged file nor the new one";
                     return CopiesLostUntold(Live, Damaged, Dropped);
                 }};
    Story.Errors = [](TCallKind) { return std::vector<int>{EIO, EACCES, ENOMEM}; };
    Story.Retried = true;
    Sweep(Story);
}

// Counts the removals of copies among Texts told to the player; true when
// any other text told of a failure.
bool FailureToldCountingRemovals(const std::vector<std::string>& Texts, int& Dropped)
{
    bool Told = false;
    for (const std::string& Text : Texts)
        if (Text.rfind("Removing the oldest damaged copy", 0) == 0)
            ++Dropped;
        else
            Told = true;
    return Told;
}

TEST_F(KeptFilesSweep, AFailedLookAtDamagedOptionsOrTheirCopiesRemovesNothing)
{
    SweepFailedLooks("damaged options, a look fails", GetFileName(false, CFG_FILE), DAMAGED,
                     [](int& Dropped)
                     {
                         const bool Saved = SaveOverDamagedOptions();
                         return FailureToldCountingRemovals(TakeUnreportedFileProblems(), Dropped) && !Saved;
                     });
}

TEST_F(KeptFilesSweep, AFailedLookAtADamagedBlockOrItsCopiesRemovesNothing)
{
    SweepFailedLooks("a damaged block, a look fails", GetAutomapFileName(40, 50, 7), std::string(100000, 7),
                     [](int& Dropped)
                     {
                         InitAutomap();
                         FaultSweeps::ConsoleLines.clear();
                         TAutomapBlock& Block = GetAutomapBlock(40, 50, 7);
                         Block.Waypoints[SESSION_FIELD] = 60;
                         Block.Dirty = true;
                         const bool Saved = SaveAutomap();
                         InitAutomap();
                         return FailureToldCountingRemovals(FaultSweeps::ConsoleLines, Dropped) && !Saved;
                     });
}

// A world's record of its folder is set aside by the same steps when the
// world takes its folder.
TEST_F(KeptFilesSweep, AFailedLookAtADamagedWorldRecordOrItsCopiesRemovesNothing)
{
    const std::string Record = std::string(GetWorldDirectory()) + "/" + WORLD_RECORD_FILE;
    SweepFailedLooks("a damaged world record, a look fails", Record, "key = 12345\n",
                     [&](int& Dropped)
                     {
                         TScriptWriter Writer;
                         Writer.openTemporary(Record.c_str());
                         const std::string Temporary = Writer.Filename;
                         Writer.writeText("key = 67890\n");
                         Writer.close();
                         std::vector<std::string> Told;
                         std::string Why;
                         const TPlaced Placed = PutTemporaryInPlace(
                             Temporary.c_str(), Record.c_str(), true,
                             [&](const std::string& Text) { Told.push_back(Text); }, &Why);
                         FailureToldCountingRemovals(Told, Dropped);
                         return Placed == TPlaced::FAILED && !Why.empty();
                     });
}

// A client that ends at any step of a save of damaged options, on a file
// system without second names for a file, leaves the damaged options or the
// new ones at Nemra.cfg and every copy kept; the next start's save keeps the
// damaged options once. Each end is played by failing every rename and
// removal from that step on: the folder then holds what such an end leaves.
TEST_F(KeptFilesSweep, AnEndAtAnyStepWithoutSecondNamesLeavesTheOptionsAtTheirName)
{
    const std::string Live = GetFileName(false, CFG_FILE);
    for (const int Earlier : {2, DAMAGED_COPIES})
    {
        SCOPED_TRACE(std::to_string(Earlier) + " earlier copies");
        const auto Prepare = [&]
        {
            CleanUserFolder();
            PutDamagedOptions(Earlier);
            Platform::ClearCallFaults();
            Platform::FailCall(TCallKind::LINK, 1, EPERM, 0);
        };
        Prepare();
        Platform::StartCallRecord();
        ASSERT_TRUE(SaveOverDamagedOptions());
        std::vector<TCallKind> Steps;
        for (const Platform::TRecordedCall& Call : Platform::StopCallRecord())
            if (Call.Kind == TCallKind::RENAME || Call.Kind == TCallKind::UNLINK)
                Steps.push_back(Call.Kind);
        const auto Before = [&](size_t End, TCallKind Kind)
        { return static_cast<int>(std::count(Steps.begin(), Steps.begin() + static_cast<long>(End), Kind)); };
        // Every rename and removal the save tried is one of its steps.
        ASSERT_EQ(Platform::CallCount(TCallKind::RENAME), Before(Steps.size(), TCallKind::RENAME));
        ASSERT_EQ(Platform::CallCount(TCallKind::UNLINK), Before(Steps.size(), TCallKind::UNLINK));
        const std::string NewOptions = OptionsAndCopies()[0];
        TakeUnreportedFileProblems();
        for (size_t End = 0; End <= Steps.size(); ++End)
        {
            SCOPED_TRACE("ended before step " + std::to_string(End + 1) + " of " +
                         std::to_string(Steps.size()));
            Prepare();
            Platform::FailCall(TCallKind::RENAME, Before(End, TCallKind::RENAME) + 1, EIO, 0);
            Platform::FailCall(TCallKind::UNLINK, Before(End, TCallKind::UNLINK) + 1, EIO, 0);
            SaveOverDamagedOptions();
            TakeUnreportedFileProblems();
            EXPECT_EQ(LostOf(OptionsAndCopies(), NewOptions, Earlier), "");

            // The next start.
            Platform::ClearCallFaults();
            Platform::FailCall(TCallKind::LINK, 1, EPERM, 0);
            RemoveLeftoverTemporaryFiles();
            EXPECT_EQ(TemporaryLeftovers(), "");
            EXPECT_TRUE(SaveOverDamagedOptions());
            TakeUnreportedFileProblems();
            const std::vector<std::string> Texts = OptionsAndCopies();
            EXPECT_EQ(Texts[0], NewOptions);
            EXPECT_EQ(LostOf(Texts, NewOptions, Earlier), "");
            EXPECT_EQ(std::count(Texts.begin(), Texts.end(), DAMAGED), 1)
                << "the damaged options are kept once";
        }
    }
}

// Renames that keep failing from one on never leave Nemra.cfg missing, and the
// oldest copy goes only once the new options stand in its place; the newest
// copy waits where the rotation stopped and takes its place at the next save.
TEST_F(KeptFilesSweep, LastingRenameFailuresLeaveTheOptionsAtTheirName)
{
    PutDamagedOptions();
    ASSERT_TRUE(SaveOverDamagedOptions());
    const std::string NewOptions = OptionsAndCopies()[0];
    // The save makes six renames.
    for (int From = 1; From <= 6; ++From)
    {
        SCOPED_TRACE("renames fail from the " + std::to_string(From) + ". on");
        CleanUserFolder();
        PutDamagedOptions();
        Platform::FailCall(TCallKind::RENAME, From, EIO, 0);
        const bool Saved = SaveOverDamagedOptions();
        const bool Told = !TakeUnreportedFileProblems().empty();
        Platform::ClearCallFaults();
        const std::vector<std::string> Texts = OptionsAndCopies();
        EXPECT_EQ(Saved, Texts[0] == NewOptions);
        EXPECT_TRUE(Saved || Told);
        EXPECT_EQ(LostOf(Texts, NewOptions), "");
    }
    // Where the last move failed, the newest copy waits; the next save of
    // damaged options takes it in first.
    EXPECT_EQ(OptionsAndCopies(),
              (std::vector<std::string>{NewOptions, "", "copy 0", "copy 1", "copy 2", "copy 3", DAMAGED}));
    WriteFile(GetFileName(false, CFG_FILE), "damaged again (");
    ASSERT_TRUE(SaveOverDamagedOptions());
    EXPECT_EQ(OptionsAndCopies(), (std::vector<std::string>{NewOptions, "damaged again (", DAMAGED, "copy 0",
                                                            "copy 1", "copy 2", ""}));
    TakeUnreportedFileProblems();
}

// A client that ended after the damaged options got their damaged name, before
// the new ones took theirs, left them at both names and a temporary file: the
// next start removes the temporary file, finds the options damaged at their
// name, and the save keeps them as one copy, not two.
TEST_F(KeptFilesSweep, AnEndBetweenLinkAndRenameLeavesOneCopy)
{
    const std::string Live = GetFileName(false, CFG_FILE);
    struct TCase
    {
        const char* What;
        int EarlierCopies;
        const char* SecondName;
        std::vector<std::string> After;
    } Cases[] = {
        {"a free damaged name", 2, ".damaged", {"", DAMAGED, "copy 0", "copy 1", "", "", ""}},
        {"every name taken", 5, ".damaged.new", {"", DAMAGED, "copy 0", "copy 1", "copy 2", "copy 3", ""}},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        CleanUserFolder();
        WriteFile(Live, DAMAGED);
        for (int Age = 0; Age < Case.EarlierCopies; ++Age)
            WriteFile(DamagedCopyName(Live.c_str(), Age + (Case.EarlierCopies < DAMAGED_COPIES ? 1 : 0)),
                      EARLIER_COPIES[static_cast<size_t>(Age)]);
        fs::create_hard_link(Live, Live + Case.SecondName);
        WriteFile(fs::path(Live).parent_path() / ".Nemra.cfg.nemra-tmp-a1B2c3", "Engine = 2\r\n");
        RemoveLeftoverTemporaryFiles();
        EXPECT_EQ(TemporaryLeftovers(), "");
        LoadOptions();
        MessageQueue.clearMessages();
        ASSERT_TRUE(SaveOptions());
        std::vector<std::string> Texts = OptionsAndCopies();
        EXPECT_NE(Texts[0], DAMAGED);
        Texts[0] = "";
        EXPECT_EQ(Texts, Case.After);
        TakeUnreportedFileProblems();
    }
}
} // namespace

#endif
