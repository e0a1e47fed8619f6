// Every file the client saves reaches the disk in the one order that survives
// a power cut: the new content written, pushed to the disk, renamed over the
// old file, and the folder that holds it pushed to the disk; a file that only
// grows is pushed to the disk after what was added. A save that skips a step
// still ends with the new content, so only the order shows it.
#include "app/Control.h"
#include "app/DataExport.h"
#include "app/ErrorReports.h"
#include "app/FileProblems.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "foundation/Paths.h"
#include "foundation/SafeFile.h"
#include "foundation/Worlds.h"
#include "platform/Directories.h"
#include "platform/FaultSeam.h"
#include "tests/support/TestHooks.h"
#include "world/Automap.h"
#include "world/Map.h"
#include "world/WorldHooks.h"

#include "../foundation/FileTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#ifdef NEMRA_TEST_HOOKS

namespace fs = std::filesystem;
using Platform::TCallKind;
using Platform::TRecordedCall;

namespace
{
std::string Normal(const std::string& Path)
{
    std::error_code Ignored;
    return fs::weakly_canonical(Path, Ignored).string();
}

std::string FolderOf(const std::string& Path)
{
    return Normal(fs::path(Path).parent_path().string());
}

// Where Record breaks the order, one line a fault; Saved gets the names of the
// files saved, each once.
std::string OrderFaults(const std::vector<TRecordedCall>& Record, std::vector<std::string>& Saved)
{
    std::string Faults;
    auto LastBefore = [&](TCallKind Kind, const std::string& Path, size_t End) -> long
    {
        for (size_t i = End; i-- > 0;)
            if (Record[i].Kind == Kind && Normal(Record[i].Path) == Path)
                return static_cast<long>(i);
        return -1;
    };
    auto FirstAfter = [&](TCallKind Kind, const std::string& Path, size_t Start) -> long
    {
        for (size_t i = Start + 1; i < Record.size(); ++i)
            if (Record[i].Kind == Kind && Normal(Record[i].Path) == Path)
                return static_cast<long>(i);
        return -1;
    };
    auto Note = [&](const std::string& Name)
    {
        if (std::find(Saved.begin(), Saved.end(), Name) == Saved.end())
            Saved.push_back(Name);
    };
    for (size_t i = 0; i < Record.size(); ++i)
    {
        const TRecordedCall& Call = Record[i];
        const std::string Name = fs::path(Call.To.empty() ? Call.Path : Call.To).filename().string();
        if (Call.Kind == TCallKind::RENAME && Platform::IsTemporaryFileName(fs::path(Call.Path).filename()))
        {
            Note(Name);
            const std::string From = Normal(Call.Path);
            const long Written = LastBefore(TCallKind::WRITE, From, i);
            const long Synced = LastBefore(TCallKind::FSYNC, From, i);
            if (Written < 0)
                Faults += Name + ": renamed into place with nothing written\n";
            else if (Synced < Written)
                Faults += Name + ": renamed into place before it was on the disk\n";
            // Before anything else moves in that folder: a damaged file's copy
            // lasts before the new file takes the damaged one's name.
            const std::string Folder = FolderOf(Call.To);
            size_t NextMove = i + 1;
            while (NextMove < Record.size() &&
                   !(Record[NextMove].Kind == TCallKind::RENAME && FolderOf(Record[NextMove].To) == Folder))
                ++NextMove;
            const long Pushed = FirstAfter(TCallKind::FSYNC, Folder, i);
            if (Pushed < 0 || Pushed > static_cast<long>(NextMove))
                Faults += Name + ": its folder was not pushed to the disk after the rename\n";
        }
        else if (Call.Kind == TCallKind::WRITE && !Platform::IsTemporaryFileName(Name) &&
                 LastBefore(TCallKind::WRITE, Normal(Call.Path), Record.size()) == static_cast<long>(i))
        {
            // A file written in place: it only grows.
            Note(Name);
            if (FirstAfter(TCallKind::FSYNC, Normal(Call.Path), i) < 0)
                Faults += Name + ": added to but never pushed to the disk\n";
        }
        else if (Call.Kind == TCallKind::LINK)
        {
            // A damaged file gets its second name before the new file moves
            // over it: the other way round the second name holds the new file.
            const std::string Live = Normal(Call.Path);
            bool Replaced = false;
            for (size_t j = i + 1; j < Record.size() && !Replaced; ++j)
                Replaced = Record[j].Kind == TCallKind::RENAME && Normal(Record[j].To) == Live;
            if (!Replaced)
                Faults +=
                    fs::path(Call.Path).filename().string() + ": given a second name, then not replaced\n";
        }
    }
    return Faults;
}

class SaveOrder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Platform::ClearCallFaults();
        User.emplace(Folder.Path);
        Saved = WorldHooks;
        InstallWorldHooks(QuietWorldHooks());
        ClearErrorReports();
        MessageQueue.clearMessages();
    }
    void TearDown() override
    {
        Platform::StopCallRecord();
        Platform::ClearCallFaults();
        InitAutomap();
        ClearErrorReports();
        MessageQueue.clearMessages();
        TakeUnreportedFileProblems();
        InstallWorldHooks(Saved);
        User.reset();
    }

    TTempDirectory Folder;
    std::optional<TUserFolderIn> User;
    TWorldHooks Saved;
};

