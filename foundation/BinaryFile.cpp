/*
 * Reads and writes little-endian binary files through buffers of their own. The reader keeps a
 * window of the file in ReadBuffer: BufferStart is the file offset of its first byte, BufferLength
 * the number of bytes it holds and BufferPosition the next one to hand out, so the position is
 * BufferStart plus BufferPosition. refill moves the window on, and seek reuses it when it can. The
 * writer collects bytes in m_Buffer and writes them to an unbuffered stream when the buffer fills,
 * before writeBytes and at close. Words and quads go low byte first, strings as a word length
 * followed by their bytes, and every failure throws TMyException carrying the file's name.
 */
#include "foundation/BinaryFile.h"

#include "foundation/Exception.h"
#include "foundation/PlainFile.h"
#include "platform/Directories.h"
#include "platform/Stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace
{
// The reason, usually the file's name, goes to the exception's last field; its second name and
// value stay empty.
[[noreturn]] void ThrowWithReason(int Line, const char* Message, const char* Name, int Value,
                                  const char* Reason)
{
    throw TMyException(__FILE__, Line, Message, Name, Value, "", 0, Reason);
}

// The writer's check on its stream; the reader uses checkOpen for its own file.
void CheckOpen(std::FILE* File)
{
    if (File == nullptr)
        ThrowMessage(__FILE__, __LINE__, "no file open");
}
} // namespace

TBinaryFileReader::~TBinaryFileReader()
{
    close();
}

// Opening over an open file throws and leaves that file open; a new open starts the window at
// offset 0 with nothing buffered.
void TBinaryFileReader::open(const char* FileName)
{
    if (File.isOpen())
        ThrowWithReason(__LINE__, "file still open", "", 0, Filename.c_str());
    if (!File.open(FileName))
        ThrowWithReason(__LINE__, "failed to open file", "", 0, FileName != nullptr ? FileName : "");
    Filename = FileName;
    BufferStart = 0;
    BufferLength = BufferPosition = 0;
}

// Any refusal throws; a missing file is described as MISSING with ENOENT, since openIfPresent
// gives no reason of its own for it.
void TBinaryFileReader::open(const char* FileName, int64_t Limit)
{
    if (!openIfPresent(FileName, Limit))
        ThrowWithReason(__LINE__, "failed to open file", "", 0,
                        DescribePlainFileRefusal(FileName, TPlainFileOpen::MISSING, Limit, ENOENT).c_str());
}

bool TBinaryFileReader::openIfPresent(const char* FileName, int64_t Limit)
{
    if (File.isOpen())
        ThrowWithReason(__LINE__, "file still open", "", 0, Filename.c_str());
    TPlainFileOpen Result;
    // SystemFailure and errno start at 0 so that a value left from before is not taken for this
    // open's cause.
    SystemFailure = 0;
    errno = 0;
    if (!File.openPlain(FileName, Limit, Result))
    {
        // errno is saved before IsNothingAt can change it, and is restored for the description.
        const int Code = errno;
        // A failed open where nothing stands counts as missing, so the caller gets false and no
        // exception.
        if (Result == TPlainFileOpen::MISSING || (Result == TPlainFileOpen::FAILED && IsNothingAt(FileName)))
            return false;
        // Only a failure of the system sets SystemFailure, with EIO when errno gave nothing;
        // refusals caused by what the file is leave it at 0.
        if (Result == TPlainFileOpen::FAILED)
            SystemFailure = Code != 0 ? Code : EIO;
        errno = Code;
        ThrowWithReason(__LINE__, "failed to open file", "", 0,
                        DescribePlainFileRefusal(FileName, Result, Limit, errno).c_str());
    }
    Filename = FileName;
    BufferStart = 0;
    BufferLength = BufferPosition = 0;
    return true;
}

void TBinaryFileReader::close()
{
    File.close();
    BufferStart = 0;
    BufferLength = BufferPosition = 0;
}

void TBinaryFileReader::checkOpen() const
{
    if (!File.isOpen())
        ThrowMessage(__FILE__, __LINE__, "no file open");
}

// SystemFailure is mutable so that this const method can set it; EFBIG leaves it untouched.
void TBinaryFileReader::throwReadFailure(int Line, const char* Name, int Value) const
{
    // errno says why: a failing disk, or a file that grew past its limit.
    if (errno != EFBIG)
        SystemFailure = errno != 0 ? errno : EIO;
    ThrowWithReason(Line, "failed to read file", Name, Value, (Filename + ": " + std::strerror(errno)).c_str());
}

bool TBinaryFileReader::refill()
{
    // The window moves past the bytes it held: from start 0 and length 4096 it starts at 4096. At
    // the end of the file it stays empty, and the position stays at BufferStart.
    BufferStart += BufferLength;
    BufferPosition = 0;
    BufferLength = 0;
    const int64_t Read = File.read(ReadBuffer, READ_BUFFER_SIZE);
    if (Read < 0)
        throwReadFailure(__LINE__, "", 0);
    BufferLength = static_cast<int>(Read);
    return BufferLength > 0;
}

