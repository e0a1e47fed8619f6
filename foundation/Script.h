// Text scripts: the tokenizer with typed reads that fail naming the file and
// line, and the writer of the pieces of such a file. The configuration file is
// written and read with them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

enum TScriptTokenKind : int
{
    TOKEN_END = 0,
    TOKEN_IDENTIFIER = 1,
    TOKEN_NUMBER = 2,
    TOKEN_STRING = 3,
    TOKEN_BYTE_SEQUENCE = 4,
    TOKEN_COORDINATE = 5,
    TOKEN_SPECIAL = 6,
};

class TScriptReader
{
public:
    TScriptReader() = default;
    TScriptReader(const TScriptReader&) = delete;
    TScriptReader& operator=(const TScriptReader&) = delete;
    ~TScriptReader();

    void open(const char* FileName);
    // Opens a file of the player's own (see OpenPlainFile): a link, a pipe, a
    // folder or a file of more than Limit bytes fails like a missing file.
    void open(const char* FileName, int64_t Limit);
    // Reads Text (which must outlive the reading) as the file named Name
    // that holds it: a file read whole before it is parsed.
    void openText(const std::string& Text, const char* Name);
    void close();
    void nextToken();
    // Closes the file and throws the script error for the current line.
    [[noreturn]] void error(const char* Text);

    char* readIdentifier();
    int readNumber();
    char* readString();
    void readSymbol(char Symbol);

    char* getIdentifier();
    int getNumber();
    char* getString();
    char getSpecial();

    TScriptTokenKind Token = TOKEN_END;
    std::FILE* File = nullptr;
    std::string Filename;
    int Line = 0;
    // Text of an identifier or string, or the bytes of a byte sequence.
    char String[1000] = {};
    int Bytes = 0;
    int Number = 0;
    int CoordX = 0;
    int CoordY = 0;
    int CoordZ = 0;
    char Special = 0;

private:
    int Length = 0;

    int getChar();
    void pushBack(int c);
    void store(char c);
    int addDigit(int Value, int c);
    int readCoordinateValue(int First, char Terminator);
};

class TScriptWriter
{
public:
    TScriptWriter() = default;
    TScriptWriter(const TScriptWriter&) = delete;
    TScriptWriter& operator=(const TScriptWriter&) = delete;
    ~TScriptWriter();

    void open(const char* FileName);
    // Opens a new temporary file beside Target (see Platform::CreateTemporaryFile);
    // Filename then names it.
    void openTemporary(const char* Target);
    // Always closes; throws afterwards when the data did not all reach the disk.
    void close();
    void newLine();
    void writeText(const char* Text);
    void writeString(const char* Text);
    void writeNumber(int Number);

    std::FILE* File = nullptr;
    std::string Filename;

private:
    void put(const char* Data, size_t Count);
};
