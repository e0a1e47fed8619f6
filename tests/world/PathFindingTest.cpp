#include "world/PathFinding.h"
#include "foundation/Exception.h"
#include "world/Automap.h"
#include "world/Player.h"

#include "AutomapTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <random>
#include <vector>

namespace
{
constexpr int RANGE = 110;
constexpr int SIDE = 2 * RANGE + 1;

class PathFinding : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetAutoWalk();
        for (int& Step : PlayerSteps)
            Step = 0;
    }

    static int Find(int StartX, int StartY, int StartZ, int DestX, int DestY, int DestZ, bool Reach = true,
                    bool Diagonal = false)
    {
        AutoWalkDestinationX = DestX;
        AutoWalkDestinationY = DestY;
        AutoWalkDestinationZ = DestZ;
        MustReach = Reach;
        ForceDiagonal = Diagonal;
        return FindPath(StartX, StartY, StartZ);
    }

    static std::vector<int> Steps() { return std::vector<int>(PlayerSteps, PlayerSteps + PlayerStepCount); }

    static void Fill(int x0, int y0, int x1, int y1, int z, int Waypoints)
    {
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y)
                TTemporaryAutomap::SetWaypoints(x, y, z, Waypoints);
    }

    TTemporaryAutomap Folder;
};

const int DX[9] = {0, 1, 1, 0, -1, -1, -1, 0, 1};
const int DY[9] = {0, 0, -1, -1, -1, 0, 1, 1, 1};
} // namespace

TEST_F(PathFinding, ShortCasesNeedNoSearch)
{
    PlayerStepCount = 4;
    EXPECT_EQ(Find(1000, 1000, 7, 1000, 1000, 7), 0);
    EXPECT_EQ(PlayerStepCount, 4);

    // Neighbours are stepped to without looking at the automap, blocked or not.
    const int Expected[9] = {0, 1, 0, 3, 0, 5, 0, 7, 0};
    for (int Direction : {1, 3, 5, 7})
    {
        EXPECT_EQ(Find(1000, 1000, 7, 1000 + DX[Direction], 1000 + DY[Direction], 7), 1);
        EXPECT_EQ(Steps(), std::vector<int>{Expected[Direction]});
    }
    for (int Direction : {2, 4, 6, 8})
    {
        EXPECT_EQ(Find(1000, 1000, 7, 1000 + DX[Direction], 1000 + DY[Direction], 7, true, true), 1);
        EXPECT_EQ(Steps(), std::vector<int>{Direction});
    }
    for (int Slot = 0; Slot < AUTOMAP_BLOCKS; ++Slot)
        EXPECT_EQ(AutomapCache[Slot].bx, -1);

    PlayerStepCount = 2;
    EXPECT_EQ(Find(1000, 1000, 7, 1010, 1000, 6), PATH_UPSTAIRS);
    EXPECT_EQ(Find(1000, 1000, 7, 1010, 1000, 8), PATH_DOWNSTAIRS);
    EXPECT_EQ(Find(1000, 1000, 7, 1111, 1000, 7), PATH_OUT_OF_RANGE);
    EXPECT_EQ(Find(1000, 1000, 7, 1000, 889, 7), PATH_OUT_OF_RANGE);
    EXPECT_EQ(PlayerStepCount, 2);
    EXPECT_EQ(Find(1000, 1000, 7, 1110, 1000, 7), PATH_PARTIAL);
}

TEST_F(PathFinding, EvenGroundPrefersStraightStepsAndQueuesTheNearPart)
{
    // The unexplored automap is even ground of 250.
    EXPECT_EQ(Find(1000, 1000, 7, 1001, 999, 7), 1);
    EXPECT_EQ(Steps(), (std::vector<int>{3, 1}));

    EXPECT_EQ(Find(1000, 1000, 7, 1020, 1000, 7), 2);
    EXPECT_EQ(Steps(), std::vector<int>(8, 1));
    EXPECT_EQ(Find(1000, 1000, 7, 1000, 1012, 7), 2);
    EXPECT_EQ(Steps(), std::vector<int>(6, 7));
    EXPECT_EQ(Find(1000, 1000, 7, 1000, 1006, 7), 1);
    EXPECT_EQ(Steps(), std::vector<int>(6, 7));
}

