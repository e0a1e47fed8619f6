/*
 * Implements the body of an open container's side window: a content pane that draws one page of
 * the container view's slots under a scroll bar, and a footer with "Page n of m" and previous/next
 * buttons that is attached only while the view is paginated. No contents are cached; every draw,
 * click and size query looks the view up by ID, so a view the server has removed draws only the
 * background and ignores clicks. The outer body watches the total object count on draw and calls
 * update, which attaches or detaches the footer, lays the children out again and refreshes the
 * icon, caption and up button of the enclosing window. Clicks, drops and paging become drag,
 * use-with, hotkey and object actions or messages to the server.
 */
#include "sidewindows/ContainerWindow.h"

#include "app/InputObjects.h"
#include "foundation/Exception.h"
#include "foundation/TextUtils.h"
#include "gui/Buttons.h"
#include "gui/Displays.h"
#include "gui/Frames.h"
#include "gui/InputState.h"
#include "gui/ScrollBars.h"
#include "gui/Shortcuts.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "gui/TextRectangles.h"
#include "gui/TutorialHints.h"
#include "net/ClientMessages.h"
#include "render/Graphics.h"
#include "render/Surface.h"
#include "sidewindows/ContentWindowFactory.h"
#include "sidewindows/LensHelpRegion.h"
#include "sidewindows/ObjectActions.h"
#include "state/Bubbles.h"
#include "state/ContainerViews.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr int LENSHELP_CONTAINER = 17;
constexpr int EVENT_UP = 3;
constexpr int EVENT_PREVIOUS_PAGE = 5;
constexpr int EVENT_NEXT_PAGE = 6;
constexpr int SLOT_SKIN = 155;
// Slot numbers travel as one byte; a drop beside every slot is 255.
constexpr int NO_SLOT_BYTE = 255;

// Each caller checks for null, because the manager has no view for an ID the server has closed.
TContainerView* View(int ID)
{
    return TContainerViewManager::getInstance().getContainerView(ID);
}

// The view's page size when it really comes in pages; 0 when it does not.
int PageSize(const TContainerView* View)
{
    // A paginated view whose page size is zero or less counts as unpaged, so the divisions in
    // PageStart, PageCount and the footer never see zero.
    if (View == nullptr || !View->m_IsPaginationEnabled || View->m_NumberOfSlotsPerPage <= 0)
        return 0;
    return View->m_NumberOfSlotsPerPage;
}

// The first index of the page a server's index falls on.
int PageStart(const TContainerView* View, int SlotsPerPage)
{
    // Rounds down to the start of a page: with 8 slots per page, server index 13 gives 13 - 13 % 8
    // = 8; a negative index counts as 0.
    const int Index = std::max(View->m_IndexOfFirstObject, 0);
    return Index - Index % SlotsPerPage;
}

int64_t PageCount(const TContainerView* View, int SlotsPerPage)
{
    // Ceiling division done in 64 bits so adding SlotsPerPage - 1 cannot overflow an int: 17
    // objects at 8 per page give (17 + 7) / 8 = 3 pages, and 0 objects give 0 pages.
    const int64_t Total = std::max(View->m_NumberOfTotalObjects, 0);
    return (Total + SlotsPerPage - 1) / SlotsPerPage;
}
} // namespace

int ContainerSlotsHeight(int Slots)
{
    const auto& P = SkinProperties.ContainerWindow;
    // Rows are the ceiling of slots over columns, and a negative slot count counts as zero.
    const int Rows = (std::max(Slots, 0) + P.Columns - 1) / P.Columns;
    // The gap between rows is added once more as a bottom margin: with 5 slots, 4 columns, a pitch
    // of 37, a first-slot y of 4 and a slot size of 34, the height is 2 * 37 + 4 + 3 = 81.
    return Rows * P.Pitch.y + P.FirstSlot.y + (P.Pitch.y - P.SlotSize);
}

// ---- TContainerWindow ----

TContainerWindow::TContainerWindow(int _ID)
    : ID(_ID), Content(new TWindowContent(_ID)), Footer(new TWindowFooter(_ID))
{
    // Both children start attached; the update call then detaches the footer when the view is not
    // paged.
    addChild(Content);
    addChild(Footer);
    update();
}

