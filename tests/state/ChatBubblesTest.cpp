// Speech bubbles: line breaking, time to live, merging, queueing, promotion,
// eviction; the status line.
#include "foundation/Exception.h"
#include "foundation/Options.h"
#include "state/Bubbles.h"
#include "state/Talk.h"
#include "world/WorldHooks.h"

#include "tests/state/StateTestSupport.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Copies only the first NumberOfLines entries of the slot's Lines into strings. Unused entries are
// ignored, and the whole bubble can be compared with EXPECT_EQ against a vector literal.
std::vector<std::string> LinesOf(int Slot)
{
    std::vector<std::string> Lines;
    for (int i = 0; i < Talkbox[Slot].NumberOfLines; ++i)
        Lines.push_back(Talkbox[Slot].Lines[i]);
    return Lines;
}

class ChatBubbles : public testing::Test
{
protected:
    // Private messages are switched on because SetTalkbox refuses private and NPC bubbles without
    // them, returning -1 as tested below. Boxes and the status line start empty, and the fake time
    // starts at 100000 ms.
    void SetUp() override
    {
        PrivateMessages = true;
        ClearTalkboxes();
        SetStatusMessage(nullptr);
        FakeNow = 100000;
        // From here on UpdateTalkboxes reads FakeNow through this hook, so Advance alone decides
        // how much time passes between updates.
        MillisecondClock = FakeClock;
        UpdateTalkboxes(); // takes the fake clock as its last time
    }
    void TearDown() override
    {
        // Boxes left over would otherwise show up in the next test's counts and slot numbers.
        ClearTalkboxes();
        ResetWorldClocks();
    }

    // Each call moves the fake time on and runs exactly one update. Every box therefore ages by
    // Milliseconds at once, which the expected lives below, such as 3100 - 2200, rely on.
    void Advance(int Milliseconds)
    {
        FakeNow += Milliseconds;
        UpdateTalkboxes();
    }
};

// The expected lines show where the text breaks. A newline ends a line, and a trailing newline
// adds no empty line. Empty text gives no lines. A line holds up to 39 characters, so 39 'x' fit
// on one line. A longer word is cut after 38 characters with a hyphen added. For example, 100 'w'
// become 38 + 38 + 24.
TEST_F(ChatBubbles, BreaksTextIntoLines)
{
    struct Case
    {
        std::string Text;
        std::vector<std::string> Lines;
    };
    const std::string Word100(100, 'w');
    // "the quick brown fox jumps over the lazy" is exactly 39 characters, so "dog" starts the
    // second line. The tab stays inside "a\tb", while the byte after it breaks the line like a
    // space.
    const Case Cases[] = {
        {"ab\ncd", {"ab", "cd"}},
        {"ab\n", {"ab"}},
        {"", {}},
        {Word100, {std::string(38, 'w') + "-", std::string(38, 'w') + "-", std::string(24, 'w')}},
        {std::string(39, 'x'), {std::string(39, 'x')}},
        {std::string(40, 'x'), {std::string(38, 'x') + "-", "xx"}},
        {"the quick brown fox jumps over the lazy dog again",
         {"the quick brown fox jumps over the lazy", "dog again"}},
        {std::string(30, 'a') + " " + std::string(30, 'b'), {std::string(30, 'a'), std::string(30, 'b')}},
        {"a\tb\xA0" + std::string(40, 'c'), {"a\tb", std::string(38, 'c') + "-", "cc"}},
    };
    for (const Case& C : Cases)
    {
        ClearTalkboxes();
        // An info message has no header line, so the lines are the text's own.
        int Slot = SetMessageTalkbox(TALK_INFO_MESSAGE, C.Text.c_str());
        EXPECT_EQ(LinesOf(Slot), C.Lines) << C.Text;
    }
    // Ten lines at most; the rest is dropped.
    std::string Many;
    for (int i = 0; i < 15; ++i)
        Many += "line " + std::to_string(i) + "\n";
    ClearTalkboxes();
    int Slot = SetTalkbox("Xa", Many.c_str(), TALK_SAY, 1, 1, 7);
    std::vector<std::string> Lines = LinesOf(Slot);
    ASSERT_EQ(Lines.size(), 10u);
    EXPECT_EQ(Lines[0], "Xa says:");
    EXPECT_EQ(Lines[9], "line 8");
}

