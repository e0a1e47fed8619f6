/*
 * CGUIRangeControl holds Min, Max, Value, Page and Step and turns them into a track plus a
 * three-piece thumb. It also turns mouse, wheel and key input into value changes. Each change made
 * by input ends in settle, which clamps the value, calls reportChange (only the slider fires its
 * event there) and redraws. CGUISlider and CGUIScrollbar differ in their TAxisLook, their Page
 * handling and that reporting. CGUIArrowControl puts a range control between two buttons whose
 * events step it by Step, and passes wheel turns and keys on to it. Pressed, Dragging and
 * DragPress follow one press from leftButtonDown through mouseMove to leftButtonUp.
 */
#include "gui/ScrollBars.h"

#include "foundation/Exception.h"
#include "foundation/Utils.h"
#include "gui/Buttons.h"
#include "gui/Keys.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
// Indexes into the drawing list; update clears all four on every call and fills the thumb entries
// only when the control is enabled.
enum : int
{
    DRAWING_TRACK = 0,
    DRAWING_THUMB_START = 1,
    DRAWING_THUMB_MIDDLE = 2,
    DRAWING_THUMB_END = 3,
    DRAWING_ENTRIES = 4,
};

// Button events of the two composites.
enum : int
{
    EVENT_SCROLL_UP = 3,
    EVENT_SCROLL_DOWN = 4,
    EVENT_SLIDE_LEFT = 5,
    EVENT_SLIDE_RIGHT = 6,
};

// Wheel codes compared in mouseWheel. The repeat code steps beside the thumb only while a press is
// held that did not grab the thumb.
constexpr int WHEEL_UP = 1;
constexpr int WHEEL_DOWN = 2;
constexpr int WHEEL_REPEAT = 6;

// Clamps in 64 bits before narrowing, so a sum such as the largest int plus a step cannot wrap.
int ClampToInt(int64_t Value, int Low, int High)
{
    return static_cast<int>(std::clamp<int64_t>(Value, Low, High));
}

// The value one step away, kept inside the control's range.
int SteppedValue(const CGUIRangeControl& Control, int Direction)
{
    // For example, Value 5, Step 3 and Direction -1 with Min 0 give 2. Value 1 gives -2, which is
    // clamped to 0.
    return ClampToInt(int64_t{Control.getValue()} + int64_t{Direction} * Control.getStep(), Control.getMin(),
                      Control.getMax());
}

CGUIRangeControl::TAxisLook SliderLook()
{
    // The values follow TAxisLook's order: Horizontal, Track, ThumbStart, ThumbMiddle, ThumbEnd,
    // KeyLower, KeyRaise.
    return {true, 196, 197, 198, 199, KEY_LEFT, KEY_RIGHT};
}

CGUIRangeControl::TAxisLook ScrollbarLook()
{
    return {false, 188, 189, 190, 191, KEY_UP, KEY_DOWN};
}

CGUIArrowControl::TArrowLook SliderArrows()
{
    // The values follow TArrowLook's order: Horizontal, then the skins and event of the lower
    // button, then those of the raising one.
    return {true, 200, 201, EVENT_SLIDE_LEFT, 202, 203, EVENT_SLIDE_RIGHT};
}

CGUIArrowControl::TArrowLook ScrollbarArrows()
{
    return {false, 192, 193, EVENT_SCROLL_UP, 194, 195, EVENT_SCROLL_DOWN};
}
} // namespace

// ---- The shared control ----

CGUIRangeControl::CGUIRangeControl(const TAxisLook& _Look) : Look(_Look)
{
    setDrawingListLength(DRAWING_ENTRIES);
}

int CGUIRangeControl::length() const
{
    return Look.Horizontal ? getWidth() : getHeight();
}

bool CGUIRangeControl::isInside(int x, int y) const
{
    return In(x, 0, getWidth()) && In(y, 0, getHeight());
}

