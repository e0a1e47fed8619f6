/*
 * Keeps the three installed hook sets in file-local objects and hands out read-only references to
 * them. The install functions replace a whole set at once. Because the references are bound to the
 * objects themselves, code that reads NetControlHooks and the others sees a later install without
 * rebinding. Each listMissing reports its set's entries into Missing through THookList. A
 * static_assert on HOOK_COUNT makes adding a hook field fail the build until the entry is named
 * here too.
 */
#include "net/Hooks.h"

#include <utility>

namespace
{
TNetControlHooks InstalledControlHooks;
TNetWindowHooks InstalledWindowHooks;
TNetDataFileHooks InstalledDataFileHooks;
} // namespace

// These are const, so only the install functions below can change a set.
const TNetControlHooks& NetControlHooks = InstalledControlHooks;
const TNetWindowHooks& NetWindowHooks = InstalledWindowHooks;
const TNetDataFileHooks& NetDataFileHooks = InstalledDataFileHooks;

// The whole set is replaced, so an entry left empty in Hooks becomes empty here too.
void InstallNetControlHooks(TNetControlHooks Hooks)
{
    InstalledControlHooks = std::move(Hooks);
}

void InstallNetWindowHooks(TNetWindowHooks Hooks)
{
    InstalledWindowHooks = std::move(Hooks);
}

void InstallNetDataFileHooks(TNetDataFileHooks Hooks)
{
    InstalledDataFileHooks = std::move(Hooks);
}

void TNetControlHooks::listMissing(std::vector<std::string>& Missing) const
{
    // The count must match the checks below; a new field breaks the build until it is checked.
    static_assert(HOOK_COUNT<TNetControlHooks> == 10, "every entry is named below");
    THookList(Missing, "NetControlHooks")
        .check("ProcessMessages", ProcessMessages)
        .check("RecordPacketType", RecordPacketType)
        .check("ControlCharacterListReceived", ControlCharacterListReceived)
        .check("ControlWorldEntered", ControlWorldEntered)
        .check("ControlLeaveGame", ControlLeaveGame)
        .check("ResetActionState", ResetActionState)
        .check("ResetInputOnWorldEntry", ResetInputOnWorldEntry)
        .check("ClearNotRespondingWarning", ClearNotRespondingWarning)
        .check("IsGamemaster", IsGamemaster)
        .check("FilterLinks", FilterLinks);
}

void TNetWindowHooks::listMissing(std::vector<std::string>& Missing) const
{
    static_assert(HOOK_COUNT<TNetWindowHooks> == 9, "every entry is named below");
    THookList(Missing, "NetWindowHooks")
        .check("SetWindowCaption", SetWindowCaption)
        .check("IsMainWindowInGame", IsMainWindowInGame)
        .check("SetMainWindowInGame", SetMainWindowInGame)
        .check("OpenContainerWindow", OpenContainerWindow)
        .check("CloseContainerWindow", CloseContainerWindow)
        .check("OpenTradeWindow", OpenTradeWindow)
        .check("UpdateTradeWindow", UpdateTradeWindow)
        .check("CloseTradeWindow", CloseTradeWindow)
        .check("UpdateCombatButtons", UpdateCombatButtons);
}

void TNetDataFileHooks::listMissing(std::vector<std::string>& Missing) const
{
    // This set holds GetDataFileSignatures, which GetLoginSignatures tests before each login.
    static_assert(HOOK_COUNT<TNetDataFileHooks> == 2, "every entry is named below");
    THookList(Missing, "NetDataFileHooks")
        .check("ValidateDataFile", ValidateDataFile)
        .check("GetDataFileSignatures", GetDataFileSignatures);
}
