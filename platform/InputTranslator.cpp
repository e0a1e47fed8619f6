/*
 * Translates SDL events into TFrameInput calls. handle dispatches by event type to private
 * handlers. Key presses go through TranslateKey to client key codes or bare modifier flags. Text
 * input is decoded from UTF-8, and only Latin-1 characters are passed on. Button presses and
 * releases keep HeldButtons up to date, and setHeld turns mouse capture on or off. Motion and
 * button events record the last position, which the focus-loss handler uses. LastWasWindowClose
 * links a window close to the quit event that follows it.
 */
#include "platform/InputTranslator.h"

#include <SDL2/SDL.h>

#include <cmath>

namespace Platform
{
namespace
{
// TranslateKey returns these for bare modifier presses, and they are tested in Frame.keyFlags().
constexpr int FLAG_SHIFT = 0x200;
constexpr int FLAG_CTRL = 0x400;
constexpr int FLAG_ALT = 0x800;

// Key values of the client's codes (the same numbers as the toolkit's key table).
constexpr int CODE_F1 = 256;
constexpr int CODE_UP = 268;
constexpr int CODE_LEFT = 269;
constexpr int CODE_RIGHT = 270;
constexpr int CODE_DOWN = 271;
constexpr int CODE_INSERT = 272;
constexpr int CODE_DELETE = 273;
constexpr int CODE_HOME = 274;
constexpr int CODE_END = 275;
constexpr int CODE_PAGEUP = 276;
constexpr int CODE_PAGEDOWN = 277;
constexpr int CODE_NUMPAD_END = 278;
constexpr int CODE_NUMPAD_PAGEDOWN = 279;
constexpr int CODE_NUMPAD_HOME = 280;
constexpr int CODE_NUMPAD_PAGEUP = 281;

// Bits of HeldButtons.
constexpr unsigned HELD_LEFT = 1;
constexpr unsigned HELD_RIGHT = 2;

// AltGr: the layout's level-three shift, which SDL names the mode key.
bool IsAltGr(const SDL_Keysym& Key)
{
    return Key.sym == SDLK_MODE || Key.scancode == SDL_SCANCODE_MODE;
}

// The numeric pad without Num Lock: arrows, the diagonal walking keys,
// Insert and Delete. With Num Lock its digits come as text.
int TranslateNumericPad(SDL_Scancode Scancode)
{
    switch (Scancode)
    {
    case SDL_SCANCODE_KP_8:
        return CODE_UP;
    case SDL_SCANCODE_KP_4:
        return CODE_LEFT;
    case SDL_SCANCODE_KP_6:
        return CODE_RIGHT;
    case SDL_SCANCODE_KP_2:
        return CODE_DOWN;
    case SDL_SCANCODE_KP_0:
        return CODE_INSERT;
    case SDL_SCANCODE_KP_PERIOD:
        return CODE_DELETE;
    case SDL_SCANCODE_KP_7:
        return CODE_NUMPAD_HOME;
    case SDL_SCANCODE_KP_1:
        return CODE_NUMPAD_END;
    case SDL_SCANCODE_KP_9:
        return CODE_NUMPAD_PAGEUP;
    case SDL_SCANCODE_KP_3:
        return CODE_NUMPAD_PAGEDOWN;
    default:
        return 0;
    }
}

bool IsNumericPadKey(SDL_Scancode Scancode)
{
    // Relies on SDL's keypad scancodes running KP_1 through KP_9 and then KP_0. Keypad Enter is
    // outside this range.
    return (Scancode >= SDL_SCANCODE_KP_1 && Scancode <= SDL_SCANCODE_KP_0) || Scancode == SDL_SCANCODE_KP_PERIOD;
}

// The character a key press itself stands for (these keys give no text).
int KeyCharacter(const SDL_Keysym& Key)
{
    switch (Key.sym)
    {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return 13;
    case SDLK_BACKSPACE:
        return 8;
    case SDLK_TAB:
        return 9;
    case SDLK_ESCAPE:
        return 27;
    default:
        return 0;
    }
}

// Decodes one UTF-8 sequence; malformed input yields -1 and moves on by one byte.
int NextCodePoint(const unsigned char*& Text)
{
    unsigned First = *Text++;
    if (First < 0x80)
        return static_cast<int>(First);
    // Length counts continuation bytes: F0–F7 give three, E0–EF two, C2–DF one. Leads 80–C1 (stray
    // continuation bytes or overlong starts) get -1. Leads F8 and above fall into the E0 branch,
    // so the test below rejects them.
    int Length = First >= 0xF0 && First < 0xF8 ? 3 : First >= 0xE0 ? 2 : First >= 0xC2 && First < 0xE0 ? 1 : -1;
    if (Length < 0 || First >= 0xF8)
        return -1;
    // The lead's payload mask is 0x1F, 0x0F or 0x07. For "é" (C3 A9): C3 & 0x1F = 3, then (3 << 6)
    // | 0x29 = 0xE9 = 233.
    unsigned Value = First & (0x3Fu >> Length);
    for (int i = 0; i < Length; ++i)
    {
        // The byte that fails the test is not consumed. A terminating zero also fails it, so the
        // caller's loop then ends on that zero.
        if ((*Text & 0xC0) != 0x80)
            return -1;
        Value = (Value << 6) | (*Text++ & 0x3Fu);
    }
    return static_cast<int>(Value);
}
} // namespace

int TranslateKey(const SDL_Keysym& Key, int KeyFlags)
{
    // The keypad is tested before the symbol switch. With Num Lock on it returns 0, and the digit
    // arrives as text instead.
    if (IsNumericPadKey(Key.scancode))
        return (Key.mod & KMOD_NUM) != 0 ? 0 : TranslateNumericPad(Key.scancode);
    switch (Key.sym)
    {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return FLAG_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return FLAG_CTRL;
    case SDLK_LALT:
    case SDLK_RALT:
        return FLAG_ALT;
    case SDLK_PAGEUP:
        return CODE_PAGEUP;
    case SDLK_PAGEDOWN:
        return CODE_PAGEDOWN;
    case SDLK_END:
        return CODE_END;
    case SDLK_HOME:
        return CODE_HOME;
    case SDLK_LEFT:
        return CODE_LEFT;
    case SDLK_UP:
        return CODE_UP;
    case SDLK_RIGHT:
        return CODE_RIGHT;
    case SDLK_DOWN:
        return CODE_DOWN;
    case SDLK_INSERT:
        return CODE_INSERT;
    case SDLK_DELETE:
        return CODE_DELETE;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        // Enter yields code 13 only while Alt is held. Without Alt, keyDown types it as a
        // character.
        return (KeyFlags & FLAG_ALT) != 0 ? 13 : 0;
    default:
        break;
    }
    // F1 through F12 are consecutive. For example, F5 gives 256 + 4 = 260.
    if (Key.sym >= SDLK_F1 && Key.sym <= SDLK_F12)
        return CODE_F1 + static_cast<int>(Key.sym - SDLK_F1);
    return 0;
}

bool TInputTranslator::handle(const SDL_Event& Event, TFrameInput& Frame)
{
    // Closing the last window makes SDL send its quit event right behind the
    // window's close event: the two are one request of the player.
    const bool AfterWindowClose = LastWasWindowClose;
    // This is updated on every event, so only a quit that arrives immediately after a close is
    // swallowed. The pair yields a single closeRequested.
    LastWasWindowClose = Event.type == SDL_WINDOWEVENT && Event.window.event == SDL_WINDOWEVENT_CLOSE;
    if (Event.type == SDL_QUIT && AfterWindowClose)
        return true;
    switch (Event.type)
    {
    case SDL_KEYDOWN:
        keyDown(Event.key, Frame);
        return true;
    case SDL_KEYUP:
        keyUp(Event.key, Frame);
        return true;
    case SDL_TEXTINPUT:
        text(Event.text.text, Frame);
        return true;
    case SDL_MOUSEBUTTONDOWN:
        button(Event.button, true, Frame);
        return true;
    case SDL_MOUSEBUTTONUP:
        button(Event.button, false, Frame);
        return true;
    case SDL_MOUSEMOTION:
        // Motion only records the position. captureLost uses it if focus is lost while a button is
        // held.
        LastX = Event.motion.x;
        LastY = Event.motion.y;
        return true;
    case SDL_MOUSEWHEEL:
        wheel(Event.wheel, Frame);
        return true;
    case SDL_WINDOWEVENT:
        window(Event.window, Frame);
        return true;
    case SDL_QUIT:
        Frame.closeRequested();
        return true;
    default:
        // False lets the caller handle events that are not input.
        return false;
    }
}

void TInputTranslator::keyDown(const SDL_KeyboardEvent& Key, TFrameInput& Frame)
{
    if (IsAltGr(Key.keysym))
    {
        // Counted as Ctrl and Alt, in the order the two keys would come.
        Frame.keyDown(FLAG_CTRL);
        Frame.keyDown(FLAG_ALT);
        return;
    }
    // The flags used here are those held before this press.
    int Code = TranslateKey(Key.keysym, Frame.keyFlags());
    if (Code != 0)
        Frame.keyDown(Code);

    // Flags are read again after Frame.keyDown, so a modifier pressed just now counts.
    int Flags = Frame.keyFlags();
    bool Ctrl = (Flags & FLAG_CTRL) != 0;
    bool Alt = (Flags & FLAG_ALT) != 0;
    // For example, Ctrl+C gives 'c' - 'a' + 1 = 3.
    if (Ctrl && !Alt && Key.keysym.sym >= 'a' && Key.keysym.sym <= 'z')
    {
        // Ctrl with a letter of the layout: its control character.
        Frame.character(static_cast<int>(Key.keysym.sym - 'a' + 1), true);
        return;
    }
    int Char = KeyCharacter(Key.keysym);
    // With Alt these keys are system keys and type nothing (Alt+Enter is a key code).
    if (Char != 0 && !Alt)
        Frame.character(Char, false);
}

void TInputTranslator::keyUp(const SDL_KeyboardEvent& Key, TFrameInput& Frame)
{
    if (IsAltGr(Key.keysym))
    {
        // Released in the reverse of the press order.
        Frame.keyUp(FLAG_ALT);
        Frame.keyUp(FLAG_CTRL);
        return;
    }
    // Untranslated keys pass 0 to keyUp.
    Frame.keyUp(TranslateKey(Key.keysym, Frame.keyFlags()));
}

void TInputTranslator::text(const char* Text, TFrameInput& Frame)
{
    int Flags = Frame.keyFlags();
    bool Ctrl = (Flags & FLAG_CTRL) != 0;
    bool Alt = (Flags & FLAG_ALT) != 0;
    // Alt with a character types nothing; Ctrl alone only makes control
    // characters from letters (handled at the key press); AltGr types.
    if (Ctrl != Alt)
        return;
    const unsigned char* Cursor = reinterpret_cast<const unsigned char*>(Text);
    while (*Cursor != 0)
    {
        int CodePoint = NextCodePoint(Cursor);
        // Malformed sequences (-1), control characters, DEL and code points above 255 are dropped.
        // The euro sign U+20AC, for example, types nothing.
        if (CodePoint >= 32 && CodePoint != 127 && CodePoint <= 255)
            Frame.character(CodePoint, false);
    }
}

void TInputTranslator::button(const SDL_MouseButtonEvent& Button, bool Down, TFrameInput& Frame)
{
    LastX = Button.x;
    LastY = Button.y;
    // The middle and extra buttons only update the position. They change no held state and make no
    // frame call.
    unsigned Bit = Button.button == SDL_BUTTON_LEFT ? HELD_LEFT : Button.button == SDL_BUTTON_RIGHT ? HELD_RIGHT : 0;
    if (Bit == 0)
        return;
    // Every second click of a series is a double click: down, up, double click, up.
    bool Double = Down && Button.clicks >= 2 && Button.clicks % 2 == 0;
    if (Bit == HELD_LEFT)
    {
        if (!Down)
            Frame.leftButtonUp(Button.x, Button.y);
        else if (Double)
            Frame.leftDoubleClick(Button.x, Button.y);
        else
            Frame.leftButtonDown(Button.x, Button.y);
    }
    else
    {
        if (!Down)
            Frame.rightButtonUp(Button.x, Button.y);
        else if (Double)
            Frame.rightDoubleClick(Button.x, Button.y);
        else
            Frame.rightButtonDown(Button.x, Button.y);
    }
    setHeld(Down ? HeldButtons | Bit : HeldButtons & ~Bit);
}

void TInputTranslator::wheel(const SDL_MouseWheelEvent& Wheel, TFrameInput& Frame)
{
    // preciseY allows fractional notches. One notch gives 120, half a notch gives 60.
    float Notches = Wheel.preciseY != 0.0f ? Wheel.preciseY : static_cast<float>(Wheel.y);
    int Delta = static_cast<int>(std::lround(Notches * 120.0f));
    // A flipped wheel reports the opposite sign, and negating restores it.
    if (Wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
        Delta = -Delta;
    // Tiny precise motions round to 0 and make no call. For example, 0.004 × 120 = 0.48 rounds to
    // 0.
    if (Delta != 0)
        Frame.mouseWheel(Delta);
}

void TInputTranslator::window(const SDL_WindowEvent& Window, TFrameInput& Frame)
{
    switch (Window.event)
    {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Frame.activationChanged(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Capture is released and captureLost is sent at the last known position before the
        // activation change.
        if (HeldButtons != 0)
        {
            setHeld(0);
            Frame.captureLost(LastX, LastY);
        }
        Frame.activationChanged(false);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        Frame.resized(Window.data1, Window.data2, false);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        // Minimizing is reported as a zero size with the minimized flag.
        Frame.resized(0, 0, true);
        break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
    {
        SDL_DisplayMode Mode{};
        // data1 is the display index. If the query fails, nothing is reported.
        if (SDL_GetDesktopDisplayMode(Window.data1, &Mode) == 0)
            Frame.displayChanged(Mode.w, Mode.h);
        break;
    }
    case SDL_WINDOWEVENT_CLOSE:
        Frame.closeRequested();
        break;
    default:
        break;
    }
}

void TInputTranslator::setHeld(unsigned Buttons)
{
    bool WasHeld = HeldButtons != 0;
    HeldButtons = Buttons;
    // Capture is toggled only when the state changes between no button held and some button held.
    // It is skipped while SDL's video subsystem is not initialised.
    if (WasHeld != (Buttons != 0) && SDL_WasInit(SDL_INIT_VIDEO) != 0)
        SDL_CaptureMouse(Buttons != 0 ? SDL_TRUE : SDL_FALSE);
}
} // namespace Platform
