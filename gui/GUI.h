// The component tree every window, dialog, menu and widget is built from:
// components with a drawing list of skin rectangles, composites that own an
// ordered child list, route the mouse to the first child under the pointer or
// along the capture path, and leaf elements; the event pair by which widgets
// notify their owners, and the tooltip text.
#pragma once

#include <vector>

class CGUIComponent;
class CGUIComposite;

// A widget's notification: the target's handleEvent is called with Event.
struct TGUIEvent
{
    CGUIComponent* Target = nullptr;
    int Event = 0;

    TGUIEvent() = default;
    TGUIEvent(CGUIComponent* _Target, int _Event) : Target(_Target), Event(_Event) {}

    // Does nothing without a target.
    void fire() const;
};

// The target of an event that goes nowhere.
inline constexpr CGUIComponent* NO_TARGET = nullptr;

// One skin rectangle of a drawing list, relative to its component. Width and
// height 0 draw the skin once at its own size; skin 0 draws nothing.
struct TDrawingListEntry
{
    int skin = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int srcx = 0;
    int srcy = 0;
};

class CGUIComponent
{
    friend class CGUIComposite;

public:
    CGUIComponent() = default;
    CGUIComponent(const CGUIComponent&) = delete;
    CGUIComponent& operator=(const CGUIComponent&) = delete;
    virtual ~CGUIComponent() = default;

    // Children; the base and the leaf elements have none ("not possible").
    virtual void addChild(CGUIComponent* Child);
    virtual void appendChild(CGUIComponent* Child);
    virtual void removeChild(CGUIComponent* Child);
    virtual void deleteChild(CGUIComponent* Child);
    virtual void insertChildAfter(CGUIComponent* After, CGUIComponent* Child);
    virtual void swapChildren(CGUIComponent* Child1, CGUIComponent* Child2);
    virtual bool isChild(CGUIComponent* Child);
    virtual CGUIComponent* getFirstChild();
    virtual CGUIComponent* getLastChild();
    virtual CGUIComponent* getNext();
    virtual CGUIComponent* getPrevious();
    virtual CGUIComposite* getParent();

    // Geometry, relative to the parent's top-left corner.
    virtual void setSize(int _Width, int _Height);
    virtual void setOffset(int _OffsetX, int _OffsetY);
    virtual int getMinimumWidth();
    virtual int getMinimumHeight();
    virtual void layout();
    virtual bool isClosable();

    // Paints the drawing list with the component's top-left corner at (x, y)
    // of render surface Surface.
    virtual void draw(int Surface, int x, int y);
    // Rebuilds the drawing list and the children's layout after a change.
    virtual void update();

    // Mouse input at a point relative to the component; true = handled.
    virtual bool mouseMove(int x, int y) = 0;
    virtual bool leftButtonDown(int x, int y, int Flags) = 0;
    virtual bool leftButtonUp(int x, int y, int Flags) = 0;
    virtual bool leftDoubleClick(int x, int y, int Flags) = 0;
    virtual bool rightClick(int x, int y, int Flags) = 0;
    // Code 1 wheel up, 2 wheel down, 6 auto-repeat of a held left button.
    virtual bool mouseWheel(int x, int y, int Code) = 0;
    virtual void mouseHover(int x, int y) = 0;
    virtual bool lensHelpHitTest(int x, int y) = 0;
    virtual void keyPress(int Key);
    virtual void handleEvent(int Event);
    virtual void parentMoved();

    // The mouse capture: a component that wants all mouse input until further
    // notice sets it on its parent with itself, which sets the whole path up
    // to the root.
    virtual void setCapture(CGUIComponent* Child) = 0;
    virtual void releaseCapture(CGUIComponent* Child) = 0;
    // Ends the capture from this component downwards without telling the parent.
    virtual void cancelCapture() = 0;

    int getWidth() const { return Width; }
    int getHeight() const { return Height; }
    int getOffsetX() const { return OffsetX; }
    int getOffsetY() const { return OffsetY; }
    const std::vector<TDrawingListEntry>& getDrawingList() const { return DrawingList; }
    int getDrawingListLength() const { return static_cast<int>(DrawingList.size()); }

protected:
    // A drawing list of Length empty entries, which update then fills.
    void setDrawingListLength(int Length);

    std::vector<TDrawingListEntry> DrawingList;
    CGUIComposite* Parent = nullptr;
    CGUIComponent* Next = nullptr;
    int OffsetX = 0;
    int OffsetY = 0;
    int Width = 0;
    int Height = 0;
};

