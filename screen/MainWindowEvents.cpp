// The application-level events of the main window and the title window.

#include "app/Control.h"
#include "app/ControlState.h"
#include "app/GamePhase.h"
#include "app/ServiceCall.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "gui/InputState.h"
#include "net/ClientMessages.h"
#include "net/Communication.h"
#include "net/ConnectionState.h"
#include "net/Hooks.h"
#include "net/Network.h"
#include "screen/GuiEvents.h"
#include "screen/MainWindow.h"
#include "screen/SideWindows.h"
#include "screen/TitleWindow.h"
#include "state/Bubbles.h"
#include "state/ContainerViews.h"
#include "state/Inventory.h"
#include "state/Premium.h"
#include "world/Player.h"

#include "foundation/Worlds.h"

#include <string>

namespace
{
// Closes the box that fired the event: the control layer deletes a finished
// modal window once the action state is back to none.
void CloseBox()
{
    SetActionState(ACTIONSTATE_NONE);
}

// Appends the message to the back of the queue with a zero second datum; the export event uses
// postMessageFirst instead, so that its message goes ahead of anything already queued.
void Post(int Type, intptr_t Data1 = 0)
{
    MessageQueue.postMessage(Type, Data1, 0);
}

// Switches to whichever view mode is not current. If the fullscreen resolution is below 640 by 480
// in either dimension, it is raised to 640 by 480 first, keeping depth and refresh rate, and the
// main window is resized to match. For example, 800 by 400 becomes 640 by 480 because the height
// is too small.
void ToggleFullscreen(CMainWindow& Main)
{
    // With a zero fullscreen width the toggle does nothing at all.
    if (FullscreenMode.Width == 0)
        return;
    if (FullscreenMode.Width < 640 || FullscreenMode.Height < 480)
    {
        SetFullscreenResolution({640, 480, FullscreenMode.BitsPerPixel, FullscreenMode.RefreshRate});
        Main.setSize(640, 480);
    }
    SERVICE(MainWindowHooks, SetViewMode)(ViewMode == WINDOWED_MODE ? FULLSCREEN_MODE : WINDOWED_MODE);
}

// Stops a connection attempt; a connection to a game server returns the
// player to the character list, one in the game leaves the game.
void AbortConnection()
{
    Disconnect(false);
    // The state is read after Disconnect but before it is set to OFFLINE, so these branches go by
    // the stage the attempt had reached.
    if (ConnectionState == CONNECTING_GAME || ConnectionState == CONNECTED_GAME)
    {
        // Queues waiting for the character list and then the character selection, in that order,
        // behind any messages already queued.
        Post(MESSAGE_WAIT_FOR_CHARACTERLIST, 20);
        Post(MESSAGE_SELECT_CHARACTER, 300);
    }
    if (ConnectionState == GAME_RUNNING)
        ControlLeaveGame();
    SetConnectionState(OFFLINE);
    // The box is closed last, once the state is already OFFLINE.
    CloseBox();
}

void OpenPurse()
{
    const TObject* Purse = GetBodyObject(BODY_POSITIONS);
    // Uses the object in the BODY_POSITIONS slot by inventory coordinates, with x 0xFFFF, and has
    // it opened in the next free container ID.
    SendUseObject(0xFFFF, BODY_POSITIONS, 0, Purse->Type, 0,
                  TContainerViewManager::getInstance().getFreeContainerID());
}

// Closes the window when the dialog column shows it and opens it otherwise; with no dialog column
// the window is always opened.
void ToggleWindow(CMainWindow& Main, int Identifier)
{
    CSidePanelColumn* Column = Main.getDialogWindow();
    if (Column != nullptr && Column->hasContentWindow(Identifier) != nullptr)
        Main.closeWindow(Identifier);
    else
        Main.openWindow(Identifier);
}
} // namespace

