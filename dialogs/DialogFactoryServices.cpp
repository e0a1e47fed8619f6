/*
 * Fills the shell's dialog services table with the DialogFactory create functions, one function
 * per field of the same name, and returns the table by value. The shell opens each dialog through
 * these fields, so a create function added to DialogFactory is only reachable once it is assigned
 * here.
 */
#include "dialogs/DialogFactory.h"

TDialogServices DialogFactoryServices()
{
    // Fields are assigned one by one; a field that is not assigned here keeps whatever
    // TDialogServices itself sets.
    TDialogServices Services;
    Services.CreateMessageDialog = DialogFactory::createMessageDialog;
    Services.CreateFormattedMessageDialog = DialogFactory::createFormattedMessageDialog;
    Services.CreateWaitDialog = DialogFactory::createWaitDialog;
    Services.CreateCharacterListWaitDialog = DialogFactory::createCharacterListWaitDialog;
    Services.CreateLoginQueueDialog = DialogFactory::createLoginQueueDialog;
    Services.CreateYesNoDialog = DialogFactory::createYesNoDialog;
    Services.CreateDeathDialog = DialogFactory::createDeathDialog;
    Services.CreateNotRespondingDialog = DialogFactory::createNotRespondingDialog;
    Services.CreateExitDialog = DialogFactory::createExitDialog;
    Services.CreateExitSaveDialog = DialogFactory::createExitSaveDialog;
    Services.CreateInfoDialog = DialogFactory::createInfoDialog;
    Services.CreateExportSuccessfulDialog = DialogFactory::createExportSuccessfulDialog;
    Services.CreateMoveObjectsDialog = DialogFactory::createMoveObjectsDialog;
    Services.CreateEnterGameDialog = DialogFactory::createEnterGameDialog;
    // The timeout passed through this field decides whether the character list gets an idle timer.
    Services.CreateSelectCharacterDialog = DialogFactory::createSelectCharacterDialog;
    Services.CreateEditTextDialog = DialogFactory::createEditTextDialog;
    Services.CreateEditListDialog = DialogFactory::createEditListDialog;
    Services.CreateSelectOutfitDialog = DialogFactory::createSelectOutfitDialog;
    Services.CreateBugreportDialog = DialogFactory::createBugreportDialog;
    Services.CreateChannelDialog = DialogFactory::createChannelDialog;
    Services.CreateChannelInvitationDialog = DialogFactory::createChannelInvitationDialog;
    Services.CreateChannelExclusionDialog = DialogFactory::createChannelExclusionDialog;
    Services.CreateIgnoreListDialog = DialogFactory::createIgnoreListDialog;
    Services.CreateAddBuddyDialog = DialogFactory::createAddBuddyDialog;
    Services.CreateEditBuddyDialog = DialogFactory::createEditBuddyDialog;
    Services.CreateQuestLogDialog = DialogFactory::createQuestLogDialog;
    Services.CreateQuestLineDialog = DialogFactory::createQuestLineDialog;
    Services.CreateDownloadDialog = DialogFactory::createDownloadDialog;
    Services.CreateHelpMenu = DialogFactory::createHelpMenu;
    Services.CreateTutorialHintMenuDialog = DialogFactory::createTutorialHintMenuDialog;
    // This function and the report and server modal dialog functions take pointers by reference,
    // so hand-over of those objects follows the rules in app/DialogServices.h rather than a plain
    // copy.
    Services.CreateEditAutomapFlagDialog = DialogFactory::createEditAutomapFlagDialog;
    Services.CreateOptionsMenu = DialogFactory::createOptionsMenu;
    Services.CreateGeneralOptionsDialog = DialogFactory::createGeneralOptionsDialog;
    Services.CreateGraphicsOptionsDialog = DialogFactory::createGraphicsOptionsDialog;
    Services.CreateAdvancedGraphicsOptionsDialog = DialogFactory::createAdvancedGraphicsOptionsDialog;
    Services.CreateConsoleOptionsDialog = DialogFactory::createConsoleOptionsDialog;
    Services.CreateHotkeyOptionsDialog = DialogFactory::createHotkeyOptionsDialog;
    Services.CreateErrorFileEntryDialog = DialogFactory::createErrorFileEntryDialog;
    Services.CreateTutorialHintDialog = DialogFactory::createTutorialHintDialog;
    // The Step argument passes unchanged to the factory, which picks the dialog for that step of a
    // report.
    Services.CreateReportDialog = DialogFactory::createReportDialog;
    Services.CreateMarketBrowseOffersDialog = DialogFactory::createMarketBrowseOffersDialog;
    Services.CreateMarketOwnOffersDialog = DialogFactory::createMarketOwnOffersDialog;
    Services.CreateServerModalDialog = DialogFactory::createServerModalDialog;
    // The returned table holds plain function pointers, so it stays usable for the whole run.
    return Services;
}
