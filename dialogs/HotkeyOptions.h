// The hot-key editor: F1 to F12 alone, with Shift and with Control, each a
// text the console types (and perhaps sends) or an object the key uses. The
// dialog edits a copy of the hot keys and stores it on Ok; an object is
// picked in the inventory or a container between two openings of the dialog.
#pragma once

#include "dialogs/OptionsSupport.h"
#include "foundation/HotKeys.h"
#include "world/Objects.h"

#include <memory>

class CGUICheckbox;
class CGUIEdit;
class CGUIListbox;
class CGUIObjectDisplay;
class CGUIRadioButtonGroup;
class CGUITextButton;

// The hot key of the most recent "Select Object"; an object that comes with
// the next opening of the dialog goes to it. -1 before the first pick.
extern int LastHotkey;

class CHotkeyOptionsDialog : public CGUIComposite
{
public:
    CHotkeyOptionsDialog(TOpenURLHook OpenURL, const TObject& Object);
    ~CHotkeyOptionsDialog() override;

    bool leftButtonUp(int x, int y, int Flags) override;
    void keyPress(int Key) override;
    void handleEvent(int Event) override;
    // Rebuilds the list line of hot key Number from the dialog's copy.
    virtual void updateLine(int Number);

    int getCurrentHotkey() const { return CurrentHotkey; }
    CGUIListbox* getList() const { return List; }
    CGUIEdit* getEdit() const { return Edit; }
    CGUICheckbox* getAutoSendBox() const { return AutoSendBox; }
    CGUIObjectDisplay* getObjectDisplay() const { return ObjectDisplay; }
    // "Use on yourself", "Use on target", "With crosshairs".
    CGUITextButton* getUseModeButton(int Index) const { return UseModeButtons[Index]; }
    CGUIRadioButtonGroup* getUseModeGroup() const { return UseModeGroup.get(); }

private:
    // Takes the tick of "Send automatically" into the current hot key.
    void keepAutoSend();
    // Writes the dialog's copy of every hot key to the store.
    void storeHotkeys();
    void showCurrentHotkey();

    char Text[HOTKEYS][HOTKEY_LENGTH] = {};
    bool AutoSend[HOTKEYS] = {};
    int ObjectType[HOTKEYS] = {};
    int ObjectData[HOTKEYS] = {};
    int UseMode[HOTKEYS] = {};
    CGUIListbox* List = nullptr;
    CGUIEdit* Edit = nullptr;
    CGUICheckbox* AutoSendBox = nullptr;
    CGUIObjectDisplay* ObjectDisplay = nullptr;
    CGUITextButton* SelectObjectButton = nullptr;
    CGUITextButton* ClearObjectButton = nullptr;
    std::unique_ptr<CGUIRadioButtonGroup> UseModeGroup;
    CGUITextButton* UseModeButtons[3] = {};
    int CurrentHotkey = -1;
};
