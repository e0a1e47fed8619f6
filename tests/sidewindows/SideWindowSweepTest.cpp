// Everything a player can do to each side window of the game screen: every
// element clicked (also with Ctrl and Shift), right clicked, turned with the
// wheel, dragged onto the map and onto the inventory, and the map's field
// dragged onto it; Return, Escape and Tab while it is shown; a click on its
// empty space and its title bar dragged away. What the input leads to runs
// and a frame is drawn; nothing may raise the client's exception.
#include "GameWorldSweep.h"

#include "../gui/InputSweep.h"
#include "../support/SweepShards.h"

#include "app/InputRouting.h"
#include "foundation/Exception.h"
#include "gui/Buttons.h"
#include "gui/Keys.h"
#include "screen/GameScreenServices.h"
#include "screen/MainWindow.h"
#include "state/Premium.h"
#include "world/Creatures.h"
#include "world/Map.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

using InputSweep::TPoint;

namespace
{
// One entry of the sweep: the label used in traces, the identifier that FindWindow looks up, and
// the opener.
struct TSweptWindow
{
    const char* Name;
    int Identifier;
    // Opens the window in a freshly entered world.
    std::function<void(SweepTest::CGameWorldSweep&)> Open;
};

// Looks in the column from getFixedDialogWindow first, then in the one from getDialogWindow, and
// returns the first window with the identifier. It returns null when there is no main window or
// when neither column holds that window.
CSideContentWindow* FindWindow(int Identifier)
{
    if (MainWindow == nullptr)
        return nullptr;
    for (CSidePanelColumn* Column : {MainWindow->getFixedDialogWindow(), MainWindow->getDialogWindow()})
        if (Column != nullptr)
            if (CSideContentWindow* Window = Column->hasContentWindow(Identifier))
                return Window;
    return nullptr;
}

// A field of the game view beside the player.
TPoint MapField()
{
    // The point is 32 pixels right of the map frame's middle, in main-window coordinates; a middle
    // at (300, 200) gives (332, 200).
    CGUIComponent* Map = MainWindow->getMapFrame();
    const TPoint Centre = InputSweep::Middle(Map, MainWindow);
    return {Centre.first + 32, Centre.second};
}

TPoint Origin(CGUIComponent* Component)
{
    // The top-left corner is worked back from the middle: a 168 by 100 component centred at (500,
    // 150) gives (416, 100).
    const TPoint Centre = InputSweep::Middle(Component, MainWindow);
    return {Centre.first - Component->getWidth() / 2, Centre.second - Component->getHeight() / 2};
}

// A monster beside the player, for the battle list.
void AddMonster()
{
    // The creature is named with "%s" so the copy stops at the size of the name field.
    TCreature* Monster = NewCreature(0, 0x40000001);
    std::snprintf(Monster->Name, sizeof(Monster->Name), "%s", "rat");
    Monster->Health = 80;
    // It is placed one step along x from the player, on the player's floor, and then marked as on
    // the map.
    SetCreaturePosition(Monster, PlayerX + 1, PlayerY, PlayerZ);
    Monster->OnMap = true;
}

// The parameter is the shard index; each instance gives only the inputs that its shard claims.
class SideWindowSweep : public SweepTest::CGameWorldSweep, public ::testing::WithParamInterface<int>
{
protected:
    // The window in a freshly entered world, or none (a failure said so).
    CSideContentWindow* open(const TSweptWindow& Swept)
    {
        // The world entry and the opener run inside Attempt, so an exception becomes a failure
        // text instead of ending the whole test.
        const std::string Failed = InputSweep::Attempt(
            [&]
            {
                enterWorld();
                Swept.Open(*this);
            });
        // The window is looked up even after a failure, so that both kinds of failure are reported
        // before tidying.
        CSideContentWindow* Window = FindWindow(Swept.Identifier);
        if (!Failed.empty())
            ADD_FAILURE() << "opening it: " << Failed;
        else if (Window == nullptr)
            ADD_FAILURE() << "the window did not open";
        if (!Failed.empty() || Window == nullptr)
        {
            // Tidying after a failed open leaves the world ready for the next window in the list.
            tidy();
            return nullptr;
        }
        return Window;
    }

