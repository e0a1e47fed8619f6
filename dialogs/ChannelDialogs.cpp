/*
 * Builds the bug report dialog, the channel choice dialog and the channel invitation and exclusion
 * dialog, together with their factories. Each body acts on event 1 from its frame's Ok button and
 * closes on any event. The channel dialog lists the server's channels and then an "NPCs" line. It
 * keeps a ChannelIDs vector that runs parallel to the list, so a selected line maps to its ID. A
 * typed name takes priority over the selection when Ok is used. The invitation dialog reuses the
 * character-name dialog and chooses invite or exclude from its flag.
 */
#include "dialogs/ChannelDialogs.h"

#include "dialogs/DialogFactory.h"
#include "dialogs/GameDialogParts.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/TextUtils.h"
#include "gui/EditArea.h"
#include "gui/EditField.h"
#include "gui/Keys.h"
#include "gui/ListBox.h"
#include "gui/ModalDialog.h"
#include "net/ClientMessages.h"
#include "net/Communication.h"
#include "state/Account.h"
#include "state/Bubbles.h"
#include "world/Creatures.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
// A typed character name holds at most this many characters.
constexpr int NAME_FIELD_LENGTH = CHARACTER_NAME_LENGTH - 1;
// The most characters the bug report area accepts.
constexpr int BUG_REPORT_LENGTH = 1024;
// The event the list box sends to the dialog on a double click; it differs from 1 (Ok) and 2
// (cancel).
constexpr int EVENT_DOUBLE_CLICK = 301;
// The server sends at most this many channels.
constexpr int MAX_CHANNELS = 255;

// The own character's name: from its creature record, or, while the game has
// not sent that record, from the character chosen at log-in.
std::string OwnCharacterName()
{
    // A player ID of 0 means there is no own creature yet, so the lookup is skipped.
    const TCreature* Creature = GetPlayerID() != 0 ? GetCreature(GetPlayerID()) : nullptr;
    if (Creature != nullptr)
        return std::string(Creature->Name, strnlen(Creature->Name, sizeof(Creature->Name)));
    TAccountManager& Account = TAccountManager::getInstance();
    const auto Active = Account.getActiveCharacter();
    // Empty when no character is active.
    return Active != Account.charactersEnd() ? Active->getName() : std::string();
}
} // namespace

// ---- CBugreportDialog ----

CBugreportDialog::CBugreportDialog()
{
    const auto& Look = SkinProperties.BugreportDialog;
    setSize(Look.Width, Look.Height);
    TextArea = new CGUIEditArea(BUG_REPORT_LENGTH, false);
    addChild(TextArea);
    PlaceChild(*this, TextArea, Look.TextArea);
    TextArea->setActive(true);
    AddLabel(*this, "Please use this dialog only to report bugs.\nDo not report rule violations here!",
             Look.Notice);
    update();
}

void CBugreportDialog::keyPress(int Key)
{
    TextArea->keyPress(Key);
}

void CBugreportDialog::handleEvent(int Event)
{
    // An empty report is not sent, but the dialog still closes.
    if (Event == 1 && TextArea->getTextLength() > 0)
        SendBugReport(TextArea->getText());
    CloseDialog();
}

// ---- CChannelDialog ----

CChannelDialog::CChannelDialog(int NumberOfChannels, const int32_t* _ChannelIDs, const char* Names)
{
    const auto& Look = SkinProperties.ChannelDialog;
    setSize(Look.Width, Look.Height);
    AddLabel(*this, "Select a channel:", Look.ChannelLabel);
    List = new CGUIListbox(NO_TARGET, 0, this, EVENT_DOUBLE_CLICK);
    addChild(List);
    PlaceChild(*this, List, Look.List);
    AddLabel(*this, "Open a private message channel:", Look.NameLabel);
    NameField = new CGUIEdit(NAME_FIELD_LENGTH, false);
    addChild(NameField);
    PlaceChild(*this, NameField, Look.Name);

    // An empty list still offers the NPCs and the private conversation.
    if (_ChannelIDs == nullptr || Names == nullptr)
        NumberOfChannels = 0;
    // A negative count becomes 0, and a count above 255 is cut to 255.
    NumberOfChannels = std::clamp(NumberOfChannels, 0, MAX_CHANNELS);
    for (int i = 0; i < NumberOfChannels; ++i)
    {
        // Names holds fixed slots of NAME_LENGTH bytes each, and slot i starts at i × NAME_LENGTH.
        // For example, with a length of 30, slot 2 starts at byte 60.
        const char* Name = Names + static_cast<size_t>(i) * NAME_LENGTH;
        // Reads at most NAME_LENGTH − 1 bytes, so a slot without a terminator does not run into
        // the next one.
        const std::string Line(Name, strnlen(Name, NAME_LENGTH - 1));
        List->addLine(Line.c_str(), SkinProperties.ModalDialog.ListTextStyle);
        ChannelIDs.push_back(_ChannelIDs[i]);
    }
    // The NPCs line is always last, and its ID is pushed at the same time, so a line's index in
    // the list equals its index in ChannelIDs.
    List->addLine("NPCs", SkinProperties.ModalDialog.ListTextStyle);
    ChannelIDs.push_back(NPC_CHANNEL);
    NameField->setActive(true);
    update();
}

