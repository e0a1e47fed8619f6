#include "foundation/Paths.h"

#include "InstallSettings.h"
#include "foundation/PlainFile.h"
#include "foundation/SafeFile.h"
#include "foundation/Script.h"
#include "foundation/TextUtils.h"
#include "foundation/Worlds.h"
#include "platform/Directories.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>

char ProgramDirectory[PATH_LENGTH];
char UserDirectory[PATH_LENGTH];
bool WorldFoldersInUse = false;
TCheckedVector<TPathBuffer> PathBuffers(0, 4);
int PathBufferIndex = 0;

namespace
{
// Folder below the user's data base that held the downloaded twins before
// they moved into the world's folder: only cleared of what was left there.
const char* const OLD_COMMON_FOLDER = "nemra/Common";
// Folder below the user-data directory that holds one folder per world.
const char* const WORLDS_FOLDER = "worlds";

[[noreturn]] void ThrowPathTooLong(const char* Path)
{
    throw TMyException(__FILE__, __LINE__, "path too long", "", 0, "", 0, Path);
}

void CopyDirectory(char* Destination, const std::string& Source)
{
    if (Source.size() >= static_cast<size_t>(PATH_LENGTH))
        ThrowPathTooLong(Source.c_str());
    std::memcpy(Destination, Source.c_str(), Source.size() + 1);
}

__attribute__((format(printf, 1, 2))) const char* BuildPath(const char* Format, ...)
{
    char* Buffer = PathBuffers.at(PathBufferIndex).Text;
    PathBufferIndex = (PathBufferIndex + 1) % 5;
    va_list Arguments;
    va_start(Arguments, Format);
    int Length = std::vsnprintf(Buffer, PATH_LENGTH, Format, Arguments);
    va_end(Arguments);
    Buffer[PATH_LENGTH - 1] = 0;
    if (Length < 0 || Length >= PATH_LENGTH)
        ThrowPathTooLong(Buffer);
    return Buffer;
}

// The client's own files in the user-data directory that a chat log could
// land on: a chat log's name always ends in ".txt", so only these.
const char* const OWN_USER_FILES[] = {"Error.txt"};

bool SameNameIgnoringCase(const std::string& Name, const char* Other)
{
    if (Name.size() != std::strlen(Other))
        return false;
    for (size_t i = 0; i < Name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(Name[i])) !=
            std::tolower(static_cast<unsigned char>(Other[i])))
            return false;
    return true;
}

// A chat's name comes from the server and is kept as it is unless it would
// leave the user-data directory, hide the file or hit one of the client's own
// files (also on a file system that ignores case).
std::string ChatLogName(const char* Name)
{
    std::string Safe = Name;
    for (char& c : Safe)
    {
        const unsigned char Byte = static_cast<unsigned char>(c);
        if (Byte == '/' || Byte < 32 || Byte == 127)
            c = '_';
    }
    if (Safe.empty() || Safe[0] == '.')
        Safe.insert(0, "_");
    for (const char* Own : OWN_USER_FILES)
        if (SameNameIgnoringCase(Safe + ".txt", Own))
            Safe += '_';
    return Safe + ".txt";
}

bool Refuse(std::string* Why, const std::string& Text)
{
    if (Why != nullptr)
        *Why = Text;
    return false;
}

// The block a block file of the explored map holds, by its name ("12812707.map").
bool ReadBlockFileName(const std::string& Name, TAutomapFileNumber& Block)
{
    if (Name.size() < 4 || Name.compare(Name.size() - 4, 4, ".map") != 0)
        return false;
    if (std::sscanf(Name.c_str(), "%3d%3d%2d.map", &Block.x, &Block.y, &Block.z) != 3)
        return false;
    return Block.x >= 0 && Block.x <= 255 && Block.y >= 0 && Block.y <= 255 && Block.z >= 0 && Block.z <= 15;
}
} // namespace

// The world whose folder the paths lead to: the one in play, where the
// user-data directory keeps a folder per world.
static const TWorld* WorldWithFolder()
{
    return WorldFoldersInUse ? GetCurrentWorld() : nullptr;
}

const char* GetWorldDirectory()
{
    const TWorld* World = WorldWithFolder();
    if (World == nullptr)
        return UserDirectory;
    // Written anew from the world in play at every call, into a buffer of its
    // own: a path built on it takes one of the rotating buffers, not two.
    static char Folder[PATH_LENGTH];
    CopyDirectory(Folder, std::string(UserDirectory) + "/" + WORLDS_FOLDER + "/" + World->Id);
    return Folder;
}

void RemoveTrailingSeparators(char* Path)
{
    if (Path == nullptr)
        return;
    size_t Length = std::strlen(Path);
    while (Length > 0 && (Path[Length - 1] == '\\' || Path[Length - 1] == '/' || Path[Length - 1] == '"'))
        Path[--Length] = 0;
}

