/*
 * Tests the dispatcher by posting messages to MessageQueue, running HandleMessages or
 * ExecuteMessage, and comparing the calls that the CControlTest fixture's fakes record, which
 * takeLog returns and clears, along with the modal window left open and the action state.
 * MessageOf builds the payload a real poster would attach to each type. The release hooks
 * registered in SetUp free typed records still held in Data1 or Data2. runOne resets the window
 * and action state before each pass, because a pass opens nothing while a dialog or menu is still
 * active.
 */
#include "app/MessageDispatcher.h"
#include "app/ConsoleMenuTarget.h"
#include "app/ControlState.h"
#include "foundation/MessageQueue.h"
#include "foundation/Paths.h"
#include "gui/InputState.h"
#include "net/Communication.h"
#include "net/ConnectionState.h"
#include "net/ItemHandlers.h"
#include "net/ServerDialog.h"
#include "state/Channels.h"
#include "state/Reports.h"
#include "tests/app/ControlFixture.h"
#include "tests/foundation/FileTestHelpers.h"
#include "world/Automap.h"
#include "world/Map.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// What a dispatched type leaves open: a centred dialog, an uncentred menu or no window, each
// checked by position and action state in EveryTypeByTable.
enum TOpened
{
    NOTHING,
    DIALOG,
    MENU,
};

// One row of the dispatch table: the message type number, the exact fake calls it must log in
// order, and the window it leaves open.
struct TDispatchCase
{
    int Type;
    // Logged calls without the trailing ActivateConsoleInput(0), which the test appends whenever
    // Opened is not NOTHING.
    std::vector<std::string> Calls;
    TOpened Opened;
};

// Allocates zero-filled storage for Count objects of T through the value-initialising (), and
// returns its address in the integer form a message field holds.
template <typename T> intptr_t Block(int Count = 1)
{
    char* Data = new char[sizeof(T) * Count]();
    return reinterpret_cast<intptr_t>(Data);
}

// Wraps NewMessageText so the text can sit in a Data1 or Data2 field.
intptr_t PostedText(const char* Value)
{
    return reinterpret_cast<intptr_t>(NewMessageText(Value));
}

