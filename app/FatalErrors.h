// The end of the client on a fatal error: the box of a program error or of an
// unexpected exception, shown once, after which the process ends with exit
// code 1 without the shut-down (so nothing is saved over a running client's
// files).
#pragma once

#include "foundation/Exception.h"

// A fatal report is under way.
extern bool ErrorBoxShown;

// Does not return unless a fatal report is already under way.
void ShowProgramError(int Code);
// Appends a crash report to the error file and shows the box.
void WriteCrashReport(const TMyException& Exception);
void ShowFatalErrorBox(const char* Text, const char* Caption);
// Called in a catch handler: the box that fits the exception being handled, a
// program error's or the crash report's (whose place is File and Line).
// Returns only when a fatal report is already under way.
void EndWithCaughtException(const char* File, int Line);
// From now on an exception that would end the client past every catch of the
// main thread (one thrown through a noexcept function or a destructor, as a
// processor fault there is, or from a frame that cannot be unwound) still
// ends it with its crash report and the box.
void ReportUncaughtExceptions();
