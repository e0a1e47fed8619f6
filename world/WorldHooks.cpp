#include "world/WorldHooks.h"

#include "foundation/Clock.h"

#include <ctime>

namespace
{
void NoStatusMessage(const char*) {}
bool NoServerMessages(const char*)
{
    return false;
}
int64_t SystemWallClockSeconds()
{
    return static_cast<int64_t>(std::time(nullptr));
}
} // namespace

void (*StatusMessageHook)(const char* Text) = NoStatusMessage;
bool (*ServerMessageHook)(const char* Text) = NoServerMessages;
int (*MillisecondClock)() = GetMillisecondsSinceStart;
int64_t (*WallClockSeconds)() = SystemWallClockSeconds;

void ResetWorldClocks()
{
    MillisecondClock = GetMillisecondsSinceStart;
    WallClockSeconds = SystemWallClockSeconds;
}
