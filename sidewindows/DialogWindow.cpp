/*
 * Lays out a column of side windows stacked from the top, gives each the column's width, and
 * paints the height left below them with a framed skin background. Every change to the column goes
 * through arrange, and a guard lets only one pass run at a time: nested calls made during a pass
 * by a window's setSize or by deleteChild return at once. The strategies combine a few helpers.
 * placeWindows packs offsets, fitWindows and makeRoom shrink or close windows to fit ColumnHeight,
 * shrinkToFit takes overflow from the lowest windows that can shrink, and giveFreedHeight passes
 * freed height to the windows below the one that shrank. update rebuilds the background entries,
 * and draw leaves a coloured gap for the dragged window and draws it last.
 */
#include "sidewindows/DialogWindow.h"

#include "foundation/Exception.h"
#include "gui/DeferredDelete.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "render/Surface.h"
#include "sidewindows/ContentWindows.h"

#include <algorithm>
#include <vector>

namespace
{
// The framed background of the free height: corners, edges and the fill.
constexpr int DIALOG_SKIN_TOP_LEFT = 31;
constexpr int DIALOG_SKIN_TOP_RIGHT = 32;
constexpr int DIALOG_SKIN_BOTTOM_LEFT = 33;
constexpr int DIALOG_SKIN_BOTTOM_RIGHT = 34;
constexpr int DIALOG_SKIN_LEFT = 35;
constexpr int DIALOG_SKIN_RIGHT = 36;
constexpr int DIALOG_SKIN_TOP = 37;
constexpr int DIALOG_SKIN_BOTTOM = 38;
constexpr int DIALOG_SKIN_FILL = 7;
// One drawing-list slot for each corner, edge and the fill; update writes indices 0 to 8 in place.
constexpr int BACKGROUND_ENTRIES = 9;

// Width of a skin, or 0 for an index outside 1 to NumberOfSkins-1, so a missing skin adds nothing
// to the sums in update.
int w(int Skin)
{
    return Skin > 0 && Skin < NumberOfSkins ? Skins[Skin].width : 0;
}

// Height of a skin, with the same bounds as w.
int h(int Skin)
{
    return Skin > 0 && Skin < NumberOfSkins ? Skins[Skin].height : 0;
}

// Sets Busy for one pass and restores it and RecordFreeHeight on every way
// out, a throwing pass included.
class TPassGuard
{
public:
    TPassGuard(bool& _Busy, bool& _RecordFreeHeight) : Busy(_Busy), RecordFreeHeight(_RecordFreeHeight)
    {
        Busy = true;
    }
    // Turns recording back on after every pass, even when the pass never turned it off; only
    // STRATEGY_SHRUNK clears it.
    ~TPassGuard()
    {
        RecordFreeHeight = true;
        Busy = false;
    }
    TPassGuard(const TPassGuard&) = delete;
    TPassGuard& operator=(const TPassGuard&) = delete;

private:
    bool& Busy;
    bool& RecordFreeHeight;
};
} // namespace

// Reserves the nine background entries that update later overwrites by index.
CDialogWindow::CDialogWindow()
{
    setDrawingListLength(BACKGROUND_ENTRIES);
}

std::vector<CGUIComponent*> CDialogWindow::children()
{
    std::vector<CGUIComponent*> List;
    for (CGUIComponent* Child = getFirstChild(); Child != nullptr; Child = Child->getNext())
        List.push_back(Child);
    return List;
}

void CDialogWindow::takeColumnWidth(CGUIComponent* Child)
{
    // A column without a width yet leaves the window's width as it is; its
    // first setSize gives every window the width.
    Child->setSize(Width > 0 ? Width : Child->getWidth(), Child->getHeight());
}

void CDialogWindow::addChild(CGUIComponent* Child)
{
    CGUIComposite::addChild(Child);
    takeColumnWidth(Child);
}

void CDialogWindow::appendChild(CGUIComponent* Child)
{
    CGUIComposite::appendChild(Child);
    takeColumnWidth(Child);
}

void CDialogWindow::insertChildAfter(CGUIComponent* Position, CGUIComponent* Child)
{
    CGUIComposite::insertChildAfter(Position, Child);
    takeColumnWidth(Child);
}

