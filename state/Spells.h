// Icons and names of the spells that the cooldown messages name by number.
#pragma once

#include <cstdint>

// The GUI skin number of the spell's icon; 0 when it has none.
int GetSpellIcon(uint32_t Spell);
// The spell's display name; "Unknown" when it has none.
const char* GetSpellName(uint32_t Spell);
