// Turns SDL's keyboard, mouse and window events into the frame window's calls
// with the client's key codes: special keys and bare modifiers from key
// presses, characters from text input (Latin-1 only), Ctrl with a letter of
// the layout as its control character, the numeric pad by its physical key
// (arrows and the diagonal walking keys with Num Lock off), Enter, Backspace,
// Tab and Escape from the key press itself, and AltGr as Ctrl with Alt.
// The mouse is held captured while a button is down; losing the focus
// releases the held buttons, so that no widget keeps the mouse.
#pragma once

#include "platform/FrameInput.h"

#include <SDL2/SDL_events.h>

namespace Platform
{
// The key code of one press or release for the modifier flags held, or 0
// when the key is not translated (characters come as text).
int TranslateKey(const SDL_Keysym& Key, int KeyFlags);

class TInputTranslator
{
public:
    // Hands Event to Frame; false when the event is none of the input kinds.
    bool handle(const SDL_Event& Event, TFrameInput& Frame);

    // Whether the mouse is held captured (a button is down).
    bool isCapturing() const { return HeldButtons != 0; }

private:
    void keyDown(const SDL_KeyboardEvent& Key, TFrameInput& Frame);
    void keyUp(const SDL_KeyboardEvent& Key, TFrameInput& Frame);
    void text(const char* Text, TFrameInput& Frame);
    void button(const SDL_MouseButtonEvent& Button, bool Down, TFrameInput& Frame);
    void wheel(const SDL_MouseWheelEvent& Wheel, TFrameInput& Frame);
    void window(const SDL_WindowEvent& Window, TFrameInput& Frame);
    void setHeld(unsigned Buttons);

    unsigned HeldButtons = 0;
    // The last event was a window's close request.
    bool LastWasWindowClose = false;
    int LastX = 0;
    int LastY = 0;
};
} // namespace Platform
