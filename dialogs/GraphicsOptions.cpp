/*
 * Builds the bodies of two option dialogs. The first offers windowed or full-screen display and a
 * list of usable full-screen resolutions, and applies them through the view-mode hook on Ok. The
 * second reads the global graphics options into radio buttons, sliders and check boxes. It
 * previews the frame-rate limit on the live render surface as the slider moves, writes the globals
 * back only on Ok, and gives the surface the stored limit again on Cancel or when it is destroyed
 * without Ok. The two dialogs chain through the message queue: the Advanced button queues the
 * advanced dialog and then the first dialog again.
 */
#include "dialogs/GraphicsOptions.h"

#include "app/ControlState.h"
#include "app/FrameDrawing.h"
#include "app/ServiceCall.h"
#include "dialogs/DialogFactory.h"
#include "foundation/MessageQueue.h"
#include "foundation/TextUtils.h"
#include "gui/Buttons.h"
#include "gui/CheckBox.h"
#include "gui/Keys.h"
#include "gui/ListBox.h"
#include "gui/ModalDialog.h"
#include "gui/ScrollBars.h"
#include "gui/TextRectangles.h"
#include "render/Graphics.h"
#include "render/Surface.h"

#include <algorithm>

namespace
{
constexpr int EVENT_ADVANCED = 407;
constexpr int EVENT_SLIDER = 21;
// These three must stay consecutive and in the order of ENGINE_BUTTONS, because handleEvent
// indexes that table by Event - EVENT_DIRECTX5 (800 gives 0, 802 gives 2).
constexpr int EVENT_DIRECTX5 = 800;
constexpr int EVENT_DIRECTX9 = 801;
constexpr int EVENT_OPENGL = 802;

constexpr const char* GRAPHICS_MANUAL_PAGE =
    "/gameguides/?subtopic=manual&section=options_standalone#graphicsoptions";

// The smallest full-screen mode the client's screen layout fits into.
constexpr int MINIMUM_MODE_WIDTH = 640;
constexpr int MINIMUM_MODE_HEIGHT = 480;
constexpr int MINIMUM_MODE_BITS = 16;

// The ambient-light slider runs from 0 to this value, and draw shows it as a percentage: 64 shows
// as 64 * 100 / 128 = 50 %.
constexpr int MAXIMUM_BRIGHTNESS = 128;
// This is the floor of the frame-rate slider; a stored limit below it opens at 10.
constexpr int MINIMUM_FRAMERATE = 10;
// A limit above the highest is no limit.
constexpr int NO_FRAMERATE_LIMIT = 201;

// The engine buttons in their order on screen, with the engine each one starts.
struct TEngineButton
{
    const char* Caption;
    const char* Tooltip;
    int Event;
    int Engine;
};
// A button's index in this table is also its index in EngineButtons and in the look table's
// EngineButtons positions.
constexpr TEngineButton ENGINE_BUTTONS[3] = {
    {"DirectX5", "Switch to DirectX 5 Engine", EVENT_DIRECTX5, ENGINE_DIRECTX5},
    {"DirectX9", "Switch to DirectX 9 Engine", EVENT_DIRECTX9, ENGINE_DIRECTX9},
    {"OpenGL", "Switch to OpenGL Engine", EVENT_OPENGL, ENGINE_OPENGL},
};

// Whether the engine probe found the engine usable (DirectX5 always is).
bool EngineProbed(int Engine)
{
    // AvailableEngines is a bit mask: the bit of value 2 marks DirectX9, the bit of value 1 marks
    // OpenGL. Any other engine, DirectX5 among them, counts as usable.
    switch (Engine)
    {
    case ENGINE_DIRECTX9:
        return (AvailableEngines & 2) != 0;
    case ENGINE_OPENGL:
        return (AvailableEngines & 1) != 0;
    default:
        return true;
    }
}

// Why an engine button is off, for its tooltip (one line, where a player who
// points at it looks); null while it is on.
const char* UnavailableReason(int Engine, bool Windowed)
{
    // Full screen is checked first, so every engine button is off there, the current engine's
    // button included.
    if (!Windowed)
        return "Unavailable in full screen: switch to a window first";
    if (EngineProbed(Engine))
        return nullptr;
    // When no probe ran, the engine set was fixed by the command line, and the tooltip says so.
    if (!EnginesProbed)
        return "Unavailable: the command line chose the engine";
    return Engine == ENGINE_DIRECTX9 ? "DirectX 9 unavailable: needs a graphics card's OpenGL driver"
                                     : "OpenGL unavailable: needs a graphics card's OpenGL driver";
}

// The display modes of the render surface that the client can use.
std::vector<TDisplayMode> UsableDisplayModes()
{
    TDisplayMode* Modes = nullptr;
    const int Count = GetSurface()->enumerateDisplayModes(Modes);
    // The unique_ptr of array type frees the array with delete[] when the function returns, even
    // if push_back throws.
    std::unique_ptr<TDisplayMode[]> Owned(Modes);
    std::vector<TDisplayMode> Usable;
    for (int i = 0; i < Count; ++i)
    {
        const TDisplayMode& Mode = Owned[i];
        // All three bounds must hold: 800 x 600 at 8 bits is dropped, while 640 x 480 at 16 bits
        // is kept.
        if (Mode.Width >= MINIMUM_MODE_WIDTH && Mode.Height >= MINIMUM_MODE_HEIGHT &&
            Mode.BitsPerPixel >= MINIMUM_MODE_BITS)
            Usable.push_back(Mode);
    }
    return Usable;
}

// Every slider reports the same EVENT_SLIDER to Target, so the handler cannot tell which slider
// moved.
CGUIButtonSlider* AddSlider(CGUIComposite* Body, const TGUIRectangle& Place, const TSliderRange& Range,
                            CGUIComponent* Target)
{
    auto* Slider = new CGUIButtonSlider(Range, Target, EVENT_SLIDER);
    Body->addChild(Slider);
    Body->placeChildSized(Slider, Place.x, Place.y, Place.Width, Place.Height);
    return Slider;
}

// The check boxes report to no target; their state is read only when Ok is pressed.
CGUICheckbox* AddBox(CGUIComposite* Body, const TGUIRectangle& Place, const char* Caption, bool Ticked)
{
    auto* Box = new CGUICheckbox(Caption, NO_TARGET, 0);
    Body->addChild(Box);
    Body->placeChildSized(Box, Place.x, Place.y, Place.Width, Place.Height);
    Box->setChecked(Ticked);
    return Box;
}

// Prints in the dialog text style; draw calls it every frame for texts that change.
void PrintDialogText(const char* Text, int Surface, int x, int y)
{
    const TTextStyle& Style = SkinProperties.ModalDialog.TextStyle;
    PrintText(Text, Surface, x, y, Style.FontNumber, Style.R, Style.G, Style.B, Style.Alignment);
}
} // namespace

