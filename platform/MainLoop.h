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

// From here on SIGHUP (the terminal closed), SIGTERM (the system ends the
// session) and SIGINT (Ctrl+C at the terminal) end the client: while the main
// loop runs (or from its first pass, when it came during the start-up), each
// reaches the frame window as an end request; once the loop has ended each
// ends the process as it would without the client's handler. SDL's own handlers, which would make them a close
// request that waits for an answer, stay off. Call it before SDL starts.
void CatchEndSignals();

// Runs until the frame window is closed. PollSockets may be null.
void RunMainLoop(TFrameInput& Frame, TInputTranslator& Translator, void (*PollSockets)());
} // namespace Platform
