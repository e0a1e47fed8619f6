// The light map of the game view: one light value per kept-map field from the
// ambient light, the player's basic brightness and the light sources drawn on
// the map, shaded over the finished view as a grid of quads.
#include "screen/MapWindow.h"

#include "foundation/Exception.h"
#include "foundation/Options.h"
#include "render/Surface.h"
#include "world/Light.h"
#include "world/MapScroll.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// Light reaching the player's floor from below, and light passing a floor
// that lets it through, keeps four fifths.
TLightValue Dimmed(const TLightValue& L)
{
    // The division is integer, so 255 becomes 204.
    return TLightValue{L.R * 4 / 5, L.G * 4 / 5, L.B * 4 / 5};
}

void RaiseTo(TLightValue& Entry, const TLightValue& L)
{
    // Lights are merged per channel by taking the maximum, so overlapping sources never add up
    // past the brighter one.
    Entry.R = std::max(Entry.R, L.R);
    Entry.G = std::max(Entry.G, L.G);
    Entry.B = std::max(Entry.B, L.B);
}

bool IsBankObject(const TObject& Object)
{
    return Object.Type != 0 && Object.Type != CREATURE && GetTypeFlag(Object.Type, BANK);
}
} // namespace

void CMapWindow::setFieldAmbientLight(int Brightness, int FieldX, int FieldY)
{
    ASSERT1(In(FieldX,0,MAPSIZE_X-1), FieldX);
    ASSERT1(In(FieldY,0,MAPSIZE_Y-1), FieldY);
    // a scales the ambient colour. b, capped at 128, scales a basic light that shrinks as the
    // ambient red grows. With a = 0 and b = 128 on the surface, the result is (100, 100, 128).
    const int a = std::clamp(Brightness, 0, 255);
    const int b = std::clamp(BasicBrightness, 0, 128);
    const TRGBColor& Ambient = AmbienteActualColor;
    const int AR = Ambient.Red * a / 255, AG = Ambient.Green * a / 255, AB = Ambient.Blue * a / 255;
    // Underground the basic light is white, on the surface a cool blue.
    const bool Underground = PlayerAbsZ > 7;
    const int Base[3] = {Underground ? 255 : 200, Underground ? 255 : 200, 255};
    int C[3];
    for (int i = 0; i < 3; ++i)
        C[i] = Base[i] * b / 255 * (255 - AR) / 255;
    TLightValue& Entry = LightMap[FieldX][FieldY];
    Entry.R = std::clamp(AR + C[0], 0, 255);
    Entry.G = std::clamp(AG + C[1], 0, 255);
    Entry.B = std::clamp(AB + C[2], 0, 255);
}

void CMapWindow::prepareFloorLight(int Floor)
{
    const int PlayerFloor = GetPlayerFloorIndex();
    const bool Underground = PlayerAbsZ > 7;
    // On the player's floor, the light gathered so far is first cut to four fifths.
    if (Floor != 0 && Floor == PlayerFloor)
        for (auto& Column : LightMap)
            for (TLightValue& Entry : Column)
                Entry = Dimmed(Entry);
    // The floor whose absolute floor is the first underground one gets the
    // daylight that falls through openings of the surface above it.
    const bool BelowSurface = Floor == PlayerAbsZ + PlayerFloor - 8 && Floor < MAPSIZE_Z - 1;
    for (int x = 0; x < MAPSIZE_X; ++x)
        for (int y = 0; y < MAPSIZE_Y; ++y)
        {
            TObject First;
            if (Floor != 0)
                GetFirstObject(x, y, Floor, First);
            // For floor 0, First is never read, because the || ends the test before IsBankObject.
            // Fields that let light through keep four fifths of their earlier light, if that is
            // brighter.
            if (Floor == 0 || IsBankObject(First))
            {
                const TLightValue Remembered = LightMap[x][y];
                setFieldAmbientLight(Underground ? 0 : GetAmbientBrightness(), x, y);
                if (Floor > 0 && FieldHasLightThrough(x, y, Floor))
                    RaiseTo(LightMap[x][y], Dimmed(Remembered));
            }
            // On that floor, a field takes daylight, one step dimmer, when the field diagonally
            // up-left of it on the next floor lets light through.
            if (BelowSurface && x > 0 && y > 0 && FieldHasLightThrough(x - 1, y - 1, Floor + 1))
                setFieldAmbientLight(GetAmbientBrightness() - 1, x, y);
        }
}

