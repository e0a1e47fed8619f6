// The automap window: pixel and field at every zoom, the cached picture and
// what makes it rebuild, floors, zoom and scrolling, the hot keys, marks
// under the mouse, walking on a click and the menu record.
#include "StatusGroupTestSupport.h"

#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "gui/Shortcuts.h"
#include "gui/TutorialHints.h"
#include "render/Surface.h"
#include "screen/MapWindow.h"
#include "sidewindows/AutomapWindow.h"
#include "world/Automap.h"
#include "world/Map.h"
#include "world/Player.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace StatusGroupTest;

namespace
{
constexpr int HOME = 1000;
constexpr int FLOOR = 7;
// Colour indices of the 6 x 6 x 6 cube.
constexpr int RED = 180;
constexpr int GREEN = 30;

std::vector<std::string> Walks;
int WalkAnswer = 1;

void SetColor(int x, int y, int z, int Index)
{
    GetAutomapBlock(x / 256, y / 256, z).Colors[(x % 256) * 256 + y % 256] = static_cast<uint8_t>(Index);
}

class AutomapWindow : public CStatusGroupTest
{
protected:
    void SetUp() override
    {
        CStatusGroupTest::SetUp();
        InitAutomap();
        PlayerX = HOME;
        PlayerY = HOME;
        PlayerZ = FLOOR;
        AutomapZoom = 2;
        Walks.clear();
        WalkAnswer = 1;
        Saved = MapClickActions;
        MapClickActions.AutoWalk = [](int X, int Y, int Z, bool, bool) {
            Walks.push_back("walk " + std::to_string(X) + "," + std::to_string(Y) + "," + std::to_string(Z));
            return WalkAnswer;
        };
        MapClickActions.GoPath = [] { Walks.push_back("go-path"); };
        MapClickActions.Stop = [] { Walks.push_back("stop"); };
        Window = std::make_unique<CAutomapWindow>();
    }
    void TearDown() override
    {
        Window.reset();
        MapClickActions = Saved;
        InitAutomap();
        CStatusGroupTest::TearDown();
    }

    // Draws the window at (0, 0) and answers the screen colour of picture pixel (c, r).
    GuiTest::TPixel pictureAt(int c, int r)
    {
        Window->draw(SCREEN_SURFACE, 0, 0);
        return pixel(9 + c, 5 + r);
    }

    std::unique_ptr<CAutomapWindow> Window;
    TMapClickActions Saved;
};

const GuiTest::TPixel RED_PIXEL{255, 0, 0};
const GuiTest::TPixel GREEN_PIXEL{0, 255, 0};

TEST_F(AutomapWindow, PixelsAndFieldsAtEveryZoom)
{
    struct TCase
    {
        int Zoom;
        int FieldRightOfMiddle; // picture column 54
        int ClickFourRight;     // view pixel 57
        int ClickFourLeft;      // view pixel 49
        int ScrollStep;
    };
    const TCase Cases[] = {{1, 1002, 1008, 992, 24}, {2, 1001, 1004, 996, 12}, {4, 1001, 1002, 998, 6}, {8, 1000, 1001, 999, 3}};
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Zoom);
        EXPECT_EQ(AutomapPictureField(Case.Zoom, HOME, AUTOMAP_PICTURE_MIDDLE), HOME);
        EXPECT_EQ(AutomapPictureField(Case.Zoom, HOME, 54), Case.FieldRightOfMiddle);
        EXPECT_EQ(AutomapClickField(Case.Zoom, HOME, 53, 106), HOME);
        EXPECT_EQ(AutomapClickField(Case.Zoom, HOME, 57, 106), Case.ClickFourRight);
        EXPECT_EQ(AutomapClickField(Case.Zoom, HOME, 49, 106), Case.ClickFourLeft);
        Window->Zoom = Case.Zoom;
        Window->FollowPlayer = true;
        Window->scroll(4);
        EXPECT_EQ(Window->CentreX, HOME + Case.ScrollStep);
    }
}

TEST_F(AutomapWindow, PictureIsRebuiltOnlyWhenSomethingSaysSo)
{
    SetColor(HOME + 10, HOME, FLOOR, RED);
    EXPECT_EQ(pictureAt(63, 53), RED_PIXEL);
    EXPECT_FALSE(Window->Redraw);

    // The model changes without telling: the cached picture stays.
    SetColor(HOME + 10, HOME, FLOOR, GREEN);
    AutomapChanged = false;
    EXPECT_EQ(pictureAt(63, 53), RED_PIXEL);
    AutomapChanged = true;
    EXPECT_EQ(pictureAt(63, 53), GREEN_PIXEL);
    EXPECT_FALSE(AutomapChanged);

    // A change of view rebuilds it.
    SetColor(HOME + 10, HOME, FLOOR, RED);
    Window->handleEvent(107); // zoom in: 2 x 2 pixels a field
    EXPECT_EQ(pictureAt(53 + 20, 53), RED_PIXEL);

    // So does the highlight's blink phase.
    SetColor(HOME + 10, HOME, FLOOR, GREEN);
    AutomapHighlightDeadline = 1000;
    HoldGUIClock(10);
    const bool Blink = IsBlinkPhase() != 0;
    EXPECT_EQ(pictureAt(53 + 20, 53), Blink ? GREEN_PIXEL : RED_PIXEL);
    HoldGUIClock(1001);
    Window->draw(SCREEN_SURFACE, 0, 0);
    EXPECT_EQ(AutomapHighlightDeadline, 0);
}

