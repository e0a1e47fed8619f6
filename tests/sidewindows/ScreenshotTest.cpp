// The windows of the status group as a player sees them: the fixed column
// with the big inventory, automap and status bars, and a second column with
// the small inventory, the skills window and a paged container, drawn with
// the generated data files for a person to look at.
#include "../gui/Screenshot.h"

#include "foundation/HotKeys.h"
#include "foundation/Options.h"
#include "gui/DeferredDelete.h"
#include "gui/SkinProperties.h"
#include "render/Surface.h"
#include "sidewindows/AutomapWindow.h"
#include "sidewindows/ContentWindowFactory.h"
#include "sidewindows/StatusWindow.h"
#include "state/ContainerViews.h"
#include "state/Inventory.h"
#include "world/Automap.h"
#include "world/Creatures.h"
#include "world/Map.h"
#include "world/Objects.h"
#include "world/Player.h"

#include <gtest/gtest.h>

#include <iostream>

using namespace GuiTest;

namespace
{
constexpr uint32_t PLAYER = 0x10000001;

TObject Item(int Type, int Data = 0)
{
    TObject Object;
    InitObject(Object, Data, Type);
    return Object;
}

// A small explored area: grass, a road, water and two marks.
void PaintAutomap()
{
    InitAutomap();
    for (int x = 960; x < 1040; ++x)
        for (int y = 960; y < 1040; ++y)
        {
            int Color = 24; // green
            if (y == 1000 || x == 1010)
                Color = 129; // road
            if ((x - 1020) * (x - 1020) + (y - 975) * (y - 975) < 80)
                Color = 5; // water
            GetAutomapBlock(x / 256, y / 256, 7).Colors[(x % 256) * 256 + y % 256] = static_cast<uint8_t>(Color);
        }
    SetAutomapMark(TCoordinate{1005, 990, 7}, 0, "Temple");
    SetAutomapMark(TCoordinate{985, 1010, 7}, 5, "Depot");
}

TEST(SideWindowScreenshot, StatusGroupInTwoColumns)
{
    CScreenshots Shots(2 * 176 + 8, 600);
    if (!Shots.ready())
        GTEST_SKIP() << Shots.whyNot();

    ClearCreatures();
    TCreature* Player = NewCreature(0, PLAYER);
    PlayerID = PLAYER;
    Player->PKFlag = 2;
    PlayerStateFlags = 0x0002 | 0x0001 | 0x4000;
    PlayerX = PlayerY = 1000;
    PlayerZ = 7;
    PlayerHitPoints = 185;
    PlayerMaxHitPoints = 245;
    PlayerMana = 40;
    PlayerMaxMana = 150;
    PlayerCapacity = 123456;
    PlayerSoulPoints = 100;
    PlayerExperience = 1234567;
    PlayerLevel = 42;
    PlayerLevelPercent = 37;
    PlayerStamina = 2300;
    ExperienceBar = StaminaBar = true;
    SetSkillBar(2, true);
    AttackMode = 1;
    ChaseMode = 1;
    SecureMode = true;
    PvPMode = 0;
    PaintAutomap();
    const int FirstType = 100;
    for (int Position = 1; Position <= 10; Position += 2)
        SetBodyObject(Position, Item(FirstType + Position));
    auto View = TContainerViewManager::getInstance().createContainerView(0, Item(FirstType + 1), "backpack", true,
                                                                         true, true, 8, 19, 8);
    ASSERT_NE(View, nullptr);
    for (int i = 0; i < 8; ++i)
        View->Objects.push_back(Item(FirstType + i % 6, i == 2 ? 37 : 0));

    CGUIComposite Root;
    Root.setSize(Shots.width(), Shots.height());
    int Left = 0, Top = 0;
    auto Stack = [&](CSideContentWindow* Window) {
        ASSERT_NE(Window, nullptr);
        Root.appendChild(Window);
        Root.placeChild(Window, Left, Top);
        Window->update();
        Top += Window->getHeight();
    };
    Stack(ContentWindowFactory::createBigInventoryWindow(nullptr));
    Stack(CreateAutomapWindow());
    Stack(CreateStatusWindow());
    Left = 176 + 8;
    Top = 0;
    Stack(ContentWindowFactory::createSmallInventoryWindow(nullptr));
    Stack(ContentWindowFactory::createSkillsWindow());
    Stack(ContentWindowFactory::createContainerWindow(0));

    const std::vector<TShot> Frames = Shots.take("sidewindows-status", Root);
    ASSERT_TRUE(Frames[0].Drawn) << Frames[0].Why;
    for (int Index = 1; Index < 4; ++Index)
        if (!Frames[static_cast<size_t>(Index)].Drawn)
            std::cout << "[ SKIPPED  ] " << SHOT_NAMES[Index] << ": " << Frames[static_cast<size_t>(Index)].Why << "\n";

    TContainerViewManager::getInstance().Views.clear();
    while (Root.getFirstChild() != nullptr)
        Root.deleteChild(Root.getFirstChild());
    DeleteDeferredComponents();
    ClearInventory();
    ClearCreatures();
    PlayerID = 0;
    PlayerStateFlags = 0;
    InitAutomap();
}
} // namespace
