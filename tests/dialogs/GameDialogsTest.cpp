// The in-game dialogs of the move, outfit, text, ignore-list, channel, VIP
// and quest requests: what each shows for the server's data, what the
// player's keys and buttons do, and that hostile data opens them whole.
#include "../gui/GuiTestSupport.h"

#include "app/ControlState.h"
#include "app/InputObjects.h"
#include "dialogs/BuddyDialogs.h"
#include "dialogs/ChannelDialogs.h"
#include "dialogs/DialogFactory.h"
#include "dialogs/EditTextDialogs.h"
#include "dialogs/IgnoreListDialog.h"
#include "dialogs/MoveObjectsDialog.h"
#include "dialogs/QuestDialogs.h"
#include "dialogs/SelectOutfitDialog.h"
#include "foundation/HotKeys.h"
#include "foundation/MessageQueue.h"
#include "gui/CheckBox.h"
#include "gui/EditArea.h"
#include "gui/EditField.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "gui/ListBox.h"
#include "gui/ModalDialog.h"
#include "gui/TextRectangles.h"
#include "net/ClientMessages.h"
#include "net/ItemHandlers.h"
#include "state/Account.h"
#include "state/Buddies.h"
#include "state/Filters.h"
#include "world/Creatures.h"
#include "world/Objects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Types of the generated small object-type file.
constexpr int GOLD_COIN = 116;
constexpr int LETTER = 125;         // written on again and again
constexpr int BOOK = 126;           // written on once
constexpr int TEXTLESS_SWORD = 127; // no text at all
// Outfits of that file: 7 offers three add-ons, 10 one, 2 none.
constexpr int KNIGHT = 7;
constexpr int SCHOLAR = 10;
constexpr int WOLF = 2;

// Fixture for every dialog test below. SetUp loads the generated object-type file, empties the
// message queue and puts the client in the dialog state; TearDown undoes the first two in reverse
// order. Starting in ACTIONSTATE_DIALOG is what lets a test see a dialog close, because closing is
// checked as the state turning to ACTIONSTATE_NONE.
class GameDialogs : public GuiTest::CGuiDrawingTest
{
protected:
    void SetUp() override
    {
        CGuiDrawingTest::SetUp();
        // This is loaded before any object or dialog is built, since GOLD_COIN, LETTER, BOOK,
        // TEXTLESS_SWORD and the outfit constants refer to types of this file.
        LoadObjectTypes((std::string(NEMRA_BINARY_DIR) + "/data/Nemra.dat").c_str());
        MessageQueue.clearMessages();
        ActionState = ACTIONSTATE_DIALOG;
    }
    void TearDown() override
    {
        // Messages a test left unread are dropped here, so they cannot turn up in the next test's
        // takeMessages.
        MessageQueue.clearMessages();
        DeleteObjectTypes();
        CGuiDrawingTest::TearDown();
    }

    // Every queued message as (type, Data1), the queue emptied.
    static std::vector<std::pair<int, intptr_t>> takeMessages()
    {
        // Drains the queue front to back and keeps only each message's type and Data1. It frees
        // each message with releaseData and then delete, and leaves the queue empty for the next
        // call.
        std::vector<std::pair<int, intptr_t>> Result;
        while (!MessageQueue.isEmpty())
        {
            TQueuedMessage* Message = MessageQueue.getMessage();
            Result.emplace_back(Message->Type, Message->Data1);
            Message->releaseData();
            delete Message;
        }
        return Result;
    }
};

// The modal dialog only frames the body. dynamic_cast yields nullptr when the body is of another
// class, which some tests catch with ASSERT_NE before use.
template <typename TBody> TBody* BodyOf(CGUIModalDialog* Dialog)
{
    return dynamic_cast<TBody*>(Dialog->getDialog());
}

// ---- Move objects ----

struct TCountCase
{
    // Name becomes the test's suffix through the naming lambda below. Stack is the dragged coin
    // count, Keys are pressed in order, and Count is the amount the dialog must end on.
    const char* Name;
    int Stack;
    std::vector<int> Keys;
    int Count;
};

class MoveObjectsCount : public GameDialogs, public ::testing::WithParamInterface<TCountCase>
{
};

