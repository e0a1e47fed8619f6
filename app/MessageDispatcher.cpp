/*
 * Runs the client's queued internal messages. HandleMessages makes one pass: it closes a modal
 * window whose action has ended and repeats a held arrow key. It then takes runnable messages from
 * MessageQueue one at a time until a window opens or the main window holds the capture. Each
 * message goes to RunMessage, which calls ExecuteMessage and then releases whatever data the
 * message still owns. ExecuteMessage switches on the type to open dialogs and context menus
 * through the installed services, change the action state, connect, or replace data files. Records
 * are either borrowed or taken over through HandOver, which writes the possibly cleared pointer
 * back so the release skips what was taken.
 */
#include "app/MessageDispatcher.h"

#include "app/ConsoleMenuTarget.h"
#include "app/ContextMenuServices.h"
#include "app/ControlState.h"
#include "app/DataExport.h"
#include "app/DialogServices.h"
#include "app/ErrorReports.h"
#include "app/FrameDrawing.h"
#include "app/InputRouting.h"
#include "app/ScreenServices.h"
#include "app/ServiceCall.h"
#include "app/WebPageNotice.h"
#include "foundation/Clock.h"
#include "foundation/Exception.h"
#include "foundation/HotKeys.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "foundation/Paths.h"
#include "foundation/TextUtils.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "gui/ModalDialog.h"
#include "gui/Shortcuts.h"
#include "gui/TutorialHints.h"
#include "net/ClientMessages.h"
#include "net/Communication.h"
#include "net/ConnectionState.h"
#include "net/Hooks.h"
#include "net/HostManager.h"
#include "net/ItemHandlers.h"
#include "net/Network.h"
#include "render/Graphics.h"
#include "state/Buddies.h"
#include "state/Channels.h"
#include "state/Filters.h"
#include "state/MessageStorage.h"
#include "state/Premium.h"
#include "state/TextBuffer.h"
#include "world/Objects.h"
#include "world/Walking.h"

#include <memory>
#include <string>

// RunMessage stores each type here once ExecuteMessage has returned; MESSAGE_REPORT compares
// against it to recognise a second report in a row.
int LastMessageType = 0;

