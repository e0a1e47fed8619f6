// Loading the automap blocks around the player from their files, beside a
// plain read() of the same bytes in the same run: the load should cost little
// more than the reading itself.
#include "BenchSupport.h"

#include "foundation/Paths.h"
#include "world/Automap.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace
{
constexpr int PLAYER_BX = 128;
constexpr int PLAYER_BY = 127;
constexpr int PLAYER_Z = 7;

struct TBlockFile
{
    int bx, by;
    std::string Name;
};

// The player's block and the eight around it, each explored and with a few
// marks, written by the client itself into a folder of their own.
const std::vector<TBlockFile>& BlocksAroundPlayer()
{
    static std::vector<TBlockFile> Blocks;
    if (!Blocks.empty())
        return Blocks;
    BenchSupport::UseTemporaryUserDirectory();
    InitAutomap();
    for (int bx = PLAYER_BX - 1; bx <= PLAYER_BX + 1; ++bx)
        for (int by = PLAYER_BY - 1; by <= PLAYER_BY + 1; ++by)
        {
            TAutomapBlock& Block = GetAutomapBlock(bx, by, PLAYER_Z);
            for (int i = 0; i < AUTOMAP_FIELDS; ++i)
            {
                Block.Colors[i] = static_cast<uint8_t>(i * 7);
                Block.Waypoints[i] = static_cast<uint8_t>(90 + i % 50);
            }
            Block.Dirty = true;
            for (int m = 1; m <= 5; ++m)
                SetAutomapMark({bx * AUTOMAP_BLOCK_SIZE + m * 10, by * AUTOMAP_BLOCK_SIZE + m * 20, PLAYER_Z}, m,
                               "a place to remember");
            SaveAutomap();
            Blocks.push_back({bx, by, GetAutomapFileName(bx, by, PLAYER_Z)});
        }
    InitAutomap();
    return Blocks;
}

int64_t TotalBytes(const std::vector<TBlockFile>& Blocks)
{
    int64_t Total = 0;
    for (const TBlockFile& Block : Blocks)
        Total += static_cast<int64_t>(std::filesystem::file_size(Block.Name));
    return Total;
}

void BM_LoadAutomapBlocksAroundPlayer(benchmark::State& State)
{
    const std::vector<TBlockFile>& Blocks = BlocksAroundPlayer();
    for (auto _ : State)
    {
        int Position = 0;
        for (const TBlockFile& Block : Blocks)
            LoadAutomapBlock(Position++, Block.bx, Block.by, PLAYER_Z);
        benchmark::DoNotOptimize(AutomapCache[0].Colors[1]);
    }
    if (AutomapCache[0].MarkCount != 5 || AutomapCache[0].Colors[1] != 7)
        State.SkipWithError("the blocks did not load");
    State.SetBytesProcessed(State.iterations() * TotalBytes(Blocks));
}
BENCHMARK(BM_LoadAutomapBlocksAroundPlayer)->Unit(benchmark::kMicrosecond);

// The floor: open, one read() of the whole file, close.
void BM_PlainReadOfTheSameFiles(benchmark::State& State)
{
    const std::vector<TBlockFile>& Blocks = BlocksAroundPlayer();
    std::vector<char> Buffer(static_cast<size_t>(AUTOMAP_FILE_LIMIT) + 1);
    for (auto _ : State)
    {
        for (const TBlockFile& Block : Blocks)
        {
            const int Descriptor = open(Block.Name.c_str(), O_RDONLY | O_CLOEXEC);
            ssize_t Read = read(Descriptor, Buffer.data(), Buffer.size());
            benchmark::DoNotOptimize(Read);
            close(Descriptor);
        }
    }
    State.SetBytesProcessed(State.iterations() * TotalBytes(Blocks));
}
BENCHMARK(BM_PlainReadOfTheSameFiles)->Unit(benchmark::kMicrosecond);
} // namespace
