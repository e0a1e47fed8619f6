/*
 * Builds the modal frame that the dialogs put around a body: it takes ownership of the body, adds
 * a caption, a separator line and up to four text buttons, and sizes itself from the body plus the
 * skin's placement margins. The button setters rebuild their button and re-point the Enter and
 * Escape targets, then call update to lay the children out again. Mouse presses on the title band
 * start a drag that mouseMove follows and leftButtonUp ends. Keys go to the Enter and Escape
 * targets first and otherwise to the body.
 */
#include "gui/ModalDialog.h"

#include "foundation/Exception.h"
#include "gui/Buttons.h"
#include "gui/Frames.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "gui/NinePartFrame.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "gui/TextRectangles.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

namespace
{
// Skin numbers in the field order of TNinePartSkins, from top left to centre.
constexpr TNinePartSkins FRAME_SKINS{48, 54, 49, 52, 53, 50, 55, 51, 56};

// Value held between the two bounds, given in either order.
int ClampEitherWay(int Value, int Bound1, int Bound2)
{
    return std::clamp(Value, std::min(Bound1, Bound2), std::max(Bound1, Bound2));
}
} // namespace

int GetLargestDialogBodyWidth()
{
    const TGUIRectangle& Place = SkinProperties.ModalDialog.Dialog;
    // This inverts resizeAroundDialog; with Place.x 20 and Place.Width -20, a view 800 wide leaves
    // 760 for the body.
    return ViewWidth > 0 ? std::max(0, ViewWidth - Place.x + Place.Width) : INT_MAX;
}

int GetLargestDialogBodyHeight()
{
    const TGUIRectangle& Place = SkinProperties.ModalDialog.Dialog;
    return ViewHeight > 0 ? std::max(0, ViewHeight - Place.y + Place.Height) : INT_MAX;
}

CGUIModalDialog::CGUIModalDialog(const char* _Caption, CGUIComponent* _Dialog)
{
    // The body stays in this holder until every assertion has passed, so a throw deletes it.
    std::unique_ptr<CGUIComponent> Body(_Dialog);
    ASSERT(_Caption!=NULL);
    ASSERT1(strlen(_Caption)<100, strlen(_Caption));
    ASSERT(_Dialog!=NULL);

    // Room for the nine frame pieces that update fills through SetNinePartFrame.
    setDrawingListLength(9);
    std::strcpy(Caption, _Caption);
    EnterTarget = TGUIEvent(NO_TARGET, 0);
    EscapeTarget = TGUIEvent(NO_TARGET, 0);

    const auto& Look = SkinProperties.ModalDialog;
    Dialog = Body.release();
    addChild(Dialog);
    Title = new CGUITextRectangle(Look.TitleStyle, Caption);
    addChild(Title);
    Line = new CGUIDecorateLine(true);
    addChild(Line);

    resizeAroundDialog();
    setOkButton("Ok", DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, this, DIALOG_EVENT_OK);
    setCancelButton("Cancel", this, DIALOG_EVENT_CANCEL);
}

void CGUIModalDialog::resizeAroundDialog()
{
    // Fitted around the body with the margins of its placement; an empty body
    // (a server's empty text) gives the least frame instead of a failure.
    const auto& Place = SkinProperties.ModalDialog.Dialog;
    // With Place.x 20 and Place.Width -20, a body 300 wide gives a frame of 340, or the minimum
    // width if that is larger.
    setSize(std::max(Place.x + Dialog->getWidth() - Place.Width, getMinimumWidth()),
            std::max(Place.y + Dialog->getHeight() - Place.Height, getMinimumHeight()));
}

void CGUIModalDialog::fitAroundDialog()
{
    // The centre is taken before resizing so that the frame can grow evenly around it.
    const int CentreX = OffsetX + Width / 2;
    const int CentreY = OffsetY + Height / 2;
    resizeAroundDialog();
    update();
    int x = CentreX - Width / 2;
    int y = CentreY - Height / 2;
    // A view of unknown size holds the frame nowhere.
    if (ViewWidth > 0 && ViewHeight > 0)
    {
        // A frame larger than the view swaps the bounds: a view 800 wide and a frame 900 wide give
        // a range from -100 to 0.
        x = ClampEitherWay(x, 0, ViewWidth - Width);
        y = ClampEitherWay(y, 0, ViewHeight - Height);
    }
    setOffset(x, y);
}

bool CGUIModalDialog::isTarget(const TGUIEvent& Event, CGUIComponent* Component, int Id)
{
    return Event.Target == Component && Event.Event == Id;
}

void CGUIModalDialog::replaceButton(CGUITextButton*& Button, const char* Text, int Skin, int SkinPressed,
                                    CGUIComponent* Target, int Event, const char* Missing)
{
    // A button can only be removed if it exists.
    if (Text == nullptr && Button == nullptr)
        ThrowAssertion(__FILE__, __LINE__, Missing);
    if (Button != nullptr)
    {
        // The old button is deleted before its replacement is added.
        deleteChild(Button);
        Button = nullptr;
    }
    if (Text != nullptr)
    {
        Button = new CGUITextButton(Skin, Text, SkinPressed, nullptr, 0, 0, Target, Event);
        addChild(Button);
    }
}

