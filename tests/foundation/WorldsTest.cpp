/*
 * Tests world files and the choice of the world to play. ParseWorldFile reads "key = value" lines
 * into a TWorld and a list of problems, each tied to a file and a line, with 0 standing for the
 * file as a whole. IsSafeWorldId limits which file stems are ids, and FillLoginServerTable repeats
 * servers up to ten. LoadWorldsFrom scans the player's and the system folder, adds the built-in
 * world unless it is left out, and picks the current world from the request, the remembered choice
 * or a lone world. GetWorlds, GetCurrentWorld, GetWebHost and the problem functions read what that
 * call left behind, and RememberWorldInPlay writes LAST_WORLD_FILE into the user folder.
 */
#include "foundation/Worlds.h"

#include "BuiltInWorld.h"
#include "InstallSettings.h"
#include "foundation/Paths.h"

#include "FileTestHelpers.h"
#include "platform/FaultSeam.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// A valid key: the built-in world's (the build checks it too).
const std::string KEY = BUILT_IN_RSA_MODULUS;

std::string GoodWorld(const std::string& Name = "Test World")
{
    return "# a world\nname = " + Name + "\nlogin = a.example.org, b.example.org:7272\nkey = " + KEY +
           "\nweb = https://www.example.org\n";
}

// The problems of a text as "line: text", one each.
std::vector<std::string> ProblemsOf(const std::string& Text, const std::string& File = "/w/test.world",
                                    const std::string& Id = "test")
{
    // Also checks that acceptance agrees with an empty problem list and that every problem names
    // the given file.
    TWorld World;
    std::vector<TWorldProblem> Problems;
    const bool Accepted = ParseWorldFile(Text, Id, File, World, Problems);
    EXPECT_EQ(Accepted, Problems.empty());
    std::vector<std::string> Lines;
    for (const TWorldProblem& Problem : Problems)
    {
        EXPECT_EQ(Problem.File, File);
        Lines.push_back(std::to_string(Problem.Line) + ": " + Problem.Text);
    }
    return Lines;
}

// A world file without the line of Key, with Line in its place (or appended).
std::string WithLine(const std::string& Key, const std::string& Line)
{
    std::string Text;
    bool Placed = false;
    std::string Good = GoodWorld();
    size_t Start = 0;
    // Every line of GoodWorld ends in '\n', so End is found on each pass and Start moves beyond
    // it.
    while (Start < Good.size())
    {
        const size_t End = Good.find('\n', Start);
        const std::string Current = Good.substr(Start, End - Start);
        Start = End + 1;
        // rfind at position 0 is a prefix test, and the " =" keeps "key" from matching a
        // "key-file" line.
        if (!Key.empty() && Current.rfind(Key + " =", 0) == 0)
        {
            if (!Line.empty())
                Text += Line + "\n";
            Placed = true;
            continue;
        }
        Text += Current + "\n";
    }
    if (!Placed && !Line.empty())
        Text += Line + "\n";
    return Text;
}

