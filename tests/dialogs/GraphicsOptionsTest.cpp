// The graphics options against the client's own engines on a fake window
// host: the resolution list, the switch to full screen and back, the engine
// switch, and the previewed frame-rate limit that a dialog closed without Ok
// gives back.
#include "OptionsFixture.h"

#include "../gui/GuiTestSupport.h"

#include "../render/EngineComparison.h"
#include "../render/GraphicsFixture.h"

#include "dialogs/GraphicsOptions.h"
#include "foundation/Options.h"
#include "gui/Buttons.h"
#include "gui/CheckBox.h"
#include "gui/InputState.h"
#include "gui/ListBox.h"
#include "gui/ModalDialog.h"
#include "gui/ScrollBars.h"
#include "platform/Direct3D9.h"
#include "platform/Window.h"
#include "render/Surface.h"
#include "render/SurfaceDX.h"
#include "tests/support/MachineNeeds.h"

#include <SDL2/SDL.h>

#include <cstdlib>

namespace
{
// Fixture for the option tests. It swaps the harness's DirectX5 memory-surface factory for the
// real DirectX5 surface and starts it at 640 x 480 on a fake window host with a fixed desktop and
// mode list. Every option the dialogs write is saved in SetUp and written back in TearDown.
class GraphicsOptionsTest : public COptionsDialogTest
{
protected:
    void SetUp() override
    {
        COptionsDialogTest::SetUp();
        // These tests run the real engines, not the harness's memory surface.
        HarnessFactory = SurfaceFactories[ENGINE_DIRECTX5];
        // The harness's surface is shut down and deleted before the slot is replaced, so the next
        // surface comes from CreateSurfaceDX.
        GetSurface()->exit();
        DeleteSurface();
        SurfaceFactories[ENGINE_DIRECTX5] = CreateSurfaceDX;
        Host.Desktop = Platform::TVideoMode{1280, 1024, 32, 60};
        // Chosen to exercise the mode filter: 640 x 400 is below 640 x 480, one mode has 8 bits,
        // 1024 x 768 at 32 bits comes at two refresh rates, and one mode has a refresh of 0.
        Host.Modes = {{800, 600, 32, 60},   {1024, 768, 32, 60}, {1024, 768, 32, 75}, {640, 400, 32, 60},
                      {1280, 1024, 16, 60}, {1280, 1024, 8, 60}, {1024, 768, 16, 0}};
        std::string Why;
        ASSERT_TRUE(RenderTest::UseEngine(ENGINE_DIRECTX5, &Host, 640, 480, Why)) << Why;
        // Each view-mode switch the dialog requests is recorded in order and applied to ViewMode,
        // so a test can check both the calls and their outcome.
        FrameHooks.SetViewMode = [this](int Mode)
        {
            ViewModes.push_back(Mode);
            ViewMode = Mode;
        };
        SavedOptions = {ViewMode,     FullscreenMode, ConfineFramerate, BasicBrightness,
                        NoStretching, Antialiasing,   AvailableEngines};
        // Each test starts in a window, whatever the saved value was.
        ViewMode = WINDOWED_MODE;
    }
    void TearDown() override
    {
        // The engine is left and its window forgotten first, then the factory is restored and the
        // base is torn down, and only then are the options written back. EnginesProbed is cleared
        // because some tests set it.
        RenderTest::LeaveEngine();
        RenderTest::ForgetEngineWindow();
        SurfaceFactories[ENGINE_DIRECTX5] = HarnessFactory;
        COptionsDialogTest::TearDown();
        ViewMode = SavedOptions.ViewMode;
        FullscreenMode = SavedOptions.FullscreenMode;
        ConfineFramerate = SavedOptions.ConfineFramerate;
        BasicBrightness = SavedOptions.BasicBrightness;
        NoStretching = SavedOptions.NoStretching;
        Antialiasing = SavedOptions.Antialiasing;
        AvailableEngines = SavedOptions.AvailableEngines;
        EnginesProbed = false;
    }

