/*
 * Reads and writes a small text script format. TScriptReader pulls characters one at a time from a
 * stdio stream, skips white space and '#' comments while counting lines, and nextToken sorts the
 * next token into Token, with its text in String or its value in Number, CoordX to CoordZ or
 * Special. The get and read calls then demand one token kind and otherwise call error, which
 * closes the stream and throws naming the file and line. TScriptWriter puts text, quoted strings
 * and numbers into a stream, escaping strings so that nextToken turns them back. An open on either
 * class throws while a stream is still open, so each open must follow construction or close.
 */
#include "foundation/Script.h"

#include "foundation/Exception.h"
#include "foundation/PlainFile.h"
#include "foundation/TextUtils.h"
#include "platform/Directories.h"
#include "platform/Stream.h"

#include <climits>
#include <cstring>

namespace
{
// Throws the module exception with the caller's line and with Reason as its detail text; it never
// returns.
[[noreturn]] void ThrowWithReason(int Line, const char* Message, const char* Reason)
{
    throw TMyException(__FILE__, Line, Message, "", 0, "", 0, Reason);
}

bool IsScriptSpace(int c)
{
    // Space, tab through carriage return (9 to 13) and the byte 0xA0 count as white space, so a
    // "\r\n" line end read back from TScriptWriter is one skipped carriage return plus one counted
    // line feed.
    return c == ' ' || (c >= 9 && c <= 13) || c == 0xA0;
}
bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}
} // namespace

TScriptReader::~TScriptReader()
{
    // Closing here releases the stream of a reader dropped while still open.
    close();
}

void TScriptReader::open(const char* FileName)
{
    // Refuses to open over an open stream; the reason names the file that is still open.
    if (File != nullptr)
        ThrowWithReason(__LINE__, "file still open", Filename.c_str());
    // A null name is handled as a failed open, and the message then carries an empty name.
    std::FILE* Opened = FileName != nullptr ? Platform::OpenFileForReading(FileName) : nullptr;
    if (Opened == nullptr)
        ThrowWithReason(__LINE__, "failed to open file", FileName != nullptr ? FileName : "");
    File = Opened;
    Filename = FileName;
    Line = 1;
}

void TScriptReader::open(const char* FileName, int64_t Limit)
{
    if (File != nullptr)
        ThrowWithReason(__LINE__, "file still open", Filename.c_str());
    // OpenPlainFileOrThrow throws by itself on failure, so no null check follows.
    File = OpenPlainFileOrThrow(FileName, Limit);
    Filename = FileName;
    Line = 1;
}

void TScriptReader::openText(const std::string& Text, const char* Name)
{
    if (File != nullptr)
        ThrowWithReason(__LINE__, "file still open", Filename.c_str());
    // An empty text ends at once, like an empty file.
    static const char NOTHING[] = " ";
    File = Text.empty() ? Platform::OpenMemoryForReading(NOTHING, 1) : Platform::OpenMemoryForReading(Text.data(), Text.size());
    if (File == nullptr)
        ThrowWithReason(__LINE__, "failed to open file", Name != nullptr ? Name : "");
    // A null name leaves Filename empty, so error messages show the file as ''.
    Filename = Name != nullptr ? Name : "";
    Line = 1;
}

void TScriptReader::close()
{
    if (File != nullptr)
    {
        std::fclose(File);
        // Clearing File makes a second close, and the destructor's close, do nothing.
        File = nullptr;
    }
}

void TScriptReader::error(const char* Text)
{
    // Closing before the throw lets the same reader be opened again afterwards.
    close();
    char Message[290];
    FormatText(Message, sizeof(Message), "error in script file '%s' in line %d", Filename.c_str(), Line);
    // A null Text becomes "(unknown)" as the detail of the exception.
    throw TMyException(__FILE__, __LINE__, Message, "", 0, "", 0, Text != nullptr ? Text : "(unknown)");
}

int TScriptReader::getChar()
{
    int c = std::getc(File);
    // A failed read is no end of the file: what was read so far is not all.
    if (c == EOF && std::ferror(File))
        error("cannot read file");
    return c;
}