namespace
{
// What could not be moved into the built-in world's folder at the last start.
std::vector<std::string> MoveProblems;

// How many names a file of the old explored map folder may take beside the
// world's own of its name (see EARLIER_FILE_SUFFIX).
constexpr int EARLIER_FILE_NAMES = 100;

// The name Number of those ("12812707.map.damaged.earlier", then ".earlier.1").
std::string EarlierFileName(const std::string& Name, int Number)
{
    return Name + EARLIER_FILE_SUFFIX + (Number > 0 ? "." + std::to_string(Number) : std::string());
}

// Tells that From could not move to To; everything is tried again at the next start.
void NotMoved(const std::string& From, const std::string& To, const std::string& Why)
{
    MoveProblems.push_back("Could not move '" + From + "' to '" + To + "': " + Why +
                           "! It is kept where it is and moved at the next start.");
}

// The entries of the user-data directory's old Automap folder move one by one
// into the world's, where it has a folder already: a block file the world has
// too waits beside its own for the two to be merged (UNMERGED_BLOCK_SUFFIX),
// any other file it has too is kept beside its own (EARLIER_FILE_SUFFIX).
// The old folder goes once it is empty.
void MoveAutomapEntries(const std::string& Old, const std::string& New)
{
    // A folder that cannot be read may hold anything: it stays as it is.
    std::vector<std::string> Entries;
    errno = 0;
    if (!Platform::ReadDirectory(Old.c_str(), Entries))
    {
        NotMoved(Old, New, "cannot read that folder: " + SystemReasonInPlayersWords(errno));
        return;
    }
    int Stayed = 0;
    std::string First;
    for (const std::string& Entry : Entries)
    {
        const std::string From = Old + "/" + Entry;
        std::string To = New + "/" + Entry;
        errno = 0;
        Platform::TRenameResult Moved = Platform::RenameToFreeName(From.c_str(), To.c_str());
        const bool Taken = Moved != Platform::TRenameResult::DONE && errno == EEXIST;
        TAutomapFileNumber Block{};
        if (Taken && ReadBlockFileName(Entry, Block))
        {
            To += UNMERGED_BLOCK_SUFFIX;
            errno = 0;
            Moved = Platform::RenameToFreeName(From.c_str(), To.c_str());
        }
        // Any other file the world has as well (a damaged copy, say) goes to
        // the first free name of its own beside it: nothing would ever make
        // room for it at its name.
        else if (Taken)
            for (int Number = 0; Number < EARLIER_FILE_NAMES; ++Number)
            {
                To = EarlierFileName(New + "/" + Entry, Number);
                errno = 0;
                Moved = Platform::RenameToFreeName(From.c_str(), To.c_str());
                if (Moved == Platform::TRenameResult::DONE || errno != EEXIST)
                    break;
            }
        if (Moved == Platform::TRenameResult::DONE)
            continue;
        if (Stayed++ == 0)
            First = "'" + From + "' to '" + To + "': " +
                    (errno == EEXIST ? std::string("a file of that name is there already")
                                     : SystemReasonInPlayersWords(errno));
    }
    errno = 0;
    if (Stayed == 0 && !Platform::RemoveEmptyFolder(Old.c_str()))
    {
        const std::string Reason = SystemReasonInPlayersWords(errno);
        if (Platform::EntryExists(Old.c_str()))
            MoveProblems.push_back("Could not remove the emptied folder '" + Old + "' of the explored map: " + Reason +
                                   "! It is removed at the next start.");
    }
    Platform::SyncDirectoryOf((New + "/.").c_str());
    if (Stayed > 0)
        MoveProblems.push_back("Could not move " + std::to_string(Stayed) + " of the files of the explored map in '" +
                               Old + "' into '" + New + "'; the first, " + First +
                               "! They are kept where they are and moved at the next start.");
}

// What belongs to a world in the user-data directory itself, from before
// there were worlds: it becomes the built-in world's. Every move is one
// rename that never replaces anything, so nothing is lost or doubled even
// when the client ends in between. The error file moves once the world's own
// reports have been sent; what fails to move is told and tried again at the
// next start.
} // namespace

void MoveUserDataOfEarlierClient()
{
    const std::string OldAutomap = std::string(UserDirectory) + "/Automap";
    const std::string OldErrors = std::string(UserDirectory) + "/Error.txt";
    const std::string World = std::string(UserDirectory) + "/" + WORLDS_FOLDER + "/" + BUILT_IN_WORLD_ID;
    // What cannot be looked at may be there: told, and looked at again at the next start.
    const auto IsThere = [&](const std::string& Path, Platform::TEntryKind Wanted)
    {
        errno = 0;
        const Platform::TEntryKind Kind = Platform::GetEntryKind(Path.c_str());
        const int Code = errno;
        if (Kind == Platform::TEntryKind::UNKNOWN)
            NotMoved(Path, World, "cannot look at it: " + SystemReasonInPlayersWords(Code));
        return Kind == Wanted;
    };
    const bool HaveAutomap = IsThere(OldAutomap, Platform::TEntryKind::FOLDER);
    const bool HaveErrors = IsThere(OldErrors, Platform::TEntryKind::FILE);
    if (!HaveAutomap && !HaveErrors)
        return;
    errno = 0;
    if (!Platform::MakePrivateDirectory(World))
    {
        const std::string Why = "cannot make that folder: " + SystemReasonInPlayersWords(errno);
        if (HaveErrors)
            NotMoved(OldErrors, World, Why);
        if (HaveAutomap)
            NotMoved(OldAutomap, World, Why);
        return;
    }
    const std::string NewErrors = World + "/Error.txt";
    errno = 0;
    if (HaveErrors && Platform::RenameToFreeName(OldErrors.c_str(), NewErrors.c_str()) != Platform::TRenameResult::DONE &&
        errno != EEXIST)
        NotMoved(OldErrors, NewErrors, SystemReasonInPlayersWords(errno));
    if (HaveAutomap)
    {
        const std::string NewAutomap = World + "/Automap";
        errno = 0;
        const bool Moved =
            Platform::RenameToFreeName(OldAutomap.c_str(), NewAutomap.c_str()) == Platform::TRenameResult::DONE;
        const int Code = errno;
        // Only where the world has a folder of its own do the entries move one by one.
        if (!Moved && Code == EEXIST &&
            Platform::GetEntryKind(NewAutomap.c_str()) == Platform::TEntryKind::FOLDER)
            MoveAutomapEntries(OldAutomap, NewAutomap);
        else if (!Moved)
            NotMoved(OldAutomap, NewAutomap, SystemReasonInPlayersWords(Code));
    }
    Platform::SyncDirectoryOf(OldErrors.c_str());
    Platform::SyncDirectoryOf(NewErrors.c_str());
}

std::vector<std::string> TakeUserDataMoveProblems()
{
    std::vector<std::string> Problems;
    Problems.swap(MoveProblems);
    return Problems;
}

bool RemoveEarlierBlockFile(const char* BlockFile)
{
    const std::string Earlier = std::string(BlockFile) + UNMERGED_BLOCK_SUFFIX;
    if (!Platform::RemoveFile(Earlier.c_str()))
        return false;
    Platform::SyncDirectoryOf(Earlier.c_str());
    return true;
}

namespace
{
// Whether the user-data directory is the default one, which the client makes
// where it is missing; one the "path" option names must be there.
bool DefaultUserDirectory = false;
} // namespace

bool MakeUserDirectory()
{
    errno = 0;
    if (!DefaultUserDirectory)
        return Platform::ExamineFolder(UserDirectory) != Platform::TFolderState::MISSING;
    return Platform::MakeDirectory(UserDirectory, true);
}

void ProvideUserPaths(const char* UserPath)
{
    MoveProblems.clear();
    std::memset(ProgramDirectory, 0, sizeof(ProgramDirectory));
    std::memset(UserDirectory, 0, sizeof(UserDirectory));
    DefaultUserDirectory = false;
    WorldFoldersInUse = false;
    for (int i = 0; i < 5; ++i)
        std::memset(PathBuffers.at(i).Text, 0, PATH_LENGTH);

    std::string Directory;
    if (!Platform::GetExecutableDirectory(Directory))
        throw CANNOT_FIND_APPLICATION_DIRECTORY;
    CopyDirectory(ProgramDirectory, Directory);
    RemoveTrailingSeparators(ProgramDirectory);

    if (UserPath != nullptr && UserPath[0] != 0)
    {
        CopyDirectory(UserDirectory, UserPath);
        RemoveTrailingSeparators(UserDirectory);
        if (!Platform::PathExists(UserDirectory))
            throw CANNOT_CREATE_USER_FOLDER;
    }
    else
    {
        std::string DataBase;
        if (!Platform::GetUserDataBaseDirectory(DataBase))
            throw CANNOT_FIND_USER_DIRECTORY;
        CopyDirectory(UserDirectory, DataBase + "/nemra");
        DefaultUserDirectory = true;
        if (!MakeUserDirectory())
        {
            // A full disk at the first start: the client comes to the title
            // screen all the same, saying what it cannot save.
            if (errno != ENOSPC && errno != EDQUOT)
                throw CANNOT_CREATE_USER_FOLDER;
            MoveProblems.push_back(
                "Could not make the folder '" + std::string(UserDirectory) +
                "' for your options, explored maps and crash reports: " + SystemReasonInPlayersWords(errno) +
                "! Nothing is saved until there is room; the folder is made once there is.");
        }
        RemoveTrailingSeparators(UserDirectory);
    }
    // A file, or a folder the client may not write to, keeps nothing of the
    // player's: told as such before anything else.
    const Platform::TFolderState User = Platform::ExamineFolder(UserDirectory);
    if (User != Platform::TFolderState::WRITABLE && User != Platform::TFolderState::MISSING)
        throw CANNOT_CREATE_USER_FOLDER;
    WorldFoldersInUse = true;
}