void TBinaryFileReader::seek(int Offset)
{
    checkOpen();
    if (Offset < 0)
        ThrowWithReason(__LINE__, "negative offset", "Offset", Offset, Filename.c_str());
    // A place among the buffered bytes needs no reading.
    if (Offset >= BufferStart && Offset <= BufferStart + BufferLength)
    {
        // The end of the window counts as inside: the position then equals the length, and the
        // next read refills from there. With a window at 4096 holding 4096 bytes, offset 5000
        // gives position 904.
        BufferPosition = static_cast<int>(Offset - BufferStart);
        return;
    }
    // Otherwise the file moves, and the window starts empty at Offset.
    if (File.seek(Offset, SEEK_SET) < 0)
        ThrowWithReason(__LINE__, "out of data", "Offset", Offset, Filename.c_str());
    BufferStart = Offset;
    BufferLength = BufferPosition = 0;
}

int TBinaryFileReader::getPosition()
{
    checkOpen();
    return static_cast<int>(BufferStart + BufferPosition);
}

int64_t TBinaryFileReader::getSize()
{
    checkOpen();
    return File.size();
}

bool TBinaryFileReader::eof()
{
    checkOpen();
    // eof may read ahead: it is true only when the window is used up and a refill finds no more
    // bytes.
    return BufferPosition == BufferLength && !refill();
}

uint8_t TBinaryFileReader::readByte()
{
    checkOpen();
    if (BufferPosition == BufferLength && !refill())
        ThrowWithReason(__LINE__, "out of data", "", 0, Filename.c_str());
    return ReadBuffer[BufferPosition++];
}

uint16_t TBinaryFileReader::readWord()
{
    try
    {
        checkOpen();
        uint16_t Low = readByte();
        uint16_t High = readByte();
        // Bytes 0x34 then 0x12 give 0x1234.
        return static_cast<uint16_t>(Low | (High << 8));
    }
    CATCH_WRAP();
}

uint32_t TBinaryFileReader::readQuad()
{
    try
    {
        checkOpen();
        uint32_t Value = 0;
        for (int i = 0; i < 4; ++i)
            Value |= static_cast<uint32_t>(readByte()) << (8 * i);
        return Value;
    }
    CATCH_WRAP();
}

char* TBinaryFileReader::readString()
{
    try
    {
        checkOpen();
        // The length is 0 to 65535; the block holds one byte more for the NUL.
        int Length = readWord();
        char* Text = new char[static_cast<size_t>(Length) + 1];
        try
        {
            readBytes(reinterpret_cast<uint8_t*>(Text), Length);
        }
        catch (...)
        {
            // The block is freed before the exception goes on, so the caller never receives a
            // partly read string.
            delete[] Text;
            throw;
        }
        Text[Length] = 0;
        return Text;
    }
    CATCH_WRAP();
}

void TBinaryFileReader::readBytes(uint8_t* Buffer, int Count)
{
    ASSERT1(Count>=0, Count);
    checkOpen();
    if (Buffer == nullptr)
        ThrowMessage(__FILE__, __LINE__, "Buffer==NULL");
    // Wanted keeps the requested count for the error messages while Count counts down.
    const int Wanted = Count;
    while (Count > 0)
    {
        if (BufferPosition == BufferLength)
        {
            // A long run goes straight into the caller's memory, and the
            // bytes after it into our buffer in the same call.
            if (Count >= READ_BUFFER_SIZE)
            {
                // The window moves past its bytes. A read of 10000 that returns 12000 puts
                // BufferStart 10000 further on, with 2000 bytes buffered at position 0.
                BufferStart += BufferLength;
                BufferLength = BufferPosition = 0;
                const int64_t Read = File.read(Buffer, static_cast<size_t>(Count), ReadBuffer, READ_BUFFER_SIZE);
                if (Read < 0)
                    throwReadFailure(__LINE__, "Count", Wanted);
                if (Read < Count)
                {
                    // On a short read the window is set past the bytes that did arrive before the
                    // throw.
                    BufferStart += static_cast<long>(Read);
                    ThrowWithReason(__LINE__, "out of data", "Count", Wanted, Filename.c_str());
                }
                BufferStart += Count;
                BufferLength = static_cast<int>(Read - Count);
                return;
            }
            if (!refill())
                ThrowWithReason(__LINE__, "out of data", "Count", Wanted, Filename.c_str());
        }
        // Each pass copies what the window holds, up to what is still wanted.
        const int Part = std::min(Count, BufferLength - BufferPosition);
        std::memcpy(Buffer, ReadBuffer + BufferPosition, static_cast<size_t>(Part));
        BufferPosition += Part;
        Buffer += Part;
        Count -= Part;
    }
}