CGraphicsOptionsDialog::CGraphicsOptionsDialog(TViewModeHook _SetViewMode, TOpenURLHook _OpenURL)
    : SetViewMode(std::move(_SetViewMode)), OpenURL(std::move(_OpenURL))
{
    const auto& Look = SkinProperties.GraphicsOptionsDialog;
    setSize(Look.Width, Look.Height);

    FullscreenBox = new CGUICheckbox("Fullscreen", NO_TARGET, 0);
    addChild(FullscreenBox);
    placeChildSized(FullscreenBox, Look.Fullscreen.x, Look.Fullscreen.y, Look.Fullscreen.Width,
                    Look.Fullscreen.Height);
    // The box starts as the current view mode, so Ok changes the mode only if the player toggled
    // it.
    FullscreenBox->setChecked(ViewMode == FULLSCREEN_MODE);

    AddDialogText(this, "Available resolutions:", Look.ResolutionsText);
    Resolutions = new CGUIListbox(NO_TARGET, 0, NO_TARGET, 0);
    addChild(Resolutions);
    placeChildSized(Resolutions, Look.Resolutions.x, Look.Resolutions.y, Look.Resolutions.Width,
                    Look.Resolutions.Height);

    DisplayModes = UsableDisplayModes();
    // Selected starts at 0, so the first line is chosen when the stored full-screen mode is not in
    // the list.
    int Selected = 0;
    for (size_t i = 0; i < DisplayModes.size(); ++i)
    {
        const TDisplayMode& Mode = DisplayModes[i];
        char Rate[32] = "";
        // A rate of 0 leaves Rate empty, giving a line such as "1024*768, 32 Bits"; with 60 Hz it
        // reads "1024*768, 32 Bits, 60 Hz".
        if (Mode.RefreshRate != 0)
            FormatText(Rate, sizeof(Rate), ", %d Hz", Mode.RefreshRate);
        char Line[60];
        FormatText(Line, sizeof(Line), "%d*%d, %d Bits%s", Mode.Width, Mode.Height, Mode.BitsPerPixel, Rate);
        Resolutions->addLine(Line, SkinProperties.ModalDialog.ListTextStyle);
        // The refresh rate is not compared: the last line of the stored size and depth wins.
        if (Mode.Width == FullscreenMode.Width && Mode.Height == FullscreenMode.Height &&
            Mode.BitsPerPixel == FullscreenMode.BitsPerPixel)
            Selected = static_cast<int>(i);
    }
    if (!DisplayModes.empty())
        Resolutions->selectLine(Selected);

    AddDialogText(this, "Advanced settings", Look.AdvancedText);
    AdvancedButton = new CGUITextButton(DIALOG_WIDE_BUTTON_SKIN, "Advanced", DIALOG_WIDE_BUTTON_SKIN_PRESSED, nullptr, 0, 0, this, EVENT_ADVANCED);
    addChild(AdvancedButton);
    placeChild(AdvancedButton, Look.AdvancedButton.x, Look.AdvancedButton.y);
    update();
}

