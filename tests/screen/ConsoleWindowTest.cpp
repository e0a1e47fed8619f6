// The chat console in the game screen: its standing tabs, tab navigation and
// closing, the channels saved for the next login, the chat-log file, the chat
// input syntax, sending, hotkeys and the history of typed lines.

#include "ScreenTestSupport.h"

#include <functional>
#include "app/ControlState.h"
#include "foundation/Clock.h"
#include "net/Hooks.h"
#include "foundation/HotKeys.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "foundation/Paths.h"
#include "gui/Buttons.h"
#include "gui/EditField.h"
#include "gui/Keys.h"
#include "net/ClientMessages.h"
#include "render/Surface.h"
#include "net/Network.h"
#include "net/TalkHandlers.h"
#include "screen/ConsoleTabs.h"
#include "screen/ConsoleTextWindow.h"
#include "screen/ConsoleWindow.h"
#include "state/Account.h"
#include "state/Bubbles.h"
#include "state/Talk.h"
#include "state/TextBuffer.h"
#include "world/Creatures.h"
#include "world/Player.h"

#include "../foundation/FileTestHelpers.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>

using namespace ScreenTest;

namespace
{
// The key code that keyPress takes as Enter, used by type() to send a line.
constexpr int ENTER = 13;

// The link filter the chat input passes typed text through; none = no filter.
void SetLinkFilter(std::function<void(char*)> Filter)
{
    // Copies the installed hooks and replaces only the link filter, so every other hook stays as
    // it was; passing nullptr installs an empty filter.
    TNetControlHooks Hooks = NetControlHooks;
    Hooks.FilterLinks = std::move(Filter);
    InstallNetControlHooks(Hooks);
}

// A user-data directory of its own for the chat logs; the old one comes back
// afterwards.
struct TChatLogDirectory
{
    // Creates the folder and points UserDirectory at it, keeping the old bytes for the destructor.
    // snprintf cuts off a path longer than the buffer.
    TChatLogDirectory()
    {
        std::filesystem::create_directories(Path);
        std::memcpy(Saved, UserDirectory, sizeof(Saved));
        std::snprintf(UserDirectory, sizeof(UserDirectory), "%s", Path.c_str());
    }
    ~TChatLogDirectory()
    {
        std::memcpy(UserDirectory, Saved, sizeof(Saved));
        // Removes the whole root, along with anything a test planted inside it.
        std::filesystem::remove_all(Root);
    }

    // The user directory lies in a folder of its own, so that what a test
    // finds beside it is only what the client wrote (the temporary folder is
    // shared with every other program).
    const std::filesystem::path Root =
        std::filesystem::temp_directory_path() / ("nemra-chatlog-" + std::to_string(std::random_device()()));
    const std::filesystem::path Path = Root / "user";
    // Saved is as large as UserDirectory, so both memcpy calls copy the whole array.
    char Saved[sizeof(UserDirectory)] = {};
};

// The saves' reports reach the Server Log while this lives.
struct TEventMessagesShown
{
    TEventMessagesShown() { EventMessages = true; }
    ~TEventMessagesShown() { EventMessages = Saved; }
    // The member initialiser runs before the constructor body, so Saved holds the value
    // EventMessages had before it was set to true.
    const bool Saved = EventMessages;
};

std::string LastServerLogText()
{
    const TTextLine* Last = GetServerMessagesTextBuffer()->Last;
    // Gives an empty string while the Server Log holds no line.
    return Last != nullptr ? Last->Text : "";
}

void SetGameClock(int Milliseconds)
{
    // Holds the clock at a fixed millisecond value until ReleaseMillisecondsSinceStart is called,
    // as the hotkey test does at its end.
    HoldMillisecondsSinceStart(Milliseconds);
}

class ConsoleTest : public CScreenTest
{
protected:
    void SetUp() override
    {
        CScreenTest::SetUp();
        TimeStamps = false;
        Levels = false;
        // The filter only blanks the first "h" of the first "http", which is enough for the tests
        // to see that it ran.
        SetLinkFilter([](char* Text)
        {
            // Defuses "http" the way the shell's filter marks a link.
            if (char* Link = std::strstr(Text, "http"))
                Link[0] = '_';
        });
        // With an empty password, ParseInput finds no password in typed lines unless a test sets
        // one.
        TAccountManager::getInstance().setPassword("");
        enterGame();
        // The cast checks that the game screen's console is a CConsoleWindow, and the assertion
        // stops the test if it is not.
        Console = dynamic_cast<CConsoleWindow*>(main()->getConsole());
        ASSERT_NE(Console, nullptr);
        TickCounter = 100; // past the first five seconds: new tabs take the focus
        // Throws away what entering the game sent and posted, so each test sees only its own
        // messages.
        takeSent();
        takePosted();
    }
    void TearDown() override
    {
        SetLinkFilter(nullptr);
        TAccountManager::getInstance().setPassword("");
        // PlayerID is reset because makePlayer sets it.
        PlayerID = 0;
        CScreenTest::TearDown();
    }
    // Reads the caption of the selected tab; this assumes a tab is selected.
    std::string current() const { return Console->getTabWindow()->getCurrentTab()->getCaption(); }
    void type(const char* Text)
    {
        Console->getInput()->setText(Text);
        Console->keyPress(ENTER);
    }
    // The bytes of the client message written since the last look.
    static std::string sentBytes()
    {
        // Unlike takeSent, this returns every byte written, not only the type at byte 8, and
        // rewinds the writer too.
        std::string Bytes(reinterpret_cast<const char*>(SendBuffer), SendWriter.Position);
        SendWriter.Position = 0;
        return Bytes;
    }
    void makePlayer(const char* Name)
    {
        // Gives the player a fixed creature id and a name; the "to oneself" case addresses this
        // name written in lower case.
        PlayerID = 0x10000001;
        TCreature* Me = NewCreature(0, PlayerID);
        std::strcpy(Me->Name, Name);
    }