void CDialogWindow::deleteChild(CGUIComponent* Child)
{
    ASSERT(Child!=NULL);
    // The dragged window is forgotten first, so placeWindows and draw never touch a window that is
    // on its way out.
    if (Child == DraggedWindow)
        DraggedWindow = nullptr;
    // Destruction is deferred, so Child is still valid for the closing call below and for loops
    // that still hold it, such as fitWindows and makeRoom.
    DeleteLater(Child);
    if (auto* Window = dynamic_cast<CGenericContentWindow*>(Child))
        Window->closing();
    // Inside a running pass, Busy makes this call return at once, and the pass's own later
    // placement closes the gap.
    arrange(STRATEGY_REMOVED, nullptr);
}

void CDialogWindow::setSize(int _Width, int _Height)
{
    try
    {
        CGUIComposite::setSize(_Width, _Height);
        // fitWindows, makeRoom and getFreeHeight measure against these two values, not against
        // Width and Height.
        ColumnWidth = _Width;
        ColumnHeight = _Height;
        // A window's setSize may re-arrange the column and close windows:
        // every window that is still here gets the width.
        for (CGUIComponent* Child : children())
            if (isChild(Child))
                Child->setSize(_Width, Child->getHeight());
        // Fitting afterwards shrinks or closes the windows that no longer fit the new height.
        arrange(STRATEGY_FIT, nullptr);
    }
    CATCH_WRAP2(_Width, _Height);
}

int CDialogWindow::getMinimumWidth()
{
    return SkinProperties.DialogWindow.Width;
}

int CDialogWindow::getMinimumHeight()
{
    // The column cannot be smaller than its windows stacked together; an empty column reports 0.
    return sumOfHeights();
}

int CDialogWindow::sumOfHeights()
{
    int Sum = 0;
    for (CGUIComponent* Child = getFirstChild(); Child != nullptr; Child = Child->getNext())
        Sum += Child->getHeight();
    return Sum;
}

int CDialogWindow::getFreeHeight()
{
    // Negative when the windows overflow the column. While recording is on, each call stores its
    // value, so LastFreeHeight holds the result of the latest call made with recording on.
    const int Free = ColumnHeight - sumOfHeights();
    if (RecordFreeHeight)
        LastFreeHeight = Free;
    return Free;
}

void CDialogWindow::arrange(int Strategy, CGUIComponent* Work)
{
    // A window's setSize or a deleteChild can call arrange again while a pass is running; those
    // nested calls do nothing, and the outer pass finishes the layout.
    if (Busy)
        return;
    try
    {
        TPassGuard Guard(Busy, RecordFreeHeight);
        switch (Strategy)
        {
        // Work is the window being dragged. It may swap places with a neighbour, and the other
        // windows snap to their slots while Work keeps the offset the drag gave it.
        case STRATEGY_MOVE:
            moveDragged(Work);
            placeWindows(true);
            break;
        // A window grew. The windows are packed first, then any overflow is taken back from the
        // lowest windows that can shrink.
        case STRATEGY_GROWN:
            placeWindows(false);
            shrinkToFit();
            break;
        // Work shrank. Recording stops so that LastFreeHeight keeps the free height from before
        // the shrink; the difference is the height Work gave up, which is handed to the windows
        // below it before a second packing.
        case STRATEGY_SHRUNK:
            if (Work == nullptr)
                ThrowAssertion(__FILE__, __LINE__, "Work!=NULL");
            RecordFreeHeight = false;
            placeWindows(false);
            giveFreedHeight(Work);
            placeWindows(false);
            break;
        case STRATEGY_FIT:
            placeWindows(false);
            fitWindows();
            // Shrunk and closed windows leave no gap.
            placeWindows(false);
            break;
        // Work is not a child yet. makeRoom measures the space without it and may shrink it, then
        // appendChild puts it at the bottom.
        case STRATEGY_INSERT:
            if (Work == nullptr)
                ThrowAssertion(__FILE__, __LINE__, "Work!=NULL");
            makeRoom(Work);
            appendChild(Work);
            placeWindows(false);
            break;
        case STRATEGY_REMOVED:
            placeWindows(false);
            break;
        default:
            throw TMyException(__FILE__, __LINE__, "unknown strategy", "Strategy", Strategy, "", 0, "");
        }
        // Each finished pass rebuilds the background, because the free height may have changed.
        update();
    }
    CATCH_WRAP1(Strategy);
}

