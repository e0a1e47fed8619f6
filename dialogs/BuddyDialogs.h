// The two dialogs of the VIP list: adding a character by name, and changing
// an entry's icon, description and log-in notice.
#pragma once

#include "dialogs/CharacterNameDialog.h"
#include "gui/Buttons.h"
#include "gui/GUI.h"

#include <cstdint>

class CGUICheckbox;
class CGUIEdit;
class CGUIEditArea;
class CGUITextureButton;

class CAddBuddyDialog : public CCharacterNameDialog
{
public:
    CAddBuddyDialog();

protected:
    void sendName(const char* Name) override;
};

class CEditBuddyDialog : public CGUIComposite
{
public:
    static constexpr int ICONS = 11;
    // The longest description an entry keeps.
    static constexpr int DESCRIPTION_LENGTH = 128;

    // The VIP list must hold CharacterID.
    explicit CEditBuddyDialog(uint32_t CharacterID);
    ~CEditBuddyDialog() override;

    void keyPress(int Key) override;
    // 1 stores and sends the entry; every event closes the dialog.
    void handleEvent(int Event) override;

    CGUIEditArea* getDescriptionArea() const { return DescriptionArea; }
    CGUICheckbox* getNotifyBox() const { return NotifyBox; }
    CGUITextureButton* getIconButton(int Icon) const { return IconButtons[Icon]; }
    CGUIRadioButtonGroup& getIconGroup() { return IconGroup; }

private:
    uint32_t CharacterID = 0;
    CGUIRadioButtonGroup IconGroup;
    CGUICheckbox* NotifyBox = nullptr;
    CGUIEditArea* DescriptionArea = nullptr;
    CGUITextureButton* IconButtons[ICONS] = {};
};
