// The sweeps of the side windows and the keys: the real game screen (main
// window, console, columns and every side window) with the real dialog
// factories, the generated object types, a player standing on an empty map,
// and the states a player's world reaches, each built afresh on demand.
#pragma once

#include "../screen/ScreenTestSupport.h"

#include <functional>
#include <string>
#include <vector>

class CTextBuffer;

namespace SweepTest
{
struct TWorldState
{
    const char* Name;
    std::function<void()> Enter;
    // Whether the state is there once entered.
    std::function<bool()> Reached;
};

class CGameWorldSweep : public ScreenTest::CScreenTest
{
public:

    // Throws away the screen and everything open, and builds the title screen again.
    void restart();
    // The game screen with the player in the world.
    void enterWorld();
    void openContainer();
    void openTrade();
    void openNPCTrade();
    void openChannelAndPrivateChat();
    // The title screen, the character list, in the game, a dialog open, a
    // container and a trade open, a channel and a private conversation open.
    std::vector<TWorldState> states();

    // What the control layer does after an input: runs the dialogs the input
    // led to, deletes what was put aside, and draws a frame.
    void settle();
    // Empties the queue, the senders' buffer and the action state.
    void tidy();

    // The buffers of the channel and the private conversation opened last.
    CTextBuffer* ChatBuffers[2] = {};

protected:
    void SetUp() override;
    void TearDown() override;
};
} // namespace SweepTest
