/*
 * Implements the frames of the side windows: a body that draws nothing while minimised, a simple
 * window that paints the tiled panel background and can be dragged up and down its column, and a
 * titled window that owns one body, optional resizers and title-bar parts. Every size change of a
 * titled window goes through setSize. setSize clamps the height, lets the body settle its own
 * size, fits the window around the body and then asks the parent column to rearrange. Minimising
 * takes the body and resizers out of the child list but keeps their pointers, so the destructor
 * deletes only the parts that are detached at that moment.
 */
#include "sidewindows/ContentWindows.h"

#include "foundation/Exception.h"
#include "foundation/HotKeys.h"
#include "foundation/Utils.h"
#include "gui/Buttons.h"
#include "gui/DeferredDelete.h"
#include "gui/Frames.h"
#include "gui/Shortcuts.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"

#include <algorithm>
#include <climits>

namespace
{
// The frame of a titled window.
constexpr int SKIN_TITLE_LEFT = 159;
constexpr int SKIN_TITLE_RIGHT = 160;
constexpr int SKIN_BOTTOM_LEFT = 161;
constexpr int SKIN_BOTTOM_RIGHT = 162;
constexpr int SKIN_TITLE = 163;
constexpr int SKIN_BOTTOM = 164;
constexpr int SKIN_BORDER_LEFT = 165;
constexpr int SKIN_BORDER_RIGHT = 166;
// One drawing-list entry per frame piece: four corners, title and bottom edges, and two side
// borders, filled by update at indices 0 to 7.
constexpr int CONTENT_FRAME_ENTRIES = 8;

// Only these three kinds keep their body height for the next start; the destructor tests this.
bool StoresHeight(int Identifier)
{
    return Identifier == SKILLS_WINDOW || Identifier == BATTLE_WINDOW || Identifier == VIP_WINDOW;
}

// A half-open test in the parent's coordinates: a part at offset 10 with width 5 covers x from 10
// to 14. A null part covers nothing, so missing resizers are skipped.
bool Inside(CGUIComponent* Part, int x, int y)
{
    return Part != nullptr && x >= Part->getOffsetX() && x < Part->getOffsetX() + Part->getWidth() &&
           y >= Part->getOffsetY() && y < Part->getOffsetY() + Part->getHeight();
}

// The parent column of a window, or none.
CSidePanelColumn* ColumnOf(CGUIComponent* Window)
{
    // Null both when the window has no parent and when the parent is not a column, so callers skip
    // the column work; Window itself must not be null.
    return dynamic_cast<CSidePanelColumn*>(Window->getParent());
}
} // namespace

// ---- CGUIContentBody ----

void CGUIContentBody::draw(int Surface, int x, int y)
{
    // Skipping the composite's draw hides every child of a minimised body.
    if (!Minimized)
        CGUIComposite::draw(Surface, x, y);
}

int CGUIContentBody::getMaximumHeight()
{
    // INT_MAX stands for no limit; bodies with a real maximum override this.
    return INT_MAX;
}

// ---- CSimpleContentWindow ----

CSimpleContentWindow::CSimpleContentWindow(int _Identifier, bool _HasFrame)
    : CGenericContentWindow(_Identifier), HasFrame(_HasFrame)
{
}

void CSimpleContentWindow::draw(int Surface, int x, int y)
{
    if (HasFrame)
    {
        ASSERT(x>=0);
        ASSERT(y>=0);
        // TextureOffsetY shifts the background vertically so the texture continues across windows.
        DrawSkin(BACKGROUND_SKIN, Surface, x, y, Width, Height, 0, TextureOffsetY);
    }
    CGUIComposite::draw(Surface, x, y);
}

void CSimpleContentWindow::update()
{
    // Children update first. The next line folds OffsetY into 0 to 95: OffsetY -10 gives ((-10 %
    // 96) + 96) % 96 = 86, because C++ % keeps the sign; OffsetY 200 gives 8.
    CGUIComposite::update();
    // The texture continues from the window above and the column's free area.
    TextureOffsetY = ((OffsetY % BACKGROUND_HEIGHT) + BACKGROUND_HEIGHT) % BACKGROUND_HEIGHT;
}

