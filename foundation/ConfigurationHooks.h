// What the configuration file needs of the VIP list and of the chat model's
// white and ignore lists. Those live in the game state above the foundation,
// which sets these hooks at start-up; until then the lists are empty and
// nothing is stored in them.
#pragma once

#include <string>

struct TConfigurationHooks
{
    // Empties the VIP list (making it on first use); sort methods and the
    // hide-offline flag stay.
    void (*ClearBuddies)() = nullptr;
    // The VIP list's three sort methods, least significant first.
    void (*GetBuddySortMethods)(int Methods[3]) = nullptr;
    // Makes Method the most significant sort method and sorts the list.
    void (*SetBuddySortMethod)(int Method) = nullptr;
    bool (*GetBuddyHideOffline)() = nullptr;
    // Sets the hide-offline flag and sorts the list again.
    void (*SetBuddyHideOffline)(bool Hide) = nullptr;

    void (*ClearIgnoreList)() = nullptr;
    void (*AddToWhiteList)(const char* Name, bool Permanent) = nullptr;
    void (*IgnorePlayer)(const char* Name, bool Permanent) = nullptr;
    // Every name of the list, each followed by a line feed.
    std::string (*GetWhiteListText)() = nullptr;
    std::string (*GetIgnoreListText)() = nullptr;
    bool (*IsPermanentlyAllowed)(const char* Name) = nullptr;
    bool (*IsPermanentlyIgnored)(const char* Name) = nullptr;
};

// The hooks in use; a null entry does nothing (getters give an empty list,
// the sort methods 1, 0, 2 and a cleared hide-offline flag).
extern TConfigurationHooks ConfigurationHooks;
