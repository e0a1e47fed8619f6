// The control layer's own state: the open modal window, the input counters the
// frame timer reads, the places a move dialog and a creature menu act on, and
// the frame window's hooks.
#pragma once

#include "foundation/Stopwatch.h"

#include <cstdint>
#include <functional>

class CGUIComponent;
class CGUIComposite;

// The modal windows: the one open dialog, context menu or lens-help pop-up
// in front, which gets the input, and the dialogs that gave way to a box and
// wait behind it. The control layer owns them all; each has an identity of
// its own, a number no later window gets again, so that a box of the
// control layer's is found by it and by nothing else (not by its caption),
// and an identity kept after its window has gone names no window at all.
using TModalWindowId = uint64_t;

// The window in front, none when no modal window is open. Only the functions
// below change it, so each window has its identity from its opening on.
CGUIComponent* GetModalWindow();

// Opens Window (none opens nothing, and answers 0) in front: a window open
// before waits behind it until it is closed. Answers its identity.
TModalWindowId OpenModalWindow(CGUIComponent* Window);
// The identity of the window in front; 0 when none is open.
TModalWindowId GetModalWindowId();
// Whether the window of that identity is open, in front or waiting behind.
bool IsModalWindowOpen(TModalWindowId Id);
// Deletes the window in front and puts Window (none: nothing) in its place;
// the windows behind stay where they are. For the lens help's pop-ups.
void ReplaceModalWindow(CGUIComponent* Window);
// Deletes every modal window, the waiting ones too.
void CloseAllModalWindows();

// Keeps what the player typed into the open modal windows (not into password
// or read-only fields) before the connection's loss closes them. A dialog
// that opens again the same (same kind and caption, its fields starting with
// the same texts) gets the typed texts back, once; the newest few are kept.
void KeepTypedDialogs();
// Forgets every kept text.
void ForgetTypedDialogs();

// The game login's "Connecting to the game world" box. Entering the world
// closes this box and leaves any other one to the player.
extern TModalWindowId GameWorldWaitBox;
// The "Game Server not responding" warning. A server that answers again
// closes this warning and leaves any other window to the player.
extern TModalWindowId NotRespondingBox;
// The exit dialog. A close request while it is open has its answer coming.
extern TModalWindowId ExitDialogBox;

// The game screen's root window; none before it exists and when the screen
// services are not installed.
CGUIComposite* GetMainWindow();

// Deletes the window in front; the dialog that waited behind it is in front
// again, or, when none waited, the console has its input back.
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
