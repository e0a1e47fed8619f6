/*
 * Implements the component tree: base components that hold a drawing list and refuse child
 * operations, composites that keep their children in a singly linked list threaded through each
 * child's Next, and leaf elements that claim any input reaching them. Mouse input enters a
 * composite at a point relative to it and goes either to the capture holder or to the first child
 * whose rectangle holds the point, with the point made relative to that child at each level.
 * Capture is a chain of Capture pointers from the root down to the holder; setCapture builds it
 * upwards, releaseCapture clears it upwards and cancelCapture clears it downwards. The placement
 * and fit helpers move children and size the composite, and always end through
 * resizeAtLeastMinimum.
 */
#include "gui/GUI.h"

#include "foundation/Exception.h"
#include "gui/Shortcuts.h"
#include "gui/Skins.h"
#include "render/Graphics.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

char* TooltipText = nullptr;

void TGUIEvent::fire() const
{
    if (Target != nullptr)
        Target->handleEvent(Event);
}

void SetTooltipText(const char* Text)
{
    // The new text may be the old one itself: copy before freeing.
    char* Copy = nullptr;
    if (Text != nullptr)
    {
        size_t Length = strlen(Text);
        Copy = new char[Length + 1];
        memcpy(Copy, Text, Length + 1);
    }
    delete[] TooltipText;
    TooltipText = Copy;
}

// ---- CGUIComponent ----

namespace
{
// Declared noreturn so the base child getters below may end without a return statement.
[[noreturn]] void NotPossible(const char* File, int Line)
{
    ThrowMessage(File, Line, "not possible");
}
} // namespace

void CGUIComponent::addChild(CGUIComponent*)
{
    NotPossible(__FILE__, __LINE__);
}

void CGUIComponent::appendChild(CGUIComponent*)
{
    NotPossible(__FILE__, __LINE__);
}

void CGUIComponent::removeChild(CGUIComponent*)
{
    NotPossible(__FILE__, __LINE__);
}

void CGUIComponent::deleteChild(CGUIComponent*)
{
    NotPossible(__FILE__, __LINE__);
}

void CGUIComponent::insertChildAfter(CGUIComponent*, CGUIComponent*)
{
    NotPossible(__FILE__, __LINE__);
}

void CGUIComponent::swapChildren(CGUIComponent*, CGUIComponent*)
{
    NotPossible(__FILE__, __LINE__);
}

bool CGUIComponent::isChild(CGUIComponent*)
{
    NotPossible(__FILE__, __LINE__);
}

CGUIComponent* CGUIComponent::getFirstChild()
{
    NotPossible(__FILE__, __LINE__);
}

CGUIComponent* CGUIComponent::getLastChild()
{
    NotPossible(__FILE__, __LINE__);
}

CGUIComponent* CGUIComponent::getNext()
{
    return Next;
}

CGUIComponent* CGUIComponent::getPrevious()
{
    // Walks the parent's list from its front, so each call is linear in the number of siblings;
    // the first child gets null.
    ASSERT(Parent!=NULL);
    CGUIComponent* Previous = nullptr;
    for (CGUIComponent* Child = Parent->getFirstChild(); Child != nullptr; Child = Child->getNext())
    {
        if (Child == this)
            return Previous;
        Previous = Child;
    }
    return nullptr;
}

CGUIComposite* CGUIComponent::getParent()
{
    return Parent;
}

void CGUIComponent::setSize(int _Width, int _Height)
{
    ASSERT1(_Width>=0, _Width);
    ASSERT1(_Height>=0, _Height);
    Width = _Width;
    Height = _Height;
}

void CGUIComponent::setOffset(int _OffsetX, int _OffsetY)
{
    OffsetX = _OffsetX;
    OffsetY = _OffsetY;
}

int CGUIComponent::getMinimumWidth()
{
    return 0;
}

int CGUIComponent::getMinimumHeight()
{
    return 0;
}

