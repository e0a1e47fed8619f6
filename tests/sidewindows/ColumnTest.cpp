#include "SideWindowHarness.h"

#include "foundation/HotKeys.h"
#include "gui/Buttons.h"
#include "gui/Frames.h"
#include "gui/SkinProperties.h"
#include "sidewindows/DialogWindow.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

using namespace SideWindowTest;

namespace
{
constexpr int W = 176;

struct TWindowSpec
{
    int Height;
    int Minimum;
    bool Closable = true;
    int Maximum = INT_MAX;
};

// Windows get identifiers 101, 102, ... from the top.
struct TArrangeCase
{
    const char* Name;
    int ColumnHeight;
    std::vector<TWindowSpec> Windows;
    int Strategy;
    // GROWN and SHRUNK: the window's new height; REMOVED: the window deleted;
    // FIT: the column's new height; INSERT: the new window (identifier 200).
    int Index;
    int Value;
    TWindowSpec Inserted;
    std::vector<int> Identifiers;
    std::vector<int> Offsets;
    std::vector<int> Heights;
    std::vector<int> Closed;
    int FreeHeight;
};

class Column : public CSideWindowTest
{
protected:
    // The column with the windows stacked in it; a window may start below
    // its minimum.
    CDialogWindow& build(int Height, const std::vector<TWindowSpec>& Specs)
    {
        CDialogWindow& C = column(Height);
        Windows.clear();
        for (size_t i = 0; i < Specs.size(); ++i)
            Windows.push_back(add(C, 101 + static_cast<int>(i), Specs[i]));
        C.arrange(STRATEGY_REMOVED, nullptr);
        return C;
    }
    static CTestWindow* make(int Identifier, const TWindowSpec& Spec)
    {
        auto* Window = new CTestWindow(Identifier, 0, Spec.Closable, Spec.Maximum);
        Window->setSize(W, Spec.Height);
        Window->Minimum = Spec.Minimum;
        return Window;
    }
    static CTestWindow* add(CDialogWindow& C, int Identifier, const TWindowSpec& Spec)
    {
        CTestWindow* Window = make(Identifier, Spec);
        const int Minimum = Window->Minimum;
        Window->Minimum = 0;
        C.appendChild(Window);
        Window->Minimum = Minimum;
        return Window;
    }
    // Sets a height as a resizer would, without the window's own re-arranging.
    static void force(CTestWindow* Window, int Height)
    {
        const int Minimum = Window->Minimum;
        Window->Minimum = 0;
        Window->setSize(Window->getWidth(), Height);
        Window->Minimum = Minimum;
    }
    std::vector<int> closed() const
    {
        std::vector<int> Result;
        for (CTestWindow* Window : Windows)
            if (Window->ClosingCalls > 0)
                Result.push_back(Window->getIdentifier());
        return Result;
    }

