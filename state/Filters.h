// The ignore list, the white list and the list of VIP names that may talk to
// the player while the ignore list is active.
#pragma once

#include "state/Talk.h"

extern TConsoleFilterList IgnoreList;
extern TConsoleFilterList WhiteList;
extern TConsoleFilterList AllowedBuddyList;

extern bool IgnoreListActive;
extern bool WhiteListActive;
extern bool AllowBuddies;

bool IsIgnored(const char* Speaker, TalkMode Mode);

void AddToWhiteList(const char* Name, bool Permanent);
bool IsPermanentlyAllowed(const char* Name);
void ClearWhiteList();
// The names of the white list, each followed by a line feed; NULL for an empty
// list. The caller frees the text with delete[].
char* GetWhiteListText();

void AddAllowedBuddy(const char* Name);
void RemoveAllowedBuddy(const char* Name);
void ClearAllowedBuddyList();

void AddToIgnoreList(const char* Name, TalkMode Mode, bool Permanent);
void RemoveFromIgnoreList(const char* Name, TalkMode Mode);
void IgnorePlayer(const char* Name, bool Permanent);
void UnignorePlayer(const char* Name);
void IgnoreTalkMode(TalkMode Mode);
void UnignoreTalkMode(TalkMode Mode);
bool IsTalkModeIgnored(TalkMode Mode);
bool IsPermanentlyIgnored(const char* Name);
void ClearIgnoreList();
// As GetWhiteListText; the ignored talk modes have no name and are left out.
char* GetIgnoreListText();

// Reminds the player at world entry that permanent ignores are in force.
void ReportPermanentIgnores();