// A fresh dialog for each case reads the dragged stack set up here. Each key goes straight to the
// body's keyPress, with no modal frame in between.
TEST_P(MoveObjectsCount, FollowsTheKeys)
{
    const TCountCase& Case = GetParam();
    TObject Coins;
    InitObject(Coins, Case.Stack, GOLD_COIN);
    SetDraggedObject(Coins, 2, 100, 200, 7);
    CMoveObjectsDialog Dialog;
    for (int Key : Case.Keys)
        Dialog.keyPress(Key);
    EXPECT_EQ(Dialog.getCount(), Case.Count);
    // The stack's picture shows the chosen count.
    Dialog.draw(SCREEN_SURFACE, 0, 0);
    EXPECT_EQ(Dialog.getMovedObject().Data, Case.Count);
}

// The expectations traced: 2, 5, 7 keeps the last two digits, 57. 1, 0, 0 leaves 00, which is 0
// and clamps up to 1. 9, 9 on a stack of 30 clamps down to 30. End goes to 1, Up to 2, and Home
// back to the whole 50. End, then PageUp twice, gives 1, 11, 21, and PageDown brings it to 11.
// Down twice from 50 gives 48, then Up gives 49. 5, then PageDown twice, bottoms out at 1.
INSTANTIATE_TEST_SUITE_P(
    Keys, MoveObjectsCount,
    ::testing::Values(TCountCase{"StartsWithTheWholeStack", 40, {}, 40},
                      // The last two digits typed make the count.
                      TCountCase{"TwoFiveSevenGivesFiftySeven", 100, {'2', '5', '7'}, 57},
                      TCountCase{"OneZeroZeroGivesZeroClampedToOne", 100, {'1', '0', '0'}, 1},
                      TCountCase{"ZeroFirstIsClampedToOne", 100, {'0'}, 1},
                      TCountCase{"DigitsAboveTheStackAreClamped", 30, {'9', '9'}, 30},
                      TCountCase{"EndGivesOneHomeTheStack", 50, {KEY_END, KEY_UP, KEY_HOME}, 50},
                      TCountCase{"PagesMoveByTen", 50, {KEY_END, KEY_PAGEUP, KEY_PAGEUP, KEY_PAGEDOWN}, 11},
                      TCountCase{"ArrowsMoveByOne", 50, {KEY_DOWN, KEY_DOWN, KEY_UP}, 49},
                      TCountCase{"PageDownStopsAtOne", 50, {'5', KEY_PAGEDOWN, KEY_PAGEDOWN}, 1}),
    [](const ::testing::TestParamInfo<TCountCase>& Info) { return std::string(Info.param.Name); });

// A stack of 0 and a stack of 101 both make the factory refuse. It returns nullptr and also drops
// the drag, so ActionState falls from ACTIONSTATE_DRAG to ACTIONSTATE_NONE rather than entering a
// dialog state.
TEST_F(GameDialogs, MoveObjectsOpensNothingForAStackItCannotCount)
{
    for (int Count : {0, 101})
    {
        TObject Coins;
        InitObject(Coins, Count, GOLD_COIN);
        SetDraggedObject(Coins, 0, 100, 200, 7);
        ActionState = ACTIONSTATE_DRAG;
        EXPECT_EQ(DialogFactory::createMoveObjectsDialog(), nullptr) << Count;
        EXPECT_EQ(ActionState, ACTIONSTATE_NONE) << Count;
    }
}

// ---- Text and list editing ----

struct TTextCase
{
    // Type is the type of the written object. Caption and Heading are what the dialog must show,
    // and a Caption of "Show Text" marks a read-only text area.
    const char* Name;
    int Type;
    const char* Text;
    const char* Author;
    const char* Date;
    const char* Caption;
    const char* Heading;
};

class EditTextHeading : public GameDialogs, public ::testing::WithParamInterface<TTextCase>
{
};

