// The nine context menus: which entries each state offers (texts, shortcut
// labels, ids, separators), what each entry does, and menus whose target
// has gone by the time an entry is chosen.
#include "../foundation/FileTestHelpers.h"
#include "../gui/GuiTestSupport.h"
#include "../screen/ScreenTestSupport.h"

#include "app/ConsoleMenuTarget.h"
#include "app/ControlState.h"
#include "app/InputObjects.h"
#include "app/ScreenServices.h"
#include "foundation/HotKeys.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "foundation/Paths.h"
#include "foundation/TextUtils.h"
#include "gui/EditField.h"
#include "gui/Frames.h"
#include "gui/GUIHooks.h"
#include "gui/InputState.h"
#include "foundation/Clipboard.h"
#include "foundation/Clock.h"
#include "screen/ConsoleTabs.h"
#include "screen/ConsoleWindow.h"
#include "screen/TextView.h"
#include "sidewindows/ContextMenus.h"
#include "state/Buddies.h"
#include "state/ContainerViews.h"
#include "state/Filters.h"
#include "state/Reports.h"
#include "state/Talk.h"
#include "state/TextBuffer.h"
#include "world/Creatures.h"
#include "world/Objects.h"
#include "world/Player.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Every line the logging sends write, in call order. SetUp empties it, and tests compare it whole
// against an expected vector, so the order of sends matters.
std::vector<std::string> MenuSent;

// The lambdas in LoggingSends capture nothing and reach the shared log only through this function.
void Log(const std::string& Text)
{
    MenuSent.push_back(Text);
}

// Widened to long long so that unsigned 32-bit creature ids print as plain positive decimals.
std::string Number(long long Value)
{
    return std::to_string(Value);
}

// Builds a send table in which every member logs one line naming the action and its arguments.
// SetUp installs it in place of the real sends, and TearDown puts the saved table back. For
// example, UseObject(1000, 1001, 7, 100, 1, 0) logs "use 1000,1001,7 100 1 in 0", which is the
// text the "use" case expects.
TContextMenuSends LoggingSends()
{
    TContextMenuSends S;
    S.LookAtPoint = [](int X, int Y, int Z, int T, int P)
    { Log("look " + Number(X) + "," + Number(Y) + "," + Number(Z) + " " + Number(T) + " " + Number(P)); };
    S.UseObject = [](int X, int Y, int Z, int T, int P, int C)
    {
        Log("use " + Number(X) + "," + Number(Y) + "," + Number(Z) + " " + Number(T) + " " + Number(P) + " in " +
            Number(C));
    };
    S.MoveObject = [](int X, int Y, int Z, int T, int P, int TX, int TY, int TZ, int C)
    {
        Log("move " + Number(X) + "," + Number(Y) + "," + Number(Z) + " " + Number(T) + " " + Number(P) + " to " +
            Number(TX) + "," + Number(TY) + "," + Number(TZ) + " x" + Number(C));
    };
    S.TurnObject = [](int X, int Y, int Z, int T, int P)
    { Log("turn " + Number(X) + "," + Number(Y) + "," + Number(Z) + " " + Number(T) + " " + Number(P)); };
    S.BrowseField = [](int X, int Y, int Z) { Log("browse " + Number(X) + "," + Number(Y) + "," + Number(Z)); };
    // An id of 0 logs "attack 0", which is how the stop-attack case sees that the target was
    // cleared.
    S.Attack = [](uint32_t Id) { Log("attack " + Number(Id)); };
    S.Follow = [](uint32_t Id) { Log("follow " + Number(Id)); };
    S.JoinAggression = [](uint32_t Id) { Log("join aggression " + Number(Id)); };
    S.GetOutfit = [] { Log("get outfit"); };
    // The flag chooses between the two texts, so the "mount" case shows that the menu passed true.
    S.Mount = [](bool M) { Log(M ? "mount" : "dismount"); };
    S.AddBuddy = [](const char* N) { Log(std::string("add buddy ") + N); };
    S.RemoveBuddy = [](uint32_t Id) { Log("remove buddy " + Number(Id)); };
    S.PrivateChannel = [](const char* N) { Log(std::string("private channel ") + N); };
    S.InviteToChannel = [](const char* N) { Log(std::string("invite to channel ") + N); };
    S.ExcludeFromChannel = [](const char* N) { Log(std::string("exclude from channel ") + N); };
    S.InviteToParty = [](uint32_t Id) { Log("invite to party " + Number(Id)); };
    S.JoinParty = [](uint32_t Id) { Log("join party " + Number(Id)); };
    S.RevokeInvitation = [](uint32_t Id) { Log("revoke " + Number(Id)); };
    S.PassLeadership = [](uint32_t Id) { Log("pass leadership " + Number(Id)); };
    S.LeaveParty = [] { Log("leave party"); };
    // Logs "share on" for true; the share-experience case expects exactly that text.
    S.ShareExperience = [](bool E) { Log(E ? "share on" : "share off"); };
    S.ThankYou = [](uint32_t Id) { Log("thank you " + Number(Id)); };
    return S;
}

// Object types of the tests.
enum : int
{
    // Type ids start at 100 to match the first index of the property table made in SetUp. The
    // trailing comments list the flags SetUp gives each type.
    THING = 100,    // TAKE
    BAG,            // CONTAINER, TAKE
    RUNE,           // USEWITH, TAKE
    COIN_STACK,     // CUMULATIVE, TAKE
    TURNING_STATUE, // UNMOVABLE, ROTATE
    // Upper bound of the property table, so any new test type must go before it and move this
    // alias.
    LAST_MENU_TYPE = TURNING_STATUE,
};

// SetUp creates a creature record for each of these ids and makes ME the player's own id.
constexpr uint32_t ME = 0x10000001;
constexpr uint32_t ALICE = 0x10000002;
constexpr uint32_t RAT = 0x40000010;

// A menu as text: "Text[label]=id" for an entry, "--" for a separator line.
std::string Describe(CGUIComponent* Menu)
{
    // Walks the menu's children in order and joins them with "; ". An entry adds its text, plus
    // its shortcut in brackets when that is non-empty; any other child adds "--". Example:
    // "Look[(Shift)]; Use[(Ctrl)]; --; Trade with ...".
    std::string Result;
    for (CGUIComponent* Child = Menu->getFirstChild(); Child != nullptr; Child = Child->getNext())
    {
        if (!Result.empty())
            Result += "; ";
        if (auto* Entry = dynamic_cast<CGUIContextMenuAction*>(Child))
        {
            Result += Entry->getText();
            // An empty shortcut adds nothing, which is why the classic-control case shows bare
            // texts.
            if (Entry->getShortcut()[0] != 0)
                Result += std::string("[") + Entry->getShortcut() + "]";
        }
        else
            Result += "--";
    }
    return Result;
}

// The posted internal messages as "type data1 data2" with data as "ptr" for blocks.
std::vector<std::string> TakePosted()
{
    // Keeps only each queued message's type as a decimal string, drops its data words, then
    // empties the queue so the next call sees only new posts.
    std::vector<std::string> Result;
    for (TQueuedMessage* Message : MessageQueue.m_Queue)
        Result.push_back(Number(Message->Type));
    // Clearing here keeps one case's posts from showing up in the next case's comparison.
    MessageQueue.clearMessages();
    return Result;
}

