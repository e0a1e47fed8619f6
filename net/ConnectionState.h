// Where the connection stands; every part of the client decides by it.
#pragma once

enum CONNECTIONSTATE : int
{
    OFFLINE = 0,
    RESOLVING_ADMIN = 1,
    CONNECTING_ADMIN = 2,
    CONNECTED_ADMIN = 3,
    ADMIN_RECEIVED = 4,
    RESOLVING_GAME = 5,
    CONNECTING_GAME = 6,
    CONNECTED_PENDING = 7,
    CONNECTED_DEAD = 8,
    CONNECTED_GAME = 9,
    GAME_RECEIVED = 10,
    GAME_RUNNING = 11,
};

extern int ConnectionState;

// A new login asked for while still connected, and the time (milliseconds
// since start) until which it is carried out; the control layer sets them.
extern bool ReloginPending;
extern int ReloginDeadline;

void SetConnectionState(int State);
const char* GetConnectionStateName(int State);
