/*
 * Shows the automap in a side window and lets the player scroll, zoom, change floor and walk from
 * it. CAutomapWindow holds the zoom (1, 2, 4 or 8), the centre, an anchor and a follow-player
 * flag, and it handles the buttons and Alt hotkeys. CAutomapDisplay must be a child of that
 * window, because it reads and changes that state through window(). It rebuilds a picture from
 * per-field colours only when something changed, then adds the player's cross and the marks;
 * clicks turn into walks or a posted menu message. Scrolling or changing floor detaches the view
 * at the player's position, and the display follows the player again once he leaves that anchor.
 */
#include "sidewindows/AutomapWindow.h"

#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "foundation/TextUtils.h"
#include "gui/Buttons.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "gui/Shortcuts.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "gui/TutorialHints.h"
#include "net/ClientMessages.h"
#include "sidewindows/ContentWindowFactory.h"
#include "render/Graphics.h"
#include "render/Surface.h"
#include "screen/MapWindow.h"
#include "world/Player.h"
#include "world/Walking.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace
{
// Events from the buttons, the hotkeys and the rose, dispatched in handleEvent.
enum : int
{
    EVENT_HIGHER_FLOOR = 3,
    EVENT_LOWER_FLOOR = 4,
    EVENT_CENTRE = 106,
    EVENT_ZOOM_IN = 107,
    EVENT_ZOOM_OUT = 108,
    EVENT_SCROLL_NORTH = 109,
    EVENT_SCROLL_EAST = 110,
    EVENT_SCROLL_SOUTH = 111,
    EVENT_SCROLL_WEST = 112,
};

// Directions for scroll, chosen by the rose's hit zones and the scroll events.
enum : int
{
    SCROLL_CENTRE = 0,
    SCROLL_NORTH = 1,
    SCROLL_SOUTH = 2,
    SCROLL_WEST = 3,
    SCROLL_EAST = 4,
};

struct THotKey
{
    int Key;
    int Event;
};

// Registered in the constructor and unregistered in the destructor.
constexpr THotKey HOT_KEYS[] = {
    {KEY_HOME | KEYFLAG_ALT, EVENT_ZOOM_OUT},       {KEY_END | KEYFLAG_ALT, EVENT_ZOOM_IN},
    {KEY_PAGEUP | KEYFLAG_ALT, EVENT_HIGHER_FLOOR}, {KEY_PAGEDOWN | KEYFLAG_ALT, EVENT_LOWER_FLOOR},
    {KEY_UP | KEYFLAG_ALT, EVENT_SCROLL_NORTH},     {KEY_LEFT | KEYFLAG_ALT, EVENT_SCROLL_WEST},
    {KEY_RIGHT | KEYFLAG_ALT, EVENT_SCROLL_EAST},   {KEY_DOWN | KEYFLAG_ALT, EVENT_SCROLL_SOUTH},
};

// A mark is hit when the pointer is within this many pixels of it on both axes.
constexpr int MARK_REACH = 5;
constexpr int MARK_ICON_SIZE = 11;
constexpr int MARK_HIGHLIGHT_SIZE = 15;
constexpr int MARK_HIGHLIGHT_SKIN = 99;
// Mark type t is drawn with skin 79 + t for t from 0 to 19; while blinking, skin 99 is drawn under
// it.
constexpr int MARK_ICON_FIRST_SKIN = 79;
constexpr int MARK_TYPES = 20;
// Floors run from 0 to 15; the lower floor button raises z.
constexpr int LAST_FLOOR = 15;
constexpr int AUTOMAP_CONSUMER = 0;

// Only these four zooms are taken back from the stored setting.
bool IsValidZoom(int Zoom)
{
    return Zoom == 1 || Zoom == 2 || Zoom == 4 || Zoom == 8;
}

// Calls Visit(Mark, px, py, Block) for every drawn mark of the four blocks
// around the view, blocks (0..3) by x then y, marks in stored order.
template <typename TVisit> void ForEachViewMark(int Zoom, int cx, int cy, int cz, TVisit&& Visit)
{
    // C and B are the fields at the view's left and top edges, because the view spans
    // AUTOMAP_PICTURE_SIZE / Zoom fields on each side of the centre. Only two blocks of 256 fields
    // per axis are read: with C 1000, blocks 3 and 4.
    const int C = cx - AUTOMAP_PICTURE_SIZE / Zoom;
    const int B = cy - AUTOMAP_PICTURE_SIZE / Zoom;
    // Reused for each block; GetAutomapMarks sets Count.
    TGrowingArray<TAutomapMark> Marks(0, 0, 10);
    int Block = 0;
    for (int bx = C / 256; bx <= C / 256 + 1; ++bx)
        for (int by = B / 256; by <= B / 256 + 1; ++by, ++Block)
        {
            int Count = 0;
            GetAutomapMarks(bx, by, cz, Marks, Count);
            for (int i = 0; i < Count; ++i)
            {
                const TAutomapMark& Mark = Marks.at(i);
                // A mark at 0,0 is treated as an empty slot.
                if (Mark.x == 0 && Mark.y == 0)
                    continue;
                // With Zoom 2, a mark at field 1010 and C 1000 lands on pixel 10.
                const int px = AutomapMarkPixel(Zoom, Mark.x, C);
                const int py = AutomapMarkPixel(Zoom, Mark.y, B);
                if (In(px, 0, AUTOMAP_PICTURE_SIZE - 1) && In(py, 0, AUTOMAP_PICTURE_SIZE - 1))
                    Visit(Mark, px, py, Block);
            }
        }
}
} // namespace