// Gives each test logging sends, a clipboard hook that records copies, a small object property
// table, three creatures and reset globals. TearDown undoes these in roughly reverse order.
class ContextMenus : public GuiTest::CGuiDrawingTest
{
protected:
    void SetUp() override
    {
        CGuiDrawingTest::SetUp();
        // The real sends are saved before being replaced, so TearDown can restore them for the
        // tests that follow.
        SavedSends = ContextMenuSends;
        ContextMenuSends = LoggingSends();
        MenuSent.clear();
        Copied.clear();
        SavedGUIHooks = GUIHooks;
        TGUIHooks Hooks;
        // The pair is built from the C string and the length. The text is kept whole up to its
        // terminator, and tests compare only that text.
        Hooks.CopyToClipboard = [this](int Length, const char* Text) { Copied.emplace_back(Text, Length); };
        InstallGUIHooks(Hooks);
        // Table indexed from 100 to LAST_MENU_TYPE. The flags set below decide entries seen later:
        // CONTAINER gives Open, and USEWITH gives "Use with ..." in place of Use.
        ObjectProperties = new TCheckedVector<TObjectType>(100, LAST_MENU_TYPE);
        ObjectProperties->at(THING).Flags.set(TAKE);
        ObjectProperties->at(BAG).Flags.set(CONTAINER);
        ObjectProperties->at(BAG).Flags.set(TAKE);
        ObjectProperties->at(RUNE).Flags.set(USEWITH);
        ObjectProperties->at(RUNE).Flags.set(TAKE);
        ObjectProperties->at(COIN_STACK).Flags.set(CUMULATIVE);
        ObjectProperties->at(COIN_STACK).Flags.set(TAKE);
        ObjectProperties->at(TURNING_STATUE).Flags.set(UNMOVABLE);
        ObjectProperties->at(TURNING_STATUE).Flags.set(ROTATE);
        // Cleared first so that records left by an earlier test cannot clash with the three made
        // next.
        ClearCreatures();
        // Marks Me as the player's own character, which the own-character cases and the console's
        // own-line case rely on.
        PlayerID = ME;
        creature(ME, "Me", 0);
        creature(ALICE, "Alice", 0);
        creature(RAT, "Rat", 0);
        // Menus read these marks when built, so a leftover attack target would turn Attack into
        // Stop Attack in a later test.
        AttackedCreatureID = 0;
        FollowedCreatureID = 0;
        PlayerStateFlags = 0;
        ClassicControl = false;
        ContextCreatureID = 0;
        // Drops looked and used objects from a previous test before any click sets new ones.
        ClearObjectRecords();
        ClearIgnoreList();
        TBuddyManager::getInstance().clear();
        TBuddyManager::getInstance().HideOffline = false;
        MessageQueue.clearMessages();
        // Paired with ExitTalk, which runs first in TearDown.
        InitTalk();
    }

    void TearDown() override
    {
        ExitTalk();
        // MoveUpNeedsTheContainerViewStill creates a view; clearing the views keeps it from
        // reaching other tests.
        TContainerViewManager::getInstance().Views.clear();
        MessageQueue.clearMessages();
        TBuddyManager::getInstance().clear();
        ClearIgnoreList();
        ClearCreatures();
        delete ObjectProperties;
        ObjectProperties = nullptr;
        // Empty services mean no later test can reach a view or window owned by this fixture.
        InstallScreenServices(TScreenServices{});
        ContextMenuSends = SavedSends;
        // The copy hook holds this fixture, which goes now.
        InstallGUIHooks(SavedGUIHooks);
        CGuiDrawingTest::TearDown();
    }

    static TCreature* creature(uint32_t Id, const char* Name, int PartyFlag)
    {
        // The name is copied with the record's field size as the limit, so a long name is cut to
        // fit.
        TCreature* Record = NewCreature(0, Id);
        CopyText(Record->Name, Name, sizeof(Record->Name));
        Record->PARTYFlag = PartyFlag;
        return Record;
    }

    // Looks at Type at (X, Y, Z) and uses it there; the creature under the mouse.
    static void click(int Type, int X, int Y, int Z, uint32_t Creature = 0, int Data = 0)
    {
        // The same object becomes both the looked and the used object, so Look and Use both
        // appear. Data becomes the object's data: the coin-stack case uses it as the count 37, and
        // the monster case passes RAT's id.
        TObject Object;
        InitObject(Object, Data, Type);
        SetLookedObject(Object, 1, X, Y, Z);
        SetUsedObject(Object, 1, X, Y, Z);
        // Zero means no creature under the mouse, so no creature entries are built.
        ContextCreatureID = Creature;
    }

    // Clipboard copies seen through the hook, in order, as text and length.
    std::vector<std::pair<std::string, int>> Copied;
    TContextMenuSends SavedSends{};
    TGUIHooks SavedGUIHooks;
};

