// Plain text on the clipboard. Inside the client lines end with a line feed;
// on the clipboard with a carriage return and a line feed.
#pragma once

#include <cstddef>

// The last text read from the clipboard; allocated by the control layer's
// start-up and only grown afterwards.
extern char* ClipboardText;
extern size_t ClipboardTextSize;

// The clipboard text without carriage returns (line feeds turned into blanks
// when asked), valid until the next call; null when the clipboard cannot be
// opened.
char* GetClipboardText(bool ReplaceLineFeeds);
bool SetClipboardText(const char* Text);

// True when the clipboard holds a text to paste.
bool ClipboardHoldsText();
// Keeps the clipboard in memory instead of the desktop's (for tests, which
// must not touch the player's clipboard); off again empties it.
void UseMemoryClipboard(bool On);
