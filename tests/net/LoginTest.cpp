// The road of a login against the local test server (tools/testserver), which
// checks every byte the client sends: login server, character list, game
// server, challenge, world entry; the bad-input scenarios and patching.
#include "NetTestSupport.h"

#include "foundation/Paths.h"
#include "net/Communication.h"
#include "net/Hooks.h"
#include "net/HostManager.h"
#include "platform/FaultSeam.h"
#include "state/Account.h"
#include "tests/support/TestHooks.h"
#include "world/Creatures.h"
#include "world/Walking.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

using namespace NetTest;

namespace
{
// The data files the client runs with: an object-type file of that signature.
void InstallObjectSignature(uint32_t Signature)
{
    TNetDataFileHooks Hooks = QuietNetDataFileHooks();
    Hooks.GetDataFileSignatures = [Signature](uint32_t& Object, uint32_t& Sprite, uint32_t& Picture)
    {
        Object = Signature;
        Sprite = 0;
        Picture = 0;
    };
    InstallNetDataFileHooks(Hooks);
}

class Login : public ::testing::Test
{
protected:
    // Each test starts from the same global state: the network is set up with the three event
    // callbacks, the state is OFFLINE, the main window is out of game, and the account holds the
    // fixed login "tester"/"secret" with no characters and no active one (-1).
    void SetUp() override
    {
        InitNetwork(EventConnected, EventPacketReceived, EventConnectionClosed);
        SetConnectionState(OFFLINE);
        NetWindowHooks.SetMainWindowInGame(false);
        TAccountManager& Account = TAccountManager::getInstance();
        Account.setLogin("tester");
        Account.setPassword("secret");
        Account.Characters.clear();
        Account.ActiveCharacter = -1;
        // The queue is drained last, so a later TakeMessages returns only what this test posted
        // and none of the messages left by setup or an earlier test.
        TakeMessages();
    }

    void TearDown() override
    {
        // The connection is closed and the state is then forced to OFFLINE, so the next test's
        // SetUp never finds a socket or a state left over from this one.
        Disconnect(true);
        SetConnectionState(OFFLINE);
        TakeMessages();
    }

    // What the control layer does for MESSAGE_CONNECT_LOGIN, with the login
    // servers pointed at the test server.
    void startLogin(uint16_t Port)
    {
        THostManager& Hosts = THostManager::getInstance();
        // Every configured login host is pointed at the test server on loopback with the given
        // port, and its numeric address is zeroed. Whichever host the connect picks, it reaches
        // the local server.
        for (auto Host = Hosts.hostsBegin(); Host != Hosts.hostsEnd(); ++Host)
        {
            Host->setHost("127.0.0.1");
            Host->setAddress(0, 0, 0, 0);
            Host->setPort(Port);
        }
        Hosts.resetHosts();
        ConnectToAdminServer();
    }

    // Runs the login-server part; returns what was posted.
    std::vector<TPosted> runLoginServer(TTestServer& Server)
    {
        startLogin(Server.LoginPort);
        std::string Done;
        // Either the server reports DONE or the client has already gone OFFLINE. The "or" keeps a
        // client that drops the line first from failing the expectation, because the server may
        // then never print DONE.
        EXPECT_TRUE(Server.waitFor("DONE", Done) || ConnectionState == OFFLINE);
        // The event loop is then pumped, with a bound of 5000, until the client is OFFLINE. Only
        // after that are the posted messages collected, so late boxes are included.
        RunUntil([] { return ConnectionState == OFFLINE; }, 5000);
        return TakeMessages();
    }

