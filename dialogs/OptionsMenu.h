// The options menu, the hub of every options dialog, and the general and
// console options that it opens.
#pragma once

#include "dialogs/OptionsSupport.h"

// Only pointers to checkboxes are held below, so a forward declaration is enough in this header.
class CGUICheckbox;

class COptionsMenu : public CGUIComposite
{
public:
    COptionsMenu();

    void keyPress(int Key) override;
    void handleEvent(int Event) override;
};

class CGeneralOptionsDialog : public CGUIComposite
{
public:
    // explicit keeps a bare TOpenURLHook from turning into a dialog through an implicit
    // conversion.
    explicit CGeneralOptionsDialog(TOpenURLHook _OpenURL);

    void handleEvent(int Event) override;

private:
    // Each box pointer starts as nullptr and stays null until something assigns it.
    CGUICheckbox* TextualEffectsBox = nullptr;
    CGUICheckbox* CreatureInfoBox = nullptr;
    CGUICheckbox* CreatureMarksBox = nullptr;
    CGUICheckbox* CreatureIconsBox = nullptr;
    CGUICheckbox* ClassicControlBox = nullptr;
    CGUICheckbox* AutoChaseOffBox = nullptr;
    CGUICheckbox* CooldownBarBox = nullptr;
    TOpenURLHook OpenURL;
};

class CConsoleOptionsDialog : public CGUIComposite
{
public:
    // explicit keeps a bare TOpenURLHook from turning into a dialog through an implicit
    // conversion.
    explicit CConsoleOptionsDialog(TOpenURLHook _OpenURL);

    void handleEvent(int Event) override;

    // Returns the raw pointer without handing it over; it is null while StatusMsgOfOthersBox has
    // not been assigned.
    CGUICheckbox* getStatusMsgOfOthersBox() const { return StatusMsgOfOthersBox; }

private:
    CGUICheckbox* InfoMessagesBox = nullptr;
    CGUICheckbox* EventMessagesBox = nullptr;
    CGUICheckbox* StatusMessagesBox = nullptr;
    CGUICheckbox* StatusMsgOfOthersBox = nullptr;
    CGUICheckbox* TimeStampsBox = nullptr;
    CGUICheckbox* LevelsBox = nullptr;
    CGUICheckbox* PrivateMessagesBox = nullptr;
    TOpenURLHook OpenURL;
};
