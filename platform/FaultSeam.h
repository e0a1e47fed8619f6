// Test builds only: the system calls of the client's files, folders and
// sockets can be made to fail, the Nth call of a kind with a chosen error, so
// that tests drive every error path the player could meet. In the player's
// build the check is a constant false and leaves nothing behind.
#pragma once

#ifdef NEMRA_TEST_HOOKS
#include <functional>
#include <string>
#include <vector>
#endif

namespace Platform
{
enum class TCallKind
{
    OPEN,
    READ,
    WRITE,
    FSYNC,
    RENAME,
    MKDIR,
    UNLINK,
    CONNECT,
    SEND,
    RECV,
    // Opening a stream on an open descriptor (fdopen).
    FDOPEN,
    // Changing a file's or a folder's permission bits (chmod, fchmod).
    CHMOD,
    // A second name for a file (link).
    LINK,
    // Looking at a file or folder (stat, lstat, fstat).
    STAT,
    // Cutting a file back (ftruncate).
    TRUNCATE,
    // A descriptor's flags (fcntl).
    FCNTL,
    // A file's advisory lock (flock).
    FLOCK,
    // Waiting on the sockets (poll).
    POLL,
    // Moving in a file by its descriptor (lseek).
    LSEEK,
    // Making a socket.
    SOCKET,
    // A socket's pending error (getsockopt).
    GETSOCKOPT,
    // Reading where a link leads (readlink, realpath).
    READLINK,
    // Moving in a stream or asking where it stands (fseek, ftell).
    FSEEK,
    // Making a stream over the client's own reader (fopencookie).
    FOPENCOOKIE,
    // Making the host resolver's wake-up descriptor (eventfd).
    EVENTFD,
    // The host resolver waking the main loop with an answer, and the main
    // loop clearing that wake-up.
    WAKEUP,
    // Asking whether a file or folder may be used (access).
    ACCESS,
    // Opening a folder to list it (opendir).
    OPENDIR,
    // Reading a folder's next entry (readdir).
    READDIR,
    COUNT,
};

#ifdef NEMRA_TEST_HOOKS
// Counts one call of Kind; true, with errno set, when that call is to fail.
bool CallFails(TCallKind Kind);

// From now on the Nth call of Kind (counted from 1) fails with Error, and so
// do the Times - 1 calls after it (Times 0: every call from the Nth on).
// Counting starts over for Kind.
void FailCall(TCallKind Kind, int Nth, int Error, int Times = 1);
// From now on Action runs before every call of Kind, ahead of its count and
// any planned failure: a test holds one client at that step while another
// goes on. An empty Action ends that.
void BeforeCall(TCallKind Kind, std::function<void()> Action);
// Forgets every planned failure, every count and every BeforeCall.
void ClearCallFaults();
// Calls of Kind since the last FailCall for it or ClearCallFaults.
int CallCount(TCallKind Kind);
// Failures made since ClearCallFaults.
int CallsFailed();
// Plans failures from a text such as "write:3:ENOSPC,open:1:EACCES:0"
// (kind:Nth:error[:times]); the client reads it from NEMRA_TEST_FAULT at its
// first call. False, planning nothing, when the text is not understood.
bool PlanCallFaults(const char* Text);
// The kind and error of those texts: "write", "ENOSPC"; nullptr or -1 when unknown.
const char* CallKindName(TCallKind Kind);
int ErrorNumberOf(const char* Name);
const char* ErrorNameOf(int Error);

// The calls that changed the player's files, in their order: what a save
// did first and last (written, pushed to the disk, renamed, its folder pushed).
struct TRecordedCall
{
    TCallKind Kind;
    // The file or folder; for a rename or a link its old name.
    std::string Path;
    // A rename's or a link's new name.
    std::string To;
};
// From now on successful opens, writes, fsyncs, links, renames and unlinks are
// recorded.
void StartCallRecord();
// What was recorded since StartCallRecord; recording stops.
std::vector<TRecordedCall> StopCallRecord();
// Records one successful call while recording: by path, or by the descriptor
// of the file it was made on.
void RecordCall(TCallKind Kind, const char* Path, const char* To = nullptr);
void RecordCallOn(TCallKind Kind, int Descriptor);
#else
constexpr bool CallFails(TCallKind)
{
    return false;
}
constexpr void RecordCall(TCallKind, const char*, const char* = nullptr) {}
constexpr void RecordCallOn(TCallKind, int) {}
#endif
} // namespace Platform