bool CSimpleContentWindow::leftButtonDown(int x, int y, int Flags)
{
    // A press that a child takes, such as a button, never starts a drag.
    if (CGUIComposite::leftButtonDown(x, y, Flags))
        return true;
    Dragging = true;
    // The window takes the capture only when nobody else holds it, so an existing capture stays.
    if (Parent != nullptr && Parent->getCapture() == nullptr)
        Parent->setCapture(this);
    // The grab point is kept so that the pointer stays at the same spot in the window while
    // dragging.
    GrabX = x;
    GrabY = y;
    return true;
}

bool CSimpleContentWindow::mouseMove(int x, int y)
{
    if (!Dragging)
        return CGUIComposite::mouseMove(x, y);
    CSidePanelColumn* Column = ColumnOf(this);
    // y counts from the window's top, as at the press. With OffsetY 100, GrabY 20 and the pointer
    // now at 35, Top is 115.
    int Top = OffsetY - GrabY + y;
    // The bottom bound first, then the top: a window taller than its column
    // stays at the top.
    if (Column != nullptr)
        Top = std::min(Top, Column->getHeight() - Height);
    Top = std::max(Top, 0);
    setOffset(OffsetX, Top);
    // The column rearranges around the moving window at every step of the drag.
    if (Column != nullptr)
        Column->arrange(STRATEGY_MOVE, this);
    return true;
}

bool CSimpleContentWindow::leftButtonUp(int x, int y, int Flags)
{
    if (!Dragging)
        return CGUIComposite::leftButtonUp(x, y, Flags);
    // Ending through cancelDrag gives the column its final arrange with no moving window.
    cancelDrag();
    return true;
}

void CSimpleContentWindow::cancelDrag()
{
    Dragging = false;
    // Capture is released only if this window holds it, leaving another component's capture alone.
    if (Parent != nullptr && Parent->getCapture() == this)
        Parent->releaseCapture(this);
    if (CSidePanelColumn* Column = ColumnOf(this))
        Column->arrange(STRATEGY_MOVE, nullptr);
}

void CSimpleContentWindow::releaseCapture(CGUIComponent* Child)
{
    // Any release of capture through this window also ends a drag, so Dragging never outlives the
    // capture.
    Dragging = false;
    CGUIComposite::releaseCapture(Child);
}

// ---- CContentWindow ----

CContentWindow::CContentWindow(int _Identifier, CGUIContentBody* _Body, bool Resizable, bool _HasFrame)
    : CSimpleContentWindow(_Identifier, _HasFrame)
{
    // The eight frame entries are filled by update.
    setDrawingListLength(CONTENT_FRAME_ENTRIES);
    // A body is required; without one construction throws before anything is added.
    if (_Body == nullptr)
        ThrowAssertion(__FILE__, __LINE__, "_Body!=NULL");
    Body = _Body;
    addChild(Body);
    // Resizers go to the end of the child list; mouseMove and leftButtonDown test them ahead of
    // the children anyway.
    if (Resizable)
    {
        GripResizer = new CGUIResizer(this, false);
        appendChild(GripResizer);
        EdgeResizer = new CGUIResizer(this, true);
        appendChild(EdgeResizer);
    }
}

CContentWindow::~CContentWindow()
{
    try
    {
        // Only the three kinds in StoresHeight store a height, and any failure is swallowed so the
        // destructor never throws.
        if (StoresHeight(getIdentifier()))
            SetContentWindowHeight(getIdentifier(), Body->getHeight());
    }
    catch (...)
    {
        // The height is only a convenience for the next start.
    }
    // Parts out of the child list are ours to destroy; the rest go with the list.
    CGUIComponent* const Parts[] = {Body, GripResizer, EdgeResizer, UpButton, CloseButton, MinimizeButton, Icon,
                                    Caption};
    // A minimised body, its resizers or a hidden up button are off the child list and would leak
    // unless deleted here; attached parts go with the list.
    for (CGUIComponent* Part : Parts)
        if (Part != nullptr && Part->getParent() != this)
            delete Part;
}