TEST_F(ContextMenus, ObjectMenuEntriesFollowTheObjectAndTheCreature)
{
    // The entries every other-player menu ends with, shared by the cases that target Alice.
    const std::string OTHER_PLAYER = "Attack[(Alt)]; Follow; --; Message to Alice; Add to VIP list; Ignore Alice; "
                                     "Invite to Party; --; Report Name; Report Bot/Macro; --; Copy Name";
    struct TCase
    {
        const char* Name;
        std::function<void()> Setup;
        std::string Expected;
    };
    // Each case sets globals and then builds a fresh menu. The loop resets those globals after
    // each case, because all cases run inside one test.
    const TCase Cases[] = {
        {"thing on the map, no creature", [] { click(THING, 0xFFFF, 3, 0); },
         "Look[(Shift)]; Use[(Ctrl)]; --; Trade with ..."},
        {"classic control drops every label",
         []
         {
             // RUNE carries USEWITH, so the expected menu shows "Use with ..." in place of Use,
             // and without any shortcut labels.
             click(RUNE, 0xFFFF, 3, 0);
             ClassicControl = true;
         },
         "Look; Use with ...; --; Trade with ..."},
        {"bag in an open container opens here or in a new window",
         [] { click(BAG, 0xFFFF, 64 + 2, 5); },
         "Look[(Shift)]; Open[(Ctrl)]; Open in new window; --; Trade with ..."},
        {"bag in the inventory opens in a new window", [] { click(BAG, 0xFFFF, 3, 0); },
         "Look[(Shift)]; Open[(Ctrl)]; --; Trade with ..."},
        {"unmovable rotatable statue, nothing used",
         []
         {
             click(TURNING_STATUE, 0xFFFF, 3, 0);
             // Drops the used object that click set and keeps only the looked statue, so the menu
             // offers Look alone.
             ClearObjectRecords();
             TObject Statue;
             InitObject(Statue, 0, TURNING_STATUE);
             SetLookedObject(Statue, 1, 0xFFFF, 3, 0);
         },
         "Look[(Shift)]"},
        {"monster", [] { click(CREATURE, 0xFFFF, 3, 0, RAT, RAT); },
         "Look[(Shift)]; Use[(Ctrl)]; --; Attack[(Alt)]; Follow; --; Copy Name"},
        {"attacked and followed monster",
         []
         {
             // With both marks on the creature under the mouse, the entries flip to Stop Attack
             // and Stop Follow.
             click(THING, 0xFFFF, 3, 0, RAT);
             AttackedCreatureID = RAT;
             FollowedCreatureID = RAT;
         },
         "Look[(Shift)]; Use[(Ctrl)]; --; Trade with ...; Stop Attack[(Alt)]; Stop Follow; --; Copy Name"},
        {"creature no longer known", [] { click(THING, 0xFFFF, 3, 0, 0x10000099); },
         "Look[(Shift)]; Use[(Ctrl)]; --; Trade with ...; Attack[(Alt)]; Follow; --; Copy Name"},
        {"another player", [] { click(THING, 0xFFFF, 3, 0, ALICE); },
         "Look[(Shift)]; Use[(Ctrl)]; --; Trade with ...; " + OTHER_PLAYER},
        {"own character, leader out of a fight",
         []
         {
             click(THING, 0xFFFF, 3, 0, ME);
             // With flag 4, the own menu gains Enable Shared Experience and Leave Party.
             GetCreature(ME)->PARTYFlag = 4;
         },
         "Look[(Shift)]; Use[(Ctrl)]; --; Trade with ...; Set Outfit; Mount; Enable Shared Experience; "
         "Leave Party; --; Copy Name"},
        {"own character mounted and sharing, in a fight",
         []
         {
             click(THING, 0xFFFF, 3, 0, ME);
             // This flag, together with a mount outfit and state flags 0x80, gives Dismount and
             // removes the party entries.
             GetCreature(ME)->PARTYFlag = 6;
             GetCreature(ME)->MountOutfitType = 7;
             PlayerStateFlags = 0x80;
         },
         "Look[(Shift)]; Use[(Ctrl)]; --; Trade with ...; Set Outfit; Dismount; --; Copy Name"},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Case.Setup();
        // The menu reads the global state at construction, so it must be built after Setup has
        // run.
        CObjectContextMenu Menu(10, 10, 640, 480);
        EXPECT_EQ(Describe(&Menu), Case.Expected);
        // Reset here rather than in SetUp, because the next case runs in the same test.
        AttackedCreatureID = FollowedCreatureID = 0;
        ClassicControl = false;
        PlayerStateFlags = 0;
        // GetCreature(ME) must still find the record; no case in this table clears creatures.
        GetCreature(ME)->PARTYFlag = 0;
        GetCreature(ME)->MountOutfitType = 0;
    }
}

TEST_F(ContextMenus, PartyEntriesFollowBothPartyFlags)
{
    struct TCase
    {
        int Own;
        int Other;
        const char* Expected;
    };
    // Each case sets the player's and Alice's party flags. Expected is the party section between
    // the fixed head and tail, or empty when there is none.
    const TCase Cases[] = {
        {0, 1, "Join Alice's Party"},
        {2, 11, ""},
        {0, 5, "Invite to Party"},
        {1, 2, "Revoke Alice's Invitation"},
        {1, 3, ""},
        {3, 3, "Join Aggression"},
        {9, 2, ""},
        {4, 2, "Revoke Alice's Invitation"},
        {6, 7, "Pass Leadership to Alice; Join Aggression"},
        {8, 11, "Join Aggression"},
        {10, 0, "Invite to Party"},
        {10, 4, "Invite to Party; Join Aggression"},
        // A flag the client does not know gives no party entry.
        {11, 1, ""},
        {-1, 1, ""},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Number(Case.Own) + "/" + Number(Case.Other));
        GetCreature(ME)->PARTYFlag = Case.Own;
        GetCreature(ALICE)->PARTYFlag = Case.Other;
        // This menu takes the creature id directly, and its Attack carries no (Alt) label, unlike
        // the object menu's.
        CAttackContextMenu Menu(ALICE, 10, 10, 640, 480);
        std::string Text = Describe(&Menu);
        const std::string Head = "Attack; Follow; --; Message to Alice; Add to VIP list; Ignore Alice";
        const std::string Tail = "--; Report Name; Report Bot/Macro; --; Copy Name";
        // Head is longer than Tail, so once Head matches, the tail offset below cannot underflow.
        ASSERT_EQ(Text.substr(0, Head.size()), Head);
        ASSERT_EQ(Text.substr(Text.size() - Tail.size()), Tail);
        // The slice between head and tail. With no party entries it is just "; ". With flags 0 and
        // 1 it is "; Join Alice's Party; ".
        std::string Party = Text.substr(Head.size(), Text.size() - Head.size() - Tail.size());
        EXPECT_EQ(Party, Case.Expected[0] != 0 ? "; " + std::string(Case.Expected) + "; " : "; ");
    }
}

