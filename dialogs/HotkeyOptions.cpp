/*
 * Edits a copy of every hot key in a list dialog and writes it back to the store on Ok. The
 * constructor reads each hot key with GetHotkey into parallel arrays indexed by hot key number,
 * and may drop in an object picked after a previous "Select Object". Selecting a line makes that
 * hot key current. Keystrokes, the auto-send box and the use-mode buttons then change only that
 * entry, and updateLine redraws its list line. The box's tick lives only in the widget until
 * keepAutoSend copies it, so keepAutoSend must run before the current hot key changes or the copy
 * is stored.
 */
#include "dialogs/HotkeyOptions.h"

#include "app/Control.h"
#include "app/ControlState.h"
#include "dialogs/DialogFactory.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/TextUtils.h"
#include "gui/Buttons.h"
#include "gui/CheckBox.h"
#include "gui/Displays.h"
#include "gui/EditField.h"
#include "gui/Frames.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "gui/ListBox.h"
#include "gui/ModalDialog.h"

#include <cstring>

// This outlives each dialog, so the constructor of the next opening can find the hot key that the
// pick was made for.
int LastHotkey = -1;

namespace
{
// Events of this dialog's own buttons. Values 36 to 38 must stay consecutive and in the order of
// USE_MODE_BUTTONS, because handleEvent indexes that table with Event - EVENT_USE_ON_YOURSELF.
constexpr int EVENT_SELECT_OBJECT = 34;
constexpr int EVENT_CLEAR_OBJECT = 35;
constexpr int EVENT_USE_ON_YOURSELF = 36;
constexpr int EVENT_USE_ON_TARGET = 37;
constexpr int EVENT_WITH_CROSSHAIRS = 38;

// Use modes of an object hot key.
constexpr int USE_WITH_CROSSHAIRS = 0;
constexpr int USE_ON_TARGET = 1;
constexpr int USE_ON_YOURSELF = 2;

// Hot keys per modifier row: numbers 0 to 11 are F1 to F12, 12 to 23 take Shift, and from 24 on
// they take Control.
constexpr int HOTKEY_ROW = 12;

// The use-mode buttons, in the order of the dialog's fields.
struct TUseModeButton
{
    const char* Caption;
    int Event;
    int Mode;
};
// Index i ties together a button's caption, its event and the mode it stores. The constructor,
// showCurrentHotkey and handleEvent all rely on this one order.
constexpr TUseModeButton USE_MODE_BUTTONS[3] = {
    {"Use on yourself", EVENT_USE_ON_YOURSELF, USE_ON_YOURSELF},
    {"Use on target", EVENT_USE_ON_TARGET, USE_ON_TARGET},
    {"With crosshairs", EVENT_WITH_CROSSHAIRS, USE_WITH_CROSSHAIRS},
};

// Object types that the loaded object file describes; a hand-edited
// configuration may name any number.
bool IsKnownType(int Type)
{
    // The type must lie at or above the table's min, and its distance from min must be below d.
    // The subtraction is done in 64 bits so a type far from min cannot overflow int. With no table
    // loaded, no type is known.
    const TCheckedVector<TObjectType>* Table = ObjectProperties;
    return Table != nullptr && Type >= Table->min && static_cast<int64_t>(Type) - Table->min < Table->d;
}

bool KnownTypeHasFlag(int Type, int Flag)
{
    // The range is checked first, so GetTypeFlag is never asked about a type outside the loaded
    // table.
    return IsKnownType(Type) && GetTypeFlag(Type, Flag);
}

// The options chain that the options menu queued to come back after this
// dialog; the pick ends that chain, and nothing else queued is touched.
constexpr int OPTIONS_CHAIN[] = {MESSAGE_OPTIONS,         MESSAGE_GRAPHICS_OPTIONS, MESSAGE_ADVANCED_GRAPHICS_OPTIONS,
                                 MESSAGE_CONSOLE_OPTIONS, MESSAGE_HOTKEY_OPTIONS,   MESSAGE_GENERAL_OPTIONS};

// Throws an assertion unless CurrentHotkey indexes the arrays. Callers use it after ruling out -1,
// the value meaning no selection.
void CheckCurrent(int CurrentHotkey)
{
    if (!In(CurrentHotkey, 0, HOTKEYS - 1))
        ThrowAssertion(__FILE__, __LINE__, "In(CurrentHotkey,0,HOTKEYS-1)", "CurrentHotkey", CurrentHotkey);
}
} // namespace