bool CGUIContentBody::showWindowLensHelp(int Id)
{
    ASSERT(Parent!=NULL);
    SetLensHelpID(Id);
    // Negating the body's offset starts the help area at the parent's origin. A body at 4,19 gets
    // an area from -4,-19, the size of the whole window.
    LensHelpX = -OffsetX;
    LensHelpY = -OffsetY;
    LensHelpWidth = Parent->getWidth();
    LensHelpHeight = Parent->getHeight();
    return true;
}

CGUIComponent* CContentWindow::getBody()
{
    return Body;
}

void CContentWindow::closing()
{
    if (Body != nullptr)
        Body->closing();
}

void CContentWindow::setSize(int _Width, int _Height)
{
    try
    {
        // The old height decides which arrange strategy the column gets.
        const int Before = Height;
        if (IsMinimized)
        {
            // While minimised the requested height is ignored, and the body and resizers are not
            // placed.
            CGUIComponent::setSize(_Width, MINIMIZED_HEIGHT);
        }
        else
        {
            const int Minimum = getMinimumHeight();
            CGUIComponent::setSize(_Width, std::max(_Height, Minimum));
            // The body may stop at its own maximum: the window follows it.
            const TGUIRectangle& Place = SkinProperties.ContentWindow.Body;
            // After the body is placed, it may have kept a smaller size than offered. The second
            // setSize then recomputes the window from the body's actual size, never below the
            // minimum width or height.
            placeChildSized(Body, Place.x, Place.y, Place.Width, Place.Height);
            CGUIComponent::setSize(std::max(Place.x + Body->getWidth() - Place.Width, getMinimumWidth()),
                                   std::max(Place.y + Body->getHeight() - Place.Height, Minimum));
            placeResizers();
        }
        update();
        if (CSidePanelColumn* Column = ColumnOf(this))
        {
            // Shrunk or grown passes name this window; an unchanged or minimised height gets the
            // removed pass with no window. The fit pass always follows.
            if (Height < Before && !IsMinimized)
                Column->arrange(STRATEGY_SHRUNK, this);
            else if (Height > Before && !IsMinimized)
                Column->arrange(STRATEGY_GROWN, this);
            else
                Column->arrange(STRATEGY_REMOVED, nullptr);
            // A pass may close this very window; the column stays.
            Column->arrange(STRATEGY_FIT, nullptr);
        }
    }
    CATCH_WRAP2(_Width, _Height);
}

void CContentWindow::placeResizers()
{
    const TGUIRectangle& Grip = SkinProperties.ContentWindow.GripResizer;
    const TGUIRectangle& Edge = SkinProperties.ContentWindow.EdgeResizer;
    // Resizers are placed only while they are children, so detached resizers of a minimised window
    // are left as they are.
    if (GripResizer != nullptr && GripResizer->getParent() == this)
        placeChildSized(GripResizer, Grip.x, Grip.y, Grip.Width, Grip.Height);
    if (EdgeResizer != nullptr && EdgeResizer->getParent() == this)
        placeChildSized(EdgeResizer, Edge.x, Edge.y, Edge.Width, Edge.Height);
}

int CContentWindow::getMinimumHeight()
{
    // Frame height is the title plus bottom skin heights; a minimised window needs nothing for the
    // body.
    const int Frame = SkinHeight(SKIN_TITLE) + SkinHeight(SKIN_BOTTOM);
    return IsMinimized ? Frame : Frame + Body->getMinimumHeight();
}

