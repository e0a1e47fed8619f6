// The texts of the "Connection failed" boxes.
#pragma once

// Codes of the client's own besides the Windows Sockets numbers.
inline constexpr int ERROR_CLOSED_BY_SERVER = 200002;
inline constexpr int ERROR_UNEXPECTED_LOOKUP = -1;

// ErrorType 1: a login server could not be reached; 2: the game server.
// Message must hold 1,024 bytes.
void GetNetworkErrorMessage(char* Message, int ErrorCode, int ErrorType);

// The text for a login that found no login server answering while every one
// of the world's login servers is on this computer: it says that the server
// is not running and, for the local world that comes with the client
// (LocalWorld), how to start it. Message must hold 1,024 bytes.
void GetLocalLoginServerMessage(char* Message, int ErrorCode, bool LocalWorld);

// The text for a login server that ended the connection before it answered
// anything: a network failure, or a world key its servers do not hold, which
// the client cannot tell apart. Message must hold 1,024 bytes.
void GetUnansweredLoginMessage(char* Message);
