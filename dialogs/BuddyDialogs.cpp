/*
 * Implements the VIP list's add and edit dialogs and their factories. The add dialog reuses the
 * character-name dialog and only sends the typed name. The edit dialog reads the entry from the
 * buddy manager singleton when it is built. It shows the entry's name, eleven icon buttons in a
 * radio group, a description area and a notify checkbox. On event 1 it writes these choices back
 * to the local entry, re-sorts the list and sends them to the server. Every event closes the edit
 * dialog.
 */
#include "dialogs/BuddyDialogs.h"

#include "dialogs/DialogFactory.h"
#include "dialogs/GameDialogParts.h"
#include "foundation/Exception.h"
#include "gui/CheckBox.h"
#include "gui/EditArea.h"
#include "gui/Frames.h"
#include "gui/Keys.h"
#include "gui/ModalDialog.h"
#include "net/ClientMessages.h"
#include "state/Buddies.h"

// ---- CAddBuddyDialog ----

CAddBuddyDialog::CAddBuddyDialog()
    : CCharacterNameDialog(SkinProperties.AddBuddyDialog.Width, SkinProperties.AddBuddyDialog.Height,
                           SkinProperties.AddBuddyDialog.Label, SkinProperties.AddBuddyDialog.Name)
{
}

void CAddBuddyDialog::sendName(const char* Name)
{
    SendAddBuddy(Name);
}

// ---- CEditBuddyDialog ----

CEditBuddyDialog::CEditBuddyDialog(uint32_t _CharacterID) : CharacterID(_CharacterID)
{
    const TBuddyData& BuddyData = TBuddyManager::getInstance().getBuddy(CharacterID);
    // An unknown ID gives back NULL_BUDDY; comparing the IDs catches that case and throws before
    // any part of the dialog is built.
    if (BuddyData.ID == TBuddyManager::NULL_BUDDY.ID)
        ThrowAssertion(__FILE__, __LINE__, "BuddyData != TBuddyManager::NULL_BUDDY", "CharacterID",
                       static_cast<int>(CharacterID));
    const auto& Look = SkinProperties.EditBuddyDialog;
    setSize(Look.Width, Look.Height);

    AddLabel(*this, BuddyData.getName(), Look.Name);
    auto* Line = new CGUIDecorateLine(true);
    addChild(Line);
    PlaceChild(*this, Line, Look.Line);
    AddLabel(*this, "Select a type:", Look.TypeLabel);
    for (int Icon = 0; Icon < ICONS; ++Icon)
    {
        // Icon 0 uses skin 0, and icon n from 1 upward uses FirstIconSkin + n − 1. For example,
        // with FirstIconSkin 40, icon 3 uses skin 42.
        const int Skin = Icon == 0 ? 0 : Look.FirstIconSkin + Icon - 1;
        IconButtons[Icon] =
            new CGUITextureButton(Look.Icons.x + Look.IconStep * Icon, Look.Icons.y, Skin, NO_TARGET, 0);
        addChild(IconButtons[Icon]);
        IconGroup.addButton(IconButtons[Icon]);
        // An entry whose icon is outside 0 to 10 leaves no button selected.
        if (Icon == BuddyData.Icon)
            IconGroup.Current = IconButtons[Icon];
    }
    AddLabel(*this, "Enter a short description:", Look.DescriptionLabel);
    DescriptionArea = new CGUIEditArea(DESCRIPTION_LENGTH, false);
    addChild(DescriptionArea);
    PlaceChild(*this, DescriptionArea, Look.Description);
    // An empty description leaves the area as it was built.
    if (BuddyData.getDescription()[0] != 0)
        DescriptionArea->setTextScrolled(BuddyData.getDescription(), false);
    NotifyBox = new CGUICheckbox("Notify at login", NO_TARGET, 0);
    NotifyBox->setChecked(BuddyData.Notify);
    addChild(NotifyBox);
    PlaceChild(*this, NotifyBox, Look.Notify);
    DescriptionArea->setActive(true);
    update();
}

CEditBuddyDialog::~CEditBuddyDialog() = default;

void CEditBuddyDialog::keyPress(int Key)
{
    // Every key goes to the description area; the factory clears EnterTarget so that the frame
    // does not take Enter as Ok.
    DescriptionArea->keyPress(Key);
}

void CEditBuddyDialog::handleEvent(int Event)
{
    if (Event == 1)
    {
        // Falls back to icon 0 when no button matches the group's current one.
        int Icon = 0;
        for (int i = 0; i < ICONS; ++i)
        {
            if (IconGroup.Current == IconButtons[i])
                Icon = i;
        }
        const char* Description = DescriptionArea->getText();
        const bool Notify = NotifyBox->isChecked();
        TBuddyManager& Manager = TBuddyManager::getInstance();
        TBuddyData* BuddyData = nullptr;
        // The entry may have left the list while the dialog was open; in that case only the
        // message to the server is sent.
        if (Manager.hasBuddy(CharacterID, &BuddyData) && BuddyData != nullptr)
        {
            BuddyData->setDescription(Description);
            BuddyData->Icon = static_cast<uint8_t>(Icon);
            BuddyData->Notify = Notify;
            // The icon is one of the sort keys.
            Manager.sort();
        }
        // Sent whether or not the local entry was found.
        SendEditBuddy(CharacterID, Description, static_cast<uint8_t>(Icon), Notify ? 1 : 0);
    }
    CloseDialog();
}

// ---- Factories ----

CGUIModalDialog* DialogFactory::createAddBuddyDialog()
{
    auto* Body = new CAddBuddyDialog();
    auto* Dialog = new CGUIModalDialog("Add to VIP list", Body);
    Dialog->setOkButton("Add", DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, Body, 1);
    return Dialog;
}

CGUIModalDialog* DialogFactory::createEditBuddyDialog(uint32_t CharacterID)
{
    auto* Body = new CEditBuddyDialog(CharacterID);
    auto* Dialog = new CGUIModalDialog("Change player in VIP list", Body);
    Dialog->setOkButton("Ok", DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, Body, 1);
    // Clearing the Enter target leaves the Ok button as the only way to confirm.
    Dialog->EnterTarget = TGUIEvent();
    return Dialog;
}
