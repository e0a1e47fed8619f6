// Value controls: the horizontal slider that reports every change to its
// owner, the vertical scroll bar that its owner reads when it draws, and both
// of them between two arrow buttons.
#pragma once

#include "gui/GUI.h"

#include <cstdint>

class CGUIButton;

// The range a slider starts with (its position and size are the owner's).
struct TSliderRange
{
    int Min = 0;
    int Max = 0;
    int Value = 0;
    int Page = 0;
};

// The slider and the scroll bar are one control that differs only in its axis
// and in whether a change is reported.
class CGUIRangeControl : public CGUIElement
{
public:
    void setSize(int _Width, int _Height) override;
    void update() override;
    bool mouseMove(int x, int y) override;
    bool leftButtonDown(int x, int y, int Flags) override;
    bool leftButtonUp(int x, int y, int Flags) override;
    bool mouseWheel(int x, int y, int Code) override;
    void keyPress(int Key) override;
    void releaseCapture(CGUIComponent* Child) override;
    void cancelCapture() override;

    int getValue() const { return Value; }
    int getMin() const { return Min; }
    int getMax() const { return Max; }
    int getPage() const { return Page; }
    int getStep() const { return Step; }
    void setStep(int _Step) { Step = _Step; }
    // Takes the value unless the thumb is being dragged, keeps it in the
    // range, reports it (slider, also when unchanged) and redraws.
    void setValue(int _Value);
    void setPageMode(bool On) { PageMode = On; }
    bool isEnabled() const { return Enabled; }
    bool isDragging() const { return Dragging; }
    bool isPressed() const { return Pressed; }
    int getThumbLength() const { return ThumbLength; }
    int getThumbPos() const { return ThumbPos; }

    // The skins and arrow keys of one axis.
    struct TAxisLook
    {
        bool Horizontal;
        int Track;
        int ThumbStart;
        int ThumbMiddle;
        int ThumbEnd;
        int KeyLower;
        int KeyRaise;
    };

protected:
    explicit CGUIRangeControl(const TAxisLook& _Look);

    // Stores the range and takes the value unless the thumb is being dragged;
    // nothing is reported.
    void assignRange(int _Min, int _Max, int _Value);
    // Clamps, reports (slider) and redraws after the player changed the value.
    void settle();
    virtual void reportChange() {}

    int Step = 1;
    int Min = 0;
    int Max = 0;
    int Value = 0;
    int Page = 0;
    bool Dragging = false;
    bool Pressed = false;
    int GrabOffset = 0;
    int ThumbLength = 0;
    int ThumbPos = 0;
    bool PageMode = false;
    bool Enabled = false;

private:
    int length() const;
    int along(int x, int y) const { return Look.Horizontal ? x : y; }
    bool isInside(int x, int y) const;
    // A click or its auto-repeat beside the thumb at p.
    void stepBeside(int p);
    // Adds Delta without leaving the int range; the caller clamps.
    void moveBy(int64_t Delta);

    TAxisLook Look;
    bool DragPress = false;
};

class CGUISlider : public CGUIRangeControl
{
public:
    CGUISlider(int x, int y, int _Width, int _Height, CGUIComponent* Target, int EventId);
    CGUISlider(const TSliderRange& Range, CGUIComponent* Target, int EventId);

    void setRange(int _Min, int _Max, int _Value);
    int getMinimumWidth() override;
    int getMinimumHeight() override;

protected:
    void reportChange() override { Event.fire(); }

private:
    TGUIEvent Event;
};

class CGUIScrollbar : public CGUIRangeControl
{
public:
    CGUIScrollbar(int x, int y, int _Width, int _Height);

    void setRange(int _Min, int _Max, int _Value, int _Page);
    int getMinimumWidth() override;
    int getMinimumHeight() override;
};

// A control between two arrow buttons that step it by its Step; wheel turns
// anywhere over it (and keys) go to the control.
class CGUIArrowControl : public CGUIComposite
{
public:
    // The thickness is always the control's minimum; the control gets the
    // given length less both buttons, at least its minimum length.
    void setSize(int _Width, int _Height) override;
    bool mouseWheel(int x, int y, int Code) override;
    void keyPress(int Key) override;
    void handleEvent(int Event) override;

    // The lower button (left or up) and the raising one (right or down):
    // their up and pressed skins and the events they fire at the composite.
    struct TArrowLook
    {
        bool Horizontal;
        int LowerUp;
        int LowerDown;
        int LowerEvent;
        int RaiseUp;
        int RaiseDown;
        int RaiseEvent;
    };

protected:
    explicit CGUIArrowControl(const TArrowLook& _Look);
    // Adds the control behind both buttons; it steps by pages on clicks.
    void addControl(CGUIRangeControl* _Control);

    CGUIButton* LowerButton = nullptr;
    CGUIButton* RaiseButton = nullptr;

private:
    int lengthOf(const CGUIComponent* Part) const;
    void placeAt(CGUIComponent* Part, int Position);

    TArrowLook Look;
    CGUIRangeControl* Control = nullptr;
};

class CGUIButtonSlider : public CGUIArrowControl
{
public:
    CGUIButtonSlider(int x, int y, int _Width, int _Height, CGUIComponent* Target, int EventId);
    CGUIButtonSlider(const TSliderRange& Range, CGUIComponent* Target, int EventId);

    int getMinimumWidth() override;
    int getMinimumHeight() override;

    CGUISlider* getSlider() const { return Slider; }
    CGUIButton* getLeftButton() const { return LowerButton; }
    CGUIButton* getRightButton() const { return RaiseButton; }

private:
    CGUISlider* Slider = nullptr;
};

class CGUIButtonScrollbar : public CGUIArrowControl
{
public:
    CGUIButtonScrollbar(int x, int y, int _Width, int _Height, int _ButtonRange);

    int getMinimumWidth() override;
    int getMinimumHeight() override;

    CGUIScrollbar* getScrollbar() const { return Scrollbar; }
    CGUIButton* getUpButton() const { return LowerButton; }
    CGUIButton* getDownButton() const { return RaiseButton; }

private:
    CGUIScrollbar* Scrollbar = nullptr;
};