    std::vector<std::string> lines(CGUIListbox* List)
    {
        std::vector<std::string> Lines;
        for (int i = 0; i < List->getNumberOfLines(); ++i)
            Lines.emplace_back(List->getLineText(i));
        return Lines;
    }

    Platform::TFakeWindowHost Host;
    CSurface* (*HarnessFactory)() = nullptr;
    // Holds the values SetUp found for the globals that these dialogs change, one field per
    // option.
    struct
    {
        int ViewMode;
        TDisplayMode FullscreenMode;
        int ConfineFramerate;
        int BasicBrightness;
        int NoStretching;
        bool Antialiasing;
        uint8_t AvailableEngines;
    } SavedOptions{};
};
} // namespace

TEST_F(GraphicsOptionsTest, ListsUsableModesAndSelectsTheStoredOne)
{
    FullscreenMode = TDisplayMode{1024, 768, 32, 85};
    CGraphicsOptionsDialog Dialog(FrameHooks.SetViewMode, FrameHooks.OpenURL);
    EXPECT_EQ((std::vector<std::string>{"800*600, 32 Bits, 60 Hz", "1024*768, 32 Bits, 60 Hz",
                                        "1024*768, 32 Bits, 75 Hz", "1280*1024, 16 Bits, 60 Hz",
                                        "1024*768, 16 Bits"}),
              lines(Dialog.getResolutions()))
        << "nothing below 640 x 480 or 16 bits";
    EXPECT_EQ(2, Dialog.getResolutions()->getSelectedLine()) << "the last line of the size and depth wins";
    EXPECT_FALSE(Dialog.getFullscreenBox()->isChecked());

    FullscreenMode = TDisplayMode{1600, 1200, 32, 60};
    CGraphicsOptionsDialog Other(FrameHooks.SetViewMode, FrameHooks.OpenURL);
    EXPECT_EQ(0, Other.getResolutions()->getSelectedLine()) << "no match stays on the first line";
    Other.keyPress(271);
    EXPECT_EQ(1, Other.getResolutions()->getSelectedLine());
}

TEST_F(GraphicsOptionsTest, FullScreenAndBack)
{
    {
        CGraphicsOptionsDialog Dialog(FrameHooks.SetViewMode, FrameHooks.OpenURL);
        Dialog.getResolutions()->selectLine(3);
        Dialog.getFullscreenBox()->setChecked(true);
        ActionState = ACTIONSTATE_DIALOG;
        Dialog.handleEvent(1);
        EXPECT_EQ(ACTIONSTATE_NONE, ActionState);
    }
    EXPECT_EQ((std::vector<int>{FULLSCREEN_MODE}), ViewModes);
    EXPECT_EQ(1280, FullscreenMode.Width);
    EXPECT_EQ(16, FullscreenMode.BitsPerPixel);
    {
        CGraphicsOptionsDialog Dialog(FrameHooks.SetViewMode, FrameHooks.OpenURL);
        EXPECT_TRUE(Dialog.getFullscreenBox()->isChecked());
        EXPECT_EQ(3, Dialog.getResolutions()->getSelectedLine());
        Dialog.getFullscreenBox()->setChecked(false);
        Dialog.handleEvent(1);
    }
    EXPECT_EQ((std::vector<int>{FULLSCREEN_MODE, WINDOWED_MODE}), ViewModes);

    // Without a listed mode full screen is never chosen; the window always is.
    Host.Modes.clear();
    // With no modes the list is empty, and Ok with the box checked makes no further switch, so two
    // switches stay recorded and ViewMode stays WINDOWED_MODE.
    CGraphicsOptionsDialog Empty(FrameHooks.SetViewMode, FrameHooks.OpenURL);
    EXPECT_EQ(0, Empty.getResolutions()->getNumberOfLines());
    Empty.getFullscreenBox()->setChecked(true);
    Empty.handleEvent(1);
    EXPECT_EQ(2u, ViewModes.size());
    EXPECT_EQ(WINDOWED_MODE, ViewMode);
}

