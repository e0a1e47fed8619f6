/*
 * Three skin-built components: a decorative line made of two skin strips, a resizer that drags
 * another component's height, and a frame that draws nine skin parts round a child window and fits
 * that window inside. Each one fills its drawing list in update, and setSize calls update so the
 * list follows the new size.
 */
#include "gui/Frames.h"

#include "foundation/Exception.h"
#include "foundation/Utils.h"
#include "gui/InputState.h"
#include "gui/Skins.h"

#include <algorithm>

namespace
{
constexpr int LINE_TOP = 10;
constexpr int LINE_BOTTOM = 9;
constexpr int LINE_LEFT = 12;
constexpr int LINE_RIGHT = 11;
constexpr int RESIZER_SKIN = 47;
} // namespace

// ---- CGUIDecorateLine ----

CGUIDecorateLine::CGUIDecorateLine(bool _Horizontal) : Horizontal(_Horizontal)
{
    setDrawingListLength(2);
}

void CGUIDecorateLine::setSize(int _Width, int _Height)
{
    CGUIComponent::setSize(_Width, _Height);
    update();
}

void CGUIDecorateLine::update()
{
    if (Horizontal)
    {
        // The bottom strip sits directly under the top one, and both are drawn at their skins' own
        // heights, not at Height.
        DrawingList[0] = {LINE_TOP, 0, 0, Width, SkinHeight(LINE_TOP), 0, 0};
        DrawingList[1] = {LINE_BOTTOM, 0, SkinHeight(LINE_TOP), Width, SkinHeight(LINE_BOTTOM), 0, 0};
    }
    else
    {
        DrawingList[0] = {LINE_LEFT, 0, 0, SkinWidth(LINE_LEFT), Height, 0, 0};
        DrawingList[1] = {LINE_RIGHT, SkinWidth(LINE_LEFT), 0, SkinWidth(LINE_RIGHT), Height, 0, 0};
    }
}

// ---- CGUIResizer ----

CGUIResizer::CGUIResizer(CGUIComponent* _ToResize, bool _Invisible) : ToResize(_ToResize), Invisible(_Invisible)
{
    ASSERT(_ToResize!=NULL);
    setDrawingListLength(1);
}

void CGUIResizer::setSize(int _Width, int _Height)
{
    CGUIComponent::setSize(_Width, _Height);
    update();
}

void CGUIResizer::update()
{
    // An invisible resizer gets an empty entry but still takes the mouse.
    DrawingList[0] = Invisible ? TDrawingListEntry() : TDrawingListEntry{RESIZER_SKIN, 0, 0, Width, Height, 0, 0};
}

void CGUIResizer::resize(int y)
{
    // A drag far above the window asks for no height rather than a negative one.
    int NewHeight = std::max(0, ToResize->getHeight() + (y - StartY));
    ToResize->setSize(ToResize->getWidth(), NewHeight);
}

bool CGUIResizer::mouseMove(int, int y)
{
    // The resize cursor is asked for whenever the mouse is over the resizer, dragging or not.
    CursorKind = CURSOR_RESIZE;
    ASSERT(ToResize!=NULL);
    if (Dragging)
        resize(y);
    return true;
}

bool CGUIResizer::leftButtonDown(int, int y, int)
{
    ASSERT(ToResize!=NULL);
    Dragging = true;
    // Capturing the mouse keeps moves and the release coming here even when the pointer leaves the
    // resizer.
    setCapture(this);
    StartY = y;
    return true;
}

bool CGUIResizer::leftButtonUp(int, int y, int)
{
    ASSERT(ToResize!=NULL);
    if (Dragging)
    {
        resize(y);
        // releaseCapture is overridden to clear Dragging, so one release ends the drag.
        releaseCapture(this);
    }
    return true;
}

void CGUIResizer::releaseCapture(CGUIComponent* Child)
{
    Dragging = false;
    CGUIElement::releaseCapture(Child);
}

void CGUIResizer::cancelCapture()
{
    // The drag stops where the last move left the height; no final resize happens.
    Dragging = false;
}

// ---- CGUIFrameWindow ----

CGUIFrameWindow::CGUIFrameWindow(CGUIComponent* _Window) : CGUIFrameWindow(_Window, FRAME_WINDOW, 0)
{
}

CGUIFrameWindow::CGUIFrameWindow(CGUIComponent* _Window, TFrameKind Kind, int _Margin)
    : Window(_Window), Margin(_Margin)
{
    ASSERT(_Window!=NULL);
    setPieces(Kind);
    // One drawing entry per part of the nine-part frame.
    setDrawingListLength(9);
    addChild(Window);
}

void CGUIFrameWindow::setPieces(TFrameKind Kind)
{
    // Rows are indexed by Kind, so they must stay in TFrameKind's order, from FRAME_WINDOW to
    // FRAME_PANEL.
    static constexpr TNinePartSkins KINDS[3] = {
        {31, 37, 32, 35, 36, 33, 38, 34, 0},
        {0, LINE_TOP, 0, LINE_LEFT, LINE_RIGHT, 0, LINE_BOTTOM, 0, 0},
        {57, 63, 58, 61, 62, 59, 64, 60, 65},
    };
    ASSERT1(In(Kind,FRAME_WINDOW,FRAME_PANEL), Kind);
    Pieces = KINDS[Kind];
}

int CGUIFrameWindow::getMinimumWidth()
{
    // Side skins plus the margin on both sides: with 8-pixel sides and a margin of 4, the minimum
    // is 24.
    return SkinWidth(Pieces.Left) + SkinWidth(Pieces.Right) + 2 * Margin;
}

int CGUIFrameWindow::getMinimumHeight()
{
    return SkinHeight(Pieces.Top) + SkinHeight(Pieces.Bottom) + 2 * Margin;
}

void CGUIFrameWindow::setSize(int _Width, int _Height)
{
    // A size that cannot hold the frame throws instead of giving the window a negative inner size.
    if (_Width < getMinimumWidth())
        ThrowAssertion(__FILE__, __LINE__, "Width>=getMinimumWidth()", "Width", _Width);
    if (_Height < getMinimumHeight())
        ThrowAssertion(__FILE__, __LINE__, "Height>=getMinimumHeight()", "Height", _Height);
    CGUIComponent::setSize(_Width, _Height);
    // update must run first, because it works out the inner rectangle that the window is then
    // moved and sized to.
    update();
    Window->setOffset(InnerX, InnerY);
    Window->setSize(InnerWidth, InnerHeight);
    Window->update();
}

void CGUIFrameWindow::update()
{
    const int W = Width;
    const int H = Height;
    const int P = Margin;
    // Example: 8-pixel sides, margin 4 and a width of 100 give InnerX 12 and InnerWidth 100 - 8 -
    // 8 - 8 = 76.
    InnerX = P + SkinWidth(Pieces.Left);
    InnerY = SkinHeight(Pieces.Top) + P;
    InnerWidth = W - SkinWidth(Pieces.Right) - SkinWidth(Pieces.Left) - 2 * P;
    InnerHeight = H - SkinHeight(Pieces.Bottom) - SkinHeight(Pieces.Top) - 2 * P;

    SetNinePartFrame(DrawingList, W, H, Pieces);
}

void CGUIFrameWindow::fitToWindow()
{
    // Grows the frame round the window's current size, so the setSize that follows gives the
    // window that same size back.
    setSize(Window->getWidth() + getMinimumWidth(), Window->getHeight() + getMinimumHeight());
}
