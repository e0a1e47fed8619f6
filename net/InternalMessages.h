// The internal messages that the network posts for the control layer.
#pragma once

#include <cstdint>

enum NET_MESSAGE_TYPE : int
{
    NET_MESSAGE_MESSAGEBOX = 1,
    NET_MESSAGE_WAIT_CHARACTERLIST = 3,
    NET_MESSAGE_WAIT_GAMEWORLD = 4,
    NET_MESSAGE_LOGIN_QUEUE = 6,
    NET_MESSAGE_ENTER_GAME = 9,
    NET_MESSAGE_SELECT_CHARACTER = 11,
    NET_MESSAGE_DEATH = 12,
    NET_MESSAGE_MESSAGE_OF_THE_DAY = 42,
    NET_MESSAGE_DOWNLOAD = 46,
    NET_MESSAGE_CONNECT_LOGIN = 79,
    NET_MESSAGE_CONNECT_GAME = 80,
    NET_MESSAGE_RECONNECT = 81,
    NET_MESSAGE_WAIT_DISCONNECT = 82,
    NET_MESSAGE_REPLACE_OBJECT_FILE = 83,
    NET_MESSAGE_REPLACE_SPRITE_FILE = 84,
    NET_MESSAGE_REPLACE_PICTURE_FILE = 85,
    NET_MESSAGE_RELOAD_OBJECTS = 86,
    NET_MESSAGE_RELOAD_SPRITES = 87,
    NET_MESSAGE_RELOAD_PICTURES = 88,
    NET_MESSAGE_PATCH_SHUTDOWN = 89,
};

// A message box with a fixed caption and a heap text the message owns.
void PostMessageBox(const char* Caption, char* Text);
void PostNetMessage(int Type, intptr_t Data1, intptr_t Data2);
void PostNetMessageFirst(int Type, intptr_t Data1, intptr_t Data2);
