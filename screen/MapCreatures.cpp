// Creatures in the game view: the creatures whose drawn square starts in a
// field, with their target and mark frames, their outfit with mount, colours
// and add-ons (or an object look, or a sparkle), their name-label entry and
// their light.
#include "screen/MapWindow.h"

#include "foundation/Clock.h"
#include "foundation/Exception.h"
#include "gui/SkinProperties.h"
#include "render/Graphics.h"
#include "render/Surface.h"
#include "world/Creatures.h"
#include "world/Map.h"
#include "world/Player.h"
#include "world/Walking.h"
#include "world/WorldHooks.h"

#include <algorithm>
#include <string>

// drawCreatureStep compares each drawn creature's ID with this value to choose between the plain
// and the highlighted target-frame colours.
uint32_t HighlightedCreatureID = 0;

namespace
{
// This caps the creatures gathered by one drawCreatureStep call across all nine neighbouring
// fields together. Once the cap is reached, the object loop stops, and further creatures on those
// fields are not drawn from this field.
constexpr int MAX_FIELD_CREATURES = 10;
// The sparkle shown for a creature the server describes without any look.
constexpr int INVISIBLE_CREATURE_EFFECT = 13;
// Each frame is this many pixels wide, and the next frame is drawn this far inside it on every
// side. For a 32-pixel field, the squares are 32, 28 and then 24 pixels.
constexpr int FRAME_THICKNESS = 2;

// DX and DY are the offsets of the creature's square from this field's corner, with the shift
// already taken off. ShiftX and ShiftY are added back for drawing and for the sort.
struct TCollectedCreature
{
    const TCreature* Creature;
    int DX, DY, ShiftX, ShiftY;
};

// Type numbers come from the server: one the loaded table does not hold is drawn as nothing.
bool IsKnown(const TCheckedVector<TObjectType>* Table, int Number)
{
    // The check is min <= Number < min + d. Doing the subtraction in 64 bits keeps a large Number
    // minus a negative min from overflowing. With min 100 and d 50, 149 is known and 150 is not.
    return Table != nullptr && Number >= Table->min && static_cast<int64_t>(Number) - Table->min < Table->d;
}

// An outfit the view can draw: in the table and with one pattern column per direction.
bool IsDrawableOutfit(int Outfit)
{
    // drawCreatureOutfit picks the pattern column by Direction 0..3, so an outfit with any other
    // width is treated as not drawable.
    return Outfit != 0 && IsKnown(OutfitProperties, Outfit) && GetOutfitPatternWidth(Outfit) == 4;
}

// A mount counts only when its outfit passes the same drawability test as a worn outfit.
bool IsMounted(const TCreature* Creature)
{
    return IsDrawableOutfit(Creature->MountOutfitType);
}

// A creature with no outfit can still show an object type, which is held in OutfitData[0].
bool HasLook(const TCreature* Creature)
{
    return Creature->OutfitType == 0 && Creature->OutfitData[0] != 0;
}

// The displacement of the drawn creature; false when it is not drawn at all.
bool GetCreatureShift(const TCreature* Creature, int& ShiftX, int& ShiftY)
{
    // The checks run in order: outfit, then no look, then look. A mounted creature takes its
    // mount's shift and ignores its outfit's. An unknown unmounted outfit still counts as drawn,
    // with no shift.
    ShiftX = ShiftY = 0;
    if (Creature->OutfitType != 0)
    {
        const int Mount = Creature->MountOutfitType, Outfit = Creature->OutfitType;
        if (IsMounted(Creature))
        {
            if (GetOutfitFlag(Mount, SHIFT))
            {
                ShiftX = GetOutfitShiftX(Mount);
                ShiftY = GetOutfitShiftY(Mount);
            }
        }
        else if (IsKnown(OutfitProperties, Outfit) && GetOutfitFlag(Outfit, SHIFT))
        {
            ShiftX = GetOutfitShiftX(Outfit);
            ShiftY = GetOutfitShiftY(Outfit);
        }
        return true;
    }
    if (!HasLook(Creature))
    {
        // A creature with neither outfit nor look is skipped if its ID is in the nonplayer range.
        // Otherwise it is kept, so it can be shown as the sparkle, with a shift of 8 each way.
        if (Creature->CreatureID >= FIRST_NONPLAYER_ID)
            return false;
        ShiftX = ShiftY = 8;
        return true;
    }
    const int Look = Creature->OutfitData[0];
    if (IsKnown(ObjectProperties, Look) && GetTypeFlag(Look, SHIFT))
    {
        ShiftX = GetTypeShiftX(Look);
        ShiftY = GetTypeShiftY(Look);
    }
    return true;
}

// The target frame's colour: black (no frame) unless highlighted, attacked or followed.
TRGBColor GetTargetFrameColor(uint32_t CreatureID)
{
    // Later tests overwrite earlier ones, so followed beats attacked and attacked beats
    // highlighted. A creature that is attacked, followed and highlighted at once gets
    // FollowedHighlighted.
    const auto& Colours = SkinProperties.AttackWindowColors;
    const bool Highlighted = CreatureID == HighlightedCreatureID;
    TRGBColor Colour(0, 0, 0);
    if (Highlighted)
        Colour = Colours.Highlighted;
    if (CreatureID == AttackedCreatureID)
        Colour = Highlighted ? Colours.AttackedHighlighted : Colours.Attacked;
    if (CreatureID == FollowedCreatureID)
        Colour = Highlighted ? Colours.FollowedHighlighted : Colours.Followed;
    return Colour;
}
} // namespace

