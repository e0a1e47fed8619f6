// The market: entering and leaving it, the details of one object type and the
// offer lists. Each message is read whole before the market model changes, so
// a message cut short leaves the model as it was; offers and depot items the
// model cannot hold are read and dropped.
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/Utils.h"
#include "net/Hooks.h"
#include "net/InternalMessages.h"
#include "net/ItemHandlers.h"
#include "net/Network.h"
#include "net/TalkHandlers.h"
#include "state/Market.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The names follow the order of the 15 strings in a detail message: ReceiveMarketDetail pairs name
// i with string i.
constexpr int MARKET_DETAIL_ATTRIBUTES = 15;
const char* const MARKET_DETAIL_NAMES[MARKET_DETAIL_ATTRIBUTES] = {"Armor",
                                                                   "Attack",
                                                                   "Capacity",
                                                                   "Defence",
                                                                   "Description",
                                                                   "Expires after",
                                                                   "Protection",
                                                                   "Minimum Required Level",
                                                                   "Minimum Required Magic Level",
                                                                   "Professions",
                                                                   "Spell",
                                                                   "Skill Boost",
                                                                   "Charges",
                                                                   "Weapon Type",
                                                                   "Weight"};
// Index of "Description" in MARKET_DETAIL_NAMES; only that line is passed to AddMarketDetailLine
// with its flag set.
constexpr int DESCRIPTION_ATTRIBUTE = 4;

// Request word values in a browse message that select the history or the player's own offers; any
// other value is the object type being browsed.
constexpr int HISTORY_REQUEST = 0xFFFF;
constexpr int OWN_OFFERS_REQUEST = 0xFFFE;
// The state of offers that are not from the history.
constexpr int ACTIVE_OFFER_STATE = 4;
// The buffer size given to GetString for the character name carried by a browse offer.
constexpr int CHARACTER_NAME_LENGTH = 30;

// Holds a depot entry that passed the checks until the whole enter message has been read.
struct TDepotItem
{
    int ObjectType;
    uint16_t Amount;
};

// Sums over the records of one side. Even 255 records of 32-bit values fit the 64-bit sums, since
// 255 * 2^32 stays below 2^40.
struct TStatistics
{
    uint64_t Transactions = 0;
    uint64_t Total = 0;
    uint32_t Highest = 0;
    uint32_t Lowest = 0;
    // The number of records with at least one transaction.
    int ActiveRecords = 0;
};

struct TReadOffer
{
    uint32_t Timestamp;
    uint16_t Counter;
    int ObjectType;
    uint16_t Amount;
    uint32_t Price;
    int State;
    char Name[CHARACTER_NAME_LENGTH];
};

// A count byte, then that many records of four quads: transactions, total, highest, lowest. With
// no records every field stays 0. Example: records (2, 100, 60, 40) and (0, 0, 0, 0) give
// Transactions 2, Total 100, Highest 60, Lowest 0 and ActiveRecords 1.
TStatistics ReadStatistics(TByteBufferReader& Reader)
{
    TStatistics Statistics;
    int Records = GetByte(Reader);
    for (int i = 0; i < Records; ++i)
    {
        uint32_t Transactions = GetQuad(Reader);
        uint32_t Total = GetQuad(Reader);
        uint32_t Highest = GetQuad(Reader);
        uint32_t Lowest = GetQuad(Reader);
        Statistics.Transactions += Transactions;
        Statistics.Total += Total;
        // The first record sets both bounds directly, so the starting 0 never takes part in the
        // minimum.
        Statistics.Highest = i == 0 ? Highest : std::max(Statistics.Highest, Highest);
        Statistics.Lowest = i == 0 ? Lowest : std::min(Statistics.Lowest, Lowest);
        if (Transactions != 0)
            Statistics.ActiveRecords += 1;
    }
    return Statistics;
}

