/*
 * Drives the singleton command-line parser through whole lines and checks which options it stores,
 * which words it leaves unknown and which request those words make. Parsed reparses a line on the
 * shared helper and renders the stored options in a fixed name order, so each case compares one
 * string. Every parse replaces what the previous one stored, which is why the cases can run one
 * after another on the same helper. JoinCommandLine and ParseEngineNumber are checked on their
 * own.
 */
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
    // login and autoexit are asked for too, yet no case expects them to be stored.
    for (const char* Name : {"configfile", "engine", "gamemaster", "host", "nodeadconnectiondetection",
                             "path", "port", "world", "login", "autoexit"})
    {
        if (!Helper.hasParameter(Name))
            continue;
        if (!Result.empty())
            Result += ';';
        // An option given without a value shows as an empty value, e.g. gamemaster=.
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
        // A world by name or by file; a quoted file name keeps its blanks.
        {"world Home engine 1", "engine=1;world=Home"},
        {"WORLD /tmp/x.world path /d", "path=/d;world=/tmp/x.world"},
        {"world \"/My Worlds/a b.world\" engine 2", "engine=2;world=/My Worlds/a b.world"},
        {"world \"unclosed engine 2", "engine=2;world=unclosed"},
        {"world", ""},
    };
    // The cases show that option words match without regard to case, the first of a repeated
    // option wins, a word with a leading - or / is no option, host keeps its case, and path takes
    // the rest of the line unless it is quoted; an unclosed quote ends at the next blank.
    for (const auto& Case : Cases)
        EXPECT_EQ(Parsed(Case.Line), Case.Expected) << "command line: " << Case.Line;
}

TEST(CommandLine, OnlyTheFirst1023CharactersAreSeen)
{
    std::string Filler(1010, 'x');
    // "host example " is 13 characters, and with 1010 fillers the line reaches 1023, so " port 1"
    // lies past the cut; with 990 fillers the line ends at 1010 and port is read.
    EXPECT_EQ(Parsed("host example " + Filler + " port 1"), "host=example");
    EXPECT_EQ(Parsed("host example " + std::string(990, 'x') + " port 1"), "host=example;port=1");
}

TEST(CommandLine, MissingParameter)
{
    // Leaves host unset, so getParameter must throw.
    Parsed("gamemaster");
    std::string Text = ExceptionText([] { CommandLineHelper::getInstance().getParameter("host"); });
    EXPECT_TRUE(Holds(Text, "Parameter Key is invalid, reason:\nhost")) << Text;
}

TEST(CommandLine, JoinQuotesArgumentsWithBlanks)
{
    const char* Arguments[] = {"nemra", "path", "/home/a b/data", "engine", "1"};
    // The first argument is left out, and only the argument that holds a blank is quoted.
    EXPECT_EQ(JoinCommandLine(5, Arguments), "path \"/home/a b/data\" engine 1");
    // Parsed back, path takes the rest of the line with its quotes removed, so "engine 1" ends up
    // inside the path value and no engine is stored.
    EXPECT_EQ(Parsed(JoinCommandLine(5, Arguments)), "path=/home/a b/data engine 1");
}

// What is left over is named to the player, and asks for help or the version
// before anything starts; option values and the rest of a path never do.
TEST(CommandLine, UnknownWordsAndRequests)
{
    struct
    {
        std::string Line;
        std::string Unknown; // joined with '|'
        TCommandLineRequest Request;
    } Cases[] = {
        {"", "", TCommandLineRequest::RUN},
        {"gamemaster engine 1 path /Data", "", TCommandLineRequest::RUN},
        {"bogus", "bogus", TCommandLineRequest::RUN},
        {"-engine 1 /engine 1", "-engine|1|/engine|1", TCommandLineRequest::RUN},
        {"host x login me autoexit", "login|me|autoexit", TCommandLineRequest::RUN},
        {"--help", "--help", TCommandLineRequest::HELP},
        {"-h gamemaster", "-h", TCommandLineRequest::HELP},
        {"gamemaster --HELP", "--HELP", TCommandLineRequest::HELP},
        {"--version", "--version", TCommandLineRequest::VERSION},
        {"bogus --version --help", "bogus|--version|--help", TCommandLineRequest::VERSION},
        {"-help -v -? help version", "-help|-v|-?|help|version", TCommandLineRequest::RUN},
        // A value is the option's, whatever it looks like.
        {"engine --help", "", TCommandLineRequest::RUN},
        {"path --version", "", TCommandLineRequest::RUN},
        {"path /games --help", "", TCommandLineRequest::RUN},
        {"engine 1 engine --version", "", TCommandLineRequest::RUN},
        {"path", "", TCommandLineRequest::RUN},
    };
    for (const auto& Case : Cases)
    {
        CommandLineHelper& Helper = CommandLineHelper::getInstance();
        Helper.parse(Case.Line.c_str());
        std::string Unknown;
        // Unknown words keep their order in the line, e.g. -engine|1|/engine|1.
        for (const std::string& Word : Helper.getUnknownWords())
            Unknown += (Unknown.empty() ? "" : "|") + Word;
        EXPECT_EQ(Unknown, Case.Unknown) << "command line: " << Case.Line;
        // Only --help, -h and --version, in any case, make a request; -help, -v, -?, bare help and
        // version stay plain unknown words, and a word taken as an option's value never counts.
        EXPECT_EQ(GetCommandLineRequest(Helper.getUnknownWords()), Case.Request) << "command line: " << Case.Line;
    }
    // A second line starts afresh.
    CommandLineHelper::getInstance().parse("bogus");
    CommandLineHelper::getInstance().parse("gamemaster");
    EXPECT_TRUE(CommandLineHelper::getInstance().getUnknownWords().empty());
}

// Only 0, 1 and 2 choose an engine; anything else keeps the one chosen so far.
TEST(CommandLine, EngineNumber)
{
    const struct
    {
        const char* Text;
        int Engine;
    } Cases[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"9", -1}, {"3", -1}, {"-1", -1}, {"1x", -1}, {"01", -1}, {"", -1},
                 {"one", -1}};
    for (const auto& Case : Cases)
    {
        int Engine = -1;
        // The result is true only when Engine was set; on false Engine keeps its -1, as for 01 or
        // 1x.
        EXPECT_EQ(ParseEngineNumber(Case.Text, Engine), Case.Engine != -1) << Case.Text;
        EXPECT_EQ(Engine, Case.Engine) << Case.Text;
    }
}
