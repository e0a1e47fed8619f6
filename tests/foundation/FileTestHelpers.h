// Temporary folders and small file helpers for the tests of the file modules.
#pragma once

#include "foundation/Exception.h"
#include "foundation/Paths.h"
#include "foundation/Worlds.h"
#include "platform/FaultSeam.h"
#include "tests/support/TestFiles.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Points the client's directories into Folder (as XDG_DATA_HOME) while it
// lives, and back where they were afterwards: no later test finds them in a
// folder that is gone.
class TUserFolderIn
{
public:
    explicit TUserFolderIn(const std::string& Folder)
    {
        const char* Old = std::getenv("XDG_DATA_HOME");
        HadXdg = Old != nullptr;
        if (HadXdg)
            OldXdg = Old;
        std::memcpy(Saved[0], ProgramDirectory, PATH_LENGTH);
        std::memcpy(Saved[1], UserDirectory, PATH_LENGTH);
        SavedWorldFolders = WorldFoldersInUse;
        setenv("XDG_DATA_HOME", Folder.c_str(), 1);
        ProvidePaths("");
    }
    ~TUserFolderIn()
    {
        if (HadXdg)
            setenv("XDG_DATA_HOME", OldXdg.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        std::memcpy(ProgramDirectory, Saved[0], PATH_LENGTH);
        std::memcpy(UserDirectory, Saved[1], PATH_LENGTH);
        WorldFoldersInUse = SavedWorldFolders;
    }
    TUserFolderIn(const TUserFolderIn&) = delete;
    TUserFolderIn& operator=(const TUserFolderIn&) = delete;

private:
    bool HadXdg = false;
    std::string OldXdg;
    char Saved[2][PATH_LENGTH] = {};
    bool SavedWorldFolders = false;
};

// The known world Id as ProvideWorldFolder takes it; where none has that id,
// one with the built-in world's key.
inline TWorld WorldWithId(const std::string& Id)
{
    TWorld Found;
    for (const TWorld& World : GetWorlds())
        if (World.Id == Id || (World.Id == BUILT_IN_WORLD_ID && Found.Id.empty()))
            Found = World;
    Found.Id = Id;
    return Found;
}

// The text of the TMyException that Action throws, or a marker when none.
inline std::string ExceptionText(const std::function<void()>& Action)
{
    try
    {
        Action();
    }
    catch (const TMyException& e)
    {
        return e.getText();
    }
    return "<no exception>";
}

// True when Text holds Part.
inline bool Holds(const std::string& Text, const std::string& Part)
{
    return Text.find(Part) != std::string::npos;
}

// Runs Action as on a disk that runs full once a file has reached Bytes bytes.
inline void WithFileSizeLimit(rlim_t Bytes, const std::function<void()>& Action)
{
    rlimit Saved{};
    getrlimit(RLIMIT_FSIZE, &Saved);
    auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit Small = Saved;
    Small.rlim_cur = Bytes;
    setrlimit(RLIMIT_FSIZE, &Small);
    Action();
    setrlimit(RLIMIT_FSIZE, &Saved);
    std::signal(SIGXFSZ, OldHandler);
}

// Runs Action while the process can open no further file (EMFILE): a failure
// of the system, not of what any file holds.
inline void WithFileDescriptorsUsedUp(const std::function<void()>& Action)
{
    rlimit Saved{};
    getrlimit(RLIMIT_NOFILE, &Saved);
    rlimit Small = Saved;
    Small.rlim_cur = 256;
    setrlimit(RLIMIT_NOFILE, &Small);
    std::vector<int> Taken;
    for (int Descriptor; (Descriptor = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        Taken.push_back(Descriptor);
    Action();
    for (int Descriptor : Taken)
        close(Descriptor);
    setrlimit(RLIMIT_NOFILE, &Saved);
}

// Another client of the player on the same folders: Action runs in a process
// of its own, a copy of this one as it is now, and its answer comes back.
class TOtherProcess
{
public:
    explicit TOtherProcess(const std::function<bool()>& Action)
    {
        Child = fork();
        if (Child != 0)
            return;
        bool Done = false;
        try
        {
            Done = Action();
        }
        catch (...)
        {
        }
        _exit(Done ? 0 : 1);
    }
    ~TOtherProcess()
    {
        if (Child > 0)
        {
            kill(Child, SIGKILL);
            waitpid(Child, nullptr, 0);
        }
    }
    TOtherProcess(const TOtherProcess&) = delete;
    TOtherProcess& operator=(const TOtherProcess&) = delete;

    // Whether Action answered true; waits a minute at most for it.
    bool succeeded()
    {
        int Status = 0;
        for (int Waited = 0; Child > 0 && Waited < 60000; Waited += 10)
        {
            if (waitpid(Child, &Status, WNOHANG) == Child)
            {
                Child = -1;
                return WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
            }
            usleep(10000);
        }
        return false;
    }

private:
    pid_t Child = -1;
};

#ifdef NEMRA_TEST_HOOKS
// Two clients of the player end at once: Second saves, in a process of its
// own, while this one saving with First is about to move its file into place;
// this one goes on once the other has saved or really waits for its turn: its
// lock tried again, the first try having found the turn held. Whether both
// saves went through.
inline bool SavedAtOnce(const std::function<bool()>& First, const std::function<bool()>& Second)
{
    int Go[2];
    int Waits[2];
    if (pipe(Go) != 0)
        return false;
    if (pipe(Waits) != 0)
    {
        close(Go[0]);
        close(Go[1]);
        return false;
    }
    TOtherProcess Other(
        [&]
        {
            close(Go[1]);
            close(Waits[0]);
            char Word = 0;
            if (read(Go[0], &Word, 1) != 1)
                return false;
            // A lock that is had at once is never tried again: then this
            // one saves without waiting, and the first goes on once it ended.
            int Tries = 0;
            Platform::BeforeCall(Platform::TCallKind::FLOCK,
                                 [&]
                                 {
                                     if (++Tries == 2)
                                         (void)!write(Waits[1], "w", 1);
                                 });
            return Second();
        });
    close(Go[0]);
    close(Waits[1]);
    bool Held = false;
    Platform::BeforeCall(Platform::TCallKind::RENAME,
                         [&]
                         {
                             if (std::exchange(Held, true))
                                 return;
                             (void)!write(Go[1], "g", 1);
                             pollfd Answer{Waits[0], POLLIN, 0};
                             poll(&Answer, 1, 60000);
                         });
    const bool FirstSaved = First();
    Platform::BeforeCall(Platform::TCallKind::RENAME, nullptr);
    close(Go[1]);
    const bool SecondSaved = Other.succeeded();
    close(Waits[0]);
    return Held && FirstSaved && SecondSaved;
}
#endif