void CGUIRangeControl::assignRange(int _Min, int _Max, int _Value)
{
    ASSERT2(_Min<=_Max, _Min, _Max);
    Min = _Min;
    Max = _Max;
    // Min equal to Max disables the control. update then draws only the track and returns before
    // dividing by Max - Min, so that division never sees zero.
    Enabled = Min != Max;
    // During a drag the dragged value is kept, and the clamp below only fits it into the new
    // range.
    if (!Dragging)
        Value = _Value;
    Clamp(Value, Min, Max);
}

void CGUIRangeControl::setValue(int _Value)
{
    if (!Dragging)
        Value = _Value;
    // settle runs even during a drag, so a slider still reports its current, unchanged value.
    settle();
}

void CGUIRangeControl::settle()
{
    Clamp(Value, Min, Max);
    reportChange();
    update();
}

void CGUIRangeControl::moveBy(int64_t Delta)
{
    Value = ClampToInt(int64_t{Value} + Delta, Min, Max);
}

void CGUIRangeControl::stepBeside(int p)
{
    // In page mode, which addControl switches on, a click beside the thumb moves Page - 1;
    // otherwise it moves 1. With Page 11 that is 10.
    int Amount = PageMode ? Page - 1 : 1;
    // A point from ThumbPos to ThumbPos + ThumbLength inclusive is on the thumb and moves nothing.
    if (p < ThumbPos)
        moveBy(-int64_t{Amount});
    else if (int64_t{p} > int64_t{ThumbPos} + ThumbLength)
        moveBy(Amount);
}

void CGUIRangeControl::setSize(int _Width, int _Height)
{
    CGUIComponent::setSize(_Width, _Height);
    update();
}

void CGUIRangeControl::update()
{
    std::vector<TDrawingListEntry>& List = DrawingList;
    // Resets every entry first, so a disabled control draws only the track, with no thumb left
    // from before.
    List.assign(DRAWING_ENTRIES, TDrawingListEntry{});
    List[DRAWING_TRACK] = {Look.Track, 0, 0, getWidth(), getHeight(), 0, 0};
    if (!Enabled)
        return;

    int Length = length();
    const TSkin& StartSkin = Skins[Look.ThumbStart];
    const TSkin& EndSkin = Skins[Look.ThumbEnd];
    int StartLength = Look.Horizontal ? StartSkin.width : StartSkin.height;
    int EndLength = Look.Horizontal ? EndSkin.width : EndSkin.height;

    // The thumb shows the visible share of the range.
    int64_t Span = int64_t{Max} - Min;
    // Ratio is Page / (Span + Page). For Min 0, Max 90 and Page 10 it is 0.1, so a 200-long track
    // gets a 20-long thumb, then raised to at least the start and end skins together.
    float Ratio = Page > 0 ? static_cast<float>(Page) / static_cast<float>(Span + Page) : 0.0f;
    ThumbLength = Ratio < 1.0f ? static_cast<int>(Ratio * static_cast<float>(Length)) : Length;
    ThumbLength = std::max(ThumbLength, StartLength + EndLength);
    // Maps Value onto the thumb's travel. In the example above, Value 45 gives 45 * 180 / 90 = 90.
    int64_t Position = (int64_t{Value} - Min) * (int64_t{Length} - ThumbLength) / Span;
    // When the minimum thumb is longer than the track, the position is pulled back so the thumb
    // ends at the track's end.
    if (Position + ThumbLength > Length)
        Position = int64_t{Length} - ThumbLength;
    ThumbPos = static_cast<int>(Position);

    int MiddleStart = ThumbPos + StartLength;
    int MiddleLength = ThumbLength - StartLength - EndLength;
    int EndStart = ThumbPos + ThumbLength - EndLength;
    if (Look.Horizontal)
    {
        List[DRAWING_THUMB_START] = {Look.ThumbStart, ThumbPos, 0, 0, 0, 0, 0};
        List[DRAWING_THUMB_MIDDLE] = {Look.ThumbMiddle, MiddleStart, 0, MiddleLength, getHeight(), 0, 0};
        List[DRAWING_THUMB_END] = {Look.ThumbEnd, EndStart, 0, 0, 0, 0, 0};
    }
    else
    {
        List[DRAWING_THUMB_START] = {Look.ThumbStart, 0, ThumbPos, 0, 0, 0, 0};
        List[DRAWING_THUMB_MIDDLE] = {Look.ThumbMiddle, 0, MiddleStart, getWidth(), MiddleLength, 0, 0};
        List[DRAWING_THUMB_END] = {Look.ThumbEnd, 0, EndStart, 0, 0, 0, 0};
    }
}