// Say, whisper and yell get their own header words. NPC, private and gamemaster texts get "Name:",
// and animal sounds get no header. Each "hi" bubble lives 3100 ms.
TEST_F(ChatBubbles, HeadersAndTimeToLive)
{
    struct Case
    {
        TalkMode Mode;
        const char* Header;
    };
    const Case Cases[] = {{TALK_SAY, "Xa says:"},           {TALK_WHISPER, "Xa whispers:"},
                          {TALK_YELL, "Xa yells:"},         {TALK_FROM_NPC, "Xa:"},
                          {TALK_PRIVATE_MESSAGE, "Xa:"},    {TALK_GAMEMASTER_BROADCAST, "Xa:"},
                          {TALK_GAMEMASTER_MESSAGE, "Xa:"}, {TALK_ANIMAL_LOW, nullptr}};
    for (const Case& C : Cases)
    {
        ClearTalkboxes();
        int Slot = SetTalkbox("Xa", "hi", C.Mode, 5, 6, 7);
        ASSERT_GE(Slot, 0);
        if (C.Header != nullptr)
            EXPECT_EQ(LinesOf(Slot), (std::vector<std::string>{C.Header, "hi"}));
        else
            EXPECT_EQ(LinesOf(Slot), (std::vector<std::string>{"hi"}));
        EXPECT_EQ(Talkbox[Slot].TimeToLive, 3100);
    }

    ClearTalkboxes();
    // An empty info message lives 3000 ms, while a 101-character say lives 8000 ms.
    EXPECT_EQ(Talkbox[SetMessageTalkbox(TALK_INFO_MESSAGE, "")].TimeToLive, 3000);
    EXPECT_EQ(Talkbox[SetTalkbox("Xa", std::string(101, 'a').c_str(), TALK_SAY, 0, 0, 0)].TimeToLive, 8000);
    // Cleared again so that the admin message starts in an empty table. Its 101 characters give
    // 16000 ms, twice the say of the same length.
    ClearTalkboxes();
    EXPECT_EQ(Talkbox[SetMessageTalkbox(TALK_ADMIN_MESSAGE, std::string(101, 'a').c_str())].TimeToLive,
              16000);

    // The failure text quotes the check that failed. SetTalkbox refuses channel modes and null
    // speaker or text, and SetMessageTalkbox refuses non-message modes such as TALK_SAY.
    EXPECT_TRUE(
        Mentions(FailureText([] { SetTalkbox("Xa", "x", TALK_CHANNEL_CALL, 0, 0, 0); }), "Mode==TALK_SAY"));
    EXPECT_TRUE(Mentions(FailureText([] { SetTalkbox(nullptr, "x", TALK_SAY, 0, 0, 0); }), "Speaker!=NULL"));
    EXPECT_TRUE(Mentions(FailureText([] { SetTalkbox("Xa", nullptr, TALK_SAY, 0, 0, 0); }), "Text!=NULL"));
    EXPECT_TRUE(Mentions(FailureText([] { SetMessageTalkbox(TALK_SAY, "x"); }), "Mode==TALK_INFO_MESSAGE"));
}

// With the option off, private and NPC bubbles return -1 and take no slot, while ordinary speech
// still gets one. The option is set back because the tests share it.
TEST_F(ChatBubbles, PrivateBubblesFollowTheOption)
{
    PrivateMessages = false;
    EXPECT_EQ(SetTalkbox("Xa", "psst", TALK_PRIVATE_MESSAGE, 0, 0, 0), -1);
    EXPECT_EQ(SetTalkbox("Sam", "Hello.", TALK_FROM_NPC, 1, 1, 7), -1);
    EXPECT_EQ(GetNumberOfTalkboxes(), 0);
    EXPECT_GE(SetTalkbox("Xa", "hi", TALK_SAY, 1, 1, 7), 0);
    PrivateMessages = true;
}

