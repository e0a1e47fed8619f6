// The internal message queue: work that must not run where it arises waits
// here until the control layer's loop executes it. A queued message owns the
// heap data that its type says it carries.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

// The internal messages; what each one does is the control layer's business.
enum MESSAGE_TYPE : int
{
    MESSAGE_MESSAGEBOX = 1,
    MESSAGE_FORMATTEDMESSAGEBOX = 2,
    MESSAGE_WAIT_CHARACTERLIST = 3,
    MESSAGE_WAIT_GAMEWORLD = 4,
    MESSAGE_NOT_RESPONDING = 5,
    MESSAGE_LOGIN_QUEUE = 6,
    MESSAGE_CONFIRM_LEAVE = 7,
    MESSAGE_EXIT_DIALOG = 8,
    MESSAGE_ENTER_GAME = 9,
    MESSAGE_WAIT_FOR_CHARACTERLIST = 10,
    MESSAGE_SELECT_CHARACTER = 11,
    MESSAGE_DEATH = 12,
    MESSAGE_CONFIRM_LINK_COPY = 13,
    MESSAGE_ACCOUNT_DATA_WARNING = 14,
    MESSAGE_MOVE_OBJECTS = 15,
    MESSAGE_EDIT_TEXT = 16,
    MESSAGE_EDIT_LIST = 17,
    MESSAGE_SELECT_OUTFIT = 18,
    MESSAGE_PREMIUM_HIGHLIGHT = 19,
    MESSAGE_BUGREPORT = 20,
    MESSAGE_CHANNEL_LIST = 21,
    MESSAGE_CHANNEL_INVITE = 22,
    MESSAGE_CHANNEL_EXCLUDE = 23,
    MESSAGE_IGNORE_LIST = 24,
    MESSAGE_ADD_BUDDY = 25,
    MESSAGE_EDIT_BUDDY = 26,
    MESSAGE_ADD_BUDDY_NAME = 27,
    MESSAGE_REMOVE_BUDDY_NAME = 28,
    MESSAGE_QUEST_LOG = 29,
    MESSAGE_QUEST_LINE = 30,
    MESSAGE_INFO = 31,
    MESSAGE_NEW_AUTOMAP_MARK = 32,
    MESSAGE_EDIT_AUTOMAP_MARK = 33,
    MESSAGE_HELP = 34,
    MESSAGE_TUTORIAL_HINTS = 35,
    MESSAGE_OPTIONS = 36,
    MESSAGE_GRAPHICS_OPTIONS = 37,
    MESSAGE_ADVANCED_GRAPHICS_OPTIONS = 38,
    MESSAGE_CONSOLE_OPTIONS = 39,
    MESSAGE_HOTKEY_OPTIONS = 40,
    MESSAGE_GENERAL_OPTIONS = 41,
    MESSAGE_MESSAGE_OF_THE_DAY = 42,
    MESSAGE_CONFIRM_EXPORT = 43,
    MESSAGE_EXPORT_DATA = 44,
    MESSAGE_EXPORT_SUCCESSFUL = 45,
    MESSAGE_DOWNLOAD = 46,
    MESSAGE_ERROR_REPORT = 47,
    MESSAGE_USE_WITH = 48,
    MESSAGE_TRADE_WITH = 49,
    MESSAGE_LENS_HELP = 50,
    MESSAGE_MESSAGE_STORAGE = 51,
    MESSAGE_OPEN_PRIVATE_CHAT = 52,
    MESSAGE_OPEN_CHANNEL = 53,
    MESSAGE_OPEN_OWN_CHANNEL = 54,
    MESSAGE_OPEN_NPC_CHANNEL = 55,
    MESSAGE_SHOW_NPC_CHANNEL = 56,
    MESSAGE_SHOW_DEFAULT_CHANNEL = 57,
    MESSAGE_SHOW_SERVER_LOG = 58,
    MESSAGE_NPC_TRADE_OPEN = 59,
    MESSAGE_NPC_TRADE_GOODS = 60,
    MESSAGE_NPC_TRADE_UPDATE = 61,
    MESSAGE_NPC_TRADE_CLOSE = 62,
    MESSAGE_RESTORE_INVENTORY = 63,
    MESSAGE_TUTORIAL_HINT = 64,
    MESSAGE_REPORT = 65,
    MESSAGE_MARKET_OFFERS = 66,
    MESSAGE_MARKET_OWN_OFFERS = 67,
    MESSAGE_SERVER_DIALOG = 68,
    MESSAGE_SERVER_DIALOG_END = 69,
    MESSAGE_OBJECT_MENU = 70,
    MESSAGE_ATTACK_MENU = 71,
    MESSAGE_BUDDY_MENU = 72,
    MESSAGE_CONSOLE_MENU = 73,
    MESSAGE_CONSOLE_TAB_MENU = 74,
    MESSAGE_EDIT_MENU = 75,
    MESSAGE_AUTOMAP_MENU = 76,
    MESSAGE_SKILLS_MENU = 77,
    MESSAGE_WARES_MENU = 78,
    MESSAGE_CONNECT_LOGIN = 79,
    MESSAGE_CONNECT_GAME = 80,
    MESSAGE_RECONNECT = 81,
    MESSAGE_WAIT_DISCONNECT = 82,
    MESSAGE_REPLACE_OBJECT_FILE = 83,
    MESSAGE_REPLACE_SPRITE_FILE = 84,
    MESSAGE_REPLACE_PICTURE_FILE = 85,
    MESSAGE_RELOAD_OBJECTS = 86,
    MESSAGE_RELOAD_SPRITES = 87,
    MESSAGE_RELOAD_PICTURES = 88,
    MESSAGE_PATCH_SHUTDOWN = 89,
    MESSAGE_EXIT_FOR_UPDATE = 90,
    MESSAGE_EXIT = 91,
    MESSAGE_OPEN_URL = 92,
};

