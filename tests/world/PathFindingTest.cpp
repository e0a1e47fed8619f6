#include "world/PathFinding.h"
#include "foundation/Exception.h"
#include "world/Automap.h"
#include "world/Player.h"

#include "AutomapTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <random>
#include <utility>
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

    // The player's own field is often recorded as blocked.
    Fill(1000, 1000, 1003, 1000, 7, 10);
    TTemporaryAutomap::SetWaypoints(1000, 1000, 7, 255);
    EXPECT_EQ(Find(1000, 1000, 7, 1003, 1000, 7), 1);
    EXPECT_EQ(Steps(), (std::vector<int>{1, 1, 1}));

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

namespace
{
// A plain transcription of the search with every one of its tie rules: nodes
// that carry their own offsets, a heap that swaps entries one level at a time,
// and every field read through its own automap queries, which also gives the
// order in which automap blocks are fetched. The client's search must find
// exactly the same way, not merely an equally cheap one.
class TReferenceSearch
{
public:
    struct TNode
    {
        int X = INT_MAX;
        int Y = INT_MAX;
        bool Blocked = true;
        int Sumlength = INT_MAX;
        int Waypoints = -1;
        int Heuristic = INT_MAX;
        int Total = INT_MAX;
        TNode* Predecessor = nullptr;
        int PosInHeap = 0;
    };

    // The result, with the steps when one is found.
    static int find(int StartX, int StartY, int StartZ, std::vector<int>& Steps)
    {
        const int DestX = AutoWalkDestinationX;
        const int DestY = AutoWalkDestinationY;
        const int DestZ = AutoWalkDestinationZ;
        if (DestZ < StartZ)
            return -1;
        if (DestZ > StartZ)
            return -2;
        const int dx = DestX - StartX;
        const int dy = DestY - StartY;
        if (std::abs(dx) > RANGE || std::abs(dy) > RANGE)
            return -3;
        if (dx == 0 && dy == 0)
            return 0;
        if (std::abs(dx) + std::abs(dy) == 1 || (ForceDiagonal && std::abs(dx) == 1 && std::abs(dy) == 1))
        {
            Steps = {Direction(dx, dy)};
            return 1;
        }
        TReferenceSearch S;
        int Min = INT_MAX;
        for (int i = -RANGE - 1; i <= RANGE + 1; ++i)
        {
            for (int j = -RANGE - 1; j <= RANGE + 1; ++j)
            {
                TNode& Node = S.at(i, j);
                Node.X = i;
                Node.Y = j;
                if (std::abs(i) > RANGE || std::abs(j) > RANGE)
                    continue;
                Node.Blocked = IsAutomapFieldBlocked(StartX + i, StartY + j, StartZ);
                Node.Waypoints = GetAutomapWaypoints(StartX + i, StartY + j, StartZ);
                Min = std::min(Min, Node.Waypoints);
            }
        }
        S.Min = Min;
        TNode* Destination = &S.at(dx, dy);
        Destination->Sumlength = 0;
        Destination->Heuristic = Destination->Total = (std::abs(dx) + std::abs(dy)) * Min;
        S.insert(Destination->Total, Destination);
        while (S.Entries > 0)
            S.expand();
        TNode* r = &S.at(0, 0);
        if (r->Sumlength == INT_MAX)
            return -4;
        Steps.clear();
        int px = 0;
        int py = 0;
        for (int i = -1;;)
        {
            if (!MustReach && r == Destination && IsAutomapFieldBlocked(DestX, DestY, DestZ))
            {
                r = nullptr;
                break;
            }
            if (i >= 0)
                Steps.push_back(Direction(r->X - px, r->Y - py));
            px = r->X;
            py = r->Y;
            r = r->Predecessor;
            i += 1;
            if (i >= 10 || r == nullptr || std::abs(r->X) >= 9 || std::abs(r->Y) >= 7)
                break;
        }
        return Steps.empty() ? 0 : r != nullptr ? 2 : 1;
    }

private:
    static int Direction(int dx, int dy)
    {
        for (int Step = 1; Step <= 8; ++Step)
            if (DX[Step] == dx && DY[Step] == dy)
                return Step;
        return 0;
    }

    TNode& at(int i, int j) { return Grid[(i + RANGE + 1) * (SIDE + 2) + (j + RANGE + 1)]; }

    void insert(int Key, TNode* Node)
    {
        Entries += 1;
        if (Heap.size() <= static_cast<size_t>(Entries))
            Heap.resize(Entries + 1);
        Heap[Entries] = {Key, Node};
        Node->PosInHeap = Entries;
        siftUp(Entries);
    }

    void siftUp(int p)
    {
        while (p != 1 && Heap[p].first < Heap[p / 2].first)
        {
            std::swap(Heap[p], Heap[p / 2]);
            Heap[p].second->PosInHeap = p;
            Heap[p / 2].second->PosInHeap = p / 2;
            p = p / 2;
        }
    }

