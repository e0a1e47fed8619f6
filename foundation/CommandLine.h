// The options of the client's command line: bare words, compared without
// regard to case.
#pragma once

#include "foundation/Exception.h"

#include <map>
#include <string>

class CommandLineHelper : public TSingleton<CommandLineHelper>
{
public:
    // CommandLine is the command line without the program's own name.
    void parse(const char* CommandLine);
    bool hasParameter(const std::string& Key) const;
    std::string getParameter(const std::string& Key) const;

private:
    std::map<std::string, std::string> Parameters;
};

// Joins the arguments after the program's name with blanks, quoting those that
// hold a blank, the way the parser expects the command line.
std::string JoinCommandLine(int ArgumentCount, const char* const* Arguments);
