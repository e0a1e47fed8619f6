// Chat lines and text buffers: time stamps, display texts, the line cap, the
// cursor and saving.
#include "foundation/Exception.h"
#include "foundation/Options.h"
#include "state/TextBuffer.h"

#include "tests/state/StateTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>

namespace
{
// Formats T as local hour and minute plus one trailing space, which is the reference form for the
// line stamp. The result depends on the time zone set by the calling test.
std::string Strftime(time_t T)
{
    struct tm Local;
    localtime_r(&T, &Local);
    char Text[16];
    strftime(Text, sizeof(Text), "%H:%M ", &Local);
    return Text;
}

// Sets the global TimeStamps and Levels options to true while a test runs and again on exit, so a
// test that flips them leaves them on for the next test.
struct ChatOptions
{
    ChatOptions()
    {
        TimeStamps = true;
        Levels = true;
    }
    ~ChatOptions()
    {
        TimeStamps = true;
        Levels = true;
    }
};

// Walks the Next links from First instead of trusting NumberOfLines, so it checks the list
// structure itself.
int CountLines(const CTextBuffer& Buffer)
{
    int Count = 0;
    for (const TTextLine* Line = Buffer.First; Line != nullptr; Line = Line->Next)
        ++Count;
    return Count;
}
} // namespace

// The expected length of 6 is two hour digits, a colon, two minute digits and the trailing space.
TEST(ChatTextLine, TimeTextMatchesStrftimeInUtcAndInADaylightSavingZone)
{
    // Around the European switches of 2024 (31 March and 27 October, 01:00 UTC).
    const time_t Times[] = {0,          1711846799, 1711846800, 1711850400, 1729990799,
                            1729990800, 1729994400, 1700000000, 2147483647};
    // The second zone is a POSIX TZ rule: one hour east of UTC, with summer time from the last
    // Sunday of March until the last Sunday of October, at 03:00 local.
    for (const char* Zone : {"UTC", "CET-1CEST,M3.5.0,M10.5.0/3"})
    {
        ScopedTimeZone Scope(Zone);
        for (time_t T : Times)
        {
            char Text[8];
            int Length = FormatLineTime(T, Text);
            EXPECT_EQ(std::string(Text), Strftime(T)) << Zone << " " << T;
            EXPECT_EQ(Length, 6);
        }
    }
}

TEST(ChatTextLine, LineIsStampedWithNowPlusDiffTime)
{
    ChatOptions Options;
    ScopedTimeZone Scope("CET-1CEST,M3.5.0,M10.5.0/3");
    // Retried when the minute turns while the line is made.
    for (int Try = 0; Try < 3; ++Try)
    {
        // Before and After bracket the construction with the same -3600 shift that the line is
        // given, so when both format to the same minute, the line's stamp must be that minute.
        time_t Before = time(nullptr) - 3600;
        TTextLine Line(0, TALK_SAY, "hello", -3600);
        time_t After = time(nullptr) - 3600;
        if (Strftime(Before) != Strftime(After))
            continue;
        EXPECT_EQ(std::string(Line.TimeText), Strftime(Before));
        EXPECT_EQ(std::string(Line.getText()), Strftime(Before) + "hello");
        return;
    }
    FAIL() << "the clock kept turning the minute";
}

TEST(ChatTextLine, DisplayTextFollowsTheOptions)
{
    ChatOptions Options;
    // This constructor takes a speaker and a level and stores the level as " [45]". getText joins
    // stamp, speaker, level, ": " and text according to the options at the time of the call.
    TTextLine Line(0, TALK_SAY, "hello", "Xa", 45);
    std::string Stamp = Line.TimeText;
    EXPECT_EQ(std::string(Line.SpeakerLevelText), " [45]");
    EXPECT_EQ(Line.getText(), Stamp + "Xa [45]: hello");

    struct
    {
        bool TimeStamps;
        bool Levels;
        std::string Expected;
    } const Cases[] = {
        {false, true, "Xa [45]: hello"},
        {true, false, Stamp + "Xa: hello"},
        {false, false, "Xa: hello"},
        {true, true, Stamp + "Xa [45]: hello"},
    };
    for (const auto& Case : Cases)
    {
        TimeStamps = Case.TimeStamps;
        Levels = Case.Levels;
        // Only the composed display text follows the options; the stored message Text stays
        // unchanged.
        EXPECT_EQ(std::string(Line.getText()), Case.Expected);
        EXPECT_EQ(std::string(Line.Text), "hello");
        EXPECT_GE(Line.Line, Line.Buffer);
    }
}

