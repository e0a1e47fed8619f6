// Short-lived effects on the fields of the kept map: graphical effects, animated
// texts and missiles, in one fixed table chained from the map points.
#pragma once

#include "world/Map.h"

#include <cstdint>

// 0 marks a free slot; NewEffect takes the first slot with status 0.
enum TEffectStatus : int
{
    EFFECT_FREE = 0,
    EFFECT_GRAPHICAL = 1,
    EFFECT_TEXT = 2,
    EFFECT_MISSILE = 3,
};

struct TEffect
{
    int32_t Status = EFFECT_FREE;
    int32_t Type = 0;
    int32_t Phase = 0;
    int32_t Color = 0;
    // Ten bytes with the terminator, so a text holds at most 9 characters.
    char Text[10] = {};
    int32_t TextPhase = 0;
    int32_t MissileType = 0;
    int32_t Direction = 0;
    int32_t TargetX = 0;
    int32_t TargetY = 0;
    int32_t TargetZ = 0;
    int32_t CurrentX = 0;
    int32_t CurrentY = 0;
    // Pixel offset from the target field; it is 0 when the missile has arrived.
    int32_t OffsetX = 0;
    int32_t OffsetY = 0;
    int32_t EndTime = 0;
    int32_t DistanceX = 0;
    int32_t DistanceY = 0;
    int32_t Duration = 0;
    // Pool index of the map point whose chain holds the slot.
    int32_t Point = 0;
    // Slot numbers of the neighbours in that chain, where -1 ends it.
    int32_t Previous = -1;
    int32_t Next = -1;
};

extern TEffect Effects[EFFECTS];
// Pool index of the point being iterated, -1 before the first GetFirstEffect.
extern int EffectIteratorField;
extern int EffectIteratorCount;

void AddGraphicalEffect(int rx, int ry, int rz, int Type);
void AddTextEffect(int rx, int ry, int rz, int Color, const char* Text);
void AddMissileEffect(int FromX, int FromY, int FromZ, int ToX, int ToY, int ToZ, int Type);
void AnimateEffects();
void MoveMissiles();
void DeleteEffect(int Number);
void ClearMapPoint(int rx, int ry, int rz, bool DeleteEffects);

int GetFirstEffect(int rx, int ry, int rz);
int GetNextEffect();
int GetEffectStatus(int EffectNumber);
int GetGraphicalEffectType(int EffectNumber);
int GetGraphicalEffectPhase(int EffectNumber);
int GetTextEffectColor(int EffectNumber);
const char* GetTextEffectText(int EffectNumber);
int GetTextEffectPhase(int EffectNumber);
int GetMissileEffectType(int EffectNumber);
int GetMissileEffectDirection(int EffectNumber);
int GetMissileEffectOffsetX(int EffectNumber);
int GetMissileEffectOffsetY(int EffectNumber);
