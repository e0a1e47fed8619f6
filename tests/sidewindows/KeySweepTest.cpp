// Every key a player may press, as the frame window hands it on (the modifier
// first, then the key with the modifier's flag), in every state the world
// reaches: the function keys with and without Shift and Ctrl, Ctrl with each
// letter, the arrows with and without Ctrl, and the navigation block. What
// the key leads to runs and a frame is drawn; nothing may raise the client's
// exception.
#include "GameWorldSweep.h"

#include "../gui/InputSweep.h"
#include "../support/SweepShards.h"

#include "app/InputRouting.h"
#include "foundation/Exception.h"
#include "gui/Keys.h"

#include <gtest/gtest.h>

#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace
{
struct TKey
{
    std::string Name;
    int Modifier; // 0, KEYFLAG_SHIFT or KEYFLAG_CTRL
    int Key;
};

std::vector<TKey> Keys()
{
    std::vector<TKey> List;
    const std::pair<const char*, int> Modifiers[] = {{"", 0}, {"Shift+", KEYFLAG_SHIFT}, {"Ctrl+", KEYFLAG_CTRL}};
    for (const auto& [Prefix, Flag] : Modifiers)
        for (int n = 0; n < 12; ++n)
            List.push_back({Prefix + std::string("F") + std::to_string(n + 1), Flag, KEY_F1 + n});
    for (char Letter = 'a'; Letter <= 'z'; ++Letter)
        List.push_back({std::string("Ctrl+") + static_cast<char>(Letter - 'a' + 'A'), KEYFLAG_CTRL, Letter});
    const std::pair<const char*, int> Arrows[] = {
        {"Up", KEY_UP}, {"Down", KEY_DOWN}, {"Left", KEY_LEFT}, {"Right", KEY_RIGHT}};
    for (const auto& [Name, Key] : Arrows)
    {
        List.push_back({Name, 0, Key});
        List.push_back({std::string("Ctrl+") + Name, KEYFLAG_CTRL, Key});
    }
    const std::pair<const char*, int> Block[] = {{"Page Up", KEY_PAGEUP}, {"Page Down", KEY_PAGEDOWN},
                                                 {"Home", KEY_HOME},      {"End", KEY_END},
                                                 {"Insert", KEY_INSERT},  {"Delete", KEY_DELETE}};
    for (const auto& [Name, Key] : Block)
        List.push_back({Name, 0, Key});
    return List;
}

class KeySweep : public SweepTest::CGameWorldSweep, public ::testing::WithParamInterface<int>
{
};

TEST_P(KeySweep, EveryKeyInEveryStateLeavesTheClientRunning)
{
    const std::vector<TKey> All = Keys();
    const std::vector<SweepTest::TWorldState> States = states();
    SweepShards::CShard Shard(GetParam());
    int Cases = 0;
    for (const SweepTest::TWorldState& State : States)
    {
        SCOPED_TRACE(State.Name);
        for (const TKey& Key : All)
        {
            if (!Shard.mine())
                continue;
            SCOPED_TRACE(Key.Name);
            const std::string Entered = InputSweep::Attempt(State.Enter);
            if (!Entered.empty() || !State.Reached())
            {
                ADD_FAILURE() << "the state was not reached " << Entered;
                tidy();
                continue;
            }
            ++Cases;
            const std::string Failed = InputSweep::Attempt(
                [&]
                {
                    // The frame window: the modifier's own press, then the key with its flag.
                    if (Key.Modifier != 0)
                        HandleKey(Key.Modifier);
                    HandleKey(Key.Modifier | Key.Key);
                    settle();
                });
            if (!Failed.empty())
                ADD_FAILURE() << Failed;
            tidy();
        }
    }
    std::cout << "[ SWEEP    ] " << All.size() << " keys in " << States.size() << " states, " << Cases
              << " presses in this shard\n";
    Shard.expectTried(Cases);
}

INSTANTIATE_TEST_SUITE_P(Shard, KeySweep, SweepShards::Indexes());
} // namespace
