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

#include <string>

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
    ModalWindow = new CGUIModalDialog("Warning", Body);
    CentreModalWindow(Main->getWidth() / 2, Main->getHeight() / 2);
    EXPECT_EQ(ModalWindow->getOffsetX(), 0);
    EXPECT_EQ(ModalWindow->getOffsetY(), 0);
    EXPECT_NO_THROW(DrawFrame());
}
} // namespace