bool CGUIRangeControl::mouseMove(int x, int y)
{
    if (!Dragging || !Enabled)
        return true;
    // A track no longer than its thumb leaves the thumb nowhere to go.
    int64_t Travel = int64_t{length()} - ThumbLength;
    if (Travel <= 0)
        return true;
    // Beyond either end the value stays at the limit; clamping the offset
    // first keeps the product inside 64 bits for any range.
    int64_t Offset = std::clamp<int64_t>(int64_t{along(x, y)} - GrabOffset, 0, Travel + 1);
    // The range splits into Travel + 1 equal buckets. With Min 0, Max 9 and Travel 99, an offset
    // of 50 gives 50 * 10 / 100 = 5. An offset of 100 gives 10, which is clamped to 9.
    uint64_t Range = static_cast<uint64_t>(int64_t{Max} - Min + 1);
    int64_t Shift =
        static_cast<int64_t>(static_cast<uint64_t>(Offset) * Range / static_cast<uint64_t>(Travel + 1));
    Value = ClampToInt(int64_t{Min} + Shift, Min, Max);
    settle();
    return true;
}

bool CGUIRangeControl::leftButtonDown(int x, int y, int)
{
    if (!Enabled)
        return true;
    // A second press without a release (a double click) keeps the capture it holds.
    if (!Pressed)
        setCapture(this);
    Pressed = true;
    int p = along(x, y);
    // A press on the thumb starts a drag. GrabOffset keeps the grabbed point under the mouse while
    // mouseMove runs.
    if (ThumbPos <= p && int64_t{p} <= int64_t{ThumbPos} + ThumbLength)
    {
        GrabOffset = p - ThumbPos;
        Dragging = true;
    }
    // Kept apart from Dragging because releaseCapture clears Dragging before leftButtonUp checks
    // whether this press was a drag.
    DragPress = Dragging;
    return true;
}

bool CGUIRangeControl::leftButtonUp(int x, int y, int)
{
    // Read before releaseCapture, which changes Dragging, and before the flags are cleared.
    bool WasPressed = Pressed;
    bool WasDrag = DragPress;
    if (Pressed)
    {
        releaseCapture(nullptr);
        Pressed = false;
    }
    DragPress = false;
    // A press that did not grab the thumb and is released inside the control steps toward the
    // release point.
    if (Enabled && WasPressed && !WasDrag && isInside(x, y))
    {
        stepBeside(along(x, y));
        settle();
    }
    return true;
}

bool CGUIRangeControl::mouseWheel(int x, int y, int Code)
{
    if (!Enabled)
        return true;
    if (Code == WHEEL_UP)
        moveBy(-int64_t{Step});
    else if (Code == WHEEL_DOWN)
        moveBy(Step);
    else if (Code == WHEEL_REPEAT && Pressed && !Dragging && isInside(x, y))
        stepBeside(along(x, y));
    // settle runs for every code, also for codes that changed nothing.
    settle();
    return true;
}

void CGUIRangeControl::keyPress(int Key)
{
    if (!Enabled)
        return;
    if (Key == Look.KeyLower)
        moveBy(-int64_t{Step});
    else if (Key == Look.KeyRaise)
        moveBy(Step);
    settle();
}

