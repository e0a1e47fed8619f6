// The game view: the map view component that paints every floor of the kept
// map through its field cache and darkens it with the light map, and the map
// frame that keeps the view's 15:11 shape inside the game screen.
#pragma once

#include "foundation/Utils.h"
#include "gui/GUI.h"
#include "net/ClientMessages.h"
#include "world/Walking.h"
#include "world/Map.h"
#include "world/Objects.h"

#include <cstdint>
#include <vector>

struct TCreature;

// The visible view: 15 x 11 fields of 32 pixels, kept-map columns 1..15 and rows 1..11.
constexpr int MAP_WIDTH = 15;
constexpr int MAP_HEIGHT = 11;
constexpr int FIELD_SIZE = 32;
constexpr int VIEW_WIDTH = MAP_WIDTH * FIELD_SIZE;
constexpr int VIEW_HEIGHT = MAP_HEIGHT * FIELD_SIZE;

// The player's field and the eight around it (the middle of the view): the
// player sees them also where it is dark.
inline bool IsPlayerNeighbourhood(int FieldX, int FieldY)
{
    return In(FieldX, 7, 9) && In(FieldY, 5, 7);
}

// The field cache: one cell per field square that can be in view.
constexpr int FIELD_CACHE_X = 16;
constexpr int FIELD_CACHE_Y = 12;
constexpr int FIELD_CACHE_ENTRIES = 10;
// The sprite number that stands for the black empty-field square.
constexpr int EMPTY_FIELD_SPRITE = 0;
constexpr int EMPTY_FIELD_PICTURE = 8;

// The light map's grid of quads: field centre to field centre.
constexpr int LIGHT_QUAD_ROWS = 15;
constexpr int LIGHT_QUAD_COLUMNS = 19;
constexpr int LIGHT_QUADS = LIGHT_QUAD_ROWS * LIGHT_QUAD_COLUMNS;

constexpr int MAX_TEXT_EFFECT_ENTRIES = EFFECTS;
constexpr int MAX_CREATURE_OVERLAYS = 1300;

// Hot keys of the map view and their events.
constexpr int MAPVIEW_KEY_CREATURE_INFO = 0x44E;  // Ctrl+N
constexpr int MAPVIEW_KEY_DELETE_TALKBOX = 0x457; // Ctrl+W
constexpr int MAPVIEW_EVENT_CREATURE_INFO = 600;
constexpr int MAPVIEW_EVENT_DELETE_TALKBOX = 601;

struct TFieldSprite
{
    int SpriteNumber = 0;
    int DX = 0;
    int DY = 0;
};

struct TFieldCacheCell
{
    // The cell's square on the cache surface, set once.
    int X = 0;
    int Y = 0;
    // Entries whose sprites are composed into the square.
    int Composed = 0;
    TFieldSprite Entries[FIELD_CACHE_ENTRIES];
    // Entries replayed in the current frame.
    int Count = 0;
    bool Flushed = false;
};

struct TCreatureOverlay
{
    uint32_t CreatureID = 0;
    // View pixels: the creature square's left + 16, and its top.
    int X = 0;
    int Y = 0;
};

struct TTextEffectEntry
{
    int EffectNumber = 0;
    int X = 0;
    int Y = 0;
    int FieldX = 0;
    int FieldY = 0;
    int Floor = 0;
};

struct TLightValue
{
    int R = 0;
    int G = 0;
    int B = 0;
};

// Division and remainder rounding toward minus infinity: view pixels left of
// or above the view belong to the fields there, not to the first ones.
constexpr int FloorDivide(int Value, int Divisor)
{
    return Value / Divisor - ((Value % Divisor != 0) && ((Value < 0) != (Divisor < 0)) ? 1 : 0);
}
constexpr int FloorModulo(int Value, int Divisor)
{
    return Divisor <= 0 ? 0 : Value - FloorDivide(Value, Divisor) * Divisor;
}

// A kept-map field with its floor.
struct TMapField
{
    int X = 0;
    int Y = 0;
    int Floor = 0;
};

class CMapWindow : public CGUIComposite
{
public:
    CMapWindow();
    ~CMapWindow() override;

