/*
 * Splits a command line into words and walks them once, pairing option words with their values in
 * Parameters and collecting every other word in UnknownWords. Option words match without regard to
 * case and are stored in lower case, while values keep their case. Flag options take no value;
 * host, port and engine take the next word; world takes the next word or a whole quoted value;
 * path and configfile take the rest of the line. Helpers check the unknown words for help or
 * version requests, parse the engine digit and rebuild a line from argv.
 */
#include "foundation/CommandLine.h"

#include <cstring>
#include <vector>

namespace
{
const char* const GAMEMASTER = "gamemaster";
const char* const NODEADCONNECTIONDETECTION = "nodeadconnectiondetection";
const char* const HOST = "host";
const char* const PORT = "port";
const char* const ENGINE = "engine";
const char* const PATH = "path";
const char* const CONFIGFILE = "configfile";
const char* const WORLD = "world";
// Known names that the parser does not take from the command line.
[[maybe_unused]] const char* const LOGIN = "login";
[[maybe_unused]] const char* const PASSWORD = "password";
[[maybe_unused]] const char* const CHARACTER = "character";
[[maybe_unused]] const char* const AUTOEXIT = "autoexit";
[[maybe_unused]] const char* const NOAUTOMAPSAVE = "noautomapsave";
[[maybe_unused]] const char* const NOCONFIGURATIONSAVE = "noconfigurationsave";
[[maybe_unused]] const char* const SHOWSYSTEMINFO = "showsysteminfo";

constexpr size_t COMMAND_LINE_LENGTH = 1024;

bool IsSeparator(char c)
{
    // Quotes split words, so a quoted value arrives as several words; a carriage return is no
    // separator and stays inside a word.
    return c == ' ' || c == '\t' || c == '\n' || c == '"';
}
bool IsWhiteSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Only A to Z are changed; every other byte passes through.
std::string LowerAscii(std::string Word)
{
    for (char& c : Word)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return Word;
}

struct TWord
{
    std::string Text;
    size_t End; // offset behind the word in the command line
};
} // namespace

void CommandLineHelper::parse(const char* CommandLine)
{
    Parameters.clear();
    UnknownWords.clear();
    if (CommandLine == nullptr)
        return;
    // Only the first 1023 characters are split into words.
    size_t Length = strnlen(CommandLine, COMMAND_LINE_LENGTH - 1);

    std::vector<TWord> Words;
    size_t i = 0;
    while (i < Length)
    {
        while (i < Length && IsSeparator(CommandLine[i]))
            ++i;
        size_t Start = i;
        while (i < Length && !IsSeparator(CommandLine[i]))
            ++i;
        if (i > Start)
            Words.push_back({std::string(CommandLine + Start, i - Start), i});
    }

    std::string Pending;
    size_t PendingEnd = 0;
    // Words inside a quoted value that was already taken whole.
    size_t SkipUntil = 0;
    for (const TWord& Word : Words)
    {
        if (Word.End <= SkipUntil)
            continue;
        std::string Lower = LowerAscii(Word.Text);
        if (Pending == WORLD)
        {
            // A world's file may have blanks in its name: a quoted value is
            // taken whole, up to its closing quote.
            const char* Value = CommandLine + PendingEnd;
            while (IsWhiteSpace(*Value))
                ++Value;
            const char* Close = *Value == '"' ? std::strchr(Value + 1, '"') : nullptr;
            // In 'world "My World" x' the value is My World and SkipUntil becomes 16, so the word
            // World (End 15) is skipped and x becomes unknown. Without a closing quote, only the
            // single next word is taken.
            if (Close != nullptr && static_cast<size_t>(Close - CommandLine) < Length)
            {
                // std::map::emplace keeps an existing key, so the first occurrence of an option
                // wins.
                Parameters.emplace(Pending, std::string(Value + 1, Close));
                SkipUntil = static_cast<size_t>(Close - CommandLine) + 1;
            }
            else
            {
                Parameters.emplace(Pending, Word.Text);
            }
            Pending.clear();
        }
        else if (Lower == GAMEMASTER || Lower == NODEADCONNECTIONDETECTION)
        {
            Parameters.emplace(Lower, std::string());
        }
        else if (Lower == HOST || Lower == PORT || Lower == ENGINE || Lower == PATH || Lower == CONFIGFILE ||
                 Lower == WORLD)
        {
            // This branch comes before the value branches, so an option word is never taken as the
            // value of host, port, engine, path or configfile: 'host port 7171' gives port 7171
            // and no host. Only a pending world takes any word.
            Pending = Lower;
            PendingEnd = Word.End;
        }
        else if (Pending == HOST || Pending == PORT || Pending == ENGINE)
        {
            Parameters.emplace(Pending, Word.Text);
            Pending.clear();
        }
        else if (!Pending.empty())
        {
            // The rest of the line is taken right behind the option word itself.
            const char* Rest = CommandLine + PendingEnd;
            while (IsWhiteSpace(*Rest))
                ++Rest;
            std::string Value;
            for (; *Rest != 0; ++Rest)
            {
                if (*Rest != '"')
                    Value += *Rest;
            }
            // For 'path C:\My Games' the value is C:\My Games with its quotes dropped, and nothing
            // after it is parsed as an option.
            Parameters.emplace(Pending, Value);
            return;
        }
        else
        {
            UnknownWords.push_back(Word.Text);
        }
    }
}

bool CommandLineHelper::hasParameter(const std::string& Key) const
{
    return Parameters.count(Key) != 0;
}

std::string CommandLineHelper::getParameter(const std::string& Key) const
{
    auto Entry = Parameters.find(Key);
    // Asking for a key that was not parsed throws rather than returning an empty string.
    if (Entry == Parameters.end())
        throw TMyException(__FILE__, __LINE__, "Parameter Key is invalid", "", 0, "", 0, Key.c_str());
    return Entry->second;
}

TCommandLineRequest GetCommandLineRequest(const std::vector<std::string>& UnknownWords)
{
    for (const std::string& Word : UnknownWords)
    {
        const std::string Lower = LowerAscii(Word);
        if (Lower == "--help" || Lower == "-h")
            return TCommandLineRequest::HELP;
        if (Lower == "--version")
            return TCommandLineRequest::VERSION;
    }
    return TCommandLineRequest::RUN;
}

bool ParseEngineNumber(const std::string& Text, int& Engine)
{
    if (Text.size() != 1 || Text[0] < '0' || Text[0] > '2')
        return false;
    Engine = Text[0] - '0';
    return true;
}

std::string JoinCommandLine(int ArgumentCount, const char* const* Arguments)
{
    std::string Line;
    for (int i = 1; i < ArgumentCount; ++i)
    {
        if (i > 1)
            Line += ' ';
        // Only blanks and tabs cause quoting: {prog, -h, My World} becomes -h "My World".
        bool Quote = std::strpbrk(Arguments[i], " \t") != nullptr;
        if (Quote)
            Line += '"';
        Line += Arguments[i];
        if (Quote)
            Line += '"';
    }
    return Line;
}