// Sets XDG_CONFIG_HOME for a test and puts it back.
class TConfigHome
{
public:
    // Remembers whether the variable existed at all, since restoring an unset variable means
    // unsetenv, not an empty value.
    explicit TConfigHome(const std::string& Folder)
    {
        const char* Old = std::getenv("XDG_CONFIG_HOME");
        Had = Old != nullptr;
        if (Had)
            Saved = Old;
        setenv("XDG_CONFIG_HOME", Folder.c_str(), 1);
    }
    ~TConfigHome()
    {
        if (Had)
            setenv("XDG_CONFIG_HOME", Saved.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

private:
    bool Had = false;
    std::string Saved;
};

std::vector<std::string> IdsOf(const std::vector<TWorld>& Worlds)
{
    std::vector<std::string> Ids;
    for (const TWorld& World : Worlds)
        Ids.push_back(World.Id);
    return Ids;
}
} // namespace

TEST(WorldFile, ReadsEveryKey)
{
    TWorld World;
    std::vector<TWorldProblem> Problems;
    // Blanks, tabs, comments, CR LF line ends and a byte-order mark are taken as an editor writes them.
    const std::string Text = "\xEF\xBB\xBF# comment\r\n\r\n  name\t=  K\xC3\xA4the's World \r\n"
                             "login = one.example, 10.0.0.2:7000 ,three-3.example:65535\r\n"
                             "key = " +
                             KEY + "\r\n   # indented comment\r\nweb = http://web.example:8080\r\n"
                                   "note = Account \xC2\xBBtester\xC2\xAB, password secret \r\n";
    // The name comes back trimmed, a server without a port gets DEFAULT_WORLD_LOGIN_PORT, blanks
    // around commas are dropped, and the web host keeps its port.
    ASSERT_TRUE(ParseWorldFile(Text, "mine", "/x/mine.world", World, Problems));
    EXPECT_TRUE(Problems.empty());
    EXPECT_EQ(World.Id, "mine");
    EXPECT_EQ(World.Name, "K\xE4the's World"); // Latin-1 inside the client
    ASSERT_EQ(World.LoginServers.size(), 3u);
    EXPECT_EQ(World.LoginServers[0].Host, "one.example");
    EXPECT_EQ(World.LoginServers[0].Port, DEFAULT_WORLD_LOGIN_PORT);
    EXPECT_EQ(World.LoginServers[1].Host, "10.0.0.2");
    EXPECT_EQ(World.LoginServers[1].Port, 7000);
    EXPECT_EQ(World.LoginServers[2].Port, 65535);
    EXPECT_EQ(World.Modulus, KEY);
    EXPECT_EQ(World.WebHost, "http://web.example:8080");
    EXPECT_EQ(World.Note, "Account \xBBtester\xAB, password secret");
    EXPECT_EQ(World.File, "/x/mine.world");
    // The note is optional.
    ASSERT_TRUE(ParseWorldFile(GoodWorld(), "mine", "/x/mine.world", World, Problems));
    EXPECT_EQ(World.Note, "");
}

TEST(WorldFile, TakesTheKeyFromAKeyFileBesideIt)
{
    TTempDirectory Folder;
    std::filesystem::create_directory(Folder / "keys");
    // The key may be split over lines with blanks around the pieces; the digits are joined into
    // one number.
    WriteFile(Folder / "keys/modulus.txt", "  " + KEY.substr(0, 100) + "\n" + KEY.substr(100) + "\n");
    TWorld World;
    std::vector<TWorldProblem> Problems;
    // A relative key-file path is taken from the world file's folder, while the absolute one below
    // works wherever the world file lies.
    ASSERT_TRUE(ParseWorldFile(WithLine("key", "key-file = keys/modulus.txt"), "w", Folder / "w.world", World,
                               Problems));
    EXPECT_EQ(World.Modulus, KEY);
    ASSERT_TRUE(ParseWorldFile(WithLine("key", "key-file = " + (Folder / "keys/modulus.txt")), "w",
                               "/elsewhere/w.world", World, Problems));
    EXPECT_EQ(World.Modulus, KEY);
}

// Every bad case names its line (0: the file as a whole) and says what is wrong.
TEST(WorldFile, RefusesBadFilesNamingTheLine)
{
    TTempDirectory Folder;
    WriteFile(Folder / "short.txt", "12345\n");
    std::filesystem::create_directory(Folder / "folder.txt");
    // Even ends in 8, Small lacks KEY's first digit and Large has one digit more, giving the even,
    // 1022-bit and 1027-bit problems below.
    const std::string Even = KEY.substr(0, KEY.size() - 1) + "8";
    const std::string Small = KEY.substr(1);
    const std::string Large = KEY + "1";
    struct TCase
    {
        const char* What;
        std::string Text;
        std::vector<std::string> Problems;
    };
    // Expected problems come in the parser's order, with line numbers counted in the text after
    // WithLine. A key-file path that is too long loses its leading folders to "..." but keeps its
    // last folders and its file name.
    const std::vector<TCase> Cases = {
        {"unknown key",
         GoodWorld() + "colour = red\n",
         {"6: unknown key 'colour' (a world file knows name, login, key, key-file, web and note)"}},
        {"key without value", WithLine("name", "name ="), {"2: 'name' has no value"}},
        {"no equals sign", GoodWorld() + "just words\n", {"6: expected 'key = value', found 'just words'"}},
        {"duplicate key",
         GoodWorld() + "web = https://other.example\n",
         {"6: 'web' is given twice (first on line 5)"}},
        {"empty host", WithLine("login", "login = a.example, , b.example"), {"3: login server 2 is empty"}},
        {"bad host",
         WithLine("login", "login = a.example, bad_host!"),
         {"3: login server 2: 'bad_host!' is not a host name"}},
        {"empty host before port",
         WithLine("login", "login = :7171"),
         {"3: login server 1 has no host name"}},
        {"port zero",
         WithLine("login", "login = a.example:0"),
         {"3: login server 1: the port '0' is not a number from 1 to 65535"}},
        {"port too large",
         WithLine("login", "login = a.example:65536"),
         {"3: login server 1: the port '65536' is not a number from 1 to 65535"}},
        {"port not a number",
         WithLine("login", "login = a.example:http"),
         {"3: login server 1: the port 'http' is not a number from 1 to 65535"}},
        {"empty port",
         WithLine("login", "login = a.example:"),
         {"3: login server 1: the port '' is not a number from 1 to 65535"}},
        {"no login", WithLine("login", ""), {"0: no 'login' line: the world needs one to ten login servers"}},
        {"eleven servers",
         WithLine("login", "login = a,b,c,d,e,f,g,h,i,j,k"),
         {"3: more than ten login servers (11)"}},
        {"key too short",
         WithLine("key", "key = " + Small),
         {"4: the key is not a 1,024-bit odd decimal number: it has 1022 bits"}},
        {"key too long",
         WithLine("key", "key = " + Large),
         {"4: the key is not a 1,024-bit odd decimal number: it has 1027 bits"}},
        {"key even",
         WithLine("key", "key = " + Even),
         {"4: the key is not a 1,024-bit odd decimal number: it is even"}},
        {"key not decimal",
         WithLine("key", "key = 0x" + KEY),
         {"4: the key is not a 1,024-bit odd decimal number: it holds something else than the digits 0 to "
          "9"}},
        {"key with a leading zero",
         WithLine("key", "key = 0" + KEY),
         {"4: the key is not a 1,024-bit odd decimal number: it starts with a zero"}},
        {"no key",
         WithLine("key", ""),
         {"0: no 'key' or 'key-file' line: the world needs its servers' public key"}},
        {"key and key file",
         GoodWorld() + "key-file = short.txt\n",
         {"6: both 'key' and 'key-file' are given; use one"}},
        {"key file missing",
         WithLine("key", "key-file = missing.txt"),
         {"4: the key file '" + (Folder / "missing.txt") + "' does not exist"}},
        {"key file missing in a long path: folders go, the file's name stays",
         WithLine("key",
                  "key-file = /aaaaaaaaaa/bbbbbbbbbb/cccccccccc/dddddddddd/eeeeeeeeee/ffffffffff/gggggggggg/"
                  "hhhhhhhhhh/iiiiiiiiii/jjjjjjjjjj/nosuch.key"),
         {"4: the key file "
          "'.../eeeeeeeeee/ffffffffff/gggggggggg/hhhhhhhhhh/iiiiiiiiii/jjjjjjjjjj/nosuch.key' "
          "does not exist"}},
        {"key file a folder",
         WithLine("key", "key-file = folder.txt"),
         {"4: the key file '" + (Folder / "folder.txt") + "' is a folder, not a file"}},
        {"key file not a key",
         WithLine("key", "key-file = short.txt"),
         {"4: the key file '" + (Folder / "short.txt") +
          "' does not hold a 1,024-bit odd decimal number: it has 14 bits"}},
        {"web with a path",
         WithLine("web", "web = https://www.example.org/evil"),
         {"5: the web site must be http:// or https:// and a host with an optional port, like "
          "https://www.example.org, found 'https://www.example.org/evil'"}},
        {"web of another scheme",
         WithLine("web", "web = file:///etc/passwd"),
         {"5: the web site must be http:// or https:// and a host with an optional port, like "
          "https://www.example.org, found 'file:///etc/passwd'"}},
        {"web with a user",
         WithLine("web", "web = https://user@www.example.org"),
         {"5: the web site must be http:// or https:// and a host with an optional port, like "
          "https://www.example.org, found 'https://user@www.example.org'"}},
        {"no web", WithLine("web", ""), {"0: no 'web' line: the world needs its web site"}},
        {"name with a control character",
         WithLine("name", "name = a\x1b[31mred"),
         {"2: the name holds a control character"}},
        {"name too long",
         WithLine("name", "name = " + std::string(41, 'n')),
         {"2: the name is longer than 40 characters"}},
        // World files are UTF-8; the client shows Latin-1, 40 of its characters.
        {"name of 40 letters in UTF-8", WithLine("name", "name = " + std::string(20, 'a') + [] {
             // Twenty two-byte UTF-8 characters after twenty letters make 60 bytes but 40
             // characters, so the length limit counts characters, and the case expects no problem.
             std::string Umlauts;
             for (int i = 0; i < 20; ++i)
                 Umlauts += "\xC3\xBC";
             return Umlauts;
         }()), {}},
        {"name in Latin-1",
         WithLine("name", "name = M\xFCnchen"),
         {"2: the name is not UTF-8 text (the byte 0xFC at character 2); a world file is written in UTF-8"}},
        {"name cut in a character",
         WithLine("name", "name = Caf\xC3"),
         {"2: the name is not UTF-8 text (the byte 0xC3 at character 4); a world file is written in UTF-8"}},
        {"name in an overlong form",
         WithLine("name", "name = a\xE0\x81\x81"),
         {"2: the name is not UTF-8 text (the byte 0xE0 at character 2); a world file is written in UTF-8"}},
        {"name with a surrogate",
         WithLine("name", "name = \xED\xA0\x80"),
         {"2: the name is not UTF-8 text (the byte 0xED at character 1); a world file is written in UTF-8"}},
        {"name beyond Latin-1",
         WithLine("name", "name = 5 \xE2\x82\xAC World"),
         {"2: the name holds the character U+20AC, which the client cannot show (it shows the letters of "
          "Latin-1 only)"}},
        {"name beyond the plane",
         WithLine("name", "name = \xF0\x9F\x8C\x8D"),
         {"2: the name holds the character U+1F30D, which the client cannot show (it shows the letters of "
          "Latin-1 only)"}},
        {"name with a C1 control character",
         WithLine("name", "name = a\xC2\x9B" "31m"),
         {"2: the name holds a control character"}},
        {"note too long",
         GoodWorld() + "note = " + std::string(101, 'n') + "\n",
         {"6: the note is longer than 100 characters"}},
        {"note with a control character",
         GoodWorld() + "note = a\tb\n",
         {"6: the note holds a control character"}},
        {"note in Latin-1",
         GoodWorld() + "note = Kennwort gr\xFCn\n",
         {"6: the note is not UTF-8 text (the byte 0xFC at character 12); a world file is written in UTF-8"}},
        {"note twice",
         GoodWorld() + "note = a\nnote = b\n",
         {"7: 'note' is given twice (first on line 6)"}},
        {"over-long line",
         GoodWorld() + "# " + std::string(1100, 'x') + "\n",
         {"6: the line is longer than 1024 characters"}},
        {"NUL byte",
         GoodWorld() + std::string("# a\0b\n", 6),
         {"6: the line holds a NUL byte; a world file is text"}},
        {"empty file",
         "",
         {"0: no 'name' line: the world needs a name to be shown",
          "0: no 'login' line: the world needs one to ten login servers",
          "0: no 'key' or 'key-file' line: the world needs its servers' public key",
          "0: no 'web' line: the world needs its web site"}},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        // The world file lies in Folder, so relative key-file names resolve there, as the expected
        // paths of missing.txt and short.txt show.
        EXPECT_EQ(ProblemsOf(Case.Text, Folder / "test.world"), Case.Problems);
    }
    // An id that could name a folder outside the player's folders is refused.
    for (const char* Id : {"..", "a/b", "", "a b", "caf\xC3\xA9"})
        EXPECT_EQ(
            ProblemsOf(GoodWorld(), "/w/x.world", Id),
            std::vector<std::string>{"0: the file's name is no world id: it may hold only letters, digits, "
                                     "'-' and '_' before \".world\""})
            << Id;
}

TEST(WorldFile, SafeIds)
{
    // Sixty-four characters is the longest id accepted, and the 65-character one below is refused.
    // Dots, slashes, blanks, control bytes and high bytes each make IsSafeWorldId refuse the id.
    for (const char* Id :
         {"local", "a", "My-World_2", "x123456789012345678901234567890123456789012345678901234567890123"})
        EXPECT_TRUE(IsSafeWorldId(Id)) << Id;
    for (const char* Id : {"", ".", "..", ".hidden", "a/b", "a\\b", "a b", "a.b", "a\nb", "~", "\xE9",
                           "x1234567890123456789012345678901234567890123456789012345678901234"})
        EXPECT_FALSE(IsSafeWorldId(Id)) << Id;
}

TEST(WorldFile, FewerThanTenServersRepeatInOrder)
{
    // Fewer than ten servers are repeated in order until there are ten entries. Ten servers stay
    // as given, and none give an empty table.
    const std::vector<TWorldLoginServer> Three = {{"a", 1}, {"b", 2}, {"c", 3}};
    std::string Order;
    for (const TWorldLoginServer& Server : FillLoginServerTable(Three))
        Order += Server.Host;
    EXPECT_EQ(Order, "abcabcabca");
    const std::vector<TWorldLoginServer> Table = FillLoginServerTable({{"only", 7000}});
    ASSERT_EQ(Table.size(), 10u);
    for (const TWorldLoginServer& Server : Table)
        EXPECT_EQ(Server.Port, 7000);
    std::vector<TWorldLoginServer> Ten;
    for (int i = 0; i < 10; ++i)
        Ten.push_back({std::string(1, static_cast<char>('a' + i)), 1});
    Order.clear();
    for (const TWorldLoginServer& Server : FillLoginServerTable(Ten))
        Order += Server.Host;
    EXPECT_EQ(Order, "abcdefghij");
    EXPECT_TRUE(FillLoginServerTable({}).empty());
}

// Each test gets its folders under its own temporary directory. SetUp points the global
// UserDirectory at Data, so remembered choices land there.
class WorldLookup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(Player);
        std::filesystem::create_directories(System);
        std::filesystem::create_directories(Data);
        // Saved whole with memcpy, so TearDown puts back every byte of the global buffer.
        std::memcpy(SavedUser, UserDirectory, PATH_LENGTH);
        std::strcpy(UserDirectory, Data.c_str());
    }
    void TearDown() override
    {
        std::memcpy(UserDirectory, SavedUser, PATH_LENGTH);
        // Loading again from empty folders replaces the global world state this test left behind.
        LoadWorldsFrom(TWorldFolders{}, "");
    }
    // Only two folders are given, so BuiltIn keeps its default, which includes the built-in world,
    // as the first test shows.
    void load(const std::string& Requested = "") { LoadWorldsFrom({Player, System}, Requested); }
    std::string current() const { return GetCurrentWorld() != nullptr ? GetCurrentWorld()->Id : "<none>"; }

    TTempDirectory Folder;
    std::string Player = Folder / "config/nemra/worlds";
    std::string System = Folder / "etc/nemra/worlds";
    std::string Data = Folder / "data";
    char SavedUser[PATH_LENGTH] = {};
};

