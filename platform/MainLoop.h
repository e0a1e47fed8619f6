// The client's main loop: each pass first waits until the next frame is due,
// then SDL's events go to the frame window, the 100 ms tick runs when it is
// due, the sockets are polled, and the idle step draws and shows the frame.
#pragma once

#include "platform/FrameInput.h"

#include <cstdint>

namespace Platform
{
class TInputTranslator;

// When the next 100 ms tick is due on the monotonic clock. A late loop gets
// one tick, never a burst that catches up.
class TTickSchedule
{
public:
    explicit TTickSchedule(uint64_t Now) : NextTick(Now + PERIOD) {}
    // Whether a tick is due at Now; when it is, the next one is planned.
    bool takeDue(uint64_t Now);

    static constexpr uint64_t PERIOD = 100;

private:
    uint64_t NextTick;
};

// Runs until the frame window is closed. An end signal (see EndSignals.h)
// reaches the frame as an end request at the next pass. PollSockets may be null.
void RunMainLoop(TFrameInput& Frame, TInputTranslator& Translator, void (*PollSockets)());
} // namespace Platform
