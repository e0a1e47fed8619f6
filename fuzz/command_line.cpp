// The command-line parser on arbitrary text, whole and as split arguments
// joined again. Whatever it finds, every value it gives is a part of the line.
#include "foundation/CommandLine.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
const char* const KEYS[] = {"gamemaster", "nodeadconnectiondetection", "host", "port", "engine", "path",
                            "configfile", "login", "password"};

void Check(const std::string& Line)
{
    CommandLineHelper& Helper = CommandLineHelper::getInstance();
    Helper.parse(Line.c_str());
    for (const char* Key : KEYS)
    {
        if (!Helper.hasParameter(Key))
            continue;
        const std::string Value = Helper.getParameter(Key);
        if (Value.size() > Line.size() || Value.find('\0') != std::string::npos)
            std::abort();
    }
    // Options the parser never takes from the command line stay unset.
    if (Helper.hasParameter("login") || Helper.hasParameter("password"))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string Line(reinterpret_cast<const char*>(Data), strnlen(reinterpret_cast<const char*>(Data), Size));
    Check(Line);

    // The same bytes as the arguments of a program start, split at line feeds.
    std::vector<std::string> Arguments = {"nemra"};
    size_t Start = 0;
    for (size_t i = 0; i <= Line.size(); ++i)
    {
        if (i == Line.size() || Line[i] == '\n')
        {
            Arguments.push_back(Line.substr(Start, i - Start));
            Start = i + 1;
        }
    }
    std::vector<const char*> Pointers;
    for (const std::string& Argument : Arguments)
        Pointers.push_back(Argument.c_str());
    Check(JoinCommandLine(static_cast<int>(Pointers.size()), Pointers.data()));
    return 0;
}
