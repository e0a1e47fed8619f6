/*
 * Carries the client through login and the early game connection. The two login senders put a
 * fresh random key, the account texts and more into a 128-byte block, encipher it in place with
 * the RSA key and install the same key through SetSymmetricKey. The connection check shares its
 * counters and its whole-second timers among ResetConnectionCheck, MarkConnectionAlive, which
 * takes each received message type, and CheckConnectionAlive, which sends pings in rounds and says
 * whether the server still counts as alive. The Receive handlers read server replies, fill the
 * account and the globals PlayerID, Beat and the speeds, set the connection state and post net
 * messages for the interface.
 */
#include "net/Communication.h"

#include "foundation/Clock.h"
#include "foundation/Exception.h"
#include "foundation/HotKeys.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "foundation/Paths.h"
#include "foundation/Random.h"
#include "foundation/Stopwatch.h"
#include "foundation/SystemInformation.h"
#include "net/ConnectionState.h"
#include "net/Hooks.h"
#include "net/InternalMessages.h"
#include "net/Network.h"
#include "net/RSA.h"
#include "net/XTEA.h"
#include "state/Account.h"
#include "world/Creatures.h"
#include "world/Walking.h"
#include "world/WorldHooks.h"

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace
{
// The size of the enciphered login block; both senders fill it completely, with random bytes after
// the last field.
constexpr int RSA_BLOCK_SIZE = 128;
// Length of the symmetric key, drawn anew for each login and carried inside the block.
constexpr int KEY_SIZE = 16;

// The plain login block, the key and the system information never outlive
// the sender, whatever way it is left.
struct TLoginSecrets
{
    // Zeroed on construction and wiped by WipeSecret on destruction, also when an exception leaves
    // the sender; copying is deleted, so the object cannot be duplicated.
    uint8_t Block[RSA_BLOCK_SIZE];
    uint8_t Key[KEY_SIZE];
    uint8_t SystemInformation[SYSTEM_INFORMATION_SIZE];

    TLoginSecrets() { std::memset(this, 0, sizeof(*this)); }
    ~TLoginSecrets() { WipeSecret(this, sizeof(*this)); }
    TLoginSecrets(const TLoginSecrets&) = delete;
    TLoginSecrets& operator=(const TLoginSecrets&) = delete;
};

void DrawRandomBytes(uint8_t* Bytes, int Count)
{
    // Each byte keeps the low eight bits of one GetRandomNumber result.
    for (int i = 0; i < Count; ++i)
        Bytes[i] = static_cast<uint8_t>(GetRandomNumber());
}

// Writes a string into the login block; the caller has checked that it fits.
int PutString(uint8_t* Block, int Position, const char* Text)
{
    // Writes a two-byte little-endian length and then the text without its terminator, and returns
    // the next free position. Example: "abc" at position 17 stores 3 and 0 at 17 and 18, the text
    // at 19 to 21, and returns 22.
    size_t Length = std::strlen(Text);
    Block[Position] = static_cast<uint8_t>(Length);
    Block[Position + 1] = static_cast<uint8_t>(Length >> 8);
    std::memcpy(Block + Position + 2, Text, Length);
    return Position + 2 + static_cast<int>(Length);
}

// Enciphers the block; a failure names itself and the block's length, never
// its content.
void EncipherLoginBlock(uint8_t* Block, const char* FailureMessage)
{
    try
    {
        // The key object lives only for this call and the block is enciphered in place. Only
        // std::exception failures are rewrapped; other exception types pass through unchanged.
        TRSAAsymmetricKey Key;
        Key.initModulus();
        Key.encrypt(Block);
    }
    catch (const std::exception& Failure)
    {
        std::string Reason =
            std::string(Failure.what()) + " (block of " + std::to_string(RSA_BLOCK_SIZE) + " bytes)";
        throw TMyException(__FILE__, __LINE__, FailureMessage, "", 0, "", 0, Reason.c_str());
    }
}

// A refusal ends the login: its text in a box, the dialog that follows it,
// the line closed.
void ReceiveRefusal(TByteBufferReader& Reader, int FollowUp, intptr_t FollowUpData)
{
    // Posted in this order: the box with the server's text, then the follow-up (MESSAGE_ENTER_GAME
    // after a login-server error, MESSAGE_SELECT_CHARACTER with 300 after a game-server one), then
    // Disconnect and the OFFLINE state.
    char* Text = GetStringNew(Reader);
    PostMessageBox("Sorry", Text);
    PostNetMessage(FollowUp, FollowUpData, 0);
    Disconnect(false);
    SetConnectionState(OFFLINE);
}

void ReceiveInformation(TByteBufferReader& Reader)
{
    // Unlike a refusal, information leaves the connection and its state as they are.
    char* Text = GetStringNew(Reader);
    PostMessageBox("For Your Information", Text);
}

std::unique_ptr<CStopwatch> LatencyStopwatch;

CStopwatch& GetLatencyStopwatch()
{
    // Created on first use, counting milliseconds, so ResetConnectionCheck and the ping code never
    // find it empty.
    if (!LatencyStopwatch)
        LatencyStopwatch = std::make_unique<CStopwatch>(STOPWATCH_MILLISECONDS);
    return *LatencyStopwatch;
}
} // namespace

