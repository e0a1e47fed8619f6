// The signals that end the client from outside: SIGHUP (the terminal closed),
// SIGTERM (the system ends the session) and SIGINT (Ctrl+C at the terminal).
// None of them ends the process where it stands, so nothing the player would
// keep is lost half-written and no window of the client outlives it:
// - while the main loop runs (or from its first pass, when one came during
//   the start-up) each reaches the frame window as an end request;
// - once the loop has ended the exit goes on and finishes its saves, and the
//   client ends as it would have without the signal; only a SIGINT or SIGTERM
//   that follows an earlier one while the saves run ends it at once (a save
//   that hangs, on a network file system say, can then be left);
// - a client whose main thread waits, doing no work, for
//   DISPLAY_GRACE_SECONDS after the first of them, outside the exit's saves
//   (on an X server that stopped answering, or for an event of a window
//   that another program destroyed), has its connection to the display cut:
//   the wait fails and the client ends as on a lost display, with its saves
//   (see Window.h);
// - a box of the system's that is open (the one of a start that failed, the
//   crash box, the exit's) closes as if answered, its text left on standard
//   error, and after one of them no such box opens any more: nobody may be
//   there to answer it.
#pragma once

namespace Platform
{
// From here on the three signals are the client's own. SDL's handlers, which
// would make them a close request that waits for an answer, stay off. Call it
// before SDL starts. A write to a connection whose other end is gone (the
// display's when the session ended, a pipe's) then fails with EPIPE, and the
// writer's own error path ends or reports it, keeping what the client saves
// on the way: SIGPIPE, which would end the client where it stands, is
// ignored.
void CatchEndSignals();

// Forgets the signals that came: the client is not on its way out
// (CatchEndSignals starts with it; the tests call it between their cases).
void ForgetEndSignals();

// True once for each time one of them came (the main loop's request).
bool TakeEndSignal();
// Whether one of them came since CatchEndSignals: the client is on its way out.
bool EndSignalCame();

// While the exit's saves run: a SIGINT or SIGTERM after an earlier one of the
// two ends the client at once with exit code 1, after Unsaved (one whole line
// saying what was not saved) is written to standard error. Unsaved must stay
// valid while it is set; nullptr ends the time of the saves.
void SetUnsavedOnRepeatedSignal(const char* Unsaved);

// The connection to the display that an end signal may cut, -1 for none.
void SetDisplayConnection(int Descriptor);
// Whether an end signal cut it.
bool DisplayConnectionCut();
constexpr int DISPLAY_GRACE_SECONDS = 3;

// While it lives, a process forked from the client (SDL forks one for its
// message box and waits for it) ends with the client: it takes the three
// signals as a program without handlers does, it is killed when the client
// dies (also by SIGKILL), and an end signal that reaches the client kills it,
// so that the client's wait for it ends. Only one at a time, on the thread
// that forks.
class TForkEndsWithClient
{
public:
    TForkEndsWithClient();
    ~TForkEndsWithClient();
    TForkEndsWithClient(const TForkEndsWithClient&) = delete;
    TForkEndsWithClient& operator=(const TForkEndsWithClient&) = delete;
};
} // namespace Platform