    void setSize(int _Width, int _Height) override;
    int getMinimumWidth() override;
    int getMinimumHeight() override;
    void draw(int Surface, int x, int y) override;
    void update() override;
    bool lensHelpHitTest(int x, int y) override;
    void handleEvent(int Event) override;
    bool leftButtonDown(int x, int y, int Flags) override;
    bool leftButtonUp(int x, int y, int Flags) override;
    bool rightClick(int x, int y, int Flags) override;

    // ---- Geometry ----
    // The field under a point of the window and the highest floor with a
    // visible ground or wall there (0 when none).
    TMapField screenToField(int x, int y);
    // The creature whose drawn square holds the point (the last drawn wins), 0 when none.
    uint32_t getCreatureAt(int x, int y);
    // Window offset of a view pixel, by the stretching of the last paint.
    void viewToWindow(int px, int py, int& wx, int& wy) const;

    // ---- Painter ----
    void paint(int Surface, int X, int Y);
    void drawField(int PixelX, int PixelY, int FieldX, int FieldY, int Floor, int Pass);
    void drawObject(int x, int y, int Floor, TObject Object, int AbsX, int AbsY, int AbsZ);
    // The floor index is shown at the field: not below a covering floor.
    bool isFloorVisible(int FieldX, int FieldY, int Floor) const;

    // ---- Steps of the painter supplied by the creature and overlay modules ----
    // The creatures whose drawn square starts in this field (Elevation: the
    // height its objects reached), with frames, overlay entries and light.
    void drawCreatureStep(int PixelX, int PixelY, int FieldX, int FieldY, int Floor, int Pass, int Elevation);
    // Labels, marks, talkboxes, status line and animated texts over the
    // copied view; (X, Y) is the window's top-left corner on Surface.
    void drawOverlays(int Surface, int X, int Y);
    // Computes and stores the placement of every shown speech bubble.
    void layoutTalkboxes();

    // Draws the mount and the outfit of Creature whose bottom-right square has
    // its top-left corner at view pixel (x, y); an outfit the type table cannot
    // draw (unknown, or without all four directions) draws nothing.
    void drawCreatureOutfit(const TCreature* Creature, int x, int y, int Floor);

    // ---- Light map ----
    void setFieldAmbientLight(int Brightness, int FieldX, int FieldY);
    void addLightSource(int x, int y, int Floor, int Brightness, TRGBColor Colour);
    // The per-floor step of the light map before the fields of Floor are drawn.
    void prepareFloorLight(int Floor);
    // The 285 quads of the light map onto the game view.
    void drawLightMap();
    TLightValue getFieldLight(int FieldX, int FieldY) const;
    int getFieldBrightness(int FieldX, int FieldY) const;

    // ---- Field cache ----
    // Draws one map sprite of Floor with its top-left at view pixel (x, y);
    // Direct bypasses the cache; MaskNumber and Colours recolour an outfit part.
    virtual void drawSprite(int x, int y, int Floor, bool Direct, int SpriteNumber, int MaskNumber,
                            const TRGBColor* Colours);
    void addFieldSprite(int FieldX, int FieldY, int SpriteNumber, int DX, int DY);
    virtual void flushField(int FieldX, int FieldY);
    // Flushes the fields a 32 x 32 square at view pixel (x, y) lies on, so
    // that what is drawn next on the view over it stays on top.
    void flushFieldsUnder(int x, int y);
    TFieldCacheCell& getFieldCell(int FieldX, int FieldY);
    // The cache's per-frame preparation: lost content forgets every square.
    void prepareFieldCache();

    // Read by the overlays, the clicks and the tests.
    int getViewOffsetX() const { return ViewOffsetX; }
    int getViewOffsetY() const { return ViewOffsetY; }
    int getFloorLimit() const { return FloorLimit; }
    int getCoveringFloor(int FieldX, int FieldY) const { return CoveringFloor[FieldX][FieldY]; }
    int getCropX() const { return CropX; }
    int getCropY() const { return CropY; }
    bool getLightFlag() const { return LightFlag; }
    const std::vector<TCreatureOverlay>& getCreatureOverlays() const { return CreatureOverlays; }
    const std::vector<TTextEffectEntry>& getTextEffectEntries() const { return TextEffectEntries; }
    const TFieldCacheCell& getCell(int i, int j) const { return FieldCache[i][j]; }

protected:
    // A sprite drawn straight onto the game view, clipped to (ClipX, ClipY, ClipW, ClipH).
    void drawSpriteOnView(int x, int y, int SpriteNumber, int MaskNumber, const TRGBColor* Colours, int ClipX,
                          int ClipY, int ClipWidth, int ClipHeight);
    // True when the field is in the kept map and its square lies in view.
    bool isFieldInView(int FieldX, int FieldY) const;