// ---------------------------------------------------------------- login messages

void SendAdminLogin(const char* AccountName, const char* Password, uint32_t ObjectFileSignature,
                    uint32_t SpriteFileSignature, uint32_t PictureFileSignature)
{
    try
    {
        ASSERT(AccountName!=NULL);
        ASSERT(Password!=NULL);
        // Both texts must fit the block; the account limits guarantee it.
        ASSERT2(strlen(AccountName) < TAccountManager::ACCOUNT_NAME_LENGTH, strlen(AccountName),
                TAccountManager::ACCOUNT_NAME_LENGTH);
        ASSERT2(strlen(Password) < TAccountManager::ACCOUNT_PASSWORD_LENGTH, strlen(Password),
                TAccountManager::ACCOUNT_PASSWORD_LENGTH);

        // Secrets lives only inside this try block, so the plain block, the key and the system
        // information are wiped whether the send succeeds or throws.
        TLoginSecrets Secrets;
        SystemInformation.serialize(Secrets.SystemInformation);
        DrawRandomBytes(Secrets.Key, KEY_SIZE);
        // The key installed here is the same one copied into the block below.
        SetSymmetricKey(Secrets.Key);

        // Filling the whole block with random bytes first leaves every byte after the last field
        // random rather than zero.
        DrawRandomBytes(Secrets.Block, RSA_BLOCK_SIZE);
        int Position = 0;
        // Layout: byte 0 is 0, bytes 1 to 16 hold the key, then come the account name and the
        // password as length-prefixed strings.
        Secrets.Block[Position++] = 0;
        std::memcpy(Secrets.Block + Position, Secrets.Key, KEY_SIZE);
        Position += KEY_SIZE;
        Position = PutString(Secrets.Block, Position, AccountName);
        Position = PutString(Secrets.Block, Position, Password);
        // The system information is appended only if it fits entirely; otherwise a single 255
        // marks where it would start. Example: a 10-character name and an 8-character password end
        // at 17 + 12 + 10 = 39, so a SYSTEM_INFORMATION_SIZE up to 89 still fits.
        if (Position + SYSTEM_INFORMATION_SIZE <= RSA_BLOCK_SIZE)
            std::memcpy(Secrets.Block + Position, Secrets.SystemInformation, SYSTEM_INFORMATION_SIZE);
        else
            Secrets.Block[Position] = 255;

        EncipherLoginBlock(Secrets.Block, "Asymmetric encryption for login server failed");

        // The header goes before the block: the OS word, the client version as a word and again as
        // a quad, the three file signatures, a zero byte, then the 128 enciphered bytes.
        BeginCommand(CADMINLOGIN);
        AddWord(CLIENT_OS);
        AddWord(CLIENT_VERSION);
        AddQuad(CLIENT_VERSION);
        AddQuad(ObjectFileSignature);
        AddQuad(SpriteFileSignature);
        AddQuad(PictureFileSignature);
        AddByte(0);
        AddBytes(Secrets.Block);
        // Sent with false, unlike the plain client commands in this file, which pass true.
        SendCommand(false);
        // The enciphered block is not secret, but the send buffer keeps no
        // more of the login than it must.
        WipeSecret(SendBuffer, sizeof(SendBuffer));
    }
    CATCH_WRAP();
}