TEST_F(ContextMenus, ObjectMenuEntriesSendAndPost)
{
    struct TCase
    {
        const char* Name;
        std::function<void()> Setup;
        int Event;
        std::vector<std::string> ExpectedSent;
        std::vector<std::string> ExpectedPosted;
        std::function<void()> Check = nullptr;
    };
    // Each case gives an event id, the lines its sends should log and the message types it should
    // post. Check then tests globals afterwards.
    const TCase Cases[] = {
        {"look", [] { click(THING, 1000, 1001, 7); }, 10001, {"look 1000,1001,7 100 1"}, {}},
        {"use", [] { click(THING, 1000, 1001, 7); }, 10002, {"use 1000,1001,7 100 1 in 0"}, {}},
        {"use with", [] { click(RUNE, 1000, 1001, 7); }, 10003, {}, {"48"}},
        {"open in the container's own window", [] { click(BAG, 0xFFFF, 64 + 3, 4); }, 10012,
         {"use 65535,67,4 101 1 in 3"}, {}},
        {"open in a new window", [] { click(BAG, 0xFFFF, 64 + 3, 4); }, 10013, {"use 65535,67,4 101 1 in 0"}, {}},
        {"trade with", [] { click(THING, 1000, 1001, 7); }, 10014, {}, {"49"}},
        {"rotate", [] { click(TURNING_STATUE, 1000, 1001, 7); }, 10015, {"turn 1000,1001,7 104 1"}, {}},
        {"browse field", [] { click(THING, 1000, 1001, 7); }, 10017, {"browse 1000,1001,7"}, {}},
        {"move a stack of 37 up", [] { click(COIN_STACK, 0xFFFF, 64 + 1, 2, 0, 37); }, 10011,
         {"move 65535,65,2 103 1 to 65535,65,254 x37"}, {}},
        {"move one thing up", [] { click(THING, 0xFFFF, 64 + 1, 2); }, 10011,
         {"move 65535,65,2 100 1 to 65535,65,254 x1"}, {}},
        {"attack", [] { click(THING, 1, 1, 7, RAT); }, 10004, {"attack " + Number(RAT)}, {},
         [] { EXPECT_EQ(AttackedCreatureID, RAT); }},
        {"stop attack clears both marks",
         []
         {
             click(THING, 1, 1, 7, RAT);
             AttackedCreatureID = RAT;
             FollowedCreatureID = ALICE;
         },
         10005, {"attack 0"}, {},
         []
         {
             EXPECT_EQ(AttackedCreatureID, 0u);
             EXPECT_EQ(FollowedCreatureID, 0u);
         }},
        {"follow clears the attack",
         []
         {
             click(THING, 1, 1, 7, RAT);
             AttackedCreatureID = RAT;
         },
         10006, {"follow " + Number(RAT)}, {},
         []
         {
             EXPECT_EQ(AttackedCreatureID, 0u);
             EXPECT_EQ(FollowedCreatureID, RAT);
         }},
        {"stop follow", [] { click(THING, 1, 1, 7, RAT); }, 10007, {"follow 0"}, {}},
        {"set outfit", [] { click(THING, 1, 1, 7, ME); }, 10008, {"get outfit"}, {}},
        {"mount", [] { click(THING, 1, 1, 7, ME); }, 10009, {"mount"}, {}},
        {"share experience",
         []
         {
             click(THING, 1, 1, 7, ME);
             GetCreature(ME)->PARTYFlag = 4;
         },
         10026, {"share on"}, {}},
        {"leave party", [] { click(THING, 1, 1, 7, ME); }, 10023, {"leave party"}, {}},
        {"message", [] { click(THING, 1, 1, 7, ALICE); }, 10100, {"private channel Alice"}, {}},
        {"invite to chat", [] { click(THING, 1, 1, 7, ALICE); }, 10019, {"invite to channel Alice"}, {}},
        {"add to VIP", [] { click(THING, 1, 1, 7, ALICE); }, 10018, {"add buddy Alice"}, {}},
        {"invite to party", [] { click(THING, 1, 1, 7, ALICE); }, 10021, {"invite to party " + Number(ALICE)}, {}},
        {"join party", [] { click(THING, 1, 1, 7, ALICE); }, 10022, {"join party " + Number(ALICE)}, {}},
        {"revoke", [] { click(THING, 1, 1, 7, ALICE); }, 10024, {"revoke " + Number(ALICE)}, {}},
        {"pass leadership", [] { click(THING, 1, 1, 7, ALICE); }, 10025, {"pass leadership " + Number(ALICE)}, {}},
        {"join aggression", [] { click(THING, 1, 1, 7, ALICE); }, 10016, {"join aggression " + Number(ALICE)}, {}},
        {"report name", [] { click(THING, 1, 1, 7, ALICE); }, 10027, {}, {"65"}},
        {"report bot", [] { click(THING, 1, 1, 7, ALICE); }, 10029, {}, {"65"}},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Case.Setup();
        CObjectContextMenu Menu(10, 10, 640, 480);
        // Cleared after the menu is built, so only the effects of handleEvent are compared.
        MenuSent.clear();
        MessageQueue.clearMessages();
        Menu.handleEvent(Case.Event);
        EXPECT_EQ(MenuSent, Case.ExpectedSent);
        EXPECT_EQ(TakePosted(), Case.ExpectedPosted);
        if (Case.Check)
            Case.Check();
        // Reset for the next case, since several cases set these marks or the party flag.
        AttackedCreatureID = FollowedCreatureID = 0;
        GetCreature(ME)->PARTYFlag = 0;
    }
    // An id that no entry uses must fail with "unknown event" through GuiTest::ExpectFailure.
    click(THING, 1, 1, 7);
    CObjectContextMenu Menu(10, 10, 640, 480);
    GuiTest::ExpectFailure([&] { Menu.handleEvent(10999); }, "unknown event");
}

TEST_F(ContextMenus, ReportPostsATargetForTheNameWithTheBotFlag)
{
    click(THING, 1, 1, 7, ALICE);
    CObjectContextMenu Menu(10, 10, 640, 480);
    Menu.handleEvent(10029);
    ASSERT_EQ(MessageQueue.m_Queue.size(), 1u);
    // The posted message carries a TReportTarget in Data2. The bot-report entry gives kind 2,
    // while the console's statement report later gives kind 1.
    const auto* Target = reinterpret_cast<const TReportTarget*>(MessageQueue.m_Queue[0]->Data2);
    ASSERT_NE(Target, nullptr);
    EXPECT_STREQ(Target->Name, "Alice");
    EXPECT_EQ(Target->getReportKind(), 2);
}

TEST_F(ContextMenus, IgnoreToggleActsOnTheIgnoreEntryAndSaysWhatHappened)
{
    // With the ignore list switched off, the entry still tells the truth.
    IgnoreListActive = false;
    // The menu is built while the ignore list is off, yet it still offers "Ignore Alice".
    CAttackContextMenu First(ALICE, 10, 10, 640, 480);
    EXPECT_NE(Describe(&First).find("Ignore Alice"), std::string::npos);
    First.handleEvent(10101);
    // Either record of the ignore is accepted, so the check holds whichever one the toggle writes.
    EXPECT_TRUE(IsPermanentlyIgnored("Alice") || FindFilter(IgnoreList, "Alice", TALK_NONE, -1) != -1);
    CAttackContextMenu Second(ALICE, 10, 10, 640, 480);
    // A menu built after the toggle reads the new state and offers Unignore.
    EXPECT_NE(Describe(&Second).find("Unignore Alice"), std::string::npos);
    Second.handleEvent(10101);
    EXPECT_EQ(FindFilter(IgnoreList, "Alice", TALK_NONE, -1), -1);
    // Restores the global for later tests.
    IgnoreListActive = true;
}

TEST_F(ContextMenus, EntriesOfACreatureThatLeftDoNothing)
{
    click(THING, 1, 1, 7, ALICE);
    CObjectContextMenu Menu(10, 10, 640, 480);
    CAttackContextMenu Battle(ALICE, 10, 10, 640, 480);
    // Both menus were built while Alice existed. After ClearCreatures, every listed event must
    // send, post and copy nothing.
    ClearCreatures();
    for (int Event : {10018, 10019, 10021, 10022, 10024, 10025, 10016, 10027, 10029, 10100, 10101, 10203})
    {
        Menu.handleEvent(Event);
        Battle.handleEvent(Event);
    }
    EXPECT_TRUE(MenuSent.empty());
    EXPECT_TRUE(TakePosted().empty());
    EXPECT_TRUE(Copied.empty());
}

TEST_F(ContextMenus, MoveUpNeedsTheContainerViewStill)
{
    TContainerViewManager& Views = TContainerViewManager::getInstance();
    TObject Icon;
    InitObject(Icon, 0, BAG);
    // The view uses id 4, matching the clicked thing's Y of 64 + 4, and its presence adds Move up.
    Views.createContainerView(4, Icon, "bag", true, true, false, 8, 0, 0);
    click(THING, 0xFFFF, 64 + 4, 0);
    CObjectContextMenu WithView(10, 10, 640, 480);
    EXPECT_EQ(Describe(&WithView), "Look[(Shift)]; Use[(Ctrl)]; --; Trade with ...; Move up");
    // Removing view 4 by id makes a menu built afterwards drop Move up, even for the same clicked
    // object.
    Views.Views.erase(4);
    CObjectContextMenu WithoutView(10, 10, 640, 480);
    EXPECT_EQ(Describe(&WithoutView), "Look[(Shift)]; Use[(Ctrl)]; --; Trade with ...");
}

