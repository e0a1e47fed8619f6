// Hands a web address to the desktop's browser without waiting for it.
#pragma once

#include <string>

namespace Platform
{
// Whether Address may be handed on: http or https, no blanks, no control
// characters.
bool IsOpenableWebAddress(const char* Address);

// Starts xdg-open with the address as its one argument (no shell); false when
// the address is refused or the program cannot be started.
bool OpenWebAddress(const char* Address);
} // namespace Platform
