// Hands a web address to the desktop's browser without waiting for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Platform
{
// Whether Address may be handed on: http or https, no blanks, no control
// characters.
bool IsOpenableWebAddress(const char* Address);

// Starts xdg-open with the address as its one argument (no shell), its output
// kept off the player's terminal; false when the address is refused or the
// program cannot be started. How it ends is learnt from CollectWebOpeners.
bool OpenWebAddress(const char* Address);

// An opener that failed: the address it was given and why, in a few words.
struct TFailedWebOpener
{
    std::string Address;
    std::string Reason;
};

// How long after its start an opener's failure still means the page did not
// open. An opener may run the browser itself until the player closes it;
// how that ends says nothing about the page.
constexpr uint64_t WEB_OPENER_WATCH_MS = 30000;

// Collects the openers that have ended, without waiting for the others (Now
// on the monotonic clock); those that failed within the watch are returned.
std::vector<TFailedWebOpener> CollectWebOpeners(uint64_t Now);
} // namespace Platform