TEST(ChatTextLine, SpeakerLevelAndNameLimits)
{
    ChatOptions Options;
    TimeStamps = false;

    // The level text keeps seven characters: the closing bracket of a
    // five-digit level is cut.
    TTextLine High(0, TALK_SAY, "x", "Xa", 12345);
    EXPECT_EQ(std::string(High.SpeakerLevelText), " [12345");
    EXPECT_EQ(High.SpeakerLevelTextLength, 7);
    EXPECT_EQ(std::string(High.getText()), "Xa [12345: x");

    // A level of zero prints no bracket, not even " [0]".
    TTextLine LevelZero(0, TALK_SAY, "x", "Xa", 0);
    EXPECT_EQ(std::string(LevelZero.getText()), "Xa: x");

    // Without a speaker the display text is just the message, and the level stays zero.
    TTextLine NoSpeaker(0, TALK_SYSTEM_MESSAGE, "plain", 0);
    EXPECT_EQ(std::string(NoSpeaker.getText()), "plain");
    EXPECT_EQ(NoSpeaker.SpeakerLevel, 0);

    std::string Long(40, 'N');
    // A 40-character name is stored cut to its first 29 characters.
    TTextLine LongName(0, TALK_SAY, "x", Long.c_str(), 1);
    EXPECT_EQ(std::string(LongName.Speaker), std::string(29, 'N'));
    EXPECT_EQ(std::string(LongName.getText()), std::string(29, 'N') + " [1]: x");
}

TEST(ChatTextLine, RefusesBadArgumentsAndTypes)
{
    // Each case expects the failure text to name the check that rejected the argument.
    EXPECT_TRUE(Mentions(FailureText([] { TTextLine L(0, TALK_MODE_BEYONDLAST, "x", 0); }),
                         "_Mode<TALK_MODE_BEYONDLAST"));
    EXPECT_TRUE(Mentions(FailureText([] { TTextLine L(0, -1, "x", 0); }), "_Mode>=0"));
    EXPECT_TRUE(Mentions(FailureText([] { TTextLine L(0, TALK_SAY, nullptr, 0); }), "_Text!=NULL"));
    EXPECT_TRUE(Mentions(FailureText([] { TTextLine L(0, TALK_SAY, "x", nullptr, 1); }), "_Speaker!=NULL"));
    EXPECT_TRUE(Mentions(FailureText([] { TTextLine L(0, TALK_SAY, "x", "Xa", -1); }), "_SpeakerLevel>=0"));

    TTextLine Line(0, TALK_SAY, "x", 0);
    // Type IDs run from 0 to 30 inclusive; 31 and -1 are refused by both hasType and setType.
    Line.setType(0);
    Line.setType(30);
    EXPECT_TRUE(Line.hasType(0));
    EXPECT_FALSE(Line.hasType(1));
    EXPECT_TRUE(Line.hasType(30));
    EXPECT_TRUE(Mentions(FailureText([&] { Line.hasType(31); }), "In(TypeID,0,30)"));
    EXPECT_TRUE(Mentions(FailureText([&] { Line.setType(-1); }), "In(TypeID,0,30)"));
}

TEST(ChatTextBuffer, FullBufferDropsTheOldestAndMovesTheCursor)
{
    CTextBuffer Buffer(TALK_SAY);
    // After 1000 lines the buffer is at its cap. The next line evicts "0", and because the cursor
    // sat on that line, it moves to the new first line.
    for (int i = 0; i < 1000; ++i)
        Buffer.addText(TALK_SAY, std::to_string(i).c_str(), 0);
    EXPECT_EQ(Buffer.NumberOfLines, 1000);
    Buffer.seekLine(0);
    // ViewChanged is cleared first, so the assertion below proves that the eviction set it again.
    Buffer.ViewChanged = false;
    Buffer.addText(TALK_SAY, "1000", 0);
    EXPECT_EQ(Buffer.NumberOfLines, 1000);
    EXPECT_EQ(CountLines(Buffer), 1000);
    EXPECT_STREQ(Buffer.First->Text, "1");
    EXPECT_STREQ(Buffer.Last->Text, "1000");
    EXPECT_EQ(Buffer.Cursor, Buffer.First);
    EXPECT_TRUE(Buffer.ViewChanged);
    EXPECT_FALSE(Buffer.ViewLayoutValid);
}

