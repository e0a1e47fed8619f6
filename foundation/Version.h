// The client's version: sent in both logins, stored in the configuration
// file, shown to the player and written into crash reports.
#pragma once

#include <array>

inline constexpr int CLIENT_VERSION = 1038;

// The version as players read it ("10.38"), made from the number above.
inline constexpr std::array<char, 6> CLIENT_VERSION_TEXT = []
{
    std::array<char, 6> Text{};
    Text[0] = static_cast<char>('0' + CLIENT_VERSION / 1000 % 10);
    Text[1] = static_cast<char>('0' + CLIENT_VERSION / 100 % 10);
    Text[2] = '.';
    Text[3] = static_cast<char>('0' + CLIENT_VERSION / 10 % 10);
    Text[4] = static_cast<char>('0' + CLIENT_VERSION % 10);
    return Text;
}();