const char* GetWorldFolder(const std::string& Id)
{
    if (!IsSafeWorldId(Id))
        throw TMyException(__FILE__, __LINE__, "not a world id", "", 0, "", 0, Id.c_str());
    return BuildPath("%s/%s/%s", UserDirectory, WORLDS_FOLDER, Id.c_str());
}

namespace
{
// What is wrong with Path as a folder of the player's that the client writes
// to, with what the player can do about it, or empty when nothing is (it may
// not be there yet). A look that fails is told with its reason.
std::string WhatIsWrongWithFolder(const std::string& Path)
{
    errno = 0;
    switch (Platform::GetEntryKind(Path.c_str()))
    {
    case Platform::TEntryKind::MISSING:
        return std::string();
    case Platform::TEntryKind::UNKNOWN:
        break;
    case Platform::TEntryKind::LINK:
        return "is a link to another place, not a folder of its own; remove or rename that link";
    case Platform::TEntryKind::FOLDER:
        errno = 0;
        switch (Platform::ExamineFolder(Path.c_str()))
        {
        case Platform::TFolderState::NOT_WRITABLE:
            return "is a folder you have no write access to; allow writing to it";
        case Platform::TFolderState::UNKNOWN:
            break;
        default:
            return std::string();
        }
        break;
    default:
        return "is a file, not a folder; rename or remove that file";
    }
    const int Code = errno;
    return "cannot be looked at: " + SystemReasonInPlayersWords(Code);
}

// The first of Paths that something is wrong with, named with what it is.
std::string FirstUnusableFolder(std::initializer_list<std::string> Paths)
{
    for (const std::string& Path : Paths)
    {
        const std::string Why = WhatIsWrongWithFolder(Path);
        if (!Why.empty())
            return "'" + Path + "' " + Why;
    }
    return std::string();
}
} // namespace

std::string ExamineWorldFolder(const std::string& Id)
{
    const std::string Folder = GetWorldFolder(Id);
    return FirstUnusableFolder({std::string(UserDirectory) + "/" + WORLDS_FOLDER, Folder, Folder + "/Automap"});
}

std::string ExamineUserFolders()
{
    return FirstUnusableFolder({UserDirectory, std::string(UserDirectory) + "/" + WORLDS_FOLDER});
}

namespace
{
// The world whose folder the last ProvideWorldFolder refused, and why.
std::string RefusedWorld;
std::string Refusal;
// What the player is to be told of the damaged copies of world records.
std::vector<std::string> RecordNotes;

// A record names no more than a key and a comment.
constexpr int64_t WORLD_RECORD_LIMIT = 4096;

// The key a record names, as the client writes it (comments and one
// "key = " line); empty when the text is no such record.
std::string RecordedKey(const std::string& Text)
{
    std::string Key;
    size_t Start = 0;
    while (Start < Text.size())
    {
        size_t End = Text.find('\n', Start);
        if (End == std::string::npos)
            End = Text.size();
        const std::string Line = Text.substr(Start, End - Start);
        Start = End + 1;
        if (Line.empty() || Line[0] == '#')
            continue;
        if (!Key.empty() || Line.rfind("key = ", 0) != 0)
            return std::string();
        Key = Line.substr(6);
    }
    return IsWorldKey(Key) ? Key : std::string();
}

// What a folder's record says of its world.
struct TRecord
{
    TPlayerFileRead Read = TPlayerFileRead::MISSING;
    // The key it names; empty when there is none or it is damaged.
    std::string Key;
    // Why it could not be read.
    std::string Failure;
};

TRecord ReadRecord(const std::string& Folder)
{
    TRecord Record;
    std::string Text;
    Record.Read =
        ReadPlayerFile((Folder + "/" + WORLD_RECORD_FILE).c_str(), WORLD_RECORD_LIMIT, Text, Record.Failure);
    if (Record.Read == TPlayerFileRead::READ)
        Record.Key = RecordedKey(Text);
    return Record;
}

// The essentials first: the "Enter Game" dialog shows the start of it.
std::string UnreadableRecord(const std::string& Folder, const TRecord& Record)
{
    return "its folder's record of the world it belongs to cannot be read and is kept as it is (" +
           Record.Failure + "); allow your access to that file, or move the folder '" + Folder +
           "' out of the way";
}

// Whether Folder holds nothing of a world but its record (and an empty
// Automap): a world only looked at, or whose login failed, left no more. A
// folder that could not be read holds more, as far as anyone knows: false,
// with the folder and the reason in Unread.
bool HoldsOnlyRecord(const std::string& Folder, std::string* Unread)
{
    const auto Listed = [&](const std::string& Path, std::vector<std::string>& Names)
    {
        errno = 0;
        if (Platform::ReadDirectory(Path.c_str(), Names))
            return true;
        const int Code = errno;
        return Refuse(Unread, "cannot read '" + Path + "': " + SystemReasonInPlayersWords(Code));
    };
    std::vector<std::string> Entries;
    if (!Listed(Folder, Entries))
        return false;
    bool Record = false;
    for (const std::string& Entry : Entries)
    {
        const std::string Path = Folder + "/" + Entry;
        std::vector<std::string> Map;
        if (Entry == WORLD_RECORD_FILE)
            Record = true;
        else if (Entry != "Automap" || Platform::GetEntryKind(Path.c_str()) != Platform::TEntryKind::FOLDER ||
                 !Listed(Path, Map) || !Map.empty())
            return false;
    }
    return Record;
}

// Whether World may take Folder, whose record names another key; where what
// Folder holds could not be read, false with the reason in Unread.
bool MayTakeFolderOfAnotherKey(const std::string& Folder, const TWorld& World, std::string* Unread = nullptr)
{
    return IsWorldKeyAccepted(World.Id) || HoldsOnlyRecord(Folder, Unread);
}

// Makes sure that the folder of World is World's, by its record: what stands
// in the way in the player's words, or empty. A folder without a record is
// taken; a record that cannot be read is left as it is and refuses the folder,
// as nobody can tell whose it is.
std::string ClaimWorldFolder(const std::string& Folder, const TWorld& World)
{
    const std::string Record = Folder + "/" + WORLD_RECORD_FILE;
    // Another client of the player claiming the folder at the same time
    // reads the record only once this one has put its own in place.
    TSaveTurn Turn;
    std::string Why;
    if (!Turn.take(Record.c_str(), &Why))
        return "its folder's record of the world it belongs to cannot be written (" + Why + ")";
    const TRecord Found = ReadRecord(Folder);
    if (Found.Read == TPlayerFileRead::FAILED)
        return UnreadableRecord(Folder, Found);
    if (Found.Key == World.Modulus)
        return std::string();
    if (!Found.Key.empty() && !MayTakeFolderOfAnotherKey(Folder, World))
        return "its folder '" + Folder +
               "' holds another world's explored map, crash reports and data files (that world's servers "
               "have another key)";
    // Read whole but not a record, or nothing that can be one: damaged.
    const bool Damaged = Found.Read != TPlayerFileRead::MISSING && Found.Key.empty();
    const std::string Content =
        "# The world whose explored map, crash reports and data files this folder holds,\n"
        "# by its servers' public key: the client plays no other world here.\n"
        "key = " +
        World.Modulus + "\n";
    std::string Temporary;
    try
    {
        TScriptWriter Writer;
        Writer.openTemporary(Record.c_str());
        Temporary = Writer.Filename;
        Writer.writeText(Content.c_str());
        Writer.close();
    }
    catch (const TMyException&)
    {
        const int Code = errno;
        if (!Temporary.empty())
            DiscardTemporary(Temporary.c_str());
        return "its folder's record of the world it belongs to cannot be written (cannot write '" + Record +
               "': " + SystemReasonInPlayersWords(Code) + ")";
    }
    // Five damaged records of one folder: what happens to the copies is told
    // where the player looks (see TakeWorldRecordNotes).
    if (PutTemporaryInPlace(Temporary.c_str(), Record.c_str(), Damaged,
                            [](const std::string& Text) { RecordNotes.push_back(Text); },
                            &Why) == TPlaced::FAILED)
        return "its folder's record of the world it belongs to cannot be written (" + Why + ")";
    return std::string();
}
} // namespace

