#include "world/PathFinding.h"

#include "foundation/Exception.h"
#include "foundation/Utils.h"
#include "world/Automap.h"
#include "world/Player.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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
constexpr int COLUMN_WORDS = (GRID_SIDE + 63) / 64;
constexpr int COLUMN_BYTES = (GRID_SIDE + 7) / 8 * 8;
// Runs of open fields are parted by at least one closed field.
constexpr int MAX_RUNS = GRID_SIDE * ((GRID_SIDE + 1) / 2);
static_assert(GRID_SIDE <= 256 && MAX_RUNS < 65536);
// Fields expanded before a search asks whether it can reach the start at all.
constexpr int CHECK_AFTER = 2048;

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

// 8 bytes: a search touches tens of thousands of them. The estimate of the
// remaining cost is not kept; it follows from the field's distance to the
// start (DISTANCES) and its waypoints.
struct TPathNode
{
    // Cost of the best way found so far from the destination to this field.
    int Sumlength;
    // 1-based position in the heap, 0 when not in it; the heap never holds
    // more entries than the grid has nodes.
    uint16_t PosInHeap;
    uint8_t Waypoints;
    // The neighbour towards the destination: 1 + its number in NEIGHBOUR, 0 none.
    uint8_t Link;
};
static_assert(GRID_NODES < 65536);

// The cost of blocked fields and of the outer ring: no way is cheaper, so
// none is ever recorded for them and they never enter the heap. What a
// blocked field would record could only matter if it were expanded, and only
// the destination is expanded whether blocked or not.
constexpr int SHUT = -1;

// A field not reached yet.
TPathNode OpenNode(uint8_t Waypoints, bool Blocked)
{
    return TPathNode{Blocked ? SHUT : UNREACHED, 0, Waypoints, 0};
}

// A field not reached yet as one number for each walking cost: the
// waypoints in byte 6, the cost of the way below.
struct TOpenNodes
{
    uint64_t Of[256];
};
constexpr TOpenNodes MakeOpenNodes()
{
    TOpenNodes Result{};
    for (int W = 0; W < 256; ++W)
        Result.Of[W] = uint64_t(W) << 48 |
                       static_cast<uint32_t>(W == AUTOMAP_BLOCKED_WAYPOINTS ? SHUT : UNREACHED);
    return Result;
}
constexpr TOpenNodes OPEN_NODES = MakeOpenNodes();

// |i| + |j| of every node of the grid.
struct TDistances
{
    uint8_t Of[GRID_NODES];
};
constexpr TDistances MakeDistances()
{
    TDistances Result{};
    for (int i = -SEARCH_RANGE - 1; i <= SEARCH_RANGE + 1; ++i)
        for (int j = -SEARCH_RANGE - 1; j <= SEARCH_RANGE + 1; ++j)
            Result.Of[NodeIndex(i, j)] = static_cast<uint8_t>((i < 0 ? -i : i) + (j < 0 ? -j : j));
    return Result;
}
constexpr TDistances DISTANCES = MakeDistances();

// The heap keeps its keys and its nodes in two arrays: the keys that the
// sifting compares lie close together.
struct THeap
{
    int* Key;
    int* Node;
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
    TSearch() : Storage(new TStorage), Grid(Storage->Grid), Heap{Storage->HeapKey, Storage->HeapNode} {}

    void fill(int StartX, int StartY, int StartZ);
    bool connected(int dx, int dy);
    void run(int dx, int dy);
    bool reached() const { return Grid[Start].Sumlength != UNREACHED; }
    int predecessor(int Node) const
    {
        const int Direction = Grid[Node].Link;
        return Direction == 0 ? -1 : Node - NEIGHBOUR[Direction - 1];
    }

