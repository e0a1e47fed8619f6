/*
 * Stores the market state the game server reports: depot amounts, buy and sell offer lists of the
 * history, own and browse kinds, and the attribute and statistic lines for one object type.
 * Handlers fill it with the Clear and Add functions; each change sets a flag that the dialogs read
 * through CheckMarketOfferListChanged or CheckMarketDetailsChanged, which clear the flag as they
 * report it. Each offer's display line is formatted once, in its constructor. ReferencePrice is
 * taken from sell statistics and drives IsMarketPriceUnusual.
 */
#include "state/Market.h"

#include "foundation/Exception.h"
#include "foundation/TextUtils.h"
#include "foundation/Utils.h"
#include "world/Objects.h"

#include <algorithm>
#include <ctime>
#include <list>
#include <string>
#include <vector>

uint64_t MarketBalance = 0;
uint8_t ActiveOffers = 0;
int32_t OpenMarketDialog = 0;
int32_t PlayerVocation = 0;
uint32_t ReferencePrice = 0;
bool MarketDepotChanged = false;

namespace
{
struct TDepotItem
{
    int32_t ObjectType;
    uint16_t Amount;
};

// Searched front to back by GetMarketDepotAmount, so for a type added twice the first amount is
// returned.
std::list<TDepotItem> DepotItems;
// By side (0 buy, 1 sell) and list kind.
std::vector<TMarketOffer> OfferLists[2][3];
// One flag per list kind, shared by the buy and sell sides.
bool OfferListChanged[3] = {false, false, false};

int32_t DetailObjectType = 0;
std::vector<std::string> AttributeLines;
std::vector<std::string> StatisticLines;
bool DetailsChanged = false;

// Indexed by category - 1: category 1 is "Armors", category 23 "Weapons: All".
const char* const CategoryNames[] = {
    "Armors",
    "Amulets",
    "Boots",
    "Containers",
    "Decoration",
    "Food",
    "Helmets and Hats ",
    "Legs",
    "Others",
    "Potions",
    "Rings",
    "Runes",
    "Shields",
    "Tools",
    "Valuables",
    "Weapons: Ammunition",
    "Weapons: Axes",
    "Weapons: Clubs",
    "Weapons: Distance",
    "Weapons: Swords",
    "Weapons: Wands",
    "Premium Scrolls",
    "Weapons: All",
};

bool IsListKind(int ListKind)
{
    // Valid kinds run from 0 (history) to 2 (browse).
    return In(ListKind, MARKETOFFERTYPE_HISTORYOFFER, MARKETOFFERTYPE_BROWSEOFFER);
}

std::vector<TMarketOffer>& OfferList(bool IsBuy, int ListKind)
{
    ASSERT1(IsListKind(ListKind), ListKind);
    // IsBuy selects row 0; the sell side is row 1.
    return OfferLists[IsBuy ? 0 : 1][ListKind];
}

// The list to read, or none for an unknown kind.
const std::vector<TMarketOffer>* FindOfferList(bool IsBuy, int ListKind)
{
    return IsListKind(ListKind) ? &OfferLists[IsBuy ? 0 : 1][ListKind] : nullptr;
}

// The buffer is 20 bytes: 19 for "YYYY-MM-DD HH:MM:SS" plus the terminator; sizeof sees the array
// through the reference. On failure a placeholder of the same length is written, its question
// marks escaped so they cannot form trigraphs.
void FormatEndTime(uint32_t Timestamp, char (&Text)[20])
{
    time_t Time = static_cast<time_t>(Timestamp);
    struct tm Local;
    if (localtime_r(&Time, &Local) == nullptr ||
        strftime(Text, sizeof(Text), "%Y-%m-%d %H:%M:%S", &Local) == 0)
        CopyText(Text, "\?\?\?\?-\?\?-\?\? \?\?:\?\?:\?\?", sizeof(Text));
}

const char* StateWord(int State, bool IsBuy)
{
    // Only states 1 to 3 have words; any other gives "unknown".
    switch (State)
    {
    case 1:
        return "cancelled";
    case 2:
        return "expired";
    case 3:
        return IsBuy ? "bought" : "sold";
    default:
        return "unknown";
    }
}

void AddStatisticLine(const char* Format, uint64_t Number)
{
    char Line[MARKET_DETAIL_LINE_LENGTH];
    // The number is clamped to INT64_MAX before the cast, so a larger value cannot turn negative.
    std::string Value = FormatNumber(static_cast<int64_t>(std::min<uint64_t>(Number, INT64_MAX)));
    FormatText(Line, sizeof(Line), Format, Value.c_str());
    StatisticLines.emplace_back(Line);
}
} // namespace