void CGUIComponent::layout()
{
}

bool CGUIComponent::isClosable()
{
    return true;
}

void CGUIComponent::setDrawingListLength(int Length)
{
    // Replaces every entry with an empty one (skin 0 draws nothing), so the list shows nothing
    // until update fills it again.
    DrawingList.assign(static_cast<size_t>(Length), TDrawingListEntry());
}

namespace
{
[[noreturn]] void ThrowOriginOutside(int Surface, int x, int y, int Length, int i, const TDrawingListEntry& E)
{
    std::string Text = "dialog origin outside main window (surface: " + std::to_string(Surface);
    Text += " x: " + std::to_string(x);
    Text += " y: " + std::to_string(y);
    Text += " DrawingListLength: " + std::to_string(Length);
    Text += " i: " + std::to_string(i);
    Text += " DrawingList.Skin: " + std::to_string(E.skin);
    if (E.skin == CONSOLETEXT_CORNER_TOPRIGHT)
        Text += " (CONSOLETEXT_CORNER_TOPRIGHT)";
    Text += " DrawingList.x: " + std::to_string(E.x);
    Text += " DrawingList.y: " + std::to_string(E.y);
    Text += " DrawingList.width: " + std::to_string(E.width);
    Text += " DrawingList.height: " + std::to_string(E.height);
    Text += " DrawingList.srcx: " + std::to_string(E.srcx);
    Text += " DrawingList.srcy: " + std::to_string(E.srcy);
    Text += ")";
    throw TMyException(__FILE__, __LINE__, Text.c_str(), "", 0, "", 0, "");
}
} // namespace

void CGUIComponent::draw(int Surface, int x, int y)
{
    int Length = getDrawingListLength();
    for (int i = 0; i < Length; ++i)
    {
        const TDrawingListEntry& Entry = DrawingList[static_cast<size_t>(i)];
        // Skin 0 marks an unused entry and is skipped before the range check.
        if (Entry.skin == 0)
            continue;
        if (Entry.skin < 0 || Entry.skin >= NumberOfSkins)
            ThrowAssertion(__FILE__, __LINE__, "DrawingList[i].skin<NumberOfSkins", "DrawingList[i].skin",
                           Entry.skin, "NumberOfSkins", NumberOfSkins);
        // An unsized entry draws the skin's whole rectangle from the skin picture at its own size,
        // ignoring srcx and srcy.
        if (Entry.width == 0 && Entry.height == 0)
        {
            const TSkin& Skin = Skins[Entry.skin];
            DrawPicturePart(Surface, x + Entry.x, y + Entry.y, PICTURE_GUI_SKINS, Skin.x, Skin.y, Skin.width,
                            Skin.height);
            continue;
        }
        // The origin check is made only for sized entries; it throws with the full entry in the
        // message.
        if (x + Entry.x < 0 || y + Entry.y < 0)
            ThrowOriginOutside(Surface, x, y, Length, i, Entry);
        DrawSkin(Entry.skin, Surface, x + Entry.x, y + Entry.y, Entry.width, Entry.height, Entry.srcx,
                 Entry.srcy);
    }
}

void CGUIComponent::update()
{
}

void CGUIComponent::keyPress(int)
{
}

void CGUIComponent::handleEvent(int)
{
}

void CGUIComponent::parentMoved()
{
}

// ---- CGUIComposite ----

CGUIComposite::~CGUIComposite()
{
    // A child that throws while it goes must not stop the others from going.
    while (FirstChild != nullptr)
    {
        // Each child is unlinked before it is deleted, and a capture pointing at it is cleared, so
        // nothing in this composite still refers to freed memory if a later deletion throws.
        CGUIComponent* Child = FirstChild;
        FirstChild = Child->Next;
        if (Capture == Child)
            Capture = nullptr;
        Child->Parent = nullptr;
        Child->Next = nullptr;
        delete Child;
    }
}

