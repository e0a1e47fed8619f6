/*
 * Tests the script tokenizer TScriptReader and the writer TScriptWriter through temporary files.
 * The Tokens helper renders each token of an input as a short tag and ends with END, or with ERR
 * and the last line of the exception text. Further tests check the length limits, that errors name
 * the file and line and close the file, that typed reads fold case and take a leading minus, and
 * the states before and after open. The writer tests read the written file back and check that
 * write failures are reported.
 */
#include "foundation/Script.h"

#include "FileTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
// The tokens of Input, one short description each; a script error ends the
// list with its reason.
std::string Tokens(const std::string& Input)
{
    // Each call writes a fresh file, so the cases do not share reader state.
    TTempDirectory Folder;
    WriteFile(Folder / "in.txt", Input);
    TScriptReader Script;
    Script.open((Folder / "in.txt").c_str());
    std::string Result;
    try
    {
        for (;;)
        {
            // nextToken either sets Token and its matching field or throws TMyException.
            Script.nextToken();
            if (!Result.empty())
                Result += ' ';
            switch (Script.Token)
            {
            case TOKEN_END:
                return Result + "END";
            case TOKEN_IDENTIFIER:
                Result += "I:" + std::string(Script.String);
                break;
            case TOKEN_NUMBER:
                Result += "N:" + std::to_string(Script.Number);
                break;
            case TOKEN_STRING:
                Result += "S:" + std::string(Script.String);
                break;
            case TOKEN_BYTE_SEQUENCE:
                Result += "B:";
                // Bytes gives the count and String the raw bytes; the cast prints a byte of 255 as
                // 255 rather than as a negative char.
                for (int i = 0; i < Script.Bytes; ++i)
                    Result +=
                        (i > 0 ? "," : "") + std::to_string(static_cast<unsigned char>(Script.String[i]));
                break;
            case TOKEN_COORDINATE:
                Result += "C:" + std::to_string(Script.CoordX) + "," + std::to_string(Script.CoordY) + "," +
                          std::to_string(Script.CoordZ);
                break;
            case TOKEN_SPECIAL:
                // Special is one character, so the two-character operators show as single letters
                // such as N, L, G and I.
                Result += std::string("P:") + Script.Special;
                break;
            }
        }
    }
    catch (const TMyException& e)
    {
        std::string Text = e.getText();
        // The reason is the last line of the exception text; without a newline rfind gives npos,
        // and npos + 1 wraps to 0, taking the whole text.
        return Result + "ERR:" + Text.substr(Text.rfind('\n') + 1);
    }
}
} // namespace