    CConsoleWindow* Console = nullptr;
};

TEST_F(ConsoleTest, StandingTabsAndTabKeysWrapAround)
{
    CConsoleTabWindow* Row = Console->getTabWindow();
    // The row holds Local Chat, Server Log and then the opened channels. From Trade, Tab wraps to
    // Local Chat, Shift+Tab wraps back to Trade, and Shift+Tab again steps left to Server Log.
    EXPECT_EQ(current(), "Local Chat");
    EXPECT_EQ(static_cast<CConsoleTab*>(Row->getFirstChild())->getCaption(), std::string("Local Chat"));
    Console->openChannel(3, "Trade", TALK_CHANNEL_MESSAGE, TALK_CHANNEL_MESSAGE, nullptr);
    EXPECT_EQ(current(), "Trade");
    Console->keyPress(KEY_TAB);
    EXPECT_EQ(current(), "Local Chat");
    Console->keyPress(KEYFLAG_SHIFT | KEY_TAB);
    EXPECT_EQ(current(), "Trade");
    Console->keyPress(KEYFLAG_SHIFT | KEY_TAB);
    EXPECT_EQ(current(), "Server Log");
    EXPECT_EQ(Console->getTextArea()->getTextBuffer(), GetServerMessagesTextBuffer());
    // The standing tabs cannot be closed.
    Console->handleEvent(CONSOLE_EVENT_CLOSE_TAB);
    EXPECT_EQ(current(), "Server Log");
    Console->selectDefaultTab();
    // Closing Local Chat leaves it in place and selected.
    Console->closeCurrentTab();
    EXPECT_EQ(current(), "Local Chat");
}

TEST_F(ConsoleTest, ClosingAChannelLeavesItAndSelectsTheNeighbour)
{
    Console->openChannel(3, "Trade", TALK_CHANNEL_MESSAGE, TALK_CHANNEL_MESSAGE, nullptr);
    // The close button is among the console's children while a closable channel is selected.
    EXPECT_TRUE(Console->isChild(Console->getCloseButton()));
    takeSent();
    Console->handleEvent(CONSOLE_EVENT_CLOSE_TAB);
    // Closing sends CLEAVECHANNEL and selects the left neighbour, Server Log. The channel's buffer
    // no longer exists.
    EXPECT_EQ(takeSent(), CLEAVECHANNEL);
    EXPECT_EQ(current(), "Server Log");
    EXPECT_EQ(GetTextBuffer(nullptr, TALK_CHANNEL_MESSAGE, 3), nullptr);
}

// A tab deleted by the tab row itself, past the console, leaves no view on its
// freed buffer: the next frame shows the default tab.
TEST_F(ConsoleTest, ATabDeletedPastTheConsoleLeavesTheViewOnALiveBuffer)
{
    Console->openChannel(3, "Trade", TALK_CHANNEL_MESSAGE, TALK_CHANNEL_MESSAGE, nullptr);
    ASSERT_EQ(current(), "Trade");
    // Deleting the tab straight from the row leaves the text area with no buffer until the next
    // draw picks the default tab.
    Console->getTabWindow()->deleteChild(Console->getTabWindow()->getCurrentTab());
    EXPECT_EQ(Console->getTextArea()->getTextBuffer(), nullptr);
    Console->draw(SCREEN_SURFACE, 0, 0);
    EXPECT_EQ(current(), "Local Chat");
    EXPECT_EQ(Console->getTextArea()->getTextBuffer(), GetDefaultTextBuffer());
}

TEST_F(ConsoleTest, LeavingTheGameSavesTheOpenChannels)
{
    Console->openChannel(3, "Trade", TALK_CHANNEL_MESSAGE, TALK_CHANNEL_MESSAGE, nullptr);
    Console->openChannel(NPC_CHANNEL_ID, "NPCs", TALK_FROM_NPC, TALK_TO_NPC, nullptr);
    Console->openChannel(-1, "Terrin", TALK_PRIVATE_MESSAGE, TALK_PRIVATE_MESSAGE, "Terrin");
    main()->setConsoleHeight(300);
    // Leaving the game screen saves Trade and the NPC channel but not the conversation with
    // Terrin, and stores the console height.
    main()->switchScreen(false);
    EXPECT_EQ(OpenChannelList, (std::vector<int>{3, NPC_CHANNEL_ID}));
    EXPECT_EQ(ConsoleHeight, 300);
}

TEST_F(ConsoleTest, SavingATabAppendsToItsChatLogInTheUserDirectory)
{
    // Declared first, the folder outlives the event-message guard, and UserDirectory is restored
    // when the test ends.
    const TChatLogDirectory Folder;
    const std::filesystem::path& Directory = Folder.Path;
    const TEventMessagesShown Shown;
    CTextBuffer* Help = Console->openChannel(7, "Help", TALK_CHANNEL_MESSAGE, TALK_CHANNEL_MESSAGE, nullptr);
    AppendTextLine("hello", 0, Help, 0, TALK_CHANNEL_MESSAGE, "Terrin");
    EXPECT_TRUE(Console->saveCurrentTab());
    // Each save appends its own block, and each block starts with a "Channel Help saved at" line
    // after a newline, so two saves give two blocks.
    EXPECT_TRUE(Console->saveCurrentTab());
    std::ifstream File(Directory / "Help.txt");
    // The log is created readable and writable by its owner only.
    EXPECT_EQ(std::filesystem::status(Directory / "Help.txt").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::stringstream Text;
    Text << File.rdbuf();
    const std::string Content = Text.str();
    size_t Blocks = 0;
    for (size_t At = Content.find("\nChannel Help saved at "); At != std::string::npos;
         At = Content.find("\nChannel Help saved at ", At + 1))
        ++Blocks;
    EXPECT_EQ(Blocks, 2u);
    // "Terrin: hello\n" is 14 characters long, so the file ends with the channel's last line.
    EXPECT_EQ(Content.rfind("Terrin: hello\n"), Content.size() - 14);
    const TTextLine* Report = GetServerMessagesTextBuffer()->Last;
    ASSERT_NE(Report, nullptr);
    EXPECT_EQ(std::string(Report->Text).find("Channel Help appended to '"), 0u);

    // A caption from the server that names a path stays a file inside the directory.
    Console->openChannel(4, "../../escape", TALK_CHANNEL_MESSAGE, TALK_CHANNEL_MESSAGE, nullptr);
    Console->saveCurrentTab();
    // Only the folder around the user directory is searched, and no name containing "escape" may
    // appear there.
    for (const auto& Entry : std::filesystem::directory_iterator(Directory.parent_path()))
        EXPECT_EQ(Entry.path().filename().string().find("escape"), std::string::npos);

    // A link planted at a chat log's name is not followed.
    std::ofstream(Directory / "elsewhere") << "keep";
    std::filesystem::create_symlink(Directory / "elsewhere", Directory / "Planted.txt");
    Console->openChannel(5, "Planted", TALK_CHANNEL_MESSAGE, TALK_CHANNEL_MESSAGE, nullptr);
    // The save fails without writing through the link: the target keeps "keep", and the report
    // gives "cannot open" with the log's path.
    EXPECT_FALSE(Console->saveCurrentTab());
    std::ifstream Elsewhere(Directory / "elsewhere");
    std::string Kept((std::istreambuf_iterator<char>(Elsewhere)), std::istreambuf_iterator<char>());
    EXPECT_EQ(Kept, "keep");
    EXPECT_EQ(std::string(GetServerMessagesTextBuffer()->Last->Text)
                  .find("Channel Planted could not be saved: cannot open '" +
                        (Directory / "Planted.txt").string() + "': "),
              0u)
        << GetServerMessagesTextBuffer()->Last->Text;
}

// Saving to a chat log where a pipe, a link to an endless device or a folder
// stands comes back at once without writing anything, and the Server Log says so.
TEST_F(ConsoleTest, SavingATabRefusesWhatIsPlantedAtItsChatLog)
{
    const TChatLogDirectory Folder;
    const TEventMessagesShown Shown;

    CTextBuffer* Help = Console->openChannel(7, "Help", TALK_CHANNEL_MESSAGE, TALK_CHANNEL_MESSAGE, nullptr);
    AppendTextLine("hello", 0, Help, 0, TALK_CHANNEL_MESSAGE, "Terrin");
    // GetChatLogFileName gives the path that the save uses for a caption.
    const std::string Log = GetChatLogFileName("Help");
    // Each plant puts something other than a regular file at the log path: a FIFO with mode 0600,
    // a link to /dev/zero, or an empty folder.
    const std::function<void()> Plants[] = {
        [&] { ASSERT_EQ(mkfifo(Log.c_str(), 0600), 0); },
        [&] { std::filesystem::create_symlink("/dev/zero", Log); },
        [&] { std::filesystem::create_directory(Log); },
    };
    for (const auto& Plant : Plants)
    {
        Plant();
        EXPECT_FALSE(Console->saveCurrentTab());
        // symlink_status looks at the path itself, not at a link's target, so this shows nothing
        // was written in place of the plant.
        EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(Log)));
        // The Server Log says so where it would have said that the channel was saved.
        EXPECT_EQ(LastServerLogText().find("Channel Help could not be saved: cannot open '" + Log + "': "), 0u)
            << LastServerLogText();
        // Each plant is removed before the next; the folder comes out too because it is empty.
        std::filesystem::remove(Log);
    }
}

