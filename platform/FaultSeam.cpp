/*
 * Under NEMRA_TEST_HOOKS, lets tests make chosen kinds of system call fail and record which calls
 * were made. Each kind keeps a call count and a plan (fail from the nth call on, with an error,
 * some number of times). The plan is set from the NEMRA_TEST_FAULT environment variable at the
 * first CallFails, from a plan text, or directly. CallFails runs any action hooked to the kind,
 * counts the call and, when the plan covers it, sets errno and reports the failure on standard
 * error. All state lives in one lazily built instance behind one mutex.
 */
#include "platform/FaultSeam.h"

#ifdef NEMRA_TEST_HOOKS

#include "platform/Stream.h"

#include <cerrno>
#include <cstdio>
#include <stdio_ext.h>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unistd.h>
#include <utility>

namespace Platform
{
namespace
{
constexpr int KINDS = static_cast<int>(TCallKind::COUNT);

// The kind names of the plan text and of the standard-error report, indexed by TCallKind's value:
// the static_assert below checks only their count, so the order must follow the enum.
const char* const KIND_NAMES[] = {"open",    "read",    "write",      "fsync",    "rename", "mkdir",
                                  "unlink",  "connect", "send",       "recv",     "fdopen", "chmod",
                                  "link",    "stat",    "ftruncate",  "fcntl",    "flock",  "poll",
                                  "lseek",   "socket",  "getsockopt", "readlink", "fseek",  "fopencookie",
                                  "eventfd", "wakeup",  "access",     "opendir",  "readdir"};
static_assert(sizeof(KIND_NAMES) / sizeof(KIND_NAMES[0]) == KINDS, "a name for every kind of call");

struct TErrorName
{
    const char* Name;
    int Error;
};

// Searched front to back in both directions; an error not named here can still be planned by its
// number.
const TErrorName ERROR_NAMES[] = {
    {"ENOSPC", ENOSPC},   {"EIO", EIO},           {"EACCES", EACCES},         {"EROFS", EROFS},
    {"EDQUOT", EDQUOT},   {"EINTR", EINTR},       {"ECONNRESET", ECONNRESET}, {"EPIPE", EPIPE},
    {"EAGAIN", EAGAIN},   {"ENOMEM", ENOMEM},     {"EPERM", EPERM},           {"ENOENT", ENOENT},
    {"EFBIG", EFBIG},     {"EMFILE", EMFILE},     {"ETIMEDOUT", ETIMEDOUT},   {"ECONNREFUSED", ECONNREFUSED},
    {"ENETUNREACH", ENETUNREACH}, {"EHOSTUNREACH", EHOSTUNREACH}, {"ECONNABORTED", ECONNABORTED},
    {"EINVAL", EINVAL},   {"ENOSYS", ENOSYS},     {"ENOLCK", ENOLCK},         {"EBADF", EBADF},
    {"ENFILE", ENFILE},   {"ENOBUFS", ENOBUFS},
};

// Calls counts every call of the kind, planned or not; First is the 1-based call that fails first;
// Times is how many calls in a row fail, 0 meaning every call from First on.
struct TPlan
{
    int Calls = 0;
    int First = 0; // 0: nothing planned
    int Times = 1;
    int Error = 0;
};

// FromEnvironment becomes true at the first reading of the environment and at any setting made in
// code, so the environment is read at most once and never overrides a test's own plan.
struct TSeam
{
    std::mutex Guard;
    TPlan Plans[KINDS];
    std::function<void()> Before[KINDS];
    int Failed = 0;
    bool FromEnvironment = false;
    bool Recording = false;
    std::vector<TRecordedCall> Record;
};

TSeam& Seam()
{
    static TSeam Instance;
    return Instance;
}

// Reads "kind:nth:error[:times]": "write:2:ENOSPC:3" gives write's index, First 2, ENOSPC and
// Times 3. On false, Kind and Plan may be partly filled and must not be used.
bool ParsePlan(const std::string& Item, int& Kind, TPlan& Plan)
{
    size_t First = Item.find(':');
    size_t Second = First == std::string::npos ? std::string::npos : Item.find(':', First + 1);
    if (Second == std::string::npos)
        return false;
    size_t Third = Item.find(':', Second + 1);
    const std::string KindName = Item.substr(0, First);
    Kind = -1;
    for (int i = 0; i < KINDS; ++i)
        if (KindName == KIND_NAMES[i])
            Kind = i;
    if (Kind < 0)
        return false;
    char* End = nullptr;
    const std::string Nth = Item.substr(First + 1, Second - First - 1);
    long Number = std::strtol(Nth.c_str(), &End, 10);
    // End must reach the string's end, so "3x" is refused; nth must lie in 1 to 1000000000.
    if (Nth.empty() || *End != 0 || Number < 1 || Number > 1000000000)
        return false;
    Plan.First = static_cast<int>(Number);
    const std::string ErrorName = Item.substr(Second + 1, Third == std::string::npos ? std::string::npos
                                                                                      : Third - Second - 1);
    Plan.Error = ErrorNumberOf(ErrorName.c_str());
    if (Plan.Error < 0)
        return false;
    Plan.Times = 1;
    if (Third != std::string::npos)
    {
        const std::string Times = Item.substr(Third + 1);
        Number = std::strtol(Times.c_str(), &End, 10);
        // Times may be 0 here, which makes every call from nth on fail.
        if (Times.empty() || *End != 0 || Number < 0 || Number > 1000000000)
            return false;
        Plan.Times = static_cast<int>(Number);
    }
    return true;
}

// Calls Take with each comma-separated item of Text.
template <typename TTake> void ForEachPlanItem(const std::string& Text, TTake Take)
{
    // ",a" passes an empty first item, which ParsePlan refuses; "a," passes only "a", as Rest is
    // then empty.
    std::string Rest = Text;
    while (!Rest.empty())
    {
        const size_t Comma = Rest.find(',');
        const std::string Item = Rest.substr(0, Comma);
        Rest = Comma == std::string::npos ? std::string() : Rest.substr(Comma + 1);
        Take(Item);
    }
}

// Runs under the guard; items that are not understood are reported and skipped while the rest
// still apply, unlike PlanCallFaults, which applies all or none.
void PlanFromEnvironment(TSeam& State)
{
    if (State.FromEnvironment)
        return;
    State.FromEnvironment = true;
    const char* Text = std::getenv("NEMRA_TEST_FAULT");
    if (Text == nullptr || Text[0] == 0)
        return;
    ForEachPlanItem(Text,
                    [&](const std::string& Item)
                    {
                        int Kind = 0;
                        TPlan Plan;
                        if (ParsePlan(Item, Kind, Plan))
                            State.Plans[Kind] = Plan;
                        else
                            std::fprintf(stderr, "test fault: not understood: %s\n", Item.c_str());
                    });
}
} // namespace

bool CallFails(TCallKind Kind)
{
    const int Index = static_cast<int>(Kind);
    if (Index < 0 || Index >= KINDS)
        return false;
    TSeam& State = Seam();
    // The action is copied under the guard so that a BeforeCall on another thread cannot replace
    // it while it runs.
    std::function<void()> Before;
    {
        std::lock_guard<std::mutex> Lock(State.Guard);
        Before = State.Before[Index];
    }
    // Outside the guard: the action may use the seam itself.
    if (Before)
        Before();
    int Error = 0;
    int Call = 0;
    {
        std::lock_guard<std::mutex> Lock(State.Guard);
        PlanFromEnvironment(State);
        TPlan& Plan = State.Plans[Index];
        Call = ++Plan.Calls;
        // With First 3 and Times 2, calls 3 and 4 fail and call 5 passes, since 5 >= 3 + 2.
        if (Plan.First == 0 || Call < Plan.First || (Plan.Times > 0 && Call >= Plan.First + Plan.Times))
            return false;
        Error = Plan.Error;
        ++State.Failed;
    }
    // Said where the end-to-end runs can read it.
    std::fprintf(stderr, "test fault: %s call %d fails with %s\n", KIND_NAMES[Index], Call, ErrorNameOf(Error));
    // Set after the fprintf, which may itself change errno.
    errno = Error;
    return true;
}

// Starts the kind's count anew, so Nth counts from this call; an Nth of 0 or less removes the
// plan.
void FailCall(TCallKind Kind, int Nth, int Error, int Times)
{
    const int Index = static_cast<int>(Kind);
    if (Index < 0 || Index >= KINDS)
        return;
    TSeam& State = Seam();
    std::lock_guard<std::mutex> Lock(State.Guard);
    State.FromEnvironment = true;
    State.Plans[Index] = TPlan{0, Nth > 0 ? Nth : 0, Times, Error};
}

// An empty Action removes the hook.
void BeforeCall(TCallKind Kind, std::function<void()> Action)
{
    const int Index = static_cast<int>(Kind);
    if (Index < 0 || Index >= KINDS)
        return;
    TSeam& State = Seam();
    std::lock_guard<std::mutex> Lock(State.Guard);
    State.Before[Index] = std::move(Action);
}

// Counts go back to zero with the plans; any running record is kept.
void ClearCallFaults()
{
    TSeam& State = Seam();
    std::lock_guard<std::mutex> Lock(State.Guard);
    State.FromEnvironment = true;
    for (TPlan& Plan : State.Plans)
        Plan = TPlan{};
    for (std::function<void()>& Action : State.Before)
        Action = nullptr;
    State.Failed = 0;
}

int CallCount(TCallKind Kind)
{
    const int Index = static_cast<int>(Kind);
    if (Index < 0 || Index >= KINDS)
        return 0;
    TSeam& State = Seam();
    std::lock_guard<std::mutex> Lock(State.Guard);
    return State.Plans[Index].Calls;
}

int CallsFailed()
{
    TSeam& State = Seam();
    std::lock_guard<std::mutex> Lock(State.Guard);
    return State.Failed;
}

// Every item is parsed before any is applied, so a text with one bad item changes nothing. Only
// the named kinds change, and their counts start anew; a later item for the same kind wins.
bool PlanCallFaults(const char* Text)
{
    if (Text == nullptr || Text[0] == 0)
        return false;
    TPlan Plans[KINDS];
    bool Planned[KINDS] = {};
    bool Understood = true;
    ForEachPlanItem(Text,
                    [&](const std::string& Item)
                    {
                        int Kind = 0;
                        TPlan Plan;
                        if (!ParsePlan(Item, Kind, Plan))
                        {
                            Understood = false;
                            return;
                        }
                        Plans[Kind] = Plan;
                        Planned[Kind] = true;
                    });
    if (!Understood)
        return false;
    TSeam& State = Seam();
    std::lock_guard<std::mutex> Lock(State.Guard);
    State.FromEnvironment = true;
    for (int i = 0; i < KINDS; ++i)
        if (Planned[i])
            State.Plans[i] = Plans[i];
    return true;
}

void StartCallRecord()
{
    TSeam& State = Seam();
    std::lock_guard<std::mutex> Lock(State.Guard);
    State.Record.clear();
    State.Recording = true;
}

// Swapping hands the caller the record and leaves the seam's empty.
std::vector<TRecordedCall> StopCallRecord()
{
    TSeam& State = Seam();
    std::lock_guard<std::mutex> Lock(State.Guard);
    State.Recording = false;
    std::vector<TRecordedCall> Record;
    Record.swap(State.Record);
    return Record;
}

void RecordCall(TCallKind Kind, const char* Path, const char* To)
{
    TSeam& State = Seam();
    std::lock_guard<std::mutex> Lock(State.Guard);
    if (State.Recording)
        State.Record.push_back({Kind, Path != nullptr ? Path : "", To != nullptr ? To : ""});
}

// The guard is released before readlink and taken again by RecordCall, which checks Recording once
// more.
void RecordCallOn(TCallKind Kind, int Descriptor)
{
    {
        TSeam& State = Seam();
        std::lock_guard<std::mutex> Lock(State.Guard);
        if (!State.Recording || Descriptor < 0)
            return;
    }
    // The name the descriptor's file has now, as the system tells it.
    const int Error = errno;
    char Link[64];
    std::snprintf(Link, sizeof(Link), "/proc/self/fd/%d", Descriptor);
    char Target[4096];
    // readlink does not end the name with a zero, and gives -1 on failure, which leaves an empty
    // name.
    const ssize_t Length = ::readlink(Link, Target, sizeof(Target) - 1);
    Target[Length > 0 ? Length : 0] = 0;
    errno = Error;
    RecordCall(Kind, Target);
}

// With OnlyPending, a stream with nothing buffered never fails, since no write would reach the
// system.
bool StreamWriteFails(std::FILE* File, bool OnlyPending)
{
    if (File == nullptr || (OnlyPending && __fpending(File) == 0))
        return false;
    if (!CallFails(TCallKind::WRITE))
        return false;
    const int Error = errno;
    // The buffered bytes are dropped as if the write had failed; errno is kept around __fpurge and
    // the flag setting.
    __fpurge(File);
    // The stream's own error mark, as a refused write of its buffer sets it.
    File->_flags |= _IO_ERR_SEEN;
    errno = Error;
    return true;
}

void RecordStreamWrite(std::FILE* File)
{
    if (File != nullptr)
        RecordCallOn(TCallKind::WRITE, fileno(File));
}

const char* CallKindName(TCallKind Kind)
{
    const int Index = static_cast<int>(Kind);
    return Index >= 0 && Index < KINDS ? KIND_NAMES[Index] : nullptr;
}

int ErrorNumberOf(const char* Name)
{
    if (Name == nullptr)
        return -1;
    for (const TErrorName& Entry : ERROR_NAMES)
        if (std::strcmp(Entry.Name, Name) == 0)
            return Entry.Error;
    char* End = nullptr;
    const long Number = std::strtol(Name, &End, 10);
    // A decimal number from 1 to 4095 is taken as is: "28" gives 28, while "0", "-5" and "" give
    // -1.
    return Name[0] != 0 && *End == 0 && Number > 0 && Number < 4096 ? static_cast<int>(Number) : -1;
}

const char* ErrorNameOf(int Error)
{
    for (const TErrorName& Entry : ERROR_NAMES)
        if (Entry.Error == Error)
            return Entry.Name;
    // An error that is not in the table still gets a readable word in the report.
    return "an error";
}
} // namespace Platform

#endif
