// Creatures walking field by field, the player's predicted steps and the
// auto-walk towards a chosen field. Nothing here sends: the results tell the
// caller which message to send to the server.
#pragma once

#include "world/Creatures.h"

// Set at login by the server: the beat in ms that step times are rounded up
// to, and the three constants of the speed formula.
extern int Beat;
extern double SpeedA;
extern double SpeedB;
extern double SpeedC;

int GetCreatureStepSpeed(const TCreature* Creature);
void StartCreatureWalk(TCreature* Creature, int dx, int dy, int GroundWaypoints);
// True when a new path has been planned; the caller sends it (SendGoPath).
bool AnimateCreatures();
int GetCreatureOffsetX(const TCreature* Creature);
int GetCreatureOffsetY(const TCreature* Creature);
int GetCreatureDirection(const TCreature* Creature);

enum : int
{
    AUTOWALK_NOTHING = 0,
    AUTOWALK_SEND_PATH = 1,
    AUTOWALK_SEND_STOP = 2,
};

// 0 nothing to send, 1 send the queued path (SendGoPath), 2 ask the server to
// stop the running path (SendStop).
int StartAutoWalk(int X, int Y, int Z, bool MustReach, bool ForceDiagonal);
void StopPlayerWalk();
// True when a new path has been planned; the caller sends it (SendGoPath).
bool PlayerSnapBack(int NewDirection);

// The steps of the auto-walk itself.
int ContinueAutoWalk();
void TakeNextPlayerStep();
