/*
 * Checks the foundation layer: how TMyException builds its text and location, and how the catch
 * macros chain, pass or wrap what they catch. It also covers the little-endian byte buffer reader
 * and writer with their bound checks, Adler-32 against zlib, the growing and checked containers,
 * and the small range, rectangle and colour helpers. TextOf runs an action and returns the text of
 * the TMyException it throws, so a test can look for the value list and the reason that a failed
 * check puts into the message.
 */
#include "foundation/ByteBuffer.h"
#include "foundation/Container.h"
#include "foundation/Exception.h"
#include "foundation/Utils.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <random>
#include <vector>

namespace
{
// Returns the marker when Action throws nothing; any exception of another type passes straight
// through to the test.
std::string TextOf(const std::function<void()>& Action)
{
    try
    {
        Action();
    }
    catch (const TMyException& e)
    {
        return e.getText();
    }
    return "<no exception>";
}
} // namespace

TEST(Exception, TextLeavesOutUnnamedValuesAndEmptyReason)
{
    // After the message come two name/value pairs and a reason; a pair with an empty name is left
    // out of the text, as is an empty reason, and the location keeps only the file's base name and
    // the line.
    TMyException a("src/dir/File.cpp", 12, "msg", "", 5, "B", 0, "");
    EXPECT_EQ(a.getText(), "File.cpp 12: msg (B = 0)");
    EXPECT_EQ(a.getLocation(), "File.cpp 12");
    TMyException b("x\\y/Z.cpp", 3, "m", "A", -7, "", 0, "why");
    EXPECT_EQ(b.getText(), "Z.cpp 3: m (A = -7), reason:\nwhy");
    TMyException Empty("E.cpp", 1, "m", "", 0, "", 0, "");
    // A TMyException given as reason is chained by its own full text, after "reason:" and a
    // newline.
    TMyException Wrap("W.cpp", 2, "exception occurred", "", 0, "", 0, Empty);
    EXPECT_EQ(Wrap.getText(), "W.cpp 2: exception occurred, reason:\nE.cpp 1: m");
}

TEST(Exception, CatchConventionChainsAndKeepsInnermostLocation)
{
    // Inner fails a check, Middle wraps it once and Outer wraps it again adding i and Count, so
    // the final text holds both layers.
    auto Inner = [] { ASSERT(1 == 2); };
    auto Middle = [&] {
        try
        {
            Inner();
        }
        CATCH_WRAP();
    };
    auto Outer = [&] {
        int i = 3, Count = 9;
        try
        {
            Middle();
        }
        CATCH_WRAP2(i, Count);
    };
    try
    {
        Outer();
        FAIL();
    }
    catch (const TMyException& e)
    {
        EXPECT_NE(e.getText().find("exception occurred (i = 3) (Count = 9), reason:\n"), std::string::npos);
        EXPECT_NE(e.getText().find("assertion failed, reason:\n1 == 2"), std::string::npos);
        // The location comes from the innermost check and starts with this file's base name
        // followed by a space.
        EXPECT_EQ(e.getLocation().rfind("CoreTest.cpp ", 0), 0u);
    }
    // Program errors and foreign exceptions pass unchanged; standard ones are wrapped.
    EXPECT_THROW(
        [] {
            try
            {
                throw CANNOT_OPEN_DAT_FILE;
            }
            CATCH_WRAP();
        }(),
        PROGRAM_ERROR);
    EXPECT_THROW(
        [] {
            try
            {
                throw 5;
            }
            CATCH_WRAP();
        }(),
        int);
    std::string Standard = TextOf([] {
        try
        {
            // vector::at throws std::out_of_range here, which CATCH_WRAP turns into a
            // TMyException.
            std::vector<int>().at(1);
        }
        CATCH_WRAP();
    });
    EXPECT_NE(Standard.find("standard exception occurred, reason:\n"), std::string::npos);
}

TEST(Exception, FileBaseName)
{
    // The base name starts after whichever separator, slash or backslash, comes last; a name
    // ending in a separator comes back whole.
    EXPECT_EQ(GetFileBaseName("a\\b/c\\d.cpp"), "d.cpp");
    EXPECT_EQ(GetFileBaseName("plain"), "plain");
    EXPECT_EQ(GetFileBaseName("dir/"), "dir/");
}