void CGraphicsOptionsDialog::keyPress(int Key)
{
    // Return and Escape act like the frame's buttons, Up and Down move the list selection, and
    // every other key is dropped.
    if (Key == KEY_RETURN)
        handleEvent(DIALOG_EVENT_OK);
    else if (Key == KEY_ESCAPE)
        handleEvent(DIALOG_EVENT_CANCEL);
    else if (Key == KEY_UP || Key == KEY_DOWN)
        Resolutions->keyPress(Key);
}

void CGraphicsOptionsDialog::handleEvent(int Event)
{
    switch (Event)
    {
    case DIALOG_EVENT_OK:
    {
        const bool IsFullscreen = ViewMode == FULLSCREEN_MODE;
        const bool WantsFullscreen = FullscreenBox->isChecked();
        const int Line = Resolutions->getSelectedLine();
        // With an empty list the range is 0 to -1, so no line passes; a line of -1, meaning
        // nothing is selected, fails too.
        const bool HasMode = In(Line, 0, static_cast<int>(DisplayModes.size()) - 1);
        // The chosen resolution is stored even when the display stays windowed, so it is ready for
        // the next switch to full screen.
        if (HasMode)
            SetFullscreenResolution(DisplayModes[static_cast<size_t>(Line)]);
        if (WantsFullscreen != IsFullscreen)
        {
            // Full screen needs a resolution; back to a window always works.
            if (!WantsFullscreen)
                RequireService(SetViewMode, "FrameHooks.SetViewMode")(WINDOWED_MODE);
            else if (HasMode)
                RequireService(SetViewMode, "FrameHooks.SetViewMode")(FULLSCREEN_MODE);
        }
        // With DirectX9 and the box ticked, OnResize(0, 0) runs whether or not the view mode
        // changed.
        if (CurrentEngine == ENGINE_DIRECTX9 && WantsFullscreen)
            OnResize(0, 0);
        CloseDialog();
        break;
    }
    case EVENT_ADVANCED:
        // The advanced options come next, then these again with the stored state.
        MessageQueue.postMessageFirst(MESSAGE_GRAPHICS_OPTIONS, 0, 0);
        MessageQueue.postMessageFirst(MESSAGE_ADVANCED_GRAPHICS_OPTIONS, 0, 0);
        CloseDialog();
        break;
    // Help opens the manual page and leaves the dialog open.
    case DIALOG_EVENT_HELP:
        OpenWebPage(OpenURL, GRAPHICS_MANUAL_PAGE);
        break;
    // Cancel and any other event close the dialog without applying anything.
    default:
        CloseDialog();
        break;
    }
}

