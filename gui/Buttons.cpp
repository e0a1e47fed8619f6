/*
 * Implements the button family declared in the header. A CGUIButton tracks a press through two
 * flags: Held, set on left-button-down together with pointer capture, and Inside, refreshed on
 * each move, press and release. It fires its TGUIEvent when the button is released inside it.
 * isPressed joins those flags with radio-group membership, and drawFace chooses the down, up or
 * inactive skin from the result; subclasses add a colour fill or a texture to that face. Toggle
 * and rotate buttons end a press through finishToggleClick, which releases capture and makes a
 * grouped button its group's current member before they fire.
 */
#include "gui/Buttons.h"

#include "foundation/Exception.h"
#include "foundation/TextUtils.h"
#include "gui/InputState.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "render/Graphics.h"
#include "render/Surface.h"

#include <cstring>

// ---- CGUIButton ----

CGUIButton::CGUIButton(int _ButtonUp, int _ButtonDown, const char* Tooltip, bool Repeat, int x, int y,
                       CGUIComponent* Target, int Event)
    : Repeat(Repeat), Event(Target, Event), Tooltip(Tooltip)
{
    setOffset(x, y);
    // setSkins asserts both numbers are below NumberOfSkins before the next line reads
    // Skins[_ButtonUp], so a bad skin number fails there rather than indexing past the table.
    setSkins(_ButtonUp, _ButtonDown);
    // The size comes from the up skin only; the down and inactive skins are drawn into this same
    // width and height.
    setSize(Skins[_ButtonUp].width, Skins[_ButtonUp].height);
}

void CGUIButton::setSkins(int _ButtonUp, int _ButtonDown)
{
    ASSERT1(_ButtonUp<NumberOfSkins, _ButtonUp);
    ASSERT1(_ButtonDown<NumberOfSkins, _ButtonDown);
    ButtonUp = _ButtonUp;
    ButtonDown = _ButtonDown;
}

void CGUIButton::setInactiveSkin(int _InactiveSkin)
{
    // 0 is accepted and means no inactive skin, in which case a disabled button keeps showing its
    // up skin.
    if (!(_InactiveSkin < NumberOfSkins))
        ThrowAssertion(__FILE__, __LINE__, "InactiveSkin<NumberOfSkins", "InactiveSkin", _InactiveSkin);
    InactiveSkin = _InactiveSkin;
}

void CGUIButton::draw(int Surface, int x, int y)
{
    // Callers must draw the button at non-negative coordinates.
    ASSERT1(x>=0, x);
    ASSERT1(y>=0, y);
    drawFace(Surface, x, y);

    // A deadline of 0 means no highlight. Until the GUI clock passes the deadline, the frame is
    // drawn only in the blink phase, so it flashes. The first draw after that resets the deadline
    // to 0: with a deadline of 5000, a clock of 4999 still blinks and a clock of 5001 clears it.
    if (HighlightDeadline != 0)
    {
        if (HighlightDeadline >= GetGUIMilliseconds())
        {
            if (IsBlinkPhase())
                GetSurface()->drawFrame(Surface, x, y, getWidth(), getHeight(), 1, 255, 160, 0);
        }
        else
        {
            HighlightDeadline = 0;
        }
    }
}

void CGUIButton::drawFace(int Surface, int x, int y)
{
    int Face;
    // A pressed button shows the down skin even when disabled, for example as a radio group's
    // current member. Otherwise an enabled button, or a disabled one without an inactive skin,
    // shows the up skin.
    if (isPressed())
        Face = ButtonDown;
    else if (Enabled || InactiveSkin == 0)
        Face = ButtonUp;
    else
        Face = InactiveSkin;
    DrawSkin(Face, Surface, x, y, getWidth(), getHeight(), 0, 0);
}

bool CGUIButton::mouseMove(int x, int y)
{
    // Only records whether the pointer is inside; Held decides whether that counts as a press.
    Inside = contains(x, y);
    return true;
}

bool CGUIButton::leftButtonDown(int x, int y, int)
{
    // A disabled button neither captures nor becomes Held, so its later release fires nothing.
    if (!Enabled)
        return true;
    Inside = contains(x, y);
    // Capture is taken once per press, so moves and the release outside the button still reach it.
    if (!Held)
        setCapture(nullptr);
    Held = true;
    return true;
}