int AutomapPictureField(int Zoom, int Centre, int Pixel)
{
    // Equals roughly Centre + (2 * Pixel - AUTOMAP_PICTURE_SIZE) / Zoom, so the middle pixel shows
    // the centre. With Zoom 4 and centre 1000, the pixels just right of the middle map to 1001,
    // 1001, 1002: two pixels per field, and Zoom / 2 sets where each pair begins.
    return (Zoom * Centre + Zoom / 2 + 2 * Pixel - AUTOMAP_PICTURE_SIZE) / Zoom;
}

int AutomapClickField(int Zoom, int Centre, int Pixel, int Size)
{
    // Relative to the widget's own size: with Zoom 4, Size 100 and Pixel 60, the field is Centre +
    // 5. Pixel 49 gives Centre, because the division truncates toward zero.
    return (Pixel - Size / 2) * 2 / Zoom + Centre;
}

int AutomapMarkPixel(int Zoom, int Field, int Origin)
{
    // Zoom / 2 pixels per field; with Zoom 1, an offset of 7 fields gives pixel 3.
    return Zoom * (Field - Origin) / 2;
}

// ---- CAutomapWindow ----

CAutomapWindow::CAutomapWindow() : CSimpleContentWindow(AUTOMAP_WINDOW, true)
{
    const auto& P = SkinProperties.AutomapWindow;
    setDrawingListLength(4);
    // The width is taken from the dialog window skin and the height from the automap skin.
    setSize(SkinProperties.DialogWindow.Width, P.Height);
    // The zoom last stored by a destroyed window is used when valid; otherwise 2.
    Zoom = IsValidZoom(AutomapZoom) ? AutomapZoom : 2;

    Display = new CAutomapDisplay();
    addChild(Display);
    auto* Centre = new CGUITextButton("Centre", P.CentreButton.x, P.CentreButton.y, this, EVENT_CENTRE,
                                      "Centre around player");
    addChild(Centre);
    placeChild(Centre, P.CentreButton.x, P.CentreButton.y);
    // Adds an image button with its up and down skins, tooltip, position and event.
    auto Button = [&](int Up, int Down, const char* Tooltip, const TGUIPoint& At, int Event) {
        auto* B = new CGUIButton(Up, Down, Tooltip, false, At.x, At.y, this, Event);
        addChild(B);
        placeChild(B, At.x, At.y);
    };
    Button(71, 72, "Show higher floor (Alt+PageUp)", P.HigherFloorButton, EVENT_HIGHER_FLOOR);
    Button(73, 74, "Show lower floor (Alt+PageDown)", P.LowerFloorButton, EVENT_LOWER_FLOOR);
    Button(67, 68, "Zoom in (Alt+End)", P.ZoomInButton, EVENT_ZOOM_IN);
    Button(69, 70, "Zoom out (Alt+Home)", P.ZoomOutButton, EVENT_ZOOM_OUT);
    Rose = new CAutomapRose();
    addChild(Rose);
    // The display gets its size from the skin; the rose is sized to its own skin.
    placeChildSized(Display, P.Display.x, P.Display.y, P.Display.Width, P.Display.Height);
    placeChildSized(Rose, P.Rose.x, P.Rose.y, Skins[Rose->_RoseSkin].width, Skins[Rose->_RoseSkin].height);

    // Fills the frame's drawing list before the first drawing.
    update();
    for (const THotKey& HotKey : HOT_KEYS)
        RegisterShortcut(HotKey.Key, this, HotKey.Event);
}