void SendLogin(const char* AccountName, const char* CharacterName, const char* Password, uint32_t TimeStamp,
               uint8_t Number)
{
    try
    {
        ASSERT(AccountName!=NULL);
        ASSERT(CharacterName!=NULL);
        ASSERT(Password!=NULL);
        ASSERT1(strlen(AccountName) < TAccountManager::ACCOUNT_NAME_LENGTH, strlen(AccountName));
        ASSERT1(strlen(CharacterName) < CHARACTER_NAME_LENGTH, strlen(CharacterName));
        ASSERT1(strlen(Password) < TAccountManager::ACCOUNT_PASSWORD_LENGTH, strlen(Password));

        TLoginSecrets Secrets;
        DrawRandomBytes(Secrets.Key, KEY_SIZE);
        SetSymmetricKey(Secrets.Key);

        DrawRandomBytes(Secrets.Block, RSA_BLOCK_SIZE);
        int Position = 0;
        Secrets.Block[Position++] = 0;
        std::memcpy(Secrets.Block + Position, Secrets.Key, KEY_SIZE);
        Position += KEY_SIZE;
        // Unlike the admin login, the game login puts a byte after the key that is 1 when
        // NetControlHooks.IsGamemaster says so and 0 otherwise.
        Secrets.Block[Position++] = NetControlHooks.IsGamemaster() ? 1 : 0;
        Position = PutString(Secrets.Block, Position, AccountName);
        Position = PutString(Secrets.Block, Position, CharacterName);
        Position = PutString(Secrets.Block, Position, Password);
        // TimeStamp goes lowest byte first and is followed by Number; these have the same types as
        // the two values ReceiveLoginChallenge reads.
        for (int i = 0; i < 4; ++i)
            Secrets.Block[Position++] = static_cast<uint8_t>(TimeStamp >> (8 * i));
        Secrets.Block[Position++] = Number;

        EncipherLoginBlock(Secrets.Block, "Asymmetric encryption for game server failed");

        BeginCommand(CLOGIN);
        AddWord(CLIENT_OS);
        AddWord(CLIENT_VERSION);
        AddQuad(CLIENT_VERSION);
        AddByte(0);
        AddBytes(Secrets.Block);
        SendCommand(false);
        WipeSecret(SendBuffer, sizeof(SendBuffer));
    }
    CATCH_WRAP();
}

// ---------------------------------------------------------------- client messages

void SendEnterWorld()
{
    try
    {
        // These commands carry no fields beyond their type.
        BeginCommand(CENTERWORLD);
        SendCommand(true);
    }
    CATCH_WRAP();
}

void SendPing()
{
    try
    {
        BeginCommand(CPING);
        SendCommand(true);
    }
    CATCH_WRAP();
}

void SendPingBack()
{
    try
    {
        BeginCommand(CPINGBACK);
        SendCommand(true);
    }
    CATCH_WRAP();
}

void SendSetTactics()
{
    try
    {
        BeginCommand(CSETTACTICS);
        // Sends the current global combat settings, the ones ReceiveSetTactics takes from the
        // server; each mode is cut to one byte and SecureMode becomes 1 or 0.
        AddByte(static_cast<uint8_t>(AttackMode));
        AddByte(static_cast<uint8_t>(ChaseMode));
        AddByte(SecureMode ? 1 : 0);
        AddByte(static_cast<uint8_t>(PvPMode));
        SendCommand(true);
    }
    CATCH_WRAP();
}

void SendJoinChannel(int ChannelID)
{
    try
    {
        BeginCommand(CJOINCHANNEL);
        AddWord(static_cast<uint16_t>(ChannelID));
        SendCommand(true);
    }
    CATCH_WRAP1(ChannelID);
}

// ---------------------------------------------------------------- connection check