TEST_F(SaveOrder, EverySaveIsWrittenSyncedRenamedAndItsFolderSynced)
{
    WriteFile(GetFileName(false, CFG_FILE), "Version = 1038\r\nEngine = 1\r\n");
    WriteFile(GetFileName(true, CFG_FILE), "Version = 1038\r\n");
    ASSERT_TRUE(LoadOptions());
    Platform::StartCallRecord();
    Engine = 2;
    EXPECT_TRUE(SaveOptions());
    EXPECT_TRUE(SetAutomapMark(TCoordinate{1000, 2000, 7}, 1, "a mark"));
    EXPECT_TRUE(SaveAutomap());
    EXPECT_TRUE(SelectWorld(BUILT_IN_WORLD_ID));
    RememberWorldInPlay();
    EXPECT_TRUE(AppendErrorReport(TMyException(__FILE__, __LINE__, "a crash", "", 0, "", 0, "")));
    ExportData();
    std::string Failure;
    const std::string Log = std::string(UserDirectory) + "/Default.txt";
    EXPECT_TRUE(AppendToPrivateFile(Log.c_str(), [](std::FILE* File) { return WriteText(File, "a line\n"); },
                                    Failure));
    const std::vector<TRecordedCall> Record = Platform::StopCallRecord();
    EXPECT_EQ(MessageQueue.peekMessage() != nullptr ? MessageQueue.peekMessage()->Type : -1,
              MESSAGE_EXPORT_SUCCESSFUL);

    std::vector<std::string> Names;
    EXPECT_EQ(OrderFaults(Record, Names), "");
    const fs::path Block = GetAutomapFileName(1000 / 256, 2000 / 256, 7);
    auto NameOf = [](FILE_TYPE Type) { return fs::path(GetFileName(false, Type)).filename().string(); };
    for (const std::string& Name : {NameOf(CFG_FILE), Block.filename().string(), std::string(LAST_WORLD_FILE),
                                    NameOf(ERROR_FILE), NameOf(EXPORT_FILE), std::string("Default.txt")})
        EXPECT_NE(std::find(Names.begin(), Names.end(), Name), Names.end()) << Name << " was not saved";
}

// Damaged options get their second name, and only then does the new file
// take their name.
TEST_F(SaveOrder, ADamagedFileGetsItsSecondNameBeforeTheNewFileMovesIn)
{
    const std::string Live = GetFileName(false, CFG_FILE);
    WriteFile(Live, "Version = 1038\r\nEngine = (1,\r\n");
    LoadOptions();
    MessageQueue.clearMessages();
    Platform::StartCallRecord();
    Engine = 2;
    EXPECT_TRUE(SaveOptions());
    const std::vector<TRecordedCall> Record = Platform::StopCallRecord();

    std::vector<std::string> Names;
    EXPECT_EQ(OrderFaults(Record, Names), "");
    const std::string Damaged = Normal(DamagedCopyName(Live.c_str(), 0));
    EXPECT_NE(std::find_if(Record.begin(), Record.end(),
                           [&](const TRecordedCall& Call) {
                               return Call.Kind == TCallKind::LINK && Normal(Call.Path) == Normal(Live) &&
                                      Normal(Call.To) == Damaged;
                           }),
              Record.end())
        << "the damaged options got no second name";
    EXPECT_EQ(ReadFile(Damaged), "Version = 1038\r\nEngine = (1,\r\n");
}