CAutomapWindow::~CAutomapWindow()
{
    // The zoom is kept for the next automap window.
    AutomapZoom = Zoom;
    for (const THotKey& HotKey : HOT_KEYS)
        UnregisterShortcut(HotKey.Key);
}

void CAutomapWindow::update()
{
    CSimpleContentWindow::update();
    // The thin frame around the view.
    const TGUIRectangle& D = SkinProperties.AutomapWindow.Display;
    // The frame lies one pixel outside the display: with D.x 10 and width 100 it starts at 9 and
    // spans 102. The four entries are the top, left, right and bottom edges.
    const int Left = D.x - 1, Top = D.y - 1, Size = D.Width + 2;
    DrawingList[0] = TDrawingListEntry{10, Left, Top, Size, Skins[10].height, 0, 0};
    DrawingList[1] = TDrawingListEntry{12, Left, Top, Skins[12].width, Size, 0, 0};
    DrawingList[2] = TDrawingListEntry{11, D.x + D.Width, Top, Skins[11].width, Size, 0, 0};
    DrawingList[3] = TDrawingListEntry{9, Left, D.y + D.Height, Size, Skins[9].height, 0, 0};
    // Forces the display to rebuild its picture on the next draw.
    Redraw = true;
}

void CAutomapWindow::detach()
{
    // An already detached view keeps its centre; only following turns into a fixed view.
    if (!FollowPlayer)
        return;
    int X, Y, Z;
    GetPlayerPosition(X, Y, Z);
    // The anchor is what the display compares the player's position with to snap back to
    // following.
    CentreX = AnchorX = X;
    CentreY = AnchorY = Y;
    CentreZ = AnchorZ = Z;
    FollowPlayer = false;
}

void CAutomapWindow::changeZoom(bool ZoomIn)
{
    // Doubles up to 8 or halves down to 1; at a limit nothing changes and no redraw is asked for.
    if (ZoomIn && Zoom < 8)
    {
        Zoom *= 2;
        Redraw = true;
    }
    else if (!ZoomIn && Zoom > 1)
    {
        Zoom /= 2;
        Redraw = true;
    }
}

void CAutomapWindow::handleEvent(int Event)
{
    switch (Event)
    {
    case EVENT_HIGHER_FLOOR:
        detach();
        // A higher floor is a smaller z, stopped at 0.
        if (CentreZ > 0)
            --CentreZ;
        Redraw = true;
        break;
    case EVENT_LOWER_FLOOR:
        detach();
        if (CentreZ < LAST_FLOOR)
            ++CentreZ;
        Redraw = true;
        break;
    case EVENT_CENTRE:
        scroll(SCROLL_CENTRE);
        break;
    case EVENT_ZOOM_IN:
        changeZoom(true);
        break;
    case EVENT_ZOOM_OUT:
        changeZoom(false);
        break;
    case EVENT_SCROLL_NORTH:
        scroll(SCROLL_NORTH);
        break;
    case EVENT_SCROLL_EAST:
        scroll(SCROLL_EAST);
        break;
    case EVENT_SCROLL_SOUTH:
        scroll(SCROLL_SOUTH);
        break;
    case EVENT_SCROLL_WEST:
        scroll(SCROLL_WEST);
        break;
    default:
        break;
    }
}

void CAutomapWindow::scroll(int Direction)
{
    Redraw = true;
    if (Direction == SCROLL_CENTRE)
    {
        // Centring only turns following back on; the display then reads the player's position
        // itself.
        FollowPlayer = true;
        return;
    }
    detach();
    // 24 / Zoom fields at Zoom / 2 pixels each is 12 pixels at every zoom: 24 fields at Zoom 1, 3
    // at Zoom 8.
    const int Step = 24 / Zoom;
    switch (Direction)
    {
    case SCROLL_NORTH:
        CentreY -= Step;
        break;
    case SCROLL_SOUTH:
        CentreY += Step;
        break;
    case SCROLL_WEST:
        CentreX -= Step;
        break;
    case SCROLL_EAST:
        CentreX += Step;
        break;
    default:
        break;
    }
}

