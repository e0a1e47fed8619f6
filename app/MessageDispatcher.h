// The internal message dispatcher: model code, network handlers and windows
// post internal messages, and the control layer executes them here, one per
// open window, on every idle pass and while packets arrive.
#pragma once

struct TQueuedMessage;

// The type executed last.
extern int LastMessageType;

// Gives the window just opened in front the input, the console none: a
// dialog centred on the main window, a context menu where it opened.
void PresentModalWindow(bool Dialog);

// One pass: tidies up a finished modal window, opens the box about a web
// page that did not open where it may open now, repeats a held arrow key,
// executes queued messages until a window is open, the main window holds the
// mouse capture or nothing runnable is left, walks on, and draws a frame.
void HandleMessages();
// The network side's pass, at most once per 50 ms unless forced.
void ProcessMessages(bool Force);

// Whether a message of this type waits for the game screen: the console and
// the side columns exist only there. Such messages stay queued in order.
bool WaitsForGameScreen(int Type);

// Executes one message; what is handed over is cleared from it, the rest is
// left for the caller's release.
void ExecuteMessage(TQueuedMessage& Message);
