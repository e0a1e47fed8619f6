// A small JSON writer: one object with string, binary (base64), number and
// array values, printed as a single line in key order.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class TJsonObject
{
public:
    TJsonObject() = default;

    void setString(const std::string& Key, const std::string& Value);
    void setBinary(const std::string& Key, const std::vector<uint8_t>& Bytes);
    void setNumber(const std::string& Key, int32_t Number);
    void setArray(const std::string& Key, const std::vector<TJsonObject>& Objects);
    std::string toString() const;

private:
    struct TValue
    {
        bool Raw;
        std::string Text;
    };
    // std::string compares as unsigned bytes, so a prefix sorts first.
    std::map<std::string, TValue> Values;
};

// Latin-1 text as a JSON string body: quotes, backslashes and slashes escaped,
// every other byte below 0x20 and every byte from 0x80 up as \u00XX, so the
// text decodes to the same characters.
std::string EscapeJsonString(const std::string& Text);
std::string EncodeBase64(const uint8_t* Bytes, size_t Count);
std::string EncodeBase64(const std::vector<uint8_t>& Bytes);