TEST(ByteBuffer, ReadsLittleEndianAndRefusesWithPositionAndSize)
{
    const uint8_t Bytes[] = {0x34, 0x12, 0x01, 0, 0, 0, 0, 0, 0, 0x80};
    TByteBufferReader r(Bytes, 10);
    // The first two bytes 0x34, 0x12, read low byte first, give 0x1234; the next eight, 0x01, six
    // zeros and 0x80, give 2^63 + 1.
    EXPECT_EQ(r.getU16(), 0x1234);
    EXPECT_EQ(r.getU64(), (uint64_t(1) << 63) + 1);
    TByteBufferReader s(Bytes, 3);
    // With Size 3 a one-byte read at Position 2 still fits, but a two-byte read needs Position <=
    // Size-2 = 1; the refused read leaves Position at 2.
    s.Position = 2;
    s.getU8();
    s.Position = 2;
    std::string Text = TextOf([&] { s.getU16(); });
    EXPECT_NE(Text.find("assertion failed (Position = 2) (Size = 3), reason:\nPosition<=Size-2"), std::string::npos);
    EXPECT_EQ(s.Position, 2);
}

TEST(ByteBuffer, StringsAreCutButFullyConsumed)
{
    uint8_t Block[64];
    TByteBufferWriter w(Block, 64);
    w.addString("abcdefghij");
    w.addString("");
    w.addU32(0xA1B2C3D4);
    // Each string is a two-byte length and then its bytes: 2+10, then 2 for the empty string, then
    // 4 for the U32, 18 in all.
    EXPECT_EQ(w.Position, 12 + 2 + 4);
    TByteBufferReader r(Block, w.Position);
    char Small[5];
    // A five-byte buffer takes four characters and a terminator, yet Position passes all ten, so
    // the next read starts at the empty string.
    r.getString(Small, 5);
    EXPECT_STREQ(Small, "abcd");
    EXPECT_EQ(r.Position, 12);
    char Empty[4] = "xy";
    r.getString(Empty, 4);
    EXPECT_STREQ(Empty, "");
    EXPECT_EQ(r.getU32(), 0xA1B2C3D4u);

    uint8_t Full[2048];
    TByteBufferWriter f(Full, 2048);
    for (int i = 0; i < 2048; ++i)
        f.addU8(1);
    // The 2049th byte overflows the 2048-byte block, and the message reports Position and Size
    // both at 2048.
    std::string Text = TextOf([&] { f.addU8(1); });
    EXPECT_NE(Text.find("(Position = 2048) (Size = 2048)"), std::string::npos);
}

TEST(ByteBuffer, Adler32MatchesZlib)
{
    std::mt19937 Random(7);
    std::vector<uint8_t> Data(100000);
    for (auto& b : Data)
        b = static_cast<uint8_t>(Random());
    // Lengths 5552 and 5553 lie either side of zlib's largest run that can be summed before a
    // modulo is needed; 65536 and 100000 span several such runs.
    for (size_t Length : {size_t(1), size_t(7), size_t(5552), size_t(5553), size_t(65536), Data.size()})
    {
        uLong Expected = adler32(adler32(0, nullptr, 0), Data.data(), static_cast<uInt>(Length));
        EXPECT_EQ(Adler32Checksum(Data.data(), static_cast<uint32_t>(Length)), Expected) << Length;
    }
    std::vector<uint8_t> Ones(5553, 0xFF);
    // 5553 bytes of 0xFF give the largest sums per byte, so the reduction is exercised at its
    // worst case.
    EXPECT_EQ(Adler32Checksum(Ones.data(), 5553), adler32(1, Ones.data(), 5553));
    const char* Wiki = "Wikipedia";
    EXPECT_EQ(Adler32Checksum(reinterpret_cast<const uint8_t*>(Wiki), 9), 0x11E60398u);
    EXPECT_NE(TextOf([] { Adler32Checksum(nullptr, 1); }).find("data pointer of Adler-32 checksum is NULL"),
              std::string::npos);
}

