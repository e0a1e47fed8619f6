/*
 * Builds two text dialogs that each end in one request to the server: the text of an object and a
 * list of names. The area is made long enough to show the whole server text, while typing is held
 * to the server's maximum. Ok sends event 1, which sends the text; every event closes. The factory
 * decides from the object's type flags whether the text is writable, formats the heading, picks
 * the caption and which event Ok sends, and clears the Enter target of both frames.
 */
#include "dialogs/EditTextDialogs.h"

#include "dialogs/DialogFactory.h"
#include "dialogs/GameDialogParts.h"
#include "foundation/Exception.h"
#include "foundation/TextUtils.h"
#include "foundation/Utils.h"
#include "gui/Displays.h"
#include "gui/EditArea.h"
#include "gui/Keys.h"
#include "gui/ModalDialog.h"
#include "gui/Skins.h"
#include "net/ClientMessages.h"
#include "net/ItemHandlers.h"
#include "net/ObjectDescriptions.h"

#include <algorithm>
#include <cstring>

namespace
{
// A writable area that holds a server text whole: its maximum is the
// server's, raised to the text's length where the text is longer, so nothing
// is cut and what is shown is what Ok sends.
CGUIEditArea* NewTextArea(bool ReadOnly, int MaximumLength, const char* Text)
{
    // The length is capped at the largest int before the cast, and the 0 in std::max keeps a
    // negative server maximum from reaching the area. Example: maximum 100 with a 250-byte text
    // gives an area of 250.
    const int Length = static_cast<int>(std::min<size_t>(strlen(Text), 0x7FFFFFFF));
    return new CGUIEditArea(std::max({MaximumLength, Length, 0}), ReadOnly);
}

void ShowText(CGUIEditArea* Area, const char* Text, bool AtEnd)
{
    Area->setActive(true);
    Area->setTextScrolled(Text, !AtEnd);
}

// Whether a key would add characters to a text area.
bool AddsText(int Key)
{
    // With Ctrl only paste adds text, with Alt nothing does; otherwise Return and values 32 to 255
    // do.
    const int Value = KeyValue(Key);
    if ((Key & KEYFLAG_CTRL) != 0)
        return Value == 'v' || Value == 'V';
    return (Key & KEYFLAG_ALT) == 0 && (Value == KEY_RETURN || In(Value, 32, 255));
}

// Typing into an area stops at the server's maximum, also when the server
// sent a longer text; replacing a selection still works.
void TypeInto(CGUIEditArea* Area, int ServerMaximum, int Key)
{
    // Example: maximum 100 and a 250-byte text: a typed letter is dropped, deleting still works,
    // and with a selection the key replaces it.
    if (AddsText(Key) && !Area->hasSelection() && Area->getTextLength() >= ServerMaximum)
        return;
    Area->keyPress(Key);
}
} // namespace

// ---- CEditTextDialog ----

bool CEditTextDialog::isWritable(int Type, const char* Text)
{
    // An unknown type (a broken object-type file or server) is only read.
    if (!IsKnownObjectType(Type))
        return false;
    // A WRITEONCE text is writable only while it is empty; once written it opens read-only.
    return GetTypeFlag(Type, WRITE) || (GetTypeFlag(Type, WRITEONCE) && Text[0] == 0);
}

CEditTextDialog::CEditTextDialog(const char* Heading, int MaximumLength, const char* Text,
                                 uint32_t _ObjectNumber, const TObject& _Object)
    : ObjectNumber(_ObjectNumber), ServerMaximum(std::max(MaximumLength, 0)), Object(_Object)
{
    ASSERT(Text!=NULL);
    const auto& Look = SkinProperties.EditTextDialog;
    setSize(Look.Width, Look.Height);
    const bool ReadOnly = !isWritable(Object.Type, Text);

    TextArea = NewTextArea(ReadOnly, MaximumLength, Text);
    addChild(TextArea);
    PlaceChild(*this, TextArea, Look.TextArea);
    // A writable text is passed AtEnd true, a read-only one false.
    ShowText(TextArea, Text, !ReadOnly);

    TObject Picture = Object;
    // Only the picture falls back to an object initialised with zeros; Object keeps the server's
    // type for isWritable.
    if (!IsKnownObjectType(Picture.Type))
        InitObject(Picture, 0, 0);
    auto* Resizer = new CGUISpriteResizer(Look.PictureBackground, Picture);
    addChild(Resizer);
    PlaceChild(*this, Resizer, Look.Picture);
    if (Heading != nullptr)
        AddLabel(*this, Heading, Look.Heading);
    update();
}

void CEditTextDialog::keyPress(int Key)
{
    TypeInto(TextArea, ServerMaximum, Key);
}

void CEditTextDialog::handleEvent(int Event)
{
    // The read-only frame's Ok sends 2, so a text that may not be written closes without sending.
    if (Event == 1)
        SendEditText(ObjectNumber, TextArea->getText());
    CloseDialog();
}

// ---- CEditListDialog ----

