#include "platform/EndSignals.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <new>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Platform
{
namespace
{
constexpr int END_SIGNALS[] = {SIGHUP, SIGTERM, SIGINT};

// Set by the handler, on whatever thread the signal arrives: one for the main
// loop to take, one that stays.
std::atomic<bool> EndPending{false};
std::atomic<bool> EndCame{false};
// A SIGINT or SIGTERM came; and while the exit's saves run, what they would
// leave unsaved.
std::atomic<bool> InterruptCame{false};
std::atomic<const char*> UnsavedOnRepeat{nullptr};

// The display's connection, whether it was cut, and the timer that looks at
// it after an end signal; the grace starts anew as the exit's saves begin
// and end. A main thread that used less than WAITING_WORK of processor
// time over the grace waits: a client on its way out works.
std::atomic<int> DisplayDescriptor{-1};
std::atomic<bool> DisplayCut{false};
timer_t DisplayTimer{};
bool DisplayTimerMade = false;
// A forked process has no timer of its parent's.
pid_t DisplayTimerOwner = 0;
clockid_t MainThreadClock{};
bool MainThreadClockKnown = false;
std::atomic<int64_t> MainThreadWorkSeen{0};
constexpr int64_t WAITING_WORK = 20'000'000;

// All three safe in a signal handler.
int64_t MainThreadWork()
{
    timespec Used{};
    if (!MainThreadClockKnown || clock_gettime(MainThreadClock, &Used) != 0)
        return 0;
    return static_cast<int64_t>(Used.tv_sec) * 1'000'000'000 + Used.tv_nsec;
}

void LookAtDisplayLater()
{
    if (!DisplayTimerMade)
        return;
    MainThreadWorkSeen.store(MainThreadWork());
    itimerspec Due{};
    Due.it_value.tv_sec = DISPLAY_GRACE_SECONDS;
    timer_settime(DisplayTimer, 0, &Due, nullptr);
}

extern "C" void LookAtDisplay(int)
{
    const int SavedErrno = errno;
    const int Descriptor = DisplayDescriptor.load();
    if (UnsavedOnRepeat.load() != nullptr || Descriptor < 0 ||
        MainThreadWork() - MainThreadWorkSeen.load() >= WAITING_WORK)
        LookAtDisplayLater();
    else if (!DisplayCut.exchange(true))
        shutdown(Descriptor, SHUT_RDWR);
    errno = SavedErrno;
}

// Shared between the client and the process it forks under the guard, in
// memory that both see: the client's handler finds there the process to
// kill, and the process finds there whether the client was told to end
// before it could be found.
struct TForkWatch
{
    std::atomic<pid_t> Client{0};
    std::atomic<pid_t> Child{0};
    std::atomic<bool> Ending{false};
};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free &&
                  std::atomic<int>::is_always_lock_free && std::atomic<int64_t>::is_always_lock_free &&
                  std::atomic<const char*>::is_always_lock_free,
              "the signal handler and the forked process may only touch lock-free atomics");

// Mapped at the first guard and kept while the process lives: a handler on
// another thread may still be reading it as a guard ends.
TForkWatch* WatchMemory = nullptr;
// The watch while a guard lives, else null.
std::atomic<TForkWatch*> Watched{nullptr};

// Only what is safe in a signal handler: the prepared line, written whole
// by write(2), and _exit.
[[noreturn]] void EndAtOnce(const char* Unsaved)
{
    size_t Length = 0;
    while (Unsaved[Length] != 0)
        ++Length;
    size_t Written = 0;
    while (Written < Length)
    {
        const ssize_t Count = write(STDERR_FILENO, Unsaved + Written, Length - Written);
        if (Count < 0 && errno == EINTR)
            continue;
        if (Count <= 0)
            break;
        Written += static_cast<size_t>(Count);
    }
    _exit(1);
}

extern "C" void NoteEndSignal(int Signal)
{
    const int SavedErrno = errno;
    if (Signal == SIGINT || Signal == SIGTERM)
    {
        const bool Repeated = InterruptCame.exchange(true);
        const char* Unsaved = UnsavedOnRepeat.load();
        if (Repeated && Unsaved != nullptr)
            EndAtOnce(Unsaved);
    }
    EndPending.store(true);
    if (!EndCame.exchange(true))
        LookAtDisplayLater();
    if (TForkWatch* Watch = Watched.load())
    {
        Watch->Ending.store(true);
        // Between SDL's wait for it and the guard's end the process is gone
        // and its id free, for far too short a time to be given out again.
        const pid_t Child = Watch->Child.load();
        if (Child > 0)
            kill(Child, SIGKILL);
    }
    errno = SavedErrno;
}

// Runs in every forked process before fork returns there; only one forked
// under a guard is bound to the client.
void BindToClient()
{
    TForkWatch* Watch = Watched.load();
    if (Watch == nullptr)
        return;
    Watched.store(nullptr);
    struct sigaction Default
    {
    };
    Default.sa_handler = SIG_DFL;
    sigemptyset(&Default.sa_mask);
    for (int Signal : END_SIGNALS)
        sigaction(Signal, &Default, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    Watch->Child.store(getpid());
    // The client died before the line above could take effect, or was told
    // to end before it could find this process.
    if (getppid() != Watch->Client.load() || Watch->Ending.load())
        _exit(1);
}
} // namespace

void ForgetEndSignals()
{
    EndPending.store(false);
    EndCame.store(false);
    InterruptCame.store(false);
    UnsavedOnRepeat.store(nullptr);
    if (DisplayTimerMade)
    {
        const itimerspec Stopped{};
        timer_settime(DisplayTimer, 0, &Stopped, nullptr);
    }
}

void CatchEndSignals()
{
    ForgetEndSignals();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction Action
    {
    };
    Action.sa_handler = NoteEndSignal;
    sigemptyset(&Action.sa_mask);
    // Calls in progress go on: the loop and the exit look at the flags.
    Action.sa_flags = SA_RESTART;
    for (int Signal : END_SIGNALS)
        sigaction(Signal, &Action, nullptr);
    if (DisplayTimerOwner != getpid())
    {
        DisplayTimerOwner = getpid();
        MainThreadClockKnown = pthread_getcpuclockid(pthread_self(), &MainThreadClock) == 0;
        struct sigaction Look
        {
        };
        Look.sa_handler = LookAtDisplay;
        sigemptyset(&Look.sa_mask);
        Look.sa_flags = SA_RESTART;
        sigevent Event{};
        Event.sigev_notify = SIGEV_SIGNAL;
        Event.sigev_signo = SIGRTMIN;
        DisplayTimerMade = sigaction(SIGRTMIN, &Look, nullptr) == 0 &&
                           timer_create(CLOCK_MONOTONIC, &Event, &DisplayTimer) == 0;
    }
    struct sigaction Ignore
    {
    };
    Ignore.sa_handler = SIG_IGN;
    sigemptyset(&Ignore.sa_mask);
    sigaction(SIGPIPE, &Ignore, nullptr);
}

bool TakeEndSignal()
{
    return EndPending.exchange(false);
}

bool EndSignalCame()
{
    return EndCame.load();
}

void SetUnsavedOnRepeatedSignal(const char* Unsaved)
{
    // Before the change: the timer cannot come between the two.
    if (EndCame.load())
        LookAtDisplayLater();
    UnsavedOnRepeat.store(Unsaved);
}

void SetDisplayConnection(int Descriptor)
{
    DisplayDescriptor.store(Descriptor);
    DisplayCut.store(false);
}

bool DisplayConnectionCut()
{
    return DisplayCut.load();
}

TForkEndsWithClient::TForkEndsWithClient()
{
    // Registered once; it fails only when memory runs out.
    static const int Registered = pthread_atfork(nullptr, nullptr, BindToClient);
    static_cast<void>(Registered);
    if (WatchMemory == nullptr)
    {
        void* Memory = mmap(nullptr, sizeof(TForkWatch), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        // Without shared memory the process still ends with the client and
        // on the signals; only the client's handler cannot find it.
        static TForkWatch Unshared;
        WatchMemory = Memory != MAP_FAILED ? new (Memory) TForkWatch : &Unshared;
    }
    WatchMemory->Client.store(getpid());
    WatchMemory->Child.store(0);
    WatchMemory->Ending.store(false);
    Watched.store(WatchMemory);
    // After it is watched: a signal before that found no watch to mark.
    if (EndCame.load())
        WatchMemory->Ending.store(true);
}

TForkEndsWithClient::~TForkEndsWithClient()
{
    Watched.store(nullptr);
}
} // namespace Platform
