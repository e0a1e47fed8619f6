#include "net/Dispatcher.h"

#include "foundation/Clock.h"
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
#include "net/TalkHandlers.h"
#include "net/XTEA.h"
#include "state/Account.h"
#include "world/Creatures.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace
{
struct TTypeName
{
    int Type;
    const char* Name;
};

// Every game-server message type.
const TTypeName SERVER_COMMAND_NAMES[] = {
    {10, "SPENDINGSTATEENTERED"},
    {15, "SWORLDENTERED"},
    {20, "SLOGINERROR"},
    {21, "SLOGINADVICE"},
    {22, "SLOGINWAIT"},
    {23, "SLOGINSUCCESS"},
    {29, "SPING"},
    {30, "SPINGBACK"},
    {31, "SLOGINCHALLENGE"},
    {40, "SDEAD"},
    {100, "SFULLMAP"},
    {101, "STOPROW"},
    {102, "SRIGHTROW"},
    {103, "SBOTTOMROW"},
    {104, "SLEFTROW"},
    {105, "SFIELDDATA"},
    {106, "SCREATEONMAP"},
    {107, "SCHANGEONMAP"},
    {108, "SDELETEONMAP"},
    {109, "SMOVECREATURE"},
    {110, "SCONTAINER"},
    {111, "SCLOSECONTAINER"},
    {112, "SCREATEINCONTAINER"},
    {113, "SCHANGEINCONTAINER"},
    {114, "SDELETEINCONTAINER"},
    {120, "SSETINVENTORY"},
    {121, "SDELETEINVENTORY"},
    {122, "SNPCOFFER"},
    {123, "SPLAYERGOODS"},
    {124, "SCLOSENPCTRADE"},
    {125, "SOWNOFFER"},
    {126, "SCOUNTEROFFER"},
    {127, "SCLOSETRADE"},
    {130, "SAMBIENTE"},
    {131, "SGRAPHICALEFFECT"},
    {133, "SMISSILEEFFECT"},
    {134, "SMARKCREATURE"},
    {135, "STRAPPERS"},
    {140, "SCREATUREHEALTH"},
    {141, "SCREATURELIGHT"},
    {142, "SCREATUREOUTFIT"},
    {143, "SCREATURESPEED"},
    {144, "SCREATURESKULL"},
    {145, "SCREATUREPARTY"},
    {146, "SCREATUREUNPASS"},
    {147, "SCREATUREMARKS"},
    {148, "SCREATUREPVPHELPERS"},
    {149, "SCREATURETYPE"},
    {150, "SEDITTEXT"},
    {151, "SEDITLIST"},
    {158, "SPREMIUMTRIGGER"},
    {159, "SPLAYERDATABASIC"},
    {160, "SPLAYERDATACURRENT"},
    {161, "SPLAYERSKILLS"},
    {162, "SPLAYERSTATE"},
    {163, "SCLEARTARGET"},
    {164, "SSPELLDELAY"},
    {165, "SSPELLGROUPDELAY"},
    {166, "SMULTIUSEDELAY"},
    {167, "SSETTACTICS"},
    {170, "STALK"},
    {171, "SCHANNELS"},
    {172, "SOPENCHANNEL"},
    {173, "SPRIVATECHANNEL"},
    {178, "SOPENOWNCHANNEL"},
    {179, "SCLOSECHANNEL"},
    {180, "SMESSAGE"},
    {181, "SSNAPBACK"},
    {182, "SWAIT"},
    {190, "STOPFLOOR"},
    {191, "SBOTTOMFLOOR"},
    {200, "SOUTFIT"},
    {210, "SBUDDYDATA"},
    {211, "SBUDDYSTATUSCHANGE"},
    {220, "STUTORIALHINT"},
    {221, "SAUTOMAPFLAG"},
    {240, "SQUESTLOG"},
    {241, "SQUESTLINE"},
    {243, "SCHANNELEVENT"},
    {244, "SOBJECTINFO"},
    {245, "SPLAYERINVENTORY"},
    {246, "SMARKETENTER"},
    {247, "SMARKETLEAVE"},
    {248, "SMARKETDETAIL"},
    {249, "SMARKETBROWSE"},
    {250, "SSHOWMODALDIALOG"},
};

const TTypeName ADMIN_COMMAND_NAMES[] = {
    {SADMINERROR, "SADMINERROR"},
    {SADMININFO, "SADMININFO"},
    {SADMINMOTD, "SADMINMOTD"},
    {SADMINPATCH, "SADMINPATCH"},
    {SADMINFILE, "SADMINFILE"},
    {SADMINPATCHDATA, "SADMINPATCHDATA"},
    {SADMINCHARACTERLIST, "SADMINCHARACTERLIST"},
};

const char* ServerNames[256];
const char* AdminNames[256];
TServerHandler ServerHandlers[256];

void HandleNothing(int) {}

// The handlers of the login road; the rest of the table is filled by
// InstallGameHandlers.
void CallPendingStateEntered(int)
{
    ReceivePendingStateEntered();
}
void CallWorldEntered(int)
{
    ReceiveWorldEntered();
}
void CallLoginError(int)
{
    ReceiveLoginError();
}
void CallLoginAdvice(int)
{
    ReceiveLoginAdvice();
}
void CallLoginWait(int)
{
    ReceiveLoginWait();
}
void CallLoginSuccess(int)
{
    ReceiveLoginSuccess();
}
void CallPing(int)
{
    ReceivePing();
}
void CallDead(int)
{
    ReceiveDead();
}

bool BuildTables()
{
    for (const TTypeName& Entry : SERVER_COMMAND_NAMES)
        ServerNames[Entry.Type] = Entry.Name;
    for (const TTypeName& Entry : ADMIN_COMMAND_NAMES)
        AdminNames[Entry.Type] = Entry.Name;
    ServerHandlers[SPENDINGSTATEENTERED] = CallPendingStateEntered;
    ServerHandlers[SWORLDENTERED] = CallWorldEntered;
    ServerHandlers[SLOGINERROR] = CallLoginError;
    ServerHandlers[SLOGINADVICE] = CallLoginAdvice;
    ServerHandlers[SLOGINWAIT] = CallLoginWait;
    ServerHandlers[SLOGINSUCCESS] = CallLoginSuccess;
    ServerHandlers[SPING] = CallPing;
    ServerHandlers[SPINGBACK] = HandleNothing;
    ServerHandlers[SDEAD] = CallDead;
    InstallGameHandlers();
    return true;
}

// Built during static initialisation, so that every program has the full
// table before its first packet; the installers may only fill tables of plain
// function pointers, which are ready before any constructor runs.
const bool TablesBuilt = BuildTables();

void DispatchAdminMessage(int Type)
{
    uint32_t ObjectSignature, SpriteSignature, PictureSignature;
    switch (Type)
    {
    case SADMINERROR:
        ReceiveAdminError();
        break;
    case SADMININFO:
        ReceiveAdminInfo();
        break;
    case SADMINMOTD:
        ReceiveAdminMotd();
        break;
    case SADMINPATCH:
        ReceiveAdminPatch();
        NetControlHooks.ProcessMessages(true);
        break;
    case SADMINFILE:
        ReceiveAdminFile();
        NetControlHooks.ProcessMessages(true);
        break;
    case SADMINPATCHDATA:
        GetLoginSignatures(ObjectSignature, SpriteSignature, PictureSignature);
        ReceiveAdminPatchData(ObjectSignature, SpriteSignature, PictureSignature);
        NetControlHooks.ProcessMessages(false);
        break;
    case SADMINCHARACTERLIST:
        ReceiveAdminCharacterList();
        break;
    default:
        throw TMyException(__FILE__, __LINE__, "unknown packet type during login", "Type", Type, "", 0, "");
    }
}

void DispatchGameMessage(int Type)
{
    if (ConnectionState == CONNECTED_GAME)
        SetConnectionState(GAME_RECEIVED);
    if (ConnectionState == CONNECTED_PENDING || ConnectionState == CONNECTED_DEAD ||
        ConnectionState == GAME_RUNNING)
        MarkConnectionAlive(Type);
    if (ServerNames[Type] == nullptr)
        throw TMyException(__FILE__, __LINE__, "unknown packet type during game", "Type", Type, "", 0, "");
    TAccountManager& Account = TAccountManager::getInstance();
    switch (Type)
    {
    case SPENDINGSTATEENTERED:
        if (ConnectionState == CONNECTED_DEAD)
        {
            ReceivePendingStateEntered();
            return;
        }
        SetConnectionState(CONNECTED_PENDING);
        ReceivePendingStateEntered();
        NetControlHooks.ControlCharacterListReceived();
        SendEnterWorld();
        for (int ChannelID : OpenChannelList)
            SendJoinChannel(ChannelID);
        return;
    case SWORLDENTERED:
        if (!NetWindowHooks.IsMainWindowInGame())
        {
            uint32_t KeptPlayerID = PlayerID;
            NetControlHooks.ControlWorldEntered();
            PlayerID = KeptPlayerID;
            NetWindowHooks.SetMainWindowInGame(true);
        }
        SetConnectionState(GAME_RUNNING);
        ReceiveWorldEntered();
        SendSetTactics();
        return;
    case SLOGINCHALLENGE:
    {
        uint32_t TimeStamp = 0;
        uint8_t Number = 0;
        ReceiveLoginChallenge(TimeStamp, Number);
        auto Character = Account.getActiveCharacter();
        if (Character == Account.charactersEnd())
            throw TMyException(__FILE__, __LINE__, "login challenge without an active character", "", 0, "",
                               0, "");
        std::string Login = Account.getLogin();
        std::string Password = Account.getPassword();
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
        return;
    }
    default:
        if (ServerHandlers[Type] == nullptr)
            throw TMyException(__FILE__, __LINE__, "server message without a handler", "Type", Type, "", 0,
                               "");
        ServerHandlers[Type](Type);
        return;
    }
}

// The name of a message for the player's box.
std::string MessageName(bool Admin, int Type)
{
    const char* Name = Admin ? AdminNames[Type & 0xFF] : ServerNames[Type & 0xFF];
    if (Name != nullptr && Type >= 0 && Type <= 255)
        return Name;
    return "message type " + std::to_string(Type);
}
} // namespace

