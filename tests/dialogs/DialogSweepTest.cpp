// Everything a player can do to each dialog the factories build, through the
// control layer's own entry points: every element clicked, Return, Escape,
// Tab and Shift+Tab, a click, right click and wheel turn on empty space and
// outside, and drags from and onto the dialog. Whatever the input posts that
// opens a further dialog is executed too, and the dialog still open is drawn,
// as the next frame does. None of it may raise the client's exception.
#include "tests/dialogs/DialogHarness.h"
#include "tests/dialogs/DialogOpeners.h"
#include "tests/gui/InputSweep.h"
#include "tests/support/SweepShards.h"

#include "app/ControlState.h"
#include "app/InputObjects.h"
#include "app/InputRouting.h"
#include "app/MessageDispatcher.h"
#include "dialogs/DialogFactory.h"
#include "foundation/Exception.h"
#include "foundation/HotKeys.h"
#include "foundation/MessageQueue.h"
#include "gui/Buttons.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "net/ConnectionState.h"
#include "net/ItemHandlers.h"
#include "net/ServerDialog.h"
#include "net/TalkHandlers.h"
#include "render/Graphics.h"
#include "screen/GuiEvents.h"
#include "state/Account.h"
#include "state/Buddies.h"
#include "state/Market.h"
#include "state/Reports.h"
#include "world/Automap.h"
#include "world/Map.h"
#include "world/Objects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <exception>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

using DialogTest::CDialogHarness;

