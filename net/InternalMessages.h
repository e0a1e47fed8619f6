// How the network posts internal messages (MESSAGE_TYPE) for the control layer.
#pragma once

#include "foundation/MessageQueue.h"

#include <cstdint>

// A message box with a fixed caption and a heap text the message owns.
void PostMessageBox(const char* Caption, char* Text);
void PostNetMessage(int Type, intptr_t Data1, intptr_t Data2);
void PostNetMessageFirst(int Type, intptr_t Data1, intptr_t Data2);
// The "Connection lost" box of a game connection that ended without the
// player asking; First puts it before what waits in the queue.
void PostConnectionLost(bool First);
