// Test builds only: the system calls of the client's files, folders and
// sockets can be made to fail, the Nth call of a kind with a chosen error, so
// that tests drive every error path the player could meet. In the player's
// build the check is a constant false and leaves nothing behind.
#pragma once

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
    COUNT,
};

#ifdef NEMRA_TEST_HOOKS
// Counts one call of Kind; true, with errno set, when that call is to fail.
bool CallFails(TCallKind Kind);

// From now on the Nth call of Kind (counted from 1) fails with Error, and so
// do the Times - 1 calls after it (Times 0: every call from the Nth on).
// Counting starts over for Kind.
void FailCall(TCallKind Kind, int Nth, int Error, int Times = 1);
// Forgets every planned failure and every count.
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
#else
constexpr bool CallFails(TCallKind)
{
    return false;
}
#endif
} // namespace Platform