void CGUIComposite::addChild(CGUIComponent* Child)
{
    ASSERT(Child!=NULL);
    ASSERT(Child->Parent==NULL);
    // Prepends, so the newest child comes first: it is the first that route offers input to and
    // the first drawn, so later children paint over it.
    Child->Next = FirstChild;
    FirstChild = Child;
    Child->Parent = this;
}

void CGUIComposite::appendChild(CGUIComponent* Child)
{
    ASSERT(Child!=NULL);
    ASSERT(Child->Parent==NULL);
    // Appending walks to the end of the list, linear in the number of children.
    Child->Next = nullptr;
    if (FirstChild == nullptr)
        FirstChild = Child;
    else
    {
        CGUIComponent* Last = FirstChild;
        while (Last->Next != nullptr)
            Last = Last->Next;
        Last->Next = Child;
    }
    Child->Parent = this;
}

void CGUIComposite::insertChildAfter(CGUIComponent* After, CGUIComponent* Child)
{
    ASSERT(Child!=NULL);
    ASSERT(Child->Parent==NULL);
    // A null After puts the child at the front, as addChild does.
    if (After == nullptr)
    {
        addChild(Child);
        return;
    }
    CGUIComponent* Search = FirstChild;
    while (Search != nullptr && Search != After)
        Search = Search->Next;
    // After must already be a child of this composite.
    ASSERT(Search!=NULL);
    Child->Next = Search->Next;
    Search->Next = Child;
    Child->Parent = this;
}

CGUIComponent* CGUIComposite::findPredecessor(CGUIComponent* Child, bool& Found) const
{
    CGUIComponent* Previous = nullptr;
    for (CGUIComponent* Search = FirstChild; Search != nullptr; Search = Search->Next)
    {
        if (Search == Child)
        {
            Found = true;
            return Previous;
        }
        Previous = Search;
    }
    Found = false;
    return nullptr;
}

void CGUIComposite::removeChild(CGUIComponent* Child)
{
    ASSERT(Child!=NULL);
    ASSERT(Child->Parent==this);
    // Cancelling first ends the holder's own drag or nested capture; releaseCapture then clears
    // the chain above while Child->Parent still leads here. After unlinking, the path could no
    // longer be reached.
    if (Capture == Child)
    {
        Child->cancelCapture();
        // With a composite child its Capture is null after cancelling, so the null argument passes
        // its check and, since this composite's Capture is Child, the release goes on upwards. An
        // element ignores the argument and releases itself.
        Child->releaseCapture(nullptr);
    }
    bool Found = false;
    // The predecessor is needed because the list has no back links.
    CGUIComponent* Previous = findPredecessor(Child, Found);
    if (!Found)
        ThrowAssertion(__FILE__, __LINE__, "Search!=NULL");
    if (Previous == nullptr)
        FirstChild = Child->Next;
    else
        Previous->Next = Child->Next;
    Child->Parent = nullptr;
    Child->Next = nullptr;
}

void CGUIComposite::deleteChild(CGUIComponent* Child)
{
    removeChild(Child);
    delete Child;
}

