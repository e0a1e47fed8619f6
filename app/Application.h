// The client as a program: start-up in its fixed order, the main loop, the
// idle step of every loop pass, and the rule that one player runs one client.
#pragma once

#include <string>

// Runs the client with the command line (without the program's name) and
// answers the exit code. A fatal error shows its box and ends the process.
int RunClient(const std::string& CommandLine);

// The part of the start-up after the command line, the directories and the
// single-instance rule: the frame (which starts the control layer), its
// window, the graphics engine and the first frame; false when the window
// cannot be made. CloseFrameWindow ends the frame (and the control layer)
// and then the window.
bool OpenFrameWindow(bool Gamemaster);
void CloseFrameWindow();

// One idle pass: polls the mouse position, shows the cursor the state asks
// for, then executes queued messages and draws a frame.
void IdleStep();
