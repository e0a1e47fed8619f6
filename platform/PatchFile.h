// A file written from downloaded bytes: created exclusively with mode 0600
// under a fresh name beside its target, synced, then renamed onto the target.
// Removed again when anything fails, so no partial file stays behind.
#pragma once

#include <cstdint>
#include <string>

namespace Platform
{
class TPatchFile
{
public:
    TPatchFile() = default;
    TPatchFile(const TPatchFile&) = delete;
    TPatchFile& operator=(const TPatchFile&) = delete;
    // Removes the temporary file when the work was not committed.
    ~TPatchFile();

    // Creates the temporary file for Target; false on failure.
    bool create(const char* Target);
    bool write(const uint8_t* Data, int Count);
    // Syncs, closes and renames onto the target; false on failure (the
    // temporary file is then gone).
    bool commit();
    // Closes and removes the temporary file.
    void discard();

private:
    int Descriptor = -1;
    std::string TemporaryPath;
    std::string TargetPath;
};
} // namespace Platform