TEST_F(WorldLookup, OnlyTheBuiltInWorldIsChosenAtOnce)
{
    // With no request, no remembered choice and the built-in world alone, that world is chosen; it
    // has no file, and the web host is its own.
    load();
    EXPECT_EQ(IdsOf(GetWorlds()), std::vector<std::string>{BUILT_IN_WORLD_ID});
    EXPECT_EQ(current(), BUILT_IN_WORLD_ID);
    EXPECT_EQ(GetCurrentWorld()->Name, BUILT_IN_WORLD_NAME);
    EXPECT_EQ(GetCurrentWorld()->Note, BUILT_IN_WORLD_NOTE);
    EXPECT_EQ(GetCurrentWorld()->Modulus, BUILT_IN_RSA_MODULUS);
    EXPECT_EQ(GetWebHost(), BUILT_IN_WEB_HOST);
    EXPECT_TRUE(GetCurrentWorld()->File.empty());
    EXPECT_TRUE(GetWorldProblems().empty());
}

TEST_F(WorldLookup, ThePlayersFileWinsOverTheSystems)
{
    WriteFile(System + "/shared.world", GoodWorld("System's"));
    WriteFile(Player + "/shared.world", GoodWorld("Player's"));
    WriteFile(System + "/only-system.world", GoodWorld("Beta"));
    WriteFile(Player + "/only_player.world", GoodWorld("Alpha"));
    // Not world files: other names, a hidden file, a backup copy.
    WriteFile(Player + "/notes.txt", "x");
    // A hidden file and a "shared.world~" copy are skipped although their content is valid.
    WriteFile(Player + "/.hidden.world", GoodWorld());
    WriteFile(Player + "/shared.world~", GoodWorld());
    load();
    // No problem is recorded: the skipped names are not world files, and the shadowed system file
    // was valid.
    EXPECT_TRUE(GetWorldProblems().empty()) << DescribeWorldProblems();
    // Sorted by name for the list.
    EXPECT_EQ(IdsOf(GetWorlds()),
              (std::vector<std::string>{"only_player", "only-system", BUILT_IN_WORLD_ID, "shared"}));
    // For the shared id, the player's file wins, name and path alike.
    for (const TWorld& World : GetWorlds())
        if (World.Id == "shared")
        {
            EXPECT_EQ(World.Name, "Player's");
            EXPECT_EQ(World.File, Player + "/shared.world");
        }
    // More than one world and no choice yet: the player chooses.
    EXPECT_EQ(current(), "<none>");
    // Without a current world, GetWebHost still answers with the built-in world's host.
    EXPECT_EQ(GetWebHost(), BUILT_IN_WEB_HOST);
}