// The layout depends on ListKind. Browse lists carry no object type, which comes from
// RequestedType, but carry a name. History lists carry a state byte; other lists get
// ACTIVE_OFFER_STATE. Each offer is read in full before it is checked, so a dropped offer leaves
// the reader at the next one.
std::vector<TReadOffer> ReadOffers(TByteBufferReader& Reader, int ListKind, int RequestedType)
{
    uint32_t Count = GetQuad(Reader);
    std::vector<TReadOffer> Offers;
    for (uint32_t i = 0; i < Count; ++i)
    {
        TReadOffer Offer{};
        Offer.Timestamp = GetQuad(Reader);
        Offer.Counter = GetWord(Reader);
        // For a browse list, ListKind is only chosen when Request is not one of the two special
        // values, so Request is the object type itself.
        Offer.ObjectType = ListKind == MARKETOFFERTYPE_BROWSEOFFER ? RequestedType : GetWord(Reader);
        Offer.Amount = GetWord(Reader);
        Offer.Price = GetQuad(Reader);
        Offer.State = ListKind == MARKETOFFERTYPE_HISTORYOFFER ? GetByte(Reader) : ACTIVE_OFFER_STATE;
        if (ListKind == MARKETOFFERTYPE_BROWSEOFFER)
            GetString(Reader, Offer.Name, sizeof(Offer.Name));
        // An offer of no object or for nothing cannot be shown or accepted.
        if (Offer.ObjectType == 0)
        {
            ReportServerValue("assertion failed: ObjectType != 0", "ObjectType", 0);
            continue;
        }
        if (Offer.Price == 0)
        {
            ReportServerValue("assertion failed: PricePerObject != 0", "ObjectType", Offer.ObjectType);
            continue;
        }
        // The checks run in order and a failed offer is reported under the first failed one.
        if (!IsKnownObjectType(Offer.ObjectType))
        {
            ReportServerValue("object type outside the item types", "ObjectType", Offer.ObjectType);
            continue;
        }
        Offers.push_back(Offer);
    }
    return Offers;
}
} // namespace

// Reads the balance, the active offer count and the depot list, then replaces the model's depot
// with the items that passed.
void ReceiveMarketEnter(TByteBufferReader& Reader)
{
    try
    {
        uint64_t Balance = GetLongQuad(Reader);
        int Active = GetByte(Reader);
        int Count = GetWord(Reader);
        std::vector<TDepotItem> Items;
        for (int i = 0; i < Count; ++i)
        {
            int ObjectType = GetWord(Reader);
            uint16_t Amount = GetWord(Reader);
            if (ObjectType == 0)
                ReportServerValue("assertion failed: ObjectType != 0", "ObjectType", 0);
            else if (Amount == 0)
                ReportServerValue("assertion failed: Amount != 0", "ObjectType", ObjectType);
            else if (!IsKnownObjectType(ObjectType))
                ReportServerValue("object type outside the item types", "ObjectType", ObjectType);
            else
                Items.push_back({ObjectType, Amount});
        }
        // Nothing in the model changes before this point, so a failed read above leaves it
        // untouched.
        MarketBalance = Balance;
        // The count arrives as a byte (0 to 255). Values above MARKET_MAX_ACTIVE_OFFERS are
        // reported and then clamped, so 255 becomes MARKET_MAX_ACTIVE_OFFERS.
        if (Active > MARKET_MAX_ACTIVE_OFFERS)
            ReportServerValue("assertion failed: In(ActiveOffers, 0, MARKET_MAX_ACTIVE_OFFERS)",
                              "ActiveOffers", Active);
        SetMarketActiveOffers(std::min(Active, MARKET_MAX_ACTIVE_OFFERS));
        ClearMarketDepot();
        for (const TDepotItem& Item : Items)
            AddMarketDepotItem(Item.ObjectType, Item.Amount);
        // The offers message is only posted when OpenMarketDialog is 0.
        if (OpenMarketDialog == 0)
            PostNetMessage(MESSAGE_MARKET_OFFERS, 0, 0);
    }
    CATCH_WRAP();
}