    std::vector<CTestWindow*> Windows;
};

const TArrangeCase ARRANGE_CASES[] = {
    // A grown window: height comes back from below it, the lowest first.
    {"GrownTakesFromTheLowest", 200, {{50, 20}, {80, 20}, {50, 20}}, STRATEGY_GROWN, 1, 120, {},
     {101, 102, 103}, {0, 50, 170}, {50, 120, 30}, {}, 0},
    {"GrownTakesFromItselfNext", 200, {{50, 20}, {80, 20}, {50, 20}}, STRATEGY_GROWN, 1, 150, {},
     {101, 102, 103}, {0, 50, 180}, {50, 130, 20}, {}, 0},
    {"GrownShrinksTheGrownWindowBack", 40, {{20, 20}, {20, 20}}, STRATEGY_GROWN, 1, 30, {},
     {101, 102}, {0, 20}, {20, 20}, {}, 0},
    {"GrownNeverCloses", 40, {{20, 20}, {20, 20}, {10, 10}}, STRATEGY_GROWN, 0, 20, {},
     {101, 102, 103}, {0, 20, 40}, {20, 20, 10}, {}, -10},
    {"GrownPassesOverWindowsBelowTheirMinimum", 50, {{10, 20}, {40, 20}}, STRATEGY_GROWN, 1, 60, {},
     {101, 102}, {0, 10}, {10, 40}, {}, 0},
    {"GrownWithRoomChangesNothing", 300, {{50, 20}, {80, 20}}, STRATEGY_GROWN, 0, 90, {},
     {101, 102}, {0, 90}, {90, 80}, {}, 130},
    // A shrunk window hands its height to the windows below, the last first.
    {"ShrunkGivesToTheLast", 200, {{50, 20}, {50, 20}, {50, 20}}, STRATEGY_SHRUNK, 0, 30, {},
     {101, 102, 103}, {0, 30, 80}, {30, 50, 70}, {}, 50},
    {"ShrunkGivesUpwardsPastAMaximum", 200, {{50, 20}, {50, 20}, {50, 20, true, 55}}, STRATEGY_SHRUNK, 0, 30, {},
     {101, 102, 103}, {0, 30, 95}, {30, 65, 55}, {}, 50},
    {"ShrunkLastEnlargesTheFreeHeight", 200, {{50, 20}, {50, 20}, {50, 20}}, STRATEGY_SHRUNK, 2, 30, {},
     {101, 102, 103}, {0, 50, 100}, {50, 50, 30}, {}, 70},
    // Inserting makes room for the new window's minimum from the bottom.
    {"InsertIntoFreeHeight", 200, {{60, 20}, {60, 20}}, STRATEGY_INSERT, 0, 0, {100, 30},
     {101, 102, 200}, {0, 60, 120}, {60, 60, 80}, {}, 0},
    {"InsertShrinksTheLast", 200, {{90, 20}, {90, 20}}, STRATEGY_INSERT, 0, 0, {100, 40},
     {101, 102, 200}, {0, 90, 160}, {90, 70, 40}, {}, 0},
    {"InsertClosesWhatCannotGiveWay", 100, {{50, 40}, {50, 40}}, STRATEGY_INSERT, 0, 0, {60, 30},
     {101, 200}, {0, 50}, {50, 50}, {102}, 0},
    {"InsertKeepsWindowsThatMayNotClose", 100, {{50, 40, false}, {50, 40, false}}, STRATEGY_INSERT, 0, 0, {60, 30},
     {101, 102, 200}, {0, 40, 80}, {40, 40, 30}, {}, -10},
    // Removing closes the gap.
    {"RemovedClosesTheGap", 200, {{50, 20}, {60, 20}, {70, 20}}, STRATEGY_REMOVED, 1, 0, {},
     {101, 103}, {0, 50}, {50, 70}, {102}, 80},
    // A shorter column keeps the top, shrinks the first that does not fit and
    // closes what cannot get its minimum below it.
    {"FitShrinksThenCloses", 200, {{50, 20}, {60, 20}, {70, 20}}, STRATEGY_FIT, 0, 100, {},
     {101, 102}, {0, 50}, {50, 50}, {103}, 0},
    {"FitOffersAClosedWindowsHeightBelow", 200, {{50, 20}, {60, 55}, {30, 20}}, STRATEGY_FIT, 0, 100, {},
     {101, 103}, {0, 50}, {50, 30}, {102}, 20},
    {"FitNeverClosesAWindowThatMayNotClose", 200, {{50, 20}, {60, 20}, {70, 20, false}}, STRATEGY_FIT, 0, 100, {},
     {101, 102, 103}, {0, 50, 100}, {50, 50, 20}, {}, -20},
    {"FitKeepsSizesAtZeroOrMore", 200, {{50, 50, false}, {50, 20}, {30, 30, false}}, STRATEGY_FIT, 0, 60, {},
     {101, 103}, {0, 50}, {50, 30}, {102}, -20},
    {"FitTallerColumnChangesNothing", 100, {{50, 20}, {40, 20}}, STRATEGY_FIT, 0, 300, {},
     {101, 102}, {0, 50}, {50, 40}, {}, 210},
};

class ColumnArrange : public Column, public ::testing::WithParamInterface<TArrangeCase>
{
};
} // namespace