TEST_F(WorldLookup, BadFilesAreToldAndTheOthersStayUsable)
{
    WriteFile(Player + "/good.world", GoodWorld());
    WriteFile(Player + "/broken.world", WithLine("login", "login = a:0"));
    // A broken file of the player's is not replaced by the system's of that name.
    WriteFile(System + "/broken.world", GoodWorld());
    std::filesystem::create_directory(Player + "/folder.world");
    WriteFile(Player + "/bad name.world", GoodWorld());
    WriteFile(Player + "/local.world", GoodWorld());
    WriteFile(Player + "/big.world", std::string(70000, '#'));
    // The expected text lists the files in name order, each as "file: text" or "file, line N:
    // text", with the failed request last. The unknown requested id leaves no world chosen.
    load("missing");
    // Only the good world joins the built-in one. The folder, the bad id, the 70000-byte file and
    // the reserved id "local" are each told and left out, and the broken player's file keeps the
    // system's broken.world out too.
    EXPECT_EQ(IdsOf(GetWorlds()), (std::vector<std::string>{BUILT_IN_WORLD_ID, "good"}));
    EXPECT_EQ(
        DescribeWorldProblems(),
        Player +
            "/bad name.world: the file's name is no world id: it may hold only letters, digits, '-' and "
            "'_' before \".world\"\n" +
            Player + "/big.world: the world file is larger than 65536 bytes\n" + Player +
            "/broken.world, line 3: login server 1: the port '0' is not a number from 1 to 65535\n" + Player +
            "/folder.world: the world file is a folder, not a file\n" + Player +
            "/local.world: 'local' is the built-in world; a world file of that name is not used\n"
            "nemra world missing: there is no such world (no usable 'missing.world' in " +
            Player + " or " + System + ")");
    EXPECT_EQ(current(), "<none>");
}