TMarketOffer::TMarketOffer(bool IsBuy, uint16_t Amount, int ListKind, uint32_t Timestamp, uint16_t Counter,
                           int ObjectType, uint32_t PricePerObject, int State, const char* CharacterName)
    : ObjectType(ObjectType), Amount(Amount), PricePerObject(PricePerObject), Text{}
{
    OfferID.Timestamp = Timestamp;
    OfferID.Counter = Counter;
    try
    {
        ASSERT(CharacterName != NULL);
        char EndTime[20];
        FormatEndTime(Timestamp, EndTime);
        std::string AmountText = FormatNumber(Amount);
        std::string PriceText = FormatNumber(PricePerObject);
        // The product is taken in 64 bits; even 65535 times the largest 32-bit price fits.
        // Example: 100 objects at 50000 gold give 5000000.
        std::string TotalText =
            FormatNumber(static_cast<int64_t>(static_cast<uint64_t>(PricePerObject) * Amount));
        // For an unknown kind Text stays all zeros, as set in the initializer list.
        switch (ListKind)
        {
        case MARKETOFFERTYPE_HISTORYOFFER:
            FormatText(Text, sizeof(Text), "%s: amount %s / %s gold each / %s gold total / ends %s / %s",
                       GetObjectType(ObjectType)->Name, AmountText.c_str(), PriceText.c_str(),
                       TotalText.c_str(), EndTime, StateWord(State, IsBuy));
            break;
        case MARKETOFFERTYPE_OWNOFFER:
            FormatText(Text, sizeof(Text), "%s: amount %s / %s gold each / %s gold total / ends %s",
                       GetObjectType(ObjectType)->Name, AmountText.c_str(), PriceText.c_str(),
                       TotalText.c_str(), EndTime);
            break;
        case MARKETOFFERTYPE_BROWSEOFFER:
            FormatText(Text, sizeof(Text),
                       "amount %s / %s gold each / %s gold total / ends %s (offer from %s)",
                       AmountText.c_str(), PriceText.c_str(), TotalText.c_str(), EndTime, CharacterName);
            break;
        default:
            break;
        }
    }
    CATCH_WRAP2(ObjectType, OfferID.getTimestamp());
}

void ClearMarketDepot()
{
    DepotItems.clear();
    MarketDepotChanged = true;
}

void AddMarketDepotItem(int ObjectType, uint16_t Amount)
{
    ASSERT(ObjectType != 0);
    ASSERT(Amount != 0);
    // Repeated types are appended, not merged.
    DepotItems.push_back({ObjectType, Amount});
    MarketDepotChanged = true;
}

void ClearMarketOfferList(bool IsBuy, int ListKind)
{
    try
    {
        OfferList(IsBuy, ListKind).clear();
        // Indexing the flag is done only after OfferList has asserted the kind.
        OfferListChanged[ListKind] = true;
    }
    CATCH_WRAP();
}

void ClearMarketOffers()
{
    try
    {
        // Covers all six lists, buy and sell for each kind.
        for (int ListKind = MARKETOFFERTYPE_HISTORYOFFER; ListKind <= MARKETOFFERTYPE_BROWSEOFFER; ++ListKind)
        {
            ClearMarketOfferList(true, ListKind);
            ClearMarketOfferList(false, ListKind);
        }
    }
    CATCH_WRAP();
}

void AddMarketOffer(bool IsBuy, uint16_t Amount, int ListKind, uint32_t Timestamp, uint16_t Counter,
                    int ObjectType, uint32_t PricePerObject, int State, const char* CharacterName)
{
    try
    {
        ASSERT(ObjectType != 0);
        ASSERT(PricePerObject != 0);
        std::vector<TMarketOffer>& List = OfferList(IsBuy, ListKind);
        // The new offer is built first, so that a refused one leaves the list as it was.
        if (Amount != 0)
        {
            TMarketOffer Offer(IsBuy, Amount, ListKind, Timestamp, Counter, ObjectType, PricePerObject, State,
                               CharacterName);
            // With one more slot reserved before the erase, the push_back below needs no
            // reallocation, so a known offer cannot be removed without its replacement going in.
            List.reserve(List.size() + 1);
            auto Known =
                std::find_if(List.begin(), List.end(),
                             [&](const TMarketOffer& Entry) { return Entry.OfferID == Offer.OfferID; });
            if (Known != List.end())
                List.erase(Known);
            List.push_back(Offer);
        }
        else
        {
            // With Amount 0 only the id is used, though ObjectType and the price are still
            // asserted to be non-zero.
            TMarketOfferID ID{Timestamp, Counter};
            auto Known = std::find_if(List.begin(), List.end(),
                                      [&](const TMarketOffer& Entry) { return Entry.OfferID == ID; });
            if (Known != List.end())
                List.erase(Known);
        }
        OfferListChanged[ListKind] = true;
    }
    CATCH_WRAP();
}

