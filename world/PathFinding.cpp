#include "world/PathFinding.h"

#include "foundation/Container.h"
#include "foundation/Exception.h"
#include "foundation/Utils.h"
#include "world/Automap.h"
#include "world/Player.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
// The search covers offsets -110..110 around the start; the ring at 111 stays
// blocked so that no way leaves the area.
constexpr int SEARCH_RANGE = 110;
constexpr int GRID_LOW = -SEARCH_RANGE - 1;
constexpr int GRID_EXTENT = 2 * SEARCH_RANGE + 3;
constexpr int UNREACHED = INT_MAX;

// Kept small (28 bytes): a search touches tens of thousands of them.
struct TPathNode
{
    int Sumlength = UNREACHED;
    int Heuristic = INT_MAX;
    int Total = INT_MAX;
    // Offset of the predecessor node from the grid's first node, -1 none.
    int Predecessor = -1;
    int PosInHeap = 0;
    int16_t X = INT16_MAX;
    int16_t Y = INT16_MAX;
    int16_t Waypoints = -1;
    bool Blocked = true;
};

struct TPathHeapEntry
{
    int Key = 0;
    TPathNode* Node = nullptr;
};

class TPathHeap
{
public:
    TPathHeap(int Size, int Block) : Entries(0), Heap(makeArray(Size, Block)) {}

    void insert(int Key, TPathNode* Node)
    {
        Entries += 1;
        TPathHeapEntry& Entry = Heap->at(Entries);
        Entry.Key = Key;
        Entry.Node = Node;
        Node->PosInHeap = Entries;
        siftUp(Entries);
    }

    void update(int Position, int Key)
    {
        try
        {
            const int Pos = Position;
            ASSERT(Pos > 0 && Pos <= Entries);
            entries()[Pos].Key = Key;
            siftUp(Pos);
        }
        CATCH_WRAP2(Position, Entries);
    }

    bool pop(TPathNode*& Result)
    {
        if (Entries <= 0)
            return false;
        // Positions 1..Entries are valid in the array; work on its storage.
        TPathHeapEntry* H = entries();
        const int Count = Entries;
        Result = H[1].Node;
        const TPathHeapEntry Last = H[Count];
        int p = 1;
        for (;;)
        {
            int c = 2 * p;
            if (c >= Count)
                break;
            if (c + 1 < Count && H[c + 1].Key < H[c].Key)
                c = c + 1;
            if (H[c].Key >= Last.Key)
                break;
            H[p] = H[c];
            H[p].Node->PosInHeap = p;
            p = c;
        }
        H[p] = Last;
        Last.Node->PosInHeap = p;
        Entries = Count - 1;
        return true;
    }

    void swap(int PosA, int PosB)
    {
        ASSERT(PosA > 0 && PosA <= Entries);
        ASSERT(PosB > 0 && PosB <= Entries);
        TPathHeapEntry* H = entries();
        std::swap(H[PosA], H[PosB]);
        H[PosA].Node->PosInHeap = PosA;
        H[PosB].Node->PosInHeap = PosB;
    }

    int Entries;

private:
    static std::unique_ptr<TGrowingArray<TPathHeapEntry>> makeArray(int Size, int Block)
    {
        try
        {
            return std::make_unique<TGrowingArray<TPathHeapEntry>>(1, Size, Block);
        }
        CATCH_WRAP2(Size, Block);
    }

    TPathHeapEntry* entries() { return Heap->data - Heap->start; }

    // An entry rises only past a strictly larger key.
    void siftUp(int p)
    {
        TPathHeapEntry* H = entries();
        while (p != 1)
        {
            int q = p / 2;
            if (H[p].Key >= H[q].Key)
                break;
            swap(p, q);
            p = q;
        }
    }

    std::unique_ptr<TGrowingArray<TPathHeapEntry>> Heap;
};

int StepDirection(int dx, int dy)
{
    if (dy == 0)
        return dx > 0 ? 1 : 5;
    if (dy < 0)
        return dx > 0 ? 2 : dx == 0 ? 3 : 4;
    return dx < 0 ? 6 : dx == 0 ? 7 : 8;
}

struct TSearch
{
    TCheckedMatrix<TPathNode> Grid{GRID_LOW, GRID_LOW, GRID_EXTENT, GRID_EXTENT};
    TPathHeap Heap{800, 800};
    TPathNode* Start = nullptr;
    int Min = INT_MAX;

    // A straight step costs the waypoints of the field stepped onto in the
    // walking direction once, a diagonal step three times.
    void improve(TPathNode* Dest, TPathNode* Src, int Cost, bool Diagonal)
    {
        ASSERT(Src != NULL);
        int c = Cost;
        if (Diagonal)
            c += 2 * Src->Waypoints;
        // An equal cost never replaces the way found first.
        if (Dest->Sumlength <= c)
            return;
        Dest->Sumlength = c;
        Dest->Predecessor = static_cast<int>(Src - Grid.data);
        if (Dest == Start || Dest->Blocked)
            return;
        if (Dest->Heuristic == INT_MAX)
            Dest->Heuristic = Min * (std::abs(Dest->X) + std::abs(Dest->Y) - 1) + Dest->Waypoints;
        Dest->Total = c + Dest->Heuristic;
        if (Dest->PosInHeap != 0)
            Heap.update(Dest->PosInHeap, Dest->Total);
        else
            Heap.insert(Dest->Total, Dest);
    }

