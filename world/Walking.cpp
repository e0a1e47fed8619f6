/*
 * Moves creatures field by field: StartCreatureWalk sets a start offset of one field and the
 * step's end times, and AnimateCreatures brings the offsets down to zero as the time runs out. For
 * the player, a queued step is started by the client before the server answers, and PendingStepX/Y
 * hold it until a later walk call for the player matches or replaces it. When the player's step
 * ends, AnimateCreatures takes the next queued step, or ContinueAutoWalk plans onwards with
 * FindPath from the predicted position. StartAutoWalk, StopPlayerWalk and PlayerSnapBack are the
 * entry points, and their results tell the caller what to send.
 */
#include "world/Walking.h"

#include "foundation/Exception.h"
#include "world/Map.h"
#include "world/MapScroll.h"
#include "world/Objects.h"
#include "world/PathFinding.h"
#include "world/Player.h"
#include "world/WorldHooks.h"

#include <climits>
#include <cmath>
#include <cstdlib>

int Beat = 50;
double SpeedA = 0.0;
double SpeedB = 0.0;
double SpeedC = 0.0;

namespace
{
// The player's field in the kept map.
constexpr int PLAYER_RX = 8;
// The player always stands at relative field (8, 6); neighbouring fields are reached by adding a
// step's offsets.
constexpr int PLAYER_RY = 6;
// A creature that steps by dx starts 32 * dx pixels back and slides to 0.
constexpr int FIELD_PIXELS = 32;

TCreature* FindPlayer()
{
    return PlayerID != 0 ? GetCreature(PlayerID) : nullptr;
}

bool IsPlayer(const TCreature* Creature)
{
    // A PlayerID of 0 never matches, so no creature is treated as the player until one is known.
    return PlayerID != 0 && Creature->CreatureID == PlayerID;
}

int ClampToInt(int64_t Value)
{
    if (Value > INT_MAX)
        return INT_MAX;
    if (Value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(Value);
}

int DirectionOfStep(int dx, int dy, int Otherwise)
{
    // Horizontal movement wins for diagonals, so (1, -1) gives east; a zero step keeps Otherwise.
    if (dx > 0)
        return DIRECTION_EAST;
    if (dx < 0)
        return DIRECTION_WEST;
    if (dy < 0)
        return DIRECTION_NORTH;
    if (dy > 0)
        return DIRECTION_SOUTH;
    return Otherwise;
}

// Brings one walk offset down linearly with the time left, in whole pixels.
void RunDownOffset(int32_t& Offset, int StepStartOffset, const TCreature& Creature, int Now)
{
    // Keeps |Offset| / StepStartOffset at most Left / Duration, one pixel at a time. With a start
    // of 32, a duration of 400 and 100 ms left, the offset ends at 8. Once the end time has
    // passed, Left is 0 or less and the offset goes to 0. The comparison is made with
    // multiplications, so a duration of 0 never divides.
    int64_t Left = static_cast<int64_t>(Creature.StepEndTime) - Now;
    int64_t Duration = Creature.StepDuration;
    while (Offset > 0 && Offset * Duration > Left * StepStartOffset)
        Offset -= 1;
    while (Offset < 0 && -static_cast<int64_t>(Offset) * Duration > Left * StepStartOffset)
        Offset += 1;
}
} // namespace

int GetCreatureStepSpeed(const TCreature* Creature)
{
    ASSERT(Creature!=NULL);
    double Base = Creature->Speed + SpeedB;
    // The logarithm needs a positive argument, so a speed plus SpeedB of 0 or less gives a step
    // speed of 0.
    if (!(Base > 0))
        return 0;
    // Adding 0.5 makes the truncating cast below round a positive result to the nearest integer.
    double Speed = SpeedA * std::log(Base) + SpeedC + 0.5;
    // Constants from the server may give any value; keep what an int can hold.
    if (std::isnan(Speed) || Speed <= 0)
        return 0;
    if (Speed >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(Speed);
}

void StartCreatureWalk(TCreature* Creature, int dx, int dy, int GroundWaypoints)
{
    ASSERT(Creature!=NULL);
    uint32_t CreatureID = Creature->CreatureID;
    try
    {
        Creature->LookDirection = DirectionOfStep(dx, dy, Creature->LookDirection);
        // For the player, a call with waypoints resolves the pending prediction: a matching step
        // ends here, and any other clears it and advances the queue index. TakeNextPlayerStep
        // calls this before it sets its pending step, so its own steps take the advancing branch.
        if (GroundWaypoints != 0 && IsPlayer(Creature))
        {
            bool Predicted = dx == PendingStepX && dy == PendingStepY;
            PendingStepX = 0;
            PendingStepY = 0;
            // The server confirms the step the client predicted; its
            // animation is already running.
            if (Predicted)
                return;
            PlayerStepIndex += 1;
        }
        Creature->WalkDirection = Creature->LookDirection;

        int64_t Speed = GetCreatureStepSpeed(Creature);
        // A speed of 0 from GetCreatureStepSpeed is raised to 1 so the divisions below stay
        // defined.
        if (Speed < 1)
            Speed = 1;
        // A beat below 1 from the server would divide by zero.
        int64_t StepBeat = Beat < 1 ? 1 : Beat;
        // The step time is waypoints * 1000 / speed, rounded up to a whole beat. 150 waypoints at
        // speed 220 give 681 ms, and with a beat of 50 the step takes 700 ms.
        int64_t q = static_cast<int64_t>(GroundWaypoints) * 1000 / Speed;
        Creature->StepDuration = ClampToInt((StepBeat + q - 1) / StepBeat * StepBeat);

        Creature->OffsetX = -FIELD_PIXELS * dx;
        Creature->OffsetY = -FIELD_PIXELS * dy;
        // These are the magnitudes RunDownOffset scales against; an axis without movement has 0
        // for both offset and start.
        Creature->StepStartOffsetX = FIELD_PIXELS * std::abs(dx);
        Creature->StepStartOffsetY = FIELD_PIXELS * std::abs(dy);

        int64_t Now = MillisecondClock();
        Creature->StepEndTime = ClampToInt(Now + Creature->StepDuration);
        // For a diagonal, the walk lasts three times the unrounded step time (2045 ms in the
        // example above), while the offsets still reach 0 after StepDuration. AnimateCreatures
        // keeps the creature walking until WalkEndTime.
        if (dx != 0 && dy != 0)
            Creature->WalkEndTime = ClampToInt(Now + static_cast<int64_t>(GroundWaypoints) * 3000 / Speed);
        else
            Creature->WalkEndTime = ClampToInt(Now + Creature->StepDuration);
        Creature->Walking = true;
    }
    CATCH_WRAP1(CreatureID);
}

bool AnimateCreatures()
{
    bool Result = false;
    // Returns true only when ContinueAutoWalk planned a new path for the player; starting the next
    // queued step does not count.
    int Now = MillisecondClock();
    for (TCreature& Creature : Creatures)
    {
        if (!Creature.Walking)
            continue;
        RunDownOffset(Creature.OffsetX, Creature.StepStartOffsetX, Creature, Now);
        RunDownOffset(Creature.OffsetY, Creature.StepStartOffsetY, Creature, Now);
        // A creature stops only when both offsets are 0 and its walk end time has passed.
        if (Creature.OffsetX != 0 || Creature.OffsetY != 0 || Creature.WalkEndTime >= Now)
            continue;
        Creature.Walking = false;
        if (!IsPlayer(&Creature))
            continue;
        // The player's finished step leads to the next queued step or, with the queue used up, to
        // planning the rest of the way.
        if (PlayerStepIndex < PlayerStepCount)
            TakeNextPlayerStep();
        else if (ContinueAutoWalk() == 1)
            Result = true;
    }
    return Result;
}

int GetCreatureOffsetX(const TCreature* Creature)
{
    ASSERT(Creature!=NULL);
    // Adding a whole field per pending step turns the running-down offset of -32 * dx into a drawn
    // offset that goes from 0 to 32 * dx, towards the predicted field.
    return Creature->OffsetX + (IsPlayer(Creature) ? FIELD_PIXELS * PendingStepX : 0);
}

int GetCreatureOffsetY(const TCreature* Creature)
{
    ASSERT(Creature!=NULL);
    return Creature->OffsetY + (IsPlayer(Creature) ? FIELD_PIXELS * PendingStepY : 0);
}

int GetCreatureDirection(const TCreature* Creature)
{
    ASSERT(Creature!=NULL);
    if (IsPlayer(Creature) && (PendingStepX != 0 || PendingStepY != 0))
        return PendingStepDirection;
    return Creature->Walking ? Creature->WalkDirection : Creature->LookDirection;
}

void TakeNextPlayerStep()
{
    // The step is read before any check, so callers must keep PlayerStepIndex below
    // PlayerStepCount, or GetPlayerStep throws. No step is taken while a replan is pending or the
    // player has no hit points.
    int Step = GetPlayerStep(PlayerStepIndex);
    if (AutoWalkReplanPending || PlayerHitPoints == 0)
        return;
    TCreature* Player = FindPlayer();
    if (Player == nullptr)
        return;
    if (PendingStepX != 0 || PendingStepY != 0)
    {
        // The next pass comes back here once the server has confirmed it.
        Player->Walking = true;
        return;
    }
    if (!In(Step, 1, 8))
        return;
    int dx = StepDirectionDX[Step];
    int dy = StepDirectionDY[Step];
    // The target field, relative to the player in the kept map.
    int rx = PLAYER_RX + dx;
    int ry = PLAYER_RY + dy;
    int rz = GetPlayerFloorIndex();

    TObject Ground;
    GetFirstObject(rx, ry, rz, Ground);
    // Nothing is predicted onto a field that has no first object, or whose first object's type
    // lacks BANK.
    if (Ground.Type == 0 || !GetTypeFlag(Ground.Type, BANK))
        return;
    int WalkState = GetFieldWalkState(rx, ry, rz, false);
    if (WalkState == 2)
        return;
    // A field with walk state 2 is refused above. A field is also refused when it holds more than
    // one height object more than the player's field: from 1 to 2 is walked, and from 1 to 3 is
    // not.
    if (CountHeightObjects(rx, ry, rz) > CountHeightObjects(PLAYER_RX, PLAYER_RY, rz) + 1)
        return;
    // A field to be avoided is not entered by prediction.
    if (WalkState == 1)
        return;
    // The walk starts before the pending step is set. With the pending step still 0,
    // StartCreatureWalk takes its advancing branch and raises PlayerStepIndex. A pending step
    // already equal to dx, dy would make it return without animating.
    StartCreatureWalk(Player, dx, dy, GetTypeWaypoints(Ground.Type));
    PendingStepX = dx;
    PendingStepY = dy;
    PendingStepDirection = DirectionOfStep(dx, dy, PendingStepDirection);
}

int ContinueAutoWalk()
{
    // The old queue is dropped first, so on every return below the queue holds only what FindPath
    // writes now.
    PlayerStepCount = 0;
    PlayerStepMarker = STEP_MARKER_CONTINUE_CLEAR;
    AutoWalkReplanPending = false;
    if (AutoWalkDestinationX == 0)
        return 0;
    if (std::abs(PendingStepX) + std::abs(PendingStepY) > 1)
    {
        // The way is planned only after the server has confirmed the diagonal step.
        if (TCreature* Player = FindPlayer())
            Player->Walking = true;
        return 0;
    }
    int X, Y, Z;
    GetPredictedPlayerPosition(X, Y, Z);
    // Planned from the predicted position, so the path starts where the pending step will end.
    int Result = FindPath(X, Y, Z);
    if (PlayerStepCount > 0)
        PlayerStepMarker = STEP_MARKER_CONTINUE_FILL;
    // Only a partial path keeps the destination, so the next ContinueAutoWalk plans the remainder;
    // a complete path and any failure clear it.
    if (Result != PATH_PARTIAL)
        AutoWalkDestinationX = 0;
    // The first step is predicted at once. The returned 1 equals AUTOWALK_SEND_PATH and the 0
    // below equals AUTOWALK_NOTHING, which StartAutoWalk relies on.
    if (Result >= PATH_COMPLETE)
    {
        PlayerStepIndex = 0;
        TakeNextPlayerStep();
        return 1;
    }
    // Failures are shown in the status line; PATH_NOTHING stays silent.
    switch (Result)
    {
    case PATH_UPSTAIRS:
        WorldHooks.ShowStatusMessage("First go upstairs.");
        break;
    case PATH_DOWNSTAIRS:
        WorldHooks.ShowStatusMessage("First go downstairs.");
        break;
    case PATH_OUT_OF_RANGE:
        WorldHooks.ShowStatusMessage("Destination is out of range.");
        break;
    case PATH_NO_WAY:
        WorldHooks.ShowStatusMessage("There is no way.");
        break;
    default:
        break;
    }
    return 0;
}

int StartAutoWalk(int X, int Y, int Z, bool MustReach, bool ForceDiagonal)
{
    // Choosing the destination already being walked to, or the field the player will stand on,
    // changes nothing.
    if (X == AutoWalkDestinationX && Y == AutoWalkDestinationY && Z == AutoWalkDestinationZ)
        return AUTOWALK_NOTHING;
    int PX, PY, PZ;
    GetPredictedPlayerPosition(PX, PY, PZ);
    if (X == PX && Y == PY && Z == PZ)
        return AUTOWALK_NOTHING;
    // The parameters hide the globals of the same name, so the two assignments below name the
    // globals with ::.
    AutoWalkDestinationX = X;
    AutoWalkDestinationY = Y;
    AutoWalkDestinationZ = Z;
    ::MustReach = MustReach;
    ::ForceDiagonal = ForceDiagonal;

    int rx = X;
    int ry = Y;
    int rz = Z;
    AbsoluteToRelative(rx, ry, rz);
    // A destination inside the relative range 1..15 by 1..11 on the player's floor, other than the
    // player's own field, is refused at once when its walk state is 2, and the destination is
    // dropped.
    if (In(rx, 1, 15) && In(ry, 1, 11) && rz == GetPlayerFloorIndex() &&
        !(rx == PLAYER_RX && ry == PLAYER_RY) && GetFieldWalkState(rx, ry, rz, true) == 2)
    {
        WorldHooks.ShowStatusMessage("Sorry, not possible.");
        AutoWalkDestinationX = 0;
        return AUTOWALK_NOTHING;
    }
    // A stop has already been asked for, and the new destination is planned when the running step
    // ends.
    if (AutoWalkReplanPending)
        return AUTOWALK_NOTHING;
    // With nothing queued, planning happens now.
    if (PlayerStepCount == 0)
        return ContinueAutoWalk();
    // The queue is walked; the running step plans anew when it ends.
    if (PlayerStepIndex >= PlayerStepCount)
        return AUTOWALK_NOTHING;
    // Steps are still queued: this flag makes TakeNextPlayerStep stop predicting until
    // ContinueAutoWalk clears it, and the caller asks the server to stop.
    AutoWalkReplanPending = true;
    return AUTOWALK_SEND_STOP;
}

void StopPlayerWalk()
{
    // Drops the queue, the destination and the prediction, and puts the player's drawn position
    // back onto its field at once.
    ResetAutoWalk();
    PendingStepX = 0;
    PendingStepY = 0;
    if (TCreature* Player = FindPlayer())
    {
        Player->WalkDirection = Player->LookDirection;
        Player->Walking = false;
        Player->OffsetX = 0;
        Player->OffsetY = 0;
    }
}

bool PlayerSnapBack(int NewDirection)
{
    try
    {
        // The queue is dropped whatever follows; ContinueAutoWalk below plans anew if a
        // destination is still set.
        PlayerStepCount = 0;
        PlayerStepMarker = STEP_MARKER_SNAPBACK;
        TCreature* Player = FindPlayer();
        if (Player == nullptr)
        {
            PendingStepX = 0;
            PendingStepY = 0;
            return false;
        }
        // A direction the client does not know keeps the one the player has.
        if (In(NewDirection, DIRECTION_NORTH, DIRECTION_WEST))
            Player->LookDirection = NewDirection;
        // Without a pending step, a running animation is left alone.
        if (PendingStepX == 0 && PendingStepY == 0 && Player->Walking)
            return false;
        // With a pending step, this zero step clears it and restarts the walk with zero offsets,
        // so the drawn position jumps back onto the field. With none, the empty prediction matches
        // and the call returns at once.
        StartCreatureWalk(Player, 0, 0, -1);
        return ContinueAutoWalk() == 1;
    }
    CATCH_WRAP2(GetPlayerID(), NewDirection);
}
