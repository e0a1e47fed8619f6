// The dispositions of the signals that end a program from outside (SIGHUP,
// SIGTERM, SIGINT), kept while the guard lives and put back when it ends, and
// SIGPIPE's, which the client ignores. The client's handlers only note such a
// signal for its main loop; a test program left with them would run on
// through Ctrl+C and a time limit's SIGINT.
#pragma once

#include <signal.h>

#include <iterator>
#include <string>
#include <vector>

class TKeptEndSignals
{
public:
    TKeptEndSignals();
    ~TKeptEndSignals();
    TKeptEndSignals(const TKeptEndSignals&) = delete;
    TKeptEndSignals& operator=(const TKeptEndSignals&) = delete;

    // The names of the signals whose handler is no longer the kept one.
    std::vector<std::string> changed() const;

    static constexpr int SIGNALS[] = {SIGHUP, SIGTERM, SIGINT};
    static constexpr const char* NAMES[] = {"SIGHUP", "SIGTERM", "SIGINT"};

private:
    struct sigaction Kept[std::size(SIGNALS)];
    struct sigaction KeptPipe;
};