TEST_F(AutomapWindow, PlayerCrossFollowsThePlayer)
{
    SetColor(HOME, HOME, FLOOR, RED);
    // White on a field that is not water, in the middle while following.
    EXPECT_EQ(pictureAt(53, 53), (GuiTest::TPixel{255, 255, 255}));
    EXPECT_EQ(pictureAt(50, 52), (GuiTest::TPixel{255, 255, 255}));
    // Water (blue 255) gets a black cross.
    SetColor(HOME, HOME, FLOOR, 5);
    Window->Redraw = true;
    EXPECT_EQ(pictureAt(53, 53), (GuiTest::TPixel{0, 0, 0}));
    // Scrolled away by 12 fields at zoom 2 the cross moves 12 pixels left.
    Window->scroll(4);
    EXPECT_EQ(pictureAt(53 - 12, 53), (GuiTest::TPixel{0, 0, 0}));
    // The player's next step brings the view back.
    PlayerX = HOME + 1;
    Window->draw(SCREEN_SURFACE, 0, 0);
    EXPECT_TRUE(Window->FollowPlayer);
}

TEST_F(AutomapWindow, FloorsAndZoomStopAtTheirEnds)
{
    PlayerZ = 0;
    Window->handleEvent(3);
    EXPECT_EQ(Window->CentreZ, 0);
    EXPECT_FALSE(Window->FollowPlayer);
    for (int i = 0; i < 20; ++i)
        Window->handleEvent(4);
    EXPECT_EQ(Window->CentreZ, 15);
    Window->Zoom = 8;
    Window->Redraw = false;
    Window->handleEvent(107);
    EXPECT_EQ(Window->Zoom, 8);
    Window->Zoom = 1;
    Window->handleEvent(108);
    EXPECT_EQ(Window->Zoom, 1);
    Window->handleEvent(106);
    EXPECT_TRUE(Window->FollowPlayer);
    EXPECT_TRUE(Window->Redraw);
}

TEST_F(AutomapWindow, HotKeysAndTheZoomOption)
{
    struct TKey
    {
        int Key;
        int Zoom;
        int CentreX;
        int CentreY;
        int CentreZ;
    };
    // From zoom 2 at (1000, 1000, 7), one key after the other.
    const TKey Keys[] = {
        {KEY_UP | KEYFLAG_ALT, 2, HOME, HOME - 12, FLOOR},       {KEY_END | KEYFLAG_ALT, 4, HOME, HOME - 12, FLOOR},
        {KEY_LEFT | KEYFLAG_ALT, 4, HOME - 6, HOME - 12, FLOOR}, {KEY_HOME | KEYFLAG_ALT, 2, HOME - 6, HOME - 12, FLOOR},
        {KEY_DOWN | KEYFLAG_ALT, 2, HOME - 6, HOME, FLOOR},      {KEY_RIGHT | KEYFLAG_ALT, 2, HOME + 6, HOME, FLOOR},
        {KEY_PAGEUP | KEYFLAG_ALT, 2, HOME + 6, HOME, 6},        {KEY_PAGEDOWN | KEYFLAG_ALT, 2, HOME + 6, HOME, 7},
    };
    for (const TKey& Key : Keys)
    {
        EXPECT_TRUE(DispatchShortcut(Key.Key));
        EXPECT_EQ((std::vector<int>{Window->Zoom, Window->CentreX, Window->CentreY, Window->CentreZ}),
                  (std::vector<int>{Key.Zoom, Key.CentreX, Key.CentreY, Key.CentreZ}))
            << Key.Key;
    }
    Window->Zoom = 8;
    Window.reset();
    EXPECT_EQ(AutomapZoom, 8);
    EXPECT_FALSE(DispatchShortcut(KEY_END | KEYFLAG_ALT));

    AutomapZoom = 3;
    Window = std::make_unique<CAutomapWindow>();
    EXPECT_EQ(Window->Zoom, 2);
}

