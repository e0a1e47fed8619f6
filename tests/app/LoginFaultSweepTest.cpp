// A player's session against the local test server, swept: the start reads
// the options and the crash reports, the login goes through the login server
// and the game server, the crash reports go out at the character's login, the
// player asks three times for the quest log, logs out and ends the client,
// which saves the options and the explored map. Each connect, send and
// receive of it fails in turn (one suite), and each file call (another): the
// client never crashes or hangs, a session that did not end as asked was told
// (a box: "Connection lost", "Connection failed", a login error; or a file
// problem), the options and the map block hold their old content or their
// new, and each crash report went out once or still waits.
#include "app/Control.h"
#include "app/ControlState.h"
#include "app/ErrorReports.h"
#include "app/FileProblems.h"
#include "app/GamePhase.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "foundation/Paths.h"
#include "net/ClientMessages.h"
#include "net/Communication.h"
#include "net/Hooks.h"
#include "net/HostManager.h"
#include "state/Account.h"
#include "tests/app/ControlFixture.h"
#include "tests/support/TestHooks.h"
#include "world/Automap.h"
#include "world/Map.h"
#include "world/Objects.h"
#include "world/WorldHooks.h"

#include "../foundation/FileTestHelpers.h"
#include "../net/NetTestSupport.h"
#include "FaultSweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#ifdef NEMRA_TEST_HOOKS

namespace fs = std::filesystem;
using Platform::TCallKind;
using namespace FaultSweeps;

namespace
{
// Where the test server's world puts the player.
const TCoordinate START{1024, 1024, 7};

// The options as saved, but for the number of the last message of the day,
// which is new from the login server's answer on.
std::string WithoutLastMessage(std::string Options)
{
    const size_t Line = Options.find("\r\nLastMotD = ");
    if (Line != std::string::npos)
        Options.erase(Line, Options.find('\r', Line + 2) - Line);
    return Options;
}

class LoginStory : public CControlTest
{
protected:
    static void SetUpTestSuite()
    {
        LoadObjectTypes((std::string(NEMRA_BINARY_DIR) + "/data/Nemra.dat").c_str());
        // One server for the whole sweep: it answers every login.
        Server = std::make_unique<NetTest::TTestServer>(
            std::vector<std::string>{"--serve-forever", "--still", "--signatures", "0", "0", "0"});
    }
    static void TearDownTestSuite()
    {
        Server.reset();
        DeleteObjectTypes();
    }

    void SetUp() override
    {
        CControlTest::SetUp();
        ASSERT_NE(Server->LoginPort, 0);
        User.emplace(Folder.Path);
        SavedWorld = WorldHooks;
        SavedControl = NetControlHooks;
        TWorldHooks World = QuietWorldHooks();
        World.TellFileProblem = TellConsole;
        InstallWorldHooks(World);
        // The control layer's own answers where files are read and written:
        // the crash reports go out at the character's login and leave the
        // error file at the world entry, the options are saved when the game
        // is left.
        TNetControlHooks Control = QuietNetControlHooks();
        Control.ControlCharacterListReceived = [] { ControlCharacterListReceived(); };
        Control.ResetInputOnWorldEntry = [] { ResetInputOnWorldEntry(); };
        Control.ControlLeaveGame = [](bool Lost) { ControlLeaveGame(Lost); };
        InstallNetControlHooks(Control);
        InitNetwork(EventConnected, EventPacketReceived, EventConnectionClosed);
        THostManager& Hosts = THostManager::getInstance();
        for (auto Host = Hosts.hostsBegin(); Host != Hosts.hostsEnd(); ++Host)
        {
            Host->setHost("127.0.0.1");
            Host->setAddress(0, 0, 0, 0);
            Host->setPort(Server->LoginPort);
        }
        const TMyException Crash(__FILE__, 300, "an earlier crash", "", 0, "", 0, "");
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(AppendErrorReport(Crash));
        OldReports = ReadFile(GetFileName(false, ERROR_FILE));
        ASSERT_TRUE(SetAutomapMark(START, 1, "old"));
        ASSERT_TRUE(SaveAutomap());
        OldBlock = ReadFile(block());
    }
    void TearDown() override
    {
        Platform::ClearCallFaults();
        Disconnect(true);
        SetConnectionState(OFFLINE);
        QuitGameSent = false;
        QuestLogRequested = false;
        InitAutomap();
        ClearErrorReports();
        MessageQueue.clearMessages();
        TakeUnreportedFileProblems();
        InstallNetControlHooks(SavedControl);
        InstallWorldHooks(SavedWorld);
        User.reset();
        CControlTest::TearDown();
    }

