#include "foundation/Paths.h"

#include "foundation/PathsInternal.h"
#include "foundation/TextUtils.h"
#include "foundation/Worlds.h"
#include "platform/Directories.h"

#include <cerrno>
#include <string>
#include <vector>

std::vector<std::string> MoveProblems;

namespace
{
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
