// The record of a dialog that the game server designs itself; the network
// builds it, so it lives beside the message that carries it.
#pragma once

#include "net/ServerDialog.h"

// Lets the message queue free the record of a server dialog message that is
// dropped before its dialog took it over. Called once at start-up.
void InstallModalDialogDataRelease();
