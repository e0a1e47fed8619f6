// Sliders and scroll bars: thumb geometry, dragging, clicks and auto-repeat
// beside the thumb, wheel, keys and the arrow-button composites.
#include "GuiTestSupport.h"

#include "foundation/Exception.h"
#include "gui/Buttons.h"
#include "gui/Keys.h"
#include "gui/ScrollBars.h"
#include "gui/Skins.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using namespace GuiTest;

namespace
{
// Event number the controls send to Host; tests compare Host.Events against it.
constexpr int EVENT_MOVED = 77;

class ScrollBarsTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        // Gives Host room for the 200-pixel slider and the clicks beside it.
        Host.setSize(600, 400);
    }

    // A slider of range 0..100 on a 200-pixel track inside the host.
    CGUISlider* addSlider(int Value, bool PageMode = false)
    {
        // The slider is 200 x 12 at the host's origin, so host x equals slider x in the tests
        // below.
        auto* Slider = new CGUISlider(0, 0, 200, 12, &Host, EVENT_MOVED);
        Slider->setRange(0, 100, Value);
        Slider->setPageMode(PageMode);
        Host.appendChild(Slider);
        // Clears any events from building the slider, so tests count only their own reports.
        Host.Events.clear();
        return Slider;
    }

    CEventSink Host;
};

// One thumb geometry case: range Min..Max, Value and Page on a track of Length pixels, with the
// expected thumb length and position.
struct TThumbCase
{
    int Min;
    int Max;
    int Value;
    int Page;
    int Length;
    int ThumbLength;
    int ThumbPos;
};

TEST_F(ScrollBarsTest, ThumbShowsTheVisibleShareAndTheValue)
{
    // Length is Page / (Max - Min + Page) of the track, truncated: 11 x 200 / 111 = 19.8 gives 19.
    // Position is the value's share of the free track: 50 x (200 - 19) / 100 = 90.5 gives 90. The
    // thumb never drops below 12 pixels. The full int range rows check that span and sums do not
    // overflow: an INT_MAX page is about a third of 300, i.e. 100.
    const TThumbCase Cases[] = {
        {0, 100, 0, 11, 200, 19, 0},     // 11 / 111 of the track, truncated
        {0, 100, 100, 11, 200, 19, 181}, // ends at the track's end
        {0, 100, 50, 11, 200, 19, 90},
        {0, 1, 0, 10, 110, 100, 0}, // 10 / 11: never the whole track
        {0, 1, 1, 10, 110, 100, 10},
        {0, 1000, 500, 1, 100, 12, 44}, // at least both thumb ends
        {-50, 50, 0, 0, 100, 12, 44},   // no page: the shortest thumb
        {INT_MIN, INT_MAX, INT_MAX, INT_MAX, 300, 100, 200},
        {INT_MIN, INT_MAX, 0, 10, 300, 12, 144},
    };
    for (const TThumbCase& C : Cases)
    {
        CGUIScrollbar Bar(0, 0, 12, C.Length);
        Bar.setRange(C.Min, C.Max, C.Value, C.Page);
        SCOPED_TRACE(testing::Message()
                     << C.Min << ".." << C.Max << " value " << C.Value << " page " << C.Page);
        EXPECT_EQ(Bar.getThumbLength(), C.ThumbLength);
        EXPECT_EQ(Bar.getThumbPos(), C.ThumbPos);
    }
}

