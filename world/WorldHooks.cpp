/*
 * Keeps the installed hooks behind a read-only reference that only InstallWorldHooks changes,
 * checks through listMissing that each hook entry is set, and holds the replaceable clocks with a
 * reset to their defaults.
 */
#include "world/WorldHooks.h"

#include "foundation/Clock.h"

#include <ctime>
#include <utility>

namespace
{
TWorldHooks InstalledHooks;

int64_t SystemWallClockSeconds()
{
    return static_cast<int64_t>(std::time(nullptr));
}
} // namespace

const TWorldHooks& WorldHooks = InstalledHooks;

void InstallWorldHooks(TWorldHooks Hooks)
{
    InstalledHooks = std::move(Hooks);
}

void TWorldHooks::listMissing(std::vector<std::string>& Missing) const
{
    // Compilation stops if TWorldHooks' hook count differs from 2, so adding an entry forces a
    // matching check line below.
    static_assert(HOOK_COUNT<TWorldHooks> == 2, "every entry is named below");
    THookList(Missing, "WorldHooks")
        .check("ShowStatusMessage", ShowStatusMessage)
        .check("TellFileProblem", TellFileProblem);
}

int (*MillisecondClock)() = GetMillisecondsSinceStart;
int64_t (*WallClockSeconds)() = SystemWallClockSeconds;

void ResetWorldClocks()
{
    MillisecondClock = GetMillisecondsSinceStart;
    WallClockSeconds = SystemWallClockSeconds;
}
