// One sender per client message: world entry, walking, combat, objects,
// containers, trade, looking, talk, channels, party, outfits, the VIP list,
// reports, quests, the market and the answers to server dialogs. Each builds
// one whole message and sends it as one packet; without a connection nothing
// reaches the network and no failure is reported.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class TReport;

// Client message types besides the ones of the login road (net/Communication.h).
enum : int
{
    CQUITGAME = 0x14,
    CGOPATH = 0x64,
    CGONORTH = 0x65,
    CGOEAST = 0x66,
    CGOSOUTH = 0x67,
    CGOWEST = 0x68,
    CSTOP = 0x69,
    CGONORTHEAST = 0x6A,
    CGOSOUTHEAST = 0x6B,
    CGOSOUTHWEST = 0x6C,
    CGONORTHWEST = 0x6D,
    CTURNNORTH = 0x6F,
    CTURNEAST = 0x70,
    CTURNSOUTH = 0x71,
    CTURNWEST = 0x72,
    CMOVEOBJECT = 0x78,
    CLOOKATWARE = 0x79,
    CBUYWARE = 0x7A,
    CSELLWARE = 0x7B,
    CCLOSENPCTRADE = 0x7C,
    CTRADEOBJECT = 0x7D,
    CLOOKATTRADE = 0x7E,
    CACCEPTTRADE = 0x7F,
    CCLOSETRADE = 0x80,
    CUSEOBJECT = 0x82,
    CUSETWOOBJECTS = 0x83,
    CUSEONCREATURE = 0x84,
    CTURNOBJECT = 0x85,
    CCLOSECONTAINER = 0x87,
    CUPCONTAINER = 0x88,
    CEDITTEXT = 0x89,
    CEDITLIST = 0x8A,
    CLOOKATPOINT = 0x8C,
    CLOOKATCREATURE = 0x8D,
    CJOINAGGRESSION = 0x8E,
    CTALK = 0x96,
    CGETCHANNELS = 0x97,
    CLEAVECHANNEL = 0x99,
    CPRIVATECHANNEL = 0x9A,
    CCLOSENPCCHANNEL = 0x9E,
    CATTACK = 0xA1,
    CFOLLOW = 0xA2,
    CINVITETOPARTY = 0xA3,
    CJOINPARTY = 0xA4,
    CREVOKEINVITATION = 0xA5,
    CPASSLEADERSHIP = 0xA6,
    CLEAVEPARTY = 0xA7,
    CSHAREEXPERIENCE = 0xA8,
    COPENOWNCHANNEL = 0xAA,
    CINVITETOCHANNEL = 0xAB,
    CEXCLUDEFROMCHANNEL = 0xAC,
    CCANCEL = 0xBE,
    CBROWSEFIELD = 0xCB,
    CSEEKINCONTAINER = 0xCC,
    CGETOUTFIT = 0xD2,
    CSETOUTFIT = 0xD3,
    CMOUNT = 0xD4,
    CADDBUDDY = 0xDC,
    CREMOVEBUDDY = 0xDD,
    CEDITBUDDY = 0xDE,
    CBUGREPORT = 0xE6,
    CTHANKYOU = 0xE7,
    CERRORFILEENTRY = 0xE8,
    CGETQUESTLOG = 0xF0,
    CGETQUESTLINE = 0xF1,
    CRULEVIOLATIONREPORT = 0xF2,
    CMARKETLEAVE = 0xF4,
    CMARKETBROWSE = 0xF5,
    CMARKETCREATE = 0xF6,
    CMARKETCANCEL = 0xF7,
    CMARKETACCEPT = 0xF8,
    CANSWERMODALDIALOG = 0xF9,
};

// The longest message that still fits one packet with its header and padding.
inline constexpr int MAX_CLIENT_MESSAGE_SIZE = 2038;

// Counts the attack and follow messages; only grows.
extern uint32_t AttackSequenceNumber;
// An outfit request waits for its answer; cleared when a game connection is
// made and when the outfit dialog opens.
extern bool OutfitRequestPending;
// The quest log was asked for and has not arrived yet.
extern bool QuestLogRequested;
// The quest whose missions were asked for; -1 none.
extern int RequestedQuestID;

// Forgets the open outfit and quest requests (at every new game connection).
void ResetClientRequests();

// The texts of one message, cut so that the message fits one packet.
// OtherBytes counts every byte of the message that is not a text (type byte
// included, the texts' length fields excluded). When they do not fit, the
// longest texts lose their ends first, so short texts (names) stay whole.
std::vector<std::string> FitTexts(std::initializer_list<const char*> Texts, int OtherBytes);