// A log that cannot be written keeps what it held (and where there was none,
// none is left), and the Server Log says so where it would have said that the
// channel was saved.
TEST_F(ConsoleTest, FailedChatLogSaveKeepsTheFileAndSaysSo)
{
    const TChatLogDirectory Folder;
    const TEventMessagesShown Shown;

    CTextBuffer* Help = Console->openChannel(7, "Help", TALK_CHANNEL_MESSAGE, TALK_CHANNEL_MESSAGE, nullptr);
    // 40 lines of 60 letters each, cycling through a to n, make a log far larger than the 100-byte
    // limit below.
    for (int i = 0; i < 40; ++i)
        AppendTextLine(std::string(60, 'a' + i % 26).c_str(), 0, Help, 0, TALK_CHANNEL_MESSAGE, "Terrin");
    const std::string Log = GetChatLogFileName("Help");
    // A first save that does not fit leaves no empty log behind.
    WithFileSizeLimit(100, [&] { EXPECT_FALSE(Console->saveCurrentTab()); });
    // Checked with symlink_status, so even a link left at the path would count as something left
    // behind.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Log)));
    ASSERT_TRUE(Console->saveCurrentTab());
    const std::string Held = ReadFile(Log);

    // The disk runs full in the middle of the second save.
    bool Written = true;
    // The limit allows the file to grow by only half of its size, while a second save appends
    // about as much again. The write fails part way, yet the file must come back exactly as it was
    // held before.
    WithFileSizeLimit(Held.size() + Held.size() / 2, [&] { Written = Console->saveCurrentTab(); });
    EXPECT_FALSE(Written);
    EXPECT_EQ(ReadFile(Log), Held);
    EXPECT_EQ(LastServerLogText(),
              "Channel Help could not be saved: cannot write '" + Log + "': " + std::strerror(EFBIG) + ".");
}

