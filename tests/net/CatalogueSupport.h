// The local test server's catalogues of server messages (valid, hostile and
// read-around variants), built from the protocol description apart from the
// client: each script prints one line per message, "KIND NAME HEX".
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace NetTest
{
inline std::vector<uint8_t> FromHex(const std::string& Hex)
{
    std::vector<uint8_t> Bytes;
    for (size_t i = 0; i + 1 < Hex.size(); i += 2)
        Bytes.push_back(uint8_t(std::stoi(Hex.substr(i, 2), nullptr, 16)));
    return Bytes;
}

struct TCatalogueEntry
{
    std::string Kind; // "valid", "hostile" or "readaround"
    std::string Name;
    std::vector<uint8_t> Bytes;
};

// Runs one catalogue script of tools/testserver for the player at 1000, 1000, 7.
inline std::vector<TCatalogueEntry> TestServerCatalogue(const char* Script)
{
    std::string Command = "timeout -k 5 60 '" NEMRA_PYTHON "' " + std::string(NEMRA_SOURCE_DIR) + "/tools/testserver/" +
                          Script + " --x 1000 --y 1000 --z 7";
    std::vector<TCatalogueEntry> Entries;
    FILE* Pipe = ::popen(Command.c_str(), "r");
    if (Pipe == nullptr)
        return Entries;
    char Kind[32], Name[128];
    static char Hex[65536];
    while (std::fscanf(Pipe, "%31s %127s %65535s", Kind, Name, Hex) == 3)
        Entries.push_back({Kind, Name, FromHex(Hex)});
    ::pclose(Pipe);
    return Entries;
}
} // namespace NetTest