// MaxLength 100 is above every case's text, so only the type, the text, the author and the date
// decide writability and heading. EditID is set but never checked here.
TEST_P(EditTextHeading, NamesWriterAndDate)
{
    const TTextCase& Case = GetParam();
    TEditTextRecord Record;
    Record.EditID = 77;
    Record.ObjectType = static_cast<uint16_t>(Case.Type);
    Record.MaxLength = 100;
    Record.Text.reset(NewMessageText(Case.Text));
    Record.Author.reset(NewMessageText(Case.Author));
    Record.Date.reset(NewMessageText(Case.Date));
    std::unique_ptr<CGUIModalDialog> Dialog(DialogFactory::createEditTextDialog(Record));
    EXPECT_STREQ(Dialog->getCaption(), Case.Caption);
    auto* Body = BodyOf<CEditTextDialog>(Dialog.get());
    ASSERT_NE(Body, nullptr);
    EXPECT_STREQ(Body->getTextArea()->getText(), Case.Text);
    EXPECT_EQ(Body->getTextArea()->isReadOnly(), std::string(Case.Caption) == "Show Text");
    // The heading is the body's only text rectangle.
    std::string Heading;
    // Keeps the last text rectangle among the body's direct children; with only one present, that
    // is the heading.
    for (CGUIComponent* Child = Body->getFirstChild(); Child != nullptr; Child = Child->getNext())
        if (auto* Label = dynamic_cast<CGUITextRectangle*>(Child))
            Heading = Label->getFullText();
    EXPECT_EQ(Heading, Case.Heading);
}

// In these cases an empty book is writable and a written one is only shown, the letter is writable
// in both cases, and the sword type is always read-only. The heading adds "written by" and the
// author when there is one, then "on", the date and a full stop, so the date "1.2." ends up as
// "1.2..". Writable headings end with "You can enter new text.".
INSTANTIATE_TEST_SUITE_P(
    Records, EditTextHeading,
    ::testing::Values(TTextCase{"EmptyBookIsWritable", BOOK, "", "", "", "Edit Text",
                                "It is currently empty.\nYou can enter new text."},
                      TTextCase{"WrittenBookIsOnlyRead", BOOK, "Tale", "Ann", "", "Show Text",
                                "You read the following, written by\nAnn."},
                      TTextCase{"LetterWithoutAuthor", LETTER, "Hi", "", "", "Edit Text",
                                "You read the following.\nYou can enter new text."},
                      TTextCase{"LetterWithAuthorAndDate", LETTER, "Hi", "Bo", "1.2.", "Edit Text",
                                "You read the following, written by\nBo\non 1.2..\nYou can enter new text."},
                      TTextCase{"ReadOnlyWithoutAuthor", TEXTLESS_SWORD, "Engraved", "", "", "Show Text",
                                "You read the following."},
                      TTextCase{"ReadOnlyWithDate", TEXTLESS_SWORD, "Engraved", "Cy", "today", "Show Text",
                                "You read the following, written by\nCy\non today."},
                      TTextCase{"ReadOnlyEmpty", TEXTLESS_SWORD, "", "", "", "Show Text", "It is empty."}),
    [](const ::testing::TestParamInfo<TTextCase>& Info) { return std::string(Info.param.Name); });

// The 300 characters open untruncated although MaxLength is 10. Typing stays refused while the
// text is over the maximum: 'b' leaves 300, Backspace cuts it to 299, and the next 'b' is refused
// again, so the length stays at 299.
TEST_F(GameDialogs, AServerTextLongerThanItsMaximumOpensWholeAndTypingStaysBounded)
{
    const std::string Long(300, 'a');
    TEditTextRecord Record;
    Record.ObjectType = LETTER;
    Record.MaxLength = 10;
    Record.Text.reset(NewMessageText(Long.c_str()));
    std::unique_ptr<CGUIModalDialog> Dialog(DialogFactory::createEditTextDialog(Record));
    auto* Body = BodyOf<CEditTextDialog>(Dialog.get());
    EXPECT_EQ(Body->getTextArea()->getText(), Long);
    Body->keyPress('b');
    EXPECT_EQ(Body->getTextArea()->getText(), Long);
    Body->keyPress(KEY_BACKSPACE);
    Body->keyPress('b');
    EXPECT_EQ(Body->getTextArea()->getTextLength(), 299);

    // A short text may grow to the server's maximum, not beyond.
    Record.Text.reset(NewMessageText("abc"));
    // A new dialog from the same record, now holding "abc". Of the 20 x typed, 7 fit before the
    // length reaches 10.
    Dialog.reset(DialogFactory::createEditTextDialog(Record));
    Body = BodyOf<CEditTextDialog>(Dialog.get());
    for (int i = 0; i < 20; ++i)
        Body->keyPress('x');
    EXPECT_STREQ(Body->getTextArea()->getText(), "abcxxxxxxx");

    // A list longer than a list may be opens whole as well.
    const std::string List(2500, 'n');
    // The 2500 characters load whole, and typing one more leaves the length at 2500.
    Dialog.reset(DialogFactory::createEditListDialog(3, 99, List.c_str()));
    auto* ListBody = BodyOf<CEditListDialog>(Dialog.get());
    EXPECT_EQ(ListBody->getTextArea()->getText(), List);
    ListBody->keyPress('x');
    EXPECT_EQ(ListBody->getTextArea()->getTextLength(), 2500);
}