void CAutomapWindow::mouseHover(int x, int y)
{
    CSimpleContentWindow::mouseHover(x, y);
    // The display's own coordinates come from the window's by subtracting the display's offset.
    const TAutomapMark Mark = Display->getMarkAt(x - Display->getOffsetX(), y - Display->getOffsetY());
    // A tooltip is set only for a found mark that has text.
    if ((Mark.x != 0 || Mark.y != 0) && Mark.Text[0] != 0)
    {
        char Text[sizeof(Mark.Text)];
        CopyText(Text, Mark.Text, sizeof(Text));
        SetTooltipText(Text);
    }
}

bool CAutomapWindow::lensHelpHitTest(int, int)
{
    // Lens help covers the whole window with id 0.
    SetLensHelpID(0);
    LensHelpX = 0;
    LensHelpY = 0;
    LensHelpWidth = Width;
    LensHelpHeight = Height;
    return true;
}

// ---- CAutomapDisplay ----

CAutomapWindow& CAutomapDisplay::window()
{
    // The display reaches its window's state only through its parent, so it must be placed in a
    // CAutomapWindow.
    auto* Window = dynamic_cast<CAutomapWindow*>(getParent());
    ASSERT(Window != NULL);
    return *Window;
}

void CAutomapDisplay::draw(int Surface, int x, int y)
{
    CAutomapWindow& W = window();
    int cx, cy, cz;
    // Three cases: following, leaving a fixed view because the player moved off the anchor, or
    // keeping the fixed centre.
    if (W.FollowPlayer)
    {
        cx = PlayerX;
        cy = PlayerY;
        cz = PlayerZ;
    }
    else if (PlayerX != W.AnchorX || PlayerY != W.AnchorY || PlayerZ != W.AnchorZ)
    {
        // The view returns to the player as soon as he moves.
        W.Redraw = true;
        W.FollowPlayer = true;
        cx = PlayerX;
        cy = PlayerY;
        cz = PlayerZ;
    }
    else
    {
        cx = W.CentreX;
        cy = W.CentreY;
        cz = W.CentreZ;
    }

    // A deadline that has passed is reset to 0, so the blinking stops.
    if (AutomapHighlightDeadline != 0 && GetGUIMilliseconds() > AutomapHighlightDeadline)
        AutomapHighlightDeadline = 0;
    const bool Blink = AutomapHighlightDeadline != 0 && IsBlinkPhase();
    // The highlight must appear and disappear, so a change of blink state rebuilds the picture.
    if (Blink != BlinkState)
    {
        W.Redraw = true;
        BlinkState = Blink;
    }

    CSurface* S = GetSurface();
    // Each test runs: the changed flag and the lost content are both consumed.
    const bool Changed = AutomapChanged;
    AutomapChanged = false;
    const bool Lost = S->checkContentLost(AUTOMAP_CONSUMER);
    // Without a change, the picture kept in AUTOMAP_SURFACE is only blitted again.
    if (Changed || W.Redraw || Lost)
    {
        buildPicture(cx, cy, cz, Blink);
        W.Redraw = false;
    }
    S->blit(Surface, x, y, AUTOMAP_SURFACE, 0, 0, AUTOMAP_PICTURE_SIZE, AUTOMAP_PICTURE_SIZE);
}