void ProvideWorldFolder(const TWorld& World)
{
    // The world's folder is the player's only: the data files waiting in it
    // are loaded and sent for, and nobody else may plant one there.
    const std::string Folder = GetWorldFolder(World.Id);
    RefusedWorld.clear();
    Refusal.clear();
    // The user-data directory itself is told of as such. The default one that
    // a full disk kept from being made at the start is made with the world's;
    // one the "path" option names is never made elsewhere than the player said.
    const Platform::TFolderState User = Platform::ExamineFolder(UserDirectory);
    if (User != Platform::TFolderState::WRITABLE &&
        (User != Platform::TFolderState::MISSING || !DefaultUserDirectory))
        throw CANNOT_CREATE_USER_FOLDER;
    std::string Why = ExamineWorldFolder(World.Id);
    errno = 0;
    if (Why.empty() &&
        (!Platform::MakePrivateDirectory(Folder) || !Platform::MakeDirectory(Folder + "/Automap", false)))
        Why = "its folder '" + Folder + "' cannot be made: " + SystemReasonInPlayersWords(errno);
    if (Why.empty())
        Why = ClaimWorldFolder(Folder, World);
    if (Why.empty())
        return;
    RefusedWorld = World.Id;
    Refusal = Why;
    throw CANNOT_USE_WORLD_FOLDER;
}

std::vector<std::string> TakeWorldRecordNotes()
{
    std::vector<std::string> Notes;
    Notes.swap(RecordNotes);
    return Notes;
}

std::string WorldFolderRefusal(const std::string& Id)
{
    return Id == RefusedWorld ? Refusal : ExamineWorldFolder(Id);
}

TWorldFolderCheck CheckWorldFolder(const TWorld& World, std::string& Why)
{
    const std::string Folder = GetWorldFolder(World.Id);
    Why = FirstUnusableFolder({UserDirectory});
    if (Why.empty())
        Why = ExamineWorldFolder(World.Id);
    if (!Why.empty())
        return TWorldFolderCheck::REFUSED;
    if (Platform::GetEntryKind(Folder.c_str()) == Platform::TEntryKind::MISSING)
        return TWorldFolderCheck::PLAYABLE;
    const TRecord Found = ReadRecord(Folder);
    if (Found.Read == TPlayerFileRead::FAILED)
    {
        Why = UnreadableRecord(Folder, Found);
        return TWorldFolderCheck::REFUSED;
    }
    std::string Unread;
    if (Found.Key.empty() || Found.Key == World.Modulus || MayTakeFolderOfAnotherKey(Folder, World, &Unread))
        return TWorldFolderCheck::PLAYABLE;
    // Whether it holds another world's explored map is not known: nothing is
    // asked or taken on a guess.
    if (!Unread.empty())
    {
        Why = "its folder's record names another key, and what else the folder holds cannot be read (" + Unread +
              "); allow your access to it, or move the folder '" + Folder + "' out of the way";
        return TWorldFolderCheck::REFUSED;
    }
    Why = "The world \"" + World.Name +
          "\" has another key than the world whose explored map, crash reports and data files its folder '" +
          Folder + "' holds. Its servers may have changed their key.";
    return TWorldFolderCheck::ANOTHER_KEY;
}

bool SetWorldFolderAside(const std::string& Id, std::string& Kept, std::string& Failure)
{
    const std::string Folder = GetWorldFolder(Id);
    // A name with a dot names no world: no world ever plays in it.
    int Code = 0;
    for (int Number = 1; Number <= 99; ++Number)
    {
        Kept = Folder + ".kept" + (Number > 1 ? "." + std::to_string(Number) : std::string());
        errno = 0;
        if (Platform::RenameToFreeName(Folder.c_str(), Kept.c_str()) == Platform::TRenameResult::DONE)
        {
            Platform::SyncDirectoryOf(Folder.c_str());
            return true;
        }
        Code = errno;
        if (Code != EEXIST && Code != ENOTEMPTY)
            break;
    }
    Failure = "The folder '" + Folder + "' could not be kept aside as '" + Kept +
              "': " + SystemReasonInPlayersWords(Code) + ".";
    Kept.clear();
    return false;
}

