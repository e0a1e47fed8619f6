// The client as a program: start-up in its fixed order, the main loop, the
// idle step of every loop pass, and the rule that one player runs one client.
#pragma once

#include <string>

// Runs the client with the command line (without the program's name) and
// answers the exit code. A fatal error shows its box and ends the process.
int RunClient(const std::string& CommandLine);

// One idle pass: polls the mouse position, shows the cursor the state asks
// for, then executes queued messages and draws a frame.
void IdleStep();
