// The trade windows, the battle list and two context menus on the game
// screen, drawn with the generated data files, for a person to look at.
#include "../gui/Screenshot.h"

#include "app/ControlState.h"
#include "app/InputObjects.h"
#include "foundation/HotKeys.h"
#include "foundation/TextUtils.h"
#include "net/ItemHandlers.h"
#include "render/Surface.h"
#include "screen/GameScreenServices.h"
#include "screen/MainWindow.h"
#include "sidewindows/ContentWindowFactory.h"
#include "sidewindows/ContextMenus.h"
#include "state/Inventory.h"
#include "state/Talk.h"
#include "world/Creatures.h"
#include "world/Map.h"
#include "world/Objects.h"
#include "world/Player.h"

#include <gtest/gtest.h>

#include <iostream>
#include <vector>

using namespace GuiTest;

namespace
{
// Item types of the generated data that can be taken, in type order.
std::vector<int> TakeableTypes(size_t Count)
{
    // Walks the type range from min across d types and stops once Count types are found. Fewer
    // come back if the range runs out, which the test catches with ASSERT_GE.
    std::vector<int> Types;
    for (int Type = ObjectProperties->min;
         Types.size() < Count && Type < ObjectProperties->min + ObjectProperties->d; ++Type)
    {
        // Containers are skipped even when they can be taken.
        if (GetTypeFlag(Type, TAKE) && !GetTypeFlag(Type, CONTAINER))
            Types.push_back(Type);
    }
    return Types;
}

// One object per type. Cumulative types get 25 as their data, so each stack carries a count.
void Offer(TTradeOffer& Offer, const char* Name, const std::vector<int>& Types)
{
    CopyText(Offer.Name, Name, sizeof(Offer.Name));
    Offer.Count = static_cast<int>(Types.size());
    for (size_t i = 0; i < Types.size(); ++i)
        InitObject(Offer.Objects[i], GetTypeFlag(Types[i], CUMULATIVE) ? 25 : 0, Types[i]);
}

// Places a creature on the player's floor at (dx, dy) from the player, with the given health,
// skull flag and party flag.
void Creature(uint32_t Id, const char* Name, int dx, int dy, int Health, int Skull, int Party)
{
    TCreature* Record = NewCreature(0, Id);
    CopyText(Record->Name, Name, sizeof(Record->Name));
    Record->X = PlayerX + dx;
    Record->Y = PlayerY + dy;
    Record->Z = PlayerZ;
    Record->OnMap = true;
    Record->Health = Health;
    Record->PKFlag = Skull;
    Record->PARTYFlag = Party;
}

// Only the first frame has to draw. The other three print a gtest-style SKIPPED line with their
// reason, so their absence does not fail the run.
void Report(const std::vector<TShot>& Frames)
{
    ASSERT_TRUE(Frames[0].Drawn) << Frames[0].Why;
    for (int Index = 1; Index < 4; ++Index)
    {
        if (!Frames[static_cast<size_t>(Index)].Drawn)
            std::cout << "[ SKIPPED  ] " << SHOT_NAMES[Index] << ": "
                      << Frames[static_cast<size_t>(Index)].Why << "\n";
    }
}

TEST(SideWindowScreenshot, TradeWindowsAndMenusOnTheGameScreen)
{
    CScreenshots Shots(800, 600);
    // FAIL ends the test here when screenshots cannot be taken.
    if (!Shots.ready())
        FAIL() << Shots.whyNot();
    InstallSideWindowServices(SideWindowFactoryServices());
    OpenDialogCount = 0;
    InitTalk();
    ClearCreatures();
    PlayerX = 1000;
    PlayerY = 1000;
    PlayerZ = 7;
    PlayerID = 0x10000001;
    // The player's ID matches this creature, so it is the player's own record on the map.
    Creature(PlayerID, "Tobias", 0, 0, 100, 0, 4);
    Creature(0x10000002, "Marlene", 1, 0, 80, 0, 5);
    Creature(0x10000003, "Sir Bartholomew the Magnificent", -2, 1, 35, 3, 0);
    Creature(0x10000004, "Quirin", 3, -2, 10, 0, 1);
    // The third creature is the attacked one, so the battle list shows it marked.
    AttackedCreatureID = 0x10000003;
    // Needs eight distinct types: three for the own offer and five for the counter offer, the
    // first four of which also serve as wares.
    const std::vector<int> Types = TakeableTypes(8);
    ASSERT_GE(Types.size(), 8u);

    CreateMainWindow(800, 600);
    MainWindow->switchScreen(true);
    MainWindow->openWindow(BATTLE_WINDOW);
    Offer(OwnOffer, "Tobias", {Types[0], Types[1], Types[2]});
    OpenTradeWindow();
    Offer(CounterOffer, "Marlene", {Types[3], Types[4], Types[5], Types[6], Types[7]});
    UpdateTradeWindow();

    const char* Names[] = {"sword", "shield", "mace", "arrow"};
    // The wares are built in a zeroed byte buffer and read as TNPCWare, then freed as char, the
    // type they were allocated with. Weights are 350, 850, 1350 and 1850. Buy prices are 15, 30,
    // 4000 and 60. Sell prices are 5, 10, 15 and 20.
    auto* Wares = reinterpret_cast<TNPCWare*>(new char[sizeof(TNPCWare) * 4]());
    for (int i = 0; i < 4; ++i)
    {
        Wares[i].Type = Types[static_cast<size_t>(i)];
        CopyText(Wares[i].Name, Names[i], sizeof(Wares[i].Name));
        Wares[i].Weight = 350 + 500 * i;
        Wares[i].BuyPrice = i == 2 ? 4000 : 15 * (i + 1);
        Wares[i].SellPrice = 5 * (i + 1);
        Wares[i].WindowData = -1;
    }
    OpenNPCTradeWindow(4, Wares);
    delete[] reinterpret_cast<char*>(Wares);
    auto* Goods = reinterpret_cast<TPlayerGood*>(new char[sizeof(TPlayerGood)]());
    // One good, of the first type.
    Goods[0] = {Types[0], 0, 3};
    SetNPCTradeGoods(Goods, 1234, 1);
    delete[] reinterpret_cast<char*>(Goods);
    // The object menu on another player, over the game screen.
    TObject Looked;
    InitObject(Looked, 0, Types[0]);
    // The first type is both looked at and used at position (0xFFFF, 3, 0). The menu belongs to
    // the second creature.
    SetLookedObject(Looked, 0, 0xFFFF, 3, 0);
    SetUsedObject(Looked, 0, 0xFFFF, 3, 0);
    ContextCreatureID = 0x10000002;
    CObjectContextMenu ObjectMenu(240, 160, 800, 600);
    // The wares menu opened at the bottom right flips up and left.
    CWaresListContextMenu WaresMenu(true, 790, 590, 800, 600);
    // Each frame redraws the whole main window first. The menus are then drawn at their own
    // offsets on top of it.
    for (const std::vector<TShot>& Frames : Shots.takeSeries(
             {{"trade-windows", [] { MainWindow->draw(SCREEN_SURFACE, 0, 0); }},
              {"object-menu",
               [&ObjectMenu]
               {
                   MainWindow->draw(SCREEN_SURFACE, 0, 0);
                   ObjectMenu.draw(SCREEN_SURFACE, ObjectMenu.getOffsetX(), ObjectMenu.getOffsetY());
               }},
              {"wares-menu", [&WaresMenu]
               {
                   MainWindow->draw(SCREEN_SURFACE, 0, 0);
                   WaresMenu.draw(SCREEN_SURFACE, WaresMenu.getOffsetX(), WaresMenu.getOffsetY());
               }}}))
        Report(Frames);

    // Every global the test touched is reset, so later tests start with no creatures, offers,
    // dialogs, attack or context target, and no installed services.
    DeleteMainWindow();
    ClearCreatures();
    AttackedCreatureID = 0;
    ContextCreatureID = 0;
    ClearObjectRecords();
    OwnOffer.Count = CounterOffer.Count = 0;
    ExitTalk();
    OpenDialogCount = 0;
    InstallSideWindowServices({});
}
} // namespace
