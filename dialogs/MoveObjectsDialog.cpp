/*
 * Asks how many objects of a dragged stack to move, then sends that move to the server. The
 * factory first checks the dragged object itself, so a drop with nothing to count ends without a
 * dialog. The constructor then copies the dragged object, its source place and the move
 * destination, and throws an assertion if the same checks fail. One slider holds the count: it
 * runs from one to the stack's count and starts at the whole stack. Keys write the count, draw
 * shows it, and Ok (event 1) sends the move with it.
 */
#include "dialogs/MoveObjectsDialog.h"

#include "app/ControlState.h"
#include "app/InputObjects.h"
#include "dialogs/DialogFactory.h"
#include "dialogs/GameDialogParts.h"
#include "foundation/Exception.h"
#include "foundation/Utils.h"
#include "gui/Keys.h"
#include "gui/ModalDialog.h"
#include "gui/ScrollBars.h"
#include "net/ClientMessages.h"
#include "render/Graphics.h"

namespace
{
// The most objects one stack holds.
constexpr int MAX_STACK_COUNT = 100;
// A click beside the knob moves the count by one less than this.
constexpr int COUNT_PAGE = 11;
} // namespace

CMoveObjectsDialog::CMoveObjectsDialog()
{
    const auto& Look = SkinProperties.MoveObjectsDialog;
    // GetDraggedObject is given the stack position and source coordinate members to fill, so the
    // later move is sent from where the object was picked up.
    const TObject* Dragged = GetDraggedObject(SourceStackPosition, SourceX, SourceY, SourceZ);
    if (Dragged == nullptr || Dragged->Type == 0)
        ThrowAssertion(__FILE__, __LINE__, "DraggedObject!=0");
    MovedObject = *Dragged;
    const int Count = MovedObject.Data;
    // This repeats the factory's check, so only a direct construction with a bad stack reaches the
    // assertion; a count of 0 or above 100 throws here.
    if (!In(Count, 1, MAX_STACK_COUNT))
        ThrowAssertion(__FILE__, __LINE__, "In(DraggedObject.Data,1,100)", "DraggedObject.Data", Count);
    // The destination is copied once, so a later change to the global move destination does not
    // move this dialog's objects elsewhere.
    DestinationX = MoveDestinationX;
    DestinationY = MoveDestinationY;
    DestinationZ = MoveDestinationZ;

    setSize(Look.Width, Look.Height);
    AddLabel(*this, "Set the number of\nitems you want to move:", Look.Text);
    // The slider runs from 1 to Count and starts at Count; a stack of 37 opens at 37.
    CountSlider = new CGUIButtonSlider(TSliderRange{1, Count, Count, COUNT_PAGE}, NO_TARGET, 0);
    addChild(CountSlider);
    PlaceChild(*this, CountSlider, Look.Slider);
    update();
}

int CMoveObjectsDialog::getCount() const
{
    return CountSlider->getSlider()->getValue();
}

void CMoveObjectsDialog::setCount(int Count)
{
    // The slider keeps the value within 1 .. the stack.
    CountSlider->getSlider()->setValue(Count);
}

void CMoveObjectsDialog::draw(int Surface, int x, int y)
{
    // Stacks choose their picture by count, so the picture follows the slider.
    MovedObject.Data = getCount();
    const auto& Look = SkinProperties.MoveObjectsDialog;
    constexpr int SIZE = 32;
    DrawObject(Surface, x + Look.Object.x, y + Look.Object.y, SIZE, MovedObject, 0, 0, 0, x + Look.Object.x,
               y + Look.Object.y, SIZE, SIZE, SkinProperties.ObjectDisplay.CountTextStyle, false);
    CGUIComposite::draw(Surface, x, y);
}

void CMoveObjectsDialog::keyPress(int Key)
{
    // The maximum is read before the key is handled, so Home jumps to the whole stack.
    const int Maximum = CountSlider->getSlider()->getMax();
    if (Key == KEY_RETURN)
        handleEvent(1);
    else if (Key == KEY_ESCAPE)
        handleEvent(2);
    else if (Key >= '0' && Key <= '9')
    {
        // The last two digits typed make the count.
        const int Digit = Key - '0';
        // The last digit is remembered so that each key shifts the previous one left. Typing 3
        // then 7 gives 3, then 37. Typing 5 next gives 75, which a stack of 40 clamps to 40.
        setCount(LastDigit * 10 + Digit);
        LastDigit = Digit;
    }
    else if (Key == KEY_UP)
        setCount(getCount() + 1);
    else if (Key == KEY_DOWN)
        setCount(getCount() - 1);
    else if (Key == KEY_HOME)
        setCount(Maximum);
    else if (Key == KEY_END)
        setCount(1);
    else if (Key == KEY_PAGEUP)
        setCount(getCount() + 10);
    else if (Key == KEY_PAGEDOWN)
        setCount(getCount() - 10);
    else
        CountSlider->keyPress(Key);
}

void CMoveObjectsDialog::handleEvent(int Event)
{
    // Only event 1 sends a move; Cancel (2) falls through to the close and sends nothing.
    if (Event == 1 && getCount() > 0)
        SendMoveObject(SourceX, SourceY, SourceZ, MovedObject.Type, SourceStackPosition, DestinationX,
                       DestinationY, DestinationZ, getCount());
    CloseDialog();
}

CGUIModalDialog* DialogFactory::createMoveObjectsDialog()
{
    int StackPosition = 0, X = 0, Y = 0, Z = 0;
    const TObject* Dragged = GetDraggedObject(StackPosition, X, Y, Z);
    // The same tests as the constructor's assertions are made here first, so an ordinary drop of
    // nothing countable never throws.
    if (Dragged == nullptr || Dragged->Type == 0 || !In(Dragged->Data, 1, MAX_STACK_COUNT))
    {
        // Nothing to count: the drop ends here.
        SetActionState(ACTIONSTATE_NONE);
        return nullptr;
    }
    auto* Body = new CMoveObjectsDialog();
    // Ok sends event 1 and Cancel sends event 2 to the body, which are the two events its keyPress
    // also raises for Return and Escape.
    auto* Dialog = new CGUIModalDialog("Move Objects", Body);
    Dialog->setOkButton("Ok", DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, Body, 1);
    Dialog->setCancelButton("Cancel", Body, 2);
    return Dialog;
}
