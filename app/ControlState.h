// The control layer's own state: the open modal window, the input counters the
// frame timer reads, the places a move dialog and a creature menu act on, and
// the frame window's hooks.
#pragma once

#include "foundation/Stopwatch.h"

#include <cstdint>
#include <functional>

class CGUIComponent;
class CGUIComposite;

// The one open dialog, context menu or lens-help pop-up; owned here.
extern CGUIComponent* ModalWindow;
// The game login's "Connecting to the game world" box while it lives, else
// none: the box sets this back to none when it goes, whichever way it is
// closed. Entering the world closes this box and leaves any other one to the
// player.
extern const CGUIComponent* GameWorldWaitBox;
// The "Game Server not responding" warning while it lives, else none; kept
// like the wait box. A server that answers again closes this warning and
// leaves any other window to the player.
extern const CGUIComponent* NotRespondingBox;
// The exit dialog while it lives, else none; kept like the wait box. A close
// request while it is open has its answer coming.
extern const CGUIComponent* ExitDialogBox;

// The game screen's root window; none before it exists and when the screen
// services are not installed.
CGUIComposite* GetMainWindow();

// Deletes the modal window, sets it to none and gives the console its input
// back; a dialog that the window held behind it is open again instead.
void CloseModalWindow();

// Where the object of a move-objects dialog goes, and the creature a
// creature context menu acts on.
extern int MoveDestinationX;
extern int MoveDestinationY;
extern int MoveDestinationZ;
extern uint32_t ContextCreatureID;

// The tick of the last mouse move (0 after any other input), and the tick and
// code of the held left button's auto-repeat (0 when none).
extern int HoverStartTick;
extern int RepeatStartTick;
extern int RepeatCode;

// The last key (0 none), whether it repeated the one before, and the time
// since it was handled.
extern int LastKey;
extern bool KeyRepeated;
CStopwatch& KeyRepeatStopwatch();

// The frame-rate line of the frame drawing, toggled by Alt+F8.
extern bool ShowFramerate;

// The client's version as the Info dialog shows it.
extern char VersionText[512];

// What the frame window does for the control layer; installed when the frame
// window is created. An entry that is not installed does nothing.
struct TFrameHooks
{
    // Ends the client as if the player closed the window.
    std::function<void()> Exit;
    // Ends the client so that the player can update it.
    std::function<void()> ExitForUpdate;
    // Switches between windowed (1) and full-screen (2) display.
    std::function<void(int ViewMode)> SetViewMode;
    // Opens a web address in the player's browser.
    std::function<void(const char* Address)> OpenURL;
};
extern TFrameHooks FrameHooks;
