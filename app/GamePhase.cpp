#include "app/GamePhase.h"

#include "app/Control.h"
#include "app/ControlState.h"
#include "app/ErrorReports.h"
#include "app/ScreenServices.h"
#include "app/ServiceCall.h"
#include "foundation/Exception.h"
#include "foundation/HotKeys.h"
#include "foundation/MessageQueue.h"
#include "gui/InputState.h"
#include "net/ClientMessages.h"
#include "net/ConnectionState.h"
#include "net/Hooks.h"
#include "net/Network.h"
#include "state/Filters.h"
#include "state/Inventory.h"
#include "state/Talk.h"
#include "world/Light.h"
#include "world/MapScroll.h"
#include "world/Player.h"

void ControlCharacterListReceived()
{
    int Report = 0;
    try
    {
        // Only reports the player chose to send for this world go; others
        // wait in its error file for its next start, which offers them.
        if (!ErrorReportsAccepted())
            return;
        for (; Report < GetNumberOfErrorReports(); ++Report)
        {
            SendErrorFileEntry(GetErrorReportTitle(Report), GetErrorReportDate(Report),
                               GetErrorReportLines(Report), GetErrorReportComment(Report));
        }
        // Reports that left the client are never offered again. Ones that a
        // failed or waiting send still holds stay in the error file, and here,
        // until the world entry answers what followed them; a connection lost
        // before that leaves them for the next login.
        if (EverythingSent())
        {
            ClearErrorReports();
            DeleteErrorFile();
        }
    }
    CATCH_WRAP1(Report);
}

void ControlWorldEntered()
{
    try
    {
        SERVICE(ScreenServices, SwitchScreen)(true);
        if (GetModalWindow() == nullptr)
        {
            SetActionState(ACTIONSTATE_NONE);
            SERVICE(ScreenServices, ActivateConsoleInput)(true);
        }
        ClearMap();
        ClearInventory();
        ClearCreatures();
        ClearTalk();
        ReportPermanentIgnores();
        ClearQuestLines();
        ClearQuestFlags();
        // No light is known in the new world: the server's first one shows at once.
        SetAmbientLight(-1, 0);
    }
    CATCH_WRAP();
}

namespace
{
// Ends the input mode, and with it the open window at the next pass, unless
// that window is a dialog or menu of the player's: any but Box, the client's
// own box whose reason has gone.
void EndInputModeUnlessPlayersWindow(TModalWindowId Box)
{
    const int State = GetActionState();
    const bool PlayersWindow = GetModalWindow() != nullptr && GetModalWindowId() != Box &&
                               (State == ACTIONSTATE_DIALOG || State == ACTIONSTATE_CONTEXT_MENU);
    if (!PlayersWindow)
        SetActionState(ACTIONSTATE_NONE);
}
} // namespace

void ResetInputOnWorldEntry()
{
    try
    {
        // The server's advice, or a dialog it queued during the login, waits
        // for the player; only the login's own wait box has done its work.
        EndInputModeUnlessPlayersWindow(GameWorldWaitBox);
        // The world entry answers the request that followed the crash
        // reports on the same connection: the server has them. Reports the
        // login held back were not sent and stay.
        if (ErrorReportsAccepted())
        {
            ClearErrorReports();
            DeleteErrorFile();
        }
    }
    CATCH_WRAP();
}

void ClearNotRespondingWarning()
{
    try
    {
        // A warning that waited behind the player's window went with the
        // queue; that window (a text being written, the server's advice) stays.
        EndInputModeUnlessPlayersWindow(NotRespondingBox);
    }
    CATCH_WRAP();
}

void ControlLeaveGame(bool Lost)
{
    try
    {
        bool MarkerPending = false;
        if (GetModalWindow() != nullptr && !MessageQueue.isEmpty())
        {
            const TQueuedMessage* Front = MessageQueue.peekMessage();
            MarkerPending = Front->Type == MESSAGE_SERVER_DIALOG_END && Front->Data1 == 0;
        }
        MessageQueue.clearMessages();
        // The player did not choose to leave: what he was writing waits for
        // his return instead of going with the game screen and the dialogs.
        if (Lost)
        {
            SERVICE(ScreenServices, KeepConsoleInput)();
            if (!MarkerPending)
                KeepTypedDialogs();
        }
        SERVICE(ScreenServices, SwitchScreen)(false);
        if (MarkerPending)
        {
            MessageQueue.postMessage(MESSAGE_SERVER_DIALOG_END, 1, 0);
        }
        else
        {
            if (GetModalWindow() != nullptr)
                CloseModalWindow();
            SetActionState(ACTIONSTATE_NONE);
        }
        SaveOptions();
        if (!ReloginPending)
            MessageQueue.postMessage(MESSAGE_SELECT_CHARACTER, 300, 0);
    }
    CATCH_WRAP();
}