bool CGUIButton::leftButtonUp(int x, int y, int)
{
    // A release with no press of this button, such as a drag that started elsewhere, is swallowed.
    if (!Held)
        return true;
    // The releaseCapture override also clears Held, so the press is over before the event fires.
    releaseCapture(nullptr);
    Inside = contains(x, y);
    if (Inside)
    {
        // The group's current member is set before the event fires, so a handler already sees the
        // new selection.
        becomeCurrent();
        Event.fire();
    }
    return true;
}

bool CGUIButton::mouseWheel(int, int, int Code)
{
    // Wheel turns belong to whatever lies behind the button.
    if (Code != 6)
        return false;
    // Only code 6 can fire, and only on a repeating button held with the pointer inside; other
    // buttons still consume that code.
    if (Repeat && Held && Inside)
        Event.fire();
    return true;
}

void CGUIButton::mouseHover(int, int)
{
    SetTooltipText(Tooltip);
}

void CGUIButton::releaseCapture(CGUIComponent* Child)
{
    // Held is cleared both here and in cancelCapture, so every way the capture ends also ends the
    // press.
    Held = false;
    CGUIElement::releaseCapture(Child);
}

void CGUIButton::cancelCapture()
{
    Held = false;
    CGUIElement::cancelCapture();
}

bool CGUIButton::isPressed()
{
    // A radio button stays drawn pressed while it is its group's current member, whether or not it
    // is held.
    if (RadioButtonGroup != nullptr && RadioButtonGroup->Current == this)
        return true;
    return Held && Inside;
}

bool CGUIButton::finishToggleClick()
{
    // Returns false without touching the group when no press was held, or when the release came
    // outside the button; a held press always gives up capture first.
    if (!Held)
        return false;
    releaseCapture(nullptr);
    if (!Inside)
        return false;
    becomeCurrent();
    return true;
}

void CGUIButton::becomeCurrent()
{
    if (RadioButtonGroup != nullptr)
        RadioButtonGroup->Current = this;
}

// ---- CGUIRadioButtonGroup ----

void CGUIRadioButtonGroup::addButton(CGUIButton* Button)
{
    CGUIRadioButtonGroup* RadioButtonGroup = Button->RadioButtonGroup;
    // A button can belong to only one group; adding it to a second one fails this assertion.
    ASSERT(RadioButtonGroup==NULL);
    Button->RadioButtonGroup = this;
    Buttons.push_back(Button);
}

// ---- CGUIColoredButton ----

CGUIColoredButton::CGUIColoredButton(int _ButtonUp, int _ButtonDown, const char* Tooltip, bool Repeat, int x,
                                     int y, CGUIComponent* Target, int Event, int Red, int Green, int Blue)
    : CGUIButton(_ButtonUp, _ButtonDown, Tooltip, Repeat, x, y, Target, Event), Red(Red), Green(Green),
      Blue(Blue)
{
}

void CGUIColoredButton::drawFace(int Surface, int x, int y)
{
    // The opaque colour is filled first so that the skin drawn by the base class lies over it.
    GetSurface()->fillRect(Surface, x, y, getWidth(), getHeight(), Red, Green, Blue, 255);
    CGUIButton::drawFace(Surface, x, y);
}

// ---- CGUITextureButton ----

CGUITextureButton::CGUITextureButton(int x, int y, int TextureSkin, CGUIComponent* Target, int Event)
    : CGUIButton(29, 30, nullptr, false, x, y, Target, Event), TextureSkin(TextureSkin)
{
}

void CGUITextureButton::drawFace(int Surface, int x, int y)
{
    // The texture is drawn over the face at the skin's texture point, in its own size rather than
    // the button's.
    CGUIButton::drawFace(Surface, x, y);
    ASSERT(x+SkinProperties.Buttons.Texture.x>=0);
    ASSERT(y+SkinProperties.Buttons.Texture.y>=0);
    // A texture number of 0, or one out of range, leaves only the plain face.
    if (TextureSkin <= 0 || TextureSkin >= NumberOfSkins)
        return;
    const TSkin& Texture = Skins[TextureSkin];
    DrawSkin(TextureSkin, Surface, x + SkinProperties.Buttons.Texture.x, y + SkinProperties.Buttons.Texture.y,
             Texture.width, Texture.height, 0, 0);
}

// ---- CGUITextButton ----

