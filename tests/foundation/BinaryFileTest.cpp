/*
 * Checks TBinaryFileWriter and TBinaryFileReader against each other. The writer stores words and
 * quads little-endian and strings as a 16-bit length followed by the bytes, with no terminator; it
 * collects output in an 8096-byte buffer that is written out when full and again on close. The
 * reader reads the same layout back, seeks, and reports eof. It can also open with a byte limit,
 * and then reading past that limit fails with EFBIG. Each failure appears as exception text, which
 * the tests match by substring through ExceptionText and Holds.
 */
#include "foundation/BinaryFile.h"

#include "FileTestHelpers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace
{
// Each value is cast to char, so values from 128 to 255 come out as the same raw byte.
std::string Bytes(std::initializer_list<int> Values)
{
    std::string Result;
    for (int Value : Values)
        Result += static_cast<char>(Value);
    return Result;
}
} // namespace

TEST(BinaryFileWriter, LittleEndianAndCallOrder)
{
    TTempDirectory Folder;
    std::string Name = Folder / "out.bin";
    TBinaryFileWriter Writer;
    Writer.open(Name.c_str());
    Writer.writeWord(0x1234);
    Writer.writeQuad(0x12345678);
    const uint8_t Block[] = {0xAA, 0xBB};
    Writer.writeBytes(Block, 2);
    Writer.writeBytes(Block, 0);
    Writer.writeString("abc");
    Writer.writeString("");
    Writer.close();
    // 0x1234 becomes 34 12 and 0x12345678 becomes 78 56 34 12; the zero-count block adds nothing,
    // "abc" becomes 3 0 a b c, and the empty string becomes only 0 0.
    EXPECT_EQ(ReadFile(Name),
              Bytes({0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xAA, 0xBB, 3, 0, 'a', 'b', 'c', 0, 0}));
    // Close releases the handle and empties the buffer, so the writer can be opened again.
    EXPECT_EQ(Writer.File, nullptr);
    EXPECT_EQ(Writer.m_BufferFillState, 0);
}

TEST(BinaryFileWriter, BufferIsWrittenWhenFull)
{
    TTempDirectory Folder;
    std::string Name = Folder / "out.bin";
    TBinaryFileWriter Writer;
    Writer.open(Name.c_str());
    // 4047 words make 8094 bytes, two short of the 8096-byte buffer. The quad's first two bytes
    // fill it, the full buffer is written out, and the last two bytes stay pending, which is the 2
    // checked next.
    for (int i = 0; i < 4047; ++i)
        Writer.writeWord(0x0101);
    Writer.writeQuad(0x02020202);
    EXPECT_EQ(Writer.m_BufferFillState, (4047 * 2 + 4) - 8096);
    EXPECT_EQ(ReadFile(Name).size(), 8096u);
    const uint8_t None = 0;
    // Even a write of zero bytes writes out the two pending bytes: 8096 + 2 = 8098 in the file,
    // and the buffer is left empty.
    Writer.writeBytes(&None, 0);
    EXPECT_EQ(Writer.m_BufferFillState, 0);
    EXPECT_EQ(ReadFile(Name).size(), 8098u);
    Writer.close();
}

TEST(BinaryFileWriter, FailuresAndStates)
{
    TTempDirectory Folder;
    TBinaryFileWriter Writer;
    EXPECT_TRUE(Holds(ExceptionText([&] { Writer.writeQuad(1); }), "no file open"));
    EXPECT_TRUE(
        Holds(ExceptionText([&] { Writer.open((Folder / "no/such").c_str()); }), "failed to open file"));
    std::string Name = Folder / "out.bin";
    Writer.open(Name.c_str());
    EXPECT_TRUE(Holds(ExceptionText([&] { Writer.open(Name.c_str()); }), "file still open"));
    // A negative count is refused, and the message shows the value.
    EXPECT_TRUE(
        Holds(ExceptionText([&] { Writer.writeBytes(nullptr, -1); }), "assertion failed (Count = -1)"));
    Writer.close();

    // A full disk: the last flush fails, the writer is closed all the same.
    Writer.open("/dev/full");
    // Four bytes only go into the buffer, so the full disk shows up at close, when the buffer is
    // written out; the writer still ends closed and opens again afterwards.
    Writer.writeQuad(7);
    std::string Text = ExceptionText([&] { Writer.close(); });
    EXPECT_TRUE(Holds(Text, "failed to write file, reason:\n/dev/full")) << Text;
    EXPECT_EQ(Writer.File, nullptr);
    Writer.open(Name.c_str());
    Writer.close();
}