TEST_F(ContextMenus, BuddyMenuOffersWhatTheEntryAllows)
{
    TBuddyManager& Buddies = TBuddyManager::getInstance();
    // Two online entries, Alice and the player. The player's own entry lacks "Message to", as the
    // second case shows.
    TBuddyData& Alice = Buddies.addBuddy(ALICE);
    Alice.Name = "Alice";
    Alice.BuddyState = BUDDYSTATE_ONLINE;
    TBuddyData& Own = Buddies.addBuddy(ME);
    Own.Name = "Me";
    Own.BuddyState = BUDDYSTATE_ONLINE;
    struct TCase
    {
        uint32_t Id;
        bool HideOffline;
        const char* Expected;
    };
    // Id 0 with HideOffline set gives only the list-wide entries, and the switch then reads "Show
    // offline VIPs".
    const TCase Cases[] = {
        {ALICE, false,
         "Edit Alice; Remove Alice; Message to Alice; --; Add new VIP; Sort by name; Sort by type; "
         "Sort by status; Hide offline VIPs; --; Report Name; --; Copy Name"},
        {ME, false,
         "Edit Me; Remove Me; --; Add new VIP; Sort by name; Sort by type; Sort by status; Hide offline VIPs; "
         "--; Report Name; --; Copy Name"},
        {0, true, "Add new VIP; Sort by name; Sort by type; Show offline VIPs"},
    };
    for (const TCase& Case : Cases)
    {
        Buddies.HideOffline = Case.HideOffline;
        CBuddylistContextMenu Menu(Case.Id, 10, 10, 640, 480);
        EXPECT_EQ(Describe(&Menu), Case.Expected);
    }
    Buddies.HideOffline = false;

    CBuddylistContextMenu Menu(ALICE, 10, 10, 640, 480);
    // Of these four events, one sends a private channel, one copies the name and two post, in the
    // order 26 then 25.
    Menu.handleEvent(10303);
    Menu.handleEvent(10204);
    Menu.handleEvent(10302);
    Menu.handleEvent(10300);
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"26", "25"}));
    // Flips HideOffline on.
    Menu.handleEvent(10307);
    EXPECT_TRUE(Buddies.HideOffline);
    // Removes Alice from the local list and sends the removal to the server.
    Menu.handleEvent(10301);
    EXPECT_FALSE(Buddies.hasBuddy(ALICE));
    // Removing again still tells the server; the other entries then do nothing.
    Menu.handleEvent(10301);
    Menu.handleEvent(10303);
    EXPECT_EQ(MenuSent, (std::vector<std::string>{"private channel Alice", "remove buddy " + Number(ALICE),
                                              "remove buddy " + Number(ALICE)}));
    ASSERT_EQ(Copied.size(), 1u);
    EXPECT_EQ(Copied[0].first, "Alice");
    // An id the buddy menu does not handle must fail with "unknown event".
    GuiTest::ExpectFailure([&] { Menu.handleEvent(10308); }, "unknown event");
}

// The console menu's line lives in a real buffer; the text view shows it.
class ConsoleMenu : public ContextMenus
{
protected:
    // Builds on the ContextMenus setup. It attaches a 300 by 200 text window to the default buffer
    // and installs GetConsoleTextView so the menu finds this view.
    void SetUp() override
    {
        ContextMenus::SetUp();
        Buffer = GetDefaultTextBuffer();
        View = std::make_unique<CGUITextWindow>();
        View->setSize(300, 200);
        View->setTextBuffer(Buffer);
        TScreenServices Screen;
        Screen.GetConsoleTextView = [this]() -> CGUIComponent* { return View.get(); };
        InstallScreenServices(Screen);
    }
    void TearDown() override
    {
        // The view goes first; the base TearDown then installs empty services, so the lambda no
        // longer hands it out.
        View.reset();
        ContextMenus::TearDown();
    }

    TTextLine* line(const char* Speaker, uint32_t Statement, int Level, TalkMode Mode, int Types)
    {
        // Every line carries the same text "hello {world}", so cases differ only in speaker,
        // statement, level, mode and types.
        AppendTextLine("hello {world}", Level, Buffer, Statement, Mode, Speaker);
        TTextLine* Line = Buffer->Last;
        // Types are cleared first so that only the bits of the mask count. For example, 3 sets
        // types 0 and 1, and 1 sets type 0 only.
        Line->Types = 0;
        for (int Type = 0; Type < 2; ++Type)
        {
            if ((Types & (1 << Type)) != 0)
                Line->setType(Type);
        }
        return Line;
    }

    TConsoleMenuTarget target(TTextLine* Line)
    {
        // Copies the buffer, line pointer, statement id and text, which the menu later uses to
        // find the line again.
        TConsoleMenuTarget Target;
        Target.Buffer = Buffer;
        Target.Line = Line;
        Target.StatementID = Line->StatementID;
        Target.Text = Line->getText();
        return Target;
    }

    CTextBuffer* Buffer = nullptr;
    std::unique_ptr<CGUITextWindow> View;
};

TEST_F(ConsoleMenu, EntriesFollowTheLineItsSpeakerAndTheView)
{
    struct TCase
    {
        const char* Name;
        const char* Speaker;
        uint32_t Statement;
        int Level;
        int Types;
        bool Selection;
        const char* Expected;
    };
    const TCase Cases[] = {
        {"another player's line", "Alice", 5, 8, 3, false,
         "Message to Alice; Add to VIP list; Ignore Alice; --; Select all; Copy Message; --; Report Statement; "
         "Report Name; --; Copy Name"},
        {"a server text with a selection", nullptr, 0, 0, 0, true, "Select all; Copy; Copy Message"},
        {"the own line", "Me", 6, 8, 1, false, "Select all; Copy Message; --; Report Name; --; Copy Name"},
        {"a line without statement", "Alice", 0, 8, 0, false, "Select all; Copy Message; --; Copy Name"},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TTextLine* Line = line(Case.Speaker, Case.Statement, Case.Level,
                               Case.Speaker != nullptr ? TALK_SAY : TALK_SYSTEM_MESSAGE, Case.Types);
        // Rebuilt so the view knows the new line before any selection is made.
        View->rebuildLines();
        // Only a selection in the view adds the plain Copy entry, as the server-text case shows.
        if (Case.Selection)
            View->selectAll();
        else
            View->clearSelection();
        CConsoleContextMenu Menu(target(Line), 10, 10, 640, 480);
        EXPECT_EQ(Describe(&Menu), Case.Expected);
    }
}

// Without the own creature record the menu still opens; no line is the player's own.
TEST_F(ConsoleMenu, WorksWithoutTheOwnCreatureRecord)
{
    TTextLine* Line = line("Me", 6, 8, TALK_SAY, 0);
    // Without Me's record, the line "Me" reads as another player's: the menu offers Message to,
    // VIP and Ignore entries, and no Report entries.
    ClearCreatures();
    CConsoleContextMenu Menu(target(Line), 10, 10, 640, 480);
    EXPECT_EQ(Describe(&Menu),
              "Message to Me; Add to VIP list; Ignore Me; --; Select all; Copy Message; --; Copy Name");
}

