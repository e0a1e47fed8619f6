/*
 * Builds the callback tables that configuration loading and the world model use to reach the game
 * state, and registers release functions for the records that queued messages carry. The
 * configuration hooks reach the buddy manager singleton and the filter lists, either through the
 * filter functions themselves or through small lambdas. The release functions free the pointer
 * held in a message's data field and zero that field.
 */
#include "state/GameStateHooks.h"

#include "foundation/MessageQueue.h"
#include "state/Bubbles.h"
#include "state/Buddies.h"
#include "state/Channels.h"
#include "state/Filters.h"
#include "state/Reports.h"
#include "state/Talk.h"
#include "state/TextBuffer.h"

#include <cstring>
#include <memory>
#include <string>

namespace
{
std::string TakeListText(char* Text)
{
    // The unique_ptr takes over the new[] text and frees it with delete[] on return, after the
    // string copy; a null text gives an empty string.
    std::unique_ptr<char[]> Owner(Text);
    return Text != nullptr ? std::string(Text) : std::string();
}

void ReleaseOpenedChannel(TQueuedMessage& Message)
{
    // Data2 holds the TOpenedChannel record; zeroing it makes a second release of the same message
    // do nothing.
    delete reinterpret_cast<TOpenedChannel*>(Message.Data2);
    Message.Data2 = 0;
}

// A new NPCs buffer that the console never took over.
void ReleaseNPCsBuffer(TQueuedMessage& Message)
{
    // A Data1 of zero means the message carries no buffer.
    if (Message.Data1 != 0)
        DeleteTextBuffer(reinterpret_cast<CTextBuffer*>(Message.Data1));
    Message.Data1 = 0;
}

// A report target still queued for the report wizard is the message's.
void ReleaseReportTarget(TQueuedMessage& Message)
{
    delete reinterpret_cast<TReportTarget*>(Message.Data2);
    Message.Data2 = 0;
}
} // namespace

TConfigurationHooks GameStateConfigurationHooks()
{
    TConfigurationHooks Hooks;
    Hooks.ClearBuddies = [] { TBuddyManager::getInstance().clear(); };
    Hooks.GetBuddySortMethods = [](int Methods[3])
    {
        const TBuddyManager& Buddies = TBuddyManager::getInstance();
        // The byte count comes from the member array itself, so the copy matches its size.
        std::memcpy(Methods, Buddies.SortMethods, sizeof(Buddies.SortMethods));
    };
    Hooks.SetBuddySortMethod = [](int Method) { TBuddyManager::getInstance().setSortMethod(Method); };
    Hooks.GetBuddyHideOffline = [] { return TBuddyManager::getInstance().HideOffline; };
    Hooks.SetBuddyHideOffline = [](bool Hide)
    {
        TBuddyManager& Buddies = TBuddyManager::getInstance();
        Buddies.HideOffline = Hide;
        // The list is sorted again right after the flag changes, so the new hide setting takes
        // effect at once.
        Buddies.sort();
    };
    Hooks.ClearIgnoreList = ClearIgnoreList;
    Hooks.AddToWhiteList = AddToWhiteList;
    Hooks.IgnorePlayer = IgnorePlayer;
    Hooks.GetWhiteListText = [] { return TakeListText(GetWhiteListText()); };
    Hooks.GetIgnoreListText = [] { return TakeListText(GetIgnoreListText()); };
    Hooks.IsPermanentlyAllowed = IsPermanentlyAllowed;
    Hooks.IsPermanentlyIgnored = IsPermanentlyIgnored;
    return Hooks;
}

TWorldHooks GameStateWorldHooks()
{
    TWorldHooks Hooks;
    Hooks.ShowStatusMessage = [](const char* Text) { SetStatusMessage(Text); };
    return Hooks;
}

void InstallGameStateMessageReleases()
{
    // Both channel-opening messages carry the same kind of record and share one release function.
    SetMessageReleaseHook(MESSAGE_OPEN_CHANNEL, ReleaseOpenedChannel);
    SetMessageReleaseHook(MESSAGE_OPEN_OWN_CHANNEL, ReleaseOpenedChannel);
    SetMessageReleaseHook(MESSAGE_SHOW_NPC_CHANNEL, ReleaseNPCsBuffer);
    SetMessageReleaseHook(MESSAGE_REPORT, ReleaseReportTarget);
}