class CGUIComposite : public CGUIComponent
{
public:
    CGUIComposite() = default;
    // Deletes every child.
    ~CGUIComposite() override;

    void addChild(CGUIComponent* Child) override;
    void appendChild(CGUIComponent* Child) override;
    // Unlinks the child; a child holding the capture first loses it on the
    // whole path up to the root.
    void removeChild(CGUIComponent* Child) override;
    void deleteChild(CGUIComponent* Child) override;
    // No After means the front of the list.
    void insertChildAfter(CGUIComponent* After, CGUIComponent* Child) override;
    void swapChildren(CGUIComponent* Child1, CGUIComponent* Child2) override;
    bool isChild(CGUIComponent* Child) override;
    CGUIComponent* getFirstChild() override;
    CGUIComponent* getLastChild() override;

    void setOffset(int _OffsetX, int _OffsetY) override;
    // The own drawing list, then every child, first to last; nothing is clipped.
    void draw(int Surface, int x, int y) override;
    void update() override;

    bool mouseMove(int x, int y) override;
    bool leftButtonDown(int x, int y, int Flags) override;
    bool leftButtonUp(int x, int y, int Flags) override;
    bool leftDoubleClick(int x, int y, int Flags) override;
    bool rightClick(int x, int y, int Flags) override;
    bool mouseWheel(int x, int y, int Code) override;
    void mouseHover(int x, int y) override;
    bool lensHelpHitTest(int x, int y) override;

    void setCapture(CGUIComponent* Child) override;
    void releaseCapture(CGUIComponent* Child) override;
    void cancelCapture() override;

    CGUIComponent* getCapture() const { return Capture; }
    // Moves a child; a negative x or y counts from the right or bottom edge.
    virtual void placeChild(CGUIComponent* Child, int x, int y);
    // Moves and sizes a child; a width or height below 1 reaches to the right
    // or bottom edge less its absolute value.
    virtual void placeChildSized(CGUIComponent* Child, int x, int y, int _Width, int _Height);
    virtual void fitToChildren(bool VirtualResize);
    // Shifts the children inside the margins (taken as absolute values) and
    // sizes the composite around them.
    virtual void fitToChildrenWithMargins(int Left, int Top, int Right, int Bottom, bool VirtualResize);
    // Sizes the composite around one child placed at (Left, Top); right and
    // bottom margins are given as negative numbers.
    virtual void fitToChild(CGUIComponent* Child, int Left, int Top, int Right, int Bottom, bool VirtualResize);
    // Cuts the children to the own rectangle; deletes those wholly outside
    // (with DeletePartial also those that stick out).
    virtual void clipChildren(bool DeletePartial);
    // Child is a direct child and the point lies in it, far edges included.
    virtual bool isChildAt(int x, int y, CGUIComponent* Child);

protected:
    CGUIComponent* FirstChild = nullptr;
    CGUIComponent* Capture = nullptr;

private:
    // The first child (in list order) whose rectangle holds the point, far
    // edges excluded, that answers true to Call with the relative point.
    template <typename TCall> bool route(int x, int y, TCall Call);
    // The child before Child, or none when Child is first; Found tells
    // whether Child is in the list at all.
    CGUIComponent* findPredecessor(CGUIComponent* Child, bool& Found) const;
    // Checks a placement and resolves coordinates counted from the far edges.
    void resolvePlace(CGUIComponent* Child, int& x, int& y);
    // The fit operations' last step: the size, raised to the minimum size.
    void resizeAtLeastMinimum(int NewWidth, int NewHeight, bool VirtualResize);
};

class CGUIElement : public CGUIComponent
{
public:
    CGUIElement() = default;

    // The child operations stay those of the base: an element has no children.

    // An element claims the mouse input that reaches it.
    bool mouseMove(int x, int y) override;
    bool leftButtonDown(int x, int y, int Flags) override;
    bool leftButtonUp(int x, int y, int Flags) override;
    bool leftDoubleClick(int x, int y, int Flags) override;
    bool rightClick(int x, int y, int Flags) override;
    bool mouseWheel(int x, int y, int Code) override;
    void mouseHover(int x, int y) override;
    bool lensHelpHitTest(int x, int y) override;

    // Both forward to the parent with this element (the argument is ignored).
    void setCapture(CGUIComponent* Child) override;
    void releaseCapture(CGUIComponent* Child) override;
    // Elements that hold a pressed, dragging or selecting state end it here.
    void cancelCapture() override;
};

// The tooltip shown near the mouse: a copy owned by the toolkit, null when none.
extern char* TooltipText;
// Stores a copy of Text (null clears the tooltip).
void SetTooltipText(const char* Text);
