/*
 * Installs the release of server dialog records through InstallServerDialogRelease.
 */
#include "dialogs/ModalDialogData.h"

void InstallModalDialogDataRelease() { InstallServerDialogRelease(); }