TEST_F(ConsoleMenu, EntriesActOnTheLineFoundAgain)
{
    // An NPC line with both type bits set.
    TTextLine* Line = line("Alice", 5, 8, TALK_FROM_NPC, 3);
    CConsoleContextMenu Menu(target(Line), 10, 10, 640, 480);
    for (int Event : {10018, 10019, 10020, 10100, 10204, 10205, 10027, 10028})
        Menu.handleEvent(Event);
    // Four of the events send, in event order; the copies and posts are checked below.
    EXPECT_EQ(MenuSent, (std::vector<std::string>{"add buddy Alice", "invite to channel Alice",
                                              "exclude from channel Alice", "private channel Alice"}));
    // The name is copied first and the message second.
    ASSERT_EQ(Copied.size(), 2u);
    EXPECT_EQ(Copied[0].first, "Alice");
    // An NPC's line is copied without its link marks.
    EXPECT_EQ(Copied[1].first.find('{'), std::string::npos);
    EXPECT_NE(Copied[1].first.find("hello world"), std::string::npos);
    // The second post is the statement report, with kind 1.
    ASSERT_EQ(MessageQueue.m_Queue.size(), 2u);
    const auto* Statement = reinterpret_cast<const TReportTarget*>(MessageQueue.m_Queue[1]->Data2);
    ASSERT_NE(Statement, nullptr);
    EXPECT_EQ(Statement->getReportKind(), 1);
    MessageQueue.clearMessages();

    // Once the line is gone, every line entry does nothing.
    ClearTextBuffer(Buffer);
    MenuSent.clear();
    Copied.clear();
    for (int Event : {10018, 10019, 10020, 10100, 10101, 10204, 10205, 10027, 10028, 10207})
        Menu.handleEvent(Event);
    EXPECT_TRUE(MenuSent.empty());
    EXPECT_TRUE(Copied.empty());
    EXPECT_TRUE(TakePosted().empty());
}

TEST_F(ConsoleMenu, SelectAllAndCopyUseTheViewOfTheSameTab)
{
    TTextLine* Line = line("Alice", 5, 8, TALK_SAY, 0);
    View->rebuildLines();
    CConsoleContextMenu Menu(target(Line), 10, 10, 640, 480);
    // Select-all acts on the view because it still shows the target line's buffer.
    Menu.handleEvent(10206);
    EXPECT_TRUE(View->hasSelection());
    Menu.handleEvent(10203);
    ASSERT_EQ(Copied.size(), 1u);
    // Another tab shown now: the view is left alone.
    View->clearSelection();
    // The view now shows another buffer, so the menu leaves its selection alone and copies
    // nothing.
    View->setTextBuffer(GetServerMessagesTextBuffer());
    Menu.handleEvent(10206);
    Menu.handleEvent(10203);
    EXPECT_FALSE(View->hasSelection());
    EXPECT_EQ(Copied.size(), 1u);
    // Unlike the object menu, the console menu ignores an unknown id rather than failing.
    Menu.handleEvent(12345); // other ids are ignored
}

// The tab menu on the real console, on every kind of tab the player can have.
class ConsoleTabMenu : public ScreenTest::CScreenTest
{
protected:
    void SetUp() override
    {
        // Enters the game and takes the real console. It then points UserDirectory at a temporary
        // folder so Save Window writes there; TearDown restores the saved directory.
        CScreenTest::SetUp();
        enterGame();
        Console = dynamic_cast<CConsoleWindow*>(main()->getConsole());
        ASSERT_NE(Console, nullptr);
        TickCounter = 100; // past the first five seconds: a new tab takes the focus
        std::memcpy(SavedUserDirectory, UserDirectory, sizeof(UserDirectory));
        std::snprintf(UserDirectory, sizeof(UserDirectory), "%s", Folder.Path.c_str());
    }
    void TearDown() override
    {
        std::memcpy(UserDirectory, SavedUserDirectory, sizeof(UserDirectory));
        CScreenTest::TearDown();
    }

    // Opens the kind of tab and makes it the current one.
    CTextBuffer* open(const std::string& Kind)
    {
        // The fixed tabs are only selected, and the current buffer is returned at the end. The
        // other kinds open a channel and return its new buffer.
        if (Kind == "Local Chat")
            Console->selectDefaultTab();
        else if (Kind == "Server Log")
            Console->selectServerLogTab();
        else if (Kind == "NPCs")
            return Console->openChannel(NPC_CHANNEL_ID, "NPCs", TALK_FROM_NPC, TALK_TO_NPC, nullptr);
        else if (Kind == "public channel")
            return Console->openChannel(3, "Trade", TALK_CHANNEL_MESSAGE, TALK_CHANNEL_MESSAGE, nullptr);
        else if (Kind == "private conversation")
            return Console->openChannel(-1, "Terrin", TALK_PRIVATE_MESSAGE, TALK_PRIVATE_MESSAGE, "Terrin");
        else if (Kind == "own private channel")
        {
            CTextBuffer* Buffer =
                Console->openChannel(12, "Me's Channel", TALK_CHANNEL_MESSAGE, TALK_CHANNEL_MESSAGE, nullptr);
            // Marks the new buffer as owned by the player, which adds Invite player and Exclude
            // player to the tab menu.
            Buffer->setChannelOwner(true);
            return Buffer;
        }
        return Console->getCurrentTextBuffer();
    }

    // The menu as a player opens it: a right click on the current tab, then
    // the control layer's step that builds it.
    std::unique_ptr<CGUIContextMenu> menu()
    {
        CConsoleTab* Tab = Console->getTabWindow()->getCurrentTab();
        EXPECT_NE(Tab, nullptr);
        // The right click must post MESSAGE_CONSOLE_TAB_MENU. The menu is then built directly, as
        // the control layer does on that message.
        Tab->rightClick(1, 1, 0);
        EXPECT_EQ(takePosted().back().first, MESSAGE_CONSOLE_TAB_MENU);
        return std::make_unique<CConsoleTabContextMenu>(Console, 30, 354, 1024, 768);
    }

    // Chooses the entry with that text, as a left release on it does.
    static void choose(CGUIContextMenu& Menu, const std::string& Text)
    {
        // Takes the first entry whose text matches. If none matches, the failure message lists the
        // whole menu.
        for (CGUIComponent* Child = Menu.getFirstChild(); Child != nullptr; Child = Child->getNext())
        {
            auto* Entry = dynamic_cast<CGUIContextMenuAction*>(Child);
            if (Entry != nullptr && Text == Entry->getText())
            {
                Entry->leftButtonUp(1, 1, 0);
                return;
            }
        }
        ADD_FAILURE() << "no entry " << Text << " in " << Describe(&Menu);
    }

    const TTempDirectory Folder;
    char SavedUserDirectory[sizeof(UserDirectory)] = {};
    CConsoleWindow* Console = nullptr;
};

TEST_F(ConsoleTabMenu, EveryKindOfTabOffersItsEntries)
{
    // The tail shared by every tab that can be closed.
    const std::string Closable = "Close; Show server messages; --; Save Window; Clear Window";
    const struct
    {
        const char* Kind;
        std::string Expected;
    } Cases[] = {
        // The two fixed tabs have no server-messages switch and cannot close.
        {"Local Chat", "Save Window; Clear Window"},
        {"Server Log", "Save Window; Clear Window"},
        {"NPCs", Closable},
        {"public channel", Closable},
        {"private conversation", Closable},
        {"own private channel", "Invite player; Exclude player; --; " + Closable},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Kind);
        // Tabs pile up across cases, and each open makes its tab the current one.
        open(Case.Kind);
        EXPECT_EQ(Describe(menu().get()), Case.Expected);
    }
}

