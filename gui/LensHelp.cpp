/*
 * Builds and places the lens-help pop-up: a composite holding one formatted text rectangle inside
 * a nine-part frame. The constructor sizes the pop-up around the text through setSize, which snaps
 * each size to the skin's grid and limits, lays the text out inside the margins and rebuilds the
 * frame through update. place then tries positions around the highlighted rectangle and falls back
 * to a top corner.
 */
#include "gui/LensHelp.h"

#include "foundation/Exception.h"
#include "gui/FormatTextRectangle.h"
#include "gui/InputState.h"
#include "gui/NinePartFrame.h"
#include "gui/Shortcuts.h"
#include "gui/SkinProperties.h"

#include <algorithm>

namespace
{
constexpr TNinePartSkins POPUP_FRAME = {57, 63, 58, 61, 62, 59, 64, 60, 65};

// The next value at or above Value that leaves GridOffset when divided by GridStep.
int RaiseToGrid(int Value)
{
    const auto& Look = SkinProperties.LenshelpWindow;
    // Keeps the remainder in 0..GridStep-1 even for a negative Value, where % alone would give a
    // negative result.
    const int Remainder = ((Value % Look.GridStep) + Look.GridStep) % Look.GridStep;
    // Example with GridStep 8 and GridOffset 3: Value 10 has remainder 2, so 1 is added and the
    // result is 11, which leaves 3; Value 11 already leaves 3 and is returned unchanged.
    return Value + ((Look.GridOffset - Remainder) % Look.GridStep + Look.GridStep) % Look.GridStep;
}
} // namespace

CLenshelpWindow::CLenshelpWindow(const char* HelpText)
{
    ASSERT(HelpText!=NULL);
    setDrawingListLength(9);
    const auto& Look = SkinProperties.LenshelpWindow;
    const TGUIMargins& Margins = Look.TextMargins;
    Text = new CGUIFormatTextRectangle(HelpText);
    addChild(Text);
    // Lay the text out in the widest column, then shrink around what it needs.
    setSize(Look.MaximumWidth, Look.MaximumHeight);
    fitToChild(Text, Margins.Left, Margins.Top, Margins.Right, Margins.Bottom, true);
    Text->fitToChildrenWithMargins(0, 0, 0, 0, true);
    fitToChild(Text, Margins.Left, Margins.Top, Margins.Right, Margins.Bottom, true);
}

int CLenshelpWindow::getMinimumWidth()
{
    return SkinProperties.LenshelpWindow.MinimumWidth;
}

int CLenshelpWindow::getMinimumHeight()
{
    return SkinProperties.LenshelpWindow.MinimumHeight;
}

void CLenshelpWindow::setSize(int _Width, int _Height)
{
    const auto& Look = SkinProperties.LenshelpWindow;
    // The clamp comes after the grid step, so a width raised past MaximumWidth comes back to the
    // maximum, even when the maximum is off the grid.
    const int NewWidth = std::clamp(RaiseToGrid(_Width), Look.MinimumWidth, Look.MaximumWidth);
    const int NewHeight = std::clamp(RaiseToGrid(_Height), Look.MinimumHeight, Look.MaximumHeight);
    CGUIComponent::setSize(NewWidth, NewHeight);
    const TGUIMargins& Margins = Look.TextMargins;
    placeChildSized(Text, Margins.Left, Margins.Top, Margins.Right, Margins.Bottom);
    update();
}

void CLenshelpWindow::update()
{
    SetNinePartFrame(DrawingList, Width, Height, POPUP_FRAME);
}

void CLenshelpWindow::place(int MainWidth, int MainHeight)
{
    const int D = SkinProperties.LenshelpWindow.Distance;
    const int EX = LensHelpX;
    const int EY = LensHelpY;
    const int EW = LensHelpWidth;
    const int EH = LensHelpHeight;
    const int PW = Width;
    const int PH = Height;
    // Left places the pop-up's right edge D pixels before the rectangle; Right places its left
    // edge D pixels after it.
    const int Left = EX - PW - D;
    const int Right = EX + EW + D;
    // Bottom-aligns the pop-up with the rectangle, then keeps it D inside the window. Example: D
    // 4, EY 100, EH 20, PH 200, MainHeight 600 gives -84, raised to 4, and then the cap of 396
    // leaves 4.
    const int Pushed = std::min(std::max(EY + EH - PH - D, D), MainHeight - PH - D);
    const int Candidates[8][2] = {
        {Left, EY},     {Right, EY},     {Left, EY + EH - PH}, {Right, EY + EH - PH},
        {Left, Pushed}, {Right, Pushed}, {EX, EY + EH + D},    {EX, EY - PH - D},
    };
    // Candidates are tried in order: beside the rectangle at its top, then bottom-aligned, then
    // pushed, each left before right; then below it and finally above it.
    for (const auto& Candidate : Candidates)
    {
        // A pop-up that would touch the window's edge keeps the distance.
        const int x = Candidate[0] == 0 ? D : Candidate[0];
        const int y = Candidate[1] == 0 ? D : Candidate[1];
        // A candidate is taken only if the whole pop-up keeps the distance D from every edge of
        // the main window.
        if (x >= D && y >= D && x + PW <= MainWidth - D && y + PH <= MainHeight - D)
        {
            setOffset(x, y);
            // Setting the current size again re-places the text and rebuilds the frame through
            // update.
            setSize(PW, PH);
            return;
        }
    }
    // Nothing beside the rectangle fits: the top corner away from the pointer.
    const int newX = MouseX < MainWidth / 2 ? MainWidth - PW - D : D;
    const int newY = D;
    ASSERT1(newX>=0, newX);
    ASSERT1(newY>=0, newY);
    setOffset(newX, newY);
    setSize(PW, PH);
}
