// What the context menus of the side-window files share.
#pragma once

#include <cstdint>

// The player's ignore entry of the name itself (not whether the name is
// silenced now).
bool HasIgnoreEntry(const char* Name);
// Adds or removes the name's ignore entry and tells the player which.
void ToggleIgnoredPlayer(const char* Name);
// Posts the report wizard for the name; without memory, the wizard alone.
void PostReport(const char* Name, bool BotReport);
// Puts a text on the clipboard through the shell's copy service.
void CopyPlainText(const char* Text);
[[noreturn]] void ThrowUnknownEvent(int Event);

struct TCreature;
// The creature record of the id, none for id 0 or an id no longer known.
TCreature* FindCreature(uint32_t CreatureID);