bool ClaimFolderOfWorldInPlay(std::string& Failure)
{
    Failure.clear();
    // The world has played: it is the choice of the next start, also where its
    // folder could not be written now. The choice is kept in the user-data
    // directory, which a full disk at the start may have kept from being made.
    const TWorld* World = WorldWithFolder();
    if (World != nullptr)
        MakeUserDirectory();
    RememberWorldInPlay();
    if (World == nullptr)
        return true;
    try
    {
        ProvideWorldFolder(*World);
        return true;
    }
    catch (PROGRAM_ERROR Code)
    {
        const std::string Why = Code == CANNOT_USE_WORLD_FOLDER
                                    ? WorldFolderRefusal(World->Id)
                                    : "'" + std::string(UserDirectory) + "' cannot be written to";
        Failure = "The folder of the world \"" + World->Name + "\" could not be made its own: " + Why +
                  "! It is tried again at the next login.";
        return false;
    }
}

void MakeWorldDirectory()
{
    const TWorld* World = WorldWithFolder();
    if (World == nullptr || Platform::GetEntryKind(GetWorldDirectory()) != Platform::TEntryKind::MISSING)
        return;
    const std::string Folder = GetWorldDirectory();
    // Only within a user-data directory that is there or may be made.
    if (MakeUserDirectory() && Platform::MakePrivateDirectory(Folder))
        Platform::MakeDirectory(Folder + "/Automap", false);
}

void ProvidePaths(const char* UserPath)
{
    ProvideUserPaths(UserPath);
    MoveUserDataOfEarlierClient();
    if (const TWorld* World = GetCurrentWorld())
        ProvideWorldFolder(*World);
}

bool FileExists(const char* Path)
{
    errno = 0;
    if (Platform::PathExists(Path))
        return true;
    // Only "nothing there" is no file: one that could not be looked at is
    // read and fails with its own reason, never passed over for another.
    return Path != nullptr && errno != 0 && errno != ENOENT && errno != ENOTDIR;
}

bool LookAtFile(const char* Path, TFileStamp& Stamp)
{
    return Platform::GetFileStamp(Path, Stamp);
}

