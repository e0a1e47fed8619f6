/*
 * Builds the shared body of the dialogs that ask for a character name and routes its input: Enter
 * and Escape become events 1 and 2, other keys go to the name field, and a non-empty name reaches
 * the subclass's sendName before the dialog closes.
 */
#include "dialogs/CharacterNameDialog.h"

#include "dialogs/GameDialogParts.h"
#include "gui/EditField.h"
#include "gui/Keys.h"
#include "state/Account.h"

CCharacterNameDialog::CCharacterNameDialog(int Width, int Height, const TGUIRectangle& LabelPlace,
                                           const TGUIRectangle& FieldPlace)
{
    setSize(Width, Height);
    AddLabel(*this, "Please enter a character name:", LabelPlace);
    // A name without its terminator.
    NameField = new CGUIEdit(CHARACTER_NAME_LENGTH - 1, false);
    addChild(NameField);
    PlaceChild(*this, NameField, FieldPlace);
    NameField->setActive(true);
    update();
}

void CCharacterNameDialog::keyPress(int Key)
{
    if (Key == KEY_RETURN)
        handleEvent(1);
    else if (Key == KEY_ESCAPE)
        handleEvent(2);
    else
        NameField->keyPress(Key);
}

void CCharacterNameDialog::handleEvent(int Event)
{
    // An empty field and Escape's event 2 both close without sending.
    if (Event == 1 && NameField->getTextLength() > 0)
        sendName(NameField->getText());
    CloseDialog();
}