// The data a poster gives each type in the table.
TQueuedMessage MessageOf(int Type)
{
    // Types without a case below keep both fields at zero, which the table's expected calls show
    // as "none".
    TQueuedMessage Message{Type, 0, 0};
    switch (Type)
    {
    case MESSAGE_MESSAGEBOX:
    case MESSAGE_FORMATTEDMESSAGEBOX:
        // Data1 is a string literal rather than allocated text; only the body in Data2 is posted
        // text.
        Message.Data1 = reinterpret_cast<intptr_t>("Caption");
        Message.Data2 = PostedText("Body");
        break;
    case MESSAGE_LOGIN_QUEUE:
        Message.Data1 = PostedText("Queue");
        Message.Data2 = 30;
        break;
    case MESSAGE_WAIT_FOR_CHARACTERLIST:
        Message.Data1 = 20;
        break;
    case MESSAGE_SELECT_CHARACTER:
        Message.Data1 = 300;
        break;
    case MESSAGE_DEATH:
        Message.Data1 = 70;
        break;
    case MESSAGE_EDIT_TEXT:
    {
        auto* Record = new TEditTextRecord;
        Record->EditID = 9;
        Message.Data1 = reinterpret_cast<intptr_t>(Record);
        break;
    }
    case MESSAGE_EDIT_LIST:
    {
        auto* Record = new TEditListRecord;
        Record->ListType = 1;
        Record->ID = 77;
        Record->Text.reset(NewMessageText("list"));
        Message.Data1 = reinterpret_cast<intptr_t>(Record);
        break;
    }
    case MESSAGE_SELECT_OUTFIT:
        Message.Data1 = Block<int32_t>(9);
        Message.Data2 = PostedText("names");
        break;
    case MESSAGE_CHANNEL_LIST:
    {
        // Three int32 values; the expected call CreateChannelDialog(2,ptr,"names") shows the first
        // value, 2, passed as the first argument.
        auto* Record = new char[3 * sizeof(int32_t)];
        const int32_t Values[3] = {2, 5, 6};
        std::memcpy(Record, Values, sizeof(Values));
        Message.Data1 = reinterpret_cast<intptr_t>(Record);
        Message.Data2 = PostedText("names");
        break;
    }
    case MESSAGE_EDIT_BUDDY:
        Message.Data1 = 1234;
        break;
    case MESSAGE_ADD_BUDDY_NAME:
    case MESSAGE_REMOVE_BUDDY_NAME:
        Message.Data1 = PostedText("Xa");
        break;
    case MESSAGE_QUEST_LOG:
        Message.Data1 = -1;
        break;
    case MESSAGE_QUEST_LINE:
    case MESSAGE_TUTORIAL_HINTS:
        Message.Data1 = 4;
        break;
    case MESSAGE_NEW_AUTOMAP_MARK:
        // A new mark carries only the zeroed coordinate, so Data2 stays 0 and is logged as "none".
        Message.Data1 = Block<TCoordinate>();
        break;
    case MESSAGE_EDIT_AUTOMAP_MARK:
        Message.Data1 = Block<TCoordinate>();
        Message.Data2 = Block<TAutomapMark>();
        break;
    case MESSAGE_HOTKEY_OPTIONS:
        Message.Data1 = 100;
        Message.Data2 = 3;
        break;
    case MESSAGE_DOWNLOAD:
        Message.Data1 = 5;
        break;
    case MESSAGE_OPEN_PRIVATE_CHAT:
        Message.Data2 = PostedText("Xa");
        break;
    case MESSAGE_OPEN_CHANNEL:
    case MESSAGE_OPEN_OWN_CHANNEL:
        // The record only names its buffer; the console's fake never reads it.
        Message.Data2 =
            reinterpret_cast<intptr_t>(new TOpenedChannel("Trade", reinterpret_cast<CTextBuffer*>(&Message)));
        break;
    case MESSAGE_NPC_TRADE_OPEN:
        Message.Data1 = 2;
        Message.Data2 = Block<TNPCWare>(2);
        break;
    case MESSAGE_NPC_TRADE_GOODS:
    {
        Message.Data1 = Block<TPlayerGoodsHeader>();
        auto* Header = reinterpret_cast<TPlayerGoodsHeader*>(Message.Data1);
        Header->Count = 1;
        // 5000000000 is above the 32-bit range, so the expected log
        // "SetNPCTradeGoods(ptr,5000000000,1)" checks that the amount reaches the call
        // untruncated.
        Header->Money = 5000000000LL;
        Message.Data2 = Block<TPlayerGood>();
        break;
    }
    case MESSAGE_REPORT:
        // Typed records built with new, such as this one, are freed by the hooks that SetUp
        // registers, not by a plain byte release.
        Message.Data2 = reinterpret_cast<intptr_t>(new TReportTarget(false, "Xa"));
        break;
    case MESSAGE_SERVER_DIALOG:
        Message.Data1 = reinterpret_cast<intptr_t>(new TModalDialogData(1, "T", "X", {}, {}, 0, 0));
        break;
    case MESSAGE_ATTACK_MENU:
    case MESSAGE_BUDDY_MENU:
        Message.Data1 = 4711;
        break;
    case MESSAGE_EDIT_MENU:
        Message.Data1 = 1;
        break;
    case MESSAGE_AUTOMAP_MENU:
        Message.Data1 = Block<TCoordinate>();
        break;
    case MESSAGE_WARES_MENU:
        Message.Data1 = 1;
        break;
    case MESSAGE_OPEN_URL:
        Message.Data1 = PostedText("https://example.org/");
        break;
    default:
        break;
    }
    return Message;
}

// The release of a record of a layer above, in Data1 or Data2.
template <typename T, intptr_t TQueuedMessage::*Data> void ReleaseRecord(TQueuedMessage& Message)
{
    // The pointer-to-member parameter picks Data1 or Data2, and the delete goes through T, so the
    // record's destructor runs.
    delete reinterpret_cast<T*>(Message.*Data);
    // Zeroing the field leaves nothing for a later release to free a second time.
    Message.*Data = 0;
}

class MessageDispatcher : public CControlTest
{
protected:
    void SetUp() override
    {
        CControlTest::SetUp();
        // One hook per type whose record is a typed object; each hook names the field that holds
        // that record.
        SetMessageReleaseHook(MESSAGE_OPEN_CHANNEL, ReleaseRecord<TOpenedChannel, &TQueuedMessage::Data2>);
        SetMessageReleaseHook(MESSAGE_OPEN_OWN_CHANNEL,
                              ReleaseRecord<TOpenedChannel, &TQueuedMessage::Data2>);
        SetMessageReleaseHook(MESSAGE_REPORT, ReleaseRecord<TReportTarget, &TQueuedMessage::Data2>);
        SetMessageReleaseHook(MESSAGE_SERVER_DIALOG, ReleaseRecord<TModalDialogData, &TQueuedMessage::Data1>);
        SetMessageReleaseHook(MESSAGE_EDIT_TEXT, ReleaseRecord<TEditTextRecord, &TQueuedMessage::Data1>);
        SetMessageReleaseHook(MESSAGE_EDIT_LIST, ReleaseRecord<TEditListRecord, &TQueuedMessage::Data1>);
        InstallConsoleMenuRelease();
        // Menus open at the mouse, which is why every menu row expects 30,40 as its first two
        // arguments.
        MouseX = 30;
        MouseY = 40;
    }