namespace
{
// Main-window events that the yes/no boxes send.
constexpr int GUI_EVENT_COPY_LINK = 33;
constexpr int GUI_EVENT_EXPORT = 409;
constexpr int GUI_EVENT_LOGOUT = 506;

// Side-window identifier passed to CloseWindow when the death box opens.
constexpr int NPCTRADE_WINDOW = 10;
// Channel identifier given to OpenChannel for the NPC channel.
constexpr int CHANNEL_NPCS = 0xFFFE;
// Milliseconds a key must be held before RepeatHeldArrowKey handles it again, and also the gap
// between later repeats.
constexpr int KEY_REPEAT_DELAY = 250;
// Minimum milliseconds between two unforced passes of ProcessMessages.
constexpr int PROCESS_MESSAGES_PACING = 50;

// The box before the client ends for an update. Downloaded programs are never
// run: the player updates the client with the system's package manager.
constexpr const char* UPDATE_TEXT =
    "Nemra will shut down now. Please update Nemra through your system's package "
    "manager.\n\nWhen the update has finished, please restart Nemra and log in again.";

// Reads message data as a C string; a zero value gives an empty string, so the dialogs never
// receive a null text.
const char* TextOf(intptr_t Data)
{
    return Data != 0 ? reinterpret_cast<const char*>(Data) : "";
}

// Only reinterprets the pointer and changes no ownership; a zero value gives a null pointer.
template <typename T> T* RecordOf(intptr_t Data)
{
    return reinterpret_cast<T*>(Data);
}

// Hands a record to a call that takes it over by clearing its pointer; the
// message keeps (and later releases) whatever was not taken.
template <typename T, typename TCall> auto HandOver(intptr_t& Data, TCall Call)
{
    T* Record = reinterpret_cast<T*>(Data);
    // The destructor writes Record back into Data even when Call throws. If the callee set Record
    // to null, Data becomes zero and the message's release skips the record. If not, the release
    // frees it as before.
    struct TWriteBack
    {
        intptr_t& Data;
        T*& Record;
        ~TWriteBack() { Data = reinterpret_cast<intptr_t>(Record); }
    } WriteBack{Data, Record};
    // Whatever Call returns is passed through, so a menu or dialog built from the record can go
    // straight to Open.
    return Call(Record);
}

void Open(CGUIComponent* Window)
{
    OpenModalWindow(Window);
}

// Opens one of the client's own boxes, which Name picks out by its identity.
void OpenNamed(CGUIModalDialog* Box, TModalWindowId& Name)
{
    // Name is overwritten with the identity OpenModalWindow returns for this box.
    Name = OpenModalWindow(Box);
}

// Builds a context menu at the mouse, bounded by the main window's size; nothing opens without a
// main window. Data1 is taken by reference so the automap record can be handed over and cleared on
// the message.
void OpenMenu(int Type, intptr_t& Data1)
{
    CGUIComposite* Main = GetMainWindow();
    if (Main == nullptr)
        return;
    // The mouse position is read once, so every menu uses the same point and limits.
    const int X = MouseX;
    const int Y = MouseY;
    const int MaxX = Main->getWidth();
    const int MaxY = Main->getHeight();
    switch (Type)
    {
    case MESSAGE_OBJECT_MENU:
        Open(SERVICE(ContextMenuServices, CreateObjectMenu)(X, Y, MaxX, MaxY));
        break;
    case MESSAGE_ATTACK_MENU:
        // Data1 carries a numeric identifier here, not a pointer.
        Open(SERVICE(ContextMenuServices, CreateAttackMenu)(X, Y, MaxX, MaxY, static_cast<uint32_t>(Data1)));
        break;
    case MESSAGE_BUDDY_MENU:
        Open(SERVICE(ContextMenuServices, CreateBuddyMenu)(X, Y, MaxX, MaxY, static_cast<uint32_t>(Data1)));
        break;
    case MESSAGE_CONSOLE_MENU:
    {
        // The line is looked up again now; a line or tab that is gone opens nothing.
        const TConsoleMenuTarget* Target = RecordOf<TConsoleMenuTarget>(Data1);
        if (Target != nullptr && ResolveConsoleMenuTarget(*Target) != nullptr)
            Open(SERVICE(ContextMenuServices, CreateConsoleMenu)(X, Y, MaxX, MaxY, *Target));
        break;
    }
    case MESSAGE_CONSOLE_TAB_MENU:
        if (CGUIComponent* Console = SERVICE(ScreenServices, GetConsole)())
            Open(SERVICE(ContextMenuServices, CreateConsoleTabMenu)(X, Y, MaxX, MaxY, Console));
        break;
    case MESSAGE_EDIT_MENU:
        if (Data1 != 0)
            Open(SERVICE(ContextMenuServices, CreateEditMenu)(X, Y, MaxX, MaxY,
                                                              RecordOf<CGUIComponent>(Data1)));
        break;
    case MESSAGE_AUTOMAP_MENU:
        if (Data1 != 0)
            Open(HandOver<TCoordinate>(
                Data1, [&](TCoordinate*& Position)
                { return SERVICE(ContextMenuServices, CreateAutomapMenu)(X, Y, MaxX, MaxY, Position); }));
        break;
    case MESSAGE_SKILLS_MENU:
        // The skills window is looked up now; a closed one opens nothing.
        if (CGUIComponent* Skills = SERVICE(ScreenServices, FindSkillsWindow)())
            Open(SERVICE(ContextMenuServices, CreateSkillsMenu)(X, Y, MaxX, MaxY, Skills));
        break;
    case MESSAGE_WARES_MENU:
        // Only whether Data1 is nonzero matters for the wares menu.
        Open(SERVICE(ContextMenuServices, CreateWaresMenu)(X, Y, MaxX, MaxY, Data1 != 0));
        break;
    default:
        break;
    }
}

// Paid accounts only refresh their premium windows. For a free account each call toggles a
// highlight: one that has started is ended, otherwise a 5000 ms highlight starts. A new highlight
// starts only if a main window exists.
void TogglePremiumHighlight()
{
    TPremiumManager& Premium = TPremiumManager::getInstance();
    if (!Premium.isFreeAccount())
    {
        Premium.updatePremiumWindows();
        return;
    }
    bool HasMain = GetMainWindow() != nullptr;
    // A nonzero HighlightStart marks a running highlight; it is reset even without a main window,
    // so the next toggle starts afresh.
    if (Premium.HighlightStart != 0)
    {
        if (HasMain)
            SERVICE(ScreenServices, UnhighlightPremiumWindows)();
        Premium.HighlightStart = 0;
    }
    else if (HasMain)
    {
        Premium.HighlightDuration = 5000;
        Premium.HighlightStart = GetMillisecondsSinceStart();
        SERVICE(ScreenServices, HighlightPremiumWindows)();
    }
}

// GetTutorialHintActions fills the five flags for the hint. The dialog and the outfit request run
// on any screen, while the battle window and the button flashes need the game screen.
void ActOnTutorialHint(int Hint)
{
    bool ShowDialog = false;
    bool FlashCommand = false;
    bool OpenBattle = false;
    bool RequestOutfit = false;
    bool FlashCombat = false;
    GetTutorialHintActions(Hint, ShowDialog, FlashCommand, OpenBattle, RequestOutfit, FlashCombat);
    if (ShowDialog)
        Open(SERVICE(DialogServices, CreateTutorialHintDialog)(Hint));
    if (RequestOutfit)
    {
        // Only the queued hints give way to the outfit dialog; a server
        // dialog, the death box or a message box still open after it.
        MessageQueue.removeMessages(MESSAGE_TUTORIAL_HINT);
        SendGetOutfit();
    }
    // The side windows exist on the game screen only.
    if (!SERVICE(ScreenServices, IsGameScreenShown)())
        return;
    if (OpenBattle)
        SERVICE(ScreenServices, OpenBattleWindow)();
    if (FlashCommand)
        SERVICE(ScreenServices, FlashCommandButton)();
    if (FlashCombat)
        SERVICE(ScreenServices, FlashCombatButton)();
}

// A downloaded data file goes into the world's folder and the login goes on.
// One that cannot be put there is refused: the file in use stays whole,
// nothing is reloaded and the player is told why.
void ReplaceDataFile(int FileType)
{
    // Stays empty on success; otherwise it holds the text shown to the player.
    std::string Reason;
    try
    {
        // A true answer means the file is in place, and the login goes on with no box.
        if (ReplaceWithBackup(FileType))
            return;
        Reason = "The folder is protected or in use.";
    }
    catch (const TMyException& Failure)
    {
        Reason = Failure.text();
    }
    // Keeps only the text after the last ", reason:\n" marker, whose length is 10. For example,
    // "copy failed, reason:\nAccess denied" becomes "Access denied". Text without the marker is
    // kept whole.
    const size_t Cause = Reason.rfind(", reason:\n");
    if (Cause != std::string::npos)
        Reason.erase(0, Cause + 10);
    const std::string Text = std::string("The downloaded file could not be put in place:\n") +
                             GetUpdateTarget(FileType) + "\n" + Reason;
    // Every queued message is dropped, so the remaining login and reload steps do not run, and the
    // error box becomes the only message.
    MessageQueue.clearMessages();
    MessageQueue.postMessage(MESSAGE_MESSAGEBOX, reinterpret_cast<intptr_t>("Error"),
                             reinterpret_cast<intptr_t>(NewMessageText(Text.c_str())));
}

// YesEvent is one of the GUI_EVENT_ values above; Text and Caption are passed straight to the
// yes/no dialog.
void OpenYesNo(int YesEvent, const char* Text, const char* Caption)
{
    Open(SERVICE(DialogServices, CreateYesNoDialog)(YesEvent, Text, Caption));
}

// Whether the loop may take another message: no window open, no capture held.
bool MayExecute()
{
    // Any open modal window stops the loop. Without a main window, only this check applies.
    if (GetModalWindow() != nullptr)
        return false;
    CGUIComposite* Main = GetMainWindow();
    return Main == nullptr || Main->getCapture() == nullptr;
}

// Predicate for getFirstMessageExcept. While the title screen is shown, messages for the game
// screen are skipped, so messages queued after them can still run.
bool WaitingNow(int Type)
{
    return WaitsForGameScreen(Type) && !SERVICE(ScreenServices, IsGameScreenShown)();
}

// The stopwatch starts on the first pass. Once a key is recorded and more than 250 ms have passed,
// an arrow key is handled again and the stopwatch restarts. Repeats therefore come about every 250
// ms, limited by the pass rate. For any other key the stopwatch is not restarted.
void RepeatHeldArrowKey()
{
    CStopwatch& Stopwatch = KeyRepeatStopwatch();
    if (!Stopwatch.isRunning())
        Stopwatch.start();
    if (LastKey == 0 || Stopwatch.getElapsed() <= KEY_REPEAT_DELAY)
        return;
    if (LastKey == KEY_UP || LastKey == KEY_LEFT || LastKey == KEY_RIGHT || LastKey == KEY_DOWN)
    {
        HandleKey(LastKey);
        Stopwatch.start();
    }
}

void TidyUp()
{
    try
    {
        // An open window with the action state back at none has ended its own action, so it is
        // closed here.
        if (GetModalWindow() != nullptr && GetActionState() == ACTIONSTATE_NONE)
        {
            CloseModalWindow();
            // The action state is reset only if no other modal window has come to the front; a
            // frame is drawn in both cases.
            if (GetModalWindow() == nullptr)
                SetActionState(ACTIONSTATE_NONE);
            DrawFrame();
        }
    }
    CATCH_WRAP();
}

// Runs one message and releases what it still owns, also when it fails.
// Answers whether the pass ends with it.
bool RunMessage(std::unique_ptr<TQueuedMessage> Message)
{
    // The type is read before ownership moves into TRelease, so it stays usable for the checks
    // after execution.
    const int Type = Message->Type;
    // The destructor releases the data on every exit, including a throw from the range check or
    // from ExecuteMessage. It swallows release errors because a throw from a destructor during
    // unwinding would end the program.
    struct TRelease
    {
        TQueuedMessage& Message;
        ~TRelease()
        {
            try
            {
                Message.releaseData();
            }
            catch (...)
            {
                // The data is lost either way; the failure of the message itself is the one to report.
            }
        }
    } Release{*Message};
    // Types outside 1 to MESSAGE_OPEN_URL are refused before execution, and the data is still
    // released.
    if (Type < 1 || Type > MESSAGE_OPEN_URL)
        ThrowAssertion(__FILE__, __LINE__, "unknown message type", "Type", Type);
    try
    {
        ExecuteMessage(*Message);
    }
    CATCH_WRAP1(Type);
    LastMessageType = Type;
    // A message-storage update always ends the pass.
    if (Type == MESSAGE_MESSAGE_STORAGE)
        return true;
    // While still connected, this message has already reposted itself at the front, so ending the
    // pass leaves it to be retried on the next one.
    if (Type == MESSAGE_WAIT_DISCONNECT && ConnectionState != OFFLINE)
        return true;
    // A window opened by this message is presented here. Types numbered below MESSAGE_OBJECT_MENU
    // are treated as dialogs and the rest as context menus, so the order of the message enum
    // matters.
    if (GetModalWindow() != nullptr)
        PresentModalWindow(Type < MESSAGE_OBJECT_MENU);
    return false;
}
} // namespace