// The message has no body. Offers are cleared, and the action state is reset only while
// OpenMarketDialog is nonzero.
void ReceiveMarketLeave(TByteBufferReader& /*Reader*/)
{
    try
    {
        ClearMarketOffers();
        if (OpenMarketDialog != 0)
            NetControlHooks.ResetActionState();
    }
    CATCH_WRAP();
}

// An object type, 15 strings in MARKET_DETAIL_NAMES order, then buy and sell statistics.
void ReceiveMarketDetail(TByteBufferReader& Reader)
{
    try
    {
        int ObjectType = GetWord(Reader);
        // Holds the strings from GetStringNew and frees them on every exit, including a throw from
        // a later read.
        std::unique_ptr<char[]> Values[MARKET_DETAIL_ATTRIBUTES];
        for (std::unique_ptr<char[]>& Value : Values)
            Value.reset(GetStringNew(Reader));
        TStatistics Buy = ReadStatistics(Reader);
        TStatistics Sell = ReadStatistics(Reader);

        // The old details are cleared only after every read has succeeded.
        ClearMarketDetails(ObjectType);
        for (int i = 0; i < MARKET_DETAIL_ATTRIBUTES; ++i)
            AddMarketDetailLine(MARKET_DETAIL_NAMES[i], Values[i].get(), i == DESCRIPTION_ATTRIBUTE);
        // The flag passed to AddMarketStatistics is true for the buy side and false for the sell
        // side.
        AddMarketStatistics(Buy.Lowest, Buy.Total, true, Buy.Transactions, Buy.Highest, Buy.ActiveRecords);
        AddMarketStatistics(Sell.Lowest, Sell.Total, false, Sell.Transactions, Sell.Highest,
                            Sell.ActiveRecords);
    }
    CATCH_WRAP();
}

// The request word selects the list kind; a buy list and then a sell list follow, both in the same
// layout.
void ReceiveMarketBrowse(TByteBufferReader& Reader)
{
    try
    {
        int Request = GetWord(Reader);
        // Example: 0xFFFF gives history, 0xFFFE gives own offers, and 3031 gives a browse of
        // object type 3031.
        int ListKind = Request == HISTORY_REQUEST      ? MARKETOFFERTYPE_HISTORYOFFER
                       : Request == OWN_OFFERS_REQUEST ? MARKETOFFERTYPE_OWNOFFER
                                                       : MARKETOFFERTYPE_BROWSEOFFER;
        std::vector<TReadOffer> Buy = ReadOffers(Reader, ListKind, Request);
        std::vector<TReadOffer> Sell = ReadOffers(Reader, ListKind, Request);

        // Offers of one object type merge into what is held of it; another
        // type replaces them.
        if (ListKind == MARKETOFFERTYPE_BROWSEOFFER && GetMarketBrowseObjectType() != Request)
        {
            // Both sides are cleared, so no offer of the previously browsed type remains.
            ClearMarketOfferList(true, MARKETOFFERTYPE_BROWSEOFFER);
            ClearMarketOfferList(false, MARKETOFFERTYPE_BROWSEOFFER);
        }
        // Side 0 is buy and side 1 is sell. Only browse offers carry a name; the others get an
        // empty one.
        for (int Side = 0; Side < 2; ++Side)
        {
            bool IsBuy = Side == 0;
            for (const TReadOffer& Offer : IsBuy ? Buy : Sell)
                AddMarketOffer(IsBuy, Offer.Amount, ListKind, Offer.Timestamp, Offer.Counter,
                               Offer.ObjectType, Offer.Price, Offer.State,
                               ListKind == MARKETOFFERTYPE_BROWSEOFFER ? Offer.Name : "");
            // Only browse lists are sorted, after the whole side has been added.
            if (ListKind == MARKETOFFERTYPE_BROWSEOFFER)
                SortMarketOfferList(IsBuy, MARKETOFFERTYPE_BROWSEOFFER);
        }
    }
    CATCH_WRAP();
}