struct TQueuedMessage
{
    int Type = 0;
    // A number or a pointer to heap data, by Type.
    intptr_t Data1 = 0;
    intptr_t Data2 = 0;

    // Frees the heap data the message still owns; the record itself stays.
    void releaseData();
};

class CMessageQueue
{
public:
    CMessageQueue() = default;
    CMessageQueue(const CMessageQueue&) = delete;
    CMessageQueue& operator=(const CMessageQueue&) = delete;
    virtual ~CMessageQueue();

    void postMessage(const TQueuedMessage& Message);
    void postMessage(int Type, intptr_t Data1, intptr_t Data2);
    void postMessageFirst(const TQueuedMessage& Message);
    void postMessageFirst(int Type, intptr_t Data1, intptr_t Data2);
    bool isEmpty() const;
    // The caller owns the record: it executes it, calls releaseData and deletes it.
    TQueuedMessage* getMessage();
    TQueuedMessage* peekMessage();
    // Removes every queued message, releasing the data it owns.
    void clearMessages();
    // The same for the messages of one type only; the others keep their order.
    void removeMessages(int Type);
    // Takes the front-most message whose type is not waiting, or none; the
    // waiting ones stay queued in their order.
    TQueuedMessage* getFirstMessageExcept(bool (*Waiting)(int Type));

    std::deque<TQueuedMessage*> m_Queue;

private:
    void releaseMessages(const std::function<bool(const TQueuedMessage&)>& Matches);
};

extern CMessageQueue MessageQueue;

// Frees what a message of one type owns, for the types whose records belong
// to the layers above (set at start-up); without one nothing is freed.
using TMessageReleaseHook = void (*)(TQueuedMessage& Message);
void SetMessageReleaseHook(int Type, TMessageReleaseHook Hook);
// Names ("MessageReleaseHooks[Type]") each type that carries a record of a
// layer above and has no release yet.
void ListMissingMessageReleases(std::vector<std::string>& Missing);

// Plain data that messages carry (texts, arrays of plain records) are blocks
// made with new char[] and freed with FreeMessageData.
char* NewMessageText(const char* Text);
void FreeMessageData(intptr_t Data);
