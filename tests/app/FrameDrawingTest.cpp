#include "app/FrameDrawing.h"
#include "app/ControlState.h"
#include "foundation/Options.h"
#include "gui/GUI.h"
#include "gui/InputState.h"
#include "gui/ModalDialog.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "net/Communication.h"
#include "net/ConnectionState.h"
#include "render/Graphics.h"
#include "tests/app/ControlFixture.h"
#include "tests/gui/Screenshot.h"

#include <array>
#include <functional>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace
{
class FrameDrawing : public CControlTest
{
protected:
    void SetUp() override
    {
        CControlTest::SetUp();
        InitSkins();
        InitSkinProperties();
        LoadPictureFile((std::string(NEMRA_BINARY_DIR) + "/data/Nemra.pic").c_str());
        if (MemoryCacheSize == 0)
            InitMemoryCache();
        else
            ResetMemoryCache();
        InitFonts();
    }
    void TearDown() override
    {
        Latency = 0;
        ExitFonts();
        FreePictureFile();
        CControlTest::TearDown();
    }
};

// The frame-rate line shows the lag icon in the game; a round trip the
// server's answers made unmeasurable shows as heavy lag, never as a failure.
TEST_F(FrameDrawing, LagIconNeverFailsTheFrame)
{
    ShowFramerate = true;
    ConnectionState = GAME_RUNNING;
    for (int64_t Value : {int64_t{120}, int64_t{-7}, int64_t{1} << 40})
    {
        Latency = Value;
        EXPECT_NO_THROW(DrawFrame()) << Value;
        EXPECT_EQ(LagIconRect.x, 4);
        EXPECT_EQ(LagIconRect.width, Skins[Value == 120 ? 394 : 396].width) << Value;
    }
    ConnectionState = OFFLINE;
    DrawFrame();
    EXPECT_EQ(LagIconRect.width, 0);
}

// A tooltip wider than the client area and the own cursor outside it draw
// without failing.
TEST_F(FrameDrawing, TooltipAndOwnCursorStayInside)
{
    Main->setSize(60, 40);
    SetTooltipText("a tooltip far wider than the whole client area of this window");
    TooltipX = 50;
    TooltipY = 2;
    WindowsMousepointer = false;
    MouseX = -5;
    MouseY = 10;
    EXPECT_NO_THROW(DrawFrame());
    MouseX = 30;
    ActionState = ACTIONSTATE_LENS_HELP;
    EXPECT_NO_THROW(DrawFrame());
}

// A dialog larger than the client area (the exit warning in a window of the
// least size) keeps its corner inside and draws without failing.
TEST_F(FrameDrawing, DialogLargerThanTheWindowDraws)
{
    Main->setSize(200, 100);
    auto* Body = new CGUIComposite();
    Body->setSize(400, 300);
    OpenModalWindow(new CGUIModalDialog("Warning", Body));
    CentreModalWindow(Main->getWidth() / 2, Main->getHeight() / 2);
    EXPECT_EQ(GetModalWindow()->getOffsetX(), 0);
    EXPECT_EQ(GetModalWindow()->getOffsetY(), 0);
    EXPECT_NO_THROW(DrawFrame());
}
} // namespace

namespace
{
// The own cursor with its hot spot at the left or top edge: each kind's
// picture is cut off at the edge, and what shows matches the same picture
// drawn whole further inside, on the reference surface and on every engine.
TEST(OwnCursor, AtTheTopLeftCornerIsDrawnClipped)
{
    GuiTest::CScreenshots Screenshots(128, 96);
    if (!Screenshots.ready())
        FAIL() << Screenshots.whyNot();
    // A cursor picture is at most 32 pixels square: the one at the corner
    // covers less than EDGE pixels, and the one INSIDE lies wholly in view and
    // clear of that square.
    constexpr int EDGE = 36;
    constexpr int INSIDE = 48;
    const int Width = Screenshots.width();
    ActionState = ACTIONSTATE_NONE;
    std::vector<std::pair<std::string, std::function<void()>>> Scenes;
    for (int Kind = CURSOR_ARROW; Kind <= CURSOR_HELP; ++Kind)
        for (int At : {0, 1})
            Scenes.emplace_back("own-cursor-" + std::to_string(Kind) + "-" + std::to_string(At),
                                [Kind, At]
                                {
                                    CursorKind = Kind;
                                    for (int Place : {At, INSIDE + At})
                                    {
                                        MouseX = MouseY = Place;
                                        DrawOwnCursor();
                                    }
                                });
    const auto Series = Screenshots.takeSeries(Scenes);
    for (size_t Scene = 0; Scene < Series.size(); ++Scene)
    {
        SCOPED_TRACE(Scenes[Scene].first);
        for (size_t Index = 0; Index < Series[Scene].size(); ++Index)
        {
            const GuiTest::TShot& Shot = Series[Scene][Index];
            if (!Shot.Drawn)
            {
                if (Scene == 0)
                    std::cout << GuiTest::SHOT_NAMES[Index] << " not drawn: " << Shot.Why << "\n";
                continue;
            }
            SCOPED_TRACE(GuiTest::SHOT_NAMES[Index]);
            auto Pixel = [&](int x, int y)
            {
                const size_t At4 = (static_cast<size_t>(y) * Width + x) * 4;
                return std::array<uint8_t, 3>{Shot.Rgba[At4], Shot.Rgba[At4 + 1], Shot.Rgba[At4 + 2]};
            };
            int Differing = 0, Shown = 0;
            for (int y = 0; y < EDGE; ++y)
                for (int x = 0; x < EDGE; ++x)
                {
                    Differing += Pixel(x, y) != Pixel(INSIDE + x, INSIDE + y);
                    Shown += Pixel(x, y) != std::array<uint8_t, 3>{0, 0, 0};
                }
            EXPECT_EQ(Differing, 0);
            EXPECT_GT(Shown, 0);
        }
    }
    CursorKind = CURSOR_ARROW;
    MouseX = MouseY = -1;
}
} // namespace
