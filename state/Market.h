// What the game server tells the client about the market: balance, depot
// items, the offer lists and the details of one object type.
#pragma once

#include <cstdint>

enum : int
{
    MARKETOFFERTYPE_HISTORYOFFER = 0,
    MARKETOFFERTYPE_OWNOFFER = 1,
    MARKETOFFERTYPE_BROWSEOFFER = 2,
};

// The same list kinds under the names the market dialogs use.
enum : int
{
    MARKETLIST_HISTORY = MARKETOFFERTYPE_HISTORYOFFER,
    MARKETLIST_OWN = MARKETOFFERTYPE_OWNOFFER,
    MARKETLIST_BROWSE = MARKETOFFERTYPE_BROWSEOFFER,
};

constexpr int MARKET_MAX_ACTIVE_OFFERS = 100;
constexpr int MARKET_OFFER_TEXT_LENGTH = 256;
constexpr int MARKET_DETAIL_LINE_LENGTH = 128;

// An offer is known by its end time and a counter for offers ending together.
struct TMarketOfferID
{
    uint32_t Timestamp = 0;
    uint16_t Counter = 0;

    uint32_t getTimestamp() const { return Timestamp; }
    uint16_t getCounter() const { return Counter; }
    bool operator==(const TMarketOfferID& Other) const
    {
        return Timestamp == Other.Timestamp && Counter == Other.Counter;
    }
};

struct TMarketOffer
{
    // Builds the display line; State and CharacterName are used for it only.
    TMarketOffer(bool IsBuy, uint16_t Amount, int ListKind, uint32_t Timestamp, uint16_t Counter,
                 int ObjectType, uint32_t PricePerObject, int State, const char* CharacterName);

    TMarketOfferID OfferID;
    int32_t ObjectType;
    uint16_t Amount;
    uint32_t PricePerObject;
    char Text[MARKET_OFFER_TEXT_LENGTH];
};

extern uint64_t MarketBalance;
extern uint8_t ActiveOffers;
// 0 none, 1 "Market Offers", 2 "My Offers".
extern int32_t OpenMarketDialog;
extern int32_t PlayerVocation;
extern uint32_t ReferencePrice;
// Set when the depot list changes; the market dialog clears it when it rebuilds.
extern bool MarketDepotChanged;

// Filling, by the market message handlers.
void ClearMarketDepot();
void AddMarketDepotItem(int ObjectType, uint16_t Amount);
void ClearMarketOfferList(bool IsBuy, int ListKind);
void ClearMarketOffers();
// An offer of a known id replaces it at the end of the list; Amount 0 only deletes it.
void AddMarketOffer(bool IsBuy, uint16_t Amount, int ListKind, uint32_t Timestamp, uint16_t Counter,
                    int ObjectType, uint32_t PricePerObject, int State, const char* CharacterName);
// Best price first: highest for buy lists, lowest for sell lists; then oldest first.
void SortMarketOfferList(bool IsBuy, int ListKind);
void ClearMarketDetails(int ObjectType);
void AddMarketDetailLine(const char* Name, const char* Value, bool Flag);
// Total and Transactions are sums over the server's records, kept in 64 bits.
void AddMarketStatistics(uint32_t Lowest, uint64_t Total, bool IsBuy, uint64_t Transactions, uint32_t Highest,
                         int ActiveRecords);
void SetMarketActiveOffers(int ActiveOffers);
void ResetMarket();

// Reading, by the market dialogs.
const char* GetMarketCategoryName(int Category);
bool IsMarketWeaponCategory(int Category, bool Flag);
uint16_t GetMarketDepotAmount(int ObjectType);
bool CheckMarketOfferListChanged(int ListKind);
int GetNumberOfMarketOffers(bool IsBuy, int ListKind);
// None when Index lies outside the list.
const TMarketOffer* GetMarketOffer(bool IsBuy, int Index, int ListKind);
TMarketOfferID GetMarketOfferID(bool IsBuy, int Index, int ListKind);
uint16_t GetMarketOfferAmount(bool IsBuy, int Index);
uint32_t GetMarketOfferPrice(bool IsBuy, int Index);
const char* GetMarketOfferText(bool IsBuy, int Index, int ListKind);
// The display line under the name the market dialogs use.
inline const char* GetMarketOfferCharacterName(bool IsBuy, int Index, int ListKind)
{
    return GetMarketOfferText(IsBuy, Index, ListKind);
}
int GetMarketBrowseObjectType();
bool CheckMarketDetailsChanged();
int GetNumberOfMarketDetailLines(bool Flag);
const char* GetMarketDetailLine(int Index, bool Flag);
int GetMarketDetailObjectType();
// Whether Price lies a quarter or more below (Flag) or above (!Flag) the reference price.
bool IsMarketPriceUnusual(uint32_t Price, bool Flag);
int GetMarketMaxOfferAmount(int ObjectType);
