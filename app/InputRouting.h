// Where input goes: every mouse and key event of the frame window ends in one
// of these calls, which route it by the action state to the main window, to
// the open modal window, to drag and drop, or nowhere. With the classic
// control option a press of both buttons becomes one left release carrying
// the Shift flag.
#pragma once

void HandleMouseMove(int X, int Y);
// Flags are the key flags held (KEYFLAG_SHIFT, KEYFLAG_CTRL).
void HandleLeftButtonDown(int X, int Y, int Flags);
void HandleLeftButtonUp(int X, int Y, int Flags);
void HandleLeftDoubleClick(int X, int Y, int Flags);
void HandleRightButtonDown();
void HandleRightButtonUp(int X, int Y, int Flags);
// Code 1 wheel up, 2 wheel down.
void HandleMouseWheel(int X, int Y, int Code);
// Key is an internal key code; the message pass repeats held arrow keys here.
void HandleKey(int Key);
// Whether the frame window may close now; in the game the exit dialog decides.
// A request made while another dialog is open in the game is kept until no
// dialog is open any more.
bool HandleCloseRequest();
// True once, when a kept close request is due: the frame then asks again.
bool TakeDueCloseRequest();
// The link filter's warning: ends any mouse state and asks the player.
void OnLinkWarning();

// The lens-help step of a mouse move: the element under the mouse explains
// itself in a pop-up that becomes the modal window.
void LensHelpStep(int X, int Y);
