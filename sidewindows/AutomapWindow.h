// The automap in the fixed column: a 106 x 106 picture of the explored map
// around the player or a scrolled point, with the marks, a compass rose and
// buttons for centring, floors and zoom. The picture is kept on its own
// surface and rebuilt only when the map, the view, the highlight's blink or
// the surface's content changed; every other frame copies it once.
#pragma once

#include "gui/GUI.h"
#include "sidewindows/ContentWindows.h"
#include "world/Automap.h"
#include "world/Map.h"

class CAutomapWindow;

// The picture's size and middle.
constexpr int AUTOMAP_PICTURE_SIZE = 106;
constexpr int AUTOMAP_PICTURE_MIDDLE = 53;

// The field that picture column (or row) Pixel shows around Centre at Zoom
// (1, 2, 4 or 8); at zoom 1 the caller rounds the centre down to even first.
int AutomapPictureField(int Zoom, int Centre, int Pixel);
// The field a click at Pixel of the view (Size pixels) lands on.
int AutomapClickField(int Zoom, int Centre, int Pixel, int Size);
// The picture position of field Field when Origin is the field at the
// picture's left (or top) edge.
int AutomapMarkPixel(int Zoom, int Field, int Origin);

// Posted with the automap menu message (Data1). The message frees it as a
// plain block, so it is made in one with new char[] and holds nothing to destroy.
struct TAutomapMenuData
{
    TCoordinate Coordinate;
    TAutomapMark Mark;
    CAutomapWindow* Window;
};

class CAutomapDisplay : public CGUIElement
{
public:
    void draw(int Surface, int x, int y) override;
    bool leftButtonUp(int x, int y, int Flags) override;
    bool rightClick(int x, int y, int Flags) override;
    bool mouseWheel(int x, int y, int Code) override;
    // The mark drawn within 5 pixels of the point, the later of a block
    // winning; an empty mark when none is.
    virtual TAutomapMark getMarkAt(int x, int y);

    // The tutorial highlight's phase with which the picture was built.
    bool BlinkState = true;

private:
    CAutomapWindow& window();
    // The field under a point of the view, following the player when the view does.
    TCoordinate fieldAt(int x, int y);
    void buildPicture(int cx, int cy, int cz, bool Blink);
};

class CAutomapRose : public CGUIElement
{
public:
    CAutomapRose();
    void draw(int Surface, int x, int y) override;
    bool leftButtonUp(int x, int y, int Flags) override;
    void mouseHover(int x, int y) override;

    int _RoseSkin = 66;
};

class CAutomapWindow : public CSimpleContentWindow
{
    friend class CAutomapDisplay;

public:
    CAutomapWindow();
    ~CAutomapWindow() override;

    void update() override;
    void mouseHover(int x, int y) override;
    bool lensHelpHitTest(int x, int y) override;
    void handleEvent(int Event) override;

    // 0 centre on the player, 1 north, 2 south, 3 west, 4 east.
    void scroll(int Direction);

    CAutomapDisplay* Display = nullptr;
    CAutomapRose* Rose = nullptr;
    bool Redraw = true;
    bool FollowPlayer = true;
    int CentreX = 0;
    int CentreY = 0;
    int CentreZ = 0;
    int AnchorX = 0;
    int AnchorY = 0;
    int AnchorZ = 0;
    int Zoom = 2;

private:
    // The view stops following the player and keeps his present position.
    void detach();
    void changeZoom(bool In);
};