TEST(ChatTextBuffer, DisabledBufferDropsEverything)
{
    CTextBuffer Buffer(TALK_SAY);
    Buffer.Enabled = false;
    // A disabled buffer keeps nothing, whether a line object, a text or a null text is added.
    Buffer.addLine(new TTextLine(0, TALK_SAY, "x", 0));
    Buffer.addText(TALK_SAY, "y", 0);
    Buffer.addText(TALK_SAY, nullptr, 0);
    EXPECT_EQ(Buffer.NumberOfLines, 0);
    EXPECT_EQ(Buffer.First, nullptr);
}

TEST(ChatTextBuffer, RemovingLinesKeepsListAndCursorSound)
{
    CTextBuffer Buffer(TALK_SAY);
    // On an empty buffer, seekLine answers null while removeLineAt fails its check for a first
    // line.
    EXPECT_EQ(Buffer.seekLine(0), nullptr);
    EXPECT_TRUE(Mentions(FailureText([&] { Buffer.removeLineAt(0); }), "first!=NULL"));

    Buffer.addText(TALK_SAY, "only", 0);
    Buffer.seekLine(0);
    // Removing the only line, which holds the cursor, clears First, Last and Cursor together.
    Buffer.removeLine(Buffer.First);
    EXPECT_EQ(Buffer.First, nullptr);
    EXPECT_EQ(Buffer.Last, nullptr);
    EXPECT_EQ(Buffer.Cursor, nullptr);
    EXPECT_EQ(Buffer.NumberOfLines, 0);

    for (const char* Text : {"a", "b", "c", "d"})
        Buffer.addText(TALK_SAY, Text, 0);
    TTextLine* Middle = Buffer.seekLine(1);
    EXPECT_STREQ(Middle->Text, "b");
    Buffer.removeLine(Middle);
    EXPECT_STREQ(Buffer.Cursor->Text, "c");
    EXPECT_STREQ(Buffer.First->Next->Text, "c");
    EXPECT_STREQ(Buffer.First->Next->Previous->Text, "a");

    // a c d: line 2 is d, the last one.
    Buffer.removeLineAt(2);
    EXPECT_STREQ(Buffer.Last->Text, "c");
    EXPECT_EQ(Buffer.Last->Next, nullptr);
    EXPECT_EQ(Buffer.NumberOfLines, 2);

    // Seeking one past the end fails, and an out-of-range removeLineAt fails with a message that
    // names the number.
    EXPECT_TRUE(Mentions(FailureText([&] { Buffer.seekLine(Buffer.NumberOfLines); }), "Search!=NULL"));
    EXPECT_TRUE(Mentions(FailureText([&] { Buffer.removeLineAt(5); }), "lineNumber = 5"));

    // A line of another buffer is refused without touching this one.
    CTextBuffer Other(TALK_SAY);
    for (const char* Text : {"x", "y", "z"})
        Other.addText(TALK_SAY, Text, 0);
    // After adding e the buffer holds a, c and e, so its count of 3 must survive the refused
    // removal.
    Buffer.addText(TALK_SAY, "e", 0);
    EXPECT_TRUE(Mentions(FailureText([&] { Buffer.removeLine(Other.First->Next); }), "Search != NULL"));
    EXPECT_EQ(Buffer.NumberOfLines, 3);
    EXPECT_EQ(Other.NumberOfLines, 3);

    // From the last line, one advance steps off the end and returns null; a second advance, with
    // no cursor left, fails.
    Buffer.seekLine(Buffer.NumberOfLines - 1);
    EXPECT_EQ(Buffer.advanceCursor(), nullptr);
    EXPECT_TRUE(Mentions(FailureText([&] { Buffer.advanceCursor(); }), "cursor!=NULL"));

    // After clearLines the buffer is empty and checkModified answers false.
    Buffer.clearLines();
    EXPECT_EQ(Buffer.NumberOfLines, 0);
    EXPECT_FALSE(Buffer.checkModified());
}