int PingsInFlight = 0;
// Pings sent in the current round, at most three.
int PingsSentInRound = 0;
// Answers still to be discarded because they belong to pings from before the current round.
int IgnoredResponses = 0;
uint64_t NextPing = 0;
// The time of the next ping when no other traffic brings it forward.
uint64_t RegularNextPing = 0;
// CheckConnectionAlive reports the server alive only while the clock is below this.
uint64_t AliveTimeout = 0;
// Milliseconds from the last ping sent to the answer that left none in flight.
int64_t Latency = 0;
bool ServerNotResponding = false;
uint64_t (*ConnectionCheckClock)() = GetTimeInSeconds;

void ResetConnectionCheck()
{
    PingsInFlight = 0;
    PingsSentInRound = 0;
    IgnoredResponses = 0;
    uint64_t Now = ConnectionCheckClock();
    // Setting NextPing to now makes the next CheckConnectionAlive send a ping at once; the server
    // has 15 seconds to answer.
    RegularNextPing = NextPing = Now;
    AliveTimeout = Now + 15;
    GetLatencyStopwatch().reset();
    Latency = 0;
    ServerNotResponding = false;
}

void MarkConnectionAlive(int Type)
{
    try
    {
        if (ServerNotResponding)
        {
            // Any received message after the not-responding state clears the queued messages and
            // the warning before the timers are looked at.
            MessageQueue.clearMessages();
            NetControlHooks.ClearNotRespondingWarning();
            ServerNotResponding = false;
        }
        uint64_t Now = ConnectionCheckClock();
        // Type 29 counts only as a sign of life; it moves no timer.
        if (Type == 29) // SPING: answered by its handler
            return;
        if (Type == 30) // SPINGBACK
        {
            // An answer to a ping from an earlier round is counted off and does not close the
            // round; any other answer ends it, with the next regular ping in 15 seconds and 30
            // seconds to stay alive.
            if (IgnoredResponses > 0)
                --IgnoredResponses;
            else
            {
                PingsSentInRound = 0;
                RegularNextPing = NextPing = Now + 15;
                AliveTimeout = Now + 30;
            }
            if (PingsInFlight > 0)
                --PingsInFlight;
            // The stopwatch restarts at each ping, so the latency measures from the last ping sent
            // to the answer that leaves none in flight.
            if (PingsInFlight == 0)
                Latency = static_cast<int64_t>(GetLatencyStopwatch().stop());
            return;
        }
        // Any other message before a ping is due moves the next ping to 5 seconds from now, or to
        // the regular time if that is sooner, and allows 15 seconds beyond it. Example: Now 102
        // and RegularNextPing 115 give NextPing 107 and AliveTimeout 122. Once a ping is due,
        // other traffic changes nothing.
        if (Now < NextPing)
        {
            PingsSentInRound = 0;
            NextPing = std::min(Now + 5, RegularNextPing);
            AliveTimeout = NextPing + 15;
        }
    }
    CATCH_WRAP1(Type);
}

bool CheckConnectionAlive()
{
    try
    {
        uint64_t Now = ConnectionCheckClock();
        // A round sends up to three pings, at NextPing, NextPing + 5 and NextPing + 10. Example:
        // NextPing 100 sends at the first calls from 100, from 105 and from 110, then nothing
        // until a ping answer or other early traffic resets the round.
        if (PingsSentInRound < 3 && Now >= NextPing + 5 * static_cast<uint64_t>(PingsSentInRound))
        {
            // Starting a round marks every ping still in flight as one whose answer is to be
            // ignored.
            if (PingsSentInRound == 0)
                IgnoredResponses = PingsInFlight;
            ++PingsSentInRound;
            GetLatencyStopwatch().start();
            ++PingsInFlight;
            SendPing();
        }
        return Now < AliveTimeout;
    }
    CATCH_WRAP();
}

int GetLatency()
{
    // Values outside 0 to 0x7FFFFFFF throw instead of being cut to an int.
    if (Latency < 0 || Latency > 0x7FFFFFFF)
        ThrowMessage(__FILE__, __LINE__, "Latency too big");
    return static_cast<int>(Latency);
}

// ---------------------------------------------------------------- login-server replies

bool AdminLoginAnswered = false;
bool QuitGameSent = false;

void ReceiveAdminError(TByteBufferReader& Reader)
{
    try
    {
        // Set before the refusal is read, so it holds even if reading the text fails.
        AdminLoginAnswered = true;
        ReceiveRefusal(Reader, MESSAGE_ENTER_GAME, 0);
    }
    CATCH_WRAP();
}