    static std::string block() { return GetAutomapFileName(START.x / 256, START.y / 256, START.z); }

    // Polls the client until Done, keeping what it posts; false when the limit passed.
    bool await(const std::function<bool()>& Done)
    {
        return NetTest::RunUntil(
            [&]
            {
                // The server's advice at the world entry tells of no failure.
                for (const NetTest::TPosted& Message : NetTest::TakeMessages())
                    if (Message.Type == MESSAGE_MESSAGEBOX &&
                        Message.Text.rfind("For Your Information|", 0) != 0)
                        Boxes.push_back(Message.Text.substr(0, Message.Text.find('|')));
                return Done();
            });
    }

    // The session; true when the player was told of a failure.
    bool play()
    {
        Boxes.clear();
        Played = false;
        bool Told = !LoadOptions();
        ReadErrorFile();
        // The player sends them in the box at the start.
        AcceptErrorReports();
        THostManager::getInstance().resetHosts();
        TAccountManager& Account = TAccountManager::getInstance();
        Account.setLogin("tester");
        Account.setPassword("secret");
        Account.Characters.clear();
        Account.ActiveCharacter = -1;
        ConnectToAdminServer();
        EXPECT_TRUE(await(
            [&] { return ConnectionState == OFFLINE && (!Account.Characters.empty() || !Boxes.empty()); }))
            << "the login server's answer";
        if (!Account.Characters.empty() && Boxes.empty())
        {
            Account.setActiveCharacter(0);
            ConnectToGameServer();
            EXPECT_TRUE(await(
                [&] {
                    return ConnectionState == GAME_RUNNING || (ConnectionState == OFFLINE && !Boxes.empty());
                }))
                << "the world entry";
        }
        int Answers = 0;
        for (int i = 0; i < 3 && ConnectionState == GAME_RUNNING; ++i)
        {
            SendGetQuestLog();
            EXPECT_TRUE(await([&] { return !QuestLogRequested || ConnectionState == OFFLINE; }));
            Answers += !QuestLogRequested && ConnectionState == GAME_RUNNING;
        }
        if (ConnectionState == GAME_RUNNING)
        {
            SendQuitGame();
            EXPECT_TRUE(await([&] { return ConnectionState == OFFLINE; })) << "the logout";
            Played = Answers == 3 && Boxes.empty();
        }
        Disconnect(true);
        SetConnectionState(OFFLINE);
        QuitGameSent = false;
        QuestLogRequested = false;
        // The exit.
        Told = !SaveOptions() || Told;
        try
        {
            Told = !SaveAutomap() || Told;
        }
        catch (const TMyException&)
        {
            Told = true;
        }
        FinishErrorFileTakeOut();
        // What the test server got of what went out: all of it once the
        // server has ended the connections the client closed.
        EXPECT_TRUE(Server->awaitConnectionsEnded()) << "the server ends the connections the client closed";
        Received = 0;
        for (const std::string& Line : Server->Lines)
            Received += Line.rfind("CLIENT CERRORFILEENTRY", 0) == 0;
        Server->Lines.clear();
        return Told || !Boxes.empty() || !FaultSweeps::ConsoleLines.empty() || !TakeUnreportedFileProblems().empty();
    }