// A leading minus is its own special token; dash-joined numbers form a byte sequence taken modulo
// 256 (300 becomes 44); a coordinate needs '[' directly followed by numbers and commas without
// spaces; numbers above 2147483647 fail.
TEST(ScriptReader, Tokens)
{
    struct
    {
        std::string Input;
        std::string Expected;
    } Cases[] = {
        {"", "END"},
        {" \t\r\n\v\f\xA0", "END"},
        {"# only a comment", "END"},
        {"Abc_9", "I:Abc_9 END"},
        {"_abc", "P:_ I:abc END"},
        {"12abc", "N:12 I:abc END"},
        {"-5", "P:- N:5 END"},
        {"5-3", "B:5,3 END"},
        {"10-20-300", "B:10,20,44 END"},
        {"10-", "ERR:unexpected end of file"},
        {"10-x", "ERR:syntax error"},
        {"[100,200,7]", "C:100,200,7 END"},
        {"[ 1,2,3]", "P:[ N:1 P:, N:2 P:, N:3 P:] END"},
        {"[1, 2,3]", "ERR:syntax error"},
        {"[1,2", "ERR:unexpected end of file"},
        {"[", "P:[ END"},
        {"a<>b <= >= -> < > -", "I:a P:N I:b P:L P:G P:I P:< P:> P:- END"},
        {"\"a\\tb\\\\c\\\"d\\ne\"", "S:atb\\c\"d\ne END"},
        {"\"open", "ERR:unexpected end of file"},
        {"\"a\\", "ERR:unexpected end of file"},
        {"\xE4\xF6x \xE9", "I:\xE4\xF6x P:\xE9 END"},
        {"2147483647", "N:2147483647 END"},
        {"2147483648", "ERR:number too big"},
        {"99999999999", "ERR:number too big"},
        {"[1,99999999999,3]", "ERR:number too big"},
        {"1-99999999999", "B:1,255 END"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(Tokens(Case.Input), Case.Expected) << "input: " << Case.Input;
}

TEST(ScriptReader, LengthLimits)
{
    // Identifiers may hold at most 19 characters; a twentieth fails even when a space follows it.
    EXPECT_EQ(Tokens(std::string(19, 'a')), "I:" + std::string(19, 'a') + " END");
    EXPECT_EQ(Tokens(std::string(20, 'a')), "ERR:identifier too long");
    EXPECT_EQ(Tokens(std::string(20, 'a') + " "), "ERR:identifier too long");
    std::string Long(998, 'x');
    // 998 characters is the longest string accepted; one more fails.
    EXPECT_EQ(Tokens("\"" + Long + "\""), "S:" + Long + " END");
    EXPECT_EQ(Tokens("\"" + Long + "x\""), "ERR:string too long");

    std::string Sequence = "1";
    for (int i = 1; i < 999; ++i)
        Sequence += "-1";
    std::string Result = Tokens(Sequence);
    EXPECT_EQ(Result.substr(0, 2), "B:");
    // 999 numbers give 998 commas; a thousandth fails with the string error, so byte sequences
    // share the string limit.
    EXPECT_EQ(std::count(Result.begin(), Result.end(), ','), 998);
    EXPECT_EQ(Tokens(Sequence + "-1"), "ERR:string too long");
}

TEST(ScriptReader, ErrorsNameFileAndLineAndCloseTheFile)
{
    TTempDirectory Folder;
    std::string Name = Folder / "in.txt";
    WriteFile(Name, "a\n\"two\nlines\" # note\n  17");
    TScriptReader Script;
    Script.open(Name.c_str());
    EXPECT_STREQ(Script.readIdentifier(), "a");
    EXPECT_STREQ(Script.readString(), "two\nlines");
    std::string Text = ExceptionText([&] { Script.readIdentifier(); });
    EXPECT_TRUE(Holds(Text, "error in script file '" + Name + "' in line 4, reason:\nidentifier expected"))
        << Text;
    // A script error closes the file but keeps the line it was raised on.
    EXPECT_EQ(Script.File, nullptr);
    EXPECT_EQ(Script.Line, 4);
    Script.open(Name.c_str());
    // A null reason is shown as (unknown).
    EXPECT_TRUE(Holds(ExceptionText([&] { Script.error(nullptr); }), "reason:\n(unknown)"));
}

TEST(ScriptReader, TypedReads)
{
    TTempDirectory Folder;
    std::string Name = Folder / "in.txt";
    WriteFile(Name, "- 12 -12 MiXeD = 7 \"s\"");
    TScriptReader Script;
    Script.open(Name.c_str());
    // A minus followed by a number, with or without a space, gives the negative number.
    EXPECT_EQ(Script.readNumber(), -12);
    EXPECT_EQ(Script.readNumber(), -12);
    // Identifiers are returned in lower case.
    EXPECT_STREQ(Script.readIdentifier(), "mixed");
    Script.readSymbol('=');
    EXPECT_TRUE(Holds(ExceptionText([&] { Script.readString(); }), "string expected"));

    struct
    {
        const char* Input;
        std::function<void(TScriptReader&)> Read;
        const char* Reason;
    } Failures[] = {
        {"7", [](TScriptReader& s) { s.readIdentifier(); }, "identifier expected"},
        {"x", [](TScriptReader& s) { s.readNumber(); }, "number expected"},
        {"- x", [](TScriptReader& s) { s.readNumber(); }, "number expected"},
        {"x", [](TScriptReader& s) { s.readSymbol('='); }, "special-char expected"},
        {"(", [](TScriptReader& s) { s.readSymbol('='); }, "special-char expected"},
    };
    for (const auto& Failure : Failures)
    {
        WriteFile(Name, Failure.Input);
        // Reopening works only because each failed read above has closed the file.
        Script.open(Name.c_str());
        EXPECT_TRUE(Holds(ExceptionText([&] { Failure.Read(Script); }), Failure.Reason)) << Failure.Input;
        EXPECT_EQ(Script.File, nullptr);
    }
}

TEST(ScriptReader, OpenAndClosedStates)
{
    TTempDirectory Folder;
    std::string Name = Folder / "in.txt";
    WriteFile(Name, "a");
    TScriptReader Script;
    EXPECT_TRUE(Holds(ExceptionText([&] { Script.nextToken(); }), "no file open"));
    EXPECT_TRUE(
        Holds(ExceptionText([&] { Script.open((Folder / "missing").c_str()); }), "failed to open file"));
    Script.open(Name.c_str());
    // A second open fails with the path as the reason and leaves the first file open and readable.
    std::string Text = ExceptionText([&] { Script.open(Name.c_str()); });
    EXPECT_TRUE(Holds(Text, "file still open, reason:\n" + Name)) << Text;
    EXPECT_STREQ(Script.readIdentifier(), "a");
}

// A read that fails is no end of the file: a script cut short by it would
// load as if it were whole.
TEST(ScriptReader, AReadFailureIsAnErrorNotTheEnd)
{
    TTempDirectory Folder;
    std::filesystem::create_directory(Folder / "folder");
    TScriptReader Script;
    // open accepts a folder; the failure shows up at the first read.
    Script.open((Folder / "folder").c_str());
    std::string Text = ExceptionText([&] { Script.nextToken(); });
    EXPECT_TRUE(Holds(Text, "cannot read file")) << Text;
    EXPECT_EQ(Script.File, nullptr);

    // A file of the player's that grows past its limit while read.
    const std::string Name = Folder / "in.txt";
    WriteFile(Name, "a = 1\n");
    // The second argument caps how many bytes may be read; the file grows to 24 bytes, past 16,
    // and reading beyond the cap fails instead of ending quietly.
    Script.open(Name.c_str(), 16);
    std::ofstream(Name, std::ios::app) << "b = 2\nc = 3\nd = 4\n";
    Text = ExceptionText(
        [&]
        {
            for (Script.nextToken(); Script.Token != TOKEN_END; Script.nextToken())
            {
            }
        });
    EXPECT_TRUE(Holds(Text, "cannot read file")) << Text;
}

TEST(ScriptWriter, WritesPiecesAndReadsBack)
{
    TTempDirectory Folder;
    std::string Name = Folder / "out.txt";
    const char* Tricky = "say \"hi\" \\ now\nand \xE4";
    {
        TScriptWriter Writer;
        EXPECT_TRUE(Holds(ExceptionText([&] { Writer.writeNumber(1); }), "no file open"));
        Writer.open(Name.c_str());
        EXPECT_TRUE(Holds(ExceptionText([&] { Writer.writeText(nullptr); }), "no text"));
        Writer.writeText("Key = ");
        Writer.writeString(Tricky);
        Writer.writeText(" ");
        // The smallest int is written in full.
        Writer.writeNumber(-2147483647 - 1);
        Writer.newLine();
        Writer.close();
    }
    // writeString escapes quotes, backslashes and newlines but keeps high bytes as they are, and
    // newLine writes CR LF.
    EXPECT_EQ(ReadFile(Name), "Key = \"say \\\"hi\\\" \\\\ now\\nand \xE4\" -2147483648\r\n");
    TScriptReader Script;
    Script.open(Name.c_str());
    // The key reads back in lower case, and the string unescapes back to the original text.
    EXPECT_STREQ(Script.readIdentifier(), "key");
    Script.readSymbol('=');
    EXPECT_STREQ(Script.readString(), Tricky);
}

TEST(ScriptWriter, FailedWriteIsReported)
{
    TScriptWriter Writer;
    // /dev/full opens but every write to it fails.
    Writer.open("/dev/full");
    std::string Text = ExceptionText(
        [&]
        {
            // The failure may surface in a writeText or in close; ExceptionText catches whichever
            // throws first.
            for (int i = 0; i < 10000; ++i)
                Writer.writeText("0123456789");
            Writer.close();
        });
    EXPECT_TRUE(Holds(Text, "failed to write file")) << Text;
    // The waiting bytes cannot be written either; the writer still ends closed.
    EXPECT_TRUE(Holds(ExceptionText([&] { Writer.close(); }), "failed to write file"));
    EXPECT_EQ(Writer.File, nullptr);
}
