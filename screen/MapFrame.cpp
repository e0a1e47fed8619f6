// The map view as a component (size, hot keys, events, lens help) and the
// frame that keeps it at the view's shape with a skinned border; the
// conversions between window points and kept-map fields.
#include "screen/MapWindow.h"
#include "screen/GameScreenParts.h"

#include "foundation/Exception.h"
#include "foundation/Options.h"
#include "gui/Shortcuts.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "state/Bubbles.h"
#include "world/Creatures.h"
#include "world/Walking.h"

#include <algorithm>

namespace
{
// The view can shrink to half the view size on each axis.
constexpr int MINIMUM_MAP_WIDTH = VIEW_WIDTH / 2;
constexpr int MINIMUM_MAP_HEIGHT = VIEW_HEIGHT / 2;

// Lens-help ids of the map view.
constexpr int LENSHELP_CREATURE = 1000;
constexpr int LENSHELP_PLAYER = 1001;
constexpr int LENSHELP_CONTAINER = 1002;
} // namespace

TCreature* FindPlayerCreature()
{
    // This returns null before a player ID is set, or when no creature with that ID exists.
    return PlayerID != 0 ? GetCreature(PlayerID) : nullptr;
}

TCreature* GetPlayerCreature()
{
    TCreature* Player = FindPlayerCreature();
    ASSERT(Player!=NULL);
    return Player;
}

// ---- CMapWindow as a component ----

CMapWindow::CMapWindow()
{
    // Each cell has a fixed square on the cache surface, laid out as a grid of fields.
    for (int i = 0; i < FIELD_CACHE_X; ++i)
        for (int j = 0; j < FIELD_CACHE_Y; ++j)
        {
            FieldCache[i][j].X = i * FIELD_SIZE;
            FieldCache[i][j].Y = j * FIELD_SIZE;
        }
    CreatureOverlays.reserve(MAX_CREATURE_OVERLAYS);
    TextEffectEntries.reserve(MAX_TEXT_EFFECT_ENTRIES);
    LightRects.resize(LIGHT_QUADS);
    // Each light quad has one rectangle and 12 colour values: red, green and blue for each of its
    // four corners.
    LightColours.resize(static_cast<size_t>(LIGHT_QUADS) * 12);
    RegisterShortcut(MAPVIEW_KEY_CREATURE_INFO, this, MAPVIEW_EVENT_CREATURE_INFO);
    RegisterShortcut(MAPVIEW_KEY_DELETE_TALKBOX, this, MAPVIEW_EVENT_DELETE_TALKBOX);
}

CMapWindow::~CMapWindow()
{
    UnregisterShortcut(MAPVIEW_KEY_CREATURE_INFO);
    UnregisterShortcut(MAPVIEW_KEY_DELETE_TALKBOX);
}

void CMapWindow::setSize(int _Width, int _Height)
{
    // The talkboxes are flagged for redrawing because the view's size changes where they go.
    TalkboxRedrawFlag = true;
    CGUIComposite::setSize(_Width, _Height);
    update();
}

int CMapWindow::getMinimumWidth()
{
    return MINIMUM_MAP_WIDTH;
}

int CMapWindow::getMinimumHeight()
{
    return MINIMUM_MAP_HEIGHT;
}

void CMapWindow::draw(int Surface, int x, int y)
{
    paint(Surface, x, y);
}

void CMapWindow::update() {}

void CMapWindow::handleEvent(int Event)
{
    switch (Event)
    {
    case MAPVIEW_EVENT_CREATURE_INFO:
        // The creature-info key cycles through the settings 0, 1 and 2.
        CreatureInfo = (CreatureInfo + 1) % 3;
        break;
    case MAPVIEW_EVENT_DELETE_TALKBOX:
        DeleteOldestTalkbox();
        break;
    default:
        break;
    }
}