void CGUIComposite::swapChildren(CGUIComponent* Child1, CGUIComponent* Child2)
{
    ASSERT(Child1!=NULL);
    ASSERT(Child2!=NULL);
    ASSERT(Child1->Parent==this);
    ASSERT(Child2->Parent==this);
    ASSERT(FirstChild!=NULL);
    bool Found1 = false;
    bool Found2 = false;
    // Both predecessors are taken before any link changes, so they still describe the old order.
    CGUIComponent* Before1 = findPredecessor(Child1, Found1);
    CGUIComponent* Before2 = findPredecessor(Child2, Found2);
    if (!Found1)
        ThrowAssertion(__FILE__, __LINE__, "Search1!=NULL");
    if (!Found2)
        ThrowAssertion(__FILE__, __LINE__, "Search2!=NULL");
    if (Child1 == Child2)
        ThrowAssertion(__FILE__, __LINE__, "Before1!=Before2");
    // Relinking keeps each child's parent and capture: a dragged tab or side
    // window holding the capture goes on holding it.
    auto LinkAfter = [this](CGUIComponent* Before, CGUIComponent* Child)
    {
        if (Before == nullptr)
            FirstChild = Child;
        else
            Before->Next = Child;
    };
    // Adjacent children need their own case: the general one would set Child2->Next to After1,
    // which is Child2 itself, making a cycle. Example: list A, B, C with Child1 A and Child2 B:
    // FirstChild becomes B, A->Next becomes C, B->Next becomes A, giving B, A, C.
    if (Child1->Next == Child2)
    {
        LinkAfter(Before1, Child2);
        Child1->Next = Child2->Next;
        Child2->Next = Child1;
    }
    else if (Child2->Next == Child1)
    {
        LinkAfter(Before2, Child1);
        Child2->Next = Child1->Next;
        Child1->Next = Child2;
    }
    else
    {
        // The successors are saved before either child is relinked, because each relink overwrites
        // a Next the other step still needs.
        CGUIComponent* After1 = Child1->Next;
        CGUIComponent* After2 = Child2->Next;
        LinkAfter(Before1, Child2);
        Child2->Next = After1;
        LinkAfter(Before2, Child1);
        Child1->Next = After2;
    }
}

bool CGUIComposite::isChild(CGUIComponent* Child)
{
    for (CGUIComponent* Search = FirstChild; Search != nullptr; Search = Search->Next)
        if (Search == Child)
            return true;
    return false;
}

CGUIComponent* CGUIComposite::getFirstChild()
{
    return FirstChild;
}

CGUIComponent* CGUIComposite::getLastChild()
{
    CGUIComponent* Last = FirstChild;
    if (Last == nullptr)
        return nullptr;
    while (Last->Next != nullptr)
        Last = Last->Next;
    return Last;
}

void CGUIComposite::setOffset(int _OffsetX, int _OffsetY)
{
    CGUIComponent::setOffset(_OffsetX, _OffsetY);
    // Children keep their offsets but their position on screen changed, so each is told through
    // parentMoved.
    for (CGUIComponent* Child = FirstChild; Child != nullptr; Child = Child->Next)
        Child->parentMoved();
}

void CGUIComposite::draw(int Surface, int x, int y)
{
    CGUIComponent::draw(Surface, x, y);
    // Children are drawn after the own drawing list, and later children paint over earlier ones.
    for (CGUIComponent* Child = FirstChild; Child != nullptr; Child = Child->Next)
        Child->draw(Surface, x + Child->OffsetX, y + Child->OffsetY);
}

void CGUIComposite::update()
{
    for (CGUIComponent* Child = FirstChild; Child != nullptr; Child = Child->Next)
        Child->update();
}

template <typename TCall> bool CGUIComposite::route(int x, int y, TCall Call)
{
    try
    {
        // The capture holder gets every event wherever the pointer is, so its relative point may
        // be negative or lie beyond its size.
        if (Capture != nullptr)
            return Call(Capture, x - Capture->OffsetX, y - Capture->OffsetY);
        for (CGUIComponent* Child = FirstChild; Child != nullptr; Child = Child->Next)
        {
            int RelativeX = x - Child->OffsetX;
            int RelativeY = y - Child->OffsetY;
            // Far edges are excluded: a child at offset 0 with width 10 takes x 0 to 9. A child
            // answering false lets the search go on to later children that also hold the point.
            if (RelativeX >= 0 && RelativeX < Child->Width && RelativeY >= 0 && RelativeY < Child->Height &&
                Call(Child, RelativeX, RelativeY))
                return true;
        }
        return false;
    }
    CATCH_WRAP2(x, y);
}

bool CGUIComposite::mouseMove(int x, int y)
{
    return route(x, y, [](CGUIComponent* C, int X, int Y) { return C->mouseMove(X, Y); });
}