TEST_F(ScrollBarsTest, DrawingListIsTrackAndThreeThumbPieces)
{
    CGUISlider* Slider = addSlider(50);
    const std::vector<TDrawingListEntry>& List = Slider->getDrawingList();
    ASSERT_EQ(List.size(), 4u);
    auto Entry = [&](int i) {
        return std::vector<int>{List[i].skin, List[i].x, List[i].y, List[i].width, List[i].height};
    };
    // The track covers the whole control. The three thumb pieces split the 19-pixel thumb at 90 as
    // 6 + 7 + 6: the middle piece starts at 96 and the last at 103.
    EXPECT_EQ(Entry(0), (std::vector<int>{196, 0, 0, 200, 12}));
    EXPECT_EQ(Entry(1), (std::vector<int>{197, 90, 0, 0, 0}));
    EXPECT_EQ(Entry(2), (std::vector<int>{198, 96, 0, 7, 12}));
    EXPECT_EQ(Entry(3), (std::vector<int>{199, 103, 0, 0, 0}));

    // Vertical bar: range 0..1 with page 10 on 110 pixels gives a 100-pixel thumb at 10, split as
    // 6 + 88 + 6.
    CGUIScrollbar Bar(0, 0, 12, 110);
    Bar.setRange(0, 1, 1, 10);
    const std::vector<TDrawingListEntry>& Vertical = Bar.getDrawingList();
    EXPECT_EQ(Vertical[0].skin, 188);
    EXPECT_EQ(Vertical[1].y, 10);
    EXPECT_EQ(Vertical[2].y, 16);
    EXPECT_EQ(Vertical[2].width, 12);
    EXPECT_EQ(Vertical[2].height, 88);
    EXPECT_EQ(Vertical[3].y, 104);

    // Without a range only the track is drawn.
    Bar.setRange(5, 5, 5, 10);
    // Min equal to Max leaves no range; entries 1 to 3 are emptied to skin 0.
    EXPECT_EQ(Bar.getDrawingList()[0].skin, 188);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(Bar.getDrawingList()[i].skin, 0);
}

// Pressing at x 5 on the thumb at 0 starts a drag with a grab offset of 5 and captures the pointer
// at the host.
TEST_F(ScrollBarsTest, DragFollowsThePointerAndStopsAtTheEnds)
{
    CGUISlider* Slider = addSlider(0);
    ASSERT_TRUE(Host.leftButtonDown(5, 6, 0));
    EXPECT_TRUE(Slider->isDragging());
    EXPECT_EQ(Host.getCapture(), Slider);

    // (pointer - grab offset) x 101 / 182 on every move, each one reported.
    const int Moves[][2] = {{95, 49}, {5 + 181, 100}, {1000, 100}, {-300, 0}, {40, 19}};
    // Worked values: (95 - 5) x 101 / 182 = 49.9 gives 49, 181 x 101 / 182 gives 100, and 35 x 101
    // / 182 gives 19. 1000 and -300 clamp to 100 and 0. The y of -200 shows that only x counts
    // during a drag.
    for (const auto& Move : Moves)
    {
        Host.mouseMove(Move[0], -200);
        EXPECT_EQ(Slider->getValue(), Move[1]) << "pointer at " << Move[0];
    }
    // Every move reports, including the clamped ones.
    EXPECT_EQ(Host.Events, std::vector<int>(5, EVENT_MOVED));

    // Releasing the drag changes nothing further, even beside the thumb.
    Host.leftButtonUp(190, 6, 0);
    // The release at 190 would be beside the thumb, but ending a drag never steps.
    EXPECT_EQ(Slider->getValue(), 19);
    EXPECT_FALSE(Slider->isDragging());
    EXPECT_FALSE(Slider->isPressed());
    EXPECT_EQ(Host.getCapture(), nullptr);
    Host.mouseMove(150, 6);
    EXPECT_EQ(Slider->getValue(), 19);
}

// setValue during a drag does not override the dragged 49. A narrower range still clamps it, here
// to the new maximum 20.
TEST_F(ScrollBarsTest, RangeRefreshDuringADragKeepsThePointersValue)
{
    CGUISlider* Slider = addSlider(0);
    Host.leftButtonDown(5, 6, 0);
    Host.mouseMove(95, 6);
    Slider->setRange(0, 100, 3);
    Slider->setValue(80);
    EXPECT_EQ(Slider->getValue(), 49);
    Slider->setRange(0, 20, 3);
    EXPECT_EQ(Slider->getValue(), 20);
}