// Where the file system has no second names for a file, damaged options are
// copied to their damaged name, the copy on the disk and in its folder, before
// the new options take their own name.
TEST_F(SaveOrder, ADamagedFileIsCopiedAsideOnTheDiskBeforeItsReplacementMovesIn)
{
    WriteFile(GetFileName(false, CFG_FILE), "Version = 1038\r\nEngine = (1,\r\n");
    LoadOptions();
    MessageQueue.clearMessages();
    Platform::FailCall(TCallKind::LINK, 1, EPERM, 0);
    Platform::StartCallRecord();
    EXPECT_TRUE(SaveOptions());
    const std::vector<TRecordedCall> Record = Platform::StopCallRecord();
    std::vector<std::string> Names;
    EXPECT_EQ(OrderFaults(Record, Names), "");
    EXPECT_EQ(Names, (std::vector<std::string>{"Nemra.cfg.damaged", "Nemra.cfg"}));
}

// The check sees each step that is left out.
TEST_F(SaveOrder, TheCheckSeesAMissingStep)
{
    const std::string Tmp = std::string(UserDirectory) + "/.Nemra.cfg.nemra-tmp-abcdef";
    const std::string Live = std::string(UserDirectory) + "/Nemra.cfg";
    const std::string Log = std::string(UserDirectory) + "/Default.txt";
    const TRecordedCall Written{TCallKind::WRITE, Tmp, ""}, Synced{TCallKind::FSYNC, Tmp, ""},
        Renamed{TCallKind::RENAME, Tmp, Live}, FolderSynced{TCallKind::FSYNC, UserDirectory, ""},
        Added{TCallKind::WRITE, Log, ""}, AddedSynced{TCallKind::FSYNC, Log, ""},
        Linked{TCallKind::LINK, Live, Live + ".damaged"};
    // A damaged file copied aside, where the file system has no second names.
    const std::string CopyTmp = std::string(UserDirectory) + "/.Nemra.cfg.damaged.nemra-tmp-abcdef";
    const TRecordedCall CopyWritten{TCallKind::WRITE, CopyTmp, ""}, CopySynced{TCallKind::FSYNC, CopyTmp, ""},
        CopyRenamed{TCallKind::RENAME, CopyTmp, Live + ".damaged"};
    struct TCase
    {
        std::vector<TRecordedCall> Record;
        const char* Fault;
    } Cases[] = {
        {{Written, Synced, Renamed, FolderSynced, Added, AddedSynced}, ""},
        {{Written, Renamed, FolderSynced}, "Nemra.cfg: renamed into place before it was on the disk\n"},
        {{Synced, Written, Renamed, FolderSynced},
         "Nemra.cfg: renamed into place before it was on the disk\n"},
        {{Written, Synced, Renamed}, "Nemra.cfg: its folder was not pushed to the disk after the rename\n"},
        {{Added}, "Default.txt: added to but never pushed to the disk\n"},
        {{Linked, Written, Synced, Renamed, FolderSynced}, ""},
        {{Written, Synced, Renamed, FolderSynced, Linked},
         "Nemra.cfg: given a second name, then not replaced\n"},
        {{CopyWritten, CopySynced, CopyRenamed, FolderSynced, Written, Synced, Renamed, FolderSynced}, ""},
        {{CopyWritten, CopySynced, CopyRenamed, Written, Synced, Renamed, FolderSynced},
         "Nemra.cfg.damaged: its folder was not pushed to the disk after the rename\n"},
    };
    for (const TCase& Case : Cases)
    {
        std::vector<std::string> Names;
        EXPECT_EQ(OrderFaults(Case.Record, Names), Case.Fault);
    }
}
} // namespace

#endif