TEST_F(PathFinding, BlockedFieldsAreNeverCrossedButMayBeTheDestination)
{
    TTemporaryAutomap::SetWaypoints(1002, 1000, 7, 255);
    EXPECT_EQ(Find(1000, 1000, 7, 1002, 1000, 7, false), 1);
    EXPECT_EQ(Steps(), std::vector<int>{1});
    EXPECT_EQ(Find(1000, 1000, 7, 1002, 1000, 7, true), 1);
    EXPECT_EQ(Steps(), (std::vector<int>{1, 1}));

    // A corridor with one unexplored field in it: crossing it costs 250.
    Fill(900, 900, 1100, 1100, 7, 255);
    Fill(1000, 1000, 1004, 1000, 7, 10);
    TTemporaryAutomap::SetWaypoints(1002, 1000, 7, 250);
    EXPECT_EQ(Find(1000, 1000, 7, 1004, 1000, 7), 1);
    EXPECT_EQ(Steps(), (std::vector<int>{1, 1, 1, 1}));

    PlayerStepCount = 3;
    TTemporaryAutomap::SetWaypoints(1002, 1000, 7, 255);
    EXPECT_EQ(Find(1000, 1000, 7, 1004, 1000, 7), PATH_NO_WAY);
    EXPECT_EQ(PlayerStepCount, 3);

    // Next to a blocked destination that need not be reached there is nothing to walk.
    Fill(1000, 1000, 1001, 1001, 7, 255);
    TTemporaryAutomap::SetWaypoints(1000, 1000, 7, 10);
    EXPECT_EQ(Find(1000, 1000, 7, 1001, 1001, 7, false), 0);
    EXPECT_EQ(PlayerStepCount, 0);
}

namespace
{
// The costs of the search area, offset (i, j) at [i + RANGE][j + RANGE].
struct TCostGrid
{
    std::vector<int> Waypoints = std::vector<int>(SIDE * SIDE);
    std::vector<bool> Blocked = std::vector<bool>(SIDE * SIDE);

    int index(int i, int j) const { return (i + RANGE) * SIDE + (j + RANGE); }
};

// The cheapest cost from every field to the destination, by a plain Dijkstra
// search: stepping onto a field costs its walking cost, three times for a
// diagonal step; a blocked field ends a way (only the destination may be
// blocked), and no way leads through the start.
std::vector<int64_t> CostsToDestination(const TCostGrid& Grid, int dx, int dy)
{
    // Step costs are below 766, so the open fields are kept in buckets by
    // cost (Dial's form of the search).
    constexpr int BUCKETS = 3 * 255 + 1;
    std::vector<int64_t> Cost(SIDE * SIDE, INT64_MAX);
    std::vector<std::vector<int>> Open(BUCKETS);
    Cost[Grid.index(dx, dy)] = 0;
    Open[0].push_back(Grid.index(dx, dy));
    int64_t Waiting = 1;
    for (int64_t C = 0; Waiting > 0; ++C)
    {
        std::vector<int>& Bucket = Open[C % BUCKETS];
        while (!Bucket.empty())
        {
            int B = Bucket.back();
            Bucket.pop_back();
            --Waiting;
            if (Cost[B] != C)
                continue;
            int bi = B / SIDE - RANGE;
            int bj = B % SIDE - RANGE;
            bool IsDestination = bi == dx && bj == dy;
            if ((!IsDestination && Grid.Blocked[B]) || (bi == 0 && bj == 0))
                continue;
            for (int si = -1; si <= 1; ++si)
            {
                for (int sj = -1; sj <= 1; ++sj)
                {
                    int ai = bi + si;
                    int aj = bj + sj;
                    if ((si == 0 && sj == 0) || std::abs(ai) > RANGE || std::abs(aj) > RANGE)
                        continue;
                    int64_t Step = static_cast<int64_t>(Grid.Waypoints[B]) * (si != 0 && sj != 0 ? 3 : 1);
                    int A = Grid.index(ai, aj);
                    if (C + Step < Cost[A])
                    {
                        Cost[A] = C + Step;
                        Open[Cost[A] % BUCKETS].push_back(A);
                        ++Waiting;
                    }
                }
            }
        }
    }
    return Cost;
}
} // namespace