namespace
{
Platform::TEntryKind KindAt(const std::string& Path)
{
    return Platform::GetEntryKind(Path.c_str());
}

// What stands at Path. False, with the name and the system's reason in Why,
// where the system could not tell: what stands there may be one of the
// player's copies, so nothing is moved, removed or saved over on such a look.
bool LookAt(const std::string& Path, Platform::TEntryKind& Kind, std::string* Why)
{
    errno = 0;
    Kind = KindAt(Path);
    if (Kind != Platform::TEntryKind::UNKNOWN)
        return true;
    const int Code = errno;
    return Refuse(Why, "cannot look at '" + Path + "': " + SystemReasonInPlayersWords(Code));
}

// Only files and folders are damaged copies; a link or a pipe at such a name
// was never put there by the client.
bool IsCopy(Platform::TEntryKind Kind)
{
    return Kind == Platform::TEntryKind::FILE || Kind == Platform::TEntryKind::FOLDER;
}

// Whether the plain files A and B hold the same bytes; false (with Why) where
// either cannot be read.
bool SameBytes(const std::string& A, const std::string& B, bool& Same, std::string* Why)
{
    Same = false;
    const std::string* Names[2] = {&A, &B};
    Platform::TReadOnlyFile Files[2];
    for (int i = 0; i < 2; ++i)
    {
        Platform::TPlainFileOpen Result;
        errno = 0;
        if (!Files[i].openPlain(Names[i]->c_str(), INT64_MAX, Result))
            return Refuse(Why, DescribePlainFileRefusal(Names[i]->c_str(), Result, INT64_MAX, errno));
    }
    if (Files[0].size() != Files[1].size())
        return true;
    std::vector<char> Blocks[2] = {std::vector<char>(65536), std::vector<char>(65536)};
    for (;;)
    {
        int64_t Counts[2];
        for (int i = 0; i < 2; ++i)
        {
            errno = 0;
            Counts[i] = Files[i].read(Blocks[i].data(), Blocks[i].size());
            if (Counts[i] < 0)
                return Refuse(Why, "cannot read '" + *Names[i] + "': " + SystemReasonInPlayersWords(errno));
        }
        if (Counts[0] != Counts[1] ||
            std::memcmp(Blocks[0].data(), Blocks[1].data(), static_cast<size_t>(Counts[0])) != 0)
            return true;
        if (Counts[0] == 0)
        {
            Same = true;
            return true;
        }
    }
}

// Whether Name holds the plain file Live that is being set aside, as a second
// name or as a copy of its bytes: what a save that ended after the damaged
// file got its damaged name, before its replacement took the live one, left
// behind. False (with Why) where that cannot be told.
bool HoldsLiveFile(const std::string& Name, const char* Live, bool& Holds, std::string* Why)
{
    Holds = false;
    Platform::TEntryKind Kind;
    if (!LookAt(Name, Kind, Why))
        return false;
    if (Kind != Platform::TEntryKind::FILE)
        return true;
    errno = 0;
    Holds = Platform::IsSameFile(Name.c_str(), Live);
    if (!Holds && errno != 0)
    {
        const int Code = errno;
        return Refuse(Why, "cannot tell whether '" + Name + "' is '" + Live +
                               "' under another name: " + SystemReasonInPlayersWords(Code));
    }
    return Holds || SameBytes(Name, Live, Holds, Why);
}

// Where the newest damaged copy of Live waits while all the numbered names
// hold copies: the oldest one goes only once the replacement is in place.
std::string IncomingCopyName(const char* Live)
{
    return DamagedCopyName(Live, 0) + ".new";
}

// The age of the first damaged name of Live that holds no copy (what stands
// there and is none gives way); DAMAGED_COPIES when every one holds one; -1
// (with Why) where a name could not be looked at.
int FirstFreeCopy(const char* Live, std::string* Why)
{
    for (int Age = 0; Age < DAMAGED_COPIES; ++Age)
    {
        const std::string Name = DamagedCopyName(Live, Age);
        Platform::TEntryKind Kind;
        if (!LookAt(Name, Kind, Why))
            return -1;
        if (Kind == Platform::TEntryKind::MISSING)
            return Age;
        if (!IsCopy(Kind) && Platform::RemoveFile(Name.c_str()))
            return Age;
    }
    return DAMAGED_COPIES;
}

// Refuses when the oldest copy, which would have to go, is a folder (what the
// player keeps in one is never removed) or cannot be looked at.
bool OldestMayGo(const char* Live, std::string* Why)
{
    const std::string Oldest = DamagedCopyName(Live, DAMAGED_COPIES - 1);
    Platform::TEntryKind Kind;
    if (!LookAt(Oldest, Kind, Why))
        return false;
    if (Kind == Platform::TEntryKind::FOLDER)
        return Refuse(Why, "the oldest damaged copy '" + Oldest + "' is a folder, which is never removed");
    return true;
}

// Moves the copies younger than Free one number on, the damaged name coming
// free; nothing is moved over anything.
bool MoveCopiesOn(const char* Live, int Free, std::string* Why)
{
    for (int Age = Free; Age > 0; --Age)
    {
        const std::string From = DamagedCopyName(Live, Age - 1);
        const std::string To = DamagedCopyName(Live, Age);
        errno = 0;
        if (Platform::RenameToFreeName(From.c_str(), To.c_str()) != Platform::TRenameResult::DONE)
            return Refuse(Why,
                          "cannot move '" + From + "' to '" + To + "': " + SystemReasonInPlayersWords(errno));
    }
    return true;
}

// The copy waiting at the incoming name becomes the newest: the earlier ones
// move one number on, and with every name taken the oldest goes, named to the
// player by Tell just before. Removed says whether it went.
bool TakeInIncomingCopy(const char* Live, const TTellCopy& Tell, bool& Removed, std::string* Why)
{
    Removed = false;
    int Free = FirstFreeCopy(Live, Why);
    if (Free < 0)
        return false;
    if (Free == DAMAGED_COPIES)
    {
        if (!OldestMayGo(Live, Why))
            return false;
        Free = DAMAGED_COPIES - 1;
        const std::string Oldest = DamagedCopyName(Live, Free);
        // Told first: a client ended right after the removal still said it.
        if (Tell)
        {
            std::string Text = DROPPED_COPY_TEXT;
            Tell(Text.replace(Text.find("%s"), 2, Oldest));
        }
        errno = 0;
        if (!Platform::RemoveFile(Oldest.c_str()))
            return Refuse(Why, "cannot remove the oldest damaged copy '" + Oldest +
                                   "': " + SystemReasonInPlayersWords(errno));
        Removed = true;
    }
    if (!MoveCopiesOn(Live, Free, Why))
        return false;
    const std::string Incoming = IncomingCopyName(Live);
    const std::string Newest = DamagedCopyName(Live, 0);
    errno = 0;
    if (Platform::RenameToFreeName(Incoming.c_str(), Newest.c_str()) != Platform::TRenameResult::DONE)
        return Refuse(Why, "cannot move '" + Incoming + "' to '" + Newest +
                               "': " + SystemReasonInPlayersWords(errno));
    return true;
}

// Where a file system has no second names for a file.
bool CannotLink(int Code)
{
    return Code == EPERM || Code == EMLINK || Code == EOPNOTSUPP || Code == ENOSYS;
}

// How the damaged file at a target stands aside while its replacement moves in.
struct TAside
{
    // Its name aside; empty when what stands at the target is no copy and
    // is simply replaced.
    std::string Name;
    // Still at the target as well (a second name, or a copy of its bytes);
    // else moved away from it.
    bool AlsoAtTarget = false;
};

// Gives what stands at Live and could not be read a damaged name, making room
// among the earlier copies without removing any. A plain file stays at its
// own name as well, so that the name is never empty: it gets a second name,
// or where the file system has none, a copy of its bytes on the disk. A
// folder moves.
bool SetDamagedFileAside(const char* Live, TAside& Aside, const TTellCopy& Tell, bool& Removed, std::string* Why)
{
    Platform::TEntryKind Kind;
    if (!LookAt(Live, Kind, Why))
        return false;
    if (!IsCopy(Kind))
        return true;
    const std::string Incoming = IncomingCopyName(Live);
    const std::string Newest = DamagedCopyName(Live, 0);
    // A save that ended before its replacement was in place left the file
    // under its damaged name as well: that copy is the one this save makes.
    if (Kind == Platform::TEntryKind::FILE)
        for (const std::string& Name : {Incoming, Newest})
        {
            bool Holds = false;
            if (!HoldsLiveFile(Name, Live, Holds, Why))
                return false;
            if (Holds)
            {
                Aside = {Name, true};
                return true;
            }
        }
    // A copy that waited when a save ended takes its place among the others
    // first; what is no copy gives way.
    Platform::TEntryKind Waiting;
    if (!LookAt(Incoming, Waiting, Why))
        return false;
    if (Waiting != Platform::TEntryKind::MISSING && !IsCopy(Waiting))
        Platform::RemoveFile(Incoming.c_str());
    else if (Waiting != Platform::TEntryKind::MISSING && !TakeInIncomingCopy(Live, Tell, Removed, Why))
        return false;
    const int Free = FirstFreeCopy(Live, Why);
    if (Free < 0)
        return false;
    if (Free < DAMAGED_COPIES)
    {
        if (!MoveCopiesOn(Live, Free, Why))
            return false;
        Aside.Name = Newest;
    }
    else
    {
        if (!OldestMayGo(Live, Why))
            return false;
        Aside.Name = Incoming;
    }
    if (Kind == Platform::TEntryKind::FILE)
    {
        errno = 0;
        Aside.AlsoAtTarget = Platform::LinkFile(Live, Aside.Name.c_str());
        if (!Aside.AlsoAtTarget && !CannotLink(errno))
            return Refuse(Why, "cannot link '" + std::string(Live) + "' to '" + Aside.Name +
                                   "': " + SystemReasonInPlayersWords(errno));
        if (!Aside.AlsoAtTarget)
        {
            std::string Failure;
            int Code = 0;
            if (!CopyFileSafely(Live, Aside.Name.c_str(), -1, Failure, Code, TCommitTo::FREE_NAME))
                return Refuse(Why, Failure);
            Aside.AlsoAtTarget = true;
        }
        return true;
    }
    errno = 0;
    if (Platform::RenameToFreeName(Live, Aside.Name.c_str()) != Platform::TRenameResult::DONE)
        return Refuse(Why, "cannot move '" + std::string(Live) + "' to '" + Aside.Name +
                               "': " + SystemReasonInPlayersWords(errno));
    return true;
}

// Whether Folder, missing, may be made for a save: a full disk at the start
// may have kept it from being made, and once there is room every save goes
// through. Only the user-data directory and the folders in it are, the
// user-data directory itself only where it is the default one: one the "path"
// option named must be there, as the start requires.
bool MayMakeFolderToSaveIn(const std::string& Folder)
{
    const std::string User = UserDirectory;
    if (Folder != User && Folder.rfind(User + "/", 0) != 0)
        return false;
    return DefaultUserDirectory || Platform::GetEntryKind(User.c_str()) == Platform::TEntryKind::FOLDER;
}
} // namespace