    static constexpr int Start = NodeIndex(0, 0);

private:
    // One block for all, left uninitialised: the search writes every node
    // before it reads it and reads no heap entry beyond the end, and the check
    // whether a way exists reads only what the fill and the check write.
    struct TStorage
    {
        TPathNode Grid[GRID_NODES];
        int HeapKey[GRID_NODES + 1];
        int HeapNode[GRID_NODES + 1];
        // The walking costs of the area as the automap has them, 255 for
        // the fields beyond the world's edge and around the area.
        uint8_t Costs[GRID_SIDE][COLUMN_BYTES];
        // Per column, bit j + SEARCH_RANGE + 1: the field can be walked
        // through (neither blocked nor outside the area).
        uint64_t Open[GRID_SIDE][COLUMN_WORDS];
        // The runs of open fields of every column, column by column: first
        // and last bit, and the run they are joined with (union-find).
        uint8_t RunFirst[MAX_RUNS];
        uint8_t RunLast[MAX_RUNS];
        uint16_t Joined[MAX_RUNS];
    };
    std::unique_ptr<TStorage> Storage;
    TPathNode* const Grid;
    // Positions 1..Entries form the heap: the parent of p is p / 2 (entry 0
    // stands above the top).
    const THeap Heap;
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
    const TPathNode Ring = OpenNode(0, true);
    // A node is written as one number: waypoints in byte 6, the cost below.
    static_assert(std::endian::native == std::endian::little && offsetof(TPathNode, Waypoints) == 6 &&
                  offsetof(TPathNode, Link) == 7 && sizeof(TPathNode) == 8);
    for (int Node = 0; Node < GRID_SIDE; ++Node)
    {
        Grid[NodeIndex(-SEARCH_RANGE - 1, -SEARCH_RANGE - 1) + Node] = Ring;
        Grid[NodeIndex(SEARCH_RANGE + 1, -SEARCH_RANGE - 1) + Node] = Ring;
    }
    bool Seen[256] = {};
    const TAutomapBlock* Block = nullptr;
    for (int i = -SEARCH_RANGE; i <= SEARCH_RANGE; ++i)
    {
        const int x = StartX + i;
        TPathNode* Column = &Grid[NodeIndex(i, 0)];
        Column[-SEARCH_RANGE - 1] = Ring;
        Column[SEARCH_RANGE + 1] = Ring;
        uint8_t* Costs = Storage->Costs[i + SEARCH_RANGE + 1] + SEARCH_RANGE + 1;
        std::fill(Costs - SEARCH_RANGE - 1, Costs - SEARCH_RANGE - 1 + COLUMN_BYTES,
                  AUTOMAP_BLOCKED_WAYPOINTS);
        int j = -SEARCH_RANGE;
        while (j <= SEARCH_RANGE)
        {
            const int y = StartY + j;
            if (x < 0 || y < 0)
            {
                // Beyond the world's edge.
                Column[j] = OpenNode(1, true);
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
            const uint8_t* Run = Waypoints + Place;
            const int Count = End - j + 1;
            std::memcpy(Costs + j, Run, static_cast<size_t>(Count));
            // One look-up per field.
            for (int k = 0; k < Count; ++k)
            {
                const uint8_t W = Run[k];
                std::memcpy(&Column[j + k], &OPEN_NODES.Of[W], sizeof(uint64_t));
                Seen[W] = true;
            }
            j = End + 1;
        }
    }
    // The smallest walking cost of the area. Each field marks its cost as
    // seen instead of keeping a running minimum, which would make every field
    // wait for the one before.
    for (int W = 0; W < 256; ++W)
    {
        if (Seen[W])
        {
            Min = std::min(Min, W);
            break;
        }
    }
    // The start may be recorded as blocked; it is reached all the same, but
    // never put into the heap.
    Grid[Start].Sumlength = UNREACHED;
}

// Open (bit k) when Costs[k] is not 255, eight fields at a time.
void OpenBits(const uint8_t* Costs, uint64_t* Open)
{
    static_assert(std::endian::native == std::endian::little && AUTOMAP_BLOCKED_WAYPOINTS == 0xFF);
    constexpr uint64_t LOW_SEVEN = 0x7F7F7F7F7F7F7F7F;
    constexpr uint64_t HIGH = 0x8080808080808080;
    // Gathers the lowest bit of each byte into the top byte, the first byte lowest.
    constexpr uint64_t GATHER = 0x0102040810204080;
    std::fill(Open, Open + COLUMN_WORDS, 0);
    for (int Byte = 0; Byte < COLUMN_BYTES; Byte += 8)
    {
        uint64_t Eight;
        std::memcpy(&Eight, Costs + Byte, sizeof Eight);
        // A byte of Blocked is 0 exactly where the cost is 255.
        const uint64_t Blocked = ~Eight;
        const uint64_t Bytes = (((Blocked & LOW_SEVEN) + LOW_SEVEN) | Blocked) & HIGH;
        Open[Byte / 64] |= (((Bytes >> 7) * GATHER) >> 56) << (Byte % 64);
    }
}

int Root(uint16_t* Joined, int Run)
{
    while (Joined[Run] != Run)
    {
        Joined[Run] = Joined[Joined[Run]];
        Run = Joined[Run];
    }
    return Run;
}

// Whether the search will reach the start. It does exactly when a chain of
// neighbouring fields leads from the destination to the start in which every
// field between them is open: the destination is expanded even when blocked,
// every open field it reaches is expanded in turn, whatever its cost (no cost
// comes near INT_MAX), and the start is reached from any neighbour. So the
// two ends count as open, and the question is whether they lie in one group
// of touching runs of open fields.
[[gnu::noinline]] bool TSearch::connected(int dx, int dy)
{
    auto& Open = Storage->Open;
    uint8_t* const First = Storage->RunFirst;
    uint8_t* const Last = Storage->RunLast;
    uint16_t* const Joined = Storage->Joined;
    const int StartColumn = Start / GRID_SIDE;
    const int StartBit = Start % GRID_SIDE;
    const int DestinationColumn = NodeIndex(dx, dy) / GRID_SIDE;
    const int DestinationBit = NodeIndex(dx, dy) % GRID_SIDE;
    int StartRun = -1;
    int DestinationRun = -1;
    int Runs = 0;

    // Finds the runs of a column and joins them with the touching runs of the
    // column beside it (those of PreviousBegin..PreviousEnd - 1). Answers
    // where the column's runs begin.
    auto AddColumn = [&](int Column, int PreviousBegin, int PreviousEnd)
    {
        OpenBits(Storage->Costs[Column], Open[Column]);
        if (Column == StartColumn)
            Open[Column][StartBit / 64] |= uint64_t{1} << (StartBit % 64);
        if (Column == DestinationColumn)
            Open[Column][DestinationBit / 64] |= uint64_t{1} << (DestinationBit % 64);
        const int Begin = Runs;
        // A run begins at an open field below which the field is closed and
        // ends at one above which it is closed; they come in pairs.
        int Ends = Runs;
        uint64_t Below = 0;
        for (int Word = 0; Word < COLUMN_WORDS; ++Word)
        {
            const uint64_t Bits = Open[Column][Word];
            const uint64_t Above = Word + 1 < COLUMN_WORDS ? Open[Column][Word + 1] << 63 : 0;
            for (uint64_t Firsts = Bits & ~((Bits << 1) | Below); Firsts != 0; Firsts &= Firsts - 1)
            {
                First[Runs] = static_cast<uint8_t>(Word * 64 + __builtin_ctzll(Firsts));
                Joined[Runs] = static_cast<uint16_t>(Runs);
                ++Runs;
            }
            for (uint64_t Lasts = Bits & ~((Bits >> 1) | Above); Lasts != 0; Lasts &= Lasts - 1)
                Last[Ends++] = static_cast<uint8_t>(Word * 64 + __builtin_ctzll(Lasts));
            Below = Bits >> 63;
        }
        // A run touches a run of the column beside when they overlap or meet
        // at a corner. Only the run c of this column is joined while it is
        // current, so the root of its group is known without a walk.
        int p = PreviousBegin;
        int c = Begin;
        int RootOfC = c;
        while (p < PreviousEnd && c < Runs)
        {
            if (First[p] <= Last[c] + 1 && First[c] <= Last[p] + 1)
            {
                const int A = Root(Joined, p);
                Joined[std::max(A, RootOfC)] = static_cast<uint16_t>(std::min(A, RootOfC));
                RootOfC = std::min(A, RootOfC);
            }
            // The run that ends first touches no later run of the other column.
            const bool Next = Last[p] <= Last[c];
            p += Next ? 1 : 0;
            c += Next ? 0 : 1;
            RootOfC = Next ? RootOfC : c;
        }
        for (int Run = Begin; Run < Runs && (Column == StartColumn || Column == DestinationColumn); ++Run)
        {
            if (Column == StartColumn && First[Run] <= StartBit && StartBit <= Last[Run])
                StartRun = Run;
            if (Column == DestinationColumn && First[Run] <= DestinationBit && DestinationBit <= Last[Run])
                DestinationRun = Run;
        }
        return Begin;
    };
    auto Joins = [&]
    { return StartRun >= 0 && DestinationRun >= 0 && Root(Joined, StartRun) == Root(Joined, DestinationRun); };

    // The columns from the destination's towards the start's and on to the
    // edge, then from the destination's the other way. Most ways do not go
    // round the far side of the start, so the answer is often known halfway.
    // The ring columns hold no open field and are left out.
    const int Toward = StartColumn >= DestinationColumn ? 1 : -1;
    AddColumn(DestinationColumn, 0, 0);
    const int DestinationEnd = Runs;
    if (Joins())
        return true;
    int PreviousBegin = 0;
    int PreviousEnd = DestinationEnd;
    for (int C = DestinationColumn + Toward; C >= 1 && C < GRID_SIDE - 1; C += Toward)
    {
        PreviousBegin = AddColumn(C, PreviousBegin, PreviousEnd);
        PreviousEnd = Runs;
        if ((C - StartColumn) * Toward >= 0 && Joins())
            return true;
    }
    PreviousBegin = 0;
    PreviousEnd = DestinationEnd;
    for (int C = DestinationColumn - Toward; C >= 1 && C < GRID_SIDE - 1; C -= Toward)
    {
        PreviousBegin = AddColumn(C, PreviousBegin, PreviousEnd);
        PreviousEnd = Runs;
    }
    return Joins();
}

// Entry 0 holds the smallest key there is, so that the top has a parent that
// no entry passes.
constexpr int HEAP_TOP_PARENT = 0;

// The entry rises only past strictly larger keys. Positions are unsigned and
// as wide as addresses: halving them is a single shift, and no index is widened.
[[gnu::always_inline]] inline void SiftUp(TPathNode* Grid, THeap H, size_t p, int Key, int Node)
{
    // Most entries rise one level or none; that step is taken without a
    // branch on the keys, and the loop is entered only for a second level.
    const size_t q = p / 2;
    const int ParentKey = H.Key[q];
    const int ParentNode = H.Node[q];
    const bool Rises = Key < ParentKey;
    H.Key[p] = Rises ? ParentKey : Key;
    H.Node[p] = Rises ? ParentNode : Node;
    Grid[Rises ? ParentNode : Node].PosInHeap = static_cast<uint16_t>(p);
    p = Rises ? q : p;
    while (Key < H.Key[p / 2])
    {
        const size_t Up = p / 2;
        const int UpNode = H.Node[Up];
        H.Key[p] = H.Key[Up];
        H.Node[p] = UpNode;
        Grid[UpNode].PosInHeap = static_cast<uint16_t>(p);
        p = Up;
    }
    H.Key[p] = Key;
    H.Node[p] = Node;
    Grid[Node].PosInHeap = static_cast<uint16_t>(p);
}

// Takes the node of the smallest key from a heap that is not empty. The last
// entry sinks from the top and passes only strictly smaller keys; of two equal
// children the left one is taken.
[[gnu::always_inline]] inline int Pop(TPathNode* Grid, THeap H, size_t Count)
{
    const int Result = H.Node[1];
    const int LastKey = H.Key[Count];
    const int LastNode = H.Node[Count];
    // Last leaves its place: a key that no child passes stands there while it sinks.
    H.Key[Count] = INT_MAX;
    size_t p = 1;
    size_t c = 2;
    while (c < Count)
    {
        // The smaller key is taken from the two already loaded, not read again
        // once the child is chosen: the next level waits for it.
        const int* const Children = H.Key + c;
        const int Left = Children[0];
        const int Right = Children[1];
        c += Right < Left ? 1 : 0;
        const int ChildKey = Right < Left ? Right : Left;
        if (ChildKey >= LastKey)
            break;
        const int ChildNode = H.Node[c];
        H.Key[p] = ChildKey;
        H.Node[p] = ChildNode;
        Grid[ChildNode].PosInHeap = static_cast<uint16_t>(p);
        p = c;
        c = 2 * p;
    }
    H.Key[p] = LastKey;
    H.Node[p] = LastNode;
    Grid[LastNode].PosInHeap = static_cast<uint16_t>(p);
    return Result;
}

void TSearch::run(int dx, int dy)
{
    TPathNode* const G = Grid;
    const THeap H = Heap;
    const int Destination = NodeIndex(dx, dy);
    G[Destination].Sumlength = 0;
    // Its node is read, never used, when an entry comes to the top.
    H.Key[HEAP_TOP_PARENT] = INT_MIN;
    H.Node[HEAP_TOP_PARENT] = Destination;
    // It is the only entry, so its key does not matter.
    size_t Entries = 0;
    SiftUp(G, H, ++Entries, (std::abs(dx) + std::abs(dy)) * Min, Destination);
    const TPathNode& StartNode = G[Start];
    for (int Expanded = 0; Entries > 0; ++Expanded)
    {
        // A long search may be one that covers all it can reach without
        // finding the start: once it has run about as long as the check whether
        // a way exists takes, that check answers instead.
        if (Expanded == CHECK_AFTER && StartNode.Sumlength == UNREACHED && !connected(dx, dy))
            return;
        const int Smallest = H.Key[1];
        const int Node = Pop(G, H, Entries);
        Entries -= 1;
        // Every field's waypoints are at least Min, so the estimate of a field
        // never exceeds the cost of a step from it plus the estimate of the
        // field stepped to. Hence no key set from now on lies below Smallest,
        // and a field whose cost plus estimate is at most Smallest can get no
        // cheaper way and keeps its link. Once the start's cost is at most
        // Smallest, this holds for the start (estimate 0) and, link by link,
        // for every field of its way to the destination: the way is final,
        // and what the search would still do changes costs and links
        // elsewhere only.
        if (StartNode.Sumlength <= Smallest)
            break;
        TPathNode* const Current = G + Node;
        Current->PosInHeap = 0;
        // A straight step costs the waypoints of the field stepped onto in the
        // walking direction (this one) once, a diagonal step three times.
        const int Straight = Current->Sumlength + Current->Waypoints;
        // This field cannot improve the way to the start any more.
        if (Straight >= StartNode.Sumlength)
            continue;
        const int Diagonal = Straight + 2 * Current->Waypoints;
        // Which neighbours get a cheaper way does not depend on the order in
        // which they are improved, only the heap does.
        unsigned Better = 0;
        for (int k = 0; k < 8; ++k)
        {
            const int Cost = (DIAGONALS >> k) & 1 ? Diagonal : Straight;
            Better |= (Current[NEIGHBOUR[k]].Sumlength > Cost ? 1u : 0u) << k;
        }
        while (Better != 0)
        {
            const int k = __builtin_ctz(Better);
            Better &= Better - 1;
            TPathNode& Dest = Current[NEIGHBOUR[k]];
            const int Next = Node + NEIGHBOUR[k];
            const int Cost = (DIAGONALS >> k) & 1 ? Diagonal : Straight;
            Dest.Sumlength = Cost;
            Dest.Link = static_cast<uint8_t>(k + 1);
            if (Next == Start)
                continue;
            const int Key = Cost + Min * (DISTANCES.Of[Next] - 1) + Dest.Waypoints;
            // A node in the heap rises from its place, a new one from the end.
            const bool New = Dest.PosInHeap == 0;
            Entries += New ? 1 : 0;
            SiftUp(G, H, New ? Entries : Dest.PosInHeap, Key, Next);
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