    // Runs one pass with the message queued alone.
    void runOne(int Type)
    {
        // A dialog left open from an earlier case would keep this pass from opening anything.
        CloseAllModalWindows();
        ActionState = ACTIONSTATE_NONE;
        MessageQueue.clearMessages();
        MessageQueue.postMessage(MessageOf(Type));
        // Drops anything logged before this pass, so the caller's takeLog returns only this
        // message's calls.
        takeLog();
        HandleMessages();
    }
};

// Every message type: what it calls above the control layer, and whether it
// leaves a centred dialog or an uncentred menu open with its action state.
TEST_F(MessageDispatcher, EveryTypeByTable)
{
    const std::string Console = "ActivateConsoleInput(0)";
    const TDispatchCase Cases[] = {
        {1, {"CreateMessageDialog(\"Caption\",\"Body\")"}, DIALOG},
        {2, {"CreateFormattedMessageDialog(\"Body\",\"Caption\")"}, DIALOG},
        {3,
         {"CreateWaitDialog(\"Your character list is being loaded. Please wait.\",\"Connecting\")"},
         DIALOG},
        {4, {"CreateWaitDialog(\"Connecting to the game world. Please wait.\",\"Connecting\")"}, DIALOG},
        {5, {"CreateNotRespondingDialog()"}, DIALOG},
        {6, {"CreateLoginQueueDialog(\"Queue\",30)"}, DIALOG},
        {7, {"CreateYesNoDialog(506,\"Are you sure you want to leave Nemra?\",\"Warning\")"}, DIALOG},
        {8, {"CreateExitDialog()"}, DIALOG},
        {9, {"CreateEnterGameDialog()"}, DIALOG},
        {10, {"CreateCharacterListWaitDialog(20)"}, DIALOG},
        {11, {"CreateSelectCharacterDialog(300)"}, DIALOG},
        {12, {"CreateDeathDialog(70)", "CloseWindow(10)"}, DIALOG},
        {13,
         {"CreateYesNoDialog(33,\"Warning!\nYou are about to copy a link. Keep in mind that "
          "unofficial\nwebsites may "
          "be used to hack your account! Continue?\",\"Link Copy Warning\")"},
         DIALOG},
        {14,
         {"CreateMessageDialog(\"Account Data Warning\",\"Warning!\nNever give your account name or your "
          "password to "
          "anybody!\nVendrik members will never ask you for your account data.\nPeople asking for your "
          "account data "
          "are trying to hack you!\n\")"},
         DIALOG},
        {15, {"CreateMoveObjectsDialog()"}, DIALOG},
        {16, {"CreateEditTextDialog(obj)"}, DIALOG},
        {17, {"CreateEditListDialog(1,77,\"list\")"}, DIALOG},
        {18, {"CreateSelectOutfitDialog(ptr,\"names\")"}, DIALOG},
        {19, {"HighlightPremiumWindows()"}, NOTHING},
        {20, {"CreateBugreportDialog()"}, DIALOG},
        {21, {"CreateChannelDialog(2,ptr,\"names\")"}, DIALOG},
        {22, {"CreateChannelInvitationDialog()"}, DIALOG},
        {23, {"CreateChannelExclusionDialog()"}, DIALOG},
        {24, {"CreateIgnoreListDialog()"}, DIALOG},
        {25, {"CreateAddBuddyDialog()"}, DIALOG},
        {26, {}, NOTHING},
        {27, {}, NOTHING},
        {28, {}, NOTHING},
        {29, {"CreateQuestLogDialog(-1)"}, DIALOG},
        {30, {"CreateQuestLineDialog(4)"}, DIALOG},
        {31, {"CreateInfoDialog()"}, DIALOG},
        {32, {"CreateEditAutomapFlagDialog(ptr,none)"}, DIALOG},
        {33, {"CreateEditAutomapFlagDialog(ptr,ptr)"}, DIALOG},
        {34, {"CreateHelpMenu()"}, DIALOG},
        {35, {"CreateTutorialHintMenuDialog(4)"}, DIALOG},
        {36, {"CreateOptionsMenu()"}, DIALOG},
        {37, {"CreateGraphicsOptionsDialog()"}, DIALOG},
        {38, {"CreateAdvancedGraphicsOptionsDialog()"}, DIALOG},
        {39, {"CreateConsoleOptionsDialog()"}, DIALOG},
        {40, {"CreateHotkeyOptionsDialog(100,3)"}, DIALOG},
        {41, {"CreateGeneralOptionsDialog()"}, DIALOG},
        {42, {"CreateMessageDialog(\"Message of the Day\",\"No current information.\")"}, DIALOG},
        {43,
         {"CreateYesNoDialog(409,\"Use this option to export your VIP list and Automap\ninto a single file, "
          "which can "
          "then be processed by\nthe Nemra Migration Tool.\nPlease note that this process may take some time "
          "to\ncomplete. We strongly recommend you do not start it\nunless your character is safely located "
          "in a "
          "secure\narea such as a protection zone.Would you like to continue?\",\"Export Data\")"},
         DIALOG},
        {45, {"CreateExportSuccessfulDialog()"}, DIALOG},
        {46, {"CreateDownloadDialog(5)"}, DIALOG},
        {47, {}, NOTHING},
        {48, {}, NOTHING},
        {49, {}, NOTHING},
        {50, {}, NOTHING},
        {51, {}, NOTHING},
        {52, {"OpenChannel(-1,\"Xa\",7,7,\"Xa\")"}, NOTHING},
        {53, {"OpenChannelFromData(ptr)"}, NOTHING},
        {54, {"OpenChannelFromData(ptr)"}, NOTHING},
        {55, {"OpenChannel(65534,\"NPCs\",6,4,\"(none)\")"}, NOTHING},
        {56, {"SelectNPCsTab()"}, NOTHING},
        {57, {"SelectDefaultTab()"}, NOTHING},
        {58, {"SelectServerLogTab()"}, NOTHING},
        {59, {"OpenNPCTradeWindow(2,ptr)"}, NOTHING},
        {60, {"SetNPCTradeGoods(ptr,5000000000,1)"}, NOTHING},
        {61, {"UpdateNPCTradeWindow()"}, NOTHING},
        {62, {"CloseNPCTradeWindow()"}, NOTHING},
        {63, {"RestoreInventory()"}, NOTHING},
        {65, {"CreateReportDialog(0,ptr)"}, DIALOG},
        {66, {"CreateMarketBrowseOffersDialog()"}, DIALOG},
        {67, {"CreateMarketOwnOffersDialog()"}, DIALOG},
        {68, {"CreateServerModalDialog(ptr)"}, DIALOG},
        {69, {}, NOTHING},
        {70, {"CreateObjectMenu(30,40,800,600)"}, MENU},
        {71, {"CreateAttackMenu(30,40,800,600,4711)"}, MENU},
        {72, {"CreateBuddyMenu(30,40,800,600,4711)"}, MENU},
        {73, {}, NOTHING},
        {74, {"CreateConsoleTabMenu(30,40,800,600,ptr)"}, MENU},
        {75, {"CreateEditMenu(30,40,800,600,ptr)"}, MENU},
        {76, {"CreateAutomapMenu(30,40,800,600,ptr)"}, MENU},
        {77, {}, NOTHING},
        {78, {"CreateWaresMenu(30,40,800,600,1)"}, MENU},
        {82, {}, NOTHING},
        {90, {"ExitForUpdate()"}, NOTHING},
        {91, {"Exit()"}, NOTHING},
        {92, {"OpenURL(\"https://example.org/\")"}, NOTHING},
    };
    // With the game screen shown, console and side-column types run at once instead of waiting in
    // the queue.
    GameScreenShown = true;
    for (const TDispatchCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << Case.Type);
        // Only the not-responding type runs with the flag set; every other row runs with it clear.
        ServerNotResponding = Case.Type == MESSAGE_NOT_RESPONDING;
        runOne(Case.Type);
        std::vector<std::string> Expected = Case.Calls;
        if (Case.Opened != NOTHING)
            Expected.push_back(Console);
        EXPECT_EQ(takeLog(), Expected);
        // LastMessageType must record the type that was just run.
        EXPECT_EQ(LastMessageType, Case.Type);
        if (Case.Opened == NOTHING)
        {
            EXPECT_EQ(GetModalWindow(), nullptr);
            continue;
        }
        ASSERT_NE(GetModalWindow(), nullptr);
        if (Case.Opened == DIALOG)
        {
            // Dialogs are placed at these centred offsets, while menus stay at 0,0 and take the
            // context-menu action state instead.
            EXPECT_EQ(GetModalWindow()->getOffsetX(), 350);
            EXPECT_EQ(GetModalWindow()->getOffsetY(), 275);
            EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
        }
        else
        {
            EXPECT_EQ(GetModalWindow()->getOffsetX(), 0);
            EXPECT_EQ(GetModalWindow()->getOffsetY(), 0);
            EXPECT_EQ(GetActionState(), ACTIONSTATE_CONTEXT_MENU);
        }
    }
}

