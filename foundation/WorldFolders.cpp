#include "foundation/Paths.h"

#include "foundation/PathsInternal.h"
#include "foundation/PlainFile.h"
#include "foundation/Script.h"
#include "foundation/TextUtils.h"
#include "foundation/Worlds.h"
#include "platform/Directories.h"

#include <cerrno>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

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
} // namespace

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

// A folder whose record names another key and whose content could not be
// read (Unread says where and why): whether it holds another world's explored
// map is not known, so nothing is asked or taken on a guess.
std::string UnreadFolderOfAnotherKey(const std::string& Folder, const std::string& Unread)
{
    return "its folder's record names another key, and what else the folder holds cannot be read (" + Unread +
           "); allow your access to it, or move the folder '" + Folder + "' out of the way";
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
    std::string Unread;
    if (!Found.Key.empty() && !MayTakeFolderOfAnotherKey(Folder, World, &Unread))
    {
        if (!Unread.empty())
            return UnreadFolderOfAnotherKey(Folder, Unread);
        return "its folder '" + Folder +
               "' holds another world's explored map, crash reports and data files (that world's servers "
               "have another key)";
    }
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
    if (!Unread.empty())
    {
        Why = UnreadFolderOfAnotherKey(Folder, Unread);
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
