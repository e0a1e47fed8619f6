/*
 * Snapshots the dispositions of SIGHUP, SIGTERM, SIGINT and SIGPIPE at construction and restores
 * them at destruction; changed compares the current handlers with the snapshot.
 */
#include "tests/support/EndSignals.h"

namespace
{
// The handler in whichever of the two fields the disposition uses.
void (*HandlerOf(const struct sigaction& Action))(int)
{
    // With SA_SIGINFO the handler lives in sa_sigaction, so it is cast to one type for comparison.
    if ((Action.sa_flags & SA_SIGINFO) != 0)
        return reinterpret_cast<void (*)(int)>(Action.sa_sigaction);
    return Action.sa_handler;
}
} // namespace

TKeptEndSignals::TKeptEndSignals()
{
    for (size_t i = 0; i < std::size(SIGNALS); ++i)
        sigaction(SIGNALS[i], nullptr, &Kept[i]);
    sigaction(SIGPIPE, nullptr, &KeptPipe);
}

TKeptEndSignals::~TKeptEndSignals()
{
    for (size_t i = 0; i < std::size(SIGNALS); ++i)
        sigaction(SIGNALS[i], &Kept[i], nullptr);
    sigaction(SIGPIPE, &KeptPipe, nullptr);
}

std::vector<std::string> TKeptEndSignals::changed() const
{
    std::vector<std::string> Names;
    for (size_t i = 0; i < std::size(SIGNALS); ++i)
    {
        struct sigaction Now
        {
        };
        sigaction(SIGNALS[i], nullptr, &Now);
        // Only handlers are compared, so a change of flags or mask alone goes unreported.
        if (HandlerOf(Now) != HandlerOf(Kept[i]))
            Names.push_back(NAMES[i]);
    }
    return Names;
}