// This draws only the creatures whose square, after walking offset and shift, starts inside this
// field, so a creature moving between fields is drawn from one field. Only pass 0 also records
// name overlays and light sources.
void CMapWindow::drawCreatureStep(int PixelX, int PixelY, int FieldX, int FieldY, int Floor, int Pass, int h)
{
    TCollectedCreature Collected[MAX_FIELD_CREATURES];
    int Count = 0;
    // A walking offset can carry a creature's square in from a neighbouring field. For example, a
    // creature on column FieldX-1 with offset 20 and no shift has DX = 20 - 32 = -12, so it is
    // drawn from this field.
    for (int Column = FieldX - 1; Column <= FieldX + 1; ++Column)
        for (int Row = FieldY - 1; Row <= FieldY + 1; ++Row)
        {
            if (!In(Column, 0, MAPSIZE_X - 1) || !In(Row, 0, MAPSIZE_Y - 1))
                continue;
            TObject Object;
            for (GetFirstObject(Column, Row, Floor, Object); Object.Type != 0 && Count < MAX_FIELD_CREATURES;
                 GetNextObject(Object))
            {
                if (Object.Type != CREATURE)
                    continue;
                const TCreature* Creature = GetCreature(static_cast<uint32_t>(Object.Data));
                if (Creature == nullptr)
                    continue;
                int ShiftX, ShiftY;
                if (!GetCreatureShift(Creature, ShiftX, ShiftY))
                    continue;
                const int DX = GetCreatureOffsetX(Creature) + (Column - FieldX) * FIELD_SIZE - ShiftX;
                const int DY = GetCreatureOffsetY(Creature) + (Row - FieldY) * FIELD_SIZE - ShiftY;
                // A DX of -31..0 means the square's corner lies within this field's span. A DX of
                // -32 belongs to the next field's step, and a DX of 1 belongs to the previous
                // field's step.
                if (In(DX, -31, 0) && In(DY, -31, 0))
                    Collected[Count++] = TCollectedCreature{Creature, DX, DY, ShiftX, ShiftY};
            }
        }

    // The server sends few creatures per field: a plain exchange sort by drawn position.
    for (int i = 0; i < Count; ++i)
        for (int j = i + 1; j < Count; ++j)
        {
            const TCollectedCreature& A = Collected[i];
            const TCollectedCreature& B = Collected[j];
            // The sort key is the shifted position: first by row, then by column. Creatures lower
            // on the screen come later, so they are drawn over the ones above them.
            const int AY = A.DY + A.ShiftY, BY = B.DY + B.ShiftY;
            if (AY > BY || (AY == BY && A.DX + A.ShiftX > B.DX + B.ShiftX))
                std::swap(Collected[i], Collected[j]);
        }

    for (int i = 0; i < Count; ++i)
    {
        const TCreature* Creature = Collected[i].Creature;
        try
        {
            // sx and sy are the view position of the creature's unshifted square. The frames, the
            // overlay and the light are placed from this point.
            const int sx = PixelX - h + Collected[i].DX, sy = PixelY - h + Collected[i].DY;
            int FrameX = sx, FrameY = sy, FrameSize = FIELD_SIZE;
            // Flushing the cached fields under the frame puts their pictures on the view first.
            // Without it, a later blit of a field would cover the frame. Each call then moves the
            // next frame one thickness inward.
            auto DrawFrame = [&](TRGBColor Colour) {
                flushFieldsUnder(FrameX, FrameY);
                GetSurface()->drawFrameClipped(TEMP_SURFACE, FrameX, FrameY, FrameSize, FrameSize, FRAME_THICKNESS,
                                               Colour.Red, Colour.Green, Colour.Blue, 0, 0, VIEW_WIDTH,
                                               VIEW_HEIGHT);
                FrameX += FRAME_THICKNESS;
                FrameY += FRAME_THICKNESS;
                FrameSize -= 2 * FRAME_THICKNESS;
            };
            const TRGBColor Target = GetTargetFrameColor(Creature->CreatureID);
            if (Target != TRGBColor(0, 0, 0))
                DrawFrame(Target);
            if (Creature->PermanentMark)
                DrawFrame(Creature->PermanentMarkColor);
            const bool Trapper = IsTrapper(Creature->CreatureID);
            // A timed mark shows while the clock has not passed MarkEndTime. A trapper always gets
            // this third, innermost frame, in the trapper colour instead of the mark colour.
            if (MillisecondClock() <= Creature->MarkEndTime || Trapper)
                DrawFrame(Trapper ? SkinProperties.TrapperColor.Color : TRGBColor(Creature->MarkColor));

            // The outfit, the look and the sparkle are drawn at the shifted point cx, cy.
            const int cx = sx + Collected[i].ShiftX, cy = sy + Collected[i].ShiftY;
            if (Creature->OutfitType != 0)
                drawCreatureOutfit(Creature, cx, cy, Floor);
            else if (HasLook(Creature))
            {
                const int Look = Creature->OutfitData[0];
                if (IsKnown(ObjectProperties, Look))
                {
                    TObject Object;
                    InitObject(Object, 0, Look);
                    // The look animates by advancing one phase every 5 ticks. max(1, ...) keeps a
                    // type with no phases from causing a modulo by zero.
                    SetObjectPhase(Object, static_cast<unsigned>((TickCounter / 5) % std::max(1, GetTypePhases(Look))));
                    drawObject(cx, cy, Floor, Object, 0, 0, 0);
                }
            }
            else if (IsKnown(EffectProperties, INVISIBLE_CREATURE_EFFECT))
            {
                // The sparkle goes straight onto the view, so the fields under it are flushed
                // first. Its phase cycles through 2, 3 and 4 every 3 ticks, and a sprite number of
                // 0 draws nothing.
                flushFieldsUnder(cx - 8, cy - 8);
                const int Sprite = static_cast<int>(
                    GetEffectSprite(INVISIBLE_CREATURE_EFFECT, 1, 1, 1, 1, 1, (TickCounter / 3) % 3 + 2));
                if (Sprite != 0)
                    drawSprite(cx - 8, cy - 8, Floor, true, Sprite, 0, nullptr);
            }

            // Later passes only draw. Overlays and lights are added in pass 0 alone, so each
            // creature gives them once per call sequence.
            if (Pass != 0)
                continue;
            const bool IsPlayer = Creature->CreatureID == PlayerID;
            // Name overlays are kept only for the player's floor and up to MAX_CREATURE_OVERLAYS.
            // X is the square's horizontal centre and Y its top, which getCreatureAt relies on.
            if ((IsPlayer || IsCreatureVisible(Creature)) && Floor == GetPlayerFloorIndex() &&
                static_cast<int>(CreatureOverlays.size()) < MAX_CREATURE_OVERLAYS)
                CreatureOverlays.push_back(TCreatureOverlay{Creature->CreatureID, sx + 16, sy});
            // Every light of a creature starts at its square's centre. addLightSource merges them
            // per channel by taking the maximum, so overlapping lights do not add up.
            const int LightX = sx + 16, LightY = sy + 16;
            addLightSource(LightX, LightY, Floor, Creature->LightLevel, TRGBColor(Creature->LightColor));
            const int Outfit = Creature->OutfitType;
            if (IsDrawableOutfit(Outfit) && GetOutfitFlag(Outfit, LIGHT))
                addLightSource(LightX, LightY, Floor, GetOutfitLightBrightness(Outfit),
                               TRGBColor(GetOutfitLightColor(Outfit)));
            // The mount's light counts only while the creature wears an outfit, because the look
            // and the sparkle have no mount.
            if (Outfit != 0 && IsMounted(Creature) && GetOutfitFlag(Creature->MountOutfitType, LIGHT))
                addLightSource(LightX, LightY, Floor, GetOutfitLightBrightness(Creature->MountOutfitType),
                               TRGBColor(GetOutfitLightColor(Creature->MountOutfitType)));
            // The player always gets at least a white light of brightness 2 on its own field.
            if (IsPlayer && Creature->LightLevel < 2)
                addLightSource(LightX, LightY, Floor, 2, TRGBColor(255, 255, 255));
        }
        catch (const PROGRAM_ERROR&)
        {
            // Program errors pass through unchanged. Other exceptions of the game are wrapped
            // below with the creature's ID, outfit and look, so a bad server value can be traced.
            throw;
        }
        catch (const TMyException& Inner)
        {
            const std::string Message = "exception while drawing creature " + std::to_string(Creature->CreatureID) +
                                        " (OutfitType: " + std::to_string(Creature->OutfitType) +
                                        " OutfitData[0]: " + std::to_string(Creature->OutfitData[0]) + ")";
            throw TMyException(__FILE__, __LINE__, Message.c_str(), "", 0, "", 0, Inner);
        }
    }
}

