// The link filter over hostile server texts of growing length: the filter the
// client runs on every talk and message text, the system's POSIX matcher over
// the same pattern (how the filter first worked), and a plain copy and scan of
// the text as the floor any filter stands on. Each is measured per length, so
// the times show whether they grow with the text's length or faster.
#include "app/Status.h"
#include "foundation/TextUtils.h"
#include "platform/RegularExpression.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The kinds of text: labels that never reach an ending, labels of
// non-address characters, numbers that never form an address, and a text
// that is one short link after another.
const char* const PIECES[] = {"a.", "\xE9.", "1234.", "x.de "};

std::string HostileText(int Kind, int Length)
{
    std::string Text;
    while (static_cast<int>(Text.size()) < Length)
        Text += PIECES[Kind];
    Text.resize(static_cast<size_t>(Length));
    return Text;
}

void NoWarning() {}

void BM_FilterLinks(benchmark::State& State)
{
    StatusInit(false, NoWarning);
    const std::string Original =
        HostileText(static_cast<int>(State.range(0)), static_cast<int>(State.range(1)));
    std::vector<char> Text(Original.size() + 1);
    for (auto _ : State)
    {
        std::memcpy(Text.data(), Original.c_str(), Original.size() + 1);
        benchmark::DoNotOptimize(FilterLinks(Text.data()));
    }
    StatusExit();
    State.SetBytesProcessed(State.iterations() * State.range(1));
}

// The filter's loop as it was first written, on the POSIX matcher.
void BM_PosixLinkPattern(benchmark::State& State)
{
    Platform::TRegularExpression Pattern;
    Pattern.compile(LINK_PATTERN);
    const std::string Original =
        HostileText(static_cast<int>(State.range(0)), static_cast<int>(State.range(1)));
    for (auto _ : State)
    {
        std::string Copy = Original;
        ToLowerText(Copy.data());
        ReplaceNonURLCharacters(Copy.data(), -1, '_');
        size_t Search = 0;
        int Links = 0;
        int Begin = 0;
        int End = 0;
        while (Search < Copy.size() && Pattern.findFirst(Copy.c_str() + Search, Begin, End) && Begin < End)
        {
            ++Links;
            Search += static_cast<size_t>(End);
        }
        benchmark::DoNotOptimize(Links);
    }
    State.SetBytesProcessed(State.iterations() * State.range(1));
}

// The floor: the copy the filter makes and one scan of it.
void BM_CopyAndScan(benchmark::State& State)
{
    const std::string Original =
        HostileText(static_cast<int>(State.range(0)), static_cast<int>(State.range(1)));
    for (auto _ : State)
    {
        std::string Copy = Original;
        benchmark::DoNotOptimize(std::memchr(Copy.data(), '@', Copy.size()));
    }
    State.SetBytesProcessed(State.iterations() * State.range(1));
}

void Lengths(benchmark::internal::Benchmark* Benchmark)
{
    for (int Kind = 0; Kind < 4; ++Kind)
        for (int Length : {512, 1024, 2048, 4095})
            Benchmark->Args({Kind, Length});
}

BENCHMARK(BM_FilterLinks)->Apply(Lengths)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PosixLinkPattern)->Apply(Lengths)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyAndScan)->Apply(Lengths)->Unit(benchmark::kMicrosecond);
} // namespace
