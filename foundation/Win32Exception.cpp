/*
 * Turns a fault code and its optional record into a thrown TMyException whose description names
 * the fault, for the thread that installs it. Win32ExceptionTranslator tries, in order: a signal
 * another process sent, an access violation with its read or write and its address, a code listed
 * in EXCEPTION_TEXTS, and last a plain "unknown" with the code in decimal.
 * InstallWin32ExceptionTranslator hands it to Platform::SetExceptionTranslator.
 */
#include "foundation/Win32Exception.h"

#include "foundation/Exception.h"
#include "foundation/TextUtils.h"

#include <cinttypes>

namespace
{
struct TExceptionText
{
    uint32_t Code;
    const char* Description;
};

// Searched front to back by the translator; a code that is not listed falls through to the
// "unknown" text.
const TExceptionText EXCEPTION_TEXTS[] = {
    {0x80000001u, "guard page"},
    {0x80000002u, "datatype misalignment"},
    {0x80000003u, "breakpoint"},
    {0x80000004u, "single step"},
    {0xC0000006u, "in page error"},
    {0xC0000008u, "invalid handle"},
    {0xC000001Du, "illegal instruction"},
    {0xC0000025u, "noncontinueable exception"},
    {0xC0000026u, "invalid disposition"},
    {0xC000008Cu, "array bounds exceeded"},
    {0xC000008Du, "float denormal operand"},
    {0xC000008Eu, "float divide by zero"},
    {0xC000008Fu, "float inexact result"},
    {0xC0000090u, "float invalid operation"},
    {0xC0000091u, "float overflow"},
    {0xC0000092u, "float stack check"},
    {0xC0000093u, "float underflow"},
    {0xC0000094u, "integer divide by zero"},
    {0xC0000095u, "integer overflow"},
    {0xC0000096u, "priviledged instruction"},
    {0xC00000FDu, "stack overflow"},
    {0xC000013Au, "control c exit"},
    {0x000000C0u, "wait io completion"},
    {0x00000103u, "still active"},
};
} // namespace

void Win32ExceptionTranslator(uint32_t Code, Platform::TExceptionPointers* pInfo)
{
    // Formatted descriptions go here, bounded by its 128 bytes through FormatText; table entries
    // are passed as they are.
    char Description[128];
    const char* Message = "win32 exception occurred";
    // The three codes the table calls control c exit, wait io completion and still active get the
    // milder headline; their description still comes from the table.
    if (Code == 0xC000013Au || Code == 0x000000C0u || Code == 0x00000103u)
        Message = "win32 something-like-exception occurred";

    // A signal another process sent tells who sent it, never an address.
    if (pInfo != nullptr && pInfo->ExceptionRecord != nullptr && pInfo->ExceptionRecord->SentSignal != nullptr)
    {
        const Platform::TExceptionRecord& Record = *pInfo->ExceptionRecord;
        if (Record.SenderProcess != 0)
            FormatText(Description, sizeof(Description), "signal %s sent by process %lld (not a fault)",
                       Record.SentSignal, static_cast<long long>(Record.SenderProcess));
        else
            FormatText(Description, sizeof(Description), "signal %s sent (not a fault)", Record.SentSignal);
        throw TMyException(__FILE__, __LINE__, Message, "", 0, "", 0, Description);
    }
    if (Code == Platform::EXCEPTION_ACCESS_VIOLATION)
    {
        ASSERT(pInfo != NULL);
        ASSERT(pInfo->ExceptionRecord != NULL);
        // An ExceptionInformation[0] of 1 is told as a write and any other value as a read;
        // ExceptionInformation[1] is the address shown.
        const Platform::TExceptionRecord& Record = *pInfo->ExceptionRecord;
        // Every hexadecimal digit of the address, at least eight.
        FormatText(Description, sizeof(Description), "access violation (%s attempt at %0*" PRIXPTR ")",
                   Record.ExceptionInformation[0] == 1 ? "write" : "read",
                   static_cast<int>(2 * sizeof(uintptr_t)), Record.ExceptionInformation[1]);
        throw TMyException(__FILE__, __LINE__, Message, "", 0, "", 0, Description);
    }
    for (const TExceptionText& Entry : EXCEPTION_TEXTS)
    {
        if (Entry.Code == Code)
            throw TMyException(__FILE__, __LINE__, Message, "", 0, "", 0, Entry.Description);
    }
    // The code is shown as a signed number: 0xE0000001, for example, reads as -536870911.
    FormatText(Description, sizeof(Description), "unknown (%d)", static_cast<int32_t>(Code));
    throw TMyException(__FILE__, __LINE__, Message, "", 0, "", 0, Description);
}

void InstallWin32ExceptionTranslator()
{
    Platform::SetExceptionTranslator(Win32ExceptionTranslator);
}
