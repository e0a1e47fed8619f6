// The program's icon for the desktop's menus, as PNG files in the sizes of
// the icon theme's folders.
#pragma once

#include <string>
#include <vector>

// Writes "<size>x<size>.png" into Directory for every size in Sizes (each 1
// to 256 pixels). False with a message on standard error on failure.
bool WriteIcons(const std::string& Directory, const std::vector<int>& Sizes);