TEST(ChatInputSyntax, ParseInput)
{
    // The same filter the fixture installs; this test runs without the fixture, so it sets its own
    // and removes it at the end.
    SetLinkFilter([](char* Text)
    {
        if (char* Link = std::strstr(Text, "http"))
            Link[0] = '_';
    });
    struct TCase
    {
        const char* Line;
        const char* Password;
        const char* Text;
        const char* Addressee;
        int Mode;
        char Prefix;
        bool PasswordFound;
    };
    // A prefix word needs a space after it: "#yhello" gives a yell with no text. "#q" and "#s"
    // keep TALK_SAY. "#i" and "#x" give TALK_NONE with the name as text. An unclosed or empty star
    // name yields nothing. The password anywhere in the line clears everything and sets
    // PasswordFound, but the match is case-sensitive, so "Secret" passes.
    const TCase Cases[] = {
        {"hello", "", "hello", "", TALK_SAY, 0, false},
        {"#y hello", "", "hello", "", TALK_YELL, 'Y', false},
        {"#yell hello", "", "hello", "", TALK_YELL, 'Y', false},
        {"   #Y hi", "", "hi", "", TALK_YELL, 'Y', false},
        {"#yhello", "", "", "", TALK_YELL, 'Y', false},
        {"#y", "", "", "", TALK_YELL, 'Y', false},
        {"#q hello", "", "hello", "", TALK_SAY, 'Q', false},
        {"#b all", "", "all", "", TALK_GAMEMASTER_BROADCAST, 'B', false},
        {"#c call", "", "call", "", TALK_GAMEMASTER_CHANNELCALL, 'C', false},
        {"#i Maelis", "", "Maelis", "", TALK_NONE, 'I', false},
        {"#x Maelis", "", "Maelis", "", TALK_NONE, 'X', false},
        {"#s hello", "", "hello", "", TALK_SAY, 'S', false},
        {"#w psst", "", "psst", "", TALK_WHISPER, 'W', false},
        {"#y *Terrin* hi", "", "*Terrin* hi", "", TALK_YELL, 'Y', false},
        {"*Terrin* hi", "", "hi", "Terrin", TALK_PRIVATE_MESSAGE, '*', false},
        {"*Old Terrin* hi", "", "hi", "Old Terrin", TALK_PRIVATE_MESSAGE, '*', false},
        {"@Terrin@ hi", "", "hi", "Terrin", TALK_GAMEMASTER_MESSAGE, '@', false},
        {"*Terrin hi", "", "", "", TALK_SAY, 0, false},
        {"** hi", "", "", "", TALK_SAY, 0, false},
        {"   ", "", "", "", TALK_SAY, 0, false},
        {"see http://x", "", "see _ttp://x", "", TALK_SAY, 0, false},
        {"my secret is out", "secret", "", "", TALK_NONE, 0, true},
        {"#y secret", "secret", "", "", TALK_NONE, 0, true},
        {"*secret* hi", "secret", "", "", TALK_NONE, 0, true},
        {"#secret hi", "secret", "", "", TALK_NONE, 0, true},
        {"Secret", "secret", "Secret", "", TALK_SAY, 0, false},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Line);
        // TALK_SAY is the mode of a line that carries no prefix.
        const TParsedInput P = ParseInput(Case.Line, TALK_SAY, Case.Password);
        EXPECT_EQ(P.Text, Case.Text);
        EXPECT_EQ(P.Addressee, Case.Addressee);
        EXPECT_EQ(P.SendMode, Case.Mode);
        EXPECT_EQ(P.Prefix, Case.Prefix);
        EXPECT_EQ(P.PasswordFound, Case.PasswordFound);
    }
    SetLinkFilter(nullptr);
    EXPECT_EQ(ParseInput("hello", TALK_SAY, "").Text, "") << "without the link filter nothing is sent";
}