namespace
{
constexpr int EDITED_LETTER = 125;
constexpr int DEPOT_SWORD = 127;
// The same account id is given to PrepareAccount and to the edit-VIP message's data. That dialog
// therefore opens on a buddy that exists.
constexpr uint32_t ACCOUNT_BUDDY = 4711;

using TOpen = std::function<void(CDialogHarness&)>;

// One row of the sweep: how to reach the dialog, and the connection state to set before each
// opening.
struct TSweptDialog
{
    const char* Name;
    TOpen Open;
    // The connection state the dialog is reached in.
    int Connection = GAME_RUNNING;
};

// Opens what a factory builds, as the dispatcher shows it.
TOpen Made(std::function<CGUIModalDialog*()> Factory)
{
    // The factory is called at each opening. Every input therefore starts from a newly built
    // dialog, not one changed by an earlier input.
    return [Factory](CDialogHarness& H) { H.open(Factory()); };
}

TOpen Posted(int Type, intptr_t Data1 = 0, intptr_t Data2 = 0)
{
    // The data words are captured by value. The same values are posted at every opening, so they
    // must not be pointers the message releases.
    return [=](CDialogHarness& H) { H.postAndPump(Type, Data1, Data2); };
}

// A message carrying a text made afresh at each post (the message frees it).
TOpen PostedText(int Type, const char* Text, intptr_t Data2 = 0)
{
    // A new text is made at each call, because the posted message frees the one it carries.
    return [=](CDialogHarness& H) { H.postAndPump(Type, reinterpret_cast<intptr_t>(NewMessageText(Text)), Data2); };
}

// Copies a record's bytes into a new char block so it can ride in a message's data word. The
// memcpy only suits types that can be copied byte for byte.
template <typename T> char* Block(const T& Record)
{
    auto* Copy = new char[sizeof(T)];
    std::memcpy(Copy, &Record, sizeof(T));
    return Copy;
}

// The world, account and lists the dialogs read, as a player in the game has them.
void PrepareWorld()
{
    // Loads the generated object types first, then the account, quest lines and flags, the depot
    // and two hotkeys. The later steps read these, and ForgetWorld undoes all of them.
    InputSweep::LoadGeneratedObjects();
    InputSweep::PrepareAccount(ACCOUNT_BUDDY);
    ClearQuestLines();
    AddQuestLine("Rats", 12, false);
    AddQuestLine("Dragons", 40, true);
    ClearQuestFlags();
    AddQuestFlag("Find the lair", "Somewhere north.");
    ClearMarketDepot();
    AddMarketDepotItem(DEPOT_SWORD, 4);
    SetHotkey(0, "exura", true, 0, 0, 0);
    SetHotkey(1, "hello", false, 0, 0, 0);
}

void ForgetWorld()
{
    // Also clears the market offers and the current report target. ReportStep sets that target,
    // and it is not set here.
    TAccountManager::getInstance().Characters.clear();
    TBuddyManager::getInstance().clear();
    ClearQuestLines();
    ClearQuestFlags();
    ClearMarketDepot();
    ClearMarketOffers();
    SetReportTarget(nullptr);
    for (int n = 0; n < HOTKEYS; ++n)
        SetHotkey(n, "", false, 0, 0, 0);
    DeleteObjectTypes();
    FreeSpriteFile();
}

void OpenOutfitsWithMount(CDialogHarness& H)
{
    // The record is copied into a new block for the message's first word. The names use the same
    // 30-character slots as the channel list, zero-filled by ().
    const int32_t Record[] = {7, 78, 69, 58, 76, 3, 6, 2, 1, 7, 3, 10, 1, 6};
    auto* Copy = new char[sizeof(Record)];
    std::memcpy(Copy, Record, sizeof(Record));
    auto* Names = new char[90]();
    std::strcpy(Names, "Knight");
    std::strcpy(Names + 30, "Scholar");
    std::strcpy(Names + 60, "Brown Horse");
    H.postAndPump(MESSAGE_SELECT_OUTFIT, reinterpret_cast<intptr_t>(Copy), reinterpret_cast<intptr_t>(Names));
}

void OpenAutomapMark(CDialogHarness& H, bool Existing)
{
    // A new mark posts only its place. Editing also posts a mark with a type and the text "Depot",
    // and each is copied into its own block.
    TCoordinate Where{32100, 32200, 7};
    TAutomapMark Mark{};
    Mark.x = Where.x;
    Mark.y = Where.y;
    Mark.Type = 2;
    std::strcpy(Mark.Text, "Depot");
    H.postAndPump(Existing ? MESSAGE_EDIT_AUTOMAP_MARK : MESSAGE_NEW_AUTOMAP_MARK,
                  reinterpret_cast<intptr_t>(Block(Where)),
                  Existing ? reinterpret_cast<intptr_t>(Block(Mark)) : 0);
}

// The report wizard at a step, on a name report with a reason chosen.
TOpen ReportStep(int Step)
{
    return [Step](CDialogHarness& H)
    {
        // A name is reported once, and a player waits between reports: each
        // opening reports another player as if the wait were over.
        LastReportTime = 0;
        // Static, so the count runs on across every dialog and input of the run. The 1000th
        // opening gives "Terrin 0", and names repeat after that.
        static int Count = 0;
        const std::string Name = "Terrin " + std::to_string(++Count % 1000);
        if (Step == 0)
        {
            // The start step runs with no current target, and the factory is given its own target
            // object.
            SetReportTarget(nullptr);
            TReportTarget* Target = new TReportTarget(false, Name.c_str());
            H.open(DialogFactory::createReportDialog(0, Target));
            delete Target;
            return;
        }
        // The later steps read the current target instead, so the factory gets a null pointer.
        SetReportTarget(new TReportTarget(false, Name.c_str()));
        // The reason and comment are filled only when a report is made. If createReport returns
        // null, the step opens without them.
        if (TReport* Report = CurrentReportTarget->createReport())
        {
            Report->ReasonIndex = 1;
            std::strcpy(Report->Comment, "Shouts names.");
        }
        TReportTarget* None = nullptr;
        H.open(DialogFactory::createReportDialog(Step, None));
    };
}

void OpenServerDialog(CDialogHarness& H)
{
    // Unlike the screenshot test, this posts the data in the message and does not delete it here.
    auto* Data = new TModalDialogData(1, "The Ferryman", "Where do you want to travel?",
                                      {{"Travel", 1}, {"Cancel", 2}, {"Prices", 3}},
                                      {{"Port Helm", 10}, {"Northreach", 11}}, 2, 1);
    H.postAndPump(MESSAGE_SERVER_DIALOG, reinterpret_cast<intptr_t>(Data));
}

const std::vector<TSweptDialog>& Dialogs()
{
    // Built once for the whole run. Rows without a third field run in the game. The OFFLINE and
    // CONNECTING rows set the state their dialogs are reached in before every opening.
    static const std::vector<TSweptDialog> List = {
        {"message",
         [](CDialogHarness& H)
         {
             H.postAndPump(MESSAGE_MESSAGEBOX, reinterpret_cast<intptr_t>("Note"),
                           reinterpret_cast<intptr_t>(NewMessageText("Hello")));
         }},
        {"formatted message", Made([] { return DialogFactory::createFormattedMessageDialog("A {b}bold{/b} word",
                                                                                           "Note"); })},
        {"message of the day", Made([] { return DialogFactory::createMessageDialog("Message of the Day", "Hi"); }),
         OFFLINE},
        {"wait for the character list", Posted(MESSAGE_WAIT_CHARACTERLIST), CONNECTING_ADMIN},
        {"wait for the game world", Posted(MESSAGE_WAIT_GAMEWORLD), CONNECTING_GAME},
        {"character list wait", Made([] { return DialogFactory::createCharacterListWaitDialog(50); }), OFFLINE},
        {"login queue", PostedText(MESSAGE_LOGIN_QUEUE, "Too many.", 5),
         CONNECTING_GAME},
        {"confirm leave", Posted(MESSAGE_CONFIRM_LEAVE)},
        {"exit", Posted(MESSAGE_EXIT_DIALOG)},
        {"death", Posted(MESSAGE_DEATH, 10)},
        {"not responding", Made(DialogFactory::createNotRespondingDialog)},
        {"confirm link copy", Posted(MESSAGE_CONFIRM_LINK_COPY)},
        {"info", Posted(MESSAGE_INFO)},
        {"export successful", Posted(MESSAGE_EXPORT_SUCCESSFUL)},
        {"move objects", DialogTest::OpenMoveObjects},
        {"enter game", Posted(MESSAGE_ENTER_GAME), OFFLINE},
        {"select character", Posted(MESSAGE_SELECT_CHARACTER, 300), OFFLINE},
        {"select character in the game", Posted(MESSAGE_SELECT_CHARACTER, 300)},
        {"edit text", [](CDialogHarness& H) { DialogTest::OpenEditText(H, EDITED_LETTER); }},
        {"edit list", Made([] { return DialogFactory::createEditListDialog(1, 77, "Alice\nBob"); })},
        {"select outfit", OpenOutfitsWithMount},
        {"bug report", Posted(MESSAGE_BUGREPORT)},
        {"channels", DialogTest::OpenChannelList},
        {"channel invitation", Posted(MESSAGE_CHANNEL_INVITE)},
        {"channel exclusion", Posted(MESSAGE_CHANNEL_EXCLUDE)},
        {"ignore list", Posted(MESSAGE_IGNORE_LIST)},
        {"add VIP", Posted(MESSAGE_ADD_BUDDY)},
        {"edit VIP", Posted(MESSAGE_EDIT_BUDDY, ACCOUNT_BUDDY)},
        {"quest log", Posted(MESSAGE_QUEST_LOG, 1)},
        {"quest log requested", Posted(MESSAGE_QUEST_LOG, -1)},
        {"quest line", Posted(MESSAGE_QUEST_LINE, 1)},
        {"download", Posted(MESSAGE_DOWNLOAD, 4), OFFLINE},
        {"help", Posted(MESSAGE_HELP)},
        {"tutorial hints", Posted(MESSAGE_TUTORIAL_HINTS, -1)},
        {"tutorial hint", Made([] { return DialogFactory::createTutorialHintDialog(1); })},
        {"new automap mark", [](CDialogHarness& H) { OpenAutomapMark(H, false); }},
        {"edit automap mark", [](CDialogHarness& H) { OpenAutomapMark(H, true); }},
        {"options", Posted(MESSAGE_OPTIONS)},
        {"general options", Posted(MESSAGE_GENERAL_OPTIONS)},
        {"graphics options", Posted(MESSAGE_GRAPHICS_OPTIONS)},
        {"advanced graphics options", Posted(MESSAGE_ADVANCED_GRAPHICS_OPTIONS)},
        {"console options", Posted(MESSAGE_CONSOLE_OPTIONS)},
        {"hotkey options", Made([] { return DialogFactory::createHotkeyOptionsDialog(TObject{}); })},
        {"crash comment", Made(DialogFactory::createErrorFileEntryDialog)},
        {"report: start", ReportStep(0)},
        {"report: step 1", ReportStep(1)},
        {"report: step 2", ReportStep(2)},
        {"report: step 3", ReportStep(3)},
        {"market offers", Posted(MESSAGE_MARKET_OFFERS)},
        {"market own offers", Posted(MESSAGE_MARKET_OWN_OFFERS)},
        {"server dialog", OpenServerDialog},
    };
    return List;
}

// ---- The inputs ----

using InputSweep::TPoint;

TPoint DialogOrigin()
{
    // Needs an open modal window. It is called only from inputs, which are given after an opening
    // has succeeded.
    return {GetModalWindow()->getOffsetX(), GetModalWindow()->getOffsetY()};
}

TPoint EmptySpace()
{
    return InputSweep::EmptySpace(GetModalWindow(), DialogOrigin());
}

// A point of the screen well outside the dialog.
TPoint Outside()
{
    // Picks the far corner on each axis where the dialog reaches the screen edge. For example, a
    // dialog at offset (150, 3) gives x 2, because 150 > 4, and y 598, because 3 is not more than
    // 4. The result is the point (2, 598).
    return {GetModalWindow()->getOffsetX() > 4 ? 2 : 798, GetModalWindow()->getOffsetY() > 4 ? 2 : 598};
}

struct TInput
{
    std::string Name;
    std::function<void()> Give;
};

// The inputs of the open dialog: the keys, the empty space, the drags, then
// a click and drags per element.
std::vector<TInput> Inputs(int& ElementCount, int& ButtonCount)
{
    using namespace InputSweep;
    // These fixed inputs come first for every dialog, whatever its elements.
    std::vector<TInput> List = {
        {"Return", [] { HandleKey(KEY_RETURN); }},
        {"Escape", [] { HandleKey(KEY_ESCAPE); }},
        {"Tab", [] { HandleKey(KEY_TAB); }},
        {"Shift+Tab", [] { HandleKey(KEYFLAG_SHIFT | KEY_TAB); }},
        {"click on empty space", [] { Click(EmptySpace()); }},
        {"double click on empty space", [] { DoubleClick(EmptySpace()); }},
        {"right click on empty space", [] { RightClick(EmptySpace()); }},
        {"wheel on empty space", [] { Wheel(EmptySpace()); }},
        {"click outside", [] { Click(Outside()); }},
        {"right click outside", [] { RightClick(Outside()); }},
        {"drag from empty space outside", [] { Drag(EmptySpace(), Outside()); }},
        {"drag from outside onto it", [] { Drag(Outside(), EmptySpace()); }},
    };
    // Counted once, on the first opening. Each later input only keeps the element's index.
    const std::vector<CGUIComponent*> Found = InputSweep::Elements(GetModalWindow());
    ElementCount = static_cast<int>(Found.size());
    ButtonCount = 0;
    for (size_t Index = 0; Index < Found.size(); ++Index)
    {
        const bool Button = dynamic_cast<CGUIButton*>(Found[Index]) != nullptr;
        ButtonCount += Button ? 1 : 0;
        const std::string What = std::string(Button ? "button " : "element ") + std::to_string(Index);
        // Looked up again in the freshly opened dialog.
        auto At = [Index]
        {
            const std::vector<CGUIComponent*> Now = InputSweep::Elements(GetModalWindow());
            return Index < Now.size() ? InputSweep::Middle(Now[Index], GetModalWindow()) : TPoint{2, 2};
        };
        List.push_back({"click " + What, [At] { Click(At()); }});
        if (Button)
            List.push_back({"press " + What + " and drag it outside", [At] { Drag(At(), Outside()); }});
    }
    return List;
}

class DialogSweep : public CDialogHarness, public ::testing::WithParamInterface<int>
{
protected:
    void TearDown() override
    {
        // The world is forgotten before the harness is torn down.
        ForgetWorld();
        CDialogHarness::TearDown();
    }