// Only dialogs are centred; a context menu stays where it was created. The console input is
// switched off whenever a main window exists.
void PresentModalWindow(bool Dialog)
{
    CGUIComposite* Main = GetMainWindow();
    if (Dialog && Main != nullptr)
        CentreModalWindow(Main->getWidth() / 2, Main->getHeight() / 2);
    SetActionState(Dialog ? ACTIONSTATE_DIALOG : ACTIONSTATE_CONTEXT_MENU);
    if (Main != nullptr)
        SERVICE(ScreenServices, ActivateConsoleInput)(false);
}

bool WaitsForGameScreen(int Type)
{
    // The game-screen messages form one contiguous range, so any type added inside it also waits
    // for the game screen.
    return Type >= MESSAGE_OPEN_PRIVATE_CHAT && Type <= MESSAGE_NPC_TRADE_CLOSE;
}

void ExecuteMessage(TQueuedMessage& Message)
{
    // Data1 and Data2 are references to the message itself, so a record taken over is cleared on
    // the message before its release runs.
    intptr_t& Data1 = Message.Data1;
    intptr_t& Data2 = Message.Data2;
    switch (Message.Type)
    {
    case MESSAGE_MESSAGEBOX:
        Open(SERVICE(DialogServices, CreateMessageDialog)(TextOf(Data1), TextOf(Data2)));
        break;
    case MESSAGE_FORMATTEDMESSAGEBOX:
        // Data2 is passed first and Data1 second, the reverse of the plain message box above.
        Open(SERVICE(DialogServices, CreateFormattedMessageDialog)(TextOf(Data2), TextOf(Data1)));
        break;
    case MESSAGE_WAIT_CHARACTERLIST:
        Open(SERVICE(DialogServices, CreateWaitDialog)("Your character list is being loaded. Please wait.",
                                                       "Connecting"));
        break;
    case MESSAGE_WAIT_GAMEWORLD:
        OpenNamed(SERVICE(DialogServices, CreateWaitDialog)("Connecting to the game world. Please wait.",
                                                            "Connecting"),
                  GameWorldWaitBox);
        break;
    case MESSAGE_NOT_RESPONDING:
        // The box opens only while the server is still flagged as not responding, so a message
        // that is no longer current opens nothing.
        if (ServerNotResponding)
            OpenNamed(SERVICE(DialogServices, CreateNotRespondingDialog)(), NotRespondingBox);
        break;
    case MESSAGE_LOGIN_QUEUE:
        // Data1 is a text and Data2 a plain number.
        Open(SERVICE(DialogServices, CreateLoginQueueDialog)(TextOf(Data1), static_cast<int>(Data2)));
        break;
    case MESSAGE_CONFIRM_LEAVE:
        OpenYesNo(GUI_EVENT_LOGOUT, "Are you sure you want to leave Nemra?", "Warning");
        break;
    case MESSAGE_EXIT_DIALOG:
        OpenNamed(SERVICE(DialogServices, CreateExitDialog)(), ExitDialogBox);
        break;
    case MESSAGE_ENTER_GAME:
        Open(SERVICE(DialogServices, CreateEnterGameDialog)());
        break;
    case MESSAGE_WAIT_FOR_CHARACTERLIST:
        Open(SERVICE(DialogServices, CreateCharacterListWaitDialog)(static_cast<int>(Data1)));
        break;
    case MESSAGE_SELECT_CHARACTER:
        Open(SERVICE(DialogServices, CreateSelectCharacterDialog)(static_cast<int>(Data1)));
        break;
    case MESSAGE_DEATH:
        Open(SERVICE(DialogServices, CreateDeathDialog)(static_cast<int>(Data1)));
        // Death also closes the NPC trade side window, when a main window exists.
        if (GetMainWindow() != nullptr)
            SERVICE(ScreenServices, CloseWindow)(NPCTRADE_WINDOW);
        break;
    case MESSAGE_CONFIRM_LINK_COPY:
        OpenYesNo(GUI_EVENT_COPY_LINK,
                  "Warning!\nYou are about to copy a link. Keep in mind that unofficial\nwebsites may be "
                  "used to hack "
                  "your account! Continue?",
                  "Link Copy Warning");
        break;
    case MESSAGE_ACCOUNT_DATA_WARNING:
        Open(SERVICE(DialogServices, CreateMessageDialog)(
            "Account Data Warning",
            "Warning!\nNever give your account name or your password to anybody!\nVendrik members will never "
            "ask you "
            "for your account data.\nPeople asking for your account data are trying to hack you!\n"));
        break;
    case MESSAGE_MOVE_OBJECTS:
        Open(SERVICE(DialogServices, CreateMoveObjectsDialog)());
        break;
    case MESSAGE_EDIT_TEXT:
        if (Data1 != 0)
            Open(SERVICE(DialogServices, CreateEditTextDialog)(*RecordOf<TEditTextRecord>(Data1)));
        break;
    case MESSAGE_EDIT_LIST:
        if (const TEditListRecord* Record = RecordOf<TEditListRecord>(Data1))
            Open(SERVICE(DialogServices, CreateEditListDialog)(Record->ListType, Record->ID,
                                                               Record->Text ? Record->Text.get() : ""));
        break;
    case MESSAGE_SELECT_OUTFIT:
        // The pending flag is cleared before the data is checked, so an answer without data still
        // allows a new outfit request.
        OutfitRequestPending = false;
        if (Data1 != 0 && Data2 != 0)
            Open(SERVICE(DialogServices, CreateSelectOutfitDialog)(RecordOf<const int32_t>(Data1),
                                                                   TextOf(Data2)));
        break;
    case MESSAGE_PREMIUM_HIGHLIGHT:
        TogglePremiumHighlight();
        break;
    case MESSAGE_BUGREPORT:
        Open(SERVICE(DialogServices, CreateBugreportDialog)());
        break;
    case MESSAGE_CHANNEL_LIST:
        if (const int32_t* Record = RecordOf<const int32_t>(Data1))
            Open(SERVICE(DialogServices, CreateChannelDialog)(Record[0], Record + 1, TextOf(Data2)));
        break;
    case MESSAGE_CHANNEL_INVITE:
        Open(SERVICE(DialogServices, CreateChannelInvitationDialog)());
        break;
    case MESSAGE_CHANNEL_EXCLUDE:
        Open(SERVICE(DialogServices, CreateChannelExclusionDialog)());
        break;
    case MESSAGE_IGNORE_LIST:
        Open(SERVICE(DialogServices, CreateIgnoreListDialog)());
        break;
    case MESSAGE_ADD_BUDDY:
        Open(SERVICE(DialogServices, CreateAddBuddyDialog)());
        break;
    case MESSAGE_EDIT_BUDDY:
        // The buddy is looked up again, since it may have been removed after the message was
        // posted.
        if (TBuddyManager::getInstance().hasBuddy(static_cast<uint32_t>(Data1)))
            Open(SERVICE(DialogServices, CreateEditBuddyDialog)(static_cast<uint32_t>(Data1)));
        break;
    case MESSAGE_ADD_BUDDY_NAME:
        if (Data1 != 0)
            AddAllowedBuddy(TextOf(Data1));
        break;
    case MESSAGE_REMOVE_BUDDY_NAME:
        if (Data1 != 0)
            RemoveAllowedBuddy(TextOf(Data1));
        break;
    case MESSAGE_QUEST_LOG:
        Open(SERVICE(DialogServices, CreateQuestLogDialog)(static_cast<int>(Data1)));
        break;
    case MESSAGE_QUEST_LINE:
        Open(SERVICE(DialogServices, CreateQuestLineDialog)(static_cast<int>(Data1)));
        break;
    case MESSAGE_INFO:
        Open(SERVICE(DialogServices, CreateInfoDialog)());
        break;
    case MESSAGE_NEW_AUTOMAP_MARK:
    case MESSAGE_EDIT_AUTOMAP_MARK:
        if (Data1 != 0)
        {
            TCoordinate* Coordinate = RecordOf<TCoordinate>(Data1);
            // Only the edit message carries a mark in Data2; a new mark starts with none.
            TAutomapMark* Mark =
                Message.Type == MESSAGE_EDIT_AUTOMAP_MARK ? RecordOf<TAutomapMark>(Data2) : nullptr;
            // Works like HandOver, but for two pointers. Data2 is written back only for an edit,
            // so a new-mark message leaves Data2 as it was.
            struct TWriteBack
            {
                TQueuedMessage& Message;
                TCoordinate*& Coordinate;
                TAutomapMark*& Mark;
                ~TWriteBack()
                {
                    Message.Data1 = reinterpret_cast<intptr_t>(Coordinate);
                    if (Message.Type == MESSAGE_EDIT_AUTOMAP_MARK)
                        Message.Data2 = reinterpret_cast<intptr_t>(Mark);
                }
            } WriteBack{Message, Coordinate, Mark};
            Open(SERVICE(DialogServices, CreateEditAutomapFlagDialog)(Coordinate, Mark));
        }
        break;
    case MESSAGE_HELP:
        Open(SERVICE(DialogServices, CreateHelpMenu)());
        break;
    case MESSAGE_TUTORIAL_HINTS:
        Open(SERVICE(DialogServices, CreateTutorialHintMenuDialog)(static_cast<int>(Data1)));
        break;
    case MESSAGE_OPTIONS:
        Open(SERVICE(DialogServices, CreateOptionsMenu)());
        break;
    case MESSAGE_GRAPHICS_OPTIONS:
        Open(SERVICE(DialogServices, CreateGraphicsOptionsDialog)());
        break;
    case MESSAGE_ADVANCED_GRAPHICS_OPTIONS:
        Open(SERVICE(DialogServices, CreateAdvancedGraphicsOptionsDialog)());
        break;
    case MESSAGE_CONSOLE_OPTIONS:
        Open(SERVICE(DialogServices, CreateConsoleOptionsDialog)());
        break;
    case MESSAGE_HOTKEY_OPTIONS:
    {
        TObject Object;
        // Data2 and Data1 go to InitObject in that order.
        InitObject(Object, static_cast<int>(Data2), static_cast<int>(Data1));
        Open(SERVICE(DialogServices, CreateHotkeyOptionsDialog)(Object));
        break;
    }
    case MESSAGE_GENERAL_OPTIONS:
        Open(SERVICE(DialogServices, CreateGeneralOptionsDialog)());
        break;
    case MESSAGE_MESSAGE_OF_THE_DAY:
        Open(SERVICE(DialogServices, CreateMessageDialog)(
            "Message of the Day", MessageOfTheDay != nullptr ? MessageOfTheDay : "No current information."));
        break;
    case MESSAGE_CONFIRM_EXPORT:
        OpenYesNo(
            GUI_EVENT_EXPORT,
            "Use this option to export your VIP list and Automap\ninto a single file, which can then be "
            "processed by\nthe Nemra Migration Tool.\nPlease note that this process may take some time "
            "to\ncomplete. We strongly recommend you do not start it\nunless your character is safely "
            "located in a secure\narea such as a protection zone.Would you like to continue?",
            "Export Data");
        break;
    case MESSAGE_EXPORT_DATA:
        ExportData();
        break;
    case MESSAGE_EXPORT_SUCCESSFUL:
        Open(SERVICE(DialogServices, CreateExportSuccessfulDialog)());
        break;
    case MESSAGE_DOWNLOAD:
        Open(SERVICE(DialogServices, CreateDownloadDialog)(static_cast<int>(Data1)));
        break;
    case MESSAGE_ERROR_REPORT:
        // The entry dialog opens only when at least one error report exists.
        if (GetNumberOfErrorReports() > 0)
            Open(SERVICE(DialogServices, CreateErrorFileEntryDialog)());
        break;
    case MESSAGE_USE_WITH:
        SetActionState(ACTIONSTATE_USE_WITH);
        break;
    case MESSAGE_TRADE_WITH:
        SetActionState(ACTIONSTATE_TRADE_WITH);
        break;
    case MESSAGE_LENS_HELP:
        SetActionState(ACTIONSTATE_LENS_HELP);
        // Entering lens help also resets its identifier to 0.
        SetLensHelpID(0);
        break;
    case MESSAGE_MESSAGE_STORAGE:
        // Without a block nothing is updated, but RunMessage still ends the pass for this type.
        if (TMessageBlock* Block = TMessageStorage::getInstance().getBlock())
            Block->update();
        break;
    case MESSAGE_OPEN_PRIVATE_CHAT:
        if (Data2 != 0)
            SERVICE(ScreenServices, OpenChannel)
            (-1, TextOf(Data2), TALK_PRIVATE_MESSAGE, TALK_PRIVATE_MESSAGE, TextOf(Data2));
        break;
    case MESSAGE_OPEN_CHANNEL:
    case MESSAGE_OPEN_OWN_CHANNEL:
        if (Data2 != 0)
        {
            CTextBuffer* Buffer =
                SERVICE(ScreenServices, OpenChannelFromData)(RecordOf<TOpenedChannel>(Data2));
            // Only the own-channel variant marks the opened buffer as owned by the player.
            if (Buffer != nullptr && Message.Type == MESSAGE_OPEN_OWN_CHANNEL)
                Buffer->setChannelOwner(true);
        }
        break;
    case MESSAGE_OPEN_NPC_CHANNEL:
        SERVICE(ScreenServices, OpenChannel)(CHANNEL_NPCS, "NPCs", TALK_FROM_NPC, TALK_TO_NPC, nullptr);
        break;
    case MESSAGE_SHOW_NPC_CHANNEL:
        if (Data1 != 0)
            HandOver<CTextBuffer>(Data1, [&](CTextBuffer*& Buffer)
                                  { SERVICE(ScreenServices, AddTab)
                                    (Buffer, "NPCs"); });
        else
            SERVICE(ScreenServices, SelectNPCsTab)();
        break;
    case MESSAGE_SHOW_DEFAULT_CHANNEL:
        SERVICE(ScreenServices, SelectDefaultTab)();
        break;
    case MESSAGE_SHOW_SERVER_LOG:
        SERVICE(ScreenServices, SelectServerLogTab)();
        break;
    case MESSAGE_NPC_TRADE_OPEN:
        if (Data2 != 0)
            HandOver<TNPCWare>(Data2,
                               [&](TNPCWare*& Wares) {
                                   SERVICE(ScreenServices, OpenNPCTradeWindow)
                                   (static_cast<int>(Data1), Wares);
                               });
        break;
    case MESSAGE_NPC_TRADE_GOODS:
        if (Data1 != 0 && Data2 != 0)
        {
            // The header is only borrowed and released with the message, while the goods block is
            // handed over.
            const TPlayerGoodsHeader& Header = *RecordOf<TPlayerGoodsHeader>(Data1);
            HandOver<TPlayerGood>(Data2,
                                  [&](TPlayerGood*& Goods) {
                                      SERVICE(ScreenServices, SetNPCTradeGoods)
                                      (Goods, Header.Money, Header.Count);
                                  });
        }
        break;
    case MESSAGE_NPC_TRADE_UPDATE:
        SERVICE(ScreenServices, UpdateNPCTradeWindow)();
        break;
    case MESSAGE_NPC_TRADE_CLOSE:
        SERVICE(ScreenServices, CloseNPCTradeWindow)();
        break;
    case MESSAGE_RESTORE_INVENTORY:
        if (GetMainWindow() != nullptr)
            SERVICE(ScreenServices, RestoreInventory)();
        break;
    case MESSAGE_TUTORIAL_HINT:
        ActOnTutorialHint(static_cast<int>(Data1));
        break;
    case MESSAGE_REPORT:
        // The dialog opens when Data1 is zero or less, or when the previous executed message was
        // also a report. For example, Data1 = 5 after any other type opens nothing, and the target
        // in Data2 is then released with the message.
        if (Data1 <= 0 || LastMessageType == MESSAGE_REPORT)
            Open(HandOver<TReportTarget>(
                Data2, [&](TReportTarget*& Target)
                { return SERVICE(DialogServices, CreateReportDialog)(static_cast<int>(Data1), Target); }));
        break;
    case MESSAGE_MARKET_OFFERS:
        Open(SERVICE(DialogServices, CreateMarketBrowseOffersDialog)());
        break;
    case MESSAGE_MARKET_OWN_OFFERS:
        Open(SERVICE(DialogServices, CreateMarketOwnOffersDialog)());
        break;
    case MESSAGE_SERVER_DIALOG:
        if (Data1 != 0)
            Open(HandOver<TModalDialogData>(Data1,
                                            [&](TModalDialogData*& Data) {
                                                return SERVICE(DialogServices, CreateServerModalDialog)(Data);
                                            }));
        break;
    case MESSAGE_SERVER_DIALOG_END:
        // Nothing is executed for this type here.
        break;
    case MESSAGE_OBJECT_MENU:
    case MESSAGE_ATTACK_MENU:
    case MESSAGE_BUDDY_MENU:
    case MESSAGE_CONSOLE_MENU:
    case MESSAGE_CONSOLE_TAB_MENU:
    case MESSAGE_EDIT_MENU:
    case MESSAGE_AUTOMAP_MENU:
    case MESSAGE_SKILLS_MENU:
    case MESSAGE_WARES_MENU:
        OpenMenu(Message.Type, Data1);
        break;
    case MESSAGE_CONNECT_LOGIN:
        // The host list is reset and a frame drawn before the connection to the login server
        // begins.
        THostManager::getInstance().resetHosts();
        DrawFrame();
        ConnectToAdminServer();
        break;
    case MESSAGE_CONNECT_GAME:
        DrawFrame();
        ConnectToGameServer();
        // A new game connection starts with an empty buddy list and PvP mode 0.
        TBuddyManager::getInstance().clear();
        PvPMode = 0;
        break;
    case MESSAGE_RECONNECT:
        // While connected, a relogin is marked pending with a deadline 5000 ms ahead. When
        // offline, a login connect and the character-list wait box are queued in that order.
        if (ConnectionState != OFFLINE)
        {
            ReloginPending = true;
            ReloginDeadline = GetMillisecondsSinceStart() + 5000;
        }
        else
        {
            MessageQueue.postMessage(MESSAGE_CONNECT_LOGIN, 0, 0);
            MessageQueue.postMessage(MESSAGE_WAIT_CHARACTERLIST, 0, 0);
        }
        break;
    case MESSAGE_WAIT_DISCONNECT:
        // While connected, the message reposts itself at the front, and RunMessage then ends the
        // pass. The queue therefore holds here until the state is OFFLINE.
        if (ConnectionState != OFFLINE)
            MessageQueue.postMessageFirst(MESSAGE_WAIT_DISCONNECT, 0, 0);
        break;
    case MESSAGE_REPLACE_OBJECT_FILE:
        ReplaceDataFile(DAT_FILE);
        break;
    case MESSAGE_REPLACE_SPRITE_FILE:
        ReplaceDataFile(SPR_FILE);
        break;
    case MESSAGE_REPLACE_PICTURE_FILE:
        ReplaceDataFile(PIC_FILE);
        break;
    case MESSAGE_RELOAD_OBJECTS:
        ReloadObjects();
        break;
    case MESSAGE_RELOAD_SPRITES:
        ReloadSpriteFile();
        break;
    case MESSAGE_RELOAD_PICTURES:
        ReloadPictureFile();
        break;
    case MESSAGE_PATCH_SHUTDOWN:
        // The exit is queued behind the box. It runs only after the box closes, because the loop
        // stops while a window is open.
        MessageQueue.postMessage(MESSAGE_MESSAGEBOX, reinterpret_cast<intptr_t>("Updating"),
                                 reinterpret_cast<intptr_t>(NewMessageText(UPDATE_TEXT)));
        MessageQueue.postMessage(MESSAGE_EXIT_FOR_UPDATE, 0, 0);
        break;
    case MESSAGE_EXIT_FOR_UPDATE:
        SERVICE(FrameHooks, ExitForUpdate)();
        break;
    case MESSAGE_EXIT:
        SERVICE(FrameHooks, Exit)();
        break;
    case MESSAGE_OPEN_URL:
        if (Data1 != 0)
            SERVICE(FrameHooks, OpenURL)(TextOf(Data1));
        break;
    default:
        // A type inside the accepted range but without a case still ends up here.
        ThrowAssertion(__FILE__, __LINE__, "unknown message type", "Type", Message.Type);
    }
}