// Maps each GUI event to its action and ignores any event not listed. Exceptions are wrapped by
// CATCH_WRAP1 together with the event number.
void CMainWindow::handleEvent(int Event)
{
    try
    {
        switch (Event)
        {
        case GUI_EVENT_CANCEL:
            CloseBox();
            break;
        case GUI_EVENT_EXIT:
            SERVICE(MainWindowHooks, Exit)();
            break;
        case GUI_EVENT_EXIT_UNSAVED:
            // Failed saves are dropped before the exit hook runs, so exiting does not stop on
            // them.
            ExitWithoutFailedSaves();
            SERVICE(MainWindowHooks, Exit)();
            break;
        case GUI_EVENT_OPTIONS:
            Post(MESSAGE_OPTIONS);
            break;
        case GUI_EVENT_SKILLS_WINDOW:
            ToggleWindow(*this, SKILLS_WINDOW);
            break;
        case GUI_EVENT_BATTLE_WINDOW:
            ToggleWindow(*this, BATTLE_WINDOW);
            break;
        case GUI_EVENT_VIP_WINDOW:
            ToggleWindow(*this, VIP_WINDOW);
            break;
        case GUI_EVENT_MINIMISE_INVENTORY:
            minimiseInventory(false);
            break;
        case GUI_EVENT_MAXIMISE_INVENTORY:
            maximiseInventory(false);
            break;
        case GUI_EVENT_ABORT:
            AbortConnection();
            break;
        case GUI_EVENT_STOP:
            // Walking, attack and follow are cleared on the client before the cancel is sent.
            ResetAutoWalk();
            AttackedCreatureID = 0;
            FollowedCreatureID = 0;
            SendCancel();
            break;
        case GUI_EVENT_COPY_LINK:
            SERVICE(MainWindowHooks, CopyTaintedClipboardText)();
            CloseBox();
            break;
        case GUI_EVENT_QUEST_LOG:
            SendGetQuestLog();
            Post(MESSAGE_QUEST_LOG, -1);
            break;
        case GUI_EVENT_OPEN_PURSE:
            OpenPurse();
            break;
        case GUI_EVENT_PREMIUM:
            Post(MESSAGE_PREMIUM_HIGHLIGHT);
            break;
        case GUI_EVENT_EXPORT:
            MessageQueue.postMessageFirst(MESSAGE_EXPORT_DATA, 0, 0);
            CloseBox();
            break;
        case GUI_EVENT_TOGGLE_FULLSCREEN:
            ToggleFullscreen(*this);
            break;
        case GUI_EVENT_BUGREPORT:
            // Without permission only a status message is shown. With permission the report opens
            // only while the game runs and no modal window is up; otherwise the event does
            // nothing.
            if (!BugReportsAllowed)
                SetStatusMessage("You are not authorised to send bug reports.");
            else if (ConnectionState == GAME_RUNNING && GetModalWindow() == nullptr)
                Post(MESSAGE_BUGREPORT);
            break;
        case GUI_EVENT_LOGOUT:
            CloseBox();
            // Logout clears ReloginPending, while reconnect sets it, so the quit that follows is
            // not treated as a relogin.
            ReloginPending = false;
            SendQuitGame();
            break;
        case GUI_EVENT_LEAVE_GAME:
            Post(MESSAGE_CONFIRM_LEAVE);
            break;
        case GUI_EVENT_CHARACTER_LIST:
            Post(MESSAGE_SELECT_CHARACTER, 300);
            break;
        case GUI_EVENT_ENTER_WORLD:
            // Queued messages are dropped before entering the world, so none of them runs
            // afterwards.
            MessageQueue.clearMessages();
            CloseBox();
            SendEnterWorld();
            break;
        case GUI_EVENT_TOGGLE_MOUNT:
            SendMount(!IsPlayerMounted());
            break;
        case GUI_EVENT_RECONNECT:
            // Leaves the game, flags a relogin and empties the queue. The reconnect message is
            // posted only after clearMessages, so it survives.
            Disconnect(false);
            ControlLeaveGame();
            ReloginPending = true;
            MessageQueue.clearMessages();
            CloseBox();
            Post(MESSAGE_RECONNECT);
            break;
        case GUI_EVENT_HELP_MENU:
            Post(MESSAGE_HELP);
            break;
        case GUI_EVENT_LENS_HELP:
            CloseBox();
            Post(MESSAGE_LENS_HELP);
            break;
        case GUI_EVENT_HELP_CHANNEL:
            SendJoinChannel(7);
            break;
        default:
            break;
        }
    }
    CATCH_WRAP1(Event);
}

// Every event first abandons any connection attempt that is still running, then runs its own
// action. Exceptions are wrapped with the event number.
void CTitleWindow::handleEvent(int Event)
{
    try
    {
        // Any button abandons a connection attempt that still runs.
        if (ConnectionState != OFFLINE)
        {
            Disconnect(true);
            SetConnectionState(OFFLINE);
        }
        switch (Event)
        {
        case GUI_EVENT_EXIT:
            SERVICE(MainWindowHooks, Exit)();
            break;
        case GUI_EVENT_EXIT_UNSAVED:
            ExitWithoutFailedSaves();
            SERVICE(MainWindowHooks, Exit)();
            break;
        case GUI_EVENT_GET_PREMIUM:
            TPremiumManager::getInstance().openPremiumWebPage(0);
            break;
        case GUI_EVENT_ENTER_GAME:
            Post(MESSAGE_ENTER_GAME);
            break;
        case GUI_EVENT_INFO:
            Post(MESSAGE_INFO);
            break;
        case GUI_EVENT_TITLE_OPTIONS:
            Post(MESSAGE_OPTIONS);
            break;
        case GUI_EVENT_ACCESS_ACCOUNT:
            // The temporary string lives until the end of the full expression, so the pointer
            // stays valid for the whole hook call.
            SERVICE(MainWindowHooks, OpenURL)((GetWebHost() + ACCOUNT_PAGE).c_str());
            break;
        default:
            break;
        }
    }
    CATCH_WRAP1(Event);
}