// Stepping happens on release and in the release point's direction: a press at 150 released at 40
// goes down. A release at 201, outside the 200-pixel control, steps nothing, while 200 still
// counts.
TEST_F(ScrollBarsTest, ClickBesideTheThumbStepsByOneOrByAPage)
{
    struct TCase
    {
        bool PageMode;
        int Down;
        int Up;
        int Expected;
    };
    // The thumb of value 50 covers pixels 90..109; the far edge still counts
    // as inside for the release.
    const TCase Cases[] = {
        {false, 10, 10, 49},   {false, 150, 150, 51}, {false, 100, 100, 50}, {false, 90, 90, 50},
        {false, 109, 109, 50}, {true, 10, 10, 40},    {true, 150, 150, 60},  {true, 150, 200, 60},
        {true, 150, 201, 50},  {true, 150, 40, 40},
    };
    for (const TCase& C : Cases)
    {
        CGUISlider* Slider = addSlider(50, C.PageMode);
        Host.leftButtonDown(C.Down, 6, 0);
        // A press starts a drag only on the thumb, pixels 90 to 109 inclusive.
        EXPECT_EQ(Slider->isDragging(), In(C.Down, 90, 109));
        Host.leftButtonUp(C.Up, 6, 0);
        EXPECT_EQ(Slider->getValue(), C.Expected)
            << "page mode " << C.PageMode << " from " << C.Down << " to " << C.Up;
        EXPECT_EQ(Host.getCapture(), nullptr);
        Host.deleteChild(Slider);
    }

    // A release over the control after a press elsewhere is no click.
    CGUISlider* Slider = addSlider(50, true);
    // Called directly without a prior press, so the slider has no press to complete.
    Slider->leftButtonUp(10, 6, 0);
    EXPECT_EQ(Slider->getValue(), 50);
    EXPECT_TRUE(Host.Events.empty());
}

// The composite puts a 12-pixel arrow button before the slider, so the slider is 200 pixels wide
// at offset 12. Mouse wheel code 6 acts as the auto-repeat tick here.
TEST_F(ScrollBarsTest, HeldButtonBesideTheThumbRepeatsUntilTheThumbReachesThePointer)
{
    CGUIButtonSlider Root(0, 0, 224, 12, NO_TARGET, 0);
    CGUISlider* Slider = Root.getSlider();
    Slider->setRange(0, 100, 100);
    ASSERT_EQ(Slider->getOffsetX(), 12);

    // Pointer at slider pixel 40: the thumb of value 100 starts at 181.
    Root.leftButtonDown(52, 6, 0);
    std::vector<int> Values;
    // Each tick steps 10 toward the pointer at slider pixel 40. At value 20 the thumb starts at 20
    // x 181 / 100 = 36 and covers 36 to 55, which contains 40, so further ticks stop.
    for (int Tick = 0; Tick < 12; ++Tick)
    {
        EXPECT_TRUE(Root.mouseWheel(52, 6, 6));
        Values.push_back(Slider->getValue());
    }
    EXPECT_EQ(Values, (std::vector<int>{90, 80, 70, 60, 50, 40, 30, 20, 20, 20, 20, 20}));
    // Released on the thumb: nothing more.
    Root.leftButtonUp(52, 6, 0);
    EXPECT_EQ(Slider->getValue(), 20);
    EXPECT_EQ(Root.getCapture(), nullptr);

    // Auto-repeat without a press, or while dragging, steps nothing.
    Root.mouseWheel(20, 6, 6);
    EXPECT_EQ(Slider->getValue(), 20);
    // Presses two pixels into the thumb to start a drag; the host x adds the slider's offset of
    // 12.
    Root.leftButtonDown(12 + Slider->getThumbPos() + 2, 6, 0);
    ASSERT_TRUE(Slider->isDragging());
    Root.mouseWheel(20, 6, 6);
    EXPECT_EQ(Slider->getValue(), 20);
    Root.leftButtonUp(12 + Slider->getThumbPos() + 2, 6, 0);
}

