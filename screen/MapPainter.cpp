// The game-view painter: which floors are shown, every field of every shown
// floor drawn from the bottom up (ground, raised objects, creatures, effects,
// missiles, the top object) through the field cache, the light map over it,
// and the copy of the finished view into the window.
#include "screen/MapWindow.h"

#include "foundation/Clock.h"
#include "foundation/Exception.h"
#include "foundation/Options.h"
#include "render/Graphics.h"
#include "render/Surface.h"
#include "world/Creatures.h"
#include "world/Effects.h"
#include "world/MapScroll.h"
#include "world/Walking.h"

#include <algorithm>
#include <string>

namespace
{
// Cap on the accumulated height offset by which objects stacked on a field are raised.
constexpr int MAX_ELEVATION = 24;
// Effect types whose light does not follow their phase.
constexpr int STEADY_LIGHT_EFFECT_1 = 56;
constexpr int STEADY_LIGHT_EFFECT_2 = 57;

// The first object of a field in drawing order (moves the object iterator).
TObject FirstObject(int x, int y, int z)
{
    TObject Object;
    GetFirstObject(x, y, z, Object);
    return Object;
}

bool HasFlag(const TObject& Object, int Flag)
{
    // Empty positions and creatures never carry type flags.
    return Object.Type != 0 && Object.Type != CREATURE && GetTypeFlag(Object.Type, Flag);
}
} // namespace

bool CMapWindow::isFloorVisible(int FieldX, int FieldY, int Floor) const
{
    // Fields off the map are never visible. Otherwise, floors below the one recorded by
    // findCoveringFloors are hidden.
    if (!In(FieldX, 0, MAPSIZE_X - 1) || !In(FieldY, 0, MAPSIZE_Y - 1))
        return false;
    return Floor >= CoveringFloor[FieldX][FieldY];
}

void CMapWindow::findFloorLimit()
{
    FloorLimit = MAPSIZE_Z - 1;
    const int v = GetPlayerFloorIndex();
    // Checks (8,6) and its four orthogonal neighbours: the loop skips every field where x is not 8
    // and y is not 6.
    for (int x = 7; x <= 9; ++x)
        for (int y = 5; y <= 7; ++y)
        {
            if (x != 8 && y != 6)
                continue;
            if (!FieldLacksIgnoreRoof(x, y, v))
                continue;
            // For each higher floor at distance d, it tests the field shifted d up-left and the
            // field straight above. A ground (or a STACKPRIORITY2 object on the straight field)
            // without NOROOF lowers FloorLimit to the floor below it. Player floor 3 with a roof
            // found on floor 5 gives FloorLimit 4.
            for (int j = v + 1; j < MAPSIZE_Z; ++j)
            {
                int d = j - v;
                // The search stops once the diagonal field leaves the map on the low side.
                if (x - d < 0 || y - d < 0)
                    break;
                TObject Above = FirstObject(x - d, y - d, j);
                // The limit only ever goes down: a higher roof found later cannot raise it again.
                if (j - 1 < FloorLimit && HasFlag(Above, BANK) && !HasFlag(Above, NOROOF))
                    FloorLimit = j - 1;
                TObject Over = FirstObject(x, y, j);
                if (j - 1 < FloorLimit && (HasFlag(Over, BANK) || HasFlag(Over, STACKPRIORITY2)) &&
                    !HasFlag(Over, NOROOF))
                    FloorLimit = j - 1;
            }
        }
}

// Must run after findFloorLimit. Each field gets the highest floor from FloorLimit down to 1 whose
// first object has HIDESBELOW, or 0 if none does; isFloorVisible hides the floors beneath it.
void CMapWindow::findCoveringFloors()
{
    for (int x = 0; x < MAPSIZE_X; ++x)
        for (int y = 0; y < MAPSIZE_Y; ++y)
        {
            CoveringFloor[x][y] = 0;
            for (int n = FloorLimit; n >= 1; --n)
                if (HasFlag(FirstObject(x, y, n), HIDESBELOW))
                {
                    CoveringFloor[x][y] = n;
                    break;
                }
        }
}