void ReceiveAdminInfo(TByteBufferReader& Reader)
{
    try
    {
        ReceiveInformation(Reader);
    }
    CATCH_WRAP();
}

void ReceiveAdminMotd(TByteBufferReader& Reader)
{
    try
    {
        std::unique_ptr<char[]> Text(GetStringNew(Reader));
        // MESSAGE_MESSAGE_OF_THE_DAY is posted only when SetMessageOfTheDay returns true; the
        // unique_ptr frees the text either way.
        if (SetMessageOfTheDay(Text.get()))
            PostNetMessage(MESSAGE_MESSAGE_OF_THE_DAY, 0, 0);
    }
    CATCH_WRAP();
}

void ReceiveAdminCharacterList(TByteBufferReader& Reader)
{
    // Declared outside the try so the error report can name the loop index; both loops reuse it,
    // so the value alone does not say which loop failed.
    int Count = 0;
    try
    {
        struct TWorld
        {
            std::string Name;
            std::string Host;
            uint16_t Port;
            int PreviewState;
        };
        std::map<int, TWorld> Worlds;
        TAccountManager& Account = TAccountManager::getInstance();
        // The old list is emptied and no character is active before the reply is read, so a reply
        // that fails midway leaves a partial list.
        Account.Characters.clear();
        Account.ActiveCharacter = -1;
        AdminLoginAnswered = true;

        int WorldCount = GetByte(Reader);
        for (Count = 0; Count < WorldCount; ++Count)
        {
            // Worlds are keyed by their number; a number given twice keeps the later entry.
            int Number = GetByte(Reader);
            char WorldName[30];
            char HostName[60];
            GetString(Reader, WorldName, sizeof(WorldName));
            GetString(Reader, HostName, sizeof(HostName));
            uint16_t Port = GetWord(Reader);
            int PreviewState = GetByte(Reader);
            Worlds[Number] = TWorld{WorldName, HostName, Port, PreviewState};
        }
        int CharacterCount = GetByte(Reader);
        for (Count = 0; Count < CharacterCount; ++Count)
        {
            int Number = GetByte(Reader);
            char Name[30];
            GetString(Reader, Name, sizeof(Name));
            THostData Host;
            // Characters name their world by number, so they can only find worlds read earlier in
            // the same message.
            auto World = Worlds.find(Number);
            if (World != Worlds.end())
            {
                Host.setHost(World->second.Host);
                Host.setPort(World->second.Port);
                Account.addCharacter(Name, World->second.Name, World->second.PreviewState, Host);
            }
            else
            {
                // No such world: the entry can never be connected; choosing
                // it shows the box without looking up an empty name.
                Host.setFailed(11001);
                Account.addCharacter(Name, "", 0, Host);
            }
        }
        Account.PremiumDays = GetWord(Reader);

        // The login server accepted the login: the world has played, its
        // folder becomes its own and it is the choice of the next start. A
        // folder that cannot be written now is told, and tried at the next login.
        std::string Failure;
        if (!ClaimFolderOfWorldInPlay(Failure))
            WorldHooks.TellFileProblem(Failure.c_str(), true);
        for (const std::string& Note : TakeWorldRecordNotes())
            WorldHooks.TellFileProblem(Note.c_str(), true);

        // A preselected character is made active and the preselection is cleared before the
        // connect and wait messages are posted; without one, the character selection is posted
        // with 300.
        std::string Preselected = Account.getPreselectedCharacter();
        if (!Preselected.empty())
        {
            Account.setActiveCharacterByName(Preselected);
            Account.setPreselectedCharacter("");
            PostNetMessage(MESSAGE_CONNECT_GAME, 0, 0);
            PostNetMessage(MESSAGE_WAIT_GAMEWORLD, 0, 0);
        }
        else
            PostNetMessage(MESSAGE_SELECT_CHARACTER, 300, 0);
    }
    CATCH_WRAP1(Count);
}

// ---------------------------------------------------------------- game login

bool BugReportsAllowed = false;

void ReceivePendingStateEntered(TByteBufferReader& /*Reader*/) {}

