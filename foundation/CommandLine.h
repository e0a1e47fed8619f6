// The options of the client's command line: bare words, compared without
// regard to case.
#pragma once

#include "foundation/Exception.h"

#include <map>
#include <string>
#include <vector>

class CommandLineHelper : public TSingleton<CommandLineHelper>
{
public:
    // CommandLine is the command line without the program's own name.
    void parse(const char* CommandLine);
    bool hasParameter(const std::string& Key) const;
    std::string getParameter(const std::string& Key) const;
    // The words of the last line that are neither an option nor an option's
    // value, as written, in their order: the client names them and starts.
    const std::vector<std::string>& getUnknownWords() const { return UnknownWords; }

private:
    std::map<std::string, std::string> Parameters;
    std::vector<std::string> UnknownWords;
};

// What a command line asks of the program before it starts anything.
enum class TCommandLineRequest
{
    RUN,
    HELP,    // "--help" or "-h"
    VERSION, // "--version"
};

// Looks among the unknown words, as the player's usual ways of asking for
// help or the version are no options of the client; the first one counts.
TCommandLineRequest GetCommandLineRequest(const std::vector<std::string>& UnknownWords);

// The number of the option "engine": true for 0, 1 or 2 (written as just that
// digit), which goes to Engine; anything else leaves Engine as it is.
bool ParseEngineNumber(const std::string& Text, int& Engine);

// Joins the arguments after the program's name with blanks, quoting those that
// hold a blank, the way the parser expects the command line.
std::string JoinCommandLine(int ArgumentCount, const char* const* Arguments);
