#include "app/WorldChoice.h"

#include "app/ErrorReports.h"
#include "foundation/Exception.h"
#include "foundation/Paths.h"
#include "foundation/Worlds.h"
#include "net/ConnectionState.h"
#include "net/HostManager.h"
#include "platform/Latin1.h"
#include "render/Graphics.h"
#include "world/Automap.h"
#include "world/Objects.h"

#include <algorithm>
#include <cstdio>

namespace
{
struct TDataFile
{
    const char* Name;
    int Type;
    bool (*Check)(const char*);
    void (*Reload)();
};

const TDataFile DATA_FILES[] = {
    {"Nemra.dat", DAT_FILE, CheckObjectTypeFile, ReloadObjects},
    {"Nemra.spr", SPR_FILE, CheckSpriteFile, ReloadSpriteFile},
    {"Nemra.pic", PIC_FILE, CheckPictureFile, ReloadPictureFile},
};

// The data file Name as world Id would find it once in play.
std::string DataFileOf(const std::string& Id, const char* Name)
{
    const std::vector<std::string> Folders = GetDataFileFoldersOf(Id);
    for (const std::string& Candidate : Folders)
    {
        const std::string Path = Candidate + "/" + Name;
        if (FileExists(Path.c_str()))
            return Path;
    }
    return Folders[1] + "/" + Name;
}

// Puts world Id in play (none for an empty id) and loads the data files
// that differ from the ones in use; throws when one cannot be loaded.
void PlayWorld(const std::string& Id)
{
    std::string Before[3];
    for (int i = 0; i < 3; ++i)
        Before[i] = GetFileName(false, DATA_FILES[i].Type);
    if (Id.empty())
        LeaveWorld();
    else
        SelectWorld(Id);
    for (int i = 0; i < 3; ++i)
        if (GetFileName(false, DATA_FILES[i].Type) != Before[i])
            DATA_FILES[i].Reload();
    // The explored map of the last world is never shown or saved in this one.
    InitAutomap();
}
} // namespace

void ChooseWorldAtStart(const std::string& Requested)
{
    LoadWorlds(Requested);
    const TWorld* World = GetCurrentWorld();
    std::string Why;
    if (World == nullptr || CheckWorldFolder(*World, Why) != TWorldFolderCheck::REFUSED)
        return;
    // Never the end of the client: the title screen tells why, and the
    // other worlds stay playable, unless what refuses it refuses them all.
    const bool Another = GetWorlds().size() > 1 && ExamineUserFolders().empty();
    AddWorldProblem({"The world \"" + Platform::Latin1ToUtf8(World->Name.c_str()) + "\"", 0,
                     "it cannot be played: " + Why + (Another ? "; choose the world to play in \"Enter Game\"" : "")});
    LeaveWorld();
}

bool ChangeWorld(const std::string& Id, std::string& Failure)
{
    Failure.clear();
    const std::vector<TWorld>& Worlds = GetWorlds();
    const auto World =
        std::find_if(Worlds.begin(), Worlds.end(), [&](const TWorld& Known) { return Known.Id == Id; });
    if (World == Worlds.end())
    {
        Failure = "There is no such world.";
        return false;
    }
    if (ConnectionState != OFFLINE)
    {
        Failure = "Please log out before you change the world.";
        return false;
    }
    const TWorld* Old = GetCurrentWorld();
    const std::string OldId = Old != nullptr ? Old->Id : std::string();
    if (OldId == Id)
        return true;
    const std::string Name = World->Name;

    // The new world's folder and data files are checked before anything
    // changes; nothing is written for a world only looked at.
    std::string Why;
    if (CheckWorldFolder(*World, Why) == TWorldFolderCheck::REFUSED)
    {
        Failure = "The world \"" + Name + "\" cannot be played: " + Why + ".";
        return false;
    }
    for (const TDataFile& File : DATA_FILES)
    {
        const std::string Path = DataFileOf(Id, File.Name);
        if (!File.Check(Path.c_str()))
        {
            Failure = "The world \"" + Name + "\" cannot be played: its data file\n" + Path + "\ncannot be read.";
            return false;
        }
    }
    if (!SaveAutomap())
    {
        Failure = "The explored map of this world could not be saved, so the world was not changed.";
        return false;
    }
    // Reports read from the last world's error file are taken out of it
    // before the name leads to another world's.
    FinishErrorFileTakeOut();
    try
    {
        PlayWorld(Id);
    }
    catch (...)
    {
        Failure = "The world \"" + Name + "\" cannot be played: its data files could not be loaded.";
        // The last world's files were good a moment ago; should they fail
        // now, that is the client's end as at the start.
        PlayWorld(OldId);
        return false;
    }
    ClearErrorReports();
    ReadErrorFile();
    THostManager::getInstance().init();
    return true;
}

std::string WorldKeyQuestion()
{
    const TWorld* World = GetCurrentWorld();
    std::string Why;
    if (World == nullptr || CheckWorldFolder(*World, Why) != TWorldFolderCheck::ANOTHER_KEY)
        return std::string();
    return Why;
}

bool PlayWorldInNewFolder(std::string& Told)
{
    const TWorld* World = GetCurrentWorld();
    if (World == nullptr || ConnectionState != OFFLINE)
    {
        Told = "Please log out before you change the world.";
        return false;
    }
    const std::string Id = World->Id;
    // Reports read from the old folder's error file are taken out of it first.
    FinishErrorFileTakeOut();
    std::string Kept;
    if (!SetWorldFolderAside(Id, Kept, Told))
        return false;
    // The data files found in the old folder are another world's: the
    // world's own are loaded again from where it finds them now.
    PlayWorld(Id);
    ClearErrorReports();
    ReadErrorFile();
    Told = "The explored map, crash reports and data files of the other world are kept in '" + Kept + "'.";
    return true;
}