void CContentWindow::update()
{
    CSimpleContentWindow::update();
    const int W = Width;
    const int H = Height;
    auto w = SkinWidth;
    auto h = SkinHeight;
    // The corners keep width and height 0; edges and borders are stretched to span between the
    // corners.
    DrawingList[0] = {SKIN_TITLE_LEFT, 0, 0, 0, 0, 0, 0};
    DrawingList[1] = {SKIN_TITLE, w(SKIN_TITLE_LEFT), 0, W - w(SKIN_TITLE_RIGHT) - w(SKIN_TITLE_LEFT),
                      h(SKIN_TITLE), 0, 0};
    DrawingList[2] = {SKIN_TITLE_RIGHT, W - w(SKIN_TITLE_RIGHT), 0, 0, 0, 0, 0};
    DrawingList[3] = {SKIN_BORDER_LEFT, 0, h(SKIN_TITLE_LEFT), w(SKIN_BORDER_LEFT),
                      H - h(SKIN_TITLE_LEFT) - h(SKIN_BOTTOM_LEFT), 0, 0};
    DrawingList[4] = {SKIN_BORDER_RIGHT, W - w(SKIN_BORDER_RIGHT), h(SKIN_TITLE), w(SKIN_BORDER_RIGHT),
                      H - h(SKIN_TITLE_RIGHT) - h(SKIN_BOTTOM_RIGHT), 0, 0};
    DrawingList[5] = {SKIN_BOTTOM_LEFT, 0, H - h(SKIN_BOTTOM_LEFT), 0, 0, 0, 0};
    DrawingList[6] = {SKIN_BOTTOM, w(SKIN_BOTTOM_LEFT), H - h(SKIN_BOTTOM),
                      W - w(SKIN_BOTTOM_LEFT) - w(SKIN_BOTTOM_RIGHT), h(SKIN_BOTTOM), 0, 0};
    DrawingList[7] = {SKIN_BOTTOM_RIGHT, W - w(SKIN_BOTTOM_RIGHT), H - h(SKIN_BOTTOM_RIGHT), 0, 0, 0, 0};
    // A minimised window has no room for its borders.
    for (TDrawingListEntry& Entry : DrawingList)
        if (Entry.width < 0 || Entry.height < 0 || (Entry.width == 0) != (Entry.height == 0))
            Entry = TDrawingListEntry();
}

bool CContentWindow::mouseMove(int x, int y)
{
    // Resizers get the move first, in their own coordinates, but not while minimised, dragging or
    // while some child holds the capture.
    if (!IsMinimized && !Dragging && getCapture() == nullptr)
    {
        for (CGUIResizer* Resizer : {GripResizer, EdgeResizer})
            if (Inside(Resizer, x, y) &&
                Resizer->mouseMove(x - Resizer->getOffsetX(), y - Resizer->getOffsetY()))
                return true;
    }
    return CSimpleContentWindow::mouseMove(x, y);
}

bool CContentWindow::leftButtonDown(int x, int y, int Flags)
{
    // As in mouseMove, a press inside a resizer goes to it before the children and before any drag
    // starts.
    if (!IsMinimized && getCapture() == nullptr)
    {
        for (CGUIResizer* Resizer : {GripResizer, EdgeResizer})
            if (Inside(Resizer, x, y) &&
                Resizer->leftButtonDown(x - Resizer->getOffsetX(), y - Resizer->getOffsetY(), Flags))
                return true;
    }
    return CSimpleContentWindow::leftButtonDown(x, y, Flags);
}

bool CContentWindow::leftDoubleClick(int x, int y, int Flags)
{
    if (CGUIComposite::leftDoubleClick(x, y, Flags))
        return true;
    // Only a double-click above the body's top, in the title bar, toggles minimising. The click is
    // consumed either way.
    if (y < SkinProperties.ContentWindow.Body.y)
        handleEvent(EVENT_MINIMIZE);
    return true;
}

void CContentWindow::handleEvent(int Event)
{
    try
    {
        if (Event == EVENT_CLOSE)
        {
            // The column takes the window out now and destroys it once the
            // click that closed it has unwound.
            if (CGUIComposite* Column = getParent())
                Column->deleteChild(this);
        }
        else if (Event == EVENT_MINIMIZE)
        {
            // The same event both minimises and restores, according to the current state.
            if (IsMinimized)
                maximize();
            else
                minimize();
        }
    }
    CATCH_WRAP1(Event);
}

