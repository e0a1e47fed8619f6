/*
 * Checks that the platform's exception translator receives processor faults and fault signals as
 * records handed to a function installed with SetExceptionTranslator. Each case runs in a
 * death-test child process. ReportFault installs Throw, which turns the record into a C++
 * exception, runs a function that faults, and prints the code, kind and address before exiting
 * with 3. Exit code 1 means no exception arrived, and EndProcessAfter bounds the child's wait.
 * Signals sent by a process or a timer are checked separately: their record names the signal and
 * the sender and carries no address.
 */
#include "platform/Faults.h"
#include "tests/support/BoundedWaits.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
// Copies the code and the first two information entries out of the record, so the catch does not
// depend on the record staying alive.
struct TFault
{
    uint32_t Code;
    uintptr_t Kind;
    uintptr_t Address;
};

// Runs in place of the faulting instruction's handling; throwing is how control leaves the fault.
void Throw(uint32_t Code, Platform::TExceptionPointers* pInfo)
{
    throw TFault{Code, pInfo->ExceptionRecord->ExceptionInformation[0],
                 pInfo->ExceptionRecord->ExceptionInformation[1]};
}

// Each fault is raised in a function of its own, left unchecked by the
// sanitizers so that the processor itself faults.
#define FAULTING [[gnu::noinline]] __attribute__((no_sanitize("undefined")))

// The pointer itself is volatile, so the compiler cannot see that it is null and drop or fold the
// access.
volatile int* volatile NullPointer = nullptr;
volatile int Zero = 0;
volatile int Sink = 0;

FAULTING void WriteNull()
{
    *NullPointer = 1;
}
FAULTING int ReadNull()
{
    // NullPointer + 4 ints is address 0x10, which the test expects to see printed as "10".
    return *(NullPointer + 4);
}
FAULTING void DivideByZero()
{
    Sink = 7 / Zero;
}
FAULTING void IllegalInstruction()
{
#if defined(__x86_64__) || defined(__i386__)
    // ud2 is always an undefined instruction on x86; other targets use the compiler's trap
    // instead.
    __asm__ volatile("ud2");
#else
    __builtin_trap();
#endif
}
FAULTING int Recurse(int Depth)
{
    // Depth only grows from 0, so the recursion ends only when the stack runs out. Frame[0] is
    // used after the call, so no frame can be dropped and the call is not a tail call.
    if (Depth < 0)
        return 0;
    volatile char Frame[4096];
    Frame[0] = static_cast<char>(Depth);
    return Recurse(Depth + 1) + Frame[0];
}
FAULTING int ReadBeyondFile()
{
    char Name[] = "/tmp/nemra-faults-XXXXXX";
    int File = mkstemp(Name);
    // The name is removed at once; the open descriptor keeps the empty file alive for the mmap.
    unlink(Name);
    long Page = sysconf(_SC_PAGE_SIZE);
    // The mapping covers a page that the empty file does not back.
    auto* Bytes =
        static_cast<volatile char*>(mmap(nullptr, static_cast<size_t>(Page), PROT_READ, MAP_SHARED, File, 0));
    // Reading a mapped page that lies past the end of the file raises SIGBUS.
    return Bytes[0];
}

// Runs Action with the translator installed and reports the fault on stderr.
// A fault that is not translated may repeat for ever at the same instruction.
void ReportFault(void (*Action)())
{
    TestWaits::EndProcessAfter("the fault's exception");
    Platform::SetExceptionTranslator(Throw);
    try
    {
        Action();
    }
    catch (const TFault& Fault)
    {
        fprintf(stderr, "[%08X %d %lX]", Fault.Code, static_cast<int>(Fault.Kind),
                static_cast<unsigned long>(Fault.Address));
        // _Exit skips destructors and atexit handlers in the child; exit code 3 tells the parent
        // the fault was translated.
        std::_Exit(3);
    }
    std::_Exit(1);
}
} // namespace

TEST(Faults, SignalsOfTheMainThreadReachTheTranslator)
{
    // The patterns match the code as 8 hex digits, the kind in decimal, and the address in hex.
    EXPECT_EXIT(ReportFault([] { WriteNull(); }), testing::ExitedWithCode(3), "\\[C0000005 1 0\\]");
    EXPECT_EXIT(ReportFault([] { ReadNull(); }), testing::ExitedWithCode(3), "\\[C0000005 0 10\\]");
    EXPECT_EXIT(ReportFault([] { DivideByZero(); }), testing::ExitedWithCode(3), "\\[C0000094 0 0\\]");
    EXPECT_EXIT(ReportFault([] { IllegalInstruction(); }), testing::ExitedWithCode(3), "\\[C000001D 0 0\\]");
    EXPECT_EXIT(ReportFault([] { ReadBeyondFile(); }), testing::ExitedWithCode(3), "\\[C0000006 0 0\\]");
}

