// The body of the dialogs that ask for one character's name: a label, the
// name field with the caret, Enter to send and Escape to close.
#pragma once

#include "gui/GUI.h"
#include "gui/SkinProperties.h"

class CGUIEdit;

class CCharacterNameDialog : public CGUIComposite
{
public:
    void keyPress(int Key) override;
    // 1 hands a typed name to sendName; every event closes the dialog.
    void handleEvent(int Event) override;

    CGUIEdit* getNameField() const { return NameField; }

protected:
    CCharacterNameDialog(int Width, int Height, const TGUIRectangle& LabelPlace,
                         const TGUIRectangle& FieldPlace);
    virtual void sendName(const char* Name) = 0;

private:
    CGUIEdit* NameField = nullptr;
};