bool TSaveTurn::take(const char* Target, std::string* Why)
{
    if (!Taken)
    {
        Taken = true;
        const std::string Path = Target;
        const size_t Slash = Path.rfind('/');
        const std::string Folder = Slash == std::string::npos ? "." : Slash == 0 ? "/" : Path.substr(0, Slash);
        const auto Wait = [&]
        {
            errno = 0;
            return At == FOLDER ? Lock.lockFolder(Folder.c_str(), SAVE_TURN_WAIT_MILLISECONDS)
                                : Lock.lock(Target, SAVE_TURN_WAIT_MILLISECONDS, false);
        };
        Platform::TFileLockResult Result = Wait();
        int Code = errno;
        if (Result == Platform::TFileLockResult::MISSING &&
            (At == FOLDER || Platform::GetEntryKind(Folder.c_str()) != Platform::TEntryKind::FOLDER))
        {
            // Each made as the start makes it, the player's only.
            if (!MayMakeFolderToSaveIn(Folder))
                Result = Platform::TFileLockResult::FAILED;
            else if (errno = 0; Platform::MakeDirectory(Folder, true))
            {
                Result = Wait();
                Code = errno;
            }
            else
                Failure = "its folder '" + Folder + "' cannot be made: " + SystemReasonInPlayersWords(errno);
        }
        // Nothing at a file's name in its folder, or no plain file, needs no turn.
        Had = Failure.empty() &&
              (Result == Platform::TFileLockResult::LOCKED || Result == Platform::TFileLockResult::UNSUPPORTED ||
               (At == FILE && (Result == Platform::TFileLockResult::MISSING ||
                               (Result == Platform::TFileLockResult::FAILED && (Code == EINVAL || Code == ELOOP)))));
        if (Result == Platform::TFileLockResult::TIMED_OUT)
            Failure = "another client of yours was saving into its folder for more than " +
                      std::to_string(SAVE_TURN_WAIT_MILLISECONDS / 1000) + " seconds";
        else if (!Had && Failure.empty())
            Failure = "cannot use its folder '" + Folder + "': " + SystemReasonInPlayersWords(Code);
    }
    return Had || Refuse(Why, Failure);
}

TPlaced PutTemporaryInPlace(const char* Temporary, const char* Target, bool SetAside, const TTellCopy& Tell,
                            std::string* Why)
{
    // The replacement is complete and on the disk before the unreadable file
    // gives way: a save that fails leaves it at its name.
    TAside Aside;
    bool Removed = false;
    if (SetAside && !SetDamagedFileAside(Target, Aside, Tell, Removed, Why))
    {
        Platform::RemoveFile(Temporary);
        return TPlaced::FAILED;
    }
    errno = 0;
    if (Platform::RenameFile(Temporary, Target) != Platform::TRenameResult::DONE)
    {
        Refuse(Why, "cannot move '" + std::string(Temporary) + "' over '" + Target +
                        "': " + SystemReasonInPlayersWords(errno));
        Platform::RemoveFile(Temporary);
        // The damaged file is still at its name, or goes back there.
        if (Aside.AlsoAtTarget)
            Platform::RemoveFile(Aside.Name.c_str());
        else if (!Aside.Name.empty())
            Platform::RenameToFreeName(Aside.Name.c_str(), Target);
        return TPlaced::FAILED;
    }
    // The new name lasts only once the folder holding it is on the disk.
    errno = 0;
    const bool OnDisk = Platform::SyncDirectoryOf(Target);
    const int Code = errno;
    // Only now that the replacement is in place does the oldest copy make
    // room, at most one copy a save; where an earlier one went already or
    // that fails, the newest waits at the incoming name for the next save
    // that sets a file aside, and the player is told where it is.
    const std::string Incoming = IncomingCopyName(Target);
    if (Aside.Name == Incoming)
    {
        std::string Waits;
        if (!Removed && TakeInIncomingCopy(Target, Tell, Removed, &Waits))
            Platform::SyncDirectoryOf(Target);
        else if (Tell)
            Tell("Kept the damaged file as '" + Incoming + "' for now" + (Waits.empty() ? "" : " (" + Waits + ")") +
                 "; it joins the other damaged copies when the next one is kept.");
    }
    if (!OnDisk)
    {
        Refuse(Why, "it was written, but may not be on the disk yet: " + SystemReasonInPlayersWords(Code));
        return TPlaced::NOT_ON_DISK;
    }
    return TPlaced::DONE;
}

void DiscardTemporary(const char* Temporary)
{
    Platform::RemoveFile(Temporary);
}

std::string DamagedCopyName(const char* Live, int Age)
{
    std::string Name = std::string(Live) + DAMAGED_FILE_SUFFIX;
    if (Age > 0)
        Name += "." + std::to_string(Age);
    return Name;
}

const char* GetProgramFilePath(const char* FileName)
{
    ASSERT(FileName != NULL);
    return BuildPath("%s/%s", ProgramDirectory, FileName);
}

namespace
{
std::vector<std::string> SharedDataFileFolders()
{
    std::filesystem::path Installed =
        (std::filesystem::path(ProgramDirectory) / INSTALLED_DATA_FROM_PROGRAM).lexically_normal();
    std::string Folder = Installed.string();
    if (Folder.size() > 1 && Folder.back() == '/')
        Folder.pop_back();
    return {ProgramDirectory, Folder};
}
} // namespace

std::vector<std::string> GetDataFileFolders()
{
    const TWorld* World = WorldWithFolder();
    return World != nullptr ? GetDataFileFoldersOf(World->Id) : SharedDataFileFolders();
}

std::vector<std::string> GetDataFileFoldersOf(const std::string& Id)
{
    std::vector<std::string> Folders = SharedDataFileFolders();
    Folders.insert(Folders.begin(), GetWorldFolder(Id));
    return Folders;
}

const char* GetWorldDataFilePath(const char* FileName)
{
    ASSERT(FileName != NULL);
    if (WorldWithFolder() == nullptr)
        return GetDataFilePath(FileName);
    return BuildPath("%s/%s", GetWorldDirectory(), FileName);
}

const char* GetDataFilePath(const char* FileName)
{
    ASSERT(FileName != NULL);
    const std::vector<std::string> Folders = GetDataFileFolders();
    for (const std::string& Folder : Folders)
    {
        const char* Path = BuildPath("%s/%s", Folder.c_str(), FileName);
        if (FileExists(Path))
            return Path;
    }
    return BuildPath("%s/%s", ProgramDirectory, FileName);
}

const char* GetCommonFilePath(const char* FileName)
{
    ASSERT(FileName != NULL);
    return BuildPath("%s/%s", GetWorldDirectory(), FileName);
}

const char* GetUserFilePath(const char* FileName)
{
    ASSERT(FileName != NULL);
    return BuildPath("%s/%s", UserDirectory, FileName);
}

const char* GetAutomapFileName(int x, int y, int z)
{
    return BuildPath("%s/Automap/%03d%03d%02d.map", GetWorldDirectory(), x, y, z);
}

std::vector<TAutomapFileNumber> GetAutomapFileList(bool* Listed)
{
    std::vector<TAutomapFileNumber> List;
    const char* Folder = BuildPath("%s/Automap", GetWorldDirectory());
    std::vector<std::string> Names;
    const bool Read = Platform::ReadDirectory(Folder, Names);
    if (Listed != nullptr)
        *Listed = Read || errno == ENOENT;
    for (const std::string& Name : Names)
    {
        TAutomapFileNumber Block{};
        if (ReadBlockFileName(Name, Block))
            List.push_back(Block);
    }
    return List;
}

