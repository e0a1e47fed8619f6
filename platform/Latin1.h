// Conversion between the client's Latin-1 text and the UTF-8 of the desktop.
#pragma once

#include <string>

namespace Platform
{
std::string Latin1ToUtf8(const char* Text);
// Characters outside Latin-1 and malformed sequences become '?'.
std::string Utf8ToLatin1(const char* Text);
} // namespace Platform