TEST_F(WorldLookup, AnUnreadableFileIsTold)
{
    WriteFile(Player + "/locked.world", GoodWorld());
    // With every permission bit removed the file should not open; for a user who can still read
    // it, the test is skipped.
    std::filesystem::permissions(Player + "/locked.world", std::filesystem::perms::none);
    std::ifstream Probe(Player + "/locked.world");
    if (Probe.is_open())
        GTEST_SKIP() << "the file modes do not hold for this user (root)";
    load();
    // The reason ends with the system's error text for the failed open.
    EXPECT_EQ(DescribeWorldProblems(),
              Player + "/locked.world: the world file cannot be read: Permission denied");
}

TEST_F(WorldLookup, TheChoiceIsRememberedAndAFileIsForOneRun)
{
    WriteFile(Player + "/one.world", GoodWorld("One"));
    WriteFile(System + "/two.world", GoodWorld("Two"));
    // Asking for a world makes it current for this run only; nothing is written until
    // RememberWorldInPlay.
    load("two");
    EXPECT_EQ(current(), "two");
    // Only once the start has put it in play does it become the choice.
    EXPECT_FALSE(std::filesystem::exists(Data + "/" + LAST_WORLD_FILE));
    RememberWorldInPlay();
    // A plain load now picks the remembered "two".
    load();
    EXPECT_EQ(current(), "two");
    ASSERT_TRUE(SelectWorld("one"));
    // An unknown id is refused, and the current world stays.
    EXPECT_FALSE(SelectWorld("three"));
    EXPECT_EQ(current(), "one");
    // Put in play, it is the choice only once it has played.
    EXPECT_EQ(ReadFile(Data + "/" + LAST_WORLD_FILE), "two\n");
    RememberWorldInPlay();
    EXPECT_EQ(ReadFile(Data + "/" + LAST_WORLD_FILE), "one\n");
    load();
    EXPECT_EQ(current(), "one");

    // A file named on the command line plays for this run, under its stem,
    // and is never remembered; it stands in for the world of that id only
    // when it is that world (its note or web site may differ).
    std::filesystem::create_directory(Folder / "tmp");
    WriteFile(Folder / "tmp/two.world", GoodWorld("Two") + "note = for this run\n");
    WriteFile(Folder / "tmp/three.world", GoodWorld("Three"));
    // The file plays under its stem "two", in place of the configured two for this run, so the
    // list stays at one, two and the built-in world.
    load(Folder / "tmp/two.world");
    EXPECT_EQ(current(), "two");
    EXPECT_EQ(GetCurrentWorld()->Note, "for this run");
    EXPECT_EQ(GetWorlds().size(), 3u);
    ASSERT_TRUE(SelectWorld("two"));
    // Even selected again, the world from the file is not remembered, and the note keeps "one".
    RememberWorldInPlay();
    EXPECT_EQ(ReadFile(Data + "/" + LAST_WORLD_FILE), "one\n");
    load(Folder / "tmp/three.world");
    EXPECT_EQ(current(), "three");
    ASSERT_TRUE(SelectWorld("one"));
    // "three" exists only as a command-line file, so remembering it also leaves "one".
    ASSERT_TRUE(SelectWorld("three"));
    RememberWorldInPlay();
    EXPECT_EQ(ReadFile(Data + "/" + LAST_WORLD_FILE), "one\n");
    load();
    EXPECT_EQ(current(), "one");

    // A remembered world that is gone, or a damaged note, leaves the choice open.
    WriteFile(Data + "/" + LAST_WORLD_FILE, "../../etc\n");
    load();
    EXPECT_EQ(current(), "<none>");
    // A bad file on the command line is told; the remembered world plays.
    WriteFile(Data + "/" + LAST_WORLD_FILE, "one\n");
    WriteFile(Folder / "tmp/bad.world", "name = x\n");
    load(Folder / "tmp/bad.world");
    EXPECT_EQ(current(), "one");
    // The bad file lacks login, key and web, giving three problems, yet the remembered "one"
    // plays.
    EXPECT_EQ(GetWorldProblems().size(), 3u);
    load(Folder / "tmp/none.world");
    EXPECT_EQ(DescribeWorldProblems(), Folder / "tmp/none.world" + ": the world file does not exist");
}