// Return inserts a line break into the list's text instead of confirming, so the dialog stays in
// ACTIONSTATE_DIALOG; only Escape closes it here.
TEST_F(GameDialogs, EditingKeysReachTheTextAreaEnterIncluded)
{
    std::unique_ptr<CGUIModalDialog> Dialog(DialogFactory::createEditListDialog(1, 5, "Ann"));
    Dialog->keyPress(KEY_RETURN);
    Dialog->keyPress('B');
    EXPECT_STREQ(BodyOf<CEditListDialog>(Dialog.get())->getTextArea()->getText(), "Ann\nB");
    EXPECT_EQ(ActionState, ACTIONSTATE_DIALOG);
    Dialog->keyPress(KEY_ESCAPE);
    EXPECT_EQ(ActionState, ACTIONSTATE_NONE);
}

// ---- Ignore list ----

class IgnoreListTest : public GameDialogs
{
protected:
    // Four names go in unsorted and in mixed case, with "cid" and "Ann" permanent, next to an
    // empty white list. CancelChangesNothing depends on this insertion order, because it expects
    // the order back unchanged.
    void SetUp() override
    {
        GameDialogs::SetUp();
        ClearIgnoreList();
        ClearWhiteList();
        IgnorePlayer("cid", true);
        IgnorePlayer("Bob", false);
        IgnorePlayer("Ann", true);
        IgnorePlayer("Dan", false);
    }
    void TearDown() override
    {
        ClearIgnoreList();
        ClearWhiteList();
        GameDialogs::TearDown();
    }

    // Copies every line's text so a whole list can be compared in one EXPECT_EQ.
    static std::vector<std::string> lines(CGUIListbox* List)
    {
        std::vector<std::string> Result;
        for (int i = 0; i < List->getNumberOfLines(); ++i)
            Result.emplace_back(List->getLineText(i));
        return Result;
    }
};

// The sort ignores case, so lowercase "cid" falls between "Bob" and "Dan". The first line is
// selected on opening, and its Permanent box shows Ann's flag.
TEST_F(IgnoreListTest, NamesLoadSortedWithoutRegardToCase)
{
    CIgnoreListDialog Dialog;
    EXPECT_EQ(lines(Dialog.getIgnoreSide().List), (std::vector<std::string>{"Ann", "Bob", "cid", "Dan"}));
    EXPECT_EQ(Dialog.getIgnoreSide().List->getSelectedLine(), 0);
    EXPECT_TRUE(Dialog.getIgnoreSide().PermanentBox->isChecked());
}

TEST_F(IgnoreListTest, DeleteKeepsEveryFlagWithItsName)
{
    CIgnoreListDialog Dialog;
    const auto& Side = Dialog.getIgnoreSide();
    // Empty a line by editing it, then delete another one above it.
    Side.List->setLine(1, "", SkinProperties.IgnoreListDialog.LineStyle);
    Side.List->selectLine(0);
    Dialog.handleEvent(710);
    EXPECT_EQ(lines(Side.List), (std::vector<std::string>{"cid", "Dan"}));
    EXPECT_EQ(Side.List->getSelectedLine(), -1);
    for (int i = 0; i < 2; ++i)
        EXPECT_STREQ(Side.Entries->at(i).Name, Side.List->getLineText(i)) << i;
    EXPECT_TRUE(Side.Entries->at(0).Permanent);
    EXPECT_FALSE(Side.Entries->at(1).Permanent);

    // Event 602 writes the edited names and flags back to the filters in list order and closes the
    // dialog.
    Dialog.handleEvent(602);
    EXPECT_TRUE(IsPermanentlyIgnored("cid"));
    EXPECT_FALSE(IsPermanentlyIgnored("Dan"));
    std::unique_ptr<char[]> Text(GetIgnoreListText());
    EXPECT_STREQ(Text.get(), "cid\nDan\n");
    EXPECT_EQ(ActionState, ACTIONSTATE_NONE);
}

