// Dialogs that need something in the world or a server's list before they
// open, opened the way the client reaches them; shared by the dialog tables.
#pragma once

#include "tests/dialogs/DialogHarness.h"

namespace DialogTest
{
// 40 gold coins dragged from a container onto a field: the move dialog asks how many.
void OpenMoveObjects(CDialogHarness& H);
// A writable object of that type, holding "Hi", in the text editor.
void OpenEditText(CDialogHarness& H, int ObjectType);
// The server's channel list: "Trade", "Help" and "My Channel" (the player's
// own); the dialog adds the NPCs.
void OpenChannelList(CDialogHarness& H);
} // namespace DialogTest