    int ViewOffsetX = 0;
    int ViewOffsetY = 0;
    int FloorLimit = 0;
    int CoveringFloor[MAPSIZE_X][MAPSIZE_Y] = {};
    int PlayerAbsX = 0;
    int PlayerAbsY = 0;
    int PlayerAbsZ = 0;
    std::vector<TCreatureOverlay> CreatureOverlays;
    std::vector<TTextEffectEntry> TextEffectEntries;
    TLightValue LightMap[MAPSIZE_X][MAPSIZE_Y] = {};
    TFieldCacheCell FieldCache[FIELD_CACHE_X][FIELD_CACHE_Y];
    bool LightFlag = false;
    // The crop of an unstretched window smaller than the view.
    int CropX = 0;
    int CropY = 0;
    // The quads handed to the surface, kept to spare the allocation.
    std::vector<TRect> LightRects;
    std::vector<int> LightColours;

private:
    void findFloorLimit();
    void findCoveringFloors();
    void drawFieldEffects(int PixelX, int PixelY, int FieldX, int FieldY, int Floor, int Pass, int Elevation);
    void copyViewToWindow(int Surface, int X, int Y);
    void composeEntry(const TFieldCacheCell& Cell, const TFieldSprite& Entry);
    // (sx, sy): the window offset of the creature's label point.
    void drawCreatureLabels(int Surface, int X, int Y, const TCreature* Creature, int sx, int sy);
    void drawTalkboxes(int Surface, int X, int Y);
    void drawTextEffects(int Surface, int X, int Y);
};

class CMapFrame : public CGUIComposite
{
public:
    CMapFrame();

    void setSize(int _Width, int _Height) override;
    int getMinimumWidth() override;
    int getMinimumHeight() override;
    void update() override;

    CMapWindow* getMapWindow() const { return MapWindow; }
    int getMapX() const { return MapX; }
    int getMapY() const { return MapY; }
    int getMapWidth() const { return MapWidth; }
    int getMapHeight() const { return MapHeight; }

private:
    CMapWindow* MapWindow = nullptr;
    int MapX = 0;
    int MapY = 0;
    int MapWidth = 0;
    int MapHeight = 0;
};

// The creature whose battle-list entry is under the mouse (0: none); the
// game view frames it.
extern uint32_t HighlightedCreatureID;

// What clicks on the game view send and start; the client's senders and path
// finding unless a test puts its own in.
struct TMapClickActions
{
    void (*UseOnCreature)(int X, int Y, int Z, int Type, int StackPosition, uint32_t CreatureID) = SendUseOnCreature;
    void (*UseTwoObjects)(int X1, int Y1, int Z1, int Type1, int StackPosition1, int X2, int Y2, int Z2, int Type2,
                          int StackPosition2) = SendUseTwoObjects;
    void (*TradeObject)(int X, int Y, int Z, int Type, int StackPosition, uint32_t CreatureID) = SendTradeObject;
    void (*MoveObject)(int FromX, int FromY, int FromZ, int Type, int StackPosition, int ToX, int ToY, int ToZ,
                       int Count) = SendMoveObject;
    void (*LookAtPoint)(int X, int Y, int Z, int Type, int StackPosition) = SendLookAtPoint;
    void (*UseObject)(int X, int Y, int Z, int Type, int StackPosition, int ContainerID) = SendUseObject;
    void (*Attack)(uint32_t CreatureID) = SendAttack;
    void (*GoPath)() = SendGoPath;
    void (*Stop)() = SendStop;
    int (*AutoWalk)(int X, int Y, int Z, bool MustReach, bool ForceDiagonal) = StartAutoWalk;
};
extern TMapClickActions MapClickActions;

// The player's creature record; "Player!=NULL" when there is none.
TCreature* GetPlayerCreature();
// The player's creature, or none before the server has placed it.
TCreature* FindPlayerCreature();