const char* GetChatLogFileName(const char* ChatName)
{
    ASSERT(ChatName != NULL);
    return BuildPath("%s/%s", UserDirectory, ChatLogName(ChatName).c_str());
}

const char* GetFileName(bool Twin, int Type)
{
    switch (Type)
    {
    case CLIENT_FILE:
        return Twin ? GetCommonFilePath("Nemra.bak") : GetProgramFilePath("Nemra.exe");
    case PATCHER_FILE:
        return Twin ? GetCommonFilePath("Patch.bak") : GetProgramFilePath("Patch.exe");
    case SHOWERROR_FILE:
        return Twin ? GetCommonFilePath("Showerror.bak") : GetCommonFilePath("impossible_file.txt");
    case DAT_FILE:
        return Twin ? GetCommonFilePath("Nemra_dat.bak") : GetDataFilePath("Nemra.dat");
    case SPR_FILE:
        return Twin ? GetCommonFilePath("Nemra_spr.bak") : GetDataFilePath("Nemra.spr");
    case PIC_FILE:
        return Twin ? GetCommonFilePath("Nemra_pic.bak") : GetDataFilePath("Nemra.pic");
    case CFG_FILE:
        return Twin ? GetUserFilePath("Nemra.cfg.bak") : GetUserFilePath("Nemra.cfg");
    case ERROR_FILE:
        return Twin ? GetCommonFilePath("impossible_file.txt") : BuildPath("%s/Error.txt", GetWorldDirectory());
    case EXPORT_FILE:
        return GetUserFilePath("Nemra.exp");
    default:
        return GetCommonFilePath("unknown_file.txt");
    }
}

void RemoveLeftoverTemporaryFiles()
{
    // Only names with the marker of our temporary files go: the player's own
    // copies beside the client's files ("Nemra.cfg.backup") stay.
    // A data file replaced across file systems by an earlier version left its
    // copy beside it, also in an install's data folder.
    std::vector<std::string> Folders = {UserDirectory, ProgramDirectory, GetDataFileFolders().back()};
    std::string DataBase;
    if (Platform::GetUserDataBaseDirectory(DataBase))
        Folders.push_back(DataBase + "/" + OLD_COMMON_FOLDER);
    // Every world's folder, not only the one in play: a save or a download
    // may have been cut short in any of them.
    std::vector<std::string> WorldFolders;
    const std::string Worlds = std::string(UserDirectory) + "/" + WORLDS_FOLDER;
    // Nothing is removed in a folder that could not be listed.
    std::vector<std::string> Names;
    Platform::ReadDirectory(Worlds.c_str(), Names);
    for (const std::string& Id : Names)
        if (IsSafeWorldId(Id))
            WorldFolders.push_back(Worlds + "/" + Id);
    if (WorldWithFolder() == nullptr)
        Folders.push_back(std::string(UserDirectory) + "/Automap");
    for (const std::string& Folder : WorldFolders)
    {
        Folders.push_back(Folder);
        Folders.push_back(Folder + "/Automap");
    }
    for (const std::string& Folder : Folders)
    {
        Platform::ReadDirectory(Folder.c_str(), Names);
        for (const std::string& Entry : Names)
            if (Platform::IsTemporaryFileName(Entry))
                Platform::RemoveFile((Folder + "/" + Entry).c_str());
    }
    // A downloaded data file that could not be put in place is never taken up
    // later: the server sends it again.
    for (const char* Twin : {"Nemra_dat.bak", "Nemra_spr.bak", "Nemra_pic.bak"})
    {
        for (const std::string& Folder : WorldFolders)
            Platform::RemoveFile((Folder + "/" + Twin).c_str());
        if (!DataBase.empty())
            Platform::RemoveFile((DataBase + "/" + OLD_COMMON_FOLDER + "/" + Twin).c_str());
    }
    for (int Type : {DAT_FILE, SPR_FILE, PIC_FILE})
        Platform::RemoveFile(GetFileName(true, Type));
}

const char* GetUpdateTarget(int Type)
{
    // A data file's update goes into the world's folder, whichever folder the
    // file in use came from: the install is never written to.
    switch (Type)
    {
    case DAT_FILE:
        return GetWorldDataFilePath("Nemra.dat");
    case SPR_FILE:
        return GetWorldDataFilePath("Nemra.spr");
    case PIC_FILE:
        return GetWorldDataFilePath("Nemra.pic");
    default:
        return GetFileName(false, Type);
    }
}

bool ReplaceWithBackup(int Type)
{
    char TwinPath[PATH_LENGTH];
    char InUsePath[PATH_LENGTH];
    char LivePath[PATH_LENGTH];
    std::strcpy(TwinPath, GetFileName(true, Type));
    std::strcpy(InUsePath, GetFileName(false, Type));
    std::strcpy(LivePath, GetUpdateTarget(Type));
    if (!FileExists(TwinPath))
        throw TMyException(__FILE__, __LINE__, "temporary file does not exist", "", 0, "", 0, TwinPath);
    if (!FileExists(InUsePath))
        throw TMyException(__FILE__, __LINE__, "outdated file does not exist", "", 0, "", 0, InUsePath);
    std::string Reason = std::string("from '") + TwinPath + "' to '" + LivePath + "'";
    if (std::strcmp(TwinPath, LivePath) == 0)
        throw TMyException(__FILE__, __LINE__, "cannot rename temporary file", "", 0, "", 0, Reason.c_str());

    // The update lies among the player's files and is the player's only,
    // whatever the mode of the file it replaces or of the install's copy it
    // stands in for.
    const int Mode = 0600;
    Platform::SetFileMode(TwinPath, Mode);

    // One rename replaces the live file; it never goes missing in between.
    Platform::TRenameResult Result = Platform::RenameFile(TwinPath, LivePath);
    int Code = errno;
    if (Result == Platform::TRenameResult::DONE)
    {
        Platform::SyncDirectoryOf(LivePath);
        return true;
    }
    if (Result == Platform::TRenameResult::REFUSED)
        return false;
    if (Result == Platform::TRenameResult::CROSS_DEVICE)
    {
        // The user's folder lies on another file system than the program's:
        // the twin is copied into the program's folder first and moved over
        // the live file there.
        std::string Failure;
        if (CopyFileSafely(TwinPath, LivePath, Mode, Failure, Code))
        {
            Platform::RemoveFile(TwinPath);
            return true;
        }
        if (Code == EACCES || Code == EPERM || Code == EROFS)
            return false;
        throw TMyException(__FILE__, __LINE__, "cannot copy temporary file", "", 0, "", 0, Failure.c_str());
    }
    Reason += ": " + SystemReasonInPlayersWords(Code);
    throw TMyException(__FILE__, __LINE__, "cannot rename temporary file", "", 0, "", 0, Reason.c_str());
}
