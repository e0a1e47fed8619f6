// The desktop clipboard through SDL, in Latin-1.
#pragma once

#include <string>

namespace Platform
{
// False when there is no clipboard to open (no video subsystem); an empty
// clipboard gives an empty text.
bool ReadClipboard(std::string& Latin1Text);
bool WriteClipboard(const char* Latin1Text);
} // namespace Platform