// One folder, one world: a file whose id a configured world has, and that is
// another world (another name, other servers or another key), is refused,
// named with the world whose folder it would take.
TEST_F(WorldLookup, AFileNeverTakesTheFolderOfAnotherWorld)
{
    // Playing and remembering "patch" makes it the world that a conflicting file falls back to.
    WriteFile(Player + "/patch.world", GoodWorld("Patch"));
    load("patch");
    RememberWorldInPlay();
    std::filesystem::create_directory(Folder / "tmp");
    const std::string File = Folder / "tmp/patch.world";
    // The fixed end of every refusal message.
    const std::string Rest =
        ", and two worlds never share a folder (it holds a world's explored map, crash reports and data files): "
        "rename this file to play it ('patch-2.world', say)";
    // The patch world with Line in place of its line of Key.
    const auto Patch = [](const std::string& Key, const std::string& Line)
    {
        std::string Text = WithLine(Key, Line);
        // "Test World" is ten characters, replaced by the configured name so that only the changed
        // line differs.
        return Text.replace(Text.find("Test World"), 10, "Patch");
    };
    std::string OtherKey = KEY;
    // Flips one digit in the middle between 1 and 2, giving a different key of the same length
    // that keeps KEY's last digit.
    OtherKey[100] = OtherKey[100] == '1' ? '2' : '1';
    struct TCase
    {
        const char* What;
        std::string Text;
        std::string Problem; // empty: it is the configured world and plays
    } Cases[] = {
        {"the same world", GoodWorld("Patch") + "note = hi\n", ""},
        {"another server", Patch("login", "login = a.example.org, b.example.org:7273"), "other login servers"},
        {"the servers in another order",
         Patch("login", "login = b.example.org:7272, a.example.org"),
         "other login servers"},
        {"another key and name", WithLine("key", "key = " + OtherKey), "another name and another key"},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        WriteFile(File, Case.Text);
        load(File);
        // Each case leaves "patch" current. A different note alone still counts as the same world,
        // but login servers compare in order, so a reordered list is another world.
        EXPECT_EQ(current(), "patch");
        if (Case.Problem.empty())
        {
            EXPECT_EQ(GetCurrentWorld()->File, File);
            EXPECT_TRUE(GetWorldProblems().empty()) << DescribeWorldProblems();
            continue;
        }
        // The remembered world plays, the configured one.
        EXPECT_EQ(GetCurrentWorld()->File, Player + "/patch.world");
        EXPECT_EQ(DescribeWorldProblems(), File + ": its id 'patch' is the world of " + Player +
                                               "/patch.world ('Patch'), which has " + Case.Problem + Rest);
    }
    // The built-in world's folder is no more open to another world.
    WriteFile(Folder / "tmp/local.world", GoodWorld("Local"));
    load(Folder / "tmp/local.world");
    // The built-in id is refused in the same way; only the start of that message is checked.
    EXPECT_TRUE(DescribeWorldProblems().find(": its id 'local' is the built-in world (") != std::string::npos)
        << DescribeWorldProblems();
}