// The creature must be non-null and must wear an outfit. Nothing is drawn for an undrawable outfit
// or for a direction outside 0..3. The mount is drawn first, under the rider, and its shift moves
// both.
void CMapWindow::drawCreatureOutfit(const TCreature* Creature, int x, int y, int Floor)
{
    ASSERT(Creature!=NULL);
    ASSERT(Creature->OutfitType!=0);
    const int Outfit = Creature->OutfitType;
    if (!IsDrawableOutfit(Outfit))
        return;
    const int Direction = GetCreatureDirection(Creature);
    if (!In(Direction, 0, 3))
        return;
    int ShiftX = 0, ShiftY = 0;
    const bool Mounted = Creature->MountOutfitType != 0 && IsMounted(Creature);
    if (Mounted)
    {
        const int Mount = Creature->MountOutfitType;
        if (GetOutfitFlag(Mount, SHIFT))
        {
            ShiftX = GetOutfitShiftX(Mount);
            ShiftY = GetOutfitShiftY(Mount);
        }
        const int Phase = GetCreatureAnimationPhase(Creature, true);
        // Every pattern row of the mount is drawn, with no add-on filter. Part (X, Y) of a
        // multi-field sprite lands X-1 fields left and Y-1 fields up, so a width of 2 puts part 2
        // at x - 32.
        for (int Row = 1; Row <= GetOutfitPatternHeight(Mount); ++Row)
            for (int X = 1; X <= GetOutfitWidth(Mount); ++X)
                for (int Y = 1; Y <= GetOutfitHeight(Mount); ++Y)
                {
                    const int Sprite = static_cast<int>(GetOutfitSprite(Mount, X, Y, 1, Direction, Row, 1, Phase));
                    if (Sprite != 0)
                        drawSprite(x - (X - 1) * FIELD_SIZE - ShiftX, y - (Y - 1) * FIELD_SIZE - ShiftY, Floor,
                                   true, Sprite, 0, nullptr);
                }
    }
    else if (GetOutfitFlag(Outfit, SHIFT))
    {
        ShiftX = GetOutfitShiftX(Outfit);
        ShiftY = GetOutfitShiftY(Outfit);
    }
    // These four colours reach drawSprite only with a mask, where they tint the masked sprite.
    const TRGBColor Colours[4] = {GetOutfitColor(Creature->OutfitData[0]), GetOutfitColor(Creature->OutfitData[1]),
                                  GetOutfitColor(Creature->OutfitData[2]), GetOutfitColor(Creature->OutfitData[3])};
    // Pattern depth 2 is the riding pose. It is used only when the creature is mounted and the
    // outfit has that depth.
    const int PatternZ = Mounted && GetOutfitPatternDepth(Outfit) >= 2 ? 2 : 1;
    const int Phase = GetCreatureAnimationPhase(Creature, false);
    // Only add-ons that the creature has and the outfit supports are kept.
    const int AddOns = Creature->OutfitData[4] & GetOutfitAddOns(Outfit);
    const bool Masked = GetOutfitLayers(Outfit) == 2;
    for (int Row = 1; Row <= GetOutfitPatternHeight(Outfit); ++Row)
    {
        // Row 1, the base, is always drawn. Row r from 2 up is drawn only if bit r-2 is set, so
        // AddOns 3 gives rows 2 and 3. Rows from 33 up are skipped so the shift stays below 31.
        if (Row >= 2 && (Row - 2 >= 31 || (AddOns & (1 << (Row - 2))) == 0))
            continue;
        for (int X = 1; X <= GetOutfitWidth(Outfit); ++X)
            for (int Y = 1; Y <= GetOutfitHeight(Outfit); ++Y)
            {
                const int Sprite = static_cast<int>(GetOutfitSprite(Outfit, X, Y, 1, Direction, Row, PatternZ, Phase));
                if (Sprite == 0)
                    continue;
                // A two-layer outfit takes its layer-2 sprite as the mask for colouring. Otherwise
                // the mask is 0 and no colours are passed.
                const int Mask =
                    Masked ? static_cast<int>(GetOutfitSprite(Outfit, X, Y, 2, Direction, Row, PatternZ, Phase)) : 0;
                drawSprite(x - (X - 1) * FIELD_SIZE - ShiftX, y - (Y - 1) * FIELD_SIZE - ShiftY, Floor, true, Sprite,
                           Mask, Mask != 0 ? Colours : nullptr);
            }
    }
}