void CAutomapDisplay::buildPicture(int cx, int cy, int cz, bool Blink)
{
    CAutomapWindow& W = window();
    const int Zoom = W.Zoom;
    CSurface* S = GetSurface();
    int fx = cx, fy = cy;
    // At Zoom 1, pixel c shows field fx + 2c - AUTOMAP_PICTURE_SIZE, one field of every two.
    // Rounding the centre down to even (1001 becomes 1000) keeps the same fields sampled when the
    // centre moves by one.
    if (Zoom == 1)
    {
        fx -= fx & 1;
        fy -= fy & 1;
    }
    // Three bytes per pixel, red, green and blue, row by row; static, so the buffer is not on the
    // stack.
    static uint8_t Pixels[AUTOMAP_PICTURE_SIZE * AUTOMAP_PICTURE_SIZE * 3];
    // The field column of each pixel is worked out once and reused for every row.
    int FieldX[AUTOMAP_PICTURE_SIZE];
    for (int c = 0; c < AUTOMAP_PICTURE_SIZE; ++c)
        FieldX[c] = AutomapPictureField(Zoom, fx, c);
    uint8_t* Pixel = Pixels;
    for (int r = 0; r < AUTOMAP_PICTURE_SIZE; ++r)
    {
        const int Y = AutomapPictureField(Zoom, fy, r);
        for (int c = 0; c < AUTOMAP_PICTURE_SIZE; ++c)
        {
            const TRGBColor Color = GetAutomapColor(FieldX[c], Y, cz);
            *Pixel++ = static_cast<uint8_t>(Color.Red);
            *Pixel++ = static_cast<uint8_t>(Color.Green);
            *Pixel++ = static_cast<uint8_t>(Color.Blue);
        }
    }
    S->uploadPixels(AUTOMAP_SURFACE, 0, 0, AUTOMAP_PICTURE_SIZE, AUTOMAP_PICTURE_SIZE, Pixels);

    // The player's cross, when he is on the shown floor and inside the picture.
    int mx = AUTOMAP_PICTURE_MIDDLE, my = AUTOMAP_PICTURE_MIDDLE;
    bool Cross = true;
    if (!W.FollowPlayer)
    {
        // Relative to the fixed centre: at Zoom 2, a player 5 fields east of it is drawn 5 pixels
        // right of the middle.
        mx = Zoom * (PlayerX - cx) / 2 + AUTOMAP_PICTURE_MIDDLE;
        my = Zoom * (PlayerY - cy) / 2 + AUTOMAP_PICTURE_MIDDLE;
        Cross = PlayerZ == cz && In(mx, 0, AUTOMAP_PICTURE_SIZE - 1) && In(my, 0, AUTOMAP_PICTURE_SIZE - 1);
    }
    if (Cross)
    {
        int px, py, pz;
        GetPredictedPlayerPosition(px, py, pz);
        // The cross is black where the colour under the predicted position has full blue, and
        // white otherwise.
        const int Shade = GetAutomapColor(px, py, pz).Blue == 255 ? 0 : 255;
        auto Put = [&](int X, int Y) {
            if (In(X, 0, AUTOMAP_PICTURE_SIZE - 1) && In(Y, 0, AUTOMAP_PICTURE_SIZE - 1))
                S->putPixel(AUTOMAP_SURFACE, X, Y, Shade, Shade, Shade);
        };
        // Each arm is two pixels thick and six long, from -3 to 2, clipped pixel by pixel to the
        // picture.
        for (int j = -3; j <= 2; ++j)
        {
            Put(mx + j, my);
            Put(mx + j, my - 1);
            Put(mx, my + j);
            Put(mx - 1, my + j);
        }
    }

    const int Clip[4] = {0, 0, AUTOMAP_PICTURE_SIZE, AUTOMAP_PICTURE_SIZE};
    // Marks go on after the upload and the cross, so they cover both; while blinking, the
    // highlight goes under the icon.
    ForEachViewMark(Zoom, cx, cy, cz, [&](const TAutomapMark& Mark, int px, int py, int) {
        if (Blink)
            DrawSkinClipped(px - MARK_HIGHLIGHT_SIZE / 2, py - MARK_HIGHLIGHT_SIZE / 2, AUTOMAP_SURFACE,
                            MARK_HIGHLIGHT_SIZE, MARK_HIGHLIGHT_SIZE, MARK_HIGHLIGHT_SKIN, Clip);
        // A mark type from a file or the server outside the icons draws no icon.
        if (In(Mark.Type, 0, MARK_TYPES - 1))
            DrawSkinClipped(px - MARK_ICON_SIZE / 2, py - MARK_ICON_SIZE / 2, AUTOMAP_SURFACE, MARK_ICON_SIZE,
                            MARK_ICON_SIZE, MARK_ICON_FIRST_SKIN + Mark.Type, Clip);
    });
}

TAutomapMark CAutomapDisplay::getMarkAt(int x, int y)
{
    CAutomapWindow& W = window();
    // Following uses the player's position as the centre, so hit tests match what is drawn.
    if (W.FollowPlayer)
        GetPlayerPosition(W.CentreX, W.CentreY, W.CentreZ);
    // The first block holding a mark in reach wins; within it the later mark,
    // which is drawn on top.
    TAutomapMark Found;
    int FoundBlock = -1;
    ForEachViewMark(W.Zoom, W.CentreX, W.CentreY, W.CentreZ, [&](const TAutomapMark& Mark, int px, int py, int Block) {
        if ((FoundBlock < 0 || FoundBlock == Block) && std::abs(x - px) <= MARK_REACH && std::abs(y - py) <= MARK_REACH)
        {
            Found = Mark;
            FoundBlock = Block;
        }
    });
    return Found;
}

