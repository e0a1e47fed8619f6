// What the configuration file needs of the VIP list and of the chat model's
// white and ignore lists. Those live in the game state above the foundation;
// the program's wiring installs them before the configuration is loaded.
#pragma once

#include "foundation/Hooks.h"

#include <functional>
#include <string>
#include <vector>

struct TConfigurationHooks
{
    // Empties the VIP list (making it on first use); sort methods and the
    // hide-offline flag stay.
    std::function<void()> ClearBuddies;
    // The VIP list's three sort methods, least significant first.
    std::function<void(int Methods[3])> GetBuddySortMethods;
    // Makes Method the most significant sort method and sorts the list.
    std::function<void(int Method)> SetBuddySortMethod;
    std::function<bool()> GetBuddyHideOffline;
    // Sets the hide-offline flag and sorts the list again.
    std::function<void(bool Hide)> SetBuddyHideOffline;

    std::function<void()> ClearIgnoreList;
    std::function<void(const char* Name, bool Permanent)> AddToWhiteList;
    std::function<void(const char* Name, bool Permanent)> IgnorePlayer;
    // Every name of the list, each followed by a line feed.
    std::function<std::string()> GetWhiteListText;
    std::function<std::string()> GetIgnoreListText;
    std::function<bool(const char* Name)> IsPermanentlyAllowed;
    std::function<bool(const char* Name)> IsPermanentlyIgnored;

    void listMissing(std::vector<std::string>& Missing) const;
};

// The hooks in use; they change only through InstallConfigurationHooks.
extern const TConfigurationHooks& ConfigurationHooks;
void InstallConfigurationHooks(TConfigurationHooks Hooks);