TEST_F(PathFinding, AgreesWithAPlainDijkstraOnRandomGrids)
{
    std::mt19937 Random(20261212);
    const int Costs[] = {0, 1, 40, 100, 100, 150, 250, 255, 255, 255};
    for (int Trial = 0; Trial < 12; ++Trial)
    {
        SCOPED_TRACE(Trial);
        InitAutomap();
        // Some starts lie near the world's edge, where the fields beyond count as blocked.
        const int StartX = Trial % 6 == 0 ? 40 : 600 + static_cast<int>(Random() % 200);
        const int StartY = Trial % 5 == 0 ? 70 : 600 + static_cast<int>(Random() % 200);
        const int StartZ = static_cast<int>(Random() % 16);
        const int Reach = static_cast<int>(Random() % 30) + 2;
        const int dx = static_cast<int>(Random() % (2 * Reach + 1)) - Reach;
        const int dy = static_cast<int>(Random() % (2 * Reach + 1)) - Reach;
        const bool Must = Random() % 2 == 0;

        TCostGrid Grid;
        for (int i = -RANGE; i <= RANGE; ++i)
        {
            for (int j = -RANGE; j <= RANGE; ++j)
            {
                int x = StartX + i;
                int y = StartY + j;
                // Beyond the destination's neighbourhood the ground stays unexplored.
                bool Near = std::abs(i) <= Reach + 8 && std::abs(j) <= Reach + 8;
                int W = Near ? Costs[Random() % 10] : AUTOMAP_UNKNOWN_WAYPOINTS;
                if (x < 0 || y < 0)
                {
                    Grid.Waypoints[Grid.index(i, j)] = 1;
                    Grid.Blocked[Grid.index(i, j)] = true;
                    continue;
                }
                if (Near)
                    TTemporaryAutomap::SetWaypoints(x, y, StartZ, W);
                Grid.Waypoints[Grid.index(i, j)] = W;
                Grid.Blocked[Grid.index(i, j)] = W == 255;
            }
        }
        std::vector<int64_t> Cost = CostsToDestination(Grid, dx, dy);

        PlayerStepCount = 0;
        int Result = Find(StartX, StartY, StartZ, StartX + dx, StartY + dy, StartZ, Must);
        if (dx == 0 && dy == 0)
        {
            EXPECT_EQ(Result, 0);
            continue;
        }
        if (std::abs(dx) + std::abs(dy) == 1)
        {
            EXPECT_EQ(Result, 1);
            continue;
        }
        if (Cost[Grid.index(0, 0)] == INT64_MAX)
        {
            EXPECT_EQ(Result, PATH_NO_WAY);
            continue;
        }
        ASSERT_GE(Result, 0);

        // Every queued step lies on a cheapest way.
        bool DestinationBlocked = Grid.Blocked[Grid.index(dx, dy)];
        int i = 0;
        int j = 0;
        for (int Step : Steps())
        {
            ASSERT_TRUE(Step >= 1 && Step <= 8);
            int ni = i + DX[Step];
            int nj = j + DY[Step];
            bool AtDestination = ni == dx && nj == dy;
            EXPECT_TRUE(AtDestination || !Grid.Blocked[Grid.index(ni, nj)]);
            EXPECT_TRUE(std::abs(ni) <= 8 && std::abs(nj) <= 6);
            int64_t StepCost =
                static_cast<int64_t>(Grid.Waypoints[Grid.index(ni, nj)]) * (DX[Step] && DY[Step] ? 3 : 1);
            ASSERT_EQ(Cost[Grid.index(i, j)], StepCost + Cost[Grid.index(ni, nj)]) << "step " << Step;
            i = ni;
            j = nj;
        }
        bool EndsBeforeBlocked =
            !Must && DestinationBlocked && std::max(std::abs(dx - i), std::abs(dy - j)) == 1;
        if (Result == PATH_COMPLETE)
            EXPECT_TRUE((i == dx && j == dy) || EndsBeforeBlocked);
        else if (Result == PATH_PARTIAL)
            EXPECT_TRUE(PlayerStepCount == 10 || std::abs(i) == 8 || std::abs(j) == 6);
        else
            EXPECT_TRUE(PlayerStepCount == 0 && EndsBeforeBlocked);
    }
}