// Only a view that still exists is closed on the server; after the object is destroyed, a footer
// that update had detached would otherwise be left behind, so it is deleted here.
TContainerWindow::~TContainerWindow()
{
    // The player closed the window; a view the server removed needs no word.
    if (View(ID) != nullptr)
        SendCloseContainer(ID);
    if (!isChild(Footer))
        delete Footer;
}

bool TContainerWindow::isFooterShown()
{
    return isChild(Footer);
}

// The footer takes its fixed height from the bottom, and the content is asked for the rest.
// Because the content's setSize may refuse to grow, the body's own height is taken from the
// content's real height: asked for 300 with a 20-pixel footer, a content of 150 with a page height
// of 200 becomes 200, and the body becomes 220.
void TContainerWindow::setSize(int _Width, int _Height)
{
    const int FooterHeight = SkinProperties.ContainerWindow.FooterHeight;
    if (isFooterShown())
    {
        Content->setSize(_Width, std::max(_Height - FooterHeight, 0));
        Footer->setSize(_Width, FooterHeight);
        CGUIComponent::setSize(_Width, Content->getHeight() + FooterHeight);
        placeChild(Content, 0, 0);
        placeChild(Footer, 0, Content->getHeight());
    }
    else
    {
        Content->setSize(_Width, _Height);
        CGUIComponent::setSize(_Width, Content->getHeight());
        placeChild(Content, 0, 0);
    }
}

// Uses resize without the limit, so unlike setSize the content fills the body's present height
// exactly.
void TContainerWindow::layoutChildren()
{
    const int FooterHeight = SkinProperties.ContainerWindow.FooterHeight;
    if (isFooterShown())
    {
        Content->resize(Width, std::max(Height - FooterHeight, 0), false);
        Footer->setSize(Width, FooterHeight);
        placeChild(Content, 0, 0);
        placeChild(Footer, 0, Content->getHeight());
    }
    else
    {
        Content->resize(Width, Height, false);
        placeChild(Content, 0, 0);
    }
}

int TContainerWindow::getMinimumHeight()
{
    // The height below which the window cannot shrink: the content's minimum plus the footer when
    // it is attached.
    return Content->getMinimumHeight() + (isFooterShown() ? SkinProperties.ContainerWindow.FooterHeight : 0);
}

int TContainerWindow::getInitialHeight()
{
    // The opening height fits the objects present, while the maximum below fits a whole page.
    return Content->getContentHeight() + (isFooterShown() ? SkinProperties.ContainerWindow.FooterHeight : 0);
}

int TContainerWindow::getMaximumHeight()
{
    return Content->getPageHeight() + (isFooterShown() ? SkinProperties.ContainerWindow.FooterHeight : 0);
}

void TContainerWindow::scrollToTop()
{
    Content->scrollToTop();
}

// Only a change in the total object count is watched; it re-runs update so that the footer and the
// window's caption follow the view.
void TContainerWindow::draw(int Surface, int x, int y)
{
    if (const TContainerView* ContainerView = View(ID))
        if (ContainerView->m_NumberOfTotalObjects != LastTotalObjects)
            update();
    CGUIContentBody::draw(Surface, x, y);
}

void TContainerWindow::update()
{
    const TContainerView* ContainerView = View(ID);
    // Recorded before anything else, so draw does not call update again until the count changes
    // once more.
    LastTotalObjects = ContainerView != nullptr ? ContainerView->m_NumberOfTotalObjects : 0;
    const bool Paged = PageSize(ContainerView) > 0;
    const bool Shown = isFooterShown();
    // The footer is attached or detached only when the view's pagination differs from what is
    // shown.
    if (Paged != Shown)
    {
        if (Paged)
            addChild(Footer);
        else
            removeChild(Footer);
        // Layout is skipped while the body has no size yet; the first setSize places the children
        // instead.
        if (Width > 0 && Height > 0)
            layoutChildren();
    }
    CGUIComposite::update();

    auto* Window = dynamic_cast<CContentWindow*>(getParent());
    // The icon, caption and up button belong to the enclosing content window; without one or
    // without a view, only the footer and layout part runs.
    if (Window == nullptr || ContainerView == nullptr)
        return;
    Window->setIcon(new CGUISpriteResizer(SkinProperties.ContentWindow.ContainerIconColor, ContainerView->getIcon()));
    Window->setCaption(new CGUITextRectangle(ContainerView->getName().c_str(), SkinProperties.ContentWindow.CaptionStyle,
                                             false, 0, 0, 0, 0));
    // Going up is offered only for a view that has a parent container.
    UpRequestAllowed = ContainerView->m_HasParent;
    if (UpRequestAllowed)
        Window->showUpButton();
    else
        Window->hideUpButton();
}