TEST(Container, GrowingArrayGrowsInStepsAndKeepsValues)
{
    // Arguments are lowest index, highest index, growth step and an optional fill value; growth is
    // in whole steps, 1 slot plus 10 giving 11, and reaching index 25 adds two more steps for 31.
    TGrowingArray<int> a(0, 0, 10);
    a.at(5) = 1;
    EXPECT_EQ(a.space, 11);
    EXPECT_EQ(a.max, 5);
    a.at(25);
    EXPECT_EQ(a.space, 31);
    TGrowingArray<int> d(0, 0, 0);
    // With a step of 0 the expected space after reaching index 5 is 8.
    d.at(5);
    EXPECT_EQ(d.space, 8);
    TGrowingArray<int> h(1, 800, 800);
    h.at(1) = 42;
    // Growing below the lowest index 1 by one step of 800 moves start to 1-800 = -799 and space to
    // 1600, while min drops only to the index reached, 0.
    h.at(0);
    EXPECT_EQ(h.start, -799);
    EXPECT_EQ(h.space, 1600);
    EXPECT_EQ(h.min, 0);
    EXPECT_EQ(h.at(1), 42);
    // Slots added by growth take the fill value -1, checked for every index from 10 to 30.
    TGrowingArray<int> f(0, 9, 10, -1);
    f.at(30);
    for (int i = 10; i <= 30; ++i)
        EXPECT_EQ(f.at(i), -1);
    // A highest index below the lowest leaves no space, and a negative step is refused.
    EXPECT_NE(TextOf([] { TGrowingArray<int> x(5, 4, 1); }).find("space>0"), std::string::npos);
    EXPECT_NE(TextOf([] { TGrowingArray<int> x(0, 4, -1); }).find("block>=0"), std::string::npos);
}

TEST(Container, CheckedAccessReportsIndices)
{
    // Indices run from 100 to 104; index 99 is reported as given, as 99-100 = -1 after subtracting
    // min, and with the size d = 5.
    TCheckedVector<int> v(100, 104);
    v.at(104) = 1;
    EXPECT_EQ(TextOf([&] { v.at(99); }).find("index out of range (original i: 99, i: -1, min: 100, d: 5)") !=
                  std::string::npos,
              true);
    TCheckedMatrix<int> m(-111, -111, 223, 223);
    m.at(-111, 111) = 3;
    EXPECT_EQ(m.at(-111, 111), 3);
    // The lowest corner is (0,0,0) and the sizes are 18, 14 and 8, so z = 8 is one past the end.
    TCheckedMatrix3D<int> c(0, 0, 0, 18, 14, 8);
    c.at(17, 13, 7) = 1;
    std::string Text = TextOf([&] { c.at(0, 0, 8); });
    EXPECT_NE(Text.find("original z: 8"), std::string::npos);
    EXPECT_NE(Text.find("reason:\n[bug0000013]"), std::string::npos);
}

TEST(Values, RangesRectanglesAndColours)
{
    // In takes a value and then a range; a range whose lower bound is above its upper bound holds
    // nothing.
    EXPECT_TRUE(In(5, 5, 5));
    EXPECT_FALSE(In(4, 5, 6));
    EXPECT_FALSE(In(5, 6, 4));
    int v = 7;
    // Clamp keeps 7 inside 0..10 and raises -3 to 0.
    EXPECT_EQ(Clamp(v, 10, 0), 7);
    v = -3;
    EXPECT_EQ(Clamp(v, 10, 0), 0);
    TRect r{10, 10, 5, 5};
    // Adding the rectangle at 0,0 stretches the union from x 0 to x 15, so the width becomes 15.
    UniteRect(r, {0, 0, 2, 2});
    EXPECT_EQ(r.width, 15);
    TRect q{10, 10, 5, 5};
    // The second rectangle reaches x 22, so the width becomes 22-10 = 12; its height ends at 13,
    // inside the first, so the height stays 5.
    UniteRect(q, {12, 12, 10, 1});
    EXPECT_EQ(q.x, 10);
    EXPECT_EQ(q.width, 12);
    EXPECT_EQ(q.height, 5);
    EXPECT_EQ(TRGBColor(35), TRGBColor(0, 255, 255));
    EXPECT_EQ(TRGBColor(255), TRGBColor(357, 0, 153));
    TRGBColor A(10, 200, 30);
    // MaxColor takes the larger value of each component.
    EXPECT_EQ(MaxColor(A, TRGBColor(100, 0, 30)), TRGBColor(100, 200, 30));
    struct
    {
        int Index;
        TRGBColor Expected;
    } Outfits[] = {{0, {255, 255, 255}}, {1, {255, 212, 191}}, {18, {255, 191, 191}}, {19, {218, 218, 218}},
                   {20, {191, 159, 143}}, {132, {127, 0, 0}},   {133, {255, 255, 255}}};
    for (auto& Case : Outfits)
        EXPECT_EQ(GetOutfitColor(Case.Index), Case.Expected) << Case.Index;
}
