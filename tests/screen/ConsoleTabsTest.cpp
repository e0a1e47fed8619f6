// The console's tab row: arrangement with hidden tabs on both sides, dragging,
// new-text marks, what a deleted tab tells the server, the saved channel list.

#include "../gui/GuiTestSupport.h"
#include "foundation/Clock.h"
#include "foundation/HotKeys.h"
#include "net/ClientMessages.h"
#include "net/Network.h"
#include "screen/ConsoleTabs.h"
#include "state/Talk.h"
#include "state/TextBuffer.h"

#include <memory>
#include <string>
#include <vector>

using namespace GuiTest;

namespace
{
// Each test gets a tab row 300 pixels wide and 18 high, with talk state set up before the row and
// torn down after it.
class ConsoleTabsFixture : public CGuiDrawingTest
{
protected:
    void SetUp() override
    {
        CGuiDrawingTest::SetUp();
        InitTalk();
        // Rewinding the writer makes takeSent see only the messages written during the test.
        SendWriter.Position = 0;
        Row = std::make_unique<CConsoleTabWindow>();
        Row->setSize(300, 18);
    }
    void TearDown() override
    {
        // The row goes first, before ExitTalk, which reverses the order used in SetUp.
        Row.reset();
        SendWriter.Position = 0;
        ExitTalk();
        CGuiDrawingTest::TearDown();
    }
    // A tab on a new channel buffer, appended to the row.
    CConsoleTab* add(const char* Caption, int Channel = -1, TalkMode Mode = TALK_CHANNEL_MESSAGE)
    {
        // Only a conversation (channel -1) passes its caption as the buffer's name; a numbered
        // channel passes none. NPC tabs send as TALK_TO_NPC, the same pairing the console uses
        // when it opens the NPC channel.
        const char* Name = Channel == -1 ? Caption : nullptr;
        const TalkMode SendMode = Mode == TALK_FROM_NPC ? TALK_TO_NPC : Mode;
        CTextBuffer* Buffer = CreateTextBuffer(Mode, Name, SendMode, Channel);
        EXPECT_NE(Buffer, nullptr);
        auto* Tab = new CConsoleTab(Caption, Buffer, nullptr, 201);
        Row->appendChild(Tab);
        return Tab;
    }
    // Collects the captions of a component's children in order. Each child is cast to CConsoleTab,
    // so this fits only lists that hold tabs.
    static std::vector<std::string> captions(CGUIComponent* List)
    {
        std::vector<std::string> Names;
        for (CGUIComponent* C = List->getFirstChild(); C != nullptr; C = C->getNext())
            Names.push_back(static_cast<CConsoleTab*>(C)->getCaption());
        return Names;
    }
    using TNames = std::vector<std::string>;
    // Checks the row's three lists (hidden on the left, shown, hidden on the right) and that the
    // shown tabs sit side by side, 96 pixels apart from x 0. At width 300, three tabs fit (288)
    // and a fourth would need 384.
    void expectRow(const TNames& Left, const TNames& Visible, const TNames& Right) const
    {
        EXPECT_EQ(captions(Row->getLeftTabs()), Left);
        EXPECT_EQ(captions(Row.get()), Visible);
        EXPECT_EQ(captions(Row->getRightTabs()), Right);
        int x = 0;
        for (CGUIComponent* C = Row->getFirstChild(); C != nullptr; C = C->getNext(), x += 96)
            EXPECT_EQ(C->getOffsetX(), x);
    }
    static int takeSent()
    {
        // Byte 8 of the send buffer holds the message type, so a message that short counts as
        // nothing sent (-1). The writer is rewound so that each call sees only what came after the
        // previous one.
        const int Type = SendWriter.Position > 8 ? SendBuffer[8] : -1;
        SendWriter.Position = 0;
        return Type;
    }