void CChannelDialog::keyPress(int Key)
{
    // Escape passes event 2, which closes the dialog without opening anything.
    if (Key == KEY_ESCAPE)
        handleEvent(2);
    else
        NameField->keyPress(Key);
}

void CChannelDialog::openSelectedChannel()
{
    const int Selected = List->getSelectedLine();
    // Does nothing when no line is selected (a negative index) or the index is outside the vector.
    if (Selected < 0 || Selected >= static_cast<int>(ChannelIDs.size()))
        return;
    const int ChannelID = ChannelIDs[static_cast<size_t>(Selected)];
    // The NPC channel is opened through the internal message queue and the own channel through its
    // own request; every other ID is joined directly.
    if (ChannelID == NPC_CHANNEL)
        MessageQueue.postMessage(MESSAGE_OPEN_NPC_CHANNEL, 0, 0);
    else if (ChannelID == OWN_CHANNEL)
        SendOpenOwnChannel();
    else
        SendJoinChannel(ChannelID);
}

void CChannelDialog::handleEvent(int Event)
{
    // A typed name takes priority over the list selection when Ok is used.
    if (Event == 1 && NameField->getTextLength() > 0)
    {
        const char* Name = NameField->getText();
        // A case-insensitive match with the own name shows a status message instead of sending the
        // request.
        if (CompareTextNoCase(Name, OwnCharacterName().c_str()) == 0)
            SetStatusMessage("You cannot set up a private message channel with yourself.");
        else
            SendPrivateChannel(Name);
    }
    else if (Event == 1 || Event == EVENT_DOUBLE_CLICK)
        openSelectedChannel();
    CloseDialog();
}

// ---- CChannelInvitationDialog ----

CChannelInvitationDialog::CChannelInvitationDialog(bool _Exclude)
    : CCharacterNameDialog(
          SkinProperties.ChannelInvitationDialog.Width, SkinProperties.ChannelInvitationDialog.Height,
          SkinProperties.ChannelInvitationDialog.Label, SkinProperties.ChannelInvitationDialog.Name),
      Exclude(_Exclude)
{
}

void CChannelInvitationDialog::sendName(const char* Name)
{
    if (Exclude)
        SendExcludeFromChannel(Name);
    else
        SendInviteToChannel(Name);
}

// ---- Factories ----

CGUIModalDialog* DialogFactory::createBugreportDialog()
{
    auto* Body = new CBugreportDialog();
    auto* Dialog = new CGUIModalDialog("Reporting", Body);
    Dialog->setOkButton("Send", DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, Body, 1);
    // Enter is cleared so that it is not taken as Send while the player types the report.
    Dialog->EnterTarget = TGUIEvent();
    return Dialog;
}

CGUIModalDialog* DialogFactory::createChannelDialog(int Count, const int32_t* ChannelIds, const char* Names)
{
    auto* Body = new CChannelDialog(Count, ChannelIds, Names);
    auto* Dialog = new CGUIModalDialog("New Channel", Body);
    Dialog->setOkButton("Open", DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, Body, 1);
    return Dialog;
}

namespace
{
// Both factories use this; only the caption and the exclude flag differ.
CGUIModalDialog* CreateInvitationDialog(const char* Caption, bool Exclude)
{
    auto* Body = new CChannelInvitationDialog(Exclude);
    auto* Dialog = new CGUIModalDialog(Caption, Body);
    Dialog->setOkButton("Add", DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, Body, 1);
    return Dialog;
}
} // namespace

CGUIModalDialog* DialogFactory::createChannelInvitationDialog()
{
    return CreateInvitationDialog("Invite player to private chat channel", false);
}

CGUIModalDialog* DialogFactory::createChannelExclusionDialog()
{
    return CreateInvitationDialog("Exclude player from private chat channel", true);
}