// World entry, connection and walking.
void SendQuitGame();
void SendCancel();
void SendTurnNorth();
void SendTurnEast();
void SendTurnSouth();
void SendTurnWest();
void CancelChaseAndFollow();
void SendGoPath();
void SendStop();

// Combat.
void SendAttack(uint32_t CreatureID);
void SendFollow(uint32_t CreatureID);
void SendJoinAggression(uint32_t CreatureID);

// Objects, containers, trade and looking.
void SendMoveObject(int FromX, int FromY, int FromZ, int ObjectType, int StackPosition, int ToX, int ToY,
                    int ToZ, int Count);
void SendLookAtWare(int ObjectType, int Data);
void SendBuyWare(int ObjectType, int Data, int Amount, bool BuyWithBackpacks, bool IgnoreCapacity);
void SendSellWare(int ObjectType, int Data, int Amount, bool SellEquipped);
void SendCloseNPCTrade();
void SendTradeObject(int X, int Y, int Z, int ObjectType, int StackPosition, uint32_t CreatureID);
void SendLookAtTrade(int Side, int Position);
void SendAcceptTrade();
void SendCloseTrade();
void SendUseObject(int X, int Y, int Z, int ObjectType, int StackPosition, int ContainerID);
void SendUseTwoObjects(int X1, int Y1, int Z1, int ObjectType1, int StackPosition1, int X2, int Y2, int Z2,
                       int ObjectType2, int StackPosition2);
void SendUseOnCreature(int X, int Y, int Z, int ObjectType, int StackPosition, uint32_t CreatureID);
void SendTurnObject(int X, int Y, int Z, int ObjectType, int StackPosition);
void SendCloseContainer(int Container);
void SendUpContainer(int Container);
void SendEditText(uint32_t ObjectNumber, const char* Text);
void SendEditList(int Type, uint32_t Identifier, const char* Text);
void SendLookAtPoint(int X, int Y, int Z, int ObjectType, int StackPosition);
void SendLookAtCreature(uint32_t CreatureID);
void SendBrowseField(int X, int Y, int Z);
void SendSeekInContainer(int ContainerID, int Index);

// Talk and channels.
void SendTalk(int TalkMode, const char* Text);
void SendPrivateTalk(int TalkMode, const char* Addressee, const char* Text);
void SendChannelTalk(int TalkMode, int ChannelID, const char* Text);
void SendGetChannels();
void SendLeaveChannel(int ChannelID);
void SendCloseNPCChannel();
void SendPrivateChannel(const char* Name);
void SendOpenOwnChannel();
void SendInviteToChannel(const char* Name);
void SendExcludeFromChannel(const char* Name);

// Party.
void SendInviteToParty(uint32_t CharacterID);
void SendJoinParty(uint32_t CharacterID);
void SendRevokeInvitation(uint32_t CharacterID);
void SendPassLeadership(uint32_t CharacterID);
void SendLeaveParty();
void SendShareExperience(bool Enable);

// Outfit and mount.
void SendGetOutfit();
// Colors: head, primary, secondary and detail colour.
void SendSetOutfit(int PlayerOutfitType, const int* Colors, int Addons, int MountType);
void SendMount(bool Mount);

// VIP list and thanks.
void SendAddBuddy(const char* Name);
void SendRemoveBuddy(uint32_t CharacterID);
void SendEditBuddy(uint32_t CharacterID, const char* Description, uint8_t Icon, uint8_t Notify);
void SendThankYou(uint32_t StatementID);

// Reports and quests.
void SendBugReport(const char* Text);
void SendErrorFileEntry(const char* Title, const char* Date, const char* Lines, const char* Comment);
void SendGetQuestLog();
void SendGetQuestLine(int QuestID);
void SendRuleViolationReport(const TReport* Report);

// Market and server dialogs.
void SendMarketLeave();
void SendMarketBrowse(int OfferType, int ObjectType);
void SendMarketCreate(bool IsBuy, int ObjectType, bool Anonymous, uint32_t PricePerObject, int Amount);
void SendMarketCancel(uint32_t OfferTimestamp, int OfferCounter);
void SendMarketAccept(uint32_t OfferTimestamp, int OfferCounter, int Amount);
void SendAnswerModalDialog(uint32_t DialogID, int ButtonID, int ChoiceID);
