// The status module: the state every run starts from and ends with, the
// filter that finds web addresses in chat texts, and the clipboard guard that
// asks before a copied text with an address reaches the clipboard.
#pragma once

// The link pattern: host names with a known top-level domain, and dotted
// IPv4 addresses; matched against a lower-cased copy only.
extern const char LINK_PATTERN[];

// LinkWarning is called when a copied text holds a link; it must be given.
void StatusInit(bool Gamemaster, void (*LinkWarning)());
void StatusExit();

// Finds the links of Text and replaces, inside each, every character that
// does not belong in a plain web address by "?". True when one was found.
bool FilterLinks(char* Text);
// Copies the first Length characters of Text to the clipboard, or, when they
// hold a link, keeps the filtered copy and asks the player first.
void CopyToClipboard(int Length, const char* Text);
void CopyToClipboard(const char* Text);
// The player confirmed the link warning: the kept copy goes to the clipboard.
void CopyTaintedClipboardText();
