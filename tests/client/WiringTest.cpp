#include "client/Wiring.h"

#include "app/ControlState.h"
#include "app/FileProblems.h"
#include "app/ScreenServices.h"
#include "foundation/ByteBuffer.h"
#include "foundation/ConfigurationHooks.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/Paths.h"
#include "gui/GUI.h"
#include "gui/InputState.h"
#include "net/Communication.h"
#include "net/Hooks.h"
#include "platform/Window.h"
#include "sidewindows/ContentWindowFactory.h"
#include "state/Bubbles.h"
#include "state/Premium.h"
#include "state/Talk.h"
#include "state/TextBuffer.h"
#include "world/WorldHooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
TEST(Wiring, InstallsEveryHook)
{
    InstallWiring();
    std::vector<std::string> Missing = ListMissingHooks();
    EXPECT_TRUE(Missing.empty()) << Missing.front();
}

TEST(Wiring, NamesEveryEmptyHook)
{
    InstallWiring();
    TNetDataFileHooks DataFiles = NetDataFileHooks;
    DataFiles.ValidateDataFile = nullptr;
    InstallNetDataFileHooks(DataFiles);
    InstallWorldHooks(TWorldHooks());
    Platform::InstallDisplayHooks({});
    EXPECT_EQ(ListMissingHooks(), (std::vector<std::string>{"WorldHooks.ShowStatusMessage",
                                                            "WorldHooks.TellFileProblem",
                                                            "NetDataFileHooks.ValidateDataFile",
                                                            "DisplayHooks.SaveBeforeLostDisplayEnds"}));
}

// Every layer is assembled: no hook is left a stand-in, and the window hooks
// of the network do nothing while the title screen is shown.
TEST(Wiring, NothingIsLeftAStandIn)
{
    InstallWiring();
    EXPECT_TRUE(ListHooksNotBuiltYet().empty()) << ListHooksNotBuiltYet().front();
    EXPECT_TRUE(ListSideWindowStandIns().empty()) << ListSideWindowStandIns().front();
    EXPECT_NO_THROW(NetWindowHooks.UpdateCombatButtons());
    EXPECT_NO_THROW(NetWindowHooks.OpenContainerWindow(0));
    EXPECT_NO_THROW(NetWindowHooks.CloseContainerWindow(0));
    EXPECT_FALSE(PremiumWindowHooks.GameScreenExists());
}