TEST_F(ConsoleTabMenu, EveryEntryDoesWhatItSays)
{
    for (const char* Kind :
         {"Local Chat", "Server Log", "NPCs", "public channel", "private conversation", "own private channel"})
    {
        SCOPED_TRACE(Kind);
        CTextBuffer* Buffer = open(Kind);
        // Caption is read first because the log file name is derived from it.
        const std::string Caption = Console->getTabWindow()->getCurrentTab()->getCaption();
        // One line is added so the saved log has content to check.
        AppendTextLine("hello", 0, Buffer, 0, TALK_CHANNEL_MESSAGE, "Terrin");

        // "Save Window" appends the tab to its chat log in the user folder.
        const std::string Log = GetChatLogFileName(Caption.c_str());
        choose(*menu(), "Save Window");
        EXPECT_NE(ReadFile(Log).find("Channel " + Caption + " saved at "), std::string::npos) << Log;
        EXPECT_NE(ReadFile(Log).find("Terrin: hello"), std::string::npos);

        choose(*menu(), "Clear Window");
        // Clear empties the buffer but leaves its tab current.
        EXPECT_EQ(Buffer->First, nullptr);
        EXPECT_EQ(Console->getCurrentTextBuffer(), Buffer);
        // The fixed tabs have no further entries to try.
        if (Buffer->isDefault() || Buffer->isServerMessages())
            continue;

        // The switch shows what a choice will do and flips with it.
        choose(*menu(), "Show server messages");
        EXPECT_TRUE(Buffer->ShowServerMessages);
        EXPECT_NE(Describe(menu().get()).find("Hide server messages"), std::string::npos);
        choose(*menu(), "Hide server messages");
        EXPECT_FALSE(Buffer->ShowServerMessages);

        if (Buffer->isChannelOwner())
        {
            using TPosted = std::vector<std::pair<int, intptr_t>>;
            choose(*menu(), "Invite player");
            // Both channel-owner entries post with data 0.
            EXPECT_EQ(takePosted(), (TPosted{{MESSAGE_CHANNEL_INVITE, 0}}));
            choose(*menu(), "Exclude player");
            EXPECT_EQ(takePosted(), (TPosted{{MESSAGE_CHANNEL_EXCLUDE, 0}}));
        }

        choose(*menu(), "Close");
        // Close removes the tab, and the current buffer moves to another tab.
        EXPECT_EQ(Console->getTabWindow()->findTab(Buffer), nullptr);
        EXPECT_NE(Console->getCurrentTextBuffer(), Buffer);
    }
}

TEST_F(ContextMenus, EditMenuFollowsSelectionReadOnlyAndClipboard)
{
    struct TCase
    {
        bool ReadOnly;
        bool Selection;
        const char* Clipboard;
        const char* Expected;
    };
    const TCase Cases[] = {
        {false, true, "x", "Cut; Copy; Paste; --; Delete; --; Select All"},
        {true, true, "x", "Copy; --; Select All"},
        {true, false, "x", "Select All"},
        {false, false, "x", "Paste; --; Select All"},
        {false, false, "", "Select All"},
    };
    for (const TCase& Case : Cases)
    {
        // A field with id 20; the case sets whether it is read-only.
        CGUIEdit Edit(20, Case.ReadOnly);
        Edit.setText("some text");
        // Sends event 20 to the field when the case asks for a selection.
        if (Case.Selection)
            Edit.handleEvent(20);
        // An empty clipboard drops Paste, as the last case shows.
        SetClipboardText(Case.Clipboard);
        CEditContextMenu Menu(&Edit, 10, 10, 640, 480);
        EXPECT_EQ(Describe(&Menu), Case.Expected);
    }
}

TEST_F(ContextMenus, EditMenuLeavesAFieldThatHasGoneAlone)
{
    auto* Main = new CGUIComposite();
    auto* Edit = new CGUIEdit(20, false);
    // The field is found behind other elements of the screen, as the console's input is.
    Main->appendChild(new CGUIDecorateLine(true));
    Main->appendChild(Edit);
    Edit->setText("some text");
    TScreenServices Screen;
    Screen.GetMainWindow = [Main] { return Main; };
    InstallScreenServices(Screen);
    CEditContextMenu Menu(Edit, 10, 10, 640, 480);
    Menu.handleEvent(10206);
    EXPECT_TRUE(Edit->hasSelection());
    // This event leaves the field's text empty.
    Menu.handleEvent(10201);
    EXPECT_STREQ(Edit->getText(), "");
    Main->deleteChild(Edit);
    Menu.handleEvent(10206); // the field is gone: nothing happens
    // Services are reset before Main is deleted, so nothing can hand out the freed window.
    InstallScreenServices(TScreenServices{});
    delete Main;
}

TEST_F(ContextMenus, AutomapMenuSetsEditsAndDeletesMarks)
{
    auto Post = [](int x, int y, int z, int MarkX, int MarkY)
    {
        // Allocates a zeroed block and fills in a click coordinate and a mark of type 3 named
        // "home".
        auto* Data = reinterpret_cast<TAutomapMenuData*>(new char[sizeof(TAutomapMenuData)]());
        Data->Coordinate = TCoordinate{x, y, z};
        Data->Mark.x = MarkX;
        Data->Mark.y = MarkY;
        Data->Mark.Type = 3;
        CopyText(Data->Mark.Text, "home", sizeof(Data->Mark.Text));
        return Data;
    };
    TAutomapMenuData* Empty = Post(100, 200, 7, 0, 0);
    CAutomapContextMenu Plain(Empty, 10, 10, 640, 480);
    // The constructor takes the block and clears the caller's pointer.
    EXPECT_EQ(Empty, nullptr);
    EXPECT_EQ(Describe(&Plain), "Set Mark");
    Plain.handleEvent(10400);
    ASSERT_EQ(MessageQueue.m_Queue.size(), 1u);
    EXPECT_EQ(MessageQueue.m_Queue[0]->Type, MESSAGE_NEW_AUTOMAP_MARK);
    const auto* Field = reinterpret_cast<const TCoordinate*>(MessageQueue.m_Queue[0]->Data1);
    // Packs x, y and z into one number so one expectation checks all three: 100 * 10000 + 200 * 10
    // + 7 = 1002007.
    EXPECT_EQ(Field->x * 10000 + Field->y * 10 + Field->z, 100 * 10000 + 200 * 10 + 7);
    MessageQueue.clearMessages();

    SetAutomapMark(TCoordinate{300, 400, 7}, 3, "home");
    // The click at 301 carries the mark at 300, 400, so the menu offers Edit and Delete in place
    // of Set.
    TAutomapMenuData* Marked = Post(301, 400, 7, 300, 400);
    CAutomapContextMenu Menu(Marked, 10, 10, 640, 480);
    EXPECT_EQ(Describe(&Menu), "Edit Mark; Delete Mark");
    Menu.handleEvent(10401);
    ASSERT_EQ(MessageQueue.m_Queue.size(), 1u);
    EXPECT_EQ(MessageQueue.m_Queue[0]->Type, MESSAGE_EDIT_AUTOMAP_MARK);
    EXPECT_STREQ(reinterpret_cast<const TAutomapMark*>(MessageQueue.m_Queue[0]->Data2)->Text, "home");
    MessageQueue.clearMessages();
    auto MarksAt = []
    {
        // Reads the marks of the block containing 300, 400 and counts those lying exactly at that
        // point.
        TGrowingArray<TAutomapMark> Marks(0, 0, 10);
        int Count = 0, Found = 0;
        GetAutomapMarks(300 / AUTOMAP_BLOCK_SIZE, 400 / AUTOMAP_BLOCK_SIZE, 7, Marks, Count);
        for (int i = 0; i < Count; ++i)
            Found += Marks.at(i).x == 300 && Marks.at(i).y == 400 ? 1 : 0;
        return Found;
    };
    EXPECT_EQ(MarksAt(), 1);
    Menu.handleEvent(10403);
    EXPECT_EQ(MarksAt(), 0);
    // 10402 is not one of this menu's ids, so it must fail.
    GuiTest::ExpectFailure([&] { Menu.handleEvent(10402); }, "unknown event");
}

