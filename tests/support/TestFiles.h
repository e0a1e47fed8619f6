// A test's own fresh folder under the system's temporary folder, removed with
// all it holds (also where the test took its rights away), and whole files
// written and read as they are.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

class TTempDirectory
{
public:
    TTempDirectory()
    {
        std::string Pattern = (std::filesystem::temp_directory_path() / "nemra-test-XXXXXX").string();
        char* Made = mkdtemp(Pattern.data());
        if (Made == nullptr)
            throw std::runtime_error("mkdtemp failed");
        Path = Made;
    }
    ~TTempDirectory()
    {
        std::error_code Ignored;
        std::filesystem::permissions(Path, std::filesystem::perms::owner_all, Ignored);
        std::filesystem::remove_all(Path, Ignored);
    }
    std::string operator/(const std::string& Name) const { return Path + "/" + Name; }

    std::string Path;
};

inline void WriteFile(const std::string& Path, const std::string& Content)
{
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out << Content;
}

// In large pieces: the fault sweeps read the player's files after each of
// thousands of runs.
inline std::string ReadFile(const std::string& Path)
{
    std::ifstream In(Path, std::ios::binary);
    std::string Content;
    char Piece[65536];
    while (In.read(Piece, sizeof(Piece)) || In.gcount() > 0)
        Content.append(Piece, static_cast<size_t>(In.gcount()));
    return Content;
}

inline std::vector<uint8_t> ReadFileBytes(const std::string& Path)
{
    const std::string Content = ReadFile(Path);
    return std::vector<uint8_t>(Content.begin(), Content.end());
}
