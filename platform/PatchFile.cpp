/*
 * Writes a file under a temporary name and then moves it onto its target. create opens an
 * exclusive temporary beside the target, write appends to it, and commit syncs, closes and renames
 * it. discard, a failed commit, a new create or the destructor remove it.
 */
#include "platform/PatchFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>

namespace Platform
{
TPatchFile::~TPatchFile()
{
    discard();
}

bool TPatchFile::create(const char* Target)
{
    discard();
    if (Target == nullptr)
        return false;
    TargetPath = Target;
    std::random_device Entropy;
    for (int Attempt = 0; Attempt < 16; ++Attempt)
    {
        char Suffix[32];
        // Up to 16 random names are tried, each the target followed by ".part-" and eight hex
        // digits; only a name that already exists leads to another try.
        std::snprintf(Suffix, sizeof(Suffix), ".part-%08x", static_cast<unsigned>(Entropy()));
        TemporaryPath = TargetPath + Suffix;
        // O_EXCL never reuses an existing file, and O_NOFOLLOW refuses a symbolic link at that
        // name.
        Descriptor =
            ::open(TemporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (Descriptor >= 0)
            return true;
        if (errno != EEXIST)
            break;
    }
    TemporaryPath.clear();
    return false;
}

bool TPatchFile::write(const uint8_t* Data, int Count)
{
    if (Descriptor < 0 || Count < 0)
        return false;
    while (Count > 0)
    {
        // Short writes continue from where they stopped.
        ssize_t Written = ::write(Descriptor, Data, static_cast<size_t>(Count));
        if (Written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        Data += Written;
        Count -= static_cast<int>(Written);
    }
    return true;
}

bool TPatchFile::commit()
{
    if (Descriptor < 0)
        return false;
    bool Done = ::fsync(Descriptor) == 0;
    // The descriptor is closed even when fsync failed; both must succeed.
    Done = ::close(Descriptor) == 0 && Done;
    Descriptor = -1;
    if (Done)
        Done = ::rename(TemporaryPath.c_str(), TargetPath.c_str()) == 0;
    if (!Done)
        ::unlink(TemporaryPath.c_str());
    TemporaryPath.clear();
    return Done;
}

void TPatchFile::discard()
{
    if (Descriptor >= 0)
        ::close(Descriptor);
    Descriptor = -1;
    // After commit the path is empty, so the destructor removes nothing.
    if (!TemporaryPath.empty())
        ::unlink(TemporaryPath.c_str());
    TemporaryPath.clear();
}
} // namespace Platform