// Only "Solo" is left and it is selected on opening, so the delete removes the last line and the
// selection becomes -1 rather than a stale index.
TEST_F(IgnoreListTest, DeletingTheOnlyLineLeavesAnEmptyList)
{
    ClearIgnoreList();
    IgnorePlayer("Solo", false);
    CIgnoreListDialog Dialog;
    Dialog.handleEvent(710);
    EXPECT_EQ(Dialog.getIgnoreSide().List->getNumberOfLines(), 0);
    EXPECT_EQ(Dialog.getIgnoreSide().List->getSelectedLine(), -1);
}

// Event 712 adds a line titled "new entry" to the white side, here twice. Lines left with that
// title are dropped when 602 stores, so the white list stays empty and GetWhiteListText gives
// nullptr. The yelling box is stored in the same step as ignoring TALK_YELL.
TEST_F(IgnoreListTest, NewEntriesThatStayUnnamedAreNotStored)
{
    CIgnoreListDialog Dialog;
    Dialog.handleEvent(712);
    Dialog.handleEvent(712);
    EXPECT_EQ(lines(Dialog.getWhiteSide().List), (std::vector<std::string>{"new entry", "new entry"}));
    Dialog.getYellingBox()->setChecked(true);
    Dialog.handleEvent(602);
    EXPECT_EQ(GetWhiteListText(), nullptr);
    EXPECT_TRUE(IsTalkModeIgnored(TALK_YELL));
}

// Event 2 closes without storing, so even after Ann's line is deleted the stored list keeps its
// insertion order; only the dialog sorts.
TEST_F(IgnoreListTest, CancelChangesNothing)
{
    CIgnoreListDialog Dialog;
    Dialog.getIgnoreSide().List->selectLine(0);
    Dialog.handleEvent(710);
    Dialog.handleEvent(2);
    std::unique_ptr<char[]> Text(GetIgnoreListText());
    EXPECT_STREQ(Text.get(), "cid\nBob\nAnn\nDan\n");
}

// ---- Channels ----

TEST_F(GameDialogs, NoChannelsStillOfferTheNPCsAndAPrivateConversation)
{
    // With no server channels and null arrays, the list still holds the NPCs line. Confirming it
    // with event 1 posts exactly one MESSAGE_OPEN_NPC_CHANNEL with Data1 0 and closes the dialog.
    std::unique_ptr<CGUIModalDialog> Dialog(DialogFactory::createChannelDialog(0, nullptr, nullptr));
    auto* Body = BodyOf<CChannelDialog>(Dialog.get());
    ASSERT_EQ(Body->getList()->getNumberOfLines(), 1);
    EXPECT_STREQ(Body->getList()->getLineText(0), "NPCs");
    Body->getList()->selectLine(0);
    Body->handleEvent(1);
    EXPECT_EQ(takeMessages(), (std::vector<std::pair<int, intptr_t>>{{MESSAGE_OPEN_NPC_CHANNEL, 0}}));
    EXPECT_EQ(ActionState, ACTIONSTATE_NONE);
}

TEST_F(GameDialogs, ChannelNamesAreBoundedToTheirSlots)
{
    // Two 30-byte name slots with no terminator, each cut to 29 characters in its line. The third
    // line gets an ID of its own after the server's two, so the IDs stay aligned with the lines by
    // index.
    const int32_t IDs[2] = {5, 0xFFFF};
    char Names[60];
    std::memset(Names, 'x', sizeof(Names)); // no terminator anywhere
    std::unique_ptr<CGUIModalDialog> Dialog(DialogFactory::createChannelDialog(2, IDs, Names));
    auto* Body = BodyOf<CChannelDialog>(Dialog.get());
    ASSERT_EQ(Body->getList()->getNumberOfLines(), 3);
    EXPECT_EQ(std::string(Body->getList()->getLineText(1)), std::string(29, 'x'));
    EXPECT_EQ(Body->getChannelIDs(), (std::vector<int>{5, 0xFFFF, 0xFFFE}));
}

