#include "app/WorldChoice.h"

#include "app/ErrorReports.h"
#include "foundation/Exception.h"
#include "foundation/Paths.h"
#include "foundation/Worlds.h"
#include "net/ConnectionState.h"
#include "net/HostManager.h"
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
    if (const TWorld* World = GetCurrentWorld())
    {
        ProvideWorldFolder(*World);
        if (World->Id == Requested)
            RememberWorldInPlay();
    }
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

    // The new world's folder and data files are checked before anything changes.
    try
    {
        ProvideWorldFolder(*World);
    }
    catch (PROGRAM_ERROR)
    {
        const std::string Why = WorldFolderRefusal(Id);
        Failure = "The world \"" + Name + "\" cannot be played: " +
                  (Why.empty() ? "its folder\n" + std::string(GetWorldFolder(Id)) + "\ncannot be made." : Why + ".");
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