TEST_F(ConsoleTest, SendInputByTabVolumeAndSyntax)
{
    makePlayer("Me");
    struct TCase
    {
        const char* Name;
        int Channel; // -2 = Local Chat, -1 = a private conversation with Terrin
        int Volume;  // the volume button's event before the line, 0 = none
        const char* Line;
        int Command; // -1 = nothing sent
        const char* Payload;
        const char* Refill;
    };
    // Refill is what the input line holds after sending. A private message leaves "*Terrin* "
    // ready for the next line, except when the addressee, here 30 characters long, is not
    // refilled. "*me*" names the player, so it is refilled but not sent.
    const TCase Cases[] = {
        {"say in Local Chat", -2, 0, "hello", CTALK, "hello", ""},
        {"yell by volume", -2, CONSOLE_EVENT_VOLUME_YELL, "hey", CTALK, "hey", ""},
        {"yell by prefix", -2, 0, "#y hey", CTALK, "hey", ""},
        {"channel text", 3, 0, "offer", CTALK, "offer", ""},
        {"say from a channel tab", 3, 0, "#s local", CTALK, "local", ""},
        {"private from Local Chat", -2, 0, "*Terrin* hi", CTALK, "Terrin", "*Terrin* "},
        {"private from Terrin's tab", -1, 0, "hi", CTALK, "Terrin", ""},
        {"gamemaster message", -2, 0, "@Terrin@ hi", CTALK, "Terrin", ""},
        {"to oneself", -2, 0, "*me* note", -1, "", "*me* "},
        {"channel call outside a channel", -2, 0, "#c hello", -1, "", ""},
        {"no closing star", -2, 0, "*Terrin hi", -1, "", ""},
        {"NPC", NPC_CHANNEL_ID, 0, "trade", CTALK, "trade", ""},
        {"long addressee is not refilled", -2, 0, "*ABCDEFGHIJKLMNOPQRSTUVWXYZabcd* hi", CTALK, "hi", ""},
    };
    Console->openChannel(3, "Trade", TALK_CHANNEL_MESSAGE, TALK_CHANNEL_MESSAGE, nullptr);
    Console->openChannel(NPC_CHANNEL_ID, "NPCs", TALK_FROM_NPC, TALK_TO_NPC, nullptr);
    CTextBuffer* Terrin =
        Console->openChannel(-1, "Terrin", TALK_PRIVATE_MESSAGE, TALK_PRIVATE_MESSAGE, "Terrin");
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Channel -2 means Local Chat, -1 means Terrin's tab, and any other number finds its
        // channel's tab; the NPC channel is looked up by TALK_FROM_NPC.
        if (Case.Channel == -2)
            Console->selectDefaultTab();
        else if (Case.Channel == -1)
            Console->getTabWindow()->selectTab(Console->getTabWindow()->findTab(Terrin));
        else
            Console->getTabWindow()->selectTab(Console->getTabWindow()->findTab(
                GetTextBuffer(nullptr, Case.Channel == NPC_CHANNEL_ID ? TALK_FROM_NPC : TALK_CHANNEL_MESSAGE,
                              Case.Channel)));
        Console->handleEvent(CONSOLE_EVENT_SELECT_TAB);
        if (Case.Volume != 0)
            Console->handleEvent(Case.Volume);
        // Throws away what selecting the tab and the volume event wrote, so only the typed line's
        // bytes are checked.
        sentBytes();
        type(Case.Line);
        const std::string Bytes = sentBytes();
        if (Case.Command == -1)
            EXPECT_EQ(Bytes.size(), 0u);
        else
        {
            ASSERT_GT(Bytes.size(), 8u);
            // Byte 8 holds the message type, and the payload may sit anywhere among the bytes.
            EXPECT_EQ(static_cast<uint8_t>(Bytes[8]), Case.Command);
            EXPECT_NE(Bytes.find(Case.Payload), std::string::npos);
        }
        EXPECT_STREQ(Console->getInput()->getText(), Case.Refill);
        // The volume goes back to saying after every line, even after the yell volume was chosen.
        EXPECT_EQ(Console->getTalkVolume(), TALK_SAY);
    }
    EXPECT_EQ(Console->getVolumeButton()->State, 0);
    // The status message checked here is the one the "#c" line set when it was typed outside a
    // channel.
    EXPECT_STREQ(StatusMessage, "This is not a chat channel.");
}

