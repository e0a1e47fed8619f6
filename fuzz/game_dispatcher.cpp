// The game server's messages through the dispatcher with every game handler,
// against the live world model and game state (the chat model included) and
// the game screen's window hooks. Every input starts from models reset to
// their state after a login and the same full map (the player on a patch of
// grass, a rat beside it), and is then dispatched as the body of one packet:
// the framing and the cipher have their own target, and here every cycle goes
// to the handlers.
#include "FuzzSupport.h"

#include "net/ConnectionState.h"
#include "net/Dispatcher.h"
#include "net/Network.h"
#include "state/Talk.h"
#include "tests/net/MapMessageBuilder.h"
#include "world/Creatures.h"
#include "world/Map.h"
#include "world/MapScroll.h"
#include "world/Objects.h"
#include "world/Player.h"
#include "world/Walking.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace MapBytes;

namespace
{
constexpr uint32_t HERO = 0x10000001;
constexpr uint32_t RAT = 0x40000001;
std::vector<uint8_t> StartMap;

void Dispatch(const std::vector<uint8_t>& Messages)
{
    if (Messages.empty())
        return;
    // The first message moves the state on, as on a new game connection.
    if (ConnectionState != OFFLINE)
        SetConnectionState(CONNECTED_GAME);
    TByteBufferReader Reader(Messages.data(), int(Messages.size()));
    DispatchServerMessages(Reader);
}

void Connect()
{
    if (PlayerSocket == nullptr)
        PlayerSocket = new CPlayerSocket();
    SetConnectionState(GAME_RUNNING);
}

bool Prepare()
{
    FuzzSupport::PrepareGame();
    StartMap = FullMap(1000, 1000, 7,
                       [](int rx, int ry, int rz)
                       {
                           if (rz == 1 && rx == 3 && ry == 3)
                               return TField{Object(101)};
                           // Grass only around the player keeps the start cheap.
                           if (rz != 0 || rx < 5 || rx > 11 || ry < 3 || ry > 9)
                               return TField{};
                           TField Field = {Object(100)};
                           if (rx == 8 && ry == 6)
                               Field.push_back(NewCreature(HERO, "Hero"));
                           if (rx == 10 && ry == 6)
                               Field.push_back(NewCreature(RAT, "rat"));
                           return Field;
                       });
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    static bool Ready = Prepare();
    (void)Ready;
    // One packet holds at most the receive buffer.
    if (Size + 16 > size_t(RECEIVE_BUFFER_SIZE))
        return 0;
    FuzzSupport::ResetModels();
    PlayerID = HERO;
    Connect();
    Dispatch(StartMap);
    if (ConnectionState != GAME_RECEIVED)
        std::abort(); // the start map itself must always be understood
    Dispatch(std::vector<uint8_t>(Data, Data + Size));
    FuzzSupport::ResetModels();
    return 0;
}