// The pick and lens-help messages set their action state and open nothing.
TEST_F(MessageDispatcher, ActionStateMessages)
{
    const std::pair<int, int> Cases[] = {{MESSAGE_USE_WITH, ACTIONSTATE_USE_WITH},
                                         {MESSAGE_TRADE_WITH, ACTIONSTATE_TRADE_WITH},
                                         {MESSAGE_LENS_HELP, ACTIONSTATE_LENS_HELP}};
    // runOne clears ActionState first, so each state found here comes from its own message.
    for (auto [Type, State] : Cases)
    {
        runOne(Type);
        EXPECT_EQ(GetActionState(), State);
    }
}

// A factory that opens nothing leaves the data with the message, which
// releases it; a factory that opens its window takes the data over.
TEST_F(MessageDispatcher, DataHandedOverOnlyWhenTaken)
{
    const int Types[] = {
        MESSAGE_NEW_AUTOMAP_MARK, MESSAGE_EDIT_AUTOMAP_MARK, MESSAGE_NPC_TRADE_OPEN, MESSAGE_NPC_TRADE_GOODS,
        MESSAGE_REPORT,           MESSAGE_SERVER_DIALOG,     MESSAGE_AUTOMAP_MENU};
    GameScreenShown = true;
    // With Take true the factories take the data and return windows; with Take false they open
    // nothing and the data must stay with the message.
    for (bool Take : {true, false})
    {
        FactoriesTakeData = Take;
        FactoriesReturnWindows = Take;
        for (int Type : Types)
        {
            SCOPED_TRACE(testing::Message() << "type " << Type << " taken " << Take);
            TQueuedMessage Message = MessageOf(Type);
            const TQueuedMessage Before = Message;
            ExecuteMessage(Message);
            // The new automap mark has no Data2 at all, and the server dialog and automap menu
            // carry their record in Data1 only; every other listed type hands over Data2.
            const bool Data2Handed = Type != MESSAGE_NEW_AUTOMAP_MARK && Type != MESSAGE_SERVER_DIALOG &&
                                     Type != MESSAGE_AUTOMAP_MENU;
            // For example, the edit automap mark hands over both fields, while the NPC trade open
            // keeps Data1, which is the count 2 and not a pointer.
            const bool Data1Handed = Type == MESSAGE_NEW_AUTOMAP_MARK || Type == MESSAGE_EDIT_AUTOMAP_MARK ||
                                     Type == MESSAGE_SERVER_DIALOG || Type == MESSAGE_AUTOMAP_MENU;
            // A field that was taken reads 0 afterwards, so the later releaseData cannot free it
            // again; a field that was kept is unchanged.
            EXPECT_EQ(Message.Data1, Take && Data1Handed ? 0 : Before.Data1);
            EXPECT_EQ(Message.Data2, Take && Data2Handed ? 0 : Before.Data2);
            // Frees whatever the factory left with the message, through the registered hooks for
            // record types.
            Message.releaseData();
            // Closes any window the factory opened, so the next type can open its own.
            CloseAllModalWindows();
        }
    }
}