bool CGUIComposite::leftButtonDown(int x, int y, int Flags)
{
    return route(x, y, [Flags](CGUIComponent* C, int X, int Y) { return C->leftButtonDown(X, Y, Flags); });
}

bool CGUIComposite::leftButtonUp(int x, int y, int Flags)
{
    return route(x, y, [Flags](CGUIComponent* C, int X, int Y) { return C->leftButtonUp(X, Y, Flags); });
}

bool CGUIComposite::leftDoubleClick(int x, int y, int Flags)
{
    return route(x, y, [Flags](CGUIComponent* C, int X, int Y) { return C->leftDoubleClick(X, Y, Flags); });
}

bool CGUIComposite::rightClick(int x, int y, int Flags)
{
    return route(x, y, [Flags](CGUIComponent* C, int X, int Y) { return C->rightClick(X, Y, Flags); });
}

bool CGUIComposite::mouseWheel(int x, int y, int Code)
{
    return route(x, y, [Code](CGUIComponent* C, int X, int Y) { return C->mouseWheel(X, Y, Code); });
}

namespace
{
bool Holds(const CGUIComponent* Child, int x, int y)
{
    int RelativeX = x - Child->getOffsetX();
    int RelativeY = y - Child->getOffsetY();
    return RelativeX >= 0 && RelativeX < Child->getWidth() && RelativeY >= 0 && RelativeY < Child->getHeight();
}
} // namespace

void CGUIComposite::mouseHover(int x, int y)
{
    // Hover ignores the capture and stops at the first child holding the point, whatever that
    // child does with it.
    for (CGUIComponent* Child = FirstChild; Child != nullptr; Child = Child->Next)
        if (Holds(Child, x, y))
        {
            Child->mouseHover(x - Child->OffsetX, y - Child->OffsetY);
            return;
        }
}

bool CGUIComposite::lensHelpHitTest(int x, int y)
{
    for (CGUIComponent* Child = FirstChild; Child != nullptr; Child = Child->Next)
        if (Holds(Child, x, y) && Child->lensHelpHitTest(x - Child->OffsetX, y - Child->OffsetY))
        {
            // The child left the help position relative to itself; adding its offset makes it
            // relative to this composite, and each level up adds its own.
            LensHelpX += Child->OffsetX;
            LensHelpY += Child->OffsetY;
            return true;
        }
    // No child matched, so the help id is cleared.
    SetLensHelpID(0);
    return false;
}

void CGUIComposite::setCapture(CGUIComponent* Child)
{
    // Only one capture per composite: a second setCapture before release fails this assertion.
    ASSERT(Capture==NULL);
    Capture = Child;
    // Registering this composite on its parent extends the chain one level at a time up to the
    // root.
    if (Parent != nullptr)
        Parent->setCapture(this);
}

void CGUIComposite::releaseCapture(CGUIComponent* Child)
{
    if (Child != Capture)
        ThrowAssertion(__FILE__, __LINE__, "Capture==Component");
    // Releasing nothing where nothing is held succeeds; it clears the path
    // above only where that path leads here (a removed capture holder
    // releases this way after its own capture was cancelled).
    bool Held = Capture != nullptr;
    Capture = nullptr;
    // Example: a removed element's parent P has Capture E; E's releaseCapture clears P and, since
    // Held is true, calls P's parent Q with P, which clears Q and goes on. A call where nothing is
    // held stops at the first parent that does not point back here.
    if (Parent != nullptr && (Held || Parent->getCapture() == this))
        Parent->releaseCapture(this);
}

void CGUIComposite::cancelCapture()
{
    if (Capture == nullptr)
        return;
    // The holder is cancelled before the pointer is cleared, so a nested composite clears its own
    // chain downwards first.
    Capture->cancelCapture();
    Capture = nullptr;
}

