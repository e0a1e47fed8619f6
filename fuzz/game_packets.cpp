// The game connection's packets: framing, checksum and deciphering, then the
// game server's messages. The first input byte chooses the form: bit 0 a raw
// received stream or message bytes that the target frames itself; bits 1 to 3
// the connection's state: 0b001 its first state, whose first packet (the
// challenge) arrives not enciphered, any other value the running game, where
// every packet is enciphered; bits 2 to 7 the size of the pieces in which the
// socket hands the stream over. The challenge's answer enciphers the login
// with RSA, which costs some ten times the rest of an input and goes the same
// way for every challenge: the process answers one challenge with the login
// with its first input, and the inputs meet a client with no character chosen,
// which refuses the challenge before the login and ends the connection. The
// login's fresh key left the rest of such an input unreadable anyway.
#include "FuzzSupport.h"

#include "net/ConnectionState.h"
#include "net/Dispatcher.h"
#include "net/Network.h"
#include "net/XTEA.h"
#include "state/Account.h"
#include "world/Creatures.h"
#include "world/Objects.h"

#include <string>
#include <vector>

namespace
{
const uint8_t KEY[16] = {2, 7, 1, 8, 2, 8, 1, 8, 2, 8, 4, 5, 9, 0, 4, 5};
constexpr uint32_t HERO = 0x10000001;

void Nothing() {}
void NothingConnected(CPlayerSocket*) {}

bool Prepare()
{
    InitNetwork(NothingConnected, EventPacketReceived, Nothing);
    FuzzSupport::PrepareGame();
    // The challenge is answered for this character.
    TAccountManager& Account = TAccountManager::getInstance();
    Account.setLogin("account");
    Account.setPassword("secret");
    THostData Host;
    Host.setHost("localhost");
    Host.setPort(7172);
    Account.addCharacter("Hero", "World", 0, Host);
    Account.setActiveCharacterByName("Hero");
    return true;
}

// The one login with RSA: a challenge in the clear, answered. It runs with
// the first input that is not empty, whose coverage the fuzzer records.
bool AnswerOneChallenge()
{
    TAccountManager& Account = TAccountManager::getInstance();
    FuzzSupport::ResetModels();
    FuzzSupport::OpenConnection(KEY, CONNECTED_GAME);
    const uint8_t Challenge[] = {0x1F, 0x78, 0x56, 0x34, 0x12, 0x2A};
    FuzzSupport::Feed(FuzzSupport::Packet(Challenge, sizeof(Challenge), false), 64);
    SetConnectionState(OFFLINE);
    FuzzSupport::ResetModels();
    Account.setActiveCharacter(-1);
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    static bool Ready = Prepare();
    (void)Ready;
    if (Size < 1)
        return 0;
    static bool Answered = AnswerOneChallenge();
    (void)Answered;
    FuzzSupport::ResetModels();
    PlayerID = HERO;
    bool FirstState = (Data[0] & 0x0E) == 0x02;
    FuzzSupport::OpenConnection(KEY, FirstState ? CONNECTED_GAME : GAME_RUNNING);

    std::vector<uint8_t> Stream;
    if ((Data[0] & 1) != 0)
    {
        // In the first state only the first packet travels in the clear.
        const uint8_t* Messages = Data + 1;
        size_t Rest = Size - 1;
        if (FirstState)
        {
            size_t End = 0;
            while (End + 1 < Rest && !(Messages[End] == 0xFE && Messages[End + 1] == 0xFE))
                ++End;
            if (End + 1 >= Rest)
                End = Rest;
            Stream = FuzzSupport::Packet(Messages, End, false);
            Messages += std::min(End + 2, Rest);
            Rest -= std::min(End + 2, Rest);
        }
        std::vector<uint8_t> Enciphered = FuzzSupport::Frame(Messages, Rest, true);
        Stream.insert(Stream.end(), Enciphered.begin(), Enciphered.end());
    }
    else
        Stream.assign(Data + 1, Data + Size);
    FuzzSupport::Feed(Stream, 1 + Data[0] / 4 * 53);
    SetConnectionState(OFFLINE);
    FuzzSupport::ResetModels();
    return 0;
}