    TNode* pop()
    {
        TNode* Result = Heap[1].second;
        std::pair<int, TNode*> Last = Heap[Entries];
        int p = 1;
        for (int c = 2; c < Entries; c = 2 * p)
        {
            if (c + 1 < Entries && Heap[c + 1].first < Heap[c].first)
                c = c + 1;
            if (Heap[c].first >= Last.first)
                break;
            Heap[p] = Heap[c];
            Heap[p].second->PosInHeap = p;
            p = c;
        }
        Heap[p] = Last;
        Last.second->PosInHeap = p;
        Entries -= 1;
        return Result;
    }

    void improve(TNode* Dest, TNode* Src, int Cost, bool Diagonal)
    {
        int c = Cost + (Diagonal ? 2 * Src->Waypoints : 0);
        if (Dest->Sumlength <= c)
            return;
        Dest->Sumlength = c;
        Dest->Predecessor = Src;
        if ((Dest->X == 0 && Dest->Y == 0) || Dest->Blocked)
            return;
        if (Dest->Heuristic == INT_MAX)
            Dest->Heuristic = Min * (std::abs(Dest->X) + std::abs(Dest->Y) - 1) + Dest->Waypoints;
        Dest->Total = c + Dest->Heuristic;
        if (Dest->PosInHeap != 0)
        {
            Heap[Dest->PosInHeap].first = Dest->Total;
            siftUp(Dest->PosInHeap);
        }
        else
        {
            insert(Dest->Total, Dest);
        }
    }

    void expand()
    {
        TNode* Current = pop();
        Current->PosInHeap = 0;
        int Cost = Current->Sumlength + Current->Waypoints;
        if (Cost >= at(0, 0).Sumlength)
            return;
        for (int i = -1; i <= 1; ++i)
            for (int j = -1; j <= 1; ++j)
                if ((i != 0 || j != 0) && std::abs(Current->X + i) <= RANGE &&
                    std::abs(Current->Y + j) <= RANGE)
                    improve(&at(Current->X + i, Current->Y + j), Current, Cost, i != 0 && j != 0);
    }

    std::vector<TNode> Grid = std::vector<TNode>((SIDE + 2) * (SIDE + 2));
    std::vector<std::pair<int, TNode*>> Heap = std::vector<std::pair<int, TNode*>>(801);
    int Entries = 0;
    int Min = INT_MAX;
};

// The blocks of the cache from the most to the least recently used.
std::vector<int> CacheOrder()
{
    std::vector<int> Order;
    for (int Slot = AutomapCacheHead; Slot >= 0; Slot = AutomapCache[Slot].Next)
        Order.insert(Order.end(), {AutomapCache[Slot].bx, AutomapCache[Slot].by, AutomapCache[Slot].bz});
    Order.push_back(AutomapCacheTail);
    return Order;
}
} // namespace

namespace
{
// Walls that may part the start from the destination, drawn into the automap
// of the area around (StartX, StartY, StartZ).
class TWalls
{
public:
    TWalls(std::mt19937& Random, int StartX, int StartY, int StartZ)
        : Random(Random), StartX(StartX), StartY(StartY), StartZ(StartZ)
    {
    }

    // A field of the area at offset (i, j); fields outside it are closed anyway.
    void set(int i, int j, int Waypoints)
    {
        if (std::abs(i) <= RANGE && std::abs(j) <= RANGE && StartX + i >= 0 && StartY + j >= 0)
            TTemporaryAutomap::SetWaypoints(StartX + i, StartY + j, StartZ, Waypoints);
    }

    // A square ring around (ci, cj), closed even for diagonal steps.
    void square(int ci, int cj, int Radius)
    {
        for (int k = -Radius; k <= Radius; ++k)
        {
            wall(ci + k, cj - Radius);
            wall(ci + k, cj + Radius);
            wall(ci - Radius, cj + k);
            wall(ci + Radius, cj + k);
        }
    }

    // A diamond ring around (ci, cj). One field thick, it lets diagonal
    // steps through; two fields thick, it is closed.
    void diamond(int ci, int cj, int Radius, int Thickness)
    {
        for (int r = Radius; r < Radius + Thickness; ++r)
        {
            for (int k = 0; k < r; ++k)
            {
                wall(ci + k, cj - r + k);
                wall(ci + r - k, cj + k);
                wall(ci - k, cj + r - k);
                wall(ci - r + k, cj - k);
            }
        }
    }

    // A wall across the whole area at x offset i; with Step it moves one field
    // further beyond y offset 0 (Step 1) or before it (Step -1), where
    // diagonal steps pass it.
    void across(int i, int Step)
    {
        for (int j = -RANGE; j <= RANGE; ++j)
            wall(Step * j > 0 ? i + 1 : i, j);
    }

