// A web page the client could not open (no browser could be started, or it
// gave up) is told to the player in a box with its address, so that the
// player can open it by hand: in front of the dialog that asked for the page
// while that dialog stays open, else as soon as no window is open. One box at
// a time: pages that fail while one is open or waits add none.
#pragma once

#include <string>

// The player asks for a web page: the dialog open now, if any, is the one
// that asked.
void NoteWebPageAsker();
// The page at Address did not open.
void TellWebPageNotOpened(const std::string& Address);
// Opens the box that waits where it may open now. Run by every message pass
// once a finished window has gone, so a dialog that asked for the page and
// closed in the same input leaves the box to come after it.
void ShowWebPageNotOpened();
