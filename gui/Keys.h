// The client's internal key codes: one int per key event that every layer
// understands (the frame window makes them, the control layer routes them, the
// hot-key table and the components' keyPress read them). A code is a key value
// combined with the modifier bits.
#pragma once

// Key values 1..255 are characters (Latin-1 as typed); 256..281 special keys.
constexpr int KEY_F1 = 256;
constexpr int KEY_F2 = 257;
constexpr int KEY_F3 = 258;
constexpr int KEY_F4 = 259;
constexpr int KEY_F5 = 260;
constexpr int KEY_F6 = 261;
constexpr int KEY_F7 = 262;
constexpr int KEY_F8 = 263;
constexpr int KEY_F9 = 264;
constexpr int KEY_F10 = 265;
constexpr int KEY_F11 = 266;
constexpr int KEY_F12 = 267;
constexpr int KEY_UP = 268;
constexpr int KEY_LEFT = 269;
constexpr int KEY_RIGHT = 270;
constexpr int KEY_DOWN = 271;
constexpr int KEY_INSERT = 272;
constexpr int KEY_DELETE = 273;
constexpr int KEY_HOME = 274;
constexpr int KEY_END = 275;
constexpr int KEY_PAGEUP = 276;
constexpr int KEY_PAGEDOWN = 277;
// The diagonal walking keys of the numeric pad (Num Lock off), kept apart
// from the navigation block's End, Page Down, Home and Page Up.
constexpr int KEY_NUMPAD_END = 278;
constexpr int KEY_NUMPAD_PAGEDOWN = 279;
constexpr int KEY_NUMPAD_HOME = 280;
constexpr int KEY_NUMPAD_PAGEUP = 281;

// Characters the widgets react to.
constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_TAB = 9;
constexpr int KEY_RETURN = 13;
constexpr int KEY_ESCAPE = 27;

constexpr int KEYFLAG_SHIFT = 0x200;
constexpr int KEYFLAG_CTRL = 0x400;
constexpr int KEYFLAG_ALT = 0x800;

// The key value of a code without its modifier bits (a character or special key).
constexpr int KEY_VALUE_MASK = 0x1FF;
constexpr int KeyValue(int Key) { return Key & KEY_VALUE_MASK; }
// Whether a key types a character into a text field: a Latin-1 character,
// alone, with Shift, or with AltGr (Ctrl and Alt together).
constexpr bool TypesCharacter(int Key)
{
    const bool Command = (Key & KEYFLAG_CTRL) != 0 && (Key & KEYFLAG_ALT) == 0;
    return !Command && KeyValue(Key) >= 32 && KeyValue(Key) <= 255;
}
