// The address of one server: a login server of the built-in list or the game
// server of a character.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class THostData
{
public:
    THostData() = default;
    THostData(const THostData&) = default;
    THostData& operator=(const THostData&) = default;
    virtual ~THostData() = default;

    void setHost(const std::string& Name) { Host = Name; }
    const std::string& getHost() const { return Host; }
    void setPort(uint16_t Number) { Port = Number; }
    // The IPv4 address in network order.
    void setAddress(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
    // Dotted decimal, "10.0.0.255".
    std::string getIPAddress() const;
    // False only for 0.0.0.0, which stands for an address not yet known.
    bool hasAddress() const;
    // The server failed: keep the reason and skip it until it is made usable again.
    void setFailed(int Code);
    // Usable again, as before each new login attempt.
    void setUsable();

    std::string Host;
    std::array<uint8_t, 4> Address = {0, 0, 0, 0};
    uint16_t Port = 0;
    uint8_t Valid = 1;
    int ErrorCode = 0;
};