TMapField CMapWindow::screenToField(int x, int y)
{
    // Before the server has placed the player's creature no field is under the mouse.
    TCreature* Player = FindPlayerCreature();
    if (Player == nullptr)
        return TMapField{-1, -1, 0};
    int WalkX = GetCreatureOffsetX(Player), WalkY = GetCreatureOffsetY(Player);
    int PixelX, PixelY;
    // Without stretching, the view is centred and cropped, so the window point is moved by half
    // the difference in size. With stretching, it is scaled to view pixels.
    if (NoStretching == 1)
    {
        PixelX = x + (VIEW_WIDTH - Width) / 2;
        PixelY = y + (VIEW_HEIGHT - Height) / 2;
    }
    else
    {
        PixelX = Width > 0 ? x * VIEW_WIDTH / Width : 0;
        PixelY = Height > 0 ? y * VIEW_HEIGHT / Height : 0;
    }
    TMapField Field;
    // The walking offset and +1 place the pixel in kept-map fields. PixelX 40 with WalkX 0 gives
    // 40 / 32 + 1 = field 2.
    Field.X = FloorDivide(PixelX + WalkX, FIELD_SIZE) + 1;
    Field.Y = FloorDivide(PixelY + WalkY, FIELD_SIZE) + 1;
    Field.Floor = 0;
    if (!In(Field.X, 0, MAPSIZE_X - 1) || !In(Field.Y, 0, MAPSIZE_Y - 1))
        return Field;
    // Floors are searched from the highest index allowed down to 1. The first floor holding a bank
    // or STACKPRIORITY2 object that is not look-through wins, and floor 0 is the answer when none
    // matches.
    for (int Floor = std::min(FloorLimit, MAPSIZE_Z - 1); Floor >= 1; --Floor)
    {
        TObject Object;
        bool Found = false;
        for (GetFirstObject(Field.X, Field.Y, Floor, Object); Object.Type != 0; GetNextObject(Object))
        {
            if (Object.Type == CREATURE)
                continue;
            if ((GetTypeFlag(Object.Type, BANK) || GetTypeFlag(Object.Type, STACKPRIORITY2)) &&
                !GetTypeFlag(Object.Type, LOOKTHROUGH))
            {
                Found = true;
                break;
            }
        }
        if (Found)
        {
            Field.Floor = Floor;
            break;
        }
    }
    return Field;
}

void CMapWindow::viewToWindow(int px, int py, int& wx, int& wy) const
{
    if (NoStretching == 1)
    {
        wx = px - CropX;
        wy = py - CropY;
    }
    else
    {
        wx = px * Width / VIEW_WIDTH;
        wy = py * Height / VIEW_HEIGHT;
    }
}

uint32_t CMapWindow::getCreatureAt(int x, int y)
{
    // Overlays are searched newest first, so the creature drawn last, in front, wins when hit
    // boxes overlap.
    for (auto Entry = CreatureOverlays.rbegin(); Entry != CreatureOverlays.rend(); ++Entry)
    {
        TCreature* Creature = GetCreature(Entry->CreatureID);
        if (Creature == nullptr)
            continue;
        int FieldX = Creature->X, FieldY = Creature->Y, FieldZ = Creature->Z;
        AbsoluteToRelative(FieldX, FieldY, FieldZ);
        if (!In(FieldX, 0, MAPSIZE_X - 1) || !In(FieldY, 0, MAPSIZE_Y - 1) || !In(FieldZ, 0, MAPSIZE_Z - 1))
            continue;
        bool Hidden = false;
        // A creature is hidden when any floor above its own, up to FloorLimit, starts with a bank
        // object on its field.
        for (int Floor = FieldZ + 1; Floor <= FloorLimit && !Hidden; ++Floor)
        {
            TObject First;
            GetObject(FieldX, FieldY, Floor, 0, First);
            Hidden = First.Type != 0 && First.Type != CREATURE && GetTypeFlag(First.Type, BANK);
        }
        if (Hidden)
            continue;
        bool Inside;
        if (NoStretching == 1)
        {
            // Entry->X is the square's horizontal centre, so the +16 makes the hit box span the 32
            // pixels of the square, reaching 32 pixels down from its top.
            int DX = x - (Entry->X - CropX) + 16, DY = y - (Entry->Y - CropY);
            Inside = In(DX, 0, 32) && In(DY, 0, 32);
        }
        else
        {
            int SX = Entry->X * Width / VIEW_WIDTH, SY = Entry->Y * Height / VIEW_HEIGHT;
            // C is one field's width in window pixels. The box spans half a field each side of the
            // centre and one field row down.
            int C = Width / MAP_WIDTH;
            Inside = In(x - SX, -(C / 2), C / 2) && In(y - SY, 0, Height / MAP_HEIGHT);
        }
        if (Inside)
            return Entry->CreatureID;
    }
    return 0;
}