// A world chosen last that can no longer be played is never replaced by
// another in the player's place, even the only one left: the player chooses,
// told why. A first start with a single world plays it.
TEST_F(WorldLookup, AWorldThatIsGoneIsNotReplacedSilently)
{
    // A first start with one world plays it.
    load();
    EXPECT_EQ(current(), BUILT_IN_WORLD_ID);
    WriteFile(Player + "/gone.world", GoodWorld("Gone"));
    load("gone");
    EXPECT_EQ(current(), "gone");
    RememberWorldInPlay();
    // The remembered world loses its key line, which makes its file unusable.
    WriteFile(Player + "/gone.world", WithLine("key", ""));
    load();
    EXPECT_EQ(IdsOf(GetWorlds()), std::vector<std::string>{BUILT_IN_WORLD_ID});
    EXPECT_EQ(current(), "<none>");
    // There are two problems, the broken file itself and then the entry for the world played last,
    // whose File field holds a description rather than a path.
    ASSERT_EQ(GetWorldProblems().size(), 2u);
    EXPECT_EQ(GetWorldProblems()[1].File, "The world played last, 'gone'");
    EXPECT_EQ(GetWorldProblems()[1].Text, "it can no longer be played (no usable 'gone.world' in " + Player +
                                              " or " + System + "); choose the world to play in \"Enter Game\"");
    // A world asked for on the command line that cannot be played is not replaced either.
    std::filesystem::remove(Player + "/gone.world");
    std::filesystem::remove(Data + "/" + LAST_WORLD_FILE);
    // With nothing remembered, a request for a missing world still leaves no world current, and
    // only the plain load then picks the lone built-in world.
    load("missing");
    EXPECT_EQ(current(), "<none>");
    load();
    EXPECT_EQ(current(), BUILT_IN_WORLD_ID);
}

#ifdef NEMRA_TEST_HOOKS
// A folder of world files that cannot be read is told, never taken for one
// without worlds; with no world left, none is offered to choose.
TEST_F(WorldLookup, AFolderOfWorldFilesThatCannotBeReadIsTold)
{
    WriteFile(Player + "/one.world", GoodWorld("One"));
    WriteFile(Data + "/" + LAST_WORLD_FILE, "one\n");
    for (const Platform::TCallKind Kind : {Platform::TCallKind::OPENDIR, Platform::TCallKind::READDIR})
    {
        SCOPED_TRACE(Platform::CallKindName(Kind));
        // FailCall arms an EIO failure for this call kind, with 1 for opendir and 3 for readdir as
        // its second argument. CallsFailed must report the one failure before ClearCallFaults
        // disarms it.
        Platform::FailCall(Kind, Kind == Platform::TCallKind::OPENDIR ? 1 : 3, EIO);
        // BuiltIn is false, so the unreadable player folder leaves no world at all, and the
        // remembered "one" is told as gone.
        LoadWorldsFrom({Player, System, false}, "");
        EXPECT_EQ(Platform::CallsFailed(), 1);
        Platform::ClearCallFaults();
        EXPECT_TRUE(GetWorlds().empty());
        EXPECT_EQ(DescribeWorldProblems(),
                  Player + ": the folder of world files cannot be read: " + std::strerror(EIO) +
                      "; its worlds are not in the list\nThe world played last, 'one': it can no longer be played "
                      "(no usable 'one.world' in " +
                      Player + " or " + System + ")");
    }
    // A folder that is not there holds no worlds, said by nobody.
    std::filesystem::remove_all(System);
    // A missing system folder is no problem, the player's folder reads again, and the remembered
    // "one" plays.
    load();
    EXPECT_EQ(current(), "one");
    EXPECT_TRUE(GetWorldProblems().empty()) << DescribeWorldProblems();
}
#endif

