#include "world/PathFinding.h"

#include "foundation/Exception.h"
#include "foundation/Utils.h"
#include "world/Automap.h"
#include "world/Player.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
// The search covers offsets -110..110 around the start; the ring at 111 stays
// closed so that no way leaves the area, and every neighbour of a field that is
// expanded lies in the grid without a bounds check.
constexpr int SEARCH_RANGE = 110;
constexpr int GRID_SIDE = 2 * SEARCH_RANGE + 3;
constexpr int GRID_NODES = GRID_SIDE * GRID_SIDE;
constexpr int UNREACHED = INT_MAX;

// Node of offset (i, j); y runs fastest, like the fields of an automap block.
constexpr int NodeIndex(int i, int j)
{
    return (i + SEARCH_RANGE + 1) * GRID_SIDE + (j + SEARCH_RANGE + 1);
}
constexpr int NodeX(int Index)
{
    return Index / GRID_SIDE - SEARCH_RANGE - 1;
}
constexpr int NodeY(int Index)
{
    return Index % GRID_SIDE - SEARCH_RANGE - 1;
}

// 16 bytes: a search touches tens of thousands of them. The estimate of the
// remaining cost is not kept; it follows from Distance and Waypoints.
struct TPathNode
{
    // Cost of the best way found so far from the destination to this field.
    int Sumlength;
    // 1-based position in the heap, 0 when not in it.
    int PosInHeap;
    // Index of the neighbour towards the destination, -1 none.
    int Predecessor;
    uint8_t Waypoints;
    // |i| + |j| of the field's offset.
    uint8_t Distance;
    // Blocked fields, the start and the outer ring are never put into the heap.
    bool Closed;
    uint8_t Unused;
};

// A field not reached yet.
TPathNode OpenNode(uint8_t Waypoints, int Distance, bool Closed)
{
    return TPathNode{UNREACHED, 0, -1, Waypoints, static_cast<uint8_t>(Distance), Closed, 0};
}

struct TPathHeapEntry
{
    int Key;
    int Node;
};

// Neighbours in the order in which they are improved: x offset -1, 0, 1
// outermost, y offset -1, 0, 1 inside.
constexpr int NEIGHBOUR[8] = {
    -GRID_SIDE - 1, -GRID_SIDE, -GRID_SIDE + 1, -1, 1, GRID_SIDE - 1, GRID_SIDE, GRID_SIDE + 1,
};
constexpr unsigned DIAGONALS = 0xA5;

int StepDirection(int dx, int dy)
{
    if (dy == 0)
        return dx > 0 ? 1 : 5;
    if (dy < 0)
        return dx > 0 ? 2 : dx == 0 ? 3 : 4;
    return dx < 0 ? 6 : dx == 0 ? 7 : 8;
}

// One search: a best-first search from the destination towards the start.
// Which of several equally cheap ways is found depends on the exact order in
// which fields leave the heap, so the heap is a binary heap in which an entry
// passes another only on a strictly smaller key, and an equal cost never
// replaces a way found first.
class TSearch
{
public:
    TSearch() : Grid(new TPathNode[GRID_NODES]), Heap(new TPathHeapEntry[GRID_NODES + 1]) {}

    void fill(int StartX, int StartY, int StartZ);
    void run(int dx, int dy);
    bool reached() const { return Grid[Start].Sumlength != UNREACHED; }
    int predecessor(int Node) const { return Grid[Node].Predecessor; }

    const int Start = NodeIndex(0, 0);

private:
    std::unique_ptr<TPathNode[]> Grid;
    // Positions 1..Entries form the heap: the parent of p is p / 2.
    std::unique_ptr<TPathHeapEntry[]> Heap;
    // The smallest walking cost of the area, the cost per field of the estimate.
    int Min = INT_MAX;
};