bool CMapWindow::lensHelpHitTest(int x, int y)
{
    TMapField Field = screenToField(x, y);
    if (!In(Field.X, 0, MAPSIZE_X - 1) || !In(Field.Y, 0, MAPSIZE_Y - 1))
        return false;
    // screenToField has already returned the out-of-map field when there is no player, so this
    // assertion holds here.
    TCreature* Player = GetPlayerCreature();
    if (!IsPlayerNeighbourhood(Field.X, Field.Y) && getFieldBrightness(Field.X, Field.Y) == 0)
        return false;
    TObject Object;
    int Position = 0;
    GetLookObject(Field.X, Field.Y, Field.Floor, Object, Position);
    int Id = 0;
    if (Object.Type == CREATURE)
        Id = static_cast<uint32_t>(Object.Data) == PlayerID ? LENSHELP_PLAYER : LENSHELP_CREATURE;
    else if (Object.Type != 0 && GetTypeFlag(Object.Type, LENSHELP))
        Id = GetTypeLensHelp(Object.Type);
    else if (Object.Type != 0 && GetTypeFlag(Object.Type, CONTAINER))
        Id = LENSHELP_CONTAINER;
    // The priority is creature, then a type with its own lens help, then a container. Anything
    // else gets no lens help.
    if (Id == 0)
        return false;
    int WalkX = GetCreatureOffsetX(Player), WalkY = GetCreatureOffsetY(Player);
    if (NoStretching == 1)
    {
        // The - 32 undoes screenToField's +1. The result is added to LensHelpX and LensHelpY, so
        // the values they held before the call act as the base.
        LensHelpX += Field.X * 32 - CropX - WalkX - 32;
        LensHelpY += Field.Y * 32 - CropY - WalkY - 32;
        LensHelpWidth = 32;
        LensHelpHeight = 32;
    }
    else
    {
        LensHelpX += Width * (Field.X * 32 - WalkX - 32) / VIEW_WIDTH;
        LensHelpY += (Field.Y * 32 - WalkY - 32) * Height / VIEW_HEIGHT;
        LensHelpWidth = Width * 32 / VIEW_WIDTH;
        LensHelpHeight = Height / MAP_HEIGHT;
    }
    SetLensHelpID(Id);
    return true;
}

// ---- CMapFrame ----

CMapFrame::CMapFrame()
{
    setDrawingListLength(8);
    MapWindow = new CMapWindow();
    addChild(MapWindow);
}

void CMapFrame::setSize(int _Width, int _Height)
{
    const int B = SkinProperties.MapFrame.Border;
    // The width is bounded by the frame's inner width and by the largest width whose 11:15 height
    // fits the inner height, which is (15H - 30B) / 11, plus 2. For a 1000 by 300 frame with B =
    // 5: width 397, height 291, MapX 301.
    MapWidth = std::min(_Width - 2 * B, (15 * _Height - 30 * B) / 11 + 2);
    if (NoStretching == 1)
        MapWidth = std::min(MapWidth, VIEW_WIDTH);
    MapWidth = std::max(MapWidth, 0);
    MapHeight = static_cast<int>(static_cast<double>(MapWidth) * 11.0 / 15.0);
    MapX = (_Width - 2 * B - MapWidth) / 2 + B;
    MapY = B;
    MapWindow->setSize(MapWidth, MapHeight);
    MapWindow->setOffset(MapX, MapY);
    CGUIComposite::setSize(_Width, MapHeight + 2 * B);
    update();
}

int CMapFrame::getMinimumWidth()
{
    return MapWindow->getMinimumWidth() + 2 * SkinProperties.MapFrame.Border;
}

int CMapFrame::getMinimumHeight()
{
    return MapWindow->getMinimumHeight() + 2 * SkinProperties.MapFrame.Border;
}

void CMapFrame::update()
{
    // Background, Bottom, Top, Right and Left are skin piece numbers. The four borders hug the
    // map, and four background pieces fill the rest of the frame.
    const int Background = 7, Bottom = 9, Top = 10, Right = 11, Left = 12;
    const int FW = Width, FH = Height;
    const int T = MapY - SkinHeight(Top);
    const int R = MapX + MapWidth + SkinWidth(Right);
    const int BT = MapY + MapHeight + SkinHeight(Bottom);
    const int W7 = SkinWidth(Background), H7 = SkinHeight(Background);
    const TDrawingListEntry Entries[8] = {
        {Top, MapX - SkinWidth(Left), T, MapWidth + SkinWidth(Left) + SkinWidth(Right), SkinHeight(Top), 0,
         0},
        {Left, MapX - SkinWidth(Left), MapY, SkinWidth(Left), MapHeight + SkinHeight(Bottom), 0, 0},
        {Right, MapX + MapWidth, MapY, SkinWidth(Right), MapHeight + SkinHeight(Bottom), 0, 0},
        {Bottom, MapX, MapY + MapHeight, MapWidth, SkinHeight(Bottom), 0, 0},
        {Background, 0, 0, FW, T, 0, 0},
        {Background, 0, T, MapX - SkinWidth(Left), FH - T, 0, FloorModulo(T, H7)},
        {Background, R, T, FW - R, FH - T, FloorModulo(R, W7), FloorModulo(T, H7)},
        {Background, MapX - SkinWidth(Left), BT, MapWidth + SkinWidth(Right) + SkinWidth(Left), FH - BT,
         FloorModulo(MapX - SkinWidth(Left), W7), FloorModulo(BT, H7)},
    };
    DrawingList.assign(std::begin(Entries), std::end(Entries));
    CGUIComposite::update();
}

CGUIComponent* CreateMapFrame()
{
    // The new frame creates its map view itself and adds it as a child.
    return new CMapFrame;
}