// A downloaded data file passes only when its own loader would take it.
TEST(Wiring, DownloadedDataFilesAreCheckedByTheirLoaders)
{
    InstallWiring();
    const std::string Data = std::string(NEMRA_BINARY_DIR) + "/data/";
    const std::filesystem::path Cut = std::filesystem::temp_directory_path() / "nemra-wiring-cut.bin";
    const struct
    {
        int FileType;
        const char* Name;
    } Files[] = {{DAT_FILE, "Nemra.dat"}, {SPR_FILE, "Nemra.spr"}, {PIC_FILE, "Nemra.pic"}};
    for (const auto& File : Files)
    {
        SCOPED_TRACE(File.Name);
        const std::string Path = Data + File.Name;
        EXPECT_TRUE(NetDataFileHooks.ValidateDataFile(File.FileType, Path.c_str()));
        // Cut in the middle of its index or entries, the file is refused.
        std::filesystem::copy_file(Path, Cut, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::resize_file(Cut, 40);
        EXPECT_FALSE(NetDataFileHooks.ValidateDataFile(File.FileType, Cut.c_str()));
        EXPECT_FALSE(NetDataFileHooks.ValidateDataFile(File.FileType, "/nowhere/file"));
    }
    // Only the three data files are ever checked in.
    EXPECT_FALSE(NetDataFileHooks.ValidateDataFile(CLIENT_FILE, (Data + "Nemra.dat").c_str()));
    std::filesystem::remove(Cut);
}

// The real wiring connects the lower layers to the game state.
TEST(Wiring, ConfigurationAndWorldReachTheGameState)
{
    InstallWiring();
    ConfigurationHooks.ClearIgnoreList();
    ConfigurationHooks.IgnorePlayer("Xa", true);
    EXPECT_EQ(ConfigurationHooks.GetIgnoreListText(), "Xa\n");
    EXPECT_TRUE(ConfigurationHooks.IsPermanentlyIgnored("Xa"));
    ConfigurationHooks.ClearIgnoreList();
    EXPECT_EQ(ConfigurationHooks.GetIgnoreListText(), "");
    WorldHooks.ShowStatusMessage("There is no way.");
    EXPECT_STREQ(StatusMessage, "There is no way.");
}

// A problem with the player's files, from the world model, is told where the
// player looks: a box on the title screen (nobody sees the Server Log there),
// the Server Log in game, and without either what was not saved is kept for
// the exit's box; a file that could not be read is then dropped.
TEST(Wiring, FileProblemsAreToldWhereThePlayerLooks)
{
    InstallWiring();
    const TScreenServices Installed = ScreenServices;
    CGUIComposite Main;
    struct
    {
        const char* State;
        bool HasMainWindow, GameScreenShown, ChatModel;
        bool Logged, Boxed, KeptIfNotSaved;
    } Cases[] = {
        {"title screen", true, false, false, false, true, false},
        {"game screen", true, true, true, true, false, false},
        {"game screen without the chat model", true, true, false, false, false, true},
        {"no main window", false, false, false, false, false, true},
    };
    const std::string Text = "Could not save file 'Nemra.cfg'!";
    for (const auto& Case : Cases)
    {
        for (const bool NotSaved : {true, false})
        {
            SCOPED_TRACE(std::string(Case.State) + (NotSaved ? ", not saved" : ", not read"));
            TScreenServices Screen = Installed;
            Screen.GetMainWindow = [&]() -> CGUIComposite* { return Case.HasMainWindow ? &Main : nullptr; };
            Screen.IsGameScreenShown = [&] { return Case.GameScreenShown; };
            InstallScreenServices(Screen);
            if (Case.ChatModel)
                InitTalk();
            else
                ExitTalk();
            MessageQueue.clearMessages();
            testing::internal::CaptureStderr();
            WorldHooks.TellFileProblem(Text.c_str(), NotSaved);
            const std::string Printed = testing::internal::GetCapturedStderr();
            if (Case.Logged)
            {
                EXPECT_EQ(GetServerMessagesTextBuffer()->Last->Text, Text);
            }
            ASSERT_EQ(MessageQueue.m_Queue.size(), Case.Boxed ? 1u : 0u);
            if (Case.Boxed)
            {
                const TQueuedMessage& Box = *MessageQueue.m_Queue.front();
                EXPECT_EQ(Box.Type, MESSAGE_MESSAGEBOX);
                EXPECT_STREQ(reinterpret_cast<const char*>(Box.Data1), "Error");
                EXPECT_EQ(reinterpret_cast<const char*>(Box.Data2), Text);
            }
            const bool Kept = Case.KeptIfNotSaved && NotSaved;
            EXPECT_EQ(TakeUnreportedFileProblems(), Kept ? std::vector<std::string>{Text} : std::vector<std::string>{});
            EXPECT_EQ(Printed, Case.Boxed || Kept ? "nemra: " + Text + "\n" : "");
        }
    }
    ExitTalk();
    MessageQueue.clearMessages();
    InstallScreenServices(Installed);
}

// The game server's world entry ends a pick mode, but a box the player has
// not read yet (the login's advice) stays open.
TEST(Wiring, WorldEntryKeepsAnOpenBox)
{
    InstallWiring();
    const uint8_t NoFields[1] = {};
    TByteBufferReader Nothing(NoFields, 0);
    SetActionState(ACTIONSTATE_USE_WITH);
    ReceiveWorldEntered(Nothing);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);

    OpenModalWindow(new CGUIComposite);
    SetActionState(ACTIONSTATE_DIALOG);
    ReceiveWorldEntered(Nothing);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
    CloseAllModalWindows();
    SetActionState(ACTIONSTATE_NONE);
}

// The first message after the "not responding" warning empties the queue, the
// warning with it, and leaves a box the player is reading open.
TEST(Wiring, AnsweringServerKeepsThePlayersBox)
{
    InstallWiring();
    OpenModalWindow(new CGUIComposite);
    SetActionState(ACTIONSTATE_DIALOG);
    ServerNotResponding = true;
    MarkConnectionAlive(100);
    EXPECT_FALSE(ServerNotResponding);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
    CloseAllModalWindows();
    SetActionState(ACTIONSTATE_NONE);
}
} // namespace
