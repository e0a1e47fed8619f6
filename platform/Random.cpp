/*
 * Fills the buffer from getrandom, calling again after a short read or an EINTR interruption; any
 * other failure returns false with errno set.
 */
#include "platform/Random.h"

#include <cerrno>
#include <cstdint>
#include <sys/random.h>

namespace Platform
{
bool GetSystemRandomBytes(void* Buffer, size_t Size)
{
    auto* Bytes = static_cast<uint8_t*>(Buffer);
    size_t Done = 0;
    while (Done < Size)
    {
        ssize_t Got = getrandom(Bytes + Done, Size - Done, 0);
        if (Got < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        Done += static_cast<size_t>(Got);
    }
    return true;
}
} // namespace Platform