void TScriptReader::pushBack(int c)
{
    // Handing back EOF is skipped, so callers may push back whatever getChar returned; each caller
    // pushes back at most one character, the amount ungetc guarantees.
    if (c != EOF)
        std::ungetc(c, File);
}

void TScriptReader::store(char c)
{
    // The limit keeps two of String's 1000 bytes free: one for the last byte of a byte sequence,
    // which nextToken writes directly, and one for the zero left by the memset.
    if (Length >= 998)
        error("string too long");
    String[Length++] = c;
}

int TScriptReader::addDigit(int Value, int c)
{
    int Digit = c - '0';
    // The check runs before multiplying: with Value 214748364, digit 8 fails since (INT_MAX - 8) /
    // 10 is 214748363, while digit 7 passes and gives 2147483647.
    if (Value > (INT_MAX - Digit) / 10)
        error("number too big");
    return Value * 10 + Digit;
}

// Reads the digits of one coordinate value after its first digit and the
// character that must follow it.
int TScriptReader::readCoordinateValue(int First, char Terminator)
{
    // Each value needs at least one digit and no spaces, so in "[1,,3]" the second value starts
    // with ',' and fails with a syntax error.
    if (First == EOF)
        error("unexpected end of file");
    if (!IsDigit(First))
        error("syntax error");
    int Value = First - '0';
    for (;;)
    {
        int c = getChar();
        if (c == EOF)
            error("unexpected end of file");
        if (IsDigit(c))
            Value = addDigit(Value, c);
        else if (c == Terminator)
            return Value;
        else
            error("syntax error");
    }
}