const char* GetServerCommandName(int Type)
{
    if (Type < 0 || Type > 255 || ServerNames[Type] == nullptr)
        return "unknown packet type during game";
    return ServerNames[Type];
}

const char* GetAdminCommandName(int Type)
{
    if (Type < 0 || Type > 255)
        return nullptr;
    return AdminNames[Type];
}

bool IsServerCommandHandled(int Type)
{
    return Type >= 0 && Type <= 255 && ServerNames[Type] != nullptr &&
           (ServerHandlers[Type] != nullptr || Type == SLOGINCHALLENGE);
}

void SetServerCommandHandler(int Type, TServerHandler Handler)
{
    if (Type >= 0 && Type <= 255)
        ServerHandlers[Type] = Handler;
}

TServerHandler GetServerCommandHandler(int Type)
{
    return Type >= 0 && Type <= 255 ? ServerHandlers[Type] : nullptr;
}

void InstallGameHandlers()
{
    InstallMapHandlers();
    InstallItemHandlers();
    InstallTalkHandlers();
}

void GetLoginSignatures(uint32_t& ObjectSignature, uint32_t& SpriteSignature, uint32_t& PictureSignature)
{
    // The login server patches by these; made-up ones could replace good files.
    if (!NetDataFileHooks.GetDataFileSignatures)
        throw TMyException(__FILE__, __LINE__, "the data-file signatures are not installed; no login is sent", "",
                           0, "", 0, "");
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
                std::fprintf(stderr, "nemra: the login could not be sent: %s\n", Failure.text().c_str());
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
            SetConnectionState(OFFLINE);
            Disconnect(true);
            NetControlHooks.ResetActionState();
        }
    }
    CATCH_WRAP();
}

