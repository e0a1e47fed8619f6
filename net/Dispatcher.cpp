/*
 * Receives the three socket events and routes each server message to a handler by its type byte.
 * Two 256-entry tables are built at compile time from command lists, one for login-server messages
 * and one for game-server messages. DispatchMessage picks the table from ConnectionState, turns a
 * failing handler into HandleProtocolError, and stops reading once a handler has ended the
 * connection. EventPacketReceived pulls types from GetNextCommand and feeds them to
 * DispatchMessage, while EventConnected and EventConnectionClosed move ConnectionState and post
 * the boxes and messages that follow. QuitGameSent, ReloginPending and AdminLoginAnswered are
 * shared with the handlers that set them.
 */
#include "net/Dispatcher.h"

#include "foundation/Exception.h"
#include "foundation/HotKeys.h"
#include "foundation/MessageQueue.h"
#include "net/ClientMessages.h"
#include "net/Communication.h"
#include "net/ConnectionState.h"
#include "net/Hooks.h"
#include "net/InternalMessages.h"
#include "net/ItemHandlers.h"
#include "net/MapHandlers.h"
#include "net/NetworkErrors.h"
#include "net/ServerDialog.h"
#include "net/TalkHandlers.h"
#include "net/XTEA.h"
#include "platform/Latin1.h"
#include "state/Account.h"
#include "world/Creatures.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace
{
// What a handler gets: the message's reader behind its type byte, and the type
// (one handler serves the three container updates).
using TServerHandler = void (*)(TByteBufferReader& Reader, int Type);

// An entry left zero-initialised by ByType has a null Name and Handler, and every lookup below
// treats that as an unknown type.
struct TServerCommand
{
    int Type;
    const char* Name;
    TServerHandler Handler;
};

// Calls a handler with what it takes; every handler reads its message from the
// reader it is given.
template <auto Handler> void Handle(TByteBufferReader& Reader, int Type)
{
    // Chosen at compile time: a handler that also takes the type gets it, so one function listed
    // under several types can tell which arrived. Every other handler gets only the reader.
    if constexpr (std::is_invocable_v<decltype(Handler), TByteBufferReader&, int>)
        Handler(Reader, Type);
    else
        Handler(Reader);
}

// One entry per message type: its number and name both come from the constant.
#define SERVER_COMMAND(Type, Handler)                                                                        \
    TServerCommand                                                                                           \
    {                                                                                                        \
        Type, #Type, Handle<Handler>                                                                         \
    }

// The steps of the login road, the windows that follow some messages and the
// patch messages: the dispatcher's own work around a handler.
void EnterPendingState(TByteBufferReader& Reader);
void EnterWorld(TByteBufferReader& Reader);
void AnswerChallenge(TByteBufferReader& Reader);
// Needs no body: DispatchGameMessage has already called MarkConnectionAlive for this type before
// any handler runs.
void MarkAlive(TByteBufferReader&) {}
// A negative ID from ReceiveContainer opens no window.
void OpenContainer(TByteBufferReader& Reader)
{
    int ID = ReceiveContainer(Reader);
    if (ID >= 0)
        NetWindowHooks.OpenContainerWindow(ID);
}
void CloseContainer(TByteBufferReader& Reader)
{
    int ID = ReceiveCloseContainer(Reader);
    if (ID >= 0)
        NetWindowHooks.CloseContainerWindow(ID);
}
// The three trade handlers read the offer into state before the window hook runs, so the window
// shows the new data.
void OpenTrade(TByteBufferReader& Reader)
{
    ReceiveOwnOffer(Reader);
    NetWindowHooks.OpenTradeWindow();
}
void UpdateTrade(TByteBufferReader& Reader)
{
    ReceiveCounterOffer(Reader);
    NetWindowHooks.UpdateTradeWindow();
}
void CloseTrade(TByteBufferReader& Reader)
{
    ReceiveCloseTrade(Reader);
    NetWindowHooks.CloseTradeWindow();
}
// Both patch starts call ProcessMessages with true after reading; TakePatchData calls it with
// false.
void StartPatch(TByteBufferReader& Reader)
{
    ReceiveAdminPatch(Reader);
    NetControlHooks.ProcessMessages(true);
}
void StartFile(TByteBufferReader& Reader)
{
    ReceiveAdminFile(Reader);
    NetControlHooks.ProcessMessages(true);
}
// GetLoginSignatures throws when the signature hook is missing, and DispatchMessage then reports
// that as a protocol error for this message.
void TakePatchData(TByteBufferReader& Reader)
{
    uint32_t ObjectSignature, SpriteSignature, PictureSignature;
    GetLoginSignatures(ObjectSignature, SpriteSignature, PictureSignature);
    ReceiveAdminPatchData(Reader, ObjectSignature, SpriteSignature, PictureSignature);
    NetControlHooks.ProcessMessages(false);
}

// Order does not matter: ByType places each entry at the index of its Type. The three container
// types share one handler.
constexpr TServerCommand SERVER_COMMANDS[] = {
    SERVER_COMMAND(SPENDINGSTATEENTERED, EnterPendingState),
    SERVER_COMMAND(SWORLDENTERED, EnterWorld),
    SERVER_COMMAND(SLOGINERROR, ReceiveLoginError),
    SERVER_COMMAND(SLOGINADVICE, ReceiveLoginAdvice),
    SERVER_COMMAND(SLOGINWAIT, ReceiveLoginWait),
    SERVER_COMMAND(SLOGINSUCCESS, ReceiveLoginSuccess),
    SERVER_COMMAND(SPING, ReceivePing),
    SERVER_COMMAND(SPINGBACK, MarkAlive),
    SERVER_COMMAND(SLOGINCHALLENGE, AnswerChallenge),
    SERVER_COMMAND(SDEAD, ReceiveDead),
    SERVER_COMMAND(SFULLMAP, ReceiveFullMap),
    SERVER_COMMAND(STOPROW, ReceiveTopRow),
    SERVER_COMMAND(SRIGHTROW, ReceiveRightRow),
    SERVER_COMMAND(SBOTTOMROW, ReceiveBottomRow),
    SERVER_COMMAND(SLEFTROW, ReceiveLeftRow),
    SERVER_COMMAND(SFIELDDATA, ReceiveFieldData),
    SERVER_COMMAND(SCREATEONMAP, ReceiveCreateOnMap),
    SERVER_COMMAND(SCHANGEONMAP, ReceiveChangeOnMap),
    SERVER_COMMAND(SDELETEONMAP, ReceiveDeleteOnMap),
    SERVER_COMMAND(SMOVECREATURE, ReceiveMoveCreature),
    SERVER_COMMAND(SCONTAINER, OpenContainer),
    SERVER_COMMAND(SCLOSECONTAINER, CloseContainer),
    SERVER_COMMAND(SCREATEINCONTAINER, ReceiveContainerUpdate),
    SERVER_COMMAND(SCHANGEINCONTAINER, ReceiveContainerUpdate),
    SERVER_COMMAND(SDELETEINCONTAINER, ReceiveContainerUpdate),
    SERVER_COMMAND(SSETINVENTORY, ReceiveSetInventory),
    SERVER_COMMAND(SDELETEINVENTORY, ReceiveDeleteInventory),
    SERVER_COMMAND(SNPCOFFER, ReceiveNPCOffer),
    SERVER_COMMAND(SPLAYERGOODS, ReceivePlayerGoods),
    SERVER_COMMAND(SCLOSENPCTRADE, ReceiveCloseNPCTrade),
    SERVER_COMMAND(SOWNOFFER, OpenTrade),
    SERVER_COMMAND(SCOUNTEROFFER, UpdateTrade),
    SERVER_COMMAND(SCLOSETRADE, CloseTrade),
    SERVER_COMMAND(SAMBIENTE, ReceiveAmbiente),
    SERVER_COMMAND(SGRAPHICALEFFECT, ReceiveGraphicalEffect),
    SERVER_COMMAND(SMISSILEEFFECT, ReceiveMissileEffect),
    SERVER_COMMAND(SMARKCREATURE, ReceiveMarkCreature),
    SERVER_COMMAND(STRAPPERS, ReceiveTrappers),
    SERVER_COMMAND(SCREATUREHEALTH, ReceiveCreatureHealth),
    SERVER_COMMAND(SCREATURELIGHT, ReceiveCreatureLight),
    SERVER_COMMAND(SCREATUREOUTFIT, ReceiveCreatureOutfit),
    SERVER_COMMAND(SCREATURESPEED, ReceiveCreatureSpeed),
    SERVER_COMMAND(SCREATURESKULL, ReceiveCreatureSkull),
    SERVER_COMMAND(SCREATUREPARTY, ReceiveCreatureParty),
    SERVER_COMMAND(SCREATUREUNPASS, ReceiveCreatureUnpass),
    SERVER_COMMAND(SCREATUREMARKS, ReceiveCreatureMarks),
    SERVER_COMMAND(SCREATUREPVPHELPERS, ReceiveCreaturePvPHelpers),
    SERVER_COMMAND(SCREATURETYPE, ReceiveCreatureType),
    SERVER_COMMAND(SEDITTEXT, ReceiveEditText),
    SERVER_COMMAND(SEDITLIST, ReceiveEditList),
    SERVER_COMMAND(SPREMIUMTRIGGER, ReceivePremiumTrigger),
    SERVER_COMMAND(SPLAYERDATABASIC, ReceivePlayerDataBasic),
    SERVER_COMMAND(SPLAYERDATACURRENT, ReceivePlayerDataCurrent),
    SERVER_COMMAND(SPLAYERSKILLS, ReceivePlayerSkills),
    SERVER_COMMAND(SPLAYERSTATE, ReceivePlayerState),
    SERVER_COMMAND(SCLEARTARGET, ReceiveClearTarget),
    SERVER_COMMAND(SSPELLDELAY, ReceiveSpellDelay),
    SERVER_COMMAND(SSPELLGROUPDELAY, ReceiveSpellGroupDelay),
    SERVER_COMMAND(SMULTIUSEDELAY, ReceiveMultiUseDelay),
    SERVER_COMMAND(SSETTACTICS, ReceiveSetTactics),
    SERVER_COMMAND(STALK, ReceiveTalk),
    SERVER_COMMAND(SCHANNELS, ReceiveChannels),
    SERVER_COMMAND(SOPENCHANNEL, ReceiveOpenChannel),
    SERVER_COMMAND(SPRIVATECHANNEL, ReceivePrivateChannel),
    SERVER_COMMAND(SOPENOWNCHANNEL, ReceiveOpenOwnChannel),
    SERVER_COMMAND(SCLOSECHANNEL, ReceiveCloseChannel),
    SERVER_COMMAND(SMESSAGE, ReceiveMessage),
    SERVER_COMMAND(SSNAPBACK, ReceiveSnapBack),
    SERVER_COMMAND(SWAIT, ReceiveWait),
    SERVER_COMMAND(STOPFLOOR, ReceiveTopFloor),
    SERVER_COMMAND(SBOTTOMFLOOR, ReceiveBottomFloor),
    SERVER_COMMAND(SOUTFIT, ReceiveOutfit),
    SERVER_COMMAND(SBUDDYDATA, ReceiveBuddyData),
    SERVER_COMMAND(SBUDDYSTATUSCHANGE, ReceiveBuddyStatusChange),
    SERVER_COMMAND(STUTORIALHINT, ReceiveTutorialHint),
    SERVER_COMMAND(SAUTOMAPFLAG, ReceiveAutomapFlag),
    SERVER_COMMAND(SQUESTLOG, ReceiveQuestLog),
    SERVER_COMMAND(SQUESTLINE, ReceiveQuestLine),
    SERVER_COMMAND(SCHANNELEVENT, ReceiveChannelEvent),
    SERVER_COMMAND(SOBJECTINFO, ReceiveObjectInfo),
    SERVER_COMMAND(SPLAYERINVENTORY, ReceivePlayerInventory),
    SERVER_COMMAND(SMARKETENTER, ReceiveMarketEnter),
    SERVER_COMMAND(SMARKETLEAVE, ReceiveMarketLeave),
    SERVER_COMMAND(SMARKETDETAIL, ReceiveMarketDetail),
    SERVER_COMMAND(SMARKETBROWSE, ReceiveMarketBrowse),
    SERVER_COMMAND(SSHOWMODALDIALOG, ReceiveShowModalDialog),
};

// A separate table, so a type number can name one message from the login server and another from
// the game server.
constexpr TServerCommand ADMIN_COMMANDS[] = {
    SERVER_COMMAND(SADMINERROR, ReceiveAdminError),
    SERVER_COMMAND(SADMININFO, ReceiveAdminInfo),
    SERVER_COMMAND(SADMINMOTD, ReceiveAdminMotd),
    SERVER_COMMAND(SADMINPATCH, StartPatch),
    SERVER_COMMAND(SADMINFILE, StartFile),
    SERVER_COMMAND(SADMINPATCHDATA, TakePatchData),
    SERVER_COMMAND(SADMINCHARACTERLIST, ReceiveAdminCharacterList),
};
#undef SERVER_COMMAND

// The tables by type byte; an empty entry is no message type.
using TCommandTable = std::array<TServerCommand, 256>;

// Runs at compile time. A Type outside 0 to 255 would index past the array, and constant
// evaluation rejects that. If two entries share a type, the later one wins.
template <size_t N> constexpr TCommandTable ByType(const TServerCommand (&Commands)[N])
{
    TCommandTable Table{};
    for (const TServerCommand& Command : Commands)
        Table[static_cast<size_t>(Command.Type)] = Command;
    return Table;
}

constexpr TCommandTable SERVER_TABLE = ByType(SERVER_COMMANDS);
constexpr TCommandTable ADMIN_TABLE = ByType(ADMIN_COMMANDS);
// Pins the entry counts, so an entry dropped from or added to either list fails the build until
// this count is changed.
static_assert(std::size(SERVER_COMMANDS) == 86 && std::size(ADMIN_COMMANDS) == 7);

// The queue frees the records that these handlers post. Set during static
// initialisation, so every program that links the network has them before its
// first packet; the queue's table of plain function pointers is ready before
// any constructor runs.
const bool ReleasesInstalled = (InstallEditRecordRelease(), InstallServerDialogRelease(), true);

// In CONNECTED_DEAD the message is only read. Otherwise the state becomes CONNECTED_PENDING before
// reading, then control is told, enter-world is sent, and each channel in OpenChannelList is
// rejoined after it.
void EnterPendingState(TByteBufferReader& Reader)
{
    if (ConnectionState == CONNECTED_DEAD)
    {
        ReceivePendingStateEntered(Reader);
        return;
    }
    SetConnectionState(CONNECTED_PENDING);
    ReceivePendingStateEntered(Reader);
    NetControlHooks.ControlCharacterListReceived();
    SendEnterWorld();
    for (int ChannelID : OpenChannelList)
        SendJoinChannel(ChannelID);
}

// ControlWorldEntered may change PlayerID, so the value is kept and written back. This only
// happens when the main window is not yet in game. The state becomes GAME_RUNNING before the
// message is read, and tactics are sent last.
void EnterWorld(TByteBufferReader& Reader)
{
    if (!NetWindowHooks.IsMainWindowInGame())
    {
        uint32_t KeptPlayerID = PlayerID;
        NetControlHooks.ControlWorldEntered();
        PlayerID = KeptPlayerID;
        NetWindowHooks.SetMainWindowInGame(true);
    }
    SetConnectionState(GAME_RUNNING);
    ReceiveWorldEntered(Reader);
    SendSetTactics();
}

// Without an active character it throws, which ends the connection as a protocol error.
void AnswerChallenge(TByteBufferReader& Reader)
{
    uint32_t TimeStamp = 0;
    uint8_t Number = 0;
    ReceiveLoginChallenge(Reader, TimeStamp, Number);
    TAccountManager& Account = TAccountManager::getInstance();
    auto Character = Account.getActiveCharacter();
    if (Character == Account.charactersEnd())
        throw TMyException(__FILE__, __LINE__, "login challenge without an active character", "", 0, "", 0,
                           "");
    std::string Login = Account.getLogin();
    std::string Password = Account.getPassword();
    // The password copy is wiped on both paths: catch (...) wipes it and then rethrows, and the
    // normal path wipes it after sending.
    try
    {
        SendLogin(Login.c_str(), Character->Name.c_str(), Password.c_str(), TimeStamp, Number);
    }
    catch (...)
    {
        WipeSecret(Password.data(), Password.size());
        throw;
    }
    WipeSecret(Password.data(), Password.size());
}

// Type & 0xFF keeps the index inside the table; for example, 0x1FF would look up 0xFF. A type
// without a handler throws, and DispatchMessage reports it.
void DispatchAdminMessage(int Type, TByteBufferReader& Reader)
{
    const TServerCommand& Command = ADMIN_TABLE[static_cast<size_t>(Type & 0xFF)];
    if (Command.Handler == nullptr)
        throw TMyException(__FILE__, __LINE__, "unknown packet type during login", "Type", Type, "", 0, "");
    Command.Handler(Reader, Type);
}

// The first message on a new game connection moves CONNECTED_GAME to GAME_RECEIVED. That state is
// not in the list below, so this first message marks nothing alive.
void DispatchGameMessage(int Type, TByteBufferReader& Reader)
{
    if (ConnectionState == CONNECTED_GAME)
        SetConnectionState(GAME_RECEIVED);
    if (ConnectionState == CONNECTED_PENDING || ConnectionState == CONNECTED_DEAD ||
        ConnectionState == GAME_RUNNING)
        MarkConnectionAlive(Type);
    const TServerCommand& Command = SERVER_TABLE[static_cast<size_t>(Type & 0xFF)];
    if (Command.Handler == nullptr)
        throw TMyException(__FILE__, __LINE__, "unknown packet type during game", "Type", Type, "", 0, "");
    Command.Handler(Reader, Type);
}

// The name of a message for the player's box.
std::string MessageName(bool Admin, int Type)
{
    // Out of range or unnamed, the type becomes plain text: 300 gives "message type 300".
    if (Type >= 0 && Type <= 255)
    {
        const char* Name = (Admin ? ADMIN_TABLE : SERVER_TABLE)[static_cast<size_t>(Type)].Name;
        if (Name != nullptr)
            return Name;
    }
    return "message type " + std::to_string(Type);
}

// Reads the message of Type from Reader and handles it; false when the
// connection ended, by a protocol error or by the handler.
bool DispatchMessage(int Type, TByteBufferReader& Reader)
{
    // Declared outside the try, so the catch blocks name the message from the same table that was
    // used.
    bool Admin = false;
    try
    {
        // The type is recorded before any state change or handler, so a message that fails is
        // still recorded.
        NetControlHooks.RecordPacketType(Type);
        // The first message on a login-server connection switches to ADMIN_RECEIVED, so it and
        // every later one use the admin table.
        if (ConnectionState == CONNECTED_ADMIN)
            SetConnectionState(ADMIN_RECEIVED);
        Admin = ConnectionState == ADMIN_RECEIVED;
        if (Admin)
            DispatchAdminMessage(Type, Reader);
        else
            DispatchGameMessage(Type, Reader);
    }
    catch (PROGRAM_ERROR)
    {
        // This catch comes first, so program errors leave DispatchMessage unchanged instead of
        // being reported as protocol errors; the first matching catch wins.
        throw;
    }
    catch (const TMyException& Failure)
    {
        // Reported under the message's name; false makes the caller stop reading this packet.
        HandleProtocolError(MessageName(Admin, Type).c_str(), Failure.text());
        return false;
    }
    catch (const std::exception& Failure)
    {
        HandleProtocolError(MessageName(Admin, Type).c_str(), Failure.what());
        return false;
    }
    // Once a handler ended the connection nothing more of it is read.
    if (ConnectionState == OFFLINE || PlayerSocket == nullptr)
    {
        // The rest of the received data is discarded, so nothing from a closed connection reaches
        // a handler.
        DropReceivedData();
        return false;
    }
    return true;
}
} // namespace

