// Small building blocks that structure and frame window content: separator
// lines of two skin strips, a drag handle that changes another component's
// height, and a nine-piece skin frame around exactly one window.
#pragma once

#include "gui/GUI.h"
#include "gui/NinePartFrame.h"

// A horizontal or vertical separator line; the owner sets its size.
class CGUIDecorateLine : public CGUIElement
{
public:
    explicit CGUIDecorateLine(bool _Horizontal);

    void setSize(int _Width, int _Height) override;
    void update() override;

private:
    bool Horizontal;
};

// A drag handle at the bottom of a resizable window: while the left button
// is held, every pointer movement changes ToResize's height by the movement.
class CGUIResizer : public CGUIElement
{
public:
    CGUIResizer(CGUIComponent* _ToResize, bool _Invisible);

    void setSize(int _Width, int _Height) override;
    void update() override;
    bool mouseMove(int x, int y) override;
    bool leftButtonDown(int x, int y, int Flags) override;
    bool leftButtonUp(int x, int y, int Flags) override;
    void releaseCapture(CGUIComponent* Child) override;
    // A capture path cancelled from above ends the drag as well.
    void cancelCapture() override;

    bool isDragging() const { return Dragging; }

private:
    void resize(int y);

    CGUIComponent* ToResize;
    bool Dragging = false;
    int StartY = 0;
    bool Invisible;
};

// The kinds of frame: the window frame of the main window's fixed side
// panel, the line frame of one-pixel strips without corners, and the panel
// frame with a filled centre.
enum TFrameKind : int
{
    FRAME_WINDOW = 0,
    FRAME_LINE = 1,
    FRAME_PANEL = 2,
};

// Wraps one window (its child, owned) in a nine-piece frame and keeps it in
// the frame's inner rectangle when the frame is resized.
class CGUIFrameWindow : public CGUIComposite
{
public:
    // A window frame.
    explicit CGUIFrameWindow(CGUIComponent* _Window);
    // A line or panel frame with Margin pixels between the pieces and the window.
    CGUIFrameWindow(CGUIComponent* _Window, TFrameKind Kind, int _Margin);

    // Refuses a size below the frame's own pieces and margins.
    void setSize(int _Width, int _Height) override;
    int getMinimumWidth() override;
    int getMinimumHeight() override;
    void update() override;

    // Grows the frame around the window's present size.
    void fitToWindow();

    CGUIComponent* getWindow() const { return Window; }
    int getInnerX() const { return InnerX; }
    int getInnerY() const { return InnerY; }
    int getInnerWidth() const { return InnerWidth; }
    int getInnerHeight() const { return InnerHeight; }

private:
    void setPieces(TFrameKind Kind);

    CGUIComponent* Window;
    TNinePartSkins Pieces;
    int InnerX = 0;
    int InnerY = 0;
    int InnerWidth = 0;
    int InnerHeight = 0;
    int Margin = 0;
};
