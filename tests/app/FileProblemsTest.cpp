// The problems with the explored map's files that one data export runs into
// come in one box, not one box per block.
#include "app/DataExport.h"
#include "app/FileProblems.h"
#include "app/ScreenServices.h"

#include "foundation/ByteBuffer.h"
#include "foundation/MessageQueue.h"
#include "foundation/Paths.h"
#include "gui/GUI.h"
#include "net/Communication.h"
#include "platform/FaultSeam.h"
#include "state/Talk.h"
#include "state/TextBuffer.h"
#include "world/Automap.h"
#include "world/WorldHooks.h"
#include "tests/support/TestHooks.h"

#include "../foundation/FileTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
const char* const EXPORT_FAILED = "The file to export your data could not be saved.\nPlease make sure you have "
                                  "writing permission for the\ndirectory where your nemra configuration is saved.";

struct TBox
{
    std::string Caption;
    std::string Text;
};

// The boxes and the success dialog queued, in order.
std::vector<TBox> Queued(bool& Succeeded)
{
    std::vector<TBox> Boxes;
    Succeeded = false;
    for (const TQueuedMessage* Message : MessageQueue.m_Queue)
    {
        if (Message->Type == MESSAGE_EXPORT_SUCCESSFUL)
            Succeeded = true;
        if (Message->Type == MESSAGE_MESSAGEBOX)
            Boxes.push_back({reinterpret_cast<const char*>(Message->Data1),
                             reinterpret_cast<const char*>(Message->Data2)});
    }
    return Boxes;
}

std::vector<std::string> SortedLines(const std::string& Text)
{
    std::vector<std::string> Lines;
    size_t Start = 0;
    while (Start < Text.size())
    {
        size_t End = Text.find('\n', Start);
        End = End == std::string::npos ? Text.size() : End;
        Lines.push_back(Text.substr(Start, End - Start));
        Start = End + 1;
    }
    std::sort(Lines.begin(), Lines.end());
    return Lines;
}

std::vector<std::string> ServerLog()
{
    std::vector<std::string> Lines;
    if (GetServerMessagesTextBuffer() == nullptr)
        return Lines;
    for (const TTextLine* Line = GetServerMessagesTextBuffer()->First; Line != nullptr; Line = Line->Next)
        Lines.emplace_back(Line->Text);
    return Lines;
}