// Step 3 and range 0..10 from 5: wheel code 2 adds 3 and code 1 subtracts 3, clamped to the range.
// Code 7 changes nothing, yet mouseWheel still reports the event as handled.
TEST_F(ScrollBarsTest, WheelAndKeysStepWithinTheRange)
{
    CGUIButtonScrollbar Bar(0, 0, 12, 100, 3);
    CGUIScrollbar* Inner = Bar.getScrollbar();
    Inner->setRange(0, 10, 5, 4);

    struct TCase
    {
        int x;
        int y;
        int Code;
        int Expected;
    };
    // Over the bar, over an arrow button (which lets wheel turns pass) and
    // outside the composite.
    const TCase Cases[] = {{6, 50, 2, 8},   {6, 50, 2, 10}, {6, 50, 2, 10}, {6, 3, 1, 7}, {6, 95, 1, 4},
                           {50, 500, 1, 1}, {6, 50, 1, 0},  {6, 50, 1, 0},  {6, 50, 7, 0}};
    for (const TCase& C : Cases)
    {
        // The case at (50, 500) lies outside the composite but still steps.
        EXPECT_TRUE(Bar.mouseWheel(C.x, C.y, C.Code));
        EXPECT_EQ(Inner->getValue(), C.Expected) << C.x << "," << C.y << " code " << C.Code;
    }

    Bar.keyPress(KEY_DOWN);
    EXPECT_EQ(Inner->getValue(), 3);
    // A vertical bar ignores KEY_RIGHT and a shifted KEY_DOWN, so the value stays at 3.
    Bar.keyPress(KEY_RIGHT);
    Bar.keyPress(KEY_DOWN | KEYFLAG_SHIFT);
    EXPECT_EQ(Inner->getValue(), 3);
    // KEY_UP steps down by 3 from 3 to 0.
    Bar.keyPress(KEY_UP);
    EXPECT_EQ(Inner->getValue(), 0);

    // The slider fires for every key, also when nothing changes.
    CGUISlider* Slider = addSlider(0);
    // KEY_LEFT at 0 clamps and KEY_UP and 'a' leave the value, yet all five keys report.
    Slider->setStep(5);
    for (int Key : {KEY_RIGHT, KEY_LEFT, KEY_LEFT, KEY_UP, int{'a'}})
        Slider->keyPress(Key);
    EXPECT_EQ(Slider->getValue(), 0);
    EXPECT_EQ(Host.Events.size(), 5u);
    Slider->keyPress(KEY_RIGHT);
    EXPECT_EQ(Slider->getValue(), 5);
}

// Step 2, range 0..20 from 0. On the bottom arrow, pixels 88 to 99, each repeat tick steps 2 and
// the release steps once more, so the value goes from 4 to 6.
TEST_F(ScrollBarsTest, ArrowButtonsStepAndRepeatWhileHeld)
{
    CGUIButtonScrollbar Bar(0, 0, 12, 100, 2);
    CGUIScrollbar* Inner = Bar.getScrollbar();
    Inner->setRange(0, 20, 0, 5);

    // Down arrow at the bottom: two repeat ticks and the release.
    Bar.leftButtonDown(5, 95, 0);
    Bar.mouseWheel(5, 95, 6);
    Bar.mouseWheel(5, 95, 6);
    EXPECT_EQ(Inner->getValue(), 4);
    Bar.leftButtonUp(5, 95, 0);
    EXPECT_EQ(Inner->getValue(), 6);

    // Up arrow, moved off before the release: only the press's repeats count.
    Bar.leftButtonDown(5, 5, 0);
    Bar.mouseWheel(5, 5, 6);
    // Moving off the up arrow makes the next tick and the release step nothing; only the first
    // tick, 6 to 4, counts.
    Bar.mouseMove(5, 50);
    Bar.mouseWheel(5, 50, 6);
    Bar.leftButtonUp(5, 50, 0);
    EXPECT_EQ(Inner->getValue(), 4);
    EXPECT_EQ(Bar.getCapture(), nullptr);

    // The button slider's arrows step by one and report through the slider.
    CGUIButtonSlider Slider(TSliderRange{0, 10, 0, 11}, &Host, EVENT_MOVED);
    // A 100-pixel composite puts the right arrow at 88 to 99, so the press and release at 95 step
    // the slider from 0 to 1.
    Slider.setSize(100, 12);
    Slider.leftButtonDown(95, 5, 0);
    Slider.leftButtonUp(95, 5, 0);
    Slider.handleEvent(6);
    Slider.handleEvent(5);
    Slider.handleEvent(99);
    // Three reports arrive through the slider in all, while the value stays 1.
    EXPECT_EQ(Slider.getSlider()->getValue(), 1);
    EXPECT_EQ(Host.Events, (std::vector<int>{EVENT_MOVED, EVENT_MOVED, EVENT_MOVED}));
}

