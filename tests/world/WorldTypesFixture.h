// Loading the generated object-type files for the tests of the type tables,
// the object stacks and the effects.
#pragma once

#include "foundation/Exception.h"
#include "world/Objects.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

inline std::string SmallTypeFile()
{
    return std::string(NEMRA_BINARY_DIR) + "/data/Nemra.dat";
}

inline std::string FullTypeFile()
{
    return std::string(NEMRA_BINARY_DIR) + "/data/full/Nemra.dat";
}

// The text of the TMyException that Action throws.
inline std::string ThrownText(const std::function<void()>& Action)
{
    try
    {
        Action();
    }
    catch (const TMyException& e)
    {
        return e.getText();
    }
    catch (PROGRAM_ERROR Code)
    {
        return "program error " + std::to_string(static_cast<int>(Code));
    }
    return "<no exception>";
}

// An object as the map handlers make it; creatures carry their id as data.
inline TObject MakeObject(int Type, int Data = 0)
{
    TObject Object;
    InitObject(Object, Data, Type);
    return Object;
}

// The creature ids the map reported as gone, for CreatureRemovedCallback.
inline std::vector<uint32_t> ReportedCreatures;
inline void RecordReportedCreature(uint32_t CreatureID)
{
    ReportedCreatures.push_back(CreatureID);
}

// Item types of the small generated file used by several tests.
enum : int
{
    GRASS = 100,
    STONE_FLOOR = 101,
    WATER = 102,
    SWAMP = 103,
    LAVA = 104,
    GRASS_BORDER = 105,
    WALL_HOOK1 = 106,
    WALL_HOOK2 = 107,
    ROOF_WINDOW = 108,
    DOOR_FRAME = 109,
    DOOR = 110,
    LADDER = 111,
    STAIRS = 112,
    TABLE = 113,
    CRATE = 114,
    BACKPACK = 115,
    GOLD_COIN = 116,
    BOTTLE = 118,
    SPLASH = 119,
    PICTURE = 120,
    TORCH = 121,
    LAMP_POST = 122,
    BIG_TREE = 123,
    WIDE_BENCH = 124,
    LETTER = 125,
    BOOK = 126,
    SWORD = 127,
    SHIELD = 128,
    HELMET = 129,
    RING = 130,
    DUST = 131,
    ROPE = 132,
    ENERGY_FIELD = 133,
    CURIOUS_STONE = 134,
    CHAIR = 135,
    WORN_SWORD = 136,
    APPLE_UPPER = 137,
    APPLE_LOWER = 138,
    TAPESTRY = 139,
    SIGN = 140,
    PEDESTAL = 141,
    PLANT_POT = 142,
    STATUE = 143,
    ROOF_TILE = 144,
};

// The small type file loaded for every test of a suite.
class SmallTypes : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LoadObjectTypes(SmallTypeFile().c_str()); }
    static void TearDownTestSuite() { DeleteObjectTypes(); }
    void SetUp() override
    {
        if (ObjectProperties == nullptr)
            LoadObjectTypes(SmallTypeFile().c_str());
    }
};