void SortMarketOfferList(bool IsBuy, int ListKind)
{
    try
    {
        std::vector<TMarketOffer>& List = OfferList(IsBuy, ListKind);
        // Example: buy prices 100 and 120 sort as 120, 100; sell prices as 100, 120. Equal prices
        // fall back to timestamp, then counter.
        std::sort(List.begin(), List.end(),
                  [IsBuy](const TMarketOffer& A, const TMarketOffer& B)
                  {
                      if (A.PricePerObject != B.PricePerObject)
                          return IsBuy ? A.PricePerObject > B.PricePerObject
                                       : A.PricePerObject < B.PricePerObject;
                      if (A.OfferID.Timestamp != B.OfferID.Timestamp)
                          return A.OfferID.Timestamp < B.OfferID.Timestamp;
                      return A.OfferID.Counter < B.OfferID.Counter;
                  });
        OfferListChanged[ListKind] = true;
    }
    CATCH_WRAP();
}

void ClearMarketDetails(int ObjectType)
{
    DetailObjectType = ObjectType;
    // The reference price is reset too, so it never carries over from the previous object type.
    ReferencePrice = 0;
    AttributeLines.clear();
    StatisticLines.clear();
    DetailsChanged = true;
}

void AddMarketDetailLine(const char* Name, const char* Value, bool Flag)
{
    ASSERT(Name != NULL);
    ASSERT(Value != NULL);
    // An empty value adds no line.
    if (Value[0] == 0)
        return;
    char Line[MARKET_DETAIL_LINE_LENGTH];
    // Name "A", Value "B" and Flag true give "A: B.".
    FormatText(Line, sizeof(Line), "%s: %s%s", Name, Value, Flag ? "." : "");
    AttributeLines.emplace_back(Line);
    DetailsChanged = true;
}

void AddMarketStatistics(uint32_t Lowest, uint64_t Total, bool IsBuy, uint64_t Transactions, uint32_t Highest,
                         int ActiveRecords)
{
    try
    {
        uint64_t Average = 0;
        if (Transactions != 0)
            Average =
                static_cast<uint64_t>(static_cast<double>(Total) / static_cast<double>(Transactions) + 0.5);
        // Only sell statistics with at least 10 transactions and 5 active records set the
        // reference price; otherwise it keeps its value. The average is clamped to UINT32_MAX.
        if (!IsBuy && Transactions >= 10 && ActiveRecords >= 5)
            ReferencePrice = static_cast<uint32_t>(std::min<uint64_t>(Average, UINT32_MAX));
        // Each call appends a heading and four lines, so buy and sell blocks follow in the order
        // of the calls.
        StatisticLines.emplace_back(IsBuy ? "Buy Offers:" : "Sell Offers:");
        AddStatisticLine("  Number of Transactions: %s", Transactions);
        AddStatisticLine("  Highest Price: %s gold", Highest);
        AddStatisticLine("  Average Price: %s gold", Average);
        AddStatisticLine("  Lowest Price: %s gold", Lowest);
    }
    CATCH_WRAP();
}

void SetMarketActiveOffers(int ActiveOffers)
{
    ASSERT1(In(ActiveOffers, 0, MARKET_MAX_ACTIVE_OFFERS), ActiveOffers);
    ::ActiveOffers = static_cast<uint8_t>(ActiveOffers);
}

void ResetMarket()
{
    try
    {
        OpenMarketDialog = 0;
        MarketBalance = 0;
        PlayerVocation = 0;
        ClearMarketDepot();
        ClearMarketOffers();
        ClearMarketDetails(0);
    }
    CATCH_WRAP();
}

const char* GetMarketCategoryName(int Category)
{
    // Categories 1 to 23 have names; 0 or 24 give "(unknown)".
    if (!In(Category, 1, static_cast<int>(std::size(CategoryNames))))
        return "(unknown)";
    return CategoryNames[Category - 1];
}

bool IsMarketWeaponCategory(int Category, bool Flag)
{
    // Category 16 counts only when Flag is false; 17 to 21 and 23 always count, 22 never.
    if (Category == 16)
        return !Flag;
    return In(Category, 17, 21) || Category == 23;
}

