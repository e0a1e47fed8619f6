/*
 * Tests Win32ExceptionTranslator, which throws TMyException describing a fault code and, for
 * access violations, the exception record it is given. Translate catches that exception and strips
 * the leading source location, so the cases compare only the message. AccessViolation and the
 * signal test build records by hand. The last test makes the processor fault for real in a child
 * process and checks the text after the installed translator and a CATCH_WRAP handler have both
 * added theirs.
 */
#include "foundation/Win32Exception.h"
#include "foundation/Exception.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// Drops everything up to the first ':' and the blank after it, which is the file-and-line location
// of the throw. Returns "<no exception>" when the translator throws nothing.
std::string Translate(uint32_t Code, Platform::TExceptionPointers* pInfo)
{
    try
    {
        Win32ExceptionTranslator(Code, pInfo);
    }
    catch (const TMyException& e)
    {
        std::string Text = e.getText();
        return Text.substr(Text.find(':') + 2);
    }
    return "<no exception>";
}

std::string AccessViolation(uintptr_t Kind, uintptr_t Address)
{
    // The record lives in this stack frame and Pointers refers to it, so both serve only for this
    // one call. ExceptionInformation[0] is the kind and [1] the address.
    Platform::TExceptionRecord Record{};
    Record.ExceptionCode = 0xC0000005u;
    Record.NumberParameters = 2;
    Record.ExceptionInformation[0] = Kind;
    Record.ExceptionInformation[1] = Address;
    Platform::TExceptionPointers Pointers{&Record};
    return Translate(0xC0000005u, &Pointers);
}
} // namespace

TEST(FaultTranslation, TableTexts)
{
    struct TCase
    {
        uint32_t Code;
        const char* Text;
    };
    // Codes outside the table give "unknown" with the code as a signed 32-bit number: 0xE06D7363
    // is above INT32_MAX, hence -529697949. Some codes are told as "something-like-exception".
    const TCase Cases[] = {
        {0x80000001u, "win32 exception occurred, reason:\nguard page"},
        {0xC0000025u, "win32 exception occurred, reason:\nnoncontinueable exception"},
        {0xC0000094u, "win32 exception occurred, reason:\ninteger divide by zero"},
        {0xC0000096u, "win32 exception occurred, reason:\npriviledged instruction"},
        {0xC00000FDu, "win32 exception occurred, reason:\nstack overflow"},
        {0xC000013Au, "win32 something-like-exception occurred, reason:\ncontrol c exit"},
        {0x000000C0u, "win32 something-like-exception occurred, reason:\nwait io completion"},
        {0x00000103u, "win32 something-like-exception occurred, reason:\nstill active"},
        {0xE06D7363u, "win32 exception occurred, reason:\nunknown (-529697949)"},
        {0x00000007u, "win32 exception occurred, reason:\nunknown (7)"},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(Translate(Case.Code, nullptr), Case.Text) << std::hex << Case.Code;
}

TEST(FaultTranslation, AccessViolationNamesKindAndEveryDigitOfTheAddress)
{
    // The address is printed in upper-case hex with all 2 * sizeof(uintptr_t) digits, so 0x1C on a
    // 64-bit build needs fourteen leading zeros.
    const std::string Zeros(2 * sizeof(uintptr_t) - 2, '0');
    EXPECT_EQ(AccessViolation(1, 0x1C),
              "win32 exception occurred, reason:\naccess violation (write attempt at " + Zeros + "1C)");
    EXPECT_EQ(AccessViolation(0, 0x1C),
              "win32 exception occurred, reason:\naccess violation (read attempt at " + Zeros + "1C)");
    // Only kind 1 means write; 0 and 8 both read as a read attempt.
    EXPECT_EQ(AccessViolation(8, 0x1C),
              "win32 exception occurred, reason:\naccess violation (read attempt at " + Zeros + "1C)");
    if (sizeof(uintptr_t) == 8)
    {
        EXPECT_EQ(AccessViolation(1, static_cast<uintptr_t>(0xDEADBEEF12345678ull)),
                  "win32 exception occurred, reason:\naccess violation (write attempt at DEADBEEF12345678)");
    }

    // Without a record, the access violation cannot be described, so both null cases fail an
    // assertion instead.
    EXPECT_EQ(Translate(0xC0000005u, nullptr), "assertion failed, reason:\npInfo != NULL");
    Platform::TExceptionPointers Empty{nullptr};
    EXPECT_EQ(Translate(0xC0000005u, &Empty), "assertion failed, reason:\npInfo->ExceptionRecord != NULL");
}

TEST(FaultTranslation, ASentSignalNamesItsSender)
{
    const struct
    {
        int64_t Sender;
        const char* Text;
    } Cases[] = {
        {4711, "win32 exception occurred, reason:\nsignal SIGSEGV sent by process 4711 (not a fault)"},
        {0, "win32 exception occurred, reason:\nsignal SIGSEGV sent (not a fault)"},
    };
    for (const auto& Case : Cases)
    {
        // With SentSignal set, the text names the signal and its sender instead of a kind and
        // address; sender 0 leaves the process out.
        Platform::TExceptionRecord Record{};
        Record.ExceptionCode = 0xC0000005u;
        Record.SentSignal = "SIGSEGV";
        Record.SenderProcess = Case.Sender;
        Platform::TExceptionPointers Pointers{&Record};
        EXPECT_EQ(Translate(0xC0000005u, &Pointers), Case.Text);
    }
}

namespace
{
// Left unchecked by the sanitizers so that the processor itself faults.
[[gnu::noinline]] __attribute__((no_sanitize("undefined"))) void WriteThrough(volatile int* Pointer)
{
    *Pointer = 1;
}

// Global and volatile, so the null value is read at run time and the write reaches the processor.
volatile int* NullPointer = nullptr;

void Wrapped()
{
    try
    {
        WriteThrough(NullPointer);
    }
    // CATCH_WRAP wraps the caught text in one more "exception occurred" layer carrying this file's
    // name, as the expected pattern below shows.
    CATCH_WRAP();
}
} // namespace

// The pattern accepts any line numbers and any count of zeros for the address, which is 0 for the
// null write.
TEST(FaultTranslation, NullWriteEndsAsTheClientsException)
{
    // In a child process: the fault travels through a catch handler of the
    // convention and reaches the outermost handler as text.
    EXPECT_EXIT(
        {
            InstallWin32ExceptionTranslator();
            try
            {
                Wrapped();
            }
            catch (const TMyException& e)
            {
                // The closing bracket marks the end of the text for the pattern's final "\\]".
                fprintf(stderr, "[%s]", e.getText().c_str());
                // _Exit ends the child at once. Code 3 means the fault arrived as TMyException,
                // while 1 means nothing was thrown.
                std::_Exit(3);
            }
            std::_Exit(1);
        },
        testing::ExitedWithCode(3),
        "Win32ExceptionTest.cpp [0-9]+: exception occurred, reason:\nWin32Exception.cpp [0-9]+: win32 "
        "exception "
        "occurred, reason:\naccess violation \\(write attempt at 0+\\)\\]");
}
