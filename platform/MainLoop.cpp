#include "platform/MainLoop.h"

#include "platform/Clock.h"
#include "platform/InputTranslator.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <csignal>

namespace Platform
{
namespace
{
constexpr int END_SIGNALS[] = {SIGHUP, SIGTERM, SIGINT};

// Set by the signal handler, on whatever thread the signal arrives; taken by
// the main loop.
std::atomic<bool> EndSignalled{false};
std::atomic<bool> LoopEnded{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler may only touch lock-free flags");

extern "C" void NoteEndSignal(int Signal)
{
    // One that comes during the start-up waits for the loop.
    if (!LoopEnded.load())
    {
        EndSignalled.store(true);
        return;
    }
    // No loop to hand it to any more: the signal does what it would have done.
    std::signal(Signal, SIG_DFL);
    std::raise(Signal);
}

// Marks the loop as ended once it has.
class TLoopRun
{
public:
    TLoopRun() { LoopEnded.store(false); }
    ~TLoopRun() { LoopEnded.store(true); }
    TLoopRun(const TLoopRun&) = delete;
    TLoopRun& operator=(const TLoopRun&) = delete;
};
} // namespace

void CatchEndSignals()
{
    LoopEnded.store(false);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction Action
    {
    };
    Action.sa_handler = NoteEndSignal;
    sigemptyset(&Action.sa_mask);
    // Calls in progress go on: the loop looks at the flag on its next pass.
    Action.sa_flags = SA_RESTART;
    for (int Signal : END_SIGNALS)
        sigaction(Signal, &Action, nullptr);
}

bool TTickSchedule::takeDue(uint64_t Now)
{
    if (Now < NextTick)
        return false;
    NextTick += PERIOD;
    if (NextTick <= Now)
        NextTick = Now + PERIOD;
    return true;
}

void RunMainLoop(TFrameInput& Frame, TInputTranslator& Translator, void (*PollSockets)())
{
    TLoopRun Running;
    TTickSchedule Ticks(MonotonicMilliseconds());
    while (Frame.isOpen())
    {
        const uint64_t PassStart = MonotonicMilliseconds();
        // Waiting here rather than between drawing and showing a frame: a key
        // that arrives during the wait is drawn at once, not one frame later.
        Frame.pace();
        if (EndSignalled.exchange(false))
            Frame.endRequested();
        if (!Frame.isOpen())
            break;
        SDL_Event Event;
        while (Frame.isOpen() && SDL_PollEvent(&Event) != 0)
            Translator.handle(Event, Frame);
        if (!Frame.isOpen())
            break;
        if (Ticks.takeDue(MonotonicMilliseconds()))
            Frame.timer();
        if (!Frame.isOpen())
            break;
        if (PollSockets != nullptr)
            PollSockets();
        Frame.idle();
        // A frame that was not presented (a minimised window) must not spin the loop.
        if (MonotonicMilliseconds() == PassStart)
            SleepMilliseconds(1);
    }
}
} // namespace Platform
