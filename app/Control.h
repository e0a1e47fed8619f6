// The control layer's start-up and shut-down.
#pragma once

// First allocates the clipboard buffer and seeds the random numbers.
void ControlInit();
// Last releases the clipboard buffer.
void ControlExit();