TEST(BinaryFileReader, ReadsWhatWasWritten)
{
    TTempDirectory Folder;
    std::string Name = Folder / "in.bin";
    WriteFile(Name, Bytes({0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0, 0, 3, 0, 'a', 'b', 'c', 9}));
    TBinaryFileReader Reader;
    Reader.open(Name.c_str());
    EXPECT_EQ(Reader.readWord(), 0x1234);
    EXPECT_EQ(Reader.readQuad(), 0x12345678u);
    std::unique_ptr<char[]> Empty(Reader.readString());
    EXPECT_STREQ(Empty.get(), "");
    std::unique_ptr<char[]> Abc(Reader.readString());
    EXPECT_STREQ(Abc.get(), "abc");
    // 2 (word) + 4 (quad) + 2 (empty string) + 5 (length and "abc") = 13.
    EXPECT_EQ(Reader.getPosition(), 13);
    // eof turns true once the position reaches the end, without a failed read first.
    EXPECT_FALSE(Reader.eof());
    EXPECT_EQ(Reader.readByte(), 9);
    EXPECT_TRUE(Reader.eof());
    // Bytes 2 to 5 hold the quad, so the first one read is its low byte, 0x78.
    Reader.seek(2);
    uint8_t Block[4];
    Reader.readBytes(Block, 4);
    EXPECT_EQ(Block[0], 0x78);
    Reader.readBytes(Block, 0);
}

TEST(BinaryFileReader, Failures)
{
    TTempDirectory Folder;
    std::string Name = Folder / "in.bin";
    WriteFile(Name, "abc");
    TBinaryFileReader Reader;
    EXPECT_TRUE(Holds(ExceptionText([&] { Reader.readByte(); }), "no file open"));
    EXPECT_TRUE(Holds(ExceptionText([&] { Reader.eof(); }), "no file open"));
    Reader.open(Name.c_str());
    // The file has three bytes and a quad needs four, so the read fails with a message that names
    // the file.
    std::string Text = ExceptionText([&] { Reader.readQuad(); });
    EXPECT_TRUE(Holds(Text, "exception occurred")) << Text;
    EXPECT_TRUE(Holds(Text, "out of data, reason:\n" + Name)) << Text;
    EXPECT_TRUE(Holds(ExceptionText([&] { Reader.seek(-1); }), "negative offset (Offset = -1)"));
    // Seeking past the end is accepted; the failure comes only at the next read.
    Reader.seek(100);
    EXPECT_TRUE(Holds(ExceptionText([&] { Reader.readByte(); }), "out of data"));
    Reader.seek(0);
    uint8_t Block[8];
    EXPECT_TRUE(Holds(ExceptionText([&] { Reader.readBytes(Block, 4); }), "out of data (Count = 4)"));
    EXPECT_TRUE(Holds(ExceptionText([&] { Reader.readBytes(nullptr, 1); }), "Buffer==NULL"));
    EXPECT_TRUE(Holds(ExceptionText([&] { Reader.readBytes(Block, -1); }), "Count>=0"));
    EXPECT_TRUE(Holds(ExceptionText([&] { Reader.open(Name.c_str()); }), "file still open"));

    // The file is rewritten while the reader still holds it open, then reopened. Its string claims
    // five bytes but carries only one, so readString must fail, not return a short string.
    WriteFile(Name, Bytes({5, 0, 'a'}));
    Reader.close();
    Reader.open(Name.c_str());
    EXPECT_TRUE(Holds(ExceptionText([&] { delete[] Reader.readString(); }), "out of data"));
}