uint16_t GetMarketDepotAmount(int ObjectType)
{
    for (const TDepotItem& Item : DepotItems)
    {
        if (Item.ObjectType == ObjectType)
            return Item.Amount;
    }
    return 0;
}

bool CheckMarketOfferListChanged(int ListKind)
{
    // An unknown kind reports no change and leaves every flag as it is.
    if (!IsListKind(ListKind))
        return false;
    // Reading clears the flag, so each change is reported once, for buy and sell together.
    bool Changed = OfferListChanged[ListKind];
    OfferListChanged[ListKind] = false;
    return Changed;
}

int GetNumberOfMarketOffers(bool IsBuy, int ListKind)
{
    const std::vector<TMarketOffer>* List = FindOfferList(IsBuy, ListKind);
    return List != nullptr ? static_cast<int>(List->size()) : 0;
}

const TMarketOffer* GetMarketOffer(bool IsBuy, int Index, int ListKind)
{
    const std::vector<TMarketOffer>* List = FindOfferList(IsBuy, ListKind);
    // An unknown kind or an index outside the list gives null.
    if (List == nullptr || Index < 0 || Index >= static_cast<int>(List->size()))
        return nullptr;
    return &(*List)[static_cast<size_t>(Index)];
}

TMarketOfferID GetMarketOfferID(bool IsBuy, int Index, int ListKind)
{
    const TMarketOffer* Offer = GetMarketOffer(IsBuy, Index, ListKind);
    // A missing offer gives a default-constructed id.
    return Offer != nullptr ? Offer->OfferID : TMarketOfferID{};
}

uint16_t GetMarketOfferAmount(bool IsBuy, int Index)
{
    // Amount and price are read from the browse lists only.
    const TMarketOffer* Offer = GetMarketOffer(IsBuy, Index, MARKETOFFERTYPE_BROWSEOFFER);
    return Offer != nullptr ? Offer->Amount : 0;
}

uint32_t GetMarketOfferPrice(bool IsBuy, int Index)
{
    const TMarketOffer* Offer = GetMarketOffer(IsBuy, Index, MARKETOFFERTYPE_BROWSEOFFER);
    return Offer != nullptr ? Offer->PricePerObject : 0;
}

const char* GetMarketOfferText(bool IsBuy, int Index, int ListKind)
{
    const TMarketOffer* Offer = GetMarketOffer(IsBuy, Index, ListKind);
    return Offer != nullptr ? Offer->Text : "(unknown)";
}

int GetMarketBrowseObjectType()
{
    // Takes the type of the first buy offer, else of the first sell offer, else 0.
    const std::vector<TMarketOffer>& Buy = OfferLists[0][MARKETOFFERTYPE_BROWSEOFFER];
    const std::vector<TMarketOffer>& Sell = OfferLists[1][MARKETOFFERTYPE_BROWSEOFFER];
    if (!Buy.empty())
        return Buy.front().ObjectType;
    if (!Sell.empty())
        return Sell.front().ObjectType;
    return 0;
}

bool CheckMarketDetailsChanged()
{
    bool Changed = DetailsChanged;
    DetailsChanged = false;
    return Changed;
}

int GetNumberOfMarketDetailLines(bool Flag)
{
    // Flag true selects the attribute lines, false the statistic lines.
    return static_cast<int>((Flag ? AttributeLines : StatisticLines).size());
}

const char* GetMarketDetailLine(int Index, bool Flag)
{
    const std::vector<std::string>& Lines = Flag ? AttributeLines : StatisticLines;
    // An index outside the list gives an empty string rather than null.
    if (Index < 0 || Index >= static_cast<int>(Lines.size()))
        return "";
    return Lines[static_cast<size_t>(Index)].c_str();
}

int GetMarketDetailObjectType()
{
    return DetailObjectType;
}

bool IsMarketPriceUnusual(uint32_t Price, bool Flag)
{
    // In 64 bits, so that a reference price near the top of the range cannot wrap.
    uint64_t R = ReferencePrice;
    // Without a reference price no price counts as unusual.
    if (R == 0)
        return false;
    // R / 4 uses integer division. With R = 1000, Flag true flags prices of 750 or less; Flag
    // false flags 1250 or more.
    if (Flag)
        return Price <= R - R / 4;
    return Price >= R + R / 4;
}

int GetMarketMaxOfferAmount(int ObjectType)
{
    ASSERT1(ObjectType >= 0, ObjectType);
    // Cumulative types allow offers of up to 64000, all others up to 2000.
    return GetTypeFlag(ObjectType, CUMULATIVE) ? 64000 : 2000;
}