CAdvancedGraphicsOptionsDialog::CAdvancedGraphicsOptionsDialog(CGUIComponent* _MainWindow, TOpenURLHook _OpenURL)
    : OpenURL(std::move(_OpenURL)), MainWindow(_MainWindow), EngineGroup(std::make_unique<CGUIRadioButtonGroup>())
{
    const auto& Look = SkinProperties.AdvancedGraphicsOptionsDialog;
    setSize(Look.Width, Look.Height);

    auto* EngineText = new CGUITextRectangle(SkinProperties.ModalDialog.TextStyle, "Select graphics engine:");
    addChild(EngineText);
    placeChild(EngineText, Look.EngineText.x, Look.EngineText.y);
    for (int i = 0; i < 3; ++i)
    {
        const TEngineButton& E = ENGINE_BUTTONS[i];
        EngineButtons[i] = new CGUITextButton(19, E.Caption, 20, E.Tooltip, 0, 0, this, E.Event);
        EngineButtons[i]->setInactiveSkin(Look.EngineButtonInactiveSkin);
        addChild(EngineButtons[i]);
        placeChild(EngineButtons[i], Look.EngineButtons[i].x, Look.EngineButtons[i].y);
        EngineGroup->addButton(EngineButtons[i]);
    }

    AmbientLight = AddSlider(this, Look.AmbientLight, {0, MAXIMUM_BRIGHTNESS, BasicBrightness, 8}, this);
    LightEffectsBox = AddBox(this, Look.LightEffects, "Show Light Effects", LightEffects);
    // On a surface without light effects the box is disabled but keeps the stored value, and Ok
    // still writes that value back.
    LightEffectsBox->setEnabled(GetSurface()->supportsLightEffects());
    // NoStretching is an int, and the box is ticked only when it is exactly 1.
    NoStretchingBox = AddBox(this, Look.NoStretching, "Don't Stretch/Shrink Game Window", NoStretching == 1);
    AntialiasingBox = AddBox(this, Look.Antialiasing, "Antialiasing", Antialiasing);
    MousePointerBox = AddBox(this, Look.MousePointer, "Windows Mouse Pointer", WindowsMousepointer);

    // The slider starts at the floor of 10; the next line then moves it to the stored limit.
    Framerate = AddSlider(this, Look.Framerate, {MINIMUM_FRAMERATE, NO_FRAMERATE_LIMIT, MINIMUM_FRAMERATE, 11},
                          this);
    // Reported like a move, so the surface takes the stored limit at once.
    Framerate->getSlider()->setValue(std::max(ConfineFramerate, MINIMUM_FRAMERATE));
    // showEngine reads AntialiasingBox, so it must run after the boxes are created.
    showEngine();
    update();
}

CAdvancedGraphicsOptionsDialog::~CAdvancedGraphicsOptionsDialog()
{
    // Stored is set only by Ok, so a dialog closed any other way gives back the old limit, as long
    // as a surface still exists.
    if (!Stored && HasSurface())
        GetSurface()->setFrameRateLimit(ConfineFramerate);
}

void CAdvancedGraphicsOptionsDialog::showEngine()
{
    // The view mode is read on every call, and draw calls this each frame, so the buttons follow a
    // switch between window and full screen while the dialog is open.
    const bool Windowed = ViewMode != FULLSCREEN_MODE;
    for (int i = 0; i < 3; ++i)
    {
        const int Engine = ENGINE_BUTTONS[i].Engine;
        const char* Reason = UnavailableReason(Engine, Windowed);
        EngineButtons[i]->Enabled = Reason == nullptr;
        EngineButtons[i]->Tooltip = Reason != nullptr ? Reason : ENGINE_BUTTONS[i].Tooltip;
        // If no button matches the current engine, the group's Current stays as it was.
        if (Engine == CurrentEngine)
            EngineGroup->Current = EngineButtons[i];
    }
    // Antialiasing can be chosen only while DirectX9 or OpenGL is in use.
    AntialiasingBox->setEnabled(CurrentEngine == ENGINE_DIRECTX9 || CurrentEngine == ENGINE_OPENGL);
}