// Fills the search area from the automap. The blocks are fetched in the same
// order as field-by-field queries (x outermost, y inside) would fetch them,
// but once per run of fields that share a block.
void TSearch::fill(int StartX, int StartY, int StartZ)
{
    // Fails the same check as the first field query would.
    if (!In(StartZ, 0, 15))
        IsAutomapFieldBlocked(StartX - SEARCH_RANGE, StartY - SEARCH_RANGE, StartZ);
    const TPathNode Ring = OpenNode(0, 0, true);
    for (int Node = 0; Node < GRID_SIDE; ++Node)
    {
        Grid[NodeIndex(-SEARCH_RANGE - 1, -SEARCH_RANGE - 1) + Node] = Ring;
        Grid[NodeIndex(SEARCH_RANGE + 1, -SEARCH_RANGE - 1) + Node] = Ring;
    }
    const TAutomapBlock* Block = nullptr;
    for (int i = -SEARCH_RANGE; i <= SEARCH_RANGE; ++i)
    {
        const int x = StartX + i;
        TPathNode* Column = &Grid[NodeIndex(i, 0)];
        Column[-SEARCH_RANGE - 1] = Ring;
        Column[SEARCH_RANGE + 1] = Ring;
        const int AbsI = std::abs(i);
        int j = -SEARCH_RANGE;
        while (j <= SEARCH_RANGE)
        {
            const int y = StartY + j;
            if (x < 0 || y < 0)
            {
                // Beyond the world's edge.
                Column[j] = OpenNode(1, AbsI + std::abs(j), true);
                Min = std::min(Min, 1);
                ++j;
                continue;
            }
            const int bx = x / AUTOMAP_BLOCK_SIZE;
            const int by = y / AUTOMAP_BLOCK_SIZE;
            if (Block == nullptr || Block->bx != bx || Block->by != by || Block->bz != StartZ)
                Block = &GetAutomapBlock(bx, by, StartZ);
            // The fields of one x lie side by side in the block.
            const uint8_t* Waypoints = Block->Waypoints + (x % AUTOMAP_BLOCK_SIZE) * AUTOMAP_BLOCK_SIZE;
            const int End = std::min(SEARCH_RANGE, (by + 1) * AUTOMAP_BLOCK_SIZE - 1 - StartY);
            int Place = y % AUTOMAP_BLOCK_SIZE;
            int RunMin = Min;
            for (; j <= End; ++j, ++Place)
            {
                const uint8_t W = Waypoints[Place];
                Column[j] = OpenNode(W, AbsI + std::abs(j), W == AUTOMAP_BLOCKED_WAYPOINTS);
                RunMin = std::min(RunMin, static_cast<int>(W));
            }
            Min = RunMin;
        }
    }
    Grid[Start].Closed = true;
}

// The entry rises only past strictly larger keys.
[[gnu::always_inline]] inline void SiftUp(TPathNode* Grid, TPathHeapEntry* H, int p, TPathHeapEntry Entry)
{
    while (p != 1)
    {
        const int q = p / 2;
        if (Entry.Key >= H[q].Key)
            break;
        H[p] = H[q];
        Grid[H[p].Node].PosInHeap = p;
        p = q;
    }
    H[p] = Entry;
    Grid[Entry.Node].PosInHeap = p;
}

// Takes the node of the smallest key from a heap that is not empty. The last
// entry sinks from the top and passes only strictly smaller keys; of two equal
// children the left one is taken.
[[gnu::always_inline]] inline int Pop(TPathNode* Grid, TPathHeapEntry* H, int Count)
{
    const int Result = H[1].Node;
    const TPathHeapEntry Last = H[Count];
    // Last leaves its place: a key that no child passes stands there while it sinks.
    H[Count].Key = INT_MAX;
    int p = 1;
    int c = 2;
    while (c < Count)
    {
        c += H[c + 1].Key < H[c].Key ? 1 : 0;
        if (H[c].Key >= Last.Key)
            break;
        H[p] = H[c];
        Grid[H[p].Node].PosInHeap = p;
        p = c;
        c = 2 * p;
    }
    H[p] = Last;
    Grid[Last.Node].PosInHeap = p;
    return Result;
}