void CMapWindow::paint(int Surface, int X, int Y)
{
    try
    {
        CSurface* Target = GetSurface();
        // A server may announce the world before it places the player's
        // creature: the view stays dark until it does.
        TCreature* Player = FindPlayerCreature();
        if (Player == nullptr)
        {
            Target->fillRect(Surface, X, Y, Width, Height, 0, 0, 0, 255);
            return;
        }
        // Light is used only when the option is on and the surface supports it.
        LightFlag = LightEffects && Target->supportsLightEffects();
        MoveMissiles();
        // The walking offset shifts the whole view; the extra field places column 0 one field left
        // of the surface's edge.
        ViewOffsetX = GetCreatureOffsetX(Player) + FIELD_SIZE;
        ViewOffsetY = GetCreatureOffsetY(Player) + FIELD_SIZE;
        Target->clear(TEMP_SURFACE, 255, 255, 0, 255);
        // findCoveringFloors reads FloorLimit, so the order matters.
        findFloorLimit();
        findCoveringFloors();
        // Both lists are refilled by the field drawing below and read by drawOverlays.
        CreatureOverlays.clear();
        TextEffectEntries.clear();
        GetPlayerPosition(PlayerAbsX, PlayerAbsY, PlayerAbsZ);
        prepareFieldCache();
        // Floors are drawn from 0 up to FloorLimit, so higher floors overwrite the lower ones.
        for (int w = 0; w <= FloorLimit; ++w)
        {
            prepareFloorLight(w);
            for (int x = 0; x < MAPSIZE_X; ++x)
                for (int y = 0; y < MAPSIZE_Y; ++y)
                    drawField(x * FIELD_SIZE - ViewOffsetX, y * FIELD_SIZE - ViewOffsetY, x, y, w, 0);
        }
        // Copies the fields held in the cache onto the view after all floors are done.
        for (int x = 0; x < MAPSIZE_X; ++x)
            for (int y = 0; y < MAPSIZE_Y; ++y)
                flushField(x, y);
        if (LightFlag)
            drawLightMap();
        // Sets CropX and CropY, which layoutTalkboxes reads through drawOverlays, so it must come
        // before it.
        copyViewToWindow(Surface, X, Y);
        drawOverlays(Surface, X, Y);
        // Child widgets are drawn last, on top of the map.
        CGUIComposite::draw(Surface, X, Y);
    }
    CATCH_WRAP2(X, Y);
}

void CMapWindow::copyViewToWindow(int Surface, int X, int Y)
{
    if (NoStretching == 1)
    {
        ASSERT(getWidth()<=MAP_WIDTH*32);
        ASSERT(getHeight()<=MAP_HEIGHT*32);
        // The unstretched window shows the centre of the view; the half of the excess cut on the
        // left is CropX.
        CropX = (VIEW_WIDTH - Width) / 2;
        CropY = (VIEW_HEIGHT - Height) / 2;
        if (Width > 0 && Height > 0)
            GetSurface()->blit(Surface, X, Y, TEMP_SURFACE, CropX, CropY, Width, Height);
    }
    else
    {
        // The stretched window shows the whole view scaled, so there is no crop.
        CropX = 0;
        CropY = 0;
        if (Width > 0 && Height > 0)
            GetSurface()->stretchBlit(Surface, X, Y, Width, Height, TEMP_SURFACE, 0, 0, VIEW_WIDTH,
                                      VIEW_HEIGHT);
    }
}

