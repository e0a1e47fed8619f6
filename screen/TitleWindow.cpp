/*
 * Builds the title screen and the bar that resizes the console. The title window's constructor
 * sets up a box of six text buttons inside a panel frame; each button is given this window and its
 * GUI event. setSize places that frame at a fixed skin position. Drawing fills the margins in a
 * dark colour, stretches the background picture into the centred 5:4 rectangle from
 * getPictureRect, draws the logo, and then draws the children. The separator bar takes the mouse
 * capture on a left press, and each move while dragging changes the main window's console height;
 * releasing or cancelling the capture ends the drag.
 */
#include "screen/TitleWindow.h"

#include "foundation/Exception.h"
#include "foundation/Random.h"
#include "gui/Buttons.h"
#include "gui/Frames.h"
#include "gui/InputState.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "render/Graphics.h"
#include "render/Surface.h"
#include "screen/GuiEvents.h"
#include "screen/MainWindow.h"

namespace
{
// The part of the background picture shown, and the colour around it.
constexpr int TITLE_PICTURE_WIDTH = 550;
constexpr int TITLE_PICTURE_HEIGHT = 440;
constexpr int TITLE_FILL_RED = 4;
constexpr int TITLE_FILL_GREEN = 16;
constexpr int TITLE_FILL_BLUE = 32;
// The logo's place: this far left of the right edge and below the top.
constexpr int LOGO_RIGHT_DISTANCE = 216;
constexpr int LOGO_TOP = 15;

// Up and down skins handed to the text buttons; the VIP button has its own pair.
constexpr int BUTTON_UP = 21;
constexpr int BUTTON_DOWN = 22;
constexpr int PREMIUM_BUTTON_UP = 23;
constexpr int PREMIUM_BUTTON_DOWN = 24;

// The three pieces that CSeparatorBar::update stacks: a top cap, a stretched fill and a bottom
// cap.
constexpr int SEPARATOR_TOP_SKIN = 9;
constexpr int SEPARATOR_FILL_SKIN = 7;
constexpr int SEPARATOR_BOTTOM_SKIN = 10;
} // namespace

CTitleWindow::CTitleWindow()
{
    try
    {
        // Button positions and the box size come from the skin properties, not from the window
        // size.
        const auto& Look = SkinProperties.TitleWindow;
        auto* Box = new CGUIComposite;
        Box->setSize(Look.ButtonBoxWidth, Look.ButtonBoxHeight);
        // A table, so each of the six buttons is built, added and placed the same way.
        struct TButton
        {
            const char* Caption;
            int Up;
            int Down;
            TGUIPoint Position;
            int Event;
        };
        const TButton Buttons[] = {
            {"Enter Game", BUTTON_UP, BUTTON_DOWN, Look.EnterGame, GUI_EVENT_ENTER_GAME},
            {"Get VIP", PREMIUM_BUTTON_UP, PREMIUM_BUTTON_DOWN, Look.GetPremium, GUI_EVENT_GET_PREMIUM},
            {"Access Account", BUTTON_UP, BUTTON_DOWN, Look.AccessAccount, GUI_EVENT_ACCESS_ACCOUNT},
            {"Options", BUTTON_UP, BUTTON_DOWN, Look.Options, GUI_EVENT_TITLE_OPTIONS},
            {"Info", BUTTON_UP, BUTTON_DOWN, Look.Info, GUI_EVENT_INFO},
            {"Exit Game", BUTTON_UP, BUTTON_DOWN, Look.ExitGame, GUI_EVENT_EXIT},
        };
        for (const TButton& Entry : Buttons)
        {
            auto* Button = new CGUITextButton(Entry.Up, Entry.Caption, Entry.Down, nullptr, Entry.Position.x,
                                              Entry.Position.y, this, Entry.Event);
            Box->addChild(Button);
            Box->placeChild(Button, Entry.Position.x, Entry.Position.y);
        }
        // The frame is added to the window first and then fitted, with the skin's margin around
        // the box.
        ButtonFrame = new CGUIFrameWindow(Box, FRAME_PANEL, Look.ButtonFrameMargin);
        addChild(ButtonFrame);
        ButtonFrame->fitToWindow();
    }
    CATCH_WRAP();
}

void CTitleWindow::setSize(int _Width, int _Height)
{
    try
    {
        // The base size is set first; the frame's position is fixed by the skin and does not
        // depend on the new size.
        CGUIComponent::setSize(_Width, _Height);
        placeChild(ButtonFrame, SkinProperties.TitleWindow.ButtonFrame.x,
                   SkinProperties.TitleWindow.ButtonFrame.y);
    }
    CATCH_WRAP2(_Width, _Height);
}

void CTitleWindow::getPictureRect(int Width, int Height, int& x, int& y, int& PictureWidth,
                                  int& PictureHeight)
{
    // 5:4 in integers: Height < Width / 1.25 exactly when 5 * Height < 4 * Width.
    if (5LL * Height < 4LL * Width)
    {
        // Window too wide for 5:4, so the height limits the picture: Width 1000, Height 600 gives
        // 3000 < 4000, so the picture is 750 x 600 at x 125, y 0. The 64-bit products keep large
        // sizes from overflowing.
        PictureHeight = Height;
        PictureWidth = static_cast<int>(Height * 5LL / 4);
    }
    else
    {
        // Window too tall (or exactly 5:4), so the width limits it: 800 x 800 gives 4000 >= 3200,
        // so the picture is 800 x 640 at x 0, y 80.
        PictureWidth = Width;
        PictureHeight = static_cast<int>(Width * 4LL / 5);
    }
    // Integer halving: an odd leftover pixel goes to the right or bottom margin.
    x = (Width - PictureWidth) / 2;
    y = (Height - PictureHeight) / 2;
}

