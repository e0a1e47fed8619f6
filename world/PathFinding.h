// The way from the player to the auto-walk destination over the walking costs
// that the automap has recorded.
#pragma once

enum : int
{
    PATH_UPSTAIRS = -1,
    PATH_DOWNSTAIRS = -2,
    PATH_OUT_OF_RANGE = -3,
    PATH_NO_WAY = -4,
    PATH_NOTHING = 0,
    PATH_COMPLETE = 1,
    PATH_PARTIAL = 2,
};

// Searches from the destination (AutoWalkDestinationX/Y/Z with MustReach and
// ForceDiagonal) to the start and writes at most 10 steps into PlayerSteps.
// 1 all of the way is queued, 2 only its beginning, 0 nothing to walk,
// -1 destination higher up, -2 lower down, -3 too far away, -4 no way.
int FindPath(int StartX, int StartY, int StartZ);
