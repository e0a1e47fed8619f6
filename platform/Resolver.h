// Host-name look-up on one helper thread. Each request carries a generation;
// the answer comes back to the main loop through a wake-up descriptor that
// PollSockets waits on, and an answer whose generation was cancelled or
// replaced is dropped. The helper touches nothing but its own queue and is
// never waited for at shut-down.
#pragma once

#include <cstdint>

namespace Platform
{
struct TResolverAnswer
{
    uint64_t Generation;
    int ErrorCode; // 0 or the Windows Sockets number (11001 host not found ...)
    uint8_t Address[4];
};

// getaddrinfo result -> Windows Sockets number.
int MapResolverError(int EaiCode, int Errno);

// Starts a look-up of an IPv4 address; returns its generation (never 0), or 0
// when the look-up cannot be started (ErrorCode then holds the reason). A new
// request replaces the running one.
uint64_t StartHostLookup(const char* HostName, int& ErrorCode);
// Forgets the running look-up; its answer will be dropped.
void CancelHostLookup();
// Called on the main thread with the answer of the running look-up.
void SetHostLookupHandler(void (*Handler)(const TResolverAnswer& Answer));
// Lets the helper thread go; a look-up still inside the system is abandoned.
void StopHostLookups();
} // namespace Platform