// A pass opens at most one window and opens nothing while a window is already active or the main
// window holds capture.
TEST_F(MessageDispatcher, OneWindowPerPassAndNoneWhileCaptured)
{
    MessageQueue.postMessage(MESSAGE_INFO, 0, 0);
    MessageQueue.postMessage(MESSAGE_HELP, 0, 0);
    HandleMessages();
    // Only the first message runs: the info dialog opens and the help message stays queued.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"CreateInfoDialog()", "ActivateConsoleInput(0)"}));
    HandleMessages();
    // The open dialog blocks this second pass entirely.
    EXPECT_TRUE(takeLog().empty());
    // The dialog's handler ends it; the next pass deletes it and opens the next.
    ActionState = ACTIONSTATE_NONE;
    HandleMessages();
    // Closing the ended dialog re-enables console input (argument 1) before the help menu opens
    // and disables it again (argument 0).
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"ActivateConsoleInput(1)", "CreateHelpMenu()",
                                                   "ActivateConsoleInput(0)"}));
    CloseAllModalWindows();
    ActionState = ACTIONSTATE_NONE;
    // While capture is held, the queued info message waits even though no window is open.
    Main->holdCapture(true);
    MessageQueue.postMessage(MESSAGE_INFO, 0, 0);
    HandleMessages();
    EXPECT_TRUE(takeLog().empty());
    Main->holdCapture(false);
    HandleMessages();
    EXPECT_EQ(takeLog().front(), "CreateInfoDialog()");
}

