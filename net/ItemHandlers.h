// The server messages about what the player carries, trades and sees happen
// around it: open containers and body positions, NPC and player trades, light,
// effects and creature attributes, texts to edit and the player's own values.
// The handlers are split over ItemHandlers.cpp, TradeHandlers.cpp,
// CreatureUpdateHandlers.cpp and PlayerDataHandlers.cpp.
#pragma once

#include "foundation/ByteBuffer.h"
#include "net/ObjectDescriptions.h"
#include "net/ServerMessages.h"
#include "world/Objects.h"

#include <cstdint>
#include <memory>

// Puts the release of the edit records into the internal message queue.
void InstallEditRecordRelease();

// An object as these messages carry it: the type and its tail. With
// AllowEmpty a type of 0 is an empty object without a tail; an unknown type
// makes the rest of the message unreadable and throws.
TObject ReadObject(TByteBufferReader& Reader, bool AllowEmpty);

// ---- Containers and body positions ------------------------------------------

// The container id whose window is to be opened or refreshed; -1 when the
// message named no container the client can hold.
int ReceiveContainer(TByteBufferReader& Reader);
// The container id whose window is to be closed; -1 as above.
int ReceiveCloseContainer(TByteBufferReader& Reader);
void ReceiveContainerUpdate(TByteBufferReader& Reader, int MessageType);
void ReceiveSetInventory(TByteBufferReader& Reader);
void ReceiveDeleteInventory(TByteBufferReader& Reader);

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

void ReceiveNPCOffer(TByteBufferReader& Reader);
void ReceivePlayerGoods(TByteBufferReader& Reader);
void ReceiveCloseNPCTrade(TByteBufferReader& Reader);
void ReceiveOwnOffer(TByteBufferReader& Reader);
void ReceiveCounterOffer(TByteBufferReader& Reader);
void ReceiveCloseTrade(TByteBufferReader& Reader);

// ---- Light, effects and creature attributes ---------------------------------

void ReceiveAmbiente(TByteBufferReader& Reader);
void ReceiveGraphicalEffect(TByteBufferReader& Reader);
void ReceiveMissileEffect(TByteBufferReader& Reader);
void ReceiveMarkCreature(TByteBufferReader& Reader);
void ReceiveTrappers(TByteBufferReader& Reader);
void ReceiveCreatureHealth(TByteBufferReader& Reader);
void ReceiveCreatureLight(TByteBufferReader& Reader);
void ReceiveCreatureOutfit(TByteBufferReader& Reader);
void ReceiveCreatureSpeed(TByteBufferReader& Reader);
void ReceiveCreatureSkull(TByteBufferReader& Reader);
void ReceiveCreatureParty(TByteBufferReader& Reader);
void ReceiveCreatureUnpass(TByteBufferReader& Reader);
void ReceiveCreatureMarks(TByteBufferReader& Reader);
void ReceiveCreaturePvPHelpers(TByteBufferReader& Reader);
void ReceiveCreatureType(TByteBufferReader& Reader);
void ReceiveSetTactics(TByteBufferReader& Reader);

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

void ReceiveEditText(TByteBufferReader& Reader);
void ReceiveEditList(TByteBufferReader& Reader);
void ReceivePremiumTrigger(TByteBufferReader& Reader);
void ReceivePlayerDataBasic(TByteBufferReader& Reader);
void ReceivePlayerDataCurrent(TByteBufferReader& Reader);
void ReceivePlayerSkills(TByteBufferReader& Reader);
void ReceivePlayerState(TByteBufferReader& Reader);
void ReceiveClearTarget(TByteBufferReader& Reader);
void ReceiveSpellDelay(TByteBufferReader& Reader);
void ReceiveSpellGroupDelay(TByteBufferReader& Reader);
void ReceiveMultiUseDelay(TByteBufferReader& Reader);
