// Processor faults of the main thread, reported the way the client's fault
// translator expects them: an exception code and a record of the fault.
#pragma once

#include <cstdint>

namespace Platform
{
constexpr uint32_t EXCEPTION_DATATYPE_MISALIGNMENT = 0x80000002u;
constexpr uint32_t EXCEPTION_ACCESS_VIOLATION = 0xC0000005u;
constexpr uint32_t EXCEPTION_IN_PAGE_ERROR = 0xC0000006u;
constexpr uint32_t EXCEPTION_ILLEGAL_INSTRUCTION = 0xC000001Du;
constexpr uint32_t EXCEPTION_ARRAY_BOUNDS_EXCEEDED = 0xC000008Cu;
constexpr uint32_t EXCEPTION_FLT_DIVIDE_BY_ZERO = 0xC000008Eu;
constexpr uint32_t EXCEPTION_FLT_INEXACT_RESULT = 0xC000008Fu;
constexpr uint32_t EXCEPTION_FLT_INVALID_OPERATION = 0xC0000090u;
constexpr uint32_t EXCEPTION_FLT_OVERFLOW = 0xC0000091u;
constexpr uint32_t EXCEPTION_FLT_UNDERFLOW = 0xC0000093u;
constexpr uint32_t EXCEPTION_INT_DIVIDE_BY_ZERO = 0xC0000094u;
constexpr uint32_t EXCEPTION_INT_OVERFLOW = 0xC0000095u;
constexpr uint32_t EXCEPTION_PRIV_INSTRUCTION = 0xC0000096u;
constexpr uint32_t EXCEPTION_STACK_OVERFLOW = 0xC00000FDu;

struct TExceptionRecord
{
    uint32_t ExceptionCode;
    uint32_t ExceptionFlags;
    uintptr_t ExceptionAddress;
    uint32_t NumberParameters;
    // For an access violation: [0] 1 for a write, 0 for a read; [1] the address.
    uintptr_t ExceptionInformation[2];
    // A fault signal that a process sent (kill, sigqueue) is no fault of the
    // client's and has no address: its name ("SIGSEGV"), else null; and the
    // sender's process id, 0 where the system does not name one.
    const char* SentSignal;
    int64_t SenderProcess;
};

struct TExceptionPointers
{
    TExceptionRecord* ExceptionRecord;
};

// Called on the faulting thread; it must not return but throw.
using TExceptionTranslator = void (*)(uint32_t Code, TExceptionPointers* pInfo);

// From now on a SIGSEGV, SIGBUS, SIGFPE or SIGILL of the calling thread (a
// stack overflow included, which is handled on a stack of its own) is passed
// to Translator at the point of the fault. Faults of other threads end the
// process as before.
void SetExceptionTranslator(TExceptionTranslator Translator);

// Whether the calling thread is the one whose faults reach the translator.
bool IsTranslatedThread();
} // namespace Platform
