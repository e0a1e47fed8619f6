/*
 * Sets up a small, fixed world for the status-group tests and reads back what the code under test
 * sends. SetUp builds a fresh object-type table with five defined types, creates a player creature
 * with no skull and no war flag, and empties the inventory, container views, object records and
 * message queue. It also sets fixed option and player values and zeroes the highlight deadlines.
 * TearDown clears the same state and deletes the table. takeSent turns the client message in
 * SendBuffer into a short text and rewinds the writer; takePosted drains the message queue.
 */
#include "StatusGroupTestSupport.h"

#include "app/ControlState.h"
#include "app/InputObjects.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "gui/DeferredDelete.h"
#include "gui/TutorialHints.h"
#include "net/ClientMessages.h"
#include "net/Communication.h"
#include "net/Network.h"
#include "state/Bubbles.h"
#include "state/ContainerViews.h"
#include "state/Inventory.h"
#include "state/Market.h"
#include "world/Automap.h"
#include "world/Creatures.h"
#include "world/Map.h"
#include "world/Objects.h"
#include "world/Player.h"

namespace StatusGroupTest
{
namespace
{
// Every defined type gets one sprite of exact size 32, numbered from the type's distance to SWORD:
// SWORD gets sprite 1 and SWORD + 3 gets sprite 4. The flags are set in addition to any already
// set on the entry.
void DefineType(int Type, std::initializer_list<int> Flags)
{
    TObjectType& T = ObjectProperties->at(Type);
    T.Width = T.Height = T.Layers = T.PatternWidth = T.PatternHeight = T.PatternDepth = T.Phases = 1;
    T.ExactSize = 32;
    T.Sprites = new uint32_t[1]{static_cast<uint32_t>(Type - SWORD + 1)};
    for (int Flag : Flags)
        T.Flags.set(static_cast<size_t>(Flag));
}

// Reads two bytes as a little-endian 16-bit value; bytes 0x34 then 0x12 give 0x1234.
int Word(int At)
{
    return SendBuffer[At] | (SendBuffer[At + 1] << 8);
}

// x,y,z at At (5 bytes).
std::string Place(int At)
{
    // Two words and a byte, written as "x,y,z".
    return std::to_string(Word(At)) + "," + std::to_string(Word(At + 2)) + "," + std::to_string(SendBuffer[At + 4]);
}

// A place with its type and stack position (8 bytes).
std::string ObjectPlace(int At)
{
    // Adds the word at At + 5 and the byte at At + 7 after the place, separated by spaces.
    return Place(At) + " " + std::to_string(Word(At + 5)) + " " + std::to_string(SendBuffer[At + 7]);
}
} // namespace

// InitObject takes the data before the type, the reverse of this helper's order.
TObject Object(int Type, int Data)
{
    TObject Result;
    InitObject(Result, Data, Type);
    return Result;
}

void CStatusGroupTest::SetUp()
{
    GuiTest::CGuiDrawingTest::SetUp();
    // The previous test's table is deleted before a new one is made; TearDown leaves the pointer
    // null, so this delete is then a no-op.
    delete ObjectProperties;
    ObjectProperties = new TCheckedVector<TObjectType>(100, LAST_TEST_TYPE);
    DefineType(SWORD, {TAKE});
    DefineType(COINS, {TAKE, CUMULATIVE});
    DefineType(ROPE, {TAKE, USEWITH});
    DefineType(BACKPACK, {TAKE, CONTAINER});
    DefineType(STATUE, {UNMOVABLE});
    ClearCreatures();
    // The creature and PlayerID both use PLAYER_ID, which is what player() looks up.
    TCreature* Player = NewCreature(0, PLAYER_ID);
    PlayerID = PLAYER_ID;
    Player->PKFlag = SKULL_NONE;
    Player->GUILDFlag = 0;
    ClearInventory();
    TContainerViewManager::getInstance().Views.clear();
    ClearObjectRecords();
    ContextCreatureID = 0;
    MoveDestinationX = MoveDestinationY = MoveDestinationZ = 0;
    ClassicControl = false;
    AttackMode = 2;
    ChaseMode = 0;
    SecureMode = true;
    PvPMode = 0;
    PlayerVocation = 1;
    PlayerStateFlags = 0;
    AutomapHighlightDeadline = BodySlotHighlightDeadline = ContainerHighlightDeadline = 0;
    StatusWindowHighlightDeadline = 0;
    MessageQueue.clearMessages();
    // Rewinding the writer empties the buffer as far as takeSent is concerned.
    SendWriter.Position = 0;
    clearStatus();
}

void CStatusGroupTest::TearDown()
{
    // Deferred components are destroyed first, while the creatures, inventory and object table
    // they may refer to still exist.
    DeleteDeferredComponents();
    MessageQueue.clearMessages();
    TContainerViewManager::getInstance().Views.clear();
    ClearInventory();
    ClearObjectRecords();
    ClearCreatures();
    PlayerID = 0;
    delete ObjectProperties;
    // Nulled so that the next SetUp's delete does nothing.
    ObjectProperties = nullptr;
    GuiTest::CGuiDrawingTest::TearDown();
}

void CStatusGroupTest::clearStatus()
{
    SetStatusMessage(nullptr);
    StatusMessage[0] = 0;
}

TCreature* CStatusGroupTest::player()
{
    return GetCreature(PLAYER_ID);
}

std::string CStatusGroupTest::takeSent()
{
    // The writer is rewound even when nothing readable was written, so each call sees only what
    // was written since the last one.
    const int End = SendWriter.Position;
    SendWriter.Position = 0;
    // The type byte is at index 8, so a position of 8 or less means no message; for example, a
    // position of 0 gives "".
    if (End <= 8)
        return "";
    switch (SendBuffer[8])
    {
    // The fields follow the type byte: the object place at 9 to 16, the destination at 17 to 21
    // and the byte at 22. This gives texts such as "move 1,2,7 3 0 > 4,5,7 1".
    case CMOVEOBJECT:
        return "move " + ObjectPlace(9) + " > " + Place(17) + " " + std::to_string(SendBuffer[22]);
    case CUSEOBJECT:
        return "use " + ObjectPlace(9) + " " + std::to_string(SendBuffer[17]);
    case CUSETWOOBJECTS:
        return "use-with " + ObjectPlace(9) + " > " + ObjectPlace(17);
    case CLOOKATPOINT:
        return "look " + ObjectPlace(9);
    case CCLOSECONTAINER:
        return "close " + std::to_string(SendBuffer[9]);
    case CUPCONTAINER:
        return "up " + std::to_string(SendBuffer[9]);
    case CSEEKINCONTAINER:
        return "seek " + std::to_string(SendBuffer[9]) + " " + std::to_string(Word(10));
    case CSETTACTICS:
        return "tactics " + std::to_string(SendBuffer[9]) + "," + std::to_string(SendBuffer[10]) + "," +
               std::to_string(SendBuffer[11]) + "," + std::to_string(SendBuffer[12]);
    case CGOPATH:
        return "go-path";
    case CSTOP:
        return "stop";
    // Any other type is reported by its number, so a test can still tell which message was sent.
    default:
        return "message " + std::to_string(SendBuffer[8]);
    }
}

std::vector<std::pair<int, intptr_t>> CStatusGroupTest::takePosted()
{
    std::vector<std::pair<int, intptr_t>> Posted;
    // Each message's data is released and the message is deleted as it is taken, so the queue is
    // empty afterwards.
    while (!MessageQueue.isEmpty())
    {
        TQueuedMessage* Message = MessageQueue.getMessage();
        Posted.emplace_back(Message->Type, Message->Data1);
        Message->releaseData();
        delete Message;
    }
    return Posted;
}
} // namespace StatusGroupTest