void CAdvancedGraphicsOptionsDialog::draw(int Surface, int x, int y)
{
    CGUIComposite::draw(Surface, x, y);
    const auto& Look = SkinProperties.AdvancedGraphicsOptionsDialog;
    // Integer arithmetic: a value of 96 shows as 96 * 100 / 128 = 75 %, and 128 shows as 100 %.
    FormatText(AmbientLightText, sizeof(AmbientLightText), "Set ambient light: %d %%",
               AmbientLight->getSlider()->getValue() * 100 / MAXIMUM_BRIGHTNESS);
    const int Limit = Framerate->getSlider()->getValue();
    // Only the top value, 201, reads "max"; 200 still shows as a number.
    if (Limit > NO_FRAMERATE_LIMIT - 1)
        FormatText(FramerateText, sizeof(FramerateText), "Adjust framerate limit: max");
    else
        FormatText(FramerateText, sizeof(FramerateText), "Adjust framerate limit: %d", Limit);
    FormatText(CurrentFramerateText, sizeof(CurrentFramerateText), "Current framerate: %2.2f",
               GetSurface()->getFramesPerSecond());
    PrintDialogText(AmbientLightText, Surface, x + Look.AmbientLightText.x, y + Look.AmbientLightText.y);
    PrintDialogText(FramerateText, Surface, x + Look.FramerateText.x, y + Look.FramerateText.y);
    PrintDialogText(CurrentFramerateText, Surface, x + Look.CurrentFramerateText.x,
                    y + Look.CurrentFramerateText.y);
    // Running showEngine on each draw makes the buttons show an engine switch made by a button
    // press.
    showEngine();
}

void CAdvancedGraphicsOptionsDialog::handleEvent(int Event)
{
    switch (Event)
    {
    case DIALOG_EVENT_OK:
    {
        // True only when stretching was not stored as off and the box is now ticked, so the main
        // window is laid out again only when stretching is newly turned off.
        const bool StretchingOff = NoStretching != 1 && NoStretchingBox->isChecked();
        SetBasicBrightness(AmbientLight->getSlider()->getValue());
        NoStretching = NoStretchingBox->isChecked() ? 1 : 0;
        Antialiasing = AntialiasingBox->isChecked();
        WindowsMousepointer = MousePointerBox->isChecked();
        LightEffects = LightEffectsBox->isChecked();
        // A stored limit of 201 means the frame rate has no limit.
        ConfineFramerate = Framerate->getSlider()->getValue();
        CSurface* Surface = GetSurface();
        Surface->setFrameRateLimit(ConfineFramerate);
        Surface->setSmoothing(Antialiasing);
        // Stored is set before CloseDialog, so the destructor does not undo the limit just
        // written.
        Stored = true;
        if (StretchingOff && MainWindow != nullptr)
            MainWindow->layout();
        CloseDialog();
        break;
    }
    case DIALOG_EVENT_CANCEL:
        // Cancel drops any previewed limit and gives the surface the stored one again.
        GetSurface()->setFrameRateLimit(ConfineFramerate);
        CloseDialog();
        break;
    case EVENT_SLIDER:
        // The ambient light only changes the drawn text; the frame rate is previewed.
        if (Framerate != nullptr)
            GetSurface()->setFrameRateLimit(Framerate->getSlider()->getValue());
        break;
    case EVENT_DIRECTX5:
    case EVENT_DIRECTX9:
    case EVENT_OPENGL:
        // The switch is final, whatever the dialog's end.
        SwitchEngine(ENGINE_BUTTONS[Event - EVENT_DIRECTX5].Engine);
        // The previewed limit is applied again to the surface GetSurface returns after the switch.
        GetSurface()->setFrameRateLimit(Framerate->getSlider()->getValue());
        break;
    case DIALOG_EVENT_HELP:
        OpenWebPage(OpenURL, GRAPHICS_MANUAL_PAGE);
        break;
    default:
        break;
    }
}

CGUIModalDialog* DialogFactory::createGraphicsOptionsDialog()
{
    auto* Body = new CGraphicsOptionsDialog(FrameHooks.SetViewMode, FrameHooks.OpenURL);
    auto* Frame = new CGUIModalDialog("Graphics Options", Body);
    // Ok and Help both report to the body, which applies the settings or opens the manual.
    Frame->setOkButton("Ok", DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, Body, DIALOG_EVENT_OK);
    Frame->setThirdButton("Help", Body, DIALOG_EVENT_HELP, DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED);
    return Frame;
}

CGUIModalDialog* DialogFactory::createAdvancedGraphicsOptionsDialog()
{
    // The main window is passed in so that Ok can lay it out again when stretching is turned off.
    auto* Body = new CAdvancedGraphicsOptionsDialog(GetMainWindow(), FrameHooks.OpenURL);
    auto* Frame = new CGUIModalDialog("Advanced Graphics Options", Body);
    Frame->setOkButton("Ok", DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, Body, DIALOG_EVENT_OK);
    Frame->setCancelButton("Cancel", Body, DIALOG_EVENT_CANCEL);
    Frame->setThirdButton("Help", Body, DIALOG_EVENT_HELP, DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED);
    return Frame;
}
