// Shared support of the tests of the inventory, automap, status, combat,
// container and skills windows: a drawing fixture with a few
// object types, the player's creature record, clean options and queues, and
// readers of what the windows sent to the server and posted to the control
// layer.
#pragma once

#include "../gui/GuiTestSupport.h"
#include "gui/Keys.h"
#include "world/Creatures.h"
#include "world/Objects.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace StatusGroupTest
{
// Object types of the tests.
enum : int
{
    SWORD = 100,    // plain
    COINS = 101,    // stackable
    ROPE = 102,     // used on a target
    BACKPACK = 103, // container
    STATUE = 104,   // cannot be moved
    LAST_TEST_TYPE = STATUE,
};

constexpr uint32_t PLAYER_ID = 0x10000001;

// The modifier keys held with a click or a key.
constexpr int SHIFT_KEY = KEYFLAG_SHIFT;
constexpr int CTRL_KEY = KEYFLAG_CTRL;
constexpr int ALT_KEY = KEYFLAG_ALT;

class CStatusGroupTest : public GuiTest::CGuiDrawingTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The client message written since the last call, readable ("move
    // 65535,3,0 101 0 > 65535,1,0 5"), or "" when none was.
    static std::string takeSent();
    // The queued internal messages as (type, Data1), emptied.
    static std::vector<std::pair<int, intptr_t>> takePosted();
    // Empties the status line.
    static void clearStatus();
    // The player's own creature record (made in SetUp).
    static TCreature* player();
};

TObject Object(int Type, int Data = 0);
} // namespace StatusGroupTest
