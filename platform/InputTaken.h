// Test builds only: the main loop tells a watcher of each input event it has
// taken from the display, once the frame window has handled it, and of its
// first frame shown. The end-to-end tests wait on that rather than on the
// clock. In the player's build both calls are empty and leave nothing behind.
#pragma once

#include <SDL2/SDL_events.h>

namespace Platform
{
#ifdef NEMRA_TEST_HOOKS
enum class TInputKind
{
    KEY_DOWN,
    KEY_UP,
    TEXT,
    BUTTON_DOWN,
    BUTTON_UP,
    WHEEL,
    FOCUS_GAINED,
    FOCUS_LOST,
};

// One input taken. Masked: it went where the player types a secret, so the
// key's name and the text are left out.
struct TInputTaken
{
    TInputKind Kind;
    // The key's name ("Return", "Left Ctrl", "A"), the button ("left",
    // "right", "middle", "x1", "x2") or the typed text (UTF-8); null where
    // masked, for the wheel and for the focus.
    const char* Name;
    // Where a button went down or up (client coordinates); the wheel's
    // notches away from the player in X.
    int X;
    int Y;
    bool Masked;
};

using TInputTakenObserver = void (*)(const TInputTaken& Input);
// Null: nobody is told (the default).
void SetInputTakenObserver(TInputTakenObserver Observer);

// Whether what the player types now goes into a field that hides it; asked
// before each event is handed on. Until one is set, every key that types a
// character and every text counts as hidden.
using TInputMaskedQuery = bool (*)();
void SetInputMaskedQuery(TInputMaskedQuery Query);

// Told once, after the main loop has drawn its first frame: from then on it
// reads the player's input at every pass. Setting it starts over.
using TFirstFrameObserver = void (*)();
void SetFirstFrameObserver(TFirstFrameObserver Observer);

bool InputMaskedNow();
void TellInputTaken(const SDL_Event& Event, bool Masked);

// The main loop's two calls: Handle hands Event to the frame window, and the
// watcher hears of it after that; and a frame was drawn.
template <typename THandle> void HandleInput(const SDL_Event& Event, THandle Handle)
{
    const bool Masked = InputMaskedNow();
    Handle();
    TellInputTaken(Event, Masked);
}
void TellFrameShown();
#else
template <typename THandle> inline void HandleInput(const SDL_Event&, THandle Handle)
{
    Handle();
}
inline void TellFrameShown() {}
#endif
} // namespace Platform