    // Leaves no dialog, no queued message, no unread client message.
    void tidy()
    {
        // The dialog is closed directly and the action state is set to none. The next opening then
        // finds no dialog, whatever the input left.
        if (GetModalWindow() != nullptr)
            CloseModalWindow();
        SetActionState(ACTIONSTATE_NONE);
        takeQueued();
        // Reading what was sent waits for the loopback's answer: once every
        // few inputs is enough to keep its buffer from filling.
        if (++Tidied % 32 == 0)
            sent();
        // Back to the in-game state; Open sets each dialog's own state before it opens.
        SetConnectionState(GAME_RUNNING);
        OpenedURLs.clear();
        ViewModes.clear();
        takeMainEvents();
    }

    int Tidied = 0;
};

TEST_P(DialogSweep, EveryInputOfEveryDialogLeavesTheClientRunning)
{
    PrepareWorld();
    // The test parameter picks a shard. mine() decides which inputs run in this shard, and
    // expectTried checks the number of inputs run against it.
    SweepShards::CShard Shard(GetParam());
    int DialogCount = 0;
    int CaseCount = 0;
    int ElementTotal = 0;
    int ButtonTotal = 0;
    for (const TSweptDialog& Dialog : Dialogs())
    {
        SCOPED_TRACE(Dialog.Name);
        // Attempt returns a non-empty text when opening throws. A missing dialog fails the case
        // too, and such cases are tidied and skipped.
        auto Open = [&]
        {
            SetConnectionState(Dialog.Connection);
            const std::string Failed = InputSweep::Attempt([&] { Dialog.Open(*this); });
            if (!Failed.empty())
                ADD_FAILURE() << "opening it: " << Failed;
            else if (GetModalWindow() == nullptr)
                ADD_FAILURE() << "no dialog opened";
            return GetModalWindow() != nullptr;
        };
        // Every shard opens each dialog once, even when it runs none of its inputs. This lets it
        // gather the inputs and count the dialog's elements.
        if (!Open())
        {
            tidy();
            continue;
        }
        ++DialogCount;
        int ElementCount = 0;
        int ButtonCount = 0;
        const std::vector<TInput> Given = Inputs(ElementCount, ButtonCount);
        ElementTotal += ElementCount;
        ButtonTotal += ButtonCount;
        // The counting opening is tidied away. Each input below then starts from a fresh opening
        // of its own.
        tidy();
        for (const TInput& Input : Given)
        {
            // Checked before opening, so inputs of other shards cost no opening.
            if (!Shard.mine())
                continue;
            SCOPED_TRACE(Input.Name);
            if (!Open())
            {
                tidy();
                continue;
            }
            ++CaseCount;
            const std::string Failed = InputSweep::Attempt(
                [&]
                {
                    Input.Give();
                    // Whatever the input posted is executed, and a dialog still open is drawn, as
                    // the next frame would do.
                    InputSweep::RunFollowUps(Main);
                    if (GetModalWindow() != nullptr)
                        drawDialog();
                });
            if (!Failed.empty())
                ADD_FAILURE() << Failed;
            tidy();
        }
    }
    // The dialog and element counts cover every dialog, and the input count covers only this
    // shard's cases.
    std::cout << "[ SWEEP    ] " << DialogCount << " dialogs, " << ElementTotal << " elements (" << ButtonTotal
              << " buttons), " << CaseCount << " inputs in this shard\n";
    Shard.expectTried(CaseCount);
}

// One instance per index from SweepShards::Indexes().
INSTANTIATE_TEST_SUITE_P(Shard, DialogSweep, SweepShards::Indexes());
} // namespace
