// The texts of the game view are told to their watcher once each, as they are
// drawn; the console's wait for the console's drawing.
#include "state/TextShown.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "state/Bubbles.h"
#include "state/Talk.h"
#include "state/TextBuffer.h"
#include "tests/state/ChatTestSupport.h"
#include "tests/support/FakeClock.h"
#include "world/WorldHooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct TTold
{
    TShownText Kind;
    std::string Channel;
    std::string Text;
    bool operator==(const TTold&) const = default;
};
std::vector<TTold> Told;
void Watch(TShownText Kind, const char* Channel, const char* Text)
{
    Told.push_back({Kind, Channel != nullptr ? Channel : "(none)", Text});
}

class ShownTexts : public testing::Test
{
protected:
    void SetUp() override
    {
        for (bool* Option : {&EventMessages, &StatusMessages, &InfoMessages, &PrivateMessages})
            *Option = true;
        MessageQueue.clearMessages();
        InitTalk();
        FakeNow = 100000;
        MillisecondClock = FakeClock;
        UpdateTalkboxes();
        Told.clear();
        SetTextShownObserver(Watch);
    }
    void TearDown() override
    {
        SetTextShownObserver(nullptr);
        MessageQueue.clearMessages();
        DeleteAllTabs();
        ExitTalk();
        ResetWorldClocks();
    }
    // What was told since the last call.
    std::vector<TTold> TakeTold()
    {
        std::vector<TTold> Result;
        Result.swap(Told);
        return Result;
    }
};

// What the game view does as it draws: it tells each bubble it draws.
void DrawBubbles()
{
    for (int n = 1; n <= GetNumberOfTalkboxes(); ++n)
        TellTalkboxDrawn(n);
}

// The status line is told when it is drawn, as far as it fits, once for each
// message; not when it is set, nor as it goes.
TEST_F(ShownTexts, TheStatusLineIsToldOnceAsItIsDrawn)
{
    SetStatusMessage("Sorry, not possible.");
    EXPECT_TRUE(TakeTold().empty()) << "told before it was drawn";
    TellStatusMessageDrawn(20);
    TellStatusMessageDrawn(20);
    EXPECT_EQ(TakeTold(), (std::vector<TTold>{{TShownText::STATUS, "(none)", "Sorry, not possible."}}));
    for (int Tick = 0; Tick < 60; ++Tick)
        UpdateStatusMessage();
    TellStatusMessageDrawn(20);
    SetStatusMessage(nullptr);
    EXPECT_TRUE(TakeTold().empty());
    // A server text longer than the line is told as far as the line shows it;
    // one replaced before a drawing is never told.
    SetStatusMessage("replaced at once");
    SetStatusMessage(std::string(600, 'x').c_str());
    TellStatusMessageDrawn(57);
    EXPECT_EQ(TakeTold(), (std::vector<TTold>{{TShownText::STATUS, "(none)", std::string(57, 'x')}}));
    // The same text again is a new message, told again.
    SetStatusMessage(std::string(600, 'x').c_str());
    TellStatusMessageDrawn(57);
    EXPECT_EQ(TakeTold().size(), 1u);
}

// Each message of the middle of the game view once, whole, when it is first
// drawn: at once, or once the one it waited behind is gone. Speech over a
// creature is not among them (the console tells it), nor an information text
// replaced before a drawing.
TEST_F(ShownTexts, MessagesOfTheMiddleOfTheGameViewAreToldWhenTheyAreDrawn)
{
    const std::string Long = "the quick brown fox jumps over the lazy dog again";
    SetMessageTalkbox(TALK_INFO_MESSAGE, "replaced before it was drawn");
    SetMessageTalkbox(TALK_INFO_MESSAGE, Long.c_str());
    SetTalkbox("Tester Two", "hello from two", TALK_PRIVATE_MESSAGE, 0, 0, 0);
    SetTalkbox("Xa", "hi", TALK_SAY, 5, 6, 7);
    SetTalkbox("Bo", "moo", TALK_ANIMAL_LOW, 5, 6, 7);
    SetTalkbox("Gm", "first", TALK_GAMEMASTER_BROADCAST, 0, 0, 0);
    SetMessageTalkbox(TALK_EVENT_MESSAGE, "waits");
    EXPECT_TRUE(TakeTold().empty()) << "told before they were drawn";
    DrawBubbles();
    DrawBubbles();
    EXPECT_EQ(TakeTold(), (std::vector<TTold>{{TShownText::INFO, "(none)", Long},
                                              {TShownText::GAME, "(none)", "Tester Two: hello from two"},
                                              {TShownText::GAME, "(none)", "Gm: first"}}));
    FakeNow += 3300;
    UpdateTalkboxes();
    EXPECT_TRUE(TakeTold().empty());
    DrawBubbles();
    EXPECT_EQ(TakeTold(), (std::vector<TTold>{{TShownText::GAME, "(none)", "waits"}}));
    // A private message while private messages are off is never shown.
    PrivateMessages = false;
    SetTalkbox("Xa", "unseen", TALK_PRIVATE_MESSAGE, 0, 0, 0);
    DrawBubbles();
    EXPECT_TRUE(TakeTold().empty());
}

// A console line is told by the console's view as it draws it, under the
// name of its tab; adding it tells nothing.
TEST_F(ShownTexts, ConsoleLinesWaitForTheirDrawingAndNameTheirTab)
{
    CTextBuffer* Channel = CreateTextBuffer(TALK_CHANNEL_CALL, nullptr, TALK_CHANNEL_CALL, 10);
    CTextBuffer* Private = CreateTextBuffer(TALK_PRIVATE_MESSAGE, "Xa", TALK_PRIVATE_MESSAGE, -1);
    ASSERT_NE(Channel, nullptr);
    ASSERT_NE(Private, nullptr);
    TakeTold();
    AddText("Tester Two", 0, "hello Tester", TALK_SAY, 1, -1, false);
    AddText(nullptr, 0, "You are dead.", TALK_SYSTEM_MESSAGE, 0, -1, false);
    AddText("Bo", 0, "in ten", TALK_CHANNEL_CALL, 1, 10, false);
    AddText("Xa", 0, "psst", TALK_PRIVATE_MESSAGE, 1, -1, false);
    EXPECT_TRUE(TakeTold().empty()) << "told before it was drawn";
    CTextBufferNPCsChannel NPCs;
    const std::pair<const CTextBuffer*, std::string> Names[] = {{GetDefaultTextBuffer(), "Local Chat"},
                                                                {GetServerMessagesTextBuffer(), "Server Log"},
                                                                {Channel, "channel 10"},
                                                                {Private, "Xa"},
                                                                {&NPCs, "NPCs"}};
    for (const auto& [Buffer, Name] : Names)
        EXPECT_EQ(ShownTabName(Buffer), Name);
}
} // namespace