void CTitleWindow::draw(int Surface, int x, int y)
{
    try
    {
        CSurface* Screen = GetSurface();
        Screen->updateWindowRect();
        int PictureX = 0;
        int PictureY = 0;
        int PictureWidth = 0;
        int PictureHeight = 0;
        getPictureRect(Width, Height, PictureX, PictureY, PictureWidth, PictureHeight);
        // The picture covers its rectangle opaquely: only the margins around it are filled.
        const int Margins[4][4] = {{0, 0, Width, PictureY},
                                   {0, PictureY + PictureHeight, Width, Height - PictureY - PictureHeight},
                                   {0, PictureY, PictureX, PictureHeight},
                                   {PictureX + PictureWidth, PictureY, Width - PictureX - PictureWidth,
                                    PictureHeight}};
        // Each row is {x, y, width, height}: full-width strips above and below the picture, then
        // left and right strips beside it. A strip of zero width or height is skipped, as happens
        // on both sides when the picture fills the width.
        for (const auto& Margin : Margins)
            if (Margin[2] > 0 && Margin[3] > 0)
                Screen->fillRect(Surface, Margin[0], Margin[1], Margin[2], Margin[3], TITLE_FILL_RED,
                                 TITLE_FILL_GREEN, TITLE_FILL_BLUE, 255);
        // The stretched picture is the same every frame until the window or the
        // pictures change: the engine may keep it instead of stretching anew.
        const uint64_t Tag =
            (static_cast<uint64_t>(GetPictureFileGeneration()) << 32) | PICTURE_TITLE_BACKGROUND;
        // Only the 550 x 440 part of the source, drawn at 0,0 of STRETCH_SURFACE by the lambda, is
        // stretched. The tag holds the picture file generation in its high 32 bits, so new picture
        // files never match an older kept stretch.
        Screen->stretchBlitKept(Surface, PictureX, PictureY, PictureWidth, PictureHeight, STRETCH_SURFACE, 0,
                                0, TITLE_PICTURE_WIDTH, TITLE_PICTURE_HEIGHT, Tag,
                                [] { DrawPicture(STRETCH_SURFACE, 0, 0, PICTURE_TITLE_BACKGROUND); });
        // The logo is drawn after the picture, so it lies on top; with Width 1000 its left edge is
        // at 784.
        DrawPicture(Surface, Width - LOGO_RIGHT_DISTANCE, LOGO_TOP, PICTURE_TITLE_LOGO);
        // The children, meaning the button frame, are drawn last, over the picture.
        CGUIComposite::draw(Surface, x, y);
    }
    CATCH_WRAP1(Surface);
}

bool CTitleWindow::mouseMove(int x, int y)
{
    AddRandomEntropy(static_cast<uint32_t>(x));
    AddRandomEntropy(static_cast<uint32_t>(y));
    return false;
}

CSeparatorBar::CSeparatorBar()
{
    // One entry each for the top, fill and bottom pieces set in update.
    setDrawingListLength(3);
}

void CSeparatorBar::update()
{
    try
    {
        // With Height 20 and caps 3 pixels high, the fill covers y 3 to 16 and the bottom cap
        // starts at 17.
        const int Top = SkinHeight(SEPARATOR_TOP_SKIN);
        const int Bottom = SkinHeight(SEPARATOR_BOTTOM_SKIN);
        DrawingList[0] = {SEPARATOR_TOP_SKIN, 0, 0, Width, Top, 0, 0};
        DrawingList[1] = {SEPARATOR_FILL_SKIN, 0, Top, Width, Height - Bottom - Top, 0, 0};
        DrawingList[2] = {SEPARATOR_BOTTOM_SKIN, 0, Height - Bottom, Width, Bottom, 0, 0};
    }
    CATCH_WRAP();
}

bool CSeparatorBar::mouseMove(int, int y)
{
    try
    {
        // The resize cursor is set on every move, whether or not a drag is running.
        CursorKind = CURSOR_RESIZE;
        if (Dragging && MainWindow != nullptr)
        {
            // Moving up from the press point makes y smaller than StartY, so the console grows:
            // StartY 4 and y -6 add 10.
            MainWindow->setConsoleHeight(MainWindow->getConsoleHeight() + StartY - y);
            // The main window is set to its own size again, so its layout is redone for the new
            // console height.
            MainWindow->setSize(MainWindow->getWidth(), MainWindow->getHeight());
        }
        return true;
    }
    CATCH_WRAP1(y);
}

bool CSeparatorBar::leftButtonDown(int x, int y, int)
{
    try
    {
        // Holding the capture sends the later moves and the release here, even when the pointer
        // leaves the bar.
        setCapture(this);
        Dragging = true;
        StartX = x;
        StartY = y;
        return true;
    }
    CATCH_WRAP2(x, y);
}

bool CSeparatorBar::leftButtonUp(int, int, int)
{
    try
    {
        if (Dragging)
            releaseCapture(this);
        return true;
    }
    CATCH_WRAP();
}

void CSeparatorBar::releaseCapture(CGUIComponent* Child)
{
    // Clearing Dragging here means a release from leftButtonUp or from anywhere else ends the
    // drag.
    Dragging = false;
    CGUIElement::releaseCapture(Child);
}

// A capture taken away from above ends the drag as well.
void CSeparatorBar::cancelCapture()
{
    Dragging = false;
    CGUIElement::cancelCapture();
}
