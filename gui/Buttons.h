// The push buttons of the toolkit and their family: coloured, textured,
// captioned, toggled and rotating buttons, and the radio group that makes a
// set of buttons a choice of one.
#pragma once

#include "gui/GUI.h"

#include <vector>

class CGUIRadioButtonGroup;

// Fires its event when the left button is pressed and released on it; with
// Repeat also on every auto-repeat tick while it is held with the pointer inside.
class CGUIButton : public CGUIElement
{
public:
    CGUIButton(int _ButtonUp, int _ButtonDown, const char* Tooltip, bool Repeat, int x, int y,
               CGUIComponent* Target, int Event);

    void setSkins(int _ButtonUp, int _ButtonDown);
    void setInactiveSkin(int InactiveSkin);

    void draw(int Surface, int x, int y) override;
    bool mouseMove(int x, int y) override;
    bool leftButtonDown(int x, int y, int Flags) override;
    bool leftButtonUp(int x, int y, int Flags) override;
    bool mouseWheel(int x, int y, int Code) override;
    void mouseHover(int x, int y) override;
    void releaseCapture(CGUIComponent* Child) override;
    // A press taken away from the button ends like a release outside it.
    void cancelCapture() override;
    // The current member of its radio group, or held with the pointer inside.
    virtual bool isPressed();

    int ButtonUp = 0;
    int ButtonDown = 0;
    int InactiveSkin = 0;
    bool Held = false;
    bool Inside = false;
    bool Repeat = false;
    TGUIEvent Event;
    CGUIRadioButtonGroup* RadioButtonGroup = nullptr;
    const char* Tooltip = nullptr;
    // Owners switch buttons on and off directly.
    bool Enabled = true;
    // Blinks a highlight frame until the GUI clock passes it; 0 = none.
    int HighlightDeadline = 0;

protected:
    // The skin of the present state, with whatever the kind of button puts on it.
    virtual void drawFace(int Surface, int x, int y);
    bool contains(int x, int y) const
    {
        return x >= 0 && x <= getWidth() - 1 && y >= 0 && y <= getHeight() - 1;
    }
    // Ends a press for the toggling buttons: true when it was a click, that is
    // held and (by the last move or press) inside. A grouped button then
    // becomes its group's current member.
    bool finishToggleClick();
    void becomeCurrent();
};

class CGUIRadioButtonGroup
{
public:
    CGUIRadioButtonGroup() = default;
    CGUIRadioButtonGroup(const CGUIRadioButtonGroup&) = delete;
    CGUIRadioButtonGroup& operator=(const CGUIRadioButtonGroup&) = delete;

    void addButton(CGUIButton* Button);

    // The selected member; windows may set it directly to preselect one.
    CGUIButton* Current = nullptr;
    // The members in the order added; the window that holds them owns them.
    std::vector<CGUIButton*> Buttons;
};

// A button filled with a solid colour under its face (the outfit colours).
class CGUIColoredButton : public CGUIButton
{
public:
    CGUIColoredButton(int _ButtonUp, int _ButtonDown, const char* Tooltip, bool Repeat, int x, int y,
                      CGUIComponent* Target, int Event, int Red, int Green, int Blue);

    int Red = 0;
    int Green = 0;
    int Blue = 0;

protected:
    void drawFace(int Surface, int x, int y) override;
};

// A button with a skin drawn on its face; the members of most radio groups.
class CGUITextureButton : public CGUIButton
{
public:
    CGUITextureButton(int x, int y, int TextureSkin, CGUIComponent* Target, int Event);

    int TextureSkin = 0;

protected:
    void drawFace(int Surface, int x, int y) override;
};

constexpr int BUTTON_CAPTION_SIZE = 50;

class CGUITextButton : public CGUIButton
{
public:
    CGUITextButton(int _ButtonUp, const char* _Text, int _ButtonDown, const char* Tooltip, int x, int y,
                   CGUIComponent* Target, int Event);
    // The plain button with the default skins.
    CGUITextButton(const char* _Text, int x, int y, CGUIComponent* Target, int Event, const char* Tooltip);

    void draw(int Surface, int x, int y) override;
    // A longer caption is cut to the 49 characters the button holds.
    virtual void setCaption(const char* Text);

    const char* getCaption() const { return Caption; }

    char Caption[BUTTON_CAPTION_SIZE] = {};
};

// The toggling behaviour shared by the check buttons: a click inverts
// Checked, which keeps the button pressed, and the tooltip follows the state.
template <typename TButton> class CGUIToggleButton : public TButton
{
public:
    using TButton::TButton;

    bool leftButtonUp(int, int, int) override
    {
        if (this->finishToggleClick())
        {
            Checked = !Checked;
            this->Event.fire();
        }
        return true;
    }
    void mouseHover(int, int) override { SetTooltipText(Checked ? TooltipChecked : TooltipUnchecked); }
    bool isPressed() override { return TButton::isPressed() || Checked; }

    bool Checked = false;
    const char* TooltipUnchecked = nullptr;
    const char* TooltipChecked = nullptr;
};

class CGUICheckButton : public CGUIToggleButton<CGUIButton>
{
public:
    CGUICheckButton(int x, int y, int _ButtonUp, int _ButtonDown, CGUIComponent* Target, int Event,
                    const char* TooltipUnchecked, const char* TooltipChecked);
};

class CGUITextCheckButton : public CGUIToggleButton<CGUITextButton>
{
public:
    CGUITextCheckButton(int x, int y, const char* _Text, int _ButtonUp, int _ButtonDown,
                        CGUIComponent* Target, int Event, const char* TooltipUnchecked,
                        const char* TooltipChecked, bool Checked);
};

// One state of a rotate button: its faces and the event a click fires in it.
struct TRotateButtonState
{
    int ButtonUp = 0;
    int ButtonDown = 0;
    CGUIComponent* Target = nullptr;
    int Event = 0;
};

constexpr int ROTATE_BUTTON_STATES = 3;

// Cycles through its states: a click fires the present state's event and
// then shows the next state (the console's volume button).
class CGUIRotateButton : public CGUIButton
{
public:
    CGUIRotateButton(int x, int y, const TRotateButtonState* States);

    bool leftButtonUp(int x, int y, int Flags) override;

    int NumberOfStates = ROTATE_BUTTON_STATES;
    int State = 0;
    TRotateButtonState States[ROTATE_BUTTON_STATES];
};