TEST(FileProblems, OneExportShowsOneBox)
{
    TTempDirectory Folder;
    TUserFolderIn UserFolder(Folder.Path);
    TWorldHooks World = QuietWorldHooks();
    World.TellFileProblem = TellFileProblem;
    InstallWorldHooks(World);
    const TScreenServices Installed = ScreenServices;
    CGUIComposite Main;

    struct
    {
        const char* What;
        bool GameScreen;
        // Every block of the cache changed, on a disk that runs full.
        bool DiskFull;
        // Damaged block files, read for the export.
        int Damaged;
        bool Succeeded;
        // The one box (none without a caption), whether it says that the
        // export failed, and whether the problems are listed in it or in the
        // Server Log.
        const char* Caption;
        bool FailureText;
        bool Listed, Logged;
    } Cases[] = {
        {"title screen, disk full", false, true, 0, false, "Export Data", true, true, false},
        {"game screen, disk full", true, true, 0, false, "Export Data", true, false, true},
        {"title screen, damaged blocks", false, false, 2, true, "Error", false, true, false},
        {"game screen, damaged blocks", true, false, 2, true, nullptr, false, false, true},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        TScreenServices Screen = Installed;
        Screen.GetMainWindow = [&]() -> CGUIComposite* { return &Main; };
        Screen.IsGameScreenShown = [&] { return Case.GameScreen; };
        InstallScreenServices(Screen);
        InitTalk();
        InitAutomap();
        MessageQueue.clearMessages();
        std::filesystem::remove_all(Folder / "nemra/Automap");
        std::filesystem::create_directory(Folder / "nemra/Automap");
        std::vector<std::string> Problems;
        for (int b = 0; b < AUTOMAP_BLOCKS; ++b)
        {
            if (Case.DiskFull)
            {
                TAutomapBlock& Block = GetAutomapBlock(b, 0, 7);
                Block.Colors[0] = 1;
                Block.Dirty = true;
                Problems.push_back(std::string("Could not save file '") + GetAutomapFileName(b, 0, 7) +
                                   "'! It cannot be written: File too large. What was explored there is kept for "
                                   "a later save.");
            }
            if (b < Case.Damaged)
            {
                WriteFile(GetAutomapFileName(b, 1, 7), "short");
                Problems.push_back(std::string("Map file '") + GetAutomapFileName(b, 1, 7) + "' was corrupted!");
            }
        }

        // The options menu that the export was started from follows it.
        MessageQueue.postMessage(MESSAGE_OPTIONS, 0, 0);
        testing::internal::CaptureStderr();
        if (Case.DiskFull)
            WithFileSizeLimit(100000, [] { ExportData(); });
        else
            ExportData();
        testing::internal::GetCapturedStderr();

        bool Succeeded = false;
        const std::vector<TBox> Boxes = Queued(Succeeded);
        EXPECT_EQ(Succeeded, Case.Succeeded);
        EXPECT_EQ(MessageQueue.m_Queue.front()->Type, Succeeded ? MESSAGE_EXPORT_SUCCESSFUL : MESSAGE_MESSAGEBOX);
        EXPECT_EQ(MessageQueue.m_Queue.back()->Type, MESSAGE_OPTIONS) << "the box comes before the menu";
        ASSERT_EQ(Boxes.size(), Case.Caption != nullptr ? 1u : 0u);
        // The blocks are saved in the cache's order, not in the order they changed.
        std::sort(Problems.begin(), Problems.end());
        if (Case.Caption != nullptr)
        {
            EXPECT_EQ(Boxes[0].Caption, Case.Caption);
            std::string Text = Boxes[0].Text;
            const std::string Header = Case.FailureText ? std::string(EXPORT_FAILED) + (Case.Listed ? "\n\n" : "") : "";
            ASSERT_EQ(Text.substr(0, Header.size()), Header);
            Text.erase(0, Header.size());
            EXPECT_EQ(SortedLines(Text), Case.Listed ? Problems : std::vector<std::string>{});
        }
        std::vector<std::string> Logged = ServerLog();
        std::sort(Logged.begin(), Logged.end());
        EXPECT_EQ(Logged, Case.Logged ? Problems : std::vector<std::string>{});
        EXPECT_TRUE(TakeUnreportedFileProblems().empty());
    }
    InitAutomap();
    ExitTalk();
    MessageQueue.clearMessages();
    InstallScreenServices(Installed);
}

// Outside an export, each problem on the title screen has its box at once.
TEST(FileProblems, EachProblemOutsideAnExportHasItsBox)
{
    const TScreenServices Installed = ScreenServices;
    CGUIComposite Main;
    TScreenServices Screen = Installed;
    Screen.GetMainWindow = [&]() -> CGUIComposite* { return &Main; };
    InstallScreenServices(Screen);
    MessageQueue.clearMessages();
    testing::internal::CaptureStderr();
    {
        TGatheredFileProblems Export;
        TellFileProblem("first", true);
        EXPECT_TRUE(MessageQueue.isEmpty()) << "gathered for the export's box";
        EXPECT_EQ(Export.take(), "first");
    }
    EXPECT_TRUE(MessageQueue.isEmpty()) << "nothing left to tell";
    TellFileProblem("second", true);
    TellFileProblem("third", false);
    testing::internal::GetCapturedStderr();
    bool Succeeded = false;
    const std::vector<TBox> Boxes = Queued(Succeeded);
    ASSERT_EQ(Boxes.size(), 2u);
    EXPECT_EQ(Boxes[0].Text, "second");
    EXPECT_EQ(Boxes[1].Text, "third");
    MessageQueue.clearMessages();
    InstallScreenServices(Installed);
}

// The saves of an exit the player chose gather what fails also while the
// game screen shows, for the box that asks him, instead of the Server Log.
TEST(FileProblems, AnExitsGatheringTakesProblemsOnTheGameScreen)
{
    const TScreenServices Installed = ScreenServices;
    CGUIComposite Main;
    TScreenServices Screen = Installed;
    Screen.GetMainWindow = [&]() -> CGUIComposite* { return &Main; };
    Screen.IsGameScreenShown = [] { return true; };
    InstallScreenServices(Screen);
    InitTalk();
    MessageQueue.clearMessages();
    testing::internal::CaptureStderr();
    {
        TGatheredFileProblems Exit(true);
        TellFileProblem("not saved", true);
        EXPECT_EQ(Exit.take(), "not saved");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "nemra: not saved\n");
    const std::vector<std::string> Logged = ServerLog();
    EXPECT_EQ(std::find(Logged.begin(), Logged.end(), "not saved"), Logged.end());
    EXPECT_TRUE(MessageQueue.isEmpty());
    InstallScreenServices(Installed);
}