CHotkeyOptionsDialog::CHotkeyOptionsDialog(TOpenURLHook, const TObject& Object)
    : UseModeGroup(std::make_unique<CGUIRadioButtonGroup>())
{
    const auto& Look = SkinProperties.HotkeyOptionsDialog;
    setSize(Look.Width, Look.Height);

    AddDialogText(this, "Available hotkeys:", Look.ListText);
    List = new CGUIListbox(this, DIALOG_EVENT_SELECT, NO_TARGET, 0);
    addChild(List);
    placeChildSized(List, Look.List.x, Look.List.y, Look.List.Width, Look.List.Height);

    // The hot key to select once the dialog is built; it stays -1 when no picked object arrived.
    int Initial = -1;
    for (int n = 0; n < HOTKEYS; ++n)
    {
        CopyText(Text[n], GetHotkey(n, &AutoSend[n], &ObjectType[n], &ObjectData[n], &UseMode[n]), HOTKEY_LENGTH);
        // A picked object (positive type) replaces whatever hot key LastHotkey holds. Its text and
        // auto-send are cleared, since the rest of the dialog treats any nonzero object type as an
        // object key and ignores the text.
        if (n == LastHotkey && Object.Type > 0)
        {
            Text[n][0] = 0;
            AutoSend[n] = false;
            ObjectType[n] = Object.Type;
            // Only a liquid container of a known type keeps the object's data; any other object
            // stores 0.
            ObjectData[n] = KnownTypeHasFlag(Object.Type, LIQUIDCONTAINER) ? Object.Data : 0;
            Initial = n;
        }
        // An empty line is added first so that updateLine can set line n in place.
        List->addLine("", SkinProperties.ModalDialog.ListTextStyle);
        updateLine(n);
    }

    AddDialogText(this, "Edit hotkey text:", Look.EditText);
    // The limit is one character short of HOTKEY_LENGTH, so the text always fits Text[n] together
    // with its terminator.
    Edit = new CGUIEdit(HOTKEY_LENGTH - 1, false);
    addChild(Edit);
    placeChildSized(Edit, Look.Edit.x, Look.Edit.y, Look.Edit.Width, Look.Edit.Height);

    AutoSendBox = new CGUICheckbox("Send automatically", NO_TARGET, 0);
    addChild(AutoSendBox);
    placeChildSized(AutoSendBox, Look.AutoSend.x, Look.AutoSend.y, Look.AutoSend.Width, Look.AutoSend.Height);
    // The box stays disabled until a hot key that has text is shown.
    AutoSendBox->setEnabled(false);

    AddDialogText(this, "Edit hotkey object:", Look.ObjectText);
    TObject Empty;
    InitObject(Empty, 0, 0);
    ObjectDisplay = new CGUIObjectDisplay(SkinProperties.Edit.BackgroundColor, Empty);
    auto* ObjectFrame = new CGUIFrameWindow(ObjectDisplay, FRAME_LINE, 0);
    addChild(ObjectFrame);
    placeChildSized(ObjectFrame, Look.Object.x, Look.Object.y, Look.Object.Width, Look.Object.Height);

    SelectObjectButton = new CGUITextButton(DIALOG_WIDE_BUTTON_SKIN, "Select Object", DIALOG_WIDE_BUTTON_SKIN_PRESSED, nullptr, 0, 0, this, EVENT_SELECT_OBJECT);
    addChild(SelectObjectButton);
    placeChild(SelectObjectButton, Look.SelectObject.x, Look.SelectObject.y);
    ClearObjectButton = new CGUITextButton(DIALOG_WIDE_BUTTON_SKIN, "Clear Object", DIALOG_WIDE_BUTTON_SKIN_PRESSED, nullptr, 0, 0, this, EVENT_CLEAR_OBJECT);
    addChild(ClearObjectButton);
    placeChild(ClearObjectButton, Look.ClearObject.x, Look.ClearObject.y);
    // The buttons are placed in the same order as USE_MODE_BUTTONS, so button i matches table
    // entry i.
    const TGUIPoint UseModePlaces[3] = {Look.UseOnYourself, Look.UseOnTarget, Look.WithCrosshairs};
    for (int i = 0; i < 3; ++i)
    {
        UseModeButtons[i] =
            new CGUITextButton(DIALOG_WIDE_BUTTON_SKIN, USE_MODE_BUTTONS[i].Caption, DIALOG_WIDE_BUTTON_SKIN_PRESSED, nullptr, 0, 0, this, USE_MODE_BUTTONS[i].Event);
        addChild(UseModeButtons[i]);
        placeChild(UseModeButtons[i], UseModePlaces[i].x, UseModePlaces[i].y);
        UseModeGroup->addButton(UseModeButtons[i]);
        UseModeButtons[i]->setInactiveSkin(Look.UseModeInactiveSkin);
        // Only showCurrentHotkey enables these buttons, and only for an object that has USEWITH.
        UseModeButtons[i]->Enabled = false;
    }
    // No mode looks chosen until a hot key holding such an object is shown.
    UseModeGroup->Current = nullptr;
    update();

    // Selecting the line and sending the select event by hand shows the picked object as soon as
    // the dialog opens.
    if (Initial != -1)
    {
        List->selectLine(Initial);
        handleEvent(DIALOG_EVENT_SELECT);
    }
}

