#include "net/Hooks.h"

namespace
{
bool InGameFlag = false;
} // namespace

namespace NetHooks
{
void (*ProcessMessages)(bool) = [](bool) {};
void (*RecordPacketType)(int) = [](int) {};
void (*ControlCharacterListReceived)() = [] {};
void (*ControlWorldEntered)() = [] {};
void (*ControlLeaveGame)() = [] { InGameFlag = false; };
void (*SetWindowCaption)(const char*) = [](const char*) {};
void (*ResetActionState)() = [] {};
bool (*IsMainWindowInGame)() = [] { return InGameFlag; };
void (*SetMainWindowInGame)(bool) = [](bool InGame) { InGameFlag = InGame; };
// Until the application sets its readers, the size checks of the patcher decide alone.
bool (*ValidateDataFile)(int, const char*) = [](int, const char*) { return true; };
void (*GetDataFileSignatures)(uint32_t&, uint32_t&, uint32_t&) =
    [](uint32_t& Object, uint32_t& Sprite, uint32_t& Picture)
{
    Object = 0;
    Sprite = 0;
    Picture = 0;
};
bool (*IsGamemaster)() = [] { return false; };
} // namespace NetHooks

bool ReloginPending = false;
int ReloginDeadline = 0;
