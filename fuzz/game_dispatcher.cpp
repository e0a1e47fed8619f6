// The game server's messages through the dispatcher with every game handler,
// against the live world model and game state (the chat model included).
// Every input starts from the same full map (the player on a patch of grass,
// a rat beside it) and is then dispatched as one packet of game messages. The
// packets travel as in the first state of a game connection, not enciphered:
// the cipher has its own target, and here every cycle goes to the handlers.
#include "foundation/MessageQueue.h"
#include "foundation/Paths.h"
#include "net/ConnectionState.h"
#include "net/Dispatcher.h"
#include "net/Network.h"
#include "state/Talk.h"
#include "tests/net/MapMessageBuilder.h"
#include "tests/support/TestHooks.h"
#include "world/Automap.h"
#include "world/Creatures.h"
#include "world/Map.h"
#include "world/MapScroll.h"
#include "world/Objects.h"
#include "world/Player.h"
#include "world/Walking.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace MapBytes;

namespace
{
constexpr uint32_t HERO = 0x10000001;
constexpr uint32_t RAT = 0x40000001;
std::string ScratchDirectory;
std::vector<uint8_t> StartPacket;

void RemoveScratchDirectory()
{
    std::error_code Ignored;
    std::filesystem::remove_all(ScratchDirectory, Ignored);
}

// The small type file next to the build: $NEMRA_BINARY_DIR/data, or the data
// folder beside the folder of this program.
std::string TypeFile()
{
    if (const char* Binary = std::getenv("NEMRA_BINARY_DIR"))
        return std::string(Binary) + "/data/Nemra.dat";
    std::error_code Error;
    std::filesystem::path Self = std::filesystem::read_symlink("/proc/self/exe", Error);
    return (Self.parent_path().parent_path() / "data" / "Nemra.dat").string();
}

std::vector<uint8_t> Packet(const std::vector<uint8_t>& Messages)
{
    std::vector<uint8_t> Body = {uint8_t(Messages.size()), uint8_t(Messages.size() >> 8)};
    Body.insert(Body.end(), Messages.begin(), Messages.end());
    while (Body.size() % 8 != 0)
        Body.push_back(0);
    uint32_t Checksum = Adler32Checksum(Body.data(), uint32_t(Body.size()));
    size_t L = Body.size() + 4;
    std::vector<uint8_t> Result = {uint8_t(L),
                                   uint8_t(L >> 8),
                                   uint8_t(Checksum),
                                   uint8_t(Checksum >> 8),
                                   uint8_t(Checksum >> 16),
                                   uint8_t(Checksum >> 24)};
    Result.insert(Result.end(), Body.begin(), Body.end());
    return Result;
}

void Dispatch(const std::vector<uint8_t>& Bytes)
{
    // The first message of the packet moves the state on; the rest of the
    // packet is read as it was framed.
    if (ConnectionState != OFFLINE)
        SetConnectionState(CONNECTED_GAME);
    DropReceivedData();
    std::memcpy(ReceiveBuffer, Bytes.data(), Bytes.size());
    NextToWrite = PacketsEnd = int(Bytes.size());
    EventPacketReceived();
}

// Closes the channel tabs that the input opened and empties the console, as
// when the player leaves the game, so that every input meets the same chat
// model and nothing of it is left at exit.
void ResetChat()
{
    for (int i = ConsoleFilterList.min; i <= ConsoleFilterList.max; ++i)
        if (TConsoleFilter* Entry = ConsoleFilterList.at(i))
            DeleteTextBuffer(Entry->TextBuffer);
    ClearTalk();
}

void Connect()
{
    if (PlayerSocket == nullptr)
        PlayerSocket = new CPlayerSocket();
    SetConnectionState(GAME_RUNNING);
}

bool Prepare()
{
    LoadObjectTypes(TypeFile().c_str());
    char Template[] = "/tmp/nemra-fuzz-XXXXXX";
    if (mkdtemp(Template) == nullptr)
        std::abort();
    ScratchDirectory = Template;
    std::atexit(RemoveScratchDirectory);
    std::filesystem::create_directory(ScratchDirectory + "/Automap");
    std::snprintf(UserDirectory, sizeof(UserDirectory), "%s", Template);
    InitAutomap();
    // The dispatcher holds every game handler already; the chat model's
    // hooks free the channel records that the talk handlers queue.
    InstallQuietHooks();
    InstallGameStateHooks();
    InitTalk();
    Beat = 50;
    SpeedA = 857.36;
    SpeedB = 261.29;
    SpeedC = -4795.01;
    StartPacket = Packet(FullMap(1000, 1000, 7,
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
                                 }));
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
    MessageQueue.clearMessages();
    ClearCreatures();
    PlayerID = HERO;
    Connect();
    Dispatch(StartPacket);
    if (ConnectionState != GAME_RECEIVED)
        std::abort(); // the start map itself must always be understood
    Dispatch(Packet(std::vector<uint8_t>(Data, Data + Size)));
    MessageQueue.clearMessages();
    ResetChat();
    return 0;
}