TEST_F(GameDialogs, APrivateChannelWithOneselfIsRefusedWithoutACreatureRecord)
{
    // The account list and PlayerID are saved here and put back at the end. The typed name differs
    // from the active character only in case, and no creature holds PlayerID. Confirming must
    // therefore neither throw nor post a message, yet the dialog still closes.
    TAccountManager& Account = TAccountManager::getInstance();
    const auto Saved = Account.Characters;
    Account.Characters = {TAccountCharacterData("Knight Rowan")};
    Account.setActiveCharacter(0);
    const uint32_t SavedPlayer = PlayerID;
    PlayerID = 0x10000001; // no creature holds this id
    std::unique_ptr<CGUIModalDialog> Dialog(DialogFactory::createChannelDialog(0, nullptr, nullptr));
    auto* Body = BodyOf<CChannelDialog>(Dialog.get());
    Body->getNameField()->setText("kNIGHT rOWAN");
    EXPECT_NO_THROW(Body->handleEvent(1));
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_EQ(ActionState, ACTIONSTATE_NONE);
    PlayerID = SavedPlayer;
    Account.Characters = Saved;
}

// ---- Outfits ----

std::vector<int32_t> OutfitRecord(int Current, int AddOns, std::vector<std::pair<int, int>> Outfits,
                                  std::vector<int> Mounts)
{
    // The record layout as this helper writes it: the current outfit, four values that getColors()
    // starts from, the current add-ons, a zero, the outfit count, the mount count, one type and
    // owned-add-ons pair per outfit, and one type per mount. A single wolf with no mounts gives
    // {2, 1, 2, 3, 4, 0, 0, 1, 0, 2, 0}.
    std::vector<int32_t> Record = {Current,
                                   1,
                                   2,
                                   3,
                                   4,
                                   AddOns,
                                   0,
                                   static_cast<int32_t>(Outfits.size()),
                                   static_cast<int32_t>(Mounts.size())};
    for (auto [Type, Owned] : Outfits)
    {
        Record.push_back(Type);
        Record.push_back(Owned);
    }
    for (int Type : Mounts)
        Record.push_back(Type);
    return Record;
}

TEST_F(GameDialogs, OutfitNamesAreBoundedAndAddOnsFollowTheOutfit)
{
    // The dialog starts on the scholar, index 1, with add-ons 7, and each of the three
    // unterminated 30-byte names is cut to 29 characters. With no mounts, the mount list holds
    // only "No Mount", and event 4 stays on it. Event 6 steps to the next outfit and wraps around:
    // the wolf gives add-ons 0, and the knight then takes its owned value 3. That checks box 1 and
    // disables box 2, the third add-on.
    const auto Record = OutfitRecord(SCHOLAR, 7, {{KNIGHT, 3}, {SCHOLAR, 7}, {WOLF, 7}}, {});
    std::vector<char> Names(30 * 3, 'n'); // names without terminators
    std::unique_ptr<CGUIModalDialog> Dialog(
        DialogFactory::createSelectOutfitDialog(Record.data(), Names.data()));
    auto* Body = BodyOf<CSelectOutfitDialog>(Dialog.get());
    EXPECT_EQ(std::string(Body->getOutfitName(0)), std::string(29, 'n'));
    EXPECT_EQ(Body->getSelectedOutfit(), 1);
    // The scholar offers one add-on, however many the record lists.
    EXPECT_EQ(Body->getSelectedAddOns(), 1);
    EXPECT_FALSE(Body->getAddOnBox(1)->isEnabled());
    EXPECT_STREQ(Body->getMountName(0), "No Mount");
    Body->handleEvent(4);
    EXPECT_EQ(Body->getSelectedMount(), 0);

    Body->handleEvent(6); // the wolf: no add-ons
    EXPECT_EQ(Body->getSelectedAddOns(), 0);
    Body->handleEvent(6); // round to the knight, owning two of three
    EXPECT_EQ(Body->getSelectedOutfit(), 0);
    EXPECT_EQ(Body->getSelectedAddOns(), 3);
    EXPECT_TRUE(Body->getAddOnBox(1)->isChecked());
    EXPECT_FALSE(Body->getAddOnBox(2)->isEnabled());
}