// The second text from the same speaker, mode and place is appended to the shown bubble. Its own
// slot is kept as a waiting copy, which GetNumberOfTalkboxes does not count.
TEST_F(ChatBubbles, RepeatedSpeechMergesAndComesUpWhenTheFirstExpires)
{
    int First = SetTalkbox("Xa", "one", TALK_SAY, 10, 10, 7);
    Advance(1000);
    int Second = SetTalkbox("Xa", "two", TALK_SAY, 10, 10, 7);
    EXPECT_EQ(LinesOf(First), (std::vector<std::string>{"Xa says:", "one", "two"}));
    EXPECT_EQ(Talkbox[Second].State, TALKBOX_WAITING);
    EXPECT_EQ(GetNumberOfTalkboxes(), 1);

    // Another speaker, mode or place is a bubble of its own.
    int Other = SetTalkbox("Yo", "three", TALK_SAY, 10, 10, 7);
    int Elsewhere = SetTalkbox("Xa", "four", TALK_SAY, 11, 10, 7);
    int Yelled = SetTalkbox("Xa", "five", TALK_YELL, 10, 10, 7);
    for (int Slot : {Other, Elsewhere, Yelled})
        EXPECT_EQ(Talkbox[Slot].State, TALKBOX_SHOWN);
    EXPECT_EQ(LinesOf(First).size(), 3u);

    // The first lives 3100 ms and has used 1000 + 2000.
    Advance(2000);
    EXPECT_EQ(Talkbox[First].State, TALKBOX_SHOWN);
    // Cleared so that the check at the end proves the promotion asked for a redraw.
    TalkboxRedrawFlag = false;
    // After 3200 ms the first box is gone, and the waiting one comes up with its own remaining
    // life. It was made 1000 ms after the first and has aged 2200 ms while waiting: 3100 - 2200 =
    // 900 ms. It shows only its own text, without "one".
    Advance(200);
    EXPECT_EQ(Talkbox[First].State, TALKBOX_FREE);
    EXPECT_EQ(Talkbox[Second].State, TALKBOX_SHOWN);
    EXPECT_EQ(Talkbox[Second].TimeToLive, 3100 - 2200);
    EXPECT_EQ(LinesOf(Second), (std::vector<std::string>{"Xa says:", "two"}));
    EXPECT_TRUE(TalkboxRedrawFlag);
}

// Animal sounds merge at one position even from different speakers and between low and loud modes.
// They carry no header.
TEST_F(ChatBubbles, AnimalSoundsMergeWholeAtOnePlace)
{
    int First = SetTalkbox("Rat", "squeak", TALK_ANIMAL_LOW, 3, 3, 7);
    int Second = SetTalkbox("Bat", "SCREECH", TALK_ANIMAL_LOUD, 3, 3, 7);
    EXPECT_EQ(LinesOf(First), (std::vector<std::string>{"squeak", "SCREECH"}));
    EXPECT_EQ(Talkbox[Second].State, TALKBOX_WAITING);
    int x, y, z;
    // Shown boxes are numbered from 1. The waiting box is not counted, so number 1 is the merged
    // bubble at 3, 3, 7.
    GetTalkboxPosition(1, &x, &y, &z);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(z, 7);
}

TEST_F(ChatBubbles, BroadcastsQueueBehindEachOther)
{
    // A 40-character broadcast lives 5000 ms and has 4000 ms left after the next advance.
    int Broadcast = SetTalkbox("Gm", std::string(40, 'b').c_str(), TALK_GAMEMASTER_BROADCAST, 0, 0, 0);
    EXPECT_EQ(Talkbox[Broadcast].TimeToLive, 5000);
    Advance(1000);
    // An event message waits with half its time plus what the broadcast has left.
    int Event = SetMessageTalkbox(TALK_EVENT_MESSAGE, "event");
    EXPECT_EQ(Talkbox[Event].State, TALKBOX_WAITING);
    EXPECT_EQ(Talkbox[Event].TimeToLive, (3200 * 2) / 2 + 4000);
    EXPECT_EQ(GetNumberOfTalkboxes(), 1);
    // Starting at -1 shows that the call wrote the position. The only shown box is the broadcast
    // at 0, 0, 0.
    int x = -1, y = -1, z = -1;
    GetTalkboxPosition(1, &x, &y, &z);
    EXPECT_EQ(x + y + z, 0);

    // The 4000 ms use up the broadcast. The event has waited 4000 of its 7200 ms and comes up with
    // 7200 - 4000 = 3200 left.
    Advance(4000);
    EXPECT_EQ(Talkbox[Broadcast].State, TALKBOX_FREE);
    EXPECT_EQ(Talkbox[Event].State, TALKBOX_SHOWN);
    EXPECT_EQ(Talkbox[Event].TimeToLive, 3200);

    // Private messages queue among themselves only.
    int P1 = SetTalkbox("Xa", "a", TALK_PRIVATE_MESSAGE, 0, 0, 0);
    int P2 = SetTalkbox("Yo", "b", TALK_PRIVATE_MESSAGE, 0, 0, 0);
    EXPECT_EQ(Talkbox[P1].State, TALKBOX_SHOWN);
    EXPECT_EQ(Talkbox[P2].State, TALKBOX_WAITING);
    // P1 is shown although the event message is on screen, and only P2 waits behind P1.
    EXPECT_EQ(Talkbox[P2].TimeToLive, 3000 / 2 + 3000);
}

