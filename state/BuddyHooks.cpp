/*
 * Fills the configuration hooks with functions that forward to the single TBuddyManager, and
 * registers how a queued report message frees the record it carries.
 */
#include "state/BuddyHooks.h"

#include "foundation/ConfigurationHooks.h"
#include "foundation/MessageQueue.h"
#include "state/Buddies.h"
#include "state/Reports.h"

#include <cstring>

namespace
{
void ClearBuddies()
{
    TBuddyManager::getInstance().clear();
}

void GetBuddySortMethods(int Methods[3])
{
    // Copies all three methods, least significant first, as the manager stores them.
    memcpy(Methods, TBuddyManager::getInstance().SortMethods,
           sizeof(TBuddyManager::getInstance().SortMethods));
}

void SetBuddySortMethod(int Method)
{
    TBuddyManager::getInstance().setSortMethod(Method);
}

bool GetBuddyHideOffline()
{
    return TBuddyManager::getInstance().HideOffline;
}

void SetBuddyHideOffline(bool Hide)
{
    TBuddyManager& Buddies = TBuddyManager::getInstance();
    Buddies.HideOffline = Hide;
    // Re-sorts so that the leading online block matches the new setting.
    Buddies.sort();
}

// A report target still queued for the report wizard is the message's.
void ReleaseReportTarget(TQueuedMessage& Message)
{
    // Data2 holds a TReportTarget owned by the message. Zeroing it makes a second release delete
    // nothing.
    delete reinterpret_cast<TReportTarget*>(Message.Data2);
    Message.Data2 = 0;
}
} // namespace

void InstallBuddyHooks()
{
    ConfigurationHooks.ClearBuddies = ClearBuddies;
    ConfigurationHooks.GetBuddySortMethods = GetBuddySortMethods;
    ConfigurationHooks.SetBuddySortMethod = SetBuddySortMethod;
    ConfigurationHooks.GetBuddyHideOffline = GetBuddyHideOffline;
    ConfigurationHooks.SetBuddyHideOffline = SetBuddyHideOffline;
    SetMessageReleaseHook(MESSAGE_REPORT, ReleaseReportTarget);
}