void CDialogWindow::placeWindows(bool KeepDragged)
{
    // Each window is placed at the running sum of the heights above it. For example, heights 100
    // and 50 give offsets 0 and 100, and the free area starts at 150. With KeepDragged, the
    // dragged window keeps its offset but still takes up its slot.
    int y = OriginY;
    for (CGUIComponent* Child = getFirstChild(); Child != nullptr; Child = Child->getNext())
    {
        if (!(KeepDragged && Child == DraggedWindow))
            Child->setOffset(OriginX, y);
        y += Child->getHeight();
    }
}

void CDialogWindow::fitWindows()
{
    // Walks from top to bottom, keeping track of the height still unused. For example, with
    // ColumnHeight 200 and heights 120 and 100, the first window fits and leaves 80, so the second
    // is resized to 80.
    int Remaining = ColumnHeight;
    CGUIComponent* Next = nullptr;
    for (CGUIComponent* Child = getFirstChild(); Child != nullptr; Child = Next)
    {
        // The successor is read before the window may go.
        Next = Child->getNext();
        if (Remaining >= Child->getHeight())
        {
            Remaining -= Child->getHeight();
            continue;
        }
        bool Close = false;
        // A window that overflows is closed if it is closable and the remaining height is below
        // its minimum. Otherwise it is resized to what is left, never below 0.
        if (Remaining < Child->getMinimumHeight() && Child->isClosable())
        {
            Close = true;
        }
        else
        {
            Child->setSize(ColumnWidth, std::max(Remaining, 0));
            Child->update();
            // The window may refuse the height it was given. If it ends up taller and cannot
            // close, Remaining goes negative, and every window below it is squeezed toward 0 or
            // closed.
            if (Child->getHeight() > Remaining && Child->isClosable())
                Close = true;
            else
                Remaining -= Child->getHeight();
        }
        if (Close)
            deleteChild(Child);
    }
}

// Repeats until the windows fit. Each round picks the lowest window that is above its minimum and
// has not refused, asks it to shrink, and moves the windows below it up by what it actually gave.
// The loop stops when nothing can shrink any more, even if the column still overflows.
void CDialogWindow::shrinkToFit()
{
    // Windows whose setSize refused to give way are passed over from then on.
    std::vector<CGUIComponent*> Refused;
    for (;;)
    {
        const int Free = getFreeHeight();
        if (Free >= 0)
            return;
        const int Excess = -Free;
        std::vector<CGUIComponent*> List = children();
        CGUIComponent* Victim = nullptr;
        for (auto Search = List.rbegin(); Search != List.rend(); ++Search)
            if ((*Search)->getHeight() > (*Search)->getMinimumHeight() &&
                std::find(Refused.begin(), Refused.end(), *Search) == Refused.end())
            {
                Victim = *Search;
                break;
            }
        if (Victim == nullptr)
            return;
        // Takes the smaller of the overflow and the window's slack. For example, an overflow of 30
        // and a window of height 80 with minimum 60 gives 20, and the next round takes the
        // remaining 10 from a window higher up.
        const int DeltaHeight = std::min(Excess, Victim->getHeight() - Victim->getMinimumHeight());
        ASSERT1(DeltaHeight>0, DeltaHeight);
        const int Before = Victim->getHeight();
        Victim->setSize(Victim->getWidth(), Before - DeltaHeight);
        // What the window actually gave can differ from what was asked. A window that gave nothing
        // is marked, so it is not picked again and the loop cannot run forever.
        const int Taken = Before - Victim->getHeight();
        if (Taken <= 0)
        {
            Refused.push_back(Victim);
            continue;
        }
        // STRATEGY_GROWN does not pack again after this, so the windows below are shifted up here.
        for (CGUIComponent* Below = Victim->getNext(); Below != nullptr; Below = Below->getNext())
            Below->setOffset(Below->getOffsetX(), Below->getOffsetY() - Taken);
    }
}

void CDialogWindow::giveFreedHeight(CGUIComponent* Work)
{
    // When Work is the last window there is nothing below it to receive the height, and the freed
    // height stays as background.
    if (getLastChild() == Work)
        return;
    // The free height now, minus the value recorded before the shrink. For example, if
    // LastFreeHeight was 0 and Work gave up 40, then Extra is 40.
    int Extra = getFreeHeight() - LastFreeHeight;
    std::vector<CGUIComponent*> List = children();
    // Goes from the bottom window upward and stops at Work. Each window is offered everything that
    // is left, and only what it actually grew by is subtracted, so a window that refuses passes
    // the rest to the window above it.
    for (auto Window = List.rbegin(); Window != List.rend() && Extra > 0 && *Window != Work; ++Window)
    {
        const int Before = (*Window)->getHeight();
        (*Window)->setSize((*Window)->getWidth(), Before + Extra);
        Extra -= (*Window)->getHeight() - Before;
    }
}

