// The three socket events and the dispatch of server messages by type.
#pragma once

#include "foundation/ByteBuffer.h"
#include "net/Network.h"
#include "net/ServerMessages.h"

void EventConnected(CPlayerSocket* Socket);
void EventPacketReceived();
void EventConnectionClosed();

// The name of a game-server message type, or "unknown packet type during game".
const char* GetServerCommandName(int Type);
// The name of a login-server message type, or null.
const char* GetAdminCommandName(int Type);
// Whether the game-server type has a handler in the table.
bool IsServerCommandHandled(int Type);

// Reads and handles the messages of one packet body one after another, as
// they arrive from the server: the login-server table in ADMIN_RECEIVED, the
// game-server table otherwise. A message the client cannot read ends the
// connection as any protocol error does. False when the connection has ended.
bool DispatchServerMessages(TByteBufferReader& Reader);

// The three data-file signatures sent at login and checked by the patcher.
void GetLoginSignatures(uint32_t& ObjectSignature, uint32_t& SpriteSignature, uint32_t& PictureSignature);