TCoordinate CAutomapDisplay::fieldAt(int x, int y)
{
    CAutomapWindow& W = window();
    if (W.FollowPlayer)
        GetPlayerPosition(W.CentreX, W.CentreY, W.CentreZ);
    TCoordinate Field;
    // Uses the display's width and height, not the picture size, for the middle.
    Field.x = AutomapClickField(W.Zoom, W.CentreX, x, getWidth());
    Field.y = AutomapClickField(W.Zoom, W.CentreY, y, getHeight());
    Field.z = W.CentreZ;
    return Field;
}

bool CAutomapDisplay::leftButtonUp(int x, int y, int)
{
    const TAutomapMark Mark = getMarkAt(x, y);
    TCoordinate Destination = fieldAt(x, y);
    // A hit mark replaces the clicked field with its own x and y; the floor stays the shown one.
    if (Mark.x != 0 && Mark.y != 0)
    {
        Destination.x = Mark.x;
        Destination.y = Mark.y;
    }
    // The same walking as a click on the game view.
    const int Result = MapClickActions.AutoWalk(Destination.x, Destination.y, Destination.z, false, false);
    // Result 1 walks the found path and result 2 stops; any other result does nothing here.
    if (Result == 1)
        MapClickActions.GoPath();
    else if (Result == 2)
        MapClickActions.Stop();
    return true;
}

bool CAutomapDisplay::rightClick(int x, int y, int)
{
    const TCoordinate Field = fieldAt(x, y);
    const TAutomapMark Mark = getMarkAt(x, y);
    // The menu data is built in a raw block that is not freed here; its pointer travels in the
    // message.
    char* Block = new char[sizeof(TAutomapMenuData)];
    new (Block) TAutomapMenuData{Field, Mark, &window()};
    MessageQueue.postMessage(MESSAGE_AUTOMAP_MENU, reinterpret_cast<intptr_t>(Block), 0);
    return true;
}

bool CAutomapDisplay::mouseWheel(int, int, int Code)
{
    // Wheel code 1 zooms in and code 2 zooms out; false is returned in every case.
    if (Code == 1)
        window().changeZoom(true);
    else if (Code == 2)
        window().changeZoom(false);
    return false;
}

// ---- CAutomapRose ----

CAutomapRose::CAutomapRose()
{
    ASSERT(_RoseSkin < NumberOfSkins);
}

void CAutomapRose::draw(int Surface, int x, int y)
{
    const TSkin& Skin = Skins[_RoseSkin];
    DrawPicturePart(Surface, x, y, PICTURE_GUI_SKINS, Skin.x, Skin.y, Skin.width, Skin.height);
}

bool CAutomapRose::leftButtonUp(int x, int y, int)
{
    const int w = getWidth() / 2, h = getHeight() / 2;
    int Direction = -1;
    // A square of 5 pixels around the middle centres the view, and bands along the middle scroll.
    // Later tests win where zones touch: on a 40 x 40 rose, x 20 and y 15 match both centre and
    // north, and north wins. Clicks outside the bands do nothing.
    if (In(x, w - 5, w + 5) && In(y, h - 5, h + 5))
        Direction = SCROLL_CENTRE;
    if (In(x, w - 5, w + 5) && In(y, 0, h - 5))
        Direction = SCROLL_NORTH;
    if (In(x, w - 5, w + 5) && In(y, h + 5, getHeight()))
        Direction = SCROLL_SOUTH;
    if (In(x, 0, w - 5) && In(y, h - 5, h + 5))
        Direction = SCROLL_WEST;
    if (In(x, w + 5, getWidth()) && In(y, h - 5, h + 5))
        Direction = SCROLL_EAST;
    if (Direction >= 0)
        if (auto* Window = dynamic_cast<CAutomapWindow*>(getParent()))
            Window->scroll(Direction);
    return true;
}

void CAutomapRose::mouseHover(int, int)
{
    SetTooltipText("Scroll automap (Alt+Cursor)");
}

CSideContentWindow* CreateAutomapWindow()
{
    // Creates the window for the content window factory.
    return new CAutomapWindow();
}