void CContentWindow::minimize()
{
    if (IsMinimized)
        ThrowAssertion(__FILE__, __LINE__, "IsMinimized==false");
    IsMinimized = true;
    // The height is saved so that maximize can restore it.
    HeightBeforeMinimize = Height;
    Body->minimize();
    // The parts are detached but kept, so maximize can put them back; the destructor deletes them
    // if they are still detached.
    for (CGUIComponent* Part : {static_cast<CGUIComponent*>(GripResizer), static_cast<CGUIComponent*>(EdgeResizer),
                                static_cast<CGUIComponent*>(Body)})
        if (Part != nullptr && Part->getParent() == this)
            removeChild(Part);
    if (MinimizeButton != nullptr)
        MinimizeButton->setSkins(SKIN_MAXIMIZE, SKIN_MAXIMIZE_DOWN);
    // setSize forces MINIMIZED_HEIGHT because IsMinimized is already set.
    setSize(Width, MINIMIZED_HEIGHT);
}

void CContentWindow::maximize()
{
    if (!IsMinimized)
        ThrowAssertion(__FILE__, __LINE__, "IsMinimized==true");
    IsMinimized = false;
    Body->maximize();
    // Parts return to the end of the child list, after the title-bar parts.
    for (CGUIComponent* Part : {static_cast<CGUIComponent*>(Body), static_cast<CGUIComponent*>(GripResizer),
                                static_cast<CGUIComponent*>(EdgeResizer)})
        if (Part != nullptr && Part->getParent() != this)
            appendChild(Part);
    if (MinimizeButton != nullptr)
        MinimizeButton->setSkins(SKIN_MINIMIZE, SKIN_MINIMIZE_DOWN);
    // The saved height passes through setSize again, so it is re-clamped to the minimum and to the
    // body's own limits.
    setSize(Width, HeightBeforeMinimize);
}

template <typename TPart> void CContentWindow::replacePart(TPart*& Part, TPart* New)
{
    if (Part != nullptr)
    {
        // A part in the child list goes to DeleteLater; a detached one, such as a hidden up
        // button, is deleted at once.
        if (Part->getParent() == this)
            DeleteLater(Part);
        else
            delete Part;
    }
    Part = New;
    if (New != nullptr)
        addChild(New);
}

void CContentWindow::setUpButton(CGUIButton* Button)
{
    replacePart(UpButton, Button);
    // Placement needs the window's present width, which is why the parts are set after the column
    // width.
    if (Button != nullptr)
        placeChild(Button, SkinProperties.ContentWindow.UpButton.x, SkinProperties.ContentWindow.UpButton.y);
}

void CContentWindow::setCloseButton(CGUIButton* Button)
{
    replacePart(CloseButton, Button);
    if (Button != nullptr)
        placeChild(Button, SkinProperties.ContentWindow.CloseButton.x, SkinProperties.ContentWindow.CloseButton.y);
}

void CContentWindow::setMinimizeButton(CGUIButton* Button)
{
    replacePart(MinimizeButton, Button);
    if (Button != nullptr)
        placeChild(Button, SkinProperties.ContentWindow.MinimizeButton.x,
                   SkinProperties.ContentWindow.MinimizeButton.y);
}

void CContentWindow::setIcon(CGUIComponent* _Icon)
{
    replacePart(Icon, _Icon);
    const TGUIRectangle& Place = SkinProperties.ContentWindow.Icon;
    // Icon and caption get a full rectangle, unlike the buttons, which get a position only.
    if (_Icon != nullptr)
        placeChildSized(_Icon, Place.x, Place.y, Place.Width, Place.Height);
}

void CContentWindow::setCaption(CGUIComponent* _Caption)
{
    replacePart(Caption, _Caption);
    const TGUIRectangle& Place = SkinProperties.ContentWindow.Caption;
    if (_Caption != nullptr)
        placeChildSized(_Caption, Place.x, Place.y, Place.Width, Place.Height);
}

void CContentWindow::showUpButton()
{
    // The pointer was kept by hideUpButton, so showing it again needs only a re-add and a
    // re-place.
    if (UpButton != nullptr && UpButton->getParent() != this)
    {
        addChild(UpButton);
        placeChild(UpButton, SkinProperties.ContentWindow.UpButton.x, SkinProperties.ContentWindow.UpButton.y);
    }
}

void CContentWindow::hideUpButton()
{
    // hideUpButton only detaches; the destructor or replacePart later deletes the detached button.
    if (UpButton != nullptr && UpButton->getParent() == this)
        removeChild(UpButton);
}