// nemra-localworld leaves out the built-in world, which has no server while
// the local world plays: it is neither listed nor played, also where the
// player chose it last, and a choice of it is not told as a world gone.
TEST_F(WorldLookup, TheBuiltInWorldCanBeLeftOut)
{
    const std::string File = Folder / "localworld.world";
    WriteFile(File, GoodWorld("Local World (nemra-localworld)"));
    // The built-in world was chosen last; with it left out, that choice is neither played nor told
    // as gone.
    WriteFile(Data + "/" + LAST_WORLD_FILE, std::string(BUILT_IN_WORLD_ID) + "\n");
    struct TCase
    {
        const char* What;
        std::string Requested;
        bool Beta;
        std::vector<std::string> Ids;
        std::string Current;
    } Cases[] = {
        {"the local world's file", File, false, {"alpha", "localworld"}, "localworld"},
        {"no world asked for, one world", "", false, {"alpha"}, "alpha"},
        {"no world asked for, two worlds", "", true, {"alpha", "beta"}, "<none>"},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        // Each case starts without beta.world, so only the case with Beta set has two worlds.
        std::filesystem::remove(Player + "/beta.world");
        WriteFile(Player + "/alpha.world", GoodWorld("Alpha"));
        if (Case.Beta)
            WriteFile(Player + "/beta.world", GoodWorld("Beta"));
        // Without the built-in world, a lone world is chosen by itself, while two worlds leave the
        // choice open.
        LoadWorldsFrom({Player, System, false}, Case.Requested);
        EXPECT_EQ(IdsOf(GetWorlds()), Case.Ids);
        EXPECT_EQ(current(), Case.Current);
        EXPECT_TRUE(GetWorldProblems().empty()) << DescribeWorldProblems();
    }
    // Only the run that leaves it out.
    load();
    // A load with the default folders brings the built-in world back.
    EXPECT_EQ(current(), BUILT_IN_WORLD_ID);
}

TEST(WorldFolders, FollowTheXdgConfigHomeAndTheProgram)
{
    TTempDirectory Folder;
    TUserFolderIn Data(Folder / "data");
    // ProgramDirectory is the global buffer GetWorldFolders builds the system folder from.
    std::strcpy(ProgramDirectory, "/opt/nemra/bin");
    {
        // The player's folder lies under XDG_CONFIG_HOME. The system folder is
        // INSTALLED_WORLDS_FROM_PROGRAM resolved against the program folder, with "." and ".."
        // removed by lexically_normal.
        TConfigHome Home(Folder.Path);
        const TWorldFolders Folders = GetWorldFolders();
        EXPECT_EQ(Folders.Player, Folder / "nemra/worlds");
        EXPECT_EQ(Folders.System, (std::filesystem::path("/opt/nemra/bin") / INSTALLED_WORLDS_FROM_PROGRAM)
                                      .lexically_normal()
                                      .string());
    }
    // A relative XDG_CONFIG_HOME is ignored, as the desktop's rules say.
    const std::string Home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    // Relative stays set for the rest of the test, so the folder comes from HOME/.config; its
    // destructor restores the variable at the end.
    TConfigHome Relative("relative/ignored");
    setenv("HOME", Folder.Path.c_str(), 1);
    EXPECT_EQ(GetWorldFolders().Player, Folder / ".config/nemra/worlds");
    // HOME is put back, or set empty when it had no value.
    setenv("HOME", Home.c_str(), 1);
    // nemra-localworld's word leaves out the built-in world; an empty one does not.
    for (const auto& [Value, BuiltIn] : {std::pair{"1", false}, {"", true}})
    {
        // Any nonempty value leaves the built-in world out, while an empty value or none keeps it.
        setenv("NEMRA_WITHOUT_BUILT_IN_WORLD", Value, 1);
        EXPECT_EQ(GetWorldFolders().BuiltIn, BuiltIn) << "'" << Value << "'";
    }
    unsetenv("NEMRA_WITHOUT_BUILT_IN_WORLD");
    EXPECT_TRUE(GetWorldFolders().BuiltIn);
}
