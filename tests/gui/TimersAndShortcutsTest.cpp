// Object timers and the hot-key table.
#include "GuiTestSupport.h"

#include "foundation/Clock.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "gui/ObjectTimer.h"
#include "gui/Shortcuts.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace GuiTest;

namespace
{
// Fixture for the timer tests: each test starts with an empty timer table and a GUI clock it moves
// by hand, so a tick covers exactly the milliseconds passed to step.
class ObjectTimers : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        // Every slot from min to max is cleared, so the first timer a test creates lands in slot 0
        // even if earlier tests left timers behind.
        for (int i = ObjectTimerList.min; i <= ObjectTimerList.max; ++i)
            ObjectTimerList.at(i) = nullptr;
        Now = 0;
        HoldGUIClock(Now);
        // Because of this first call, the first step(100) counts 100 milliseconds from Now = 0.
        TickObjectTimers(); // the first call only takes the time
    }
    // Moves the held clock forward and runs one tick; the tests count on each live timer firing
    // once per call.
    void step(int Milliseconds)
    {
        Now += Milliseconds;
        HoldGUIClock(Now);
        TickObjectTimers();
    }
    // Linear search of the table; -1 means the timer holds no slot, as after it finished or was
    // deleted.
    int slotOf(const CObjectTimer* Timer)
    {
        for (int i = ObjectTimerList.min; i <= ObjectTimerList.max; ++i)
            if (ObjectTimerList.at(i) == Timer)
                return i;
        return -1;
    }
    int Now = 0;
    CEventSink Sink;
};

// A sink that deletes or starts timers from its handler.
class CBusyOwner : public CGUIComposite
{
public:
    void handleEvent(int Event) override
    {
        Events.push_back(Event);
        // Victim is registered after the timer that sends event 1, so deleting it here removes it
        // before its own turn in the same tick, and 9 never appears.
        if (Event == 1 && Victim)
            Victim.reset();
        // The guard matters on the second tick, when event 2 arrives again; without it the running
        // timer would be replaced by a new one.
        if (Event == 2 && !Started)
            Started = std::make_unique<CObjectTimer>(3, this, 3);
        if (Event == 4)
            Own.reset(); // the timer that is firing, on its last tick
    }
    std::vector<int> Events;
    std::unique_ptr<CObjectTimer> Victim;
    std::unique_ptr<CObjectTimer> Started;
    std::unique_ptr<CObjectTimer> Own;
};
} // namespace

TEST_F(ObjectTimers, CountsDownFiresEveryTickAndFreesItsSlot)
{
    // A count of zero is finished at once, and Zero takes no slot, which is why Timer below gets
    // slot 0.
    CObjectTimer Zero(0, &Sink, 9);
    EXPECT_TRUE(Zero.isFinished());
    CObjectTimer Timer(5, &Sink, 31);
    EXPECT_EQ(slotOf(&Timer), 0);
    for (int i = 0; i < 4; ++i)
        step(100);
    EXPECT_FALSE(Timer.isFinished());
    // After four 100 ms steps, 100 is left: a count of 5 runs down over 500 ms here.
    EXPECT_EQ(Timer.getRemaining(), 100);
    step(100);
    EXPECT_TRUE(Timer.isFinished());
    EXPECT_EQ(Sink.Events, std::vector<int>(5, 31));
    // Once finished, the timer gives up its slot and no further tick fires it.
    EXPECT_EQ(slotOf(&Timer), -1);
    step(100);
    EXPECT_EQ(Sink.Events.size(), 5u);
}

TEST_F(ObjectTimers, OverlongTickStopsAtZeroAndNegativeTimeNeverRunsDown)
{
    CObjectTimer Short(2, &Sink, 1);
    CObjectTimer Endless(-1, &Sink, 2);
    // One 1000 ms step is longer than Short's whole count: the remaining time stops at 0 rather
    // than going negative, and Short fires only once.
    step(1000);
    EXPECT_EQ(Short.getRemaining(), 0);
    EXPECT_TRUE(Short.isFinished());
    step(1000);
    step(1000);
    // Both timers fire on the first tick; after that only Endless fires, giving 1, 2, 2, 2.
    EXPECT_EQ(Sink.Events, (std::vector<int>{1, 2, 2, 2}));
    EXPECT_FALSE(Endless.isFinished());
}

TEST_F(ObjectTimers, SlotsAreReusedLowestFirst)
{
    auto First = std::make_unique<CObjectTimer>(5, &Sink, 1);
    CObjectTimer Second(5, &Sink, 2);
    CObjectTimer Third(5, &Sink, 3);
    EXPECT_EQ((std::vector<int>{slotOf(First.get()), slotOf(&Second), slotOf(&Third)}),
              (std::vector<int>{0, 1, 2}));
    // Deleting First frees slot 0, and Fourth takes that slot rather than slot 3.
    First.reset();
    CObjectTimer Fourth(5, &Sink, 4);
    EXPECT_EQ(slotOf(&Fourth), 0);
}

