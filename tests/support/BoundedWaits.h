// The tests' waits on what they started (a process, a pipe, a signal), each
// with a limit: a fault that keeps one from ending fails the test within
// seconds, with what it waited for, instead of hanging it until the test
// runner's own limit, and what the test started does not outlive it.
#pragma once

#include <chrono>
#include <optional>
#include <sys/types.h>

namespace TestWaits
{
// For what takes milliseconds on a quiet machine: ample on a very busy one.
constexpr std::chrono::milliseconds LIMIT{30000};

// Waits up to Limit for the child to end and answers its wait status. When
// the limit passes, the child is killed (with its process group, when it
// leads one of its own) and collected, and the answer is empty.
std::optional<int> AwaitChild(pid_t Child, std::chrono::milliseconds Limit = LIMIT);

// Waits up to Limit for something to read on File, or its end.
bool AwaitReadable(int File, std::chrono::milliseconds Limit = LIMIT);

// For the process this runs in (a death test's child): once Limit has passed
// it ends with code 124 and says on standard error that What never came.
// What must live as long as the process.
void EndProcessAfter(const char* What, std::chrono::milliseconds Limit = LIMIT);
} // namespace TestWaits
