// The program's icon for the desktop's menus, as PNG files in the sizes of
// the icon theme's folders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int ICON_SIZES[] = {16, 24, 32, 48, 64, 128, 256};

// A PNG file of 8-bit RGBA pixels, rows top to bottom. Empty on failure.
std::vector<uint8_t> EncodePng(int Width, int Height, const std::vector<uint8_t>& Rgba);

// Writes "<size>x<size>.png" into Directory for every size. False with a
// message on standard error on failure.
bool WriteIcons(const std::string& Directory);
