// The light map's values on fixed scenes: day, night, underground with a lamp,
// daylight through an opening, a roof that cuts a lamp's light off, the
// strongest source winning, and a source whose reach exceeds the map.
#include "MapViewFixture.h"

#include "foundation/Options.h"
#include "world/Effects.h"
#include "world/Light.h"
#include "world/Map.h"
#include "world/MapScroll.h"

#include <gtest/gtest.h>

using namespace MapTest;

namespace
{
class LightMap : public CMapViewTest
{
protected:
    void grounds(int Floor)
    {
        for (int x = 0; x < MAPSIZE_X; ++x)
            for (int y = 0; y < MAPSIZE_Y; ++y)
                Put(x, y, Floor, GROUND);
    }
    void paint()
    {
        View.setSize(480, 352);
        View.paint(SCREEN_SURFACE, 0, 0);
    }
    void expectLight(int x, int y, int R, int G, int B)
    {
        TLightValue L = View.getFieldLight(x, y);
        EXPECT_EQ(R, L.R) << x << "," << y;
        EXPECT_EQ(G, L.G) << x << "," << y;
        EXPECT_EQ(B, L.B) << x << "," << y;
    }
    void expectEverywhere(int R, int G, int B)
    {
        for (int x = 0; x < MAPSIZE_X; ++x)
            for (int y = 0; y < MAPSIZE_Y; ++y)
                expectLight(x, y, R, G, B);
    }
    CMapWindow View;
};
} // namespace

TEST_F(LightMap, DaylightLeavesTheViewUnchangedAndNightIsBasicBrightness)
{
    grounds(0);
    paint();
    expectEverywhere(255, 255, 255);
    EXPECT_EQ(255, View.getFieldBrightness(3, 3));
    AmbienteActualBrightness = 0;
    paint();
    expectEverywhere(25, 25, 32);
    EXPECT_EQ(27, View.getFieldBrightness(3, 3));
    // A reddish dusk: the ambient red scales the basic light of all channels.
    AmbienteActualBrightness = 100;
    AmbienteActualColor = TRGBColor(255, 102, 51);
    paint();
    const int AR = 100, AG = 102 * 100 / 255, AB = 51 * 100 / 255;
    expectEverywhere(AR + 200 * 32 / 255 * (255 - AR) / 255, AG + 200 * 32 / 255 * (255 - AR) / 255,
                     AB + 255 * 32 / 255 * (255 - AR) / 255);
    LightEffects = false;
    EXPECT_EQ(255, View.getFieldBrightness(3, 3));
    EXPECT_THROW(View.getFieldBrightness(MAPSIZE_X, 3), TMyException);
    EXPECT_THROW(View.getFieldBrightness(3, -1), TMyException);
}

TEST_F(LightMap, UndergroundALampLightsByDistanceAndGround)
{
    PlayerZ = 8;
    BasicBrightness = 0;
    AmbienteActualBrightness = 255;
    grounds(2);
    paint();
    expectEverywhere(0, 0, 0);
    Put(4, 4, 2, LAMP);
    ClearMapPoint(12, 4, 2, true);
    Put(12, 4, 2, LAMP); // no ground under it
    paint();
    expectLight(4, 4, 255, 255, 255);
    expectLight(5, 4, 204, 204, 204);
    expectLight(6, 4, 153, 153, 153);
    expectLight(5, 5, 183, 183, 183);
    expectLight(8, 4, 51, 51, 51);
    expectLight(4, 9, 0, 0, 0); // beyond its reach
    expectLight(12, 4, 204, 204, 204);
    expectLight(11, 4, 204, 204, 204); // the ground beside it takes the full light
}

TEST_F(LightMap, DaylightFallsThroughAnOpeningToTheFirstFloorBelow)
{
    PlayerZ = 8; // floor index 2; the surface is floor index 3
    BasicBrightness = 32;
    grounds(0);
    grounds(1);
    grounds(2);
    Put(4, 4, 3, HOLE);
    paint();
    expectLight(5, 5, 254, 254, 254);
    expectLight(4, 4, 32, 32, 32);
    expectLight(6, 5, 32, 32, 32);
}

TEST_F(LightMap, ARoofCutsALampOffExceptWhereLightPassesThrough)
{
    AmbienteActualBrightness = 0;
    grounds(0);
    for (int x = 2; x <= 5; ++x)
        for (int y = 2; y <= 5; ++y)
            Put(x, y, 1, ROOF);
    Put(4, 3, 1, HOLE);
    Put(3, 3, 0, LAMP);
    paint();
    ASSERT_EQ(7, View.getFloorLimit());
    expectLight(3, 3, 25, 25, 32);
    expectLight(4, 3, 163, 163, 163);
    expectLight(6, 3, 102, 102, 102);
    // Under the roof the player sees no floor above, and the lamp light stays.
    Put(7, 5, 1, ROOF);
    paint();
    EXPECT_EQ(0, View.getFloorLimit());
    expectLight(3, 3, 255, 255, 255);
}

TEST_F(LightMap, TheStrongestSourceWinsPerChannelAndReachStaysInTheMap)
{
    AmbienteActualBrightness = 0;
    BasicBrightness = 0;
    grounds(0);
    paint();
    View.addLightSource(3 * 32 - 32 + 16, 3 * 32 - 32 + 16, 0, 3, TRGBColor(255, 0, 0));
    View.addLightSource(4 * 32 - 32 + 16, 3 * 32 - 32 + 16, 0, 3, TRGBColor(0, 0, 255));
    expectLight(3, 3, 153, 0, 102);
    expectLight(4, 3, 102, 0, 153);
    View.addLightSource(0, 0, 0, 0, TRGBColor(255, 255, 255));
    expectLight(0, 0, 0, 0, 0);
    // A reach far beyond the map lights what is in the map, and nothing more.
    View.addLightSource(100, 100, 0, 2000000000, TRGBColor(255, 255, 255));
    expectEverywhere(255, 255, 255);
}
