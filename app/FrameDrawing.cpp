/*
 * Draws each frame in layers and keeps the surface and engine in step with the options. DrawFrame
 * first lets ChangeDisplayMode apply the mode, which may fall back to another engine through
 * SwitchEngine. It then draws the main window, the modal window over it, the frame-rate line, the
 * tooltip and the own cursor last, and presents. DrawFramerateLine leaves LagIconRect behind for
 * the timer's hover test, and OnResize and CentreModalWindow keep the windows placed when the
 * client area changes.
 */
#include "app/FrameDrawing.h"

#include "app/ControlState.h"
#include "app/InputObjects.h"
#include "foundation/Exception.h"
#include "foundation/Options.h"
#include "foundation/Stopwatch.h"
#include "foundation/TextUtils.h"
#include "foundation/Utils.h"
#include "gui/GUI.h"
#include "gui/InputState.h"
#include "gui/LensHelp.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "net/Communication.h"
#include "net/ConnectionState.h"
#include "platform/Clock.h"
#include "render/Graphics.h"

#include <algorithm>

TLagIconRect LagIconRect;
int TooltipX = 0;
int TooltipY = 0;
TWindowHandle FrameWindowHandle = nullptr;

namespace
{
constexpr int SKIN_LAG_LOW = 394;
constexpr int SKIN_LAG_MEDIUM = 395;
constexpr int SKIN_LAG_HEAVY = 396;

// A skin's size, 0 x 0 for a number the table does not hold (the frame never
// fails over a missing skin).
TSkin SkinSize(int Skin)
{
    // A null table or a number out of range gives width and height 0, so callers draw or measure
    // nothing instead of indexing outside Skins.
    if (Skins == nullptr || Skin < 1 || Skin >= NumberOfSkins)
        return TSkin{};
    return Skins[Skin];
}

void DrawFramerateLine(CSurface& Surface)
{
    // The line is as tall as the larger of font 2 and the low-lag icon: font 12 and icon 16 give
    // 16, the icon at y 4 and the text at (16 - 12) / 2 + 4 = 6.
    const int LineHeight = std::max(GetFontHeight(2), SkinSize(SKIN_LAG_LOW).height);
    int TextX = 4;
    if (ConnectionState == GAME_RUNNING)
    {
        const int Skin = GetLagIconSkin(MeasuredLatency());
        const TSkin Icon = SkinSize(Skin);
        // Each lag icon is centred by the low-lag icon's height, and the text starts 5 pixels
        // right of whichever icon was drawn.
        LagIconRect = {4, (LineHeight - SkinSize(SKIN_LAG_LOW).height) / 2 + 4, Icon.width, Icon.height};
        DrawSkin(Skin, SCREEN_SURFACE, LagIconRect.x, LagIconRect.y, Icon.width, Icon.height, 0, 0);
        TextX = Icon.width + 9;
    }
    else
    {
        // A zero width makes the hover test miss while no game runs.
        LagIconRect = {};
    }
    const char* Tag = "<?>";
    if (CurrentEngine == ENGINE_DIRECTX5)
        Tag = "DX5";
    else if (CurrentEngine == ENGINE_OPENGL)
        Tag = "OGL";
    else if (CurrentEngine == ENGINE_DIRECTX9)
        Tag = "DX9";
    char Line[26];
    FormatText(Line, sizeof(Line), "%s %.02f fps", Tag, Surface.getFramesPerSecond());
    PrintTextString(Line, SCREEN_SURFACE, TextX, (LineHeight - GetFontHeight(2)) / 2 + 4, 2, 200, 200, 200,
                    LEFT_ALIGN);
}

} // namespace