void TContainerWindow::handleEvent(int Event)
{
    if (Event == EVENT_UP && UpRequestAllowed)
    {
        // Cleared before sending, so a second click before the next update sends no second
        // request; update sets it again from the view.
        UpRequestAllowed = false;
        SendUpContainer(ID);
    }
}

// ---- TWindowContent ----

TContainerWindow::TWindowContent::TWindowContent(int _ID) : ID(_ID)
{
    // The scroll bar is placed by resize along the right edge, and its range is set in update.
    Scrollbar = new CGUIButtonScrollbar(0, 0, SkinProperties.Scrollbar.Width, SkinProperties.Scrollbar.ButtonMinimumHeight,
                                        SkinProperties.ContainerWindow.ScrollStep);
    addChild(Scrollbar);
    update();
}

int TContainerWindow::TWindowContent::getScrollPosition() const
{
    return Scrollbar->getScrollbar()->getValue();
}

void TContainerWindow::TWindowContent::setSize(int _Width, int _Height)
{
    resize(_Width, _Height, true);
}

void TContainerWindow::TWindowContent::resize(int _Width, int _Height, bool Limit)
{
    // With Limit, growth is capped at the page height but never below the present height: asked
    // for 280 while 150 high with a page of 200, the content becomes 200; a request of 180 passes
    // unchanged.
    if (Limit && _Height > Height && _Height > getPageHeight())
        _Height = std::max(Height, getPageHeight());
    CGUIComponent::setSize(_Width, _Height);
    const int ScrollbarWidth = Scrollbar->getWidth();
    placeChildSized(Scrollbar, _Width - ScrollbarWidth, 0, ScrollbarWidth, _Height);
}

int TContainerWindow::TWindowContent::getMinimumHeight()
{
    return std::max(Scrollbar->getMinimumHeight(), SkinProperties.ContainerWindow.MinimumHeight);
}

int TContainerWindow::TWindowContent::getPageHeight()
{
    const TContainerView* ContainerView = View(ID);
    return ContainerView != nullptr ? ContainerSlotsHeight(ContainerView->m_NumberOfSlotsPerPage) : getMinimumHeight();
}

int TContainerWindow::TWindowContent::getContentHeight()
{
    const TContainerView* ContainerView = View(ID);
    return ContainerView != nullptr ? ContainerSlotsHeight(ContainerView->getNumberOfObjects()) : getMinimumHeight();
}

void TContainerWindow::TWindowContent::scrollToTop()
{
    Scrollbar->getScrollbar()->setValue(0);
}

void TContainerWindow::TWindowContent::update()
{
    CGUIComposite::update();
    // The range covers the part of the page below the visible area, keeps the present position and
    // uses the visible height as the page step: a page of 200 in a pane of 120 scrolls from 0 to
    // 80, and a page that fits gives a range of 0 to 0.
    Scrollbar->getScrollbar()->setRange(0, std::max(Height, getPageHeight()) - Height, getScrollPosition(), Height);
}

int TContainerWindow::TWindowContent::getSlotAt(int x, int y, bool OccupiedOnly)
{
    const auto& P = SkinProperties.ContainerWindow;
    const int X = x - P.FirstSlot.x;
    // Adding the scroll position turns the point into page coordinates.
    const int Y = y - P.FirstSlot.y + getScrollPosition();
    // Division toward zero: the margins left of and above the grid count as
    // the first column and row.
    const int Column = X / P.Pitch.x;
    const int Row = Y / P.Pitch.y;
    // A point right of the last column, or in the gap after a slot, hits nothing: with a pitch of
    // 37 and slot size 34, an x offset of 40 is column 1 with a remainder of 3 and hits, but an
    // offset of 36 has a remainder of 36 and misses. Rows are not bounded here.
    if (Column >= P.Columns || X % P.Pitch.x > P.SlotSize || Y % P.Pitch.y > P.SlotSize)
        return -1;
    const int Slot = Row * P.Columns + Column;
    // Without OccupiedOnly, a slot past the last object or past the page can be returned; the drop
    // path clamps it.
    if (OccupiedOnly)
    {
        const TContainerView* ContainerView = View(ID);
        if (ContainerView == nullptr || Slot >= ContainerView->getNumberOfObjects())
            return -1;
    }
    return Slot;
}

