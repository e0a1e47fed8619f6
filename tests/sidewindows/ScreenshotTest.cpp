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

#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>

using namespace GuiTest;

namespace
{
// Creature identifier shared by the player's creature and PlayerID, so that the windows find the
// player.
constexpr uint32_t PLAYER = 0x10000001;

// Note that InitObject takes the data value before the type.
TObject Item(int Type, int Data = 0)
{
    TObject Object;
    InitObject(Object, Data, Type);
    return Object;
}

// A small explored area: grass, a road, water and two marks.
void PaintAutomap()
{
    // Clears every automap block before painting, so that no earlier test's colours show.
    InitAutomap();
    // Paints x and y from 960 to 1039, which crosses the 1024 block boundary and so fills four
    // 256x256 blocks of level 7.
    for (int x = 960; x < 1040; ++x)
        for (int y = 960; y < 1040; ++y)
        {
            int Color = 24; // green
            if (y == 1000 || x == 1010)
                Color = 129; // road
            // A disc of radius about 8.9 around 1020,975. It is tested after the road, so water
            // wins where the two overlap.
            if ((x - 1020) * (x - 1020) + (y - 975) * (y - 975) < 80)
                Color = 5; // water
            // Blocks are indexed by coordinate / 256, and inside a block x picks the row of 256.
            // For example, 1000,1000 lands in block 3,3 at index 232 * 256 + 232.
            GetAutomapBlock(x / 256, y / 256, 7).Colors[(x % 256) * 256 + y % 256] =
                static_cast<uint8_t>(Color);
        }
    SetAutomapMark(TCoordinate{1005, 990, 7}, 0, "Temple");
    SetAutomapMark(TCoordinate{985, 1010, 7}, 5, "Depot");
}

TEST(SideWindowScreenshot, StatusGroupInTwoColumns)
{
    // Two 176-pixel columns with an 8-pixel gap between them.
    CScreenshots Shots(2 * 176 + 8, 600);
    // A missing screenshot setup is reported as a failure with its reason, not skipped.
    if (!Shots.ready())
        FAIL() << Shots.whyNot();

    // Starts from an empty creature table, so that only the player exists.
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
    // Fills only odd body positions 1, 3, 5, 7 and 9 with types 101 to 109, leaving the other
    // slots empty.
    for (int Position = 1; Position <= 10; Position += 2)
        SetBodyObject(Position, Item(FirstType + Position));
    auto View = TContainerViewManager::getInstance().createContainerView(0, Item(FirstType + 1), "backpack",
                                                                         true, true, true, 8, 19, 8);
    ASSERT_NE(View, nullptr);
    // Eight items cycling through six types. Item 2 alone gets data 37.
    for (int i = 0; i < 8; ++i)
        View->Objects.push_back(Item(FirstType + i % 6, i == 2 ? 37 : 0));

    // The windows are drawn as children of this root, which is sized to the whole shot.
    CGUIComposite Root;
    Root.setSize(Shots.width(), Shots.height());
    int Left = 0, Top = 0;
    // Places each window at the current column position and moves Top down by its height. Top is
    // read after update, so it uses the height update settles on.
    auto Stack = [&](CSideContentWindow* Window)
    {
        ASSERT_NE(Window, nullptr);
        Root.appendChild(Window);
        Root.placeChild(Window, Left, Top);
        Window->update();
        Top += Window->getHeight();
    };
    Stack(ContentWindowFactory::createBigInventoryWindow(nullptr));
    Stack(CreateAutomapWindow());
    Stack(CreateStatusWindow());
    // The second column starts 8 pixels to the right of the first, back at the top.
    Left = 176 + 8;
    Top = 0;
    Stack(ContentWindowFactory::createSmallInventoryWindow(nullptr));
    Stack(ContentWindowFactory::createSkillsWindow());
    Stack(ContentWindowFactory::createContainerWindow(0));

    // Returns one shot per drawing engine. Only the first one must succeed.
    const std::vector<TShot> Frames = Shots.take("sidewindows-status", Root);
    ASSERT_TRUE(Frames[0].Drawn) << Frames[0].Why;
    // Engines 1 to 3 may be unavailable, so they are reported as skipped with their reason and do
    // not fail the test.
    for (int Index = 1; Index < 4; ++Index)
        if (!Frames[static_cast<size_t>(Index)].Drawn)
            std::cout << "[ SKIPPED  ] " << SHOT_NAMES[Index] << ": "
                      << Frames[static_cast<size_t>(Index)].Why << "\n";

    // Restores the global state that other tests share: container views, windows, deferred
    // deletions, inventory, creatures, player and automap.
    TContainerViewManager::getInstance().Views.clear();
    // Deletes the first child until none remain, because deleting changes the child list.
    while (Root.getFirstChild() != nullptr)
        Root.deleteChild(Root.getFirstChild());
    DeleteDeferredComponents();
    ClearInventory();
    ClearCreatures();
    PlayerID = 0;
    PlayerStateFlags = 0;
    InitAutomap();
}

// The minimised inventory prints its capacity and soul points on the bag
// picture: wherever a text goes, the picture must leave plain dark ground, so
// the texts stay readable and nothing of the bag shows through them.
TEST(SideWindowScreenshot, SmallInventoryTextsStandOnPlainGround)
{
    // A single 176-pixel-wide strip, enough for the minimised small inventory.
    CScreenshots Shots(176, 64);
    if (!Shots.ready())
        FAIL() << Shots.whyNot();
    const auto& Look = SkinProperties.SmallInventoryWindow;
    const int Width = Shots.width();
    // A background colour that the texts are assumed not to contain, so that any other pixel
    // counts as ink.
    const uint8_t Magenta[3] = {255, 0, 255};
    const struct
    {
        int Capacity, Soul;
    } Values[] = {{40000, 100}, {1234500, 200}};
    // Every case's window and texts, drawn engine by engine in one series:
    // each scene puts its case's values in place before it draws.
    struct TCase
    {
        CGUIComposite Root;
        std::unique_ptr<CGUIComponent> Capacity, Soul;
    };
    // Each case is kept behind a unique_ptr, so the reference &Case captured by its scenes stays
    // valid when the vector grows.
    std::vector<std::unique_ptr<TCase>> Cases;
    std::vector<std::pair<std::string, std::function<void()>>> Scenes;
    for (const auto& Value : Values)
    {
        // Set before the window is created, so that its update reads this case's values.
        PlayerCapacity = Value.Capacity;
        PlayerSoulPoints = Value.Soul;
        TCase& Case = *Cases.emplace_back(std::make_unique<TCase>());
        Case.Root.setSize(Shots.width(), Shots.height());
        CSideContentWindow* Window = ContentWindowFactory::createSmallInventoryWindow(nullptr);
        ASSERT_NE(Window, nullptr);
        Case.Root.appendChild(Window);
        Case.Root.placeChild(Window, 0, 0);
        Window->update();
        // The two texts alone, where the window prints them, on magenta.
        Case.Capacity.reset(CreateCapacity(0));
        Case.Soul.reset(CreateSoulpoints(0));
        // The scenes run later, after the loop has left the globals at the last case, so each
        // scene restores its own case's values before drawing.
        const auto Use = [Value]
        {
            PlayerCapacity = Value.Capacity;
            PlayerSoulPoints = Value.Soul;
        };
        Scenes.emplace_back("small-inventory",
                            [&Case, Use]
                            {
                                Use();
                                Case.Root.draw(SCREEN_SURFACE, Case.Root.getOffsetX(),
                                               Case.Root.getOffsetY());
                            });
        Scenes.emplace_back("small-inventory-texts",
                            [&Case, &Shots, &Magenta, Use]
                            {
                                Use();
                                GetSurface()->fillRect(SCREEN_SURFACE, 0, 0, Shots.width(), Shots.height(),
                                                       Magenta[0], Magenta[1], Magenta[2], 255);
                                Case.Capacity->draw(SCREEN_SURFACE, Look.Capacity.x, Look.Capacity.y);
                                Case.Soul->draw(SCREEN_SURFACE, Look.Soulpoints.x, Look.Soulpoints.y);
                            });
    }
    // One entry per scene, in order: for case N, entry 2N is the full window and entry 2N + 1 is
    // the texts alone. Only engine 0 is checked.
    const std::vector<std::vector<TShot>> Series = Shots.takeSeries(Scenes);
    for (size_t Number = 0; Number < Cases.size(); ++Number)
    {
        // Labels failures with the capacity divided by 100, 400 or 12345.
        SCOPED_TRACE(Values[Number].Capacity / 100);
        const std::vector<TShot>& Seen = Series[2 * Number];
        const std::vector<TShot>& Ink = Series[2 * Number + 1];
        ASSERT_TRUE(Seen[0].Drawn && Ink[0].Drawn) << Seen[0].Why << Ink[0].Why;
        // Four bytes per pixel, row by row. For example, x 10, y 2 with width 176 starts at byte
        // (352 + 10) * 4 = 1448.
        const auto At = [&](const std::vector<uint8_t>& Rgba, int x, int y)
        { return Rgba.data() + (static_cast<size_t>(y) * Width + x) * 4; };
        const auto IsInk = [&](int x, int y)
        {
            const uint8_t* P = At(Ink[0].Rgba, x, y);
            return P[0] != Magenta[0] || P[1] != Magenta[1] || P[2] != Magenta[2];
        };
        // Each text line with one pixel around it: every pixel there that is
        // not the text itself shows the ground, and the ground is one colour.
        const TGUIRectangle Places[2] = {Look.Capacity, Look.Soulpoints};
        for (const TGUIRectangle& Place : Places)
        {
            // The box starts inverted, so that the first ink pixel sets every side. Right stays -1
            // when there is no ink at all.
            int Left = Width, Top = Shots.height(), Right = -1, Bottom = -1;
            for (int y = Place.y; y < Place.y + Place.Height; ++y)
                for (int x = Place.x; x < Place.x + Place.Width; ++x)
                    if (IsInk(x, y))
                    {
                        Left = std::min(Left, x);
                        Top = std::min(Top, y);
                        Right = std::max(Right, x);
                        Bottom = std::max(Bottom, y);
                    }
            ASSERT_GE(Right, 0) << "no text at " << Place.x << "," << Place.y;
            const uint8_t* Ground = nullptr;
            int Stray = 0;
            // Scans the ink's bounding box grown by one pixel on each side.
            for (int y = Top - 1; y <= Bottom + 1; ++y)
                for (int x = Left - 1; x <= Right + 1; ++x)
                {
                    if (IsInk(x, y))
                        continue;
                    const uint8_t* P = At(Seen[0].Rgba, x, y);
                    // The first non-ink pixel becomes the reference ground colour.
                    if (Ground == nullptr)
                        Ground = P;
                    else if (std::abs(P[0] - Ground[0]) + std::abs(P[1] - Ground[1]) +
                                 std::abs(P[2] - Ground[2]) >
                             6)
                        ++Stray;
                }
            ASSERT_NE(Ground, nullptr);
            // A pixel counts as stray when its summed channel difference from the ground exceeds
            // 6. For example, 23,22,22 against 20,20,20 differs by 7.
            EXPECT_EQ(Stray, 0) << "pixels of the picture among the text at " << Place.x << "," << Place.y;
            // Dark enough for the grey numbers and the white labels.
            EXPECT_LT(Ground[0] + Ground[1] + Ground[2], 3 * 72)
                << "ground " << int{Ground[0]} << "," << int{Ground[1]} << "," << int{Ground[2]};
        }
        // Names the saved window image so that a person can look at it.
        std::cout << "[ SHOT     ] " << CScreenshots::pngPath("small-inventory", 0) << "\n";
    }
    // Removes the windows from every case's root before the roots are destroyed along with Cases.
    for (const std::unique_ptr<TCase>& Case : Cases)
        while (Case->Root.getFirstChild() != nullptr)
            Case->Root.deleteChild(Case->Root.getFirstChild());
    DeleteDeferredComponents();
    PlayerCapacity = 0;
    PlayerSoulPoints = 0;
}
} // namespace