void TScriptReader::nextToken()
{
    if (File == nullptr)
        ThrowMessage(__FILE__, __LINE__, "no file open");
    // Zeroing the whole buffer makes every identifier and string token end in a zero byte without
    // writing one.
    std::memset(String, 0, sizeof(String));
    Length = 0;
    // Bytes stays 0 for every kind except a byte sequence, where it holds the byte count.
    Bytes = 0;

    int c;
    for (;;)
    {
        c = getChar();
        if (c == EOF)
        {
            Token = TOKEN_END;
            return;
        }
        // The line feed is counted before the space test, since '\n' is also skipped as white
        // space.
        if (c == '\n')
            ++Line;
        if (IsScriptSpace(c))
            continue;
        if (c != '#')
            break;
        // A comment runs up to and including the line feed.
        do
        {
            c = getChar();
        } while (c != EOF && c != '\n');
        if (c == EOF)
        {
            Token = TOKEN_END;
            return;
        }
        // The line feed that ended the comment was consumed by the loop above, so it is counted
        // here.
        ++Line;
    }

    if (IsLetter(static_cast<unsigned char>(c)))
    {
        store(static_cast<char>(c));
        for (;;)
        {
            // The check runs before each further read, so a 20-character identifier already fails,
            // even when a space follows; 19 characters is the longest accepted.
            if (Length >= 20)
                error("identifier too long");
            c = getChar();
            if (c == EOF)
                break;
            if (IsLetter(static_cast<unsigned char>(c)) || IsDigit(c) || c == '_')
                store(static_cast<char>(c));
            else
            {
                // The character after the identifier goes back to the stream so the next token
                // starts with it.
                pushBack(c);
                break;
            }
        }
        Token = TOKEN_IDENTIFIER;
        return;
    }

    if (IsDigit(c))
    {
        int Value = c - '0';
        for (;;)
        {
            c = getChar();
            if (IsDigit(c))
            {
                Value = addDigit(Value, c);
                continue;
            }
            // A '-' directly after the digits turns the number into a byte sequence such as 1-2-3;
            // any other following character, such as the space in "5 -3", is pushed back and the
            // token stays a number.
            if (c == '-')
                break;
            pushBack(c);
            Number = Value;
            Token = TOKEN_NUMBER;
            return;
        }
        // A byte sequence: each value is kept modulo 256, which the running
        // remainder gives without overflow.
        store(static_cast<char>(Value & 0xFF));
        for (;;)
        {
            c = getChar();
            if (c == EOF)
                error("unexpected end of file");
            // Each '-' must be followed by a digit, so "1-" at the end of the file or "1-x" fails.
            if (!IsDigit(c))
                error("syntax error");
            int Byte = c - '0';
            for (;;)
            {
                c = getChar();
                if (IsDigit(c))
                {
                    // For example 300 reads as 3, then 30, then (30 * 10 + 0) & 0xFF = 44, which
                    // is 300 modulo 256.
                    Byte = (Byte * 10 + (c - '0')) & 0xFF;
                    continue;
                }
                break;
            }
            if (c == '-')
            {
                store(static_cast<char>(Byte));
                continue;
            }
            pushBack(c);
            String[Length++] = static_cast<char>(Byte);
            // Bytes gives the count because bytes may be zero and String cannot be read as text
            // here; 1-2-3 gives Bytes 3.
            Bytes = Length;
            Token = TOKEN_BYTE_SEQUENCE;
            return;
        }
    }

    if (c == '"')
    {
        for (;;)
        {
            c = getChar();
            if (c == EOF)
                error("unexpected end of file");
            if (c == '"')
                break;
            if (c == '\\')
            {
                c = getChar();
                if (c == EOF)
                    error("unexpected end of file");
                store(c == 'n' ? '\n' : static_cast<char>(c));
                continue;
            }
            // Line feeds inside a string are kept in the text and also counted.
            if (c == '\n')
                ++Line;
            store(static_cast<char>(c));
        }
        Token = TOKEN_STRING;
        return;
    }

    Token = TOKEN_SPECIAL;
    Special = static_cast<char>(c);
    if (c == '[')
    {
        int Next = getChar();
        // A '[' not followed by a digit stays a plain '[' special; with a digit it must be a full
        // [x,y,z] of digits only, e.g. [10,20,7] gives CoordX 10, CoordY 20, CoordZ 7, and a sign
        // is not accepted.
        if (!IsDigit(Next))
        {
            pushBack(Next);
            return;
        }
        CoordX = readCoordinateValue(Next, ',');
        CoordY = readCoordinateValue(getChar(), ',');
        CoordZ = readCoordinateValue(getChar(), ']');
        Token = TOKEN_COORDINATE;
        return;
    }
    if (c == '<' || c == '>' || c == '-')
    {
        int Next = getChar();
        // Two-character operators are folded into one letter in Special: "<=" is L, "<>" is N,
        // ">=" is G and "->" is I; any other second character goes back to the stream.
        if (c == '<' && Next == '=')
            Special = 'L';
        else if (c == '<' && Next == '>')
            Special = 'N';
        else if (c == '>' && Next == '=')
            Special = 'G';
        else if (c == '-' && Next == '>')
            Special = 'I';
        else
            pushBack(Next);
    }
}

char* TScriptReader::getIdentifier()
{
    if (Token != TOKEN_IDENTIFIER)
        error("identifier expected");
    return ToLowerText(String);
}

int TScriptReader::getNumber()
{
    if (Token != TOKEN_NUMBER)
        error("number expected");
    return Number;
}

char* TScriptReader::getString()
{
    if (Token != TOKEN_STRING)
        error("string expected");
    // The pointer is into the reader's own buffer, which the next nextToken clears, so a caller
    // must copy the text to keep it.
    return String;
}

char TScriptReader::getSpecial()
{
    if (Token != TOKEN_SPECIAL)
        error("special-char expected");
    return Special;
}

char* TScriptReader::readIdentifier()
{
    nextToken();
    return getIdentifier();
}

int TScriptReader::readNumber()
{
    nextToken();
    bool Negative = false;
    if (Token == TOKEN_SPECIAL && Special == '-')
    {
        Negative = true;
        nextToken();
    }
    int Value = getNumber();
    return Negative ? -Value : Value;
}