TEST_F(ScrollBarsTest, ReportsFollowTheOwnersCalls)
{
    CGUISlider* Slider = addSlider(30);
    // setRange clamps the value 70 to the new maximum 50, keeps the page at 11 and reports
    // nothing.
    Slider->setRange(0, 50, 70);
    EXPECT_EQ(Slider->getValue(), 50);
    EXPECT_EQ(Slider->getPage(), 11);
    EXPECT_TRUE(Host.Events.empty());
    // setValue reports on every call, also when the value stays 50; -4 clamps to 0.
    Slider->setValue(50);
    Slider->setValue(-4);
    EXPECT_EQ(Slider->getValue(), 0);
    EXPECT_EQ(Host.Events, (std::vector<int>{EVENT_MOVED, EVENT_MOVED}));

    // A range with Min above Max, a value above Max, and a step of 0 each throw.
    EXPECT_THROW(Slider->setRange(3, 2, 0), TMyException);
    EXPECT_THROW(CGUISlider(TSliderRange{0, 10, 11, 5}, NO_TARGET, 0), TMyException);
    EXPECT_THROW(CGUIButtonScrollbar(0, 0, 12, 50, 0), TMyException);
}

TEST_F(ScrollBarsTest, ControlWithoutRangeIgnoresInput)
{
    CGUISlider* Slider = addSlider(0);
    Slider->setRange(7, 7, 7);
    // A range of one value disables the control.
    EXPECT_FALSE(Slider->isEnabled());
    // The press is still consumed but takes no capture, so the move, release, wheel and key that
    // follow change nothing.
    EXPECT_TRUE(Host.leftButtonDown(3, 3, 0));
    EXPECT_EQ(Host.getCapture(), nullptr);
    Host.mouseMove(150, 3);
    Host.leftButtonUp(150, 3, 0);
    Host.mouseWheel(150, 3, 2);
    Slider->keyPress(KEY_RIGHT);
    EXPECT_EQ(Slider->getValue(), 7);
    EXPECT_TRUE(Host.Events.empty());
}

TEST_F(ScrollBarsTest, TrackNoLongerThanTheThumbDoesNotMove)
{
    // A 10-pixel track under a 12-pixel thumb, and a track exactly as long.
    for (int Length : {10, 12})
    {
        // Tracks of 10 and 12 pixels leave no free length beside the 12-pixel thumb, so the drag
        // maps every pointer position to 0.
        CGUIScrollbar* Bar = new CGUIScrollbar(0, 0, 12, Length);
        Host.appendChild(Bar);
        Bar->setRange(0, 100, 0, 1);
        Host.leftButtonDown(5, 1, 0);
        ASSERT_TRUE(Bar->isDragging());
        Host.mouseMove(5, 300);
        EXPECT_EQ(Bar->getValue(), 0);
        Host.leftButtonUp(5, 300, 0);
        Host.deleteChild(Bar);
    }
}

TEST_F(ScrollBarsTest, LostCaptureEndsThePress)
{
    CGUISlider* Slider = addSlider(0);
    Host.leftButtonDown(5, 6, 0);
    ASSERT_TRUE(Slider->isDragging());
    // Losing the capture clears both the drag and the pressed state.
    Host.cancelCapture();
    EXPECT_FALSE(Slider->isDragging());
    EXPECT_FALSE(Slider->isPressed());
    EXPECT_EQ(Host.getCapture(), nullptr);
    // Neither the moves nor the release that follow change anything.
    Host.mouseMove(150, 6);
    Host.leftButtonUp(150, 6, 0);
    EXPECT_EQ(Slider->getValue(), 0);
    EXPECT_TRUE(Host.Events.empty());
}