TObject TContainerWindow::TWindowContent::getObjectAt(int Position)
{
    TObject Object;
    // The zero-initialised object is what callers get for a slot outside the view's objects;
    // leftButtonDown tests its Type for 0.
    InitObject(Object, 0, 0);
    const TContainerView* ContainerView = View(ID);
    if (ContainerView != nullptr && Position >= 0 && Position < ContainerView->getNumberOfObjects())
        Object = ContainerView->Objects[static_cast<size_t>(Position)];
    return Object;
}

void TContainerWindow::TWindowContent::draw(int Surface, int x, int y)
{
    const auto& P = SkinProperties.ContainerWindow;
    const int Scroll = getScrollPosition();
    // The background's source offset follows the scroll position modulo the skin's height, so the
    // texture moves with the slots.
    DrawSkin(BACKGROUND_SKIN, Surface, x, y, Width, Height, 0, Scroll % Skins[BACKGROUND_SKIN].height);

    if (const TContainerView* ContainerView = View(ID))
    {
        // Whatever the server says, only the slots of one page are drawn.
        const int Slots = std::max(ContainerView->m_NumberOfSlotsPerPage, 0);
        const int Objects = ContainerView->getNumberOfObjects();
        CSurface* S = GetSurface();
        for (int i = 0; i < Slots; ++i)
        {
            const int Column = i % P.Columns;
            const int Row = i / P.Columns;
            const int Top = Row * P.Pitch.y - Scroll + P.FirstSlot.y;
            // A slot wholly above the pane is skipped; one that starts at or below the bottom ends
            // the loop, because every later slot lies lower still.
            if (Top + P.SlotSize <= 0)
                continue;
            if (Top >= Height)
                break;
            int VisibleTop = Top, VisibleHeight = P.SlotSize;
            // Clipping at the top: a slot at Top -10 with size 34 shows 24 rows from y 0, and the
            // skin is drawn from source offset 10.
            if (Top < 0)
            {
                VisibleHeight = Top + P.SlotSize;
                VisibleTop = 0;
            }
            if (VisibleTop + VisibleHeight >= Height)
                VisibleHeight = Height - VisibleTop;
            const int SlotX = x + P.FirstSlot.x + Column * P.Pitch.x;
            const int SlotY = y + VisibleTop;
            DrawSkin(SLOT_SKIN, Surface, SlotX, SlotY, P.SlotSize, VisibleHeight, 0, VisibleTop - Top);
            if (i < Objects)
            {
                // Once the deadline has passed it is reset to 0, so later draws skip the time
                // check; until then the highlight shows only in blink phases.
                if (ContainerHighlightDeadline != 0)
                {
                    if (GetGUIMilliseconds() > ContainerHighlightDeadline)
                        ContainerHighlightDeadline = 0;
                    else if (IsBlinkPhase())
                        DrawSkin(SLOT_HIGHLIGHT_SKIN, Surface, SlotX + 1, SlotY + 1, P.ObjectSize, P.ObjectSize, 0, 0);
                }
                // The object is drawn at its unclipped position, with the visible part of the slot
                // passed as the clip rectangle.
                DrawObject(Surface, SlotX + 1, y + Top + 1, P.ObjectSize, ContainerView->Objects[static_cast<size_t>(i)],
                           0, 0, 0, SlotX, SlotY, P.SlotSize, VisibleHeight, SkinProperties.ObjectDisplay.CountTextStyle,
                           false);
            }
            // While dragging, the slot under the mouse gets a frame whose first colour value stays
            // 255 and whose other two follow whether the view accepts drops.
            if (ActionState == ACTIONSTATE_DRAG && In(MouseX, SlotX, SlotX + P.SlotSize - 1) &&
                In(MouseY, SlotY, SlotY + VisibleHeight - 1))
            {
                const int Green = ContainerView->m_IsDropEnabled ? 255 : 0;
                S->drawFrameClipped(Surface, SlotX, y + Top, P.SlotSize, P.SlotSize, 1, 255, Green, Green, SlotX, SlotY,
                                    P.SlotSize, VisibleHeight);
            }
        }
    }
    // Children are drawn last, so the scroll bar lies over the slots.
    CGUIComposite::draw(Surface, x, y);
}

