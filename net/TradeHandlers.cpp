// NPC trades go to the NPC-trade window as heap records through the internal
// message queue; player trades write the two offers directly.
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "net/InternalMessages.h"
#include "net/ItemHandlers.h"
#include "net/Network.h"
#include "state/Inventory.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace
{
// Prices and weights beyond what the window counts with are held at the top.
int32_t ClampToInt32(uint32_t Value)
{
    // Example: a wire value of 3000000000 becomes 2147483647.
    return Value > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())
               ? std::numeric_limits<int32_t>::max()
               : static_cast<int32_t>(Value);
}

// A block of Count plain records that the queue frees as a whole.
template <typename T> std::unique_ptr<char[]> NewRecordBlock(size_t Count)
{
    // Raw storage only: records are placed into it with placement new, and a Count of 0 gives an
    // empty block.
    return std::unique_ptr<char[]>(new char[sizeof(T) * Count]);
}

void ReadOfferName(TByteBufferReader& Reader, char (&Name)[32])
{
    // At most 30 bytes are read into the 32-byte name.
    GetString(Reader, Name, 30);
}
} // namespace

void ReceiveNPCOffer(TByteBufferReader& Reader)
{
    int NumberOfWares = 0;
    try
    {
        char NPCName[30];
        GetString(Reader, NPCName, sizeof(NPCName));
        NumberOfWares = GetWord(Reader);
        // Sized for every declared ware; Kept counts the records actually placed, which can be
        // fewer.
        std::unique_ptr<char[]> Block = NewRecordBlock<TNPCWare>(static_cast<size_t>(NumberOfWares));
        size_t Kept = 0;
        for (int i = 0; i < NumberOfWares; ++i)
        {
            TNPCWare Ware{};
            Ware.Type = GetWord(Reader);
            Ware.Data = GetByte(Reader);
            GetString(Reader, Ware.Name, sizeof(Ware.Name));
            Ware.Weight = ClampToInt32(GetQuad(Reader));
            Ware.BuyPrice = ClampToInt32(GetQuad(Reader));
            Ware.SellPrice = ClampToInt32(GetQuad(Reader));
            // Each ware starts with no chosen amount and WindowData -1.
            Ware.Amount = 0;
            Ware.WindowData = -1;
            // The window draws every ware; one it cannot draw is not offered.
            if (!IsKnownObjectType(Ware.Type))
            {
                ReportServerValue("object type outside the item types", "Type", Ware.Type);
                continue;
            }
            // Kept wares are packed without gaps, so the window sees Kept consecutive records.
            new (Block.get() + sizeof(TNPCWare) * Kept) TNPCWare(Ware);
            ++Kept;
        }
        // Data1 carries the kept count, not NumberOfWares.
        PostNetMessage(MESSAGE_NPC_TRADE_OPEN, static_cast<intptr_t>(Kept),
                       reinterpret_cast<intptr_t>(Block.release()));
    }
    CATCH_WRAP1(NumberOfWares);
}

void ReceivePlayerGoods(TByteBufferReader& Reader)
{
    int NumberOfPlayerGoods = 0;
    try
    {
        std::unique_ptr<char[]> Header = NewRecordBlock<TPlayerGoodsHeader>(1);
        uint64_t Money = GetLongQuad(Reader);
        NumberOfPlayerGoods = GetByte(Reader);
        // Money above the int64 range is held at its maximum.
        new (Header.get()) TPlayerGoodsHeader{
            NumberOfPlayerGoods, Money > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                                     ? std::numeric_limits<int64_t>::max()
                                     : static_cast<int64_t>(Money)};
        std::unique_ptr<char[]> Goods = NewRecordBlock<TPlayerGood>(static_cast<size_t>(NumberOfPlayerGoods));
        for (int i = 0; i < NumberOfPlayerGoods; ++i)
        {
            int Type = GetWord(Reader);
            int Amount = GetByte(Reader);
            // Each good is stored in the order sent, with its middle field 0.
            new (Goods.get() + sizeof(TPlayerGood) * static_cast<size_t>(i)) TPlayerGood{Type, 0, Amount};
        }
        PostNetMessage(MESSAGE_NPC_TRADE_GOODS, reinterpret_cast<intptr_t>(Header.release()),
                       reinterpret_cast<intptr_t>(Goods.release()));
    }
    CATCH_WRAP1(NumberOfPlayerGoods);
}

void ReceiveCloseNPCTrade(TByteBufferReader& /*Reader*/)
{
    try
    {
        PostNetMessage(MESSAGE_NPC_TRADE_CLOSE, 0, 0);
    }
    CATCH_WRAP();
}

void ReceiveOwnOffer(TByteBufferReader& Reader)
{
    try
    {
        char Name[32];
        ReadOfferName(Reader, Name);
        // A second offer before the trade was closed is refused here.
        SetOwnOfferName(Name);
        // The name is read and set before the objects, and each object is added as soon as
        // ReadObject returns it.
        int Count = GetByte(Reader);
        for (int i = 0; i < Count; ++i)
            AddOwnOfferObject(ReadObject(Reader, false));
    }
    CATCH_WRAP();
}

void ReceiveCounterOffer(TByteBufferReader& Reader)
{
    try
    {
        char Name[32];
        ReadOfferName(Reader, Name);
        SetCounterOfferName(Name);
        int Count = GetByte(Reader);
        for (int i = 0; i < Count; ++i)
            AddCounterOfferObject(ReadObject(Reader, false));
    }
    CATCH_WRAP();
}

void ReceiveCloseTrade(TByteBufferReader& /*Reader*/)
{
    try
    {
        // Zeroing the counts empties both offers.
        OwnOffer.Count = 0;
        CounterOffer.Count = 0;
    }
    CATCH_WRAP();
}