void DrawTooltip()
{
    if (TooltipText == nullptr)
        return;
    CSurface& Surface = *GetSurface();
    const auto& Style = SkinProperties.Tooltip;
    CGUIComposite* Main = GetMainWindow();
    const int ViewWidth = Main != nullptr ? Main->getWidth() : 0;
    const int ViewHeight = Main != nullptr ? Main->getHeight() : 0;
    const int Font = Style.TextStyle.FontNumber;
    int Width = GetTextWidth(TooltipText, Font, 0x7fffffff, false) + 2 * Style.Margin;
    const int Height = GetTextHeight(Font, TooltipText) + 2 * Style.Margin;
    Width = std::clamp(Width, 0, std::max(ViewWidth, 0));
    // The tooltip sits above its anchor and is pushed inside the view: in a view 800 wide, width
    // 200 at TooltipX 700 gives x 599, and TooltipY 10 with height 30 gives y -20, clamped to 0.
    const int x = std::clamp(TooltipX, 0, std::max(ViewWidth - Width - 1, 0));
    const int y = std::clamp(TooltipY - Height, 0, std::max(ViewHeight - Height - 1, 0));
    const TRGBColor& Back = Style.BackgroundColor;
    const TRGBColor& Border = Style.BorderColor;
    Surface.fillRect(SCREEN_SURFACE, x, y, Width, Height, Back.Red, Back.Green, Back.Blue, 255);
    Surface.drawFrame(SCREEN_SURFACE, x, y, Width, Height, 1, Border.Red, Border.Green, Border.Blue);
    PrintText(TooltipText, SCREEN_SURFACE, x + Style.Margin, y + Style.Margin, Font, Style.TextStyle.R,
              Style.TextStyle.G, Style.TextStyle.B, Style.TextStyle.Alignment);
}

void DrawOwnCursor()
{
    const int Kind = GetCursorKind();
    // Only kinds from CURSOR_ARROW to CURSOR_HELP are drawn, and a negative mouse coordinate draws
    // nothing.
    if (MouseX < 0 || MouseY < 0 || Kind < CURSOR_ARROW || Kind > CURSOR_HELP)
        return;
    // The cursor kind doubles as the skin number, while the hot spot table is indexed from Kind -
    // 1.
    const TGUIPoint& Hotspot = SkinProperties.Cursor.Hotspot[Kind - 1];
    const TSkin Skin = SkinSize(Kind);
    // Near the left or top edge the hot spot puts part of the picture outside
    // the screen: that part is cut off.
    TRect Screen;
    GetSurface()->getSurfaceRect(SCREEN_SURFACE, &Screen);
    const int Clip[4] = {0, 0, Screen.width, Screen.height};
    DrawSkinClipped(MouseX - Hotspot.x, MouseY - Hotspot.y, SCREEN_SURFACE, Skin.width, Skin.height, Kind, Clip);
}

int MeasuredLatency()
{
    // The round trip comes from the server's answers; one that cannot be
    // measured or does not fit shows as unknown instead of failing the frame.
    return Latency >= 0 && Latency <= 0x7FFFFFFF ? static_cast<int>(Latency) : -1;
}

int GetLagIconSkin(int Latency)
{
    // Below 200 ms is low and 200 to 499 medium; 500 and above, and the unknown -1, fall through
    // to heavy.
    if (Latency >= 0 && Latency < 200)
        return SKIN_LAG_LOW;
    if (Latency >= 200 && Latency < 500)
        return SKIN_LAG_MEDIUM;
    return SKIN_LAG_HEAVY;
}

void DrawFrame()
{
    try
    {
        ChangeDisplayMode();
        CSurface* Surface = GetSurface();
        if (Surface->getSurfacesLost())
        {
            // Nothing can be drawn on lost surfaces; the 10 ms sleep keeps the loop from spinning
            // until they return, and the frame is neither counted nor presented.
            Platform::SleepMilliseconds(10);
            return;
        }
        if (TFrameTimeStatistics* Statistics = Surface->getFrameStatistics())
        {
            Statistics->addFrame();
            Statistics->Stopwatch->start();
        }
        if (CGUIComposite* Main = GetMainWindow())
            Main->draw(SCREEN_SURFACE, 0, 0);
        if (CGUIComponent* Modal = GetModalWindow())
            Modal->draw(SCREEN_SURFACE, Modal->getOffsetX(), Modal->getOffsetY());
        if (ShowFramerate)
            DrawFramerateLine(*Surface);
        DrawTooltip();
        // Drawn after the tooltip so the own cursor lies on top; skipped while the system pointer
        // is used.
        if (!WindowsMousepointer)
            DrawOwnCursor();
        Surface->present();
    }
    CATCH_WRAP();
}

void PaceFrame()
{
    if (!HasSurface())
        return;
    CSurface* Surface = GetSurface();
    // A frame that will not be shown is neither waited for nor counted.
    if (Surface->getViewMode() != 0 && !Surface->getSurfacesLost())
        Surface->waitForNextFrame();
}