TBinaryFileWriter::~TBinaryFileWriter()
{
    // A failed close is swallowed here; calling close directly reports it.
    try
    {
        close();
    }
    catch (...)
    {
    }
}

void TBinaryFileWriter::open(const char* FileName)
{
    if (File != nullptr)
        ThrowWithReason(__LINE__, "file still open", "", 0, Filename.c_str());
    // A null name fails like a file that cannot be opened.
    std::FILE* Opened = FileName != nullptr ? Platform::OpenFileForWriting(FileName) : nullptr;
    if (Opened == nullptr)
        ThrowWithReason(__LINE__, "failed to open file", "", 0, FileName != nullptr ? FileName : "");
    use(Opened, FileName);
}

void TBinaryFileWriter::openTemporary(const char* Target)
{
    if (File != nullptr)
        ThrowWithReason(__LINE__, "file still open", "", 0, Filename.c_str());
    std::string Temporary;
    std::FILE* Opened = Platform::CreateTemporaryFile(Target, Temporary);
    if (Opened == nullptr)
        ThrowWithReason(__LINE__, "failed to open file", "", 0, Target != nullptr ? Target : "");
    // Filename names the temporary file, not Target.
    use(Opened, Temporary.c_str());
}

// setvbuf must come before any other use of the stream, so it runs as soon as the stream is handed
// over.
void TBinaryFileWriter::use(std::FILE* Opened, const char* FileName)
{
    // Our own buffer collects the small writes; unbuffered below it, a failed
    // write shows at once instead of at some later call.
    std::setvbuf(Opened, nullptr, _IONBF, 0);
    File = Opened;
    Filename = FileName;
    m_BufferFillState = 0;
}

void TBinaryFileWriter::flush()
{
    CheckOpen(File);
    if (m_BufferFillState == 0)
        return;
    size_t Count = static_cast<size_t>(m_BufferFillState);
    if (Platform::WriteStream(m_Buffer, 1, Count, File) != Count)
        ThrowWithReason(__LINE__, "failed to write file", "m_BufferFillState", m_BufferFillState,
                        Filename.c_str());
    // The buffer counts as empty only after a complete write; a short write throws and keeps the
    // bytes counted.
    m_BufferFillState = 0;
}

void TBinaryFileWriter::close()
{
    if (File == nullptr)
        return;
    // Every step runs even when an earlier one failed, so the stream is always closed and File
    // cleared before the exception.
    bool Failed = false;
    try
    {
        flush();
    }
    catch (const TMyException&)
    {
        Failed = true;
    }
    // The stream's own buffer, the disk and the close itself can fail as well.
    if (Platform::FlushStream(File) != 0 || std::ferror(File) || !Platform::SyncFile(File))
        Failed = true;
    if (Platform::CloseStream(File) != 0)
        Failed = true;
    File = nullptr;
    m_BufferFillState = 0;
    if (Failed)
        ThrowWithReason(__LINE__, "failed to write file", "", 0, Filename.c_str());
}

void TBinaryFileWriter::writeByte(uint8_t Value)
{
    // No stream check here, because the public writers check first. A buffer that reaches
    // BUFFER_SIZE is written at once.
    m_Buffer[m_BufferFillState++] = Value;
    if (m_BufferFillState == BUFFER_SIZE)
        flush();
}

void TBinaryFileWriter::writeWord(uint16_t Value)
{
    try
    {
        CheckOpen(File);
        writeByte(static_cast<uint8_t>(Value & 0xFF));
        writeByte(static_cast<uint8_t>(Value >> 8));
    }
    CATCH_WRAP();
}

void TBinaryFileWriter::writeQuad(uint32_t Value)
{
    try
    {
        CheckOpen(File);
        for (int i = 0; i < 4; ++i)
            writeByte(static_cast<uint8_t>(Value >> (8 * i)));
    }
    CATCH_WRAP();
}

void TBinaryFileWriter::writeBytes(const uint8_t* Buffer, int Count)
{
    ASSERT1(Count>=0, Count);
    CheckOpen(File);
    // Buffered bytes go out first so the file keeps the order of the calls; the run itself
    // bypasses m_Buffer.
    flush();
    if (Count == 0)
        return;
    if (Platform::WriteStream(Buffer, 1, static_cast<size_t>(Count), File) != static_cast<size_t>(Count))
        ThrowWithReason(__LINE__, "failed to write file", "Count", Count, Filename.c_str());
}

void TBinaryFileWriter::writeString(const char* Text)
{
    try
    {
        ASSERT(Text!=NULL);
        // The length is written as a word; an empty text writes only that word.
        uint16_t Length = static_cast<uint16_t>(std::strlen(Text));
        writeWord(Length);
        if (Length != 0)
            writeBytes(reinterpret_cast<const uint8_t*>(Text), Length);
    }
    CATCH_WRAP();
}