// Console and side-column messages wait, in order, for the game screen, while
// the rest of the queue goes on; leaving the game releases them.
TEST_F(MessageDispatcher, GameScreenMessagesWaitInOrder)
{
    MessageQueue.postMessage(MessageOf(MESSAGE_OPEN_PRIVATE_CHAT));
    MessageQueue.postMessage(MessageOf(MESSAGE_OPEN_CHANNEL));
    MessageQueue.postMessage(MESSAGE_USE_WITH, 0, 0);
    HandleMessages();
    EXPECT_TRUE(takeLog().empty());
    // The use-with message, posted last, still runs and sets its state, while the two console
    // messages stay queued ahead of it.
    EXPECT_EQ(GetActionState(), ACTIONSTATE_USE_WITH);
    // The two console messages are still queued.
    EXPECT_EQ(MessageQueue.m_Queue.size(), 2u);
    GameScreenShown = true;
    HandleMessages();
    // Once the screen is shown, both run in one pass in the order they were posted.
    EXPECT_EQ(takeLog(),
              (std::vector<std::string>{"OpenChannel(-1,\"Xa\",7,7,\"Xa\")", "OpenChannelFromData(ptr)"}));
    EXPECT_TRUE(MessageQueue.isEmpty());
}

TEST_F(MessageDispatcher, RestoreInventoryWithoutMainWindowIsIgnored)
{
    // Main is deleted and nulled, so the restore message finds no main window.
    delete Main;
    Main = nullptr;
    runOne(MESSAGE_RESTORE_INVENTORY);
    EXPECT_TRUE(takeLog().empty());
}

// A report step above 0 runs only right after another report message.
TEST_F(MessageDispatcher, ReportStepsFollowEachOther)
{
    // A step of 2 with no report message run just before it logs nothing.
    MessageQueue.postMessage(MESSAGE_REPORT, 2, 0);
    HandleMessages();
    EXPECT_TRUE(takeLog().empty());
    MessageQueue.postMessage(MESSAGE_REPORT, 0, 0);
    MessageQueue.postMessage(MESSAGE_REPORT, 2, 0);
    // With no window kept open, both reports run in a single pass; the step 0 report supplies the
    // predecessor that step 2 needs.
    FactoriesReturnWindows = false;
    HandleMessages();
    EXPECT_EQ(takeLog(),
              (std::vector<std::string>{"CreateReportDialog(0,none)", "CreateReportDialog(2,none)"}));
}

// Tutorial hint 12 asks for the outfit dialog: only queued tutorial hints give
// way, a server dialog and a message box stay queued.
TEST_F(MessageDispatcher, OutfitHintRemovesOnlyQueuedHints)
{
    MessageQueue.postMessage(MESSAGE_TUTORIAL_HINT, 12, 0);
    MessageQueue.postMessage(MESSAGE_TUTORIAL_HINT, 3, 0);
    MessageQueue.postMessage(MessageOf(MESSAGE_SERVER_DIALOG));
    MessageQueue.postMessage(MESSAGE_TUTORIAL_HINT, 4, 0);
    MessageQueue.postMessage(MessageOf(MESSAGE_MESSAGEBOX));
    // getMessage removes the head of the queue, hint 12, and hands it to the caller, which deletes
    // it after running it.
    TQueuedMessage* Hint = MessageQueue.getMessage();
    ExecuteMessage(*Hint);
    delete Hint;
    // Hints 3 and 4 are removed; the server dialog and the message box keep their relative order.
    ASSERT_EQ(MessageQueue.m_Queue.size(), 2u);
    EXPECT_EQ(MessageQueue.m_Queue[0]->Type, MESSAGE_SERVER_DIALOG);
    EXPECT_EQ(MessageQueue.m_Queue[1]->Type, MESSAGE_MESSAGEBOX);
    // Closes whatever running the hint opened, before the fixture's teardown.
    CloseAllModalWindows();
}

// The console menu finds its line again when it runs; a line gone by then
// opens nothing and its record is released.
TEST_F(MessageDispatcher, ConsoleMenuResolvesItsLine)
{
    TConsoleMenuTarget Gone;
    // The buffer pointer points back at the record itself, an address no console line holds, so
    // the lookup finds nothing.
    Gone.Buffer = reinterpret_cast<const CTextBuffer*>(&Gone);
    // A heap copy is queued because the message is released after it runs.
    MessageQueue.postMessage(MESSAGE_CONSOLE_MENU, reinterpret_cast<intptr_t>(new TConsoleMenuTarget(Gone)),
                             0);
    HandleMessages();
    EXPECT_TRUE(takeLog().empty());
    EXPECT_EQ(GetModalWindow(), nullptr);
}