    // Opens one field of the walls drawn so far, half of the time.
    void perhapsOpenOne()
    {
        if (Random() % 2 == 0 && !Drawn.empty())
        {
            const std::pair<int, int> Gap = Drawn[Random() % Drawn.size()];
            set(Gap.first, Gap.second, 100);
        }
    }

private:
    void wall(int i, int j)
    {
        set(i, j, AUTOMAP_BLOCKED_WAYPOINTS);
        Drawn.emplace_back(i, j);
    }

    std::mt19937& Random;
    const int StartX;
    const int StartY;
    const int StartZ;
    std::vector<std::pair<int, int>> Drawn;
};
} // namespace

TEST_F(PathFinding, FindsTheSameWayAsAPlainTranscriptionAmongEquallyCheapOnes)
{
    // Few distinct costs make many equally cheap ways; which one is taken
    // depends on every tie rule of the search.
    const std::vector<std::vector<int>> CostSets = {
        {100},
        {100, 100, 100, 100, 255},
        {1, 2, 1, 2, 255},
        {0, 0, 0, 255, 1},
        {250, 250, 250, 255},
        {5, 10, 15, 255},
        {0, 1, 40, 100, 100, 150, 250, 255, 255, 255},
    };
    std::mt19937 Random(31337);
    int Unreachable = 0;
    for (int Trial = 0; Trial < 56; ++Trial)
    {
        SCOPED_TRACE(Trial);
        const std::vector<int>& Costs = CostSets[Trial % CostSets.size()];
        // Some starts lie near the world's edge and some areas reach into four automap blocks.
        const int StartX =
            Trial % 4 == 0 ? static_cast<int>(Random() % 100) : 150 + static_cast<int>(Random() % 200);
        const int StartY =
            Trial % 3 == 0 ? static_cast<int>(Random() % 100) : 150 + static_cast<int>(Random() % 200);
        const int StartZ = static_cast<int>(Random() % 16);
        const int Reach = Trial % 4 == 1 ? RANGE : 2 + static_cast<int>(Random() % 25);
        // Some destinations lie on the area's edge.
        const int dx = Trial % 8 == 5 ? RANGE : static_cast<int>(Random() % (2 * Reach + 1)) - Reach;
        const int dy = static_cast<int>(Random() % (2 * Reach + 1)) - Reach;
        AutoWalkDestinationX = StartX + dx;
        AutoWalkDestinationY = StartY + dy;
        AutoWalkDestinationZ = StartZ;
        MustReach = Random() % 2 == 0;
        ForceDiagonal = Random() % 2 == 0;
        const unsigned Seed = static_cast<unsigned>(Random());

        // The same automap for both searches, with unrelated blocks in the
        // cache so that the search replaces some of them.
        auto Prepare = [&]
        {
            std::mt19937 Ground(Seed);
            InitAutomap();
            for (int k = 0; k < 8; ++k)
                GetAutomapBlock(20 + k, 30, StartZ);
            for (int i = -Reach - 4; i <= Reach + 4; ++i)
                for (int j = -Reach - 4; j <= Reach + 4; ++j)
                    if (StartX + i >= 0 && StartY + j >= 0 && std::abs(i) <= RANGE && std::abs(j) <= RANGE)
                        TTemporaryAutomap::SetWaypoints(StartX + i, StartY + j, StartZ,
                                                        Costs[Ground() % Costs.size()]);
            // From the second half on, walls around the start or the
            // destination or across the area, tight or with a gap, often
            // leave no way; the ends themselves are sometimes blocked.
            if (Trial >= 28)
            {
                TWalls Walls(Ground, StartX, StartY, StartZ);
                const int Kind = Trial % 4;
                if (Kind == 0 || Kind == 3)
                {
                    const int ci = Kind == 0 ? 0 : dx;
                    const int cj = Kind == 0 ? 0 : dy;
                    const int Radius = 1 + static_cast<int>(Ground() % 4);
                    if (Ground() % 2 == 0)
                        Walls.square(ci, cj, Radius);
                    else
                        Walls.diamond(ci, cj, Radius, 1 + static_cast<int>(Ground() % 2));
                }
                else if (dx != 0)
                {
                    const int Between = 1 + static_cast<int>(Ground() % std::max(1, std::abs(dx) - 1));
                    Walls.across(dx > 0 ? Between : -Between, Kind == 2 ? (Ground() % 2 == 0 ? 1 : -1) : 0);
                }
                Walls.perhapsOpenOne();
                if (Ground() % 3 == 0)
                    Walls.set(0, 0, AUTOMAP_BLOCKED_WAYPOINTS);
                if (Ground() % 3 == 0)
                    Walls.set(dx, dy, AUTOMAP_BLOCKED_WAYPOINTS);
            }
            GetAutomapBlock(40, 50, StartZ);
        };

        Prepare();
        std::vector<int> ExpectedSteps;
        const int Expected = TReferenceSearch::find(StartX, StartY, StartZ, ExpectedSteps);
        const std::vector<int> ExpectedCache = CacheOrder();

        Prepare();
        for (int k = 0; k < MAX_PLAYER_STEPS; ++k)
            PlayerSteps[k] = k + 1;
        PlayerStepCount = 7;
        EXPECT_EQ(Find(StartX, StartY, StartZ, AutoWalkDestinationX, AutoWalkDestinationY, StartZ, MustReach,
                       ForceDiagonal),
                  Expected);
        if (Expected >= 0)
        {
            EXPECT_EQ(Steps(), ExpectedSteps);
        }
        else
        {
            // Nothing of the step queue is touched.
            EXPECT_EQ(Steps(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
            EXPECT_EQ(PlayerSteps[MAX_PLAYER_STEPS - 1], MAX_PLAYER_STEPS);
        }
        EXPECT_EQ(CacheOrder(), ExpectedCache);
        Unreachable += Expected == PATH_NO_WAY ? 1 : 0;
    }
    // The walls leave no way in a good part of the cases, not in all.
    EXPECT_GE(Unreachable, 8);
    EXPECT_LE(Unreachable, 40);
}

TEST_F(PathFinding, WalksTheSameWayAsAPlainTranscriptionAllTheWayToTheDestination)
{
    // A search queues only the near part of its way; walking it and searching
    // again from where it ends shows the whole way, field by field. A wall
    // makes the way long, and few distinct costs make many equally cheap ways.
    const std::vector<std::vector<int>> CostSets = {
        {100, 100, 100, 255},
        {1, 2, 1, 2, 255},
        {70, 90, 100, 100, 120, 150, 250, 255},
    };
    std::mt19937 Random(4242);
    for (int Trial = 0; Trial < 3; ++Trial)
    {
        SCOPED_TRACE(Trial);
        const std::vector<int>& Costs = CostSets[Trial];
        // Every area of the walk lies in the same four automap blocks.
        const int CentreX = 512;
        const int CentreY = 512;
        const int StartZ = 7;
        InitAutomap();
        for (int x = CentreX - 200; x <= CentreX + 200; ++x)
            for (int y = CentreY - 200; y <= CentreY + 200; ++y)
                TTemporaryAutomap::SetWaypoints(x, y, StartZ, Costs[Random() % Costs.size()]);
        // One wall across the way with a gap near its end.
        for (int y = -40; y < 30; ++y)
            TTemporaryAutomap::SetWaypoints(CentreX, CentreY + y, StartZ, AUTOMAP_BLOCKED_WAYPOINTS);
        int X = CentreX - 25 - static_cast<int>(Random() % 4);
        int Y = CentreY - 10 + static_cast<int>(Random() % 20);
        AutoWalkDestinationX = CentreX + 25 + static_cast<int>(Random() % 4);
        AutoWalkDestinationY = CentreY - 20 + static_cast<int>(Random() % 40);
        AutoWalkDestinationZ = StartZ;
        MustReach = Trial != 1;
        ForceDiagonal = Trial == 2;
        TTemporaryAutomap::SetWaypoints(X, Y, StartZ, AUTOMAP_BLOCKED_WAYPOINTS);
        if (!MustReach)
            TTemporaryAutomap::SetWaypoints(AutoWalkDestinationX, AutoWalkDestinationY, StartZ,
                                            AUTOMAP_BLOCKED_WAYPOINTS);

        int Searches = 0;
        int Fields = 0;
        for (;;)
        {
            SCOPED_TRACE(Searches);
            std::vector<int> ExpectedSteps;
            const int Expected = TReferenceSearch::find(X, Y, StartZ, ExpectedSteps);
            ASSERT_EQ(Find(X, Y, StartZ, AutoWalkDestinationX, AutoWalkDestinationY, StartZ, MustReach,
                           ForceDiagonal),
                      Expected);
            ++Searches;
            if (Expected <= 0)
                break;
            ASSERT_EQ(Steps(), ExpectedSteps);
            for (int Step : ExpectedSteps)
            {
                X += DX[Step];
                Y += DY[Step];
            }
            Fields += static_cast<int>(ExpectedSteps.size());
            if (Expected == PATH_COMPLETE)
                break;
        }
        // The walk ends at the destination or beside it, after a long way.
        EXPECT_LE(std::max(std::abs(X - AutoWalkDestinationX), std::abs(Y - AutoWalkDestinationY)),
                  MustReach ? 0 : 1);
        EXPECT_GE(Fields, 90);
    }
}