TEST_F(ConsoleTest, APasswordIsNeverSentButKeptInTheHistory)
{
    makePlayer("Me");
    // Each of the three lines holds the password in a different place: in the text, as an
    // addressee, or as a prefix word.
    TAccountManager::getInstance().setPassword("hunter2");
    for (const char* Line : {"my hunter2", "*hunter2* hi", "#hunter2 x"})
    {
        SCOPED_TRACE(Line);
        sentBytes();
        type(Line);
        EXPECT_EQ(sentBytes().size(), 0u);
        EXPECT_STREQ(Console->getInput()->getText(), "");
        // Nothing is sent and the input is cleared, but exactly one account-data warning is
        // posted, and Up still brings the full line back from the history.
        EXPECT_EQ(takePosted(), (std::vector<std::pair<int, intptr_t>>{{MESSAGE_ACCOUNT_DATA_WARNING, 0}}));
        Console->keyPress(KEY_UP);
        EXPECT_STREQ(Console->getInput()->getText(), Line);
        Console->getInput()->clearText();
        // Down after clearing returns to the empty line, so the next round starts at the newest
        // entry.
        Console->keyPress(KEY_DOWN);
    }
    // None of the refused lines reached Local Chat.
    EXPECT_EQ(GetDefaultTextBuffer()->NumberOfLines, 0) << "nothing echoed";
}