// Drawing refreshes the texts from the sliders. Ambient light runs from 0 to 128 and is shown as a
// truncated percentage: 64 gives 50 %, 127 gives 99 % and 128 gives 100 %. A frame rate of 201
// reads "max", while 200 and below show their number.
TEST_F(GraphicsOptionsTest, AdvancedTextsFollowTheSliders)
{
    ConfineFramerate = 5;
    CAdvancedGraphicsOptionsDialog Dialog(nullptr, FrameHooks.OpenURL);
    EXPECT_EQ(10, GetSurface()->getFrameRateLimit()) << "the stored limit below 10 is shown as 10";
    const struct
    {
        int Ambient;
        int Frames;
        const char* AmbientText;
        const char* FrameText;
    } Cases[] = {{0, 10, "Set ambient light: 0 %", "Adjust framerate limit: 10"},
                 {64, 200, "Set ambient light: 50 %", "Adjust framerate limit: 200"},
                 {127, 201, "Set ambient light: 99 %", "Adjust framerate limit: max"},
                 {128, 150, "Set ambient light: 100 %", "Adjust framerate limit: 150"}};
    for (const auto& Case : Cases)
    {
        Dialog.getAmbientLight()->getSlider()->setValue(Case.Ambient);
        Dialog.getFramerate()->getSlider()->setValue(Case.Frames);
        Dialog.draw(SCREEN_SURFACE, 0, 0);
        EXPECT_STREQ(Case.AmbientText, Dialog.getAmbientLightText());
        EXPECT_STREQ(Case.FrameText, Dialog.getFramerateText());
    }
    EXPECT_STREQ("Current framerate: 0.00", Dialog.getCurrentFramerateText());
}

TEST_F(GraphicsOptionsTest, PreviewedFrameRateIsRestoredHoweverTheDialogCloses)
{
    // The slider's value reaches the surface at once, and the stored 50 comes back both when the
    // dialog is destroyed without Ok and when it is cancelled with event 2. Ok, event 1, stores
    // all three controls, and 201 turns into UNLIMITED_FRAME_RATE on the surface.
    ConfineFramerate = 50;
    // Closed from outside (the control layer deletes it, e.g. on a server message).
    {
        CAdvancedGraphicsOptionsDialog Dialog(nullptr, FrameHooks.OpenURL);
        Dialog.getFramerate()->getSlider()->setValue(120);
        EXPECT_EQ(120, GetSurface()->getFrameRateLimit()) << "the slider is previewed at once";
    }
    EXPECT_EQ(50, GetSurface()->getFrameRateLimit());
    // Cancel.
    {
        CAdvancedGraphicsOptionsDialog Dialog(nullptr, FrameHooks.OpenURL);
        Dialog.getFramerate()->getSlider()->setValue(30);
        Dialog.handleEvent(2);
        EXPECT_EQ(50, GetSurface()->getFrameRateLimit());
    }
    // Ok stores the slider's value and keeps it.
    {
        CAdvancedGraphicsOptionsDialog Dialog(nullptr, FrameHooks.OpenURL);
        Dialog.getFramerate()->getSlider()->setValue(201);
        Dialog.getAmbientLight()->getSlider()->setValue(64);
        Dialog.getAntialiasingBox()->setChecked(true);
        Dialog.handleEvent(1);
    }
    EXPECT_EQ(201, ConfineFramerate);
    EXPECT_EQ(64, BasicBrightness);
    EXPECT_TRUE(Antialiasing);
    EXPECT_EQ(UNLIMITED_FRAME_RATE, GetSurface()->getFrameRateLimit()) << "201 is no limit";
}

