// The operating system's source of random bytes.
#pragma once

#include <cstddef>

namespace Platform
{
// Fills Buffer with Size bytes from the kernel's random source; false when it
// cannot be read.
bool GetSystemRandomBytes(void* Buffer, size_t Size);
} // namespace Platform
