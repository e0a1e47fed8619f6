#include "foundation/CommandLine.h"

#include "FileTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
// The stored options as "name=value" in name order.
std::string Parsed(const std::string& Line)
{
    CommandLineHelper& Helper = CommandLineHelper::getInstance();
    Helper.parse(Line.c_str());
    std::string Result;
    for (const char* Name : {"configfile", "engine", "gamemaster", "host", "nodeadconnectiondetection",
                             "path", "port", "login", "autoexit"})
    {
        if (!Helper.hasParameter(Name))
            continue;
        if (!Result.empty())
            Result += ';';
        Result += std::string(Name) + "=" + Helper.getParameter(Name);
    }
    return Result;
}
} // namespace

TEST(CommandLine, Examples)
{
    struct
    {
        std::string Line;
        std::string Expected;
    } Cases[] = {
        {"GAMEMASTER Engine 2", "engine=2;gamemaster="},
        {"engine gamemaster 1", "engine=1;gamemaster="},
        {"engine 1 engine 2", "engine=1"},
        {"path \"/My Data/Nemra\"", "path=/My Data/Nemra"},
        {"path /Data gamemaster", "path=/Data gamemaster"},
        {"path", ""},
        {"path engine 1", "engine=1"},
        {"-engine 1 /engine 1", ""},
        {"host Example.ORG port 7171 nodeadconnectiondetection login x autoexit",
         "host=Example.ORG;nodeadconnectiondetection=;port=7171"},
        {"configfile \t \"a\" b\"c\"", "configfile=a bc"},
        // The rest of the line starts behind the option word, not at an
        // earlier occurrence of the same letters.
        {"host mypath path /games/x", "host=mypath;path=/games/x"},
        {"  \t\n ", ""},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(Parsed(Case.Line), Case.Expected) << "command line: " << Case.Line;
}

TEST(CommandLine, OnlyTheFirst1023CharactersAreSeen)
{
    std::string Filler(1010, 'x');
    EXPECT_EQ(Parsed("host example " + Filler + " port 1"), "host=example");
    EXPECT_EQ(Parsed("host example " + std::string(990, 'x') + " port 1"), "host=example;port=1");
}

TEST(CommandLine, MissingParameter)
{
    Parsed("gamemaster");
    std::string Text = ExceptionText([] { CommandLineHelper::getInstance().getParameter("host"); });
    EXPECT_TRUE(Holds(Text, "Parameter Key is invalid, reason:\nhost")) << Text;
}

TEST(CommandLine, JoinQuotesArgumentsWithBlanks)
{
    const char* Arguments[] = {"nemra", "path", "/home/a b/data", "engine", "1"};
    EXPECT_EQ(JoinCommandLine(5, Arguments), "path \"/home/a b/data\" engine 1");
    EXPECT_EQ(Parsed(JoinCommandLine(5, Arguments)), "path=/home/a b/data engine 1");
}
