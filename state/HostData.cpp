/*
 * Implements the server address record: the IPv4 address and its dotted text form, and the paired
 * Valid and ErrorCode failure state.
 */
#include "state/HostData.h"

void THostData::setAddress(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    Address = {a, b, c, d};
}

std::string THostData::getIPAddress() const
{
    std::string Text;
    for (size_t i = 0; i < Address.size(); ++i)
    {
        if (i > 0)
            Text += '.';
        Text += std::to_string(Address[i]);
    }
    return Text;
}

bool THostData::hasAddress() const
{
    return Address[0] != 0 || Address[1] != 0 || Address[2] != 0 || Address[3] != 0;
}

// Valid and ErrorCode always change together in these two setters.
void THostData::setFailed(int Code)
{
    ErrorCode = Code;
    Valid = 0;
}

void THostData::setUsable()
{
    ErrorCode = 0;
    Valid = 1;
}
