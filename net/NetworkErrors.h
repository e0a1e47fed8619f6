// The texts of the "Connection failed" boxes.
#pragma once

// Codes of the client's own besides the Windows Sockets numbers.
inline constexpr int ERROR_CLOSED_BY_SERVER = 200002;
inline constexpr int ERROR_UNEXPECTED_LOOKUP = -1;

// ErrorType 1: a login server could not be reached; 2: the game server.
// Message must hold 1,024 bytes.
void GetNetworkErrorMessage(char* Message, int ErrorCode, int ErrorType);