void HandleMessages()
{
    // Holds the type last taken from the queue, for the error text below.
    int Type = 0;
    try
    {
        TidyUp();
        ShowWebPageNotOpened();
        RepeatHeldArrowKey();
        while (MayExecute() && !MessageQueue.isEmpty())
        {
            // Messages waiting for the game screen are skipped; null comes back when only such
            // messages remain.
            std::unique_ptr<TQueuedMessage> Message(MessageQueue.getFirstMessageExcept(WaitingNow));
            if (!Message)
                break;
            Type = Message->Type;
            if (RunMessage(std::move(Message)))
                break;
        }
        // When the game is running and AnimateCreatures answers true, SendGoPath is called.
        if (ConnectionState == GAME_RUNNING && AnimateCreatures())
            SendGoPath();
        DrawFrame();
    }
    catch (...)
    {
        // The text records the last type and both window pointers, cut down to unsigned
        // hexadecimal.
        char Text[128];
        FormatText(Text, sizeof(Text), "exception occurred (MessageType: %d MaW: %X MoW: %X)", Type,
                   static_cast<unsigned>(reinterpret_cast<uintptr_t>(GetMainWindow())),
                   static_cast<unsigned>(reinterpret_cast<uintptr_t>(GetModalWindow())));
        try
        {
            // The exception is rethrown to test its type. A TMyException is wrapped with the text
            // above; any other exception leaves unchanged.
            throw;
        }
        catch (const TMyException& Inner)
        {
            throw TMyException(__FILE__, __LINE__, Text, "", 0, "", 0, Inner);
        }
    }
}

void ProcessMessages(bool Force)
{
    // On the first call LastPass is set to now, so the first unforced call finds 0 ms elapsed and
    // does nothing.
    static uint64_t LastPass = 0;
    static bool Started = false;
    try
    {
        uint64_t Now = GetMillisecondClock();
        if (!Started)
        {
            Started = true;
            LastPass = Now;
        }
        // With LastPass at 1000, a call at 1050 is skipped and one at 1051 runs. Force skips the
        // check, but LastPass is still updated.
        if (!Force && Now - LastPass <= PROCESS_MESSAGES_PACING)
            return;
        LastPass = Now;
        HandleMessages();
    }
    CATCH_WRAP();
}