TEST_F(ContextMenus, SkillsMenuSwitchesLinesAndRefreshesAnOpenWindow)
{
    ExperienceBar = true;
    LevelBar = false;
    StaminaBar = true;
    OfflineTrainingBar = true;
    MagLevelBar = true;
    // Turns on bars for skills 0 to 6 except skill 2, which is why Sword Fighting reads Show.
    for (int Skill = 0; Skill < 7; ++Skill)
        SetSkillBar(Skill, Skill != 2);
    CSkillsContextMenu Menu(10, 10, 640, 480);
    EXPECT_EQ(Describe(&Menu),
              "Reset Experience Counter; Hide Experience; Show Level; Hide Stamina; Hide Offline Training; "
              "Hide Magic Level; Hide Fist Fighting; Hide Club Fighting; Show Sword Fighting; Hide Axe Fighting; "
              "Hide Distance Fighting; Hide Shielding; Hide Fishing; --; Show all Skill Bars; Hide all Skill Bars");

    int Updates = 0;
    // Counts update calls, which shows whether a change refreshed the skills window.
    struct CCountingWindow : CGUIComposite
    {
        int* Count;
        void update() override { ++*Count; }
    } Skills;
    Skills.Count = &Updates;
    TScreenServices Screen;
    Screen.FindSkillsWindow = [&Skills]() -> CGUIComponent* { return &Skills; };
    InstallScreenServices(Screen);
    // Each of the three events refreshes the open window once, giving 3.
    Menu.handleEvent(10502);
    EXPECT_TRUE(LevelBar);
    Menu.handleEvent(10507);
    EXPECT_TRUE(GetSkillBar(2));
    Menu.handleEvent(10513);
    EXPECT_FALSE(ExperienceBar || LevelBar || StaminaBar || OfflineTrainingBar || MagLevelBar);
    EXPECT_FALSE(GetSkillBar(0) || GetSkillBar(6));
    EXPECT_EQ(Updates, 3);
    // The window has closed: the option still changes.
    Screen.FindSkillsWindow = []() -> CGUIComponent* { return nullptr; };
    InstallScreenServices(Screen);
    Menu.handleEvent(10512);
    EXPECT_TRUE(ExperienceBar && LevelBar && StaminaBar && OfflineTrainingBar && MagLevelBar && GetSkillBar(6));
    EXPECT_EQ(Updates, 3);
    GuiTest::ExpectFailure([&] { Menu.handleEvent(10515); }, "unknown event");
}

TEST_F(ContextMenus, WaresMenuChangesSortAndTradeOptions)
{
    SortOrderBuy = 1;
    SortOrderSell = 2;
    BuyWithBackpacks = false;
    IgnoreCapacity = true;
    SellEquipped = false;
    // The buying menu lists weight sorting and buying options; the selling menu lists price
    // sorting and Sell equipped.
    CWaresListContextMenu Buying(true, 10, 10, 640, 480);
    EXPECT_EQ(Describe(&Buying), "Sort by name; Sort by weight; --; Buy with backpacks; Consider capacity");
    CWaresListContextMenu Selling(false, 10, 10, 640, 480);
    EXPECT_EQ(Describe(&Selling), "Sort by name; Sort by price; --; Sell equipped");

    struct TCase
    {
        int Event;
        std::function<bool()> Changed;
    };
    // Each event, including the selling ids sent to the buying menu, changes one option and posts
    // type 61.
    const TCase Cases[] = {
        {10600, [] { return SortOrderBuy == 0; }},     {10602, [] { return SortOrderBuy == 2; }},
        {10603, [] { return BuyWithBackpacks; }},      {10604, [] { return !IgnoreCapacity; }},
        {10606, [] { return SortOrderSell == 1; }},    {10607, [] { return SortOrderSell == 2; }},
        {10608, [] { return SellEquipped; }},
    };
    for (const TCase& Case : Cases)
    {
        Buying.handleEvent(Case.Event);
        EXPECT_TRUE(Case.Changed()) << Case.Event;
        EXPECT_EQ(TakePosted(), std::vector<std::string>{"61"}) << Case.Event;
    }
    GuiTest::ExpectFailure([&] { Buying.handleEvent(10609); }, "unknown event");
    // Restores the trade options for later tests.
    SortOrderBuy = 0;
    SortOrderSell = 2;
    BuyWithBackpacks = IgnoreCapacity = SellEquipped = false;
}

TEST_F(ContextMenus, ServicesBuildEveryMenu)
{
    const TContextMenuServices Services = SideWindowContextMenuServices();
    std::vector<std::string> Missing;
    // Every factory in the service table is expected to be present.
    Services.listMissing(Missing);
    EXPECT_TRUE(Missing.empty());
    // Opened at 630, 470 inside a 640 by 480 screen.
    std::unique_ptr<CGUIComponent> Wares(Services.CreateWaresMenu(630, 470, 640, 480, true));
    ASSERT_NE(Wares, nullptr);
    // Opened at the corner, it lies left of and above the mouse.
    EXPECT_LT(Wares->getOffsetX() + Wares->getWidth(), 640);
    EXPECT_LT(Wares->getOffsetY() + Wares->getHeight(), 480);
    auto* Data = reinterpret_cast<TAutomapMenuData*>(new char[sizeof(TAutomapMenuData)]());
    // The block is passed through a coordinate pointer, and the factory clears it just as the
    // automap menu's constructor does.
    auto* Position = reinterpret_cast<TCoordinate*>(Data);
    std::unique_ptr<CGUIComponent> Automap(Services.CreateAutomapMenu(1, 1, 640, 480, Position));
    EXPECT_EQ(Position, nullptr);
    CGUIComposite NotAnEdit;
    // A component that is not an edit field gives no menu.
    EXPECT_EQ(Services.CreateEditMenu(1, 1, 640, 480, &NotAnEdit), nullptr);
}
} // namespace