// A one-outfit record whose part colours start at 1, 2, 3, 4, with an empty name. Event 1003 moves
// the pressed palette button from button 1 to button 4, the fourth entry's colour. Event 2000 +
// 132 then sets 132 on that entry only, so Colors[3] becomes 132 and Colors[0] stays 1.
TEST_F(GameDialogs, PartButtonsMoveThePalettesPressedColour)
{
    const auto Record = OutfitRecord(WOLF, 0, {{WOLF, 0}}, {});
    std::vector<char> Names(30, 0);
    CSelectOutfitDialog Body(Record.data(), Names.data());
    EXPECT_EQ(Body.getColorGroup().Current, Body.getColorButton(1));
    Body.handleEvent(1003);
    EXPECT_EQ(Body.getColorGroup().Current, Body.getColorButton(4));
    Body.handleEvent(2000 + 132);
    EXPECT_EQ(Body.getColors()[3], 132);
    EXPECT_EQ(Body.getColors()[0], 1);
    Body.handleEvent(5); // a list of one outfit keeps it
    EXPECT_EQ(Body.getSelectedOutfit(), 0);
}

// ---- VIP entries ----

TEST_F(GameDialogs, EditingAVipEntryStoresItLocally)
{
    // Buddy 4711 starts with icon 3, so button 3 is pressed. Of 140 characters typed through the
    // modal frame, the description keeps 128. Choosing icon button 0 and confirming with event 1
    // writes the icon and description into the manager and closes the dialog. The manager is
    // cleared before and after the test.
    TBuddyManager& Manager = TBuddyManager::getInstance();
    Manager.clear();
    TBuddyData& Entry = Manager.addBuddy(4711);
    Entry.Name = "Mira";
    Entry.Icon = 3;
    Entry.Notify = true;
    std::unique_ptr<CGUIModalDialog> Dialog(DialogFactory::createEditBuddyDialog(4711));
    auto* Body = BodyOf<CEditBuddyDialog>(Dialog.get());
    EXPECT_EQ(Body->getIconGroup().Current, Body->getIconButton(3));
    const std::string Long(140, 'd');
    for (char c : Long)
        Dialog->keyPress(c);
    EXPECT_EQ(Body->getDescriptionArea()->getTextLength(), 128);
    Body->getIconGroup().Current = Body->getIconButton(0);
    Body->handleEvent(1);
    EXPECT_EQ(Manager.getBuddy(4711).Icon, 0);
    EXPECT_EQ(std::string(Manager.getBuddy(4711).getDescription()), std::string(128, 'd'));
    EXPECT_EQ(ActionState, ACTIONSTATE_NONE);
    Manager.clear();
}

// ---- Quest log ----

TEST_F(GameDialogs, QuestLogAndQuestLineHandTheSelectionOnThroughTheQueue)
{
    // Rats at 12 and Dragons at 40, the latter completed. The log shows Dragons first, marked
    // "(completed)". Return with nothing selected keeps the dialog open. Two Downs reach index 1,
    // and Return then posts MESSAGE_QUEST_LINE carrying that index and closes the dialog.
    ClearQuestLines();
    AddQuestLine("Rats", 12, false);
    AddQuestLine("Dragons", 40, true);
    ResetClientRequests();

    std::unique_ptr<CGUIModalDialog> Log(DialogFactory::createQuestLogDialog(-1));
    auto* LogBody = BodyOf<CQuestLogDialog>(Log.get());
    EXPECT_STREQ(LogBody->getList()->getLineText(0), "Dragons (completed)");
    Log->keyPress(KEY_RETURN); // nothing selected: stays open
    EXPECT_EQ(ActionState, ACTIONSTATE_DIALOG);
    Log->keyPress(KEY_DOWN);
    Log->keyPress(KEY_DOWN);
    EXPECT_EQ(LogBody->getSelectedIndex(), 1);
    Log->keyPress(KEY_RETURN);
    EXPECT_EQ(ActionState, ACTIONSTATE_NONE);
    auto Posted = takeMessages();
    ASSERT_EQ(Posted, (std::vector<std::pair<int, intptr_t>>{{MESSAGE_QUEST_LINE, 1}}));

    // Each close sets ActionState to ACTIONSTATE_NONE, so it is put back before the next dialog
    // opens.
    ActionState = ACTIONSTATE_DIALOG;
    std::unique_ptr<CGUIModalDialog> Line(
        DialogFactory::createQuestLineDialog(static_cast<int>(Posted[0].second)));
    auto* LineBody = BodyOf<CQuestLineDialog>(Line.get());
    // The request emptied the missions; they fill in once the server's answer is stored.
    EXPECT_EQ(LineBody->getList()->getNumberOfLines(), 0);
    AddQuestFlag("Find the lair", "Somewhere north.");
    Line->draw(SCREEN_SURFACE, 0, 0);
    ASSERT_EQ(LineBody->getList()->getNumberOfLines(), 1);
    Line->keyPress(KEY_DOWN);
    EXPECT_STREQ(LineBody->getDescriptionArea()->getText(), "Somewhere north.");
    Line->keyPress(KEY_RETURN);
    Posted = takeMessages();
    ASSERT_EQ(Posted, (std::vector<std::pair<int, intptr_t>>{{MESSAGE_QUEST_LOG, 1}}));

    ActionState = ACTIONSTATE_DIALOG;
    Log.reset(DialogFactory::createQuestLogDialog(static_cast<int>(Posted[0].second)));
    EXPECT_EQ(BodyOf<CQuestLogDialog>(Log.get())->getList()->getSelectedLine(), 1);

    // Escape on the quest line closes it without bringing the log back.
    ActionState = ACTIONSTATE_DIALOG;
    Line.reset(DialogFactory::createQuestLineDialog(1));
    Line->keyPress(KEY_ESCAPE);
    EXPECT_EQ(ActionState, ACTIONSTATE_NONE);
    EXPECT_TRUE(takeMessages().empty());
    // Both stores are emptied so that later tests start with no quest lines and no missions.
    ClearQuestLines();
    ClearQuestFlags();
}