TEST_P(ColumnArrange, Table)
{
    const TArrangeCase& Case = GetParam();
    CDialogWindow& C = build(Case.ColumnHeight, Case.Windows);
    switch (Case.Strategy)
    {
    case STRATEGY_GROWN:
    case STRATEGY_SHRUNK:
        force(Windows.at(static_cast<size_t>(Case.Index)), Case.Value);
        C.arrange(Case.Strategy, Windows.at(static_cast<size_t>(Case.Index)));
        break;
    case STRATEGY_INSERT:
    {
        CTestWindow* New = make(200, Case.Inserted);
        Windows.push_back(New);
        C.arrange(STRATEGY_INSERT, New);
        break;
    }
    case STRATEGY_REMOVED:
        C.deleteChild(Windows.at(static_cast<size_t>(Case.Index)));
        break;
    case STRATEGY_FIT:
        C.setSize(W, Case.Value);
        break;
    default:
        FAIL();
    }
    EXPECT_EQ(Identifiers(&C), Case.Identifiers);
    EXPECT_EQ(Offsets(&C), Case.Offsets);
    EXPECT_EQ(Heights(&C), Case.Heights);
    EXPECT_EQ(closed(), Case.Closed);
    EXPECT_EQ(C.getFreeHeight(), Case.FreeHeight);
    for (CGUIComponent* Child = C.getFirstChild(); Child != nullptr; Child = Child->getNext())
        EXPECT_EQ(Child->getWidth(), W);
    EXPECT_FALSE(C.isBusy());
}

INSTANTIATE_TEST_SUITE_P(Strategies, ColumnArrange, ::testing::ValuesIn(ARRANGE_CASES),
                         [](const ::testing::TestParamInfo<TArrangeCase>& Info) { return Info.param.Name; });

TEST_F(Column, ClosedWindowsLiveUntilTheDispatchHasUnwound)
{
    CDialogWindow& C = build(100, {{50, 20}, {50, 20}});
    CTestWindow* Second = Windows[1];
    C.deleteChild(Second);
    EXPECT_EQ(Second->getParent(), nullptr);
    EXPECT_EQ(Second->ClosingCalls, 1);
    EXPECT_EQ(C.hasContentWindow(102), nullptr);
    Windows.pop_back();
    deleteDeferred();
    EXPECT_EQ(Identifiers(&C), std::vector<int>{101});
}

// A pass that throws leaves the column ready for the next one.
TEST_F(Column, AThrowingPassRestoresItsFlags)
{
    CDialogWindow& C = build(200, {{50, 20}, {50, 20}});
    GuiTest::ExpectFailure([&] { C.arrange(STRATEGY_SHRUNK, nullptr); }, "Work!=NULL");
    EXPECT_FALSE(C.isBusy());
    GuiTest::ExpectFailure([&] { C.arrange(3, nullptr); }, "unknown strategy");
    EXPECT_FALSE(C.isBusy());
    // The free height is recorded again after the failed shrink.
    C.arrange(STRATEGY_REMOVED, nullptr);
    EXPECT_EQ(C.getLastFreeHeight(), 100);
    CTestWindow Stranger(1, 0);
    GuiTest::ExpectFailure([&] { C.arrange(STRATEGY_MOVE, &Stranger); }, "Search!=NULL");
    EXPECT_FALSE(C.isBusy());
    C.arrange(STRATEGY_MOVE, nullptr);
}

