// The event ids of the main window and the title window: the buttons of the
// command, inventory and title windows, the game screen's hot keys and the
// buttons of the boxes the control layer opens fire them at one of the two.
#pragma once

enum GUI_EVENT : int
{
    GUI_EVENT_CANCEL = 2,
    GUI_EVENT_EXIT = 7,
    GUI_EVENT_OPTIONS = 8,
    GUI_EVENT_SKILLS_WINDOW = 14,
    GUI_EVENT_BATTLE_WINDOW = 15,
    GUI_EVENT_VIP_WINDOW = 22,
    GUI_EVENT_MINIMISE_INVENTORY = 23,
    GUI_EVENT_MAXIMISE_INVENTORY = 24,
    GUI_EVENT_ABORT = 29,
    GUI_EVENT_STOP = 32,
    GUI_EVENT_COPY_LINK = 33,
    GUI_EVENT_QUEST_LOG = 39,
    GUI_EVENT_OPEN_PURSE = 42,
    GUI_EVENT_PREMIUM = 44,
    GUI_EVENT_GET_PREMIUM = 45,
    GUI_EVENT_EXPORT = 409,
    GUI_EVENT_ENTER_GAME = 501,
    GUI_EVENT_INFO = 502,
    GUI_EVENT_TITLE_OPTIONS = 503,
    GUI_EVENT_TOGGLE_FULLSCREEN = 504,
    GUI_EVENT_BUGREPORT = 505,
    GUI_EVENT_LOGOUT = 506,
    GUI_EVENT_LEAVE_GAME = 507,
    GUI_EVENT_ACCESS_ACCOUNT = 508,
    GUI_EVENT_CHARACTER_LIST = 509,
    GUI_EVENT_ENTER_WORLD = 510,
    GUI_EVENT_TOGGLE_MOUNT = 511,
    GUI_EVENT_RECONNECT = 512,
    // Ends the client without the saves that failed at its exit.
    GUI_EVENT_EXIT_UNSAVED = 513,
    GUI_EVENT_HELP_MENU = 701,
    GUI_EVENT_LENS_HELP = 702,
    GUI_EVENT_HELP_CHANNEL = 704,
};