TEST_F(AutomapWindow, MarksUnderTheMouse)
{
    // Two marks of one block within reach: the later one lies on top.
    ASSERT_TRUE(SetAutomapMark(TCoordinate{HOME + 5, HOME, FLOOR}, 1, "first"));
    ASSERT_TRUE(SetAutomapMark(TCoordinate{HOME + 6, HOME, FLOOR}, 2, "second"));
    // Across a block border (1024): the block searched first wins, even when farther.
    ASSERT_TRUE(SetAutomapMark(TCoordinate{1023, HOME, FLOOR}, 3, "west block"));
    ASSERT_TRUE(SetAutomapMark(TCoordinate{1024, HOME, FLOOR}, 4, "east block"));
    CAutomapDisplay* Display = Window->Display;
    EXPECT_STREQ(Display->getMarkAt(58, 53).Text, "second");
    EXPECT_STREQ(Display->getMarkAt(54, 53).Text, "second");
    EXPECT_STREQ(Display->getMarkAt(53, 53).Text, "first");
    EXPECT_EQ(Display->getMarkAt(52, 53).x, 0);
    EXPECT_STREQ(Display->getMarkAt(77, 53).Text, "west block");
    EXPECT_STREQ(Display->getMarkAt(82, 53).Text, "east block");
    EXPECT_EQ(Display->getMarkAt(58, 60).x, 0);

    // The tooltip is the mark's text.
    SetTooltipText(nullptr);
    Window->mouseHover(9 + 59, 5 + 53);
    ASSERT_NE(TooltipText, nullptr);
    EXPECT_STREQ(TooltipText, "second");

    // A left click walks to the mark's field, elsewhere to the clicked field.
    Display->leftButtonUp(57, 55, 0);
    Display->leftButtonUp(53, 20, 0);
    WalkAnswer = 2;
    Display->leftButtonUp(20, 53, 0);
    WalkAnswer = 0;
    Display->leftButtonUp(20, 53, 0);
    EXPECT_EQ(Walks, (std::vector<std::string>{"walk 1006,1000,7", "go-path", "walk 1000,967,7", "go-path",
                                               "walk 967,1000,7", "stop", "walk 967,1000,7"}));
}

TEST_F(AutomapWindow, RightClickPostsTheMenuRecord)
{
    ASSERT_TRUE(SetAutomapMark(TCoordinate{HOME + 5, HOME, FLOOR}, 1, "depot"));
    MessageQueue.clearMessages();
    CAutomapDisplay* Display = Window->Display;
    EXPECT_TRUE(Display->rightClick(59, 54, 0));
    EXPECT_TRUE(Display->rightClick(10, 10, 0));
    ASSERT_EQ(MessageQueue.m_Queue.size(), 2u);
    TQueuedMessage* Message = MessageQueue.getMessage();
    EXPECT_EQ(Message->Type, MESSAGE_AUTOMAP_MENU);
    const auto* Data = reinterpret_cast<const TAutomapMenuData*>(Message->Data1);
    EXPECT_EQ((std::vector<int>{Data->Coordinate.x, Data->Coordinate.y, Data->Coordinate.z}),
              (std::vector<int>{HOME + 6, HOME + 1, FLOOR}));
    EXPECT_STREQ(Data->Mark.Text, "depot");
    EXPECT_EQ(Data->Window, Window.get());
    Message->releaseData();
    delete Message;
    Message = MessageQueue.getMessage();
    Data = reinterpret_cast<const TAutomapMenuData*>(Message->Data1);
    EXPECT_EQ(Data->Mark.x, 0);
    EXPECT_EQ(Data->Mark.Text[0], 0);
    EXPECT_EQ(Data->Coordinate.x, HOME - 43);
    Message->releaseData();
    delete Message;
}

TEST_F(AutomapWindow, WheelZoomsAndTheRoseScrolls)
{
    EXPECT_FALSE(Window->Display->mouseWheel(0, 0, 1));
    EXPECT_EQ(Window->Zoom, 4);
    EXPECT_FALSE(Window->Display->mouseWheel(0, 0, 2));
    EXPECT_FALSE(Window->Display->mouseWheel(0, 0, 6));
    EXPECT_EQ(Window->Zoom, 2);

    struct TZone
    {
        int x, y;
        int CentreX, CentreY;
        bool Follow;
    };
    // The rose is 43 x 43; its middle is (21, 21). Each click follows the last.
    const TZone Zones[] = {{21, 3, HOME, HOME - 12, false},  {21, 40, HOME, HOME, false},  {2, 21, HOME - 12, HOME, false},
                           {42, 21, HOME, HOME, false},      {0, 0, HOME, HOME, false},    {21, 21, HOME, HOME, true}};
    for (const TZone& Zone : Zones)
    {
        EXPECT_TRUE(Window->Rose->leftButtonUp(Zone.x, Zone.y, 0));
        EXPECT_EQ((std::vector<int>{Window->CentreX, Window->CentreY, Window->FollowPlayer}),
                  (std::vector<int>{Zone.CentreX, Zone.CentreY, Zone.Follow}))
            << Zone.x << "," << Zone.y;
    }
}
} // namespace
