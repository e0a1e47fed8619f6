#include "foundation/Paths.h"

#include "foundation/PathsInternal.h"
#include "foundation/PlainFile.h"
#include "foundation/SafeFile.h"
#include "foundation/TextUtils.h"
#include "platform/Directories.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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
} // namespace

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