    void expectNoServerFailures(TTestServer& Server)
    {
        std::vector<std::string> Failures = Server.failures();
        // Google Test evaluates the streamed message only when the expectation fails, so front()
        // is called only on a non-empty vector.
        EXPECT_TRUE(Failures.empty()) << Failures.front();
    }
};

// Made-up signatures could make the login server replace good data files.
TEST_F(Login, WithoutDataFileSignaturesNoLoginIsSent)
{
    // Only the signature hook is removed; the other quiet hooks stay, so the refusal can come only
    // from the missing signatures.
    TNetDataFileHooks Hooks = QuietNetDataFileHooks();
    Hooks.GetDataFileSignatures = nullptr;
    InstallNetDataFileHooks(Hooks);
    TTestServer Server({"--scenario", "normal"});
    ASSERT_NE(0, Server.LoginPort);
    testing::internal::CaptureStderr();
    startLogin(Server.LoginPort);
    // The predicate needs a posted message as well as OFFLINE. SetUp already left the state
    // OFFLINE, so OFFLINE alone would end the wait at once.
    RunUntil([] { return ConnectionState == OFFLINE && !MessageQueue.isEmpty(); }, 5000);
    std::string Diagnostic = testing::internal::GetCapturedStderr();
    std::vector<TPosted> Posted = TakeMessages();
    EXPECT_EQ(OFFLINE, ConnectionState);
    EXPECT_TRUE(HasBox(Posted, "Connection failed"));
    EXPECT_TRUE(HasType(Posted, MESSAGE_ENTER_GAME)) << "the player is back at the login dialog";
    EXPECT_TRUE(TAccountManager::getInstance().Characters.empty());
    EXPECT_NE(Diagnostic.find("the data-file signatures are not installed"), std::string::npos) << Diagnostic;
}

TEST_F(Login, ReachesTheGameWorldWithEveryByteConfirmed)
{
    TTestServer Server({"--scenario", "normal"});
    ASSERT_NE(0, Server.LoginPort);

    startLogin(Server.LoginPort);
    // As above, OFFLINE alone is true before the login starts, so the wait also needs at least one
    // queued message.
    ASSERT_TRUE(RunUntil([] { return ConnectionState == OFFLINE && MessageQueue.m_Queue.size() >= 1; }));
    std::vector<TPosted> Posted = TakeMessages();
    EXPECT_TRUE(HasType(Posted, 11)) << "the character dialog is queued";
    EXPECT_FALSE(HasBox(Posted, "Connection failed")) << "a close after the list is silent";

    TAccountManager& Account = TAccountManager::getInstance();
    // The "normal" scenario lists three characters. The first is on the world served by the test
    // server's game port, and the third is on a world the list does not resolve.
    ASSERT_EQ(3u, Account.Characters.size());
    EXPECT_EQ("Tester", Account.Characters[0].Name);
    EXPECT_EQ("Zorlan", Account.Characters[0].WorldName);
    EXPECT_EQ(Server.GamePort, Account.Characters[0].HostData.Port);
    EXPECT_EQ(1, Account.Characters[1].PreviewState);
    EXPECT_EQ(0, Account.Characters[2].HostData.Valid) << "a character of a missing world cannot connect";
    EXPECT_EQ(30, Account.PremiumDays);

    // The first character is chosen and the game connection starts directly from the character
    // list that the login server delivered.
    Account.setActiveCharacter(0);
    ConnectToGameServer();
    std::string Line;
    ASSERT_TRUE(Server.waitFor("GAME_RUNNING_CONFIRMED", Line));
    RunUntil([] { return ConnectionState == GAME_RUNNING; }, 2000);
    EXPECT_EQ(GAME_RUNNING, ConnectionState);
    // These values come from the world-entry data of the "normal" scenario and show that each
    // field was parsed into its global.
    EXPECT_EQ(0x10000001u, PlayerID);
    EXPECT_EQ(1, Beat) << "a beat of 0 is taken as 1";
    EXPECT_NEAR(857.36, SpeedA, 1e-9);
    EXPECT_NEAR(-4795.01, SpeedC, 1e-9);
    EXPECT_TRUE(BugReportsAllowed);
    EXPECT_TRUE(NetWindowHooks.IsMainWindowInGame());
    Posted = TakeMessages();
    EXPECT_TRUE(HasBox(Posted, "For Your Information"));

    // The client closes the line first so the server can finish its script and print DONE. Only
    // then are its recorded failures complete.
    Disconnect(false);
    SetConnectionState(OFFLINE);
    ASSERT_TRUE(Server.waitFor("DONE", Line));
    expectNoServerFailures(Server);
    // More than 30 byte checks passed on the server side, so the run compared a substantial number
    // of bytes.
    EXPECT_GT(Server.checks(), 30u);
}

TEST_F(Login, CharacterOfAMissingWorldShowsItsBoxWithoutALookUp)
{
    TAccountManager& Account = TAccountManager::getInstance();
    // No server is started here. The host is marked failed with code 11001, and the connect must
    // stop before any network use.
    THostData Lost;
    Lost.setFailed(11001);
    Account.addCharacter("Lost", "", 0, Lost);
    Account.setActiveCharacter(0);
    // The refusal is synchronous: right after the call the state is OFFLINE and exactly one
    // message is queued, whose text carries the failure code in parentheses.
    ConnectToGameServer();
    EXPECT_EQ(OFFLINE, ConnectionState);
    std::vector<TPosted> Posted = TakeMessages();
    ASSERT_EQ(1u, Posted.size());
    EXPECT_NE(std::string::npos, Posted[0].Text.find("(11001)"));
}

// Scenarios in which the login ends OFFLINE with a box and the process goes on.
TEST_F(Login, BadAnswersEndOfflineWithABox)
{
    struct TCase
    {
        const char* Scenario;
        const char* Caption;
        const char* TextPart;
    };
    const TCase Cases[] = {
        {"wrong_password", "Sorry", "not correct"},
        {"info_only", "Connection failed", "(200002)"},
        {"garbage", "Connection failed", "login server"},
        {"bad_length", "Connection failed", "login server"},
        {"inner_length", "Connection failed", "login server"},
        {"truncated", "Connection failed", "SADMINCHARACTERLIST"},
        {"unknown_type", "Connection failed", "message type 77"},
    };
    for (const TCase& Case : Cases)
    {
        // Each case gets a fresh server process running its own scenario, so no case sees
        // another's connection.
        TTestServer Server({"--scenario", Case.Scenario});
        std::vector<TPosted> Posted = runLoginServer(Server);
        EXPECT_EQ(OFFLINE, ConnectionState) << Case.Scenario;
        EXPECT_EQ(nullptr, PlayerSocket) << Case.Scenario;
        bool Found = false;
        // A box is a message of type 1 whose text starts with "Caption|". rfind with position 0 is
        // a starts-with test, and the text part may appear anywhere after the caption.
        for (const TPosted& m : Posted)
            Found = Found || (m.Type == 1 && m.Text.rfind(std::string(Case.Caption) + "|", 0) == 0 &&
                              m.Text.find(Case.TextPart) != std::string::npos);
        EXPECT_TRUE(Found) << Case.Scenario;
        expectNoServerFailures(Server);
    }
}

// A login server that holds another key cannot read the login and ends the
// connection without an answer: the box names a network failure and the
// world's key, which the client cannot tell apart. One that answered first
// has read the login, and its box names the network only.
TEST_F(Login, AnUnansweredLoginNamesTheWorldsKeyAsACause)
{
    // This key file differs from the one the client encrypts for. A server run with it cannot
    // decrypt the login.
    const std::string OtherKey = std::string(NEMRA_SOURCE_DIR) + "/tools/testserver/second_test_key_private.txt";
    for (const bool Answered : {false, true})
    {
        SCOPED_TRACE(Answered ? "answered" : "another key");
        TTestServer Server(Answered ? std::vector<std::string>{"--scenario", "info_only"}
                                    : std::vector<std::string>{"--scenario", "normal", "--key-file", OtherKey});
        std::vector<TPosted> Posted = runLoginServer(Server);
        EXPECT_EQ(OFFLINE, ConnectionState);
        std::string Text;
        for (const TPosted& Message : Posted)
            if (Message.Type == 1 && Message.Text.rfind("Connection failed|", 0) == 0)
                Text = Message.Text;
        ASSERT_FALSE(Text.empty()) << "no box \"Connection failed\"";
        EXPECT_NE(Text.find("Disconnected from server. (200002)"), std::string::npos) << Text;
        EXPECT_EQ(!Answered, Text.find("does not match its servers' key") != std::string::npos) << Text;
        EXPECT_NE(Text.find(Answered ? "check your connection to the internet" : "connection to the internet failed"),
                  std::string::npos)
            << Text;
        // The server that holds the other key records failures because it could not read the
        // login. The answering server reads it cleanly, so its failure list is empty.
        EXPECT_EQ(Answered, Server.failures().empty()) << "the server read the login";
    }
}

TEST_F(Login, GameServerRefusalsAndBrokenMessages)
{
    struct TCase
    {
        const char* Scenario;
        int Type;
        const char* Caption;
    };
    // "login_queue" has no caption, so only a message of type 6 is looked for. The two other cases
    // need a box with the caption.
    const TCase Cases[] = {
        {"login_error", 1, "Sorry"},
        {"login_queue", 6, nullptr},
        {"game_garbage", 1, "Connection failed"},
    };
    for (const TCase& Case : Cases)
    {
        TTestServer Server({"--scenario", Case.Scenario});
        TAccountManager& Account = TAccountManager::getInstance();
        // The character list is rebuilt by hand with one character that points straight at the
        // game port. The login server is skipped.
        Account.Characters.clear();
        THostData Host;
        Host.setAddress(127, 0, 0, 1);
        Host.setPort(Server.GamePort);
        Account.addCharacter("Tester", "Zorlan", 0, Host);
        Account.setActiveCharacter(0);
        ConnectToGameServer();
        std::string Line;
        EXPECT_TRUE(Server.waitFor("DONE", Line) || ConnectionState == OFFLINE) << Case.Scenario;
        RunUntil([] { return ConnectionState == OFFLINE; }, 5000);
        EXPECT_EQ(OFFLINE, ConnectionState) << Case.Scenario;
        std::vector<TPosted> Posted = TakeMessages();
        if (Case.Caption != nullptr)
            EXPECT_TRUE(HasBox(Posted, Case.Caption)) << Case.Scenario;
        else
            EXPECT_TRUE(HasType(Posted, Case.Type)) << Case.Scenario;
        // After a refusal or a broken message the main window must not be left in game.
        EXPECT_FALSE(NetWindowHooks.IsMainWindowInGame()) << Case.Scenario;
        expectNoServerFailures(Server);
    }
}

// --------------------------------------------------------------- patching

class Patching : public Login
{
protected:
    void SetUp() override
    {
        Login::SetUp();
        // mkdtemp replaces the trailing XXXXXX in the array itself and returns null on failure,
        // which stops the test before any path is built.
        char Template[] = "/tmp/nemra-net-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(Template));
        Directory = Template;
        // Program and user directories both point at the temporary folder, so GetFileName builds
        // the live and twin paths inside it. snprintf truncates the path if it is longer than the
        // buffer.
        std::snprintf(ProgramDirectory, sizeof(ProgramDirectory), "%s", Directory.c_str());
        std::snprintf(UserDirectory, sizeof(UserDirectory), "%s", Directory.c_str());
        Live = std::string(GetFileName(false, DAT_FILE));
        Twin = std::string(GetFileName(true, DAT_FILE));
        OldContent = std::string("\x11\x22\x33\x44", 4) + std::string(3000, 'o');
        writeFile(Live, OldContent);
        NewContent = std::string("\x11\x22\x33\x44", 4);
        // The new content has the same four leading bytes followed by 20000 letters cycling a to
        // z, 20004 bytes in all.
        for (int i = 0; i < 20000; ++i)
            NewContent += char('a' + i % 26);
        NewPath = Directory + "/new-content";
        writeFile(NewPath, NewContent);
        InstallObjectSignature(0x44332211);
    }