TEST_F(ScrollBarsTest, CompositesKeepTheirFixedThicknessAndMinimumLength)
{
    struct TCase
    {
        int Width;
        int Height;
        int InnerLength;
        int Total;
    };
    // Width 100 leaves 100 - 2 x 12 = 76 for the inner slider. Width 20 is raised to the minimum
    // of 38, which leaves 14. The thickness is always forced to 12.
    for (const TCase& C : {TCase{100, 50, 76, 100}, TCase{20, 5, 14, 38}})
    {
        CGUIButtonSlider Slider(10, 20, C.Width, C.Height, NO_TARGET, 0);
        EXPECT_EQ(Slider.getOffsetX(), 10);
        EXPECT_EQ(Slider.getWidth(), C.Total);
        EXPECT_EQ(Slider.getHeight(), 12);
        EXPECT_EQ(Slider.getSlider()->getWidth(), C.InnerLength);
        EXPECT_EQ(Slider.getSlider()->getOffsetX(), 12);
        EXPECT_EQ(Slider.getRightButton()->getOffsetX(), 12 + C.InnerLength);
        EXPECT_EQ(Slider.getSlider()->getStep(), 1);

        // Width and height are swapped for the vertical composite; its width is forced to 12 and
        // its length follows the same rules.
        CGUIButtonScrollbar Bar(0, 0, C.Height, C.Width, 1);
        EXPECT_EQ(Bar.getWidth(), 12);
        EXPECT_EQ(Bar.getHeight(), C.Total);
        EXPECT_EQ(Bar.getScrollbar()->getOffsetY(), 12);
        EXPECT_EQ(Bar.getDownButton()->getOffsetY(), 12 + C.InnerLength);
    }
    CGUIButtonScrollbar Bar(0, 0, 12, 38, 1);
    EXPECT_EQ(Bar.getMinimumWidth(), 12);
    EXPECT_EQ(Bar.getMinimumHeight(), 38);
    CGUIButtonSlider Slider(0, 0, 38, 12, NO_TARGET, 0);
    EXPECT_EQ(Slider.getMinimumWidth(), 38);
    EXPECT_EQ(Slider.getMinimumHeight(), 12);
}

class ScrollBarsDrawingTest : public CGuiDrawingTest
{
};

TEST_F(ScrollBarsDrawingTest, ArrowsTrackAndThumbAreDrawnInPlace)
{
    CGUIButtonScrollbar Bar(0, 0, 12, 100, 1);
    // The inner bar starts at y 50 + 12 = 62 and runs 76 pixels.
    Bar.getScrollbar()->setRange(0, 10, 10, 4);
    // 4 / 14 of a 76-pixel track: a 21-pixel thumb at its end, from 55.
    ASSERT_EQ(Bar.getScrollbar()->getThumbPos(), 55);
    Bar.draw(SCREEN_SURFACE, 100, 50);
    // Expected skin and skin y at screen x 103 (skin x 3): the up arrow at 50, the track from 62
    // and, tiled, at 116 (row 54). Thumb pieces begin at 62 + 55 = 117, 117 + 6 = 123 and 117 + 21
    // - 6 = 132, and the down arrow at 62 + 76 = 138.
    const int Expected[][3] = {{192, 50, 0},  {188, 62, 0},  {188, 116, 54}, {189, 117, 0},
                               {190, 123, 0}, {191, 132, 0}, {194, 138, 0}};
    for (const auto& E : Expected)
    {
        int SkinX = -1;
        int SkinY = -1;
        EXPECT_TRUE(skinPointAt(103, E[1], E[0], SkinX, SkinY)) << "skin " << E[0] << " at " << E[1];
        EXPECT_EQ(SkinX, 3);
        EXPECT_EQ(SkinY, E[2]) << "skin " << E[0];
    }
}
} // namespace
