// What the player wears and the two sides of a player trade.
#pragma once

#include "world/Objects.h"

#include <cstdint>

constexpr int BODY_POSITIONS = 11;
constexpr int OBJECTS_PER_OFFER = 100;

struct TTradeOffer
{
    TTradeOffer();

    char Name[32];
    int32_t Count;
    TObject Objects[OBJECTS_PER_OFFER];
};

extern TTradeOffer OwnOffer;
extern TTradeOffer CounterOffer;

void SetBodyObject(int Position, const TObject& Object);
void ClearBodyObject(int Position);
// The stored record itself; later changes of the position show through it.
TObject* GetBodyObject(int Position);

bool SetOwnOfferName(const char* Name);
bool SetCounterOfferName(const char* Name);
void AddOwnOfferObject(const TObject& Object);
// The partner's offer grows with every message; objects beyond its room are dropped.
void AddCounterOfferObject(const TObject& Object);
TTradeOffer* GetOwnOffer();
TTradeOffer* GetCounterOffer();
TObject GetOwnOfferObject(int Position);
TObject GetCounterOfferObject(int Position);

void ClearInventory();
void InitInventory();