    void TearDown() override
    {
        Login::TearDown();
        // The folder is removed with a quoted path, and the shell's exit status must be 0.
        std::string Command = "rm -rf '" + Directory + "'";
        EXPECT_EQ(0, std::system(Command.c_str()));
    }

    static void writeFile(const std::string& Path, const std::string& Content)
    {
        // The temporary stream is flushed and closed at the end of the statement, so the file is
        // complete before the next line runs.
        std::ofstream(Path, std::ios::binary) << Content;
    }

    static std::string readFile(const std::string& Path)
    {
        std::ifstream File(Path, std::ios::binary);
        // The stream-buffer iterators copy every byte, including zeros. A missing file yields an
        // empty string.
        return std::string(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
    }

    std::vector<int> types(const std::vector<TPosted>& Posted)
    {
        std::vector<int> Result;
        for (const TPosted& m : Posted)
            Result.push_back(m.Type);
        return Result;
    }

    std::string Directory, Live, Twin, NewPath, OldContent, NewContent;
};

TEST_F(Patching, DataFilePatchAndWholeFileWriteTheTwin)
{
    for (const char* Scenario : {"patch", "patch_file"})
    {
        // The twin is removed so that each scenario must write it itself.
        std::remove(Twin.c_str());
        TTestServer Server(
            {"--scenario", Scenario, "--patch-new", NewPath, "--signatures", "1144201745", "0", "0"});
        std::vector<TPosted> Posted = runLoginServer(Server);
        // Wait for the line to close, replace, reload, reconnect.
        EXPECT_EQ((std::vector<int>{82, 83, 46, 86, 81}), types(Posted)) << Scenario;
        // The download lands in the twin only. The live file keeps the old content.
        EXPECT_EQ(NewContent, readFile(Twin)) << Scenario;
        EXPECT_EQ(OldContent, readFile(Live)) << "the live file waits for the control layer";
        struct stat Status;
        ASSERT_EQ(0, ::stat(Twin.c_str(), &Status));
        // Only the permission bits are compared, and the twin must be readable and writable by its
        // owner alone.
        EXPECT_EQ(0600u, Status.st_mode & 0777);
        // After a finished download the progress is back at -1 and no download buffer remains.
        EXPECT_EQ(-1, PatchProgress);
        EXPECT_EQ(nullptr, PatchData);
        expectNoServerFailures(Server);
    }
}

TEST_F(Patching, DamagedPatchLeavesTheLiveFile)
{
    TTestServer Server(
        {"--scenario", "patch_damaged", "--patch-new", NewPath, "--signatures", "1144201745", "0", "0"});
    std::vector<TPosted> Posted = runLoginServer(Server);
    EXPECT_TRUE(HasBox(Posted, "Error"));
    EXPECT_EQ(OFFLINE, ConnectionState);
    EXPECT_EQ(OldContent, readFile(Live));
    EXPECT_FALSE(FileExists(Twin.c_str()));
    EXPECT_EQ(nullptr, PatchData);
    // No partial file stays behind in the directory.
    std::string Command = "test $(ls -A '" + Directory + "' | wc -l) -eq 2";
    EXPECT_EQ(0, std::system(Command.c_str()));
}

TEST_F(Patching, WrongSignatureLeavesTheLiveFile)
{
    // Installed and announced signatures agree, since 305419896 is 0x12345678. The new content
    // still starts with the bytes that give 0x44332211.
    InstallObjectSignature(0x12345678);
    TTestServer Server(
        {"--scenario", "patch", "--patch-new", NewPath, "--signatures", "305419896", "0", "0"});
    std::vector<TPosted> Posted = runLoginServer(Server);
    EXPECT_TRUE(HasBox(Posted, "Error"));
    EXPECT_EQ(OldContent, readFile(Live));
    EXPECT_FALSE(FileExists(Twin.c_str()));
}

// Until the client's own readers are installed, no downloaded data file is trusted.
TEST_F(Patching, WithoutAFileCheckEveryDownloadIsRefused)
{
    TNetDataFileHooks Hooks = QuietNetDataFileHooks();
    // Only the file check is removed, so the refusal comes from its absence and not from a failed
    // check.
    Hooks.ValidateDataFile = nullptr;
    InstallNetDataFileHooks(Hooks);
    TTestServer Server(
        {"--scenario", "patch", "--patch-new", NewPath, "--signatures", "1144201745", "0", "0"});
    testing::internal::CaptureStderr();
    std::vector<TPosted> Posted = runLoginServer(Server);
    std::string Diagnostic = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(HasBox(Posted, "Error"));
    EXPECT_FALSE(HasType(Posted, 83)) << "nothing replaces the live file";
    EXPECT_EQ(OldContent, readFile(Live));
    EXPECT_FALSE(FileExists(Twin.c_str()));
    EXPECT_NE(Diagnostic.find("no check of downloaded data files is installed"), std::string::npos) << Diagnostic;
    // The box names the real cause and the whole path.
    const std::string Told = "Error|The downloaded file failed its check and was not used:\n" + Twin;
    bool Named = false;
    for (const TPosted& m : Posted)
        Named = Named || (m.Type == 1 && m.Text == Told);
    EXPECT_TRUE(Named);
}

TEST_F(Patching, ProgramUpdateIsRefused)
{
    TTestServer Server({"--scenario", "program_patch", "--signatures", "1144201745", "0", "0"});
    std::vector<TPosted> Posted = runLoginServer(Server);
    ASSERT_TRUE(HasBox(Posted, "Update required"));
    for (const TPosted& m : Posted)
    {
        if (m.Type == 1)
        {
            // Every box posted in this scenario, and not only the first, must point to the package
            // manager.
            EXPECT_NE(std::string::npos, m.Text.find("package manager"));
        }
    }
    EXPECT_FALSE(HasType(Posted, 46)) << "no download starts";
    EXPECT_EQ(OFFLINE, ConnectionState);
    EXPECT_EQ(nullptr, PatchData);
    // The client file's twin must not exist either, so nothing of the update was written.
    EXPECT_FALSE(FileExists(GetFileName(true, CLIENT_FILE)));
}

// The patch operations on a small old file, each read with its length
// checked: copy (0x00), skip (0x40), insert (0x80) and replace (0xC0). A
// patch that ends inside an operation or reaches beyond the old file writes
// no twin.
TEST_F(Patching, OperationsAndBrokenPatchesWriteTheTwinOrNothing)
{
    const std::string Old = "ABCDEFGH";
    struct TCase
    {
        const char* Name;
        std::vector<uint8_t> Patch;
        const char* Twin; // nullptr: refused
    };
    const TCase Cases[] = {
        {"copy, skip, copy", {0x02, 0x43, 0x03}, "ABFGH"},
        {"insert keeps the old place", {0x01, 0x82, 'x', 'y', 0x02}, "AxyBC"},
        {"replace skips the old bytes", {0x01, 0xC2, 'x', 'y', 0x05}, "AxyDEFGH"},
        {"lengths of one, two and four bytes", {0x3D, 2, 0x7E, 1, 0, 0x3F, 2, 0, 0, 0}, "ABDE"},
        {"ends inside a length", {0x02, 0x3E, 1}, nullptr},
        {"ends inside inserted bytes", {0x83, 'x', 'y'}, nullptr},
        {"copies beyond the old file", {0x09}, nullptr},
        {"skips beyond the old file, then copies", {0x49, 0x01}, nullptr},
        {"skips beyond any file offset", {0x7F, 0xFF, 0xFF, 0xFF, 0xFF}, nullptr},
        {"replaces with more than the patch holds", {0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, nullptr},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        writeFile(Live, Old);
        std::remove(Twin.c_str());
        std::vector<uint8_t> Patch = Case.Patch;
        PatchData = Patch.data();
        PatchDataSize = uint32_t(Patch.size());
        testing::internal::CaptureStderr();
        const bool Applied = ApplyPatch(DAT_FILE, 0);
        // Stderr is captured only to keep the refusal diagnostics out of the test output. Its text
        // is discarded.
        testing::internal::GetCapturedStderr();
        PatchData = nullptr;
        PatchDataSize = 0;
        EXPECT_EQ(Case.Twin != nullptr, Applied);
        if (Case.Twin != nullptr)
            EXPECT_EQ(Case.Twin, readFile(Twin));
        else
            EXPECT_FALSE(FileExists(Twin.c_str()));
        EXPECT_EQ(Old, readFile(Live));
        // No temporary file stays behind.
        std::string Command = "test $(ls -A '" + Directory + "' | wc -l) -eq " + (Applied ? "3" : "2");
        EXPECT_EQ(0, std::system(Command.c_str()));
    }
}

#ifdef NEMRA_TEST_HOOKS
// A system call that fails while a download is written: the twin is whole or
// absent, no temporary file stays, and the live file is untouched.
TEST_F(Patching, AFailedCallLeavesAWholeTwinOrNone)
{
    using Platform::TCallKind;
    const std::string Old = "ABCDEFGH";
    const struct
    {
        TCallKind Kind;
        int Nth;
        int Error;
    } Faults[] = {
        {TCallKind::OPEN, 1, EACCES},  {TCallKind::OPEN, 2, EMFILE}, {TCallKind::READ, 1, EIO},
        {TCallKind::WRITE, 1, ENOSPC}, {TCallKind::FSYNC, 1, EIO},   {TCallKind::RENAME, 1, EROFS},
    };
    for (const bool WholeFile : {false, true})
        for (const auto& Fault : Faults)
        {
            SCOPED_TRACE(std::string(WholeFile ? "whole file, " : "patch, ") +
                         Platform::CallKindName(Fault.Kind) + " call " + std::to_string(Fault.Nth) +
                         " fails with " + Platform::ErrorNameOf(Fault.Error));
            writeFile(Live, Old);
            std::remove(Twin.c_str());
            // This patch copies AB, inserts xy and copies CDEFGH, giving ABxyCDEFGH. Written
            // whole, the twin holds these five bytes unchanged.
            std::vector<uint8_t> Patch = {0x02, 0x82, 'x', 'y', 0x06};
            PatchData = Patch.data();
            PatchDataSize = uint32_t(Patch.size());
            // The Nth call of the given kind fails with the given errno. Calls of any other kind,
            // and earlier calls of that kind, succeed.
            Platform::FailCall(Fault.Kind, Fault.Nth, Fault.Error);
            testing::internal::CaptureStderr();
            const bool Written = WholeFile ? WriteWholeFile(DAT_FILE) : ApplyPatch(DAT_FILE, 0);
            testing::internal::GetCapturedStderr();
            // The count of injected failures is read before ClearCallFaults resets the seam. It is
            // 0 when the way never makes the Nth call of that kind.
            const int Failed = Platform::CallsFailed();
            Platform::ClearCallFaults();
            PatchData = nullptr;
            PatchDataSize = 0;
            EXPECT_EQ(Old, readFile(Live));
            // A call the way does not make, or one after the twin is in
            // place (the folder's sync), leaves the twin whole; any other
            // leaves none.
            if (Written)
                EXPECT_EQ(readFile(Twin), WholeFile ? std::string(Patch.begin(), Patch.end()) : "ABxyCDEFGH")
                    << Failed;
            else
                EXPECT_FALSE(FileExists(Twin.c_str()));
            // Only the folder's sync, an open after the rename, comes too late to fail the download.
            EXPECT_FALSE(Written && Failed > 0 && Fault.Kind != TCallKind::OPEN);
            // As in the test above, three entries mean a written twin and two mean none, so a
            // leftover temporary file fails this check in both branches.
            std::string Command = "test $(ls -A '" + Directory + "' | wc -l) -eq " + (Written ? "3" : "2");
            EXPECT_EQ(0, std::system(Command.c_str())) << "no temporary file stays";
        }
}
#endif

// The download dialog's abort ends the download: the progress tells the
// dialog that no download runs any more.
TEST(PatchCancel, EndsTheDownloadAndItsProgress)
{
    // A buffer and a progress of 40 stand for a running download.
    PatchData = new uint8_t[16];
    PatchProgress = 40;
    CancelPatch();
    EXPECT_EQ(nullptr, PatchData);
    EXPECT_EQ(-1, PatchProgress);
    EXPECT_EQ(OFFLINE, ConnectionState);
    // Without a download it does nothing.
    PatchProgress = 7;
    CancelPatch();
    EXPECT_EQ(7, PatchProgress);
    // The progress is set back to -1, the value the patching tests expect after a download, so it
    // does not leak into later tests.
    PatchProgress = -1;
}
} // namespace