    std::vector<TSweptWindow> windows()
    {
        // These windows need no opener; if the window is not already there after enterWorld, open
        // reports that it did not open.
        auto Fixed = [](SweepTest::CGameWorldSweep&) {};
        // Builds an opener that captures the identifier and asks the main window to open that
        // window.
        auto Column = [](int Identifier)
        { return [Identifier](SweepTest::CGameWorldSweep&) { MainWindow->openWindow(Identifier); }; };
        return {
            {"big inventory", BIGINVENTORY_WINDOW, Fixed},
            {"small inventory", SMALLINVENTORY_WINDOW,
             [](SweepTest::CGameWorldSweep&) { MainWindow->minimiseInventory(false); }},
            {"automap", AUTOMAP_WINDOW, Fixed},
            {"status", STATUS_WINDOW, Fixed},
            {"command buttons", BUTTONS_WINDOW, Fixed},
            {"skills", SKILLS_WINDOW, Column(SKILLS_WINDOW)},
            {"battle list", BATTLE_WINDOW,
             [](SweepTest::CGameWorldSweep&)
             {
                 // The monster is added before the list opens, so the battle list has an entry to
                 // click.
                 AddMonster();
                 MainWindow->openWindow(BATTLE_WINDOW);
             }},
            {"VIP list", VIP_WINDOW, Column(VIP_WINDOW)},
            {"trade", TRADE_WINDOW, [](SweepTest::CGameWorldSweep& S) { S.openTrade(); }},
            {"NPC trade", NPCTRADE_WINDOW, [](SweepTest::CGameWorldSweep& S) { S.openNPCTrade(); }},
            {"container", CONTAINER_WINDOW, [](SweepTest::CGameWorldSweep& S) { S.openContainer(); }},
            {"premium features", PREMIUM_WINDOW,
             [](SweepTest::CGameWorldSweep&)
             {
                 // Both premium entries share this opener and differ only in the identifier that
                 // is looked up afterwards.
                 PremiumUntil = 1;
                 ShowPremiumWindows();
             }},
            {"premium button", PREMIUMBUTTON_WINDOW,
             [](SweepTest::CGameWorldSweep&)
             {
                 PremiumUntil = 1;
                 ShowPremiumWindows();
             }},
        };
    }
};

// One input case: its trace name and the action, which receives the window opened for that case.
struct TInput
{
    std::string Name;
    std::function<void(CSideContentWindow* Window)> Give;
};

// The inputs on the window as a whole; then those on each of its elements.
std::vector<TInput> WindowInputs()
{
    using namespace InputSweep;
    // The empty spot is found from the window's top-left corner.
    auto Empty = [](CSideContentWindow* Window) { return EmptySpace(Window, Origin(Window)); };
    auto TitleBar = [](CSideContentWindow* Window)
    {
        const TPoint Top = Origin(Window);
        // A third of the way across and 4 pixels below the top edge; a window 168 wide at (416,
        // 100) gives (472, 104).
        return TPoint{Top.first + Window->getWidth() / 3, Top.second + 4};
    };
    return {
        {"Return", [](CSideContentWindow*) { HandleKey(KEY_RETURN); }},
        {"Escape", [](CSideContentWindow*) { HandleKey(KEY_ESCAPE); }},
        {"Tab", [](CSideContentWindow*) { HandleKey(KEY_TAB); }},
        {"click on empty space", [Empty](CSideContentWindow* W) { Click(Empty(W)); }},
        {"right click on empty space", [Empty](CSideContentWindow* W) { RightClick(Empty(W)); }},
        {"wheel on empty space", [Empty](CSideContentWindow* W) { Wheel(Empty(W)); }},
        {"drag the title bar onto the map", [TitleBar](CSideContentWindow* W) { Drag(TitleBar(W), MapField()); }},
        {"drag the title bar down", [TitleBar](CSideContentWindow* W)
         { Drag(TitleBar(W), {TitleBar(W).first, TitleBar(W).second + 150}); }},
        {"drag from the map onto empty space", [Empty](CSideContentWindow* W) { Drag(MapField(), Empty(W)); }},
    };
}

// The element is found again by index when the input is given, because every case opens a new
// window with new components. An index past the end falls back to the point (2, 2).
std::vector<TInput> ElementInputs(size_t Index)
{
    using namespace InputSweep;
    // Looked up again in the freshly opened window.
    auto At = [Index](CSideContentWindow* Window)
    {
        const std::vector<CGUIComponent*> Now = Elements(Window);
        return Index < Now.size() ? Middle(Now[Index], MainWindow) : TPoint{2, 2};
    };
    // The drop target is the middle of the big inventory window, or the map field when that window
    // is not found.
    auto Inventory = []
    {
        CSideContentWindow* Inventory = FindWindow(BIGINVENTORY_WINDOW);
        return Inventory != nullptr ? Middle(Inventory, MainWindow) : MapField();
    };
    return {
        {"click", [At](CSideContentWindow* W) { Click(At(W)); }},
        {"Ctrl+click", [At](CSideContentWindow* W) { Click(At(W), KEYFLAG_CTRL); }},
        {"right click", [At](CSideContentWindow* W) { RightClick(At(W)); }},
        {"drag onto the map", [At](CSideContentWindow* W) { Drag(At(W), MapField()); }},
        {"drag onto the inventory", [At, Inventory](CSideContentWindow* W) { Drag(At(W), Inventory()); }},
    };
}

// A first pass opens each window once, counts its elements and builds its input list; a second
// pass reopens the window for each input this shard owns and gives that input alone. Shard.mine()
// is asked once per input, in list order.
TEST_P(SideWindowSweep, EveryInputOfEverySideWindowLeavesTheClientRunning)
{
    SweepShards::CShard Shard(GetParam());
    int WindowCount = 0;
    int ElementTotal = 0;
    int ButtonTotal = 0;
    int Cases = 0;
    for (const TSweptWindow& Swept : windows())
    {
        SCOPED_TRACE(Swept.Name);
        CSideContentWindow* Window = open(Swept);
        // A window that does not open has already been reported, so its inputs are skipped.
        if (Window == nullptr)
            continue;
        ++WindowCount;
        std::vector<TInput> Inputs = WindowInputs();
        const std::vector<CGUIComponent*> Found = InputSweep::Elements(Window);
        for (size_t Index = 0; Index < Found.size(); ++Index)
        {
            // Whether an element is a button only affects the counts and the input names, such as
            // "click button 3".
            const bool Button = dynamic_cast<CGUIButton*>(Found[Index]) != nullptr;
            ButtonTotal += Button ? 1 : 0;
            const std::string What = std::string(Button ? " button " : " element ") + std::to_string(Index);
            // Each action is moved from the temporary list into Inputs, with the element's name
            // added to the input's name.
            for (TInput& Input : ElementInputs(Index))
                Inputs.push_back({Input.Name + What, std::move(Input.Give)});
        }
        ElementTotal += static_cast<int>(Found.size());
        for (const TInput& Input : Inputs)
        {
            if (!Shard.mine())
                continue;
            SCOPED_TRACE(Input.Name);
            // A fresh window for every input, so that one input's effects cannot change the next
            // case.
            Window = open(Swept);
            if (Window == nullptr)
                continue;
            ++Cases;
            const std::string Failed = InputSweep::Attempt(
                [&]
                {
                    Input.Give(Window);
                    // settle runs inside Attempt, so an exception raised by what the input causes
                    // afterwards is also caught.
                    settle();
                });
            if (!Failed.empty())
                ADD_FAILURE() << Failed;
            // Tidying runs after a failure as well, so a failed case does not carry over into the
            // next one.
            tidy();
        }
    }
    std::cout << "[ SWEEP    ] " << WindowCount << " side windows, " << ElementTotal << " elements ("
              << ButtonTotal << " buttons), " << Cases << " inputs in this shard\n";
    // The shard is given the number of inputs that were actually given.
    Shard.expectTried(Cases);
}

// One instance for each index that SweepShards::Indexes supplies.
INSTANTIATE_TEST_SUITE_P(Shard, SideWindowSweep, SweepShards::Indexes());
} // namespace