TEST_F(Column, ReentrantArrangeChangesNothing)
{
    CDialogWindow& C = build(100, {{50, 20}, {40, 20}});

    // A window whose setSize re-arranges its column from inside a pass.
    struct CReentrant : CTestWindow
    {
        using CTestWindow::CTestWindow;
        void setSize(int _Width, int _Height) override
        {
            CTestWindow::setSize(_Width, _Height);
            if (auto* Parent = dynamic_cast<CDialogWindow*>(getParent()))
            {
                EXPECT_TRUE(Parent->isBusy());
                Parent->arrange(STRATEGY_INSERT, nullptr);
            }
        }
    };
    auto* Window = new CReentrant(103, 20);
    Window->setSize(W, 30);
    C.arrange(STRATEGY_INSERT, Window);
    // Room for the new window's minimum only: the last window gives 10.
    EXPECT_EQ(Heights(&C), (std::vector<int>{50, 30, 20}));
    EXPECT_FALSE(C.isBusy());
}

// A width change reaches every window that is left, even when a window's own
// re-arranging closes the one after it.
TEST_F(Column, WidthReachesEveryRemainingWindow)
{
    CDialogWindow& C = column(200);
    CContentWindow* First = MakeContentWindow(101, new CTestBody(20), 50);
    C.appendChild(First);
    CContentWindow* Second = MakeContentWindow(102, new CTestBody(80), 100);
    C.appendChild(Second);
    auto* Third = new CTestWindow(103, 20, false);
    Third->setSize(W, 20);
    C.appendChild(Third);
    C.arrange(STRATEGY_REMOVED, nullptr);
    C.setSize(190, 90);
    EXPECT_EQ(Identifiers(&C), (std::vector<int>{101, 103}));
    EXPECT_EQ(First->getWidth(), 190);
    EXPECT_EQ(Third->getWidth(), 190);
}

struct TDragCase
{
    int Top;
    std::vector<int> Order;
};

class ColumnDrag : public Column, public ::testing::WithParamInterface<TDragCase>
{
};

// Window 102 (80 high between a 60 and a 40 window) dragged to a top: it
// swaps upwards once its top passes the middle of the one above (30), and
// downwards once its bottom passes the middle of the one below (160).
TEST_P(ColumnDrag, SwapsAtTheMiddle)
{
    CDialogWindow& C = build(300, {{60, 20}, {80, 20}, {40, 20}});
    CTestWindow* Dragged = Windows[1];
    Dragged->setOffset(0, GetParam().Top);
    C.arrange(STRATEGY_MOVE, Dragged);
    EXPECT_EQ(Identifiers(&C), GetParam().Order);
    EXPECT_EQ(Dragged->getOffsetY(), GetParam().Top);
    EXPECT_EQ(C.getDraggedWindow(), Dragged);
    C.arrange(STRATEGY_MOVE, nullptr);
    EXPECT_EQ(C.getDraggedWindow(), nullptr);
    int y = 0;
    for (CGUIComponent* Child = C.getFirstChild(); Child != nullptr; Child = Child->getNext())
    {
        EXPECT_EQ(Child->getOffsetY(), y);
        y += Child->getHeight();
    }
}

INSTANTIATE_TEST_SUITE_P(Tops, ColumnDrag,
                         ::testing::Values(TDragCase{29, {102, 101, 103}}, TDragCase{30, {101, 102, 103}},
                                           TDragCase{80, {101, 102, 103}}, TDragCase{81, {101, 103, 102}}));