CEditListDialog::CEditListDialog(const char* Text, int _Type, uint32_t _Identifier)
    : Type(_Type), Identifier(_Identifier)
{
    ASSERT(Text!=NULL);
    const auto& Look = SkinProperties.EditListDialog;
    setSize(Look.Width, Look.Height);
    TextArea = NewTextArea(false, MAX_LENGTH, Text);
    addChild(TextArea);
    PlaceChild(*this, TextArea, Look.TextArea);
    ShowText(TextArea, Text, true);
    // The drawing list needs its one entry before update, which writes DrawingList[0].
    setDrawingListLength(1);
    AddLabel(*this, "Enter one name per line.", Look.Label);
    update();
}

void CEditListDialog::update()
{
    const auto& Look = SkinProperties.EditListDialog;
    // The entry is rebuilt on each update so the picture follows the skin's current place.
    DrawingList[0] = TDrawingListEntry{Look.PictureSkin, Look.Picture.x, Look.Picture.y, 0, 0, 0, 0};
    CGUIComposite::update();
}

void CEditListDialog::keyPress(int Key)
{
    // For lists MAX_LENGTH bounds both the area and typing.
    TypeInto(TextArea, MAX_LENGTH, Key);
}

void CEditListDialog::handleEvent(int Event)
{
    if (Event == 1)
        SendEditList(Type, Identifier, TextArea->getText());
    CloseDialog();
}

// ---- Factories ----

namespace
{
// The line above the text: who wrote it and when, and whether the player may write.
void FormatHeading(char* Heading, size_t Size, bool Writable, const char* Text, const char* Author,
                   const char* Date)
{
    constexpr const char* WRITTEN_BY = "You read the following, written by";
    constexpr const char* CAN_WRITE = "You can enter new text.";
    // Example: a writable text with an author and no date gives three lines: WRITTEN_BY, the
    // author with a full stop, then CAN_WRITE.
    if (Writable)
    {
        if (Text[0] == 0)
            FormatText(Heading, Size, "%s\n%s", "It is currently empty.", CAN_WRITE);
        else if (Author[0] == 0)
            FormatText(Heading, Size, "%s\n%s", "You read the following.", CAN_WRITE);
        else if (Date[0] == 0)
            FormatText(Heading, Size, "%s\n%s.\n%s", WRITTEN_BY, Author, CAN_WRITE);
        else
            FormatText(Heading, Size, "%s\n%s\non %s.\n%s", WRITTEN_BY, Author, Date, CAN_WRITE);
    }
    else
    {
        if (Text[0] == 0)
            FormatText(Heading, Size, "%s", "It is empty.");
        else if (Author[0] == 0)
            FormatText(Heading, Size, "%s", "You read the following.");
        else if (Date[0] == 0)
            FormatText(Heading, Size, "%s\n%s.", WRITTEN_BY, Author);
        else
            FormatText(Heading, Size, "%s\n%s\non %s.", WRITTEN_BY, Author, Date);
    }
}

const char* TextOrEmpty(const std::unique_ptr<char[]>& Text)
{
    // Missing record fields become empty strings, so FormatHeading and isWritable can read their
    // first byte.
    return Text ? Text.get() : "";
}
} // namespace

CGUIModalDialog* DialogFactory::createEditTextDialog(const TEditTextRecord& Record)
{
    const char* Text = TextOrEmpty(Record.Text);
    TObject Object;
    InitObject(Object, 0, Record.ObjectType);
    // An object type unknown to the program makes the text read-only and picks the "Show Text"
    // frame.
    const bool Writable = CEditTextDialog::isWritable(Object.Type, Text);
    // 255 bytes for a writable text's heading, 256 for a read-only one.
    char Heading[256];
    FormatHeading(Heading, Writable ? 255 : 256, Writable, Text, TextOrEmpty(Record.Author),
                  TextOrEmpty(Record.Date));
    auto* Body = new CEditTextDialog(Heading, Record.MaxLength, Text, Record.EditID, Object);
    CGUIModalDialog* Dialog = nullptr;
    if (Writable)
    {
        Dialog = new CGUIModalDialog("Edit Text", Body);
        Dialog->setOkButton("Ok", DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, Body, 1);
    }
    else
    {
        Dialog = new CGUIModalDialog("Show Text", Body);
        Dialog->setOkButton("Ok", DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, Body, 2);
        Dialog->setCancelButton(nullptr, NO_TARGET, 0);
    }
    // Enter starts a new line in the text.
    Dialog->EnterTarget = TGUIEvent();
    return Dialog;
}

CGUIModalDialog* DialogFactory::createEditListDialog(int Type, uint32_t Identifier, const char* Text)
{
    // A null text opens the list dialog with an empty area.
    auto* Body = new CEditListDialog(Text != nullptr ? Text : "", Type, Identifier);
    auto* Dialog = new CGUIModalDialog("Edit List", Body);
    Dialog->setOkButton("Ok", DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, Body, 1);
    Dialog->EnterTarget = TGUIEvent();
    return Dialog;
}