    std::unique_ptr<CConsoleTabWindow> Row;
};

TEST_F(ConsoleTabsFixture, TabsOverflowToBothSidesAndComeBackInOrder)
{
    // The letters map to channels 2 to 5: 'A' gives 2 and 'D' gives 5.
    for (const char* Name : {"A", "B", "C", "D"})
        add(Name, Name[0] - 'A' + 2);
    // Three 96-pixel tabs fill 288 of the 300 pixels, so D waits on the right side.
    expectRow({}, {"A", "B", "C"}, {"D"});
    Row->handleEvent(TABS_EVENT_MOVE_LEFT);
    expectRow({"A"}, {"B", "C", "D"}, {});
    Row->handleEvent(TABS_EVENT_MOVE_RIGHT);
    expectRow({}, {"A", "B", "C"}, {"D"});
    // Width 200 holds two tabs (192), 400 holds all four (384), and 100 holds one.
    Row->setSize(200, 18);
    expectRow({}, {"A", "B"}, {"C", "D"});
    Row->setSize(400, 18);
    expectRow({}, {"A", "B", "C", "D"}, {});
    Row->setSize(100, 18);
    Row->handleEvent(TABS_EVENT_SHOW_LAST);
    expectRow({"A", "B", "C"}, {"D"}, {});
    Row->handleEvent(TABS_EVENT_SHOW_FIRST);
    expectRow({}, {"A"}, {"B", "C", "D"});
    // A row too narrow for any tab ends its scrolling.
    Row->setSize(0, 18);
    Row->handleEvent(TABS_EVENT_SHOW_LAST);
    Row->handleEvent(TABS_EVENT_SHOW_FIRST);
}

TEST_F(ConsoleTabsFixture, SelectingAHiddenTabShowsItInTheLastPlace)
{
    for (const char* Name : {"A", "B", "C", "D"})
        add(Name, Name[0] - 'A' + 2);
    // D is the only tab hidden on the right, so it is that list's first child.
    auto* D = static_cast<CConsoleTab*>(Row->getRightTabs()->getFirstChild());
    Row->selectTab(D);
    // The selected tab takes the last shown place, and C, the tab it pushes out, moves to the
    // right side.
    expectRow({}, {"A", "B", "D"}, {"C"});
    EXPECT_TRUE(D->isActive());
    EXPECT_EQ(Row->getCurrentTab(), D);
    EXPECT_EQ(Row->findTab(D->getTextBuffer()), D);
    // A null tab trips the row's check whose text is "Tab!=NULL"; ExpectFailure catches it.
    ExpectFailure([this] { Row->selectTab(nullptr); }, "Tab!=NULL");
}

TEST_F(ConsoleTabsFixture, DraggedTabPassesNeighboursAtTheirMiddles)
{
    CConsoleTab* A = add("A", 21);
    add("B", 22);
    add("C", 23);
    // The tabs start at 0, 96 and 192, so B's middle is at 96 + 48 = 144 and C's at 240.
    A->leftButtonDown(10, 5, 0);
    A->mouseMove(10 + 47, 5); // right edge 143, short of B's middle 144
    EXPECT_EQ(captions(Row.get()), (TNames{"A", "B", "C"}));
    // Mouse positions are relative to the dragged tab. After the first move A sits at 47, so local
    // x 12 moves it 2 further, to 49. Its right edge, 49 + 96 = 145, passes B's middle at 144 and
    // the two swap.
    A->mouseMove(10 + 2, 5); // right edge 145
    EXPECT_EQ(captions(Row.get()), (TNames{"B", "A", "C"}));
    EXPECT_EQ(A->getOffsetX(), 49);
    // The tab is held at 300 - 96 = 204, and its right edge of 300 passes C's middle at 240.
    A->mouseMove(10 + 500, 5); // held at the row's end: past C's middle
    EXPECT_EQ(captions(Row.get()), (TNames{"B", "C", "A"}));
    EXPECT_EQ(A->getOffsetX(), 300 - 96);
    // On release the tabs go back to the 96-pixel grid, as expectRow checks.
    A->leftButtonUp(0, 0, 0);
    expectRow({}, {"B", "C", "A"}, {});
}

TEST_F(ConsoleTabsFixture, NewTextFlashesThenStaysRedUntilViewed)
{
    CConsoleTab* A = add("A", 21);
    CConsoleTab* B = add("B", 22);
    Row->selectTab(A);
    B->setActive(false); // as the console marks a tab it does not select
    Row->update();
    EXPECT_FALSE(B->hasNewText());
    TickCounter = 100;
    // The line arrives at tick 100, and the flash deadline below comes out at 110, ten ticks
    // later.
    AppendTextLine("hello", 0, B->getTextBuffer(), 0, TALK_CHANNEL_MESSAGE, "Someone");
    Row->update();
    EXPECT_TRUE(B->hasNewText());
    EXPECT_EQ(B->getFlashUntil(), 110);
    TickCounter = 111;
    // Drawing at tick 111, past the deadline, clears the flash time, but the new-text mark stays
    // until the tab is viewed.
    Row->draw(SCREEN_SURFACE, 0, 0);
    EXPECT_EQ(B->getFlashUntil(), 0);
    EXPECT_TRUE(B->hasNewText());
    Row->selectTab(B);
    EXPECT_FALSE(B->hasNewText());

    // A welcome text marks nothing.
    AppendTextLine("welcome", 0, A->getTextBuffer(), 0, TALK_CHANNEL_MESSAGE, nullptr);
    A->getTextBuffer()->markAsRead();
    Row->update();
    EXPECT_FALSE(A->hasNewText());

    // A hidden tab lights its side.
    Row->setSize(96, 18);
    Row->handleEvent(TABS_EVENT_MOVE_LEFT);
    expectRow({"A"}, {"B"}, {});
    AppendTextLine("again", 0, A->getTextBuffer(), 0, TALK_CHANNEL_MESSAGE, "Someone");
    Row->update();
    bool NewText = false, Flashing = false;
    // Both values are filled through their references: the left side holds A, which has just got
    // text, so it reports new text that is still flashing.
    Row->hasNewTextLeft(NewText, Flashing);
    EXPECT_TRUE(NewText);
    EXPECT_TRUE(Flashing);
    Row->hasNewTextRight(NewText, Flashing);
    EXPECT_FALSE(NewText);
}

TEST_F(ConsoleTabsFixture, DeletedTabTellsTheServerByItsBuffer)
{
    struct TCase
    {
        const char* Name;
        int Channel;
        TalkMode Mode;
        bool Owner;
        bool LeaveOnClose;
        int Sent;
    };
    // Sent is the message type expected at byte 8, or -1 when nothing goes out. A conversation
    // tells the server nothing. An owned channel sends CLEAVECHANNEL only when it is set to leave
    // on close.
    const TCase Cases[] = {
        {"a channel", 5, TALK_CHANNEL_MESSAGE, false, false, CLEAVECHANNEL},
        {"the NPCs", NPC_CHANNEL_ID, TALK_FROM_NPC, false, false, CCLOSENPCCHANNEL},
        {"a conversation", -1, TALK_PRIVATE_MESSAGE, false, false, -1},
        {"someone's private channel", 12, TALK_CHANNEL_MESSAGE, false, false, CLEAVECHANNEL},
        {"an owned channel on leaving the screen", 13, TALK_CHANNEL_MESSAGE, true, false, -1},
        {"an owned channel closed", 14, TALK_CHANNEL_MESSAGE, true, true, CLEAVECHANNEL},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        CConsoleTab* Tab = add(Case.Name, Case.Channel, Case.Mode);
        CTextBuffer* Buffer = Tab->getTextBuffer();
        Buffer->setChannelOwner(Case.Owner);
        Buffer->setLeaveOnClose(Case.LeaveOnClose);
        // This throws away whatever adding the tab wrote, so the check after deletion sees only
        // what the deletion sent.
        takeSent();
        Row->deleteChild(Tab);
        EXPECT_EQ(takeSent(), Case.Sent);
        // After deletion, no filter refers to the buffer any more.
        EXPECT_EQ(FindFilterByBuffer(Buffer), -1);
    }
}

TEST_F(ConsoleTabsFixture, AppendedTabsStayInOrderBehindHiddenOnes)
{
    for (const char* Name : {"A", "B", "C", "D", "E"})
        add(Name, Name[0] - 'A' + 2);
    // Both overflowing tabs go to the right side in the order they were appended.
    expectRow({}, {"A", "B", "C"}, {"D", "E"});
}

TEST_F(ConsoleTabsFixture, SavesChannelTabsLeftToRight)
{
    add("Five", 5);
    add("Private", 12);
    add("One", 1);
    add("NPCs", NPC_CHANNEL_ID, TALK_FROM_NPC);
    add("Chat", -1, TALK_PRIVATE_MESSAGE);
    add("Three", 3);
    // Moving left hides Five on the left. The saved list still begins with it, so hidden tabs
    // count in left-to-right order too.
    Row->handleEvent(TABS_EVENT_MOVE_LEFT);
    OpenChannelList = {99};
    Row->saveOpenChannels();
    // The 99 already in the list is replaced, not added to. Of the six tabs only channels 5, NPC
    // and 3 are saved. The conversation, channel 12 and channel 1 are left out.
    EXPECT_EQ(OpenChannelList, (std::vector<int>{5, NPC_CHANNEL_ID, 3}));
}

TEST_F(ConsoleTabsFixture, LongCaptionIsShortenedWithTheFullOneAsTooltip)
{
    CConsoleTab* Long = add("  A rather long channel name  ", 5);
    // The caption is stored without its leading and trailing spaces, 26 characters long; the shown
    // caption is cut shorter and ends in "...".
    EXPECT_STREQ(Long->getCaption(), "A rather long channel name");
    const std::string Shown = Long->getShownCaption();
    EXPECT_LT(Shown.size(), 26u);
    EXPECT_EQ(Shown.substr(Shown.size() - 3), "...");
    Long->mouseHover(1, 1);
    EXPECT_STREQ(TooltipText, "A rather long channel name");
    // The tooltip is cleared so the short tab's check starts from nothing: a caption shown in full
    // sets no tooltip.
    SetTooltipText(nullptr);
    CConsoleTab* Short = add("Help", 7);
    Short->mouseHover(1, 1);
    EXPECT_EQ(TooltipText, nullptr);
}
} // namespace
