// The server messages about what the player carries, trades and sees happen
// around it: open containers and body positions, NPC and player trades, light,
// effects and creature attributes, texts to edit and the player's own values.
// The handlers are split over ItemHandlers.cpp, TradeHandlers.cpp,
// CreatureUpdateHandlers.cpp and PlayerDataHandlers.cpp.
#pragma once

#include "net/ObjectDescriptions.h"
#include "world/Objects.h"

#include <cstdint>
#include <memory>

namespace ItemMessage
{
constexpr int SCONTAINER = 110;
constexpr int SCLOSECONTAINER = 111;
constexpr int SCREATEINCONTAINER = 112;
constexpr int SCHANGEINCONTAINER = 113;
constexpr int SDELETEINCONTAINER = 114;
constexpr int SSETINVENTORY = 120;
constexpr int SDELETEINVENTORY = 121;
constexpr int SNPCOFFER = 122;
constexpr int SPLAYERGOODS = 123;
constexpr int SCLOSENPCTRADE = 124;
constexpr int SOWNOFFER = 125;
constexpr int SCOUNTEROFFER = 126;
constexpr int SCLOSETRADE = 127;
constexpr int SAMBIENTE = 130;
constexpr int SGRAPHICALEFFECT = 131;
constexpr int SMISSILEEFFECT = 133;
constexpr int SMARKCREATURE = 134;
constexpr int STRAPPERS = 135;
constexpr int SCREATUREHEALTH = 140;
constexpr int SCREATURELIGHT = 141;
constexpr int SCREATUREOUTFIT = 142;
constexpr int SCREATURESPEED = 143;
constexpr int SCREATURESKULL = 144;
constexpr int SCREATUREPARTY = 145;
constexpr int SCREATUREUNPASS = 146;
constexpr int SCREATUREMARKS = 147;
constexpr int SCREATUREPVPHELPERS = 148;
constexpr int SCREATURETYPE = 149;
constexpr int SEDITTEXT = 150;
constexpr int SEDITLIST = 151;
constexpr int SPREMIUMTRIGGER = 158;
constexpr int SPLAYERDATABASIC = 159;
constexpr int SPLAYERDATACURRENT = 160;
constexpr int SPLAYERSKILLS = 161;
constexpr int SPLAYERSTATE = 162;
constexpr int SCLEARTARGET = 163;
constexpr int SSPELLDELAY = 164;
constexpr int SSPELLGROUPDELAY = 165;
constexpr int SMULTIUSEDELAY = 166;
constexpr int SSETTACTICS = 167;
} // namespace ItemMessage

// Puts the handlers of these messages into the dispatcher's table and the
// release of the edit records into the internal message queue.
void InstallItemHandlers();

// An object as these messages carry it: the type and its tail. With
// AllowEmpty a type of 0 is an empty object without a tail; an unknown type
// makes the rest of the message unreadable and throws.
TObject ReadObject(bool AllowEmpty);

// ---- Containers and body positions ------------------------------------------

// The container id whose window is to be opened or refreshed; -1 when the
// message named no container the client can hold.
int ReceiveContainer();
// The container id whose window is to be closed; -1 as above.
int ReceiveCloseContainer();
void ReceiveContainerUpdate(int MessageType);
void ReceiveSetInventory();
void ReceiveDeleteInventory();

// ---- Trade -------------------------------------------------------------------

// One ware of an NPC, in the array that MESSAGE_NPC_TRADE_OPEN carries.
struct TNPCWare
{
    int32_t Type;
    int32_t Data;
    char Name[35];
    int32_t Weight;
    int32_t BuyPrice;
    int32_t SellPrice;
    // The NPC-trade window keeps the player's owned amount here.
    int32_t Amount;
    // Kept by the NPC-trade window; -1 when the ware arrives.
    int32_t WindowData;
};

// The head of the player's goods that MESSAGE_NPC_TRADE_GOODS carries.
struct TPlayerGoodsHeader
{
    int32_t Count;
    int64_t Money;
};

struct TPlayerGood
{
    int32_t Type;
    int32_t Data;
    int32_t Amount;
};

void ReceiveNPCOffer();
void ReceivePlayerGoods();
void ReceiveCloseNPCTrade();
void ReceiveOwnOffer();
void ReceiveCounterOffer();
void ReceiveCloseTrade();

// ---- Light, effects and creature attributes ---------------------------------

void ReceiveAmbiente();
void ReceiveGraphicalEffect();
void ReceiveMissileEffect();
void ReceiveMarkCreature();
void ReceiveTrappers();
void ReceiveCreatureHealth();
void ReceiveCreatureLight();
void ReceiveCreatureOutfit();
void ReceiveCreatureSpeed();
void ReceiveCreatureSkull();
void ReceiveCreatureParty();
void ReceiveCreatureUnpass();
void ReceiveCreatureMarks();
void ReceiveCreaturePvPHelpers();
void ReceiveCreatureType();
void ReceiveSetTactics();

// ---- Texts to edit and the player's values ----------------------------------

// What MESSAGE_EDIT_TEXT carries in Data1; the message owns it.
struct TEditTextRecord
{
    uint32_t EditID = 0;
    // The type of the object written on; its tail is not kept.
    uint16_t ObjectType = 0;
    uint16_t MaxLength = 0;
    std::unique_ptr<char[]> Author;
    std::unique_ptr<char[]> Text;
    std::unique_ptr<char[]> Date;
};

// What MESSAGE_EDIT_LIST carries in Data1; the message owns it.
struct TEditListRecord
{
    uint8_t ListType = 0;
    uint32_t ID = 0;
    std::unique_ptr<char[]> Text;
};

// The longest cooldown the client believes, in milliseconds.
constexpr int MAX_SERVER_DELAY = 3600000;

// GetMillisecondsSinceStart from which the next use-with action is allowed.
extern int MultiUseDelayEnd;

void ReceiveEditText();
void ReceiveEditList();
void ReceivePremiumTrigger();
void ReceivePlayerDataBasic();
void ReceivePlayerDataCurrent();
void ReceivePlayerSkills();
void ReceivePlayerState();
void ReceiveClearTarget();
void ReceiveSpellDelay();
void ReceiveSpellGroupDelay();
void ReceiveMultiUseDelay();
