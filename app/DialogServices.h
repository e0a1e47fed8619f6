// The dialogs the control layer opens for internal messages. The dialogs sit
// above the shell; the program's wiring installs one create operation per
// dialog. Each returns the new dialog, owned by the caller, or none when
// there is nothing to show.
//
// Data handed over: a parameter passed as a reference to a pointer is taken
// over by setting it to none; whatever is still set after the call stays the
// caller's (and the message's release frees it).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CGUIModalDialog;
class TModalDialogData;
class TReportTarget;
struct TAutomapMark;
struct TCoordinate;
struct TEditTextRecord;
struct TObject;

struct TDialogServices
{
    std::function<CGUIModalDialog*(const char* Caption, const char* Text)> CreateMessageDialog;
    // Text with mark-up.
    std::function<CGUIModalDialog*(const char* Text, const char* Caption)> CreateFormattedMessageDialog;
    std::function<CGUIModalDialog*(const char* Text, const char* Caption)> CreateWaitDialog;
    // Count: the box's timer in tenths of a second.
    std::function<CGUIModalDialog*(int Count)> CreateCharacterListWaitDialog;
    std::function<CGUIModalDialog*(const char* Text, int Seconds)> CreateLoginQueueDialog;
    // YesEvent goes to the main window.
    std::function<CGUIModalDialog*(int YesEvent, const char* Text, const char* Caption)> CreateYesNoDialog;
    // Penalty: the death penalty in percent.
    std::function<CGUIModalDialog*(int Penalty)> CreateDeathDialog;
    std::function<CGUIModalDialog*()> CreateNotRespondingDialog;
    std::function<CGUIModalDialog*()> CreateExitDialog;
    // Text names what could not be saved at the exit; "Retry" and "Exit".
    std::function<CGUIModalDialog*(const char* Text)> CreateExitSaveDialog;
    std::function<CGUIModalDialog*()> CreateInfoDialog;
    std::function<CGUIModalDialog*()> CreateExportSuccessfulDialog;
    // Reads the dragged object and the drop destination; none (and the drop
    // ended) when there is nothing to move.
    std::function<CGUIModalDialog*()> CreateMoveObjectsDialog;
    std::function<CGUIModalDialog*()> CreateEnterGameDialog;
    std::function<CGUIModalDialog*(int Timeout)> CreateSelectCharacterDialog;
    // The record stays the caller's; the dialog copies what it keeps.
    std::function<CGUIModalDialog*(const TEditTextRecord& Record)> CreateEditTextDialog;
    std::function<CGUIModalDialog*(int Type, uint32_t Identifier, const char* Text)> CreateEditListDialog;
    // The outfit record and the outfit names as the network posts them.
    std::function<CGUIModalDialog*(const int32_t* Data, const char* List)> CreateSelectOutfitDialog;
    std::function<CGUIModalDialog*()> CreateBugreportDialog;
    // Names: Count names of the network's channel-name length, one after the other.
    std::function<CGUIModalDialog*(int Count, const int32_t* ChannelIds, const char* Names)>
        CreateChannelDialog;
    std::function<CGUIModalDialog*()> CreateChannelInvitationDialog;
    std::function<CGUIModalDialog*()> CreateChannelExclusionDialog;
    std::function<CGUIModalDialog*()> CreateIgnoreListDialog;
    std::function<CGUIModalDialog*()> CreateAddBuddyDialog;
    std::function<CGUIModalDialog*(uint32_t CharacterId)> CreateEditBuddyDialog;
    // QuestLines -1: requested, not received yet.
    std::function<CGUIModalDialog*(int QuestLines)> CreateQuestLogDialog;
    std::function<CGUIModalDialog*(int Missions)> CreateQuestLineDialog;
    std::function<CGUIModalDialog*(int Value)> CreateDownloadDialog;
    std::function<CGUIModalDialog*()> CreateHelpMenu;
    // Hints: the hint to select, or -1.
    std::function<CGUIModalDialog*(int Hints)> CreateTutorialHintMenuDialog;
    // Coordinate and Mark are blocks made with new char[]; Mark none for a new mark.
    std::function<CGUIModalDialog*(TCoordinate*& Coordinate, TAutomapMark*& Mark)>
        CreateEditAutomapFlagDialog;
    std::function<CGUIModalDialog*()> CreateOptionsMenu;
    std::function<CGUIModalDialog*()> CreateGeneralOptionsDialog;
    std::function<CGUIModalDialog*()> CreateGraphicsOptionsDialog;
    std::function<CGUIModalDialog*()> CreateAdvancedGraphicsOptionsDialog;
    std::function<CGUIModalDialog*()> CreateConsoleOptionsDialog;
    // The object to assign (type 0: none).
    std::function<CGUIModalDialog*(const TObject& Object)> CreateHotkeyOptionsDialog;
    std::function<CGUIModalDialog*()> CreateErrorFileEntryDialog;
    std::function<CGUIModalDialog*(int HintId)> CreateTutorialHintDialog;
    // Step 0 with a target starts a report on it; the target is taken over
    // when the factory keeps it, even when it then opens nothing.
    std::function<CGUIModalDialog*(int Step, TReportTarget*& Target)> CreateReportDialog;
    std::function<CGUIModalDialog*()> CreateMarketBrowseOffersDialog;
    std::function<CGUIModalDialog*()> CreateMarketOwnOffersDialog;
    std::function<CGUIModalDialog*(TModalDialogData*& Data)> CreateServerModalDialog;

