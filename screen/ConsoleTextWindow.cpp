/*
 * Frames the console's text view with a scroll bar on its right. update lays out both children,
 * sets the bar's range from the view's first, last and invisible line numbers and rebuilds the
 * frame; the bar's value is the view's current line, and draw hands it to the view again before
 * drawing.
 */
#include "screen/ConsoleTextWindow.h"

#include "foundation/Exception.h"
#include "gui/NinePartFrame.h"
#include "gui/ScrollBars.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "screen/TextView.h"

#include <algorithm>
#include <string>

namespace
{
// Only the first eight of the nine frame parts are drawn; the ninth has skin 0 in TEXT_FRAME.
constexpr int FRAME_ENTRIES = 8;
// The frame has no interior skin: the console's background shows through.
constexpr TNinePartSkins TEXT_FRAME = {204, 210, CONSOLETEXT_CORNER_TOPRIGHT, 208, 209, 206, 211, 207, 0};
} // namespace

CConsoleTextWindow::CConsoleTextWindow()
{
    setDrawingListLength(FRAME_ENTRIES);
    TextView = new CGUITextWindow;
    ScrollBar = new CGUIButtonScrollbar(0, 0, SkinProperties.Scrollbar.Width,
                                        SkinProperties.Scrollbar.ButtonMinimumHeight, 1);
    addChild(ScrollBar);
    addChild(TextView);
}

CTextBuffer* CConsoleTextWindow::getTextBuffer() const
{
    return TextView->getTextBuffer();
}

int CConsoleTextWindow::getMinimumHeight()
{
    return std::max(ScrollBar->getMinimumHeight(), TextView->getMinimumHeight());
}

void CConsoleTextWindow::update()
{
    try
    {
        const int FrameTop = Skins[210].height;
        // The bar spans the height between the top and bottom frame skins (210 and 211) and sits
        // inside the right one (209).
        ScrollBar->setSize(ScrollBar->getWidth(), Height - FrameTop - Skins[211].height);
        ScrollBar->setOffset(Width - Skins[209].width - ScrollBar->getWidth(), FrameTop);
        const TGUIRectangle& Place = SkinProperties.ConsoleWindow.TextView;
        placeChildSized(TextView, Place.x, Place.y, Place.Width, Place.Height);
        CGUIComposite::update();

        const int F = TextView->getFirstLineNumber();
        const int L = TextView->getLastLineNumber();
        const int I = TextView->getInvisibleLines();
        // With F 0, L 99 and I 20 the range is 79 to 99 with 79 visible; the range holds only
        // while F is not above I, else a message is thrown.
        const int Minimum = L - I;
        const int Maximum = L - F;
        const int Visible = L - F - I;
        if (Minimum > Maximum)
        {
            const std::string Text = "invalid range for console text window scroll bar (minimum: " +
                                     std::to_string(Minimum) + ", maximum: " + std::to_string(Maximum) +
                                     ", visible: " + std::to_string(Visible) +
                                     ", TotalLines: " + std::to_string(L - F + 1) +
                                     ", InvisibleLines: " + std::to_string(I) +
                                     ", FirstLineNumber: " + std::to_string(F) +
                                     ", TotalLines: " + std::to_string(L - F + 1) + ")";
            ThrowMessage(__FILE__, __LINE__, Text.c_str());
        }
        CGUIScrollbar* Bar = ScrollBar->getScrollbar();
        // A one-shot ScrollToEnd or a view that follows the end puts the bar at Maximum; otherwise
        // it keeps its value.
        const int Position = ScrollToEnd || TextView->isFollowingEnd() ? Maximum : Bar->getValue();
        ScrollToEnd = false;
        Bar->setRange(Minimum, Maximum, Position, Visible);
        TextView->setCurrentLineNumber(Bar->getValue());

        std::vector<TDrawingListEntry> Frame(9);
        SetNinePartFrame(Frame, Width, Height, TEXT_FRAME);
        std::copy_n(Frame.begin(), FRAME_ENTRIES, DrawingList.begin());
    }
    CATCH_WRAP();
}

void CConsoleTextWindow::draw(int Surface, int x, int y)
{
    try
    {
        // Lines the buffer dropped since the last update: lay out again first.
        TextView->checkLayout();
        // The view's line is taken from the bar again on every draw, after any new layout.
        TextView->setCurrentLineNumber(ScrollBar->getScrollbar()->getValue());
        CGUIComposite::draw(Surface, x, y);
    }
    CATCH_WRAP1(Surface);
}

bool CConsoleTextWindow::mouseWheel(int x, int y, int Code)
{
    // Wheel codes 1 and 2 go to the scroll bar in its own coordinates; other codes go to the base.
    if (Code == 1 || Code == 2)
        return ScrollBar->mouseWheel(x - ScrollBar->getOffsetX(), y - ScrollBar->getOffsetY(), Code);
    return CGUIComposite::mouseWheel(x, y, Code);
}