void ChangeDisplayMode()
{
    CSurface* Surface = GetSurface();
    bool Changed = false;
    try
    {
        Changed = Surface->changeMode(FrameWindowHandle, ViewMode, &FullscreenMode, false);
    }
    catch (PROGRAM_ERROR)
    {
        // Program errors pass unchanged so their own code is reported; any other failure of the
        // mode change becomes SURFACE_ERROR_13.
        throw;
    }
    catch (...)
    {
        throw SURFACE_ERROR_13;
    }
    if (!Changed)
        SwitchEngine(ENGINE_DIRECTX5);
    if (GetSurface()->checkContentLost(1))
        ResetVideoCache();
}

void SwitchEngine(int Engine)
{
    try
    {
        if (Engine == CurrentEngine)
            return;
        const int OldEngine = CurrentEngine;
        CurrentEngine = Engine;
        // Each step names itself in the report of a failure.
        auto Step = [](auto Action, const char* Failure, const char* Unknown, const char* Name, int Value)
        {
            try
            {
                Action();
            }
            catch (const TMyException& Inner)
            {
                // A known exception is wrapped with the step's name and engine number and kept as
                // the cause; program errors pass unchanged, and anything else gets a new report
                // without a cause.
                throw TMyException(__FILE__, __LINE__, Failure, Name, Value, "", 0, Inner);
            }
            catch (PROGRAM_ERROR)
            {
                throw;
            }
            catch (...)
            {
                throw TMyException(__FILE__, __LINE__, Unknown, Name, Value, "", 0, "");
            }
        };
        Step([&] { GetSurface()->exit(); }, "ExitSurfaces failed",
             "ExitSurfaces failed with unknown exception", "oldEngine", OldEngine);
        Step([] { DeleteSurface(); }, "SurfaceExitInstance failed",
             "SurfaceExitInstance failed with unknown exception", "curEngine", CurrentEngine);
        bool Available = false;
        Step([&] { Available = GetSurface()->isAvailable(); }, "TestEngine failed",
             "TestEngine failed with unknown exception", "curEngine", CurrentEngine);
        // An unavailable engine is rolled back: CurrentEngine returns to OldEngine, the tested
        // instance is deleted, and the init step below runs for the old engine.
        if (!Available)
        {
            CurrentEngine = OldEngine;
            Step([] { DeleteSurface(); }, "SurfaceExitInstance after test failed",
                 "SurfaceExitInstance after test failed with unknown exception", "curEngine", CurrentEngine);
        }
        Step([] { GetSurface()->init(); }, "InitSurfaces failed",
             "InitSurfaces failed with unknown exception", "curEngine", CurrentEngine);
        ::Engine = CurrentEngine;
    }
    CATCH_WRAP1(Engine);
}

void OnResize(int Width, int Height)
{
    try
    {
        CursorKind = CURSOR_ARROW;
        CGUIComposite* Main = GetMainWindow();
        if (Main != nullptr)
        {
            // In full-screen mode (ViewMode 2) the main window takes the mode's size, not the
            // client size passed in.
            if (ViewMode == 2)
                Main->setSize(FullscreenMode.Width, FullscreenMode.Height);
            else
                Main->setSize(Width, Height);
        }
        if (GetModalWindow() == nullptr)
            return;
        switch (GetActionState())
        {
        // A context menu is closed rather than moved, a dialog is recentred in the new size and a
        // lens help popup placed again; other states keep their window where it was.
        case ACTIONSTATE_CONTEXT_MENU:
            CloseModalWindow();
            SetActionState(ACTIONSTATE_NONE);
            break;
        case ACTIONSTATE_DIALOG:
            if (Main != nullptr)
                CentreModalWindow(Main->getWidth() / 2, Main->getHeight() / 2);
            break;
        case ACTIONSTATE_LENS_HELP:
            if (auto* Popup = dynamic_cast<CLenshelpWindow*>(GetModalWindow());
                Popup != nullptr && Main != nullptr)
                Popup->place(Main->getWidth(), Main->getHeight());
            break;
        default:
            break;
        }
    }
    CATCH_WRAP2(Width, Height);
}

void CentreModalWindow(int X, int Y)
{
    // A dialog larger than the window (the exit warning in a window of the
    // least size) keeps its top left corner inside, where it can be drawn.
    if (CGUIComponent* Modal = GetModalWindow())
        Modal->setOffset(std::max(0, X - Modal->getWidth() / 2), std::max(0, Y - Modal->getHeight() / 2));
}