char* TScriptReader::readString()
{
    nextToken();
    return getString();
}

void TScriptReader::readSymbol(char Symbol)
{
    nextToken();
    if (getSpecial() != Symbol)
        error("special-char expected");
}

TScriptWriter::~TScriptWriter()
{
    // close throws when the data did not reach the disk; the exception is dropped here because a
    // destructor must not throw, so callers who need the failure call close themselves.
    try
    {
        close();
    }
    catch (...)
    {
    }
}

void TScriptWriter::open(const char* FileName)
{
    if (File != nullptr)
        ThrowWithReason(__LINE__, "file still open", Filename.c_str());
    // A null name is handled as a failed open, and the message then carries an empty name.
    std::FILE* Opened = FileName != nullptr ? Platform::OpenFileForWriting(FileName) : nullptr;
    if (Opened == nullptr)
        ThrowWithReason(__LINE__, "failed to open file", FileName != nullptr ? FileName : "");
    File = Opened;
    Filename = FileName;
}

void TScriptWriter::openTemporary(const char* Target)
{
    if (File != nullptr)
        ThrowWithReason(__LINE__, "file still open", Filename.c_str());
    std::string Temporary;
    // CreateTemporaryFile fills Temporary with the new file's name, which error messages then
    // report.
    std::FILE* Opened = Platform::CreateTemporaryFile(Target, Temporary);
    if (Opened == nullptr)
        ThrowWithReason(__LINE__, "failed to open file", Target != nullptr ? Target : "");
    File = Opened;
    Filename = Temporary;
}

void TScriptWriter::close()
{
    if (File == nullptr)
        return;
    // Because of &&, a failed flush skips the sync; the stream is closed in every case before the
    // result is judged, so File is null after close, even when it throws.
    bool Written = Platform::FlushStream(File) == 0 && !std::ferror(File) && Platform::SyncFile(File);
    bool Closed = Platform::CloseStream(File) == 0;
    File = nullptr;
    if (!Written || !Closed)
        ThrowWithReason(__LINE__, "failed to write file", Filename.c_str());
}

void TScriptWriter::put(const char* Data, size_t Count)
{
    if (File == nullptr)
        ThrowMessage(__FILE__, __LINE__, "no file open");
    // A zero Count writes nothing and cannot fail; a short write throws naming the file.
    if (Count > 0 && Platform::WriteStream(Data, 1, Count, File) != Count)
        ThrowWithReason(__LINE__, "failed to write file", Filename.c_str());
}

void TScriptWriter::newLine()
{
    // Lines end in "\r\n"; the reader counts the line feed and skips the carriage return as white
    // space.
    put("\r\n", 2);
}

void TScriptWriter::writeText(const char* Text)
{
    if (File == nullptr)
        ThrowMessage(__FILE__, __LINE__, "no file open");
    if (Text == nullptr)
        ThrowMessage(__FILE__, __LINE__, "no text");
    put(Text, std::strlen(Text));
}

void TScriptWriter::writeString(const char* Text)
{
    if (File == nullptr)
        ThrowMessage(__FILE__, __LINE__, "no file open");
    if (Text == nullptr)
        ThrowMessage(__FILE__, __LINE__, "no text");
    std::string Quoted = "\"";
    // Quotes and backslashes get a leading backslash and a line feed becomes \n, the escapes
    // nextToken undoes; e.g. a"b is written as "a\"b".
    for (const char* p = Text; *p != 0; ++p)
    {
        if (*p == '"' || *p == '\\')
        {
            Quoted += '\\';
            Quoted += *p;
        }
        else if (*p == '\n')
            Quoted += "\\n";
        else
            Quoted += *p;
    }
    Quoted += '"';
    put(Quoted.data(), Quoted.size());
}

void TScriptWriter::writeNumber(int Number)
{
    char Text[16];
    // 16 bytes hold any int in decimal with its sign and the final zero; -2147483648 needs 12.
    std::snprintf(Text, sizeof(Text), "%d", Number);
    writeText(Text);
}
