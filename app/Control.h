// The order in which the client's modules come up and go down, and the frame
// window's hand-over to the control layer.
#pragma once

#include "app/ControlState.h"
#include "render/Surface.h"

// Brings every module up; a module that fails takes everything down again
// and its program error passes on.
void ControlInit(bool Gamemaster);
// Takes every module down; also after a start-up that failed half-way.
void ControlExit();
// The client ends without the player's answer (a signal from the system):
// the character leaves the game properly where the game server still
// listens, and the exit tells what it could not save on standard error only,
// without a box that nobody may be there to close.
void PrepareUnattendedExit();
// The display has gone under the running client: the character leaves the
// game, and the options and the explored map are saved, through files and
// the game server only. Failures are told on standard error; nothing is
// done once the exit has saved both.
void SaveOnLostDisplay();
// At an exit the player chose (the window closed, "Exit Game", "Exit"): saves
// the options and the explored map. True when all is saved or nothing a
// retry could save failed, the exit is unattended, or the player chose to
// end without what failed; else a box
// names what was not saved and why, and asks "Retry" (the exit is asked
// for again) or "Exit" (see ExitWithoutFailedSaves), and the exit waits.
bool SaveBeforeChosenExit();
// The player ends the client knowing what could not be saved: the exit no
// longer asks, and its box leaves out what the question named.
void ExitWithoutFailedSaves();
// The frame window exists: its handle for the display mode and its hooks.
void ControlSetFrame(TWindowHandle Window, TFrameHooks Hooks);

// Reads the options; a file that cannot be read leaves the defaults and queues
// a box that tells the player so, as does an old client's file whose backup
// could not be written (it is read, but not saved over). Answers whether the
// file was read and can be saved over.
bool LoadOptions();
// Saves the options; a save that fails is told as the explored map's are (see
// TellFileProblem). Answers whether they were saved.
bool SaveOptions();