// The login server's answer makes the world's folder its own: a damaged
// record of it is set aside, and where five damaged copies are kept already
// the oldest goes. The player reads so in a box on the title screen.
TEST(FileProblems, TheLoginTellsOfTheDamagedRecordCopyItRemoves)
{
    TTempDirectory Folder;
    TUserFolderIn UserFolder(Folder.Path);
    const TWorldHooks SavedWorld = WorldHooks;
    TWorldHooks World = QuietWorldHooks();
    World.TellFileProblem = TellFileProblem;
    InstallWorldHooks(World);
    const TScreenServices Installed = ScreenServices;
    CGUIComposite Main;
    TScreenServices Screen = Installed;
    Screen.GetMainWindow = [&]() -> CGUIComposite* { return &Main; };
    InstallScreenServices(Screen);
    MessageQueue.clearMessages();
    const std::string Record = std::string(GetWorldDirectory()) + "/" + WORLD_RECORD_FILE;
    WriteFile(Record, "key = 12345\n");
    for (int Age = 0; Age < DAMAGED_COPIES; ++Age)
        WriteFile(DamagedCopyName(Record.c_str(), Age), "earlier " + std::to_string(Age));

    // No worlds, no characters, no premium days.
    const uint8_t CharacterList[] = {0, 0, 0, 0};
    TByteBufferReader Reader(CharacterList, sizeof(CharacterList));
    testing::internal::CaptureStderr();
    ReceiveAdminCharacterList(Reader);
    testing::internal::GetCapturedStderr();

    std::string Removal = DROPPED_COPY_TEXT;
    Removal.replace(Removal.find("%s"), 2, DamagedCopyName(Record.c_str(), DAMAGED_COPIES - 1));
    bool Succeeded = false;
    const std::vector<TBox> Boxes = Queued(Succeeded);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, Removal);
    EXPECT_EQ(ReadFile(DamagedCopyName(Record.c_str(), 0)), "key = 12345\n");
    EXPECT_EQ(ReadFile(DamagedCopyName(Record.c_str(), DAMAGED_COPIES - 1)), "earlier 3");
    EXPECT_TRUE(TakeWorldRecordNotes().empty());
    AdminLoginAnswered = false;
    MessageQueue.clearMessages();
    InstallScreenServices(Installed);
    InstallWorldHooks(SavedWorld);
}

#ifdef NEMRA_TEST_HOOKS
// A save that went ahead without its turn (a file system that keeps no
// locks) is told once in a run; where nobody could see it (on the way out),
// it is kept for the exit's box.
TEST(FileProblems, ASaveWithoutItsTurnIsToldOnce)
{
    TTempDirectory Folder;
    const TScreenServices Installed = ScreenServices;
    TScreenServices Screen = Installed;
    Screen.GetMainWindow = []() -> CGUIComposite* { return nullptr; };
    Screen.IsGameScreenShown = [] { return false; };
    InstallScreenServices(Screen);
    ForgetSaveTurnNoteForTests();
    TakeUnreportedFileProblems();
    Platform::FailCall(Platform::TCallKind::FLOCK, 1, EOPNOTSUPP, 0);
    for (int Save = 0; Save < 2; ++Save)
    {
        TSaveTurn Turn;
        std::string Why;
        EXPECT_TRUE(Turn.take((Folder / "Block.map").c_str(), &Why)) << Why;
    }
    Platform::ClearCallFaults();
    testing::internal::CaptureStderr();
    TellSaveTurnNotes();
    TellSaveTurnNotes();
    const std::string Told = testing::internal::GetCapturedStderr();
    const std::vector<std::string> Kept = TakeUnreportedFileProblems();
    ASSERT_EQ(Kept.size(), 1u);
    EXPECT_NE(Kept[0].find("'" + Folder.Path + "' keeps no locks"), std::string::npos) << Kept[0];
    EXPECT_EQ(Told, "nemra: " + Kept[0] + "\n");
    InstallScreenServices(Installed);
}
#endif
} // namespace