CHotkeyOptionsDialog::~CHotkeyOptionsDialog() = default;

void CHotkeyOptionsDialog::updateLine(int Number)
{
    if (!In(Number, 0, HOTKEYS - 1))
        ThrowAssertion(__FILE__, __LINE__, "In(Number,0,HOTKEYS-1)", "Number", Number);
    TTextStyle Style = SkinProperties.ModalDialog.ListTextStyle;
    const char* Shown = Text[Number];
    const int Type = ObjectType[Number];
    auto Colour = [&Style](int R, int G, int B)
    {
        Style.R = R;
        Style.G = G;
        Style.B = B;
    };
    // An object always outranks the text, and the captions below describe only how the key uses
    // it. Any use mode other than yourself or target reads as crosshairs.
    if (Type != 0)
    {
        if (!IsKnownType(Type))
            Shown = "(unknown object)";
        else if (!GetTypeFlag(Type, USEWITH))
        {
            Shown = "(use object)";
            Colour(176, 176, 255);
        }
        else if (UseMode[Number] == USE_ON_YOURSELF)
        {
            Shown = "(use object on yourself)";
            Colour(176, 255, 176);
        }
        else if (UseMode[Number] == USE_ON_TARGET)
        {
            Shown = "(use object on target)";
            Colour(255, 176, 176);
        }
        else
        {
            Shown = "(use object with crosshairs)";
            Colour(200, 125, 125);
        }
    }
    else if (AutoSend[Number])
        Colour(255, 255, 255);

    char Line[271];
    // Number picks the modifier row. For example, 13 falls in the Shift row and prints Shift+F2
    // (13 - 11), and 25 prints Control+F2 (25 - 23).
    if (Number < HOTKEY_ROW)
        FormatText(Line, sizeof(Line), "F%d: %s", Number + 1, Shown);
    else if (Number < 2 * HOTKEY_ROW)
        FormatText(Line, sizeof(Line), "Shift+F%d: %s", Number - 11, Shown);
    else
        FormatText(Line, sizeof(Line), "Control+F%d: %s", Number - 23, Shown);
    List->setLine(Number, Line, Style);
}