void ReceiveWorldEntered(TByteBufferReader& /*Reader*/)
{
    try
    {
        NetControlHooks.ResetInputOnWorldEntry();
    }
    CATCH_WRAP();
}

void ReceiveLoginError(TByteBufferReader& Reader)
{
    try
    {
        // A game server that ends a running game this way (another login of
        // the character took it over) ends it as a lost connection does: the
        // game screen goes, and its text comes before the character list that
        // leaving offers.
        if (ConnectionState == GAME_RUNNING || ConnectionState == CONNECTED_DEAD)
        {
            char* Text = GetStringNew(Reader);
            Disconnect(false);
            SetConnectionState(OFFLINE);
            NetWindowHooks.SetWindowCaption("");
            NetControlHooks.ControlLeaveGame(true);
            PostNetMessageFirst(MESSAGE_MESSAGEBOX, reinterpret_cast<intptr_t>("Sorry"),
                                reinterpret_cast<intptr_t>(Text));
            return;
        }
        // In any other state the reply refuses the login and leads back to character selection
        // with 300.
        ReceiveRefusal(Reader, MESSAGE_SELECT_CHARACTER, 300);
    }
    CATCH_WRAP();
}

void ReceiveLoginAdvice(TByteBufferReader& Reader)
{
    try
    {
        ReceiveInformation(Reader);
    }
    CATCH_WRAP();
}

void ReceiveLoginWait(TByteBufferReader& Reader)
{
    try
    {
        std::unique_ptr<char[]> Text(GetStringNew(Reader));
        int Seconds = GetByte(Reader);
        // release hands the text to the posted message, so it is not freed here; the seconds
        // travel as the second value.
        PostNetMessage(MESSAGE_LOGIN_QUEUE, reinterpret_cast<intptr_t>(Text.release()), Seconds);
    }
    CATCH_WRAP();
}

void ReceiveLoginSuccess(TByteBufferReader& Reader)
{
    try
    {
        TAccountManager& Account = TAccountManager::getInstance();
        auto Character = Account.getActiveCharacter();
        // The caption is the active character's name, or empty when no character is active.
        NetWindowHooks.SetWindowCaption(Character != Account.charactersEnd() ? Character->Name.c_str() : "");
        // Every field is read into a local before any global changes, so a failed read leaves
        // PlayerID, Beat, the speeds and BugReportsAllowed as they were.
        uint32_t NewPlayerID = GetQuad(Reader);
        int NewBeat = GetWord(Reader);
        double NewSpeedA = static_cast<double>(GetDouble(Reader));
        double NewSpeedB = static_cast<double>(GetDouble(Reader));
        double NewSpeedC = static_cast<double>(GetDouble(Reader));
        bool NewBugReportsAllowed = GetByte(Reader) != 0;
        PlayerID = NewPlayerID;
        // The world model rounds step times up to a multiple of the beat.
        Beat = NewBeat != 0 ? NewBeat : 1;
        SpeedA = NewSpeedA;
        SpeedB = NewSpeedB;
        SpeedC = NewSpeedC;
        BugReportsAllowed = NewBugReportsAllowed;
    }
    CATCH_WRAP();
}

void ReceivePing(TByteBufferReader& /*Reader*/)
{
    try
    {
        // Each ping from the server is answered at once with CPINGBACK.
        SendPingBack();
    }
    CATCH_WRAP();
}

void ReceiveLoginChallenge(TByteBufferReader& Reader, uint32_t& TimeStamp, uint8_t& Number)
{
    try
    {
        // TimeStamp is written before Number is read, so a failed read can leave TimeStamp changed
        // and Number untouched.
        TimeStamp = GetQuad(Reader);
        Number = GetByte(Reader);
    }
    CATCH_WRAP();
}

void ReceiveDead(TByteBufferReader& Reader)
{
    try
    {
        // The byte goes with MESSAGE_DEATH as its first value; CONNECTED_DEAD is one of the two
        // states in which ReceiveLoginError ends the game.
        int Value = GetByte(Reader);
        PostNetMessage(MESSAGE_DEATH, Value, 0);
        SetConnectionState(CONNECTED_DEAD);
    }
    CATCH_WRAP();
}