TEST(Faults, StackOverflowIsCaughtOnItsOwnStack)
{
    // The translator must still run when the faulting stack has no room left for a handler.
    EXPECT_EXIT(ReportFault([] { Recurse(0); }), testing::ExitedWithCode(3), "\\[C00000FD 0 0\\]");
}

TEST(Faults, TheTranslatorSurvivesRepeatedFaults)
{
    EXPECT_EXIT(
        {
            TestWaits::EndProcessAfter("the faults' exceptions");
            Platform::SetExceptionTranslator(Throw);
            int Caught = 0;
            for (int i = 0; i < 3; ++i)
            {
                try
                {
                    // Alternates WriteNull (i = 0, 2) with DivideByZero (i = 1); an exit code of 3
                    // means all three faults were caught, not just the first.
                    i % 2 == 0 ? WriteNull() : DivideByZero();
                }
                catch (const TFault&)
                {
                    ++Caught;
                }
            }
            std::_Exit(Caught);
        },
        testing::ExitedWithCode(3), "");
}

namespace
{
void ThrowRecord(uint32_t, Platform::TExceptionPointers* pInfo)
{
    // Throws a copy of the whole record so the catch can read SenderProcess and SentSignal.
    throw *pInfo->ExceptionRecord;
}

// The ways a process sends a signal; each sends Signal to this process.
int ByKill(int Signal)
{
    return kill(getpid(), Signal);
}
int BySigqueue(int Signal)
{
    return sigqueue(getpid(), Signal, sigval{});
}
int ByTgkill(int Signal)
{
    // tgkill aims at this thread, found with gettid, so the signal arrives inside the try.
    return static_cast<int>(syscall(SYS_tgkill, getpid(), syscall(SYS_gettid), Signal));
}
// A timer's signal names no sending process.
int ByTimer(int Signal)
{
    sigevent Event{};
    Event.sigev_notify = SIGEV_SIGNAL;
    Event.sigev_signo = Signal;
    timer_t Timer{};
    itimerspec Due{};
    // A one-shot 1 ms timer: it_interval stays zero, so it fires only once.
    Due.it_value.tv_nsec = 1000000;
    if (timer_create(CLOCK_MONOTONIC, &Event, &Timer) != 0 || timer_settime(Timer, 0, &Due, nullptr) != 0)
        return -1;
    // Waits for the signal; the translator throws out of it, so this loop never ends normally.
    for (;;)
        pause();
}
} // namespace

// A fault signal that a process sends (kill -SEGV) is no fault of the
// client's: the record names the signal and the sender, and no address.
TEST(Faults, ASentSignalNamesItsSenderNotAnAddress)
{
    const struct
    {
        const char* Name;
        int Signal;
        int (*Send)(int);
        const char* Told;
    } Cases[] = {
        {"SIGSEGV by kill", SIGSEGV, ByKill, "SIGSEGV this process"},
        {"SIGSEGV by sigqueue", SIGSEGV, BySigqueue, "SIGSEGV this process"},
        {"SIGSEGV by tgkill", SIGSEGV, ByTgkill, "SIGSEGV this process"},
        {"SIGSEGV of a timer", SIGSEGV, ByTimer, "SIGSEGV none"},
        {"SIGBUS", SIGBUS, ByKill, "SIGBUS this process"},
        {"SIGFPE", SIGFPE, ByKill, "SIGFPE this process"},
        {"SIGILL", SIGILL, ByKill, "SIGILL this process"},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        EXPECT_EXIT(
            {
                TestWaits::EndProcessAfter("the sent signal's exception");
                Platform::SetExceptionTranslator(ThrowRecord);
                try
                {
                    Case.Send(Case.Signal);
                }
                catch (const Platform::TExceptionRecord& Record)
                {
                    const char* Sender = Record.SenderProcess == getpid() ? "this process"
                                         : Record.SenderProcess == 0      ? "none"
                                                                          : "another";
                    // A real fault leaves SentSignal null and prints "fault". For sent signals the
                    // expected address and second information entry are both 0.
                    fprintf(stderr, "[%s %s %lX %lX]", Record.SentSignal != nullptr ? Record.SentSignal : "fault",
                            Sender, static_cast<unsigned long>(Record.ExceptionAddress),
                            static_cast<unsigned long>(Record.ExceptionInformation[1]));
                    std::_Exit(3);
                }
                std::_Exit(1);
            },
            testing::ExitedWithCode(3), std::string("\\[") + Case.Told + " 0 0\\]");
    }
}