TEST_F(Column, DraggingWithTheMouseClampsAndDrawsTheGap)
{
    CDialogWindow& C = column(300);
    CContentWindow* Top = MakeContentWindow(101, new CTestBody(20), 60);
    C.appendChild(Top);
    CContentWindow* Dragged = MakeContentWindow(102, new CTestBody(20), 80);
    C.appendChild(Dragged);
    C.arrange(STRATEGY_REMOVED, nullptr);

    // The press lands in the title bar beside the caption: the drag begins.
    ASSERT_TRUE(C.leftButtonDown(60, 60 + 5, 0));
    EXPECT_TRUE(Dragged->isDragging());
    C.mouseMove(60, 60 + 5 - 500);
    EXPECT_EQ(Dragged->getOffsetY(), 0);
    EXPECT_EQ(Identifiers(&C), (std::vector<int>{102, 101}));
    C.mouseMove(60, 1000);
    EXPECT_EQ(Dragged->getOffsetY(), 300 - 80);
    EXPECT_EQ(Identifiers(&C), (std::vector<int>{101, 102}));

    recording()->Filled.clear();
    C.draw(SCREEN_SURFACE, 10, 20);
    const TFilledRect Gap{SCREEN_SURFACE, 10, 20 + 60, W, 80, 0, 0, 0, 255};
    EXPECT_NE(std::find(recording()->Filled.begin(), recording()->Filled.end(), Gap), recording()->Filled.end());

    C.leftButtonUp(60, 1000, 0);
    EXPECT_FALSE(Dragged->isDragging());
    EXPECT_EQ(Dragged->getOffsetY(), 60);
    EXPECT_EQ(C.getCapture(), nullptr);
}

// A window taller than its column stays at the top: the bottom bound comes first.
TEST_F(Column, ADragClampAppliesTheTopBoundLast)
{
    CDialogWindow& C = column(100);
    auto* Window = new CSimpleContentWindow(AUTOMAP_WINDOW, false);
    Window->setSize(W, 150);
    C.appendChild(Window);
    C.arrange(STRATEGY_REMOVED, nullptr);
    ASSERT_TRUE(C.leftButtonDown(10, 10, 0));
    C.mouseMove(10, 40);
    EXPECT_EQ(Window->getOffsetY(), 0);
    C.leftButtonUp(10, 40, 0);
}

TEST_F(Column, MinimiseAndMaximise)
{
    CDialogWindow& C = column(300);
    auto* Body = new CTestBody(20);
    CContentWindow* Window = MakeContentWindow(101, Body, 100);
    C.appendChild(Window);
    CContentWindow* Below = MakeContentWindow(102, new CTestBody(20), 80);
    C.appendChild(Below);
    C.arrange(STRATEGY_REMOVED, nullptr);

    Window->handleEvent(CContentWindow::EVENT_MINIMIZE);
    EXPECT_TRUE(Window->isMinimized());
    EXPECT_EQ(Window->getHeight(), 19);
    EXPECT_FALSE(Window->isChild(Body));
    EXPECT_EQ(Window->getMinimizeButton()->ButtonUp, 172);
    EXPECT_EQ(Window->getMinimizeButton()->ButtonDown, 173);
    // The window below moves up; it is given no height.
    EXPECT_EQ(Offsets(&C), (std::vector<int>{0, 19}));
    EXPECT_EQ(Heights(&C), (std::vector<int>{19, 80}));
    Window->setSize(W, 250);
    EXPECT_EQ(Window->getHeight(), 19);

    // Maximising grows back; in a column too full for it, the window below gives way.
    C.setSize(W, 150);
    Window->leftDoubleClick(60, 5, 0);
    EXPECT_FALSE(Window->isMinimized());
    EXPECT_TRUE(Window->isChild(Body));
    EXPECT_EQ(Body->Calls, (std::vector<std::string>{"minimize", "maximize"}));
    EXPECT_EQ(Window->getMinimizeButton()->ButtonUp, 170);
    EXPECT_EQ(Heights(&C), (std::vector<int>{100, 50}));
    // A double click in the body does not toggle.
    Window->leftDoubleClick(60, 50, 0);
    EXPECT_FALSE(Window->isMinimized());
}

