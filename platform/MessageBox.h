// A modal box with one OK button for messages that end the client. Texts are
// Latin-1. Its whole text goes to standard error as well, before it shows;
// where nobody could see a box, or once an end signal came (see
// EndSignals.h, which also closes a box that is open), only there.
#pragma once

#include <cstdint>

namespace Platform
{
void ShowMessageBox(const char* Caption, const char* Text, bool Error);

// Whether anybody could see a box: nobody on SDL's dummy or offscreen video
// driver, nor without a display (neither DISPLAY nor WAYLAND_DISPLAY set, as
// over ssh); else someone.
bool BoxesCanBeSeen();
#ifdef NEMRA_TEST_HOOKS
// Who could see a box, set by a test (only in builds with the test hooks).
enum class TBoxViewers
{
    FROM_ENVIRONMENT,
    SOMEONE,
    NOBODY,
};
void SetBoxViewers(TBoxViewers Viewers);
#endif

// Told of every box as it is about to show (the test build logs it), with the
// Latin-1 caption and text; nobody by default.
using TMessageBoxObserver = void (*)(const char* Caption, const char* Text);
void SetMessageBoxObserver(TMessageBoxObserver Observer);

// What shows the box when the system's box cannot open on the display (its
// fonts are missing, say): the client draws it with its own fonts. False
// when that cannot be done either; the text then goes to standard error.
using TMessageBoxFallback = bool (*)(const char* Caption, const char* Text);
void SetMessageBoxFallback(TMessageBoxFallback Fallback);

// A box drawn by the client: the picture (Width x Height pixels, 0xRRGGBB)
// in a window of its own with the caption, until the player presses Enter,
// Escape or Space, clicks into it or closes it, or an end signal comes.
// False when no window opens.
bool ShowPictureBox(const char* Caption, const uint32_t* Pixels, int Width, int Height);
} // namespace Platform