    // Calls Visit (Name, Entry) for every entry of Services (const or not),
    // in the order above.
    template <typename TSelf, typename TVisit> static void forEachEntry(TSelf& Services, TVisit&& Visit);
    void listMissing(std::vector<std::string>& Missing) const;
};

template <typename TSelf, typename TVisit> void TDialogServices::forEachEntry(TSelf& Services, TVisit&& Visit)
{
    Visit("CreateMessageDialog", Services.CreateMessageDialog);
    Visit("CreateFormattedMessageDialog", Services.CreateFormattedMessageDialog);
    Visit("CreateWaitDialog", Services.CreateWaitDialog);
    Visit("CreateCharacterListWaitDialog", Services.CreateCharacterListWaitDialog);
    Visit("CreateLoginQueueDialog", Services.CreateLoginQueueDialog);
    Visit("CreateYesNoDialog", Services.CreateYesNoDialog);
    Visit("CreateDeathDialog", Services.CreateDeathDialog);
    Visit("CreateNotRespondingDialog", Services.CreateNotRespondingDialog);
    Visit("CreateExitDialog", Services.CreateExitDialog);
    Visit("CreateExitSaveDialog", Services.CreateExitSaveDialog);
    Visit("CreateInfoDialog", Services.CreateInfoDialog);
    Visit("CreateExportSuccessfulDialog", Services.CreateExportSuccessfulDialog);
    Visit("CreateMoveObjectsDialog", Services.CreateMoveObjectsDialog);
    Visit("CreateEnterGameDialog", Services.CreateEnterGameDialog);
    Visit("CreateSelectCharacterDialog", Services.CreateSelectCharacterDialog);
    Visit("CreateEditTextDialog", Services.CreateEditTextDialog);
    Visit("CreateEditListDialog", Services.CreateEditListDialog);
    Visit("CreateSelectOutfitDialog", Services.CreateSelectOutfitDialog);
    Visit("CreateBugreportDialog", Services.CreateBugreportDialog);
    Visit("CreateChannelDialog", Services.CreateChannelDialog);
    Visit("CreateChannelInvitationDialog", Services.CreateChannelInvitationDialog);
    Visit("CreateChannelExclusionDialog", Services.CreateChannelExclusionDialog);
    Visit("CreateIgnoreListDialog", Services.CreateIgnoreListDialog);
    Visit("CreateAddBuddyDialog", Services.CreateAddBuddyDialog);
    Visit("CreateEditBuddyDialog", Services.CreateEditBuddyDialog);
    Visit("CreateQuestLogDialog", Services.CreateQuestLogDialog);
    Visit("CreateQuestLineDialog", Services.CreateQuestLineDialog);
    Visit("CreateDownloadDialog", Services.CreateDownloadDialog);
    Visit("CreateHelpMenu", Services.CreateHelpMenu);
    Visit("CreateTutorialHintMenuDialog", Services.CreateTutorialHintMenuDialog);
    Visit("CreateEditAutomapFlagDialog", Services.CreateEditAutomapFlagDialog);
    Visit("CreateOptionsMenu", Services.CreateOptionsMenu);
    Visit("CreateGeneralOptionsDialog", Services.CreateGeneralOptionsDialog);
    Visit("CreateGraphicsOptionsDialog", Services.CreateGraphicsOptionsDialog);
    Visit("CreateAdvancedGraphicsOptionsDialog", Services.CreateAdvancedGraphicsOptionsDialog);
    Visit("CreateConsoleOptionsDialog", Services.CreateConsoleOptionsDialog);
    Visit("CreateHotkeyOptionsDialog", Services.CreateHotkeyOptionsDialog);
    Visit("CreateErrorFileEntryDialog", Services.CreateErrorFileEntryDialog);
    Visit("CreateTutorialHintDialog", Services.CreateTutorialHintDialog);
    Visit("CreateReportDialog", Services.CreateReportDialog);
    Visit("CreateMarketBrowseOffersDialog", Services.CreateMarketBrowseOffersDialog);
    Visit("CreateMarketOwnOffersDialog", Services.CreateMarketOwnOffersDialog);
    Visit("CreateServerModalDialog", Services.CreateServerModalDialog);
}

// The services in use; they change only through InstallDialogServices.
extern const TDialogServices& DialogServices;
void InstallDialogServices(TDialogServices Services);