// A second info message replaces the first instead of waiting behind it. The table keeps one shown
// box with the new text in green.
TEST_F(ChatBubbles, NewInformationReplacesTheOld)
{
    SetMessageTalkbox(TALK_INFO_MESSAGE, "first");
    int Second = SetMessageTalkbox(TALK_INFO_MESSAGE, "second");
    EXPECT_EQ(GetNumberOfTalkboxes(), 1);
    EXPECT_STREQ(GetTalkboxLine(0, 1), "second");
    EXPECT_EQ(Talkbox[Second].State, TALKBOX_SHOWN);
    EXPECT_EQ(GetTalkboxColor(1), TRGBColor(0, 240, 0));
    EXPECT_EQ(GetTalkboxMode(1), TALK_INFO_MESSAGE);
}

// Every slot is filled and serials run from 0 in order of creation. The oldest serial is chosen
// for eviction, whether its box is shown or waiting.
TEST_F(ChatBubbles, FullTableEvictsTheOldest)
{
    int Slots[TALKBOXES];
    for (int i = 0; i < TALKBOXES; ++i)
        Slots[i] = SetTalkbox("Xa", "x", TALK_SAY, i * 2, 0, 7);
    // Merge one into slot 1's bubble, so that slot 1 has a waiting follower.
    ClearTalkboxes();
    for (int i = 0; i < TALKBOXES; ++i)
        Slots[i] = SetTalkbox("Xa", std::to_string(i).c_str(), TALK_SAY, i < 2 ? 0 : i * 2, 0, 7);
    EXPECT_EQ(Talkbox[Slots[1]].State, TALKBOX_WAITING);
    EXPECT_EQ(GetNumberOfTalkboxes(), 9);

    // The 11th takes the slot of serial 0; deleting that shown bubble
    // promotes its waiting follower.
    int New = SetTalkbox("Zu", "new", TALK_SAY, 50, 50, 7);
    EXPECT_EQ(New, Slots[0]);
    EXPECT_EQ(Talkbox[New].Serial, 10);
    EXPECT_EQ(Talkbox[Slots[1]].State, TALKBOX_SHOWN);
    EXPECT_EQ(GetNumberOfTalkboxes(), 10);

    // The next eviction takes the follower (serial 1), waiting or not.
    int Next = SetTalkbox("Zu", "newer", TALK_SAY, 60, 50, 7);
    EXPECT_EQ(Next, Slots[1]);

    // Serials 0 and 1 have been reused, so the oldest is now serial 2.
    DeleteOldestTalkbox();
    EXPECT_EQ(Talkbox[Slots[2]].State, TALKBOX_FREE);
    // DeleteTalkbox takes a slot index in 0..TALKBOXES-1, and the failure quotes the position that
    // was given.
    std::string Failure = FailureText([] { DeleteTalkbox(10); });
    EXPECT_TRUE(Mentions(Failure, "(Position = 10)"));
    EXPECT_TRUE(Mentions(Failure, "In(Position,0,TALKBOXES-1)"));
    ClearTalkboxes();
    // On an empty table this does nothing and raises no failure.
    DeleteOldestTalkbox();
    EXPECT_EQ(GetNumberOfTalkboxes(), 0);
}

