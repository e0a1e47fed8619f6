/*
 * Keeps, as file-scope state, the worlds the client can play, the problems found while reading
 * them and the world in play. LoadWorldsFrom clears it all, then adds the built-in world, which is
 * built as world-file text and parsed like any file. It next adds the world files of the player's
 * folder and then of the system folder, where the first file of an id wins. Last, it picks the
 * world in play from the command-line request, the remembered choice or a lone world.
 * ParseWorldFile checks every line into a TWorld, collecting every problem rather than stopping at
 * the first. SelectWorld, LeaveWorld and RememberWorldInPlay change and save the choice;
 * AcceptWorldKey marks the ids whose folder of another key may be taken.
 */
#include "foundation/Worlds.h"

#include "BuiltInWorld.h"
#include "InstallSettings.h"
#include "foundation/Paths.h"
#include "foundation/PlainFile.h"
#include "foundation/SafeFile.h"
#include "foundation/TextUtils.h"
#include "platform/Directories.h"
#include "platform/Latin1.h"

#include <cinttypes>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

namespace
{
// Far more than a world needs (a key is 309 digits); a longer line or file is
// not one of ours.
constexpr size_t MAX_LINE_LENGTH = 1024;
// A world file larger than this is refused by ReadSmallFile as "larger than 65536 bytes".
constexpr int64_t MAX_WORLD_FILE_SIZE = 64 * 1024;
// Room for a 309-digit key with any spaces and line breaks around it.
constexpr int64_t MAX_KEY_FILE_SIZE = 4096;
// Counted in Latin-1 characters after conversion, as ParseShownText compares the converted text's
// size.
constexpr size_t MAX_NAME_LENGTH = 40;
// A note is one line under the choice of world.
constexpr size_t MAX_NOTE_LENGTH = 100;
constexpr size_t MAX_ID_LENGTH = 64;
constexpr size_t MAX_HOST_LENGTH = 253;
// CheckModulus demands exactly this many bits, neither fewer nor more.
constexpr int MODULUS_BITS = 1024;

const char* const BUILT_IN_FILE = "the built-in world (build settings)";

// AddWorld replaces entries in place and SortWorlds reorders them at the end of a load, so an
// index from FindWorld holds only until the list next changes.
std::vector<TWorld> Worlds;
// Grows in the order problems are found; only LoadWorldsFrom empties it.
std::vector<TWorldProblem> Problems;
// The world in play, held here alone; empty while the player has to choose.
std::optional<TWorld> InPlay;
// The ids of worlds given for this run only (a file on the command line):
// never remembered as the choice.
std::set<std::string> ThisRunOnly;
// The worlds played in their folder of another key (AcceptWorldKey).
std::set<std::string> AcceptedKeys;
// GetWebHost returns a reference to this when no world is in play, so it lives as long as the
// program.
const std::string BuiltInWebHost = BUILT_IN_WEB_HOST;
const std::string BuiltInId = BUILT_IN_WORLD_ID;

// Drops spaces and tabs at both ends, and a carriage return at the end, so that CRLF lines read
// the same: "  name \r" becomes "name".
std::string TrimEnds(const std::string& Text)
{
    size_t Start = 0, End = Text.size();
    while (Start < End && (Text[Start] == ' ' || Text[Start] == '\t'))
        ++Start;
    while (End > Start && (Text[End - 1] == ' ' || Text[End - 1] == '\t' || Text[End - 1] == '\r'))
        --End;
    return Text.substr(Start, End - Start);
}

// The empty text is not digits, so an empty port or key fails here.
bool IsDigits(const std::string& Text)
{
    return !Text.empty() &&
           std::all_of(Text.begin(), Text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Only ASCII letters and digits count; Latin-1 letters do not.
bool IsAsciiAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A text quoted in a problem: cut short and with its control bytes shown, so a
// hostile file cannot fill or garble the box.
std::string Quote(const std::string& Text)
{
    std::string Shown;
    // Cuts after 40 bytes, not characters, and turns control bytes into '?'; "..." marks a cut.
    for (size_t i = 0; i < Text.size() && i < 40; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(Text[i]);
        Shown += c < 32 || c == 127 ? '?' : static_cast<char>(c);
    }
    if (Text.size() > 40)
        Shown += "...";
    return "'" + Shown + "'";
}

// A path quoted in a problem: a long one loses folders at its front, never
// a part of its file name, so the player can still tell which file it is.
std::string QuotePath(const std::string& Path)
{
    constexpr size_t LONGEST = 80;
    std::string Shown = Path;
    // Example: a 100-byte path with slashes at 10, 50 and 90. The tail from 10 needs 93 bytes with
    // "...", which is too many; the tail from 50 needs 53, so "..." plus the path from byte 50 is
    // shown. When no slash fits, the cut falls at the last slash, keeping the whole file name.
    if (Shown.size() > LONGEST)
    {
        const size_t Name = Shown.rfind('/');
        size_t Cut = Name == std::string::npos ? 0 : Name;
        // The folders nearest the file that still fit.
        for (size_t Slash = Shown.find('/', 1); Slash != std::string::npos && Slash < Cut;
             Slash = Shown.find('/', Slash + 1))
            if (Shown.size() - Slash + 3 <= LONGEST)
            {
                Cut = Slash;
                break;
            }
        Shown = "..." + Shown.substr(Cut);
        // A file name longer than any line is not a name a player can read.
        if (Shown.size() > 2 * LONGEST)
            Shown = Shown.substr(0, 2 * LONGEST) + "...";
    }
    // Control bytes are replaced only after cutting, so the cut counts the path's own bytes.
    for (char& c : Shown)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            c = '?';
    return "'" + Shown + "'";
}

// A host name or an IPv4 address as the resolver takes it.
bool IsHostName(const std::string& Host)
{
    // The first character must be a letter or a digit, a dot may not follow a dot or a '-', and
    // the last character may not be '-': "a..b" and "a-.b" are refused.
    if (Host.empty() || Host.size() > MAX_HOST_LENGTH || !IsAsciiAlnum(Host[0]))
        return false;
    char Previous = 0;
    for (char c : Host)
    {
        if (!IsAsciiAlnum(c) && c != '-' && c != '.')
            return false;
        if (c == '.' && (Previous == '.' || Previous == '-'))
            return false;
        Previous = c;
    }
    return Host.back() != '-';
}

// A port of 1 to 65535 in decimal digits.
bool ParsePort(const std::string& Text, uint16_t& Port)
{
    // Five digits at most, so std::stol cannot overflow; leading zeros pass, as "00080" is port
    // 80.
    if (!IsDigits(Text) || Text.size() > 5)
        return false;
    const long Value = std::stol(Text);
    if (Value < 1 || Value > 65535)
        return false;
    Port = static_cast<uint16_t>(Value);
    return true;
}

// Why Text is not the servers' modulus, or empty when it is one: a decimal
// number of exactly 1,024 bits, odd.
std::string CheckModulus(const std::string& Text)
{
    // The checks run in this order, and the first that fails gives the reason told.
    if (Text.empty())
        return "it is empty";
    if (!IsDigits(Text))
        return "it holds something else than the digits 0 to 9";
    if (Text[0] == '0')
        return "it starts with a zero";
    // A 1,024-bit number has 309 digits, so this only stops texts far too long before the slower
    // arithmetic below.
    if (Text.size() > 400)
        return "it has far more than 1,024 bits";
    // Base 2^32 limbs, least significant first.
    std::vector<uint32_t> Limbs;
    // Each digit multiplies the number by ten and adds the digit, limb by limb; a carry left over
    // becomes a new top limb.
    for (char Digit : Text)
    {
        uint64_t Carry = static_cast<uint64_t>(Digit - '0');
        for (uint32_t& Limb : Limbs)
        {
            const uint64_t Value = static_cast<uint64_t>(Limb) * 10 + Carry;
            Limb = static_cast<uint32_t>(Value);
            Carry = Value >> 32;
        }
        if (Carry != 0)
            Limbs.push_back(static_cast<uint32_t>(Carry));
    }
    int Bits = 0;
    if (!Limbs.empty())
    {
        // Example: "4294967296" ends as the limbs {0, 1}, so Bits is 32 for the full lower limb
        // plus 1 for the top limb's single bit, giving 33.
        Bits = static_cast<int>(Limbs.size() - 1) * 32;
        for (uint32_t Top = Limbs.back(); Top != 0; Top >>= 1)
            ++Bits;
    }
    if (Bits != MODULUS_BITS)
        return "it has " + std::to_string(Bits) + " bits";
    // Ten is even, so the last decimal digit alone decides whether the number is odd.
    if ((Text.back() - '0') % 2 == 0)
        return "it is even";
    return std::string();
}

// Holds references to the file name and the caller's problem list; any problem sets Failed, so
// parsing goes on to report the rest and fails only at the end.
struct TParser
{
    const std::string& File;
    std::vector<TWorldProblem>& Problems;
    bool Failed = false;

    void problem(int Line, const std::string& Text)
    {
        Problems.push_back({File, Line, Text});
        Failed = true;
    }
};

// Splits Value at every comma and trims each entry, so "a, ,b" gives an empty second entry. A
// server without a colon keeps TWorldLoginServer's default port.
void ParseLogin(TParser& Parser, int Line, const std::string& Value, std::vector<TWorldLoginServer>& Servers)
{
    std::vector<std::string> Entries;
    size_t Start = 0;
    for (;;)
    {
        const size_t Comma = Value.find(',', Start);
        Entries.push_back(
            TrimEnds(Value.substr(Start, Comma == std::string::npos ? std::string::npos : Comma - Start)));
        if (Comma == std::string::npos)
            break;
        Start = Comma + 1;
    }
    // Too many entries give one problem and no servers at all, so the entries themselves are never
    // checked.
    if (Entries.size() > static_cast<size_t>(MAX_WORLD_LOGIN_SERVERS))
    {
        Parser.problem(Line, "more than ten login servers (" + std::to_string(Entries.size()) + ")");
        return;
    }
    for (size_t i = 0; i < Entries.size(); ++i)
    {
        const std::string& Entry = Entries[i];
        const std::string Which = "login server " + std::to_string(i + 1);
        if (Entry.empty())
        {
            Parser.problem(Line, Which + " is empty");
            continue;
        }
        TWorldLoginServer Server;
        // Only the first colon splits, so "host:1:2" offers "1:2" as the port and is refused.
        const size_t Colon = Entry.find(':');
        Server.Host = Entry.substr(0, Colon);
        if (Server.Host.empty())
        {
            Parser.problem(Line, Which + " has no host name");
            continue;
        }
        if (!IsHostName(Server.Host))
        {
            Parser.problem(Line, Which + ": " + Quote(Server.Host) + " is not a host name");
            continue;
        }
        if (Colon != std::string::npos && !ParsePort(Entry.substr(Colon + 1), Server.Port))
        {
            Parser.problem(Line, Which + ": the port " + Quote(Entry.substr(Colon + 1)) +
                                     " is not a number from 1 to 65535");
            continue;
        }
        // Only entries without a problem are kept, though any problem makes ParseWorldFile throw
        // the whole world away.
        Servers.push_back(Server);
    }
}

bool ParseWeb(const std::string& Value, std::string& WebHost)
{
    // The scheme must be lowercase and at the very start; any other start fails.
    const size_t Scheme = Value.rfind("https://", 0) == 0 ? 8 : Value.rfind("http://", 0) == 0 ? 7 : 0;
    if (Scheme == 0)
        return false;
    const std::string Rest = Value.substr(Scheme);
    const size_t Colon = Rest.find(':');
    uint16_t Port = 0;
    // Anything after the host, a path such as "/x" too, fails the host-name check; the port is
    // only checked, then dropped.
    if (!IsHostName(Rest.substr(0, Colon)) ||
        (Colon != std::string::npos && !ParsePort(Rest.substr(Colon + 1), Port)))
        return false;
    // The whole value, scheme included, is kept as written.
    WebHost = Value;
    return true;
}

// The client's Latin-1 text of Value, a name or a note of a world file,
// which is UTF-8: false when it is not valid UTF-8 or holds a character the
// client cannot show or a control character, Failure saying which.
bool ParseShownText(const std::string& Value, const std::string& What, size_t Limit, std::string& Shown,
                    std::string& Failure)
{
    Shown = Platform::Utf8ToLatin1(Value.c_str());
    const Platform::TLatin1Fault Fault = Platform::FindLatin1Fault(Value.c_str());
    // Every character before a fault is shown as it was written.
    const size_t Clean = Fault.Character == 0 ? Shown.size() : Fault.Character - 1;
    for (size_t i = 0; i < Clean; ++i)
    {
        const unsigned char Byte = static_cast<unsigned char>(Shown[i]);
        // C1 controls, 0x80 to 0x9F in Latin-1, count as control characters too.
        if (Byte < 32 || Byte == 127 || (Byte >= 0x80 && Byte < 0xA0))
        {
            Failure = "the " + What + " holds a control character";
            return false;
        }
    }
    if (Fault.Character != 0 && Fault.Malformed)
    {
        char Byte[8];
        std::snprintf(Byte, sizeof(Byte), "0x%02X", Fault.Byte);
        Failure = "the " + What + " is not UTF-8 text (the byte " + Byte + " at character " +
                  std::to_string(Fault.Character) + "); a world file is written in UTF-8";
        return false;
    }
    if (Fault.Character != 0)
    {
        char Point[16];
        std::snprintf(Point, sizeof(Point), "U+%04" PRIX32, Fault.CodePoint);
        Failure = "the " + What + " holds the character " + Point +
                  ", which the client cannot show (it shows the letters of Latin-1 only)";
        return false;
    }
    // The length is checked last, in Latin-1 characters, after every other fault.
    if (Shown.size() > Limit)
    {
        Failure = "the " + What + " is longer than " + std::to_string(Limit) + " characters";
        return false;
    }
    return true;
}

// The folder a world file lies in, for its key file's relative name.
std::filesystem::path FolderOf(const std::string& File)
{
    std::filesystem::path Folder = std::filesystem::path(File).parent_path();
    // A bare file name has no parent, so its key file is looked for in the current folder.
    return Folder.empty() ? std::filesystem::path(".") : Folder;
}

// Reads a world file or a key file that the player or the system placed: a
// link is followed (administrators link them), but what it leads to must be a
// plain file of a sensible size. Failure says why in the player's words.
bool ReadSmallFile(const std::string& Path, int64_t Limit, std::string& Content, std::string& Failure)
{
    // The kind of what a link leads to is checked first, so a folder or a missing target gets its
    // own words before the path is resolved and read.
    const Platform::TEntryKind Kind = Platform::GetTargetKind(Path.c_str());
    if (Kind == Platform::TEntryKind::FOLDER)
    {
        Failure = "is a folder, not a file";
        return false;
    }
    if (Kind == Platform::TEntryKind::MISSING)
    {
        Failure = "does not exist";
        return false;
    }
    std::string Resolved;
    if (!Platform::ResolvePath(Path.c_str(), Resolved))
    {
        Failure = "cannot be read: " + SystemReasonInPlayersWords(errno);
        return false;
    }
    std::string Reason;
    TPlainFileOpen Result = TPlainFileOpen::FAILED;
    if (ReadPlainFile(Resolved.c_str(), Limit, Content, Reason, &Result))
        return true;
    switch (Result)
    {
    case TPlainFileOpen::NOT_A_FILE:
        Failure = "is not a plain file";
        break;
    case TPlainFileOpen::TOO_LARGE:
        Failure = "is larger than " + std::to_string(Limit) + " bytes";
        break;
    default:
    {
        // The reader's text names the resolved path; the player knows the file by its own name.
        const size_t Cause = Reason.rfind("': ");
        // Only the words after the last "': " are kept, or the whole reason when there is none.
        Failure = "cannot be read: " + (Cause != std::string::npos ? Reason.substr(Cause + 3) : Reason);
        break;
    }
    }
    return false;
}

std::string StemOf(const std::string& File)
{
    // Drops the suffix only when something is left before it: "a/b.world" gives "b", but a name
    // that is the suffix alone is kept whole.
    std::string Name = std::filesystem::path(File).filename().string();
    const size_t Suffix = std::strlen(WORLD_FILE_SUFFIX);
    if (Name.size() > Suffix && Name.compare(Name.size() - Suffix, Suffix, WORLD_FILE_SUFFIX) == 0)
        Name.resize(Name.size() - Suffix);
    return Name;
}

// Reads one world file from disk; its problems go to Problems.
bool ReadWorldFile(const std::string& Path, const std::string& Id, TWorld& World)
{
    std::string Text, Failure;
    if (!ReadSmallFile(Path, MAX_WORLD_FILE_SIZE, Text, Failure))
    {
        Problems.push_back({Path, 0, "the world file " + Failure});
        return false;
    }
    return ParseWorldFile(Text, Id, Path, World, Problems);
}

// A world of a known id replaces the old one at its place in the list; otherwise it is appended.
void AddWorld(const TWorld& World)
{
    for (TWorld& Known : Worlds)
        if (Known.Id == World.Id)
        {
            Known = World;
            return;
        }
    Worlds.push_back(World);
}

void SortWorlds()
{
    // Stable, by name and then by id; names are Latin-1 bytes and compare as such.
    std::stable_sort(Worlds.begin(), Worlds.end(),
                     [](const TWorld& a, const TWorld& b)
                     { return a.Name != b.Name ? a.Name < b.Name : a.Id < b.Id; });
}

int FindWorld(const std::string& Id)
{
    for (size_t i = 0; i < Worlds.size(); ++i)
        if (Worlds[i].Id == Id)
            return static_cast<int>(i);
    // -1 when no world has that id.
    return -1;
}

// The built-in world goes through the same checks as a world file.
void AddBuiltInWorld()
{
    // The name and note are turned into UTF-8 because ParseWorldFile reads UTF-8 and converts
    // back; every host is given the same port.
    std::string Text = std::string("name = ") + Platform::Latin1ToUtf8(BUILT_IN_WORLD_NAME) + "\nlogin = ";
    bool First = true;
    for (const char* Host : BUILT_IN_LOGIN_HOSTS)
    {
        Text += (First ? "" : ", ") + std::string(Host) + ":" + std::to_string(BUILT_IN_LOGIN_PORT);
        First = false;
    }
    Text += std::string("\nkey = ") + BUILT_IN_RSA_MODULUS + "\nweb = " + BUILT_IN_WEB_HOST + "\n";
    // Left out when empty, as a note without a value would be a problem.
    if (BUILT_IN_WORLD_NOTE[0] != 0)
        Text += std::string("note = ") + Platform::Latin1ToUtf8(BUILT_IN_WORLD_NOTE) + "\n";
    TWorld World;
    // When the build settings fail a check, the problems name BUILT_IN_FILE and no built-in world
    // is added.
    if (ParseWorldFile(Text, BuiltInId, BUILT_IN_FILE, World, Problems))
    {
        World.File.clear();
        Worlds.push_back(World);
    }
}

// Reads the world files of one folder; Taken holds the ids already given by a
// folder that wins over this one.
void AddWorldsOf(const std::string& Folder, std::set<std::string>& Taken)
{
    // An empty folder is one that could not be found, such as a player folder without a
    // configuration base.
    if (Folder.empty())
        return;
    std::vector<std::string> Names;
    errno = 0;
    if (!Platform::ReadDirectory(Folder.c_str(), Names))
    {
        // Only a folder that is not there holds no worlds: one that could not
        // be read is told, its worlds missing from the list.
        const int Code = errno;
        // A missing folder, or a path that is not a folder, stays silent.
        if (Code != ENOENT && Code != ENOTDIR)
            Problems.push_back({Folder, 0,
                                "the folder of world files cannot be read: " + SystemReasonInPlayersWords(Code) +
                                    "; its worlds are not in the list"});
        return;
    }
    // Sorted so that problems are told in the same order on every start.
    std::sort(Names.begin(), Names.end());
    const size_t Suffix = std::strlen(WORLD_FILE_SUFFIX);
    for (const std::string& Name : Names)
    {
        // Hidden files and names that do not end in the suffix, or are the suffix alone, are
        // skipped without a word.
        if (Name.size() <= Suffix || Name.compare(Name.size() - Suffix, Suffix, WORLD_FILE_SUFFIX) != 0 ||
            Name[0] == '.')
            continue;
        const std::string Path = Folder + "/" + Name;
        const std::string Id = StemOf(Name);
        if (!IsSafeWorldId(Id))
        {
            Problems.push_back(
                {Path, 0,
                 "the file's name is no world id: it may hold only letters, digits, '-' and '_' "
                 "before \".world\""});
            continue;
        }
        // The built-in id stays reserved even when the built-in world is left out.
        if (Id == BuiltInId)
        {
            Problems.push_back(
                {Path, 0, "'local' is the built-in world; a world file of that name is not used"});
            continue;
        }
        // The id is taken before the file is read, so a player's file that fails still keeps a
        // system file of its id from being used. A second file of a taken id is skipped silently.
        if (!Taken.insert(Id).second)
            continue;
        TWorld World;
        if (ReadWorldFile(Path, Id, World))
            AddWorld(World);
    }
}

void RememberChoice(const std::string& Id)
{
    // Without a user-data directory nothing is written.
    if (UserDirectory[0] == 0)
        return;
    // The choice is a convenience: when it cannot be saved, the next start
    // asks again, never silently playing the world the player left.
    const std::string Path = GetUserFilePath(LAST_WORLD_FILE);
    TSafeFileWriter Writer;
    if (Writer.open(Path.c_str()) && Writer.write(Id + "\n") && Writer.commit())
        return;
    // Counts as forgotten when the old choice was removed or was not there, so the message can
    // tell what the next start does.
    const bool Forgotten = Platform::RemoveFile(Path.c_str()) || !Platform::EntryExists(Path.c_str());
    std::fprintf(stderr, "nemra: the choice of the world could not be remembered: %s; %s\n",
                 Writer.failure().c_str(),
                 Forgotten ? "the next start asks for the world" : "the next start may play the world chosen before");
}

std::string RememberedChoice()
{
    if (UserDirectory[0] == 0)
        return std::string();
    std::string Text, Failure;
    // Any failure to read, or a first line that is no world id, means no remembered choice.
    if (!ReadPlainFile(GetUserFilePath(LAST_WORLD_FILE), 256, Text, Failure))
        return std::string();
    Text = TrimEnds(Text.substr(0, Text.find('\n')));
    return IsSafeWorldId(Text) ? Text : std::string();
}

// The places a world file of that id is looked for, for the player.
std::string WhereWorldFilesAre(const TWorldFolders& Folders)
{
    std::string Where = Folders.Player;
    if (!Folders.System.empty())
        Where += (Where.empty() ? "" : " or ") + Folders.System;
    return Where;
}

// Why a world given as a file may not take the folder of Known, the world
// that has its id already, or empty when it is that same world.
std::string OtherWorldOfTheSameId(const TWorld& Known, const TWorld& Given)
{
    // Compares the name, the login servers in order (same count, hosts and ports) and the key; the
    // web site and the note may differ.
    std::vector<std::string> Differences;
    if (Known.Name != Given.Name)
        Differences.push_back("another name");
    const auto SameServer = [](const TWorldLoginServer& a, const TWorldLoginServer& b)
    { return a.Host == b.Host && a.Port == b.Port; };
    if (!std::equal(Known.LoginServers.begin(), Known.LoginServers.end(), Given.LoginServers.begin(),
                    Given.LoginServers.end(), SameServer))
        Differences.push_back("other login servers");
    if (Known.Modulus != Given.Modulus)
        Differences.push_back("another key");
    if (Differences.empty())
        return std::string();
    std::string Text;
    for (size_t i = 0; i < Differences.size(); ++i)
        Text += (i == 0 ? "" : i + 1 == Differences.size() ? " and " : ", ") + Differences[i];
    const std::string Owner = Known.File.empty() ? "the built-in world" : "the world of " + Known.File;
    return "its id " + Quote(Given.Id) + " is " + Owner + " (" + Quote(Platform::Latin1ToUtf8(Known.Name.c_str())) +
           "), which has " + Text +
           ", and two worlds never share a folder (it holds a world's explored map, crash reports and data "
           "files): rename this file to play it (" +
           Quote(Given.Id + "-2" + WORLD_FILE_SUFFIX) + ", say)";
}

bool IsWorldFilePath(const std::string& Requested)
{
    const size_t Suffix = std::strlen(WORLD_FILE_SUFFIX);
    // A request with a '/' or the suffix is a file: "foo" is an id, while "foo.world" and "./foo"
    // are files.
    return Requested.find('/') != std::string::npos ||
           (Requested.size() > Suffix &&
            Requested.compare(Requested.size() - Suffix, Suffix, WORLD_FILE_SUFFIX) == 0);
}
} // namespace

bool IsWorldKey(const std::string& Text)
{
    return CheckModulus(Text).empty();
}

bool IsSafeWorldId(const std::string& Id)
{
    // One to 64 bytes of ASCII letters, digits, '-' and '_'.
    return !Id.empty() && Id.size() <= MAX_ID_LENGTH &&
           std::all_of(Id.begin(), Id.end(), [](char c) { return IsAsciiAlnum(c) || c == '-' || c == '_'; });
}

bool ParseWorldFile(const std::string& Text, const std::string& Id, const std::string& File, TWorld& World,
                    std::vector<TWorldProblem>& Problems)
{
    TParser Parser{File, Problems};
    // World is emptied first, so nothing from an earlier use remains even when parsing fails.
    World = TWorld();
    World.Id = Id;
    World.File = File;
    if (!IsSafeWorldId(Id))
        Parser.problem(0,
                       "the file's name is no world id: it may hold only letters, digits, '-' and '_' before "
                       "\".world\"");

    // The line each key was given on, to name a second one.
    std::map<std::string, int> Given;
    std::string KeyFile;
    int KeyFileLine = 0;
    size_t Start = 0;
    int Line = 0;
    while (Start < Text.size())
    {
        ++Line;
        size_t End = Text.find('\n', Start);
        if (End == std::string::npos)
            End = Text.size();
        std::string Raw = Text.substr(Start, End - Start);
        Start = End + 1;
        // The UTF-8 byte order mark is dropped from the start of the first line only.
        if (Line == 1 && Raw.rfind("\xEF\xBB\xBF", 0) == 0)
            Raw.erase(0, 3);
        // A refused line is still counted, so later lines keep their numbers.
        if (Raw.size() > MAX_LINE_LENGTH)
        {
            Parser.problem(Line,
                           "the line is longer than " + std::to_string(MAX_LINE_LENGTH) + " characters");
            continue;
        }
        if (Raw.find('\0') != std::string::npos)
        {
            Parser.problem(Line, "the line holds a NUL byte; a world file is text");
            continue;
        }
        const std::string Content = TrimEnds(Raw);
        if (Content.empty() || Content[0] == '#')
            continue;
        // Only the first '=' splits, so a value may hold '=' itself.
        const size_t Equals = Content.find('=');
        if (Equals == std::string::npos)
        {
            Parser.problem(Line, "expected 'key = value', found " + Quote(Content));
            continue;
        }
        const std::string Key = TrimEnds(Content.substr(0, Equals));
        const std::string Value = TrimEnds(Content.substr(Equals + 1));
        if (Key != "name" && Key != "login" && Key != "key" && Key != "key-file" && Key != "web" && Key != "note")
        {
            Parser.problem(Line, "unknown key " + Quote(Key) +
                                     " (a world file knows name, login, key, key-file, web and note)");
            continue;
        }
        const auto Earlier = Given.find(Key);
        // The first value stays; a second one is told and ignored.
        if (Earlier != Given.end())
        {
            Parser.problem(Line, "'" + Key + "' is given twice (first on line " +
                                     std::to_string(Earlier->second) + ")");
            continue;
        }
        // Marked as given before the value is checked, so "name =" is told as having no value and
        // not also as a missing name line.
        Given[Key] = Line;
        if (Value.empty())
        {
            Parser.problem(Line, "'" + Key + "' has no value");
            continue;
        }
        if (Key == "name")
        {
            std::string Failure;
            if (!ParseShownText(Value, "name", MAX_NAME_LENGTH, World.Name, Failure))
                Parser.problem(Line, Failure);
        }
        else if (Key == "note")
        {
            std::string Failure;
            if (!ParseShownText(Value, "note", MAX_NOTE_LENGTH, World.Note, Failure))
                Parser.problem(Line, Failure);
        }
        else if (Key == "login")
        {
            ParseLogin(Parser, Line, Value, World.LoginServers);
        }
        else if (Key == "key")
        {
            const std::string Why = CheckModulus(Value);
            if (Why.empty())
                World.Modulus = Value;
            else
                Parser.problem(Line, "the key is not a 1,024-bit odd decimal number: " + Why);
        }
        else if (Key == "key-file")
        {
            // The key file is read only after every line is seen, once it is known whether 'key'
            // was also given.
            KeyFile = Value;
            KeyFileLine = Line;
        }
        else if (Key == "web")
        {
            if (!ParseWeb(Value, World.WebHost))
                Parser.problem(Line,
                               "the web site must be http:// or https:// and a host with an optional port, "
                               "like https://www.example.org, found " +
                                   Quote(Value));
        }
    }

    // When both are given, the key file is not read, and the problem is told on the key-file line.
    if (Given.count("key") != 0 && Given.count("key-file") != 0)
    {
        Parser.problem(Given["key-file"], "both 'key' and 'key-file' are given; use one");
    }
    else if (!KeyFile.empty())
    {
        // An absolute name is used as written; a relative one is taken from the world file's
        // folder.
        const std::filesystem::path Path = std::filesystem::path(KeyFile).is_absolute()
                                               ? std::filesystem::path(KeyFile)
                                               : FolderOf(File) / KeyFile;
        std::string Content, Failure;
        if (!ReadSmallFile(Path.string(), MAX_KEY_FILE_SIZE, Content, Failure))
        {
            Parser.problem(KeyFileLine, "the key file " + QuotePath(Path.string()) + " " + Failure);
        }
        else
        {
            std::string Key;
            // All whitespace is removed, so a key written over several lines reads as one number.
            for (char c : Content)
                if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
                    Key += c;
            const std::string Why = CheckModulus(Key);
            if (Why.empty())
                World.Modulus = Key;
            else
                Parser.problem(KeyFileLine, "the key file " + QuotePath(Path.string()) +
                                                " does not hold a 1,024-bit odd decimal number: " + Why);
        }
    }
    if (Given.count("name") == 0)
        Parser.problem(0, "no 'name' line: the world needs a name to be shown");
    if (Given.count("login") == 0)
        Parser.problem(0, "no 'login' line: the world needs one to ten login servers");
    if (Given.count("key") == 0 && Given.count("key-file") == 0)
        Parser.problem(0, "no 'key' or 'key-file' line: the world needs its servers' public key");
    if (Given.count("web") == 0)
        Parser.problem(0, "no 'web' line: the world needs its web site");
    if (Parser.Failed)
    {
        // A failed world is emptied again, so callers never see a half-read one.
        World = TWorld();
        return false;
    }
    return true;
}

std::vector<TWorldLoginServer> FillLoginServerTable(const std::vector<TWorldLoginServer>& Servers)
{
    std::vector<TWorldLoginServer> Table;
    // No servers give an empty table.
    if (Servers.empty())
        return Table;
    for (int i = 0; i < MAX_WORLD_LOGIN_SERVERS; ++i)
        Table.push_back(Servers[static_cast<size_t>(i) % Servers.size()]);
    return Table;
}

TWorldFolders GetWorldFolders()
{
    TWorldFolders Folders;
    std::string Base;
    // The player folder stays empty when the configuration base cannot be found.
    if (Platform::GetUserConfigBaseDirectory(Base))
        Folders.Player = Base + "/nemra/worlds";
    const char* Without = std::getenv("NEMRA_WITHOUT_BUILT_IN_WORLD");
    // Setting the variable to any non-empty text leaves the built-in world out.
    Folders.BuiltIn = Without == nullptr || Without[0] == 0;
    std::string Program = ProgramDirectory;
    // ProgramDirectory comes first; when neither it nor the executable's folder is known, there is
    // no system folder.
    if (Program.empty() && !Platform::GetExecutableDirectory(Program))
        return Folders;
    std::string System =
        (std::filesystem::path(Program) / INSTALLED_WORLDS_FROM_PROGRAM).lexically_normal().string();
    // A trailing slash from normalising is dropped, but "/" alone is kept.
    if (System.size() > 1 && System.back() == '/')
        System.pop_back();
    Folders.System = System;
    return Folders;
}

void LoadWorlds(const std::string& Requested)
{
    LoadWorldsFrom(GetWorldFolders(), Requested);
}

void LoadWorldsFrom(const TWorldFolders& Folders, const std::string& Requested)
{
    // Every piece of state is reset, accepted keys and the world in play included.
    Worlds.clear();
    Problems.clear();
    ThisRunOnly.clear();
    AcceptedKeys.clear();
    InPlay.reset();

    if (Folders.BuiltIn)
        AddBuiltInWorld();
    std::set<std::string> Taken;
    AddWorldsOf(Folders.Player, Taken);
    AddWorldsOf(Folders.System, Taken);
    // Counted before a requested file can add a world, so a lone world is chosen by itself only
    // when nothing was asked.
    const bool OnlyOne = Worlds.size() == 1;

    std::string Chosen;
    if (!Requested.empty())
    {
        if (IsWorldFilePath(Requested))
        {
            const std::string Id = StemOf(Requested);
            TWorld World;
            // A file given on the command line may replace the known world of its id only where
            // OtherWorldOfTheSameId finds no difference, and it is never remembered as the choice.
            if (ReadWorldFile(Requested, Id, World))
            {
                // One folder, one world: a file may stand in for the world of
                // its id only when it is that world.
                const int Known = FindWorld(Id);
                const std::string Other =
                    Known >= 0 ? OtherWorldOfTheSameId(Worlds[static_cast<size_t>(Known)], World) : std::string();
                if (Other.empty())
                {
                    AddWorld(World);
                    ThisRunOnly.insert(Id);
                    Chosen = Id;
                }
                else
                {
                    Problems.push_back({Requested, 0, Other});
                }
            }
        }
        else if (IsSafeWorldId(Requested) && FindWorld(Requested) >= 0)
        {
            // A known id is taken only as it is spelled.
            Chosen = Requested;
        }
        else
        {
            const std::string Where = WhereWorldFilesAre(Folders);
            Problems.push_back({"nemra world " + Requested, 0,
                                "there is no such world (no usable " + Quote(Requested + WORLD_FILE_SUFFIX) +
                                    (Where.empty() ? std::string() : " in " + Where) + ")"});
        }
    }
    if (Chosen.empty())
    {
        // Reached also when a request failed, so the remembered world is then played with the
        // request's problem told.
        const std::string Remembered = RememberedChoice();
        if (!Remembered.empty() && FindWorld(Remembered) >= 0)
        {
            Chosen = Remembered;
        }
        else if (!Remembered.empty() && (Folders.BuiltIn || Remembered != BuiltInId))
        {
            // Never another world in the player's place: the player chooses,
            // told why.
            const std::string Where = WhereWorldFilesAre(Folders);
            // A remembered built-in world is not told of when the built-in world was left out on
            // purpose.
            Problems.push_back({"The world played last, " + Quote(Remembered), 0,
                                "it can no longer be played (no usable " + Quote(Remembered + WORLD_FILE_SUFFIX) +
                                    (Where.empty() ? std::string() : " in " + Where) + ")" +
                                    // Only where there is a world to choose.
                                    (Worlds.empty() ? "" : "; choose the world to play in \"Enter Game\"")});
        }
        else if (OnlyOne && Requested.empty())
        {
            // A first start with a single world: nothing to choose.
            Chosen = Worlds.front().Id;
        }
    }
    // Sorted before the world in play is looked up, as sorting moves indices.
    SortWorlds();
    // InPlay is a copy, so it keeps its world until SelectWorld, LeaveWorld or the next load.
    if (!Chosen.empty())
        InPlay = Worlds[static_cast<size_t>(FindWorld(Chosen))];
}

const std::vector<TWorld>& GetWorlds()
{
    // The reference holds the list as it stands; a new load refills it.
    return Worlds;
}

const std::vector<TWorldProblem>& GetWorldProblems()
{
    return Problems;
}

std::string DescribeWorldProblems()
{
    std::string Text;
    for (const TWorldProblem& Problem : Problems)
    {
        if (!Text.empty())
            Text += '\n';
        Text += Problem.File;
        if (Problem.Line > 0)
            Text += ", line " + std::to_string(Problem.Line);
        Text += ": " + Problem.Text;
    }
    return Text;
}

void AddWorldProblem(const TWorldProblem& Problem)
{
    Problems.push_back(Problem);
}

const TWorld* GetCurrentWorld()
{
    // Points into the held copy; LeaveWorld or a new load ends it.
    return InPlay ? &*InPlay : nullptr;
}

bool SelectWorld(const std::string& Id)
{
    const int Index = FindWorld(Id);
    // An unknown id leaves the world in play as it was.
    if (Index < 0)
        return false;
    InPlay = Worlds[static_cast<size_t>(Index)];
    return true;
}

void RememberWorldInPlay()
{
    // Written only when the choice changes, not at every login.
    if (InPlay && ThisRunOnly.count(InPlay->Id) == 0 && RememberedChoice() != InPlay->Id)
        RememberChoice(InPlay->Id);
}

void LeaveWorld()
{
    InPlay.reset();
}

void AcceptWorldKey(const std::string& Id)
{
    // The accepted ids let MayTakeFolderOfAnotherKey take the folder whatever its record names; a
    // new load forgets them.
    AcceptedKeys.insert(Id);
}

bool IsWorldKeyAccepted(const std::string& Id)
{
    return AcceptedKeys.count(Id) != 0;
}

const std::string& GetWebHost()
{
    // With no world in play it is the built-in web host, even when the built-in world was left
    // out.
    return InPlay ? InPlay->WebHost : BuiltInWebHost;
}