TEST(ChatTextBuffer, KindsAnswerTheirVirtualOperations)
{
    CTextBufferAddressee Addressee("Xa", TALK_PRIVATE_MESSAGE);
    EXPECT_STREQ(Addressee.getAddressee(), "Xa");
    // An addressee buffer has no channel, shown as -1, and a channel buffer has no addressee.
    EXPECT_EQ(Addressee.getChannelID(), -1);

    CTextBufferChannel Channel(TALK_CHANNEL_CALL, 3);
    EXPECT_EQ(Channel.getChannelID(), 3);
    EXPECT_EQ(Channel.getAddressee(), nullptr);
    // setOpen(false) on a plain channel answers true, and the channel still reports itself open.
    EXPECT_TRUE(Channel.setOpen(false));
    EXPECT_TRUE(Channel.isOpen());

    // Channel 12 counts as a private chat channel and channel 1 does not. Closing channel 12
    // answers false and makes it report general, and checkOpenChanged reports that change once.
    CTextBufferPrivateChatChannel Private(TALK_CHANNEL_CALL, 12);
    EXPECT_TRUE(Private.isPrivateChatChannel());
    EXPECT_FALSE(Private.isGeneral());
    EXPECT_FALSE(Private.setOpen(false));
    EXPECT_TRUE(Private.isGeneral());
    EXPECT_TRUE(Private.checkOpenChanged());
    EXPECT_FALSE(Private.checkOpenChanged());
    EXPECT_FALSE(CTextBufferPrivateChatChannel(TALK_CHANNEL_CALL, 1).isPrivateChatChannel());

    CTextBufferNPCsChannel NPCs;
    EXPECT_EQ(NPCs.getMode(), TALK_FROM_NPC);
    EXPECT_EQ(NPCs.getSendMode(), TALK_TO_NPC);
    EXPECT_EQ(NPCs.getChannelID(), 0xFFFE);

    EXPECT_TRUE(Mentions(FailureText([] { CTextBufferChannel C(TALK_CHANNEL_CALL, -1); }), "_ChannelID!=-1"));
    EXPECT_TRUE(Mentions(FailureText([] { CTextBufferAddressee A(nullptr, TALK_PRIVATE_MESSAGE); }),
                         "_Addressee!=NULL"));

    CTextBuffer Plain(TALK_SAY);
    // checkMarkedAsRead answers true once after markAsRead and then false until the next mark.
    EXPECT_FALSE(Plain.checkMarkedAsRead());
    Plain.markAsRead();
    EXPECT_TRUE(Plain.checkMarkedAsRead());
    EXPECT_FALSE(Plain.checkMarkedAsRead());
}

TEST(ChatTextBuffer, SaveWritesOneDisplayTextPerLine)
{
    ChatOptions Options;
    TimeStamps = false;
    CTextBuffer Buffer(TALK_SAY);

    FILE* F = tmpfile();
    ASSERT_NE(F, nullptr);
    // An empty buffer writes nothing at all and still returns 0.
    EXPECT_EQ(SaveTextBuffer(F, &Buffer), 0);
    EXPECT_EQ(ftell(F), 0);

    Buffer.addLine(new TTextLine(0, TALK_SAY, "hello", "Xa", 3));
    Buffer.addText(TALK_SYSTEM_MESSAGE, "notice", 0);
    EXPECT_EQ(SaveTextBuffer(F, &Buffer), 0);
    rewind(F);
    // The buffer is zero-filled and the read stops one byte short, so Content always stays
    // terminated.
    char Content[64] = {};
    size_t Read = fread(Content, 1, sizeof(Content) - 1, F);
    fclose(F);
    // Each line is written as its display text under the current options, here without stamps,
    // followed by a newline.
    EXPECT_EQ(std::string(Content, Read), "Xa [3]: hello\nnotice\n");

    EXPECT_TRUE(Mentions(FailureText([&] { SaveTextBuffer(nullptr, &Buffer); }), "F!=NULL"));
}