bool TContainerWindow::TWindowContent::leftButtonDown(int x, int y, int Flags)
{
    // Every path below returns true, so a press on the pane is never passed on.
    if (CGUIComposite::leftButtonDown(x, y, Flags))
        return true;
    // A drag starts only from an occupied slot; the source is recorded as NON_MAP_X,
    // CONTAINER_PLACE_Y plus the view ID, and the slot.
    const int Slot = getSlotAt(x, y, true);
    if (Slot >= 0)
    {
        const TObject Object = getObjectAt(Slot);
        if (Object.Type != 0)
            SetDraggedObject(Object, Slot, NON_MAP_X, CONTAINER_PLACE_Y + ID, Slot);
    }
    return true;
}

bool TContainerWindow::TWindowContent::leftButtonUp(int x, int y, int Flags)
{
    if (CGUIComposite::leftButtonUp(x, y, Flags))
        return true;
    const TContainerView* ContainerView = View(ID);
    // The control layer's action state picks what releasing the button means.
    const int State = ActionState;
    if (State == ACTIONSTATE_USE_WITH)
    {
        const int Slot = getSlotAt(x, y, true);
        if (Slot >= 0)
            UseUsedObjectWith(getObjectAt(Slot), NON_MAP_X, CONTAINER_PLACE_Y + ID, Slot, Slot);
    }
    else if (State == ACTIONSTATE_PICK_INVENTORY)
    {
        const int Slot = getSlotAt(x, y, true);
        if (Slot >= 0)
            PickObjectForHotkey(getObjectAt(Slot));
    }
    else if (State == ACTIONSTATE_TRADE_WITH)
    {
        SetStatusMessage("Select a player to trade with.");
    }
    else if (State == ACTIONSTATE_DRAG && (ContainerView == nullptr || ContainerView->m_IsDropEnabled))
    {
        int Slot = getSlotAt(x, y, false);
        // Slot numbers travel as one byte, so a miss or a slot past 255 becomes the "beside every
        // slot" value.
        if (Slot < 0 || Slot > NO_SLOT_BYTE)
            Slot = NO_SLOT_BYTE;
        DropDraggedObject(NON_MAP_X, CONTAINER_PLACE_Y + ID, Slot, Flags, true);
    }
    else if (Flags != 0)
    {
        // A release with modifier flags and no pending action is handled as a right click.
        return rightClick(x, y, Flags);
    }
    return true;
}

bool TContainerWindow::TWindowContent::rightClick(int x, int y, int Flags)
{
    if (CGUIComposite::rightClick(x, y, Flags))
        return true;
    const int Slot = getSlotAt(x, y, true);
    // A click outside any occupied slot is consumed without an action.
    if (Slot < 0)
        return true;
    // A container opened from here replaces the one shown in this window.
    ClickObject(getObjectAt(Slot), NON_MAP_X, CONTAINER_PLACE_Y + ID, Slot, Slot, ID, Flags);
    return true;
}

bool TContainerWindow::TWindowContent::mouseWheel(int x, int y, int Code)
{
    if (CGUIComposite::mouseWheel(x, y, Code))
        return true;
    // Only wheel codes 1 and 2 are passed to the scroll bar; every code is consumed.
    if (Code == 1 || Code == 2)
        Scrollbar->mouseWheel(0, 0, Code);
    return true;
}

bool TContainerWindow::TWindowContent::lensHelpHitTest(int x, int y)
{
    if (CGUIComposite::lensHelpHitTest(x, y))
        return true;
    // Any point on the pane not claimed by a child shows the container's lens help.
    return ParentLensHelp(*this, LENSHELP_CONTAINER);
}

// ---- TWindowFooter ----

TContainerWindow::TWindowFooter::TWindowFooter(int _ID) : ID(_ID)
{
    Line = new CGUIDecorateLine(true);
    PageText = new CGUITextRectangle(SkinProperties.ContainerWindow.PageTextStyle, "");
    // The paging buttons are created but not attached; update attaches each one only while its
    // page exists.
    PreviousButton = new CGUIButton(401, 402, nullptr, false, 0, 0, this, EVENT_PREVIOUS_PAGE);
    NextButton = new CGUIButton(403, 404, nullptr, false, 0, 0, this, EVENT_NEXT_PAGE);
    addChild(Line);
    addChild(PageText);
    update();
}