// Pass 0 is the normal draw. Pass 1 redraws a neighbour and skips its ordinary objects and all
// light, but still draws its top object, its creatures and its graphical effects.
void CMapWindow::drawField(int PixelX, int PixelY, int FieldX, int FieldY, int Floor, int Pass)
{
    try
    {
        int AbsX = FieldX, AbsY = FieldY, AbsZ = Floor;
        RelativeToAbsolute(AbsX, AbsY, AbsZ);

        // The empty-field sprite goes only under visible fields of floor 0 whose first object does
        // not hide what lies below.
        if (Floor == 0 && Pass == 0 && isFloorVisible(FieldX, FieldY, 0) &&
            !HasFlag(FirstObject(FieldX, FieldY, Floor), HIDESBELOW))
            drawSprite(PixelX, PixelY, Floor, false, EMPTY_FIELD_SPRITE, 0, nullptr);

        // h sums the elevation of HEIGHT objects so each later object is drawn raised up-left. Two
        // objects of elevation 8 put the third at -16,-16.
        int h = 0;
        bool Top = false;
        TObject TopObject;
        bool RedrawNeighbours = false;
        TObject Object;
        for (GetFirstObject(FieldX, FieldY, Floor, Object); Object.Type != 0; GetNextObject(Object))
        {
            if (Object.Type == CREATURE)
                continue;
            const int Type = Object.Type;
            // Light is added only in pass 0, so a redraw never counts a source twice.
            if (Pass == 0 && GetTypeFlag(Type, LIGHT))
            {
                int ShiftX = GetTypeFlag(Type, SHIFT) ? GetTypeShiftX(Type) : 0;
                int ShiftY = GetTypeFlag(Type, SHIFT) ? GetTypeShiftY(Type) : 0;
                addLightSource(PixelX - ShiftX - h + 16, PixelY - ShiftY - h + 16, Floor,
                               GetTypeLightBrightness(Type), TRGBColor(GetTypeLightColor(Type)));
            }
            // Only the last STACKPRIORITY3 object is kept; it is drawn after creatures and
            // effects, unraised.
            if (GetTypeFlag(Type, STACKPRIORITY3))
            {
                Top = true;
                TopObject = Object;
            }
            else if (Pass != 1)
            {
                drawObject(PixelX - h, PixelY - h, Floor, Object, AbsX, AbsY, AbsZ);
                if (GetTypeFlag(Type, REDRAWNEIGHBOURS))
                    RedrawNeighbours = true;
            }
            if (GetTypeFlag(Type, HEIGHT))
                h = std::min(h + GetTypeElevation(Type), MAX_ELEVATION);
        }

        // These three neighbours were drawn before this field in the x-major loop, and redrawing
        // them puts their top objects back over this object's overhang. Pass 1 stops the
        // recursion.
        if (RedrawNeighbours && Pass == 0)
        {
            if (FieldX >= 1 && FieldY >= 1)
                drawField(PixelX - FIELD_SIZE, PixelY - FIELD_SIZE, FieldX - 1, FieldY - 1, Floor, 1);
            if (FieldX >= 1)
                drawField(PixelX - FIELD_SIZE, PixelY, FieldX - 1, FieldY, Floor, 1);
            if (FieldY >= 1)
                drawField(PixelX, PixelY - FIELD_SIZE, FieldX, FieldY - 1, Floor, 1);
        }

        drawCreatureStep(PixelX, PixelY, FieldX, FieldY, Floor, Pass, h);
        drawFieldEffects(PixelX, PixelY, FieldX, FieldY, Floor, Pass, h);

        if (Top)
            drawObject(PixelX, PixelY, Floor, TopObject, AbsX, AbsY, AbsZ);
    }
    CATCH_WRAP2(FieldX, FieldY);
}

