// The control layer's start-up and shut-down.
#pragma once

// First allocates the clipboard buffer and seeds the random numbers.
void ControlInit();
// Last releases the clipboard buffer.
void ControlExit();

// Reads the options; a file that cannot be read leaves the defaults and queues
// a box that tells the player so. Answers whether the file was read.
bool LoadOptions();