void CDialogWindow::moveDragged(CGUIComponent* Work)
{
    // A null Work ends the drag: no window is then kept out of packing or drawn as a gap.
    DraggedWindow = Work;
    if (Work == nullptr)
        return;
    CGUIComponent* Predecessor = nullptr;
    CGUIComponent* Search = getFirstChild();
    while (Search != nullptr && Search != Work)
    {
        Predecessor = Search;
        Search = Search->getNext();
    }
    // Work must be a child of this column.
    if (Search == nullptr)
        ThrowAssertion(__FILE__, __LINE__, "Search!=NULL");
    CGUIComponent* Successor = Work->getNext();
    // Work swaps with the window above once its top passes that window's middle. For example, a
    // predecessor at 100 with height 60 has its middle at 130, so Work at 125 swaps. In the same
    // way, Work swaps with the window below once its bottom passes that window's middle.
    if (Predecessor != nullptr &&
        Work->getOffsetY() < Predecessor->getOffsetY() + Predecessor->getHeight() / 2)
        swapChildren(Predecessor, Work);
    if (Successor != nullptr &&
        Work->getOffsetY() + Work->getHeight() > Successor->getOffsetY() + Successor->getHeight() / 2)
        swapChildren(Work, Successor);
}

void CDialogWindow::makeRoom(CGUIComponent* Work)
{
    int Free = ColumnHeight - sumOfHeights();
    // Nothing to do when Work fits into the free height as it is.
    if (Free >= Work->getHeight())
        return;
    // Other windows are shrunk only when the free height is below Work's minimum. For example,
    // with 30 free and Work of height 100 and minimum 50, the target is 50, so 20 is taken from
    // the bottom window and Work gets 50.
    const int Target = std::max(Free, Work->getMinimumHeight());
    std::vector<CGUIComponent*> List = children();
    for (auto Window = List.rbegin(); Window != List.rend() && Free < Target; ++Window)
    {
        CGUIComponent* Child = *Window;
        const int Before = Child->getHeight();
        Child->setSize(Child->getWidth(), std::max(Before - (Target - Free), 0));
        Free += Before - Child->getHeight();
        // A closable window that could not give enough is closed, and its whole remaining height
        // counts as free.
        if (Free < Target && Child->isClosable())
        {
            // The height is read before the window goes.
            const int Height = Child->getHeight();
            deleteChild(Child);
            Free += Height;
        }
    }
    // Work gets the free height, but never more than it had and never below 0. When too little
    // could be freed, it can end up below its minimum.
    Work->setSize(Work->getWidth(), std::max(std::min(Free, Work->getHeight()), 0));
}