TEST_F(MessageDispatcher, SkillsMenuNeedsAnOpenSkillsWindow)
{
    runOne(MESSAGE_SKILLS_MENU);
    EXPECT_TRUE(takeLog().empty());
    // A fake skills window makes the menu's precondition hold; the menu then opens at the mouse
    // position.
    CFakeWindow Skills(Log, "skills", 10, 10);
    SkillsWindow = &Skills;
    runOne(MESSAGE_SKILLS_MENU);
    EXPECT_EQ(takeLog(),
              (std::vector<std::string>{"CreateSkillsMenu(30,40,800,600,ptr)", "ActivateConsoleInput(0)"}));
    // Skills is a local, so the global must not keep pointing at it after the test.
    SkillsWindow = nullptr;
    CloseAllModalWindows();
}

TEST_F(MessageDispatcher, ReconnectAndWaitForDisconnect)
{
    TQueuedMessage Reconnect{MESSAGE_RECONNECT, 0, 0};
    ExecuteMessage(Reconnect);
    // Reconnect queues a login, then a wait for the character list, in that order, instead of
    // acting itself.
    ASSERT_EQ(MessageQueue.m_Queue.size(), 2u);
    EXPECT_EQ(MessageQueue.m_Queue[0]->Type, MESSAGE_CONNECT_LOGIN);
    EXPECT_EQ(MessageQueue.m_Queue[1]->Type, MESSAGE_WAIT_CHARACTERLIST);
    MessageQueue.clearMessages();
    // While connected the wait holds every later message, with no deadline.
    ConnectionState = CONNECTED_GAME;
    MessageQueue.postMessage(MESSAGE_WAIT_DISCONNECT, 0, 0);
    MessageQueue.postMessage(MESSAGE_INFO, 0, 0);
    // Fifty passes show that the wait does not time out: it stays at the head of the queue, and
    // the info message behind it never runs.
    for (int Pass = 0; Pass < 50; ++Pass)
        HandleMessages();
    EXPECT_TRUE(takeLog().empty());
    EXPECT_EQ(MessageQueue.m_Queue.size(), 2u);
    ConnectionState = OFFLINE;
    // Going offline lets the wait finish, and the info message opens in the same pass.
    HandleMessages();
    EXPECT_EQ(takeLog().front(), "CreateInfoDialog()");
}

// The update path shows its box and then ends the client; no program is
// downloaded or run.
TEST_F(MessageDispatcher, PatchShutdownShowsTheBoxThenExits)
{
    MessageQueue.postMessage(MESSAGE_PATCH_SHUTDOWN, 0, 0);
    HandleMessages();
    std::vector<std::string> Calls = takeLog();
    ASSERT_FALSE(Calls.empty());
    // The first logged call is the update box, whose text also has to name the package manager.
    EXPECT_NE(Calls.front().find("CreateMessageDialog(\"Updating\",\"Nemra will shut down now."),
              std::string::npos);
    EXPECT_NE(Calls.front().find("package manager"), std::string::npos);
    // Ending the box's action state lets the next pass close the box, re-enable console input and
    // then exit for the update.
    ActionState = ACTIONSTATE_NONE;
    HandleMessages();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"ActivateConsoleInput(1)", "ExitForUpdate()"}));
}

