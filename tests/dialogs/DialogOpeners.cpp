/*
 * Builds the world state or server data that three dialogs need and opens each of them through the
 * harness. The move and channel-list dialogs are reached by posting their message and pumping, and
 * the text editor by showing its factory's frame. Each call leaves the dialog open in the harness.
 */
#include "tests/dialogs/DialogOpeners.h"

#include "app/ControlState.h"
#include "app/InputObjects.h"
#include "dialogs/DialogFactory.h"
#include "foundation/MessageQueue.h"
#include "net/ItemHandlers.h"
#include "world/Objects.h"

#include <cstring>

namespace DialogTest
{
namespace
{
constexpr int GOLD_COIN = 116;
}

void OpenMoveObjects(CDialogHarness& H)
{
    TObject Coins;
    InitObject(Coins, 40, GOLD_COIN);
    SetDraggedObject(Coins, 2, 32100, 32200, 7);
    MoveDestinationX = 65535;
    MoveDestinationY = 65;
    MoveDestinationZ = 3;
    H.postAndPump(MESSAGE_MOVE_OBJECTS);
}

void OpenEditText(CDialogHarness& H, int ObjectType)
{
    TEditTextRecord Record;
    Record.EditID = 77;
    Record.ObjectType = static_cast<uint16_t>(ObjectType);
    Record.MaxLength = 100;
    // The record holds the text through a smart pointer, so the text made here goes with the
    // record when the function returns.
    Record.Text.reset(NewMessageText("Hi"));
    H.open(DialogFactory::createEditTextDialog(Record));
}

void OpenChannelList(CDialogHarness& H)
{
    // The count, then the ids.
    const int32_t IDs[4] = {3, 2, 7, 0xFFFF};
    // Copied into a bare char block because the message carries its data as two integer-sized
    // words. Here the first word holds the count and ids, and the second holds the names.
    auto* Block = new char[sizeof(IDs)];
    std::memcpy(Block, IDs, sizeof(IDs));
    // The names sit in 30-character slots in the order of the ids. The value-initialising ()
    // zero-fills the block, so each slot ends in a terminator whatever its length.
    auto* Names = new char[90]();
    std::strcpy(Names, "Trade");
    std::strcpy(Names + 30, "Help");
    std::strcpy(Names + 60, "My Channel");
    H.postAndPump(MESSAGE_CHANNEL_LIST, reinterpret_cast<intptr_t>(Block), reinterpret_cast<intptr_t>(Names));
}
} // namespace DialogTest
