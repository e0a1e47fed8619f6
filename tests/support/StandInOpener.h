// A stand-in for xdg-open, first in PATH while it lives: it writes down its
// process id ("pid") and where its output goes ("outputs", one line each for
// standard output and error) in its folder, complains on standard error as
// the real one does without a browser, then runs the shell commands it was
// given.
#pragma once

#include <string>
#include <sys/types.h>

class TStandInOpener
{
public:
    TStandInOpener();
    ~TStandInOpener();
    TStandInOpener(const TStandInOpener&) = delete;
    TStandInOpener& operator=(const TStandInOpener&) = delete;

    // The next start runs Body; what the last one wrote down is gone.
    void write(const std::string& Body);
    // A file of its folder ("outputs", where its standard output and error
    // go; "ignored", which a body may write); empty when it is not there.
    std::string read(const char* Name) const;
    // Its process id once it has written it (up to 20 s), else 0.
    pid_t awaitStart() const;

private:
    std::string Directory;
    std::string SavedPath;
};