void CGUIComposite::resolvePlace(CGUIComponent* Child, int& x, int& y)
{
    ASSERT(Child!=NULL);
    ASSERT(Child->Parent==this);
    // A positive size is needed because negative coordinates count back from it: x -1 on a width
    // of 100 resolves to 99.
    ASSERT1(Width>0, Width);
    ASSERT1(Height>0, Height);
    if (x < 0)
        x += Width;
    if (y < 0)
        y += Height;
}

void CGUIComposite::placeChild(CGUIComponent* Child, int x, int y)
{
    resolvePlace(Child, x, y);
    Child->setOffset(x, y);
}

void CGUIComposite::placeChildSized(CGUIComponent* Child, int x, int y, int _Width, int _Height)
{
    resolvePlace(Child, x, y);
    Child->setOffset(x, y);
    // Example on a width of 100: x -30 resolves to 70; a width of 0 becomes 100 - 70 = 30 and a
    // width of -5 becomes 25.
    if (_Width < 1)
        _Width = Width - x + _Width;
    if (_Height < 1)
        _Height = Height - y + _Height;
    Child->setSize(_Width, _Height);
}

void CGUIComposite::fitToChildren(bool VirtualResize)
{
    // With zero margins the children are shifted so the least offsets become 0.
    fitToChildrenWithMargins(0, 0, 0, 0, VirtualResize);
}

namespace
{
int Absolute(int Value)
{
    return Value < 0 ? -Value : Value;
}
} // namespace

void CGUIComposite::fitToChildrenWithMargins(int Left, int Top, int Right, int Bottom, bool VirtualResize)
{
    if (FirstChild == nullptr)
        return;
    int LeastX = INT_MAX;
    int LeastY = INT_MAX;
    int RightEdge = 0;
    int BottomEdge = 0;
    for (CGUIComponent* Child = FirstChild; Child != nullptr; Child = Child->Next)
    {
        // The least offsets and the furthest edges are taken over all children, before any shift.
        LeastX = std::min(LeastX, Child->OffsetX);
        LeastY = std::min(LeastY, Child->OffsetY);
        RightEdge = std::max(RightEdge, Child->OffsetX + Child->Width);
        BottomEdge = std::max(BottomEdge, Child->OffsetY + Child->Height);
    }
    // The right and bottom edges start at 0, so children that reach no further than the origin
    // fail here.
    if (RightEdge <= 0)
        ThrowAssertion(__FILE__, __LINE__, "Width>0", "Width", RightEdge);
    if (BottomEdge <= 0)
        ThrowAssertion(__FILE__, __LINE__, "Height>0", "Height", BottomEdge);
    ASSERT1(LeastX<INT_MAX, LeastX);
    ASSERT1(LeastY<INT_MAX, LeastY);
    // Example: children at (5, 8) sized 20x10 and at (30, 2) sized 10x10 give least offsets 5 and
    // 2 and edges 40 and 18; with Left 4, Top -3, Right 2 and Bottom 0 the shift is (-1, 1) and
    // the new size is 46 by 21.
    int ShiftX = Absolute(Left) - LeastX;
    int ShiftY = Absolute(Top) - LeastY;
    for (CGUIComponent* Child = FirstChild; Child != nullptr; Child = Child->Next)
        Child->setOffset(Child->OffsetX + ShiftX, Child->OffsetY + ShiftY);
    // The size is computed from the edges found before the shift, plus the absolute margins.
    resizeAtLeastMinimum(RightEdge + Absolute(Left) + Absolute(Right), BottomEdge + Absolute(Top) + Absolute(Bottom),
                         VirtualResize);
}

void CGUIComposite::resizeAtLeastMinimum(int NewWidth, int NewHeight, bool VirtualResize)
{
    NewWidth = std::max(NewWidth, getMinimumWidth());
    NewHeight = std::max(NewHeight, getMinimumHeight());
    // A virtual resize goes through setSize, which a subclass may override to refuse or lay out;
    // otherwise only the base stores the size.
    if (VirtualResize)
        setSize(NewWidth, NewHeight);
    else
        CGUIComponent::setSize(NewWidth, NewHeight);
}