void CHotkeyOptionsDialog::keepAutoSend()
{
    if (CurrentHotkey != -1)
    {
        CheckCurrent(CurrentHotkey);
        // Only the current entry takes the tick, so this must be called before CurrentHotkey moves
        // on.
        AutoSend[CurrentHotkey] = AutoSendBox->isChecked();
    }
}

void CHotkeyOptionsDialog::storeHotkeys()
{
    for (int n = 0; n < HOTKEYS; ++n)
        SetHotkey(n, Text[n], AutoSend[n], ObjectType[n], ObjectData[n], UseMode[n]);
}

bool CHotkeyOptionsDialog::leftButtonUp(int x, int y, int Flags)
{
    // The base dispatch may tick the box or press a use-mode button. Afterwards the tick is taken
    // and the line redrawn, so the line's caption and colour follow the change.
    const bool Handled = CGUIComposite::leftButtonUp(x, y, Flags);
    // A button may have closed the dialog and chosen no hot key.
    if (CurrentHotkey != -1)
    {
        keepAutoSend();
        updateLine(CurrentHotkey);
    }
    return Handled;
}

void CHotkeyOptionsDialog::keyPress(int Key)
{
    if (Key == KEY_RETURN)
    {
        handleEvent(DIALOG_EVENT_OK);
        return;
    }
    if (Key == KEY_ESCAPE)
    {
        handleEvent(DIALOG_EVENT_CANCEL);
        return;
    }
    if (Key == KEY_UP || Key == KEY_DOWN)
    {
        List->keyPress(Key);
        return;
    }
    // Text keys need a selected hot key and are dropped while it holds an object, so one key never
    // carries both.
    if (CurrentHotkey == -1)
        return;
    CheckCurrent(CurrentHotkey);
    if (ObjectType[CurrentHotkey] != 0)
        return;
    Edit->keyPress(Key);
    // The copy follows the edit field after every key, so nothing typed is lost when the selection
    // changes.
    CopyText(Text[CurrentHotkey], Edit->getText(), HOTKEY_LENGTH);
    const bool HasText = Text[CurrentHotkey][0] != 0;
    AutoSendBox->setEnabled(HasText);
    // Clearing the text also clears auto-send, so an empty hot key never sends.
    if (!HasText)
    {
        AutoSend[CurrentHotkey] = false;
        AutoSendBox->setChecked(false);
    }
    updateLine(CurrentHotkey);
}

void CHotkeyOptionsDialog::showCurrentHotkey()
{
    TObject Shown;
    InitObject(Shown, 0, 0);
    // Everything is reset first; the branches below enable only what the current hot key allows.
    UseModeGroup->Current = nullptr;
    for (CGUITextButton* Button : UseModeButtons)
        Button->Enabled = false;
    if (CurrentHotkey == -1)
    {
        AutoSendBox->setChecked(false);
        AutoSendBox->setEnabled(false);
        ObjectDisplay->setObject(Shown);
        return;
    }
    CheckCurrent(CurrentHotkey);
    const int n = CurrentHotkey;
    Edit->setText(Text[n]);
    if (ObjectType[n] == 0)
    {
        const bool HasText = Text[n][0] != 0;
        Edit->setActive(true);
        // A stored auto-send shows as ticked only when there is text to send.
        AutoSendBox->setChecked(AutoSend[n] && HasText);
        AutoSendBox->setEnabled(HasText);
        ObjectDisplay->setObject(Shown);
        return;
    }
    Edit->setActive(false);
    AutoSendBox->setChecked(false);
    AutoSendBox->setEnabled(false);
    // An object the loaded types do not know is shown as nothing.
    if (!IsKnownType(ObjectType[n]))
    {
        ObjectDisplay->setObject(Shown);
        return;
    }
    InitObject(Shown, ObjectData[n], ObjectType[n]);
    ObjectDisplay->setObject(Shown);
    // The three use modes are offered only for an object with USEWITH. A stored mode that matches
    // no table entry leaves no button marked.
    if (GetTypeFlag(ObjectType[n], USEWITH))
    {
        for (int i = 0; i < 3; ++i)
        {
            UseModeButtons[i]->Enabled = true;
            if (USE_MODE_BUTTONS[i].Mode == UseMode[n])
                UseModeGroup->Current = UseModeButtons[i];
        }
    }
}