void CGUIRangeControl::releaseCapture(CGUIComponent* Child)
{
    // Losing capture ends any drag, whatever the caller is.
    Dragging = false;
    CGUIElement::releaseCapture(Child);
}

void CGUIRangeControl::cancelCapture()
{
    Dragging = false;
    Pressed = false;
    DragPress = false;
    CGUIElement::cancelCapture();
}

// ---- Slider ----

CGUISlider::CGUISlider(int x, int y, int _Width, int _Height, CGUIComponent* Target, int EventId)
    : CGUIRangeControl(SliderLook()), Event{Target, EventId}
{
    // Page 11 here, and setRange sets it to 11 again, so a Page taken from TSliderRange lasts only
    // until the next setRange.
    Page = 11;
    setOffset(x, y);
    setSize(_Width, _Height);
}

CGUISlider::CGUISlider(const TSliderRange& Range, CGUIComponent* Target, int EventId)
    : CGUIRangeControl(SliderLook()), Event{Target, EventId}
{
    int _Min = Range.Min;
    int _Max = Range.Max;
    int _Value = Range.Value;
    ASSERT2(_Min<=_Max, _Min, _Max);
    // The range constructor requires Value inside the range and sets no offset or size.
    ASSERT1(In(_Value,_Min,_Max), _Value);
    Min = _Min;
    Max = _Max;
    Value = _Value;
    Page = Range.Page;
    Enabled = Min != Max;
    update();
}

void CGUISlider::setRange(int _Min, int _Max, int _Value)
{
    assignRange(_Min, _Max, _Value);
    Page = 11;
    update();
}

int CGUISlider::getMinimumWidth()
{
    return SkinProperties.Slider.MinimumWidth;
}

int CGUISlider::getMinimumHeight()
{
    return SkinProperties.Slider.MinimumHeight;
}

// ---- Scroll bar ----

CGUIScrollbar::CGUIScrollbar(int x, int y, int _Width, int _Height) : CGUIRangeControl(ScrollbarLook())
{
    setOffset(x, y);
    setSize(_Width, _Height);
}

void CGUIScrollbar::setRange(int _Min, int _Max, int _Value, int _Page)
{
    assignRange(_Min, _Max, _Value);
    Page = _Page;
    update();
}

int CGUIScrollbar::getMinimumWidth()
{
    return SkinProperties.Scrollbar.MinimumWidth;
}

int CGUIScrollbar::getMinimumHeight()
{
    return SkinProperties.Scrollbar.MinimumHeight;
}

// ---- A control between two arrow buttons ----

CGUIArrowControl::CGUIArrowControl(const TArrowLook& _Look) : Look(_Look)
{
    // Both buttons are children of this composite and fire their events at it, where handleEvent
    // handles them.
    LowerButton = new CGUIButton(Look.LowerUp, Look.LowerDown, nullptr, true, 0, 0, this, Look.LowerEvent);
    RaiseButton = new CGUIButton(Look.RaiseUp, Look.RaiseDown, nullptr, true, 0, 0, this, Look.RaiseEvent);
    appendChild(LowerButton);
    appendChild(RaiseButton);
}

void CGUIArrowControl::addControl(CGUIRangeControl* _Control)
{
    Control = _Control;
    Control->setPageMode(true);
    appendChild(Control);
}

int CGUIArrowControl::lengthOf(const CGUIComponent* Part) const
{
    return Look.Horizontal ? Part->getWidth() : Part->getHeight();
}

void CGUIArrowControl::placeAt(CGUIComponent* Part, int Position)
{
    Part->setOffset(Look.Horizontal ? Position : 0, Look.Horizontal ? 0 : Position);
}