// A downloaded data file that cannot be put in place is refused with a box
// that says why: the old file stays, nothing is reloaded, the client goes on.
TEST_F(MessageDispatcher, DataFileThatCannotBePutInPlaceIsRefused)
{
    // Both directory buffers are saved so they can be restored after the test points them at a
    // temporary folder.
    char SavedProgram[sizeof(ProgramDirectory)];
    char SavedUser[sizeof(UserDirectory)];
    std::memcpy(SavedProgram, ProgramDirectory, sizeof(SavedProgram));
    std::memcpy(SavedUser, UserDirectory, sizeof(SavedUser));
    char Template[] = "/tmp/nemra-replace-XXXXXX";
    // mkdtemp replaces the XXXXXX with a unique name and creates the folder, or returns null on
    // failure.
    ASSERT_NE(mkdtemp(Template), nullptr);
    const std::string Folder = Template;
    std::snprintf(ProgramDirectory, sizeof(ProgramDirectory), "%s", Folder.c_str());
    std::snprintf(UserDirectory, sizeof(UserDirectory), "%s", Folder.c_str());
    // The live name holds a folder: no file can be renamed over it.
    const std::string Live = GetFileName(false, DAT_FILE);
    std::filesystem::create_directory(Live);
    std::ofstream(GetFileName(true, DAT_FILE)) << "new";

    MessageQueue.postMessage(MESSAGE_REPLACE_OBJECT_FILE, 0, 0);
    MessageQueue.postMessage(MESSAGE_RELOAD_OBJECTS, 0, 0);
    MessageQueue.postMessage(MESSAGE_RECONNECT, 0, 0);
    // The failed rename must be reported in a box, not thrown out of HandleMessages.
    EXPECT_NO_THROW(HandleMessages());
    std::vector<std::string> Calls = takeLog();
    ASSERT_FALSE(Calls.empty());
    const std::string Box =
        "CreateMessageDialog(\"Error\",\"The downloaded file could not be put in place:\n";
    EXPECT_NE(Calls.front().find(Box + Live), std::string::npos) << Calls.front();
    // The box must include the system's text for EISDIR, the error a rename over a directory
    // produces.
    EXPECT_NE(Calls.front().find(std::strerror(EISDIR)), std::string::npos) << Calls.front();
    // The reload and reconnect messages queued behind the failed replace are discarded as well.
    EXPECT_TRUE(MessageQueue.isEmpty()) << "nothing is reloaded and no login follows";
    EXPECT_TRUE(std::filesystem::is_directory(Live));

    // Restores the saved directories and removes the temporary tree, so later tests see the
    // original paths.
    std::memcpy(ProgramDirectory, SavedProgram, sizeof(SavedProgram));
    std::memcpy(UserDirectory, SavedUser, sizeof(SavedUser));
    std::filesystem::remove_all(Folder);
}

// A downloaded data file goes into the world's folder, also when the
// install's data folder cannot be written: no box, no end, the login goes on
// with the messages queued after it.
TEST_F(MessageDispatcher, DataFileUpdateGoesIntoTheWorldFolderAndTheLoginGoesOn)
{
    TTempDirectory Temporary;
    const std::string Folder = Temporary.Path;
    TUserFolderIn Data(Folder + "/data");
    const std::string World = GetWorldDirectory();
    std::filesystem::create_directories(Folder + "/program");
    // The program folder holds the old sprite file, which the update must leave untouched.
    std::snprintf(ProgramDirectory, sizeof(ProgramDirectory), "%s/program", Folder.c_str());
    std::ofstream(Folder + "/program/Nemra.spr") << "old";
    std::ofstream(GetFileName(true, SPR_FILE)) << "new";

    // As the download queues it: the file, then waiting for the server to
    // close, then the reload and the login again.
    MessageQueue.postMessage(MESSAGE_REPLACE_SPRITE_FILE, 0, 0);
    MessageQueue.postMessage(MESSAGE_WAIT_DISCONNECT, 0, 0);
    // A connection that is still being set up keeps the wait message from finishing, so the queue
    // is not empty after the pass.
    ConnectionState = CONNECTING_ADMIN;
    HandleMessages();
    EXPECT_TRUE(takeLog().empty()) << "no box";
    EXPECT_FALSE(MessageQueue.isEmpty()) << "the login goes on";
    // The live sprite name now resolves into the world folder, where the new content is placed.
    EXPECT_EQ(GetFileName(false, SPR_FILE), World + "/Nemra.spr");
    std::ifstream Updated(World + "/Nemra.spr");
    std::string Text;
    Updated >> Text;
    EXPECT_EQ(Text, "new");
    std::ifstream Old(Folder + "/program/Nemra.spr");
    Old >> Text;
    EXPECT_EQ(Text, "old");
    // Resets the connection and the queue, so the pending wait does not carry into the next test.
    ConnectionState = OFFLINE;
    MessageQueue.clearMessages();

}

TEST_F(MessageDispatcher, UnknownTypeIsAnErrorAndReleasesNothingTwice)
{
    // 93 has no case in the dispatcher, so HandleMessages throws.
    MessageQueue.postMessage(93, 0, 0);
    EXPECT_THROW(HandleMessages(), TMyException);
    // The message was already taken off the queue before it failed, so nothing is left queued to
    // be released again.
    EXPECT_TRUE(MessageQueue.isEmpty());
}

TEST_F(MessageDispatcher, MissingServiceFailsClosed)
{
    // An empty services record leaves every dialog factory unset.
    InstallDialogServices(TDialogServices());
    MessageQueue.postMessage(MessageOf(MESSAGE_MESSAGEBOX));
    try
    {
        HandleMessages();
        ADD_FAILURE() << "no failure";
    }
    catch (const TMyException& Failure)
    {
        // The error text names the missing factory, and the failure leaves no modal window open.
        EXPECT_NE(Failure.text().find("DialogServices.CreateMessageDialog is not installed"),
                  std::string::npos)
            << Failure.text();
    }
    EXPECT_EQ(GetModalWindow(), nullptr);
}
} // namespace