TEST_F(ChatBubbles, AccessorsCheckTheirNumbers)
{
    SetTalkbox("Xa", "hello", TALK_SAY, 7, 8, 9);
    SetTalkbox("Yo", "there", TALK_WHISPER, 1, 2, 3);
    EXPECT_EQ(GetNumberOfTalkboxes(), 2);
    EXPECT_EQ(GetTalkboxNumberOfLines(2), 2);
    EXPECT_STREQ(GetTalkboxLine(0, 2), "Yo whispers:");
    SetTalkboxRectangle(2, 1, 2, 3, 4);
    int a, b, c, d;
    GetTalkboxRectangle(2, &a, &b, &c, &d);
    EXPECT_EQ(std::vector<int>({a, b, c, d}), std::vector<int>({1, 2, 3, 4}));

    EXPECT_TRUE(Mentions(FailureText([] { GetTalkboxMode(3); }), "In(Number,1,GetNumberOfTalkboxes())"));
    EXPECT_TRUE(Mentions(FailureText([] { GetTalkboxMode(0); }), "(Number = 0)"));
    EXPECT_TRUE(Mentions(FailureText([] { GetTalkboxLine(2, 1); }), "In(Line,0,Box->NumberOfLines-1)"));
    EXPECT_TRUE(Mentions(FailureText([] { GetTalkboxLine(-1, 1); }), "(Line = -1)"));
}

TEST_F(ChatBubbles, WaitingBoxesAgeAndExpireUnseen)
{
    // A 100-character gamemaster message lives 8000 ms. The second message from the same speaker
    // waits behind it.
    int Shown = SetTalkbox("Gm", std::string(100, 'a').c_str(), TALK_GAMEMASTER_MESSAGE, 0, 0, 0);
    int Waiting = SetTalkbox("Gm", "b", TALK_GAMEMASTER_MESSAGE, 0, 0, 0);
    ASSERT_EQ(Talkbox[Waiting].State, TALKBOX_WAITING);
    // The waiting one lives 1500 + 8000; take the shown one away without promotion first.
    Talkbox[Waiting].TimeToLive = 500;
    // The waiting box runs out after 600 ms and is freed unseen. The shown box is untouched apart
    // from ageing 600 ms.
    Advance(600);
    EXPECT_EQ(Talkbox[Waiting].State, TALKBOX_FREE);
    EXPECT_EQ(Talkbox[Shown].State, TALKBOX_SHOWN);
    EXPECT_EQ(Talkbox[Shown].TimeToLive, 8000 - 600);
}

TEST_F(ChatBubbles, StatusLine)
{
    // 511 characters is the longest status text kept whole. Setting it starts a 50-update timer
    // and asks for a redraw.
    std::string Longest(511, 's');
    TalkboxRedrawFlag = false;
    SetStatusMessage(Longest.c_str());
    EXPECT_TRUE(TalkboxRedrawFlag);
    EXPECT_EQ(std::string(StatusMessage), Longest);
    EXPECT_EQ(StatusMessageTimer, 50);

    // Longer texts, up to the 4,096 characters the protocol carries, are cut
    // to the line.
    for (size_t Length : {512u, 4096u})
    {
        std::string TooLong = std::string(Length - 1, 't') + "x";
        // Reset so that the check below proves this call set the timer again.
        StatusMessageTimer = 0;
        SetStatusMessage(TooLong.c_str());
        EXPECT_EQ(std::string(StatusMessage), TooLong.substr(0, 511)) << Length;
        EXPECT_EQ(StatusMessageTimer, 50) << Length;
    }
    SetStatusMessage(Longest.c_str());

    // Each update takes one from the timer: 49 updates leave 1. The 50th reaches 0 and asks for a
    // redraw. Later updates keep it at 0 instead of going below.
    for (int i = 0; i < 49; ++i)
        UpdateStatusMessage();
    EXPECT_EQ(StatusMessageTimer, 1);
    TalkboxRedrawFlag = false;
    UpdateStatusMessage();
    EXPECT_EQ(StatusMessageTimer, 0);
    EXPECT_TRUE(TalkboxRedrawFlag);
    UpdateStatusMessage();
    EXPECT_EQ(StatusMessageTimer, 0);

    SetStatusMessage("short");
    // A null text hides the line by zeroing the timer but leaves the old text in StatusMessage.
    SetStatusMessage(nullptr);
    EXPECT_EQ(StatusMessageTimer, 0);
    EXPECT_STREQ(StatusMessage, "short");
}
} // namespace