void CHotkeyOptionsDialog::handleEvent(int Event)
{
    switch (Event)
    {
    case DIALOG_EVENT_OK:
        // The current hot key's tick is taken before the whole copy goes to the store.
        keepAutoSend();
        storeHotkeys();
        CloseDialog();
        // The options menu, queued to come back, writes the file when it is confirmed.
        if (MessageQueue.isEmpty() || MessageQueue.peekMessage()->Type != MESSAGE_OPTIONS)
            SaveOptions();
        break;
    case DIALOG_EVENT_CANCEL:
        CloseDialog();
        break;
    case DIALOG_EVENT_SELECT:
        keepAutoSend();
        CurrentHotkey = List->getSelectedLine();
        showCurrentHotkey();
        break;
    case EVENT_SELECT_OBJECT:
        if (CurrentHotkey == -1)
            break;
        keepAutoSend();
        // The copy is stored now, because the next opening rebuilds it from GetHotkey and would
        // otherwise lose unsaved edits.
        storeHotkeys();
        for (int Type : OPTIONS_CHAIN)
            MessageQueue.removeMessages(Type);
        // Remembers which hot key the picked object is for; the action state then lets the player
        // choose that object.
        LastHotkey = CurrentHotkey;
        SetActionState(ACTIONSTATE_PICK_INVENTORY);
        break;
    case EVENT_CLEAR_OBJECT:
        if (CurrentHotkey == -1)
            break;
        CheckCurrent(CurrentHotkey);
        if (ObjectType[CurrentHotkey] == 0)
            break;
        // Resets every field of the hot key, then re-sends the select event so the controls are
        // shown afresh for the now empty key.
        Text[CurrentHotkey][0] = 0;
        AutoSend[CurrentHotkey] = false;
        ObjectType[CurrentHotkey] = 0;
        ObjectData[CurrentHotkey] = 0;
        UseMode[CurrentHotkey] = 0;
        updateLine(CurrentHotkey);
        handleEvent(DIALOG_EVENT_SELECT);
        break;
    case EVENT_USE_ON_YOURSELF:
    case EVENT_USE_ON_TARGET:
    case EVENT_WITH_CROSSHAIRS:
        if (CurrentHotkey == -1)
            break;
        CheckCurrent(CurrentHotkey);
        // Maps the event to its table entry: EVENT_USE_ON_TARGET minus EVENT_USE_ON_YOURSELF is 1,
        // which stores USE_ON_TARGET. The list line is redrawn by the leftButtonUp that follows.
        UseMode[CurrentHotkey] = USE_MODE_BUTTONS[Event - EVENT_USE_ON_YOURSELF].Mode;
        break;
    default:
        // Any other event is treated as an error and thrown, not ignored.
        ThrowUnknownEvent(__FILE__, __LINE__, Event);
    }
}

CGUIModalDialog* DialogFactory::createHotkeyOptionsDialog(const TObject& Object)
{
    // The body is wrapped in a modal frame whose Ok button sends DIALOG_EVENT_OK back to the body.
    auto* Body = new CHotkeyOptionsDialog(FrameHooks.OpenURL, Object);
    auto* Frame = new CGUIModalDialog("Hotkey Options", Body);
    Frame->setOkButton("Ok", DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, Body, DIALOG_EVENT_OK);
    return Frame;
}
