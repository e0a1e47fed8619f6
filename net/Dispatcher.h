// The three socket events and the dispatch of server messages by type.
#pragma once

#include "net/Network.h"

// Game-server message types.
enum SERVER_MESSAGE_TYPE : int
{
    SPENDINGSTATEENTERED = 10,
    SWORLDENTERED = 15,
    SLOGINERROR = 20,
    SLOGINADVICE = 21,
    SLOGINWAIT = 22,
    SLOGINSUCCESS = 23,
    SPING = 29,
    SPINGBACK = 30,
    SLOGINCHALLENGE = 31,
    SDEAD = 40,
};

void EventConnected(CPlayerSocket* Socket);
void EventPacketReceived();
void EventConnectionClosed();

// The name of a game-server message type, or "unknown packet type during game".
const char* GetServerCommandName(int Type);
// The name of a login-server message type, or null.
const char* GetAdminCommandName(int Type);
// Whether the game-server type has a handler in the table.
bool IsServerCommandHandled(int Type);

// A game-server handler; the dispatcher passes the type (the container
// updates share one handler).
using TServerHandler = void (*)(int Type);
// Installs the handler of a game-server message type.
void SetServerCommandHandler(int Type, TServerHandler Handler);
TServerHandler GetServerCommandHandler(int Type);
// Puts the handlers of every game message after the login into the table:
// map, items and creatures, talk, market and server dialogs. The dispatcher
// does it when it builds its tables, so every program that links the
// network gets the full set.
void InstallGameHandlers();

// The three data-file signatures sent at login and checked by the patcher.
void GetLoginSignatures(uint32_t& ObjectSignature, uint32_t& SpriteSignature, uint32_t& PictureSignature);
