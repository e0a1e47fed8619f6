// Turns a processor fault of the main thread into the client's own exception,
// so that it passes the catch handlers on its way to the crash report.
#pragma once

#include "platform/Faults.h"

#include <cstdint>

// Never returns: throws a TMyException describing the fault.
[[noreturn]] void Win32ExceptionTranslator(uint32_t Code, Platform::TExceptionPointers* pInfo);

// Installs the translator for the calling thread, the application thread.
void InstallWin32ExceptionTranslator();