    TStory story(const char* Name, std::vector<TCallKind> Kinds)
    {
        const std::string Options = GetFileName(false, CFG_FILE);
        const std::string Reports = GetFileName(false, ERROR_FILE);
        const std::string Block = block();
        return TStory{Name, std::move(Kinds),
                      [=, this]
                      {
                          CleanUserFolder();
                          WriteFile(Options, OLD_OPTIONS);
                          WriteFile(Reports, OldReports);
                          WriteFile(Block, OldBlock);
                          CloseAllModalWindows();
                          takeLog();
                      },
                      [this] { return play(); },
                      [=, this](bool& Reached)
                      {
                          const std::string Now =
                              WithoutLastMessage(fs::exists(Options) ? ReadFile(Options) : "<gone>");
                          const std::string BlockNow = fs::exists(Block) ? ReadFile(Block) : "<gone>";
                          if (NewOptions.empty())
                          {
                              NewOptions = Now;
                              NewBlock = BlockNow;
                          }
                          ClearErrorReports();
                          ReadErrorFile();
                          const int Waiting = GetNumberOfErrorReports();
                          ClearErrorReports();
                          Reached = Played && Now == NewOptions && BlockNow == NewBlock;
                          if (Now != NewOptions && Now != OLD_OPTIONS)
                              return "Nemra.cfg holds neither its old nor its new options:\n" + Now;
                          if (BlockNow != NewBlock && BlockNow != OldBlock)
                              return std::string("the map block is neither old nor new");
                          // Each report reached the server or waits; ones that
                          // went before a send failed among them go again, which
                          // is no loss.
                          if (Received + Waiting < 3 || Waiting > 3)
                              return "the crash reports: " + std::to_string(Received) +
                                     " got by the server, " + std::to_string(Waiting) + " waiting";
                          TwiceSent += Waiting > 0 && Received > 0;
                          return std::string();
                      },
                      // The errors of a kind that take roads of their own (the stories
                      // of one file fail each file call with every error of the disk).
                      [](TCallKind Kind) -> std::vector<int>
                      {
                          switch (Kind)
                          {
                          case TCallKind::CONNECT:
                              return {ECONNREFUSED, ETIMEDOUT, ENETUNREACH, EINTR};
                          case TCallKind::SEND:
                              return {EPIPE, ECONNRESET, EINTR};
                          case TCallKind::RECV:
                              return {ECONNRESET, EINTR};
                          case TCallKind::OPEN:
                              return {EACCES, ENOSPC, EINTR};
                          case TCallKind::READ:
                          case TCallKind::FSYNC:
                              return {EIO, EINTR};
                          case TCallKind::RENAME:
                              return {EACCES, ENOSPC};
                          case TCallKind::UNLINK:
                              return {EACCES, EIO};
                          default:
                              return {ENOSPC, EINTR};
                          }
                      },
                      // The options are written a line at a time, each line the same
                      // road (FaultSweep.OptionsAreReadChangedAndSaved fails every one).
                      // The server sends two of its answers as packets back to back,
                      // which the client reads in one poll or in two (a peek and a
                      // read each): a session reads 22 to 26 times, and only the
                      // reads that every session makes can be failed for sure.
                      [](TCallKind Kind, int Calls)
                      {
                          constexpr int SURE_RECEIVES = 22;
                          if (Kind == TCallKind::WRITE)
                              return EndsAndEvery(Calls, 3, 40);
                          if (Kind == TCallKind::RECV)
                              Calls = std::min(Calls, SURE_RECEIVES);
                          return EndsAndEvery(Calls, Calls, 1);
                      }};
    }

    static inline std::unique_ptr<NetTest::TTestServer> Server;
    // The crash reports the test server got in the last session, and the
    // sessions after which reports that the server got wait to go again.
    static inline int Received = 0;
    static inline int TwiceSent = 0;
    TTempDirectory Folder;
    std::optional<TUserFolderIn> User;
    TWorldHooks SavedWorld;
    TNetControlHooks SavedControl;
    std::string OldReports, OldBlock, NewOptions, NewBlock;
    std::vector<std::string> Boxes;
    bool Played = false;
};

// A suite each, that each runs within a minute on a busy machine.
class LoginConnectSendFaultSweep : public LoginStory
{
};
class LoginReceiveFaultSweep : public LoginStory
{
};
class LoginOpenFaultSweep : public LoginStory
{
};
class LoginReadWriteFaultSweep : public LoginStory
{
};
class LoginSyncRenameFaultSweep : public LoginStory
{
};

// A send that fails among the crash reports keeps them all for the next
// login, so the ones before it go twice: the server never says which it has.
TEST_F(LoginConnectSendFaultSweep, EveryConnectAndSendFailsInTurn)
{
    TwiceSent = 0;
    Sweep(story("login and play: connect, send", {TCallKind::CONNECT, TCallKind::SEND}));
    std::printf("sessions whose send failed among the crash reports, the ones before it to go again: %d\n",
                TwiceSent);
}

// Reports that left the client are done with, whatever happens to the
// connection afterwards.
TEST_F(LoginReceiveFaultSweep, EveryReceiveFailsInTurn)
{
    TwiceSent = 0;
    Sweep(story("login and play: recv", {TCallKind::RECV}));
    EXPECT_EQ(TwiceSent, 0) << "crash reports that left the client wait to go again";
}

TEST_F(LoginOpenFaultSweep, EveryOpenOnTheWayFailsInTurn)
{
    Sweep(story("login and play: open", {TCallKind::OPEN}));
}

TEST_F(LoginReadWriteFaultSweep, EveryReadAndWriteOnTheWayFailsInTurn)
{
    Sweep(story("login and play: read, write", {TCallKind::READ, TCallKind::WRITE}));
}

TEST_F(LoginSyncRenameFaultSweep, EverySyncRenameAndRemovalOnTheWayFailsInTurn)
{
    Sweep(story("login and play: fsync, rename, unlink",
                {TCallKind::FSYNC, TCallKind::RENAME, TCallKind::UNLINK}));
}

} // namespace

#endif
