// Buffered little-endian binary files: the object-type file, the automap files,
// the sprite and picture files and the patcher's files are read and written
// through these two classes. Every failure names the file.
#pragma once

#include "platform/PlainFile.h"

#include <cstdint>
#include <cstdio>
#include <string>

class TBinaryFileReader
{
public:
    TBinaryFileReader() = default;
    TBinaryFileReader(const TBinaryFileReader&) = delete;
    TBinaryFileReader& operator=(const TBinaryFileReader&) = delete;
    ~TBinaryFileReader();

    void open(const char* FileName);
    // Opens a file of the player's own (see OpenPlainFile): a link, a pipe, a
    // folder or a file of more than Limit bytes fails like a missing file.
    void open(const char* FileName, int64_t Limit);
    // As open(FileName, Limit), but false when there is nothing at FileName
    // (also where the open failed and nothing stands there).
    bool openIfPresent(const char* FileName, int64_t Limit);
    // The system's error number when the last open or read failed because of
    // the system (a permission, the disk, no memory), not because of what the
    // file is or holds; 0 otherwise.
    int systemFailure() const { return SystemFailure; }
    void close();
    bool isOpen() const { return File.isOpen(); }
    void seek(int Offset);
    int getPosition();
    // The size of the file in bytes when it was opened.
    int64_t getSize();
    bool eof();
    uint8_t readByte();
    uint16_t readWord();
    uint32_t readQuad();
    // A new block (delete[]) of the string's bytes and a terminating NUL.
    char* readString();
    void readBytes(uint8_t* Buffer, int Count);

    std::string Filename;

private:
    // The object-type and index loaders read byte by byte: the bytes come
    // from a buffer of our own, and runs longer than it go from the file
    // straight into the caller's memory.
    static constexpr int READ_BUFFER_SIZE = 4096;
    // Moves on past the buffered bytes and reads the next ones; false at the end.
    bool refill();
    void checkOpen() const;
    [[noreturn]] void throwReadFailure(int Line, const char* Name, int Value) const;

    Platform::TReadOnlyFile File;
    mutable int SystemFailure = 0;
    uint8_t ReadBuffer[READ_BUFFER_SIZE];
    long BufferStart = 0; // the file position of ReadBuffer[0]
    int BufferLength = 0;
    int BufferPosition = 0;
};

class TBinaryFileWriter
{
public:
    static constexpr int BUFFER_SIZE = 8096;

    TBinaryFileWriter() = default;
    TBinaryFileWriter(const TBinaryFileWriter&) = delete;
    TBinaryFileWriter& operator=(const TBinaryFileWriter&) = delete;
    ~TBinaryFileWriter();

    void open(const char* FileName);
    // Opens a new temporary file beside Target (see Platform::CreateTemporaryFile);
    // Filename then names it.
    void openTemporary(const char* Target);
    void flush();
    // Always closes the file; throws afterwards when the last bytes could not
    // be written or pushed to the disk.
    void close();
    void writeWord(uint16_t Value);
    void writeQuad(uint32_t Value);
    void writeBytes(const uint8_t* Buffer, int Count);
    void writeString(const char* Text);

    std::FILE* File = nullptr;
    std::string Filename;
    uint8_t m_Buffer[BUFFER_SIZE] = {};
    int m_BufferFillState = 0;

private:
    void use(std::FILE* Opened, const char* FileName);
    void writeByte(uint8_t Value);
};
