// Little-endian byte output of the data generator, kept apart from the client's
// own file code so that a mistake in one cannot hide one in the other.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TByteWriter
{
public:
    void byte(uint32_t Value) { Bytes.push_back(static_cast<uint8_t>(Value & 0xFF)); }
    void word(uint32_t Value)
    {
        byte(Value);
        byte(Value >> 8);
    }
    void quad(uint32_t Value)
    {
        word(Value & 0xFFFF);
        word(Value >> 16);
    }
    void text(const std::string& Text) { Bytes.insert(Bytes.end(), Text.begin(), Text.end()); }
    size_t size() const { return Bytes.size(); }

    // Writes the bytes to Path; false with a message on standard error on failure.
    bool save(const std::string& Path) const;

    std::vector<uint8_t> Bytes;
};

// Creates Path and its missing parents; false on failure.
bool MakeDirectories(const std::string& Path);
