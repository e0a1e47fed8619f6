// The leak checker of the sanitizer build looks at the heap after main has
// ended, when SDL has already unloaded the display's libraries (the GL and
// EGL loaders, Mesa's driver, the desktop bus). A block such a library still
// holds at that point is then reached only through memory that is gone, and
// the report names an unknown module that no suppression can match.
#pragma once

namespace Platform
{
// In a leak-checked build, keeps every shared library loaded now in memory to
// the end of the process, so that what they hold at exit is still reached
// from their globals or reported under their names. Called before anything
// that may unload the display's libraries; elsewhere it does nothing.
void KeepLoadedLibrariesForLeakCheck();
} // namespace Platform