void CMapWindow::addLightSource(int x, int y, int Floor, int Brightness, TRGBColor Colour)
{
    if (Brightness < 1)
        return;
    const int X = x + ViewOffsetX, Y = y + ViewOffsetY;
    // Light reaches every kept-map field within Brightness-1 fields of the source's field, on each
    // axis.
    const int CX = X / FIELD_SIZE, CY = Y / FIELD_SIZE;
    // Only fields of the kept map can take light, whatever the reach.
    const int64_t Reach = Brightness;
    const int First[2] = {static_cast<int>(std::max<int64_t>(0, CX - Reach + 1)),
                          static_cast<int>(std::max<int64_t>(0, CY - Reach + 1))};
    const int Last[2] = {static_cast<int>(std::min<int64_t>(MAPSIZE_X - 1, CX + Reach - 1)),
                         static_cast<int>(std::min<int64_t>(MAPSIZE_Y - 1, CY + Reach - 1))};
    for (int fx = First[0]; fx <= Last[0]; ++fx)
        for (int fy = First[1]; fy <= Last[1]; ++fy)
        {
            const int DX = X - (fx * FIELD_SIZE + 16), DY = Y - (fy * FIELD_SIZE + 16);
            const int d = static_cast<int>(std::sqrt(static_cast<float>(DX * DX + DY * DY)));
            // The weight falls by 1 per pixel from the field centre, and the channels are colour
            // times weight over 160. With brightness 2 and white light, the own field gets 255 *
            // 64 / 160 = 102, and the next field gets 51.
            const int64_t w = Reach * 32 - d;
            int64_t L[3] = {Colour.Red * w / 160, Colour.Green * w / 160, Colour.Blue * w / 160};
            TObject Bottom;
            GetObject(fx, fy, Floor, 0, Bottom);
            // A field whose bottom object is not a bank keeps four fifths. Negative weights clamp
            // to 0, and the 64-bit maths keeps large brightness values from overflowing.
            if (!IsBankObject(Bottom))
                for (int64_t& Channel : L)
                    Channel = Channel * 4 / 5;
            const TLightValue Light{static_cast<int>(std::clamp<int64_t>(L[0], 0, 255)),
                                    static_cast<int>(std::clamp<int64_t>(L[1], 0, 255)),
                                    static_cast<int>(std::clamp<int64_t>(L[2], 0, 255))};
            RaiseTo(LightMap[fx][fy], Light);
        }
}

TLightValue CMapWindow::getFieldLight(int FieldX, int FieldY) const
{
    // Fields outside the map repeat the nearest edge field, so the quads on the border shade
    // evenly.
    return LightMap[std::clamp(FieldX, 0, MAPSIZE_X - 1)][std::clamp(FieldY, 0, MAPSIZE_Y - 1)];
}

int CMapWindow::getFieldBrightness(int FieldX, int FieldY) const
{
    ASSERT1(In(FieldX,0,MAPSIZE_X-1), FieldX);
    ASSERT1(In(FieldY,0,MAPSIZE_Y-1), FieldY);
    // With light effects off, every field counts as fully bright.
    if (!LightEffects)
        return 255;
    const TLightValue& Entry = LightMap[FieldX][FieldY];
    return (Entry.R + Entry.G + Entry.B) / 3;
}

void CMapWindow::drawLightMap()
{
    for (int i = 0; i < LIGHT_QUAD_ROWS; ++i)
        for (int j = 0; j < LIGHT_QUAD_COLUMNS; ++j)
        {
            const int Quad = i * LIGHT_QUAD_COLUMNS + j;
            // Each quad is a field square moved half a field up and left, so its corners sit on
            // the centres of fields (j-1, i-1), (j, i-1), (j-1, i) and (j, i), which give the four
            // corner colours.
            LightRects[static_cast<size_t>(Quad)] = TRect{
                j * FIELD_SIZE - ViewOffsetX - 16, i * FIELD_SIZE - ViewOffsetY - 16, FIELD_SIZE, FIELD_SIZE};
            const TLightValue Corners[4] = {getFieldLight(j - 1, i - 1), getFieldLight(j, i - 1),
                                            getFieldLight(j - 1, i), getFieldLight(j, i)};
            int* Colours = LightColours.data() + static_cast<size_t>(Quad) * 12;
            for (int k = 0; k < 4; ++k)
            {
                Colours[3 * k] = Corners[k].R;
                Colours[3 * k + 1] = Corners[k].G;
                Colours[3 * k + 2] = Corners[k].B;
            }
        }
    GetSurface()->drawLightMap(TEMP_SURFACE, LIGHT_QUADS, LightRects.data(), LightColours.data());
}