void CGUIModalDialog::setOkButton(const char* Text, int Skin, int SkinPressed, CGUIComponent* Target, int Event)
{
    replaceButton(OkButton, Text, Skin, SkinPressed, Target, Event, "OkButton!=NULL");
    // Clearing the target lets keyPress hand Enter to the body.
    if (Text == nullptr)
        EnterTarget = TGUIEvent(NO_TARGET, 0);
    else if (Target == NO_TARGET)
        EnterTarget = TGUIEvent(this, DIALOG_EVENT_OK);
    else
        EnterTarget = TGUIEvent(Target, Event);
    update();
}

void CGUIModalDialog::setCancelButton(const char* Text, CGUIComponent* Target, int Event)
{
    replaceButton(CancelButton, Text, DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, Target, Event,
                  "CancelButton!=NULL");
    // Escape always keeps a target; with no usable one it falls back to the frame's own cancel
    // event.
    if (Text == nullptr || Target == NO_TARGET)
        EscapeTarget = TGUIEvent(this, DIALOG_EVENT_CANCEL);
    else
        EscapeTarget = TGUIEvent(Target, Event);
    update();
}

void CGUIModalDialog::setThirdButton(const char* Text, CGUIComponent* Target, int Event, int Skin,
                                     int SkinPressed)
{
    replaceButton(ThirdButton, Text, Skin, SkinPressed, Target, Event, "ThirdButton!=NULL");
    update();
}

void CGUIModalDialog::setFourthButton(const char* Text, CGUIComponent* Target, int Event, int Skin,
                                      int SkinPressed)
{
    replaceButton(FourthButton, Text, Skin, SkinPressed, Target, Event, "FourthButton!=NULL");
    update();
}

int CGUIModalDialog::getMinimumWidth()
{
    return SkinProperties.ModalDialog.MinimumWidth;
}

int CGUIModalDialog::getMinimumHeight()
{
    return SkinProperties.ModalDialog.MinimumHeight;
}

void CGUIModalDialog::update()
{
    // A bare frame made by the protected constructor has no children to place.
    if (Dialog == nullptr)
        return;
    const auto& Look = SkinProperties.ModalDialog;
    placeChildSized(Dialog, Look.Dialog.x, Look.Dialog.y, Look.Dialog.Width, Look.Dialog.Height);
    placeChildSized(Title, Look.Title.x, Look.Title.y, Look.Title.Width, Look.Title.Height);
    placeChildSized(Line, Look.Line.x, Look.Line.y, Look.Line.Width, Look.Line.Height);

    int x = Look.Buttons.x;
    // Buttons are laid out right to left from Buttons.x: with x 400, spacing 10 and buttons 80
    // wide, Cancel lands at 310 and Ok at 220.
    for (CGUITextButton* Button : {CancelButton, OkButton, ThirdButton, FourthButton})
    {
        if (Button == nullptr)
            continue;
        x = x - Look.ButtonSpacing - Button->getWidth();
        placeChild(Button, x, Look.Buttons.y);
    }
    SetNinePartFrame(DrawingList, Width, Height, FRAME_SKINS);
}

bool CGUIModalDialog::mouseMove(int x, int y)
{
    if (!Dragging)
        return CGUIComposite::mouseMove(x, y);
    // The frame moves by the pointer's shift from the grab point, since x and y are relative to
    // the frame.
    const int NewX = ClampEitherWay(OffsetX + x - GrabX, 0, ViewWidth - Width);
    const int NewY = ClampEitherWay(OffsetY + y - GrabY, 0, ViewHeight - Height);
    setOffset(NewX, NewY);
    return true;
}

bool CGUIModalDialog::leftButtonDown(int x, int y, int Flags)
{
    // A drag starts only if no child took the press and it falls within the title band, which is
    // the height of the top frame skin.
    if (!CGUIComposite::leftButtonDown(x, y, Flags) && x >= 0 && x <= Width - 1 && y >= 0 &&
        y <= SkinHeight(FRAME_SKINS.Top) - 1)
    {
        Dragging = true;
        GrabX = x;
        GrabY = y;
    }
    // Every press is consumed, even outside the children.
    return true;
}

bool CGUIModalDialog::leftButtonUp(int x, int y, int Flags)
{
    if (!Dragging)
        return CGUIComposite::leftButtonUp(x, y, Flags);
    Dragging = false;
    return true;
}

void CGUIModalDialog::keyPress(int Key)
{
    // Enter needs both an Ok button and a non-empty target; otherwise it falls through to the
    // body.
    if (Key == KEY_RETURN && OkButton != nullptr && !isTarget(EnterTarget, NO_TARGET, 0))
    {
        EnterTarget.fire();
        return;
    }
    if (Key == KEY_ESCAPE)
    {
        EscapeTarget.fire();
        return;
    }
    if (Dialog != nullptr)
        Dialog->keyPress(Key);
}

void CGUIModalDialog::handleEvent(int)
{
    SetActionState(ACTIONSTATE_NONE);
}
