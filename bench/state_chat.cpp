// The chat model's hot paths: a full console buffer taking new lines, one
// received text routed into the tabs, and one ageing pass over the bubbles.
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "state/Bubbles.h"
#include "state/Talk.h"
#include "state/TextBuffer.h"
#include "world/WorldHooks.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// 100,000 lines into a buffer that already holds its 1,000, so every line
// drops the oldest.
void BM_AppendToFullBuffer(benchmark::State& State)
{
    CTextBuffer Buffer(TALK_SAY);
    for (int i = 0; i < 1000; ++i)
        AppendTextLine("an earlier line of local chat", 20, &Buffer, 0, TALK_SAY, "Someone");
    for (auto _ : State)
    {
        for (int i = 0; i < 100000; ++i)
            AppendTextLine("Anyone selling a stack of arrows near the depot?", 42, &Buffer, 1234, TALK_SAY,
                           "Xa Merchant");
        benchmark::DoNotOptimize(Buffer.Last);
    }
    State.SetItemsProcessed(State.iterations() * 100000);
}
BENCHMARK(BM_AppendToFullBuffer)->Unit(benchmark::kMillisecond);

// One channel call routed past a handful of tabs into its channel.
void BM_RouteTalkMessage(benchmark::State& State)
{
    InitTalk();
    CreateTextBuffer(TALK_PRIVATE_MESSAGE, "Xa", TALK_PRIVATE_MESSAGE, -1);
    CreateTextBuffer(TALK_PRIVATE_MESSAGE, "Yo", TALK_PRIVATE_MESSAGE, -1);
    CreateTextBuffer(TALK_CHANNEL_CALL, nullptr, TALK_CHANNEL_CALL, 3);
    CTextBuffer* Trade = CreateTextBuffer(TALK_CHANNEL_CALL, nullptr, TALK_CHANNEL_CALL, 5);
    CreateTextBuffer(TALK_CHANNEL_CALL, nullptr, TALK_CHANNEL_CALL, 12);
    for (auto _ : State)
        AddText("Xa Merchant", 99, "Selling arrows, 2 gold each, near the depot.", TALK_CHANNEL_CALL, 42, 5,
                false);
    benchmark::DoNotOptimize(Trade->Last);
    for (int i = ConsoleFilterList.min; i <= ConsoleFilterList.max; ++i)
    {
        if (ConsoleFilterList.at(i) != nullptr)
            DeleteTextBuffer(ConsoleFilterList.at(i)->TextBuffer);
    }
    ExitTalk();
}
BENCHMARK(BM_RouteTalkMessage);

int FixedNow()
{
    return 1000;
}

// One pass of the frame timer over all ten bubbles (none expires).
void BM_UpdateTalkboxes(benchmark::State& State)
{
    PrivateMessages = true;
    MillisecondClock = FixedNow;
    ClearTalkboxes();
    const std::string Text(200, 'a');
    for (int i = 0; i < TALKBOXES; ++i)
        SetTalkbox("Xa", Text.c_str(), TALK_SAY, i, i, 7);
    for (auto _ : State)
    {
        UpdateTalkboxes();
        benchmark::DoNotOptimize(Talkbox[0].TimeToLive);
    }
    ClearTalkboxes();
    ResetWorldClocks();
}
BENCHMARK(BM_UpdateTalkboxes);
} // namespace

