// The wiring of the move, outfit, text, ignore-list, channel, VIP and quest
// dialogs: each input of each factory's frame and what follows it, and the
// quest log and quest line replacing each other through the queue.
#include "tests/dialogs/DialogHarness.h"
#include "tests/dialogs/DialogOpeners.h"

#include "app/ControlState.h"
#include "app/GamePhase.h"
#include "app/ScreenServices.h"
#include "app/InputObjects.h"
#include "dialogs/ChannelDialogs.h"
#include "dialogs/DialogFactory.h"
#include "dialogs/EditTextDialogs.h"
#include "dialogs/QuestDialogs.h"
#include "foundation/HotKeys.h"
#include "foundation/MessageQueue.h"
#include "gui/EditArea.h"
#include "gui/EditField.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "gui/ListBox.h"
#include "net/ClientMessages.h"
#include "net/ItemHandlers.h"
#include "state/Account.h"
#include "state/Buddies.h"
#include "state/Filters.h"
#include "world/Objects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using DialogTest::CDialogHarness;
using DialogTest::TWiringRow;

namespace
{
// WRITABLE_LETTER and READ_ONLY_SWORD are object type numbers handed to OpenEditText; the rows
// show 125 opening a letter whose Ok sends CEDITTEXT and 127 opening a text whose Ok sends
// nothing.
constexpr int WRITABLE_LETTER = 125;
constexpr int READ_ONLY_SWORD = 127;
// BUDDY is the character id the edit-VIP rows register and post; it comes back as CharacterID in
// the expected CEDITBUDDY request, so both places must change together.
constexpr uint32_t BUDDY = 305419896;

// The moved stack and the writable letter need the object types; each row
// that loads them frees them again in its check.
void LoadTypes()
{
    // The guard keeps a second load from running while types are still loaded; the path is built
    // from the build directory macro, so the data file must exist there.
    if (ObjectProperties == nullptr)
        LoadObjectTypes((std::string(NEMRA_BINARY_DIR) + "/data/Nemra.dat").c_str());
}

// Has the row cleanup signature, so it can sit in a row; the harness itself is not used.
void FreeTypes(CDialogHarness&)
{
    DeleteObjectTypes();
}

// Types are loaded before the opener runs, because opening the dialog for the moved stack needs
// them.
void OpenMovedCoins(CDialogHarness& H)
{
    LoadTypes();
    DialogTest::OpenMoveObjects(H);
}

void OpenWritable(CDialogHarness& H, int Type)
{
    LoadTypes();
    DialogTest::OpenEditText(H, Type);
}

void OpenKnightOutfit(CDialogHarness& H)
{
    LoadTypes();
    // The first seven values reappear, in order, as the fields of OUTFIT_SENT, so the Ok and Enter
    // rows check that the dialog sends the record it was given unchanged.
    const int32_t Record[] = {7, 78, 69, 58, 76, 3, 0, 1, 0, 7, 3};
    auto* Block = new char[sizeof(Record)];
    std::memcpy(Block, Record, sizeof(Record));
    // Value-initialised with (), so every byte after "Knight" and its terminator within the 30 is
    // zero.
    auto* Names = new char[30]();
    std::strcpy(Names, "Knight");
    // The message parameters are integers, so both buffers travel as pointer values cast to
    // intptr_t.
    H.postAndPump(MESSAGE_SELECT_OUTFIT, reinterpret_cast<intptr_t>(Block),
                  reinterpret_cast<intptr_t>(Names));
}

// Channel 7, the own channel and the NPCs; Line selects one of them (-1 none).
void OpenChannels(CDialogHarness& H, int Line, const char* Name = "")
{
    DialogTest::OpenChannelList(H);
    auto* Body = H.body<CChannelDialog>();
    // A failed fatal assertion returns only from this helper; the calling row then goes on with
    // whatever dialog is open.
    ASSERT_NE(Body, nullptr);
    // A negative Line leaves the list without a selection, which the "nothing chosen" row relies
    // on to expect no request.
    if (Line >= 0)
        Body->getList()->selectLine(Line);
    Body->getNameField()->setText(Name);
}

// The active character is "Knight Rowan"; the game has not sent its creature.
TAccountManager::TCharacterList SavedCharacters;
void OpenChannelsAsRowan(CDialogHarness& H)
{
    TAccountManager& Account = TAccountManager::getInstance();
    // Saved before being replaced so RestoreCharacters, the row's cleanup, can put the real list
    // back.
    SavedCharacters = Account.Characters;
    Account.Characters = {TAccountCharacterData("Knight Rowan")};
    Account.setActiveCharacter(0);
    // The name is typed in swapped case, and the row expects nothing sent, so a name differing
    // from the own one only in case still counts as oneself.
    OpenChannels(H, 1, "kNIGHT rOWAN");
}

void RestoreCharacters(CDialogHarness&)
{
    TAccountManager::getInstance().Characters = SavedCharacters;
}

void Type(CDialogHarness& H, const char* Text)
{
    // Each byte goes through unsigned char so characters above 127 do not turn into negative key
    // codes.
    for (const char* c = Text; *c != 0; ++c)
        H.key(static_cast<unsigned char>(*c));
}

void OpenEditBuddy(CDialogHarness& H)
{
    TBuddyManager& Manager = TBuddyManager::getInstance();
    // Cleared first so BUDDY is the only entry the dialog can find.
    Manager.clear();
    TBuddyData& Entry = Manager.addBuddy(BUDDY);
    // Description, Icon 3 and Notify true reappear in the expected CEDITBUDDY request, Notify as
    // 1; the Name is set but not part of that request.
    Entry.Name = "Alice";
    Entry.Icon = 3;
    Entry.Notify = true;
    Entry.setDescription("guild friend");
    H.postAndPump(MESSAGE_EDIT_BUDDY, BUDDY);
}

void ClearBuddies(CDialogHarness&)
{
    // Empties the singleton so later rows and tests do not see the entry.
    TBuddyManager::getInstance().clear();
}

void OpenQuestLog(CDialogHarness& H)
{
    // Resetting the requests keeps the expected list limited to what this row sends.
    ResetClientRequests();
    ClearQuestLines();
    // The single line is Rats with id 17, the QuestID the Show and Enter rows expect.
    AddQuestLine("Rats", 17, false);
    H.postAndPump(MESSAGE_QUEST_LOG, -1);
}

// Shared by the Ok and Enter rows, so both keys must send the same move request; Escape sends
// none.
const char* const MOVE_SENT =
    R"({"type":"CMOVEOBJECT","FromX":32100,"FromY":32200,"FromZ":7,"ObjectType":116,)"
    R"("StackPosition":2,"ToX":65535,"ToY":65,"ToZ":3,"Count":40})";
const char* const OUTFIT_SENT =
    R"({"type":"CSETOUTFIT","PlayerOutfitType":7,"Head":78,"Primary":69,"Secondary":58,)"
    R"("Detail":76,"Addons":3,"MountType":0})";

// Enter on the edit-text, edit-list, bug-report, ignore-list and edit-VIP frames expects "body
// key" with ACTIONSTATE_DIALOG and nothing sent, while Enter on move, outfit, channel, exclude and
// VIP-add frames behaves like Ok.
const DialogTest::TWiringRows GameRows(
    "game",
    {
        {"move objects: Ok",
         OpenMovedCoins,
         "Ok",
         "body 1",
         ACTIONSTATE_NONE,
         {},
         {},
         {MOVE_SENT},
         FreeTypes},
        {"move objects: Enter",
         OpenMovedCoins,
         "Enter",
         "body 1",
         ACTIONSTATE_NONE,
         {},
         {},
         {MOVE_SENT},
         FreeTypes},
        {"move objects: Escape",
         OpenMovedCoins,
         "Escape",
         "body 2",
         ACTIONSTATE_NONE,
         {},
         {},
         {},
         FreeTypes},
        {"edit text: Ok",
         [](CDialogHarness& H) { OpenWritable(H, WRITABLE_LETTER); },
         "Ok",
         "body 1",
         ACTIONSTATE_NONE,
         {},
         {},
         {R"({"type":"CEDITTEXT","ObjectNumber":77,"Text":"Hi"})"},
         FreeTypes},
        {"edit text: Enter",
         [](CDialogHarness& H) { OpenWritable(H, WRITABLE_LETTER); },
         "Enter",
         "body key",
         ACTIONSTATE_DIALOG,
         {},
         {},
         {},
         FreeTypes},
        {"edit text: Escape",
         [](CDialogHarness& H) { OpenWritable(H, WRITABLE_LETTER); },
         "Escape",
         "frame 2",
         ACTIONSTATE_NONE,
         {},
         {},
         {},
         FreeTypes},
        {"show text: Ok",
         [](CDialogHarness& H) { OpenWritable(H, READ_ONLY_SWORD); },
         "Ok",
         "body 2",
         ACTIONSTATE_NONE,
         {},
         {},
         {},
         FreeTypes},
        {"show text: Escape",
         [](CDialogHarness& H) { OpenWritable(H, READ_ONLY_SWORD); },
         "Escape",
         "frame 2",
         ACTIONSTATE_NONE,
         {},
         {},
         {},
         FreeTypes},
        {"edit list: Ok",
         [](CDialogHarness& H) { H.open(DialogFactory::createEditListDialog(1, 77, "Alice")); },
         "Ok",
         "body 1",
         ACTIONSTATE_NONE,
         {},
         {},
         {R"({"type":"CEDITLIST","Type":1,"Identifier":77,"Text":"Alice"})"}},
        {"edit list: Enter",
         [](CDialogHarness& H) { H.open(DialogFactory::createEditListDialog(1, 77, "")); }, "Enter",
         "body key", ACTIONSTATE_DIALOG},
        {"edit list: Cancel",
         [](CDialogHarness& H) { H.open(DialogFactory::createEditListDialog(1, 77, "")); }, "Cancel",
         "frame 2", ACTIONSTATE_NONE},
        {"select outfit: Ok",
         OpenKnightOutfit,
         "Ok",
         "body 1",
         ACTIONSTATE_NONE,
         {},
         {},
         {OUTFIT_SENT},
         FreeTypes},
        {"select outfit: Enter",
         OpenKnightOutfit,
         "Enter",
         "body 1",
         ACTIONSTATE_NONE,
         {},
         {},
         {OUTFIT_SENT},
         FreeTypes},
        {"select outfit: Cancel", OpenKnightOutfit, "Cancel", "frame 2", ACTIONSTATE_NONE, {}, {}, {}, FreeTypes},
        {"bug report: Send",
         [](CDialogHarness& H)
         {
             // The text is typed after the dialog opens so Ok sends it; the "Send empty" row below
             // expects no request for an empty text.
             H.postAndPump(MESSAGE_BUGREPORT);
             Type(H, "tree floats");
         },
         "Ok",
         "body 1",
         ACTIONSTATE_NONE,
         {},
         {},
         {R"({"type":"CBUGREPORT","Text":"tree floats"})"}},
        {"bug report: Send empty", [](CDialogHarness& H) { H.postAndPump(MESSAGE_BUGREPORT); }, "Ok",
         "body 1", ACTIONSTATE_NONE},
        {"bug report: Enter", [](CDialogHarness& H) { H.postAndPump(MESSAGE_BUGREPORT); }, "Enter",
         "body key", ACTIONSTATE_DIALOG},
        {"bug report: Escape", [](CDialogHarness& H) { H.postAndPump(MESSAGE_BUGREPORT); }, "Escape",
         "frame 2", ACTIONSTATE_NONE},
        {"channels: Open a channel",
         [](CDialogHarness& H) { OpenChannels(H, 1); },
         "Ok",
         "body 1",
         ACTIONSTATE_NONE,
         {},
         {},
         {R"({"type":"CJOINCHANNEL","ChannelID":7})"}},
        {"channels: Enter on the own channel",
         [](CDialogHarness& H) { OpenChannels(H, 2); },
         "Enter",
         "body 1",
         ACTIONSTATE_NONE,
         {},
         {},
         {R"({"type":"COPENOWNCHANNEL"})"}},
        {"channels: the NPCs",
         [](CDialogHarness& H) { OpenChannels(H, 3); },
         "Ok",
         "body 1",
         ACTIONSTATE_NONE,
         {},
         {MESSAGE_OPEN_NPC_CHANNEL}},
        {"channels: a typed name wins",
         [](CDialogHarness& H) { OpenChannels(H, 1, "Alice"); },
         "Ok",
         "body 1",
         ACTIONSTATE_NONE,
         {},
         {},
         {R"({"type":"CPRIVATECHANNEL","Name":"Alice"})"}},
        {"channels: no conversation with oneself",
         OpenChannelsAsRowan,
         "Ok",
         "body 1",
         ACTIONSTATE_NONE,
         {},
         {},
         {},
         RestoreCharacters},
        {"channels: nothing chosen", [](CDialogHarness& H) { OpenChannels(H, -1); }, "Ok", "body 1",
         ACTIONSTATE_NONE},
        {"channels: Escape", [](CDialogHarness& H) { OpenChannels(H, 1); }, "Escape", "frame 2",
         ACTIONSTATE_NONE},
        {"invite: Add",
         [](CDialogHarness& H)
         {
             // The typed name is the only field of the expected CINVITETOCHANNEL request.
             H.postAndPump(MESSAGE_CHANNEL_INVITE);
             Type(H, "Bob");
         },
         "Ok",
         "body 1",
         ACTIONSTATE_NONE,
         {},
         {},
         {R"({"type":"CINVITETOCHANNEL","Name":"Bob"})"}},
        {"exclude: Enter",
         [](CDialogHarness& H)
         {
             // Here Enter confirms, sending CEXCLUDEFROMCHANNEL with the typed name.
             H.postAndPump(MESSAGE_CHANNEL_EXCLUDE);
             Type(H, "Carl");
         },
         "Enter",
         "body 1",
         ACTIONSTATE_NONE,
         {},
         {},
         {R"({"type":"CEXCLUDEFROMCHANNEL","Name":"Carl"})"}},
        {"exclude: Cancel",
         [](CDialogHarness& H)
         {
             // The same name is typed, yet Cancel expects nothing sent, so the text alone never
             // triggers the request.
             H.postAndPump(MESSAGE_CHANNEL_EXCLUDE);
             Type(H, "Carl");
         },
         "Cancel", "frame 2", ACTIONSTATE_NONE},
        {"ignore list: Ok", [](CDialogHarness& H) { H.postAndPump(MESSAGE_IGNORE_LIST); }, "Ok", "body 602",
         ACTIONSTATE_NONE},
        {"ignore list: Enter", [](CDialogHarness& H) { H.postAndPump(MESSAGE_IGNORE_LIST); }, "Enter",
         "body key", ACTIONSTATE_DIALOG},
        {"ignore list: Cancel", [](CDialogHarness& H) { H.postAndPump(MESSAGE_IGNORE_LIST); }, "Cancel",
         "body 2", ACTIONSTATE_NONE},
        {"add VIP: Add",
         [](CDialogHarness& H)
         {
             // The typed name reaches CADDBUDDY; the following Enter row without a name still
             // expects "body 1" but no request.
             H.postAndPump(MESSAGE_ADD_BUDDY);
             Type(H, "Alice");
         },
         "Ok",
         "body 1",
         ACTIONSTATE_NONE,
         {},
         {},
         {R"({"type":"CADDBUDDY","Name":"Alice"})"}},
        {"add VIP: Enter without a name", [](CDialogHarness& H) { H.postAndPump(MESSAGE_ADD_BUDDY); },
         "Enter", "body 1", ACTIONSTATE_NONE},
        {"add VIP: Escape", [](CDialogHarness& H) { H.postAndPump(MESSAGE_ADD_BUDDY); }, "Escape", "frame 2",
         ACTIONSTATE_NONE},
        {"edit VIP: Ok resends the entry",
         OpenEditBuddy,
         "Ok",
         "body 1",
         ACTIONSTATE_NONE,
         {},
         {},
         {R"({"type":"CEDITBUDDY","CharacterID":305419896,"Description":"guild friend","Icon":3,"Notify":1})"},
         ClearBuddies},
        {"edit VIP: Enter", OpenEditBuddy, "Enter", "body key", ACTIONSTATE_DIALOG, {}, {}, {}, ClearBuddies},
        {"edit VIP: Cancel", OpenEditBuddy, "Cancel", "frame 2", ACTIONSTATE_NONE, {}, {}, {}, ClearBuddies},
        {"quest log: Show without a selection", OpenQuestLog, "Ok", "body 1", ACTIONSTATE_DIALOG},
        {"quest log: Show",
         [](CDialogHarness& H)
         {
             OpenQuestLog(H);
             // With one line in the log, a single KEY_DOWN selects Rats, so Ok sends QuestID 17
             // and queues MESSAGE_QUEST_LINE.
             H.key(KEY_DOWN);
         },
         "Ok",
         "body 1",
         ACTIONSTATE_NONE,
         {},
         {MESSAGE_QUEST_LINE},
         {R"({"type":"CGETQUESTLINE","QuestID":17})"}},
        {"quest log: Enter",
         [](CDialogHarness& H)
         {
             // Unlike the other text frames, Enter here expects "body key" together with
             // ACTIONSTATE_NONE and the same request as Show.
             OpenQuestLog(H);
             H.key(KEY_DOWN);
         },
         "Enter",
         "body key",
         ACTIONSTATE_NONE,
         {},
         {MESSAGE_QUEST_LINE},
         {R"({"type":"CGETQUESTLINE","QuestID":17})"}},
        {"quest log: Close", OpenQuestLog, "Cancel", "body 2", ACTIONSTATE_NONE},
        {"quest log: Escape", OpenQuestLog, "Escape", "body 2", ACTIONSTATE_NONE},
        {"quest line: Close",
         [](CDialogHarness& H) { H.postAndPump(MESSAGE_QUEST_LINE, 0); },
         "Ok",
         "body 1",
         ACTIONSTATE_NONE,
         {},
         {MESSAGE_QUEST_LOG}},
        {"quest line: Enter",
         [](CDialogHarness& H) { H.postAndPump(MESSAGE_QUEST_LINE, 0); },
         "Enter",
         "body key",
         ACTIONSTATE_NONE,
         {},
         {MESSAGE_QUEST_LOG}},
        {"quest line: Escape", [](CDialogHarness& H) { H.postAndPump(MESSAGE_QUEST_LINE, 0); }, "Escape",
         "frame 2", ACTIONSTATE_NONE},
    });

// Has no members of its own; it only gives the harness a fixture name for TEST_F.
class GameDialogFlow : public CDialogHarness
{
};

// The letter the player writes when the connection goes closes with the game
// (its Ok would reach no server) and keeps his text: the same letter opened
// again shows it once. A logout he asked for takes the text along.
TEST_F(GameDialogFlow, ALetterBeingWrittenKeepsItsTextAcrossALostConnection)
{
    // The installed services are kept so they can be reinstalled at the end.
    const TScreenServices Installed = ScreenServices;
    TScreenServices Screen = Installed;
    // SwitchScreen is replaced by a no-op, so ControlLeaveGame runs without changing screens.
    Screen.SwitchScreen = [](bool) {};
    InstallScreenServices(Screen);
    // Returns a marker text when no letter is open, so a missing dialog fails the comparisons with
    // a readable value.
    const auto Text = [this]
    {
        auto* Body = body<CEditTextDialog>();
        return Body != nullptr ? std::string(Body->getTextArea()->getText()) : std::string("(no letter)");
    };
    // false stands for the requested logout, true for the lost connection, as the SCOPED_TRACE
    // labels show.
    for (bool Lost : {false, true})
    {
        SCOPED_TRACE(Lost ? "lost" : "logout");
        OpenWritable(*this, WRITABLE_LETTER);
        // The letter starts with "Hi", the same text the edit-text Ok row expects to send.
        ASSERT_EQ(Text(), "Hi");
        for (char Character : std::string(" Bo, the key"))
            key(static_cast<unsigned char>(Character));
        ASSERT_EQ(Text(), "Hi Bo, the key");
        // In both cases leaving the game must close the open letter.
        ControlLeaveGame(Lost);
        EXPECT_EQ(dialog(), nullptr);
        // Not the character list it queued.
        takeQueued();
        OpenWritable(*this, WRITABLE_LETTER);
        // Only the lost connection brings back the typed text; after a logout the letter shows its
        // own text again.
        EXPECT_EQ(Text(), Lost ? "Hi Bo, the key" : "Hi");
        // Escape followed by pump closes the letter before it is opened a third time.
        key(KEY_ESCAPE);
        pump();
        OpenWritable(*this, WRITABLE_LETTER);
        // The third opening shows "Hi" again, proving the kept text is handed back only once.
        EXPECT_EQ(Text(), "Hi") << "given back twice";
        key(KEY_ESCAPE);
        pump();
        // Draining the queue gives the next pass of the loop an empty queue.
        takeQueued();
    }
    // Typed dialogs are forgotten before the types are deleted and the original services
    // reinstalled.
    ForgetTypedDialogs();
    DeleteObjectTypes();
    InstallScreenServices(Installed);
}

// Show replaces the log by the line, Close the line by the log, and the
// chosen quest line stays chosen on the way.
TEST_F(GameDialogFlow, QuestLogAndQuestLineReplaceEachOtherThroughTheQueue)
{
    ResetClientRequests();
    ClearQuestLines();
    AddQuestLine("Rats", 17, false);
    // Rats with id 17 is added first, Dragons with id 40 second.
    AddQuestLine("Dragons", 40, true);
    postAndPump(MESSAGE_QUEST_LOG, -1);
    ASSERT_NE(body<CQuestLogDialog>(), nullptr);
    key(KEY_DOWN);
    key(KEY_DOWN);
    key(KEY_RETURN);
    // The request is sent on Return itself, while the line dialog appears only after the pump
    // below.
    EXPECT_EQ(sent(), std::vector<std::string>{R"({"type":"CGETQUESTLINE","QuestID":17})"});
    pump();
    ASSERT_NE(body<CQuestLineDialog>(), nullptr);
    // Return on the line queues the log, which appears only after the pump.
    key(KEY_RETURN);
    pump();
    ASSERT_NE(body<CQuestLogDialog>(), nullptr);
    EXPECT_EQ(body<CQuestLogDialog>()->getList()->getSelectedLine(), 1);
    // Escape from the line ends the way back.
    clickButton("Ok");
    pump();
    ASSERT_NE(body<CQuestLineDialog>(), nullptr);
    // Escape closes the line without queueing the log, so no dialog remains and the queue is
    // empty.
    key(KEY_ESCAPE);
    pump();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(takeQueued().empty());
    // Quest lines and flags are cleared so later tests start with no quest state.
    ClearQuestLines();
    ClearQuestFlags();
}
} // namespace