TEST(BinaryFileReader, LongFilesReadTheSameAcrossEveryBufferEdge)
{
    TTempDirectory Folder;
    std::string Name = Folder / "long.bin";
    constexpr int SIZE = 140000;
    std::string Content;
    // Adding i / 256 raises the byte by one for every 256 positions, since 7 * 256 is a multiple
    // of 256. Offsets 256 apart therefore hold different bytes, and a read from a misplaced
    // position shows up as a mismatch.
    for (int i = 0; i < SIZE; ++i)
        Content += static_cast<char>((i * 7 + i / 256) & 255);
    WriteFile(Name, Content);
    auto At = [&](int Position) { return static_cast<uint8_t>(Content[static_cast<size_t>(Position)]); };
    // The plain open, and the limited open of the player's files, which counts
    // what it reads against the limit; both read by the file's descriptor into
    // the reader's buffer, and long runs straight into the caller's memory.
    for (bool Limited : {false, true})
    {
        SCOPED_TRACE(Limited ? "limited open" : "plain open");
        TBinaryFileReader Reader;
        if (Limited)
            Reader.open(Name.c_str(), SIZE);
        else
            Reader.open(Name.c_str());
        // Runs of every length from every kind of place: small ones, ones across
        // an edge of either buffer, long ones straight into the target, after
        // seeks backwards and on, up to the file's end.
        struct TStep
        {
            int Seek; // -1: read on from where the last step ended
            int Count;
        };
        // Many starts lie just below multiples of 4096 or 65536 so that runs cross them: 4090 +
        // 12, 8191 + 4097, 65530 + 12. The step at 139990 with 10 bytes ends exactly at 140000,
        // the end of the file.
        const TStep Steps[] = {{-1, 1},      {-1, 4094},   {-1, 3},      {-1, 5000},  {10, 6},
                               {4090, 12},   {-1, 9000},   {100, 1},     {19990, 10}, {4096, 0},
                               {8191, 4097}, {65530, 12},  {-1, 70000},  {65535, 1},  {60000, 4097},
                               {131000, 8000}, {139990, 10}};
        // Large enough for the longest run, 70000 bytes.
        std::vector<uint8_t> Block(70000);
        int Position = 0;
        for (const TStep& Step : Steps)
        {
            if (Step.Seek >= 0)
            {
                Reader.seek(Step.Seek);
                Position = Step.Seek;
            }
            ASSERT_EQ(Reader.getPosition(), Position);
            Reader.readBytes(Block.data(), Step.Count);
            for (int i = 0; i < Step.Count; ++i)
                ASSERT_EQ(Block[static_cast<size_t>(i)], At(Position + i)) << Position << "+" << i;
            Position += Step.Count;
            ASSERT_EQ(Reader.getPosition(), Position);
            // After each run one more byte is read, so every step also checks a single read taken
            // from where the run stopped. Trace: 1 byte then 1 reaches 2, and 4094 then 1 reaches
            // 4097. The extra read is skipped once the end of the file is reached.
            if (Position < SIZE)
            {
                EXPECT_EQ(Reader.readByte(), At(Position++));
            }
        }
        Reader.seek(SIZE - 1);
        EXPECT_FALSE(Reader.eof());
        EXPECT_EQ(Reader.readByte(), At(SIZE - 1));
        EXPECT_TRUE(Reader.eof());
        EXPECT_TRUE(
            Holds(ExceptionText([&] { Reader.readBytes(Block.data(), 5000); }), "out of data (Count = 5000)"));
    }
}

// A player's file that grows while it is read is read on up to its limit; past
// the limit the read fails instead of handing out what lies beyond it.
TEST(BinaryFileReader, AFileGrowingPastTheLimitFailsToReadOn)
{
    const std::string TooLarge = "failed to read file";
    struct
    {
        int64_t Limit;
        std::string LongRead, NextByte; // a part of the failure, or "" when it reads
    } Cases[] = {
        {120000, TooLarge + " (Count = 80000)", TooLarge},
        // The run ends at the limit itself; the bytes read along after it show the growth.
        {150000, TooLarge + " (Count = 80000)", TooLarge},
        {200000, "", ""},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Limit);
        TTempDirectory Folder;
        std::string Name = Folder / "growing.bin";
        // The reader takes 70000 of the 100000 'a' bytes. Then 100000 'b' bytes are appended, and
        // the next 80000-byte run would end at 150000.
        WriteFile(Name, std::string(100000, 'a'));
        TBinaryFileReader Reader;
        Reader.open(Name.c_str(), Case.Limit);
        std::vector<uint8_t> Block(80000);
        Reader.readBytes(Block.data(), 70000);
        {
            std::ofstream Out(Name, std::ios::binary | std::ios::app);
            Out << std::string(100000, 'b');
        }
        const std::string LongRead = ExceptionText([&] { Reader.readBytes(Block.data(), 80000); });
        if (Case.LongRead.empty())
        {
            EXPECT_EQ(LongRead, "<no exception>");
            // With a limit of 200000 the run goes on across the old end: Block[29999] is file byte
            // 99999, the last 'a', and Block[30000] is byte 100000, the first 'b'.
            EXPECT_EQ(Block[29999], 'a');
            EXPECT_EQ(Block[30000], 'b');
        }
        else
        {
            EXPECT_TRUE(Holds(LongRead, Case.LongRead)) << LongRead;
            EXPECT_TRUE(Holds(LongRead, Name + ": " + std::strerror(EFBIG))) << LongRead;
        }
        // After a failed long run the next single byte fails with the same EFBIG reason; with the
        // limit at 200000 it reads from position 150000 and succeeds.
        const std::string NextByte = ExceptionText([&] { Reader.readByte(); });
        if (Case.NextByte.empty())
            EXPECT_EQ(NextByte, "<no exception>");
        else
            EXPECT_TRUE(Holds(NextByte, Case.NextByte + ", reason:\n" + Name + ": " + std::strerror(EFBIG)))
                << NextByte;
    }
}