void CGUIArrowControl::setSize(int _Width, int _Height)
{
    // The thickness is the control's minimum. For example, a given length of 100 with 13-long
    // buttons leaves 74. A minimum of 80 raises it to 80, so the composite becomes 106 long.
    int Thickness = Look.Horizontal ? Control->getMinimumHeight() : Control->getMinimumWidth();
    int Lower = lengthOf(LowerButton);
    int Raise = lengthOf(RaiseButton);
    int Given = Look.Horizontal ? _Width : _Height;
    int MinimumLength = Look.Horizontal ? Control->getMinimumWidth() : Control->getMinimumHeight();
    int Length = std::max(Given - Lower - Raise, MinimumLength);
    if (Look.Horizontal)
    {
        Control->setSize(Length, Thickness);
        CGUIComponent::setSize(Lower + Length + Raise, Thickness);
    }
    else
    {
        Control->setSize(Thickness, Length);
        CGUIComponent::setSize(Thickness, Lower + Length + Raise);
    }
    placeAt(LowerButton, 0);
    placeAt(Control, Lower);
    placeAt(RaiseButton, Lower + Length);
}

bool CGUIArrowControl::mouseWheel(int x, int y, int Code)
{
    // Children get the wheel first. If none takes it, the control gets coordinates relative to its
    // own offset.
    if (CGUIComposite::mouseWheel(x, y, Code))
        return true;
    return Control->mouseWheel(x - Control->getOffsetX(), y - Control->getOffsetY(), Code);
}

void CGUIArrowControl::keyPress(int Key)
{
    Control->keyPress(Key);
}

void CGUIArrowControl::handleEvent(int Event)
{
    // Arrow steps go through setValue, so during a drag they change nothing but a slider still
    // reports.
    if (Event == Look.LowerEvent)
        Control->setValue(SteppedValue(*Control, -1));
    else if (Event == Look.RaiseEvent)
        Control->setValue(SteppedValue(*Control, 1));
}

// ---- Slider between two arrow buttons ----

CGUIButtonSlider::CGUIButtonSlider(int x, int y, int _Width, int _Height, CGUIComponent* Target, int EventId)
    : CGUIArrowControl(SliderArrows())
{
    // The first slider width leaves room for both buttons, and setSize below computes the layout
    // again.
    int Buttons = LowerButton->getWidth() + RaiseButton->getWidth();
    Slider = new CGUISlider(0, 0, std::max(_Width - Buttons, 0), _Height, Target, EventId);
    addControl(Slider);
    setOffset(x, y);
    setSize(_Width, _Height);
}

CGUIButtonSlider::CGUIButtonSlider(const TSliderRange& Range, CGUIComponent* Target, int EventId)
    : CGUIArrowControl(SliderArrows())
{
    Slider = new CGUISlider(Range, Target, EventId);
    addControl(Slider);
}

int CGUIButtonSlider::getMinimumWidth()
{
    return SkinProperties.Slider.ButtonMinimumWidth;
}

int CGUIButtonSlider::getMinimumHeight()
{
    return SkinProperties.Slider.MinimumHeight;
}

// ---- Scroll bar between two arrow buttons ----

CGUIButtonScrollbar::CGUIButtonScrollbar(int x, int y, int _Width, int _Height, int _ButtonRange)
    : CGUIArrowControl(ScrollbarArrows())
{
    ASSERT1(_ButtonRange>0, _ButtonRange);
    int Buttons = LowerButton->getHeight() + RaiseButton->getHeight();
    Scrollbar = new CGUIScrollbar(0, 0, _Width, std::max(_Height - Buttons, 0));
    // The arrow buttons, wheel and keys move the scroll bar by this step.
    Scrollbar->setStep(_ButtonRange);
    addControl(Scrollbar);
    setOffset(x, y);
    setSize(_Width, _Height);
}

int CGUIButtonScrollbar::getMinimumWidth()
{
    return SkinProperties.Scrollbar.MinimumWidth;
}

int CGUIButtonScrollbar::getMinimumHeight()
{
    return SkinProperties.Scrollbar.ButtonMinimumHeight;
}
