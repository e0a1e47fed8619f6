// The client's own files written so that a failure never costs the player the
// old one. A file replaced whole is written into a fresh temporary file beside
// it (see Platform::CreateTemporaryFile: exclusive, never through a link, the
// user's only), every write and the close checked, pushed to the disk and moved
// over the target in one step; until then the old file stays as it was, and the
// temporary file is removed again on any failure. A file that only grows is
// appended to only when it is the user's own plain file, and an append that
// fails is taken back whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

// Where a completed file goes: over whatever stands at its target, or only
// to a free name, never over anything.
enum class TCommitTo
{
    OVER_TARGET,
    FREE_NAME,
};

class TSafeFileWriter
{
public:
    TSafeFileWriter() = default;
    TSafeFileWriter(const TSafeFileWriter&) = delete;
    TSafeFileWriter& operator=(const TSafeFileWriter&) = delete;
    // Removes the temporary file when the work was not committed.
    ~TSafeFileWriter();

    // Creates the temporary file for Target; false on failure.
    bool open(const char* Target);
    bool write(const void* Data, size_t Count);
    bool write(const std::string& Text) { return write(Text.data(), Text.size()); }
    // Gives the new file the permission bits Mode (unless -1), pushes it to the
    // disk and moves it to the target (see TCommitTo); false on failure, the
    // target then unchanged and the temporary file gone.
    bool commit(int Mode = -1, TCommitTo To = TCommitTo::OVER_TARGET);
    // Closes and removes the temporary file.
    void discard();

    // Why the last call failed, naming the file and the system's reason.
    const std::string& failure() const { return Failure; }
    // The system's error number of that failure (0 when none).
    int failureCode() const { return FailureCode; }

private:
    bool fail(const char* What, const std::string& Path);

    std::FILE* File = nullptr;
    std::string Target;
    std::string Temporary;
    std::string Failure;
    int FailureCode = 0;
};

// Copies From to To through a TSafeFileWriter, the copy getting Mode (unless
// -1). False on failure with the reason in Failure and the error number in Code.
bool CopyFileSafely(const char* From, const char* To, int Mode, std::string& Failure, int& Code,
                    TCommitTo Where = TCommitTo::OVER_TARGET);

// Appends what Write puts into the stream it is handed to the file at Path
// (see Platform::OpenPrivateFileForAppend) and pushes it to the disk. All or
// nothing: when Write answers false or a write fails, the file is cut back to
// what it held (a file made for it goes again) and false comes back with the
// reason in Failure and the system's error number in errno.
bool AppendToPrivateFile(const char* Path, const std::function<bool(std::FILE*)>& Write,
                         std::string& Failure);

// Writes all of Text to File; false with errno when the system refused.
bool WriteText(std::FILE* File, const std::string& Text);