void CGUIComposite::fitToChild(CGUIComponent* Child, int Left, int Top, int Right, int Bottom,
                               bool VirtualResize)
{
    ASSERT(Child!=NULL);
    ASSERT1(Child->getWidth()>0, Child->getWidth());
    ASSERT1(Child->getHeight()>0, Child->getHeight());
    // Only a positive Left or Top and a negative Right or Bottom count; others add nothing.
    // Example: Left 4, a child 50 wide and Right -6 give a width of 60.
    resizeAtLeastMinimum((Left > 0 ? Left : 0) + Child->Width + (Right < 0 ? -Right : 0),
                         (Top > 0 ? Top : 0) + Child->Height + (Bottom < 0 ? -Bottom : 0), VirtualResize);
}

void CGUIComposite::clipChildren(bool DeletePartial)
{
    CGUIComponent* Child = FirstChild;
    while (Child != nullptr)
    {
        // The successor is saved first because deleteChild frees the child and clears its Next.
        CGUIComponent* Following = Child->Next;
        int Left = std::max(Child->OffsetX, 0);
        int Top = std::max(Child->OffsetY, 0);
        int Right = std::min(Child->OffsetX + Child->Width, Width);
        // Example on a 100x50 composite: a child at (-10, 5) sized 30x20 cuts to (0, 5) sized
        // 20x20; a child at x 120 width 10 gives Right 100 and Left 120, a negative width, and is
        // deleted.
        int Bottom = std::min(Child->OffsetY + Child->Height, Height);
        bool Changed = Left != Child->OffsetX || Top != Child->OffsetY ||
                       Right - Left != Child->Width || Bottom - Top != Child->Height;
        // A child touching the edge exactly cuts to width 0 and is kept, since only a negative
        // extent deletes.
        if (Right - Left < 0 || Bottom - Top < 0 || (DeletePartial && Changed))
            deleteChild(Child);
        else if (Changed)
        {
            Child->setOffset(Left, Top);
            Child->setSize(Right - Left, Bottom - Top);
        }
        Child = Following;
    }
}

bool CGUIComposite::isChildAt(int x, int y, CGUIComponent* Child)
{
    if (Child == nullptr || Child->Parent != this)
        return false;
    // Unlike routing, the far edges count as inside: a child at 0 with width 10 holds x 10 too.
    return Child->OffsetX <= x && x <= Child->OffsetX + Child->Width && Child->OffsetY <= y &&
           y <= Child->OffsetY + Child->Height;
}

// ---- CGUIElement ----

bool CGUIElement::mouseMove(int, int)
{
    return true;
}

bool CGUIElement::leftButtonDown(int, int, int)
{
    return true;
}

bool CGUIElement::leftButtonUp(int, int, int)
{
    return true;
}

bool CGUIElement::leftDoubleClick(int x, int y, int Flags)
{
    // A double click is handled as one more press.
    return leftButtonDown(x, y, Flags);
}

bool CGUIElement::rightClick(int, int, int)
{
    return true;
}

bool CGUIElement::mouseWheel(int, int, int)
{
    return true;
}

void CGUIElement::mouseHover(int, int)
{
}

bool CGUIElement::lensHelpHitTest(int, int)
{
    // An element offers no help and clears the id.
    SetLensHelpID(0);
    return false;
}

void CGUIElement::setCapture(CGUIComponent*)
{
    // The argument is replaced by the element itself, since the parent registers its direct child.
    if (Parent != nullptr)
        Parent->setCapture(this);
}

void CGUIElement::releaseCapture(CGUIComponent*)
{
    if (Parent != nullptr)
        Parent->releaseCapture(this);
}

void CGUIElement::cancelCapture()
{
}