TContainerWindow::TWindowFooter::~TWindowFooter()
{
    // A button that update left detached is deleted here.
    if (!isChild(PreviousButton))
        delete PreviousButton;
    if (!isChild(NextButton))
        delete NextButton;
}

void TContainerWindow::TWindowFooter::setSize(int _Width, int _Height)
{
    const int Margin = SkinProperties.ContainerWindow.FooterMargin;
    CGUIComponent::setSize(_Width, _Height);
    placeChildSized(Line, 0, 0, _Width, Margin);
    int Left = Margin;
    int Right = _Width - Margin;
    if (isChild(PreviousButton))
    {
        // Buttons are centred vertically, and the page text fills the space between them: with
        // width 170, margin 4 and 12-pixel buttons, the text runs from 20 to 150 and is 130 wide.
        placeChild(PreviousButton, Margin, (_Height - PreviousButton->getHeight()) / 2);
        Left = PreviousButton->getWidth() + 2 * Margin;
    }
    if (isChild(NextButton))
    {
        placeChild(NextButton, _Width - Margin - NextButton->getWidth(), (_Height - NextButton->getHeight()) / 2);
        Right = _Width - Margin - (NextButton->getWidth() + Margin);
    }
    const int TextHeight = GetFontHeight(FONT_SMALL);
    placeChildSized(PageText, Left, (_Height - TextHeight) / 2, std::max(Right - Left, 0), TextHeight);
}

void TContainerWindow::TWindowFooter::draw(int Surface, int x, int y)
{
    DrawSkin(BACKGROUND_SKIN, Surface, x, y, Width, Height, 0, 0);
    CGUIComposite::draw(Surface, x, y);
}

void TContainerWindow::TWindowFooter::update()
{
    CGUIComposite::update();
    const TContainerView* ContainerView = View(ID);
    const int SlotsPerPage = PageSize(ContainerView);
    if (SlotsPerPage <= 0)
        return;
    // With 17 objects at 8 per page and server index 9, the page start is 8 and the page is 1, so
    // the text reads "Page 2 of 3" and both buttons show.
    const int Page = PageStart(ContainerView, SlotsPerPage) / SlotsPerPage;
    const int64_t Pages = PageCount(ContainerView, SlotsPerPage);
    char Text[30];
    // An empty view still reads "Page 1 of 1".
    FormatText(Text, sizeof(Text), "Page %d of %lld", Page + 1, static_cast<long long>(std::max<int64_t>(Pages, 1)));
    PageText->setText(Text);

    bool Changed = false;
    auto Show = [&](CGUIButton* Button, bool Wanted) {
        if (Wanted == isChild(Button))
            return;
        if (Wanted)
            addChild(Button);
        else
            removeChild(Button);
        Changed = true;
    };
    Show(PreviousButton, Page > 0);
    Show(NextButton, Page < Pages - 1);
    // The buttons' places change the text's width, so the layout is redone whenever a button was
    // attached or detached.
    if (Changed && Width > 0 && Height > 0)
        setSize(Width, Height);
}

void TContainerWindow::TWindowFooter::handleEvent(int Event)
{
    if (Event != EVENT_PREVIOUS_PAGE && Event != EVENT_NEXT_PAGE)
        return;
    const TContainerView* ContainerView = View(ID);
    const int SlotsPerPage = PageSize(ContainerView);
    if (SlotsPerPage <= 0)
        return;
    // A server index inside a page counts as that page's start.
    const int Index = PageStart(ContainerView, SlotsPerPage);
    if (Event == EVENT_PREVIOUS_PAGE)
    {
        // Previous is sent only when at least one page lies before this one.
        if (Index >= SlotsPerPage)
            SendSeekInContainer(ID, Index - SlotsPerPage);
    }
    else if (int64_t{Index} + SlotsPerPage < ContainerView->m_NumberOfTotalObjects)
    {
        SendSeekInContainer(ID, Index + SlotsPerPage);
    }
}

CGUIContentBody* CreateContainerBody(int Index)
{
    // The view's index is the body's ID, used for every later lookup.
    return new TContainerWindow(Index);
}

bool RefreshContainer(CGUIComponent* Body)
{
    // Returns false for any body that is not a container window, and otherwise only scrolls it to
    // the top.
    auto* Container = dynamic_cast<TContainerWindow*>(Body);
    if (Container == nullptr)
        return false;
    Container->scrollToTop();
    return true;
}
