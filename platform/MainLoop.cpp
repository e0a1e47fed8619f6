#include "platform/MainLoop.h"

#include "platform/Clock.h"
#include "platform/EndSignals.h"
#include "platform/InputTaken.h"
#include "platform/InputTranslator.h"

#include <SDL2/SDL.h>

namespace Platform
{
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
    TTickSchedule Ticks(MonotonicMilliseconds());
    while (Frame.isOpen())
    {
        const uint64_t PassStart = MonotonicMilliseconds();
        // Waiting here rather than between drawing and showing a frame: a key
        // that arrives during the wait is drawn at once, not one frame later.
        Frame.pace();
        if (TakeEndSignal())
            Frame.endRequested();
        if (!Frame.isOpen())
            break;
        SDL_Event Event;
        while (Frame.isOpen() && SDL_PollEvent(&Event) != 0)
            HandleInput(Event, [&] { Translator.handle(Event, Frame); });
        if (!Frame.isOpen())
            break;
        if (Ticks.takeDue(MonotonicMilliseconds()))
            Frame.timer();
        if (!Frame.isOpen())
            break;
        if (PollSockets != nullptr)
            PollSockets();
        Frame.idle();
        TellFrameShown();
        // A frame that was not presented (a minimised window) must not spin the loop.
        if (MonotonicMilliseconds() == PassStart)
            SleepMilliseconds(1);
    }
}
} // namespace Platform