    void expand()
    {
        TPathNode* CurNode = nullptr;
        Heap.pop(CurNode);
        ASSERT(CurNode != NULL);
        CurNode->PosInHeap = 0;
        int Cost = CurNode->Sumlength + CurNode->Waypoints;
        if (Cost >= Start->Sumlength)
            return;
        // Expanded nodes lie inside the ring, so every neighbour is in the grid;
        // the grid stores x fastest.
        for (int i = -1; i <= 1; ++i)
        {
            for (int j = -1; j <= 1; ++j)
            {
                if (i == 0 && j == 0)
                    continue;
                if (std::abs(CurNode->X + i) > SEARCH_RANGE || std::abs(CurNode->Y + j) > SEARCH_RANGE)
                    continue;
                improve(CurNode + i + j * GRID_EXTENT, CurNode, Cost, i != 0 && j != 0);
            }
        }
    }
};

// Fills the search area from the automap. The blocks are fetched in the same
// order as field-by-field queries would fetch them, but once per run of fields
// that share a block.
void FillGrid(TSearch& S, int StartX, int StartY, int StartZ)
{
    // Fails the same check as the first field query would.
    if (!In(StartZ, 0, 15))
        IsAutomapFieldBlocked(StartX - SEARCH_RANGE, StartY - SEARCH_RANGE, StartZ);
    const TAutomapBlock* Block = nullptr;
    for (int i = -SEARCH_RANGE; i <= SEARCH_RANGE; ++i)
    {
        const int x = StartX + i;
        TPathNode* Node = &S.Grid.at(i, -SEARCH_RANGE);
        for (int j = -SEARCH_RANGE; j <= SEARCH_RANGE; ++j, Node += GRID_EXTENT)
        {
            const int y = StartY + j;
            Node->X = static_cast<int16_t>(i);
            Node->Y = static_cast<int16_t>(j);
            if (x < 0 || y < 0)
            {
                // Beyond the world's edge.
                Node->Blocked = true;
                Node->Waypoints = 1;
            }
            else
            {
                const int bx = x / AUTOMAP_BLOCK_SIZE;
                const int by = y / AUTOMAP_BLOCK_SIZE;
                if (Block == nullptr || Block->bx != bx || Block->by != by || Block->bz != StartZ)
                    Block = &GetAutomapBlock(bx, by, StartZ);
                const uint8_t Waypoints =
                    Block->Waypoints[(x % AUTOMAP_BLOCK_SIZE) * AUTOMAP_BLOCK_SIZE + y % AUTOMAP_BLOCK_SIZE];
                Node->Blocked = Waypoints == AUTOMAP_BLOCKED_WAYPOINTS;
                Node->Waypoints = static_cast<int16_t>(Waypoints);
            }
            if (Node->Waypoints < S.Min)
                S.Min = Node->Waypoints;
        }
    }
}

int Search(int StartX, int StartY, int StartZ, int DestX, int DestY, int DestZ, int dx, int dy)
{
    TSearch S;
    FillGrid(S, StartX, StartY, StartZ);
    for (int k = GRID_LOW; k <= -GRID_LOW; ++k)
    {
        for (int Ring : {GRID_LOW, -GRID_LOW})
        {
            TPathNode& Row = S.Grid.at(k, Ring);
            Row.X = static_cast<int16_t>(k);
            Row.Y = static_cast<int16_t>(Ring);
            TPathNode& Column = S.Grid.at(Ring, k);
            Column.X = static_cast<int16_t>(Ring);
            Column.Y = static_cast<int16_t>(k);
        }
    }

    S.Start = &S.Grid.at(0, 0);
    TPathNode* Destination = &S.Grid.at(dx, dy);
    Destination->Sumlength = 0;
    Destination->Heuristic = (std::abs(dx) + std::abs(dy)) * S.Min;
    Destination->Total = Destination->Heuristic;
    S.Heap.insert(Destination->Total, Destination);
    while (S.Heap.Entries > 0)
        S.expand();

    if (S.Start->Sumlength == UNREACHED)
        return PATH_NO_WAY;

    TPathNode* r = S.Start;
    int px = 0;
    int py = 0;
    int i = -1;
    for (;;)
    {
        if (!MustReach && r == Destination && IsAutomapFieldBlocked(DestX, DestY, DestZ))
        {
            r = nullptr;
            break;
        }
        if (i >= 0)
            PlayerSteps[i] = StepDirection(r->X - px, r->Y - py);
        px = r->X;
        py = r->Y;
        r = r->Predecessor >= 0 ? S.Grid.data + r->Predecessor : nullptr;
        i += 1;
        if (i >= MAX_PLAYER_STEPS || r == nullptr || std::abs(r->X) >= 9 || std::abs(r->Y) >= 7)
            break;
    }
    PlayerStepCount = i;
    if (i == 0)
        return PATH_NOTHING;
    return r != nullptr ? PATH_PARTIAL : PATH_COMPLETE;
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
