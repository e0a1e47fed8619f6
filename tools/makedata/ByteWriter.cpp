/*
 * Writes the generator's collected bytes into a temporary file beside the target and renames it
 * over the target, and creates output directories. Each failure prints a makedata message to
 * standard error and returns false.
 */
#include "ByteWriter.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

bool TByteWriter::save(const std::string& Path) const
{
    // Written beside the target first, so that a reader never sees half a file.
    std::string Temporary = Path + ".tmp";
    std::FILE* File = std::fopen(Temporary.c_str(), "wb");
    if (File == nullptr)
    {
        std::fprintf(stderr, "makedata: cannot create %s\n", Temporary.c_str());
        return false;
    }
    // An empty buffer counts as written without calling fwrite. The stream is closed before the
    // result is checked, so a failing close also fails the save.
    bool Written = Bytes.empty() || std::fwrite(Bytes.data(), 1, Bytes.size(), File) == Bytes.size();
    if (std::fclose(File) != 0 || !Written)
    {
        std::fprintf(stderr, "makedata: cannot write %s\n", Temporary.c_str());
        std::remove(Temporary.c_str());
        return false;
    }
    // If the rename fails, the temporary file is deleted and this call leaves the target
    // untouched.
    if (std::rename(Temporary.c_str(), Path.c_str()) != 0)
    {
        std::fprintf(stderr, "makedata: cannot rename %s to %s\n", Temporary.c_str(), Path.c_str());
        std::remove(Temporary.c_str());
        return false;
    }
    return true;
}

bool MakeDirectories(const std::string& Path)
{
    std::error_code Error;
    // The error_code overload reports failure through Error instead of throwing. A directory that
    // already exists is not an error.
    std::filesystem::create_directories(Path, Error);
    if (Error)
    {
        std::fprintf(stderr, "makedata: cannot create %s: %s\n", Path.c_str(), Error.message().c_str());
        return false;
    }
    return true;
}