void CDialogWindow::update()
{
    // The windows' textures follow their new places.
    CGUIComposite::update();
    // All nine entries are cleared first, so a column without free height draws no background.
    for (TDrawingListEntry& Entry : DrawingList)
        Entry = TDrawingListEntry();
    const int Free = getFreeHeight();
    if (Free <= 0)
        return;
    const int Top = Height - Free;
    const int W = Width;
    // An entry whose width or height is 0 or less stays empty. This drops the edges and the fill
    // that do not fit into a small free area.
    auto Set = [this](int Index, const TDrawingListEntry& Entry)
    {
        if (Entry.height > 0 && Entry.width > 0)
            DrawingList[static_cast<size_t>(Index)] = Entry;
    };
    // Top pieces are cut to the free height. Bottom pieces get what is left below the top piece,
    // up to their own height. For example, with 10 free and corners 8 high, the top corner is 8
    // high and the bottom corner is 2 high, at Height-2.
    const int H0 = std::min(Free, h(DIALOG_SKIN_TOP_LEFT));
    const int H1 = std::min(Free, h(DIALOG_SKIN_TOP));
    const int H2 = std::min(Free, h(DIALOG_SKIN_TOP_RIGHT));
    const int H3 = std::min(Free - h(DIALOG_SKIN_TOP_LEFT), h(DIALOG_SKIN_BOTTOM_LEFT));
    const int H4 = std::min(Free - h(DIALOG_SKIN_TOP), h(DIALOG_SKIN_BOTTOM));
    const int H5 = std::min(Free - h(DIALOG_SKIN_TOP_RIGHT), h(DIALOG_SKIN_BOTTOM_RIGHT));
    Set(0, {DIALOG_SKIN_TOP_LEFT, 0, Top, w(DIALOG_SKIN_TOP_LEFT), H0, 0, 0});
    Set(1, {DIALOG_SKIN_TOP, w(DIALOG_SKIN_TOP_LEFT), Top, W - w(DIALOG_SKIN_TOP_RIGHT) - w(DIALOG_SKIN_TOP_LEFT), H1, 0, 0});
    Set(2, {DIALOG_SKIN_TOP_RIGHT, W - w(DIALOG_SKIN_TOP_RIGHT), Top, w(DIALOG_SKIN_TOP_RIGHT), H2, 0, 0});
    Set(3, {DIALOG_SKIN_BOTTOM_LEFT, 0, Height - H3, w(DIALOG_SKIN_TOP_LEFT), H3, 0, 0});
    Set(4, {DIALOG_SKIN_BOTTOM, w(DIALOG_SKIN_BOTTOM_LEFT), Height - H4, W - w(DIALOG_SKIN_BOTTOM_RIGHT) - w(DIALOG_SKIN_BOTTOM_LEFT), H4, 0, 0});
    Set(5, {DIALOG_SKIN_BOTTOM_RIGHT, W - w(DIALOG_SKIN_BOTTOM_RIGHT), Height - H5, w(DIALOG_SKIN_BOTTOM_RIGHT), H5, 0, 0});
    // The side edges run between the top and bottom corners, and they drop out when the corners
    // overlap.
    Set(6, {DIALOG_SKIN_LEFT, 0, Top + h(DIALOG_SKIN_TOP_LEFT), w(DIALOG_SKIN_LEFT), Free - h(DIALOG_SKIN_BOTTOM_LEFT) - h(DIALOG_SKIN_TOP_LEFT), 0, 0});
    // Keeps the modulo below from dividing by a fill skin of height 0.
    const int FillHeight = h(DIALOG_SKIN_FILL) > 0 ? h(DIALOG_SKIN_FILL) : 1;
    // Only the fill sets the last field, to Top modulo the fill height.
    Set(7, {DIALOG_SKIN_FILL, w(DIALOG_SKIN_LEFT), Top + h(DIALOG_SKIN_TOP), W - w(DIALOG_SKIN_RIGHT) - w(DIALOG_SKIN_LEFT),
            Free - h(DIALOG_SKIN_TOP) - h(DIALOG_SKIN_BOTTOM), 0, Top % FillHeight});
    Set(8, {DIALOG_SKIN_RIGHT, W - w(DIALOG_SKIN_RIGHT), Top + h(DIALOG_SKIN_TOP_RIGHT), w(DIALOG_SKIN_RIGHT),
            Free - h(DIALOG_SKIN_TOP_RIGHT) - h(DIALOG_SKIN_BOTTOM_RIGHT), 0, 0});
}

void CDialogWindow::draw(int Surface, int x, int y)
{
    // Y0 adds up the heights in list order, so the gap lies in the dragged window's slot and not
    // at its drag offset.
    int Y0 = 0;
    for (CGUIComponent* Child = getFirstChild(); Child != nullptr; Child = Child->getNext())
    {
        if (Child == DraggedWindow)
        {
            const TRGBColor& Gap = SkinProperties.DialogWindow.DragGapColor;
            GetSurface()->fillRect(Surface, x, y + Y0, Width, Child->getHeight(), Gap.Red, Gap.Green, Gap.Blue, 255);
        }
        else
        {
            Child->draw(Surface, x + Child->getOffsetX(), y + Child->getOffsetY());
        }
        Y0 += Child->getHeight();
    }
    CGUIComponent::draw(Surface, x, y);
    // The dragged window is drawn after everything else, so it lies on top at the offset the drag
    // gave it.
    if (DraggedWindow != nullptr)
        DraggedWindow->draw(Surface, x + DraggedWindow->getOffsetX(), y + DraggedWindow->getOffsetY());
}