void CMapWindow::drawFieldEffects(int PixelX, int PixelY, int FieldX, int FieldY, int Floor, int Pass, int h)
{
    // Shift, TextWidth and PreviousY arrange the field's texts into columns that stack upward.
    int Shift = 0, TextWidth = 0, PreviousY = 0;
    for (int Effect = GetFirstEffect(FieldX, FieldY, Floor); Effect != -1; Effect = GetNextEffect())
    {
        // An effect number outside 0..EFFECTS-1 raises an assertion that reports the field and the
        // player's position.
        if (!In(Effect, 0, EFFECTS - 1))
        {
            std::string Text = "effect number out of range [bug0000913] " + std::to_string(Effect) + " at " +
                               std::to_string(FieldX) + "/" + std::to_string(FieldY) + "/" +
                               std::to_string(Floor) + ", player at " + std::to_string(PlayerAbsX) + "/" +
                               std::to_string(PlayerAbsY) + "/" + std::to_string(PlayerAbsZ);
            ThrowAssertion(__FILE__, __LINE__, Text.c_str(), "EffectNumber", Effect);
        }
        switch (GetEffectStatus(Effect))
        {
        case EFFECT_GRAPHICAL:
        {
            const int Type = GetGraphicalEffectType(Effect);
            if (Type <= 0)
                break;
            const int Phase = GetGraphicalEffectPhase(Effect);
            const int PatternX = FloorModulo(FieldX, GetEffectPatternWidth(Type)) + 1;
            const int PatternY = FloorModulo(FieldY, GetEffectPatternHeight(Type)) + 1;
            // Extra columns and rows of a wide effect extend one FIELD_SIZE up-left each.
            for (int EX = 1; EX <= GetEffectWidth(Type); ++EX)
                for (int EY = 1; EY <= GetEffectHeight(Type); ++EY)
                    for (int Layer = 1; Layer <= GetEffectLayers(Type); ++Layer)
                    {
                        int Sprite =
                            static_cast<int>(GetEffectSprite(Type, EX, EY, Layer, PatternX, PatternY, Phase));
                        if (Sprite != 0)
                            drawSprite(PixelX - (EX - 1) * FIELD_SIZE - h, PixelY - (EY - 1) * FIELD_SIZE - h,
                                       Floor, false, Sprite, 0, nullptr);
                    }
            if (Pass == 0 && EffectHasLight(Type))
            {
                int Brightness = GetEffectLightBrightness(Type);
                // Light fades with phase: p is the distance to the nearer end of the phase range.
                // With brightness 6 and 7 phases, phase 1 gives (6 + 2) / 3 = 2, and phase 4 gives
                // min(6, 26 / 3) = 6.
                if (Type != STEADY_LIGHT_EFFECT_1 && Type != STEADY_LIGHT_EFFECT_2)
                {
                    int p = std::min(Phase, GetEffectPhases(Type) + 1 - Phase);
                    Brightness = std::min(Brightness, (Brightness * p + 2) / 3);
                }
                addLightSource(PixelX - h + 16, PixelY - h + 16, Floor, Brightness,
                               TRGBColor(GetEffectLightColor(Type)));
            }
            break;
        }
        case EFFECT_TEXT:
        {
            if (Pass != 0)
                break;
            // A text rises 2 pixels per phase above its raised field.
            const int TextY = PixelY - 2 * GetTextEffectPhase(Effect) - h;
            // When a text would reach below the previous one's top, it starts a new column right
            // of the widest text so far, with 1 pixel of gap.
            if (TextY + GetFontHeight(FONT_BIG) > PreviousY)
            {
                Shift = Shift + TextWidth + 1;
                TextWidth = 0;
            }
            const int TextX = PixelX + Shift - h + 16;
            // A field holds as many texts side by side as fit beside its square.
            if (TextX > PixelX + 48)
                return;
            PreviousY = TextY;
            TextWidth =
                std::max(TextWidth, GetTextWidth(GetTextEffectText(Effect), FONT_BIG, WHOLE_TEXT, false));
            // Texts beyond MAX_TEXT_EFFECT_ENTRIES are dropped from the overlay.
            if (static_cast<int>(TextEffectEntries.size()) < MAX_TEXT_EFFECT_ENTRIES)
                TextEffectEntries.push_back(TTextEffectEntry{Effect, TextX, TextY, FieldX, FieldY, Floor});
            break;
        }
        case EFFECT_MISSILE:
        {
            const int Type = GetMissileEffectType(Effect);
            if (Type <= 0)
                break;
            // The sprite follows the flight direction, and the pixel offset places it between
            // fields; missiles are drawn without the cache.
            const int Direction = GetMissileEffectDirection(Effect);
            const int OffsetX = GetMissileEffectOffsetX(Effect), OffsetY = GetMissileEffectOffsetY(Effect);
            for (int MX = 1; MX <= GetMissileWidth(Type); ++MX)
                for (int MY = 1; MY <= GetMissileHeight(Type); ++MY)
                    for (int Layer = 1; Layer <= GetMissileLayers(Type); ++Layer)
                    {
                        int Sprite = static_cast<int>(GetMissileSprite(Type, Direction, MX, MY, Layer));
                        if (Sprite != 0)
                            drawSprite(PixelX - (MX - 1) * FIELD_SIZE - h + OffsetX,
                                       PixelY - (MY - 1) * FIELD_SIZE - h + OffsetY, Floor, true, Sprite, 0,
                                       nullptr);
                    }
            // The light moves with the missile's offset.
            if (Pass == 0 && MissileHasLight(Type))
                addLightSource(PixelX - h + OffsetX + 16, PixelY - h + OffsetY + 16, Floor,
                               GetMissileLightBrightness(Type), TRGBColor(GetMissileLightColor(Type)));
            break;
        }
        default:
            break;
        }
    }
}