void TSearch::run(int dx, int dy)
{
    TPathNode* const G = Grid.get();
    TPathHeapEntry* const H = Heap.get();
    const int Destination = NodeIndex(dx, dy);
    G[Destination].Sumlength = 0;
    // It is the only entry, so its key does not matter.
    int Entries = 0;
    SiftUp(G, H, ++Entries, TPathHeapEntry{(std::abs(dx) + std::abs(dy)) * Min, Destination});
    const TPathNode& StartNode = G[Start];
    while (Entries > 0)
    {
        const int Node = Pop(G, H, Entries);
        Entries -= 1;
        TPathNode& Current = G[Node];
        Current.PosInHeap = 0;
        // A straight step costs the waypoints of the field stepped onto in the
        // walking direction (this one) once, a diagonal step three times.
        const int Straight = Current.Sumlength + Current.Waypoints;
        // This field cannot improve the way to the start any more.
        if (Straight >= StartNode.Sumlength)
            continue;
        const int Diagonal = Straight + 2 * Current.Waypoints;
        // Which neighbours get a cheaper way does not depend on the order in
        // which they are improved, only the heap does.
        unsigned Better = 0;
        for (int k = 0; k < 8; ++k)
        {
            const int Cost = (DIAGONALS >> k) & 1 ? Diagonal : Straight;
            Better |= (G[Node + NEIGHBOUR[k]].Sumlength > Cost ? 1u : 0u) << k;
        }
        while (Better != 0)
        {
            const int k = __builtin_ctz(Better);
            Better &= Better - 1;
            const int Next = Node + NEIGHBOUR[k];
            TPathNode& Dest = G[Next];
            const int Cost = (DIAGONALS >> k) & 1 ? Diagonal : Straight;
            Dest.Sumlength = Cost;
            Dest.Predecessor = Node;
            if (Dest.Closed)
                continue;
            const int Key = Cost + Min * (Dest.Distance - 1) + Dest.Waypoints;
            // A node in the heap rises from its place, a new one from the end.
            const bool New = Dest.PosInHeap == 0;
            Entries += New ? 1 : 0;
            SiftUp(G, H, New ? Entries : Dest.PosInHeap, TPathHeapEntry{Key, Next});
        }
    }
}

int Search(int StartX, int StartY, int StartZ, int DestX, int DestY, int DestZ, int dx, int dy)
{
    TSearch S;
    S.fill(StartX, StartY, StartZ);
    S.run(dx, dy);
    if (!S.reached())
        return PATH_NO_WAY;

    const int Destination = NodeIndex(dx, dy);
    int r = S.Start;
    int px = 0;
    int py = 0;
    int i = -1;
    for (;;)
    {
        if (!MustReach && r == Destination && IsAutomapFieldBlocked(DestX, DestY, DestZ))
        {
            r = -1;
            break;
        }
        if (i >= 0)
            PlayerSteps[i] = StepDirection(NodeX(r) - px, NodeY(r) - py);
        px = NodeX(r);
        py = NodeY(r);
        r = S.predecessor(r);
        i += 1;
        if (i >= MAX_PLAYER_STEPS || r < 0 || std::abs(NodeX(r)) >= 9 || std::abs(NodeY(r)) >= 7)
            break;
    }
    PlayerStepCount = i;
    if (i == 0)
        return PATH_NOTHING;
    return r >= 0 ? PATH_PARTIAL : PATH_COMPLETE;
}
} // namespace

int FindPath(int StartX, int StartY, int StartZ)
{
    int DestX = AutoWalkDestinationX;
    int DestY = AutoWalkDestinationY;
    int DestZ = AutoWalkDestinationZ;
    try
    {
        if (DestZ < StartZ)
            return PATH_UPSTAIRS;
        if (DestZ > StartZ)
            return PATH_DOWNSTAIRS;
        int64_t dx = static_cast<int64_t>(DestX) - StartX;
        int64_t dy = static_cast<int64_t>(DestY) - StartY;
        if (std::llabs(dx) > SEARCH_RANGE || std::llabs(dy) > SEARCH_RANGE)
            return PATH_OUT_OF_RANGE;
        if (dx == 0 && dy == 0)
            return PATH_NOTHING;
        if (std::llabs(dx) + std::llabs(dy) == 1)
        {
            PlayerSteps[0] = StepDirection(static_cast<int>(dx), static_cast<int>(dy));
            PlayerStepCount = 1;
            return PATH_COMPLETE;
        }
        if (ForceDiagonal && std::llabs(dx) == 1 && std::llabs(dy) == 1)
        {
            PlayerSteps[0] = StepDirection(static_cast<int>(dx), static_cast<int>(dy));
            PlayerStepCount = 1;
            return PATH_COMPLETE;
        }
        return Search(StartX, StartY, StartZ, DestX, DestY, DestZ, static_cast<int>(dx),
                      static_cast<int>(dy));
    }
    catch (const TMyException& Inner)
    {
        std::string Message = std::string("Something failed ") + " StartX: " + std::to_string(StartX) +
                              " StartY: " + std::to_string(StartY) + " StartZ: " + std::to_string(StartZ) +
                              " DestX: " + std::to_string(DestX) + " DestY: " + std::to_string(DestY) +
                              " DestZ: " + std::to_string(DestZ) +
                              " MustReach: " + (MustReach ? "true" : "false") +
                              " ForceDiagonal: " + (ForceDiagonal ? "true" : "false");
        throw TMyException(__FILE__, __LINE__, Message.c_str(), "", 0, "", 0, Inner);
    }
}
