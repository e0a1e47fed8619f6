/*
 * Keeps a target and an actual ambient light and moves the actual one toward the target by one
 * unit per channel on each FadeAmbientLight call; SetAmbientLight sets only the target. InitMap
 * resets each map cell to its own pool point, clears the map and installs CreatureLeftMap as the
 * hook for cleared creatures.
 */
#include "world/Light.h"

#include "foundation/Exception.h"
#include "world/Automap.h"
#include "world/Creatures.h"
#include "world/Map.h"
#include "world/MapScroll.h"

int32_t AmbienteTargetBrightness = 0;
TRGBColor AmbienteTargetColor;
int32_t AmbienteActualBrightness = 0;
TRGBColor AmbienteActualColor;

namespace
{
void FadeStep(int32_t& Actual, int32_t Target)
{
    // One unit per call, so a brightness going from 0 to 10 needs ten calls.
    if (Actual < Target)
        ++Actual;
    else if (Actual > Target)
        --Actual;
}
} // namespace

void SetAmbientLight(int Brightness, int Color)
{
    // -1 means no light is known yet: the next one shows at once.
    bool TakeAtOnce = AmbienteTargetBrightness == -1;
    AmbienteTargetBrightness = Brightness;
    // Color is an index into a 6×6×6 palette, and each level times 51 spans 0 to 255. Example: 215
    // gives levels 5, 5, 5, which is white.
    AmbienteTargetColor = TRGBColor((Color / 36) * 51, ((Color / 6) % 6) * 51, (Color % 6) * 51);
    if (TakeAtOnce && Brightness >= 0)
    {
        AmbienteActualBrightness = Brightness;
        AmbienteActualColor = AmbienteTargetColor;
    }
}

void FadeAmbientLight()
{
    // While no light is known the brightness holds; it never fades below 0.
    if (AmbienteTargetBrightness >= 0)
        FadeStep(AmbienteActualBrightness, AmbienteTargetBrightness);
    FadeStep(AmbienteActualColor.Red, AmbienteTargetColor.Red);
    FadeStep(AmbienteActualColor.Green, AmbienteTargetColor.Green);
    FadeStep(AmbienteActualColor.Blue, AmbienteTargetColor.Blue);
}

int GetAmbientBrightness()
{
    ASSERT1(AmbienteActualBrightness>=0, AmbienteActualBrightness);
    return AmbienteActualBrightness;
}

void InitMap()
{
    try
    {
        // Each field points to its own pool point again, undoing any earlier shift of the matrix.
        for (int x = 0; x < MAPSIZE_X; ++x)
            for (int y = 0; y < MAPSIZE_Y; ++y)
                for (int z = 0; z < MAPSIZE_Z; ++z)
                    GetMapPointCell(x, y, z) = x + MAPSIZE_X * y + MAPSIZE_X * MAPSIZE_Y * z;
        ClearMap();
        PlayerX = 0;
        PlayerY = 0;
        PlayerZ = 0;
        ObjectIteratorField = -1;
        InitAutomap();
        // Set after ClearMap, so from here on clearing a field reports its creatures to the
        // creature table.
        CreatureRemovedCallback = CreatureLeftMap;
    }
    CATCH_WRAP();
}

void ExitMap()
{
    try
    {
        // The client ends: what cannot be saved now is lost.
        SaveAutomap(TLaterSave::NONE);
    }
    CATCH_WRAP();
}
