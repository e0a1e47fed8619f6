// Small pieces shared by the client-message senders.
#pragma once

#include "net/Network.h"

#include <cstdint>

namespace ClientMessageParts
{
// A message of the type byte alone.
inline void SendBare(int Type)
{
    BeginCommand(Type);
    SendCommand(true);
}

// A message of the type byte and one u32.
inline void SendQuad(int Type, uint32_t Value)
{
    BeginCommand(Type);
    AddQuad(Value);
    SendCommand(true);
}

inline void AddPosition(int X, int Y, int Z)
{
    AddWord(static_cast<uint16_t>(X));
    AddWord(static_cast<uint16_t>(Y));
    AddByte(static_cast<uint8_t>(Z));
}
} // namespace ClientMessageParts
