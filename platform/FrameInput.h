// What the main loop hands to the client's frame window: key presses and
// releases as the client's key codes, typed characters, mouse buttons with
// their double clicks, wheel deltas, focus and size changes, the close
// and end requests, the 100 ms tick and the idle step. The frame window in the
// application shell implements it; tests record the calls.
#pragma once

namespace Platform
{
class TFrameInput
{
public:
    virtual ~TFrameInput() = default;

    // The modifier flags the frame holds (shift 0x200, ctrl 0x400, alt 0x800).
    virtual int keyFlags() const = 0;
    // A key went down (repeats included) or up; Code is the translated key
    // (a special key, a bare modifier flag, 13 for Enter with Alt, or 0).
    virtual void keyDown(int Code) = 0;
    virtual void keyUp(int Code) = 0;
    // A typed character (1..255). LetterKey says that a control character
    // 1..26 came from a letter key of the layout (Ctrl with a letter).
    virtual void character(int Char, bool LetterKey) = 0;

    // Mouse buttons at client coordinates.
    virtual void leftButtonDown(int X, int Y) = 0;
    virtual void leftDoubleClick(int X, int Y) = 0;
    virtual void leftButtonUp(int X, int Y) = 0;
    virtual void rightButtonDown(int X, int Y) = 0;
    virtual void rightDoubleClick(int X, int Y) = 0;
    virtual void rightButtonUp(int X, int Y) = 0;
    // The window lost the mouse (the focus went elsewhere) at this point.
    virtual void captureLost(int X, int Y) = 0;
    // Wheel delta in units of 120 per notch, positive away from the player.
    virtual void mouseWheel(int Delta) = 0;

    // The window gained or lost the keyboard focus.
    virtual void activationChanged(bool Active) = 0;
    // The client area has a new size; Minimised while it is iconified.
    virtual void resized(int Width, int Height, bool Minimised) = 0;
    // The desktop's resolution changed.
    virtual void displayChanged(int Width, int Height) = 0;
    // The window manager's close button: the player may be asked first.
    virtual void closeRequested() = 0;
    // The system or the terminal ends the client (a signal): it closes
    // without asking, for nobody may be there to answer.
    virtual void endRequested() = 0;
    // Waits until the next frame is due. It opens every loop pass, before the
    // input is read, so what the player typed during the wait is in the very
    // next frame.
    virtual void pace() = 0;
    // The 100 ms tick and one idle step per loop pass.
    virtual void timer() = 0;
    virtual void idle() = 0;
    // False once the frame window is gone; the loop then ends.
    virtual bool isOpen() const = 0;
};
} // namespace Platform
