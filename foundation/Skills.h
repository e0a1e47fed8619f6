// The number of the player's skills, shared by the player's values and the
// skill bars of the settings.
#pragma once

constexpr int SKILLS = 7;