void CMapWindow::drawObject(int x, int y, int Floor, TObject Object, int AbsX, int AbsY, int AbsZ)
{
    // These locals are declared outside the try block so the handler can report how far drawing
    // got.
    int Type = Object.Type, PatternX = 0, PatternY = 0, PatternZ = 0, Phase = 0;
    int ShiftX = 0, ShiftY = 0, Width = 0, Height = 0, Layers = 0, DX = 0, DY = 0, Layer = 0, Sprite = 0;
    try
    {
        const TObject& Obj = Object;
        ASSERT(Obj.Type!=0);
        // Patterns come from absolute coordinates, so an object keeps its variant as the view
        // scrolls.
        PatternX = FloorModulo(AbsX, GetTypePatternWidth(Type)) + 1;
        PatternY = FloorModulo(AbsY, GetTypePatternHeight(Type)) + 1;
        PatternZ = FloorModulo(AbsZ, GetTypePatternDepth(Type)) + 1;
        AnimateObject(Object, TickCounter);
        Phase = Object.Phase;
        // These overrides run after the position-based pattern and replace it.
        if (GetTypeFlag(Type, CUMULATIVE))
            GetCumulativePattern(Object, PatternX, PatternY);
        if (GetTypeFlag(Type, LIQUIDPOOL) || GetTypeFlag(Type, LIQUIDCONTAINER))
            GetLiquidPattern(Object, PatternX, PatternY);
        if (GetTypeFlag(Type, HANG))
            GetHangPattern(Object, PatternX, PatternY);
        if (GetTypeFlag(Type, SHIFT))
        {
            ShiftX = GetTypeShiftX(Type);
            ShiftY = GetTypeShiftY(Type);
        }
        Width = GetTypeWidth(Type);
        Height = GetTypeHeight(Type);
        Layers = GetTypeLayers(Type);
        // Animated sprites change from frame to frame: the cache would only churn.
        const bool Direct = GetTypePhases(Type) > 1;
        // Extra columns and rows of a wide object extend one FIELD_SIZE up-left each, less the
        // type's shift.
        for (DX = 1; DX <= Width; ++DX)
            for (DY = 1; DY <= Height; ++DY)
                for (Layer = 1; Layer <= Layers; ++Layer)
                {
                    Sprite = static_cast<int>(
                        GetTypeSprite(Type, DX, DY, Layer, PatternX, PatternY, PatternZ, Phase));
                    if (Sprite != 0)
                        drawSprite(x - (DX - 1) * FIELD_SIZE - ShiftX, y - (DY - 1) * FIELD_SIZE - ShiftY,
                                   Floor, Direct, Sprite, 0, nullptr);
                }
        if (Object.Marked)
        {
            // Every field under the frame, so no later copy of a field covers
            // part of it; a raised object at the map's edge names no field outside it.
            flushFieldsUnder(x - ShiftX, y - ShiftY);
            // The frame is clipped to the view, not to the window.
            GetSurface()->drawFrameClipped(TEMP_SURFACE, x - ShiftX, y - ShiftY, FIELD_SIZE, FIELD_SIZE, 1,
                                           Object.MarkColor.Red, Object.MarkColor.Green,
                                           Object.MarkColor.Blue, 0, 0, VIEW_WIDTH, VIEW_HEIGHT);
        }
    }
    catch (const PROGRAM_ERROR&)
    {
        // PROGRAM_ERROR passes through unchanged. TMyException is wrapped with every local value,
        // and anything else is wrapped with the type alone.
        throw;
    }
    catch (const TMyException& Inner)
    {
        std::string Message = "exception occurred (Debug: Type: " + std::to_string(Type) +
                              " Coord: " + std::to_string(AbsX) + "/" + std::to_string(AbsY) + "/" +
                              std::to_string(AbsZ) + " PX: " + std::to_string(PatternX) +
                              " PY: " + std::to_string(PatternY) + " PZ: " + std::to_string(PatternZ) +
                              " Ph: " + std::to_string(Phase) + " DX: " + std::to_string(ShiftX) +
                              " DY: " + std::to_string(ShiftY) + " W: " + std::to_string(Width) +
                              " H: " + std::to_string(Height) + " L: " + std::to_string(Layers) +
                              " X: " + std::to_string(DX) + " Y: " + std::to_string(DY) +
                              " L: " + std::to_string(Layer) + " S: " + std::to_string(Sprite) + ")";
        throw TMyException(__FILE__, __LINE__, Message.c_str(), "", 0, "", 0, Inner);
    }
    catch (...)
    {
        RethrowWrapped(__FILE__, __LINE__, "Type", Type);
    }
}