TEST_F(Column, TitledWindowSizes)
{
    auto* Body = new CTestBody(30, 100);
    std::unique_ptr<CContentWindow> Window(MakeContentWindow(VIP_WINDOW, Body, 10));
    EXPECT_EQ(Window->getHeight(), 30 + 19);
    Window->setSize(W, 500);
    EXPECT_EQ(Window->getHeight(), 100 + 19);
    EXPECT_EQ(Body->getOffsetX(), 4);
    EXPECT_EQ(Body->getOffsetY(), 15);
    EXPECT_EQ(Body->getWidth(), W - 8);
    EXPECT_EQ(Window->getGripResizer()->getOffsetY(), 119 - 16);
    EXPECT_EQ(Window->getEdgeResizer()->getWidth(), W);
    EXPECT_EQ(Window->getCloseButton()->getOffsetX(), W - 15);
    EXPECT_EQ(Window->getMinimizeButton()->getOffsetX(), W - 28);
    GuiTest::ExpectFailure([] { CContentWindow Bad(1, nullptr, false, false); }, "_Body!=NULL");
    GuiTest::ExpectFailure([&] { Window->maximize(); }, "IsMinimized==true");
}

// The close button's click deletes its own window: the window leaves the
// column at once and is destroyed after the click has unwound (the sanitizers
// watch the button finishing its release).
TEST_F(Column, CloseThroughEventTenStoresTheHeight)
{
    CDialogWindow& C = column(300);
    CContentWindow* VIP = MakeContentWindow(VIP_WINDOW, new CTestBody(20), 77);
    C.appendChild(VIP);
    CContentWindow* Other = MakeContentWindow(CONTAINER_WINDOW, new CTestBody(20), 60);
    C.appendChild(Other);
    C.arrange(STRATEGY_REMOVED, nullptr);
    CGUIButton* Close = VIP->getCloseButton();
    const int x = Close->getOffsetX() + 2;
    const int y = Close->getOffsetY() + 2;
    ASSERT_TRUE(C.leftButtonDown(x, y, 0));
    ASSERT_TRUE(C.leftButtonUp(x, y, 0));
    EXPECT_EQ(Identifiers(&C), std::vector<int>{CONTAINER_WINDOW});
    EXPECT_EQ(Other->getOffsetY(), 0);
    EXPECT_EQ(GetContentWindowHeight(VIP_WINDOW), 0);
    deleteDeferred();
    EXPECT_EQ(GetContentWindowHeight(VIP_WINDOW), 77 - 19);
    Other->handleEvent(CContentWindow::EVENT_CLOSE);
    deleteDeferred();
    EXPECT_EQ(GetContentWindowHeight(CONTAINER_WINDOW), 0);
}

TEST_F(Column, SavedWindowsSkipContainersAndMayWidenTheInventory)
{
    CDialogWindow& C = column(600);
    for (int Identifier : std::vector<int>{SMALLINVENTORY_WINDOW, CONTAINER_WINDOW + 3, VIP_WINDOW})
    {
        auto* Window = new CTestWindow(Identifier, 10);
        Window->setSize(W, 10);
        C.appendChild(Window);
    }
    OpenDialogCount = 0;
    C.saveOpenWindows(false);
    EXPECT_EQ(openDialogs(), (std::vector<int>{SMALLINVENTORY_WINDOW, VIP_WINDOW}));
    OpenDialogCount = 0;
    C.saveOpenWindows(true);
    EXPECT_EQ(openDialogs(), (std::vector<int>{BIGINVENTORY_WINDOW, VIP_WINDOW}));
}

TEST_F(Column, FreeHeightIsFramedPanel)
{
    CDialogWindow& C = build(200, {{50, 20}});
    const std::vector<TDrawingListEntry>& List = C.getDrawingList();
    ASSERT_EQ(List.size(), 9u);
    // Top-left corner at the bottom of the last window; the fill continues
    // the texture from that row.
    EXPECT_EQ(List[0].skin, 31);
    EXPECT_EQ(List[0].y, 50);
    EXPECT_EQ(List[7].skin, 7);
    EXPECT_EQ(List[7].y, 51);
    EXPECT_EQ(List[7].height, 150 - 2);
    EXPECT_EQ(List[7].srcy, 50);
    EXPECT_EQ(List[8].x, W - 1);
    CDialogWindow& Full = build(50, {{50, 20}});
    for (const TDrawingListEntry& Entry : Full.getDrawingList())
        EXPECT_EQ(Entry.skin, 0);
}