void EventPacketReceived()
{
    for (;;)
    {
        int Type = -1;
        bool Admin = false;
        try
        {
            Type = GetNextCommand();
            if (Type == -1)
                return;
            NetControlHooks.RecordPacketType(Type);
            if (ConnectionState == CONNECTED_ADMIN)
                SetConnectionState(ADMIN_RECEIVED);
            Admin = ConnectionState == ADMIN_RECEIVED;
            if (Admin)
                DispatchAdminMessage(Type);
            else
                DispatchGameMessage(Type);
        }
        catch (PROGRAM_ERROR)
        {
            throw;
        }
        catch (const TMyException& Failure)
        {
            HandleProtocolError(Type < 0 ? "packet" : MessageName(Admin, Type).c_str(), Failure.text());
            return;
        }
        catch (const std::exception& Failure)
        {
            HandleProtocolError(Type < 0 ? "packet" : MessageName(Admin, Type).c_str(), Failure.what());
            return;
        }
        // Once a handler ended the connection nothing more of it is read.
        if (ConnectionState == OFFLINE || PlayerSocket == nullptr)
        {
            DropReceivedData();
            return;
        }
    }
}

void EventConnectionClosed()
{
    try
    {
        bool InGame = ConnectionState == GAME_RUNNING || ConnectionState == CONNECTED_DEAD;
        NetWindowHooks.SetWindowCaption("");
        switch (ConnectionState)
        {
        case GAME_RUNNING:
        case CONNECTED_DEAD:
            NetControlHooks.ControlLeaveGame();
            break;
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
                GetNetworkErrorMessage(Text, ERROR_CLOSED_BY_SERVER, 1);
                PostMessageBox("Connection failed", Text);
            }
            break;
        default:
            break;
        }
        SetConnectionState(OFFLINE);
        ClearSymmetricKey();
        DropReceivedData();
        if (ReloginPending)
        {
            ReloginPending = false;
            if (InGame && GetMillisecondsSinceStart() < ReloginDeadline)
            {
                PostNetMessage(MESSAGE_CONNECT_GAME, 0, 0);
                PostNetMessage(MESSAGE_WAIT_GAMEWORLD, 0, 0);
            }
            else if (!InGame)
            {
                PostNetMessage(MESSAGE_CONNECT_LOGIN, 0, 0);
                PostNetMessage(MESSAGE_WAIT_CHARACTERLIST, 0, 0);
            }
        }
    }
    CATCH_WRAP();
}