TEST_F(GameDialogs, TheQuestLogFillsItselfWhenTheLinesArrive)
{
    // The log opens empty and gains the line that is added afterwards on its next draw, with no
    // reopening.
    ClearQuestLines();
    CQuestLogDialog Log(-1);
    EXPECT_EQ(Log.getList()->getNumberOfLines(), 0);
    AddQuestLine("Late", 3, false);
    Log.draw(SCREEN_SURFACE, 0, 0);
    EXPECT_EQ(Log.getList()->getNumberOfLines(), 1);
    ClearQuestLines();
}

// ---- Hostile server data ----

TEST_F(GameDialogs, HostileServerDataOpensWithoutThrowing)
{
    // Each entry opens one dialog from extreme data: a 65535-character text of an unknown type
    // with MaxLength 0 and 300-character author and date, a default record, a list with maximum
    // 0xFFFFFFFF, one with a null text, a negative channel count, and quest indices that are
    // negative or large. Every entry must come back non-null and draw without throwing.
    const std::string Huge(65535, 'h');
    TEditTextRecord Record;
    Record.ObjectType = 60000; // no such type
    Record.MaxLength = 0;
    Record.Text.reset(NewMessageText(Huge.c_str()));
    Record.Author.reset(NewMessageText(std::string(300, 'a').c_str()));
    Record.Date.reset(NewMessageText(std::string(300, 'd').c_str()));
    std::vector<std::function<CGUIModalDialog*()>> Opens = {
        [&] { return DialogFactory::createEditTextDialog(Record); },
        [&] { return DialogFactory::createEditTextDialog(TEditTextRecord()); },
        [&] { return DialogFactory::createEditListDialog(255, 0xFFFFFFFF, Huge.c_str()); },
        [&] { return DialogFactory::createEditListDialog(0, 0, nullptr); },
        [] { return DialogFactory::createChannelDialog(0, nullptr, nullptr); },
        [] { return DialogFactory::createChannelDialog(-4, nullptr, nullptr); },
        [] { return DialogFactory::createQuestLogDialog(99999); },
        [] { return DialogFactory::createQuestLogDialog(-7); },
        [] { return DialogFactory::createQuestLineDialog(-1); },
        [] { return DialogFactory::createQuestLineDialog(99999); },
    };
    for (size_t i = 0; i < Opens.size(); ++i)
    {
        std::unique_ptr<CGUIModalDialog> Dialog;
        EXPECT_NO_THROW(Dialog.reset(Opens[i]())) << i;
        EXPECT_NE(Dialog, nullptr) << i;
        // A null dialog is already reported by the EXPECT above; this guard only keeps the draw
        // from dereferencing it.
        if (Dialog)
        {
            EXPECT_NO_THROW(Dialog->draw(SCREEN_SURFACE, 0, 0)) << i;
        }
    }
}
} // namespace