// Unlike GetAdminCommandName, this never returns null: an unknown type gives the fallback text.
const char* GetServerCommandName(int Type)
{
    if (Type < 0 || Type > 255 || SERVER_TABLE[static_cast<size_t>(Type)].Name == nullptr)
        return "unknown packet type during game";
    return SERVER_TABLE[static_cast<size_t>(Type)].Name;
}

const char* GetAdminCommandName(int Type)
{
    if (Type < 0 || Type > 255)
        return nullptr;
    return ADMIN_TABLE[static_cast<size_t>(Type)].Name;
}

bool IsServerCommandHandled(int Type)
{
    return Type >= 0 && Type <= 255 && SERVER_TABLE[static_cast<size_t>(Type)].Handler != nullptr;
}

// Each message begins with its type byte, and the next type is read from wherever the previous
// handler stopped. Each handler must therefore consume exactly its own message's bytes.
bool DispatchServerMessages(TByteBufferReader& Reader)
{
    while (Reader.Position < Reader.Size)
    {
        int Type = GetByte(Reader);
        if (!DispatchMessage(Type, Reader))
            return false;
    }
    return true;
}

void GetLoginSignatures(uint32_t& ObjectSignature, uint32_t& SpriteSignature, uint32_t& PictureSignature)
{
    // The login server patches by these; made-up ones could replace good files.
    if (!NetDataFileHooks.GetDataFileSignatures)
        throw TMyException(__FILE__, __LINE__, "the data-file signatures are not installed; no login is sent", "",
                           0, "", 0, "");
    // Called only after the check above, so the three outputs are written only when the hook is
    // installed.
    NetDataFileHooks.GetDataFileSignatures(ObjectSignature, SpriteSignature, PictureSignature);
}

