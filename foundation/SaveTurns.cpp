#include "foundation/Paths.h"

#include "foundation/PathsInternal.h"
#include "foundation/TextUtils.h"
#include "foundation/Worlds.h"
#include "platform/Clock.h"
#include "platform/Directories.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace
{
#ifdef NEMRA_TEST_HOOKS
int TestWait = 0;
int TestLongestWait = 0;
#endif
// Whether a save that went ahead without its turn was told in this run, and
// that note while it waits for the tellers.
bool UnsupportedTold = false;
std::vector<std::string> TurnNotes;

// "10 seconds", "5 minutes".
std::string Duration(int Milliseconds)
{
    if (Milliseconds >= 60000 && Milliseconds % 60000 == 0)
        return std::to_string(Milliseconds / 60000) + " minute" + (Milliseconds == 60000 ? "" : "s");
    const int Seconds = (Milliseconds + 999) / 1000;
    return std::to_string(Seconds) + " second" + (Seconds == 1 ? "" : "s");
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

// Whether the turn at a file, tried with Result (errno Code), leaves nobody
// to take turns with: had, nothing at the name or no plain file there, or a
// file system that keeps no locks.
bool FileTurnHad(Platform::TFileLockResult Result, int Code)
{
    return Result == Platform::TFileLockResult::LOCKED || Result == Platform::TFileLockResult::MISSING ||
           Result == Platform::TFileLockResult::UNSUPPORTED ||
           (Result == Platform::TFileLockResult::FAILED && (Code == EINVAL || Code == ELOOP));
}

// Removes the temporary files in Folder that no other client of the player
// is writing: another client's save takes its turn before it makes its
// temporary file and moves it in place before it lets go. With FolderTurn the
// saves into Folder take the folder's turn: while another holds it, all its
// leftovers stay for a later start. Each one goes only while the lock at the
// file it was to replace is had (the turn of the options file, the lock of the
// error file); nothing at that name, or no plain file there, needs none.
// Nothing waits: the start never stalls on another client.
void RemoveTemporaryFilesIn(const std::string& Folder, bool FolderTurn)
{
    Platform::TFileLock Turn;
    if (FolderTurn)
    {
        const Platform::TFileLockResult Result = Turn.lockFolder(Folder.c_str(), 0);
        if (Result != Platform::TFileLockResult::LOCKED && Result != Platform::TFileLockResult::UNSUPPORTED)
            return;
    }
    // Nothing is removed in a folder that could not be listed.
    std::vector<std::string> Names;
    Platform::ReadDirectory(Folder.c_str(), Names);
    for (const std::string& Entry : Names)
    {
        const std::string Target = Platform::TemporaryFileTarget(Entry);
        if (Target.empty())
            continue;
        Platform::TFileLock Lock;
        errno = 0;
        // Where a link leads, as the options' save takes its turn.
        const Platform::TFileLockResult Result = Lock.lock((Folder + "/" + Target).c_str(), 0, false, true);
        const int Code = errno;
        if (FileTurnHad(Result, Code))
            Platform::RemoveFile((Folder + "/" + Entry).c_str());
    }
}
} // namespace

#ifdef NEMRA_TEST_HOOKS
void SetSaveTurnWaitsForTests(int Wait, int Longest)
{
    TestWait = Wait;
    TestLongestWait = Longest;
}

void ForgetSaveTurnNoteForTests()
{
    UnsupportedTold = false;
    TurnNotes.clear();
}
#endif

std::vector<std::string> TakeSaveTurnNotes()
{
    std::vector<std::string> Notes;
    Notes.swap(TurnNotes);
    return Notes;
}

bool TSaveTurn::take(const char* Target, std::string* Why)
{
    if (!Taken)
    {
        Taken = true;
        const std::string Path = Target;
        const size_t Slash = Path.rfind('/');
        const std::string Folder = Slash == std::string::npos ? "." : Slash == 0 ? "/" : Path.substr(0, Slash);
        int Quiet = WaitMilliseconds;
        int Longest = SAVE_TURN_LONGEST_WAIT_MILLISECONDS;
#ifdef NEMRA_TEST_HOOKS
        if (TestWait > 0)
            Quiet = std::min(Quiet, TestWait);
        if (TestLongestWait > 0)
            Longest = TestLongestWait;
#endif
        const uint64_t Start = Platform::MonotonicMilliseconds();
        const auto Wait = [&]
        {
            errno = 0;
            // The options' own file is taken where a link leads: that file is
            // what every client's save replaces.
            return At == FOLDER ? Lock.lockFolder(Folder.c_str(), Quiet, Longest)
                                : Lock.lock(Target, Quiet, false, true);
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
              (At == FILE ? FileTurnHad(Result, Code)
                          : Result == Platform::TFileLockResult::LOCKED ||
                                Result == Platform::TFileLockResult::UNSUPPORTED);
        Busy = Result == Platform::TFileLockResult::TIMED_OUT;
        // Nobody is kept from saving by a file system that cannot keep turns.
        if (Had && Result == Platform::TFileLockResult::UNSUPPORTED && !std::exchange(UnsupportedTold, true))
            TurnNotes.push_back("The folder '" + Folder +
                                "' keeps no locks (its file system refuses them): a second client of yours "
                                "playing from it could overwrite what this one saves there.");
        if (Result == Platform::TFileLockResult::TIMED_OUT)
        {
            if (Quiet <= 0)
                Failure = "another client of yours is saving into its folder";
            else if (At == FILE)
                Failure = "another client of yours was saving it for more than " + Duration(Quiet);
            else if (Platform::MonotonicMilliseconds() - Start >= static_cast<uint64_t>(Longest))
                Failure =
                    "another client of yours was saving into its folder for more than " + Duration(Longest);
            else
                Failure = "another client of yours held its folder for " + Duration(Quiet) +
                          " without saving anything into it";
        }
        else if (!Had && Failure.empty())
            Failure = "cannot use its folder '" + Folder + "': " + SystemReasonInPlayersWords(Code);
    }
    return Had || Refuse(Why, Failure);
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
    // The folders whose saves take the folder's turn: the explored map's and
    // the world's (its record). Never the user-data folder itself, whose lock
    // this client holds for its whole run.
    std::vector<std::string> TurnFolders;
    if (WorldWithFolder() == nullptr)
        TurnFolders.push_back(std::string(UserDirectory) + "/Automap");
    for (const std::string& Folder : WorldFolders)
    {
        TurnFolders.push_back(Folder);
        TurnFolders.push_back(Folder + "/Automap");
    }
    for (const std::string& Folder : Folders)
        RemoveTemporaryFilesIn(Folder, false);
    for (const std::string& Folder : TurnFolders)
        RemoveTemporaryFilesIn(Folder, true);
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