TEST_F(GraphicsOptionsTest, EngineButtonsFollowTheEngineInUse)
{
    // With AvailableEngines 0 and EnginesProbed set, only the engine in use stays enabled and
    // pressed. Each draw rereads these globals, so the changes made between draws show on the same
    // dialog.
    AvailableEngines = 0;
    EnginesProbed = true;
    CAdvancedGraphicsOptionsDialog Dialog(nullptr, FrameHooks.OpenURL);
    Dialog.draw(SCREEN_SURFACE, 0, 0);
    EXPECT_STREQ("DirectX5", Dialog.getEngineButton(0)->getCaption());
    EXPECT_STREQ("DirectX9", Dialog.getEngineButton(1)->getCaption());
    EXPECT_STREQ("OpenGL", Dialog.getEngineButton(2)->getCaption());
    EXPECT_EQ(Dialog.getEngineButton(0), Dialog.getEngineGroup()->Current);
    EXPECT_TRUE(Dialog.getEngineButton(0)->Enabled);
    EXPECT_FALSE(Dialog.getEngineButton(1)->Enabled) << "an engine whose probe failed";
    EXPECT_FALSE(Dialog.getEngineButton(2)->Enabled);
    for (int i = 0; i < 3; ++i)
        GuiTest::ExpectOwnInactiveFace(Dialog.getEngineButton(i));
    EXPECT_FALSE(Dialog.getAntialiasingBox()->isEnabled()) << "no smoothing on DirectX5";

    // The tooltip of an engine that is off says why, where the player points.
    EXPECT_STREQ(Dialog.getEngineButton(1)->Tooltip, "DirectX 9 unavailable: needs a graphics card's OpenGL driver");
    EXPECT_STREQ(Dialog.getEngineButton(0)->Tooltip, "Switch to DirectX 5 Engine");
    // With EnginesProbed false, the tooltip of an unavailable engine names the command line
    // instead of a failed probe.
    EnginesProbed = false;
    Dialog.draw(SCREEN_SURFACE, 0, 0);
    EXPECT_STREQ(Dialog.getEngineButton(1)->Tooltip, "Unavailable: the command line chose the engine");

    // With AvailableEngines at 3, both other buttons are enabled and offer the switch.
    AvailableEngines = 3;
    EnginesProbed = true;
    Dialog.draw(SCREEN_SURFACE, 0, 0);
    EXPECT_TRUE(Dialog.getEngineButton(1)->Enabled);
    EXPECT_TRUE(Dialog.getEngineButton(2)->Enabled);
    EXPECT_STREQ(Dialog.getEngineButton(1)->Tooltip, "Switch to DirectX 9 Engine");

    // In full screen every button is disabled, the one in use included, and all of them carry the
    // same tooltip.
    ViewMode = FULLSCREEN_MODE;
    Dialog.draw(SCREEN_SURFACE, 0, 0);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(Dialog.getEngineButton(i)->Enabled) << i;
        EXPECT_STREQ(Dialog.getEngineButton(i)->Tooltip,
                     "Unavailable in full screen: switch to a window first");
    }
    ViewMode = WINDOWED_MODE;
}

TEST_F(GraphicsOptionsTest, EngineThatCannotStartFallsBack)
{
    // The fake host gives DirectX9 no window, so event 801 leaves DirectX5 running. Engine still
    // follows CurrentEngine, and the replacement surface receives the previewed 90 instead of the
    // stored 60.
    ConfineFramerate = 60;
    CAdvancedGraphicsOptionsDialog Dialog(nullptr, FrameHooks.OpenURL);
    Dialog.getFramerate()->getSlider()->setValue(90);
    // DirectX9 cannot start on a host without a window: the switch falls back.
    const int Expected = ENGINE_DIRECTX5;
    Dialog.handleEvent(801); // DirectX9
    EXPECT_EQ(Expected, CurrentEngine);
    EXPECT_EQ(CurrentEngine, Engine) << "the switch is recorded in the option";
    EXPECT_EQ(90, GetSurface()->getFrameRateLimit()) << "the new surface takes the previewed limit";
    // After the draw the group presses the DirectX5 button again, and switching back with 800
    // keeps the 90.
    Dialog.draw(SCREEN_SURFACE, 0, 0);
    EXPECT_EQ(Dialog.getEngineButton(0), Dialog.getEngineGroup()->Current);
    Dialog.handleEvent(800); // back to DirectX5
    EXPECT_EQ(ENGINE_DIRECTX5, CurrentEngine);
    EXPECT_EQ(ENGINE_DIRECTX5, Engine);
    EXPECT_EQ(90, GetSurface()->getFrameRateLimit());
}

