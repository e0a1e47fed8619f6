/*
 * Holds the global connection state and the relogin flags and turns a state into its enum name for
 * reports; SetConnectionState stores any value without checking it.
 */
#include "net/ConnectionState.h"

int ConnectionState = OFFLINE;
bool ReloginPending = false;
int ReloginDeadline = 0;

namespace
{
const char* const STATE_NAMES[] = {
    "OFFLINE",        "RESOLVING_ADMIN", "CONNECTING_ADMIN", "CONNECTED_ADMIN",
    "ADMIN_RECEIVED", "RESOLVING_GAME",  "CONNECTING_GAME",  "CONNECTED_PENDING",
    "CONNECTED_DEAD", "CONNECTED_GAME",  "GAME_RECEIVED",    "GAME_RUNNING",
};
} // namespace

void SetConnectionState(int State)
{
    ConnectionState = State;
}

const char* GetConnectionStateName(int State)
{
    // STATE_NAMES follows the enum values 0 to 11, so this range check keeps the index inside the
    // table.
    if (State < OFFLINE || State > GAME_RUNNING)
        return "Invalid connection state.";
    return STATE_NAMES[State];
}