TEST_F(ObjectTimers, TimersDeletedOrStartedWhileTimersFire)
{
    CBusyOwner Owner;
    CObjectTimer Deleter(5, &Owner, 1);
    Owner.Victim = std::make_unique<CObjectTimer>(5, &Owner, 9);
    CObjectTimer Starter(5, &Owner, 2);
    Owner.Own = std::make_unique<CObjectTimer>(1, &Owner, 4);
    // Slots are Deleter 0, Victim 1, Starter 2 and Own 3; this tick fires 1, then 2, which starts
    // a timer in slot 1 after Victim has left it, and then 4.
    step(100);
    // The victim was deleted before its turn; the new timer took its free
    // slot and waits for the next tick; the last tick of Own deleted it.
    EXPECT_EQ(Owner.Events, (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(Owner.Own, nullptr);
    EXPECT_EQ(slotOf(Owner.Started.get()), 1);
    step(100);
    // The second tick runs Deleter (Victim is already gone), then Started in slot 1, then Starter;
    // Own has already been deleted.
    EXPECT_EQ(Owner.Events, (std::vector<int>{1, 2, 4, 1, 3, 2}));
}

namespace
{
class HotKeys : public CGuiTest
{
protected:
    CEventSink Sink;
};
} // namespace

// Shift is ignored and letters match in either case, but the other modifiers must match exactly;
// an unregistered key returns false.
TEST_F(HotKeys, DispatchFoldsShiftAndLetterCase)
{
    EXPECT_FALSE(DispatchShortcut('F' | KEYFLAG_CTRL));
    RegisterShortcut('F' | KEYFLAG_CTRL, &Sink, 504);
    RegisterShortcut(KEY_RETURN | KEYFLAG_ALT, &Sink, 505);
    EXPECT_TRUE(DispatchShortcut('F' | KEYFLAG_CTRL | KEYFLAG_SHIFT));
    EXPECT_TRUE(DispatchShortcut('f' | KEYFLAG_CTRL));
    EXPECT_TRUE(DispatchShortcut(KEY_RETURN | KEYFLAG_ALT));
    EXPECT_FALSE(DispatchShortcut('F' | KEYFLAG_ALT));
    EXPECT_FALSE(DispatchShortcut('F'));
    EXPECT_EQ(Sink.Events, (std::vector<int>{504, 504, 505}));
}

TEST_F(HotKeys, RegisterRetargetsGrowsAndUnregisterMovesTheLast)
{
    CEventSink Other;
    RegisterShortcut(0x441, &Sink, 1);
    RegisterShortcut(0x442, &Sink, 2);
    RegisterShortcut(0x443, &Sink, 3);
    // Registering a key that is already in the table only gives it a new target, so the count
    // stays 3.
    RegisterShortcut(0x442, &Other, 20);
    EXPECT_EQ(ShortcutCount, 3);
    UnregisterShortcut(0x441);
    EXPECT_EQ(ShortcutCount, 2);
    // Unregistering moves the last entry into the freed place, so 0x443 moves to index 0; an
    // unknown key changes nothing.
    EXPECT_EQ(ShortcutList.at(0).Key, 0x443);
    UnregisterShortcut(0x999);
    EXPECT_EQ(ShortcutCount, 2);
    EXPECT_TRUE(DispatchShortcut(0x442));
    EXPECT_EQ(Other.Events, (std::vector<int>{20}));
    for (int Key = 0; Key < 50; ++Key)
        RegisterShortcut(KEYFLAG_ALT | (KEY_F1 + Key), &Sink, Key);
    EXPECT_EQ(ShortcutCount, 52);
    // After the list grows, it has room for more entries than it holds: 61 places for 52 entries.
    EXPECT_EQ(ShortcutList.space, 61);
    EXPECT_TRUE(DispatchShortcut(KEYFLAG_ALT | (KEY_F1 + 49)));
    EXPECT_EQ(Sink.Events.back(), 49);
}

TEST_F(HotKeys, LensHelpIdMarksOnlyChanges)
{
    // The test expects setting 0 first to leave the flag false; only a different id raises it, and
    // setting the same id again does not.
    SetLensHelpID(0);
    EXPECT_FALSE(LensHelpChanged);
    SetLensHelpID(1000);
    EXPECT_TRUE(LensHelpChanged);
    LensHelpChanged = false;
    SetLensHelpID(1000);
    EXPECT_FALSE(LensHelpChanged);
}

TEST(InputState, BlinkPhaseChangesEveryThirdTick)
{
    const int Phases[] = {0, 0, 0, 1, 1, 1, 0, 0, 0};
    for (int Tick = 0; Tick < 9; ++Tick)
    {
        TickCounter = Tick;
        // The phase flips every three ticks: ticks 0 to 2 give 0, 3 to 5 give 1, and 6 to 8 give 0
        // again.
        EXPECT_EQ(IsBlinkPhase(), Phases[Tick]) << Tick;
    }
    // The counter is reset so that later tests start from tick 0.
    TickCounter = 0;
}