static void CheckCaption(const char* _Text)
{
    // A caption must be shorter than BUTTON_CAPTION_SIZE (50), which leaves room for the closing
    // NUL. A longer one fails here in the constructor, whereas setCaption cuts it instead.
    ASSERT(_Text!=NULL);
    int Length = static_cast<int>(strlen(_Text));
    if (!(Length < BUTTON_CAPTION_SIZE))
        ThrowAssertion(__FILE__, __LINE__, "strlen(_Text)<50", "strlen(_Text)", Length);
}

CGUITextButton::CGUITextButton(int _ButtonUp, const char* _Text, int _ButtonDown, const char* Tooltip, int x,
                               int y, CGUIComponent* Target, int Event)
    : CGUIButton(_ButtonUp, _ButtonDown, Tooltip, false, x, y, Target, Event)
{
    CheckCaption(_Text);
    CopyText(Caption, _Text, sizeof(Caption));
}

CGUITextButton::CGUITextButton(const char* _Text, int x, int y, CGUIComponent* Target, int Event,
                               const char* Tooltip)
    : CGUITextButton(13, _Text, 14, Tooltip, x, y, Target, Event)
{
}

void CGUITextButton::draw(int Surface, int x, int y)
{
    CGUIButton::draw(Surface, x, y);
    // A disabled button uses the disabled text style; the press shift below still applies to it.
    const TTextStyle& Style =
        Enabled ? SkinProperties.Buttons.TextStyle : SkinProperties.Buttons.DisabledTextStyle;
    int TextX = 0;
    int TextY = 0;
    GetTextOrigin(Style, TextX, TextY, x, y, getWidth(), getHeight());
    // While pressed, the caption moves by PressedShift on both axes, so the text sinks with the
    // down skin.
    if (isPressed())
    {
        TextX += SkinProperties.Buttons.PressedShift;
        TextY += SkinProperties.Buttons.PressedShift;
    }
    PrintText(Caption, Surface, TextX, TextY, Style.FontNumber, Style.R, Style.G, Style.B, Style.Alignment);
}

void CGUITextButton::setCaption(const char* Text)
{
    ASSERT(Text!=NULL);
    CopyText(Caption, Text, sizeof(Caption));
}

// ---- Check buttons ----

CGUICheckButton::CGUICheckButton(int x, int y, int _ButtonUp, int _ButtonDown, CGUIComponent* Target,
                                 int Event, const char* _TooltipUnchecked, const char* _TooltipChecked)
    : CGUIToggleButton<CGUIButton>(_ButtonUp, _ButtonDown, nullptr, false, x, y, Target, Event)
{
    TooltipUnchecked = _TooltipUnchecked;
    TooltipChecked = _TooltipChecked;
}

CGUITextCheckButton::CGUITextCheckButton(int x, int y, const char* _Text, int _ButtonUp, int _ButtonDown,
                                         CGUIComponent* Target, int Event, const char* _TooltipUnchecked,
                                         const char* _TooltipChecked, bool _Checked)
    : CGUIToggleButton<CGUITextButton>(_ButtonUp, _Text, _ButtonDown, nullptr, x, y, Target, Event)
{
    // The initial state is set directly, without firing the event.
    Checked = _Checked;
    TooltipUnchecked = _TooltipUnchecked;
    TooltipChecked = _TooltipChecked;
}

// ---- CGUIRotateButton ----

CGUIRotateButton::CGUIRotateButton(int x, int y, const TRotateButtonState* _States)
    : CGUIButton(_States[0].ButtonUp, _States[0].ButtonDown, "Adjust volume", false, x, y, _States[0].Target,
                 _States[0].Event)
{
    // Copies NumberOfStates entries, so the array passed in must hold at least
    // ROTATE_BUTTON_STATES (3) states.
    for (int i = 0; i < NumberOfStates; i++)
        States[i] = _States[i];
}

bool CGUIRotateButton::leftButtonUp(int, int, int)
{
    if (finishToggleClick())
    {
        // The event of the state being left fires first, then the button advances. With three
        // states, a click in state 2 fires state 2's event and wraps to state 0.
        Event.fire();
        State = (State + 1) % NumberOfStates;
        // The target and skins switch to the next state's, so the following click fires that
        // state's event. setSkins leaves the size as it was.
        Event = TGUIEvent(States[State].Target, States[State].Event);
        setSkins(States[State].ButtonUp, States[State].ButtonDown);
    }
    return true;
}