void EventConnected(CPlayerSocket* /*Socket*/)
{
    try
    {
        TAccountManager& Account = TAccountManager::getInstance();
        if (ConnectionState == CONNECTING_ADMIN)
        {
            SetConnectionState(CONNECTED_ADMIN);
            // EventConnectionClosed reads this flag to tell a real answer from a bare close.
            AdminLoginAnswered = false;
            std::string Login = Account.getLogin();
            std::string Password = Account.getPassword();
            try
            {
                uint32_t ObjectSignature, SpriteSignature, PictureSignature;
                GetLoginSignatures(ObjectSignature, SpriteSignature, PictureSignature);
                SendAdminLogin(Login.c_str(), Password.c_str(), ObjectSignature, SpriteSignature,
                               PictureSignature);
            }
            catch (const TMyException& Failure)
            {
                WipeSecret(Password.data(), Password.size());
                std::fprintf(stderr, "nemra: the login could not be sent: %s\n",
                             Platform::EscapeForTerminal(Failure.text()).c_str());
                SetConnectionState(OFFLINE);
                Disconnect(true);
                PostMessageBox("Connection failed",
                               NewMessageText("The login could not be sent to the login server.\n"
                                              "Please check your account name and password."));
                PostNetMessage(MESSAGE_ENTER_GAME, 0, 0);
                return;
            }
            WipeSecret(Password.data(), Password.size());
        }
        else if (ConnectionState == CONNECTING_GAME)
        {
            SetConnectionState(CONNECTED_GAME);
            // Cleared so that a later close counts as lost unless a quit is sent on this
            // connection.
            QuitGameSent = false;
            ResetConnectionCheck();
            // Requests of an earlier connection are never answered on this one.
            ResetClientRequests();
            if (Account.getActiveCharacter() == Account.charactersEnd())
                ThrowAssertion(__FILE__, __LINE__,
                               "TAccountManager::getInstance().getActiveCharacter() != "
                               "TAccountManager::getInstance().charactersEnd()",
                               "OldConnectionState", CONNECTING_GAME);
        }
        else
        {
            // Any other state means no connection was expected: go offline and drop the socket and
            // action state.
            SetConnectionState(OFFLINE);
            Disconnect(true);
            NetControlHooks.ResetActionState();
        }
    }
    CATCH_WRAP();
}

