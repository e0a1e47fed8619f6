// Conversion between the client's Latin-1 text and the UTF-8 of the desktop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Platform
{
std::string Latin1ToUtf8(const char* Text);
// Characters outside Latin-1 and malformed sequences become '?'.
std::string Utf8ToLatin1(const char* Text);
// Where UTF-8 text first holds what Utf8ToLatin1 would turn into '?': for
// text the player wrote, which is checked before it is shown.
struct TLatin1Fault
{
    // The character it is, counted from 1; 0 when there is none.
    size_t Character = 0;
    // No well-formed UTF-8 there (Byte its first byte); else a character
    // beyond Latin-1 (CodePoint).
    bool Malformed = false;
    unsigned char Byte = 0;
    uint32_t CodePoint = 0;
};
TLatin1Fault FindLatin1Fault(const char* Text);
// Latin-1 text made safe for a terminal: every control byte but the line feed
// and the tab (C0, DEL and the C1 range 0x80..0x9F) becomes "\xNN", the other
// bytes above 0x7F their UTF-8 form. Server texts quoted on standard error go
// through it, so a name cannot retitle or recolour the player's terminal.
std::string EscapeForTerminal(const std::string& Text);
} // namespace Platform