// The same switch in a real (hidden) window, where DirectX9 starts on SDL's
// software renderer: from DirectX5 to DirectX9 and back, then to OpenGL, which
// makes the plain window one that it can draw into.
TEST_F(COptionsDialogTest, EngineSwitchInAWindow)
{
    // An off-screen window of the kind the screenshots draw in.
    std::string SavedDriver = std::getenv("SDL_VIDEODRIVER") != nullptr ? std::getenv("SDL_VIDEODRIVER") : "";
    // The offscreen driver is set only while the window is created, and the previous value is put
    // back right after.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Lets DirectX9 start on SDL's software renderer; TLeave resets it.
    Platform::Direct3D9Controls().SoftwareDevice = true;
    Platform::TSDLWindowHost Window("engines", 640, 480, false, true);
    setenv("SDL_VIDEODRIVER", SavedDriver.c_str(), 1);
    // A plain off-screen window needs no OpenGL: every machine opens one.
    ASSERT_NE(nullptr, Window.getSDLWindow()) << Window.getFailure();
    std::string Why;
    ASSERT_TRUE(RenderTest::UseEngine(ENGINE_DIRECTX5, &Window, 640, 480, Why)) << Why;
    // Once built, TLeave's destructor runs however the test ends. It restores the frame-rate
    // option as it was before the 60 set below, leaves the engine, forgets the window and resets
    // the Direct3D9 controls.
    struct TLeave
    {
        int SavedFramerate = ConfineFramerate;
        ~TLeave()
        {
            ConfineFramerate = SavedFramerate;
            RenderTest::LeaveEngine();
            RenderTest::ForgetEngineWindow();
            Platform::ResetDirect3D9Controls();
        }
    } Leave;
    ConfineFramerate = 60;
    {
        CAdvancedGraphicsOptionsDialog Dialog(nullptr, FrameHooks.OpenURL);
        Dialog.getFramerate()->getSlider()->setValue(90);
        // With a real window, 801 starts DirectX9 and 800 returns to DirectX5. Both switches
        // record Engine and keep the previewed 90.
        Dialog.handleEvent(801);
        // On SDL's software renderer, which every machine has.
        ASSERT_EQ(ENGINE_DIRECTX9, CurrentEngine);
        EXPECT_EQ(ENGINE_DIRECTX9, Engine);
        EXPECT_EQ(90, GetSurface()->getFrameRateLimit());
        Dialog.handleEvent(800);
        EXPECT_EQ(ENGINE_DIRECTX5, CurrentEngine);
        EXPECT_EQ(ENGINE_DIRECTX5, Engine);
        EXPECT_EQ(90, GetSurface()->getFrameRateLimit());
        // Event 802 starts OpenGL. Changing the mode in the window then makes SDL flag the window
        // for OpenGL, which the flag check below reads.
        Dialog.handleEvent(802);
        EXPECT_EQ(ENGINE_OPENGL, CurrentEngine);
        TDisplayMode Mode{640, 480, 32, 60};
        REQUIRE_OFFSCREEN_OPENGL(GetSurface()->changeMode(&Window, WINDOWED_MODE, &Mode, false),
                                 "the OpenGL engine refused the off-screen window");
        EXPECT_NE(0u, SDL_GetWindowFlags(Window.getSDLWindow()) & SDL_WINDOW_OPENGL);
        Dialog.handleEvent(800);
        EXPECT_EQ(ENGINE_DIRECTX5, CurrentEngine);
    }
    // The dialog was destroyed without Ok, so the surface's limit falls back to the 60 set before
    // it opened.
    EXPECT_EQ(60, GetSurface()->getFrameRateLimit()) << "closed without Ok";
}