// GetNextCommand gives -1 when nothing more is ready. A failure while reading the type is reported
// under "packet" and ends this event.
void EventPacketReceived()
{
    for (;;)
    {
        int Type = -1;
        try
        {
            Type = GetNextCommand();
        }
        catch (PROGRAM_ERROR)
        {
            throw;
        }
        catch (const TMyException& Failure)
        {
            HandleProtocolError("packet", Failure.text());
            return;
        }
        catch (const std::exception& Failure)
        {
            HandleProtocolError("packet", Failure.what());
            return;
        }
        // Each message is read from the received packet, and a false dispatch ends the loop.
        if (Type == -1 || !DispatchMessage(Type, GetReceivedPacket()))
            return;
    }
}

void EventConnectionClosed()
{
    try
    {
        // Worked out before the state becomes OFFLINE below, and passed to FinishRelogin at the
        // end.
        bool InGame = ConnectionState == GAME_RUNNING || ConnectionState == CONNECTED_DEAD;
        // A game connection the player did not end is lost, in every state it can be in.
        const bool Lost = !QuitGameSent && !ReloginPending;
        NetWindowHooks.SetWindowCaption("");
        switch (ConnectionState)
        {
        case GAME_RUNNING:
        case CONNECTED_DEAD:
            NetControlHooks.ControlLeaveGame(Lost);
            // Leaving has queued the character list: the box saying why comes before it.
            if (Lost)
                PostConnectionLost(true);
            break;
        case GAME_RECEIVED:
        case CONNECTED_PENDING:
            if (Lost)
            {
                PostConnectionLost(true);
                PostNetMessage(MESSAGE_SELECT_CHARACTER, 300, 0);
            }
            break;
        // A game connection still in CONNECTED_GAME never received a message, since the first one
        // moves the state on. Its close always gets a box, whatever Lost is.
        case CONNECTED_GAME:
        {
            char* Text = new char[1024];
            GetNetworkErrorMessage(Text, ERROR_CLOSED_BY_SERVER, 2);
            PostMessageBox("Connection failed", Text);
            PostNetMessage(MESSAGE_SELECT_CHARACTER, 300, 0);
            break;
        }
        case CONNECTED_ADMIN:
        case ADMIN_RECEIVED:
            // A running download was lost, or the login server closed
            // without a real answer (only information or the message of
            // the day).
            if (AbortPatch() || !AdminLoginAnswered)
            {
                char* Text = new char[1024];
                // Nothing came back: the server may not have read the login.
                if (ConnectionState == CONNECTED_ADMIN)
                    GetUnansweredLoginMessage(Text);
                else
                    GetNetworkErrorMessage(Text, ERROR_CLOSED_BY_SERVER, 1);
                PostMessageBox("Connection failed", Text);
            }
            break;
        default:
            break;
        }
        // Cleanup runs for every state, after the boxes: offline, key cleared, data dropped, then
        // the relogin is finished.
        SetConnectionState(OFFLINE);
        ClearSymmetricKey();
        DropReceivedData();
        FinishRelogin(InGame);
    }
    CATCH_WRAP();
}
