/*
 * Holds the worn objects in a file-local array indexed by body position, and the player's and the
 * partner's trade offers as globals. Worn objects are set and cleared by position; each offer is
 * filled by appending objects and counting up Count. ClearInventory resets the body slots, the
 * container views and both offer counts, and InitInventory runs it.
 */
#include "state/Inventory.h"

#include "foundation/Exception.h"
#include "foundation/Utils.h"
#include "state/Account.h"
#include "state/ContainerViews.h"

#include <cstring>

TTradeOffer OwnOffer;
TTradeOffer CounterOffer;

namespace
{
// Positions 1..BODY_POSITIONS; slot 0 is unused.
TObject BodyObjects[BODY_POSITIONS + 1];

void SetOfferName(TTradeOffer& Offer, const char* Name)
{
    ASSERT(Name!=NULL);
    // The name must fit CHARACTER_NAME_LENGTH together with its terminator before strcpy copies
    // it.
    ASSERT1(strlen(Name)<CHARACTER_NAME_LENGTH, strlen(Name));
    strcpy(Offer.Name, Name);
}
} // namespace

// Every object slot starts as an empty object, so unused slots hold defined records.
TTradeOffer::TTradeOffer() : Name{}, Count(0)
{
    for (TObject& Object : Objects)
        InitObject(Object, 0, 0);
}

void SetBodyObject(int Position, const TObject& Object)
{
    ASSERT1(In(Position, 1, BODY_POSITIONS), Position);
    CopyObject(BodyObjects[Position], Object);
}

void ClearBodyObject(int Position)
{
    try
    {
        // Clearing stores an empty object through SetBodyObject, so the position check applies
        // here too.
        TObject Empty;
        InitObject(Empty, 0, 0);
        SetBodyObject(Position, Empty);
    }
    CATCH_WRAP1(Position);
}

TObject* GetBodyObject(int Position)
{
    ASSERT1(In(Position, 1, BODY_POSITIONS), Position);
    return &BodyObjects[Position];
}

bool SetOwnOfferName(const char* Name)
{
    // The player's own offer may be named only before any object has been added to it.
    ASSERT1(OwnOffer.Count==0, OwnOffer.Count);
    SetOfferName(OwnOffer, Name);
    return true;
}

bool SetCounterOfferName(const char* Name)
{
    SetOfferName(CounterOffer, Name);
    return true;
}

void AddOwnOfferObject(const TObject& Object)
{
    ASSERT1(OwnOffer.Count<OBJECTS_PER_OFFER, OwnOffer.Count);
    CopyObject(OwnOffer.Objects[OwnOffer.Count], Object);
    ++OwnOffer.Count;
}

void AddCounterOfferObject(const TObject& Object)
{
    // Repeated counter offers append to what is held; a server that sends more
    // than fits must not end the client, so the surplus is not kept.
    if (CounterOffer.Count >= OBJECTS_PER_OFFER)
        return;
    CopyObject(CounterOffer.Objects[CounterOffer.Count], Object);
    ++CounterOffer.Count;
}

TTradeOffer* GetOwnOffer()
{
    // Both offer getters expect an offer that already holds at least one object.
    ASSERT1(OwnOffer.Count>0, OwnOffer.Count);
    return &OwnOffer;
}

TTradeOffer* GetCounterOffer()
{
    ASSERT1(CounterOffer.Count>0, CounterOffer.Count);
    return &CounterOffer;
}

TObject GetOwnOfferObject(int Position)
{
    // Valid positions run from 0 to Count - 1; with 3 objects, 0 to 2.
    ASSERT2(In(Position,0,OwnOffer.Count-1), Position, OwnOffer.Count-1);
    return OwnOffer.Objects[Position];
}

TObject GetCounterOfferObject(int Position)
{
    ASSERT2(In(Position,0,CounterOffer.Count-1), Position, CounterOffer.Count-1);
    return CounterOffer.Objects[Position];
}

void ClearInventory()
{
    try
    {
        for (int Position = 1; Position <= BODY_POSITIONS; ++Position)
            InitObject(BodyObjects[Position], 0, 0);
        // Open container views are dropped along with the worn objects.
        TSingleton<TContainerViewManager>::getInstance().Views.clear();
        // Only the counts are reset; old objects stay in the slots until later adds overwrite
        // them.
        OwnOffer.Count = 0;
        CounterOffer.Count = 0;
    }
    CATCH_WRAP();
}

void InitInventory()
{
    try
    {
        ClearInventory();
    }
    CATCH_WRAP();
}
