// The frames of the side windows. Every window in a side-panel column is a
// content window that carries its kind's identifier (screen/SideWindows.h):
// a frameless simple window of the fixed column (inventory, automap, status,
// command buttons, premium button) that the player drags by its free area,
// or a titled window around one body (skills, battle list, trades, VIP list,
// premium features, containers) with close, minimise and up buttons, an
// icon, a caption and two resizers.
#pragma once

#include "gui/GUI.h"
#include "screen/SideWindows.h"

class CGUIButton;
class CGUIResizer;

// Skins the side windows share: the panel's background texture, the
// scroll bar of a list, the title bar's buttons, a highlighted slot and the
// box behind an object on offer.
constexpr int BACKGROUND_SKIN = 7;
constexpr int BACKGROUND_HEIGHT = 96;
constexpr int SCROLLBAR_WIDTH = 12;
constexpr int SCROLLBAR_START_HEIGHT = 38;
constexpr int SKIN_CLOSE = 167;
constexpr int SKIN_CLOSE_DOWN = 168;
constexpr int SKIN_MINIMIZE = 170;
constexpr int SKIN_MINIMIZE_DOWN = 171;
constexpr int SKIN_MAXIMIZE = 172;
constexpr int SKIN_MAXIMIZE_DOWN = 173;
constexpr int SLOT_HIGHLIGHT_SKIN = 158;
constexpr int OBJECT_BOX_SKIN = 155;

// What a side-window body offers its frame and the factories.
class CGUIContentBody : public CGUIComposite
{
public:
    CGUIContentBody() = default;

    // A minimised body draws nothing.
    void draw(int Surface, int x, int y) override;

    virtual void minimize() { Minimized = true; }
    virtual void maximize() { Minimized = false; }
    virtual bool isMinimized() const { return Minimized; }
    // The body height when its window opens; default the minimum height.
    virtual int getInitialHeight() { return getMinimumHeight(); }
    // The largest useful body height; a body with one clamps its own setSize.
    virtual int getMaximumHeight();
    // The body height to use when none is stored; default the minimum height.
    virtual int getDefaultHeight() { return getMinimumHeight(); }
    // Told by its window when a close path takes the window away (not when
    // the whole game screen goes).
    virtual void closing() {}

protected:
    // Answers the lens-help test with Id for the whole window around the body.
    bool showWindowLensHelp(int Id);

private:
    bool Minimized = false;
};

// The common base: the identifier by which the columns find a window.
class CGenericContentWindow : public CSideContentWindow
{
public:
    explicit CGenericContentWindow(int _Identifier) : Identifier(_Identifier) {}

    int getIdentifier() const override { return Identifier; }
    CGUIComponent* getBody() override { return nullptr; }
    int getTitleBarHeight() override { return 0; }
    bool isMinimized() const override { return false; }

    // Called once when a close path takes the window out of its column to
    // delete it (the close button, the column's lack of height, the root
    // window's closeWindow); never from a destructor.
    virtual void closing() {}

private:
    int Identifier;
};

// A frameless window; with HasFrame it draws the panel texture behind its
// children. A press that no child takes starts a drag within the column.
class CSimpleContentWindow : public CGenericContentWindow
{
public:
    CSimpleContentWindow(int _Identifier, bool _HasFrame);

    void draw(int Surface, int x, int y) override;
    void update() override;
    bool leftButtonDown(int x, int y, int Flags) override;
    bool mouseMove(int x, int y) override;
    bool leftButtonUp(int x, int y, int Flags) override;
    void releaseCapture(CGUIComponent* Child) override;

    bool isDragging() const { return Dragging; }
    int getTextureOffsetY() const { return TextureOffsetY; }

protected:
    // Ends a drag at once, as if the button were released where the window is.
    void cancelDrag();

    int TextureOffsetY = 0;
    bool HasFrame = false;
    bool Dragging = false;
    int GrabX = 0;
    int GrabY = 0;
};

// A titled window around one body, owned. The title-bar parts are set after
// the window has its column width.
class CContentWindow : public CSimpleContentWindow
{
public:
    static constexpr int TITLE_BAR_HEIGHT = 15;
    static constexpr int BOTTOM_BORDER_HEIGHT = 4;
    // The height of a minimised window: title bar and bottom border.
    static constexpr int MINIMIZED_HEIGHT = TITLE_BAR_HEIGHT + BOTTOM_BORDER_HEIGHT;
    // The window's own events, fired by the minimise and close buttons.
    static constexpr int EVENT_MINIMIZE = 9;
    static constexpr int EVENT_CLOSE = 10;

    CContentWindow(int _Identifier, CGUIContentBody* _Body, bool Resizable, bool _HasFrame);
    // Stores the body height of the skills, battle and VIP windows for the next start.
    ~CContentWindow() override;

    CGUIComponent* getBody() override;
    CGUIContentBody* getContentBody() const { return Body; }
    void closing() override;
    int getTitleBarHeight() override { return MINIMIZED_HEIGHT; }
    bool isMinimized() const override { return IsMinimized; }

    void setSize(int _Width, int _Height) override;
    int getMinimumHeight() override;
    void update() override;
    bool mouseMove(int x, int y) override;
    bool leftButtonDown(int x, int y, int Flags) override;
    bool leftDoubleClick(int x, int y, int Flags) override;
    // EVENT_CLOSE: the column closes the window; EVENT_MINIMIZE toggles.
    void handleEvent(int Event) override;

    virtual void minimize();
    virtual void maximize();

    // Each replaces the current part, puts the new one at the front of the
    // child list and places it by the window's present width.
    void setUpButton(CGUIButton* Button);
    void setCloseButton(CGUIButton* Button);
    void setMinimizeButton(CGUIButton* Button);
    void setIcon(CGUIComponent* _Icon);
    void setCaption(CGUIComponent* _Caption);
    void showUpButton();
    void hideUpButton();

    CGUIButton* getUpButton() const { return UpButton; }
    CGUIButton* getCloseButton() const { return CloseButton; }
    CGUIButton* getMinimizeButton() const { return MinimizeButton; }
    CGUIComponent* getIcon() const { return Icon; }
    CGUIComponent* getCaption() const { return Caption; }
    CGUIResizer* getGripResizer() const { return GripResizer; }
    CGUIResizer* getEdgeResizer() const { return EdgeResizer; }

private:
    // Replaces Part by New (which may be none) and puts New at the front.
    template <typename TPart> void replacePart(TPart*& Part, TPart* New);
    void placeResizers();

    CGUIContentBody* Body = nullptr;
    CGUIResizer* GripResizer = nullptr;
    CGUIResizer* EdgeResizer = nullptr;
    CGUIButton* UpButton = nullptr;
    CGUIButton* CloseButton = nullptr;
    CGUIButton* MinimizeButton = nullptr;
    CGUIComponent* Icon = nullptr;
    CGUIComponent* Caption = nullptr;
    bool IsMinimized = false;
    int HeightBeforeMinimize = 0;
};
