// One create function per dialog the control layer opens for an internal
// message; each returns the new dialog, owned by the caller, or none when
// there is nothing to show. Arguments and hand-over rules as in
// app/DialogServices.h, which the program fills from DialogFactoryServices().
#pragma once

#include "app/DialogServices.h"

#include <cstdint>

namespace DialogFactory
{
CGUIModalDialog* createMessageDialog(const char* Caption, const char* Text);
CGUIModalDialog* createFormattedMessageDialog(const char* Text, const char* Caption);
CGUIModalDialog* createWaitDialog(const char* Text, const char* Caption);
CGUIModalDialog* createCharacterListWaitDialog(int Timeout);
CGUIModalDialog* createLoginQueueDialog(const char* Text, int Seconds);
CGUIModalDialog* createYesNoDialog(int YesEvent, const char* Text, const char* Caption);
CGUIModalDialog* createDeathDialog(int Penalty);
CGUIModalDialog* createNotRespondingDialog();
CGUIModalDialog* createExitDialog();
CGUIModalDialog* createExitSaveDialog(const char* Text);
CGUIModalDialog* createInfoDialog();
CGUIModalDialog* createExportSuccessfulDialog();
CGUIModalDialog* createMoveObjectsDialog();
CGUIModalDialog* createEnterGameDialog();
CGUIModalDialog* createSelectCharacterDialog(int Timeout);
CGUIModalDialog* createEditTextDialog(const TEditTextRecord& Record);
CGUIModalDialog* createEditListDialog(int Type, uint32_t Identifier, const char* Text);
CGUIModalDialog* createSelectOutfitDialog(const int32_t* Data, const char* List);
CGUIModalDialog* createBugreportDialog();
CGUIModalDialog* createChannelDialog(int Count, const int32_t* ChannelIds, const char* Names);
CGUIModalDialog* createChannelInvitationDialog();
CGUIModalDialog* createChannelExclusionDialog();
CGUIModalDialog* createIgnoreListDialog();
CGUIModalDialog* createAddBuddyDialog();
CGUIModalDialog* createEditBuddyDialog(uint32_t CharacterId);
CGUIModalDialog* createQuestLogDialog(int QuestLines);
CGUIModalDialog* createQuestLineDialog(int Missions);
CGUIModalDialog* createDownloadDialog(int Value);
CGUIModalDialog* createHelpMenu();
CGUIModalDialog* createTutorialHintMenuDialog(int Hints);
CGUIModalDialog* createEditAutomapFlagDialog(TCoordinate*& Coordinate, TAutomapMark*& Mark);
CGUIModalDialog* createOptionsMenu();
CGUIModalDialog* createGeneralOptionsDialog();
CGUIModalDialog* createGraphicsOptionsDialog();
CGUIModalDialog* createAdvancedGraphicsOptionsDialog();
CGUIModalDialog* createConsoleOptionsDialog();
CGUIModalDialog* createHotkeyOptionsDialog(const TObject& Object);
CGUIModalDialog* createErrorFileEntryDialog();
CGUIModalDialog* createTutorialHintDialog(int HintId);
CGUIModalDialog* createReportDialog(int Step, TReportTarget*& Target);
CGUIModalDialog* createMarketBrowseOffersDialog();
CGUIModalDialog* createMarketOwnOffersDialog();
CGUIModalDialog* createServerModalDialog(TModalDialogData*& Data);
} // namespace DialogFactory

// Every create function above, as the dialog services of the shell.
TDialogServices DialogFactoryServices();
