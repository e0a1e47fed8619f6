#include "platform/Faults.h"

#include <csignal>
#include <cstdlib>
#include <initializer_list>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace Platform
{
namespace
{
TExceptionTranslator Translator = nullptr;
pid_t TranslatedThread = 0;

// Room for the handler, the translator and the throw, also under the
// sanitizers; and for a fault whose frames cannot be unwound, for the whole
// crash report and its box, which then run on this stack.
constexpr size_t FAULT_STACK_SIZE = 1024 * 1024;

// A fault this close to the stack pointer is the stack running out.
constexpr uintptr_t STACK_OVERFLOW_DISTANCE = 64 * 1024;

uintptr_t StackPointer(const void* Context)
{
    const auto* Machine = static_cast<const ucontext_t*>(Context);
#if defined(__x86_64__)
    return static_cast<uintptr_t>(Machine->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(Machine->uc_mcontext.sp);
#else
    (void)Machine;
    return 0;
#endif
}

bool IsWriteFault(const void* Context)
{
#if defined(__x86_64__)
    // Bit 1 of the page-fault error code marks a write.
    const auto* Machine = static_cast<const ucontext_t*>(Context);
    return (Machine->uc_mcontext.gregs[REG_ERR] & 2) != 0;
#else
    (void)Context;
    return false;
#endif
}

uint32_t CodeOfFault(int Signal, const siginfo_t* Info, const void* Context)
{
    switch (Signal)
    {
    case SIGSEGV:
    {
        auto Address = reinterpret_cast<uintptr_t>(Info->si_addr);
        uintptr_t Stack = StackPointer(Context);
        uintptr_t Distance = Address > Stack ? Address - Stack : Stack - Address;
        if (Stack != 0 && Distance <= STACK_OVERFLOW_DISTANCE)
            return EXCEPTION_STACK_OVERFLOW;
        return EXCEPTION_ACCESS_VIOLATION;
    }
    case SIGBUS:
        return Info->si_code == BUS_ADRALN ? EXCEPTION_DATATYPE_MISALIGNMENT : EXCEPTION_IN_PAGE_ERROR;
    case SIGFPE:
        switch (Info->si_code)
        {
        case FPE_INTDIV:
            return EXCEPTION_INT_DIVIDE_BY_ZERO;
        case FPE_INTOVF:
            return EXCEPTION_INT_OVERFLOW;
        case FPE_FLTDIV:
            return EXCEPTION_FLT_DIVIDE_BY_ZERO;
        case FPE_FLTOVF:
            return EXCEPTION_FLT_OVERFLOW;
        case FPE_FLTUND:
            return EXCEPTION_FLT_UNDERFLOW;
        case FPE_FLTRES:
            return EXCEPTION_FLT_INEXACT_RESULT;
        case FPE_FLTSUB:
            return EXCEPTION_ARRAY_BOUNDS_EXCEEDED;
        default:
            return EXCEPTION_FLT_INVALID_OPERATION;
        }
    default:
        return Info->si_code == ILL_PRVOPC || Info->si_code == ILL_PRVREG ? EXCEPTION_PRIV_INSTRUCTION
                                                                          : EXCEPTION_ILLEGAL_INSTRUCTION;
    }
}

const char* SignalName(int Signal)
{
    switch (Signal)
    {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    default:
        return "SIGILL";
    }
}

void FaultHandler(int Signal, siginfo_t* Info, void* Context)
{
    if (Translator == nullptr || static_cast<pid_t>(syscall(SYS_gettid)) != TranslatedThread)
    {
        // Not ours: the fault repeats with the default action and ends the process.
        std::signal(Signal, SIG_DFL);
        return;
    }
    TExceptionRecord Record{};
    Record.ExceptionCode = CodeOfFault(Signal, Info, Context);
    if (Info->si_code <= 0)
    {
        // Sent, not raised by the processor: the fault's fields of the
        // signal's information hold the sender's.
        Record.SentSignal = SignalName(Signal);
        if (Info->si_code == SI_USER || Info->si_code == SI_QUEUE || Info->si_code == SI_TKILL)
            Record.SenderProcess = Info->si_pid;
    }
    else
    {
        Record.ExceptionAddress = reinterpret_cast<uintptr_t>(Info->si_addr);
    }
    if (Record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && Record.SentSignal == nullptr)
    {
        Record.NumberParameters = 2;
        Record.ExceptionInformation[0] = IsWriteFault(Context) ? 1 : 0;
        Record.ExceptionInformation[1] = reinterpret_cast<uintptr_t>(Info->si_addr);
    }
    TExceptionPointers Pointers{&Record};
    // The translator throws; the exception leaves this handler and unwinds the
    // faulting code (built with non-call exceptions) back to its catch handlers.
    Translator(Record.ExceptionCode, &Pointers);
    std::signal(Signal, SIG_DFL);
}
} // namespace

void SetExceptionTranslator(TExceptionTranslator NewTranslator)
{
    Translator = NewTranslator;
    TranslatedThread = static_cast<pid_t>(syscall(SYS_gettid));

    static void* FaultStack = nullptr;
    if (FaultStack == nullptr)
        FaultStack = std::malloc(FAULT_STACK_SIZE);
    if (FaultStack != nullptr)
    {
        stack_t Stack{};
        Stack.ss_sp = FaultStack;
        Stack.ss_size = FAULT_STACK_SIZE;
        sigaltstack(&Stack, nullptr);
    }

    struct sigaction Action
    {
    };
    Action.sa_sigaction = FaultHandler;
    sigemptyset(&Action.sa_mask);
    // No deferring: the handler never returns, so the signal must not stay blocked.
    Action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    for (int Signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        sigaction(Signal, &Action, nullptr);
}

bool IsTranslatedThread()
{
    return Translator != nullptr && static_cast<pid_t>(syscall(SYS_gettid)) == TranslatedThread;
}
} // namespace Platform