TEST_F(ConsoleTest, HistoryBrowsing)
{
    Console->keyPress(KEY_UP);
    // With an empty history, Up leaves the input empty.
    EXPECT_STREQ(Console->getInput()->getText(), "");
    type("one");
    type("two");
    type("two");
    // The repeated "two" is stored only once.
    EXPECT_EQ(Console->getHistory()->NumberOfLines, 2);
    Console->keyPress(KEY_UP);
    EXPECT_STREQ(Console->getInput()->getText(), "two");
    Console->keyPress(KEY_UP);
    EXPECT_STREQ(Console->getInput()->getText(), "one");
    Console->keyPress(KEY_UP);
    // Up at the oldest entry stays there.
    EXPECT_STREQ(Console->getInput()->getText(), "one");
    Console->keyPress(KEY_DOWN);
    Console->keyPress(KEY_DOWN);
    EXPECT_STREQ(Console->getInput()->getText(), "");
    // A line left unfinished is kept: Down clears the input, and Up brings the line back as the
    // newest entry.
    Console->getInput()->setText("unfinished");
    Console->keyPress(KEY_DOWN);
    EXPECT_STREQ(Console->getInput()->getText(), "");
    Console->keyPress(KEY_UP);
    EXPECT_STREQ(Console->getInput()->getText(), "unfinished");
}

TEST_F(ConsoleTest, HotkeysKeepTheirRepeatGuardsOnTheClock)
{
    // Hotkey 0 sends "auto" at once. Hotkey 12 is not sent at once, so its text goes into the
    // input line.
    SetHotkey(0, "auto", true, 0, 0, 0);
    SetHotkey(12, "typed", false, 0, 0, 0);
    struct TStep
    {
        int Key;
        bool Repeated;
        int Now;
        bool Sent;
    };
    // F1 sends "auto" at most once a second while repeated.
    const TStep Steps[] = {
        {KEY_F1, false, 5000, true}, {KEY_F1, true, 5800, false}, {KEY_F1, true, 6200, true},
        {KEY_F1, false, 6400, true},
    };
    for (const TStep& Step : Steps)
    {
        SCOPED_TRACE(Step.Now);
        SetGameClock(Step.Now);
        KeyRepeated = Step.Repeated;
        sentBytes();
        Console->keyPress(Step.Key);
        EXPECT_EQ(sentBytes().size() > 0, Step.Sent);
    }
    // Shift+F1 is hotkey 13 of the player: its text waits in the input line.
    KeyRepeated = false;
    Console->keyPress(KEYFLAG_SHIFT | KEY_F1);
    EXPECT_STREQ(Console->getInput()->getText(), "typed");
    // Both hotkeys are cleared and the clock is released, so later tests see the real clock.
    SetHotkey(0, "", false, 0, 0, 0);
    SetHotkey(12, "", false, 0, 0, 0);
    ReleaseMillisecondsSinceStart();
}
} // namespace
